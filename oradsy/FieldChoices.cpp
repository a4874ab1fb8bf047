// Field rules of columns that depend on the choice of another: use and development, the heat
// scheme chain (SETH, CODSYSTH, TROSKA), the hot-water regime's WASCUR, the balance belonging's
// inventory and owner columns, and a choice that filters the next column's choices.
#include <cstdlib>

#include "oradsy/InpPaspDlg.h"

namespace {

bool IsCombo(BYTE ctrl) {
  return ctrl == 4 || ctrl == 41;
}

}  // namespace

BOOL CInpPaspDlg::ChngChoiceRules(int col) {
  if (col < 0 || col >= m_nColCount) return TRUE;
  const CString field = m_asColName[col];
  BOOL ok = TRUE;
  // The rules below that are decided by the sublevel's own algorithm number test it as read
  // (m_nNumAlg2): the write and cancel steps put other numbers in m_nNumAlg for a while.
  if (field == "CODUSE" && m_nTypInp == 31 && m_nNumAlg2 == 3) ok = ChngDeveloning(col);
  // The heat scheme chain is a source's (input type 3, algorithm 2): a consumer's CODSYSTH has a
  // rule of its own.
  if (m_nTypInp == 3 && m_nNumAlg2 == 2 && (field == "SETH" || field == "CODSYSTH" || field == "TROSKA"))
    ok = ChngSetH(col, field) && ok;
  // The columns the pipe rules serve besides the pipe itself, by form type, algorithm and table.
  // The number chains test the sublevel's algorithm as read, the other rows the one in force.
  struct PipeCol {
    BYTE typInp, alg;
    bool site, asRead;
    const char* field;
  };
  static const PipeCol pipeCols[] = {
      {1, 34, false, false, "CODBAL"},   {1, 29, false, false, "CODBAL"},  {1, 34, false, false, "CODEXPORG"},
      {2, 51, false, true, "NUMF"},      {2, 17, false, false, "CODISOL"}, {2, 14, false, false, "TYPC"},
      {2, 23, true, false, "CODBAL"},    {2, 34, true, false, "CODBAL"},   {2, 29, true, false, "CODBAL"},
      {2, 34, true, false, "CODEXPORG"}, {2, 11, false, false, "CODHLAY"}, {3, 29, false, false, "CODBAL"},
      {34, 1, false, true, "NUMF"},      {34, 1, false, true, "NUMNODE"},  {34, 2, false, false, "CODHLAY"},
  };
  CString table = m_sTabl;
  table.MakeUpper();
  for (const PipeCol& p : pipeCols)
    if (p.typInp == m_nTypInp && p.alg == (p.asRead ? m_nNumAlg2 : m_nNumAlg) && field == p.field &&
        (!p.site || table == "SITE")) {
      const BOOL taken = ChngPipe(col, field);
      ok = taken && ok;
      // A line's feeder refills its nodes and, when one is chosen, the objects of that node (a refill
      // refused marks the node); a feeder refused leaves the node and object after it in error.
      if (m_nTypInp == 34 && field == "NUMF") {
        const int node = FindCol("NUMNODE");
        if (taken && node >= 0) {
          if (!ChngPipe(node, "NUMNODE")) m_abColErr[node] = 1;
        } else if (!taken) {
          for (int k = col + 1; k <= col + 2 && k < m_nColCount; ++k) m_abColErr[k] = 1;
        }
      }
    }
  // A pump group's control columns.
  if (m_nTypInp == 1 && m_nNumAlg == 3 && table == "PGROUP" && (field == "TYPCONTR" || field == "CODCALCV"))
    ok = ChngMeter(col, field) && ok;
  // The pipe's dimension mode, material, diameter, subtype and wall-thickness lists.
  if (m_nTypInp == 2 && (m_nNumAlg == 1 || m_nNumAlg == 2) &&
      (field == "MODEDEFD" || field == "SUBTYPP" || field == "CODMAT" ||
       ((field == "WPIPE" || field == "DIAM") && m_abColType[col] == 5)))
    ok = ChngPipe(col, field) && ok;
  // The resistance form and pipe state of a site.
  if (m_nTypInp == 2 && m_nNumAlg == 3 &&
      (field == "NFORM" || field == "NFORMGC" || field == "SOSTP" || field == "NFORMMAT"))
    ok = ChngPipe(col, field) && ok;
  if (col == 0) ok = ChngFirstColRules(col) && ok;
  // A valve's type, a link's type, a system's calculation form.
  if (m_nTypInp == 3 && field == "TYPVAL" && m_nNumAlg2 == 6) ok = ChngCodLabV(col) && ok;
  if (m_nTypInp == 3 && field == "TYPLINK" && m_nNumAlg2 == 7) ok = ChngEnableFrom(col) && ok;
  if (field == "FORMNCALCG" && m_nTypInp == 9 && m_nNumAlg2 == 7) ChngFormNCalcG(col);
  // The owner kind and the use form of a property passport.
  if ((field == "CODOW" && m_nNumAlg2 == 40 && (m_nTypInp == 1 || m_nTypInp == 2)) ||
      (field == "CODFORMUSE" && m_nNumAlg2 == 41 && m_nTypInp == 1))
    ok = ChngCodOw(col, field) && ok;
  // Address columns: the houses of a street, the flats of an address, the street's state.
  if (field == "STREET" && m_nNumAlg == 1) {
    ok = ChngStreet(col + 1) && ok;
    ok = ChngNumFlat(col + 1) && ok;
  }
  if (field == "ADDRESS" && m_nNumAlg == 1) ok = ChngNumFlat(col) && ok;
  if (field == "CODSTREET" && m_nNumAlg == 35) ok = ChngStateStreet(col) && ok;
  ok = ChngObjectRules(col) && ok;
  return ok;
}

BOOL CInpPaspDlg::ChngFirstColRules(int col) {
  if (col != 0 || m_nColCount <= 0) return TRUE;
  BOOL ok = TRUE;
  // A change of the first column of a heat regime form sets whether the current may be kept.
  if (m_nTypInp == 9 && m_nNumAlg2 == 8) ChngWasCur(TRUE);
  // A pump's working range by two points filled from its characteristic.
  if (m_nTypInp == 1 && m_nNumAlg2 == 7 && AskFillCols()) {
    if (!ReadPasPump()) {
      ok = FALSE;
    } else {
      for (int k = 1; k <= 4 && k < m_nColCount; ++k) {
        SetColNumber(k, m_asColVal[k]);
        if (ColEdit(k).m_hWnd) ColEdit(k).EnableWindow(TRUE);
      }
    }
  }
  // The previous choice refills the next column only from a node chosen in the first column.
  if (m_nNumAlg2 == 55 && FindCol("NUMNODE") == col) ok = ChngComboPrev(col) && ok;
  return ok;
}

BOOL CInpPaspDlg::ChngObjectRules(int col) {
  const CString field = m_asColName[col];
  CString siteTable = m_sSiteTabl;
  siteTable.MakeUpper();
  BOOL ok = TRUE;
  // A regulator's type, mode and state; its node refills the branch choice after it.
  if ((m_nTypInp == 1 && m_nNumAlg == 8 && (field == "MODEREG" || field == "TYPREG" || field == "SOSTREG")) ||
      (m_nTypInp == 3 && m_nNumAlg == 8 && (field == "TYPREG" || field == "SOSTREG")))
    ChngTypReg(col, field);
  if (m_nTypInp == 1 && m_nNumAlg == 9 && field == "NUMNODE") {
    ChngTypReg(col, field);
    m_strChosenNode = m_asColVal[col];
    if (col + 1 < m_nColCount && m_asColName[col + 1] == "NBRANCH")
      ok = (m_nFormMode == 1 ? FillDepCombos(col + 1) != 0 : ChngNumNode(col + 1)) && ok;
  }
  if (m_nTypInp == 1 && siteTable == "SOURCE" && m_nNumAlg == 5 && field == "WHATW") ChngSelFlag(col, field);
  // A consumer's modes, hot-water scheme and heat post.
  if (m_nTypInp == 5 && m_nSystem == 1) {
    const BYTE alg = m_nNumAlg;
    const bool mode = (alg == 11 && field == "MODEHEAT") ||
                      ((alg == 12 || alg == 20) && (field == "MODEHW" || field == "CODSYSTH" || field == "CODSCHHWOP")) ||
                      (alg == 14 && field == "MODEV") || (alg == 15 && (field == "MODEC" || field == "MODET")) ||
                      ((alg == 16 || alg == 20) && field == "CODHPOST");
    if (mode) ok = ChngConsumer(col, field) && ok;
  }
  return ok;
}

int CInpPaspDlg::TakeChoiceVal(int col) {
  if (col < 0 || !GetColVal(col, CString())) return -1;
  return std::atoi(m_asColVal[col]);
}

void CInpPaspDlg::EnableEditCol(int col, BOOL enable) {
  if (col < 0 || col >= m_nColCount || !m_aEdit[col].m_hWnd) return;
  m_aEdit[col].EnableWindow(enable);
  if (!enable) {
    m_aEdit[col].SetWindowText("");
    m_asColVal[col].Empty();
  }
}

BOOL CInpPaspDlg::ChngDeveloning(int col) {
  if (!GetColVal(col, CString())) return FALSE;
  const bool developing = std::atoi(m_asColVal[col]) == 2;
  auto on = [&](const char* field) {
    if (!m_bKeepUseSel)
      for (int k = 0; k < m_nColCount; ++k)
        if (m_asColName[k] == field && m_aCombo[k].m_hWnd) m_aCombo[k].SetCurSel(0);
    EnableComboCol(field, TRUE);
  };
  if (developing) {
    on("DEVELONING");
    EnableComboCol("USE", FALSE);
  } else {
    EnableComboCol("DEVELONING", FALSE);
    on("USE");
  }
  return TRUE;
}

BOOL CInpPaspDlg::ChngSetH(int col, CString field) {
  if (col < 0 || col >= m_nColCount) return TRUE;
  m_asColVal[col] = "1";
  const int value = TakeChoiceVal(col);
  if (field == "SETH") {
    m_nSetHVal = static_cast<BYTE>(value);
    EnableComboCol("CODSYSTH", value == 2);
    EnableComboCol("TROSKA", value == 2);
    EnableComboCol("TROSKAOP", FALSE);
    EnableComboCol("CODNUMS", FALSE);
  } else if (field == "CODSYSTH") {
    m_nCodSysThVal = static_cast<BYTE>(value);
    if (value == 1) {
      EnableComboCol("TROSKA", TRUE);
      EnableComboCol("TROSKAOP", FALSE);
      EnableComboCol("CODNUMS", FALSE);
    } else if (value == 2) {
      m_nTroskaVal = 0;
      EnableComboCol("TROSKA", FALSE);
      EnableComboCol("TROSKAOP", TRUE);
      EnableComboCol("CODNUMS", FALSE);
    }
  } else if (field == "TROSKA") {
    m_nTroskaVal = static_cast<BYTE>(value);
    EnableComboCol("CODNUMS", value == 2 || value == 3);
  }
  return TRUE;
}

BOOL CInpPaspDlg::InitSetH() {
  const int seth = FindCol("SETH");
  if (seth >= 0) m_asColVal[seth] = "1";
  m_nSetHVal = static_cast<BYTE>(TakeChoiceVal(seth));
  if (m_nSetHVal != 2) {
    for (const char* f : {"CODSYSTH", "TROSKA", "TROSKAOP", "CODNUMS"}) EnableComboCol(f, FALSE);
    return TRUE;
  }
  EnableComboCol("CODSYSTH", TRUE);
  m_nCodSysThVal = static_cast<BYTE>(TakeChoiceVal(FindCol("CODSYSTH")));
  if (m_nCodSysThVal == 1) {
    EnableComboCol("TROSKA", TRUE);
    EnableComboCol("TROSKAOP", FALSE);
    m_nTroskaVal = static_cast<BYTE>(TakeChoiceVal(FindCol("TROSKA")));
  } else if (m_nCodSysThVal == 2) {
    m_nTroskaVal = 0;
    EnableComboCol("TROSKA", FALSE);
    EnableComboCol("TROSKAOP", TRUE);
  }
  EnableComboCol("CODNUMS", m_nTroskaVal == 2 || m_nTroskaVal == 3);
  return TRUE;
}

void CInpPaspDlg::ChngWasCur(BOOL fromControl) {
  const int was = FindCol("WASCUR");
  if (was < 0 || m_abColCtrl[was] != 2) return;
  const int regime = FindCol("HREGIME");
  if (regime >= 0) {
    if (fromControl) GetColVal(regime, CString());
    m_nHRegime = static_cast<BYTE>(std::atoi(m_asColVal[regime]));
  }
  if (!m_aCheck[was].m_hWnd) return;
  if (m_nHRegime == 2) {
    m_aCheck[was].SetCheck(0);
    m_asColVal[was] = "0";
    m_aCheck[was].EnableWindow(FALSE);
  } else {
    m_aCheck[was].EnableWindow(TRUE);
  }
}

void CInpPaspDlg::EnableByCodBal(BYTE code) {
  const CString inv = "INVNUMBER", price = "NAMPRICE", org = "NAMORG", invV = "INVNUMBERV",
                owner = "CODOWNER";
  auto edit = [&](const CString& field, BOOL enable) { EnableEditCol(FindCol(field), enable); };
  auto ownerCol = [&](BOOL enable) {
    const int k = FindCol(owner);
    if (k < 0) return;
    if (IsCombo(m_abColCtrl[k]))
      EnableComboCol(owner, enable);
    else
      EnableEditCol(k, enable);
  };
  switch (m_nNumAlg) {
    case 29: {
      if (code < 1 || code > 6) return;
      const CString on = code <= 2 ? inv : code == 3 ? price : code == 4 ? invV : code == 6 ? org : CString();
      for (const CString& f : {inv, price, org, invV}) edit(f, f == on);
      break;
    }
    case 23:
      edit(inv, code == 1);
      ownerCol(code == 2);
      break;
    case 34:
      ownerCol(code == 13);
      break;
    default:
      break;
  }
}

BOOL CInpPaspDlg::ChngComboPrev(int col) {
  if (col < 0 || col + 1 >= m_nColCount || m_anColTablId[col] != 0) return TRUE;
  if (!IsCombo(m_abColCtrl[col]) || !IsCombo(m_abColCtrl[col + 1]) || !m_aCombo[col].m_hWnd) return TRUE;
  BeginWaitCursor();
  BOOL ok = TRUE;
  const int sel = m_aCombo[col].GetCurSel();
  m_strComboText.Empty();
  if (sel >= 0) m_aCombo[col].GetLBText(sel, m_strComboText);
  if (m_strComboText != m_strPrevComboText) {
    ok = GetColVal(col, CString()) != 0;
    if (ok) {
      m_strPrevComboText = m_strComboText;
      m_strColFilter = "PrevColVal=" + SqlValue(m_asColVal[col], true);
      ok = OpenColQueryFilter(col + 1, m_strColFilter);
      if (ok) FillComboCol(col + 1);
    }
  }
  EndWaitCursor();
  return ok;
}
