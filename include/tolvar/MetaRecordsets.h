// Recordsets of the meta layer: the base bound to a meta database (CTolvarRecordset), the base of
// the meta recordsets (CRMeta) and the recordsets of tables, queries, blocks, fields, indexes,
// relations, classifiers, technical codes and generation conditions.
#pragma once

#include "core/CString.h"
#include "db/CRecordset.h"
#include "tolvar/AArray.h"
#include "tolvar/MetaObjects.h"

// Joins the records of the meta description to database cursors. CTolvarRecordset ties a cursor to
// one CZerendDatabase, CRMeta adds include flags and filter values, and the concrete classes each
// combine CRMeta with a record struct, so that the current row can be read as a plain record.
// Constructors with arguments pass them on to Init, whereas a default-constructed object needs its
// Init called later. From there the work rests on the overrides each concrete class supplies:
// MyPrepare, GetDefaultSQL and DoFieldExchange. The code-name recordsets stand outside CRMeta and
// use CODENAME as their record.
class CZerendDatabase;

class ULM_EXPORT CTolvarRecordset : public CRecordset {
 public:
  // With no argument the recordset starts unbound (m_pZDB is null); the default is what lets
  // derived classes have defaulted constructors, and Init can supply the database afterwards.
  explicit CTolvarRecordset(CZerendDatabase* pDb = nullptr);
  ~CTolvarRecordset() override;

  virtual void Init(CZerendDatabase* pDb);
  virtual bool Open(bool bCatch);
  using CRecordset::Open;
  void Close() override;
  virtual int UpdateTC();
  void MoveNext();
  CString GetSQL() const { return m_strSQL; }
  void AddAND(CString cond);
  void AddANDLang(CString cond);
  bool BeginTrans();
  bool CommitTrans();
  // The base has no number of its own: -1 stands for none, and setting one is ignored. IsNumber
  // still answers true here, so it cannot be used to tell whether GetNumber is meaningful.
  virtual int GetNumber() { return -1; }
  virtual int SetNumber(int) { return -1; }
  virtual bool IsNumber() { return true; }
  // Follows GetNumber through the virtual call, so a class overriding only GetNumber changes both
  // answers. SetID has no such link to SetNumber and keeps returning -1 until it is overridden
  // itself.
  virtual int GetID() { return GetNumber(); }
  virtual int SetID(int) { return -1; }

  CZerendDatabase* GetZDB() const { return m_pZDB; }

  CZerendDatabase* m_pZDB = nullptr;
  bool m_bCatch = true;
  bool m_bRsUpdatable = true;
  bool m_bAppend = false;
  DWORD m_dwOpenOptions = 0;
};

// Binds a recordset to the application's meta base (or main base) and opens or requeries it.
ULM_EXPORT bool OpenOnAppBase(CTolvarRecordset* pRs, bool bMetaBase);

// Both bases are virtual because the concrete classes also inherit a record struct that derives
// virtually from CMetaObject. That leaves one m_nID, m_strName and so on per object; without it
// the recordset and the record would hold separate copies. As a consequence the most derived class
// constructs CTolvarRecordset, so a base initialiser given in CRMeta's constructor has no effect
// for derived objects.
class ULM_EXPORT CRMeta : public virtual CTolvarRecordset, public virtual CMetaObject {
 public:
  CRMeta();
  bool Init(int nRegion, long nID, long lInclude, bool bMetaBase, bool bUpdatable, bool bAppend, int nOptions);
  using CTolvarRecordset::Init;
  void ParseInclude();
  bool AddDESC();
  // Answers with m_nNumber, not m_nID. GetID is not overridden here, so it also gives m_nNumber.
  int GetNumber() override { return m_nNumber; }
  // Changes only the member in memory and hands back the previous number, which lets a caller
  // restore it.
  int SetNumber(int n) override {
    int old = m_nNumber;
    m_nNumber = n;
    return old;
  }
  // Keeps CRMeta abstract. A call made while CRMeta's own constructor runs could not reach the
  // derived version.
  virtual void MyPrepare() = 0;

  long m_lInclude = 0;
  bool m_bMetaBase = true;
  int m_nOptions = 0;
  bool m_bInclude[8] = {};
  bool m_bRegionFilter = false;
  // The wanted values are held apart from m_nRegion and m_nID, which belong to the current row.
  int m_nRegionParam = -1;
  long m_lIDParam = -1;

 protected:
  // The include flags by their bits.
  bool Inc(long bit) const { return (m_lInclude & bit) != 0; }
  // Binds the region (NUMREG) or generation default column of the current form.
  void RegionOrDefault(CFieldExchange* pFX, const CString& prefix);
};

class ULM_EXPORT CRZerendTables : public CRMeta, public CZerendTables {
 public:
  CRZerendTables() = default;
  // The result of Init is dropped, here and in the other constructors that call it, so a caller
  // who must know about failure should default-construct and call Init directly.
  CRZerendTables(int nRegion, bool bMetaBase, CString sName) { Init(nRegion, bMetaBase, sName); }
  CRZerendTables(int nRegion, int nID, long lInclude, bool bMetaBase, bool bUpdatable, bool bAppend, int nOptions) {
    Init(nRegion, nID, lInclude, bMetaBase, bUpdatable, bAppend, nOptions);
  }
  bool Init(int nRegion, bool bMetaBase, CString sName);
  // Declaring Init here hides the CRMeta overload with nearly the same parameters; reaching that
  // one takes the qualified name CRMeta::Init.
  bool Init(int nRegion, int nID, long lInclude, bool bMetaBase, bool bUpdatable, bool bAppend, int nOptions);
  using CTolvarRecordset::Init;
  // Hides the const CZerendTables::GetSQLv of the same parameters. Neither is virtual, so a call
  // through a CZerendTables reference gets the record's version instead of this one.
  bool GetSQLv(int nKind, CString& sSQL, CString& sParams);
  int WriteSQLv(int nTableID, int nKind, CString sSQL, CString sParams);

  void MyPrepare() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  CString m_strNameParam;
};

// Shares the record type of CRZerendTables but declares no Init, so the CRMeta and
// CTolvarRecordset overloads stay visible.
class ULM_EXPORT CRZerendQueries : public CRMeta, public CZerendTables {
 public:
  CRZerendQueries(int nRegion, int nID, bool bUpdatable, bool bAppend, int nOptions);
  void MyPrepare() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
};

class ULM_EXPORT CRZerendBlocks : public CRMeta, public CZerendBlocks {
 public:
  CRZerendBlocks() = default;
  // The table comes before the object's own ID, unlike CRZerendTables, where the ID directly
  // follows the region.
  CRZerendBlocks(int nRegion, int nTable, int nID, long lInclude, bool bMetaBase, bool bUpdatable, bool bAppend,
                 int nOptions) {
    Init(nRegion, nTable, nID, lInclude, bMetaBase, bUpdatable, bAppend, nOptions);
  }
  bool Init(int nRegion, int nTable, int nID, long lInclude, bool bMetaBase, bool bUpdatable, bool bAppend,
            int nOptions);
  using CTolvarRecordset::Init;
  void MyPrepare() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
};

class ULM_EXPORT CRZerendFields : public CRMeta, public CZerendFields {
 public:
  CRZerendFields() = default;
  // The field number comes last here but directly after the ID in the index and relation
  // recordsets. The compiler converts silently between int and bool, so a misplaced argument can
  // go unnoticed.
  CRZerendFields(int nRegion, int nTable, int nBlock, int nID, long lInclude, bool bMetaBase, bool bUpdatable,
                 bool bAppend, int nOptions, int nFieldNumber) {
    Init(nRegion, nTable, nBlock, nID, lInclude, bMetaBase, bUpdatable, bAppend, nOptions, nFieldNumber);
  }
  bool Init(int nRegion, int nTable, int nBlock, int nID, long lInclude, bool bMetaBase, bool bUpdatable,
            bool bAppend, int nOptions, int nFieldNumber);
  using CTolvarRecordset::Init;
  void MyPrepare() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_nTableParam = -1;
  int m_nBlockParam = -1;
  int m_nFieldNumberParam = -1;
};

class ULM_EXPORT CRZerendIndexFields : public CRMeta, public CZerendIndexFields {
 public:
  CRZerendIndexFields() = default;
  CRZerendIndexFields(int nRegion, int nTable, int nID, int nFieldNumber, long lInclude, bool bMetaBase,
                      bool bUpdatable, bool bAppend, int nOptions) {
    Init(nRegion, nTable, nID, nFieldNumber, lInclude, bMetaBase, bUpdatable, bAppend, nOptions);
  }
  bool Init(int nRegion, int nTable, int nID, int nFieldNumber, long lInclude, bool bMetaBase, bool bUpdatable,
            bool bAppend, int nOptions);
  using CTolvarRecordset::Init;
  // Gives the index record's question, not the general one of CMetaObject, even when called
  // through a CRMeta pointer.
  CString GetAsk(int nWidth, bool bDescr, bool bID) override {
    return CZerendIndexFields::GetAsk(nWidth, bDescr, bID);
  }
  void MyPrepare() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_nTableParam = -1;
  int m_nFieldNumberParam = -1;

 private:
  CString T() const;
};

// The using line makes a plain m_strTableName mean the relation's own table name, whatever the
// recordset bases declare under that name.
class ULM_EXPORT CRZerendRelationFields : public CRMeta, public CZerendRelationFields {
 public:
  using CZerendRelationFields::m_strTableName;
  CRZerendRelationFields() = default;
  CRZerendRelationFields(int nRegion, int nTable, int nForeignTable, int nID, int nFieldNumber, long lInclude,
                         bool bMetaBase, bool bUpdatable, bool bAppend, int nOptions) {
    Init(nRegion, nTable, nForeignTable, nID, nFieldNumber, lInclude, bMetaBase, bUpdatable, bAppend, nOptions);
  }
  // Five int arguments stand in a row: region, table, foreign table, ID, field number. Swapping
  // two of them still compiles.
  bool Init(int nRegion, int nTable, int nForeignTable, int nID, int nFieldNumber, long lInclude, bool bMetaBase,
            bool bUpdatable, bool bAppend, int nOptions);
  using CTolvarRecordset::Init;
  CString GetAsk(int nWidth, bool bDescr, bool bID) override {
    return CZerendRelationFields::GetAsk(nWidth, bDescr, bID);
  }
  void MyPrepare() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_nTableParam = -1;
  int m_nForeignTableParam = -1;
  int m_nFieldNumberParam = -1;

 private:
  // One enum value holds the choice, so the forms exclude each other; an object that has not been
  // initialised stands at kRows.
  enum Form { kRowsEdit, kPairsEdit, kRows, kNames, kPairsNames, kGen };
  Form m_form = kRows;
  bool m_bRegionCond = false;
  bool m_bForeignCond = false;
  bool m_bForeignBoth = false;
};

// Appends a described object to a meta recordset: a new row with the record's values and the
// region given; the caller completes it with Update or UpdateTC.
ULM_EXPORT void MetaAddNew(CRZerendTables& rs, int nRegion, const CZerendTables& rec);
// Each meta recordset is also a record of its kind, so the current row of one recordset can be
// passed as rec to fill another.
ULM_EXPORT void MetaAddNew(CRZerendBlocks& rs, int nRegion, const CZerendBlocks& rec);
ULM_EXPORT void MetaAddNew(CRZerendFields& rs, int nRegion, const CZerendFields& rec);
ULM_EXPORT void MetaAddNew(CRZerendIndexFields& rs, int nRegion, const CZerendIndexFields& rec);
ULM_EXPORT void MetaAddNew(CRZerendRelationFields& rs, int nRegion, const CZerendRelationFields& rec);

// Marks the blocks of a table that hold any of the given fields (keys: upper-case names).
ULM_EXPORT int GetBlocks(int nRegion, int nTable, CMStringTo<CZerendFields>& fields, CMMap<long, bool>& blocks);

struct ULM_EXPORT CODENAME {
  int m_nCode = 0;
  CString m_strName;
  int m_nValueCode = 0;
  CString m_strValue;
};

// Does not derive from CRMeta, so GetNumber and GetID stay at -1 even on a valid row; the row's
// code is in m_nCode.
class ULM_EXPORT CRZerendCodeName : public CODENAME, public CTolvarRecordset {
 public:
  CRZerendCodeName() = default;
  CRZerendCodeName(int nClassID, int nCode, bool bGlob, bool bTitle, int nOptions) {
    Init(nClassID, nCode, bGlob, bTitle, nOptions);
  }
  bool Init(int nClassID, int nCode, bool bGlob, bool bTitle, int nOptions);
  using CTolvarRecordset::Init;
  void GetMap(CMMap<long, CString>& map);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_nClassParam = -1;
  int m_nCodeParam = -1;
  bool m_bGlob = true;
  bool m_bTitle = false;
};

class ULM_EXPORT CRCodtech : public CODENAME, public CTolvarRecordset {
 public:
  // Delegates with -1 for both region and class.
  CRCodtech() : CRCodtech(-1, -1) {}
  CRCodtech(int nRegion, int nClass);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_nClassParam = -1;
};

class ULM_EXPORT CRZerendGenCondition : public CRMeta {
 public:
  CRZerendGenCondition() = default;
  CRZerendGenCondition(int nCondition, bool bUpdatable, int nOptions) { Init(nCondition, bUpdatable, nOptions); }
  // The unused pointer only makes this constructor's argument list distinct; its value does not
  // matter, and null will do.
  CRZerendGenCondition(int* pUnused, int nObjectType, long nObject, long nSubObject, bool bUpdatable) {
    (void)pUnused;
    Init(nObjectType, nObject, nSubObject, bUpdatable);
  }
  bool Init(int nCondition, bool bUpdatable, int nOptions);
  // Looks up by object, where the other Init goes by condition number. The two are told apart by
  // argument count, four against three.
  bool Init(int nObjectType, long nObject, long nSubObject, bool bUpdatable);
  using CTolvarRecordset::Init;
  void MyPrepare() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  bool m_bObjectForm = false;
  int m_nCondition = 0;
  CString m_strCondName;
  CString m_strCondDescr;
  CString m_strCondExpr;
  int m_nObjectType = 0;
  long m_lObject = 0;
  long m_lSubObject = 0;
  int m_nStrict = 0;
  int m_nStrictFalse = 0;
  // Filter values start at -1, while the row members above start at 0, so an unset filter differs
  // from an empty row.
  int m_nConditionParam = -1;
  int m_nObjectTypeParam = -1;
  long m_lObjectParam = -1;
  long m_lSubObjectParam = -1;
};
