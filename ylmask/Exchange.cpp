// The spreadsheet output: the exchange file DOC.EXC of a documents run or of a graph, read by the
// outside graph runner that is then started and waited for; and the calls that drive an outside
// spreadsheet automation server during a period of use.
#include <string>

#include "core/MessageBox.h"
#include "system/CodePage.h"
#include "system/Error.h"
#include "system/FileSystem.h"
#include "system/OleDispatch.h"
#include "system/Process.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"
#include "ylmask/DocWriters.h"
#include "ylmask/Ylmask.h"

namespace {

// The values of the exchange file, each followed by "&\"; a record begins on a new line. A text
// keeps no line break (a blank stands for it) and no "&\" (written "&/"), so that a reader splits
// the values where the writer ended them.
class ExchangeText {
 public:
  void Text(const CString& value) {
    std::string v = value.str();
    std::string clean;
    clean.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') continue;
      if (v[i] == '\r' || v[i] == '\n') {
        clean += ' ';
      } else if (v[i] == '&' && i + 1 < v.size() && v[i + 1] == '\\') {
        clean += "&/";
        ++i;
      } else {
        clean += v[i];
      }
    }
    m_text += clean + "&\\";
  }
  void Int(long value) { m_text += std::to_string(value) + "&\\"; }
  void Line() { m_text += '\n'; }
  bool Write() const { return ylmask::WriteFileBytes("DOC.EXC", ulm::ToCodePage(m_text, 1251)); }

 private:
  std::string m_text;
};

// The side columns of a document: the largest sideCol of its side-header cells.
int SideColumns(const ListDoc& doc, const ColHead* sides) {
  int s = 0;
  for (int i = 0; i < doc.sideHeadCount; ++i) s = std::max(s, sides[i].sideCol);
  return s;
}

// The texts written with a decimal comma in place of the point, in the caller's strings.
void Commas(CString& text) {
  text.Replace(".", ",");
}

// Values of a list, `perLine` to a line.
void Values(ExchangeText& out, CStringArray& values, int perLine, bool commas) {
  for (int i = 0; i < values.GetSize(); ++i) {
    if (i > 0 && i % perLine == 0) out.Line();
    if (commas) Commas(values[i]);
    out.Text(values[i]);
  }
}

// The process's use count of the automation server and its connection.
int g_users = 0;
COleDispatchDriver& Server() {
  static COleDispatchDriver driver;
  return driver;
}

CString WorkFolder() {
  char buf[261] = {};
  GetCurrentDirectory(260, buf);
  return buf;
}

}  // namespace

namespace ylmask {

bool WriteExchangeFile(int mode, int docCount, ListDoc* docs, ParQ* params, DCol* cols, RowHead* heads,
                       ColHead* sideHeads, CArray<Data, Data>* data, SAgreg* totals) {
  ExchangeText out;
  out.Text("Д");
  out.Line();
  out.Int(mode);
  if (mode > 0) {
    out.Int(docCount);
    int side = 0;
    for (int i = 0; i < docCount; ++i) {
      const ListDoc& d = docs[i];
      out.Line();
      out.Text(d.docTitle);
      for (long v : {long(d.paramCount), long(d.colCount), long(d.dataRowCount), long(d.upperHeadCount),
                     long(d.sideHeadCount), long(d.objNum), long(d.objPos), long(d.docNum),
                     long(SideColumns(d, sideHeads + side)), long(d.totalCount), long(d.headFontSize),
                     long(d.pageBreak ? 1 : 0)})
        out.Int(v);
      side += d.sideHeadCount;
    }
    int params_ = 0, cols_ = 0, heads_ = 0, sides_ = 0, totals_ = 0;
    for (int i = 0; i < docCount; ++i) params_ += docs[i].paramCount;
    for (int i = 0; i < docCount; ++i) cols_ += docs[i].colCount;
    for (int i = 0; i < docCount; ++i) heads_ += docs[i].upperHeadCount;
    for (int i = 0; i < docCount; ++i) sides_ += docs[i].sideHeadCount;
    for (int i = 0; i < docCount; ++i) totals_ += docs[i].totalCount;
    for (int i = 0; i < params_; ++i) {
      out.Line();
      out.Text(params[i].paramName);
      out.Text(params[i].paramText);
    }
    for (int i = 0; i < cols_; ++i) {
      out.Line();
      out.Int(cols[i].colPos);
      out.Text(cols[i].colTitle);
      out.Int(cols[i].colChars);
      out.Int(cols[i].colAlign);
      out.Int(cols[i].colTotalKind);
    }
    for (int i = 0; i < heads_; ++i) {
      out.Line();
      out.Int(heads[i].headLevel);
      out.Int(heads[i].headFirstCol);
      out.Text(heads[i].headText);
      out.Int(heads[i].headSpan);
    }
    for (int i = 0; i < sides_; ++i) {
      out.Line();
      out.Int(sideHeads[i].sideRow);
      out.Int(sideHeads[i].sideCol);
      out.Text(sideHeads[i].sideText);
      out.Int(sideHeads[i].sideSpan);
    }
    // The grids: each document's cells in their places, the side columns left empty.
    long long cell = 0;
    const long long cells = data ? data->GetSize() : 0;
    side = 0;
    for (int i = 0; i < docCount; ++i) {
      const ListDoc& d = docs[i];
      const int S = SideColumns(d, sideHeads + side), C = std::max(d.colCount, 0),
                R = std::max(d.dataRowCount, 0);
      side += d.sideHeadCount;
      std::vector<CString> grid(size_t(C) * R);
      for (long long n = 0; n < (long long)(C - S) * R && cell < cells; ++n, ++cell) {
        const Data& c = data->GetAt(INT_PTR(cell));
        if (c.cellRow >= 1 && c.cellRow <= R && c.cellCol >= 1 && c.cellCol <= C)
          grid[size_t(c.cellRow - 1) * C + (c.cellCol - 1)] = c.cellText;
      }
      for (int r = 0; r < R; ++r) {
        out.Line();
        for (int k = 0; k < C; ++k) out.Text(grid[size_t(r) * C + k]);
      }
    }
    for (int i = 0; i < totals_; ++i) {
      const SAgreg& t = totals[i];
      out.Line();
      out.Int(t.totalNum);
      out.Text(t.totalName);
      out.Int(t.totalKind);
      out.Int(t.totalFirstRow);
      out.Int(t.totalLastRow);
      out.Int(t.totalZero);
    }
  }
  return out.Write();
}

bool StartOutsideProgram(const CString& command, bool wait) {
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string line = command.str();
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                     &si, &pi)) {
    CString text;
    text.Format("Ошибка при запуске:\n  команда = %s\n  error = %ld", command.GetString(),
                long(GetLastError()));
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return false;
  }
  if (wait) {
    // The windows stay painted while the program works; the user waits for it.
    CWnd* main = AfxGetMainWnd();
    const bool disable = main && main->GetSafeHwnd() && main->IsWindowEnabled();
    if (disable) main->EnableWindow(FALSE);
    ulm::WaitPumping(pi.hProcess, INFINITE);
    if (disable) main->EnableWindow(TRUE);
  }
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return true;
}

void ReportExchangeNotWritten() {
  // The runner is then not started: it would read what an earlier call left in the file.
  AfxMessageBox("Не удалось записать файл обмена DOC.EXC.", MB_ICONEXCLAMATION);
}

void StartGraphRunner(const CString& file) {
  StartOutsideProgram("Sadrovin.exe " + file, true);
}

int SpreadsheetUsers() {
  return g_users;
}

}  // namespace ylmask

int wGraph(CString name, int, GraphRec* graph) {
  if (!graph) return 1;
  GraphRec& g = *graph;
  ExchangeText out;
  out.Text("Г");
  out.Line();
  out.Text(g.headText);
  out.Text(g.flagA == 1 ? "1" : "0");
  out.Text(g.textB);
  out.Text(name);
  out.Int(long(g.categories.GetSize()));
  out.Int(long(g.seriesList.GetSize()));
  out.Int(long(g.rangeList.GetSize()));
  out.Text(g.flagB == 1 ? "1" : "0");
  out.Text(g.textC);
  out.Int(long(g.marks.GetSize()));
  for (const CString& t : g.fiveTexts) out.Text(t);
  out.Line();
  Values(out, g.categories, 256, false);
  for (int i = 0; i < g.rangeList.GetSize(); ++i) {
    GraphRange& r = g.rangeList[i];
    out.Line();
    Commas(r.texts[2]);
    Commas(r.texts[3]);
    for (const CString& t : r.texts) out.Text(t);
  }
  for (int i = 0; i < g.seriesList.GetSize(); ++i) {
    GraphSeries& s = g.seriesList[i];
    out.Line();
    out.Text(s.name);
    out.Text(s.text2);
    out.Text(s.text3);
    out.Int(s.byteA);
    out.Int(s.number);
    out.Int(s.byteB);
    out.Int(long(s.values.GetSize()));
    for (CString& t : s.fiveTexts) {
      Commas(t);
      out.Text(t);
    }
  }
  for (int i = 0; i < g.seriesList.GetSize(); ++i) {
    out.Line();
    Values(out, g.seriesList[i].values, 256, true);
  }
  if (g.marks.GetSize() > 0) {
    out.Line();
    for (int i = 0; i < g.marks.GetSize(); ++i) {
      if (i > 0 && i % 128 == 0) out.Line();
      out.Int(g.marks[i].number);
      out.Int(g.marks[i].kind);
    }
  }
  out.Line();
  if (!out.Write()) {
    ylmask::ReportExchangeNotWritten();
    return 0;
  }
  ylmask::StartGraphRunner("WGRAPH.XLS");
  return 1;
}

void GetExcel() {
  CString folder = WorkFolder();
  Server().CreateDispatch("Quildex.Book");
  BOOL done = FALSE;
  Server().InvokeHelper(2, DISPATCH_METHOD, VT_BOOL, &done, (const BYTE*)VTS_BSTR, folder.GetString());
  ++g_users;
}

void OutExcel() {
  CString folder = WorkFolder();
  Server().CreateDispatch("Quildex.Book");
  BOOL done = FALSE;
  Server().InvokeHelper(3, DISPATCH_METHOD, VT_BOOL, &done, (const BYTE*)VTS_BSTR, folder.GetString());
  Server().ReleaseDispatch();
  if (g_users > 0) --g_users;
}

int RunExcel(CString name) {
  if (g_users == 0) {
    AfxMessageBox("Cистема завершила работу. Отображение невозможно!", MB_ICONSTOP);
    return 0;
  }
  CString folder = WorkFolder();
  Server().CreateDispatch("Quildex.Book");
  BOOL done = FALSE;
  Server().InvokeHelper(1, DISPATCH_METHOD, VT_BOOL, &done, (const BYTE*)(VTS_BSTR VTS_BSTR),
                        name.GetString(), folder.GetString());
  Server().ReleaseDispatch();
  return 1;
}
