// The graphs' saved display settings: what a confirmed settings sheet writes into the graph's section
// of ./Fasq.ini, key by key in the order the documents read them back.
#include <cstdio>

#include "dravik/Dravik.h"
#include "system/Profile.h"

namespace {

const char* const kFasqIni = "./Fasq.ini";

// The keys of one section of ./Fasq.ini, written in the order they are given.
class SectionWriter {
 public:
  explicit SectionWriter(CString section) : m_section(std::move(section)) {}
  void Int(const CString& key, long v) const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld", v);
    Text(key, buf);
  }
  void Float(const CString& key, double v) const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5f", v);
    Text(key, buf);
  }
  void Text(const CString& key, const CString& v) const {
    WritePrivateProfileString(m_section, key, v, kFasqIni);
  }

 private:
  CString m_section;
};

// The key suffix of graph item k: "G" for the ground, else the digit.
CString ItemSuffix(int k) {
  return k == 0 ? CString("G") : CString(char('0' + k));
}

// The display keys of items 0 to the last curve (with onlyWithValues, of those that have values).
void WriteItems(const SectionWriter& w, const CPPDoc& d, bool onlyWithValues) {
  for (int k = 0; k <= d.m_nLastCurve && k < 10; ++k) {
    if (onlyWithValues && d.m_bNoValues[k]) continue;
    const CString c = ItemSuffix(k);
    w.Int("ShowH" + c, d.m_bShow[k]);
    w.Text("NamesH" + c, d.m_sItemName[k]);
    w.Int("ColorH" + c, long(d.m_Color[k]));
    w.Int("PosInscH" + c, d.m_PosInsc[k]);
    w.Int("MarkTypeH" + c, d.m_MarkType[k]);
    w.Int("SizeMarkH" + c, d.m_MarkSize[k]);
    w.Int("LineTypeH" + c, d.m_LineType[k]);
    w.Int("LineWeigthH" + c, d.m_LineWeight[k]);
  }
}

// One font's seven keys (prefix NF, VF or TF) and its colour.
void WriteFont(const SectionWriter& w, const char* prefix, const LOGFONT& lf, const char* colourKey,
               COLORREF colour) {
  const CString p(prefix);
  w.Int(p + "Height", lf.lfHeight);
  w.Int(p + "Weight", lf.lfWeight);
  w.Int(p + "Italic", lf.lfItalic);
  w.Int(p + "Underline", lf.lfUnderline);
  w.Int(p + "StrikeOut", lf.lfStrikeOut);
  w.Int(p + "CharSet", lf.lfCharSet);
  w.Text(p + "FaceName", lf.lfFaceName);
  w.Int(colourKey, long(colour));
}

void WriteFonts(const SectionWriter& w, const CPPDoc& d) {
  WriteFont(w, "NF", d.m_lfName, "ColorName", d.m_Color[14]);
  WriteFont(w, "VF", d.m_lfVert, "ColorNumb", d.m_Color[15]);
  WriteFont(w, "TF", d.m_lfTable, "ColorTitle", d.m_Color[18]);
}

// The flags of the parts shown, in the order both graphs write them.
void WriteShownParts(const SectionWriter& w, const CPPDoc& d) {
  w.Int("Net", d.m_bNet);
  w.Int("Name", d.m_bName);
  w.Int("Diam", d.m_bDiam);
  w.Int("Title", d.m_bTitle);
  w.Int("LegendType", d.m_bLegendType);
  w.Int("PrintSizeMode", d.m_bPrintSizeMode);
}

// The houses' (a profile's wells') item.
void WriteHouses(const SectionWriter& w, const CPPDoc& d) {
  w.Int("ShowHouse", d.m_bShow[10]);
  w.Text("NamesHouse", d.m_sItemName[10]);
  w.Int("ColorHouse", long(d.m_Color[10]));
  w.Int("PosInscHouse", d.m_PosInsc[10]);
  w.Int("SizeMarkHouse", d.m_MarkSize[10]);
}

// The print scale passes as a whole number (the fraction dropped).
long WholePrintMash(const CPPDoc& d) {
  return long(d.m_PrintMash);
}

}  // namespace

BOOL WriteIniInt(LPCTSTR section, LPCTSTR key, int value, LPCTSTR file) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", value);
  return WritePrivateProfileString(section, key, buf, file);
}

void CPiezomView::SaveSettings() {
  const CPiezomDoc& d = *PDoc();
  const SectionWriter w(d.GetIniSection());
  w.Int("CollapseNodes", d.m_bCollapseNodes);
  w.Int("FreeH", d.m_bFreeH);
  w.Int("Long", d.m_bLong);
  w.Int("Q", d.m_bQ);
  w.Int("Mash", d.m_bMash);
  w.Int("Ground", d.m_bGround);
  w.Int("DoubleLine", d.m_bDoubleLine);
  WriteShownParts(w, d);
  w.Int("MaxY", d.m_MaxY);
  w.Int("MinY", d.m_MinY);
  w.Int("isGrey", d.m_IsGrey);
  w.Int("PrintMode", d.m_PrintMode);
  w.Int("Ps", d.m_Ps);
  w.Int("Joining", d.m_bJoining);
  w.Int("GraphLegend", d.m_GraphLegend);
  w.Int("PressStat", d.m_PressStat);
  w.Int("Signal", d.m_Signal);
  w.Int("StatPressColor", long(d.m_StatPressColor));
  w.Int("StatPressLineType", d.m_StatPressLineType);
  w.Int("StatPressWidth", d.m_StatPressWidth);
  w.Float("StatPressVal", d.m_StatPressVal);
  w.Float("SignalDirMax", d.m_SignalDirMax);
  w.Float("SignalDirMin", d.m_SignalDirMin);
  w.Float("SignalInvMax", d.m_SignalInvMax);
  w.Int("IsStepManual", d.m_bIsStepManual);
  w.Float("YStep", d.m_YStep);
  w.Int("GeodNode", d.m_bGeodNode);
  w.Int("UnderTable", d.m_UnderTable);
  w.Int("intQ", d.m_intQ);
  w.Int("isFreeQ", d.m_IsFreeQ);
  w.Int("PrintMash", WholePrintMash(d));
  w.Int("PrintSize", d.m_PrintSize);
  WriteHouses(w, d);
  WriteItems(w, d, true);
  WriteFonts(w, d);
  w.Int("ShowSource", d.m_bShowSource);
  w.Int("MovableSource", d.m_bMovableSource);
}

void CProfileView::SaveSettings() {
  const CProfileDoc& d = *PDoc();
  const SectionWriter w(d.GetIniSection());
  w.Int("Long", d.m_bLong);
  w.Int("Cover", d.m_bCover);
  w.Int("Math", d.m_bMath);
  w.Int("Mash", d.m_bMash);
  w.Int("Ground", d.m_bGround);
  w.Int("DoubleLine", d.m_bDoubleLine);
  w.Int("NameSNode", d.m_bNameSNode);
  WriteShownParts(w, d);
  w.Int("AccumDist", d.m_bAccumDist);
  w.Int("MaxY", d.m_MaxY);
  w.Int("MinY", d.m_MinY);
  w.Int("PrintMash", WholePrintMash(d));
  w.Int("PrintSize", d.m_PrintSize);
  w.Int("UnderTable", d.m_UnderTable);
  WriteHouses(w, d);
  w.Int("AdjNodes", d.m_AdjNodes);
  w.Int("IsStepManual", d.m_bIsStepManual);
  w.Float("YStep", d.m_YStep);
  WriteItems(w, d, false);
  WriteFonts(w, d);
}
