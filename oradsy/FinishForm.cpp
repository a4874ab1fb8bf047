// Finishing a level as a whole: checks of combined values, derived field values for the write and
// questions, by form type (node objects, equipment state rows, buildings, regimes, order
// certificates, cadastral contours, sites and pipes, consumers), then the electrical tail; the
// filter of the columns the finishing stores; the change flags the recalculation reads.
#include <cmath>
#include <cstdlib>

#include "FormRows.h"
#include "FinishText.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "oradsy/Services.h"
#include "ruvalk/Ruvalk.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"

// Each finishing method answers 0 to stop the write, with any message already shown, and 1 to let
// it go on. SpecButFinForm runs first and picks the check by m_nTypInp; the helpers read entered
// values from m_asColVal or through GetFieldVal and put derived ones back with SetFieldVal, whose
// last argument is the kind of value. ButFinChannel then answers for a single column whether it is
// to be stored as entered. MarkChanged and ConsDataChanged compare m_asColVal with m_asColValOld,
// so the old values must still be those from before the edit when they run.
int CInpPaspDlg::SpecButFinForm(CString strTabl) {
  strTabl.MakeUpper();
  switch (m_nTypInp) {
    case 1:
      if (!ButFinNodeForm(strTabl)) return 0;
      break;
    case 2:
      if (!ButFinSiteForm(strTabl)) return 0;
      break;
    case 3:
      // The state row's equipment kind is the one the form was opened with; a form opened without
      // one keeps the row's own (a kind 0 would move the row's key off its row).
      if (strTabl == "STATEQP") {
        SetFieldVal(strTabl, "VIDOBJ", "3", 0);
        if (m_nWhatEq != 0) {
          m_strWhatEq.Format("%d", m_nWhatEq);
          SetFieldVal(strTabl, "WHATEQ", m_strWhatEq, 0);
        }
      }
      break;
    case 5: {
      // Three answers: 0 stops, 2 ends the finishing at once as a success and so skips the
      // electrical tail, 1 goes on to the tail.
      const int r = ButFinConsForm(strTabl);
      if (r == 0) return 0;
      if (r == 2) return 1;  // an unchanged consumer code: nothing more to check
      break;
    }
    case 7:
      if (m_nInpNumAlg == 1 && m_nFormMode == 0) {
        // The building's number: the largest plus one, drawn inside the write's transaction.
        m_strNewKeyFilter.Empty();
        // The filter is emptied first because the consumer branches leave a NUMNODE condition in
        // the same member, which would limit the numbering to one node.
        m_strNewKeyField = "NUMBUILD";
        SetFieldVal(strTabl, "NUMBUILD", "", 2);
        MarkTablWrite(m_strNewKeyField, m_strNewKeyFilter);
      }
      break;
    case 9: {
      const int k = FindCol("HREGIME");
      CString was;
      // Acts only when HREGIME has just become "2", not when it already was. The value read into
      // was is not used: what counts is that FindRowVal found WASCUR for this level's table.
      if (k >= 0 && m_asColVal[k] == "2" && m_asColVal[k] != m_asColValOld[k] && FindRowVal(m_sTablLevel, "WASCUR", &was))
        SetFieldVal(strTabl, "WasCur", "1", 0);
      break;
    }
    case 15:
      if (m_nNumAlg == 5 && m_nFormMode == 3 && m_nColCount >= 3) {
        // A "0" in either range column counts as not entered, so "0" and "0" beside a filled first
        // column is a single certificate, not a range.
        for (int i = 1; i < 3; ++i)
          if (m_asColVal[i] == "0") m_asColVal[i].Empty();
        const bool one = !m_asColVal[0].IsEmpty() && m_asColVal[1].IsEmpty() && m_asColVal[2].IsEmpty();
        const bool range = !m_asColVal[0].IsEmpty() && !m_asColVal[1].IsEmpty() && !m_asColVal[2].IsEmpty();
        // Column 0 is needed in both cases; columns 1 and 2 must be both filled or both empty. A
        // range with only one end is refused here.
        if (!one && !range) {
          AfxMessageBox(oradsy::FinText(IDS_OR_FIN_CERT_FORM), MB_ICONEXCLAMATION);
          return 0;
        }
        if (one) {
          // A single certificate is left to the ordinary write, so only its keys and number are
          // prepared.
          SetOrdCertKeyVals();
          SetFieldVal("OrdCert", "NumGood", m_asColVal[0], 1);
          break;
        }
        const int first = std::atoi(m_asColVal[1]), last = std::atoi(m_asColVal[2]);
        // Equal ends pass: 5 to 5 is a range of one certificate.
        if (last < first) {
          AfxMessageBox(oradsy::FinText(IDS_OR_FIN_CERT_RANGE), MB_ICONEXCLAMATION);
          return 0;
        }
        // The range writes its certificates itself; the form closes when it did.
        if (WrOrdCertRange(first, last) && m_hWnd) CDialog::OnCancel();
        // 0 is returned even after a successful range, because the ordinary write must not store
        // the level a second time.
        return 0;
      }
      break;
    case 31:
      if (m_nSystem == 10 && m_nNumAlg == 1) {
        // m_nCadastRes is looked at only after the call succeeded. Then -2 lets the finishing
        // succeed, -1 and 0 stop with the form left open, and 1 stops and closes the form; a
        // failed call closes it too.
        if (!WrCadastContour()) {
          if (m_hWnd) CDialog::OnCancel();
          return 0;
        }
        if (m_nCadastRes == -2) return 1;
        if (m_nCadastRes == -1 || m_nCadastRes == 0) return 0;
        if (m_nCadastRes == 1) {
          if (m_hWnd) CDialog::OnCancel();
          return 0;
        }
      }
      break;
    default:
      break;
  }
  // The electrical tail: the active power from the apparent power and cos phi.
  if (m_nSystem == 5 && ((m_nTypInp == 1 && m_nNumAlg == 23) || (m_nTypInp == 5 && (m_nNumAlg == 4 || m_nNumAlg == 5)))) {
    const float cosFi = static_cast<float>(std::atof(GetFieldVal(strTabl, "COSINUSFI")));
    // The power column depends on the table; for a table other than these two the name stays empty
    // and the tail does nothing.
    const CString power = strTabl == "CONSUMER" ? "LOADPERMIT" : strTabl == "SOURCE" ? "POWER" : CString();
    if (!power.IsEmpty() && FindCol(power) >= 0) {
      // The product replaces the entered power in the same field: 100 with a cosine of 0.8 is
      // stored as 80.
      const float p = static_cast<float>(std::atof(GetFieldVal(strTabl, power))) * cosFi;
      const CString text = oradsy::FinNumber("%f", p);
      SetFieldVal(strTabl, power, text, 0);
      // On this consumer level the maximum, minimum and current loads all start equal to the
      // active power just computed.
      if (strTabl == "CONSUMER" && m_nTypInp == 5 && m_nNumAlg == 5)
        for (const char* f : {"LOADMAXEL", "LOADMINEL", "LOADEL"}) SetFieldVal(strTabl, f, text, 0);
    }
  }
  return 1;
}

// Runs the checks of node objects, chosen by m_nNumAlg and the table. The table name comes by
// reference: the pump curve block switches it to PGROUP, and both the later blocks here and the
// caller's electrical tail then see the new name.
int CInpPaspDlg::ButFinNodeForm(CString& strTabl) {
  // Geographic coordinates: degrees and minutes into one number of degrees.
  if (m_nNumAlg == 53) {
    for (const char* axis : {"XM", "YM"}) {
      // A level without the axis's degrees leaves that coordinate as it is (it wrote 0 over it).
      const int d = FindCol(axis);
      if (d < 0) continue;
      // The minutes column is the axis name plus "M", so XM pairs with XMM and YM with YMM.
      // Without that column the minutes count as 0.
      const CString minField = CString(axis) + "M";
      const double degrees = GetColFloat(axis);
      double minutes = 0;
      const int m = FindCol(minField);
      if (m >= 0) {
        // With a window the minutes are taken anew through GetColNumber; without one the value
        // already held for the column is used.
        if (m_hWnd) m_asColVal[m] = GetColNumber(m);
        minutes = std::atof(m_asColVal[m]);
        // Exactly 60 passes and adds one whole degree.
        if (minutes > 60) {
          AfxMessageBox(m_asColLabel[m] + oradsy::FinText(IDS_OR_FIN_MINUTES), MB_ICONEXCLAMATION);
          return 0;
        }
      }
      // The arithmetic comes down to minutes / 60: 50 degrees 30 minutes give 50 + 0.5 = 50.5.
      const double coord = degrees + ((minutes * 100) / 60) / 100;
      if (coord > 360) {
        AfxMessageBox(m_asColLabel[d] + oradsy::FinText(IDS_OR_FIN_DEGREES), MB_ICONEXCLAMATION);
        return 0;
      }
      SetFieldVal(strTabl, axis, oradsy::FinNumber("%14.10f", coord), 0);
    }
  }
  // A pump group's curve through two points of its working range.
  if (m_nNumAlg == 7 && m_nColCount > 0 && m_asColVal[0] == "3") {
    // The values below belong to the pump group's row whatever table the level was finished for,
    // hence the switch of the caller's name.
    strTabl = "PGROUP";
    m_fQMin = GetColFloat("QMIN");
    m_fQMax = GetColFloat("QMAX");
    // Equal flows are refused as well: they would make the divisor of the slope below zero.
    if (m_fQMin >= m_fQMax) {
      AfxMessageBox(oradsy::FinText(IDS_OR_FIN_QMIN_QMAX), MB_ICONEXCLAMATION);
      return 0;
    }
    m_fHMin = GetColFloat("HMIN");
    m_fHMax = GetColFloat("HMAX");
    if (m_fHMin >= m_fHMax) {
      AfxMessageBox(oradsy::FinText(IDS_OR_FIN_HMIN_HMAX), MB_ICONEXCLAMATION);
      return 0;
    }
    // The curve is H = HF - SF * Q * Q, with the largest head at the smallest flow. For flows 10
    // to 20 and heads 30 to 60, SF = 30 / (400 - 100) = 0.1 and HF = 0.1 * 400 + 30 = 70; back at
    // Q = 10 the head is 60, at Q = 20 it is 30.
    const float sf = (m_fHMax - m_fHMin) / (m_fQMax * m_fQMax - m_fQMin * m_fQMin);
    const float hf = sf * m_fQMax * m_fQMax + m_fHMin;
    const struct {
      const char* field;
      double value;
    } values[] = {{"SF", sf},      {"HF", hf},      {"BET", 2},       {"H0", hf},      {"P0", 0},        {"P1", 0},
                  {"ALF", 1},      {"CodModHQ", 0}, {"CodModNQ", 0}};
    // H0 gets the same value as HF, and the remaining entries are constants of this form of curve.
    // Numbers go through %g, which keeps six significant digits.
    for (const auto& v : values) SetFieldVal(strTabl, v.field, oradsy::FinNumber("%g", v.value), 0);
    // The two points as they were entered, never cut to six digits.
    SetFieldVal(strTabl, "QMIN", oradsy::ExactNumber(m_fQMin), 0);
    SetFieldVal(strTabl, "QMAX", oradsy::ExactNumber(m_fQMax), 0);
  }
  if (m_nNumAlg == 16 && strTabl == "SOURCE") {
    // Unlike the pump group's range, equal limits are accepted here: only a minimum above the
    // maximum is refused.
    if (GetColFloat("QMINPST") > GetColFloat("QMAXPST")) {
      AfxMessageBox(oradsy::FinText(IDS_OR_FIN_SRC_Q), MB_ICONEXCLAMATION);
      return 0;
    }
    if (GetColFloat("HMINPST") > GetColFloat("HMAXPST")) {
      AfxMessageBox(oradsy::FinText(IDS_OR_FIN_SRC_H), MB_ICONEXCLAMATION);
      return 0;
    }
  }
  if (strTabl == "PSTATION" && m_nNumAlg == 15) {
    const int type = std::atoi(GetFieldVal(strTabl, "TYPPST"));
    const long input = std::atol(GetFieldVal(strTabl, "INPUT"));
    BYTE count = 0;
    long branches[kMaxCols] = {};
    BYTE flags[kMaxCols] = {};
    // The branches of the station's own node: its key, else the node the form was opened with
    // (nothing sets the object's number before the write, so the station's node was node 0, and
    // every station was refused as having no branches, its form closed).
    CString key = GetKeyVal(strTabl, "NUMNODE");
    // Trim works on key itself, so a key of blanks becomes empty and falls back to the form's
    // opening key.
    if (key.Trim().IsEmpty()) key = m_asKeyIn[0];
    CString node;
    // The number must be in m_nObjNum before CheckBranchEnds runs; if the key is not a number the
    // member keeps what it held.
    if (SqlNumber(key, &node)) m_nObjNum = std::atoi(node);
    if (!CheckBranchEnds(&count, branches, flags)) return 0;
    for (int i = 0; i < count; ++i) {
      const bool isInput = branches[i] == input;
      // Type 1 needs flag 1 on its branches and type 2 needs flag 2. Type 3 mixes them: the branch
      // named in INPUT must have flag 2 and the others flag 1. One branch that does not fit
      // refuses the station.
      const bool bad = (type == 1 && flags[i] != 1) || (type == 2 && flags[i] != 2) ||
                       (type == 3 && !isInput && flags[i] != 1) || (type == 3 && isInput && flags[i] != 2);
      if (bad) {
        AfxMessageBox(oradsy::FinText(IDS_OR_FIN_PST_BRANCH), MB_ICONEXCLAMATION);
        return 0;
      }
    }
  }
  // CalcPumpCurve stands last in the condition, so it runs only for a pump group with m_strPasPump
  // "1", and its failure stops the finishing.
  if ((m_nNumAlg == 1 || m_nNumAlg == 18) && strTabl == "PGROUP" && m_strPasPump == "1" && !CalcPumpCurve(m_strPumpLabel))
    return 0;
  // Only a notice: when an existing row goes from a type below 4 to type 4 or 5, the branch chosen
  // earlier is dropped and the write goes on.
  if (m_nNumAlg == 8 && m_nFormMode == 1 && (m_nTypReg == 4 || m_nTypReg == 5) && m_nTypRegOld < 4) {
    m_nRegBranch = 0;
    AfxMessageBox(oradsy::FinText(IDS_OR_FIN_REG_TYPE), MB_ICONEXCLAMATION);
  }
  // An empty priority reads as 0 and is refused like a typed 0. Existing rows are not checked.
  if (m_nNumAlg == 5 && m_nFormMode == 0 && std::atoi(GetFieldVal(strTabl, "PRIOR")) == 0) {
    AfxMessageBox(oradsy::FinText(IDS_OR_FIN_PRIOR), MB_ICONEXCLAMATION);
    return 0;
  }
  // The three columns depend on each other from left to right: the second and third have meaning
  // only when the first is "3", and the third only when the second is "2" or "3". Values that lost
  // their meaning are cleared so that they do not stay in the row.
  if (strTabl == "PGROUP" && m_nNumAlg == 3 && m_nColCount >= 3) {
    if (m_asColVal[0] != "3") {
      for (int i = 1; i < 3; ++i) {
        m_asColVal[i].Empty();
        SetFieldVal(strTabl, m_asColName[i], "", 0);
      }
    }
    if (m_asColVal[1] != "2" && m_asColVal[1] != "3") SetFieldVal(strTabl, m_asColName[2], "", 0);
  }
  return 1;
}

// Checks a site level and puts the pipe's values into the fields to be written. The pipe part
// (m_nNumAlg 1 and 2) relies on its order: material first, then the diameter, then the pipe's id
// and sizes, and last the check of the wall against the outer diameter.
int CInpPaspDlg::ButFinSiteForm(CString strTabl) {
  if (m_nNumAlg == 11 && (m_nCodHLay == 1 || m_nCodHLay == 3 || (m_nCodHLay == 2 && m_nCodULay == 1))) {
    CString sql;
    sql.Format("SELECT COUNT(*) AS [VALUE] FROM FORMTIT WHERE CODPROGRAM = %d AND NUMALG = 14 ", m_nCodProgram);
    const long channels = GetSqlValue(m_pDBCity, sql);
    // A negative count is taken as a failed query and stops the finishing, so sizes are never
    // cleared on a guess.
    if (channels < 0) return 0;
    if (channels != 0)
      for (const char* f : {"WIDTHC", "HEIGHTC", "THICKNESSC"}) SetFieldVal(strTabl, f, "", 0);
  }
  if (m_nSystem == 3 && m_nVospra != 0 && FindCol("DELEQ") >= 0) {
    m_fDelEq = static_cast<float>(std::atof(GetFieldVal(strTabl, "DELEQ")));
    // Zero is allowed, but only after the user confirms it.
    if (m_fDelEq == 0 && AfxMessageBox(oradsy::FinText(IDS_OR_FIN_DELEQ_ZERO), MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
  }
  if (m_nNumAlg == 1 || m_nNumAlg == 2) {
    const int subTyp = FindCol("SUBTYPP");
    // The assortment is matched again only if the material has not been handled already
    // (m_nMatChng above 0). ChngMatPipe gets -1 when the level has no SUBTYPP column, and
    // SetSubTypP then supplies the subtype.
    if (m_nModeDefD == 1 && FindCol("MODEDEFD") >= 0 && m_nMatChng <= 0) {
      if (!ChngMatPipe(subTyp)) return 0;
      if (subTyp < 0) SetSubTypP();
    }
    const int diam = FindCol("DIAM");
    if (m_nSystem == 1 && diam >= 0 && m_nFormMode == 1) {
      // Refreshed before the comparison with the neighbours below, which reads m_strDiam and not
      // the column.
      m_strDiam = m_asColVal[diam];
      // A changed diameter on a site with a nonzero LOCPOT only brings a notice, and only if the
      // network base has the SITELR table; the write is not stopped.
      if (m_nNForm == 2 && m_asColVal[diam] != m_asColValOld[diam]) {
        int locPot = 0;
        GetKeyValue(-1, "", "LOCPOT", 0, locPot);
        if (m_pDBNet && m_pDBNet->isTable("SITELR") >= 0 && locPot != 0)
          AfxMessageBox(oradsy::FinText(IDS_OR_FIN_SITELR_DIAM), MB_ICONEXCLAMATION);
      }
    }
    if (m_nModeInDiam == 3 && m_nFormMode == 1) {
      const float d = static_cast<float>(std::atof(m_strDiam));
      // The diameter must equal both neighbours. With neighbours of 100 and 150 neither value
      // passes; a neighbour of 0 counts as unknown and switches the check off.
      if (m_fDiam1 != 0 && m_fDiam2 != 0 && !(d == m_fDiam1 && d == m_fDiam2)) {
        // A missing factor is replaced by 1, so the message shows the stored values and nothing is
        // divided by zero.
        const float unit = m_afMeasCoef[26] != 0 ? m_afMeasCoef[26] : 1.0f;
        m_sMess.Format(oradsy::FinText(IDS_OR_FIN_DIAM_NEIGHB), d / unit, m_fDiam1 / unit, m_fDiam2 / unit);
        AfxMessageBox(m_sMess, MB_ICONEXCLAMATION);
        return 0;
      }
    }
    m_fLength = static_cast<float>(std::atof(GetFieldVal(strTabl, "LENGTH")));
    // An assortment pipe whose wall was never matched (the mode was switched back to the
    // assortment and no thickness of the position chosen) names no pipe: it is written as none,
    // never as the id -1.
    if (m_nModeDefD == 1 && std::atol(m_strIdPipe) <= 0) m_strIdPipe.Empty();
    // The assortment's pipe and values are written as numbers (kind 2): a value of kind 0 is
    // one read from the row, which the write leaves out. Entered numbers (mode 2) stay as typed.
    if (m_nModeDefD == 2) {
      m_strIdPipe.Empty();
      m_nIdPipe = 0;
      SetFieldVal("SITE", "IDPIPE", "", 2);
    } else if (m_nModeDefD == 1 && !m_strIdPipe.IsEmpty()) {
      SetFieldVal("SITE", "IDPIPE", m_strIdPipe, 2);
      m_nIdPipe = std::atoi(m_strIdPipe);
    }
    if (subTyp < 0 && m_nModeDefD == 1 && (m_nSystem == 1 || FindCol("MODEDEFD") >= 0)) {
      // m_strFinTabl, when set, takes the place of the level's table as the target of the pipe's
      // values.
      const CString t = m_strFinTabl.IsEmpty() ? strTabl : m_strFinTabl;
      SetFieldVal(t, "OUTD", m_strOutD, 2);
      SetFieldVal(t, "WPIPE", m_strWPipe, 2);
      SetFieldVal(t, "PPIPE", m_strPPipe, 2);
      SetFieldVal(t, "IDPIPE", m_strIdPipe, 2);
    }
    if (FindCol("WPIPE") >= 0 && FindCol("OUTD") >= 0) {
      m_fOutD = static_cast<float>(std::atof(GetFieldVal(strTabl, "OUTD")));
      m_fWPipeVal = static_cast<float>(std::atof(GetFieldVal(strTabl, "WPIPE")));
      // One decimal for the text kept in the member; the padding that %4.1f puts before a short
      // number is trimmed, so " 3.5" becomes "3.5". The field values set above are not touched by
      // this rounding.
      m_strWPipe = oradsy::FinNumber("%4.1f", m_fWPipeVal);
      m_strWPipe.TrimLeft();
      if (m_fWPipeVal == 0 || m_fOutD == 0) {
        AfxMessageBox(oradsy::FinText(IDS_OR_FIN_WPIPE_ZERO), MB_ICONEXCLAMATION);
        return 0;
      }
      // Twice the wall must fit in the outer diameter: 57 with a wall of 3.5 leaves 50 and passes,
      // 20 with a wall of 11 leaves -2 and is refused.
      if (m_fOutD - 2 * m_fWPipeVal < 0) {
        AfxMessageBox(oradsy::FinText(IDS_OR_FIN_WALL), MB_ICONEXCLAMATION);
        return 0;
      }
    }
  }
  if (m_nNumAlg == 3 && m_nSystem != 3) {
    // The form of the resistance decides which value is required: m_nNForm holds it for system 1,
    // m_nNFormGC for system 2. In form 1 of either the resistance itself must be above zero.
    if (((m_nSystem == 1 && m_nNForm == 1) || (m_nSystem == 2 && m_nNFormGC == 1)) &&
        std::atof(GetFieldVal(strTabl, "RES")) <= 0) {
      AfxMessageBox(oradsy::FinText(IDS_OR_FIN_RES_ZERO), MB_ICONEXCLAMATION);
      return 0;
    }
    if (m_nSystem == 1) {
      if (m_nNForm == 2 || m_nNForm == 3) {
        m_fRoughS = static_cast<float>(std::atof(GetFieldVal(strTabl, "ROUGHS")));
        if (m_fRoughS <= 0) {
          AfxMessageBox(oradsy::FinText(IDS_OR_FIN_ROUGH_ZERO), MB_ICONEXCLAMATION);
          return 0;
        }
      }
      if (m_nNForm == 3) {
        m_fLocRes = static_cast<float>(std::atof(GetFieldVal(strTabl, "LOCRES")));
        // With m_bYesDefault set, the entered value is also kept in the ini file, in a section
        // named after the table.
        if (m_bYesDefault) WritePrivateProfileString(strTabl, "LOCRES", GetFieldVal(strTabl, "LOCRES"), m_sIniFile);
      }
      if (m_nNForm == 2) {
        m_fLocLo = static_cast<float>(std::atof(GetFieldVal(strTabl, "LOCPOT")));
        if (m_bYesDefault) WritePrivateProfileString(strTabl, "LOCPOT", GetFieldVal(strTabl, "LOCPOT"), m_sIniFile);
      }
    }
    if (m_nSystem == 2) {
      if (m_nNFormGC == 2) m_dYdRes = std::atof(GetFieldVal(strTabl, "YDRES"));
      if (m_nNFormGC == 3) {
        // The limits are read before the value is compared with them; both limits themselves are
        // allowed.
        if (!ReadDelEqRange()) return 0;
        m_dDelEq = std::atof(GetFieldVal(strTabl, "DELEQ"));
        m_fDelEq = static_cast<float>(m_dDelEq);
        if (m_dDelEq < m_dDelEqMin || m_dDelEq > m_dDelEqMax) {
          m_sMess.Format(oradsy::FinText(IDS_OR_FIN_DELEQ_RANGE), m_dDelEqMin, m_dDelEqMax);
          AfxMessageBox(m_sMess, MB_ICONEXCLAMATION);
          return 0;
        }
      }
      if (m_nNFormGC == 4) {
        const int k = FindCol("NFORMMAT");
        if (k >= 0) {
          CString filter;
          if (!OpenColQueryFilter(k, "CODMATP=" + SqlValue(m_strCodMatP, true))) return 0;
          // With a list on screen the selection decides. Otherwise any value in the column counts
          // as a choice, and -1 stands for nothing chosen.
          const int sel = m_hWnd && m_abColCtrl[k] == 4 ? m_aCombo[k].GetCurSel() : (m_asColVal[k].IsEmpty() ? -1 : 0);
          if (sel < 0) {
            // The query's open mark and its rows are dropped before leaving, so that the column
            // does not keep a half-finished query.
            m_abColQueryOpen[k] = 0;
            m_colQueryRows.clear();
            return 0;
          }
          if (m_hWnd && m_abColCtrl[k] == 4) {
            CString shown;
            m_aCombo[k].GetLBText(sel, shown);
            // Turns the text shown in the list into the column's value, so it must come before
            // NFORMMAT is set from m_asColVal.
            ColValFromQuery(k, shown);
          }
          SetFieldVal(strTabl, "NFORMMAT", m_asColVal[k], 0);
          CString v;
          // Each member changes only if the chosen row supplies its value; otherwise the earlier
          // number stays.
          if (ChosenRowValue("DEGR", &v)) m_fSiteDegr = static_cast<float>(std::atof(v));
          if (ChosenRowValue("KRAS", &v)) m_dKras = std::atof(v);
          if (ChosenRowValue("PRAS", &v)) m_dPras = std::atof(v);
        }
      }
    }
  }
  return 1;
}

// Checks a consumer level in the order its values depend on each other: the loads, then their
// correction, then the node and the order number at it, then the code, and last the regime's load.
// Besides 0 and 1 it returns 2 for an existing consumer whose code did not change.
int CInpPaspDlg::ButFinConsForm(CString strTabl) {
  // Hot-water and circulation loads of a heat consumer.
  if (m_nSystem == 1 && (m_nNumAlg == 11 || m_nNumAlg == 12 || m_nNumAlg == 14 || m_nNumAlg == 15 || m_nNumAlg == 20)) {
    if (m_nNumAlg == 12 || m_nNumAlg == 20) {
      m_nExReg = 0;
      GetKeyValue(-1, "", "EXREG", 0, m_nExReg);
      // A 1 found through the keys only says that the level's own EXREG column has to decide;
      // without that column the result is 0.
      if (m_nExReg == 1) {
        const int k = FindCol("EXREG");
        m_nExReg = k >= 0 ? std::atoi(m_asColVal[k]) : 0;
      }
    }
    if (m_nNumAlg == 20) {
      if (!CalcLoadsMode(strTabl)) return 0;
    } else {
      if (!CalcLoadsByMode(strTabl)) return 0;
      // An empty hot-water load leaves m_fLoadHw as the load calculation left it, and the
      // circulation below is then taken from that.
      const CString hw = GetFieldVal(strTabl, "LOADHW");
      if (!hw.IsEmpty()) m_fLoadHw = static_cast<float>(std::atof(hw));
      if (FindCol("LOADCIRC") >= 0) m_fLoadCirc = static_cast<float>(std::atof(GetFieldVal(strTabl, "LOADCIRC")));
      if (FindCol("CLDCIRC") >= 0 && !m_bHasCLoadCirc && m_nCodSysTh == 2 && m_nCodSchHwOp == 2 && m_nModeHw != 4) {
        m_fCldCirc = static_cast<float>(std::atof(GetFieldVal(strTabl, "CLDCIRC")));
        // The circulation load is a share of the hot-water load: 2 with a coefficient of 0.15
        // gives 0.3.
        m_fLoadCirc = m_fLoadHw * m_fCldCirc;
        SetFieldVal(strTabl, "LOADCIRC", oradsy::FinNumber("%f", m_fLoadCirc), 0);
      }
    }
  }
  if (m_nSystem == 1 && (m_nNumAlg == 16 || m_nNumAlg == 20) && (m_nCodHPost == 4 || m_nCodHPost == 5)) {
    const int k = FindCol("CODHIGH");
    if (k >= 0) {
      // Post 4 takes the value of the CODHIGH column and post 5 that of the column right after it.
      // ButFinChannel keeps CODHIGH of level 16 out of the ordinary storing, so this choice is not
      // overwritten.
      const int from = m_nCodHPost == 4 ? k : k + 1;
      if (from < m_nColCount) SetFieldVal(strTabl, "CODHIGH", m_asColVal[from], 1);
    }
  }
  if (m_nSystem == 1 && (m_nNumAlg == 12 || m_nNumAlg == 20)) {
    const int sysTh = FindCol("CODSYSTH");
    if (sysTh < 0 && FindCol("MODEHW") >= 0) {
      m_nCodSysTh = 0;
      GetKeyValue(-1, "", "CODSYSTH", 0, m_nCodSysTh);
      CString v;
      v.Format("%d", m_nCodSysTh);
      // A system code of 0 is written as 1, while m_nCodSysTh itself stays 0 for the correction
      // below.
      SetFieldVal(strTabl, "CODSYSTH", m_nCodSysTh == 0 ? CString("1") : v, 0);
    } else if (sysTh >= 0) {
      m_nCodSysTh = std::atoi(m_asColVal[sysTh]);
    }
    const int lin = FindCol("CLOADLIN");
    CString loadLin;
    if (lin < 0) {
      // A factor that was not computed is 0 and is written as the neutral 1; an empty column is
      // filled with 1 in the same way.
      loadLin = m_fCompLoadLin != 0 ? oradsy::FinNumber("%f", m_fCompLoadLin) : CString("1");
    } else {
      if (m_asColVal[lin].IsEmpty()) m_asColVal[lin] = "1";
      loadLin = m_asColVal[lin];
    }
    SetFieldVal(strTabl, "CLOADLIN", loadLin, 0);
    // Read again from the field, since the steps above may have changed it and the correction
    // works on the member in place.
    m_fLoadHw = static_cast<float>(std::atof(GetFieldVal(strTabl, "LOADHW")));
    // The hot-water load corrected by its unevenness and the hot-water system and scheme.
    if (m_nModeHw == 3 || (m_nExReg != 0 && m_nModeHw != 4 && m_nModeHw != 5)) {
      if (CorrLdhw(m_pDBNet, m_pDBCity, m_nNumInhab, &m_fLoadHw, static_cast<unsigned char>(m_nCodSysTh),
                   m_nCodSchHw) != 1)
        return 0;
      SetFieldVal(strTabl, "LOADHW", oradsy::FinNumber("%f", m_fLoadHw), 0);
    }
    // Comes after the correction so that the circulation is a share of the corrected load. Outside
    // system 2 with open scheme code 2 there is no circulation and it is set to zero; in mode 4
    // the value is left alone.
    if (m_fCLoadCirc != 0) {
      if (m_nCodSysTh == 2 && m_nCodSchHwOp == 2) {
        if (m_nModeHw != 4) {
          m_fLoadHw = static_cast<float>(std::atof(GetFieldVal(strTabl, "LOADHW")));
          SetFieldVal(strTabl, "LOADCIRC", oradsy::FinNumber("%f", m_fLoadHw * m_fCLoadCirc), 0);
        }
      } else {
        SetFieldVal(strTabl, "LOADCIRC", "0.0", 0);
      }
    }
  }
  if (m_nNumAlg == 23 && m_bNodeCall) {
    // The consumer hangs on one end of what the form was opened for: m_nNodeEnd 1 takes the first
    // key, any other value the second.
    if (m_nNodeEnd == 1) {
      m_strNumNode = m_asKeyValText[0];
    } else {
      m_strConsNode = m_asKeyValText[1];
      m_strNumNode = m_strConsNode;
    }
    SetFieldVal(strTabl, "NUMNODE", m_strNumNode, 0);
  }
  if (m_nNumAlg == 23 && (m_nFormMode == 0 || (m_nFormMode == 1 && m_bConsNodeChanged))) {
    // The consumer's order number at its node: the largest there plus one, drawn in the write.
    CString node;
    if (!SqlNumber(m_strNumNode, &node)) {
      // No node to number the consumer at: said, where the finishing stopped without a word.
      AfxMessageBox(oradsy::FinText(IDS_OR_FIN_CONS_NODE_NONE), MB_ICONEXCLAMATION);
      return 0;
    }
    // The numbering is limited to one node, so consumers of different nodes may share an order
    // number. An existing consumer gets a new one only when its node changed.
    m_strNewKeyFilter = "NUMNODE=" + node;
    m_strNewKeyField = "NUMORDER";
    SetFieldVal(strTabl, "NUMORDER", "", 2);
    MarkTablWrite(m_strNewKeyField, m_strNewKeyFilter);
  }
  if (strTabl == "CONSUMER" && m_nNumAlg == 1) {
    if (m_nFormMode == 0) m_nConsCheck = 0;
    const int k = FindCol("CODCONS");
    if (k >= 0) {
      const CString code = m_asColVal[k];
      // Without this an edited consumer would find its own row by the code and be refused as a
      // duplicate.
      if (m_nFormMode == 1 && code == m_strCodConsOld) return 2;
      oradsy::Rows rows;
      if (!oradsy::ReadRows(m_pDBNet, "SELECT NUMNODE FROM " + strTabl + " WHERE CODCONS=" + SqlText(code), 1, rows))
        return 0;
      // Yes attaches the consumer of that code at the form's node and writes it; no ends the form.
      auto AttachAnswer = [&](const CString& text) {
        if (AfxMessageBox(text + oradsy::FinText(IDS_OR_FIN_CONS_ATTACH), MB_YESNO | MB_ICONQUESTION) == IDYES) {
          m_bConnExisting = TRUE;
          WrConsNode(strTabl);
          // WrConsNode switches the form to editing mode for its write; the mode of a new row is
          // put back afterwards.
          m_nFormMode = 0;
        } else {
          m_bConnExisting = FALSE;
          if (m_hWnd) CDialog::OnCancel();
        }
        // Both answers return 0: after yes the consumer is already written, after no there is
        // nothing to write.
        return 0;
      };
      if (!rows.empty()) {
        const CString node = rows[0][0];
        m_strObjFilter.Empty();
        CString text;
        // A code already in use has four outcomes. With a node, a new consumer entered from a node
        // may be attached here, and any other form is refused but stays open. Without a node, a
        // form called from a node offers to attach it, and any other form says so and closes.
        if (!node.IsEmpty() && m_bNodeCall && m_nFormMode == 0) {
          text.Format(oradsy::FinText(IDS_OR_FIN_CONS_EXISTS), code.GetString());
          return AttachAnswer(text);
        }
        if (!node.IsEmpty()) {
          text.Format(oradsy::FinText(IDS_OR_FIN_CONS_EXISTS), code.GetString());
          AfxMessageBox(text, MB_ICONEXCLAMATION);
          return 0;
        }
        text.Format(oradsy::FinText(IDS_OR_FIN_CONS_NO_NODE), code.GetString());
        if (m_bNodeCall) {
          return AttachAnswer(text);
        }
        AfxMessageBox(text, MB_ICONSTOP);
        if (m_hWnd) CDialog::OnCancel();
        return 0;
      }
      m_strObjFilter.Empty();
      // The accepted code is remembered as the old one, which the check for an unchanged code
      // compares with next time.
      m_strCodConsOld = code;
    }
  }
  if (strTabl == "CONSUMER" && m_nNumAlg == 2) {
    const float lo = GetColFloat(m_nSystem == 5 ? "LOADMINEL" : "LOADMIN");
    const float hi = GetColFloat(m_nSystem == 5 ? "LOADMAXEL" : "LOADMAX");
    // A maximum below the minimum is only questioned; yes keeps both values as entered.
    if (hi < lo && AfxMessageBox(oradsy::FinText(IDS_OR_FIN_LOAD_MAX_MIN), MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
  }
  if (m_nInpNumAlg == 3 && (m_nSystem == 2 || m_nSystem == 3 || m_nSystem == 5) && !ButFinRegLoad(strTabl)) return 0;
  return 1;
}

// Finds the load that the comparison regime calls for, once the level that completes the
// consumer's loads is reached, and puts it into LOADEL for system 5 or LOAD for the others.
// m_bRegLoad says whether this level is the one; if it is not, the method succeeds without
// touching the row. With m_nVospra set the result is shown in a dialog that can still stop the
// finishing.
int CInpPaspDlg::ButFinRegLoad(CString strTabl) {
  const bool existing = m_nFormMode == 1, fresh = m_nFormMode == 0;
  const bool lastLevel = m_nLevels > 0 && m_nLevel == m_abLevel[m_nLevels - 1];
  const bool lastSub = m_nSubLevels > 0 && m_nSubLevel == m_abSubLevel[m_nSubLevels - 1];
  m_bRegLoad = FALSE;
  m_fRegLoad = 0;
  auto fieldReal = [&](const char* field) { return static_cast<float>(std::atof(GetFieldVal(strTabl, field))); };
  // The regime of the comparison parameters, read once for the dialog.
  auto regime = [&](const char* column) {
    // 0 means not read yet, so a regime already known costs no query.
    if (m_nRegime != 0) return true;
    long value = 0;
    if (!GetSqlLong(CString("SELECT ") + column + " AS [VALUE] FROM COMPAR", &value)) return false;
    m_nRegime = static_cast<BYTE>(value);
    return true;
  };
  switch (m_nSystem) {
    case 2:
      // An existing row is handled at once. A new row only leaves the mark m_bRegLoadNew here, and
      // the load is taken when the last sublevel is finished.
      if (m_nNumAlg == 2 && (existing || fresh)) {
        if (existing)
          m_bRegLoad = TRUE;
        else
          m_bRegLoadNew = TRUE;
        // The load state: its column, else 0 for a new row and for a row in state 2.
        if (FindCol("LSTATE") >= 0) {
          m_nLState = std::atoi(GetFieldVal(strTabl, "LSTATE"));
        } else if (fresh || m_nLState == 2) {
          SetFieldVal(strTabl, "LSTATE", "0", 0);
          m_nLState = 0;
        }
        // In state 1 the load is zero, and the reading by regime below is skipped.
        if (m_nLState == 1) m_fRegLoad = 0;
      }
      if (fresh && lastSub && m_bRegLoadNew) m_bRegLoad = TRUE;
      if (m_bRegLoad && m_nLState != 1) {
        if (!ReadCompar()) return 0;
        if (m_nRegime == 1) m_fRegLoad = fieldReal("LOADMIN");
        if (m_nRegime == 2) m_fRegLoad = fieldReal("LOADMAX");
        // Regimes 1 and 2 take an entered limit; regime 3 has to be calculated, and a failed
        // calculation stops the finishing.
        if (m_nRegime == 3 && !CalcHourLoad(strTabl)) return 0;
      }
      break;
    case 3:
      // An existing row is recognised by its WHATIN column, a new one by the last sublevel of
      // level 1.
      if (existing ? FindCol("WHATIN") >= 0 : (m_nLevel == 1 && lastSub)) m_bRegLoad = TRUE;
      if (m_bRegLoad) {
        if (!regime("GREGIME")) return 0;
        if (m_nRegime == 1 || m_nRegime == 2) {
          m_fRegLoad = fieldReal(m_nRegime == 1 ? "QWINTER" : "QSUMMER");
          // The known pressure follows the same season as the load: PINW goes with QWINTER, PINS
          // with QSUMMER.
          SetFieldVal(strTabl, "HKNOWN", GetFieldVal(strTabl, m_nRegime == 1 ? "PINW" : "PINS"), 0);
        }
      }
      break;
    case 5:
      if ((existing && m_nNumAlg == 2) || (fresh && lastLevel && lastSub)) m_bRegLoad = TRUE;
      if (m_bRegLoad) {
        if (!regime("EREGIME")) return 0;
        if (m_nRegime == 1) m_fRegLoad = fieldReal("LOADMINEL");
        if (m_nRegime == 2) m_fRegLoad = fieldReal("LOADMAXEL");
      }
      break;
    default:
      return 1;
  }
  if (!m_bRegLoad) return 1;
  // The first column slot is reused for the result here, so what was entered in it is no longer
  // available below.
  m_asColVal[0] = oradsy::FinNumber("%f", m_fRegLoad);
  SetFieldVal(strTabl, m_nSystem == 5 ? "LOADEL" : "LOAD", m_asColVal[0], 0);
  if (!m_nVospra) return 1;
  if (!ReadConsElVals()) return 0;
  // Shown = stored / the unit's factor (a unit without a factor shows the stored value).
  auto shown = [&](double value, int unit) {
    // The index is checked against the 120 factors, and a factor of 0 means no conversion, which
    // also avoids a division by zero. A stored 50 with a factor of 10 shows as 5.
    const float f = unit >= 0 && unit < 120 ? m_afMeasCoef[unit] : 0.0f;
    return oradsy::FinNumber("%f", f != 0 ? value / f : value);
  };
  CDialInfo info;
  info.m_nKind = m_nSystem;
  if (m_nSystem == 5) {
    // The slots differ by system: the electrical one fills two, system 3 fills three, and the
    // others add the node's resistance as a fourth.
    info.m_asVal[0] = shown(m_fRegLoad, 3);
    info.m_asVal[1] = shown(m_dLoadCalc, 9);
  } else {
    info.m_asVal[0] = shown(m_fRegLoad, 1);
    info.m_asVal[1] = shown(m_fHKnown, 2);
    info.m_asVal[2] = shown(m_dLoadCalc, 1);
    if (m_nSystem != 3) info.m_asVal[3] = oradsy::FinNumber("%12.9f", m_fNodeRes);
  }
  // Copied before the dialog opens, so changes made inside it do not come back to the form.
  for (int i = 0; i < 4; ++i) m_asColVal[i] = info.m_asVal[i];
  EndWaitCursor();
  // Only OK (1) lets the finishing go on.
  if (info.DoModal() != 1) return 0;
  BeginWaitCursor();
  return 1;
}

// Attaches the consumer whose code is in the CODCONS column to the form's node and writes it
// straight away. The return value is 0 in every case; success is told by m_bConnWritten. The form
// closes at the end even if there was no code column or the node was not a number.
BYTE CInpPaspDlg::WrConsNode(CString strTabl) {
  m_bConnWritten = 0;
  if (m_nNodeEnd == 1) {
    m_strNumNode = m_asKeyValText[0];
  } else {
    m_strConsNode = m_asKeyValText[1];
    m_strNumNode = m_strConsNode;
  }
  CString node;
  const int k = FindCol("CODCONS");
  if (k >= 0 && SqlNumber(m_strNumNode, &node)) {
    SetFieldVal(strTabl, "NUMNODE", m_strNumNode, 2);
    if (m_nSystem == 1 && m_bNamConn) {
      m_sNodeNum = m_strNumNode;
      // A new connection takes its name from the node's branches; in other modes the name already
      // held is used.
      if (m_nFormMode == 0) m_strNodeName = ReadNodeBranches();
      SetFieldVal(strTabl, "NAMCONN", m_strNodeName, 1);
    }
    // The consumer is written at the form's node under the node's next order number, drawn in
    // the write; its row is the one of its code.
    m_strNewKeyFilter = "NUMNODE=" + node;
    m_strNewKeyField = "NUMORDER";
    SetFieldVal(strTabl, "NUMORDER", "", 2);
    MarkTablWrite(m_strNewKeyField, m_strNewKeyFilter);
    // The row is found by its code, so the key is set before the write, and the form is treated as
    // editing an existing row.
    SetKeyVal(strTabl, "CODCONS", m_asColVal[k]);
    SetFieldVal(strTabl, "CODCONS", m_asColVal[k], 1);
    m_nFormMode = 1;
    m_nKeyCount = 0;
    // The table is added only if it is not listed yet, so it does not appear twice.
    if (!m_lstRowTabl.Find(strTabl)) m_lstRowTabl.AddTail(strTabl);
    AddTablWrite(strTabl, m_nTablIdCur);
    m_bLoadsChanged = TRUE;
    if (WriteTabl()) m_bConnWritten = 1;
    // The level number goes back to the one the form was entered with.
    m_nNumAlg = m_nInpNumAlg;
  }
  if (m_hWnd) CDialog::OnCancel();
  return 0;
}

// Answers 1 when the column is to be stored as entered and 0 when it is not, either because a
// finishing step has already set the field or because the value has no meaning in the chosen form.
// col must be a valid column index. In some cases the method stores a replacement itself before
// answering 0.
int CInpPaspDlg::ButFinChannel(CString table, CString field, int col) {
  table.MakeUpper();
  field.MakeUpper();
  if (m_anColNoCor[col]) return 0;
  if (m_nTypInp == 2) {
    if (m_nNumAlg == 14 && (field == "WIDTHC" || field == "HEIGHTC" || field == "THICKNESSC") && m_strLotok != "0") {
      // The type gives the sizes: the stored ones are cleared (kind 2, so that the write reaches them).
      SetFieldVal(table, field, "", 2);
      return 0;
    }
    if (m_nVospra && field == "RES") {
      // The resistance is stored here with the column's own type, unless m_bResToSite is set, and
      // in both cases the ordinary storing is skipped.
      if (!m_bResToSite) SetFieldVal(table, field, m_asColVal[col], m_abColType[col]);
      return 0;
    }
    if (field == "WPIPE") {
      if (m_abColType[col] == 5) m_anColUnit[col] = 26;
      int wpipes = 0;
      // A level may carry the wall twice, once as a column of type 2 and once of type 5. The count
      // tells whether both are present, and the definition mode then decides which one is left
      // out, so that one does not overwrite the other.
      for (int i = 0; i < m_nColCount; ++i)
        if (m_asColName[i] == "WPIPE") ++wpipes;
      if (m_nModeDefD == 1 && m_abColType[col] == 2 && wpipes == 2) return 0;
      if (m_nModeDefD == 2 && m_abColType[col] == 5) return 0;
    }
    if (m_nSystem == 2 && (m_nNumAlg == 3 || m_nNumAlg == 4)) {
      // These two are stored in every form, so they are let through before the filter by form.
      if (field == "NFORMGC" || field == "LOCRES") return 1;
      // Each form keeps only its own input: RES for 1, YDRES for 2, SOSTP and DELEQ for 3,
      // NFORMMAT for 4. Values left from another form are thus not written.
      if (m_nNFormGC == 1 && field != "RES") return 0;
      if (m_nNFormGC == 2 && field != "YDRES") return 0;
      if (m_nNFormGC == 3 && field != "SOSTP" && field != "DELEQ") return 0;
      if (m_nNFormGC == 4 && field != "NFORMMAT") return 0;
    }
  }
  if (m_nTypInp == 5 && m_nSystem == 1 && m_nNumAlg == 16 && field == "CODHIGH") return 0;
  if (m_nTypInp == 11 && field == "NUMSTR" && !m_strCodOff.IsEmpty()) {
    // A balance site's number is shown with its office ("office-number"): the number is stored.
    const CString prefix = m_strCodOff + "-";
    CString shown = m_asColVal[col];
    shown.Trim();
    // With office "12" the text "12-345" is stored as "345". A number without the prefix falls
    // through and is stored as entered.
    if (shown.Left(prefix.GetLength()) == prefix) {
      SetFieldVal(table, field, shown.Mid(prefix.GetLength()), 2);
      return 0;
    }
  }
  return 1;
}

// Sets the flags by form type and returns FALSE only when a building load was refused. The table
// name passed in is not used.
BOOL CInpPaspDlg::MarkChanged(CString) {
  auto changed = [&](int i) { return m_asColVal[i] != m_asColValOld[i]; };
  switch (m_nTypInp) {
    case 2:
      // The conditions that do not depend on the column stand in the loop's own test, so the loop
      // does not start at all for other forms.
      for (int i = 0; m_nFormMode == 1 && m_bLineForm == 1 && i < m_nColCount; ++i)
        if (changed(i)) {
          m_bSiteChanged = TRUE;
          break;
        }
      // For system 5 a changed mark or type counts in any form mode, not only when editing.
      for (int i = 0; m_nSystem == 5 && i < m_nColCount; ++i)
        if ((m_asColName[i] == "CODMARKA" || m_asColName[i] == "TYPU") && changed(i)) {
          m_bSiteChanged = TRUE;
          break;
        }
      break;
    case 5:
      if (m_nFormMode == 1) {
        // Cleared first because ConsDataChanged only ever sets it; an old refusal would otherwise
        // stop a corrected form.
        m_bBuildLoadRefused = FALSE;
        m_bLoadsChanged = ConsDataChanged();
        // A building load its rule refused (the rule told why) stops the write.
        if (m_bBuildLoadRefused) return FALSE;
      }
      break;
    case 9:
      if (m_nSystem == 5) {
        m_bRegime2Changed = FALSE;
        for (int i = 0; i < m_nColCount; ++i)
          if (m_asColName[i] == "EREGIME2" && changed(i)) m_bRegime2Changed = TRUE;
      }
      break;
    default:
      break;
  }
  return TRUE;
}

// Reports whether a change affects the consumer's loads. It only raises m_bLoadsChanged and never
// clears it, so a TRUE set earlier, as WrConsNode does, stays in the answer.
int CInpPaspDlg::ConsDataChanged() {
  auto changed = [&](int i) { return m_asColVal[i] != m_asColValOld[i]; };
  if (m_nSystem == 1)
    for (int i = 0; i < m_nColCount; ++i) {
      const CString f = m_asColName[i];
      const bool building = f == "NUMINHAB" || f == "VOLBUILD" || f == "NUMFLOOR" || f == "SQBUILD";
      if (!(building || f == "CODSPF" || f == "CODSYSTH" || f == "CODSCHHW" || f == "CODSCHEM") || !changed(i)) continue;
      m_bLoadsChanged = TRUE;
      // Changed building data also recalculates the loads. A refusal does not end the loop, so the
      // other changed columns are still handled.
      if (building && !CalcBuildLoads(f)) m_bBuildLoadRefused = TRUE;
    }
  const int h = FindCol("HBUILD");
  if (h >= 0 && changed(h)) m_bLoadsChanged = TRUE;
  if (m_bConsNodeChanged) m_bLoadsChanged = TRUE;
  // In the line form a change in any column is enough; the search ends at the first one, or is
  // skipped if the flag is already up.
  for (int i = 0; m_bLineForm == 1 && !m_bLoadsChanged && i < m_nColCount; ++i)
    if (changed(i)) m_bLoadsChanged = TRUE;
  return m_bLoadsChanged;
}
