// The recordsets of the scheme tables: drawing objects (scrged), their older point triples
// (scrgedxy), the joined query of one scheme's objects with their triples, the schemes' sheet rows
// (oprino) and the scheme types (typtrosk) with their cache. Optional columns are bound when the
// table has them; the field count follows.
#pragma once

#include <initializer_list>
#include <vector>

#include "core/COleDateTime.h"
#include "semvolt/DatabNet.h"

class ULM_EXPORT CScrGed : public CRecordNet {
 public:
  CScrGed(CDatabNet* db, CString table);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  BYTE m_VIDOBJ = 0;
  long m_NUMNODE = 0;
  int m_IDOBJ = 0;
  BYTE m_SXEM = 0;
  BYTE m_VIDOBJGED = 0;
  BYTE m_CODOBJ = 0;
  int m_NUMFIG = 0;
  BYTE m_NUMRING = 0;
  CString m_NAME;
  int m_NUMORDER = 0;
  BOOL m_STRUCT = FALSE;
  CString m_XY;
  BYTE m_FCODNODE = 0;
  BYTE m_TYPEINNODE = 0;
  double m_DISTANCE = -1.0;
  long m_NBRANCH = 0;
  int m_NLINE = 0;
  int m_FLAGB = 0;

  // Which optional columns the table has (probed on the class's table).
  bool m_bNUMORDER, m_bSTRUCT, m_bXY, m_bFCODNODE, m_bTYPEINNODE, m_bDISTANCE, m_bNBRANCH, m_bNLINE, m_bFLAGB;

  // Binds, from the next opening on, only the columns a scheme's loading reads (IDOBJ, VIDOBJGED,
  // CODOBJ, NUMFIG, NUMRING, NAME and the optional STRUCT, XY, and with nodeColumns FCODNODE,
  // TYPEINNODE, DISTANCE, NBRANCH, NLINE): the key columns the filter fixes and the rest stay as
  // they are.
  void BindLoadedColumnsOnly(bool nodeColumns = true);

 private:
  bool m_bLoadedOnly = false;
  bool m_bNodeColumns = true;
};

class ULM_EXPORT CScrGedXY : public CRecordNet {
 public:
  CScrGedXY(CDatabNet* db, CString table);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  BYTE m_VIDOBJ = 0;
  long m_NUMNODE = 0;
  int m_IDOBJ = 0;
  BYTE m_NPOINT = 0;
  BYTE m_SXEM = 0;
  float m_X1 = 0, m_Y1 = 0, m_X2 = 0, m_Y2 = 0, m_X3 = 0, m_Y3 = 0;
};

// The objects of one scheme joined with their triples, one row per triple; opened with m_strQuery.
class ULM_EXPORT COpriGed : public CRecordNet {
 public:
  COpriGed(CDatabNet* db, long numnode, BYTE vidobj, BYTE sxem, int numorder, bool bNoStruct);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_NUMNODE = 0;
  BYTE m_VIDOBJ = 0;
  BYTE m_SXEM = 0;
  int m_NUMORDER = 0;
  int m_IDOBJ = 0;
  BYTE m_VIDOBJGED = 0;
  BYTE m_CODOBJ = 0;
  int m_NUMFIG = 0;
  BYTE m_NUMRING = 0;
  CString m_NAME;
  BYTE m_NPOINT = 0;
  float m_X1 = 0, m_Y1 = 0, m_X2 = 0, m_Y2 = 0, m_X3 = 0, m_Y3 = 0;
  BOOL m_STRUCT = FALSE;
  BYTE m_TYPEINNODE = 0;
  BYTE m_FCODNODE = 0;

  bool m_bNoStruct;
  bool m_bNumOrder = false;
  bool m_bStruct = false;
  bool m_bHeat = false;  // the network is a heat network: FCODNODE is selected with the structure
  CString m_strQuery;
};

class ULM_EXPORT COprino : public CRecordNet {
 public:
  COprino(CDatabNet* db, CString table);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_NUMNODE = 0;
  BYTE m_COORD = 0;
  BYTE m_SXEM = 0;
  BYTE m_VIDOBJ = 0;
  int m_SIZX = 0;
  int m_SIZY = 0;
  int m_NUMORDER = 0;
  long m_NUMTEMPLATE = 0;
  CString m_NAMETEMPLATE;
  bool m_bNUMORDER, m_bNUMTEMPLATE, m_bNAMETEMPLATE;
};

// The ends of inner edges drawn on schemes. The diameter is a real number (a whole-number
// exchange would drop its fraction); older bases lack its column, which is then not bound.
class ULM_EXPORT CEdgeGed : public CRecordNet {
 public:
  explicit CEdgeGed(CDatabNet* db);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_NUMNODE = 0;
  long m_IDOBJ = 0;
  int m_NNODE = 0;
  BYTE m_CODDISP = 0;
  BYTE m_BEGEND = 0;
  long m_NEDGE = 0;
  double m_DIAMEDGE = 0;
  BYTE m_TYPETROSK = 0;
  long m_NBRANCH = 0;
  int m_NLINE = 0;
  int m_FLAGB = 0;
  BYTE m_WHATEQ = 0;
  bool m_bTYPETROSK, m_bNBRANCH, m_bNLINE, m_bFLAGB, m_bWHATEQ, m_bDIAMEDGE;
};

class ULM_EXPORT CReTpTrosk : public CRecordNet {
 public:
  CReTpTrosk(CDatabNet* db, CString table);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  BYTE m_TYPTROSK = 0;
  CString m_NAMSCHEM;
  BYTE m_VIDOBJ = 0;
};

// The scheme types with their raster folders, read once into a cache.
class ULM_EXPORT CTypeTrosk : public CRecordNet {
 public:
  CTypeTrosk(CDatabNet* db, bool bRaster);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Fills the cache; false when the table cannot be opened.
  bool Init();
  // The cached row of the type in the bound members; false (members zero or empty) when absent.
  bool GetInfo(BYTE type);

  BYTE m_TYPTROSK = 0;
  CString m_NAMSCHEM;
  BYTE m_VIDOBJ = 0;
  CString m_RASTERPATH;
  bool m_bRaster;
  bool m_bRASTERPATH;
  struct Row {
    BYTE TYPTROSK;
    CString NAMSCHEM;
    BYTE VIDOBJ;
    CString RASTERPATH;
  };
  std::vector<Row> m_cache;
};

// ---- The small recordsets of the network and town bases that the viewer and the scheme editor read

// A node's consumers (network base).
class ULM_EXPORT CCons : public CRecordNet {
 public:
  explicit CCons(CDatabNet* db = nullptr);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  CString m_CODCONS;
  long m_NUMNODE = 0;
  int m_NUMORDER = 0;
  CString m_NAMCONS;
};

// The consumers' scheme templates.
class ULM_EXPORT CConsTemplate : public CRecordNet {
 public:
  explicit CConsTemplate(CDatabNet* db = nullptr);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_NUMTEMPLATE = 0;
  CString m_NAMETEMPLATE;
};

// The correspondence of node types (town base); CODTECH and STRUCT are bound when the table has them.
class ULM_EXPORT Corresp : public CRecordNet {
 public:
  explicit Corresp(CDatabNet* db = nullptr);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  BYTE m_TYPENODE = 0;
  CString m_TNAMNODE;
  BYTE m_TYPETOPO = 0;
  BYTE m_INDMN = 0;
  BYTE m_INDMX = 0;
  BYTE m_TYPESCR = 0;
  BYTE m_CODTECH = 0;
  BYTE m_STRUCT = 0;
  bool m_bCODTECH, m_bSTRUCT;
};

// Look-ups of the first correspondence row of a node type: its STRUCT, TYPETOPO and TYPESCR (0 when
// there is no row); GetInfo gives TYPETOPO and CODTECH (CODTECH 0 without the column, both 255
// without a row) and answers 1.
ULM_EXPORT int GetStruct(CDatabNet* db, BYTE typenode);
ULM_EXPORT int GetInfo(CDatabNet* db, BYTE typenode, BYTE& typetopo, BYTE& codtech);
ULM_EXPORT BYTE GetTypeTopo(CDatabNet* db, BYTE typenode);
ULM_EXPORT BYTE GetTypeScr(CDatabNet* db, BYTE typenode);

// A node's inner edges (network base); DIAMEDGE and FCODEDGE are bound when the table has them.
class ULM_EXPORT CEdge : public CRecordNet {
 public:
  explicit CEdge(CDatabNet* db = nullptr);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_NUMNODE = 0;
  long m_NEDGE = 0;
  BYTE m_TPEDGE = 0;
  BYTE m_CODDISP1 = 0;
  BYTE m_NNODE1 = 0;
  BYTE m_CODDISP2 = 0;
  BYTE m_NNODE2 = 0;
  float m_DIAMEDGE = 0;
  BYTE m_FCODEDGE = 0;
  bool m_bDIAMEDGE, m_bFCODEDGE;
};

// The equipment states with their names and colours, read once into a cache.
class ULM_EXPORT CEqstate : public CRecordNet {
 public:
  explicit CEqstate(CDatabNet* db = nullptr);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Appends every row in (NECCOND, STATE) order to the cache; false when the table cannot be opened.
  bool Init();
  // The first cached entry of the pair into the members; false (NSTATE empty, the rest kept) when
  // the pair is not cached.
  bool GetInfo(BYTE neccond, BYTE state);

  BYTE m_NECCOND = 0;
  CString m_NSTATE;
  BYTE m_STATE = 0;
  long m_COLOR = 0;
  struct EqStateEntry {
    BYTE NECCOND;
    CString NSTATE;
    BYTE STATE;
    long COLOR;
  };
  std::vector<EqStateEntry> m_cache;
};

// The declared length of a column in the meta description of the current base (MetaTable,
// MetaField of db); 20 when the description lacks the table or the column.
ULM_EXPORT int GetLengthOfField(CDatabNet* db, CString table, CString field);

// ---- The network tables that schemes show and edit around their node (shared with the editor).
// semvolt's CReEdge reads the inner edges. Each class names its table and its default statement;
// optional columns are bound when the class's table has them and the field count follows.

// A table's recordset whose connection is its own database's and whose default statement is fixed.
class ULM_EXPORT CSchemeNetRecord : public CRecordNet {
 public:
  CSchemeNetRecord(CDatabNet* db, CString table, CString defaultSql);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;

 protected:
  // Whether the class's table has the column (always false without a base).
  bool Has(const char* column);
  // The bound-field count: the fixed columns and each optional one present.
  void CountFields(int fixed, std::initializer_list<bool> optional);
  CString m_strDefaultSql;
};

class ULM_EXPORT CNode : public CSchemeNetRecord {
 public:
  explicit CNode(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  CString m_NAMENODE;
  BYTE m_TYPENODE = 0;
  BYTE m_INDNODE = 0;
};

class ULM_EXPORT CBranch : public CSchemeNetRecord {
 public:
  explicit CBranch(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NBRANCH = 0;
  long m_NUMNODE = 0;
  long m_ANUMNODE = 0;
  BYTE m_NPARAL = 0;
  BYTE m_FLAGB = 0;
  bool m_bFLAGB;
};

// The pipe sections of a branch.
class ULM_EXPORT CSite1 : public CSchemeNetRecord {
 public:
  explicit CSite1(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NBRANCH = 0;
  BYTE m_TFB = 0;
  float m_DIAM = 0;
  float m_OUTD = 0;
  bool m_bTFB, m_bDIAM, m_bOUTD;
};

// The states of a node's equipment.
class ULM_EXPORT CReStateqp : public CSchemeNetRecord {
 public:
  CReStateqp(CDatabNet* db, bool flag);
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ = 0;
  long m_NUMNODE = 0;
  BYTE m_WHATEQ = 0;
  CString m_NAMOBJ;
  BYTE m_STATEC = 0;
  BYTE m_WHATPW = 0;
  COleDateTime m_DATSW;
  int m_IDMEAS = 0;
  BYTE m_STATEN = 0;
  bool m_bFlag;
  bool m_bSTATEN;
};

// The pumps standing in a node.
class ULM_EXPORT CPump : public CSchemeNetRecord {
 public:
  explicit CPump(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  CString m_NAMOBJ;
  int m_CODEQUIP = 0;
  BYTE m_CODTPEQUIP = 0;
  BYTE m_INPUT = 0;
  BYTE m_NGROUP = 0;
  BYTE m_vidobj = 0;
  BYTE m_INPUTCODDISP = 0;
  int m_INPUTNNODE = 0;
  bool m_bINPUTCODDISP, m_bINPUTNNODE;
};

// The valves or the pumps of a node, whichever table it is given; m_strTable (empty at first) is
// the default statement once the caller sets it.
class ULM_EXPORT CUniEquip : public CSchemeNetRecord {
 public:
  CUniEquip(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_strTable;
  long m_NUMNODE = 0;
  CString m_NAMOBJ;
  int m_CODEQUIP = 0;
  BYTE m_CODTPEQUIP = 0;
  BYTE m_INPUT = 0;
  BYTE m_VIDOBJ = 0;
  BYTE m_INPUTCODDISP = 0;
  int m_INPUTNNODE = 0;
  bool m_bINPUTCODDISP, m_bINPUTNNODE;
};

// The valves of a node with their edge, resistances, opening and spindle.
class ULM_EXPORT CReValveGed : public CSchemeNetRecord {
 public:
  CReValveGed(CDatabNet* db, CString table);
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  CString m_NAMOBJ;
  long m_NEDGE = 0;
  int m_FROLLV = 0;
  int m_PERCOPN = 0;
  double m_RESN = 0;
  double m_RES = 0;
  BYTE m_CODTV = 0;
  int m_CODEQUIP = 0;
  BYTE m_CODTPEQUIP = 0;
  BOOL m_INPUT = FALSE;
  int m_NUMROLLV = 0;
  BYTE m_VIDOBJ = 0;
  float m_DIAMV = 0;
  bool m_bFROLLV, m_bPERCOPN, m_bRESN, m_bRES, m_bCODTV, m_bNUMROLLV, m_bDIAMV;
};

// The hydraulic regime of the calculation parameters (compar).
class ULM_EXPORT CComparGed : public CSchemeNetRecord {
 public:
  explicit CComparGed(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_HREGIME = 0;
};

class ULM_EXPORT CMetaTable : public CSchemeNetRecord {
 public:
  explicit CMetaTable(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_NUMREG = 0;
  int m_Table_ID = 0;
  CString m_TableName;
};

class ULM_EXPORT CMetaField : public CSchemeNetRecord {
 public:
  explicit CMetaField(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_NUMREG = 0;
  int m_Table_ID = 0;
  CString m_FieldName;
  BYTE m_FieldLen = 0;
  BYTE m_FieldMaxLen = 0;
};

// A node's outer connections with the names of both ends of each connection's branch; opened with
// m_strQuery, filtered by "NODEXT.NUMNODE=%ld".
class ULM_EXPORT CNameExt : public CSchemeNetRecord {
 public:
  explicit CNameExt(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  CString m_Namenode1, m_Namenode2;
  long m_Numnode1 = 0, m_Numnode2 = 0;
  BYTE m_NODEXT = 0;
  BYTE m_NPARAL = 0;
  BYTE m_NLINE = 0;
  bool m_bNLine;
  CString m_strQuery;
};

// The pipe diameters of a node's branches: opened with a statement joining site to branch that
// lists NBRANCH, NUMNODE, ANUMNODE, DIAM in this order (bound by position).
class ULM_EXPORT CDiamBranch : public CSchemeNetRecord {
 public:
  explicit CDiamBranch(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NBRANCH = 0, m_NUMNODE = 0, m_ANUMNODE = 0;
  float m_DIAM = 0;
};

// The valves of a node from the stored query SelValveNode, the node its parameter.
class ULM_EXPORT CValveNode : public CSchemeNetRecord {
 public:
  explicit CValveNode(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  CString m_NAMOBJ;
  long m_num = 0, m_nparal = 0;
  CString m_namenode;
  float m_diam = 0;
  long m_NUMNODEParam = 0;
};

// The scheme templates' objects.
class ULM_EXPORT CTroskTemplate : public CSchemeNetRecord {
 public:
  explicit CTroskTemplate(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMTEMPLATE = 0;
  int m_IDOBJTEMPL = 0;
  BYTE m_VIDOBJTEMPL = 0;
  BYTE m_CODOBJ = 0;
  CString m_TEXT;
  int m_NUMRING = 0;
  CString m_XY;
};

// ---- Settings of the current base and small facts of nodes (shared with the editor)

// MODECOND of the current base's settings, its low byte (default 1).
ULM_EXPORT BYTE GetModeCond();
// VOSPRA of the current base's settings: non-zero when hydraulic calculation is used (default 0).
ULM_EXPORT int GetVospra();
// The calculation regime: 0 off the heat network, else HREGIME of the first calculation parameters
// row of the current network base (or of db), 2 when there is none.
ULM_EXPORT int GetRegime();
ULM_EXPORT int GetRegime(CDatabNet* db);
// The connection text of a current base: "ODBC;DSN=" and its source.
ULM_EXPORT CString GetPath(int slot);
// The name of the main base's root menu item (empty without one).
ULM_EXPORT CString GetMenuName();
// The object search of the documents library (not in this system yet): sets the search's scheme
// type key and finds nothing (0).
ULM_EXPORT int Search(BYTE& vidobj, long& number, CString& name);
// TYPENODE and INDNODE of a node (0 when it is not found).
ULM_EXPORT BYTE GetTypeNode(long numnode, CDatabNet* db);
ULM_EXPORT BYTE GetIndNode(long numnode, CDatabNet* db);
// The node's outer connection points: on the heat network two for a branch with both pipes
// (FLAGB 0), one for a single pipe (1 or 2); one a branch elsewhere; both ends counted.
ULM_EXPORT BYTE GetNumOfNodeExt(long numnode, CDatabNet* db);

// The objects of print frames (table scrframes): the rows of one frame by NUMFRAME.
class ULM_EXPORT CScrFrames : public CRecordNet {
 public:
  CScrFrames(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_XY;
  long m_NUMFRAME = 0;
  int m_IDOBJ = 0;
  BYTE m_VIDOBJGED = 0;
  BYTE m_CODOBJ = 0;
  int m_NUMFIG = 0;
  BYTE m_NUMRING = 0;
  CString m_NAME;
  BYTE m_FCODNODE = 0;
};

// ---- What a scheme may hold: equipment kinds, drawing types of scheme types, the equipment kinds
// and symbols allowed per scheme type, font and line types (classifier tables of the city base).

// The equipment kinds (desequip), with a cache read once by Init.
class ULM_EXPORT CDesequip : public CSchemeNetRecord {
 public:
  explicit CDesequip(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Every row by WHATEQ into the cache (null names as empty texts); false when the table cannot be
  // opened.
  bool Init();
  // The first cached row of the kind into the members; false (NECCOND 0, NAMWHAT empty, the rest
  // kept) when the kind is not cached.
  bool GetInfo(BYTE whateq);

  BYTE m_WHATEQ = 0;
  BYTE m_NECCOND = 0;
  CString m_NAMWHAT;
  CString m_DATANAME;
  BYTE m_NUMSYMB = 0;
  struct Row {
    BYTE WHATEQ;
    BYTE NECCOND;
    CString NAMWHAT;
    CString DATANAME;
    BYTE NUMSYMB;
  };
  std::vector<Row> m_cache;
};

// The drawing types of object kinds with their scheme types and what those schemes allow; opened
// with m_strQuery.
class ULM_EXPORT CTpDraw : public CSchemeNetRecord {
 public:
  explicit CTpDraw(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ = 0;
  BYTE m_TYPE = 0;
  BYTE m_TYPTROSK = 0;
  CString m_NAMSCHEM;
  BOOL m_MAYSWITCH = FALSE;
  BOOL m_MAYEDGE = FALSE;
  BOOL m_MAYPGROUP = FALSE;
  CString m_strQuery;
};

// The equipment kinds that may stand on schemes of a type of an object kind, once per allowed
// equipment item; opened with m_strQuery, filtered "VIDOBJ=%d AND TYPTROSK=%d".
class ULM_EXPORT CWhForTSh : public CSchemeNetRecord {
 public:
  explicit CWhForTSh(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ = 0;
  BYTE m_TYPTROSK = 0;
  BYTE m_WHATEQ = 0;
  CString m_NAMWHAT;
  CString m_DATANAME;
  CString m_strQuery;
};

// The symbol numbers of the equipment allowed on a scheme type; opened with m_strQuery, filtered
// "TYPTROSK=%d", sorted by NUMFIG.
class ULM_EXPORT CNumfigForTyptrosk : public CSchemeNetRecord {
 public:
  explicit CNumfigForTyptrosk(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_TYPTROSK = 0;
  int m_NUMFIG = 0;
  CString m_strQuery;
};

// The font types; CHARSET is bound when the table has it. (The symbol-type library's CTPFont is
// another class.)
class ULM_EXPORT CTPfont : public CSchemeNetRecord {
 public:
  explicit CTPfont(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_NUMFONT = 0;
  CString m_NAMFONT;
  BYTE m_FONTSTYLE = 0;  // 2 bold, 3 italic, 4 bold italic, other values regular
  int m_CHARSET = 0;
  bool m_bCHARSET;
};

// The line types of object kinds.
class ULM_EXPORT CTpLine : public CSchemeNetRecord {
 public:
  explicit CTpLine(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ = 0;
  BYTE m_TYPBLINE = 0;
};
