#include "tolvar/DBFFile.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/MessageBox.h"
#include "core/Path.h"
#include "system/CodePage.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"

CDBFFile::CDBFFile() = default;

CDBFFile::CDBFFile(CString file, int nFields, long nRecs, DBFFIELD* fields) { InitDBF(file, nFields, nRecs, fields); }

void CDBFFile::InitDBF(CString file, int nFields, long nRecs, DBFFIELD* fields) {
  m_strFile = file;
  m_nDeclared = nRecs;
  m_nWritten = 0;
  if (!fields || nFields < 0) {
    m_nFields = 0;
    return;
  }
  m_nFields = nFields > kMaxFields ? kMaxFields : nFields;
  for (int i = 0; i < m_nFields; ++i) m_fields[i] = fields[i];
}

bool CDBFFile::AddField(CString name, char type, int len, int dec) {
  if (m_nFields >= kMaxFields) return false;
  DBFFIELD f;
  // A width the length byte cannot hold is kept as 0, so that the field keeps its place among
  // the record's arguments and Create refuses the file instead of writing a narrower field.
  bool fits = len >= 1 && len <= 127 && (type != 'N' || (dec >= 0 && dec <= 127));
  switch (type) {
    case 'C':
      f.len = static_cast<signed char>(fits ? len : 0);
      break;
    case 'N':
      f.len = static_cast<signed char>(fits ? len : 0);
      f.dec = static_cast<signed char>(fits ? dec : 0);
      break;
    case 'L':
      f.len = 1;
      break;
    case 'D':
      f.len = 8;
      break;
    default:
      return false;
  }
  f.type = type;
  std::string n = ulm::ToCodePage(name.view(), kCodePage);
  strncpy(f.name, n.c_str(), 10);
  f.name[10] = '\0';
  m_fields[m_nFields++] = f;
  return fits || type == 'L' || type == 'D';
}

namespace {
void PutLE(unsigned char* p, unsigned long v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
}  // namespace

bool CDBFFile::Create() {
  // Both count from this creation: a writer created again writes a new file.
  m_bRecLenError = false;
  m_nWritten = 0;
  m_file = fopen(ulm::ResolvePath(m_strFile.str()).c_str(), "wb");
  if (!m_file) return false;
  // Record length and format, field by field after the deletion flag.
  m_nRecLen = 1;
  m_strFormat.Empty();
  std::string descriptors;
  for (int i = 0; i < m_nFields; ++i) {
    DBFFIELD& f = m_fields[i];
    int stored = f.len;
    if ((f.type == 'C' || f.type == 'N') && f.len < 1) return false;  // no width to write
    switch (f.type) {
      case 'C':
        m_strFormat += "%" + str(f.len, 0, 0) + "s";
        f.dec = 0;
        break;
      case 'N':
        if (f.dec > 0) {
          stored = f.len + 1;  // the decimal point
          m_strFormat += "%" + str(stored, 0, 0) + "." + str(f.dec, 0, 0) + "f";
        } else {
          f.dec = 0;
          m_strFormat += "%" + str(f.len, 0, 0) + "li";
        }
        break;
      case 'D':
        stored = 8;
        f.dec = 0;
        break;
      case 'L':
        stored = 1;
        f.dec = 0;
        break;
      default:
        return false;  // the file stays created and empty
    }
    m_nRecLen += stored;
    unsigned char d[32] = {0};
    memcpy(d, f.name, strnlen(f.name, 11));
    d[11] = static_cast<unsigned char>(f.type);
    d[16] = static_cast<unsigned char>(stored);
    d[17] = static_cast<unsigned char>(f.dec);
    descriptors.append(reinterpret_cast<char*>(d), 32);
  }
  unsigned char h[32] = {0};
  h[0] = 0x03;
  h[1] = h[2] = h[3] = 1;
  PutLE(h + 4, static_cast<unsigned long>(m_nDeclared), 4);
  PutLE(h + 8, 32 * m_nFields + 33, 2);
  PutLE(h + 10, m_nRecLen, 2);
  h[29] = 0xC9;  // language driver: Russian, code page 1251
  // A header that does not reach the file (a full disk) fails the creation like an unopened file.
  bool written = fwrite(h, 1, 32, m_file) == 32 &&
                 fwrite(descriptors.data(), 1, descriptors.size(), m_file) == descriptors.size() &&
                 fputc(0x0D, m_file) != EOF && fflush(m_file) == 0;
  return written;
}

long CDBFFile::AddRec(bool deleted, ...) {
  if (!m_file) return m_nWritten;
  std::string rec(1, deleted ? '*' : ' ');
  va_list args;
  va_start(args, deleted);
  char buf[1024];
  for (int i = 0; i < m_nFields; ++i) {
    const DBFFIELD& f = m_fields[i];
    if (f.type == 'C') {
      const char* s = va_arg(args, const char*);
      std::string bytes = ulm::ToCodePage(s ? s : "", kCodePage);
      snprintf(buf, sizeof buf, "%*s", static_cast<int>(f.len), bytes.c_str());
      rec += buf;
    } else if (f.type == 'N' && f.dec > 0) {
      snprintf(buf, sizeof buf, "%*.*f", f.len + 1, static_cast<int>(f.dec), va_arg(args, double));
      rec += buf;
    } else if (f.type == 'N') {
      snprintf(buf, sizeof buf, "%*li", static_cast<int>(f.len), va_arg(args, long));
      rec += buf;
    }
    // D and L fields have no conversion: such a record has the wrong length and is refused.
  }
  va_end(args);
  if (static_cast<int>(rec.size()) == m_nRecLen) {
    // A record the stream refuses is not counted; once the stream has failed, nothing after it is.
    if (fwrite(rec.data(), 1, rec.size(), m_file) == rec.size() && !ferror(m_file)) ++m_nWritten;
    return m_nWritten;
  }
  CString shown(ulm::FromCodePage(rec, kCodePage));
  CStringRc msg(14014, 1, static_cast<const char*>(m_strFile), static_cast<const char*>(shown),
                static_cast<int>(rec.size()), m_nRecLen);
  TRACELONG(msg);
  if (!m_bRecLenError) {
    m_bRecLenError = true;
    AfxMessageBox(msg, MB_OK);
  }
  return m_nWritten;
}

void CDBFFile::Close() {
  if (!m_file) return;
  bool failed = ferror(m_file) != 0;
  failed = fputc(0x1A, m_file) == EOF || failed;
  failed = fclose(m_file) != 0 || failed;
  m_file = nullptr;
  if (failed) {
    // Records were lost on the way to the disk (a full disk, a size limit): the file goes, so that
    // no reader takes what reached it for the whole table. Only a plain file is ever removed.
    std::error_code ec;
    std::filesystem::path path(ulm::ResolvePath(m_strFile.str()));
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)))
      std::filesystem::remove(path, ec);
    return;
  }
  if (m_nWritten != m_nDeclared) {
    FILE* f = fopen(ulm::ResolvePath(m_strFile.str()).c_str(), "r+b");
    if (!f) return;
    unsigned char count[4];
    PutLE(count, static_cast<unsigned long>(m_nWritten), 4);
    fseek(f, 4, SEEK_SET);
    fwrite(count, 1, 4, f);
    fclose(f);
  }
}
