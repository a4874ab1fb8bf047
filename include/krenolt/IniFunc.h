// The map program's own settings file (Fasq.ini): readers, writers and update helpers, the
// section names of the current region and of its graphic buffers. Every helper works on the one
// file named by SetKrenoltIniFile; none takes a file argument.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

// The settings file every helper below reads and writes ("Fasq.ini" until start-up makes it
// absolute in the working folder).
ULM_EXPORT void SetKrenoltIniFile(CString path);
ULM_EXPORT CString GetKrenoltIniFile();

// Readers: a missing file, section or key gives the default.
ULM_EXPORT int GetIniInt(CString section, int def, CString key);
ULM_EXPORT int GetGlobalInt(int def, CString key);
ULM_EXPORT double GetIniDouble(CString section, double def, CString key);
ULM_EXPORT double GetGlobalDouble(double def, CString key);
// At most 79 characters of the value.
ULM_EXPORT CString GetIniString(CString section, CString def, CString key);
ULM_EXPORT CString GetGlobalString(CString def, CString key);
ULM_EXPORT double GetPrivateProfileDouble(CString section, double def, CString key, CString file);

// Writers: the value's text, numbers without padding.
ULM_EXPORT void WriteIniInt(CString section, int value, CString key);
ULM_EXPORT void WriteGlobalInt(int value, CString key);
ULM_EXPORT void WriteIniDouble(CString section, double value, CString key);
ULM_EXPORT void WriteIniString(CString section, CString text, CString key);
ULM_EXPORT void WriteGlobalString(CString text, CString key);

// Update helpers: store the value into the field and write it only when it changed; true when it
// changed and was written.
ULM_EXPORT bool UpdateIniInt(CString section, int value, int* field, CString key);
ULM_EXPORT bool UpdateIniInt2(CString section, CString key, int value, int& field);
ULM_EXPORT bool UpdateIniLong(CString section, CString key, long value, long& field);
ULM_EXPORT bool UpdateIniDword(CString section, CString key, DWORD value, DWORD& field);
ULM_EXPORT bool UpdateIniBool(CString section, CString key, bool value, bool& field);
ULM_EXPORT bool UpdateIniChar(CString section, CString key, BYTE value, BYTE& field);
ULM_EXPORT bool UpdateIniDouble(CString section, CString key, double value, double& field);
ULM_EXPORT bool UpdateGlobalInt(CString key, int value, int& field);
ULM_EXPORT bool UpdateGlobalLong(CString key, long value, long& field);
ULM_EXPORT bool UpdateGlobalDword(CString key, DWORD value, DWORD& field);
ULM_EXPORT bool UpdateGlobalBool(CString key, bool value, bool& field);
ULM_EXPORT bool UpdateGlobalChar(CString key, BYTE value, BYTE& field);
ULM_EXPORT bool UpdateGlobalDouble(CString key, double value, double& field);

// "Nreg_<graphics region>" and "Nreg_<graphics region>_<buffer>".
ULM_EXPORT CString GetNregSection();
ULM_EXPORT CString GetNregBufSection(int buffer);
