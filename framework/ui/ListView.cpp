// The list view control in report form: columns, items with data, images and states, sorting by
// the caller's comparison, label editing, and its notifications.
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>

#include "ui/CommonControls.h"
#include "ui/Controls.h"
#include "ui/internal/WndImpl.h"

namespace ulm::ui {
QPixmap ImageListPixmap(HIMAGELIST h, int index);
namespace {

// A null pointer gives an empty string, so callers can pass `pszText` on without testing it.
QString Q(const char* s) {
  // LPSTR_TEXTCALLBACK is no text: the parent gives it when asked.
  if (s == LPSTR_TEXTCALLBACK) return QString();
  return QString::fromUtf8(s ? s : "");
}

// These roles are kept on column 0 of an item. This one holds the caller's lParam, stored as a
// qlonglong and handed back in notifications, searches and sorting.
const int kParamRole = Qt::UserRole;
// The image index is kept beside the icon, so that ShowImages can build the icons again when the
// image list or the view changes.
const int kImageRole = Qt::UserRole + 1;
const int kStateRole = Qt::UserRole + 2;  // states other than selection and focus

const int kCallbackRole = Qt::UserRole + 3;  // bits: text of column n asked for (1 << n), image (1 << 31)
// Bit 31 is taken by the image, so only columns 0 to 30 can have their text asked for; hence the
// tests for `column < 31`.
const unsigned kImageCallback = 0x80000000u;
const int kMaxVirtualRows = 10000000;

struct ListViewData {
  // While set, selection changes are recorded in `lastSelection` but not reported to the parent.
  // Code that raises it puts the former value back rather than false, so nested uses work.
  bool quiet = false;
  HIMAGELIST images = nullptr;        // small images (report, small icon and list views)
  HIMAGELIST normalImages = nullptr;  // large images (icon view)
  DWORD exStyle = 0;
  // The selection at the last signal; the next one is compared with it to find the rows that
  // changed. These are plain pointers, so the list must not keep items that have been deleted.
  QList<QTreeWidgetItem*> lastSelection;
  int asking = 0;  // LVN_GETDISPINFO in progress (no nested questions)
};

ListViewData* DataOf(HWND h);
HIMAGELIST ShownImages(HWND h);

// An item whose text or image may come from the parent when shown (LPSTR_TEXTCALLBACK,
// I_IMAGECALLBACK, and every item of a virtual list).
class ListViewItem : public QTreeWidgetItem {
 public:
  explicit ListViewItem(HWND h) : m_h(h) {}
  QVariant data(int column, int role) const override {
    // The base class is named explicitly: a virtual call to data() here would come back to this
    // line without end.
    unsigned cb = QTreeWidgetItem::data(0, kCallbackRole).toUInt();
    // With bits 0x5, columns 0 and 2 are asked for, while column 1 shows its stored text.
    if (cb && (role == Qt::DisplayRole || role == Qt::EditRole) && column < 31 && (cb & (1u << column)))
      return Ask(column, LVIF_TEXT).first;
    if (cb && role == Qt::DecorationRole && column == 0 && (cb & kImageCallback)) {
      // Without an image list there is nothing to draw, so the parent is not asked for an index.
      HIMAGELIST il = ShownImages(m_h);
      if (!il) return QVariant();
      return QIcon(ImageListPixmap(il, Ask(0, LVIF_IMAGE).second));
    }
    return QTreeWidgetItem::data(column, role);
  }

 private:
  // Asks the parent for a text or an image index with LVN_GETDISPINFO and waits for its answer.
  // The result is an empty text and -1 when the window is gone, the item is in no tree, or a
  // question is already being answered.
  std::pair<QString, int> Ask(int column, UINT mask) const {
    WndRec* r = Lookup(m_h);
    ListViewData* d = DataOf(m_h);
    QTreeWidget* t = treeWidget();
    // The counter belongs to the whole list: a parent that reads a callback text while answering
    // gets an empty one instead of starting an endless exchange.
    if (!r || !d || !t || d->asking) return {QString(), -1};
    char buf[512] = {0};
    NMLVDISPINFO nm{};
    nm.hdr.code = LVN_GETDISPINFO;
    nm.item.mask = mask;
    nm.item.iItem = t->indexOfTopLevelItem(const_cast<ListViewItem*>(this));
    nm.item.iSubItem = column;
    nm.item.pszText = buf;
    nm.item.cchTextMax = (int)sizeof buf;
    nm.item.lParam = (LPARAM)QTreeWidgetItem::data(0, kParamRole).toLongLong();
    ++d->asking;
    NotifyParentNm(*r, &nm.hdr);
    // The parent's handler may have destroyed the window and its data with it, so the data is
    // looked up again before the counter goes down.
    if ((d = DataOf(m_h))) --d->asking;
    // The parent may answer with its own buffer; a text that does not fit ours is cut at its end.
    QString text;
    if (nm.item.pszText && nm.item.pszText != LPSTR_TEXTCALLBACK) {
      // In our own buffer at most 511 bytes are read, which leaves room for the final zero. The
      // size of a buffer supplied by the parent is not known here, so the search for its end stops
      // at 65535 bytes.
      size_t n = strnlen(nm.item.pszText, nm.item.pszText == buf ? sizeof buf - 1 : 65535);
      text = QString::fromUtf8(nm.item.pszText, (qsizetype)n);
    }
    int image = nm.item.iImage;
    if ((nm.item.mask & LVIF_DI_SETITEM) && Lookup(m_h)) {
      // The list keeps the answer from now on.
      auto* self = const_cast<ListViewItem*>(this);
      unsigned cb = QTreeWidgetItem::data(0, kCallbackRole).toUInt();
      if (mask & LVIF_TEXT) {
        // Once the bit is cleared, data() returns the stored text and the parent is no longer
        // asked for this column.
        cb &= ~(1u << column);
        self->QTreeWidgetItem::setData(0, kCallbackRole, cb);
        self->setText(column, text);
      } else {
        cb &= ~kImageCallback;
        self->QTreeWidgetItem::setData(0, kCallbackRole, cb);
        self->QTreeWidgetItem::setData(0, kImageRole, image);
      }
    }
    return {text, image};
  }
  // A handle and not a record pointer: it is looked up at each use, since the window may be gone
  // by then.
  HWND m_h;
};

class ListViewWidget : public Hooked<QTreeWidget> {
 public:
  explicit ListViewWidget(QWidget* p) : Hooked<QTreeWidget>(p) {}

 protected:
  // A virtual list tells its parent which rows it is about to show, so that it can fetch them
  // together.
  bool viewportEvent(QEvent* e) override {
    // The hint goes out before the base class paints, because painting calls data(), which asks
    // the parent for each callback text and image.
    if (e->type() == QEvent::Paint && m_rec && (m_rec->style & LVS_OWNERDATA) && topLevelItemCount() > 0) {
      QModelIndex first = indexAt(QPoint(1, 1));
      QModelIndex last = indexAt(QPoint(1, viewport()->height() - 1));
      int from = first.isValid() ? first.row() : 0;
      // No row under the bottom pixel means that the rows end above it: 5 rows in a viewport with
      // room for 20 give `to` = 4.
      int to = last.isValid() ? last.row() : topLevelItemCount() - 1;
      // Repaints of an unchanged range send no further hint.
      if (from != m_hintFrom || to != m_hintTo) {
        m_hintFrom = from;
        m_hintTo = to;
        NMLVCACHEHINT nm{};
        nm.hdr.code = LVN_ODCACHEHINT;
        nm.iFrom = from;
        nm.iTo = to;
        NotifyParentNm(*m_rec, &nm.hdr);
      }
    }
    return Hooked<QTreeWidget>::viewportEvent(e);
  }

 private:
  // No real range starts at -1, so the first paint of a filled virtual list sends a hint.
  int m_hintFrom = -1, m_hintTo = -1;
};

// Turns list view messages into calls on a QTreeWidget, and the tree's signals into notifications
// for the parent. A single instance serves all list views, so the state of a window belongs in its
// WndRec and ListViewData and never in members here.
class ListViewClass : public WndClassProc {
 public:
  // Valid only after CreateWidget has set `extra`.
  static ListViewData& Data(WndRec& r) { return *static_cast<ListViewData*>(r.extra); }
  static QTreeWidget* Tree(WndRec& r) { return qobject_cast<QTreeWidget*>(r.widget.data()); }

  // Takes a handle because it is called in loops in which each notification may destroy the
  // window. A window that is gone ends the call quietly, and a row out of range is reported with
  // an lParam of 0.
  static void SendItemChanged(HWND h, int item, UINT newState, UINT oldState) {
    WndRec* r = Lookup(h);
    if (!r) return;
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = item;
    nm.iSubItem = 0;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    QTreeWidget* t = Tree(*r);
    if (item >= 0 && item < t->topLevelItemCount())
      nm.lParam = (LPARAM)t->topLevelItem(item)->data(0, kParamRole).toLongLong();
    NotifyParentNm(*r, &nm.hdr);
  }

  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    auto d = std::make_shared<ListViewData>();
    rec.extra = d.get();
    // The shared pointer keeps the data alive; `extra` is only the plain pointer that Data() and
    // DataOf() read.
    rec.extraOwner = d;
    auto* t = new ListViewWidget(parent);
    t->setRootIsDecorated(false);
    // Lets the tree take one row's height for all of them. Otherwise it would measure each row,
    // and a virtual list would have to ask its parent for every text.
    t->setUniformRowHeights(true);
    t->setAllColumnsShowFocus(false);
    t->setSelectionMode((rec.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setHeaderHidden((rec.style & 0x4000) != 0);  // LVS_NOCOLUMNHEADER
    t->header()->setSectionsClickable(true);
    t->header()->setStretchLastSection(false);
    // A QTreeWidget starts with one column; here the columns come from LVM_INSERTCOLUMN.
    t->setColumnCount(0);
    // Qt must not open an editor by itself: EditLabel does it, after asking the parent.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // ApplyView sets the resize mode of section 0, which a new report list does not have yet. For
    // the other views it creates that column itself.
    if ((rec.style & LVS_TYPEMASK) != LVS_REPORT) ApplyView(rec);
    // The handlers below capture the handle and look the record up when they run, because a signal
    // may come when the window no longer exists.
    HWND h = rec.h;
    QObject::connect(t->header(), &QHeaderView::sectionClicked, [h](int section) {
      WndRec* r = Lookup(h);
      if (!r) return;
      NMLISTVIEW nm{};
      nm.hdr.code = LVN_COLUMNCLICK;
      nm.iItem = -1;
      nm.iSubItem = section;
      NotifyParentNm(*r, &nm.hdr);
    });
    // Compares the new selection with the last one and reports the differences, deselected rows
    // first. Moving from row 2 to row 5 sends row 2 with old state LVIS_SELECTED, then row 5 with
    // new state LVIS_SELECTED | LVIS_FOCUSED.
    QObject::connect(t, &QTreeWidget::itemSelectionChanged, [h]() {
      WndRec* r = Lookup(h);
      if (!r) return;
      ListViewData& d = Data(*r);
      QTreeWidget* t = Tree(*r);
      QList<QTreeWidgetItem*> now = t->selectedItems();
      QList<QTreeWidgetItem*> before = d.lastSelection;
      // Stored before any notification and also when quiet, so that a handler that changes the
      // selection, or the next signal, is compared with the true state.
      d.lastSelection = now;
      if (d.quiet) return;
      for (QTreeWidgetItem* it : before)
        if (!now.contains(it) && t->indexOfTopLevelItem(it) >= 0)
          SendItemChanged(h, t->indexOfTopLevelItem(it), 0, LVIS_SELECTED);
      for (QTreeWidgetItem* it : now)
        if (!before.contains(it))
          SendItemChanged(h, t->indexOfTopLevelItem(it), LVIS_SELECTED | LVIS_FOCUSED, 0);
    });
    QObject::connect(t, &QTreeWidget::itemClicked, [h](QTreeWidgetItem*, int) {
      if (WndRec* r = Lookup(h)) {
        NMHDR nm{};
        nm.code = NM_CLICK;
        NotifyParentNm(*r, &nm);
      }
    });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, [h](QTreeWidgetItem* it, int) {
      WndRec* r = Lookup(h);
      if (!r) return;
      NMHDR nm{};
      nm.code = NM_DBLCLK;
      NotifyParentNm(*r, &nm);
      // The NM_DBLCLK handler may have closed the window, so the record is looked up again. An
      // item removed meanwhile gives row -1, which EditLabel refuses.
      if ((r = Lookup(h)) && (r->style & 0x0200))
        EditLabel(*r, Tree(*r)->indexOfTopLevelItem(it));  // LVS_EDITLABELS
    });
    QObject::connect(t->itemDelegate(), &QAbstractItemDelegate::commitData, [h](QWidget* editor) {
      WndRec* r = Lookup(h);
      auto* le = qobject_cast<QLineEdit*>(editor);
      if (!r || !le) return;
      QTreeWidget* t = Tree(*r);
      // EditLabel made the edited item the current one, which is how it is found here.
      QTreeWidgetItem* it = t->currentItem();
      if (!it) return;
      // The label that EditLabel saved before the editor opened.
      QString oldText = it->data(0, Qt::UserRole + 10).toString();
      // `nm` points into this array, so it has to live until the notification returns.
      QByteArray text = le->text().toUtf8();
      NMLVDISPINFO nm{};
      nm.hdr.code = LVN_ENDLABELEDIT;
      nm.item.iItem = t->indexOfTopLevelItem(it);
      nm.item.mask = LVIF_TEXT;
      nm.item.pszText = text.data();
      // The parent keeps the new label by returning TRUE; otherwise the old one comes back.
      if (!NotifyParentNm(*r, &nm.hdr)) {
        // Queued, so that the old label is written after the editor's commit has ended; the view's
        // own storing of the new text cannot then overwrite it.
        QMetaObject::invokeMethod(
            t,
            [it, oldText, h]() {
              if (Lookup(h)) it->setText(0, oldText);
            },
            Qt::QueuedConnection);
      }
    });
    return t;
  }

  // The view: report shows the columns and their header; icon, small icon and list views show
  // the items' labels with their images (large ones in the icon view) without a header.
  static void ApplyView(WndRec& r) {
    QTreeWidget* t = Tree(r);
    if (!t) return;
    DWORD view = r.style & LVS_TYPEMASK;
    bool report = view == LVS_REPORT;
    t->setHeaderHidden(!report || (r.style & LVS_NOCOLUMNHEADER));
    // The further columns are hidden, not removed, so their texts and widths are there again when
    // the report view comes back.
    for (int k = 1; k < t->columnCount(); ++k) t->setColumnHidden(k, !report);
    // Without a column the tree would show no labels at all.
    if (!report && t->columnCount() == 0) t->setColumnCount(1);
    if (!report)
      t->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    else
      t->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    // The icon view may use another image list than the rest, so a change of view needs new icons.
    ShowImages(r);
  }

  // Rebuilds the icons from the stored indices. With no image list the icon size stays as it was.
  static void ShowImages(WndRec& r) {
    QTreeWidget* t = Tree(r);
    HIMAGELIST il = ShownImages(r.h);
    int cx = 0, cy = 0;
    if (CImageList* list = il ? CImageList::FromHandle(il) : nullptr) list->GetIconSize(&cx, &cy);
    if (cx > 0 && cy > 0) t->setIconSize(QSize(cx, cy));
    for (int k = 0; k < t->topLevelItemCount(); ++k) {
      QTreeWidgetItem* it = t->topLevelItem(k);
      // data() makes the image of such an item whenever it is shown, so no stored icon is needed.
      if (it->data(0, kCallbackRole).toUInt() & kImageCallback) continue;
      it->setIcon(0, QIcon(ImageListPixmap(il, it->data(0, kImageRole).toInt())));
    }
  }

  // Sends LVN_BEGINLABELEDIT and, unless the parent answers with a non-zero value, opens Qt's
  // editor on column 0. It does not wait for the result: the commitData handler set up in
  // CreateWidget sends LVN_ENDLABELEDIT later.
  static HWND EditLabel(WndRec& r, int item) {
    QTreeWidget* t = Tree(r);
    if (item < 0 || item >= t->topLevelItemCount()) return nullptr;
    QTreeWidgetItem* it = t->topLevelItem(item);
    NMLVDISPINFO nm{};
    nm.hdr.code = LVN_BEGINLABELEDIT;
    nm.item.iItem = item;
    QByteArray text = it->text(0).toUtf8();
    nm.item.pszText = text.data();
    HWND h = r.h;
    if (NotifyParentNm(r, &nm.hdr)) return nullptr;  // the parent refused editing
    if (!Lookup(h)) return nullptr;
    // Saved for the commitData handler, which puts it back when the parent rejects the new label.
    it->setData(0, Qt::UserRole + 10, it->text(0));
    // editItem opens an editor only for an item with this flag.
    it->setFlags(it->flags() | Qt::ItemIsEditable);
    t->setCurrentItem(it);
    t->editItem(it, 0);
    return nullptr;
  }

  // Changes only the states named in `mask`. Selection and focus live in the tree, the others in
  // kStateRole. A request to take the focus away has no effect.
  static void SetState(WndRec& r, QTreeWidgetItem* it, UINT state, UINT mask) {
    QTreeWidget* t = Tree(r);
    if (mask & LVIS_SELECTED) it->setSelected(state & LVIS_SELECTED);
    // NoUpdate moves the focus alone; the default would change the selection too.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
      t->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
    UINT other = mask & ~(LVIS_SELECTED | LVIS_FOCUSED);
    if (other) {
      UINT cur = it->data(0, kStateRole).toUInt();
      // With stored 0x1000, mask 0xF000 and state 0x2000 the result is 0x2000; shifted by 12 bits
      // that is 2, a checked box.
      cur = (cur & ~other) | (state & other);
      it->setData(0, kStateRole, cur);
      if ((other & 0xF000) && (Data(r).exStyle & LVS_EX_CHECKBOXES))
        it->setCheckState(0, ((cur & 0xF000) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
    }
  }

  static UINT GetState(WndRec& r, QTreeWidgetItem* it, UINT mask) {
    QTreeWidget* t = Tree(r);
    UINT s = it->data(0, kStateRole).toUInt();
    // The user's click changes the check state in Qt, not in kStateRole, so bits 12 to 15 are
    // replaced from there: 0x2000 when checked, 0x1000 when not.
    if (Data(r).exStyle & LVS_EX_CHECKBOXES)
      s = (s & ~0xF000u) | ((it->checkState(0) == Qt::Checked ? 2u : 1u) << 12);
    if (it->isSelected()) s |= LVIS_SELECTED;
    if (t->currentItem() == it) s |= LVIS_FOCUSED;
    return s & mask;
  }

  static void SetCallback(QTreeWidgetItem* it, unsigned bit, bool on) {
    unsigned cb = it->data(0, kCallbackRole).toUInt();
    cb = on ? (cb | bit) : (cb & ~bit);
    it->setData(0, kCallbackRole, cb);
  }

  // Shared by the insert, set item and set text messages. Only the fields named in the item's mask
  // are read, and the lParam, image and state count for column 0 alone.
  static void ApplyItem(WndRec& r, QTreeWidgetItem* it, const LVITEM* item) {
    int col = item->iSubItem;
    if (item->mask & LVIF_TEXT) {
      bool cb = item->pszText == LPSTR_TEXTCALLBACK;
      // Setting an ordinary text also clears the bit, otherwise data() would go on asking the
      // parent and never show it.
      if (col >= 0 && col < 31) SetCallback(it, 1u << col, cb);
      it->setText(col, cb ? QString() : Q(item->pszText));
    }
    if (col == 0) {
      if (item->mask & LVIF_PARAM) it->setData(0, kParamRole, QVariant((qlonglong)item->lParam));
      if (item->mask & LVIF_IMAGE) {
        // The marker is stored as the index too, but ShowImages passes over such items and
        // LVM_GETITEM answers from the bit.
        SetCallback(it, kImageCallback, item->iImage == I_IMAGECALLBACK);
        it->setData(0, kImageRole, item->iImage);
        it->setIcon(0, QIcon(ImageListPixmap(ShownImages(r.h), item->iImage)));
      }
      if (item->mask & LVIF_STATE) SetState(r, it, item->state, item->stateMask);
    }
  }

  // Returns true when the message was handled and `*pResult` set, and false for a message this
  // class does not know. Notifications are sent from inside many cases, so the parent's code can
  // run before a case ends.
  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    QTreeWidget* t = Tree(r);
    ListViewData& d = Data(r);
    int n = t->topLevelItemCount();
    // A row or a column, depending on the message. A wParam of -1 arrives as -1, which means all
    // rows to LVM_SETITEMSTATE and a start at row 0 to the searches, as they begin at `i + 1`.
    int i = (int)(intptr_t)wParam;
    switch (message) {
      case LVM_GETITEMCOUNT:
        *pResult = n;
        return true;
      case LVM_INSERTCOLUMN: {
        auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
        int cols = t->columnCount();
        // An index beyond the end appends: with 3 columns, 9 becomes 3.
        int at = ulm_max(0, ulm_min(i, cols));
        QStringList labels;
        for (int k = 0; k < cols; ++k) labels << t->headerItem()->text(k);
        labels.insert(at, (c->mask & LVCF_TEXT) ? Q(c->pszText) : QString());
        // Existing rows get an empty cell in the new column.
        for (int row = 0; row < n; ++row) {
          QTreeWidgetItem* it = t->topLevelItem(row);
          // Runs from the right so that no text is overwritten before it has moved. Inserting at 1
          // among 3 columns copies 2 to 3, then 1 to 2, and column 1 is emptied next.
          for (int k = cols; k > at; --k) it->setText(k, it->text(k - 1));
          // Rows may have been added before the first column; their text then becomes column 0
          // instead of being cleared.
          if (at < cols || cols == 0) it->setText(at, at == 0 && cols == 0 ? it->text(0) : QString());
        }
        t->setColumnCount(cols + 1);
        t->setHeaderLabels(labels);
        if (c->mask & LVCF_WIDTH) t->setColumnWidth(at, c->cx);
        if (c->mask & LVCF_FMT) {
          Qt::Alignment a = (c->fmt & 3) == LVCFMT_RIGHT    ? Qt::AlignRight
                            : (c->fmt & 3) == LVCFMT_CENTER ? Qt::AlignHCenter
                                                            : Qt::AlignLeft;
          t->headerItem()->setTextAlignment(at, a | Qt::AlignVCenter);
        }
        *pResult = at;
        return true;
      }
      case LVM_DELETECOLUMN: {
        int cols = t->columnCount();
        if (i < 0 || i >= cols) {
          *pResult = FALSE;
          return true;
        }
        QStringList labels;
        for (int k = 0; k < cols; ++k)
          if (k != i) labels << t->headerItem()->text(k);
        for (int row = 0; row < n; ++row) {
          QTreeWidgetItem* it = t->topLevelItem(row);
          // Moves the later texts one place left. Deleting column 1 of 4 copies 2 to 1 and 3 to 2;
          // the last column is then cut off by setColumnCount(3).
          for (int k = i; k < cols - 1; ++k) it->setText(k, it->text(k + 1));
        }
        t->setColumnCount(cols - 1);
        t->setHeaderLabels(labels);
        *pResult = TRUE;
        return true;
      }
      case LVM_GETCOLUMN:
      case LVM_SETCOLUMN: {
        auto* c = reinterpret_cast<LVCOLUMN*>(lParam);
        if (i < 0 || i >= t->columnCount()) {
          *pResult = FALSE;
          return true;
        }
        if (message == LVM_SETCOLUMN) {
          if (c->mask & LVCF_TEXT) t->headerItem()->setText(i, Q(c->pszText));
          if (c->mask & LVCF_WIDTH) t->setColumnWidth(i, c->cx);
        } else {
          if (c->mask & LVCF_WIDTH) c->cx = t->columnWidth(i);
          if ((c->mask & LVCF_TEXT) && c->pszText && c->cchTextMax > 0) {
            QByteArray b = t->headerItem()->text(i).toUtf8();
            // The limit counts bytes and includes the final zero: a `cchTextMax` of 8 gives at
            // most 7 bytes of text.
            int k = ulm_min(c->cchTextMax - 1, (int)b.size());
            memcpy(c->pszText, b.constData(), k);
            c->pszText[k] = 0;
          }
          if (c->mask & LVCF_SUBITEM) c->iSubItem = i;
        }
        *pResult = TRUE;
        return true;
      }
      case LVM_GETCOLUMNWIDTH:
        *pResult = (i >= 0 && i < t->columnCount()) ? t->columnWidth(i) : 0;
        return true;
      case LVM_SETCOLUMNWIDTH:
        if (i >= 0 && i < t->columnCount()) {
          // The width is the low word read as a signed number, so 0xFFFF becomes -1. Any negative
          // width fits the column to its contents.
          int cx = (short)LOWORD(lParam);
          if (cx < 0)
            t->resizeColumnToContents(i);
          else
            t->setColumnWidth(i, cx);
        }
        *pResult = TRUE;
        return true;
      case LVM_INSERTITEM: {
        auto* item = reinterpret_cast<const LVITEM*>(lParam);
        // This message adds whole rows only; the texts of further columns are set afterwards by
        // LVM_SETITEM or LVM_SETITEMTEXT.
        if (item->iSubItem != 0) {
          *pResult = -1;
          return true;
        }
        int at = ulm_max(0, ulm_min(item->iItem, n));
        QString text = (item->mask & LVIF_TEXT) ? Q(item->pszText) : QString();
        // A sorted list ignores the row asked for and goes by the text of column 0 without regard
        // to case. The new row lands after equal ones: "b" put into A, B, B, C in ascending order
        // gets row 3.
        if (r.style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
          bool asc = r.style & LVS_SORTASCENDING;
          for (at = 0; at < n; ++at) {
            int c = t->topLevelItem(at)->text(0).compare(text, Qt::CaseInsensitive);
            if (asc ? c > 0 : c < 0) break;
          }
        }
        if (r.style & LVS_OWNERDATA) {  // a virtual list has only a count (LVM_SETITEMCOUNT)
          *pResult = -1;
          return true;
        }
        auto* it = new ListViewItem(r.h);
        it->setData(0, kParamRole, QVariant((qlonglong)0));
        // Qt draws a check box only for an item that has a check state.
        if (d.exStyle & LVS_EX_CHECKBOXES) it->setCheckState(0, Qt::Unchecked);
        {
          bool old = d.quiet;
          // A state given with the new item may select it; the parent hears of the insertion only,
          // not of a changed selection.
          d.quiet = true;
          // The item has to be in the tree before ApplyItem, since selection and focus cannot be
          // set on an item outside it.
          t->insertTopLevelItem(at, it);
          ApplyItem(r, it, item);
          d.quiet = old;
        }
        HWND h = r.h;
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_INSERTITEM;
        nm.iItem = at;
        NotifyParentNm(r, &nm.hdr);
        (void)h;
        *pResult = at;
        return true;
      }
      case LVM_DELETEITEM: {
        if (i < 0 || i >= n) {
          *pResult = FALSE;
          return true;
        }
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_DELETEITEM;
        nm.iItem = i;
        nm.lParam = (LPARAM)t->topLevelItem(i)->data(0, kParamRole).toLongLong();
        // Sent while the row still exists, so that the parent can read it and release what its
        // lParam refers to.
        NotifyParentNm(r, &nm.hdr);
        bool old = d.quiet;
        d.quiet = true;
        // takeTopLevelItem hands the item over to the caller, who has to delete it.
        delete t->takeTopLevelItem(i);
        d.quiet = old;
        *pResult = TRUE;
        return true;
      }
      case LVM_DELETEALLITEMS: {
        // One notification with row -1 stands for all rows; there is none for each row.
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_DELETEALLITEMS;
        nm.iItem = -1;
        NotifyParentNm(r, &nm.hdr);
        bool old = d.quiet;
        d.quiet = true;
        t->clear();
        // The items are deleted by now, and the next comparison must not meet their pointers.
        d.lastSelection.clear();
        d.quiet = old;
        *pResult = TRUE;
        return true;
      }
      case LVM_GETITEM:
      case LVM_SETITEM: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        if (item->iItem < 0 || item->iItem >= n) {
          *pResult = FALSE;
          return true;
        }
        QTreeWidgetItem* it = t->topLevelItem(item->iItem);
        if (message == LVM_SETITEM) {
          ApplyItem(r, it, item);
        } else {
          if ((item->mask & LVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            // For a callback text this goes through data() and asks the parent, so the caller gets
            // the text and not the marker.
            QByteArray b = it->text(item->iSubItem).toUtf8();
            int k = ulm_min(item->cchTextMax - 1, (int)b.size());
            memcpy(item->pszText, b.constData(), k);
            item->pszText[k] = 0;
          }
          if (item->mask & LVIF_PARAM) item->lParam = (LPARAM)it->data(0, kParamRole).toLongLong();
          // The marker is returned for a callback image, so an item that is read and written back
          // stays a callback item.
          if (item->mask & LVIF_IMAGE)
            item->iImage = (it->data(0, kCallbackRole).toUInt() & kImageCallback)
                               ? I_IMAGECALLBACK
                               : it->data(0, kImageRole).toInt();
          if (item->mask & LVIF_STATE) item->state = GetState(r, it, item->stateMask);
        }
        *pResult = TRUE;
        return true;
      }
      case LVM_GETITEMTEXT: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        if (i < 0 || i >= n || !item->pszText || item->cchTextMax <= 0) {
          *pResult = 0;
          return true;
        }
        QByteArray b = t->topLevelItem(i)->text(item->iSubItem).toUtf8();
        // The length returned leaves out the final zero, as does the copy limit.
        int k = ulm_min(item->cchTextMax - 1, (int)b.size());
        memcpy(item->pszText, b.constData(), k);
        item->pszText[k] = 0;
        *pResult = k;
        return true;
      }
      case LVM_SETITEMTEXT: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        if (i < 0 || i >= n) {
          *pResult = FALSE;
          return true;
        }
        // Works on a copy: the row comes from wParam and the mask is set here, so the caller need
        // not fill in the mask and its structure stays unchanged.
        LVITEM text = *item;
        text.mask = LVIF_TEXT;
        ApplyItem(r, t->topLevelItem(i), &text);
        *pResult = TRUE;
        return true;
      }
      case LVM_SETITEMSTATE: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        // `quiet` is not raised for this message, so a selection changed by the program is
        // reported to the parent like one made by the user.
        if (i == -1) {
          for (int k = 0; k < n; ++k) SetState(r, t->topLevelItem(k), item->state, item->stateMask);
        } else if (i >= 0 && i < n) {
          SetState(r, t->topLevelItem(i), item->state, item->stateMask);
        } else {
          *pResult = FALSE;
          return true;
        }
        *pResult = TRUE;
        return true;
      }
      case LVM_GETITEMSTATE:
        *pResult = (i >= 0 && i < n) ? GetState(r, t->topLevelItem(i), (UINT)lParam) : 0;
        return true;
      case LVM_GETNEXTITEM: {
        UINT flags = LOWORD(lParam);
        // Begins after the given row. When both flags are set a row has to meet both; with
        // neither, the next row is the answer.
        for (int k = i + 1; k < n; ++k) {
          QTreeWidgetItem* it = t->topLevelItem(k);
          if ((flags & LVNI_SELECTED) && !it->isSelected()) continue;
          if ((flags & LVNI_FOCUSED) && t->currentItem() != it) continue;
          *pResult = k;
          return true;
        }
        *pResult = -1;
        return true;
      }
      case LVM_GETSELECTEDCOUNT:
        *pResult = t->selectedItems().size();
        return true;
      case LVM_FINDITEM: {
        auto* f = reinterpret_cast<const LVFINDINFO*>(lParam);
        if (!f) {
          *pResult = -1;
          return true;
        }
        if (r.style & LVS_OWNERDATA) {
          // Only the parent knows the rows of a virtual list.
          NMLVFINDITEM nm{};
          nm.hdr.code = LVN_ODFINDITEM;
          nm.iStart = i + 1;
          nm.lvfi = *f;
          // An answer outside the present rows counts as not found.
          LRESULT found = NotifyParentNm(r, &nm.hdr);
          *pResult = (found >= 0 && found < n) ? found : -1;
          return true;
        }
        // A row matches by its lParam or by its text, whichever flag is set. The text is compared
        // whole, without regard to case.
        for (int k = i + 1; k < n; ++k) {
          QTreeWidgetItem* it = t->topLevelItem(k);
          if ((f->flags & LVFI_PARAM) && (LPARAM)it->data(0, kParamRole).toLongLong() == f->lParam) {
            *pResult = k;
            return true;
          }
          if ((f->flags & LVFI_STRING) && it->text(0).compare(Q(f->psz), Qt::CaseInsensitive) == 0) {
            *pResult = k;
            return true;
          }
        }
        *pResult = -1;
        return true;
      }
      case LVM_ENSUREVISIBLE:
        if (i >= 0 && i < n) t->scrollToItem(t->topLevelItem(i));
        *pResult = TRUE;
        return true;
      case LVM_SORTITEMS: {
        auto cmp = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!cmp) {
          *pResult = FALSE;
          return true;
        }
        bool old = d.quiet;
        // Taking the rows out and putting them back disturbs the selection, though nothing has
        // changed for the parent.
        d.quiet = true;
        // Current item and selection are noted first, because the tree drops them as the items are
        // taken out.
        QTreeWidgetItem* current = t->currentItem();
        QList<QTreeWidgetItem*> selected = t->selectedItems();
        std::vector<QTreeWidgetItem*> items;
        while (t->topLevelItemCount()) items.push_back(t->takeTopLevelItem(0));
        LPARAM sortData = (LPARAM)wParam;
        // The caller's function gets the two items' lParams, not their rows, and a negative answer
        // puts the first one ahead. Equal rows keep their order.
        std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
          return cmp((LPARAM)a->data(0, kParamRole).toLongLong(), (LPARAM)b->data(0, kParamRole).toLongLong(),
                     sortData) < 0;
        });
        for (auto* it : items) t->addTopLevelItem(it);
        for (auto* it : selected) it->setSelected(true);
        if (current) t->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
        d.lastSelection = t->selectedItems();
        d.quiet = old;
        *pResult = TRUE;
        return true;
      }
      case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        // A mask of 0 means all bits. With a style of 0x20, mask 0x4 and value 0x4 the new style
        // is 0x24; with mask 0 it would be 0x4.
        DWORD mask = wParam ? (DWORD)wParam : 0xFFFFFFFFu;
        DWORD old = d.exStyle;
        d.exStyle = (d.exStyle & ~mask) | ((DWORD)lParam & mask);
        t->setAllColumnsShowFocus(d.exStyle & LVS_EX_FULLROWSELECT);
        // Boxes are set up only when the style is newly turned on, so setting it again keeps the
        // user's checks.
        if ((d.exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
          for (int k = 0; k < n; ++k) t->topLevelItem(k)->setCheckState(0, Qt::Unchecked);
        *pResult = old;
        return true;
      }
      case LVM_GETEXTENDEDLISTVIEWSTYLE:
        *pResult = d.exStyle;
        return true;
      case LVM_SETIMAGELIST: {
        HIMAGELIST old = nullptr;
        if (wParam == LVSIL_SMALL || wParam == LVSIL_NORMAL) {
          // Only the handle is stored; the former one goes back to the caller and nothing is
          // destroyed here. Another list type changes nothing and returns null.
          HIMAGELIST& slot = wParam == LVSIL_SMALL ? d.images : d.normalImages;
          old = slot;
          slot = reinterpret_cast<HIMAGELIST>(lParam);
          ShowImages(r);
        }
        *pResult = reinterpret_cast<LRESULT>(old);
        return true;
      }
      case LVM_GETIMAGELIST:
        *pResult = reinterpret_cast<LRESULT>(wParam == LVSIL_NORMAL  ? d.normalImages
                                             : wParam == LVSIL_SMALL ? d.images
                                                                     : nullptr);
        return true;
      case LVM_SETITEMCOUNT: {
        // A virtual list holds as many rows as the program says; their texts and images come
        // through LVN_GETDISPINFO. Other lists take the count as a hint only.
        if (!(r.style & LVS_OWNERDATA)) {
          *pResult = TRUE;
          return true;
        }
        int want = ulm_max(0, i);
        // Each row is an item of its own: a count beyond what memory can hold is refused and the
        // list stays as it was.
        if (want > kMaxVirtualRows) {
          *pResult = FALSE;
          return true;
        }
        bool old = d.quiet;
        d.quiet = true;
        while (t->topLevelItemCount() > want) delete t->takeTopLevelItem(t->topLevelItemCount() - 1);
        QList<QTreeWidgetItem*> add;
        // Present rows stay and only the difference is made: going from 100 to 150 adds 50 rows,
        // going to 30 deletes 70.
        for (int k = t->topLevelItemCount(); k < want; ++k) {
          auto* it = new ListViewItem(r.h);
          it->setData(0, kParamRole, QVariant((qlonglong)0));
          // All 31 text bits and the image bit are set, so that every cell is asked for when
          // shown.
          it->setData(0, kCallbackRole, 0x7FFFFFFFu | kImageCallback);
          add.push_back(it);
        }
        // Added together, so the tree updates itself once and not for each row.
        t->addTopLevelItems(add);
        d.lastSelection = t->selectedItems();
        d.quiet = old;
        // The count may be unchanged while the parent's data is new; painting again fetches the
        // texts afresh.
        t->viewport()->update();
        *pResult = TRUE;
        return true;
      }
      case LVM_SETVIEW: {
        if (wParam > LV_VIEW_LIST) {
          *pResult = -1;
          return true;
        }
        // The view is kept in the window's style bits, where LVM_GETVIEW, ApplyView and
        // ShownImages read it.
        r.style = (r.style & ~LVS_TYPEMASK) | (DWORD)wParam;
        ApplyView(r);
        *pResult = 1;
        return true;
      }
      case LVM_GETVIEW:
        *pResult = r.style & LVS_TYPEMASK;
        return true;
      case LVM_EDITLABEL:
        *pResult = reinterpret_cast<LRESULT>(EditLabel(r, i));
        return true;
    }
    return false;
  }
  // Inside a dialog, arrow keys and characters go to the list instead of moving the focus between
  // controls.
  UINT DlgCode(WndRec&) override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
};

// Returns null for a handle without a window and for windows of other classes. The class name has
// to be checked before the cast, since `extra` may hold another class's data.
ListViewData* DataOf(HWND h) {
  WndRec* r = Lookup(h);
  return r && r->extra && r->className.CompareNoCase("SysListView32") == 0
             ? static_cast<ListViewData*>(r->extra)
             : nullptr;
}

// The images the current view shows: large ones in the icon view (small ones when it has none).
HIMAGELIST ShownImages(HWND h) {
  WndRec* r = Lookup(h);
  ListViewData* d = DataOf(h);
  if (!r || !d) return nullptr;
  if ((r->style & LVS_TYPEMASK) == LVS_ICON && d->normalImages) return d->normalImages;
  // The fallback works in the other direction too: a view without small images uses the large
  // ones.
  return d->images ? d->images : d->normalImages;
}

}  // namespace

// Reads the view from `r.style`, so it has to be called after the new style is stored. Windows of
// other classes are left alone.
void ListViewStyleChanged(WndRec& r) {
  if (DataOf(r.h)) ListViewClass::ApplyView(r);
}

void ListViewRegister() {
  // Static, because the registration keeps using the pointer after this function returns.
  static ListViewClass lv;
  RegisterClassProc("SysListView32", &lv);
}

}  // namespace ulm::ui

using namespace ulm::ui;

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMN c{};
  c.mask = LVCF_TEXT | LVCF_FMT;
  c.fmt = nFormat;
  c.pszText = const_cast<LPTSTR>(lpszColumnHeading);
  // -1 for the width or the subitem means not given: its mask bit stays clear and the field is not
  // read.
  if (nWidth != -1) {
    c.mask |= LVCF_WIDTH;
    c.cx = nWidth;
  }
  if (nSubItem != -1) {
    c.mask |= LVCF_SUBITEM;
    c.iSubItem = nSubItem;
  }
  return InsertColumn(nCol, &c);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

// `iSubItem` stays 0, the only value LVM_INSERTITEM accepts.
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
  LVITEM item{};
  item.mask = nMask;
  item.iItem = nItem;
  item.pszText = const_cast<LPTSTR>(lpszItem);
  item.state = nState;
  item.stateMask = nStateMask;
  item.iImage = nImage;
  item.lParam = lParam;
  return InsertItem(&item);
}

// Values whose bit is missing from `nMask` are ignored, so callers pass 0 or null for them.
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
  LVITEM item{};
  item.mask = nMask;
  item.iItem = nItem;
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPTSTR>(lpszItem);
  item.iImage = nImage;
  item.state = nState;
  item.stateMask = nStateMask;
  item.lParam = lParam;
  return SetItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  // A text longer than 4095 bytes is cut.
  char buf[4096];
  GetItemText(nItem, nSubItem, buf, sizeof buf);
  return CString(buf);
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
  LVITEM item{};
  item.iSubItem = nSubItem;
  item.pszText = lpszText;
  item.cchTextMax = nLen;
  // Emptied first, so that the buffer holds a valid string also when the row does not exist; the
  // overload above relies on it.
  if (nLen > 0) lpszText[0] = 0;
  return (int)::SendMessage(m_hWnd, LVM_GETITEMTEXT, (WPARAM)nItem, (LPARAM)&item);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  LVITEM item{};
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPTSTR>(lpszText);
  return (BOOL)SendMessage(LVM_SETITEMTEXT, (WPARAM)nItem, (LPARAM)&item);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  // The lParam starts at 0, which is the result when GetItem fills nothing in.
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  GetItem(&item);
  return (DWORD_PTR)item.lParam;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, (LPARAM)dwData);
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
      SendMessage(LVM_SETIMAGELIST, (WPARAM)nImageListType,
                  reinterpret_cast<LPARAM>((pImageList ? pImageList->m_hImageList : nullptr)))));
}

CImageList* CListCtrl::GetImageList(int nImageList) const {
  return CImageList::FromHandle(
      reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, LVM_GETIMAGELIST, (WPARAM)nImageList, 0)));
}

// Only the bits in `nMask` change, and a row of -1 applies them to all rows.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEM item{};
  item.state = nState;
  item.stateMask = nMask;
  return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)nItem, (LPARAM)&item);
}
