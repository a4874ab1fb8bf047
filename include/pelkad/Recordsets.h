// Recordsets of a node's inner structure: the exits of the node, the line types of inner edges and
// their drawing levels, site diameters, the node type's correspondence, the node's scheme, pumps,
// regulators, valves, equipment states and inner edges. Optional columns of older bases are probed
// once by the constructor (or, where noted, by the user) and bound by position in one fixed order;
// a presence member is the column's index, -1 when the table lacks it.
#pragma once

#include "core/CArray.h"
#include "semvolt/DatabNet.h"

class Tb_edge;
class Tb_steq;

// The exits of a node: one row per NODEXT row of the node, with the node's name and type, the
// names of the branch's two end nodes, the branch and its parallel number.
class ULM_EXPORT Qu_selin : public CRecordNet {
 public:
  Qu_selin(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The statement with the NLINE column when m_nNLineField is 0 or more (the field count grows).
  CString Statement();

  CString m_NAMENODE;
  BYTE m_TYPENODE = 0;
  CString m_NAMJOIN1, m_NAMJOIN2;
  long m_NBRANCH = 0;
  BYTE m_NODEXT = 0;
  int m_NLINE = 0;
  long m_BRANCHNUMNODE = 0;
  BYTE m_NPARAL = 0;
  long m_NUMNODEParam = 0;
  int m_nNLineField = -1;  // set by the user from NODEXT's column list
  CString m_strSelect, m_strNLinePart, m_strFromPart;
};

// Drawing levels of line types (rows of kind 4 by the default filter).
class ULM_EXPORT Tb_tplev : public CRecordNet {
 public:
  Tb_tplev(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_vidobj = 0;
  int m_type = 0;
  int m_dlevel = 0;
};

// Line types of inner edges; LEVMN and LEVMX only in a base without TPLEV (m_nLevelTable < 0,
// set by the user, who adds 2 to the field count).
class ULM_EXPORT Tb_tpln : public CRecordNet {
 public:
  Tb_tpln(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ = 0;
  BYTE m_TYPBLINE = 0;
  CString m_NAMTP;
  float m_SIZEVAL = 0;
  BYTE m_LEVMN = 0, m_LEVMX = 0;
  int m_nLevelTable = -1;
  CArray<int, int> m_aTpLevel, m_aTpType;
};

// A look-up of several values by one statement whose text does not depend on them, so that the
// connection's prepared statement serves every node: "COLUMN IN (?,...)" with kListParams
// parameters. FillListParams puts the values from `start` on into the parameters, the last of them
// repeated where fewer remain; it returns where the next group starts.
constexpr int kListParams = 8;
ULM_EXPORT CString ListFilter(const char* column);
template <class T, class A>
INT_PTR FillListParams(const A& values, INT_PTR start, T (&params)[kListParams]) {
  const INT_PTR n = values.GetSize();
  for (int i = 0; i < kListParams; ++i) params[i] = T(values[start + i < n ? start + i : n - 1]);
  return start + kListParams;
}

// Diameter (and pipe) of a branch's sites; both presence members are set by the user.
class ULM_EXPORT Tb_site : public CRecordNet {
 public:
  Tb_site(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NBRANCH = 0;
  float m_DIAM = 0;
  BYTE m_TFB = 0;
  int m_nDiamField = -1, m_nTfbField = -1;
  // The branches of the filter ListFilter("NBRANCH") (m_nParams of them).
  long m_NBRANCHParam[kListParams] = {};
};

// The correspondence of a node type: its topology, presentation and structure settings.
class ULM_EXPORT Tb_crrs : public CRecordNet {
 public:
  Tb_crrs(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_TYPENODE = 0, m_TYPETOPO = 0, m_TYPESCR = 0, m_SUBTYPSC = 0, m_STRUCT = 0, m_INVALV = 0,
       m_CODTECH = 0, m_PUMP = 0;
  double m_SIZNODE = 0;
  // The node type of the filter "TYPENODE=?" (m_nParams 1).
  BYTE m_TYPENODEParam = 0;
};

// NODEXT's column list (for isField); never opened.
class ULM_EXPORT Tb_nodext : public CRecordNet {
 public:
  Tb_nodext(CDatabNet* db, CString table);
  long m_NUMNODE = 0, m_NBRANCH = 0;
  BYTE m_NODEXT = 0;
  int m_NLINE = 0;
};

// The objects of a node's scheme.
class ULM_EXPORT Tb_scrged : public CRecordNet {
 public:
  Tb_scrged(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ = 0;
  long m_NUMNODE = 0;
  BYTE m_SXEM = 0;
  int m_IDOBJ = 0;
  BYTE m_VIDOBJGED = 0, m_CODOBJ = 0;
  int m_NUMFIG = 0;
  BYTE m_NUMRING = 0;
  CString m_NAME, m_XY;
  BYTE m_TYPEINNODE = 0;
  BOOL m_STRUCT = 0;
  BYTE m_FCODNODE = 0;
  int m_nFCodNodeField = -1;
};

// The edges of a node's scheme (EdgeGed joined with the scheme's objects) and their reader.
class ULM_EXPORT Tb_edged : public CRecordNet {
 public:
  Tb_edged(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Appends the scheme edges of a node; flagB is FLAGB's index in the exit query (-1 without
  // paired pipes). 1 when a beginning row was read, 0 when none was or the open failed.
  int LoadEdges(long numNode, int flagB);
  // Forgets the edges and counts that earlier LoadEdges calls appended, so that one recordset
  // serves node after node.
  void ForgetEdges();

  long m_NUMNODE = 0;
  int m_NNode = 0;
  BYTE m_CodDisp = 0;
  int m_IdObj = 0;
  BYTE m_BegEnd = 0;
  CString m_NAME;
  float m_DiamEdge = 0;
  BYTE m_WHATEQ = 0;
  long m_NUMNODEParam = 0;  // the node LoadEdges reads, bound
  int m_nDiamEdgeField = -1, m_nWhatEqField = -1;
  CString m_strSelect, m_strDiamPart, m_strWhatEqPart, m_strFromPart, m_strSQL;

  CArray<int, int> m_aBegNNode, m_aEndNNode, m_aBegCodDisp, m_aEndCodDisp;
  CArray<float, float> m_aDiam;
  CStringArray m_aName;
  CArray<int, int> m_aWhatEq, m_aExitNodes, m_aInnerNodes;
  int m_nInnerOdd = 0, m_nInnerEven = 0, m_nExitOdd = 0, m_nExitEven = 0;
};

// What the pump and regulator writers are given for one piece of equipment, and give back. The
// writer runs the operation (1 change with the edge, 2 change without, 3 nothing, 4 delete with
// the edge, 5 add with a new edge) and returns 0 or a failure code with its text in m_strError.
// Its recordset is opened with m_strSelect (mode 0) before operations 1, 2 and 5; the two bases
// serve the cascade deleter of operation 4 (data, meta relations).
struct ULM_EXPORT EquipmentWriter {
  int m_nOperation = 0;
  long m_lNumNode = 0;
  CString m_strNamObj;
  long m_lNEdge = 0;
  int m_nCodDisp1 = 0, m_nNNode1 = 0, m_nCodDisp2 = 0, m_nNNode2 = 0, m_nTpEdge = 0;
  float m_fDiamEdge = 0;
  int m_nFCodEdge = -1, m_nStateC = 0, m_nStateN = 0, m_nInputCodDisp = 0, m_nInputNNode = 0;
  Tb_edge* m_pEdge = nullptr;
  Tb_steq* m_pSteq = nullptr;
  CString m_strError;
  // Parameters of the look-up by node and name (m_nParams 2).
  long m_NUMNODEParam = 0;
  CString m_NAMOBJParam;
};

// Pumps and regulators of a node: with mode 4 and NEDGE present their states join from STATEQP.
// The statement is built in m_strSelect, which the users open.
class ULM_EXPORT Tb_pump : public CRecordNet, public EquipmentWriter {
 public:
  Tb_pump(CDatabNet* db, CString table, int mode);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  CString m_NAMOBJ;
  BYTE m_VIDOBJ = 0;
  int m_CODEQUIP = 0;
  BYTE m_INPUT = 0;
  float m_VALCONTR = 0, m_VALCONTRN = 0;
  long m_NEDGE = 0;
  BYTE m_INPUTCODDISP = 0;
  int m_INPUTNNODE = 0;
  BYTE m_STATEC = 0, m_STATEN = 0;
  int m_nMode;
  int m_nValContrNField = -1, m_nNEdgeField = -1;
  bool m_bStates = false, m_bStateN = false;
  CString m_strSelect;
  CStringArray m_aKeyNames, m_aEdgeKeyNames;
  CStringArray m_aKeyValues, m_aEdgeKeyValues;
  // The writer (the members of EquipmentWriter filled for one piece of equipment); see there.
  int WritePump(CDatabNet* pDataBase, CDatabNet* pRelBase);
};

class ULM_EXPORT Tb_regul : public CRecordNet, public EquipmentWriter {
 public:
  Tb_regul(CDatabNet* db, CString table, int mode);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  CString m_NAMOBJ;
  BYTE m_VIDOBJ = 0;
  int m_CODEQUIP = 0;
  BYTE m_INPUT = 0;
  long m_NEDGE = 0;
  BYTE m_INPUTCODDISP = 0;
  int m_INPUTNNODE = 0;
  BYTE m_STATEC = 0, m_STATEN = 0;
  int m_nMode;
  int m_nNEdgeField = -1, m_nRegValNField = -1;
  bool m_bStates = false, m_bStateN = false;
  CString m_strSelect;
  CStringArray m_aKeyNames, m_aEdgeKeyNames;
  CStringArray m_aKeyValues, m_aEdgeKeyValues;
  // The writer (the members of EquipmentWriter filled for one piece of equipment); see there.
  int WriteRegul(CDatabNet* pDataBase, CDatabNet* pRelBase);
};

// Valves; with parameters the node and the valve's name.
class ULM_EXPORT Tb_valv : public CRecordNet {
 public:
  Tb_valv(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  int m_FROLLV = 0;
  CString m_NAMOBJ;
  long m_CODEQUIP = 0;
  BYTE m_CODTPEQUIP = 0;
  BOOL m_INPUT = 0;
  long m_NEDGE = 0;
  int m_NUMROLLV = 0;
  float m_DIAMV = 0, m_RES = 0, m_RESN = 0;
  int m_PERCOPN = 0, m_CODTV = 0;
  BYTE m_VIDOBJ = 0;
  int m_nNumRollVField = -1, m_nDiamVField = -1, m_nResField = -1, m_nResNField = -1, m_nPercOpnField = -1,
      m_nCodTvField = -1, m_nVidObjField = -1;
  long m_NUMNODEParam = 0;
  CString m_NAMOBJParam;
};

// Equipment states; parameters node, name and kind by the parameter count.
class ULM_EXPORT Tb_steq : public CRecordNet {
 public:
  Tb_steq(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  BYTE m_WHATEQ = 0;
  CString m_NAMOBJ;
  BYTE m_STATEC = 0, m_VIDOBJ = 0, m_WHATPW = 0;
  CString m_DATSW;
  long m_IDMEAS = 0;
  BYTE m_STATEN = 0;
  long m_NEDGE = 0;
  int m_nStateNField = -1, m_nNEdgeField = -1;
  long m_NUMNODEParam = 0;
  CString m_NAMOBJParam;
  BYTE m_WHATEQParam = 0;

  // Writes the state row of a node's equipment (node, name, kind) on the open recordset: mode 3
  // finds it and changes it or adds it, mode 0 always adds, any other changes the current row.
  // The current and nominal states are the openings st1 and st2 of total for valves (1, 80), st1
  // and st2 themselves for the other kinds. Empty when done; else the error text, with *pErr 6 (the
  // look-up failed), 7 (mode 3) or 12 (mode 0). *pMaxId starts at 0 for a new row's number.
  CString AddSteq(int mode, int* pErr, long* pMaxId, long numNode, long nEdge, CString namObj, int whatEq,
                  int st1, int st2, int total);
};

// Inner edges; with a parameter one edge.
class ULM_EXPORT Tb_edge : public CRecordNet {
 public:
  Tb_edge(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_TPEDGE = 0;
  long m_NUMNODE = 0, m_NEDGE = 0;
  BYTE m_CODDISP1 = 0;
  int m_NNODE1 = 0;
  BYTE m_CODDISP2 = 0;
  int m_NNODE2 = 0;
  float m_DIAMEDGE = 0;
  BYTE m_FCODEDGE = 0, m_WHATEQ = 0;
  int m_nDiamEdgeField = -1, m_nFCodEdgeField = -1, m_nWhatEqField = -1;
  long m_NEDGEParam = 0;

  // Adds an edge of the node on the open recordset (opened with the key column NEDGE): *pNedge 0
  // takes the next free number, which comes back there; a number another user took meanwhile gives
  // way to the next one. Empty when written, else the error text.
  CString AddEdge(long* pNedge, long numNode, int codDisp1, int nNode1, int codDisp2, int nNode2, int tpEdge,
                  float diamEdge, int fCodEdge, int whatEq);
  // Changes edge nEdge: its ends always; the line type above -1, the diameter above 9.0, the pair
  // code above -1 and the kind above 0. Empty when written, "EOF" when there is no such edge, else
  // the error text.
  CString UpdEdge(long nEdge, int codDisp1, int nNode1, int codDisp2, int nNode2, int tpEdge, float diamEdge,
                  int fCodEdge, int whatEq);
};
