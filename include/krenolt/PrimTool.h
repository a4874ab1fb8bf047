// The icon tool: an icon placed with one click and written at once, a copied icon held until a
// click places it, the icon's name placed next by the text tool; selected icons dragged.
#pragma once

#include "krenolt/ScrTool.h"

class CScrPrimTool : public CScrTool {
 public:
  CScrPrimTool();
  void OnLButtonDown(CKrenoltView* view, UINT flags, CPoint& point) override;
  void OnLButtonDblClk(CKrenoltView* view, UINT flags, CPoint& point) override;
  void OnLButtonUp(CKrenoltView* view, UINT flags, CPoint& point) override;
  void OnMouseMove(CKrenoltView* view, UINT flags, CPoint& point) override;
  void FinishOperation(CKrenoltView* view) override;
  void SetToolParam(int code, long value, CString text) override;
  void LoadTypeSettings(int type, int kind) override;
  void OnObjectChanged(CKrenoltView* view, CScrObj* obj) override;

  // Hands a copy of an icon to the tool: the next press in the drawing state places it (the tool
  // owns it until then).
  void HoldCopy(CScrObj* copy);

  int m_sizeX = 1000, m_sizeY = 1000;  // thousandths; not above 0: mirrored
  int m_angle = 0;                     // thousandths of a degree
  int m_nameType = -1;                 // the type of the icon's name; -1 none
  // The current name number of the document (the last icon placed).
  long m_curNameNum = 0;

 private:
  void NameStep(CKrenoltView* view);
  // Places an object at the point: listed in the document, selected, recorded and written.
  void Place(CKrenoltView* view, CScrObj* obj, CPoint point);
  bool m_holdsCopy = false;
};

CScrPrimTool* GetScrPrimTool();
