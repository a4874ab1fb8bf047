// Field rules of a pipe section's description: the dimension mode (assortment or numbers), the
// material and diameter, the subtype and the wall thickness with its permitted pressure, and the
// choices that depend on a changed column.
#include <cstdlib>

#include "oradsy/InpPaspDlg.h"

namespace {

// The chosen entry of a column's combo (or list); -1 without one or without a window.
int ChosenEntry(CInpPaspDlg& d, int col, CString* text = nullptr) {
  // Lets callers pass the result of a failed column search directly.
  if (col < 0) return -1;
  int sel = -1;
  if (d.m_abColCtrl[col] == 5) {
    if (d.m_aList[col].m_hWnd) sel = d.m_aList[col].GetCurSel();
    if (sel >= 0 && text) d.m_aList[col].GetText(sel, *text);
  } else if (d.m_aCombo[col].m_hWnd) {
    sel = d.m_aCombo[col].GetCurSel();
    if (sel >= 0 && text) d.m_aCombo[col].GetLBText(sel, *text);
  }
  return sel;
}

// The text a number or text column shows now (its value text without a window).
CString ShownText(CInpPaspDlg& d, int col) {
  // The column's value is only the fallback; what stands in the window wins, since it may be
  // newer.
  CString text = d.m_asColVal[col];
  if (d.m_abColCtrl[col] == 18 && d.ColEdit(col).m_hWnd)
    text = d.GetColNumber(col);
  else if (d.m_aEdit[col].m_hWnd)
    d.m_aEdit[col].GetWindowText(text);
  return text.Trim();
}

// The subtype choice of the material and diameter filled anew, its entry taken (the first when
// none fits) and the position with its wall thicknesses and pressure shown.
int RefillSubTyp(CInpPaspDlg& d, int subTypCol) {
  // ReadAssortFor sets both the wanted subtype and the filter that the next two steps use, so it
  // has to come first.
  if (!d.ReadAssortFor(subTypCol)) return 0;
  d.m_asColVal[subTypCol] = d.m_strSubTypPSel;
  if (!d.OpenColQueryFilter(subTypCol, d.m_strPipeFilter)) return 0;
  d.FillComboCol(subTypCol);
  // A negative m_nComboSel after the fill means the wanted subtype is not in the new list, so the
  // first entry is taken instead.
  if (d.m_nComboSel < 0) {
    if (d.m_aCombo[subTypCol].m_hWnd) d.m_aCombo[subTypCol].SetCurSel(0);
    d.m_nComboSel = 0;
  }
  CString text;
  if (d.m_aCombo[subTypCol].m_hWnd && d.m_aCombo[subTypCol].GetCount() > d.m_nComboSel)
    d.m_aCombo[subTypCol].GetLBText(d.m_nComboSel, text);
  d.ColValFromQuery(subTypCol, text);
  // A subtype without a value counts as "1", because ReadSortPipe builds no filter from an empty
  // one.
  if (d.m_asColVal[subTypCol].IsEmpty()) d.m_asColVal[subTypCol] = "1";
  d.m_strSubTypP = d.m_strSubTypPSel = d.m_asColVal[subTypCol];
  return 1;
}

// The position of the pipe shown, the first wall thickness chosen and its pressure shown.
int ShowPositionWall(CInpPaspDlg& d) {
  // ShowSortPipe refills the wall list for the new position. Only then can its first entry be
  // chosen, and ShowPPipe reads the pressure of that choice.
  if (!d.ShowSortPipe(0)) return 0;
  const int wall = d.FindColOfType("WPIPE", 5);
  if (wall >= 0 && d.m_aCombo[wall].m_hWnd) d.m_aCombo[wall].SetCurSel(0);
  return d.ShowPPipe(wall);
}

}  // namespace

// Hands material, diameter and subtype to ChngMatPipe through shared members and takes the filter
// back from there. The subtype is taken back only on success, so a failure keeps the earlier one.
BOOL CInpPaspDlg::ReadAssortFor(int col) {
  m_sMatPipe = m_strCodMatP;
  m_sDiamText = m_strDiam;
  m_asPipeText[0] = m_strSubTypPSel;
  const BOOL ok = ChngMatPipe(col);
  m_strPipeFilter = m_sPipeFilter;
  if (ok) m_strSubTypPSel = m_asPipeText[0];
  return ok;
}

// Applies the rules that follow from a change in one column. Returns 0 when a rule or lookup fails
// and 1 when it succeeded or nothing applies. The current material, diameter, subtype and wall
// pass between the steps in members, so each step must update its member before the next lookup.
BOOL CInpPaspDlg::ChngPipe(int col, CString field) {
  if (col < 0 || col >= m_nColCount) return TRUE;
  // Insulation, number chains, channel type, balance belonging, organisation and laying.
  if (!ChngPipeCols(col, field)) return 0;
  // Only algorithms 1 and 2 look for a subtype column. The -1 of the others selects the branches
  // below that work without a subtype list.
  const int subTypCol = m_nNumAlg == 1 || m_nNumAlg == 2 ? FindCol("SUBTYPP") : -1;
  // The resistance form and roughness of a heat site.
  if ((field == "NFORM" || field == "ROUGHS") && !ChngSiteRes(col, field)) return 0;
  if (field == "MODEDEFD") {
    const int sel = ChosenEntry(*this, col);
    // The entry's position decides the mode: the second entry is number entry (mode 2), the first
    // is the assortment (mode 1). With no entry chosen nothing changes.
    if (sel == 1) {
      m_nModeDefD = 2;
      if (subTypCol >= 0) {
        // Number entry turns the wall list off and the wall number on. The subtype has no meaning
        // then, so its list is emptied and disabled, while outer diameter and pressure become
        // editable.
        EnableWPipeCols(0, 1);
        if (m_aCombo[subTypCol].m_hWnd) {
          m_aCombo[subTypCol].ResetContent();
          m_aCombo[subTypCol].EnableWindow(FALSE);
        }
        EnableOutDPPipe(1);
      }
    } else if (sel == 0) {
      // The diameter shown in the combo goes into m_strDiam first, as the lookups below search by
      // it.
      const int diam = FindColOfType("DIAM", 5);
      if (diam >= 0 && m_aCombo[diam].m_hWnd) {
        m_aCombo[diam].GetWindowText(m_asColVal[diam]);
        m_strDiam = m_asColVal[diam];
      }
      // This test needs the old mode, so it must stand before m_nModeDefD is set to 1.
      if (m_nFormMode == 1 && m_nModeDefD == 2 && subTypCol < 0) {
        if (!ReadAssortFor(-1)) return 0;
        // A pipe entered in numbers has no subtype of its own: the assortment's first is looked up.
        if (CString(m_strSubTypP).Trim().IsEmpty()) m_strSubTypP = m_asPipeText[0];
        // ReadSortPipe finds the position id that ReadWPipeBySort filters on, so the two cannot be
        // swapped.
        if (!ReadSortPipe() || !ReadWPipeBySort()) return 0;
      }
      m_nModeDefD = 1;
      // Reset to -1 here; FillWPipeList below puts in the real id when the wall thickness is found
      // in its list.
      m_strIdPipe = "-1";
      if (!InitAssortMode(subTypCol)) return 0;
      const int wall = FindColOfType("WPIPE", 5);
      if (wall >= 0) {
        // FillWPipeList searches for the column's value, so the current wall is stored there
        // before the call.
        m_asColVal[wall] = m_strWPipe;
        if (!FillWPipeList(wall)) return 0;
        EnableWPipeCols(1, 0);
      }
    }
  }
  if (field == "CODMAT" || field == "DIAM") {
    const int matCol = FindCol("CODMAT");
    if (field == "DIAM") {
      // A diameter column of type 2 is a plain number, one of type 5 a list whose entry is looked
      // up within the current material.
      if (m_abColType[col] == 2) {
        m_strDiam = ShownText(*this, col);
      } else if (m_abColType[col] == 5) {
        CString text;
        if (ChosenEntry(*this, col, &text) >= 0) {
          m_strColFilter = "CODMATP=" + SqlValue(m_strCodMatP, true);
          if (!OpenColQueryFilter(col, m_strColFilter)) return 0;
          m_nComboData = static_cast<long>(m_aCombo[col].GetItemData(m_aCombo[col].GetCurSel()));
          ColValFromQuery(col, text);
        } else if (m_aCombo[col].m_hWnd) {
          // Without a chosen entry the text typed into the combo is taken as the diameter itself.
          m_aCombo[col].GetWindowText(m_asColVal[col]);
        }
        m_strDiam = m_asColVal[col];
      }
      // When ReadLocLoss fails, LOCPOT just keeps its value; the diameter change still goes on.
      if (ReadLocLoss()) {
        CString loss;
        loss.Format("%f", double(m_fLocLo));
        SetFieldVal("SITE", "LOCPOT", loss, 0);
      }
    }
    // A system 1 form without a material column always works with material 1, steel.
    if (matCol < 0 && m_nSystem == 1) {
      m_strCodMatP = "1";
      m_strMatName = "СТАЛЬ";
    } else if (matCol >= 0 && field == "CODMAT") {
      // This filter member is shared with the diameter lookup, whose CODMATP condition must not
      // apply while the material is read.
      m_strColFilter.Empty();
      if (!GetColVal(matCol, CString())) return 0;
      m_strCodMatP = m_asColVal[matCol];
      m_strMatName = m_strChosenText;
      // The diameters offered depend on the material. FillDepCombos also renews m_strDiam, which
      // the assortment lookup below searches by.
      for (int k = 0; k < m_nColCount; ++k)
        if (m_asColName[k] == "DIAM" && m_abColType[k] == 5 && !FillDepCombos(k)) return 0;
    }
    // With a subtype column the lists are refilled and shown. Without one the position and its
    // first wall are looked up directly, and the results are written to the columns.
    if (m_nModeDefD == 1 && subTypCol >= 0) {
      if (!RefillSubTyp(*this, subTypCol) || !ShowPositionWall(*this)) return 0;
    } else if (m_nModeDefD == 1 && (m_nSystem == 1 || FindCol("MODEDEFD") >= 0)) {
      if (!ReadAssortFor(-1)) return 0;
      SetSubTypP();
      m_strSubTypP = m_asPipeText[0];
      // Once the form is built, a combination missing from the assortment makes ReadSortPipe
      // return 0, which ends the change here.
      if (!ReadSortPipe() || !ReadWPipeBySort()) return 0;
      // Written as numbers (kind 2), not as values read from the row (kind 0).
      SetFieldVal(m_sTabl, "OUTD", m_strOutD, 2);
      SetFieldVal(m_sTabl, "WPIPE", m_strWPipe, 2);
      SetFieldVal(m_sTabl, "PPIPE", m_strPPipe, 2);
      SetFieldVal(m_sTabl, "IDPIPE", m_strIdPipe, 2);
    }
    return 1;
  }
  if (field == "SUBTYPP" && m_nModeDefD == 1) {
    CString text;
    // No chosen entry is not an error; the present subtype stays.
    if (ChosenEntry(*this, col, &text) < 0) return 1;
    const CString mat = SqlValue(m_strCodMatP, true);
    // A diameter that is empty or 0 is left out of the search: material 1 with diameter 100 asks
    // on both columns, with diameter 0 on the material alone.
    m_strPipeFilter = m_strDiam.IsEmpty() || m_strDiam == "0"
                          ? "CODMATP=" + mat
                          : "CODMATP=" + mat + " AND DIAM=" + SqlValue(m_strDiam, true);
    if (!OpenColQueryFilter(col, m_strPipeFilter) || m_colQueryRows.empty()) return 0;
    ColValFromQuery(col, text);
    if (m_asColVal[col].IsEmpty()) m_asColVal[col] = "1";
    // Must be set before ShowPositionWall, whose lookup in sortPIPE uses m_strSubTypP.
    m_strSubTypP = m_strSubTypPSel = m_asColVal[col];
    if (!ShowPositionWall(*this)) return 0;
  }
  if (field == "WPIPE" && m_nModeDefD == 1 && !ShowPPipe(col)) return 0;
  // The resistance form and pipe state of a water site.
  if (field != "NFORM" && field != "ROUGHS" && !ChngSiteRes(col, field)) return 0;
  return 1;
}

// Brings a form into assortment mode: material first, then diameter, then the subtype list that
// depends on both. A form without a subtype or MODEDEFD column needs none of this and gets 1.
int CInpPaspDlg::InitAssortMode(int subTypCol) {
  if (subTypCol >= 0 && m_aCombo[subTypCol].m_hWnd) m_aCombo[subTypCol].EnableWindow(TRUE);
  if (subTypCol < 0 || FindCol("MODEDEFD") < 0) return 1;
  BeginWaitCursor();
  // Each exit after BeginWaitCursor goes through here, so the wait cursor is ended on failures
  // too.
  auto done = [&](int result) {
    EndWaitCursor();
    return result;
  };
  EnableWPipeCols(1, 0);
  m_strCodMatP = "1";
  const int matCol = FindCol("CODMAT");
  if (matCol >= 0) {
    m_strColFilter.Empty();
    if (!GetColVal(matCol, CString())) return done(0);
    m_strCodMatP = m_asColVal[matCol];
    m_strMatName = m_strChosenText;
  }
  if (m_nSystem == 1 && m_strCodMatP == "1") m_strMatName = "СТАЛЬ";
  const int diamList = FindColOfType("DIAM", 5);
  // While the form is still being created the diameter list is not refilled from here.
  if (m_bEndCreatForm && diamList >= 0 && !FillDepCombos(diamList)) return done(0);
  const int diamNumber = FindColOfType("DIAM", 2);
  if (diamNumber >= 0) {
    const CString shown = ShownText(*this, diamNumber);
    // A blank or 0 in the number column does not replace the diameter already known.
    if (!shown.IsEmpty() && shown != "0") m_strDiam = shown;
  }
  if (!ReadAssortFor(subTypCol)) return done(0);
  m_asColVal[subTypCol] = m_strSubTypPSel;
  if (!OpenColQueryFilter(subTypCol, m_strPipeFilter)) return done(0);
  FillComboCol(subTypCol);
  EnableOutDPPipe(0);
  return done(1);
}

// Shows the pressure of the chosen wall. A column of -1 means the form has no wall list and counts
// as success, whereas a missing PPIPE column gives 0.
int CInpPaspDlg::ShowPPipe(int col) {
  if (col < 0) return 1;
  // SelWPipe works only on a list FillWPipeList has opened. It leaves the pressure in m_fPPipeNum,
  // 0 when no wall is chosen.
  if (!SelWPipe(col)) return 0;
  if (m_nModeDefD == 1) EnableWPipeCols(1, 0);
  const int k = FindCol("PPIPE");
  if (k < 0) return 0;
  // The division turns the stored pressure into the unit shown; 2.5 with a coefficient of 0.1 is
  // shown as 25.
  const float coef = m_afMeasCoef[2] != 0 ? m_afMeasCoef[2] : 1.0f;
  CString text;
  text.Format(m_asColFormat[k].IsEmpty() ? CString("%g") : m_asColFormat[k], double(m_fPPipeNum / coef));
  m_asColVal[k] = m_strPPipe = text.Trim();
  if (m_abColCtrl[k] == 18)
    SetColNumber(k, text);
  else if (m_aEdit[k].m_hWnd)
    m_aEdit[k].SetWindowText(text);
  if (ColEdit(k).m_hWnd) ColEdit(k).EnableWindow(FALSE);
  return 1;
}

// Refills the one column given, according to what it depends on. A column without a rule returns
// 1; 0 means a failed lookup or an index out of range.
int CInpPaspDlg::FillDepCombos(int col) {
  if (col < 0 || col >= m_nColCount) return 0;
  const CString field = m_asColName[col];
  const bool existing = m_nFormMode == 1;
  // The branches of the regulator's node, the regulator's own branch named.
  if (m_nTypInp == 1 && existing && field == "NBRANCH" && !m_strChosenNode.IsEmpty() &&
      (m_nTypReg == 4 || m_nTypReg == 5)) {
    CString node;
    if (!SqlNumber(m_strChosenNode, &node)) return 0;
    CString filter;
    filter.Format("NUMNODE=%s AND NBRANCH=%ld", node.GetString(), m_nRegBranch);
    if (!OpenColQueryFilter(col, filter)) return 0;
    // Emptied first, so that a branch that is not found leaves a blank instead of the old name.
    m_asColVal[col].Empty();
    for (size_t k = 0; k < m_colQueryNames.size(); ++k)
      if (m_colQueryNames[k] == "NAME" && !m_colQueryRows.empty() && k < m_colQueryRows[0].size())
        m_asColVal[col] = CString(m_colQueryRows[0][k]).TrimRight();
    if (!ChngNumNode(col)) return 0;
  }
  if (m_nTypInp == 2) {
    // ReadSortPipe stands last because it runs a query and resets m_nIdSort, which the condition
    // has to test before that.
    if (field == "WPIPE" && m_abColType[col] == 5 && m_nModeDefD == 1 && m_nIdSort != 0 && existing &&
        ReadSortPipe()) {
      m_asColVal[col] = m_strWPipe;
      if (!FillWPipeList(col)) return 0;
    }
    if (field == "DIAM" && m_abColType[col] == 5) {
      // Without a material the list is opened for material 1, as an empty code would match nothing
      // useful.
      if (m_strCodMatP.IsEmpty() || m_strCodMatP == "0") m_strCodMatP = "1";
      m_strColFilter = "CODMATP=" + SqlValue(m_strCodMatP, true);
      if (col < m_aColLevel.GetSize()) {
        m_aColLevel[col].NumColQv = 4;
        m_aColLevel[col].QueryVar = "sortpipe";
      }
      if (!OpenColQueryFilter(col, m_strColFilter)) return 0;
      FillComboCol(col);
      // Taken after the fill, so that m_strDiam agrees with the column's value once the list is
      // filled.
      m_strDiam = m_asColVal[col];
    }
    if (field == "SUBTYPP" && m_nModeDefD == 1) {
      if (!ReadAssortFor(col)) return 0;
      // The column's own value takes precedence over the subtype ReadAssortFor has just proposed.
      m_strSubTypPSel = m_asColVal[col];
      if (!OpenColQueryFilter(col, m_strPipeFilter)) return 0;
      FillComboCol(col);
    }
    if ((field == "NFORMMAT" && m_nNFormGC == 4) || (field == "SOSTP" && m_nNFormGC == 3)) {
      BeginWaitCursor();
      BOOL ok = OpenColQueryFilter(col, "CODMATP=" + SqlValue(m_strCodMatP, true));
      if (ok) {
        if (m_anColClass[col] == 0)
          FillComboCol(col);
        else
          FillComboClassifier(col);
      }
      // The result is held in ok so that the wait cursor ends before a failure returns.
      EndWaitCursor();
      if (!ok) return 0;
    }
  }
  if (m_nTypInp == 5) {
    if (m_nNumAlg == 23 && col > 0 && m_anColTablId[col - 1] == 0 && existing && !m_strConsNode.IsEmpty()) {
      CString name;
      if (!ReadNodeName(std::atol(m_strConsNode), name)) return 0;
      if (m_aCombo[col].m_hWnd) {
        m_aCombo[col].ResetContent();
        m_aCombo[col].AddString(name);
        m_aCombo[col].SetCurSel(0);
      }
      m_strPrevComboText = name;
    }
    if (m_nNumAlg == 1 && field == "CODCONS" && col > 0) {
      if (!ChngConsumer(col - 1, m_asColVal[col - 1])) return 0;
      // The street whose consumers are listed now: another one chosen lists its own.
      m_strPrevComboText.Empty();
      const int sel = m_aCombo[col - 1].m_hWnd ? m_aCombo[col - 1].GetCurSel() : -1;
      if (sel >= 0) m_aCombo[col - 1].GetLBText(sel, m_strPrevComboText);
    }
  }
  // The houses of the chosen street. A street without houses, or none chosen yet, leaves the list
  // empty; that is no failure of the refill.
  if (m_nTypInp == 30 && m_nNumAlg == 1 && field == "ADDRESS") ChngStreet(col);
  if (m_nNumAlg == 54 && col > 0 && m_abColCtrl[col] == 41 && m_abColCtrl[col - 1] == 1) {
    BeginWaitCursor();
    const BOOL ok = OpenColQueryFilter(col, m_strPersonFilter);
    if (ok) {
      // Set only for the duration of the fill and emptied right after, so that later fills do not
      // see this column's neighbour.
      m_strPrevColVal = m_asColVal[col - 1];
      FillComboCol(col);
      m_strPrevColVal.Empty();
    }
    EndWaitCursor();
    if (!ok) return 0;
  }
  if (m_nNumAlg == 55 && col > 0 && (m_abColCtrl[col] == 41 || m_abColCtrl[col] == 4) &&
      !ChngComboPrev(col - 1))
    return 0;
  return 1;
}
