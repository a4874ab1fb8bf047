// The message queue of the user-interface thread: posted messages in order, timers with their ids,
// and the pumps the system runs (the main loop, modal loops, pumping one window's messages while
// the caller works).
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>

#include "ui/ModalWait.h"
#include "ui/internal/WndImpl.h"

namespace ulm::ui {

BOOL PreTranslate(MSG* pMsg);  // App.cpp

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 0x2A1);

struct Queue {
  std::mutex m;
  std::deque<MSG> q;
  int wakes = 0;  // wake events on their way
  bool quit = false;
  int quitCode = 0;
  DWORD lastTime = 0;
  POINT lastPt{0, 0};
};
Queue& queue() {
  static Queue q;
  return q;
}

QElapsedTimer& clock() {
  static QElapsedTimer t;
  if (!t.isValid()) t.start();
  return t;
}

// Filtered pumping: while a pump for one window runs, only that window's tree gets input, timers
// and posted messages; input for other windows is kept and delivered afterwards.
std::vector<HWND> g_filters;
struct Held {
  QPointer<QObject> receiver;
  std::unique_ptr<QEvent> event;
};
std::vector<Held> g_held;

class Dispatcher : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != kWakeEvent) return QObject::event(e);
    MSG msg;
    {
      Queue& q = queue();
      std::lock_guard<std::mutex> lock(q.m);
      if (q.wakes > 0) --q.wakes;
      if (!g_filters.empty() || q.q.empty()) return true;
      msg = q.q.front();
      q.q.pop_front();
      q.lastTime = msg.time;
    }
    if (!PreTranslate(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    return true;
  }
};

Dispatcher* dispatcher() {
  static Dispatcher* d = nullptr;
  if (!d) {
    EnsureApplication();
    d = new Dispatcher;
    // Posted messages are dispatched on the user-interface thread, whoever posted first.
    d->moveToThread(QCoreApplication::instance()->thread());
  }
  return d;
}

class InputFilter : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        break;
      default:
        return false;
    }
    if (g_filters.empty()) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    WndRec* r = w ? LookupContaining(w) : nullptr;
    if (r && IsInTree(g_filters.back(), r->h)) return false;
    if (!r && w && w->window()) {
      // Pop-up parts of controls (a combo box's list) belong to the window that opened them.
      if (WndRec* owner = LookupContaining(w->window()->parentWidget()))
        if (IsInTree(g_filters.back(), owner->h)) return false;
    }
    g_held.push_back({QPointer<QObject>(obj), std::unique_ptr<QEvent>(e->clone())});
    return true;
  }
};

InputFilter* inputFilter() {
  static InputFilter* f = nullptr;
  if (!f) f = new InputFilter;
  return f;
}

void ReleaseHeld() {
  std::vector<Held> held = std::move(g_held);
  g_held.clear();
  for (auto& h : held)
    if (h.receiver) QCoreApplication::postEvent(h.receiver, h.event.release());
}

void Wake() {
  Queue& q = queue();
  {
    std::lock_guard<std::mutex> lock(q.m);
    ++q.wakes;
  }
  QCoreApplication::postEvent(dispatcher(), new QEvent(kWakeEvent));
}

// After a filtered pump: every message still queued gets its wake event again.
void Rewake() {
  int need = 0;
  {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.m);
    need = (int)q.q.size() - q.wakes;
  }
  for (int i = 0; i < need; ++i) Wake();
}

bool Matches(const MSG& m, HWND hWnd, UINT mn, UINT mx) {
  if (hWnd && !IsInTree(hWnd, m.hwnd)) return false;
  if (mn == 0 && mx == 0) return true;
  return m.message >= mn && m.message <= mx;
}

}  // namespace

bool FilteredOut(HWND h) {
  return !g_filters.empty() && !IsInTree(g_filters.back(), h);
}

void MakeApplication(int& argc, char** argv) {
  new QApplication(argc, argv);
  // The toolkit sets the C library's locale from the environment as it starts. Numbers keep the C
  // form the program writes into and reads from statements, settings and files (a decimal point,
  // whatever the desktop's locale says); texts and the rest of the locale stay the user's.
  setlocale(LC_NUMERIC, "C");
}

void EnsureApplication() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char arg0[] = "ulmavet";
    static char* argv[] = {arg0, nullptr};
    MakeApplication(argc, argv);
  }
}

void WakeLoop() {
  if (auto* d = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())) d->wakeUp();
}

bool QuitPending() {
  return queue().quit;
}
int QuitCode() {
  return queue().quitCode;
}
void ClearQuit() {
  queue().quit = false;
}
DWORD LastMessageTime() {
  return (DWORD)clock().elapsed();
}

bool PumpOnce(bool bWait) {
  EnsureApplication();
  dispatcher();
  if (queue().quit) return false;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents(bWait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
  return !queue().quit;
}

// A timer of a window: fires WM_TIMER with its id through the queue's dispatch path.
void FireTimer(HWND hWnd, UINT_PTR id, TIMERPROC proc) {
  if (!IsWindow(hWnd) || FilteredOut(hWnd)) return;
  MSG msg{hWnd, WM_TIMER, id, reinterpret_cast<LPARAM>(proc), LastMessageTime(), {0, 0}};
  if (!PreTranslate(&msg)) ::DispatchMessage(&msg);
}

}  // namespace ulm::ui

using namespace ulm::ui;

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Other threads may post too; the window is checked when the message is dispatched.
  bool uiThread =
      !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
  if (hWnd && uiThread && !IsWindow(hWnd)) return FALSE;
  {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.m);
    q.q.push_back(MSG{hWnd, message, wParam, lParam, LastMessageTime(), {0, 0}});
  }
  Wake();
  return TRUE;
}

BOOL PostThreadMessage(DWORD, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUIT) {
    PostQuitMessage((int)wParam);
    return TRUE;
  }
  return ::PostMessage(nullptr, message, wParam, lParam);
}

void PostQuitMessage(int nExitCode) {
  queue().quit = true;
  queue().quitCode = nExitCode;
  if (QCoreApplication::instance()) WakeLoop();
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT mn, UINT mx, UINT wRemoveMsg) {
  EnsureApplication();
  dispatcher();
  if (hWnd) {
    g_filters.push_back(hWnd);
    if (g_filters.size() == 1) qApp->installEventFilter(inputFilter());
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    g_filters.pop_back();
    if (g_filters.empty()) {
      qApp->removeEventFilter(inputFilter());
      ReleaseHeld();
      Rewake();
    }
  } else {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  Queue& q = queue();
  if (q.quit && !hWnd) {
    if (lpMsg) *lpMsg = MSG{nullptr, WM_QUIT, (WPARAM)q.quitCode, 0, LastMessageTime(), {0, 0}};
    if (wRemoveMsg & PM_REMOVE) q.quit = false;
    return TRUE;
  }
  std::lock_guard<std::mutex> lock(q.m);
  for (auto it = q.q.begin(); it != q.q.end(); ++it) {
    if (!Matches(*it, hWnd, mn, mx)) continue;
    if (lpMsg) *lpMsg = *it;
    if (wRemoveMsg & PM_REMOVE) q.q.erase(it);
    return TRUE;
  }
  return FALSE;
}

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT mn, UINT mx) {
  for (;;) {
    if (::PeekMessage(lpMsg, hWnd, mn, mx, PM_REMOVE)) return lpMsg->message != WM_QUIT;
    if (queue().quit) {
      lpMsg->message = WM_QUIT;
      return FALSE;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

BOOL WaitMessage() {
  EnsureApplication();
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return TRUE;
}

BOOL TranslateMessage(const MSG*) {
  return FALSE;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  queue().lastTime = lpMsg->time;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    reinterpret_cast<TIMERPROC>(lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, (UINT_PTR)lpMsg->wParam, lpMsg->time);
    return 0;
  }
  if (!lpMsg->hwnd || !IsWindow(lpMsg->hwnd)) return 0;
  return ::SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

UINT RegisterWindowMessage(LPCTSTR lpString) {
  static std::map<CString, UINT> names;
  static UINT next = 0xC000;
  CString key(lpString ? lpString : "");
  key.MakeUpper();
  auto it = names.find(key);
  if (it != names.end()) return it->second;
  return names[key] = next++;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  WndRec* r = Lookup(hWnd);
  if (!r) return 0;
  EnsureApplication();
  QTimer*& t = r->timers[nIDEvent];
  if (!t) t = new QTimer;
  t->disconnect();
  t->setInterval((int)ulm_max(1u, uElapse));
  QObject::connect(t, &QTimer::timeout,
                   [hWnd, nIDEvent, lpTimerFunc]() { FireTimer(hWnd, nIDEvent, lpTimerFunc); });
  t->start();
  return nIDEvent ? nIDEvent : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  WndRec* r = Lookup(hWnd);
  if (!r) return FALSE;
  auto it = r->timers.find(uIDEvent);
  if (it == r->timers.end()) return FALSE;
  it->second->stop();
  it->second->deleteLater();
  r->timers.erase(it);
  return TRUE;
}

DWORD GetTickCount() {
  return LastMessageTime();
}
DWORD GetMessageTime() {
  return queue().lastTime;
}
DWORD GetMessagePos() {
  return (DWORD)MAKELONG(queue().lastPt.x, queue().lastPt.y);
}

DWORD GetQueueStatus(UINT) {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.m);
  return q.q.empty() ? 0 : 0x00080008u;  // QS_POSTMESSAGE
}

// ---- Modal loops

BOOL CWnd::ContinueModal() {
  return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    WakeLoop();
  }
}

int CWnd::RunModalLoop(DWORD dwFlags) {
  BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
  HWND h = m_hWnd;
  HWND hOwner = ::GetParent(h);
  // Under a wait limit (test runs) a window left unanswered is named and closed with Cancel.
  std::unique_ptr<QTimer> waitLimit;
  if (int limit = ulm::ui::ModalWaitLimit(); limit > 0) {
    waitLimit = std::make_unique<QTimer>();
    waitLimit->setSingleShot(true);
    QObject::connect(waitLimit.get(), &QTimer::timeout, [this, h, limit]() {
      if (!IsWindow(h) || !ContinueModal()) return;
      CString caption;
      GetWindowText(caption);
      fprintf(stderr, "modal window \"%s\" left unanswered for %d s: closed with Cancel\n", caption.GetString(),
              limit);
      EndModalLoop(IDCANCEL);
    });
    waitLimit->start(limit * 1000);
  }
  while (ContinueModal()) {
    if (bShowIdle) {
      ShowWindow(SW_SHOWNORMAL);
      bShowIdle = FALSE;
    }
    // Idle time of the modal loop: the owner hears WM_ENTERIDLE, the window WM_KICKIDLE for as
    // long as it asks for more (its controls update there).
    if (!(dwFlags & MLF_NOIDLEMSG) && hOwner && IsWindow(hOwner))
      ::SendMessage(hOwner, WM_ENTERIDLE, 0 /* MSGF_DIALOGBOX */, reinterpret_cast<LPARAM>(h));
    if (!(dwFlags & MLF_NOKICKIDLE)) {
      for (LONG idle = 0; idle < 64 && IsWindow(h) && ContinueModal(); ++idle)
        if (!::SendMessage(h, WM_KICKIDLE, 0, idle)) break;
    }
    if (!IsWindow(h) || !ContinueModal()) break;
    if (!PumpOnce(true)) {
      // WM_QUIT ends the modal loop and stays for the outer loop.
      break;
    }
    if (!IsWindow(h)) break;
  }
  m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  return m_nModalResult;
}
