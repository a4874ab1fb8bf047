// The editor's main frame and the child frame of a scheme window.
#include "ravlet/Ravlet.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)
