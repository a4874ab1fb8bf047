// Printing a scheme window: one page through the framework's printing and preview, the page set-up
// of the margins and print width, and the page set-up dialog of printed schemes.
#include "res/CommandIds.h"
#include "semvolt/PageSet.h"
#include "system/Profile.h"
#include "trosk/Resource.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"
#include "ui/PrintDialog.h"

namespace trosk {

BOOL CTrosk::OnPreparePrinting(CPrintInfo* info) {
  // One page.
  info->SetMaxPage(1);
  // The page limit has to be set before this call, which uses it for the print dialog and prepares
  // the printer context. A FALSE result cancels the printing.
  return DoPreparePrinting(info);
}

void CTrosk::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  // The position is taken before the base class and the preview can change it. OnEndPrintPreview
  // puts it back.
  m_printScroll = GetDeviceScrollPosition();
  CScrollView::OnBeginPrinting(dc, info);
}

void CTrosk::OnPrint(CDC* dc, CPrintInfo*) {
  // Paper and screen share one drawing routine. The page information is not needed, since there is
  // a single page.
  OnDraw(dc);
}

void CTrosk::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) {
  // The base call goes first because it closes the preview, and the scale is to be applied to the
  // restored view.
  CScrollView::OnEndPrintPreview(dc, info, point, view);
  // The view's own scroll sizes for its scale, and the positions from before the preview.
  ApplyScale(m_printScroll.x, m_printScroll.y);
  Invalidate(TRUE);
}

void CTrosk::OnFilePageSetup() {
  CTroskDoc* doc = GetDocument();
  // The test for equal edges prevents a division by zero. The height follows the proportions of
  // the document: with a print width of 200 and a document 600 wide and 300 high, top becomes 200
  // * 300 / 600 = 100, with any fraction cut off.
  if (doc && doc->m_dRight0 != doc->m_dLeft0)
    m_printMargins.top =
        int(m_printMargins.right * (doc->m_dTop0 - doc->m_dBottom0) / (doc->m_dRight0 - doc->m_dLeft0));
  UstPageSet(&m_printMargins, "./fasq.ini", "GLOBAL");
}

void CTrosk::OnTest() {
  CPageSetupDlg dlg;
  // The result is not examined, because the dialog stores its own settings when it is confirmed.
  dlg.DoModal();
}

// ---- CPageSetupDlg

BEGIN_MESSAGE_MAP(CPageSetupDlg, CDialog)
ON_COMMAND(3, OnPrinterSetup)
ON_EN_CHANGE(IDC_TROSK_PAGE_LEFT, OnChangeNothing)
ON_EN_CHANGE(IDC_TROSK_PAGE_RIGHT, OnChangeNothing)
ON_EN_CHANGE(IDC_TROSK_PAGE_TOP, OnChangeNothing)
ON_EN_CHANGE(IDC_TROSK_PAGE_BOTTOM, OnChangeNothing)
ON_EN_CHANGE(IDC_TROSK_PAGE_PLACE_H, OnChangeNothing)
ON_EN_CHANGE(IDC_TROSK_PAGE_PLACE_V, OnChangeNothing)
ON_EN_CHANGE(IDC_TROSK_PAGE_DIST_H, OnChangeNothing)
ON_EN_CHANGE(IDC_TROSK_PAGE_DIST_V, OnChangeNothing)
END_MESSAGE_MAP()

CPageSetupDlg::CPageSetupDlg(CWnd* parent) : CDialog(IDD_TROSK_PAGE_SETUP, parent) {}

BOOL CPageSetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // This must follow the base call, as it transfers the values into the controls.
  LoadSettings();
  return TRUE;
}

void CPageSetupDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TROSK_PAGE_DIST_H, m_nDistanceH);
  DDX_Text(pDX, IDC_TROSK_PAGE_DIST_V, m_nDistanceV);
  DDX_Text(pDX, IDC_TROSK_PAGE_BOTTOM, m_nBottom);
  DDX_Text(pDX, IDC_TROSK_PAGE_LEFT, m_nLeft);
  DDX_Text(pDX, IDC_TROSK_PAGE_RIGHT, m_nRight);
  DDX_Text(pDX, IDC_TROSK_PAGE_TOP, m_nTop);
  DDX_Text(pDX, IDC_TROSK_PAGE_PLACE_H, m_nPlacementH);
  DDX_Text(pDX, IDC_TROSK_PAGE_PLACE_V, m_nPlacementV);
  // The value is the index of the button within its group, starting with 0 for portrait, so the
  // default of 1 selects the second button.
  DDX_Radio(pDX, IDC_TROSK_PAGE_PORTRAIT, m_nOrientation);
}

namespace {
// The leading dot ties the file to the current directory. A name without a path would be looked up
// in the Windows directory.
constexpr const char* kIni = "./Fasq.ini";
// A missing file or key gives def, while a value that is not a number reads as 0.
int ReadKey(const char* key, int def) {
  return int(GetPrivateProfileInt("Trosk", key, def, kIni));
}
void WriteKey(const char* key, int value) {
  CString text;
  text.Format("%d", value);
  WritePrivateProfileString("Trosk", key, text, kIni);
}
}  // namespace

void CPageSetupDlg::LoadSettings() {
  m_nDistanceH = ReadKey("DistanceHorizontal", 10);
  m_nDistanceV = ReadKey("DistanceVertical", 10);
  m_nBottom = ReadKey("PageBottomMargin", 10);
  m_nLeft = ReadKey("PageLeftMargin", 10);
  m_nRight = ReadKey("PageRightMargin", 10);
  m_nTop = ReadKey("PageTopMargin", 10);
  m_nPlacementH = ReadKey("PlacementHorizontal", 1);
  m_nPlacementV = ReadKey("PlacementVertical", 1);
  m_nOrientation = ReadKey("PageOrientation", 1);
  // One transfer after all members are read shows them together.
  UpdateData(FALSE);
}

void CPageSetupDlg::SaveSettings() {
  // A field that does not hold a valid number stops the saving before the first key is written, so
  // the stored set is not partly replaced.
  if (!UpdateData(TRUE)) return;
  WriteKey("PageOrientation", m_nOrientation);
  WriteKey("PageLeftMargin", m_nLeft);
  WriteKey("PageRightMargin", m_nRight);
  WriteKey("PageTopMargin", m_nTop);
  WriteKey("PageBottomMargin", m_nBottom);
  WriteKey("DistanceHorizontal", m_nDistanceH);
  WriteKey("DistanceVertical", m_nDistanceV);
  WriteKey("PlacementHorizontal", m_nPlacementH);
  WriteKey("PlacementVertical", m_nPlacementV);
}

void CPageSetupDlg::OnOK() {
  // Saving comes before the base call, which closes the dialog. The base makes its own transfer
  // and keeps the dialog open if that fails.
  SaveSettings();
  CDialog::OnOK();
}

void CPageSetupDlg::OnPrinterSetup() {
  CPrintDialog printer(TRUE);
  if (printer.DoModal() != IDOK) return;
  const DEVMODE* mode = printer.GetDevMode();
  // Without device settings the orientation counts as portrait.
  const bool portrait = !mode || mode->dmOrientation != DMORIENT_LANDSCAPE;
  // Just the buttons change here. The member and the settings file follow in SaveSettings, so
  // cancelling the page set-up discards the choice.
  CheckRadioButton(IDC_TROSK_PAGE_PORTRAIT, IDC_TROSK_PAGE_LANDSCAPE,
                   portrait ? IDC_TROSK_PAGE_PORTRAIT : IDC_TROSK_PAGE_LANDSCAPE);
  Invalidate(TRUE);
}

// Edits need no immediate reaction, because the fields are read together on saving.
void CPageSetupDlg::OnChangeNothing() {}

}  // namespace trosk
