/*
 * Stores lists of object numbers per person and kind in the LISTMARK table, and moves numbers
 * between a pair of lists in memory. Reading returns the numbers in their saved order. Writing
 * deletes the old rows of that person and kind and inserts the new ones under one transaction.
 * Copy and Remove work by index on memory alone, so their results last only once a list is passed
 * to WriteListMark.
 */
#include "krenolt/MarkLists.h"

#include <algorithm>

#include "core/MessageBox.h"
#include "krenolt/EditSql.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/CurBases.h"
#include "tolvar/StringRc.h"
#include "../res/links.h"

CReListMark::CReListMark(CDatabNet* db) : CRecordNet(db, "ListMark") { m_nFields = 4; }

CString CReListMark::GetDefaultSQL() { return "[LISTMARK]"; }

void CReListMark::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[vidobj]", m_vidobj);
  RFX_Long(pFX, "[num]", m_num);
  RFX_Int(pFX, "[person]", m_person);
  RFX_Long(pFX, "[UseOrder]", m_UseOrder);
}

bool ReadListMark(int person, int kind, std::vector<long>& numbers) {
  numbers.clear();
  CReListMark rs(GetCurDB(CBS_NET));
  rs.m_strFilter.Format("[PERSON]=%d AND [VIDOBJ]=%d", person, kind);
  rs.m_strSort = "USEORDER";
  if (sOpen(&rs, 1) != 1) return false;
  for (; !rs.IsEOF(); rs.MoveNext()) numbers.push_back(rs.m_num);
  rs.Close();
  return true;
}

bool WriteListMark(int person, int kind, const std::vector<long>& numbers) {
  CDatabNet* db = GetCurDB(CBS_NET);
  if (!db) return false;
  BasesTransaction transaction;
  if (!BeginOperation(transaction, db, 2)) return false;
  bool ok = ExecNumbers(db, "DELETE FROM listmark WHERE PERSON=? AND VIDOBJ=?", {person, kind}) == 1;
  long order = 0;
  // Numbers of 0 or less are skipped without using up an order: {12, 0, 7} is stored with orders 1
  // and 2. The first failed insert ends the loop, and Commit is then not called.
  for (size_t i = 0; ok && i < numbers.size(); ++i)
    if (numbers[i] > 0)
      ok = ExecNumbers(db, "INSERT INTO listmark (VIDOBJ, NUM, PERSON, UseOrder) VALUES (?, ?, ?, ?)",
                       {kind, numbers[i], person, ++order}) == 1;
  ok = ok && transaction.Commit();
  if (!ok) AfxMessageBox(CStringRc(IDS_LISTMARK_FAILED), MB_ICONEXCLAMATION);
  return ok;
}

std::vector<int> MARKLISTS::Copy(int from, const std::vector<int>& chosen) {
  std::vector<long>& src = list[from];
  std::vector<long>& dst = list[1 - from];
  std::vector<int> added;
  for (int i : chosen) {
    if (i < 0 || i >= int(src.size())) continue;
    if (std::find(dst.begin(), dst.end(), src[size_t(i)]) != dst.end()) continue;
    dst.push_back(src[size_t(i)]);
    added.push_back(int(dst.size()) - 1);
  }
  return added;
}

void MARKLISTS::Remove(int from, const std::vector<int>& chosen) {
  std::vector<long>& l = list[from];
  // Chosen entries are zeroed first so that the other indices stay valid, then all zeros are
  // erased together.
  for (int i : chosen)
    if (i >= 0 && i < int(l.size())) l[size_t(i)] = 0;
  l.erase(std::remove(l.begin(), l.end(), 0L), l.end());
}
