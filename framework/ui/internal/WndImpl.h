// The window table and the Qt side of windows. Only framework sources include this header.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "ui/CWnd.h"

namespace ulm::res {
struct DialogTemplate;
struct ControlTemplate;
}  // namespace ulm::res

class QTimer;
class QPainter;
class QPixmap;
struct LOGFONT;

namespace ulm::ui {

struct WndRec;

// The default behaviour of a window class: what DefWindowProc does for messages that carry no
// pending Qt event, and how the class's widget is made.
class WndClassProc {
 public:
  virtual ~WndClassProc() = default;
  virtual QWidget* CreateWidget(WndRec& rec, QWidget* parent) = 0;
  // Returns true with *pResult set when the class handles the message.
  virtual bool Def(WndRec& rec, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return false;
  }
  // Text of the window as the class keeps it (controls keep it in their widget).
  virtual bool GetText(WndRec& rec, CString& text) { return false; }
  virtual bool SetText(WndRec& rec, const CString& text) { return false; }
  virtual UINT DlgCode(WndRec& rec) { return 0; }
};

// The interface of the framework's widgets: each forwards Qt events to the window's messages and
// lets DefWindowProc hand the event back to Qt.
class HookedWidget {
 public:
  virtual ~HookedWidget() = default;
  virtual bool CallBaseEvent(QEvent* e) = 0;
  WndRec* m_rec = nullptr;
  QEvent* m_pending = nullptr;  // the Qt event whose message is being processed
  UINT m_pendingMsg = 0;
  bool m_baseCalled = false;
};

struct WndRec {
  // Wheel turns smaller than a notch (touchpads) summed until they make whole notches.
  int wheelRest = 0;
  HWND h = nullptr;
  CWnd* pWnd = nullptr;             // the object messages go to
  std::unique_ptr<CWnd> ownObject;  // the framework's own object when nobody attached one
  CWnd* pOriginal = nullptr;        // object before SubclassWindow, for UnsubclassWindow
  QPointer<QWidget> widget;
  HookedWidget* hook = nullptr;
  WndClassProc* proc = nullptr;
  CString className;
  CString text;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  HWND hParent = nullptr;  // child windows
  HWND hOwner = nullptr;   // owned top-level windows
  bool alive = true;
  bool destroying = false;
  bool topDisabled = false;  // a disabled top-level window (input refused, look unchanged)
  int paintCount = 0;
  QRegion updateRgn;  // invalid and not yet painted (client coordinates)
  QRegion validated;  // validated after Qt was asked to paint it: not painted again
  CFont* pFont = nullptr;
  HICON icons[2] = {nullptr, nullptr};
  std::map<UINT_PTR, QTimer*> timers;
  std::vector<HWND> children;  // in creation order (the dialog's tab order)
  // Scroll bar state of the window's own bars.
  SCROLLINFO scroll[2] = {{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0}, {sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0}};
  QPointer<QWidget> bars[2];  // the window's own horizontal and vertical scroll bars
  bool barShown[2] = {false, false};
  void* extra = nullptr;  // class data of controls
  std::shared_ptr<void> extraOwner;
  std::shared_ptr<void> templateImage;  // the bitmap a dialog template named for the control
  // A top-level dialog made from a resource template of text-only controls, without a parent: its
  // widgets may be kept hidden when it is destroyed and serve the next dialog of that template.
  // Its template's styles (the dialog's, then each control's: style and extended style).
  std::shared_ptr<const std::vector<DWORD>> keepStyles;
  bool keepWidget = false;  // a control of a dialog being kept: its widget outlives the window
};

WndRec* Lookup(HWND h);
WndRec* LookupWidget(const QWidget* w);
// The record of the nearest window that contains a Qt widget (for events of inner widgets).
WndRec* LookupContaining(const QWidget* w);
HWND Register(std::unique_ptr<WndRec> rec);
QWidget* Widget(HWND h);

// Calls the window's procedure (SendMessage); the message is remembered for Default().
LRESULT CallWndProc(WndRec* rec, UINT message, WPARAM wParam, LPARAM lParam);
// Sends a Qt event through the window's messages; returns what Qt's event() should return.
bool RouteEvent(HookedWidget* hw, QWidget* w, QEvent* e);
// Notifies a control's parent with WM_COMMAND (id, code).
void NotifyParent(WndRec& rec, UINT code);
// Sends WM_NOTIFY to the parent; returns its result.
LRESULT NotifyParentNm(WndRec& rec, NMHDR* nm);

// The framework's own object for a window nobody attached: of the control class that matches the
// window class (a combo box gets a CComboBox), so that casting GetDlgItem's result is sound.
std::unique_ptr<CWnd> MakeOwnObject(const CString& className);

// Window classes.
WndClassProc* FindClass(const CString& name);
void RegisterClassProc(const char* name, WndClassProc* proc);
void EnsureStandardClasses();

// Font of dialog templates and of the system's named faces.
QFont DialogFont(const char* face, int pointSize, int weight, bool italic);

// True while input to this window is held back (disabled top level, or a filtered pump runs for
// another window).
bool InputBlocked(WndRec* rec);
// Whether a window is hWndRoot or one of its descendants (children and owned windows).
bool IsInTree(HWND hWndRoot, HWND h);

// A QWidget subclass hooked into the message system.
template <class Base>
class Hooked : public Base, public HookedWidget {
 public:
  template <class... A>
  explicit Hooked(A&&... a) : Base(std::forward<A>(a)...) {}
  bool CallBaseEvent(QEvent* e) override { return Base::event(e); }

 protected:
  bool event(QEvent* e) override {
    if (!m_rec) return Base::event(e);
    return RouteEvent(this, this, e);
  }
};

// A Qt dialog that a framework call runs modally over an owner window. It lives on the heap as a
// child of the owner's widget, never on the caller's stack: when the owner is destroyed while the
// dialog's own loop runs (a close posted to the owner is handled in that loop), the owner's widget
// deletes the dialog with itself and the holder only forgets it; otherwise the holder deletes it.
template <class D>
class ModalQtDialog {
 public:
  template <class... A>
  explicit ModalQtDialog(A&&... a) : m_dlg(new D(std::forward<A>(a)...)) {}
  ~ModalQtDialog() { delete m_dlg.data(); }
  ModalQtDialog(const ModalQtDialog&) = delete;
  ModalQtDialog& operator=(const ModalQtDialog&) = delete;
  D* get() const { return m_dlg.data(); }
  D* operator->() const { return m_dlg.data(); }
  // False once the dialog went with its owner.
  explicit operator bool() const { return !m_dlg.isNull(); }

 private:
  QPointer<D> m_dlg;
};

// Hooks of the drawing layer: the logical font of a CFont (for WM_SETFONT), and a device context
// over a Qt painter for owner-drawn controls (begin true: make one; false: release it).
typedef bool (*FontResolver)(CFont* pFont, LOGFONT* pLogFont);
typedef HDC (*PainterDC)(QPainter* painter, HDC release);
ULM_EXPORT void SetFontResolver(FontResolver fn);
ULM_EXPORT PainterDC SetPainterDC(PainterDC fn);  // returns the previous one
HDC BeginPainterDC(QPainter* painter);
void EndPainterDC(HDC dc);
ULM_EXPORT QFont FontFromLogFont(const LOGFONT& lf);

// The picture of a bitmap of the drawing layer (null when the handle is no bitmap).
QPixmap PixmapOfBitmap(HBITMAP h);

// Icons: the picture of an icon handle (null when the handle is no icon), icons of the resource
// libraries, the icon or bitmap a template's control names, and the images of a bitmap button.
QPixmap PixmapOfIcon(HICON h);
HICON LoadIconResource(HINSTANCE hInst, LPCTSTR lpszName);
HICON LoadStandardIconById(LPCTSTR lpszName);
void ApplyTemplateImage(HWND hCtl, const ulm::res::ControlTemplate& c);
void SetButtonImages(HWND hButton, HBITMAP up, HBITMAP down, HBITMAP focus, HBITMAP disabled);

// Mouse tracking (TrackMouseEvent): the mouse events of a window, and a window that goes.
void NoteMouseTracking(WndRec* rec, QEvent* e);
void ForgetMouseTracking(HWND h);

// The window's own scroll bars (WS_HSCROLL, WS_VSCROLL): made, shown by their range, placed.
void SyncScrollBars(WndRec& rec);
void LayoutScrollBars(WndRec& rec);

// Controls tell their parent that they gained or lost the focus; styles changed after creation.
void ControlFocusNotify(WndRec& rec, bool in);
void StyleChanged(WndRec& rec);

// Remembers the key and mouse state the messages carry (GetKeyState).
void NoteKeyEvent(int vk, bool down, bool extended);

// Hooks of the drawing layer: a paint event that only shows what client contexts drew (true:
// handled, no WM_PAINT), and a window that asked to be repainted.
extern bool (*PaintHook)(WndRec* rec, QEvent* e);
extern void (*InvalidateHook)(HWND h);
// The window's picture moves with ScrollWindow (lpRect: the part that scrolls, NULL: all).
extern void (*ScrollHook)(HWND h, int dx, int dy, const RECT* lpRect);

// The message-loop side.
// Makes the program's one application object (numbers in the C form, see MsgQueue.cpp).
void MakeApplication(int& argc, char** argv);
void EnsureApplication();
void WakeLoop();
bool QuitPending();
int QuitCode();
void ClearQuit();
// One turn of the event loop (waiting when bWait); false once WM_QUIT was posted.
bool PumpOnce(bool bWait);
DWORD LastMessageTime();

// Builds a dialog window and its controls from a template (hidden, before WM_INITDIALOG);
// keepable: a modeless dialog, whose widgets may be kept when it goes (see Dialog.cpp).
HWND BuildDialogWindow(CWnd* pWnd, const ulm::res::DialogTemplate* t, CWnd* pParentWnd, int& baseX,
                       int& baseY, UINT* pDefId, bool keepable = false);
// Runs the Enter, Escape, Tab and arrow keys of a dialog.
BOOL DialogKey(HWND hDlg, MSG* msg);

// The scroll-bar code (SB_LINEDOWN ...) of a slider action of the toolkit; kNoScrollCode for an
// action that is no step of the bar.
constexpr UINT kNoScrollCode = 0xFFFFFFFFu;
UINT ScrollCodeOfSliderAction(int action);

// The font of a dialog template and the dialog units it gives (base units in pixels).
QFont TemplateFont(const ulm::res::DialogTemplate* t, int& baseX, int& baseY);
// Creates the controls of a dialog template as children of parent, in the template's dialog units;
// pDefId, when given, receives the id of the default push button.
void CreateTemplateControls(HWND parent, const ulm::res::DialogTemplate* t, int baseX, int baseY, UINT* pDefId,
                            const std::vector<QPointer<QWidget>>* reuse = nullptr);

// Creates the window of pWnd (CreateWindowEx's work); reuse, when given, is a kept widget of the
// same class that serves as the window's widget instead of a new one.
HWND CreateWindowFor(CWnd* pWnd, CREATESTRUCT& cs, bool sendCreate, QWidget* reuse = nullptr);
// A dialog being destroyed (after WM_DESTROY, before its controls go): true when its widgets are
// kept for the next dialog of its template (its controls' records are marked keepWidget); then
// KeepDialog takes the dialog's widget once its controls are gone (false: delete it as usual).
bool KeepableDialog(WndRec& r);
bool KeepDialog(WndRec& r);

}  // namespace ulm::ui
