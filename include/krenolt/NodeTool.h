// The node tool: the figure of a new node placed with one to three clicks by its type's form, the
// node completed (its name label placed, the branch that follows it started), and a selected node
// dragged with its attached branches.
#pragma once

#include "krenolt/ScrTool.h"
#include "krenolt/UstTp.h"
#include "semvolt/DrawTypes.h"

class CKrenoltDoc;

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

  // MoveSelection with the mouse's world point given (x, y the client point).
  CScrObj* MoveSelectionTo(bool move, CKrenoltView* view, int x, int y, double wx, double wy);
  // Command 33455: the selected node dragged to its placement row (PlaceObj) when it has one with
  // both coordinates and stands elsewhere; written as a drag is.
  void MoveNodeToPlacement(CKrenoltView* view);
  bool LoadCorrespForType(int type);
  void DoCompleteNode(CKrenoltView* view);
  // The node's name label placed by the node's figure (position 1 above, 2 below, 3 across);
  // recorded in the change list.
  CScrObj* PlaceNodeName(CKrenoltView* view, CScrObj* node, int position, int labelType);

  // The branch m_splitBranch cut at the node m_num in the network base, as one operation: the branch
  // ends at the node, a new branch (m_newBranch) runs on to the old end, the branch ends follow;
  // with hydraulics on, the node's calculation data follow and the calculation is marked as not
  // current. False (nothing written) when a row is missing or a write failed.
  bool SplitBranchAtNode(CKrenoltView* view);
  // The branch's screen line cut at the node into two lines, re-ended on their nodes; the damage
  // records moved to the new branch by the length rule, the pipe sections divided at the node, and
  // in the contour system the contours on both sides of the branch rebuilt.
  void SplitBranchObject(CKrenoltView* view);
  // 1 done, 0 no damage record on the branch, -1 a database error, -2 both parts under 0.1 m.
  int SplitDamageRecords(CScrObj* oldLine, CScrObj* newLine);
  // The pipe sections divided at the node by the two lines' lengths (each line on its own in a
  // network of several lines) and, in a sewerage network, the node's ends given their invert level,
  // as one operation (nothing when both are under 0.1 m); with hydraulics on, the edges of both
  // branches follow. False when a write failed.
  bool SplitSections(CScrObj* oldLine, CScrObj* newLine);
  // In a sewerage network the cut branch's ends at the node take the invert level between those of
  // the branch's far ends by `share` (the part before the node), when both are known and the node's
  // ends have none. False when a write failed.
  bool SplitEndLevels(double share);

  CUstTpNode m_set;
  long m_otherNode = 0;
  long m_splitBranch = 0;
  int m_splitSegment = 0;
  BYTE m_linkMode = 0;
  long m_newBranch = 0;
  BYTE m_figureReshaped = 0;
  // The client point of the last drag step (the press point at its start).
  CPoint m_ptDrag{0, 0};

 private:
  void AddClientPoint(CKrenoltView* view, CPoint p);
  // The attached objects repainted and placed again, the branch lines ended on their nodes (those
  // that changed marked in the change list); with branchesOnly the other objects are left alone.
  void ReEndAttached(CKrenoltView* view, bool branchesOnly);
  void DrawRubber(CKrenoltView* view);
  // A step of the rubber circle of a circle through three points (the object's mark the step:
  // 2 or 3 follows the point, 4 or 5 takes the circle away or draws it once).
  void TrackArcStep(CKrenoltView* view, int mark, CPoint point);
  // The figure's mark before the arc's steps (-1 none taken).
  int m_arcMark = -1;
};

// The world thousandths of a client point of a view.
CPoint ClientToMilli(CKrenoltView* view, CPoint p);
CPoint MilliToClient(CKrenoltView* view, CPoint p);
// The outline of an object on the view's window in the not-XOR mode (twice restores the window).
void DrawXorOutline(CKrenoltView* view, const CScrObj* obj);
// A node circle given by three points on it becomes the circle's form: the centre in the first
// point, the radius in the second point's x (thousandths), two points.
void CircleThroughPoints(CScrObj* node);
// The point on the perpendicular through a to the line a-b at the distance of m from that line,
// on m's side.
CPoint PerpendicularAtFirst(CPoint a, CPoint b, CPoint m);
// A side of a node figure drawn as a parallelogram by its first three points A, B, C (A the corner
// between B and C): which 1 the upper long side, 2 the lower, 3 the middle line between them; the two
// points ordered by x. False without three points.
bool GetFigureSide(const CScrObj* node, int which, CPoint& first, CPoint& second);
// The characters of a UTF-8 text.
int TextChars(const CString& s);
