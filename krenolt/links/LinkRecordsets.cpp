/*
 * Binds database rows to member variables: branches with the nodes at both ends, sites, names,
 * external tasks and break marks. Each recordset class fixes its column count, and its filter if
 * it has one, in the constructor, gives the tables from GetDefaultSQL and binds the columns in
 * DoFieldExchange. These must agree: the number of output calls has to equal m_nFields for the
 * same flags. Three of the classes look up optional columns in the constructor and leave out those
 * the database lacks. HasSiteRecords opens and closes a recordset of its own.
 */
#include "krenolt/LinkRecordsets.h"

#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

namespace {
const char kJoin[] = "\nINNER JOIN ";
const char kLeftJoin[] = "\nLEFT JOIN ";

// Puts cc in place of every %1!s! mark; text is a copy, so the caller's string stays. With cc "2",
// ledge%1!s!.FLAGB= becomes ledge2.FLAGB=.
CString Suffixed(CString text, const CString& cc) {
  text.Replace("%1!s!", cc);
  return text;
}
}  // namespace

CVospDir::CVospDir(CDatabNet* db, int system, int regime, int flagb)
    : CRecordNet(db, ""),
      m_nSystem(system),
      m_nRegime(regime),
      m_nFlagb(flagb),
      m_strCC(GetCC(system, regime)) {
  if (db && db->isTable("site") >= 0) {
    CRecordNet site(db, "site");
    m_bContra = site.isField("CONTRA") >= 0;
  }
  // The counts follow DoFieldExchange: 3 branch columns plus 2 from the node tables, plus CONTRA
  // when present, or else 3 plus 7. On the second path only heat systems filter by flagb; the
  // others take 0.
  if (IsSystemKanal(system)) {
    m_nFields = m_bContra ? 6 : 5;
  } else {
    m_nFields = 10;
    CString value;
    value.Format("%d", IsSystemHeat(system) ? flagb : 0);
    m_strFilter = Suffixed("ledge%1!s!.FLAGB=", m_strCC) + value;
  }
}

// Both ends of a branch come from the same node table, so it is joined twice and the ANUMNODE end
// goes under an alias with _1. Inner joins drop a branch that lacks either node, while the left
// join keeps one without a site row, whose CONTRA is then null.
CString CVospDir::GetDefaultSQL() {
  if (IsSystemKanal(m_nSystem))
    return CString("((branch") + kJoin +
           "nodext ON (branch.NBRANCH=nodext.NBRANCH) AND (branch.NUMNODE=nodext.NUMNODE))" + kJoin +
           "nodext AS nodext_1 ON (nodext_1.NBRANCH=branch.NBRANCH) AND (branch.ANUMNODE=nodext_1.NUMNODE))" +
           kLeftJoin + "site ON branch.NBRANCH = site.NBRANCH";
  return Suffixed(CString("((((((branch") + kJoin + "ledge%1!s! ON branch.NBRANCH=ledge%1!s!.NBRANCH)" +
                      kJoin + "lnode%1!s! ON ledge%1!s!.LNODE=lnode%1!s!.LNODE)" + kJoin +
                      "lnode%1!s! AS lnode_1 ON ledge%1!s!.ALNODE=lnode_1.LNODE)" + kJoin +
                      "node ON branch.NUMNODE=node.NUMNODE)" + kJoin +
                      "node AS node_1 ON branch.ANUMNODE=node_1.NUMNODE))",
                  m_strCC);
}

void CVospDir::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[branch].[NBRANCH]", m_NBRANCH);
  RFX_Long(pFX, "[branch].[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[branch].[ANUMNODE]", m_ANUMNODE);
  if (IsSystemKanal(m_nSystem)) {
    RFX_Single(pFX, "[nodext].[GEODH]", m_GEODH);
    RFX_Single(pFX, "[nodext_1].[GEODH]", m_AGEODH);
    if (m_bContra) RFX_Bool(pFX, "[site].[CONTRA]", m_CONTRA);
    return;
  }
  // The alias lnode_1 carries no suffix in the query, so only the first end and the ledge table
  // get m_strCC.
  RFX_Long(pFX, "[lnode" + m_strCC + "].[NUMNODE]", m_LNUMNODE);
  RFX_Long(pFX, "[lnode_1].[NUMNODE]", m_ALNUMNODE);
  RFX_Single(pFX, "[node].[GEOHNODE]", m_GEOHNODE);
  RFX_Single(pFX, "[node_1].[GEOHNODE]", m_AGEOHNODE);
  RFX_Single(pFX, "[lnode" + m_strCC + "].[HEAD]", m_HEAD);
  RFX_Single(pFX, "[lnode_1].[HEAD]", m_AHEAD);
  RFX_Single(pFX, "[ledge" + m_strCC + "].[FLOW]", m_FLOW);
}

CRSite::CRSite(CDatabNet* db, long nbranch) : CRecordNet(db, "site"), m_NBRANCHParam(nbranch) {
  m_nFields = 2;
  // -1 asks for the whole table: no filter is set and no parameter is bound.
  if (nbranch != -1) {
    m_strFilter = "[NBRANCH]=?";
    m_nParams = 1;
  }
}

CString CRSite::GetDefaultSQL() {
  return "[site]";
}

void CRSite::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  RFX_Single(pFX, "[LENGTH]", m_LENGTH);
  if (m_nParams) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NBRANCH]", m_NBRANCHParam);
  }
}

// Has three answers: 1 for a row, 0 for none and -1 when the open fails, so the result must not be
// used as a plain yes or no.
int HasSiteRecords(CDatabNet* db, long nbranch) {
  CRSite site(db, nbranch);
  if (sOpen(&site, 1) != 1) return -1;
  int r = site.IsEOF() ? 0 : 1;
  site.Close();
  return r;
}

// ---- names of a source

CSelSqlX::CSelSqlX(CDatabNet* db, CString source, int names)
    : CRecordNet(db, source), m_strSource("[" + source + "]"), m_nNames(names) {
  m_names.SetSize(names);
  m_hasName.SetSize(names);
  // Num is always read; each name column found adds one. If names is 3 and the source has Name1
  // and Name3, the count is 3 and m_names[1] is not read.
  m_nFields = 1;
  for (int i = 0; i < names; ++i) {
    CString column;
    column.Format("Name%d", i + 1);
    m_hasName[i] = isField(column) >= 0;
    if (m_hasName[i]) ++m_nFields;
  }
}

CString CSelSqlX::GetDefaultSQL() {
  return m_strSource;
}

void CSelSqlX::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[Num]", m_Num);
  for (int i = 0; i < m_nNames; ++i) {
    if (!m_hasName[i]) continue;
    CString column;
    column.Format("[Name%d]", i + 1);
    RFX_Text(pFX, column, m_names[i], 255);
  }
}

CListname::CListname(CDatabNet* db) : CRecordNet(db, "listname") {
  m_nFields = 3;
}
CString CListname::GetDefaultSQL() {
  return "[listname]";
}
void CListname::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNAME]", m_NUMNAME);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
  RFX_Byte(pFX, "[TYPNAM]", m_TYPNAM);
}

CRGotoRegObj::CRGotoRegObj(CDatabNet* db) : CRecordNet(db, "") {
  m_nFields = 3;
}
CString CRGotoRegObj::GetDefaultSQL() {
  return "go2regobj";
}
void CRGotoRegObj::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUM]", m_NUM);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
}

// ---- external tasks

CRExtTask::CRExtTask(CDatabNet* db, int person, int vidobj, int codtech)
    : CRecordNet(db, "exttask"), m_PERSONParam(person), m_VIDOBJParam(vidobj), m_CODTECHParam(codtech) {
  m_nFields = 7;
  m_nParams = 3;
  // An empty column in a task row matches any value: a row with only VIDOBJ set is found for every
  // person and every CODTECH.
  m_strFilter =
      "([PERSON] Is Null OR [PERSON]=?) AND ([VIDOBJ] Is Null OR [VIDOBJ]=?) AND "
      "([CODTECH] Is Null OR [CODTECH]=?)";
}

CString CRExtTask::GetDefaultSQL() {
  return "[exttask]";
}

void CRExtTask::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[PERSON]", PERSON);
  RFX_Int(pFX, "[VIDOBJ]", VIDOBJ);
  RFX_Int(pFX, "[CODTECH]", CODTECH);
  RFX_Text(pFX, "[TASKNAME]", TASKNAME, 255);
  RFX_Text(pFX, "[TASKDESCR]", TASKDESCR, 255);
  RFX_Text(pFX, "[TASKPATH]", TASKPATH, 255);
  RFX_Text(pFX, "[MENUTEXTQ]", MENUTEXTQ, 255);
  // Parameters are bound to the question marks by position, so these calls must keep the filter's
  // order.
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Int(pFX, "[PERSON]", m_PERSONParam);
  RFX_Int(pFX, "[VIDOBJ]", m_VIDOBJParam);
  RFX_Int(pFX, "[CODTECH]", m_CODTECHParam);
}

// ---- break marks

CRShowBreak::CRShowBreak(CDatabNet* db, int variant)
    : CRecordNet(db, variant == 0   ? "ShowBreak"
                     : variant == 1 ? "ShowEquipBr"
                                    : ""),
      m_nVariant(variant) {
  if (variant >= 2) {
    m_nFields = variant == 2 ? 4 : 3;
    return;
  }
  m_bDistBr = isField("DISTBR") >= 0;
  m_bCoef = isField("COEFX") >= 0 && isField("COEFY") >= 0;
  m_nFields = m_bCoef ? 8 : 6;
}

CString CRShowBreak::GetDefaultSQL() {
  const CString b = "[brk_bran]";
  CString v3 = "(" + b + kJoin + "brk_site ON " + b + ".IDDAMAGE = brk_site.IDDAMAGE)";
  if (m_nVariant == 3) return v3;
  if (m_nVariant == 2) return "(" + v3 + kJoin + "site ON " + b + ".NBRANCH = site.NBRANCH)";
  return m_nVariant == 0 ? "ShowBreak" : "ShowEquipBr";
}

void CRShowBreak::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  if (m_nVariant >= 2) {
    RFX_Long(pFX, "[brk_bran].[IDDAMAGE]", m_IDDAMAGE);
    RFX_Long(pFX, "[brk_bran].[NBRANCH]", m_NBRANCH);
    RFX_Double(pFX, "[brk_site].[RASTBR]", m_DIST);
    if (m_nVariant == 2) RFX_Double(pFX, "[site].[LENGTH]", m_LENGTH);
    return;
  }
  RFX_Int(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUM]", m_NUM);
  // m_DIST holds a different measure under each name, and m_bDistBr tells which: ShowBreaks
  // divides DISTBR by Mash() but multiplies RASTBR by the line's length.
  RFX_Double(pFX, m_bDistBr ? "[DISTBR]" : "[RASTBR]", m_DIST);
  RFX_Long(pFX, "[BCOLOR]", m_BCOLOR);
  RFX_Long(pFX, "[ICOLOR]", m_ICOLOR);
  RFX_Int(pFX, "[NUMFIG]", m_NUMFIG);
  if (m_bCoef) {
    RFX_Double(pFX, "[COEFX]", m_COEFX);
    RFX_Double(pFX, "[COEFY]", m_COEFY);
  }
}

bool CRShowBreak::GetDistance(double* out) {
  // A null distance leaves *out untouched and returns false, so it cannot be taken for a break at
  // 0.
  if (IsFieldNull(&m_DIST)) return false;
  *out = m_DIST;
  return true;
}
