// The map selection object: the selection dialog run for the map program (shown, or silently over the
// person's active selections, or for a path, trace or local selection), its results taken into the
// object's arrays.
#include "hesmok/Select.h"

#include <cstdio>
#include <ctime>

#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/DialSel.h"
#include "hesmok/Hesmok.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"

IMPLEMENT_DYNAMIC(CSelect, CObject)

namespace {

// The selection log of the process (FileMes of mnevo.ini): opened by a logged call that finds none
// open, closed after a logged confirmed selection.
FILE*& SelectLog() {
  static FILE* log = nullptr;
  return log;
}

void WriteSelectLog(int step) {
  FILE* log = SelectLog();
  if (!log) return;
  char now[16] = {};
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  std::strftime(now, sizeof now, "%H:%M:%S", &local);
  std::fprintf(log, "CallSelect %d %s \n\n", step, now);
  std::fflush(log);
}

}  // namespace

CSelect::CSelect() {
  m_arKind.SetSize(0, 1000);
  m_arNum.SetSize(0, 1000);
  m_arCls.SetSize(0, 1000);
}

CSelect::~CSelect() = default;

bool CSelect::CallSelect() {
  if (!HesmokLoaded()) return false;
  const bool logging = GetPrivateProfileInt("GLOBAL", "FileMes", 0, "./mnevo.ini") != 0;
  if (logging && !SelectLog()) {
    SelectLog() = std::fopen("SelectTime", "w");
    if (!SelectLog()) return false;
  }
  if (logging) WriteSelectLog(1);
  if (m_byNoAreaMode == 0) {
    if (m_nSqxE == -1 || m_nSqyE == -1) {
      AfxMessageBox(" SQXE,SQYE", MB_ICONEXCLAMATION);
      return false;
    }
    if (m_bPath && (m_nNumPath == 0 || m_strNamePath.IsEmpty())) {
      AfxMessageBox("NumPath,NamePath", MB_ICONEXCLAMATION);
      return false;
    }
  }
  ParQ records[CDialSel::kMaxParamRecords];
  CDialSel dlg;
  dlg.m_dbNet = GetCurDB(CBS_NET);
  dlg.m_dbCity = GetCurDB(CBS_CITY);
  dlg.m_dbDoc = GetCurDB(CBS_SCR);
  dlg.m_layoutOn = 0;
  dlg.m_sheetRange[0] = int(m_nSqxB);
  dlg.m_sheetRange[1] = int(m_nSqxE);
  dlg.m_sheetRange[2] = int(m_nSqyB);
  dlg.m_sheetRange[3] = int(m_nSqyE);
  dlg.m_sheetRange[4] = int(m_nCellX);
  dlg.m_sheetRange[5] = int(m_nCellY);
  dlg.m_pParamCur = records;
  m_arKind.RemoveAll();
  m_arNum.RemoveAll();
  m_arCls.RemoveAll();
  dlg.m_pKinds = &m_arKind;
  dlg.m_pNumbers = &m_arNum;
  dlg.m_pStyles = &m_arCls;
  dlg.m_number = int(m_nNumPath);
  dlg.m_strText = m_strNamePath;
  // A stored path, trace or local selection runs without the window; reading one back shows none.
  dlg.m_interactive = m_bySelMode != 0 && !(m_bPath && m_byNoAreaMode) ? 1 : 0;
  dlg.m_pairMode = m_bPath ? m_byNoAreaMode : 0;
  dlg.m_immediateMode = m_bPath ? 0 : m_byNoAreaMode;
  dlg.m_variant = m_byMode2 == 2 ? 2 : 1;
  if (dlg.m_interactive == 0) dlg.m_goTo = int(m_nOption);
  if (dlg.DoModal() != IDOK) return false;
  if (logging) WriteSelectLog(2);
  m_parKind = dlg.m_pKinds;
  m_parNum = dlg.m_pNumbers;
  m_parCls = dlg.m_pStyles;
  m_nOut1 = dlg.m_value1;
  m_nOut2 = dlg.m_value2;
  m_nCount = dlg.m_activeCount;
  m_nOption = dlg.m_goTo;
  m_adRect[0] = dlg.m_minX;
  m_adRect[1] = dlg.m_maxX;
  m_adRect[2] = dlg.m_minY;
  m_adRect[3] = dlg.m_maxY;
  // A box of squares becomes the middles of its squares in world units.
  if (dlg.m_boxInSquares && m_nCellX > 0 && m_nCellY > 0)
    for (int i = 0; i < 4; ++i) m_adRect[i] = (m_adRect[i] + 0.5) * double(i < 2 ? m_nCellX : m_nCellY);
  if (logging && SelectLog()) {
    std::fclose(SelectLog());
    SelectLog() = nullptr;
  }
  return true;
}
