// Reading every setting of the map program into the application object, and saving the few the
// program changes by itself.
#include <cmath>

#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "semvolt/CurBases.h"
#include "semvolt/PageSet.h"
#include "system/Module.h"
#include "system/Profile.h"
#include "tolvar/PPHelp.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "ui/CWnd.h"
#include "../res/shell.h"

namespace {
// The two numbers are passed to GetKeyValue in place of a base number. The same key may be read
// from both files into different members, as DESICON and DESICON_TOWN are.
const int kNet = -1;   // the key file of the current network base
const int kTown = -2;  // the key file of the current town base
const char kGlobal[] = "Global";
const char kTavimor[] = "Tavimor";
const char kPrint[] = "Print";

// The type argument picks the GetKeyValue overload and so how the key is read. The variable starts
// at the default, so it holds a defined value even if the call does not set it.
template <typename T>
T Key(int base, const char* key, T def) {
  T value = def;
  GetKeyValue(base, "", key, def, value);
  return value;
}
CString KeyText(int base, const char* key, CString def) {
  CString value;
  GetKeyValue(base, "", key, def, value);
  return value;
}
// Larger numbers wrap instead of being limited: 256 becomes 0 and -1 becomes 255.
BYTE LowByte(int v) { return static_cast<BYTE>(v & 0xff); }
// The first character of a text, or the old value when the text is empty.
char FirstChar(CString text, char old) { return text.IsEmpty() ? old : text.GetString()[0]; }

// False also when the base is not open or has no such table, so callers can ask about optional
// fields without checking the base first.
bool TableHasField(int slot, const char* table, const char* field) {
  CDatabNet* db = GetCurDB(slot);
  if (!db || db->isTable(table) < 0) return false;
  CRecordNet rs(db, table);
  return rs.isField(field) >= 0;
}

// Colours are in COLORREF order, with red in the lowest byte: 0x0000FF is red, 0xFF0000 blue and
// 0x00FFFF yellow. The index is the selection number counted from 0.
const COLORREF kSelDefault[8] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0x000000, 0x008080, 0xFFFF00, 0xFF00FF};

struct PageSetName {
  const char* section;
  UINT title;
};
// The place in this table is the index into m_PageSets, and the loop in ReadSettings has the count
// 5 written out, so a new entry needs both changed.
const PageSetName kPageSets[5] = {{"PrintScreen", IDS_PRINT_SCREEN},
                                  {"PrintRegion", IDS_PRINT_REGION},
                                  {"PrintBuffer", IDS_PRINT_BUFFER},
                                  {"PrintSquares", IDS_PRINT_SQUARES},
                                  {"PrintGraphreg", IDS_PRINT_GRAPHREG}};
}  // namespace

// Runs at a change of personality as well as for the first reading, so it has to leave no stale
// values behind. Later steps use earlier results: SYSTEM decides Localiz and VidBr, MaxBuffer
// limits OldNumBuf, and MASH goes into the page set-ups.
void CKrenoltApp::ReadSettings() {
  const bool tavimor = m_bTavimor;
  const CString nreg = GetNregSection();

  // 1. Help: the program's folder followed by the personality's help name.
  {
    char path[4096] = {};
    GetModuleFileName(nullptr, path, sizeof path);
    CString exe = path;
    exe.MakeLower();
    CString name = m_pszExeName ? CString(m_pszExeName) : CString();
    name.MakeLower();
    int slash = exe.ReverseFind('/');
    CString folder = slash >= 0 ? exe.Left(slash + 1) : CString();
    // The folder is used only if the program name appears in the file name after the last slash.
    // If another program is the running module, the folder is emptied and the help name stands
    // without a path.
    if (!name.IsEmpty() && exe.Find(name, slash + 1) < 0) folder.Empty();
    m_HelpBase = folder + (tavimor ? "WTavimor" : "Krenolt");
    m_HelpFilePath = m_HelpBase + ".hlp";
    // In MFC this member is a bare pointer, here into the text of m_HelpFilePath. It has to be set
    // again whenever that string gets a new value.
    m_pszHelpFilePath = m_HelpFilePath;
    CPPHelp::SetHelpFile(m_HelpBase);
  }

  // 2. The shared settings.
  SHOWHTML = static_cast<int>(GetPrivateProfileInt("Global", "SHOWHTML", 1, m_SharedIni));

  // 3. Key files, first part.
  SYSTEM = Key<int>(kNet, "SYSTEM", 4);
  VOSPRA = Key<bool>(kNet, "VOSPRA", false);
  // Reset first, because the key is read for a heat system only; a value from an earlier reading
  // would otherwise survive a change of base.
  VOSPRATT = false;
  if (IsHeatSystem()) VOSPRATT = Key<bool>(kNet, "VOSPRATT", false);
  MODECOND = Key<BYTE>(kNet, "MODECOND", 1);
  MAIN = Key<int>(kNet, "MAIN", 0);
  SizeOff = Key<double>(kNet, "SizeOff", 0.1);
  SqMax = Key<int>(kNet, "SqMax", 4);
  // The paper colour is layered: the present value is the default for BGColor, and that result is
  // the default for paperColor in the section Global below. The section Global therefore wins when
  // it has the key.
  paperColor = static_cast<COLORREF>(Key<int>(kNet, "BGColor", static_cast<int>(paperColor)));

  // 4. Colours.
  paperColor = static_cast<COLORREF>(GetGlobalInt(static_cast<int>(paperColor), "paperColor"));
  ColorMark = static_cast<COLORREF>(GetGlobalInt(0x0000FF, "ColorMark"));
  ColorSelect = static_cast<COLORREF>(GetGlobalInt(0x00FF00, "ColorSelect"));
  PrShMListHeight = GetGlobalInt(400, "PrShMListHeight");

  // 5. Feature switches.
  CWELMAR = Key<int>(kNet, "CWELMAR", 0);
  // The graphic input gets 0 without looking at the key.
  REDRAW = tavimor ? 0 : Key<int>(kNet, "REDRAW", 0);
  SCHEMBR = Key<bool>(kNet, "SCHEMBR", false);
  Offon = Key<bool>(kNet, "Offon", false);
  Aswitch = Key<bool>(kNet, "Aswitch", false);
  Vswitch = Key<bool>(kNet, "Vswitch", false);
  OrderP = Key<bool>(kNet, "OrderP", false);
  ArcBreak = Key<bool>(kNet, "ArcBreak", false);
  NewStructElements = Key<bool>(kNet, "NewStructElements", false);
  m_HasArcBreakA = false;
  m_HasArcBreakB = false;
  Ord_Brk = Key<bool>(kNet, "Ord_Brk", false);
  TwoPipe = Key<BYTE>(kNet, "TwoPipe", 0);
  Outvalve = Key<BYTE>(kNet, "Outvalve", 0);
  Blank = Key<BYTE>(kNet, "Blank", 0);
  Autosw = Key<BYTE>(kNet, "Autosw", 0);
  {
    // One key feeds two flags, of which at most one is set. Localiz = 1 with SYSTEM = 4 gives
    // m_LocalizSewer = 1 and Localiz = 0; with another SYSTEM it is the other way round.
    BYTE localiz = Key<BYTE>(kNet, "Localiz", 0);
    bool sewer = SYSTEM == 4;
    m_LocalizSewer = (sewer && localiz) ? 1 : 0;
    Localiz = (!sewer && localiz) ? 1 : 0;
  }
  LoadBr = Key<bool>(kNet, "LoadBr", false);
  m_CalcOrSewer = (VOSPRA || SYSTEM == 4) ? 1 : 0;

  // 6. Whether the calculation results can be shown on sites.
  if (!tavimor)
    m_SiteHasResults = VOSPRA && (TableHasField(CBS_NET, "site", "OBLITE") || TableHasField(CBS_NET, "site", "KRGH"));

  // 7. Key files, second part.
  Profile = Key<BYTE>(kNet, "Profile", 0);
  Halbrun = Key<BYTE>(kNet, "Halbrun", 0);
  DESEQUIP = Key<bool>(kNet, "DESEQUIP", false);
  DESLINE = Key<bool>(kNet, "DESLINE", false);
  DESICON = Key<bool>(kNet, "DESICON", false);
  DESICON_TOWN = Key<bool>(kTown, "DESICON", false);
  HeatRegPoint = Key<int>(kNet, "HeatRegPoint", 0);
  PathNG = Profile;
  IsTarquel = Key<BYTE>(kTown, "IsTarquel", 0);
  // Bits 0 and 1 of IsTarquel are separate switches. The value 2 gives m_ImpExp1 = false and
  // m_ImpExp2 = true, and m_ImpExpTavimor stays false because it needs bit 0 as well as the
  // graphic input.
  m_ImpExp1 = m_ImpExp1Copy = (IsTarquel & 1) != 0;
  m_ImpExp2 = m_ImpExp2Copy = (IsTarquel & 2) != 0;
  m_ImpExpTavimor = tavimor && m_ImpExp1;
  Icon = Key<BYTE>(kNet, "Icon", 0);
  IconName = Key<BYTE>(kNet, "IconName", 0);
  NumSqlNode = Key<BYTE>(kNet, "NumSqlNode", 0);
  NumSqlBr = Key<BYTE>(kNet, "NumSqlBr", 0);
  NumSqlLine = Key<BYTE>(kNet, "NumSqlLine", 0);
  NumSqlPlot = Key<BYTE>(kNet, "NumSqlPlot", 0);
  NumSqlBl = Key<BYTE>(kTown, "NumSqlBl", 0);
  NumSqlLine_TOWN = Key<BYTE>(kTown, "NumSqlLine", 0);
  m_bDynObj = Key<int>(kNet, "MoveObj", 0);
  OurDocs = Key<int>(kNet, "OurDocs", 0);

  // 8. The menu of own documents.
  if (OurDocs) {
    OurDocsName = KeyText(kNet, "OurDocsName", "");
    // All 100 slots are filled, and missing keys give code 0 and an empty name, so gaps in the
    // numbering are allowed. When OurDocs is 0 the arrays are not touched and may hold older
    // entries, so OurDocs has to be tested first.
    for (int i = 0; i < 100; ++i) {
      CString code, name;
      code.Format("OurDocCode%d", i);
      name.Format("OurDocName%d", i);
      OurDocCode[i] = Key<int>(kNet, code, 0);
      OurDocName[i] = KeyText(kNet, name, "");
    }
  }

  // 9. Key files, third part.
  EXTTASK = Key<bool>(kNet, "EXTTASK", false);
  // -1 stands unless this is the graphic input and forminp has both fields; then the filter starts
  // at 0.
  m_FormsFilter = -1;
  if (tavimor && TableHasField(CBS_CITY, "forminp", "ONLYGR") && TableHasField(CBS_CITY, "forminp", "SPACEFIND"))
    m_FormsFilter = 0;
  Accasw = Key<BYTE>(kNet, "Accasw", 3);
  Cshvalve = Key<double>(kNet, "Cshvalve", 1.0);
  ShiftVal = Key<double>(kNet, "ShiftVal", 1.0);
  Sizx = Key<int>(kTown, "Sizx", 250);
  Sizy = Key<int>(kTown, "Sizy", 250);
  planshet = Key<BYTE>(kTown, "planshet", 0);
  // The default is planshet, so a base without this key has a cover of the same size as the sheet.
  plancover = Key<BYTE>(kTown, "plancover", planshet);
  numsq = Key<BYTE>(kTown, "numsq", 0);
  // The side is twice numsq, or 1 when numsq is 0, so it is never 0. With numsq = 5 it is 10.
  m_SheetSide = numsq ? 2 * numsq : 1;
  // Each step by which plancover exceeds planshet doubles the side: planshet 2, plancover 4 and
  // numsq 5 give 4 * 10 = 40. A smaller plancover halves it, and the cast cuts the fraction, so
  // planshet 4, plancover 2 and numsq 0 give 0.25, cut to 0 and raised to 1 below.
  m_CoverSide = static_cast<int>(std::pow(2.0, double(plancover) - double(planshet))) * m_SheetSide;
  if (m_CoverSide < 1) m_CoverSide = 1;
  Icon_TOWN = Key<BYTE>(kTown, "Icon", 0);
  // The network's value comes first; the town base is asked only when that is 0.
  if (IconName == 0) IconName = Key<BYTE>(kTown, "IconName", 0);
  DESLINE_TOWN = Key<bool>(kTown, "DESLINE", false);
  MASH = Key<double>(kTown, "MASH", 1.0);
  ABCD = KeyText(kTown, "ABCD", "ABCD");
  DrawAdr = Key<BYTE>(kTown, "DrawAdr", 0);
  Building = Key<bool>(kTown, "Building", false);
  SysNam = Key<int>(kTown, "SysNam", 0);
  Raster = Key<bool>(kTown, "Raster", false);
  // The hook can only switch the raster off: Raster stays on when the hook returns 1 or when no
  // hook is set, and any other result clears it.
  if (Raster) Raster = m_pfnUpgradeRaster ? m_pfnUpgradeRaster() == 1 : true;
  Digitizer = Key<bool>(kTown, "Digitizer", false);
  PlaceNode = Key<bool>(kNet, "PlaceNode", false);

  // 10. Title of the current databases.
  {
    CString title;
    CDatabNet* mainDb = GetCurDB(CBS_MAIN);
    // The text from the main base is preferred; SysNamText is used when the base is not open, the
    // lookup fails or the text is empty.
    if (!mainDb || !GetItemMenu0(mainDb, title) || title.IsEmpty()) title = KeyText(kTown, "SysNamText", "");
    m_Title = despace(title);
    // The region is added only when there are several bases to tell apart, and the second name
    // only when the two base numbers differ. A title can thus read name - network region - other
    // region.
    if (GetBasesCount(nullptr, "") > 1) m_Title += " - " + GetCurRegName(CBS_NET);
    if (GetCurScrNumIf() != GetCurBaseNum()) m_Title += " - " + GetCurRegName(CBS_SCR);
  }

  // 11.
  LevAdr = Key<BYTE>(kTown, "LevAdr", 1);

  // 12. Section Global.
  MaxBuffer = GetGlobalInt(1, "MaxBuffer");
  MaxVisBuffer = GetGlobalInt(1, "MaxVisBuffer");
  SetDisplayWidth(-1);
  FORMATDATE = LowByte(GetGlobalInt(2, "FORMATDATE"));
  SFORMATDATEW = GetGlobalString("%d.%m.%y %H:%M", "SFORMATDATEW");
  SFORMATDATE = GetGlobalString("dd.MM.y HH:mm", "SFORMATDATE");
  MODDEFDATE = LowByte(GetGlobalInt(1, "MODDEFDATE"));
  EXTSEARCH = GetGlobalInt(0, "EXTSEARCH");
  // An empty entry keeps the character already held, so the wildcard is not replaced by a null
  // character.
  WILDCARDST = FirstChar(GetGlobalString("*", "WILDCARDST"), WILDCARDST);
  WILDCARDSN = FirstChar(GetGlobalString("*", "WILDCARDSN"), WILDCARDSN);
  FINDONEDLG = GetGlobalInt(1, "FINDONEDLG");
  MAXFINDOBJECTS = GetGlobalInt(100, "MAXFINDOBJECTS");
  SizeStrel = GetGlobalDouble(2.0, "SizeStrel");
  // The default depends on the system: red for heat, blue otherwise. A stored value overrides
  // either.
  ColorStrel = static_cast<COLORREF>(GetGlobalInt(IsHeatSystem() ? 0x0000FF : 0xFF0000, "ColorStrel"));
  ColorStrelObr = static_cast<COLORREF>(GetGlobalInt(0xFF0000, "ColorStrelObr"));
  FontSizeHQ = GetGlobalDouble(10.0, "FontSizeHQ");
  AllSegsQ = GetGlobalInt(0, "AllSegsQ");
  TempWithH = GetGlobalInt(0, "TempWithH");
  // The two personalities keep separate keys. The graphic input knows only 0 and 1 here, so a
  // stored 3 becomes 1.
  DrawText = LowByte(GetGlobalInt(1, tavimor ? "DrawTextG" : "DrawText"));
  if (tavimor && DrawText > 1) DrawText = 1;
  HDrawText = GetGlobalDouble(1.5, "HDrawText");
  SelFind = GetGlobalInt(2, "SelFind");
  SelFindTavimor = GetGlobalInt(2, "SelFindTavimor");
  OldVospPath = LowByte(GetGlobalInt(1, "OldVospPath"));
  VospPathNBR = LowByte(GetGlobalInt(1, "VospPathNBR"));
  VospPathNBR_NG = LowByte(GetGlobalInt(1, "VospPathNBR_NG"));
  NewPathSett = LowByte(GetGlobalInt(0, "NewPathSett"));
  LocLastBr = GetGlobalInt(1, "LocLastBr");
  ProfLast = LowByte(GetGlobalInt(1, "ProfLast"));
  PrSetka = GetGlobalInt(0, "PrSetka");
  // The default uses MaxBuffer, so this has to come after MaxBuffer is read: windows start
  // maximized by default in the graphic input with a single buffer.
  IsMaximize = GetGlobalInt((tavimor && MaxBuffer == 1) ? 1 : 0, "IsMaximize");
  IsNoSelOnStart = GetGlobalInt(0, "IsNoSelOnStart");
  IsCenterAfterFind = GetGlobalInt(1, "IsCenterAfterFind");
  ScrXY_AtOnce = GetGlobalInt(1, "ScrXY_AtOnce");
  TownPercent = GetGlobalInt(25, "TownPercent");
  IsNoSizeBase = GetGlobalInt(0, "IsNoSizeBase");
  IsNoSizeTown = GetGlobalInt(0, "IsNoSizeTown");
  IsNoGroupByBase = GetGlobalInt(1, "IsNoGroupByBase");
  IsNoGroupByTown = GetGlobalInt(1, "IsNoGroupByTown");
  UseScrIndex = GetGlobalInt(0, "UseScrIndex");
  ShowToolTip = GetGlobalInt(0, "ShowToolTip");
  ShowToolTipS = GetGlobalInt(1, "ShowToolTipS");
  ShowToolTipShift = GetGlobalInt(1, "ShowToolTipShift");
  ShowToolTipDebug = GetGlobalInt(0, "ShowToolTipDebug");
  BlinkSelections = GetGlobalInt(0, "BlinkSelections");
  IconsInMenu = GetGlobalInt(0, "IconsInMenu");
  IconsInMenuC = GetGlobalInt(0, "IconsInMenuC");
  NoEstimateScr = m_NoEstimateNow = GetGlobalInt(0, "NoEstimateScr");
  MascWheelPos = GetGlobalInt(5, "MascWheelPos");
  // Each unit of MascWheelPos adds two per cent to the factor, so the default 5 gives 1.1 and 0
  // gives 1.0, which is no change.
  m_WheelFactor = MascWheelPos * 0.02 + 1.0;
  MascWheelDir = GetGlobalInt(1, "MascWheelDir");
  NoDrawSmall = GetGlobalInt(1, "NoDrawSmall");
  NoDrawSmallSize = GetGlobalDouble(1.0, "NoDrawSmallSize");
  NoPrintSmall = GetGlobalInt(1, "NoPrintSmall");
  NoPrintSmallSize = GetGlobalDouble(0.5, "NoPrintSmallSize");
  IsNoMiddle = GetGlobalInt(1, "IsNoMiddle");
  DynObjTimer = GetGlobalInt(1000, "DynObjTimer");
  // The times are stored as whole seconds. This and the following moving-object settings use their
  // present value as the default, so a repeated reading keeps them when the file has no such key.
  DynObjBegTime = CTime(GetGlobalInt(static_cast<int>(DynObjBegTime.GetTime()), "DynObjBegTime"));
  DynObjEndTime = CTime(GetGlobalInt(static_cast<int>(DynObjEndTime.GetTime()), "DynObjEndTime"));
  DynObjStepTime = GetGlobalInt(DynObjStepTime, "DynObjStepTime");
  DynObjMaxPeriod = GetGlobalInt(DynObjMaxPeriod, "DynObjMaxPeriod");
  FindDynObjLastPos = GetGlobalInt(FindDynObjLastPos, "FindDynObjLastPos");
  FindDynObjLastPosAll = GetGlobalInt(FindDynObjLastPosAll, "FindDynObjLastPosAll");
  DynObjTextPlace = GetGlobalInt(DynObjTextPlace, "DynObjTextPlace");

  // 13. Last buffer; a first start in the region forgets the buffer files.
  OldNumBuf = GetIniInt(nreg, -1, "OldNumBuf");
  // The missing key is the sign of a first start in this region. SaveSettings writes the number,
  // so a later reading finds it and does not delete the buffer files again.
  if (OldNumBuf == -1) {
    m_FirstStart = true;
    m_WizardStep = m_ObjRequest ? 1 : 0;
    OldNumBuf = 1;
    DeleteFiles(GetRegionGbuDir(), "*.gbu*");
  }
  // Needed when MaxBuffer has been lowered since the number was saved: 4 with MaxBuffer = 2
  // becomes 2.
  if (OldNumBuf > MaxBuffer) OldNumBuf = MaxBuffer;

  // 14.
  FLSelAny2 = GetIniInt(kTavimor, 2, "FLSelAny2");
  m_SelAnyMode = FLSelAny2;
  // The value 4 is also the one for which MakeToolBarPopup drops the selection bar.
  m_SelAnyAll = FLSelAny2 == 4 ? 1 : 0;
  IsSelAnyG = GetIniInt(kTavimor, 2, "IsSelAnyG") != 0;

  // 15. Marks, or the graphic input's own settings.
  if (!tavimor) {
    TMarkNode = GetIniInt(nreg, 0, "TMarkNode");
    TMarkBranch = GetIniInt(nreg, 0, "TMarkBranch");
    TMarkPrim = GetIniInt(nreg, 1, "TMarkPrim");
    TMarkBuilding = GetIniInt(nreg, 0, "TMarkBuilding");
    TMarkValve = GetIniInt(nreg, 0, "TMarkValve");
    TypLineBranch = LowByte(GetIniInt(nreg, 2, "TypLineBranch"));
    TypLineValve = LowByte(GetIniInt(nreg, 2, "TypLineValve"));
    TypShBuilding = LowByte(GetIniInt(nreg, 2, "TypShBuilding"));
  } else {
    // The graphic input does not read the mark types of the region; they are fixed at 2 for every
    // class.
    TMarkNode = TMarkBranch = TMarkPrim = TMarkBuilding = TMarkValve = 2;
    TitleRazd = FirstChar(GetIniString(kTavimor, "'", "TitleRazd"), TitleRazd);
    FlDrawSme = GetIniInt(kTavimor, 0, "FlDrawSme");
    FlDrawOut = GetIniInt(kTavimor, 0, "FlDrawOut");
    FLDelBrAfterNode = GetIniInt(kTavimor, 1, "FLDelBrAfterNode");
    FLSelSel = GetIniInt(kTavimor, 0, "FLSelSel");
    NoLineMove = GetIniInt(kTavimor, 2, "NoLineMove");
    NoNodeMove = GetIniInt(kTavimor, 2, "NoNodeMove");
    PrivNode = GetIniInt(kTavimor, 0, "PrivNode");
    AskInput = GetIniInt(kTavimor, 1, "AskInput");
    VidBr = GetIniInt(kTavimor, SYSTEM == 4 ? 0 : 1, "VidBr");
    TypGrid = LowByte(GetIniInt(kTavimor, 0, "TypGrid"));
    NumSqT = LowByte(GetIniInt(kTavimor, 5, "NumSqT"));
    // Zero is raised to 1, also when it came from LowByte cutting a number such as 256.
    if (NumSqT == 0) NumSqT = 1;
    DigBut1 = GetIniInt(kTavimor, 1, "DigBut1");
    DigBut2 = GetIniInt(kTavimor, 2, "DigBut2");
    DigBut3 = GetIniInt(kTavimor, 3, "DigBut3");
    DigBut4 = GetIniInt(kTavimor, 4, "DigBut4");
    ColorCursorDig = static_cast<COLORREF>(GetIniInt(kTavimor, 0, "ColorCursorDig"));
    // Zero counts as not set and becomes green, so black cannot be chosen as the cursor colour.
    if (ColorCursorDig == 0) ColorCursorDig = 0x00FF00;
    DeltaDig = GetIniDouble(kTavimor, 5.0, "DeltaDig");
    MoveSmooth = GetIniInt(kTavimor, 0, "MoveSmooth");
    MoveSmoothStep = GetIniInt(kTavimor, 10, "MoveSmoothStep");
    MascSmoothStepMO = std::clamp(GetIniInt(kTavimor, 100, "MascSmoothStepMO"), 1, 9999);
    CalcSmoothFactor();
    ShowVospraForm = GetIniInt(kTavimor, 0, "ShowVospraForm");
  }

  // 16.
  TypeListFontSize = GetIniInt(kTavimor, 0, "TypeListFontSize");
  TypeListPictSize = GetIniInt(kTavimor, 20, "TypeListPictSize");
  // The graphic input has already read its own value from the section Tavimor above; the other
  // personality takes this one from Global.
  if (!tavimor) ShowVospraForm = GetGlobalInt(0, "ShowVospraForm");

  // 17.
  RadMark = GetIniInt(nreg, 5, "RadMark");
  RadMarkPrim = GetIniInt(nreg, 5, "RadMarkPrim");
  TSelNode = GetIniInt(nreg, 0, "TSelNode");
  TSelBranch = GetIniInt(nreg, 0, "TSelBranch");
  TSelBuilding = GetIniInt(nreg, 0, "TSelBuilding");
  TSelValve = GetIniInt(nreg, 0, "TSelValve");
  RadSel = GetIniInt(nreg, 5, "RadSel");

  // 18. Selection tables; the colours are written back so that the file always holds all 32.
  for (BYTE s = 0; s < 8; ++s) {
    CString n;
    n.Format("%d", s + 1);
    // The classes are numbered as in kColourKeys: 1 branch, 2 building, 3 valve. Class 0, the
    // node, has a colour but no type here. Keys count from 1 and the tables from 0, so s = 0 reads
    // TypSelLineBranch1.
    SetTypSel(1, s, LowByte(GetIniInt(nreg, 1, "TypSelLineBranch" + n)));
    SetTypSel(3, s, LowByte(GetIniInt(nreg, 4, "TypSelLineValve" + n)));
    SetTypSel(2, s, LowByte(GetIniInt(nreg, 1, "TypSelShBuilding" + n)));
    static const char* const kColourKeys[4] = {"ColorSelNode", "ColorSelBranch", "ColorSelBuilding", "ColorSelValve"};
    for (int cls = 0; cls < 4; ++cls) {
      CString key = kColourKeys[cls] + n;
      SetColorSel(cls, s, static_cast<COLORREF>(GetIniInt(nreg, static_cast<int>(kSelDefault[s]), key)));
      CString text;
      // The colour is written in decimal, as it stands in the table after SetColorSel. The default
      // for s = 2, 0xFF0000, is stored as 16711680 under ColorSelNode3 and its three companions.
      text.Format("%ld", static_cast<long>(GetColorSel(cls, s)));
      WPPS(nreg, key, text, GetKrenoltIniFile());
    }
  }

  // 19.
  PrMarkFind = GetIniInt(nreg, 1, "PrMarkFind");
  TypeMarkFind = LowByte(GetIniInt(nreg, 0, "TypeMarkFind"));
  MarkBrNode = GetIniInt(nreg, 0, "MarkBrNode");
  // The stored mode counts only if the base has Aswitch or Vswitch on, both of which were read in
  // step 5.
  MODESW = (Aswitch || Vswitch) ? LowByte(GetIniInt(nreg, 0, "MODESW")) : 0;
  SQXBSEARCH = GetIniInt(nreg, 0, "SQXBSEARCH");
  SQYBSEARCH = GetIniInt(nreg, 0, "SQYBSEARCH");
  SQXESEARCH = GetIniInt(nreg, 0, "SQXESEARCH");
  SQYESEARCH = GetIniInt(nreg, 0, "SQYESEARCH");

  // 20. Bars.
  IsStoreGbu = GetGlobalInt(1, "IsStoreGbu");
  ShowStatusBar = GetGlobalInt(1, "ShowStatusBar") != 0;
  // On a first start the size of the buttons follows the screen: 1920 pixels wide gives 1, 1024
  // gives 0.
  LargToolBar = LowByte(GetGlobalInt((m_FirstStart && GetSystemMetrics(SM_CXSCREEN) > 1024) ? 1 : 0, "LargToolBar"));
  HorzToolBar = GetGlobalInt(1, "HorzToolBar") != 0;
  // The choice made on the first start is written down at once. On later starts the default is 0,
  // so large buttons would otherwise be lost.
  if (m_FirstStart) WriteGlobalInt(LargToolBar, "LargToolBar");

  // 21.
  for (int i = 0; i < 100; ++i) {
    CString key;
    key.Format("ShowToolBar%d", i);
    // Without a stored key only bar 0 is shown.
    ShowToolBar[i] = GetGlobalInt(i == 0 ? 1 : 0, key) != 0;
  }

  // 22. Page set-ups.
  if (!m_PageSets) m_PageSets = new PAGESETM[m_PageSetCount];
  for (int i = 0; i < m_PageSetCount; ++i) {
    PAGESETM& p = m_PageSets[i];
    p.Init();
    if (i < 5) {
      p.m_strSection = kPageSets[i].section;
      p.m_nCaption = static_cast<int>(kPageSets[i].title);
      p.m_strTitle.LoadString(kPageSets[i].title);
    }
    // The section name has to be set before this call, because it selects where the values are
    // read from. Entries from index 5 on use whatever section Init leaves them.
    p.ReadIni(GetKrenoltIniFile(), p.m_strSection);
    // Set after the file is read, so the unit always comes from the town base's MASH and not from
    // the page section.
    p.m_dUnit = MASH;
  }

  // 23.
  m_ViewHistoryMax = 1000;

  // 24. Section Print.
  Graticule = GetIniInt(kPrint, 0, "Graticule");
  Scale = GetIniInt(kPrint, 0, "Scale");
  Square = GetIniInt(kPrint, 0, "Square");
  PageNumber = GetIniInt(kPrint, 0, "PageNumber");
  ScaleUp = GetIniInt(kPrint, 0, "ScaleUp");
  SquareUp = GetIniInt(kPrint, 0, "SquareUp");
  PageNumberUp = GetIniInt(kPrint, 0, "PageNumberUp");
  SquareCenter = GetIniInt(kPrint, 0, "SquareCenter");
  Boundary = GetIniInt(kPrint, 0, "Boundary");
  Fill = GetIniInt(kPrint, 0, "Fill");
  AskMasc = GetIniInt(kPrint, 0, "AskMasc");
  MultiPages = GetIniInt(kPrint, 0, "MultiPages");
  PrintRaster = GetIniInt(kPrint, 0, "PrintRaster");
  MultiPagesMargin = LowByte(GetIniInt(kPrint, 1, "MultiPagesMargin"));
  PrintColor = LowByte(GetIniInt(kPrint, 0, "PrintColor"));
  ExportFolder = GetIniString(kPrint, ".\\", "ExportFolder");
  ExportSuffix = GetIniString(kPrint, "_", "ExportSuffix");
  ExportOnePage = GetIniInt(kPrint, 1, "ExportOnePage");
}

void CKrenoltApp::SaveSettings() {
  // Before the first complete reading the members do not hold the user's values, and saving them
  // would overwrite the good ones in the file.
  if (!m_SettingsRead) return;
  CString file = GetKrenoltIniFile();
  WPPS(kGlobal, "FORMATDATE", str(FORMATDATE, 0, 0), file);
  WPPS(kGlobal, "SFORMATDATE", SFORMATDATE, file);
  WPPS(kGlobal, "SFORMATDATEW", SFORMATDATEW, file);
  WPPS(kGlobal, "MODDEFDATE", str(MODDEFDATE, 0, 0), file);
  WriteGlobalInt(SelFind, "SelFind");
  WriteGlobalInt(SelFindTavimor, "SelFindTavimor");
  WriteGlobalInt(TownPercent, "TownPercent");
  // The buffer number and MODESW are kept per region, in the same section from which ReadSettings
  // takes them, while the values above are shared by all regions.
  CString nreg = GetNregSection();
  CString n;
  n.Format("%d", OldNumBuf);
  WPPS(nreg, "OldNumBuf", n, file);
  WriteIniInt(nreg, MODESW, "MODESW");
}
