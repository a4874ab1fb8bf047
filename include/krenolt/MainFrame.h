// The map program's main window: the MDI frame with its status bar, the two menu bars of the
// program's personalities, the private messages of the program and the close checks.
#pragma once

#include "core/CMap.h"
#include "ui/DocView.h"
#include "ui/HitTips.h"
#include "ui/Menu.h"

class CBitmap;

// A menu bar whose commands can carry small pictures taken from the program's tool bars.
class ULM_EXPORT CMainMenu : public CMenu {
 public:
  CMainMenu() = default;
  ~CMainMenu() override;
  // Attaches the picture to the item of the command and keeps it; false (and the picture deleted)
  // when the menu has no such item.
  bool AttachPicture(UINT command, CBitmap* picture);
  int GetPictureCount() const { return static_cast<int>(m_pictures.GetCount()); }
  CMap<UINT, UINT, CBitmap*, CBitmap*> m_pictures{10};
};

// The status bar of the main window: a message pane and five indicator panes.
class ULM_EXPORT CMainFrameSB : public CStatusBar, public CToolHitTest {
 public:
  BYTE m_bLevelState = 0;  // not every level is shown (set by the map view)
  // The pane under the point (client or screen coordinates), -1 when none.
  int HitPane(CPoint point, bool screen) const;
  // The tip text of the pane (empty when the pane has none).
  CString PaneTip(int pane) const;
  // The tip of the pane under the mouse, when tips are switched on ("ShowToolTip"); with
  // "ShowToolTipS" the text goes to the message pane instead and no tip shows.
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

 protected:
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

// The program's menu bars, made once by the main frame and shared by every map window.
ULM_EXPORT CMainMenu& GetMainMenu();
ULM_EXPORT CMainMenu& GetInputMenu();
ULM_EXPORT CMenu& GetToolBarMenu();
// Destroys the three menus with their pictures (at shutdown, before the framework's own clean-up).
ULM_EXPORT void FreeMainMenus();
// The menu bar of the running personality.
ULM_EXPORT CMainMenu& GetPersonalityMenu();

// Private messages of the main frame.
#define WM_KR_SHOWOBJECT_TOWN 0x2BD
#define WM_KR_SHOWOBJECT_SCR 0x2BE
#define WM_KR_IMPORT 0x2C0
#define WM_KR_BREAKS1 0x2C1
#define WM_KR_ORDERWND 0x2C2
#define WM_KR_BREAKWND 0x2C3
#define WM_KR_BREAKS2 0x2C4
#define WM_KR_ORDER 0x3EB
#define WM_KR_SWITCHREPLY 0x2C0
#define WM_KR_PROGRESS 0x2904
#define WM_KR_SEARCHPLACE 0x7FE0
#define WM_KR_REFRESHSEL 0x803D
#define WM_KR_SEARCHAREA 0x8042
#define WM_KR_LAYERS 0x8062
#define WM_KR_PLACEIMPORT 0x824D

class ULM_EXPORT CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void ActivateFrame(int nCmdShow = -1) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  // Shows an object of the graphics base (true) or the town base on the map; false when it has no
  // place there.
  bool ShowObject(bool fromGraphicsBase, int kind, long number);
  // Switches the personality: saves the settings, flips it and reads them again.
  void SwitchPersonality();

  // The region of the selected object of the active map view (table go2regobj), -1 when none.
  int GetSelectedObjectRegion();
  // The picture of the command's button on the program's tool bars (the small bars of both
  // personalities, or with firstTable false the large ones), searched in a fixed order, as an icon
  // of its own that the caller destroys; null when no bar has the command.
  static HICON GetCommandIcon(CWnd* parent, bool firstTable, UINT command);
  // The tool-bar menu a right click on the menu bar offers over a map window, without the bars
  // that this personality and these settings do not have; the caller destroys it.
  static HMENU MakeToolBarPopup();

  CMainFrameSB m_wndStatusBar;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnClose();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnViewStatusBar();
  afx_msg void OnUpdateViewStatusBar(CCmdUI* pCmdUI);
  afx_msg void OnSwitchPersonality();
  afx_msg void OnChangeBase();
  afx_msg void OnGoToObjectRegion();
  afx_msg void OnUpdateGoToObjectRegion(CCmdUI* pCmdUI);
  afx_msg void OnGoToParentRegion();
  afx_msg void OnUpdateGoToParentRegion(CCmdUI* pCmdUI);
  afx_msg void OnSearchPlace();
  afx_msg void OnWizardStart();
  afx_msg void OnWizardResume();
  afx_msg void OnRefreshSelection();
  afx_msg void OnSearchArea();
  afx_msg void OnOpenSheetIndex();
  afx_msg void OnOpenStoredBuffer();
  afx_msg void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
  afx_msg LRESULT OnShowObjectScr(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowObjectTown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOrderWnd(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBreakWnd(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOrder(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSwitchReplyMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSearchPlaceMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefreshSelectionMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSearchAreaMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCalculationRunningMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLayersMsg(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// Attaches to the menu the pictures of the program's tool-bar buttons (20 x 20, white ground).
ULM_EXPORT void LoadMenuIcons(CWnd* parent, CMainMenu* menu);
