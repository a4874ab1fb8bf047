// Drawing levels and drawing types of the map: node, line, label, font and line-primitive types
// read from a city base, each headed by its level record, the lists that cache them process-wide,
// and the lookups the map program, the schemes and the symbol library use.
#pragma once

#include <vector>

#include "core/CArray.h"
#include "core/CList.h"
#include "core/CMap.h"
#include "core/CString.h"
#include "semvolt/DatabNet.h"

class CComboBox;
class CWnd;

// Level record: the key of a cached type and the drawing levels it is drawn on.
struct ULM_EXPORT LEVELS {
  int DLEVEL = 0;
  int CN = 0;
  int VIDOBJ = 0;
  int TYPE = 0;
  CString name;
  int TYPSYS = 0;
  BYTE hasTYPNAM = 0;
  int TYPNAM = -1;
  BYTE hasMOVE = 0;
  BOOL MOVE = 0;
  BYTE hasGOTOREG = 0;
  BOOL GOTOREG = 0;
  BYTE alterOn = 0;
  double alterA = 0.0;
  double alterB = 1.0;
  BYTE tplev = 0;
  BYTE tplevOrdered = 0;
  int LEVMN = -1;
  int LEVMX = -1;
  int levelCount = 0;
  std::vector<int> levels;

  LEVELS() = default;
  LEVELS(const LEVELS&) = default;
  LEVELS& operator=(const LEVELS&) = default;
  virtual ~LEVELS() { DelLev(); }

  void GetTplevInfo(CDatabNet* db);
  void InitLev(CArray<int, int>* array);
  void DelLev();
  int GetMinLevel() const;
  int GetMaxLevel() const;
  int GetNumLevels() const { return levelCount; }
  int GetLevelByNum(int i) const { return levels[size_t(i)]; }
  bool IsLevel(int level) const;
  long GetKey() const { return long(TYPE) * 10000L + VIDOBJ * 100L + CN; }

  void ReadAlterMash(double aDefault, double bDefault);
  void WriteAlterMash();
  bool CalcIsAlterMash();
  double ApplyAlterMash(double x, double scale, double baseScale) const;
  void CopyAlterMash(const LEVELS* other);
  void DivAlterMash(double d);
  CString GetAlterMashKey(int i) const;
  CString GetAlterMashString() const;
};

// The colour head of several types.
struct ULM_EXPORT TPCOLOR {
  LONG ICOLOUR = 0;
  DWORD ICOLBOUM = 0xFFFFFF;
  LONG ICOLDASH = -1;
  BYTE STYLDASH = 0;
};

// The drawing of a node type.
struct ULM_EXPORT CORRESP : TPCOLOR {
  BYTE TYPETOPO = 0, TYPESCR = 0, SUBTYPSC = 0;
  BYTE DSPDLCH = 0, NUMDLCH = 0, INDMN = 0, INDMX = 0, STRUCT = 0, INVALV = 0, CODTECH = 0, PUMP = 0;
  double SIZNODE = 10.0;
  double SIZNODE2 = 0.0;
  float ICOLPLOT = 0.0f;
  LONG ICOLBPLOT = 0;
  BYTE NUMMASK = 0;
  CString mask;
  BYTE hasNUMFIG = 0;
  int NUMFIG = -1;
  BYTE hasHeatRegPoint = 0;
  BOOL HeatRegPoint = 0;
  BYTE hasFICT = 0;
  BOOL FICT = 0;
  bool IsNUMFIG() const { return hasNUMFIG && NUMFIG > 0; }
};

// A line type (branches, lines, edges, icons, contours).
struct ULM_EXPORT TPLINE : TPCOLOR {
  BYTE TYPLINE = 0;
  BYTE WIDTH = 1;
  int alterWidth = -1;
  double coefWidth = 1.0;
  BYTE CLOSE = 0;
  BYTE MODEADR = 0;
  float SIZEVAL = 1.0f;
  int NUMFIG = -1;
  POSITION firstPrim = nullptr;
  BYTE hasCODTECH = 0, CODTECH = 0;
  BYTE hasISICON = 0, ISICON = 1;
  BYTE hasISDYNTRACK = 0;
  BOOL ISDYNTRACK = 0;
  double GetCoefWidth() const { return coefWidth; }
};

// A line primitive of a line type.
struct ULM_EXPORT TPLINEPRIM {
  BYTE USEORDER = 0;
  int NUMFIG = 0;
  float SIZX = 0, SIZY = 0, STEP = 0;
};

struct ULM_EXPORT TPFONT {
  int NUMFONT = 0;
  CString NAMFONT = "Courier New";
  BYTE hasCHARSET = 0;
  BYTE CHARSET = 204;
  BYTE FONTSTYLE = 1;
  bool IsBold() const { return FONTSTYLE == 2 || FONTSTYLE == 4; }
  bool IsItalic() const { return FONTSTYLE == 3 || FONTSTYLE == 4; }
};

// A label type: its font and its colour head (ICOLOUR is the text colour).
struct ULM_EXPORT TPNAME : TPFONT, TPCOLOR {
  int NUMTPNAM = 0;
  BYTE NUMEXPR = 0;
};

struct ULM_EXPORT TPLISTNM {
  int NUMTPNAM = 0;
  CString NAME;
  int TYPSYS = 0;
  int TYPADR = 0;
};

struct ULM_EXPORT CORRESPLEV : LEVELS, CORRESP {};
struct ULM_EXPORT TPNAMELEV : LEVELS, TPNAME {};
struct ULM_EXPORT TPFONTLEV : LEVELS, TPFONT {};
struct ULM_EXPORT TPLINEPRIMLEV : LEVELS, TPLINEPRIM {};
struct ULM_EXPORT TPLINELEV : LEVELS, TPLINE {
  POSITION GetFirstPrim() const { return firstPrim; }
  TPLINEPRIM* GetNextPrim(POSITION& pos) const;
};

ULM_EXPORT bool IsIconRoleMasc(BYTE isicon);

// Cached records with an index from key to list position; the list does not own its records.
class ULM_EXPORT ListLevels : public CTypedPtrList<CPtrList, LEVELS*> {
 public:
  ~ListLevels() override = default;
  POSITION AddTail(LEVELS* rec);
  int Lookup2(int CN, int VIDOBJ, int TYPE, POSITION* pos) const;
  int Lookup2(int CN, int VIDOBJ, int TYPE, LEVELS*& rec) const;
  void RemoveAll();

 private:
  // The index's key: every base number, kind and type apart (the level key GetKey folds a base
  // number of 100 or more onto another kind's records).
  static long long IndexKey(int CN, int VIDOBJ, int TYPE);
  CMap<long long, long long, POSITION, POSITION> m_index;
};

// ---- recordsets of the drawing-type tables (read-only, forward)

class ULM_EXPORT CReCorresp : public CRecordNet {
 public:
  explicit CReCorresp(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CORRESPLEV m_rec;
  LONG m_ICOLBOUM = 0;
  BYTE m_hasNUMFIG = 0, m_hasMOVE = 0, m_hasHeat = 0, m_hasGOTOREG = 0, m_hasFICT = 0;
};

class ULM_EXPORT CReTpline : public CRecordNet {
 public:
  explicit CReTpline(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override;
  TPLINELEV m_rec;
  LONG m_ICOLBOUM = 0;
  BYTE m_hasTYPNAM = 0, m_hasCODTECH = 0, m_hasISICON = 0, m_hasMOVE = 0, m_hasISDYNTRACK = 0;
};

class ULM_EXPORT CReTpname : public CRecordNet {
 public:
  explicit CReTpname(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override;
  TPNAMELEV m_rec;
  BYTE m_hasCHARSET = 0, m_hasMOVE = 0;
};

class ULM_EXPORT CReTpfont : public CRecordNet {
 public:
  explicit CReTpfont(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  TPFONTLEV m_rec;
  BYTE m_hasCHARSET = 0;
};

class ULM_EXPORT CTpListNm : public CRecordNet {
 public:
  explicit CTpListNm(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  TPLISTNM m_rec;
};

class ULM_EXPORT CTpMask : public CRecordNet {
 public:
  CTpMask(CDatabNet* db, BYTE nummask);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_NUMMASK = 0;
  CString m_MASK, m_NAMMASK;
  BYTE m_NUMMASKParam = 0;
};

class ULM_EXPORT CReTpdraw : public CRecordNet {
 public:
  explicit CReTpdraw(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ = 0, m_TYPE = 0, m_TYPTROSK = 0;
  CString m_NAMSCHEM;
  BOOL m_MAYEDGE = 0, m_MAYPGROUP = 0, m_MAYSWITCH = 0;
};

class ULM_EXPORT CReTplinePrim : public CRecordNet {
 public:
  explicit CReTplinePrim(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  static const char* const m_TName;
  TPLINEPRIMLEV m_rec;
};

// ---- process-wide caches and their loading

struct ULM_EXPORT CNPARAMS {
  int m_bDynObj = 0;
  int m_bHasDynObj = 0;
  int m_nDynIconType = -1;
  int m_nDynLineType = -1;
  int m_bIconMasc = 0;
  int m_bInvalv = 0;
  int m_bModeadr = 0;
  int m_bAlterMash = 0;
  int m_bCurBaseIcons = 0;
  int m_bPrimTable = 0;
  int m_bPrimitives = 0;
  CWnd* m_pProgressWnd = nullptr;
  UINT m_nProgressMsg = 0;
  int m_nProgressMin = 0;
  int m_nProgressMax = 100;
  LRESULT SendProgressMessage(int pos);
};

ULM_EXPORT extern ListLevels RTpnode;
ULM_EXPORT extern ListLevels RTpline;
ULM_EXPORT extern ListLevels RTpname;
ULM_EXPORT extern ListLevels RTpfont;
ULM_EXPORT extern ListLevels RTplinePrim;
ULM_EXPORT extern CTypedPtrList<CPtrList, TPLISTNM*> RTplistnm;
ULM_EXPORT extern CMap<int, int, void*, void*> MPrimitiv;
ULM_EXPORT extern CList<LEVELS, LEVELS&> g_lDynObjTypes;
// The type cache that holds a kind of object: nodes, lines or texts; none for other kinds.
ULM_EXPORT ListLevels* CacheOfKind(int kind);

ULM_EXPORT int ReadAllCn(CNPARAMS& params);
ULM_EXPORT int ReadCnBase(int region, CDatabNet* city, CNPARAMS& params);
ULM_EXPORT int FreeCnDraw();

ULM_EXPORT int FindCorresp(int CN, int TYPE, POSITION* pos);
ULM_EXPORT int FindCorresp(int CN, int TYPE, CORRESP& out);
ULM_EXPORT int FindCorrespDraw(int CN, int TYPE, double* size, DWORD* colBoum, DWORD* colour, DWORD* colDash,
                               BYTE* subtypsc, BYTE* typescr);
ULM_EXPORT int FindCorrespSp(int CN, int TYPE, BYTE* typetopo, BYTE* codtech);
ULM_EXPORT int FindCorrespTypnam(int CN, int TYPE, int* typnam);
ULM_EXPORT int FindCorrespPump(int CN, int TYPE, BYTE* pump);
ULM_EXPORT int FindCorrespParName(int CN, int TYPE, BYTE* dspdlch, BYTE* numdlch);
ULM_EXPORT int FindCorrespStruct(int CN, int TYPE);
ULM_EXPORT int FindCorrespInvalv(int CN, int TYPE);
ULM_EXPORT int FindCorrespNummask(int CN, int TYPE);
ULM_EXPORT int FindTpline(int CN, BYTE VIDOBJ, int TYPE, POSITION* pos);
ULM_EXPORT int FindTpline(int CN, BYTE VIDOBJ, int TYPE, TPLINE& out);
ULM_EXPORT int FindTplineP(int CN, BYTE VIDOBJ, int TYPE, TPLINE*& out);
ULM_EXPORT int FindTplineModeadr(int CN, BYTE VIDOBJ, int TYPE, BYTE* modeadr);
ULM_EXPORT int FindTpname(int CN, int VIDOBJ, int TYPE, POSITION* pos);
ULM_EXPORT int FindTpname(int CN, int VIDOBJ, int TYPE, TPNAME& out);
ULM_EXPORT int FindFont(int CN, int NUMFONT, TPFONT& out);
ULM_EXPORT int FindTplistNmByNum(int NUMTPNAM, TPLISTNM& out);
ULM_EXPORT int FindTplistNmByTypadr(int TYPADR, TPLISTNM& out);
ULM_EXPORT int FindLevels(int CN, int VIDOBJ, int TYPE, LEVELS*& out);
ULM_EXPORT int FillLevels(int CN, int VIDOBJ, int TYPE, CComboBox* box, int* allowedLevels);
ULM_EXPORT int GetObjTypeDyn(int CN, BYTE VIDOBJ, int TYPE, CList<LEVELS, LEVELS&>* list);

// Object kinds.
ULM_EXPORT bool IsVidobjExt(int k);
ULM_EXPORT bool IsVidobjText(int k);
ULM_EXPORT bool IsVidobjTpline(int k);
ULM_EXPORT int GetVidobjName(int k);
ULM_EXPORT bool IsVidobjName(int k);
ULM_EXPORT bool IsVidobjChar(int k);
ULM_EXPORT int VidobjCharOf(int k);
ULM_EXPORT bool IsVidobjDelImage(int k);
