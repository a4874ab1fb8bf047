// The consumer editor's small recordsets: one table each, their columns bound by name, optional
// columns only where the table has them.
#include <cctype>

#include "EbrasolText.h"
#include "ebrasol/Recordsets.h"

namespace {

// The count of the indexes that are not -1.
UINT Present(std::initializer_list<int> indexes) {
  UINT n = 0;
  // Index 0 counts as present, since it is a valid column position.
  for (int i : indexes) n += i >= 0 ? 1 : 0;
  return n;
}

}  // namespace

CEAdm::CEAdm(CDatabNet* db) : CRecordNetNullZero(db, "adm") {
  // MFC needs m_nFields to equal the number of columns bound in DoFieldExchange. This holds for
  // each recordset below, so a column added to one has to be added to the other.
  m_nFields = 2;
}

void CEAdm::DoFieldExchange(CFieldExchange* pFX) {
  // The field type has to be set before the first column is bound; MFC uses it to tell output
  // columns from parameters.
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NREGADM]", m_NREGADM);
  Bind(pFX, "[NAMADM]", m_NAMADM);
}

CEBranch::CEBranch(CDatabNet* db) : CRecordNetNullZero(db, "branch") {
  // Optional columns are looked up while the recordset is built, so the base has to be usable by
  // then. The index is -1 when the table lacks the column.
  m_iNUMMAIN = isField("NUMMAIN");
  m_iLOGM = isField("LOGM");
  // Four fixed columns and those found: a table with NUMMAIN but no LOGM gives 5.
  m_nFields = 4 + Present({m_iNUMMAIN, m_iLOGM});
}

void CEBranch::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "branch.NBRANCH", m_NBRANCH);
  Bind(pFX, "branch.NUMNODE", m_NUMNODE);
  Bind(pFX, "branch.ANUMNODE", m_ANUMNODE);
  Bind(pFX, "branch.NPARAL", m_NPARAL);
  // The test must match the one used for the count. Asking for a column the table lacks would make
  // the query fail.
  if (m_iNUMMAIN >= 0) Bind(pFX, "branch.NUMMAIN", m_NUMMAIN);
  if (m_iLOGM >= 0) Bind(pFX, "branch.LOGM", m_LOGM);
}

CECnvolt::CECnvolt(CDatabNet* db) : CRecordNetNullZero(db, "cnvolt") {
  m_nFields = 3;
}

void CECnvolt::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[codv]", m_codv);
  Bind(pFX, "[namev]", m_namev);
  Bind(pFX, "[volt]", m_volt);
}

CECodtech::CECodtech(CDatabNet* db) : CRecordNetNullZero(db, "codtech") {
  m_nFields = 3;
}

// Sets the filter and the order for one class. It has to be called before the recordset is opened,
// because both go into the query at that point.
void CECodtech::OfClass(long codclas) {
  m_strFilter.Format("CODCLAS = %ld", codclas);
  m_strSort = "CODSCLAS";
}

void CECodtech::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[CODCLAS]", m_CODCLAS);
  Bind(pFX, "[CODSCLAS]", m_CODSCLAS);
  Bind(pFX, "[NAME]", m_NAME);
}

// The table is named by the caller, so one class serves several tables that share these three
// columns.
CEMetaGlobNam::CEMetaGlobNam(CDatabNet* db, CString table) : CRecordNetNullZero(db, table) {
  m_nFields = 3;
}

void CEMetaGlobNam::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[ClassID]", m_ClassID);
  Bind(pFX, "[ClassValueID]", m_ClassValueID);
  Bind(pFX, "[ClassValue]", m_ClassValue);
}

// Reads one class into m_codes and m_names, which match by index. It returns 1 if there is at
// least one row and -1 for a bad id, a failed open or an empty class; both lists are emptied
// first, so after -1 they hold nothing from an earlier call.
int CEMetaGlobNam::Load(const CString& classId) {
  m_codes.clear();
  m_names.clear();
  // The class id goes into the filter: a number only.
  if (classId.IsEmpty()) return -1;
  // "12" passes, while "-1" and "1 2" are refused. The cast is needed because isdigit is undefined
  // for negative char values, which letters outside ASCII can have.
  for (int i = 0; i < classId.GetLength(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(classId[i]))) return -1;
  m_strFilter = "ClassID=" + classId;
  // In code order on every engine.
  m_strSort = "ClassValueID";
  if (OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) != 1) return -1;
  if (IsEOF()) {
    // The recordset is open at this point, so it is closed before the early return as well.
    Close();
    return -1;
  }
  for (; !IsEOF(); MoveNext()) {
    // MoveNext overwrites the bound members, so each row is copied before the next one is read.
    m_codes.push_back(m_ClassValueID);
    m_names.push_back(m_ClassValue);
  }
  Close();
  return 1;
}

CECompar::CECompar(CDatabNet* db) : CRecordNetNullZero(db, "compar") {
  m_iHREGIME = isField("HREGIME");
  m_iTYPDAT = isField("TYPDAT");
  m_iREGIME = isField("REGIME");
  m_iHCALC = isField("HCALC");
  m_iEREGIME = isField("EREGIME");
  m_iGREGIME = isField("GREGIME");
  m_iCLOADCIRC = isField("CLOADCIRC");
  // All seven columns are optional, so the count runs from 0 to 7. The order of the indexes here
  // need not follow the order of binding, since they are merely counted.
  m_nFields = Present({m_iHREGIME, m_iTYPDAT, m_iREGIME, m_iHCALC, m_iEREGIME, m_iGREGIME, m_iCLOADCIRC});
}

void CECompar::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  if (m_iTYPDAT >= 0) Bind(pFX, "[TYPDAT]", m_TYPDAT);
  if (m_iHREGIME >= 0) Bind(pFX, "[HREGIME]", m_HREGIME);
  if (m_iREGIME >= 0) Bind(pFX, "[REGIME]", m_REGIME);
  if (m_iGREGIME >= 0) Bind(pFX, "[GREGIME]", m_GREGIME);
  if (m_iEREGIME >= 0) Bind(pFX, "[EREGIME]", m_EREGIME);
  if (m_iHCALC >= 0) Bind(pFX, "[HCALC]", m_HCALC);
  if (m_iCLOADCIRC >= 0) Bind(pFX, "[CLOADCIRC]", m_CLOADCIRC);
}

CEConsFeed::CEConsFeed(CDatabNet* db) : CRecordNetNullZero(db, "consfeed") {
  m_nFields = 5;
}

void CEConsFeed::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[CODCONS]", m_CODCONS);
  Bind(pFX, "[NAMCONS]", m_NAMCONS);
  Bind(pFX, "[numf]", m_numf);
  Bind(pFX, "[numsf]", m_numsf);
  Bind(pFX, "[loadel]", m_loadel);
}

CEConsumer::CEConsumer(CDatabNet* db) : CRecordNetNullZero(db, "consumer") {
  // No columns are counted at construction; whoever binds columns has to raise m_nFields to match.
  m_nFields = 0;
}

CEDesspace::CEDesspace(CDatabNet* db) : CRecordNetNullZero(db, "desspace") {
  m_nFields = 5;
}

void CEDesspace::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[PERSON]", m_PERSON);
  Bind(pFX, "[NUMSPACE]", m_NUMSPACE);
  Bind(pFX, "[NAMESPACE]", m_NAMESPACE);
  Bind(pFX, "[TYPSPACE]", m_TYPSPACE);
  Bind(pFX, "[NUMPOINT]", m_NUMPOINT);
}

CEFeeder::CEFeeder(CDatabNet* db) : CRecordNetNullZero(db, "feeder") {
  m_nFields = 2;
}

void CEFeeder::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[numf]", m_numf);
  Bind(pFX, "[namf]", m_namf);
}

CEFunccons::CEFunccons(CDatabNet* db) : CRecordNetNullZero(db, "funccons") {
  m_nFields = 3;
}

void CEFunccons::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[CODFUNC]", m_CODFUNC);
  Bind(pFX, "[NAMFUNC]", m_NAMFUNC);
  Bind(pFX, "[THOUSE]", m_THOUSE);
}

CEGlcomp::CEGlcomp(CDatabNet* db, CString table) : CRecordNetNullZero(db, table) {
  m_nFields = 3;
}

void CEGlcomp::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // The column prefix is taken from the table passed to the constructor, so m_strTableOrSql has to
  // be a plain table name and not a join or a query.
  Bind(pFX, m_strTableOrSql + ".GLCOMP", m_GLCOMP);
  Bind(pFX, m_strTableOrSql + ".CALC", m_CALC);
  Bind(pFX, m_strTableOrSql + ".NAMECOMP", m_NAMECOMP);
}

CEHg::CEHg(CDatabNet* db) : CRecordNetNullZero(db, "hg") {
  m_nFields = 3;
}

void CEHg::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[CODHG]", m_CODHG);
  Bind(pFX, "[HOURG]", m_HOURG);
  Bind(pFX, "[COEFHG]", m_COEFHG);
}

CEHgsort::CEHgsort(CDatabNet* db) : CRecordNetNullZero(db, "hgsort") {
  m_nFields = 2;
}

void CEHgsort::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[CODHG]", m_CODHG);
  Bind(pFX, "[NAMHG]", m_NAMHG);
}

// The table name is left empty because the source is the join returned by GetDefaultSQL.
CEListname::CEListname(CDatabNet* db) : CRecordNetNullZero(db, "") {
  m_nFields = 3;
}

CString CEListname::GetDefaultSQL() {
  // No column of TpListNm is bound; the join is there so that a filter can use its columns, as the
  // list of main lines does with TpListNm.TYPADR. A name whose type has no row in TpListNm drops
  // out.
  return "listname INNER JOIN TpListNm ON listname.TYPNAM = TpListNm.NUMTPNAM";
}

void CEListname::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "listname.NUMNAME", m_NUMNAME);
  Bind(pFX, "listname.NAME", m_NAME);
  Bind(pFX, "listname.TYPNAM", m_TYPNAM);
}

CENameAdr::CENameAdr(CDatabNet* db, CString table, int addressLevel) : CRecordNetNullZero(db, table) {
  // Level 2 adds the distr column; other levels read three.
  m_nFields = addressLevel == 2 ? 4 : 3;
}

void CENameAdr::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NUMAREA]", m_NUMAREA);
  Bind(pFX, "[street]", m_street);
  Bind(pFX, "[ADDRESS]", m_ADDRESS);
  // The count doubles as the flag for distr. Adding another column to this class would change the
  // count and has to change this test too.
  if (m_nFields == 4) Bind(pFX, "[distr]", m_distr);
}

CEService::CEService(CDatabNet* db) : CRecordNetNullZero(db, "service") {
  m_nFields = 2;
}

void CEService::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NREGSERV]", m_NREGSERV);
  Bind(pFX, "[NAMSERV]", m_NAMSERV);
}

CESite::CESite(CDatabNet* db, CString table) : CRecordNetNullZero(db, table) {
  m_nFields = 0;
}

CESpacelist::CESpacelist(CDatabNet* db) : CRecordNetNullZero(db, "spacelist") {
  m_nFields = 4;
}

void CESpacelist::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[PERSON]", m_PERSON);
  Bind(pFX, "[VIDOBJ]", m_VIDOBJ);
  Bind(pFX, "[NUM]", m_NUM);
  Bind(pFX, "[NUMSPACE]", m_NUMSPACE);
}

CESpecflow::CESpecflow(CDatabNet* db) : CRecordNetNullZero(db, "specflow") {
  m_iTTOHNOM = isField("TTOHNOM");
  m_iTFROMHNOM = isField("TFROMHNOM");
  m_iTDIRANOM = isField("TDIRANOM");
  // Fourteen fixed columns, thirteen bound before the optional ones and NAMESPF after them; a
  // table with all three optional columns gives 17.
  m_nFields = 14 + Present({m_iTTOHNOM, m_iTFROMHNOM, m_iTDIRANOM});
}

void CESpecflow::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[CODSPF]", m_CODSPF);
  Bind(pFX, "[OTOPZ]", m_OTOPZ);
  Bind(pFX, "[OTOPN]", m_OTOPN);
  Bind(pFX, "[OTOPP]", m_OTOPP);
  Bind(pFX, "[GV_O]", m_GV_O);
  Bind(pFX, "[GV_PAR]", m_GV_PAR);
  Bind(pFX, "[GV_POS]", m_GV_POS);
  Bind(pFX, "[GV_SM]", m_GV_SM);
  Bind(pFX, "[GV_C]", m_GV_C);
  Bind(pFX, "[VENT]", m_VENT);
  Bind(pFX, "[TECHZ]", m_TECHZ);
  Bind(pFX, "[TECHO]", m_TECHO);
  Bind(pFX, "[COND]", m_COND);
  if (m_iTTOHNOM >= 0) Bind(pFX, "[TTOHNOM]", m_TTOHNOM);
  if (m_iTFROMHNOM >= 0) Bind(pFX, "[TFROMHNOM]", m_TFROMHNOM);
  if (m_iTDIRANOM >= 0) Bind(pFX, "[TDIRANOM]", m_TDIRANOM);
  // Bound last but not optional, so it belongs to the fixed fourteen.
  Bind(pFX, "[NAMESPF]", m_NAMESPF);
}

// Returns the codes and names of one class in the order of CODSCLAS. A null base, a failed open
// and a class without rows all give an empty vector, so the caller can't tell them apart.
std::vector<std::pair<long, CString>> EbrasolCodtech(CDatabNet* db, long codclas) {
  std::vector<std::pair<long, CString>> values;
  if (!db) return values;
  CECodtech codtech(db);
  codtech.OfClass(codclas);
  if (codtech.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) != 1) return values;
  for (; !codtech.IsEOF(); codtech.MoveNext()) values.push_back({long(codtech.m_CODSCLAS), codtech.m_NAME});
  codtech.Close();
  return values;
}
