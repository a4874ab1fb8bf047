// The recordset family of the passport library: one class per table, join or one-value query the
// form, its field rules and its entry points read. Each binds a fixed list of columns by name;
// optional columns are bound only when the base's table has them (probed at construction), and
// some depend on the network system or the address levels given to the constructor. m_nFields is
// always the number of columns bound. Users set m_strFilter and m_strSort, open with
// CRecordNet::OpenNet and read the members.
#pragma once

#include "core/CString.h"
#include "core/CTime.h"
#include "db/CFieldExchange.h"
#include "hesmok/RUni.h"
#include "semvolt/DatabNet.h"

// A member named m_b plus a column name, such as m_bNUMALG here, is not a column: it is a BYTE
// that records whether the base has that column. Members declared BOOL, such as m_MAYWRITE, are
// yes/no values read from the row. Keep the two apart when adding members, because only the second
// kind is bound and counted in m_nFields.
class ULM_EXPORT CRecFormLine : public CRecordNet {
 public:
  // The optional columns are looked up here, so the object fits only the base it was built with.
  // To read the same table from another base, build a new recordset.
  explicit CRecFormLine(CDatabNet* db);
  ~CRecFormLine() override;
  CString GetDefaultSQL() override;
  // Runs on opening and again as rows are read, so it must bind the same columns each time. A new
  // column needs three changes that agree: the member, its binding here and the count in
  // m_nFields. An optional column must be counted and bound under the same flag, or the count and
  // the bindings drift apart.
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Non-zero when the table has NUMALG. When it is zero, m_NUMALG is not bound and keeps its
  // initial 0, which looks just like a stored 0, so test this flag to tell them apart. A filter or
  // sort that names NUMALG also needs it, since SQL rejects a column that the table lacks.
  BYTE m_bNUMALG = 0;
  // Guards m_FICTLEVEL in the same way: without the column the member stays FALSE for each row.
  BYTE m_bFICTLEVEL = 0;
  BYTE m_CODPROGRAM = 0;
  BYTE m_NLEVEL = 0;
  CString m_NAMFORMLIN;
  BOOL m_MAYWRITE = FALSE;
  int m_CODDOC = 0;
  // A yes/no value, not a number of rows.
  BOOL m_COUNT = FALSE;
  BOOL m_MAYDELETE = FALSE;
  int m_TABLE_ID = 0;
  int m_INDEX_ID = 0;
  CString m_CONDITION;
  BOOL m_MAYADD = FALSE;
  BYTE m_NUMALG = 0;
  BOOL m_FICTLEVEL = FALSE;
};

class ULM_EXPORT CRecFormTit : public CRecordNet {
 public:
  explicit CRecFormTit(CDatabNet* db);
  ~CRecFormTit() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODFORM = 0;
  CString m_NAMFORM;
  BYTE m_TYPFORM = 0;
  BYTE m_CODPROGRAM = 0;
  BYTE m_NLEVEL = 0;
  BYTE m_NSUBLEVEL = 0;
  BYTE m_Numalg = 0;
};

// Three columns are optional: NoSee, DefValue and NoCor. Each has its own flag, so a base may have
// one without the others, and the number of bound columns varies accordingly. Left unbound, they
// keep FALSE, an empty text and FALSE.
class ULM_EXPORT CRecFormCol : public CRecordNet {
 public:
  explicit CRecFormCol(CDatabNet* db);
  ~CRecFormCol() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_bNoSee = 0;
  BYTE m_bDefValue = 0;
  BYTE m_bNoCor = 0;
  int m_CODFORM = 0;
  BYTE m_NUMCOL = 0;
  CString m_NAMECOL;
  BYTE m_TYPECOL = 0;
  CString m_FORMAT;
  BYTE m_TYPECNTRL = 0;
  BYTE m_WIDTHCNTRL = 0;
  BYTE m_NUMCOLLIST = 0;
  BYTE m_NUMROWLIST = 0;
  CString m_QUERYVAR;
  CString m_CONDITION;
  BYTE m_NUMCOLQV = 0;
  int m_TYPPAR = 0;
  int m_TABLE_ID = 0;
  int m_FIELD_ID = 0;
  BOOL m_NoSee = FALSE;
  CString m_DefValue;
  BOOL m_NoCor = FALSE;
};

// Table_ID and NUMREG are carried by the field, index, index field and relation classes below as
// well. These are separate recordsets with no join between them, so a caller that follows a table
// to its parts has to put the values read here into the next filter.
class ULM_EXPORT CRMETATABL : public CRecordNet {
 public:
  explicit CRMETATABL(CDatabNet* db);
  ~CRMETATABL() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_TableName;
  BYTE m_BaseType = 0;
  int m_Table_ID = 0;
  int m_NUMREG = 0;
};

class ULM_EXPORT CRMETAFIELD : public CRecordNet {
 public:
  explicit CRMETAFIELD(CDatabNet* db);
  ~CRMETAFIELD() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_FieldNumber = 0;
  CString m_FieldName;
  CString m_FieldDescr;
  BYTE m_FieldType = 0;
  int m_FieldLen = 0;
  int m_FieldMaxLen = 0;
  int m_ClassID = 0;
  int m_Table_ID = 0;
  int m_Field_ID = 0;
  CString m_DefaultValue;
  int m_NUMREG = 0;
};

// ClassID and FieldType are optional and flagged separately. A zero in m_ClassID or m_FieldType
// therefore means either a stored zero or a base without the column; the flags decide which.
class ULM_EXPORT CRecDescrCol : public CRecordNet {
 public:
  explicit CRecDescrCol(CDatabNet* db);
  ~CRecDescrCol() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_bClassID = 0;
  BYTE m_bFieldType = 0;
  int m_CODDOC = 0;
  BYTE m_NUMCOL = 0;
  CString m_NAMSQLCOL;
  CString m_NAMECOL;
  BYTE m_WIDTHCOL = 0;
  BYTE m_TYPDATA = 0;
  CString m_FORMAT;
  BYTE m_TYPCENTR = 0;
  BOOL m_SEE = FALSE;
  int m_TYPPAR = 0;
  int m_ClassID = 0;
  BYTE m_FieldType = 0;
};

class ULM_EXPORT CRecDescrDoc : public CRecordNet {
 public:
  explicit CRecDescrDoc(CDatabNet* db);
  ~CRecDescrDoc() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODDOC = 0;
  CString m_NAMEDOC;
  BYTE m_NCOL_HEAD = 0;
  CString m_QUERYDATA;
  CString m_QUERYHEAD;
  BOOL m_REPORT = FALSE;
  BOOL m_SEARCH = FALSE;
  BOOL m_REFER = FALSE;
  BOOL m_DSELECT = FALSE;
  BYTE m_TYPETOPO = 0;
  BYTE m_CODTECH = 0;
  BYTE m_VIDOBJ = 0;
  BYTE m_WHATEQ = 0;
  BOOL m_TRANS = FALSE;
};

// m_SF is a double while the other real members are floats, which keep about seven significant
// digits. Copying it into a float on the way to a calculation loses the extra precision.
class ULM_EXPORT CRecPasPump : public CRecordNet {
 public:
  explicit CRecPasPump(CDatabNet* db);
  ~CRecPasPump() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Covers CodModNQ: when it is zero, m_CodModNQ stays 0 whatever pump is read.
  BYTE m_bCodModNQ = 0;
  int m_NLABEL = 0;
  CString m_LABPUMP;
  float m_DIAMWH = 0;
  float m_NUMROLL = 0;
  float m_QMIN = 0;
  float m_QMAX = 0;
  float m_HF = 0;
  float m_P0 = 0;
  float m_P1 = 0;
  float m_ALF = 0;
  float m_H0 = 0;
  double m_SF = 0;
  BYTE m_CodModNQ = 0;
  BYTE m_CodModHQ = 0;
  float m_QN0 = 0;
  float m_QN2 = 0;
  float m_QN4 = 0;
  float m_BET = 0;
};

class ULM_EXPORT CRecNode : public CRecordNet {
 public:
  explicit CRecNode(CDatabNet* db);
  ~CRecNode() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  CString m_NAMENODE;
  BYTE m_TYPENODE = 0;
};

class ULM_EXPORT CRecOprino : public CRecordNet {
 public:
  explicit CRecOprino(CDatabNet* db);
  ~CRecOprino() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  BYTE m_SXEM = 0;
  BYTE m_COORD = 0;
};

class ULM_EXPORT CRecTpDraw : public CRecordNet {
 public:
  explicit CRecTpDraw(CDatabNet* db);
  ~CRecTpDraw() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ = 0;
  BYTE m_TYPE = 0;
  BYTE m_TYPTROSK = 0;
  CString m_NAMSCHEM;
  BOOL m_MAYSWITCH = FALSE;
  BOOL m_MAYEDGE = FALSE;
  BOOL m_MAYPGROUP = FALSE;
};

class ULM_EXPORT CRecListName : public CRecordNet {
 public:
  explicit CRecListName(CDatabNet* db);
  ~CRecListName() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNAME = 0;
  BYTE m_TYPNAM = 0;
  CString m_NAME;
};

// The flag m_bNUMADR and the value m_NUMADR differ by one letter and are both BYTE, so the
// compiler does not catch a mix-up. The flag holds for the whole recordset, while the value
// changes with the row.
class ULM_EXPORT CRecUseAdr : public CRecordNet {
 public:
  explicit CRecUseAdr(CDatabNet* db);
  ~CRecUseAdr() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_bNUMADR = 0;
  long m_NUMAREA = 0;
  int m_NUMREG = 0;
  BYTE m_TYPADR = 0;
  BOOL m_EXGRAFOBJ = FALSE;
  BYTE m_NUMADR = 0;
};

class ULM_EXPORT CRecArea : public CRecordNet {
 public:
  // The address levels must be known here, because they help to decide which columns are bound and
  // counted. Changing m_nLevAdr afterwards would leave m_nFields at the old count.
  CRecArea(CDatabNet* db, BYTE levAdr);
  ~CRecArea() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_nLevAdr = 0;
  long m_NUMAREA = 0;
  // The one numeric member in this family that does not start at zero. If the column is not bound,
  // each row reads as district 1, whereas CRecAreaUseAdr starts its own m_DISTRICT at 0; code that
  // uses both must not treat the two defaults as equal.
  int m_DISTRICT = 1;
  long m_STREET = 0;
  CString m_ADDRESS;
};

class ULM_EXPORT CRecAreaLine : public CRecordNet {
 public:
  explicit CRecAreaLine(CDatabNet* db);
  ~CRecAreaLine() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMLINE = 0;
  long m_NUMAREA = 0;
};

class ULM_EXPORT CRecMetaRel : public CRecordNet {
 public:
  explicit CRecMetaRel(CDatabNet* db);
  ~CRecMetaRel() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BOOL m_IsOneToOne = FALSE;
  BYTE m_OnUpdate = 0;
  BYTE m_OnDelete = 0;
  int m_ForeignTable_ID = 0;
  int m_Relation_ID = 0;
  int m_Table_ID = 0;
  CString m_Filtr;
  CString m_Filtrinp;
  CString m_Filtr1;
  int m_NUMREG = 0;
  CString m_RelationDescr;
  CString m_RelationName;
};

// Index_ID is a BYTE, so it has at most 256 values and stands beside Table_ID and NUMREG.
// CMETAINDFIELD carries the same three members, so its rows can be matched on all of them and not
// on Index_ID alone.
class ULM_EXPORT CMETAIND : public CRecordNet {
 public:
  explicit CMETAIND(CDatabNet* db);
  ~CMETAIND() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_IndexName;
  BOOL m_IsPrimary = FALSE;
  BOOL m_IsUnique = FALSE;
  int m_Table_ID = 0;
  BYTE m_Index_ID = 0;
  BOOL m_IgnoreNulls = FALSE;
  int m_NUMREG = 0;
};

class ULM_EXPORT CMETAINDFIELD : public CRecordNet {
 public:
  explicit CMETAINDFIELD(CDatabNet* db);
  ~CMETAINDFIELD() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_FieldNumber = 0;
  int m_Field_ID = 0;
  BYTE m_Index_ID = 0;
  int m_Table_ID = 0;
  int m_NUMREG = 0;
};

// Relation_ID ties these rows to a CRecMetaRel row, which holds the two table ids; this class has
// only the field ids, so a field cannot be placed in its table without the relation row.
class ULM_EXPORT CRecMetaRelField : public CRecordNet {
 public:
  explicit CRecMetaRelField(CDatabNet* db);
  ~CRecMetaRelField() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_FieldNumber = 0;
  int m_Field_ID = 0;
  BYTE m_ForeignField_ID = 0;
  int m_Relation_ID = 0;
  int m_NUMREG = 0;
};

class ULM_EXPORT CRecComparAmax : public CRecordNet {
 public:
  // The system shapes the column list along with the two flags, so a recordset built for one
  // network system must not be reused for another.
  CRecComparAmax(CDatabNet* db, BYTE system);
  ~CRecComparAmax() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Kept as a member because DoFieldExchange receives only the exchange object and runs long after
  // the constructor's argument is gone.
  BYTE m_nSystem = 0;
  BYTE m_balfMin = 0;
  BYTE m_bAmaxQ = 0;
  BYTE m_REGIME = 0;
  BYTE m_TYPDAT = 0;
  BYTE m_HCALC = 0;
  float m_alfMin = 0;
  float m_alfMax = 0;
  float m_betMin = 0;
  float m_betMax = 0;
  float m_Kmin = 0;
  float m_Kmax = 0;
  float m_AmaxQ = 0;
  float m_WmaxQ = 0;
  float m_RmaxQ = 0;
  float m_K1n = 0;
  float m_K2n = 0;
  int m_Dn = 0;
};

class ULM_EXPORT CRecHG : public CRecordNet {
 public:
  explicit CRecHG(CDatabNet* db);
  ~CRecHG() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_CODHG = 0;
  BYTE m_HOURG = 0;
  float m_COEFHG = 0;
};

class ULM_EXPORT CRecComCons : public CRecordNet {
 public:
  CRecComCons(CDatabNet* db, BYTE system);
  ~CRecComCons() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_nSystem = 0;
  long m_NUMNODE = 0;
  long m_LNODE = 0;
  float m_HKNOWN = 0;
  BYTE m_WHATK = 0;
  float m_RES = 0;
  float m_CalcLoad = 0;
  float m_LOAD = 0;
  float m_LOADEL = 0;
};

// Three columns, ldinpg, typpr and onlygr, are optional, each with its own flag. Letter case and
// the last letter matter: m_LDINP and m_ldinpg are two members for two columns, and only the
// second has a flag.
class ULM_EXPORT CRecFormInp : public CRecordNet {
 public:
  explicit CRecFormInp(CDatabNet* db);
  ~CRecFormInp() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_bldinpg = 0;
  BYTE m_btyppr = 0;
  BYTE m_bonlygr = 0;
  BYTE m_CODPROGRAM = 0;
  CString m_NAMEINP;
  BYTE m_VIDOBJ = 0;
  BYTE m_TYPINP = 0;
  BYTE m_WHATEQ = 0;
  BYTE m_TYPETOPO = 0;
  BYTE m_CODTECH = 0;
  int m_LDINP = 0;
  BYTE m_Numalg = 0;
  BOOL m_INSTALIN = FALSE;
  BOOL m_SPACEFIND = FALSE;
  BOOL m_UNITMEAS = FALSE;
  BYTE m_COUNTFIRST = 0;
  int m_ldinpg = 0;
  BYTE m_typpr = 0;
  BOOL m_onlygr = FALSE;
};

class ULM_EXPORT CRecSortPipe : public CRecordNet {
 public:
  explicit CRecSortPipe(CDatabNet* db);
  ~CRecSortPipe() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_idsort = 0;
  BYTE m_CODMATP = 0;
  BYTE m_SUBTYPP = 0;
  float m_DIAM = 0;
  float m_OUTD = 0;
};

// Has no diameter or material of its own. The idsort member is also in CRecSortPipe, beside
// CODMATP, DIAM and OUTD, so a caller that needs those for a WPIPE value reads both recordsets.
class ULM_EXPORT CRecWPipe : public CRecordNet {
 public:
  explicit CRecWPipe(CDatabNet* db);
  ~CRecWPipe() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  float m_WPIPE = 0;
  int m_IDPIPE = 0;
  int m_idsort = 0;
  float m_PPIPE = 0;
};

class ULM_EXPORT CRecDelEqB : public CRecordNet {
 public:
  explicit CRecDelEqB(CDatabNet* db);
  ~CRecDelEqB() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_CODMATP = 0;
  BYTE m_SOSTP = 0;
  double m_DELEQ = 0;
  double m_DELEQMN = 0;
  double m_DELEQMX = 0;
};

class ULM_EXPORT CRecLedge : public CRecordNet {
 public:
  explicit CRecLedge(CDatabNet* db);
  ~CRecLedge() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NLEDGE = 0;
  long m_NBRANCH = 0;
  BYTE m_FLAGB = 0;
  long m_LNODE = 0;
  long m_ALNODE = 0;
  float m_res = 0;
  float m_degr = 0;
  float m_FLOW = 0;
};

// NUMNODE is a long, but NNODE1 and NNODE2 are BYTEs and hold only 0 to 255. A network node number
// such as 300 would not fit them, so do not assign or compare one as if they were the same kind of
// number.
class ULM_EXPORT CRecEdge : public CRecordNet {
 public:
  explicit CRecEdge(CDatabNet* db);
  ~CRecEdge() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  BYTE m_CODDISP1 = 0;
  BYTE m_NNODE1 = 0;
  BYTE m_CODDISP2 = 0;
  BYTE m_NNODE2 = 0;
  float m_DIAMEDGE = 0;
};

// The column list depends on two things: the system passed in and whether the table has NUMMAIN.
// Both are settled in the constructor, and binding has to follow both.
class ULM_EXPORT CRecBranch : public CRecordNet {
 public:
  CRecBranch(CDatabNet* db, BYTE system);
  ~CRecBranch() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_nSystem = 0;
  BYTE m_bNUMMAIN = 0;
  long m_NBRANCH = 0;
  long m_NUMNODE = 0;
  long m_ANUMNODE = 0;
  BYTE m_NPARAL = 0;
  BYTE m_LOGM = 0;
  BYTE m_FLAGB = 0;
  int m_NUMMAIN = 0;
};

class ULM_EXPORT CRecNodExt : public CRecordNet {
 public:
  CRecNodExt(CDatabNet* db, BYTE system);
  ~CRecNodExt() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_nSystem = 0;
  long m_NUMNODE = 0;
  long m_NBRANCH = 0;
  BYTE m_NODEXT = 0;
  int m_NLINE = 0;
  float m_GEODH = 0;
};

class ULM_EXPORT CRecScr : public CRecordNet {
 public:
  explicit CRecScr(CDatabNet* db);
  ~CRecScr() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ = 0;
  long m_NUM = 0;
  CString m_NAME;
  float m_SIZEOBJ = 0;
  BYTE m_DLEVEL = 0;
  int m_NUMPOINT = 0;
  int m_TYPE = 0;
  float m_XCENTER = 0;
  float m_YCENTER = 0;
};

// STATEN is optional while STATEC has no flag. Test m_bSTATEN before comparing the two, or a base
// without STATEN gives 0 for it in each row and shows differences that are not in the data.
class ULM_EXPORT CRecStateqp : public CRecordNet {
 public:
  explicit CRecStateqp(CDatabNet* db);
  ~CRecStateqp() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_bSTATEN = 0;
  long m_NUMNODE = 0;
  BYTE m_WHATEQ = 0;
  CString m_NAMOBJ;
  BYTE m_STATEC = 0;
  BYTE m_STATEN = 0;
  BYTE m_VIDOBJ = 0;
  BYTE m_WHATPW = 0;
  CTime m_DATSW;
  long m_IDMEAS = 0;
};

class ULM_EXPORT CRecSelListPaspEquip : public CRecordNet {
 public:
  explicit CRecSelListPaspEquip(CDatabNet* db);
  ~CRecSelListPaspEquip() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ = 0;
  BYTE m_TYPE = 0;
  BYTE m_WHATEQ = 0;
  CString m_NAMWHAT;
  CString m_DATANAME;
  BYTE m_NUMSYMB = 0;
};

// CLOADCIRC and CLOADLIN are probed separately, so one may be read while the other keeps 0. Check
// the flag of the coefficient in use before multiplying or dividing by it.
class ULM_EXPORT CRecComparHReg : public CRecordNet {
 public:
  explicit CRecComparHReg(CDatabNet* db);
  ~CRecComparHReg() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_bCLOADCIRC = 0;
  BYTE m_bCLOADLIN = 0;
  BYTE m_HREGIME = 0;
  float m_CLOADCIRC = 0;
  float m_COEFEL = 0;
  float m_CLOADLIN = 0;
};

// Carries the same eight values as CRecLedge, but the caller names the table. Two members differ
// in case, m_RES and m_DEGR here against m_res and m_degr there, so code written for one class
// does not compile unchanged for the other.
class ULM_EXPORT CRecLedgeC : public CRecordNet {
 public:
  CRecLedgeC(CDatabNet* db, CString table);
  ~CRecLedgeC() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // GetDefaultSQL takes no arguments, so the name given to the constructor has to be held here
  // until the recordset is opened.
  CString m_sTableName;
  long m_NLEDGE = 0;
  long m_NBRANCH = 0;
  BYTE m_FLAGB = 0;
  long m_LNODE = 0;
  long m_ALNODE = 0;
  float m_RES = 0;
  float m_DEGR = 0;
  float m_FLOW = 0;
};

class ULM_EXPORT CRecFF : public CRecordNet {
 public:
  explicit CRecFF(CDatabNet* db);
  ~CRecFF() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_NFORMMAT = 0;
  BYTE m_CODMATP = 0;
  CString m_VIDMATP;
  float m_KRAS = 0;
  float m_DEGR = 0;
  float m_PRAS = 0;
};

class ULM_EXPORT CRecCodTech : public CRecordNet {
 public:
  explicit CRecCodTech(CDatabNet* db);
  ~CRecCodTech() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODCLAS = 0;
  BYTE m_CODSCLAS = 0;
  CString m_NAME;
};

class ULM_EXPORT CRecMetaGlobNam : public CRecordNet {
 public:
  explicit CRecMetaGlobNam(CDatabNet* db);
  ~CRecMetaGlobNam() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_ClassID = 0;
  BYTE m_ClassValueID = 0;
  CString m_ClassValue;
};

class ULM_EXPORT CRecTpListNm : public CRecordNet {
 public:
  explicit CRecTpListNm(CDatabNet* db);
  ~CRecTpListNm() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_NUMTPNAM = 0;
  CString m_NAME;
  BYTE m_TYPSYS = 0;
  BYTE m_TYPADR = 0;
};

class ULM_EXPORT CRecGrafNam : public CRecordNet {
 public:
  explicit CRecGrafNam(CDatabNet* db);
  ~CRecGrafNam() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ = 0;
  long m_NUMSCRIPT = 0;
  long m_NUM = 0;
  BYTE m_NUMADD = 0;
  int m_NCOPY = 0;
  BYTE m_TYPNAM = 0;
  BYTE m_NFIRST = 0;
  BYTE m_NLAST = 0;
};

class ULM_EXPORT CRecAreaUseAdr : public CRecordNet {
 public:
  CRecAreaUseAdr(CDatabNet* db, BYTE levAdr);
  ~CRecAreaUseAdr() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_nLevAdr = 0;
  long m_NUMAREA = 0;
  int m_STREET = 0;
  int m_DISTRICT = 0;
  CString m_ADDRESS;
  BYTE m_TYPADR = 0;
};

// Both the table and the system are chosen by the caller, and they must fit each other: the system
// affects which columns are bound, and the table must have those columns or opening fails.
class ULM_EXPORT CRecLocResCls : public CRecordNet {
 public:
  CRecLocResCls(CDatabNet* db, CString table, BYTE system);
  ~CRecLocResCls() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_sTableName;
  BYTE m_nSystem = 0;
  int m_CODLR = 0;
  CString m_NAMLR;
  float m_LOCRES = 0;
  int m_DIAM = 0;
  BYTE m_TLR = 0;
};

// Declares no GetDefaultSQL, since a one-value query has no fixed table; the caller supplies the
// SQL text on opening. The query must return exactly one column. An SQL COUNT returns a row even
// when nothing matches, with the value 0.
class ULM_EXPORT CRecValCount : public CRecordNet {
 public:
  explicit CRecValCount(CDatabNet* db);
  ~CRecValCount() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_VALUE = 0;
};

class ULM_EXPORT CRecSiteLR : public CRecordNet {
 public:
  CRecSiteLR(CDatabNet* db, BYTE system);
  ~CRecSiteLR() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_nSystem = 0;
  long m_NBRANCH = 0;
  BYTE m_TFB = 0;
  // A BYTE here but an int in CRecLocResCls. Widening this value to look up its class row is
  // exact; going the other way holds only for codes 0 to 255.
  BYTE m_CODLR = 0;
  int m_NUMLR = 0;
};

// The source of the list in CDialLocRes: LOCLO ends up in m_fCoef and CODLL in m_nCode for the
// chosen row.
class ULM_EXPORT CRecLocLoss : public CRecordNet {
 public:
  explicit CRecLocLoss(CDatabNet* db);
  ~CRecLocLoss() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODLL = 0;
  // Used one-based by the dialog, whose m_asType has five entries. Valid values are thus 1 to 5: 3
  // shows m_asType[2], while 0 would give the index -1.
  BYTE m_TCOMP = 0;
  BYTE m_KNET = 0;
  long m_DIAMI = 0;
  long m_DIAMA = 0;
  float m_LOCLO = 0;
};

class ULM_EXPORT CRecSiteUni : public CRecordNet {
 public:
  CRecSiteUni(CDatabNet* db, CString table, BYTE system);
  ~CRecSiteUni() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_sTableName;
  BYTE m_nSystem = 0;
  long m_NBRANCH = 0;
  float m_RES = 0;
  float m_LENGTH = 0;
  BYTE m_TFB = 0;
  BYTE m_NFORM = 0;
  BYTE m_NFORMGC = 0;
};

// Takes its SQL text from the caller, like CRecValCount. Aggregates such as MAX or SUM return one
// row holding NULL when no rows match, so a successful opening alone does not prove that m_VALUE
// is a real result.
class ULM_EXPORT CRecValFloat : public CRecordNet {
 public:
  explicit CRecValFloat(CDatabNet* db);
  ~CRecValFloat() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  float m_VALUE = 0;
};

class ULM_EXPORT CRecValStr : public CRecordNet {
 public:
  // The query must return as many columns as are bound: one when twoValues is zero, two otherwise.
  // With one, m_StrVALUE2 stays empty, which must not be read as an empty second result.
  CRecValStr(CDatabNet* db, int twoValues);
  ~CRecValStr() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_nTwoVal = 0;
  CString m_StrVALUE;
  CString m_StrVALUE2;
};

class ULM_EXPORT CRecValLong : public CRecordNet {
 public:
  explicit CRecValLong(CDatabNet* db);
  ~CRecValLong() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_VALUE = 0;
};

class ULM_EXPORT CRecTypContr : public CRecordNet {
 public:
  // withInput decides whether INPUT is read along with TYPCONTR. Without it m_INPUT keeps 0, so
  // only a caller that asked for the column may rely on the value.
  CRecTypContr(CDatabNet* db, int withInput);
  ~CRecTypContr() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_nWithInput = 0;
  BYTE m_TYPCONTR = 0;
  long m_INPUT = 0;
};

class ULM_EXPORT CRecOrderOp : public CRecordNet {
 public:
  explicit CRecOrderOp(CDatabNet* db);
  ~CRecOrderOp() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODCONTR = 0;
  long m_CODTGO = 0;
  BOOL m_LAST = FALSE;
  CTime m_DATfend;
};

class ULM_EXPORT CRecListOptg : public CRecordNet {
 public:
  explicit CRecListOptg(CDatabNet* db);
  ~CRecListOptg() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODTG = 0;
  int m_NUMOP = 0;
  int m_CODOP = 0;
  int m_CODREC = 0;
};

// The all-text recordsets: every column of a table or stored query bound as text (CRUni), opened
// on the SQL text they hold. CRecUniText binds long texts; CRecUniText2 and CRecUniDate texts of
// at most 255 characters, then their parameters when the count given is above zero.
class ULM_EXPORT CRecUniText : public CRUni {
 public:
  CRecUniText(CDatabNet* db, CString table);
  ~CRecUniText() override;
  CString GetDefaultSQL() override;
  CString m_strSQL;
  CString m_asSpare[10];
};

class ULM_EXPORT CRecUniText2 : public CRUni {
 public:
  // Keep paramCount between 0 and 5. The name array has ten elements, but the text and date arrays
  // have five, and these set the limit. Fill the parameter values after construction and before
  // opening, because the query runs with what they hold at that moment; a later change needs the
  // query to be run again.
  CRecUniText2(CDatabNet* db, int paramCount, CString table);
  ~CRecUniText2() override;
  CString GetDefaultSQL() override;
  // Binds the columns first and the parameters after them. Parameter markers in SQL text are
  // matched by order and not by name, so the order of binding must follow the order of the
  // markers.
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_strSQL;
  CString m_asParName[10];
  CString m_asParVal[5];
  CTime m_atParDate[5];
  int m_nParUsed = 0;
};

// Extends the parameters of CRecUniText2 with dates and gaps, which is why the exchange is
// overridden again. The constructor takes only their number, so the kind and skip arrays must be
// set between construction and opening. Element i of both describes the same parameter as element
// i of the inherited value arrays.
class ULM_EXPORT CRecUniDate : public CRecUniText2 {
 public:
  CRecUniDate(CDatabNet* db, int paramCount, CString table);
  ~CRecUniDate() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Starts as zeros, so no parameter is a date until marked. For example, with m_abParKind[1] set
  // to 3 the second parameter is a date and its value belongs in m_atParDate[1], not in
  // m_asParVal[1].
  BYTE m_abParKind[5] = {};  // 3: a date
  // A parameter that is left out must have no marker in the SQL text either, since the number of
  // markers and of bound parameters has to agree. With three parameters and m_abParSkip[1] set to
  // 1, the text needs two markers, for elements 0 and 2.
  BYTE m_abParSkip[5] = {};  // 1: left out
};
