// The drawing-line type dialogs of the scheme editor's lines and figures: the polyline's (template
// 131: line type, the group's fixed type, and for a pipe of the node's structure its equipment and
// diameter) and the rectangle family's and parallelogram's (template 132).
#pragma once

#include <vector>

#include "ravlet/Ravlet.h"
#include "ui/Controls.h"

// The fixed-type groups of the application: 1 open lines (TypLine), 2 closed polylines
// (TypPolyLine), 3 closed figures (TypRect).
enum { kFixedOpenLines = 1, kFixedPolygons = 2, kFixedFigures = 3 };
// The group's fixed type: its in-use mark, code and name in the running application.
ULM_EXPORT void GetFixedLineType(int group, int& inUse, BYTE& code, CString& name);
// Makes code the group's fixed type (mark set, the line type's name taken from the cache when
// rememberName, else the name kept).
ULM_EXPORT void SetFixedLineType(int group, BYTE code, bool rememberName);
// The name of a drawing-line type of the cache; empty when it has none.
ULM_EXPORT CString DrawLineTypeName(BYTE code);

// The line type of an open polyline or a closed polygon.
class ULM_EXPORT CPolyPropDlg : public CDialog {
 public:
  explicit CPolyPropDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  BYTE m_nKind = 2;  // 1 polygon, 2 open polyline, 255 both
  CTroskDoc* m_pDoc = nullptr;
  BYTE m_nTroskType = 0;
  BYTE m_nLineCode = 0;
  int m_nLineType = 0;
  BYTE m_bNew = 1;
  // The choices: make the type the group's fixed type, take the group's fixed type. Neither
  // changes the application before OK.
  BYTE m_bMakeFixed = 0;
  BYTE m_bUseFixed = 0;
  int m_nRememberedType = 0;
  int m_bEdge = 0;
  CString m_strEdgeTitle;
  double m_dDiameter = 0.0;
  CString m_strEquipName;
  BYTE m_nWhatEq = 1;
  int m_nSymbol = -1;
  // The pipe's own object number (0 for none): its binding is not another edge carrying the name.
  long m_nIdObj = 0;
  // Out: the equipment name chosen is one of the free names (a valve of the node's records not
  // yet on the structure); the owner puts that valve's symbol on the structure.
  BYTE m_bFreeName = 0;
  // The free names offered by the name check box.
  std::vector<CString> m_freeNames;
  // The codes listed, in list order.
  std::vector<int> m_codes;
  CRavletSampleListBox m_list;
  CComboBox m_kinds;
  std::vector<BYTE> m_kindCodes;

 protected:
  afx_msg void OnSelchangeList();
  afx_msg void OnMakeFixed();
  afx_msg void OnUseFixed();
  afx_msg void OnEquipCheck();
  afx_msg void OnKindChange();
  DECLARE_MESSAGE_MAP()

 private:
  int Group() const { return m_nKind == 1 ? kFixedPolygons : kFixedOpenLines; }
  void ShowFixedName();
  void FillKinds();
};

// The line type of a rectangle, rounded rectangle, ellipse, arc, segment or parallelogram.
class ULM_EXPORT CFigurePropDlg : public CDialog {
 public:
  explicit CFigurePropDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  BYTE m_nTroskType = 0;
  BYTE m_nGroup = 1;  // 1 closed figures, 2 open figures (arc, segment), 255 both
  BYTE m_nLineType = 0;
  BYTE m_nRole = 0;
  CString m_strFigureName;
  BYTE m_bMakeFixed = 0;
  BYTE m_bUseFixed = 0;
  BYTE m_bNew = 0;
  std::vector<int> m_codes;
  CRavletSampleListBox m_list;

 protected:
  afx_msg void OnSelchangeList();
  afx_msg void OnMakeFixed();
  afx_msg void OnUseFixed();
  DECLARE_MESSAGE_MAP()

 private:
  int FixedGroup() const { return m_nGroup == 2 ? kFixedOpenLines : kFixedFigures; }
  void ShowFixedName(bool enable);
  // The role the figure had as the dialog opened: a print frame's own rectangle keeps its type.
  BYTE m_nOpenRole = 0;
};

// The figure dialog run for an object until it is cancelled or confirmed with an acceptable type
// (a new figure: not 0; an existing one: not 255; message 15556 otherwise). On OK the object takes
// the type (and role), the group's fixed type is set when asked; an existing figure whose type
// changes records change code 4. Cancelled, a new figure is removed from its document and deleted.
// True on OK.
ULM_EXPORT bool EditFigureProperties(CDrawObj* obj, BYTE group, const CString& title, BYTE& role, CTrosk* view);
