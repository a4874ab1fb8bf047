// The reference calls of the documents library that the map program binds by name: the reference
// documents of map objects built by the object reference dialog and shown in the document window
// or written as one page per object (Ref<number>.html), and the priorities of their associated
// documents.
#include "hesmok/Refer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DocRunRecords.h"
#include "Started.h"
#include "core/HtmlEscape.h"
#include "core/MessageBox.h"
#include "hesmok/DialRef.h"
#include "hesmok/Hesmok.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "semvolt/Descr.h"
#include "system/CodePage.h"
#include "system/FileSystem.h"
#include "system/Profile.h"
#include "ylmask/DocWriters.h"
#include "ylmask/Ylmask.h"

namespace {

// The table of a kind's associated documents, or null for a kind without associations.
const char* AssociationTable(BYTE kind) {
  switch (kind) {
    case 3:
      return "assnode";
    case 0:
      return "assbranch";
    case 15:
      return "asscontour";
    default:
      return nullptr;
  }
}

// Builds the reference documents of the objects in one of the dialog's modes and puts them out:
// 0 when nothing was built or shown.
int ReferCore(BYTE kind, OBJ* objects, int count, int* pageCount, int htmlMode, int mode) {
  if (!HesmokLoaded() || !objects || count <= 0) return 0;
  DocRunRecords r;
  if (!r.Allocate(5)) return 0;
  CDialRef dlg;
  dlg.m_pDbMeta = GetCurDB(CBS_META);
  dlg.m_pDbNet = GetCurDB(CBS_NET);
  dlg.m_pDbDoc = GetCurDB(CBS_CITY);
  dlg.m_nMode = mode;
  dlg.m_nKind = kind;
  dlg.m_pObj = objects;
  dlg.m_nObjCount = mode == CDialRef::kRefer ? count : 1;
  dlg.m_pListDoc = r.docs.get();
  dlg.m_pParQ = r.params.get();
  dlg.m_pDCol = r.cols.get();
  dlg.m_pRowHead = r.heads.get();
  dlg.m_pColHead = r.sides.get();
  dlg.m_pSAgreg = r.totals.get();
  dlg.m_pData = &r.data;
  int result = 0, built = 0, links = 0;
  std::vector<CString> linkTexts;
  for (;;) {
    dlg.m_bSized = 0;
    const INT_PTR answer = dlg.DoModal();
    // The classifier look-ups are the runner's to free.
    delete dlg.m_pRecGlobNam;
    dlg.m_pRecGlobNam = nullptr;
    dlg.m_bGlobNamOpen = 0;
    delete dlg.m_pRecCodTech;
    dlg.m_pRecCodTech = nullptr;
    dlg.m_bCodTechOpen = 0;
    if (answer != IDOK) break;
    if (mode == CDialRef::kPriorTest) {
      result = dlg.m_nPrior != 0 ? 1 : 0;
      break;
    }
    if (mode == CDialRef::kPriorAssociated && dlg.m_nPrior == 0) break;
    links = std::min(dlg.m_nLinks, static_cast<int>(CDialRef::kMaxLinks));
    linkTexts.assign(dlg.m_arrLink, dlg.m_arrLink + links);
    built = dlg.m_nDocsBuilt;
    // One document chosen among several that had nothing for the objects: choose again.
    if (dlg.m_nDocsChosen == 1 && dlg.m_nNoDataMsgs == 1 && dlg.m_nRowsRead == 0 && dlg.m_nDocAvail > 1) {
      dlg.m_pListDoc = r.docs.get();
      dlg.m_pDCol = r.cols.get();
      r.data.RemoveAll();
      continue;
    }
    result = 1;
    break;
  }
  if (mode == CDialRef::kPriorTest) return result;
  if (result == 0 || built == 0) return 0;
  // The associated file of a single row was offered to be opened: nothing more to show.
  if ((mode == CDialRef::kAssociated || mode == CDialRef::kPriorAssociated) && r.docs[0].dataRowCount == 1)
    return result;
  if (htmlMode == 0)
    return ViewDoc(1, built, r.docs.get(), r.params.get(), r.cols.get(), r.heads.get(), r.sides.get(),
                   &r.data, r.totals.get(), &r.lines)
               ? 1
               : 0;
  int pages = 0;
  const bool written =
      WriteReferHtml(objects, dlg.m_nObjCount, r.docs.get(), r.cols.get(), &r.data, built, htmlMode, &pages,
                     links, linkTexts.empty() ? nullptr : linkTexts.data());
  if (pageCount) *pageCount += pages;
  return written ? 1 : 0;
}

// ---- The page writer

struct ReferStyle {
  int border = 3, sizeZag = 4, sizeTextSh = 3, sizeTextLine = 3;
  CString win, zag, bg, textSh, text;
};

CString ReferColour(int ref) {
  CString s;
  s.Format("#%02x%02x%02x", ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
  return s;
}

ReferStyle ReadHtmlStyle() {
  const char* ini = "./mnevo.ini";
  auto num = [&](const char* key, int def) {
    return static_cast<int>(GetPrivateProfileInt("Global", key, def, ini));
  };
  ReferStyle st;
  st.border = num("SizeTableBorder", 3);
  st.sizeZag = num("SizeZag", 4);
  st.sizeTextSh = num("SizeTextSh", 3);
  st.sizeTextLine = num("SizeTextLine", 3);
  st.win = ReferColour(num("ColorWin", 0xC0C0C0));
  st.zag = ReferColour(num("ColorZag", 0xFF0000));
  st.bg = ReferColour(num("BgColor", 0xFF8000));
  st.textSh = ReferColour(num("TextColorsh", 0xFFFFFF));
  st.text = ReferColour(num("TextColor", 0));
  return st;
}

// Text placed in the page: markup characters and single quotes become references.
std::string Esc(const CString& s) {
  std::string out = ulm::HtmlEscape(s.GetString());
  for (size_t at = out.find('\''); at != std::string::npos; at = out.find('\'', at + 5))
    out.replace(at, 1, "&#39;");
  return out;
}

std::string Fmt(const char* format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// Widths are counted in characters: the texts are UTF-8.
int Chars(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The byte where character `chars` begins (the length when the text is shorter).
size_t ByteAt(const std::string& s, int chars) {
  if (chars <= 0) return 0;
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n++ == chars) return i;
  return s.size();
}

// The first c in s from character `start` on (a start below 0 counts as 0).
size_t FindFrom(const std::string& s, char c, int start) {
  const size_t at = ByteAt(s, std::max(start, 0));
  return at < s.size() ? s.find(c, at) : std::string::npos;
}

// A value of a one-row table, broken once after its first part of about `width` characters.
std::string BrokenValue(const CString& value, int width) {
  const std::string v = value.GetString();
  size_t p = FindFrom(v, ' ', width);
  if (p == std::string::npos && width - 2 > 0) p = FindFrom(v, ' ', width - 2);
  if (p == std::string::npos) p = FindFrom(v, ',', width - 2);
  if (p == std::string::npos) p = FindFrom(v, '.', width - 2);
  if (p == std::string::npos || p == 0) return Esc(value);
  CString rest = v.substr(p).c_str();
  rest.TrimLeft();
  return "<NOBR>" + Esc(v.substr(0, p).c_str()) + "</NOBR> " + Esc(rest);
}

// A heading of a table of several rows in a column of `width` characters.
std::string HeadingText(CString title, int width) {
  const int stored = Chars(title.GetString());
  title.TrimRight();
  if (stored > width) {
    std::string out = "<NOBR>";
    std::string rest = title.GetString();
    for (;;) {
      size_t p = FindFrom(rest, ' ', width);
      if (p == std::string::npos || (width > 1 && Chars(rest.substr(0, p)) > width + width / 2)) {
        const int back = std::max(2, width / 4);
        p = width > back ? FindFrom(rest, ' ', width - back) : std::string::npos;
      }
      if (p == std::string::npos) break;
      out += Esc(rest.substr(0, p).c_str()) + "<BR>";
      const size_t next = rest.find_first_not_of(' ', p);
      rest = next == std::string::npos ? std::string() : rest.substr(next);
      if (rest.empty()) break;
    }
    return out + Esc(rest.c_str()) + "</NOBR>";
  }
  const int k = (width - stored) / 2;
  if (k <= 0) return "<NOBR>" + Esc(title) + "</NOBR>";
  std::string pad;
  for (int i = 0; i < k; ++i) pad += "&nbsp";
  return "<NOBR>" + pad + ";" + Esc(title) + pad + ";</NOBR>";
}

// The cells of one document, by row and column (1-based), from its share of the cell array.
struct DocCells {
  std::vector<std::vector<const CString*>> rows;
  const CString* At(int row, int col) const {
    if (row < 1 || row > static_cast<int>(rows.size())) return nullptr;
    const auto& r = rows[row - 1];
    return col >= 1 && col <= static_cast<int>(r.size()) ? r[col - 1] : nullptr;
  }
};

// Splits the cells among the documents: a document's cells start again at its first row.
std::vector<DocCells> SplitCells(const CArray<Data, Data>* cells, int docs) {
  std::vector<DocCells> out(std::max(docs, 0));
  int d = -1, lastRow = 0, lastCol = 0;
  for (int i = 0; cells && i < cells->GetSize(); ++i) {
    const Data& c = cells->GetAt(i);
    if (d < 0 || c.cellRow < lastRow || (c.cellRow == lastRow && c.cellCol <= lastCol)) ++d;
    if (d >= docs) break;
    lastRow = c.cellRow;
    lastCol = c.cellCol;
    if (c.cellRow < 1 || c.cellCol < 1 || c.cellRow > 100000 || c.cellCol > 1000) continue;
    auto& rows = out[d].rows;
    if (static_cast<int>(rows.size()) < c.cellRow) rows.resize(c.cellRow);
    auto& row = rows[c.cellRow - 1];
    if (static_cast<int>(row.size()) < c.cellCol) row.resize(c.cellCol, nullptr);
    row[c.cellCol - 1] = &c.cellText;
  }
  return out;
}

// A link column's cell: the link the reference build made, else made here of the value (the
// documents builder leaves the value itself).
std::string LinkHtml(const CString& text) {
  return (IsReferLinkCell(text) ? text : ReferLinkCell(text)).GetString();
}

std::string CellHtml(const CString* text, const DCol& col) {
  if (!text || text->IsEmpty()) return "&nbsp";
  if (col.colDataType == DOC_LINK) return LinkHtml(*text);
  return Esc(*text);
}

void WriteOneRowTable(std::string& page, const ReferStyle& st, const DCol* cols, int colCount,
                      const DocCells& cells) {
  int title = 0, widest = 0;
  for (int c = 0; c < colCount; ++c) {
    title = std::max(title, Chars(cols[c].colTitle.GetString()));
    widest = std::max(widest, static_cast<int>(cols[c].colChars));
  }
  int width = title + widest;
  if (width < 50) width = 40;
  if (width > 95) width = 95;
  page += Fmt("<TABLE border=%d cellPadding=1 cellSpacing=1 width=%d%% id=TABLE1>\n <TBODY>\n \t\t<TR >\n",
              st.border, width);
  for (int c = 0; c < colCount; ++c) {
    if (c > 0) page += "<TR>\n";
    page += Fmt("<TD bgColor=%s> <FONT color=%s size=%d>", st.bg.GetString(), st.textSh.GetString(),
                st.sizeTextSh) +
            "<NOBR>" + Esc(cols[c].colTitle) + "</NOBR></FONT></TD>";
    const CString* v = cells.At(1, c + 1);
    std::string value = !v || v->IsEmpty()                ? "&nbsp"
                        : cols[c].colDataType == DOC_LINK ? LinkHtml(*v)
                                                          : BrokenValue(*v, widest);
    page +=
        Fmt("<TD > <FONT color=%s size=%d>", st.text.GetString(), st.sizeTextLine) + value + "</FONT></TD>";
    page += "</TR>\n";
  }
}

void WriteRowsTable(std::string& page, const ReferStyle& st, const DCol* cols, int colCount, int rows,
                    const DocCells& cells) {
  int s = 0;
  for (int c = 0; c < colCount; ++c) s += cols[c].colChars;
  int width = std::clamp(s + s / 2, 50, 95);
  page +=
      Fmt("<TABLE border=%d cellPadding=1 cellSpacing=1 width=%d%% id=TABLE1>\n <TBODY>\n \t\t\t\t<TR "
          "borderColor=%s "
          "bgColor=%s ALIGN=CENTER>\n",
          st.border, width, "royalblue", st.bg.GetString());
  for (int c = 0; c < colCount; ++c)
    page += Fmt("<TD > <FONT color=%s size=%d>", st.textSh.GetString(), st.sizeTextSh) +
            HeadingText(cols[c].colTitle, cols[c].colChars) + "</FONT></TD>";
  page += "</TR>\n";
  for (int r = 1; r <= rows; ++r) {
    page += "<TR>\n";
    for (int c = 0; c < colCount; ++c) {
      const DCol& col = cols[c];
      const char* align = col.colAlign <= 1 ? "left" : col.colAlign == 2 ? "center" : "right";
      const CString* v = cells.At(r, c + 1);
      std::string text = CellHtml(v, col);
      if (v && !v->IsEmpty() && col.colDataType != DOC_LINK && Chars(v->GetString()) <= col.colChars)
        text = "<NOBR>" + text + "</NOBR>";
      page += Fmt("<TD align=%s> <FONT color=%s size=%d>", align, st.text.GetString(), st.sizeTextLine) +
              text + "</FONT></TD>";
    }
    page += "</TR>\n";
  }
}

}  // namespace

bool WriteReferHtml(OBJ* objects, int count, ListDoc* docs, DCol* cols, CArray<Data, Data>* cells, int built,
                    int htmlMode, int* pageCount, int linkCount, CString* links) {
  (void)linkCount;
  (void)links;  // the linked files were copied by the build; their cells are plain links
  if (!objects || count <= 0 || !docs || !cols || built <= 0) return true;
  char lang[81] = "";
  GetPrivateProfileString("MarnShort", "Lang", "rus", lang, sizeof lang, "./mnevo.ini");
  CString language = lang;
  language.MakeUpper();
  // The page's bytes are in the code page its head names; other languages are written as UTF-8.
  const UINT codePage = language == "RUS" ? 1251 : language == "LIT" ? 1257 : CP_UTF8;
  const char* charset = codePage == 1251 ? "windows-1251" : codePage == 1257 ? "windows-1257" : "utf-8";
  const ReferStyle st = ReadHtmlStyle();
  std::vector<int> colStart(built + 1, 0);
  for (int i = 0; i < built; ++i) colStart[i + 1] = colStart[i] + std::max(0, docs[i].colCount);
  const std::vector<DocCells> split = SplitCells(cells, built);
  for (int o = 0; o < count; ++o) {
    std::vector<int> mine;
    for (int i = 0; i < built; ++i)
      if (docs[i].objNum == objects[o].nObj) mine.push_back(i);
    if (mine.empty()) continue;
    CString name;
    name.Format("Ref%ld.html", objects[o].nObj);
    std::string page = Fmt("<BODY bgcolor=%s>\n", st.win.GetString()) + "\n";
    if (mine.size() > 1)
      for (int i : mine)
        page += "<a href='#" + Esc(docs[i].docTitle) + "'>" + Esc(docs[i].docTitle) + "</a><BR>\n";
    page +=
        std::string("<HTML>\n<HEAD>\n \t\t\t<META http-equiv='Content-Type' content='text/html; charset=") +
        charset + "'>\n \t\t\t<TITLE>СПРАВКА</TITLE>\n</HEAD>\n\n";
    for (int i : mine) {
      const ListDoc& doc = docs[i];
      if (mine.size() > 1) page += "<p class=label><a name='" + Esc(doc.docTitle) + "'></a><BR>\n";
      page += Fmt("<P align=center><FONT color=%s size=%d \t\tstyle='BACKGROUND-COLOR: %s'>",
                  st.zag.GetString(), st.sizeZag, " ") +
              Esc(doc.docTitle) + "</FONT></P>\n\n";
      const int colCount = std::max(0, doc.colCount);
      if (doc.dataRowCount <= 1)
        WriteOneRowTable(page, st, cols + colStart[i], colCount, split[i]);
      else
        WriteRowsTable(page, st, cols + colStart[i], colCount, doc.dataRowCount, split[i]);
      page += "</TD></TR></TBODY></TABLE></FONT>\n\n";
    }
    DeleteFile(name);
    if (!ylmask::WriteFileBytes(name, ulm::ToCodePageHtml(page, codePage))) return false;
    // The window of a page is found again by its title: the object's text.
    if (htmlMode != 10) ViewDocHtml(objects[o].text.IsEmpty() ? CString("СПРАВКА") : objects[o].text, name);
    if (pageCount) ++*pageCount;
  }
  return true;
}

int CallRefer(BYTE kind, OBJ* objects, int count, int& pageCount, int htmlMode) {
  return ReferCore(kind, objects, count, &pageCount, htmlMode, CDialRef::kRefer);
}

bool CallAssRef(BYTE kind, OBJ* objects) {
  int pages = 0;
  ReferCore(kind, objects, 1, &pages, 1, CDialRef::kAssociated);
  return true;
}

bool CallAssPriorRef(BYTE kind, OBJ* objects) {
  int pages = 0;
  ReferCore(kind, objects, 1, &pages, 1, CDialRef::kPriorAssociated);
  return true;
}

bool IsAssPrior(BYTE kind, OBJ* objects) {
  int pages = 0;
  return ReferCore(kind, objects, 1, &pages, 1, CDialRef::kPriorTest) != 0;
}

bool IsFieldAssPrior(BYTE kind) {
  const char* table = AssociationTable(kind);
  if (!table) return false;
  CDatabNet* net = GetCurDB(CBS_NET);
  if (!net || !net->IsOpen()) return false;
  return TableHasColumn(net, table, "IsPrior");
}

CString CommaToPoint(CString text) {
  const int comma = text.Find(',');
  if (comma >= 1) text.SetAt(comma, '.');
  return text;
}

double atofP(CString text) {
  if (text.Find(',') < 1) return std::atof(text);
  return std::atof(CommaToPoint(text));
}
