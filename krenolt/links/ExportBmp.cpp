// Export of the map's print pages as bitmap files: the export dialog, the file names, the page
// loop over the view's print machinery, and one page drawn into a section and written.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/CFile.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MapExport.h"
#include "krenolt/MapPrint.h"
#include "krenolt/Settings.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/PageSet.h"
#include "tolvar/ProfileFunc.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/CommonDialogs.h"
#include "ui/Dib.h"
#include "ui/DocView.h"
#include "ui/PrintDialog.h"
#include "../res/exchange.h"

namespace {

CString Text(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

bool EndsWithSeparator(const CString& s) {
  return !s.IsEmpty() && (s[s.GetLength() - 1] == '\\' || s[s.GetLength() - 1] == '/');
}

// The folder part of a file name (without its last separator), empty when it has none.
CString FolderOf(const CString& path) {
  // The last separator of either kind counts, so "C:\maps/a.bmp" gives "C:\maps". A bare name
  // gives an empty folder, for which the page writer skips creating a directory.
  int i = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return i < 0 ? CString() : path.Left(i);
}

void ShowStatus(CKrenoltView* view, const CString& text) {
  if (CKrenoltApp* app = GetKrenoltApp())
    app->ShowStatusText(text, 0);
  else if (view)
    view->ShowStatusText(text, 0);
}

}  // namespace

// Returned by reference so that the dialog's OnOK can assign the new folder straight to the
// setting. Without an application object a static value stands in for it until the process ends.
CString& ExportFolderSetting() {
  static CString own = ".\\";
  CKrenoltApp* app = GetKrenoltApp();
  return app ? app->ExportFolder : own;
}

CString& ExportSuffixSetting() {
  static CString own = "_";
  CKrenoltApp* app = GetKrenoltApp();
  return app ? app->ExportSuffix : own;
}

// Added to the document title when the dialog proposes a base name, so squares of "Plan" start as
// "Plan_SQ". Kinds without a case, PRINT_BUFFER among them, add nothing.
CString ExportKindSuffix(int kind) {
  switch (kind) {
    case PRINT_SCREEN: return "_Scr";
    case PRINT_REGION: return "_RegSearch";
    case PRINT_SQUARES: return "_SQ";
    case PRINT_GRAPHREG: return "_GrReg";
    default: return "";
  }
}

// Makes one file name component of any text by turning control characters and those Windows
// forbids into underscores: "Plan 1:500" becomes "Plan 1_500". An empty text comes out as "_",
// because it too is empty after the dots are trimmed.
CString FileTitleOf(CString title) {
  std::string bytes;
  for (char ch : std::string(title.str())) {
    // Taken as unsigned, since bytes from 128 up could be negative as char and would then fall
    // under the test for control characters.
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool bad = c < 32 || c == 127 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' ||
                     c == '<' || c == '>' || c == '|';
    bytes += bad ? '_' : char(c);
  }
  CString out(bytes.c_str());
  // A name of dots alone would name the folder itself or the one above it.
  CString dots = out;
  if (dots.Trim(".").IsEmpty()) out = "_" + out;
  return out;
}

// Page 0 stands for a single unnumbered file: "C:\out" and "Plan" give "C:\out\Plan.bmp", while
// page 3 with the suffix "_" gives "C:\out\Plan_0003.bmp". Base and suffix are cleaned here, so
// callers pass them as typed; the folder is used unchanged.
CString MakeExportFileName(CString folder, CString base, CString suffix, int page) {
  CString name = folder;
  if (!EndsWithSeparator(name)) name += '\\';
  name += FileTitleOf(base);
  if (page >= 1) {
    CString number;
    number.Format("%04u", unsigned(page));
    name += FileTitleOf(suffix) + number;
  }
  return name + ".bmp";
}

// ---- the dialog

BEGIN_MESSAGE_MAP(CDExport, CDialog)
ON_BN_CLICKED(IDC_EXPORT_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CDExport::CDExport(CWnd* parent, CString folder, CString base, CString suffix)
    : CDialog(IDD_EXPORT_PAGES, parent), m_folder(folder), m_base(base), m_suffix(suffix) {}

void CDExport::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_EXPORT_FOLDER, m_folder);
  DDX_Text(pDX, IDC_EXPORT_BASE, m_base);
  DDX_Text(pDX, IDC_EXPORT_SUFFIX, m_suffix);
}

// Only the folder and the suffix are remembered, and the ini file is written just for a value that
// changed. If the fields can't be read, the dialog stays open.
void CDExport::OnOK() {
  if (!UpdateData(TRUE)) return;
  CString& folder = ExportFolderSetting();
  if (m_folder != folder) {
    folder = m_folder;
    WriteIniString("Print", folder, "ExportFolder");
  }
  CString& suffix = ExportSuffixSetting();
  if (m_suffix != suffix) {
    suffix = m_suffix;
    WriteIniString("Print", suffix, "ExportSuffix");
  }
  EndDialog(IDOK);
}

void CDExport::OnBrowse() {
  // The typed values are fetched first because they seed the file dialog, and a cancelled choice
  // then leaves them as they are.
  UpdateData(TRUE);
  CString filter = Text(IDS_EXPORT_FILTER);
  CFileDialog dlg(FALSE, "bmp", m_base, 0x800E, filter, this);
  CString title = Text(IDS_EXPORT_SAVE_TITLE);
  // The structure holds bare pointers, so title and m_folder must stay alive and unchanged until
  // DoModal returns.
  dlg.m_ofn.lpstrTitle = title;
  dlg.m_ofn.lpstrInitialDir = m_folder;
  if (dlg.DoModal() != IDOK) return;
  m_folder = FolderOf(dlg.GetPathName());
  m_base = dlg.GetFileTitle();
  UpdateData(FALSE);
}

// ---- the pages

bool PrepareExportPageOutput(CKrenoltView* v, CDC* dc) {
  const CRect area = v->m_print.area, page = v->m_print.pageRect;
  // Refused before any field of the view is touched. The negated comparison also turns away a
  // scale that is not a number.
  if (page.Width() <= 0 || page.Height() <= 0 || !(v->m_scale > 0)) return false;
  const double s = v->m_scale;
  v->m_print.savedOriginX = v->m_originX, v->m_print.savedOriginY = v->m_originY;
  // Logical units of the view's paper branch: the area's south-west corner at the page's west edge.
  v->m_originX = page.left / 1000.0;
  // Stored coordinates are thousandths of a map unit: a page bottom of 500000 and an area height
  // of 200000 put the origin at 500 - 200 = 300.
  v->m_originY = page.bottom / 1000.0 - area.Height() / 1000.0;
  const int areaH = std::max(1, int(std::lround(s * area.Height() / 1000.0)));
  v->m_rcVisible = CRect(0, 0, std::max(1, int(std::lround(s * area.Width() / 1000.0))), areaH);
  // A logical unit is a pixel; y grows northwards from the bitmap's lower edge.
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowOrg(0, 0);
  dc->SetWindowExt(1, 1);
  dc->SetViewportExt(1, -1);
  // With the negative y extent, a scale of 0.5 and an area height of 200000 put logical y 0 on
  // pixel row 100 and logical y 100 on row 0.
  dc->SetViewportOrg(0, int(s * area.Height() / 1000.0));
  v->m_outScaleX = v->m_outScaleY = s;
  v->m_outOriginX = page.left / 1000.0;
  v->m_outOriginY = page.bottom / 1000.0;
  v->m_outLineFactor = 1;
  const int dpi = std::max(1, dc->GetDeviceCaps(LOGPIXELSX));
  v->m_print.pxPerMmX = v->m_print.pxPerMmY = dpi / 25.4;
  CRect paint = v->m_rcPaint;
  // The clip rectangle is taken in logical units, so this has to follow the mapping set above.
  dc->IntersectClipRect(paint.left, paint.top, paint.right, paint.bottom);
  return true;
}

// Draws the page that PreparePrintArea has left in view->m_print, so it must be called after that.
// True means the file was written and closed; failures are shown to the user here and give false.
bool ExportMapPageBmp(CKrenoltView* view, int kind, CString fileName, int bits) {
  const CRect page = view->m_print.pageRect;
  const int w = int(view->m_scale * page.Width() / 1000.0), h = int(view->m_scale * page.Height() / 1000.0);
  CClientDC screen(view);
  CDC mem;
  mem.CreateCompatibleDC(&screen);
  if (bits <= 0) {
    // The depth of the screen, as a bitmap compatible with it has it.
    CBitmap probe;
    BITMAP bm{};
    if (probe.CreateCompatibleBitmap(&screen, 1, 1) && probe.GetBitmap(&bm)) bits = bm.bmPlanes * bm.bmBitsPixel;
  }
  const int entries = DibTableEntries(bits);
  // BITMAPINFO declares one colour entry, so room for one is kept even when the depth needs no
  // table. The zero fill also clears the header fields not set below.
  std::vector<BYTE> infoBytes(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * size_t(std::max(1, entries)), 0);
  auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
  BITMAPINFOHEADER& hdr = info->bmiHeader;
  hdr.biSize = sizeof(BITMAPINFOHEADER);
  hdr.biWidth = w;
  // A positive height makes the rows run from the bottom up, the usual order in a bitmap file, so
  // the section's memory can be written as it is.
  hdr.biHeight = h;
  hdr.biPlanes = 1;
  hdr.biBitCount = WORD(bits);
  hdr.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP section = w > 0 && h > 0 ? CreateDIBSection(screen.GetSafeHdc(), info, DIB_RGB_COLORS, &pixels, nullptr, 0)
                                   : nullptr;
  if (!section) {
    AfxMessageBox(IDS_EXPORT_NO_BITMAP, MB_ICONEXCLAMATION);
    return false;
  }
  CBitmap bitmap;
  // The pixels pointer leads into the section's memory, so this object has to live until the file
  // is written.
  bitmap.Attach(section);
  CBitmap* old = mem.SelectObject(&bitmap);
  // Filled while the context still counts in plain pixels; after OnPrepareDC the page's mapping
  // and clipping could apply to it.
  mem.FillSolidRect(0, 0, w, h, MapEnv().paperColor);
  // The page is drawn as on paper, through this context.
  FASQ_INI_PRINT& print = MapPrintSettings();
  // The print settings are shared, so the context found there is put back once the page is drawn.
  CDC* oldPrintDC = print.GetPrintDC();
  print.SetPrintDC(&mem);
  const int saved = mem.SaveDC();
  const double outLine = view->m_outLineFactor;
  view->OnPrepareDC(&mem);
  view->OnDraw(&mem);
  view->m_outLineFactor = outLine;
  mem.RestoreDC(saved);
  print.SetPrintDC(oldPrintDC);
  (void)kind;
  // The header completed (image size) and the section's memory brought up to date.
  GetDIBits(mem.GetSafeHdc(), section, 0, UINT(h), nullptr, info, DIB_RGB_COLORS);
  // Counts only the real table entries, unlike the buffer. Without a table this is 40 bytes and
  // the pixels start at 14 + 40 = 54; with 256 entries it is 1064 and they start at 1078.
  const DWORD headerSize = DWORD(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * size_t(entries));
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = DWORD(sizeof(BITMAPFILEHEADER)) + headerSize;
  // Rows are padded to four bytes: at 24 bits, 101 pixels take 304 bytes, so 50 rows make 15200
  // and the file 15254.
  file.bfSize = file.bfOffBits + hdr.biSizeImage;
  // GDI can't delete a bitmap that is still selected into a context.
  mem.SelectObject(old);
  bool written = false;
  CString folder = FolderOf(fileName);
  if (!folder.IsEmpty()) MakeDir(folder);
  try {
    CFile out(fileName, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    CWaitCursor wait;
    ShowStatus(view, Text(IDS_EXPORT_WRITING));
    out.Write(&file, sizeof file);
    out.Write(info, UINT(headerSize));
    out.Write(pixels, UINT(hdr.biSizeImage));
    out.Close();
    // Reached only after Close, so an error in opening, writing or closing leaves the result
    // false.
    written = true;
  } catch (CFileException* e) {
    e->ReportError();
    e->Delete();
  }
  ShowStatus(view, CString());
  return written;
}

// Runs the view's print steps in their order without printing, each page going to a bitmap file.
// Returns the number of files written, which is 0 when preparation fails or the user declines to
// replace files.
int ExportMapPagesTo(CKrenoltView* view, int kind, CString folder, CString base, CString suffix, int bits) {
  if (!view) return 0;
  FASQ_INI_PRINT& p = MapPrintSettings();
  view->SetPrintKind(kind);
  view->m_printMode = kind;
  int written = 0;
  auto finish = [&] {
    view->m_printMode = 0;
    view->OnEndPrinting(nullptr, nullptr);
    if (view->m_hWnd) view->SetFocus();
  };
  if (!view->CalcPrintArea(kind)) {
    finish();
    return 0;
  }
  CPrintInfo info;
  info.m_bDirect = TRUE;
  if (!view->OnPreparePrinting(&info)) {
    // This exit bypasses finish, so OnEndPrinting is not called and the focus stays where it is.
    view->m_printMode = 0;
    return 0;
  }
  CPrintDialog pd(TRUE);
  pd.GetDefaults();
  CDC printer;
  printer.Attach(pd.CreatePrinterDC());
  info.m_pPD = &pd;
  view->OnBeginPrinting(&printer, &info);
  const bool several = p.MultiPages != 0;
  // Files of these names already there are replaced only when the user agrees.
  CString existing;
  // Uses the same names as the writing loop below, so both must build them alike. For a single
  // file the page passed is 0 and one round is enough.
  for (int page = 1; page <= view->m_print.pages; ++page) {
    CString name = MakeExportFileName(folder, base, suffix, several ? page : 0);
    if (CFileStatus st; CFile::GetStatus(name, st)) existing += (existing.IsEmpty() ? "" : ", ") + name;
    if (!several) break;
  }
  bool go = true;
  if (!existing.IsEmpty()) {
    CString ask;
    ask.FormatMessage(Text(IDS_EXPORT_REPLACE_ASK).GetString(), existing.GetString());
    // One answer covers all the names found. A refusal skips the page loop but not the cleanup
    // after it.
    go = AfxMessageBox(ask, MB_YESNO | MB_ICONQUESTION) == IDYES;
  }
  for (int page = 1; go && page <= view->m_print.pages; ++page) {
    view->m_print.page = page;
    // A page that can't be prepared ends the run, while one that can't be written is merely not
    // counted: if the second of three fails to write, the result is 2.
    if (!view->PreparePrintArea(true, kind)) break;
    if (ExportMapPageBmp(view, kind, MakeExportFileName(folder, base, suffix, several ? page : 0), bits)) ++written;
    if (!several) break;
  }
  // Cleared before the printer context is deleted, so that the shared settings don't keep pointing
  // at it.
  p.SetPrintDC(nullptr);
  if (printer.GetSafeHdc()) printer.DeleteDC();
  finish();
  return written;
}

void ExportMapPages(CKrenoltView* view, int kind) {
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  if (!doc) return;
  CDExport dlg(view, ExportFolderSetting(), doc->BuildTitle() + ExportKindSuffix(kind), ExportSuffixSetting());
  if (dlg.DoModal() != IDOK) {
    // A cancelled dialog resets the view's print kind.
    view->SetPrintKind(0);
    return;
  }
  ExportMapPagesTo(view, kind, dlg.m_folder, dlg.m_base, dlg.m_suffix);
}

namespace {

void RunExportKind(CKrenoltView* view, UINT id) {
  switch (id) {
    case ID_EXPORT_KIND_SCREEN: ExportMapPages(view, PRINT_SCREEN); break;
    case ID_EXPORT_KIND_REGION: ExportMapPages(view, PRINT_REGION); break;
    case ID_EXPORT_KIND_BUFFER: ExportMapPages(view, PRINT_BUFFER); break;
    case ID_EXPORT_KIND_SQUARES: ExportMapPages(view, PRINT_SQUARES); break;
    default: break;
  }
}

const ViewCommandRow kExportRows[] = {
    {ID_EXPORT_KIND_SCREEN, ID_EXPORT_KIND_BUFFER, &RunExportKind, nullptr},
    {ID_EXPORT_KIND_SQUARES, ID_EXPORT_KIND_REGION, &RunExportKind, nullptr},
};
// The variable exists for its initialiser, which registers the rows while the program starts.
const bool kExportRowsAdded = AddViewCommands(kExportRows, int(std::size(kExportRows)));

}  // namespace
