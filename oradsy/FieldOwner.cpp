// Field rules of a property passport's owner: the owner kind opens its document and name
// columns, the use form its registration or contract columns.
#include <cstdlib>

#include "oradsy/InpPaspDlg.h"

namespace {

// A column of the field switched on or off when it has the control kind named; off clears it
// (texts emptied, dates the empty date, combos without a choice).
void Switch(CInpPaspDlg& d, const char* field, BYTE kind, BOOL on) {
  const int k = d.FindCol(field);
  if (k < 0 || d.m_abColCtrl[k] != kind) return;
  switch (kind) {
    case 1:
      if (!on) {
        d.m_asColVal[k].Empty();
        if (d.m_aEdit[k].m_hWnd) d.m_aEdit[k].SetWindowText("");
      }
      if (d.m_aEdit[k].m_hWnd) d.m_aEdit[k].EnableWindow(on);
      break;
    case 19:
      if (!on) {
        d.m_asColVal[k] = "1800-01-01 00:00:00";
        if (d.m_aDateTime[k].m_hWnd) d.SetColDate(k, "1800-01-01 00:00:00");
      }
      if (d.m_aDateTime[k].m_hWnd) d.m_aDateTime[k].EnableWindow(on);
      break;
    case 18:
      if (!on) {
        d.m_asColVal[k].Empty();
        d.SetColNumber(k, CString());
      }
      if (d.ColEdit(k).m_hWnd) d.ColEdit(k).EnableWindow(on);
      break;
    case 4:
      d.EnableComboCol(field, on);
      if (!on && d.m_aCombo[k].m_hWnd) d.m_aCombo[k].SetCurSel(-1);
      break;
    default:
      break;
  }
}

}  // namespace

BOOL CInpPaspDlg::ChngCodOw(int col, CString field) {
  if (field != "CODOW" && field != "CODFORMUSE") return TRUE;
  BeginWaitCursor();
  const BOOL ok = GetColVal(col, CString());
  if (ok) {
    const BYTE value = static_cast<BYTE>(std::atoi(m_asColVal[col]));
    if (field == "CODOW") {
      m_nCodOw = value;
      EnableOwnerDocCols(value);
    } else {
      m_nCodFormUse = value;
      EnableFormUseCols(value);
    }
  }
  EndWaitCursor();
  return ok;
}

void CInpPaspDlg::EnableOwnerCols() {
  // The deciding value as the column shows it, for an existing row too: the row's own value (the
  // form holds no other), so that an existing owner's documents open and are not cleared.
  auto take = [&](const char* field, BYTE* member) {
    const int k = FindCol(field);
    if (k >= 0 && GetColVal(k, CString())) *member = static_cast<BYTE>(std::atoi(m_asColVal[k]));
  };
  if (m_nNumAlg == 40) {
    BYTE kind = static_cast<BYTE>(m_nCodOw);
    take("CODOW", &kind);
    m_nCodOw = kind;
    EnableOwnerDocCols(kind);
  }
  if (m_nNumAlg == 41) {
    take("CODFORMUSE", &m_nCodFormUse);
    EnableFormUseCols(m_nCodFormUse);
  }
}

void CInpPaspDlg::EnableOwnerDocCols(BYTE kind) {
  if (kind != 1) {
    for (const char* f : {"CODFORMUSE", "NUMOWZ", "KEMOWZ", "DATOWZ", "CKEM", "NUMDOG", "DATDOG", "DATBEGDOG",
                          "ENDDATDOG", "SQZ", "NUMCADAZ"})
      SetFieldVal("source", f, "", 0);
  }
  const BOOL docs = kind == 1;
  Switch(*this, "NUMDOCOW", 1, docs);
  Switch(*this, "KEMOW", 1, docs);
  Switch(*this, "NUMCADA", 1, docs);
  Switch(*this, "DATOW", 19, docs);
  if (kind == 1) {
    Switch(*this, "NAMEJA", 1, FALSE);
    Switch(*this, "CODTO", 4, FALSE);
  }
  Switch(*this, "NAMEJP", 1, kind == 6);
  if (kind >= 2 && kind <= 6) {
    Switch(*this, "NAMEJA", 1, TRUE);
    Switch(*this, "CODTO", 4, TRUE);
  }
  if (kind == 7) {
    Switch(*this, "NAMEJA", 1, FALSE);
    Switch(*this, "CODTO", 4, FALSE);
  }
}

void CInpPaspDlg::EnableFormUseCols(BYTE use) {
  EnableOwnerZCols(use == 1);
  EnableContractCols(use == 2 || use == 3);
}

void CInpPaspDlg::EnableOwnerZCols(BOOL on) {
  Switch(*this, "NUMOWZ", 1, on);
  Switch(*this, "KEMOWZ", 1, on);
  Switch(*this, "DATOWZ", 19, on);
}

void CInpPaspDlg::EnableContractCols(BOOL on) {
  for (const char* f : {"CKEM", "NUMDOG", "NUMCADAZ"}) Switch(*this, f, 1, on);
  for (const char* f : {"DATDOG", "DATBEGDOG", "ENDDATDOG"}) Switch(*this, f, 19, on);
  Switch(*this, "SQZ", 18, on);
}
