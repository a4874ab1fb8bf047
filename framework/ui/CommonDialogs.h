// The common dialogs: opening and saving files (filters in the "Name|*.ext||" form), colours,
// fonts, and the folder browser that can preselect a folder.
#pragma once

#include <vector>

#include "core/CString.h"
#include "ui/CDialog.h"
#include "ui/LogFont.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_ENABLESIZING 0x00800000

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCTSTR lpstrFilter;  // pairs ended by '\0', the list by a second '\0'
  LPTSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based
  LPTSTR lpstrFile;
  DWORD nMaxFile;
  LPTSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCTSTR lpstrInitialDir;
  LPCTSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCTSTR lpstrDefExt;
};

typedef void* POSITION_FD;

class ULM_EXPORT CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;

  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
  // Multiple selection: positions run over the chosen files.
  void* GetStartPosition() const;
  CString GetNextPathName(void*& pos) const;

  OPENFILENAME m_ofn{};
  BOOL m_bOpenFileDialog;

  // The filter as Qt shows it ("Name (*.ext)" entries) and its parse of the "Name|*.ext||" form.
  static std::vector<CString> ParseFilter(LPCTSTR lpszFilter);

 protected:
  CString m_strFilter;  // '\0' separated
  CString m_strDefExt;
  CString m_strInitialDir;
  CString m_strTitle;
  std::vector<CString> m_filters;  // "Name|patterns" pairs as given
  std::vector<CString> m_chosen;
  char m_szFileName[MAX_PATH * 8] = {0};
};

struct CHOOSECOLOR {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;
  DWORD Flags;
};
#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_ANYCOLOR 0x00000100
#define CC_SOLIDCOLOR 0x00000080

class ULM_EXPORT CColorDialog : public CDialog {
  DECLARE_DYNAMIC(CColorDialog)

 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
  static COLORREF* GetSavedCustomColors();
  CHOOSECOLOR m_cc{};
};

struct CHOOSEFONT {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LOGFONT* lpLogFont;
  INT iPointSize;  // tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  void* lpfnHook;
  LPCTSTR lpTemplateName;
  HINSTANCE hInstance;
  LPTSTR lpszStyle;
  WORD nFontType;
  INT nSizeMin;
  INT nSizeMax;
};
#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define CF_LIMITSIZE 0x00002000
#define CF_NOSCRIPTSEL 0x00800000

class ULM_EXPORT CFontDialog : public CDialog {
  DECLARE_DYNAMIC(CFontDialog)

 public:
  explicit CFontDialog(LOGFONT* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                       HDC hdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  void GetCurrentFont(LOGFONT* lplf) { *lplf = m_lf; }
  CString GetFaceName() const { return CString(m_lf.lfFaceName); }
  int GetSize() const { return m_cf.iPointSize; }
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return (int)m_lf.lfWeight; }
  BOOL IsBold() const { return m_lf.lfWeight >= 600; }
  BOOL IsItalic() const { return m_lf.lfItalic != 0; }
  BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
  BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }
  CHOOSEFONT m_cf{};
  LOGFONT m_lf{};
};

// ---- Folder browser
typedef struct ITEMIDLIST_ {
  char path[1];
} * LPITEMIDLIST;
typedef const ITEMIDLIST_* LPCITEMIDLIST;
typedef int (*BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);
struct BROWSEINFO {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPTSTR pszDisplayName;
  LPCTSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
#define BIF_RETURNONLYFSDIRS 0x0001
#define BIF_DONTGOBELOWDOMAIN 0x0002
#define BIF_STATUSTEXT 0x0004
#define BIF_EDITBOX 0x0010
#define BIF_NEWDIALOGSTYLE 0x0040
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_SETSTATUSTEXT (WM_USER + 100)
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTION (WM_USER + 102)

// Shows the folder browser; the callback gets BFFM_INITIALIZED and may preselect a folder with
// BFFM_SETSELECTION (wParam TRUE, lParam the path). NULL when cancelled; free with CoTaskMemFree.
ULM_EXPORT LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* lpbi);
ULM_EXPORT BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPTSTR pszPath);
ULM_EXPORT void CoTaskMemFree(void* pv);

namespace ulm::ui {
// Asks for a text to find (a browser's find command); FALSE when cancelled.
ULM_EXPORT BOOL AskFindText(CWnd* pParent, CString& text);
// How tests (and tools without a screen) answer the common dialogs: the function gets the kind
// ("open", "save", "color", "font", "folder", "find": a QInputDialog) and the dialog as a Qt object pointer,
// and may fill and accept it. Returns the previous hook.
typedef void (*CommonDialogHook)(const char* kind, void* qtDialog);
ULM_EXPORT CommonDialogHook SetCommonDialogHook(CommonDialogHook hook);
}  // namespace ulm::ui
