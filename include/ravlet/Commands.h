// The scheme editor's application commands beyond opening a scheme: the print-frames dialog and
// the one-line name dialog, the recent-schemes list, the orders library's damages entry and the
// raster folders dialog.
#pragma once

#include <vector>

#include "pentrok/Exports.h"
#include "ravlet/Ravlet.h"
#include "ui/Controls.h"
#include "ui/RecentFileList.h"

class CDatabNet;

// ---- Print frames

// The name of a new print frame (template 157): one edit; an empty text is accepted.
class ULM_EXPORT CNameDlg : public CDialog {
 public:
  explicit CNameDlg(CWnd* pParent = nullptr);
  void OnOK() override;
  CString m_strText;
};

// The print frames of the network base (printframeslist, their objects in scrframes): chosen,
// made new from a fixed outer and inner rectangle, or deleted (template 156).
class ULM_EXPORT CPrintFramesDlg : public CDialog {
 public:
  explicit CPrintFramesDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  // The frames in number order into the list and the two parallel arrays.
  void FillFrames();
  // "Выбрать" or a double click: the selected frame, or nothing while none is selected.
  void OnOK() override;
  // The drawing-line codes of purpose 25 (outer) and 26 (inner), a later code of a purpose winning;
  // false when either is missing.
  static bool FrameLineTypes(BYTE& outer, BYTE& inner);
  // Writes frame number with its two rectangles in one transaction; false (rolled back, said) on
  // a failure.
  static bool InsertFrame(CDatabNet* net, int number, const CString& name, BYTE outer, BYTE inner);
  // Deletes a frame's list row and objects in one transaction; false (rolled back, said) on a
  // failure.
  static bool DeleteFrame(CDatabNet* net, int number);

  std::vector<int> m_numbers;
  std::vector<CString> m_names;
  int m_nSelectedFrame = -1;
  CString m_strSelectedName;
  CListBox m_list;

 protected:
  afx_msg void OnNew();
  afx_msg void OnDelete();
  afx_msg void OnDblClkList();
  DECLARE_MESSAGE_MAP()
};

// ---- Recent schemes

// The schemes opened last: the framework's list with, per entry, the key that opens the scheme
// again (node name and number, order number for consumers, object kind, scheme type), kept in
// sections of the settings file named like the entries' keys.
class ULM_EXPORT CRecentSchemeList : public CRecentFileList {
 public:
  CRecentSchemeList(UINT nStart, LPCTSTR section, LPCTSTR entryFormat, int size, int maxDisplayLength = 30);
  void Remove(int index) override;
  void ReadList() override;
  void WriteList() override;
  // Puts a scheme at the top (the same display name moves there; otherwise the last entry drops).
  void AddScheme(const CString& display, int numNode, const CString& nameNode, BYTE typeTrosk, BYTE vidObj,
                 int numOrder);
  void MoveToTop(int index);

  std::vector<CString> m_nameNode;
  std::vector<int> m_numNode, m_numOrder;
  std::vector<BYTE> m_vidObj, m_typeTrosk;

 private:
  // Entry to takes entry from's display name and key.
  void CopyEntry(int to, int from);
  void ClearEntry(int index);
};

// The list size the settings give: NumRecent of the global section, 4 outside 4 to 20.
ULM_EXPORT int RecentListSize(int numRecent);

// ---- Orders library

// StartBrk of the orders library (Pentrok, the procedure type the map binds it by), looked up at
// each call from the outside libraries' folders; null, said once a run, when the library or the
// function is missing. The report can be armed again (a test's fresh start).
ULM_EXPORT PFN_StartBrk BindStartBrk();
ULM_EXPORT void ForgetStartBrkReport();

// ---- Undo history

// The steps of the undo (or redo) list of a view's document, the most recent first, in a
// borderless popup (template 30724); the n-th entry undoes (redoes) the n most recent steps.
class ULM_EXPORT CUndoListDlg : public CDialog {
 public:
  explicit CUndoListDlg(CTrosk* pView);
  // The modeless window, without a parent.
  virtual BOOL Create();
  BOOL OnInitDialog() override;
  // The word of an operation code.
  static CString OperationWord(int code);
  // Runs the undo (redo) command n times and closes the popup.
  void Choose(int n);

  BYTE m_bUndo = 1;
  CTrosk* m_pView = nullptr;
  CListBox m_list;

 protected:
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()
};

// ---- Raster folders

// The folders of the scheme types' background pictures, Trosk.ini [RASTER] TYPTROSK_<code>
// (template 15403): a double click chooses a row's folder; OK writes every key.
class ULM_EXPORT CRasterPathsDlg : public CDialog {
 public:
  explicit CRasterPathsDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  // The folder browser on the selected row; false when no row is selected (said).
  bool ChooseFolder();
  // The settings file the folders are kept in.
  static CString IniPath() { return "./Trosk.ini"; }

  int m_nEditable = 0;
  int m_nCount = 0;
  std::vector<BYTE> m_codes;
  std::vector<CString> m_names, m_paths;
  CListCtrl m_list;

 protected:
  afx_msg void OnDblClkList(NMHDR* hdr, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowRow(int row, bool replace);
};
