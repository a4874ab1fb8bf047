// The entry points that choose the output of a documents run by SHOWHTML, and the output settings
// they read for the writers.
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/MessageBox.h"
#include "samlocht/Samlocht.h"
#include "system/FileSystem.h"
#include "system/Profile.h"
#include "ylmask/DocWriters.h"
#include "ylmask/Ylmask.h"

namespace ylmask {

// One object for the whole process, created at the first call. What ReadOutputSettings puts there
// stays in force until it runs again.
OutputSettings& Output() {
  static OutputSettings settings;
  return settings;
}

// Has to run before a writer that relies on these values. A missing SHOWHTML counts as 1, the HTML
// pages, and DrawLineTab is on for the value 1 alone.
void ReadOutputSettings(const CString& ini) {
  OutputSettings& s = Output();
  s.decimalPoint = (int)GetPrivateProfileInt("Global", "Decimal_Point", 0, ini);
  s.drawLineTab = (int)GetPrivateProfileInt("GLOBAL", "DrawLineTab", 0, ini) == 1;
  s.maxLinePage = (int)GetPrivateProfileInt("GLOBAL", "MaxLinePage", 0, ini);
  s.showHtml = (int)GetPrivateProfileInt("GLOBAL", "SHOWHTML", 1, ini);
}

// The result is used as a printf format, so a text that could add another conversion must not get
// through. "8.2" gives "%8.2f"; "8.2f" is refused and the fallback taken; if that is refused too,
// the result is "%f".
CString NumberFormat(const CString& format, const char* fallback) {
  // Only flags, a width and a precision may stand between "%" and "f".
  auto valid = [](const CString& f) {
    const std::string& s = f.str();
    size_t i = s.find_first_not_of("-+ #0");
    if (i == std::string::npos) i = s.size();
    while (i < s.size() && isdigit((unsigned char)s[i])) ++i;
    if (i < s.size() && s[i] == '.') ++i;
    while (i < s.size() && isdigit((unsigned char)s[i])) ++i;
    return i == s.size() && s.size() < 12;
  };
  CString spec = !format.IsEmpty() && valid(format) ? format : CString(fallback);
  if (!valid(spec)) spec.Empty();
  return "%" + spec + "f";
}

// 400 bytes hold even the largest double with six decimals: 309 digits, a point, 6 decimals and a
// sign make 317. Longer results are cut by snprintf.
CString FormatNumber(const CString& format, double value, const char* fallback) {
  char buf[400];
  WriteNumber(buf, sizeof buf, NumberFormat(format, fallback).str(), value);
  return buf;
}

void WriteNumber(char* buf, size_t size, const std::string& format, double value) {
  // "%W.Pf" without flags: the digits straight from the value (as printf gives them, correctly
  // rounded), blanks before them up to the width.
  size_t i = 1;
  int width = 0, precision = 6;
  while (i < format.size() && isdigit((unsigned char)format[i])) width = width * 10 + (format[i++] - '0');
  if (i < format.size() && format[i] == '.') {
    // A point with no digits after it means precision 0, as in printf; without a point the default
    // of 6 stays.
    precision = 0;
    ++i;
    while (i < format.size() && isdigit((unsigned char)format[i]))
      precision = precision * 10 + (format[i++] - '0');
  }
  // A leading 0 is a flag, so the width must start with 1 to 9. The limits on value, precision and
  // width keep the text within digits and within a buffer of 128 bytes; everything else goes to
  // snprintf.
  const bool plain = format.size() > 2 && format[0] == '%' &&
                     (format[1] == '.' || (format[1] >= '1' && format[1] <= '9')) && i == format.size() - 1 &&
                     format[i] == 'f' && std::isfinite(value) && std::fabs(value) < 1e15 && precision <= 20 &&
                     width < 64;
  if (!plain || size < 128) {
    snprintf(buf, size, format.c_str(), value);
    return;
  }
  char digits[96];
  auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
  size_t len = size_t(r.ptr - digits), pad = size_t(width) > len ? size_t(width) - len : 0;
  memset(buf, ' ', pad);
  memcpy(buf + pad, digits, len);
  // to_chars writes no terminator, so it is set here.
  buf[pad + len] = 0;
}

}  // namespace ylmask

using namespace ylmask;

// Changes the first point only, and only for mode 1: "1.5" becomes "1,5".
void Point2Comma(CString& text, int mode) {
  if (mode != 1) return;
  int dot = text.Find('.');
  if (dot >= 0) text.SetAt(dot, ',');
}

namespace {
const char* const kIni = ".\\mnevo.ini";
}

// Rereads the settings at each call, so an edited ini file counts from the next call on. The
// meaning of the result depends on the branch taken.
int ViewDoc(int mode, int docCount, ListDoc* docs, ParQ* params, DCol* cols, RowHead* heads,
            ColHead* sideHeads, CArray<Data, Data>* data, SAgreg* totals, CStringArray* textLines) {
  ReadOutputSettings(kIni);
  switch (Output().showHtml) {
    case 1: {
      CStringArray files;
      const int written = WriteHtmlPages(mode, docCount, docs, params, cols, heads, sideHeads, data, totals,
                                         ".", textLines, &files);
      // The list of names may be shorter than docCount, and an empty name means there is no page
      // to show for that document.
      for (int i = 0; i < docCount && i < files.GetSize(); ++i)
        if (!files[i].IsEmpty()) ViewDocHtml(docs[i].docTitle, files[i]);
      return written;
    }
    case 2:
      InitTabView();
      return TabView(mode, docCount, docs, params, cols, heads, sideHeads, data, totals, ".");
    case 8:
      return WriteTextTables(docCount, docs, params, cols, heads, sideHeads, data, totals, ".");
    case 0:
      // Mode -13 skips the writing, and the runner starts on whatever DOC.EXC already holds.
      if (mode != -13 &&
          !WriteExchangeFile(mode, docCount, docs, params, cols, heads, sideHeads, data, totals)) {
        // Not written: said so, the runner not started, and the caller told it failed.
        ReportExchangeNotWritten();
        return 0;
      }
      StartGraphRunner("Wref.XLS");
      return 1;
    default:
      return 1;
  }
}

// Writes the pages without showing them and hands back their names, which ViewDocNoForm can show
// later. With SHOWHTML other than 1 nothing is written and fileNames stays as it was.
int ViewDocNoView(int mode, int docCount, ListDoc* docs, ParQ* params, DCol* cols, RowHead* heads,
                  ColHead* sideHeads, CArray<Data, Data>* data, SAgreg* totals, CStringArray* textLines,
                  CStringArray* fileNames) {
  ReadOutputSettings(kIni);
  if (Output().showHtml != 1) return 1;
  return WriteHtmlPages(mode, docCount, docs, params, cols, heads, sideHeads, data, totals, ".", textLines,
                        fileNames);
}

// Names and documents are matched by index, so both must be in the same order. A null list shows
// nothing, and the result is 1 in every case.
int ViewDocNoForm(int docCount, ListDoc* docs, CStringArray* fileNames) {
  for (int i = 0; i < docCount && fileNames && i < fileNames->GetSize(); ++i)
    if (!fileNames->GetAt(i).IsEmpty()) ViewDocHtml(docs[i].docTitle, fileNames->GetAt(i));
  return 1;
}
