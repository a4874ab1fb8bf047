// Windows over Qt widgets: the handle table, creation and destruction, the window procedure and
// the translation of Qt events into the system's messages.
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>

#include "core/Exception.h"
#include "core/MessageBox.h"
#include "ui/CWinApp.h"
#include "ui/SystemMenu.h"
#include "ui/internal/GdiImpl.h"
#include "ui/internal/HitTipsImpl.h"
#include "ui/internal/WndImpl.h"

namespace ulm::ui {

bool (*PaintHook)(WndRec* rec, QEvent* e) = nullptr;
void (*InvalidateHook)(HWND h) = nullptr;
void (*ScrollHook)(HWND h, int dx, int dy, const RECT* lpRect) = nullptr;

BOOL PreTranslate(MSG* pMsg);                // App.cpp
extern QPointer<QWidget> g_cursorTarget;     // App.cpp
void SetClassCursor(QWidget* w, HCURSOR h);  // App.cpp
bool ResolveFont(CFont* pFont, QFont& out);  // App.cpp

// Brings a window to the top (the headless platform has no stacking of its own).
void RaiseWidget(QWidget* w) {
  if (QGuiApplication::platformName() != "offscreen") w->raise();
}

namespace {

struct Table {
  std::unordered_map<uintptr_t, std::unique_ptr<WndRec>> live;
  uintptr_t next = 0x10010;
};
Table& table() {
  static Table t;
  return t;
}

// The messages being processed, innermost last, for Default() and ReflectLastMsg().
struct CurMsg {
  HWND h;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<CurMsg>& curStack() {
  static std::vector<CurMsg> s;
  return s;
}

// Keyboard state by virtual-key code.
BYTE g_keys[256];

int VkFromQt(const QKeyEvent* e, bool* pExtended) {
  *pExtended = false;
  int k = e->key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    if (e->modifiers() & Qt::KeypadModifier) return VK_NUMPAD0 + (k - Qt::Key_0);
    return '0' + (k - Qt::Key_0);
  }
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
  auto ext = [&](int vk) {
    *pExtended = true;
    return vk;
  };
  switch (k) {
    case Qt::Key_Return:
      return VK_RETURN;
    case Qt::Key_Enter:
      return ext(VK_RETURN);
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_Delete:
      return ext(VK_DELETE);
    case Qt::Key_Insert:
      return ext(VK_INSERT);
    case Qt::Key_Home:
      return ext(VK_HOME);
    case Qt::Key_End:
      return ext(VK_END);
    case Qt::Key_PageUp:
      return ext(VK_PRIOR);
    case Qt::Key_PageDown:
      return ext(VK_NEXT);
    case Qt::Key_Left:
      return ext(VK_LEFT);
    case Qt::Key_Right:
      return ext(VK_RIGHT);
    case Qt::Key_Up:
      return ext(VK_UP);
    case Qt::Key_Down:
      return ext(VK_DOWN);
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control: {
      // The right Ctrl is the extended key (X keysym Control_R, or a Windows-style scan code).
      if (e->nativeVirtualKey() == 0xffe4 || e->nativeScanCode() == 105 || e->nativeScanCode() == 0x11D)
        *pExtended = true;
      return VK_CONTROL;
    }
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Pause:
      return VK_PAUSE;
    case Qt::Key_CapsLock:
      return VK_CAPITAL;
    case Qt::Key_Asterisk:
      return (e->modifiers() & Qt::KeypadModifier) ? VK_MULTIPLY : '8';
    case Qt::Key_Plus:
      return (e->modifiers() & Qt::KeypadModifier) ? VK_ADD : 0xBB;
    case Qt::Key_Minus:
      return (e->modifiers() & Qt::KeypadModifier) ? VK_SUBTRACT : 0xBD;
    case Qt::Key_Period:
      return (e->modifiers() & Qt::KeypadModifier) ? VK_DECIMAL : 0xBE;
    case Qt::Key_Comma:
      return 0xBC;
    case Qt::Key_Slash:
      return (e->modifiers() & Qt::KeypadModifier) ? VK_DIVIDE : 0xBF;
    default:
      break;
  }
  // Other printable characters: the code of the character's key is not known; use the character.
  QString t = e->text();
  if (!t.isEmpty() && t[0].unicode() < 0x80) return QChar(t[0]).toUpper().unicode();
  return 0;
}

// Scan codes of the keys the system tells apart by them.
int ScanCode(int vk) {
  switch (vk) {
    case VK_CONTROL:
      return 0x1D;
    case VK_SHIFT:
      return 0x2A;
    case VK_MENU:
      return 0x38;
    case VK_RETURN:
      return 0x1C;
    case VK_ESCAPE:
      return 0x01;
    case VK_BACK:
      return 0x0E;
    case VK_TAB:
      return 0x0F;
    case VK_SPACE:
      return 0x39;
    case VK_UP:
      return 0x48;
    case VK_DOWN:
      return 0x50;
    case VK_LEFT:
      return 0x4B;
    case VK_RIGHT:
      return 0x4D;
    case VK_PRIOR:
      return 0x49;
    case VK_NEXT:
      return 0x51;
    case VK_HOME:
      return 0x47;
    case VK_END:
      return 0x4F;
    case VK_INSERT:
      return 0x52;
    case VK_DELETE:
      return 0x53;
    default:
      return 0;
  }
}

UINT MouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  UINT k = 0;
  if (b & Qt::LeftButton) k |= MK_LBUTTON;
  if (b & Qt::RightButton) k |= MK_RBUTTON;
  if (b & Qt::MiddleButton) k |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) k |= MK_SHIFT;
  if (m & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

LPARAM PointParam(int x, int y) {
  return MAKELPARAM((WORD)(short)x, (WORD)(short)y);
}

}  // namespace

void NoteKeyEvent(int vk, bool down, bool extended) {
  if (vk <= 0 || vk > 255) return;
  auto set = [&](int k) {
    if (down) {
      if (!(g_keys[k] & 0x80)) g_keys[k] ^= 0x01;
      g_keys[k] |= 0x80;
    } else {
      g_keys[k] &= ~0x80;
    }
  };
  set(vk);
  if (vk == VK_CONTROL) set(extended ? VK_RCONTROL : VK_LCONTROL);
  if (vk == VK_SHIFT) set(VK_LSHIFT);
  if (vk == VK_MENU) set(extended ? VK_RMENU : VK_LMENU);
}

// Shift and Ctrl as a mouse or wheel event finds them: the key state follows (a key pressed
// while another window had the focus is seen as soon as the mouse moves).
void NoteModifiers(Qt::KeyboardModifiers m) {
  const bool shift = (m & Qt::ShiftModifier) != 0, ctrl = (m & Qt::ControlModifier) != 0;
  if (shift != ((g_keys[VK_SHIFT] & 0x80) != 0)) NoteKeyEvent(VK_SHIFT, shift, false);
  if (ctrl != ((g_keys[VK_CONTROL] & 0x80) != 0)) NoteKeyEvent(VK_CONTROL, ctrl, false);
}

WndRec* Lookup(HWND h) {
  auto& t = table().live;
  auto it = t.find(reinterpret_cast<uintptr_t>(h));
  return it == t.end() ? nullptr : it->second.get();
}

WndRec* LookupWidget(const QWidget* w) {
  auto* hw = dynamic_cast<const HookedWidget*>(w);
  return hw ? hw->m_rec : nullptr;
}

WndRec* LookupContaining(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (WndRec* r = LookupWidget(w)) return r;
  }
  return nullptr;
}

HWND Register(std::unique_ptr<WndRec> rec) {
  auto& t = table();
  uintptr_t id = t.next;
  t.next += 4;
  rec->h = reinterpret_cast<HWND>(id);
  HWND h = rec->h;
  t.live[id] = std::move(rec);
  return h;
}

QWidget* Widget(HWND h) {
  WndRec* r = Lookup(h);
  return r ? r->widget.data() : nullptr;
}

bool IsInTree(HWND hRoot, HWND h) {
  for (int guard = 0; h && guard < 1000; ++guard) {
    if (h == hRoot) return true;
    WndRec* r = Lookup(h);
    if (!r) return false;
    h = r->hParent ? r->hParent : r->hOwner;
  }
  return false;
}

LRESULT CallWndProc(WndRec* rec, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!rec || !rec->alive || !rec->pWnd) return 0;
  CWnd* pWnd = rec->pWnd;
  curStack().push_back({rec->h, message, wParam, lParam});
  LRESULT r = 0;
  // A framework exception that no handler caught ends the message, not the program: one the user
  // was already told of (CUserException) silently, any other with its message.
  try {
    r = pWnd->WindowProc(message, wParam, lParam);
  } catch (CUserException* e) {
    e->Delete();
    r = message == WM_CREATE ? -1 : 0;
  } catch (CException* e) {
    e->ReportError(MB_ICONEXCLAMATION);
    e->Delete();
    r = message == WM_CREATE ? -1 : 0;
  }
  curStack().pop_back();
  return r;
}

void NotifyParent(WndRec& rec, UINT code) {
  if (!rec.hParent) return;
  WndRec* p = Lookup(rec.hParent);
  if (p) CallWndProc(p, WM_COMMAND, MAKEWPARAM(rec.id, code), reinterpret_cast<LPARAM>(rec.h));
}

LRESULT NotifyParentNm(WndRec& rec, NMHDR* nm) {
  nm->hwndFrom = rec.h;
  nm->idFrom = (UINT_PTR)rec.id;
  WndRec* p = Lookup(rec.hParent);
  if (!p) return 0;
  return CallWndProc(p, WM_NOTIFY, (WPARAM)rec.id, reinterpret_cast<LPARAM>(nm));
}

// Shows the window's last picture in a part of it (the part was validated: no WM_PAINT for it).
static void ShowBackingPart(WndRec* rec, const QRegion& part) {
  QImage* img = BackingOf(rec->h, false);
  if (!img || !rec->widget) return;
  QPainter p(rec->widget.data());
  p.setClipRegion(part);
  p.drawImage(0, 0, *img);
}

bool RouteEvent(HookedWidget* hw, QWidget* w, QEvent* e) {
  WndRec* rec = hw->m_rec;
  const QEvent::Type type = e->type();
  std::optional<QPaintEvent> subPaint;  // a paint event of the part not validated meanwhile
  QRegion keepOld;
  if (type == QEvent::MouseMove || type == QEvent::Leave) NoteMouseTracking(rec, e);
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      if (InputBlocked(rec)) {
        e->accept();
        return true;
      }
      break;
    default:
      break;
  }

  UINT msg = 0;
  WPARAM wp = 0;
  LPARAM lp = 0;
  bool preTranslate = false;
  bool baseFirst = false;
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      bool ext = false;
      int vk = VkFromQt(ke, &ext);
      bool down = type == QEvent::KeyPress;
      bool alt = (ke->modifiers() & Qt::AltModifier) && vk != VK_MENU;
      msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
      wp = (WPARAM)vk;
      DWORD flags = (DWORD)ScanCode(vk) | (ext ? 0x100u : 0u) | (alt ? 0x2000u : 0u);
      if (down && ke->isAutoRepeat()) flags |= 0x4000u;
      if (!down) flags |= 0xC000u;
      lp = (LPARAM)(DWORD)MAKELONG(ke->count() > 0 ? ke->count() : 1, flags);
      NoteKeyEvent(vk, down, ext);
      preTranslate = true;
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      Qt::MouseButton b = me->button();
      if (type == QEvent::MouseMove) {
        msg = WM_MOUSEMOVE;
      } else {
        int base = b == Qt::RightButton    ? WM_RBUTTONDOWN
                   : b == Qt::MiddleButton ? WM_MBUTTONDOWN
                                           : WM_LBUTTONDOWN;
        msg = base + (type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2);
      }
      wp = MouseKeys(me->buttons(), me->modifiers());
      NoteModifiers(me->modifiers());
      QPoint p = me->position().toPoint();
      lp = PointParam(p.x(), p.y());
      preTranslate = true;
      if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress) {
        // The window under the mouse chooses the cursor first (WM_SETCURSOR, hit test HTCLIENT).
        QPointer<QWidget> prev = g_cursorTarget;
        g_cursorTarget = w;
        HWND h = rec->h;
        CallWndProc(rec, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(1, msg));
        g_cursorTarget = prev;
        if (!hw->m_rec) return true;
        rec = hw->m_rec;
      }
      break;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(e);
      msg = WM_MOUSEWHEEL;
      // A window sees whole notches of 120: smaller turns add up, the rest waits for the next.
      rec->wheelRest += we->angleDelta().y();
      const int notches = rec->wheelRest / WHEEL_DELTA;
      if (notches == 0) {
        e->accept();
        return true;
      }
      rec->wheelRest -= notches * WHEEL_DELTA;
      wp = MAKEWPARAM(MouseKeys(we->buttons(), we->modifiers()), (WORD)(short)(notches * WHEEL_DELTA));
      NoteModifiers(we->modifiers());
      QPoint g = we->globalPosition().toPoint();
      lp = PointParam(g.x(), g.y());
      preTranslate = true;
      break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      // A control's own pop-up (a combo box's list) takes no focus from it.
      if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason ||
          (type == QEvent::FocusOut && QApplication::activePopupWidget()))
        return hw->CallBaseEvent(e);
      msg = type == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS;
      baseFirst = true;
      break;
    }
    case QEvent::Resize: {
      msg = WM_SIZE;
      LayoutScrollBars(*rec);
      RECT rc;
      ::GetClientRect(rec->h, &rc);
      lp = MAKELPARAM(rc.right, rc.bottom);
      wp = w->isMaximized() ? SIZE_MAXIMIZED : w->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED;
      baseFirst = true;
      break;
    }
    case QEvent::Move:
      msg = WM_MOVE;
      lp = PointParam(w->x(), w->y());
      baseFirst = true;
      break;
    case QEvent::Close:
      msg = WM_CLOSE;
      break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      if (!w->isWindow()) return hw->CallBaseEvent(e);
      msg = WM_ACTIVATE;
      wp = MAKEWPARAM(type == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, w->isMinimized() ? 1 : 0);
      baseFirst = true;
      break;
    case QEvent::Show:
    case QEvent::Hide:
      if (!w->isWindow()) return hw->CallBaseEvent(e);
      msg = WM_SHOWWINDOW;
      wp = type == QEvent::Show;
      baseFirst = true;
      break;
    case QEvent::Paint: {
      // Parts validated since they were invalidated keep their picture and are not painted.
      QRegion full = static_cast<QPaintEvent*>(e)->region();
      QRegion want = full - rec->validated;
      bool allValidated = !rec->validated.isEmpty() && want.isEmpty();
      rec->validated = QRegion();
      // What client contexts drew outside painting is shown without a new WM_PAINT.
      if (PaintHook && PaintHook(rec, e)) {
        rec->updateRgn -= full;
        return true;
      }
      if (allValidated) {
        ShowBackingPart(rec, full);
        return true;
      }
      if (want != full) {
        subPaint.emplace(want);
        keepOld = full - want;
        e = &*subPaint;
      }
      // During WM_PAINT the update region is what this paint covers.
      rec->updateRgn = want;
      msg = WM_PAINT;
      rec->paintCount++;
      break;
    }
    case QEvent::ToolTip:
      // Windows that enabled tips by hit test answer them; others keep the platform's tips.
      if (rec->pWnd && (rec->pWnd->m_nFlags & WF_TOOLTIPS) && dynamic_cast<CToolHitTest*>(rec->pWnd)) {
        ShowHitTestTip(rec, static_cast<QHelpEvent*>(e)->pos());
        return true;
      }
      return hw->CallBaseEvent(e);
    case QEvent::ContextMenu: {
      auto* ce = static_cast<QContextMenuEvent*>(e);
      msg = WM_CONTEXTMENU;
      wp = reinterpret_cast<WPARAM>(rec->h);
      lp = PointParam(ce->globalPos().x(), ce->globalPos().y());
      break;
    }
    default:
      return hw->CallBaseEvent(e);
  }

  if (baseFirst) {
    bool r = hw->CallBaseEvent(e);
    HWND h = rec->h;
    CallWndProc(rec, msg, wp, lp);
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
      if (WndRec* again = Lookup(h); again && again->proc) {
        ControlFocusNotify(*again, type == QEvent::FocusIn);
      }
    }
    return r;
  }

  if (preTranslate) {
    MSG m{rec->h, msg, wp, lp, LastMessageTime(), {0, 0}};
    if (PreTranslate(&m)) {
      e->accept();
      return true;
    }
    if (!hw->m_rec) return true;  // the window went away while the message was looked at
  }

  QEvent* prevPending = hw->m_pending;
  UINT prevMsg = hw->m_pendingMsg;
  bool prevCalled = hw->m_baseCalled;
  hw->m_pending = e;
  hw->m_pendingMsg = msg;
  hw->m_baseCalled = false;
  CallWndProc(rec, msg, wp, lp);
  bool called = hw->m_baseCalled;
  if (msg == WM_KEYDOWN && wp == VK_F1 && hw->m_rec && called) {
    // F1 asks for help on the window with the focus; windows without a handler pass it up.
    WndRec* hr = hw->m_rec;
    HELPINFO hi{
        sizeof(HELPINFO), 1 /* HELPINFO_WINDOW */, hr->id, reinterpret_cast<HANDLE>(hr->h), 0, {0, 0}};
    GetCursorPos(&hi.MousePos);
    CallWndProc(hr, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
    called = true;
  }
  if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && hw->m_rec &&
      !static_cast<QKeyEvent*>(e)->text().isEmpty()) {
    // The character of the key follows as WM_CHAR (WM_SYSCHAR with Alt: dialogs take it as a
    // mnemonic), whatever the key-down handler did.
    rec = hw->m_rec;
    UINT charMsg = msg == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    char32_t ch = static_cast<QKeyEvent*>(e)->text().toUcs4().value(0);
    MSG m{rec->h, charMsg, (WPARAM)ch, lp, LastMessageTime(), {0, 0}};
    if (!PreTranslate(&m) && hw->m_rec) {
      hw->m_pendingMsg = charMsg;
      hw->m_baseCalled = false;
      CallWndProc(hw->m_rec, charMsg, (WPARAM)ch, lp);
    }
    called = true;
  }
  hw->m_pending = prevPending;
  hw->m_pendingMsg = prevMsg;
  hw->m_baseCalled = prevCalled;
  if (msg == WM_PAINT && hw->m_rec) {
    // Painting validates; the validated parts of Qt's paint region show their old picture.
    hw->m_rec->updateRgn = QRegion();
    if (!keepOld.isEmpty()) ShowBackingPart(hw->m_rec, keepOld);
  }
  if (type == QEvent::Close) {
    // Closing is the window procedure's business (DestroyWindow by default), never Qt's.
    e->ignore();
    return true;
  }
  // Input goes to its window only: Qt must not hand what the window left to its parent (a parent
  // hears of it through the messages that the window's default processing sends).
  (void)called;
  e->accept();
  return true;
}

bool InputBlocked(WndRec* rec) {
  // A disabled top-level window (its owner runs a modal dialog) takes no input.
  for (WndRec* r = rec; r;) {
    if (r->topDisabled) return true;
    if (!r->hParent) break;
    r = Lookup(r->hParent);
  }
  extern bool FilteredOut(HWND h);
  return FilteredOut(rec->h);
}

}  // namespace ulm::ui

using namespace ulm::ui;
using ulm::ui::RaiseWidget;

// ---------------------------------------------------------------- window classes

namespace ulm::ui {
namespace {

// A plain window: a frame, a view, a custom control of the system.
class PlainClass : public WndClassProc {
 public:
  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    auto* w = new Hooked<QWidget>(parent);
    return w;
  }
};

std::map<CString, WndClassProc*>& classes() {
  static std::map<CString, WndClassProc*> m;
  return m;
}

std::map<CString, WNDCLASS>& registeredClasses() {
  static std::map<CString, WNDCLASS> m;
  return m;
}

CString Upper(const char* s) {
  CString c(s ? s : "");
  c.MakeUpper();
  return c;
}

}  // namespace

void RegisterClassProc(const char* name, WndClassProc* proc) {
  classes()[Upper(name)] = proc;
}

WndClassProc* FindClass(const CString& name) {
  EnsureStandardClasses();
  static PlainClass plain;
  auto it = classes().find(Upper(name));
  return it == classes().end() ? &plain : it->second;
}

}  // namespace ulm::ui

BOOL AfxRegisterClass(WNDCLASS* lpWndClass) {
  if (!lpWndClass || !lpWndClass->lpszClassName) return FALSE;
  registeredClasses()[Upper(lpWndClass->lpszClassName)] = *lpWndClass;
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCTSTR lpszClassName, WNDCLASS* lpWndClass) {
  if (!lpszClassName) return FALSE;
  auto it = registeredClasses().find(Upper(lpszClassName));
  if (it == registeredClasses().end()) return FALSE;
  if (lpWndClass) *lpWndClass = it->second;
  return TRUE;
}

int GetClassName(HWND hWnd, LPTSTR lpClassName, int nMaxCount) {
  WndRec* r = ulm::ui::Lookup(hWnd);
  if (!r || !lpClassName || nMaxCount <= 0) return 0;
  // Cut at a whole character that fits with its terminating zero.
  const char* s = r->className.GetString();
  int n = (int)strlen(s);
  if (n >= nMaxCount) {
    n = nMaxCount - 1;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  }
  memcpy(lpClassName, s, n);
  lpClassName[n] = 0;
  return n;
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static std::map<CString, CString> names;
  CString name;
  name.Format("Afx:%x:%lx:%lx:%lx", nClassStyle, (unsigned long)(uintptr_t)hCursor,
              (unsigned long)(uintptr_t)hbrBackground, (unsigned long)(uintptr_t)hIcon);
  auto& stored = names[name];
  if (stored.IsEmpty()) {
    stored = name;
    WNDCLASS wc{};
    wc.style = nClassStyle;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = stored;
    AfxRegisterClass(&wc);
  }
  return stored;
}

// ---------------------------------------------------------------- CWnd

CWnd::CWnd() : m_hWnd(nullptr) {}

CWnd::~CWnd() {
  if (m_hWnd) {
    WndRec* r = Lookup(m_hWnd);
    if (r && r->pWnd == this) {
      // The object goes before its window: the window goes with it.
      ::DestroyWindow(m_hWnd);
      r = Lookup(m_hWnd);
      if (r && r->pWnd == this) r->pWnd = nullptr;
    }
  }
}

CWnd::operator HWND() const {
  return GetSafeHwnd();
}

HWND CWnd::GetSafeHwnd() const {
  const volatile void* self = this;
  return self == nullptr ? nullptr : m_hWnd;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  WndRec* r = Lookup(hWnd);
  if (!r || !r->alive) return nullptr;
  if (!r->pWnd) {
    r->ownObject = MakeOwnObject(r->className);
    r->ownObject->m_hWnd = hWnd;
    r->pWnd = r->ownObject.get();
  }
  return r->pWnd;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  WndRec* r = Lookup(hWnd);
  if (!r || !r->pWnd || (r->pWnd->m_nFlags & WF_TEMPORARY)) return nullptr;
  return r->pWnd;
}

BOOL CWnd::Attach(HWND hWndNew) {
  WndRec* r = Lookup(hWndNew);
  if (!r || m_hWnd) return FALSE;
  m_hWnd = hWndNew;
  if (r->pWnd && r->pWnd != this) {
    r->pWnd->m_hWnd = (r->pWnd->m_nFlags & WF_TEMPORARY) ? hWndNew : nullptr;
  }
  r->pOriginal = r->pWnd;
  r->pWnd = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  WndRec* r = Lookup(h);
  if (r && r->pWnd == this) {
    r->pWnd = (r->pOriginal && r->pOriginal != this) ? r->pOriginal : nullptr;
    r->pOriginal = nullptr;
  }
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  HWND h = nullptr;
  pParent->GetDlgItem((int)nID, &h);
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
  return TRUE;
}
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, ulm_SafeHwnd(pParentWnd),
                  (HMENU)(UINT_PTR)nID, nullptr);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, ulm_SafeHwnd(pParentWnd),
                  (HMENU)(UINT_PTR)nID, lpParam);
}

namespace ulm::ui {
// Creates the window of pWnd; shared by CWnd::CreateEx and dialogs.
HWND CreateWindowFor(CWnd* pWnd, CREATESTRUCT& cs, bool sendCreate, QWidget* reuse) {
  EnsureApplication();
  WndClassProc* proc = FindClass(cs.lpszClass ? cs.lpszClass : "");
  auto rec = std::make_unique<WndRec>();
  rec->proc = proc;
  rec->className = cs.lpszClass ? cs.lpszClass : "";
  rec->style = (DWORD)cs.style;
  rec->exStyle = cs.dwExStyle;
  rec->text = cs.lpszName ? cs.lpszName : "";
  WndRec* parentRec = Lookup(cs.hwndParent);
  QWidget* parentWidget = nullptr;
  bool child = (cs.style & WS_CHILD) != 0;
  if (child) {
    if (!parentRec) return nullptr;
    rec->hParent = cs.hwndParent;
    rec->id = (int)(UINT_PTR)cs.hMenu;
    parentWidget = parentRec->widget;
  } else if (parentRec) {
    // A top-level window is owned by the top-level window above the given parent.
    HWND owner = cs.hwndParent;
    while (WndRec* o = Lookup(owner)) {
      if (!o->hParent) break;
      owner = o->hParent;
    }
    rec->hOwner = owner;
    parentWidget = Lookup(owner) ? Lookup(owner)->widget.data() : nullptr;
  }
  WndRec* r = rec.get();
  HWND h = Register(std::move(rec));
  r->pWnd = pWnd;
  pWnd->m_hWnd = h;
  QWidget* w = reuse ? reuse : proc->CreateWidget(*r, parentWidget);
  r->widget = w;
  // Windows hear every mouse move over them, buttons pressed or not.
  w->setMouseTracking(true);
  r->hook = dynamic_cast<HookedWidget*>(w);
  if (r->hook) r->hook->m_rec = r;
  if (!child) {
    Qt::WindowFlags f = Qt::Window;
    if (cs.dwExStyle & WS_EX_TOOLWINDOW)
      f = Qt::Tool;
    else if (r->hOwner)
      f = Qt::Dialog;
    if (!(cs.style & WS_CAPTION) && (cs.style & WS_POPUP)) f |= Qt::FramelessWindowHint;
    // A kept window already has them (setting them again would make its platform window anew).
    if (w->windowFlags() != f) w->setWindowFlags(f);
    w->setWindowTitle(QString::fromUtf8(r->text.GetString()));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  if (cs.x != (int)0x80000000 && cs.cx >= 0) w->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
  if ((cs.style & (WS_HSCROLL | WS_VSCROLL)) && (proc == FindClass("") || r->className == "#32770"))
    SyncScrollBars(*r);
  if (cs.style & WS_DISABLED) {
    if (child)
      w->setEnabled(false);
    else
      r->topDisabled = true;
  }
  if (parentRec && child) parentRec->children.push_back(h);
  proc->SetText(*r, r->text);
  pWnd->PreSubclassWindow();
  if (sendCreate) {
    if (CallWndProc(r, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
      ::DestroyWindow(h);
      return nullptr;
    }
    if (!Lookup(h)) return nullptr;
  }
  if (cs.style & WS_VISIBLE) {
    w->show();
    if (!child) {
      RaiseWidget(w);
      QApplication::setActiveWindow(w);
    }
  }
  return h;
}
}  // namespace ulm::ui

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = (LONG)dwStyle;
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) return FALSE;
  CString cls = cs.lpszClass ? cs.lpszClass : "";
  CString name = cs.lpszName ? cs.lpszName : "";
  cs.lpszClass = cls;
  cs.lpszName = name;
  return CreateWindowFor(this, cs, true) != nullptr;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

namespace ulm::ui {
void AfterNcDestroy(CWnd* pWnd);  // App.cpp: the main window's end ends the loop
}

BOOL DestroyWindow(HWND hWnd) {
  WndRec* r = Lookup(hWnd);
  if (!r || r->destroying) return FALSE;
  r->destroying = true;
  // Owned windows go first.
  std::vector<HWND> owned;
  for (auto& [id, other] : table().live)
    if (other->hOwner == hWnd) owned.push_back(other->h);
  for (HWND o : owned) ::DestroyWindow(o);
  if (QWidget* w = r->widget; w && !r->keepWidget) w->hide();
  CallWndProc(r, WM_DESTROY, 0, 0);
  r = Lookup(hWnd);
  if (!r) return TRUE;
  for (auto& [id, t] : r->timers) {
    t->stop();
    t->deleteLater();
  }
  r->timers.clear();
  ForgetMouseTracking(hWnd);
  bool keep = r->keepStyles && KeepableDialog(*r);
  std::vector<HWND> kids = r->children;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) ::DestroyWindow(*it);
  r = Lookup(hWnd);
  if (!r) return TRUE;
  CallWndProc(r, WM_NCDESTROY, 0, 0);
  r = Lookup(hWnd);
  if (!r) return TRUE;
  r->alive = false;
  if (WndRec* p = Lookup(r->hParent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), hWnd), c.end());
  }
  if (r->hook) {
    r->hook->m_rec = nullptr;
  }
  if (QWidget* w = r->widget) {
    // A kept dialog's widget waits hidden for the next dialog of its template; its controls'
    // widgets go with it.
    if (keep) keep = KeepDialog(*r);
    if (!keep && !r->keepWidget) {
      w->hide();
      w->deleteLater();
    }
  }
  CWnd* pWnd = r->pWnd;
  std::unique_ptr<CWnd> own = std::move(r->ownObject);
  std::unique_ptr<WndRec> hold = std::move(table().live[reinterpret_cast<uintptr_t>(hWnd)]);
  table().live.erase(reinterpret_cast<uintptr_t>(hWnd));
  if (pWnd) {
    pWnd->m_hWnd = nullptr;
    AfterNcDestroy(pWnd);
    if (pWnd != own.get()) pWnd->PostNcDestroy();
  }
  return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return;
  std::vector<HWND> kids = r->children;
  for (HWND k : kids) {
    ::SendMessage(k, message, wParam, lParam);
    if (bDeep)
      if (CWnd* c = FromHandle(k)) c->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) {
  return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h;) {
    WndRec* r = Lookup(h);
    if (!r) break;
    if (CWnd* p = FromHandlePermanent(h))
      if (p->PreTranslateMessage(pMsg)) return TRUE;
    if (h == hWndStop) break;
    r = Lookup(h);
    if (!r) break;
    h = r->hParent;
  }
  return FALSE;
}

LRESULT CWnd::Default() {
  auto& s = curStack();
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    if (it->h == m_hWnd) return DefWindowProc(it->message, it->wParam, it->lParam);
  }
  return 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return 0;
  HookedWidget* hw = r->hook;
  if (hw && hw->m_pending && hw->m_pendingMsg == message && !hw->m_baseCalled) {
    if (message == WM_KEYDOWN && hw->m_pending->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(hw->m_pending)->text().isEmpty()) {
      // A key that makes a character is typed by its WM_CHAR, which follows.
      hw->m_baseCalled = true;
      return 0;
    }
    hw->m_baseCalled = true;
    const HWND h = m_hWnd;
    hw->CallBaseEvent(hw->m_pending);
    // A static that notifies tells its parent of a click of the mouse (its widget has no click).
    WndRec* again = message == WM_LBUTTONUP ? Lookup(h) : nullptr;
    if (again && (again->style & SS_NOTIFY) && again->className.CompareNoCase("Static") == 0)
      NotifyParent(*again, STN_CLICKED);
    return 0;
  }
  LRESULT res = 0;
  if (r->proc && r->proc->Def(*r, message, wParam, lParam, &res)) return res;
  switch (message) {
    case WM_CLOSE:
      ::DestroyWindow(m_hWnd);
      return 0;
    case WM_SYSCOMMAND:
      // The system menu's "Закрыть" closes the window as its frame's close button does.
      if ((wParam & 0xFFF0) == SC_CLOSE) ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SETTEXT: {
      r->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (!r->proc || !r->proc->SetText(*r, r->text)) {
        if (r->widget && r->widget->isWindow())
          r->widget->setWindowTitle(QString::fromUtf8(r->text.GetString()));
      }
      return TRUE;
    }
    case WM_GETTEXTLENGTH: {
      CString t;
      if (!r->proc || !r->proc->GetText(*r, t)) t = r->text;
      return t.GetByteLength();
    }
    case WM_GETTEXT: {
      CString t;
      if (!r->proc || !r->proc->GetText(*r, t)) t = r->text;
      int n = (int)wParam;
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf || n <= 0) return 0;
      int len = ulm_min(n - 1, t.GetByteLength());
      memcpy(buf, t.GetString(), len);
      buf[len] = 0;
      return len;
    }
    case WM_SETFONT: {
      r->pFont = reinterpret_cast<CFont*>(wParam);
      QFont f;
      if (r->widget && ResolveFont(r->pFont, f)) r->widget->setFont(f);
      return 0;
    }
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(r->pFont);
    case WM_ERASEBKGND:
      return 1;
    case WM_GETDLGCODE:
      return r->proc ? r->proc->DlgCode(*r) : 0;
    case WM_SETICON: {
      HICON old = r->icons[wParam ? 1 : 0];
      r->icons[wParam ? 1 : 0] = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(r->icons[wParam ? 1 : 0]);
    case WM_SETCURSOR: {
      // A child lets its parent decide first; otherwise the class cursor (or the arrow) shows.
      if (r->hParent && ::SendMessage(r->hParent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      WNDCLASS wc{};
      if (r->widget && !r->className.IsEmpty() && GetClassInfo(nullptr, r->className, &wc) && wc.hCursor) {
        SetClassCursor(r->widget, wc.hCursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CONTEXTMENU:
    case WM_HELP:
    case WM_MOUSEWHEEL:
      // Children pass these on to their parent.
      if (r->hParent) return ::SendMessage(r->hParent, message, wParam, lParam);
      return 0;
    case WM_SETREDRAW:
      if (r->widget) r->widget->setUpdatesEnabled(wParam != 0);
      return 0;
    default:
      return 0;
  }
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT lResult = 0;
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) {
      *pResult = 1;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR && pNMHDR->hwndFrom && OnNotify(wParam, lParam, &lResult)) {
      *pResult = lResult;
      return TRUE;
    }
    return FALSE;
  }
  // Messages a control may handle itself when its parent receives them.
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    if (lParam && ReflectLastMsg(reinterpret_cast<HWND>(lParam), &lResult)) {
      *pResult = lResult;
      return TRUE;
    }
  }
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
    HWND ctl = nullptr;
    if (message == WM_DRAWITEM)
      ctl = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
    else if (wParam)
      GetDlgItem((int)wParam, &ctl);
    if (ctl && ReflectLastMsg(ctl, &lResult)) {
      *pResult = lResult;
      return TRUE;
    }
  }
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nKind != AfxEntry_End; ++e) {
      bool match =
          (e->nKind == AfxEntry_Message && e->nMessage == message) ||
          (e->nKind == AfxEntry_Registered && e->pnRegistered && *e->pnRegistered == message && message);
      if (!match) continue;
      AFX_MSGCALL call{message, wParam, lParam, 0, 0, nullptr, nullptr, nullptr, TRUE};
      *pResult = e->pfn(this, call);
      return TRUE;
    }
    if (map->pfnGetBaseMap == nullptr) break;
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (hWndCtrl) {
    if (ReflectLastMsg(hWndCtrl)) return TRUE;
  } else {
    nCode = CN_COMMAND;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
  if (ReflectLastMsg(pNMHDR->hwndFrom, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, pNMHDR};
  return OnCmdMsg((UINT)pNMHDR->idFrom, (int)MAKELONG(pNMHDR->code & 0xFFFF, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  UINT kind = message == WM_COMMAND  ? AfxEntry_ReflectCommand
              : message == WM_NOTIFY ? AfxEntry_ReflectNotify
                                     : AfxEntry_ReflectMessage;
  UINT code = message == WM_COMMAND  ? HIWORD(wParam)
              : message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam)->code
                                     : 0;
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nKind != AfxEntry_End; ++e) {
      if (e->nKind != kind) continue;
      if (kind == AfxEntry_ReflectMessage ? e->nMessage != message : e->nCode != code) continue;
      LRESULT local = 0;
      AFX_MSGCALL call{message,
                       wParam,
                       lParam,
                       (UINT)LOWORD(wParam),
                       code,
                       nullptr,
                       message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam) : nullptr,
                       pResult ? pResult : &local,
                       TRUE};
      LRESULT r = e->pfn(this, call);
      if (kind == AfxEntry_ReflectMessage && pResult) *pResult = r;
      return call.bHandled;
    }
    if (map->pfnGetBaseMap == nullptr) break;
  }
  return FALSE;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* pWnd = FromHandlePermanent(hWndChild);
  if (!pWnd) return FALSE;
  auto& s = curStack();
  if (s.empty()) return FALSE;
  const CurMsg& m = s.back();
  return pWnd->OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

void CWnd::DoDataExchange(CDataExchange*) {}

// ---- Relations

CWnd* CWnd::GetParent() const {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return nullptr;
  return FromHandle(r->hParent ? r->hParent : r->hOwner);
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  WndRec* r = Lookup(m_hWnd);
  WndRec* np = Lookup(ulm_SafeHwnd(pWndNewParent));
  if (!r) return nullptr;
  CWnd* old = GetParent();
  if (WndRec* p = Lookup(r->hParent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), m_hWnd), c.end());
  }
  if (np && (r->style & WS_CHILD)) {
    r->hParent = np->h;
    np->children.push_back(m_hWnd);
    if (r->widget) {
      bool vis = r->widget->isVisibleTo(r->widget->parentWidget());
      r->widget->setParent(np->widget);
      r->widget->setVisible(vis);
    }
  } else if (np) {
    r->hOwner = np->h;
  }
  return old;
}

CWnd* CWnd::GetOwner() const {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return nullptr;
  return FromHandle(r->hOwner ? r->hOwner : r->hParent);
}

void CWnd::SetOwner(CWnd* pOwnerWnd) {
  if (WndRec* r = Lookup(m_hWnd)) r->hOwner = ulm_SafeHwnd(pOwnerWnd);
}

CWnd* CWnd::GetTopLevelParent() const {
  HWND h = m_hWnd;
  while (WndRec* r = Lookup(h)) {
    if (!r->hParent) return FromHandle(h);
    h = r->hParent;
  }
  return nullptr;
}

CWnd* CWnd::GetParentOwner() const {
  return GetTopLevelParent();
}

CWnd* CWnd::GetTopLevelOwner() const {
  CWnd* p = GetTopLevelParent();
  while (p) {
    WndRec* r = Lookup(p->m_hWnd);
    if (!r || !r->hOwner) break;
    p = FromHandle(r->hOwner)->GetTopLevelParent();
  }
  return p;
}

CWnd* AfxGetMainWnd();

CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) {
  CWnd* p = pParent ? pParent : AfxGetMainWnd();
  if (pWndTop) *pWndTop = nullptr;
  if (!p || !IsWindow(p->m_hWnd)) return nullptr;
  CWnd* top = p->GetTopLevelParent();
  return top;
}

CWnd* CWnd::GetWindow(UINT nCmd) const {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return nullptr;
  if (nCmd == GW_CHILD) return r->children.empty() ? nullptr : FromHandle(r->children.front());
  if (nCmd == GW_OWNER) return FromHandle(r->hOwner);
  WndRec* p = Lookup(r->hParent);
  if (!p) return nullptr;
  auto& c = p->children;
  auto it = std::find(c.begin(), c.end(), m_hWnd);
  if (it == c.end()) return nullptr;
  switch (nCmd) {
    case GW_HWNDFIRST:
      return FromHandle(c.front());
    case GW_HWNDLAST:
      return FromHandle(c.back());
    case GW_HWNDNEXT:
      return (it + 1) == c.end() ? nullptr : FromHandle(*(it + 1));
    case GW_HWNDPREV:
      return it == c.begin() ? nullptr : FromHandle(*(it - 1));
  }
  return nullptr;
}

CWnd* CWnd::GetNextWindow(UINT nFlag) const {
  return GetWindow(nFlag);
}

BOOL CWnd::IsChild(const CWnd* pWnd) const {
  HWND h = ulm_SafeHwnd(pWnd);
  WndRec* r = Lookup(h);
  while (r && r->hParent) {
    if (r->hParent == m_hWnd) return TRUE;
    r = Lookup(r->hParent);
  }
  return FALSE;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return nullptr;
  for (HWND k : r->children) {
    WndRec* kr = Lookup(k);
    if (kr && kr->id == nID) {
      if (!bOnlyPerm) return FromHandle(k);
      if (CWnd* p = FromHandlePermanent(k)) return p;
    }
  }
  for (HWND k : r->children) {
    if (CWnd* c = FromHandle(k))
      if (CWnd* d = c->GetDescendantWindow(nID, bOnlyPerm)) return d;
  }
  return nullptr;
}

CWnd* CWnd::GetActiveWindow() {
  return FromHandle(::GetActiveWindow());
}
CWnd* CWnd::SetActiveWindow() {
  CWnd* old = GetActiveWindow();
  if (QWidget* w = Widget(m_hWnd)) w->window()->activateWindow();
  return old;
}
CWnd* CWnd::GetForegroundWindow() {
  return GetActiveWindow();
}
BOOL CWnd::SetForegroundWindow() {
  SetActiveWindow();
  return TRUE;
}
CWnd* CWnd::GetDesktopWindow() {
  return nullptr;
}

CWnd* CWnd::WindowFromPoint(POINT point) {
  return FromHandle(::WindowFromPoint(point));
}

CWnd* CWnd::ChildWindowFromPoint(POINT point) const {
  QWidget* w = Widget(m_hWnd);
  if (!w) return nullptr;
  QWidget* c = w->childAt(point.x, point.y);
  WndRec* r = c ? LookupContaining(c) : Lookup(m_hWnd);
  while (r && r->hParent && r->hParent != m_hWnd) r = Lookup(r->hParent);
  return r ? FromHandle(r->h) : nullptr;
}

// ---- Dialog items

CWnd* CWnd::GetDlgItem(int nID) const {
  HWND h = nullptr;
  GetDlgItem(nID, &h);
  return FromHandle(h);
}

void CWnd::GetDlgItem(int nID, HWND* phWnd) const {
  *phWnd = ::GetDlgItem(m_hWnd, nID);
}

int CWnd::GetDlgCtrlID() const {
  WndRec* r = Lookup(m_hWnd);
  return r ? r->id : 0;
}

int CWnd::SetDlgCtrlID(int nID) {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return 0;
  int old = r->id;
  r->id = nID;
  return old;
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
  ::SetWindowText(::GetDlgItem(m_hWnd, nID), lpszString);
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
  return ::GetWindowText(::GetDlgItem(m_hWnd, nID), lpStr, nMaxCount);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  rString.Empty();
  CWnd* p = GetDlgItem(nID);
  if (p) p->GetWindowText(rString);
  return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  CString s;
  if (bSigned)
    s.Format("%d", (int)nValue);
  else
    s.Format("%u", nValue);
  SetDlgItemText(nID, s);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  CString s;
  if (lpTrans) *lpTrans = FALSE;
  if (!GetDlgItem(nID)) return 0;
  GetDlgItemText(nID, s);
  s.Trim();
  const char* p = s.GetString();
  char* end = nullptr;
  if (!*p) return 0;
  if (bSigned) {
    long v = strtol(p, &end, 10);
    if (*end || v < INT32_MIN || v > INT32_MAX) return 0;
    if (lpTrans) *lpTrans = TRUE;
    return (UINT)(int)v;
  }
  if (*p == '-') return 0;
  unsigned long v = strtoul(p, &end, 10);
  if (*end || v > UINT32_MAX) return 0;
  if (lpTrans) *lpTrans = TRUE;
  return (UINT)v;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
  SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck, 0);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
  return (UINT)SendDlgItemMessage(nIDButton, BM_GETCHECK, 0, 0);
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (GetDlgItem(id)) CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (IsDlgButtonChecked(id)) return id;
  return 0;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  WndRec* r = Lookup(m_hWnd);
  if (!r || r->children.empty()) return nullptr;
  std::vector<HWND> tabs;
  for (HWND k : r->children) {
    WndRec* kr = Lookup(k);
    if (kr && (kr->style & WS_TABSTOP) && (kr->style & WS_VISIBLE) && !(kr->style & WS_DISABLED))
      tabs.push_back(k);
  }
  if (tabs.empty()) return nullptr;
  auto it = std::find(tabs.begin(), tabs.end(), ulm_SafeHwnd(pWndCtl));
  if (it == tabs.end()) return FromHandle(bPrevious ? tabs.back() : tabs.front());
  if (bPrevious) return FromHandle(it == tabs.begin() ? tabs.back() : *(it - 1));
  return FromHandle((it + 1) == tabs.end() ? tabs.front() : *(it + 1));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return nullptr;
  auto& c = r->children;
  auto it = std::find(c.begin(), c.end(), ulm_SafeHwnd(pWndCtl));
  if (it == c.end()) return nullptr;
  // The group runs from the item with WS_GROUP up to the next one with WS_GROUP.
  auto start = it;
  while (start != c.begin() && !(Lookup(*start)->style & WS_GROUP)) --start;
  auto end = it + 1;
  while (end != c.end() && !(Lookup(*end)->style & WS_GROUP)) ++end;
  if (bPrevious) return FromHandle(it == start ? *(end - 1) : *(it - 1));
  return FromHandle((it + 1) == end ? *start : *(it + 1));
}

// ---- Text, style, state

void CWnd::SetWindowText(LPCTSTR lpszString) {
  ::SetWindowText(m_hWnd, lpszString);
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
  return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const {
  int n = GetWindowTextLength();
  std::string buf(n + 1, '\0');
  int got = ::GetWindowText(m_hWnd, buf.data(), n + 1);
  buf.resize(got);
  rString = buf;
}

int CWnd::GetWindowTextLength() const {
  return (int)::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0);
}

DWORD CWnd::GetStyle() const {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return 0;
  DWORD s = r->style & ~(WS_VISIBLE | WS_DISABLED);
  if (r->widget &&
      r->widget->isVisibleTo(r->widget->parentWidget() ? r->widget->parentWidget() : r->widget.data()) &&
      !r->widget->isHidden())
    s |= WS_VISIBLE;
  if (r->style & WS_DISABLED) s |= WS_DISABLED;
  return s;
}

DWORD CWnd::GetExStyle() const {
  WndRec* r = Lookup(m_hWnd);
  return r ? r->exStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return FALSE;
  DWORD old = r->style;
  r->style = (r->style & ~dwRemove) | dwAdd;
  if ((dwRemove | dwAdd) & WS_VISIBLE) ShowWindow((r->style & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
  if ((dwRemove | dwAdd) & WS_DISABLED) EnableWindow(!(r->style & WS_DISABLED));
  ulm::ui::StyleChanged(*r);
  return old != r->style;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return FALSE;
  DWORD old = r->exStyle;
  r->exStyle = (r->exStyle & ~dwRemove) | dwAdd;
  return old != r->exStyle;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
  return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowEnabled() const {
  return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::ShowWindow(int nCmdShow) {
  return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::IsWindowVisible() const {
  return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsIconic() const {
  QWidget* w = Widget(m_hWnd);
  return w && w->isMinimized();
}
BOOL CWnd::IsZoomed() const {
  QWidget* w = Widget(m_hWnd);
  return w && w->isMaximized();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont), bRedraw);
}
CFont* CWnd::GetFont() const {
  return reinterpret_cast<CFont*>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
}
void CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  SendMessage(WM_SETICON, bBigIcon, reinterpret_cast<LPARAM>(hIcon));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const {
  return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, bBigIcon, 0));
}

// ---- Position

namespace {
// A window of fixed size (a dialog without a sizing border) takes the new size as its fixed one:
// the program may still resize it, only the user may not.
void SetGeometryOf(QWidget* w, const QRect& g) {
  if (w->isWindow() && w->minimumSize() == w->maximumSize() && g.size() != w->size()) w->setFixedSize(g.size());
  w->setGeometry(g);
}
}  // namespace

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  QWidget* w = Widget(m_hWnd);
  if (!w) return;
  SetGeometryOf(w, QRect(x, y, ulm_max(0, nWidth), ulm_max(0, nHeight)));
  if (bRepaint) w->update();
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  QWidget* w = Widget(m_hWnd);
  if (!w) return FALSE;
  QRect g = w->geometry();
  if (!(nFlags & SWP_NOMOVE)) g.moveTo(x, y);
  if (!(nFlags & SWP_NOSIZE)) g.setSize(QSize(ulm_max(0, cx), ulm_max(0, cy)));
  SetGeometryOf(w, g);
  if (!(nFlags & SWP_NOZORDER)) {
    HWND after = reinterpret_cast<HWND>(const_cast<CWnd*>(pWndInsertAfter));
    if (after == HWND_TOP || after == HWND_TOPMOST)
      RaiseWidget(w);
    else if (after == HWND_BOTTOM)
      w->lower();
    else if (QWidget* a = Widget(ulm_SafeHwnd(pWndInsertAfter)))
      w->stackUnder(a);
  }
  if (nFlags & SWP_SHOWWINDOW) ShowWindow(SW_SHOWNA);
  if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const {
  QWidget* w = Widget(m_hWnd);
  if (!w || !p) return FALSE;
  p->length = sizeof(WINDOWPLACEMENT);
  p->flags = 0;
  p->showCmd = w->isMaximized()   ? SW_SHOWMAXIMIZED
               : w->isMinimized() ? SW_SHOWMINIMIZED
               : w->isVisible()   ? SW_SHOWNORMAL
                                  : SW_HIDE;
  p->ptMinPosition = {-1, -1};
  p->ptMaxPosition = {-1, -1};
  QRect g = w->isWindow() ? w->normalGeometry() : w->geometry();
  if (!g.isValid()) g = w->geometry();
  p->rcNormalPosition = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) {
  if (!p) return FALSE;
  MoveWindow(&p->rcNormalPosition);
  ShowWindow((int)p->showCmd);
  return TRUE;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  QWidget* w = Widget(m_hWnd);
  if (!w) return;
  CRect area;
  CWnd* ref = pAlternateOwner;
  if (!ref) {
    WndRec* r = Lookup(m_hWnd);
    ref = FromHandle(r->hParent ? r->hParent : r->hOwner);
  }
  // The monitor's work area bounds the place; it is also the area centred on without an owner.
  CRect desk;
  GetMonitorRect(m_hWnd, nullptr, &desk);
  if (ref && ref->IsWindowVisible())
    ref->GetWindowRect(&area);
  else
    area = desk;
  CRect me;
  GetWindowRect(&me);
  int x = area.left + (area.Width() - me.Width()) / 2;
  int y = area.top + (area.Height() - me.Height()) / 2;
  x = ulm_max((int)desk.left, ulm_min(x, (int)desk.right - me.Width()));
  y = ulm_max((int)desk.top, ulm_min(y, (int)desk.bottom - me.Height()));
  POINT pt{x, y};
  if (!w->isWindow()) ScreenToClient(&pt), GetParent()->ScreenToClient(&pt);
  if (w->isWindow())
    w->move(x, y);
  else {
    POINT q{x, y};
    GetParent()->ScreenToClient(&q);
    w->move(q.x, q.y);
  }
}

void CWnd::BringWindowToTop() {
  if (QWidget* w = Widget(m_hWnd)) RaiseWidget(w);
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
  ::GetWindowRect(m_hWnd, lpRect);
}
void CWnd::GetClientRect(LPRECT lpRect) const {
  ::GetClientRect(m_hWnd, lpRect);
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const {
  ::ClientToScreen(m_hWnd, lpPoint);
}
void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const {
  ::ScreenToClient(m_hWnd, lpPoint);
}
void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
  ::MapWindowPoints(m_hWnd, ulm_SafeHwnd(pwndTo), reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
  ::MapWindowPoints(m_hWnd, ulm_SafeHwnd(pwndTo), lpPoint, nCount);
}
void CWnd::CalcWindowRect(LPRECT, UINT) {}

// ---- Painting

void CWnd::Invalidate(BOOL bErase) {
  ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
  ::InvalidateRect(m_hWnd, lpRect, bErase);
}
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase) {
  ::InvalidateRgn(m_hWnd, pRgn ? (HRGN)pRgn->m_hObject : nullptr, bErase);
}
void CWnd::ValidateRect(LPCRECT lpRect) {
  ::ValidateRect(m_hWnd, lpRect);
}
void CWnd::ValidateRgn(CRgn* pRgn) {
  ::ValidateRgn(m_hWnd, pRgn ? (HRGN)pRgn->m_hObject : nullptr);
}
int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL bErase) {
  return pRgn ? ::GetUpdateRgn(m_hWnd, (HRGN)pRgn->m_hObject, bErase) : ERROR;
}
void CWnd::UpdateWindow() {
  ::UpdateWindow(m_hWnd);
}
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
  return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate ? (HRGN)prgnUpdate->m_hObject : nullptr, flags);
}
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase) {
  return ::GetUpdateRect(m_hWnd, lpRect, bErase);
}
void CWnd::SetRedraw(BOOL bRedraw) {
  SendMessage(WM_SETREDRAW, bRedraw, 0);
}
int CWnd::GetPaintCount() const {
  WndRec* r = Lookup(m_hWnd);
  return r ? r->paintCount : 0;
}

// ---- Scrolling of the window's own bars

int CWnd::GetScrollPos(int nBar) const {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return 0;
  if (nBar == SB_CTL) return (int)::SendMessage(m_hWnd, SBM_GETPOS, 0, 0);
  return r->scroll[nBar == SB_VERT ? 1 : 0].nPos;
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL) {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return 0;
  if (nBar == SB_CTL) return (int)::SendMessage(m_hWnd, SBM_SETPOS, nPos, TRUE);
  SCROLLINFO& si = r->scroll[nBar == SB_VERT ? 1 : 0];
  int old = si.nPos;
  int maxPos = si.nMax - ulm_max(0, (int)si.nPage - 1);
  si.nPos = ulm_max(si.nMin, ulm_min(nPos, maxPos));
  SyncScrollBars(*r);
  return old;
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return;
  if (nBar == SB_CTL) {
    ::SendMessage(m_hWnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos),
                  reinterpret_cast<LPARAM>(lpMaxPos));
    return;
  }
  const SCROLLINFO& si = r->scroll[nBar == SB_VERT ? 1 : 0];
  if (lpMinPos) *lpMinPos = si.nMin;
  if (lpMaxPos) *lpMaxPos = si.nMax;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL) {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return;
  if (nBar == SB_CTL) {
    ::SendMessage(m_hWnd, SBM_SETRANGE, nMinPos, nMaxPos);
    return;
  }
  SCROLLINFO& si = r->scroll[nBar == SB_VERT ? 1 : 0];
  si.nMin = nMinPos;
  si.nMax = nMaxPos;
  si.nPos = ulm_max(nMinPos, ulm_min(si.nPos, nMaxPos));
  r->style |= nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  if (nMinPos == nMaxPos) r->style &= ~(nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL);
  SyncScrollBars(*r);
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) {
  WndRec* r = Lookup(m_hWnd);
  if (!r || !lpScrollInfo) return FALSE;
  if (nBar == SB_CTL)
    return (BOOL)::SendMessage(m_hWnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpScrollInfo));
  const SCROLLINFO& si = r->scroll[nBar == SB_VERT ? 1 : 0];
  if (nMask & SIF_RANGE) lpScrollInfo->nMin = si.nMin, lpScrollInfo->nMax = si.nMax;
  if (nMask & SIF_PAGE) lpScrollInfo->nPage = si.nPage;
  if (nMask & SIF_POS) lpScrollInfo->nPos = si.nPos;
  if (nMask & SIF_TRACKPOS) lpScrollInfo->nTrackPos = si.nTrackPos;
  return TRUE;
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL) {
  WndRec* r = Lookup(m_hWnd);
  if (!r || !lpScrollInfo) return FALSE;
  if (nBar == SB_CTL)
    return (BOOL)::SendMessage(m_hWnd, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(lpScrollInfo));
  SCROLLINFO& si = r->scroll[nBar == SB_VERT ? 1 : 0];
  UINT m = lpScrollInfo->fMask;
  if (m & SIF_RANGE) si.nMin = lpScrollInfo->nMin, si.nMax = lpScrollInfo->nMax;
  if (m & SIF_PAGE) si.nPage = lpScrollInfo->nPage;
  if (m & SIF_POS) si.nPos = lpScrollInfo->nPos;
  int maxPos = si.nMax - ulm_max(0, (int)si.nPage - 1);
  si.nPos = ulm_max(si.nMin, ulm_min(si.nPos, maxPos));
  if (m & SIF_RANGE) r->style |= nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  SyncScrollBars(*r);
  return TRUE;
}

int CWnd::GetScrollLimit(int nBar) {
  int mn = 0, mx = 0;
  GetScrollRange(nBar, &mn, &mx);
  WndRec* r = Lookup(m_hWnd);
  if (r && nBar != SB_CTL) mx -= ulm_max(0, (int)r->scroll[nBar == SB_VERT ? 1 : 0].nPage - 1);
  return mx;
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
  WndRec* r = Lookup(m_hWnd);
  if (!r) return;
  DWORD bits = nBar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  if (bShow)
    r->style |= bits;
  else
    r->style &= ~bits;
  SyncScrollBars(*r);
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT) {
  QWidget* w = Widget(m_hWnd);
  if (!w) return;
  if (ScrollHook) ScrollHook(m_hWnd, xAmount, yAmount, lpRect);
  if (lpRect)
    w->scroll(xAmount, yAmount,
              QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top));
  else
    w->scroll(xAmount, yAmount);
}

// ---- Input

CWnd* CWnd::SetFocus() {
  return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
  return FromHandle(::GetFocus());
}
CWnd* CWnd::SetCapture() {
  return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetCapture() {
  return FromHandle(::GetCapture());
}
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
  return ::KillTimer(m_hWnd, nIDEvent);
}
void CWnd::DragAcceptFiles(BOOL bAccept) {
  if (QWidget* w = Widget(m_hWnd)) w->setAcceptDrops(bAccept);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

namespace {
CDC* (*g_dcFromHandle)(HDC) = nullptr;
}
CDC* CWnd::DCFromHandle(HDC hDC) {
  return g_dcFromHandle ? g_dcFromHandle(hDC) : nullptr;
}
ULM_EXPORT void AfxSetDCFromHandle(CDC* (*pfn)(HDC)) {
  g_dcFromHandle = pfn;
}

// ---- Default handlers: each does what the window would do without the handler.

int CWnd::OnCreate(LPCREATESTRUCT) {
  return (int)Default();
}
void CWnd::OnDestroy() {
  Default();
}
void CWnd::OnNcDestroy() {
  Default();
}
void CWnd::OnClose() {
  Default();
}
void CWnd::OnSize(UINT, int, int) {
  Default();
}
void CWnd::OnMove(int, int) {
  Default();
}
void CWnd::OnTimer(UINT_PTR) {
  Default();
}
void CWnd::OnPaint() {
  Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
  return (BOOL)Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
  Default();
}
void CWnd::OnEnable(BOOL) {
  Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
  Default();
}
void CWnd::OnSetFocus(CWnd*) {
  Default();
}
void CWnd::OnKillFocus(CWnd*) {
  Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
  Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
  Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
  return (BOOL)Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
  Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
  Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
  Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
  return (BOOL)Default();
}
UINT CWnd::OnGetDlgCode() {
  return (UINT)Default();
}
BOOL CWnd::OnHelpInfo(HELPINFO*) {
  return (BOOL)Default();
}
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) {
  return (BOOL)Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) {
  Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) {
  Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
  Default();
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{AfxEntry_End, 0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, entries};
  return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const {
  return GetThisMessageMap();
}

// ---------------------------------------------------------------- functions on handles

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Windows belong to the user-interface thread: a message from another thread waits for it there.
  if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread()) {
    LRESULT result = 0;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&]() { result = ::SendMessage(hWnd, message, wParam, lParam); },
        Qt::BlockingQueuedConnection);
    return result;
  }
  WndRec* r = Lookup(hWnd);
  if (!r) return 0;
  if (!r->pWnd) CWnd::FromHandle(hWnd);
  return CallWndProc(r, message, wParam, lParam);
}

BOOL IsWindow(HWND hWnd) {
  WndRec* r = Lookup(hWnd);
  return r && r->alive;
}

BOOL IsWindowVisible(HWND hWnd) {
  QWidget* w = Widget(hWnd);
  return w && w->isVisible();
}

BOOL IsWindowEnabled(HWND hWnd) {
  WndRec* r = Lookup(hWnd);
  if (!r) return FALSE;
  if (!r->hParent) return !r->topDisabled;
  return !(r->style & WS_DISABLED);
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  WndRec* r = Lookup(hWnd);
  if (!r) return FALSE;
  BOOL wasDisabled = !IsWindowEnabled(hWnd);
  if (bEnable)
    r->style &= ~WS_DISABLED;
  else
    r->style |= WS_DISABLED;
  if (!r->hParent) {
    r->topDisabled = !bEnable;
  } else if (r->widget) {
    r->widget->setEnabled(bEnable != FALSE);
  }
  if (wasDisabled != !bEnable) CallWndProc(r, WM_ENABLE, bEnable, 0);
  return wasDisabled;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  WndRec* r = Lookup(hWnd);
  if (!r || !r->widget) return FALSE;
  QWidget* w = r->widget;
  BOOL was = !w->isHidden();
  switch (nCmdShow) {
    case SW_HIDE:
      w->hide();
      r->style &= ~WS_VISIBLE;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      w->showMinimized();
      r->style |= WS_VISIBLE;
      break;
    case SW_SHOWMAXIMIZED:
      w->showMaximized();
      r->style |= WS_VISIBLE;
      break;
    case SW_RESTORE:
      w->showNormal();
      r->style |= WS_VISIBLE;
      break;
    default:
      w->show();
      r->style |= WS_VISIBLE;
      if (w->isWindow() && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE) {
        RaiseWidget(w);
        QApplication::setActiveWindow(w);
      }
      break;
  }
  return was;
}

HWND GetParent(HWND hWnd) {
  WndRec* r = Lookup(hWnd);
  return r ? (r->hParent ? r->hParent : r->hOwner) : nullptr;
}

HWND GetDlgItem(HWND hDlg, int nID) {
  WndRec* r = Lookup(hDlg);
  if (!r) return nullptr;
  for (HWND k : r->children) {
    WndRec* kr = Lookup(k);
    if (kr && kr->id == nID) return k;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  WndRec* r = Lookup(hWnd);
  return r ? r->id : 0;
}

HWND GetFocus() {
  QWidget* f = QApplication::focusWidget();
  WndRec* r = f ? LookupContaining(f) : nullptr;
  return r ? r->h : nullptr;
}

HWND SetFocus(HWND hWnd) {
  HWND old = GetFocus();
  QWidget* w = Widget(hWnd);
  if (!w) return old;
  QWidget* top = w->window();
  // Activation is immediate, as the system's code expects the focus to be there on return.
  if (top && !top->isActiveWindow() && top->isVisible()) QApplication::setActiveWindow(top);
  QWidget* target = w->focusProxy() ? w->focusProxy() : w;
  if (target->focusPolicy() == Qt::NoFocus) target->setFocusPolicy(Qt::StrongFocus);
  target->setFocus(Qt::OtherFocusReason);
  return old;
}

HWND GetActiveWindow() {
  QWidget* a = QApplication::activeWindow();
  WndRec* r = a ? LookupContaining(a) : nullptr;
  return r ? r->h : nullptr;
}

HWND GetDesktopWindow() {
  return nullptr;
}

int GetWindowText(HWND hWnd, LPTSTR lpString, int nMaxCount) {
  return (int)::SendMessage(hWnd, WM_GETTEXT, (WPARAM)nMaxCount, reinterpret_cast<LPARAM>(lpString));
}

BOOL SetWindowText(HWND hWnd, LPCTSTR lpString) {
  return (BOOL)::SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : ""));
}

LONG_PTR GetWindowLong(HWND hWnd, int nIndex) {
  WndRec* r = Lookup(hWnd);
  if (!r) return 0;
  switch (nIndex) {
    case GWL_STYLE:
      return (LONG_PTR)CWnd::FromHandle(hWnd)->GetStyle();
    case GWL_EXSTYLE:
      return (LONG_PTR)r->exStyle;
    case GWL_ID:
      return r->id;
  }
  return 0;
}

LONG_PTR SetWindowLong(HWND hWnd, int nIndex, LONG_PTR v) {
  WndRec* r = Lookup(hWnd);
  if (!r) return 0;
  LONG_PTR old = GetWindowLong(hWnd, nIndex);
  switch (nIndex) {
    case GWL_STYLE: {
      DWORD cur = (DWORD)old;
      CWnd::FromHandle(hWnd)->ModifyStyle(cur & ~(DWORD)v, (DWORD)v & ~cur);
      break;
    }
    case GWL_EXSTYLE:
      r->exStyle = (DWORD)v;
      break;
    case GWL_ID:
      r->id = (int)v;
      break;
  }
  return old;
}

namespace {

QRect QRectOf(const RECT& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QRegion ClientRegion(WndRec* r) {
  RECT rc{};
  ::GetClientRect(r->h, &rc);
  return QRegion(QRectOf(rc));
}

// The region of a region handle (client coordinates); false when the handle is no region.
bool RegionOfHandle(HRGN h, QRegion* out) {
  auto* o = dynamic_cast<RgnObj*>(Obj(h));
  if (!o) return false;
  *out = o->rgn;
  return true;
}

// Adds a region to the window's update region and asks Qt to paint it.
void AddInvalid(WndRec* r, const QRegion& rgn) {
  QRegion part = rgn & ClientRegion(r);
  r->updateRgn |= part;
  r->validated -= part;
  if (InvalidateHook) InvalidateHook(r->h);
  if (r->widget && !part.isEmpty()) r->widget->update(part);
}

void RemoveInvalid(WndRec* r, const QRegion& rgn) {
  QRegion part = rgn & r->updateRgn;
  r->updateRgn -= part;
  r->validated |= part;
}

int RegionKind(const QRegion& rgn) {
  if (rgn.isEmpty()) return NULLREGION;
  return rgn.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void ForTree(HWND h, bool children, const std::function<void(WndRec*)>& fn) {
  WndRec* r = Lookup(h);
  if (!r) return;
  fn(r);
  if (!children) return;
  std::vector<HWND> kids = r->children;
  for (HWND c : kids) ForTree(c, true, fn);
}

}  // namespace

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL) {
  WndRec* r = Lookup(hWnd);
  if (!r || !r->widget) return FALSE;
  AddInvalid(r, lpRect ? QRegion(QRectOf(*lpRect)) : ClientRegion(r));
  return TRUE;
}

BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL) {
  WndRec* r = Lookup(hWnd);
  if (!r || !r->widget) return FALSE;
  QRegion rgn;
  if (hRgn && !RegionOfHandle(hRgn, &rgn)) return FALSE;
  AddInvalid(r, hRgn ? rgn : ClientRegion(r));
  return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  WndRec* r = Lookup(hWnd);
  if (!r) return FALSE;
  RemoveInvalid(r, lpRect ? QRegion(QRectOf(*lpRect)) : r->updateRgn);
  return TRUE;
}

BOOL ValidateRgn(HWND hWnd, HRGN hRgn) {
  WndRec* r = Lookup(hWnd);
  if (!r) return FALSE;
  QRegion rgn;
  if (hRgn && !RegionOfHandle(hRgn, &rgn)) return FALSE;
  RemoveInvalid(r, hRgn ? rgn : r->updateRgn);
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL) {
  WndRec* r = Lookup(hWnd);
  QRect b = r ? r->updateRgn.boundingRect() : QRect();
  if (lpRect)
    *lpRect = b.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return !b.isEmpty();
}

int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL) {
  WndRec* r = Lookup(hWnd);
  auto* o = dynamic_cast<RgnObj*>(Obj(hRgn));
  if (!r || !o) return ERROR;
  o->rgn = r->updateRgn;
  return RegionKind(o->rgn);
}

BOOL UpdateWindow(HWND hWnd) {
  QWidget* w = Widget(hWnd);
  if (!w) return FALSE;
  if (w->isVisible()) w->repaint();
  return TRUE;
}

namespace ulm::ui {
bool ShowNow(HWND hWnd, int limitMs) {
  QWidget* w = Widget(hWnd);
  if (!w || !w->isVisible()) return false;
  QWindow* win = w->window()->windowHandle();
  if (!win) return false;
  constexpr auto kFlags = QEventLoop::ExcludeUserInputEvents;
  if (!win->isExposed()) {
    // The exposure paints the window (Qt draws a window when it is exposed); the timer bounds the
    // wait where the window system never exposes it (a minimised or hidden desktop).
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(limitMs);
    while (!win->isExposed() && limit.isActive())
      QCoreApplication::processEvents(kFlags | QEventLoop::WaitForMoreEvents);
  }
  // Sends what was drawn and the last title to the window system.
  QCoreApplication::processEvents(kFlags);
  return win->isExposed();
}
}  // namespace ulm::ui

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
  WndRec* root = Lookup(hWnd);
  if (!root || !root->widget) return FALSE;
  QRegion given;
  bool hasRgn = hrgnUpdate != nullptr;
  if (hasRgn && !RegionOfHandle(hrgnUpdate, &given)) return FALSE;
  if (!hasRgn && lprcUpdate) {
    given = QRegion(QRectOf(*lprcUpdate));
    hasRgn = true;
  }
  // The region is in the window's client coordinates; children (RDW_ALLCHILDREN) take the part of
  // it over them.
  bool children = (flags & RDW_ALLCHILDREN) != 0 && (flags & RDW_NOCHILDREN) == 0;
  QWidget* top = root->widget;
  auto regionFor = [&](WndRec* r) -> QRegion {
    if (!hasRgn) return ClientRegion(r);
    if (r == root) return given;
    QPoint off = r->widget ? r->widget->mapTo(top, QPoint(0, 0)) : QPoint();
    return given.translated(-off);
  };
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) {
    ForTree(hWnd, children, [&](WndRec* r) {
      if (!r->widget || (r != root && !r->widget->isVisible())) return;
      if (flags & RDW_INVALIDATE)
        AddInvalid(r, regionFor(r));
      else
        RemoveInvalid(r, hasRgn ? regionFor(r) : r->updateRgn);
    });
  }
  if (flags & RDW_UPDATENOW) {
    // Paints what is invalid now; nothing new is invalidated unless RDW_INVALIDATE asked for it.
    if (top->isVisible()) QCoreApplication::sendPostedEvents(top->window(), QEvent::UpdateRequest);
  }
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  QWidget* w = Widget(hWnd);
  if (!w || !lpRect) return FALSE;
  QRect g;
  if (w->isWindow())
    g = w->frameGeometry();
  else
    g = QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  *lpRect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  WndRec* r = Lookup(hWnd);
  QWidget* w = r ? r->widget.data() : nullptr;
  if (!w || !lpRect) return FALSE;
  // The window's own scroll bars are not part of its client area.
  int cx = w->width() - (r->barShown[1] ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  int cy = w->height() - (r->barShown[0] ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  *lpRect = RECT{0, 0, ulm_max(0, cx), ulm_max(0, cy)};
  return TRUE;
}

namespace ulm::ui {

void LayoutScrollBars(WndRec& r) {
  QWidget* w = r.widget;
  if (!w) return;
  int sx = GetSystemMetrics(SM_CXVSCROLL), sy = GetSystemMetrics(SM_CYHSCROLL);
  int cx = w->width() - (r.barShown[1] ? sx : 0), cy = w->height() - (r.barShown[0] ? sy : 0);
  if (r.bars[0]) {
    r.bars[0]->setGeometry(0, cy, ulm_max(0, cx), sy);
    r.bars[0]->setVisible(r.barShown[0]);
  }
  if (r.bars[1]) {
    r.bars[1]->setGeometry(cx, 0, sx, ulm_max(0, cy));
    r.bars[1]->setVisible(r.barShown[1]);
  }
}

// A press on a window's own scroll bar is a press outside its client area: the window hears of it
// first as WM_NCLBUTTONDOWN (WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN) with its bar's hit code and the
// point on the screen, through the message loop's pre-translation (a press taken there goes no
// further), then through its window procedure; the bar then does its part.
class ScrollBarPress : public QObject {
 public:
  ScrollBarPress(HWND h, int bar, QObject* parent) : QObject(parent), m_h(h), m_bar(bar) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // The bar's menu of a right press that was taken does not follow it.
    if (e->type() == QEvent::ContextMenu && m_rightTaken) {
      m_rightTaken = false;
      e->accept();
      return true;
    }
    if (e->type() != QEvent::MouseButtonPress) return false;
    m_rightTaken = false;
    WndRec* rec = Lookup(m_h);
    if (!rec || InputBlocked(rec)) return false;
    auto* me = static_cast<QMouseEvent*>(e);
    const UINT msg = me->button() == Qt::RightButton    ? WM_NCRBUTTONDOWN
                     : me->button() == Qt::MiddleButton ? WM_NCMBUTTONDOWN
                                                        : WM_NCLBUTTONDOWN;
    const QPoint g = me->globalPosition().toPoint();
    MSG m{m_h,
          msg,
          WPARAM(m_bar ? HTVSCROLL : HTHSCROLL),
          PointParam(g.x(), g.y()),
          LastMessageTime(),
          {g.x(), g.y()}};
    if (PreTranslate(&m)) {
      m_rightTaken = msg == WM_NCRBUTTONDOWN;
      e->accept();
      return true;
    }
    if (!(rec = Lookup(m_h))) return true;
    CallWndProc(rec, msg, m.wParam, m.lParam);
    return Lookup(m_h) == nullptr;
  }

 private:
  HWND m_h;
  int m_bar;
  bool m_rightTaken = false;
};

void SyncScrollBars(WndRec& r) {
  QWidget* w = r.widget;
  if (!w) return;
  // Controls with their own scrolling (lists, multi-line edits) keep it.
  if (r.proc != FindClass("") && r.proc != FindClass("#32770")) return;
  for (int bar = 0; bar < 2; ++bar) {
    DWORD style = bar ? WS_VSCROLL : WS_HSCROLL;
    if (!(r.style & style) && !r.bars[bar]) continue;
    if (!r.bars[bar]) {
      auto* sb = new QScrollBar(bar ? Qt::Vertical : Qt::Horizontal, w);
      sb->setFocusPolicy(Qt::NoFocus);
      HWND h = r.h;
      QObject::connect(sb, &QAbstractSlider::actionTriggered, [h, bar, sb](int action) {
        WndRec* rec = Lookup(h);
        if (!rec) return;
        UINT code = ScrollCodeOfSliderAction(action);
        if (code == kNoScrollCode) return;
        // The window moves its bar itself (SetScrollPos) when it takes the step.
        int pos = sb->sliderPosition();
        rec->scroll[bar].nTrackPos = pos;
        sb->setSliderPosition(rec->scroll[bar].nPos);
        CallWndProc(rec, bar ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, (WORD)(short)pos), 0);
        if ((rec = Lookup(h)) != nullptr && code == SB_THUMBTRACK)
          CallWndProc(rec, bar ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, (WORD)(short)pos), 0);
      });
      sb->installEventFilter(new ScrollBarPress(h, bar, sb));
      r.bars[bar] = sb;
    }
    auto* sb = static_cast<QScrollBar*>(r.bars[bar].data());
    const SCROLLINFO& si = r.scroll[bar];
    int page = (int)si.nPage;
    int maxPos = si.nMax - ulm_max(0, page - 1);
    const QSignalBlocker block(sb);
    sb->setRange(si.nMin, ulm_max(si.nMin, maxPos));
    sb->setPageStep(page > 0 ? page : ulm_max(1, (si.nMax - si.nMin) / 10));
    sb->setValue(si.nPos);
    // A bar shows while its range is larger than its page.
    r.barShown[bar] = (r.style & style) && si.nMax > si.nMin && (page == 0 || page <= si.nMax - si.nMin);
  }
  LayoutScrollBars(r);
}

}  // namespace ulm::ui

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  QWidget* from = Widget(hWndFrom);
  QWidget* to = Widget(hWndTo);
  QPoint off(0, 0);
  if (from) off = from->mapToGlobal(QPoint(0, 0));
  if (to) off -= to->mapToGlobal(QPoint(0, 0));
  for (UINT i = 0; i < cPoints; ++i) {
    lpPoints[i].x += off.x();
    lpPoints[i].y += off.y();
  }
  return MAKELONG((WORD)(short)off.x(), (WORD)(short)off.y());
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  QWidget* w = Widget(hWnd);
  if (!w) return FALSE;
  QPoint g = w->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
  lpPoint->x = g.x();
  lpPoint->y = g.y();
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  QWidget* w = Widget(hWnd);
  if (!w) return FALSE;
  QPoint c = w->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
  lpPoint->x = c.x();
  lpPoint->y = c.y();
  return TRUE;
}

HWND WindowFromPoint(POINT pt) {
  QWidget* w = QApplication::widgetAt(pt.x, pt.y);
  WndRec* r = w ? LookupContaining(w) : nullptr;
  return r ? r->h : nullptr;
}

namespace {
HWND g_capture = nullptr;
}

HWND SetCapture(HWND hWnd) {
  HWND old = g_capture;
  if (QWidget* w = Widget(old)) w->releaseMouse();
  g_capture = hWnd;
  if (QWidget* w = Widget(hWnd); w && w->isVisible()) w->grabMouse();
  return old;
}

BOOL ReleaseCapture() {
  if (QWidget* w = Widget(g_capture)) w->releaseMouse();
  g_capture = nullptr;
  return TRUE;
}

HWND GetCapture() {
  return IsWindow(g_capture) ? g_capture : nullptr;
}

SHORT GetKeyState(int nVirtKey) {
  if (nVirtKey < 0 || nVirtKey > 255) return 0;
  BYTE b = g_keys[nVirtKey];
  return (SHORT)(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

SHORT GetAsyncKeyState(int vKey) {
  Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  Qt::MouseButtons b = QGuiApplication::mouseButtons();
  bool down = false;
  switch (vKey) {
    case VK_SHIFT:
      down = m & Qt::ShiftModifier;
      break;
    case VK_CONTROL:
      down = m & Qt::ControlModifier;
      break;
    case VK_MENU:
      down = m & Qt::AltModifier;
      break;
    case VK_LBUTTON:
      down = b & Qt::LeftButton;
      break;
    case VK_RBUTTON:
      down = b & Qt::RightButton;
      break;
    case VK_MBUTTON:
      down = b & Qt::MiddleButton;
      break;
    default:
      return (SHORT)(GetKeyState(vKey) & 0x8000);
  }
  return down ? (SHORT)0x8000 : (SHORT)(GetKeyState(vKey) & 0x8000);
}

namespace ulm::ui {

UINT ScrollCodeOfSliderAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
      return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
      return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
      return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
      return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
      return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
      return SB_THUMBTRACK;
    default:
      return kNoScrollCode;
  }
}

}  // namespace ulm::ui
