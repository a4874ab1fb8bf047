// The group input of marked objects: the passport form's values written for every object of the
// group, inside the form's one write transaction.
#include <cstdlib>
#include <iterator>
#include <set>
#include <vector>

#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"

namespace {

// Numbers per statement when the rows present are looked up.
constexpr INT_PTR kGroupChunk = 200;

// The group's object numbers from `from` on, at most a chunk of them, as a list for IN (...).
CString GroupChunkList(const CArray<long, long>& objects, INT_PTR from) {
  CString list;
  for (INT_PTR p = from; p < objects.GetSize() && p < from + kGroupChunk; ++p) {
    CString n;
    n.Format("%ld", objects.GetAt(p));
    if (!list.IsEmpty()) list += ",";
    list += n;
  }
  return list;
}

// The group field and the table's key of every row the filter takes, in that order.
bool ReadGroupKeyRows(CDatabNet* db, const CString& table, const CTableKey& key, const CString& field,
                      const CString& where, oradsy::Rows& rows) {
  CString names;
  for (int j = 0; j < key.m_nKey; ++j) names += ", " + key.m_asKeyField[j];
  return oradsy::ReadRows(
      db, "SELECT " + field + names + " FROM " + table + " WHERE " + where + " ORDER BY " + field + names,
      1 + key.m_nKey, rows);
}

}  // namespace

int CInpPaspDlg::WriteGroup() {
  m_groupWritten.clear();
  CTableKey* key = FindTablKey(m_sTabl);
  if (!key || key->m_nKey == 0 || !m_pGroupObj) return 0;
  // A group of consumers is a group of nodes: its rows are those of each node, whether or not the
  // node is a key field of the table (the consumers are keyed by their codes).
  const bool consumers = m_nTypInp == 5;
  bool keyed = !consumers;
  for (int j = 0; consumers && j < key->m_nKey; ++j)
    if (key->m_asKeyField[j].CompareNoCase("NUMNODE") == 0) keyed = true;
  const CString field = consumers ? CString("NUMNODE") : key->m_asKeyField[0];

  // The tables of the write list that are the group's table: written as the existing rows.
  CStringArray own;
  CArray<int, int> ownRows;
  for (int i = 0; i < m_nTablWrite; ++i)
    if (m_asTablWrite[i].CompareNoCase(m_sTabl) == 0) {
      own.Add(m_asTablWrite[i]);
      ownRows.Add(m_lstRowTabl.Find(m_asTablWrite[i]) != nullptr);
    }
  // A group of nodes over a table keyed otherwise, whose write holds more than that table: each row
  // of the nodes is written under its own key, so the tables led by it follow that row.
  if (!keyed && (own.GetSize() != m_nTablWrite || m_nNumFields != 0)) return WriteGroupRows(*key, field);
  // The same values go to every object: a table keyed by the group field alone (and without numbered
  // fields, which take a number of their own per row) is updated for a chunk of objects at once.
  const bool atOnce = (keyed ? key->m_nKey == 1 : true) && m_nNumFields == 0;
  // The objects whose row exists, in the group's order: the others are left out (a group writes
  // existing rows only). An update of the group's table alone at once leaves them out by itself.
  const INT_PTR count = m_pGroupObj->GetSize();
  std::vector<long> objects;
  if (atOnce && own.GetSize() == m_nTablWrite) {
    for (INT_PTR p = 0; p < count; ++p) objects.push_back(m_pGroupObj->GetAt(p));
  } else {
    std::set<long> present;
    for (INT_PTR from = 0; from < count; from += kGroupChunk) {
      const CString list = GroupChunkList(*m_pGroupObj, from);
      oradsy::Rows rows;
      if (!oradsy::ReadRows(
              m_pDBNet,
              "SELECT DISTINCT " + field + " FROM " + m_sTabl + " WHERE " + field + " IN (" + list + ")", 1,
              rows))
        return 0;
      for (const auto& row : rows) present.insert(std::atol(row[0]));
    }
    for (INT_PTR p = 0; p < count; ++p)
      if (present.erase(m_pGroupObj->GetAt(p))) objects.push_back(m_pGroupObj->GetAt(p));
  }
  const CString ownVal = GetKeyVal(m_sTabl, field), ownField = GetFieldVal(m_sTabl, field),
                ownIn = m_asKeyIn[0];
  const BYTE ownKind = GetFieldValKind(m_sTabl, field);
  const bool ownRead = IsFieldValRead(m_sTabl, field);
  const int ownObj = m_nObjNum;
  // A group of branches: each branch's own site (the same pipe and number) takes the values,
  // on every side when the site symbol says so; a branch without that site is left out and named.
  const bool sites = m_nTypInp == 2 && m_sTabl.CompareNoCase("SITE") == 0 && !atOnce;
  CString noSite;
  int result = 1;
  for (size_t p = 0; result == 1 && p < objects.size();) {
    CString text;
    text.Format("%ld", objects[p]);
    m_nObjNum = int(objects[p]);
    m_asKeyIn[0] = text;
    SetKeyVal(m_sTabl, field, text);
    SetFieldRead(m_sTabl, field, text);
    for (INT_PTR t = 0; t < own.GetSize(); ++t)
      if (!m_lstRowTabl.Find(own[t])) m_lstRowTabl.AddTail(own[t]);
    size_t next = p + 1;
    CString where;
    if (atOnce) {
      CString list = text;
      for (; next < objects.size() && next < p + size_t(kGroupChunk); ++next) {
        CString n;
        n.Format(",%ld", objects[next]);
        list += n;
      }
      where = field + " IN (" + list + ")";
    } else if (!keyed) {
      where = field + "=" + text;
    }
    bool passed = false;
    long reached = -1;
    for (int i = 0; result == 1 && i < m_nTablWrite; ++i) {
      const bool group = (atOnce || !keyed) && m_asTablWrite[i].CompareNoCase(m_sTabl) == 0;
      if (group) m_sGroupWhere = where;
      long changed = -1;
      result = WrTabl(i, &changed);
      m_sGroupWhere.Empty();
      if (group) reached = changed;
      if (sites && result == 1 && changed == 0 && m_asTablWrite[i].CompareNoCase("SITE") == 0) {
        if (!noSite.IsEmpty()) noSite += ", ";
        noSite += text;
        passed = true;
      }
      // The other tables of the write list are written for each object of the chunk.
      for (size_t q = p + 1; atOnce && !group && result == 1 && q < next; ++q) {
        CString other;
        other.Format("%ld", objects[q]);
        SetKeyVal(m_sTabl, field, other);
        SetFieldRead(m_sTabl, field, other);
        result = WrTabl(i);
        SetKeyVal(m_sTabl, field, text);
        SetFieldRead(m_sTabl, field, text);
      }
    }
    if (sites && result == 1) result = WriteOtherSide(false);
    if (result == 1 && !atOnce && !passed) NoteGroupWritten(objects[p]);
    // The rows a chunk's update reached, each under its own key: every object of the chunk when
    // it is keyed by the group field alone and reached a row each.
    if (result == 1 && atOnce && keyed && key->m_nKey == 1 && reached == long(next - p)) {
      for (size_t q = p; q < next; ++q) {
        CString n;
        n.Format("%ld", objects[q]);
        m_groupWritten.push_back({objects[q], {n}});
      }
    } else if (result == 1 && atOnce) {
      oradsy::Rows rows;
      if (!ReadGroupKeyRows(m_pDBNet, m_sTabl, *key, field, where, rows)) result = 0;
      for (const auto& row : rows)
        m_groupWritten.push_back({std::atol(row[0]), std::vector<CString>(row.begin() + 1, row.end())});
    }
    p = next;
  }
  // The form goes on with its own object.
  m_nObjNum = ownObj;
  m_asKeyIn[0] = ownIn;
  SetKeyVal(m_sTabl, field, ownVal);
  PutFieldVal(m_sTabl, field, ownField, ownKind, ownRead);
  for (INT_PTR t = 0; t < own.GetSize(); ++t) {
    POSITION pos = m_lstRowTabl.Find(own[t]);
    if (!ownRows[t] && pos) m_lstRowTabl.RemoveAt(pos);
  }
  if (result == 1 && !noSite.IsEmpty()) {
    CString text, format;
    format.LoadString(IDS_OR_GROUP_NO_SITE);
    text.Format(format, noSite.GetString());
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }
  return result;
}

int CInpPaspDlg::WriteGroupRows(CTableKey& key, const CString& field) {
  struct Kept {
    CString keyVal, value;
    BYTE kind;
    bool read;
  };
  std::vector<Kept> kept;
  for (int j = 0; j < key.m_nKey; ++j)
    kept.push_back({key.m_asKeyVal[j], GetFieldVal(m_sTabl, key.m_asKeyField[j]),
                    GetFieldValKind(m_sTabl, key.m_asKeyField[j]),
                    IsFieldValRead(m_sTabl, key.m_asKeyField[j]) != FALSE});
  const CString ownIn = m_asKeyIn[0];
  const int ownObj = m_nObjNum;
  // The write list's own spelling of the group's table: its rows exist, they are updated.
  CStringArray added;
  for (int i = 0; i < m_nTablWrite; ++i)
    if (m_asTablWrite[i].CompareNoCase(m_sTabl) == 0 && !m_lstRowTabl.Find(m_asTablWrite[i]))
      added.Add(m_asTablWrite[i]);
  int result = 1;
  const INT_PTR count = m_pGroupObj->GetSize();
  for (INT_PTR from = 0; result == 1 && from < count; from += kGroupChunk) {
    const CString list = GroupChunkList(*m_pGroupObj, from);
    oradsy::Rows rows;
    if (!ReadGroupKeyRows(m_pDBNet, m_sTabl, key, field, field + " IN (" + list + ")", rows)) {
      result = 0;
      break;
    }
    for (size_t r = 0; result == 1 && r < rows.size(); ++r) {
      m_nObjNum = std::atoi(rows[r][0]);
      m_asKeyIn[0] = rows[r][0];
      for (int j = 0; j < key.m_nKey; ++j) {
        SetKeyVal(m_sTabl, key.m_asKeyField[j], rows[r][1 + j]);
        SetFieldRead(m_sTabl, key.m_asKeyField[j], rows[r][1 + j]);
      }
      for (INT_PTR t = 0; t < added.GetSize(); ++t)
        if (!m_lstRowTabl.Find(added[t])) m_lstRowTabl.AddTail(added[t]);
      for (int i = 0; result == 1 && i < m_nTablWrite; ++i) result = WrTabl(i);
      if (result == 1) NoteGroupWritten(m_nObjNum);
    }
  }
  // The form goes on with its own object.
  m_nObjNum = ownObj;
  m_asKeyIn[0] = ownIn;
  for (int j = 0; j < key.m_nKey; ++j) {
    key.m_asKeyVal[j] = kept[j].keyVal;
    PutFieldVal(m_sTabl, key.m_asKeyField[j], kept[j].value, kept[j].kind, kept[j].read);
  }
  for (INT_PTR t = 0; t < added.GetSize(); ++t)
    if (POSITION pos = m_lstRowTabl.Find(added[t])) m_lstRowTabl.RemoveAt(pos);
  return result;
}

void CInpPaspDlg::NoteGroupWritten(long object) {
  CTableKey* key = FindTablKey(m_sTabl);
  if (!key) return;
  m_groupWritten.push_back({object, std::vector<CString>(key->m_asKeyVal, key->m_asKeyVal + key->m_nKey)});
}

void CInpPaspDlg::RecalcGroup(const CString& table) {
  CTableKey* key = FindTablKey(m_sTabl);
  const std::vector<GroupWritten> written = std::move(m_groupWritten);
  m_groupWritten.clear();
  if (!key) return;
  // What the form shows goes back after each object and at the end.
  HeldValues held(*this);
  const std::vector<CString> own(key->m_asKeyVal, key->m_asKeyVal + key->m_nKey);
  const CString nodeNum = m_sNodeNum, consNode = m_strConsNode, consNodeOld = m_strConsNodeOld;
  const BOOL siteChanged = m_bSiteChanged, loadsChanged = m_bLoadsChanged;
  const BYTE geoHChanged = m_bGeoHChanged, formMode = m_nFormMode;
  // The sub-form's local resistances are the form's own site's; the loads given in the form are
  // written for every consumer (a consumer's loads written use them up).
  BYTE siteLR = m_bWrSiteLR;
  float* const given[] = {&m_fGivenCirc, &m_fGivenH, &m_fGivenHw, &m_fGivenV, &m_fGivenT, &m_fGivenC};
  float givenBefore[std::size(given)], givenAfter[std::size(given)];
  for (size_t g = 0; g < std::size(given); ++g) givenBefore[g] = givenAfter[g] = *given[g];
  const bool ledTable = table.CompareNoCase(m_sTabl) != 0 && FindTablKey(table) != nullptr;
  for (const GroupWritten& w : written) {
    held.Put();
    const bool mine = w.keys == own;
    CString text;
    text.Format("%ld", w.object);
    for (int j = 0; j < key->m_nKey && j < int(w.keys.size()); ++j) {
      SetKeyVal(m_sTabl, key->m_asKeyField[j], w.keys[j]);
      SetFieldRead(m_sTabl, key->m_asKeyField[j], w.keys[j]);
    }
    // A table led by the group's one takes its keys from the object's row, as in its write.
    if (ledTable) FormKeyTabl(table);
    m_nObjNum = int(w.object);
    m_asKeyIn[0] = text;
    // A group writes existing rows.
    m_nFormMode = 1;
    if (m_nTypInp == 5) m_sNodeNum = text;
    m_bSiteChanged = mine ? siteChanged : TRUE;
    m_bLoadsChanged = mine ? loadsChanged : TRUE;
    m_bGeoHChanged = mine ? geoHChanged : BYTE(1);
    m_bWrSiteLR = mine ? siteLR : BYTE(0);
    for (size_t g = 0; g < std::size(given); ++g) *given[g] = givenBefore[g];
    m_strConsNode = consNode;
    m_strConsNodeOld = consNodeOld;
    if (!mine && m_nTypInp == 5) {
      // Another consumer was at its group's node; it moves with the form's new node only.
      m_strConsNodeOld = text;
      if (!m_bConsNodeChanged) m_strConsNode = text;
    }
    RecalcAfterWrite(table);
    if (mine) siteLR = m_bWrSiteLR;
    if (mine)
      for (size_t g = 0; g < std::size(given); ++g) givenAfter[g] = *given[g];
  }
  held.Put();
  m_sNodeNum = nodeNum;
  m_strConsNode = consNode;
  m_strConsNodeOld = consNodeOld;
  m_bSiteChanged = siteChanged;
  m_bLoadsChanged = loadsChanged;
  m_bGeoHChanged = geoHChanged;
  m_bWrSiteLR = siteLR;
  for (size_t g = 0; g < std::size(given); ++g) *given[g] = givenAfter[g];
  m_nFormMode = formMode;
}
