// The consumer-load library: calculation parameters, consumer and specific-flow records, table
// interpolation, and the design flows (GREAL) the hydraulic calculation takes as consumers' draws.
#pragma once

#include <vector>

#include "core/CArray.h"
#include "semvolt/DatabNet.h"
#include "semvolt/RecordNetNullZero.h"

// Numbered texts of the library's language library (RUVALK.<lang>).
enum {
  IDS_RUVALK_CAPTION = 4960,  // caption of the windows of a rebuild
  IDS_RUVALK_FLOWS = 4961,    // the consumers' flows are being computed
  IDD_RUVALK_WAIT = 4951,     // the small window shown while the network is rebuilt
  IDC_RUVALK_WAIT_TEXT = 4950,
  IDS_RUVALK_ZERO_PARAM = 4963,        // a calculation parameter is zero; its name follows
  IDS_RUVALK_NO_SPECFLOW = 4964,       // specflow holds no row
  IDS_RUVALK_NO_CODSPF = 4965,         // a consumer without a specific-flow code
  IDS_RUVALK_UNKNOWN_CODSPF = 4966,    // a consumer's specific-flow code is not in specflow
  IDS_RUVALK_UNKNOWN_FUNCTION = 4967,  // a building function not in funccons
};

// The recordset base of the library's tables: optional columns are bound only where the table has
// them, and a null number reads as 0.
class ULM_EXPORT CRuvalkRecord : public CRecordNetNullZero {
 public:
  using CRecordNetNullZero::CRecordNetNullZero;
  // The column index of the table, or -1.
  int Has(LPCTSTR column) { return isField(column); }
};

// Calculation parameters: one row per calculation base.
class ULM_EXPORT CCompar : public CRuvalkRecord {
 public:
  CCompar(CDatabNet* db, CString table = "COMPAR");
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Settles the columns of the parameter row and returns its regime; 255 when it cannot be read.
  unsigned char RdCompar();

  BYTE m_REGIME = 0;
  BYTE m_TYPDAT = 0;
  float m_RESZERO = 0, m_TOUTTAIR = 0, m_CWATER = 0, m_NORMCONS = 0, m_THW = 0, m_TCW = 0, m_CLOADCIRC = 0;
  CString m_strRegimeColumn;
  int m_iHREGIME = -1, m_iTYPDAT = -1, m_iRESZERO = -1, m_iTOUTTAIR = -1, m_iCWATER = -1, m_iNORMCONS = -1,
      m_iTHW = -1, m_iTCW = -1, m_iCLOADCIRC = -1;

 private:
  void Count();
};

// One consumer.
class ULM_EXPORT CRConsumer : public CRuvalkRecord {
 public:
  CRConsumer(CDatabNet* db, CString table = "consumer");
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The consumer of a code, or of a node and order: bound values, never pasted into the text.
  void SetCodeParam(const CString& code);
  void SetNodeOrderParam(long node, int order);

  bool m_bVVENT = false;
  BYTE m_VVENT = 0;
  CString m_CODCONS;
  long m_NUMNODE = 0;
  int m_NUMORDER = 0;
  BYTE m_MODEHEAT = 0;
  float m_LOADH = 0;
  BYTE m_CODSCHEM = 0;
  BYTE m_MODEHW = 0;
  float m_LOADHW = 0;
  BYTE m_CODSYSTH = 0, m_CODSCHHW = 0, m_CODSCHHWOP = 0;
  float m_LOADCIRC = 0, m_KOEFCIRC = 0;
  BYTE m_MODEV = 0;
  float m_LOADV = 0;
  int m_CODSPF = 0;
  float m_GREAL = 0;
  BYTE m_MODEC = 0;
  float m_LOADC = 0;
  BYTE m_MODET = 0;
  float m_LOADT = 0;
  float m_QHCascad = 0;
  // Column indexes of the optional columns (-1 when the table has none).
  int m_iKOEFCIRC, m_iLOADV, m_iLOADT, m_iLOADC, m_iQHCascad, m_iMODEHW, m_iMODEV, m_iMODEC, m_iMODET;

 private:
  void Count();
  int m_nParamKind = 0;
  CString m_codeParam;
  long m_nodeParam = 0;
  int m_orderParam = 0;
};

// Specific flows (flow per unit of load) of one code.
class ULM_EXPORT CRSpecflow : public CRuvalkRecord {
 public:
  CRSpecflow(CDatabNet* db, CString table = "specflow");
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  bool m_bVENT2 = false;
  float m_VENT2 = 0;
  int m_CODSPF = 0;
  float m_OTOPZ = 0, m_OTOPN = 0, m_OTOPP = 0, m_GV_O = 0, m_GV_PAR = 0, m_GV_POS = 0, m_GV_SM = 0,
        m_GV_C = 0, m_VENT = 0, m_TECHZ = 0, m_TECHO = 0, m_COND = 0;
};

// One row of specflow as the library keeps it.
struct SPECFLOWREC {
  int CODSPF;
  float OTOPZ, OTOPN, OTOPP, GV_O, GV_PAR, GV_POS, GV_SM, GV_C, VENT, TECHZ, COND;
  unsigned char HasVENT2;
  float VENT2;
};

extern "C" {
// Interpolation in a two-column table, clamped at both ends; direction 1: keys ascending, 0:
// descending. 1 when *result was set.
ULM_EXPORT int Extrap(CRecordset* rs, CString keyColumn, CString valueColumn, CString notFoundMessage,
                      float x, unsigned char direction, float* result);

// Heating load of a building (volume, year of construction, building function): 1 and *load, 0
// when a lookup fails or the function is unknown, -1 when the parameter table cannot be opened.
ULM_EXPORT int CalcLdh(CDatabNet* calcDb, CDatabNet* classDb, float volume, int year, unsigned char codFunc,
                       float* load);
// Hot-water load of a building of numInhab inhabitants: 1 and *load, or 0.
ULM_EXPORT int CalcLdhw(CDatabNet* calcDb, CDatabNet* classDb, int numInhab, float* load);
// The maximal hot-water load corrected in place by the hourly unevenness and the hot-water system
// and scheme: 1, or 0 when the coefficient was not found.
ULM_EXPORT int CorrLdhw(CDatabNet* calcDb, CDatabNet* classDb, int numInhab, float* load,
                        unsigned char codSysTh, unsigned char codSchHw);
// The sum of a consumer column over the consumers behind the substation codHigh: 1 and *sum, or 0.
ULM_EXPORT int SumLdAftCtp(CDatabNet* db, CString column, CString codHigh, float* sum);

// Fills the process-wide specific-flow list from specflow of db.
ULM_EXPORT bool ReadSpecFlow(CDatabNet* db);
// GREAL of the current row of rec (the list filled before); 1, or 0 when the formula failed.
ULM_EXPORT int ClcGrealOneRec(CDatabNet* db, CDatabNet* db2, CRConsumer* rec, unsigned char flag);
// GREAL of the consumer of a code (mode 1: key[0]) or of a node and order (mode 2: key[0], key[1]).
ULM_EXPORT int ClcGrealFull(CDatabNet* db, CDatabNet* db2, unsigned char mode, CString* key,
                            CArray<float, float>* flows, CArray<float, float>* loads);
// As ClcGrealFull in mode 1, writing nothing.
ULM_EXPORT int CalcGVAL(CDatabNet* db, CDatabNet* db2, unsigned char flag, CString* codCons,
                        CArray<float, float>* flows, CArray<float, float>* loads);
}

extern "C" {
// The loads of a regime (1 minimal, 2 maximal, 3 hourly by the graphs of the day type) and the
// rebuilt calculation network of system type; 1.
ULM_EXPORT int ChngRegim(CDatabNet* db, unsigned char mode, unsigned char type);
// Every component whose CALC is above 1 marked 1 (glcompc for system 1's variant 2); 1, or 0.
ULM_EXPORT int CorGlcomp(CDatabNet* db, unsigned char type, unsigned char variant);
// The flows of the consumers a condition chooses (empty: all) in one transaction, the network
// rebuilt, the changed components marked and calculated; false when cancelled or failed (the
// flows then stay as they were).
ULM_EXPORT bool CorrConsComcFilter(CDatabNet* db, CDatabNet* db2, CString filter, unsigned char type);
}

// The library's language library was loaded at start-up.
ULM_EXPORT BOOL RuvalkLoaded();
