// The graph settings sheet: how a piezometric graph or a profile is drawn. The opening command puts
// the document's settings into the pages' members, shows the sheet and takes them back after OK; the
// pages only hold values.
#pragma once

#include "dravik/Dravik.h"
#include "ui/CPropertySheet.h"

// The pixels of a width in 0.1 mm on wnd's screen (at least 1), and back.
ULM_EXPORT int WidthToPixels(CWnd* wnd, int width);
ULM_EXPORT int PixelsToWidth(CWnd* wnd, int pixels);
// Adds the plain line styles (0..4) and the symbol library's special line types to a line-type
// picker; the row of `type` selected when it is offered (a type no longer defined: no selection).
ULM_EXPORT void FillLineTypes(CComboBox& combo, int type, bool selectByPosition);
// Fills a weight picker with 1..9 pixels and selects the row of `pixels`.
ULM_EXPORT void FillWidths(CComboBox& combo, int pixels);

// One graph item's page: the ground (slot 0), a curve (1..8) or the houses (wells) (slot 10).
class ULM_EXPORT CCurvePage : public CPropertyPage {
  DECLARE_DYNAMIC(CCurvePage)

 public:
  CCurvePage();
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // The style controls enabled while showing is allowed (the house page's styles never, the
  // ground page's mark never).
  void ApplyEnabling();
  bool IsHousePage() const { return m_nSlot == 10; }

  COLORREF m_Color = 0;
  BYTE m_Width = 4;
  BYTE m_LineType = 0;
  int m_bEditable = 1;
  int m_nKind = 1;
  BYTE m_bPresent = 0;
  BYTE m_nSlot = 0;
  int m_bShowAllowed = 1;
  int m_bShow = 0;
  CString m_sName;
  int m_nLabelPos = 0;
  int m_nMarkType = 0;
  CString m_sLabelCaption;
  int m_nMarkSize = 36;
  CPPView* m_pView = nullptr;

  CLineTypeCombo m_comboType;
  CLineWeightCombo m_comboWidth;
  CMarkTypeCombo m_comboMark;
  CColorSwatch m_btnColour;

 protected:
  void OnShowClicked();
  void OnTypeChange();
  void OnWidthChange();
  void OnColour();
  void Redraw();
  // The pickers' current weight in pixels.
  BYTE m_WidthPixels = 1;
  DECLARE_MESSAGE_MAP()
};

// The main page: layers, labels, the graph's name, the three fonts, and the static-pressure line and
// signal limits behind its two buttons.
class ULM_EXPORT CMainPage : public CPropertyPage {
  DECLARE_DYNAMIC(CMainPage)

 public:
  CMainPage();
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // The free-heads rule on the ground page: with free heads it may not show.
  void ApplyFreeH();

  int m_bProfile = 0, m_nKind = 1;
  int m_FreeH = 0, m_Diam = 0, m_Long = 0, m_Q = 0, m_Name = 0, m_Net = 0, m_Title = 0;
  CString m_sGraphName;
  int m_isFreeQ = 0, m_Joining = 0, m_intQ = 0, m_Ps = 0, m_GraphLegend = 0, m_PressStat = 0, m_Signal = 0,
      m_UnderTable = 0, m_CollapseNodes = 0, m_DoubleLine = 0, m_AccumDist = 0, m_Cover = 0, m_Math = 0,
      m_AdjNodes = 0, m_GeodNode = 0;
  float m_SagFactor = 0;
  LOGFONT m_lfVert{}, m_lfName{}, m_lfTable{};
  COLORREF m_ColorNumb = 0, m_ColorName = 0, m_ColorTitle = 0;
  float m_StatPressVal = 0, m_StatPress = 0, m_StatMin = 0, m_StatMax = 0;
  COLORREF m_StatPressColor = 0;
  BYTE m_StatPressLineType = 0, m_StatPressWidth = 1;
  float m_SignalDirMax = 0, m_SignalDirMin = 0, m_SignalInvMax = 0;
  // The ground page the free-heads rule acts on (null without one).
  CCurvePage* m_pGround = nullptr;

 protected:
  void OnFreeH();
  void OnStatCheck();
  void OnStatButton();
  void OnSignalButton();
  void OnValueFont();
  void OnNameFont();
  void OnTitleFont();
  void PickFont(LOGFONT& lf, COLORREF& colour);
  void EnableButtons();
  DECLARE_MESSAGE_MAP()
};

// The source page: the source's heads shown on the scale, and whether they may be dragged.
class ULM_EXPORT CSourcePage : public CPropertyPage {
  DECLARE_DYNAMIC(CSourcePage)

 public:
  CSourcePage();
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  int m_ShowSource = 0, m_MovableSource = 0, m_bSourceKnown = 0;

 protected:
  void OnShowSource();
  void ApplyEnabling();
  DECLARE_MESSAGE_MAP()
};

// The additional page: print options, the legend's kind and the vertical display range and step.
class ULM_EXPORT CAdditionalPage : public CPropertyPage {
  DECLARE_DYNAMIC(CAdditionalPage)

 public:
  CAdditionalPage();
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // OK: a manual range whose minimum is not below its maximum, or a manual step not above 0, is
  // refused with a message and the sheet stays open.
  BOOL OnApply() override;
  int m_PrintSizeMode = 0, m_LegendType = 0, m_isGrey = 0, m_PrintMode = 0, m_AutoRange = 1, m_MaxY = 0,
      m_MinY = 0, m_IsStepManual = 0;
  float m_YStep = 10;

 protected:
  void OnRuleClicked();
  void ApplyEnabling();
  DECLARE_MESSAGE_MAP()
};

// The static-pressure line: its value (with the recommended interval), colour, style and width.
class ULM_EXPORT CStatPressDlg : public CPropertyPage {
  DECLARE_DYNAMIC(CStatPressDlg)

 public:
  CStatPressDlg();
  BOOL OnInitDialog() override;
  double m_Value = 0;
  float m_StatMin = 0, m_StatMax = 0;
  COLORREF m_Color = 0;
  BYTE m_LineType = 0, m_Width = 1;

 protected:
  void OnColour();
  void OnTypeChange();
  void OnWidthChange();
  void OnOkButton();
  void OnCancelButton();
  CLineTypeCombo m_comboType;
  CLineWeightCombo m_comboWidth;
  CColorSwatch m_btnColour;
  BYTE m_WidthPixels = 1;
  DECLARE_MESSAGE_MAP()
};

// The three signal limits.
class ULM_EXPORT CSignalDlg : public CDialog {
  DECLARE_DYNAMIC(CSignalDlg)

 public:
  CSignalDlg();
  void DoDataExchange(CDataExchange* pDX) override;
  float m_DirMax = 0, m_DirMin = 0, m_InvMax = 0;

 protected:
  void OnCancelButton();
  DECLARE_MESSAGE_MAP()
};

// The sheet: the main page, the house, ground and source pages, a page for each curve with values,
// and the additional page.
class ULM_EXPORT CPiezomSheet : public CPropertySheet {
  DECLARE_DYNAMIC(CPiezomSheet)

 public:
  CPiezomSheet(UINT nIDCaption, CWnd* pParent = nullptr, UINT iSelectPage = 0);
  CPiezomSheet(LPCTSTR caption, CWnd* pParent = nullptr, UINT iSelectPage = 0);
  // Composes the pages for the graph and runs the sheet: IDOK or IDCANCEL.
  INT_PTR DoModal() override;
  // The pages in the order the sheet shows them.
  void Compose();

  int m_nKind = 1;
  CPPView* m_pView = nullptr;
  CPPDoc* m_pDoc = nullptr;
  CMainPage m_pageMain;
  CSourcePage m_pageSource;
  CCurvePage m_pageCurve[20];
  CAdditionalPage m_pageAdd;

 private:
  void Init();
};
