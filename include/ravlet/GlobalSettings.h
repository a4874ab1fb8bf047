// The editor's global settings: the three pages of the settings sheet and the rules the sheet and
// the symbol palettes share.
#pragma once

#include "ui/CPropertySheet.h"
#include "ui/Controls.h"

class CTrosk;

// The button and image sizes of a symbol palette for the settings' button size b and image size i:
// the button b x 41; the image (b - 8) x (b - 8) when b - i is at most 6, else i x 33.
ULM_EXPORT void PrimitivBarSizes(int b, int i, CSize& button, CSize& image);
// The mouse-wheel zoom step of a slider position (1 to 10): 1.01 + 0.05 x (position - 1).
ULM_EXPORT double ZoomStepOfSlider(int position);

// "Отображения" (template 15244): paper colour, grid step, scales, zoom coefficient, wheel factor,
// centre rule and drawing size.
class ULM_EXPORT CGlobalImagery : public CPropertyPage {
  DECLARE_DYNCREATE(CGlobalImagery)
 public:
  CGlobalImagery();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The sheet's OK on this page: the centre rule for a changeable coefficient, the scale's bounds.
  void OnOK() override;

  COLORREF m_clrBack = RGB(192, 192, 192);
  int m_nStepGrid = 0;
  double m_dScale = 1.0;
  BOOL m_bScaleDefault = FALSE;
  double m_dScaleDefault = 1.0;
  double m_dKoef = 0.0;
  BOOL m_bKoefChange = FALSE;
  int m_nSliderPos = 1;
  int m_nPosCenter = -1;
  int m_nPictureWidth = 0, m_nPictureHeight = 0;
  CSliderCtrl m_slider;

 protected:
  afx_msg void OnScaleDefault();
  afx_msg void OnBackColour();
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

// "Рисования" (template 15229): cursor step, many new elements, adjacent nodes' names (system 1).
class ULM_EXPORT CGlobalDrawing : public CPropertyPage {
  DECLARE_DYNCREATE(CGlobalDrawing)
 public:
  CGlobalDrawing();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnKillActive() override;

  int m_nStepCursor = 0;
  BOOL m_bAllNew = FALSE;
  int m_bNameNodeExt = 0;
  BOOL m_bUnderlay = FALSE;
  int m_bRasterReadOnly = 0, m_bUnderlayForced = 0;
  // The system the adjacent-names choice belongs to (1 shows it).
  int m_nSystem = 1;
  CSpinButtonCtrl m_spin;

 protected:
  afx_msg void OnUnderlay();
  afx_msg void OnRasterPaths();
  DECLARE_MESSAGE_MAP()
};

// "Настройки" (template 15235): tool bar, grid, print frame, open and recent schemes, cursors,
// the palettes' button and image sizes.
class ULM_EXPORT CGlobalSetting : public CPropertyPage {
  DECLARE_DYNCREATE(CGlobalSetting)
 public:
  CGlobalSetting();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  BOOL m_bLargeButtons = FALSE;
  BOOL m_bGrid = FALSE;
  int m_nNumRecent = 4;
  BOOL m_bCursor = FALSE;
  int m_nButtonSize = 31, m_nButtonImageSize = 23;
  BOOL m_bFrameVisible = FALSE;
  int m_nMaxOpen = 100;
  bool m_bReady = false;
  CSpinButtonCtrl m_spinRecent, m_spinButton, m_spinImage, m_spinMaxOpen;

 protected:
  afx_msg void OnChangeButtonSize();
  afx_msg void OnChangeImageSize();
  afx_msg void OnFrameVisible();
  DECLARE_MESSAGE_MAP()
};
