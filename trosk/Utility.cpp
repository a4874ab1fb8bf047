// Utilities of the schemes library shared with the editor.
#include "hesmok/Search.h"
#include "semvolt/CurBases.h"
#include "semvolt/RegionTables.h"
#include "system/Profile.h"
#include "trosk/Recordsets.h"
#include "trosk/Viewer.h"

namespace {

// One whole number of a table of the meta description, the table and field names bound as
// parameters (never pasted into the statement).
class CMetaLookup : public CRecordNet {
 public:
  CMetaLookup(CDatabNet* db, const char* sql, int params) : CRecordNet(db, "") {
    m_strSql = sql;
    m_nFields = 1;
    m_nParams = params;
  }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[VALUE]", m_value);
    pFX->SetFieldType(CFieldExchange::param);
    // Parameters are matched to the ? marks by position, so each branch binds in the order of its
    // statement: name, region for two parameters; id, region, name for three. Reordering a WHERE
    // clause means reordering the calls here.
    if (m_nParams == 2) {
      RFX_Text(pFX, "[P1]", m_name, 255);
      RFX_Long(pFX, "[P2]", m_region);
    } else {
      RFX_Long(pFX, "[P1]", m_id);
      RFX_Long(pFX, "[P2]", m_region);
      RFX_Text(pFX, "[P3]", m_name, 255);
    }
  }
  bool Read(long& value) {
    if (OpenNet(m_strSql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
    // No row and a NULL in the first row both count as not found, and value then keeps what the
    // caller put in it.
    const bool found = !IsEOF() && !IsFieldNull(&m_value);
    if (found) value = m_value;
    Close();
    return found;
  }
  CString m_strSql, m_name;
  long m_value = 0, m_id = 0, m_region = 0;
};

}  // namespace

// The table's name and region give its id, and the id, region and field name give the length. A
// null base, a failed open, a missing row or a NULL at either step gives 20, while a stored 0 is
// returned as 0.
int GetLengthOfField(CDatabNet* db, CString table, CString field) {
  if (!db) return 20;
  CMetaLookup tables(db, "SELECT Table_ID FROM MetaTable WHERE TableName=? AND NUMREG=?", 2);
  tables.m_name = table;
  tables.m_region = GetCurBaseNum();
  long id = 0, length = 0;
  if (!tables.Read(id)) return 20;
  CMetaLookup fields(db, "SELECT FieldLen FROM MetaField WHERE Table_ID=? AND NUMREG=? AND FieldName=?", 3);
  fields.m_id = id;
  fields.m_region = GetCurBaseNum();
  fields.m_name = field;
  if (!fields.Read(length)) return 20;
  return int(length);
}

BYTE GetModeCond() {
  int value = 1;
  GetKeyValue(-1, "GENGEN", "MODECOND", 1, value);
  // Only the low byte survives: a setting of 257 comes back as 1.
  return BYTE(value & 0xff);
}

int GetVospra() {
  int value = 0;
  GetKeyValue(-1, "GENGEN", "VOSPRA", 0, value);
  return value;
}

// Systems other than 1 get 0 without touching the base. In system 1 a null base, a failed open and
// an empty table all give 2; otherwise the first row decides.
int GetRegime(CDatabNet* db) {
  if (trosk::GetSystem() != 1) return 0;
  if (!db) return 2;
  CComparGed compar(db);
  if (compar.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 2;
  const int regime = compar.IsEOF() ? 2 : compar.m_HREGIME;
  compar.Close();
  return regime;
}

int GetRegime() {
  return GetRegime(GetCurDB(CBS_NET));
}

CString GetPath(int slot) {
  return "ODBC;DSN=" + GetCurRegDSN(slot);
}

CString GetMenuName() {
  CString name;
  // A failed look-up also clears whatever it may have left in name.
  if (CDatabNet* db = GetCurDB(CBS_MAIN); !db || !GetItemMenu0(db, name)) name.Empty();
  return name;
}

int Search(BYTE& vidobj, long& number, CString& name) {
  WritePrivateProfileString("SEARCH", "TypTrosk", "0", "../Ravlet.ini");
  // The documents library's object search by search document 11; its answer as it gives it.
  int done = 0;
  return ParamSearch("Ravlet.ini", "GLOBAL", "11", &vidobj, &number, &name, &done, 1);
}

namespace {
// The node's row into node; false when it is not found or the table cannot be opened.
bool ReadNode(long numnode, CDatabNet* db, CNode& node) {
  node.m_strFilter.Format("NUMNODE=%ld", numnode);
  if (!db || node.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  const bool found = !node.IsEOF();
  // Callers read the node's fields after this Close, so they rely on the fetched values staying in
  // the members.
  node.Close();
  return found;
}
}  // namespace

// 0 stands for a node that was not read as well as for a stored 0.
BYTE GetTypeNode(long numnode, CDatabNet* db) {
  CNode node(db);
  return ReadNode(numnode, db, node) ? node.m_TYPENODE : 0;
}

BYTE GetIndNode(long numnode, CDatabNet* db) {
  CNode node(db);
  return ReadNode(numnode, db, node) ? node.m_INDNODE : 0;
}

// Each branch is counted from the end that names the node, so one with both ends there counts
// twice. In system 1, rows with FLAGB 0, 1 and 3 add 2 + 1 + 0 = 3; elsewhere each row adds 1.
BYTE GetNumOfNodeExt(long numnode, CDatabNet* db) {
  BYTE count = 0;
  if (!db) return count;
  const bool heat = trosk::GetSystem() == 1;
  CBranch branch(db);
  for (const char* end : {"NUMNODE", "ANUMNODE"}) {
    branch.m_strFilter.Format("%s=%ld", end, numnode);
    // An end whose query fails adds nothing, and the other end is still counted.
    if (branch.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) continue;
    for (; !branch.IsEOF(); branch.MoveNext()) {
      if (!heat)
        count += 1;
      else if (branch.m_FLAGB == 0)
        count += 2;
      else if (branch.m_FLAGB == 1 || branch.m_FLAGB == 2)
        count += 1;
    }
    // The same recordset is opened again with the other end's filter, so it is closed first.
    branch.Close();
  }
  return count;
}
