// The options sheet of the graph window: the colours and fonts of the graph, whether the curves
// cover the whole flow range, and in optimisation mode how the request is entered; the document
// takes them when the sheet ends with OK and writes them into Fasq.ini and mnevo.ini.
#include "cwelmar/Cwelmar.h"
#include "cwelmar/Resource.h"
#include "system/Profile.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/CommonDialogs.h"
#include "ui/PrintDialog.h"

// ---------------------------------------------------------------- colour page

IMPLEMENT_DYNCREATE(CColorPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CColorPage, CPropertyPage)
ON_BN_CLICKED(IDC_CW_COLOR, OnColour)
ON_BN_CLICKED(IDC_CW_FONT, OnFont)
ON_LBN_SELCHANGE(IDC_CW_ROWS, OnSelChange)
ON_WM_PAINT()
END_MESSAGE_MAP()

CColorPage::CColorPage() : CPropertyPage(IDD_CW_COLORS) {}

// The four arrays grow together, so one index gives a row's name, colour, font and printer flag.
// Rows must be added before the sheet is shown, because OnInitDialog copies the names into the
// list box only once, and the list box has to keep them in this order for Selected to hit the
// right row.
void CColorPage::AddRow(const CString& name, COLORREF clr, const LOGFONT& lf, int printerFont) {
  m_astrNames.Add(name);
  m_aclr.push_back(clr);
  m_alf.push_back(lf);
  m_abPrinterFont.push_back(printerFont);
}

void CColorPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_CW_ALLQX, m_bAllQx);
}

BOOL CColorPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CW_ROWS))) {
    for (int i = 0; i < m_astrNames.GetSize(); ++i) list->AddString(m_astrNames[i]);
    list->SetCurSel(0);
  }
  // Also sets which of the colour and font buttons is enabled for the first row.
  DrawSample();
  return TRUE;
}

// Gives -1 when the list box is missing, nothing is selected or the index lies beyond the rows;
// callers must test for it before they index the arrays.
int CColorPage::Selected() const {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CW_ROWS));
  int sel = list ? list->GetCurSel() : -1;
  return sel >= 0 && sel < int(m_aclr.size()) ? sel : -1;
}

void CColorPage::OnColour() {
  const int row = Selected();
  if (row < 0) return;
  CColorDialog dlg(m_aclr[size_t(row)], 0, this);
  if (dlg.DoModal() != IDOK) return;
  // Only the page's copy changes here; the document takes it over in ApplyOptions, so Cancel on
  // the sheet discards it.
  m_aclr[size_t(row)] = dlg.GetColor();
  DrawSample();
}

void CColorPage::OnFont() {
  const int row = Selected();
  if (row < 0) return;
  // The dialog edits a copy, so a cancelled choice leaves the row's font untouched.
  LOGFONT lf = m_alf[size_t(row)];
  const bool printer = m_abPrinterFont[size_t(row)] != 0;
  // CF_EFFECTS adds the colour choice to the font dialog. Font rows need it there, since
  // DrawSample disables the colour button for them.
  DWORD flags = CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | (printer ? CF_BOTH : CF_SCREENFONTS);
  CFontDialog dlg(&lf, flags, printer ? m_hPrinterDC : nullptr, this);
  dlg.m_cf.rgbColors = m_aclr[size_t(row)];
  if (dlg.DoModal() != IDOK) return;
  m_aclr[size_t(row)] = dlg.GetColor();
  dlg.GetCurrentFont(&m_alf[size_t(row)]);
  DrawSample();
}

void CColorPage::OnSelChange() {
  DrawSample();
}

void CColorPage::OnPaint() {
  // The paint context must be created even though nothing is drawn through it: it validates the
  // update region, without which WM_PAINT would keep coming. The sample itself is drawn through
  // its control's own context.
  CPaintDC dc(this);
  DrawSample();
}

void CColorPage::DrawSample() {
  const int row = Selected();
  CWnd* sample = GetDlgItem(IDC_CW_SAMPLE);
  if (row < 0 || !sample) return;
  // A non-zero height marks a font row. OnOptions gives colour rows a zeroed LOGFONT, so row 0
  // enables the colour button and row 5, the screen font, the font button.
  const bool font = m_alf[size_t(row)].lfHeight != 0;
  if (CWnd* b = GetDlgItem(IDC_CW_COLOR)) b->EnableWindow(!font);
  if (CWnd* b = GetDlgItem(IDC_CW_FONT)) b->EnableWindow(font);
  CClientDC dc(sample);
  CRect r;
  sample->GetClientRect(&r);
  r.DeflateRect(3, 3);
  if (!font) {
    dc.FillSolidRect(&r, m_aclr[size_t(row)]);
    return;
  }
  dc.FillSolidRect(&r, GetSysColor(COLOR_WINDOW));
  CFont f;
  f.CreateFontIndirect(&m_alf[size_t(row)]);
  CFont* old = dc.SelectObject(&f);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_aclr[size_t(row)]);
  dc.DrawText("Text", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The local font is destroyed before dc, so it must be selected out first; a font still selected
  // cannot be deleted properly.
  dc.SelectObject(old);
}

// ---------------------------------------------------------------- setup page and sheet

IMPLEMENT_DYNCREATE(COptSetupPage, CPropertyPage)

COptSetupPage::COptSetupPage() : CPropertyPage(IDD_CW_SETUP) {}

void COptSetupPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // The member is the zero-based position of the chosen button in the radio group that starts at
  // IDC_CW_ENTER, and it is stored unchanged as TypeEnter.
  DDX_Radio(pDX, IDC_CW_ENTER, m_nTypeEnter);
}

COptionsSheet::COptionsSheet(bool optimise, CWnd* parent) : CPropertySheet(IDD_CW_OPTIONS, parent) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  AddPage(&m_pageColor);
  // Without this page m_nTypeEnter keeps the value OnOptions put into it, so ApplyOptions writes
  // the old choice back unchanged.
  if (optimise) AddPage(&m_pageSetup);
}

BOOL COptionsSheet::OnInitDialog() {
  return CPropertySheet::OnInitDialog();
}

// ---------------------------------------------------------------- the document's side

namespace {
const char* const kFasq = "./Fasq.ini";
const char* const kSection = "Анализ режимов";
// The index is shared with m_clr and kColourKeys: 5 and 6 are the screen and print fonts, and 7 is
// offered only when m_bHarNet is set.
const char* const kRowNames[8] = {"Оси и сетка",           "Текущая точка",   "График напора",
                                  "График мощности",       "График КПД",      "Цифры на осях",
                                  "Цифры на осях(печать)", "График хар. сети"};
// Changing the text of a key leaves values already saved under the old text unread.
const char* const kColourKeys[8] = {
    "Цвет сетки",       "Цвет текущей точки", "Цвет графика напора", "Цвет графика мощности",
    "Цвет графика КПД", "Цвет надписей",      "Цвет надписей(п)",    "Цвет грфика хар."};

// Colours are saved this way as one decimal number: RGB(0, 128, 128) becomes 128*256 + 128*65536 =
// 8421376.
void WriteInt(const char* key, long v) {
  CString s;
  s.Format("%ld", v);
  WritePrivateProfileString(kSection, key, s, kFasq);
}

// The suffix keeps two fonts apart in one section: the screen font has none, the print font adds
// "(печать)" to each key.
void WriteFont(const LOGFONT& lf, const CString& suffix) {
  WriteInt("Высота шрифта" + suffix, lf.lfHeight);
  WriteInt("Вес шрифта" + suffix, lf.lfWeight);
  WriteInt("Наклон шрифта" + suffix, lf.lfItalic);
  WriteInt("Подчеркивание шрифта" + suffix, lf.lfUnderline);
  WriteInt("Зачеркивание шрифта" + suffix, lf.lfStrikeOut);
  WriteInt("Набор символов" + suffix, lf.lfCharSet);
  WritePrivateProfileString(kSection, "Имя шрифта" + suffix, lf.lfFaceName, kFasq);
}
}  // namespace

void CGrafDoc::OnOptions() {
  COptionsSheet sheet(m_bOptPSt, AfxGetMainWnd());
  sheet.m_pageSetup.m_nTypeEnter = m_station.TypeEnter;
  LOGFONT none{};
  for (int i = 0; i < 8; ++i) {
    // Row 7 is the last, so leaving the loop here gives seven rows, and rows 5 and 6 exist in
    // either case.
    if (i == 7 && !m_bHarNet) break;
    const LOGFONT& lf = i == 5 ? m_lfScreen : i == 6 ? m_lfPrint : none;
    sheet.m_pageColor.AddRow(kRowNames[i], m_clr[i], lf, i == 6 ? 1 : 0);
  }
  // The printer's device context for the print font's row, while the sheet is open.
  CPrintDialog printer(FALSE);
  HDC printerDC = printer.CreatePrinterDC();
  sheet.m_pageColor.m_hPrinterDC = printerDC;
  sheet.m_pageColor.m_bAllQx = m_bAllQx;
  if (sheet.DoModal() == IDOK) ApplyOptions(sheet);
  // The context belongs to this method and may be released only after the sheet has closed,
  // because OnFont hands it to the font dialog.
  if (printerDC) CDC::FromHandle(printerDC)->DeleteDC();
}

void CGrafDoc::ApplyOptions(COptionsSheet& sheet) {
  CColorPage& page = sheet.m_pageColor;
  m_station.TypeEnter = BYTE(sheet.m_pageSetup.m_nTypeEnter);
  CString v;
  v.Format("%d", int(m_station.TypeEnter));
  WritePrivateProfileString("Optimisation", "TypeEnter", v, "./mnevo.ini");
  // With seven rows the loop stops at 6, and m_clr[7] keeps its colour, which is still written to
  // the file below.
  for (int i = 0; i < 8 && i < int(page.m_aclr.size()); ++i) m_clr[i] = page.m_aclr[size_t(i)];
  if (page.m_bAllQx != m_bAllQx) {
    m_bAllQx = page.m_bAllQx;
    // The network characteristic is drawn over as many points as the head curve: worked out anew
    // for the range now shown (over the working range only it held 0 beyond it).
    if (m_bHarNet && m_bShowNetChar) NetThroughPoint();
    UpdateScales();
  }
  for (int i = 0; i < 8; ++i) WriteInt(kColourKeys[i], long(m_clr[i]));
  WriteInt("AllQx", m_bAllQx);
  // These are the colour rows; 5 and 6 colour text and have no pen in this list. The old pens and
  // brushes are released first so that CreateGdiObjects can make new ones in the colours just
  // taken.
  for (int i : {0, 1, 2, 3, 4, 7}) m_pens[i].DeleteObject();
  m_brushes[1].DeleteObject();
  m_brushes[2].DeleteObject();
  CreateGdiObjects();
  m_lfPrint = page.m_alf[6];
  m_lfScreen = page.m_alf[5];
  CreateScreenFonts();
  WriteFont(m_lfScreen, "");
  WriteFont(m_lfPrint, "(печать)");
  UpdateAllViews(nullptr);
}
