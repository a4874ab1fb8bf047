// Editing tools of the map view: in the graphic-input personality the view hands every mouse event
// of its edit mode to the tool of that mode. The base class holds what every tool shares.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"
#include "ui/CWnd.h"

class CKrenoltView;
class CScrObj;
struct __POSITION;
typedef __POSITION* POSITION;

class CScrTool {
 public:
  explicit CScrTool(int toolKind);
  virtual ~CScrTool();

  // Mouse events in client coordinates of the view.
  virtual void OnLButtonDown(CKrenoltView* view, UINT flags, CPoint& point);
  virtual void OnLButtonDblClk(CKrenoltView* view, UINT flags, CPoint& point);
  virtual void OnLButtonUp(CKrenoltView* view, UINT flags, CPoint& point);
  virtual void OnMouseMove(CKrenoltView* view, UINT flags, CPoint& point);
  // The view abandons the edit step: the tool forgets what it holds.
  virtual void FinishOperation(CKrenoltView* view);
  virtual void ToolCommand(CKrenoltView* view, int code);
  virtual void TakeSelection(CKrenoltView* view);
  // Parameters by code: 1 level, 2 object kind, 3 first text, 6 number; others per tool.
  virtual void SetToolParam(int code, long value, CString text);
  // Loads the per-type settings of the type for the kind and remembers the type.
  virtual void LoadTypeSettings(int type, int kind);
  virtual void CompleteNode(CKrenoltView* view);
  // An object changed by the tool's work: repainted (tools re-end branches on their nodes).
  virtual void OnObjectChanged(CKrenoltView* view, CScrObj* obj);
  // Drags the view's first selected object (lines and icons here); the object or null.
  virtual CScrObj* MoveSelection(bool move, CKrenoltView* view, int x, int y);

  // A new object of the tool's kind, number, type and level (not yet in the document).
  CScrObj* CreateNewObject();
  int GetLevelBase() const;
  int GetLevelCityBase() const;

  int GetToolKind() const { return m_toolKind; }

  BYTE m_vidobj = 0;
  int m_num = 0;
  BYTE m_type = 0;
  short m_level = 0;
  CString m_text, m_text2;
  short m_labelLevel = -1;
  long m_nextBranch = 0;
  BYTE m_recordChanges = 0;
  BYTE m_changeCode = 0;
  CScrObj* m_pNewObj = nullptr;

 protected:
  int m_toolKind;
};

class CKrenoltDoc;
// Marks the unwritten change-list entries of an object that are still unchanged as changed (the
// object was moved or reshaped after it was saved).
void MarkChangeEntry(CKrenoltDoc* doc, const CScrObj* obj);
// An object of the document looked for first in the index cells about a rectangle (thousandths)
// widened by a margin (metres) and the index's list of moving objects, then in the whole list.
CScrObj* FindNearObj(CKrenoltDoc* doc, int region, int kind, int num, const CRect& milli, double margin);
// Moves an object that is still where it was indexed into the index's list of moving objects.
void TakeIntoIndexExtra(CKrenoltDoc* doc, CScrObj* obj);
// Removes the unwritten entries that record no change.
void DropUnchangedEntries(CKrenoltDoc* doc);
// The first unwritten entry of the change list (null when every entry is written). Written entries
// come first: they stay only for the undo, so a walk over what is pending starts here.
POSITION FirstUnwrittenEntry(CKrenoltDoc* doc);
// The tool of an edit mode (null for modes without one: 1 and 4).
CScrTool* FindScrTool(int editMode);
// Whether the mouse may move an object whole (icons; lines unless the setting NoLineMove is 1).
bool CanMoveWhole(const CScrObj* obj);
// The edit mode an object is edited in; false (mode unchanged) when it cannot be edited.
bool ModeForObject(const CScrObj* obj, int& mode);
class CScrNodeTool;
class CScrLineTool;
CScrNodeTool* GetScrNodeTool();
CScrLineTool* GetScrLineTool();
// The operation state shared by the tools: 0 idle, 2 an object chosen for moving, 3 moving it,
// 4 a handle of the selected object being dragged.
int GetToolState();
int SetToolState(int state);
void ResetToolState();
bool IsToolIdle();
// The last point at which a tool drew its rubber band (client coordinates).
CPoint& ToolRubberPoint();

// Status-bar hints of the tools, one per pane 0 to 5: stored with a "changed" flag and shown by
// ShowToolHints; the previous text.
CString SetToolHint(CString text, bool flag, int pane);
CString SetToolHintId(UINT id, bool flag, int pane);
int ShowToolHints(CKrenoltView* view);
void ClearToolHints(CKrenoltView* view);
// The text of hint pane n as last set (tests, status).
CString GetToolHint(int pane);
// The two nodes of a branch row; false (said when the row is missing) when there is none.
bool GetBranchNodes(long branch, long& node1, long& node2);
