// The settings command of both graph views (5362): the document's display settings into the settings
// sheet, and after OK back into the document; then the fonts, pens, the layout and the frame's bars
// follow and the settings are saved. Cancel changes nothing.
#include <algorithm>

#include "dravik/Dravik.h"
#include "dravik/Resource.h"
#include "dravik/Sheet.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"

namespace {

// A curve page's values from graph item k.
void FillItem(CCurvePage& p, const CPPDoc& d, int k) {
  p.m_bShow = d.m_bShow[k] ? 1 : 0;
  p.m_sName = d.m_sItemName[k];
  p.m_Color = d.m_Color[k];
  p.m_nLabelPos = d.m_PosInsc[k];
  p.m_nMarkType = d.m_MarkType[k];
  p.m_nMarkSize = d.m_MarkSize[k];
  p.m_LineType = d.m_LineType[k];
  p.m_Width = d.m_LineWeight[k];
  p.m_bEditable = 1;
}

// What both graphs put into the sheet: fonts and their colours, the item pages, the additional page.
void FillCommon(CPiezomSheet& sheet, CPPDoc& d, CPPView* view, bool profile) {
  sheet.m_pageMain.m_bProfile = profile ? 1 : 0;
  sheet.m_nKind = d.m_Req.SYSTEM;
  sheet.m_pView = view;
  sheet.m_pDoc = &d;
  CMainPage& m = sheet.m_pageMain;
  m.m_nKind = d.m_Req.SYSTEM;
  m.m_lfVert = d.m_lfVert;
  m.m_lfName = d.m_lfName;
  m.m_lfTable = d.m_lfTable;
  m.m_ColorNumb = d.m_Color[15];
  m.m_ColorName = d.m_Color[14];
  m.m_ColorTitle = d.m_Color[18];
  m.m_Long = d.m_bLong;
  m.m_Diam = d.m_bDiam;
  m.m_Name = d.m_bName;
  m.m_Net = d.m_bNet;
  m.m_Title = d.m_bTitle;
  m.m_sGraphName = d.m_sGraphName;
  m.m_UnderTable = d.m_UnderTable;
  m.m_DoubleLine = d.m_bDoubleLine;
  m.m_GeodNode = d.m_bGeodNode;

  CCurvePage& house = sheet.m_pageCurve[10];
  FillItem(house, d, 10);
  CCurvePage& ground = sheet.m_pageCurve[0];
  FillItem(ground, d, 0);
  ground.m_bShow = d.m_bGround ? 1 : 0;
  for (int k = std::max(d.m_nFirstCurve, 1); k <= d.m_nLastCurve && k < 20; ++k) {
    if (k == 10) continue;
    CCurvePage& p = sheet.m_pageCurve[k];
    FillItem(p, d, k);
    p.m_bPresent = d.m_bNoValues[k] ? 0 : 1;
    p.m_nSlot = BYTE(k);
    p.m_pView = view;
  }

  CAdditionalPage& a = sheet.m_pageAdd;
  a.m_AutoRange = d.m_bMash ? 0 : 1;
  a.m_MaxY = d.m_MaxY;
  a.m_MinY = d.m_MinY;
  a.m_isGrey = d.m_IsGrey;
  a.m_PrintMode = d.m_PrintMode;
  a.m_LegendType = d.m_bLegendType ? 1 : 0;
  a.m_PrintSizeMode = d.m_bPrintSizeMode ? 1 : 0;
  a.m_IsStepManual = d.m_bIsStepManual ? 1 : 0;
  a.m_YStep = d.m_YStep;
}

// The parts shown that both graphs take back, the graph's name, and the print values that pass
// through the sheet (the scale as a whole number).
void TakeCommon(const CMainPage& m, CPPDoc& d, int printSize, int printMash) {
  d.m_bLong = m.m_Long != 0;
  d.m_bDoubleLine = m.m_DoubleLine != 0;
  d.m_bNet = m.m_Net != 0;
  d.m_bName = m.m_Name != 0;
  d.m_bDiam = m.m_Diam != 0;
  d.m_bTitle = m.m_Title != 0;
  d.m_sGraphName = m.m_sGraphName;
  d.m_PrintSize = printSize;
  d.m_PrintMash = float(printMash);
  d.m_bGeodNode = m.m_GeodNode != 0;
  d.m_UnderTable = m.m_UnderTable;
}

// The fonts (turned down the page) and their colours back into the document; the view's fonts again.
void TakeFonts(const CMainPage& m, CPPDoc& d, CPPView* view) {
  d.m_lfVert = m.m_lfVert;
  d.m_lfName = m.m_lfName;
  d.m_lfTable = m.m_lfTable;
  for (LOGFONT* lf : {&d.m_lfVert, &d.m_lfName, &d.m_lfTable}) lf->lfEscapement = lf->lfOrientation = -900;
  d.m_Color[15] = m.m_ColorNumb;
  d.m_Color[14] = m.m_ColorName;
  d.m_Color[18] = m.m_ColorTitle;
  view->CreateFonts();
}

// The display range and the additional page's modes.
void TakeRange(const CAdditionalPage& a, CPPDoc& d) {
  d.m_bMash = a.m_AutoRange == 0;
  d.m_MaxY = a.m_MaxY;
  d.m_MinY = a.m_MinY;
  d.m_RangeY = d.m_MaxY - d.m_MinY;
  d.m_bLegendType = a.m_LegendType != 0;
  d.m_bIsStepManual = a.m_IsStepManual != 0;
  d.m_YStep = a.m_YStep;
  d.m_bPrintSizeMode = a.m_PrintSizeMode != 0;
}

// The house (well) item and the ground item back into the document.
void TakeHouseAndGround(const CPiezomSheet& sheet, CPPDoc& d, CPPView* view) {
  const CCurvePage& house = sheet.m_pageCurve[10];
  d.m_bShow[10] = house.m_bShow != 0;
  d.m_sItemName[10] = house.m_sName;
  d.m_Color[10] = house.m_Color;
  d.m_PosInsc[10] = BYTE(house.m_nLabelPos);
  d.m_MarkSize[10] = house.m_nMarkSize;
  const CCurvePage& ground = sheet.m_pageCurve[0];
  d.m_bGround = ground.m_bShow != 0;
  d.m_bNoValues[0] = !d.m_bGround;
  d.m_sItemName[0] = ground.m_sName;
  d.m_Color[0] = ground.m_Color;
  d.m_PosInsc[0] = BYTE(ground.m_nLabelPos);
  d.m_LineType[0] = ground.m_LineType;
  d.m_LineWeight[0] = ground.m_Width;
  view->m_Pens[10].DeleteObject();
  view->m_Pens[10].CreatePen(PS_SOLID, 1, d.m_Color[10]);
  view->m_Pens[0].DeleteObject();
  view->m_Pens[0].CreatePen(d.m_LineType[0] <= 4 ? d.m_LineType[0] : PS_SOLID, d.m_LineWeight[0], d.m_Color[0]);
}

// Each curve with values back into the document, its pen made again.
void TakeCurves(const CPiezomSheet& sheet, CPPDoc& d, CPPView* view) {
  for (int k = std::max(d.m_nFirstCurve, 1); k <= d.m_nLastCurve && k < 20; ++k) {
    if (k == 10 || d.m_bNoValues[k]) continue;
    const CCurvePage& p = sheet.m_pageCurve[k];
    d.m_bShow[k] = p.m_bShow != 0;
    d.m_sItemName[k] = p.m_sName;
    d.m_Color[k] = p.m_Color;
    d.m_LineType[k] = p.m_LineType;
    d.m_LineWeight[k] = p.m_Width;
    view->m_Pens[k].DeleteObject();
    view->m_Pens[k].CreatePen(p.m_LineType <= 4 ? p.m_LineType : PS_SOLID, p.m_Width, p.m_Color);
    d.m_PosInsc[k] = BYTE(p.m_nLabelPos);
    if (p.m_nMarkType >= 0) d.m_MarkType[k] = BYTE(p.m_nMarkType);
    if (p.m_nMarkSize > 0) d.m_MarkSize[k] = p.m_nMarkSize;
  }
}

}  // namespace

void CPPView::RelayoutAfterSettings() {
  CPPDoc* d = Doc();
  SetRedraw(FALSE);
  CRect client;
  GetClientRect(&client);
  CClientDC dc(this);
  dc.SetMapMode(MM_LOMETRIC);
  CRect lc = client;
  dc.DPtoLP(&lc);
  dc.SetWindowOrg(0, std::abs(lc.Height()));
  MeasureTop(&dc);
  MeasureBottom(&dc);
  d->CalcAutoRangeY();
  auto* frame = dynamic_cast<CPPFrame*>(GetParentFrame());
  if (frame) {
    frame->m_nMaxY = d->m_MaxY;
    if (frame->m_wndNode.GetSafeHwnd())
      frame->m_wndNode.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  RecalcLayout(&dc, client.Width(), client.Height());
  if (frame && CPPFrame::BarVisible(frame->m_wndLegend)) {
    // Hidden and shown, the legend takes the new texts.
    frame->ShowBar(frame->m_wndLegend, false);
    frame->ShowBar(frame->m_wndLegend, true);
  }
  SetRedraw(TRUE);
  Invalidate(TRUE);
  if (frame && frame->m_wndScale.GetSafeHwnd()) frame->m_wndScale.Invalidate(TRUE);
}

void CPiezomView::OnGraphSettings() {
  CPiezomDoc& d = *PDoc();
  CPiezomSheet sheet(IDS_DRAVIK_SHEET, nullptr, 0);
  FillCommon(sheet, d, this, false);
  CMainPage& m = sheet.m_pageMain;
  m.m_FreeH = d.m_bFreeH;
  m.m_intQ = d.m_intQ;
  m.m_isFreeQ = d.m_IsFreeQ;
  m.m_Joining = d.m_bJoining;
  m.m_Ps = d.m_Ps;
  m.m_GraphLegend = d.m_GraphLegend;
  m.m_Q = d.m_bQ;
  m.m_CollapseNodes = d.m_bCollapseNodes;
  m.m_PressStat = d.m_PressStat;
  m.m_Signal = d.m_Signal;
  m.m_StatPressVal = d.m_StatPressVal;
  m.m_StatPress = d.m_StatPress;
  m.m_StatMin = d.m_StatMin;
  m.m_StatMax = d.m_StatMax;
  m.m_StatPressColor = d.m_StatPressColor;
  m.m_StatPressLineType = d.m_StatPressLineType;
  m.m_StatPressWidth = d.m_StatPressWidth;
  m.m_SignalDirMax = d.m_SignalDirMax;
  m.m_SignalDirMin = d.m_SignalDirMin;
  m.m_SignalInvMax = d.m_SignalInvMax;
  sheet.m_pageSource.m_ShowSource = d.m_bShowSource;
  sheet.m_pageSource.m_MovableSource = d.m_bMovableSource;
  sheet.m_pageSource.m_bSourceKnown = d.m_bSourceKnown;
  const int printSize = d.m_PrintSize;
  const int printMash = int(d.m_PrintMash);

  if (sheet.DoModal() == IDOK) {
    CWaitCursor wait;
    TakeFonts(m, d, this);
    d.m_bFreeH = m.m_FreeH != 0;
    d.m_bQ = m.m_Q != 0;
    const CAdditionalPage& a = sheet.m_pageAdd;
    d.m_IsGrey = a.m_isGrey;
    d.m_PrintMode = a.m_PrintMode;
    d.m_Ps = m.m_Ps;
    TakeCommon(m, d, printSize, printMash);
    d.SetGraphTitle();
    TakeRange(a, d);
    d.m_bCollapseNodes = m.m_CollapseNodes != 0;
    d.m_IsFreeQ = m.m_isFreeQ;
    d.m_bJoining = m.m_Joining != 0;
    d.m_intQ = m.m_intQ;
    d.m_GraphLegend = m.m_GraphLegend;
    d.m_PressStat = m.m_PressStat;
    d.m_Signal = m.m_Signal;
    d.m_StatPressColor = m.m_StatPressColor;
    d.m_StatPressLineType = m.m_StatPressLineType;
    d.m_StatPressWidth = m.m_StatPressWidth;
    d.m_StatPressVal = m.m_StatPressVal;
    d.m_SignalDirMax = m.m_SignalDirMax;
    d.m_SignalDirMin = m.m_SignalDirMin;
    d.m_SignalInvMax = m.m_SignalInvMax;
    d.m_bShowSource = sheet.m_pageSource.m_ShowSource != 0;
    d.m_bMovableSource = sheet.m_pageSource.m_MovableSource != 0;
    TakeHouseAndGround(sheet, d, this);
    // What the source's heads (and the scale's markers) move by.
    float shift = 0;
    if (d.m_Req.SYSTEM == 1) {
      const bool before = d.m_bFreeHApplied;
      if (d.m_bCollapseNodes)
        d.CollapseNodes();
      else
        d.ExpandNodes();
      // The points come back in the form of the load; the source's heads go with them.
      if (d.m_bFreeHApplied != before) {
        shift = (d.m_bFreeHApplied ? 1.0f : -1.0f) * d.m_SourceGeoh;
        for (float& h : d.m_SourceHead) h += shift;
      }
      // The points' places follow the points there are now.
      SetPointCount(d.m_nPoints);
      m_xPos.assign(size_t(d.m_nPoints), 0);
    }
    TakeCurves(sheet, d, this);
    // Free heads: the heads above the ground, the source's markers moved with them.
    shift += d.ToggleFreeH(false);
    if (CScaleBar* bar = ScaleBar()) {
      bar->ShiftMarkers(shift);
      if (!d.m_bShowSource) bar->ClearMarkers();
      bar->m_bMovable = d.m_bMovableSource ? 1 : 0;
      // As the drawing sets it: free heads shown are no longer taken off the ground twice.
      bar->SetValueOffset(SourceTipOffset());
    }
    RelayoutAfterSettings();
    SaveSettings();
  }
  d.MakeGreyColors();
}

void CProfileView::OnGraphSettings() {
  CProfileDoc& d = *PDoc();
  CPiezomSheet sheet(IDS_DRAVIK_SHEET, nullptr, 0);
  FillCommon(sheet, d, this, true);
  CMainPage& m = sheet.m_pageMain;
  m.m_Math = d.m_bMath;
  m.m_Cover = d.m_bCover;
  m.m_AdjNodes = d.m_AdjNodes;
  m.m_AccumDist = d.m_bAccumDist;
  m.m_SagFactor = d.m_SagFactor;
  m.m_FreeH = 0;
  const int printSize = d.m_PrintSize;
  const int printMash = int(d.m_PrintMash);

  if (sheet.DoModal() != IDOK) return;
  CWaitCursor wait;
  TakeFonts(m, d, this);
  d.m_bFreeH = false;
  d.m_bMath = m.m_Math != 0;
  d.m_bCover = m.m_Cover != 0;
  d.m_bAccumDist = m.m_AccumDist != 0;
  TakeCommon(m, d, printSize, printMash);
  d.SetGraphTitle();
  d.m_SagFactor = m.m_SagFactor;
  d.m_RangeY = d.m_MaxY - d.m_MinY;
  d.m_AdjNodes = m.m_AdjNodes;
  TakeHouseAndGround(sheet, d, this);
  TakeRange(sheet.m_pageAdd, d);
  TakeCurves(sheet, d, this);
  RelayoutAfterSettings();
  SaveSettings();
}
