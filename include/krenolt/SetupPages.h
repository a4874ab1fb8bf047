// The pages of the map program's settings sheet. Each page copies the settings into its members
// before its controls are filled, checks what needs checking when it is left, and on OK hands each
// value to the settings helpers, which store and write only what changed.
#pragma once

#include "core/CList.h"
#include "krenolt/GraphObjProp.h"
#include "krenolt/Settings.h"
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

// The digitizer: port, type, pointing tolerance, cursor buttons and the cursor's colour on the map
// (graphic input with a digitizer).
class ULM_EXPORT CSetupDigitP : public CSetupPage {
 public:
  explicit CSetupDigitP(bool bAsPage = true) : CSetupPage(241, bAsPage) {}
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;

  CString m_section = "Tavimor";
  double m_koef = 0;  // coefficient of the digitizer type chosen

 protected:
  afx_msg void OnKillDelta();
  afx_msg void OnCursorColour();
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

// The paper map laid on the digitizer or under the raster: its scale and its grid of squares.
class ULM_EXPORT CSetupPaperP : public CSetupPage {
 public:
  explicit CSetupPaperP(bool bAsPage = true) : CSetupPage(24738, bAsPage) {}
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;

  CString m_section = "Tavimor";
  int m_nSquares = 0;   // the square count last read from its edit
  int m_nRefused = -1;  // the count last refused, -1 when the last check passed
  int m_nGridType = 0;  // the grid type the controls show

 protected:
  void ShowGrid();
  // Checks the square count of the edit; false (after saying why, when say) when it is refused.
  bool CheckSquares(bool say);
  afx_msg void OnGridType();
  afx_msg void OnKillSquares();
  DECLARE_MESSAGE_MAP()
};

// Smooth moving and zooming of raster backgrounds.
class ULM_EXPORT CSetupRasterP : public CSetupPage {
 public:
  explicit CSetupRasterP(bool bAsPage = true) : CSetupPage(24737, bAsPage) {}
  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_section = "Tavimor";

 protected:
  afx_msg void OnSmooth();
  DECLARE_MESSAGE_MAP()
};

// Date formats of the map's date input and the hydraulic form switch.
class ULM_EXPORT CSetupSwitch : public CSetupPage {
 public:
  explicit CSetupSwitch(bool bAsPage = true) : CSetupPage(111, bAsPage) {}
  BOOL OnInitDialog() override;
  void OnOK() override;

  CStringList m_names{10}, m_formats{10}, m_formatsW{10};
  int m_codes[51] = {};
  int m_nCodes = 0;
  CString m_format, m_formatW;
  int m_code = 0, m_defDate = 0;

 protected:
  afx_msg void OnFormatChosen();
  afx_msg void OnDefaultChosen();
  DECLARE_MESSAGE_MAP()
};

// How calculated regimes, paths, flow arrows and result labels are shown.
class ULM_EXPORT CSetupRegimeP : public CSetupPage {
 public:
  explicit CSetupRegimeP(bool bAsPage = true) : CSetupPage(112, bAsPage) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  int m_OldVospPath = 0, m_NewPathSett = 0, m_LocLastBr = 0, m_ProfLast = 0, m_AllSegsQ = 0, m_TempWithH = 0;
  CEditReal m_editArrow, m_editFont;

 protected:
  bool Heat() const;
  // Colour of a result label type: its key and its colour (kept in the settings file).
  void PickColour(int button);
  afx_msg void OnColour1360() { PickColour(1360); }
  afx_msg void OnColour1361() { PickColour(1361); }
  afx_msg void OnColour1362() { PickColour(1362); }
  afx_msg void OnColour1363() { PickColour(1363); }
  afx_msg void OnColour1364() { PickColour(1364); }
  afx_msg void OnColour1365() { PickColour(1365); }
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

// What a printed map carries; also shown alone by the view's print-settings command.
class ULM_EXPORT CSetupPrintP : public CSetupPage, public FASQ_INI_PRINT {
 public:
  explicit CSetupPrintP(bool bAsPage = true);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  int m_Margin = 0, m_NoPrintSmall = 0;
  CEditReal m_editSmall;

 protected:
  afx_msg void OnMultiPages();
  DECLARE_MESSAGE_MAP()
};

// A list box of colours, pen styles or hatch styles, each item with its name and a sample of it.
class ULM_EXPORT CSelColorLB : public CListBox {
 public:
  BYTE m_bSolid = 1;  // items are colours
  BYTE m_bLine = 1;   // items are pen styles (when not colours); else hatches, 0 none or 1 + style
  int m_nHeight = 25;
  void SetMode(BYTE solid, BYTE line) {
    m_bSolid = solid;
    m_bLine = line;
  }
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
};

// Marks of found and marked objects (the main personality only).
class ULM_EXPORT CSetupMarkKrenoltP : public CSetupPage {
 public:
  explicit CSetupMarkKrenoltP(bool bAsPage = true) : CSetupPage(136, bAsPage) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  COLORREF m_ColorMark = 0;
  int m_TMarkNode = 0, m_TMarkBranch = 0, m_TMarkPrim = 0, m_TMarkValve = 0, m_TMarkBuilding = 0;
  int m_RadMark = 0, m_RadMarkPrim = 0, m_MarkBrNode = 0;

 protected:
  afx_msg void OnColour();
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

// Selection colours: the first page for nodes and branches, the second for buildings and valves.
// Side A is nodes or buildings, side B branches or valves.
class ULM_EXPORT CSetupMarkNBBZP : public CSetupPage {
 public:
  CSetupMarkNBBZP(bool firstPage, UINT caption);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  bool m_bFirst;
  bool m_bHatchValve = false;  // valves take hatches like buildings (system type 10)
  int m_RadSel = 0, m_TSelA = 0, m_TSelB = 0;
  CSelColorLB m_coloursA, m_coloursB, m_patternsA, m_patternsB;

 protected:
  int KindA() const { return m_bFirst ? 0 : 2; }
  int KindB() const { return m_bFirst ? 1 : 3; }
  void ApplyRadios();
  void PickEntryColour(CSelColorLB& list);
  void ResetColours(CSelColorLB& list);
  void PatternToCombo(CSelColorLB& list, int comboId);
  void ComboToPattern(CSelColorLB& list, int comboId);
  afx_msg void OnRadio();
  afx_msg void OnColourA() { PickEntryColour(m_coloursA); }
  afx_msg void OnColourB() { PickEntryColour(m_coloursB); }
  afx_msg void OnResetA() { ResetColours(m_coloursA); }
  afx_msg void OnResetB() { ResetColours(m_coloursB); }
  afx_msg void OnPatternA() { PatternToCombo(m_patternsA, 3225); }
  afx_msg void OnPatternB() { PatternToCombo(m_patternsB, 1241); }
  afx_msg void OnComboA() { ComboToPattern(m_patternsA, 3225); }
  afx_msg void OnComboB() { ComboToPattern(m_patternsB, 1241); }
  DECLARE_MESSAGE_MAP()
};

// Scale of the types of one object kind (3 nodes, 7 icons, 2 texts, 0 branches, 1 lines): an object
// page over the kind's types (the base's list, several chosen at once), with no remembered type and
// no level controls; the two coefficients of each type's own scale rule, written for the chosen
// types at once.
class ULM_EXPORT CSetupMascObjP : public CGraphObjProp {
 public:
  CSetupMascObjP(int kind, CWnd* view);
  BOOL OnInitDialog() override;
  bool ResetTypeWhenNew() override { return false; }
  bool HasLevelCheck() override { return false; }
  bool IsSuitableType(const LEVELS* rec) override;
  // The type record of a list entry.
  LEVELS* TypeAt(int index) const;

  int m_kind;
  bool m_bRedraw = false;
  CEditReal m_editA, m_editB;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnKillActive() override { return CheckOnKillActive(); }
  void FillTypes();
  void ApplyTo(bool all);
  afx_msg void OnTypesChosen();
  afx_msg void OnApplyChosen();
  afx_msg void OnResetChosen();
  afx_msg void OnResetAll();
  DECLARE_MESSAGE_MAP()
};
