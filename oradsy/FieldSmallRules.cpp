// Small field rules: a valve's label and roller choices by its type, the columns after a link
// type, the label type of a drawing name type, and the calculation form of a system with the
// forming of its calculation scheme after the write.
#include <cstdlib>

#include "FormRows.h"
#include "nostrel/Nostrel.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"

namespace {

CString SmallText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

}  // namespace

BOOL CInpPaspDlg::ChngCodLabV(int col) {
  if (!GetColVal(col, CString())) return FALSE;
  const BYTE type = static_cast<BYTE>(std::atoi(m_asColVal[col]));
  for (const char* field : {"CODLABV", "CODROLLV"}) {
    const int k = FindCol(field);
    if (k >= 0 && m_abColCtrl[k] == 4) EnableComboCol(field, type != 17);
  }
  return TRUE;
}

BOOL CInpPaspDlg::ChngEnableFrom(int col) {
  if (!GetColVal(col, CString())) return FALSE;
  EnableColumns(col + 1, std::atoi(m_asColVal[col]) != 4);
  return TRUE;
}

BOOL CInpPaspDlg::ReadTypNam() {
  CString sql;
  sql.Format("SELECT TYPNAM AS [StrVALUE] FROM TPNAME WHERE NUMTPNAM = %d", m_nNumTpNam);
  // A name type the table does not hold is no label type 0: it is refused.
  oradsy::Rows rows;
  if (!oradsy::ReadRows(GetCurDB(32), sql, 1, rows) || rows.empty()) return FALSE;
  m_nTypNam = static_cast<BYTE>(std::atoi(rows[0][0]));
  return TRUE;
}

void CInpPaspDlg::ChngFormNCalcG(int col) {
  m_nFormNCalcGNew = m_nFormNCalcG;
  if (!GetColVal(col, CString())) return;
  m_nFormNCalcGNew = static_cast<BYTE>(std::atoi(m_asColVal[col]));
  const BYTE from = m_nFormNCalcG, to = m_nFormNCalcGNew;
  const bool ask = (from == 4 && to >= 1 && to <= 3) || ((from == 2 || from == 3) && to == 1);
  if (!ask) return;
  m_sMess2 = SmallText(IDS_OR_CALC_FORM_ASK);
  if (AfxMessageBox(m_sMess2, MB_YESNO | MB_ICONQUESTION) == IDYES)
    OnButfin();
  else if (m_aCombo[col].m_hWnd)
    m_aCombo[col].SetCurSel(m_nFormNCalcGSel);
}

void CInpPaspDlg::AfterFormNCalcG(int) {
  const BYTE from = m_nFormNCalcG, to = m_nFormNCalcGNew;
  if (from == 1 && to >= 2 && to <= 4) {
    VospraForm(m_nSystem, 1, true);
    if (m_nSystem == 1) VospraForm(m_nSystem, 2, true);
  }
  if ((from == 2 || from == 3) && to == 4) VospraCalcAutoAll(m_nSystem);
  const UINT id = to == 1              ? IDS_OR_CALC_FORM_1
                  : to == 2 || to == 3 ? IDS_OR_CALC_FORM_23
                  : to == 4            ? IDS_OR_CALC_FORM_4
                                       : 0;
  if (id) AfxMessageBox(SmallText(id), MB_ICONEXCLAMATION);
}
