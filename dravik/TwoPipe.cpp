// The two-pipe loader of a heat network's piezometric graph: the path's calculation nodes and
// edges (one or two calculation variants), merged into positions along the path, then into graph
// points where a pump, a regulator or a station joins positions into one point.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "Rows.h"
#include "core/MessageBox.h"
#include "dravik/Dravik.h"
#include "dravik/Resource.h"

using dravik::ReadRows;
using dravik::Row;
using dravik::Sql;

namespace {

// One path node, or one position along the path after merging.
struct PathNode {
  CString Name;
  double Geoh = 0.0;
  double Val[9] = {NOVALUE, NOVALUE, NOVALUE, NOVALUE, NOVALUE, NOVALUE, NOVALUE, NOVALUE, NOVALUE};
  double House = 0.0;
  double Flow1 = NOVALUE, Diam1 = NOVALUE, Flow2 = NOVALUE, Diam2 = NOVALUE;
  double Length = 0.0;
  int FlagB = -1;
  int UseOrder = -1;
  int IndNode = 0;
  int LNode = 0;
  int Pass = 0;  // the base it was read from: 1 the compared one
};

struct PathEdge {
  int UseOrder = 0;
  int FlagB = 0;
  double Flow = 0.0;
  double Diam = 0.0, Length = 0.0;
};

// The heads of curves 1-4 of a position.
double Head(const PathNode& p, int c) {
  return p.Val[c];
}

}  // namespace

void CPiezomDoc::LoadTwoPipe(CDatabNet* db, int person, int path, CString pathText, BYTE pathFlag,
                             BYTE second) {
  LoadHeat(db, nullptr, person, path, path, pathText, pathFlag, second);
}

void CPiezomDoc::LoadTwoPipeComp(CDatabNet* db, CDatabNet* dbComp, int person, int path, int compPath,
                                 CString pathText, BYTE pathFlag, BYTE second) {
  if (!dbComp) return;
  LoadHeat(db, dbComp, person, path, compPath, pathText, pathFlag, second);
}

// One calculation base (dbComp null), or two on one graph: the compared base's heads are curves 5
// and 6 (with the second variant 5 to 8), its rows numbered into the same positions after the
// first base's.
void CPiezomDoc::LoadHeat(CDatabNet* db, CDatabNet* dbComp, int person, int path, int compPath, CString pathText,
                          BYTE pathFlag, BYTE second) {
  (void)pathFlag;
  const bool comp = dbComp != nullptr;
  // A load that ends before its points replace the graph's (a statement that fails, a node gone
  // since the path was found) leaves the graph as it was: its units (whose factors its shown points
  // were converted with), its curves' flags, its source and its bands, and the flag of the form its
  // points are in (which a reload clears before it starts).
  struct KeptState {
    CPiezomDoc& d;
    bool keep = true;
    MEASUNIT meas[4];
    bool noValues[20];
    int sourceKnown, sourceNode;
    float sourceHead[5], sourceGeoh, statPress, statPressVal, statMin, statMax, heatMin, heatMax;
    explicit KeptState(CPiezomDoc& doc)
        : d(doc), sourceKnown(doc.m_bSourceKnown), sourceNode(doc.m_SourceNode), sourceGeoh(doc.m_SourceGeoh),
          statPress(doc.m_StatPress), statPressVal(doc.m_StatPressVal), statMin(doc.m_StatMin),
          statMax(doc.m_StatMax), heatMin(doc.m_HeatMin), heatMax(doc.m_HeatMax) {
      std::copy(std::begin(doc.m_Meas), std::end(doc.m_Meas), meas);
      std::copy(std::begin(doc.m_bNoValues), std::end(doc.m_bNoValues), noValues);
      std::copy(std::begin(doc.m_SourceHead), std::end(doc.m_SourceHead), sourceHead);
    }
    ~KeptState() {
      if (!keep) return;
      std::copy(std::begin(meas), std::end(meas), d.m_Meas);
      std::copy(std::begin(noValues), std::end(noValues), d.m_bNoValues);
      std::copy(std::begin(sourceHead), std::end(sourceHead), d.m_SourceHead);
      d.m_bSourceKnown = sourceKnown;
      d.m_SourceNode = sourceNode;
      d.m_SourceGeoh = sourceGeoh;
      d.m_StatPress = statPress;
      d.m_StatPressVal = statPressVal;
      d.m_StatMin = statMin;
      d.m_StatMax = statMax;
      d.m_HeatMin = heatMin;
      d.m_HeatMax = heatMax;
      d.m_bFreeHApplied = d.m_bPointsApplied;
    }
  } kept(*this);
  m_Req.SYSTEM = 1;
  if (!LoadMeasUnits(db, person, true)) return;
  if (!comp) ReadHeatLimits(db);
  m_sGraphName = pathText;
  m_sItemName[0] = "Земля";
  m_nLastCurve = comp ? (second ? 8 : 6) : (second ? 4 : 2);
  for (int k = 1; k <= (comp ? 6 : 4); ++k) m_bNoValues[k] = false;
  CString houses;
  houses.LoadString(IDS_DRAVIK_HOUSES);
  m_sItemName[10] = IniText("NamesHouse", houses, 50);
  m_bShow[10] = IniInt("ShowHouse", 1) != 0;
  m_PosInsc[10] = BYTE(IniInt("PosInscHouse", 0));
  m_MarkType[10] = BYTE(IniInt("MarkTypeHouse", 1));
  m_MarkSize[10] = IniInt("SizeMarkHouse", 36);
  if (comp) {
    const int ids[8] = {5443, 5444, 5441, 5442, 5445, 5446, 5447, 5448};
    for (int c = 1; c <= 8; ++c)
      if (second || c <= 2 || (c >= 5 && c <= 6)) m_sItemName[c].LoadString(UINT(ids[c - 1]));
  } else if (second) {
    m_sItemName[1] = "Под. давление";
    m_sItemName[2] = "Обр. давление";
    m_sItemName[3].LoadString(5441);
    m_sItemName[4].LoadString(5442);
  } else {
    m_sItemName[1].LoadString(5443);
    m_sItemName[2].LoadString(5444);
  }
  LoadCurveSettings();
  PrepareLoad(db, person);

  // Nodes of the path: R rows per position (supply and return of each variant); a comparison
  // numbers the first base's rows into the first R lines of a position, the compared base's into
  // the next R.
  const int R = second ? 4 : 2, RR = comp ? 2 * R : R;
  const CString pathTable = second ? "pathobjc" : "pathobj";
  std::vector<CString> names;
  std::vector<Row> probe;
  ReadRows(db, "Select * from " + pathTable + " where 1=0", probe, true, &names);
  const int cNum = dravik::ColumnOf(names, "NUM"), cUse = dravik::ColumnOf(names, "USEORDER");
  if (cNum < 0 || cUse < 0) return;
  auto renumber = [&](int u, int pass) {
    if (!comp || u < 0) return u;
    const int q = (u - 1) / R, r = (u - 1) % R;
    return (2 * q + pass) * R + r + 1;
  };
  std::vector<PathNode> nodes;
  std::vector<Row> pathRows, rows;
  int component = 0, greatest = 0;
  // Rows of the second calculation (its lines of a position with the second variant) hold its own
  // node and edge numbers, numbered apart from the first calculation's: each number is looked up
  // in its own calculation's tables only.
  auto later = [&](int u) { return second && dravik::SecondCalcLine(u); };
  // The path's rows of one object kind (3 nodes, 0 edges) in their order, and their object numbers
  // parted by the calculation each belongs to; the compared base holds the path under its number.
  auto readPathKind = [&](int pass, int vidobj, std::vector<int>& firstKeys, std::vector<int>& laterKeys) {
    CDatabNet* base = pass == 0 ? db : dbComp;
    const bool read = ReadRows(base,
             Sql("Select * from " + pathTable + " where numpath=%d AND vidobj=%d ORDER BY " + pathTable + ".USEORDER;",
                 pass == 0 ? path : compPath, vidobj),
             pathRows);
    for (const Row& r : pathRows)
      (later(r[size_t(cUse)].Int()) ? laterKeys : firstKeys).push_back(r[size_t(cNum)].Int());
    return read;
  };
  // The house levels of the first base's path nodes, read for the whole path once.
  std::optional<dravik::PathHouses> pathHouses;
  for (int pass = 0; pass < (comp ? 2 : 1); ++pass) {
    CDatabNet* base = pass == 0 ? db : dbComp;
    // Each kind with one statement a chunk of the path's nodes.
    std::vector<int> firstKeys, laterKeys;
    // A statement that fails (its error reported) ends the load: the graph keeps what it had.
    if (!readPathKind(pass, 3, firstKeys, laterKeys)) return;
    std::map<int, Row> firstRows, laterRows;
    if (!dravik::ReadRowsByKeys(base,
                           "SELECT lnode.glcomp,node.namenode,node.indnode,node.geohnode,lnode.head,pstation.HCALCN,"
                           "lnode.lnode FROM lnode INNER JOIN (node LEFT JOIN pstation ON node.numnode = "
                           "pstation.numnode) ON lnode.numnode=node.numnode WHERE lnode.lnode IN (%s)",
                           firstKeys, firstRows) ||
        !dravik::ReadRowsByKeys(base,
                           "SELECT lnodec.glcomp,node.namenode,node.indnode,node.geohnode,lnodec.head,"
                           "pstation.HCALCC as HCALCN,lnodec.lnode FROM lnodec INNER JOIN (node LEFT JOIN pstation "
                           "ON node.numnode = pstation.numnode) ON lnodec.numnode=node.numnode WHERE lnodec.lnode "
                           "IN (%s)",
                           laterKeys, laterRows))
      return;
    if (pass == 0) pathHouses.emplace(base, firstKeys, laterKeys);
    for (const Row& r : pathRows) {
      const int num = r[size_t(cNum)].Int(), u = r[size_t(cUse)].Int();
      const bool laterLine = later(u);
      const std::map<int, Row>& found = laterLine ? laterRows : firstRows;
      const auto f = found.find(num);
      // A node the compared calculation does not have is left out.
      if (f == found.end() && comp) continue;
      // A node its calculation no longer has: the calculation graph was formed anew since the path
      // was found.
      if (f == found.end()) {
        AfxMessageBox("После переключения путь должен быть найден заново.", MB_OK);
        return;
      }
      const Row& n = f->second;
      PathNode rec;
      // A position shows the house of its first node, the first base's: the compared base's
      // nodes look none up.
      double house = 0.0;
      if (pass == 1 || !pathHouses->Level(num, laterLine, &house)) house = 0.0;
      rec.House = house;
      rec.Name = n[1].Text();
      rec.Geoh = double(float(n[3].Num()));
      rec.Val[0] = n[4].null ? NOVALUE : double(float(n[4].Num()));
      rec.IndNode = n[2].Int();
      rec.UseOrder = renumber(u, pass);
      rec.LNode = num;
      rec.Pass = pass;
      // The component of the static band: the first calculation's, whose tables it reads.
      if (pass == 0 && !laterLine) component = n[0].Int();
      greatest = std::max(greatest, rec.UseOrder);
      nodes.push_back(rec);
    }
  }

  // The static band of the path's component.
  float statMin = m_StatMin, statMax = m_StatMax;
  m_StatPress = float(GetStaticBand(db, component, &statMin, &statMax));
  m_StatMin = statMin;
  m_StatMax = statMax;
  if (m_StatPressVal == 222222.0f) m_StatPressVal = m_StatPress;

  // The source of the component.
  ReadRows(
      db,
      Sql(second
              ? "SELECT  DISTINCTROW node.NUMNODE, source.HMAXPSTC AS HMAXPST, source.HMINPSTC AS HMINPST, "
                "source.HFIXC AS HFIX, node.GEOHNODE \t\t\t\t\t  FROM pathobjc, source, ledgec, lnodec, node "
                "\t\t\t\t\t  WHERE (pathobjc.vidobj = 0) AND (pathobjc.numpath = %d) AND (pathobjc.num = "
                "ledgec.nledge) AND (ledgec.lnode = lnodec.lnode) AND (lnodec.glcomp = source.prior) AND "
                "(node.numnode = source.numnode) AND (pathobjc.USEORDER > 0) AND ((pathobjc.USEORDER Mod 4) = 0 "
                "Or (pathobjc.USEORDER Mod 4) = 3)"
              : "SELECT  DISTINCTROW node.NUMNODE, source.HMAXPST, source.HMINPST, source.HFIX, "
                "node.GEOHNODE "
                "\t\t\t\t\t FROM pathobj, source, ledge, lnode, node \t\t\t\t\t WHERE (pathobj.vidobj = 0) "
                "AND "
                "(pathobj.numpath = %d) AND (pathobj.num = ledge.nledge) AND (ledge.lnode = lnode.lnode) AND "
                "(lnode.glcomp = source.prior) AND (node.numnode = source.numnode)",
          path),
      rows, true);
  if (!rows.empty()) {
    const Row& s = rows[0];
    m_SourceHead[2] = float(s[3].Num());
    m_SourceHead[0] = float(s[3].Num() + s[1].Num());
    m_SourceHead[1] = float(s[3].Num() + s[2].Num());
    m_SourceGeoh = float(s[4].Num());
    m_SourceNode = s[0].Int();
    m_bSourceKnown = 1;
  } else {
    if (m_bShowSource) AfxMessageBox("Не удалось вычитать значения для источника", MB_OK);
    ForgetSource();
  }

  // Edges of the path, each base's path rows read from it; an edge of the second calculation's
  // lines from ledgec, else from ledge. Its pipe's sections of its kind give its length (theirs
  // summed) and diameter (the first section's); an edge without sections has both 0.
  std::vector<PathEdge> edges;
  std::map<int, const PathNode*> nodeAt;  // the first node of each USEORDER
  for (const PathNode& n : nodes) nodeAt.emplace(n.UseOrder, &n);
  for (int pass = 0; pass < (comp ? 2 : 1); ++pass) {
    CDatabNet* base = pass == 0 ? db : dbComp;
    std::vector<int> firstKeys, laterKeys;
    if (!readPathKind(pass, 0, firstKeys, laterKeys)) return;
    std::map<int, Row> firstRows, laterRows;
    if (!dravik::ReadRowsByKeys(base,
                           "SELECT ledge.flagb,ledge.flow,ledge.lnode,ledge.alnode,ledge.nbranch,ledge.NLEDGE FROM "
                           "ledge WHERE ledge.NLEDGE IN (%s)",
                           firstKeys, firstRows) ||
        !dravik::ReadRowsByKeys(base,
                           "SELECT ledgec.flagb,ledgec.flow,ledgec.lnode,ledgec.alnode,ledgec.nbranch,ledgec.NLEDGE "
                           "FROM ledgec WHERE ledgec.NLEDGE IN (%s)",
                           laterKeys, laterRows))
      return;
    std::set<int> branchSet;
    for (const auto* m : {&firstRows, &laterRows})
      for (const auto& [key, e] : *m)
        if (!e[4].null) branchSet.insert(e[4].Int());
    // A pipe (branch, side): its lowest section number, that section's diameter, the sections'
    // summed length.
    struct Pipe {
      int first = 0;
      double diam = 0.0, length = 0.0;
    };
    std::map<std::pair<int, int>, Pipe> pipes;
    bool sectionsRead = true;
    dravik::ForKeyChunks(std::vector<int>(branchSet.begin(), branchSet.end()), [&](const std::string& list) {
      std::vector<Row> sections;
      if (!sectionsRead) return;
      sectionsRead = ReadRows(base, CString("SELECT NBRANCH, TFB, NSITE, DIAM, LENGTH FROM site WHERE NBRANCH IN (") +
                                        list.c_str() + ")",
                              sections);
      for (const Row& x : sections) {
        if (x.size() < 5 || x[0].null || x[1].null) continue;
        const auto [at, added] = pipes.try_emplace({x[0].Int(), x[1].Int()});
        Pipe& p = at->second;
        if (added || x[2].Int() < p.first) {
          p.first = x[2].Int();
          p.diam = double(float(x[3].Num()));
        }
        p.length += double(float(x[4].Num()));
      }
    });
    if (!sectionsRead) return;
    for (const Row& r : pathRows) {
      const int num = r[size_t(cNum)].Int(), u0 = r[size_t(cUse)].Int(), u = renumber(u0, pass);
      const std::map<int, Row>& found = later(u0) ? laterRows : firstRows;
      const auto f = found.find(num);
      if (f == found.end()) continue;
      const Row& e = f->second;
      PathEdge rec;
      rec.UseOrder = u;
      rec.FlagB = e[0].Int();
      if (const auto p = pipes.find({e[4].Int(), rec.FlagB}); !e[4].null && p != pipes.end()) {
        rec.Diam = p->second.diam;
        rec.Length = double(float(p->second.length));
      }
      const int lnode = e[2].Int(), alnode = e[3].Int();
      double flow = e[1].Num();
      const auto at = nodeAt.find(u);
      if (at == nodeAt.end() || ((at->second->LNode == lnode) != (lnode < alnode))) flow = -flow;
      rec.Flow = flow;
      edges.push_back(rec);
    }
  }

  // Positions along the path. Line k of a position is curve k + 1 (the first calculation's supply
  // and return, then the second variant's); in a comparison the compared base's lines are the
  // same curves plus 4.
  auto curveOf = [&](int k) { return k < R ? 1 + k : 5 + (k - R); };
  const int curves = comp ? 8 : 4;
  const int count = (greatest + RR - 1) / RR;
  std::vector<PathNode> pos(size_t(std::max(count, 0)));
  std::vector<PathNode> extras;
  for (const PathNode& n : nodes) {
    if (n.UseOrder < 0) {
      extras.push_back(n);
      continue;
    }
    const int p = (n.UseOrder - 1) / RR, k = (n.UseOrder - 1) % RR;
    if (p >= count) continue;
    PathNode& q = pos[size_t(p)];
    if (q.UseOrder == -1) {
      q.Name = n.Name;
      q.Geoh = n.Geoh;
      q.House = n.House;
      q.Length = n.Length;
      q.UseOrder = n.UseOrder;
      q.IndNode = n.IndNode;
      q.Val[0] = n.Val[0];
    }
    q.Val[curveOf(k)] = n.Val[0];
  }
  for (const PathEdge& e : edges) {
    const int p = (e.UseOrder - 1) / RR + 1;
    if (p < 0 || p >= count) continue;
    PathNode& q = pos[size_t(p)];
    if (q.FlagB == -1) {
      q.Length = e.Length;
      q.FlagB = e.FlagB;
    }
    if ((e.UseOrder - 1) % 2 == 0) {
      q.Flow1 = e.Flow;
      q.Diam1 = e.Diam;
    } else {
      q.Flow2 = e.Flow;
      q.Diam2 = e.Diam;
    }
  }

  // Points: a pump, a regulator or a station joins the positions it spans into one point.
  m_dPathLength = 0;
  std::vector<PIEZOMPOINT> points;
  bool truncated = false;
  size_t cur = 0;
  auto setEnd = [curves](PIEZOMPOINT& pt, const PathNode& from) {
    for (int c = 1; c <= curves; ++c) pt.Val[c].End = Head(from, c);
  };
  while (cur < pos.size()) {
    if (points.size() == size_t(kMaxGraphPoints)) {
      truncated = true;
      break;
    }
    const size_t startPos = cur;
    const PathNode& p = pos[cur];
    PIEZOMPOINT pt;
    pt.Name = p.Name;
    pt.UseOrder = p.UseOrder;
    pt.Geoh = p.Geoh;
    pt.House = p.House;
    pt.Flow1 = p.Flow1;
    pt.Diam1 = p.Diam1;
    pt.Flow2 = p.Flow2;
    pt.Diam2 = p.Diam2;
    pt.Length = p.Length;
    pt.IndNode = p.IndNode;
    for (int c = 1; c <= curves; ++c) {
      pt.Val[c].Start = Head(p, c);
      pt.Val[c].Extra = NOVALUE;
    }
    const PathNode& prev = p;
    size_t next = cur + 1;
    if (next >= pos.size()) {
      for (int c = 1; c <= curves; ++c) pt.Val[c].End = pt.Val[c].Start;
      m_dPathLength += pt.Length;
      points.push_back(pt);
      break;
    }
    const int kind = pos[next].FlagB;
    // A station pattern cut by the end of the path: the graph ends at the last complete point.
    bool cut = false;
    if (kind == 1 || kind == 2) {
      for (int c = 1; c <= curves; ++c) pt.Val[c].End = pt.Val[c].Start;
      cur = next;
    } else if (kind == 11) {
      if (next + 1 >= pos.size()) {
        cut = true;
      } else {
        setEnd(pt, pos[next + 1]);
        cur = next + 2;
      }
    } else if (kind == 13 && next + 1 < pos.size() && pos[next + 1].FlagB == 11) {
      if (next + 2 >= pos.size()) {
        cut = true;
      } else {
        const PathNode &n13 = pos[next], &n11 = pos[next + 1], &after = pos[next + 2];
        pt.Val[1].Extra = Head(n11, 1);
        pt.Val[3].Extra = Head(n11, 3);
        setEnd(pt, after);
        // A comparison shows the 11-position's heads of every curve, uncorrected.
        if (comp)
          for (int c = 1; c <= curves; ++c) pt.Val[c].Extra = Head(n11, c);
        else
          for (int c : {2, 4}) {
            const double a = Head(prev, c), b = Head(n13, c), d = Head(after, c);
            pt.Val[c].Extra = (a == NOVALUE || b == NOVALUE || d == NOVALUE) ? NOVALUE : a - b + d;
          }
        cur = next + 3;
      }
    } else if (kind == 10) {
      if (next + 1 >= pos.size()) {
        cut = true;
      } else {
        const PathNode& n2 = pos[next + 1];
        const bool three =
            next + 2 < pos.size() && (pos[next + 2].FlagB == 13 || (!comp && pos[next + 2].FlagB == 6));
        if (three) {
          const PathNode& n3 = pos[next + 2];
          for (int c = 1; c <= curves; ++c) {
            pt.Val[c].End = Head(n3, c);
            pt.Val[c].Extra = Head(n2, c);
          }
          bool all = !comp;
          for (int c : {2, 4})
            if (Head(prev, c) == NOVALUE || Head(n2, c) == NOVALUE || Head(n3, c) == NOVALUE) all = false;
          if (all)
            for (int c : {2, 4}) pt.Val[c].Extra = Head(n3, c) - Head(n2, c) + Head(prev, c);
          cur = next + 3;
        } else {
          setEnd(pt, n2);
          cur = next + 2;
        }
      }
    } else {
      setEnd(pt, pos[next]);
      cur = next + 1;
    }
    if (cut) {
      // The cut station's point still shows its own heads.
      for (int c = 1; c <= curves; ++c) pt.Val[c].End = pt.Val[c].Start;
      m_dPathLength += pt.Length;
      points.push_back(pt);
      break;
    }
    // The extra nodes of this point's position (an extra's USEORDER is -100 times the use order of
    // the row it follows, of any line of the position): the first of each line gives that line's
    // head after the node's element, on its base's curve.
    bool extraSet[9] = {};
    for (const PathNode& x : extras) {
      const int u = x.UseOrder / -100;
      if (pt.UseOrder == -1 || u < 1 || size_t((u - 1) / R) != startPos) continue;
      const int curve = (u - 1) % R + 1 + 4 * x.Pass;
      if (curve > curves || extraSet[curve]) continue;
      extraSet[curve] = true;
      pt.Val[curve].End = x.Val[0];
    }
    m_dPathLength += pt.Length;
    points.push_back(pt);
    // A cursor after the last position ends the points; the last point's own end stays as set.
  }
  m_Points = std::move(points);
  kept.keep = false;
  // The points as loaded: heights above the ground.
  m_bFreeHApplied = m_bPointsApplied = false;
  m_nPoints = BYTE(m_Points.size());
  m_bTruncated = truncated;
  if (truncated) {
    CString text;
    text.LoadString(IDS_DRAVIK_TRUNCATED);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }

  // The admitted heads are the calculation's (whole metres): the heads are cut to them before they
  // are converted to the person's unit.
  if (!comp) ClipToHeatLimits();
  ApplyMeasUnits();
  for (int c = m_nFirstCurve; c <= m_nLastCurve; ++c) {
    bool any = false;
    for (const PIEZOMPOINT& pt : m_Points)
      if (pt.Val[c].MaxWith(NOVALUE, true) > NOVALUE) any = true;
    m_bNoValues[c] = !any;
  }
  SetGraphTitle();
  ToggleFreeH(true);
  KeepAllPoints();
  if (m_bCollapseNodes) CollapseNodes();
  CalcAutoRangeY();
  MakeTempTables(db, dbComp, path, compPath, second);
  for (POSITION p = GetFirstViewPosition(); p;)
    if (auto* v = dynamic_cast<CPPView*>(GetNextView(p))) v->SetPointCount(m_nPoints);
}
