// Results: fetching rows (live from the engine for forward-only cursors, from memory for static ones),
// rowsets with column-wise or row-wise binding, and the conversions of SQLGetData and bound columns.

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DriverHandles.h"

namespace ulmodbc {

// The C type a value of this SQL type is read or bound as when the caller asks for the default.
SQLSMALLINT DefaultCType(SQLSMALLINT sqlType) {
  // SQL types not listed here, such as decimals and character types, are read as text. Convert and
  // WriteBound both resolve SQL_C_DEFAULT through this table, so a bound column and SQLGetData
  // agree on the C type.
  switch (sqlType) {
    case SQL_INTEGER:
      return SQL_C_SLONG;
    case SQL_SMALLINT:
      return SQL_C_SSHORT;
    case SQL_TINYINT:
      return SQL_C_UTINYINT;
    case SQL_BIGINT:
      return SQL_C_SBIGINT;
    case SQL_BIT:
      return SQL_C_BIT;
    case SQL_REAL:
      return SQL_C_FLOAT;
    case SQL_DOUBLE:
    case SQL_FLOAT:
      return SQL_C_DOUBLE;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return SQL_C_TYPE_TIMESTAMP;
    case SQL_LONGVARBINARY:
    case SQL_VARBINARY:
    case SQL_BINARY:
      return SQL_C_BINARY;
    default:
      return SQL_C_CHAR;
  }
}

namespace {

// One value of the current row, wherever it comes from; text and blobs are not copied.
using Src = EngineValue;

// One engine call per value. A connection is used by one thread at a time (the driver manager
// serializes the calls on it).
inline Src LiveSrc(EngineStatement* st, int col) { return st->Value(col); }

// The pointer refers to the cell's own string, so the result is valid only while that cell exists
// and is not changed. The length travels with it, which lets text and blobs contain zero bytes.
inline Src CellSrc(const Cell& c) {
  Src v;
  v.type = c.type;
  v.i = c.i;
  v.d = c.d;
  if (c.type == kText || c.type == kBlob) {
    v.p = c.s.data();
    v.n = c.s.size();
  }
  return v;
}

// All fields start at zero, so a text that holds only a date comes out as midnight.
struct Timestamp {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  unsigned frac = 0;  // nanoseconds
};

// Rounds the time to whole seconds and leaves t.frac as the caller set it; Convert passes a new
// Timestamp, where it is zero.
void FromDays(double days, Timestamp& t) {
  // Days since 1899-12-30 (the Access date serial), time as the fraction.
  double whole = std::floor(days);
  double secs = std::round((days - whole) * 86400.0);
  // Rounding can reach a full day: a fraction of 0.999999 is 86399.91 seconds and rounds to 86400.
  // Without the carry the hour would come out as 24.
  if (secs >= 86400) {
    whole += 1;
    secs -= 86400;
  }
  long long z = (long long)whole + 693594 + 306;  // days since 0000-03-01
  // Works in cycles of 400 years, each 146097 days, and in years that begin in March, so that a
  // leap day is the last day of its year. Division truncates toward zero; taking off 146096 first
  // makes it round down for negative day counts, which keeps doe within 0 to 146096.
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March as 0. The factor 153 stands for the 153 days in each run of five
  // months from March, so (153 * mp + 2) / 5 is the number of days before month mp: 0 for March,
  // 31 for April, 61 for May.
  long long mp = (5 * doy + 2) / 153;
  t.d = int(doy - (153 * mp + 2) / 5 + 1);
  // Months 10 and 11 of the March-based year are January and February; they belong to the next
  // calendar year, which is why the year below gains one for them.
  t.mo = int(mp < 10 ? mp + 3 : mp - 9);
  t.y = int(yoe + era * 400 + (t.mo <= 2 ? 1 : 0));
  int sec = int(secs);
  t.h = sec / 3600;
  t.mi = sec / 60 % 60;
  t.s = sec % 60;
}

// Numbers are taken as day counts. Text is tried as year-month-day, then as month/day/year, each
// with an optional time, and last as a time alone. Blobs are refused. Nulls do not get here from
// Convert, which answers them first.
bool ParseTimestamp(const Src& v, Timestamp& t) {
  if (v.type == kInteger || v.type == kFloat) {
    double x = v.type == kInteger ? double(v.i) : v.d;
    // Julian day numbers of ordinary dates are above two million, while a serial over 1000000
    // would lie some 2700 years after its starting day, so the size tells them apart. For example
    // 2415019.5 becomes 1.
    if (x > 1000000) x -= 2415018.5;  // a Julian day number
    FromDays(x, t);
    return true;
  }
  if (v.type != kText) return false;
  // sscanf needs a terminated string, and the value comes only as a pointer and a length.
  std::string s(v.p, v.n);
  int n = 0;
  double sec = 0;
  t = Timestamp();
  // %n stores how many characters were read and is not counted in the return value, so 3 means
  // that all of the date was found. The time is then parsed from that point on.
  if (std::sscanf(s.c_str(), "%d-%d-%d%n", &t.y, &t.mo, &t.d, &n) == 3) {
    const char* rest = s.c_str() + n;
    while (*rest == ' ' || *rest == 'T') ++rest;
    // Two matched fields are enough, so "10:30" is accepted with zero seconds. Text after the date
    // that does not begin with hours and minutes makes the whole value invalid.
    if (*rest && std::sscanf(rest, "%d:%d:%lf", &t.h, &t.mi, &sec) < 2) return false;
  } else if (std::sscanf(s.c_str(), "%d/%d/%d%n", &t.mo, &t.d, &t.y, &n) == 3) {
    const char* rest = s.c_str() + n;
    while (*rest == ' ') ++rest;
    if (*rest && std::sscanf(rest, "%d:%d:%lf", &t.h, &t.mi, &sec) < 2) return false;
  } else if (std::sscanf(s.c_str(), "%d:%d:%lf", &t.h, &t.mi, &sec) >= 2) {
    // The two failed attempts above have already stored the leading number: "10:30" leaves 10 in
    // both y and mo. All three date fields therefore have to be set here, to the day a date serial
    // counts from.
    t.y = 1899;
    t.mo = 12;
    t.d = 30;
  } else {
    return false;
  }
  t.s = int(sec);
  t.frac = unsigned(std::lround((sec - t.s) * 1000.0)) * 1000000u;
  return t.mo >= 1 && t.mo <= 12 && t.d >= 1 && t.d <= 31 && t.h >= 0 && t.h < 24 && t.mi >= 0 && t.mi < 60;
}

// Reads a value as a number; false when it is text that is not one.
bool AsNumber(const Src& v, bool& isInt, long long& iv, double& dv) {
  switch (v.type) {
    case kInteger:
      isInt = true;
      iv = v.i;
      dv = double(v.i);
      return true;
    case kFloat:
      isInt = false;
      dv = v.d;
      iv = (long long)v.d;
      return true;
    case kText: {
      std::string s(v.p, v.n);
      const char* b = s.c_str();
      while (*b == ' ') ++b;
      char* end = nullptr;
      // The whole-number reading comes first because a double holds only 53 bits exactly:
      // 9007199254740993 would lose its last digit by way of strtod. Text such as "12.0" stops
      // strtoll at the point and goes on to the second attempt.
      long long x = std::strtoll(b, &end, 10);
      while (end && *end == ' ') ++end;
      // end == b means that no digits were read, which rejects empty and blank text; the test for
      // the terminator rejects text with anything but spaces after the number.
      if (end != b && *end == 0) {
        isInt = true;
        iv = x;
        dv = double(x);
        return true;
      }
      double y = std::strtod(b, &end);
      while (end && *end == ' ') ++end;
      if (end != b && *end == 0) {
        isInt = false;
        dv = y;
        iv = (long long)y;
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// A number as text: 15 significant digits, or 17 where 15 do not read back as the same number. The
// text is what printf's "%.15g" and "%.17g" print in the C locale (a point, whatever the program's
// locale), written without printf: a whole column of numbers passes through here.
size_t FormatDouble(double d, char* buf, size_t size) {
  // 0.1 reads back equal from 15 digits and stays "0.1". The sum 0.1 + 0.2 prints as "0.3" with
  // 15, which is another number, so it is written again with 17 as "0.30000000000000004".
  auto written = std::to_chars(buf, buf + size, d, std::chars_format::general, 15);
  double back = 0;
  const auto read = std::from_chars(buf, written.ptr, back);
  if (read.ec != std::errc() || back != d)
    written = std::to_chars(buf, buf + size, d, std::chars_format::general, 17);
  return written.ec == std::errc() ? size_t(written.ptr - buf) : 0;
}

// Zero stands for a type without a fixed size (text, binary); WriteBound then steps through a
// column-wise array by the binding's buffer length instead.
SQLLEN FixedSize(SQLSMALLINT cType) {
  switch (cType) {
    case SQL_C_BIT:
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
    case SQL_C_UTINYINT:
      return 1;
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    case SQL_C_USHORT:
      return 2;
    case SQL_C_LONG:
    case SQL_C_SLONG:
    case SQL_C_ULONG:
    case SQL_C_FLOAT:
      return 4;
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT:
    case SQL_C_DOUBLE:
      return 8;
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP:
      return sizeof(SQL_TIMESTAMP_STRUCT);
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE:
      return sizeof(SQL_DATE_STRUCT);
    case SQL_C_TYPE_TIME:
    case SQL_C_TIME:
      return sizeof(SQL_TIME_STRUCT);
    default:
      return 0;
  }
}

// Copies bytes from offset on into a character or binary buffer. With a terminator for character
// data. offset advances when pieces are read with SQLGetData (offsetPtr not null).
SQLRETURN PutBytes(Stmt* s, const char* data, size_t n, bool terminate, size_t unit, void* target,
                   SQLLEN bufLen, SQLLEN* ind, SQLLEN* offsetPtr) {
  // offsetPtr: bytes already returned by SQLGetData, -1 when the whole value has been returned.
  if (offsetPtr && *offsetPtr < 0) return SQL_NO_DATA;
  // Ten characters read into a 5-byte text buffer: the calls return 4, 4 and 2 characters, the
  // indicator reads 10, 6 and 2, and the offset goes 4, 8, -1. A fourth call gives SQL_NO_DATA.
  size_t off = offsetPtr ? size_t(*offsetPtr) : 0;
  size_t remaining = n - off;
  if (ind) *ind = SQLLEN(remaining);
  // Asking for the length alone leaves the offset where it is, so the data can still be read
  // afterwards.
  if (!target) return SQL_SUCCESS;
  size_t room = bufLen > 0 ? size_t(bufLen) : 0;
  // Room for the terminator is taken off first, then the rest is cut to whole units. A 7-byte
  // UTF-16 buffer leaves 5 bytes after the terminator, of which 4 are used.
  if (terminate) room = room >= unit ? room - unit : 0;
  room -= room % unit;
  size_t copy = remaining < room ? remaining : room;
  // Text is not cut inside a UTF-8 character: while the first byte left behind is a continuation
  // byte, the piece gets shorter. The bytes 61 C3 A9 in a 3-byte buffer have room for two, but
  // only 61 is returned and the next piece begins at C3.
  if (terminate && unit == 1)
    while (copy > 0 && copy < remaining && (static_cast<unsigned char>(data[off + copy]) & 0xC0) == 0x80)
      --copy;
  if (copy) std::memcpy(target, data + off, copy);
  if (terminate && bufLen >= SQLLEN(unit)) std::memset(static_cast<char*>(target) + copy, 0, unit);
  if (copy < remaining) {
    if (offsetPtr) *offsetPtr = SQLLEN(off + copy);
    return s->Info("01004", "String data, right truncated");
  }
  // An empty value gets here too, so it is returned once with length 0 and after that as
  // SQL_NO_DATA.
  if (offsetPtr) *offsetPtr = -1;
  return SQL_SUCCESS;
}

std::u16string ToUtf16(const char* p, size_t n) {
  std::u16string out;
  // The result never has more units than the input has bytes: sequences of one to three bytes give
  // one unit, those of four bytes give two.
  out.reserve(n);
  for (size_t i = 0; i < n;) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    char32_t cp;
    int len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c >> 5) == 6 && i + 1 < n) {
      cp = ((c & 0x1F) << 6) | (p[i + 1] & 0x3F);
      len = 2;
    } else if ((c >> 4) == 14 && i + 2 < n) {
      cp = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
      len = 3;
    } else if ((c >> 3) == 30 && i + 3 < n) {
      cp = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
      len = 4;
    } else {
      // A byte that starts no sequence, or whose sequence would run past the end, becomes the
      // replacement character. Only that one byte is skipped, so decoding resumes at the next.
      cp = 0xFFFD;
      len = 1;
    }
    i += size_t(len);
    if (cp >= 0x10000) {
      // Code points above 0xFFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600: its upper
      // bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

// The range is checked before the cast, so a value that does not fit is an error and leaves both
// target and indicator unwritten. lo and hi must lie within T.
template <typename T>
SQLRETURN PutInt(Stmt* s, long long v, long long lo, long long hi, void* target, SQLLEN* ind) {
  if (v < lo || v > hi) return s->Error("22003", 0, "Numeric value out of range");
  if (target) *static_cast<T*>(target) = static_cast<T>(v);
  if (ind) *ind = sizeof(T);
  return SQL_SUCCESS;
}

// Converts one value into the application's buffer.
SQLRETURN Convert(Stmt* s, const ColumnInfo& col, const Src& v, SQLSMALLINT cType, void* target,
                  SQLLEN bufLen, SQLLEN* ind, SQLLEN* offsetPtr) {
  // Nulls are settled before the C type is looked at, since they convert to every type alike. The
  // value is marked as read even when the missing indicator makes the call fail.
  if (v.type == kNull) {
    if (offsetPtr && *offsetPtr < 0) return SQL_NO_DATA;
    if (offsetPtr) *offsetPtr = -1;
    if (!ind) return s->Error("22002", 0, "Indicator variable required but not supplied");
    *ind = SQL_NULL_DATA;
    return SQL_SUCCESS;
  }
  if (cType == SQL_C_DEFAULT) cType = DefaultCType(col.sqlType);
  bool bitColumn = col.sqlType == SQL_BIT;
  switch (cType) {
    case SQL_C_CHAR:
    case SQL_C_WCHAR:
    case SQL_C_BINARY: {
      // 64 bytes hold the longest results: 20 characters for a 64-bit integer and 24 for a double
      // with 17 digits. p may point into buf or hex, so both must live until PutBytes has copied
      // from them.
      char buf[64];
      const char* p = v.p;
      size_t n = v.n;
      std::string hex;
      if (v.type == kInteger) {
        long long x = bitColumn ? (v.i != 0 ? 1 : 0) : v.i;
        n = size_t(std::to_chars(buf, buf + sizeof buf, x).ptr - buf);
        p = buf;
      } else if (v.type == kFloat) {
        n = FormatDouble(v.d, buf, sizeof buf);
        p = buf;
      } else if (v.type == kBlob && cType != SQL_C_BINARY) {
        // A blob read as characters gives two hex digits per byte, 0x1F becoming "1F", so the
        // reported length is twice that of the blob.
        static const char* digits = "0123456789ABCDEF";
        for (size_t i = 0; i < v.n; ++i) {
          hex += digits[static_cast<unsigned char>(v.p[i]) >> 4];
          hex += digits[static_cast<unsigned char>(v.p[i]) & 15];
        }
        p = hex.data();
        n = hex.size();
      }
      if (!p) p = "";
      if (cType == SQL_C_WCHAR) {
        // The text is converted again for each piece, and the offset counts bytes of the UTF-16
        // form. Pieces of one value must therefore all be asked for with the same C type.
        std::u16string w = ToUtf16(p, n);
        return PutBytes(s, reinterpret_cast<const char*>(w.data()), w.size() * 2, true, 2, target, bufLen,
                        ind, offsetPtr);
      }
      return PutBytes(s, p, n, cType == SQL_C_CHAR, 1, target, bufLen, ind, offsetPtr);
    }
    default:
      break;
  }
  // Fixed-size targets are read once by SQLGetData.
  if (offsetPtr) {
    // The value is marked as read before it is converted, so a conversion that fails also uses it
    // up.
    if (*offsetPtr < 0) return SQL_NO_DATA;
    *offsetPtr = -1;
  }
  switch (cType) {
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE:
    case SQL_C_TYPE_TIME:
    case SQL_C_TIME: {
      Timestamp t;
      if (!ParseTimestamp(v, t))
        return s->Error("22018", 0, "Invalid character value for the conversion (date)");
      if (cType == SQL_C_TYPE_TIMESTAMP || cType == SQL_C_TIMESTAMP) {
        if (target) {
          auto* o = static_cast<SQL_TIMESTAMP_STRUCT*>(target);
          o->year = SQLSMALLINT(t.y);
          o->month = SQLUSMALLINT(t.mo);
          o->day = SQLUSMALLINT(t.d);
          o->hour = SQLUSMALLINT(t.h);
          o->minute = SQLUSMALLINT(t.mi);
          o->second = SQLUSMALLINT(t.s);
          o->fraction = t.frac;
        }
        if (ind) *ind = sizeof(SQL_TIMESTAMP_STRUCT);
      } else if (cType == SQL_C_TYPE_DATE || cType == SQL_C_DATE) {
        if (target) {
          auto* o = static_cast<SQL_DATE_STRUCT*>(target);
          o->year = SQLSMALLINT(t.y);
          o->month = SQLUSMALLINT(t.mo);
          o->day = SQLUSMALLINT(t.d);
        }
        if (ind) *ind = sizeof(SQL_DATE_STRUCT);
      } else {
        if (target) {
          auto* o = static_cast<SQL_TIME_STRUCT*>(target);
          o->hour = SQLUSMALLINT(t.h);
          o->minute = SQLUSMALLINT(t.mi);
          o->second = SQLUSMALLINT(t.s);
        }
        if (ind) *ind = sizeof(SQL_TIME_STRUCT);
      }
      return SQL_SUCCESS;
    }
    default:
      break;
  }
  bool isInt = false;
  long long iv = 0;
  double dv = 0;
  if (!AsNumber(v, isInt, iv, dv))
    return s->Error("22018", 0, "Invalid character value for the conversion");
  if (!isInt && (cType != SQL_C_DOUBLE && cType != SQL_C_FLOAT)) {
    if (std::isnan(dv) || dv >= 9.3e18 || dv <= -9.3e18)
      return s->Error("22003", 0, "Numeric value out of range");
    // Fractions are cut toward zero without a warning: 2.9 gives 2 and -2.9 gives -2. The result
    // then passes the same range checks as a stored integer, so 300.5 does not fit SQL_C_UTINYINT.
    iv = (long long)std::trunc(dv);
  }
  // This has to come before the range checks below, where an unsigned target would refuse the
  // stored -1.
  if (bitColumn) {
    // A Yes/No column keeps -1 for true; as a number it reads 1, as ODBC's bit type is.
    bool on = isInt ? iv != 0 : dv != 0;
    iv = on ? 1 : 0;
    dv = iv;
    isInt = true;
  }
  switch (cType) {
    case SQL_C_BIT:
      // A value that is not whole is tested by dv, so 0.5 reads as 1; its truncated iv would give
      // 0.
      if (target) *static_cast<unsigned char*>(target) = (isInt ? iv != 0 : dv != 0) ? 1 : 0;
      if (ind) *ind = 1;
      return SQL_SUCCESS;
    case SQL_C_STINYINT:
    case SQL_C_TINYINT:
      return PutInt<signed char>(s, iv, -128, 127, target, ind);
    case SQL_C_UTINYINT:
      return PutInt<unsigned char>(s, iv, 0, 255, target, ind);
    case SQL_C_SSHORT:
    case SQL_C_SHORT:
      return PutInt<short>(s, iv, -32768, 32767, target, ind);
    case SQL_C_USHORT:
      return PutInt<unsigned short>(s, iv, 0, 65535, target, ind);
    case SQL_C_SLONG:
    case SQL_C_LONG:
      return PutInt<SQLINTEGER>(s, iv, -2147483648LL, 2147483647LL, target, ind);
    case SQL_C_ULONG:
      return PutInt<SQLUINTEGER>(s, iv, 0, 4294967295LL, target, ind);
    case SQL_C_SBIGINT:
      return PutInt<SQLBIGINT>(s, iv, LLONG_MIN, LLONG_MAX, target, ind);
    // Values arrive as signed 64-bit integers, so LLONG_MAX is the upper limit here also.
    case SQL_C_UBIGINT:
      return PutInt<SQLUBIGINT>(s, iv, 0, LLONG_MAX, target, ind);
    case SQL_C_DOUBLE:
      if (target) *static_cast<double*>(target) = dv;
      if (ind) *ind = sizeof(double);
      return SQL_SUCCESS;
    case SQL_C_FLOAT:
      if (target) *static_cast<float*>(target) = float(dv);
      if (ind) *ind = sizeof(float);
      return SQL_SUCCESS;
    default:
      return s->Error("HYC00", 0, "Conversion to C type " + std::to_string(cType) + " is not supported");
  }
}

// Writes the current row (live statement or cached row) into row i of the bound buffers.
SQLRETURN WriteBound(Stmt* s, const Row* cached, SQLULEN i) {
  // The first column that fails ends the row: later columns keep what their buffers held, and
  // Fetch marks the row as an error. A warning such as a cut text is remembered while the
  // remaining columns are still written.
  SQLRETURN result = SQL_SUCCESS;
  const SQLLEN offset = s->bindOffsetPtr ? *s->bindOffsetPtr : 0;
  // Read once: the values are written through character pointers, through which the compiler would
  // otherwise read the statement's members again after every write.
  const ColBinding* const bindings = s->bindings.data();
  const ColumnInfo* const cols = s->cols.data();
  // Bindings beyond the last column of this result are ignored, and columns beyond the last
  // binding are left to GetData.
  const size_t nbound = std::min(s->bindings.size(), s->cols.size());
  const SQLULEN bindType = s->bindType;
  // A live row's values come in one engine call for the bound columns.
  constexpr size_t kRowValues = 32;
  // Storage without initialisation: only the first nLive values are written and read.
  alignas(EngineValue) unsigned char liveStorage[sizeof(EngineValue) * kRowValues];
  EngineValue* live = reinterpret_cast<EngineValue*>(liveStorage);
  // With 40 bound columns the first 32 come from the single call and the other 8 one by one
  // through LiveSrc. Cached rows need no engine call.
  size_t nLive = cached ? 0 : std::min(nbound, kRowValues);
  if (nLive) s->main->Values(int(nLive), live);
  for (size_t c = 0; c < nbound; ++c) {
    const ColBinding& b = bindings[c];
    if (!b.target && !b.indicator) continue;
    char* target = static_cast<char*>(b.target);
    SQLLEN* ind = b.indicator;
    if (bindType == SQL_BIND_BY_COLUMN) {
      if (i || offset) {
        // Column-wise binding has one array per column. For SQL_C_SLONG, row 3 lies 12 bytes into
        // the target array and 3 entries into the indicator array; the bind offset is in bytes and
        // is added to both.
        SQLLEN elem = FixedSize(b.cType == SQL_C_DEFAULT ? DefaultCType(cols[c].sqlType) : b.cType);
        if (elem == 0) elem = b.bufferLength;
        if (target) target += offset + SQLLEN(i) * elem;
        if (ind) ind = reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(ind) + offset) + i;
      }
    } else {
      // Row-wise binding has one structure per row and bindType is its size, so data and indicator
      // move by the same number of bytes: 48 for row 2 of a 24-byte structure.
      SQLLEN step = SQLLEN(i * bindType) + offset;
      if (target) target += step;
      if (ind) ind = reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(ind) + step);
    }
    const Src v = cached ? CellSrc((*cached)[c]) : c < nLive ? live[c] : LiveSrc(s->main.get(), int(c));
    // A null needs only its indicator (without one the conversion gives the error).
    if (v.type == kNull && ind) {
      *ind = SQL_NULL_DATA;
      continue;
    }
    const bool yesNo = cols[c].sqlType == SQL_BIT;
    // The common cases of reading a table into bound arrays, without the general conversion (values
    // out of the target's range take it for its errors). A Yes/No column keeps -1 for true and reads
    // 1 as a number, as the conversion gives it.
    if (v.type == kInteger) {
      const long long iv = yesNo ? (v.i != 0 ? 1 : 0) : v.i;
      if ((b.cType == SQL_C_SLONG || b.cType == SQL_C_LONG) && iv >= INT32_MIN && iv <= INT32_MAX) {
        if (target) *reinterpret_cast<SQLINTEGER*>(target) = SQLINTEGER(iv);
        if (ind) *ind = sizeof(SQLINTEGER);
        continue;
      }
      if ((b.cType == SQL_C_SSHORT || b.cType == SQL_C_SHORT) && iv >= -32768 && iv <= 32767) {
        if (target) *reinterpret_cast<short*>(target) = short(iv);
        if (ind) *ind = sizeof(short);
        continue;
      }
      if (b.cType == SQL_C_UTINYINT && iv >= 0 && iv <= 255) {
        if (target) *reinterpret_cast<unsigned char*>(target) = static_cast<unsigned char>(iv);
        if (ind) *ind = 1;
        continue;
      }
    }
    // A Yes/No column takes the conversion (true reads 1 there, not its stored -1).
    if ((v.type == kFloat || v.type == kInteger) && b.cType == SQL_C_DOUBLE && !yesNo) {
      if (target) *reinterpret_cast<double*>(target) = v.type == kFloat ? v.d : double(v.i);
      if (ind) *ind = sizeof(double);
      continue;
    }
    if ((v.type == kFloat || v.type == kInteger) && b.cType == SQL_C_FLOAT && !yesNo) {
      if (target) *reinterpret_cast<float*>(target) = v.type == kFloat ? float(v.d) : float(double(v.i));
      if (ind) *ind = sizeof(float);
      continue;
    }
    // Strictly less leaves a byte for the terminator. Longer text goes to Convert, which cuts it
    // and reports the truncation.
    if (v.type == kText && b.cType == SQL_C_CHAR && target && SQLLEN(v.n) < b.bufferLength) {
      std::memcpy(target, v.p, v.n);
      target[v.n] = 0;
      if (ind) *ind = SQLLEN(v.n);
      continue;
    }
    // A whole number read as text (every column of a text-bound set): its digits written in place.
    if (v.type == kInteger && b.cType == SQL_C_CHAR && target && !yesNo) {
      char digits[24];
      const size_t n = size_t(std::to_chars(digits, digits + sizeof digits, v.i).ptr - digits);
      if (SQLLEN(n) < b.bufferLength) {
        std::memcpy(target, digits, n);
        target[n] = 0;
        if (ind) *ind = SQLLEN(n);
        continue;
      }
    }
    // Bound columns are written in one go, so no offset is passed: what does not fit is cut, and
    // the next fetch does not continue it.
    SQLRETURN rc = Convert(s, cols[c], v, b.cType, target, b.bufferLength, ind, nullptr);
    if (rc == SQL_ERROR) return SQL_ERROR;
    if (rc == SQL_SUCCESS_WITH_INFO) result = rc;
  }
  return result;
}

}  // namespace

// Rows come from s->rows when the result is cached and from stepping the engine otherwise; both
// ways hand each row to WriteBound and count it in got, rows with errors included. Only cached
// results can scroll.
SQLRETURN Fetch(Stmt* s, SQLSMALLINT orientation, SQLLEN offset, SQLULEN arraySize, SQLULEN* fetched,
                SQLUSMALLINT* status) {
  if (!s->hasResult) return s->Error("24000", 0, "Invalid cursor state: no result set");
  if (arraySize == 0) arraySize = 1;
  // A new row starts SQLGetData afresh; otherwise reading the same column as on the previous row
  // would continue at the old offset. The detached row belongs to the position being left.
  s->getDataCol = -1;
  s->getDataOffset = 0;
  s->haveDetachedRow = false;
  SQLULEN got = 0;
  SQLRETURN result = SQL_SUCCESS;
  bool rowError = false;
  if (s->cached) {
    if (s->detachedForwardOnly && orientation != SQL_FETCH_NEXT)
      return s->Error("HY106", 0, "Fetch type out of range: the cursor is forward-only");
    long long n = (long long)s->rows.size();
    long long start = 0;
    // rowsetStart is the index of the first row in the current rowset, -1 before the first row and
    // n after the last.
    long long cur = s->rowsetStart;
    long long size = (long long)arraySize;
    switch (orientation) {
      case SQL_FETCH_NEXT:
        start = cur < 0 ? 0 : cur + size;
        break;
      case SQL_FETCH_PRIOR:
        // Near the start the rowset is moved up to row 0 rather than shortened: from row 3 with a
        // size of 10 it begins at 0. From row 0 the cursor goes before the start and the fetch
        // finds no data.
        if (cur <= 0)
          start = -1;
        else
          start = cur - size < 0 ? 0 : cur - size;
        break;
      case SQL_FETCH_FIRST:
        start = 0;
        break;
      case SQL_FETCH_LAST:
        // The last rowset is a full one where possible: 25 rows with a size of 10 start at 15,
        // while 4 rows start at 0.
        start = n - size < 0 ? 0 : n - size;
        break;
      case SQL_FETCH_ABSOLUTE:
        // Positions count from 1 and negative ones from the end, so 1 is index 0 and -1 is index n
        // - 1. Zero means before the first row.
        if (offset > 0)
          start = offset - 1;
        else if (offset < 0)
          start = n + offset;
        else
          start = -1;
        break;
      case SQL_FETCH_RELATIVE:
        start = (cur < 0 ? 0 : cur) + offset;
        break;
      default:
        return s->Error("HY106", 0, "Fetch type out of range");
    }
    // A cursor moved into memory that met a row it could not read: its error comes where the row
    // would have come, once.
    auto failed = [&]() {
      s->detachedFailed = false;
      return KeptEngineError(s, s->dbc, s->detachedRc, s->detachedCode, s->detachedMessage);
    };
    if (start >= n) {
      s->rowsetStart = n;
      start = n;
      if (s->detachedFailed) return failed();
    } else if (start < 0) {
      s->rowsetStart = -1;
    } else {
      s->rowsetStart = start;
      for (; got < arraySize && start + (long long)got < n; ++got) {
        SQLRETURN rc = WriteBound(s, &s->rows[size_t(start + (long long)got)], got);
        if (rc == SQL_ERROR) {
          rowError = true;
          if (status) status[got] = SQL_ROW_ERROR;
        } else {
          if (rc == SQL_SUCCESS_WITH_INFO) result = rc;
          if (status) status[got] = SQL_ROW_SUCCESS;
        }
      }
      // At least one row has been written here, so the error is reported as a warning; returning
      // SQL_ERROR would hide the rows already delivered.
      if (got < arraySize && s->detachedFailed && failed() == SQL_ERROR) result = SQL_SUCCESS_WITH_INFO;
    }
  } else {
    if (orientation != SQL_FETCH_NEXT)
      return s->Error("HY106", 0, "Fetch type out of range: the cursor is forward-only");
    for (; got < arraySize; ++got) {
      // livePending means the engine already stands on a row that has not been handed out. It is
      // used without a step, which would skip it.
      if (s->livePending) {
        s->livePending = false;
      } else if (s->liveDone) {
        break;
      } else {
        // Zero means no limit. The check comes before the step, so the engine does not produce a
        // row beyond the limit.
        if (s->maxRows && SQLULEN(s->rowNumber) >= s->maxRows) {
          s->liveDone = true;
          break;
        }
        int rc = s->main->Step();
        if (rc == erc::Done) {
          s->liveDone = true;
          s->liveOnRow = false;
          break;
        }
        if (rc != erc::Row) {
          s->liveDone = true;
          s->liveOnRow = false;
          // An error on the first row fails the fetch. After that, the rows already written are
          // kept and the error goes out as a warning; liveDone ends the cursor either way.
          if (got == 0) return EngineError(s, s->dbc, rc);
          result = EngineError(s, s->dbc, rc) == SQL_ERROR ? SQL_SUCCESS_WITH_INFO : result;
          break;
        }
      }
      s->liveOnRow = true;
      ++s->rowNumber;
      SQLRETURN rc = WriteBound(s, nullptr, got);
      if (rc == SQL_ERROR) {
        rowError = true;
        if (status) status[got] = SQL_ROW_ERROR;
      } else {
        if (rc == SQL_SUCCESS_WITH_INFO) result = rc;
        if (status) status[got] = SQL_ROW_SUCCESS;
      }
    }
    // The exits through liveDone and the row limit leave liveOnRow set from the last fetch;
    // cleared here, GetData reports that there is no current row.
    if (got == 0) s->liveOnRow = false;
  }
  if (fetched) *fetched = got;
  if (status)
    for (SQLULEN k = got; k < arraySize; ++k) status[k] = SQL_ROW_NOROW;
  if (got == 0) return SQL_NO_DATA;
  // A single-row fetch fails with its row. A larger one returns a warning, and the status array
  // tells which rows failed.
  if (rowError) return arraySize == 1 ? SQL_ERROR : SQL_SUCCESS_WITH_INFO;
  return result;
}

// Reads from the first row of the rowset when the result is cached, and from the engine's current
// row otherwise. The value is fetched again on every call; only getDataOffset carries over between
// pieces.
SQLRETURN GetData(Stmt* s, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                  SQLLEN* indicator) {
  if (!s->hasResult) return s->Error("24000", 0, "Invalid cursor state: no result set");
  if (col == 0) return s->Error("07009", 0, "Invalid descriptor index: bookmarks are not supported");
  if (col > s->cols.size()) return s->Error("07009", 0, "Invalid descriptor index " + std::to_string(col));
  const Row* row = nullptr;
  if (s->cached) {
    // A cursor whose rows were moved into memory may still have its current row in detachedRow,
    // outside s->rows, until the next Fetch drops it.
    if (s->rowsetStart < 0 && s->haveDetachedRow)
      row = &s->detachedRow;
    else if (s->rowsetStart < 0 || s->rowsetStart >= (long long)s->rows.size())
      return s->Error("24000", 0, "Invalid cursor state: no current row");
    else
      row = &s->rows[size_t(s->rowsetStart)];
  } else if (!s->liveOnRow) {
    return s->Error("24000", 0, "Invalid cursor state: no current row");
  }
  // Only repeated calls for the same column continue a value. Reading column 2, then 3, then 2
  // again starts column 2 from its beginning.
  if (s->getDataCol != int(col)) {
    s->getDataCol = int(col);
    s->getDataOffset = 0;
  }
  Src v = row ? CellSrc((*row)[col - 1]) : LiveSrc(s->main.get(), int(col) - 1);
  return Convert(s, s->cols[col - 1], v, cType, target, bufferLength, indicator, &s->getDataOffset);
}

// Replaces what the statement held with rows built in memory, which Fetch and GetData then serve
// without the engine. The old statement is finalized before the new columns and rows are stored.
void SetCachedResult(Stmt* s, std::vector<ColumnInfo> cols, std::vector<Row> rows) {
  FinalizeStatement(s);
  s->cols = std::move(cols);
  s->rows = std::move(rows);
  s->cached = true;
  s->hasResult = true;
  s->prepared = false;
  // Counted from s->rows, because the parameter has been moved from by now.
  s->rowCount = (long long)s->rows.size();
}

ColumnInfo MakeColumn(const char* name, SQLSMALLINT sqlType, SQLULEN size) {
  ColumnInfo c;
  c.name = name;
  c.sqlType = sqlType;
  // Integer columns report their decimal digits, 5 for up to 32767 and 10 for up to 2147483647,
  // and ignore the size passed in. Any other type is named VARCHAR, whatever sqlType says.
  c.size = sqlType == SQL_SMALLINT ? 5 : sqlType == SQL_INTEGER ? 10 : size;
  c.typeName = sqlType == SQL_SMALLINT ? "SMALLINT" : sqlType == SQL_INTEGER ? "INTEGER" : "VARCHAR";
  c.nullable = SQL_NULLABLE;
  return c;
}

}  // namespace ulmodbc
