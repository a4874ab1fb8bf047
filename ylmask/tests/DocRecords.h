// Test support: the records of a documents run built document by document, as the documents library
// fills them, and handed to the output's entry points.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <initializer_list>
#include <string>
#include <vector>

#include "hesmok/DocResult.h"

namespace ylmtest {

// While it lives, files of this process cannot grow beyond the bytes given: a write beyond fails
// as on a full disk (the signal such a write raises is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_old;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_handler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_old{};
  void (*m_handler)(int) = SIG_DFL;
};

struct ColumnSpec {
  const char* title;
  int chars = 10;
  int align = 1;
  int totalKind = 77;
  int dataType = 1;
  const char* format = "";
  int hidden = 0;
  int reform = 0;
};

struct TotalSpec {
  const char* name;
  int kind;
  int first;
  int last;
  int keyCol = 0;
  int headCols = 0;
  int zero = 0;
  const char* format = "";
};

class DocRun {
 public:
  // Starts a document; the following calls fill it.
  ListDoc& Doc(int num, const char* title, int headFont = 0) {
    ListDoc d;
    d.docNum = num;
    d.docTitle = title;
    d.headFontSize = BYTE(headFont);
    docs.push_back(d);
    return docs.back();
  }
  void Param(const char* name, const char* text) {
    params.push_back({name, text, ""});
    ++docs.back().paramCount;
  }
  void Line(const char* text) {
    lines.Add(text);
    ++docs.back().textLineCount;
  }
  void Col(const ColumnSpec& c) {
    DCol d;
    d.colPos = docs.back().colCount + 1;
    d.colTitle = c.title;
    d.colChars = BYTE(c.chars);
    d.colAlign = BYTE(c.align);
    d.colTotalKind = BYTE(c.totalKind);
    d.colDataType = BYTE(c.dataType);
    d.colFormat = c.format;
    d.colHidden = BYTE(c.hidden);
    d.colReform = BYTE(c.reform);
    cols.push_back(d);
    ++docs.back().colCount;
  }
  void Head(int level, int first, int span, const char* text) {
    heads.push_back({level, first, span, text});
    ++docs.back().upperHeadCount;
  }
  void Side(int row, int col, int span, const char* text) {
    sides.push_back({row, col, span, text});
    ++docs.back().sideHeadCount;
  }
  // One data row: the cells of the columns after the side columns (firstCol is the 1-based column of
  // the first cell).
  void Row(const std::vector<std::string>& cells, int firstCol = 1) {
    int row = ++docs.back().dataRowCount;
    for (size_t i = 0; i < cells.size(); ++i) {
      Data d;
      d.cellRow = row;
      d.cellCol = firstCol + int(i);
      d.cellText = cells[i].c_str();
      data.Add(d);
    }
  }
  void Total(const TotalSpec& t) {
    SAgreg a;
    a.totalNum = int(totals.size()) + 1;
    a.totalName = t.name;
    a.totalKind = BYTE(t.kind);
    a.totalFirstRow = t.first;
    a.totalLastRow = t.last;
    a.totalKeyCol = t.keyCol;
    a.totalHeadCols = BYTE(t.headCols);
    a.totalZero = t.zero;
    a.totalFormat = t.format;
    totals.push_back(a);
    ++docs.back().totalCount;
  }
  // Pointers that are never null, as the documents library's arrays.
  ListDoc* D() { return Ptr(docs); }
  ParQ* P() { return Ptr(params); }
  DCol* C() { return Ptr(cols); }
  RowHead* H() { return Ptr(heads); }
  ColHead* S() { return Ptr(sides); }
  SAgreg* T() { return Ptr(totals); }
  int Count() const { return int(docs.size()); }

  std::vector<ListDoc> docs;
  std::vector<ParQ> params;
  std::vector<DCol> cols;
  std::vector<RowHead> heads;
  std::vector<ColHead> sides;
  CArray<Data, Data> data;
  std::vector<SAgreg> totals;
  CStringArray lines;

 private:
  template <class T>
  static T* Ptr(std::vector<T>& v) {
    if (v.empty()) v.reserve(1);
    return v.data() ? v.data() : &Spare<T>();
  }
  template <class T>
  static T& Spare() {
    static T t;
    return t;
  }
};

}  // namespace ylmtest
