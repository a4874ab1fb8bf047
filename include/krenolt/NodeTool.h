// The node tool: the figure of a new node placed with one to three clicks by its type's form, the
// node completed (its name label placed, the branch that follows it started), and a selected node
// dragged with its attached branches.
#pragma once

#include "krenolt/ScrTool.h"
#include "krenolt/UstTp.h"
#include "semvolt/DrawTypes.h"

class CScrNodeTool : public CScrTool, public CORRESP {
 public:
  CScrNodeTool();
  void OnLButtonDown(CKrenoltView* view, UINT flags, CPoint& point) override;
  void OnLButtonDblClk(CKrenoltView* view, UINT flags, CPoint& point) override;
  void OnLButtonUp(CKrenoltView* view, UINT flags, CPoint& point) override;
  void OnMouseMove(CKrenoltView* view, UINT flags, CPoint& point) override;
  void FinishOperation(CKrenoltView* view) override;
  void SetToolParam(int code, long value, CString text) override;
  void LoadTypeSettings(int type, int kind) override;
  void CompleteNode(CKrenoltView* view) override;
  CScrObj* MoveSelection(bool move, CKrenoltView* view, int x, int y) override;

  bool LoadCorrespForType(int type);
  void DoCompleteNode(CKrenoltView* view);
  // The node's name label placed by the node's figure (position 1 above, 2 below, 3 across);
  // recorded in the change list.
  CScrObj* PlaceNodeName(CKrenoltView* view, CScrObj* node, int position, int labelType);

  CUstTpNode m_set;
  long m_otherNode = 0;
  long m_splitBranch = 0;
  int m_splitSegment = 0;
  BYTE m_linkMode = 0;
  long m_newBranch = 0;
  BYTE m_figureReshaped = 0;

 private:
  void AddClientPoint(CKrenoltView* view, CPoint p);
  void DrawRubber(CKrenoltView* view);
};

// The world thousandths of a client point of a view.
CPoint ClientToMilli(CKrenoltView* view, CPoint p);
CPoint MilliToClient(CKrenoltView* view, CPoint p);
// The characters of a UTF-8 text.
int TextChars(const CString& s);
