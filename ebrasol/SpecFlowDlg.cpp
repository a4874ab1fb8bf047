// The specific flows of one code of specflow: a row per kind of load, opened by a double click on
// a code of the property list while the specific flows are being changed.
#include "EbrasolText.h"
#include "ebrasol/Ebrasol.h"
#include "ebrasol/Resource.h"
#include "ruvalk/Ruvalk.h"

CESpecFlowDlg::CESpecFlowDlg(CWnd* parent) : CDialog(IDD_EB_SPECFLOW, parent) {}

void CESpecFlowDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EB_SPECFLOW_LIST, m_list);
}

BOOL CESpecFlowDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.InsertColumn(0, EbrasolText(IDS_EB_COL_NAME), LVCFMT_LEFT, EbrasolColumnWidth(*this, 3.75));
  m_list.InsertColumn(1, EbrasolText(IDS_EB_COL_VALUE), LVCFMT_LEFT, EbrasolColumnWidth(*this, 0.8125));
  CRSpecflow rs(m_pNet);
  rs.m_strFilter.Format("CODSPF = %ld", m_nCode);
  // A code without a row shows the names with an empty value column.
  const bool found = m_pNet && rs.OpenNet("", 0, "", CRecordset::snapshot) == 1 && !rs.IsEOF();
  const float values[] = {rs.m_OTOPZ, rs.m_OTOPN, rs.m_OTOPP, rs.m_GV_O,  rs.m_GV_PAR, rs.m_GV_POS,
                          rs.m_GV_SM, rs.m_GV_C,  rs.m_VENT,  rs.m_TECHZ, rs.m_TECHO,  rs.m_COND};
  for (int row = 0; row < 13; ++row) {
    m_list.InsertItem(row, EbrasolText(IDS_EB_SPF_FIRST + row));
    CString text;
    if (found) {
      if (row == 0)
        text.Format("%d", rs.m_CODSPF);
      else
        text.Format("%.2f", double(values[row - 1]));
    }
    m_list.SetItemText(row, 1, text);
  }
  if (rs.IsOpen()) rs.Close();
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  SetWindowText(m_strCaption);
  return TRUE;
}

// A code of the property list double-clicked while the specific flows are changed: its flows.
void CEConsStateDlg::OnDblclkProperty() {
  const int sel = m_prop.GetCurSel();
  if (CurrentKind() != kSpecflow || sel < 0 || sel >= int(m_specflowCodes.size())) return;
  CESpecFlowDlg dlg(this);
  dlg.m_pNet = m_pNet;
  dlg.m_nCode = m_specflowCodes[sel];
  dlg.m_strCaption = CurrentPropertyText();
  dlg.DoModal();
}
