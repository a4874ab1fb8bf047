// The application object, its message loop and idle time, the Qt message boxes, cursors and the
// system's colours and metrics.
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QFont>
#include <QFontDatabase>
#include <QImageReader>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <string>

#include "core/MessageBox.h"
#include "res/Templates.h"
#include "system/Process.h"
#include "ui/CWinApp.h"
#include "ui/ModalWait.h"
#include "ui/LogFont.h"
#include "ui/internal/WndImpl.h"

namespace {

// A desktop program builds and drops the same large arrays again and again (a document's cells, a
// result set's rows): freed memory is kept for the next of them instead of being handed back to the
// system, whose fresh pages cost a first touch each. Blocks of up to 32 MB come from the heap, and
// its top is given back only past 64 MB free (the largest figures the C library would grow its own
// limits to while it runs).
void KeepFreedMemory() {
#if defined(__GLIBC__)
  // Setting either limit also turns off glibc's own adjusting of them at run time, so both are set
  // here and stay as given.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

// The current application, not owned. The first CWinApp constructed takes the place and keeps it,
// except that a later one replaces g_defaultApp.
CWinApp* g_app = nullptr;
HINSTANCE g_instance = reinterpret_cast<HINSTANCE>(0x400000);
CWinApp* g_defaultApp = nullptr;  // made by AfxInitUserInterface when the program has none
}  // namespace

namespace ulm::ui {

// Goes through the application's virtual PreTranslateMessage, so an override there sees the
// message first. With no application the walk runs up the window tree without a stop window.
BOOL PreTranslate(MSG* pMsg) {
  if (CWinThread* t = AfxGetThread()) return t->PreTranslateMessage(pMsg);
  return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

// The main window's end is the program's end: the pointer is cleared first, so nothing reaches the
// dead window through GetMainWnd, then the quit message makes Run return. Other windows go without
// effect here.
void AfterNcDestroy(CWnd* pWnd) {
  CWinThread* t = AfxGetThread();
  if (t && t->m_pMainWnd == pWnd) {
    t->m_pMainWnd = nullptr;
    AfxPostQuitMessage(0);
  }
}

// The Windows faces the system names, mapped onto fonts with the same metrics.
QString MapFace(const char* face) {
  // Compared in lower case and without outer blanks, so " Arial Cyr" becomes "arial" and gives
  // Liberation Sans. A null or empty face gives the same; a face in none of the lists ends at
  // DejaVu Sans.
  CString f(face ? face : "");
  f.MakeLower();
  f.Trim();
  if (f.Right(4) == " cyr") f = f.Left(f.GetLength() - 4);
  if (f == "times new roman" || f == "times" || f == "serif") return "Liberation Serif";
  if (f == "courier new" || f == "courier" || f == "lucida console" || f == "fixedsys" || f == "terminal" ||
      f == "monospace")
    return "Liberation Mono";
  if (f == "arial" || f == "ms sans serif" || f == "ms shell dlg" || f == "ms shell dlg 2" ||
      f == "microsoft sans serif" || f == "tahoma" || f == "helv" || f == "system" || f.IsEmpty() ||
      f == "sans serif" || f == "arial narrow")
    return "Liberation Sans";
  return "DejaVu Sans";
}

// Adding 36, half of 72, rounds the division to the nearest pixel: 8 points give (768 + 36) / 72 =
// 11 pixels. Sizes below 1 count as 1, and weights from 600 up are bold.
QFont DialogFont(const char* face, int pointSize, int weight, bool italic) {
  QFont font(MapFace(face));
  // Sizes are points at 96 dots per inch, whatever the screen says, so that dialogs measure the
  // same on every machine.
  int px = (ulm_max(1, pointSize) * 96 + 36) / 72;
  font.setPixelSize(px);
  if (weight >= 600) font.setBold(true);
  font.setItalic(italic);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

namespace {
FontResolver g_fontResolver = nullptr;
// One hook for both directions: called with a painter it opens a DC on it, called with a null
// painter and a DC it closes that DC. Null until SetPainterDC is called.
PainterDC g_painterDC = nullptr;
}  // namespace

void SetFontResolver(FontResolver fn) {
  g_fontResolver = fn;
}
// Returns the hook that was set before, so a caller can put it back.
PainterDC SetPainterDC(PainterDC fn) {
  PainterDC old = g_painterDC;
  g_painterDC = fn;
  return old;
}
HDC BeginPainterDC(QPainter* painter) {
  return g_painterDC ? g_painterDC(painter, nullptr) : nullptr;
}
// Ignores a null DC, so it may follow a BeginPainterDC that found no hook.
void EndPainterDC(HDC dc) {
  if (g_painterDC && dc) g_painterDC(nullptr, dc);
}

QFont FontFromLogFont(const LOGFONT& lf) {
  // Heights are pixels (negative: the character height, positive: the cell height).
  QFont f(MapFace(lf.lfFaceName));
  // -13 gives 13 pixels; a cell height of 20 gives 20 * 4 / 5 = 16; 0 gives 11, the size
  // DialogFont makes of 8 points. A cell height of 1 comes out as 0 and is raised to 1 below,
  // since Qt takes only positive pixel sizes.
  int px = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight > 0 ? lf.lfHeight * 4 / 5 : 11;
  f.setPixelSize(ulm_max(1, px));
  f.setBold(lf.lfWeight >= 600);
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  return f;
}

// On false, out is left as it was, so a caller can fill it with a fallback font beforehand.
bool ResolveFont(CFont* pFont, QFont& out) {
  LOGFONT lf{};
  if (!g_fontResolver || !pFont || !g_fontResolver(pFont, &lf)) return false;
  out = FontFromLogFont(lf);
  return true;
}

}  // namespace ulm::ui

using namespace ulm::ui;

// The text lives in a buffer of the calling thread: the pointer holds until the next call on that
// thread, so copy it to keep it longer.
ULM_EXPORT const char* AfxMapFontFace(const char* face) {
  static thread_local std::string s;
  s = MapFace(face).toStdString();
  return s.c_str();
}

// ---------------------------------------------------------------- message boxes through Qt

namespace {

// The handler behind AfxShowMessageBox once InstallQtMessageBoxes has set it. It builds the
// buttons from nType, runs the box in its own event loop and turns the clicked button back into an
// ID value. Without an owner the main window serves as one, and without that the box has no
// parent.
int QtMessageBox(HWND hOwner, const char* pszText, const char* pszCaption, UINT nType) {
  EnsureApplication();
  QWidget* parent = Widget(hOwner);
  if (!parent) {
    if (CWnd* main = AfxGetMainWnd()) parent = Widget(ulm_SafeHwnd(main));
  }
  // An owner may be a control inside a window; the box belongs to the top-level window around it.
  if (parent) parent = parent->window();
  ModalQtDialog<QMessageBox> box(parent);
  box->setWindowTitle(QString::fromUtf8(pszCaption && *pszCaption ? pszCaption : AfxGetMessageBoxCaption()));
  box->setText(QString::fromUtf8(pszText ? pszText : ""));
  switch (nType & MB_ICONMASK) {
    case MB_ICONHAND:
      box->setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box->setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      box->setIcon(QMessageBox::Warning);
      break;
    case MB_ICONASTERISK:
      box->setIcon(QMessageBox::Information);
      break;
    default:
      box->setIcon(QMessageBox::NoIcon);
      break;
  }
  struct B {
    int id;
    const char* text;
    QMessageBox::ButtonRole role;
  };
  // The order here counts: set[i] belongs to buttons[i], and the default-button bits of nType are
  // an index into it. Where the buttons stand on the screen is up to Qt, by their roles.
  std::vector<B> set;
  int closed = IDCANCEL;  // the answer of a box that goes without a choice
  switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL:
      set = {{IDOK, "ОК", QMessageBox::AcceptRole}, {IDCANCEL, "Отмена", QMessageBox::RejectRole}};
      break;
    case MB_ABORTRETRYIGNORE:
      set = {{IDABORT, "Прервать", QMessageBox::RejectRole},
             {IDRETRY, "Повторить", QMessageBox::AcceptRole},
             {IDIGNORE, "Пропустить", QMessageBox::DestructiveRole}};
      closed = IDABORT;
      break;
    case MB_YESNOCANCEL:
      set = {{IDYES, "Да", QMessageBox::YesRole},
             {IDNO, "Нет", QMessageBox::NoRole},
             {IDCANCEL, "Отмена", QMessageBox::RejectRole}};
      break;
    case MB_YESNO:
      set = {{IDYES, "Да", QMessageBox::YesRole}, {IDNO, "Нет", QMessageBox::NoRole}};
      // There is no Cancel button here, so a box that goes without a choice counts as No; IDCANCEL
      // would be an answer the caller never offered.
      closed = IDNO;
      break;
    case MB_RETRYCANCEL:
      set = {{IDRETRY, "Повторить", QMessageBox::AcceptRole}, {IDCANCEL, "Отмена", QMessageBox::RejectRole}};
      break;
    default:
      set = {{IDOK, "ОК", QMessageBox::AcceptRole}};
      closed = IDOK;
      break;
  }
  std::vector<QPushButton*> buttons;
  for (auto& b : set) buttons.push_back(box->addButton(QString::fromUtf8(b.text), b.role));
  // The default-button bits hold 0x100 for the second button, so the shift gives 1: with MB_YESNO
  // that is No. An index past the last button, such as the third of two, falls back to the first.
  size_t def = (nType & MB_DEFMASK) >> 8;
  if (def >= buttons.size()) def = 0;
  box->setDefaultButton(buttons[def]);
  // Escape closes only boxes that have a Cancel button (or the single OK).
  for (size_t i = 0; i < set.size(); ++i)
    if (set[i].id == IDCANCEL || set.size() == 1) box->setEscapeButton(buttons[i]);
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(0);
  // An unattended run (the snapshot setting) answers every box with its default button and
  // reports the text on the error output.
  if (ulm::ui::IsUnattendedRun()) {
    // Returns before exec(), so nothing waits for a user who is not there.
    fprintf(stderr, "message box: %s\n", pszText ? pszText : "");
    return set[def].id;
  }
  // Under a wait limit (test runs) a box left unanswered is named and closed without a choice.
  QTimer waitLimit;
  bool unanswered = false;
  if (int limit = ulm::ui::ModalWaitLimit(); limit > 0) {
    waitLimit.setSingleShot(true);
    // The box can be destroyed with its owner before the time is up; the guard then reads null and
    // the timer does nothing.
    QPointer<QMessageBox> guard = box.get();
    QObject::connect(&waitLimit, &QTimer::timeout, [guard, limit, &unanswered]() {
      if (!guard) return;
      // Captured by reference: this is sound because the timer is a local of the same function and
      // cannot fire after it returns. The flag tells a box closed by the limit from one the user
      // answered.
      unanswered = true;
      fprintf(stderr, "message box \"%s\" left unanswered for %d s: closed\n", guard->text().toUtf8().constData(),
              limit);
      guard->done(0);
    });
    waitLimit.start(limit * 1000);
  }
  // Handlers of any window can run inside this call, so box has to be tested again before it is
  // used.
  box->exec();
  // A box whose owner was destroyed while it waited went with it, without a choice.
  if (!box || unanswered) return closed;
  QAbstractButton* clicked = box->clickedButton();
  for (size_t i = 0; i < set.size(); ++i)
    if (clicked == buttons[i]) return set[i].id;
  // Reached when no button of the set was recorded as clicked; the answer then follows from nType
  // alone.
  return AfxDefaultMessageBoxResult(nType);
}

// The previous handler is learnt only by setting a new one, so this one is set first and a foreign
// one put back afterwards. Calling it again changes nothing.
void InstallQtMessageBoxes() {
  // Tests and tools install their own answerer first; that one stays.
  ULM_MESSAGEBOX_HANDLER prev = AfxSetMessageBoxHandler(&QtMessageBox);
  if (prev && prev != &QtMessageBox) AfxSetMessageBoxHandler(prev);
}

}  // namespace

// Takes the same route as AfxMessageBox, so an installed answerer catches these boxes too.
int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType) {
  return AfxShowMessageBox(hWnd, lpText, lpCaption, uType);
}

void MessageBeep(UINT) {
  if (QCoreApplication::instance()) QApplication::beep();
}

// ---------------------------------------------------------------- CWinThread

CWinThread::CWinThread() = default;
CWinThread::~CWinThread() = default;

BOOL CWinThread::InitInstance() {
  return FALSE;
}
int CWinThread::ExitInstance() {
  return QuitCode();
}

// First the windows from the message's own one up to the main window are asked. A modeless dialog
// lies outside the main window's tree, so that walk does not reach the main window and it is asked
// separately; the IsInTree test keeps it from being asked twice. IsWindow is checked because a
// handler in the walk may have destroyed it.
BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  CWnd* main = GetMainWnd();
  HWND stop = main ? ulm_SafeHwnd(main) : nullptr;
  if (CWnd::WalkPreTranslateTree(stop, pMsg)) return TRUE;
  // The main window sees messages of its modeless dialogs too.
  if (main && pMsg->hwnd && !IsInTree(stop, pMsg->hwnd) && IsWindow(stop)) {
    if (main->PreTranslateMessage(pMsg)) return TRUE;
  }
  return FALSE;
}

// Mouse moves and timer messages come in streams; FALSE for them lets a caller skip idle work that
// would otherwise be repeated after each.
BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  return pMsg->message != WM_MOUSEMOVE && pMsg->message != WM_TIMER && pMsg->message != 0x0118;
}

// The work is done in the first round, lCount 0, and the result is then FALSE, so Run goes on to
// wait for a message. An override that returns TRUE is called again with 1, 2 and so on. A hidden
// main window gets no command updates.
BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    // Let the main window's controls and bars update their commands.
    if (CWnd* main = GetMainWnd(); main && main->IsWindowVisible()) {
      main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
      ulm::ui::TakeSnapshotIfAsked(main);
    }
  }
  return lCount < 0;
}

BOOL CWinThread::PumpMessage() {
  return PumpOnce(true) ? TRUE : FALSE;
}

int CWinThread::Run() {
  for (;;) {
    LONG lIdle = 0;
    // Idle rounds come before each message, not only when the queue has been empty. A pending quit
    // stops them, so an override that keeps asking for more cannot hold up the end.
    while (!QuitPending() && OnIdle(lIdle++)) {
    }
    if (!PumpMessage()) break;
  }
  // Cleared so that a message loop started later does not end at once on the old quit.
  ClearQuit();
  return ExitInstance();
}

CWnd* CWinThread::GetMainWnd() {
  return m_pMainWnd;
}

// ---------------------------------------------------------------- CCommandLineInfo

CCommandLineInfo::CCommandLineInfo() : m_nShellCommand(FileNew) {}
CCommandLineInfo::~CCommandLineInfo() = default;

// Switches are compared without regard to case and unknown ones are ignored. Only the first plain
// argument becomes the file name.
void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL) {
  if (bFlag) {
    CString p(pszParam);
    if (p.CompareNoCase("nologo") == 0)
      m_bShowSplash = FALSE;
    else if (p.CompareNoCase("embedding") == 0)
      m_bRunEmbedded = TRUE;
    else if (p.CompareNoCase("automation") == 0)
      m_bRunAutomated = TRUE;
    else if (p.CompareNoCase("p") == 0)
      m_nShellCommand = FilePrint;
    else if (p.CompareNoCase("dde") == 0)
      m_nShellCommand = FileDDE;
    return;
  }
  if (m_strFileName.IsEmpty()) {
    m_strFileName = pszParam;
    // Only the default command changes into opening: for "/p plan.doc" the command stays
    // FilePrint, with plan.doc as the file to print.
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
  }
}

// ---------------------------------------------------------------- CWinApp

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  if (lpszAppName) m_strAppName = lpszAppName;
  // Points into m_strAppName, so that string must not change while the pointer is in use. It stays
  // null without a name, and AfxWinMain then puts the program's file name there.
  m_pszAppName = m_strAppName.IsEmpty() ? nullptr : m_strAppName.GetString();
  m_hInstance = g_instance;
  // A program's global application object registers itself here before main runs. A second object
  // does not push it out; only the stand-by g_defaultApp gives way.
  if (!g_app || g_app == g_defaultApp) g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitApplication() {
  return TRUE;
}
BOOL CWinApp::InitInstance() {
  return TRUE;
}
int CWinApp::ExitInstance() {
  return QuitCode();
}
int CWinApp::Run() {
  return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount) {
  return CWinThread::OnIdle(lCount);
}

// The null caption makes the Qt box use AfxGetMessageBoxCaption().
int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
  return AfxShowMessageBox(m_pMainWnd ? ulm_SafeHwnd(m_pMainWnd) : nullptr, lpszPrompt, nullptr, nType);
}

void CWinApp::WinHelp(DWORD_PTR, UINT) {}

// AfxWinMain fills m_argc and m_argv just before InitInstance, so this can be called from there
// on. Argument 0, the program itself, is passed over, and one leading '-' or '/' is taken off.
void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  for (int i = 1; i < m_argc; ++i) {
    const char* p = m_argv[i];
    BOOL bFlag = FALSE;
    BOOL bLast = (i == m_argc - 1);
    if (p[0] == '-' || p[0] == '/') {
      bFlag = TRUE;
      ++p;
    }
    rCmdInfo.ParseParam(p, bFlag, bLast);
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo&) {
  return TRUE;
}

namespace {
struct CursorShape {
  uintptr_t id;
  Qt::CursorShape shape;
};
// A stock cursor's id is also its handle: LoadCursor returns the number unchanged and CursorOf
// finds the shape by it.
const CursorShape kCursors[] = {
    {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},     {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor},   {32646, Qt::SizeAllCursor},
    {32642, Qt::SizeFDiagCursor}, {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor},
    {32645, Qt::SizeVerCursor},   {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor},      {32651, Qt::WhatsThisCursor},
};
HCURSOR g_cursor = nullptr;
// Screen coordinates with right and bottom excluded; holds a meaning only while g_clipOn is true.
RECT g_clip{0, 0, 0, 0};
bool g_clipOn = false;

// Cursors of the resource libraries by handle, and their handles by resource name.
struct ResourceCursors {
  std::map<uintptr_t, QCursor> byHandle;
  std::map<std::string, uintptr_t> byName;
  // Counted up from far above the stock ids (the highest is 32651), so a resource cursor's handle
  // is never taken for a stock one.
  uintptr_t next = 0x7C000;
};
ResourceCursors& resourceCursors() {
  // Never deleted: the pixmaps in these cursors would otherwise be destroyed at program exit, when
  // QApplication may be gone already.
  static ResourceCursors* r = new ResourceCursors;
  return *r;
}

// A null or unknown handle gives the arrow. SetCursor treats null itself, before it comes here.
QCursor CursorOf(HCURSOR h) {
  for (auto& c : kCursors)
    if (reinterpret_cast<HCURSOR>(c.id) == h) return QCursor(c.shape);
  auto& r = resourceCursors();
  auto it = r.byHandle.find(reinterpret_cast<uintptr_t>(h));
  return it == r.byHandle.end() ? QCursor(Qt::ArrowCursor) : it->second;
}

// The picture and hot spot of a cursor file (its first image).
bool ReadCursorFile(const std::vector<unsigned char>& data, QCursor& out) {
  // 22 bytes are the 6-byte file header and the first 16-byte image entry, so the reads below stay
  // inside the data. Type 2 in bytes 2 and 3 marks a cursor; an icon file, type 1, is refused.
  if (data.size() < 22 || data[2] != 2 || data[3] != 0) return false;
  // The hot spot is two 16-bit numbers, low byte first: bytes 5 and 0 give 5.
  int hx = data[10] | (data[11] << 8), hy = data[12] | (data[13] << 8);
  QByteArray bytes(reinterpret_cast<const char*>(data.data()), (qsizetype)data.size());
  QBuffer buf(&bytes);
  buf.open(QIODevice::ReadOnly);
  QImage img = QImageReader(&buf, "cur").read();
  if (img.isNull()) return false;
  out = QCursor(QPixmap::fromImage(img), hx, hy);
  return true;
}
}  // namespace

HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName) {
  // The name may be a number carried in the pointer, so it is compared as a number before anything
  // reads it as text.
  uintptr_t id = reinterpret_cast<uintptr_t>(lpCursorName);
  for (auto& c : kCursors)
    if (c.id == id) return reinterpret_cast<HCURSOR>(id);
  // A CURSOR resource of the libraries; the same name gives the same handle. Without one, the
  // arrow.
  std::string key =
      IS_INTRESOURCE(lpCursorName) ? "#" + std::to_string(id) : CString(lpCursorName).MakeUpper().str();
  // The key is "#101" for number 101 and the upper-case text for a name, so names match in any
  // case. Only cursors that were read get an entry; a name that was not found is searched again at
  // the next call.
  auto& r = resourceCursors();
  if (auto it = r.byName.find(key); it != r.byName.end()) return reinterpret_cast<HCURSOR>(it->second);
  const ulm::res::BinaryResource* b =
      lpCursorName ? AfxFindBinaryResource(hInstance, lpCursorName, RT_CURSOR) : nullptr;
  QCursor cursor;
  if (!b || !ReadCursorFile(b->data, cursor)) return reinterpret_cast<HCURSOR>((uintptr_t)32512);
  uintptr_t h = r.next++;
  r.byHandle[h] = cursor;
  r.byName[key] = h;
  return reinterpret_cast<HCURSOR>(h);
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const {
  // The leading :: picks the free function; without it the member would hide it and the call would
  // come back here.
  return ::LoadCursor(nullptr, lpszResourceName);
}
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
  return ::LoadCursor(nullptr, reinterpret_cast<LPCTSTR>((uintptr_t)nIDResource));
}
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const {
  return ::LoadCursor(nullptr, lpszCursorName);
}
HCURSOR CWinApp::LoadOEMCursor(UINT nIDCursor) const {
  return ::LoadCursor(nullptr, reinterpret_cast<LPCTSTR>((uintptr_t)nIDCursor));
}
HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
  return ulm::ui::LoadIconResource(nullptr, lpszResourceName);
}
HICON CWinApp::LoadIcon(UINT nIDResource) const {
  return ulm::ui::LoadIconResource(nullptr, MAKEINTRESOURCE(nIDResource));
}
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const {
  return ulm::ui::LoadStandardIconById(lpszIconName);
}

// Nested waits are counted, but Qt's stack of override cursors gets only one entry: the step from
// 0 to 1 sets it and the step from 1 to 0 takes it off. A surplus -1 is ignored. Code 0 leaves the
// count alone and sets the cursor again if a wait is on and the override has been taken off
// meanwhile.
void CWinApp::DoWaitCursor(int nCode) {
  EnsureApplication();
  if (nCode > 0) {
    if (m_nWaitCursorCount++ == 0) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else if (nCode < 0) {
    if (m_nWaitCursorCount > 0 && --m_nWaitCursorCount == 0) QApplication::restoreOverrideCursor();
  } else if (m_nWaitCursorCount > 0 && !QApplication::overrideCursor()) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
}

BOOL AfxIsWaitCursorShown() {
  // Asks Qt for the cursor really in force instead of the count.
  const QCursor* c = QCoreApplication::instance() ? QApplication::overrideCursor() : nullptr;
  return c && c->shape() == Qt::WaitCursor;
}

CWaitCursor::CWaitCursor() {
  // Makes sure there is an application object, so the next line and Restore() can use AfxGetApp()
  // without a test. The destructor does test, as the object may be gone by then.
  AfxInitUserInterface();
  AfxGetApp()->DoWaitCursor(1);
}
CWaitCursor::~CWaitCursor() {
  if (CWinApp* a = AfxGetApp()) a->DoWaitCursor(-1);
}
void CWaitCursor::Restore() {
  AfxGetApp()->DoWaitCursor(0);
}

namespace ulm::ui {
// The widget under the mouse while WM_SETCURSOR is processed: SetCursor shapes it.
QPointer<QWidget> g_cursorTarget;
void SetClassCursor(QWidget* w, HCURSOR h) {
  if (w && h) w->setCursor(CursorOf(h));
}
}  // namespace ulm::ui

// The handle is kept even when no QApplication exists yet, so the returned previous value stays
// right. The shape goes to g_cursorTarget if one is set, otherwise to the widget under the mouse.
// A null handle hides the cursor over that widget.
HCURSOR SetCursor(HCURSOR hCursor) {
  HCURSOR old = g_cursor;
  g_cursor = hCursor;
  if (QCoreApplication::instance()) {
    QWidget* w =
        ulm::ui::g_cursorTarget ? ulm::ui::g_cursorTarget.data() : QApplication::widgetAt(QCursor::pos());
    if (w) {
      if (hCursor)
        w->setCursor(CursorOf(hCursor));
      else
        w->setCursor(QCursor(Qt::BlankCursor));
    }
  }
  return old;
}

HCURSOR GetCursor() {
  return g_cursor;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  EnsureApplication();
  QPoint p = QCursor::pos();
  lpPoint->x = p.x();
  lpPoint->y = p.y();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  EnsureApplication();
  // The right and bottom edges are outside the clip: with left 0 and right 100, x = 250 becomes 99
  // and x = -5 becomes 0.
  if (g_clipOn) {
    x = ulm_max((int)g_clip.left, ulm_min(x, (int)g_clip.right - 1));
    y = ulm_max((int)g_clip.top, ulm_min(y, (int)g_clip.bottom - 1));
  }
  QCursor::setPos(x, y);
  return TRUE;
}

BOOL ClipCursor(const RECT* lpRect) {
  g_clipOn = lpRect != nullptr;
  if (lpRect) g_clip = *lpRect;
  return TRUE;
}

// With no clip set the answer is the primary screen's rectangle.
BOOL GetClipCursor(LPRECT lpRect) {
  if (!lpRect) return FALSE;
  if (g_clipOn)
    *lpRect = g_clip;
  else
    GetMonitorRect(nullptr, lpRect, nullptr);
  return TRUE;
}

// The count starts at 0, so a first call with FALSE returns -1 and a following TRUE brings it back
// to 0.
int ShowCursor(BOOL bShow) {
  static int count = 0;
  count += bShow ? 1 : -1;
  return count;
}

// ---------------------------------------------------------------- globals

CWinApp* AfxGetApp() {
  return g_app;
}
CWinThread* AfxGetThread() {
  return g_app;
}
CWnd* AfxGetMainWnd() {
  CWinThread* t = AfxGetThread();
  return t ? t->GetMainWnd() : nullptr;
}
HINSTANCE AfxGetInstanceHandle() {
  return g_instance;
}
LPCTSTR AfxGetAppName() {
  return g_app ? g_app->m_pszAppName : "";
}
void AfxPostQuitMessage(int nExitCode) {
  ::PostQuitMessage(nExitCode);
}

// Can be called any number of times, and CWaitCursor does so for each object. Style, font and
// memory settings are made once; the message-box handler and the wait pump are set at each call.
// Afterwards AfxGetApp() is not null. EnsureApplication comes first because the style and the font
// need a QApplication.
void AfxInitUserInterface() {
  EnsureApplication();
  static bool done = false;
  if (!done) {
    done = true;
    KeepFreedMemory();
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(DialogFont("MS Sans Serif", 8, 400, false));
    // The end of the main window, through AfterNcDestroy, ends the program; Qt must not quit by
    // itself when some other last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  InstallQtMessageBoxes();
  // Waiting for another program keeps the windows alive.
  ulm::SetWaitPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
  if (!g_app) {
    g_defaultApp = new CWinApp("Ulmavet");
    g_app = g_defaultApp;
  }
}

void AfxPumpPendingMessages() {
  EnsureApplication();
  // Handling an event can post further ones, so several rounds are made. The fixed number keeps
  // handlers that post without end from holding the caller here.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

int AfxWinMain(int argc, char** argv) {
  // QApplication keeps a reference to argc for its whole life, so it gets a static variable and
  // not the parameter.
  static int s_argc = argc;
  if (!QCoreApplication::instance()) MakeApplication(s_argc, argv);
  CWinApp* app = AfxGetApp();
  AfxInitUserInterface();
  // Read after AfxInitUserInterface, which makes an application when the program has none, so app
  // is not null from here on.
  app = AfxGetApp();
  app->m_argc = argc;
  app->m_argv = argv;
  CString cmd;
  for (int i = 1; i < argc; ++i) {
    // The arguments are joined by single blanks without quotes; where one argument ends is known
    // only from m_argv.
    if (i > 1) cmd += " ";
    cmd += argv[i];
  }
  app->m_strCmdLine = cmd;
  app->m_lpCmdLine = const_cast<char*>(app->m_strCmdLine.GetString());
  if (!app->m_pszExeName && argc > 0) {
    // Static because m_pszExeName keeps pointing into it. For "/usr/bin/plan" the last slash is at
    // 8 and the name becomes "plan"; without a slash the whole text stays.
    static CString exe;
    exe = argv[0];
    int slash = exe.ReverseFind('/');
    if (slash >= 0) exe = exe.Mid(slash + 1);
    app->m_pszExeName = exe;
  }
  if (!app->m_pszAppName) app->m_pszAppName = app->m_pszExeName;
  // When either step fails, Run is not entered: a main window already made is destroyed, and
  // ExitInstance still runs and gives the exit code.
  if (!app->InitApplication() || !app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

// ---------------------------------------------------------------- system information

COLORREF GetSysColor(int nIndex) {
  switch (nIndex) {
    case COLOR_SCROLLBAR:
      return RGB(200, 200, 200);
    case COLOR_BACKGROUND:
      return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION:
      return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION:
      return RGB(128, 128, 128);
    case COLOR_MENU:
      return RGB(212, 208, 200);
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
      return RGB(0, 0, 0);
    case COLOR_MENUTEXT:
      return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT:
      return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT:
      return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER:
      return RGB(212, 208, 200);
    case COLOR_INACTIVEBORDER:
      return RGB(212, 208, 200);
    case COLOR_APPWORKSPACE:
      return RGB(128, 128, 128);
    case COLOR_HIGHLIGHT:
      return RGB(10, 36, 106);
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    case COLOR_BTNFACE:
      return RGB(212, 208, 200);
    case COLOR_BTNSHADOW:
      return RGB(128, 128, 128);
    case COLOR_GRAYTEXT:
      return RGB(128, 128, 128);
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT:
      return RGB(212, 208, 200);
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW:
      return RGB(64, 64, 64);
    case COLOR_3DLIGHT:
      return RGB(212, 208, 200);
    case COLOR_INFOTEXT:
      return RGB(0, 0, 0);
    case COLOR_INFOBK:
      return RGB(255, 255, 225);
    case COLOR_HOTLIGHT:
      return RGB(0, 0, 255);
    case COLOR_GRADIENTACTIVECAPTION:
      return RGB(166, 202, 240);
    case COLOR_GRADIENTINACTIVECAPTION:
      return RGB(192, 192, 192);
    case COLOR_MENUHILIGHT:
      return RGB(10, 36, 106);
    case COLOR_MENUBAR:
      return RGB(212, 208, 200);
    default:
      return 0;
  }
}

// The handle is just the index plus one, as Windows allows for class brushes: colour 0 gives 1 and
// so differs from a null brush. Nothing is allocated.
HBRUSH GetSysColorBrush(int nIndex) {
  return reinterpret_cast<HBRUSH>((uintptr_t)(nIndex + 1));
}

// Uses the window's screen, then the primary one, then 1024 by 768 if there is no screen. Either
// output pointer may be null.
BOOL GetMonitorRect(HWND hWnd, LPRECT lpMonitor, LPRECT lpWork) {
  EnsureApplication();
  QScreen* s = nullptr;
  if (QWidget* w = Widget(hWnd)) s = w->screen();
  if (!s) s = QGuiApplication::primaryScreen();
  QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
  QRect a = s ? s->availableGeometry() : g;
  // QRect::right() is the last pixel inside, while a RECT's right edge is excluded: a screen 1920
  // wide at 0 must give 1920, not 1919. Hence left plus width.
  if (lpMonitor) *lpMonitor = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  if (lpWork) *lpWork = RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
  return TRUE;
}

namespace {

// The description of a Qt font as the drawing layer reads it (pixel heights at 96 dots per inch).
LOGFONT LogFontOf(const QFont& f) {
  LOGFONT lf{};
  // pixelSize() is -1 for a font set in points; 10 points then give 13.33 + 0.5, cut to 13.
  int px = f.pixelSize() > 0 ? f.pixelSize() : (int)(f.pointSizeF() * 96 / 72 + 0.5);
  // Negative means the character height, so FontFromLogFont turns -13 back into 13 pixels.
  lf.lfHeight = -(px > 0 ? px : 13);
  lf.lfWeight = f.bold() ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = f.italic();
  lf.lfUnderline = f.underline();
  lf.lfStrikeOut = f.strikeOut();
  lf.lfCharSet = DEFAULT_CHARSET;
  QByteArray face = f.family().toUtf8();
  // One byte less than the field is copied at most; lf starts zeroed, so the name stays
  // terminated.
  memcpy(lf.lfFaceName, face.constData(), ulm_min((int)face.size(), LF_FACESIZE - 1));
  return lf;
}

}  // namespace

BOOL SystemParametersInfo(UINT uiAction, UINT, void* pvParam, UINT) {
  if (!pvParam) return FALSE;
  switch (uiAction) {
    case SPI_GETWORKAREA:
      return GetMonitorRect(nullptr, nullptr, static_cast<RECT*>(pvParam));
    case SPI_GETWHEELSCROLLLINES:
      *static_cast<UINT*>(pvParam) = (UINT)QApplication::wheelScrollLines();
      return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICS*>(pvParam);
      // The caller must fill in cbSize first; a smaller structure is refused, as the writes below
      // would run past its end.
      if (m->cbSize < sizeof(NONCLIENTMETRICS)) return FALSE;
      QFont f = QApplication::font();
      LOGFONT lf = LogFontOf(f);
      m->iBorderWidth = 1;
      m->iScrollWidth = m->iScrollHeight = GetSystemMetrics(SM_CXVSCROLL);
      m->iCaptionWidth = m->iCaptionHeight = m->iSmCaptionWidth = m->iSmCaptionHeight = 18;
      m->iMenuWidth = m->iMenuHeight = 19;
      m->lfCaptionFont = m->lfSmCaptionFont = m->lfMenuFont = m->lfStatusFont = m->lfMessageFont = lf;
      // Set after the shared assignment, so only the main caption is bold; the small caption keeps
      // the normal weight.
      m->lfCaptionFont.lfWeight = FW_BOLD;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

int GetSystemMetrics(int nIndex) {
  RECT m{0, 0, 1024, 768}, work{0, 0, 1024, 768};
  // Only the sizes taken from the screen ask for it, since GetMonitorRect creates the application
  // when there is none. The fixed figures can be read without that.
  if (nIndex == SM_CXSCREEN || nIndex == SM_CYSCREEN || nIndex == SM_CXFULLSCREEN ||
      nIndex == SM_CYFULLSCREEN || nIndex == SM_CXMAXIMIZED || nIndex == SM_CYMAXIMIZED ||
      nIndex == SM_CXVIRTUALSCREEN || nIndex == SM_CYVIRTUALSCREEN)
    GetMonitorRect(nullptr, &m, &work);
  switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
      return m.right - m.left;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return m.bottom - m.top;
    case SM_CXFULLSCREEN:
      return work.right - work.left;
    case SM_CYFULLSCREEN:
      // Leaves out a caption of 18, the value of SM_CYCAPTION: a work area 768 high gives 750.
      return work.bottom - work.top - 18;
    case SM_CXMAXIMIZED:
      return work.right - work.left + 8;
    case SM_CYMAXIMIZED:
      return work.bottom - work.top + 8;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 16;
    case SM_CYCAPTION:
      return 18;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return 19;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CMONITORS:
      return QGuiApplication::screens().size();
    default:
      // An index not listed gives 0, so a caller cannot tell it from a true zero.
      return 0;
  }
}
