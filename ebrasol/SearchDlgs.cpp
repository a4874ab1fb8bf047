// The consumer editor's search windows: the text and address inputs, the houses found by street
// and number (typed texts go to the queries as bound values), and the lists of found consumers or
// nodes, sorted by name.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "EbrasolText.h"
#include "core/MessageBox.h"
#include "ebrasol/Recordsets.h"
#include "ebrasol/Resource.h"
#include "ebrasol/Search.h"
#include "semvolt/DatabNet.h"

bool EbrasolKindIs(const CString& kind, const char* letter) {
  // Compares the beginning of the kind with as many bytes as the letter takes, so the test holds
  // for a letter of one or several bytes, and the kind may go on after it.
  return std::strncmp(kind.GetString(), letter, std::strlen(letter)) == 0;
}

namespace {

// The caption of a search window by its kind (text search: search captions; else the result's).
CString KindCaption(const CString& kind, bool textSearch) {
  struct Caption {
    const char* letter;
    UINT search, found;
  };
  static const Caption captions[] = {{"а", IDS_EB_TS_ADDRESS, IDS_EB_FOUND_ADDRESS},
                                     {"к", IDS_EB_TS_CODE, IDS_EB_FOUND_CODE},
                                     {"н", IDS_EB_TS_NAME, IDS_EB_FOUND_NAME},
                                     {"ч", IDS_EB_TS_NODEPART, IDS_EB_FOUND_NODEPART},
                                     {"р", 0, IDS_EB_FOUND_NODEPART},
                                     {"м", 0, IDS_EB_FOUND_MAIN},
                                     {"о", 0, IDS_EB_FOUND_GENERAL},
                                     {"у", 0, IDS_EB_FOUND_CONNECTION}};
  for (const Caption& c : captions)
    if (EbrasolKindIs(kind, c.letter)) {
      // An id of 0 marks a kind that has no text search; its caption is then empty.
      const UINT id = textSearch ? c.search : c.found;
      return id ? EbrasolText(id) : CString();
    }
  return textSearch ? CString() : CString("Test");
}

CString ItemText(CWnd& dlg, int id) {
  CString text;
  // A control that is missing from the dialog gives empty text.
  if (CWnd* w = dlg.GetDlgItem(id)) w->GetWindowText(text);
  return text;
}

}  // namespace

// ---- CETextSearchDlg

CETextSearchDlg::CETextSearchDlg(CWnd* parent) : CDialog(IDD_EB_TEXTSEARCH, parent) {}

BOOL CETextSearchDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // m_strKind and m_strLabel have to be set before the dialog is shown.
  SetWindowText(KindCaption(m_strKind, true));
  SetDlgItemText(IDC_EB_TS_LABEL, m_strLabel);
  SetDlgItemText(IDC_EB_TS_EDIT, "");
  return TRUE;
}

void CETextSearchDlg::OnOK() {
  // The text is copied to a member because the edit is gone once DoModal has returned.
  m_strResult = ItemText(*this, IDC_EB_TS_EDIT);
  CDialog::OnOK();
}

// ---- CEAdrSearchDlg

CEAdrSearchDlg::CEAdrSearchDlg(CWnd* parent) : CDialog(IDD_EB_ADRSEARCH, parent) {}

void CEAdrSearchDlg::OnOK() {
  m_strHouse = ItemText(*this, IDC_EB_HOUSE);
  m_strStreet = ItemText(*this, IDC_EB_STREET);
  CDialog::OnOK();
}

// ---- CEAdrResultDlg

CEAdrResultDlg::CEAdrResultDlg(CWnd* parent) : CDialog(IDD_EB_ADRRESULT, parent) {}

void CEAdrResultDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EB_FOUND_LIST, m_list);
}

// Searches in two steps: first the streets whose name holds the typed text, then the houses of
// each street. Row i of the list belongs to m_found[i], which OnOK relies on.
BOOL CEAdrResultDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  m_bFound = 1;
  m_list.InsertColumn(0, EbrasolText(IDS_EB_COL_STREET), LVCFMT_LEFT, EbrasolColumnWidth(*this, 1.875));
  m_list.InsertColumn(1, EbrasolText(IDS_EB_COL_HOUSE), LVCFMT_LEFT, EbrasolColumnWidth(*this, 1.625));
  m_nFound = 0;
  m_found.clear();
  // The streets (names of address kind 1) whose name holds the street text.
  std::vector<std::vector<CString>> streets;
  // The text is bound between two % signs, so it may stand anywhere in the name; an empty one
  // makes "%%" and matches every name that is not null.
  EbrasolReadRows(
      m_pNet,
      "SELECT listname.NUMNAME, listname.NAME FROM listname INNER JOIN TpListNm ON listname.TYPNAM = "
      "TpListNm.NUMTPNAM WHERE TpListNm.TYPADR=1 AND listname.NAME LIKE ? ORDER BY listname.NAME",
      2, streets, {"%" + m_strStreet + "%"});
  for (const auto& street : streets) {
    // The inner loop's break leaves one street only; this check stops the remaining streets from
    // being queried once the list is full.
    if (m_nFound >= kMaxHouses) break;
    std::vector<std::vector<CString>> houses;
    EbrasolReadRows(m_pNet,
                    "SELECT area.NUMAREA, area.ADDRESS FROM " + CEAreaCons::JoinSQL(m_nVariant) +
                        " WHERE area.STREET=" + street[0] + " AND area.ADDRESS LIKE ? ORDER BY area.ADDRESS",
                    2, houses, {"%" + m_strHouse + "%"});
    // The join gives a house once per consumer, so one with three consumers is read three times
    // and shown once.
    for (const auto& house : houses) {
      const long numarea = std::atol(house[0].GetString());
      // One row per house, however many consumers it has.
      if (std::find(m_found.begin(), m_found.end(), numarea) != m_found.end()) continue;
      // The insertion at m_nFound and the push to m_found must go together, or later rows would
      // point at another house.
      const int item = m_list.InsertItem(m_nFound, street[1]);
      m_list.SetItemText(item, 1, house[1]);
      m_found.push_back(numarea);
      if (++m_nFound == kMaxHouses) {
        AfxMessageBox(EbrasolText(IDS_EB_TOO_MANY_HOUSES), MB_OK);
        break;
      }
    }
  }
  return TRUE;
}

void CEAdrResultDlg::OnOK() {
  const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
  CString cond;
  if (item < 0 || item >= int(m_found.size())) {
    // With no row selected the caller still gets a complete condition, for area number 0, and
    // m_bFound tells it that no house was chosen.
    cond = " AND consumer.NUMAREA = 0";
    m_bFound = 0;
  } else {
    // The leading " AND " lets the caller append the condition to another; CEConsJoin::FilterBy
    // strips it when it comes first.
    cond.Format(" AND consumer.NUMAREA = %ld", m_found[size_t(item)]);
    m_strHouse = m_list.GetItemText(item, 1);
    m_strStreet = m_list.GetItemText(item, 0);
  }
  if (m_pCond) *m_pCond = cond;
  CDialog::OnOK();
}

// ---- The lists of found entries

void EFoundEntries::Add(const CString& name, const CString& code, const CString& key) {
  // The three lists are kept in step: one index means one entry in all of them.
  names.push_back(name);
  codes.push_back(code);
  keys.push_back(key);
}

void EFoundEntries::Clear() {
  names.clear();
  codes.clear();
  keys.clear();
}

// Sorts an order of indexes instead of the names, so that codes and keys move along with them.
// Case is ignored and equal names keep their order: "b", "A", "a" become "A", "a", "b".
void EFoundEntries::Sort() {
  std::vector<CString> upper(names);
  for (CString& u : upper) u.MakeUpper();
  std::vector<size_t> order(names.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::strcmp(upper[a].GetString(), upper[b].GetString()) < 0;
  });
  // Built as a separate set because the old lists are still being read by index while the new
  // order is laid down.
  EFoundEntries sorted;
  for (size_t i : order) sorted.Add(names[i], codes[i], keys[i]);
  *this = sorted;
}

void CEFoundDlgBase::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EB_FOUND_LIST, m_list);
}

BOOL CEFoundDlgBase::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  SetDlgItemText(IDC_EB_FOUND_HEAD, m_strHeading);
  SetWindowText(KindCaption(m_strKind, false));
  // Nodes are shown by name alone, without the code column, so the code is set below for consumers
  // only.
  const bool nodes = EbrasolKindIs(m_strKind, "ч");
  SetDlgItemText(IDC_EB_FOUND_LABEL, EbrasolText(nodes ? IDS_EB_CHOOSE_NODE : IDS_EB_CHOOSE_CONSUMER));
  if (nodes) {
    m_list.InsertColumn(0, EbrasolText(IDS_EB_COL_NODE), LVCFMT_LEFT, EbrasolColumnWidth(*this, 2.0375));
  } else {
    m_list.InsertColumn(0, EbrasolText(IDS_EB_COL_CONSUMER), LVCFMT_LEFT, EbrasolColumnWidth(*this, 2.0625));
    m_list.InsertColumn(1, EbrasolText(IDS_EB_COL_CODE), LVCFMT_LEFT, EbrasolColumnWidth(*this, 1.4375));
  }
  // Row i shows entry i, and the derived dialogs read the choice by that index. The entries must
  // therefore be in their final order before this runs.
  for (int i = 0; i < m_entries.Count(); ++i) {
    const int item = m_list.InsertItem(i, m_entries.names[size_t(i)]);
    if (!nodes) m_list.SetItemText(item, 1, m_entries.codes[size_t(i)]);
  }
  return TRUE;
}

CEFoundOneDlg::CEFoundOneDlg(CWnd* parent) : CEFoundDlgBase(IDD_EB_FOUNDONE, parent) {}

BEGIN_MESSAGE_MAP(CEFoundOneDlg, CEFoundDlgBase)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_EB_FOUND_LIST, OnItemChanged)
END_MESSAGE_MAP()

BOOL CEFoundOneDlg::OnInitDialog() {
  // The count is one past the last row, which OnOK takes as no choice.
  m_nChosen = m_entries.Count();  // no row yet (the rows' insertion tells nothing)
  CEFoundDlgBase::OnInitDialog();
  // Set again because inserting rows can send LVN_ITEMCHANGED, which would have marked a row as
  // chosen.
  m_nChosen = m_entries.Count();
  return TRUE;
}

void CEFoundOneDlg::OnItemChanged(NMHDR* nm, LRESULT* result) {
  const auto* change = reinterpret_cast<NMLISTVIEW*>(nm);
  // A list control sends -1 for a change that concerns all items, so that is passed over. Changes
  // other than of state do not count as a choice.
  if (change->iItem >= 0 && (change->uChanged & LVIF_STATE)) m_nChosen = change->iItem;
  *result = 0;
}

void CEFoundOneDlg::OnOK() {
  const int chosen = m_nChosen;
  const bool row = chosen >= 0 && chosen < m_entries.Count();
  // Copied before the lists are cut to one entry, after which the chosen index may lie outside
  // them. Without a choice the key is "0".
  const CString name = row ? m_entries.names[size_t(chosen)] : CString(),
                code = row ? m_entries.codes[size_t(chosen)] : CString(),
                key = row ? m_entries.keys[size_t(chosen)] : CString("0");
  // The choice stands in entry 0; the count is 0 (the entries are read no further).
  if (m_entries.names.empty()) m_entries.Add("", "", "");
  m_entries.names.resize(1);
  m_entries.codes.resize(1);
  m_entries.keys.resize(1);
  m_entries.names[0] = name;
  m_entries.codes[0] = code;
  m_entries.keys[0] = key;
  CDialog::OnOK();
}

CEFoundListDlg::CEFoundListDlg(CWnd* parent) : CEFoundDlgBase(IDD_EB_FOUNDLIST, parent) {}

BEGIN_MESSAGE_MAP(CEFoundListDlg, CEFoundDlgBase)
ON_BN_CLICKED(IDC_EB_MARK_ALL, OnMarkAll)
END_MESSAGE_MAP()

BOOL CEFoundListDlg::OnInitDialog() {
  // Has to come before the base fills the list, as rows and entries share their index.
  m_entries.Sort();
  return CEFoundDlgBase::OnInitDialog();
}

void CEFoundListDlg::OnMarkAll() {
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
}

// Replaces the entries with the selected ones, in the order of the rows. With nothing selected the
// caller finds them empty.
void CEFoundListDlg::OnOK() {
  EFoundEntries chosen;
  for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0 && i < m_entries.Count();
       i = m_list.GetNextItem(i, LVNI_SELECTED))
    chosen.Add(m_entries.names[size_t(i)], m_entries.codes[size_t(i)], m_entries.keys[size_t(i)]);
  m_entries = chosen;
  CDialog::OnOK();
}
