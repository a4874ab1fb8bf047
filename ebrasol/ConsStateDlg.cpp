// The consumer editor's dialog: its start (the tables it reads, the component and the consumers
// it is opened for) and the selection of consumers by component and grouping. The changes
// themselves are in Change.cpp.
#include <cstdlib>
#include <set>

#include "EbrasolText.h"
#include "core/MessageBox.h"
#include "ebrasol/Ebrasol.h"
#include "ebrasol/Recordsets.h"
#include "ebrasol/Resource.h"
#include "ebrasol/Search.h"
#include "ebrasol/Splash.h"
#include "ruvalk/Ruvalk.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "ui/SystemMenu.h"

namespace {

// The columns of the consumer table the editor reads for a change, when the table has them.
const char* const kReadColumns[] = {
    "LHSTATE", "MODEHEAT", "LOADH", "QHFACT", "QHMAX", "LHWSTATE", "MODEHW", "LOADHW", "QHWFACT", "QHWMAX",
    "LVSTATE", "MODEV", "LOADV", "QHVFACT", "QHVMAX", "LCSTATE", "MODEC", "LOADC", "QHCFACT", "QHCMAX",
    "LTSTATE", "MODET", "LOADT", "QHTFACT", "QHTMAX", "VOLBUILD", "YEARBUILD", "CODFUNC", "NUMINHAB", "EXREG",
    "CODSYSTH", "CODSCHHW", "CODSCHHWOP", "LOADCIRC", "KOEFCIRC", "CLOADLIN", "COEFEL", "CODSPF", "NUMAREA",
    "NAMCONS", "CODCONS", "NREGADM", "NREGSERV", "CODYEARIN", "LOAD", "LOADEL",
    // The networks of one load.
    "LOADMIN", "LOADMAX", "LSTATE", "QWINTER", "QSUMMER", "LOADMINEL", "LOADMAXEL", "ELSTATE", "CODHGWO",
    "CODHGSA", "CODHGSU", "CODHGNR", "LOADMWO", "LOADMSA", "LOADMSU", "LOADMNR", "VOLTNOM", "WHATK"};

// A query whose "?" marks take text values.
class CParamRows : public CRecordNet {
 public:
  // The values are copied because the field exchange needs writable strings that live as long as
  // the recordset. m_nParams must equal the number of "?" marks and be set before Open.
  CParamRows(CDatabNet* db, const std::vector<CString>& values) : CRecordNet(db, ""), m_values(values) {
    m_nParams = UINT(m_values.size());
  }
  void DoFieldExchange(CFieldExchange* pFX) override {
    // Without this the RFX calls below would describe result columns and not parameters.
    pFX->SetFieldType(CFieldExchange::param);
    for (size_t i = 0; i < m_values.size(); ++i) {
      CString name;
      // The name is only a label: parameters are bound to the marks in the order of these calls.
      name.Format("[P%u]", unsigned(i));
      RFX_Text(pFX, name, m_values[i], 255);
    }
  }

 private:
  std::vector<CString> m_values;
};

// Rows of a query as texts (null: empty), its "?" marks bound to values; false when it could not
// be run (said unless quiet).
bool ReadRows(CDatabNet* db, const CString& sql, int columns, std::vector<std::vector<CString>>& rows,
              const std::vector<CString>& values = {}, bool quiet = false) {
  // Cleared first, so a failed query leaves no rows of an earlier one behind; callers that ignore
  // the result rely on this.
  rows.clear();
  if (!db) return false;
  CParamRows rs(db, values);
  try {
    rs.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
  } catch (CDBException* e) {
    if (!quiet) AfxMessageBox(e->m_strError, MB_ICONEXCLAMATION);
    // An MFC exception caught by pointer is released by its catcher through Delete.
    e->Delete();
    return false;
  }
  for (; !rs.IsEOF(); rs.MoveNext()) {
    // Each row has exactly the number of texts asked for, so callers may index them without a
    // check once the row exists.
    std::vector<CString> row(columns);
    for (int i = 0; i < columns; ++i) rs.GetFieldValueNet(short(i), row[i]);
    rows.push_back(row);
  }
  rs.Close();
  return true;
}

}  // namespace

// A missing column and an empty text both count as null and give 0; pass isNull where a real 0
// must be told apart. The column is given in upper case, as Group stores its keys that way.
double EConsumer::Num(const char* column, bool* isNull) const {
  auto it = values.find(column);
  const bool null = it == values.end() || it->second.IsEmpty();
  if (isNull) *isNull = null;
  return null ? 0.0 : std::atof(it->second.GetString());
}

// Opens the file-local reader to the other dialogs of the editor.
bool EbrasolReadRows(CDatabNet* db, const CString& sql, int columns, std::vector<std::vector<CString>>& rows,
                     const std::vector<CString>& values, bool quiet) {
  return ReadRows(db, sql, columns, rows, values, quiet);
}

CEConsStateDlg::CEConsStateDlg(CWnd* parent) : CDialog(IDD_EB_CONSSTATE, parent) {}

BEGIN_MESSAGE_MAP(CEConsStateDlg, CDialog)
ON_CBN_SELCHANGE(IDC_EB_COMP, OnSelchangeComponent)
ON_CBN_SELCHANGE(IDC_EB_GROUP, OnSelchangeGrouping)
ON_LBN_SELCHANGE(IDC_EB_SEARCH, OnSelchangeSearch)
ON_LBN_SELCHANGE(IDC_EB_KIND, OnSelchangeChangeKind)
ON_LBN_SELCHANGE(IDC_EB_PROP, OnSelchangeProperty)
ON_CBN_SELCHANGE(IDC_EB_VALUE, OnSelchangeValue)
ON_BN_CLICKED(IDC_EB_CHANGE, OnChange)
ON_BN_CLICKED(IDC_EB_CHOSEN, OnChosenList)
ON_LBN_DBLCLK(IDC_EB_PROP, OnDblclkProperty)
ON_BN_CLICKED(IDC_EB_GLOBAL_YES, OnGlobalYes)
ON_BN_CLICKED(IDC_EB_GLOBAL_NO, OnGlobalNo)
ON_CBN_SELCHANGE(IDC_EB_NETMODE, OnSelchangeNetMode)
ON_CBN_SELCHANGE(IDC_EB_DAYTYPE, OnSelchangeDayType)
ON_CBN_SELCHANGE(IDC_EB_HOUR, OnSelchangeHour)
ON_WM_SYSCOMMAND()
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_PAINT()
END_MESSAGE_MAP()

void CEConsStateDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // The item sits in the system menu, so its choice arrives here and not as an ordinary command;
  // all other ids must reach the base class, which handles moving and closing.
  if (id == IDM_EB_ABOUT) {
    CDialog about(IDD_EB_ABOUT, this);
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

void CEConsStateDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EB_COMP, m_comp);
  DDX_Control(pDX, IDC_EB_GROUP, m_group);
  DDX_Control(pDX, IDC_EB_VALUE, m_value);
  DDX_Control(pDX, IDC_EB_KIND, m_kind);
  DDX_Control(pDX, IDC_EB_SEARCH, m_search);
  DDX_Control(pDX, IDC_EB_PROP, m_prop);
  DDX_Control(pDX, IDC_EB_EDIT, m_edit);
  DDX_Control(pDX, IDC_EB_PROGRESS, m_progress);
}

BOOL CEConsStateDlg::PreTranslateMessage(MSG* pMsg) {
  // A press that closes the splash window goes no further.
  if (CESplashWnd::SplashFilterMessage(pMsg)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

// Answers from the map filled in OnInitDialog, in any letter case. A column outside kReadColumns
// is reported as absent even if the table has it.
bool CEConsStateDlg::Has(const char* column) const {
  CString key(column);
  key.MakeUpper();
  auto it = m_columns.find(key);
  return it != m_columns.end() && it->second;
}

// Chooses between the tables glcomp/lnode and glcompc/lnodec. It depends on m_SYSTEM and
// m_HREGIME, so both must be read before the first call.
bool CEConsStateDlg::UsesFirstTables() const {
  return m_SYSTEM == 2 || m_SYSTEM == 3 || m_SYSTEM == 5 || (m_SYSTEM == 1 && m_HREGIME == 1);
}

// The order matters: the system, the column map and the regime are read first, since the filling
// of the lists below depends on them. The steps that can end the dialog early return TRUE at once,
// leaving the remaining set-up undone.
BOOL CEConsStateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CESplashWnd::ShowSplash(this);
  // "О программе..." at the foot of the system menu.
  if (CMenu* sys = GetSystemMenuOf(this, FALSE)) {
    const CString item = EbrasolText(IDS_EB_ABOUT_ITEM);
    if (!item.IsEmpty()) {
      sys->AppendMenu(MF_SEPARATOR);
      sys->AppendMenu(MF_STRING, IDM_EB_ABOUT, item);
    }
  }
  FitToScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  SetEditorIcon();
  GetKeyValue(-1, "", "SYSTEM", BYTE(0), m_SYSTEM);
  {
    // The table is probed once here; later questions about columns go to m_columns. The probe's
    // Has gives a negative number for an absent column.
    CRConsumer probe(m_pNet, "consumer");
    for (const char* c : kReadColumns) {
      CString key(c);
      key.MakeUpper();
      m_columns[key] = probe.Has(c) >= 0;
    }
  }
  {
    CCompar compar(m_pNet, "COMPAR");
    const BYTE regime = compar.RdCompar();
    // 255 is taken as no regime and stored as 0, so system 1 then uses the second pair of tables.
    m_HREGIME = regime == 255 ? 0 : regime;
  }
  m_bOneHotWater = EbrasolCodtech(m_pCity, 27).size() == 1;
  if (m_SYSTEM == 2 || m_SYSTEM == 3 || m_SYSTEM == 5) FillGlobalSettings();
  if (m_SYSTEM == 1) {
    for (int id : {IDC_EB_NETMODE_LABEL, IDC_EB_DAYTYPE_LABEL, IDC_EB_HOUR_LABEL, IDC_EB_NETMODE,
                   IDC_EB_DAYTYPE, IDC_EB_HOUR, IDC_EB_GLOBAL_FRAME, IDC_EB_GLOBAL_QUESTION,
                   IDC_EB_GLOBAL_YES, IDC_EB_GLOBAL_NO, IDC_EB_RADIO_FRAME})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  } else if (CWnd* label = GetDlgItem(IDC_EB_COMP_LABEL)) {
    label->SetWindowText(EbrasolText(IDS_EB_COMPONENT));
  }
  // On false the dialog has already been ended with result 2.
  if (!FillComponents()) return TRUE;
  if (m_SYSTEM == 1) {
    FillChangeKinds();
    m_kind.SetCurSel(0);
  }
  FillGroupings();
  // Needs the groupings filled just before, as it selects one of them by its code.
  if (m_bForNode && !PresetNode()) return TRUE;
  OnSelchangeChangeKind();
  m_marks.clear();
  if (m_SYSTEM == 2 || m_SYSTEM == 3 || m_SYSTEM == 5) {
    // The user first answers whether the global settings change; opened for a node they do not.
    EnableSelection(false);
    for (int id : {IDC_EB_NETMODE_LABEL, IDC_EB_DAYTYPE_LABEL, IDC_EB_HOUR_LABEL, IDC_EB_NETMODE,
                   IDC_EB_DAYTYPE, IDC_EB_HOUR})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
    if (m_bForNode) {
      // Answers the global question for the user. The three selection controls are disabled after
      // this call, so the node stays fixed whatever the call enables.
      OnGlobalNo();
      for (int id : {IDC_EB_SEARCH, IDC_EB_GROUP, IDC_EB_COMP})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
    }
  }
  if (CWnd* w = GetDlgItem(IDC_EB_CHOSEN)) w->EnableWindow(FALSE);
  return TRUE;
}

// The working components of the calculation tables in use; for a node only its own component.
bool CEConsStateDlg::FillComponents() {
  // The table names and the linking column must switch together: lnode is joined through
  // comcons.LNODE, lnodec through comcons.LNODEC.
  const CString glcomp = UsesFirstTables() ? "glcomp" : "glcompc",
                lnode = UsesFirstTables() ? "lnode" : "lnodec",
                link = UsesFirstTables() ? "comcons.LNODE" : "comcons.LNODEC";
  std::vector<std::vector<CString>> rows;
  if (m_bForNode) {
    CString sql;
    const CString from = "FROM (" + glcomp + " INNER JOIN " + lnode + " ON " + glcomp + ".GLCOMP = " + lnode +
                         ".GLCOMP) INNER JOIN comcons ON " + lnode + ".LNODE = " + link;
    // At kind 5 the node itself has the consumers, so comcons is searched by its number directly.
    if (m_nKind == 5) {
      sql.Format(" WHERE comcons.NUMNODE = %ld", m_nNode);
      ReadRows(m_pNet, "SELECT " + glcomp + ".GLCOMP, " + glcomp + ".NAMECOMP " + from + sql, 2, rows);
    } else {
      // A connection node: its consumers sit at the other end of a branch.
      for (const char* near : {"ANUMNODE", "NUMNODE"}) {
        // A branch has two ends, and the node may be stored at either. The first pass looks for it
        // in ANUMNODE and takes consumers at NUMNODE; the second swaps the two.
        sql.Format(" INNER JOIN branch ON comcons.NUMNODE = branch.%s WHERE branch.%s = %ld",
                   near[0] == 'A' ? "NUMNODE" : "ANUMNODE", near, m_nNode);
        ReadRows(m_pNet,
                 "SELECT " + glcomp + ".GLCOMP, " + glcomp + ".NAMECOMP FROM ((" + glcomp + " INNER JOIN " +
                     lnode + " ON " + glcomp + ".GLCOMP = " + lnode + ".GLCOMP) INNER JOIN comcons ON " +
                     lnode + ".LNODE = " + link + ")" + sql,
                 2, rows);
        // The second pass runs only when the first found nothing, since ReadRows clears the rows
        // each time.
        if (!rows.empty()) break;
      }
    }
    if (rows.empty()) {
      AfxMessageBox(EbrasolText(IDS_EB_NO_COMPONENT), MB_OK);
      EndDialog(2);
      return false;
    }
    // Several rows may name components of the node; the first one is kept.
    rows.resize(1);
  } else {
    CEGlcomp comps(m_pNet, glcomp);
    comps.m_strFilter = "GLCOMP>0 AND CALC=2";
    comps.m_strSort = "NAMECOMP, GLCOMP";
    EbrasolEachRow(comps, [&](CEGlcomp& r) {
      CString code;
      code.Format("%d", r.m_GLCOMP);
      rows.push_back({code, r.m_NAMECOMP});
    });
  }
  // m_compCodes runs parallel to the combo box: the code at index i belongs to the entry at index
  // i, so the box must keep the order of insertion.
  m_compCodes.clear();
  for (auto& r : rows) {
    m_comp.AddString(r[1]);
    m_compCodes.push_back(std::atol(r[0].GetString()));
  }
  // The whole town is added last and has no code. With three components it gets index 3, which is
  // outside m_compCodes, and ComponentFilter reads that as no restriction. It is the starting
  // selection for a single node too, where m_strCond does the limiting.
  m_comp.SetCurSel(m_comp.AddString(EbrasolText(IDS_EB_WHOLE_TOWN)));
  return true;
}

// The consumers of the node the editor is opened for: of the node itself (a consumer node), or
// at the far ends of its branches (a connection node).
bool CEConsStateDlg::PresetNode() {
  // The grouping with code 1 is selected; if the list lacks it, the selection stays as it was.
  for (size_t i = 0; i < m_groupCodes.size(); ++i)
    if (m_groupCodes[i] == 1) m_group.SetCurSel(int(i));
  for (int id :
       {IDC_EB_SEARCH, IDC_EB_GROUP, IDC_EB_COMP, IDC_EB_SEARCH_LABEL, IDC_EB_GROUP_LABEL, IDC_EB_COMP_LABEL})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  // Kind 5 uses the node itself; other kinds use the nodes that NodesNear returns.
  const std::vector<long> nodes = m_nKind == 5 ? std::vector<long>{m_nNode} : NodesNear(m_nNode);
  CString list;
  for (long n : nodes) {
    CString one;
    one.Format("%s%ld", list.IsEmpty() ? "" : ", ", n);
    list += one;
  }
  // An earlier choice must go before the check below, since Selected adds it to the condition.
  NewGroup();
  // No nodes would give "IN ()", which is not valid SQL, so the clause that holds for nothing is
  // used. For nodes 5 and 9 the text is " AND consumer.NUMNODE IN (5, 9)". The numbers are written
  // in directly, so the bound values are cleared.
  m_strCond = list.IsEmpty() ? CString(kNoConsumer) : " AND consumer.NUMNODE IN (" + list + ")";
  m_condValues.clear();
  if (Selected().empty()) {
    AfxMessageBox(EbrasolText(IDS_EB_NO_CONSUMERS), MB_OK);
    EndDialog(2);
    return false;
  }
  // Without consumer codes single consumers cannot be told apart by code, so the condition on the
  // nodes stands.
  if (!Has("CODCONS")) return true;
  // The user picks the consumers of the node to change; closed without OK, the first of them.
  CEFoundListDlg found(this);
  // Fills the entries from the condition just set, so it must follow the assignment of m_strCond.
  GatherConsumers(found.m_entries);
  found.m_strKind = m_nKind == 5 ? "о" : "у";
  std::vector<std::vector<CString>> name;
  CString sql;
  sql.Format("SELECT NAMENODE FROM node WHERE NUMNODE = %ld", m_nNode);
  ReadRows(m_pNet, sql, 1, name);
  found.m_strHeading = EbrasolText(IDS_EB_CHOSEN_NODE) + (name.empty() ? CString() : name[0][0]);
  std::vector<EConsumer> chosen;
  if (found.DoModal() == IDOK) {
    // Only the code is filled in these consumers; nothing else of them may be read later.
    for (const CString& code : found.m_entries.codes) chosen.emplace_back().codcons = code;
  } else {
    found.m_entries.Sort();
    // Sorted first, so that "the first" is the first in sorted order and not in reading order.
    chosen.emplace_back().codcons = found.m_entries.codes[0];
  }
  // Replaces the condition on nodes with one on the consumers picked.
  SetListCondition(chosen);
  return true;
}

// Returns a query for the node numbers of the selected component, or an empty text when nothing or
// the whole town is selected. DISTINCT is there because a node can occur in comcons more than
// once.
CString CEConsStateDlg::ComponentFilter() const {
  const int sel = m_comp.GetCurSel();
  if (sel < 0 || sel >= int(m_compCodes.size())) return "";
  const CString lnode = UsesFirstTables() ? "lnode" : "lnodec",
                link = UsesFirstTables() ? "comcons.LNODE" : "comcons.LNODEC";
  CString sql;
  sql.Format(
      "SELECT DISTINCT comcons.NUMNODE FROM comcons INNER JOIN %s ON %s.LNODE = %s WHERE %s.GLCOMP = %ld",
      lnode.GetString(), lnode.GetString(), link.GetString(), lnode.GetString(), m_compCodes[sel]);
  return sql;
}

// The consumers a change applies to: the group narrowed by the boxes of the chosen list.
std::vector<EConsumer> CEConsStateDlg::Selected() {
  return Group(true);
}

// Reads the consumers that meet the condition, then drops those outside the selected component.
// With chosenOnly false the choice made in the list is ignored, which the list itself needs. An
// empty result can also mean that the recordset did not open.
std::vector<EConsumer> CEConsStateDlg::Group(bool chosenOnly) {
  std::vector<EConsumer> out;
  if (!m_pNet) return out;
  // The join is created once and kept; its column flags come from a probe of the consumer table,
  // so later calls skip that work.
  if (!m_pConsJoin) {
    m_pConsJoin = std::make_unique<CEConsJoin>(m_pNet);
    CEConsumer probe(m_pNet);
    m_pConsJoin->SetFlagsFrom(probe);
  }
  CEConsJoin& rs = *m_pConsJoin;
  // A network mode other than the stored regime changes every consumer.
  const bool all = ModeDiffers();
  rs.m_strCond = all ? CString() : m_strCond + (chosenOnly ? m_strChosen : CString());
  rs.m_condValues = all ? std::vector<CString>() : m_condValues;
  // The chosen values go after those of the condition, just as m_strChosen follows m_strCond in
  // the text. The marks are bound by position, so another order would compare values with the
  // wrong columns.
  if (chosenOnly && !all)
    rs.m_condValues.insert(rs.m_condValues.end(), m_chosenValues.begin(), m_chosenValues.end());
  rs.FilterBy("consumer.NUMNODE IS NOT NULL");
  rs.m_strSort = "consumer.NUMNODE, consumer.NUMORDER, consumer.CODCONS";
  // The recordset is reused, and must be closed before it can open with the new condition.
  if (rs.IsOpen()) rs.Close();
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) != 1) return out;
  std::set<long> inComponent;
  const CString compSql = all ? CString() : ComponentFilter();
  std::vector<const char*> read;
  // Columns the table lacks are left out of values, and Num then reports them as null.
  for (const char* c : kReadColumns)
    if (Has(c)) read.push_back(c);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    EConsumer c;
    c.numnode = std::atol(rs.Value("NUMNODE").GetString());
    c.numorder = std::atoi(rs.Value("NUMORDER").GetString());
    c.codcons = rs.Value("CODCONS");
    for (const char* column : read) {
      // Upper-case keys let Num and the chosen list find the values by their upper-case names.
      CString key(column);
      key.MakeUpper();
      c.values[key] = rs.Value(column);
    }
    out.push_back(c);
  }
  rs.Close();
  // The component is applied in memory after reading. If its query fails the node set stays empty,
  // so no consumer is kept and the change does not spread to the whole town.
  if (!compSql.IsEmpty()) {
    std::vector<std::vector<CString>> nodes;
    ReadRows(m_pNet, compSql, 1, nodes);
    for (auto& n : nodes) inComponent.insert(std::atol(n[0].GetString()));
    std::vector<EConsumer> kept;
    for (EConsumer& c : out)
      if (inComponent.count(c.numnode)) kept.push_back(std::move(c));
    out.swap(kept);
  }
  return out;
}

// The clause, its values and the box states describe one group and are dropped together. The
// states go by row position, so kept over a change of group they would mark other consumers.
void CEConsStateDlg::NewGroup() {
  m_strChosen.Empty();
  m_chosenValues.clear();
  m_chosenStates.clear();
}

// The old choice is cleared first, so that the refresh does not work with a clause made for the
// previous component.
void CEConsStateDlg::OnSelchangeComponent() {
  NewGroup();
  ShowCommonCirc();
  OnSelchangeValue();
}

// The group's consumers with check boxes; the ones left unmarked are left out of the next change.
void CEConsStateDlg::OnChosenList() {
  // The result of DoModal is not needed: the list writes its choice into this editor on OK, and
  // after Cancel the previous clause stays in force.
  CEChosenListDlg list(this);
  list.m_pEditor = this;
  list.DoModal();
}
