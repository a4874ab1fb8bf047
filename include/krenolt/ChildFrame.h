// The frame of a map window: a rebar of up to eight tool bars, the menu bar of the running
// personality, and the commands on the bars; the menus and bars lose every command the system,
// the database, the settings and the person's rights do not allow.
#pragma once

#include "ui/DocView.h"

class CMainMenu;

// A rebar whose band rectangles are given with x and y swapped when the bars are vertical.
class ULM_EXPORT CMyReBar : public CReBar {
 public:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// One tool bar of a map frame: the bar, its resources for (personality, size), title and command.
struct ULM_EXPORT CHILDBAR {
  CToolBar* bar = nullptr;
  UINT smallMain = 0, smallInput = 0, largeMain = 0, largeInput = 0;
  UINT title = 0;
  UINT command = 0;  // also the band's and the bar window's id
  UINT Resource(bool large, bool input) const {
    return large ? (input ? largeInput : largeMain) : (input ? smallInput : smallMain);
  }
};

// The printing, print preview and page set-up commands, which a person without the print right
// (and graphic input) does not get; n takes their count.
ULM_EXPORT const UINT* PrintCommandGroup(size_t& n);

// Places a child frame over the main window's client area; the show command becomes maximised
// when the setting IsMaximize is on.
ULM_EXPORT void PlaceChildFrame(CMDIChildWnd* frame, int& nCmdShow);

class ULM_EXPORT CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)

 public:
  CChildFrame();
  ~CChildFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void ActivateFrame(int nCmdShow = -1) override;
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

  int CreateRebar(bool keepBars);
  int CreateToolBars(bool keepBars);
  int LayoutBands();
  // Loads the bars of the running personality and the size; 0 when large is neither 0 nor 1.
  int RebuildBars(int large, bool withMenu);
  int InitFrameMenu();
  // Removes from the menu and the bars every command that is not allowed here.
  void AdaptMenu();
  // Removes a command's buttons from every bar and its item from the frame's menu.
  void RemoveCommand(UINT command);
  // Builds the frame's bars and menu after its window exists.
  void InitBars();

  static constexpr int kBarCount = 8;
  CHILDBAR m_bars[kBarCount];
  CMyReBar m_wndReBar;
  CMainMenu* m_pMenu = nullptr;

 protected:
  afx_msg void OnToolBarToggle(UINT nID);
  afx_msg void OnUpdateToolBarToggle(CCmdUI* pCmdUI);
  afx_msg void OnLargeToolBars();
  afx_msg void OnUpdateLargeToolBars(CCmdUI* pCmdUI);
  afx_msg void OnVertToolBars();
  afx_msg void OnUpdateVertToolBars(CCmdUI* pCmdUI);
  afx_msg void OnResetToolBars();
  afx_msg void OnClose();
  afx_msg void OnToolBarRClick(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};
