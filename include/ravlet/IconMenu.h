// The editor's owner-drawn menu with command icons, the icon records that tie commands to images,
// and the process-wide cursors the views and tools read.
#pragma once

#include <vector>

#include "ui/CommonControls.h"
#include "ui/Menu.h"

// One command's images: the image list and index of its plain and of its checked state (-1, or a
// null list: none). Command -1 is the default check mark.
struct MENUICONITEM {
  UINT nCommand = 0;
  CImageList* pImages = nullptr;
  CImageList* pCheckedImages = nullptr;
  int nImage = -1;
  int nCheckedImage = -1;
  bool operator==(const MENUICONITEM& o) const {
    return nCommand == o.nCommand && pImages == o.pImages && pCheckedImages == o.pCheckedImages &&
           nImage == o.nImage && nCheckedImage == o.nCheckedImage;
  }
};

// The process-wide list of icon records, filled once.
class ULM_EXPORT CMenuIconList {
 public:
  static CMenuIconList& Get();
  // Adds the record unless that same record is there already; true when it was added.
  bool Add(const MENUICONITEM& item);
  // The record of a command; null when it has none.
  const MENUICONITEM* Find(UINT command) const;
  size_t GetCount() const { return m_items.size(); }

 private:
  std::vector<MENUICONITEM> m_items;
};

// A menu whose items are drawn with their command's icon at the left, the text from x = 24 and the
// part after a tab right-aligned.
class ULM_EXPORT CIconMenu : public CMenu {
 public:
  void MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) override;
  void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override;
  // The text of an item by its command, searched in the menu in (the item's own), in this menu
  // and in the main window's menu.
  CString ItemText(UINT command, HMENU in = nullptr) const;
  // The width and height an item of that text measures (a popup item adds its arrow).
  static CSize MeasureText(const CString& text, bool popup);
};

// The cursors of sizing, rotating and zooming (set by the main frame's SetupCursors).
struct ULM_EXPORT CRavletCursors {
  HCURSOR hSizeNS = nullptr, hSizeWE = nullptr, hSizeNESW = nullptr, hSizeNWSE = nullptr;
  HCURSOR hRotate = nullptr, hZoom = nullptr;
};
ULM_EXPORT CRavletCursors& RavletCursors();
// The cursors the view and its objects show: the six of the frame (until the frame has set them up,
// the system's sizing cursors and the language library's rotate and zoom), the system's four-way
// sizing cursor, the cross and the arrow.
enum class RavletCursorKind { Arrow, Cross, SizeNS, SizeWE, SizeNESW, SizeNWSE, SizeAll, Rotate, Zoom };
ULM_EXPORT HCURSOR RavletCursor(RavletCursorKind kind);

// The images of the menu icons (bitmap 9002, 16 pixels each, magenta transparent), made once.
ULM_EXPORT CImageList& RavletMenuImages();
// Adds the editor's 30 icon records over the menu images (a second call adds nothing).
ULM_EXPORT void AddRavletMenuIcons();
