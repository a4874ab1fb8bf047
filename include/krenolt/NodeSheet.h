// The node property sheet: the node page, the node type's drawing settings and, while the chosen
// node type has a label kind, the node's name label and its drawing settings; titled by its mode.
// The runner of the map view fills it, runs it and applies the result.
#pragma once

#include "krenolt/NodePage.h"
#include "krenolt/ObjPages.h"
#include "krenolt/UstPages.h"
#include "ui/CPropertySheet.h"

class ULM_EXPORT CSheetNode : public CPropertySheet {
 public:
  CSheetNode(int mode, CWnd* parent, UINT startPage = 0);
  BOOL ContinueModal() override;
  CParNode m_node;
  CUstNode m_ustNode;
  CUstText m_ustText;
  CParText m_name;
  int m_nMode;
  int m_nLabelKind = 0;
  // The name pages come and go with the label kind of the chosen node type.
  bool m_bAdjustNamePages = true;
};

// Called with every editing dialog and sheet just before it runs modally (null: nothing); the tests
// act on the shown window through it.
ULM_EXPORT extern void (*g_pfnEditDialogRuns)(CWnd* dialog);

// The figure of a node converted between figure kinds (1 three points, 3 circle, 4 origin and a
// point, 6 a point); false when the size of the old figure is not known.
ULM_EXPORT bool ConvertNodeFigure(struct SCROBJ& obj, int oldFigure, int newFigure);
// The points where two circles meet: 0, 1 (both outputs equal) or 2, the root with the plus sign
// first.
ULM_EXPORT int CircleIntersection(double x1, double y1, double r1, double x2, double y2, double r2, double* xa,
                                  double* ya, double* xb, double* yb);
