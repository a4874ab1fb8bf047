// Classifier of database failures and the lock window shown while another user holds a lock.
#include "semvolt/DatabNet.h"

#include "res/resource.h"
#include "system/SysInfo.h"
#include "tolvar/DbmsInfo.h"
#include "tolvar/StringRc.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"

namespace {
BlokDial::LockWindowObserver g_observer = nullptr;
// Every attempt on a locked database takes at least this long: the driver's busy wait gives it,
// and a driver that returns at once is paused here, so the retry never spins the processor.
constexpr DWORD kMinAttemptMs = 50;
}  // namespace

void BlokDial::SetLockWindowObserver(LockWindowObserver observer) {
  g_observer = observer;
}

BlokDial::BlokDial(CWnd* pParent)
    : CDialog(IDD_LOCK, pParent),
      m_bGiveUp(0),
      m_bShown(0),
      m_bQuiet(0),
      m_nDuplicates(-1),
      m_pParentLock(pParent),
      m_dwLastAttempt(0) {}

BlokDial::~BlokDial() {
  DestroyLockWindow();
}

void BlokDial::InitBlok(CDatabNet* db) {
  m_lockNatives.RemoveAll();
  m_strDupNative.Empty();
  m_strLockState = "S1000";
  m_strDupState = "23000";
  int kind = db ? db->m_nDBMS : 1;
  if (kind < 1) kind = 1;
  if (kind == 1) {
    for (const char* code : {"-1024", "-1102", "-1106", "-1302", "-1304", "-1611", "-3035", "-3810"})
      m_lockNatives.Add(code);
    m_strDupNative = "-1605";
  } else if (kind == 2) {
    m_strDupNative = "2627";
  }
  if (db && db->IsOpen()) m_strSource = db->GetDatabaseName();
}

void BlokDial::BeginOperation(UINT nOperation) {
  DestroyLockWindow();
  m_bShown = 0;
  m_bGiveUp = 0;
  m_nLockAttempts = 0;
  m_nOperation = nOperation;
  m_dwLastAttempt = GetTickCount();
}

CString BlokDial::OperationText() const {
  return CStringRc(int(m_nOperation));
}

void BlokDial::EndOperation() {
  DestroyLockWindow();
}

HWND BlokDial::GetLockWindow() const {
  return m_bShown ? m_hWnd : nullptr;
}

void BlokDial::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LOCK_OPERATION, m_strShownOperation);
  DDX_Text(pDX, IDC_LOCK_STATEMENT, m_strShownStatement);
  DDX_Text(pDX, IDC_LOCK_ERROR, m_strShownError);
  DDX_Text(pDX, IDC_LOCK_SOURCE, m_strShownSource);
}

BOOL BlokDial::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bGiveUp = 0;
  return TRUE;
}

void BlokDial::OnOK() {
  m_bGiveUp = 1;
}
void BlokDial::OnCancel() {}

int BlokDial::TestBlok(CDatabNet* db, CDBException* e) {
  return TestBlok(db, 0, e);
}

int BlokDial::TestBlok(CDatabNet* db, int countDuplicates, CDBException* e) {
  m_strError = e->m_strError;
  CString s = e->m_strStateNativeOrigin;
  // The state between "State:" and the first comma.
  m_strState.Empty();
  m_strNative.Empty();
  int p = s.Find("State:");
  int c = s.Find(',');
  if (p >= 0 && c >= 0 && c > p + 6) {
    m_strState = s.Mid(p + 6, c - p - 6);
  } else if (p < 0) {
    c = 0;
  }
  // An ODBC 3 driver manager reports the driver's general error S1000 under its newer name.
  if (m_strState == "HY000") m_strState = "S1000";
  CString rest = s.IsEmpty() ? CString() : s.Mid(c + 1);
  // The native code between "Native:" and the next comma.
  int q = rest.Find("Native:");
  int d = rest.Find(',');
  if (q >= 0 && d >= 0 && d > q + 7) m_strNative = rest.Mid(q + 7, d - q - 7);

  bool locked = false;
  if (m_strState == m_strLockState && !m_strNative.IsEmpty())
    for (int i = 0; i < m_lockNatives.GetSize(); ++i)
      if (m_lockNatives[i] == m_strNative) locked = true;
  if (locked) {
    ++m_nLockAttempts;
    if (m_bGiveUp) {
      DestroyLockWindow();
      m_bShown = 0;
      return GAVE_UP;
    }
    if (!m_bShown || !m_hWnd) {
      m_strShownOperation = OperationText();
      m_strShownStatement = m_strStatement;
      m_strShownError = m_strError;
      m_strShownSource = m_strSource;
      ShowLockWindow();
      m_bShown = 1;
    }
    PumpLockWindow();
    if (m_bGiveUp) {
      // The button was pressed while its messages were pumped: the next attempt gives up.
    }
    return LOCKED;
  }
  if (m_strState == m_strDupState && countDuplicates && !m_strNative.IsEmpty() &&
      m_strNative == m_strDupNative) {
    ++m_nDuplicates;
    return DUPLICATE;
  }
  if (m_bShown) {
    DestroyLockWindow();
    m_bShown = 0;
  }
  if (!m_bQuiet) {
    // The error text keeps the note, so that a caller's own message (8416) carries it too.
    if (!db || !db->IsOpen()) m_strError += CStringRc(IDS_DB_NOT_OPEN);
    const CString& error = m_strError;
    const CString operation = OperationText();
    AfxMessageBoxFE(IDS_DB_ERROR, (const char*)m_strStatement, (const char*)error, (const char*)m_strState,
                    (const char*)m_strNative, (const char*)operation, (const char*)m_strSource);
  }
  return ERROR_SHOWN;
}

void BlokDial::ShowLockWindow() {
  DestroyLockWindow();
  CWnd* parent = m_pParentLock ? m_pParentLock : AfxGetMainWnd();
  if (!Create(IDD_LOCK, parent)) return;
  ShowWindow(SW_SHOW);
  if (g_observer) g_observer(this, m_hWnd);
}

void BlokDial::PumpLockWindow() {
  // Between attempts only the lock window's own messages are translated and dispatched (no
  // dialog keys: Enter does not give up waiting, only the button does); an attempt that came back
  // sooner than the least pause waits the rest, still answering the window.
  for (;;) {
    if (m_hWnd) {
      MSG msg;
      while (m_hWnd && PeekMessage(&msg, m_hWnd, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    DWORD now = GetTickCount();
    if (m_bGiveUp || now - m_dwLastAttempt >= kMinAttemptMs) break;
    Sleep(10);
  }
  m_dwLastAttempt = GetTickCount();
}

void BlokDial::DestroyLockWindow() {
  if (m_hWnd) DestroyWindow();
}
