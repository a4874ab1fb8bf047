// The interactive calculation window: buttons for the steps on the regime chosen in it, the
// settings, and the list of the messages of the run.
#include "Calc.h"
#include "core/MessageBox.h"
#include "res/resource.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

// Connects the window's buttons to the steps of the calculation object it is given. Each step
// handler takes the chosen regime into that object with TakeRegime, runs the step and ends with
// StepDone, which frees the regime list and shows the log again. The window keeps no results of
// its own: regime, flags and messages live in the calculation object, which has to outlive the
// window.
BEGIN_MESSAGE_MAP(CVospraWnd, CDialog)
ON_BN_CLICKED(IDC_WND_FORM, OnForm)
ON_BN_CLICKED(IDC_WND_CONNECT, OnConnect)
ON_BN_CLICKED(IDC_WND_CALC, OnCalc)
ON_BN_CLICKED(IDC_WND_AUTO, OnAuto)
ON_BN_CLICKED(IDC_WND_CALC_AFTER, OnCalcAfter)
ON_BN_CLICKED(IDC_WND_SETTINGS, OnSettings)
ON_BN_CLICKED(IDC_WND_LOG_BUTTON, OnLogButton)
END_MESSAGE_MAP()

CVospraWnd::CVospraWnd(CMWinVospDlg* calc, CWnd* parent) : CDialog(IDD_VOSPRA_WND, parent), m_pCalc(calc) {}

namespace {
// The kind of the network, with the regime of the calculation when the parameters give one.
CString WindowTitle(const CMWinVospDlg& d) {
  int kind = IsSystemHeat(d.nSystem)    ? IDS_SYSTEM_HEAT
             : d.nSystem == 2           ? IDS_SYSTEM_OTHER
             : d.nSystem == 3           ? IDS_SYSTEM_GAS
             : IsSystemKanal(d.nSystem) ? IDS_SYSTEM_SEWER
             : d.nSystem == 5           ? IDS_SYSTEM_ELECTRIC
             : d.nSystem == 6           ? IDS_SYSTEM_6
             : d.nSystem == 7           ? IDS_SYSTEM_7
                                        : 0;
  CString title = kind ? NostrelText(kind) : CString();
  // Stays 0 for a system or regime without a text of its own, and then no regime is added to the
  // title.
  int regime = 0;
  if (IsSystemHeat(d.nSystem))
    regime = d.nRegime == 1 ? IDS_REGIME_HEAT_NOM : d.nRegime == 2 ? IDS_REGIME_HEAT_CUR : 0;
  else if (d.nSystem == 2 || d.nSystem == 5)
    regime = d.nRegime == 1                     ? IDS_REGIME_1
             : d.nRegime == 2                   ? IDS_REGIME_2
             : d.nRegime == 3 && d.nSystem == 2 ? IDS_REGIME_3
                                                : 0;
  if (d.bUseCompar && regime) title += ", " + NostrelText(regime) + " " + NostrelText(IDS_REGIME_WORD);
  return title;
}
}  // namespace

BOOL CVospraWnd::OnInitDialog() {
  CDialog::OnInitDialog();
  CMWinVospDlg& d = *m_pCalc;
  if (!d.strTitle.IsEmpty()) {
    CString caption;
    GetWindowText(caption);
    SetWindowText(caption + " - " + d.strTitle);
  }
  // The components can be calculated on their own only when the calculation works with its
  // parameters.
  GetDlgItem(IDC_WND_CALC)->EnableWindow(d.bUseCompar != 0);
  CComboBox* regime = static_cast<CComboBox*>(GetDlgItem(IDC_WND_REGIME));
  // The item data carries the regime number that TakeRegime reads back. SetCurSel below relies on
  // the order of insertion: position 0 is regime 1, position 1 is regime 2.
  regime->SetItemData(regime->AddString(NostrelText(IDS_REGIME_NOM)), 1);
  regime->SetItemData(regime->AddString(NostrelText(IDS_REGIME_CUR)), 2);
  regime->SetCurSel(d.nRegime == 2 ? 1 : 0);
  // The label is shared by the heat network's list and the electric network's second regime, so it
  // is shown for either.
  bool heat = IsSystemHeat(d.nSystem), electric = d.nSystem == 5 && d.bUseCompar;
  regime->ShowWindow(heat ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_WND_REGIME_LABEL)->ShowWindow(heat || electric ? SW_SHOW : SW_HIDE);
  // An electric network's second regime.
  GetDlgItem(IDC_WND_REGIME2)->ShowWindow(electric ? SW_SHOW : SW_HIDE);
  if (electric)
    GetDlgItem(IDC_WND_REGIME2)
        ->SetWindowText(NostrelText(d.nRegime2 == 2 ? IDS_REGIME2_EMERGENCY : IDS_REGIME_HEAT_NOM));
  GetDlgItem(IDC_WND_TITLE)->SetWindowText(WindowTitle(d));
  ShowLog();
  return TRUE;
}

// The regime is stored before InitCalc so that the object is set up for the new choice. The list
// stays disabled until StepDone, so every path that calls this method must reach StepDone.
void CVospraWnd::TakeRegime() {
  CComboBox* regime = static_cast<CComboBox*>(GetDlgItem(IDC_WND_REGIME));
  int sel = regime->GetCurSel();
  if (sel >= 0) m_pCalc->nRegime = int(regime->GetItemData(sel));
  m_pCalc->InitCalc(m_pCalc);
  regime->EnableWindow(FALSE);
}

void CVospraWnd::StepDone() {
  GetDlgItem(IDC_WND_REGIME)->EnableWindow(TRUE);
  ShowLog();
}

void CVospraWnd::OnForm() {
  // Asked before TakeRegime, so that a refusal leaves the regime, the log and the list untouched.
  if (AfxMessageBox(NostrelText(IDS_ASK_FORM), MB_YESNO | MB_ICONWARNING) != IDYES) return;
  TakeRegime();
  // Forming starts a new run, so the old messages go first; the other step handlers clear nothing
  // themselves.
  m_pCalc->m_messages.clear();
  m_pCalc->m_log.clear();
  m_pCalc->FormAll();
  StepDone();
}

void CVospraWnd::OnConnect() {
  TakeRegime();
  bool c = m_pCalc->ConnectWithPoints();
  // The calculation follows only a successful connection. With this flag set, ConnectComp does not
  // show its errors, leaving them to appear with those of the calculation.
  if (c && m_pCalc->m_bCalcAfterForm) m_pCalc->CalcComponents();
  StepDone();
}

void CVospraWnd::OnCalc() {
  TakeRegime();
  m_pCalc->CalcComponents();
  StepDone();
}

void CVospraWnd::OnAuto() {
  TakeRegime();
  m_pCalc->CalcAuto();
  StepDone();
}

void CVospraWnd::OnCalcAfter() {
  m_pCalc->m_bCalcAfterForm = static_cast<CButton*>(GetDlgItem(IDC_WND_CALC_AFTER))->GetCheck() == BST_CHECKED;
}

void CVospraWnd::OnSettings() {
  // The parameters are read again only after OK; a cancelled dialog leaves those in use unchanged.
  if (RunCalcSettings(this) == IDOK) m_pCalc->ReadCompar();
}

void CVospraWnd::OnLogButton() {
  CWnd* list = GetDlgItem(IDC_WND_LOG);
  list->ShowWindow(list->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

// Builds the list anew from the whole log on every call, so the line numbers start from 1 each
// time.
void CVospraWnd::ShowLog() {
  CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_WND_LOG));
  list->ResetContent();
  int k = 0;
  for (const auto& m : m_pCalc->m_log) {
    // Component -1 marks a message that belongs to no component; five blanks take the place of a
    // three-character number with its point and space, which keeps the texts aligned.
    CString line = m.component == -1 ? CString("     ") + m.text : str(m.component, 3, 0) + ". " + m.text;
    list->AddString(Num(++k) + ". " + line);
  }
}
