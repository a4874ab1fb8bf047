// Drag and drop inside a window and between windows: a data source with the program's formats, the
// data object a target reads, and drop targets registered on windows (views get their own
// OnDragEnter/OnDragOver/OnDrop/OnDragLeave calls).
#pragma once

#include <map>
#include <vector>

#include "core/CString.h"
#include "ui/DocView.h"

typedef DWORD DROPEFFECT;
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000

class ULM_EXPORT COleDataObject {
 public:
  COleDataObject();
  ~COleDataObject();
  BOOL IsDataAvailable(UINT cfFormat) const;
  // Text (CF_TEXT, UTF-8) and the bytes of other formats.
  BOOL GetText(CString& rText) const;
  BOOL GetData(UINT cfFormat, std::vector<unsigned char>& rData) const;
  // The framework fills it from a data source or from Qt's drop data.
  std::map<UINT, std::vector<unsigned char>> m_formats;
  void* m_pMime = nullptr;  // Qt's data of a drop from outside (framework)
};

class ULM_EXPORT COleDataSource : public CCmdTarget {
 public:
  COleDataSource();
  ~COleDataSource() override;
  void CacheText(LPCTSTR lpszText);
  void CacheData(UINT cfFormat, const void* pData, size_t nSize);
  void Empty();
  // Runs the drag until the mouse button is released; returns the effect the target chose
  // (DROPEFFECT_NONE when nobody took the data).
  DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT lpRectStartDrag = nullptr);
  // Puts the data on the clipboard.
  void SetClipboard();
  std::map<UINT, std::vector<unsigned char>> m_formats;
};

class ULM_EXPORT COleDropTarget : public CCmdTarget {
 public:
  COleDropTarget();
  ~COleDropTarget() override;
  BOOL Register(CWnd* pWnd);
  void Revoke();
  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);
  HWND m_hWnd = nullptr;
};

// Where a drag goes when there is no mouse to follow (tests, tools): the driver is called with the
// source's data and returns the screen points the mouse passes, the last one where the button is
// released, and the key state (MK_CONTROL for a copy). Without a driver, Qt runs the drag.
typedef std::vector<POINT> (*AFX_DRAG_DRIVER)(const COleDataSource* pSource, DWORD* pKeyState);
ULM_EXPORT AFX_DRAG_DRIVER AfxSetDragDriver(AFX_DRAG_DRIVER pfn);
