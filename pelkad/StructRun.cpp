// The recordsets of a run of node loads, and the run the drawing export keeps between its calls.
#include "StructRun.h"

#include <initializer_list>

#include "db/DriverAttributes.h"
#include "pelkad/Classifiers.h"

void EdgeObjects::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUM]", m_NUM);
  RFX_Byte(pFX, "[DLEVEL]", m_DLEVEL);
  RFX_Int(pFX, "[TYPE]", m_TYPE);
  pFX->SetFieldType(CFieldExchange::param);
  for (long& num : m_NUMList) RFX_Long(pFX, "[NUM]", num);
}

void BranchPoints::DoFieldExchange(CFieldExchange* pFX) {
  Tb_scrxy::DoFieldExchange(pFX);  // its own parameters only with m_nParams 2
  pFX->SetFieldType(CFieldExchange::param);
  for (long& num : m_NUMList) RFX_Long(pFX, "[NUM]", num);
}

ValveList::ValveList(CDatabNet* db, CString table) : Tb_valv(db, table) {
  m_nFields = 4;
  for (int field : {m_nNumRollVField, m_nPercOpnField, m_nDiamVField})
    if (field > -1) ++m_nFields;
}

void ValveList::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[FROLLV]", m_FROLLV);
  RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJ, 255);
  RFX_Long(pFX, "[CODEQUIP]", m_CODEQUIP);
  RFX_Bool(pFX, "[INPUT]", m_INPUT);
  if (m_nNumRollVField > -1) RFX_Int(pFX, "[NUMROLLV]", m_NUMROLLV);
  if (m_nDiamVField > -1) RFX_Single(pFX, "[DIAMV]", m_DIAMV);
  if (m_nPercOpnField > -1) RFX_Int(pFX, "[PERCOPN]", m_PERCOPN);
  if (m_nParams != 0) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NUMNODE]", m_NUMNODEParam);
    if (m_nParams > 1) RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJParam, 255);
  }
}

StructRun::StructRun(CDatabNet* net, CDatabNet* graphics, CDatabNet* classifiers)
    : m_pNet(net), m_pGraphics(graphics), m_pClassifiers(classifiers) {}

StructRun::~StructRun() = default;

void StructRun::CloseAll() {
  for (CRecordNet* rs : std::initializer_list<CRecordNet*>{
           m_pTplev.get(), m_pTpln.get(), m_pExits.get(), m_pCorresp.get(), m_pSites.get(), m_pPumps.get(),
           m_pRegulators.get(), m_pEdgeRows.get(), m_pValves.get(), m_pStates.get(), m_pScheme.get()})
    if (rs && rs->IsOpen()) rs->Close();
  for (Screens& s : m_screens) {
    for (CRecordNet* rs : std::initializer_list<CRecordNet*>{s.screen.get(), s.screenPoints.get(),
                                                             s.edgeObjects.get(), s.branchPoints.get()})
      if (rs && rs->IsOpen()) rs->Close();
    if (s.writer) s.writer->CloseTables();
  }
}

namespace {

// Our driver's schema stamp of an open base; false where it tells none.
bool SchemaStamp(CDatabNet* db, long long& stamp) {
  if (!db || !db->IsOpen()) return false;
  long long value = 0;
  SQLINTEGER length = 0;
  if (!SQL_SUCCEEDED(SQLGetConnectAttr(db->m_hdbc, kUlmAttrSchemaStamp, &value, sizeof value, &length)) ||
      length != SQLINTEGER(sizeof value) || value < 0)
    return false;
  stamp = value;
  return true;
}

// Our driver's data stamp of an open base; -1 where it tells none.
long long DataStamp(CDatabNet* db) {
  long long value = 0;
  SQLINTEGER length = 0;
  if (!SQL_SUCCEEDED(SQLGetConnectAttr(db->m_hdbc, kUlmAttrDataStamp, &value, sizeof value, &length)) ||
      length != SQLINTEGER(sizeof value) || value < 0)
    return -1;
  return value;
}

// Whether the connection is inside a transaction (rows it read may yet be taken back).
bool InTransaction(CDatabNet* db) {
  SQLUINTEGER autocommit = SQL_AUTOCOMMIT_ON;
  return !SQL_SUCCEEDED(SQLGetConnectAttr(db->m_hdbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr)) ||
         autocommit != SQL_AUTOCOMMIT_ON;
}

std::unique_ptr<StructRun>& Kept() {
  static std::unique_ptr<StructRun> run;
  return run;
}

}  // namespace

StructRun* KeptStructRun(CDatabNet* net, CDatabNet* graphics, CDatabNet* classifiers) {
  CDatabNet* const bases[3] = {net, graphics, classifiers};
  long long stamps[3] = {-1, -1, -1};
  bool stamped = true;
  for (int b = 0; b < 3; ++b) stamped = stamped && SchemaStamp(bases[b], stamps[b]);
  std::unique_ptr<StructRun>& kept = Kept();
  if (!stamped) {
    kept.reset();
    return nullptr;
  }
  bool same =
      kept && kept->m_pNet == net && kept->m_pGraphics == graphics && kept->m_pClassifiers == classifiers;
  for (int b = 0; same && b < 3; ++b) {
    const StructRun::Base& was = kept->m_bases[b];
    same = was.hdbc == static_cast<void*>(bases[b]->m_hdbc) && was.stamp == stamps[b] &&
           was.connect == bases[b]->GetConnect();
  }
  if (!same) {
    kept = std::make_unique<StructRun>(net, graphics, classifiers);
    kept->m_bKept = true;
    for (int b = 0; b < 3; ++b)
      kept->m_bases[b] = {static_cast<void*>(bases[b]->m_hdbc), bases[b]->GetConnect(), stamps[b]};
  }
  // The readings hold only while the classifier base's rows are as they were when they were read.
  // Stamped inside a transaction, rows read after it could still be taken back unseen: nothing kept.
  const long long data = InTransaction(classifiers) ? -1 : DataStamp(classifiers);
  if (data < 0 || data != kept->m_nDataStamp) kept->m_readings = StructRun::Readings();
  kept->m_nDataStamp = data;
  kept->m_pReadings = data < 0 ? nullptr : &kept->m_readings;
  return kept.get();
}
