// More common controls: image lists (images for list and tree controls), tool tips and the date
// and time picker.
#pragma once

#include <vector>

#include "core/CString.h"
#include "core/CTime.h"
#include "ui/CWnd.h"

ULM_DECLARE_HANDLE(HIMAGELIST);
class CBitmap;
class CDC;

#define ILC_MASK 0x0001
#define ILC_COLOR 0x0000
#define ILC_COLOR4 0x0004
#define ILC_COLOR8 0x0008
#define ILC_COLOR16 0x0010
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020
#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETIMAGELIST (LVM_FIRST + 2)

class ULM_EXPORT CImageList : public CObject {
  DECLARE_DYNAMIC(CImageList)
 public:
  CImageList();
  ~CImageList() override;
  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const;

  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  // The images of a BITMAP resource, cx pixels wide each; crMask becomes transparent.
  BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
  BOOL Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask);
  BOOL DeleteImageList();
  BOOL Attach(HIMAGELIST hImageList);
  HIMAGELIST Detach();
  int GetImageCount() const;
  BOOL Remove(int nImage);
  COLORREF SetBkColor(COLORREF cr);
  COLORREF GetBkColor() const;
  BOOL GetIconSize(int* cx, int* cy) const;
  // Adds the images of a BITMAP resource (as Create does); returns the index of the first.
  int AddResource(UINT nBitmapID, COLORREF crMask);
  // Adds the images of a bitmap of the drawing layer, cut by the list's width; crMask (or the
  // mask bitmap's white) becomes transparent. Returns the index of the first.
  int Add(CBitmap* pbmImage, COLORREF crMask);
  int Add(CBitmap* pbmImage, CBitmap* pbmMask);
  // Adds an image from 32-bit 0xAARRGGBB pixels, cx by cy.
  int AddPixels(const DWORD* pixels, int cx, int cy);
  // Adds an icon (a handle of LoadIcon), scaled to the list's image size; -1 when it is no icon.
  int Add(HICON hIcon);
  // Draws an image with its transparency at pt in the logical coordinates of pDC (ILD_NORMAL and
  // ILD_TRANSPARENT draw alike: the images keep their transparent pixels).
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
  static CImageList* FromHandle(HIMAGELIST h);

  // Dragging an image over windows (one drag at a time, as the platform has it). Points are in
  // the client coordinates of the window given to DragEnter.
  BOOL BeginDrag(int nImage, CPoint ptHotSpot);
  static BOOL DragEnter(CWnd* pWndLock, CPoint point);
  static BOOL DragMove(CPoint pt);
  static BOOL DragLeave(CWnd* pWndLock);
  static BOOL DragShowNolock(BOOL bShow);
  static void EndDrag();
};

// Tool tips: texts shown when the mouse rests over a window.
#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02
#define TTF_IDISHWND 0x0001
#define TTF_SUBCLASS 0x0010
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

// A tool whose text is LPSTR_TEXTCALLBACK asks its window for the text each time the tip would
// show: WM_NOTIFY with TTN_NEEDTEXT and an NMTTDISPINFO; the window answers through lpszText (or
// szText). An empty answer shows no tip.
#define TTN_FIRST (0U - 520U)
#define TTN_NEEDTEXT (TTN_FIRST - 0)
#define TTN_GETDISPINFO TTN_NEEDTEXT
struct NMTTDISPINFO {
  NMHDR hdr;
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
typedef NMTTDISPINFO TOOLTIPTEXT;
typedef NMTTDISPINFO* LPNMTTDISPINFO;

class ULM_EXPORT CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)
 public:
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = nullptr, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  int GetToolCount() const { return (int)m_tools.size(); }
  void Activate(BOOL bActivate);
  // The platform shows tips by itself when the mouse rests: relayed mouse messages only count.
  void RelayEvent(LPMSG) { ++m_nRelayed; }
  int GetRelayedCount() const { return m_nRelayed; }
  void SetDelayTime(UINT nDelay) { m_delay = nDelay; }
  void SetDelayTime(DWORD, int iTime) { m_delay = (UINT)iTime; }
  int SetMaxTipWidth(int iWidth) {
    int old = m_maxWidth;
    m_maxWidth = iWidth;
    return old;
  }
  // Hides the tip shown now.
  void Pop();
  // Asks for the tip of a tool at a client point of its window as the resting mouse does; the
  // text shown (empty: none). Used by the platform's tip event and by tests.
  CString ShowTipAt(HWND hWnd, POINT pt);

 protected:
  struct Tool {
    HWND hWnd;
    UINT_PTR id;
    CString text;
    bool callback = false;
  };
  int m_nRelayed = 0;
  void Apply(const Tool& t);
  std::vector<Tool> m_tools;
  BOOL m_bActive = TRUE;
  UINT m_delay = 500;
  int m_maxWidth = -1;
};

// Date and time picker.
#define DTS_SHORTDATEFORMAT 0x0000
#define DTS_UPDOWN 0x0001
#define DTS_SHOWNONE 0x0002
#define DTS_LONGDATEFORMAT 0x0004
#define DTS_TIMEFORMAT 0x0009
#define DTS_RIGHTALIGN 0x0020
#define GDT_ERROR (-1)
#define GDT_VALID 0
#define GDT_NONE 1
#define GDTR_MIN 0x0001
#define GDTR_MAX 0x0002
#define DTM_FIRST 0x1000
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)
#define DTM_GETRANGE (DTM_FIRST + 3)
#define DTM_SETRANGE (DTM_FIRST + 4)
#define DTM_SETFORMAT (DTM_FIRST + 5)
#define DTN_FIRST (0u - 760u)
#define DTN_DATETIMECHANGE (DTN_FIRST + 1)
#define DTN_CLOSEUP (DTN_FIRST + 7)
#define DTN_DROPDOWN (DTN_FIRST + 6)

struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags;
  SYSTEMTIME st;
};
typedef NMDATETIMECHANGE* LPNMDATETIMECHANGE;

class ULM_EXPORT CDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CDateTimeCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  DWORD GetTime(CTime& timeDest) const;
  DWORD GetTime(SYSTEMTIME* pTimeDest) const {
    return (DWORD)::SendMessage(m_hWnd, DTM_GETSYSTEMTIME, 0, (LPARAM)pTimeDest);
  }
  BOOL SetTime(const CTime* pTimeNew);
  BOOL SetTime(const CTime& timeNew) { return SetTime(&timeNew); }
  BOOL SetTime(SYSTEMTIME* pTimeNew) {
    return (BOOL)SendMessage(DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE, (LPARAM)pTimeNew);
  }
  // The display format in the control's pattern letters (d, dd, M, MM, MMM, yy, yyyy, H, HH, h, mm, ss, tt).
  BOOL SetFormat(LPCTSTR pstrFormat) { return (BOOL)SendMessage(DTM_SETFORMAT, 0, (LPARAM)pstrFormat); }
  BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange);
  // The limits set (GDTR_MIN, GDTR_MAX) and their dates in range[0] and range[1].
  DWORD GetRange(SYSTEMTIME* range) const { return (DWORD)::SendMessage(m_hWnd, DTM_GETRANGE, 0, (LPARAM)range); }
};
