// Printing the grid: pages of the logical width of the whole table, scaled onto the paper.
#include <vector>

#include "core/CTime.h"
#include "kulvent/GridCtrl.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"
#include "ui/PrintDialog.h"
#include "ui/ui.h"

#ifndef OUT_CHARACTER_PRECIS
#define OUT_CHARACTER_PRECIS 2
#endif
#ifndef CLIP_CHARACTER_PRECIS
#define CLIP_CHARACTER_PRECIS 1
#endif

namespace {

const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

// The grid lines of one printed cell; firstRow tells the first row laid on the page.
void CellLines(CDC* pDC, int lines, const CRect& r, int row, int col, bool firstRow) {
  if (lines == GVL_HORZ || lines == GVL_BOTH) {
    // LineTo stops short of its end point, so from the second column on the line starts one unit
    // early and joins the line of the cell to the left.
    pDC->MoveTo(col > 0 ? r.left - 1 : r.left, r.bottom);
    pDC->LineTo(r.right, r.bottom);
    // Other rows take the bottom line of the row above as their top; row 0 has none above it.
    if (row == 0) {
      pDC->MoveTo(r.left, r.top);
      pDC->LineTo(r.right, r.top);
    }
  }
  if (lines == GVL_VERT || lines == GVL_BOTH) {
    // Starting one unit higher closes the gap to the row above; the first row has nothing above to
    // join.
    pDC->MoveTo(r.right, firstRow ? r.top : r.top - 1);
    pDC->LineTo(r.right, r.bottom);
    if (col == 0) {
      pDC->MoveTo(r.left, r.top);
      pDC->LineTo(r.left, r.bottom);
    }
  }
}

}  // namespace

// The first row of every page: rows go on a page while their heights add up to no more than the
// page rows height. A row taller than that stands alone on its page (cut at the page's bottom), so
// it is neither printed on an empty page of its own nor left out.
static std::vector<int> PageStarts(const CGridCtrl& g, int fixedRows, int rows, int pageHeight) {
  std::vector<int> starts;
  int sum = 0;
  for (int r = fixedRows; r < rows; ++r) {
    const int h = g.GetRowHeight(r);
    // With a height of 100 and rows of 40, 40, 30, 150 and 20, pages start at the first, third,
    // fourth and fifth row. The sum > 0 test keeps zero-height rows that open a page together with
    // a tall row after them.
    if (starts.empty() || (sum > 0 && sum + h > pageHeight)) {
      starts.push_back(r);
      sum = 0;
    }
    sum += h;
  }
  return starts;
}

// Measures what OnPrint later reads: the font, the character size, the two page sizes and the
// height left for rows. It must therefore run before the first page, and OnEndPrinting after the
// last. A grid with no rows beyond the fixed ones returns early and leaves pInfo as it came.
void CGridCtrl::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (!pDC || !pInfo || GetRowCount() <= m_nFixedRows || !pDC->GetSafeHdc()) return;
  m_PrinterFont.DeleteObject();
  m_PrinterFont.CreateFont(-9, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                           CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Times New Roman");
  CFont* old = pDC->SelectObject(&m_PrinterFont);
  CSize ext = pDC->GetTextExtent(kLetters, 52);
  m_CharSize = CSize(ext.cx / 52, ext.cy);
  m_PaperSize = CSize(pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
  // Four character widths of margin go on each side. A table 600 wide with characters 5 wide gives
  // 640; on paper of 4800 by 6600 the height becomes 640 * 6600 / 4800 = 880, so both axes scale
  // alike.
  m_LogicalPageSize.cx = GetVirtualWidth() + 8 * m_CharSize.cx;
  m_LogicalPageSize.cy = MulDiv(m_LogicalPageSize.cx, m_PaperSize.cy, m_PaperSize.cx);
  // Of the six line heights, three go to the header with its gap, two to the footer, and one stays
  // free above the footer.
  m_nPageHeight = m_LogicalPageSize.cy - GetFixedRowHeight() - 6 * m_CharSize.cy;
  // OnPrint splits the rows with the same helper, so the count holds as long as rows and heights
  // stay unchanged between the two calls.
  pInfo->SetMaxPage((UINT)PageStarts(*this, m_nFixedRows, GetRowCount(), m_nPageHeight).size());
  pInfo->m_nCurPage = 1;
  pDC->SelectObject(old);
}

void CGridCtrl::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!pDC || !pInfo) return;
  CFont* old = pDC->SelectObject(&m_PrinterFont);
  pDC->SetMapMode(MM_ANISOTROPIC);
  pDC->SetWindowExt(m_LogicalPageSize);
  pDC->SetViewportExt(m_PaperSize);
  pDC->SetWindowOrg(-4 * m_CharSize.cx, 0);
  pInfo->m_rectDraw = CRect(0, 0, m_LogicalPageSize.cx - 8 * m_CharSize.cx, 2 * m_CharSize.cy);
  PrintHeader(pDC, pInfo);
  // A negative offset moves the origin down the page: what follows is drawn from y 0 again, below
  // the header.
  pDC->OffsetWindowOrg(0, -3 * m_CharSize.cy);
  pInfo->m_rectDraw.bottom = GetFixedRowHeight();
  PrintColumnHeadings(pDC, pInfo);
  pDC->OffsetWindowOrg(0, -GetFixedRowHeight());
  const std::vector<int> starts = PageStarts(*this, m_nFixedRows, GetRowCount(), m_nPageHeight);
  // A page number out of range gets the header and headings, but no rows and no footer.
  if (pInfo->m_nCurPage >= 1 && pInfo->m_nCurPage <= starts.size()) {
    int row = starts[pInfo->m_nCurPage - 1];
    const int end = pInfo->m_nCurPage < starts.size() ? starts[pInfo->m_nCurPage] : GetRowCount();
    int y = 0;
    for (; row < end; ++row) {
      const int h = GetRowHeight(row);
      int x = 0;
      for (int col = 0; col < GetColumnCount(); ++col) {
        CRect rc(x, y, x + GetColumnWidth(col), y + h);
        DrawCell(pDC, row, col, rc, FALSE);
        CellLines(pDC, m_nGridLines, rc, row, col, y == 0);
        x = rc.right;
      }
      y += h;
    }
    pInfo->m_rectDraw = CRect(0, 0, m_LogicalPageSize.cx - 8 * m_CharSize.cx, 2 * m_CharSize.cy);
    // An absolute origin puts the footer two line heights above the page's bottom, however far
    // down the rows reached.
    pDC->SetWindowOrg(-4 * m_CharSize.cx, 2 * m_CharSize.cy - m_LogicalPageSize.cy);
    PrintFooter(pDC, pInfo);
  }
  pDC->SetWindowOrg(0, 0);
  pDC->SelectObject(old);
}

void CGridCtrl::OnEndPrinting(CDC*, CPrintInfo*) { m_PrinterFont.DeleteObject(); }

void CGridCtrl::PrintColumnHeadings(CDC* pDC, CPrintInfo*) {
  CFont* old = pDC->SelectObject(&m_PrinterFont);
  int y = 0;
  for (int row = 0; row < m_nFixedRows; ++row) {
    int x = 0;
    const int h = GetRowHeight(row);
    for (int col = 0; col < GetColumnCount(); ++col) {
      CRect rc(x, y, x + GetColumnWidth(col), y + h);
      DrawFixedCell(pDC, row, col, rc, FALSE);
      CellLines(pDC, m_nGridLines, rc, row, col, row == 0);
      x = rc.right;
    }
    y += h;
  }
  pDC->SelectObject(old);
}

// The printer font at weight 700, for the header and the footer.
static void BoldPrinterFont(CFont& from, CFont& bold) {
  LOGFONT lf{};
  from.GetLogFont(&lf);
  lf.lfWeight = FW_BOLD;
  bold.CreateFontIndirect(&lf);
}

void CGridCtrl::PrintHeader(CDC* pDC, CPrintInfo* pInfo) {
  CRect rc = pInfo->m_rectDraw;
  CFont bold;
  BoldPrinterFont(m_PrinterFont, bold);
  CFont* old = pDC->SelectObject(&bold);
  pDC->SetBkMode(TRANSPARENT);
  CString app = AfxGetAppName() ? CString(AfxGetAppName()) : CString();
  pDC->DrawText(app, app.GetByteLength(), &rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  CString title;
  // The title is the first non-empty caption going up from the parent; when no window has one, the
  // middle stays blank.
  for (CWnd* w = GetParent(); w; w = w->GetParent()) {
    w->GetWindowText(title);
    if (!title.IsEmpty()) break;
  }
  pDC->DrawText(title, title.GetByteLength(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  CGdiObject* pen = pDC->SelectStockObject(BLACK_PEN);
  pDC->MoveTo(rc.left, rc.bottom);
  pDC->LineTo(rc.right, rc.bottom);
  pDC->SelectObject(pen);
  // The local bold font must leave the context before its destructor deletes it.
  pDC->SelectObject(old);
}

void CGridCtrl::PrintFooter(CDC* pDC, CPrintInfo* pInfo) {
  CRect rc = pInfo->m_rectDraw;
  pDC->MoveTo(rc.left, rc.top);
  pDC->LineTo(rc.right, rc.top);
  CFont bold;
  BoldPrinterFont(m_PrinterFont, bold);
  CFont* old = pDC->SelectObject(&bold);
  pDC->SetBkMode(TRANSPARENT);
  rc.OffsetRect(0, m_CharSize.cy / 2);
  CString page;
  page.Format("Page %d of %d", (int)pInfo->m_nCurPage, (int)pInfo->GetMaxPage());
  pDC->DrawText(page, page.GetByteLength(), &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
  CString when = CTime::GetCurrentTime().Format("%c");
  pDC->DrawText(when, when.GetByteLength(), &rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
  pDC->SelectObject(old);
}

void CGridCtrl::Print() {
  CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                   this);
  if (dlg.DoModal() != IDOK) return;
  HDC h = dlg.CreatePrinterDC();
  CDC* pDC = h ? CDC::FromHandle(h) : nullptr;
  if (!pDC) return;
  pDC->SetIsPrinting(TRUE);
  CString app = AfxGetAppName() ? CString(AfxGetAppName()) : CString("Grid");
  if (pDC->StartDoc(app) <= 0) {
    delete pDC;
    return;
  }
  CPrintInfo info;
  info.m_rectDraw.SetRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
  OnBeginPrinting(pDC, &info);
  bool failed = false;
  const UINT last = info.GetMaxPage();
  for (UINT page = 1; page <= last && !failed; ++page) {
    pDC->StartPage();
    info.m_nCurPage = page;
    OnPrint(pDC, &info);
    // A page that fails to end stops the loop; OnEndPrinting still runs to free the font, and the
    // document is then aborted, not ended.
    if (pDC->EndPage() <= 0) failed = true;
  }
  OnEndPrinting(pDC, &info);
  if (failed)
    pDC->AbortDoc();
  else
    pDC->EndDoc();
  delete pDC;  // the printer context is the caller's
}
