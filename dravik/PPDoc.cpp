// The common graph document: settings of the graph's section of ./Fasq.ini, the person's units,
// the vertical range and the switch between absolute heads and heads above the ground.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/MessageBox.h"
#include "db/CDBException.h"
#include "db/CRecordset.h"
#include "dravik/Dravik.h"
#include "tolvar/StrFunc.h"
#include "dravik/Recordsets.h"
#include "semvolt/DatabNet.h"
#include "system/Profile.h"

namespace {
// With "./" the Windows profile functions read the file of the current directory; a bare name
// would be looked up in the Windows directory.
const char* const kFasq = "./Fasq.ini";

// The keys of one font share a prefix: "VF" reads VFHeight, VFWeight and so on. The font comes out
// turned by -900 tenths of a degree, reading downward; CPPView::CreateFonts clears the turn for
// the fonts that must lie level.
void ReadFont(const CPPDoc& d, LOGFONT& lf, const char* prefix, int weight) {
  auto key = [&](const char* k) { return CString(prefix) + k; };
  lf = LOGFONT{};
  lf.lfHeight = d.IniInt(key("Height"), -12);
  lf.lfWeight = d.IniInt(key("Weight"), weight);
  lf.lfItalic = BYTE(d.IniInt(key("Italic"), 0));
  lf.lfUnderline = BYTE(d.IniInt(key("Underline"), 0));
  lf.lfStrikeOut = BYTE(d.IniInt(key("StrikeOut"), 0));
  lf.lfCharSet = BYTE(d.IniInt(key("CharSet"), 204));
  CString face = d.IniText(key("FaceName"), "Courier New", 32);
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.GetString());
  lf.lfEscapement = lf.lfOrientation = -900;
}
}  // namespace

// The comparison relies on NOVALUE lying below real values, so an unset end gives way to a set
// one. Start 40, End 55, Extra 60 and cur 50 give 60 with bExtra set and 55 without it.
double GRAPHVAL::MaxWith(double cur, int bExtra) const {
  double m = std::max(Start, End);
  if (Extra > NOVALUE && bExtra && Extra > m) m = Extra;
  return (m != NOVALUE && m > cur) ? m : cur;
}

double GRAPHVAL::MinWith(double cur, int bExtra) const {
  double m = std::min(Start, End);
  if (Extra > NOVALUE && bExtra && Extra < m) m = Extra;
  return (m != NOVALUE && m < cur) ? m : cur;
}

// NOVALUE is not tested here; CPPView::PointLabelText filters it out before calling.
CString MEASUNIT::FormatValue(double v) const {
  CString s;
  s.Format(FixedConversion(Form, ".2"), ToDisplay(v));
  return s;
}

IMPLEMENT_DYNAMIC(CPPDoc, CDocument)

CPPDoc::CPPDoc() = default;

// No settings are read at this point: DrawProfile and OpenPiezom call LoadSettings themselves,
// after NewGraph has stored the request, the base and the path.
BOOL CPPDoc::OnNewDocument() {
  return CDocument::OnNewDocument();
}

// The Windows function returns an unsigned number; the cast back to int restores negative ones
// such as the font height -12.
int CPPDoc::IniInt(const char* key, int def) const {
  return int(GetPrivateProfileInt(GetIniSection(), key, def, kFasq));
}

// The size includes the closing zero, so a size of 20 keeps at most 19 characters.
CString CPPDoc::IniText(const char* key, const char* def, int size) const {
  std::vector<char> buf(size_t(size) + 1, 0);
  GetPrivateProfileString(GetIniSection(), key, def, buf.data(), DWORD(size), kFasq);
  return CString(buf.data());
}

CString CPPDoc::GetItemText(int i) const {
  if (i >= 20 || i < 0) return CString();
  return m_sItemName[i];
}

// Runs before the frame is created, because the view builds its pens and fonts from these values.
// The settings of the single curves come from LoadCurveSettings.
void CPPDoc::LoadSettings() {
  m_bIsStepManual = IniInt("IsStepManual", 0) != 0;
  // Text that is not a number leaves m_YStep as it was; GridStep ignores a step that is not above
  // 0.
  std::sscanf(IniText("YStep", "10.0", 20).GetString(), "%f", &m_YStep);
  m_IsGrey = IniInt("IsGrey", 0);
  m_PrintMode = IniInt("PrintMode", 0);
  m_Ps = IniInt("Ps", 1);
  m_intQ = IniInt("intQ", 1);
  m_sGraphName.Empty();
  m_bTitle = IniInt("Title", 1) != 0;
  m_bLegendType = IniInt("LegendType", 1) != 0;
  m_bPrintSizeMode = IniInt("PrintSizeMode", 1) != 0;
  m_bMash = IniInt("Mash", 0) != 0;
  m_bNet = IniInt("Net", 1) != 0;
  m_bLong = IniInt("Long", 1) != 0;
  m_bFreeH = IniInt("FreeH", 0) != 0;
  // Cleared flags say that the heads do not contain the ground height yet. ToggleFreeH compares
  // them with m_bFreeH to see whether it has work to do.
  m_bFreeHApplied = m_bPointsApplied = false;
  m_bName = IniInt("Name", 1) != 0;
  m_bDiam = IniInt("Diam", 1) != 0;
  m_bGround = IniInt("Ground", 1) != 0;
  m_bDoubleLine = IniInt("DoubleLine", 0) != 0;
  m_bCompPiezom = IniInt("CompPiezom", 0) != 0;
  m_IsFreeQ = IniInt("IsFreeQ", 1) != 0 ? 1 : 0;
  m_bJoining = IniInt("Joining", 0) != 0;
  m_bGeodNode = IniInt("GeodNode", 0) != 0;
  m_bAccumDist = IniInt("AccumDist", 1) != 0;
  m_UnderTable = IniInt("UnderTable", 0);
  m_nPoints = 0;
  m_MinY = IniInt("MinY", 0);
  m_MaxY = IniInt("MaxY", 100);
  // m_RangeY must follow each change of the two limits, since the view divides by it when it
  // places values.
  m_RangeY = m_MaxY - m_MinY;
  m_bCollapseNodes = IniInt("CollapseNodes", 0) != 0;
  m_SagFactor = 0.0f;
  m_PrintMash = float(unsigned(IniInt("PrintMash", 1)));
  m_PrintSize = IniInt("PrintSize", 200);
  ReadFont(*this, m_lfVert, "VF", 400);
  ReadFont(*this, m_lfName, "NF", 700);
  ReadFont(*this, m_lfTable, "TF", 400);
  m_Color[0] = RGB(0, 128, 0);
  m_Color[10] = COLORREF(IniInt("ColorHouse", int(RGB(0, 79, 79))));
  m_Color[11] = RGB(255, 0, 0);
  m_Color[12] = RGB(0, 0, 0);
  m_Color[13] = RGB(128, 128, 128);
  m_Color[14] = COLORREF(IniInt("ColorName", 0));
  m_Color[15] = COLORREF(IniInt("ColorNumb", 0));
  m_Color[18] = COLORREF(IniInt("ColorTitle", 0));
  m_Signal = 0;
  m_AdjNodes = 1;
  // Comes last because it averages the colours set above.
  MakeGreyColors();
}

// The key ends in G for the ground (k = 0) and otherwise in the last digit of k: curve 3 reads
// ShowH3, item 10 reads ShowH0. The present m_sItemName serves as the default name, so names have
// to be set before the call.
void CPPDoc::LoadCurveSettings(int curveWeight, long curveColour) {
  for (int k = 0; k <= m_nLastCurve && k < 20; ++k) {
    CString c = k == 0 ? CString("G") : CString(char('0' + k % 10));
    m_sItemName[k] = IniText("NamesH" + c, m_sItemName[k], 50);
    m_bShow[k] = IniInt("ShowH" + c, 1) != 0;
    m_PosInsc[k] = BYTE(IniInt("PosInscH" + c, 0));
    m_MarkType[k] = BYTE(IniInt("MarkTypeH" + c, 1));
    m_MarkSize[k] = IniInt("SizeMarkH" + c, 36);
    if (m_MarkSize[k] <= 0) m_MarkSize[k] = 36;
    m_LineType[k] = BYTE(IniInt("LineTypeH" + c, 0));
    // The spelling of this key belongs to the ini file's format; with another spelling, stored
    // weights would no longer be found and the defaults would apply.
    m_LineWeight[k] = BYTE(IniInt("LineWeigthH" + c, k == 0 ? 13 : curveWeight));
    // A negative curveColour asks for the default by parity, red for odd curves and blue for even
    // ones.
    COLORREF def = k == 0             ? RGB(0, 128, 0)
                   : curveColour >= 0 ? COLORREF(curveColour)
                                      : (k % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    m_Color[k] = COLORREF(IniInt("ColorH" + c, int(def)));
  }
}

// The grey is the mean of the three parts, rounded down: RGB(0, 128, 0) becomes 42, 42, 42.
void CPPDoc::MakeGreyColors() {
  for (int k = 0; k < 20; ++k) {
    int g = (GetRValue(m_Color[k]) + GetGValue(m_Color[k]) + GetBValue(m_Color[k])) / 3;
    m_GreyColor[k] = RGB(g, g, g);
  }
}

bool CPPDoc::LoadMeasUnits(CDatabNet* pDB, int nPerson, bool bAlt) {
  // Reset first, so that a type without a row for this person does not keep the unit of an earlier
  // load.
  for (int i : {0, 1, 3}) m_Meas[i] = MEASUNIT();
  CPPSelMeas rs(pDB);
  CString filter;
  if (m_Req.SYSTEM == 5 && bAlt)
    filter.Format("NUMNODE=0 AND TOBJECT=0 AND PERSON=%d AND (TYPPAR=9 OR TYPPAR=10 OR TYPPAR=26)", nPerson);
  else
    filter.Format("NUMNODE=0 AND TOBJECT=0 AND PERSON=%d AND (TYPPAR=1 OR TYPPAR=2 OR TYPPAR=26)", nPerson);
  CString sql =
      "SELECT PERSON, TOBJECT, NUMNODE, TYPPAR, SIGNMEAS, CTRCAN, FMEMBER, FORM FROM Selmeas WHERE " + filter;
  if (rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) {
    AfxMessageBox("Не удалось загрузить SelMeas");
    return false;
  }
  while (!rs.IsEOF()) {
    const int typ = rs.TYPPAR;
    // Types 1 and 9 share slot 0, types 2 and 10 share slot 1, and type 26 takes slot 3, so the
    // readers of m_Meas need not know which filter was used.
    int slot = (typ == 1 || typ == 9) ? 0 : (typ == 2 || typ == 10) ? 1 : typ == 26 ? 3 : -1;
    if (slot >= 0) {
      MEASUNIT& u = m_Meas[slot];
      u.Sign = rs.SIGNMEAS;
      // An unset divisor divides by one (a null reads as 0), an unset term adds nothing.
      u.Factor = rs.CTRCAN == 0.0f ? 1.0 : double(rs.CTRCAN);
      u.Shift = rs.FMEMBER;
      u.Form = rs.FORM;
    }
    rs.MoveNext();
  }
  rs.Close();
  // Copied after the loop, so that slot 2 takes the unit just read for slot 1.
  m_Meas[2] = m_Meas[1];
  return true;
}

double CPPDoc::GetGroundY(int i) {
  return m_bFreeH ? 0.0 : GetPoint(i)->Geoh;
}

// With m_bMash set the user's range stays. Otherwise the extremes are widened to whole tens: hi 87
// and lo 42 give 91.5, so 92 and then 100 above, and 40 below, a range of 60.
void CPPDoc::CalcAutoRangeY() {
  if (m_bMash) return;
  double hi = NOVALUE;
  for (int i = 0; i < m_nPoints; ++i) {
    GRAPHPOINT* p = GetPoint(i);
    if (m_bGround) hi = std::max(hi, GetGroundY(i));
    for (int k = m_nFirstCurve; k <= m_nLastCurve; ++k)
      if (m_bShow[k]) hi = p->Val[k].MaxWith(hi, m_Ps);
    // The ground under a house counts too, so that its whole bar fits even when the ground line is
    // hidden.
    if (m_bShow[10] && HeightAboveGround(p->House, i) != 0) hi = std::max({hi, p->House, GetGroundY(i)});
  }
  // A source the load did not read has no heads to show.
  const bool source = m_bShowSource && m_bSourceKnown;
  if (source) {
    // The top of the range uses source head 0 for system 1 and the bottom uses head 2; systems 3
    // and 2 use one head for both.
    if (m_Req.SYSTEM == 1) hi = std::max(hi, double(m_SourceHead[0]));
    if (m_Req.SYSTEM == 3) hi = std::max(hi, double(m_SourceHead[3]));
    if (m_Req.SYSTEM == 2) hi = std::max(hi, double(m_SourceHead[4]));
  }
  if (hi == NOVALUE) hi = 0;
  double lo = 1000000.0;
  for (int i = 0; i < m_nPoints; ++i) {
    GRAPHPOINT* p = GetPoint(i);
    if (m_bGround) lo = std::min(lo, GetGroundY(i));
    for (int k = m_nFirstCurve; k <= m_nLastCurve; ++k)
      if (m_bShow[k]) lo = p->Val[k].MinWith(lo, m_Ps);
    if (m_bShow[10] && HeightAboveGround(p->House, i) != 0) lo = std::min({lo, p->House, GetGroundY(i)});
  }
  if (source) {
    if (m_Req.SYSTEM == 1) lo = std::min(lo, double(m_SourceHead[2]));
    if (m_Req.SYSTEM == 3) lo = std::min(lo, double(m_SourceHead[3]));
    if (m_Req.SYSTEM == 2) lo = std::min(lo, double(m_SourceHead[4]));
  }
  if (lo == 1000000.0) lo = 0;
  m_MaxY = int(std::ceil(hi + (hi - lo) * 0.1));
  m_MinY = int(std::floor(lo));
  m_MaxY = int(std::ceil(m_MaxY * 0.1)) * 10;
  m_MinY = int(std::floor(m_MinY * 0.1)) * 10;
  m_RangeY = m_MaxY - m_MinY;
  // Both limits can fall on the same ten. With nothing to show they are 0 and 0, and the range
  // becomes 0 to 50.
  if (m_RangeY < 10) {
    m_MaxY += 50;
    m_RangeY = m_MaxY - m_MinY;
  }
}

// The flag m_bFreeHApplied means that the ground height has been added. With m_bFreeH off, a head
// of 35 over ground 120 becomes 155; switching m_bFreeH on subtracts it again. A second call in
// the same state changes nothing. The result is the shift applied to the source's heads.
float CPPDoc::ToggleFreeH(bool bKeepValues) {
  if (m_bFreeHApplied == !m_bFreeH) return 0.0f;
  double sign;
  if (!m_bFreeHApplied) {
    sign = 1.0;
  } else {
    // The values stay as they are and just the flags are cleared, for a caller that wants no
    // subtraction.
    if (bKeepValues) {
      m_bFreeHApplied = m_bPointsApplied = false;
      return 0.0f;
    }
    sign = -1.0;
  }
  for (int i = 0; i < m_nPoints; ++i) {
    GRAPHPOINT* p = GetPoint(i);
    const double g = sign * p->Geoh;
    for (int k = m_nFirstCurve; k <= m_nLastCurve; ++k)
      for (double* v : {&p->Val[k].Start, &p->Val[k].End, &p->Val[k].Extra})
        if (*v != NOVALUE) *v += g;
    p->House += g;
  }
  for (float& h : m_SourceHead) h += float(sign) * m_SourceGeoh;
  m_bFreeHApplied = m_bPointsApplied = sign > 0;
  return float(sign) * m_SourceGeoh;
}
