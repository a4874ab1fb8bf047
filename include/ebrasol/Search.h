// The consumer editor's small search windows: a text to search for, a street and house, the houses
// found, and the lists of found consumers or nodes (one choice, or any number). They search
// nothing themselves but the houses: the editor fills them and reads them back.
#pragma once

#include <vector>

#include "core/CString.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class CDatabNet;

// Whether a search kind (a text whose first letter tells what is searched: "а" address, "к" code,
// "н" name, "ч" part of a node name, "р" node list, "м" main line, "о" consumer node, "у"
// connection node) begins with a letter.
ULM_EXPORT bool EbrasolKindIs(const CString& kind, const char* letter);

// A text to search for (5820): the caption by the kind, the label as given.
class ULM_EXPORT CETextSearchDlg : public CDialog {
 public:
  CETextSearchDlg(CWnd* parent = nullptr);
  CString m_strKind, m_strResult, m_strLabel;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// A street and a house number to search for (5832).
class ULM_EXPORT CEAdrSearchDlg : public CDialog {
 public:
  CEAdrSearchDlg(CWnd* parent = nullptr);
  CString m_strHouse, m_strStreet;

 protected:
  void OnOK() override;
};

// The houses with consumers whose street name holds the street text and whose number holds the
// house text (5834), at most 100, one row per house. OK writes the chosen house into the
// selection condition (" AND consumer.NUMAREA = n"; 0 and the found flag 0 when none is chosen)
// and gives back its street and number.
class ULM_EXPORT CEAdrResultDlg : public CDialog {
 public:
  CEAdrResultDlg(CWnd* parent = nullptr);
  static constexpr int kMaxHouses = 100;
  CString m_strHouse, m_strStreet;
  // The network base and the calculation variant of the consumers (kEbNoCalc, kEbFirstCalc,
  // kEbSecondCalc): only houses of consumers in those calculation tables are listed.
  CDatabNet* m_pNet = nullptr;
  int m_nVariant = 1;
  // The editor's selection condition, written on OK.
  CString* m_pCond = nullptr;
  int m_nFound = 0;
  std::vector<long> m_found;
  int m_bFound = 1;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CListCtrl m_list;
};

// The entries of a list of found consumers or nodes: name (or node name), code and key (the
// node number as text), at most kMaxFound.
struct ULM_EXPORT EFoundEntries {
  static constexpr int kMaxFound = 5000;
  std::vector<CString> names, codes, keys;
  int Count() const { return int(names.size()); }
  void Add(const CString& name, const CString& code, const CString& key);
  void Clear();
  // In ascending order of the names in upper case compared as bytes; equal names keep their order.
  void Sort();
};

// The common part of the two lists of found entries (5821 one choice, 5826 any number).
class ULM_EXPORT CEFoundDlgBase : public CDialog {
 public:
  EFoundEntries m_entries;
  CString m_strKind, m_strHeading;

 protected:
  CEFoundDlgBase(UINT id, CWnd* parent) : CDialog(id, parent) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CListCtrl m_list;
};

// One consumer (or node) chosen: on OK entry 0 holds the chosen row, or "", "" and "0" when no row
// was chosen.
class ULM_EXPORT CEFoundOneDlg : public CEFoundDlgBase {
 public:
  CEFoundOneDlg(CWnd* parent = nullptr);
  int m_nChosen = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnItemChanged(NMHDR* nm, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};

// Any number chosen ("Отметить все" selects every row): on OK the entries are the selected rows in
// list order.
class ULM_EXPORT CEFoundListDlg : public CEFoundDlgBase {
 public:
  CEFoundListDlg(CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnMarkAll();
  DECLARE_MESSAGE_MAP()
};
