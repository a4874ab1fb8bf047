// Common dialogs over Qt's own dialogs.
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QTimer>
#include <cstdlib>
#include <cstring>

#include "core/Path.h"
#include "ui/CWinApp.h"
#include "ui/CommonDialogs.h"
#include "ui/internal/WndImpl.h"

namespace ulm::ui {
namespace {
// Null lets dialogs wait for the user. There is one hook for the whole process, read as each
// dialog opens, so changing it while a dialog is up affects only later ones.
CommonDialogHook g_hook = nullptr;

// Gives the top-level widget that holds the owner, since the owner itself may be a child control.
// Null leaves the dialog without a Qt parent.
QWidget* OwnerWidget(CWnd* pParent) {
  CWnd* owner = CWnd::GetSafeOwner(pParent);
  QWidget* w = Widget(ulm_SafeHwnd(owner));
  return w ? w->window() : nullptr;
}

// Runs a Qt dialog modally with the owner disabled, letting the hook answer it. A dialog that went
// with its owner (destroyed while the dialog waited) is cancelled.
template <class D>
int RunQtDialog(ModalQtDialog<D>& held, const char* kind, CWnd* pParent) {
  // This reference is good only while held still has the dialog. After exec() returns, held has to
  // be tested before the dialog is used again.
  QDialog& dlg = *held.get();
  CWnd* owner = CWnd::GetSafeOwner(pParent);
  HWND hOwner = ulm_SafeHwnd(owner);
  BOOL enable = FALSE;
  // Only an owner that was enabled is disabled here and enabled again below. One that was already
  // disabled, say by an outer dialog, stays disabled afterwards.
  if (hOwner && ::IsWindowEnabled(hOwner)) {
    ::EnableWindow(hOwner, FALSE);
    enable = TRUE;
  }
  if (g_hook) {
    CommonDialogHook hook = g_hook;
    // A zero timer fires once exec() runs its event loop, so the hook meets a dialog that is
    // already open and can accept it. With dlg as the context object, the call is dropped if the
    // dialog is destroyed first.
    QTimer::singleShot(0, &dlg, [hook, kind, &dlg]() { hook(kind, &dlg); });
  }
  int r = dlg.exec();
  if (enable) ::EnableWindow(hOwner, TRUE);
  // Callers read results from the dialog only after IDOK, which is given only while the dialog
  // still exists.
  return held && r == QDialog::Accepted ? IDOK : IDCANCEL;
}

QString Q(const CString& s) {
  return QString::fromUtf8(s.GetString());
}
// The UTF-8 bytes are a temporary that lives until the end of this statement, long enough for the
// CString constructor to read them.
CString C(const QString& s) {
  return CString(s.toUtf8().constData());
}

// A path as the system writes it, found on this file system ('\' separators, any case).
QString NativePath(const CString& p) {
  // An empty path stays empty instead of being resolved, so callers can test the result with
  // isEmpty().
  if (p.IsEmpty()) return QString();
  std::string r = ulm::ResolvePath(p.str());
  return QString::fromStdString(r);
}

}  // namespace

// The previous hook is returned so that a caller can put it back when done.
CommonDialogHook SetCommonDialogHook(CommonDialogHook hook) {
  CommonDialogHook old = g_hook;
  g_hook = hook;
  return old;
}

}  // namespace ulm::ui

using namespace ulm::ui;

// ---------------------------------------------------------------- CFileDialog

std::vector<CString> CFileDialog::ParseFilter(LPCTSTR lpszFilter) {
  // For example, "Text|*.txt;*.log||" splits into "Text", "*.txt;*.log" and an empty part, and
  // gives the single entry "Text (*.txt *.log)".
  std::vector<CString> out;
  if (!lpszFilter) return out;
  CString f(lpszFilter);
  // "Name|*.a;*.b|Name2|*.*||": names and patterns alternate.
  std::vector<CString> parts;
  int start = 0;
  for (;;) {
    int bar = f.Find('|', start);
    if (bar < 0) {
      // Text after the last bar counts as a part, so "All|*.*" without the closing bars is parsed
      // too.
      CString last = f.Mid(start);
      if (!last.IsEmpty()) parts.push_back(last);
      break;
    }
    parts.push_back(f.Mid(start, bar - start));
    start = bar + 1;
  }
  // Steps by pairs. A last part without a partner is dropped, such as the empty one that the
  // closing "||" leaves.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].IsEmpty() && parts[i + 1].IsEmpty()) break;
    CString patterns = parts[i + 1];
    // Qt separates patterns with spaces, not semicolons. The untouched parts[i + 1] is still
    // needed below to compare with the name.
    patterns.Replace(";", " ");
    patterns.Trim();
    CString name = parts[i];
    // Qt reads the patterns from the parentheses after the name; a name that already shows the
    // same patterns is not given them twice.
    CString shown = "(" + parts[i + 1] + ")";
    CString trimmed = name;
    trimmed.TrimRight();
    // For "Text (*.txt;*.log)|*.txt;*.log" the name is cut back to "Text" before the patterns are
    // added in Qt's form. The length test comes first, so a name shorter than the pattern text is
    // left alone.
    if (trimmed.GetLength() >= shown.GetLength() && trimmed.Right(shown.GetLength()) == shown)
      name = trimmed.Left(trimmed.GetLength() - shown.GetLength()).TrimRight();
    CString entry = name + " (" + patterns + ")";
    out.push_back(entry);
  }
  return out;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog) {
  m_pParentWnd = pParentWnd;
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  // The structure points at the member buffer, which holds the initial name before DoModal and the
  // chosen path after it.
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof(m_szFileName);
  m_ofn.nFilterIndex = 1;
  if (lpszDefExt) {
    m_strDefExt = lpszDefExt;
    // Points at the member string, not at the caller's, so it does not depend on how long the
    // caller keeps its text.
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  // Copies at most one byte less than the buffer. The buffer starts zeroed, so even a name that is
  // cut stays terminated.
  if (lpszFileName) strncpy(m_szFileName, lpszFileName, sizeof(m_szFileName) - 1);
  m_filters = ParseFilter(lpszFilter);
}

INT_PTR CFileDialog::DoModal() {
  // Qt needs its application object before the first widget is built, so this call precedes the
  // dialog.
  AfxInitUserInterface();
  ModalQtDialog<QFileDialog> dlg(OwnerWidget(m_pParentWnd));
  dlg->setOption(QFileDialog::DontUseNativeDialog, true);
  dlg->setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Multiple selection applies to opening only; a save dialog ignores the flag.
  bool multi = m_bOpenFileDialog && (m_ofn.Flags & OFN_ALLOWMULTISELECT);
  dlg->setFileMode(m_bOpenFileDialog ? (multi                               ? QFileDialog::ExistingFiles
                                        : (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                            : QFileDialog::AnyFile)
                                     : QFileDialog::AnyFile);
  // Qt's option is the negative of the flag, hence the inversion.
  dlg->setOption(QFileDialog::DontConfirmOverwrite, !(m_ofn.Flags & OFN_OVERWRITEPROMPT));
  if (m_ofn.lpstrTitle)
    dlg->setWindowTitle(QString::fromUtf8(m_ofn.lpstrTitle));
  else
    dlg->setWindowTitle(QString::fromUtf8(m_bOpenFileDialog ? "Открыть" : "Сохранить как"));
  dlg->setLabelText(QFileDialog::Accept, QString::fromUtf8(m_bOpenFileDialog ? "Открыть" : "Сохранить"));
  dlg->setLabelText(QFileDialog::Reject, QString::fromUtf8("Отмена"));
  // Filters: the "Name|*.ext||" form, or the '\0'-separated pairs a caller put into m_ofn.
  std::vector<CString> filters = m_filters;
  // Filters given to the constructor win; m_ofn.lpstrFilter is read only when there are none.
  if (filters.empty() && m_ofn.lpstrFilter) {
    CString joined;
    // Each step skips a string and its '\0', and an empty string ends the walk. "Text\0*.txt\0\0"
    // is joined as "Text|*.txt|", and the bar added below completes the form ParseFilter reads.
    for (const char* p = m_ofn.lpstrFilter; *p; p += strlen(p) + 1) {
      joined += p;
      joined += "|";
    }
    filters = ParseFilter(joined + "|");
  }
  QStringList qf;
  for (auto& f : filters) qf << Q(f);
  if (!qf.isEmpty()) {
    dlg->setNameFilters(qf);
    // nFilterIndex counts from 1. Zero or a number past the list leaves Qt's own choice of filter.
    int idx = (int)m_ofn.nFilterIndex - 1;
    if (idx >= 0 && idx < qf.size()) dlg->selectNameFilter(qf[idx]);
  }
  if (!m_strDefExt.IsEmpty()) dlg->setDefaultSuffix(Q(m_strDefExt));
  CString initialDir = m_ofn.lpstrInitialDir ? CString(m_ofn.lpstrInitialDir) : CString();
  CString file(m_szFileName);
  // The folder is set before the file because an absolute file name moves the dialog to its own
  // folder and so overrides this one.
  if (!initialDir.IsEmpty()) dlg->setDirectory(NativePath(initialDir));
  if (!file.IsEmpty()) {
    // Qt paths use '/', so "sub\a.txt" becomes "sub/a.txt". Only absolute names are looked up on
    // disk; a relative one is passed on as typed.
    QString f = Q(file).replace('\\', '/');
    if (QFileInfo(f).isAbsolute())
      dlg->selectFile(NativePath(file));
    else
      dlg->selectFile(f);
  }
  int r = RunQtDialog(dlg, m_bOpenFileDialog ? "open" : "save", m_pParentWnd);
  // Leaving here keeps the files chosen by an earlier run and the name buffer as they were.
  if (r != IDOK) return IDCANCEL;
  m_chosen.clear();
  for (const QString& s : dlg->selectedFiles()) m_chosen.push_back(C(s));
  if (m_chosen.empty()) return IDCANCEL;
  QString sel = dlg->selectedNameFilter();
  // Back to counting from 1. indexOf gives -1 for a filter that is not in the list, which is
  // stored as 0.
  m_ofn.nFilterIndex = (DWORD)(qf.indexOf(sel) + 1);
  CString path = m_chosen.front();
  if (multi && m_chosen.size() > 1) {
    // Several files: the folder, then each name, separated by '\0' and ended by two.
    std::string buf = C(QFileInfo(Q(path)).absolutePath()).str();
    buf.push_back('\0');
    for (auto& c : m_chosen) {
      buf += C(QFileInfo(Q(c)).fileName()).str();
      buf.push_back('\0');
    }
    buf.push_back('\0');
    if (buf.size() > sizeof(m_szFileName)) return IDCANCEL;  // the caller's buffer is too small
    memcpy(m_szFileName, buf.data(), buf.size());
  } else {
    // Equal length is refused as well, because the terminator needs a byte.
    if ((size_t)path.GetByteLength() >= sizeof(m_szFileName)) return IDCANCEL;
    memset(m_szFileName, 0, sizeof(m_szFileName));
    memcpy(m_szFileName, path.GetString(), path.GetByteLength());
    // For "/d/a.txt" the last slash is at 2 and the dot at 4, so the name starts at 3 and the
    // extension at 5. A dot that belongs to a folder, as in "/d.x/a", lies before the slash and
    // gives 0.
    int slash = path.ReverseFind('/');
    m_ofn.nFileOffset = (WORD)(slash + 1);
    int dot = path.ReverseFind('.');
    m_ofn.nFileExtension = (WORD)(dot > slash ? dot + 1 : 0);
  }
  return IDOK;
}

CString CFileDialog::GetPathName() const {
  // Until files have been chosen, this is the name given to the constructor, so the getters built
  // on it work before DoModal too.
  return m_chosen.empty() ? CString(m_szFileName) : m_chosen.front();
}

CString CFileDialog::GetFileName() const {
  CString p = GetPathName();
  // Both separators count, since an initial name may use either. With neither, both searches give
  // -1 and the whole path is the name.
  int slash = ulm_max(p.ReverseFind('/'), p.ReverseFind('\\'));
  return p.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  CString n = GetFileName();
  // Only the last dot counts: "a.tar.gz" has the extension "gz" here and the title "a.tar" in
  // GetFileTitle.
  int dot = n.ReverseFind('.');
  return dot < 0 ? CString() : n.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString n = GetFileName();
  int dot = n.ReverseFind('.');
  return dot < 0 ? n : n.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  CString p = GetPathName();
  int slash = ulm_max(p.ReverseFind('/'), p.ReverseFind('\\'));
  return slash < 0 ? CString() : p.Left(slash);
}

void* CFileDialog::GetStartPosition() const {
  // A position is an index counted from 1 and stored in a pointer, which leaves null free to mean
  // the end.
  return m_chosen.empty() ? nullptr : reinterpret_cast<void*>((uintptr_t)1);
}

CString CFileDialog::GetNextPathName(void*& pos) const {
  uintptr_t i = reinterpret_cast<uintptr_t>(pos);
  if (i == 0 || i > m_chosen.size()) {
    pos = nullptr;
    return CString();
  }
  CString r = m_chosen[i - 1];
  // With two files the position runs 1, 2, null, so a loop on a non-null position visits each file
  // once.
  pos = i < m_chosen.size() ? reinterpret_cast<void*>(i + 1) : nullptr;
  return r;
}

// ---------------------------------------------------------------- CColorDialog

COLORREF* CColorDialog::GetSavedCustomColors() {
  // One table shared by the dialogs that keep the default pointer, so custom colours picked in one
  // appear in the next. It lasts for the life of the process.
  static COLORREF colors[16] = {
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  return colors;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  m_cc.lStructSize = sizeof(m_cc);
  m_cc.rgbResult = clrInit;
  // Black, being 0, leaves the flag unset, but DoModal starts from rgbResult whatever the flag
  // says.
  m_cc.Flags = dwFlags | (clrInit ? CC_RGBINIT : 0);
  m_cc.lpCustColors = GetSavedCustomColors();
}

INT_PTR CColorDialog::DoModal() {
  AfxInitUserInterface();
  ModalQtDialog<QColorDialog> dlg(OwnerWidget(m_pParentWnd));
  dlg->setOption(QColorDialog::DontUseNativeDialog, true);
  dlg->setWindowTitle(QString::fromUtf8("Цвет"));
  // Qt keeps custom colours for the whole application, not per dialog, so they are loaded before
  // each run and copied back after OK. A null table skips both loops.
  for (int i = 0; i < 16 && m_cc.lpCustColors; ++i) {
    COLORREF c = m_cc.lpCustColors[i];
    QColorDialog::setCustomColor(i, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  }
  COLORREF c = m_cc.rgbResult;
  dlg->setCurrentColor(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  if (RunQtDialog(dlg, "color", m_pParentWnd) != IDOK) return IDCANCEL;
  QColor q = dlg->currentColor();
  m_cc.rgbResult = RGB(q.red(), q.green(), q.blue());
  for (int i = 0; i < 16 && m_cc.lpCustColors; ++i) {
    QColor k = QColorDialog::customColor(i);
    m_cc.lpCustColors[i] = RGB(k.red(), k.green(), k.blue());
  }
  return IDOK;
}

// ---------------------------------------------------------------- CFontDialog

CFontDialog::CFontDialog(LOGFONT* lplfInitial, DWORD dwFlags, HDC, CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  m_cf.lStructSize = sizeof(m_cf);
  m_cf.Flags = dwFlags;
  m_cf.lpLogFont = &m_lf;
  if (lplfInitial) {
    // The caller's structure is copied and not written back; the result is fetched with
    // GetCurrentFont.
    m_lf = *lplfInitial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
}

INT_PTR CFontDialog::DoModal() {
  AfxInitUserInterface();
  ModalQtDialog<QFontDialog> dlg(OwnerWidget(m_pParentWnd));
  dlg->setOption(QFontDialog::DontUseNativeDialog, true);
  dlg->setWindowTitle(QString::fromUtf8("Шрифт"));
  if (m_cf.Flags & CF_INITTOLOGFONTSTRUCT) {
    // Heights are pixels at 96 dots per inch; negative heights are character heights.
    int px = m_lf.lfHeight < 0 ? -m_lf.lfHeight : m_lf.lfHeight;
    // Adding 48, half of 96, rounds to the nearest point: a height of -13 gives (936 + 48) / 96 =
    // 10. Height 0 falls back to 10 points.
    int pt = px ? (px * 72 + 48) / 96 : 10;
    QFont f = DialogFont(m_lf.lfFaceName, pt, m_lf.lfWeight, m_lf.lfItalic);
    f.setUnderline(m_lf.lfUnderline);
    f.setStrikeOut(m_lf.lfStrikeOut);
    dlg->setCurrentFont(f);
  }
  if (RunQtDialog(dlg, "font", m_pParentWnd) != IDOK) return IDCANCEL;
  QFont f = dlg->selectedFont();
  // pointSize() is -1 for a font sized in pixels, so its pixels are converted as above.
  int pt = f.pointSize() > 0 ? f.pointSize() : (f.pixelSize() * 72 + 48) / 96;
  m_cf.iPointSize = pt * 10;
  // The reverse conversion, stored negative as a character height: 10 points give (960 + 36) / 72
  // = 13, so -13, which reads back as 10 points.
  m_lf.lfHeight = -((pt * 96 + 36) / 72);
  m_lf.lfWeight = f.bold() ? FW_BOLD : FW_NORMAL;
  m_lf.lfItalic = f.italic();
  m_lf.lfUnderline = f.underline();
  m_lf.lfStrikeOut = f.strikeOut();
  QByteArray face = f.family().toUtf8();
  memset(m_lf.lfFaceName, 0, sizeof m_lf.lfFaceName);
  // One byte is held back, so the zeros written above terminate a name that fills the field.
  memcpy(m_lf.lfFaceName, face.constData(), ulm_min((int)face.size(), LF_FACESIZE - 1));
  return IDOK;
}

// ---------------------------------------------------------------- folder browser

namespace {

// The window the browse callback talks to: BFFM_SETSELECTION moves the dialog to a folder.
class CBrowseProxy : public CWnd {
 public:
  // Becomes null by itself when the dialog is destroyed, so a late message cannot reach a deleted
  // dialog.
  QPointer<QFileDialog> dlg;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == BFFM_SETSELECTION && dlg && lParam) {
      // lParam is read as a path string only when wParam is nonzero. Otherwise the dialog stays
      // where it is, though the message still returns TRUE.
      QString path = wParam ? NativePath(CString(reinterpret_cast<const char*>(lParam))) : QString();
      if (!path.isEmpty()) dlg->setDirectory(path);
      return TRUE;
    }
    // Accepted without effect.
    if (message == BFFM_SETSTATUSTEXT || message == BFFM_ENABLEOK) return 0;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* lpbi) {
  if (!lpbi) return nullptr;
  AfxInitUserInterface();
  CWnd* parent = CWnd::FromHandle(lpbi->hwndOwner);
  ModalQtDialog<QFileDialog> dlg(OwnerWidget(parent));
  dlg->setOption(QFileDialog::DontUseNativeDialog, true);
  dlg->setFileMode(QFileDialog::Directory);
  dlg->setOption(QFileDialog::ShowDirsOnly, true);
  dlg->setWindowTitle(QString::fromUtf8(lpbi->lpszTitle ? lpbi->lpszTitle : "Обзор папок"));
  dlg->setLabelText(QFileDialog::Accept, QString::fromUtf8("ОК"));
  dlg->setLabelText(QFileDialog::Reject, QString::fromUtf8("Отмена"));
  CBrowseProxy proxy;
  proxy.dlg = dlg.get();
  // The callback needs a real window handle to send messages to. This one has no size and must
  // exist before BFFM_INITIALIZED goes out.
  proxy.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
  // Called before the dialog runs, so a BFFM_SETSELECTION sent from inside the callback decides
  // the folder it opens in.
  if (lpbi->lpfn) lpbi->lpfn(proxy.m_hWnd, BFFM_INITIALIZED, 0, lpbi->lParam);
  int r = RunQtDialog(dlg, "folder", parent);
  proxy.DestroyWindow();
  // The result is tested first because the dialog may no longer exist after a cancel.
  if (r != IDOK || dlg->selectedFiles().isEmpty()) return nullptr;
  QByteArray path = dlg->selectedFiles().front().toUtf8();
  if (lpbi->pszDisplayName) {
    QByteArray name = QFileInfo(dlg->selectedFiles().front()).fileName().toUtf8();
    // pszDisplayName must have room for MAX_PATH bytes; a longer name is cut to leave space for
    // the terminator.
    int n = ulm_min((int)name.size(), MAX_PATH - 1);
    memcpy(lpbi->pszDisplayName, name.constData(), n);
    lpbi->pszDisplayName[n] = 0;
  }
  // path is declared with one element but runs on to the end of the block: "/tmp" takes 5 bytes
  // with its terminator. The block comes from malloc to match the free in CoTaskMemFree.
  auto* pidl = static_cast<ITEMIDLIST_*>(malloc(path.size() + 1));
  memcpy(pidl->path, path.constData(), path.size() + 1);
  return pidl;
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPTSTR pszPath) {
  if (!pidl || !pszPath) return FALSE;
  size_t n = strlen(pidl->path);
  // pszPath must hold MAX_PATH bytes. A path that would not fit with its terminator is refused,
  // not cut.
  if (n >= MAX_PATH) return FALSE;
  memcpy(pszPath, pidl->path, n + 1);
  return TRUE;
}

void CoTaskMemFree(void* pv) {
  free(pv);
}

// ---------------------------------------------------------------- the text to find

namespace ulm::ui {

// text supplies the initial value and is replaced only on acceptance. Accepting an empty field
// also returns TRUE, so callers must check for empty text themselves.
BOOL AskFindText(CWnd* pParent, CString& text) {
  AfxInitUserInterface();
  ModalQtDialog<QInputDialog> dlg(OwnerWidget(pParent));
  dlg->setWindowTitle(QString::fromUtf8("Найти"));
  dlg->setLabelText(QString::fromUtf8("Что искать:"));
  dlg->setTextValue(Q(text));
  dlg->setOkButtonText(QString::fromUtf8("Найти"));
  dlg->setCancelButtonText(QString::fromUtf8("Отмена"));
  if (RunQtDialog(dlg, "find", pParent) != IDOK) return FALSE;
  text = C(dlg->textValue());
  return TRUE;
}

}  // namespace ulm::ui
