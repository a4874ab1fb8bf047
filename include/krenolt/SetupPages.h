// The pages of the map program's settings sheet. Each page copies the settings into its members
// before its controls are filled, checks what needs checking when it is left, and on OK hands each
// value to the settings helpers, which store and write only what changed.
#pragma once

#include "kulvent/EditCtrls.h"
#include "tolvar/PPHelp.h"
#include "ui/Controls.h"

class CKrenoltApp;
class CDC;

// A settings page: a help-aware page with a flag that says whether its OK changed the map picture,
// and the small services its pages share.
class ULM_EXPORT CSetupPage : public CPPHelp {
 public:
  explicit CSetupPage(UINT nIDTemplate, bool bAsPage = true, UINT nIDCaption = 0)
      : CPPHelp(nIDTemplate, bAsPage, nIDCaption) {}
  bool m_bRedraw = false;

  // The swatch of a colour drawn inside the frame of control id, on the page's paint device.
  static void DrawSwatch(CDC& dc, CWnd* page, int id, COLORREF colour);

 protected:
  CKrenoltApp& App() const;
  // Items of a combo box whose items the page's texts give (string strId, one item a line).
  void FillItems(int id, UINT strId);
  void Show(int id, bool show);
  void Enable(int id, bool enable);
  bool Checked(int id) const { return IsDlgButtonChecked(id) != 0; }
  // The item data of the combo's selected item, -1 when none is selected.
  int ComboData(int id) const;
  // Opens the colour dialog on colour; true (and the new colour) when it was confirmed.
  bool PickColour(COLORREF& colour);
  // Reads the controls into the members when the page runs alone (in a sheet they were read when
  // it was left); false when a value was refused.
  bool TakeControls();
};

// Graphic input (the graphic-input personality only).
class ULM_EXPORT CSetupGrInput : public CSetupPage {
 public:
  explicit CSetupGrInput(bool bAsPage = true) : CSetupPage(104, bAsPage) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  int m_NoLineMove = 0, m_NoNodeMove = 0, m_PrivNode = 0, m_AskInput = 0, m_ShowVospraForm = 0;
  int m_TypeListFontSize = 0, m_TypeListPictSize = 0;

 protected:
  afx_msg void OnUpdateTitle();
  DECLARE_MESSAGE_MAP()
};

// Scale, mouse wheel and tool bar size; the zoom and the buffer's print scale are handed in and
// read back by the view's settings command.
class ULM_EXPORT CSetupMascP : public CSetupPage {
 public:
  explicit CSetupMascP(bool bAsPage = true) : CSetupPage(105, bAsPage) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  float m_zoom = 1, m_zoomOpen = 1;
  float m_KoefPlMI = 0;
  int m_PrKoefPlMI = 0, m_PrPoint = 0;
  bool m_bLargToolBarChanged = false;
  int m_WheelPos = 0, m_WheelDir = 0, m_NoMiddle = 0, m_LargToolBar = 0;
  CEditReal m_editZoom, m_editKoef;
  CSliderCtrl m_wheel;

 protected:
  bool m_bUnits = false;  // the unit list holds the measure table's units
  afx_msg void OnNothing() {}
  DECLARE_MESSAGE_MAP()
};

// Search of objects.
class ULM_EXPORT CSetupSearchP : public CSetupPage {
 public:
  explicit CSetupSearchP(bool bAsPage = true) : CSetupPage(107, bAsPage) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  int m_ExtSearch = 0, m_CenterAfterFind = 0, m_FindOneDlg = 0, m_TypeMarkFind = 0, m_MaxFind = 0;
  CString m_Wildcard;
};

// The map's look: paper colour, texts, tips, menus, small objects and the spatial index.
class ULM_EXPORT CSetupViewP : public CSetupPage {
 public:
  explicit CSetupViewP(bool bAsPage = true) : CSetupPage(108, bAsPage) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  COLORREF m_paperColor = 0;
  int m_PrSetka = 0, m_IsMaximize = 0, m_IsNoSelOnStart = 0, m_ShowToolTip = 0, m_ShowToolTipS = 0;
  int m_ShowToolTipShift = 0, m_ShowToolTipDebug = 0, m_BlinkSelections = 0, m_IconsInMenu = 0;
  int m_IconsInMenuC = 0, m_NoDrawSmall = 0, m_UseScrIndex = 0, m_DrawText = 0;
  CEditReal m_editHText, m_editSmall;

 protected:
  afx_msg void OnPaperColour();
  afx_msg void OnToolTips();
  afx_msg void OnPaint();
  afx_msg void OnNothing() {}
  DECLARE_MESSAGE_MAP()
};

// Numbers of graphic buffers and what is kept of them.
class ULM_EXPORT CSetupBuffersP : public CSetupPage {
 public:
  explicit CSetupBuffersP(bool bAsPage = true) : CSetupPage(24736, bAsPage) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnKillActive() override;
  void OnOK() override;

  int m_MaxBuffer = 1, m_MaxVisBuffer = 1, m_NoEstimateScr = 0, m_IsNoSizeBase = 0, m_IsNoSizeTown = 0;
  int m_IsStoreGbu = 0;
  CSpinButtonCtrl m_spinMax, m_spinVis;
};

#define ULM_SETUP_PAGE(Name, Template)                                    \
  class ULM_EXPORT Name : public CSetupPage {                             \
   public:                                                                \
    explicit Name(bool bAsPage = true) : CSetupPage(Template, bAsPage) {} \
  };
ULM_SETUP_PAGE(CSetupSwitch, 111)
ULM_SETUP_PAGE(CSetupRegimeP, 112)
ULM_SETUP_PAGE(CSetupDigitP, 241)
ULM_SETUP_PAGE(CSetupPaperP, 24738)
ULM_SETUP_PAGE(CSetupRasterP, 24737)
ULM_SETUP_PAGE(CSetupPrintP, 706)
ULM_SETUP_PAGE(CSetupMarkKrenoltP, 136)
#undef ULM_SETUP_PAGE

// Selection colours: the first page for nodes and branches, the second for buildings and valves.
class ULM_EXPORT CSetupMarkNBBZP : public CSetupPage {
 public:
  CSetupMarkNBBZP(bool firstPage, UINT caption) : CSetupPage(101, true, caption), m_bFirst(firstPage) {}
  bool m_bFirst;
};

// Scale of the types of one object kind (3 nodes, 7 icons, 2 texts, 0 branches, 1 lines).
class ULM_EXPORT CSetupMascObjP : public CSetupPage {
 public:
  CSetupMascObjP(int kind, CWnd* view);
  int m_kind;
  CWnd* m_pView;
};
