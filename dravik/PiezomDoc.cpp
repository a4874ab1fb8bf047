// The piezometric graph's document: its settings, units, title, the house level of a path node,
// the static band, the admissible heads and the collapsing of intermediate nodes.
#include <cstdio>

#include "Rows.h"
#include "core/MessageBox.h"
#include "db/CDBException.h"
#include "dravik/Dravik.h"
#include "tolvar/StrFunc.h"
#include "dravik/Resource.h"
#include "semvolt/DatabNet.h"
#include "system/Profile.h"

using dravik::ReadRows;
using dravik::Row;
using dravik::Sql;

namespace {
const char* const kFasq = "./Fasq.ini";

// Only the leading number counts: "12abc" gives 12. When sscanf finds no number it leaves v alone,
// so def comes back.
float ParseFloat(const CString& text, float def) {
  float v = def;
  std::sscanf(text.GetString(), "%f", &v);
  return v;
}

CString StringRc(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}
}  // namespace

IMPLEMENT_DYNCREATE(CPiezomDoc, CPPDoc)

CPiezomDoc::CPiezomDoc() {
  m_nFirstCurve = 1;
  m_nLastCurve = 8;
  m_AdjNodes = 0;
}

CPiezomDoc::~CPiezomDoc() {
  // The shared pointer is cleared before the delete, so that the base class destructor does not
  // meet a dangling one. A comparison base that is not the document's own is left as it is.
  if (m_pOwnComp && m_pDBComp == m_pOwnComp) m_pDBComp = nullptr;
  delete m_pOwnComp;
}

// The caller's comparison base lives only during the drawing call: the graph opens its own
// connection to the same base for its window's life. false (no own connection) when it cannot.
bool CPiezomDoc::OpenOwnComparison(CDatabNet* callers) {
  delete m_pOwnComp;
  m_pOwnComp = nullptr;
  if (!callers || !callers->IsOpen()) return false;
  auto* own = new CDatabNet;
  bool opened = false;
  try {
    // Only a result of exactly 1 counts as open; an exception leaves opened false and takes the
    // same way out as a refusal.
    opened = own->OpenNet(callers->GetConnect(), 0) == 1;
  } catch (CException* e) {
    e->Delete();
  }
  if (!opened) {
    delete own;
    return false;
  }
  // m_pOwnComp holds the ownership, m_pDBComp is a second pointer to the same object and must not
  // be deleted on its own.
  m_pOwnComp = own;
  m_pDBComp = own;
  return true;
}

// Each system keeps its settings apart: system 5 uses the section "Piezom5".
CString CPiezomDoc::GetIniSection() const {
  CString s;
  s.Format("Piezom%d", m_Req.SYSTEM);
  return s;
}

void CPiezomDoc::LoadSettings() {
  CPPDoc::LoadSettings();
  m_bQ = IniInt("Q", 0) != 0;
  m_GraphLegend = IniInt("GraphLegend", 0);
  m_PressStat = IniInt("PressStat", 0);
  m_Signal = IniInt("Signal", 0);
  m_StatPressColor = COLORREF(IniInt("StatPressColor", 32768));
  m_StatPressLineType = BYTE(IniInt("StatPressLineType", 3));
  m_StatPressWidth = BYTE(IniInt("StatPressWidth", 5));
  // A value that does not parse keeps the default.
  m_StatPressVal = ParseFloat(IniText("StatPressVal", "100.0", 20), 100.0f);
  m_SignalDirMax = ParseFloat(IniText("SignalDirMax", "100.0", 20), 100.0f);
  m_SignalDirMin = ParseFloat(IniText("SignalDirMin", "100.0", 20), 100.0f);
  m_SignalInvMax = ParseFloat(IniText("SignalInvMax", "100.0", 20), 100.0f);
  m_bShowSource = IniInt("ShowSource", 0) != 0;
  m_bMovableSource = IniInt("MovableSource", 0) != 0;
  m_AdjNodes = 0;
  // The margins and print sizes come from the fixed section "Piezom1", so all systems share them,
  // unlike a section named by GetIniSection.
  m_BottomMargin = int(GetPrivateProfileInt("Piezom1", "BottomMargin", 50, kFasq));
  m_LeftMargin = int(GetPrivateProfileInt("Piezom1", "LeftMargin", 50, kFasq));
  m_PrintWidth = int(GetPrivateProfileInt("Piezom1", "PrintWidth", 20000, kFasq));
  m_PrintHeight = int(GetPrivateProfileInt("Piezom1", "PrintHeight", 20000, kFasq));
  // Done after all the loads, so that none of them can turn the double line on again for system 5.
  if (m_Req.SYSTEM == 5) m_bDoubleLine = false;
}

// Items 0 to 4 have plain names, items 5 to 19 get the suffix after a space, and an index outside
// 0 to 19 gives an empty text.
CString CPiezomDoc::GetItemText(int i) const {
  if (i >= 20 || i < 0) return CString();
  if (i >= 5) return m_sItemName[i] + " " + m_sItemSuffix;
  return m_sItemName[i];
}

CString CPiezomDoc::GetCurPointName() const {
  if (m_nCurPoint < 0 || m_nCurPoint >= int(m_Points.size())) return "Узел";
  return m_Points[size_t(m_nCurPoint)].Name;
}

// Converts the points and the source in place, then resets the three units used to factor 1 and
// shift 0, because the stored numbers are now display values. The resetting has to come last: the
// conversions above it need the real factors. Sign and Form are not touched, so the texts still
// print the unit.
void CPiezomDoc::ApplyMeasUnits() {
  auto conv = [](const MEASUNIT& u, double& v) {
    // NOVALUE is a marker and not a quantity; converted, it would no longer compare equal to
    // NOVALUE and would pass for a head.
    if (v != NOVALUE) v = u.ToDisplay(v);
  };
  for (PIEZOMPOINT& p : m_Points) {
    for (int k = 1; k <= 8; ++k) {
      conv(m_Meas[1], p.Val[k].Start);
      conv(m_Meas[1], p.Val[k].End);
      conv(m_Meas[1], p.Val[k].Extra);
    }
    conv(m_Meas[1], p.Geoh);
    conv(m_Meas[1], p.House);
    conv(m_Meas[0], p.Flow1);
    conv(m_Meas[0], p.Flow2);
    conv(m_Meas[3], p.Diam2);
    conv(m_Meas[3], p.Diam1);
  }
  for (float& h : m_SourceHead) h = float(m_Meas[1].ToDisplay(h));
  m_SourceGeoh = float(m_Meas[1].ToDisplay(m_SourceGeoh));
  for (int i : {0, 1, 3}) {
    m_Meas[i].Factor = 1.0;
    m_Meas[i].Shift = 0.0;
  }
}

namespace {
// A curve's value at a point for the texts of the current point: whether it is shown there, and
// which of its two heads (at the node, after its element) it has.
struct CurveAtPoint {
  bool shown = false, start = false, end = false;
};
}  // namespace

// Whether curve k is drawn with a value at point p, and which of its heads p has.
static CurveAtPoint CurveAt(const CPiezomDoc& d, const PIEZOMPOINT& p, int k) {
  CurveAtPoint c;
  c.shown = k >= 1 && k <= 8 && k <= d.m_nLastCurve && !d.m_bNoValues[k] && d.m_bShow[k] &&
            p.Val[k].MaxWith(NOVALUE, true) > NOVALUE;
  // The two head flags are set even when the curve is not shown, so callers test shown as well.
  c.start = p.Val[k].Start != NOVALUE;
  c.end = p.Val[k].End != NOVALUE;
  return c;
}

// Builds one running text: name, ground, house, each drawn curve, then the pipe or the current. An
// index outside the points gives an empty text.
CString CPiezomDoc::GetPointHint() const {
  if (m_nCurPoint < 0 || m_nCurPoint >= int(m_Points.size())) return CString();
  const PIEZOMPOINT& p = m_Points[size_t(m_nCurPoint)];
  CString s = "'" + p.Name + "'";
  const CString f = FixedConversion(m_Meas[1].Form, CString());
  const char* const unit = m_Meas[1].Sign.GetString();
  // Without m_bFreeH the ground level is taken off each head: a head of 150 over ground at 100
  // prints as 50. With it set, the heads are printed as stored.
  const double ground = m_bFreeH ? 0.0 : p.Geoh;
  CString part;
  if (m_bGround) {
    part.Format(" %s = %.2fм. ", m_sItemName[0].GetString(), p.Geoh);
    s += part;
  }
  // A house at ground level gives a difference of 0 and is left out.
  if (m_bShow[10] && p.House - ground != 0) {
    part.Format(" %s = " + f + "%s. ", m_sItemName[10].GetString(), p.House - ground, unit);
    s += part;
  }
  for (int k = m_nFirstCurve; k <= m_nLastCurve; ++k) {
    const CurveAtPoint c = CurveAt(*this, p, k);
    // A head missing at both ends (only the pump's extra pressure known) has no head to show.
    if (!c.shown || (!c.start && !c.end)) continue;
    const GRAPHVAL& v = p.Val[k];
    // For an even curve Start is therefore labelled as the outlet and End as the inlet: Start 60
    // and End 58 on curve 2 read "выход = 60", "вход = 58", while on curve 1 the words change
    // places.
    const bool ret = k % 2 == 0;  // the return lines run against the path
    // Equal heads give one figure without inlet or outlet. Two missing heads would be equal too,
    // which is why they are skipped before this test.
    if (v.Start == v.End)
      part.Format(" %s = " + f + "%s. ", GetItemText(k).GetString(), v.Start - ground, unit);
    else if (!c.start)
      part.Format(" %s %s = " + f + "%s. ", GetItemText(k).GetString(), ret ? "вход" : "выход", v.End - ground,
                  unit);
    else if (!c.end)
      part.Format(" %s %s = " + f + "%s. ", GetItemText(k).GetString(), ret ? "выход" : "вход", v.Start - ground,
                  unit);
    else
      part.Format(" %s %s = " + f + "%s, %s = " + f + "%s, ", GetItemText(k).GetString(), ret ? "выход" : "вход",
                  v.Start - ground, unit, ret ? "вход" : "выход", v.End - ground, unit);
    s += part;
  }
  // The first point of the path gets no pipe or current text.
  if (m_nCurPoint != 0) {
    if (m_Req.SYSTEM == 5) {
      part.Format("Ток = %s%s. Марка = %s.", m_Meas[0].FormatValue(p.Flow1).GetString(),
                  m_Meas[0].Sign.GetString(), p.Text2.GetString());
      s += part;
    } else if (m_Req.SYSTEM == 1) {
      s += HeatPipeText(p, true) + HeatPipeText(p, false);
    } else {
      s += PipeText(p, " = ");
    }
  }
  return s;
}

// The format string is put together at run time from the texts and the units' conversions, so flow
// and equals must hold no percent sign, and each conversion must take one double. The arguments
// have to keep the order flow, flow unit, diameter, diameter unit.
CString CPiezomDoc::FlowDiamText(const char* flow, const char* equals, double q, double diam) const {
  CString s;
  s.Format(CString(flow) + equals + FixedConversion(m_Meas[0].Form, CString()) + "%s, диаметр" + equals +
               FixedConversion(m_Meas[3].Form, CString()) + "%s. ",
           q, m_Meas[0].Sign.GetString(), diam, m_Meas[3].Sign.GetString());
  return s;
}

CString CPiezomDoc::PipeText(const PIEZOMPOINT& p, const char* equals) const {
  return FlowDiamText("Расход", equals, p.Flow1, p.Diam1);
}

CString CPiezomDoc::HeatPipeText(const PIEZOMPOINT& p, bool supply) const {
  // The supply pipe's text while a supply curve is drawn with a value here, the return pipe's
  // likewise, and only for a pipe with a flow.
  const int a = supply ? 1 : 2, b = supply ? 3 : 4;
  const double flow = supply ? p.Flow1 : p.Flow2, diam = supply ? p.Diam1 : p.Diam2;
  // Only a missing flow suppresses the text; a flow of 0 is still printed.
  if (!(CurveAt(*this, p, a).shown || CurveAt(*this, p, b).shown) || !(flow > NOVALUE)) return CString();
  return CString(supply ? " Подающая: " : " Обратная: ") + FlowDiamText("расход", " = ", flow, diam);
}

// Fills the lines by position: the name first, then one line for each curve from m_nFirstCurve to
// m_nLastCurve, then the pipe or current lines. Curves that are not shown still push an empty
// line, so with m_nFirstCurve 1 curve 3 is at index 3 whatever is hidden. A bad index leaves the
// list empty.
void CPiezomDoc::GetPointTipLines(std::vector<CString>& lines) const {
  lines.clear();
  if (m_nCurPoint < 0 || m_nCurPoint >= int(m_Points.size())) return;
  const PIEZOMPOINT& p = m_Points[size_t(m_nCurPoint)];
  const CString f = FixedConversion(m_Meas[1].Form, CString());
  const char* const unit = m_Meas[1].Sign.GetString();
  const double ground = m_bFreeH ? 0.0 : p.Geoh;
  lines.push_back(" " + p.Name);
  for (int k = m_nFirstCurve; k <= m_nLastCurve; ++k) {
    const CurveAtPoint c = CurveAt(*this, p, k);
    CString line;
    const GRAPHVAL& v = p.Val[k];
    // Held in a variable because name points into its buffer; taken from the temporary directly,
    // the pointer would dangle by the time of the Format calls.
    const CString itemName = GetItemText(k);
    const char* const name = itemName.GetString();
    // A head missing on one side is left out (written as a number it read -1000000).
    if (!c.shown || (!c.start && !c.end))
      ;
    else if (v.Start == v.End)
      line.Format(" %s=" + f + "%s.", name, v.Start - ground, unit);
    else if (!c.end)
      line.Format(" %s вход=" + f + "%s, ", name, v.Start - ground, unit);
    else if (!c.start)
      line.Format(" %s выход=" + f + "%s, ", name, v.End - ground, unit);
    else
      line.Format(" %s вход=" + f + "%s, выход=" + f + "%s, ", name, v.Start - ground, unit, v.End - ground, unit);
    // Tested apart from the heads: a point where only the pump's pressure is known still gets a
    // line with that alone.
    if (c.shown && v.Extra != NOVALUE) {
      CString extra;
      extra.Format("Избыточное давление насоса=" + f + "%s. ", v.Extra - ground, unit);
      line += extra;
    }
    lines.push_back(line);
  }
  if (m_nCurPoint == 0) return;
  if (m_Req.SYSTEM == 5) {
    CString line;
    line.Format("Ток = %s%s ", m_Meas[0].FormatValue(p.Flow1).GetString(), m_Meas[0].Sign.GetString());
    lines.push_back(line);
  } else if (m_Req.SYSTEM == 1) {
    // Both texts are pushed even when empty, so system 1 adds two lines at each point but the
    // first.
    lines.push_back(HeatPipeText(p, true));
    lines.push_back(HeatPipeText(p, false));
  } else {
    lines.push_back(PipeText(p, "="));
  }
}

void CPiezomDoc::SetGraphTitle() {
  CString t = StringRc(m_Req.SYSTEM == 5 ? IDS_DRAVIK_VOLTAGE_TITLE : IDS_DRAVIK_PRESSURE_TITLE);
  // The resource string may hold several parts divided by newlines, and only the first belongs in
  // the title.
  int nl = t.Find('\n');
  if (nl >= 0) t = t.Left(nl);
  SetTitle(t + " " + m_sGraphName);
}

// Splits the path's node numbers by the calculation they belong to, since the two calculations
// number their nodes in separate tables. Without second, every number goes to first; with it,
// SecondCalcLine decides from each row's USEORDER. Rows without a number are dropped.
void dravik::PathNodeKeys(CDatabNet* db, int path, bool second, std::vector<int>& first,
                          std::vector<int>& secondCalc) {
  first.clear();
  secondCalc.clear();
  std::vector<Row> rows;
  ReadRows(db, Sql(second ? "SELECT NUM, USEORDER FROM pathobjc WHERE NUMPATH=%d AND VIDOBJ=3"
                          : "SELECT NUM, USEORDER FROM pathobj WHERE NUMPATH=%d AND VIDOBJ=3",
                   path),
           rows);
  for (const Row& r : rows)
    if (r.size() == 2 && !r[0].null) (second && SecondCalcLine(r[1].Int()) ? secondCalc : first).push_back(r[0].Int());
}

// Reads all that Level needs in advance, so a level costs map lookups and no query. The
// calculation nodes are turned into network nodes, the branches give their neighbours, and the
// building heights are read for both together.
dravik::PathHouses::PathHouses(CDatabNet* db, const std::vector<int>& first, const std::vector<int>& secondCalc) {
  // The network nodes of the path's calculation nodes, each number in its own calculation's table.
  for (int c = 0; c < 2; ++c) {
    std::map<int, Row> rows;
    ReadRowsByKeys(db,
                   c ? "SELECT lnodec.numnode,lnodec.lnode FROM lnodec INNER JOIN node ON lnodec.numnode=node.numnode "
                       "WHERE lnodec.lnode IN (%s)"
                     : "SELECT lnode.numnode,lnode.lnode FROM lnode INNER JOIN node ON lnode.numnode=node.numnode "
                       "WHERE lnode.lnode IN (%s)",
                   c ? secondCalc : first, rows);
    for (const auto& [lnode, r] : rows)
      if (!r.empty() && !r[0].null) {
        m_Node[c].emplace(lnode, r[0].Int());
        m_OnPath.insert(r[0].Int());
      }
  }
  // Without network nodes there is nothing to look for; Level then fails at its first lookup.
  if (m_OnPath.empty()) return;
  const std::vector<int> onPath(m_OnPath.begin(), m_OnPath.end());
  std::vector<Row> rows;
  ForKeyChunks(onPath, [&](const std::string& list) {
    std::vector<Row> chunk;
    ReadRows(db,
             CString("SELECT numnode,anumnode FROM branch WHERE numnode IN (") + list.c_str() +
                 ") OR anumnode IN (" + list.c_str() + ")",
             chunk);
    // A branch whose ends fall in different chunks is read twice. The sets filled below absorb the
    // repeat.
    rows.insert(rows.end(), chunk.begin(), chunk.end());
  });
  // Starts with the path's own nodes, so that their buildings are read too, even for a node
  // without branches.
  std::set<int> near = m_OnPath;
  for (const Row& r : rows)
    if (r.size() == 2 && !r[0].null && !r[1].null) {
      // Each branch is entered both ways, as either end may be the one on the path: branch 7 to 9
      // makes 9 a neighbour of 7 and 7 a neighbour of 9.
      m_Near[r[0].Int()].insert(r[1].Int());
      m_Near[r[1].Int()].insert(r[0].Int());
      near.insert(r[0].Int());
      near.insert(r[1].Int());
    }
  try {
    std::map<int, Row> build;
    ReadRowsByKeys(db,
                   "SELECT comcons.hbuild,comcons.numnode FROM comcons INNER JOIN node ON "
                   "comcons.numnode=node.numnode WHERE comcons.numnode IN (%s)",
                   std::vector<int>(near.begin(), near.end()), build);
    // A node keeps the first height entered for it.
    for (const auto& [node, r] : build) m_Build.emplace(node, r.empty() ? 0.0 : r[0].Num());
  } catch (CDBException* e) {
    e->Delete();
    // A failure of this query alone is absorbed and remembered for Level; database errors from the
    // earlier queries go on to the caller.
    m_bNoConsumers = true;
  }
}

// The node's own building wins, even with a height of 0. Otherwise the highest building among the
// neighbours off the path is taken: with 12 and 20 off the path and 30 on it, the level is 20. On
// false, level is NOVALUE if the consumers could not be read and is otherwise left untouched, so
// the caller must look at the result first.
bool dravik::PathHouses::Level(int lnode, bool secondCalc, double* level) const {
  const std::map<int, int>& nodes = m_Node[secondCalc ? 1 : 0];
  const auto n = nodes.find(lnode);
  if (n == nodes.end()) return false;
  if (m_bNoConsumers) {
    *level = NOVALUE;
    return false;
  }
  const auto own = m_Build.find(n->second);
  if (own != m_Build.end()) {
    *level = own->second;
    return true;
  }
  double best = 0;
  bool found = false;
  const auto near = m_Near.find(n->second);
  if (near != m_Near.end())
    for (const int nnode : near->second) {
      const auto b = m_Build.find(nnode);
      // A neighbour on the path is passed over, as its building belongs to its own point of the
      // graph.
      if (b == m_Build.end() || m_OnPath.count(nnode)) continue;
      // Starting from 0 means that a neighbour with a height of 0 does not count as found.
      if (b->second > best) {
        best = b->second;
        found = true;
      }
    }
  if (!found) return false;
  *level = best;
  return true;
}

// Builds the whole path's tables to answer for a single node. For many nodes of one path it is
// cheaper to keep one PathHouses and call Level on it. The calculation is chosen by the same rule
// as in PathNodeKeys, otherwise the node would be sought in the wrong table.
BOOL CPiezomDoc::GetHouseLevel(int lnode, int path, CDatabNet* db, double* level, bool second, int useOrder) {
  std::vector<int> first, secondCalc;
  dravik::PathNodeKeys(db, path, second, first, secondCalc);
  return dravik::PathHouses(db, first, secondCalc).Level(lnode, second && dravik::SecondCalcLine(useOrder), level);
}

// The lower bound is the greatest of ground plus building plus 5, the upper one the least of
// ground plus 60. Ground 100 with a building of 9 and ground 110 with one of 6 give 121 and 160.
// The upper bound is also the result; with no row the result is 0 and both outputs keep their old
// values, so callers should set them beforehand.
double CPiezomDoc::GetStaticBand(CDatabNet* db, int component, float* statMin, float* statMax) {
  std::vector<Row> rows;
  ReadRows(db,
           Sql("SELECT lnode.GLCOMP, Max([GEOHNODE]+[Hbuild]+5) AS statMin, Min([GEOHNODE]+60) AS statMax, "
               "Int(([statMin]+[StatMax])/2) AS RecH \t\tFROM glcomp INNER JOIN (node INNER JOIN (comcons "
               "INNER JOIN "
               "lnode ON comcons.LNODE = lnode.LNODE) ON node.NUMNODE = lnode.NUMNODE) ON glcomp.GLCOMP = "
               "lnode.GLCOMP \t\tWHERE ((glcomp.CALC)>1) AND (lnode.GLCOMP=%d) \t\tGROUP BY lnode.GLCOMP;",
               component),
           rows, true);
  if (rows.empty() || rows[0].size() < 3) return 0.0;
  *statMin = float(rows[0][1].Num());
  *statMax = float(rows[0][2].Num());
  return *statMax;
}

void CPiezomDoc::ReadHeatLimits(CDatabNet* db) {
  // Set before the query, so that each early return and a database error leave a usable wide
  // range.
  m_HeatMin = -1000;
  m_HeatMax = 1000;
  try {
    std::vector<Row> rows;
    std::vector<CString> names;
    if (!ReadRows(db, "SELECT * FROM COMPAR;", rows, true, &names) || rows.empty()) return;
    int lo = -1, hi = -1;
    // SELECT * promises no column order, so the two limits are found by name, without regard to
    // case.
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i].CompareNoCase("piezomheatmin") == 0) lo = int(i);
      if (names[i].CompareNoCase("piezomheatmax") == 0) hi = int(i);
    }
    // The limits are taken only as a pair; if either is missing, both defaults stay.
    if (lo < 0 || hi < 0 || rows[0][size_t(lo)].null || rows[0][size_t(hi)].null) return;
    m_HeatMin = float(rows[0][size_t(lo)].Int());
    m_HeatMax = float(rows[0][size_t(hi)].Int());
  } catch (CDBException* e) {
    // A base without the limits draws every head.
    e->Delete();
  }
}

// Pulls the heads of curves 1 to 4 back to the nearer limit, so with a maximum of 1000 a head of
// 1200 becomes 1000. The stored values themselves change. NOVALUE is spared by the lower test, or
// missing heads would turn into real ones at the minimum.
void CPiezomDoc::ClipToHeatLimits() {
  bool changed = false;
  for (int i = 0; i < m_nPoints; ++i)
    for (int k = 1; k <= 4; ++k)
      for (double* v : {&m_Points[size_t(i)].Val[k].Start, &m_Points[size_t(i)].Val[k].End,
                        &m_Points[size_t(i)].Val[k].Extra}) {
        if (*v > m_HeatMax) {
          *v = m_HeatMax;
          changed = true;
        } else if (*v < m_HeatMin && *v != NOVALUE) {
          *v = m_HeatMin;
          changed = true;
        }
      }
  // Asked once after the loops, so many clipped values give a single message.
  if (changed)
    AfxMessageBox("На графике присутствуют данные выходящие за предел допустимого интервала.", MB_OK);
}

// Takes the full copy from which CollapseNodes and ExpandNodes rebuild the points. It has to run
// while m_Points is still complete, since a copy taken after collapsing would lose the dropped
// nodes for good. m_bAllApplied records which form the copied heads are in.
void CPiezomDoc::KeepAllPoints() {
  m_PointsAll.clear();
  for (int i = 0; i < m_nPoints; ++i) {
    m_Points[size_t(i)].Merged = 0;
    m_PointsAll.push_back(m_Points[size_t(i)]);
  }
  m_bAllApplied = m_bFreeHApplied;
}

// Always works from the full copy, so it can be repeated without losing more nodes. The first and
// last points are kept in every case. The length of a dropped point passes to the next kept one:
// lengths 0, 100, 50, 70 with the second point dropped become 0, 150, 70, and the total stays 220.
void CPiezomDoc::CollapseNodes() {
  m_Points.clear();
  float carried = 0;
  if (m_PointsAll.empty()) {
    m_nPoints = 0;
    m_bFreeHApplied = m_bPointsApplied = m_bAllApplied;
    return;
  }
  for (size_t j = 0; j + 1 < m_PointsAll.size(); ++j) {
    const PIEZOMPOINT& b = m_PointsAll[j];
    const PIEZOMPOINT& c = m_PointsAll[j + 1];
    if (j > 0 && b.Diam1 == c.Diam1 && b.Diam2 == c.Diam1 && b.IndNode == 2) {
      // The mark goes on the last kept point, the one before the gap. It exists because the point
      // at j = 0 is never dropped.
      m_Points.back().Merged = 1;
      carried += float(b.Length);
      continue;
    }
    m_Points.push_back(b);
    m_Points.back().Merged = 0;
    m_Points.back().Length += carried;
    carried = 0;
  }
  // The loop stops one short, as it compares each point with its successor; the last point is
  // added here and takes any length still carried.
  m_Points.push_back(m_PointsAll.back());
  m_Points.back().Merged = 0;
  m_Points.back().Length += carried;
  m_nPoints = BYTE(m_Points.size());
  // The kept points are in the form of the load.
  m_bFreeHApplied = m_bPointsApplied = m_bAllApplied;
}

// Undoes a collapse by restoring the full copy. The flags must follow it, because the copied heads
// are in the form they had when KeepAllPoints ran.
void CPiezomDoc::ExpandNodes() {
  m_Points = m_PointsAll;
  m_nPoints = BYTE(m_Points.size());
  m_bFreeHApplied = m_bPointsApplied = m_bAllApplied;
}

void CPiezomDoc::LoadGraph(CDatabNet* db, CDatabNet* compared) {
  const int person = m_Req.PERSON;
  const BYTE flag = BYTE(m_PathFlag);
  try {
    // Heat networks have two pipes; cable networks carry voltages; the others one pipe's pressures.
    const BYTE second = BYTE(m_Req.Regime - 1);
    // The comparison cases are tested first, because the later tests look only at the system and
    // would load a single path.
    if (m_bComp && m_Req.SYSTEM == 1)
      LoadTwoPipeComp(db, compared, person, m_nPath, m_nCompPath, m_sPathName, flag, second);
    else if (m_bComp)
      LoadPressureComp(db, compared, m_sCompName, person, m_nPath, m_nCompPath, m_sPathName);
    else if (m_Req.SYSTEM == 1)
      LoadTwoPipe(db, person, m_nPath, m_sPathName, flag, second);
    else if (m_Req.SYSTEM == 5)
      LoadVoltage(db, person, m_nPath, m_sPathName);
    else
      LoadPressure(db, person, m_nPath, m_sPathName);
  } catch (CDBException* e) {
    // A database error ends the load; the window shows what was loaded before it.
    e->ReportError();
    // MFC exceptions caught by pointer belong to the handler, so it has to be deleted after the
    // report. Exceptions of other types pass on to the caller.
    e->Delete();
  }
}
