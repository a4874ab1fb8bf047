// Finishing a level column by column: each column's value, already in the field values, is
// remembered for the form's finishing, the write and the recalculation, derives further field
// values, and may be refused (the form stays open with its values). Statements a value implies
// wait in the finishing queue for the form's write.
#include <cstdlib>
#include <ctime>

#include "FormRows.h"
#include "FinishText.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"

namespace {

// Empty or non-numeric text gives 0, and a number over 255 keeps its low byte, so "257" becomes 1.
BYTE AsByte(const CString& v) {
  return static_cast<BYTE>(std::atoi(v));
}

}  // namespace

// States 0 and 2 count as off, 1 and 4 as on; control type 3 turns the result round. State "4"
// gives "1" under type 1 and "0" under type 3. States are compared as exact text, so a padded or
// unknown state, like any other control type, gives "0.0".
CString CInpPaspDlg::PumpValContr(BYTE typContr, CString state) {
  const bool off = state == "0" || state == "2", on = state == "1" || state == "4";
  if (typContr == 1 || typContr == 2) return off ? "0" : on ? "1" : "0.0";
  if (typContr == 3) return off ? "1" : on ? "0" : "0.0";
  return "0.0";
}

// Returns 0 to refuse the column and 1 to accept it. The form type picks one set of rules, then
// the rules after the switch run for every type that got through. Members set before a refusal
// keep their new values. Table and field are raised to upper case first because every comparison
// here and in ButFinNodeEquip is case-sensitive.
int CInpPaspDlg::SpecButFinField(CString table, CString field, int col) {
  table.MakeUpper();
  field.MakeUpper();
  // A copy: a rule that rewrites m_asColVal[col], as ButFinNodeEquip does for a regulator value,
  // does not change what the later rules here test.
  const CString value = m_asColVal[col];
  // These are not opposites: form mode 3, which ButFinNodeEquip uses for a reservoir, is neither
  // existing nor fresh.
  const bool existing = m_nFormMode == 1, fresh = m_nFormMode == 0;
  switch (m_nTypInp) {
    case 1:
    case 3:
      if (!ButFinNodeEquip(table, field, col)) return 0;
      break;
    case 2: {
      if (field == "NUMSF" && m_nNumAlg == 51) m_strNumSf = value;
      if (field == "ISGF") m_bIsGF = value == "1";
      if (m_nNumAlg == 1 || m_nNumAlg == 2) {
        if (field == "DIAM") m_strDiam = value;
        if (field == "LENGTH") m_fLength = static_cast<float>(std::atof(value));
        if (field == "CODMAT") m_strCodMatP = value;
        // Whatever is not exactly "1", an empty value included, counts as mode 2.
        if (field == "MODEDEFD") m_nModeDefD = value == "1" ? 1 : 2;
        // A form without a material column falls back to material "1", so the member never carries
        // over the code of an earlier form.
        if (FindCol("CODMAT") < 0) m_strCodMatP = "1";
      }
      if (field == "RES" && m_nNumAlg == 3 && (m_nSystem == 1 || m_nSystem == 2)) {
        // On system 2 a row not yet stored starts with all three factors at 1; an existing row
        // keeps those it has.
        if (m_nSystem == 2 && !existing) m_fKL = m_fKH = m_fKY = 1.0f;
        // Each of the two systems has its own form-number member, so the test must pair system and
        // member.
        if ((m_nSystem == 1 && m_nNForm == 1) || (m_nSystem == 2 && m_nNFormGC == 1)) {
          m_fRes = static_cast<float>(std::atof(value));
          // The calculation edges take the resistance with the form's write.
          if (!QueueSiteLedgeRes()) return 0;
          if (m_bResToSite) SetFieldVal("SITE", "RES", value, 0);
        }
      }
      // The same field names occur in other tables, so the site's members are taken from SITE
      // columns alone.
      if (table == "SITE") {
        if (field == "CODHLAY") m_nCodHLay = std::atoi(value);
        if (field == "CODBAL") m_nCodBal = AsByte(value);
        if (field == "CODEXPORG") m_nCodExpOrg = AsByte(value);
        if (field == "CODULAY") m_nCodULay = std::atoi(value);
        if (field == "KL") m_fKL = static_cast<float>(std::atof(value));
        if (field == "KH") m_fKH = static_cast<float>(std::atof(value));
        if (field == "KY") m_fKY = static_cast<float>(std::atof(value));
        // A new diameter drops the site's local resistances with the write, not before it.
        if (m_nSystem == 3 && field == "DIAM" && value != m_asColValOld[col] && m_pDBNet &&
            m_pDBNet->isTable("SITELR") != -1)
          QueueSiteLRDelete(true);
      }
      break;
    }
    case 4:
      if (!ButFinName(table, field, col)) return 0;
      break;
    case 5: {
      // Code 4 is handled as 3 in the member only; the field value that goes to the table is still
      // 4.
      if (field == "CODSCHHWOP") m_nCodSchHwOp = AsByte(value);
      if (field == "CODSCHHW") {
        m_nCodSchHw = AsByte(value);
        if (m_nCodSchHw == 4) m_nCodSchHw = 3;
      }
      // The old node is kept beside the new one, and the neighbour's code is emptied before the
      // read, so a skipped or failed read leaves no code from an earlier node. The result of
      // ReadConsCode is not tested: finding no consumer at the old node does not refuse the
      // column.
      if (m_nNumAlg == 23 && field == "NUMNODE" && m_anColTablId[col] != 0) {
        m_strNumNode = value;
        if (value != m_asColValOld[col]) {
          m_bConsNodeChanged = 1;
          m_strNodeCodCons.Empty();
          m_strConsNodeOld = m_asColValOld[col];
          // Another consumer left at the old node, for the calculation graph of that node.
          CString old;
          if (!m_strConsNodeOld.IsEmpty() && m_nVospra && m_nNodeEnd == 2 && SqlNumber(m_strConsNodeOld, &old))
            ReadConsCode(table, "NUMNODE=" + old);
        }
      }
      if (m_nSystem == 1 && field == "CODHPOST") m_nCodHPost = AsByte(value);
      // The member keeps the code as entered, while the field is forced to "1" under algorithm 16
      // unless the post code is 1 or 2. The test reads m_nCodHPost as it stands, so CODHPOST has
      // to be finished before this column for its new value to count.
      if (m_nSystem == 1 && field == "CODGIVLOAD") {
        m_nCodGivLoad = AsByte(value);
        if (m_nNumAlg == 16 && m_nCodHPost != 1 && m_nCodHPost != 2) SetFieldVal(table, "CODGIVLOAD", "1", 0);
      }
      if (m_nSystem == 1) {
        // Whole-number members drop any fraction: a SQBUILD of "120.7" is remembered as 120. The
        // field value itself is not changed.
        if (field == "NUMINHAB") m_nNumInhab = std::atoi(value);
        if (field == "YEARBUILD") m_nYearBuild = std::atoi(value);
        if (field == "CODSCHEM") m_nCodSchem = AsByte(value);
        if (field == "NUMFLOOR") m_nNumFloor = std::atoi(value);
        if (field == "SQBUILD") m_nSqBuild = std::atoi(value);
        if (field == "VOLBUILD") m_fVolBuild = static_cast<float>(std::atof(value));
      }
      if (m_nSystem == 1 && m_bLineForm) {
        if (field == "GH") m_fGivenH = static_cast<float>(std::atof(value));
        if (field == "GHW") m_fGivenHw = static_cast<float>(std::atof(value));
        if (field == "GHV") m_fGivenV = static_cast<float>(std::atof(value));
        if (field == "GHC") m_fGivenC = static_cast<float>(std::atof(value));
        if (field == "GHT") m_fGivenT = static_cast<float>(std::atof(value));
      }
      if (field == "CODFUNC") m_nCodFunc = AsByte(value);
      if (m_nNumAlg == 25 && field == "COD" && value.IsEmpty()) {
        AfxMessageBox(oradsy::FinText(IDS_OR_FIN_NO_COD), MB_ICONEXCLAMATION);
        return 0;
      }
      if (field == "NUMNODE" && m_anColTablId[col] != 0) {
        m_strConsNode = value;
        SetKeyVal(table, "NUMNODE", value);
        // A new row has no object number yet, so the node entered becomes it; an existing row
        // keeps the number it was opened with.
        if (fresh) {
          m_nObjNum = std::atoi(value);
          if (m_strObjKeyField == "NUMNODE") m_strObjKeyVal = value;
        }
      }
      // A code of spaces alone counts as empty and is refused, and the edit is cleared if the form
      // has a window. The trimmed copy serves this test only; the code is remembered as typed.
      if (field == "CODCONS") {
        CString trimmed = value;
        trimmed.Trim();
        if (trimmed.IsEmpty()) {
          AfxMessageBox(oradsy::FinText(IDS_OR_FIN_NO_CODCONS), MB_ICONEXCLAMATION);
          m_asColVal[col].Empty();
          if (m_hWnd && m_abColCtrl[col] == 1) m_aEdit[col].SetWindowText("");
          return 0;
        }
        // On an INSERT into CONSUMER, WrTabl writes m_strCodConsOld in place of the field's own
        // value when it is not empty, so it must follow the code entered here.
        if (fresh) {
          m_strCodConsOld = value;
          if (m_strObjKeyField == "CODCONS") m_strObjKeyVal = value;
        }
      }
      break;
    }
    case 9:
      if (field == "REGIME" || field == "EREGIME" || field == "HREGIME") m_nHRegime = AsByte(value);
      break;
    case 10:
      if (field == "CODORD" && fresh) {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        CString year;
        year.Format("%04d", tm.tm_year + 1900);
        SetFieldVal(table, "YY", year, 0);
      }
      break;
    case 13:
      if (field == "NEEDCOMP") m_nNeedComp = AsByte(value);
      break;
    case 30:
    case 34:
      // Types 30 and 34 share this branch, but street and address are remembered for type 30
      // alone.
      if (m_nTypInp == 30) {
        if (field == "STREET") m_strStreet = value;
        if (field == "ADDRESS") m_strAddress = value;
      }
      if (field == "NAMOBJ") m_strArcNamObj = value;
      if (field == "NUMNODE") {
        m_strArcNumNode = value;
        SetFieldVal("ARCTRANSP", "NUMNODE", value, 0);
        SetFieldVal("ARCTRANSP", "VIDOBJ", "3", 0);
      }
      if (field == "CODHLAY") m_nCodHLay = std::atoi(value);
      break;
    default:
      break;
  }
  // Rules of every form type.
  if (m_nTypInp == 3 && table == "VALVE" && field == "CODPRIV") m_nCodPriv = std::atoi(value);
  // The power factor must lie above 0 and at most at 1: "0.85" and "1" pass, "1.2" is refused, and
  // so is an empty value, which reads as 0.
  if (m_nSystem == 5 && field == "COSINUSFI" &&
      ((m_nTypInp == 1 && m_nNumAlg == 23) || (m_nTypInp == 5 && (m_nNumAlg == 4 || m_nNumAlg == 5)))) {
    const double v = std::atof(value);
    if (v > 1.0 || v <= 0) {
      AfxMessageBox(oradsy::FinText(IDS_OR_FIN_COSFI), MB_ICONEXCLAMATION);
      return 0;
    }
  }
  if (m_nNumAlg == 52 && field == "NUMS2" && (m_nTypInp == 1 || m_nTypInp == 2 || m_nTypInp == 5)) m_strNumS2 = value;
  if (field == "ISPRIOR" && m_nNumAlg2 == 27 && value == "1") {
    // Every other row under the object's key loses its priority with the form's write.
    const CString filter = ObjStateFilter();
    // Without a filter the UPDATE would have no condition to name its rows, so the column is
    // refused before anything is queued.
    if (filter.IsEmpty()) return 0;
    QueueFinishSql("UPDATE " + table + " SET IsPrior=0 WHERE " + filter);
  }
  return 1;
}

// A filter set beforehand wins over the keys. Otherwise the keys with both a name and a value are
// joined by AND, numbers bare and other texts quoted: NUMNODE 12 and NAMOBJ P1 give NUMNODE=12 AND
// NAMOBJ='P1'. An empty result means no key is known, and callers must refuse rather than build a
// statement on it.
CString CInpPaspDlg::ObjStateFilter() {
  if (!m_strStateFilter.IsEmpty()) return m_strStateFilter;
  CString filter;
  for (int i = 0; i < m_nKeys && i < kMaxKeys; ++i) {
    if (m_asKeyField[i].IsEmpty() || m_asKeyVal[i].IsEmpty()) continue;
    if (!filter.IsEmpty()) filter += " AND ";
    filter += m_asKeyField[i] + "=" + SqlValue(m_asKeyVal[i], true);
  }
  return filter;
}

// With m_nVospra at 0 there are no edges to keep in step, which is success. False means the
// statements could not be formed, and the caller then refuses the column.
bool CInpPaspDlg::QueueSiteLedgeRes() {
  if (m_nVospra == 0) return true;
  CStringArray sql;
  if (!SiteLedgeResSql(true, sql)) return false;
  // Edges the form's base reaches (its own or linked tables) change inside its write; a
  // calculation base out of its reach takes them right after the commit, in a transaction of its
  // own (a failure reported).
  CDatabNet* edges = LedgeDb();
  const bool inWrite =
      edges == m_pDBNet || (m_pDBNet && (m_pDBNet->isTable("LEDGE") >= 0 || m_pDBNet->isLinked("LEDGE") >= 0));
  for (int i = 0; i < sql.GetSize(); ++i)
    if (inWrite)
      QueueFinishSql(sql[i]);
    else
      QueueLabelSql(edges, sql[i]);
  return true;
}

// Called for form types 1 and 3 with table and field already in upper case. The blocks are
// independent tests, not alternatives, and one column may pass through several. Their order
// matters: the control type read for a pump group is used further down in the same call to turn a
// state into a control value. 0 refuses the column, 1 accepts it.
BYTE CInpPaspDlg::ButFinNodeEquip(CString table, CString field, int col) {
  const CString value = m_asColVal[col];
  const bool existing = m_nFormMode == 1;
  // The table name passed is ignored: the rows of NODEXT and GHOLE are picked by the same key
  // filter as the object itself.
  auto filterOf = [&](const CString&) { return ObjStateFilter(); };
  if (field == "CODBAL") m_nCodBal = AsByte(value);
  if (table == "PROTECTSTAT" && field == "TYPEKZ") m_nTypeKz = AsByte(value);
  if (m_nSystem == 4 && ((table == "NODE" && field == "GEOHNODE") || (table == "NODEXT" && field == "GEODH")) &&
      value != m_asColValOld[col])
    m_bGeoHChanged = 1;
  if (table == "NODE" && field == "GEOHNODE") {
    CString old;
    // GEOHOLD follows the height only where FindRowVal finds that column for the level; the value
    // it reads is not used.
    if (FindRowVal(m_sTablLevel, "GEOHOLD", &old)) SetFieldVal(table, "GEOHOLD", value, 0);
    if (m_nNumAlg2 == 20) {
      // The node's connections take its height with the form's write; a height emptied is none
      // there too (Null, as the node's own), never a height of 0.
      const CString filter = filterOf("NODEXT");
      CString height = "NULL";
      // Spaces alone leave the height at NULL. Any other text must be a number, and SqlNumber
      // turns a decimal comma into a point, so "12,5" is sent as 12.5.
      if (filter.IsEmpty() || (!CString(value).Trim().IsEmpty() && !SqlNumber(value, &height))) return 0;
      QueueFinishSql("UPDATE NODEXT SET GEODH=" + height + " WHERE " + filter);
    }
  }
  if (table == "SOURCE" && field == "TYPEWATTAKE") {
    // The previous type must be saved before the member is overwritten, since only the change from
    // 2 to 1 removes the wells.
    const BYTE previous = m_nTypeWatTake;
    m_nTypeWatTake = AsByte(value);
    if (previous == 2 && m_nTypeWatTake == 1 && m_nLevel == 19) {
      // The wells go with the form's write: a refused write or a cancel keeps them.
      const CString filter = filterOf("GHOLE");
      if (filter.IsEmpty()) return 0;
      QueueFinishSql("DELETE FROM GHOLE WHERE " + filter);
    }
  }
  if (table == "SOURCE" && m_nSystem == 1) {
    if (field == "STATEN") SetFieldVal(table, "STATEC", value, 0);
    // Each of these fields has a twin named with a trailing C, as QMINPST and QMINPSTC. A column
    // with a unit hands its twin m_strLoadText, which must already hold this column's text; a
    // column without one hands over the value as it stands.
    for (const char* f : {"QMINPST", "QMAXPST", "HMINPST", "HMAXPST", "QPOINT", "HFIX", "WHATK"})
      if (field == f) {
        if (m_anColUnit[col] != 0)
          SetFieldVal(table, field + "C", m_strLoadText, m_abColType[col]);
        else
          SetFieldVal(table, field + "C", value, 0);
      }
  }
  if (table == "PSTATION" && field == "INPUT") m_nInputBranch = std::atol(value);
  // Declared out here because the TYPCONTR block below needs both. They stay empty unless the next
  // block runs in this same call, so for TYPCONTR the pumps are recalculated only when it is
  // column 0 of an existing group.
  CString node, group;
  if (existing && m_nNumAlg2 == 4 &&
      ((col == 0 && table == "PGROUP") || (table == "STATEQP" && (field == "STATEN" || field == "STATEC")))) {
    if (table == "PGROUP") {
      node = GetKeyVal("PGROUP", "NUMNODE");
      group = GetKeyVal("PGROUP", "NGROUP");
    } else {
      node = GetKeyVal("PUMP", "NUMNODE");
      group = GetFieldVal("PUMP", "NGROUP");
    }
    CString n, g;
    if (!SqlNumber(node, &n) || !SqlNumber(group, &g)) return 0;
    // With m_nVospra set, the station's input branch is read along with the control type. The
    // inner join gives no row for a group whose node has no station.
    const CString sql =
        m_nVospra != 0
            ? "SELECT pgroup.TYPCONTR AS [VALUE], pstation.INPUT AS [SECOND] FROM pgroup INNER JOIN pstation ON "
              "pgroup.NUMNODE = pstation.NUMNODE WHERE pgroup.NUMNODE=" +
                  n + " AND pgroup.NGROUP=" + g
            : "SELECT TYPCONTR AS [VALUE] FROM pgroup WHERE NUMNODE=" + n + " AND NGROUP=" + g;
    oradsy::Rows rows;
    if (!oradsy::ReadRows(m_pDBNet, sql, 2, rows)) return 0;
    // No row is not a refusal: m_nTypContr and m_nInputBranch keep what they held.
    if (!rows.empty()) {
      m_nTypContr = AsByte(rows[0][0]);
      if (m_nVospra != 0 && rows[0].size() > 1) m_nInputBranch = std::atol(rows[0][1]);
    }
  }
  if (table == "STATEQP") {
    if (!existing) {
      // This runs for each STATEQP column finished, and marking IDMEAS again merely replaces its
      // filter, so it is numbered once. The empty filter makes the write take the largest number
      // in the whole table plus one: after 41 comes 42.
      CString id;
      if (!GetNextIdMeas(&id)) return 0;
      SetFieldVal(table, "IDMEAS", id, 0);
      // The measurement number names the state row elsewhere (a pump station's edge): the write
      // draws it again inside its transaction, so that a row added meanwhile keeps its own.
      MarkTablWrite("IDMEAS", "");
      if (!m_strWhatEq.IsEmpty()) SetFieldVal(table, "WHATEQ", m_strWhatEq, 0);
    }
    SetFieldVal(table, "VIDOBJ", "3", 0);
    // The current state follows the nominal one on every system; the nominal follows the current
    // on system 1 alone.
    if (field == "STATEN") SetFieldVal(table, "STATEC", value, 0);
    if (field == "STATEC" && m_nSystem == 1) SetFieldVal(table, "STATEN", value, 0);
    if (field == "STATEN" || field == "STATEC") {
      const CString r = PumpValContr(m_nTypContr, value);
      // A state of 4 that was not changed leaves the pump's control value as it is; any other
      // state, or a 4 newly entered, sets it again.
      if (!(value == "4" && value == m_asColValOld[col])) {
        SetFieldVal("PUMP", "VALCONTR", r, 0);
        if (m_nSystem == 1) SetFieldVal("PUMP", "VALCONTRN", r, 0);
      }
    }
  }
  if (table == "PUMP" && field == "NGROUP" && value.IsEmpty()) {
    AfxMessageBox(oradsy::FinText(IDS_OR_FIN_PUMP_NO_GROUP), MB_ICONEXCLAMATION);
    return 0;
  }
  if ((table == "PUMP" || table == "RES") && field == "NAMOBJ") {
    m_strNamObj = value;
    // A renamed row must still be found under its stored name. Changing P1 to P2 leaves the keys
    // at P1 while the field carries P2; a new row uses the entered name for both.
    const CString key = existing ? m_asColValOld[col] : value;
    SetKeyVal(table, "NAMOBJ", key);
    SetKeyVal("STATEQP", "NAMOBJ", key);
    SetFieldVal("STATEQP", "NAMOBJ", value, 1);
    if (table == "PUMP") SetFieldVal(table, "INPUT", "1", 0);
    if (table == "RES" && m_nFormMode == 3) {
      SetFieldVal(table, "INPUT", "0", 0);
      // The reservoir takes the next free number of its node inside the write's transaction.
      CString nodeNum;
      // The node comes from the form's first key text, or from the table's own key when that is
      // empty; text that is no number refuses the column.
      const CString nodeText = m_asKeyValText[0].IsEmpty() ? GetKeyVal(table, "NUMNODE") : m_asKeyValText[0];
      if (!SqlNumber(nodeText, &nodeNum)) return 0;
      m_strNewKeyFilter = "NUMNODE=" + nodeNum;
      m_strNewKeyField = "NUMRES";
      // The number stays empty until the write. WrTabl skips marked fields in its list, and
      // AddNumFields then adds the largest NUMRES of this node plus one, so a node with reservoirs
      // up to 3 gets 4.
      SetFieldVal(table, "NUMRES", "", 2);
      SetKeyVal(table, "NUMRES", "");
      MarkTablWrite(m_strNewKeyField, m_strNewKeyFilter);
    }
    SetFieldVal(table, "VIDOBJ", "3", 0);
  }
  if (table == "PGROUP" && field == "TYPCONTR") {
    m_nTypContr = AsByte(value);
    if (existing && m_bTypContrChanged && !node.IsEmpty() && !group.IsEmpty()) {
      CString n, g;
      if (!SqlNumber(node, &n) || !SqlNumber(group, &g)) return 0;
      oradsy::Rows rows;
      // A heat base keeps the nominal twin of each pump's control value beside the current one.
      const bool nominal = m_nSystem == 1;
      // The order of the selected columns is relied on below: r[0] is the current state, r[1] the
      // pump's name and r[2], on a heat base, the nominal state.
      if (!oradsy::ReadRows(m_pDBNet,
                            CString("SELECT stateqp.STATEC, pump.NAMOBJ") + (nominal ? ", stateqp.STATEN" : "") +
                                " FROM pump INNER JOIN stateqp ON (pump.NUMNODE = "
                                "stateqp.NUMNODE) AND (pump.NAMOBJ = stateqp.NAMOBJ) WHERE stateqp.WHATEQ=10 AND "
                                "pump.NUMNODE = " +
                                n + " AND pump.NGROUP = " + g,
                            nominal ? 3 : 2, rows))
        return 0;
      // Each pump's control value under the new control type goes with the form's write, on a heat
      // base its nominal one too, from the nominal state (as a state entered sets both; the
      // nominal value stayed under the old type); the pump's name is bound, never spliced.
      for (const auto& r : rows) {
        // A group changed from type 1 to type 3 turns a running pump's value round: state "1" gave
        // "1" and now gives "0". A pump with an empty nominal state gets no VALCONTRN in its
        // UPDATE.
        CString sets = "VALCONTR=" + PumpValContr(m_nTypContr, r[0]);
        if (nominal && r.size() > 2 && !CString(r[2]).Trim().IsEmpty())
          sets += ", VALCONTRN=" + PumpValContr(m_nTypContr, CString(r[2]).Trim());
        QueueFinishSql("UPDATE pump SET " + sets + " WHERE NUMNODE = " + n + " AND NAMOBJ = ?", {r[1]});
      }
    }
  }
  if (field == "NLABEL") {
    m_strPumpLabel = value;
    // The passport's diameter and speed come with a label chosen: an existing group whose label
    // stands keeps its own (a trimmed impeller, another speed), which every finish overwrote.
    if (!existing || value != m_asColValOld[col]) {
      m_bDFactOne = 0;
      if (!ReadPaspDiam(value)) return 0;
    }
    // The curve is calculated under m_strPasPump, which the CODCH column sets below, so CODCH has
    // to be finished before the label for a new choice to count.
    if (existing && m_strPasPump == "1" && m_nNumAlg == 14 && !CalcPumpCurve(m_strPumpLabel)) return 0;
    // Set last, so a label refused by either read above leaves m_strNLabel at the earlier one,
    // although m_strPumpLabel already holds the new.
    m_strNLabel = m_strPumpLabel;
  }
  if (field == "CODCH") m_strPasPump = value;
  if (m_nNumAlg == 1 || m_nNumAlg == 18) {
    if (field == "DFACT") m_fDFact = static_cast<float>(std::atof(value));
    if (field == "RFACT") m_fRFact = static_cast<float>(std::atof(value));
    if (field == "ELP" && m_strPasPump == "1") m_fElp = static_cast<float>(std::atof(value));
  }
  if (m_nSystem != 3 && m_nInpNumAlg == 6 && field == "FIXFLOW") SetFieldVal(table, "CALCFLOW", value, 0);
  if (m_nSystem == 3 && m_nInpNumAlg == 6) {
    // The regime is read from the base while the member is 0 and kept once it is not. A failed
    // read refuses the column, since the working flow and pressure below depend on it.
    if (m_nRegime == 0) {
      long regime = 0;
      if (!GetSqlLong("SELECT GREGIME AS [VALUE] FROM COMPAR", &regime)) return 0;
      m_nRegime = static_cast<BYTE>(regime);
    }
    if (m_nRegime == 1) {
      // Regime 1 copies the winter values into the working fields and regime 2 the summer ones;
      // under any other regime the working fields are left alone.
      if (field == "QWINTER") SetFieldVal(table, "QWORK", value, 0);
      if (field == "POUTW") SetFieldVal(table, "POUT", GetFieldVal(table, "POUTW"), 0);
    } else if (m_nRegime == 2) {
      if (field == "QSUMMER") SetFieldVal(table, "QWORK", value, 0);
      if (field == "POUTS") SetFieldVal(table, "POUT", GetFieldVal(table, "POUTS"), 0);
    }
  }
  if (table == "REGULAT" && m_nNumAlg == 8) {
    // A working copy, because a disabled edit has its text replaced just below and the later
    // checks must see the replacement.
    CString v = value;
    if (field == m_strRegValCol) {
      // When the edit is disabled, the number held in m_fRegVal counts, not the text shown: 2.5
      // becomes "2.500000" in the column and the field alike, before anything is derived from it.
      if (m_hWnd && !ColEdit(col).IsWindowEnabled()) {
        v.Format("%f", m_fRegVal);
        m_asColVal[col] = v;
        SetFieldVal(table, m_strRegValCol, v, 0);
      }
      // On a heat base the value goes to both REGVAL and REGVALN, whichever of them the form
      // shows.
      if (m_nSystem == 1) SetFieldVal(table, m_strRegValCol == "REGVAL" ? "REGVALN" : "REGVAL", v, 0);
      m_fRegVal = static_cast<float>(std::atof(v));
      if (m_bRegValNeeded && m_fRegVal <= 0) {
        AfxMessageBox(oradsy::FinText(IDS_OR_FIN_REGVAL), MB_ICONEXCLAMATION);
        return 0;
      }
    }
    // An empty diameter reads as 0 and is refused as well.
    if (field == "DIAMREG" && std::atof(v) <= 0) {
      AfxMessageBox(oradsy::FinText(IDS_OR_FIN_DIAMREG), MB_ICONEXCLAMATION);
      return 0;
    }
    if (field == m_strRegResCol) {
      const double d = std::atof(v);
      // The limit itself is allowed: with a least value of 4, 4 passes and 3.9 is refused. The
      // message shows the limit in the column's own format, or %g when it has none. m_dRegRes is
      // set after this check, so a refused value does not reach it.
      if (m_bRegResEntered && d < m_dRegDiamFactor) {
        CString least;
        least.Format(m_asColFormat[col].IsEmpty() ? "%g" : m_asColFormat[col].GetString(), m_dRegDiamFactor);
        AfxMessageBox(oradsy::FinText(IDS_OR_FIN_RESREG) + "  " + least, MB_ICONEXCLAMATION);
        return 0;
      }
      m_dRegRes = d;
      if (m_nSystem == 1) SetFieldVal(table, m_strRegResCol == "RESREG" ? "RESREGN" : "RESREG", v, 0);
    }
    if (field == "TYPREG") m_nTypReg = std::atoi(v);
    if (field == "MODEREG") m_nModeReg = std::atol(v);
  }
  if (m_nNumAlg == 9 && field == "NBRANCH") {
    m_nRegBranch = std::atol(value);
    // Branch 0 stands for none chosen, and empty or non-numeric text reads as 0 too.
    if (m_nRegBranch == 0) {
      AfxMessageBox(oradsy::FinText(IDS_OR_FIN_NO_BRANCH), MB_ICONEXCLAMATION);
      return 0;
    }
  }
  return 1;
}

// Looks for another consumer among the rows of the filter and leaves its code in m_asPumpText[4]
// and m_strNodeCodCons. FALSE, for a failed read or no rows, leaves both untouched. The filter
// goes into the statement as given, so the caller must have checked its values, as SpecButFinField
// does with SqlNumber.
BOOL CInpPaspDlg::ReadConsCode(CString query, CString filter) {
  // The consumer in hand: its code on the form, else the code it was opened with.
  CString own = GetFieldVal(query, "CODCONS");
  if (own.IsEmpty()) own = GetKeyVal(query, "CODCONS");
  if (own.IsEmpty()) own = m_sCodCons;
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDBNet, "SELECT CODCONS FROM " + query + " WHERE " + filter, 1, rows) || rows.empty())
    return FALSE;
  // The first other consumer's code, else the last row's.
  CString& code = m_asPumpText[4];
  // With own code A1, the rows A1, empty, B7 stop at B7. The single row A1 leaves A1, so a caller
  // cannot take the result as proof of another consumer.
  for (const auto& r : rows) {
    code = r[0];
    if (!code.IsEmpty() && code != own) break;
  }
  m_strNodeCodCons = code;
  return TRUE;
}
