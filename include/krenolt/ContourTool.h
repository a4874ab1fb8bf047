// Contours of the contour system: the closed regions that the network's branches divide the plane
// into, found by walking along the branches, stored with the outer-node rows along their boundary
// and drawn as objects of kind 15; the small tool through which a contour object is picked.
#pragma once

#include <vector>

#include "core/Geometry.h"
#include "krenolt/ScrTool.h"

class CDatabNet;

class CScrContourTool : public CScrTool {
 public:
  CScrContourTool();
  void OnLButtonDown(CKrenoltView* view, UINT flags, CPoint& point) override;
  void OnMouseMove(CKrenoltView* view, UINT flags, CPoint& point) override;
  void SetToolParam(int code, long value, CString text) override;
  void LoadTypeSettings(int type, int kind) override;
  // In the contour system: the contours on both sides of a branch found again.
  void RebuildContoursOfBranch(CKrenoltView* view, long branch);
  // Walks anew the contours beside every branch of a node (command 33456), each from the node's
  // side of the branch; clears the view's tool-operation flag.
  void RebuildContoursOfNode(CKrenoltView* view, long node);
  // The branch whose points are being edited (its contours are rebuilt afterwards).
  long m_editedBranch = 0;
};

CScrContourTool* GetScrContourTool();

// One contour walk: the steps (node reached, branch it was reached by) and the outline
// (thousandths); the doubled signed area of the closed outline in world units.
struct CONTOURWALK {
  std::vector<long> nodes, branches;
  std::vector<CPoint> outline;
  double area2 = 0;
};
// Walks from branch `branch` (from its start node when fromStart) always taking the sharpest turn
// to the right: 1 closed with a positive area, 0 no contour, -1 a database failure ("Err 1104"
// when the branch has no row).
int WalkContour(CDatabNet* net, CDatabNet* graphics, long branch, bool fromStart, CONTOURWALK& walk);
