// The changes of the consumer editor for a heat network: the kinds of change and their values,
// the statements that write each selected consumer's state, load, mode or coefficient, the design
// flows recomputed, all in one transaction, and the marks of the components to recalculate.
#include <cmath>
#include <cstdlib>

#include "EbrasolText.h"
#include "core/MessageBox.h"
#include "ebrasol/Ebrasol.h"
#include "ebrasol/Recordsets.h"
#include "ebrasol/Resource.h"
#include "nostrel/Nostrel.h"
#include "ruvalk/Ruvalk.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "ui/CWinApp.h"

// Applies one chosen change to the selected consumers of a heat network. The chosen kind fills the
// property and value lists, whose rows are matched by index to vectors of codes, so a list and its
// vector must be refilled together. OnChange turns the chosen rows and the typed number into an
// UPDATE per consumer, runs these and the flow recalculation in one transaction, and afterwards
// marks the affected components. Systems 2, 3 and 5 branch off to the OneLoad methods at the three
// main handlers.
CString EbrasolNumber(double v) {
  CString s;
  s.Format("%.10g", v);
  return s;
}

BYTE EbrasolKeyByte(const char* key) {
  BYTE value = 0;
  GetKeyValue(-1, "", key, BYTE(0), value);
  return value;
}

namespace {

CString Number(double v) {
  return EbrasolNumber(v);
}

BYTE KeyByte(const char* key) {
  return EbrasolKeyByte(key);
}

}  // namespace

// Takes an UPDATE without a WHERE and adds the consumer's code as a bound parameter. A result
// other than 1 counts as failure, which makes OnChange undo the whole change.
bool CEConsStateDlg::WriteConsumer(const EConsumer& c, const CString& s) {
  CStringArray values;
  values.Add(c.codcons);
  CArray<int, int> asNumber;
  asNumber.Add(0);
  return m_pNet->ExecuteBoundNet(s + " WHERE consumer.CODCONS = ?", values, asNumber) == 1;
}

// Ties a load's letter to its state, mode, load, actual and maximum columns. The table is static,
// so the returned pointer stays valid. A letter outside it, such as 'a' for all loads, gives
// nullptr, which callers have to test for.
const CEConsStateDlg::LoadKind* CEConsStateDlg::KindOf(char code) {
  static const LoadKind kinds[] = {{'h', "LHSTATE", "MODEHEAT", "LOADH", "QHFACT", "QHMAX"},
                                   {'w', "LHWSTATE", "MODEHW", "LOADHW", "QHWFACT", "QHWMAX"},
                                   {'v', "LVSTATE", "MODEV", "LOADV", "QHVFACT", "QHVMAX"},
                                   {'c', "LCSTATE", "MODEC", "LOADC", "QHCFACT", "QHCMAX"},
                                   {'t', "LTSTATE", "MODET", "LOADT", "QHTFACT", "QHTMAX"}};
  for (const LoadKind& k : kinds)
    if (k.code == code) return &k;
  return nullptr;
}

// A mode can be set where the base has the mode and load columns and at least one of the actual
// and maximum loads to take a value from. Hot water also needs the two scheme columns, because
// CorrectHotWater reads them.
bool CEConsStateDlg::WithMode(const LoadKind& k) const {
  const bool hw = k.code != 'w' || (Has("CODSYSTH") && Has("CODSCHHW"));
  return Has(k.mode) && Has(k.load) && (Has(k.actual) || Has(k.maximum)) && hw;
}

bool CEConsStateDlg::WithState(const LoadKind& k) const {
  return WithMode(k) && Has(k.state);
}

void CEConsStateDlg::FillChangeKinds() {
  bool anyMode = false;
  for (char code : {'h', 'w', 'v', 'c', 't'}) anyMode = anyMode || WithMode(*KindOf(code));
  // The kind travels as item data, so leaving out a kind the base cannot hold does not shift the
  // meaning of the rows after it.
  auto add = [&](UINT text, Kind kind) { m_kind.SetItemData(m_kind.AddString(EbrasolText(text)), kind); };
  if (anyMode) {
    add(IDS_EB_KIND_LOAD, kLoad);
    add(IDS_EB_KIND_MODE, kMode);
  }
  add(IDS_EB_KIND_SPECFLOW, kSpecflow);
  if (KeyByte("CODSYSTH") != 1) add(IDS_EB_KIND_SHARE, kShare);
  add(IDS_EB_KIND_ELEVATOR, kElevator);
  if (Has("LOADCIRC") && Has("KOEFCIRC")) add(IDS_EB_KIND_CIRC, kCirc);
}

CEConsStateDlg::Kind CEConsStateDlg::CurrentKind() const {
  const int sel = m_kind.GetCurSel();
  return sel < 0 ? kNone : Kind(m_kind.GetItemData(sel));
}

// A null result has two meanings: no usable row is selected, or the row is 'a', all loads.
// OnChange tells them apart by looking at m_loadCodes itself.
const CEConsStateDlg::LoadKind* CEConsStateDlg::CurrentLoadKind() const {
  const int sel = m_prop.GetCurSel();
  if (sel < 0 || sel >= int(m_loadCodes.size())) return nullptr;
  return KindOf(m_loadCodes[sel]);
}

CString CEConsStateDlg::CurrentPropertyText() const {
  CString text;
  const int sel = m_prop.GetCurSel();
  if (sel >= 0) m_prop.GetText(sel, text);
  return text;
}

// The items of a classifier class in the value combo, their codes beside.
void CEConsStateDlg::FillValues(const char* codclas) {
  m_value.ResetContent();
  // Row i of the combo stands for m_valueCodes[i], so both are emptied and filled in step.
  m_valueCodes.clear();
  for (const auto& [code, name] : EbrasolCodtech(m_pCity, std::atol(codclas))) {
    m_value.AddString(name);
    m_valueCodes.push_back(code);
  }
}

void CEConsStateDlg::OnSelchangeChangeKind() {
  if (m_SYSTEM == 2 || m_SYSTEM == 3 || m_SYSTEM == 5) {
    OnSelchangeChangeKindOneLoad();
    return;
  }
  m_prop.ResetContent();
  m_value.ResetContent();
  // The code vectors are emptied with the lists, otherwise a row of the new kind would be matched
  // to a code of the former one.
  m_loadCodes.clear();
  m_specflowCodes.clear();
  m_bCircActive = false;
  auto enable = [&](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  auto label = [&](int id, UINT text) {
    if (CWnd* w = GetDlgItem(id)) w->SetWindowText(EbrasolText(text));
  };
  const Kind kind = CurrentKind();
  enable(IDC_EB_PROP, kind == kLoad || kind == kMode || kind == kSpecflow);
  enable(IDC_EB_PROP_LABEL, kind == kLoad || kind == kMode || kind == kSpecflow);
  auto addLoad = [&](UINT text, char code) {
    m_prop.AddString(EbrasolText(text));
    m_loadCodes.push_back(code);
  };
  if (kind == kLoad || kind == kMode) {
    enable(IDC_EB_VALUE, true);
    enable(IDC_EB_EDIT, true);
    enable(IDC_EB_VALUE_LABEL, true);
    enable(IDC_EB_EDIT_LABEL, false);
    label(IDC_EB_PROP_LABEL, IDS_EB_LOAD_TYPE);
    addLoad(IDS_EB_LOAD_HEAT, 'h');
    if (m_bOneHotWater) {
      addLoad(IDS_EB_LOAD_HW, 'w');
    } else {
      // Both rows carry the code 'w'. What separates them is their text, by which OnChange narrows
      // the selection to codsysth 2 for the open system or 1 for the closed one.
      addLoad(IDS_EB_LOAD_HW_OPEN, 'w');
      addLoad(IDS_EB_LOAD_HW_CLOSED, 'w');
    }
    if (kind == kLoad) {
      addLoad(IDS_EB_LOAD_VENT, 'v');
      // Changing a load writes the state column too, so these rows need WithState; the mode branch
      // below gets by with WithMode. Rows added without a test are checked again in OnChange,
      // where a kind lacking its columns writes nothing.
      if (WithState(*KindOf('c'))) addLoad(IDS_EB_LOAD_COND, 'c');
      if (WithState(*KindOf('t'))) addLoad(IDS_EB_LOAD_TECH, 't');
      addLoad(IDS_EB_LOAD_ALL, 'a');
    } else {
      if (WithMode(*KindOf('v'))) addLoad(IDS_EB_LOAD_VENT, 'v');
      if (WithMode(*KindOf('c'))) addLoad(IDS_EB_LOAD_COND, 'c');
      if (WithMode(*KindOf('t'))) addLoad(IDS_EB_LOAD_TECH, 't');
    }
    m_prop.SetCurSel(0);
    label(IDC_EB_VALUE_LABEL, kind == kLoad ? IDS_EB_RESTRICT_WAYS : IDS_EB_MODE_WAYS);
    FillValues(kind == kLoad ? "3407" : "93");
    // A single consumer has its stored code preselected. Several may differ, so the list starts at
    // its first row.
    if (Selected().size() == 1)
      ShowCurrentValue();
    else {
      m_value.SetCurSel(0);
      OnSelchangeValue();
    }
  } else if (kind == kSpecflow) {
    for (int id : {IDC_EB_VALUE, IDC_EB_EDIT, IDC_EB_VALUE_LABEL, IDC_EB_EDIT_LABEL}) enable(id, false);
    label(IDC_EB_PROP_LABEL, IDS_EB_GRAPH_TYPE);
    CESpecflow flows(m_pNet);
    flows.m_strSort = "CODSPF";
    if (flows.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) == 1) {
      for (; !flows.IsEOF(); flows.MoveNext()) {
        CString code;
        code.Format("%d", flows.m_CODSPF);
        // A flow without a name is shown by its number, so the row can still be told apart and
        // stays in step with m_specflowCodes.
        m_prop.AddString(flows.m_NAMESPF.IsEmpty() ? code : flows.m_NAMESPF);
        m_specflowCodes.push_back(flows.m_CODSPF);
      }
      flows.Close();
    }
    m_prop.SetCurSel(0);
  } else if (kind == kShare || kind == kElevator || kind == kCirc) {
    enable(IDC_EB_VALUE, kind != kCirc);
    enable(IDC_EB_VALUE_LABEL, kind != kCirc);
    enable(IDC_EB_EDIT, true);
    enable(IDC_EB_EDIT_LABEL, true);
    label(IDC_EB_EDIT_LABEL, kind == kShare      ? IDS_EB_SHARE
                             : kind == kElevator ? IDS_EB_ELEVATOR
                                                 : IDS_EB_CIRC);
    if (kind == kCirc) {
      m_bCircActive = true;
      ShowCommonCirc();
    } else {
      m_edit.SetWindowText(kind == kShare ? "1" : "0");
    }
  }
}

void CEConsStateDlg::OnSelchangeProperty() {
  // The list of values depends on the property for modes alone; the ways of restriction are the
  // same for every load.
  if (CurrentKind() != kMode) return;
  const LoadKind* k = CurrentLoadKind();
  FillValues(!k ? "95" : k->code == 'w' ? "94" : k->code == 'h' ? "93" : "95");
  if (Selected().size() == 1)
    ShowCurrentValue();
  else {
    m_value.SetCurSel(0);
    OnSelchangeValue();
  }
}

// With the row for all loads there is no single state to show, so the code stays 0.
void CEConsStateDlg::ShowCurrentValue() {
  const auto chosen = Selected();
  if (chosen.empty()) return;
  const LoadKind* k = CurrentLoadKind();
  long current = 0;
  if (k && CurrentKind() == kLoad) current = long(chosen[0].Num(k->state));
  if (k && CurrentKind() == kMode) current = long(chosen[0].Num(k->mode));
  SelectValueCode(current);
}

// A code that is not in the list falls back to row 0. The handler is called by hand because
// setting a combo's selection from code sends no change notification.
void CEConsStateDlg::SelectValueCode(long code) {
  int item = 0;
  for (size_t i = 0; i < m_valueCodes.size(); ++i)
    if (m_valueCodes[i] == code) {
      item = int(i);
      break;
    }
  m_value.SetCurSel(item);
  OnSelchangeValue();
}

// Returns true and sets load when the mode determines one: 0 gives zero, 1 the actual load, 2 the
// maximum, 3 a calculated load. Mode 4 gives the maximum for heat and hot water if byMaximum4 is
// set. On false, load is left untouched, and callers rely on this by putting the stored load there
// first.
bool CEConsStateDlg::LoadOfMode(const EConsumer& c, const LoadKind& k, int mode, bool byMaximum4,
                                double& load) {
  const bool heatOrWater = k.code == 'h' || k.code == 'w';
  switch (mode) {
    case 0:
      load = 0;
      return true;
    case 1:
      load = Has(k.actual) ? c.Num(k.actual) : 0;
      return true;
    case 2:
      load = Has(k.maximum) ? c.Num(k.maximum) : 0;
      return true;
    case 4:
      if (!heatOrWater || !byMaximum4) return false;
      load = Has(k.maximum) ? c.Num(k.maximum) : 0;
      return true;
    case 3: {
      if (!heatOrWater) return false;
      // A building whose volume (or number of inhabitants) is not filled in has no load to be
      // calculated from: the load stands, as without those columns.
      float calculated = 0;
      bool noVolume = false, noInhabitants = false;
      if (Has("VOLBUILD")) c.Num("VOLBUILD", &noVolume);
      if (Has("NUMINHAB")) c.Num("NUMINHAB", &noInhabitants);
      // An unfilled volume is turned away here, but a stored 0 is a value and goes to the
      // calculation. The result lands in a local, so a failed calculation does not disturb load.
      if (k.code == 'h' && Has("VOLBUILD") && Has("YEARBUILD") && !noVolume) {
        if (CalcLdh(m_pNet, m_pCity, float(c.Num("VOLBUILD")), int(c.Num("YEARBUILD")),
                    BYTE(c.Num("CODFUNC")), &calculated) != 1)
          return false;
      } else if (k.code == 'w' && Has("NUMINHAB") && !noInhabitants) {
        if (CalcLdhw(m_pNet, m_pCity, int(c.Num("NUMINHAB")), &calculated) != 1) return false;
      } else {
        return false;
      }
      load = calculated;
      return true;
    }
    default:
      return false;
  }
}

// A mode not filled in gives no load of its own (it is no mode 0, which ends the load): the load
// stands as it is, as under a mode the kind does not know.
int CEConsStateDlg::StoredMode(const EConsumer& c, const LoadKind& k) {
  bool noMode = false;
  const double stored = c.Num(k.mode, &noMode);
  // -1 matches no case in LoadOfMode, so it ends in the default branch and the stored load
  // remains.
  return noMode ? -1 : int(stored);
}

// The load a restriction takes its share of: the load of the mode, or the load as it stands where
// the mode gives none (a calculated load without the building's data, a mode the kind does not
// know), as the full load leaves it.
double CEConsStateDlg::RestrictionBase(const EConsumer& c, const LoadKind& k, int mode) {
  double base = c.Num(k.load);
  // The result can be ignored because base already holds the stored load. With a stored load of 50
  // and mode 3 but no building volume, base stays 50.
  LoadOfMode(c, k, mode, true, base);
  return base;
}

// The hot-water load corrected by the unevenness and the system's scheme, where asked.
void CEConsStateDlg::CorrectHotWater(const EConsumer& c, int mode, double& load) {
  const bool exreg = KeyByte("EXREG") == 1 && Has("EXREG") && c.Num("EXREG") == -1;
  // The correction applies to a calculated load (mode 3), or in any mode when the EXREG key is 1
  // and the consumer's own EXREG is -1.
  if (!exreg && mode != 3) return;
  float corrected = float(load);
  CorrLdhw(m_pNet, m_pCity, Has("NUMINHAB") ? int(c.Num("NUMINHAB")) : 0, &corrected, BYTE(c.Num("CODSYSTH")),
           BYTE(c.Num("CODSCHHW")));
  load = corrected;
}

// Gives the assignments for one load without UPDATE or WHERE, so that OnChange can join several
// into one statement. The way is a row of the value combo: 1 ends the load, 2 restricts it to a
// percentage, and any other row restores the full load of the stored mode.
CString CEConsStateDlg::LoadClause(const EConsumer& c, const LoadKind& k, int way, double percent) {
  // Translates a row into its classifier code; a row beyond the list stands for itself.
  auto code = [&](int row) { return row < int(m_valueCodes.size()) ? m_valueCodes[row] : long(row); };
  const int mode = StoredMode(c, k);
  double load = c.Num(k.load);
  long state = code(way);
  if (way == 1) {
    load = 0;
  } else if (way == 2) {
    double base = 0;
    // Mode 0 has no load to take a share of, so the restriction is stored with the code of row 1
    // and a zero load.
    if (mode == 0) {
      state = code(1);
      load = 0;
    } else {
      base = RestrictionBase(c, k, mode);
      // With a base of 200 and 25 percent the load becomes 200 * 25 * 0.01 = 50. OnSelchangeValue
      // does the reverse to show the percentage.
      load = base * percent * 0.01;
    }
  } else {
    LoadOfMode(c, k, mode, true, load);
  }
  if (k.code == 'w') CorrectHotWater(c, mode, load);
  // Tested after the hot-water correction, so that the state agrees with the load actually
  // written: a zero load gets the code of row 1 whichever way was chosen.
  if (load == 0) state = code(1);
  CString clause;
  clause.Format(" consumer.%s = %ld, consumer.%s = ", k.state, state, k.load);
  clause += Number(load);
  if (k.code == 'w' && Has("CODSCHHWOP") && c.Num("CODSCHHWOP") == 2 && mode != 4 && WithState(k) &&
      c.Num("CODSYSTH") == 2 && Has("LOADCIRC")) {
    double circ = load;
    if (Has("KOEFCIRC")) {
      circ = c.Num("KOEFCIRC") * c.Num("LOADCIRC");
    } else {
      // Without a KOEFCIRC column the coefficient comes from COMPAR: a load of 40 and a
      // coefficient of 0.1 give 4. If m_iCLOADCIRC is negative, circ stays equal to the load, 40.
      CCompar compar(m_pNet, "COMPAR");
      compar.RdCompar();
      if (compar.m_iCLOADCIRC >= 0) circ = compar.m_CLOADCIRC * load;
    }
    clause += ", consumer.LOADCIRC = " + Number(circ);
  }
  return clause;
}

// Gives a whole UPDATE, unlike LoadClause. A state of 1 holds the load at zero whatever the new
// mode. Mode 4 takes the maximum just when the state is 0 or has no column; under another state
// the stored load stands.
CString CEConsStateDlg::ModeClause(const EConsumer& c, const LoadKind& k, int mode) {
  double load = c.Num(k.load);
  if (Has(k.state) && c.Num(k.state) == 1) {
    load = 0;
  } else {
    const bool stateZero = !Has(k.state) || c.Num(k.state) == 0;
    LoadOfMode(c, k, mode, stateZero, load);
    if (k.code == 'w') CorrectHotWater(c, mode, load);
  }
  CString clause;
  clause.Format("UPDATE consumer SET consumer.%s = %d, consumer.%s = ", k.mode, mode, k.load);
  return clause + Number(load);
}

bool CEConsStateDlg::ReadEditNumber(double& value) {
  CString text;
  m_edit.GetWindowText(text);
  text.Trim();
  // A decimal comma is accepted, so "0,85" reads as 0.85.
  text.Replace(',', '.');
  const std::string s = text.GetString();
  char* end = nullptr;
  value = s.empty() ? 0 : std::strtod(s.c_str(), &end);
  // The empty text is tested first because end is still null then. A leftover character, as in
  // "12x", is refused, and so are infinities, NaN and numbers too large for a double.
  if (s.empty() || *end || !std::isfinite(value)) {
    AfxMessageBox(EbrasolText(IDS_EB_NOT_A_NUMBER), MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

void CEConsStateDlg::OnSelchangeValue() {
  if (m_SYSTEM == 2 || m_SYSTEM == 3 || m_SYSTEM == 5) {
    OnSelchangeValueOneLoad();
    return;
  }
  if (m_SYSTEM != 1) return;
  auto enableEdit = [&](bool on) {
    m_edit.EnableWindow(on);
    if (CWnd* w = GetDlgItem(IDC_EB_EDIT_LABEL)) w->EnableWindow(on);
  };
  const auto chosen = Selected();
  if (chosen.empty()) {
    AfxMessageBox(EbrasolText(IDS_EB_NONE_SELECTED), MB_OK);
    enableEdit(false);
    return;
  }
  CString text;
  if (m_value.GetCurSel() >= 0) m_value.GetLBText(m_value.GetCurSel(), text);
  const LoadKind* k = CurrentLoadKind();
  if (CurrentKind() == kLoad && text == EbrasolText(IDS_EB_RESTRICTED)) {
    // The share of one kind's load; every load at once ("Все Нагрузки") has none to show, and its
    // percentage is typed all the same.
    // Reckoned on the base the restriction takes (a mode not filled in, or one that gives no load,
    // on the load itself; mode 4 on the maximum); mode 0 has none.
    const EConsumer& c = chosen[0];
    // For all loads k is null, and the mode 0 put in its place skips the base, so the edit shows
    // 0.
    const int mode = k ? StoredMode(c, *k) : 0;
    double base = 0, p = 0;
    if (k && mode != 0) base = RestrictionBase(c, *k, mode);
    // A zero base would divide by zero, so the percentage stays 0. A load of 50 on a base of 200
    // shows "25.00". The figure comes from the first selected consumer, though the number typed is
    // applied to all of them.
    if (base != 0) p = 100 * c.Num(k->load) / base;
    CString shown;
    shown.Format("%5.2f", p);
    m_edit.SetWindowText(shown);
    enableEdit(true);
    if (CWnd* w = GetDlgItem(IDC_EB_EDIT_LABEL)) w->SetWindowText(EbrasolText(IDS_EB_PERCENT));
  } else if (CurrentKind() == kLoad || CurrentKind() == kMode) {
    enableEdit(false);
  }
}

// Without a valid component row every component is marked. Otherwise the chosen one joins the
// marks already held, without being entered twice.
void CEConsStateDlg::MarkComponents() {
  const int sel = m_comp.GetCurSel();
  if (sel < 0 || sel >= int(m_compCodes.size())) {
    m_marks = m_compCodes;
  } else if (std::find(m_marks.begin(), m_marks.end(), m_compCodes[sel]) == m_marks.end()) {
    m_marks.push_back(m_compCodes[sel]);
  }
  // Another regime of a network of one load changes every consumer's load: every component.
  if (ModeDiffers() || (m_SYSTEM == 5 && m_bGlobal)) m_marks = m_compCodes;
}

std::vector<EConsumer> CEConsStateDlg::StartChange() {
  MarkComponents();
  std::vector<EConsumer> chosen = Selected();
  // Seven steps per consumer: one for its write in OnChange and six for its flows in
  // RecomputeFlows, so three consumers make 21.
  m_progress.SetRange32(0, 7 * int(chosen.size()));
  m_progress.SetStep(1);
  return chosen;
}

void CEConsStateDlg::MarkForCalc() {
  // An empty list must stop here, as "IN ()" is not valid SQL. Marks 3 and 8 give "IN (3, 8)", and
  // rows whose CALC is not 2 keep their value.
  if (m_marks.empty() || (m_SYSTEM != 1 && m_SYSTEM != 2 && m_SYSTEM != 3 && m_SYSTEM != 5)) return;
  CString sql = UsesFirstTables() ? "UPDATE GLCOMP SET CALC=1 WHERE CALC=2 AND GLCOMP.GLCOMP IN ("
                                  : "UPDATE GLCOMPC SET CALC=1 WHERE CALC=2 AND GLCOMPC.GLCOMP IN (";
  for (size_t i = 0; i < m_marks.size(); ++i) {
    CString one;
    one.Format("%s%ld", i ? ", " : "", m_marks[i]);
    sql += one;
  }
  m_pNet->ExecuteSQLNet(sql + ")");
}

// Runs a change's writes in one transaction on the network base (joining one the caller holds):
// committed when they all succeed, else undone; a commit the base refuses undoes them as well.
bool CEConsStateDlg::WriteInOneTransaction(const std::function<bool()>& write) {
  BasesTransaction transaction;
  // A base that cannot transact goes on without a transaction begun; one that can but fails to
  // begin stops before anything is written.
  if (m_pNet->CanTransact() && !transaction.Begin(m_pNet)) return false;
  // Commit is reached after a successful write alone.
  return write() && transaction.Commit();
}

// The design flows of the changed consumers, in the transaction of the change.
bool CEConsStateDlg::RecomputeFlows(const std::vector<EConsumer>& changed) {
  if (!ReadSpecFlow(m_pNet)) return false;
  for (const EConsumer& c : changed) {
    // The record is read again from the base, since the EConsumer in hand still holds the values
    // from before the update.
    CRConsumer rec(m_pNet, "consumer");
    rec.SetCodeParam(c.codcons);
    if (rec.OpenNet("", CRecordset::none, "", UINT(-1)) != 1) return false;
    bool ok = true;
    // A consumer without a row or with node 0 is passed over and counts as done. The record is
    // closed before a failure is returned.
    if (!rec.IsEOF() && rec.m_NUMNODE != 0) ok = ClcGrealOneRec(m_pNet, m_pCity, &rec, m_SYSTEM) == 1;
    rec.Close();
    if (!ok) return false;
    m_progress.OffsetPos(6);
  }
  return true;
}

void CEConsStateDlg::OnChange() {
  if (m_SYSTEM == 2 || m_SYSTEM == 3 || m_SYSTEM == 5) {
    OnChangeOneLoad();
    return;
  }
  if (m_SYSTEM != 1) return;
  const bool circ = m_bCircActive;
  m_bCircActive = false;
  m_SYSTEM = KeyByte("SYSTEM");
  const CString savedCond = m_strCond;
  const Kind kind = CurrentKind();
  const LoadKind* k = CurrentLoadKind();
  const CString prop = CurrentPropertyText();
  // The extra condition has to be in place before StartChange reads the selection.
  if ((kind == kLoad || kind == kMode) && prop == EbrasolText(IDS_EB_LOAD_HW_OPEN))
    m_strCond += " AND consumer.codsysth=2";
  if ((kind == kLoad || kind == kMode) && prop == EbrasolText(IDS_EB_LOAD_HW_CLOSED))
    m_strCond += " AND consumer.codsysth=1";
  // Puts back the condition, the progress bar and the circulation flag. Every exit from here on
  // has to call it, or the narrowed condition would stay in force for the next selection.
  auto finish = [&]() {
    m_strCond = savedCond;
    m_progress.SetPos(0);
    m_bCircActive = circ;
  };
  CWaitCursor wait;
  const std::vector<EConsumer> chosen = StartChange();
  const int n = int(chosen.size());
  // The number of the edit, where the change takes one.
  double value = 0;
  const int way = m_value.GetCurSel();
  CString wayText;
  if (way >= 0) m_value.GetLBText(way, wayText);
  const bool needsNumber = kind == kShare || kind == kElevator || kind == kCirc ||
                           (kind == kLoad && wayText == EbrasolText(IDS_EB_RESTRICTED));
  // A load is set by a way of restriction; a city base without them offers none to set it by.
  if (n > 0 && kind == kLoad && way < 0) {
    AfxMessageBox(EbrasolText(IDS_EB_NO_WAYS), MB_ICONEXCLAMATION);
    finish();
    return;
  }
  if (n > 0 && needsNumber && !ReadEditNumber(value)) {
    finish();
    return;
  }
  // Both ends, 0 and 1, are allowed. The test is skipped where the base has no CLOADLIN, as
  // nothing is written then.
  if (n > 0 && kind == kShare && Has("CLOADLIN") && (value < 0 || value > 1)) {
    AfxMessageBox(EbrasolText(IDS_EB_SHARE_RANGE), MB_ICONEXCLAMATION);
    finish();
    return;
  }
  if (n > 0) {
    const bool ok = WriteInOneTransaction([&]() {
      for (const EConsumer& c : chosen) {
        CString s;
        const bool all = kind == kLoad && m_prop.GetCurSel() >= 0 &&
                         m_prop.GetCurSel() < int(m_loadCodes.size()) &&
                         m_loadCodes[m_prop.GetCurSel()] == 'a';
        if (kind == kLoad && (k || all)) {
          if (all) {
            bool hotWaterDone = false;
            for (char code : m_loadCodes) {
              const LoadKind* one = KindOf(code);
              // Two hot-water rows can share the code 'w', and writing both would assign the same
              // columns twice in one UPDATE. The 'a' row itself has no kind and is skipped.
              if (!one || !WithState(*one) || (code == 'w' && hotWaterDone)) continue;
              hotWaterDone = hotWaterDone || code == 'w';
              s += (s.IsEmpty() ? "UPDATE consumer SET" : " ,") + LoadClause(c, *one, way, value);
            }
          } else if (WithState(*k)) {
            s = "UPDATE consumer SET" + LoadClause(c, *k, way, value);
          }
        } else if (kind == kMode && k && WithMode(*k) && way >= 0 && way < int(m_valueCodes.size())) {
          s = ModeClause(c, *k, int(m_valueCodes[way]));
        } else if (kind == kSpecflow && Has("CODSPF") && m_prop.GetCurSel() >= 0 &&
                   m_prop.GetCurSel() < int(m_specflowCodes.size())) {
          s.Format("UPDATE consumer SET consumer.CODSPF = %ld", m_specflowCodes[m_prop.GetCurSel()]);
        } else if (kind == kShare && Has("CLOADLIN")) {
          s = "UPDATE consumer SET consumer.CLOADLIN = " + Number(value);
        } else if (kind == kElevator && Has("COEFEL")) {
          s = "UPDATE consumer SET consumer.COEFEL = " + Number(value);
        } else if (kind == kCirc && Has("KOEFCIRC")) {
          s = "UPDATE consumer SET consumer.KOEFCIRC = " + Number(value);
        }
        // An empty statement means the base lacks the columns or no usable row was chosen; the
        // consumer is left as it is and still counts as a step.
        if (!s.IsEmpty() && !WriteConsumer(c, s)) return false;
        m_progress.StepIt();
      }
      // Runs after the last write and inside the same transaction, so flows that cannot be
      // computed undo the changes too.
      return RecomputeFlows(chosen);
    });
    if (!ok) {
      AfxMessageBox(EbrasolText(IDS_EB_CHANGE_FAILED), MB_ICONEXCLAMATION);
      finish();
      return;
    }
    // These calls come after the commit, so a change that was undone does not reach them.
    FormCom(-1, m_SYSTEM);
    ConnectConsum(m_SYSTEM, m_HREGIME, -1, 0);
    VospraUstBound(-1, m_pNet, m_SYSTEM);
  }
  finish();
  // Runs outside the transaction. Refused input and failed changes return earlier, so they mark
  // nothing in the base.
  MarkForCalc();
}
