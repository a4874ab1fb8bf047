// The recalculation after the form's tables were committed: the dependent rows of the object and
// the calculation graph kept in step with it through the hydraulic library's edit hooks, at once
// (m_bCorrNow) or marked as due (m_bCorrPending) for the line objects' entries. Every hook's
// answer is looked at: a failure is reported once and the correction stays due; the write stands.
#include <cstdlib>

#include "FormRows.h"
#include "ServiceQueries.h"
#include "ivrendal/Ivrendal.h"
#include "nostrel/Nostrel.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "oradsy/Services.h"
#include "ruvalk/Ruvalk.h"
#include "semvolt/CurBases.h"

namespace {

CString Text(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// Answers of the hooks: those that form a node anew give -1 on failure; the component marking of
// a site gives the failed step (1 to 3); the regulator gives -1 (forming anew) or 1.
bool NodeHookOk(int r) { return r >= 0; }
// Zero is the only success here, so this test cannot be swapped with NodeHookOk: a failed step 2
// would pass there as a good answer.
bool SiteHookOk(int r) { return r == 0; }

// A whole number the first key of the table holds; 0 when none.
long FirstKeyNumber(CInpPaspDlg& d, const CString& table) {
  // The whole trimmed text must be digits with an optional sign: "125" gives 125, while "12A"
  // stops strtol at the letter and gives 0, as do an empty text and a table without keys. The
  // caller takes 0 as "keep the number the form already has".
  CTableKey* key = d.FindTablKey(table);
  if (!key || key->m_nKey == 0) return 0;
  CString text = key->m_asKeyVal[0];
  text.Trim();
  char* end = nullptr;
  const long n = std::strtol(text.GetString(), &end, 10);
  return !text.IsEmpty() && end && *end == '\0' ? n : 0;
}

// The regulator's type as its row holds it after the write (the form's rules and its finishing
// choose it); the form's own value where the row cannot tell.
long WrittenRegType(CInpPaspDlg& d, long edge, long fallback) {
  // Without an edge number there is no row to look up, so the statement is not even built.
  if (edge <= 0) return fallback;
  CString sql;
  sql.Format("SELECT TYPREG AS [VALUE] FROM REGULAT WHERE NEDGE=%ld", edge);
  long type = 0;
  // Both a failed read and a type of 0 or less end in the fallback, so the hooks get a stored type
  // only when it is positive.
  return d.GetSqlLong(sql, &type) && type > 0 ? type : fallback;
}

}  // namespace

// Any window still open is closed first, so opening twice neither leaks the old object nor leaves
// its window on screen. Each early return between this call and CloseHookWait has to close the
// window itself.
void CInpPaspDlg::OpenHookWait() {
  CloseHookWait();
  m_pWait = new CDialWait(nullptr);
  m_pWait->CreateWait(m_strFormTitle);
}

// Calling it with no window open does nothing. The window is destroyed before its object is
// deleted, and the pointer is cleared so that the next call finds nothing to free.
void CInpPaspDlg::CloseHookWait() {
  if (!m_pWait) return;
  if (m_pWait->m_hWnd) m_pWait->DestroyWindow();
  delete m_pWait;
  m_pWait = nullptr;
}

// Failures are gathered and the run goes on, so one failed hook does not stop the others. A hook
// that fails for both variants is named twice, as in "CorPstation2, CorPstation2". A text that is
// not empty is what later marks the whole pass as failed.
void CInpPaspDlg::HookAnswer(const char* hook, bool ok) {
  if (ok) return;
  if (!m_strHookFailed.IsEmpty()) m_strHookFailed += ", ";
  m_strHookFailed += hook;
}

// Each network system has its own algorithm number for sites: 4 counts for systems 1 and 2, but 4
// with system 3 does not, since that one needs 6.
bool CInpPaspDlg::IsSiteCalcAlg(BYTE numAlg) const {
  return m_nTypInp == 2 && ((numAlg == 4 && (m_nSystem == 1 || m_nSystem == 2)) || (numAlg == 6 && m_nSystem == 3) ||
                            (numAlg == 7 && m_nSystem == 5) || (numAlg == 18 && m_nSystem == 4));
}

// Works out what one written table makes necessary, chosen by the form's input type. FALSE comes
// about in two ways: a step that cannot go on returns at once, usually with m_strHookFailed empty,
// while failed hooks are only noted and turn the result at the very end. RecalcAfterWrite tells
// the two apart by that text.
BOOL CInpPaspDlg::CalcAfterWrTabl(CString table) {
  table.MakeUpper();
  m_strCurTabl = table;
  m_strHookFailed.Empty();
  // One flag for the whole form: a key changed in any one of its tables is enough.
  m_bKeyChanged = 0;
  for (BYTE b : m_bKeyChangedTabl)
    if (b == 1) m_bKeyChanged = 1;
  // The object number follows the key as written, which matters for a new object. A key that is
  // not a number, or is 0, leaves the number as it was.
  if (const long n = FirstKeyNumber(*this, table)) m_nObjNum = static_cast<int>(n);
  const bool heat = m_nSystem == 1;
  const bool existing = m_nFormMode == 1, fresh = m_nFormMode == 0;
  if (m_nVospra && m_nSystem == 4 && (table == "NODE" || table == "NODEXT" || table == "SITE")) {
    oradsy::Rows rows;
    // The condition 1=0 brings no rows, only the column names, which is all that is needed to
    // learn whether SITE has CARCPT. If the read fails the flag stays 0 and the sewerage
    // recalculation below is not triggered by this write.
    std::vector<CString> names;
    m_bSiteCarCpt = 0;
    if (oradsy::ReadRows(m_pDBNet, "SELECT * FROM SITE WHERE 1=0", 0, rows, &names))
      for (const CString& n : names)
        if (n == "CARCPT") m_bSiteCarCpt = 1;
  }
  BOOL ok = TRUE;
  // A block of hooks: due in any case, run now only when asked to.
  auto block = [&](auto&& calls) {
    // The mark is set before the hooks run and is not taken back here. The end of the method
    // clears it once no hook has failed, so with m_bCorrNow off it simply stays for the later
    // pass.
    m_bCorrPending = 1;
    if (!m_bCorrNow) return;
    OpenHookWait();
    calls();
    CloseHookWait();
    m_bRecalcDone = 1;
  };
  // A fixed copy for the hooks, taken after the key was read above; m_nObjNum itself is lent to
  // other calculations further down.
  const long obj = m_nObjNum;
  switch (m_nTypInp) {
    case 1:
    case 3: {
      if ((table == "PUMP" || table == "RES" || table == "STATEQP") && existing && !m_strNamObj.IsEmpty()) {
        // The name is part of the key of these tables. Both copies of the key, the form's and the
        // table's own, take m_strNamObj, because changing one alone would leave them disagreeing.
        for (int i = 0; i < m_nKeys; ++i)
          if (m_asKeyField[i].CompareNoCase("NAMOBJ") == 0) m_asKeyVal[i] = m_strNamObj;
        if (CTableKey* key = FindTablKey(table))
          for (int i = 0; i < key->m_nKey; ++i)
            if (key->m_asKeyField[i] == "NAMOBJ") key->m_asKeyVal[i] = m_strNamObj;
      }
      if (m_nVospra) {
        // Heating has two variants of the graph and the hooks run once for each, v = 1 and v = 2;
        // the other systems have one.
        const int variants = heat ? 2 : 1;
        if (m_nNumAlg == 12 && table == "REGULAT") {
          // The regulator's node and edge: its row is keyed by its edge, which is no node number.
          long edge = m_nRegEdge, node = obj;
          if (edge <= 0)
            if (CTableKey* key = FindTablKey(table))
              for (int i = 0; i < key->m_nKey; ++i)
                if (key->m_asKeyField[i].CompareNoCase("NEDGE") == 0) edge = std::atol(key->m_asKeyVal[i]);
          // The node comes from the regulator's row. GetSqlLong writes straight into node, so the
          // object number is put back when the read fails or gives nothing positive.
          if (edge > 0) {
            CString sql;
            sql.Format("SELECT NUMNODE AS [VALUE] FROM REGULAT WHERE NEDGE=%ld", edge);
            if (!GetSqlLong(sql, &node) || node <= 0) node = obj;
          }
          // Read once, before the block, so both variants are corrected with the same type.
          const long typReg = WrittenRegType(*this, edge, m_nTypReg);
          block([&] {
            for (int v = 1; v <= variants; ++v)
              HookAnswer("CorRegul3",
                         NodeHookOk(CorRegul3(node, edge, m_nSystem, v, m_fRegVal, m_fRegValOld, typReg,
                                              int(m_nTypRegOld), m_nRegBranch, m_nRegBranchOld, int(m_nWhereBr),
                                              int(m_nWhereBrOld), int(m_nModeReg), int(m_nModeRegOld), m_dRegRes,
                                              m_dRegResOld)));
          });
        } else if (m_nNumAlg == 10) {
          block([&] { EdGeoD2(obj, m_nSystem, 1); });
        } else if (m_nNumAlg == 17) {
          block([&] { HookAnswer("EdNode2", NodeHookOk(EdNode2(obj, m_nSystem, 1))); });
        } else if (m_nNumAlg == 11 && !(existing && m_nNumAlg2 == 3)) {
          block([&] {
            for (int v = 1; v <= variants; ++v) {
              if (m_nInputBranch)
                HookAnswer("EdInputBranch2", NodeHookOk(EdInputBranch2(obj, m_nInputBranch, m_nSystem, v)));
              HookAnswer("CorPstation2", NodeHookOk(CorPstation2(obj, m_nSystem, v)));
            }
          });
        } else if (m_nNumAlg == 6 && m_nSourceChange != 0) {
          // Values 1 to 3 ask for the full correction; any other value that is not 0, such as 4,
          // still runs the hook but with full as false.
          const bool full = m_nSourceChange >= 1 && m_nSourceChange <= 3;
          block([&] {
            for (int v = 1; v <= variants; ++v)
              HookAnswer("EdSourceGlcomp2", NodeHookOk(EdSourceGlcomp2(obj, full, m_nSystem, v)));
          });
        }
      }
      // Sewerage: a node's height moves the carrying capacity of the sites at it.
      if (m_nVospra && m_nSystem == 4 && (table == "NODE" || table == "NODEXT")) {
        // A changed height, or a new node, matters only when SITE has the column to recalculate.
        // The next test also lets in a correction that was already due, and this part runs whether
        // or not m_bCorrNow is set.
        if (m_bSiteCarCpt && (m_bGeoHChanged || fresh)) m_bCorrPending = 1;
        if (m_bCorrPending) {
          CArray<long, long> branches;
          int count = 0;
          // A NODEXT row names one branch, found through the form's own condition; a NODE row
          // needs all the branches that ReadNodExtNode finds for the node.
          if (table == "NODEXT") {
            long branch = 0;
            if (!GetSqlLong("SELECT NBRANCH AS [VALUE] FROM NODEXT WHERE " + m_strWhere, &branch)) return FALSE;
            if (branch) branches.Add(branch);
          } else if (!ReadNodExtNode(&count, &branches)) {
            return FALSE;
          }
          for (int i = 0; i < branches.GetSize(); ++i) {
            if (!branches[i]) continue;
            const int node = m_nObjNum;
            // CalcSiteRes works on m_nObjNum, so the branch number is lent to it for one call. The
            // node's number goes back before the result is tested, otherwise a failure would leave
            // the form pointing at a branch.
            m_nObjNum = static_cast<int>(branches[i]);
            const bool res = CalcSiteRes(true);
            m_nObjNum = node;
            if (!res) return FALSE;
          }
          // Reached only when every branch was worked out; an earlier return leaves the correction
          // due.
          m_bCorrPending = 0;
        }
      }
      break;
    }
    case 2: {
      if (m_bWrSiteLR) {
        // The flag is dropped only after the write succeeded, so a failed one is still wanted on
        // the next call.
        if (!WrSiteLR()) return FALSE;
        m_bWrSiteLR = 0;
      }
      const bool calc = m_nVospra && IsSiteCalcAlg(m_nNumAlg) && (m_nSystem != 4 || m_bSiteCarCpt);
      if (!calc) break;
      const bool changed = m_bSiteChanged || fresh;
      if (changed) m_bCorrPending = 1;
      // When the hooks are put off, the resistance is still worked out now, as the edges below are
      // given the sum of the stored RES values.
      if (m_bCorrPending && !m_bCorrNow) {
        if (!CalcSiteRes()) return FALSE;
        // The other pipe of a symmetric heating site was written with the same values: its
        // resistance is worked out again as well.
        CTableKey* key = heat && m_nSymSite ? FindTablKey("SITE") : nullptr;
        for (int j = 0; key && j < key->m_nKey; ++j) {
          if (key->m_asKeyField[j] != "TFB" || (key->m_asKeyVal[j] != "1" && key->m_asKeyVal[j] != "2")) continue;
          // The side in the key is switched for one call, "1" to "2" or the reverse, and restored
          // before the result is tested, so a failure does not leave the form on the other pipe.
          const CString shown = key->m_asKeyVal[j];
          key->m_asKeyVal[j] = shown == "1" ? "2" : "1";
          const bool other = CalcSiteRes();
          key->m_asKeyVal[j] = shown;
          if (!other) return FALSE;
        }
      }
      const bool heatOrWater = m_nSystem == 1 || m_nSystem == 2;
      // The pipe's edges take the resistance of its sections as written (a branch of several
      // sections on a side: their sum, as the forming gives it), whether the hooks run now or later.
      if (changed && heatOrWater) {
        const long side = std::atol(GetKeyVal("SITE", "TFB"));
        const int sides = heat && m_nSymSite ? 2 : 1;
        // Both sides' edges in one transaction; the sides' sums read with one statement.
        CString sql;
        if (heat)
          sql.Format("SELECT TFB, SUM(RES) AS [VALUE] FROM SITE WHERE NBRANCH=%ld GROUP BY TFB", obj);
        else
          sql.Format("SELECT 0, SUM(RES) AS [VALUE] FROM SITE WHERE NBRANCH=%ld", obj);
        // Both statements give the side first and the sum second, so one loop reads either.
        // Without heating the side is the constant 0, which matches the 0 that tfb gets below.
        oradsy::Rows sums;
        if (!oradsy::ReadRows(m_pDBNet, sql, 2, sums)) return FALSE;
        CStringArray edges;
        for (int p = 0; p < sides; ++p) {
          // The shown side comes first, then its opposite. With side = 2 and sums of 0.5 for side
          // 1 and 0.7 for side 2, the first pass writes 0.7 for side 2 and the second 0.5 for side
          // 1.
          const long tfb = heat ? (p == 0 ? side : (side == 1 ? 2 : 1)) : 0;
          // A side without sections sums to 0.
          float sum = 0;
          for (const auto& row : sums)
            if (std::atol(row[0]) == tfb) sum = static_cast<float>(std::atof(row[1]));
          SideLedgeResSql(obj, int(tfb), sum, false, edges);
        }
        if (!RunLedgeResSql(edges)) return FALSE;
      }
      // With the hooks put off, the work ends here and the mark set above stays.
      if (!m_bCorrNow || !changed) break;
      OpenHookWait();
      if (heatOrWater) {
        // Both sides of a symmetric heating site, else the side the form shows.
        const int passes = heat && m_nSymSite ? 2 : 1;
        // Taken before the loop, since the loop overwrites this very key.
        const CString shown = GetKeyVal("SITE", "TFB");
        for (int p = 0; p < passes; ++p) {
          CString text;
          if (p == 0) {
            text.Format("%ld", obj);
            SetFieldVal("SITE", "NBRANCH", text, 0);
            SetKeyVal("SITE", "NBRANCH", text);
          }
          if (heat) {
            // Two passes take sides 1 and 2 in that order, whichever the form shows; a single pass
            // keeps the shown side.
            m_nTfb = passes == 2 ? p + 1 : std::atoi(shown);
            text.Format("%d", m_nTfb);
            SetFieldVal("SITE", "TFB", text, 0);
            SetKeyVal("SITE", "TFB", text);
          }
          // Must follow the setting of the keys and m_nTfb, because the edges read belong to the
          // side they name. The nodes used by the hooks below are looked at only after it.
          if (!ReadSiteLedge()) {
            CloseHookWait();
            return FALSE;
          }
          if (m_nLedgeNode) HookAnswer("EdSiteGlcomp2", SiteHookOk(EdSiteGlcomp2(m_nLedgeNode, m_nSystem, 1)));
          if (heat && m_nLedgeNodeC)
            HookAnswer("EdSiteGlcomp2", SiteHookOk(EdSiteGlcomp2(m_nLedgeNodeC, m_nSystem, 2)));
        }
      } else if (m_nSystem >= 3 && m_nSystem <= 5 && !ReformBranchEdges(obj)) {
        CloseHookWait();
        return FALSE;
      }
      CloseHookWait();
      m_bRecalcDone = 1;
      break;
    }
    case 5: {
      // Describes an existing consumer that moved to another node, under the two form settings
      // named here. It holds back the writing of loads and the table of loads, but not the hooks
      // further down, which must still correct both nodes.
      const bool skip = existing && (m_nExistBuilds == 1 || m_bLineForm != 1) && m_bConsNodeChanged;
      const bool loads = m_bLoadsChanged || fresh;
      if (heat && m_nNumAlg == 3) {
        // Heating starts afresh: the correction becomes due again only when the loads are written
        // here or the hooks' block runs.
        m_bCorrPending = 0;
        if (!m_bCorrNow && !skip && loads) {
          if (!WrConsLoads()) return FALSE;
          m_bCorrPending = 1;
        }
        if (m_bCorrNow && loads && !skip && !(m_bConnWritten && m_bConnExisting)) {
          CDialStateProt prot(nullptr);
          // A coefficient of 0 is replaced by 1 to avoid dividing by zero. A load of 12.5 with a
          // coefficient of 0.5 is shown as 25.0000.
          const float unit = m_afMeasCoef[1] != 0 ? m_afMeasCoef[1] : 1.0f;
          for (int i = 0; i < m_arLoadGiven.GetSize() && i < 10; ++i) {
            // In mode 6 only the first two loads are shown with their values; the lines after them
            // show 0.
            const float v = m_nModeHeat == 6 && i >= 2 ? 0.0f : m_arLoadGiven[i] / unit;
            prot.m_sLine[i].Format("%10.4f", double(v));
          }
          prot.DoModal();
        }
      }
      if ((m_nSystem == 5 || m_nSystem == 9) && m_nNumAlg == 3) m_bCorrPending = 1;
      if (m_nVospra && loads && m_nNumAlg == 3) {
        // A consumer that changed its node affects two places, the node it joined and the node it
        // left, so the second pass takes the old one. A new consumer gets this second pass only
        // when it was written to an existing connection.
        const int passes =
            m_bConsNodeChanged && (existing || (fresh && m_bConnWritten && m_bConnExisting)) ? 2 : 1;
        block([&] {
          for (int p = 0; p < passes; ++p) {
            const long node = std::atol(p == 0 ? m_strConsNode : m_strConsNodeOld);
            // An empty node text reads as 0 and its pass is skipped, for example when there was no
            // earlier node.
            if (!node) continue;
            HookAnswer("EdComconsGlcomp2", NodeHookOk(EdComconsGlcomp2(node, m_nSystem, 1)));
            if (heat) HookAnswer("EdComconsGlcomp2", NodeHookOk(EdComconsGlcomp2(node, m_nSystem, 2)));
          }
        });
      }
      break;
    }
    case 6:
      if (m_bWrSiteLR) {
        CEntHG graph;
        if (!graph.WrAfter(m_pDBNet, &m_arSubHours)) return FALSE;
        m_bWrSiteLR = 0;
      }
      break;
    case 9: {
      if (m_nNumAlg2 == 7 && FindCol("FORMNCALCG") >= 0) AfterFormNCalcG(FindCol("FORMNCALCG"));
      if (!m_nVospra) break;
      // The column count is tested first, so a form without columns counts as unchanged.
      const bool firstChanged = m_nColCount > 0 && m_asColVal[0] != m_asColValOld[0];
      if (firstChanged) {
        if ((m_nSystem == 2 && (m_nNumAlg == 1 || m_nNumAlg2 == 1)) ||
            (m_nSystem == 5 && (m_nNumAlg == 6 || m_nNumAlg2 == 6))) {
          HookAnswer("ChngRegim", ChngRegim(m_pDBNet, m_nHRegime, m_nSystem) == 1);
          m_bRecalcDone = 1;
        }
        if (heat && (m_nNumAlg == 2 || m_nNumAlg2 == 2)) {
          // The value before the change decides the direction: an old value of 1 means the move to
          // the current states, anything else the move to the nominal ones. The same old value is
          // handed to SetInitStates.
          const int d = std::atoi(m_asColValOld[0]);
          const CString way = Text(d == 1 ? IDS_OR_REGIME_TO_CURRENT : IDS_OR_REGIME_TO_NOMINAL);
          // Answering No leaves the states alone and counts as no failure.
          if (AfxMessageBox(Text(IDS_OR_REGIME_CHANGE) + way, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            OpenHookWait();
            if (m_pWait && m_pWait->m_text.m_hWnd) m_pWait->m_text.SetWindowText(Text(IDS_OR_REGIME_RUNNING) + way);
            const int states = SetInitStates(d, 1);
            CloseHookWait();
            HookAnswer("SetInitStates", states == 1);
            VospraForm(m_nSystem, 0, true);
          }
        }
        if (m_nNumAlg2 == 3) {
          if (!CalcResSitLedg(m_pDBNet, m_pDBMeta)) return FALSE;
          m_bRecalcDone = 1;
        }
        if ((m_nSystem == 3 && m_nNumAlg == 5) || m_nNumAlg2 == 5) {
          long regime = 0;
          // Read from the table and not from the form, so the calculation uses the regime as it
          // was written.
          if (!GetSqlLong("SELECT GREGIME AS [VALUE] FROM COMPAR", &regime)) return FALSE;
          // The sources and the consumers take the regime's values together or not at all.
          oradsy::OwnTransaction tx(m_pDBNet);
          // The chain stops at the first failure: the consumers are not calculated when the
          // transaction did not begin or the sources failed, and Finish is given that outcome.
          if (!tx.Finish(tx.Begun() && CalcVosprSource(m_pDBNet, m_pDBMeta, int(regime)) &&
                         CalcVosprConsum(m_pDBNet, m_pDBMeta, int(regime))))
            return FALSE;
          MessageBox(Text(IDS_OR_SOURCES_CALCULATED), m_strFormTitle, MB_ICONEXCLAMATION);
        }
      }
      if (m_nSystem == 5 && (m_nNumAlg == 6 || m_nNumAlg2 == 6)) {
        // The two cases exclude each other. A change of the first column starts the automatic
        // regime calculation, while a change of the second regime alone only marks the graph for
        // recalculation.
        if (!firstChanged && m_bRegime2Changed && !MarkGlcompRecalc()) return FALSE;
        if (firstChanged) VospraCalcAutoRegime(m_nSystem, 1, true, true);
      }
      if (m_nSystem == 3 && m_nNumAlg2 == 4) {
        bool any = false;
        for (int i = 0; i < m_nColCount; ++i)
          if (m_asColVal[i] != m_asColValOld[i]) any = true;
        if (any && !CalcResSitLedg(m_pDBNet, m_pDBMeta)) return FALSE;
      }
      break;
    }
    case 11: {
      // Holds the first changed column, or -1 when none changed or the algorithm is neither 1 nor
      // 4. For algorithm 4 the new value of this column is also the load passed to the hook.
      int changedCol = -1;
      if (m_nNumAlg2 == 1 || m_nNumAlg2 == 4)
        for (int i = 0; i < m_nColCount && changedCol < 0; ++i)
          if (m_asColVal[i] != m_asColValOld[i]) changedCol = i;
      if (existing && (m_nNumAlg2 == 1 || m_nNumAlg2 == 4) && changedCol >= 0) {
        m_bCorrPending = 1;
        if (m_bCorrNow) {
          CString keys[kMaxKeys];
          CString code;
          // The key goes into the statements below without quotes, so it has to be a number; a
          // missing or other key ends the pass.
          if (GetKeyFieldVals(table, keys) < 1 || !SqlNumber(keys[0], &code)) return FALSE;
          // The consumers of the class that have a node (a comparison with NULL is never true).
          const CString filter = CString(m_nNumAlg2 == 1 ? "CODSPF=" : "SUPPL_WAT=") + code + " AND NUMNODE IS NOT NULL";
          // A class no consumer with a node uses has nothing to correct.
          long users = 0;
          if (!GetSqlLong("SELECT COUNT(*) AS [VALUE] FROM CONSUMER WHERE " + filter, &users)) return FALSE;
          if (users > 0 && m_nNumAlg2 == 1)
            HookAnswer("CorrConsComcFilter", CorrConsComcFilter(m_pDBNet, m_pDBCity, filter, m_nSystem));
          if (users > 0 && m_nNumAlg2 == 4)
            HookAnswer("CorrConsComcLoad", CorrConsComcLoad(m_pDBNet, filter, 2,
                                                            static_cast<float>(std::atof(m_asColVal[changedCol]))));
          m_bRecalcDone = 1;
        }
      }
      if (existing && m_nSystem == 5 && m_nNumAlg2 == 3) {
        const int col = FindCol("LINRES");
        // The resistance of the cable mark affects each site laid with it, so only the sites with
        // that CODMARKA are recalculated, and only when the value differs. FindCol gives a
        // negative number when the form lacks the column, hence the order of the tests.
        if (col >= 0 && m_asColVal[col] != m_asColValOld[col] && table == "CNCABLE") {
          CString mark;
          if (!SqlNumber(GetKeyVal(table, "NUMMARKA"), &mark)) return FALSE;
          if (!CalcResSitLedgFilter(m_pDBNet, m_pDBMeta, "CODMARKA=" + mark)) return FALSE;
          m_bRecalcDone = 1;
        }
      }
      break;
    }
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 21:
      if (!CheckName()) return FALSE;
      break;
    default:
      break;
  }
  // A hook that failed leaves the correction due.
  if (!m_strHookFailed.IsEmpty()) {
    // This test comes first because m_bRecalcDone is set even when a hook in the block failed.
    m_bCorrPending = 1;
    ok = FALSE;
  } else if (m_bCorrNow && m_bRecalcDone && m_nTypInp != 5) {
    // Clearing needs hooks that were really run now. Input type 5 is left out, so a consumer's
    // mark stays as its own case set it.
    m_bCorrPending = 0;
  }
  return ok;
}

// The later pass for corrections that were put off: it runs the hooks without looking at
// m_bCorrNow, chooses them by m_nInpNumAlg, and shows its own message on failure. TRUE means that
// nothing is due any more.
BOOL CInpPaspDlg::CorrGlcompAfter(CString table) {
  table.MakeUpper();
  // Key text that does not begin with a number gives 0 here; unlike CalcAfterWrTabl, there is no
  // falling back to the earlier number.
  m_nObjNum = std::atoi(m_asKeyValText[0]);
  m_strHookFailed.Empty();
  const long obj = m_nObjNum;
  const int variants = m_nSystem == 1 ? 2 : 1;
  // Only the regulator's hook uses the type, so for everything else the row is not read and 0
  // stands in.
  const long typReg = m_nInpNumAlg == 12 && table == "REGULAT" ? WrittenRegType(*this, m_nRegEdge, m_nTypReg) : 0;
  if (m_nVospra && (m_nTypInp == 1 || m_nTypInp == 3)) {
    OpenHookWait();
    for (int v = 1; v <= variants; ++v) {
      // The full correction is always asked for here, whatever m_nSourceChange holds.
      if (m_nInpNumAlg == 6 && table == "SOURCE")
        HookAnswer("EdSourceGlcomp2", NodeHookOk(EdSourceGlcomp2(obj, true, m_nSystem, v)));
      if (m_nInpNumAlg == 12 && table == "REGULAT")
        HookAnswer("CorRegul3", NodeHookOk(CorRegul3(obj, m_nRegEdge, m_nSystem, v, m_fRegVal, m_fRegValOld,
                                                     typReg, int(m_nTypRegOld), m_nRegBranch,
                                                     m_nRegBranchOld, int(m_nWhereBr), int(m_nWhereBrOld),
                                                     int(m_nModeReg), int(m_nModeRegOld), m_dRegRes, m_dRegResOld)));
      if (m_nInpNumAlg == 11) {
        if (m_nInputBranch)
          HookAnswer("EdInputBranch2", NodeHookOk(EdInputBranch2(obj, m_nInputBranch, m_nSystem, v)));
        HookAnswer("CorPstation2", NodeHookOk(CorPstation2(obj, m_nSystem, v)));
      }
    }
    if (m_nInpNumAlg == 10) EdGeoD2(obj, m_nSystem, 1);
    CloseHookWait();
  }
  if (m_nVospra && m_nTypInp == 2 &&
      ((m_nInpNumAlg == 4 && (m_nSystem == 1 || m_nSystem == 2)) || (m_nInpNumAlg == 6 && m_nSystem == 3) ||
       (m_nInpNumAlg == 7 && m_nSystem == 5))) {
    OpenHookWait();
    if (m_nSystem == 1 || m_nSystem == 2) {
      // The site's edges as they are now: nothing may have read them since the form's write.
      if (!ReadSiteLedge()) HookAnswer("ReadSiteLedge", false);
      // A node of 0 means there is no edge to correct for that variant, so each hook is guarded by
      // its own node.
      if (m_nLedgeNode) HookAnswer("EdSiteGlcomp2", SiteHookOk(EdSiteGlcomp2(m_nLedgeNode, m_nSystem, 1)));
      if (m_nLedgeNodeC) HookAnswer("EdSiteGlcomp2", SiteHookOk(EdSiteGlcomp2(m_nLedgeNodeC, m_nSystem, 2)));
    } else if (!ReformBranchEdges(SiteBranch(obj))) {
      // A network of lines: the branch's edge on every line it runs on, as at once.
      HookAnswer("ReadSiteLedge", false);
    }
    CloseHookWait();
  }
  if (m_nVospra && m_nTypInp == 5 && table == "CONSUMER") {
    BeginWaitCursor();
    const long node = std::atol(m_strConsNode);
    // The node is tested in the loop's condition, so a consumer without a node runs no hook and
    // counts as no failure. Only the present node is corrected here, not the one it left.
    for (int v = 1; node && v <= variants; ++v)
      HookAnswer("EdComconsGlcomp2", NodeHookOk(EdComconsGlcomp2(node, m_nSystem, v)));
    EndWaitCursor();
  }
  // Set on failure too: it says that a pass was made, while m_bCorrPending says whether another is
  // needed.
  m_bRecalcDone = 1;
  if (m_strHookFailed.IsEmpty()) {
    m_bCorrPending = 0;
    return TRUE;
  }
  m_bCorrPending = 1;
  CString text;
  // The resource text is itself the format and takes the list of failed hooks as its one argument,
  // so its placeholder must stay a string.
  text.Format(Text(IDS_OR_HOOK_FAILED).GetString(), m_strHookFailed.GetString());
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  return FALSE;
}

// The entry point after the commit. It returns nothing, since the write is not undone whatever
// happens here; the user is told and the correction stays marked.
void CInpPaspDlg::RecalcAfterWrite(CString table) {
  if (CalcAfterWrTabl(table)) return;
  // The write stands; the correction of the graph stays due for a later pass.
  m_bCorrPending = 1;
  // The list was emptied at the start of CalcAfterWrTabl, so the names are from this pass only. An
  // empty list means a step gave up before or without a failed hook, and the general message is
  // shown instead.
  if (!m_strHookFailed.IsEmpty()) {
    CString text;
    text.Format(Text(IDS_OR_HOOK_FAILED).GetString(), m_strHookFailed.GetString());
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  } else {
    AfxMessageBox(Text(IDS_OR_RECALC_FAILED), MB_ICONEXCLAMATION);
  }
}
