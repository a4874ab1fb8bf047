// The page set-up page with its paper preview, the sheet of several pages, and the entry points.
#include "semvolt/PageSetDlg.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "PrinterSetup.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/Selection.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "tolvar/WndFunc.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/Gdi.h"

namespace {

const char kFramesTable[] = "printframeslist";

double EditNumber(CWnd* edit) {
  return GetWindowNumber(edit);
}

// A typed value times its unit, as the whole number it stands for: the product of a decimal
// fraction can fall a hair below it in binary (4.1 × 100 is 409.99999999999994), which truncating
// would turn into the number below.
int WholeOf(double v) {
  // The nudge takes the sign of v, so negative values are also moved away from zero:
  // -409.99999999999994 becomes -410.
  return int(std::trunc(v + std::copysign(1e-6, v)));
}

// The same product kept with its fraction (a scale of 2500.5), but a hair from a whole number is
// that whole number.
double NearWhole(double v) {
  double r = std::round(v);
  return std::fabs(v - r) < 1e-6 ? r : v;
}

// The sheet of several page set-up pages, with a printer button beside OK.
class CSheetPageSet : public CPropertySheet {
 public:
  explicit CSheetPageSet(UINT selectPage) : CPropertySheet(IDS_PAGESET_CAPTION, nullptr, selectPage) {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
  }
  ~CSheetPageSet() override = default;
  BOOL OnInitDialog() override;
  int m_nActiveAtClose = 0;

 protected:
  void OnPrinter() {
    if (RunPrinterSetup(this))
      if (auto* page = dynamic_cast<CPageSet*>(GetActivePage())) page->RedrawW();
  }
  void OnDestroy() {
    // The index has to be read while the tab control still exists. UstPageSet2 picks it up after
    // DoModal returns, when the window is gone.
    m_nActiveAtClose = GetActiveIndex();
    CPropertySheet::OnDestroy();
  }
  DECLARE_MESSAGE_MAP()

 private:
  CButton m_printer;
};

BEGIN_MESSAGE_MAP(CSheetPageSet, CPropertySheet)
ON_BN_CLICKED(IDC_PS_PRINTER, OnPrinter)
ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CSheetPageSet::OnInitDialog() {
  // The base call comes first because it creates the sheet's own buttons; before it there is no OK
  // button to measure.
  BOOL result = CPropertySheet::OnInitDialog();
  CWnd* ok = GetDlgItem(IDOK);
  if (ok) {
    CRect r;
    ok->GetWindowRect(&r);
    ScreenToClient(&r);
    CRect b = r;
    // One button width plus a fifth of it to the left: an OK button 75 wide puts this one 90
    // further left, leaving a gap of 15.
    b.OffsetRect(-(r.Width() + r.Width() / 5), 0);
    m_printer.Create(CStringRc(IDS_PAGESET_PRINTER) + "...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, b,
                     this, IDC_PS_PRINTER);
    // A button made with Create starts with the system font, so it is given the font of its
    // neighbour.
    m_printer.SetFont(ok->GetFont());
  }
  return result;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPageSet, CPropertyPage)
ON_WM_PAINT()
ON_BN_CLICKED(IDC_PS_PRINTER, OnPrinter)
ON_EN_KILLFOCUS(IDC_PS_WIDTH, OnKillFocusWidth)
ON_EN_KILLFOCUS(IDC_PS_HEIGHT, OnKillFocusHeight)
ON_EN_KILLFOCUS(IDC_PS_MASC, OnKillFocusMasc)
ON_EN_KILLFOCUS(IDC_PS_LEFT, OnKillFocusMargin)
ON_EN_KILLFOCUS(IDC_PS_TOP, OnKillFocusMargin)
ON_CBN_SELCHANGE(IDC_PS_WHATSET, OnSelChangeWhatSet)
ON_CBN_SELCHANGE(IDC_PS_FRAME, OnSelChangeFrame)
ON_MESSAGE(WM_PAGESET_PAGES, OnPagesMessage)
END_MESSAGE_MAP()

CPageSet::CPageSet(PAGESETM* p, CWnd*) : CPropertyPage(IDD_PAGESET, UINT(p->m_nCaption)), m_work(*p), m_pCaller(p) {
  if (m_work.PrintHeight == 0) m_work.PrintHeight = m_work.PrintWidth;
  // The map extent as it was passed in, kept because choosing a frame overwrites one side of it.
  // OnSelChangeFrame puts both back when the frame is removed.
  m_dMapWidth0 = m_work.m_dMapWidth;
  m_dMapHeight0 = m_work.m_dMapHeight;
  m_nFrame = m_work.m_frame.NUMFRAME;
  // The digit after the point grows with the divisor: 1 gives 2 and 100 gives 4, so a scale shown
  // in larger units keeps its finer digits. The divisor must be positive for the logarithm.
  m_strMascFormat = "6." + str(std::abs(int(std::log10(m_work.m_dMascDivisor) + 2)), 0, 0);
}

CPageSet::~CPageSet() = default;

void CPageSet::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PS_LEFT, m_left);
  DDX_Control(pDX, IDC_PS_TOP, m_top);
  DDX_Control(pDX, IDC_PS_WIDTH, m_width);
  DDX_Control(pDX, IDC_PS_HEIGHT, m_height);
  DDX_Control(pDX, IDC_PS_MASC, m_masc);
  DDX_Control(pDX, IDC_PS_WHATSET, m_whatSet);
  DDX_Control(pDX, IDC_PS_FRAME, m_frameCombo);
}

BOOL CPageSet::PreTranslateMessage(MSG* pMsg) {
  // Alone, the page runs as a modal dialog with no parent sheet, so its keyboard messages take the
  // ordinary dialog path.
  if (m_bSheet) return CPropertyPage::PreTranslateMessage(pMsg);
  return CDialog::PreTranslateMessage(pMsg);
}

// Turns the stored whole numbers into millimetres: a margin of 100 shows as 10.0 and a width of
// 19000 as 190.0. OnOK and ReCalc apply the reverse factors, so the two sides must change
// together.
void CPageSet::FillEdits() {
  m_left.SetValueForm(m_work.LeftMargin * 0.1, "6.1");
  m_top.SetValueForm(m_work.TopMargin * 0.1, "6.1");
  m_width.SetValueForm(m_work.PrintWidth * 0.01, "6.1");
  m_height.SetValueForm(m_work.PrintHeight * 0.01, "6.1");
  m_masc.SetValueForm(m_work.PrintMasc / m_work.m_dMascDivisor, m_strMascFormat);
}

BOOL CPageSet::OnInitDialog() {
  // Runs DoDataExchange, which attaches the control members; none of them can be used before this.
  CPropertyPage::OnInitDialog();
  CDatabNet* net = GetCurDB(4);
  m_bFramesTable = net && net->isTable(kFramesTable) >= 0;
  // The position in this list is the value of WhatSet: 0 width, 1 height, 2 scale, 3 nothing.
  // Reordering the texts or sorting the list would change the meaning of saved settings.
  for (const char* text : {"ширина", "высота", "масштаб", "ничего"}) m_whatSet.AddString(text);
  if (m_bSheet) {
    for (int id : {IDOK, IDCANCEL, IDC_PS_PRINTER}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_PS_TITLE, m_work.m_strTitle);
  } else {
    for (int id : {IDC_PS_MASC, IDC_PS_MASC_LABEL, IDC_PS_TITLE, IDC_PS_WHATSET_LABEL, IDC_PS_WHATSET})
      GetDlgItem(id)->ShowWindow(SW_HIDE);
    LayOutStandalone();
  }
  // Done before the fields are filled, so that they open with sizes already matching the
  // proportions of the map.
  ReCalcI(int(m_work.WhatSet));
  FillEdits();
  m_whatSet.SetCurSel(int(m_work.WhatSet));
  GetDlgItem(IDC_PS_FRAME_LABEL)->ShowWindow(m_bFramesTable ? SW_SHOW : SW_HIDE);
  m_frameCombo.ShowWindow(m_bFramesTable ? SW_SHOW : SW_HIDE);
  if (m_bFramesTable) {
    CRePrintFrames rs(net);
    if (sOpen(&rs, 1) == 1) {
      for (; !rs.IsEOF(); rs.MoveNext()) {
        PRINTFRAME f = rs.m_frame;
        f.m_bFrame = true;
        // Keyed by frame number, so of two records with the same number the later one stays. The
        // flag is set by hand because DoFieldExchange does not read it.
        m_frames[f.NUMFRAME] = f;
      }
      rs.Close();
      // The loop above has run to the end of the records; opening again starts from the first one
      // for the combo.
      if (sOpen(&rs, 1) == 1) {
        m_frameCombo.m_Params.m_bAddNull = true;
        m_frameCombo.m_Params.m_nNullTextId = IDS_PAGESET_NO_FRAME;
        m_frameCombo.InitRC(&rs, m_work.m_frame.NUMFRAME, &rs.m_frame.NUMFRAME, &rs.m_frame.NAMEFRAME);
      }
    }
    m_nFrame = -3;  // whatever the record says, the selection is applied once
    OnSelChangeFrame();
  }
  return TRUE;
}

// Without the sheet: the page ends below control 8005 with a row for the frame (when frames exist)
// and a row for the buttons.
void CPageSet::LayOutStandalone() {
  CRect ref, ok;
  GetDlgItem(IDC_PS_REFERENCE)->GetWindowRect(&ref);
  ScreenToClient(&ref);
  GetDlgItem(IDOK)->GetWindowRect(&ok);
  ScreenToClient(&ok);
  int gap = ref.left, rowH = ok.Height();
  int y = ref.bottom + gap;
  // y is captured by reference, so a row is moved down by raising y between calls. Controls keep
  // their horizontal place and size.
  auto moveTo = [&](int id) {
    CWnd* w = GetDlgItem(id);
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    w->SetWindowPos(nullptr, r.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  };
  if (m_bFramesTable) {
    moveTo(IDC_PS_FRAME_LABEL);
    moveTo(IDC_PS_FRAME);
    y += rowH + gap;
  }
  for (int id : {IDOK, IDCANCEL, IDC_PS_PRINTER}) moveTo(id);
  y += rowH + gap;
  CRect client, window;
  GetClientRect(&client);
  GetWindowRect(&window);
  // Window height less client height is the caption and borders; adding y makes the client area
  // end at y. A window of 330 with a client area of 300 and y at 240 becomes 270.
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() - client.Height() + y, SWP_NOMOVE | SWP_NOZORDER);
}

// Keeps one of width, height and scale, chosen by type, and derives the other two from the map
// extent. With an extent of 500 by 250, a unit of 1 and a width of 20000, the height is 10000 and
// the scale 500 / 20000 * 1000 = 25. Type 2 runs the same formula backwards, from 25 to 20000.
void CPageSet::ReCalcI(int type) {
  PAGESETM& p = m_work;
  double mw = p.m_dMapWidth, mh = p.m_dMapHeight, u = p.m_dUnit;
  // Without a positive extent there is no proportion to keep, and the sizes stay as they are.
  if (mw <= 0 || mh <= 0) return;
  switch (type) {
    case 0:
      // At least 10 mm, which also keeps the divisor in the scale formula from being zero.
      if (p.PrintWidth < 1000) p.PrintWidth = 1000;
      p.PrintHeight = int(p.PrintWidth / (mw / mh));
      p.PrintMasc = mw * u / p.PrintWidth * 1000;
      break;
    case 1:
      if (p.PrintHeight < 1000) p.PrintHeight = 1000;
      p.PrintWidth = int(p.PrintHeight / (mh / mw));
      p.PrintMasc = mw * u / p.PrintWidth * 1000;
      break;
    case 2:
      // The scale is a divisor in the next step, so it is held at 1 or more.
      if (p.PrintMasc < 1) p.PrintMasc = 1;
      p.PrintWidth = int(u * mw / p.PrintMasc * 1000);
      p.PrintHeight = int(p.PrintWidth / (mw / mh));
      break;
    default:
      break;
  }
}

// type names the field whose typed value leads. force is for a caller that has changed the map
// extent instead, as OnSelChangeFrame does: the typed number may equal the stored one, yet the
// others must still follow.
void CPageSet::ReCalc(int type, bool force) {
  if (m_work.WhatSet != 3) {
    bool changed = true;
    if (type == 0) {
      int v = WholeOf(EditNumber(&m_width) * 100);
      changed = force || v != m_work.PrintWidth;
      m_work.PrintWidth = v;
    } else if (type == 1) {
      int v = WholeOf(EditNumber(&m_height) * 100);
      changed = force || v != m_work.PrintHeight;
      m_work.PrintHeight = v;
    } else if (type == 2) {
      double v = WholeOf(EditNumber(&m_masc) * m_work.m_dMascDivisor);
      changed = force || v != m_work.PrintMasc;
      m_work.PrintMasc = v;
    }
    if (changed) {
      ReCalcI(type);
      // The leading field is rewritten too, since ReCalcI may have raised it: a typed width of 5
      // is stored as 500, raised to 1000 and shown as 10.0.
      m_width.SetValueForm(m_work.PrintWidth * 0.01, "6.1");
      m_height.SetValueForm(m_work.PrintHeight * 0.01, "6.1");
      m_masc.SetValueForm(m_work.PrintMasc / m_work.m_dMascDivisor, m_strMascFormat);
    }
  }
  // Called even when WhatSet is 3, because the preview takes its sizes from the edit fields and
  // not from the record.
  RedrawW();
}

void CPageSet::RedrawW() {
  // Compares the fields with those of the last drawing and skips the repaint when nothing differs,
  // as each paint queries the printer. Alone, the scale field is hidden and counts as 0.
  int now[5] = {WholeOf(EditNumber(&m_left) * 10), WholeOf(EditNumber(&m_top) * 10),
                WholeOf(EditNumber(&m_width) * 100), WholeOf(EditNumber(&m_height) * 100),
                m_bSheet ? WholeOf(EditNumber(&m_masc) * m_work.m_dMascDivisor) : 0};
  bool changed = m_drawnFrame != m_work.m_frame.NUMFRAME;
  for (int i = 0; i < 5; ++i) changed = changed || now[i] != m_drawn[i];
  if (!changed) return;
  for (int i = 0; i < 5; ++i) m_drawn[i] = now[i];
  m_drawnFrame = m_work.m_frame.NUMFRAME;
  CRect r;
  GetDlgItem(IDC_PS_PREVIEW)->GetWindowRect(&r);
  ScreenToClient(&r);
  r.InflateRect(10, 10);
  InvalidateRect(&r, TRUE);
  SoftRedraw(this);
}

void CPageSet::OnSelChangeWhatSet() {
  // Alone, the combo is hidden and its selection is ignored, so the record's own WhatSet stays in
  // force.
  if (m_whatSet.IsWindowVisible() && m_whatSet.GetCurSel() >= 0) m_work.WhatSet = UINT(m_whatSet.GetCurSel());
}

void CPageSet::OnSelChangeFrame() {
  int sel = m_frameCombo.GetCurSel();
  int number = sel >= 0 ? int(intptr_t(m_frameCombo.GetItemData(sel))) : -1;
  if (number == REC_COMBO_NULL_DATA) number = -1;
  // Choosing the current frame again must not recalculate the sizes.
  if (number == m_nFrame) return;
  auto it = m_frames.find(number);
  if (number >= 0 && it != m_frames.end()) {
    m_work.m_frame = it->second;
    m_work.m_frame.m_bFrame = true;
    // A frame sets the proportions of the print, and only the width and height cases below fit the
    // extent to it, so a fixed scale gives way to a fixed width.
    if (m_work.WhatSet == 2) m_work.WhatSet = 0;
    // The other side of the extent is replaced so that ReCalcI yields the frame's ratio. An extent
    // 400 wide with FRAMEXY 2 becomes 200 high, and a print width of 19000 then gets a height of
    // 9500. A zero ratio is not divided by.
    if (m_work.WhatSet == 0 && it->second.FRAMEXY != 0)
      m_work.m_dMapHeight = m_work.m_dMapWidth / it->second.FRAMEXY;
    else if (m_work.WhatSet == 1)
      m_work.m_dMapWidth = it->second.FRAMEXY * m_work.m_dMapHeight;
    m_whatSet.SetCurSel(int(m_work.WhatSet));
  } else {
    m_work.m_dMapWidth = m_dMapWidth0;
    m_work.m_dMapHeight = m_dMapHeight0;
    m_work.m_frame.m_bFrame = false;
    number = -1;
  }
  m_work.m_frame.NUMFRAME = number;
  ReCalc(int(m_work.WhatSet), true);
  m_nFrame = number;
}

void CPageSet::OnPaint() {
  CPaintDC dc(this);
  CRect area;
  GetDlgItem(IDC_PS_PREVIEW)->GetWindowRect(&area);
  ScreenToClient(&area);
  const int W = area.Width(), H = area.Height();
  HDC hPrinter = nullptr;
  {
    CWaitCursor wait;
    hPrinter = DefaultPrinterDC();
  }
  std::unique_ptr<CDC> printer(hPrinter ? CDC::FromHandle(hPrinter) : nullptr);
  // The size the printer reports, in millimetres. Both numbers are divisors below, so a zero leads
  // to the error text, as a missing printer does.
  int hs = printer ? printer->GetDeviceCaps(HORZSIZE) : 0, vs = printer ? printer->GetDeviceCaps(VERTSIZE) : 0;
  if (!printer || hs <= 0 || vs <= 0) {
    CFont font;
    // The size is in tenths of a point, so a preview 200 pixels high gets 20-point text.
    font.CreatePointFont(H, "MS Sans Serif", &dc);
    CFont* old = dc.SelectObject(&font);
    dc.DrawText(CString("Default printer error"), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(old);
    return;
  }
  dc.FillSolidRect(CRect(2, 11, W - 2, H - 2), RGB(192, 192, 192));
  CRect paper;
  // Landscape paper is fitted to the width first, then to the height if it came out too tall. In a
  // preview of 230 by 150, paper of 297 by 210 starts at 200 by 141, exceeds 120 and ends at 169
  // by 120.
  if (hs > vs) {
    int w = W - 30, h = w * vs / hs;
    if (h > H - 30) {
      h = H - 30;
      w = h * hs / vs;
      paper = CRect((W - w) / 2, 15, (W - w) / 2 + w, 15 + h);
    } else {
      paper = CRect(15, (H - h) / 2, 15 + w, (H - h) / 2 + h);
    }
  } else {
    int h = H - 30, w = h * hs / vs;
    paper = CRect((W - w) / 2, 15, (W - w) / 2 + w, 15 + h);
  }
  CRect shadow = paper;
  shadow.OffsetRect(15, 15);
  dc.FillSolidRect(shadow, RGB(127, 127, 127));
  dc.FillSolidRect(paper, RGB(255, 255, 255));
  int pw = paper.Width(), ph = paper.Height();
  // All four are in hundredths of a millimetre here, margins included, although the record holds
  // margins in tenths; this matches the hs * 100 and vs * 100 below.
  int left = WholeOf(EditNumber(&m_left) * 100), top = WholeOf(EditNumber(&m_top) * 100);
  int width = WholeOf(EditNumber(&m_width) * 100), height = WholeOf(EditNumber(&m_height) * 100);
  CRect print(paper.left + MulDiv(left, pw, hs * 100), paper.top + MulDiv(top, ph, vs * 100), 0, 0);
  // MulDiv rounds to the nearest pixel: 190 mm on paper 210 mm wide, drawn 200 pixels wide, is
  // 19000 * 200 / 21000, or 181.
  print.right = print.left + MulDiv(width, pw, hs * 100);
  print.bottom = print.top + MulDiv(height, pw, hs * 100);
  // A print area larger than the paper is drawn only up to the paper's edge.
  if (print.right > paper.right) print.right = paper.right;
  if (print.bottom > paper.bottom) print.bottom = paper.bottom;
  const COLORREF kArea = RGB(137, 123, 234);
  if (!m_work.m_frame.IsFrame()) {
    dc.FillSolidRect(print, kArea);
  } else {
    CBrush hatch;
    hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    // The whole area is hatched first and the inner part painted over it, which leaves the
    // hatching as the border of the frame.
    dc.FillRect(print, &hatch);
    const PRINTFRAME& f = m_work.m_frame;
    // The INFRAME values are fractions of the print area measured from its top left corner: 0.1 of
    // 180 pixels is 18.
    CRect inner(print.left + int(f.INFRAMELEFT * print.Width()), print.top + int(f.INFRAMEUP * print.Height()),
                print.left + int(f.INFRAMERIGHT * print.Width()), print.top + int(f.INFRAMEDOWN * print.Height()));
    dc.FillSolidRect(inner, kArea);
    DrawRectBounds(&dc, &print, RGB(0, 0, 0), 0, PS_SOLID);
    DrawRectBounds(&dc, &inner, RGB(0, 0, 0), 0, PS_DOT);
  }
  // Reached only when the preview was drawn, not after the printer error. SendMessage waits for
  // the partner, so m_work stays valid while its address is in use.
  if (m_work.m_pPartner && ::IsWindow(m_work.m_pPartner->GetSafeHwnd()))
    m_work.m_pPartner->SendMessage(UINT(m_work.m_nPartnerMessage), WPARAM(this), LPARAM(&m_work));
}

LRESULT CPageSet::OnPagesMessage(WPARAM wParam, LPARAM lParam) {
  CWnd* count = GetDlgItem(IDC_PS_PAGES);
  count->ShowWindow(SW_SHOW);
  count->SetWindowText(str(double(wParam), 0, 0) + "x" + str(double(lParam), 0, 0));
  return 0;
}

void CPageSet::OnPrinter() {
  if (RunPrinterSetup(this)) {
    // A number that stands for no frame, so RedrawW sees a difference and repaints for the new
    // paper even though no field changed.
    m_drawnFrame = -2;
    RedrawW();
  }
}

// Reads the fields again, since Enter can close the dialog before the last field loses focus. The
// values go to the ini section first and then to the caller's record. In a sheet, a page that was
// never opened gets no such call, and its record stays as it was.
void CPageSet::OnOK() {
  PAGESETM& p = m_work;
  const CString& s = p.m_strSection;
  const CString& f = p.m_strFile;
  p.LeftMargin = WholeOf(EditNumber(&m_left) * 10);
  p.TopMargin = WholeOf(EditNumber(&m_top) * 10);
  WPPS(s, "LeftMargin", str(p.LeftMargin, 0, 0), f);
  WPPS(s, "TopMargin", str(p.TopMargin, 0, 0), f);
  if (m_whatSet.IsWindowVisible()) {
    OnSelChangeWhatSet();
    WPPS(s, "WhatSet", str(p.WhatSet, 0, 0), f);
  }
  p.PrintWidth = WholeOf(EditNumber(&m_width) * 100);
  p.PrintHeight = WholeOf(EditNumber(&m_height) * 100);
  WPPS(s, "PrintWidth", str(p.PrintWidth, 0, 0), f);
  WPPS(s, "PrintHeight", str(p.PrintHeight, 0, 0), f);
  p.PrintMasc = NearWhole(EditNumber(&m_masc) * p.m_dMascDivisor);
  WPPS(s, "PrintMasc", str(p.PrintMasc, 0, 0), f);
  WPPS(s, "PrintFrame", str(p.m_frame.NUMFRAME, 0, 0), f);
  *m_pCaller = p;
  // Within a sheet, closing is left to the sheet; alone, the page has to end its own modal loop.
  if (m_bSheet)
    CPropertyPage::OnOK();
  else
    EndDialog(IDOK);
}

void CPageSet::OnCancel() {
  if (m_bSheet)
    CPropertyPage::OnCancel();
  else
    EndDialog(IDCANCEL);
}

// The page set-up of count records (a sheet of pages when more than one): true when closed with OK.
bool UstPageSet2(int count, PAGESETM* p, int& active) {
  if (count <= 0 || count > 100) return false;
  // The starting page matters only to a sheet, so for a single record active is neither checked
  // nor changed.
  if (count > 1 && (active < 0 || active >= count)) return false;
  // Declared before the sheet, which holds plain pointers to the pages, so that they are destroyed
  // after it.
  std::vector<std::unique_ptr<CPageSet>> pages;
  for (int i = 0; i < count; ++i) pages.push_back(std::make_unique<CPageSet>(&p[i]));
  if (count == 1) {
    // Must precede DoModal, because OnInitDialog chooses the layout by this flag.
    pages[0]->m_bSheet = false;
    return pages[0]->DoModal() == IDOK;
  }
  CSheetPageSet sheet{UINT(active)};
  for (auto& page : pages) sheet.AddPage(page.get());
  const INT_PTR result = sheet.DoModal();
  // Updated on cancel as well, so the caller can reopen the sheet at the same page.
  active = sheet.m_nActiveAtClose;
  return result == IDOK;
}

// The rectangle only carries four numbers: left is the left margin, top the print height, right
// the print width and bottom the top margin. The result is 1 even after a cancel, when the
// rectangle gets its own values back.
int UstPageSet(CRect* r, CString file, CString section) {
  PAGESETM p;
  p.LeftMargin = r->left;
  p.PrintHeight = r->top;
  p.PrintWidth = r->right;
  p.TopMargin = r->bottom;
  p.WhatSet = 0;
  p.m_dUnit = 1.0;
  // The print size doubles as the map extent, so changing one side keeps the initial proportion:
  // from 19000 by 9500, a width of 10000 gives a height of 5000.
  p.m_dMapWidth = p.PrintWidth;
  p.m_dMapHeight = p.PrintHeight;
  p.m_strFile = file;
  p.m_strSection = section;
  p.m_nCaption = IDS_PAGESET_CAPTION;
  int active = 0;
  UstPageSet2(1, &p, active);
  r->left = p.LeftMargin;
  r->top = p.PrintHeight;
  r->right = p.PrintWidth;
  r->bottom = p.TopMargin;
  return 1;
}
