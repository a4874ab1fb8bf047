// Field rules of a site's hydraulic resistance settings: the columns each resistance form leaves
// open, the roughness check, the pipe state's roughness range, and the resistance recomputed
// after the form was written.
#include <cstdlib>
#include <vector>

#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "oradsy/Services.h"
#include "semvolt/CurBases.h"

namespace {

// The last column of the field; -1 when the form has none.
int LastCol(CInpPaspDlg& d, const char* field, int from = 0) {
  int found = -1;
  for (int i = from; i < d.m_nColCount; ++i)
    if (d.m_asColName[i] == field) found = i;
  return found;
}

// A resistance shown and locked: the stored one on an existing site, none on a new one.
void StoredResLocked(CInpPaspDlg& d, int col) {
  if (d.m_nFormMode == 1)
    d.SetNumColRO(col, static_cast<float>(d.m_fRes / d.ColUnitFactor(col)));
  else
    d.ClearNumCol(col);
}

// The ISBUTT column's button on or off.
void EnableButtonCol(CInpPaspDlg& d, BOOL enable) {
  const int k = d.FindCol("ISBUTT");
  if (k < 0) return;
  if (d.m_aBrowse[k].m_hWnd) d.m_aBrowse[k].EnableWindow(enable);
}

// A stored number shown in the named real column, in the person's unit and the column's format.
void ShowReal(CInpPaspDlg& d, const char* field, double value) {
  const int k = d.FindCol(field);
  if (k < 0 || d.m_abColType[k] != 2) return;
  value /= d.ColUnitFactor(k);
  d.m_asColVal[k].Format(d.m_asColFormat[k].IsEmpty() ? "%g" : d.m_asColFormat[k].GetString(), value);
  d.m_asColVal[k].Trim();
  d.SetColNumber(k, d.m_asColVal[k]);
}

bool HasSiteLR(CInpPaspDlg& d) {
  return d.m_pDBNet && d.m_pDBNet->isTable("SITELR") >= 0;
}

}  // namespace

void CInpPaspDlg::QueueSiteLRDelete(bool queue) {
  for (int i = static_cast<int>(m_asPreWriteSql.GetSize()) - 1; i >= 0; --i)
    if (!m_strSiteLRDelete.IsEmpty() && m_asPreWriteSql[i] == m_strSiteLRDelete) m_asPreWriteSql.RemoveAt(i);
  m_strSiteLRDelete.Empty();
  if (!queue) return;
  const long branch = std::atol(GetKeyVal("SITE", "NBRANCH"));
  const CString tfb = m_nSystem == 1 ? GetKeyVal("SITE", "TFB") : CString();
  m_strSiteLRDelete.Format("DELETE FROM SITELR WHERE NBRANCH=%ld", branch);
  if (!tfb.IsEmpty()) {
    CString side;
    side.Format(" AND TFB=%ld", std::atol(tfb));
    m_strSiteLRDelete += side;
  }
  m_asPreWriteSql.Add(m_strSiteLRDelete);
}

void CInpPaspDlg::EnableByNForm() {
  const int rough = LastCol(*this, "ROUGHS"), pot = LastCol(*this, "LOCPOT"), loc = LastCol(*this, "LOCRES"),
            res = LastCol(*this, "RES");
  for (int k : {rough, pot, loc, res}) EnableNumCol(k);
  int locPot = 0;
  switch (m_nNForm) {
    case 1:
      for (int k : {rough, pot, loc}) ClearNumCol(k);
      break;
    case 2:
      ClearNumCol(loc);
      StoredResLocked(*this, res);
      GetKeyValue(-1, "", "LOCPOT", 0, locPot);
      break;
    case 3:
      ClearNumCol(pot);
      StoredResLocked(*this, res);
      break;
    default:
      break;
  }
  if (FindCol("ISBUTT") >= 0 && HasSiteLR(*this))
    EnableButtonCol(*this, m_nNForm == 3 || (m_nNForm == 2 && locPot != 0));
}

void CInpPaspDlg::EnableByNFormGC() {
  const int res = LastCol(*this, "RES", 1), ydres = LastCol(*this, "YDRES", 1),
            deleq = LastCol(*this, "DELEQ", 1);
  for (const char* f : {"SOSTP", "NFORMMAT"}) {
    const int k = LastCol(*this, f, 1);
    if (k >= 0 && m_aCombo[k].m_hWnd) m_aCombo[k].EnableWindow(m_aCombo[k].GetCount() >= 2);
  }
  for (int k : {res, ydres, deleq}) EnableNumCol(k);
  const bool water = m_nSystem == 2;
  if (water && m_nNFormGC == 1) {
    EnableNumCol(res);
    ClearNumCol(ydres);
    ClearNumCol(deleq);
    EnableComboCol("SOSTP", FALSE);
    EnableComboCol("NFORMMAT", FALSE);
  } else if (water && m_nNFormGC == 2) {
    StoredResLocked(*this, res);
    EnableComboCol("SOSTP", FALSE);
    ClearNumCol(deleq);
    EnableComboCol("NFORMMAT", FALSE);
  } else if ((water && m_nNFormGC == 3) || m_nSystem == 3) {
    StoredResLocked(*this, res);
    ClearNumCol(ydres);
    EnableNumCol(deleq);
    if (m_nFormMode == 0 && deleq >= 0 && ReadDelEqRange()) ShowReal(*this, "DELEQ", m_dDelEq);
    EnableComboCol("NFORMMAT", FALSE);
  } else if (water && m_nNFormGC == 4) {
    StoredResLocked(*this, res);
    ClearNumCol(ydres);
    EnableComboCol("SOSTP", FALSE);
    ClearNumCol(deleq);
  }
  if (FindCol("ISBUTT") >= 0 && HasSiteLR(*this) && m_bSiteHasKL == 0) EnableButtonCol(*this, TRUE);
  if (water && m_nNFormGC != 3 && m_nNFormGC != 4) EnableButtonCol(*this, FALSE);
  if (water) {
    const int loc = LastCol(*this, "LOCRES");
    if (m_nNFormGC == 3 || m_nNFormGC == 4)
      EnableNumCol(loc);
    else
      ClearNumCol(loc);
  }
}

int CInpPaspDlg::ChngSiteRes(int col, CString field) {
  if (m_nTypInp != 2 || m_nNumAlg != 3) return 1;
  // The value of the list's chosen entry as the list keeps it (a list the form filled carries no
  // item data); -1 when nothing is chosen.
  auto chosenValue = [&]() {
    const int sel = m_aCombo[col].m_hWnd ? m_aCombo[col].GetCurSel() : -1;
    if (sel < 0) return -1;
    return sel < m_asColItems[col].GetSize() ? std::atoi(m_asColItems[col][sel])
                                             : static_cast<int>(m_aCombo[col].GetItemData(sel));
  };
  CString table = m_sTabl;
  table.MakeUpper();
  if (field == "NFORM" && m_nSystem == 1 && table == "SITE") {
    if (!m_bNFormOpenKnown) {
      m_nNFormOpen = m_nNForm;
      m_bNFormOpenKnown = 1;
    }
    // The chosen entry's value, whatever the list's order (nothing chosen: no form).
    const int chosen = chosenValue();
    m_nNForm = static_cast<BYTE>(chosen < 0 ? 0 : chosen);
    m_aSrcByte.NFORM = m_nNForm;
    EnableByNForm();
    // The site's local resistances go with the form's write, when the form chosen is not the one
    // it was opened with; a cancelled form keeps them.
    if (HasSiteLR(*this)) QueueSiteLRDelete(m_nNForm != m_nNFormOpen);
    if (m_nNForm == 1) SetColStored("RES", m_fRes);
    if (m_nNForm == 2) {
      SetColStored("ROUGHS", m_fRoughS);
      SetColStored("LOCPOT", m_fLocLo);
    }
    if (m_nNForm == 3) {
      SetColStored("ROUGHS", m_fRoughS);
      SetColStored("LOCRES", m_fLocRes);
    }
  }
  if (field == "ROUGHS" && m_nSystem == 1 && (m_nNForm == 2 || m_nNForm == 3)) {
    m_fRoughS = static_cast<float>(GetColStored("ROUGHS"));
    if (m_fRoughS <= 0.0f) {
      m_sMess.LoadString(IDS_OR_ROUGHNESS);
      AfxMessageBox(m_sMess, MB_ICONEXCLAMATION);
      return 0;
    }
  }
  if (field == "NFORMGC" && (m_nSystem == 2 || m_nSystem == 3)) {
    const int chosen = chosenValue();
    if (chosen >= 0) m_nNFormGC = static_cast<BYTE>(chosen);
    EnableByNFormGC();
    if (m_nNFormGC == 1) ShowReal(*this, "RES", m_fRes);
    if (m_nNFormGC == 2) ShowReal(*this, "YDRES", m_dYdRes);
    if (m_nNFormGC == 3) {
      const int sostp = FindCol("SOSTP");
      if (sostp >= 0 && !FillDepCombos(sostp)) return 0;
      if (FindCol("DELEQ") >= 0) {
        if (!ReadDelEqRange()) return 0;
        ShowReal(*this, "DELEQ", m_dDelEq);
      }
    }
    if (m_nNFormGC == 4) {
      const int mat = FindCol("NFORMMAT");
      if (mat >= 0 && !FillDepCombos(mat)) return 0;
    }
  }
  if (m_nSystem == 2) {
    if (m_nNFormGC == 3 && field == "SOSTP") {
      const int sel = m_aCombo[col].m_hWnd ? m_aCombo[col].GetCurSel() : -1;
      if (sel >= 0) {
        CString text;
        m_aCombo[col].GetLBText(sel, text);
        const bool query =
            col < m_aColLevel.GetSize() && !CString(m_aColLevel[col].QueryVar).Trim().IsEmpty();
        if (!OpenColQueryFilter(col, query ? "CODMATP=" + SqlValue(m_strCodMatP, true) : CString())) return 0;
        if (query)
          ColValFromQuery(col, text);
        else
          ColValCodTech(col, text);
        m_strSostP = m_asColVal[col];
        if (FindCol("DELEQ") >= 0) {
          if (!ReadDelEqRange()) return 0;
          ShowReal(*this, "DELEQ", m_dDelEq);
        }
      }
    } else if (m_nNFormGC != 3) {
      const int sostp = FindCol("SOSTP");
      if (sostp >= 0) m_abColErr[sostp] = 0;
    }
  }
  return 1;
}

bool CInpPaspDlg::CalcSiteRes(bool everySite) {
  if (m_nSystem < 1 || m_nSystem > 5) return true;
  // The sites the write concerns: the branch's, the pipe's on a heat network, and the site alone
  // when the form's key names it. A pipe of several sections has each worked out from its own row
  // (its first section's value went into every section of the pipe).
  const int tfb = m_nSystem == 1 ? std::atoi(GetKeyVal("SITE", "TFB")) : 0;
  CString filter, part;
  filter.Format("NBRANCH=%d", m_nObjNum);
  if (m_nSystem == 1) {
    part.Format(" AND TFB=%d", tfb);
    filter += part;
  }
  CString nsite = everySite ? CString() : GetKeyVal("SITE", "NSITE");
  nsite.Trim();
  char* end = nullptr;
  const long site = nsite.IsEmpty() ? 0 : std::strtol(nsite.GetString(), &end, 10);
  if (!nsite.IsEmpty() && end && *end == '\0') {
    part.Format(" AND NSITE=%ld", site);
    filter += part;
  }
  CLedgeRes calc(m_pDBNet, true, filter);
  calc.m_nWalk = 1;
  calc.m_pDbMat = m_pDBMeta;
  // The edges go where the form's other edge writes go.
  calc.m_pDbCalc = LedgeDb();
  if (m_nSystem == 3) {
    if (!ReadComparRo()) return false;
    calc.ROl[0] = m_fRo[0];
    calc.ROm[0] = m_fRo[1];
    calc.ROh[0] = m_fRo[2];
    calc.Nl[0] = m_fN[0];
    calc.Nm[0] = m_fN[1];
    calc.Nh[0] = m_fN[2];
  }
  if (m_nSystem == 4) {
    if (!ReadCompar()) return false;
    if (!m_bComparAmax || m_fK1n == 0.0f || m_fK2n == 0.0f) {
      AfxMessageBox(" Compar - ComparAmaxQ", MB_ICONEXCLAMATION);
      return false;
    }
    calc.AmaxQ = m_fAmaxQ;
    calc.WmaxQ = m_fWmaxQ;
    calc.RmaxQ = m_fRmaxQ;
    calc.K1n = m_fK1n;
    calc.K2n = m_fK2n;
    calc.Dn = m_nDn;
    if (!ReadNodExtBranch(m_nObjNum, &calc.m_fGeod1, &calc.m_fGeod2)) return false;
  }
  // No such site: nothing read, as a reading by its keys that finds no row.
  if (calc.AtEnd()) return false;
  for (bool first = true; !calc.AtEnd(); calc.NextSite(), first = false) {
    calc.m_fRes = 0;
    if (!calc.ReadSite(m_nSystem, m_nObjNum, static_cast<unsigned char>(tfb))) return false;
    if (first && m_nSystem == 4 && m_fLength == 0.0f) AfxMessageBox(" SiteLength=0.0", MB_ICONEXCLAMATION);
    if (!calc.CalcRes(m_nSystem)) return false;
  }
  return true;
}

bool CInpPaspDlg::ReadComparRo() {
  oradsy::Rows rows;
  std::vector<CString> names;
  if (!m_pDBNet || !oradsy::ReadRows(m_pDBNet, "SELECT * FROM compar", 0, rows, &names) || rows.empty())
    return false;
  static const char* const fields[6] = {"ROL", "ROM", "ROH", "NL", "NM", "NH"};
  float* const out[6] = {&m_fRo[0], &m_fRo[1], &m_fRo[2], &m_fN[0], &m_fN[1], &m_fN[2]};
  for (int i = 0; i < 6; ++i) {
    size_t at = names.size();
    for (size_t k = 0; k < names.size(); ++k)
      if (names[k] == fields[i]) at = k;
    // A missing field is refused: it would take the number of the field read before it.
    if (at >= names.size() || at >= rows[0].size()) {
      CString head;
      head.LoadString(IDS_OR_COMPAR_FIELD);
      m_sMess = head + " compar." + fields[i];
      AfxMessageBox(m_sMess, MB_ICONEXCLAMATION);
      return false;
    }
    *out[i] = static_cast<float>(std::atof(rows[0][at]));
  }
  return true;
}
