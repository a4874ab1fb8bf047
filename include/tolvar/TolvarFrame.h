// A frame window that loads its menu, accelerators and title by resource number and holds one view
// that a derived frame supplies (GetView) and releases (KillView).
#pragma once

#include <string>
#include <vector>

#include "core/CString.h"
#include "ui/DocView.h"

class CHtmlView;

class ULM_EXPORT CTolvarFrame : public CFrameWnd {
 public:
  // nID -1: nothing is loaded yet (Init loads it later). Frames delete themselves with their window.
  explicit CTolvarFrame(int nID = -1);
  ~CTolvarFrame() override;

  // nID -1 keeps the resource number given before; loads the frame unless it exists.
  void Init(int nID = -1);
  bool IsCreated() const { return m_bCreated; }

  // The view of the frame, created by the derived frame (the base has none).
  virtual CView* GetView() { return nullptr; }
  // Called when the frame's window goes; the derived frame forgets its view.
  virtual void KillView() {}

  CToolBar m_wndToolBar;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();

  int m_nID;
  bool m_bCreated = false;

  DECLARE_MESSAGE_MAP()
};

// A frame around an HTML view (created by a derived frame): shows pages by address or HTML
// resources of the language libraries, and hides instead of closing.
class ULM_EXPORT CTolvarHtmlFrame : public CTolvarFrame {
 public:
  explicit CTolvarHtmlFrame(int nID = -1);
  ~CTolvarHtmlFrame() override;

  // A non-empty address is made absolute and kept; the view shows the kept address (so an empty
  // one shows the last page again) and the frame is shown. Nothing before the frame is made.
  void Navigate(CString address);
  // The HTML resource nRes (-1: the frame's resource number), kept in the language libraries as
  // raw data (RCDATA), written to a temporary page and shown.
  void Navigate(int nRes);

  CHtmlView* m_pHtmlView = nullptr;
  CString m_strAddress;

 protected:
  // The temporary pages written for resources, removed with the frame.
  std::vector<std::string> m_tempPages;
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()
};
