// Parsed resources of the language resource libraries, as the window framework builds dialogs,
// menus, accelerators and tool bars from them, and the look-up of a resource by number or name.
//
// Every look-up takes a library handle (or NULL) and a resource name made with MAKEINTRESOURCE
// (a number) or a text. It looks first in the given library (NULL: the application's resource
// handle, AfxGetResourceHandle), then along the process-wide chain of loaded libraries in load
// order. Returned pointers stay valid while the library that holds them stays loaded (language
// libraries are loaded for the life of the process).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/wintypes.h"
#include "res/WinStyles.h"

#ifndef MAKEINTRESOURCE
// A resource number passed where a name is expected (numbers are below 0x10000).
#define MAKEINTRESOURCE(i) ((LPTSTR)(ULONG_PTR)(WORD)(i))
#define MAKEINTRESOURCEA MAKEINTRESOURCE
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#endif

// Resource kinds, with their usual numbers.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

namespace ulm::res {

// Resource kinds as numbers (the same values as the RT_ names).
enum ResType : uint32_t {
  kCursor = 1,
  kBitmap = 2,
  kIcon = 3,
  kMenu = 4,
  kDialog = 5,
  kString = 6,
  kAccelerator = 9,
  kRcData = 10,
  kToolBar = 241,
};

// A resource name: a number, or a text (kept upper-case, as names compare without regard to case).
struct ResName {
  bool isNumber = true;
  uint32_t number = 0;
  std::string text;
};

// One control of a dialog template. Rectangles are in dialog units.
struct ControlTemplate {
  int id = 0;             // control id; IDC_STATIC (-1) for unnamed statics
  std::string className;  // "Button", "Edit", "Static", "ComboBox", "ListBox", "ScrollBar",
                          // or the class named in a CONTROL line ("SysListView32", custom ...)
  std::string text;       // caption; for ICON controls the icon's name or "#<number>"
  int x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;  // complete style, WS_CHILD | WS_VISIBLE and the keyword's defaults included
  uint32_t exStyle = 0;
  uint32_t helpId = 0;  // DIALOGEX controls only
  std::string keyword;  // the script keyword: "LTEXT", "PUSHBUTTON", "CONTROL" ...
};

// A dialog template: DIALOG or DIALOGEX.
struct DialogTemplate {
  ResName name;
  bool extended = false;             // DIALOGEX
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint32_t helpId = 0;
  std::string caption;
  ResName menu;  // menu of the dialog; number 0 and empty text when none
  bool hasMenu = false;
  std::string className;  // CLASS of the dialog; empty for the standard dialog class
  bool hasFont = false;   // FONT given (the style then includes DS_SETFONT)
  int fontSize = 0;       // points
  std::string fontFace;
  int fontWeight = 0;  // DIALOGEX only; 0 means normal
  bool fontItalic = false;
  int fontCharset = 1;  // DEFAULT_CHARSET unless the script says otherwise
  std::vector<ControlTemplate> controls;
};

// One item of a menu: a command, a separator or a pop-up with its own items.
struct MenuItemTemplate {
  std::string text;                     // with its '&' mnemonic and "\t" accelerator text as written
  uint32_t id = 0;                      // command id (0 for separators and classic pop-ups)
  uint32_t flags = 0;                   // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED, MF_DISABLED,
                                        // MF_MENUBARBREAK, MF_MENUBREAK, MF_HELP (MENUEX: its type and state)
  uint32_t state = 0;                   // MENUEX state (MFS_*); 0 for MENU
  uint32_t helpId = 0;                  // MENUEX pop-ups
  std::vector<MenuItemTemplate> items;  // pop-ups only

  bool IsPopup() const { return (flags & MF_POPUP) != 0; }
  bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
};

struct MenuTemplate {
  ResName name;
  bool extended = false;                // MENUEX
  std::vector<MenuItemTemplate> items;  // the bar (or the top items of a context menu)
};

// One accelerator: flags FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT; key is a virtual-key code
// with FVIRTKEY, else a character code (a control character for "^C").
struct AcceleratorEntry {
  uint8_t fVirt = 0;
  uint16_t key = 0;
  uint16_t cmd = 0;
};

struct AcceleratorTable {
  ResName name;
  std::vector<AcceleratorEntry> entries;
};

// A tool bar: the button size and the command of each button, 0 for a separator. Its images are the
// BITMAP resource of the same name.
struct ToolBarTemplate {
  ResName name;
  int width = 0, height = 0;
  std::vector<uint32_t> items;
};

// A resource kept as bytes: BITMAP, ICON and CURSOR files as they were on disk, RCDATA.
struct BinaryResource {
  ResName name;
  uint32_t type = 0;  // ResType
  std::vector<unsigned char> data;
};

}  // namespace ulm::res

// Look-ups, first in hInst (NULL: the application's resource handle), then along the chain.
// A name is MAKEINTRESOURCE(number), "#number" or a text compared without regard to case.
ULM_EXPORT const ulm::res::DialogTemplate* AfxFindDialogTemplate(HINSTANCE hInst, LPCTSTR lpszName);
ULM_EXPORT const ulm::res::MenuTemplate* AfxFindMenuTemplate(HINSTANCE hInst, LPCTSTR lpszName);
ULM_EXPORT const ulm::res::AcceleratorTable* AfxFindAcceleratorTable(HINSTANCE hInst, LPCTSTR lpszName);
ULM_EXPORT const ulm::res::ToolBarTemplate* AfxFindToolBarTemplate(HINSTANCE hInst, LPCTSTR lpszName);
// lpszType: RT_BITMAP, RT_ICON, RT_CURSOR or RT_RCDATA.
ULM_EXPORT const ulm::res::BinaryResource* AfxFindBinaryResource(HINSTANCE hInst, LPCTSTR lpszName,
                                                                 LPCTSTR lpszType);
// The text of a number along the same search; NULL when no loaded library has it.
ULM_EXPORT const char* AfxFindStringResource(HINSTANCE hInst, UINT nID);
