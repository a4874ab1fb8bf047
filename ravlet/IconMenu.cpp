// The owner-drawn menu with command icons and its icon records; the process-wide cursors.
#include "ravlet/IconMenu.h"

#include <algorithm>

#include "ravlet/Resource.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"
#include "ui/Gdi.h"
#include "ui/WinMessages.h"

namespace {

// Draws menu items with icons and supplies the program's cursors. AddRavletMenuIcons fills one
// shared list with records that tie a command to its images, and has to run before items can show
// icons. Windows first asks for an item's size through MeasureItem and then has it painted by
// DrawItem; both take the text from ItemText and the font from SelectMenuFont, so the measured and
// the drawn text agree. The record list, the menu images and the cursor set are each created on
// first use and shared by the whole process. Magenta marks transparent pixels.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// The 16-pixel icon starts at 3 and ends before 19, so a highlight starting at 21 and text
// starting at 24 both stay clear of it.
constexpr int kTextX = 24;
constexpr int kIconX = 3;

// The system's menu font (from the non-client metrics).
void SelectMenuFont(CDC& dc, CFont& font) {
  NONCLIENTMETRICS metrics{};
  // The call requires the structure's size to be filled in. If the metrics or the font cannot be
  // had, the context keeps its current font and text is still measured and drawn.
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0) &&
      font.CreateFontIndirect(&metrics.lfMenuFont))
    dc.SelectObject(&font);
}

// The pixels of an image (those the list draws, its transparent ones left out), in a 16 x 16 cell.
std::vector<CPoint> ImageShape(CImageList* list, int image) {
  std::vector<CPoint> shape;
  CImageDC cell(16, 16);
  // The background is the test for the shape: whatever still has this colour after the transparent
  // draw was left out by the list.
  cell.FillSolidRect(0, 0, 16, 16, kMagenta);
  list->Draw(&cell, image, CPoint(0, 0), ILD_TRANSPARENT);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (cell.GetPixel(x, y) != kMagenta) shape.emplace_back(x, y);
  return shape;
}

}  // namespace

CMenuIconList& CMenuIconList::Get() {
  static CMenuIconList list;
  return list;
}

// A record equal to one already held is refused, so running AddRavletMenuIcons twice does not fill
// the list with duplicates.
bool CMenuIconList::Add(const MENUICONITEM& item) {
  if (std::find(m_items.begin(), m_items.end(), item) != m_items.end()) return false;
  m_items.push_back(item);
  return true;
}

// The first record for the command wins, and a command without one gives null. The pointer leads
// into m_items, so do not keep it across an Add.
const MENUICONITEM* CMenuIconList::Find(UINT command) const {
  for (const MENUICONITEM& item : m_items)
    if (item.nCommand == command) return &item;
  return nullptr;
}

CRavletCursors& RavletCursors() {
  static CRavletCursors cursors;
  return cursors;
}

HCURSOR RavletCursor(RavletCursorKind kind) {
  const CRavletCursors& c = RavletCursors();
  // A cursor set in the shared CRavletCursors takes precedence; the standard one is loaded only
  // when that handle is null. Cross, SizeAll and the default arrow skip this and cannot be
  // replaced.
  const auto either = [](HCURSOR set, LPCTSTR standard) { return set ? set : ::LoadCursor(nullptr, standard); };
  switch (kind) {
    case RavletCursorKind::Cross:
      return ::LoadCursor(nullptr, IDC_CROSS);
    case RavletCursorKind::SizeNS:
      return either(c.hSizeNS, IDC_SIZENS);
    case RavletCursorKind::SizeWE:
      return either(c.hSizeWE, IDC_SIZEWE);
    case RavletCursorKind::SizeNESW:
      return either(c.hSizeNESW, IDC_SIZENESW);
    case RavletCursorKind::SizeNWSE:
      return either(c.hSizeNWSE, IDC_SIZENWSE);
    case RavletCursorKind::SizeAll:
      return ::LoadCursor(nullptr, IDC_SIZEALL);
    case RavletCursorKind::Rotate:
      return either(c.hRotate, MAKEINTRESOURCE(IDC_RAVLET_ROTATE));
    case RavletCursorKind::Zoom:
      return either(c.hZoom, MAKEINTRESOURCE(IDC_RAVLET_ZOOM));
    default:
      return ::LoadCursor(nullptr, IDC_ARROW);
  }
}

CImageList& RavletMenuImages() {
  // Kept to the program's end, past the framework's own image lists (never destroyed at exit).
  static CImageList* images = new CImageList;
  // Filled on the first call; if creation fails the handle stays null and the next call tries
  // again.
  if (!images->GetSafeHandle()) images->Create(IDB_MENU_ICONS, 16, 0, kMagenta);
  return *images;
}

void AddRavletMenuIcons() {
  CImageList* images = &RavletMenuImages();
  // Command, image, checked image (-1: none).
  static const int records[][3] = {
      {57600, 0, -1},  {57603, 1, -1},  {15379, 2, -1},  {57635, 3, -1},  {57634, 4, -1},  {57637, 5, -1},
      {57643, 6, -1},  {57644, 7, -1},  {15369, 8, 8},   {15370, 9, 9},   {32771, 10, 10}, {15371, 11, 11},
      {15372, 12, 12}, {15388, 13, 13}, {15375, 14, 14}, {15381, 15, 15}, {32772, 16, 16}, {15380, 17, 17},
      {15382, 18, 18}, {15377, 19, -1}, {15211, 20, -1}, {15212, 21, -1}, {57607, 22, -1}, {57609, 23, -1},
      {57664, 24, -1}, {57669, 25, -1}, {59393, 27, 26}, {57651, 29, -1}, {57650, 30, -1}, {-1, -1, 26}};
  for (const auto& r : records) {
    MENUICONITEM item;
    item.nCommand = UINT(r[0]);
    // An image number of -1 leaves the matching list pointer null, which DrawItem takes as no icon
    // for that state. Command 59393 shows image 27 normally and 26 when checked; the last row,
    // command -1, supplies only the default check mark.
    item.pImages = r[1] >= 0 ? images : nullptr;
    item.pCheckedImages = r[2] >= 0 ? images : nullptr;
    item.nImage = r[1];
    item.nCheckedImage = r[2];
    CMenuIconList::Get().Add(item);
  }
}

// Looks in the given menu, then in this menu, then in the main window's menu bar, and returns the
// first text that is not empty. If none has the command, the result is an empty string.
CString CIconMenu::ItemText(UINT command, HMENU in) const {
  CString text;
  for (HMENU menu : {in, GetSafeHmenu()}) {
    if (!menu) continue;
    CMenu look;
    look.Attach(menu);
    const int n = look.GetMenuString(command, text, MF_BYCOMMAND);
    // The wrapper must let go of the handle, or its destructor would destroy a menu that it does
    // not own.
    look.Detach();
    if (n > 0) return text;
  }
  CWnd* main = AfxGetMainWnd();
  if (HMENU bar = main ? ::GetMenu(main->m_hWnd) : nullptr) {
    CMenu menu;
    menu.Attach(bar);
    menu.GetMenuString(command, text, MF_BYCOMMAND);
    menu.Detach();
  }
  return text;
}

// Parts before and after the tab are measured separately with 30 pixels between them. Parts 60 and
// 40 wide and 15 high give 60 + 40 + 30 + 23 = 153 by 20, or 173 wide for a popup.
CSize CIconMenu::MeasureText(const CString& text, bool popup) {
  CImageDC dc(8, 8);
  CFont font;
  SelectMenuFont(dc, font);
  const int tab = text.Find('\t');
  const CString before = tab >= 0 ? text.Left(tab) : text;
  CSize size = dc.GetTextExtent(before);
  int width = size.cx;
  int height = size.cy;
  if (tab >= 0) {
    CSize after = dc.GetTextExtent(text.Mid(tab + 1));
    width += after.cx + 30;
    height = std::max(height, int(after.cy));
  }
  if (popup) width += 20;
  height = std::max(height + 2, 20);
  // An even height lets DrawItem centre the 16-pixel icon exactly; a text height of 21 becomes 23
  // and then 24.
  if (height % 2) ++height;
  return CSize(width + 23, height);
}

void CIconMenu::MeasureItem(MEASUREITEMSTRUCT* mis) {
  if (!mis) return;
  if (mis->itemID == 0) {  // a separator
    mis->itemWidth = 26;
    mis->itemHeight = 9;
    return;
  }
  // The measure request carries no menu handle, so the item's own data has to hold the menu it
  // belongs to. DrawItem gets the menu from hwndItem instead.
  CSize size = MeasureText(ItemText(mis->itemID, reinterpret_cast<HMENU>(mis->itemData)), false);
  mis->itemWidth = UINT(size.cx);
  mis->itemHeight = UINT(size.cy);
}

void CIconMenu::DrawItem(DRAWITEMSTRUCT* dis) {
  if (!dis || dis->CtlType != ODT_MENU) return;
  CDC* target = CDC::FromHandle(dis->hDC);
  const CRect item(dis->rcItem);
  const int w = item.Width(), h = item.Height();
  // The item is composed in a bitmap with its origin at 0, 0 and copied to the menu in one step,
  // so the background is never seen without its text.
  CDC dc;
  CBitmap picture;
  dc.CreateCompatibleDC(target);
  picture.CreateCompatibleBitmap(target, w, h);
  CBitmap* oldBitmap = dc.SelectObject(&picture);
  dc.FillSolidRect(0, 0, w, h, ::GetSysColor(COLOR_MENU));
  if (dis->itemID == 0) {  // a separator
    CRect edge(2, 3, w - 2, 4);
    dc.DrawEdge(&edge, EDGE_ETCHED, BF_TOP);
  } else {
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const bool grey = (dis->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const bool checked = (dis->itemState & ODS_CHECKED) != 0;
    const bool drawSelection = (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
    // The icon: the record's image, or its checked image; a checked item of a command without a
    // record takes the default check mark.
    const MENUICONITEM* record = CMenuIconList::Get().Find(dis->itemID);
    CImageList* list = nullptr;
    int image = -1;
    // A record decides alone: a checked command whose record lacks a checked image gets no icon,
    // not the default mark.
    if (record) {
      list = checked ? record->pCheckedImages : record->pImages;
      image = checked ? record->nCheckedImage : record->nImage;
    } else if (checked) {
      if (const MENUICONITEM* mark = CMenuIconList::Get().Find(UINT(-1))) {
        list = mark->pCheckedImages;
        image = mark->nCheckedImage;
      }
    }
    const bool icon = list && image >= 0;
    COLORREF textColour = ::GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
    if (selected && drawSelection) {
      // With an icon the highlight begins at 21 and leaves the icon on the menu colour; without
      // one it covers the full width.
      dc.FillSolidRect(icon ? 21 : 0, 0, w - (icon ? 21 : 0), h, ::GetSysColor(COLOR_HIGHLIGHT));
      // Inverts the menu text colour for the highlight: black, 0x000000, becomes white, 0xFFFFFF.
      // The mask clears the top byte, which is not part of the colour.
      if (!grey) textColour = ~::GetSysColor(COLOR_MENUTEXT) & 0x00FFFFFF;
    }
    const int iconY = (h - 16) / 2;
    if (icon) {
      // True when the record has an image for just one of the two states. Command 57600 therefore
      // gets the raised frame when selected, while 15369, with image 8 for both, does not.
      const bool onlyOne = record && ((record->nImage >= 0) != (record->nCheckedImage >= 0));
      if (selected && !grey && !checked && onlyOne)
        dc.Draw3dRect(1, (h - 20) / 2, 20, 20, ::GetSysColor(COLOR_3DHIGHLIGHT), ::GetSysColor(COLOR_3DSHADOW));
      if (grey) {
        // Embossed: the shape in white one pixel down and right, then in grey.
        const std::vector<CPoint> shape = ImageShape(list, image);
        for (const CPoint& p : shape) dc.SetPixel(kIconX + p.x + 1, iconY + p.y + 1, RGB(255, 255, 255));
        // Grey comes second so that it covers the white where the two copies overlap.
        for (const CPoint& p : shape) dc.SetPixel(kIconX + p.x, iconY + p.y, RGB(127, 127, 127));
      } else {
        list->Draw(&dc, image, CPoint(kIconX, iconY), ILD_TRANSPARENT);
      }
    }
    CString text = ItemText(dis->itemID, reinterpret_cast<HMENU>(dis->hwndItem));
    const int tab = text.Find('\t');
    const CString before = tab >= 0 ? text.Left(tab) : text;
    const CString after = tab >= 0 ? text.Mid(tab + 1) : CString();
    CFont font;
    SelectMenuFont(dc, font);
    dc.SetBkMode(TRANSPARENT);
    CRect left(kTextX, 0, w, h), right(0, 0, w - 25, h);
    // Disabled text gets the same embossing, a white copy one pixel down and right under the grey.
    // It is left out on a selected item, where the background is the highlight.
    if (grey && !selected) {
      dc.SetTextColor(RGB(255, 255, 255));
      CRect l1 = left, r1 = right;
      l1.OffsetRect(1, 1);
      r1.OffsetRect(1, 1);
      dc.DrawText(before, &l1, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
      if (!after.IsEmpty()) dc.DrawText(after, &r1, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    }
    dc.SetTextColor(textColour);
    dc.DrawText(before, &left, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if (!after.IsEmpty()) dc.DrawText(after, &right, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
  }
  target->BitBlt(item.left, item.top, w, h, &dc, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the context, being declared after it, so it has to be taken out
  // of the context first.
  dc.SelectObject(oldBitmap);
}
