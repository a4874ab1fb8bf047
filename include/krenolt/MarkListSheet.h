// The marked-lists sheet: for each object kind, the person's stored list beside the objects marked
// on the map, with copying between them, removing and selecting all; OK writes the marks back to
// the map and the stored list back to its table. Also the address names of lines.
#pragma once

#include <vector>

#include "core/CArray.h"
#include "krenolt/MarkLists.h"
#include "semvolt/DatabNet.h"
#include "ui/CPropertySheet.h"
#include "ui/Controls.h"

class CKrenoltView;

// Address names of lines on the network base, by the address level: level 1 reads NAME, ADDRESS,
// num; level 2 ADDRESS, num, street, District (the district query); other levels ADDRESS and num.
class ULM_EXPORT CNameAdress : public CRecordNet {
 public:
  CNameAdress(CDatabNet* db, BYTE level);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The name of the current row, each piece trimmed on the right.
  CString GetName();
  BYTE m_nLevel;
  CString m_NAME, m_ADDRESS, m_street, m_District;
  long m_num = 0;
};

// The display name of one object of a kind (0 branch, 1 line, 3 node, 4 edge, 15 contour) on the
// current network base, or of an icon (7) in the icon table of `iconDb`; false when the kind has no
// names or no row answers.
class ULM_EXPORT CMarkNames {
 public:
  explicit CMarkNames(int kind, CDatabNet* iconDb = nullptr);
  ~CMarkNames();
  bool IsOpen() const { return m_pRs != nullptr; }
  bool Find(long number, CString& name);

 private:
  int m_nKind;
  CRecordNet* m_pRs = nullptr;
  CString m_strKey;
};

// One page: the stored list (list 0, list box 1060) and the marked objects (list 1, list box 1050)
// of one object kind.
class ULM_EXPORT CPrPgMList : public CPropertyPage {
 public:
  CPrPgMList(int kind, UINT titleId);
  int m_nKind;
  int m_nPerson = 0;
  MARKLISTS m_lists;
  int m_nActive = -1;  // the list the buttons act on; -1 before one was chosen
  CListBox m_list[2];  // list box of list 0 and of list 1
  CString m_strCaption[3];  // first captions of the remove, copy and select-all buttons

  void ShowList(int which);
  void ChooseList(int which);
  afx_msg void OnSelectAll();
  afx_msg void OnCopy();
  afx_msg void OnRemove();
  // Writes the marks of the page's kind to the map and the stored list to its table.
  void Apply();
  // Stretches the list boxes and their statics by a height gained.
  void Grow(int dy);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnSelChangeStored();
  afx_msg void OnSelChangeMarked();
  DECLARE_MESSAGE_MAP()
};

// Which pages the sheet has: nodes and branches always, lines and edges when they are loaded.
struct MARKLISTPAGES {
  bool lines = false, edges = false;
  static MARKLISTPAGES FromApp();
};

class ULM_EXPORT CPrShMList : public CPropertySheet {
 public:
  // startPage: the edit mode, 2 nodes, 3 branches, 4 lines, 5 edges; the page of that kind when the
  // sheet has it, else the first.
  CPrShMList(CWnd* parent, int startPage, MARKLISTPAGES pages = MARKLISTPAGES::FromApp());
  ~CPrShMList() override;
  CPrPgMList* PageOfKind(int kind) const;
  BOOL OnInitDialog() override;
  int m_nInitWidth = 0, m_nInitHeight = 0;
  int m_nLastHeight = 0;  // the window's height as last laid out (kept after it closed)
  static constexpr int kMinHeight = 400;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  std::vector<CPrPgMList*> m_own;
  int m_nClientHeight = 0;  // client height the controls are laid out for
  bool m_bSizing = false;
  DECLARE_MESSAGE_MAP()
};

// Command 32826 of the map view: the sheet on the page of the edit mode; after OK the view is
// repainted and the sheet's height kept for the next time.
ULM_EXPORT void RunMarkedLists(CKrenoltView* view);
