// Inside the editor of the shell's menu: the editor state of a run, the recordsets of the menu
// tables, and the dialogs of the menu, the chains and their properties.
#pragma once

#include <vector>

#include "falsorn/Falsorn.h"
#include "ui/CDialog.h"
#include "ui/CTreeCtrl.h"
#include "ui/CommonControls.h"
#include "ui/Controls.h"

// itemmenu: the access column is ACCESS0 where the table has it, else ACCESS; SYSTEM is optional.
class CItemMenuG : public CRecordNet {
 public:
  explicit CItemMenuG(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODMENU = 0, m_CODITEM = 0, m_NUMITEM = 0, m_CODCOMM = 0, m_CODICON = 0;
  CString m_NAMEITEM, m_HELPITEM;
  BYTE m_ACCESS = 0, m_WRJOURN = 0, m_SYSTEM = 0;
  bool m_hasAccess0, m_hasSystem;
};

class CListComm : public CRecordNet {
 public:
  explicit CListComm(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODCOMM = 0;
  CString m_NAMECOMM;
};

struct ChainEntry {
  int code = 0;
  CString name;
  HTREEITEM item = nullptr;
};

struct CommandEntry {
  int CODCOMM = 0, NUMCOMM = 0;
  BYTE TYPCOMM = 0;
  CString PAR1, PAR2, PAR3, PATHWORK;
  HTREEITEM item = nullptr;
};

// The state of one editor run (one editor at a time in the process).
struct MenuEditorState {
  CDatabNet* mainDb = nullptr;
  CDatabNet* classDb = nullptr;
  CArray<CPropItemInfo, CPropItemInfo&> items;
  std::vector<std::pair<BYTE, CString>> types;  // command types of classifier 1901
  std::vector<ChainEntry> chains;
  std::vector<CommandEntry> commands;
  int current = -1;
  int currentChain = -1, currentCommand = -1;
  bool itemsChanged = false, chainsChanged = false, confirmDelete = true, hasSystemColumn = false;
  void Reset();
};

MenuEditorState& Editor();
// The shared image list of the menu pictures and its index array (made once per process).
CImageList* MenuImages();
CArray<CIntInfo, CIntInfo&>& MenuImageIndices();
int ExpandedImage();
int CollapsedImage();

// Reads ListComm and command into the editor state; false when either cannot be opened.
bool ReadChains();
// Writes ListComm and command from the editor state (inside the caller's transaction); throws on failure.
void WriteChains();
// The text of a command in the chain tree.
CString CommandText(const CommandEntry& c);

class CFalsornDlg;

class CChainEditDlg : public CDialog {
 public:
  explicit CChainEditDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void UpdateTree();
  void OnNewChain();
  void OnNewCommand();
  void OnProperties();
  void OnDelete();
  CTreeCtrl m_tree;
};

class CItemPropDlg : public CDialog {
 public:
  explicit CItemPropDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  int m_CODITEM = 0;
  CString m_NAMEITEM, m_HELPITEM;
  int m_CODCOMM = 0, m_CODICON = 1;
  BYTE m_ACCESS = 0, m_WRJOURN = 0, m_SYSTEM = 0;
  CDatabNet* m_pClassDb = nullptr;
  CListCtrl m_icons;
  CComboBox m_journal, m_chain, m_system;
  int m_marked = -1;
};

class CChainPropDlg : public CDialog {
 public:
  explicit CChainPropDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  int m_code = 0;
  CString m_name;
};

class CCommandPropDlg : public CDialog {
 public:
  explicit CCommandPropDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BYTE m_TYPCOMM = 0;
  CString m_PAR1, m_PAR2, m_PAR3, m_PATHWORK;
  CComboBox m_types;
};

// The text limits of the main base's description for a field of itemmenu (214) or command (630).
int TextLimit(int tableId, int fieldId);
