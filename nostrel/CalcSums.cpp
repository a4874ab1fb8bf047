// Sums of loads and supplies per calculation component, one consumer's loads, and the heat losses
// of pipe sections.
#include "nostrel/CalcSums.h"

#include "Calc.h"
#include "db/CFieldExchange.h"
#include "tolvar/StrFunc.h"

namespace {
// The leading line break and trailing space let the statement texts be joined on directly, with no
// separator of their own.
const char* const kJoin = "\nINNER JOIN ";
// The archive of the sections' heat losses by year.
const char* const kHeatLossTable = "ArcSiteHeatLoss";
}  // namespace

// Regime 2 works on the tables and columns ending in "c"; any other value takes the names without
// a suffix. The base class gets an empty statement, because the text is only known at opening.
CSumRecordset::CSumRecordset(CDatabNet* db, int regime)
    : CRecordNet(db, ""), m_nRegime(regime), m_strSuffix(regime == 2 ? "c" : "") {}

// Each %1!s! in the statement becomes the suffix, so lnode%1!s! reads lnodec in regime 2 and lnode
// otherwise. A component of 0 or less leaves out the HAVING clause and gives one row per
// component.
int CSumRecordset::Open(int glcomp) {
  CString sql = FormatNumbered(SumStatement(glcomp > 0).GetString(), m_strSuffix.GetString());
  return OpenStatement(sql, glcomp > 0 ? glcomp : -1);
}

// The text must hold a ? exactly when param is above 0, since that alone decides whether a
// parameter is bound.
int CSumRecordset::OpenStatement(const CString& sql, long param) {
  m_nParam = param;
  m_nParams = param > 0 ? 1 : 0;
  // The statement with its condition or without decides the parameters bound at the opening: a
  // change opens anew instead of re-querying the other statement.
  if (IsOpen()) {
    // Open(5) followed by Open(7) gives the same text, so only the new m_nParam is bound again;
    // Open(0) after that has no HAVING and takes the path through Close.
    if (sql == m_strTableOrSql) return RequeryNet();
    Close();
  }
  m_strTableOrSql = sql;
  TRACELONG(sql + "\n");
  return OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly);
}

// Pass the bound member itself, not a copy: IsFieldNull finds the column by the member's address.
// A sum over nothing but nulls is itself null and counts as 0 here.
double CSumRecordset::ValueOf(double& field) {
  return IsFieldNull(&field) ? 0.0 : field;
}

// Must come after the output columns in each DoFieldExchange, as every RFX call after the switch
// to param binds a parameter instead of a column.
void CSumRecordset::ExchangeParam(CFieldExchange* pFX) {
  if (m_nParams == 0) return;
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Long(pFX, "[GLCOMPParam]", m_nParam);
}

CSumComcons::CSumComcons(CDatabNet* db, int regime) : CSumRecordset(db, regime) {
  // m_nFields has to equal the number of output RFX calls in DoFieldExchange.
  m_nFields = 4;
}

// The inner join yields no row for a component without comcons records, so a caller finds an empty
// set there, not zeros. QWATERP carries no suffix and is the same column in both regimes.
CString CSumComcons::SumStatement(bool having) const {
  CString sql = CString("SELECT lnode%1!s!.GLCOMP, Sum(comcons.QWATERP) AS Sum_QWATERP, Sum(comcons.QHW%1!s!) AS "
                        "Sum_QHW, Sum(comcons.QHWI%1!s!) AS Sum_QHWI FROM lnode%1!s!") +
                kJoin + "comcons ON lnode%1!s!.LNODE = comcons.LNODE%1!s! GROUP BY lnode%1!s!.GLCOMP";
  if (having) sql += " HAVING lnode%1!s!.GLCOMP=?";
  return sql;
}

void CSumComcons::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[GLCOMP]", m_GLCOMP);
  RFX_Double(pFX, "[Sum_QWATERP]", m_Sum_QWATERP);
  RFX_Double(pFX, "[Sum_QHW]", m_Sum_QHW);
  RFX_Double(pFX, "[Sum_QHWI]", m_Sum_QHWI);
  ExchangeParam(pFX);
}

CSumSource::CSumSource(CDatabNet* db, int regime) : CSumRecordset(db, regime) {
  m_nFields = 2;
}

// A source with ends 1 and 2 joins to two rows; the filter keeps end 1, so its QPOINT is added
// once.
CString CSumSource::SumStatement(bool having) const {
  // Only the supply-line ends (odd NODEXT) of the sources count.
  CString sql = CString("SELECT lnode%1!s!.GLCOMP, Sum(SOURCE.QPOINT%1!s!) AS Sum_QPOINT FROM (source") + kJoin +
                "nodext ON source.NUMNODE=nodext.NUMNODE) " + kJoin +
                "lnode%1!s! ON nodext.LNODE%1!s! = lnode%1!s!.LNODE WHERE nodext.NODEXT Mod 2=1 GROUP BY "
                "lnode%1!s!.GLCOMP ";
  if (having) sql += "HAVING (lnode%1!s!.GLCOMP=?)";
  return sql;
}

void CSumSource::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[GLCOMP]", m_GLCOMP);
  RFX_Double(pFX, "[Sum_QPOINT]", m_Sum_QPOINT);
  ExchangeParam(pFX);
}

// The optional columns are looked up once, because the SELECT list, the field count and the
// exchange must all agree on them. With LOADV alone present there are 3 + 1 = 4 fields.
CSumCons::CSumCons(CDatabNet* db, int regime) : CSumRecordset(db, regime) {
  m_bLOADV = HasTableColumn(db, "consumer", "LOADV");
  m_bLOADC = HasTableColumn(db, "consumer", "LOADC");
  m_bLOADT = HasTableColumn(db, "consumer", "LOADT");
  m_nFields = 3 + (m_bLOADV ? 1 : 0) + (m_bLOADC ? 1 : 0) + (m_bLOADT ? 1 : 0);
}

CString CSumCons::SumStatement(bool having) const {
  CString sql = "SELECT lnode%1!s!.GLCOMP, Sum(LOADH) AS Sum_LOADH, Sum(LOADHW) AS Sum_LOADHW ";
  if (m_bLOADV) sql += ",Sum(LOADV) AS Sum_LOADV ";
  if (m_bLOADC) sql += ",Sum(LOADC) AS Sum_LOADC ";
  if (m_bLOADT) sql += ",Sum(LOADT) AS Sum_LOADT ";
  sql += CString("FROM (consumer") + kJoin + "comcons ON consumer.NUMNODE=comcons.NUMNODE) " + kJoin +
         "lnode%1!s! ON comcons.LNODE%1!s! = lnode%1!s!.LNODE GROUP BY lnode%1!s!.GLCOMP ";
  if (having) sql += "HAVING (lnode%1!s!.GLCOMP=?)";
  return sql;
}

// After this opening m_GLCOMP holds the consumer's NUMNODE, and GetSumLoad gives that one
// consumer's total. A numnode of 0 or less reads all consumers.
int CSumCons::OpenCons(long numnode) {
  // The same columns by position: NUMNODE in place of the component, the loads in place of sums.
  CString sql = "SELECT [NUMNODE], [LOADH], [LOADHW] ";
  if (m_bLOADV) sql += ",[LOADV] ";
  if (m_bLOADC) sql += ",[LOADC] ";
  if (m_bLOADT) sql += ",[LOADT] ";
  sql += "FROM consumer ";
  if (numnode > 0) sql += "WHERE [NUMNODE]=? ";
  return OpenStatement(sql, numnode > 0 ? numnode : -1);
}

void CSumCons::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[GLCOMP]", m_GLCOMP);
  RFX_Double(pFX, "[Sum_LOADH]", m_Sum_LOADH);
  RFX_Double(pFX, "[Sum_LOADHW]", m_Sum_LOADHW);
  // The optional fields follow in the order in which both statements append them: V, C, T.
  if (m_bLOADV) RFX_Double(pFX, "[Sum_LOADV]", m_Sum_LOADV);
  if (m_bLOADC) RFX_Double(pFX, "[Sum_LOADC]", m_Sum_LOADC);
  if (m_bLOADT) RFX_Double(pFX, "[Sum_LOADT]", m_Sum_LOADT);
  ExchangeParam(pFX);
}

// Nulls count as 0: loads of 10, null and 5 give 15. A field whose column is absent was never
// bound, so its flag is tested before it is read.
double CSumCons::GetSumLoad() {
  double sum = ValueOf(m_Sum_LOADH) + ValueOf(m_Sum_LOADHW);
  if (m_bLOADV) sum += ValueOf(m_Sum_LOADV);
  if (m_bLOADC) sum += ValueOf(m_Sum_LOADC);
  if (m_bLOADT) sum += ValueOf(m_Sum_LOADT);
  return sum;
}

CRTTLoss::CRTTLoss(CDatabNet* db, const CString& cc) : CRecordNet(db, ""), m_strCC(cc) {
  m_nFields = 9;
}

// Returns only the joined tables; the recordset builds the SELECT from the names in
// DoFieldExchange. An edge matches the section of its branch whose TFB equals its FLAGB. No year
// is chosen here, so an edge can come back once for each archived year.
CString CRTTLoss::GetDefaultSQL() {
  CString t = kHeatLossTable, l = "ledge" + m_strCC;
  return "(" + l + kJoin + "site ON " + l + ".NBRANCH=site.NBRANCH AND " + l + ".FLAGB=site.TFB)" + kJoin + t +
         " ON site.NBRANCH=" + t + ".NBRANCH AND site.TFB=" + t + ".TFB";
}

void CRTTLoss::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NLEDGE]", m_NLEDGE);
  // NBRANCH and TFB occur in more than one joined table, so they need the table name to be
  // unambiguous.
  RFX_Long(pFX, "site.NBRANCH", m_NBRANCH);
  RFX_Byte(pFX, "site.TFB", m_TFB);
  RFX_Int(pFX, "[YEAR]", m_YEAR);
  RFX_Single(pFX, "[LENGTH]", m_LENGTH);
  RFX_Single(pFX, "[TemphD]", m_TemphD);
  RFX_Single(pFX, "[TemphI]", m_TemphI);
  RFX_Single(pFX, "[TempEnvir]", m_TempEnvir);
  RFX_Single(pFX, "[sploss]", m_sploss);
}

// The loss per unit of length times the section's length: 50 over 120 gives 6000. If either is
// null the result is 0.
double CRTTLoss::GetLoss() {
  if (IsFieldNull(&m_sploss) || IsFieldNull(&m_LENGTH)) return 0;
  return double(m_sploss) * double(m_LENGTH);
}

// Depends on the TFB of the current row, so a row must have been read first; every value other
// than 1 takes TemphI.
float CRTTLoss::GetTemph() const {
  return m_TFB == 1 ? m_TemphD : m_TemphI;
}
