// The bases a passport form works on, as the program's entries give them: the open demo bases.
#pragma once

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

}  // namespace demotest
