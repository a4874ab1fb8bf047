// The group input of marked objects: the passport form's values written for every object of the
// group, inside the form's one write transaction.
#include <cstdlib>
#include <set>

#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"

namespace {

// Numbers per statement when the rows present are looked up.
constexpr INT_PTR kGroupChunk = 200;

}  // namespace

int CInpPaspDlg::WriteGroup() {
  CTableKey* key = FindTablKey(m_sTabl);
  if (!key || key->m_nKey == 0 || !m_pGroupObj) return 0;
  int at = 0;
  if (m_nTypInp == 5)
    for (int j = 0; j < key->m_nKey; ++j)
      if (key->m_asKeyField[j].CompareNoCase("NUMNODE") == 0) at = j;
  const CString field = key->m_asKeyField[at];

  // The objects whose row exists: the others are left out (a group writes existing rows only).
  std::set<long> present;
  const INT_PTR count = m_pGroupObj->GetSize();
  for (INT_PTR from = 0; from < count; from += kGroupChunk) {
    CString list;
    for (INT_PTR p = from; p < count && p < from + kGroupChunk; ++p) {
      CString n;
      n.Format("%ld", m_pGroupObj->GetAt(p));
      if (!list.IsEmpty()) list += ",";
      list += n;
    }
    oradsy::Rows rows;
    if (!oradsy::ReadRows(
            m_pDBNet,
            "SELECT DISTINCT " + field + " FROM " + m_sTabl + " WHERE " + field + " IN (" + list + ")", 1,
            rows))
      return 0;
    for (const auto& row : rows) present.insert(std::atol(row[0]));
  }

  const CString ownVal = key->m_asKeyVal[at], ownField = GetFieldVal(m_sTabl, field), ownIn = m_asKeyIn[0];
  const BYTE ownKind = GetFieldValKind(m_sTabl, field);
  const int ownObj = m_nObjNum;
  const bool ownRow = m_lstRowTabl.Find(m_sTabl) != nullptr;
  int result = 1;
  for (INT_PTR p = 0; result == 1 && p < count; ++p) {
    const long number = m_pGroupObj->GetAt(p);
    if (!present.count(number)) continue;
    CString text;
    text.Format("%ld", number);
    m_nObjNum = int(number);
    m_asKeyIn[0] = text;
    SetKeyVal(m_sTabl, field, text);
    SetFieldVal(m_sTabl, field, text, 0);
    if (!m_lstRowTabl.Find(m_sTabl)) m_lstRowTabl.AddTail(m_sTabl);
    for (int i = 0; result == 1 && i < m_nTablWrite; ++i) result = WrTabl(i);
  }
  // The form goes on with its own object.
  m_nObjNum = ownObj;
  m_asKeyIn[0] = ownIn;
  SetKeyVal(m_sTabl, field, ownVal);
  SetFieldVal(m_sTabl, field, ownField, ownKind);
  POSITION pos = m_lstRowTabl.Find(m_sTabl);
  if (!ownRow && pos) m_lstRowTabl.RemoveAt(pos);
  return result;
}
