// Cascade deletion and key replacement along the meta relations.
#include "semvolt/DynDel.h"

#include "semvolt/MapTables.h"

#include <cstdlib>

#include "core/MessageBox.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"
#include "semvolt/MapTables.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"

namespace {

const char kJ[] = "\nINNER JOIN ";

// These type codes make a key value travel as a number, both as a query parameter and in an
// executed statement; other codes travel as text.
bool IsNumberType(int type) {
  return type == 2 || type == 4 || type == 8 || type == 9;
}

CString Upper(CString s) {
  s.MakeUpper();
  return s;
}

// MetaTable row of a table: its description, name mode and base type.
class SelTbl : public CRecordNet {
 public:
  explicit SelTbl(CDatabNet* db) : CRecordNet(db, "MetaTable") {
    m_nFields = 3;
    m_nParams = 1;
    // The question mark is filled from name, which therefore has to be set before the open.
    m_strFilter = "[TableName]=?";
  }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[TableDescr]", descr);
    RFX_Int(pFX, "[ModeName]", mode);
    RFX_Int(pFX, "[BaseType]", baseType);
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Text(pFX, "[MetaTable].[TableName]", name);
  }
  CString descr, name;
  int mode = -1, baseType = -1;
};

// The field type of a described column of a table.
class SelFldTyp : public CRecordNet {
 public:
  SelFldTyp(CDatabNet* db, bool perRegion, int value)
      : CRecordNet(db, CString("MetaTable INNER JOIN MetaField ON ") +
                           (perRegion ? "MetaTable.NUMREG = MetaField.NUMREG AND " : "") +
                           "MetaTable.Table_ID = MetaField.Table_ID"),
        m_value(value) {
    m_nFields = 4;
    m_strFilter = "MetaTable.TableName=? AND MetaField.FieldName=?";
    // A negative value drops this third condition, and both the parameter count and
    // DoFieldExchange follow the same test. With value 3 and perRegion false the filter ends in
    // BaseType=? and three parameters are bound.
    if (value >= 0)
      m_strFilter += perRegion ? " AND [MetaTable].[NUMREG]=?" : " AND [MetaTable].[BaseType]=?";
    m_nParams = value >= 0 ? 3 : 2;
  }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[TableDescr]", descr);
    RFX_Int(pFX, "[ModeName]", mode);
    RFX_Int(pFX, "[BaseType]", baseType);
    RFX_Int(pFX, "[FieldType]", fieldType);
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Text(pFX, "[MetaTable].[TableName]", table);
    RFX_Text(pFX, "[MetaField].[FieldName]", field);
    if (m_value >= 0) RFX_Int(pFX, "[value]", m_value);
  }
  CString descr, table, field;
  int mode = -1, baseType = -1, fieldType = 0;
  int m_value;
};

// A described column by its table and field numbers.
class SelRelFn : public CRecordNet {
 public:
  SelRelFn(CDatabNet* db, bool perRegion, int region)
      : CRecordNet(db, "MetaField"), m_perRegion(perRegion), m_region(region) {
    m_nFields = 4;
    m_strFilter = CString(perRegion ? "NUMREG=? AND " : "") + "Table_ID=? AND Field_ID=?";
    m_nParams = perRegion ? 3 : 2;
  }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Int(pFX, "[Table_ID]", tableId);
    RFX_Int(pFX, "[Field_ID]", fieldId);
    RFX_Text(pFX, "[FieldName]", name);
    RFX_Text(pFX, "[DefaultValue]", def);
    pFX->SetFieldType(CFieldExchange::param);
    // Parameters are matched by position, so NUMREG has to come first exactly when the filter
    // begins with it.
    if (m_perRegion) RFX_Int(pFX, "[NUMREG]", m_region);
    RFX_Int(pFX, "[Table_ID]", pTable);
    RFX_Int(pFX, "[Field_ID]", pField);
  }
  int tableId = 0, fieldId = 0, pTable = 0, pField = 0;
  CString name, def;
  bool m_perRegion;
  int m_region;
};

// Whether a column belongs to a primary index of its table.
class SelInd : public CRecordNet {
 public:
  SelInd(CDatabNet* db, bool perRegion, int region)
      : CRecordNet(db, CString("MetaIndex") + kJ + "MetaIndexField ON " +
                           (perRegion ? "(MetaIndex.NUMREG = MetaIndexField.NUMREG) AND " : "") +
                           "(MetaIndex.Table_ID = MetaIndexField.Table_ID) AND (MetaIndex.Index_ID = "
                           "MetaIndexField.Index_ID)"),
        m_perRegion(perRegion),
        m_region(region) {
    m_nFields = 4;
    m_strFilter = CString(perRegion ? "[MetaIndex].[NUMREG]=? AND [MetaIndexField].[NUMREG]=? AND " : "") +
                  "[MetaIndexField].[Table_ID]=? AND [MetaIndexField].[Field_ID]=?";
    ::AddAND(m_strFilter, "[IsPrimary]<>0");
    m_nParams = perRegion ? 4 : 2;
  }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Int(pFX, "[MetaIndexField].[Table_ID]", tableId);
    RFX_Int(pFX, "[MetaIndexField].[Index_ID]", indexId);
    RFX_Int(pFX, "[MetaIndexField].[Field_ID]", fieldId);
    RFX_Bool(pFX, "[IsPrimary]", primary);
    pFX->SetFieldType(CFieldExchange::param);
    // The filter names NUMREG once for each of the two tables, and a positional parameter cannot
    // be shared, so the same region is bound twice.
    if (m_perRegion) {
      RFX_Int(pFX, "[NUMREG]", m_region);
      RFX_Int(pFX, "[NUMREG]", m_region);
    }
    RFX_Int(pFX, "[Table_ID]", pTable);
    RFX_Int(pFX, "[Field_ID]", pField);
  }
  int tableId = 0, indexId = 0, fieldId = 0, pTable = 0, pField = 0;
  BOOL primary = FALSE;
  bool m_perRegion;
  int m_region;
};

// One row per column pair of every relation whose leading table is the named table.
class SelRel : public CRecordNet {
 public:
  SelRel(CDatabNet* db, bool perRegion, int value)
      : CRecordNet(db, From(perRegion)), m_perRegion(perRegion), m_value(value) {
    m_nFields = 13;
    m_strFilter = "[MetaTable].[TableName]=?";
    m_strFilter += perRegion ? " AND [MetaTable].[NUMREG]=? AND [MetaTable_1].[NUMREG]=? AND "
                               "[MetaRelationField].[NUMREG]=? AND [MetaField].[NUMREG]=?"
                             : " AND [MetaTable].[BaseType]=? AND [MetaTable_1].[BaseType]=?";
    // The column pairs of one relation must come one after another, since ReadRelations starts a
    // new node whenever Relation_ID changes.
    m_strSort = "[MetaRelation].[Relation_ID], [MetaRelationField].[FieldNumber]";
    m_nParams = perRegion ? 5 : 3;
  }
  // One side joins the leading table and its column to the relation's column list, the other joins
  // the relation to its foreign table, aliased MetaTable_1 because MetaTable occurs twice. With r
  // set, NUMREG takes part in the joins, so ids are matched within one region.
  static CString From(bool r) {
    return CString("([MetaRelationField]") + kJ + "([MetaTable]" + kJ + "[MetaField] ON " +
           (r ? "([MetaTable].[NUMREG] = [MetaField].[NUMREG]) AND " : "") +
           "(MetaTable.Table_ID = MetaField.Table_ID)) ON MetaRelationField.Field_ID = MetaField.Field_ID)" +
           kJ + "(MetaRelation" + kJ +
           "MetaTable AS MetaTable_1 ON (MetaRelation.ForeignTable_ID = MetaTable_1.Table_ID)" +
           (r ? " AND (MetaRelation.NUMREG = MetaTable_1.NUMREG)" : "") +
           ") ON (MetaRelation.Relation_ID = MetaRelationField.Relation_ID) AND " +
           (r ? "(MetaRelation.NUMREG = MetaRelationField.NUMREG) AND (MetaTable.NUMREG = "
                "MetaRelation.NUMREG) AND "
              : "") +
           "(MetaTable.Table_ID = MetaRelation.Table_ID)";
  }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Int(pFX, "[MetaRelation].[Relation_ID]", relationId);
    RFX_Text(pFX, "[MetaTable_1].[TableName]", foreignTable);
    RFX_Text(pFX, "[MetaTable_1].[TableDescr]", foreignDescr);
    RFX_Int(pFX, "[MetaTable_1].[ModeName]", foreignMode);
    RFX_Text(pFX, "[MetaField].[FieldName]", leadingField);
    RFX_Int(pFX, "[MetaField].[FieldType]", leadingType);
    RFX_Bool(pFX, "[IsOneToOne]", oneToOne);
    RFX_Int(pFX, "[OnUpdate]", onUpdate);
    RFX_Int(pFX, "[OnDelete]", onDelete);
    RFX_Text(pFX, "[Filtr]", filter);
    RFX_Text(pFX, "[Filtr1]", filter1);
    RFX_Int(pFX, "[ForeignTable_ID]", foreignTableId);
    RFX_Int(pFX, "[ForeignField_ID]", foreignFieldId);
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Text(pFX, "[MetaTable].[TableName]", table);
    // The table name plus four region numbers, or plus two base types, makes the five or three
    // parameters counted in m_nParams.
    int n = m_perRegion ? 4 : 2;
    for (int i = 0; i < n; ++i) RFX_Int(pFX, "[value]", m_value);
  }
  // Replaces nulls as rows arrive. A null onDelete becomes 0, a rule that ReadRelations does not
  // follow further and for which DelNest writes nothing; a foreignMode of -1 leaves the rows
  // unnamed.
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override {
    CRecordNet::Move(nRows, wFetchType);
    if (IsEOF() || IsBOF()) return;
    if (IsFieldNull(&foreignMode)) foreignMode = -1;
    if (IsFieldNull(&onDelete)) onDelete = 0;
    if (IsFieldNull(&filter)) filter.Empty();
  }
  int relationId = 0, foreignMode = -1, leadingType = 0, onUpdate = 0, onDelete = 0, foreignTableId = 0,
      foreignFieldId = 0;
  BOOL oneToOne = FALSE;
  CString foreignTable, foreignDescr, leadingField, filter, filter1, table;
  bool m_perRegion;
  int m_value;
};

}  // namespace

// Ignores case, because the root's key names are kept as the caller wrote them while relation
// columns are stored in upper case.
int TabRel::ColumnIndex(const CString& name) const {
  for (int i = 0; i < columns.GetSize(); ++i)
    if (columns[i].CompareNoCase(name) == 0) return i;
  return -1;
}

// columns, defaults and values are parallel arrays and have to grow together. A name already
// present is skipped, so its first default stays.
void TabRel::AddColumn(const CString& name, const CString& def) {
  if (ColumnIndex(name) >= 0) return;
  columns.Add(name);
  defaults.Add(def);
  values.Add("");
}

// ---------------------------------------------------------------------------------------------

Dlobj_dlg::Dlobj_dlg(CWnd* parent) : CDialog(IDD_DELETE_LIST, parent) {}

void Dlobj_dlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DELETE_LIST, m_list);
}

BOOL Dlobj_dlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.InsertColumn(0, CStringRc(IDS_DEL_COL_TABLE), LVCFMT_LEFT, 350);
  m_list.InsertColumn(1, CStringRc(IDS_DEL_COL_NAME), LVCFMT_LEFT, 300);
  // m_descriptions and m_names have to be filled before DoModal. A description without a matching
  // name gets an empty second column.
  for (int i = 0; i < m_descriptions.GetSize(); ++i) {
    int item = m_list.InsertItem(i, m_descriptions[i]);
    m_list.SetItemText(item, 1, i < m_names.GetSize() ? m_names[i] : CString());
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------

DynDel::DynDel() : CRecordNet() {
  // Leaves m_nReadResult at 1, so DelNest and RepNest answer 8 until Init has succeeded.
  Init0();
}

// The constructor cannot return the result of Init; after a failure the caller learns of it
// through the 8 that DelNest and RepNest give.
DynDel::DynDel(bool byRegion, int number, CString table, CArray<CString, CString>* keys) : CRecordNet() {
  Init0();
  Init(byRegion, number, table, keys);
}

// The two base arguments are not used. The BaseType that MetaTable gives for the table selects a
// slot, the current region of that slot gives the number, and Init then runs in region mode. If a
// step on the way fails, the object stays unread.
DynDel::DynDel(CDatabNet*, CDatabNet*, CString table, CArray<CString, CString>* keys) : CRecordNet() {
  Init0();
  CDatabNet* meta = GetCurDB(0);
  if (!meta) return;
  SelTbl sel(meta);
  sel.name = table;
  if (sel.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1 || sel.IsEOF()) return;
  int slot = sel.baseType;
  sel.Close();
  REGION* reg = GetCurReg(slot);
  if (!reg) return;
  Init(true, reg->NUMREG, table, keys);
}

// The nodes and m_pTables are owned through raw pointers, so they have to be freed here.
DynDel::~DynDel() {
  Close();
  for (TabRel* n : m_nodes) delete n;
  delete m_pTables;
}

// Goes back to a single empty root, because other methods use m_nodes[0] without testing for it.
// m_bAffectedDone is cleared since the affected flags depend on the relations read next.
void DynDel::Init0() {
  for (TabRel* n : m_nodes) delete n;
  m_nodes.clear();
  m_nodes.push_back(new TabRel);
  m_nLevels = 0;
  m_nReadResult = 1;
  m_bAffectedDone = false;
}

CString DynDel::GetDefaultSQL() {
  return "";
}

// One recordset serves tables of different shapes: its columns and parameters come from the node
// that FormparNam made current. Columns are fetched as text whatever their type, while a key
// parameter is bound as long or text by its key type.
void DynDel::DoFieldExchange(CFieldExchange* pFX) {
  if (!m_pCur) return;
  pFX->SetFieldType(CFieldExchange::outputColumn);
  for (int i = 0; i < m_pCur->columns.GetSize(); ++i)
    RFX_Text(pFX, "[" + m_pCur->columns[i] + "]", m_pCur->values[i], 255);
  pFX->SetFieldType(CFieldExchange::param);
  for (int i = 0; i < m_pCur->keys.GetSize(); ++i) {
    if (IsNumberType(m_pCur->keyTypes[i]))
      RFX_Long(pFX, "[key]", m_paramLong[i]);
    else
      RFX_Text(pFX, "[key]", m_paramText[i], 255);
  }
}

// Returns 0 when the object is ready and 1 otherwise. With byRegion, number is a region whose base
// holds the data; without it, number is a slot of the current bases.
int DynDel::Init(bool byRegion, int number, CString table, CArray<CString, CString>* keys) {
  m_nReadResult = 1;
  bool created = false;
  if (byRegion) {
    if (!GetDB(number, false, m_pData, created)) return 1;
    REGION2* reg = GetRegion(number);
    if (!reg) return 1;
    // Such a region uses the relations described for its parent. m_pData was already taken from
    // the region itself, so the rows are still read and written in its own base.
    if ((reg->GRUPREG == 4 || reg->GRUPREG == 14) && reg->TYPBASE == 3 && reg->PARENT != -1) {
      REGION2* parent = GetRegion(reg->PARENT);
      if (!parent) {
        AfxMessageBoxFE(IDS_DEL_NO_PARENT, number, (const char*)reg->NAMREG, reg->PARENT);
        return 1;
      }
      number = reg->PARENT;
    }
  } else {
    m_pData = GetCurDB(number);
    if (!m_pData) return 1;
  }
  InitRecordNet(m_pData, "");
  delete m_pTables;
  // ReadRelations checks foreign tables against this list, so it has to be built for the data base
  // before that call.
  m_pTables = new SrcDescr(m_pData);
  m_nodes[0]->table = table;
  int relationId = 0;
  int r = ReadRelations(byRegion, number, table, keys, relationId);
  if (r < 0) {
    // relationId holds the last relation reached, which shows in the message where the reading
    // stopped.
    m_strError = CStringRc(IDS_DEL_RELATIONS, 0, r, (const char*)table, relationId);
    return 1;
  }
  m_nReadResult = 0;
  return 0;
}

// Turns the object to another base after Init while keeping the relations. nameOn translates a
// table name for that base, and an empty answer keeps the name. The look-ups belong to the former
// base, so they are dropped and made again on demand. With a null or unchanged base the call does
// nothing, and nameOn is ignored too.
void DynDel::ReachThrough(CDatabNet* db, std::function<CString(const CString&)> nameOn) {
  if (!db || db == m_pData) return;
  m_pData = db;
  m_nameOn = std::move(nameOn);
  InitRecordNet(db, "");
  m_pNames.reset();
}

// Climbs from the node to the root, the node itself included, so a table that refers to itself is
// caught as well. On the path A, B, C a relation from C back to A is refused, yet the same table
// may occur on two separate branches.
bool DynDel::OnPath(int node, const CString& table) const {
  for (int i = node; i >= 0; i = m_nodes[i]->parent)
    if (m_nodes[i]->table.CompareNoCase(table) == 0) return true;
  return false;
}

// Builds the tree level by level and returns the number of nodes added below the root. -1 stands
// for a missing base or a failed open, -2 for a key column without a description and -3 for a
// relation column without one.
int DynDel::ReadRelations(bool byRegion, int number, CString table, CArray<CString, CString>* keys,
                          int& relationId) {
  CDatabNet* meta = GetCurDB(0);
  if (!meta) return -1;
  int baseType = number;
  if (byRegion) {
    REGION2* reg = GetRegion(number);
    baseType = reg ? reg->GRUPREG : -1;
  }
  Init0();
  TabRel* root = m_nodes[0];
  root->table = table;
  // The object's own row is to be deleted, so the root counts as rule 1 and its relations are
  // followed.
  root->rule = 1;
  for (int k = 0; keys && k < keys->GetSize(); ++k) {
    SelFldTyp f(meta, false, baseType);
    f.table = table;
    f.field = keys->GetAt(k);
    if (f.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
    if (f.IsEOF()) return -2;
    root->description = f.descr;
    if (!f.IsFieldNull(&f.mode)) root->nameMode = f.mode;
    root->columns.Add(keys->GetAt(k));
    root->defaults.Add("");
    root->values.Add("");
    root->keys.Add(keys->GetAt(k));
    // The root has no parent to take values from; the empty entry keeps leading parallel to keys.
    root->leading.Add("");
    root->keyTypes.Add(f.fieldType);
    root->keyInPrimary.Add(1);
    f.Close();
  }
  if (root->nameMode >= 0) Addidfld(root);
  // Region relations come from the base in slot 6 and are selected by NUMREG; otherwise the base
  // of the descriptions serves, selected by BaseType.
  CDatabNet* relBase = byRegion ? GetCurDB(6) : meta;
  if (!relBase) return -1;
  int value = byRegion ? number : baseType;
  SelRelFn fn(relBase, byRegion, value);
  SelInd ind(relBase, byRegion, value);
  SelRel rel(relBase, byRegion, value);
  int added = 0;
  for (int level = 0;; ++level) {
    // Nodes added during the pass belong to the next level, so the scan stops at the old size.
    // They are reached by index because push_back may move the vector's storage.
    int before = int(m_nodes.size());
    for (int i = 0; i < before; ++i) {
      // A table is followed further only where its rows are deleted; rows that are merely updated,
      // or that forbid the deletion, have no dependents to treat.
      if (m_nodes[i]->level != level || m_nodes[i]->rule != 1) continue;
      rel.table = m_nodes[i]->table;
      rel.Close();
      if (rel.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
      int current = -1;
      bool skip = false;
      TabRel* node = nullptr;
      for (; !rel.IsEOF(); rel.MoveNext()) {
        relationId = rel.relationId;
        // A relation over several columns spans several rows: the first one opens the node and the
        // later ones add keys to it.
        if (rel.relationId != current) {
          if (node) Addidfld(node);
          current = rel.relationId;
          node = nullptr;
          // A relation to a table the base lacks is left out, and so is a table already on the
          // path from the object's table: rule-1 relations that form a cycle stop there.
          skip = m_pTables->isTable(rel.foreignTable) < 0 || OnPath(i, rel.foreignTable);
          if (skip) continue;
          node = new TabRel;
          node->level = level + 1;
          node->rule = rel.onDelete;
          node->parent = i;
          node->table = rel.foreignTable;
          node->description = rel.foreignDescr;
          node->filter = rel.filter;
          node->nameMode = rel.foreignMode;
          m_nodes.push_back(node);
          ++added;
        }
        // Passes over the remaining column pairs of a relation that was left out.
        if (skip || !node) continue;
        fn.Close();
        fn.pTable = rel.foreignTableId;
        fn.pField = rel.foreignFieldId;
        if (fn.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
        if (fn.IsEOF()) return -3;
        CString column = Upper(fn.name);
        CString def = fn.IsFieldNull(&fn.def) ? CString() : fn.def;
        fn.Close();
        ind.Close();
        ind.pTable = rel.foreignTableId;
        ind.pField = rel.foreignFieldId;
        // Marks a column of a primary index, which DelNest leaves out when it sets keys to NULL.
        int inPrimary = 0;
        if (ind.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
          inPrimary = !ind.IsEOF() && ind.primary ? 1 : 0;
          ind.Close();
        }
        node->AddColumn(column, def);
        node->keys.Add(column);
        node->leading.Add(Upper(rel.leadingField));
        node->keyTypes.Add(rel.leadingType);
        node->keyInPrimary.Add(inPrimary);
        // The parent has to read the column the relation starts from, or Addrec would have no
        // value to hand down as the child's key.
        m_nodes[i]->AddColumn(Upper(rel.leadingField), "");
      }
      // Inside the loop a node is finished when the next relation begins; the last one has no
      // successor and is finished here.
      if (node) Addidfld(node);
      rel.Close();
    }
    // A level that adds nothing ends the tree. A root with two children and no grandchildren adds
    // two nodes at level 0 and none at level 1, so m_nLevels becomes 2.
    if (int(m_nodes.size()) == before) {
      m_nLevels = level + 1;
      break;
    }
  }
  m_found.assign(m_nodes.size(), 0);
  m_pending.assign(m_nodes.size(), 0);
  m_affected.assign(m_nodes.size(), 0);
  return added;
}

// The columns that name a row are read only where the node holds them already (key and relation
// columns); names fall back to those values.
namespace {
// Identification columns of each name mode.
const char* const kIdColumns[10][4] = {{"NBRANCH"},
                                       {"NUMAREA"},
                                       {"NUMNAME"},
                                       {"NUMNODE"},
                                       {"NEDGE"},
                                       {"NUMNODE", "NAMOBJ", "VIDOBJ", "NBRANCH"},
                                       {"NUMNODE", "NGROUP"},
                                       {"NUMNODE", "NAMEPART"},
                                       {nullptr},
                                       {"NUM", "VIDOBJ"}};
}  // namespace

// The look-ups that turn identifying numbers into names, each opened once per deletion object.
struct DynDelNames {
  explicit DynDelNames(CDatabNet* db)
      : branch(db, "BRANCH"), area(db, "AREA"), list(db, "LISTNAME"), node(db, "NODE"), edge(db, "EDGE"),
        ext(db, "NODEXT") {
    // A base without the network's tables (or their name columns) names nothing through them.
    bool nodeNames = node.isField("NAMENODE") >= 0;
    // named[i] tells whether name mode i can be looked up. The methods below test it first, so a
    // base without the needed columns yields an empty name instead of a failing query.
    named[0] = nodeNames && branch.isField("ANUMNODE") >= 0;
    named[1] = area.isField("STREET") >= 0 && list.isField("NAME") >= 0;
    named[2] = list.isField("NAME") >= 0;
    named[3] = nodeNames;
    named[4] = nodeNames && edge.isField("NNODE1") >= 0 && ext.isField("NODEXT") >= 0;
  }
  bool named[5] = {false, false, false, false, false};
  Qu_brnam branch;
  Tb_argr area;
  Tb_listn list;
  Tb_node node;
  Qu_ednam edge;
  Qu_edext ext;
  int branchOpen = 0, areaOpen = 0, listOpen = 0, nodeOpen = 0, edgeOpen = 0, extOpen = 0;

  CString Node(const CString& v) { return v.IsEmpty() || !named[3] ? CString() : node.Namend(atol(v), &nodeOpen); }
  CString Branch(const CString& v) {
    return v.IsEmpty() || !named[0] ? CString() : branch.FormatBranchName(atoi(v), &branchOpen);
  }
  CString Area(const CString& v) { return v.IsEmpty() || !named[1] ? CString() : area.Namear(atol(v), &areaOpen); }
  CString List(const CString& v) { return v.IsEmpty() || !named[2] ? CString() : list.Namels(atoi(v), &listOpen); }
  // Gives the edge's name followed by its two ends, in the form "name end1 - end2". ReadEdge fills
  // the node and end numbers that the names of the ends need; an empty name returns before they
  // are used.
  CString Edge(const CString& v) {
    if (v.IsEmpty() || !named[4]) return CString();
    int numnode = 0, n1 = 0, d1 = 0, n2 = 0, d2 = 0;
    CString name = edge.ReadEdge(atoi(v), &edgeOpen, &numnode, &n1, &d1, &n2, &d2);
    if (name.IsEmpty()) return name;
    return name + " " + ext.GetExtNodeName(numnode, n1, d1, &extOpen) + " - " +
           ext.GetExtNodeName(numnode, n2, d2, &extOpen);
  }
};

// Made on first use, so a run that shows no names opens no look-ups. ReachThrough clears the
// pointer when the base changes, and the next call builds the look-ups on the new one.
DynDelNames& DynDel::Names() {
  if (!m_pNames) m_pNames = std::make_unique<DynDelNames>(m_pData);
  return *m_pNames;
}

// The identification columns of the node's name mode that its table has are read with its rows.
void DynDel::Addidfld(TabRel* node) {
  // Modes outside 0 to 9 have no row in kIdColumns, so the range test guards the array access.
  // AddColumn skips a column the node already reads as a key.
  if (node->nameMode < 0 || node->nameMode > 9 || !m_pData) return;
  TablDescr columns(m_pData, TableOn(node));
  for (const char* column : kIdColumns[node->nameMode]) {
    if (!column) break;
    if (columns.isField(column) >= 0) node->AddColumn(column, "");
  }
}

// Gives the name under which SQL reaches the table. node->table stays the name used in the
// descriptions, which OnPath and the search for relations compare.
CString DynDel::TableOn(const TabRel* node) const {
  if (!m_nameOn) return node->table;
  CString name = m_nameOn(node->table);
  return name.IsEmpty() ? node->table : name;
}

// Tries the look-up of the name mode first and falls back to the raw identifying values. A column
// the node does not read counts as empty, and the look-ups turn an empty value into an empty name.
CString DynDel::NameOf(TabRel* node) {
  if (node->nameMode < 0 || node->nameMode > 9) return CString();
  auto value = [&](const char* column) {
    int i = node->ColumnIndex(column);
    return i >= 0 ? node->values[i] : CString();
  };
  CString name;
  if (m_pData) {
    DynDelNames& n = Names();
    // An empty owner name makes the whole name empty, so the fallback below is taken instead of
    // showing half a name.
    auto joined = [](const CString& a, const CString& b) { return a.IsEmpty() ? a : a + " " + b; };
    switch (node->nameMode) {
      case 0: name = n.Branch(value("NBRANCH")); break;
      case 1: name = n.Area(value("NUMAREA")); break;
      case 2: name = n.List(value("NUMNAME")); break;
      case 3: name = n.Node(value("NUMNODE")); break;
      case 4: name = n.Edge(value("NEDGE")); break;
      case 5: {
        CString kind = value("VIDOBJ");
        // A VIDOBJ that is 3 or empty names the owner through the node, other values through the
        // branch.
        CString owner = (kind.IsEmpty() || kind == "3") ? n.Node(value("NUMNODE")) : n.Branch(value("NBRANCH"));
        name = joined(owner, value("NAMOBJ"));
        break;
      }
      case 6: name = joined(n.Node(value("NUMNODE")), value("NGROUP")); break;
      case 7: name = joined(n.Node(value("NUMNODE")), value("NAMEPART")); break;
      case 8: return CString();
      case 9: {
        CString kind = value("VIDOBJ");
        if (kind == "0") name = n.Branch(value("NUM"));
        if (kind == "3") name = n.Node(value("NUM"));
        if (kind == "4") name = n.Edge(value("NUM"));
        // In this mode a failed look-up ends without a name; the bare NUM is not shown as a
        // fallback.
        if (name.IsEmpty()) return CString();
        break;
      }
      default: break;
    }
    name.Trim();
    if (!name.IsEmpty()) return name;
  }
  // Where the look-ups find nothing (another base, a missing row), the identifying values stand.
  for (const char* column : kIdColumns[node->nameMode]) {
    if (!column) break;
    // In mode 6, NUMNODE 12 and NGROUP 3 with no node name found give "12 3".
    CString v = value(column);
    if (v.IsEmpty()) continue;
    if (!name.IsEmpty()) name += " ";
    name += v;
  }
  return name;
}

// Points the recordset at one node: columns, parameters, filter and table. It must run before
// FormparVal, which fills the vectors sized here, and before the open that binds their elements.
void DynDel::FormparNam(TabRel* node) {
  m_pCur = node;
  m_nFields = UINT(node->columns.GetSize());
  m_nParams = UINT(node->keys.GetSize());
  m_paramText.assign(node->keys.GetSize(), CString());
  m_paramLong.assign(node->keys.GetSize(), 0);
  // The parentheses keep an OR inside the relation's filter from reaching past the key conditions
  // added next.
  CString filter = node->filter.IsEmpty() ? CString() : "(" + node->filter + ")";
  for (int k = 0; k < node->keys.GetSize(); ++k) ::AddAND(filter, node->keys[k] + "=?");
  m_strFilter = filter;
  m_strTableOrSql = TableOn(node);
}

// Stores a key value both as text and as long; DoFieldExchange picks one by the key type. With
// useNew the values come from newKeyRows, which RepNest fills.
void DynDel::FormparVal(int row, TabRel* node, bool useNew) {
  const auto& values = useNew ? node->newKeyRows[row] : node->keyRows[row];
  for (int k = 0; k < node->keys.GetSize(); ++k) {
    m_paramText[k] = values[k];
    m_paramLong[k] = atol(values[k]);
  }
}

// Hands the current row down: for each child node the values of its leading columns become one
// more key row. A parent row with NUMNODE 5 gives a child led by NUMNODE the key row (5) and marks
// that child to be read at its level.
void DynDel::Addrec(int node, int) {
  TabRel* p = m_nodes[node];
  for (size_t c = 0; c < m_nodes.size(); ++c) {
    TabRel* child = m_nodes[c];
    if (child->parent != node) continue;
    std::vector<CString> row;
    for (int k = 0; k < child->keys.GetSize(); ++k) {
      int i = p->ColumnIndex(child->leading[k]);
      row.push_back(i >= 0 ? p->values[i] : CString());
    }
    child->keyRows.push_back(row);
    m_pending[c] = 1;
  }
}

// Works like Addrec but keeps old and new keys under the same index. A leading column that is a
// key of the parent takes the parent's new value, others keep theirs: with NUMNODE going from 5 to
// 8 and NGROUP 2 outside the parent's key, the child gets old (5, 2) and new (8, 2).
void DynDel::Addrecup(int node, int, int parentRow) {
  TabRel* p = m_nodes[node];
  for (size_t c = 0; c < m_nodes.size(); ++c) {
    TabRel* child = m_nodes[c];
    if (child->parent != node) continue;
    std::vector<CString> oldRow, newRow;
    for (int k = 0; k < child->keys.GetSize(); ++k) {
      int i = p->ColumnIndex(child->leading[k]);
      CString old = i >= 0 ? p->values[i] : CString();
      CString now = old;
      for (int j = 0; j < p->keys.GetSize(); ++j)
        if (p->keys[j].CompareNoCase(child->leading[k]) == 0) now = p->newKeyRows[parentRow][j];
      oldRow.push_back(old);
      newRow.push_back(now);
    }
    child->keyRows.push_back(oldRow);
    child->newKeyRows.push_back(newRow);
    m_pending[c] = 1;
  }
}

// Clears what an earlier run collected but keeps the tree, so one object can serve several runs
// after a single Init. The root alone starts out pending; other nodes become so through Addrec or
// Addrecup.
void DynDel::ResetRun() {
  m_found.assign(m_nodes.size(), 0);
  m_pending.assign(m_nodes.size(), 0);
  for (TabRel* n : m_nodes) {
    n->keyRows.clear();
    n->newKeyRows.clear();
  }
  m_pending[0] = 1;
  m_written.RemoveAll();
  m_confirmDescr.RemoveAll();
  m_confirmNames.RemoveAll();
}

// Adds the statement to m_written before running it, so the list also holds one that fails.
// numbers runs parallel to values, 1 for a number and 0 for text. The callers take a result of 1
// as success.
int DynDel::Execute(const char* run, const CString& sql, const CStringArray& values,
                    const CArray<int, int>& numbers) {
  TRACELONG(CString(run) + ": '" + sql + "'\n");
  m_written.Add(sql);
  return m_pData->ExecuteBoundNet(sql, values, numbers);
}

namespace {
// The caller's transaction protects the run; without one, the run makes its own, so that a failure
// leaves nothing half-written.
struct OwnTransaction {
  CDatabNet* db;
  bool own = false;
  CString commitError;  // the base's reason when it refused the commit
  explicit OwnTransaction(CDatabNet* d) : db(d) {
    // own stays false when the caller already has a transaction, when the base cannot transact or
    // when BeginTrans fails. Finish then passes the result through without committing or rolling
    // back.
    if (db && !db->IsInTransaction() && db->CanTransact()) own = db->BeginTrans() != FALSE;
  }
  // Ends the run's own transaction: committed on 0, rolled back otherwise. A commit the base
  // refuses is rolled back and gives `refused` (the run wrote nothing), never an exception.
  int Finish(int result, int refused) {
    if (!own) return result;
    // Cleared before the commit so that the destructor does not roll back once more.
    own = false;
    if (result == 0) {
      try {
        db->CommitTrans();
        return 0;
      } catch (CDBException* e) {
        // The text has to be copied first, since Delete frees the exception object.
        commitError = e->m_strError;
        e->Delete();
        result = refused;
      }
    }
    RollbackQuietly();
    return result;
  }
  // Also runs from the destructor, where an escaping exception would terminate the program, so a
  // failing rollback is swallowed.
  void RollbackQuietly() {
    try {
      db->Rollback();
    } catch (CDBException* e) {
      e->Delete();
    }
  }
  // Covers an exit that bypasses Finish, such as an exception thrown while a statement runs.
  ~OwnTransaction() {
    if (own) RollbackQuietly();
  }
};
}  // namespace

// Deletes the root row and treats dependents by rule: 1 deletes, 2 sets keys to NULL, 3 forbids, 4
// sets defaults. Collecting comes before writing, so a refusal or a cancel changes nothing.
// Results: 0 done, 1 wrong key count, 2 forbidden, 3 open failed, 4 delete failed or commit
// refused, 5 update failed, 6 no root row, 7 cancelled, 8 relations not read. Mode 0 asks nothing,
// mode 1 lists names, other modes ask with an empty list.
int DynDel::DelNest(CArray<CString, CString>* values, int mode) {
  if (m_nReadResult != 0) return 8;
  ResetRun();
  TabRel* root = m_nodes[0];
  if (!values || values->GetSize() != root->keys.GetSize()) {
    m_strError = CStringRc(IDS_DEL_COUNT);
    return 1;
  }
  std::vector<CString> row;
  for (int i = 0; i < values->GetSize(); ++i) row.push_back(values->GetAt(i));
  root->keyRows.push_back(row);
  // Collect the rows, level by level.
  for (int level = 0; level < m_nLevels; ++level) {
    for (size_t n = 0; n < m_nodes.size(); ++n) {
      TabRel* node = m_nodes[n];
      // A parent lies one level higher, so its rows have been read and this node's keyRows is
      // complete by now.
      if (node->level != level || !m_pending[n] || node->keyRows.empty()) continue;
      FormparNam(node);
      for (size_t r = 0; r < node->keyRows.size(); ++r) {
        FormparVal(int(r), node);
        Close();
        if (OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) {
          m_strError = CStringRc(IDS_DEL_OPEN);
          return 3;
        }
        // A single row under a rule-3 relation refuses the whole deletion.
        if (!IsEOF() && node->rule == 3) {
          Close();
          m_strError = CStringRc(IDS_DEL_RESTRICT);
          return 2;
        }
        for (; !IsEOF(); MoveNext()) {
          m_found[n] = 1;
          if (mode == 1 && node->nameMode >= 0 && node->rule == 1) {
            CString name = NameOf(node);
            if (!name.IsEmpty()) {
              m_confirmDescr.Add(node->description);
              m_confirmNames.Add(name);
            }
          }
          // The values must be handed down before MoveNext replaces them with the next row.
          Addrec(int(n), 0);
        }
        Close();
      }
    }
  }
  if (!m_found[0]) {
    m_strError = CStringRc(IDS_DEL_NO_ROW, 0, (const char*)root->table);
    return 6;
  }
  if (mode != 0) {
    Dlobj_dlg dlg;
    dlg.m_descriptions.Copy(m_confirmDescr);
    dlg.m_names.Copy(m_confirmNames);
    if (dlg.DoModal() != IDOK) {
      m_strError = CStringRc(IDS_DEL_CANCELLED);
      return 7;
    }
  }
  OwnTransaction tx(m_pData);
  // Goes from the deepest level up, so that referring rows are treated before the rows they refer
  // to; the other order could violate key constraints of the base.
  for (int level = m_nLevels - 1; level >= 0; --level) {
    for (int n = int(m_nodes.size()) - 1; n >= 0; --n) {
      TabRel* node = m_nodes[n];
      if (node->level != level || !m_found[n] || node->keys.GetSize() == 0 || node->keyRows.empty()) continue;
      for (const auto& keyRow : node->keyRows) {
        CString sql;
        CStringArray params;
        CArray<int, int> numbers;
        CString where = node->filter.IsEmpty() ? CString() : "(" + node->filter + ")";
        CString conditions;
        for (int k = 0; k < node->keys.GetSize(); ++k) ::AddAND(conditions, node->keys[k] + "=?");
        ::AddAND(where, conditions);
        if (node->rule == 1) {
          sql = "DELETE FROM " + TableOn(node) + " WHERE " + where + ";";
        } else if (node->rule == 2 || node->rule == 4) {
          CString set;
          for (int k = 0; k < node->keys.GetSize(); ++k) {
            // A primary key column cannot hold NULL and is left as it is: with NUMNODE in the
            // primary key and NEDGE outside it, the statement sets NEDGE=NULL alone.
            if (node->rule == 2 && node->keyInPrimary[k]) continue;
            if (!set.IsEmpty()) set += ",";
            if (node->rule == 2) {
              set += node->keys[k] + "=NULL";
            } else {
              set += node->keys[k] + "=?";
              int i = node->ColumnIndex(node->keys[k]);
              // Defaults go into params ahead of the key values, because the question marks of SET
              // precede those of WHERE and are filled by position.
              params.Add(i >= 0 ? node->defaults[i] : CString());
              numbers.Add(IsNumberType(node->keyTypes[k]) ? 1 : 0);
            }
          }
          // A relation whose key columns all belong to the primary key leaves nothing to set.
          if (set.IsEmpty()) continue;
          sql = " UPDATE " + TableOn(node) + " SET " + set + " WHERE " + where + ";";
        } else {
          // Reached by rules without an action, such as the 0 that stands for a null onDelete;
          // their rows stay as they are.
          continue;
        }
        for (int k = 0; k < node->keys.GetSize(); ++k) {
          params.Add(keyRow[k]);
          numbers.Add(IsNumberType(node->keyTypes[k]) ? 1 : 0);
        }
        if (Execute("DelNest", sql, params, numbers) != 1) {
          m_strError = CStringRc(node->rule == 1 ? IDS_DEL_DELETE : IDS_DEL_UPDATE);
          // Under the caller's transaction nothing is rolled back here, so the caller has to undo
          // the statements already executed.
          return tx.Finish(node->rule == 1 ? 4 : 5, 0);
        }
      }
    }
  }
  const int result = tx.Finish(0, 4);
  if (result != 0) m_strError = CStringRc(IDS_DEL_DELETE) + "\n" + tx.commitError;
  return result;
}

// Queries the table for one key row and leaves the recordset open on the first match, so the
// caller has to walk and close it. Returns 3 when the open fails, and anyRow is then not set.
int DynDel::ReadNode(int index, int row, bool useNew, bool& anyRow, bool forReplace) {
  TabRel* node = m_nodes[index];
  FormparNam(node);
  FormparVal(row, node, useNew);
  Close();
  if (OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 3;
  anyRow = !IsEOF();
  return 0;
}

// Replaces the key of the root row and carries the new value to affected dependents. It first
// makes sure that the new key is free, then collects rows from the top down, then writes. Results:
// 0 done, 1 key counts differ, 2 new key in use, 3 open failed, 5 update failed or commit refused,
// 6 no row with the old key, 8 relations not read.
int DynDel::RepNest(CArray<CString, CString>* oldValues, CArray<CString, CString>* newValues, int) {
  if (m_nReadResult != 0) return 8;
  ResetRun();
  TabRel* root = m_nodes[0];
  if (!oldValues || !newValues || oldValues->GetSize() != newValues->GetSize() ||
      oldValues->GetSize() != root->keys.GetSize()) {
    m_strError = CStringRc(IDS_REP_COUNT);
    return 1;
  }
  // Worked out once per set of relations. A child is affected when its parent is and its leading
  // columns cover the parent's whole key: under a parent keyed by NUMNODE and NGROUP, a child led
  // by NUMNODE alone is not rewritten. Parents stand before their children in m_nodes, so one
  // forward pass is enough.
  if (!m_bAffectedDone) {
    m_affected.assign(m_nodes.size(), 0);
    m_affected[0] = 1;
    for (size_t n = 1; n < m_nodes.size(); ++n) {
      TabRel* node = m_nodes[n];
      if (!m_affected[node->parent]) continue;
      TabRel* p = m_nodes[node->parent];
      bool all = true;
      for (int k = 0; k < p->keys.GetSize(); ++k) {
        bool found = false;
        for (int j = 0; j < node->leading.GetSize(); ++j)
          if (node->leading[j].CompareNoCase(p->keys[k]) == 0) found = true;
        all = all && found;
      }
      m_affected[n] = all ? 1 : 0;
    }
    m_bAffectedDone = true;
  }
  std::vector<CString> oldRow, newRow;
  for (int i = 0; i < oldValues->GetSize(); ++i) {
    oldRow.push_back(oldValues->GetAt(i));
    newRow.push_back(newValues->GetAt(i));
  }
  // The new key sits in keyRows just for this test. Replacing a key with itself therefore ends
  // with 2 if the row exists.
  root->keyRows.push_back(newRow);
  bool any = false;
  if (ReadNode(0, 0, false, any, true) != 0) {
    m_strError = CStringRc(IDS_REP_OPEN);
    return 3;
  }
  Close();
  if (any) {
    m_strError = CStringRc(IDS_REP_EXISTS);
    return 2;
  }
  // The test row has to go so that old and new keys both start at index 0; Addrecup and the update
  // loop pair them by index.
  root->keyRows.clear();
  root->keyRows.push_back(oldRow);
  root->newKeyRows.push_back(newRow);
  for (int level = 0; level < m_nLevels; ++level) {
    for (size_t n = 0; n < m_nodes.size(); ++n) {
      TabRel* node = m_nodes[n];
      if (node->level != level || !m_pending[n] || node->keyRows.empty()) continue;
      // Nodes with other rules are not read, which leaves their m_found at 0 and keeps them out of
      // the updates below.
      if (node->rule != 1 && node->rule != 2) continue;
      for (size_t r = 0; r < node->keyRows.size(); ++r) {
        if (ReadNode(int(n), int(r), false, any, true) != 0) {
          m_strError = CStringRc(IDS_REP_OPEN);
          return 3;
        }
        for (; !IsEOF(); MoveNext()) {
          m_found[n] = 1;
          Addrecup(int(n), 0, int(r));
        }
        Close();
      }
    }
  }
  if (!m_found[0]) {
    m_strError = CStringRc(IDS_REP_NO_ROW);
    return 6;
  }
  OwnTransaction tx(m_pData);
  for (int level = 0; level < m_nLevels; ++level) {
    for (size_t n = 0; n < m_nodes.size(); ++n) {
      TabRel* node = m_nodes[n];
      if (node->level != level || !m_affected[n] || !m_found[n]) continue;
      for (size_t r = 0; r < node->keyRows.size(); ++r) {
        CString set, conditions;
        CStringArray params;
        CArray<int, int> numbers;
        for (int k = 0; k < node->keys.GetSize(); ++k) {
          if (!set.IsEmpty()) set += ", ";
          set += node->keys[k] + "=?";
          // New values are added before the old ones to match SET before WHERE: changing NUMNODE
          // from 5 to 8 gives SET NUMNODE=? WHERE NUMNODE=? with 8 and then 5.
          params.Add(node->newKeyRows[r][k]);
          numbers.Add(IsNumberType(node->keyTypes[k]) ? 1 : 0);
        }
        for (int k = 0; k < node->keys.GetSize(); ++k) {
          ::AddAND(conditions, node->keys[k] + "=?");
          params.Add(node->keyRows[r][k]);
          numbers.Add(IsNumberType(node->keyTypes[k]) ? 1 : 0);
        }
        CString where = node->filter.IsEmpty() ? CString() : "(" + node->filter + ")";
        ::AddAND(where, conditions);
        CString sql = " UPDATE " + TableOn(node) + " SET " + set + " WHERE " + where + ";";
        if (Execute("RepNest", sql, params, numbers) != 1) {
          m_strError = CStringRc(IDS_REP_UPDATE);
          return tx.Finish(5, 0);
        }
      }
    }
  }
  const int result = tx.Finish(0, 5);
  if (result != 0) m_strError = CStringRc(IDS_REP_UPDATE) + "\n" + tx.commitError;
  return result;
}
