// The line tool: polylines drawn point by point with a rubber band, branches drawn between their
// two nodes and ended on the nodes' figures; finished objects go to the document's change list.
#pragma once

#include <vector>

#include "krenolt/ScrTool.h"

class CScrLineTool : public CScrTool {
 public:
  CScrLineTool();
  void OnLButtonDown(CKrenoltView* view, UINT flags, CPoint& point) override;
  void OnLButtonDblClk(CKrenoltView* view, UINT flags, CPoint& point) override;
  void OnLButtonUp(CKrenoltView* view, UINT flags, CPoint& point) override;
  void OnMouseMove(CKrenoltView* view, UINT flags, CPoint& point) override;
  void FinishOperation(CKrenoltView* view) override;
  void SetToolParam(int code, long value, CString text) override;
  void LoadTypeSettings(int type, int kind) override;
  void OnObjectChanged(CKrenoltView* view, CScrObj* obj) override;
  // The end nodes of branches read in one statement ahead of re-ending them (a node taken for a
  // drag and its branches): re-ending one of them takes its nodes from here, not from the base,
  // until they are forgotten (the drag's release, or the next object taken).
  void ReadBranchEnds(const std::vector<long>& branches);
  void ForgetBranchEnds() { m_knownEnds.clear(); }

  // Draws the outline of the object being drawn in the not-XOR mode (twice restores the window).
  void DrawNewObjXor(CKrenoltView* view);
  void ClipBranchEnd(CKrenoltView* view, CScrObj* obj, bool atStart);
  void TurnNodeToBranch(CScrObj* node, CKrenoltView* view, CPoint p);
  // The measure hint: the length of the segment to the mouse and its turn angle.
  bool GetMeasureHint(CKrenoltView* view, double wx, double wy, CString& text);

  // Turns the point just fixed (the last one) so that the segments alternate between the two axes of
  // the turning frame (regimes 2 and 4); the first segment of regime 4 sets the frame.
  void TurnLastPoint(CKrenoltView* view);
  // Closes and, in regimes 1 and 3, squares the finished outline (messages 24529, 24530).
  void CloseAndSquare(CKrenoltView* view, CScrObj* obj);

  // A node's inner edges (object kind 4): the next edge begun from what is known of its ends (on a
  // mouse move with nothing drawn); a drawn edge recorded in its element, its end handed on and the
  // next element chosen; the finished edge entered in the change list.
  void StartEdge(CKrenoltView* view, CPoint point);
  void FinishEdge(CKrenoltView* view);
  void FinishEdgeObject(CKrenoltView* view, CScrObj* obj);

  // The selected line continued from the end nearer the clicked segment (code 1) or points inserted
  // at that segment (code 2), both started by the following mouse moves; a line taken as the first
  // of a join, which the next press on a second line completes.
  void ToolCommand(CKrenoltView* view, int code) override;
  void TakeSelection(CKrenoltView* view) override;
  void JoinLines(CKrenoltView* view);
  int m_continueCount = 0, m_insertCount = 0, m_hitSegment = 0;
  BYTE m_joinPending = 0;

  int m_typEq = 0;
  double m_kd = 0, m_ikd = 0;
  double m_dirCos = 1, m_dirSin = 0, m_turnP = 0, m_turnQ = 0, m_turnR = 0, m_turnS = 0;
  int m_continued = 0, m_nodeTurned = 0;
  int m_branchStarted = 0;
  BYTE m_forward = 1;
  CPoint m_farNodePos{0, 0};
  BYTE m_closed = 0;
  long m_labelParam = 0;
  long m_node1 = 0, m_node2 = 0;
  BYTE m_dropPlaceholder = 0;
  CScrObj* m_pOther = nullptr;

 private:
  struct BranchEnds {
    long branch, node1, node2;
  };
  std::vector<BranchEnds> m_knownEnds;
  void StartBranch(CKrenoltView* view, CPoint point);
  void StepContinue(CKrenoltView* view, CPoint point);
  void StepInsert(CKrenoltView* view, CPoint point);
  // A mouse move while nothing is drawn: the selected line moved whole, its handle dragged, or the
  // cursor of the handle under the mouse.
  void MoveInSelection(CKrenoltView* view, CPoint point);
  // The attached edges whose end touches the dragged end of an edge move that end with it.
  void DragAttachedEdges(CKrenoltView* view, CScrObj* edge, CPoint point);
};

// A new branch of the network drawn between its two nodes: the line tool takes the branch type
// remembered by the view, else the branch sheet asks for it (and writes it to the branch row), and
// the user draws the branch's line from node1 to node2. False when no type was chosen.
bool RunBranchDrawing(CKrenoltView* view, long branch, long node1, long node2);
// The line tool made ready to draw a branch of a type and level between two nodes.
void StartBranchTool(CKrenoltView* view, int type, int level, long branch, long node1, long node2);
