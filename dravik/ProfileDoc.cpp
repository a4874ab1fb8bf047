// The longitudinal profile of a trace: its nodes with the ground, the wells and their covers, the
// sections between them with diameters, lengths and materials, and the pipe (or support) line.
// The trace comes from the person's stored traces, or from the person's marked objects where the
// base keeps no traces.
#include <algorithm>

#include "Rows.h"
#include "core/MessageBox.h"
#include "dravik/Dravik.h"
#include "dravik/Recordsets.h"
#include "dravik/Resource.h"
#include "semvolt/DatabNet.h"
#include "system/Profile.h"

using dravik::ReadRows;
using dravik::Row;
using dravik::Sql;

namespace {

// Builds a longitudinal profile from database rows and describes its current point in words.
// LoadProfile picks the statements by the network's system and the tables present, reads the
// trace's nodes into ProfNode records, hangs each section on the record of the node it arrives at,
// and only then turns the records into m_Points. Ground levels that no well gives are filled in
// after that, so the range and the views are updated last. GetPointHint and GetPointTipLines read
// the finished m_Points at m_nCurPoint and rely on a point without a well having House equal to
// Geoh.
const char* const kFasq = "./Fasq.ini";

void StopMessage(UINT id) {
  CString text;
  text.LoadString(id);
  AfxMessageBox(text, MB_ICONSTOP);
}

// Levels of no row are written 0.0: a column's type may be taken from its first row's value.
// The node statements. Columns: PERSON, USEORDER, NAMENODE, hgr, dp, Cover, Pmin, Pmax, NUMNODE and,
// for systems 2 and 5, the node's own level GEOHNODE (the support height in system 5).
const char* const kTraceNodesSupports =
    "SELECT tracname.PERSON, tracobj.USEORDER, node.NAMENODE, 0 AS hgr, 0 AS dp, '' AS Cover, 0 AS Pmin, 0 "
    "AS "
    "Pmax, node.NUMNODE, IIF(suppnode.HSUPP is NULL,0,suppnode.HSUPP) AS GEOHNODE FROM ((tracobj LEFT JOIN "
    "tracname ON tracobj.NUMPATH=tracname.NUMPATH) INNER JOIN (node LEFT JOIN suppnode ON node.NUMNODE = "
    "suppnode.NUMNODE) ON tracobj.NUM = node.NUMNODE) WHERE ( tracobj.VIDOBJ=3 AND tracobj.NUMPATH=%d AND "
    "tracname.PERSON=%d) ORDER BY tracobj.USEORDER;";
// Formatted twice: the first pass puts the optional level column in place of %s and turns %%d into
// %d, the second fills in the trace and then the person. The left join to well keeps nodes that
// have none, with zero levels and an empty cover.
const char* const kTraceNodes =
    "SELECT tracname.PERSON, tracobj.USEORDER, node.NAMENODE, IIf([well].[numnode] Is "
    "Null,0.0,[well].[GEODH]) AS "
    "hgr, IIf([well].[numnode] Is Null,0.0,[DEPTHW]) AS dp, IIf([well].[numnode] Is Null,'',[NAME]) AS "
    "Cover, 0 AS "
    "Pmin, 0 AS Pmax, node.NUMNODE%s FROM ((tracobj LEFT JOIN tracname ON tracobj.NUMPATH=tracname.NUMPATH) "
    "INNER JOIN node ON tracobj.NUM = node.NUMNODE) LEFT JOIN (well LEFT JOIN codt18 ON well.CODPLACE = "
    "codt18.CODSCLAS) ON node.NUMNODE = well.NUMNODE WHERE ( tracobj.VIDOBJ=3 AND tracobj.NUMPATH=%%d AND "
    "tracname.PERSON=%%d) ORDER BY tracobj.USEORDER;";
const char* const kMarkedNodesSupports =
    "SELECT listmark.PERSON, listmark.USEORDER, node.NAMENODE, 0 AS hgr, 0 AS dp, '' AS Cover, 0 AS Pmin, 0 "
    "AS "
    "Pmax, node.NUMNODE, IIF(suppnode.HSUPP is NULL,0,suppnode.HSUPP) AS GEOHNODE FROM listmark INNER JOIN "
    "(node LEFT JOIN suppnode ON node.NUMNODE = suppnode.NUMNODE) ON listmark.NUM = node.NUMNODE WHERE "
    "(((listmark.PERSON)=%d) AND ((listmark.VIDOBJ)=3)) ORDER BY listmark.USEORDER;";
const char* const kMarkedNodesWater =
    "SELECT listmark.PERSON, listmark.USEORDER, node.NAMENODE, IIf([well].[numnode] Is Null,0.0,[GEODLIDH]) "
    "AS "
    "hgr, IIf([well].[numnode] Is Null,0.0,[DEPTHW]) AS dp, IIf([well].[numnode] Is Null,'',[NAME]) AS "
    "Cover, 0 AS "
    "Pmin, 0 AS Pmax, node.NUMNODE, node.GEOHNODE FROM (listmark INNER JOIN node ON listmark.NUM = "
    "node.NUMNODE) LEFT JOIN (well LEFT JOIN codt18 ON well.CODPLACE = codt18.CODSCLAS) ON node.NUMNODE = "
    "well.NUMNODE WHERE (((listmark.PERSON)=%d) AND ((listmark.VIDOBJ)=3)) ORDER BY listmark.USEORDER;";
// The depth is worked out from the well's levels instead of read from DEPTHW: a geodh of 120.5 and
// a geodbot of 118.0 give a dp of 2.5.
const char* const kMarkedNodes =
    "SELECT listmark.PERSON, listmark.USEORDER, node.NAMENODE, IIf([well].[numnode] Is "
    "Null,0.0,[well].[GEODH]) "
    "AS hgr, IIf([well].[numnode] Is Null,0.0,[well].[geodh]-[well].[geodbot]) AS dp, IIf([well].[numnode] "
    "Is "
    "Null,'',[codt18].[NAME]) AS Cover, 0 AS Pmin, 0 AS Pmax, node.NUMNODE FROM (listmark INNER JOIN node ON "
    "listmark.NUM = node.NUMNODE) LEFT JOIN (well LEFT JOIN codt18 ON well.CODPLACE = codt18.CODSCLAS) ON "
    "node.NUMNODE = well.NUMNODE WHERE (((listmark.PERSON)=%d) AND ((listmark.VIDOBJ)=3)) ORDER BY "
    "listmark.USEORDER;";

// The section statements. Columns: PERSON, USEORDER, Diam, LENGTH, Material and, where the levels
// of the sections' ends are known, geodh (at the branch's NUMNODE end), geodha (at its ANUMNODE
// end), NUMNODE1, NUMNODE2.
const char* const kTraceSectionsCables =
    "SELECT tracname.PERSON, tracobj.USEORDER, 0 AS Diam, IIf([site].[nbranch] Is Null,0.0,[site].[length]) "
    "AS "
    "LENGTH, cncable.MARKA AS Material, 0 AS geodh, 0 AS geodha FROM ((tracobj LEFT JOIN tracname ON "
    "tracobj.NUMPATH=tracname.NUMPATH) LEFT JOIN (branch LEFT JOIN site ON branch.NBRANCH = site.NBRANCH) ON "
    "tracobj.NUM = branch.NBRANCH) LEFT JOIN cncable ON cncable.nummarka=site.codmarka WHERE "
    "((tracobj.VIDOBJ=0) AND tracobj.NUMPATH=%d AND tracname.PERSON=%d) ORDER BY tracobj.USEORDER;";
// nodext is joined twice, once for each end of the branch, so that both end levels come in one
// row. NUMNODE1 and NUMNODE2 tell which level belongs to which node; they are null where the
// branch has no matching nodext row.
const char* const kTraceSectionsLevels =
    "SELECT tracname.PERSON, tracobj.USEORDER, IIf([site].[nbranch] Is Null,0.0,[site].[DIAM]) AS Diam, "
    "IIf([site].[nbranch] Is Null,0.0,[site].[length]) AS LENGTH, IIf([site].[nbranch] Is Null,'',[NAME]) AS "
    "Material, IIf([nodext].[GEODH] Is Null,0.0,[nodext].[GEODH]) AS geodh, IIf([nodext_1].[GEODH] Is "
    "Null,0,[nodext_1].[GEODH]) AS geodha, nodext.numnode AS NUMNODE1, nodext_1.NUMNODE AS NUMNODE2 FROM "
    "(tracobj LEFT JOIN tracname ON tracobj.NUMPATH=tracname.NUMPATH) LEFT JOIN (((branch LEFT JOIN nodext "
    "ON "
    "(branch.NBRANCH = nodext.NBRANCH) AND (branch.NUMNODE = nodext.NUMNODE)) LEFT JOIN nodext AS nodext_1 "
    "ON "
    "(branch.ANUMNODE = nodext_1.NUMNODE) AND (branch.NBRANCH = nodext_1.NBRANCH)) LEFT JOIN (cod9 RIGHT "
    "JOIN "
    "site ON cod9.CODSCLAS = site.CODMAT) ON branch.NBRANCH = site.NBRANCH) ON tracobj.NUM = branch.NBRANCH "
    "WHERE ((tracobj.VIDOBJ=0) AND tracobj.NUMPATH=%d AND tracname.PERSON=%d) ORDER BY tracobj.USEORDER;";
const char* const kTraceSections =
    "SELECT tracname.PERSON, tracobj.USEORDER, IIf([site].[nbranch] Is Null,0.0,[site].[DIAM]) AS Diam, "
    "IIf([site].[nbranch] Is Null,0.0,[site].[length]) AS LENGTH, IIf([site].[nbranch] Is Null,'',[NAME]) AS "
    "Material, 0 AS geodh, 0 AS geodha, branch.NUMNODE AS NUMNODE1, branch.ANUMNODE AS NUMNODE2 FROM "
    "(tracobj LEFT JOIN tracname ON tracobj.NUMPATH=tracname.NUMPATH) LEFT JOIN (branch LEFT JOIN (cod9 "
    "RIGHT "
    "JOIN site ON cod9.CODSCLAS = site.CODMAT) ON branch.NBRANCH = site.NBRANCH) ON tracobj.NUM = "
    "branch.NBRANCH WHERE ((tracobj.VIDOBJ=0) AND tracobj.NUMPATH=%d AND tracname.PERSON=%d) ORDER BY "
    "tracobj.USEORDER;";
// Cables get a diameter of 0, and their mark stands in the Material column. No level columns
// follow, which suits system 5: LoadProfile opens its sections without levels.
const char* const kMarkedSectionsCables =
    "SELECT listmark.PERSON, listmark.USEORDER, 0 AS Diam, IIf([site].[nbranch] Is Null,0.0,[site].[length]) "
    "AS "
    "LENGTH, cncable.MARKA AS Material FROM (listmark LEFT JOIN site ON listmark.NUM = site.NBRANCH) LEFT "
    "JOIN "
    "cncable ON cncable.nummarka=site.codmarka WHERE (((listmark.VIDOBJ)=0) And ((listmark.PERSON)=%d)) "
    "ORDER "
    "BY listmark.USEORDER;";
const char* const kMarkedSectionsLevels =
    "SELECT listmark.PERSON, listmark.USEORDER, IIf([site].[nbranch] Is Null,0.0,[site].[DIAM]) AS Diam, "
    "IIf([site].[nbranch] Is Null,0.0,[site].[length]) AS LENGTH, IIf([site].[nbranch] Is Null,'',[NAME]) AS "
    "Material, IIf([nodext].[GEODH] Is Null,0.0,[nodext].[GEODH]) AS geodh, IIf([nodext_1].[GEODH] Is "
    "Null,0,[nodext_1].[GEODH]) AS geodha, nodext.numnode AS NUMNODE1, nodext_1.NUMNODE AS NUMNODE2 FROM "
    "(listmark LEFT JOIN ((branch LEFT JOIN nodext ON (branch.NBRANCH = nodext.NBRANCH) AND (branch.NUMNODE "
    "= "
    "nodext.NUMNODE)) LEFT JOIN nodext AS nodext_1 ON (branch.ANUMNODE = nodext_1.NUMNODE) AND "
    "(branch.NBRANCH "
    "= nodext_1.NBRANCH)) ON listmark.NUM = branch.NBRANCH) LEFT JOIN (cod9 RIGHT JOIN site ON cod9.CODSCLAS "
    "= "
    "site.CODMAT) ON branch.NBRANCH = site.NBRANCH WHERE (((listmark.VIDOBJ)=0) And ((listmark.PERSON)=%d)) "
    "ORDER BY listmark.USEORDER;";
const char* const kMarkedSections =
    "SELECT listmark.PERSON, listmark.USEORDER, IIf([site].[nbranch] Is Null,0.0,[site].[DIAM]) AS Diam, "
    "IIf([site].[nbranch] Is Null,0.0,[site].[length]) AS LENGTH, IIf([site].[nbranch] Is Null,'',[NAME]) AS "
    "Material FROM cod9 RIGHT JOIN (listmark LEFT JOIN site ON listmark.NUM = site.NBRANCH) ON cod9.CODSCLAS "
    "= "
    "site.CODMAT WHERE (((listmark.VIDOBJ)=0) And ((listmark.PERSON)=%d)) ORDER BY listmark.USEORDER;";

// One trace node while the profile is read.
struct ProfNode {
  CString Name;
  // Start and End first hold the node's own pipe level. Once the sections are read with levels,
  // they are those of the section arriving here: Start at the previous node, End at this one.
  // Depth is kept negative, so that adding it to the ground gives the well's bottom.
  double Ground = 0, Start = 0, End = 0, Pmin = 0, Pmax = 0, Depth = 0;
  double Diam = 0, Length = 0;
  CString Material, Cover, SideNames;
  long Num = 0;
};

// A heat network has two pipes: its sections are read from the supply pipe's first piece, its
// outer nodes from the supply line's (odd numbers), so that each section and each neighbour comes
// once.
// With keep, filter is added to the statement's conditions.
CString WithCondition(CString sql, bool keep, const char* filter) {
  if (!keep) return sql;
  // The filter goes in front of the sort clause, as SQL takes no condition after it: "WHERE (a)
  // ORDER BY b;" becomes "WHERE (a) AND f ORDER BY b;". The filters bracket their own ORs, since
  // AND binds tighter.
  const int at = sql.Find(" ORDER BY");
  return at < 0 ? sql : sql.Left(at) + " AND " + filter + sql.Mid(at);
}
// The Is Null part keeps sections without a site row, which the left joins return as nulls; a
// plain comparison would drop them and leave the trace with too few sections.
const char* const kSupplySections = "(site.NBRANCH Is Null OR (site.TFB=1 AND site.NSITE=1))";
const char* const kSupplyEnds =
    "(site.NBRANCH Is Null OR (site.TFB=1 AND site.NSITE=1)) AND (nodext.NODEXT Is Null OR nodext.NODEXT Mod "
    "2=1) AND (nodext_1.NODEXT Is Null OR nodext_1.NODEXT Mod 2=1)";

// The three lookups give a negative result when the name is not there; a table, a linked table or
// a stored query will do.
bool HasObject(CDatabNet* db, const char* name) {
  return db->isTable(name) >= 0 || db->isLinked(name) >= 0 || db->isQuery(name) >= 0;
}

// Asks for the column names alone, by a condition that is never true. A missing table or a
// database error counts as a missing column, so the caller can fall back to a statement without
// it. Names are compared without regard to case.
bool HasColumn(CDatabNet* db, const char* table, const char* column) {
  std::vector<Row> rows;
  std::vector<CString> names;
  try {
    if (!HasObject(db, table) ||
        !ReadRows(db, CString("SELECT * FROM ") + table + " WHERE 1=0", rows, true, &names))
      return false;
  } catch (CDBException* e) {
    e->Delete();
    return false;
  }
  return std::any_of(names.begin(), names.end(),
                     [&](const CString& n) { return n.CompareNoCase(column) == 0; });
}

// Each name ends at a '$': "A$B$" gives A and B. Text after the last '$' is dropped, and an empty
// string gives no names.
std::vector<CString> SplitNames(const CString& text) {
  std::vector<CString> names;
  int from = 0;
  for (int at = text.Find('$'); at >= 0; at = text.Find('$', from)) {
    names.push_back(text.Mid(from, at - from));
    from = at + 1;
  }
  return names;
}

}  // namespace

IMPLEMENT_DYNCREATE(CProfileDoc, CPPDoc)

CProfileDoc::CProfileDoc() {
  m_nFirstCurve = 1;
  m_nLastCurve = 1;
  m_bPiezom = 0;
}

void CProfileDoc::LoadSettings() {
  CPPDoc::LoadSettings();
  m_bCover = IniInt("Cover", 1) != 0;
  m_bMath = IniInt("Math", 1) != 0;
  m_bNameSNode = IniInt("NameSNode", 0) != 0;
  m_AdjNodes = IniInt("AdjNodes", 0) != 0 ? 1 : 0;
  m_BottomMargin = int(GetPrivateProfileInt("Piezom1", "BottomMargin", 50, kFasq));
  m_LeftMargin = int(GetPrivateProfileInt("Piezom1", "LeftMargin", 50, kFasq));
  m_PrintWidth = int(GetPrivateProfileInt("Piezom1", "PrintWidth", 20000, kFasq));
  m_PrintHeight = int(GetPrivateProfileInt("Piezom1", "PrintHeight", 20000, kFasq));
  // Set after the base's settings are read, so that no stored choice turns on the source's heads
  // or free heads in a profile.
  m_bShowSource = false;
  m_bFreeH = false;
}

CString CProfileDoc::GetCurPointName() const {
  if (m_nCurPoint < 0 || m_nCurPoint >= int(m_Points.size())) return "Узел";
  return m_Points[size_t(m_nCurPoint)].Name;
}

void CProfileDoc::SetGraphTitle() {
  CString t;
  t.LoadString(IDS_DRAVIK_PROFILE_TITLE);
  const int nl = t.Find('\n');
  if (nl >= 0) t = t.Left(nl);
  SetTitle(t + " " + m_sGraphName);
}

// Gathers the nodes at the far ends of the branches at node, in either direction, leaving out
// those on the trace. The UNION drops repeats. LoadProfile calls this in trace order with index
// equal to the list's size, so each list is appended and m_SideNodes[i] belongs to trace node i; a
// failed read still adds an empty list to keep that match.
void CProfileDoc::LoadSideNodes(CDatabNet* db, int node, int index, const std::vector<long>& traceNodes) {
  std::vector<CString> names;
  std::vector<Row> rows;
  try {
    ReadRows(
        db,
        Sql("SELECT node.numnode, node.namenode AS name FROM branch INNER JOIN node ON "
            "branch.numnode=node.numnode WHERE branch.anumnode=%d UNION SELECT node.numnode, node.namenode "
            "AS name FROM branch INNER JOIN node ON branch.anumnode=node.numnode WHERE branch.numnode=%d",
            node, node),
        rows);
  } catch (CDBException* e) {
    e->Delete();
    rows.clear();
  }
  for (const Row& r : rows)
    if (std::find(traceNodes.begin(), traceNodes.end(), long(r[0].Int())) == traceNodes.end())
      names.push_back(r[1].Text());
  if (index >= 0 && size_t(index) < m_SideNodes.size())
    m_SideNodes.insert(m_SideNodes.begin() + index, names);
  else
    m_SideNodes.push_back(names);
}

// Returns 0 when the profile is ready and -1 when it cannot be built. A trace of 0 asks for the
// person's newest stored trace where traces are kept. The nodes must be read before the sections,
// because each section is checked against, and stored in, an existing node record.
int CProfileDoc::LoadProfile(CDatabNet* db, int person, int trace, CString title) {
  m_bPiezom = 0;
  if (!db || !LoadMeasUnits(db, person, false)) return -1;
  m_sGraphName = title;
  const int system = m_Req.SYSTEM;

  // Items: the ground, the pipe (or support) line, the heads, the wells.
  m_sItemName[0] = "Земля";
  const int after = m_nLastCurve >= m_nFirstCurve ? m_nLastCurve + 1 : m_nFirstCurve;
  m_bNoValues[after] = true;
  m_bShow[after] = false;
  m_PosInsc[after] = 0;
  m_sItemName[10] = "Колодец";
  m_sItemName[10] = IniText("NamesHouse", m_sItemName[10], 50);
  m_bShow[10] = IniInt("ShowHouse", 1) != 0;
  m_PosInsc[10] = BYTE(IniInt("PosInscHouse", 0));
  m_MarkType[10] = BYTE(IniInt("MarkTypeHouse", 1));
  m_MarkSize[10] = IniInt("SizeMarkHouse", 30);
  m_sItemName[1] = system == 5 ? "Опора" : "Трубопровод";
  m_sItemName[2] = "Минимальный напор";
  m_sItemName[3] = "Максимальный напор";
  LoadCurveSettings(1, long(RGB(0, 0, 128)));

  // Where the trace comes from: the stored traces, or the person's marked objects.
  const bool fromTraces = HasObject(db, "tracobj") && HasObject(db, "tracname");
  if (fromTraces && trace == 0) {
    // The person's newest trace (the newest of all persons may belong to another person).
    std::vector<Row> newest;
    ReadRows(db,
             Sql("SELECT Max(tracobj.NUMPATH) FROM tracobj INNER JOIN tracname ON "
                 "tracobj.NUMPATH=tracname.NUMPATH WHERE tracname.PERSON=%d",
                 person),
             newest, true);
    if (!newest.empty()) trace = newest[0][0].Int();
  }

  // Whether the sections give the levels of the pipe at their ends: water and gas always; heat
  // and sewerage networks where the outer nodes keep levels (else the pipe lies at the well
  // bottom, ground minus the well's depth).
  const bool levelColumn = HasColumn(db, "nodext", "GEODH");
  const bool ownLevels = system == 1 || system == 3;
  const bool levels = system == 2 || system == 4 || (ownLevels && levelColumn);
  CString nodeSql, sectionSql;
  if (fromTraces) {
    CString withLevel;
    withLevel.Format(kTraceNodes, system == 2 ? ", node.GEOHNODE AS GEOHNODE" : "");
    nodeSql = system == 5 ? Sql(kTraceNodesSupports, trace, person) : Sql(withLevel, trace, person);
    sectionSql = system == 5             ? Sql(kTraceSectionsCables, trace, person)
                 : levels && levelColumn ? Sql(kTraceSectionsLevels, trace, person)
                                         : Sql(kTraceSections, trace, person);
  } else {
    nodeSql = Sql(system == 5   ? kMarkedNodesSupports
                  : system == 2 ? kMarkedNodesWater
                                : kMarkedNodes,
                  person);
    sectionSql = Sql(system == 5 ? kMarkedSectionsCables
                     : levels    ? kMarkedSectionsLevels
                                 : kMarkedSections,
                     person);
  }

  // The filter must match the statement chosen above: kSupplyEnds names nodext and nodext_1, so it
  // needs their joins. In system 1 levels is true only when the column exists, so the two choices
  // agree for stored traces and marked objects alike.
  sectionSql = WithCondition(sectionSql, system == 1, levels && levelColumn ? kSupplyEnds : kSupplySections);
  // A branch of several lines side by side (a cable network's): its section is its first line's.
  sectionSql =
      WithCondition(sectionSql, system != 1, "(site.NBRANCH Is Null OR site.NLINE Is Null OR site.NLINE=1)");
  // A branch's pieces in their order: the first gives its section's diameter and material.
  sectionSql.Replace("USEORDER;", "USEORDER, site.NSITE;");
  std::vector<ProfNode> recs;
  {
    CRProfileNode rs(db, system);
    if (rs.OpenNet(nodeSql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      ProfNode n;
      n.Name = rs.NAMENODE;
      n.Ground = system == 5 ? 0.0 : rs.hgr;
      // With a ground of 120.5 and a dp of 2.5 the Depth is -2.5; for systems 1 and 3 the pipe
      // then starts at 118.0.
      n.Depth = -rs.dp;
      n.Cover = rs.Cover;
      n.Pmin = double(rs.Pmin);
      n.Pmax = double(rs.Pmax);
      n.Num = rs.NUMNODE;
      if (system == 2 || system == 5) n.Start = rs.GEOHNODE;
      // Heat and sewerage pipes lie at the well bottom until a section tells their level.
      if (ownLevels) n.Start = n.Ground + n.Depth;
      n.End = n.Start;
      recs.push_back(n);
    }
  }
  if (recs.empty()) {
    StopMessage(IDS_DRAVIK_NO_TRACE_NODES);
    return -1;
  }
  // A profile holds at most 255 points: longer traces are refused.
  if (recs.size() > size_t(kMaxGraphPoints)) {
    StopMessage(IDS_DRAVIK_PROFILE_TOO_LONG);
    return -1;
  }

  // The neighbours off the trace of each trace node.
  std::vector<long> traceNodes;
  for (const ProfNode& n : recs) traceNodes.push_back(n.Num);
  m_SideNodes.clear();
  for (size_t i = 0; i < traceNodes.size(); ++i) LoadSideNodes(db, int(traceNodes[i]), int(i), traceNodes);

  for (size_t k = 0; k < recs.size(); ++k) {
    ProfNode& n = recs[k];
    if (!m_bNameSNode) continue;
    std::vector<std::pair<long, CString>> side;
    try {
      CRSNode rs(db);
      // Each row is one outer node of this node; the IIf takes the name from the branch's other
      // end. NUMNODE is this node's own number, not the neighbour's.
      if (rs.OpenNet(
              Sql("SELECT NODE.NUMNODE AS NUMNODE, IIf([node].[numnode]=[branch].[numnode],[node_2]."
                  "[namenode],[node_1].[namenode]) AS snamenode FROM ((BRANCH LEFT JOIN NODE AS NODE_1 "
                  "ON BRANCH.NUMNODE = NODE_1.NUMNODE) LEFT JOIN NODE AS NODE_2 ON BRANCH.ANUMNODE = "
                  "NODE_2.NUMNODE) INNER JOIN (NODE INNER JOIN NODEXT ON NODE.NUMNODE = "
                  "NODEXT.NUMNODE) ON BRANCH.NBRANCH = NODEXT.NBRANCH WHERE (((NODE.NUMNODE)=%d)) "
                  "ORDER BY NODE.NUMNODE;",
                  n.Num),
              CRecordset::readOnly, "", CRecordset::forwardOnly) == 1)
        for (; !rs.IsEOF(); rs.MoveNext()) {
          // Each neighbour once (a heat node has an outer node of each pipe for a branch).
          if (system == 1 &&
              std::any_of(side.begin(), side.end(), [&](const auto& o) { return o.second == rs.snamenode; }))
            continue;
          side.emplace_back(rs.NUMNODE, rs.snamenode);
        }
    } catch (CDBException* e) {
      e->Delete();
    }
    for (const auto& [num, name] : side) {
      // The rows come sorted by the trace node's number, so smaller ones are passed over and the
      // first greater one ends the search.
      if (num < n.Num) continue;
      if (num > n.Num) break;
      // Drops the node the trace comes from; the pass below drops the one it goes to. For a trace
      // A, B, C where B also joins D, B's names shrink from A, C, D to "D$". The match is by name,
      // since the rows do not carry the neighbour's number.
      if (k > 0 && name == recs[k - 1].Name) continue;
      n.SideNames += name + "$";
    }
  }
  // A neighbour that is the next trace node is no side node either.
  for (size_t k = 0; k + 1 < recs.size(); ++k) {
    CString kept;
    for (const CString& name : SplitNames(recs[k].SideNames))
      if (name != recs[k + 1].Name) kept += name + "$";
    recs[k].SideNames = kept;
  }
  recs[0].Diam = 0;
  recs[0].Length = 0;
  recs[0].Material.Empty();

  // Section k joins node k and node k + 1.
  CRProfileBranch rs(db, system, levels);
  if (rs.OpenNet(sectionSql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
  // Counts the sections already stored; the latest of them sits in recs[sections], because record
  // 0 has none.
  size_t sections = 0;
  int edge = 0;  // the use order of the last section read
  for (; !rs.IsEOF(); rs.MoveNext()) {
    // A branch of several pieces gives a row a piece: one section of their summed length.
    if (sections > 0 && rs.USEORDER == edge) {
      // Rows with the use orders 1, 1, 2 and the lengths 30, 20, 40 give sections of 50 and 40.
      // Diameter, material and levels stay those of the first piece.
      recs[sections].Length += rs.LENGTH;
      continue;
    }
    edge = rs.USEORDER;
    // A new section needs the record after the current one. With 3 nodes a third section arrives
    // at sections = 2, and 4 > 3 refuses it; too few sections are caught after the loop.
    if (sections + 2 > recs.size()) {
      StopMessage(IDS_DRAVIK_SECTIONS_UNPAIRED);
      return -1;
    }
    ProfNode& n = recs[sections + 1];
    if (levels) {
      const double atNumNode = rs.GEODH, atANumNode = rs.GEODHA;
      // The trace may run against the branch. Say a branch goes from node 5 at level 101 to node 7
      // at level 100: arriving at 7, start is 101 and end 100; arriving at 5, start is 100 and end
      // 101. A null NUMNODE2 holds no usable number, so it is ruled out before the comparison.
      const bool atEnd = !rs.WasNull(&rs.NUMNODE2) && rs.NUMNODE2 == n.Num;
      double start = atEnd ? atNumNode : atANumNode, end = atEnd ? atANumNode : atNumNode;
      // A section end of no level keeps the pipe at the well bottom (heat and sewerage networks).
      if (ownLevels && start == 0.0) start = recs[sections].Start;
      // n.Start still holds the well's bottom level here; it is overwritten just below, so this
      // has to come first.
      if (ownLevels && end == 0.0) end = n.Start;
      n.Start = start;
      n.End = end;
    }
    n.Diam = rs.Diam;
    n.Length = rs.LENGTH;
    n.Material = rs.Material;
    ++sections;
  }
  rs.Close();
  // Equality is needed: a trace of n nodes has n - 1 sections, and with fewer the last nodes would
  // be left without a length or diameter.
  if (sections + 1 != recs.size()) {
    StopMessage(IDS_DRAVIK_SECTIONS_UNPAIRED);
    return -1;
  }

  // Points.
  m_dPathLength = 0;
  m_nPoints = BYTE(recs.size());
  m_Points.assign(recs.size(), PROFILEPOINT());
  for (size_t k = 0; k < recs.size(); ++k) {
    const ProfNode& n = recs[k];
    PROFILEPOINT& p = m_Points[k];
    for (GRAPHVAL& v : p.Val) v = GRAPHVAL{0.0, 0.0, 0.0};
    p.Name = n.Name;
    p.Geoh = n.Ground;
    p.House = n.Depth;
    p.Diam = n.Diam;
    p.Length = n.Length;
    p.Cover = n.Cover;
    p.Material = n.Material;
    p.SideNames = n.SideNames;
    if (levels) {
      // From sections to points: a point's Start is the level where the pipe comes in, its End the
      // level where the next section leaves. Sections of 101 to 100 and 99 to 98 over points A, B,
      // C give B a Start of 100 and an End of 99, a drop within the node.
      p.Val[1].Start = n.End;
      if (k > 0) m_Points[k - 1].Val[1].End = n.Start;
    } else {
      p.Val[1].Start = p.Val[1].End = n.Start;
    }
    p.Val[1].Extra = NOVALUE;
    p.Val[2] = GRAPHVAL{n.Pmin, n.Pmin, NOVALUE};
    p.Val[3] = GRAPHVAL{n.Pmax, n.Pmax, NOVALUE};
    m_dPathLength += n.Length;
  }
  if (levels) {
    // The outermost points have a section on one side only, so the missing value is copied from
    // the other: in that example A gets 101 twice and C gets 98 twice.
    m_Points.back().Val[1].End = m_Points.back().Val[1].Start;
    m_Points.front().Val[1].Start = m_Points.front().Val[1].End;
  }
  // Also ends a trace of a single node, which passes the section count with none.
  if (m_dPathLength == 0.0) {
    StopMessage(IDS_DRAVIK_PROFILE_NO_LENGTH);
    return -1;
  }
  m_bNoValues[1] = false;
  m_bNoValues[2] = m_bNoValues[3] = system == 5;

  // The ground where no well tells it: the pipe's cover carried from the nearest well before (or,
  // before the first well, after) the point.
  const double kNone = -10000.0;
  double cover = kNone;
  bool anyGround = false;
  for (size_t k = 0; k < m_Points.size(); ++k) {
    PROFILEPOINT& p = m_Points[k];
    const double pipe = std::max(p.Val[1].Start, p.Val[1].End);
    // A ground of exactly 0.0 is taken as unknown. With pipe levels 98, 99, 97 and one known
    // ground of 101 at the middle point, the cover is 2: the last point gets 99 and the first,
    // filled in afterwards, 100.
    if (p.Geoh == 0.0) {
      if (cover != kNone) p.Geoh = cover + pipe;
      continue;
    }
    cover = p.Geoh - pipe;
    if (!anyGround) {
      anyGround = true;
      for (size_t j = 0; j < k; ++j)
        m_Points[j].Geoh = std::max(m_Points[j].Val[1].Start, m_Points[j].Val[1].End) + cover;
    }
  }
  // With no ground known at all, the ground is laid on the pipe itself.
  if (!anyGround)
    for (PROFILEPOINT& p : m_Points) p.Geoh = std::max(p.Val[1].Start, p.Val[1].End);
  // Until here House held the negative depth. It can become a level only now that the ground is
  // final; a depth of 0 leaves House equal to Geoh, which the hint and the tip read as no well.
  for (PROFILEPOINT& p : m_Points) p.House = p.Geoh + p.House;

  // Still 0 when the marked objects were asked for without a trace number: the graph is then named
  // after its end nodes, as "A - B", in place of the title passed in.
  if (trace == 0)
    m_sGraphName.Format("%s - %s", m_Points.front().Name.GetString(), m_Points.back().Name.GetString());
  SetGraphTitle();
  CalcAutoRangeY();
  for (POSITION pos = GetFirstViewPosition(); pos;)
    if (auto* v = dynamic_cast<CPPView*>(GetNextView(pos))) v->SetPointCount(m_nPoints);
  return 0;
}

CString CProfileDoc::GetPointHint() const {
  if (m_nCurPoint < 0 || m_nCurPoint >= int(m_Points.size())) return CString();
  const PROFILEPOINT& p = m_Points[size_t(m_nCurPoint)];
  const MEASUNIT& level = m_Meas[1];
  const MEASUNIT& diam = m_Meas[3];
  CString s = "'" + p.Name + "'", part;
  if (m_bGround) {
    part.Format(" %s = %.2fм. ", m_sItemName[0].GetString(), p.Geoh);
    s += part;
  }
  if (m_bShow[10] && p.House != p.Geoh) {
    part.Format(" %s = %s%s. ", m_sItemName[10].GetString(), level.FormatValue(p.Geoh - p.House).GetString(),
                level.Sign.GetString());
    s += part;
  }
  for (int k = m_nFirstCurve; k <= m_nLastCurve; ++k) {
    const GRAPHVAL& v = p.Val[k];
    if (m_bNoValues[k] || !m_bShow[k] || v.MaxWith(NOVALUE, true) <= NOVALUE) continue;
    if (v.Start == v.End)
      part.Format(" %s = %s%s. ", m_sItemName[k].GetString(), level.FormatValue(v.Start).GetString(),
                  level.Sign.GetString());
    else
      part.Format(" %s вход = %s%s %s выход = %s%s. ", m_sItemName[k].GetString(),
                  level.FormatValue(v.Start).GetString(), level.Sign.GetString(), m_sItemName[k].GetString(),
                  level.FormatValue(v.End).GetString(), level.Sign.GetString());
    s += part;
  }
  // The first point has no section before it, so a diameter or material would say nothing there.
  if (m_nCurPoint > 0) {
    if (m_Req.SYSTEM != 5) {
      part.Format(" Диаметр = %s%s. ", diam.FormatValue(p.Diam).GetString(), diam.Sign.GetString());
      s += part;
    }
    if (!p.Cover.IsEmpty()) {
      part.Format(" Вид покрытия = %s. ", p.Cover.GetString());
      s += part;
    }
    if (!p.Material.IsEmpty()) {
      part.Format(m_Req.SYSTEM == 5 ? " Марка = %s. " : " Материал = %s. ", p.Material.GetString());
      s += part;
    }
  }
  return s;
}

// Fills eight lines in a fixed order: name, diameter, length to the next point, cover, material,
// pipe level, ground, well depth. A missing value stays as a blank line, so that the later ones
// keep their places. A current point outside m_Points leaves the list empty.
void CProfileDoc::GetPointTipLines(std::vector<CString>& lines) const {
  lines.clear();
  if (m_nCurPoint < 0 || m_nCurPoint >= int(m_Points.size())) return;
  const size_t i = size_t(m_nCurPoint);
  const PROFILEPOINT& p = m_Points[i];
  CString start, ground, well;
  start.Format("%.2f", p.Val[1].Start);
  ground.Format("%.2f", p.Geoh);
  if (m_bShow[10] && p.House != p.Geoh) well = m_Meas[1].FormatValue(p.Geoh - p.House);
  // The last point has no section after it: its length line is empty.
  const CString next = i + 1 < m_Points.size() ? m_Meas[3].FormatValue(m_Points[i + 1].Length) : CString();
  for (CString line :
       {p.Name, m_Meas[3].FormatValue(p.Diam), next, p.Cover, p.Material, start, ground, well}) {
    line.Trim();
    lines.push_back(" " + line);
  }
}
