// The stored lists of marked objects (table listmark, per person and object kind) and the two
// lists a page of the marked-lists sheet works on: the stored one and the objects marked on the map.
#pragma once

#include <vector>

#include "semvolt/DatabNet.h"

class ULM_EXPORT CReListMark : public CRecordNet {
 public:
  explicit CReListMark(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_vidobj = 0, m_num = 0;
  int m_person = 0;
  long m_UseOrder = 0;
};

// The stored list of a person and kind in its order; false when it cannot be read.
ULM_EXPORT bool ReadListMark(int person, int kind, std::vector<long>& numbers);
// Rewrites the stored list (numbers above 0, in order) in one transaction: either the whole new
// list stands or the old one; a failure is said in a message.
ULM_EXPORT bool WriteListMark(int person, int kind, const std::vector<long>& numbers);

// The two lists of a page: 0 the stored list, 1 the objects marked on the map.
struct ULM_EXPORT MARKLISTS {
  std::vector<long> list[2];
  // Appends the chosen entries (indices into the list) of one list to the other, each number once;
  // the indices of the entries added.
  std::vector<int> Copy(int from, const std::vector<int>& chosen);
  // Removes the chosen entries of a list, keeping the order of the others.
  void Remove(int from, const std::vector<int>& chosen);
};
