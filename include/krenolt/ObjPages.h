// The property pages of map objects other than nodes and branches: lines and edges, icons, texts
// (names, characteristics and free texts), contours, and the browsable legend of drawing types.
// Each chooses the object's drawing type and level through the page base; the runners of the map
// view fill them, run their sheets and apply the result.
#pragma once

#include "core/CArray.h"
#include "krenolt/GraphObjProp.h"
#include "ui/CTreeCtrl.h"

class CSheetPrim;

// The pending work area of the line being drawn (made for it and not yet taken by a line), and the
// request that the line sheet's name of the selection be made from the sheet.
ULM_EXPORT extern bool g_bWorkAreaPending;
ULM_EXPORT extern bool g_bNewNameFromSheet;

// The work-area (address area) service: mode 1 a new area, 3 change the area `number`, 4 read it.
// Answers the area's number (0 or less: none) and fills its text and its three parts; null while
// the address areas are not bound in this program.
ULM_EXPORT extern int (*g_pfnWorkAreaText)(int mode, int number, CString& text, CString parts[3]);

// Page of lines (kind 1), edges of a node's structure (kind 4) and the other line-typed kinds.
class ULM_EXPORT CParLine : public CGraphObjProp {
 public:
  CParLine();
  bool ResetTypeWhenNew() override { return false; }
  bool CheckTypeLevels() override;
  bool TakeSelectedType(int) override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnKillActive() override;

  afx_msg void OnTypeSelChange();
  afx_msg void OnTypeDblClk();
  afx_msg void OnWorkArea();
  afx_msg void OnPassport();
  // The name text from the work area's text by the setting DrawAdr (0 none, 2 the whole text, else
  // its third part).
  void ApplyNamingRule();
  // The work area chosen for the line is let go (its address and the line's name label go).
  void DiscardWorkArea();

  int m_nCloseMode = -1;  // 0 the user chooses, 1 always closed, 2 always open
  int m_nAreaNum = 0;
  bool m_bAreaChosen = false;
  BOOL m_bClosed = FALSE;
  bool m_bObjClosed = false;
  bool m_bNeedsArea = false;
  BYTE m_objModeadr = 0;
  CString m_strName;
  int m_nInvalv = 0;
  int m_nLastSel = -1;
  CString m_areaParts[3];
  CString m_strArea;
  int m_nAreaFlag = 0;
  // The document's last chosen work area.
  int LastChosenArea() const;

 protected:
  void LayOut();
  DECLARE_MESSAGE_MAP()
};

// Page of icons (kind 7): type, level, sizes (a mirrored icon has a horizontal size not above 0),
// angle and, with icon names, the name.
class ULM_EXPORT CParPrim : public CGraphObjProp {
 public:
  CParPrim();
  bool TakeSelectedType(int) override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnKillActive() override;

  afx_msg void RefreshControls();
  void LoadIconName();

  CSheetPrim* m_pSheet = nullptr;
  double m_dScale = 1.0;
  CEdit m_editName;
  CString m_strName;
  int m_nNameLen = 1;
  CSpinButtonCtrl m_spinX, m_spinY, m_spinAngle;
  double m_dSizeX = 60.0, m_dSizeY = 60.0;
  int m_nAngle = 0;
  int m_nIconType = -1;
  int m_nNameType = -1;
  bool m_bProportional = true;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The text record of the text pages.
struct ULM_EXPORT PARTEXT {
  int m_nFixedType = -1;
  int m_nNameList = -1;
  int m_nListUsed = 0;
  CString m_strText;
  CString m_strText2;
  CString m_strHandedName;
  CStringArray m_values;
  BYTE m_nListIndex = 0;
  int m_bTextChanged = 1;
};

class ULM_EXPORT CParTextBase : public CGraphObjProp, public PARTEXT {
 public:
  explicit CParTextBase(UINT nIDTemplate);
  bool IsSuitableType(const LEVELS* rec) override;
  bool TakeSelectedType(int) override;
  BOOL OnInitDialog() override;
  // The text from the characteristic values by the label type's list index; false when the index
  // is outside them (the text then says so).
  bool TextFromList();
  void ShowText();
};

// Page of names (kinds 5, 6, 8) and characteristics (9 to 12).
class ULM_EXPORT CParText : public CParTextBase {
 public:
  CParText();
  bool ResetTypeWhenNew() override { return false; }
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  afx_msg void OnTypeSelChange();

 protected:
  DECLARE_MESSAGE_MAP()
};

// Page of free texts (kind 2), whose text is picked from a name list of the town's names base.
class ULM_EXPORT CParTextV2 : public CParTextBase {
 public:
  CParTextV2();
  bool ResetTypeWhenNew() override { return false; }
  bool CheckTypeLevels() override;
  bool TakeSelectedType(int arg) override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnKillActive() override;

  int FillNameLists(bool refill);
  bool TakeListSelection();
  afx_msg void OnListSelChange();
  afx_msg void FillNames();
  afx_msg void OnNameSelChange();
  afx_msg void OnTypeSelChange();

  int m_nNameNum = 0;
  int m_nPrevList = -1, m_nPrevType = -1;
  CComboBox m_comboNames;
  CListBox m_listLists;

 protected:
  DECLARE_MESSAGE_MAP()
};

// Page of a contour (kind 15): type, level and, for an existing contour, its nodes in order.
class ULM_EXPORT CParContour : public CGraphObjProp {
 public:
  CParContour();
  bool ResetTypeWhenNew() override { return false; }
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnKillActive() override;
  afx_msg void OnTypeSelChange();
  afx_msg void OnDelete();
  afx_msg void OnPassport();
  // Lists the contour's nodes ("position. name"); the number listed, -1 when they cannot be read.
  int FillNodeTree();

  CTreeCtrl m_treeNodes;

 protected:
  DECLARE_MESSAGE_MAP()
};

// One page of the legend: the drawing types of one kind with their levels; edits nothing.
class ULM_EXPORT CPPLegend : public CGraphObjProp {
 public:
  CPPLegend();
  bool HasLevelCheck() override { return false; }
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  afx_msg void OnTypeSelChange();
  afx_msg void OnFilterChanged();

 protected:
  DECLARE_MESSAGE_MAP()
};

// A filled shape of four vertices and a centre (ten integers) from three points A, B, C (six): the
// triangle A, B, C, C with its centroid (3), or the parallelogram A, B, B + C - A, C with the middle
// of its diagonal B-C (4).
ULM_EXPORT int MakeShapeFrom3Points(const int* points, bool closeAsTriangle, int* shape);
