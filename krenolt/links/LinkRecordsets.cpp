#include "krenolt/LinkRecordsets.h"

#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

namespace {
const char kJoin[] = "\nINNER JOIN ";
const char kLeftJoin[] = "\nLEFT JOIN ";

CString Suffixed(CString text, const CString& cc) {
  text.Replace("%1!s!", cc);
  return text;
}
}  // namespace

CVospDir::CVospDir(CDatabNet* db, int system, int regime, int flagb)
    : CRecordNet(db, ""), m_nSystem(system), m_nRegime(regime), m_nFlagb(flagb), m_strCC(GetCC(system, regime)) {
  if (db && db->isTable("site") >= 0) {
    CRecordNet site(db, "site");
    m_bContra = site.isField("CONTRA") >= 0;
  }
  if (IsSystemKanal(system)) {
    m_nFields = m_bContra ? 6 : 5;
  } else {
    m_nFields = 10;
    CString value;
    value.Format("%d", IsSystemHeat(system) ? flagb : 0);
    m_strFilter = Suffixed("ledge%1!s!.FLAGB=", m_strCC) + value;
  }
}

CString CVospDir::GetDefaultSQL() {
  if (IsSystemKanal(m_nSystem))
    return CString("(((branch)") + kJoin +
           "nodext ON (branch.NBRANCH=nodext.NBRANCH) AND (branch.NUMNODE=nodext.NUMNODE))" + kJoin +
           "nodext AS nodext_1 ON (nodext_1.NBRANCH=branch.NBRANCH) AND (branch.ANUMNODE=nodext_1.NUMNODE))" +
           kLeftJoin + "site ON branch.NBRANCH = site.NBRANCH";
  return Suffixed(CString("((((((branch") + kJoin + "ledge%1!s! ON branch.NBRANCH=ledge%1!s!.NBRANCH)" + kJoin +
                      "lnode%1!s! ON ledge%1!s!.LNODE=lnode%1!s!.LNODE)" + kJoin +
                      "lnode%1!s! AS lnode_1 ON ledge%1!s!.ALNODE=lnode_1.LNODE)" + kJoin +
                      "node ON branch.NUMNODE=node.NUMNODE)" + kJoin + "node AS node_1 ON branch.ANUMNODE=node_1.NUMNODE))",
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
  if (nbranch != -1) {
    m_strFilter = "[NBRANCH]=?";
    m_nParams = 1;
  }
}

CString CRSite::GetDefaultSQL() { return "[site]"; }

void CRSite::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  RFX_Single(pFX, "[LENGTH]", m_LENGTH);
  if (m_nParams) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NBRANCH]", m_NBRANCHParam);
  }
}

int HasSiteRecords(CDatabNet* db, long nbranch) {
  CRSite site(db, nbranch);
  if (sOpen(&site, 1) != 1) return -1;
  int r = site.IsEOF() ? 0 : 1;
  site.Close();
  return r;
}
