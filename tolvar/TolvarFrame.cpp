/*
 * Provides a frame window around one view, and an HTML variant that shows files or pages stored in
 * the program's resources. Init loads the frame, and OnCreate builds the view inside it while that
 * load is still running. A resource page is first written to a temporary file, which the view then
 * opens and the destructor deletes.
 */
#include "tolvar/TolvarFrame.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "res/Templates.h"
#include "system/FileSystem.h"
#include "system/Process.h"
#include "tolvar/ProfileFunc.h"
#include "ui/HtmlView.h"

CTolvarFrame::CTolvarFrame(int nID) : m_nID(nID) {
  // With -1 no window is made yet; a later Init with a real identifier does it.
  if (nID != -1) Init(-1);
}

CTolvarFrame::~CTolvarFrame() = default;

BEGIN_MESSAGE_MAP(CTolvarFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

void CTolvarFrame::Init(int nID) {
  if (nID != -1) m_nID = nID;
  // A frame that exists is not loaded twice, while a failed load leaves m_bCreated false, so Init
  // can be tried again.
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

// ---------------------------------------------------------------- CTolvarHtmlFrame

CTolvarHtmlFrame::CTolvarHtmlFrame(int nID) : CTolvarFrame(nID) {}

CTolvarHtmlFrame::~CTolvarHtmlFrame() {
  for (const std::string& page : m_tempPages) std::remove(page.c_str());
}

BEGIN_MESSAGE_MAP(CTolvarHtmlFrame, CTolvarFrame)
ON_WM_CLOSE()
END_MESSAGE_MAP()

void CTolvarHtmlFrame::Navigate(CString address) {
  if (!m_bCreated) return;
  // An empty address shows the previous one again.
  if (!address.IsEmpty()) m_strAddress = GetFullPath(address);
  if (m_pHtmlView) m_pHtmlView->Navigate2(m_strAddress);
  ShowWindow(SW_SHOW);
}

void CTolvarHtmlFrame::Navigate(int nRes) {
  if (!m_bCreated) return;
  int id = nRes == -1 ? m_nID : nRes;
  const ulm::res::BinaryResource* page = AfxFindBinaryResource(nullptr, MAKEINTRESOURCE(id), RT_RCDATA);
  if (page && m_pHtmlView) {
    char folder[1024] = "";
    GetTempPath(sizeof folder, folder);
    CString file;
    // The process number keeps two running instances apart, and the page number lets a repeated
    // call overwrite its own file.
    file.Format("%sulmavet-%lu-%d.htm", folder, static_cast<unsigned long>(GetCurrentProcessId()), id);
    std::ofstream out(file.str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(page->data.data()),
              static_cast<std::streamsize>(page->data.size()));
    // Closing before the view opens the file puts all bytes on disk and lets the check of out
    // below catch a failed write.
    out.close();
    if (std::find(m_tempPages.begin(), m_tempPages.end(), file.str()) == m_tempPages.end())
      m_tempPages.push_back(file.str());
    if (out) m_pHtmlView->Navigate2(file);
  }
  ShowWindow(SW_SHOW);
}

void CTolvarHtmlFrame::OnClose() {
  // The default handler would destroy the window; a hidden one comes back with the next Navigate.
  ShowWindow(SW_HIDE);
}
