// Reading dBase III/IV table files into temporary tables: header and field descriptors are checked
// against the file's size before anything is created, deleted records are skipped, text is
// converted from the file's code page, and the table appears whole or not at all.
#include "Dbase.h"

#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AccessSqlDates.h"
#include "SqliteEngine.h"
#include "SqlFunctions.h"
#include "core/Utf8.h"

namespace ulmjet {

namespace erc = ulmodbc::erc;

namespace {

// Loads a dBase file into a temporary table through the engine interface. The whole file is read
// into memory, and the header yields a list of these field records, whose offsets later locate the
// values in each row. A Decoder, set up from the header's code page byte or a .cpg file, turns
// names and text into UTF-8. Table creation and the inserts run inside one savepoint: problems
// found before it return through corrupt, later ones through fail, which rolls back.
struct Field {
  std::string name;
  char type;
  size_t offset;  // in the record, after the deletion flag
  size_t length;
  int decimals;
};

// Doubles embedded quotes, so a field name taken from the file stays one identifier in the SQL
// text.
std::string QuoteIdent(std::string_view s) {
  std::string r = "\"";
  for (char c : s) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

unsigned Le16(const unsigned char* p) {
  return unsigned(p[0]) | unsigned(p[1]) << 8;
}
// Each byte is widened before shifting, so a top byte of 0x80 or more does not overflow a signed
// int. Reading byte by byte also makes the result independent of the machine's byte order.
unsigned long Le32(const unsigned char* p) {
  return (unsigned long)p[0] | (unsigned long)p[1] << 8 | (unsigned long)p[2] << 16 |
         (unsigned long)p[3] << 24;
}

// Code page of the language-driver byte; nullptr for files that declare none (read as UTF-8 when
// they are valid UTF-8, else as Windows Cyrillic, the system's own code page).
const char* CodePageOf(unsigned char ldid) {
  switch (ldid) {
    case 0x65:
    case 0x26:
      return "CP866";
    case 0xC9:
    case 0x57:
      return "CP1251";
    case 0x01:
      return "CP437";
    case 0x02:
      return "CP850";
    case 0x03:
      return "CP1252";
    case 0x64:
      return "CP852";
    case 0x66:
      return "CP865";
    case 0x6A:
      return "CP737";
    case 0xC8:
      return "CP1250";
    case 0xCA:
      return "CP1254";
    case 0xCB:
      return "CP1253";
    // An unlisted byte is treated like a missing declaration, which lets the caller look for a
    // .cpg file.
    default:
      return nullptr;
  }
}

// Single-byte code page to UTF-8, one table per file.
class Decoder {
 public:
  // Converts the 256 byte values once, so that Decode needs no iconv calls. A byte the code page
  // cannot convert on its own becomes "?". Fails with a message when iconv does not know the code
  // page.
  bool Init(const char* codePage, std::string& error) {
    utf8Only_ = codePage == nullptr;
    const char* cp = codePage ? codePage : "CP1251";
    iconv_t cd = iconv_open("UTF-8", cp);
    if (cd == (iconv_t)-1) {
      error = std::string("code page ") + cp + " is not available";
      return false;
    }
    for (int i = 0; i < 256; ++i) {
      char in = char(i), out[8];
      char* ip = &in;
      char* op = out;
      size_t il = 1, ol = sizeof out;
      if (i < 128)
        table_[i] = std::string(1, char(i));
      else if (iconv(cd, &ip, &il, &op, &ol) != (size_t)-1 && op > out)
        table_[i] = std::string(out, size_t(op - out));
      else
        table_[i] = "?";
    }
    iconv_close(cd);
    return true;
  }

  std::string Decode(std::string_view bytes) const {
    bool ascii = true;
    for (char c : bytes)
      if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (ascii) return std::string(bytes);
    // Without a declared code page, valid UTF-8 is kept as it is; other text goes through the
    // table, which Init then built from CP1251. The test is made per value, so one file may hold
    // both.
    if (utf8Only_ && ValidUtf8(bytes)) return std::string(bytes);
    std::string r;
    for (char c : bytes) r += table_[static_cast<unsigned char>(c)];
    return r;
  }

 private:
  static bool ValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
      int len;
      char32_t c = ulm::utf8::Decode(s.data(), s.size(), i, &len);
      // A bad sequence is recognised by U+FFFD with length 1. The length matters because a
      // properly encoded U+FFFD takes three bytes and is valid text.
      if (c == 0xFFFD && len == 1) return false;
      i += size_t(len);
    }
    return true;
  }
  std::string table_[256];
  bool utf8Only_ = false;
};

// Strips spaces and NUL bytes from both ends, which covers right-aligned numbers as well as padded
// text.
std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\0')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\0')) --b;
  return std::string(s.substr(a, b - a));
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

// The file at path, or one whose name differs only in case (and by a missing ".dbf").
std::string FindFile(const std::string& given) {
  std::string path = given;
  for (char& c : path)
    if (c == '\\') c = '/';
  struct stat st;
  // An exact match wins, and the directory is scanned only when there is none.
  if (stat(path.c_str(), &st) == 0) return path;
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::vector<std::string> wanted{Upper(base)};
  // A name without a dot, such as "orders", also matches "ORDERS.DBF".
  if (base.find('.') == std::string::npos) wanted.push_back(Upper(base) + ".DBF");
  DIR* d = opendir(dir.c_str());
  if (!d) return path;
  std::string found;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    for (const std::string& w : wanted)
      if (Upper(name) == w && found.empty()) found = (slash == std::string::npos ? "" : dir + "/") + name;
  }
  closedir(d);
  // With no match the path is returned anyway, so the caller's fopen fails and supplies the
  // reason.
  return found.empty() ? path : found;
}

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};

}  // namespace

bool LoadDbaseIntoTable(sqlite3* db, const std::string& path, const std::string& tableName,
                        std::string& error) {
  ulmodbc::SqliteEngine engine(db);
  return LoadDbaseIntoTable(engine, path, tableName, error);
}

bool LoadDbaseIntoTable(ulmodbc::Engine& db, const std::string& path, const std::string& tableName,
                        std::string& error) {
  error.clear();
  std::string file = FindFile(path);
  std::unique_ptr<FILE, FileCloser> f(std::fopen(file.c_str(), "rb"));
  if (!f) {
    error = "cannot open the dBase file " + path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<unsigned char> data;
  {
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) data.insert(data.end(), buf, buf + n);
    // fread returns 0 both at the end of the file and on an error; without this test a half-read
    // file would go on as if complete.
    if (std::ferror(f.get())) {
      error = "cannot read the dBase file " + path;
      return false;
    }
  }
  // For use before the savepoint is set, when there is nothing to roll back.
  auto corrupt = [&](const std::string& why) {
    error = "the dBase file " + path + " is damaged: " + why;
    return false;
  };
  // The header bytes read below, up to data[29], lie within these 32 bytes.
  if (data.size() < 32) return corrupt("the header is incomplete");
  unsigned char version = data[0];
  // dBase III and IV (with or without memo) and the FoxPro variants share the 32-byte field
  // descriptors read here; dBase 7 (0x04) does not.
  bool known = (version & 0x07) == 0x03 || version == 0x02 || version == 0x30 || version == 0x31 ||
               version == 0x32 || version == 0xF5 || version == 0xFB;
  if (!known) return corrupt("unknown file version");
  unsigned long records = Le32(&data[4]);
  size_t headerLength = Le16(&data[8]);
  size_t recordLength = Le16(&data[10]);
  // 33 is the 32-byte header plus at least one byte for the terminator. The upper limit keeps the
  // descriptor loop inside data.
  if (headerLength < 33 || headerLength > data.size()) return corrupt("the header length is wrong");
  // The record length is a divisor in the truncation check below, so zero must be refused here.
  if (recordLength < 1) return corrupt("the record length is wrong");
  // Field descriptors up to the 0x0D terminator.
  std::vector<Field> fields;
  size_t used = 1;
  // The bound is tested before data[p] is read, and it also covers the bytes up to p + 31 that the
  // body uses.
  for (size_t p = 32; p + 32 <= headerLength && data[p] != 0x0D; p += 32) {
    Field fd;
    const char* name = reinterpret_cast<const char*>(&data[p]);
    // A name may fill its 11 bytes without a terminating NUL, hence strnlen.
    fd.name = Trim(std::string(name, strnlen(name, 11)));
    fd.type = char(std::toupper(data[p + 11]));
    fd.length = data[p + 16];
    fd.decimals = data[p + 17];
    // For type C the decimals byte is the high byte of the length: 44 with a high byte of 1 gives
    // 44 + 256 = 300.
    if (fd.type == 'C') fd.length |= size_t(data[p + 17]) << 8, fd.decimals = 0;  // long character fields
    // used starts at 1 for the deletion flag, so the first field has offset 1. Fields that get no
    // column still advance it, which keeps later offsets right.
    fd.offset = used;
    used += fd.length;
    if (fd.length == 0) return corrupt("field " + fd.name + " has no length");
    if (fd.name.empty()) return corrupt("a field has no name");
    fields.push_back(fd);
  }
  if (fields.empty()) return corrupt("no fields are declared");
  if (used > recordLength) return corrupt("the fields do not fit in the record length");
  // Dividing instead of multiplying avoids overflow from a huge record count. Once this passes,
  // each record addressed below lies wholly inside data; extra bytes after the last record are
  // accepted.
  if (records > (data.size() - headerLength) / recordLength) return corrupt("the file is truncated");

  // Without a language-driver byte, a code page file beside the table (name.cpg) may declare it.
  const char* codePage = CodePageOf(data[29]);
  // Declared outside the block because codePage may point into it until Init has run.
  std::string declared;
  if (!codePage) {
    std::string cpg = file.substr(0, file.rfind('.')) + ".cpg";
    std::unique_ptr<FILE, FileCloser> c(std::fopen(FindFile(cpg).c_str(), "rb"));
    if (c) {
      char buf[32] = {};
      size_t n = std::fread(buf, 1, sizeof buf - 1, c.get());
      declared = Upper(Trim(std::string(buf, n)));
      while (!declared.empty() && (declared.back() == '\n' || declared.back() == '\r')) declared.pop_back();
      // A bare number such as "1251" becomes "CP1251". A UTF-8 declaration leaves codePage null,
      // which selects the Decoder's UTF-8 check; another name goes to iconv as written, and an
      // unknown one fails the load.
      if (!declared.empty() && std::isdigit(static_cast<unsigned char>(declared[0])))
        declared = "CP" + declared;
      if (declared == "UTF-8" || declared == "UTF8" || declared == "65001" || declared == "CP65001")
        declared.clear();
      else if (!declared.empty())
        codePage = declared.c_str();
    }
  }
  Decoder decoder;
  if (!decoder.Init(codePage, error)) return false;

  // The columns: memo and unknown field types are left out. A server gets its own type names, its
  // schema of temporary tables and numbered parameters.
  const bool server = db.Dialect() == ulmodbc::EngineDialect::Postgres;
  // The schema prefix makes DROP and INSERT address the temporary table even if a permanent one
  // has the same name.
  const std::string temp = (server ? "pg_temp." : "temp.") + QuoteIdent(tableName);
  std::string create = "CREATE TEMP TABLE " + QuoteIdent(tableName) + " (";
  std::string insert = "INSERT INTO " + temp + " VALUES (";
  // Points into fields, which must not grow from here on.
  std::vector<const Field*> columns;
  for (const Field& fd : fields) {
    const char* type = nullptr;
    switch (fd.type) {
      case 'C':
        // Left null because the text type needs its length and collation, added where the column
        // is written.
        type = nullptr;
        break;
      case 'N':
      case 'F':
        type = fd.decimals > 0 || fd.type == 'F' ? (server ? "DOUBLE PRECISION" : "DOUBLE") : "INTEGER";
        break;
      case 'D':
        type = server ? "TIMESTAMP" : "DATETIME";
        break;
      case 'L':
        type = server ? "jet.yesno" : "BIT";
        break;
      default:
        // Continues the loop over the fields, so this field gets no column.
        continue;
    }
    std::string name = decoder.Decode(fd.name);
    for (const Field* other : columns)
      if (Upper(other->name) == Upper(fd.name)) return corrupt("field " + name + " is declared twice");
    if (!columns.empty()) create += ", ", insert += ", ";
    create += QuoteIdent(name) + " ";
    create += type ? type
                   : "VARCHAR(" + std::to_string(fd.length) + ") COLLATE " + (server ? "jet.nocase" : kNoCaseCollation);
    insert += server ? "$" + std::to_string(columns.size() + 1) : "?";
    columns.push_back(&fd);
  }
  if (columns.empty()) return corrupt("no field can be read");
  create += ")";
  insert += ")";

  if (db.Savepoint("jet_dbase") != erc::Ok) {
    error = db.ErrorMessage();
    return false;
  }
  std::unique_ptr<ulmodbc::EngineStatement> st;
  // The message is copied before the rollback, which could replace the engine's own, and the
  // statement is released before its table is rolled back.
  auto fail = [&](const std::string& why) {
    error = why;
    st.reset();
    db.RollbackTo("jet_dbase");
    return false;
  };
  if (db.Exec("DROP TABLE IF EXISTS " + temp) != erc::Ok || db.Exec(create) != erc::Ok)
    return fail(db.ErrorMessage());
  if (db.Prepare(insert, st) != erc::Ok || !st) return fail(db.ErrorMessage());
  for (unsigned long r = 0; r < records; ++r) {
    const unsigned char* rec = &data[headerLength + r * recordLength];
    if (rec[0] == '*') continue;  // deleted
    if (rec[0] == 0x1A) break;    // end of file mark where a record was promised
    st->Reset();
    // Values that cannot be read are left unbound below. Without clearing, such a column would
    // repeat the previous row's value instead of being Null.
    st->ClearBindings();
    for (size_t c = 0; c < columns.size(); ++c) {
      const Field& fd = *columns[c];
      std::string_view raw(reinterpret_cast<const char*>(rec + fd.offset), fd.length);
      std::string text = Trim(raw);
      int slot = int(c) + 1;
      switch (fd.type) {
        case 'C': {
          std::string v = decoder.Decode(text);
          st->BindText(slot, v.data(), v.size());
          break;
        }
        case 'N':
        case 'F': {
          for (char& ch : text)
            if (ch == ',') ch = '.';
          char* end = nullptr;
          if (text.empty()) break;
          // Whole numbers are bound as integers. Text that strtoll does not consume fully, such as
          // "1.5" in a field without decimals, falls through to strtod.
          if (fd.decimals == 0 && fd.type == 'N') {
            long long v = std::strtoll(text.c_str(), &end, 10);
            if (end && *end == 0) {
              st->BindInt(slot, v);
              break;
            }
          }
          double v = std::strtod(text.c_str(), &end);
          // strtod also accepts words such as "inf" and "nan"; the finite test leaves those Null.
          if (end && *end == 0 && std::isfinite(v))
            st->BindDouble(slot, v);  // "****" overflow: Null
          break;
        }
        case 'D': {
          // "20240105" becomes "2024-01-05" and is stored as "2024-01-05 00:00:00". A blank or
          // impossible date stays Null.
          if (text.size() != 8) break;
          DateParts d;
          std::string iso = text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2);
          if (ParseDateText(iso, d)) {
            std::string v = FormatDateText(d);
            st->BindText(slot, v.data(), v.size());
          }
          break;
        }
        case 'L': {
          // T or Y gives -1, the Access value for True, and F or N gives 0. A blank or another
          // letter stays Null.
          char ch = text.empty() ? '?' : char(std::toupper(static_cast<unsigned char>(text[0])));
          if (ch == 'T' || ch == 'Y') st->BindInt(slot, -1);
          if (ch == 'F' || ch == 'N') st->BindInt(slot, 0);
          break;
        }
      }
    }
    if (st->Step() != erc::Done) return fail(db.ErrorMessage());
  }
  // The statement is released before the savepoint, so nothing is still open on the table when the
  // load is made final.
  st.reset();
  if (db.Release("jet_dbase") != erc::Ok) return fail(db.ErrorMessage());
  return true;
}

}  // namespace ulmjet
