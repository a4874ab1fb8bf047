// A dBase III table file (.dbf) written record by record.
#pragma once

#include <cstdio>

#include "core/CString.h"

struct ULM_EXPORT DBFFIELD {
  char name[11] = "";  // at most 10 characters
  char type = 'C';     // C, N, D, L
  signed char len = 10;
  signed char dec = 0;
};

class ULM_EXPORT CDBFFile {
 public:
  CDBFFile();
  CDBFFile(CString file, int nFields, long nRecs, DBFFIELD* fields);
  CDBFFile(const CDBFFile&) = default;
  CDBFFile& operator=(const CDBFFile&) = default;
  virtual ~CDBFFile() = default;

  void InitDBF(CString file, int nFields, long nRecs, DBFFIELD* fields);
  bool AddField(CString name, char type, int len, int dec);
  // Creates the file and writes the header; false when it cannot be created or a field type
  // cannot be written.
  bool Create();
  // One record: a text for a C field, a long for an N field without decimals, a double for an N
  // field with decimals, in field order. Returns the number of records written so far.
  long AddRec(bool deleted, ...);
  // Ends the file and puts the number of records written into the header.
  virtual void Close();
  bool GetIsRecLenErrorWas() const { return m_bRecLenError; }

  static constexpr int kMaxFields = 128;
  // Text fields are stored in this code page, which the header declares (language driver byte).
  static constexpr UINT kCodePage = 1251;

 private:
  FILE* m_file = nullptr;
  CString m_strFile;
  CString m_strFormat;
  int m_nFields = 0;
  int m_nRecLen = 0;
  long m_nWritten = 0;
  long m_nDeclared = 0;
  DBFFIELD m_fields[kMaxFields];
  bool m_bRecLenError = false;
};
