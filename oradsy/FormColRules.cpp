// The column rules of the form core that read the object's row, switch columns by the value of
// another column, read an order's state and keep the pipe assortment in step with material and
// diameter; the head text of the form and the checks of dependent columns.
#include <cstdlib>

#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Recordsets.h"
#include "oradsy/Resource.h"

namespace {

CString RcText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// A whole number of a filter: digits with an optional sign, nothing else.
bool IsWholeNumber(CString text) {
  // Works on the by-value copy, so the caller's text keeps its blanks. " -12 " and "+7" pass; "",
  // "-" and "1.5" do not.
  text.Trim();
  if (text.IsEmpty()) return false;
  int i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.GetLength()) return false;
  for (; i < text.GetLength(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

// Walks m_listField and stops at the first match. Only the arguments are upper-cased, so an entry
// is found only if its own names are stored in upper case. The value is handed over untrimmed, and
// *value stays untouched when nothing matches.
BOOL CInpPaspDlg::FindRowVal(CString table, CString field, CString* value) {
  table.MakeUpper();
  field.MakeUpper();
  for (POSITION pos = m_listField.GetHeadPosition(); pos;) {
    CTableField* f = m_listField.GetNext(pos);
    if (f->m_sTabl == table && f->m_sField == field) {
      *value = f->m_sVal;
      return TRUE;
    }
  }
  return FALSE;
}

// Spreads the object's row over the members that later rules read; the form type and the level's
// table decide which fields count. A column missing from the row has two outcomes: some members
// fall to 0, others keep what they held before, so check the branch before relying on a reset.
void CInpPaspDlg::ReadObjRowVals() {
  const CString table = m_sTablLevel;
  CString tableUp = table;
  tableUp.MakeUpper();
  // "[F]" of the row trimmed at the right; false when the row has no such column.
  auto val = [&](const char* field, CString* out) {
    // A miss leaves *out as it was. The buffer v below is shared by many reads and may still hold
    // another field's text, so use it only after a true result.
    if (!FindRowVal(table, field, out)) return false;
    out->TrimRight();
    return true;
  };
  // Byte and long reads leave 0 where the row has no such column.
  auto byteOf = [&](const char* field) -> BYTE {
    CString v;
    // Text that is no number gives 0, and the cast keeps only the low eight bits: 257 would become
    // 1.
    return val(field, &v) ? static_cast<BYTE>(std::atoi(v)) : 0;
  };
  auto longOf = [&](const char* field) -> long {
    CString v;
    return val(field, &v) ? std::atol(v) : 0;
  };
  CString v;
  if (m_nTypInp == 1 && tableUp == "PROTECTSTAT") m_nTypeKz = byteOf("TYPEKZ");
  if (tableUp == "SOURCE") m_abSrcFlag[kSrcWatTake] = byteOf("TYPEWATTAKE");
  if (tableUp == "REGULAT") {
    m_aRegVal.TYPREG = longOf("TYPREG");
    m_aRegVal.WHEREBR = longOf("WHEREBR");
    // Unlike the two fields above, m_aRegVal2 keeps its earlier value when the row has no NBRANCH.
    if (val("NBRANCH", &v)) m_aRegVal2 = std::atol(v);
  }
  if (m_nTypInp == 2 || m_nTypInp == 34)
    m_bHeatLay = val("CODHLAY", &v) ? static_cast<BYTE>(std::atoi(v)) : 0;
  if ((m_nTypInp == 1 || m_nTypInp == 3) && val("CODBAL", &v)) m_bExpOrg = static_cast<BYTE>(std::atoi(v));
  if (m_nTypInp == 2) {
    m_bExpOrg = 1;
    ReadSiteVals();
  }
  if (m_nTypInp == 5) ReadConsVals();
  if (m_nTypInp == 15 && val("CODTGO", &v)) m_asRuleText[kRuleCodTgo] = v;
  if (m_nTypInp == 3 && tableUp == "VALVE") m_bArea = val("CODPRIV", &v) ? std::atoi(v) : 0;
  if (m_nTypInp == 30 && val("NUMAREA", &v)) {
    m_sNumArea = v;
    SetFieldRead(table, "NUMAREA", v);
    if (!m_sNumArea.IsEmpty()) ReadArea(m_sNumArea);
  }
  // Read through FindRowVal directly, so the text is not trimmed: only a truly empty NUMS2 becomes
  // "1", while one made of blanks is kept as it is.
  if ((m_nTypInp == 2 || m_nTypInp == 1 || m_nTypInp == 5) && FindRowVal(table, "NUMS2", &v))
    m_asRuleText[kRulePrior] = v.IsEmpty() ? CString("1") : v;
  if (m_nTypInp == 34) {
    if (val("NUMNODE", &v)) m_asRuleText[kRuleNode34] = v;
    if (val("NAMOBJ", &v)) m_asRuleText[kRuleName34] = v;
  }
  if (m_nSystem == 3 && (m_nTypInp == 1 || m_nTypInp == 2)) {
    m_abOwner[0] = val("CODOW", &v) ? static_cast<BYTE>(std::atoi(v)) : 0;
    m_abOwner[1] = val("CODFORMUSE", &v) ? static_cast<BYTE>(std::atoi(v)) : 0;
    // A missing column, an empty text and a stored 0 all arrive here as 0 and become 1, so neither
    // owner code stays zero.
    for (BYTE& b : m_abOwner)
      if (b == 0) b = 1;
  }
  if (m_nTypInp == 9) m_abPumpFlag[0] = val("FORMNCALCG", &v) ? static_cast<BYTE>(std::atoi(v)) : 0;
}

// Makes columns 1 and 2 exclusive: `first` turns on column 1 and turns off column 2, FALSE does
// the reverse. The column turned off also loses its text, check or selection, so no stale entry
// remains in a disabled control.
void CInpPaspDlg::EnableDateCols(BOOL first) {
  for (int pos = 1; pos <= 2 && pos < m_nColCount; ++pos) {
    const bool on = (pos == 1) == (first != FALSE);
    switch (m_abColCtrl[pos]) {
      case 1:
        if (!ColEdit(pos).m_hWnd) break;
        if (!on) ColEdit(pos).SetWindowText("");
        ColEdit(pos).EnableWindow(on);
        break;
      case 2:
        if (!m_aCheck[pos].m_hWnd) break;
        if (!on) m_aCheck[pos].SetCheck(0);
        m_aCheck[pos].EnableWindow(on);
        break;
      case 4:
        if (!m_aCombo[pos].m_hWnd) break;
        if (on) {
          // While m_abEnable is set for the column, its present choice survives being switched on;
          // otherwise the first row is selected.
          if (!m_abEnable[pos]) m_aCombo[pos].SetCurSel(0);
          // With a single row there is nothing to choose, so the combo stays disabled although the
          // column is on. An empty combo counts 0 and is enabled.
          m_aCombo[pos].EnableWindow(m_aCombo[pos].GetCount() != 1);
        } else {
          m_aCombo[pos].SetCurSel(-1);
          m_aCombo[pos].EnableWindow(FALSE);
        }
        break;
      case 5:
        if (!m_aList[pos].m_hWnd) break;
        // Switching on always returns to the first row, whatever was selected before.
        m_aList[pos].SetCurSel(on ? 0 : -1);
        m_aList[pos].EnableWindow(on);
        break;
      case 18:
        if (m_abColType[pos] != 2 || !ColEdit(pos).m_hWnd) break;
        if (!on) ColEdit(pos).SetWindowText("");
        ColEdit(pos).EnableWindow(on);
        break;
      case 19:
        if (!m_aDateTime[pos].m_hWnd) break;
        // The date is replaced in both directions, so one entered earlier does not survive this
        // call.
        SetColDate(pos, on ? "2001-01-01" : "1800-01-01");
        m_aDateTime[pos].EnableWindow(on);
        break;
      case 41:
        if (!m_aCombo[pos].m_hWnd) break;
        m_aCombo[pos].SetCurSel(-1);
        m_aCombo[pos].EnableWindow(on);
        break;
      default:
        break;
    }
  }
}

namespace {

// One shown column's control on or off by its kind. `invOwner` keeps checks and dates and always
// empties a text (the inventory/owner switch); the combo rules follow EnableColumns otherwise.
void EnableOneCol(CInpPaspDlg& d, int pos, bool on, bool invOwner) {
  // A column shown in the template's check box or combo box keeps its state.
  if (d.IsFixedColCtrl(pos)) return;
  switch (d.m_abColCtrl[pos]) {
    case 1:
      if (!d.ColEdit(pos).m_hWnd) break;
      // With invOwner the text goes even when the column is switched on; otherwise only switching
      // off empties it.
      if (!on || invOwner) d.ColEdit(pos).SetWindowText("");
      d.ColEdit(pos).EnableWindow(on);
      break;
    case 2:
      if (!d.m_aCheck[pos].m_hWnd) break;
      if (!on && !invOwner) d.m_aCheck[pos].SetCheck(0);
      d.m_aCheck[pos].EnableWindow(on);
      break;
    case 4: {
      CComboBox& cb = d.m_aCombo[pos];
      if (!cb.m_hWnd) break;
      if (!on) {
        cb.SetCurSel(-1);
        cb.EnableWindow(FALSE);
        break;
      }
      // While the rules run, a choice already made may stay: on an existing object, or in the
      // scheme and system columns.
      const CString& f = d.m_asColName[pos];
      // m_abEnable marks a column whose rules are running; without it no earlier choice is kept in
      // either mode.
      const bool ruling = d.m_abEnable[pos] != 0;
      // Example without invOwner, rules running and m_nFormMode 0: CODSYSTH keeps its selection,
      // while a column outside the four listed goes back to row 0. With m_nFormMode 1 both keep
      // it.
      const bool keep = invOwner ? ruling
                                 : ruling && (d.m_nFormMode == 1 || f == "CODSCHHW" || f == "CODSCHHWOP" ||
                                              f == "CODSYSTH" || f == "CODSCHEM");
      if (!keep) cb.SetCurSel(0);
      // A one-row combo is fixed on that row and disabled, except in the inventory/owner switch
      // while rules run, where it stays enabled with its selection kept.
      const bool single = (!invOwner || !ruling) && cb.GetCount() == 1;
      if (single) cb.SetCurSel(0);
      cb.EnableWindow(!single);
      break;
    }
    case 5:
      if (!d.m_aList[pos].m_hWnd) break;
      d.m_aList[pos].SetCurSel(on ? 0 : -1);
      d.m_aList[pos].EnableWindow(on);
      break;
    case 18:
      if (d.m_abColType[pos] != 2 || !d.ColEdit(pos).m_hWnd) break;
      if (!on) d.ColEdit(pos).SetWindowText("");
      d.ColEdit(pos).EnableWindow(on);
      break;
    case 19:
      if (!d.m_aDateTime[pos].m_hWnd) break;
      // Outside the inventory/owner switch the date is reset when switching on as well as off;
      // EnableDateCols sets a different date for a column it turns on.
      if (!invOwner) d.SetColDate(pos, "1800-01-01");
      d.m_aDateTime[pos].EnableWindow(on);
      break;
    case 41:
      if (!d.m_aCombo[pos].m_hWnd) break;
      d.m_aCombo[pos].SetCurSel(-1);
      d.m_aCombo[pos].EnableWindow(on);
      break;
    default:
      break;
  }
}

}  // namespace

// Columns before `from` are not touched, and a negative `from` means all columns. The kMaxCols
// bound keeps the index within the per-column arrays.
void CInpPaspDlg::EnableColumns(int from, BOOL enable) {
  for (int pos = from < 0 ? 0 : from; pos < m_nColCount && pos < kMaxCols; ++pos)
    EnableOneCol(*this, pos, enable != FALSE, false);
}

// Each of the two named columns sets the state for itself and for those after it, until the other
// one appears. With INVNUMBER at 2, CODOWNER at 4 and `inventory` TRUE, columns 2 and 3 go on, and
// 4 and onward go off; column 1 is left alone. Column 0 is not looked at.
void CInpPaspDlg::EnableInvOwner(BOOL inventory) {
  int state = -1;  // not decided before the first of the two columns: left as it is
  for (int pos = 1; pos < m_nColCount && pos < kMaxCols; ++pos) {
    if (m_asColName[pos] == "INVNUMBER") state = inventory ? 1 : 0;
    if (m_asColName[pos] == "CODOWNER") state = inventory ? 0 : 1;
    if (state >= 0) EnableOneCol(*this, pos, state == 1, true);
  }
}

// Loads a column's query into m_colQueryRows and m_colQueryNames. Both are shared by all columns,
// so a further call replaces the previous result. An empty `text` means the column's own QueryVar.
// A column out of range returns before any state changes; a later failure leaves the old rows
// already cleared.
BOOL CInpPaspDlg::OpenColQuery(int col, CString text) {
  if (col < 0 || col >= m_nColCount || col >= kMaxCols) return FALSE;
  m_sColQueryText = text.IsEmpty() ? m_aColLevel[col].QueryVar : text;
  m_colQueryRows.clear();
  m_colQueryNames.clear();
  if (m_sColQueryText.IsEmpty() ||
      !oradsy::ReadRows(m_pDBNet, m_sColQueryText, 0, m_colQueryRows, &m_colQueryNames)) {
    m_abColQueryOpen[col] = 0;
    return FALSE;
  }
  m_abColQueryOpen[col] = 1;
  m_bFieldTypeTmp = m_abColFldType[col];
  // The class code counts only for a column without a QueryVar of its own, even when the caller
  // passed a text.
  m_nCodClas = m_aColLevel[col].QueryVar.IsEmpty() ? m_anColClass[col] : 0;
  return TRUE;
}

// Finds the query row behind the choice in `col`, keeps its NOSORTTG as rule text and disables
// combo `dep` when that is "1".
void CInpPaspDlg::ChngNoSortTg(int col, int dep) {
  if (col < 0 || col >= m_nColCount || dep < 0 || dep >= m_nColCount || !m_aCombo[col].m_hWnd) return;
  const int sel = m_aCombo[col].GetCurSel();
  if (!OpenColQuery(col, "")) return;
  CString chosen;
  if (sel >= 0) m_aCombo[col].GetLBText(sel, chosen);
  chosen.Trim();
  // The row whose text (the column after the value column) is the one chosen.
  const int qv = m_aColLevel[col].NumColQv;
  // NumColQv counts from 1: 3 gives index 2, and the text is then looked for at index 3. Zero or a
  // number beyond the columns falls back to the first column.
  const size_t at = qv > 0 && size_t(qv) <= m_colQueryNames.size() ? size_t(qv) - 1 : 0;
  // The column count serves as "not found"; a query without NOSORTTG then ends the method with
  // `dep` unchanged.
  size_t flag = m_colQueryNames.size();
  for (size_t c = 0; c < m_colQueryNames.size(); ++c)
    if (m_colQueryNames[c] == "NOSORTTG") flag = c;
  if (flag == m_colQueryNames.size()) return;
  for (auto& row : m_colQueryRows) {
    // A row with nothing after its value column is compared by the value itself.
    CString text = at + 1 < row.size() ? row[at + 1] : row[at];
    if (text.Trim() != chosen) continue;
    m_asRuleText[kRuleNoSortTg] = row[flag];
    m_asRuleText[kRuleNoSortTg].Trim();
    break;
  }
  // If no row matched, this still acts on the rule text left by an earlier call.
  if (m_aCombo[dep].m_hWnd) m_aCombo[dep].EnableWindow(m_asRuleText[kRuleNoSortTg] != "1");
}

void CInpPaspDlg::ChngYearI(int col) {
  if (col < 0 || col >= m_nColCount || m_abColCtrl[col] != 4) return;
  const int sel = m_aCombo[col].m_hWnd ? m_aCombo[col].GetCurSel() : -1;
  // Only the first row turns the four fields on; any other row, or no selection, blanks and
  // disables them.
  const bool on = sel == 0;
  for (const char* field : {"YEARI", "DIAM", "LENGTH", "KOLSEC"}) {
    const int k = FindCol(field);
    if (k < 0 || m_abColType[k] != 2 || m_abColCtrl[k] != 18 || !ColEdit(k).m_hWnd) continue;
    // The number comes from m_asColVal, so returning to the first row shows the column's value
    // again instead of a blank.
    SetColNumber(k, on ? m_asColVal[k] : CString());
    ColEdit(k).EnableWindow(on);
  }
}

// The key is set before either reader builds its ORDGOODS filter. If the first reader fails, the
// second does not run and its flag keeps the earlier value.
BOOL CInpPaspDlg::ReadOrdGoods() {
  SetKeyVal("ORDGOODS", m_asKeyField[0], m_asKeyVal[0]);
  return ReadOrdNeedComp() && ReadOrdLastOp() ? TRUE : FALSE;
}

BOOL CInpPaspDlg::ReadOrdNeedComp() {
  m_sRowWhere = FormFilterTabl("ORDGOODS");
  // An empty filter would leave a bare WHERE, so it counts as failure. A query that finds no row
  // still succeeds and leaves the flag as it was.
  if (m_sRowWhere.IsEmpty()) return FALSE;
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDBNet, "SELECT NEEDCOMP AS [VALUE] FROM ORDGOODS WHERE " + m_sRowWhere, 1, rows))
    return FALSE;
  if (!rows.empty()) m_abSrcFlag2[kOrdNeedComp] = static_cast<BYTE>(std::atoi(rows[0][0]));
  return TRUE;
}

BOOL CInpPaspDlg::ReadOrdLastOp() {
  m_sRowWhere = FormFilterTabl("ORDGOODS");
  // Cleared before the first possible return, so a failed read never leaves a "done" from the
  // previous order.
  m_abSrcFlag2[kOrdLastOpDone] = 0;
  if (m_sRowWhere.IsEmpty()) return FALSE;
  CRecOrderOp ops(m_pDBNet);
  ops.m_strFilter = m_sRowWhere;
  if (ops.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return FALSE;
  // One operation marked last with an end date other than 1970-01-01 is enough, so the scan stops
  // there.
  for (; !ops.IsEOF(); ops.MoveNext())
    if (ops.m_LAST && ops.m_DATfend.Format("%Y-%m-%d") != "1970-01-01") {
      m_abSrcFlag2[kOrdLastOpDone] = 1;
      break;
    }
  ops.Close();
  return TRUE;
}

// Reads the assortment for the current material and diameter into m_assortRows, then checks the
// subtype in m_asPipeText against it. A negative `col` reads gosttr instead of a column's query.
// SetSubTypP works on the rows left here, so it has to come after this call.
BOOL CInpPaspDlg::ChngMatPipe(int col) {
  // Material and diameter are codes: a text that is not a whole number selects nothing.
  const CString mat = IsWholeNumber(m_sMatPipe) ? CString(m_sMatPipe).Trim() : CString("NULL");
  // An empty or "0" diameter filters by material alone. With material "3" and diameter "57" the
  // filter is CODMATP=3 AND DIAM=57; a NULL put in for bad text equals nothing in SQL, so no row
  // comes back.
  const bool noDiam = m_sDiamText.IsEmpty() || m_sDiamText == "0";
  const CString diam = IsWholeNumber(m_sDiamText) ? CString(m_sDiamText).Trim() : CString("NULL");
  if (noDiam)
    m_sPipeFilter.Format("CODMATP=%s", mat.GetString());
  else
    m_sPipeFilter.Format("CODMATP=%s AND DIAM=%s", mat.GetString(), diam.GetString());
  m_nPipeStep = col < 0 ? -1 : col;
  if (col < 0)
    m_sAssortQuery = "gosttr";
  else
    m_sAssortQuery = col < m_aColLevel.GetSize() ? CString(m_aColLevel[col].QueryVar).Trim() : CString();
  if (m_sAssortQuery.IsEmpty()) {
    AfxMessageBox("SUBTYPP - ??? formcol.QUERYVAR !", MB_ICONEXCLAMATION);
    return FALSE;
  }
  // A query name is read with the filter; a statement is read as a derived table.
  const CString source = m_sAssortQuery.Find(' ') < 0 ? m_sAssortQuery : "(" + m_sAssortQuery + ") Q";
  m_assortRows.clear();
  if (!oradsy::ReadRows(m_pDBNet, "SELECT * FROM " + source + " WHERE " + m_sPipeFilter, 0, m_assortRows))
    return FALSE;
  // An empty result is an error only once the form is built. During creation it passes on and the
  // subtype becomes "1".
  if (m_assortRows.empty() && m_bEndCreatForm) {
    m_nAssortState = -1;
    AfxMessageBox(RcText(IDS_OR_NO_ASSORT), MB_ICONEXCLAMATION);
    return FALSE;
  }
  // The value column of the shown column; without one, the assortment's fourth column (SUBTYPP).
  size_t at = 3;
  if (col >= 0 && col < m_aColLevel.GetSize() && m_aColLevel[col].NumColQv > 0)
    at = m_aColLevel[col].NumColQv - 1;
  CString firstVal = "1";
  bool matched = false;
  for (size_t r = 0; r < m_assortRows.size(); ++r) {
    CString value = at < m_assortRows[r].size() ? m_assortRows[r][at] : CString();
    value.TrimRight();
    if (r == 0) firstVal = value;
    // The comparison is case-sensitive, and only the row's value has been trimmed, not
    // m_asPipeText[0].
    if (value == m_asPipeText[0]) {
      matched = true;
      break;
    }
  }
  // A subtype still in the assortment is kept; otherwise both texts move to the first row's value.
  if (!matched) m_asPipeText[0] = m_asPipeText[1] = firstVal;
  m_nAssortState = m_bEndCreatForm ? 1 : 0;
  return TRUE;
}

// Repeats the match on the fourth column, this time with the row's value in upper case, so a
// lower-case m_asPipeText[0] fails and is replaced by the first row's. With no rows both texts
// become empty, and that empty subtype is what gets stored.
void CInpPaspDlg::SetSubTypP() {
  CString first;
  bool matched = false;
  for (size_t r = 0; r < m_assortRows.size(); ++r) {
    CString value = m_assortRows[r].size() > 3 ? m_assortRows[r][3] : CString();
    value.MakeUpper();
    if (r == 0) first = value;
    if (value == m_asPipeText[0]) {
      matched = true;
      break;
    }
  }
  if (!matched) m_asPipeText[0] = m_asPipeText[1] = first;
  // The level's table takes the subtype with the position's dimensions (where it has the column).
  SetFieldVal(m_sTabl, "SUBTYPP", m_asPipeText[0], 0);
  m_aRegVal.ASSORT = 0;
}

// ---- Head text and dependent columns

void CInpPaspDlg::FormHeadText() {
  // Built in a local copy, so m_sCaption stays unchanged and repeated calls do not pile up
  // additions.
  CString head = m_sCaption;
  if (m_nTypInp <= 11) {
    if (!m_sCaption.IsEmpty()) head += "  ";
    CString tabl = m_sTabl;
    tabl.MakeUpper();
    const CString side = m_asKeyIn[1];
    if (m_nTypInp == 2 && tabl != "SITE") {
      // m_nSymSite decides before the side does; without it, any side other than "1", even an
      // empty one, gets the return text.
      if (m_nSystem == 1) {
        head += "- ";
        head += RcText(m_nSymSite == 1 ? IDS_OR_SITE_BOTH
                       : side == "1"   ? IDS_OR_SITE_SUPPLY
                                       : IDS_OR_SITE_RETURN);
      } else if (m_nSystem == 5 || m_nSystem == 9) {
        if (m_nSymSite == 1) {
          head += RcText(IDS_OR_SIDES_ALL);
        } else if (!side.IsEmpty()) {
          m_sMess2.Format(RcText(IDS_OR_SIDE_N), std::atoi(side));
          head += m_sMess2;
        }
      }
    } else if (m_nTypInp == 3) {
      if (m_bOrder) head += m_sObjNodeText;
    } else if (m_nTypInp == 5) {
      if (!m_sCodCons.IsEmpty()) {
        // This branch replaces the caption with the consumer's text; the other appends to it.
        if (!m_bConsHeadPlain && m_nKeyConsum != 1)
          head = RcText(IDS_OR_CONSUMER) + " - " + m_sCodCons;
        else
          head += "- " + m_sCodCons;
      }
    }
  }
  if (m_nTypInp == 31 && head.IsEmpty()) head += m_asKeyIn[0];
  // Levels below 3 give one level text, level 5 gives five. The next line may cancel them all, and
  // the loop stops at ten.
  m_nLevelTexts = m_nLevel < 3 ? 1 : m_nLevel;
  if (m_nLevelDoc == 0 || m_nNumAlg == 27 || m_nTypInp == 3) m_nLevelTexts = 0;
  for (int i = 0; i < m_nLevelTexts && i < 10; ++i)
    if (!m_asLevelHeadName[i].IsEmpty() && !m_asLevelHeadVal[i].IsEmpty())
      head += "  " + m_asLevelHeadName[i] + "-" + m_asLevelHeadVal[i] + " ";
  m_sHeadText = head;
}

// Runs the rules that depend on column `c` after its value changed. m_anColIdx is reset even for a
// column out of range, whereas m_abColErr is written only where a rule's answer counts, so other
// marks stay.
void CInpPaspDlg::ChngDepCols(int c) {
  for (int i = 0; i < m_nColCount; ++i) m_anColIdx[i] = -1;
  if (c < 0 || c >= m_nColCount) return;
  auto keep = [&](int col, BOOL ok) { m_abColErr[col] = ok ? 0 : 1; };
  CString tabl = m_sSiteTabl;
  tabl.MakeUpper();
  CString level = m_sTabl;
  level.MakeUpper();
  const CString field = m_asColName[c];
  switch (m_nTypInp) {
    case 1:
    case 3:
      if (m_nNumAlg != 8) break;
      if (!m_sResReg.IsEmpty() && FindCol(m_sResReg) == c) m_bResRegSet = 1;
      if (FindCol("DIAMREG") == c) {
        // Set before ChngTypReg runs, so the rule already sees the diameter as set. Should
        // m_sRegVal also name this column, the rule runs again below and the second answer decides
        // the mark.
        m_bDiamRegSet = 1;
        keep(c, ChngTypReg(c, "DIAMREG"));
      }
      if (!m_sRegVal.IsEmpty() && FindCol(m_sRegVal) == c) keep(c, ChngTypReg(c, m_sRegVal));
      break;
    case 2:
      if (tabl == "SITE" && m_nNumAlg == 3 && m_nSystem == 1 && FindCol("ROUGHS") == c)
        keep(c, ChngPipe(c, "ROUGHS"));
      // A diameter outside the assortment is refused: the column stays marked until another.
      if ((m_nNumAlg == 1 || m_nNumAlg == 2) && field == "DIAM") keep(c, ChngPipe(c, "DIAM"));
      break;
    case 5: {
      if (level != "CONSUMER") break;
      // Per sublevel: the fields whose change reruns the consumer rule, and whether its answer
      // decides the column's error flag.
      struct Dep {
        int alg;
        const char* field;
        bool decides;
      };
      static const Dep deps[] = {
          {11, "QHMAX", true},    {11, "QHFACT", false}, {12, "QHWMAX", true}, {12, "QHWFACT", true},
          {12, "CLOADLIN", true}, {12, "CLDCIRC", true}, {20, "QHWMAX", true}, {20, "QHWFACT", true},
          {20, "CLOADLIN", true}, {20, "CLDCIRC", true}, {14, "QHVMAX", true}, {14, "QHVFACT", false},
          {15, "QHCMAX", true},   {15, "QHCFACT", true}, {15, "QHTMAX", true}, {15, "QHTFACT", true},
      };
      // Each pair of sublevel and field occurs once in the table, so one change reruns the rule at
      // most once. QHFACT on 11 runs it but leaves the error mark alone.
      for (const Dep& d : deps) {
        if (d.alg != m_nNumAlg || field != d.field) continue;
        const BOOL ok = ChngConsumer(c, d.field);
        if (d.decides) keep(c, ok);
      }
      break;
    }
    case 16:
      // The cast drops the fraction before m_anBack is added: 3.9 with 2 gives 5.
      if (field == "KOLOKI") SetColInt("KOLOK", static_cast<int>(GetColFloat("KOLOKI")) + m_anBack[1]);
      if (field == "KOLBACKI") SetColInt("KOLBACK", static_cast<int>(GetColFloat("KOLBACKI")) + m_anBack[0]);
      break;
    default:
      break;
  }
}

// Prefers what the control shows now to the stored m_asColVal, which may lag behind typing. A
// missing column and text that is no number both give 0.
float CInpPaspDlg::GetColFloat(CString field) {
  const int k = FindCol(field);
  if (k < 0) return 0;
  CString text = m_asColVal[k];
  if (m_abColCtrl[k] == 18)
    text = GetColNumber(k);
  else if (ColEdit(k).m_hWnd)
    ColEdit(k).GetWindowText(text);
  return static_cast<float>(std::atof(text));
}

void CInpPaspDlg::SetColInt(CString field, int value) {
  const int k = FindCol(field);
  // Only numeric columns shown without decimals accept the value; for any other the call does
  // nothing and reports nothing.
  if (k < 0 || m_abColType[k] != 2 || m_asColFormat[k] != "%.0f") return;
  // Stored value and control are updated together, so they agree whichever is read next.
  m_asColVal[k].Format("%d", value);
  SetColNumber(k, m_asColVal[k]);
}
