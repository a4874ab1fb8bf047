// The framed view's windows: each page set in a child window of the calling program's main window
// (a browser view in a frame with a tool bar), printing, saving the page set under a chosen name,
// and the settings dialog whose values the next view takes. TabView builds the pages and opens the
// windows; the pages written by the process are deleted when the library unloads.
#include <algorithm>
#include <string>

#include "core/MessageBox.h"
#include "samlocht/Samlocht.h"
#include "samlocht/TabView.h"
#include "system/FileSystem.h"
#include "ui/CWinApp.h"
#include "ui/CommonDialogs.h"

namespace {

// Writes the page sets of a run, opens an MDI child window on each and handles the commands of
// those windows. InitTabView has to come first: it stores the template TabView makes its windows
// from, and without one TabView writes pages but opens nothing. The path and index that TabView
// puts in a document drive the rest: the view navigates to the path, and saving builds the names
// of the files to copy from the index. The settings dialog and the defaults command share one key
// list and the GLOBAL section of mnevo.ini, which is read again for a later view.
CMultiDocTemplate*& Template() {
  static CMultiDocTemplate* t = nullptr;
  return t;
}

// The pages written by this process, deleted when the library goes.
struct PageList {
  std::vector<CString> pages;
  // The result of DeleteFile is not looked at, so a path listed twice, or a page already gone,
  // does not stop the rest from being deleted.
  ~PageList() {
    for (const CString& p : pages) DeleteFile(p);
  }
};
// The list is built on the first call and destroyed with the module's other statics, which is when
// the pages are deleted.
PageList& Pages() {
  static PageList list;
  return list;
}

const char* const kLater = "Заданные установки вступят в силу при следующем выводе окна документа.";
const char* const kNotWritten = "Не удалось записать установки в файл mnevo.ini.";

// The settings in the order they are written.
const char* const kKeys[] = {"BgColor",      "TextColorsh", "ColorWin",   "SizeTableBorder",
                             "ColorZag",     "SizeZag",     "SizeTextSh", "TextColor",
                             "SizeTextLine", "DrawLineTab", "ColorAgr",   "SizeAgr"};

}  // namespace

// Null until InitTabView has run; after several calls of it, the newest template.
CMultiDocTemplate* TabViewTemplate() {
  return Template();
}
const std::vector<CString>& TabViewPages() {
  return Pages().pages;
}

// ---------------------------------------------------------------- exports

void InitTabView() {
  // A second call replaces the stored pointer only: the earlier template stays registered with the
  // application, but new windows come from the newest one.
  Template() = new CMultiDocTemplate(IDR_SAMLOCHT, RUNTIME_CLASS(CMHtmlDoc), RUNTIME_CLASS(CMHtmlFrame),
                                     RUNTIME_CLASS(CMHtmlView));
  if (CWinApp* app = AfxGetApp()) app->AddDocTemplate(Template());
}

int Settings(DefParamHtml&) {
  return -1;
}

// Returns 1 however many windows were opened; with docCount 0 both loops are skipped.
int TabView(int, int docCount, ListDoc* docs, ParQ* params, DCol* cols, RowHead* heads, ColHead* sideHeads,
            CArray<Data, Data>* data, SAgreg* totals, CString) {
  CWaitCursor wait;
  CTabViewBuilder builder;
  builder.SetData(docCount, docs, params, cols, heads, sideHeads, data, totals);
  // The pages of the whole run are on disk before the first window opens, because a view loads its
  // frameset as soon as it gets its initial update.
  for (int n = 0; n < docCount; ++n) {
    builder.SelectDocument(n);
    builder.WritePages();
    builder.AddPagesToList(Pages().pages);
  }
  CMultiDocTemplate* tmpl = Template();
  for (int n = 0; n < docCount && tmpl; ++n) {
    builder.SelectDocument(n);
    auto* doc = dynamic_cast<CMHtmlDoc*>(tmpl->CreateNewDocument());
    if (!doc) continue;
    // Path and index must be set before InitialUpdateFrame, which leads to OnInitialUpdate and its
    // Navigate2 on this path. The index counts from 0, so the second document has _doc01.htm.
    doc->m_pagePath = builder.FramesetPage();
    doc->m_index = n;
    doc->SetTitle(docs[n].docTitle);
    if (CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr)) tmpl->InitialUpdateFrame(frame, doc);
  }
  return 1;
}

// ---------------------------------------------------------------- CMHtmlDoc, CMHtmlFrame

IMPLEMENT_DYNCREATE(CMHtmlDoc, CDocument)
IMPLEMENT_DYNCREATE(CMHtmlFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CMHtmlFrame, CMDIChildWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CMHtmlFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // A return of -1 makes Windows give up creating the frame, so a window never appears without its
  // tool bar.
  if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_wndToolBar.CreateEx(
          this, TBSTYLE_FLAT,
          WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
          CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(IDR_SAMLOCHT_BAR))
    return -1;
  // Both the bar and the frame have to allow docking before DockControlBar is called.
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  return 0;
}

// ---------------------------------------------------------------- CMHtmlView

IMPLEMENT_DYNCREATE(CMHtmlView, CHtmlView)

BEGIN_MESSAGE_MAP(CMHtmlView, CHtmlView)
ON_COMMAND(ID_SL_SETTINGS, OnSettings)
ON_COMMAND(ID_SL_DEFAULTS, OnDefaultSettings)
ON_COMMAND(ID_SL_SAVEAS, OnSaveAs)
ON_COMMAND(ID_SL_PREVIOUS, OnNothing)
ON_COMMAND(ID_SL_NEXT, OnNothing)
ON_UPDATE_COMMAND_UI(ID_SL_SETTINGS, OnEnable)
ON_UPDATE_COMMAND_UI(ID_SL_DEFAULTS, OnEnable)
ON_UPDATE_COMMAND_UI(ID_SL_SAVEAS, OnEnable)
ON_UPDATE_COMMAND_UI(ID_SL_PREVIOUS, OnEnable)
ON_UPDATE_COMMAND_UI(ID_SL_NEXT, OnEnable)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnEnable)
END_MESSAGE_MAP()

void CMHtmlView::OnInitialUpdate() {
  CHtmlView::OnInitialUpdate();
  Navigate2(GetDocument()->m_pagePath);
}

void CMHtmlView::OnSettings() {
  CMHtmlSetDlg dlg(this);
  // Read from the file at each opening and before DoModal, since OnInitDialog copies these values
  // into the fields behind the controls.
  dlg.m_settings = ReadTabViewSettings("Times New Roman");
  // The dialog's OK writes the settings.
  dlg.DoModal();
}

// Removes the keys instead of writing default values; a later read then finds none and takes the
// built-in ones.
void CMHtmlView::OnDefaultSettings() {
  CTextIni ini;
  ini.Open("mnevo.ini");
  ini.FindSection("GLOBAL");
  // The results are ignored because DeleteKey also returns false for a key that was not there,
  // which is no failure here. The loop below reads the keys back to tell the two apart.
  for (const char* key : kKeys) ini.DeleteKey(key);
  // A key still there is one the file could not lose.
  bool removed = true;
  for (const char* key : kKeys) {
    CString value;
    if (ini.GetString(key, value)) removed = false;
  }
  ini.Close();
  if (!removed) {
    AfxMessageBox(kNotWritten, MB_ICONEXCLAMATION);
    return;
  }
  AfxMessageBox(kLater);
}

void CMHtmlView::OnSaveAs() {
  char work[1024] = {};
  GetCurrentDirectory(sizeof work - 1, work);
  CFileDialog dlg(FALSE, "htm", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  "Html Files (*.htm;*.html)|*.htm; *.html||", this);
  if (dlg.DoModal() != IDOK) return;
  // The page names below are relative, and the file dialog can leave another folder current, so
  // the working folder is restored before copying.
  SetCurrentDirectory(work);
  const int n = GetDocument()->m_index;
  CString path = dlg.GetPathName();
  int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  CString folder = path.Left(slash + 1), title = dlg.GetFileTitle();
  CString doc, failed, saved;
  doc.Format("_doc%.2d.htm", n);
  // Only the frameset takes the chosen name. The five frame pages keep theirs, since the frameset
  // refers to them by those names. FALSE lets a copy replace an existing file.
  if (!CopyFile(doc, folder + title + ".htm", FALSE)) failed += "\"" + doc + "\"";
  const char* const frames[] = {"_mainframe%.2d.htm", "_headframe%.2d.htm", "_lefthead%.2d.htm",
                                "_bok%.2d.htm", "_par%.2d.htm"};
  // A failed copy does not stop the others, and pages already copied stay. The saved list is shown
  // only when nothing failed, so the position alone can choose comma or full stop; the failed list
  // can start at any page and has to check whether it is empty.
  for (int i = 0; i < 5; ++i) {
    CString page;
    page.Format(frames[i], n);
    if (CopyFile(page, folder + page, FALSE))
      saved += "\"" + page + "\"" + (i < 4 ? ", " : ".");
    else
      failed += (failed.IsEmpty() ? "\"" : ", \"") + page + "\"";
  }
  if (!failed.IsEmpty()) {
    AfxMessageBox("Не удалось сохранить в выбранную директорию: " + failed + ".", MB_ICONEXCLAMATION);
    return;
  }
  AfxMessageBox("Внимание! Вместе с файлом \"" + doc +
                "\" в выбранную директорию также были сохранены следующие файлы: " + saved);
}

// ---------------------------------------------------------------- CMHtmlSetDlg

BEGIN_MESSAGE_MAP(CMHtmlSetDlg, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, IDC_SL_TEXTCOLOR, IDC_SL_TEXTCOLORSH, OnColour)
END_MESSAGE_MAP()

CMHtmlSetDlg::CMHtmlSetDlg(CWnd* pParent) : CDialog(IDD_SAMLOCHT_SETTINGS, pParent) {}

// The fields are filled before the base call, because CDialog::OnInitDialog runs the data exchange
// that puts them into the controls.
BOOL CMHtmlSetDlg::OnInitDialog() {
  m_border = m_settings.SizeTableBorder;
  m_sizeTextSh = m_settings.SizeTextSh;
  m_sizeTextLine = m_settings.SizeTextLine;
  m_drawLine = m_settings.DrawLineTab;
  m_sizeZag = m_settings.SizeZag;
  return CDialog::OnInitDialog();
}

// Serves both directions: fields to controls at the start, controls to fields in OnOK. Colours do
// not pass through here; OnColour puts them straight into m_settings.
void CMHtmlSetDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SL_BORDER, m_border);
  DDX_Text(pDX, IDC_SL_SIZEZAG, m_sizeZag);
  DDX_Text(pDX, IDC_SL_SIZETEXTSH, m_sizeTextSh);
  DDX_Text(pDX, IDC_SL_SIZETEXTLINE, m_sizeTextLine);
  DDX_Check(pDX, IDC_SL_DRAWLINE, m_drawLine);
}

// The message map sends a whole range of control ids here, so an id that is no colour button ends
// with a null target and is ignored. A colour is held as a COLORREF number: RGB(200, 10, 20) is
// 200 + 10 * 256 + 20 * 65536 = 1313480. It reaches the file only through OnOK.
void CMHtmlSetDlg::OnColour(UINT id) {
  int* target = id == IDC_SL_COLORWIN      ? &m_settings.ColorWin
                : id == IDC_SL_COLORZAG    ? &m_settings.ColorZag
                : id == IDC_SL_BGCOLOR     ? &m_settings.BgColor
                : id == IDC_SL_TEXTCOLORSH ? &m_settings.TextColorsh
                : id == IDC_SL_TEXTCOLOR   ? &m_settings.TextColor
                                           : nullptr;
  if (!target) return;
  CColorDialog dlg(0, 0, this);
  if (dlg.DoModal() == IDOK) *target = int(dlg.GetColor());
}

void CMHtmlSetDlg::OnOK() {
  // Fails when a field does not hold a number; the dialog then stays open and nothing is written.
  if (!UpdateData(TRUE)) return;
  m_settings.SizeTableBorder = m_border;
  m_settings.SizeTextSh = m_sizeTextSh;
  m_settings.SizeTextLine = m_sizeTextLine;
  m_settings.DrawLineTab = m_drawLine;
  m_settings.SizeZag = m_sizeZag;
  const TabViewSettings& s = m_settings;
  // Must keep the order and length of kKeys, as the loop pairs them by index. ColorAgr and SizeAgr
  // have no control here and go back as they were read.
  const int values[] = {s.BgColor,      s.TextColorsh, s.ColorWin,   s.SizeTableBorder,
                        s.ColorZag,     s.SizeZag,     s.SizeTextSh, s.TextColor,
                        s.SizeTextLine, s.DrawLineTab, s.ColorAgr,   s.SizeAgr};
  CTextIni ini;
  ini.Open("mnevo.ini");
  ini.FindSection("GLOBAL");
  bool written = true;
  // SetInt stands before && so that every key is tried even after one has failed. In a file
  // without these keys each new one goes to the top of the section, so they end up in reverse
  // order.
  for (int i = 0; i < 12; ++i) written = ini.SetInt(kKeys[i], values[i]) && written;
  ini.Close();
  if (!written) {
    // Not saved: said so, and the dialog stays open with the settings as edited.
    AfxMessageBox(kNotWritten, MB_ICONEXCLAMATION);
    return;
  }
  AfxMessageBox(kLater);
  // CDialog::OnOK is not called; the dialog closes here, after a complete write.
  EndDialog(IDOK);
}
