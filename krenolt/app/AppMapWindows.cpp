// The application's side of the map windows: the settings the map document and its drawing read,
// the document templates and the first map window.
#include "krenolt/ChildFrame.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/SheetIndex.h"
#include "krenolt/GbuFile.h"
#include "krenolt/IniFunc.h"
#include "core/Path.h"
#include "ui/CDC.h"
#include "ylmask/Ylmask.h"
#include "../res/shell.h"

// Copies the application's settings into the MAPENV record that the map windows and their drawing
// read. The copy goes one way, so a changed setting reaches the maps after the next UpdateMapEnv;
// OpenFirstMap and OpenSheetIndex therefore run it before they open a window. RegisterTemplates
// has to come earlier, since the openers and the document searches work through the templates it
// makes. The searches walk the map template's open documents by buffer number or title, and the
// named mark of a buffer is kept in the ini file and repeated in its open document.
void CKrenoltApp::UpdateMapEnv() {
  MAPENV& e = MapEnv();
  e.graphicInput = m_bTavimor;
  e.redraw = REDRAW;
  e.system = SYSTEM;
  e.regime = m_Regime;
  e.newStructElements = NewStructElements;
  e.sizx = Sizx;
  e.sizy = Sizy;
  e.planshet = planshet;
  e.coverSide = m_CoverSide > 0 ? m_CoverSide : 1;
  e.sqxbSearch = SQXBSEARCH, e.sqybSearch = SQYBSEARCH, e.sqxeSearch = SQXESEARCH, e.sqyeSearch = SQYESEARCH;
  // A MASH of 0 or less goes over as 1.0, so the scale in the record stays positive.
  e.mash = MASH > 0 ? MASH : 1.0;
  // Without a positive m_PixPerMm the record keeps the screenFactor it had.
  if (m_PixPerMm > 0) e.screenFactor = m_PixPerMm;
  e.displayW = DisplayW;
  {
    // A null window gives the device context of the whole screen; the block releases it as soon as
    // the width is read.
    CClientDC screen(nullptr);
    e.screenPixelsX = screen.GetDeviceCaps(HORZRES);
  }
  e.useScrIndex = UseScrIndex != 0;
  e.isStoreGbu = IsStoreGbu != 0;
  e.maxBuffer = MaxBuffer;
  e.maxVisBuffer = MaxVisBuffer, e.sqMax = SqMax, e.sizeOff = SizeOff;
  e.oldNumBuf = OldNumBuf;
  // The map parts reach the buffer files through the host's file system: its separators.
  e.gbuDir = ulm::NormalizeSeparators(GetGbuDir().GetString()).c_str();
  e.fasqIni = GetKrenoltIniFile();
  e.isNoGroupByBase = IsNoGroupByBase != 0;
  e.isNoSizeBase = IsNoSizeBase != 0;
  e.isNoSizeTown = IsNoSizeTown != 0;
  e.scrXYAtOnce = ScrXY_AtOnce;
  e.noEstimateScr = NoEstimateScr != 0;
  e.noEstimateWork = m_NoEstimateNow != 0;
  e.moveObj = m_bDynObj != 0;
  e.hasDynObj = m_bHasDynObj != 0, e.dynIconType = m_nDynIconType, e.dynLineType = m_nDynLineType;
  e.noDrawSmall = NoDrawSmall != 0;
  e.noDrawSmallSize = NoDrawSmallSize;
  e.noPrintSmall = NoPrintSmall != 0;
  e.noPrintSmallSize = NoPrintSmallSize;
  e.levelsHaveOrder = m_LevelsHaveOrder;
  e.paperColor = paperColor;
  e.colorMark = ColorMark;
  e.tMarkNode = TMarkNode, e.tMarkBranch = TMarkBranch, e.tMarkPrim = TMarkPrim;
  e.tMarkBuilding = TMarkBuilding, e.tMarkValve = TMarkValve, e.tSelNode = TSelNode;
  e.radMark = RadMark, e.radMarkPrim = RadMarkPrim, e.radSel = RadSel;
  e.tSelBranch = TSelBranch, e.tSelBuilding = TSelBuilding, e.tSelValve = TSelValve;
  for (int cls = 0; cls < 4; ++cls)
    for (BYTE s = 0; s < 8; ++s) {
      e.colorSel[cls][s] = GetColorSel(cls, s);
      e.typSel[cls][s] = GetTypSel(cls, s);
    }
  e.typLineBranch = TypLineBranch, e.typLineValve = TypLineValve, e.typShBuilding = TypShBuilding;
  e.showGrid = PrSetka != 0;
  e.wheelFactor = m_WheelFactor;
  e.wheelDir = MascWheelDir;
  e.noMiddle = IsNoMiddle != 0;
  e.selectFromMenu = FLSelSel != 0;
  e.showToolTip = ShowToolTip != 0;
  e.showToolTipS = ShowToolTipS != 0;
  e.showToolTipShift = ShowToolTipShift != 0;
  e.showToolTipDebug = ShowToolTipDebug != 0;
  e.sizeStrel = SizeStrel;
  e.colorStrel = ColorStrel;
  e.colorStrelObr = ColorStrelObr;
  e.printFill = Fill != 0;
}

void CKrenoltApp::RegisterTemplates() {
  // Both templates are kept in members as well as in the document manager's list: the openers use
  // them, and ExitInstance takes them off that list before deleting them.
  m_pMapTemplate = new CMultiDocTemplate(IDR_MAPTYPE, RUNTIME_CLASS(CKrenoltDoc), RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(CKrenoltView));
  AddDocTemplate(m_pMapTemplate);
  m_pSheetIndexTemplate = new CMultiDocTemplate(IDR_SHEETINDEXTYPE, RUNTIME_CLASS(CRppDoc), RUNTIME_CLASS(CRppCh),
                                                RUNTIME_CLASS(CRppView));
  AddDocTemplate(m_pSheetIndexTemplate);
  InitHtmlDoc();
}

void CKrenoltApp::OpenSheetIndex() {
  UpdateMapEnv();
  ::OpenSheetIndex(m_pSheetIndexTemplate);
}

bool CKrenoltApp::OpenFirstMap(int buffer) {
  if (!m_pMapTemplate) return false;
  UpdateMapEnv();
  return CreateMapWindow(m_pMapTemplate, buffer) != nullptr;
}

namespace {
// Every open map document, in the template's order.
template <typename F>
CKrenoltDoc* FirstMapDoc(CDocTemplate* tmpl, F&& match) {
  if (!tmpl) return nullptr;
  POSITION pos = tmpl->GetFirstDocPosition();
  while (pos) {
    // GetNextDoc moves pos on before the match runs; a document of another class gives a null cast
    // and is passed over.
    auto* doc = dynamic_cast<CKrenoltDoc*>(tmpl->GetNextDoc(pos));
    if (doc && match(doc)) return doc;
  }
  return nullptr;
}
}  // namespace

CKrenoltDoc* CKrenoltApp::FindDocByNum(int n) {
  return FirstMapDoc(m_pMapTemplate, [n](CKrenoltDoc* d) { return d->m_nBufNum == n; });
}

CKrenoltDoc* CKrenoltApp::FindDocByName(CString name) {
  // An empty name matches the first open map, so a caller that needs a real match must test for an
  // empty name itself, as SetBufferNamed does.
  return FirstMapDoc(m_pMapTemplate,
                     [&](CKrenoltDoc* d) { return name.IsEmpty() || d->BuildTitle().CompareNoCase(name) == 0; });
}

bool CKrenoltApp::IsDocOpenByName(CString name) {
  // There is no shortcut for an empty name here: it matches just a document whose title is empty.
  return FirstMapDoc(m_pMapTemplate, [&](CKrenoltDoc* d) { return d->BuildTitle().CompareNoCase(name) == 0; }) !=
         nullptr;
}

bool IsBufferNamed(int n) { return GetIniInt(GetNregBufSection(n), 0, "IsNamed") != 0; }

bool CKrenoltApp::IsBufferNamedByName(CString fileName) {
  int n = ::FindBufferByName(fileName);
  return n > 0 && IsBufferNamed(n);
}

bool CKrenoltApp::SetBufferNamed(CString fileName, int mode) {
  int n = ::FindBufferByName(fileName);
  if (n <= 0) return false;
  // Mode -1 turns the stored mark round, other values set it outright: with "1" stored, -1 writes
  // "0", while 2 writes "1".
  bool named = mode == -1 ? !IsBufferNamed(n) : mode != 0;
  WriteIniString(GetNregBufSection(n), named ? "1" : "0", "IsNamed");
  if (CKrenoltDoc* doc = FindDocByName(fileName); doc && !fileName.IsEmpty()) doc->IsNamed = named;
  return true;
}
