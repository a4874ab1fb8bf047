// The list of the chosen consumers: the group of the editor with a check box each; the consumers
// left unmarked are left out of the next change. The marked codes go into the clause as bound
// values, and a list with none marked chooses no consumer.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <map>

#include "EbrasolText.h"
#include "core/MessageBox.h"
#include "ebrasol/Ebrasol.h"
#include "ebrasol/Recordsets.h"
#include "ebrasol/Resource.h"
#include "semvolt/CurBases.h"
#include "ui/CDC.h"

// Lists the editor's current group with a check box per consumer and turns the marks into an SQL
// clause for the next change. OnInitDialog reads the group from the editor, builds labels and load
// columns, and restores the boxes from the editor's m_chosenStates. OnOK writes the states, the
// clause and its bound values back into the editor, so m_pEditor must be set before the dialog
// runs. Rows, list items and states are tied together by position alone, so their order must stay
// the same from filling to OK.
int EbrasolColumnWidth(CWnd& dlg, double k) {
  CClientDC dc(&dlg);
  const int dpi = dc.GetDeviceCaps(LOGPIXELSY);
  // At least 1, so that a failed measurement (width 0) cannot make the column vanish.
  const int a = std::max(1, int(dc.GetTextExtent(CString("a")).cx));
  // At 96 dpi and an "a" 8 pixels wide the power is 1, so k = 2.5 gives 240; with a width of 6 it
  // is about 0.92, giving 221. The small exponent lets the font affect the width only weakly.
  return int(dpi * std::pow(a / 8.0, 0.28) * k);
}

CEChosenListDlg::CEChosenListDlg(CWnd* parent) : CDialog(IDD_EB_CHOSEN, parent) {}

void CEChosenListDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EB_CHOSEN_LIST, m_list);
}

// The address of a house: street and house, with the district first at address level 2.
CString CEChosenListDlg::Address(long numarea) {
  // Set after the first query that could not run; it holds for the life of the dialog.
  if (m_bNoAddresses) return "";
  int level = 1;
  GetKeyValue(-1, "", "LEVADR", 1, level);
  CENameAdr adr(m_pEditor->m_pNet, "NameAdr", level);
  if (level == 2)
    adr.m_strSQL.Format(
        "SELECT area.NUMAREA, listname.NAME AS street, area.ADDRESS, listname_1.NAME AS distr "
        "FROM (((area LEFT JOIN listname ON area.STREET = listname.NUMNAME) LEFT JOIN listname AS listname_1 "
        "ON area.DISTRICT = listname_1.NUMNAME) LEFT JOIN tplistnm ON listname.TYPNAM = tplistnm.NUMTPNAM) "
        "LEFT JOIN tplistnm AS tplistnm_1 ON listname_1.TYPNAM = tplistnm_1.NUMTPNAM "
        "WHERE (((area.NUMAREA)=%ld) AND ((tplistnm_1.TYPADR)=2 Or (tplistnm_1.TYPADR) Is Null) AND "
        "((tplistnm.TYPADR)=1 Or (tplistnm.TYPADR) Is Null))",
        numarea);
  else
    adr.m_strSQL.Format(
        "SELECT area.NUMAREA, listname.NAME AS street, area.ADDRESS "
        "FROM (area LEFT JOIN listname ON area.STREET = listname.NUMNAME) LEFT JOIN tplistnm ON "
        "listname.TYPNAM = tplistnm.NUMTPNAM WHERE (((area.NUMAREA)=%ld) AND ((tplistnm.TYPADR)=1 Or "
        "(tplistnm.TYPADR) Is Null))",
        numarea);
  // A query that cannot run fails alike for every row: it is said once (by the database core), and
  // the other rows are listed without an address.
  if (adr.OpenNet(adr.m_strSQL, CRecordset::readOnly, "", CRecordset::snapshot) != 1) {
    m_bNoAddresses = true;
    return "";
  }
  CString text;
  // A house number without a matching row gives an empty address, which is not an error.
  if (!adr.IsEOF())
    text = level == 2 ? adr.m_distr + " " + adr.m_street + " " + adr.m_ADDRESS
                      : adr.m_street + " " + adr.m_ADDRESS;
  adr.Close();
  return text;
}

BOOL CEChosenListDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_list; the list cannot be used before it.
  CDialog::OnInitDialog();
  CEConsStateDlg& ed = *m_pEditor;
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
  m_bCodes = ed.Has("CODCONS");
  const bool names = ed.Has("NAMCONS"), areas = ed.Has("NUMAREA"), funcs = ed.Has("CODFUNC");
  // The group is taken without the earlier choice, so consumers unmarked last time are listed
  // again and can be marked back.
  m_rows = ed.Group(false);
  // The stable sort keeps the node order of Group among equal names; consumers without a name come
  // first.
  if (names)
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const EConsumer& a, const EConsumer& b) {
      auto name = [](const EConsumer& c) {
        auto it = c.values.find("NAMCONS");
        return it == c.values.end() ? CString() : it->second;
      };
      return name(a) < name(b);
    });
  // The load columns: of a heat network each kind of load the table has, else the one load.
  std::vector<std::pair<UINT, const char*>> loads;
  // For a system not named here there are no load columns, just the consumer column.
  if (ed.m_SYSTEM == 1) {
    loads = {{IDS_EB_COL_HEAT, "LOADH"}, {IDS_EB_COL_HW, "LOADHW"}, {IDS_EB_COL_VENT, "LOADV"}};
    if (ed.Has("LOADC")) loads.push_back({IDS_EB_COL_COND, "LOADC"});
    if (ed.Has("LOADT")) loads.push_back({IDS_EB_COL_TECH, "LOADT"});
  } else if (ed.m_SYSTEM == 2 || ed.m_SYSTEM == 3 || ed.m_SYSTEM == 5) {
    loads = {{IDS_EB_COL_LOAD, ed.m_SYSTEM == 5 ? "LOADEL" : "LOAD"}};
  }
  m_list.InsertColumn(0, EbrasolText(IDS_EB_COL_CONSUMER), LVCFMT_LEFT, EbrasolColumnWidth(*this, 2.5));
  for (size_t i = 0; i < loads.size(); ++i)
    m_list.InsertColumn(int(i + 1), EbrasolText(loads[i].first), LVCFMT_LEFT,
                        EbrasolColumnWidth(*this, loads[i].first == IDS_EB_COL_COND ? 1.55 : 0.9875));
  // The blank row stands for no consumer; m_bEmpty makes OnOK skip it and leave the editor's
  // choice as it was.
  m_bEmpty = m_rows.empty();
  if (m_bEmpty) {
    m_list.InsertItem(0, "");
    return TRUE;
  }
  // Read once before the rows, so that each label needs a lookup and not a query. If a code
  // repeats, emplace keeps its first name.
  std::map<long, CString> funcNames;
  if (funcs) {
    CEFunccons rs(ed.m_pCity);
    EbrasolEachRow(rs, [&](CEFunccons& r) { funcNames.emplace(long(r.m_CODFUNC), r.m_NAMFUNC); });
  }
  // Taken before the loop, because the loop itself fills m_chosenStates on the first opening.
  const bool remembered = !ed.m_chosenStates.empty();
  for (size_t i = 0; i < m_rows.size(); ++i) {
    // The rows past the limit are cut from m_rows too, so OnOK never asks for the box of a row
    // that is not shown. The clause names listed rows only, so the cut consumers are not chosen.
    if (int(i) == kMaxRows) {
      AfxMessageBox(EbrasolText(IDS_EB_TOO_MANY_LISTED), MB_OK);
      m_rows.resize(i);
      break;
    }
    const EConsumer& c = m_rows[i];
    auto value = [&](const char* column) {
      auto it = c.values.find(column);
      return it == c.values.end() ? CString() : it->second;
    };
    CString label;
    // With no name, code or house column the label is the node's name and the consumer's order
    // number. The query is quiet: if it fails, the number stands alone.
    if (!names && !m_bCodes && !areas) {
      std::vector<std::vector<CString>> node;
      CString sql;
      sql.Format("SELECT NAMENODE FROM node WHERE NUMNODE = %ld", c.numnode);
      EbrasolReadRows(ed.m_pNet, sql, 1, node, {}, true);
      label.Format("%s %d", node.empty() ? "" : node[0][0].GetString(), c.numorder);
    } else {
      if (names) label += value("NAMCONS") + " ";
      if (m_bCodes) label += c.codcons + " ";
      if (areas)
        label +=
            (value("NUMAREA").IsEmpty() ? CString() : Address(std::atol(value("NUMAREA").GetString()))) + " ";
      if (funcs) {
        // An empty code is tested apart, since atol turns it into 0, which could match a real
        // function code.
        auto name = funcNames.find(std::atol(value("CODFUNC").GetString()));
        label += (value("CODFUNC").IsEmpty() || name == funcNames.end() ? CString() : name->second) + " ";
      }
    }
    // The item index must equal i, because OnOK reads the boxes by the index in m_rows.
    const int item = m_list.InsertItem(int(i), label);
    for (size_t k = 0; k < loads.size(); ++k) {
      CString text;
      // A missing or empty load is shown as 0.000, as Num returns 0 for it.
      text.Format("%.3f", c.Num(loads[k].second));
      m_list.SetItemText(item, int(k + 1), text);
    }
    // On the first opening every row is recorded as marked, which agrees with an empty m_strChosen
    // even if the dialog is then cancelled.
    if (!remembered) ed.m_chosenStates.push_back(1);
    // A row without a remembered box is taken as marked.
    m_list.SetCheck(item, i >= ed.m_chosenStates.size() || ed.m_chosenStates[i] == 1);
  }
  return TRUE;
}

void CEChosenListDlg::OnOK() {
  if (!m_bEmpty) {
    CEConsStateDlg& ed = *m_pEditor;
    // Gives each row a state to write to and drops states beyond the list.
    ed.m_chosenStates.resize(m_rows.size(), 1);
    CString list;
    std::vector<CString> values;
    for (size_t i = 0; i < m_rows.size(); ++i) {
      const bool marked = m_list.GetCheck(int(i)) != 0;
      ed.m_chosenStates[i] = marked ? 1 : 0;
      if (!marked) continue;
      if (!list.IsEmpty()) list += ", ";
      // With codes K1, K2, K3 and K2 unmarked, the list becomes "?, ?" and the values K1, K3: one
      // value for each mark, in the same order. Node numbers are written directly as digits and
      // need no values.
      if (m_bCodes) {
        list += "?";
        values.push_back(m_rows[i].codcons);
      } else {
        CString n;
        n.Format("%ld", m_rows[i].numnode);
        list += n;
      }
    }
    // Every box unmarked: a clause that chooses no consumer.
    ed.m_strChosen = list.IsEmpty() ? CString(kNoConsumer)
                     : m_bCodes     ? " AND consumer.CODCONS IN (" + list + ")"
                                    : " AND consumer.NUMNODE IN (" + list + ")";
    // Replaced together with m_strChosen, so the count of values matches its marks; it is empty
    // when the clause uses node numbers.
    ed.m_chosenValues = values;
  }
  CDialog::OnOK();
}
