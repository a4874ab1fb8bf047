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

BOOL CInpPaspDlg::ChngColRules(int col) {
  if (col < 0 || col >= m_nColCount) return TRUE;
  const CString field = m_asColName[col];
  // Each rule below is decided by the sublevel's own algorithm number as read (m_nNumAlg2): the
  // write and cancel steps put other numbers in m_nNumAlg for a while. A rule serves its field
  // where that field stands first on the form.
  const BYTE t = m_nTypInp, a = m_nNumAlg2;
  const auto is = [&](const char* name) { return field == name && FindCol(name) == col; };
  BOOL ok = TRUE;
  // The action kinds of a balance site's chosen action type.
  if (t == 11 && a == 34 && is("TYPACTION")) ok = ChngComboDep(col, "TYPACT", "ACTION") != 0 && ok;
  // A choice before a browse column sets whether it takes a file or a folder.
  if (a == 27) ChngIsPrior(col + 1);
  if (t == 31 && a == 3 && is("CODUSE")) ok = ChngDeveloning(col) && ok;
  // A balance site's office numbers the site within it.
  if (t == 11 && a == 2 && is("CODOFF")) ok = ChngBalSite(col) && ok;
  // The person's columns of the space chosen.
  if (a == 50 && is("NUMS1")) ok = ChngPerson(col) && ok;
  // A consumer's norm load by its function, and the water supply by its kind.
  if ((t == 5 || t == 7) && a == 2) {
    const int people = FindCol("NUMINHAB") >= 0 ? FindCol("NUMINHAB") : FindCol("KOLPEOPL");
    if (FindCol("LOADNORM") >= 0 && is("CODFUNC")) ChngNumInhab();
    if (people >= 0 && is("SUPPL_WAT")) ok = ChngSupplWat(people, CString()) && ok;
  }
  // A system's calculation form (it finishes the form).
  if (t == 9 && a == 7 && is("FORMNCALCG")) ChngFormNCalcG(col);
  // The number chains: a site's feeder its subfeeders, a line's feeder its nodes and then the
  // objects of the node chosen (a refill refused marks the node); a line's feeder refused leaves
  // the node and object after it in error.
  if (((t == 2 && a == 51) || (t == 34 && a == 1)) && is("NUMF")) {
    const BOOL taken = ChngPipe(col, field);
    ok = taken && ok;
    if (t == 34) {
      const int node = FindCol("NUMNODE");
      if (taken && node >= 0) {
        if (!ChngPipe(node, "NUMNODE")) m_abColErr[node] = 1;
      } else if (!taken) {
        for (int k = col + 1; k <= col + 2 && k < m_nColCount; ++k) m_abColErr[k] = 1;
      }
    }
  }
  if (t == 34 && a == 1 && is("NUMNODE")) ok = ChngPipe(col, field) && ok;
  // The second services of the first service chosen.
  if (a == 52 && (t == 1 || t == 2 || t == 5) && is("NUMS1")) ok = ChngNumS1(col, field) && ok;
  // The owner kind and the use form of a property passport.
  if ((a == 40 && (t == 1 || t == 2) && is("CODOW")) || (a == 41 && t == 1 && is("CODFORMUSE")))
    ok = ChngCodOw(col, field) && ok;
  return ok;
}

BOOL CInpPaspDlg::ChngChoiceRules(int col) {
  if (col < 0 || col >= m_nColCount) return TRUE;
  const CString field = m_asColName[col];
  BOOL ok = TRUE;
  if (col == 0) ok = ChngFirstColRules(col);
  // A consumer form's street chosen in its first column (a simple combo of no table before CODCONS)
  // lists the consumers of that street; the street shown last is kept once they are listed.
  if (col == 0 && m_nTypInp == 5 && m_nNumAlg2 == 1 && FindCol("CODCONS") == 1 && m_anColTablId[0] == 0 &&
      m_abColCtrl[0] == 41) {
    CString text;
    const int sel = m_aCombo[0].m_hWnd ? m_aCombo[0].GetCurSel() : -1;
    if (sel >= 0) m_aCombo[0].GetLBText(sel, text);
    if (text != m_strPrevComboText) {
      if (ChngConsumer(0, m_asColName[0]))
        m_strPrevComboText = text;
      else
        ok = FALSE;
    }
  }
  // A consumer's first column on its node sublevel ends the dispatch with the node rule.
  if (col == 0 && m_nTypInp == 5 && m_nNumAlg2 == 23) return ok;
  // A pump's motor ends the rules of the form type once chosen.
  if (m_nTypInp == 1 && m_nNumAlg2 == 18 && FindCol("CODMOTOR") == col && ChngMotor(col)) return ok;
  // The heat scheme chain is a source's (input type 3, algorithm 2): a consumer's CODSYSTH has a
  // rule of its own.
  if (m_nTypInp == 3 && m_nNumAlg2 == 2 && (field == "SETH" || field == "CODSYSTH" || field == "TROSKA"))
    ok = ChngSetH(col, field) && ok;
  // The columns the pipe rules serve besides the pipe itself, by form type, algorithm and table.
  struct PipeCol {
    BYTE typInp, alg;
    bool site;
    const char* field;
  };
  static const PipeCol pipeCols[] = {
      {1, 34, false, "CODBAL"}, {1, 29, false, "CODBAL"},   {1, 34, false, "CODEXPORG"}, {2, 17, false, "CODISOL"},
      {2, 14, false, "TYPC"},   {2, 23, true, "CODBAL"},    {2, 34, true, "CODBAL"},     {2, 29, true, "CODBAL"},
      {2, 34, true, "CODEXPORG"}, {2, 11, false, "CODHLAY"}, {3, 29, false, "CODBAL"},   {34, 2, false, "CODHLAY"},
  };
  CString table = m_sTabl;
  table.MakeUpper();
  for (const PipeCol& p : pipeCols)
    if (p.typInp == m_nTypInp && p.alg == m_nNumAlg && field == p.field && (!p.site || table == "SITE"))
      ok = ChngPipe(col, field) && ok;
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
  // A valve's type, a link's type.
  if (m_nTypInp == 3 && field == "TYPVAL" && m_nNumAlg2 == 6) ok = ChngCodLabV(col) && ok;
  if (m_nTypInp == 3 && field == "TYPLINK" && m_nNumAlg2 == 7) ok = ChngEnableFrom(col) && ok;
  // A new consumer's node chosen after the first column, until the consumer is changed.
  if (m_nTypInp == 5 && m_nSystem == 1 && m_nNumAlg2 == 23 && m_nFormMode == 0 && !m_bConsChanged &&
      FindCol("NUMNODE") == col)
    ok = ChngConsNode(col) && ok;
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
  // Algorithm 33: the first column's number opens the columns after it (0 closes them); a column
  // whose value cannot be taken decides nothing.
  if (m_nNumAlg2 == 33) {
    if (!GetColVal(col, CString())) return TRUE;
    EnableColumns(col + 1, std::atoi(m_asColVal[col]) != 0);
  }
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
  // A consumer's node in the first column lists the consumers of that node.
  if (m_nTypInp == 5 && m_nNumAlg2 == 23 && FindCol("NUMNODE") == col) ok = ChngConsNode(col) && ok;
  return ok;
}

BOOL CInpPaspDlg::ChngConsNode(int col) {
  if (col < 0 || col >= m_nColCount) return TRUE;
  // The consumer shown after a free node column before and after the node's rule: another one
  // marks the consumer changed.
  const bool free = m_anColTablId[col] == 0;
  const auto nextText = [&] {
    CString text;
    if (col + 1 < m_nColCount && m_aCombo[col + 1].m_hWnd) m_aCombo[col + 1].GetWindowText(text);
    return text;
  };
  if (free) m_strPrevComboText = nextText();
  if (!ChngConsumer(col, "NUMNODE")) return FALSE;
  if (free) {
    m_strComboText = nextText();
    if (m_strComboText != m_strPrevComboText) {
      m_bConsChanged = 1;
      m_strPrevComboText = m_strComboText;
    }
  }
  return TRUE;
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
