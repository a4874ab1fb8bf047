// Test support for windows over the offscreen Qt platform.
#include "UiTestApp.h"
#include "UiTips.h"

#include <cstdlib>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QCheckBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include "core/MessageBox.h"
#include "ui/CWinApp.h"
#include "ui/ModalWait.h"
#include "ui/internal/WndImpl.h"

namespace ulm::testing {

namespace {

QWidget* W(HWND h) {
  QWidget* w = ulm::ui::Widget(h);
  return w;
}

// The widget that takes input for the window: the window's own, or the editor inside a control.
QWidget* InputWidget(HWND h) {
  // Null for a window without a widget; the input helpers then do nothing.
  QWidget* w = W(h);
  if (!w) return nullptr;
  if (w->focusProxy()) return w->focusProxy();
  return w;
}

// Letters, digits and function keys run in the same order in both code sets, so an offset is
// enough: 'C' is Key_A + 2, and VK_F1 + 4 is F5. A key not listed becomes Key_unknown, which
// PressKey still sends.
Qt::Key QtKey(int vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key(Qt::Key_A + (vk - 'A'));
  if (vk >= '0' && vk <= '9') return Qt::Key(Qt::Key_0 + (vk - '0'));
  if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key(Qt::Key_F1 + (vk - VK_F1));
  switch (vk) {
    case VK_ADD:
      return Qt::Key_Plus;
    case VK_SUBTRACT:
      return Qt::Key_Minus;
    case VK_RETURN:
      return Qt::Key_Return;
    case VK_ESCAPE:
      return Qt::Key_Escape;
    case VK_TAB:
      return Qt::Key_Tab;
    case VK_BACK:
      return Qt::Key_Backspace;
    case VK_SPACE:
      return Qt::Key_Space;
    case VK_DELETE:
      return Qt::Key_Delete;
    case VK_INSERT:
      return Qt::Key_Insert;
    case VK_HOME:
      return Qt::Key_Home;
    case VK_END:
      return Qt::Key_End;
    case VK_PRIOR:
      return Qt::Key_PageUp;
    case VK_NEXT:
      return Qt::Key_PageDown;
    case VK_LEFT:
      return Qt::Key_Left;
    case VK_RIGHT:
      return Qt::Key_Right;
    case VK_UP:
      return Qt::Key_Up;
    case VK_DOWN:
      return Qt::Key_Down;
    case VK_CONTROL:
      return Qt::Key_Control;
    case VK_SHIFT:
      return Qt::Key_Shift;
    case VK_MENU:
      return Qt::Key_Alt;
    default:
      return Qt::Key_unknown;
  }
}
}  // namespace

void EnsureUiApp() {
  // Runs on each call; the static below makes the limit be set on the first call only.
  AfxInitUserInterface();
  // A window a test did not expect waits for no answer: past the limit it is named and closed, and the
  // test fails there instead of at the test runner's time-out. The limit is far beyond any wait a
  // test means (ULM_TEST_MODAL_LIMIT, seconds, sets another; 0 none).
  static const bool limited = [] {
    const char* env = std::getenv("ULM_TEST_MODAL_LIMIT");
    // Unset or empty gives 600 seconds, ten minutes. A text that atoi cannot read as a number
    // counts as 0.
    ulm::ui::SetModalWaitLimit(env && *env ? std::atoi(env) : 600);
    return true;
  }();
  (void)limited;
}

void PumpPending() {
  AfxPumpPendingMessages();
}

bool PumpUntil(const std::function<bool()>& cond, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  // The condition is tested before any event is handled, so one that already holds returns at
  // once, and one that comes true in the last pass still wins over the time limit.
  while (!cond()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A short wait between passes keeps the loop from using a whole processor while nothing
    // happens.
    QTest::qWait(1);
  }
  return true;
}

void WhenShown(CWnd& w, std::function<void()> act) {
  auto* timer = new QTimer;
  // Polls every 5 ms, so it can be set up before the call that opens the window. The window is
  // held by reference and must outlive the wait; act is held as a copy.
  QObject::connect(timer, &QTimer::timeout, [timer, &w, act]() {
    if (!w.m_hWnd || !w.IsWindowVisible()) return;
    // Stopped before act runs, because act may pump events itself and the timer would then fire
    // again and run it twice. Deletion is deferred since this code runs from the timer's own
    // signal.
    timer->stop();
    timer->deleteLater();
    act();
  });
  timer->start(5);
}

void Click(HWND hWnd, int x, int y) {
  QWidget* w = InputWidget(hWnd);
  if (!w) return;
  // Only x decides: a negative x means the centre, and y is then ignored.
  QPoint p = x < 0 ? w->rect().center() : QPoint(x, y);
  // Check boxes and radio buttons take clicks on their box and label only: click the box.
  if (x < 0 && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)))
    p = QPoint(7, w->height() / 2);
  // The event goes to this very widget, whatever lies over the point; ClickAt goes through the
  // window instead.
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p);
}

void DoubleClick(HWND hWnd, int x, int y) {
  QWidget* w = InputWidget(hWnd);
  if (!w) return;
  QPoint p = x < 0 ? w->rect().center() : QPoint(x, y);
  QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, p);
}

void TypeText(HWND hWnd, const char* utf8) {
  QWidget* w = InputWidget(hWnd);
  if (!w) return;
  QString s = QString::fromUtf8(utf8);
  for (QChar c : s) {
    // The text is decoded first, so a Cyrillic letter is one key press, not two bytes. Digits get
    // their own key code ('7' is Key_0 + 7); other characters carry only their text.
    QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key_unknown,
                    Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

void PressChar(HWND hWnd, const char* utf8Char, bool bAlt) {
  QWidget* w = InputWidget(hWnd);
  if (!w || !utf8Char) return;
  QString text = QString::fromUtf8(utf8Char);
  // Latin letters and digits have their own key codes; other letters are keyed by their capital.
  int key = text.isEmpty() ? 0 : (int)text.toUpper().toUcs4().value(0);
  Qt::KeyboardModifiers m = bAlt ? Qt::AltModifier : Qt::NoModifier;
  // The key code comes from the capital, but the text stays as given: "a" is sent with the code of
  // A and the text "a".
  QKeyEvent press(QEvent::KeyPress, key, m, 0, 0, 0, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, m, 0, 0, 0, text);
  QApplication::sendEvent(w, &release);
}

void PressKey(HWND hWnd, int vk, bool bShift, bool bCtrl, bool bRightCtrl) {
  QWidget* w = InputWidget(hWnd);
  if (!w) return;
  Qt::KeyboardModifiers m;
  if (bShift) m |= Qt::ShiftModifier;
  // The Ctrl key itself also carries the Ctrl modifier, even when bCtrl is not set.
  if (bCtrl || vk == VK_CONTROL) m |= Qt::ControlModifier;
  if (vk == VK_ADD || vk == VK_SUBTRACT) m |= Qt::KeypadModifier;  // the numeric pad's keys
  // Keys that type nothing, such as the arrows, keep an empty text. Letters follow bShift: 'A'
  // gives "a", or "A" with Shift.
  QString text;
  if (vk == VK_RETURN)
    text = "\r";
  else if (vk == VK_ESCAPE)
    text = QString(QChar(27));
  else if (vk == VK_TAB)
    text = "\t";
  else if (vk == VK_BACK)
    text = QString(QChar(8));
  else if (vk == VK_SPACE)
    text = " ";
  else if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
    text = QString(QChar(bShift ? vk : QChar(vk).toLower().unicode()));
  // Both Ctrl keys share one Qt key code, so only this native code tells the right from the left.
  quint32 native = bRightCtrl ? 0xffe4 : (vk == VK_CONTROL ? 0xffe3 : 0);
  // With Ctrl held the text is left empty, so that the key arrives as a command and not as a
  // character to insert.
  QKeyEvent press(QEvent::KeyPress, QtKey(vk), m, 0, native, 0, bCtrl ? QString() : text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, QtKey(vk), m, 0, native, 0, bCtrl ? QString() : text);
  QApplication::sendEvent(w, &release);
}

void PostClick(HWND hWnd) {
  QWidget* w = InputWidget(hWnd);
  if (!w) return;
  QPointF p = w->rect().center();
  QPointF g = w->mapToGlobal(p.toPoint());
  // The event queue takes ownership of posted events and deletes them, so they are made with new.
  // Press and release wait there together, and a modal loop started afterwards can pick them up.
  QCoreApplication::postEvent(
      w, new QMouseEvent(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  // The held buttons are none here: at a release the button is already up.
  QCoreApplication::postEvent(
      w, new QMouseEvent(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

bool GrabPng(HWND hWnd, const std::string& path) {
  return ulm::ui::SaveWindowPicture(hWnd, path.c_str());
}

std::vector<COLORREF> GrabClientPixels(HWND hWnd, int* width, int* height) {
  QWidget* w = W(hWnd);
  if (!w) return {};
  // A scrolled window (list, view) paints its client area into its viewport.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
  const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  *width = img.width();
  *height = img.height();
  // Pixel (x, y) ends up at index y * width + x. On failure width and height are left unset, so
  // callers test for an empty result first.
  std::vector<COLORREF> out;
  out.reserve(size_t(img.width()) * size_t(img.height()));
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      // The channel order differs: QRgb has red in the high byte, COLORREF in the low one, so pure
      // red 0xFF0000 becomes 0x0000FF.
      out.push_back(RGB(qRed(c), qGreen(c), qBlue(c)));
    }
  return out;
}

void* WidgetOf(HWND hWnd) {
  return W(hWnd);
}

// Sends the tip request itself, so that no hover delay has to pass. The answer is the tip's text,
// or empty when none came up.
std::string RestMouseAt(HWND hWnd, int x, int y) {
  QWidget* w = W(hWnd);
  if (!w) return std::string();
  // A tip still shown from before goes first (the platform hides tips after a short delay).
  if (QToolTip::isVisible()) {
    QToolTip::hideText();
    PumpUntil([] { return !QToolTip::isVisible(); });
  }
  // The tip belongs to the innermost child under the point, or to the window itself where there is
  // none. The point is then mapped to that child: for a child at (10, 20), (15, 25) becomes (5,
  // 5).
  QWidget* target = w->childAt(x, y);
  if (!target) target = w;
  const QPoint local = target->mapFrom(w, QPoint(x, y));
  QCursor::setPos(w->mapToGlobal(QPoint(x, y)));
  QHelpEvent e(QEvent::ToolTip, local, target->mapToGlobal(local));
  QApplication::sendEvent(target, &e);
  // The old tip was hidden above, so one visible now comes from this request.
  return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

namespace {
// The top-level window of hWnd and a client point of hWnd in that window's coordinates.
QWindow* WindowAt(HWND hWnd, int x, int y, QPoint& at) {
  QWidget* w = W(hWnd);
  if (!w) return nullptr;
  // For a control at (30, 40) in its top-level window, the point (5, 5) becomes (35, 45). The
  // handle is null until the top-level window has been created natively, and the callers then send
  // nothing.
  QWidget* top = w->window();
  at = w->mapTo(top, QPoint(x, y));
  return top->windowHandle();
}

void MouseAt(HWND hWnd, QTest::MouseAction action, Qt::MouseButton button, int x, int y,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QPoint at;
  QWindow* win = WindowAt(hWnd, x, y, at);
  if (!win) return;
  // The cursor is where the event happens (GetCursorPos answers it).
  QCursor::setPos(win->mapToGlobal(at));
  QTest::mouseEvent(action, win, button, mods, at);
}

// Keys go to the focus widget, which need not be the window under the mouse; hWnd's own input
// widget serves when nothing has the focus. The focus is looked up anew for each call, so the
// release follows a focus that the drag has moved.
void CtrlKey(HWND hWnd, bool down) {
  QWidget* focus = QApplication::focusWidget();
  QWidget* w = focus ? focus : InputWidget(hWnd);
  if (!w) return;
  QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control,
              down ? Qt::ControlModifier : Qt::NoModifier, 0, 0xffe3, 0);
  QApplication::sendEvent(w, &e);
}
}  // namespace

void ClickAt(HWND hWnd, int x, int y) {
  MouseAt(hWnd, QTest::MouseClick, Qt::LeftButton, x, y);
}

void RightClickAt(HWND hWnd, int x, int y) {
  MouseAt(hWnd, QTest::MouseClick, Qt::RightButton, x, y);
}

void DoubleClickAt(HWND hWnd, int x, int y) {
  MouseAt(hWnd, QTest::MouseDClick, Qt::LeftButton, x, y);
}

void DragWithMouse(HWND hWnd, int x0, int y0, int x1, int y1, bool bCtrl, int steps) {
  Qt::KeyboardModifiers mods = bCtrl ? Qt::ControlModifier : Qt::NoModifier;
  if (bCtrl) CtrlKey(hWnd, true);
  MouseAt(hWnd, QTest::MousePress, Qt::LeftButton, x0, y0, mods);
  // At least one move comes between press and release, whatever count is given.
  if (steps < 1) steps = 1;
  // Multiplying before dividing makes the last step land exactly on the end: from 0 to 10 in 6
  // steps gives 1, 3, 5, 6, 8, 10.
  for (int i = 1; i <= steps; ++i)
    MouseAt(hWnd, QTest::MouseMove, Qt::NoButton, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps,
            mods);
  MouseAt(hWnd, QTest::MouseRelease, Qt::LeftButton, x1, y1, mods);
  if (bCtrl) CtrlKey(hWnd, false);
}

namespace {
// Right is tested before middle, and anything else, 0 included, is the left button.
Qt::MouseButton QtButton(UINT button) {
  if (button & MK_RBUTTON) return Qt::RightButton;
  if (button & MK_MBUTTON) return Qt::MiddleButton;
  return Qt::LeftButton;
}
Qt::KeyboardModifiers QtKeys(UINT keys) {
  Qt::KeyboardModifiers m;
  if (keys & MK_SHIFT) m |= Qt::ShiftModifier;
  if (keys & MK_CONTROL) m |= Qt::ControlModifier;
  return m;
}
}  // namespace

void PressAt(HWND hWnd, int x, int y, UINT button, UINT keys) {
  MouseAt(hWnd, QTest::MousePress, QtButton(button), x, y, QtKeys(keys));
}

void MoveTo(HWND hWnd, int x, int y, UINT keys) {
  MouseAt(hWnd, QTest::MouseMove, Qt::NoButton, x, y, QtKeys(keys));
}

void ReleaseAt(HWND hWnd, int x, int y, UINT button, UINT keys) {
  MouseAt(hWnd, QTest::MouseRelease, QtButton(button), x, y, QtKeys(keys));
}

void WheelAt(HWND hWnd, int x, int y, int delta, UINT keys) {
  QPoint at;
  QWindow* win = WindowAt(hWnd, x, y, at);
  if (!win) return;
  QPoint global = win->mapToGlobal(at);
  QCursor::setPos(global);
  // The turn is given as an angle only, with no pixel distance and no scroll phase, as a plain
  // notched wheel reports it.
  QWheelEvent e(QPointF(at), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton, QtKeys(keys),
                Qt::NoScrollPhase, false);
  // Sent to the top-level window, which passes it on to the widget under the point.
  QApplication::sendEvent(win, &e);
}

void DragScrollThumb(HWND hWnd, int bar, int pos) {
  QWidget* w = W(hWnd);
  if (!w) return;
  const Qt::Orientation want = bar == SB_VERT ? Qt::Vertical : Qt::Horizontal;
  // Only direct children are searched, so the scroll bars of controls inside the window are not
  // taken for its own. Any bar value other than SB_VERT means the horizontal one.
  for (QScrollBar* sb : w->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (sb->orientation() != want) continue;
    // The slider must be down while the position changes, or Qt reports no thumb movement; letting
    // it up afterwards ends the drag. Qt keeps the position within the bar's range.
    sb->setSliderDown(true);
    sb->setSliderPosition(pos);
    sb->setSliderDown(false);
    return;
  }
}

void ClickTab(HWND hTab, int index) {
  auto* bar = qobject_cast<QTabBar*>(W(hTab));
  if (!bar) return;
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

void ClickHeaderSection(HWND hList, int section) {
  auto* v = qobject_cast<QTreeView*>(W(hList));
  if (!v) return;
  QHeaderView* h = v->header();
  // The viewport position allows for sideways scrolling. A section at 100 and 60 wide is clicked
  // at 130, its middle, away from the edges where a press would start resizing.
  int x = h->sectionViewportPosition(section) + h->sectionSize(section) / 2;
  // The header is a scroll area, so its viewport is what takes mouse input.
  QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, h->height() / 2));
}

}  // namespace ulm::testing
