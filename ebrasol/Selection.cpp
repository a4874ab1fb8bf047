// The consumer editor's choice of consumers: the groupings the tables allow, the search list of
// each, and the searches that write the selection condition. Typed texts and stored codes go into
// the condition as bound values; a search that gathers no consumer writes a condition that
// selects none.
#include <algorithm>
#include <cstdlib>

#include "EbrasolText.h"
#include "core/MessageBox.h"
#include "ebrasol/Ebrasol.h"
#include "ebrasol/Recordsets.h"
#include "ebrasol/Resource.h"
#include "ebrasol/Search.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "semvolt/Descr.h"

namespace {

// The groupings: 0 all consumers, 1 one consumer, 2 administrative district, 3 service district,
// 4 building function, 5 main line, 6 connection node, 7 graphic space, 11 year of the planned
// building, 12 main line within a service district; in networks of one load 8 kind of hourly graph
// (water in the hourly mode), 9 nominal voltage and 10 feeder (electric).
enum {
  // The value of a grouping is also its index in the offered table of FillGroupings and its offset
  // from IDS_EB_GROUP_FIRST, so kGrYear, which is 11, takes entry 11 and string IDS_EB_GROUP_FIRST
  // + 11. A grouping added or moved here has to move in both of those places too.
  kGrAll = 0,
  kGrOne,
  kGrAdm,
  kGrService,
  kGrFunc,
  kGrMain,
  kGrNode,
  kGrSpace,
  kGrHourly,
  kGrVoltage,
  kGrFeeder,
  kGrYear,
  kGrMainService
};

// Numbers are written into the SQL text through this function. The result holds digits and perhaps
// a minus sign, so it needs no quoting and no bound value.
CString Decimal(long value) {
  CString text;
  text.Format("%ld", value);
  return text;
}

}  // namespace

// Translates the selected row into a grouping code. Groupings that are not offered leave no gap in
// the list, so row and code differ: with codes 0, 2, 6 and 7 offered, row 1 is code 2. With
// nothing selected the result is -1, which the callers treat as a grouping without a search.
int CEConsStateDlg::CurrentGrouping() const {
  const int sel = m_group.GetCurSel();
  return sel >= 0 && sel < int(m_groupCodes.size()) ? m_groupCodes[size_t(sel)] : -1;
}

// Rebuilds the groupings from what the open tables hold and then enters the first one. Code 0 is
// offered unconditionally, so the list is not empty and row 0 is all consumers.
void CEConsStateDlg::FillGroupings() {
  m_group.ResetContent();
  m_groupCodes.clear();
  int gmain = 0;
  GetKeyValue(-1, "", "GMAIN", 0, gmain);
  // One entry for each grouping code, in the order of the enum; the loop below indexes it by code,
  // so an entry out of place would offer the wrong grouping.
  const bool offered[] = {
      true,
      Has("CODCONS") || Has("NAMCONS") || Has("NUMAREA"),
      Has("NREGADM"),
      Has("NREGSERV"),
      Has("CODFUNC"),
      gmain != 0,
      true,
      true,
      m_SYSTEM == 2 && m_netMode == 3 && HasTable("HGSORT"),
      m_SYSTEM == 5,
      m_SYSTEM == 5 && HasTable("FEEDER"),
      Has("CODYEARIN"),
      TableHasColumn(m_pNet, "site", "NREGSERV") && TableHasColumn(m_pNet, "branch", "NUMMAIN")};
  for (int code = 0; code <= kGrMainService; ++code)
    if (offered[code]) {
      // Text and code are appended together. They stay paired by position, which holds as long as
      // the list keeps its rows in the order they are added.
      m_group.AddString(EbrasolText(IDS_EB_GROUP_FIRST + UINT(code)));
      m_groupCodes.push_back(code);
    }
  m_group.SetCurSel(0);
  // Selecting a row from code sends no selection message, so the handler is called by hand to
  // bring the search list and the condition into step.
  OnSelchangeGrouping();
}

// Starts a grouping afresh: the search list and both code lists are emptied together, since they
// are matched by row. All consumers needs no search and takes effect at once with an empty
// condition; the other groupings wait for a choice in the search list.
void CEConsStateDlg::OnSelchangeGrouping() {
  NewGroup();
  if (CWnd* w = GetDlgItem(IDC_EB_CHOSEN)) w->EnableWindow(TRUE);
  if (CWnd* w = GetDlgItem(IDC_EB_SEARCH_LABEL)) w->SetWindowText(EbrasolText(IDS_EB_SEARCH_BY));
  m_search.ResetContent();
  m_searchCodes.clear();
  m_searchCodes2.clear();
  // Entering a grouping again returns the choice of main line within a district to its first step.
  m_bDistrict = false;
  const int grouping = CurrentGrouping();
  const bool list = grouping != kGrAll;
  m_search.EnableWindow(list);
  if (CWnd* w = GetDlgItem(IDC_EB_SEARCH_LABEL)) w->EnableWindow(list);
  if (!list) {
    m_strCond.Empty();
    m_condValues.clear();
    ShowCommonCirc();
    OnSelchangeValue();
    return;
  }
  FillSearchList(grouping);
  // These lists hold kinds of search rather than objects, so the first kind is preselected. The
  // search itself does not start here, because selecting from code sends no message.
  if (grouping == kGrOne || grouping == kGrNode) m_search.SetCurSel(0);
}

// Appends the rows of one grouping to the search list; the caller empties the list and its codes
// beforehand. Rows that stand for an object get a code at the same index in m_searchCodes. The
// search kinds of kGrOne and kGrNode get none.
void CEConsStateDlg::FillSearchList(int grouping) {
  // Each row's code and name into the list.
  auto add = [&](long code, const CString& name) {
    m_search.AddString(name);
    m_searchCodes.push_back(code);
  };
  switch (grouping) {
    case kGrOne:
      // A kind of search appears if its column exists, so the row number does not tell which kind
      // it is. OnSelchangeSearch therefore compares the row's text.
      if (Has("CODCONS")) m_search.AddString(EbrasolText(IDS_EB_BY_CODE));
      if (Has("NAMCONS")) m_search.AddString(EbrasolText(IDS_EB_BY_NAME));
      if (Has("NUMAREA")) m_search.AddString(EbrasolText(IDS_EB_BY_ADDRESS));
      break;
    case kGrAdm: {
      CEAdm rs(m_pNames);
      rs.m_strSort = "NREGADM";
      EbrasolEachRow(rs, [&](CEAdm& r) { add(r.m_NREGADM, r.m_NAMADM); });
      break;
    }
    case kGrService:
    // The first step of this grouping is the same district list; its second step calls this method
    // again with kGrMain.
    case kGrMainService: {
      CEService rs(m_pCity);
      rs.m_strSort = "NREGSERV";
      EbrasolEachRow(rs, [&](CEService& r) { add(r.m_NREGSERV, r.m_NAMSERV); });
      break;
    }
    case kGrFunc: {
      CEFunccons rs(m_pCity);
      rs.m_strSort = "CODFUNC";
      EbrasolEachRow(rs, [&](CEFunccons& r) { add(r.m_CODFUNC, r.m_NAMFUNC); });
      break;
    }
    case kGrMain: {
      CEListname rs(m_pNet);
      rs.m_nKind = 3;
      // TYPADR belongs to TpListNm, which CEListname joins to listname for filters such as this
      // one.
      rs.m_strFilter.Format("TpListNm.TYPADR=%d", rs.m_nKind);
      rs.m_strSort = "listname.NAME";
      EbrasolEachRow(rs, [&](CEListname& r) { add(r.m_NUMNAME, r.m_NAME); });
      break;
    }
    case kGrNode:
      m_search.AddString(EbrasolText(IDS_EB_BY_NODEPART));
      break;
    case kGrSpace: {
      CEDesspace rs(m_pScr);
      rs.m_strSort = "PERSON, NUMSPACE";
      EbrasolEachRow(rs, [&](CEDesspace& r) {
        add(r.m_PERSON, r.m_NAMESPACE);
        // A graphic space is identified by PERSON and NUMSPACE together. The second half goes to
        // the same index of m_searchCodes2, and the condition needs both.
        m_searchCodes2.push_back(r.m_NUMSPACE);
      });
      break;
    }
    case kGrYear:
      // EbrasolCodtech gives an empty result when the base is null or the table can't be opened,
      // and the search list then stays empty.
      for (const auto& [code, name] : EbrasolCodtech(m_pCity, 5196)) add(code, name);
      break;
    case kGrHourly: {
      CEHgsort rs(m_pNet);
      rs.m_strSort = "CODHG";
      EbrasolEachRow(rs, [&](CEHgsort& r) { add(r.m_CODHG, r.m_NAMHG); });
      break;
    }
    case kGrVoltage: {
      CECnvolt rs(m_pNet);
      rs.m_strSort = "CODV";
      EbrasolEachRow(rs, [&](CECnvolt& r) { add(r.m_codv, r.m_namev); });
      break;
    }
    case kGrFeeder: {
      CEFeeder rs(m_pNet);
      rs.m_strSort = "NUMF";
      EbrasolEachRow(rs, [&](CEFeeder& r) { add(r.m_numf, r.m_namf); });
      break;
    }
    default:
      break;
  }
}

// Turns the chosen row into m_strCond and m_condValues, then refreshes the shown value. Paths that
// end without a new condition call keepGroup and return before RefreshValue, so a cancelled dialog
// leaves the chosen consumers as they were.
void CEConsStateDlg::OnSelchangeSearch() {
  if (CWnd* w = GetDlgItem(IDC_EB_CHOSEN)) w->EnableWindow(TRUE);
  m_bSpace = false;
  const int sel = m_search.GetCurSel();
  if (sel < 0) return;
  const int grouping = CurrentGrouping();
  CString item;
  m_search.GetText(sel, item);
  // The lists of search kinds have no codes, so for them this is 0 and their searches don't use
  // it.
  const long code = sel < int(m_searchCodes.size()) ? m_searchCodes[size_t(sel)] : 0;
  // The group and what the list of chosen consumers took out of it stay until the search writes a
  // new condition; a search left without one keeps them.
  const CString chosen = m_strChosen;
  const std::vector<CString> chosenValues = m_chosenValues;
  const std::vector<int> chosenStates = m_chosenStates;
  // Puts back the three lists of chosen consumers but not m_strCond or m_condValues. A search that
  // returns false must therefore leave those two untouched, which the searches below do by writing
  // them after their last cancel point.
  auto keepGroup = [&] {
    m_strChosen = chosen;
    m_chosenValues = chosenValues;
    m_chosenStates = chosenStates;
  };
  NewGroup();
  bool one = false;
  // A clause of one column equal to the chosen code.
  auto clause = [&](const char* column) {
    // For example, row code 4 in the administrative grouping gives " AND consumer.nregadm = 4".
    // The code is written as a number, so the values of an earlier search have to be cleared or
    // they would outnumber the markers.
    m_strCond = CString(" AND consumer.") + column + " = " + Decimal(code);
    m_condValues.clear();
  };
  // The consumers whose nodes are at either end of the branches a clause over branch (and site)
  // chooses.
  auto ofBranches = [&](const CString& from, const CString& where, const std::vector<CString>& values) {
    // Runs the group query once for each end of the branches, using m_strCond as working space,
    // and then replaces it with a fixed list of the consumers found. A consumer met at both ends
    // is listed twice, which changes nothing inside IN.
    std::vector<EConsumer> all;
    for (const char* end : {"NUMNODE", "ANUMNODE"}) {
      m_strCond = CString(" AND consumer.NUMNODE IN (SELECT branch.") + end + " FROM " + from + " WHERE " +
                  where + ")";
      m_condValues = values;
      for (const EConsumer& c : Group(false)) all.push_back(c);
    }
    SetListCondition(all);
  };
  switch (grouping) {
    case kGrOne:
      if (!(item == EbrasolText(IDS_EB_BY_ADDRESS) ? SearchAddress()
                                                   : SearchOneConsumer(item == EbrasolText(IDS_EB_BY_CODE)))) {
        keepGroup();
        return;
      }
      // Lets RefreshValue show the consumer's own current value, provided exactly one ends up
      // selected.
      one = true;
      break;
    case kGrAdm:
      clause("nregadm");
      break;
    case kGrService:
      clause("nregserv");
      break;
    case kGrFunc:
      clause("codfunc");
      break;
    case kGrYear:
      clause("codyearin");
      break;
    case kGrVoltage:
      clause("voltnom");
      break;
    case kGrHourly: {
      // The graph of the current day type (another day type chooses no consumer).
      static const char* const columns[] = {"codhgwo", "codhgsa", "codhgsu", "codhgnr"};
      // Day types count from 1 and the columns from 0, so day type 3 reads columns[2], codhgsu.
      if (m_dayType >= 1 && m_dayType <= 4) {
        clause(columns[m_dayType - 1]);
      } else {
        m_strCond = kNoConsumer;
        m_condValues.clear();
      }
      break;
    }
    case kGrFeeder: {
      std::vector<EConsumer> consumers;
      // A failed read and an empty result are told apart: the first leaves without a message here,
      // the second reports that nothing was found. Both keep the previous group.
      if (!FeederConsumers(code, consumers)) {
        keepGroup();
        return;
      }
      if (consumers.empty()) {
        AfxMessageBox(EbrasolText(IDS_EB_NOTHING_FOUND), MB_OK);
        keepGroup();
        return;
      }
      SetListCondition(consumers);
      break;
    }
    case kGrMain:
      ofBranches("branch", "branch.NUMMAIN = " + Decimal(code), {});
      break;
    case kGrNode:
      if (!SearchNode()) {
        keepGroup();
        return;
      }
      break;
    case kGrSpace:
      // The rows of spacelist chosen here hold node numbers in NUM, which is why they are compared
      // with consumer.NUMNODE. PERSON and NUMSPACE come from the two code lists at the same row.
      m_strCond =
          " AND consumer.NUMNODE IN (SELECT spacelist.NUM FROM spacelist WHERE spacelist.VIDOBJ = 3 AND "
          "spacelist.PERSON = " +
          Decimal(code) + " AND spacelist.NUMSPACE = " +
          Decimal(sel < int(m_searchCodes2.size()) ? m_searchCodes2[size_t(sel)] : 0) + ")";
      m_condValues.clear();
      m_bSpace = true;
      break;
    case kGrMainService:
      // After the district is chosen m_bDistrict stays set, so each later choice is a main line of
      // that same district until the grouping is selected again.
      if (!m_bDistrict) {
        // The first choice is the district, the second its main line.
        m_bDistrict = true;
        m_nDistrict = code;
        m_search.ResetContent();
        m_searchCodes.clear();
        // The list now shows main lines, so the next code read from m_searchCodes is a NUMMAIN;
        // the district survives in m_nDistrict alone.
        FillSearchList(kGrMain);
        if (CWnd* w = GetDlgItem(IDC_EB_SEARCH_LABEL))
          w->SetWindowText(EbrasolText(IDS_EB_SEARCH_BY) + " району " + Decimal(code) + " и магистрали : ");
        // Choosing the district writes no condition yet, so the group remains until the main line
        // is chosen.
        keepGroup();
        return;
      }
      // The join repeats a branch that has several matching sites. The IN of ofBranches takes
      // repeated nodes as one, so no DISTINCT is needed.
      ofBranches("branch INNER JOIN site ON branch.NBRANCH = site.NBRANCH",
                 "branch.NUMMAIN = " + Decimal(code) + " AND site.NREGSERV = " + Decimal(m_nDistrict), {});
      break;
    default:
      keepGroup();
      return;
  }
  RefreshValue(one);
}

// Runs after a new condition has been written. A search for one consumer shows its current value
// if the kind is load or mode and exactly one consumer is selected; otherwise the value list
// returns to its first row.
void CEConsStateDlg::RefreshValue(bool oneConsumer) {
  ShowCommonCirc();
  if (oneConsumer && (CurrentKind() == kLoad || CurrentKind() == kMode) && Selected().size() == 1) {
    ShowCurrentValue();
    return;
  }
  if (m_value.GetCount() > 0) m_value.SetCurSel(0);
  // Called by hand because SetCurSel sends no selection message; it also runs when the value list
  // is empty.
  OnSelchangeValue();
}

// Shows the coefficient of a single selected consumer. No consumer, several of them or a null
// KOEFCIRC give 1.0, since isNull starts as true and can be cleared only by reading one consumer's
// value.
void CEConsStateDlg::ShowCommonCirc() {
  if (!m_bCircActive) return;
  const auto chosen = Selected();
  bool isNull = true;
  m_commonCirc = chosen.size() == 1 ? chosen[0].Num("KOEFCIRC", &isNull) : 1.0;
  if (isNull) m_commonCirc = 1.0;
  CString text;
  text.Format("%5.2f", m_commonCirc);
  m_edit.SetWindowText(text);
}

// Copies the consumers of the current condition into the list, with the node number as the key.
// Past kMaxFound it warns and returns false but keeps the entries already added; both searches
// that call it go on with that shortened list.
bool CEConsStateDlg::GatherConsumers(EFoundEntries& found) {
  found.Clear();
  for (const EConsumer& c : Group(false)) {
    if (found.Count() == EFoundEntries::kMaxFound) {
      AfxMessageBox(EbrasolText(IDS_EB_TOO_MANY_FOUND), MB_OK);
      return false;
    }
    // Tables without names have no NAMCONS value, and the entry then gets an empty name.
    auto name = c.values.find("NAMCONS");
    found.Add(name == c.values.end() ? CString() : name->second, c.codcons, Decimal(c.numnode));
  }
  return true;
}

// Narrows the condition to one consumer. The result of the dialog is not examined: entry 0 is
// taken as the choice after it closes.
void CEConsStateDlg::ChooseOneConsumer(CEFoundOneDlg& list) {
  // Closed without OK: the first consumer of the list, if any.
  list.DoModal();
  const bool any = list.m_entries.Count() > 0;
  const CString code = any ? list.m_entries.codes[0] : CString(),
                node = any ? list.m_entries.keys[0] : CString("0");
  // The message does not end the method. The condition is still replaced, with node 0 when the
  // list is empty, so the wide condition used for gathering does not stay in force.
  if (node == "0" || node.IsEmpty()) AfxMessageBox(EbrasolText(IDS_EB_NONE_CHOSEN), MB_OK);
  // The key passes through a number before it enters the SQL text, so nothing but a number can get
  // there.
  const CString numnode = Decimal(std::atol(node.GetString()));
  if (Has("CODCONS")) {
    // Code and node are required together, so a consumer with the same code at another node is not
    // taken.
    m_strCond = " AND consumer.CODCONS = ? AND consumer.NUMNODE = " + numnode;
    m_condValues = {code};
  } else {
    m_strCond = " AND consumer.NUMNODE = " + numnode;
    m_condValues.clear();
  }
}

// By code or name: the consumers whose code (or name) holds the text, one of them chosen.
bool CEConsStateDlg::SearchOneConsumer(bool byCode) {
  // Needs a selected row in the search list, whose text becomes the kind shown in both dialogs.
  // Cancelling the text dialog returns before the condition is changed.
  CETextSearchDlg text(this);
  m_search.GetText(m_search.GetCurSel(), text.m_strKind);
  text.m_strLabel = EbrasolText(IDS_EB_SEARCH_TEXT);
  if (text.DoModal() != IDOK) return false;
  // This wide condition lasts as long as GatherConsumers needs it; ChooseOneConsumer then replaces
  // it.
  m_strCond = byCode ? " AND consumer.CODCONS LIKE ?" : " AND consumer.NAMCONS LIKE ?";
  // The text may stand anywhere in the column: "12" becomes "%12%" and finds 12, 112 and 3124.
  m_condValues = {"%" + text.m_strResult + "%"};
  CEFoundOneDlg list(this);
  GatherConsumers(list.m_entries);
  list.m_entries.Sort();
  list.m_strKind = text.m_strKind;
  list.m_strHeading = EbrasolText(IDS_EB_SEARCH_DONE);
  ChooseOneConsumer(list);
  return true;
}

// By address: a street and house, the house chosen among those found, then one of its consumers.
bool CEConsStateDlg::SearchAddress() {
  CEAdrSearchDlg input(this);
  if (input.DoModal() != IDOK) return false;
  CEAdrResultDlg houses(this);
  houses.m_strHouse = input.m_strHouse;
  houses.m_strStreet = input.m_strStreet;
  houses.m_pNet = m_pNet;
  houses.m_nVariant = UsesFirstTables() ? kEbFirstCalc : kEbSecondCalc;
  // The house dialog gets a copy to write to, so cancelling it leaves m_strCond as it was.
  CString cond = m_strCond;
  houses.m_pCond = &cond;
  if (houses.DoModal() != IDOK) return false;
  m_condValues.clear();
  // No house chosen chooses no consumer: NUMAREA 0 is also what a consumer without an address holds.
  if (!houses.m_bFound) {
    m_strCond = kNoConsumer;
    // An address without a house counts as a finished search, so the caller replaces the group
    // instead of restoring it.
    return true;
  }
  m_strCond = cond;
  m_comp.SetCurSel(m_comp.GetCount() - 1);  // the whole town
  CEFoundOneDlg list(this);
  GatherConsumers(list.m_entries);
  list.m_entries.Sort();
  list.m_strKind = "а";
  list.m_strHeading = EbrasolText(IDS_EB_ADDRESS_HEAD) + houses.m_strStreet + ", " + houses.m_strHouse;
  ChooseOneConsumer(list);
  return true;
}

// By a part of a node's name: the connection nodes of consumers whose name holds the text, one of
// them chosen, and the consumers at the far ends of its branches.
bool CEConsStateDlg::SearchNode() {
  CETextSearchDlg text(this);
  m_search.GetText(m_search.GetCurSel(), text.m_strKind);
  text.m_strLabel = EbrasolText(IDS_EB_SEARCH_TEXT);
  if (text.DoModal() != IDOK) return false;
  const int variant = UsesFirstTables() ? kEbFirstCalc : kEbSecondCalc;
  const int comp = m_comp.GetCurSel();
  // Limits the nodes to the selected component, in the link table of the calculation in use. A row
  // beyond m_compCodes, or no selected row, adds no limit.
  const CString inComponent =
      comp >= 0 && comp < int(m_compCodes.size())
          ? CString(variant == kEbFirstCalc ? " AND lnode.GLCOMP = " : " AND lnodec.GLCOMP = ") +
                Decimal(m_compCodes[size_t(comp)])
          : CString();
  CEFoundOneDlg list(this);
  // previous starts empty, so without the flag a first node with an empty name would be mistaken
  // for a repetition and dropped.
  bool full = false, first = true;
  CString previous;
  for (int join : {1, 2}) {
    std::vector<std::vector<CString>> rows;
    // The skipping of repetitions below compares neighbouring rows, so it depends on ORDER BY
    // node.NAMENODE.
    EbrasolReadRows(m_pNet,
                    "SELECT node.NUMNODE, node.NAMENODE FROM " + CENodeJoin::JoinSQL(variant, join) +
                        " WHERE node.NAMENODE LIKE ?" + inComponent + " ORDER BY node.NAMENODE",
                    2, rows, {"%" + text.m_strResult + "%"});
    for (auto& r : rows) {
      if (!first && r[1] == previous) continue;  // a node reached by several branches once
      first = false;
      previous = r[1];
      if (list.m_entries.Count() == EFoundEntries::kMaxFound) {
        AfxMessageBox(EbrasolText(IDS_EB_TOO_MANY_FOUND), MB_OK);
        full = true;
        break;
      }
      list.m_entries.Add(r[1], "", r[0]);
    }
    // A full list also skips the second join; the nodes found so far are still offered.
    if (full) break;
  }
  list.m_entries.Sort();
  list.m_strKind = "р";
  list.m_strHeading = EbrasolText(IDS_EB_NODE_LIST);
  if (list.DoModal() != IDOK) return false;
  const CString node = list.m_entries.keys[0];
  if (node == "0") {
    m_strCond = " AND consumer.NUMNODE = 0";
    m_condValues.clear();
    return true;
  }
  const std::vector<long> nodes = NodesNear(std::atol(node.GetString()));
  std::vector<EConsumer> gathered;
  for (long n : nodes) {
    // The condition serves Group for one node at a time, and SetListCondition replaces it once all
    // nodes have been read.
    m_strCond = " AND consumer.NUMNODE = " + Decimal(n);
    m_condValues.clear();
    for (const EConsumer& c : Group(false)) gathered.push_back(c);
  }
  SetListCondition(gathered);
  return true;
}

// Looks along the branches in both directions and returns each neighbour once. With branches 5 to
// 7 and 7 to 9, node 7 gives 5 from the first query and 9 from the second.
std::vector<long> CEConsStateDlg::NodesNear(long node) {
  std::vector<long> nodes;
  std::vector<std::vector<CString>> rows;
  for (const char* sql : {"SELECT NUMNODE FROM branch WHERE ANUMNODE = %ld",
                          "SELECT ANUMNODE FROM branch WHERE NUMNODE = %ld"}) {
    CString query;
    query.Format(sql, node);
    EbrasolReadRows(m_pNet, query, 1, rows);
    for (auto& r : rows) {
      // An empty end would otherwise be read by atol as node 0.
      if (r[0].IsEmpty()) continue;
      const long n = std::atol(r[0].GetString());
      if (std::find(nodes.begin(), nodes.end(), n) == nodes.end()) nodes.push_back(n);
    }
  }
  return nodes;
}

// Fixes the condition to exactly these consumers, by code where the table has codes and by node
// otherwise. Two coded consumers give "IN (?, ?)" with two bound values; without codes, nodes 5
// and 7 give "IN (5, 7)".
void CEConsStateDlg::SetListCondition(const std::vector<EConsumer>& consumers) {
  m_condValues.clear();
  if (consumers.empty()) {
    // An empty IN list is not valid SQL, so the condition that chooses nobody stands in for it.
    m_strCond = kNoConsumer;
    return;
  }
  CString list;
  for (const EConsumer& c : consumers) {
    if (!list.IsEmpty()) list += ", ";
    if (Has("CODCONS")) {
      list += "?";
      // Values are added in the order of their markers, one for each, because binding goes by
      // position.
      m_condValues.push_back(c.codcons);
    } else {
      list += Decimal(c.numnode);
    }
  }
  m_strCond = (Has("CODCONS") ? " AND consumer.CODCONS IN (" : " AND consumer.NUMNODE IN (") + list + ")";
}

// Follows the feeder through its subfeeders and sites to the nodes and their consumers. False
// means the read failed; a feeder without consumers gives true and an empty vector. Just codcons
// and numnode are filled, which is what SetListCondition uses.
bool CEConsStateDlg::FeederConsumers(long feeder, std::vector<EConsumer>& consumers) {
  consumers.clear();
  std::vector<std::vector<CString>> rows;
  if (!EbrasolReadRows(
          m_pNet,
          "SELECT DISTINCT consumer.CODCONS, consumer.NUMNODE FROM consumer INNER JOIN (((nodext "
          "INNER JOIN site ON (nodext.NBRANCH = site.NBRANCH) AND (nodext.NLINE = site.NLINE)) "
          "INNER JOIN CodSubFeeder ON site.NUMSF = CodSubFeeder.NUMSF) INNER JOIN CodFeeder ON "
          "CodSubFeeder.NUMF = CodFeeder.NUMF) ON consumer.NUMNODE = nodext.NUMNODE WHERE "
          "CodFeeder.NUMF = " +
              Decimal(feeder) + " ORDER BY consumer.CODCONS",
          2, rows))
    return false;
  for (auto& r : rows) {
    EConsumer c;
    c.codcons = r[0];
    c.numnode = std::atol(r[1].GetString());
    consumers.push_back(c);
  }
  return true;
}
