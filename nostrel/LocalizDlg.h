// The dialog of a localisation run (its own header, so that a host can draw it).
#pragma once

#include "Calc.h"
#include "core/CTime.h"
#include "nostrel/Localiz.h"
#include "res/paths.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"
#include "ui/CDialog.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"

// The dialog of a localisation run: the region's name, the options, the damaged line of a heat
// network and the work order the region belongs to.
class CDLocaliz : public CDialog {
 public:
  // The dialog borrows the two maps and the database handle: it keeps the pointers, passes them to
  // FormLocName when the window opens and has no destructor that frees them, so they must outlive
  // the dialog.
  CDLocaliz(CWnd* owner, long person, long system, long regime, CMMap<long, long>* branches, CMMap<long, long>* edges)
      : CDialog(IDD_LOCALIZ, owner),
        m_pDB(GetCurDB(4)),
        m_pDamagedBranches(branches),
        m_pDamagedEdges(edges),
        m_nPerson(person),
        m_nSystem(system),
        m_nRegime(regime) {
    // Work orders need their column in locreg and the order table itself.
    m_bHasNumOrd = HasTableColumn(m_pDB, "locreg", "NUMORD") && HasTableColumn(m_pDB, "ordall", "CODORD");
    m_bHasOpenValve = HasTableColumn(m_pDB, "locreg", "ISOPENVALVE");
    m_bHasNoMayBeLoc = HasTableColumn(m_pDB, "valve", "nomaybeloc") && HasTableColumn(m_pDB, "locreg", "ISINOMAYBELOC");
  }

  bool IsWithConsumers() const { return m_bConsumers == 1; }
  bool IsOpenClosed() const { return m_bOpenClosed == 1; }
  bool IsWithBlocked() const { return m_bUseBlocked == 1; }
  long GetLine() const { return m_nLine; }

  CDatabNet* m_pDB;
  CMMap<long, long>* m_pDamagedBranches;
  CMMap<long, long>* m_pDamagedEdges;
  long m_nPerson, m_nSystem, m_nRegime;
  int m_bConsumers = 0, m_bOpenClosed = 0, m_bUseBlocked = 0;
  long m_nLine = 0;
  bool m_bHasNumOrd = false;
  // -1 stands for no order; OnOK sets it from the list and FillOrders resets it whenever it has
  // refilled the list.
  long m_nOrder = -1;
  long m_nNameWidth = -1;
  CString m_strName;
  bool m_bHasOpenValve = false, m_bHasNoMayBeLoc = false;
  long m_nYear = 2000;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LOC_NAME, m_strName);
    // The limit applies to the field exchanged just above, so this line has to follow its DDX_Text
    // directly; the width comes from FormLocName.
    DDV_MaxChars(pDX, m_strName, int(m_nNameWidth));
    DDX_Check(pDX, IDC_LOC_CONSUMERS, m_bConsumers);
    DDX_Check(pDX, IDC_LOC_OPEN_CLOSED, m_bOpenClosed);
    DDX_Check(pDX, IDC_LOC_USE_BLOCKED, m_bUseBlocked);
    DDX_Control(pDX, IDC_LOC_OPEN_CLOSED, m_chkOpenClosed);
    DDX_Control(pDX, IDC_LOC_USE_BLOCKED, m_chkUseBlocked);
    DDX_Control(pDX, IDC_LOC_LINES, m_lbLine);
    DDX_Control(pDX, IDC_LOC_LINES_LABEL, m_stLine);
    DDX_Control(pDX, IDC_LOC_NAMES, m_lbNames);
    DDX_Control(pDX, IDC_LOC_ANCHOR, m_stAnchor);
    DDX_Control(pDX, IDC_LOC_ORDER_CHECK, m_chkOrder);
    DDX_Control(pDX, IDC_LOC_SPIN, m_spinYear);
    DDX_Control(pDX, IDC_LOC_ORDERS, m_lbOrders);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, IDC_LOC_YEAR, m_nYear);
    DDV_MinMaxLong(pDX, m_nYear, 1000, 3000);
  }

  // FormLocName runs before the base class because CDialog::OnInitDialog sends the members to the
  // controls: the proposed name, its width limit and the year have to be ready by then. If it
  // returns less than 1, the dialog closes as cancelled before its controls are bound.
  BOOL OnInitDialog() override {
    m_nYear = CTime::GetCurrentTime().GetYear();
    m_nNameWidth = -1;
    if (FormLocName(m_pDB, m_pDamagedBranches, m_pDamagedEdges, &m_nNameWidth, &m_strName, &m_names) < 1) {
      EndDialog(IDCANCEL);
      return TRUE;
    }
    CDialog::OnInitDialog();
    if (IsSystemHeat(int(m_nSystem))) {
      FillClassCombo(&m_lbLine, 3431, int(m_nLine));
    } else {
      m_lbLine.ShowWindow(SW_HIDE);
      m_stLine.ShowWindow(SW_HIDE);
    }
    if (!m_bHasOpenValve) m_chkOpenClosed.EnableWindow(FALSE);
    m_chkUseBlocked.ShowWindow(m_bHasNoMayBeLoc ? SW_SHOW : SW_HIDE);
    for (INT_PTR i = 0; i < m_names.GetSize(); ++i) m_lbNames.AddString(m_names[i]);
    if (m_bHasNumOrd) {
      EnableOrderControls(false);
      m_spinYear.SetRange32(1000, 3000);
      FillOrders(m_nYear);
    } else {
      // Without work orders the dialog ends below the options.
      for (int id : {IDC_LOC_ORDER_GROUP, IDC_LOC_ORDER_CHECK, IDC_LOC_YEAR, IDC_LOC_YEAR_LABEL, IDC_LOC_SPIN,
                     IDC_LOC_ORDERS_TEXT, IDC_LOC_ORDERS_LABEL, IDC_LOC_ORDERS})
        GetDlgItem(id)->ShowWindow(SW_HIDE);
      CRect anchor, ok, cancel, window, client;
      m_stAnchor.GetWindowRect(&anchor);
      m_btnOK.GetWindowRect(&ok);
      m_btnCancel.GetWindowRect(&cancel);
      // GetWindowRect gives screen coordinates but MoveWindow expects those of the parent's client
      // area, hence the conversion of the three rectangles.
      ScreenToClient(&anchor);
      ScreenToClient(&ok);
      ScreenToClient(&cancel);
      CRect gap(0, 0, 10, 10);
      MapDialogRect(&gap);
      int top = anchor.bottom + gap.bottom;
      ok.OffsetRect(0, top - ok.top);
      cancel.OffsetRect(0, top - cancel.top);
      m_btnOK.MoveWindow(&ok);
      m_btnCancel.MoveWindow(&cancel);
      GetWindowRect(&window);
      GetClientRect(&client);
      // The height of caption and borders, which SetWindowPos includes and client coordinates
      // don't. With a 400 pixel window, a 370 pixel client area, a gap of 20 and buttons ending at
      // 243, the new height is 243 + 20 + 30 = 293.
      int frame = window.Height() - client.Height();
      SetWindowPos(nullptr, 0, 0, window.Width(), ok.bottom + gap.bottom + frame, SWP_NOMOVE | SWP_NOZORDER);
    }
    return TRUE;
  }

  void EnableOrderControls(bool on) {
    for (int id : {IDC_LOC_YEAR, IDC_LOC_YEAR_LABEL, IDC_LOC_SPIN, IDC_LOC_ORDERS, IDC_LOC_ORDERS_TEXT,
                   IDC_LOC_ORDERS_LABEL})
      GetDlgItem(id)->EnableWindow(on);
    if (on) FillOrders(m_nYear);
    // Turning the order on blocks OK until OnSelChangeOrders reports a choice; turning it off
    // frees OK at once.
    m_btnOK.EnableWindow(!on);
  }

  // Returns the number of orders, 0 while the box is clear and -1 if the query fails.
  int FillOrders(long year) {
    CWaitCursor wait;
    m_lbOrders.ResetContent();
    if (m_chkOrder.GetCheck() != 1) return 0;
    QueryRows rows;
    if (!ReadRows(m_pDB,
                  "SELECT CODORD,COMMENTI FROM ordall WHERE STATEORD>1 AND STATEORD<5 AND YY=" + Num(year) +
                      " ORDER BY CODORD;",
                  rows))
      return -1;
    for (auto& r : rows) {
      long code = AsLong(r[0]);
      // The order's code travels as item data under the index AddString returns, so OnOK reads it
      // back without parsing the text and the list may be sorted.
      m_lbOrders.SetItemData(m_lbOrders.AddString(str(double(code), 5, 0) + ". " + r[1]), DWORD_PTR(code));
    }
    m_btnOK.EnableWindow(FALSE);
    m_nOrder = -1;
    return int(rows.size());
  }

  void OnOrderCheck() { EnableOrderControls(m_chkOrder.GetCheck() == 1); }
  // UpdateData fails for a year outside 1000 to 3000, and the list then stays as it was.
  void OnKillFocusYear() {
    if (UpdateData(TRUE)) FillOrders(m_nYear);
  }
  void OnSelChangeOrders() { m_btnOK.EnableWindow(TRUE); }

  // For heat a line must be selected, otherwise the dialog stays open. The line and the order are
  // taken here by hand because DoDataExchange doesn't carry them; the base class call at the end
  // exchanges the name, options and year and closes the dialog if they pass validation.
  void OnOK() override {
    if (IsSystemHeat(int(m_nSystem))) {
      int sel = m_lbLine.GetCurSel();
      if (sel < 0) return;
      m_nLine = long(m_lbLine.GetItemData(sel));
    } else {
      m_nLine = 0;
    }
    // An order counts only while the box to attach one is ticked (its list keeps the last choice
    // when the box is cleared).
    int order = m_chkOrder.GetCheck() == 1 ? m_lbOrders.GetCurSel() : -1;
    m_nOrder = order >= 0 ? long(m_lbOrders.GetItemData(order)) : -1;
    CDialog::OnOK();
  }
  DECLARE_MESSAGE_MAP()

 private:
  CStringArray m_names;
  CButton m_chkOpenClosed, m_chkUseBlocked, m_chkOrder, m_btnOK, m_btnCancel;
  CListBox m_lbLine, m_lbNames, m_lbOrders;
  CStatic m_stLine, m_stAnchor;
  CSpinButtonCtrl m_spinYear;
};

