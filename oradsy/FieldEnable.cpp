// The enabling pass of a shown form level: every column is put into the enabled or disabled
// state that the values already on the form call for, by form type, algorithm, system and row
// mode; the change rules do the same one column at a time later.
#include <cstdlib>

#include "FinishText.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "ui/CWinApp.h"

namespace {

// The text edit or number edit of column k off (a number column's value kept).
void EditOff(CInpPaspDlg& d, int k) {
  // The range test lets callers pass a column index without checking it, including a negative one
  // for a column not found.
  if (k < 0 || k >= d.m_nColCount) return;
  CEdit& e = d.m_abColType[k] == 2 ? d.ColEdit(k) : d.m_aEdit[k];
  if (e.m_hWnd) e.EnableWindow(FALSE);
}

// Switching off also clears the selection, while switching on leaves it alone. m_asColVal is not
// touched, so later tests in the pass still see the column's stored text.
void ComboOn(CInpPaspDlg& d, int k, BOOL on) {
  if (k < 0 || k >= d.m_nColCount || !d.m_aCombo[k].m_hWnd) return;
  if (!on) d.m_aCombo[k].SetCurSel(-1);
  d.m_aCombo[k].EnableWindow(on);
}

}  // namespace

// Raises m_abEnable and m_bKeepUseSel around EnableByFormType and clears them here, so they are
// reset even when that method returns early. m_bKeepUseSel also silences the warning in
// CheckConsMax. The flags are plain values, not counters: a nested call would clear them before
// the outer pass ends.
void CInpPaspDlg::EnableByVals() {
  // While the pass runs, the choices already made stay where the column rules allow it.
  m_bKeepUseSel = 1;
  for (int k = 0; k < kMaxCols; ++k) m_abEnable[k] = 1;
  EnableByFormType();
  for (int k = 0; k < kMaxCols; ++k) m_abEnable[k] = 0;
  m_bKeepUseSel = 0;
}

// Sets the columns behind a mode column for mode m. Order matters: EnableColumns opens them in
// bulk first, and the single locks and clears that follow narrow that down. The mode column itself
// is left out (i + 1), so the user can still change the mode.
void CInpPaspDlg::LoadModeBlock(CString mode, BYTE m, CString load, CString max, CString fact, CString graph,
                                bool keepOnExisting) {
  const int i = FindCol(mode);
  if (i < 0) return;
  if (m == 0) {
    EnableColumns(i + 1, FALSE);
    return;
  }
  EnableColumns(i + 1, TRUE);
  if (!load.IsEmpty()) SetColText(load, FALSE);
  // Loads given by the heating post's settings may not be typed over, so both the maximum and the
  // actual load are closed; RefuseGivenMode tests the same codes.
  if ((m_nCodHPost == 1 || m_nCodHPost == 2) && m_nCodGivLoad == 2) {
    SetColText(max, FALSE);
    SetColText(fact, FALSE);
  }
  if (m == 4) {
    // Only the heating block asks for this: on an existing row the two columns are locked through
    // SetColText instead of going through ClearNumColByName.
    if (keepOnExisting && m_nFormMode == 1) {
      SetColText(max, FALSE);
      SetColText(fact, FALSE);
    } else {
      ClearNumColByName(max);
      ClearNumColByName(fact);
    }
  } else {
    ClearNumColByName(graph);
  }
}

// Decides whether COEFEL is computed or typed. It is opened for entry only when scheme 1 has a
// positive heating load and the comparison yields 0; otherwise the value is written to the column
// and locked. For another scheme or a zero load that value is 0. Returns false if the comparison
// cannot be read, leaving the column as it was.
bool CInpPaspDlg::EnableCoefEl() {
  // An existing row relies on m_fLoadH as already held; other form modes take it from the CONSUMER
  // field.
  if (m_nFormMode != 1) m_fLoadH = static_cast<float>(std::atof(GetFieldVal("CONSUMER", "LOADH")));
  m_fCoefEl = 0;
  bool entered = false;
  if (m_nCodSchem == 1 && m_fLoadH > 0) {
    float loadLin = 0, loadCirc = 0;
    if (!ReadComparHReg(&loadLin, &loadCirc)) return false;
    m_fCoefEl = m_aRuleVal.COEFEL;
    if (m_fCoefEl == 0) {
      entered = true;
      SetColText("COEFEL", TRUE);
    }
  }
  if (!entered) {
    const int k = FindCol("COEFEL");
    // The coefficient whole, as the comparison holds it (not cut to six digits): it is written.
    if (k >= 0) m_asColVal[k] = oradsy::ExactNumber(m_fCoefEl);
    SetColText("COEFEL", FALSE);
  }
  return true;
}

// Picks the rules by form type, then by two separate numbers, m_nNumAlg (alg) and m_nNumAlg2
// (algCol), which must not be interchanged. The rules behind the switch apply to every form type
// and run last, so they override what a case enabled.
void CInpPaspDlg::EnableByFormType() {
  const BYTE alg = m_nNumAlg;
  const BYTE algCol = m_nNumAlg2;
  const bool isNew = m_nFormMode == 0;
  const bool existing = m_nFormMode == 1;
  CString table = m_sTabl;
  table.MakeUpper();
  auto col = [&](const char* f) { return FindCol(f); };
  auto has = [&](const char* f) { return FindCol(f) >= 0; };
  // Gives trimmed text, or an empty string for an index out of range, so comparisons need no check
  // that the column exists.
  auto value = [&](int k) { return k >= 0 && k < m_nColCount ? CString(m_asColVal[k]).Trim() : CString(); };
  const bool givenLoads = (m_nCodHPost == 1 || m_nCodHPost == 2) && m_nCodGivLoad == 2;
  switch (m_nTypInp) {
    case 1:
      if (algCol == 18)
        for (const char* f : {"ELP", "UENG", "KPDENG"}) SetColText(f, FALSE);
      if (algCol == 35 && has("CODSTREET")) ChngStateStreet(col("CODSTREET"));
      if (algCol == 5)
        for (int k = 0; k < m_nColCount; ++k)
          if (m_asColName[k] == "PRIOR") EditOff(*this, k);
      if (algCol == 7 && m_nColCount > 1) EnableColumns(1, value(0) == "3");
      if (table == "PGROUP" && alg == 3 && m_nColCount > 1) {
        if (value(0) == "3") {
          ComboOn(*this, 1, TRUE);
        } else {
          ComboOn(*this, 1, FALSE);
          ComboOn(*this, 2, FALSE);
        }
        const CString v1 = value(1);
        // This has the last word on the third column: it is open only when the second holds 2 or
        // 3.
        ComboOn(*this, 2, v1 == "2" || v1 == "3");
      }
      if (table == "PGROUP" && alg == 1 && m_bDFactOne) SetColText("DFACT", FALSE);
      if (alg == 8) ApplySostReg();
      if (alg == 9) EnableNodeBranchCols(m_nTypReg == 4 || m_nTypReg == 5);
      if (alg == 34) {
        EnableByCodBal(m_nCodBal);
        EnableByCodExpOrg(m_nCodExpOrg);
      }
      if (alg == 40 || alg == 41) EnableOwnerCols();
      if (alg == 29) EnableByCodBal(m_nCodBal);
      if (algCol == 8) EnableRegDiam();
      break;
    case 2: {
      const bool pipe = alg == 1 || alg == 2;
      const int subTyp = col("SUBTYPP");
      if (alg == 40 || alg == 41) EnableOwnerCols();
      // For a new pipe, m_nModeDefD 2 switches the assortment column off and the WPIPE columns
      // over; other values go through InitAssortMode, and 1 also fills the assortment and pipe
      // lists.
      if (isNew && pipe && m_nModeDefD == 2 && subTyp >= 0) {
        EnableWPipeCols(0, 1);
        DisableComboCol(subTyp);
        EnableOutDPPipe(1);
      }
      if (isNew && pipe && m_nModeDefD != 2) InitAssortMode(subTyp);
      if (isNew && pipe && m_nModeDefD == 1 && subTyp >= 0) {
        CWaitCursor wait;
        ShowSortPipe(0);
        ShowPPipe(col("WPIPE"));
      }
      int wpipes = 0;
      for (int k = 0; k < m_nColCount; ++k)
        if (m_asColName[k] == "WPIPE") ++wpipes;
      // Two columns named WPIPE mark this layout. The test covers existing rows too and comes
      // after the new-row rules, so its choice stands for both.
      if (pipe && wpipes == 2) {
        if (m_nModeDefD == 1) {
          EnableWPipeCols(1, 0);
          EnableOutDPPipe(0);
        } else {
          DisableComboCol(subTyp);
          EnableWPipeCols(0, 1);
          EnableOutDPPipe(1);
        }
      }
      if (existing && pipe) SetColText("LENSITE", FALSE);
      if (alg == 3 && (m_nSystem == 2 || m_nSystem == 3)) EnableByNFormGC();
      if (alg == 3 && m_nSystem == 1) EnableByNForm();
      if (alg == 22) EnableInvOwner(m_bEnableCheck);
      InitCodHLay(11);
      if (alg == 23 || alg == 34 || alg == 29) EnableByCodBal(m_nCodBal);
      if (alg == 34) EnableByCodExpOrg(m_nCodExpOrg);
      if (alg == 14 && has("TYPC")) ChngChannelType(col("TYPC"));
      break;
    }
    case 3:
      if (alg == 29) EnableByCodBal(m_nCodBal);
      if (alg == 1) ChngYearI(col("TYPETO"));
      if (algCol == 6 && has("TYPVAL")) ChngCodLabV(col("TYPVAL"));
      if (algCol == 7 && has("TYPLINK")) ChngEnableFrom(col("TYPLINK"));
      if (algCol == 2) InitSetH();
      if (alg == 8) ApplySostReg();
      if (algCol == 8) EnableRegDiam();
      break;
    case 5:
      if (m_nSystem == 2 && alg == 2) SetColText("LOADNORM", FALSE);
      // The consumer load rules below hold for system 1 only.
      if (m_nSystem != 1) break;
      if (alg == 11) LoadModeBlock("MODEHEAT", m_nModeHeat, "LOADH", "QHMAX", "QHFACT", "GH", true);
      if (alg == 12) LoadModeBlock("MODEHW", m_nModeHw, "LOADHW", "QHWMAX", "QHWFACT", "GHW", false);
      // Skipped for mode 0, because EnableConsScheme would open columns that LoadModeBlock has
      // just closed. The base is taken first, since the scheme multiplies it into LOADCIRC.
      if ((alg == 12 || alg == 20) && m_nModeHw != 0) {
        TakeHotWaterBase();
        EnableConsScheme();
      }
      if (alg == 14) LoadModeBlock("MODEV", m_nModeV, "LOADV", "QHVMAX", "QHVFACT", "GHV", false);
      if (alg == 15 && has("QHCMAX")) {
        LoadModeBlock("MODEC", m_nModeC, "LOADC", "QHCMAX", "QHCFACT", "GHC", false);
        if (m_nModeC != 0 && has("MODEC")) SetColText("LOADT", FALSE);
      }
      if (alg == 15 && has("QHTMAX")) LoadModeBlock("MODET", m_nModeT, "", "QHTMAX", "QHTFACT", "GHT", false);
      // The given-load locks are repeated after both blocks, so they hold whatever the second
      // block's EnableColumns call opened.
      if (alg == 15 && m_nModeC != 0 && givenLoads) {
        SetColText("QHCMAX", FALSE);
        SetColText("QHCFACT", FALSE);
      }
      if (alg == 15 && m_nModeT != 0 && givenLoads) {
        SetColText("QHTMAX", FALSE);
        SetColText("QHTFACT", FALSE);
      }
      if (alg == 16) EnableByCodHPost();
      // A failed read of the regime comparison ends the pass here.
      if (alg == 17 && has("COEFEL") && !EnableCoefEl()) return;
      break;
    case 7:
      if (m_nSystem == 4 && algCol == 2 && has("SUPPL_WAT")) {
        const int k = col("SUPPL_WAT");
        // An empty choice counts as 1, which sets PARTHW to 0.0 and locks it; any other value
        // opens PARTHW.
        if (value(k).IsEmpty()) m_asColVal[k] = "1";
        const int part = col("PARTHW");
        if (value(k) == "1") {
          if (part >= 0) m_asColVal[part] = "0.0";
          SetColText("PARTHW", FALSE);
        } else {
          SetColText("PARTHW", TRUE);
        }
      }
      break;
    case 9:
      if (algCol == 8) ChngWasCur(FALSE);
      break;
    case 11:
      if (algCol == 2 && has("CODOFF")) ChngBalSite(col("CODOFF"));
      if (algCol == 34 && has("TYPACTION")) ChngComboDep(col("TYPACTION"), "TYPACT", "ACTION");
      break;
    case 13:
    case 15:
      if (m_nTypInp == 13 && alg == 1 && has("CODTG") && has("CODSG")) ChngNoSortTg(col("CODTG"), col("CODSG"));
      if (alg == 2 && m_nColCount > 0 && m_abColType[0] == 4) {
        // The data-present check box of the form, where the form shows one.
        if (m_hWnd)
          if (CButton* check = static_cast<CButton*>(GetDlgItem(IDC_OR_ENABLE)))
            m_bEnableCheck = check->GetCheck() == BST_CHECKED;
        EnableDateCols(m_bEnableCheck);
      }
      // CountOrdop is reached only for an existing row under algorithm 3. The combo is disabled
      // directly rather than through ComboOn, which would clear its selection.
      if (m_nTypInp == 15 && existing && alg == 3 && CountOrdop()) {
        const int tg = col("CODTG");
        if (tg >= 0 && m_aCombo[tg].m_hWnd) m_aCombo[tg].EnableWindow(FALSE);
      }
      break;
    case 16:
      if (alg == 1) {
        SetColText("KOLOK", FALSE);
        SetColText("KOLBACK", FALSE);
      }
      break;
    case 31:
      if (existing && alg == 2) SetColText("LENSITE", FALSE);
      if (algCol == 3 && has("CODUSE")) ChngDeveloning(col("CODUSE"));
      break;
    case 33:
      if (existing && alg == 2) SetColText("LENSITE", FALSE);
      break;
    case 34:
      InitCodHLay(2);
      break;
    default:
      break;
  }
  // Every form type: the data columns behind a clear data-present check stay off.
  const BYTE typ = m_nTypInp;
  // Must follow the switch, whose cases may have opened these columns. The column at
  // m_nFirstCheckCol is not included, only those after it.
  if (!m_bEnableCheck &&
      (alg == 33 || (alg == 21 && (typ == 1 || typ == 2 || typ == 5)) || (alg == 22 && (typ == 5 || typ == 1)) ||
       (typ == 2 && alg == 15 && m_bCodCaseCol)))
    EnableColumns(m_nFirstCheckCol + 1, FALSE);
  if (algCol == 27) {
    // A path edit beside its browse button is filled by the button only.
    for (int k = 0; k + 1 < m_nColCount; ++k) {
      if (m_abColCtrl[k] != 20 || m_abColCtrl[k + 1] != 1) continue;
      if (m_aEdit[k + 1].m_hWnd) m_aEdit[k + 1].EnableWindow(FALSE);
      if (m_aStatic[k + 1].m_hWnd) m_aStatic[k + 1].ShowWindow(SW_HIDE);
    }
    ChngIsPrior(m_nColCount - 1);
  }
  if (algCol == 50 && has("NUMS1")) ChngPerson(col("NUMS1"));
}

// Runs the change rule for DIAMREG as if the value had just been entered, so a form opened with a
// positive diameter gets the same treatment as one being edited.
void CInpPaspDlg::EnableRegDiam() {
  // A diameter not entered yet is no refusal on opening: its rule waits for the entry.
  const int k = FindCol("DIAMREG");
  if (k < 0 || GetColFloat("DIAMREG") <= 0) return;
  ChngTypReg(k, "DIAMREG");
}
