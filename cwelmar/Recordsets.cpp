// The tables of the mode analysis: the pump passports and the stored queries that import the
// process-control measurements.
#include "cwelmar/Cwelmar.h"

CPasPumpSet::CPasPumpSet(CDatabNet* db) : CPumpRecordNet(db, "PASPUMP") {
  // Must equal the number of Bind calls in DoFieldExchange, 31 here; a column added or removed
  // there changes this count too.
  m_nFields = 31;
}

CString CPasPumpSet::GetDefaultSQL() {
  // A bare table name instead of a SELECT lets the recordset build its column list from the
  // bindings and append m_strFilter, as the equipment table does with NLABEL.
  return "[PASPUMP]";
}

void CPasPumpSet::DoFieldExchange(CFieldExchange* pFX) {
  // The field type has to be set before the first binding, since it tells the exchange that the
  // following members are result columns.
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NLABEL]", NLABEL);
  Bind(pFX, "[LABPUMP]", LABPUMP);
  Bind(pFX, "[System1]", System1);
  Bind(pFX, "[System2]", System2);
  Bind(pFX, "[System4]", System4);
  Bind(pFX, "[DIAMWH]", DIAMWH);
  Bind(pFX, "[NUMROLL]", NUMROLL);
  Bind(pFX, "[QMIN]", QMIN);
  Bind(pFX, "[QMAX]", QMAX);
  Bind(pFX, "[CodModHQ]", CodModHQ);
  Bind(pFX, "[HF]", HF);
  Bind(pFX, "[SF]", SF);
  Bind(pFX, "[BET]", BET);
  Bind(pFX, "[CodModNQ]", CodModNQ);
  Bind(pFX, "[P0]", P0);
  Bind(pFX, "[P1]", P1);
  Bind(pFX, "[ALF]", ALF);
  Bind(pFX, "[H0]", H0);
  Bind(pFX, "[WEIGHTP]", WEIGHTP);
  Bind(pFX, "[NumQ]", NumQ);
  Bind(pFX, "[QN0]", QN0);
  Bind(pFX, "[QN2]", QN2);
  Bind(pFX, "[QN4]", QN4);
  Bind(pFX, "[PowerEld]", PowerEld);
  Bind(pFX, "[VoltageEld]", VoltageEld);
  Bind(pFX, "[EfficiencyEld]", EfficiencyEld);
  Bind(pFX, "[Hopt]", Hopt);
  Bind(pFX, "[Nopt]", Nopt);
  Bind(pFX, "[Qopt]", Qopt);
  Bind(pFX, "[QoptLeft]", QoptLeft);
  Bind(pFX, "[QoptRight]", QoptRight);
}

CCopyDataSet::CCopyDataSet(CDatabNet* db) : CPumpRecordNet(db, "CopyDataASU") {
  // Matches the four bindings below and must change with them.
  m_nFields = 4;
}

CString CCopyDataSet::GetDefaultSQL() {
  return "[CopyDataASU]";
}

void CCopyDataSet::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NumQuery]", NumQuery);
  Bind(pFX, "[NameQuery]", NameQuery);
  Bind(pFX, "[Comment]", Comment);
  // The import tests rely on an unset flag counting as not switched off.
  Bind(pFX, "[FlagDelete]", FlagDelete);
}
