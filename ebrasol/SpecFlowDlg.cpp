// The specific flows of one code of specflow: a row per kind of load, opened by a double click on
// a code of the property list while the specific flows are being changed.
#include "EbrasolText.h"
#include "ebrasol/Ebrasol.h"
#include "ebrasol/Recordsets.h"
#include "ebrasol/Resource.h"

CESpecFlowDlg::CESpecFlowDlg(CWnd* parent) : CDialog(IDD_EB_SPECFLOW, parent) {}

void CESpecFlowDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EB_SPECFLOW_LIST, m_list);
}

BOOL CESpecFlowDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.InsertColumn(0, EbrasolText(IDS_EB_COL_NAME), LVCFMT_LEFT, EbrasolColumnWidth(*this, 3.75));
  m_list.InsertColumn(1, EbrasolText(IDS_EB_COL_VALUE), LVCFMT_LEFT, EbrasolColumnWidth(*this, 0.8125));
  CESpecflow* rs = m_pSpecflow;
  bool found = false;
  if (rs) {
    rs->m_strFilter.Format("CODSPF = %ld", m_nCode);
    rs->Close();
    found = rs->OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) == 1 && !rs->IsEOF();
  }
  // A code without a row shows the names with an empty value column.
  for (int row = 0; row < 13; ++row) {
    m_list.InsertItem(row, EbrasolText(IDS_EB_SPF_FIRST + row));
    CString text;
    if (found) {
      const float values[] = {rs->m_OTOPZ, rs->m_OTOPN, rs->m_OTOPP, rs->m_GV_O,  rs->m_GV_PAR, rs->m_GV_POS,
                              rs->m_GV_SM, rs->m_GV_C,  rs->m_VENT,  rs->m_TECHZ, rs->m_TECHO,  rs->m_COND};
      if (row == 0)
        text.Format("%d", rs->m_CODSPF);
      else
        text.Format("%.2f", double(values[row - 1]));
    }
    m_list.SetItemText(row, 1, text);
  }
  if (rs) rs->m_strFilter.Empty();
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  SetWindowText(m_strCaption);
  return TRUE;
}

// A code of the property list double-clicked while the specific flows are changed: its flows.
void CEConsStateDlg::OnDblclkProperty() {
  const int sel = m_prop.GetCurSel();
  if (CurrentKind() != kSpecflow || sel < 0 || sel >= int(m_specflowCodes.size())) return;
  CESpecflow flows(m_pNet);
  CESpecFlowDlg dlg(this);
  dlg.m_pSpecflow = &flows;
  dlg.m_nCode = m_specflowCodes[sel];
  dlg.m_strCaption = CurrentPropertyText();
  dlg.DoModal();
}
