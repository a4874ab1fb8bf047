#include "tolvar/TolvarFrame.h"

CTolvarFrame::CTolvarFrame(int nID) : m_nID(nID) {
  if (nID != -1) Init(-1);
}

CTolvarFrame::~CTolvarFrame() = default;

BEGIN_MESSAGE_MAP(CTolvarFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

void CTolvarFrame::Init(int nID) {
  if (nID != -1) m_nID = nID;
  if (!m_bCreated && m_nID != -1)
    m_bCreated = LoadFrame(static_cast<UINT>(m_nID), WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE) != FALSE;
}

int CTolvarFrame::OnCreate(LPCREATESTRUCT lpcs) {
  CFrameWnd::OnCreate(lpcs);
  if (CView* view = GetView()) {
    if (view->Create(nullptr, "AAAA", WS_CHILD | WS_VISIBLE, rectDefault, this, AFX_IDW_PANE_FIRST,
                     nullptr)) {
      SetActiveView(view);
      RecalcLayout();
    }
  }
  return 0;  // the frame stands whether or not its view could be made
}

void CTolvarFrame::OnDestroy() {
  KillView();
  CFrameWnd::OnDestroy();
}
