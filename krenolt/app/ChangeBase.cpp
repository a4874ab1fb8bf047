// Change of the current database: a second copy of the program opens the new region; this copy
// waits until it has started or failed, then closes or goes on with its own region.
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinkRecordsets.h"
#include "krenolt/MainFrame.h"
#include "krenolt/ScrObj.h"
#include "semvolt/CurBases.h"
#include "system/Process.h"
#include "system/Sync.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "../res/shell.h"

namespace {
const char* const kEventNames[3] = {"Krenolt_ChangeBase_Event_Begin", "Krenolt_ChangeBase_Event_Success",
                                    "Krenolt_ChangeBase_Event_Error"};

// The three events, created once and kept for the life of the process.
HANDLE* ChangeBaseEvents() {
  static HANDLE events[3] = {};
  return events;
}

// Waits for one of the handles while this copy's windows keep painting; the index of the one set.
int WaitAny(const HANDLE* handles, DWORD count) {
  for (;;) {
    DWORD r = WaitForMultipleObjects(count, handles, FALSE, 50);
    if (r >= WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + count) return static_cast<int>(r - WAIT_OBJECT_0);
    if (r != WAIT_TIMEOUT) return -1;
    AfxPumpPendingMessages();
  }
}
}  // namespace

CString CKrenoltApp::ChangeBaseCommandLine(int region, int graphicsRegion, int objectKind, int objectNumber) const {
  CString cmd;
  cmd.Format("Krenolt.exe /s /curbase=%d", region);
  if (graphicsRegion > 0) cmd.AppendFormat(" /curbase14=%d", graphicsRegion);
  if (objectKind != -1 && objectNumber != -1) cmd.AppendFormat(" /v%d /n%d", objectKind, objectNumber);
  if (m_bTavimor) cmd += " /e";
  return cmd.Left(999);
}

bool CKrenoltApp::ChangeCurBase(int region, int graphicsRegion, int objectKind, int objectNumber) {
  // The wait below keeps this copy's windows answering: a change asked for meanwhile starts no
  // second copy.
  static bool changing = false;
  if (changing) return false;
  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } busy(changing);
  if (region == -1) {
    int base = GetCurBaseNum();
    if (ChooseCurBase(GetCurDB(CBS_MAIN), base, 0xFFFFFFFFUL, nullptr) != 1) return false;
    region = base;
  }
  ReleaseLockFile();
  HANDLE* events = ChangeBaseEvents();
  for (int i = 0; i < 3; ++i) {
    if (!events[i]) events[i] = CreateEvent(nullptr, TRUE, FALSE, kEventNames[i]);
    ResetEvent(events[i]);
  }
  CString cmd = ChangeBaseCommandLine(region, graphicsRegion, objectKind, objectNumber);
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string line(cmd.GetString());
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si,
                     &pi)) {
    TakeLockFile();
    return false;
  }
  bool success = false;
  {
    CWaitCursor wait;
    // Each wait also ends when the new copy ends: a copy that died never sets its events.
    HANDLE begin[2] = {events[0], pi.hProcess};
    if (WaitAny(begin, 2) == 0) {
      HANDLE end[3] = {events[1], events[2], pi.hProcess};
      success = WaitAny(end, 3) == 0;
    }
  }
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  if (success) {
    WPPS("Marnshort", "Nregion", str(region, 0, 0), "./mnevo.ini");
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
    return true;
  }
  AfxMessageBox(IDS_CHANGE_BASE_FAILED, MB_OK);
  if (!TakeLockFile() && m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
  return true;
}

void CKrenoltApp::OnChangeBase() { ChangeCurBase(-1, -1, -1, -1); }

int CMainFrame::GetSelectedObjectRegion() {
  CMDIChildWnd* child = MDIGetActive();
  auto* view = child ? dynamic_cast<CKrenoltView*>(child->GetActiveView()) : nullptr;
  if (!view || view->m_listSel.IsEmpty()) return -1;
  CScrObj* obj = view->m_listSel.GetHead();
  CDatabNet* db = GetCurDB(4);
  // The command's state is asked at every idle moment: a base without the table answers -1 and
  // says nothing.
  if (!db || (db->isTable("go2regobj") < 0 && db->isQuery("go2regobj") < 0)) return -1;
  CRGotoRegObj rs(db);
  rs.m_blok.m_bQuiet = 1;
  rs.m_strFilter.Format("VIDOBJ=%d AND NUM=%ld", static_cast<int>(obj->m_VIDOBJ), static_cast<long>(obj->m_NUM));
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
  int region = rs.IsEOF() || rs.IsFieldNull(&rs.m_NUMREG) ? -1 : rs.m_NUMREG;
  rs.Close();
  return region;
}

void CMainFrame::OnGoToObjectRegion() {
  if (CKrenoltApp* app = GetKrenoltApp()) app->ChangeCurBase(GetSelectedObjectRegion(), -1, -1, -1);
}

void CMainFrame::OnUpdateGoToObjectRegion(CCmdUI* pCmdUI) {
  int region = GetSelectedObjectRegion();
  REGION2* r = region != -1 ? GetRegion(region) : nullptr;
  pCmdUI->Enable(r && r->GRUPREG == 4);
}

void CMainFrame::OnGoToParentRegion() {
  REGION2* r = GetRegion(GetCurBaseNum());
  if (CKrenoltApp* app = GetKrenoltApp(); app && r) app->ChangeCurBase(r->PARENT, -1, -1, -1);
}

void CMainFrame::OnUpdateGoToParentRegion(CCmdUI* pCmdUI) {
  REGION2* r = GetRegion(GetCurBaseNum());
  pCmdUI->Enable(r && r->PARENT != -1);
}
