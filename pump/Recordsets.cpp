// The recordsets of the pump-station tables and the two plain readers of groups and pumps.
#include "pump/Recordsets.h"

#include <algorithm>
#include <cfloat>
#include <climits>

// Maps rows of the pump-station tables onto member variables through MFC record field exchange.
// Constructors probe for the columns a table may lack and set m_nFields; DoFieldExchange repeats
// the same conditions when it binds, so the count and the binding list have to be changed
// together. The filters use ? markers whose values come from parameter members, set before the
// query runs. CRPump and CRPGroup also work as readers: Open prepares a parameterised query once,
// then Read sets the parameters, requeries and copies the rows into the caller's array, answering
// 0 or -13.
IMPLEMENT_DYNAMIC(CRPGroup, CRecordset)

namespace {
// An ODBC connection string for MFC's GetDefaultConnect. MFC asks for it only when a recordset has
// no open database of its own, so a recordset built on an open database does not use it.
const char* const kDevelopmentSource = "ODBC;DSN=Ulmavet network";
}

// ---- CStateQPPump

CStateQPPump::CStateQPPump(CDatabNet* db) : CPumpRecordNet(db, "StateQPPump") {
  // The probe has to come before the field count: MFC allocates its column status from m_nFields
  // when the recordset opens.
  m_bResLevel = Has("ResLevel");
  m_nFields = 8 + (m_bResLevel ? 1 : 0);
}
CStateQPPump::~CStateQPPump() = default;
CString CStateQPPump::GetDefaultSQL() {
  return "[StateQPPump]";
}
void CStateQPPump::DoFieldExchange(CFieldExchange* pFX) {
  // CCwelmarW::ReadStateQPPump opens this recordset with its own SELECT, whose list follows the
  // order of the bindings below, ResLevel last. A column moved here has to move in that statement
  // as well.
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NAMOBJ]", NAMOBJ);
  Bind(pFX, "[NGROUP]", NGROUP);
  Bind(pFX, "[STATEC]", STATEC);
  Bind(pFX, "[VALCONTR]", VALCONTR);
  Bind(pFX, "[PPGR]", PPGR);
  Bind(pFX, "[DH]", DH);
  Bind(pFX, "[COSFI]", COSFI);
  Bind(pFX, "[IDMEAS]", IDMEAS);
  if (m_bResLevel) Bind(pFX, "[ResLevel]", ResLevel);
}

// ---- CPGroupPump

CPGroupPump::CPGroupPump(CDatabNet* db, int withPart)
    : CPumpRecordNet(db, "PGroupPump"), m_bWithPart(withPart) {
  m_bCodModHQ = Has("CodModHQ");
  m_bCodModNQ = Has("CodModNQ");
  m_bBET = Has("BET");
  // withPart may be any integer, so it is reduced to 0 or 1 before it is added, while the column
  // flags count as they are. With withPart = 3 and only BET present the sum is 23 + 1 + 1 = 25,
  // the number of Bind calls that DoFieldExchange then makes.
  m_nFields = 23 + (withPart ? 1 : 0) + m_bCodModHQ + m_bCodModNQ + m_bBET;
}
CPGroupPump::~CPGroupPump() = default;
CString CPGroupPump::GetDefaultSQL() {
  return "[PGroupPump]";
}
void CPGroupPump::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[ALF]", ALF);
  Bind(pFX, "[CODCALCV]", CODCALCV);
  Bind(pFX, "[COSFI]", COSFI);
  Bind(pFX, "[DH]", DH);
  Bind(pFX, "[H0]", H0);
  Bind(pFX, "[HF]", HF);
  Bind(pFX, "[HPGR]", HPGR);
  Bind(pFX, "[IPGR]", IPGR);
  Bind(pFX, "[LABPUMP]", LABPUMP);
  Bind(pFX, "[NAMOBJ]", NAMOBJ);
  Bind(pFX, "[NGROUP]", NGROUP);
  Bind(pFX, "[NLABEL]", NLABEL);
  Bind(pFX, "[NUMNODE]", NUMNODE);
  Bind(pFX, "[P0]", P0);
  Bind(pFX, "[P1]", P1);
  Bind(pFX, "[PPGR]", PPGR);
  Bind(pFX, "[QMAX]", QMAX);
  Bind(pFX, "[QMIN]", QMIN);
  Bind(pFX, "[SF]", SF);
  Bind(pFX, "[TYPCONTR]", TYPCONTR);
  Bind(pFX, "[UPGR]", UPGR);
  Bind(pFX, "[VALCONTR]", VALCONTR);
  Bind(pFX, "[KPDENG]", KPDENG);
  if (m_bWithPart) Bind(pFX, "[NUMPART]", NUMPART);
  if (m_bCodModHQ) Bind(pFX, "[CodModHQ]", CodModHQ);
  if (m_bCodModNQ) Bind(pFX, "[CodModNQ]", CodModNQ);
  if (m_bBET) Bind(pFX, "[BET]", BET);
}

// ---- CPGroup

CPGroup::CPGroup(CDatabNet* db, int withPart) : CPumpRecordNet(db, "PGroup"), m_bWithPart(withPart) {
  m_bGEODAXLE = Has("GEODAXLE");
  m_bSOK = Has("Sok");
  m_bCodModHQ = Has("CodModHQ");
  m_bCodModNQ = Has("CodModNQ");
  m_bBET = Has("BET");
  // ReadPGroup passes the part number itself as withPart: part 4 adds one field, NUMPART, and part
  // 0, the whole station, adds none. Each flag in the sum has its own conditional Bind in
  // DoFieldExchange.
  m_nFields = 22 + (withPart ? 1 : 0) + m_bGEODAXLE + m_bSOK + m_bCodModHQ + m_bCodModNQ + m_bBET;
}
CPGroup::~CPGroup() = default;
CString CPGroup::GetDefaultSQL() {
  return "[PGROUP]";
}
void CPGroup::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[ALF]", ALF);
  Bind(pFX, "[CODCALCV]", CODCALCV);
  Bind(pFX, "[CODCH]", CODCH);
  Bind(pFX, "[CODPOW]", CODPOW);
  Bind(pFX, "[DFACT]", DFACT);
  Bind(pFX, "[ELP]", ELP);
  Bind(pFX, "[H0]", H0);
  Bind(pFX, "[HF]", HF);
  Bind(pFX, "[KPDENG]", KPDENG);
  Bind(pFX, "[LABMOTOR]", LABMOTOR);
  Bind(pFX, "[NGROUP]", NGROUP);
  Bind(pFX, "[NLABEL]", NLABEL);
  Bind(pFX, "[NUMNODE]", NUMNODE);
  Bind(pFX, "[P0]", P0);
  Bind(pFX, "[P1]", P1);
  Bind(pFX, "[QMAX]", QMAX);
  Bind(pFX, "[QMIN]", QMIN);
  Bind(pFX, "[RFACT]", RFACT);
  Bind(pFX, "[SF]", SF);
  Bind(pFX, "[TYPCONTR]", TYPCONTR);
  Bind(pFX, "[UENG]", UENG);
  Bind(pFX, "[Rmin]", Rmin);
  if (m_bWithPart) Bind(pFX, "[NUMPART]", NUMPART);
  if (m_bGEODAXLE) Bind(pFX, "[GEODAXLE]", GEODAXLE);
  if (m_bSOK) Bind(pFX, "[SOK]", SOK);
  if (m_bCodModHQ) Bind(pFX, "[CodModHQ]", CodModHQ);
  if (m_bCodModNQ) Bind(pFX, "[CodModNQ]", CodModNQ);
  if (m_bBET) Bind(pFX, "[BET]", BET);
}

// ---- CPartPst

CPartPst::CPartPst(CDatabNet* db) : CPumpRecordNet(db, "PartPst") {
  m_bNumPartQcor = Has("NumPartQcor");
  // Ten columns are bound unconditionally. CreateIndirect tests the same flag before it reads
  // NumPartQcor, since without the column the member is never filled.
  m_nFields = 10 + (m_bNumPartQcor ? 1 : 0);
}
CPartPst::~CPartPst() = default;
CString CPartPst::GetDefaultSQL() {
  return "[PARTPST]";
}
void CPartPst::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NUMNODE]", NUMNODE);
  Bind(pFX, "[NUMPART]", NUMPART);
  Bind(pFX, "[NAMEPART]", NAMEPART);
  Bind(pFX, "[GeodPKol]", GeodPKol);
  Bind(pFX, "[HS0]", HS0);
  Bind(pFX, "[PowNet]", PowNet);
  Bind(pFX, "[HinpRes]", HinpRes);
  Bind(pFX, "[HinpCur]", HinpCur);
  Bind(pFX, "[HoutCur]", HoutCur);
  Bind(pFX, "[QpstCur]", QpstCur);
  if (m_bNumPartQcor) Bind(pFX, "[NumPartQcor]", NumPartQcor);
}

// ---- CSelMeas

CSelMeas::CSelMeas(CDatabNet* db) : CPumpRecordNet(db, "SelMeas") {
  // No optional columns here, so the count is fixed and must equal the number of Bind calls below.
  m_nFields = 8;
}
CSelMeas::~CSelMeas() = default;
CString CSelMeas::GetDefaultSQL() {
  return "[Selmeas]";
}
void CSelMeas::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[PERSON]", PERSON);
  Bind(pFX, "[TOBJECT]", TOBJECT);
  Bind(pFX, "[NUMNODE]", NUMNODE);
  Bind(pFX, "[TYPPAR]", TYPPAR);
  Bind(pFX, "[SIGNMEAS]", SIGNMEAS);
  Bind(pFX, "[CTRCAN]", CTRCAN);
  Bind(pFX, "[FMEMBER]", FMEMBER);
  Bind(pFX, "[FORM]", FORM);
}

// ---- CResPart

CResPart::CResPart(CDatabNet* db) : CPumpRecordNet(db, "ListResObject") {
  m_nFields = 8;
}
CResPart::~CResPart() = default;
CString CResPart::GetDefaultSQL() {
  return "[ListResObject]";
}
void CResPart::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NUMNODE]", NUMNODE);
  Bind(pFX, "[NAMOBJ]", NAMOBJ);
  Bind(pFX, "[NUMRES]", NUMRES);
  Bind(pFX, "[STATEC]", STATEC);
  Bind(pFX, "[LevCur]", LevCur);
  Bind(pFX, "[LENGTH]", LENGTH);
  Bind(pFX, "[WIDTH]", WIDTH);
  Bind(pFX, "[GEODBOT]", GEODBOT);
}

// ---- CTypeMod

CTypeMod::CTypeMod(CDatabNet* db) : CPumpRecordNet(db, "TypeModel") {
  m_nFields = 4;
}
CTypeMod::~CTypeMod() = default;
CString CTypeMod::GetDefaultSQL() {
  return "[TypeModel]";
}
void CTypeMod::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[TypeTP]", TypeTP);
  Bind(pFX, "[CodMod]", CodMod);
  Bind(pFX, "[Model]", Model);
  Bind(pFX, "[NumMod]", NumMod);
}

// ---- CRWStateQP

CRWStateQP::CRWStateQP(CDatabNet* db) : CPumpRecordNet(db, "StateQP") {
  m_nFields = 8;
}
CRWStateQP::~CRWStateQP() = default;
CString CRWStateQP::GetDefaultConnect() {
  return kDevelopmentSource;
}
CString CRWStateQP::GetDefaultSQL() {
  return "[stateqp]";
}
// Sets the filter, the two values and m_nParams together, because DoFieldExchange binds the
// parameters only when m_nParams is 2. The values go in as parameters, so a quote within a pump's
// name needs no escaping.
void CRWStateQP::SetUnitParam(long station, const CString& name) {
  m_strFilter = "VIDOBJ=3 And NUMNODE=? And WHATEQ=10 And NAMOBJ=?";
  m_NumnodeParam = station;
  m_NamobjParam = name;
  m_nParams = 2;
}
bool CRWStateQP::OpenUnit(long station, const CString& name) {
  // The filter and the number of parameters take effect when the recordset opens, so one still
  // open from an earlier unit is closed first.
  if (IsOpen()) Close();
  SetUnitParam(station, name);
  return OpenNet("", 0, "", UINT(-1)) == 1;
}
void CRWStateQP::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[VIDOBJ]", VIDOBJ);
  Bind(pFX, "[NUMNODE]", NUMNODE);
  Bind(pFX, "[WHATEQ]", WHATEQ);
  Bind(pFX, "[NAMOBJ]", NAMOBJ);
  Bind(pFX, "[STATEC]", STATEC);
  Bind(pFX, "[WHATPW]", WHATPW);
  RFX_Date(pFX, "[DATSW]", DATSW);
  Bind(pFX, "[IDMEAS]", IDMEAS);
  // ODBC matches parameters to the ? markers by position and not by name: the station number comes
  // first and the unit name second, as in SetUnitParam's filter. Swapping the two calls would send
  // the name to NUMNODE.
  if (m_nParams == 2) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NumnodeParam]", m_NumnodeParam);
    RFX_Text(pFX, "[NamobjParam]", m_NamobjParam, 255);
  }
}

// ---- CPstation

CPstation::CPstation(CDatabNet* db) : CPumpRecordNet(db, "pstation") {
  m_bHINN = Has("HINN");
  m_bHRCALCN = Has("HRCALCN");
  m_bQCALCN = Has("QCALCN");
  m_bHS0 = Has("HS0");
  m_bPowNet = Has("PowNet");
  m_bHinpCur = Has("HinpCur");
  m_bHoutCur = Has("HoutCur");
  m_bQpstCur = Has("QpstCur");
  // HRCALCN counts twice because its flag stands for two columns, HCALCN and HRCALCN. A table with
  // only HRCALCN and QCALCN of the optional ones gives 6 + 2 + 1 = 9 fields.
  m_nFields =
      6 + m_bHINN + 2 * m_bHRCALCN + m_bQCALCN + m_bHS0 + m_bPowNet + m_bHinpCur + m_bHoutCur + m_bQpstCur;
}
CPstation::~CPstation() = default;
CString CPstation::GetDefaultConnect() {
  return kDevelopmentSource;
}
CString CPstation::GetDefaultSQL() {
  return "[pstation]";
}
void CPstation::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NUMNODE]", NUMNODE);
  Bind(pFX, "[INPUT]", INPUT);
  Bind(pFX, "[QCALCC]", QCALCC);
  Bind(pFX, "[HRCALCC]", HRCALCC);
  Bind(pFX, "[HCALCC]", HCALCC);
  Bind(pFX, "[HINC]", HINC);
  if (m_bHINN) Bind(pFX, "[HINN]", HINN);
  if (m_bHRCALCN) {
    Bind(pFX, "[HCALCN]", HCALCN);
    Bind(pFX, "[HRCALCN]", HRCALCN);
  }
  if (m_bQCALCN) Bind(pFX, "[QCALCN]", QCALCN);
  if (m_bHS0) Bind(pFX, "[HS0]", HS0);
  if (m_bPowNet) Bind(pFX, "[PowNet]", PowNet);
  if (m_bHinpCur) Bind(pFX, "[HinpCur]", HinpCur);
  if (m_bHoutCur) Bind(pFX, "[HoutCur]", HoutCur);
  if (m_bQpstCur) Bind(pFX, "[QpstCur]", QpstCur);
}

// ---- CReadHQNoPst

CReadHQNoPst::CReadHQNoPst(CDatabNet* db, BYTE withStateN, CString sql)
    : CPumpRecordNet(db, sql), m_bWithStateN(withStateN) {
  // Only the value 1 adds STATEN, and DoFieldExchange makes the same comparison. In the statement
  // of CalculatedPumpEdges STATEN is the last column, so the eight before it keep their places
  // with or without it.
  m_nFields = 8 + (withStateN == 1 ? 1 : 0);
}
CReadHQNoPst::~CReadHQNoPst() = default;
CString CReadHQNoPst::GetDefaultConnect() {
  return kDevelopmentSource;
}
CString CReadHQNoPst::GetDefaultSQL() {
  return "[ReadHQNoPst]";
}
void CReadHQNoPst::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NUMNODE]", NUMNODE);
  Bind(pFX, "[NAMOBJ]", NAMOBJ);
  Bind(pFX, "[STATEC]", STATEC);
  Bind(pFX, "[IdMeas]", IdMeas);
  Bind(pFX, "[FLAGB]", FLAGB);
  Bind(pFX, "[Hinp]", Hinp);
  Bind(pFX, "[FLOW]", FLOW);
  Bind(pFX, "[Hout]", Hout);
  if (m_bWithStateN == 1) Bind(pFX, "[STATEN]", STATEN);
}

// ---- CRPump

CRPump::CRPump(CDatabNet* db) : CPumpRecordNet(db, "PUMP") {
  m_bNEDGE = Has("NEDGE");
  m_nFields = 10 + (m_bNEDGE ? 1 : 0);
}
CRPump::~CRPump() = default;
CString CRPump::GetDefaultSQL() {
  return "[PUMP]";
}
void CRPump::SetUnitParam(long station, const CString& name) {
  m_strFilter = "NUMNODE=? And NAMOBJ=?";
  m_NumnodeParam = station;
  m_NamobjParam = name;
  // Tells DoFieldExchange which second parameter to bind: kind 1 is a group number (byte), kind 2
  // a unit name (text). Both kinds have two parameters, so m_nParams alone could not tell them
  // apart.
  m_nParamKind = 2;
  m_nParams = 2;
}
bool CRPump::OpenUnit(long station, const CString& name) {
  // Closing first also lets one object pass from the group query of Open to the query for a single
  // unit, whose second parameter has another type.
  if (IsOpen()) Close();
  SetUnitParam(station, name);
  return OpenNet("", 0, "", UINT(-1)) == 1;
}
void CRPump::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NUMNODE]", NUMNODE);
  Bind(pFX, "[NAMOBJ]", NAMOBJ);
  Bind(pFX, "[NGROUP]", NGROUP);
  Bind(pFX, "[DH]", DH);
  Bind(pFX, "[HPGR]", HPGR);
  Bind(pFX, "[IPGR]", IPGR);
  Bind(pFX, "[COSFI]", COSFI);
  Bind(pFX, "[PPGR]", PPGR);
  Bind(pFX, "[UPGR]", UPGR);
  Bind(pFX, "[VALCONTR]", VALCONTR);
  if (m_bNEDGE) Bind(pFX, "[NEDGE]", NEDGE);
  // The binding must fit the filter in force: Open's filter ends in NGROUP=? and SetUnitParam's in
  // NAMOBJ=?. With any other kind no parameter is bound.
  if (m_nParamKind == 1) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NumnodeParam]", m_NumnodeParam);
    RFX_Byte(pFX, "[NgroupParam]", m_NgroupParam);
  } else if (m_nParamKind == 2) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NumnodeParam]", m_NumnodeParam);
    RFX_Text(pFX, "[NamobjParam]", m_NamobjParam, 255);
  }
}

// Prepares the query that Read repeats for each group. It has to be called before Read, which only
// changes the parameter values and requeries; the result of OpenNet is passed on unchanged.
int CRPump::Open() {
  m_strFilter = "NUMNODE=? And NGROUP=?";
  m_strSort = "NUMNODE, NAMOBJ";
  m_nParamKind = 1;
  m_nParams = 2;
  return OpenNet("", readOnly, "", UINT(-1));
}

// Queries groups 1 to ngroups one after another, so the units arrive by group and by name within a
// group. At most 50 are stored in out and counted; further rows are stepped over without an error.
// If a requery fails the answer is -13, and *count still tells how many units of the earlier
// groups were stored.
int CRPump::Read(long numnode, int ngroups, int* count, strPump* out) {
  *count = 0;
  if (ngroups <= 0) return -13;
  m_NumnodeParam = numnode;
  for (int g = 1; g <= ngroups; ++g) {
    m_NgroupParam = BYTE(g);
    if (RequeryNet() != 1) return -13;
    // The cap is tested inside the loop and counts across all groups, so with 48 units stored a
    // group of five adds only its first two.
    for (; !IsEOF(); MoveNext())
      if (*count < 50) {
        out[*count].NAMOBJ = NAMOBJ;
        out[*count].NGROUP = NGROUP;
        ++*count;
      }
  }
  return 0;
}

// ---- CRPGroup

CRPGroup::CRPGroup(CDatabase* db) : CRecordset(db) {
  // 30 columns and one parameter, with no probing: unlike CPGroup, this reader needs every column
  // it names to be present in the table.
  m_nFields = 30;
  m_nParams = 1;
}
CRPGroup::~CRPGroup() = default;
CString CRPGroup::GetDefaultConnect() {
  return kDevelopmentSource;
}
CString CRPGroup::GetDefaultSQL() {
  return "[PGROUP]";
}
void CRPGroup::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", NUMNODE);
  RFX_Byte(pFX, "[NGROUP]", NGROUP);
  RFX_Int(pFX, "[NLABEL]", NLABEL);
  RFX_Byte(pFX, "[CODCH]", CODCH);
  RFX_Single(pFX, "[HF]", HF);
  RFX_Single(pFX, "[SF]", SF);
  RFX_Single(pFX, "[P0]", P0);
  RFX_Single(pFX, "[P1]", P1);
  RFX_Single(pFX, "[ALF]", ALF);
  RFX_Single(pFX, "[DFACT]", DFACT);
  RFX_Single(pFX, "[RFACT]", RFACT);
  RFX_Byte(pFX, "[TYPCONTR]", TYPCONTR);
  RFX_Single(pFX, "[VALCONTR]", VALCONTR);
  RFX_Single(pFX, "[QMIN]", QMIN);
  RFX_Single(pFX, "[QMAX]", QMAX);
  RFX_Single(pFX, "[ELP]", ELP);
  RFX_Single(pFX, "[UENG]", UENG);
  RFX_Single(pFX, "[KPDENG]", KPDENG);
  RFX_Text(pFX, "[LABMOTOR]", LABMOTOR, 255);
  RFX_Byte(pFX, "[CODCALCV]", CODCALCV);
  RFX_Single(pFX, "[HPGR]", HPGR);
  RFX_Single(pFX, "[DH]", DH);
  RFX_Byte(pFX, "[CODPOW]", CODPOW);
  RFX_Single(pFX, "[PPGR]", PPGR);
  RFX_Single(pFX, "[IPGR]", IPGR);
  RFX_Single(pFX, "[UPGR]", UPGR);
  RFX_Single(pFX, "[COSFI]", COSFI);
  RFX_Single(pFX, "[H0]", H0);
  RFX_Single(pFX, "[GEODAXLE]", GEODAXLE);
  RFX_Byte(pFX, "[NUMPART]", NUMPART);
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Long(pFX, "[NumnodeParam]", m_NumnodeParam);
}

// The sort by NGROUP is what lets Read check the numbering row by row. Errors in opening come as a
// CDBException, which is not caught here, unlike in Read.
int CRPGroup::Open() {
  m_strFilter = "NUMNODE=?";
  m_strSort = "NUMNODE, NGROUP";
  CRecordset::Open(AFX_DB_USE_DEFAULT_TYPE, nullptr, none);
  return 0;
}

// Expects a recordset already opened by Open. out needs room for every group of the station, as
// the loop sets no limit. When the requery fails *count is left as it was; it is zeroed only after
// a successful query.
int CRPGroup::Read(long numnode, int* count, strPGroup* out) {
  m_NumnodeParam = numnode;
  try {
    if (!Requery()) return -13;
  } catch (CDBException* e) {
    // An MFC exception caught by pointer is the handler's to release, and that is done with
    // Delete.
    e->Delete();
    return -13;
  }
  *count = 0;
  for (; !IsEOF(); MoveNext()) {
    // Groups must be numbered 1, 2, 3 and so on without a gap, because strPGroup entry i stands
    // for group i + 1. With groups 1, 2 and 4 the third row meets 4 where 3 is due: the answer is
    // -13, with *count at 2.
    if (NGROUP != *count + 1) return -13;
    auto f = [](float v) { return v <= -FLT_MAX ? 0.0f : v; };  // a null reads as 0
    strPGroup& g = out[*count];
    g.NLABEL = NLABEL == INT_MIN ? 0 : NLABEL;
    g.HF = f(HF);
    g.SF = f(SF);
    g.P0 = f(P0);
    g.P1 = f(P1);
    g.ALF = f(ALF);
    g.DFACT = f(DFACT);
    g.RFACT = f(RFACT);
    g.TYPCONTR = TYPCONTR;
    g.VALCONTR = f(VALCONTR);
    g.QMIN = f(QMIN);
    g.QMAX = f(QMAX);
    g.ELP = f(ELP);
    g.UENG = f(UENG);
    g.KPDENG = f(KPDENG);
    g.LABMOTOR = LABMOTOR;
    g.CODCALCV = CODCALCV;
    g.HPGR = f(HPGR);
    g.DH = f(DH);
    g.CODPOW = CODPOW;
    g.PPGR = f(PPGR);
    g.IPGR = f(IPGR);
    g.UPGR = f(UPGR);
    g.COSFI = f(COSFI);
    g.H0 = f(H0);
    g.GEODAXLE = f(GEODAXLE);
    g.NUMPART = NUMPART;
    ++*count;
  }
  return 0;
}
