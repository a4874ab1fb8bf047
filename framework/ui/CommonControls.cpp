// Image lists, tool tips and the date and time picker.
#include <QDateTimeEdit>
#include <QImage>
#include <QLabel>
#include <QHelpEvent>
#include <QPixmap>
#include <QToolTip>
#include <QTreeWidget>
#include <cstdlib>
#include <cstring>
#include <map>

#include "res/Templates.h"
#include "ui/CommonControls.h"
#include "ui/Gdi.h"
#include "ui/internal/HitTipsImpl.h"
#include "ui/internal/WndImpl.h"

namespace ulm::ui {

// Backs image lists, tool tips and the date and time picker with Qt objects. Image lists are
// records in one shared map under generated handles; a CImageList holds the handle and looks the
// record up when it needs it, so a deleted handle yields a failure value, not a dangling pointer.
// Dragging shares one state: BeginDrag picks the image, DragEnter shows it, EndDrag clears it, in
// that order. Tool tips are either set on the widget as fixed text or asked for by WM_NOTIFY when
// the tip shows. The picker answers DTM_ messages from a QDateTimeEdit and reports changes to its
// parent.
struct ImageListRec {
  // Size of one image. A cx of zero or less means square images, settled from the height of the
  // first bitmap added; cy follows each bitmap that AddImage cuts.
  int cx = 16, cy = 16;
  COLORREF bk = CLR_NONE;
  std::vector<QPixmap> images;
  // Back pointer for FromHandle, not an ownership. It is null for a list from MakeImageList until
  // Attach sets it.
  CImageList* owner = nullptr;
};

namespace {
// The map owns the records: erasing an entry frees its pixmaps. Being a local static, it exists as
// soon as anything first asks for it, whatever the order of static construction.
std::map<HIMAGELIST, std::unique_ptr<ImageListRec>>& lists() {
  static std::map<HIMAGELIST, std::unique_ptr<ImageListRec>> m;
  return m;
}
// Handles are plain keys, not addresses. The counter only goes up, so the handle of a deleted list
// does not come to mean a newer one.
uintptr_t g_nextList = 0x5000;

ImageListRec* ListRec(HIMAGELIST h) {
  auto it = lists().find(h);
  return it == lists().end() ? nullptr : it->second.get();
}

int AddImage(ImageListRec& r, QImage img, COLORREF crMask);

// Cuts a bitmap of the resource libraries into images; the mask colour becomes transparent.
int AddBitmap(ImageListRec& r, const unsigned char* data, size_t size, COLORREF crMask) {
  QImage img;
  if (!img.loadFromData(data, (int)size, "BMP")) return -1;
  return AddImage(r, img, crMask);
}

// Returns the index of the first new image, or -1 for a null picture. With cx 16, a 70x16 strip
// added to a list of three gives images at x 0, 16, 32 and 48 and returns 3; the last six columns
// are dropped because they do not fill an image.
int AddImage(ImageListRec& r, QImage img, COLORREF crMask) {
  if (img.isNull()) return -1;
  // The loop below reads 32-bit pixels straight from the scan lines and needs an alpha channel to
  // write transparency into.
  img = img.convertToFormat(QImage::Format_ARGB32);
  if (crMask != CLR_NONE && crMask != CLR_DEFAULT) {
    // COLORREF keeps red in the low byte and QRgb keeps it in the third, so the colour is rebuilt
    // from its parts: 0x0000FF becomes 0xFFFF0000. The comparison then ignores alpha on both
    // sides.
    QRgb mask = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        if ((line[x] & 0xFFFFFF) == (mask & 0xFFFFFF)) line[x] = 0;
    }
  }
  int first = (int)r.images.size();
  // Must be settled before the cutting loop, which steps by cx and would never end with a step of
  // zero. A 64x16 strip then gives four 16x16 images.
  if (r.cx <= 0) r.cx = img.height();
  r.cy = img.height();
  for (int x = 0; x + r.cx <= img.width(); x += r.cx)
    r.images.push_back(QPixmap::fromImage(img.copy(x, 0, r.cx, r.cy)));
  return first;
}
}  // namespace

HIMAGELIST MakeImageList(const QPixmap& pm);

// The picture of an image of a list, for list and tree controls (null when there is none).
QPixmap ImageListPixmap(HIMAGELIST h, int index) {
  ImageListRec* r = ListRec(h);
  if (!r || index < 0 || index >= (int)r->images.size()) return QPixmap();
  return r->images[index];
}

}  // namespace ulm::ui

using namespace ulm::ui;

// ---------------------------------------------------------------- CImageList

CImageList::CImageList() = default;
CImageList::~CImageList() {
  DeleteImageList();
}

HIMAGELIST CImageList::GetSafeHandle() const {
  const volatile void* self = this;
  return self ? m_hImageList : nullptr;
}

// Any list already held is deleted first, so its handle and images are gone even where the caller
// wants the same size again. The colour flags and growth counts have no effect here.
BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
  DeleteImageList();
  auto rec = std::make_unique<ImageListRec>();
  rec->cx = cx;
  rec->cy = cy;
  rec->owner = this;
  m_hImageList = reinterpret_cast<HIMAGELIST>(g_nextList++);
  lists()[m_hImageList] = std::move(rec);
  return TRUE;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

// A missing resource returns before the old list is touched. After that point the old list is
// gone, and a picture that cannot be read leaves an empty list and FALSE. The height is passed as
// 0 because AddImage takes it from the bitmap.
BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
  const ulm::res::BinaryResource* b = AfxFindBinaryResource(nullptr, lpszBitmapID, RT_BITMAP);
  if (!b) return FALSE;
  Create(cx, 0, ILC_COLOR24 | ILC_MASK, 0, nGrow);
  return AddBitmap(*ListRec(m_hImageList), b->data.data(), b->data.size(), crMask) >= 0;
}

int CImageList::AddResource(UINT nBitmapID, COLORREF crMask) {
  ImageListRec* r = ListRec(m_hImageList);
  const ulm::res::BinaryResource* b = AfxFindBinaryResource(nullptr, MAKEINTRESOURCE(nBitmapID), RT_BITMAP);
  if (!r || !b) return -1;
  return AddBitmap(*r, b->data.data(), b->data.size(), crMask);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  ImageListRec* r = ListRec(m_hImageList);
  if (!r || !pbmImage) return -1;
  return AddImage(*r, PixmapOfBitmap((HBITMAP)*pbmImage).toImage(), crMask);
}

// Transparency comes from the mask bitmap alone, so AddImage gets CLR_NONE and no colour is keyed
// out. Pixels outside the mask's area keep their own alpha.
int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  ImageListRec* r = ListRec(m_hImageList);
  if (!r || !pbmImage) return -1;
  QImage img = PixmapOfBitmap((HBITMAP)*pbmImage).toImage().convertToFormat(QImage::Format_ARGB32);
  if (pbmMask) {
    // White in the mask marks the transparent pixels.
    QImage mask = PixmapOfBitmap((HBITMAP)*pbmMask).toImage();
    for (int y = 0; y < img.height() && y < mask.height(); ++y)
      for (int x = 0; x < img.width() && x < mask.width(); ++x)
        if ((mask.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) img.setPixel(x, y, 0);
  }
  return AddImage(*r, img, CLR_NONE);
}

int CImageList::AddPixels(const DWORD* pixels, int cx, int cy) {
  ImageListRec* r = ListRec(m_hImageList);
  if (!r || !pixels || cx <= 0 || cy <= 0) return -1;
  // This QImage only wraps the caller's memory, with rows of cx * 4 bytes and no padding. The copy
  // on the next line is what lets the caller free or reuse the pixels afterwards.
  QImage img(reinterpret_cast<const uchar*>(pixels), cx, cy, cx * 4, QImage::Format_ARGB32);
  r->images.push_back(QPixmap::fromImage(img.copy()));
  return (int)r->images.size() - 1;
}

int CImageList::Add(HICON hIcon) {
  ImageListRec* r = ListRec(m_hImageList);
  QPixmap pm = PixmapOfIcon(hIcon);
  if (!r || pm.isNull()) return -1;
  // Images of a list share one size, so a 32x32 icon added to a 16x16 list is stored as 16x16.
  // Without a size in the list the icon keeps its own.
  if (r->cx > 0 && r->cy > 0 && pm.size() != QSize(r->cx, r->cy))
    pm = pm.scaled(r->cx, r->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  r->images.push_back(pm);
  return (int)r->images.size() - 1;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  lists().erase(m_hImageList);
  m_hImageList = nullptr;
  return TRUE;
}

// Takes over the list: from here this object's destructor deletes it. Refused when the object
// already holds a list, which would otherwise be lost, or when the handle is unknown.
BOOL CImageList::Attach(HIMAGELIST hImageList) {
  if (m_hImageList || !ListRec(hImageList)) return FALSE;
  m_hImageList = hImageList;
  ListRec(hImageList)->owner = this;
  return TRUE;
}

// The list stays in the map with no owner, so the taker of the handle has to see to its deletion,
// for instance by attaching it to another CImageList.
HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  if (ImageListRec* r = ListRec(h)) r->owner = nullptr;
  m_hImageList = nullptr;
  return h;
}

int CImageList::GetImageCount() const {
  ImageListRec* r = ListRec(m_hImageList);
  return r ? (int)r->images.size() : 0;
}

// An index of -1 empties the list but keeps the list itself and its handle. Removing one image
// moves the later ones down: after removing 2 of five, the old 3 and 4 are 2 and 3.
BOOL CImageList::Remove(int nImage) {
  ImageListRec* r = ListRec(m_hImageList);
  if (!r) return FALSE;
  if (nImage == -1) {
    r->images.clear();
    return TRUE;
  }
  if (nImage < 0 || nImage >= (int)r->images.size()) return FALSE;
  r->images.erase(r->images.begin() + nImage);
  return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF cr) {
  ImageListRec* r = ListRec(m_hImageList);
  if (!r) return CLR_NONE;
  COLORREF old = r->bk;
  r->bk = cr;
  return old;
}

COLORREF CImageList::GetBkColor() const {
  ImageListRec* r = ListRec(m_hImageList);
  return r ? r->bk : CLR_NONE;
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const {
  ImageListRec* r = ListRec(m_hImageList);
  if (!r) return FALSE;
  if (cx) *cx = r->cx;
  if (cy) *cy = r->cy;
  return TRUE;
}

// Finds only the object that created or attached the list; no temporary object is made for an
// unowned handle.
CImageList* CImageList::FromHandle(HIMAGELIST h) {
  ImageListRec* r = ListRec(h);
  return r ? r->owner : nullptr;
}

// ---------------------------------------------------------------- dragging images

namespace {
struct DragState {
  QPixmap image;
  QPoint hotSpot;
  // The window whose client coordinates the drag points are in; null means they are screen
  // coordinates.
  HWND lock = nullptr;
  // The floating label, made by DragEnter and owned by this state until EndDrag deletes it.
  QWidget* shown = nullptr;
};
// Made on first use: pixmaps exist only once the application does.
DragState& Drag() {
  static DragState* d = new DragState;
  return *d;
}

void PlaceDrag(CPoint pt) {
  if (!Drag().shown) return;
  POINT p{pt.x, pt.y};
  if (Drag().lock) ::ClientToScreen(Drag().lock, &p);
  // The hot spot stays under the pointer. With a client point (100, 80), a client origin at (200,
  // 100) on the screen and a hot spot of (5, 5), the label goes to (295, 175).
  Drag().shown->move(p.x - Drag().hotSpot.x(), p.y - Drag().hotSpot.y());
}
}  // namespace

BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot) {
  ImageListRec* r = ListRec(m_hImageList);
  if (!r || nImage < 0 || nImage >= (int)r->images.size()) return FALSE;
  // Clears a drag left over from before. It has to come ahead of the two assignments, since it
  // resets the whole state.
  EndDrag();
  Drag().image = r->images[nImage];
  Drag().hotSpot = QPoint(ptHotSpot.x, ptHotSpot.y);
  return TRUE;
}

BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point) {
  if (Drag().image.isNull()) return FALSE;
  Drag().lock = ulm_SafeHwnd(pWndLock);
  // One label serves the whole drag: entering another window after DragLeave only changes the lock
  // window, moves the label and shows it again.
  if (!Drag().shown) {
    auto* label = new QLabel;
    // The label lies under the pointer, so it must let input through; otherwise it would take the
    // mouse events meant for the windows below.
    label->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setPixmap(Drag().image);
    label->resize(Drag().image.size());
    label->setWindowOpacity(0.7);
    Drag().shown = label;
  }
  PlaceDrag(point);
  Drag().shown->show();
  return TRUE;
}

BOOL CImageList::DragMove(CPoint pt) {
  if (!Drag().shown) return FALSE;
  PlaceDrag(pt);
  return TRUE;
}

// Only hides the label. Image and hot spot stay, so a later DragEnter goes on with the same drag.
BOOL CImageList::DragLeave(CWnd*) {
  if (Drag().shown) Drag().shown->hide();
  return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL bShow) {
  if (!Drag().shown) return FALSE;
  Drag().shown->setVisible(bShow);
  return TRUE;
}

// May be called with no drag running: deleting null does nothing and the state is simply reset.
void CImageList::EndDrag() {
  delete Drag().shown;
  Drag() = DragState{};
}

// A picture as a one-image list (the drag image of a tree or list item).
HIMAGELIST ulm::ui::MakeImageList(const QPixmap& pm) {
  auto rec = std::make_unique<ImageListRec>();
  rec->cx = pm.width();
  rec->cy = pm.height();
  rec->images.push_back(pm);
  HIMAGELIST h = reinterpret_cast<HIMAGELIST>(g_nextList++);
  lists()[h] = std::move(rec);
  return h;
}

// ---------------------------------------------------------------- CToolTipCtrl

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  return CreateEx(0, "tooltips_class32", nullptr, WS_POPUP | dwStyle, 0, 0, 0, 0, ulm_SafeHwnd(pParentWnd),
                  nullptr);
}

namespace {

// Asks the tip control of a window for its tip when the platform would show one.
class TipCallbackFilter : public QObject {
 public:
  TipCallbackFilter(HWND tip, HWND h, QObject* parent) : QObject(parent), m_tip(tip), m_h(h) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::ToolTip) return false;
    // The tip control is looked up each time: it may be gone before the window.
    auto* tip = dynamic_cast<CToolTipCtrl*>(CWnd::FromHandlePermanent(m_tip));
    if (!tip) return false;
    auto* he = static_cast<QHelpEvent*>(e);
    tip->ShowTipAt(m_h, POINT{he->pos().x(), he->pos().y()});
    return true;
  }

 private:
  HWND m_tip;
  HWND m_h;
};

}  // namespace

// Returns the text shown, or an empty string when there is no tip. Tools are matched by window
// alone, and if several share one window the last added is used.
CString CToolTipCtrl::ShowTipAt(HWND hWnd, POINT pt) {
  const Tool* tool = nullptr;
  for (auto& t : m_tools)
    if (t.hWnd == hWnd) tool = &t;
  QWidget* w = Widget(hWnd);
  if (!tool || !w || !m_bActive) return CString();
  CString text = tool->text;
  if (tool->callback) {
    NMTTDISPINFO info{};
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = tool->id;
    info.hdr.code = TTN_NEEDTEXT;
    // The answering window may either write into szText or point lpszText at its own string. If it
    // does neither, the zeroed buffer reads as an empty text and no tip appears.
    info.lpszText = info.szText;
    ::SendMessage(hWnd, WM_NOTIFY, (WPARAM)tool->id, reinterpret_cast<LPARAM>(&info));
    text = info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK ? CString(info.lpszText) : CString();
  }
  if (text.IsEmpty()) {
    QToolTip::hideText();
    return text;
  }
  QToolTip::showText(w->mapToGlobal(QPoint(pt.x, pt.y)), QString::fromUtf8(text.GetString()), w);
  return text;
}

void CToolTipCtrl::Pop() { QToolTip::hideText(); }

void CToolTipCtrl::Apply(const Tool& t) {
  QWidget* w = Widget(t.hWnd);
  if (!w) return;
  if (t.callback) {
    // The text is asked for when the tip shows: the widget's own tip stays empty.
    if (!w->property("ulmTipFilter").toBool()) {
      w->installEventFilter(new TipCallbackFilter(m_hWnd, t.hWnd, w));
      w->setProperty("ulmTipFilter", true);
    }
    return;
  }
  // An inactive control sets an empty text, which is how Qt removes a tip. The real text stays in
  // m_tools.
  QString text = m_bActive ? QString::fromUtf8(t.text.GetString()) : QString();
  w->setToolTip(text);
  if (QWidget* proxy = w->focusProxy()) proxy->setToolTip(text);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT, UINT_PTR nIDTool) {
  if (!pWnd || !pWnd->m_hWnd) return FALSE;
  // Removing first keeps one entry per window and id, so adding a tool again replaces its text.
  DelTool(pWnd, nIDTool);
  // LPSTR_TEXTCALLBACK is a marker value, not a readable string, so it has to be recognised before
  // a string is built from the pointer.
  const bool callback = lpszText == LPSTR_TEXTCALLBACK;
  m_tools.push_back({pWnd->m_hWnd, nIDTool, lpszText && !callback ? lpszText : "", callback});
  Apply(m_tools.back());
  return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  CString s;
  s.LoadString(nIDText);
  return AddTool(pWnd, s, lpRectTool, nIDTool);
}

// Clears the widget's tip by applying an emptied copy while the control is briefly inactive, then
// restores the flag and drops the entry. For a callback tool the filter stays on the widget, but
// ShowTipAt then finds no tool for it.
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  for (auto it = m_tools.begin(); it != m_tools.end(); ++it) {
    if (it->hWnd == ulm_SafeHwnd(pWnd) && it->id == nIDTool) {
      Tool t = *it;
      t.text.Empty();
      bool active = m_bActive;
      m_bActive = FALSE;
      Apply(t);
      m_bActive = active;
      m_tools.erase(it);
      return;
    }
  }
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  for (auto& t : m_tools)
    if (t.hWnd == ulm_SafeHwnd(pWnd) && t.id == nIDTool) {
      // The callback flag is left as it is, so a callback tool goes on asking for its text and
      // ignores this one.
      t.text = lpszText ? lpszText : "";
      Apply(t);
    }
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool) {
  CString s;
  s.LoadString(nIDText);
  UpdateTipText(s, pWnd, nIDTool);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
  str.Empty();
  for (auto& t : m_tools)
    if (t.hWnd == ulm_SafeHwnd(pWnd) && t.id == nIDTool) str = t.text;
}

// Fixed tips are taken off or put back on the widgets here; callback tools are stopped by the
// check of m_bActive in ShowTipAt.
void CToolTipCtrl::Activate(BOOL bActivate) {
  m_bActive = bActivate;
  for (auto& t : m_tools) Apply(t);
}

// ---------------------------------------------------------------- tips by hit test

CString ulm::ui::ShowHitTestTip(WndRec* rec, const QPoint& pos) {
  // Asks the window object which tool lies at the position, gets its text directly or by
  // WM_NOTIFY, and returns what was shown. A result of -1 means no tool there and hides any tip
  // still up.
  QWidget* w = rec ? rec->widget.data() : nullptr;
  auto* target = rec ? dynamic_cast<CToolHitTest*>(rec->pWnd) : nullptr;
  if (!w || !target) return CString();
  TOOLINFO ti;
  ti.hwnd = rec->h;
  INT_PTR hit = target->OnToolHitTest(CPoint(pos.x(), pos.y()), &ti);
  CString text;
  if (ti.lpszText == LPSTR_TEXTCALLBACK) {
    // The tool's window names the text when asked, as for a tool added with a callback text.
    if (hit != -1) {
      NMTTDISPINFO info{};
      info.hdr.hwndFrom = rec->h;
      info.hdr.idFrom = ti.uId;
      info.hdr.code = TTN_NEEDTEXT;
      info.uFlags = ti.uFlags;
      info.lpszText = info.szText;
      ::SendMessage(ti.hwnd ? ti.hwnd : rec->h, WM_NOTIFY, (WPARAM)ti.uId, reinterpret_cast<LPARAM>(&info));
      if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK) text = info.lpszText;
    }
  } else if (ti.lpszText) {
    if (hit != -1) text = ti.lpszText;
    // The hit test hands over a text allocated with malloc, which is freed here even when the hit
    // is -1. The callback marker is sorted out earlier because it must not reach free.
    free(ti.lpszText);
  }
  if (hit == -1 || text.IsEmpty()) {
    QToolTip::hideText();
    return CString();
  }
  // A tip centred on its tool stands below the middle of the tool's area; others at the mouse.
  QRect area(QPoint(ti.rect.left, ti.rect.top), QPoint(ti.rect.right - 1, ti.rect.bottom - 1));
  QPoint at = pos;
  if ((ti.uFlags & TTF_CENTERTIP) && area.isValid()) at = QPoint(area.center().x(), area.bottom());
  // With an area given, Qt keeps the tip only while the mouse stays inside it.
  QToolTip::showText(w->mapToGlobal(at), QString::fromUtf8(text.GetString()), w,
                     area.isValid() ? area : QRect());
  return text;
}

BOOL EnableToolTips(CWnd* pWnd, BOOL bEnable) {
  if (!pWnd) return FALSE;
  const BOOL was = (pWnd->m_nFlags & WF_TOOLTIPS) != 0;
  if (bEnable)
    pWnd->m_nFlags |= WF_TOOLTIPS;
  else
    pWnd->m_nFlags &= ~UINT(WF_TOOLTIPS);
  return was;
}

void CancelToolTips() { QToolTip::hideText(); }

HICON ExtractIcon(CImageList& list, int nImage) {
  ImageListRec* r = ListRec(list.m_hImageList);
  if (!r || nImage < 0 || nImage >= (int)r->images.size()) return nullptr;
  return MakeIcon(r->images[size_t(nImage)].copy());
}

// ---------------------------------------------------------------- date and time picker

namespace ulm::ui {
namespace {

// So "h:mm tt" becomes "h:mm AP", which Qt shows with its AM/PM text. A null pattern gives an
// empty one.
QString QtFormat(const char* f) {
  // The control's pattern letters; "tt" is the AM/PM mark.
  QString s = QString::fromUtf8(f ? f : "");
  s.replace("tt", "AP");
  s.replace("'", "'");
  return s;
}

QDateTime FromSystemTime(const SYSTEMTIME& st) {
  return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond));
}

SYSTEMTIME ToSystemTime(const QDateTime& dt) {
  SYSTEMTIME st{};
  st.wYear = (WORD)dt.date().year();
  st.wMonth = (WORD)dt.date().month();
  st.wDay = (WORD)dt.date().day();
  // Qt counts Monday as 1 to Sunday as 7, SYSTEMTIME counts Sunday as 0, so 7 wraps to 0 and the
  // other days keep their number.
  st.wDayOfWeek = (WORD)(dt.date().dayOfWeek() % 7);
  st.wHour = (WORD)dt.time().hour();
  st.wMinute = (WORD)dt.time().minute();
  st.wSecond = (WORD)dt.time().second();
  return st;
}

struct DateData {
  // While true, a change of the date is not reported to the parent.
  bool quiet = false;
  // Set when the control was told to hold no date. The edit still keeps its last date underneath,
  // so this flag decides what DTM_GETSYSTEMTIME answers.
  bool none = false;
  WPARAM ranged = 0;  // the limits set (GDTR_MIN, GDTR_MAX)
};

class DateTimeClass : public WndClassProc {
 public:
  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    auto d = std::make_shared<DateData>();
    rec.extra = d.get();
    // The shared pointer keeps the state alive with the window record; rec.extra is the plain
    // pointer the handlers read.
    rec.extraOwner = d;
    auto* e = new Hooked<QDateTimeEdit>(QDateTime::currentDateTime(), parent);
    // DTS_TIMEFORMAT has more than one bit and includes that of DTS_UPDOWN, so the whole mask is
    // compared; a simple test would take an up-down date picker for a time picker.
    bool time = (rec.style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    e->setDisplayFormat(time ? "H:mm:ss" : (rec.style & DTS_LONGDATEFORMAT) ? "d MMMM yyyy" : "dd.MM.yyyy");
    e->setCalendarPopup(!time && !(rec.style & DTS_UPDOWN));
    // The slot captures the handle rather than the record, and looks it up at each change, because
    // the record may be gone by then.
    HWND h = rec.h;
    QObject::connect(e, &QDateTimeEdit::dateTimeChanged, [h](const QDateTime& dt) {
      WndRec* r = Lookup(h);
      if (!r || static_cast<DateData*>(r->extra)->quiet) return;
      NMDATETIMECHANGE nm{};
      nm.nmhdr.code = DTN_DATETIMECHANGE;
      nm.dwFlags = GDT_VALID;
      nm.st = ToSystemTime(dt);
      NotifyParentNm(*r, &nm.nmhdr);
    });
    return e;
  }
  // The window text is the date as displayed.
  bool GetText(WndRec& r, CString& text) override {
    auto* e = qobject_cast<QDateTimeEdit*>(r.widget.data());
    if (!e) return false;
    text = e->text().toUtf8().constData();
    return true;
  }
  // Returns true with *pResult filled for the messages handled here, and false for the rest.
  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* e = qobject_cast<QDateTimeEdit*>(r.widget.data());
    auto& d = *static_cast<DateData*>(r.extra);
    switch (message) {
      case DTM_GETSYSTEMTIME:
        if (d.none) {
          *pResult = GDT_NONE;
          return true;
        }
        *reinterpret_cast<SYSTEMTIME*>(lParam) = ToSystemTime(e->dateTime());
        *pResult = GDT_VALID;
        return true;
      case DTM_SETSYSTEMTIME: {
        // A date set by the program sends no DTN_DATETIMECHANGE; the guard covers each way out of
        // this case.
        Quiet q(d.quiet);
        if (wParam == GDT_NONE) {
          // Having no date is allowed only with DTS_SHOWNONE; without that style the request
          // answers 0 and the date stays in force.
          d.none = (r.style & DTS_SHOWNONE) != 0;
          *pResult = d.none;
          return true;
        }
        QDateTime dt = FromSystemTime(*reinterpret_cast<const SYSTEMTIME*>(lParam));
        // An impossible date such as 30 February is refused before anything changes, including the
        // none flag.
        if (!dt.isValid()) {
          *pResult = FALSE;
          return true;
        }
        d.none = false;
        e->setDateTime(dt);
        *pResult = TRUE;
        return true;
      }
      case DTM_SETFORMAT:
        if (lParam) e->setDisplayFormat(QtFormat(reinterpret_cast<const char*>(lParam)));
        *pResult = TRUE;
        return true;
      case DTM_SETRANGE: {
        auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (wParam & GDTR_MIN) e->setMinimumDateTime(FromSystemTime(st[0]));
        if (wParam & GDTR_MAX) e->setMaximumDateTime(FromSystemTime(st[1]));
        // The bits add up over calls: a minimum set now and a maximum set later are both reported
        // by DTM_GETRANGE.
        d.ranged |= wParam & (GDTR_MIN | GDTR_MAX);
        *pResult = TRUE;
        return true;
      }
      case DTM_GETRANGE: {
        // The limits that were set, and which of them.
        auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
        // Limits not set are returned as zeros, since the edit has built-in limits of its own that
        // would otherwise look like chosen ones.
        st[0] = st[1] = SYSTEMTIME{};
        if (d.ranged & GDTR_MIN) st[0] = ToSystemTime(e->minimumDateTime());
        if (d.ranged & GDTR_MAX) st[1] = ToSystemTime(e->maximumDateTime());
        *pResult = (LRESULT)d.ranged;
        return true;
      }
    }
    return false;
  }

 private:
  // Raises the flag for a scope and puts back the former value, not false, so nested use keeps the
  // outer scope quiet.
  struct Quiet {
    explicit Quiet(bool& f) : flag(f), old(f) { f = true; }
    ~Quiet() { flag = old; }
    bool& flag;
    bool old;
  };
};

}  // namespace

// The class object is static because its address is handed to the registry. This has to run before
// the first picker is created.
void CommonControlsRegister() {
  static DateTimeClass dt;
  RegisterClassProc("SysDateTimePick32", &dt);
}

}  // namespace ulm::ui

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SysDateTimePick32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// timeDest is written only for GDT_VALID; otherwise it keeps the caller's value.
DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const {
  SYSTEMTIME st{};
  DWORD r = GetTime(&st);
  if (r == GDT_VALID) timeDest = CTime(st);
  return r;
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew) {
  // The cast picks the SYSTEMTIME overload, since a bare nullptr would fit both.
  if (!pTimeNew) return SetTime((SYSTEMTIME*)nullptr);
  SYSTEMTIME st{};
  st.wYear = (WORD)pTimeNew->GetYear();
  st.wMonth = (WORD)pTimeNew->GetMonth();
  st.wDay = (WORD)pTimeNew->GetDay();
  st.wHour = (WORD)pTimeNew->GetHour();
  st.wMinute = (WORD)pTimeNew->GetMinute();
  st.wSecond = (WORD)pTimeNew->GetSecond();
  return SetTime(&st);
}

// A null limit leaves its flag out, so that limit is not changed. With only a maximum given, flags
// is GDTR_MAX, st[1] is filled, and the zeroed st[0] is not read.
BOOL CDateTimeCtrl::SetRange(const CTime* pMinRange, const CTime* pMaxRange) {
  SYSTEMTIME st[2]{};
  WPARAM flags = 0;
  const CTime* t[2] = {pMinRange, pMaxRange};
  for (int i = 0; i < 2; ++i) {
    if (!t[i]) continue;
    flags |= i == 0 ? GDTR_MIN : GDTR_MAX;
    st[i].wYear = (WORD)t[i]->GetYear();
    st[i].wMonth = (WORD)t[i]->GetMonth();
    st[i].wDay = (WORD)t[i]->GetDay();
    st[i].wHour = (WORD)t[i]->GetHour();
    st[i].wMinute = (WORD)t[i]->GetMinute();
    st[i].wSecond = (WORD)t[i]->GetSecond();
  }
  return (BOOL)SendMessage(DTM_SETRANGE, flags, (LPARAM)st);
}

IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
