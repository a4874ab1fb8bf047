/*
 * Binds the scheme tables to recordset members and answers small look-ups on them. Where a table
 * has optional columns, the constructor probes for them and sets m_nFields to the number that
 * DoFieldExchange will bind under the same flags, so the two must change together. COpriGed builds
 * its own joined query instead of reading one table. CTypeTrosk and CEqstate copy their rows into
 * m_cache in Init, which must run before GetInfo can find anything. The free functions open
 * Corresp anew for each question about a node type.
 */
#include "trosk/Recordsets.h"

#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"
#include "system/Profile.h"
#include "trosk/Viewer.h"

namespace {

// The connect string of the recordset's own database.
CString ConnectOf(CRecordset* rs) {
  return rs->m_pDatabase ? rs->m_pDatabase->GetConnect() : CString("ODBC;");
}

bool Has(CRecordNet* rs, const char* column) {
  // No database is tested for here, so Corresp and CEdge, which allow a null one, check it before
  // they call.
  return rs->isField(column) >= 0;
}

}  // namespace

// ---- CScrGed

CScrGed::CScrGed(CDatabNet* db, CString table) : CRecordNet(db, table) {
  // The flags are set once for the given table and later steer the field count, the binding and
  // the reduced set of BindLoadedColumnsOnly.
  m_bNUMORDER = Has(this, "NUMORDER");
  m_bSTRUCT = Has(this, "STRUCT");
  m_bXY = Has(this, "XY");
  m_bFCODNODE = Has(this, "FCODNODE");
  m_bTYPEINNODE = Has(this, "TYPEINNODE");
  m_bDISTANCE = Has(this, "DISTANCE");
  m_bNBRANCH = Has(this, "NBRANCH");
  m_bNLINE = Has(this, "NLINE");
  m_bFLAGB = Has(this, "FLAGB");
  // Nine columns are always present in the full set. With all nine optional ones the count reaches
  // 18.
  m_nFields = 9;
  for (bool b : {m_bNUMORDER, m_bSTRUCT, m_bXY, m_bFCODNODE, m_bTYPEINNODE, m_bDISTANCE, m_bNBRANCH, m_bNLINE,
                 m_bFLAGB})
    m_nFields += b ? 1 : 0;
  m_nDefaultType = snapshot;
}
CString CScrGed::GetDefaultConnect() {
  return ConnectOf(this);
}
CString CScrGed::GetDefaultSQL() {
  return "[scrged]";
}
void CScrGed::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // The full set is the normal case. After BindLoadedColumnsOnly the columns guarded by this flag
  // are left out, and their members are not filled by a fetch.
  const bool all = !m_bLoadedOnly;
  if (all) RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  if (all) RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Int(pFX, "[IDOBJ]", m_IDOBJ);
  if (all) RFX_Byte(pFX, "[SXEM]", m_SXEM);
  RFX_Byte(pFX, "[VIDOBJGED]", m_VIDOBJGED);
  RFX_Byte(pFX, "[CODOBJ]", m_CODOBJ);
  RFX_Int(pFX, "[NUMFIG]", m_NUMFIG);
  RFX_Byte(pFX, "[NUMRING]", m_NUMRING);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
  if (all && m_bNUMORDER) RFX_Int(pFX, "[NUMORDER]", m_NUMORDER);
  if (m_bSTRUCT) RFX_Bool(pFX, "[STRUCT]", m_STRUCT);
  if (m_bXY) RFX_Text(pFX, "[XY]", m_XY, 50000);
  // The node columns belong to the full set, and to the reduced one if the caller asked for them.
  const bool node = all || m_bNodeColumns;
  if (node && m_bFCODNODE) RFX_Byte(pFX, "[FCODNODE]", m_FCODNODE);
  if (node && m_bTYPEINNODE) RFX_Byte(pFX, "[TYPEINNODE]", m_TYPEINNODE);
  if (node && m_bDISTANCE) RFX_Double(pFX, "[DISTANCE]", m_DISTANCE);
  if (node && m_bNBRANCH) RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  if (node && m_bNLINE) RFX_Int(pFX, "[NLINE]", m_NLINE);
  if (all && m_bFLAGB) RFX_Int(pFX, "[FLAGB]", m_FLAGB);
}
// Call this after construction, which finds the optional columns, and before opening, because the
// count and the binding change together. NUMNODE, VIDOBJ, SXEM, NUMORDER and FLAGB are no longer
// read, so callers must know those values from elsewhere.
void CScrGed::BindLoadedColumnsOnly(bool nodeColumns) {
  m_bLoadedOnly = true;
  m_bNodeColumns = nodeColumns;
  // The six are IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING and NAME. A table with STRUCT, XY and
  // NBRANCH but no other node column gives 6 + 2 = 8, or 9 when node columns are wanted.
  m_nFields = 6;
  for (bool b : {m_bSTRUCT, m_bXY}) m_nFields += b ? 1 : 0;
  if (nodeColumns)
    for (bool b : {m_bFCODNODE, m_bTYPEINNODE, m_bDISTANCE, m_bNBRANCH, m_bNLINE}) m_nFields += b ? 1 : 0;
}

// ---- CScrGedXY

CScrGedXY::CScrGedXY(CDatabNet* db, CString table) : CRecordNet(db, table) {
  // Five key and number columns plus three coordinate pairs make eleven, and none of them is
  // optional.
  m_nFields = 11;
  m_nDefaultType = snapshot;
}
CString CScrGedXY::GetDefaultConnect() {
  return ConnectOf(this);
}
CString CScrGedXY::GetDefaultSQL() {
  return "[scrgedxy]";
}
void CScrGedXY::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Int(pFX, "[IDOBJ]", m_IDOBJ);
  RFX_Byte(pFX, "[NPOINT]", m_NPOINT);
  RFX_Byte(pFX, "[SXEM]", m_SXEM);
  RFX_Single(pFX, "[X1]", m_X1);
  RFX_Single(pFX, "[Y1]", m_Y1);
  RFX_Single(pFX, "[X2]", m_X2);
  RFX_Single(pFX, "[Y2]", m_Y2);
  RFX_Single(pFX, "[X3]", m_X3);
  RFX_Single(pFX, "[Y3]", m_Y3);
}

// ---- COpriGed

COpriGed::COpriGed(CDatabNet* db, long numnode, BYTE vidobj, BYTE sxem, int numorder, bool bNoStruct)
    : CRecordNet(db, "OPRIGED"), m_bNoStruct(bNoStruct) {
  // These members serve as query parameters as well as output columns, so they must hold the
  // wanted key before the recordset is opened. The fetched rows match the filter and put the same
  // values back.
  m_NUMNODE = numnode;
  m_VIDOBJ = vidobj;
  m_SXEM = sxem;
  m_NUMORDER = numorder;
  // The order number takes part just for this object kind, a nonzero order and a table that has
  // the column. Kind 35 with order 2 then gives four parameters, with order 0 three.
  if (numorder != 0 && vidobj == 35 && db) {
    TablDescr scrged(db, "SCRGED");
    m_bNumOrder = scrged.isField("NUMORDER") >= 0;
  }
  // The presence of the EdgeGed table stands for the STRUCT and TYPEINNODE columns, which are not
  // probed one by one. The caller can switch them off through bNoStruct.
  m_bStruct = !m_bNoStruct && db && db->isTable("EdgeGed") >= 0;
  // FCODNODE is selected in system 1 alone, and never without the two structure columns.
  m_bHeat = m_bStruct && trosk::GetSystem() == 1;
  if (m_bNumOrder) {
    // The question marks are filled by position, so this order has to match the parameter part of
    // DoFieldExchange: node, kind, scheme, order.
    m_strFilter = "SCRGED.NUMNODE=? AND SCRGED.VIDOBJ=? AND SCRGED.SXEM=? AND SCRGED.NUMORDER=?";
    m_nParams = 4;
  } else {
    m_strFilter = "SCRGED.NUMNODE=? AND SCRGED.VIDOBJ=? AND SCRGED.SXEM=?";
    m_nParams = 3;
  }
  // The select list is in the same order as the output columns of DoFieldExchange. A column
  // inserted in one place must be inserted at the same position in the other.
  m_strQuery = "SELECT  scrged.NUMNODE, scrged.VIDOBJ, scrged.SXEM";
  if (m_bNumOrder) m_strQuery += ", scrged.NUMORDER";
  m_strQuery +=
      ", scrged.IDOBJ, scrged.VIDOBJGED, scrged.CODOBJ, scrged.NUMFIG, scrged.NUMRING, scrged.NAME, "
      "scrgedxy.NPOINT, scrgedxy.X1, scrgedxy.Y1, scrgedxy.X2, scrgedxy.Y2, scrgedxy.X3, scrgedxy.Y3";
  // The optional columns come after the coordinates, as they do in the exchange.
  if (m_bStruct) m_strQuery += ", scrged.STRUCT, scrged.TYPEINNODE";
  if (m_bHeat) m_strQuery += ", scrged.FCODNODE";
  m_strQuery +=
      " FROM scrged INNER JOIN  scrgedxy ON (scrged.NUMNODE=scrgedxy.NUMNODE AND "
      "scrged.VIDOBJ=scrgedxy.VIDOBJ "
      "AND scrged.SXEM=scrgedxy.SXEM AND scrged.IDOBJ=scrgedxy.IDOBJ";
  // The schemes of one object numbered by order share their object numbers: each scheme's objects
  // take the triples of their own order only, where the triples carry it.
  if (m_bNumOrder && TablDescr(db, "SCRGEDXY").isField("NUMORDER") >= 0)
    m_strQuery += " AND scrged.NUMORDER=scrgedxy.NUMORDER";
  // The bracket closes after the optional order condition, so that condition remains part of the
  // join.
  m_strQuery += ")";
  // The fixed part is three keys, six object columns, the point number and six coordinates, 16 in
  // all. An order number, both structure columns and FCODNODE bring it to 20.
  m_nFields = 16 + (m_bNumOrder ? 1 : 0) + (m_bStruct ? 2 : 0) + (m_bHeat ? 1 : 0);
  m_nDefaultType = snapshot;
}
CString COpriGed::GetDefaultConnect() {
  return ConnectOf(this);
}
CString COpriGed::GetDefaultSQL() {
  return "[OPRIGED]";
}
void COpriGed::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[SCRGED.NUMNODE]", m_NUMNODE);
  RFX_Byte(pFX, "[SCRGED.VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[SCRGED.SXEM]", m_SXEM);
  if (m_bNumOrder) RFX_Int(pFX, "[SCRGED.NUMORDER]", m_NUMORDER);
  RFX_Int(pFX, "[SCRGED.IDOBJ]", m_IDOBJ);
  RFX_Byte(pFX, "[SCRGED.VIDOBJGED]", m_VIDOBJGED);
  RFX_Byte(pFX, "[SCRGED.CODOBJ]", m_CODOBJ);
  RFX_Int(pFX, "[SCRGED.NUMFIG]", m_NUMFIG);
  RFX_Byte(pFX, "[SCRGED.NUMRING]", m_NUMRING);
  RFX_Text(pFX, "[SCRGED.NAME]", m_NAME, 255);
  RFX_Byte(pFX, "[SCRGEDXY.NPOINT]", m_NPOINT);
  RFX_Single(pFX, "[SCRGEDXY.X1]", m_X1);
  RFX_Single(pFX, "[SCRGEDXY.Y1]", m_Y1);
  RFX_Single(pFX, "[SCRGEDXY.X2]", m_X2);
  RFX_Single(pFX, "[SCRGEDXY.Y2]", m_Y2);
  RFX_Single(pFX, "[SCRGEDXY.X3]", m_X3);
  RFX_Single(pFX, "[SCRGEDXY.Y3]", m_Y3);
  if (m_bStruct) {
    RFX_Bool(pFX, "[SCRGED.STRUCT]", m_STRUCT);
    RFX_Byte(pFX, "[SCRGED.TYPEINNODE]", m_TYPEINNODE);
    // Nested in the structure test, just as m_bHeat is derived from m_bStruct.
    if (m_bHeat) RFX_Byte(pFX, "[SCRGED.FCODNODE]", m_FCODNODE);
  }
  // The key members are bound a second time, now as the values for the filter.
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Long(pFX, "[SCRGED.NUMNODE]", m_NUMNODE);
  RFX_Byte(pFX, "[SCRGED.VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[SCRGED.SXEM]", m_SXEM);
  // Bound under the same flag that added the fourth question mark and set m_nParams to 4. A
  // mismatch would make the query fail.
  if (m_bNumOrder) RFX_Int(pFX, "[SCRGED.NUMORDER]", m_NUMORDER);
}

// ---- COprino

COprino::COprino(CDatabNet* db, CString table) : CRecordNet(db, table) {
  m_bNUMORDER = Has(this, "NUMORDER");
  m_bNUMTEMPLATE = Has(this, "NUMTEMPLATE");
  m_bNAMETEMPLATE = Has(this, "NAMETEMPLATE");
  // Six fixed columns and up to three optional ones give 6 to 9.
  m_nFields = 6 + (m_bNUMORDER ? 1 : 0) + (m_bNUMTEMPLATE ? 1 : 0) + (m_bNAMETEMPLATE ? 1 : 0);
  m_nDefaultType = snapshot;
}
CString COprino::GetDefaultConnect() {
  return ConnectOf(this);
}
CString COprino::GetDefaultSQL() {
  return "[OPRINO]";
}
void COprino::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Byte(pFX, "[COORD]", m_COORD);
  RFX_Byte(pFX, "[SXEM]", m_SXEM);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Int(pFX, "[SIZX]", m_SIZX);
  RFX_Int(pFX, "[SIZY]", m_SIZY);
  if (m_bNUMORDER) RFX_Int(pFX, "[NUMORDER]", m_NUMORDER);
  if (m_bNUMTEMPLATE) RFX_Long(pFX, "[NUMTEMPLATE]", m_NUMTEMPLATE);
  if (m_bNAMETEMPLATE) RFX_Text(pFX, "[NAMETEMPLATE]", m_NAMETEMPLATE, 255);
}

// ---- CEdgeGed

CEdgeGed::CEdgeGed(CDatabNet* db) : CRecordNet(db, "EdgeGed") {
  // The names of the probed columns must agree with those in DoFieldExchange, since each flag
  // guards one binding there.
  m_bTYPETROSK = Has(this, "TYPETROSK");
  m_bNBRANCH = Has(this, "NBRANCH");
  m_bNLINE = Has(this, "NLINE");
  m_bFLAGB = Has(this, "FLAGB");
  m_bWHATEQ = Has(this, "WHATEQ");
  m_bDIAMEDGE = Has(this, "DIAMEDGE");
  // Six columns are fixed, and with all six optional ones the count is 12.
  m_nFields = 6;
  for (bool b : {m_bDIAMEDGE, m_bTYPETROSK, m_bNBRANCH, m_bNLINE, m_bFLAGB, m_bWHATEQ}) m_nFields += b ? 1 : 0;
  m_nDefaultType = snapshot;
}
CString CEdgeGed::GetDefaultConnect() {
  return ConnectOf(this);
}
CString CEdgeGed::GetDefaultSQL() {
  return "[EdgeGed]";
}
void CEdgeGed::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[IDOBJ]", m_IDOBJ);
  RFX_Int(pFX, "[NNODE]", m_NNODE);
  RFX_Byte(pFX, "[CODDISP]", m_CODDISP);
  RFX_Byte(pFX, "[BEGEND]", m_BEGEND);
  RFX_Long(pFX, "[NEDGE]", m_NEDGE);
  if (m_bDIAMEDGE) RFX_Double(pFX, "[DIAMEDGE]", m_DIAMEDGE);
  if (m_bTYPETROSK) RFX_Byte(pFX, "[TYPETROSK]", m_TYPETROSK);
  if (m_bNBRANCH) RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  if (m_bNLINE) RFX_Int(pFX, "[NLINE]", m_NLINE);
  if (m_bFLAGB) RFX_Int(pFX, "[FLAGB]", m_FLAGB);
  if (m_bWHATEQ) RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
}

// ---- CReTpTrosk

CReTpTrosk::CReTpTrosk(CDatabNet* db, CString table) : CRecordNet(db, table) {
  // Reads the same three basic columns as CTypeTrosk, without the raster path or a cache.
  m_nFields = 3;
  m_nDefaultType = snapshot;
}
CString CReTpTrosk::GetDefaultConnect() {
  return ConnectOf(this);
}
CString CReTpTrosk::GetDefaultSQL() {
  return "[typtrosk]";
}
void CReTpTrosk::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[TYPTROSK]", m_TYPTROSK);
  RFX_Text(pFX, "[NAMSCHEM]", m_NAMSCHEM, 255);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
}

// ---- CTypeTrosk

CTypeTrosk::CTypeTrosk(CDatabNet* db, bool bRaster) : CRecordNet(db, "TypTrosk"), m_bRaster(bRaster) {
  m_bRASTERPATH = false;
  // The column is looked up only with a database at hand. Otherwise the flag stays false and three
  // columns are bound.
  if (db) {
    TablDescr d(db, "TYPTROSK");
    m_bRASTERPATH = d.isField("RASTERPATH") >= 0;
  }
  m_nFields = 3 + (m_bRASTERPATH ? 1 : 0);
  m_nDefaultType = snapshot;
}
CString CTypeTrosk::GetDefaultConnect() {
  return ConnectOf(this);
}
CString CTypeTrosk::GetDefaultSQL() {
  return "[typtrosk]";
}
void CTypeTrosk::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[TYPTROSK]", m_TYPTROSK);
  RFX_Text(pFX, "[NAMSCHEM]", m_NAMSCHEM, 255);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  if (m_bRASTERPATH) RFX_Text(pFX, "[RASTERPATH]", m_RASTERPATH, 255);
}

// Reads the whole table into memory so that later look-ups need no query. Rows are appended to the
// cache, so one call per object is enough. False means that the table could not be opened and
// nothing was cached.
bool CTypeTrosk::Init() {
  m_strSort = "TYPTROSK";
  if (OpenNet("", 0, "", AFX_DB_USE_DEFAULT_TYPE) != 1) return false;
  for (; !IsEOF(); MoveNext()) {
    // In raster mode the path comes from the settings files and is written back to the table.
    // Without the column there is nowhere to write it, and the row is cached as read.
    if (m_bRaster && m_bRASTERPATH) {
      CString key;
      // Type 3, for example, looks for the key TYPTROSK_3.
      key.Format("TYPTROSK_%d", m_TYPTROSK);
      char buf[1025] = "";
      GetPrivateProfileString("RASTER", key, "", buf, sizeof buf, "./Trosk.ini");
      // The second file is asked just when the first has no entry or an empty one, so the local
      // setting wins.
      if (!*buf) GetPrivateProfileString("RASTER", key, "", buf, sizeof buf, GetGenPath() + "GenGen.ini");
      // Edit has to come before the assignment, because the framework compares the members with
      // their state at this call to find what changed.
      Edit();
      m_RASTERPATH = buf;
      UpdateNet(0);
    }
    // The row is cached after the update, so it carries the new path.
    m_cache.push_back({m_TYPTROSK, m_NAMSCHEM, m_VIDOBJ, m_RASTERPATH});
  }
  // GetInfo works from the cache alone, so the recordset need not stay open.
  Close();
  return true;
}

// Copies the cached row into the members, where callers read it as if it had just been fetched.
// The first match is taken.
bool CTypeTrosk::GetInfo(BYTE type) {
  for (const Row& r : m_cache)
    if (r.TYPTROSK == type) {
      m_TYPTROSK = r.TYPTROSK;
      m_NAMSCHEM = r.NAMSCHEM;
      m_VIDOBJ = r.VIDOBJ;
      m_RASTERPATH = r.RASTERPATH;
      return true;
    }
  // An unknown type clears the members, so the data of the previous look-up cannot be mistaken for
  // its own.
  m_TYPTROSK = m_VIDOBJ = 0;
  m_NAMSCHEM.Empty();
  m_RASTERPATH.Empty();
  return false;
}

// ---- CCons

CCons::CCons(CDatabNet* db) : CRecordNet(db, "CONSUMER") {
  // All four columns are expected in the table, including the order number of the consumer within
  // its node.
  m_nFields = 4;
  m_nDefaultType = snapshot;
}
CString CCons::GetDefaultConnect() {
  return ConnectOf(this);
}
CString CCons::GetDefaultSQL() {
  return "[consumer]";
}
void CCons::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, "[CODCONS]", m_CODCONS, 255);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Int(pFX, "[NUMORDER]", m_NUMORDER);
  RFX_Text(pFX, "[NAMCONS]", m_NAMCONS, 255);
}

// ---- CConsTemplate

CConsTemplate::CConsTemplate(CDatabNet* db) : CRecordNet(db, "CONSTEMPLATE") {
  m_nFields = 2;
  m_nDefaultType = snapshot;
}
CString CConsTemplate::GetDefaultConnect() {
  return ConnectOf(this);
}
CString CConsTemplate::GetDefaultSQL() {
  return "[ConsTemplate]";
}
void CConsTemplate::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMTEMPLATE]", m_NUMTEMPLATE);
  RFX_Text(pFX, "[NAMETEMPLATE]", m_NAMETEMPLATE, 255);
}

// ---- Corresp and its look-ups

Corresp::Corresp(CDatabNet* db) : CRecordNet(db, "Corresp") {
  // The database is tested before the probe, so an object built without one has both flags false
  // and counts six columns.
  m_bCODTECH = db && Has(this, "CODTECH");
  m_bSTRUCT = db && Has(this, "STRUCT");
  // The count lies between 6 and 8, depending on the two optional columns.
  m_nFields = 6 + (m_bCODTECH ? 1 : 0) + (m_bSTRUCT ? 1 : 0);
  m_nDefaultType = snapshot;
}
CString Corresp::GetDefaultConnect() {
  return ConnectOf(this);
}
CString Corresp::GetDefaultSQL() {
  return "[corresp]";
}
void Corresp::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[TYPENODE]", m_TYPENODE);
  RFX_Text(pFX, "[TNAMNODE]", m_TNAMNODE, 255);
  RFX_Byte(pFX, "[TYPETOPO]", m_TYPETOPO);
  RFX_Byte(pFX, "[INDMN]", m_INDMN);
  RFX_Byte(pFX, "[INDMX]", m_INDMX);
  RFX_Byte(pFX, "[TYPESCR]", m_TYPESCR);
  if (m_bCODTECH) RFX_Byte(pFX, "[CODTECH]", m_CODTECH);
  if (m_bSTRUCT) RFX_Byte(pFX, "[STRUCT]", m_STRUCT);
}

namespace {

// The first correspondence row of a node type into rs; false when there is none.
bool ReadCorresp(Corresp& rs, BYTE typenode) {
  // Type 12 gives the filter TYPENODE=12. It must be set before opening to take effect.
  rs.m_strFilter.Format("TYPENODE=%d", typenode);
  rs.OpenNet("", 0, "", AFX_DB_USE_DEFAULT_TYPE);
  // Success is judged by the open state instead of the return value, and a failed opening looks to
  // the caller like a missing row.
  if (!rs.IsOpen()) return false;
  // The end test needs an open recordset, so its result is kept before closing. The first row has
  // already been fetched into the members, and the callers read it from there after the close.
  const bool found = !rs.IsEOF();
  rs.Close();
  return found;
}

}  // namespace

// The result 0 can mean a missing row, a failed opening or a stored zero.
int GetStruct(CDatabNet* db, BYTE typenode) {
  Corresp rs(db);
  return ReadCorresp(rs, typenode) ? rs.m_STRUCT : 0;
}

int GetInfo(CDatabNet* db, BYTE typenode, BYTE& typetopo, BYTE& codtech) {
  Corresp rs(db);
  if (ReadCorresp(rs, typenode)) {
    typetopo = rs.m_TYPETOPO;
    codtech = rs.m_CODTECH;
  } else {
    // Both outputs become 255 when no row is found. The function returns 1 in either case, so
    // callers have to look at the outputs to tell.
    typetopo = codtech = 255;
  }
  return 1;
}

// A missing row gives 0 here and in GetTypeScr, unlike the 255 of GetInfo.
BYTE GetTypeTopo(CDatabNet* db, BYTE typenode) {
  Corresp rs(db);
  return ReadCorresp(rs, typenode) ? rs.m_TYPETOPO : 0;
}

BYTE GetTypeScr(CDatabNet* db, BYTE typenode) {
  Corresp rs(db);
  return ReadCorresp(rs, typenode) ? rs.m_TYPESCR : 0;
}

// ---- CEdge

CEdge::CEdge(CDatabNet* db) : CRecordNet(db, "Edge") {
  m_bDIAMEDGE = db && Has(this, "DIAMEDGE");
  m_bFCODEDGE = db && Has(this, "FCODEDGE");
  // Seven columns describe the edge and its two ends, and the two optional ones raise the count to
  // 9.
  m_nFields = 7 + (m_bDIAMEDGE ? 1 : 0) + (m_bFCODEDGE ? 1 : 0);
  m_nDefaultType = snapshot;
}
CString CEdge::GetDefaultConnect() {
  return ConnectOf(this);
}
CString CEdge::GetDefaultSQL() {
  return "[edge]";
}
void CEdge::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[NEDGE]", m_NEDGE);
  RFX_Byte(pFX, "[TPEDGE]", m_TPEDGE);
  RFX_Byte(pFX, "[CODDISP1]", m_CODDISP1);
  RFX_Byte(pFX, "[NNODE1]", m_NNODE1);
  RFX_Byte(pFX, "[CODDISP2]", m_CODDISP2);
  RFX_Byte(pFX, "[NNODE2]", m_NNODE2);
  // The diameter is single precision in this table but double in EdgeGed, and each exchange call
  // must fit the type of its member.
  if (m_bDIAMEDGE) RFX_Single(pFX, "[DIAMEDGE]", m_DIAMEDGE);
  if (m_bFCODEDGE) RFX_Byte(pFX, "[FCODEDGE]", m_FCODEDGE);
}

// ---- CEqstate

CEqstate::CEqstate(CDatabNet* db) : CRecordNet(db, "EqState") {
  // The count covers the two key columns, the name and the colour.
  m_nFields = 4;
  m_nDefaultType = snapshot;
}
CString CEqstate::GetDefaultConnect() {
  return ConnectOf(this);
}
CString CEqstate::GetDefaultSQL() {
  return "[eqstate]";
}
void CEqstate::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[NECCOND]", m_NECCOND);
  RFX_Text(pFX, "[NSTATE]", m_NSTATE, 255);
  RFX_Byte(pFX, "[STATE]", m_STATE);
  RFX_Long(pFX, "[COLOR]", m_COLOR);
}

// Loads the states once, sorted by condition and then by state, so that GetInfo can search without
// a query. Like the loading of scheme types, it appends to the cache and returns false if the
// table cannot be opened.
bool CEqstate::Init() {
  m_strSort = "NECCOND, STATE";
  if (OpenNet("", 0, "", AFX_DB_USE_DEFAULT_TYPE) != 1) return false;
  for (; !IsEOF(); MoveNext()) {
    // A state without a name in the table is cached with an empty one.
    if (IsFieldNull(&m_NSTATE)) m_NSTATE.Empty();
    m_cache.push_back({m_NECCOND, m_NSTATE, m_STATE, m_COLOR});
  }
  Close();
  return true;
}

// Both numbers must match, since the same state may occur under several conditions. The match is
// copied into the members.
bool CEqstate::GetInfo(BYTE neccond, BYTE state) {
  for (const EqStateEntry& e : m_cache)
    if (e.NECCOND == neccond && e.STATE == state) {
      m_NECCOND = e.NECCOND;
      m_NSTATE = e.NSTATE;
      m_STATE = e.STATE;
      m_COLOR = e.COLOR;
      return true;
    }
  // Without a match just the name is cleared. The colour and the two numbers keep their earlier
  // values, so callers must check the result before using them.
  m_NSTATE.Empty();
  return false;
}
