// The settings sheet of the map program and the view's two commands that open it.
#include "krenolt/SetupSheet.h"

#include <cmath>

#include "krenolt/ChildFrame.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "semvolt/CurBases.h"
#include "semvolt/Instmeas.h"
#include "tolvar/SysPred.h"

#include "../res/shell.h"

// Takes a snapshot of the settings that decide which pages exist, so that ChooseSetupPages works
// from plain values and does not touch the application. main is the opposite of m_bTavimor, and
// the page sets of the two personalities are split on it.
SETUPCHOICE SETUPCHOICE::FromApp(const CKrenoltApp& a) {
  SETUPCHOICE c;
  c.main = !a.m_bTavimor;
  c.REDRAW = a.REDRAW;
  c.SYSTEM = a.SYSTEM;
  c.VOSPRA = a.VOSPRA;
  c.Localiz = a.Localiz;
  c.Digitizer = a.Digitizer;
  c.Raster = a.Raster;
  c.MoveObj = a.m_bDynObj;
  c.rightDynObj = a.ISDYNOBJ != 0;
  c.iconMasc = a.m_bIconMasc != 0;
  return c;
}

// The table is indexed by the page constants, kPgScale to kPgMascLines, so a new page needs its
// row at the same place as its constant. Walking it upwards also fixes the order of the pages.
// Example: main false, REDRAW 1, neither Digitizer nor Raster gives view, buffers, measuring
// instruments, graphic input and cover.
std::vector<int> ChooseSetupPages(const SETUPCHOICE& c) {
  const bool tav = !c.main;
  // Hydraulics or sewerage: the hydraulic switch of the base, or a sewerage system.
  const bool hydrSewer = c.VOSPRA || c.SYSTEM == 4;
  const bool shown[] = {
      false,
      c.REDRAW == 0,                                   // scale
      c.main,                                          // marks
      true,                                            // view
      true,                                            // buffers
      c.REDRAW == 0,                                   // search
      c.REDRAW == 0,                                   // selection colours, nodes and branches
      c.REDRAW == 0,                                   // selection colours, buildings and valves
      c.main,                                          // switching
      c.main && (hydrSewer || c.Localiz),              // regime
      true,                                            // measuring instruments
      tav,                                             // graphic input
      tav && (c.Digitizer || c.Raster),                // paper
      tav && c.Digitizer,                              // digitizer
      tav && c.Raster,                                 // raster
      c.main,                                          // print
      true,                                            // cover
      c.main && c.MoveObj != 0 && c.rightDynObj,       // moving objects
      c.main,                                          // scale of nodes
      c.main && c.iconMasc,                            // scale of icons
      c.main,                                          // scale of texts
      c.main,                                          // scale of branches
      c.main,                                          // scale of lines
  };
  std::vector<int> rows;
  for (int r = kPgScale; r <= kPgMascLines; ++r)
    if (shown[r]) rows.push_back(r);
  return rows;
}

CSetupMascObjP::CSetupMascObjP(int kind, CWnd* view)
    : CGraphObjProp(3066, kind == 3   ? IDS_SETUP_MASC_NODES
                        : kind == 7 ? IDS_SETUP_MASC_ICONS
                        : kind == 2 ? IDS_SETUP_MASC_TEXTS
                        : kind == 0 ? IDS_SETUP_MASC_BRANCHES
                                    : IDS_SETUP_MASC_LINES),
      m_kind(kind) {
  SetVidobj(kind);
  SetControlIds(3139, 3208, 3209);
  // A kind without types shows an empty list: the settings sheet stays open and can be left.
  m_bEndIfNoTypes = false;
  m_bInteractive = false;
  // The cast yields null for a window of another class, and the document pointer is then null too.
  m_pView = DYNAMIC_DOWNCAST(CKrenoltView, view);
  m_pDoc = m_pView ? m_pView->GetDocument() : nullptr;
}

// The two hooks supply pages made elsewhere. While a hook is null, or returns null, the
// constructor leaves that page out; a page it does return is from then on owned by the sheet,
// which deletes it.
CPropertyPage* (*CSetupPrSh::s_pfnCoverPage)(CPropertySheet*) = nullptr;
CPropertyPage* (*CSetupPrSh::s_pfnDynObjPage)(CWnd*) = nullptr;
int CSetupPrSh::s_nLastPage = 0;

BEGIN_MESSAGE_MAP(CSetupPrSh, CPropertySheet)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSetupPrSh::CSetupPrSh(CWnd* view, const SETUPCHOICE& choice)
    : CPropertySheet(IDS_SETUP_CAPTION, view, 0), m_pInstmeas(new CPageInstmeas), m_choice(choice) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_rows = ChooseSetupPages(choice);
  // Follows the order of the five scale pages: nodes, icons, texts, branches, lines. The offset
  // from kPgMascNodes picks the kind, so offset 2 gives kind 2, texts.
  static const int kKinds[5] = {3, 7, 2, 0, 1};
  for (int r : m_rows) {
    switch (r) {
      case kPgScale: AddPage(&m_masc); break;
      case kPgMarks: AddPage(m_pMarks = new CSetupMarkKrenoltP); break;
      case kPgView: AddPage(&m_view); break;
      case kPgBuffers: AddPage(&m_buffers); break;
      case kPgSearch: AddPage(&m_search); break;
      case kPgSelColours1: AddPage(m_pSel1 = new CSetupMarkNBBZP(true, 0)); break;
      case kPgSelColours2:
        AddPage(m_pSel2 = new CSetupMarkNBBZP(
                    false, choice.SYSTEM == 10 ? IDS_SETUP_SEL2_VALVES : IDS_SETUP_SEL2_BUILDINGS));
        m_pSel2->m_bHatchValve = choice.SYSTEM == 10;
        break;
      case kPgSwitch: AddPage(&m_switch); break;
      case kPgRegime: AddPage(&m_regime); break;
      case kPgInstmeas: AddPage(m_pInstmeas); break;
      case kPgGrInput: AddPage(&m_grInput); break;
      case kPgPaper: AddPage(&m_paper); break;
      case kPgDigit: AddPage(&m_digit); break;
      case kPgRaster: AddPage(&m_raster); break;
      case kPgPrint: AddPage(&m_print); break;
      case kPgCover:
        if (s_pfnCoverPage && (m_pCover = s_pfnCoverPage(this))) AddPage(m_pCover);
        break;
      case kPgDynObj:
        if (s_pfnDynObjPage && (m_pDynObj = s_pfnDynObjPage(view))) AddPage(m_pDynObj);
        break;
      // A row without a case of its own lands here and is taken for a scale page, so a new page
      // constant needs its case, or i could fall outside kKinds and m_pMascObj.
      default: {
        int i = r - kPgMascNodes;
        AddPage(m_pMascObj[i] = new CSetupMascObjP(kKinds[i], view));
      }
    }
  }
}

CSetupPrSh::~CSetupPrSh() {
  delete m_pMarks;
  delete m_pSel1;
  delete m_pSel2;
  for (CSetupMascObjP*& p : m_pMascObj) delete p;
  delete m_pDynObj;
  delete m_pCover;
  delete m_pInstmeas;
}

BOOL CSetupPrSh::OnInitDialog() {
  EnableStackedTabs(FALSE);
  BOOL r = CPropertySheet::OnInitDialog();
  // The remembered index may come from a sheet with more pages, so it is checked against this
  // one's count.
  if (m_nStart > 0 && m_nStart < GetPageCount()) SetActivePage(m_nStart);
  // The page-choice combo sits left of the OK button, as far from the left edge as the button is
  // from the bottom; its height leaves room for the list.
  CWnd* ok = GetDlgItem(IDOK);
  CRect client, rc;
  GetClientRect(&client);
  if (ok) {
    ok->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // For a client area 400 high and a button from (300, 370) to (375, 393), left is 400 - 393 =
    // 7, right is 290 and bottom is 793, since a drop-down combo's creation height includes its
    // list.
    CRect box(client.bottom - rc.bottom, rc.top, rc.left - 10, rc.bottom + client.Height());
    m_combo.Init(this);
    m_combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, box, this,
                   IDC_SETUP_PAGECOMBO);
    m_combo.Fill();
  }
  return r;
}

BOOL CSetupPrSh::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  BOOL r = CPropertySheet::OnNotify(wParam, lParam, pResult);
  auto* nm = reinterpret_cast<NMHDR*>(lParam);
  // Keeps the combo in step with the tabs. It is created only after the base OnInitDialog, so a
  // notification may come while it has no window.
  if (nm && nm->idFrom == AFX_IDC_TAB_CONTROL && nm->code == (UINT)TCN_SELCHANGE && m_combo.m_hWnd)
    m_combo.SetCurSel(GetActiveIndex());
  return r;
}

void CSetupPrSh::OnDestroy() {
  // Asked while the tab control still exists; RunSettingsSheet keeps the value for the next
  // opening.
  m_nStart = GetActiveIndex();
  CPropertySheet::OnDestroy();
  // The cover page goes with the window, after the base has handled the destruction. Clearing the
  // pointer keeps the destructor from deleting it twice; the destructor still takes care of the
  // cover page of a sheet that was never shown.
  if (m_pCover) {
    if (m_pCover->m_hWnd) m_pCover->DestroyWindow();
    delete m_pCover;
    m_pCover = nullptr;
  }
}

// The scale pages of object types write their changes the moment they are applied, so their flags
// count even after Cancel. The flags of the other pages count only with IDOK.
bool CSetupPrSh::RedrawDue(INT_PTR nResult) const {
  bool due = false;
  for (CSetupMascObjP* p : m_pMascObj)
    if (p && p->m_bRedraw) due = true;
  if (nResult != IDOK) return due;
  if (m_view.m_bRedraw || m_paper.m_bRedraw) due = true;
  if (m_pSel1 && m_pSel1->m_bRedraw) due = true;
  if (m_pSel2 && m_pSel2->m_bRedraw) due = true;
  if (m_choice.main && m_pMarks && m_pMarks->m_bRedraw) due = true;
  return due;
}

void RunSettingsSheet(CKrenoltView* view) {
  CKrenoltApp* app = GetKrenoltApp();
  CSetupPrSh sheet(view, SETUPCHOICE::FromApp(*app));
  CKrenoltDoc* doc = view->GetDocument();
  sheet.m_nStart = CSetupPrSh::s_nLastPage;
  // Both start equal, so the ratio below is 1 when the scale page is never opened.
  sheet.m_masc.m_zoom = sheet.m_masc.m_zoomOpen = (float)view->GetZoom();
  if (doc) {
    sheet.m_masc.m_KoefPlMI = (float)doc->KoefPlMI;
    sheet.m_masc.m_PrKoefPlMI = doc->PrKoefPlMI;
    sheet.m_masc.m_PrPoint = doc->PrPoint;
  }
  sheet.m_pInstmeas->m_pDbInstm = GetCurDB(CBS_NET);
  sheet.m_pInstmeas->m_pDbTypes = GetCurDB(CBS_META);
  sheet.m_pInstmeas->m_nPerson = app->PERSON;
  sheet.m_pInstmeas->m_nTobject = IsSystemAnWH(app->SYSTEM) ? 1 : 0;
  sheet.m_pInstmeas->m_nNumnode = 0;
  INT_PTR result = sheet.DoModal();
  bool redraw = false;
  if (result == IDOK) {
    double ratio = (double)sheet.m_masc.m_zoom / (double)sheet.m_masc.m_zoomOpen;
    // Differences up to 0.9 percent are not taken for a new scale: from 2 to 2.01 the ratio is
    // 1.005 and nothing happens, while 2.05 gives 1.025 and zooms.
    if (std::fabs(1 - ratio) > 0.009) {
      // The centre stays; the first step undoes a zoom made while the sheet was open.
      view->ZoomTo((double)sheet.m_masc.m_zoomOpen / view->GetZoom(), -1, -1, false);
      view->ZoomTo(ratio, -1, -1, false);
      redraw = true;
    }
    if (doc) {
      if (doc->KoefPlMI != sheet.m_masc.m_KoefPlMI) doc->KoefPlMI = sheet.m_masc.m_KoefPlMI;
      if (doc->PrKoefPlMI != sheet.m_masc.m_PrKoefPlMI) doc->PrKoefPlMI = sheet.m_masc.m_PrKoefPlMI;
      if (doc->PrPoint != sheet.m_masc.m_PrPoint) doc->PrPoint = sheet.m_masc.m_PrPoint;
    }
    if (sheet.m_masc.m_bLargToolBarChanged)
      if (auto* frame = dynamic_cast<CChildFrame*>(view->GetParentFrame()))
        frame->RebuildBars(app->LargToolBar, false);
  }
  if (sheet.RedrawDue(result)) redraw = true;
  // The map's windows draw and work from their copy of the settings: it takes what the pages
  // stored (some pages store before the sheet closes, whatever its result).
  app->UpdateMapEnv();
  if (redraw) view->InvalidateView(TRUE);
  CSetupPrSh::s_nLastPage = sheet.m_nStart;
}

void RunPrintSettings(CKrenoltView* view) {
  (void)view;
  // False makes it a dialog of its own. Its constructor copies the settings in force and its OnOK
  // stores them, so the map's copy is renewed only after it closes.
  CSetupPrintP page(false);
  page.DoModal();
  if (CKrenoltApp* app = GetKrenoltApp()) app->UpdateMapEnv();
}
