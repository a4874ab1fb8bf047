// The tree control over a Qt tree widget.
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "ui/CTreeCtrl.h"
#include "ui/CommonControls.h"
#include "ui/Controls.h"
#include "ui/internal/WndImpl.h"

namespace ulm::ui {
QPixmap ImageListPixmap(HIMAGELIST h, int index);
HIMAGELIST MakeImageList(const QPixmap& pm);  // CommonControls.cpp
namespace {

// A null string becomes an empty one, so callers can pass item texts on unchecked.
QString Q(const char* s) {
  return QString::fromUtf8(s ? s : "");
}

// Each item carries its control data in Qt user roles of column 0. This one holds the handle, the
// key of TreeData::items; Handle reads it and Item goes the other way.
const int kHandleRole = Qt::UserRole;
const int kParamRole = Qt::UserRole + 1;
const int kImageRole = Qt::UserRole + 2;
const int kSelImageRole = Qt::UserRole + 3;
const int kChildrenRole = Qt::UserRole + 4;  // cChildren as given
// Holds the state bits Qt has no place for, such as TVIS_EXPANDEDONCE and the state image index.
// Selection, expansion and bold are read from the Qt item itself in Fill.
const int kStateRole = Qt::UserRole + 5;

const int kCallbackRole = Qt::UserRole + 6;  // 1: text asked of the parent, 2: image, 4: selected image

// The state of one tree window, reached through WndRec::extra. The Qt items belong to the tree
// widget; the pointers here only refer to them, so ForgetItem must run before an item is deleted.
struct TreeData {
  HIMAGELIST images = nullptr;
  HIMAGELIST stateImages = nullptr;
  int asking = 0;  // TVN_GETDISPINFO in progress
  // Holds the items of every level, not just the top one. TVM_GETCOUNT answers its size, and a
  // handle missing from it counts as no item.
  std::unordered_map<uintptr_t, QTreeWidgetItem*> items;
  // Handles count up from here (0x100, 0x101, ...) and are not given out again after a deletion,
  // so an old handle finds nothing instead of another item. Null stays free to mean no item.
  uintptr_t next = 0x100;
  // Set while the code itself changes the tree. The expand, collapse and current item handlers
  // then return at once, so the parent is not notified of, or asked about, changes made on its own
  // order.
  bool quiet = false;
  QTreeWidgetItem* dropHilite = nullptr;
  QString editOld;
  // Kept as a handle rather than a pointer, so an item deleted during its edit is simply not found
  // by Item.
  HTREEITEM editItem = nullptr;  // the item whose label is edited
  bool editEnded = false;        // its edit ended with a text
};

QTreeWidget* Tree(WndRec& r) {
  return qobject_cast<QTreeWidget*>(r.widget.data());
}
TreeData& Data(WndRec& r) {
  return *static_cast<TreeData*>(r.extra);
}

HTREEITEM Handle(QTreeWidgetItem* it) {
  return it ? reinterpret_cast<HTREEITEM>((uintptr_t)it->data(0, kHandleRole).toULongLong()) : nullptr;
}

// Turns a handle from the program into an item. Null, TVI_ROOT and the handles of deleted items
// give null, so callers that accept the root must test for it themselves.
QTreeWidgetItem* Item(WndRec& r, HTREEITEM h) {
  auto& m = Data(r).items;
  auto it = m.find(reinterpret_cast<uintptr_t>(h));
  return it == m.end() ? nullptr : it->second;
}

// An item whose text or image the parent gives when it is shown (LPSTR_TEXTCALLBACK,
// I_IMAGECALLBACK), through TVN_GETDISPINFO.
class TreeViewItem : public QTreeWidgetItem {
 public:
  explicit TreeViewItem(HWND h) : m_h(h) {}
  // Qt reads texts and icons through this method, so a callback item asks its parent at each such
  // read and stores nothing, unless the parent answers with TVIF_DI_SETITEM.
  QVariant data(int column, int role) const override {
    unsigned cb = QTreeWidgetItem::data(0, kCallbackRole).toUInt();
    if ((cb & 1) && column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
      return Ask(TVIF_TEXT).first;
    if ((cb & 2) && column == 0 && role == Qt::DecorationRole) {
      WndRec* r = Lookup(m_h);
      if (!r || !Data(*r).images) return QVariant();
      return QIcon(ImageListPixmap(Data(*r).images, Ask(TVIF_IMAGE).second));
    }
    return QTreeWidgetItem::data(column, role);
  }
  // Sends TVN_GETDISPINFO for one kind of data, given by mask, and returns the text and the image
  // index. The caller uses the half it asked for.
  std::pair<QString, int> Ask(UINT mask) const {
    WndRec* r = Lookup(m_h);
    // While a question is open, the parent may read items of this tree, which leads back here. The
    // count stops that recursion: such a read gets an empty text and image -1. It is kept per
    // tree, so other callback items are covered too.
    if (!r || !r->extra || Data(*r).asking) return {QString(), -1};
    char buf[512] = {0};
    NMTVDISPINFO nm{};
    nm.hdr.code = TVN_GETDISPINFO;
    nm.item.mask = mask | TVIF_HANDLE | TVIF_PARAM;
    nm.item.hItem = Handle(const_cast<TreeViewItem*>(this));
    nm.item.lParam = (LPARAM)QTreeWidgetItem::data(0, kParamRole).toLongLong();
    nm.item.pszText = buf;
    nm.item.cchTextMax = (int)sizeof buf;
    ++Data(*r).asking;
    NotifyParentNm(*r, &nm.hdr);
    // The parent's handler may have destroyed the window, so the record is looked up again before
    // the count is lowered.
    if ((r = Lookup(m_h))) --Data(*r).asking;
    QString text;
    if (nm.item.pszText && nm.item.pszText != LPSTR_TEXTCALLBACK) {
      // The parent may fill the buffer or point pszText at a string of its own. The length is
      // bounded either way: 511 bytes for the buffer, 65535 for a foreign string.
      size_t n = strnlen(nm.item.pszText, nm.item.pszText == buf ? sizeof buf - 1 : 65535);
      text = QString::fromUtf8(nm.item.pszText, (qsizetype)n);
    }
    // With TVIF_DI_SETITEM the parent wants its answer kept. For a text the callback bit goes
    // first, so that from then on data() returns the stored text and asks no more.
    if (r && (nm.item.mask & TVIF_DI_SETITEM)) {
      auto* self = const_cast<TreeViewItem*>(this);
      unsigned cb = QTreeWidgetItem::data(0, kCallbackRole).toUInt();
      if (mask & TVIF_TEXT) {
        self->QTreeWidgetItem::setData(0, kCallbackRole, cb & ~1u);
        self->setText(0, text);
      } else {
        self->QTreeWidgetItem::setData(0, kCallbackRole, cb & ~2u);
        self->QTreeWidgetItem::setData(0, kImageRole, nm.item.iImage);
      }
    }
    return {text, nm.item.iImage};
  }

 private:
  HWND m_h;
};

// The item's picture: its state image (when the tree has a state image list and the item a state
// image index) before its own image.
void ShowItemImages(WndRec& r, QTreeWidgetItem* it) {
  TreeData& d = Data(r);
  if (it->data(0, kCallbackRole).toUInt() & 2) return;  // asked of the parent when shown
  QPixmap base = ImageListPixmap(d.images, it->data(0, kImageRole).toInt());
  // The state image index sits in bits 12 to 15 of the state: 0x2000 gives index 2. Index 0 means
  // no state image. With TVS_CHECKBOXES the index is shown as Qt's check box instead, so no
  // picture is drawn for it.
  UINT idx = (it->data(0, kStateRole).toUInt() & TVIS_STATEIMAGEMASK) >> 12;
  QPixmap st = (idx && d.stateImages && !(r.style & TVS_CHECKBOXES))
                   ? ImageListPixmap(d.stateImages, (int)idx)
                   : QPixmap();
  if (st.isNull()) {
    it->setIcon(0, QIcon(base));
    return;
  }
  // The two pictures stand side by side, aligned at the top: a 16 x 16 state image and a 16 x 16
  // item image make one of 32 x 16. A missing item image adds no width.
  QPixmap both(st.width() + base.width(), ulm_max(st.height(), base.height()));
  both.fill(Qt::transparent);
  QPainter p(&both);
  p.drawPixmap(0, 0, st);
  if (!base.isNull()) p.drawPixmap(st.width(), 0, base);
  // Painting must end before the pixmap is handed to the icon.
  p.end();
  it->setIcon(0, QIcon(both));
}

// Writes the item's handle, parameter, images and state into out. It leaves mask and pszText
// alone, so callers set those themselves.
void Fill(TVITEM& out, QTreeWidgetItem* it, WndRec& r) {
  out.hItem = Handle(it);
  out.lParam = (LPARAM)it->data(0, kParamRole).toLongLong();
  out.iImage = it->data(0, kImageRole).toInt();
  out.iSelectedImage = it->data(0, kSelImageRole).toInt();
  UINT own = it->data(0, kStateRole).toUInt();
  // Index 2 stands for checked and 1 for unchecked. The stored index is replaced by the box's
  // present state, since a click changes the box without touching kStateRole.
  if (r.style & TVS_CHECKBOXES)  // the check box the user may have clicked
    own = (own & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(it->checkState(0) == Qt::Checked ? 2 : 1);
  if (it->data(0, kCallbackRole).toUInt() & 2) out.iImage = I_IMAGECALLBACK;
  out.state = own | (it->isSelected() ? TVIS_SELECTED : 0) | (it->isExpanded() ? TVIS_EXPANDED : 0) |
              (it->font(0).bold() ? TVIS_BOLD : 0) | (Data(r).dropHilite == it ? TVIS_DROPHILITED : 0);
}

// Sends a tree notification and returns the parent's answer; for TVN_ITEMEXPANDING and
// TVN_SELCHANGING callers take nonzero as a refusal. A null item leaves its half of the structure
// zero. The handler can do anything, even destroy the window, so look the record up again before
// using it afterwards.
LRESULT Notify(WndRec& r, UINT code, QTreeWidgetItem* oldItem, QTreeWidgetItem* newItem, UINT action) {
  NMTREEVIEW nm{};
  nm.hdr.code = code;
  nm.action = action;
  if (oldItem) Fill(nm.itemOld, oldItem, r);
  if (newItem) Fill(nm.itemNew, newItem, r);
  nm.itemNew.mask = nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  return NotifyParentNm(r, &nm.hdr);
}

// Drops an item and everything below it from the handle map, children first, and lets go of the
// drop highlight if it was there. It deletes nothing and reads the handle from the item, so the
// item must still be alive.
void ForgetItem(TreeData& d, QTreeWidgetItem* it) {
  for (int i = 0; i < it->childCount(); ++i) ForgetItem(d, it->child(i));
  d.items.erase((uintptr_t)it->data(0, kHandleRole).toULongLong());
  if (d.dropHilite == it) d.dropHilite = nullptr;
}

// Writes the fields named in item.mask to the Qt item and leaves the others as they are. Inserting
// and TVM_SETITEM both come through here.
void ApplyItem(WndRec& r, QTreeWidgetItem* it, const TVITEM& item) {
  unsigned cb = it->data(0, kCallbackRole).toUInt();
  if (item.mask & TVIF_TEXT) {
    // LPSTR_TEXTCALLBACK is a marker, not the address of a string, so it is compared before
    // anything reads the text.
    bool ask = item.pszText == LPSTR_TEXTCALLBACK;
    cb = ask ? (cb | 1u) : (cb & ~1u);
    it->setData(0, kCallbackRole, cb);
    if (!ask) it->setText(0, Q(item.pszText));
  }
  if (item.mask & TVIF_PARAM) it->setData(0, kParamRole, QVariant((qlonglong)item.lParam));
  if (item.mask & TVIF_IMAGE) {
    bool ask = item.iImage == I_IMAGECALLBACK;
    cb = ask ? (cb | 2u) : (cb & ~2u);
    it->setData(0, kCallbackRole, cb);
    it->setData(0, kImageRole, item.iImage);
    // For a callback image this returns without setting an icon, and TreeViewItem::data supplies
    // it when Qt asks.
    ShowItemImages(r, it);
  }
  if (item.mask & TVIF_SELECTEDIMAGE) it->setData(0, kSelImageRole, item.iSelectedImage);
  if (item.mask & TVIF_CHILDREN) {
    it->setData(0, kChildrenRole, item.cChildren);
    // An item that says it has children shows its button before they exist (they come on opening).
    it->setChildIndicatorPolicy(item.cChildren != 0 ? QTreeWidgetItem::ShowIndicator
                                                    : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  }
  if (item.mask & TVIF_STATE) {
    UINT m = item.stateMask;
    if (m & TVIS_BOLD) {
      QFont f = it->font(0);
      f.setBold(item.state & TVIS_BOLD);
      it->setFont(0, f);
    }
    if (m & TVIS_SELECTED) it->setSelected(item.state & TVIS_SELECTED);
    if (m & TVIS_EXPANDED) it->setExpanded(item.state & TVIS_EXPANDED);
    // Bold, selected and expanded were handed to Qt above. The remaining bits are merged into the
    // stored ones: with 0x2000 stored, mask 0xF000 and state 0x1000 the result is 0x1000, and bits
    // outside the mask keep their value.
    UINT other = m & ~(TVIS_BOLD | TVIS_SELECTED | TVIS_EXPANDED);
    UINT cur = it->data(0, kStateRole).toUInt();
    it->setData(0, kStateRole, (cur & ~other) | (item.state & other));
    if (other & TVIS_STATEIMAGEMASK) {
      // With check boxes, index 2 checks the box and every other index clears it, matching what
      // Fill reports back.
      UINT idx = (item.state & TVIS_STATEIMAGEMASK) >> 12;
      if (r.style & TVS_CHECKBOXES)
        it->setCheckState(0, idx == 2 ? Qt::Checked : Qt::Unchecked);
      else
        ShowItemImages(r, it);
    }
  }
}

// Tells the parent when the user starts dragging an item (TVN_BEGINDRAG).
class DragWatcher : public QObject {
 public:
  DragWatcher(HWND h, QObject* parent) : QObject(parent), m_h(h) {}
  // Filters the events of the viewport, not of the tree, so positions are in viewport coordinates.
  // A left or right press arms it, a release disarms it, and a move far enough from the press
  // reports the drag.
  bool eventFilter(QObject* obj, QEvent* e) override {
    auto* vp = static_cast<QWidget*>(obj);
    if (e->type() == QEvent::MouseButtonPress) {
      auto* me = static_cast<QMouseEvent*>(e);
      m_start = me->position().toPoint();
      m_armed = me->button() == Qt::LeftButton || me->button() == Qt::RightButton;
      m_right = me->button() == Qt::RightButton;
    } else if (e->type() == QEvent::MouseButtonRelease) {
      m_armed = false;
    } else if (e->type() == QEvent::MouseMove && m_armed) {
      auto* me = static_cast<QMouseEvent*>(e);
      // The distance is the sum of both axes: from (10, 10) to (14, 13) is 7, which is not yet a
      // drag when the start distance is 10.
      if ((me->position().toPoint() - m_start).manhattanLength() < QApplication::startDragDistance())
        return false;
      // Disarmed before the parent is told, so further moves, even those arriving while the parent
      // handles the drag, do not report it again until the next press.
      m_armed = false;
      WndRec* r = Lookup(m_h);
      if (!r || (r->style & TVS_DISABLEDRAGDROP)) return false;
      auto* t = qobject_cast<QTreeWidget*>(vp->parentWidget());
      // The dragged item is the one under the press, since the mouse may already be over another
      // row by now.
      QTreeWidgetItem* it = t ? t->itemAt(m_start) : nullptr;
      if (!it) return false;
      NMTREEVIEW nm{};
      nm.hdr.code = m_right ? TVN_BEGINRDRAG : TVN_BEGINDRAG;
      Fill(nm.itemNew, it, *r);
      nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
      // The parent expects the point in the tree's client coordinates, hence the mapping out of
      // the viewport.
      QPoint c = vp->mapTo(t, m_start);
      nm.ptDrag = POINT{c.x(), c.y()};
      NotifyParentNm(*r, &nm.hdr);
      return true;
    }
    return false;
  }

 private:
  HWND m_h;
  QPoint m_start;
  bool m_armed = false;
  bool m_right = false;
};

// The tree's rows lie in Qt's viewport: mouse input there reaches the tree window as its own
// messages, in the tree's client coordinates, and the default handling gives it back to Qt. Like
// the platform's tree, moving with a button held selects nothing (a drag is the program's affair).
class TreeWidget : public Hooked<QTreeWidget> {
 public:
  explicit TreeWidget(QWidget* parent) : Hooked<QTreeWidget>(parent) {}
  bool CallBaseEvent(QEvent* e) override {
    // The default handling of the routed copy ends here. Qt's item view expects viewport
    // coordinates, so it gets the original event in place of the copy.
    if (m_routed && e == m_routed) return QTreeWidget::viewportEvent(m_original);
    return Hooked<QTreeWidget>::CallBaseEvent(e);
  }

 protected:
  bool viewportEvent(QEvent* e) override {
    const QEvent::Type type = e->type();
    bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                 type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    if (!mouse || !m_rec) return Hooked<QTreeWidget>::viewportEvent(e);
    auto* me = static_cast<QMouseEvent*>(e);
    // Adds the viewport's offset within the tree: with the viewport at (1, 1), a click at (10, 5)
    // is routed as (11, 6).
    QPointF at = me->position() + QPointF(viewport()->mapTo(this, QPoint(0, 0)));
    QMouseEvent routed(type, at, me->scenePosition(), me->globalPosition(), me->button(), me->buttons(),
                       me->modifiers(), me->pointingDevice());
    // The former pair is kept and put back, because handling one mouse event may bring in another
    // before it returns. The routed copy lives on this stack frame, so its pointer must not
    // outlast the call.
    QEvent* oldRouted = m_routed;
    QEvent* oldOriginal = m_original;
    m_routed = &routed;
    m_original = e;
    bool res = RouteEvent(this, viewport(), &routed);
    m_routed = oldRouted;
    m_original = oldOriginal;
    // Qt passes an ignored mouse event on to the parent widget, which for the viewport is the tree
    // itself; accepting it prevents a second delivery.
    e->accept();
    return res;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() != Qt::NoButton) return;
    QTreeWidget::mouseMoveEvent(e);
  }

 private:
  QEvent* m_routed = nullptr;    // the event in the tree's coordinates being routed
  QEvent* m_original = nullptr;  // the viewport's own event that the default handling gets
};

// The drop target of a drag shows as selected does.
void ShowDropHilite(QTreeWidget* t, QTreeWidgetItem* it, bool on) {
  if (!it) return;
  if (on) {
    it->setBackground(0, t->palette().brush(QPalette::Highlight));
    it->setForeground(0, t->palette().brush(QPalette::HighlightedText));
  } else {
    it->setData(0, Qt::BackgroundRole, QVariant());
    it->setData(0, Qt::ForegroundRole, QVariant());
  }
}

// The window procedure of the tree class. A single object serves all trees, so it has no fields:
// whatever belongs to one window lives in its TreeData.
class TreeClass : public WndClassProc {
 public:
  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    auto d = std::make_shared<TreeData>();
    // The raw pointer is what Data casts back, and the shared pointer beside it keeps the object
    // alive. Both are set before any signal is connected, as the handlers rely on them.
    rec.extra = d.get();
    rec.extraOwner = d;
    auto* t = new TreeWidget(parent);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    t->setRootIsDecorated((rec.style & TVS_LINESATROOT) != 0);
    // Qt must not open an editor by itself; editing starts with TVM_EDITLABEL, which asks the
    // parent first.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    HWND h = rec.h;
    t->viewport()->installEventFilter(new DragWatcher(h, t));
    // The signal handlers capture the window handle and look the record up each time, since the
    // window may be gone when a signal arrives. Qt emits this signal after the item has opened, so
    // a refusal has to close it again.
    QObject::connect(t, &QTreeWidget::itemExpanded, [h](QTreeWidgetItem* it) {
      WndRec* r = Lookup(h);
      if (!r || Data(*r).quiet) return;
      // The parent may fill the children now, or refuse the opening.
      if (Notify(*r, TVN_ITEMEXPANDING, nullptr, it, TVE_EXPAND)) {
        Data(*r).quiet = true;
        it->setExpanded(false);
        Data(*r).quiet = false;
        return;
      }
      if ((r = Lookup(h)) == nullptr) return;
      // Records that the item was opened once; TVE_COLLAPSERESET takes the mark away again.
      it->setData(0, kStateRole, it->data(0, kStateRole).toUInt() | TVIS_EXPANDEDONCE);
      Notify(*r, TVN_ITEMEXPANDED, nullptr, it, TVE_EXPAND);
    });
    QObject::connect(t, &QTreeWidget::itemCollapsed, [h](QTreeWidgetItem* it) {
      WndRec* r = Lookup(h);
      if (!r || Data(*r).quiet) return;
      if (Notify(*r, TVN_ITEMEXPANDING, nullptr, it, TVE_COLLAPSE)) {
        Data(*r).quiet = true;
        it->setExpanded(true);
        Data(*r).quiet = false;
        return;
      }
      if ((r = Lookup(h)) != nullptr) Notify(*r, TVN_ITEMEXPANDED, nullptr, it, TVE_COLLAPSE);
    });
    // Qt reports the change after it has happened, so TVN_SELCHANGING is sent late and a refusal
    // is carried out by going back to the former item. The program's own changes are made under
    // quiet and notified in TVM_SELECTITEM.
    QObject::connect(t, &QTreeWidget::currentItemChanged,
                     [h, t](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                       WndRec* r = Lookup(h);
                       if (!r || Data(*r).quiet) return;
                       if (Notify(*r, TVN_SELCHANGING, before, now, TVC_BYMOUSE)) {
                         // Refused: the old item stays selected.
                         Data(*r).quiet = true;
                         t->setCurrentItem(before);
                         Data(*r).quiet = false;
                         return;
                       }
                       if ((r = Lookup(h)) != nullptr) Notify(*r, TVN_SELCHANGED, before, now, TVC_BYMOUSE);
                     });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, [h](QTreeWidgetItem*, int) {
      if (WndRec* r = Lookup(h)) {
        NMHDR nm{};
        nm.code = NM_DBLCLK;
        NotifyParentNm(*r, &nm);
      }
    });
    // Runs when an edit ends with a text. It sends TVN_ENDLABELEDIT with the typed text, and
    // nonzero from the parent keeps it. The delegate emits commitData before closeEditor, and
    // editEnded tells the closeEditor handler that the parent already knows.
    QObject::connect(t->itemDelegate(), &QAbstractItemDelegate::commitData, [h](QWidget* editor) {
      WndRec* r = Lookup(h);
      auto* le = qobject_cast<QLineEdit*>(editor);
      if (!r || !le) return;
      QTreeWidgetItem* it = Item(*r, Data(*r).editItem);
      // The item being edited may not be found by its handle; the current item then stands in for
      // it.
      if (!it) it = Tree(*r)->currentItem();
      if (!it) return;
      QByteArray text = le->text().toUtf8();
      NMTVDISPINFO nm{};
      nm.hdr.code = TVN_ENDLABELEDIT;
      Fill(nm.item, it, *r);
      nm.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_PARAM;
      nm.item.pszText = text.data();
      // Text and handle are copied before the parent is called, because its handler may start
      // another edit or delete the item.
      QString old = Data(*r).editOld;
      HTREEITEM hItem = nm.item.hItem;
      Data(*r).editEnded = true;
      if (!NotifyParentNm(*r, &nm.hdr)) {
        // The typed text is not kept: the label goes back, unless the parent replaced the item.
        QMetaObject::invokeMethod(
            Tree(*r),
            [hItem, old, h]() {
              WndRec* rr = Lookup(h);
              if (QTreeWidgetItem* again = rr ? Item(*rr, hItem) : nullptr) again->setText(0, old);
            },
            Qt::QueuedConnection);
      }
    });
    // An edit that ends without a text (Escape) is told to the parent with a null text.
    QObject::connect(t->itemDelegate(), &QAbstractItemDelegate::closeEditor, [h](QWidget*) {
      WndRec* r = Lookup(h);
      if (!r) return;
      TreeData& d = Data(*r);
      bool ended = d.editEnded;
      // The edit's state is reset before the parent is told, so a new edit started by its handler
      // is not wiped out afterwards.
      d.editEnded = false;
      QTreeWidgetItem* it = Item(*r, d.editItem);
      d.editItem = nullptr;
      if (ended || !it) return;
      NMTVDISPINFO nm{};
      nm.hdr.code = TVN_ENDLABELEDIT;
      Fill(nm.item, it, *r);
      nm.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_PARAM;
      nm.item.pszText = nullptr;
      NotifyParentNm(*r, &nm.hdr);
    });
    return t;
  }

  // Handles the TVM_ messages. It returns true with the answer in *pResult, or false for a message
  // it does not know, leaving *pResult as it was.
  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    QTreeWidget* t = Tree(r);
    TreeData& d = Data(r);
    switch (message) {
      case TVM_INSERTITEM: {
        auto* ins = reinterpret_cast<TVINSERTSTRUCT*>(lParam);
        // A null parent and TVI_ROOT both mean the top level. Any other handle must be known, or
        // the insertion fails with 0.
        QTreeWidgetItem* parent =
            (ins->hParent == TVI_ROOT || !ins->hParent) ? nullptr : Item(r, ins->hParent);
        if (ins->hParent && ins->hParent != TVI_ROOT && !parent) {
          *pResult = 0;
          return true;
        }
        auto* it = new TreeViewItem(r.h);
        if (r.style & TVS_CHECKBOXES) it->setCheckState(0, Qt::Unchecked);
        uintptr_t id = d.next++;
        it->setData(0, kHandleRole, QVariant((qulonglong)id));
        it->setData(0, kParamRole, QVariant((qlonglong)0));
        it->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        ApplyItem(r, it, ins->item);
        int count = parent ? parent->childCount() : t->topLevelItemCount();
        // Appending is the default: it holds for TVI_LAST and also when hInsertAfter is null or
        // unknown.
        int at = count;
        if (ins->hInsertAfter == TVI_FIRST)
          at = 0;
        else if (ins->hInsertAfter == TVI_SORT) {
          // Stops at the first sibling that sorts after the new text, ignoring case, so equal
          // texts keep their order of insertion. Putting "b" among "a", "B", "c" stops at "c" and
          // gives position 2. The siblings are expected to be sorted already.
          for (at = 0; at < count; ++at) {
            QTreeWidgetItem* o = parent ? parent->child(at) : t->topLevelItem(at);
            if (o->text(0).compare(it->text(0), Qt::CaseInsensitive) > 0) break;
          }
        } else if (ins->hInsertAfter != TVI_LAST) {
          if (QTreeWidgetItem* after = Item(r, ins->hInsertAfter))
            at = (parent ? parent->indexOfChild(after) : t->indexOfTopLevelItem(after)) + 1;
        }
        // The former value is restored rather than false, so an insertion made inside another
        // quiet stretch does not end that one early.
        bool old = d.quiet;
        d.quiet = true;
        if (parent)
          parent->insertChild(at, it);
        else
          t->insertTopLevelItem(at, it);
        d.quiet = old;
        d.items[id] = it;
        *pResult = (LRESULT)id;
        return true;
      }
      case TVM_DELETEITEM: {
        HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
        bool old = d.quiet;
        // Deleting can move Qt's current item; quiet keeps that from being reported as a selection
        // by the user.
        d.quiet = true;
        if (h == TVI_ROOT || !h) {
          for (int i = 0; i < t->topLevelItemCount(); ++i) ForgetItem(d, t->topLevelItem(i));
          t->clear();
        } else if (QTreeWidgetItem* it = Item(r, h)) {
          // Sent while the item is still in the map, so the parent can read its data a last time,
          // for instance to free what lParam refers to.
          Notify(r, TVN_DELETEITEM, it, nullptr, 0);
          ForgetItem(d, it);
          delete it;
        } else {
          d.quiet = old;
          *pResult = FALSE;
          return true;
        }
        d.quiet = old;
        *pResult = TRUE;
        return true;
      }
      case TVM_EXPAND: {
        QTreeWidgetItem* it = Item(r, reinterpret_cast<HTREEITEM>(lParam));
        if (!it) {
          *pResult = FALSE;
          return true;
        }
        // The low two bits choose the action: 1 collapses, 2 expands, 3 toggles. TVE_COLLAPSERESET
        // is a separate high bit, tested further down.
        UINT code = (UINT)wParam & 3;
        bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !it->isExpanded());
        if (expand && !it->isExpanded()) {
          // Opening by program asks the parent too, so lazy children appear.
          if (Notify(r, TVN_ITEMEXPANDING, nullptr, it, TVE_EXPAND)) {
            *pResult = FALSE;
            return true;
          }
          // The handler for itemExpanded would ask the parent a second time, so it is silenced and
          // TVN_ITEMEXPANDED is sent from here.
          d.quiet = true;
          it->setExpanded(true);
          d.quiet = false;
          it->setData(0, kStateRole, it->data(0, kStateRole).toUInt() | TVIS_EXPANDEDONCE);
          Notify(r, TVN_ITEMEXPANDED, nullptr, it, TVE_EXPAND);
        } else if (!expand && it->isExpanded()) {
          d.quiet = true;
          it->setExpanded(false);
          d.quiet = false;
        }
        if (wParam & TVE_COLLAPSERESET) {
          // takeChildren detaches the children and hands their ownership over, so each must be
          // forgotten and then deleted here. The parent can fill the item again at the next
          // opening.
          for (auto* c : it->takeChildren()) {
            ForgetItem(d, c);
            delete c;
          }
          it->setData(0, kStateRole, it->data(0, kStateRole).toUInt() & ~TVIS_EXPANDEDONCE);
        }
        *pResult = TRUE;
        return true;
      }
      case TVM_GETCOUNT:
        *pResult = (LRESULT)d.items.size();
        return true;
      // wParam names the relation and lParam the item it starts from. The root, caret, drop
      // highlight and first visible cases ignore the item. No match gives null, and so does an
      // unknown relation.
      case TVM_GETNEXTITEM: {
        QTreeWidgetItem* it = Item(r, reinterpret_cast<HTREEITEM>(lParam));
        QTreeWidgetItem* res = nullptr;
        switch (wParam) {
          case TVGN_ROOT:
            res = t->topLevelItem(0);
            break;
          case TVGN_CARET:
            res = t->currentItem();
            break;
          case TVGN_DROPHILITE:
            res = d.dropHilite;
            break;
          case TVGN_FIRSTVISIBLE:
            // Takes the row under a point just inside the viewport's top left corner; an empty
            // spot falls back to the first top-level item.
            res = t->itemAt(2, 2);
            if (!res) res = t->topLevelItem(0);
            break;
          case TVGN_CHILD:
            res = it ? it->child(0)
                     : (lParam == 0 || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT ? t->topLevelItem(0)
                                                                                       : nullptr);
            break;
          case TVGN_PARENT:
            res = it ? it->parent() : nullptr;
            break;
          case TVGN_NEXT:
          case TVGN_PREVIOUS:
            if (it) {
              QTreeWidgetItem* p = it->parent();
              int i = p ? p->indexOfChild(it) : t->indexOfTopLevelItem(it);
              // Moves among siblings only. Past either end the result is null: the next of the
              // last child, at index 2 of 3, would be 3 and is refused.
              i += wParam == TVGN_NEXT ? 1 : -1;
              res = p ? (i >= 0 && i < p->childCount() ? p->child(i) : nullptr)
                      : (i >= 0 && i < t->topLevelItemCount() ? t->topLevelItem(i) : nullptr);
            }
            break;
          case TVGN_NEXTVISIBLE:
            res = it ? t->itemBelow(it) : nullptr;
            break;
          case TVGN_PREVIOUSVISIBLE:
            res = it ? t->itemAbove(it) : nullptr;
            break;
        }
        *pResult = (LRESULT)Handle(res);
        return true;
      }
      case TVM_SELECTITEM: {
        HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
        QTreeWidgetItem* it = Item(r, h);
        // The drop highlight is separate from the selection and sends no notification. The old row
        // gets its colours back before the new one is marked, and a null handle just removes the
        // highlight.
        if (wParam == TVGN_DROPHILITE) {
          if (d.dropHilite != it) {
            ShowDropHilite(t, d.dropHilite, false);
            ShowDropHilite(t, it, true);
          }
          d.dropHilite = it;
          *pResult = TRUE;
          return true;
        }
        if (wParam == TVGN_FIRSTVISIBLE) {
          if (it) t->scrollToItem(it, QAbstractItemView::PositionAtTop);
          *pResult = it != nullptr;
          return true;
        }
        // A selection by program is announced to the parent, as the control does.
        QTreeWidgetItem* before = t->currentItem();
        // Selecting the current item again succeeds without notifying the parent.
        if (before == it) {
          *pResult = TRUE;
          return true;
        }
        if (Notify(r, TVN_SELCHANGING, before, it, TVC_UNKNOWN)) {
          *pResult = FALSE;
          return true;
        }
        // Qt's signal is silenced because both notifications are sent here. Unlike a change by the
        // user, the parent is asked before the selection moves, so a refusal has nothing to undo.
        d.quiet = true;
        t->setCurrentItem(it);
        if (!it) t->clearSelection();
        d.quiet = false;
        Notify(r, TVN_SELCHANGED, before, it, TVC_UNKNOWN);
        *pResult = TRUE;
        return true;
      }
      case TVM_GETITEM:
      case TVM_SETITEM: {
        auto* item = reinterpret_cast<TVITEM*>(lParam);
        QTreeWidgetItem* it = Item(r, item->hItem);
        if (!it) {
          *pResult = FALSE;
          return true;
        }
        if (message == TVM_SETITEM) {
          ApplyItem(r, it, *item);
        } else {
          UINT mask = item->mask;
          TVITEM full{};
          Fill(full, it, r);
          if ((mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            QByteArray b = it->text(0).toUtf8();
            // Room is left for the closing zero, and a longer text is cut: with cchTextMax 5,
            // "Folder" comes back as "Fold".
            int n = ulm_min(item->cchTextMax - 1, (int)b.size());
            memcpy(item->pszText, b.constData(), n);
            item->pszText[n] = 0;
          }
          if (mask & TVIF_PARAM) item->lParam = full.lParam;
          if (mask & TVIF_IMAGE) item->iImage = full.iImage;
          if (mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = full.iSelectedImage;
          // A zero stateMask is taken as a request for all state bits.
          if (mask & TVIF_STATE) item->state = full.state & (item->stateMask ? item->stateMask : 0xFFFFFFFFu);
          if (mask & TVIF_CHILDREN) {
            int given = it->data(0, kChildrenRole).isValid() ? it->data(0, kChildrenRole).toInt() : 0;
            // Real children count first. Without any, the answer is the number the program gave,
            // so an item to be filled on opening already says it has children.
            item->cChildren = it->childCount() > 0 ? 1 : given;
          }
        }
        *pResult = TRUE;
        return true;
      }
      case TVM_EDITLABEL: {
        QTreeWidgetItem* it = Item(r, reinterpret_cast<HTREEITEM>(lParam));
        if (!it) {
          *pResult = 0;
          return true;
        }
        NMTVDISPINFO nm{};
        nm.hdr.code = TVN_BEGINLABELEDIT;
        Fill(nm.item, it, r);
        QByteArray text = it->text(0).toUtf8();
        nm.item.pszText = text.data();
        // Nonzero from the parent forbids the edit, before anything has been changed.
        if (NotifyParentNm(r, &nm.hdr)) {
          *pResult = 0;
          return true;
        }
        // What the commitData and closeEditor handlers need must be in place before the editor
        // opens: the old label to go back to, the item, and a cleared end mark.
        d.editOld = it->text(0);
        d.editItem = Handle(it);
        d.editEnded = false;
        // Qt opens an editor only for an item with this flag.
        it->setFlags(it->flags() | Qt::ItemIsEditable);
        t->setCurrentItem(it);
        t->editItem(it, 0);
        *pResult = 0;
        return true;
      }
      case TVM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        // The rectangle is also the input: the caller puts the item's handle into its first bytes,
        // so it must be read before the rectangle is written.
        QTreeWidgetItem* it = Item(r, *reinterpret_cast<HTREEITEM*>(lParam));
        if (!it) {
          *pResult = FALSE;
          return true;
        }
        QRect g = t->visualItemRect(it);
        QPoint off = t->viewport()->mapTo(t, QPoint(0, 0));
        // Qt gives the row in viewport coordinates, while the caller gets the tree's client
        // coordinates. The one added to right and bottom below turns Qt's included edges into
        // excluded ones.
        g.translate(off);
        *rc = RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
        *pResult = g.isValid();
        return true;
      }
      case TVM_ENSUREVISIBLE: {
        QTreeWidgetItem* it = Item(r, reinterpret_cast<HTREEITEM>(lParam));
        if (it) {
          // Closed ancestors are opened from the nearest one up, by message rather than directly,
          // so the parent is asked and notified for each. Scrolling comes last, once the row can
          // be shown.
          for (QTreeWidgetItem* p = it->parent(); p; p = p->parent())
            if (!p->isExpanded()) ::SendMessage(r.h, TVM_EXPAND, TVE_EXPAND, (LPARAM)Handle(p));
          t->scrollToItem(it);
        }
        *pResult = it != nullptr;
        return true;
      }
      case TVM_SORTCHILDREN:
      case TVM_SORTCHILDRENCB: {
        HTREEITEM h = message == TVM_SORTCHILDREN ? reinterpret_cast<HTREEITEM>(lParam)
                                                  : reinterpret_cast<TVSORTCB*>(lParam)->hParent;
        QTreeWidgetItem* parent = (h == TVI_ROOT || !h) ? nullptr : Item(r, h);
        std::vector<QTreeWidgetItem*> kids;
        // Sorting takes the children out and puts them back, which can shift the current item. It
        // is remembered and set again under quiet, so the parent sees no change of selection.
        bool old = d.quiet;
        d.quiet = true;
        QTreeWidgetItem* current = t->currentItem();
        if (parent) {
          for (auto* c : parent->takeChildren()) kids.push_back(c);
        } else {
          while (t->topLevelItemCount()) kids.push_back(t->takeTopLevelItem(0));
        }
        if (message == TVM_SORTCHILDREN) {
          // The stable sort keeps items with equal texts in the order they had.
          std::stable_sort(kids.begin(), kids.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
            return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
          });
        } else {
          auto* s = reinterpret_cast<TVSORTCB*>(lParam);
          std::stable_sort(kids.begin(), kids.end(), [s](QTreeWidgetItem* a, QTreeWidgetItem* b) {
            // The program's function gets the two items' lParam values, not their handles, plus
            // its own lParam from the structure; a negative answer puts the first item before the
            // second.
            return s->lpfnCompare((LPARAM)a->data(0, kParamRole).toLongLong(),
                                  (LPARAM)b->data(0, kParamRole).toLongLong(), s->lParam) < 0;
          });
        }
        for (auto* c : kids) {
          if (parent)
            parent->addChild(c);
          else
            t->addTopLevelItem(c);
        }
        if (current) t->setCurrentItem(current);
        d.quiet = old;
        *pResult = TRUE;
        return true;
      }
      case TVM_HITTEST: {
        // CTreeCtrl::HitTest sends a structure with the same fields in the same order; the two
        // must be changed together.
        struct HT {
          POINT pt;
          UINT flags;
          HTREEITEM hItem;
        };
        auto* ht = reinterpret_cast<HT*>(lParam);
        // The point comes in the tree's client coordinates, but itemAt expects those of the
        // viewport.
        QPoint p = t->viewport()->mapFrom(t, QPoint(ht->pt.x, ht->pt.y));
        QTreeWidgetItem* it = t->itemAt(p);
        ht->hItem = Handle(it);
        ht->flags = it ? TVHT_ONITEM : TVHT_NOWHERE;
        *pResult = (LRESULT)ht->hItem;
        return true;
      }
      case TVM_CREATEDRAGIMAGE: {
        QTreeWidgetItem* it = Item(r, reinterpret_cast<HTREEITEM>(lParam));
        if (!it) {
          *pResult = 0;
          return true;
        }
        // No mapping is needed here, as the row's rectangle and the grabbed picture both use
        // viewport coordinates.
        QRect g = t->visualItemRect(it);
        *pResult = reinterpret_cast<LRESULT>(MakeImageList(t->viewport()->grab(g)));
        return true;
      }
      case TVM_SETIMAGELIST: {
        HIMAGELIST old = nullptr;
        if (wParam == TVSIL_NORMAL || wParam == TVSIL_STATE) {
          // The reference lets both kinds share the code. The new list must be in its slot before
          // the loop, since ShowItemImages reads it from there to rebuild the icons. An unknown
          // kind changes nothing and answers null.
          HIMAGELIST& slot = wParam == TVSIL_NORMAL ? d.images : d.stateImages;
          old = slot;
          slot = reinterpret_cast<HIMAGELIST>(lParam);
          for (auto& [id, it] : d.items) ShowItemImages(r, it);
        }
        *pResult = reinterpret_cast<LRESULT>(old);
        return true;
      }
      case TVM_GETVISIBLECOUNT: {
        // An empty tree has no row to measure, so a height of 16 stands in, which also avoids
        // dividing by zero. A viewport 200 high with rows of 18 gives 11 whole rows.
        int rowH = t->sizeHintForRow(0) > 0 ? t->sizeHintForRow(0) : 16;
        *pResult = t->viewport()->height() / rowH;
        return true;
      }
    }
    return false;
  }
  // Tells a dialog to leave the arrow keys and typed characters to the tree.
  UINT DlgCode(WndRec&) override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
};

}  // namespace

void TreeViewRegister() {
  // Static, because the registration keeps a pointer to it for as long as trees can be created.
  // The class name must match the one in CTreeCtrl::Create.
  static TreeClass tc;
  RegisterClassProc("SysTreeView32", &tc);
}

}  // namespace ulm::ui

using namespace ulm::ui;

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  // The mask names the text alone, so the zeros passed for images, state and parameter are not
  // applied.
  return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0,
                    hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCT ins{};
  ins.hParent = hParent;
  ins.hInsertAfter = hInsertAfter;
  ins.item.mask = nMask;
  // The structure serves reading and writing and so holds a non-const pointer; inserting only
  // reads the text.
  ins.item.pszText = const_cast<LPTSTR>(lpszItem);
  ins.item.iImage = nImage;
  ins.item.iSelectedImage = nSelectedImage;
  ins.item.state = nState;
  ins.item.stateMask = nStateMask;
  ins.item.lParam = lParam;
  return InsertItem(&ins);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  char buf[1024];
  TVITEM item{};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = hItem;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  // If the item is not found the buffer is left alone, so this makes the result an empty string.
  // Texts over 1023 bytes are cut.
  buf[0] = 0;
  GetItem(&item);
  return CString(buf);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
  TVITEM item{};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = hItem;
  item.pszText = const_cast<LPTSTR>(lpszItem);
  return SetItem(&item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  TVITEM item{};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = hItem;
  GetItem(&item);
  // The structure starts out zeroed, so an unknown item gives 0, the same as an item whose data is
  // 0.
  return (DWORD_PTR)item.lParam;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  TVITEM item{};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = hItem;
  item.lParam = (LPARAM)dwData;
  return SetItem(&item);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  TVITEM item{};
  item.mask = TVIF_STATE | TVIF_HANDLE;
  item.hItem = hItem;
  item.stateMask = nStateMask;
  GetItem(&item);
  return item.state & nStateMask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
  TVITEM item{};
  item.mask = TVIF_STATE | TVIF_HANDLE;
  item.hItem = hItem;
  item.state = nState;
  item.stateMask = nStateMask;
  return SetItem(&item);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  TVITEM item{};
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
  item.hItem = hItem;
  BOOL ok = GetItem(&item);
  nImage = item.iImage;
  nSelectedImage = item.iSelectedImage;
  return ok;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
  TVITEM item{};
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
  item.hItem = hItem;
  item.iImage = nImage;
  item.iSelectedImage = nSelectedImage;
  return SetItem(&item);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  TVITEM item{};
  item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  item.hItem = hItem;
  GetItem(&item);
  return item.cChildren != 0;
}

// The rectangle carries the handle in and the result out, so lpRect must not be null and its
// former contents are lost.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL) const {
  *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
  return (BOOL)::SendMessage(m_hWnd, TVM_GETITEMRECT, 0, (LPARAM)lpRect);
}

// The editor is Qt's own, so there is no CEdit to return. The result is null even when the edit
// has begun and tells nothing about success.
CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem) {
  SendMessage(TVM_EDITLABEL, 0, (LPARAM)hItem);
  return nullptr;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  struct {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
  } ht{{pt.x, pt.y}, 0, nullptr};
  ::SendMessage(m_hWnd, TVM_HITTEST, 0, (LPARAM)&ht);
  if (pFlags) *pFlags = ht.flags;
  return ht.hItem;
}

// The list is made with new and not kept here, so the caller has to delete it. An unknown item
// gives null.
CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem) {
  HIMAGELIST h = reinterpret_cast<HIMAGELIST>(SendMessage(TVM_CREATEDRAGIMAGE, 0, (LPARAM)hItem));
  if (!h) return nullptr;
  auto* list = new CImageList;
  list->Attach(h);
  return list;
}

// A null list takes the images away. The return value stands for the list that was set before.
CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
      SendMessage(TVM_SETIMAGELIST, (WPARAM)nImageListType,
                  reinterpret_cast<LPARAM>((pImageList ? pImageList->m_hImageList : nullptr)))));
}
