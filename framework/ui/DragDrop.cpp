// Drag and drop: drop targets see Qt's drag events of their window (drags from other programs and
// from Qt's own drag), and drags started here either run through Qt or follow a driver's points.
#include "ui/DragDrop.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QWidget>
#include <algorithm>

#include "internal/WndImpl.h"

using namespace ulm::ui;

namespace {

// The static sits inside the function, so the map is built on first use. It holds plain pointers
// and owns no target; Register adds entries and Revoke, which the destructor also calls, takes
// them out.
std::map<HWND, COleDropTarget*>& targets() {
  static std::map<HWND, COleDropTarget*> m;
  return m;
}
// While this is null, DoDragDrop runs the drag through Qt; otherwise it replays the points the
// driver returns.
AFX_DRAG_DRIVER g_driver = nullptr;

// Puts the format number at the end of the MIME name, so 49161 becomes
// "application/x-ulmavet-format-49161" and FromMime can read it back.
QString MimeOf(UINT format) {
  return QStringLiteral("application/x-ulmavet-format-%1").arg(format);
}

// The caller owns the result; DoDragDrop passes it on to QDrag.
QMimeData* ToMime(const std::map<UINT, std::vector<unsigned char>>& formats) {
  auto* d = new QMimeData;
  for (const auto& [f, bytes] : formats) {
    if (f == CF_TEXT || f == CF_UNICODETEXT) {
      // Text ends at the first zero byte, or at the end of the buffer if there is none, so the
      // stored terminator does not go out with it.
      d->setText(QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                                   (int)strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    } else {
      d->setData(MimeOf(f), QByteArray(reinterpret_cast<const char*>(bytes.data()), (int)bytes.size()));
    }
  }
  return d;
}

// Refills the object from scratch, so nothing from an earlier event stays behind. Null data leaves
// it empty.
void FromMime(const QMimeData* d, COleDataObject& obj) {
  obj.m_formats.clear();
  if (!d) return;
  if (d->hasText()) {
    QByteArray t = d->text().toUtf8();
    obj.m_formats[CF_TEXT].assign(t.begin(), t.end());
    // GetText reads the bytes as a C string and relies on this terminator.
    obj.m_formats[CF_TEXT].push_back(0);
  }
  for (const QString& f : d->formats()) {
    if (!f.startsWith(QLatin1String("application/x-ulmavet-format-"))) continue;
    // 29 is the length of the prefix tested above, so what remains is the decimal format number.
    UINT id = f.mid(29).toUInt();
    QByteArray b = d->data(f);
    obj.m_formats[id].assign(b.begin(), b.end());
  }
}

// Builds the MK_ flags a target expects. Ctrl with the left button gives MK_LBUTTON | MK_CONTROL,
// 0x1 | 0x8 = 0x9. Other buttons and modifiers, such as Alt, are dropped.
DWORD KeyState(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  DWORD k = 0;
  if (b & Qt::LeftButton) k |= MK_LBUTTON;
  if (b & Qt::RightButton) k |= MK_RBUTTON;
  if (m & Qt::ShiftModifier) k |= MK_SHIFT;
  if (m & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// The registered target of a window or of the nearest parent that has one.
COleDropTarget* TargetAt(HWND h, HWND* pTargetWnd) {
  // Starts at the window itself, so the innermost registered window wins. *pTargetWnd is written
  // only on a hit; the caller must set it beforehand.
  for (HWND w = h; w; w = ::GetParent(w)) {
    auto it = targets().find(w);
    if (it != targets().end()) {
      *pTargetWnd = w;
      return it->second;
    }
  }
  return nullptr;
}

// Picks a single effect that both sides accept, trying move, then copy, then link. A target that
// wants copy or move from a source allowing copy only gets copy; one that insists on move gets
// DROPEFFECT_NONE.
DROPEFFECT Choose(DROPEFFECT wanted, DWORD allowed) {
  // The target's wish as far as the source allows it.
  if (wanted & DROPEFFECT_MOVE && allowed & DROPEFFECT_MOVE) return DROPEFFECT_MOVE;
  if (wanted & DROPEFFECT_COPY && allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
  if (wanted & DROPEFFECT_LINK && allowed & DROPEFFECT_LINK) return DROPEFFECT_LINK;
  return DROPEFFECT_NONE;
}

Qt::DropActions ToQt(DWORD e) {
  Qt::DropActions a;
  if (e & DROPEFFECT_COPY) a |= Qt::CopyAction;
  if (e & DROPEFFECT_MOVE) a |= Qt::MoveAction;
  if (e & DROPEFFECT_LINK) a |= Qt::LinkAction;
  return a;
}
DWORD FromQt(Qt::DropActions a) {
  DWORD e = 0;
  if (a & Qt::CopyAction) e |= DROPEFFECT_COPY;
  if (a & Qt::MoveAction) e |= DROPEFFECT_MOVE;
  if (a & Qt::LinkAction) e |= DROPEFFECT_LINK;
  return e;
}

// Qt's drag events of a registered window become the target's calls.
class DropFilter : public QObject {
 public:
  // The widget is passed as parent and so deletes the filter with itself; the target is only
  // pointed to.
  DropFilter(COleDropTarget* t, QObject* parent) : QObject(parent), m_target(t) {}
  // Returning true keeps the event from the widget's own handlers; false lets everything else
  // through.
  bool eventFilter(QObject* o, QEvent* e) override {
    HWND h = m_target->m_hWnd;
    CWnd* pWnd = CWnd::FromHandle(h);
    if (!pWnd) return false;
    switch (e->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* de = static_cast<QDragMoveEvent*>(e);
        FromMime(de->mimeData(), m_data);
        CPoint pt(de->position().toPoint().x(), de->position().toPoint().y());
        DWORD keys = KeyState(de->modifiers(), de->buttons());
        DROPEFFECT want = e->type() == QEvent::DragEnter ? m_target->OnDragEnter(pWnd, &m_data, keys, pt)
                                                         : m_target->OnDragOver(pWnd, &m_data, keys, pt);
        DROPEFFECT eff = Choose(want, FromQt(de->possibleActions()));
        if (eff) {
          de->setDropAction(eff == DROPEFFECT_MOVE   ? Qt::MoveAction
                            : eff == DROPEFFECT_LINK ? Qt::LinkAction
                                                     : Qt::CopyAction);
          de->accept();
        } else {
          de->ignore();
        }
        // Kept for the drop, which carries out the effect settled by the latest enter or move.
        m_last = eff;
        return true;
      }
      case QEvent::DragLeave:
        m_target->OnDragLeave(pWnd);
        return true;
      case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(e);
        FromMime(de->mimeData(), m_data);
        CPoint pt(de->position().toPoint().x(), de->position().toPoint().y());
        // Without a settled effect, copy is tried, provided the source allows it.
        DROPEFFECT eff = m_last ? m_last : Choose(DROPEFFECT_COPY, FromQt(de->possibleActions()));
        if (eff && m_target->OnDrop(pWnd, &m_data, eff, pt)) {
          de->setDropAction(eff == DROPEFFECT_MOVE   ? Qt::MoveAction
                            : eff == DROPEFFECT_LINK ? Qt::LinkAction
                                                     : Qt::CopyAction);
          de->accept();
        } else {
          de->ignore();
        }
        m_last = DROPEFFECT_NONE;
        return true;
      }
      default:
        return false;
    }
    (void)o;
  }

 private:
  COleDropTarget* m_target;
  COleDataObject m_data;
  DROPEFFECT m_last = DROPEFFECT_NONE;
};

}  // namespace

// Returns the previous driver so that a caller can put it back later.
AFX_DRAG_DRIVER AfxSetDragDriver(AFX_DRAG_DRIVER pfn) {
  AFX_DRAG_DRIVER old = g_driver;
  g_driver = pfn;
  return old;
}

// ---- COleDataObject

COleDataObject::COleDataObject() = default;
COleDataObject::~COleDataObject() = default;
BOOL COleDataObject::IsDataAvailable(UINT cfFormat) const {
  // Text is kept under CF_TEXT alone, so a question about either text format looks there.
  if (cfFormat == CF_UNICODETEXT) cfFormat = CF_TEXT;
  return m_formats.count(cfFormat) ? TRUE : FALSE;
}
// Leaves rText untouched when there is no text.
BOOL COleDataObject::GetText(CString& rText) const {
  auto it = m_formats.find(CF_TEXT);
  if (it == m_formats.end()) return FALSE;
  rText = CString(reinterpret_cast<const char*>(it->second.data()));
  return TRUE;
}
BOOL COleDataObject::GetData(UINT cfFormat, std::vector<unsigned char>& rData) const {
  auto it = m_formats.find(cfFormat);
  if (it == m_formats.end()) return FALSE;
  rData = it->second;
  return TRUE;
}

// ---- COleDataSource

COleDataSource::COleDataSource() = default;
COleDataSource::~COleDataSource() = default;
// Stores the terminator too: "ab" takes three bytes. A null pointer counts as an empty string, so
// CF_TEXT then exists with a single zero byte.
void COleDataSource::CacheText(LPCTSTR lpszText) {
  std::string s = lpszText ? lpszText : "";
  m_formats[CF_TEXT].assign(s.begin(), s.end());
  m_formats[CF_TEXT].push_back(0);
}
void COleDataSource::CacheData(UINT cfFormat, const void* pData, size_t nSize) {
  if (!pData) return;
  if (cfFormat == CF_TEXT || cfFormat == CF_UNICODETEXT) {
    // Text may come without a terminator, so the length is capped at nSize: "abc" with nSize 2 is
    // stored as "ab" plus a zero.
    CacheText(CString(static_cast<const char*>(pData), (int)strnlen(static_cast<const char*>(pData), nSize)));
    return;
  }
  auto* b = static_cast<const unsigned char*>(pData);
  m_formats[cfFormat].assign(b, b + nSize);
}
void COleDataSource::Empty() {
  m_formats.clear();
}

void COleDataSource::SetClipboard() {
  // If the clipboard cannot be opened, its contents stay as they are and the caller is not told.
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  for (const auto& [f, bytes] : m_formats) SetClipboardBytes(f, bytes.data(), bytes.size());
  CloseClipboard();
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT) {
  if (m_formats.empty()) return DROPEFFECT_NONE;
  if (g_driver) {
    // Follow the driver's points: leave and enter targets as the points cross windows, drop at the last.
    DWORD keys = MK_LBUTTON;
    // The driver gets the address of keys and may change them; the value it leaves is used for
    // every call along the path.
    std::vector<POINT> path = g_driver(this, &keys);
    COleDataObject data;
    data.m_formats = m_formats;
    COleDropTarget* cur = nullptr;
    HWND curWnd = nullptr;
    DROPEFFECT last = DROPEFFECT_NONE;
    for (size_t i = 0; i < path.size(); ++i) {
      bool release = i + 1 == path.size();
      HWND under = ::WindowFromPoint(path[i]);
      HWND tw = nullptr;
      COleDropTarget* t = TargetAt(under, &tw);
      // On a path of two points inside one target, the first point enters here, and the second
      // takes the branch below and then drops.
      if (t != cur || tw != curWnd) {
        if (cur) cur->OnDragLeave(CWnd::FromHandle(curWnd));
        cur = t;
        curWnd = tw;
        last = DROPEFFECT_NONE;
        if (cur) {
          // Path points are in screen coordinates, while targets expect client coordinates of the
          // registered window, which may be a parent of the one under the point.
          CPoint pt = path[i];
          ::ScreenToClient(curWnd, &pt);
          last = Choose(cur->OnDragEnter(CWnd::FromHandle(curWnd), &data, keys, pt), dwEffects);
          // If the last point is also the one that enters, control goes on to the drop below, so a
          // path of one point can still drop.
          if (!release) continue;
        }
      } else if (cur) {
        CPoint pt = path[i];
        ::ScreenToClient(curWnd, &pt);
        last = Choose(cur->OnDragOver(CWnd::FromHandle(curWnd), &data, keys, pt), dwEffects);
      }
      if (release && cur) {
        CPoint pt = path[i];
        ::ScreenToClient(curWnd, &pt);
        // A target that refused the data gets a leave instead of a drop, which closes its enter.
        if (last == DROPEFFECT_NONE) {
          cur->OnDragLeave(CWnd::FromHandle(curWnd));
          return DROPEFFECT_NONE;
        }
        // A failed drop reports no effect, so the source does not take a move as done.
        return cur->OnDrop(CWnd::FromHandle(curWnd), &data, last, pt) ? last : DROPEFFECT_NONE;
      }
    }
    if (cur) cur->OnDragLeave(CWnd::FromHandle(curWnd));
    return DROPEFFECT_NONE;
  }
  // QDrag needs a source object, so without an active window no drag starts.
  QWidget* source = QApplication::activeWindow();
  if (!source) return DROPEFFECT_NONE;
  auto* drag = new QDrag(source);
  drag->setMimeData(ToMime(m_formats));
  // exec returns once the drag has ended. Copy is the action proposed by default.
  Qt::DropAction a = drag->exec(ToQt(dwEffects), Qt::CopyAction);
  return FromQt(a);
}

// ---- COleDropTarget

COleDropTarget::COleDropTarget() = default;
COleDropTarget::~COleDropTarget() {
  Revoke();
}

BOOL COleDropTarget::Register(CWnd* pWnd) {
  HWND h = pWnd ? pWnd->GetSafeHwnd() : nullptr;
  QWidget* w = Widget(h);
  // A target serves one window at a time; Revoke must come before registering it again.
  if (!w || m_hWnd) return FALSE;
  m_hWnd = h;
  // A later target for the same window replaces the earlier entry.
  targets()[h] = this;
  w->setAcceptDrops(true);
  w->installEventFilter(new DropFilter(this, w));
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!m_hWnd) return;
  auto it = targets().find(m_hWnd);
  // Another target may have taken over this window since, and its entry must stay.
  if (it != targets().end() && it->second == this) targets().erase(it);
  if (QWidget* w = Widget(m_hWnd)) {
    w->setAcceptDrops(false);
    for (auto* f : w->findChildren<DropFilter*>(QString(), Qt::FindDirectChildrenOnly)) {
      w->removeEventFilter(f);
      f->deleteLater();
    }
  }
  // Makes a second Revoke do nothing and lets the target be registered again.
  m_hWnd = nullptr;
}

// The default handlers here and below pass the call to the window if it is a CView. Any other
// window, or null, refuses the data; override them to accept drops there.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                       CPoint point) {
  auto* v = dynamic_cast<CView*>(pWnd);
  return v ? v->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}
DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                      CPoint point) {
  auto* v = dynamic_cast<CView*>(pWnd);
  return v ? v->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}
BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  auto* v = dynamic_cast<CView*>(pWnd);
  return v ? v->OnDrop(pDataObject, dropEffect, point) : FALSE;
}
void COleDropTarget::OnDragLeave(CWnd* pWnd) {
  if (auto* v = dynamic_cast<CView*>(pWnd)) v->OnDragLeave();
}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) {
  auto* v = dynamic_cast<CView*>(pWnd);
  return v ? v->OnDragScroll(dwKeyState, point) : DROPEFFECT_NONE;
}
