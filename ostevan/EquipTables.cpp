// Recordsets of the equipment symbol tables, the row counter and the editing catalogue.
#include "ostevan/EquipTables.h"

#include "semvolt/Descr.h"

namespace {
// CEquipGl and CTypeIcon name this source whatever database they were built on; the other table
// recordsets reach it through OwnConnect, when they have no database.
const char* const kOwnSource = "ODBC;DSN=Ulmavet";
CString OwnConnect(CDatabase* db) { return db ? db->GetConnect() : CString(kOwnSource); }
}  // namespace

// ---- local equipment table

CEquipPrim::CEquipPrim(CDatabNet* db) : CRecordNet(db, "Equip") {
  // An optional member whose column is absent is never filled by the exchange, so it keeps the
  // zero set here.
  m_NUMFIG = m_CODEQUIP = 0;
  m_CODTPEQUIP = m_WHATEQ = m_NUMMASK = m_CODTECH = 0;
  m_NECNAM = m_NECPIPE = m_STRUCT = m_PROPORTIONAL = 0;
  m_nFields = 7;
  m_bNUMMASK = isField("NUMMASK") >= 0;
  m_bCODTECH = isField("CODTECH") >= 0;
  m_bSTRUCT = isField("STRUCT") >= 0;
  m_bPROPORTIONAL = isField("PROPORTIONAL") >= 0;
  // m_nFields has to equal the number of RFX calls that DoFieldExchange makes. Each flag adds 0 or
  // 1: a table with NUMMASK and STRUCT but neither of the others gives 7 + 1 + 1 = 9.
  m_nFields += m_bNUMMASK + m_bCODTECH + m_bSTRUCT + m_bPROPORTIONAL;
  m_nDefaultType = snapshot;
}
CString CEquipPrim::GetDefaultConnect() { return OwnConnect(m_pDatabase); }
CString CEquipPrim::GetDefaultSQL() { return "[Equip]"; }
void CEquipPrim::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMFIG]", m_NUMFIG);
  RFX_Int(pFX, "[CODEQUIP]", m_CODEQUIP);
  RFX_Byte(pFX, "[CODTPEQUIP]", m_CODTPEQUIP);
  RFX_Text(pFX, "[NTPEQUIP]", m_NTPEQUIP, 255);
  RFX_Bool(pFX, "[NECNAM]", m_NECNAM);
  RFX_Bool(pFX, "[NECPIPE]", m_NECPIPE);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  // These four conditions must stay in step with the flags counted in the constructor; binding a
  // column the table lacks would make the query fail.
  if (m_bNUMMASK) RFX_Byte(pFX, "[NUMMASK]", m_NUMMASK);
  if (m_bCODTECH) RFX_Byte(pFX, "[CODTECH]", m_CODTECH);
  if (m_bSTRUCT) RFX_Bool(pFX, "[STRUCT]", m_STRUCT);
  if (m_bPROPORTIONAL) RFX_Bool(pFX, "[PROPORTIONAL]", m_PROPORTIONAL);
}

// ---- global symbol table

CEquipGl::CEquipGl(CDatabNet* db) : CRecordNet(db, "EquipGl") {
  m_CODEQUIP = 0;
  m_CODTPEQUIP = 0;
  m_nFields = 4;
  m_nDefaultType = snapshot;
}
CString CEquipGl::GetDefaultConnect() { return kOwnSource; }
CString CEquipGl::GetDefaultSQL() { return "[EquipGl]"; }
void CEquipGl::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODEQUIP]", m_CODEQUIP);
  RFX_Byte(pFX, "[CODTPEQUIP]", m_CODTPEQUIP);
  RFX_Text(pFX, "[NTPEQUIP]", m_NTPEQUIP, 255);
  // The symbol text itself is kept here, so the limit is MAX_TEXT and not the 255 of the name
  // columns.
  RFX_Text(pFX, "[PRIMITIV]", m_PRIMITIV, MAX_TEXT);
}

// ---- names of equipment

CTPNamEq::CTPNamEq(CDatabNet* db) : CRecordNet(db, "TPNamEq") {
  m_CODEQUIP = 0;
  m_nFields = 2;
  m_nDefaultType = snapshot;
}
CString CTPNamEq::GetDefaultConnect() { return OwnConnect(m_pDatabase); }
CString CTPNamEq::GetDefaultSQL() { return "[TPNAMEQ]"; }
void CTPNamEq::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODEQUIP]", m_CODEQUIP);
  RFX_Text(pFX, "[NAMEQUIP]", m_NAMEQUIP, 255);
}

// ---- icon names

CTypeIcon::CTypeIcon(CDatabNet* db) : CRecordNet(db, "TypeIcon") {
  m_CODEQUIP = 0;
  m_nFields = 3;
  m_nDefaultType = snapshot;
}
CString CTypeIcon::GetDefaultConnect() { return kOwnSource; }
CString CTypeIcon::GetDefaultSQL() { return "[TYPEICON]"; }
void CTypeIcon::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, "[NAMEQUIP]", m_NAMEQUIP, 255);
  RFX_Text(pFX, "[CODEQUIPOLD]", m_CODEQUIPOLD, 255);
  // The code is a byte in this table, while the other equipment tables exchange CODEQUIP as an
  // int.
  RFX_Byte(pFX, "[CODEQUIP]", m_CODEQUIP);
}

// ---- equipment usable in schemes

CEquipUsn::CEquipUsn(CDatabNet* db) : CRecordNet(db, "EquipUsn") {
  m_VIDOBJ = m_CODTPEQUIP = m_TYPTROSK = 0;
  m_CODEQUIP = 0;
  m_nFields = 4;
  m_nDefaultType = snapshot;
}
CString CEquipUsn::GetDefaultConnect() { return OwnConnect(m_pDatabase); }
CString CEquipUsn::GetDefaultSQL() { return "[EQUIPUSN]"; }
void CEquipUsn::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Int(pFX, "[CODEQUIP]", m_CODEQUIP);
  RFX_Byte(pFX, "[CODTPEQUIP]", m_CODTPEQUIP);
  RFX_Byte(pFX, "[TYPTROSK]", m_TYPTROSK);
}

CEquipTwn::CEquipTwn(CDatabNet* db) : CRecordNet(db, "EquipTwn") {
  m_CODEQUIP = 0;
  m_CODTPEQUIP = m_TYPEQPTWN = 0;
  m_nFields = 3;
  m_nDefaultType = snapshot;
}
CString CEquipTwn::GetDefaultConnect() { return OwnConnect(m_pDatabase); }
CString CEquipTwn::GetDefaultSQL() { return "[EQUIPTWN]"; }
void CEquipTwn::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODEQUIP]", m_CODEQUIP);
  RFX_Byte(pFX, "[CODTPEQUIP]", m_CODTPEQUIP);
  RFX_Byte(pFX, "[TYPEQPTWN]", m_TYPEQPTWN);
}

CNregion::CNregion(CDatabNet* db) : CRecordNet(db, "NREGION") {
  m_NUMREG = 0;
  m_GRUPREG = 0;
  m_nFields = 4;
  m_nDefaultType = snapshot;
}
CString CNregion::GetDefaultConnect() { return OwnConnect(m_pDatabase); }
CString CNregion::GetDefaultSQL() { return "[nregion]"; }
void CNregion::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
  RFX_Byte(pFX, "[GRUPREG]", m_GRUPREG);
  RFX_Text(pFX, "[NAMREG]", m_NAMREG, 255);
  RFX_Text(pFX, "[PATH]", m_PATH, 255);
}

CTypTrosk::CTypTrosk(CDatabNet* db) : CRecordNet(db, "TypTrosk") {
  m_TYPTROSK = m_VIDOBJ = 0;
  m_nFields = 3;
  m_nDefaultType = snapshot;
}
CString CTypTrosk::GetDefaultConnect() { return OwnConnect(m_pDatabase); }
CString CTypTrosk::GetDefaultSQL() { return "[typtrosk]"; }
void CTypTrosk::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[TYPTROSK]", m_TYPTROSK);
  RFX_Text(pFX, "[NAMSCHEM]", m_NAMSCHEM, 255);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
}

// ---- row counter

CCount::CCount(CDatabNet* db, CString table) : CRecordset(db) {
  // SUM(1) adds one for each row that passes the filter, and the alias gives the result the column
  // name that DoFieldExchange binds. The table name is joined as it stands, so the caller supplies
  // any brackets.
  m_strSQL = "SELECT SUM(1) AS COUNT FROM " + table;
  m_COUNT = 0;
  m_nFields = 1;
  m_nDefaultType = snapshot;
}
CString CCount::GetDefaultSQL() { return "[COUNT]"; }
void CCount::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[COUNT]", m_COUNT);
}

// Returns 0 for a null or closed database, an unknown table, a failed query and a table with no
// matching rows alike, so a caller can't tell an error from an empty result.
long GetCount(CDatabNet* db, CString table, CString filter) {
  if (!db || !db->IsOpen()) return 0;
  SrcDescr tables(db);
  int index = tables.isTable(table);
  if (index < 0) return 0;
  // The table's own name as the catalogue has it, so that nothing of the caller's text becomes SQL.
  CCount count(db, "[" + tables.m_names[index] + "]");
  // The filter has to be in place before Open, which builds the statement from it.
  count.m_strFilter = filter;
  long result = 0;
  try {
    if (!count.Open(CRecordset::snapshot, count.m_strSQL, CRecordset::readOnly)) return 0;
    // SUM over no rows yields one row holding NULL, not zero; the null test turns that into the 0
    // already in result.
    if (!count.IsEOF() && !count.IsFieldNull(&count.m_COUNT)) result = count.m_COUNT;
    count.Close();
  } catch (CException* e) {
    // MFC exceptions caught by pointer are released with Delete, not with the delete operator.
    e->Delete();
    return 0;
  }
  return result;
}

// ---- the editing catalogue

CEquipArray::CEquipArray() {}
CEquipArray::~CEquipArray() {}

namespace {
// Success needs both a return of exactly 1 and an open set. The options are none, not readOnly,
// because the callers add, edit or delete rows; a caller that wants one row sets m_strFilter
// first.
bool OpenForWriting(CRecordNet& rs) { return rs.OpenNet("", CRecordset::none, "", AFX_DB_USE_DEFAULT_TYPE) == 1 && rs.IsOpen(); }
CString KeyFilter(int codequip, int codtpequip) {
  CString f;
  // Codes 12 and 3 give "CODEQUIP=12 AND CODTPEQUIP=3", the pair by which both Cor methods find
  // their row.
  f.Format("CODEQUIP=%d AND CODTPEQUIP=%d", codequip, codtpequip);
  return f;
}
}  // namespace

// Gives the symbol the lowest free type under its equipment code and a figure number after the
// last occupied one, handing both back through info and numfig. With types 1 to 255 all in use
// nothing is added and info.CODTPEQUIP stays 0, which is how the caller can recognise it.
void CEquipArray::AddNewGlobal(CString text, CEquipInfo& info, int& numfig, CDatabNet* dbGl) {
  numfig = 0;
  info.CODTPEQUIP = 0;
  // One flag for each byte value. If entries 1, 2 and 5 have this CODEQUIP with types 1, 2 and 4,
  // the search below stops at type 3 and the new figure number is 6.
  bool taken[256] = {};
  // Figure numbers start at 1, so index 0 is passed over here and in AddNewLocal.
  for (int i = 1; i < GetSize(); ++i)
    if (const CPrimitivEntry* e = Entry(i)) {
      numfig = i;
      if (e->m_info.CODEQUIP == info.CODEQUIP) taken[e->m_info.CODTPEQUIP] = true;
    }
  int type = 1;
  while (type <= 255 && taken[type]) ++type;
  if (type > 255) return;
  info.CODTPEQUIP = (BYTE)type;
  ++numfig;
  // The catalogue is changed before the table, so the entry stays in memory even when the table
  // can't be opened.
  Add(numfig, text, info);
  CEquipGl gl(dbGl);
  if (!OpenForWriting(gl)) return;
  // AddNew prepares an empty record, so the values must be assigned after it and before UpdateNet.
  gl.AddNew();
  gl.m_CODEQUIP = info.CODEQUIP;
  gl.m_CODTPEQUIP = info.CODTPEQUIP;
  gl.m_NTPEQUIP = info.NTPEQUIP;
  gl.m_PRIMITIV = text;
  gl.UpdateNet(0);
  gl.Close();
}

// Puts a symbol in the first free figure number, filling gaps: with 1, 2 and 4 valid it takes 3.
// The code pair in info is used as given, unlike in AddNewGlobal, which picks the type itself.
void CEquipArray::AddNewLocal(CString text, CEquipInfo info, CDatabNet* db) {
  int n = 1;
  while (n < GetSize() && IsValid(n)) ++n;
  info.NECPIPE = text.Find('I') >= 0 ? 1 : 0;
  Add(n, text, info);
  CEquipPrim equip(db);
  if (!OpenForWriting(equip)) return;
  equip.AddNew();
  equip.m_NUMFIG = n;
  equip.m_CODEQUIP = info.CODEQUIP;
  equip.m_CODTPEQUIP = info.CODTPEQUIP;
  equip.m_NTPEQUIP = info.NTPEQUIP;
  equip.m_NECPIPE = info.NECPIPE;
  if (equip.m_bSTRUCT) equip.m_STRUCT = info.STRUCT;
  if (equip.m_bPROPORTIONAL) equip.m_PROPORTIONAL = info.PROPORTIONAL;
  // These columns start out as NULL whatever info holds for them; the local Cor can fill NECNAM
  // and WHATEQ later.
  equip.SetFieldNull(&equip.m_NECNAM);
  equip.SetFieldNull(&equip.m_WHATEQ);
  if (equip.m_bNUMMASK) equip.SetFieldNull(&equip.m_NUMMASK);
  if (equip.m_bCODTECH) equip.SetFieldNull(&equip.m_CODTECH);
  equip.UpdateNet(0);
  equip.Close();
}

// Changes the global symbol's text and name, in the catalogue by figure number and in the table by
// code pair. The pair is the search key, so it can't be changed through this call, and a missing
// row is not created.
void CEquipArray::Cor(int numfig, CString text, CEquipInfo info, CDatabNet* dbGl) {
  CPrimitivArray::Cor(numfig, text, info);
  CEquipGl gl(dbGl);
  gl.m_strFilter = KeyFilter(info.CODEQUIP, info.CODTPEQUIP);
  if (!OpenForWriting(gl)) return;
  if (!gl.IsEOF()) {
    gl.Edit();
    gl.m_NTPEQUIP = info.NTPEQUIP;
    gl.m_PRIMITIV = text;
    gl.UpdateNet(0);
  }
  gl.Close();
}

// The local counterpart of the method above, for the properties without the symbol text. NECPIPE
// is stored as given here, not derived from the text, and NUMMASK and CODTECH keep their stored
// values.
void CEquipArray::Cor(int numfig, CEquipInfo info, CDatabNet* db) {
  CPrimitivArray::Cor(numfig, info);
  CEquipPrim equip(db);
  equip.m_strFilter = KeyFilter(info.CODEQUIP, info.CODTPEQUIP);
  if (!OpenForWriting(equip)) return;
  if (!equip.IsEOF()) {
    equip.Edit();
    equip.m_NTPEQUIP = info.NTPEQUIP;
    equip.m_NECNAM = info.NECNAM;
    equip.m_NECPIPE = info.NECPIPE;
    if (equip.m_bSTRUCT) equip.m_STRUCT = info.STRUCT;
    if (equip.m_bPROPORTIONAL) equip.m_PROPORTIONAL = info.PROPORTIONAL;
    // In memory 255 stands for "no value" in WHATEQ; the table holds NULL for it.
    if (info.WHATEQ == 255)
      equip.SetFieldNull(&equip.m_WHATEQ);
    else
      equip.m_WHATEQ = info.WHATEQ;
    equip.UpdateNet(0);
  }
  equip.Close();
}

// Finds the row by NUMFIG, the same number AddNewLocal used as catalogue index, and not by code
// pair. The global table is left alone.
void CEquipArray::Del(int numfig, CDatabNet* db) {
  Remove(numfig);
  CEquipPrim equip(db);
  equip.m_strFilter.Format("NUMFIG=%d", numfig);
  if (!OpenForWriting(equip)) return;
  // Only a row that is there is deleted: a figure number without a row changes only the catalogue.
  if (!equip.IsEOF()) equip.DeleteNet();
  equip.Close();
}
