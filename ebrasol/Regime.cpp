// The consumer editor for the networks whose consumers have one load that follows the network's
// regime (water 2, gas 3, electric 5): the global settings of the regime (network mode, day type,
// hour) shown and changed, and the load of the chosen consumers set by the mode and a way of
// restriction, in one transaction with the new regime of compar.
#include <cstdlib>

#include "EbrasolText.h"
#include "core/MessageBox.h"
#include "ebrasol/Ebrasol.h"
#include "ebrasol/Recordsets.h"
#include "ebrasol/Resource.h"
#include "nostrel/Nostrel.h"
#include "semvolt/DatabNet.h"
#include "ui/CWinApp.h"

namespace {

// compar's columns of the regime, in the order of m_stored.
enum { kREGIME, kGREGIME, kEREGIME, kTYPDAT, kHCALC };

// The columns of a day type (1 working day, 2 Saturday, 3 Sunday, 4 holiday): its graph and mean
// load; null for another.
const char* GraphColumn(BYTE dayType) {
  static const char* const columns[] = {"CODHGWO", "CODHGSA", "CODHGSU", "CODHGNR"};
  // Day type 2 takes the second entry here and in MeanColumn, CODHGSA with LOADMSA, so the two
  // lists must keep one order. Day type 0, which stands for no stored value, gives null.
  return dayType >= 1 && dayType <= 4 ? columns[dayType - 1] : nullptr;
}

const char* MeanColumn(BYTE dayType) {
  static const char* const columns[] = {"LOADMWO", "LOADMSA", "LOADMSU", "LOADMNR"};
  return dayType >= 1 && dayType <= 4 ? columns[dayType - 1] : nullptr;
}

bool IsRestricted(const CString& text) {
  // The way is known by its displayed name, compared exactly in two spellings. Any other wording
  // in the classifier would count as not restricted and leave the percentage edit disabled.
  return text == "ограничена" || text == "Ограничена";
}

}  // namespace

bool CEConsStateDlg::HasTable(const char* table) const {
  std::vector<std::vector<CString>> rows;
  // The success of the query is the answer; the count is not looked at, so an empty table passes
  // as present.
  return EbrasolReadRows(m_pNet, CString("SELECT Count(*) FROM ") + table, 1, rows, {}, true);
}

// Each network keeps its mode in a column of its own, so the slot of m_stored depends on m_SYSTEM.
// A network without a regime gives 0.
BYTE CEConsStateDlg::StoredRegime() const {
  switch (m_SYSTEM) {
    case 2:
      return m_stored[kREGIME];
    case 3:
      return m_stored[kGREGIME];
    case 5:
      return m_stored[kEREGIME];
    default:
      return 0;
  }
}

bool CEConsStateDlg::ModeDiffers() const {
  // The check of the network comes first because StoredRegime gives 0 for the others, and any
  // nonzero mode would then look changed.
  return (m_SYSTEM == 2 || m_SYSTEM == 3 || m_SYSTEM == 5) && m_netMode != StoredRegime();
}

// Works in a fixed order: compar is read into m_stored, the boxes are filled with the stored
// values chosen, the members start from m_stored, and TakeGlobalSettings then replaces them by
// what the boxes really show.
void CEConsStateDlg::FillGlobalSettings() {
  if (CWnd* w = GetDlgItem(IDC_EB_KIND_LABEL)) w->SetWindowText(EbrasolText(IDS_EB_WHAT_SET));
  {
    CECompar compar(m_pNet);
    const bool read =
        compar.m_nFields > 0 && compar.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) == 1;
    // A failed read and an empty compar are treated alike: all five stored values become 0.
    const bool row = read && !compar.IsEOF();
    m_stored[kREGIME] = row ? compar.m_REGIME : 0;
    m_stored[kGREGIME] = row ? compar.m_GREGIME : 0;
    m_stored[kEREGIME] = row ? compar.m_EREGIME : 0;
    m_stored[kTYPDAT] = row ? compar.m_TYPDAT : 0;
    m_stored[kHCALC] = row ? compar.m_HCALC : 0;
    if (read) compar.Close();
  }
  // A combo (or list) of the values of a classifier, the stored value chosen (the first when none is).
  using Values = std::vector<std::pair<long, CString>>;
  // The code goes to the index the box returned, since a sorted box may insert the item elsewhere
  // than at its end.
  auto fill = [&](CWnd& box, bool combo, const Values& values, long chosen) {
    int pick = 0;
    for (const auto& [code, name] : values) {
      const int item = int(box.SendMessage(combo ? CB_ADDSTRING : LB_ADDSTRING, 0, LPARAM(name.GetString())));
      box.SendMessage(combo ? CB_SETITEMDATA : LB_SETITEMDATA, WPARAM(item), LPARAM(code));
      // A chosen value of -1 matches nothing, which leaves the first item picked; the list of
      // kinds is filled that way.
      if (code == chosen && pick == 0 && chosen >= 0) pick = item;
    }
    // With no values nothing is selected, and TakeGlobalSettings then leaves the member as stored.
    if (!values.empty()) box.SendMessage(combo ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(pick));
  };
  auto meta = [&](const char* classId) {
    CEMetaGlobNam names(m_pNet, "MetaGlobNam");
    Values values;
    if (names.Load(classId) == 1)
      for (size_t i = 0; i < names.m_codes.size(); ++i)
        values.push_back({long(names.m_codes[i]), names.m_names[i]});
    return values;
  };
  CWnd *mode = GetDlgItem(IDC_EB_NETMODE), *day = GetDlgItem(IDC_EB_DAYTYPE), *hour = GetDlgItem(IDC_EB_HOUR);
  if (m_SYSTEM == 5) {
    // The single item carries code 1, the kind of change for which OnGlobalNo and
    // OnSelchangeChangeKindOneLoad open the ways of restriction.
    m_kind.SetItemData(m_kind.AddString(EbrasolText(IDS_EB_LOAD_ITEM)), 1);
    m_kind.SetCurSel(0);
    m_kind.EnableWindow(FALSE);
  } else {
    fill(m_kind, false, meta("59"), -1);
  }
  if (m_SYSTEM == 2) {
    fill(*mode, true, meta("34"), m_stored[kREGIME]);
    fill(*day, true, meta("78"), m_stored[kTYPDAT]);
    for (int h = 1; h <= 24; ++h) {
      CString text;
      text.Format("%d", h);
      const int item = int(hour->SendMessage(CB_ADDSTRING, 0, LPARAM(text.GetString())));
      hour->SendMessage(CB_SETITEMDATA, WPARAM(item), LPARAM(h));
    }
    const int h = m_stored[kHCALC];
    // Hour h stands at index h - 1, so a stored 13 selects index 12. A stored hour outside 1 to 24
    // shows the first item, hour 1.
    hour->SendMessage(CB_SETCURSEL, WPARAM(h >= 1 && h <= 24 ? h - 1 : 0));
  } else if (m_SYSTEM == 3) {
    fill(*mode, true, EbrasolCodtech(m_pCity, 22), m_stored[kGREGIME]);
  } else {
    fill(*mode, true, meta("3415"), m_stored[kEREGIME]);
  }
  // The regime starts as stored; the combos show it.
  m_netMode = StoredRegime();
  m_dayType = m_stored[kTYPDAT];
  m_hour = m_stored[kHCALC];
  // Must follow the three assignments above. A stored value that has no item is replaced by the
  // item shown: a stored hour of 0 becomes 1 for the water network.
  TakeGlobalSettings();
  m_whatSet = m_kind.GetCurSel() >= 0 ? BYTE(m_kind.GetItemData(m_kind.GetCurSel())) : 0;
  // The ways of restriction.
  FillValues("3407");
  if (CWnd* w = GetDlgItem(IDC_EB_VALUE_LABEL)) w->SetWindowText(EbrasolText(IDS_EB_RESTRICT_WAYS));
  if (m_value.GetCount() > 0)
    m_value.SetCurSel(0);
  else if (m_SYSTEM == 3)
    AfxMessageBox(EbrasolText(IDS_EB_NO_WAYS), MB_OK);
}

// The global settings as the combos show them (those that are filled).
void CEConsStateDlg::TakeGlobalSettings() {
  auto data = [&](int id, BYTE& value) {
    auto* box = static_cast<CComboBox*>(GetDlgItem(id));
    // The member keeps its value when the box is missing or has no selection. Codes are narrowed
    // to a BYTE.
    if (box && box->GetCurSel() >= 0) value = BYTE(box->GetItemData(box->GetCurSel()));
  };
  data(IDC_EB_NETMODE, m_netMode);
  data(IDC_EB_DAYTYPE, m_dayType);
  data(IDC_EB_HOUR, m_hour);
}

void CEConsStateDlg::EnableSelection(bool on) {
  for (int id : {IDC_EB_COMP, IDC_EB_GROUP, IDC_EB_KIND, IDC_EB_SEARCH, IDC_EB_VALUE, IDC_EB_EDIT})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  // Stays disabled whichever way the selection is switched.
  m_prop.EnableWindow(FALSE);
  // The electric network's only item stays disabled.
  if (m_SYSTEM == 5) m_kind.EnableWindow(FALSE);
}

// Opens the global settings for change and closes the choice of consumers. OnGlobalNo does the
// reverse, so the two are not edited at once.
void CEConsStateDlg::OnGlobalYes() {
  m_bGlobal = true;
  TakeGlobalSettings();
  for (int id : {IDC_EB_NETMODE_LABEL, IDC_EB_DAYTYPE_LABEL, IDC_EB_HOUR_LABEL, IDC_EB_NETMODE,
                 IDC_EB_DAYTYPE, IDC_EB_HOUR})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(TRUE);
  // Modes 1 and 2 take the load from a column of the consumer itself and need neither day type nor
  // hour. This pass comes after the general enabling because it has to override it.
  const bool hourly = m_netMode != 1 && m_netMode != 2;
  for (int id : {IDC_EB_DAYTYPE, IDC_EB_HOUR})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(hourly);
  EnableSelection(false);
}

void CEConsStateDlg::OnGlobalNo() {
  m_bGlobal = false;
  TakeGlobalSettings();
  for (int id : {IDC_EB_NETMODE_LABEL, IDC_EB_DAYTYPE_LABEL, IDC_EB_HOUR_LABEL, IDC_EB_NETMODE,
                 IDC_EB_DAYTYPE, IDC_EB_HOUR, IDC_EB_GLOBAL_YES, IDC_EB_GLOBAL_NO})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  EnableSelection(true);
  // Ways of restriction exist for kind 1 alone. The state is shown first, and the percentage edit
  // is then opened by the text of the way selected at that point.
  if (m_whatSet == 1) {
    ShowCurrentState();
    m_value.EnableWindow(TRUE);
    CString text;
    if (m_value.GetCurSel() >= 0) m_value.GetLBText(m_value.GetCurSel(), text);
    m_edit.EnableWindow(IsRestricted(text));
  } else {
    m_value.EnableWindow(FALSE);
    m_edit.EnableWindow(FALSE);
  }
  if (CWnd* w = GetDlgItem(IDC_EB_CHOSEN)) w->EnableWindow(TRUE);
}

void CEConsStateDlg::OnSelchangeNetMode() {
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_EB_NETMODE));
  if (box->GetCurSel() >= 0) m_netMode = BYTE(box->GetItemData(box->GetCurSel()));
  bool hourly = false;
  if (m_netMode != 1 && m_netMode != 2) {
    // Every mode but 1 and 2 asks for the HGSORT table; without it the day type and the hour stay
    // disabled and a message is shown.
    hourly = HasTable("HGSORT");
    if (!hourly) AfxMessageBox(EbrasolText(IDS_EB_NO_HGSORT), MB_OK);
  }
  for (int id : {IDC_EB_DAYTYPE, IDC_EB_HOUR})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(hourly);
  // While the chosen mode differs from the stored one, the yes and no buttons are closed.
  // OnChangeOneLoad opens them again after the new regime has been written.
  if (m_netMode != StoredRegime())
    for (int id : {IDC_EB_GLOBAL_YES, IDC_EB_GLOBAL_NO})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  FillGroupings();
}

void CEConsStateDlg::OnSelchangeDayType() {
  TakeGlobalSettings();
  if (m_dayType != m_stored[kTYPDAT])
    for (int id : {IDC_EB_GLOBAL_YES, IDC_EB_GLOBAL_NO})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
}

void CEConsStateDlg::OnSelchangeHour() {
  TakeGlobalSettings();
  if (m_hour != m_stored[kHCALC])
    for (int id : {IDC_EB_GLOBAL_YES, IDC_EB_GLOBAL_NO})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
}

void CEConsStateDlg::OnSelchangeChangeKindOneLoad() {
  const int sel = m_kind.GetCurSel();
  m_whatSet = sel >= 0 ? BYTE(m_kind.GetItemData(sel)) : 0;
  m_value.EnableWindow(m_whatSet == 1);
  // The edit is closed here but not opened: whether it may be used depends on the way chosen,
  // which OnSelchangeValueOneLoad decides.
  if (m_whatSet != 1) m_edit.EnableWindow(FALSE);
}

void CEConsStateDlg::ShowCurrentState() {
  const auto chosen = Selected();
  if (chosen.empty()) return;
  // With several consumers chosen, the state of the first one stands for all.
  SelectValueCode(long(chosen[0].Num(m_SYSTEM == 5 ? "ELSTATE" : "LSTATE")));
}

// Gives the load of the chosen hour as the graph's coefficient times the mean load of the day
// type. Returns 1 when found, 0 when the consumer has no graph or hour, -1 when the read failed.
// With day type 2, a coefficient of 1.2 and LOADMSA of 50, the load is 60.
int CEConsStateDlg::HourlyLoad(const EConsumer& c, double& load) {
  load = 0;
  const char *graph = GraphColumn(m_dayType), *mean = MeanColumn(m_dayType);
  bool noGraph = true;
  const long code = graph ? long(c.Num(graph, &noGraph)) : 0;
  // Both a day type outside 1 to 4 and a null graph code end here, before any query.
  if (!graph || noGraph) return 0;
  CEHg hg(m_pNet);
  hg.m_strFilter.Format("CODHG=%ld AND HOURG=%d", code, int(m_hour));
  // A failed read is kept apart from a missing hour because OnChangeOneLoad gives up the whole
  // change on -1 but merely passes over the consumer on 0.
  if (hg.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) != 1) return -1;
  // A row whose coefficient is null counts as a missing hour.
  const bool found = !hg.IsEOF() && !hg.WasNull(&hg.m_COEFHG);
  if (found) load = double(hg.m_COEFHG) * c.Num(mean);
  hg.Close();
  return found ? 1 : 0;
}

// Proposes a percentage for the restricted way: the present share of the full load for a single
// consumer, 100 for several, whose shares may differ.
void CEConsStateDlg::OnSelchangeValueOneLoad() {
  const auto chosen = Selected();
  if (chosen.empty()) {
    AfxMessageBox(EbrasolText(IDS_EB_NONE_SELECTED), MB_OK);
    m_edit.EnableWindow(FALSE);
    if (CWnd* w = GetDlgItem(IDC_EB_EDIT_LABEL)) w->EnableWindow(FALSE);
    return;
  }
  CString text;
  if (m_value.GetCurSel() >= 0) m_value.GetLBText(m_value.GetCurSel(), text);
  if (!IsRestricted(text)) {
    m_edit.SetWindowText(" ");
    m_edit.EnableWindow(FALSE);
    return;
  }
  const EConsumer& c = chosen[0];
  const char* first = m_SYSTEM == 2 ? "LOADMIN" : m_SYSTEM == 3 ? "QWINTER" : "LOADMINEL";
  const char* second = m_SYSTEM == 2 ? "LOADMAX" : m_SYSTEM == 3 ? "QSUMMER" : "LOADMAXEL";
  double base = 0;
  // The base is the full load in the chosen mode. In mode 1 of the water network, LOADMIN 40 and
  // LOAD 30 give 75 percent. The result of HourlyLoad can be ignored, because it leaves 0 in the
  // base when it finds nothing.
  if (m_netMode == 1)
    base = c.Num(first);
  else if (m_netMode == 2)
    base = c.Num(second);
  else if (m_SYSTEM == 2 && m_netMode == 3)
    HourlyLoad(c, base);
  const double load = c.Num(m_SYSTEM == 5 ? "LOADEL" : "LOAD");
  // A base of no load shows no share of it.
  const double p = chosen.size() != 1 ? 100 : base != 0 ? 100 * load / base : 0;
  m_edit.SetWindowText(EbrasolNumber(p));
  m_edit.EnableWindow(TRUE);
  if (CWnd* w = GetDlgItem(IDC_EB_EDIT_LABEL)) {
    w->EnableWindow(TRUE);
    w->SetWindowText(EbrasolText(IDS_EB_PERCENT));
  }
}

// Writes the loads and the regime together, then brings m_stored and the window into line with
// them. With no consumers chosen the regime is still written.
void CEConsStateDlg::OnChangeOneLoad() {
  CWaitCursor wait;
  const std::vector<EConsumer> chosen = StartChange();
  const int n = int(chosen.size());
  // The way of restriction: full load, switched off, or restricted to the typed percentage.
  const int way = m_value.GetCurSel();
  CString wayText;
  if (way >= 0) m_value.GetLBText(way, wayText);
  // The way is told by its place in the list: index 1 gives 0, index 2 reads the percentage, any
  // other gives 1. The order of the classifier's items therefore matters here, while IsRestricted
  // goes by their text.
  double factor = way == 1 ? 0.0 : 1.0;
  if (n > 0 && way == 2) {
    double percent = 0;
    // An unreadable percentage ends the change before anything has been written. A typed 75
    // becomes 0.75.
    if (!ReadEditNumber(percent)) return;
    factor = percent * 0.01;
  }
  // m_valueCodes runs parallel to the items of m_value; without a selection the state is 0.
  const long state = way >= 0 && way < int(m_valueCodes.size()) ? m_valueCodes[size_t(way)] : 0;
  const char* loadColumn = m_SYSTEM == 5 ? "LOADEL" : "LOAD";
  const char* stateColumn = m_SYSTEM == 5 ? "ELSTATE" : "LSTATE";
  const char* first = m_SYSTEM == 2 ? "LOADMIN" : m_SYSTEM == 3 ? "QWINTER" : "LOADMINEL";
  const char* second = m_SYSTEM == 2 ? "LOADMAX" : m_SYSTEM == 3 ? "QSUMMER" : "LOADMAXEL";
  // The electric network restricts only in its stored regime.
  const bool restrict = m_SYSTEM != 5 || m_netMode == m_stored[kEREGIME];
  // The lambda returns false at the first write that fails, which also keeps the regime from being
  // written after it.
  const bool ok = WriteInOneTransaction([&]() {
    for (const EConsumer& c : chosen) {
      CString s;
      // If the table lacks the column for mode 1 or 2, no statement is built and the consumer is
      // left as it is.
      if ((m_netMode == 1 || m_netMode == 2) && Has(m_netMode == 1 ? first : second)) {
        // The statement is left open at its end so that the factor and further assignments can
        // follow. A restriction to 75 percent in mode 1 for water grows into "UPDATE consumer SET
        // consumer.LOAD = consumer.LOADMIN* 0.750000 ,consumer.LSTATE = ...".
        s.Format("UPDATE consumer SET consumer.%s = consumer.%s", loadColumn,
                 m_netMode == 1 ? first : second);
      } else if (m_SYSTEM == 2 && m_netMode == 3) {
        // A consumer without a graph of the day type (or without the hour in it) keeps its load.
        double load = 0;
        const int hourly = HourlyLoad(c, load);
        if (hourly < 0) return false;
        if (hourly > 0) s = "UPDATE consumer SET consumer.LOAD = " + EbrasolNumber(load);
      }
      // Another mode leaves the consumer as it is.
      if (!s.IsEmpty()&& restrict) {
        CString more;
        // The factor must be appended first: it multiplies the value just assigned, and after the
        // state it would multiply that instead.
        more.Format("* %f", factor);
        s += more;
        // The state and WHATK are set only where the table has them, since naming a missing column
        // would make the whole UPDATE fail.
        if (Has(stateColumn)) {
          more.Format(" ,consumer.%s = %ld", stateColumn, state);
          s += more;
        }
        if (Has("WHATK")) {
          more.Format(" ,consumer.WHATK = %u ", unsigned(m_whatSet));
          s += more;
        }
      }
      if (!s.IsEmpty() && !WriteConsumer(c, s)) return false;
      m_progress.OffsetPos(m_SYSTEM == 3 ? 1 : 7);
    }
    // The new regime goes with the loads it gives.
    {
      const char* regime = m_SYSTEM == 2 ? "REGIME" : m_SYSTEM == 3 ? "GREGIME" : "EREGIME";
      // The day type and the hour are chosen for the water network only; the other networks' rows
      // keep what they hold there (often nothing).
      CString sql;
      if (m_SYSTEM == 2)
        sql.Format("UPDATE compar SET HCALC = %u, %s = %u, TYPDAT = %u", unsigned(m_hour), regime,
                   unsigned(m_netMode), unsigned(m_dayType));
      else
        sql.Format("UPDATE compar SET %s = %u", regime, unsigned(m_netMode));
      return m_pNet->ExecuteSQLNet(sql) == 1;
    }
  });
  m_progress.SetPos(0);
  // Leaves m_stored untouched, so ModeDiffers still compares with the regime that was there
  // before.
  if (!ok) {
    AfxMessageBox(EbrasolText(IDS_EB_CHANGE_FAILED), MB_ICONEXCLAMATION);
    return;
  }
  // Updated only after the write succeeded, because m_stored stands for what compar holds and
  // decides whether a mode counts as changed.
  m_stored[m_SYSTEM == 2 ? kREGIME : m_SYSTEM == 3 ? kGREGIME : kEREGIME] = m_netMode;
  m_stored[kTYPDAT] = m_dayType;
  m_stored[kHCALC] = m_hour;
  FormCom(-1, m_SYSTEM);
  ConnectConsum(m_SYSTEM, m_netMode, -1, 0);
  VospraUstBound(-1, m_pNet, m_SYSTEM);
  // The chosen settings now equal the stored ones, so the buttons closed by the selection handlers
  // are opened again.
  for (int id : {IDC_EB_GLOBAL_YES, IDC_EB_GLOBAL_NO})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(TRUE);
  MarkForCalc();
}
