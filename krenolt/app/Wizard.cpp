// The start-up wizard.
#include "krenolt/Wizard.h"

#include "krenolt/KrenoltApp.h"
#include "krenolt/MainFrame.h"
#include "ui/Controls.h"
#include "../res/shell.h"

namespace {
// The message number does triple duty: it is sent to the main window, picks the icon and names the
// string resource for the button. A message of 0 marks an empty slot.
struct Action {
  UINT message, text;
};
// Steps and their actions: place search and the search area; the selection applied again.
const Action kSteps[2][3] = {{{WM_KR_SEARCHPLACE, IDS_WIZARD_SEARCH}, {WM_KR_SEARCHAREA, IDS_WIZARD_AREA}, {0, 0}},
                             {{WM_KR_REFRESHSEL, IDS_WIZARD_REFRESH}, {0, 0}, {0, 0}}};
// The four tables run in parallel: index i in each belongs to the same row, and to action i of the
// step.
const UINT kFrame[3] = {IDC_WIZ_FRAME1, IDC_WIZ_FRAME2, IDC_WIZ_FRAME3};
const UINT kIcon[3] = {IDC_WIZ_ICON1, IDC_WIZ_ICON2, IDC_WIZ_ICON3};
const UINT kButton[3] = {IDC_WIZ_BUTTON1, IDC_WIZ_BUTTON2, IDC_WIZ_BUTTON3};
const UINT kText[3] = {IDC_WIZ_TEXT1, IDC_WIZ_TEXT2, IDC_WIZ_TEXT3};
}  // namespace

BEGIN_MESSAGE_MAP(CDWizard, CDialog)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_WIZ_BUTTON1, OnAction1)
ON_BN_CLICKED(IDC_WIZ_BUTTON2, OnAction2)
ON_BN_CLICKED(IDC_WIZ_BUTTON3, OnAction3)
ON_STN_CLICKED(IDC_WIZ_ICON1, OnAction1)
ON_STN_CLICKED(IDC_WIZ_ICON2, OnAction2)
ON_STN_CLICKED(IDC_WIZ_ICON3, OnAction3)
END_MESSAGE_MAP()

UINT CDWizard::ActionMessage(int step, int i) {
  // A step or index out of range gives 0, the same as an empty slot, so the constructor can count
  // actions for a step that does not exist.
  return step >= 0 && step < 2 && i >= 0 && i < 3 ? kSteps[step][i].message : 0;
}
UINT CDWizard::ActionText(int step, int i) {
  return step >= 0 && step < 2 && i >= 0 && i < 3 ? kSteps[step][i].text : 0;
}

// Only the number of actions is kept, so a step's actions must fill the slots from the front. Step
// 0 counts 2, step 1 counts 1.
CDWizard::CDWizard(int step) : CDialog(IDD_WIZARD), m_nStep(step) {
  for (int i = 0; i < 3; ++i)
    if (ActionMessage(step, i)) ++m_nActions;
}

CDWizard::~CDWizard() { FreeIcons(); }

// Runs from OnDestroy and again from the destructor; clearing each handle keeps an icon from being
// destroyed twice.
void CDWizard::FreeIcons() {
  for (HICON& icon : m_icons) {
    if (icon) DestroyIcon(icon);
    icon = nullptr;
  }
}

void CDWizard::OnDestroy() {
  // The pictures go with the window that shows them.
  for (UINT id : kIcon)
    if (CStatic* s = static_cast<CStatic*>(GetDlgItem(id))) s->SetIcon(nullptr);
  FreeIcons();
  CDialog::OnDestroy();
}

BOOL CDWizard::OnInitDialog() {
  CDialog::OnInitDialog();
  // A step without a table row closes at once, and RunWizard then returns -2.
  if (m_nStep >= 2 || m_nStep < 0) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  CString title;
  GetWindowText(title);
  if (CKrenoltApp* app = GetKrenoltApp()) SetWindowText(title + " " + GetSystemName(app->SYSTEM));
  for (int i = 0; i < m_nActions; ++i) {
    // The picture of the action's command on the large tool-bar buttons.
    m_icons[i] = CMainFrame::GetCommandIcon(this, false, ActionMessage(m_nStep, i));
    if (m_icons[i])
      if (CStatic* s = static_cast<CStatic*>(GetDlgItem(kIcon[i]))) s->SetIcon(m_icons[i]);
    CString text, command;
    text.LoadString(ActionText(m_nStep, i));
    SetDlgItemText(kText[i], text);
    // The button shows the command's tip: its text from the line break on.
    command.LoadString(ActionMessage(m_nStep, i));
    int nl = command.Find('\n');
    // A string "Find a place\nSearch" puts "Search" on the button; one without a line break is
    // shown whole.
    SetDlgItemText(kButton[i], nl >= 0 ? command.Mid(nl + 1) : command);
  }
  // Rows without an action fall below the window's new bottom.
  CRect frame, cancel, dlg;
  GetDlgItem(kFrame[std::max(0, m_nActions - 1)])->GetWindowRect(&frame);
  ScreenToClient(&frame);
  CWnd* cancelButton = GetDlgItem(IDCANCEL);
  cancelButton->GetWindowRect(&cancel);
  ScreenToClient(&cancel);
  GetClientRect(&dlg);
  int top = frame.bottom + 13;
  cancelButton->MoveWindow(dlg.right - 13 - cancel.Width(), top, cancel.Width(), cancel.Height());
  for (int i = m_nActions; i < 3; ++i)
    for (UINT id : {kFrame[i], kIcon[i], kButton[i], kText[i]})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  CRect outer;
  GetWindowRect(&outer);
  int extra = outer.Height() - dlg.Height();
  // With the last used frame ending at 100 and a button 23 high, the button starts at 113 and the
  // client area becomes 149 high, leaving 13 below. MoveWindow wants the outer size, so extra adds
  // the border and caption.
  MoveWindow(outer.left, outer.top, outer.Width(), frame.bottom + cancel.Height() + 26 + extra);
  CenterWindow();
  return TRUE;
}

// The main window carries out the command while the wizard is still open, and its answer decides
// the result: nonzero ends with IDOK, while zero or no main window ends with IDCANCEL.
void CDWizard::RunAction(int i) {
  if (i >= m_nActions) return;
  CWnd* main = AfxGetMainWnd();
  LRESULT r = main ? main->SendMessage(ActionMessage(m_nStep, i), 0, 0) : 0;
  ++m_nStep;
  EndDialog(r ? IDOK : IDCANCEL);
}

void CDWizard::OnAction1() { RunAction(0); }
void CDWizard::OnAction2() { RunAction(1); }
void CDWizard::OnAction3() { RunAction(2); }

// A step of -1 stands for the one stored in the application. Step 0 ended with IDOK returns 1, the
// next step; any other ending returns -2.
int CKrenoltApp::RunWizard(int step) {
  if (step == -1) step = m_WizardStep;
  m_WizardPrevStep = step;
  CDWizard wizard(step);
  return wizard.DoModal() == IDOK ? step + 1 : -2;
}
