// The dialogs of the graph window: the operating point, the optimisation request, and the
// optimiser's result for one duty point with the running groups.
#include <cmath>

#include "core/MessageBox.h"
#include "cwelmar/Cwelmar.h"
#include "cwelmar/Resource.h"

// ---------------------------------------------------------------- heads and flow

CHeadsDlg::CHeadsDlg(UINT id, CWnd* parent) : CDialog(id, parent) {}

// Only the controls are bound here; the values are moved by hand in OnInitDialog and OnOK. A
// template used with this class has to carry all three fields.
void CHeadsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CW_HIN, m_hin);
  DDX_Control(pDX, IDC_CW_HOUT, m_hout);
  DDX_Control(pDX, IDC_CW_Q, m_q);
}

// The caller fills the member values, formats and flags before the dialog opens. The base call
// comes first because it binds the controls that the rest of the method uses.
BOOL CHeadsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // A unit without a format of its own shows three decimals.
  const CString h = m_strHFormat.IsEmpty() ? CString("10.3") : m_strHFormat;
  m_hin.SetFormat(h);
  m_hout.SetFormat(h);
  m_q.SetFormat(m_strQFormat.IsEmpty() ? CString("10.3") : m_strQFormat);
  m_hin.m_bNegative = m_bInletNegative;
  m_hin.SetValue(m_fHin);
  m_hout.SetValue(m_fHout);
  m_q.SetValue(m_fQ);
  SetDlgItemText(IDC_CW_HINLABEL, m_strHinLabel);
  SetDlgItemText(IDC_CW_HOUTLABEL, m_strHoutLabel);
  SetDlgItemText(IDC_CW_QLABEL, m_strQLabel);
  // The disabled field still holds its value, so OnOK reads it back and checks the outlet head
  // against it.
  if (m_bInletFixed) m_hin.EnableWindow(FALSE);
  return TRUE;
}

// The fields are copied to the members before the check, so the members are meant to be used only
// after IDOK. Equal heads are refused too: 20 and 20 bring up the message, and the dialog stays
// open for a correction.
void CHeadsDlg::OnOK() {
  m_fHin = float(m_hin.GetValue());
  m_fHout = float(m_hout.GetValue());
  m_fQ = float(m_q.GetValue());
  if (m_fHin >= m_fHout) {
    AfxMessageBox("Напор в коллекторе ниже, чем подпор!", MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- operating point

BEGIN_MESSAGE_MAP(CPointDlg, CHeadsDlg)
ON_BN_CLICKED(IDC_CW_MEASURED, OnMeasured)
ON_BN_CLICKED(IDC_CW_CALCULATED, OnCalculated)
END_MESSAGE_MAP()

CPointDlg::CPointDlg(BYTE showFlow, CWnd* parent) : CHeadsDlg(IDD_CW_POINT, parent), m_bShowFlow(showFlow) {
  // The window does not exist yet; the base OnInitDialog puts these texts into the labels later.
  m_strHinLabel = "Подпор, ";
  m_strHoutLabel = "Напор в коллекторе, ";
  m_strQLabel = "Подача, ";
}

BOOL CPointDlg::OnInitDialog() {
  CHeadsDlg::OnInitDialog();
  // The flow field is hidden, not left out: the base class has already filled it, and OnOK still
  // reads it into m_fQ.
  if (!m_bShowFlow) {
    m_q.ShowWindow(SW_HIDE);
    if (CWnd* label = GetDlgItem(IDC_CW_QLABEL)) label->ShowWindow(SW_HIDE);
  }
  if (CWnd* b = GetDlgItem(IDC_CW_MEASURED)) b->ShowWindow(m_bOfferMeasured ? SW_SHOW : SW_HIDE);
  if (CWnd* b = GetDlgItem(IDC_CW_CALCULATED)) b->ShowWindow(m_bOfferCalculated ? SW_SHOW : SW_HIDE);
  return TRUE;
}

// Ends with 5, distinct from IDOK (1) and IDCANCEL (2), without reading the fields or comparing
// the heads, so the members keep what the caller put in.
void CPointDlg::OnMeasured() {
  EndDialog(5);
}

// As OnMeasured, but with 6, so that the caller can tell the two buttons apart.
void CPointDlg::OnCalculated() {
  EndDialog(6);
}

// ---------------------------------------------------------------- optimisation request

COptRequestDlg::COptRequestDlg(CWnd* parent) : CHeadsDlg(IDD_CW_OPTREQUEST, parent) {
  // Only the template and the labels differ from the base class; the filling and the check of the
  // heads are inherited.
  m_strQLabel = "Требуемая подача, ";
  m_strHoutLabel = "Напор в коллекторе, ";
  m_strHinLabel = "Подпор, ";
}

// ---------------------------------------------------------------- optimisation result

BEGIN_MESSAGE_MAP(COptResultDlg, CDialog)
ON_BN_CLICKED(IDC_CW_WRITE, OnWrite)
END_MESSAGE_MAP()

COptResultDlg::COptResultDlg(CCwelmarW* station, BYTE hideWrite, CWnd* parent)
    : CDialog(IDD_CW_OPTRESULT, parent), m_pStation(station), m_bHideWrite(hideWrite) {}

// Nothing is written here; the result 5 tells the caller that the button was pressed.
void COptResultDlg::OnWrite() {
  EndDialog(5);
}

namespace {
CString Text(UINT id) {
  return LoadResString(id);
}
void AddRow(CListCtrl* list, const CString& name, const CString& value) {
  // InsertItem returns the row really used, and the value has to go to that one.
  int row = list->InsertItem(list->GetItemCount(), name);
  list->SetItemText(row, 1, value);
}
}  // namespace

// The station must be non-null and outlive the dialog. Groups and OptGroups are matched by index,
// while units are matched to groups by NGROUP.
BOOL COptResultDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CCwelmarW& st = *m_pStation;
  const int groups = int(st.Groups.GetSize());
  // The names of a group's running units (state 1 or 4) and their number.
  auto runningOf = [&](int g, int& count) {
    CString names;
    count = 0;
    for (int i = 0; i < st.Pumps.GetSize(); ++i) {
      const PUMPREC& u = st.Pumps[i];
      // Units of other groups or in other states are passed over; units "1" and "3" in states 1
      // and 4 give "1,3" and a count of 2.
      if (u.NGROUP != st.Groups[g].NGROUP || (u.STATEC != 1 && u.STATEC != 4)) continue;
      if (!names.IsEmpty()) names += ",";
      names += u.NAMOBJ;
      ++count;
    }
    return names;
  };
  // The running units, and the sums of the groups' flows and powers.
  CString running;
  double flow = 0, power = 0;
  for (int g = 0; g < groups; ++g) {
    int count;
    CString names = runningOf(g, count);
    // The comma is added only before a group that has running units, so an idle group between
    // "1,3" and "5" still gives "1,3,5".
    if (count && !running.IsEmpty()) running += ",";
    running += names;
    // OptGroups may be shorter than Groups; a group without a result adds nothing to the sums.
    if (g < st.OptGroups.GetSize()) {
      flow += st.OptGroups[g].Flow;
      power += st.OptGroups[g].Power;
    }
  }
  if (auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_CW_PARAMS))) {
    list->InsertColumn(0, "Параметр", LVCFMT_LEFT, 430);
    list->InsertColumn(1, "Значение", LVCFMT_RIGHT, 160);
    CString n;
    AddRow(list, Text(IDS_CW_REQFLOW) + " " + st.m_unitQ.Sign, st.m_unitQ.FormatValue(st.m_fQ[0]));
    AddRow(list, Text(IDS_CW_HEADER) + " " + st.m_unitH.Sign, st.m_unitH.FormatValue(st.m_fH[0]));
    AddRow(list, Text(IDS_CW_STATE), running);
    AddRow(list, Text(IDS_CW_FLOWSUM) + " " + st.m_unitQ.Sign, st.m_unitQ.FormatValue(flow));
    AddRow(list, CString("Суммарный расход эл/энергии работ.н/а, ") + st.m_unit5.Sign,
           st.m_unit5.FormatValue(st.m_fPower[0]));
    AddRow(list, Text(IDS_CW_POWERSUM) + " " + st.m_unitN.Sign, st.m_unitN.FormatValue(power));
    n.Format("%d", st.m_nSwitch[0]);
    AddRow(list, Text(IDS_CW_SWITCHES), n);
  }
  if (auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_CW_GROUPS))) {
    // The columns must exist before the rows are filled, so a first pass finds which control types
    // occur among the running groups: 2 needs the speed columns, 3 the throttle ones.
    bool speed = false, throttle = false;
    for (int g = 0; g < groups; ++g) {
      int count;
      runningOf(g, count);
      if (count == 0) continue;
      speed = speed || st.Groups[g].TYPCONTR == 2;
      throttle = throttle || st.Groups[g].TYPCONTR == 3;
    }
    int col = 0;
    list->InsertColumn(col++, Text(IDS_CW_GROUP), LVCFMT_RIGHT, 57);
    list->InsertColumn(col++, Text(IDS_CW_UNITS_COL), LVCFMT_RIGHT, 42);
    list->InsertColumn(col++, Text(IDS_CW_UNITFLOW) + st.m_unitQ.Sign, LVCFMT_RIGHT, 80);
    list->InsertColumn(col++, Text(IDS_CW_GROUPFLOW) + st.m_unitQ.Sign, LVCFMT_RIGHT, 80);
    list->InsertColumn(col++, "N," + st.m_unitN.Sign, LVCFMT_RIGHT, 70);
    const int speedCol = col;
    if (speed) {
      list->InsertColumn(col++, Text(IDS_CW_FREQ), LVCFMT_RIGHT, 70);
      list->InsertColumn(col++, "n", LVCFMT_RIGHT, 70);
    }
    // Five columns are always there, so the speed columns start at 5 and the throttle columns at
    // 7, or at 5 when there are no speed columns. The saved indexes keep the cells under their
    // headings in either case.
    const int throttleCol = col;
    if (throttle) {
      list->InsertColumn(col++, "dH," + st.m_unitH.Sign, LVCFMT_RIGHT, 60);
      list->InsertColumn(col++, "I," + st.m_unit9.Sign, LVCFMT_RIGHT, 60);
      list->InsertColumn(col++, "U," + st.m_unit10.Sign, LVCFMT_RIGHT, 70);
      list->InsertColumn(col++, "CosФ", LVCFMT_RIGHT, 60);
    }
    for (int g = 0; g < groups; ++g) {
      const PGROUPREC& grp = st.Groups[g];
      int count;
      const CString names = runningOf(g, count);
      // Skipping idle groups also keeps the division by count below from meeting zero.
      if (count == 0) continue;
      // A group past the end of OptGroups is still listed, with a default-constructed result.
      const PSTRESULT r = g < st.OptGroups.GetSize() ? st.OptGroups[g] : PSTRESULT();
      CString n;
      n.Format("%d", int(grp.NGROUP));
      const int row = list->InsertItem(list->GetItemCount(), n);
      list->SetItemText(row, 1, names);
      // The group's flow is shared evenly among its running units: 300 over 3 units shows 100.
      list->SetItemText(row, 2, st.m_unitQ.FormatValue(r.Flow / count));
      list->SetItemText(row, 3, st.m_unitQ.FormatValue(r.Flow));
      list->SetItemText(row, 4, st.m_unitN.FormatValue(r.Power));
      if (speed && grp.TYPCONTR == 2) {
        // Control acts as a ratio: 0.9 gives 45.0 here and, with an RFACT of 1480, 1332.0 in the
        // next column. Rows of other control types leave both cells empty.
        n.Format("%4.1f", 50 * r.Control);
        list->SetItemText(row, speedCol, n);
        n.Format("%6.1f", r.Control * grp.RFACT);
        list->SetItemText(row, speedCol + 1, n);
      }
      if (throttle && grp.TYPCONTR == 3) {
        // The current of the group's motors from their power, voltage and power factor.
        const double cosfi = grp.CosFiMax;
        // A zero voltage or power factor shows a current of 0 instead of dividing by zero.
        const double current =
            grp.UENG != 0 && cosfi != 0 ? r.Power * grp.KPDENG / (std::sqrt(3.0) * grp.UENG * cosfi) : 0;
        list->SetItemText(row, throttleCol, st.m_unitH.FormatValue(r.HeadLoss));
        list->SetItemText(row, throttleCol + 1, st.m_unit9.FormatValue(current));
        list->SetItemText(row, throttleCol + 2, st.m_unit10.FormatValue(grp.UENG));
        n.Format("%4.2f", cosfi);
        list->SetItemText(row, throttleCol + 3, n);
      }
    }
  }
  // Hiding the button takes away the click that ends the dialog with 5.
  if (m_bHideWrite)
    if (CWnd* b = GetDlgItem(IDC_CW_WRITE)) b->ShowWindow(SW_HIDE);
  return TRUE;
}
