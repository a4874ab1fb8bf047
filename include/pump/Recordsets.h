// The pump-station tables of a network base as the station analysis reads and writes them: pumps
// and their states, pump groups, station parts, reservoirs, measurement units, characteristic
// models and the station's calculated results. Optional columns are bound only when the table has
// them; a null number reads as 0, so that an unfilled passport value never enters a sum as the
// framework's stand-in for a null.
#pragma once

#include <vector>

#include "core/COleDateTime.h"
#include "semvolt/DatabNet.h"
#include "semvolt/RecordNetNullZero.h"

// The recordset base of the pump tables: a null number reads as 0 (bytes too).
class ULM_EXPORT CPumpRecordNet : public CRecordNetNullZero {
 public:
  using CRecordNetNullZero::CRecordNetNullZero;

 protected:
  // Whether the table named at construction has the column.
  bool Has(LPCTSTR column) { return isField(column) != -1; }
};

// State of the pumps of a station (joined from stateqp and pump by the analysis's statement).
class ULM_EXPORT CStateQPPump : public CPumpRecordNet {
 public:
  explicit CStateQPPump(CDatabNet* db);
  ~CStateQPPump() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  CString NAMOBJ;
  BYTE NGROUP = 0, STATEC = 0;
  float VALCONTR = 0, PPGR = 0, DH = 0, COSFI = 0;
  int IDMEAS = 0;
  CString ResLevel;
  bool m_bResLevel = false;
};

// Pumps with the data of their group.
class ULM_EXPORT CPGroupPump : public CPumpRecordNet {
 public:
  CPGroupPump(CDatabNet* db, int withPart);
  ~CPGroupPump() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  float ALF = 0;
  BYTE CODCALCV = 0;
  float COSFI = 0, DH = 0, H0 = 0, HF = 0, HPGR = 0, IPGR = 0;
  CString LABPUMP, NAMOBJ;
  BYTE NGROUP = 0;
  int NLABEL = 0;
  long NUMNODE = 0;
  float P0 = 0, P1 = 0, PPGR = 0, QMAX = 0, QMIN = 0, SF = 0;
  BYTE TYPCONTR = 0;
  float UPGR = 0, VALCONTR = 0, KPDENG = 0;
  BYTE NUMPART = 0;
  BYTE CodModHQ = 0, CodModNQ = 0;
  float BET = 0;
  int m_bWithPart = 0;
  bool m_bCodModHQ = false, m_bCodModNQ = false, m_bBET = false;
};

// Pump groups of a station.
class ULM_EXPORT CPGroup : public CPumpRecordNet {
 public:
  CPGroup(CDatabNet* db, int withPart);
  ~CPGroup() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  float ALF = 0;
  BYTE CODCALCV = 0, CODCH = 0, CODPOW = 0;
  float m_fReserved = 0;  // held between CODPOW and DFACT, never bound
  float DFACT = 0, ELP = 0, H0 = 0, HF = 0, KPDENG = 0;
  CString LABMOTOR;
  BYTE NGROUP = 0;
  int NLABEL = 0;
  long NUMNODE = 0;
  float P0 = 0, P1 = 0, QMAX = 0, QMIN = 0, RFACT = 0, SF = 0;
  BYTE TYPCONTR = 0;
  float UENG = 0, Rmin = 0;
  BYTE NUMPART = 0;
  float GEODAXLE = 0, SOK = 0;
  BYTE CodModHQ = 0, CodModNQ = 0;
  float BET = 0;
  int m_bWithPart = 0;
  bool m_bGEODAXLE = false, m_bSOK = false, m_bCodModHQ = false, m_bCodModNQ = false, m_bBET = false;
};

// Parts of a pump station.
class ULM_EXPORT CPartPst : public CPumpRecordNet {
 public:
  explicit CPartPst(CDatabNet* db);
  ~CPartPst() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long NUMNODE = 0;
  int NUMPART = 0;
  CString NAMEPART;
  float GeodPKol = 0, HS0 = 0, PowNet = 0;
  BOOL HinpRes = FALSE;
  float HinpCur = 0, HoutCur = 0, QpstCur = 0;
  int NumPartQcor = 0;
  bool m_bNumPartQcor = false;
};

// A person's measurement units (by object and kind of quantity).
class ULM_EXPORT CSelMeas : public CPumpRecordNet {
 public:
  explicit CSelMeas(CDatabNet* db);
  ~CSelMeas() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int PERSON = 0;
  BYTE TOBJECT = 0;
  long NUMNODE = 0;
  int TYPPAR = 0;
  CString SIGNMEAS;
  float CTRCAN = 0, FMEMBER = 0;
  CString FORM;
};

// Reservoirs of a station.
class ULM_EXPORT CResPart : public CPumpRecordNet {
 public:
  explicit CResPart(CDatabNet* db);
  ~CResPart() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long NUMNODE = 0;
  CString NAMOBJ;
  int NUMRES = 0;
  BYTE STATEC = 0;
  float LevCur = 0, LENGTH = 0, WIDTH = 0, GEODBOT = 0;
};

// Catalogue of characteristic models (kind 1 head, 2 power).
class ULM_EXPORT CTypeMod : public CPumpRecordNet {
 public:
  explicit CTypeMod(CDatabNet* db);
  ~CTypeMod() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  BYTE TypeTP = 0, CodMod = 0;
  CString Model;
  int NumMod = 0;
};

// States of station equipment for writing. The filter may name the unit by a parameter
// (SetUnitParam): the name is bound, never pasted into the text.
class ULM_EXPORT CRWStateQP : public CPumpRecordNet {
 public:
  explicit CRWStateQP(CDatabNet* db);
  ~CRWStateQP() override;
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Filter "VIDOBJ=3 And NUMNODE=? And WHATEQ=10 And NAMOBJ=?" with these values.
  void SetUnitParam(long station, const CString& name);
  // (Re)opens the recordset, for update, on the unit's state rows; whether it opened.
  bool OpenUnit(long station, const CString& name);

  BYTE VIDOBJ = 0;
  long NUMNODE = 0;
  BYTE WHATEQ = 0;
  CString NAMOBJ;
  BYTE STATEC = 0, WHATPW = 0;
  COleDateTime DATSW;
  int IDMEAS = 0;
  long m_NumnodeParam = 0;
  CString m_NamobjParam;
};

// Calculated results of a pump station (columns ending in C: current regime, N: nominal).
class ULM_EXPORT CPstation : public CPumpRecordNet {
 public:
  explicit CPstation(CDatabNet* db);
  ~CPstation() override;
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long NUMNODE = 0, INPUT = 0;
  float QCALCC = 0, HRCALCC = 0, HCALCC = 0, HINC = 0;
  float HINN = 0, HCALCN = 0, HRCALCN = 0, QCALCN = 0, HS0 = 0, PowNet = 0, HinpCur = 0, HoutCur = 0,
        QpstCur = 0;
  bool m_bHINN = false, m_bHRCALCN = false, m_bQCALCN = false, m_bHS0 = false, m_bPowNet = false,
       m_bHinpCur = false, m_bHoutCur = false, m_bQpstCur = false;
};

// Heads and flow across the calculated edges of a station's equipment (the statement is given).
class ULM_EXPORT CReadHQNoPst : public CPumpRecordNet {
 public:
  CReadHQNoPst(CDatabNet* db, BYTE withStateN, CString sql);
  ~CReadHQNoPst() override;
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long NUMNODE = 0;
  CString NAMOBJ;
  BYTE STATEC = 0;
  long IdMeas = 0;
  BYTE FLAGB = 0;
  float Hinp = 0, FLOW = 0, Hout = 0;
  BYTE STATEN = 0;
  BYTE m_bWithStateN = 0;
};

// Pumps of a station: the analysis learns from it whether pumps name their calculated edge
// (NEDGE); the switching writes DH and VALCONTR through it. Its filter may carry parameters: the
// node and group (reader), or the node and the unit's name (writers).
class ULM_EXPORT CRPump : public CPumpRecordNet {
 public:
  explicit CRPump(CDatabNet* db);
  ~CRPump() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  // Opens the pumps of a node and group (parameters), read-only, sorted by node and name.
  int Open();
  // Copies the units of groups 1 .. ngroups of a node into out (room for 50); 0 or -13.
  int Read(long numnode, int ngroups, int* count, struct strPump* out);
  // Filter "NUMNODE=? And NAMOBJ=?" with these values.
  void SetUnitParam(long station, const CString& name);
  // (Re)opens the recordset, for update, on the unit's row; whether it opened.
  bool OpenUnit(long station, const CString& name);

  long NUMNODE = 0;
  CString NAMOBJ;
  BYTE NGROUP = 0;
  float DH = 0, HPGR = 0, IPGR = 0, COSFI = 0, PPGR = 0, UPGR = 0, VALCONTR = 0;
  long NEDGE = 0;
  bool m_bNEDGE = false;
  long m_NumnodeParam = 0;
  BYTE m_NgroupParam = 0;
  CString m_NamobjParam;
  int m_nParamKind = 0;  // 0 none, 1 node and group, 2 node and name
};

// One group as the group reader copies it.
struct ULM_EXPORT strPGroup {
  int NLABEL = 0;
  float HF = 0, SF = 0, P0 = 0, P1 = 0, ALF = 0, DFACT = 0, RFACT = 0;
  BYTE TYPCONTR = 0;
  float VALCONTR = 0, QMIN = 0, QMAX = 0, ELP = 0, UENG = 0, KPDENG = 0;
  CString LABMOTOR;
  BYTE CODCALCV = 0;
  float HPGR = 0, DH = 0;
  BYTE CODPOW = 0;
  float PPGR = 0, IPGR = 0, UPGR = 0, COSFI = 0, H0 = 0, GEODAXLE = 0;
  BYTE NUMPART = 0;
};

// One unit as the pump reader copies it.
struct ULM_EXPORT strPump {
  CString NAMOBJ;
  BYTE NGROUP = 0;
};

// The pump groups of a node, on a plain framework recordset with the node as its parameter.
class ULM_EXPORT CRPGroup : public CRecordset {
  DECLARE_DYNAMIC(CRPGroup)
 public:
  explicit CRPGroup(CDatabase* db);
  ~CRPGroup() override;
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  // Filter "NUMNODE=?", sort "NUMNODE, NGROUP"; returns 0 (a failed open throws).
  int Open();
  // Copies the groups of a node (numbered 1, 2, 3 ... without gaps) into out; 0 or -13.
  int Read(long numnode, int* count, strPGroup* out);

  long NUMNODE = 0;
  BYTE NGROUP = 0;
  int NLABEL = 0;
  BYTE CODCH = 0;
  float HF = 0, SF = 0, P0 = 0, P1 = 0, ALF = 0, DFACT = 0, RFACT = 0;
  BYTE TYPCONTR = 0;
  float VALCONTR = 0, QMIN = 0, QMAX = 0, ELP = 0, UENG = 0, KPDENG = 0;
  CString LABMOTOR;
  BYTE CODCALCV = 0;
  float HPGR = 0, DH = 0;
  BYTE CODPOW = 0;
  float PPGR = 0, IPGR = 0, UPGR = 0, COSFI = 0, H0 = 0, GEODAXLE = 0;
  BYTE NUMPART = 0;
  long m_NumnodeParam = 0;
};
