// The first dialog of the node-structure editor: how a node without inner edges gets its first
// ones. It does no database work; the entry reads its members after it closes.
#include <cctype>
#include <climits>

#include "pelkad/Editor.h"
#include "res/mirsolt.h"
#include "tolvar/StringRc.h"

// Turns the user's choices about a node without inner edges into line counts and flags, which the
// entry and the edge generation read after the dialog closes with IDOK. Each count is held three
// times, as an int, as text and in an edit control, and the handlers keep the three in step.
// Opening the dialog sets defaults or keeps earlier counts, and then UpdateControls and the scheme
// branch decide what is shown and enabled. Typed text enters through TakeCount, which relies on
// ParseDigits to answer -1 for anything that is not a plain number.
int ParseDigits(CString text) {
  text.Trim();
  // Empty or blank text gives -1 like any other bad text, so a cleared field is not taken as 0.
  if (text.IsEmpty()) return -1;
  // Digits beyond the largest int are no number either (converted, they would wrap round to
  // another value, 4294967306 to 10).
  long long value = 0;
  // The limit is tested after each digit, so the product stays far within long long however long
  // the text is: "12" goes 1, then 12.
  for (int i = 0; i < text.GetLength(); ++i) {
    // The cast matters: isdigit is undefined for a negative char, which a letter beyond ASCII can
    // be.
    if (!isdigit((unsigned char)text[i])) return -1;
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) return -1;
  }
  return int(value);
}

// Counts are taken when a field loses the focus, not at each keystroke, so a half-typed or briefly
// empty field brings up no message.
BEGIN_MESSAGE_MAP(Fstdlg, CDialog)
ON_BN_CLICKED(IDC_PELKAD_STANDARD, OnStandard)
ON_BN_CLICKED(IDC_PELKAD_RETURN_EQUAL, OnReturnEqual)
ON_BN_CLICKED(IDC_PELKAD_VALVES, OnValves)
ON_BN_CLICKED(IDC_PELKAD_FROM_SCHEME, OnFromScheme)
ON_EN_KILLFOCUS(IDC_PELKAD_SUPPLY, OnKillfocusSupply)
ON_EN_KILLFOCUS(IDC_PELKAD_RETURN, OnKillfocusReturn)
ON_BN_CLICKED(IDC_PELKAD_SCHEME_WRITE, OnSchemeWrite)
END_MESSAGE_MAP()

Fstdlg::Fstdlg(CWnd* parent, Qu_seled* work)
    : CDialog(IDD_PELKAD_FIRST, parent), m_strLinesLabel(CStringRc(IDS_PELKAD_LINES)), m_pWorkSet(work) {}

// Only controls are bound here, not values: UpdateData, which OnOK also calls, moves no count, so
// the members depend on the handlers.
void Fstdlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PELKAD_RETURN, m_editReturn);
  DDX_Control(pDX, IDC_PELKAD_SUPPLY, m_editSupply);
  DDX_Control(pDX, IDC_PELKAD_SUPPLY_LABEL, m_stSupplyLabel);
  DDX_Control(pDX, IDC_PELKAD_RETURN_LABEL, m_stReturnLabel);
  DDX_Control(pDX, IDC_PELKAD_FROM_SCHEME, m_btnFromScheme);
  DDX_Control(pDX, IDC_PELKAD_RETURN_EQUAL, m_chkReturnEqual);
  DDX_Control(pDX, IDC_PELKAD_STANDARD, m_chkStandard);
  DDX_Control(pDX, IDC_PELKAD_VALVES, m_chkValves);
  DDX_Control(pDX, IDC_PELKAD_SCHEME_WRITE, m_btnSchemeWrite);
  DDX_Control(pDX, IDC_PELKAD_INPUTS, m_lbInputs);
  DDX_Control(pDX, IDC_PELKAD_NODE_NAME, m_stNodeName);
}

// Two branches on a regular node need no inner line, as their inputs join directly; otherwise one
// line is the default. An irregular node starts one higher. A regular paired node of 3 branches
// gets 1 and 1, an irregular one 2 and 2.
void Fstdlg::DefaultCounts() {
  if (m_nLineField >= 0)
    m_nSupplyLines = m_nDefaultLines;
  else if (m_bRegular == 1)
    m_nSupplyLines = m_nBranches == 2 ? 0 : 1;
  else
    m_nSupplyLines = m_nBranches == 2 ? 1 : 2;
  m_nReturnLines = m_nPairedField >= 0 ? m_nSupplyLines : 0;
}

// Carries the ints out to text and fields, so a caller sets both counts first.
void Fstdlg::ShowCounts() {
  m_strSupplyLines.Format("%d", m_nSupplyLines);
  m_strReturnLines.Format("%d", m_nReturnLines);
  m_editSupply.SetWindowText(m_strSupplyLines);
  m_editReturn.SetWindowText(m_strReturnLines);
}

BOOL Fstdlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the controls; using one of them before it
  // would fail.
  CDialog::OnInitDialog();
  m_stNodeName.SetWindowText(m_strNodeName);
  for (INT_PTR i = 0; i < m_arInputNames.GetSize(); ++i) m_lbInputs.AddString(m_arInputNames[i]);
  // The entry may open the same object again in its loop; the flag then keeps the counts the user
  // had set.
  if (m_bFirstInit == 1) {
    if (m_nSchemeState < 1) DefaultCounts();
    m_bFirstInit = 0;
  }
  m_strSupplyLines.Format("%d", m_nSupplyLines);
  m_strReturnLines.Format("%d", m_nReturnLines);
  // Must precede the scheme branch, which disables controls that this call may enable.
  UpdateControls();
  if (m_nSchemeState == 1 || m_nSchemeState == 2) {
    m_btnSchemeWrite.ShowWindow(m_nSchemeState == 1 ? SW_HIDE : SW_SHOW);
    m_btnFromScheme.ShowWindow(SW_SHOW);
    m_bFromScheme = 1;
    m_btnFromScheme.SetCheck(1);
    m_editSupply.EnableWindow(FALSE);
    m_editReturn.EnableWindow(FALSE);
    // Only the display is cleared. m_bStandard, m_bReturnEqual and m_bValves keep their values, so
    // UpdateControls can show them again when the scheme is switched off, and GenerateEdges tests
    // m_bFromScheme besides m_bStandard.
    for (CButton* b : {&m_chkStandard, &m_chkReturnEqual, &m_chkValves}) {
      b->SetCheck(0);
      b->EnableWindow(FALSE);
    }
  } else {
    m_btnSchemeWrite.ShowWindow(SW_HIDE);
    m_btnFromScheme.ShowWindow(SW_HIDE);
  }
  return TRUE;
}

void Fstdlg::UpdateControls() {
  m_editSupply.SetWindowText(m_strSupplyLines);
  const bool paired = m_nPairedField >= 0;
  if (m_bRegular == 1) {
    if (m_bStandard == 0) m_editSupply.EnableWindow(TRUE);
    m_chkStandard.SetCheck(m_bStandard);
    m_chkStandard.EnableWindow(TRUE);
    m_chkStandard.ShowWindow(SW_SHOW);
    if (paired) {
      m_editReturn.SetWindowText(m_strReturnLines);
      m_editReturn.EnableWindow(m_bReturnEqual == 0);
      m_chkReturnEqual.SetCheck(m_bReturnEqual);
      m_chkReturnEqual.EnableWindow(m_bStandard == 0);
      m_chkReturnEqual.ShowWindow(SW_SHOW);
    }
    // With numbered lines the box stays hidden, since StandardStructure gives their edges no
    // valves.
    if (m_bStandard == 1 && m_nLineField <= -1) {
      m_chkValves.ShowWindow(SW_SHOW);
      m_chkValves.SetCheck(m_bValves);
      m_chkValves.EnableWindow(m_bValves == 1);
    } else {
      m_chkValves.ShowWindow(SW_HIDE);
    }
  } else {
    if (paired) m_editReturn.SetWindowText(m_strReturnLines);
    // An irregular node cannot have the standard structure, so a choice left in the member is
    // dropped here.
    m_bStandard = 0;
    m_chkValves.ShowWindow(SW_HIDE);
  }
  if (paired) {
    m_editReturn.ShowWindow(SW_SHOW);
    m_stReturnLabel.ShowWindow(SW_SHOW);
  } else {
    m_stSupplyLabel.SetWindowText(m_strLinesLabel);
    m_editReturn.ShowWindow(SW_HIDE);
    m_stReturnLabel.ShowWindow(SW_HIDE);
  }
}

void Fstdlg::OnStandard() {
  if (m_chkStandard.GetCheck()) {
    // The standard structure fixes the counts: 0 for two branches joined directly, 1 for any other
    // number.
    m_nSupplyLines = m_nReturnLines = m_nBranches == 2 ? 0 : 1;
    ShowCounts();
    m_editSupply.EnableWindow(FALSE);
    m_editReturn.EnableWindow(FALSE);
    m_chkStandard.SetCheck(1);
    if (m_nLineField < 0) {
      m_chkValves.ShowWindow(SW_SHOW);
      m_chkValves.SetCheck(1);
      m_bValves = 1;
    } else {
      m_chkValves.ShowWindow(SW_HIDE);
    }
    m_chkReturnEqual.SetCheck(1);
    m_chkReturnEqual.EnableWindow(FALSE);
    m_bStandard = m_bReturnEqual = 1;
  } else {
    // Leaving the standard proposes one line more than it had, 1 or 2, and opens the field for
    // typing.
    m_nSupplyLines = m_nBranches == 2 ? 1 : 2;
    m_strSupplyLines.Format("%d", m_nSupplyLines);
    m_editSupply.SetWindowText(m_strSupplyLines);
    m_editSupply.EnableWindow(TRUE);
    m_bStandard = 0;
    if (m_nPairedField >= 0) {
      m_nReturnLines = m_nSupplyLines;
      m_strReturnLines = m_strSupplyLines;
      m_chkReturnEqual.SetCheck(1);
      m_chkReturnEqual.EnableWindow(TRUE);
      m_editReturn.SetWindowText(m_strReturnLines);
      m_bReturnEqual = 1;
    }
    m_chkValves.ShowWindow(SW_HIDE);
    m_bValves = 0;
  }
}

void Fstdlg::OnReturnEqual() {
  if (m_chkReturnEqual.GetCheck()) {
    // Clicking the box takes the focus from the supply field, so a count just typed there has
    // already been stored.
    m_nReturnLines = m_nSupplyLines;
    m_strReturnLines = m_strSupplyLines;
    m_editReturn.SetWindowText(m_strReturnLines);
    m_editReturn.EnableWindow(FALSE);
    m_bReturnEqual = 1;
  } else {
    m_editReturn.EnableWindow(TRUE);
    m_bReturnEqual = 0;
  }
}

void Fstdlg::OnValves() {
  m_bValves = m_chkValves.GetCheck() ? 1 : 0;
}

// The member is what toggles; the button's check mark is then set to follow it.
void Fstdlg::OnFromScheme() {
  m_bFromScheme = m_bFromScheme ? 0 : 1;
  if (m_bFromScheme == 0) {
    m_btnSchemeWrite.ShowWindow(SW_HIDE);
    m_btnFromScheme.SetCheck(0);
    DefaultCounts();
    m_editSupply.EnableWindow(TRUE);
    m_editReturn.EnableWindow(TRUE);
    OnKillfocusSupply();
    OnKillfocusReturn();
    // Comes last because it restores the ticks from the members and, on a regular paired node,
    // locks the return field again while m_bReturnEqual is 1.
    UpdateControls();
  } else {
    if (m_nSchemeState != 1) m_btnSchemeWrite.ShowWindow(SW_SHOW);
    m_btnFromScheme.SetCheck(1);
    m_editSupply.EnableWindow(FALSE);
    m_editReturn.EnableWindow(FALSE);
    for (CButton* b : {&m_chkStandard, &m_chkReturnEqual, &m_chkValves}) {
      b->SetCheck(0);
      b->EnableWindow(FALSE);
    }
  }
}

// On bad text the previous count goes back into both the text and the field; on good text the
// stored text is rebuilt from the number, so "007" is kept as "7".
bool Fstdlg::TakeCount(CEdit& edit, int& count, CString& text) {
  const int old = count;
  CString typed;
  edit.GetWindowText(typed);
  const int n = ParseDigits(typed);
  if (n < 0) {
    AfxMessageBox(CStringRc(IDS_PELKAD_BAD_COUNT), MB_ICONEXCLAMATION, UINT(-1));
    count = old;
    text.Format("%d", count);
    edit.SetWindowText(text);
    return false;
  }
  count = n;
  text.Format("%d", count);
  return true;
}

// While the counts are tied, the return count follows the supply. With 3 branches a typed 0 is
// refused and both become 1.
void Fstdlg::OnKillfocusSupply() {
  TakeCount(m_editSupply, m_nSupplyLines, m_strSupplyLines);
  if (m_bReturnEqual != 1) return;
  // A node of an odd number of branches needs a line.
  if (m_nBranches % 2 == 1 && m_nSupplyLines == 0) {
    AfxMessageBox(CStringRc(IDS_PELKAD_BAD_COUNT), MB_ICONEXCLAMATION, UINT(-1));
    m_nSupplyLines = 1;
  }
  m_nReturnLines = m_nSupplyLines;
  ShowCounts();
}

void Fstdlg::OnKillfocusReturn() {
  TakeCount(m_editReturn, m_nReturnLines, m_strReturnLines);
}

// Closes with IDOK like the ordinary button; the flag makes the entry call SchemeWriteEdges and
// write at once instead of opening the edge list.
void Fstdlg::OnSchemeWrite() {
  m_bSchemeWrite = 1;
  OnOK();
}
