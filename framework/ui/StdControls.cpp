// The standard control classes over Qt widgets: their messages and the notifications they send to
// their parent.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <QStyle>
#include <cstring>

#include "ui/CDC.h"
#include "ui/CTreeCtrl.h"
#include "ui/CommonControls.h"
#include "ui/Controls.h"
#include "ui/internal/WndImpl.h"

namespace ulm::ui {
namespace {

// Strings cross between the controls and Qt as UTF-8. A null pointer becomes an empty string, so
// message handlers can pass an lParam on unchecked.
QString Q(const char* s) {
  return QString::fromUtf8(s ? s : "");
}
QString Q(const CString& s) {
  return QString::fromUtf8(s.GetString());
}
CString C(const QString& s) {
  return CString(s.toUtf8().constData());
}

// Copies text into a caller's buffer the way the list and combo messages do (no size given).
LRESULT CopyOut(const QString& s, LPARAM lParam) {
  // The result is the length in UTF-8 bytes without the terminator, while length + 1 bytes are
  // written. The caller sizes its buffer from the matching length message, which counts the same
  // bytes: "é" gives 2 and takes 3. With a null lParam just the length is returned.
  QByteArray b = s.toUtf8();
  if (lParam) {
    memcpy(reinterpret_cast<char*>(lParam), b.constData(), b.size());
    reinterpret_cast<char*>(lParam)[b.size()] = 0;
  }
  return b.size();
}

// Text of a static or button: '&' marks a mnemonic; "&&" is a plain '&'.
QString StripMnemonic(const QString& s) {
  // "&Save && E&xit" becomes "Save & Exit". The second '&' of a pair is skipped by hand, so that
  // it is not taken for the start of another mark; a lone '&' at the end is dropped.
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += s[i];
  }
  return out;
}

// Programmatic changes set this so that Qt's signals do not become user notifications.
struct Quiet {
  // The earlier value is kept and put back rather than false, so guards can nest: an inner one
  // ending does not let notifications through while an outer one still holds. The flag is held by
  // reference and must outlive the guard.
  explicit Quiet(bool& f) : flag(f), old(f) { f = true; }
  ~Quiet() { flag = old; }
  bool& flag;
  bool old;
};

struct CtlData {
  bool quiet = false;
};

// ------------------------------------------------------------------ owner-drawn items

const int kItemDataRole = Qt::UserRole;
// The extended-style bit of a list box whose items carry check boxes (a check list box).
const DWORD kCheckItems = 0x80000000u;
// Where the item delegate keeps the measured height of an item of variable height. It has to
// differ from kItemDataRole, which holds the program's own item data.
const int kItemHeightRole = Qt::UserRole + 20;

// List boxes and combo boxes have separate sets of style bits, so the caller says which class the
// record belongs to. Either owner-draw style, fixed or variable, counts.
bool OwnerDrawn(const WndRec& r, bool combo) {
  DWORD fixed = combo ? CBS_OWNERDRAWFIXED : LBS_OWNERDRAWFIXED;
  DWORD variable = combo ? CBS_OWNERDRAWVARIABLE : LBS_OWNERDRAWVARIABLE;
  return (r.style & (fixed | variable)) != 0;
}

// Owner-drawn items without strings carry their data where the text would be.
bool DataOnly(const WndRec& r, bool combo) {
  // For such items lParam of the add, insert and find messages is the value itself and must not be
  // read as a string pointer.
  return OwnerDrawn(r, combo) && !(r.style & (combo ? CBS_HASSTRINGS : LBS_HASSTRINGS));
}

// Height of an item as the owner measures it (WM_MEASUREITEM, asked once for fixed heights).
int MeasuredHeight(HWND h, int row, LPARAM data, bool combo, int fallback) {
  WndRec* r = Lookup(h);
  if (!r) return fallback;
  bool variable = (r->style & (combo ? CBS_OWNERDRAWVARIABLE : LBS_OWNERDRAWVARIABLE)) != 0;
  // The height field starts with the fallback, so a parent that is gone or does not answer leaves
  // that height in force. Items of fixed height are measured as item 0, since one answer serves
  // the whole list.
  MEASUREITEMSTRUCT mis{(UINT)(combo ? ODT_COMBOBOX : ODT_LISTBOX),
                        (UINT)r->id,
                        (UINT)(variable ? row : 0),
                        0,
                        (UINT)fallback,
                        (ULONG_PTR)data};
  if (WndRec* p = Lookup(r->hParent))
    CallWndProc(p, WM_MEASUREITEM, (WPARAM)r->id, reinterpret_cast<LPARAM>(&mis));
  return (int)mis.itemHeight;
}

// Paints items through the owner (WM_DRAWITEM) when the drawing layer can give a device context.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  // The delegate keeps the window handle and not the record, and looks the record up at each use,
  // so a paint or measure after the window is gone finds null and falls back to Qt.
  OwnerDrawDelegate(HWND h, bool combo, QObject* parent)
      : QStyledItemDelegate(parent), m_h(h), m_combo(combo) {}

  // Turns one Qt item paint into a WM_DRAWITEM to the control's parent, in these steps: the check
  // box if the list has them, a device context over the painter, the filled structure, the call.
  // Without a record or a device context the item is painted by Qt instead.
  void paint(QPainter* painter, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override {
    WndRec* r = Lookup(m_h);
    // A check list draws the check box of a row itself, where a click toggles it; the owner draws
    // the rest of the row.
    int left = opt.rect.left();
    if (r && !m_combo && (r->exStyle & kCheckItems)) {
      QStyleOptionViewItem o(opt);
      // Fills the option from the model, including the check state; the features flag tested next
      // is set for items that have one.
      initStyleOption(&o, idx);
      if (o.features & QStyleOptionViewItem::HasCheckIndicator) {
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        QStyleOptionViewItem box(o);
        // The box's place comes from the style for this very option, so that the drawn box lies
        // where the item view expects the click.
        box.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, w);
        box.state &= ~QStyle::State_HasFocus;
        box.state |= o.checkState == Qt::Checked          ? QStyle::State_On
                     : o.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                            : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
        // The owner's area starts after the box and the style's margin. With the box's last pixel
        // at column 15 and a margin of 2 it starts at 18.
        left = box.rect.right() + 1 + style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w);
      }
    }
    HDC dc = r ? BeginPainterDC(painter) : nullptr;
    // The base class paints the whole item, check box included, so nothing else is needed on this
    // path.
    if (!dc) {
      QStyledItemDelegate::paint(painter, opt, idx);
      return;
    }
    DRAWITEMSTRUCT dis{};
    dis.CtlType = m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
    dis.CtlID = (UINT)r->id;
    dis.itemID = (UINT)idx.row();
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ((opt.state & QStyle::State_Selected) ? ODS_SELECTED : 0) |
                    ((opt.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0) |
                    ((opt.state & QStyle::State_Enabled) ? 0 : ODS_DISABLED);
    dis.hwndItem = m_h;
    dis.hDC = dc;
    // QRect's right() and bottom() are the last pixels inside, while a RECT ends one past them,
    // hence the + 1: a row 100 wide from 0 has right() 99 and gives 100.
    dis.rcItem = RECT{left, opt.rect.top(), opt.rect.right() + 1, opt.rect.bottom() + 1};
    dis.itemData = (ULONG_PTR)idx.data(kItemDataRole).toLongLong();
    // The view uses the same painter for the rows that follow, so a pen, font or clip set by the
    // owner is undone after the call.
    painter->save();
    if (WndRec* p = Lookup(r->hParent))
      CallWndProc(p, WM_DRAWITEM, (WPARAM)r->id, reinterpret_cast<LPARAM>(&dis));
    painter->restore();
    EndPainterDC(dc);
  }

  // Takes the width from Qt and the height from the owner, and caches the answer, as Qt asks for
  // sizes often. A fixed height is kept once in m_fixed; a variable one is stored with its item,
  // so it moves with the item when others are inserted or removed.
  QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& idx) const override {
    QSize s = QStyledItemDelegate::sizeHint(opt, idx);
    WndRec* r = Lookup(m_h);
    if (!r) return s;
    bool variable = (r->style & (m_combo ? CBS_OWNERDRAWVARIABLE : LBS_OWNERDRAWVARIABLE)) != 0;
    QVariant cached = variable ? idx.data(kItemHeightRole) : QVariant(m_fixed);
    // A height of zero or less counts as not yet measured and is asked for again at the next call.
    if (!cached.isValid() || cached.toInt() <= 0) {
      int hgt =
          MeasuredHeight(m_h, idx.row(), (LPARAM)idx.data(kItemDataRole).toLongLong(), m_combo, s.height());
      if (variable)
        const_cast<QAbstractItemModel*>(idx.model())->setData(idx, hgt, kItemHeightRole);
      else
        m_fixed = hgt;
      cached = hgt;
    }
    s.setHeight(cached.toInt());
    return s;
  }

 private:
  HWND m_h;
  bool m_combo;
  // The owner's height for fixed-height items, 0 until measured. It is mutable because sizeHint is
  // const.
  mutable int m_fixed = 0;
};

// A push button drawn by its owner (BS_OWNERDRAW) when the drawing layer can give a device context.
class OwnerDrawButton : public Hooked<QPushButton> {
 public:
  // The widget itself holds nothing about being owner-drawn; the style in the record decides at
  // each paint.
  explicit OwnerDrawButton(QWidget* p) : Hooked<QPushButton>(p) {}

 protected:
  // The type is tested on every paint because BM_SETSTYLE can change it; with another type the
  // button is painted as a normal push button.
  void paintEvent(QPaintEvent* e) override {
    WndRec* r = m_rec;
    if (!r || (r->style & BS_TYPEMASK) != BS_OWNERDRAW) return Hooked<QPushButton>::paintEvent(e);
    QPainter p(this);
    HDC dc = BeginPainterDC(&p);
    if (!dc) {
      // A widget can have one active painter at a time, and the base class opens its own, so this
      // one has to end first.
      p.end();
      return Hooked<QPushButton>::paintEvent(e);
    }
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = (UINT)r->id;
    dis.itemAction = ODA_DRAWENTIRE;
    // ODS_SELECTED stands for the pressed state here, as owner-draw code for buttons expects.
    dis.itemState =
        (isDown() ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) | (isEnabled() ? 0 : ODS_DISABLED);
    dis.hwndItem = r->h;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, width(), height()};
    if (WndRec* parent = Lookup(r->hParent))
      CallWndProc(parent, WM_DRAWITEM, (WPARAM)r->id, reinterpret_cast<LPARAM>(&dis));
    EndPainterDC(dc);
  }
};

// ------------------------------------------------------------------ Button

class ButtonClass : public WndClassProc {
 public:
  // The type is a number in the low style bits and not a set of flags, so it is masked out and
  // compared whole.
  static UINT Kind(const WndRec& r) { return r.style & BS_TYPEMASK; }
  static bool IsCheck(UINT k) {
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
  }
  static bool IsRadio(UINT k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

  // Picks the Qt widget for the button type. The widget's own idea of checking and grouping is
  // switched off or corrected, because the state is kept in the record by SetCheck and follows the
  // button style.
  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    UINT k = Kind(rec);
    HWND h = rec.h;
    if (k == BS_GROUPBOX) {
      auto* g = new Hooked<QGroupBox>(parent);
      // A group box is a frame around other controls and must not take the focus.
      g->setFocusPolicy(Qt::NoFocus);
      return g;
    }
    QAbstractButton* b;
    if (IsCheck(k)) {
      auto* c = new Hooked<QCheckBox>(parent);
      c->setTristate(k == BS_3STATE || k == BS_AUTO3STATE);
      b = c;
    } else if (IsRadio(k)) {
      auto* r = new Hooked<QRadioButton>(parent);
      // Qt would group radio buttons by their common parent widget. Here a group runs between
      // WS_GROUP styles, which UncheckGroup works out.
      r->setAutoExclusive(false);
      b = r;
    } else {
      auto* p = k == BS_OWNERDRAW ? new OwnerDrawButton(parent) : new Hooked<QPushButton>(parent);
      // In a dialog Qt lets an auto-default button become the default one when it gets the focus.
      // The default is decided by the button style here.
      p->setAutoDefault(false);
      p->setDefault(k == BS_DEFPUSHBUTTON);
      b = p;
    }
    b->setCheckable(IsCheck(k) || IsRadio(k));
    // The check state changes as the control's style says, not as Qt would.
    QObject::connect(b, &QAbstractButton::clicked, [h, b](bool) {
      WndRec* r = Lookup(h);
      if (!r) return;
      UINT k = Kind(*r);
      int before = r->extra ? *static_cast<int*>(r->extra) : 0;
      // The automatic three-state box cycles 0, 1, 2, 0: unchecked, checked, indeterminate. An
      // automatic radio button can be switched on by a click but not off.
      if (IsCheck(k) || IsRadio(k)) {
        int after = before;
        if (k == BS_AUTOCHECKBOX)
          after = before == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        else if (k == BS_AUTO3STATE)
          after = (before + 1) % 3;
        else if (k == BS_AUTORADIOBUTTON)
          after = BST_CHECKED;
        SetCheck(*r, after);
        if (k == BS_AUTORADIOBUTTON) UncheckGroup(*r);
      }
      // Sent after the state is stored, so a parent that asks BM_GETCHECK in its handler gets the
      // new value. Plain push buttons come straight here.
      NotifyParent(*r, BN_CLICKED);
    });
    return b;
  }

  // Stores the state in the record and shows it in the widget. Neither setCheckState nor
  // setChecked emits clicked, so BM_SETCHECK causes no BN_CLICKED.
  static void SetCheck(WndRec& r, int v) {
    // The state is allocated at its first change; until then a null extra reads as unchecked.
    // extraOwner holds the memory and extra is the plain pointer to it.
    if (!r.extra) {
      r.extraOwner = std::make_shared<int>(0);
      r.extra = r.extraOwner.get();
    }
    *static_cast<int*>(r.extra) = v;
    // The check box is tried first: it is a QAbstractButton too, but it is the one with a third
    // state.
    if (auto* c = qobject_cast<QCheckBox*>(r.widget.data())) {
      c->setCheckState(v == BST_CHECKED         ? Qt::Checked
                       : v == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
    } else if (auto* b = qobject_cast<QAbstractButton*>(r.widget.data())) {
      b->setChecked(v == BST_CHECKED);
    }
  }

  // Automatic radio buttons: the others of the group (from WS_GROUP to the next WS_GROUP) go off.
  static void UncheckGroup(WndRec& r) {
    // Works on the parent's child list, whose order defines the groups. With A (WS_GROUP), B, C, D
    // (WS_GROUP) and a click on C, the start goes back to A and the end stops at D, so A and B are
    // switched off.
    WndRec* p = Lookup(r.hParent);
    if (!p) return;
    auto& c = p->children;
    auto it = std::find(c.begin(), c.end(), r.h);
    if (it == c.end()) return;
    auto start = it;
    while (start != c.begin() && !(Lookup(*start)->style & WS_GROUP)) --start;
    auto end = it + 1;
    while (end != c.end() && !(Lookup(*end)->style & WS_GROUP)) ++end;
    for (auto i = start; i != end; ++i) {
      WndRec* o = Lookup(*i);
      // Leaves the clicked button itself, controls of other classes and radio buttons without the
      // automatic style as they are.
      if (o && o != &r && o->className.CompareNoCase("Button") == 0 && Kind(*o) == BS_AUTORADIOBUTTON)
        SetCheck(*o, 0);
    }
  }

  // A group box gets its title without the marks. Other buttons keep the '&' in their text, so
  // that Qt can underline the letter.
  bool SetText(WndRec& r, const CString& text) override {
    if (auto* g = qobject_cast<QGroupBox*>(r.widget.data()))
      g->setTitle(StripMnemonic(Q(text)));
    else if (auto* b = qobject_cast<QAbstractButton*>(r.widget.data())) {
      // The letter after '&' shows underlined; pressing it is the dialog's business (IsDialogMessage),
      // so Qt's own shortcut for it goes.
      b->setText(Q(text));
      // Has to follow setText, which derives a new shortcut from the text each time.
      b->setShortcut(QKeySequence());
    }
    return true;
  }

  // Tells dialog keyboard handling what kind of button this is, most importantly which push button
  // is the default and which could become it. The type is read from the current style, so the
  // answer follows BM_SETSTYLE.
  UINT DlgCode(WndRec& r) override {
    UINT k = Kind(r);
    if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (k == BS_PUSHBUTTON || k == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (k == BS_GROUPBOX) return DLGC_STATIC;
    return DLGC_BUTTON;
  }

  // True means the message was handled and *pResult is set; false leaves it to the caller's
  // default handling. The Def methods of the other classes here keep the same contract.
  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* b = qobject_cast<QAbstractButton*>(r.widget.data());
    switch (message) {
      case BM_GETCHECK:
        *pResult = r.extra ? *static_cast<int*>(r.extra) : 0;
        return true;
      case BM_SETCHECK:
        SetCheck(r, (int)wParam);
        *pResult = 0;
        return true;
      case BM_GETSTATE:
        *pResult = (r.extra ? *static_cast<int*>(r.extra) : 0) | (b && b->isDown() ? BST_PUSHED : 0) |
                   (b && b->hasFocus() ? BST_FOCUS : 0);
        return true;
      case BM_SETSTATE:
        // Changes the pressed look alone: no click, no change of the check state and no
        // notification.
        if (b) b->setDown(wParam != 0);
        *pResult = 0;
        return true;
      case BM_CLICK:
        // Goes through the clicked signal, so state change, group handling and BN_CLICKED follow
        // as for a mouse click. A disabled button ignores it.
        if (b && b->isEnabled()) b->click();
        *pResult = 0;
        return true;
      case BM_SETSTYLE: {
        // The button's own styles are in the low 16 bits; the window styles above them are kept. A
        // style of 0x50010000 with wParam 1 becomes 0x50010001.
        r.style = (r.style & ~0xFFFFu) | (DWORD)(wParam & 0xFFFF);
        if (auto* p = qobject_cast<QPushButton*>(r.widget.data())) p->setDefault(Kind(r) == BS_DEFPUSHBUTTON);
        *pResult = 0;
        return true;
      }
      case BM_SETIMAGE: {
        // A bitmap (or icon) button shows the picture in place of its text.
        HICON old = r.icons[1];
        // Bitmap and icon handles share this one slot, so BM_GETIMAGE returns the last handle set,
        // whichever kind it was. The one before it is returned, so that the caller can dispose of
        // it.
        r.icons[1] = reinterpret_cast<HICON>(lParam);
        if (b && (wParam == IMAGE_BITMAP || wParam == IMAGE_ICON)) {
          QPixmap pm = wParam == IMAGE_ICON ? PixmapOfIcon(reinterpret_cast<HICON>(lParam))
                                            : PixmapOfBitmap(reinterpret_cast<HBITMAP>(lParam));
          b->setIcon(QIcon(pm));
          b->setIconSize(pm.size());
          // A null picture, as when the image is taken away, leaves the text alone.
          if (!pm.isNull()) b->setText(QString());
        }
        *pResult = reinterpret_cast<LRESULT>(old);
        return true;
      }
      case BM_GETIMAGE:
        *pResult = reinterpret_cast<LRESULT>(r.icons[1]);
        return true;
    }
    return false;
  }
};

// ------------------------------------------------------------------ Static

class StaticClass : public WndClassProc {
 public:
  // Lines, frames and rectangles become a QFrame; the other types become a QLabel that shows text
  // or a picture. SetText and STM_SETIMAGE cast to QLabel, so on a frame they change no widget.
  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    UINT t = rec.style & SS_TYPEMASK;
    if (t == SS_ETCHEDHORZ || t == SS_ETCHEDVERT || t == SS_ETCHEDFRAME || t == SS_BLACKFRAME ||
        t == SS_GRAYFRAME || t == SS_WHITEFRAME || t == SS_BLACKRECT || t == SS_GRAYRECT ||
        t == SS_WHITERECT) {
      auto* f = new Hooked<QFrame>(parent);
      // The two etched lines and the etched frame have shapes of their own; the black, grey and
      // white kinds share the plain box.
      f->setFrameShape(t == SS_ETCHEDHORZ    ? QFrame::HLine
                       : t == SS_ETCHEDVERT  ? QFrame::VLine
                       : t == SS_ETCHEDFRAME ? QFrame::StyledPanel
                                             : QFrame::Box);
      f->setFrameShadow(QFrame::Sunken);
      return f;
    }
    auto* l = new Hooked<QLabel>(parent);
    Qt::Alignment a = Qt::AlignTop;
    if (t == SS_CENTER)
      a |= Qt::AlignHCenter;
    else if (t == SS_RIGHT)
      a |= Qt::AlignRight;
    else
      a |= Qt::AlignLeft;
    // Swaps the top alignment for vertical centring and keeps the horizontal one.
    if (rec.style & SS_CENTERIMAGE) a = (a & ~Qt::AlignTop) | Qt::AlignVCenter;
    l->setAlignment(a);
    // These three types break long text into lines; the other types that reach here stay on one
    // line.
    l->setWordWrap(t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT);
    if (rec.style & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without this Qt guesses the format, and a text with tags in it could be shown as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
  }
  // With SS_NOPREFIX an '&' is an ordinary character and is shown; otherwise the marks are
  // removed.
  bool SetText(WndRec& r, const CString& text) override {
    if (auto* l = qobject_cast<QLabel*>(r.widget.data()))
      l->setText((r.style & SS_NOPREFIX) ? Q(text) : StripMnemonic(Q(text)));
    return true;
  }
  UINT DlgCode(WndRec&) override { return DLGC_STATIC; }
  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    switch (message) {
      case STM_SETICON:
      case STM_SETIMAGE: {
        HICON old = r.icons[0];
        // STM_SETICON passes its handle in wParam. STM_SETIMAGE has the image type there and the
        // handle in lParam.
        r.icons[0] = reinterpret_cast<HICON>(message == STM_SETICON ? wParam : (WPARAM)lParam);
        if (auto* l = qobject_cast<QLabel*>(r.widget.data())) {
          if (message == STM_SETIMAGE && wParam == IMAGE_BITMAP)
            l->setPixmap(PixmapOfBitmap(reinterpret_cast<HBITMAP>(lParam)));
          else if (message == STM_SETICON || wParam == IMAGE_ICON)
            l->setPixmap(PixmapOfIcon(r.icons[0]));
        }
        *pResult = reinterpret_cast<LRESULT>(old);
        return true;
      }
      case STM_GETICON:
      case STM_GETIMAGE:
        *pResult = reinterpret_cast<LRESULT>(r.icons[0]);
        return true;
      case WM_LBUTTONUP:
        // Handled as a notification on the side: false is returned, so the default handling of the
        // button release still runs.
        if (r.style & SS_NOTIFY) NotifyParent(r, STN_CLICKED);
        return false;
    }
    return false;
  }
};

// ------------------------------------------------------------------ Edit

struct EditData {
  bool quiet = false;
};

// Serves both edit kinds: a QLineEdit for one line and a QPlainTextEdit for ES_MULTILINE. Line and
// Multi return null for the kind that is not there, and the methods branch on that. Text has
// "\r\n" breaks on the program's side and "\n" inside Qt.
class EditClass : public WndClassProc {
 public:
  static QLineEdit* Line(WndRec& r) { return qobject_cast<QLineEdit*>(r.widget.data()); }
  static QPlainTextEdit* Multi(WndRec& r) { return qobject_cast<QPlainTextEdit*>(r.widget.data()); }
  static EditData& Data(WndRec& r) { return *static_cast<EditData*>(r.extra); }

  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    auto d = std::make_shared<EditData>();
    // extra is a plain pointer for quick access through Data; extraOwner keeps the object alive as
    // long as the record refers to it.
    rec.extra = d.get();
    rec.extraOwner = d;
    HWND h = rec.h;
    // Shared by both kinds of widget. It captures the handle, as the record may be gone by the
    // time the signal arrives.
    auto changed = [h]() {
      WndRec* r = Lookup(h);
      if (!r || Data(*r).quiet) return;
      // The text has changed but is not drawn yet; then it has changed.
      NotifyParent(*r, EN_UPDATE);
      // The parent's EN_UPDATE handler may destroy the edit, so the record is looked up again
      // before the second notification.
      if ((r = Lookup(h)) != nullptr) NotifyParent(*r, EN_CHANGE);
    };
    if (rec.style & ES_MULTILINE) {
      auto* e = new Hooked<QPlainTextEdit>(parent);
      // Tab moves on to the next control instead of putting a tab character into the text.
      e->setTabChangesFocus(true);
      // An edit that scrolls sideways keeps long lines whole; otherwise they wrap at the widget's
      // width.
      e->setLineWrapMode((rec.style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
      e->setReadOnly(rec.style & ES_READONLY);
      e->setVerticalScrollBarPolicy((rec.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAlwaysOff);
      e->setHorizontalScrollBarPolicy((rec.style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAlwaysOff);
      QObject::connect(e, &QPlainTextEdit::textChanged, changed);
      return e;
    }
    auto* e = new Hooked<QLineEdit>(parent);
    e->setFrame(true);
    e->setReadOnly(rec.style & ES_READONLY);
    if (rec.style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
    e->setAlignment((rec.style & ES_CENTER)  ? Qt::AlignHCenter
                    : (rec.style & ES_RIGHT) ? Qt::AlignRight
                                             : Qt::AlignLeft);
    // The limit an edit starts with; EM_LIMITTEXT with 0 goes back to the same number.
    e->setMaxLength(32767);
    QObject::connect(e, &QLineEdit::textChanged, changed);
    return e;
  }

  // The length in bytes can exceed Qt's count: each line break of a multi-line edit grows from one
  // character to two.
  bool GetText(WndRec& r, CString& text) override {
    if (auto* l = Line(r))
      text = C(l->text());
    else if (auto* m = Multi(r))
      text = C(m->toPlainText().replace("\n", "\r\n"));
    else
      return false;
    return true;
  }

  bool SetText(WndRec& r, const CString& text) override {
    if (auto* l = Line(r)) {
      QString t = Q(text);
      // Qt emits no textChanged when the text is the same, so both notifications are sent by hand
      // here.
      if (l->text() == t) {
        // The same text still counts as a change, as the control reports it.
        if (!Data(r).quiet) {
          HWND h = r.h;
          NotifyParent(r, EN_UPDATE);
          if (WndRec* again = Lookup(h)) NotifyParent(*again, EN_CHANGE);
        }
      } else {
        // A text set by the program is kept whole past the typing limit, as the system's edit
        // keeps it: the limit only stops the user typing more.
        if (t.size() > l->maxLength()) l->setMaxLength(static_cast<int>(t.size()));
        l->setText(t);
      }
      // Text set by the program does not count as modified; EM_GETMODIFY reports the user's
      // changes since then.
      l->setModified(false);
    } else if (auto* m = Multi(r)) {
      // Turns the breaks back, the reverse of GetText. A stray "\r" without "\n" is passed on as
      // it is.
      m->setPlainText(Q(text).replace("\r\n", "\n"));
    } else {
      return false;
    }
    return true;
  }

  // DLGC_WANTALLKEYS is added for ES_WANTRETURN, so that Enter starts a new line in the edit
  // instead of pressing the dialog's default button.
  UINT DlgCode(WndRec& r) override {
    UINT c = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if ((r.style & ES_MULTILINE) && (r.style & ES_WANTRETURN)) c |= DLGC_WANTALLKEYS;
    return c;
  }

  // Gives the selection as start and end in Qt's character positions, with s <= e. Without a
  // selection both are the caret.
  static void Selection(WndRec& r, int& s, int& e) {
    if (auto* l = Line(r)) {
      // The test is needed because QLineEdit gives -1 as the start when nothing is selected.
      if (l->hasSelectedText()) {
        s = l->selectionStart();
        e = s + (int)l->selectedText().size();
      } else {
        s = e = l->cursorPosition();
      }
    } else if (auto* m = Multi(r)) {
      QTextCursor c = m->textCursor();
      s = c.selectionStart();
      e = c.selectionEnd();
    } else {
      s = e = 0;
    }
  }

  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    QLineEdit* l = Line(r);
    QPlainTextEdit* m = Multi(r);
    switch (message) {
      case EM_GETSEL: {
        int s, e;
        Selection(r, s, e);
        // Either pointer may be null. The packed result has 16 bits for each position, so
        // positions above 65535 come through whole by the pointers alone.
        if (wParam) *reinterpret_cast<int*>(wParam) = s;
        if (lParam) *reinterpret_cast<int*>(lParam) = e;
        *pResult = MAKELONG(s, e);
        return true;
      }
      case EM_SETSEL: {
        int s = (int)wParam, e = (int)lParam;
        int len = l ? (int)l->text().size() : m ? (int)m->toPlainText().size() : 0;
        // A start of -1 collapses the range to the start of the present selection.
        if (s == -1) {
          // Removes the selection and keeps the caret.
          int cs, ce;
          Selection(r, cs, ce);
          s = e = cs;
        }
        // An end of -1 or past the text means the end of the text: 0 and -1 on a text of 5
        // characters selects 0 to 5.
        if (e < 0 || e > len) e = len;
        if (s > len) s = len;
        if (l) {
          l->setSelection(s, e - s);
          // With an empty range the caret is placed explicitly, as setSelection has nothing to
          // select.
          if (s == e) l->setCursorPosition(s);
        } else if (m) {
          QTextCursor c = m->textCursor();
          // The first call sets both anchor and caret; the second moves the caret alone, which
          // makes the selection.
          c.setPosition(s);
          c.setPosition(e, QTextCursor::KeepAnchor);
          m->setTextCursor(c);
        }
        *pResult = 0;
        return true;
      }
      case EM_REPLACESEL: {
        // Both insert calls replace the selected text or, without a selection, insert at the
        // caret.
        QString t = Q(reinterpret_cast<const char*>(lParam));
        if (l)
          l->insert(t);
        else if (m)
          m->insertPlainText(t.replace("\r\n", "\n"));
        *pResult = 0;
        return true;
      }
      case EM_LIMITTEXT:
        // 0 stands for the largest limit, and larger values are cut to it. A multi-line edit takes
        // no limit here and reports 32767.
        if (l) l->setMaxLength(wParam == 0 ? 32767 : (int)ulm_min<WPARAM>(wParam, 32767));
        *pResult = 0;
        return true;
      case EM_GETLIMITTEXT:
        *pResult = l ? l->maxLength() : 32767;
        return true;
      case EM_SETREADONLY:
        // The style bit is changed along with the widget, because WM_CHAR looks at the bit and not
        // at the widget.
        if (l) l->setReadOnly(wParam != 0);
        if (m) m->setReadOnly(wParam != 0);
        if (wParam)
          r.style |= ES_READONLY;
        else
          r.style &= ~ES_READONLY;
        *pResult = TRUE;
        return true;
      case EM_SETPASSWORDCHAR:
        // Any character other than 0 switches masking on; the mask itself is the one Qt draws.
        if (l) l->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
        *pResult = 0;
        return true;
      case EM_GETMODIFY:
        *pResult = l ? l->isModified() : m ? m->document()->isModified() : 0;
        return true;
      case EM_SETMODIFY:
        if (l) l->setModified(wParam != 0);
        if (m) m->document()->setModified(wParam != 0);
        *pResult = 0;
        return true;
      case EM_CANUNDO:
        *pResult = l ? l->isUndoAvailable() : m ? m->document()->isUndoAvailable() : 0;
        return true;
      case EM_UNDO:
      case WM_UNDO:
        if (l) l->undo();
        if (m) m->undo();
        *pResult = TRUE;
        return true;
      case EM_EMPTYUNDOBUFFER:
        if (m) m->document()->clearUndoRedoStacks();
        *pResult = 0;
        return true;
      case EM_SCROLLCARET:
        if (m) m->ensureCursorVisible();
        *pResult = TRUE;
        return true;
      // Counts paragraphs as separated by line breaks: one that wraps over several rows counts
      // once. A single-line edit has 1.
      case EM_GETLINECOUNT:
        *pResult = m ? m->document()->blockCount() : 1;
        return true;
      case EM_LINEINDEX: {
        if (!m) {
          *pResult = 0;
          return true;
        }
        int line = (int)(intptr_t)wParam;
        // A negative number asks for the line with the caret.
        if (line < 0) line = m->textCursor().blockNumber();
        // With "ab" and "cd" on two lines, the second block is at Qt position 3; the one break
        // before it adds 1, so the answer is 4, its index in "ab\r\ncd". A line that does not
        // exist gives -1.
        QTextBlock b = m->document()->findBlockByNumber(line);
        // Positions count the line breaks as two characters, as the edit keeps them.
        *pResult = b.isValid() ? b.position() + line : -1;
        return true;
      }
      case EM_LINELENGTH: {
        if (l) {
          *pResult = l->text().size();
          return true;
        }
        if (!m) return false;
        // wParam is a character position and not a line number. The block's length includes its
        // separator, hence the 1 taken off.
        QTextBlock b = m->document()->findBlock((int)wParam);
        *pResult = b.isValid() ? b.length() - 1 : 0;
        return true;
      }
      case EM_LINEFROMCHAR: {
        if (!m) {
          *pResult = 0;
          return true;
        }
        // A negative position asks for the caret's line, as in EM_LINEINDEX.
        int pos = (int)(intptr_t)wParam;
        *pResult = pos < 0 ? m->textCursor().blockNumber() : m->document()->findBlock(pos).blockNumber();
        return true;
      }
      case EM_GETLINE: {
        QString t = l ? l->text() : m ? m->document()->findBlockByNumber((int)wParam).text() : QString();
        QByteArray b = t.toUtf8();
        char* buf = reinterpret_cast<char*>(lParam);
        // The caller puts the buffer's capacity into its first two bytes. It must be read before
        // the copy, which overwrites it. No terminator is written; the result says how many bytes
        // are valid.
        int max = *reinterpret_cast<WORD*>(buf);
        int n = ulm_min(max, (int)b.size());
        memcpy(buf, b.constData(), n);
        *pResult = n;
        return true;
      }
      case EM_LINESCROLL:
        // The vertical bar of a QPlainTextEdit counts in lines, so lParam can be added as it is.
        // The horizontal amount in wParam is not used.
        if (m) m->verticalScrollBar()->setValue(m->verticalScrollBar()->value() + (int)lParam);
        *pResult = TRUE;
        return true;
      case WM_CUT:
        if (l) l->cut();
        if (m) m->cut();
        *pResult = 0;
        return true;
      case WM_COPY:
        if (l) l->copy();
        if (m) m->copy();
        *pResult = 0;
        return true;
      case WM_PASTE:
        if (l) l->paste();
        if (m) m->paste();
        *pResult = 0;
        return true;
      case WM_CLEAR:
        if (l) l->del();
        if (m) m->textCursor().removeSelectedText();
        *pResult = 0;
        return true;
      case WM_CHAR: {
        // A character sent (or a typed one whose Qt event is gone): typed at the caret.
        UINT ch = (UINT)wParam;
        // The character is swallowed and the message counts as handled, so nothing else types it
        // either.
        if (r.style & ES_READONLY) {
          *pResult = 0;
          return true;
        }
        // Backspace arrives as character 8. From 32 on characters are inserted; of the others only
        // Enter (13) has an effect, in a multi-line edit with ES_WANTRETURN.
        if (ch == 8) {
          if (l) l->backspace();
          if (m) m->textCursor().deletePreviousChar();
        } else if (ch >= 32) {
          // ES_NUMBER filters what is typed. Text set through SetText or EM_REPLACESEL does not
          // pass here.
          if ((r.style & ES_NUMBER) && !(ch >= '0' && ch <= '9')) {
            *pResult = 0;
            return true;
          }
          // wParam is taken as one whole code point, so a character outside the basic plane
          // becomes a proper surrogate pair in the QString.
          QString t = QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1);
          if (r.style & ES_UPPERCASE) t = t.toUpper();
          if (r.style & ES_LOWERCASE) t = t.toLower();
          if (l) l->insert(t);
          if (m) m->insertPlainText(t);
        } else if ((ch == 13) && m && (r.style & ES_WANTRETURN)) {
          m->insertPlainText("\n");
        }
        *pResult = 0;
        return true;
      }
      case WM_KEYDOWN: {
        // A key sent as a message: the edit moves its caret as for the real key.
        int pos, end;
        Selection(r, pos, end);
        // The false arguments move the caret without extending a selection. Keys without a case
        // here, and every key sent to a multi-line edit, are reported as handled with no effect.
        if (l) {
          switch (wParam) {
            case VK_LEFT:
              l->cursorBackward(false);
              break;
            case VK_RIGHT:
              l->cursorForward(false);
              break;
            case VK_HOME:
              l->home(false);
              break;
            case VK_END:
              l->end(false);
              break;
            case VK_DELETE:
              l->del();
              break;
          }
        }
        *pResult = 0;
        return true;
      }
    }
    return false;
  }
};

// ------------------------------------------------------------------ Combo box

struct ComboData {
  bool quiet = false;
  // Taken from CBS_SORT at creation, so a later change of that style does not alter the order of
  // insertion.
  bool sorted = false;
};

// Adds the two notifications Qt has no signals for: the list opening and the list closing.
class ComboWidget : public Hooked<QComboBox> {
 public:
  explicit ComboWidget(QWidget* p) : Hooked<QComboBox>(p) {}
  void showPopup() override {
    // Sent before the list is shown, so the parent can still fill it in the handler.
    if (m_rec) NotifyParent(*m_rec, CBN_DROPDOWN);
    m_popupShown = true;
    Hooked<QComboBox>::showPopup();
  }
  // The list closes only once it was shown: Qt also hides a list never shown (a change of the
  // items or the selection), which is no close-up of the user's.
  void hidePopup() override {
    // The flag is copied and cleared before the base class runs, so a further hidePopup finds it
    // false and sends no second CBN_CLOSEUP.
    const bool shown = m_popupShown;
    m_popupShown = false;
    Hooked<QComboBox>::hidePopup();
    if (shown && m_rec) NotifyParent(*m_rec, CBN_CLOSEUP);
  }

 private:
  bool m_popupShown = false;
};

// Negative, zero or positive as a sorts before, equal to or after b. It sets both the order of
// sorted items and what counts as an exact match.
int CompareNoCase(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive);
}

// The combo box over a QComboBox. Def and SetText hold the quiet flag while they work, so the
// index signals they cause are not reported; CBN_SELCHANGE is left for the user's choices.
class ComboClass : public WndClassProc {
 public:
  static ComboData& Data(WndRec& r) { return *static_cast<ComboData*>(r.extra); }
  static QComboBox* Box(WndRec& r) { return qobject_cast<QComboBox*>(r.widget.data()); }

  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    auto d = std::make_shared<ComboData>();
    rec.extra = d.get();
    rec.extraOwner = d;
    d->sorted = (rec.style & CBS_SORT) != 0;
    auto* c = new ComboWidget(parent);
    // The low two bits are the kind. The simple and the drop-down kind have an edit field; the
    // drop-down list has none, and so no lineEdit() either.
    UINT kind = rec.style & 3;
    c->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
    // Otherwise Qt adds the typed text to the list when Enter is pressed.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(12);
    HWND h = rec.h;
    // The delegate is a child of the combo box and is deleted with it.
    if (OwnerDrawn(rec, true)) c->setItemDelegate(new OwnerDrawDelegate(h, true, c));
    QObject::connect(c, &QComboBox::currentIndexChanged, [h](int) {
      WndRec* r = Lookup(h);
      if (!r || Data(*r).quiet) return;
      NotifyParent(*r, CBN_SELCHANGE);
    });
    if (c->lineEdit()) {
      // textEdited comes from typing and not from setText, so text put in by a selection is not
      // reported as an edit.
      QObject::connect(c->lineEdit(), &QLineEdit::textEdited, [h](const QString&) {
        WndRec* r = Lookup(h);
        if (!r || Data(*r).quiet) return;
        NotifyParent(*r, CBN_EDITUPDATE);
        // Looked up again, since the parent's handler for the first notification may have
        // destroyed the control.
        if ((r = Lookup(h)) != nullptr) NotifyParent(*r, CBN_EDITCHANGE);
      });
    }
    return c;
  }

  bool GetText(WndRec& r, CString& text) override {
    text = C(Box(r)->currentText());
    return true;
  }
  // With an edit field the text is simply put there. A drop-down list can show nothing but its
  // items, so the item with this text, ignoring case, is selected; without one the selection
  // stays.
  bool SetText(WndRec& r, const CString& text) override {
    Quiet q(Data(r).quiet);
    QComboBox* c = Box(r);
    if (c->isEditable())
      c->setEditText(Q(text));
    else {
      int i = c->findText(Q(text), Qt::MatchFixedString);
      if (i >= 0) c->setCurrentIndex(i);
    }
    return true;
  }
  UINT DlgCode(WndRec&) override { return DLGC_WANTCHARS | DLGC_WANTARROWS; }

  // Searches n items from the one following after, and wraps round so that after itself comes
  // last: with 4 items and after = 2 the order is 3, 0, 1, 2. An after out of range, such as -1,
  // starts at the first item. exact compares whole texts, otherwise the beginning; both ignore
  // case.
  static int Find(QComboBox* c, int after, const QString& s, bool exact) {
    int n = c->count();
    for (int k = 1; k <= n; ++k) {
      int i = (after + k) % n;
      if (after < 0 || after >= n) i = k - 1;
      QString t = c->itemText(i);
      if (exact ? CompareNoCase(t, s) == 0 : t.startsWith(s, Qt::CaseInsensitive)) return i;
    }
    return CB_ERR;
  }

  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    QComboBox* c = Box(r);
    // Holds for the whole message, so a program that selects, adds or removes items gets no
    // CBN_SELCHANGE back.
    Quiet q(Data(r).quiet);
    switch (message) {
      case CB_ADDSTRING:
      case CB_INSERTSTRING: {
        // Without strings lParam is the item's value: it is stored as item data and the text stays
        // empty. Items with strings start with data 0.
        bool dataOnly = DataOnly(r, true);
        QString s = dataOnly ? QString() : Q(reinterpret_cast<const char*>(lParam));
        int at;
        if (message == CB_ADDSTRING) {
          at = c->count();
          // Walks past equal texts too, so a duplicate goes after those already there: "beta" into
          // Alpha, Beta, gamma goes to 2. CB_INSERTSTRING takes the given place even in a sorted
          // box.
          if (Data(r).sorted && !dataOnly)
            for (at = 0; at < c->count() && CompareNoCase(c->itemText(at), s) <= 0; ++at) {
            }
        } else {
          // A negative index appends, and one past the end is cut to the end.
          at = (int)(intptr_t)wParam < 0 ? c->count() : ulm_min((int)wParam, c->count());
        }
        c->insertItem(at, s, QVariant((qlonglong)(dataOnly ? lParam : 0)));
        *pResult = at;
        return true;
      }
      case CB_DELETESTRING: {
        int i = (int)wParam;
        if (i < 0 || i >= c->count()) {
          *pResult = CB_ERR;
          return true;
        }
        // The result is the number of items left.
        c->removeItem(i);
        *pResult = c->count();
        return true;
      }
      case CB_RESETCONTENT:
        c->clear();
        *pResult = 0;
        return true;
      case CB_GETCOUNT:
        *pResult = c->count();
        return true;
      case CB_GETCURSEL:
        *pResult = c->currentIndex();
        return true;
      case CB_SETCURSEL: {
        int i = (int)(intptr_t)wParam;
        // An index out of range, -1 included, removes the selection and clears the edit field.
        // CB_ERR is returned for -1 as well, where it does not mean a failure.
        if (i < 0 || i >= c->count()) {
          c->setCurrentIndex(-1);
          if (c->isEditable()) c->setEditText("");
          *pResult = CB_ERR;
          return true;
        }
        c->setCurrentIndex(i);
        *pResult = i;
        return true;
      }
      case CB_GETLBTEXT:
      case CB_GETLBTEXTLEN: {
        int i = (int)wParam;
        if (i < 0 || i >= c->count()) {
          *pResult = CB_ERR;
          return true;
        }
        // Items without strings give their value in place of a text. The buffer must hold a
        // ULONG_PTR, which is the size returned for both messages.
        if (DataOnly(r, true)) {
          if (message == CB_GETLBTEXT && lParam)
            *reinterpret_cast<ULONG_PTR*>(lParam) = (ULONG_PTR)c->itemData(i).toLongLong();
          *pResult = sizeof(ULONG_PTR);
          return true;
        }
        QString t = c->itemText(i);
        *pResult = message == CB_GETLBTEXT ? CopyOut(t, lParam) : t.toUtf8().size();
        return true;
      }
      case CB_FINDSTRING:
      case CB_FINDSTRINGEXACT:
        // Values are compared instead of texts, from the first item on; wParam is not used for
        // them.
        if (DataOnly(r, true)) {
          *pResult = c->findData(QVariant((qlonglong)lParam));
          return true;
        }
        *pResult = Find(c, (int)(intptr_t)wParam, Q(reinterpret_cast<const char*>(lParam)),
                        message == CB_FINDSTRINGEXACT);
        return true;
      case CB_SELECTSTRING: {
        if (DataOnly(r, true)) {
          int i = c->findData(QVariant((qlonglong)lParam));
          if (i >= 0) c->setCurrentIndex(i);
          *pResult = i;
          return true;
        }
        // Matches the beginning of the text. If nothing matches, the selection is left and the
        // result is CB_ERR.
        int i = Find(c, (int)(intptr_t)wParam, Q(reinterpret_cast<const char*>(lParam)), false);
        if (i >= 0) c->setCurrentIndex(i);
        *pResult = i;
        return true;
      }
      // A stored value of -1 looks the same as CB_ERR, so the caller has to check the index itself
      // if it stores such values.
      case CB_GETITEMDATA:
        *pResult = ((int)wParam >= 0 && (int)wParam < c->count())
                       ? (LRESULT)c->itemData((int)wParam).toLongLong()
                       : CB_ERR;
        return true;
      case CB_SETITEMDATA:
        if ((int)wParam < 0 || (int)wParam >= c->count()) {
          *pResult = CB_ERR;
          return true;
        }
        c->setItemData((int)wParam, QVariant((qlonglong)lParam));
        *pResult = 0;
        return true;
      case CB_SHOWDROPDOWN:
        // The popup methods do not look at the quiet flag, so a list opened by the program still
        // sends CBN_DROPDOWN.
        if (wParam)
          c->showPopup();
        else
          c->hidePopup();
        *pResult = TRUE;
        return true;
      case CB_GETDROPPEDSTATE:
        *pResult = c->view() && c->view()->isVisible();
        return true;
      case CB_LIMITTEXT:
        // 0 stands for the edit's usual limit of 32767.
        if (c->lineEdit()) c->lineEdit()->setMaxLength(wParam ? (int)wParam : 32767);
        *pResult = TRUE;
        return true;
      case CB_GETEDITSEL: {
        int s = 0, e = 0;
        if (auto* le = c->lineEdit()) {
          // Without a selection both ends are the caret, as in the edit control.
          s = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
          e = le->hasSelectedText() ? s + (int)le->selectedText().size() : s;
        }
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = s;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = e;
        *pResult = MAKELONG(s, e);
        return true;
      }
      case CB_SETEDITSEL:
        if (auto* le = c->lineEdit()) {
          // The words are signed so that -1 can be passed: an end of -1 means the end of the text,
          // and a start of -1 becomes the end, which leaves no selection. 0 and -1 select
          // everything.
          int s = (short)LOWORD(lParam), e = (short)HIWORD(lParam);
          int len = (int)le->text().size();
          if (e < 0 || e > len) e = len;
          if (s < 0) s = e;
          le->setSelection(s, e - s);
        }
        *pResult = TRUE;
        return true;
      // Accepted without effect: row height and list width stay as Qt lays them out.
      case CB_SETITEMHEIGHT:
      case CB_SETDROPPEDWIDTH:
        *pResult = 0;
        return true;
      case CB_GETITEMHEIGHT:
        *pResult = c->fontMetrics().height() + 2;
        return true;
    }
    return false;
  }
};

// ------------------------------------------------------------------ List box

struct ListData {
  bool quiet = false;
};

// The list box over a QListWidget. A row's program data is kept under Qt::UserRole and its check
// state in the item, so both move with the row when others come and go.
class ListClass : public WndClassProc {
 public:
  static ListData& Data(WndRec& r) { return *static_cast<ListData*>(r.extra); }
  static QListWidget* List(WndRec& r) { return qobject_cast<QListWidget*>(r.widget.data()); }

  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    auto d = std::make_shared<ListData>();
    rec.extra = d.get();
    rec.extraOwner = d;
    auto* l = new Hooked<QListWidget>(parent);
    // The order of the tests matters when several styles are set: no selection wins over extended,
    // and extended over multiple.
    if (rec.style & LBS_NOSEL)
      l->setSelectionMode(QAbstractItemView::NoSelection);
    else if (rec.style & LBS_EXTENDEDSEL)
      l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (rec.style & LBS_MULTIPLESEL)
      l->setSelectionMode(QAbstractItemView::MultiSelection);
    else
      l->setSelectionMode(QAbstractItemView::SingleSelection);
    HWND h = rec.h;
    if (OwnerDrawn(rec, false)) l->setItemDelegate(new OwnerDrawDelegate(h, false, l));
    // With uniform sizes Qt measures one row and uses it for the others, which would be wrong for
    // rows of variable height.
    l->setUniformItemSizes(!(rec.style & LBS_OWNERDRAWVARIABLE));
    QObject::connect(l, &QListWidget::itemSelectionChanged, [h]() {
      WndRec* r = Lookup(h);
      // A list box reports to its parent only if LBS_NOTIFY asks for it; changes made under the
      // quiet flag are left out too.
      if (!r || Data(*r).quiet || !(r->style & LBS_NOTIFY)) return;
      NotifyParent(*r, LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, [h](QListWidgetItem*) {
      WndRec* r = Lookup(h);
      if (r && (r->style & LBS_NOTIFY)) NotifyParent(*r, LBN_DBLCLK);
    });
    // Qt emits itemChanged for changes made by the program as well, so the quiet flag held by Def
    // is what keeps LB_ULM_SETCHECK and LB_SETITEMDATA from being reported.
    QObject::connect(l, &QListWidget::itemChanged, [h](QListWidgetItem*) {
      WndRec* r = Lookup(h);
      if (r && !Data(*r).quiet) NotifyParent(*r, CLBN_CHKCHANGE);
    });
    return l;
  }

  // True as well for a list without selection, which has neither of the two styles.
  bool Single(WndRec& r) { return !(r.style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)); }

  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    QListWidget* l = List(r);
    Quiet q(Data(r).quiet);
    // n is the count before the message takes effect. i is wParam as an index for most messages,
    // but it is the capacity in LB_GETSELITEMS and the start of the search in LB_FINDSTRING.
    int n = l->count();
    int i = (int)(intptr_t)wParam;
    switch (message) {
      case LB_ADDSTRING:
      case LB_INSERTSTRING: {
        bool dataOnly = DataOnly(r, false);
        QString s = dataOnly ? QString() : Q(reinterpret_cast<const char*>(lParam));
        int at;
        if (message == LB_ADDSTRING) {
          at = n;
          // As in the combo box, a sorted insert goes after equal texts. LB_INSERTSTRING does not
          // sort, and a negative index there appends.
          if ((r.style & LBS_SORT) && !dataOnly)
            for (at = 0; at < n && CompareNoCase(l->item(at)->text(), s) <= 0; ++at) {
            }
        } else {
          at = i < 0 ? n : ulm_min(i, n);
        }
        auto* item = new QListWidgetItem(s);
        item->setData(Qt::UserRole, QVariant((qlonglong)(dataOnly ? lParam : 0)));
        // Prepared before the item is in the list, so the row appears with its check box and no
        // change is signalled for it.
        if (r.exStyle & kCheckItems) {
          item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
          item->setCheckState(Qt::Unchecked);
        }
        l->insertItem(at, item);
        *pResult = at;
        return true;
      }
      case LB_DELETESTRING:
        if (i < 0 || i >= n) {
          *pResult = LB_ERR;
          return true;
        }
        // takeItem takes the row out and hands its ownership over, so it has to be deleted here.
        delete l->takeItem(i);
        *pResult = l->count();
        return true;
      case LB_RESETCONTENT:
        l->clear();
        *pResult = 0;
        return true;
      case LB_GETCOUNT:
        *pResult = n;
        return true;
      case LB_GETCURSEL:
        // With single selection the current row can exist without being selected, so the selection
        // is asked. In a multiple-selection list the answer is the row with the caret.
        if (Single(r)) {
          auto sel = l->selectedItems();
          *pResult = sel.isEmpty() ? LB_ERR : l->row(sel.front());
        } else {
          *pResult = l->currentRow();
        }
        return true;
      case LB_SETCURSEL:
        if (!Single(r)) {
          *pResult = LB_ERR;
          return true;
        }
        // Clearing comes before the range check: -1 removes the selection and returns LB_ERR,
        // which is no failure in that case.
        l->clearSelection();
        if (i < 0 || i >= n) {
          *pResult = LB_ERR;
          return true;
        }
        // Moves the caret and then selects the row explicitly, so that both agree.
        l->setCurrentRow(i);
        l->item(i)->setSelected(true);
        *pResult = i;
        return true;
      case LB_GETSEL:
        *pResult = (i >= 0 && i < n) ? (l->item(i)->isSelected() ? 1 : 0) : LB_ERR;
        return true;
      case LB_SETSEL: {
        int idx = (int)lParam;
        if (Single(r)) {
          *pResult = LB_ERR;
          return true;
        }
        // The row is in lParam and the new state in wParam; row -1 stands for all rows.
        if (idx == -1) {
          for (int k = 0; k < n; ++k) l->item(k)->setSelected(wParam != 0);
        } else if (idx >= 0 && idx < n) {
          l->item(idx)->setSelected(wParam != 0);
        } else {
          *pResult = LB_ERR;
          return true;
        }
        *pResult = 0;
        return true;
      }
      case LB_SELITEMRANGE:
      case LB_SELITEMRANGEEX: {
        // LB_SELITEMRANGE packs first and last row into lParam and has the state in wParam. The EX
        // form has the rows in wParam and lParam and no room for a state: a first row beyond the
        // last means deselect.
        int a = message == LB_SELITEMRANGE ? LOWORD(lParam) : (int)wParam;
        int b = message == LB_SELITEMRANGE ? HIWORD(lParam) : (int)lParam;
        // Has to be worked out before the swap below, which loses the order. The EX form with 5
        // and 2 deselects rows 2 to 5.
        bool sel = message == LB_SELITEMRANGE ? wParam != 0 : a <= b;
        if (a > b) std::swap(a, b);
        for (int k = ulm_max(0, a); k <= b && k < n; ++k) l->item(k)->setSelected(sel);
        *pResult = 0;
        return true;
      }
      case LB_GETSELCOUNT:
        *pResult = Single(r) ? LB_ERR : l->selectedItems().size();
        return true;
      case LB_GETSELITEMS: {
        int* out = reinterpret_cast<int*>(lParam);
        int k = 0;
        // wParam is the number of ints the caller's array holds; the loop stops there even if more
        // rows are selected.
        for (int row = 0; row < n && k < i; ++row)
          if (l->item(row)->isSelected()) out[k++] = row;
        *pResult = k;
        return true;
      }
      case LB_GETTEXT:
      case LB_GETTEXTLEN:
        if (i < 0 || i >= n) {
          *pResult = LB_ERR;
          return true;
        }
        if (DataOnly(r, false)) {
          // Items without strings give their data.
          if (message == LB_GETTEXT && lParam)
            *reinterpret_cast<ULONG_PTR*>(lParam) = (ULONG_PTR)l->item(i)->data(Qt::UserRole).toLongLong();
          *pResult = sizeof(ULONG_PTR);
          return true;
        }
        *pResult =
            message == LB_GETTEXT ? CopyOut(l->item(i)->text(), lParam) : l->item(i)->text().toUtf8().size();
        return true;
      case LB_FINDSTRING:
      case LB_FINDSTRINGEXACT:
      case LB_SELECTSTRING: {
        bool dataOnly = DataOnly(r, false);
        QString s = dataOnly ? QString() : Q(reinterpret_cast<const char*>(lParam));
        int found = LB_ERR;
        // Visits each row once, beginning after row i and ending with i itself, or from the first
        // row when i is out of range. In a list of 4 with i = 2 that is 3, 0, 1, 2.
        for (int k = 1; k <= n; ++k) {
          int row = (i < 0 || i >= n) ? k - 1 : (i + k) % n;
          QString t = l->item(row)->text();
          bool hit = dataOnly ? (LPARAM)l->item(row)->data(Qt::UserRole).toLongLong() == lParam
                     : message == LB_FINDSTRINGEXACT ? CompareNoCase(t, s) == 0
                                                     : t.startsWith(s, Qt::CaseInsensitive);
          if (hit) {
            found = row;
            break;
          }
        }
        // The three messages share the search; selecting the row found is added for
        // LB_SELECTSTRING in a single-selection list.
        if (message == LB_SELECTSTRING && found >= 0 && Single(r)) {
          l->clearSelection();
          l->setCurrentRow(found);
          l->item(found)->setSelected(true);
        }
        *pResult = found;
        return true;
      }
      case LB_GETITEMDATA:
        *pResult = (i >= 0 && i < n) ? (LRESULT)l->item(i)->data(Qt::UserRole).toLongLong() : LB_ERR;
        return true;
      case LB_SETITEMDATA:
        if (i < 0 || i >= n) {
          *pResult = LB_ERR;
          return true;
        }
        l->item(i)->setData(Qt::UserRole, QVariant((qlonglong)lParam));
        *pResult = 0;
        return true;
      case LB_GETTOPINDEX: {
        // The row under a point just inside the top left corner is the top one. With no row there,
        // as in an empty list, the answer is 0.
        QListWidgetItem* top = l->itemAt(2, 2);
        *pResult = top ? l->row(top) : 0;
        return true;
      }
      case LB_SETTOPINDEX:
        if (i >= 0 && i < n) l->scrollToItem(l->item(i), QAbstractItemView::PositionAtTop);
        *pResult = 0;
        return true;
      case LB_GETITEMRECT: {
        if (i < 0 || i >= n) {
          *pResult = LB_ERR;
          return true;
        }
        // In the coordinates of the list's viewport. Qt's last pixels become the exclusive right
        // and bottom of a RECT by the + 1.
        QRect g = l->visualItemRect(l->item(i));
        *reinterpret_cast<RECT*>(lParam) = RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
        *pResult = 0;
        return true;
      }
      case LB_GETCARETINDEX:
        *pResult = l->currentRow();
        return true;
      case LB_SETCARETINDEX:
        // NoUpdate moves the caret and leaves the selection untouched, where a plain setCurrentRow
        // would select the row.
        if (i >= 0 && i < n) l->setCurrentRow(i, QItemSelectionModel::NoUpdate);
        *pResult = 0;
        return true;
      case LB_SETITEMHEIGHT:
        // A fixed-height list: every row takes the height given.
        if (lParam <= 0 || lParam > 255) {
          *pResult = LB_ERR;
          return true;
        }
        // The height is remembered as a property for LB_GETITEMHEIGHT, while the style sheet is
        // what makes the rows that high.
        l->setProperty("ulmItemHeight", static_cast<int>(lParam));
        l->setStyleSheet(QString("QListWidget::item { height: %1px; }").arg(static_cast<int>(lParam)));
        *pResult = 0;
        return true;
      case LB_SETTABSTOPS:
      case LB_SETHORIZONTALEXTENT:
        *pResult = 0;
        return true;
      case LB_GETITEMHEIGHT: {
        // Without a height set before, the answer is a line of the font plus 2 pixels.
        QVariant h = l->property("ulmItemHeight");
        *pResult = h.isValid() ? h.toInt() : l->fontMetrics().height() + 2;
        return true;
      }
      case LB_ULM_SETCHECK:
        if (i >= 0 && i < n) {
          QListWidgetItem* it = l->item(i);
          // A row inserted while the list had no check boxes becomes checkable here. States are 0
          // off, 1 on and 2 undetermined; any other value counts as off.
          it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
          it->setCheckState(lParam == 1 ? Qt::Checked : lParam == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        }
        *pResult = 0;
        return true;
      case LB_ULM_GETCHECK:
        if (i < 0 || i >= n) {
          *pResult = LB_ERR;
          return true;
        }
        *pResult = l->item(i)->checkState() == Qt::Checked            ? 1
                   : l->item(i)->checkState() == Qt::PartiallyChecked ? 2
                                                                      : 0;
        return true;
    }
    return false;
  }
  UINT DlgCode(WndRec&) override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
};

// ------------------------------------------------------------------ Scroll bar

class ScrollClass : public WndClassProc {
 public:
  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    auto* s = new Hooked<QScrollBar>((rec.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    // The bar has nowhere to go until the program sets a range.
    s->setRange(0, 0);
    HWND h = rec.h;
    // Qt emits this after moving the slider position but before taking it over as the value, which
    // leaves room to report the move and take it back.
    QObject::connect(s, &QAbstractSlider::actionTriggered, [h, s](int action) {
      WndRec* r = Lookup(h);
      if (!r) return;
      UINT code = ScrollCodeOfSliderAction(action);
      if (code == kNoScrollCode) return;
      // The bar itself does not move: the owner sets the new position, as the control expects.
      int pos = s->sliderPosition();
      s->setSliderPosition(s->value());
      // The message follows the bar's direction. A position is sent with SB_THUMBTRACK alone; the
      // other codes carry 0. lParam is the bar's handle, which tells the parent it is a control
      // and not its own window bar.
      UINT msg = (r->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
      if (WndRec* p = Lookup(r->hParent))
        CallWndProc(p, msg, MAKEWPARAM(code, code == SB_THUMBTRACK ? pos : 0), reinterpret_cast<LPARAM>(h));
    });
    return s;
  }
  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* s = qobject_cast<QScrollBar*>(r.widget.data());
    switch (message) {
      case SBM_GETPOS:
        *pResult = s->value();
        return true;
      case SBM_SETPOS: {
        int old = s->value();
        s->setValue((int)wParam);
        *pResult = old;
        return true;
      }
      case SBM_GETRANGE:
        if (wParam) *reinterpret_cast<int*>(wParam) = s->minimum();
        // Win32 counts the page into the range, while Qt's maximum is the largest position. A
        // range of 0 to 99 with a page of 10 is 0 to 90 in Qt, and 90 + 10 - 1 gives 99 again.
        if (lParam) *reinterpret_cast<int*>(lParam) = s->maximum() + s->pageStep() - (s->pageStep() ? 1 : 0);
        *pResult = 0;
        return true;
      case SBM_SETRANGE:
        s->setRange((int)wParam, (int)lParam);
        *pResult = 0;
        return true;
      case SBM_SETSCROLLINFO:
      case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
        if (message == SBM_SETSCROLLINFO) {
          // Starts from the present values in Win32 terms, so parts not named in the mask keep
          // their value when the range is set below.
          int mn = s->minimum(), page = s->pageStep();
          int mx = s->maximum() + (page ? page - 1 : 0);
          if (si->fMask & SIF_RANGE) mn = si->nMin, mx = si->nMax;
          if (si->fMask & SIF_PAGE) page = (int)si->nPage;
          s->setPageStep(page);
          // Range and page are settled before the position, which setValue cuts to the range in
          // force: with 0 to 99 and a page of 10 a position of 95 becomes 90. The position reached
          // is the result.
          s->setRange(mn, mx - (page ? page - 1 : 0));
          if (si->fMask & SIF_POS) s->setValue(si->nPos);
          *pResult = s->value();
        } else {
          int page = s->pageStep();
          // The same conversion back as in SBM_GETRANGE; a page of 0 leaves the maximum as it is.
          if (si->fMask & SIF_RANGE) si->nMin = s->minimum(), si->nMax = s->maximum() + (page ? page - 1 : 0);
          if (si->fMask & SIF_PAGE) si->nPage = page;
          if (si->fMask & SIF_POS) si->nPos = s->value();
          if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->sliderPosition();
          *pResult = TRUE;
        }
        return true;
      }
    }
    return false;
  }
};

// ------------------------------------------------------------------ Progress bar

struct ProgressData {
  // The position is kept inside the range by Clamp whenever a message changes it. lower may be
  // greater than upper; both orders are accepted.
  int lower = 0, upper = 100, pos = 0, step = 10;
};

// Keeps the numbers in ProgressData and treats the QProgressBar as a display: each message changes
// the data first and Apply then copies it over. Queries are answered from the data.
class ProgressClass : public WndClassProc {
 public:
  static ProgressData& Data(WndRec& r) { return *static_cast<ProgressData*>(r.extra); }
  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    auto d = std::make_shared<ProgressData>();
    rec.extra = d.get();
    rec.extraOwner = d;
    auto* p = new Hooked<QProgressBar>(parent);
    p->setTextVisible(false);
    p->setRange(0, 100);
    p->setValue(0);
    p->setOrientation((rec.style & 0x04) ? Qt::Vertical : Qt::Horizontal);  // PBS_VERTICAL
    return p;
  }
  static void Apply(WndRec& r) {
    auto* p = qobject_cast<QProgressBar*>(r.widget.data());
    ProgressData& d = Data(r);
    // QProgressBar wants the smaller bound first. The range also has to go before the value, since
    // a value outside the present range is ignored.
    p->setRange(ulm_min(d.lower, d.upper), ulm_max(d.lower, d.upper));
    p->setValue(d.pos);
  }
  // Works for either order of the bounds: -5 in a range of 0 to 100 gives 0, and 120 gives 100.
  static int Clamp(ProgressData& d, int v) {
    return ulm_max(ulm_min(d.lower, d.upper), ulm_min(v, ulm_max(d.lower, d.upper)));
  }
  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    ProgressData& d = Data(r);
    // Taken before any change, as the position messages return the position they replaced.
    int old = d.pos;
    switch (message) {
      case PBM_SETRANGE:
        *pResult = MAKELONG(d.lower, d.upper);
        // The bounds are signed 16-bit halves of lParam, so negative ones are possible. The old
        // range is packed into the result before it is overwritten.
        d.lower = (short)LOWORD(lParam);
        d.upper = (short)HIWORD(lParam);
        d.pos = Clamp(d, d.pos);
        Apply(r);
        return true;
      case PBM_SETRANGE32:
        *pResult = MAKELONG(d.lower, d.upper);
        // The 32-bit form has one bound in each parameter. Its result is still packed, with 16
        // bits for each old bound.
        d.lower = (int)wParam;
        d.upper = (int)lParam;
        d.pos = Clamp(d, d.pos);
        Apply(r);
        return true;
      case PBM_GETRANGE:
        *pResult = wParam ? d.lower : d.upper;
        return true;
      case PBM_GETPOS:
        *pResult = d.pos;
        return true;
      case PBM_SETPOS:
        d.pos = Clamp(d, (int)wParam);
        Apply(r);
        *pResult = old;
        return true;
      case PBM_DELTAPOS:
        // Moves by a signed amount and stops at the ends; the wrap-round belongs to PBM_STEPIT.
        d.pos = Clamp(d, d.pos + (int)wParam);
        Apply(r);
        *pResult = old;
        return true;
      case PBM_SETSTEP:
        *pResult = d.step;
        d.step = (int)wParam;
        return true;
      case PBM_STEPIT:
        // In a range of 0 to 100 with a step of 10, 95 goes to 105 and then to 0 + 5 = 5. Landing
        // exactly on 100 is not past the end, so the bar is shown full once. Clamp catches what is
        // still outside, such as a negative step below the start.
        d.pos += d.step;
        // Stepping past the end starts over at the beginning.
        if (d.pos > ulm_max(d.lower, d.upper))
          d.pos = ulm_min(d.lower, d.upper) + (d.pos - ulm_max(d.lower, d.upper));
        d.pos = Clamp(d, d.pos);
        Apply(r);
        *pResult = old;
        return true;
    }
    return false;
  }
};

// ------------------------------------------------------------------ Up-down (spin) control

struct SpinData {
  // Reversed means that the up arrow lowers the number until the program sets a range.
  int lower = 100, upper = 0;  // the control's own default: a reversed range
  int pos = 0;
  // 10 or 16; UDM_SETBASE refuses other values.
  int base = 10;
  // The window beside the arrows that shows the number; null without one. It is a handle, checked
  // with IsWindow or Lookup before use, as that window can go first.
  HWND buddy = nullptr;
};

// An up-down control made of two tool buttons. Clicks, and ClickArrow from the program, go to
// Step, which asks the parent, changes the position, writes it into the buddy and reports it.
// UDM_SETPOS changes the position without asking or reporting.
class SpinClass : public WndClassProc {
 public:
  static SpinData& Data(WndRec& r) { return *static_cast<SpinData*>(r.extra); }

  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    auto d = std::make_shared<SpinData>();
    rec.extra = d.get();
    rec.extraOwner = d;
    auto* w = new Hooked<QWidget>(parent);
    bool horz = (rec.style & 0x0040) != 0;  // UDS_HORZ
    QBoxLayout* lay = horz ? static_cast<QBoxLayout*>(new QHBoxLayout(w)) : new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* up = new QToolButton(w);
    auto* down = new QToolButton(w);
    up->setArrowType(horz ? Qt::RightArrow : Qt::UpArrow);
    down->setArrowType(horz ? Qt::LeftArrow : Qt::DownArrow);
    // The names are how CSpinButtonCtrl::ClickArrow finds the buttons.
    up->setObjectName("up");
    down->setObjectName("down");
    for (auto* b : {up, down}) {
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      // Holding an arrow down repeats the click and with it the step.
      b->setAutoRepeat(true);
      // Keeps the focus where it is, usually in the buddy, while the arrows are used.
      b->setFocusPolicy(Qt::NoFocus);
    }
    if (horz) {
      lay->addWidget(down);
      lay->addWidget(up);
    } else {
      lay->addWidget(up);
      lay->addWidget(down);
    }
    HWND h = rec.h;
    // The handle is captured instead of the record, which Step looks up and finds missing if the
    // control is gone.
    QObject::connect(up, &QToolButton::clicked, [h]() { Step(h, true); });
    QObject::connect(down, &QToolButton::clicked, [h]() { Step(h, false); });
    return w;
  }

  static void ShowInBuddy(WndRec& r) {
    SpinData& d = Data(r);
    // Without the style bit or a living buddy the number stays in the control alone.
    if (!(r.style & 0x0002) || !IsWindow(d.buddy)) return;  // UDS_SETBUDDYINT
    CString s;
    if (d.base == 16)
      s.Format("0x%X", d.pos);
    else
      s.Format("%d", d.pos);
    // Decimal numbers of four digits or more are grouped with spaces unless style bit 0x0080 is
    // set; hexadecimal ones are left whole.
    if (!(r.style & 0x0080) && d.base != 16 && (d.pos >= 1000 || d.pos <= -1000)) {  // thousands separators
      CString t;
      int a = d.pos < 0 ? -d.pos : d.pos;
      CString digits;
      digits.Format("%d", a);
      int n = digits.GetLength();
      for (int i = 0; i < n; ++i) {
        // A space goes in wherever the digits left are a multiple of three: 1234567 has 7 digits,
        // with spaces before indexes 1 and 4, which gives "1 234 567". The sign is put in front
        // afterwards, so it does not count as a digit.
        if (i > 0 && (n - i) % 3 == 0) t += " ";
        t += digits.GetAt(i);
      }
      s = (d.pos < 0 ? "-" : "") + t;
    }
    ::SetWindowText(d.buddy, s);
  }

  // One step of the arrows: the parent may refuse it through UDN_DELTAPOS.
  static void Step(HWND h, bool up) {
    WndRec* r = Lookup(h);
    if (!r || InputBlocked(r)) return;
    SpinData& d = Data(*r);
    int delta = up ? 1 : -1;
    // Up moves toward upper, wherever that lies: with lower 100 and upper 0 it counts down.
    if (d.lower > d.upper) delta = -delta;
    NMUPDOWN nm{};
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = d.pos;
    // The parent sees the present position and the planned change, and may write another change
    // into iDelta.
    nm.iDelta = delta;
    if (NotifyParentNm(*r, &nm.hdr) != 0) return;
    // The parent's handler may have destroyed the control or changed its data, so the record,
    // range and position are read afresh below.
    if (!(r = Lookup(h))) return;
    SpinData& d2 = Data(*r);
    int lo = ulm_min(d2.lower, d2.upper), hi = ulm_max(d2.lower, d2.upper);
    int np = d2.pos + nm.iDelta;
    // With style bit 0x0001 a step past one end goes to the other: in 0 to 10, up from 10 gives 0.
    // Without it the position stays at 10.
    if (np > hi) np = (r->style & 0x0001) ? lo : hi;  // UDS_WRAP
    if (np < lo) np = (r->style & 0x0001) ? hi : lo;
    // At the end of the range without wrapping nothing has moved, so no text is written and no
    // scroll message is sent.
    if (np == d2.pos && !(r->style & 0x0001)) return;
    d2.pos = np;
    // The buddy is updated first, so a parent that reads its text while handling the scroll
    // message finds the new number.
    ShowInBuddy(*r);
    UINT msg = (r->style & 0x0040) ? WM_HSCROLL : WM_VSCROLL;
    if (WndRec* p = Lookup(r->hParent)) {
      // The position travels as 16 bits here; a control with a larger range is read through
      // UDM_GETPOS32. SB_ENDSCROLL follows each step, after a new lookup of the parent.
      CallWndProc(p, msg, MAKEWPARAM(SB_THUMBPOSITION, (WORD)(short)np), reinterpret_cast<LPARAM>(h));
      if ((p = Lookup(r->hParent)) != nullptr)
        CallWndProc(p, msg, MAKEWPARAM(SB_ENDSCROLL, (WORD)(short)np), reinterpret_cast<LPARAM>(h));
    }
  }

  static void Attach(WndRec& r) {
    SpinData& d = Data(r);
    WndRec* b = Lookup(d.buddy);
    if (!b || !b->widget || !r.widget) return;
    // UDS_ALIGNRIGHT (4) and UDS_ALIGNLEFT (8) place the arrows against the buddy.
    QRect g = b->widget->geometry();
    // A control that has no width yet gets arrows 16 pixels wide.
    int w = r.widget->width() > 0 ? r.widget->width() : 16;
    // The arrows take their width out of the buddy: with a buddy 100 wide and arrows of 16, it
    // shrinks to 84 and the arrows stand from 84 on. The left form moves the buddy by 16 instead.
    // Without either bit both windows stay where they are.
    if (r.style & 0x0004) {
      b->widget->setGeometry(g.x(), g.y(), ulm_max(0, g.width() - w), g.height());
      r.widget->setGeometry(g.x() + g.width() - w, g.y(), w, g.height());
    } else if (r.style & 0x0008) {
      b->widget->setGeometry(g.x() + w, g.y(), ulm_max(0, g.width() - w), g.height());
      r.widget->setGeometry(g.x(), g.y(), w, g.height());
    }
  }

  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    SpinData& d = Data(r);
    // The bounds in ascending order, as they may be stored reversed. They are those from before
    // the message.
    int lo = ulm_min(d.lower, d.upper), hi = ulm_max(d.lower, d.upper);
    switch (message) {
      case WM_CREATE:
        if (r.style & 0x0010) {  // UDS_AUTOBUDDY: the window before it in the z-order
          if (WndRec* p = Lookup(r.hParent)) {
            auto it = std::find(p->children.begin(), p->children.end(), r.h);
            // The child just before this one becomes the buddy, so it has to be created before the
            // control. A first child gets none.
            if (it != p->children.begin() && it != p->children.end()) {
              d.buddy = *(it - 1);
              Attach(r);
            }
          }
        }
        *pResult = 0;
        return true;
      case UDM_SETRANGE:
        // The upper bound is in the low word and the lower one in the high word, the opposite of
        // the 32-bit form's wParam and lParam order. The position is not touched; the next step or
        // UDM_SETPOS brings it into the new range.
        d.upper = (short)LOWORD(lParam);
        d.lower = (short)HIWORD(lParam);
        *pResult = 0;
        return true;
      case UDM_GETRANGE:
        *pResult = MAKELONG(d.upper, d.lower);
        return true;
      case UDM_SETRANGE32:
        d.lower = (int)wParam;
        d.upper = (int)lParam;
        *pResult = 0;
        return true;
      case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = d.lower;
        if (lParam) *reinterpret_cast<int*>(lParam) = d.upper;
        *pResult = 0;
        return true;
      case UDM_SETPOS:
      case UDM_SETPOS32: {
        int old = d.pos;
        // The short form takes a signed 16-bit position, the other the whole lParam.
        int v = message == UDM_SETPOS ? (short)LOWORD(lParam) : (int)lParam;
        d.pos = ulm_max(lo, ulm_min(v, hi));
        ShowInBuddy(r);
        *pResult = old;
        return true;
      }
      case UDM_GETPOS:
      case UDM_GETPOS32: {
        // With a buddy showing a number, the position is read back from its text.
        bool err = false;
        // The user may have typed into the buddy since the last step, so its text counts more than
        // the stored position.
        if ((r.style & 0x0002) && IsWindow(d.buddy)) {
          char buf[64];
          ::GetWindowText(d.buddy, buf, sizeof buf);
          CString t(buf);
          // Takes out the separators that ShowInBuddy put in: "1 234" is read as 1234.
          t.Remove(' ');
          char* end = nullptr;
          long v = strtol(t, &end, d.base == 16 ? 16 : 10);
          // Empty text, anything left over after the number, or a value outside the range is an
          // error: the stored position is kept and returned, with the error flag set.
          if (t.IsEmpty() || *end)
            err = true;
          else if (v < lo || v > hi)
            err = true;
          else
            d.pos = (int)v;
        }
        if (message == UDM_GETPOS)
          *pResult = MAKELONG((WORD)(short)d.pos, err ? 1 : 0);
        else {
          if (lParam) *reinterpret_cast<BOOL*>(lParam) = err;
          *pResult = d.pos;
        }
        return true;
      }
      case UDM_SETBUDDY: {
        HWND old = d.buddy;
        d.buddy = reinterpret_cast<HWND>(wParam);
        // Places the arrows against the new buddy at once; the former buddy keeps the size it had.
        Attach(r);
        *pResult = reinterpret_cast<LRESULT>(old);
        return true;
      }
      case UDM_GETBUDDY:
        *pResult = reinterpret_cast<LRESULT>(d.buddy);
        return true;
      case UDM_SETBASE: {
        int old = d.base;
        // An unsupported base changes nothing and returns 0, which cannot be mistaken for an old
        // base.
        if (wParam != 10 && wParam != 16) {
          *pResult = 0;
          return true;
        }
        d.base = (int)wParam;
        *pResult = old;
        return true;
      }
      // Answered as accepted; the steps of a held arrow stay the same size.
      case UDM_SETACCEL:
        *pResult = TRUE;
        return true;
    }
    return false;
  }
};

// ------------------------------------------------------------------ Track bar (slider)

class SliderClass : public WndClassProc {
 public:
  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    // Unlike the scroll bar, the track bar moves by itself and tells its parent afterwards.
    auto* s = new Hooked<QSlider>((rec.style & 0x0002) ? Qt::Vertical : Qt::Horizontal, parent);  // TBS_VERT
    s->setRange(0, 100);
    // A vertical track bar has its minimum at the top.
    if (rec.style & 0x0002) {
      // Qt has the minimum of a vertical slider at the bottom. The first call turns the picture
      // round, the second the keys and the wheel, so that both agree.
      s->setInvertedAppearance(true);
      s->setInvertedControls(true);
    }
    s->setTickPosition((rec.style & 0x0010) ? QSlider::NoTicks : QSlider::TicksBelow);  // TBS_NOTICKS
    HWND h = rec.h;
    QObject::connect(s, &QAbstractSlider::actionTriggered, [h, s](int action) {
      WndRec* r = Lookup(h);
      if (!r) return;
      UINT code;
      // Translates Qt's actions into track bar codes. Adding goes toward the maximum, which the
      // messages call down.
      switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
          code = TB_LINEDOWN;
          break;
        case QAbstractSlider::SliderSingleStepSub:
          code = TB_LINEUP;
          break;
        case QAbstractSlider::SliderPageStepAdd:
          code = TB_PAGEDOWN;
          break;
        case QAbstractSlider::SliderPageStepSub:
          code = TB_PAGEUP;
          break;
        case QAbstractSlider::SliderToMinimum:
          code = TB_TOP;
          break;
        case QAbstractSlider::SliderToMaximum:
          code = TB_BOTTOM;
          break;
        case QAbstractSlider::SliderMove:
          code = TB_THUMBTRACK;
          break;
        default:
          return;
      }
      // When this signal comes the slider position is new but the value is still old; this reads
      // the new one so that it can be made the value.
      int pos = s->sliderPosition();
      UINT msg = (r->style & 0x0002) ? WM_VSCROLL : WM_HSCROLL;
      // The new position is in place when the parent hears of it.
      s->setValue(pos);
      if (WndRec* p = Lookup(r->hParent))
        CallWndProc(p, msg, MAKEWPARAM(code, code == TB_THUMBTRACK ? pos : 0), reinterpret_cast<LPARAM>(h));
    });
    return s;
  }
  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* s = qobject_cast<QSlider*>(r.widget.data());
    // Values set by messages emit no Qt signals while this stands.
    const QSignalBlocker block(s);
    switch (message) {
      case TBM_GETPOS:
        *pResult = s->value();
        return true;
      case TBM_SETPOS:
        // The position is in lParam; wParam, which asks for a redraw, is not needed as the widget
        // repaints itself.
        s->setValue((int)lParam);
        *pResult = 0;
        return true;
      case TBM_GETRANGEMIN:
        *pResult = s->minimum();
        return true;
      case TBM_GETRANGEMAX:
        *pResult = s->maximum();
        return true;
      case TBM_SETRANGE:
        // Both bounds are signed 16-bit values in lParam. Larger ones go through TBM_SETRANGEMIN
        // and TBM_SETRANGEMAX, which take a whole lParam.
        s->setRange((short)LOWORD(lParam), (short)HIWORD(lParam));
        *pResult = 0;
        return true;
      case TBM_SETRANGEMIN:
        s->setMinimum((int)lParam);
        *pResult = 0;
        return true;
      case TBM_SETRANGEMAX:
        s->setMaximum((int)lParam);
        *pResult = 0;
        return true;
      case TBM_SETTICFREQ:
        s->setTickInterval((int)wParam);
        *pResult = 0;
        return true;
      case TBM_SETPAGESIZE:
        *pResult = s->pageStep();
        // The old page size has been put into the result just before, as the line size below is.
        s->setPageStep((int)lParam);
        return true;
      case TBM_SETLINESIZE:
        *pResult = s->singleStep();
        s->setSingleStep((int)lParam);
        return true;
      case TBM_GETTHUMBRECT:
      case TBM_GETCHANNELRECT: {
        // The thumb and the channel as the style draws them, in client coordinates.
        QStyleOptionSlider opt;
        // The option is filled by hand because QSlider's own method for this is protected.
        opt.initFrom(s);
        opt.orientation = s->orientation();
        opt.minimum = s->minimum();
        opt.maximum = s->maximum();
        opt.sliderPosition = s->sliderPosition();
        opt.sliderValue = s->value();
        opt.tickPosition = s->tickPosition();
        opt.tickInterval = s->tickInterval();
        opt.subControls = QStyle::SC_All;
        QRect q = s->style()->subControlRect(QStyle::CC_Slider, &opt,
                                             message == TBM_GETTHUMBRECT ? QStyle::SC_SliderHandle : QStyle::SC_SliderGroove, s);
        // A null pointer is tolerated. The + 1 turns Qt's last pixels into the exclusive edges of
        // a RECT.
        if (auto* out = reinterpret_cast<RECT*>(lParam)) *out = RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
        *pResult = 0;
        return true;
      }
    }
    return false;
  }
};

// ------------------------------------------------------------------ Tab control

struct TabData {
  bool quiet = false;
  // One value for each tab, in tab order. Each message that inserts or removes a tab must do the
  // same here, or later tabs would answer with a neighbour's value.
  std::vector<LPARAM> params;
};

// The tab control over a QTabBar, which has the tabs but no pages: the parent shows the right page
// when it hears TCN_SELCHANGE. A user's click first asks through TCN_SELCHANGING.
class TabClass : public WndClassProc {
 public:
  static TabData& Data(WndRec& r) { return *static_cast<TabData*>(r.extra); }
  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    auto d = std::make_shared<TabData>();
    rec.extra = d.get();
    rec.extraOwner = d;
    auto* t = new Hooked<QTabBar>(parent);
    t->setDrawBase(true);
    t->setExpanding(false);
    HWND h = rec.h;
    // The parent may refuse to leave the current tab (TCN_SELCHANGING returns TRUE).
    QObject::connect(t, &QTabBar::tabBarClicked, [h, t](int index) {
      WndRec* r = Lookup(h);
      // The index is negative for a click beside the tabs, and a click on the current tab changes
      // nothing, so neither asks the parent.
      if (!r || index < 0 || index == t->currentIndex()) return;
      NMHDR nm{};
      nm.code = TCN_SELCHANGING;
      if (NotifyParentNm(*r, &nm) != 0) {
        // Qt changes the tab after this signal: put it back afterwards.
        int keep = t->currentIndex();
        // Runs from the event loop once Qt has finished with the click and switched the tab.
        QMetaObject::invokeMethod(
            t,
            [t, keep, h]() {
              if (WndRec* again = Lookup(h)) {
                // The flag is already set by then; the guard puts it back to true and not to
                // false, so quiet lasts until the second queued call.
                Quiet q(Data(*again).quiet);
                t->setCurrentIndex(keep);
              }
            },
            Qt::QueuedConnection);
        // Silences the change Qt is about to make, so the parent that refused hears no
        // TCN_SELCHANGE.
        Data(*r).quiet = true;
        // Queued after the call that puts the tab back and so run after it. In the other order the
        // way back would be reported as a new selection.
        QMetaObject::invokeMethod(
            t,
            [h]() {
              if (WndRec* again = Lookup(h)) Data(*again).quiet = false;
            },
            Qt::QueuedConnection);
        return;
      }
    });
    QObject::connect(t, &QTabBar::currentChanged, [h](int) {
      WndRec* r = Lookup(h);
      if (!r || Data(*r).quiet) return;
      NMHDR nm{};
      nm.code = TCN_SELCHANGE;
      NotifyParentNm(*r, &nm);
    });
    return t;
  }
  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* t = qobject_cast<QTabBar*>(r.widget.data());
    TabData& d = Data(r);
    // A tab selected, added or removed by the program is not reported to the parent.
    Quiet q(d.quiet);
    int i = (int)(intptr_t)wParam;
    switch (message) {
      case TCM_GETITEMCOUNT:
        *pResult = t->count();
        return true;
      case TCM_INSERTITEM: {
        auto* item = reinterpret_cast<TCITEM*>(lParam);
        // An index below 0 goes to the front and one past the end to the end. insertTab returns
        // the place really used, and the value goes in at that same place.
        int at = ulm_max(0, ulm_min(i, t->count()));
        at = t->insertTab(at, (item->mask & TCIF_TEXT) ? StripMnemonic(Q(item->pszText)) : QString());
        d.params.insert(d.params.begin() + at, (item->mask & TCIF_PARAM) ? item->lParam : 0);
        *pResult = at;
        return true;
      }
      case TCM_SETITEM:
      case TCM_GETITEM: {
        auto* item = reinterpret_cast<TCITEM*>(lParam);
        if (i < 0 || i >= t->count()) {
          *pResult = FALSE;
          return true;
        }
        if (message == TCM_SETITEM) {
          if (item->mask & TCIF_TEXT) t->setTabText(i, StripMnemonic(Q(item->pszText)));
          if (item->mask & TCIF_PARAM) d.params[i] = item->lParam;
        } else {
          // At most cchTextMax - 1 bytes are copied and a terminator follows: with 8, seven bytes
          // of text. Without a buffer the text is left out and the rest is still answered.
          if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            QByteArray b = t->tabText(i).toUtf8();
            int n = ulm_min(item->cchTextMax - 1, (int)b.size());
            memcpy(item->pszText, b.constData(), n);
            item->pszText[n] = 0;
          }
          if (item->mask & TCIF_PARAM) item->lParam = d.params[i];
        }
        *pResult = TRUE;
        return true;
      }
      case TCM_DELETEITEM:
        if (i < 0 || i >= t->count()) {
          *pResult = FALSE;
          return true;
        }
        // The tab and its value go together, which keeps the later indexes matching.
        t->removeTab(i);
        d.params.erase(d.params.begin() + i);
        *pResult = TRUE;
        return true;
      case TCM_DELETEALLITEMS:
        while (t->count()) t->removeTab(0);
        d.params.clear();
        *pResult = TRUE;
        return true;
      case TCM_GETCURSEL:
        *pResult = t->currentIndex();
        return true;
      case TCM_SETCURSEL: {
        // The tab that was current is the result, or -1 for an index out of range, which also
        // leaves the selection as it is.
        int old = t->currentIndex();
        if (i < 0 || i >= t->count()) {
          *pResult = -1;
          return true;
        }
        t->setCurrentIndex(i);
        *pResult = old;
        return true;
      }
    }
    return false;
  }
};

}  // namespace

void ListViewRegister();        // ListView.cpp
void TreeViewRegister();        // TreeView.cpp
void CommonControlsRegister();  // CommonControls.cpp

// Connects the window class names with the objects that handle them. It must run before the first
// control of these classes is created; further calls return at once.
void EnsureStandardClasses() {
  static bool done = false;
  if (done) return;
  // Set before the work, so a call made from within one of the registrations returns too.
  done = true;
  // One object serves all windows of its class. That works because these classes have no fields:
  // what belongs to one control is in its WndRec. Being static, the objects outlive the function,
  // and their registered addresses stay valid.
  static ButtonClass button;
  static StaticClass stat;
  static EditClass edit;
  static ComboClass combo;
  static ListClass list;
  static ScrollClass scroll;
  static ProgressClass progress;
  static SpinClass spin;
  static SliderClass slider;
  static TabClass tab;
  RegisterClassProc("Button", &button);
  RegisterClassProc("Static", &stat);
  RegisterClassProc("Edit", &edit);
  RegisterClassProc("ComboBox", &combo);
  RegisterClassProc("ListBox", &list);
  RegisterClassProc("ScrollBar", &scroll);
  RegisterClassProc("msctls_progress32", &progress);
  RegisterClassProc("msctls_updown32", &spin);
  RegisterClassProc("msctls_trackbar32", &slider);
  RegisterClassProc("SysTabControl32", &tab);
  ListViewRegister();
  TreeViewRegister();
  CommonControlsRegister();
}

// Makes the wrapper object that matches a window class, so that a cast to CEdit or CListBox works
// on a control the program has no object for. An unknown class gives a plain CWnd. No window is
// attached here, and the caller owns the result.
std::unique_ptr<CWnd> MakeOwnObject(const CString& c) {
  std::unique_ptr<CWnd> p;
  auto is = [&](const char* name) { return c.CompareNoCase(name) == 0; };
  if (is("Button"))
    p = std::make_unique<CButton>();
  else if (is("Edit"))
    p = std::make_unique<CEdit>();
  else if (is("Static"))
    p = std::make_unique<CStatic>();
  else if (is("ComboBox"))
    p = std::make_unique<CComboBox>();
  else if (is("ListBox"))
    p = std::make_unique<CListBox>();
  else if (is("ScrollBar"))
    p = std::make_unique<CScrollBar>();
  else if (is("msctls_progress32"))
    p = std::make_unique<CProgressCtrl>();
  else if (is("msctls_updown32"))
    p = std::make_unique<CSpinButtonCtrl>();
  else if (is("msctls_trackbar32"))
    p = std::make_unique<CSliderCtrl>();
  else if (is("SysTabControl32"))
    p = std::make_unique<CTabCtrl>();
  else if (is("SysListView32"))
    p = std::make_unique<CListCtrl>();
  else if (is("SysTreeView32"))
    p = std::make_unique<CTreeCtrl>();
  else if (is("SysDateTimePick32"))
    p = std::make_unique<CDateTimeCtrl>();
  else
    p = std::make_unique<CWnd>();
  // Marks the object as made by the framework and not by the program.
  p->m_nFlags |= WF_TEMPORARY;
  return p;
}

// Edits and combo boxes report focus changes unasked; list boxes and buttons need their notify
// style. Other classes send nothing here.
void ControlFocusNotify(WndRec& rec, bool in) {
  const CString& c = rec.className;
  if (c.CompareNoCase("Edit") == 0)
    NotifyParent(rec, in ? EN_SETFOCUS : EN_KILLFOCUS);
  else if (c.CompareNoCase("ComboBox") == 0)
    NotifyParent(rec, in ? CBN_SETFOCUS : CBN_KILLFOCUS);
  else if (c.CompareNoCase("ListBox") == 0 && (rec.style & LBS_NOTIFY))
    NotifyParent(rec, in ? LBN_SETFOCUS : LBN_KILLFOCUS);
  else if (c.CompareNoCase("Button") == 0 && (rec.style & BS_NOTIFY))
    NotifyParent(rec, in ? BN_SETFOCUS : BN_KILLFOCUS);
}

void ListViewStyleChanged(WndRec& r);  // ListView.cpp

// Carries style bits that were changed after creation over to the widget, which does not see the
// record's style itself. For an edit that is read-only and password; a multi-line edit is no
// QLineEdit and is passed over.
void StyleChanged(WndRec& rec) {
  if (rec.className.CompareNoCase("SysListView32") == 0) ListViewStyleChanged(rec);
  if (rec.className.CompareNoCase("Edit") == 0) {
    if (auto* l = qobject_cast<QLineEdit*>(rec.widget.data())) {
      l->setReadOnly(rec.style & ES_READONLY);
      l->setEchoMode((rec.style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    }
  }
}

}  // namespace ulm::ui

using namespace ulm::ui;

// ------------------------------------------------------------------ wrapper classes

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // Window class names ignore case, so this is the class registered as "Static".
  return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}
BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
// Does nothing by default; an owner-drawn button overrides it.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// Owner-drawn controls draw (and measure) their items themselves when their parent is asked.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // A parent that receives WM_DRAWITEM can hand it back to the control, and this is where it
  // arrives. With the drawing done in DrawItem, TRUE says that the message needs no further
  // handling.
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (pResult) *pResult = TRUE;
  return TRUE;
}
BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
  *reinterpret_cast<WORD*>(lpszBuffer) = (WORD)nMaxLength;
  // The buffer's first two bytes carry its capacity to EM_GETLINE, so it must be at least that
  // large even for an empty line. The text comes back without a terminator and the result is its
  // length.
  return (int)::SendMessage(m_hWnd, EM_GETLINE, (WPARAM)nIndex, (LPARAM)lpszBuffer);
}
namespace {

// The text of a list item read through a control's length and text calls; empty for no item.
template <class Len, class Get>
CString ItemText(int nIndex, Len len, Get get) {
  // A negative length is the control's error value for an index out of range.
  int n = len(nIndex);
  if (n < 0) return CString();
  // One byte more than the length, for the terminator that the control writes. It is cut off again
  // below, so that the string has exactly n bytes.
  std::string buf(n + 1, '\0');
  get(nIndex, buf.data());
  buf.resize(n);
  return CString(std::move(buf));
}

// Owner-drawn items: the item messages reflected to a list or combo box go to its own DrawItem and
// MeasureItem. False for any other message.
template <class Ctrl>
bool OwnerDrawItemNotify(Ctrl* ctrl, UINT message, LPARAM lParam, LRESULT* pResult) {
  // Shared by list and combo boxes, whose DrawItem and MeasureItem have the same form. The calls
  // go through the control's type, so an override in a derived class is reached.
  if (message == WM_DRAWITEM)
    ctrl->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  else if (message == WM_MEASUREITEM)
    ctrl->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
  else
    return false;
  if (pResult) *pResult = TRUE;
  return true;
}

}  // namespace

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
  // Wrapped in small functions because the two calls are named differently in the list box; both
  // count UTF-8 bytes.
  rString = ItemText(nIndex, [this](int i) { return GetLBTextLen(i); }, [this](int i, char* p) { GetLBText(i, p); });
}
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
// Left empty, this keeps the height that was filled in before the question, which is Qt's own row
// height.
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Messages other than drawing and measuring go on to the base class.
  if (OwnerDrawItemNotify(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CListBox::GetText(int nIndex, CString& rString) const {
  // An index out of range gives an empty string and not an error.
  rString = ItemText(nIndex, [this](int i) { return GetTextLen(i); }, [this](int i, char* p) { GetText(i, p); });
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (OwnerDrawItemNotify(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

void CCheckListBox::PreSubclassWindow() {
  // The bit makes list rows checkable as they are inserted and tells the delegate to draw the box.
  if (WndRec* r = Lookup(m_hWnd)) r->exStyle |= kCheckItems;
  // The bit acts on rows inserted from now on, so those already there are each written back with
  // their own state.
  for (int i = 0, n = GetCount(); i < n; ++i) SetCheck(i, GetCheck(i));
}
void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // The text of a row right of its check box (drawn by the list), in the list's font and colours.
  if (!dis || int(dis->itemID) < 0 || !(GetStyle() & LBS_HASSTRINGS)) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  // The rectangle starts right of the check box already, so the fill below does not paint over it.
  CRect rc(dis->rcItem);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  dc->FillSolidRect(&rc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  CString text;
  GetText(int(dis->itemID), text);
  CFont* font = GetFont();
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  // Disabled goes before selected: a disabled row has grey text even on the highlight colour.
  const COLORREF colour = (dis->itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT)
                          : selected                      ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                          : GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF oldColour = dc->SetTextColor(colour);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // Leaves a gap of 2 pixels before the text.
  rc.left += 2;
  dc->DrawText(text, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // Mode, colour and font are put back, since the device context belongs to the caller.
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldColour);
  if (oldFont) dc->SelectObject(oldFont);
}
// Works on the item's Qt flag, which the delegate passes on as ODS_DISABLED when the row is drawn.
// An index out of range is ignored.
void CCheckListBox::Enable(int nIndex, BOOL bEnabled) {
  auto* l = qobject_cast<QListWidget*>(Widget(m_hWnd));
  if (!l || nIndex < 0 || nIndex >= l->count()) return;
  QListWidgetItem* it = l->item(nIndex);
  it->setFlags(bEnabled ? (it->flags() | Qt::ItemIsEnabled) : (it->flags() & ~Qt::ItemIsEnabled));
}
int CCheckListBox::CalcMinimumItemHeight() {
  // The taller of a line of the list's font and the check box, with a pixel above and below.
  QWidget* w = Widget(m_hWnd);
  if (!w) return 0;
  int box = w->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w);
  // With a line of 15 pixels and a box of 13 the result is 17.
  return std::max(w->fontMetrics().height(), box) + 2;
}
// Reads the flag that Enable sets; a row that does not exist counts as disabled.
BOOL CCheckListBox::IsEnabled(int nIndex) const {
  auto* l = qobject_cast<QListWidget*>(Widget(m_hWnd));
  if (!l || nIndex < 0 || nIndex >= l->count()) return FALSE;
  return (l->item(nIndex)->flags() & Qt::ItemIsEnabled) ? TRUE : FALSE;
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CProgressCtrl::GetRange(int& nLower, int& nUpper) {
  // wParam chooses the bound: TRUE asks for the lower one and FALSE for the upper.
  nLower = (int)SendMessage(PBM_GETRANGE, TRUE);
  nUpper = (int)SendMessage(PBM_GETRANGE, FALSE);
}
BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  DWORD r = GetRange();
  // The packed range has the upper bound in the low word, as UDM_GETRANGE returns it. The casts to
  // short keep negative bounds: 0xFFF6 becomes -10.
  lower = (short)HIWORD(r);
  upper = (short)LOWORD(r);
}
void CSpinButtonCtrl::ClickArrow(BOOL bUp) {
  QWidget* w = Widget(m_hWnd);
  if (!w) return;
  // A real click on the arrow, so the parent is asked by UDN_DELTAPOS and gets the scroll messages
  // just as when the user presses it.
  if (auto* b = w->findChild<QToolButton*>(bUp ? "up" : "down")) b->click();
}
BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("msctls_trackbar32", nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
}
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  TCITEM item{};
  item.mask = TCIF_TEXT;
  // The cast is harmless because inserting reads the text and does not write to it. The mask names
  // the text alone, so the tab's value starts as 0.
  item.pszText = const_cast<LPTSTR>(lpszItem);
  return InsertItem(nItem, &item);
}
