// The single-line loaders of a piezometric graph: the pressure graph of a water, sewerage or gas
// network's path and the voltage graph of a cable network's path. The path's calculation nodes and
// edges are read in use order; an element on an edge (a pump, a regulator, a station) joins the
// nodes it spans into one point whose end value is the head after it.
#include <algorithm>
#include <iterator>

#include "Rows.h"
#include "core/MessageBox.h"
#include "dravik/Dravik.h"
#include "dravik/Recordsets.h"
#include "dravik/Resource.h"

using dravik::ColumnOf;
using dravik::ReadRows;
using dravik::Row;
using dravik::Sql;

namespace {

// One calculation node of the path, with the edge that leads into it.
struct LineNode {
  CString Name;
  double Geoh = 0.0;
  double Head = NOVALUE;
  double Head2 = NOVALUE;  // the compared calculation's
  double House = 0.0;
  double Flow = 0.0, Diam = 0.0, Length = 0.0;
  int FlagB = 0;
  int UseOrder = 0;
  CString Brand;
};

const char* const kPathEdges =
    "SELECT pathname.PERSON, pathname.NUMPATH, pathobj.USEORDER, ledge.FLAGB, "
    "IIf([ledge].[lnode]<[ledge].[alnode] Eqv [ledge].[lnode]=[pathobj_1].[Num],[flow],-[flow]) AS dflow, "
    "IIf([site].[nbranch] Is Null,0,[site].[DIAM]) AS DIAM, IIf([site].[nbranch] Is Null,0,[site].[LENGTH]) "
    "AS "
    "LENGTH \t\tFROM (pathobj INNER JOIN (ledge LEFT JOIN site ON ledge.NBRANCH = site.NBRANCH) ON "
    "pathobj.NUM = "
    "ledge.NLEDGE) INNER JOIN (pathname INNER JOIN pathobj AS pathobj_1 ON pathname.NUMPATH = "
    "pathobj_1.NUMPATH) "
    "ON (pathobj.USEORDER = pathobj_1.USEORDER) AND (pathname.NUMPATH = pathobj.NUMPATH) \t\tWHERE "
    "(((pathname.NUMPATH)=%d) AND ((pathname.PERSON)=%d) AND ((pathobj.VIDOBJ)=0) AND "
    "((pathobj_1.VIDOBJ)=3)) "
    "\t\tORDER BY pathobj.USEORDER, site.NSITE;";

const char* const kVoltageNodes =
    "SELECT pathname.NUMPATH, pathname.PERSON, pathobj.USEORDER, lnode.HEAD, NODE.NAMENODE, NODE.GEOHNODE, 0 "
    "AS "
    "HKNOWN, NODE.NUMNODE \t\tFROM         pathname         INNER JOIN (                 NODE                "
    " "
    "INNER JOIN (                       pathobj                        INNER JOIN                            "
    "  "
    "lnode                        ON pathobj.NUM = lnode.LNODE                 ) ON NODE.NUMNODE = "
    "lnode.NUMNODE "
    "        ) ON pathname.NUMPATH = pathobj.NUMPATH \t\tWHERE (((pathname.NUMPATH)=%d) AND "
    "((pathname.PERSON)=%d) AND ((pathobj.VIDOBJ)=3)) \tORDER BY pathobj.USEORDER;";

const char* const kVoltageEdges =
    "SELECT pathname.PERSON, pathname.NUMPATH, pathobj.USEORDER, ledge.FLAGB, abs([flow]) AS dflow,0 AS "
    "DIAM, "
    "IIf([site].[nbranch] Is Null,0,[site].[LENGTH]) AS LENGTH, cncable.MARKA \t\tFROM ((pathobj INNER JOIN "
    "(ledge LEFT JOIN site ON ledge.NBRANCH = site.NBRANCH) ON pathobj.NUM = ledge.NLEDGE) INNER JOIN "
    "(pathname "
    "INNER JOIN pathobj AS pathobj_1 ON pathname.NUMPATH = pathobj_1.NUMPATH) ON (pathobj.USEORDER = "
    "pathobj_1.USEORDER) AND (pathname.NUMPATH = pathobj.NUMPATH)) LEFT JOIN cncable ON "
    "site.codmarka=cncable.nummarka \t\tWHERE (((pathname.NUMPATH)=%d) AND ((pathname.PERSON)=%d) AND "
    "((pathobj.VIDOBJ)=0) AND ((pathobj_1.VIDOBJ)=3)) \t\tORDER BY pathobj.USEORDER, site.NSITE;";

// The edge statement (kPathEdges or kVoltageEdges, path and person filled in) kept to the pieces of
// each edge's own line: a branch of several lines side by side (a cable network) has a calculation
// edge a line, and only that line's pieces make its length.
CString OwnLineEdges(const char* sql, int path, int person) {
  CString text = Sql(sql, path, person);
  const int at = text.Find("\t\tORDER BY");
  if (at < 0) return text;
  return text.Left(at) + " AND (site.NBRANCH Is Null OR ledge.NLINE Is Null OR site.NLINE Is Null OR "
                         "site.NLINE=ledge.NLINE)" + text.Mid(at);
}

// The edge rows in use order fill the nodes after the first (the first keeps no incoming edge); rows
// past the last node are left. An edge comes with a row for each section of its pipe, in section
// order: its length is theirs summed, its diameter the first one's. A cable network's (kind 5) rows
// bring their brand. false when the rows could not be read.
bool ReadPathEdges(CDatabNet* db, const CString& sql, std::vector<LineNode>& nodes, int kind) {
  CRVospPiezomBranch rs(db, "", kind);
  if (rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  size_t r = 0;
  int edge = 0;  // the use order of the edge of node r
  for (; !rs.IsEOF(); rs.MoveNext()) {
    if (r > 0 && rs.USEORDER == edge) {
      nodes[r].Length += rs.LENGTH;
      continue;
    }
    if (++r >= nodes.size()) break;
    edge = rs.USEORDER;
    LineNode& n = nodes[r];
    n.FlagB = rs.FLAGB;
    n.Flow = rs.dflow;
    n.Diam = rs.DIAM;
    n.Length = rs.LENGTH;
    if (kind == 5) n.Brand = rs.MARKA;
  }
  rs.Close();
  return true;
}

// A voltage is no height over the ground: a cable network's graph shows it as calculated (the
// graph's sheet offers no switch to absolute heights for it).
void KeepVoltagesAsCalculated(CPiezomDoc& d) {
  d.m_bFreeH = true;
  d.m_bFreeHApplied = false;
}

// The names, house line and curve settings of a single-line graph; a comparison's curves run to 5,
// the compared calculation's, whose settings are read with the others'.
void StartSingleLine(CPiezomDoc& d, const CString& pathText, const char* house, const char* curve,
                     const CString* compName = nullptr) {
  d.m_sGraphName = pathText;
  d.m_sItemName[0] = "Земля";
  d.m_nLastCurve = compName ? 5 : 1;
  d.m_bNoValues[1] = false;
  if (compName) {
    d.m_bNoValues[5] = false;
    d.m_bNoValues[2] = d.m_bNoValues[3] = d.m_bNoValues[4] = true;
    d.m_sItemName[5] = "Давление (сравнительное)";
    d.m_sItemSuffix = *compName;
  }
  d.m_sItemName[10] = d.IniText("NamesHouse", house, 50);
  d.m_sItemName[1] = curve;
  d.m_bShow[10] = d.IniInt("ShowHouse", 1) != 0;
  d.m_PosInsc[10] = BYTE(d.IniInt("PosInscHouse", 0));
  d.m_MarkType[10] = BYTE(d.IniInt("MarkTypeHouse", 1));
  d.m_MarkSize[10] = d.IniInt("SizeMarkHouse", 36);
  d.LoadCurveSettings();
}

// The graph points of the nodes: an element on the edge into the next node (kinds 5 and 13 a
// regulator, 10 and 11 a station or pump) joins the nodes it spans into one point, the head after it
// its end (kind 10 with a kind 13 three nodes on: the head before the last one its extra value). An
// element cut by the end of the path leaves its point with its own head and ends the graph; at most
// the first kMaxGraphPoints points are kept, and a message says so.
// Extra heads of the compared calculation: (use order, head) of its rows of negative use order.
using Extras = std::vector<std::pair<int, double>>;

// Sets the extra heads on curve 5: a row of use order u belongs to the first point of use order
// -u / 100; with r = -u mod 100, r 0 sets the end, r 1 nothing, r 2 or more moves the end into the
// extra value and sets the end.
void ApplyExtras(std::vector<PIEZOMPOINT>& points, const Extras& extras) {
  for (const auto& [u, head] : extras) {
    const int r = (-u) % 100;
    if (r == 1) continue;
    for (PIEZOMPOINT& p : points)
      if (p.UseOrder == -u / 100) {
        if (r >= 2) p.Val[5].Extra = p.Val[5].End;
        p.Val[5].End = head;
        break;
      }
  }
}

void MakePoints(CPiezomDoc& d, const std::vector<LineNode>& nodes, bool brand, bool comp = false,
                const Extras& extras = {}) {
  // Curve 1 of the heads, curve 5 of the compared calculation's, joined by the same rule.
  auto head = [](const LineNode& n, int c) { return c == 1 ? n.Head : n.Head2; };
  const std::vector<int> curves = comp ? std::vector<int>{1, 5} : std::vector<int>{1};
  d.m_dPathLength = 0;
  std::vector<PIEZOMPOINT> points;
  bool truncated = false;
  const size_t n = nodes.size();
  for (size_t k = 0; k < n;) {
    if (points.size() == size_t(kMaxGraphPoints)) {
      truncated = true;
      break;
    }
    const LineNode& N = nodes[k];
    PIEZOMPOINT P;
    P.Name = N.Name;
    P.Geoh = N.Geoh;
    P.House = N.House;
    P.Flow1 = N.Flow;
    P.Diam1 = N.Diam;
    P.Length = N.Length;
    P.UseOrder = N.UseOrder;
    if (brand) P.Text2 = N.Brand;
    for (int c : curves) {
      P.Val[c].Start = head(N, c);
      P.Val[c].Extra = NOVALUE;
      P.Val[c].End = head(N, c);
    }
    d.m_dPathLength += N.Length;
    size_t next = k + 1;
    if (k + 1 < n) {
      const int kind = nodes[k + 1].FlagB;
      if (kind == 5 || kind == 13) {
        for (int c : curves) P.Val[c].End = head(nodes[k + 1], c);
        next = k + 2;
      } else if (kind == 11 || kind == 10) {
        if (k + 2 >= n) {
          next = n;
        } else if (kind == 10 && k + 3 < n && nodes[k + 3].FlagB == 13) {
          for (int c : curves) {
            P.Val[c].End = head(nodes[k + 3], c);
            P.Val[c].Extra = head(nodes[k + 2], c);
          }
          next = k + 4;
        } else {
          for (int c : curves) P.Val[c].End = head(nodes[k + 2], c);
          next = k + 3;
        }
      }
    }
    points.push_back(P);
    k = next;
  }
  if (comp) ApplyExtras(points, extras);
  d.m_Points = std::move(points);
  d.m_nPoints = BYTE(d.m_Points.size());
  d.m_bTruncated = truncated;
  if (truncated) {
    CString text;
    text.LoadString(IDS_DRAVIK_TRUNCATED);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }
  d.ApplyMeasUnits();
  d.SetGraphTitle();
  d.ToggleFreeH(true);
  d.CalcAutoRangeY();
  for (POSITION p = d.GetFirstViewPosition(); p;)
    if (auto* v = dynamic_cast<CPPView*>(d.GetNextView(p))) v->SetPointCount(d.m_nPoints);
}

}  // namespace

void CPiezomDoc::LoadPressure(CDatabNet* db, int person, int path, CString pathText) {
  if (!LoadMeasUnits(db, person, true)) return;
  StartSingleLine(*this, pathText, "Требуемое давление", "Давление");
  PrepareLoad(db, person);

  std::vector<Row> pathRows, rows;
  std::vector<CString> names;
  if (!ReadRows(db,
                Sql("Select * from pathobj where numpath=%d AND vidobj=3 ORDER BY pathobj.USEORDER;", path),
                pathRows, false, &names))
    return;
  const int cNum = ColumnOf(names, "NUM"), cUse = ColumnOf(names, "USEORDER");
  if (cNum < 0 || cUse < 0) return;
  std::vector<LineNode> nodes;
  // The path's node rows, one statement a chunk of nodes.
  std::vector<int> keys;
  for (const Row& r : pathRows) keys.push_back(r[size_t(cNum)].Int());
  const dravik::PathHouses houses(db, keys, {});
  std::map<int, Row> byNode;
  // A statement that fails (its error reported) ends the load: the graph keeps what it had, and the
  // nodes it could not read are not taken for a path to be found anew.
  if (!dravik::ReadRowsByKeys(db,
                              "SELECT lnode.glcomp,node.namenode,node.geohnode,lnode.head,lnode.lnode FROM lnode "
                              "INNER JOIN node ON lnode.numnode=node.numnode WHERE lnode.lnode IN (%s)",
                              keys, byNode))
    return;
  for (const Row& r : pathRows) {
    const int num = r[size_t(cNum)].Int(), u = r[size_t(cUse)].Int();
    rows.clear();
    if (const auto f = byNode.find(num); f != byNode.end()) rows.push_back(f->second);
    if (rows.empty()) {
      AfxMessageBox("После переключения путь должен быть найден заново.", MB_OK);
      return;
    }
    LineNode n;
    n.Name = rows[0][1].Text();
    n.Geoh = double(float(rows[0][2].Num()));
    n.Head = rows[0][3].null ? NOVALUE : double(float(rows[0][3].Num()));
    n.UseOrder = u;
    double house = 0.0;
    n.House = houses.Level(num, false, &house) ? house : 0.0;
    nodes.push_back(n);
  }
  if (!ReadPathEdges(db, OwnLineEdges(kPathEdges, path, person), nodes, m_Req.SYSTEM)) return;

  ReadSource(db, path);
  MakePoints(*this, nodes, false);
}

// The source that keeps the path's component: its outlet head (sewerage) or its fixed head.
void CPiezomDoc::ReadSource(CDatabNet* db, int path) {
  std::vector<Row> rows;
  const bool sewer = m_Req.SYSTEM == 3;
  ReadRows(
      db,
      Sql(sewer ? "SELECT  DISTINCTROW node.NUMNODE, source.POUT, node.GEOHNODE \t\t\t\t\t\t FROM pathobj, "
                  "source, ledge, lnode, node \t\t\t\t\t\t WHERE (pathobj.vidobj = 0) AND (pathobj.numpath = "
                  "%d) AND (pathobj.num = ledge.nledge) AND (ledge.lnode = lnode.lnode) AND (lnode.glcomp = "
                  "source.prior) AND (node.numnode = source.numnode)"
                : "SELECT  DISTINCTROW node.NUMNODE, source.FIXPRESS, node.GEOHNODE \t\t\t\t\t\t FROM "
                  "pathobj, source, ledge, lnode, node \t\t\t\t\t\t WHERE (pathobj.vidobj = 0) AND "
                  "(pathobj.numpath = %d) AND (pathobj.num = ledge.nledge) AND (ledge.lnode = lnode.lnode) "
                  "AND (lnode.glcomp = source.prior) AND (node.numnode = source.numnode)",
          path),
      rows, true);
  if (!rows.empty()) {
    m_SourceHead[sewer ? 3 : 4] = float(rows[0][1].Num());
    m_SourceGeoh = float(rows[0][2].Num());
    m_SourceNode = rows[0][0].Int();
    m_bSourceKnown = 1;
  } else {
    if (m_bShowSource) AfxMessageBox("Не удалось вычитать значения для источника", MB_OK);
    ForgetSource();
    if (sewer) m_bShowSource = false;
  }
}

// A load that read no source keeps none of an earlier load's: the heads, their ground and node
// are cleared, so that neither the unit conversion nor the raise by the ground works on them again.
void CPiezomDoc::ForgetSource() {
  m_bSourceKnown = 0;
  std::fill(std::begin(m_SourceHead), std::end(m_SourceHead), 0.0f);
  m_SourceGeoh = 0;
  m_SourceNode = 0;
}

void CPiezomDoc::LoadVoltage(CDatabNet* db, int person, int path, CString pathText) {
  if (!LoadMeasUnits(db, person, true)) return;
  StartSingleLine(*this, pathText, "Требуемое напряжение", "Напряжение");
  PrepareLoad(db, person);

  CRVospPiezomNode rs(db, "");
  if (rs.OpenNet(Sql(kVoltageNodes, path, person), CRecordset::readOnly, "", CRecordset::forwardOnly) != 1)
    return;
  std::vector<LineNode> nodes;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    LineNode n;
    n.UseOrder = rs.USEORDER;
    n.Head = rs.WasNull(&rs.HEAD) ? NOVALUE : double(rs.HEAD);
    n.Name = rs.NAMENODE;
    n.Geoh = rs.GEOHNODE;
    n.House = rs.HKNOWN;
    nodes.push_back(n);
  }
  rs.Close();
  if (nodes.empty()) {
    CString text;
    text.LoadString(IDS_DRAVIK_NO_PATH_NODES);
    AfxMessageBox(text, MB_ICONSTOP);
    return;
  }
  if (!ReadPathEdges(db, OwnLineEdges(kVoltageEdges, path, person), nodes, 5)) return;
  KeepVoltagesAsCalculated(*this);
  MakePoints(*this, nodes, true);
}

// The path of one single-line network for two calculations: the compared base's heads (the rows
// of the same use order) are curve 5, joined by the same rule as curve 1.
void CPiezomDoc::LoadPressureComp(CDatabNet* db, CDatabNet* dbComp, CString compName, int person, int path,
                                  int compPath, CString pathText) {
  if (!dbComp || !LoadMeasUnits(db, person, true)) return;
  StartSingleLine(*this, pathText, "Требуемое давление", "Давление", &compName);
  PrepareLoad(db, person);

  CRVospPiezomNode first(db, ""), second(dbComp, "");
  // The compared base holds the path under its own number there.
  const CString sql = Sql(kVoltageNodes, path, person), compSql = Sql(kVoltageNodes, compPath, person);
  if (first.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1 ||
      second.OpenNet(compSql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1)
    return;
  if (first.IsEOF() || second.IsEOF()) {
    CString text;
    text.LoadString(IDS_DRAVIK_NO_PATH_NODES);
    AfxMessageBox(text, MB_ICONSTOP);
    return;
  }
  std::vector<LineNode> nodes;
  for (; !first.IsEOF(); first.MoveNext()) {
    // Rows of negative use order are extra heads, no nodes of the path.
    if (first.USEORDER < 0) continue;
    LineNode n;
    n.UseOrder = first.USEORDER;
    n.Head = first.WasNull(&first.HEAD) ? NOVALUE : double(first.HEAD);
    n.Name = first.NAMENODE;
    n.Geoh = first.GEOHNODE;
    n.House = first.HKNOWN;
    // The compared rows in use order: the one of this node's, if any.
    while (!second.IsEOF() && second.USEORDER < n.UseOrder) second.MoveNext();
    if (!second.IsEOF() && second.USEORDER == n.UseOrder) {
      n.Head2 = second.WasNull(&second.HEAD) ? NOVALUE : double(second.HEAD);
      second.MoveNext();
    }
    nodes.push_back(n);
  }
  first.Close();
  second.Close();
  // The edges' statement brings no cable brands, whatever the network's kind.
  if (!ReadPathEdges(db, OwnLineEdges(kPathEdges, path, person), nodes, -1)) return;
  ReadSource(db, path);
  if (m_Req.SYSTEM == 5) KeepVoltagesAsCalculated(*this);
  // The compared calculation's extra heads: its path-node rows of negative use order.
  Extras extras;
  CString extraSql = compSql;
  extraSql.Replace("((pathobj.VIDOBJ)=3))", "((pathobj.VIDOBJ)=3) AND ((pathobj.USEORDER)<0))");
  CRVospPiezomNode more(dbComp, "");
  if (more.OpenNet(extraSql, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
    for (; !more.IsEOF(); more.MoveNext())
      if (!more.WasNull(&more.HEAD)) extras.emplace_back(more.USEORDER, double(more.HEAD));
    more.Close();
  }
  MakePoints(*this, nodes, false, true, extras);
}
