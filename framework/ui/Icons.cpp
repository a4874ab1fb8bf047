// Icons of the resource libraries, the pictures that dialog templates name, and bitmap buttons.
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "res/Templates.h"
#include "ui/CDC.h"
#include "ui/Controls.h"
#include "ui/Gdi.h"
#include "ui/internal/HitTipsImpl.h"
#include "ui/internal/WndImpl.h"

namespace ulm::ui {
namespace {

// Icon handles are the icons' resource names, as the drawing layer reads them: MAKEINTRESOURCE(n)
// for numbered icons (the IDI_* numbers for the standard ones), and a kept copy of the upper-case
// text for named ones. The pictures are kept by handle once loaded.
std::map<uintptr_t, QPixmap>& iconTable() {
  static std::map<uintptr_t, QPixmap> t;
  return t;
}

LPCTSTR InternName(const CString& upper) {
  static std::set<std::string> names;
  return names.insert(std::string(upper.GetString())).first->c_str();
}

// The handle of a resource name: "#n" and MAKEINTRESOURCE(n) are the same icon.
HICON HandleOfName(LPCTSTR lpszName) {
  if (IS_INTRESOURCE(lpszName)) return reinterpret_cast<HICON>(const_cast<char*>(lpszName));
  if (lpszName[0] == '#') {
    char* end = nullptr;
    unsigned long n = strtoul(lpszName + 1, &end, 10);
    if (end && *end == 0 && n > 0 && n <= 0xFFFF) return reinterpret_cast<HICON>((uintptr_t)n);
  }
  CString upper(lpszName);
  upper.MakeUpper();
  return reinterpret_cast<HICON>(const_cast<char*>(InternName(upper)));
}

// The standard icons of message boxes and windows, by their numbers.
QStyle::StandardPixmap StandardOf(uintptr_t id) {
  switch (id) {
    case 32513:  // IDI_HAND / IDI_ERROR
      return QStyle::SP_MessageBoxCritical;
    case 32514:  // IDI_QUESTION
      return QStyle::SP_MessageBoxQuestion;
    case 32515:  // IDI_EXCLAMATION / IDI_WARNING
      return QStyle::SP_MessageBoxWarning;
    case 32516:  // IDI_ASTERISK / IDI_INFORMATION
      return QStyle::SP_MessageBoxInformation;
    default:  // IDI_APPLICATION, IDI_WINLOGO
      return QStyle::SP_DesktopIcon;
  }
}

// The image of an icon file that suits a window's large icon: 32 by 32 when the file has it, else
// the largest.
QPixmap PixmapOfIconFile(const std::vector<unsigned char>& data) {
  QByteArray bytes(reinterpret_cast<const char*>(data.data()), (qsizetype)data.size());
  QBuffer buf(&bytes);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf, "ICO");
  QImage best;
  for (int i = 0, n = ulm_max(reader.imageCount(), 1); i < n; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    QImage img = reader.read();
    if (img.isNull()) continue;
    if (img.width() == 32) return QPixmap::fromImage(img);
    if (best.isNull() || img.width() > best.width()) best = img;
  }
  return QPixmap::fromImage(best);
}

// Keeps the pictures a control made from its template's names until the control goes.
struct OwnedImage {
  CBitmap bitmap;
};

}  // namespace

// Icons made from pictures: each handle is a byte of its own, freed by DestroyIcon.
static std::set<uintptr_t>& madeIcons() {
  static std::set<uintptr_t> s;
  return s;
}

HICON MakeIcon(const QPixmap& pm) {
  if (pm.isNull()) return nullptr;
  // The handle reads as an empty name where an icon's handle is taken for its resource name.
  const auto h = reinterpret_cast<uintptr_t>(new char[1]{0});
  madeIcons().insert(h);
  iconTable()[h] = pm;
  return reinterpret_cast<HICON>(h);
}

bool IsMadeIcon(HICON h) { return madeIcons().count(reinterpret_cast<uintptr_t>(h)) != 0; }

QPixmap PixmapOfIcon(HICON h) {
  auto& p = iconTable();
  auto it = p.find(reinterpret_cast<uintptr_t>(h));
  return it == p.end() ? QPixmap() : it->second;
}

HICON LoadIconResource(HINSTANCE hInst, LPCTSTR lpszName) {
  if (!lpszName || (!IS_INTRESOURCE(lpszName) && !*lpszName)) return nullptr;
  const ulm::res::BinaryResource* b = AfxFindBinaryResource(hInst, lpszName, RT_ICON);
  if (!b) return nullptr;
  QPixmap pm = PixmapOfIconFile(b->data);
  if (pm.isNull()) return nullptr;
  // The same icon asked for again is the same handle, as shared icons are.
  HICON h = HandleOfName(lpszName);
  iconTable()[reinterpret_cast<uintptr_t>(h)] = pm;
  return h;
}

HICON LoadStandardIconById(LPCTSTR lpszName) {
  if (!IS_INTRESOURCE(lpszName)) return nullptr;
  uintptr_t id = reinterpret_cast<uintptr_t>(lpszName);
  if (id < 32512 || id > 32517) return nullptr;
  auto& p = iconTable();
  if (!p.count(id)) {
    EnsureApplication();
    p[id] = QApplication::style()->standardIcon(StandardOf(id)).pixmap(32, 32);
  }
  return reinterpret_cast<HICON>(id);
}

// Gives a static or button control of a template the icon or bitmap its text names; static
// pictures take the picture's size unless the template says to keep the control's.
void ApplyTemplateImage(HWND hCtl, const ulm::res::ControlTemplate& c) {
  WndRec* r = Lookup(hCtl);
  if (!r || c.text.empty()) return;
  CString cls(c.className.c_str());
  CString name(c.text.c_str());
  bool isStatic = cls.CompareNoCase("Static") == 0;
  bool isButton = cls.CompareNoCase("Button") == 0;
  UINT type = c.style & SS_TYPEMASK;
  bool wantIcon = (isStatic && type == SS_ICON) || (isButton && (c.style & BS_ICON));
  bool wantBitmap = (isStatic && type == SS_BITMAP) || (isButton && (c.style & BS_BITMAP));
  QSize size;
  if (wantIcon) {
    HICON h = LoadIconResource(nullptr, name);
    if (!h) return;
    ::SendMessage(hCtl, isStatic ? STM_SETICON : BM_SETIMAGE, isStatic ? (WPARAM)h : IMAGE_ICON,
                  isStatic ? 0 : (LPARAM)h);
    size = PixmapOfIcon(h).size();
  } else if (wantBitmap) {
    auto owned = std::make_shared<OwnedImage>();
    if (!owned->bitmap.LoadBitmap(name)) return;
    HBITMAP h = (HBITMAP)owned->bitmap.m_hObject;
    ::SendMessage(hCtl, isStatic ? STM_SETIMAGE : BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)h);
    size = PixmapOfBitmap(h).size();
    r = Lookup(hCtl);
    if (r) r->templateImage = owned;
  } else {
    return;
  }
  if (isStatic && r && r->widget && !(c.style & (SS_REALSIZECONTROL | SS_CENTERIMAGE)) && size.isValid())
    r->widget->resize(size);
}

void SetButtonImages(HWND hButton, HBITMAP up, HBITMAP down, HBITMAP focus, HBITMAP disabled) {
  WndRec* r = Lookup(hButton);
  auto* b = r ? qobject_cast<QAbstractButton*>(r->widget.data()) : nullptr;
  if (!b) return;
  QPixmap pmUp = PixmapOfBitmap(up), pmDown = PixmapOfBitmap(down);
  QPixmap pmFocus = PixmapOfBitmap(focus), pmDisabled = PixmapOfBitmap(disabled);
  auto iconFor = [=](bool pressed) {
    QIcon icon;
    const QPixmap& normal = pressed && !pmDown.isNull() ? pmDown : pmUp;
    icon.addPixmap(normal, QIcon::Normal);
    // The style shows the Active image while the button has the focus.
    icon.addPixmap(pressed && !pmDown.isNull() ? pmDown : (pmFocus.isNull() ? normal : pmFocus),
                   QIcon::Active);
    icon.addPixmap(pmDisabled.isNull() ? normal : pmDisabled, QIcon::Disabled);
    return icon;
  };
  b->setText(QString());
  b->setIcon(iconFor(false));
  b->setIconSize(pmUp.size());
  QObject::disconnect(b, &QAbstractButton::pressed, nullptr, nullptr);
  QObject::disconnect(b, &QAbstractButton::released, nullptr, nullptr);
  QObject::connect(b, &QAbstractButton::pressed, b, [b, iconFor] { b->setIcon(iconFor(true)); });
  QObject::connect(b, &QAbstractButton::released, b, [b, iconFor] { b->setIcon(iconFor(false)); });
}

}  // namespace ulm::ui

using namespace ulm::ui;

HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName) {
  if (!hInstance && IS_INTRESOURCE(lpIconName) && (uintptr_t)lpIconName >= 32512 &&
      (uintptr_t)lpIconName <= 32517)
    return LoadStandardIconById(lpIconName);
  return LoadIconResource(hInstance, lpIconName);
}

BOOL DestroyIcon(HICON hIcon) {
  const auto h = reinterpret_cast<uintptr_t>(hIcon);
  if (!iconTable().count(h)) return FALSE;
  // Icons made from pictures go; icons loaded from resources are shared and stay.
  if (madeIcons().erase(h)) {
    iconTable().erase(h);
    delete[] reinterpret_cast<char*>(h);
  }
  return TRUE;
}

BOOL GetIconSize(HICON hIcon, SIZE* pSize) {
  QPixmap pm = PixmapOfIcon(hIcon);
  if (pm.isNull()) return FALSE;
  if (pSize) *pSize = {pm.width(), pm.height()};
  return TRUE;
}

// ---------------------------------------------------------------- CBitmapButton

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

BOOL CBitmapButton::LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel,
                                LPCTSTR lpszBitmapResourceFocus, LPCTSTR lpszBitmapResourceDisabled) {
  m_bitmap.DeleteObject();
  m_bitmapSel.DeleteObject();
  m_bitmapFocus.DeleteObject();
  m_bitmapDisabled.DeleteObject();
  // The up image is required; the others are optional.
  if (!m_bitmap.LoadBitmap(lpszBitmapResource)) return FALSE;
  BOOL ok = TRUE;
  if (lpszBitmapResourceSel && !m_bitmapSel.LoadBitmap(lpszBitmapResourceSel)) ok = FALSE;
  if (lpszBitmapResourceFocus) m_bitmapFocus.LoadBitmap(lpszBitmapResourceFocus);
  if (lpszBitmapResourceDisabled) m_bitmapDisabled.LoadBitmap(lpszBitmapResourceDisabled);
  ShowImages();
  return ok;
}

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel,
                                UINT nIDBitmapResourceFocus, UINT nIDBitmapResourceDisabled) {
  auto name = [](UINT id) { return id ? MAKEINTRESOURCE(id) : (LPCTSTR) nullptr; };
  return LoadBitmaps(name(nIDBitmapResource), name(nIDBitmapResourceSel), name(nIDBitmapResourceFocus),
                     name(nIDBitmapResourceDisabled));
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent) {
  if (!pParent || !SubclassDlgItem(nID, pParent)) return FALSE;
  CString base;
  GetWindowText(base);
  if (base.IsEmpty()) return FALSE;
  // The images are named by the button's text with U (up), D (down), F (focus), X (disabled).
  if (!LoadBitmaps(base + "U", base + "D", nullptr, nullptr)) return FALSE;
  CString focus = base + "F", disabled = base + "X";
  if (AfxFindBinaryResource(nullptr, focus, RT_BITMAP)) m_bitmapFocus.LoadBitmap(focus);
  if (AfxFindBinaryResource(nullptr, disabled, RT_BITMAP)) m_bitmapDisabled.LoadBitmap(disabled);
  ShowImages();
  SizeToContent();
  return TRUE;
}

void CBitmapButton::SizeToContent() {
  QPixmap pm = PixmapOfBitmap((HBITMAP)m_bitmap.m_hObject);
  if (pm.isNull() || !m_hWnd) return;
  SetWindowPos(nullptr, 0, 0, pm.width(), pm.height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::ShowImages() {
  if (m_hWnd)
    SetButtonImages(m_hWnd, (HBITMAP)m_bitmap.m_hObject, (HBITMAP)m_bitmapSel.m_hObject,
                    (HBITMAP)m_bitmapFocus.m_hObject, (HBITMAP)m_bitmapDisabled.m_hObject);
}

void CBitmapButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  ShowImages();
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (!lpDIS || !m_bitmap.m_hObject) return;
  UINT state = lpDIS->itemState;
  CBitmap* pBitmap = &m_bitmap;
  if ((state & ODS_SELECTED) && m_bitmapSel.m_hObject)
    pBitmap = &m_bitmapSel;
  else if ((state & ODS_FOCUS) && m_bitmapFocus.m_hObject)
    pBitmap = &m_bitmapFocus;
  else if ((state & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
    pBitmap = &m_bitmapDisabled;
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CDC memDC;
  if (!pDC || !memDC.CreateCompatibleDC(pDC)) return;
  CBitmap* pOld = memDC.SelectObject(pBitmap);
  CRect rect(lpDIS->rcItem);
  pDC->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memDC, 0, 0, SRCCOPY);
  memDC.SelectObject(pOld);
}
