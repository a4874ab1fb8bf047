// The controls library: start-up, settings-file functions, sorting and rounding, the classifier
// value recordset and amounts in words. The controls and dates have headers of their own.
#pragma once

#include "core/CString.h"
#include "semvolt/DatabNet.h"

// TRUE when the library's start-up succeeded (it registers its classes with the application).
ULM_EXPORT BOOL KulventLoaded();

extern "C" {
// Reads the data sources of the settings file ".\mnevo.ini", section "SourceBase", into the slots 0,
// 3, 4, 5, 9 and 12 of sources (at least 13 entries); slot 5 falls back to "ODBC;DSN=" and the key
// WORK of section MARNSHORT. -1 (after a message) when the file does not exist, else 0.
ULM_EXPORT int ReadOnlyPath(CString* sources);
// ReadOnlyPath, then the folder "GenGenPath" of section "SourceBase", ending with '\' when not empty.
ULM_EXPORT int ReadRegPath(CString* sources, CString& genGenPath);
ULM_EXPORT BOOL WritePrivateProfileInt(const char* section, const char* key, int value, const char* file);
ULM_EXPORT BOOL WritePrivateProfileFloat(const char* section, const char* key, float value, const char* file);
ULM_EXPORT float GetPrivateProfileFloat(const char* section, const char* key, float def, const char* file);
// Sorts values in descending order; unless flag is 1 the indexes move with them.
ULM_EXPORT void SORT(float* values, int* indexes, int count, int flag);
// x truncated toward zero, then rounded up (up nonzero) or down to a multiple of step.
ULM_EXPORT int ok10(float x, int up, int step);
// A whole number in Russian words (feminine units), each word with one leading blank; 0 is "ноль".
ULM_EXPORT CString TextNumber(int n);
}

// The classifier value table MetaGlobNam.
class ULM_EXPORT CGlobNam : public CRecordNet {
 public:
  explicit CGlobNam(CDatabNet* base);
  BYTE m_ClassValueID = 0;
  CString m_ClassValue;
  int m_ClassID = 0;
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
};
