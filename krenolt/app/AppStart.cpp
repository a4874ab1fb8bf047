// Start-up and shutdown of the map program.
#include "krenolt/KrenoltApp.h"

BOOL CKrenoltApp::InitInstance() { return CWinApp::InitInstance(); }

int CKrenoltApp::ExitInstance() { return CWinApp::ExitInstance(); }

BOOL CKrenoltApp::OnIdle(LONG lCount) { return CWinApp::OnIdle(lCount); }
