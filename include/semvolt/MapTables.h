// Recordsets of the map tables of a network's graphics base (screen objects, their squares and
// points, line parts, labels, symbols, areas of lines) and of the network tables that give the
// display names of nodes, branches, edges, outer nodes and areas.
#pragma once

#include "core/CArray.h"
#include "core/Geometry.h"
#include "semvolt/DatabNet.h"

// Binds rows of the map and network tables to typed fields and offers helpers that turn stored
// outlines into point arrays and object numbers into display names. Apart from Qu_edvl, each
// recordset is constructed with a database and a table name, so one class can serve several tables
// of the same layout. Members ending in Param hold the keys of a query, apart from the fields that
// receive its rows. The name lookups take an opened pointer, so that state lives with the caller
// and not in the recordset.
extern const char* const kInnerJoin;  // "\nINNER JOIN "
extern const char* const kLeftJoin;   // "\nLEFT JOIN "

class ULM_EXPORT Tb_scr : public CRecordNet {
 public:
  Tb_scr(CDatabNet* db, CString table);
  ~Tb_scr() override = default;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void SetParams(int vidobj, long num);
  // Hides the free DivXY inside this class: a member that wants the function working on a text
  // must write ::DivXY. The row has both a text outline, m_XY, and a byte outline, m_XYB, which
  // match the inputs of the free DivXY and DivXYB.
  int DivXY(CArray<CPoint, CPoint&>* points);

  BYTE m_VIDOBJ = 0;
  long m_NUM = 0;
  BYTE m_DLEVEL = 0;
  int m_TYPE = 0;
  CString m_NAME;
  // Single precision keeps whole numbers exactly only up to 16777216; 16777217 already becomes
  // 16777216. Do not compare these with double coordinates for equality.
  float m_XCENTER = 0, m_YCENTER = 0, m_SIZEOBJ = 0;
  int m_NUMPOINT = 0;
  CString m_XY;
  CByteArray m_XYB;
  // Both start at -1, which counts as true in a condition, so test for the unset state by
  // comparing with -1 and not by truth.
  int m_nXY = -1, m_nXYB = -1;
  BYTE m_VIDOBJParam = 0;
  // Kept apart from m_NUM because fetching a row overwrites m_NUM, while the key must survive for
  // the next query. The kind and the number identify an object together, so change both when
  // moving to another one.
  long m_NUMParam = 0;
  CString m_strName;
};

class ULM_EXPORT Tb_scrsq : public CRecordNet {
 public:
  Tb_scrsq(CDatabNet* db, CString table);
  void DoFieldExchange(CFieldExchange* pFX) override;
  void SetNoParam();
  void SetParams(int vidobj, long num);
  BYTE m_VIDOBJ = 0;
  long m_NUM = 0;
  int m_SQX = 0, m_SQY = 0;
  BYTE m_VIDOBJParam = 0;
  long m_NUMParam = 0;
};

class ULM_EXPORT Tb_scrxy : public CRecordNet {
 public:
  Tb_scrxy(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ = 0;
  long m_NUM = 0;
  // Each row holds a single point, whereas a Tb_scr row can carry a whole outline. An outline is
  // rebuilt by taking the rows of one object in the order of this number.
  int m_NPOINT = 0;
  float m_X = 0, m_Y = 0;
  BYTE m_VIDOBJParam = 0;
  long m_NUMParam = 0;
  CString m_strName;
};

class ULM_EXPORT Tb_grpl : public CRecordNet {
 public:
  Tb_grpl(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMLINE = 0;
  BYTE m_TYPBLINE = 0;
  BOOL m_CLOSEPL = 0;
  double m_SQLINE = 0;
  // m_SQLINE starts at 0, so test this flag and not the value to learn whether an area was given.
  bool m_hasSQLINE = false;
  CString m_strName;
};

class ULM_EXPORT Tb_grfn : public CRecordNet {
 public:
  Tb_grfn(CDatabNet* db, CString table);
  void DoFieldExchange(CFieldExchange* pFX) override;
  void SetNoParam();
  void SetNUMParam(unsigned char vidobj, long num);
  void SetNSCRParam(unsigned char vidobj, long numscript);
  BYTE m_VIDOBJ = 0;
  long m_NUMSCRIPT = 0, m_NUM = 0;
  BYTE m_TYPNAM = 0, m_NUMADD = 0;
  int m_NCOPY = 0;
  BYTE m_NFIRST = 0, m_NLAST = 0;
  int m_nParamMode = 0;  // 0 none, 1 by NUM, 2 by NUMSCRIPT
  BYTE m_VIDOBJParam = 0;
  // One key serves both modes: NUM in mode 1, NUMSCRIPT in mode 2. Mode and key must therefore
  // change together, or a script number would be looked up as an object number.
  long m_KeyParam = 0;
};

class ULM_EXPORT Tb_icon : public CRecordNet {
 public:
  Tb_icon(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMICON = 0;
  BYTE m_NUMFIG = 0;
  CString m_NAMEICON;
  bool m_hasNAMEICON = false;
  CString m_strName;
};

class ULM_EXPORT Tb_arln : public CRecordNet {
 public:
  Tb_arln(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMLINE = 0, m_NUMAREA = 0;
  long m_NUMLINEParam = 0;
  CString m_strName;
};

class ULM_EXPORT Tb_node : public CRecordNet {
 public:
  Tb_node(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString Namend(long numnode, int* opened);
  long m_NUMNODE = 0;
  CString m_NAMENODE;
  BYTE m_TYPENODE = 0, m_INDNODE = 0;
  int m_SQX = 0, m_SQY = 0;
  BYTE m_SOST = 0;
  float m_GEOHNODE = 0;
  int m_nSOST = -1, m_nGEOHNODE = -1;
  long m_NUMNODEParam = 0;
};

class ULM_EXPORT Qu_edvl : public CRecordNet {
 public:
  explicit Qu_edvl(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Hides the free GetValveName inside this class; members reach that one as ::GetValveName.
  CString GetValveName();
  long m_NEDGE = 0;
  CString m_NAMOBJ;
  int m_CODEQUIP = 0;
  CString m_NAMENODE;
  BYTE m_CODDISP1 = 0;
  int m_NNODE1 = 0;
  BYTE m_CODDISP2 = 0;
  int m_NNODE2 = 0;
};

class ULM_EXPORT Tb_resv : public CRecordNet {
 public:
  Tb_resv(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The percentage is a whole number in a byte, so 12.5 would be kept as 12.
  BYTE m_CODTV = 0, m_percentage = 0;
  float m_DZET = 0;
};

class ULM_EXPORT Qu_brnam : public CRecordNet {
 public:
  Qu_brnam(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString FormatBranchName(int nbranch, int* opened);
  CString m_NAME1, m_NAME2;
  BYTE m_NPARAL = 0;
  long m_NBRANCHParam = 0;
};

class ULM_EXPORT Tb_argr : public CRecordNet {
 public:
  Tb_argr(CDatabNet* db, CString table);
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString Namear(long numarea, int* opened);
  long m_NUMAREA = 0;
  int m_STREET = 0;
  CString m_STREETNAME;
  int m_DISTRICT = 0;
  CString m_DISTRICTNAME;
  CString m_ADDRESS;
  int m_nDISTRICT = -1, m_nADDRESS = -1;
  long m_NUMAREAParam = 0;
};

class ULM_EXPORT Tb_listn : public CRecordNet {
 public:
  Tb_listn(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString Namels(int numname, int* opened);
  long m_NUMNAME = 0;
  BYTE m_TYPNAM = 0;
  CString m_NAME;
};

class ULM_EXPORT Qu_ednam : public CRecordNet {
 public:
  Qu_ednam(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The name is the return value and everything else goes out through int pointers. The matching
  // fields are BYTE, int and long, so callers need int variables of their own and cannot pass the
  // addresses of such BYTE or long fields.
  CString ReadEdge(int nedge, int* opened, int* numnode, int* nnode1, int* coddisp1, int* nnode2, int* coddisp2);
  CString m_NAMENODE;
  long m_NUMNODE = 0;
  BYTE m_CODDISP1 = 0;
  int m_NNODE1 = 0;
  BYTE m_CODDISP2 = 0;
  int m_NNODE2 = 0;
  long m_NEDGEParam = 0;
};

class ULM_EXPORT Qu_edext : public CRecordNet {
 public:
  Qu_edext(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString GetExtNodeName(int numnode, int nodext, int mode, int* opened);
  long m_EXTNUMNODE = 0, m_BRNUMNODE = 0;
  CString m_NAME1, m_NAME;
  long m_NUMNODEParam = 0;
  // An outer node is found by its node and its own number together. Changing only one of the two
  // parameters would pair it with the previous value of the other.
  int m_NODEXTParam = 0;
};

// The six columns of a node row (number, name, type, index, square) as both node recordsets bind them.
ULM_EXPORT void RFX_NodeColumns(CFieldExchange* pFX, long& num, CString& name, BYTE& type, BYTE& ind, int& sqx,
                                int& sqy);
// The arrays run in parallel: vidobj[i] and num[i] describe one object, for i from 0 to n - 1. The
// results bound a rectangle of squares; objects in squares (3, 5) and (7, 2) span 3 to 7 by 2 to
// 5.
ULM_EXPORT int GetSQ(CDatabNet* db, int n, const unsigned char* vidobj, const long* num, int& minSqx, int& minSqy,
                     int& maxSqx, int& maxSqy);
ULM_EXPORT int GetValveName(long nedge, CString& name);
// CPoint holds whole numbers, so fractions survive only when scaled up: 12.345 in thousandths is
// 12345. The caller owns the points array, which is filled through the pointer.
ULM_EXPORT int DivXY(double factor, const CString& text, int count, CArray<CPoint, CPoint&>* points, bool trace,
                     long num, long vidobj);
ULM_EXPORT int DivXYB(double factor, CByteArray& bytes, int count, CArray<CPoint, CPoint&>* points, bool trace,
                      long num, long vidobj);
