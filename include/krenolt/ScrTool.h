// Editing tools of the map view: in the graphic-input personality the view hands every mouse event
// of its edit mode to the tool of that mode. The base class holds what every tool shares.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"
#include "ui/CWnd.h"

class CKrenoltView;
class CScrObj;

class CScrTool {
 public:
  explicit CScrTool(int toolKind);
  virtual ~CScrTool();

  // Mouse events in client coordinates of the view.
  virtual void OnLButtonDown(CKrenoltView* view, UINT flags, CPoint& point);
  virtual void OnLButtonDblClk(CKrenoltView* view, UINT flags, CPoint& point);
  virtual void OnLButtonUp(CKrenoltView* view, UINT flags, CPoint& point);
  virtual void OnMouseMove(CKrenoltView* view, UINT flags, CPoint& point);
  virtual void FinishOperation(CKrenoltView* view);

  int GetToolKind() const { return m_toolKind; }

  BYTE m_vidobj = 0;
  int m_num = 0;
  BYTE m_type = 0;
  short m_level = 0;
  CString m_text, m_text2;
  CScrObj* m_pNewObj = nullptr;

 protected:
  int m_toolKind;
};

// The tool of an edit mode (null for modes without one: 1 and 4).
CScrTool* FindScrTool(int editMode);
// The operation state shared by the tools: 0 idle, 2 an object chosen for moving, 3 moving it,
// 4 a handle of the selected object being dragged.
int GetToolState();
int SetToolState(int state);
void ResetToolState();
bool IsToolIdle();
