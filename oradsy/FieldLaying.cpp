// Field rules of a site's insulation, number chains (feeder, sub-feeder, node, object), channel
// type, balance belonging, organisation and laying, of a pump group's control columns and of a
// consumer's heat post.
#include <cstdlib>

#include "oradsy/InpPaspDlg.h"

namespace {

// A text edit column on or off; emptied when off.
void EditOnOff(CInpPaspDlg& d, int col, BOOL enable) {
  // A column without an edit window is passed over whole, so its stored value stays even when the
  // rule switches it off.
  if (col < 0 || !d.m_aEdit[col].m_hWnd) return;
  d.m_aEdit[col].EnableWindow(enable);
  if (!enable) {
    d.m_aEdit[col].SetWindowText("");
    d.m_asColVal[col].Empty();
  }
}

// A column's own value or its query row's: through the query, else its classifier.
void ChosenToValue(CInpPaspDlg& d, int col, const CString& text) {
  if (d.m_anColClass[col] == 0)
    d.ColValFromQuery(col, text);
  else
    d.ColValClassifier(col, text);
}

}  // namespace

// Returns 0 when a value cannot be read or a dependent list cannot be opened or ends with nothing
// chosen, and 1 otherwise, also for a field without a rule here. ChngChannelType reports nothing
// back, so a TYPC change gives 1 even when its query does not open.
int CInpPaspDlg::ChngPipeCols(int col, CString field) {
  if (field == "CODISOL") {
    if (!GetColVal(col, CString())) return 0;
    m_strColFilter = "CODMAT=" + SqlValue(m_asColVal[col], true);
    // The dependent column is taken by position, not by name, so it must stand directly after
    // CODISOL in the form.
    if (col + 1 >= m_nColCount || !OpenColQueryFilter(col + 1, m_strColFilter)) return 0;
    FillComboCol(col + 1);
  }
  // The number chains go by the sublevel's own algorithm, as the dispatch that lets them through.
  const bool sites = m_nTypInp == 2 && m_nNumAlg2 == 51;
  const bool lines = m_nTypInp == 34 && m_nNumAlg2 == 1;
  if ((sites && field == "NUMF") || (lines && (field == "NUMF" || field == "NUMNODE"))) {
    // Each step refills only the next link: NUMF leads to NUMSF on sites, while on lines NUMF
    // leads to NUMNODE and NUMNODE to NAMOBJ.
    const int next = FindCol(sites ? "NUMSF" : field == "NUMF" ? "NUMNODE" : "NAMOBJ");
    BeginWaitCursor();
    BOOL ok = next >= 0 && GetColVal(col, CString()) &&
              OpenColQueryFilter(next, field + "=" + SqlValue(m_asColVal[col], true));
    if (ok) {
      FillComboCol(next);
      if (!m_aCombo[next].m_hWnd || m_aCombo[next].GetCurSel() < 0) {
        ok = FALSE;
        // With no node chosen under the new feeder, the object list would still show entries of
        // the former node, so it is emptied and locked as well.
        const int obj = FindCol("NAMOBJ");
        if (lines && field == "NUMF" && obj >= 0 && m_aCombo[obj].m_hWnd) {
          m_aCombo[obj].ResetContent();
          m_aCombo[obj].EnableWindow(FALSE);
        }
      }
    }
    EndWaitCursor();
    if (!ok) return 0;
  }
  if (field == "TYPC") ChngChannelType(col);
  if (field == "CODBAL" || field == "CODEXPORG" || field == "CODHLAY") {
    if (!GetColVal(col, CString())) return 0;
    const BYTE code = static_cast<BYTE>(std::atoi(m_asColVal[col]));
    // The member is set within the call, so the form remembers the code that its columns were last
    // enabled by.
    if (field == "CODBAL") EnableByCodBal(m_nCodBal = code);
    if (field == "CODEXPORG") EnableByCodExpOrg(m_nCodExpOrg = code);
    if (field == "CODHLAY") EnableByCodHLay(static_cast<BYTE>(m_nCodHLay = code));
  }
  return 1;
}

// LOTOK of the chosen channel row decides who gives the three sizes: at "0" the person types them,
// with any other value they are copied from the row and locked. If the query does not open, the
// sizes and m_strLotok stay as they were.
void CInpPaspDlg::ChngChannelType(int col) {
  if (col < 0 || col >= m_nColCount) return;
  const int sizes[3] = {FindCol("HEIGHTC"), FindCol("WIDTHC"), FindCol("THICKNESSC")};
  if (!OpenColQueryFilter(col, CString())) return;
  CString text;
  if (m_aCombo[col].m_hWnd && m_aCombo[col].GetCurSel() >= 0)
    m_aCombo[col].GetLBText(m_aCombo[col].GetCurSel(), text);
  ColValFromQuery(col, text);
  CString lotok;
  ChosenRowValue("LOTOK", &lotok);
  if (lotok == "0") {
    for (int k : sizes) {
      if (k < 0 || !ColEdit(k).m_hWnd) continue;
      SetColNumber(k, m_asColVal[k]);
      ColEdit(k).EnableWindow(TRUE);
    }
  } else {
    // HEIGHTC shows S2, WIDTHC S1, THICKNESSC S3.
    const char* const names[3] = {"S2", "S1", "S3"};
    for (int i = 0; i < 3; ++i) {
      const int k = sizes[i];
      if (k < 0) continue;
      CString v;
      ChosenRowValue(names[i], &v);
      // The value is stored before the window is tested, so a size column without an edit control
      // still gets the size of the row.
      m_asColVal[k] = v;
      if (!ColEdit(k).m_hWnd) continue;
      SetColNumber(k, v);
      ColEdit(k).EnableWindow(FALSE);
    }
  }
  m_strLotok = lotok;
}

void CInpPaspDlg::EnableByCodExpOrg(BYTE code) {
  const int org = FindCol("CODORG");
  // The rule holds only for algorithm 34 with both columns on the form; there CODORG is open for
  // code 3 alone.
  if (m_nNumAlg != 34 || FindCol("CODEXPORG") < 0 || org < 0) return;
  if (m_abColCtrl[org] == 1)
    EditOnOff(*this, org, code == 3);
  else
    EnableComboCol("CODORG", code == 3);
}

void CInpPaspDlg::DisableComboCol(int col) {
  if (col < 0 || !m_aCombo[col].m_hWnd) return;
  m_aCombo[col].SetCurSel(-1);
  m_aCombo[col].EnableWindow(FALSE);
}

void CInpPaspDlg::EnableByCodHLay(BYTE kind) {
  // All four laying lists are cleared and locked first, so at most one is open afterwards and no
  // choice of the former kind survives. A kind other than 1, 2, 3 or 8 leaves all four locked.
  for (const char* f : {"CODULAY", "CODUPLAY", "CODPLAY", "CODINLAY"}) DisableComboCol(FindCol(f));
  const char* field = kind == 1   ? "CODUPLAY"
                      : kind == 2 ? "CODULAY"
                      : kind == 3 ? "CODPLAY"
                      : kind == 8 ? "CODINLAY"
                                  : nullptr;
  const int lay = field ? FindCol(field) : -1;
  if (lay >= 0) {
    m_nCodClas = m_anColClass[lay];
    FillComboGlobNam(lay);
    if (m_aCombo[lay].m_hWnd) m_aCombo[lay].EnableWindow(TRUE);
  }
  const int op = FindCol("TYPOP");
  if (op >= 0) {
    if (m_abColCtrl[op] == 1)
      EditOnOff(*this, op, kind == 1);
    else
      EnableComboCol("TYPOP", kind == 1);
  }
  const int ef = FindCol("CODEF");
  if (ef >= 0 && m_aCheck[ef].m_hWnd) {
    // The stored value is reset together with the box, so that a hidden "1" does not outlive a
    // change away from kind 2.
    if (kind != 2) {
      m_aCheck[ef].SetCheck(0);
      m_asColVal[ef] = "0";
    }
    m_aCheck[ef].EnableWindow(kind == 2);
  }
}

void CInpPaspDlg::InitCodHLay(BYTE numAlg) {
  if (m_nNumAlg != numAlg) return;
  const int lay = FindCol("CODHLAY");
  // Only a new form takes the kind from its column value; in the other modes m_nCodHLay must
  // already hold it.
  if (m_nFormMode == 0 && lay >= 0) m_nCodHLay = std::atoi(m_asColVal[lay]);
  EnableByCodHLay(static_cast<BYTE>(m_nCodHLay));
}

int CInpPaspDlg::ChngMeter(int col, CString field) {
  if (col < 0 || col >= m_nColCount) return 0;
  BeginWaitCursor();
  const int sel = m_aCombo[col].m_hWnd ? m_aCombo[col].GetCurSel() : -1;
  int calcv = -1, pow = -1;
  // The two dependent columns are looked for among the first five only; placed further on, they
  // would be left alone.
  for (int i = 0; i < 5 && i < m_nColCount; ++i) {
    if (m_asColName[i] == "CODCALCV") calcv = i;
    if (m_asColName[i] == "CODPOW") pow = i;
  }
  // A classifier column needs no query, so only a column of class 0 opens one here.
  if (sel >= 0 && (m_anColClass[col] != 0 || OpenColQueryFilter(col, CString()))) {
    CString text;
    m_aCombo[col].GetLBText(sel, text);
    m_nCodClas = m_anColClass[col];
    ChosenToValue(*this, col, text);
    const CString v = CString(m_asColVal[col]).Trim();
    auto on = [&](int k, bool enable) {
      if (k < 0 || !m_aCombo[k].m_hWnd) return;
      m_aCombo[k].SetCurSel(enable ? 0 : -1);
      m_aCombo[k].EnableWindow(enable);
    };
    if (field == "TYPCONTR") {
      // Control type 3 opens CODCALCV at its first entry and leaves CODPOW as it is. Any other
      // type locks both, and only when both are on the form.
      if (v == "3" && calcv >= 0) {
        on(calcv, true);
      } else if (calcv >= 0 && pow >= 0) {
        on(calcv, false);
        on(pow, false);
      }
    }
    if (field == "CODCALCV" && pow >= 0) on(pow, v == "2" || v == "3");
  }
  EndWaitCursor();
  return 1;
}

void CInpPaspDlg::EnableByCodHPost() {
  BeginWaitCursor();
  const int given = FindCol("CODGIVLOAD");
  const int high = FindCol("CODHIGH");
  auto givenOn = [&](bool enable, int entry) {
    if (given < 0 || !m_aCombo[given].m_hWnd) return;
    m_aCombo[given].SetCurSel(enable ? entry : -1);
    m_aCombo[given].EnableWindow(enable);
  };
  switch (m_nCodHPost) {
    case 1:
    case 2:
      // The list entry is the code less one: code 2 selects entry 1, and a code other than 1 or 2
      // falls back to entry 0.
      givenOn(true, m_nCodGivLoad == 1 || m_nCodGivLoad == 2 ? m_nCodGivLoad - 1 : 0);
      EditOnOff(*this, high, FALSE);
      break;
    case 3:
      givenOn(false, -1);
      EditOnOff(*this, high, FALSE);
      break;
    case 4:
    case 5:
      givenOn(false, -1);
      // Only the window is enabled, so a value already in CODHIGH is kept; kinds 1 to 3 empty it.
      if (high >= 0 && m_aEdit[high].m_hWnd) m_aEdit[high].EnableWindow(TRUE);
      break;
    default:
      break;
  }
  EndWaitCursor();
}
