// The equipment symbol's parameters dialog (template 130), the symbol's property editing that runs
// it, and the symbol tool that places a symbol with one click.
#include <algorithm>

#include "jentrup/DrawLineInfo.h"
#include "jentrup/Options.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/InnerStruct.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/Grafstr.h"
#include "Texts.h"
#include "system/Profile.h"
#include "trosk/Recordsets.h"
#include "trosk/Viewer.h"
#include "ui/Controls.h"

namespace {

// The settings section of the fixed coefficients, with one key per figure number: a coefficient of
// 80 for figure 17 is kept as 17=80. FixedCoef reads it and OnMakeFixed writes it.
CString CoefSection() {
  return "PrimitivsCoef_";
}

CString FigureKey(int numfig) {
  CString k;
  k.Format("%d", numfig);
  return k;
}

// The names are compared without the blanks at either end. Both come by value, so trimming leaves
// the caller's strings as they were; two blank names count as the same.
bool SameName(CString a, CString b) {
  a.Trim();
  b.Trim();
  return a == b;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPrimitivParamDlg, CDialog)
ON_EN_CHANGE(IDC_PRIM_NAME, OnNameChange)
ON_CBN_CLOSEUP(IDC_PRIM_STATE, OnStateChange)
ON_CBN_SELCHANGE(IDC_PRIM_STATE, OnStateChange)
ON_LBN_SELCHANGE(IDC_PRIM_LINE_LIST, OnLineChange)
ON_BN_CLICKED(IDC_PRIM_TAKE_FIXED, OnTakeFixed)
ON_BN_CLICKED(IDC_PRIM_MAKE_FIXED, OnMakeFixed)
END_MESSAGE_MAP()

CPrimitivParamDlg::CPrimitivParamDlg(CWnd* pParent) : CDialog(IDD_PRIMITIV_PARAMS, pParent) {
  // Mode 1 counts a valve's opening in turns; otherwise it is counted in per cent. The labels, the
  // limits in OnOK and the opening passed on for the resistance all depend on this.
  m_nMode = GetModeCond();
}

void CPrimitivParamDlg::Show(int id, bool show, bool enable) {
  if (CWnd* w = GetDlgItem(id)) {
    w->ShowWindow(show ? SW_SHOW : SW_HIDE);
    w->EnableWindow(show && enable);
  }
}

// Gives the coefficient saved for this figure number, or the fallback when none is saved or there
// is no application.
int CPrimitivParamDlg::FixedCoef(int fallback) const {
  CRavletApp* app = GetRavletApp();
  if (!app) return fallback;
  return int(GetPrivateProfileInt(CoefSection(), FigureKey(m_nNumFig), fallback, app->SettingsPath()));
}

// The opening is asked for only when a valve (kind 1) is in state 2. The other states need no
// number, since UpdateStates works out the opening for states 0 and 1 itself.
void CPrimitivParamDlg::ShowOpening() {
  const bool partly = m_nWhatEq == 1 && m_nState == 2;
  Show(IDC_PRIM_OPENING_LABEL, partly);
  Show(IDC_PRIM_OPENING, partly);
  if (partly) {
    SetDlgItemText(IDC_PRIM_OPENING_LABEL, m_nMode == 1 ? "Кол-во оборотов" : "Процент открытия ");
    SetDlgItemInt(IDC_PRIM_OPENING, UINT(m_nOpening));
    SetDlgItemInt(IDC_PRIM_MAX_TURNS, UINT(m_nMaxTurns));
  }
}

// Fills the controls from the fields that OnEditProperties set before DoModal. The order matters:
// the base call puts the exchanged fields on screen first, and the steps after it replace some of
// them with the catalogue's, the settings' and the state record's values.
BOOL CPrimitivParamDlg::OnInitDialog() {
  // From here on OnNameChange does its work; change notices that arrive earlier, while the
  // controls are being created, are ignored.
  m_bReady = true;
  CDialog::OnInitDialog();
  CPrimitivArray& cat = trosk::PrimitivArray();
  SetDlgItemText(IDC_PRIM_TYPE, "Тип примитива " + cat.GetNumfigName(m_nNumFig));
  // The line types of a symbol on a pipe.
  m_list.SubclassDlgItem(IDC_PRIM_LINE_LIST, this);
  m_list.m_bLineTypes = 1;
  if (m_bPipeSymbol == 1) {
    m_list.SetCurSel(-1);
    m_list.FillLineTypes(2, m_nTroskType, 1, m_nLineType, m_nLineCode);
    if (m_list.GetCount() == 0)
      AfxMessageBox("Отсутствует информация о линиях для примитивов.", MB_ICONINFORMATION);
    for (int i = 0; i < m_list.GetCount(); ++i)
      if (BYTE(m_list.GetItemData(i)) == m_nLineType) m_list.SetCurSel(i);
    // When the symbol's own line type is not in the list, the first line is selected and its type
    // taken, so that the selection and m_nLineType agree.
    if (m_list.GetCurSel() < 0 && m_list.GetCount() > 0) {
      m_list.SetCurSel(0);
      m_nLineType = BYTE(m_list.GetItemData(0));
    }
    SetDlgItemText(IDC_PRIM_LINE_LABEL,
                   trosk::GetSystem() == 5 ? "Выбор типа линии" : "Выбор типа трубопровода");
  } else {
    Show(IDC_PRIM_LINE_LIST, false);
    Show(IDC_PRIM_LINE_LABEL, false);
  }
  m_strOrigName = m_strName;
  m_nOpening = 0;
  // In mode 2 the opening is a percentage, so its full value is 100; in mode 1 the number of turns
  // stays 0 until a record or the user gives it.
  m_nMaxTurns = m_nMode == 2 ? 100 : 0;
  SetDlgItemInt(IDC_PRIM_MAX_TURNS, UINT(m_nMaxTurns));
  SetDlgItemInt(IDC_PRIM_OPENING, 0);
  // The figure's fixed coefficient replaces the symbol's own.
  m_nCoef = FixedCoef(m_nCoef);
  // The ranges include negative values, as mirrored symbols have a negative coefficient and angles
  // may run either way.
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_PRIM_COEF_SPIN))) spin->SetRange(-1000, 1000);
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_PRIM_ANGLE_SPIN))) spin->SetRange(-360, 360);
  SetDlgItemInt(IDC_PRIM_COEF, UINT(m_nCoef), TRUE);
  SetDlgItemInt(IDC_PRIM_ANGLE, UINT(m_nAngle), TRUE);
  CheckDlgButton(IDC_PRIM_MIRROR, m_bMirror ? 1 : 0);
  m_bInsertName = 0;
  if (m_nMode == 1 && m_nWhatEq == 1) {
    Show(IDC_PRIM_OPENING_LABEL, true);
    Show(IDC_PRIM_MAX_TURNS, true);
    Show(IDC_PRIM_MAX_LABEL, true);
  }
  // The state.
  const int state = m_pDoc ? m_pDoc->GetEquipState(m_strName, m_nWhatEq) : 255;
  // 255 is the answer for an unknown state; the dialog then starts from state 0.
  m_nState = BYTE(state == 255 ? 0 : state);
  m_nOrigState = m_nState;
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PRIM_STATE));
  combo->ResetContent();
  // From here on 0 means that the symbol has no state: the combo stays empty and OnOK does not
  // call UpdateStates.
  if (m_nNecCond == 255) m_nNecCond = 0;
  CRavletApp* app = GetRavletApp();
  if (m_nNecCond >= 1 && m_nNecCond <= 9) {
    Show(IDC_PRIM_STATE, true);
    // A state without a text gets no entry, so a position in the combo is not a state number: if
    // state 1 has no text, the entry after state 0 is state 2. The number is therefore kept as
    // item data and must be read from there.
    for (BYTE n = 0; n <= 4; ++n) {
      if (!app || !app->m_pEqstate || !app->m_pEqstate->GetInfo(m_nNecCond, n)) continue;
      CString text = app->m_pEqstate->m_NSTATE;
      CString trimmed = text;
      trimmed.Trim();
      if (trimmed.IsEmpty()) continue;
      const int i = combo->AddString(text);
      combo->SetItemData(i, n);
      if (n == m_nState) combo->SetCurSel(i);
    }
  }
  // The name.
  if (m_bNamed) {
    for (int id : {IDC_PRIM_NAME, IDC_PRIM_NAME_LABEL, IDC_PRIM_SELECT_NAME, IDC_PRIM_INSERT_NAME})
      Show(id, true);
    // The box is ticked on screen only; m_bInsertNameBox follows when OnOK calls UpdateData.
    CheckDlgButton(IDC_PRIM_INSERT_NAME, 1);
  } else {
    m_bInsertNameBox = FALSE;
  }
  // A name label that already exists can be selected but not inserted again; without one the
  // selecting box is disabled instead.
  if (m_pDoc && m_pDoc->FindNameLabel(m_strName, m_nStructKind)) {
    CheckDlgButton(IDC_PRIM_INSERT_NAME, 0);
    GetDlgItem(IDC_PRIM_INSERT_NAME)->EnableWindow(FALSE);
    m_bInsertNameBox = FALSE;
  } else {
    GetDlgItem(IDC_PRIM_SELECT_NAME)->EnableWindow(FALSE);
  }
  // A structural node's title.
  if (m_nStructKind != 0) {
    // A structural node gets no name label from this dialog, whatever the steps above have set.
    GetDlgItem(IDC_PRIM_INSERT_NAME)->EnableWindow(FALSE);
    CheckDlgButton(IDC_PRIM_INSERT_NAME, 0);
    m_bInsertNameBox = FALSE;
    Show(IDC_PRIM_NODE_LABEL, true);
    Show(IDC_PRIM_NODE, true);
    SetDlgItemText(IDC_PRIM_NODE_LABEL, m_nStructKind == 1 ? "Имя внешнего узла" : "Имя внутреннего узла");
    CString title;
    // In system 1 the number's parity names the pipe: 8 is titled as on the return pipe, 7 as on
    // the supply pipe.
    if (trosk::GetSystem() == 1)
      title.Format("%d %s", m_nLinkedNo, m_nLinkedNo % 2 == 0 ? "на обратной" : "на подающей");
    else
      title.Format("%d  ", m_nLinkedNo);
    // An outer node is shown by the outer connection it stands for.
    if (m_nStructKind == 1) {
      // A structure number of -1 means none is set, and the linked number is used. The title stays
      // UNKNOWN when the document has no outer connection with that number.
      const int number = m_nStructNo != -1 ? m_nStructNo : m_nLinkedNo;
      title = "UNKNOWN";
      if (m_pDoc)
        for (const CNodeExtItem& e : m_pDoc->m_nodeExts)
          if (e.nodExt == BYTE(number)) {
            title = m_pDoc->FormatNodeExt(e);
            break;
          }
    }
    SetDlgItemText(IDC_PRIM_NODE, title);
  }
  GetDlgItem(IDC_PRIM_OPENING)->EnableWindow(FALSE);
  // A valve: its opening, turns and diameter from its record.
  CEquipState* record = m_pDoc ? m_pDoc->FindState(m_strName, 1) : nullptr;
  if (m_nWhatEq == 1) {
    if (record) {
      m_nOpening = record->m_nOpen;
      m_nMaxTurns = record->m_nNumRollV;
      SetDlgItemInt(IDC_PRIM_MAX_TURNS, UINT(m_nMaxTurns));
      SetDlgItemInt(IDC_PRIM_OPENING, UINT(m_nOpening));
    }
    ShowOpening();
    // UpdateStates takes the full opening of state 1 from m_nMaxTurns, so in percentage mode this
    // must be 100. The record's own number is brought to the same value.
    if (m_nMode == 2 && record && m_nMaxTurns != 100) {
      m_nMaxTurns = 100;
      SetDlgItemInt(IDC_PRIM_MAX_TURNS, 100);
      record->m_nNumRollV = 100;
    }
    // Without a record the valve takes the diameter of the pipe that carries its name.
    m_dValveDiameter = record ? record->m_dDiam : (m_pDoc ? m_pDoc->GetDiameterByName(m_strName) : 50.0);
    CString d;
    // The format pads to seven characters, so 50 becomes two blanks and 50.00; the trim takes the
    // blanks off.
    d.Format("%7.2f", m_dValveDiameter);
    d.Trim();
    SetDlgItemText(IDC_PRIM_DIAMETER, d);
    Show(IDC_PRIM_DIAMETER, true);
    Show(IDC_PRIM_DIAMETER_LABEL, true);
  } else {
    Show(IDC_PRIM_DIAMETER, false);
    Show(IDC_PRIM_DIAMETER_LABEL, false);
  }
  if (m_bNamed) {
    // A limit of 0 would make an edit control accept its largest length, hence at least 1.
    static_cast<CEdit*>(GetDlgItem(IDC_PRIM_NAME))->SetLimitText(UINT(std::max(1, m_nNameLen)));
    // Setting the text of a single-line edit sends a change notice, so OnNameChange runs here and
    // loads the state that belongs to the name.
    SetDlgItemText(IDC_PRIM_NAME, m_strName);
  }
  // The distance along a branch.
  if (m_bShowDistance) {
    m_strDistance.Format("%.2f", m_dDistance);
    Show(IDC_PRIM_DISTANCE, true);
    Show(IDC_PRIM_DISTANCE_LABEL, true);
  } else {
    m_strDistance = "0";
    Show(IDC_PRIM_DISTANCE, false);
    Show(IDC_PRIM_DISTANCE_LABEL, false);
  }
  SetDlgItemText(IDC_PRIM_DISTANCE, m_strDistance);
  // The entry end of pumps and regulators on the structure.
  if ((m_nWhatEq == 10 || m_nWhatEq == 41) && m_nStruct == 1) {
    for (int id : {IDC_PRIM_ENTRY_LABEL, IDC_PRIM_ENTRY_NODE1, IDC_PRIM_ENTRY_NODE2}) Show(id, true);
    SetDlgItemText(IDC_PRIM_ENTRY_NODE1, m_strNode1);
    SetDlgItemText(IDC_PRIM_ENTRY_NODE2, m_strNode2);
    // Any entry other than 1 is shown as the second node, so one of the two buttons is marked from
    // the start.
    CheckDlgButton(IDC_PRIM_ENTRY_NODE1, m_nEntry == 1);
    CheckDlgButton(IDC_PRIM_ENTRY_NODE2, m_nEntry != 1);
  }
  return TRUE;
}

// Carries the plain fields in both directions. The name, state, diameter, distance and line type
// are not exchanged here; the handlers and OnOK read those themselves. A field that does not hold
// a whole number makes UpdateData fail, and OnOK then leaves the dialog open.
void CPrimitivParamDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_PRIM_TAKE_FIXED, m_bTakeFixed);
  DDX_Check(pDX, IDC_PRIM_MAKE_FIXED, m_bMakeFixed);
  DDX_Check(pDX, IDC_PRIM_INSERT_NAME, m_bInsertNameBox);
  DDX_Check(pDX, IDC_PRIM_MIRROR, m_bMirror);
  DDX_Check(pDX, IDC_PRIM_SELECT_NAME, m_bSelectName);
  DDX_Text(pDX, IDC_PRIM_ANGLE, m_nAngle);
  DDX_Text(pDX, IDC_PRIM_COEF, m_nCoef);
}

// Keeps the name within its limit and shows the state of the equipment that already has the typed
// name. It runs on each keystroke, so a half-typed name can briefly match another record.
void CPrimitivParamDlg::OnNameChange() {
  if (!m_bReady) return;
  CString name;
  GetDlgItemText(IDC_PRIM_NAME, name);
  // With a limit of 12, a name of 14 characters loses its last two. Setting the text can call this
  // handler again, but the shortened name passes the test, so that ends after one round.
  if (m_nNameLen > 0 && name.GetLength() > m_nNameLen) {
    name = name.Left(m_nNameLen);
    SetDlgItemText(IDC_PRIM_NAME, name);
  }
  if (m_nNecCond == 0 || !m_pDoc) return;
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PRIM_STATE));
  // A known name brings its record's state, opening and turns into the dialog, in place of what
  // was shown before.
  if (const CEquipState* s = m_pDoc->FindState(name, m_nWhatEq)) {
    m_nOpening = s->m_nOpen;
    m_nMaxTurns = s->m_nNumRollV;
    m_nState = s->m_nState;
    SetDlgItemInt(IDC_PRIM_MAX_TURNS, UINT(m_nMaxTurns));
    for (int i = 0; i < combo->GetCount(); ++i)
      if (combo->GetItemData(i) == m_nState) combo->SetCurSel(i);
    ShowOpening();
    if (m_nWhatEq == 1) {
      CString d;
      d.Format("%7.2f", s->m_dDiam);
      d.Trim();
      SetDlgItemText(IDC_PRIM_DIAMETER, d);
    }
  } else {
    Show(IDC_PRIM_OPENING_LABEL, false);
    Show(IDC_PRIM_OPENING, false);
    // The combo goes to its second entry. Selecting from code sends no notice, so m_nState keeps
    // its old value until OnOK reads the combo.
    combo->SetCurSel(1);
    m_nOpening = 0;
    // The pipe that carries the name gives the diameter (50 when none does).
    if (m_nWhatEq == 1) {
      CString d;
      d.Format("%7.2f", m_pDoc->GetDiameterByName(name));
      d.Trim();
      SetDlgItemText(IDC_PRIM_DIAMETER, d);
    }
  }
}

// Connected to both the selection change and the closing of the list, so it may run twice for one
// choice; the second run gives the same result. With nothing selected the state stays as it was.
void CPrimitivParamDlg::OnStateChange() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PRIM_STATE));
  const int i = combo->GetCurSel();
  if (i >= 0) m_nState = BYTE(combo->GetItemData(i));
  ShowOpening();
}

void CPrimitivParamDlg::OnLineChange() {
  const int i = m_list.GetCurSel();
  if (i >= 0) m_nLineType = BYTE(m_list.GetItemData(i));
}

// Ticking the box puts the figure's saved coefficient back in the field and disables the saving
// box, so the two cannot be ticked one after the other. Without a saved value m_nCoef is shown.
void CPrimitivParamDlg::OnTakeFixed() {
  if (IsDlgButtonChecked(IDC_PRIM_TAKE_FIXED)) {
    m_nCoef = FixedCoef(m_nCoef);
    SetDlgItemInt(IDC_PRIM_COEF, UINT(m_nCoef), TRUE);
    GetDlgItem(IDC_PRIM_MAKE_FIXED)->EnableWindow(FALSE);
  } else {
    GetDlgItem(IDC_PRIM_MAKE_FIXED)->EnableWindow(TRUE);
  }
}

// Saves the coefficient for the figure number, so every symbol of this figure opens with it from
// then on. The write happens at the click and is not undone by Cancel, and unticking the box does
// not remove the key.
void CPrimitivParamDlg::OnMakeFixed() {
  if (IsDlgButtonChecked(IDC_PRIM_MAKE_FIXED)) {
    // Brings the typed coefficient into m_nCoef; without this the value from before the edit would
    // be saved.
    if (!UpdateData(TRUE)) return;
    CString v;
    v.Format("%d", m_nCoef);
    if (CRavletApp* app = GetRavletApp())
      WritePrivateProfileString(CoefSection(), FigureKey(m_nNumFig), v, app->SettingsPath());
    GetDlgItem(IDC_PRIM_TAKE_FIXED)->EnableWindow(FALSE);
  } else {
    GetDlgItem(IDC_PRIM_TAKE_FIXED)->EnableWindow(TRUE);
  }
}

// Writes the state, opening, turns and diameter to the equipment's record in the document, which
// is found by name and equipment kind. A rename moves the old record to the new name or merges it
// into one that already has it; when no record exists, one is added. It needs m_strOrigName to
// hold the old name still.
void CPrimitivParamDlg::UpdateStates(const CString& name, bool renamed) {
  // The state chosen in the combo is m_nState already (OK takes it before its checks).
  if (!m_pDoc) return;
  BOOL ok = FALSE;
  m_nOpening = int(GetDlgItemInt(IDC_PRIM_OPENING, &ok, FALSE));
  m_nMaxTurns = int(GetDlgItemInt(IDC_PRIM_MAX_TURNS, &ok, FALSE));
  // For 12 turns, state 0 stores an opening of 0 and state 1 an opening of 12; in state 2 the
  // typed number stands.
  if (m_nState == 0) m_nOpening = 0;
  if (m_nState == 1) m_nOpening = m_nMaxTurns;
  CEquipState* record = m_pDoc->FindState(name, m_nWhatEq);
  // The state before the change is kept in m_nStateRead. OnEditProperties compares the two
  // afterwards and recalculates the resistance when they differ.
  const auto take = [&](CEquipState& r) {
    if (r.m_nState != m_nState) m_pDoc->m_bStatesChanged = TRUE;
    r.m_nStateRead = r.m_nState;
    r.m_nState = m_nState;
  };
  if (renamed) {
    CEquipState* old = m_pDoc->FindState(m_strOrigName, m_nWhatEq);
    // Both names have a record: the one under the new name takes the state and the old one is
    // erased, so the equipment is not listed twice.
    if (record) {
      take(*record);
      if (old) {
        // Erasing moves the elements behind the gap, so a pointer into the list may no longer
        // point at the same record. The name is copied first and the record looked up again with
        // it.
        const CString kept = record->m_strNamObj;
        m_pDoc->m_equipStates.erase(m_pDoc->m_equipStates.begin() + (old - m_pDoc->m_equipStates.data()));
        record = m_pDoc->FindState(kept, m_nWhatEq);
      }
    } else if (old) {
      old->m_strNamObj = TrimTrailingBlanks(name);
      take(*old);
      record = old;
    }
  } else if (record && record->m_nState != m_nState) {
    take(*record);
  }
  if (!record) {
    CEquipState s(m_nMode);
    s.m_nNumNode = m_pDoc->m_nNumNode;
    s.m_strNamObj = s.m_strNamObjOld = TrimTrailingBlanks(name);
    s.m_nWhatEq = m_nWhatEq;
    // 255 is not a state the combo offers, so a new record counts as changed and a new valve gets
    // its resistance calculated.
    s.m_nStateRead = 255;
    s.m_nState = m_nState;
    // OnEditProperties recalculates the resistance only for records with a non-zero m_nValveFlag.
    if (m_nWhatEq == 1) s.m_nCodTv = 14, s.m_nValveFlag = 1;
    m_pDoc->m_equipStates.push_back(s);
    // The pointer is taken after push_back, since adding an element may move the whole list.
    record = &m_pDoc->m_equipStates.back();
    if (!renamed) m_pDoc->m_bStatesChanged = TRUE;
  }
  record->m_nOpen = m_nOpening;
  record->m_nNumRollV = m_nMaxTurns;
  if (m_nWhatEq == 1) record->m_dDiam = m_dValveDiameter;
}

// Reads and checks everything first, then writes the states and closes the dialog. A refusal shows
// its message, sets m_bValid to 0 and returns with the dialog still open, so the user can correct
// the field.
void CPrimitivParamDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_bValid = 1;
  if (m_nWhatEq == 1) {
    CString d;
    GetDlgItemText(IDC_PRIM_DIAMETER, d);
    // atof gives 0 for a text that does not start with a number.
    m_dValveDiameter = atof(d);
  }
  // The distance keeps two decimals at most.
  GetDlgItemText(IDC_PRIM_DISTANCE, m_strDistance);
  // For "12.345" the point is at 2 and the length is 6, which leaves three decimals, and the text
  // is refused; "12.34" leaves two and passes. A text without a point is not tested.
  const int point = m_strDistance.Find('.');
  if (point >= 0 && m_strDistance.GetLength() - point - 1 > 2) {
    AfxMessageBox("Несоответсвие шаблону (поле Расстояние)");
    m_bValid = 0;
    return;
  }
  m_dDistance = atof(m_strDistance);
  // The name is checked here; it and the states are taken only once every check has passed, so
  // that an OK refused and then cancelled leaves the document's state records as they were.
  CString name = m_strName;
  bool renamed = false;
  if (m_bNamed) {
    GetDlgItemText(IDC_PRIM_NAME, name);
    CString trimmed = name;
    trimmed.Trim();
    if (trimmed.IsEmpty()) {
      AfxMessageBox("Необходимо ввести имя.", MB_ICONEXCLAMATION);
      m_bValid = 0;
      return;
    }
    // A name that differs only in outer blanks does not count as a rename and skips the search for
    // duplicates.
    if (!SameName(name, m_strOrigName)) {
      // Looks for another symbol with the typed name and the same equipment kind, or the same
      // figure when the kind is 255. The edited symbol still has its old name here, so it does not
      // find itself. When several match, the last one counts.
      const CDrawPrimitiv* other = nullptr;
      if (m_pDoc)
        for (CDrawObj* o : m_pDoc->m_objects)
          if (auto* p = dynamic_cast<CDrawPrimitiv*>(o))
            if (SameName(p->m_strName, name) &&
                (m_nWhatEq == 255 ? p->m_nNumFig == m_nNumFig : p->m_prim.nWhatEq == m_nWhatEq))
              other = p;
      // True means that the name may be used: no other symbol has it, or the cases below allow the
      // repetition.
      bool taken = other == nullptr;
      if (other) {
        // A symbol of the structure and one of the plain scheme may share a name.
        if ((m_bStructSymbol != 0) != (other->m_bStruct != 0)) {
          taken = true;
        } else if (m_bStructSymbol && other->m_bStruct && other->m_nTypeInNode != m_nStructKind) {
          // Two structural symbols may share a name when their kinds differ and the opposite place
          // is free. If this symbol is of kind 1 and the other of kind 2, k is 2 and a symbol of
          // kind 3 - 2 = 1 with that name is looked for; finding one refuses the name.
          const int k = other->m_nTypeInNode != 0 ? other->m_nTypeInNode : m_nStructKind;
          taken = true;
          for (CDrawObj* o : m_pDoc->m_objects)
            if (auto* p = dynamic_cast<CDrawPrimitiv*>(o))
              if (p->m_bStruct && p->m_nTypeInNode == 3 - k && SameName(p->m_strName, name)) taken = false;
        }
      }
      if (!taken) {
        AfxMessageBox("Необходимо ввести имя, отличное от существующего.", MB_ICONEXCLAMATION);
        m_bValid = 0;
        return;
      }
      // Equipment is one row of the node's equipment tables whichever scheme type shows it: a name
      // the same symbol carries on a scheme of another type of the node is that equipment's, and is
      // refused here (the save leaves that row to the other type and writes the symbol as a valve
      // of its own). Structural symbols are numbered per scheme and may repeat.
      if (m_pDoc && !m_bStructSymbol &&
          !m_pDoc->IsNameFreeInOtherTypes(trosk::PrimitivArray().GetNumfigCodequip(m_nNumFig),
                                          trosk::PrimitivArray().GetNumfigCodTpequip(m_nNumFig), name, "valve")) {
        AfxMessageBox(RavletText(IDS_EQUIP_NAME_IN_OTHER_TYPE,
                                 "Выбранное наименование оборудования уже \n используется в другом типе схем.\n "
                                 "Необходимо ввести другое имя."),
                      MB_ICONSTOP);
        m_bValid = 0;
        return;
      }
      renamed = true;
    }
  }
  // The state is read from the combo, not from the last notice, because OnNameChange may have
  // moved the selection without changing m_nState.
  if (m_nNecCond != 0) {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PRIM_STATE));
    if (combo->GetCurSel() >= 0) m_nState = BYTE(combo->GetItemData(combo->GetCurSel()));
  }
  // In state 2 the opening must lie strictly between closed and full: with 12 turns 1 to 11 pass,
  // and in per cent 1 to 99. The end values belong to states 0 and 1. Text that is not a number
  // reads as 0 and is refused here too.
  if (m_nWhatEq == 1) {
    BOOL ok = FALSE;
    m_nMaxTurns = int(GetDlgItemInt(IDC_PRIM_MAX_TURNS, &ok, FALSE));
    m_nOpening = int(GetDlgItemInt(IDC_PRIM_OPENING, &ok, FALSE));
    const char* refusal = nullptr;
    // Without a number of turns the opening could not be turned into a percentage, so mode 1
    // refuses 0 in any state.
    if (m_nMode == 1 && m_nMaxTurns == 0) refusal = "  Необходимо ввести максимальное число оборотов.";
    if (!refusal && m_nState == 2) {
      if (m_nMode == 1) {
        if (m_nOpening >= m_nMaxTurns)
          refusal = " Необходимо ввести число оборотов < максимального.";
        else if (m_nOpening <= 0)
          refusal = " Необходимо ввести число оборотов > 0.";
      } else {
        if (m_nOpening >= 100)
          refusal = " Необходимо ввести % открытия < 100.";
        else if (m_nOpening <= 0)
          refusal = " Необходимо ввести  % открытия > 0.";
      }
    }
    if (refusal) {
      AfxMessageBox(refusal, MB_ICONEXCLAMATION);
      m_bValid = 0;
      return;
    }
  }
  // The name that will be kept is tested, so an unchanged name containing a quote is refused as
  // well.
  const CString& taken = renamed ? name : m_strName;
  if (taken.Find('\'') >= 0 || taken.Find('"') >= 0) {
    AfxMessageBox("Имя не должно содержать символов:\n апостроф или кавычка", MB_ICONEXCLAMATION);
    m_bValid = 0;
  }
  if (!m_bValid) return;
  if (m_bNamed) {
    // UpdateStates finds the old record through m_strOrigName, so that field takes the new name
    // only after the call.
    if (m_nNecCond != 0) UpdateStates(name, renamed);
    if (renamed) m_strName = name;
    m_strOrigName = name;
  } else if (m_nNecCond != 0) {
    UpdateStates(m_strName, false);
  }
  // Switches the view to tool 9 and sets m_bInsertName, upon which OnEditProperties gives the name
  // to the document as its current text.
  if (m_bInsertNameBox && m_bNamed) {
    CTrosk::s_nToolKind = 9;
    m_bInsertName = 1;
  }
  if ((m_nWhatEq == 10 || m_nWhatEq == 41) && m_nStruct == 1)
    m_nEntry = IsDlgButtonChecked(IDC_PRIM_ENTRY_NODE1) ? 1 : 2;
  // The dialog is closed directly; the base class's OnOK would only exchange the data a second
  // time.
  EndDialog(IDOK);
}

// ---- The symbol's property editing

void CTroskDoc::RecalcValveResistance(CEquipState& s) {
  // In turns, 3 of 8 give 300 / 8 = 37 per cent, with the fraction dropped. A record without a
  // number of turns leaves -1, and the resistance is not changed.
  int opening = -1;
  if (GetModeCond() == 1) {
    if (s.m_nNumRollV != 0) opening = s.m_nOpen * 100 / s.m_nNumRollV;
  } else {
    opening = s.m_nOpen;
  }
  if (opening == -1) return;
  // The valve types' resistances live in the meta base, or beside the valves in the network base.
  CDatabNet* meta = GetCurDB(0);
  CDatabNet* db = meta && meta->isTable("RESVALVE") >= 0 ? meta : GetCurDB(4);
  if (!db || db->isTable("RESVALVE") < 0) return;
  // A negative answer is no resistance but a refusal (an opening outside 1-99 per cent, a diameter
  // below 10, a type without rows): the valve keeps the resistance it has.
  const float res = ResPtClv(db, s.m_nCodTv, opening, float(s.m_dDiam));
  if (res < 0) return;
  s.m_dResPrev = s.m_dRes;
  s.m_dRes = res;
}

// Runs the dialog on a symbol and takes its answers into the symbol, its label, the bound pipes
// and the valve's resistance. False means Cancel; a new symbol has then been deleted, so the
// caller must not use the pointer again.
bool CDrawPrimitiv::OnEditProperties(CTrosk* view) {
  CTroskDoc* doc = m_pDoc;
  CPrimitivArray& cat = trosk::PrimitivArray();
  CPrimitivParamDlg dlg(view);
  dlg.m_pDoc = doc;
  dlg.m_strName = m_strName;
  dlg.m_nLinkedNo = m_nAux2;
  dlg.m_nCoef = m_prim.nCoefX;
  // The sign of the first coefficient carries the mirroring: 60 is plain and -60 is mirrored.
  dlg.m_bMirror = m_prim.nCoefX <= 0;
  dlg.m_nAngle = m_prim.nAngle % 360;
  dlg.m_nNumFig = m_nNumFig;
  dlg.m_bStructSymbol = cat.IsStruct(m_nNumFig);
  dlg.m_nStruct = m_bStruct ? 1 : 0;
  dlg.m_nWhatEq = m_prim.nWhatEq;
  dlg.m_nNecCond = m_prim.nNecCond;
  dlg.m_bPipeSymbol = m_prim.bNecPipe;
  dlg.m_dDistance = m_prim.dDistance;
  dlg.m_nStructNo = m_nExtNumber;
  dlg.m_nEntry = m_prim.nEntry;
  dlg.m_nStructKind = m_nTypeInNode;
  dlg.m_nTroskType = doc ? doc->m_nSxem : 0;
  dlg.m_nLineType = m_nCodObj;
  dlg.m_bNew = m_bNew ? 1 : 0;
  dlg.m_bShowDistance = doc && doc->m_nVidObj == 0;
  dlg.m_bNamed = m_prim.bNecName;
  // These names stay when no bound pipe with the symbol's name is found.
  dlg.m_strNode1 = "[UNKNOWN NODE 1]";
  dlg.m_strNode2 = "[UNKNOWN NODE 2]";
  // A pump or a regulator of the structure chooses its entry among the two nodes of the pipe that
  // carries its name: they are named as the binding of that pipe names them.
  if (doc && m_bStruct && (m_prim.nWhatEq == 10 || m_prim.nWhatEq == 41))
    for (CDrawObj* o : doc->m_objects) {
      auto* pipe = dynamic_cast<CDrawPoly*>(o);
      // Only a line object with figure 0 counts as the pipe, and the search stops at the first one
      // that also has a binding.
      if (!pipe || pipe->m_nNumFig != 0 || !SameName(pipe->m_strName, m_strName)) continue;
      const CInnerEdge* e = doc->FindStructEdgeOf(pipe->m_nIdObj);
      if (!e) continue;
      dlg.m_strNode1 = doc->GetStructNodeName(e->nNode1, e->codDisp1);
      dlg.m_strNode2 = doc->GetStructNodeName(e->nNode2, e->codDisp2);
      break;
    }
  dlg.m_nNameLen = doc ? doc->GetMaxNameLength(m_prim.nWhatEq) : 12;
  // A name length of 0 skips the dialog: the symbol stays as it is and the caller gets true.
  if (dlg.m_nNameLen == 0) return true;
  const CString oldName = m_strName;
  // The values before the dialog, against which its answers are compared. The angle is reduced as
  // it was for the dialog, so a stored 365 is shown as 5 and stays 365 if the user leaves it.
  const int oldAngle = m_prim.nAngle % 360, oldCoef = m_prim.nCoefX;
  if (dlg.DoModal() != IDOK) {
    if (m_bNew && doc) doc->DeleteObject(this);  // the symbol is gone with it
    return false;
  }
  if (doc) doc->SetModifiedFlag();
  m_prim.dDistance = dlg.m_dDistance;
  m_prim.nEntry = dlg.m_nEntry;
  if (m_bNew && m_prim.nNecCond == 1 && doc) doc->m_bNewStateEquip = TRUE;
  // The symbol's name label: the one placed for its figure, else the one of its name and place in
  // the structure (another symbol's label of the same name is not this one's).
  const auto nameLabel = [&](const CString& name) {
    CDrawText* label = doc ? doc->FindLabelByFigure(name, m_nNumFig) : nullptr;
    return label ? label : doc ? doc->FindNameLabel(name, m_nTypeInNode) : nullptr;
  };
  // The old label must be looked up under the old name, so this comes before the symbol takes its
  // new one.
  if (!oldName.IsEmpty() && oldName != dlg.m_strName && doc) {
    if (CDrawText* label = nameLabel(oldName)) label->m_strName = dlg.m_strName;
    // Equipment of the structure: the pipes it stands on, and their bindings, carry its name too
    // (the save writes the bindings by that name).
    if (m_bStruct) {
      CString old = oldName;
      old.Trim();
      // Bindings with an empty name are passed over. A binding's object is renamed along with it
      // only when it is a line; an idObj of 0 means there is none.
      for (CInnerEdge& e : doc->m_innerEdges) {
        CString bound = e.name;
        bound.Trim();
        if (bound.IsEmpty() || bound != old) continue;
        e.name = dlg.m_strName;
        if (CDrawObj* pipe = e.idObj ? doc->FindObjectById(e.idObj) : nullptr)
          if (dynamic_cast<CDrawPoly*>(pipe)) pipe->m_strName = dlg.m_strName;
      }
    }
  }
  m_strName = dlg.m_strName;
  // The angle and the size are taken as the dialog gives them; a changed angle alone leaves the
  // size along the symbol (a stretched symbol's second coefficient) as it was.
  if (dlg.m_nAngle != oldAngle) m_prim.nAngle = dlg.m_nAngle;
  // A symbol stretched to 60 by 90 keeps its 90 while the dialog still says 60; a new value of 80
  // sets both coefficients to 80.
  if (dlg.m_nCoef != std::abs(oldCoef)) {
    m_prim.nCoefX = dlg.m_nCoef;
    m_prim.nCoefY = dlg.m_nCoef;
  }
  // The sign is set after the size: with the mirror box newly ticked, 60 becomes -60, and
  // unticking it turns -60 back.
  if ((dlg.m_bMirror != 0) != (m_prim.nCoefX < 0)) m_prim.nCoefX = -m_prim.nCoefX;
  m_prim.bRecalc = 1;
  if (m_prim.bNecPipe == 1 && dlg.m_nLineType != 0) {
    // The undo record is pushed while m_nCodObj still holds the old line type. A new symbol needs
    // none, as PlacePrimitiv has already recorded its creation.
    if (!m_bNew && dlg.m_nLineType != m_nCodObj && doc) {
      m_nUndoOp = 4;
      doc->PushUndo(this);
    }
    m_nCodObj = dlg.m_nLineType;
    sDrawLineSet line;
    line.CODOBJ = m_nCodObj;
    if (CDrawLineInfo* lines = GetDrawLineInfo(); lines && lines->GetObjectA(&line)) {
      m_clrAux = line.ICOLBOUM;
      // The pen is at least 1 wide, even where the line's description gives 0.
      m_pen.lopnWidth.x = m_pen.lopnWidth.y = std::max<int>(1, line.WIDTH);
    }
  }
  if (dlg.m_bSelectName && view && doc)
    if (CDrawText* label = nameLabel(m_strName)) view->Select(label, true);
  if (dlg.m_bInsertName && doc) {
    doc->m_strCurText = m_strName;
    doc->m_nNameMark = m_nNumFig;
  }
  // A valve whose state changed takes the resistance of its type at its opening.
  if (doc && m_prim.nWhatEq == 1)
    if (CEquipState* s = doc->FindState(m_strName, m_prim.nWhatEq);
        s && s->m_nState != s->m_nStateRead && s->m_nValveFlag != 0)
      doc->RecalcValveResistance(*s);
  // Cleared only here, because the steps above still have to tell a new symbol from an edited one.
  m_bNew = FALSE;
  RecalcHandles(view);
  if (view) view->Invalidate(FALSE);
  return true;
}

// ---- The symbol tool

int CRavletApp::ChosenPrimitiv(int sxem, bool structural) const {
  const auto it = m_primitivChoice.find(sxem);
  const int chosen = it == m_primitivChoice.end() ? 0 : (structural ? it->second.second : it->second.first);
  if (chosen > 0 && trosk::PrimitivArray().IsValid(chosen)) return chosen;
  for (int i = 1; i < trosk::PrimitivArray().GetSize(); ++i)
    if (trosk::PrimitivArray().IsValid(i)) return i;
  return 0;
}

// The tool is a static value, so it holds for all views at once; the menu check below reads the
// same value.
void CTrosk::OnToolPrimitiv() {
  s_nToolKind = 11;
}

void CTrosk::OnUpdateToolPrimitiv(CCmdUI* cmd) {
  cmd->SetCheck(s_nToolKind == 11);
}

// Adds a plain symbol at the clicked point, selects it and runs its dialog at once. The symbol is
// in the document before the dialog opens, so a Cancel has to take out both the symbol and its
// undo record. Returns null when there is no document or the user cancels.
CDrawPrimitiv* CTrosk::PlacePrimitiv(CPoint client) {
  CTroskDoc* doc = GetDocument();
  CRavletApp* app = GetRavletApp();
  if (!doc) return nullptr;
  const CPoint scheme = ClientToScheme(client);
  // Object coordinates are hundredths of a scheme unit: a click at 12, 7 on the scheme gives 1200,
  // 700.
  const CPoint p(scheme.x * 100, scheme.y * 100);
  auto* sym = new CDrawPrimitiv(CRect(p, p));
  sym->m_bStored = 0;
  sym->m_nSxem = doc->m_nSxem;
  sym->m_nIdObj = doc->m_nLastIdObj + 1;
  sym->m_nUndoOp = 1;
  doc->Add(sym);
  sym->m_prim.nAngle = 0;
  sym->m_pen.lopnColor = RGB(0, 255, 0);
  sym->m_clrAux = RGB(0, 0, 255);
  // Tells OnEditProperties to delete the symbol if the dialog is cancelled.
  sym->m_bNew = TRUE;
  sym->m_nNumFig = app ? app->ChosenPrimitiv(doc->m_nSxem, false) : 0;
  // Equipment code 25 starts at twice the usual size, 120 instead of 60; the palette also draws it
  // doubled.
  const int coef = trosk::PrimitivArray().GetNumfigCodequip(sym->m_nNumFig) == 25 ? 120 : 60;
  sym->m_prim.nCoefX = sym->m_prim.nCoefY = coef;
  sym->AddPoint(p, this);
  sym->RecalcHandles(this);
  sym->m_bStruct = FALSE;
  sym->m_prim.nFCodNode = 0;
  sym->m_strName.Empty();
  doc->PushUndo(sym);
  sym->TakeCatalogueData();
  Select(sym, false);
  Invalidate(FALSE);
  // The number is kept aside because the symbol may no longer exist after the dialog.
  const int id = sym->m_nIdObj;
  const bool placed = sym->OnEditProperties(this);
  if (!placed) {
    // The cancelled symbol is gone: its creation record goes with it.
    if (!doc->m_undoList.empty() && doc->m_undoList.back()->IdObj() == id) {
      delete doc->m_undoList.back();
      doc->m_undoList.pop_back();
    }
    return nullptr;
  }
  doc->SetModifiedFlag();
  return sym;
}
