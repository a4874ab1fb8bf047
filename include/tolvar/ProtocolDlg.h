// A modeless, resizable protocol window: the course of a long operation as a tree of messages,
// ended by a closing message. Its owner is disabled while the protocol runs.
#pragma once

#include "core/CString.h"
#include "ui/CDialog.h"
#include "ui/CTreeCtrl.h"
#include "ui/CommonControls.h"
#include "ui/Controls.h"

class ULM_EXPORT CProtocolDlg : public CDialog {
 public:
  CProtocolDlg();
  CProtocolDlg(CWnd* pOwner, int nIDTemplate, CString caption, int nMsgId);
  ~CProtocolDlg() override;

  // Starts a protocol: creates the window from nIDTemplate (tree control 10, message control 20)
  // the first time, disables the owner, shows the window with an empty tree; the closing message is
  // the text nMsgId. May be called again on the same window to start a new protocol.
  void Init(CWnd* pOwner, int nIDTemplate, CString caption, int nMsgId);
  // Adds a message at a level: -1 beside the last one, -2 under it, at most one level deeper.
  void AddString(CString text, int level, int image);
  void SetMessage(CString text);
  // Shows the closing message and gives the owner back; the protocol stays on screen.
  void Finish();
  // Hides and empties the window and gives the owner back.
  void Close();

  // The smallest window size the protocol can be made.
  static constexpr int kMinWidth = 320;
  static constexpr int kMinHeight = 240;

  CTreeCtrl m_Tree;
  CStatic m_Message;
  CImageList m_Images;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  void CommonInit();
  void EnableOwner(BOOL enable);

  CWnd* m_pOwner = nullptr;
  HWND m_hOwner = nullptr;
  HTREEITEM m_hLast = nullptr;
  int m_nLastLevel = 0;
  bool m_bCreated = false;
  bool m_bWaiting = false;
  CString m_strClosing;
  CRect m_rcTree;
  CRect m_rcMessage;
  DECLARE_MESSAGE_MAP()
};
