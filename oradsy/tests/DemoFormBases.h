// The bases a passport form works on, as the program's entries give them: the open demo bases.
#pragma once

#include <initializer_list>

#include "oradsy/InpPaspDlg.h"
#include "semvolt/CurBases.h"

namespace demotest {

inline void SetFormBases(CInpPaspDlg& form) {
  form.m_pDBNet = GetCurDB(CBS_NET);
  form.m_pDBCity = GetCurDB(CBS_CITY);
  form.m_pDBMain = GetCurDB(6);
  form.m_pDBMeta = GetCurDB(CBS_META);
  form.m_pDBNames = GetCurDB(1);
}

// A key description of a table added to the form's key list: its number key fields in order, the
// first of them with the values given.
inline CTableKey* AddNumberKey(CInpPaspDlg& form, const char* table, std::initializer_list<const char*> fields,
                               std::initializer_list<const char*> values = {}) {
  auto* key = new CTableKey;
  key->m_sTabl = table;
  for (const char* f : fields) {
    key->m_asKeyField[key->m_nKey] = f;
    key->m_abKeyType[key->m_nKey++] = 2;
  }
  int j = 0;
  for (const char* v : values) key->m_asKeyVal[j++] = v;
  form.m_listKey.AddTail(key);
  return key;
}

}  // namespace demotest
