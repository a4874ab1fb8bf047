// The temporary tables of a piezometric graph: one row per pipe of the path with its hydraulic
// values (__piezomtmp, and __piezomtmpcomp for the second base of a comparison), which the documents
// run from the graph window read. A base holds one set at a time: the document that made it last
// is the one that drops it when its window closes.
#include <map>

#include "Rows.h"
#include "db/CDBException.h"
#include "dravik/Dravik.h"
#include "semvolt/DatabNet.h"

namespace {

// The document whose load made the temporary tables of each base last.
std::map<CDatabNet*, const CPPDoc*>& TempTablesMaker() {
  static std::map<CDatabNet*, const CPPDoc*> makers;
  return makers;
}

const char* const kTempSecond =
    "SELECT DISTINCTROW \t\tbranch.NBRANCH AS num, \t\tpathobjc.USEORDER, \t\tnode.NAMENODE, "
    "\t\tnode_1.NAMENODE AS "
    "anamenode, \t\tGlob49.ClassValue AS tfbname, \t\tsite.DIAM, \t\tsite.LENGTH, \t\tledgec.RES, "
    "\t\tIIf(([ledgec]![lnode]<[ledgec]![alnode]) Eqv "
    "([lnodec].[numnode]=[branch].[numnode]),[ledgec]![FLOW],-["
    "ledgec]![flow]) AS flow, "
    "\t\tIIf([lnodec]![numnode]=[branch]![numnode],[lnodec]![Head],[lnodec_1]![Head]) AS "
    "Head, \t\tIIf([lnodec]![numnode]=[branch]![numnode],[lnodec_1]![Head],[lnodec]![Head]) AS heada, "
    "\t\tnode.GEOHNODE AS geoh, node_1.GEOHNODE AS geoha, "
    "\t\tAbs([flow])*358.7/(([site]![outd]-2*[site]![wpipe])^2) AS v, "
    "\t\tAbs([lnodec]![HEAD]-[HEADA])/IIf([site]![length]>0,[site]![length],1) AS dh, "
    "\t\t[geoh]+[lnodec]![head]-[geoha]-[heada] AS DFH, \t\tledgec.FLAGB, \t\tpathobjc.NUMPATH, "
    "\t\tbranch.NPARAL \t\tINTO __piezomtmp \t\tFROM (lnodec INNER JOIN (node INNER JOIN (pathobjc INNER "
    "JOIN "
    "((node AS node_1 INNER JOIN (lnodec AS lnodec_1 INNER JOIN (branch INNER JOIN ledgec ON branch.NBRANCH "
    "= "
    "ledgec.NBRANCH) ON lnodec_1.LNODE = ledgec.ALNODE) ON node_1.NUMNODE = branch.ANUMNODE) INNER JOIN "
    "Glob49 ON "
    "ledgec.FLAGB = Glob49.ClassValueID) ON pathobjc.NUM = ledgec.NLEDGE) ON node.NUMNODE = branch.NUMNODE) "
    "ON "
    "lnodec.LNODE = ledgec.LNODE) LEFT JOIN site ON branch.NBRANCH = site.NBRANCH \t\tWHERE "
    "(((ledgec.FLAGB)=1 Or "
    "(ledgec.FLAGB)=2) AND ((pathobjc.NUMPATH)=%d) AND (([useorder] Mod 4)=0 Or ([useorder] Mod 4)=3) AND "
    "((site.TFB)=[ledgec].[flagb] Or (site.TFB) Is Null) AND ((pathobjc.VIDOBJ)=0)) \t\tORDER BY "
    "pathobjc.USEORDER;";

const char* const kTempFirst =
    "SELECT DISTINCTROW \t\tbranch.NBRANCH AS num, \t\tpathobj.USEORDER, \t\tnode.NAMENODE, "
    "\t\tnode_1.NAMENODE AS "
    "anamenode, \t\tGlob49.ClassValue AS tfbname, \t\tsite.DIAM, site.LENGTH, \t\tledge.RES, "
    "\t\tIIf(([ledge]![lnode]<[ledge]![alnode]) Eqv ([lnode].[numnode]=[branch].[numnode]), "
    "[ledge]![FLOW],-[ledge]![flow]) AS flow, "
    "\t\tIIf([lnode]![numnode]=[branch]![numnode],[lnode]![Head],[lnode_1]!["
    "Head]) AS Head, \t\tIIf([lnode]![numnode]=[branch]![numnode],[lnode_1]![Head],[lnode]![Head]) AS heada, "
    "\t\tnode.GEOHNODE AS geoh, \t\tnode_1.GEOHNODE AS geoha, "
    "\t\tAbs([flow])*358.7/(([site]![outd]-2*[site]![wpipe])^2) AS v, "
    "\t\tAbs([lnode]![HEAD]-[HEADA])/IIf([site]![length]>0,[site]![length],1) AS dh, "
    "\t\t[geoh]+[lnode]![head]-[geoha]-[heada] AS DFH, \t\tledge.FLAGB, \t\tpathobj.NUMPATH, "
    "\t\tbranch.NPARAL "
    "\t\tINTO __piezomtmp \t\tFROM (lnode INNER JOIN (node INNER JOIN (pathobj INNER JOIN ((node AS node_1 "
    "INNER "
    "JOIN (lnode AS lnode_1 INNER JOIN (branch INNER JOIN ledge ON branch.NBRANCH = ledge.NBRANCH) ON "
    "lnode_1.LNODE = ledge.ALNODE) ON node_1.NUMNODE = branch.ANUMNODE) INNER JOIN Glob49 ON ledge.FLAGB = "
    "Glob49.ClassValueID) ON pathobj.NUM = ledge.NLEDGE) ON node.NUMNODE = branch.NUMNODE) ON lnode.LNODE = "
    "ledge.LNODE) LEFT JOIN site ON branch.NBRANCH = site.NBRANCH \t\tWHERE (((ledge.FLAGB)=1 Or "
    "(ledge.FLAGB)=2) "
    "AND ((pathobj.NUMPATH)=%d) AND ((site.TFB)=[ledge].[flagb] Or (site.TFB) Is Null) AND "
    "((pathobj.VIDOBJ)=0)) "
    "\t\tORDER BY pathobj.USEORDER, node.NAMENODE, node_1.NAMENODE, Glob49.ClassValue DESC;";

// Drops one table of db when it is there.
void DropIfThere(CDatabNet* db, const char* table) {
  try {
    db->ExecuteSQL(CString("DROP TABLE ") + table);
  } catch (CDBException* e) {
    e->Delete();
  }
}

}  // namespace

void CPPDoc::DropTempTablesOf(CDatabNet* db) {
  if (!db) return;
  DropIfThere(db, "__piezomtmp");
  DropIfThere(db, "__piezomtmpcomp");
  TempTablesMaker().erase(db);
}

void CPPDoc::DropTempTables() {
  // Only the tables this document made last: another window's load may have made them anew since.
  for (const auto& [db, maker] : TempTablesMaker())
    if (maker == this) {
      DropTempTablesOf(db);
      break;
    }
  m_bMadeTempTables = false;
}

CPPDoc::~CPPDoc() {
  // A document that goes without its window (its base may be gone) only leaves the record.
  auto& makers = TempTablesMaker();
  for (auto it = makers.begin(); it != makers.end();)
    it = it->second == this ? makers.erase(it) : std::next(it);
}

void CPiezomDoc::MakeTempTables(CDatabNet* db, CDatabNet* dbComp, int path, int compPath, BYTE second) {
  CString sql, compSql;
  sql.Format(second ? kTempSecond : kTempFirst, path);
  compSql.Format(second ? kTempSecond : kTempFirst, compPath);
  // The compared base's rows first (its table made there, read and dropped), so that a compared
  // base that is the graph's own, or holds a table of an earlier graph, loses nothing it keeps.
  // A compared base that is the graph's own base (another connection to it) gives the same rows:
  // they are read from the graph's table (the graph's connection may hold that table locked).
  const bool sameBase = dbComp && dbComp->GetConnect() == db->GetConnect();
  std::vector<CString> names;
  std::vector<dravik::Row> rows;
  if (dbComp && !sameBase) {
    DropIfThere(dbComp, "__piezomtmp");
    dbComp->ExecuteSQL(compSql);
    const bool read = dravik::ReadRows(dbComp, "SELECT * FROM __piezomtmp", rows, false, &names);
    DropIfThere(dbComp, "__piezomtmp");
    if (!read) rows.clear();
    if (dbComp != db) TempTablesMaker().erase(dbComp);
  }
  DropTempTablesOf(db);
  db->ExecuteSQL(sql);
  TempTablesMaker()[db] = this;
  m_bMadeTempTables = true;
  if (!dbComp) return;
  if (sameBase && compPath == path && !dravik::ReadRows(db, "SELECT * FROM __piezomtmp", rows, false, &names))
    rows.clear();
  if (sameBase && compPath != path) {
    // The compared path of the same base under another number: its rows through the graph's own
    // connection, in a table of their own.
    compSql.Replace("INTO __piezomtmp ", "INTO __piezomtmpsame ");
    DropIfThere(db, "__piezomtmpsame");
    db->ExecuteSQL(compSql);
    if (!dravik::ReadRows(db, "SELECT * FROM __piezomtmpsame", rows, false, &names)) rows.clear();
    DropIfThere(db, "__piezomtmpsame");
  }
  // The copy through both connections: a table of the same columns, filled by bound inserts (a
  // statement naming the other base's file works on no server).
  db->ExecuteSQL("SELECT * INTO __piezomtmpcomp FROM __piezomtmp WHERE 1=0");
  dravik::InsertRows(db, "__piezomtmpcomp", names, rows);
}
