// The recordsets of the scheme tables: drawing objects (scrged), their older point triples
// (scrgedxy), the joined query of one scheme's objects with their triples, the schemes' sheet rows
// (oprino) and the scheme types (typtrosk) with their cache. Optional columns are bound when the
// table has them; the field count follows.
#pragma once

#include <vector>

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
// exchange would drop its fraction).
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
  bool m_bTYPETROSK, m_bNBRANCH, m_bNLINE, m_bFLAGB, m_bWHATEQ;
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
