// Data sources of the shared settings file, numbers in settings files, a descending sort, rounding
// to a multiple and the classifier value recordset.
#include <cstdio>
#include <cstdlib>

#include "core/MessageBox.h"
#include "db/CFieldExchange.h"
#include "kulvent/Kulvent.h"
#include "system/FileSystem.h"
#include "system/Profile.h"

namespace {

// Reads and writes values kept as text in settings files; a sort, a rounding rule and a recordset
// stand beside that. The source readers fetch their keys through ReadKey, which takes the path
// from here, while the number helpers get the file from their caller. ReadRegPath runs
// ReadOnlyPath first and passes its failure on. The leading dot ties the path to the current
// directory; Windows looks for a bare name in its own directory.
const CString& SettingsFile() {
  static const CString path = ".\\mnevo.ini";
  return path;
}

// A key's text, however long.
CString ReadKey(const char* section, const char* key) {
  for (DWORD size = 256;; size *= 2) {
    CString s;
    DWORD n = GetPrivateProfileString(section, key, "", s.GetBuffer((int)size), size, SettingsFile());
    s.ReleaseBuffer();
    // A cut text comes back as size - 1 characters, so a length this near the limit is read again
    // with double the room: 254 characters in a buffer of 256 cause a second read with 512.
    if (n < size - 2) return s;
  }
}

}  // namespace

// The caller's array needs at least 13 elements, as slot 12 is written; slots not in the table
// keep what they had. On -1 nothing has been written.
int ReadOnlyPath(CString* sources) {
  if (_access(SettingsFile(), 0) != 0) {
    AfxShowMessageBox(nullptr, "File '" + SettingsFile() + "' does not exist!", "", MB_ICONERROR);
    return -1;
  }
  static const struct {
    const char* key;
    int slot;
  } keys[] = {{"Metkalu0", 0}, {"Metkalu3", 3}, {"Metkalu4", 4}, {"Metkalu9", 9}, {"Metkalu12", 12}, {"Metkalu5", 5}};
  for (const auto& k : keys) sources[k.slot] = ReadKey("SourceBase", k.key);
  if (sources[5].IsEmpty()) sources[5] = "ODBC;DSN=" + ReadKey("MARNSHORT", "WORK");
  return 0;
}

int ReadRegPath(CString* sources, CString& genGenPath) {
  int r = ReadOnlyPath(sources);
  if (r < 0) return r;
  genGenPath = ReadKey("SourceBase", "GenGenPath");
  // An empty path stays empty, since a lone backslash would mean the root of the drive.
  if (!genGenPath.IsEmpty() && genGenPath.Right(1) != "\\") genGenPath += "\\";
  return 0;
}

BOOL WritePrivateProfileInt(const char* section, const char* key, int value, const char* file) {
  CString s;
  s.Format("%d", value);
  return WritePrivateProfileString(section, key, s, file);
}

BOOL WritePrivateProfileFloat(const char* section, const char* key, float value, const char* file) {
  CString s;
  s.Format("%f", value);
  return WritePrivateProfileString(section, key, s, file);
}

float GetPrivateProfileFloat(const char* section, const char* key, float def, const char* file) {
  char d[64], buf[20];
  // The default passes through the same text form as a stored value, so it keeps six decimals:
  // 0.0000001 comes back as 0.
  snprintf(d, sizeof d, "%f", def);
  GetPrivateProfileString(section, key, d, buf, sizeof buf, file);
  return (float)atof(buf);
}

// Swaps neighbours at a shrinking distance until a pass changes nothing; the strict comparison
// leaves equal values alone, so the passes end. {1, 3, 2} becomes {3, 1, 2}, then {3, 2, 1}, and
// indexes {0, 1, 2} end as {1, 2, 0}. With flag 1 indexes is not touched.
void SORT(float* values, int* indexes, int count, int flag) {
  for (int gap = count / 2; gap != 0; gap /= 2) {
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (int i = 0; i < count - gap; ++i) {
        if (values[i] < values[i + gap]) {
          float v = values[i];
          values[i] = values[i + gap];
          values[i + gap] = v;
          if (flag != 1) {
            int k = indexes[i];
            indexes[i] = indexes[i + gap];
            indexes[i + gap] = k;
          }
          swapped = true;
        }
      }
    }
  }
}

// The fraction is dropped first, then up picks the multiple above and otherwise the one below:
// with step 10, 23 gives 30 or 20 and -23 gives -20 or -30. The step must not be zero unless x
// truncates to zero.
int ok10(float x, int up, int step) {
  int v = (int)x;
  int a = v < 0 ? -v : v;
  if (a == 0 || a % step == 0) return v;
  if (v > 0) return up ? step * (a / step + 1) : step * (a / step);
  return up ? -step * (a / step) : -step * (a / step + 1);
}

CGlobNam::CGlobNam(CDatabNet* base) : CRecordNet(base, "MetaGlobNam") {
  // Must equal the number of RFX calls in DoFieldExchange; a column added there has to be counted
  // here.
  m_nFields = 3;
}

CString CGlobNam::GetDefaultConnect() {
  return "";
}

CString CGlobNam::GetDefaultSQL() {
  return "[MetaGlobNam]";
}

void CGlobNam::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[ClassValueID]", m_ClassValueID);
  RFX_Text(pFX, "[ClassValue]", m_ClassValue, 255, SQL_VARCHAR);
  RFX_Int(pFX, "[ClassID]", m_ClassID);
}
