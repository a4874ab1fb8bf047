// The editor's global settings sheet (command 15384 of the scheme view): three pages filled from
// the application, the view and the document, and on OK the values written back and applied.
#include <algorithm>
#include <cstdlib>

#include "Texts.h"
#include "ravlet/Commands.h"
#include "ravlet/GlobalSettings.h"
#include "ravlet/PrimitivBar.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"
#include "ui/CommonDialogs.h"

// Carries the global settings through a dialog of three pages. OnGlobalSettings copies values from
// the application, the view and the document into members of the pages, which show and edit those
// copies, so a cancel leaves the originals as they were. After OK, ApplyGlobalSettings stores the
// copies and redraws. Two functions turn entered numbers into working ones: ZoomStepOfSlider gives
// the zoom step, and PrimitivBarSizes gives the button and image sizes. There, button 40 with
// image 33 leaves a gap of 7 and the image is 33 x 33, while image 34 leaves 6 and makes it 32 x
// 32.
void PrimitivBarSizes(int b, int i, CSize& button, CSize& image) {
  button = CSize(b, 41);
  image = b - i <= 6 ? CSize(b - 8, b - 8) : CSize(i, 33);
}

// Position 1 gives 1.01 and position 10 gives 1.01 + 0.05 * 9 = 1.46. The 1.01 keeps the step
// above 1 even at the slider's lowest position.
double ZoomStepOfSlider(int position) {
  return 1.01 + 0.05 * (position - 1);
}

namespace {

CString TwoDecimals(double v) {
  CString s;
  s.Format("%.2f", v);
  return s;
}

double EditDouble(CWnd* page, int id) {
  CString text;
  page->GetDlgItemText(id, text);
  return atof(text.GetString());
}

// An id with no control in the page is passed over, so callers can run through a list of ids
// without testing each one.
void ShowItem(CWnd* page, int id, bool show) {
  if (CWnd* w = page->GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

// ---- CGlobalImagery

IMPLEMENT_DYNCREATE(CGlobalImagery, CPropertyPage)

BEGIN_MESSAGE_MAP(CGlobalImagery, CPropertyPage)
ON_BN_CLICKED(IDC_GI_SCALE_DEFAULT_ON, OnScaleDefault)
ON_BN_CLICKED(IDC_GI_BACK_COLOUR, OnBackColour)
ON_WM_PAINT()
END_MESSAGE_MAP()

CGlobalImagery::CGlobalImagery() : CPropertyPage(IDD_GLOBAL_IMAGERY) {}

void CGlobalImagery::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_GI_STEP_GRID, m_nStepGrid);
  DDX_Text(pDX, IDC_GI_SCALE, m_dScale);
  DDX_Check(pDX, IDC_GI_SCALE_DEFAULT_ON, m_bScaleDefault);
  DDX_Text(pDX, IDC_GI_SCALE_DEFAULT, m_dScaleDefault);
  DDX_Text(pDX, IDC_GI_KOEF, m_dKoef);
  DDX_Check(pDX, IDC_GI_KOEF_CHANGE, m_bKoefChange);
  // The member is the zero-based index of the checked button in the group that starts at this id,
  // or -1 when none is checked. OnOK compares it with 3, the fourth button.
  DDX_Radio(pDX, IDC_GI_CENTRE_DRAWING, m_nPosCenter);
  DDX_Text(pDX, IDC_GI_WIDTH, m_nPictureWidth);
  DDX_Text(pDX, IDC_GI_HEIGHT, m_nPictureHeight);
  // The slider is attached only in OnInitDialog, so an exchange made before that must leave
  // m_nSliderPos alone.
  if (m_slider.GetSafeHwnd()) DDX_Slider(pDX, IDC_GI_SLIDER, m_nSliderPos);
}

BOOL CGlobalImagery::OnInitDialog() {
  // Attached and given its range before the base call, because the base OnInitDialog runs the
  // first data exchange, and DoDataExchange skips the slider while it has no window.
  m_slider.SubclassDlgItem(IDC_GI_SLIDER, this);
  m_slider.SetRange(1, 10);
  CPropertyPage::OnInitDialog();
  if (CEdit* e = static_cast<CEdit*>(GetDlgItem(IDC_GI_WIDTH))) e->SetLimitText(4);
  if (CEdit* e = static_cast<CEdit*>(GetDlgItem(IDC_GI_HEIGHT))) e->SetLimitText(4);
  if (CEdit* e = static_cast<CEdit*>(GetDlgItem(IDC_GI_STEP_GRID))) e->SetLimitText(3);
  // The exchange has already written these three numbers in its own format; this replaces the text
  // with two decimals. What OnOK later parses is this rounded text, so 1.237 comes back as 1.24 if
  // the field is not touched.
  SetDlgItemText(IDC_GI_KOEF, TwoDecimals(m_dKoef));
  SetDlgItemText(IDC_GI_SCALE, TwoDecimals(m_dScale));
  SetDlgItemText(IDC_GI_SCALE_DEFAULT, TwoDecimals(m_dScaleDefault));
  if (CWnd* w = GetDlgItem(IDC_GI_SCALE_DEFAULT)) w->EnableWindow(m_bScaleDefault);
  // The picture size is hidden but not dropped: the two edit fields still hold the numbers loaded
  // by the exchange, and OnOK reads them back from there.
  for (int id : {IDC_GI_SIZE_GROUP, IDC_GI_WIDTH_LABEL, IDC_GI_HEIGHT_LABEL, IDC_GI_WIDTH, IDC_GI_HEIGHT})
    ShowItem(this, id, false);
  m_slider.SetPos(m_nSliderPos);
  return TRUE;
}

// Reads just this check box instead of running a full exchange, then lets the default scale be
// edited only while the box is checked, matching the state set in OnInitDialog.
void CGlobalImagery::OnScaleDefault() {
  m_bScaleDefault = IsDlgButtonChecked(IDC_GI_SCALE_DEFAULT_ON) == BST_CHECKED;
  if (CWnd* w = GetDlgItem(IDC_GI_SCALE_DEFAULT)) w->EnableWindow(m_bScaleDefault);
}

// The chosen colour stays in m_clrBack until the sheet is accepted. Both the page and the swatch
// control are invalidated, since OnPaint of the page draws inside the swatch.
void CGlobalImagery::OnBackColour() {
  CColorDialog dlg(m_clrBack, 0, this);
  if (dlg.DoModal() != IDOK) return;
  m_clrBack = dlg.GetColor();
  Invalidate();
  if (CWnd* w = GetDlgItem(IDC_GI_SWATCH)) w->Invalidate();
}

void CGlobalImagery::OnPaint() {
  // Constructed even though the drawing goes to another window: it validates the page's update
  // region, without which Windows would keep sending WM_PAINT. For that reason it also comes
  // before the early return.
  CPaintDC paint(this);
  CWnd* group = GetDlgItem(IDC_GI_SWATCH);
  if (!group) return;
  CRect r;
  // The rectangle is in screen coordinates, but only its width and height are used; the drawing
  // below is relative to the swatch's own client area.
  group->GetWindowRect(&r);
  CClientDC dc(group);
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, m_clrBack);
  CBrush brush;
  brush.CreateSolidBrush(m_clrBack);
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  dc.Rectangle(5, 12, r.Width() - 5, r.Height() - 5);
  // The old pen and brush go back before the new ones are destroyed at the end of the function,
  // because GDI does not delete an object that is still selected into a device context.
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

void CGlobalImagery::OnOK() {
  if (m_bKoefChange && m_nPosCenter != 3) {
    AfxMessageBox("Для возможности изменять коэффициент, \n необходимо установить признак 'Указывать центр экрана'",
                  MB_ICONEXCLAMATION);
    m_nPosCenter = 3;
    return;
  }
  m_nPictureWidth = int(GetDlgItemInt(IDC_GI_WIDTH));
  m_nPictureHeight = int(GetDlgItemInt(IDC_GI_HEIGHT));
  m_nStepGrid = int(GetDlgItemInt(IDC_GI_STEP_GRID));
  m_dKoef = EditDouble(this, IDC_GI_KOEF);
  m_dScale = EditDouble(this, IDC_GI_SCALE);
  if (m_slider.GetSafeHwnd()) m_nSliderPos = m_slider.GetPos();
  // Both limits are themselves accepted. An empty scale field parses as 0.0 and so also brings up
  // the message.
  if (m_dScale < 0.25 || m_dScale > 30.0) {
    AfxMessageBox("Выберите масштаб в интервале 0.25 - 30.0.");
    return;
  }
  m_dScaleDefault = EditDouble(this, IDC_GI_SCALE_DEFAULT);
}

// ---- CGlobalDrawing

IMPLEMENT_DYNCREATE(CGlobalDrawing, CPropertyPage)

BEGIN_MESSAGE_MAP(CGlobalDrawing, CPropertyPage)
ON_BN_CLICKED(IDC_GD_UNDERLAY, OnUnderlay)
ON_BN_CLICKED(IDC_GD_RASTER, OnRasterPaths)
END_MESSAGE_MAP()

CGlobalDrawing::CGlobalDrawing() : CPropertyPage(IDD_GLOBAL_DRAWING) {}

void CGlobalDrawing::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_GD_STEP_CURSOR, m_nStepCursor);
  // Has to follow the DDX_Text of the same field directly, since on failure the focus returns to
  // the control exchanged last.
  DDV_MinMaxInt(pDX, m_nStepCursor, 1, 100);
  DDX_Check(pDX, IDC_GD_ALL_NEW, m_bAllNew);
  DDX_Check(pDX, IDC_GD_UNDERLAY, m_bUnderlay);
}

BOOL CGlobalDrawing::OnInitDialog() {
  m_spin.SubclassDlgItem(IDC_GD_STEP_SPIN, this);
  m_spin.SetRange32(0, 100);
  m_spin.SetBase(10);
  CPropertyPage::OnInitDialog();
  m_spin.SetPos32(m_nStepCursor);
  if (CWnd* w = GetDlgItem(IDC_GD_UNDERLAY)) {
    w->ShowWindow(SW_HIDE);
    w->EnableWindow(FALSE);
  }
  ShowItem(this, IDC_GD_RASTER, false);
  if (CWnd* w = GetDlgItem(IDC_GD_RASTER)) w->EnableWindow(m_bUnderlay);
  // The choice of node names is offered only when m_nSystem is 1. Otherwise the buttons are hidden
  // and neither is checked here.
  const bool names = m_nSystem == 1;
  for (int id : {IDC_GD_NAMES_GROUP, IDC_GD_NAMES_ONCE, IDC_GD_NAMES_TWICE}) ShowItem(this, id, names);
  if (names) CheckRadioButton(IDC_GD_NAMES_ONCE, IDC_GD_NAMES_TWICE, m_bNameNodeExt ? IDC_GD_NAMES_TWICE : IDC_GD_NAMES_ONCE);
  return TRUE;
}

// The base call runs the exchange and its range check; if that fails, the page stays active and
// m_bNameNodeExt is not touched. Two separate tests are used so that, with neither button checked,
// the loaded value survives.
BOOL CGlobalDrawing::OnKillActive() {
  if (!CPropertyPage::OnKillActive()) return FALSE;
  if (IsDlgButtonChecked(IDC_GD_NAMES_TWICE) == BST_CHECKED) m_bNameNodeExt = 1;
  if (IsDlgButtonChecked(IDC_GD_NAMES_ONCE) == BST_CHECKED) m_bNameNodeExt = 0;
  return TRUE;
}

// When the underlay is forced, a click is undone by checking the box again. Otherwise the member
// is flipped, not read from the box, so it has to agree with the box beforehand.
void CGlobalDrawing::OnUnderlay() {
  if (m_bUnderlayForced) {
    CheckDlgButton(IDC_GD_UNDERLAY, BST_CHECKED);
    m_bUnderlay = 1;
  } else {
    m_bUnderlay = !m_bUnderlay;
  }
  if (CWnd* w = GetDlgItem(IDC_GD_RASTER)) w->EnableWindow(m_bUnderlay);
}

void CGlobalDrawing::OnRasterPaths() {
  CRasterPathsDlg dlg(this);
  dlg.m_nEditable = m_bRasterReadOnly == 0;
  dlg.DoModal();
}

// ---- CGlobalSetting

IMPLEMENT_DYNCREATE(CGlobalSetting, CPropertyPage)

BEGIN_MESSAGE_MAP(CGlobalSetting, CPropertyPage)
ON_EN_CHANGE(IDC_GS_BUTTON, OnChangeButtonSize)
ON_EN_CHANGE(IDC_GS_IMAGE, OnChangeImageSize)
ON_BN_CLICKED(IDC_GS_FRAME_VISIBLE, OnFrameVisible)
END_MESSAGE_MAP()

CGlobalSetting::CGlobalSetting() : CPropertyPage(IDD_GLOBAL_SETTING) {}

void CGlobalSetting::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_GS_LARGE_BUTTONS, m_bLargeButtons);
  DDX_Check(pDX, IDC_GS_GRID, m_bGrid);
  DDX_Check(pDX, IDC_GS_FRAME_VISIBLE, m_bFrameVisible);
  DDX_Text(pDX, IDC_GS_MAX_OPEN, m_nMaxOpen);
  DDV_MinMaxInt(pDX, m_nMaxOpen, 1, 1000);
  DDX_Text(pDX, IDC_GS_NUM_RECENT, m_nNumRecent);
  DDX_Check(pDX, IDC_GS_CURSOR, m_bCursor);
  DDX_Text(pDX, IDC_GS_BUTTON, m_nButtonSize);
  DDX_Text(pDX, IDC_GS_IMAGE, m_nButtonImageSize);
}

BOOL CGlobalSetting::OnInitDialog() {
  // Filling the fields raises change notices. With m_bReady false the two size handlers ignore
  // them; otherwise they would compare one size already loaded with another not yet written, and
  // alter it.
  m_bReady = false;
  m_spinRecent.SubclassDlgItem(IDC_GS_NUM_RECENT_SPIN, this);
  m_spinButton.SubclassDlgItem(IDC_GS_BUTTON_SPIN, this);
  m_spinImage.SubclassDlgItem(IDC_GS_IMAGE_SPIN, this);
  m_spinMaxOpen.SubclassDlgItem(IDC_GS_MAX_OPEN_SPIN, this);
  // Ranges are set before the positions further down, because a spin control confines its position
  // to the range in force at that moment.
  m_spinRecent.SetRange32(4, 15);
  m_spinButton.SetRange32(10, 50);
  m_spinImage.SetRange32(10, 50);
  m_spinMaxOpen.SetRange32(1, 10000);
  for (CSpinButtonCtrl* s : {&m_spinRecent, &m_spinButton, &m_spinImage, &m_spinMaxOpen}) s->SetBase(10);
  CPropertyPage::OnInitDialog();
  m_spinRecent.SetPos32(m_nNumRecent);
  m_spinButton.SetPos32(m_nButtonSize);
  m_spinImage.SetPos32(m_nButtonImageSize);
  m_spinMaxOpen.SetPos32(m_nMaxOpen);
  m_bReady = true;
  return TRUE;
}

// Keeps the button at least 7 larger than the image by shrinking the image. Button 30 with image
// 25 fails the test, as 30 < 32, and the image becomes 22. A gap of 7 or more also makes
// PrimitivBarSizes use the entered image width.
void CGlobalSetting::OnChangeButtonSize() {
  if (!m_bReady) return;
  m_nButtonSize = int(GetDlgItemInt(IDC_GS_BUTTON));
  m_nButtonImageSize = int(GetDlgItemInt(IDC_GS_IMAGE));
  if (m_nButtonSize < m_nButtonImageSize + 7) {
    m_nButtonImageSize = m_nButtonSize - 8;
    // SetDlgItemInt raises a change notice for the image field before it returns; lowering the
    // flag stops OnChangeImageSize from answering it and adjusting the button in turn.
    m_bReady = false;
    // The field is written as unsigned, so a negative result, such as 4 - 8 while the first digit
    // of 40 is being typed, is shown as 0 and not as a huge number.
    SetDlgItemInt(IDC_GS_IMAGE, UINT(std::max(0, m_nButtonImageSize)));
    m_bReady = true;
  }
}

// The mirror of OnChangeButtonSize: the size just edited wins and the other one gives way. Image
// 25 with button 30 raises the button to 33.
void CGlobalSetting::OnChangeImageSize() {
  if (!m_bReady) return;
  m_nButtonSize = int(GetDlgItemInt(IDC_GS_BUTTON));
  m_nButtonImageSize = int(GetDlgItemInt(IDC_GS_IMAGE));
  if (m_nButtonSize < m_nButtonImageSize + 7) {
    m_nButtonSize = m_nButtonImageSize + 8;
    m_bReady = false;
    SetDlgItemInt(IDC_GS_BUTTON, UINT(m_nButtonSize));
    m_bReady = true;
  }
}

void CGlobalSetting::OnFrameVisible() {
  m_bFrameVisible = IsDlgButtonChecked(IDC_GS_FRAME_VISIBLE) == BST_CHECKED;
}

// ---- The application's open-scheme tables

void CRavletApp::ResizeStartLists(int capacity) {
  m_nMaxOpenTrosk = capacity;
  // Never fewer elements than the slots in use.
  const int used = std::max({m_nCntNode, m_nCntSxem, m_nCntVidObj, m_nCntOrder, m_nToOpen});
  // With capacity 10 and 14 slots in use, the limit is stored as 10 but all five arrays get 14
  // elements. They are resized together so that one index stays valid in each; existing entries
  // are kept and new ones start as 0 or an empty name.
  const size_t n = size_t(std::max(capacity, used));
  m_pNumOrder.resize(n, 0);
  m_pNumNode.resize(n, 0);
  m_pSxem.resize(n, 0);
  m_pVidObj.resize(n, 0);
  m_pObjName.resize(n, CString());
}

// ---- The sheet

void CTrosk::OnGlobalSettings() {
  CRavletApp* app = GetRavletApp();
  CTroskDoc* doc = GetDocument();
  if (!app || !doc) return;
  // The pages are declared before the sheet and so outlive it, which matters because AddPage
  // receives their addresses.
  CGlobalImagery imagery;
  CGlobalDrawing drawing;
  CGlobalSetting setting;
  imagery.m_clrBack = doc->m_clrPaper;
  imagery.m_nStepGrid = app->m_nStepGrid;
  imagery.m_dScale = m_dScale;
  imagery.m_bScaleDefault = app->m_bScaleDefault;
  imagery.m_dScaleDefault = app->m_dScaleDefault;
  imagery.m_dKoef = KoefPlMI;
  imagery.m_bKoefChange = PrKoefPlMI;
  imagery.m_nSliderPos = app->m_nSliderPos;
  imagery.m_nPosCenter = m_nPosCenter;
  imagery.m_nPictureWidth = doc->m_nWidth;
  imagery.m_nPictureHeight = doc->m_nHeight;
  drawing.m_nStepCursor = app->m_nStepCursor;
  drawing.m_bAllNew = app->m_bAllNew;
  drawing.m_bNameNodeExt = app->m_bNameNodeExt;
  drawing.m_nSystem = app->m_nSystem;
  setting.m_bLargeButtons = app->m_bLargeButtons;
  setting.m_bGrid = app->m_bGrid;
  setting.m_bFrameVisible = app->m_bFrameVisible;
  setting.m_nMaxOpen = app->m_nMaxOpenTrosk;
  setting.m_nNumRecent = app->m_nNumRecent;
  setting.m_bCursor = app->m_nCursor;
  setting.m_nButtonSize = app->m_nButtonSize;
  setting.m_nButtonImageSize = app->m_nButtonImageSize;

  CPropertySheet sheet(RavletText(IDS_GLOBAL_SHEET, "Глобальные установки параметров"), this);
  // Removes the Apply button, so the values reach the program by one route, after the sheet has
  // closed with OK.
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  sheet.AddPage(&imagery);
  sheet.AddPage(&drawing);
  sheet.AddPage(&setting);
  if (sheet.DoModal() != IDOK) return;
  ApplyGlobalSettings(imagery, drawing, setting);
}

void CTrosk::ApplyGlobalSettings(const CGlobalImagery& imagery, const CGlobalDrawing& drawing,
                                 const CGlobalSetting& setting) {
  CRavletApp* app = GetRavletApp();
  CTroskDoc* doc = GetDocument();
  if (!app || !doc) return;
  // The symbol palettes size themselves from these by PrimitivBarSizes.
  if (setting.m_nButtonSize != app->m_nButtonSize || setting.m_nButtonImageSize != app->m_nButtonImageSize) {
    // The new sizes must be stored before ResizePrimitivBars, as the palettes read them from the
    // application. The frame's layout is recalculated last, once the bars have their new size.
    app->m_nButtonSize = setting.m_nButtonSize;
    app->m_nButtonImageSize = setting.m_nButtonImageSize;
    ResizePrimitivBars();
    Invalidate(TRUE);
    if (CFrameWnd* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) main->RecalcLayout();
  }
  if (setting.m_bCursor != app->m_nCursor) app->m_nCursor = setting.m_bCursor;
  if (setting.m_bLargeButtons != app->m_bLargeButtons) app->m_bLargeButtons = setting.m_bLargeButtons;
  if (setting.m_bGrid != app->m_bGrid) {
    app->m_bGrid = setting.m_bGrid;
    Invalidate(TRUE);
  }
  if (setting.m_bFrameVisible != app->m_bFrameVisible) app->m_bFrameVisible = setting.m_bFrameVisible;
  if (setting.m_nNumRecent != app->m_nNumRecent) {
    // Stored first, so that the list reopened by the calls below and the menus refreshed after it
    // work with the new count.
    app->m_nNumRecent = setting.m_nNumRecent;
    app->CloseRecentList();
    app->RecentList();
    app->UpdateRecentMenus();
  }
  if (setting.m_nMaxOpen != app->m_nMaxOpenTrosk) app->ResizeStartLists(setting.m_nMaxOpen);
  if (imagery.m_clrBack != doc->m_clrPaper) {
    doc->m_clrPaper = imagery.m_clrBack;
    app->m_clrPaper = imagery.m_clrBack;
    Invalidate(TRUE);
  }
  app->m_dKoefPlMI = KoefPlMI = imagery.m_dKoef;
  app->m_nStepGrid = imagery.m_nStepGrid;
  m_dScale = imagery.m_dScale;
  app->m_nSliderPos = imagery.m_nSliderPos;
  // The step is not entered but derived from the slider, so the two have to be set together;
  // position 4 gives 1.16.
  m_dZoomStep = ZoomStepOfSlider(imagery.m_nSliderPos);
  doc->m_dScale = m_dScale;
  app->m_bScaleDefault = imagery.m_bScaleDefault;
  app->m_dScaleDefault = imagery.m_dScaleDefault;
  app->m_bKoefPlMI = PrKoefPlMI = imagery.m_bKoefChange;
  doc->m_nWidth = imagery.m_nPictureWidth;
  doc->m_nHeight = imagery.m_nPictureHeight;
  // Centres the page on 500 in both directions: a width of 800 runs from 100 to 900.
  doc->m_dPageLeft = 500 - imagery.m_nPictureWidth / 2;
  doc->m_dPageRight = 500 + imagery.m_nPictureWidth / 2;
  doc->m_dPageTop = 500 - imagery.m_nPictureHeight / 2;
  doc->m_dPageBottom = 500 + imagery.m_nPictureHeight / 2;
  app->m_bAllNew = drawing.m_bAllNew;
  app->m_nStepCursor = drawing.m_nStepCursor;
  // A value of -1 means no button was checked, and the previous position is then kept.
  if (imagery.m_nPosCenter >= 0) app->m_nPosCenter = m_nPosCenter = imagery.m_nPosCenter;
  app->m_bNameNodeExt = drawing.m_bNameNodeExt;
  // Unconditional, because the scale, the coefficient and the page edges above were stored without
  // a redraw of their own.
  Invalidate(TRUE);
}
