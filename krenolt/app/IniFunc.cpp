// The map program's settings file helpers.
#include "krenolt/IniFunc.h"

#include <cstdlib>

#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"

namespace {
// Holds the one settings file name that the helpers below share. Being a local static, it is
// constructed on first use, so a global object's constructor can already set it through
// SetKrenoltIniFile.
CString& IniFile() {
  static CString file = "Fasq.ini";
  return file;
}
const char kGlobal[] = "Global";

// Changes the field and the file together, and only when the value differs. With field 5, value 5
// returns false and writes nothing; value 7 sets the field, writes the text and returns true. The
// field must therefore already hold the stored or default setting, or a needed write is skipped.
template <typename T>
bool Update(CString section, CString key, T value, T& field, CString text) {
  if (field == value) return false;
  field = value;
  WPPS(section, key, text, IniFile());
  return true;
}
}  // namespace

// Affects later reads and writes only; values already loaded into fields are not read again.
void SetKrenoltIniFile(CString path) { IniFile() = path; }
CString GetKrenoltIniFile() { return IniFile(); }

int GetIniInt(CString section, int def, CString key) {
  return static_cast<int>(GetPrivateProfileInt(section, key, def, IniFile()));
}
int GetGlobalInt(int def, CString key) { return GetIniInt(kGlobal, def, key); }

// The default travels as text with six decimals, so a missing key with default 0.1234567 gives
// 0.123457. Text that does not start with a number gives 0, not the default.
double GetPrivateProfileDouble(CString section, double def, CString key, CString file) {
  CString defText;
  defText.Format("%f", def);
  char buffer[80];
  GetPrivateProfileString(section, key, defText, buffer, sizeof buffer, file);
  return atof(buffer);
}
double GetIniDouble(CString section, double def, CString key) {
  return GetPrivateProfileDouble(section, def, key, IniFile());
}
double GetGlobalDouble(double def, CString key) { return GetIniDouble(kGlobal, def, key); }

// The default stands between section and key, and all three are strings, so swapped arguments
// still compile. At most 79 characters are returned, since the buffer also holds the terminating
// null.
CString GetIniString(CString section, CString def, CString key) {
  char buffer[80];
  GetPrivateProfileString(section, key, def, buffer, sizeof buffer, IniFile());
  return CString(buffer);
}
CString GetGlobalString(CString def, CString key) { return GetIniString(kGlobal, def, key); }

void WriteIniInt(CString section, int value, CString key) { WPPS(section, key, str(value, 0, 0), IniFile()); }
void WriteGlobalInt(int value, CString key) { WriteIniInt(kGlobal, value, key); }
void WriteIniDouble(CString section, double value, CString key) {
  WPPS(section, key, str(value, 0, 0), IniFile());
}
// Here the text comes before the key, while WPPS takes the key first.
void WriteIniString(CString section, CString text, CString key) { WPPS(section, key, text, IniFile()); }
void WriteGlobalString(CString text, CString key) { WriteIniString(kGlobal, text, key); }

// Takes the field by pointer and the key last, unlike the other update helpers; the pointer must
// not be null.
bool UpdateIniInt(CString section, int value, int* field, CString key) {
  return Update(section, key, value, *field, str(value, 0, 0));
}
bool UpdateIniInt2(CString section, CString key, int value, int& field) {
  return Update(section, key, value, field, str(value, 0, 0));
}
bool UpdateIniLong(CString section, CString key, long value, long& field) {
  CString text;
  text.Format("%ld", value);
  return Update(section, key, value, field, text);
}
bool UpdateIniDword(CString section, CString key, DWORD value, DWORD& field) {
  CString text;
  // The unsigned format keeps values above 2147483647 positive in the file, such as 4294967295,
  // which a signed one would write as -1.
  text.Format("%lu", static_cast<unsigned long>(value));
  return Update(section, key, value, field, text);
}
bool UpdateIniBool(CString section, CString key, bool value, bool& field) {
  // Stored as 1 or 0, so the setting can be read back with GetIniInt.
  return Update(section, key, value, field, CString(value ? "1" : "0"));
}
bool UpdateIniChar(CString section, CString key, BYTE value, BYTE& field) {
  return Update(section, key, value, field, str(value, 0, 0));
}
bool UpdateIniDouble(CString section, CString key, double value, double& field) {
  return Update(section, key, value, field, str(value, 0, 0));
}
// The Global variants differ from the ones above only in their fixed section, so the same rule of
// writing on change applies.
bool UpdateGlobalInt(CString key, int value, int& field) { return UpdateIniInt2(kGlobal, key, value, field); }
bool UpdateGlobalLong(CString key, long value, long& field) { return UpdateIniLong(kGlobal, key, value, field); }
bool UpdateGlobalDword(CString key, DWORD value, DWORD& field) {
  return UpdateIniDword(kGlobal, key, value, field);
}
bool UpdateGlobalBool(CString key, bool value, bool& field) { return UpdateIniBool(kGlobal, key, value, field); }
bool UpdateGlobalChar(CString key, BYTE value, BYTE& field) { return UpdateIniChar(kGlobal, key, value, field); }
bool UpdateGlobalDouble(CString key, double value, double& field) {
  return UpdateIniDouble(kGlobal, key, value, field);
}

// The name is built anew at each call because it follows the current number: 3 gives Nreg_3. A
// kept copy would go stale when that number changes.
CString GetNregSection() {
  CString s;
  s.Format("Nreg_%d", GetCurScrNumIf());
  return s;
}
// Adds the buffer number for settings kept separately for each buffer: number 3 with buffer 1
// gives Nreg_3_1.
CString GetNregBufSection(int buffer) {
  CString s;
  s.Format("Nreg_%d_%d", GetCurScrNumIf(), buffer);
  return s;
}
