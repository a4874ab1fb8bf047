// The recordsets of the documents library's tables: the document descriptions (documents, columns,
// parameters, totals, lists), the per-person selection state, two classifiers, two sets over a
// statement, and three all-text sets that run a stored query with its '?' parameters bound.
// Optional columns that older bases lack are neither counted nor bound; their members keep zero or
// an empty text.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"
#include "db/Odbc.h"
#include "hesmok/RUni.h"
#include "semvolt/DatabNet.h"

// Documents.
class ULM_EXPORT CRECDESCR : public CRecordNet {
 public:
  explicit CRECDESCR(CDatabNet* database = nullptr);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_CODDOC = 0;
  CString m_NAMEDOC;
  BYTE m_NCOL_HEAD = 0;
  CString m_QUERYDATA, m_QUERYHEAD;
  BOOL m_REPORT = 0, m_SEARCH = 0, m_REFER = 0, m_DSELECT = 0;
  BYTE m_TYPETOPO = 0, m_CODTECH = 0, m_VIDOBJ = 0, m_WHATEQ = 0;
  BOOL m_TRANS = 0, m_ExistAgr = 0;
  BYTE m_MinWidCol = 0, m_HFont = 0;
  BOOL m_BreakPage = 0, m_CrossTab = 0;
  // Optional.
  BOOL m_ISREFPARAM = 0, m_IsNumRec = 0;
  BYTE m_NCol_SideHead = 0;
  CString m_QuerySideHead, m_QueryTitle, m_DLLNAME, m_FUNCNAME;
  BYTE m_ISGOTOSEL = 0;
  // Which optional groups the table has: ISREFPARAM, IsNumRec, NCol_SideHead, QueryTitle, DLLNAME,
  // FUNCNAME, ISGOTOSEL.
  bool m_has[7] = {};
};

class ULM_EXPORT CRECSELWHATEQ : public CRecordNet {
 public:
  explicit CRECSELWHATEQ(CDatabNet* database);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_type = 0, m_WHATEQ = 0;
};

// Columns of the documents.
class ULM_EXPORT CRECDCOL : public CRecordNet {
 public:
  explicit CRECDCOL(CDatabNet* database = nullptr);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_CODDOC = 0;
  BYTE m_NUMCOL = 0;
  CString m_NAMSQLCOL, m_NAMECOL;
  BYTE m_WIDTHCOL = 0, m_TYPDATA = 0;
  CString m_FORMAT;
  BYTE m_TYPCENTR = 0;
  BOOL m_SEE = 0;
  int m_TYPPAR = 0;
  BYTE m_TYPEAGR = 0;
  // Optional.
  int m_ClassID = 0;
  BYTE m_FieldType = 0;
  BOOL m_NoSeeAgr = 0;
  BYTE m_TypeReform = 0;
  // ClassID with FieldType, NoSeeAgr, TypeReform.
  bool m_has[3] = {};
};

class ULM_EXPORT CRECSLIST : public CRecordNet {
 public:
  explicit CRECSLIST(CDatabNet* database = nullptr);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_person = 0;
  long m_coddoc = 0, m_num = 0;
  BYTE m_DSELECT = 0;
};

// The person's active selections.
class ULM_EXPORT CRECACTSEL : public CRecordNet {
 public:
  explicit CRECACTSEL(CDatabNet* database);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_person = 0, m_coddoc = 0;
};

// The parameter values of the person's selections.
class ULM_EXPORT CRECPARSEL : public CRecordNet {
 public:
  explicit CRECPARSEL(CDatabNet* database);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_person = 0, m_coddoc = 0;
  BYTE m_numvar = 0;
  CString m_valvar, m_valquery;
};

class ULM_EXPORT CRECDESSEL : public CRecordNet {
 public:
  explicit CRECDESSEL(CDatabNet* database);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODDOC = 0;
  CString m_NAMSELECT;
  int m_VALSELECT = 0, m_DSELECT = 0;
};

// The person's measurement selections.
class ULM_EXPORT CRECSELMEAS : public CRecordNet {
 public:
  explicit CRECSELMEAS(CDatabNet* database);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_PERSON = 0;
  BYTE m_TOBJECT = 0;
  long m_NUMNODE = 0;
  int m_TYPPAR = 0;
  CString m_SIGNMEAS;
  float m_CTRCAN = 0, m_FMEMBER = 0;
};

// The documents of the lists.
class ULM_EXPORT CRECLIST : public CRecordNet {
 public:
  explicit CRECLIST(CDatabNet* database = nullptr);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_LISTDOC = 0;
  BYTE m_NUMDOC = 0;
  int m_CODDOC = 0;
};

class ULM_EXPORT CRECSPECFUNC : public CRecordNet {
 public:
  explicit CRECSPECFUNC(CDatabNet* database);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_FUNCNAME, m_USERNAME, m_CALLEX;
  BYTE m_TYPDATA = 0;
};

// Parameters of the documents.
class ULM_EXPORT CRECVARIABLE : public CRecordNet {
 public:
  explicit CRECVARIABLE(CDatabNet* database);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODDOC = 0;
  CString m_CODVAR;
  BYTE m_NUMVAR = 0;
  CString m_NAMEVAR;
  BYTE m_TYPVAR = 0;
  CString m_FORMAT;
  BYTE m_TYPECNTRL = 0;
  int m_WIDTHCNTRL = 0;
  BYTE m_NUMCOLLIST = 0, m_NUMROWLIST = 0;
  CString m_QUERYVAR;
  BYTE m_NVARQUERY = 0;
  CString m_CONDITION;
  BYTE m_NCOLQUERY = 0;
  BOOL m_HEAD = 0;
  BYTE m_ORDERVAR = 0;
  // Optional.
  BOOL m_NoData = 0;
  CString m_DEFVAL;
  bool m_has[2] = {};  // NoData, DEFVAL
};

class ULM_EXPORT CRECDESSPACE : public CRecordNet {
 public:
  explicit CRECDESSPACE(CDatabNet* database);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_Person = 0, m_NumSpace = 0;
  CString m_NameSpace;
  BYTE m_TypSpace = 0;
  int m_NumPoint = 0;
};

class ULM_EXPORT CRECSPACELIST : public CRecordNet {
 public:
  explicit CRECSPACELIST(CDatabNet* database);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_person = 0, m_NumSpace = 0;
  long m_vidobj = 0, m_num = 0;
};

// Total rows of the documents.
class ULM_EXPORT CRECDESCRAGR : public CRecordNet {
 public:
  explicit CRECDESCRAGR(CDatabNet* database);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODDOC = 0, m_NUMAGR = 0;
  CString m_NAMEAGR;
  BYTE m_TYPEAGR = 0;
  int m_NROWLAST = 0, m_NROWFIRST = 0;
  BOOL m_CalcZero = 0;
  // Optional.
  int m_nColKey = 0;
  CString m_FORMAT;
  BYTE m_NCOL_HEAD = 0;
  bool m_has[3] = {};  // nColKey, FORMAT, NCOL_HEAD
};

// Names of the document lists.
class ULM_EXPORT CRECNAMLISTD : public CRecordNet {
 public:
  explicit CRECNAMLISTD(CDatabNet* database);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_LISTDOC = 0;
  CString m_NAMELIST;
  BOOL m_SameParam = 0;
};

class ULM_EXPORT CRECCODTECH : public CRecordNet {
 public:
  explicit CRECCODTECH(CDatabNet* database);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODCLAS = 0;
  BYTE m_CODSCLAS = 0;
  CString m_NAME;
};

class ULM_EXPORT CRECGLOBNAM : public CRecordNet {
 public:
  explicit CRECGLOBNAM(CDatabNet* database);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_ClassID = 0;
  BYTE m_ClassValueID = 0;
  CString m_ClassValue;
};

// One number computed by a statement "SELECT ... AS [VALUE] ...".
class ULM_EXPORT CRECVALUE : public CRecordNet {
 public:
  explicit CRECVALUE(CDatabNet* database);
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_VALUE = 0;
};

// A list number and a name given by a statement (as LISTDOC and NAMELIST).
class ULM_EXPORT CRECLISTNAME : public CRecordNet {
 public:
  explicit CRECLISTNAME(CDatabNet* database);
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_LISTDOC = 0;
  CString m_NAMELIST;
};

// Date kind of a parameter slot of CRECQDATA; every other kind binds as text.
enum : BYTE { QDATA_DATE = 3 };

// A stored query of a document run with its parameters: the result columns bound as CRUni binds
// them, then the slots in use that no flag excludes (each as often as its repeat count says), then
// the extra text parameters, in the order of the statement's '?' places.
class ULM_EXPORT CRECQDATA : public CRUni {
 public:
  explicit CRECQDATA(CDatabNet* database = nullptr, int parameterCount = 0, CString source = CString());
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The number of '?' places the slots in use and the extra parameters fill.
  int BoundParamCount() const;
  // The call of a stored query with as many '?' places as that: "{CALL query(?,...)}".
  CString CallText(const CString& query) const;

  CString m_strSQL;
  CString m_strParName[10];
  BYTE m_bParKind[10] = {};
  BYTE m_bParOff[10] = {};
  BYTE m_nParRepeat[10] = {};
  BYTE m_bParOff2[10] = {};
  int m_nParUsed = 0;
  int m_nExtraPar = 0;
  CString m_strParValue[20];
  CString m_strExtraPar[10];
  TIMESTAMP_STRUCT m_tsParDate[10] = {};
};

// A query of short texts: columns of at most 255 characters, each slot's text as often as its
// repeat count says.
class ULM_EXPORT CRECQCALL : public CRUni {
 public:
  CRECQCALL(CDatabNet* database, int parameterCount, CString source);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  CString m_strSQL;
  CString m_strParName[10];
  BYTE m_nParRepeat[10] = {};
  int m_nParUsed = 0;
  CString m_strParValue[5];
};

// The same with one '?' place per slot.
class ULM_EXPORT CRECQCALL2 : public CRUni {
 public:
  CRECQCALL2(CDatabNet* database, int parameterCount, CString source);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  CString m_strSQL;
  CString m_strParName[10];
  int m_nParUsed = 0;
  CString m_strParValue[5];
};

// The list query of a parameter: short text columns and up to 5 text parameters (the values of the
// parameters that feed the list), each bound once, in order; a parameter's type is kept beside it.
class ULM_EXPORT CRECQLIST : public CRECQCALL2 {
 public:
  enum { kMaxParams = 5 };
  CRECQLIST(CDatabNet* database, int parameterCount, CString source)
      : CRECQCALL2(database, parameterCount, source) {}
  BYTE m_bParKind[kMaxParams] = {};
};
