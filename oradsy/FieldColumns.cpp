// The field rules' column machinery: one-value queries and readers of the object's row, the
// sublevels skipped for the object at hand, the person's input formats and the meta description
// of a field, the choice columns' queries with their key filters, the value access by field name
// and the switches of number and combo columns.
#include <cstdlib>

#include "FinishText.h"
#include "FormRows.h"
#include "SubLevelSkip.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"

namespace {

CString RulesText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// The first value of the statement's first row; false when the statement does not open.
bool FirstValue(CDatabNet* db, const CString& sql, CString* value, bool* hasRow) {
  // Both outputs are reset first, so a failed read leaves an empty text and no row. A statement
  // that opens but finds nothing returns true with hasRow false, which lets callers tell the two
  // apart.
  value->Empty();
  *hasRow = false;
  oradsy::Rows rows;
  if (!oradsy::ReadRows(db, sql, 1, rows)) return false;
  if (!rows.empty()) {
    *value = rows[0][0];
    *hasRow = true;
  }
  return true;
}

}  // namespace

namespace oradsy {

// Makes a query usable after FROM: "SELECT A FROM B" becomes "(SELECT A FROM B) q", while a plain
// table name comes back trimmed but otherwise unchanged.
CString QuerySource(CString query) {
  query.Trim();
  CString head = query.Left(7);
  head.MakeUpper();
  return head == "SELECT " || head == "SELECT\t" ? "(" + query + ") q" : query;
}

}  // namespace oradsy

using oradsy::QuerySource;

// ---- One-value queries

long CInpPaspDlg::GetSqlValue(CDatabNet* db, CString sql) {
  // The result has two special values: -1 for a statement that failed and 0 for one without rows.
  // A stored 0 or -1 looks the same to the caller, so this suits values that are positive.
  CString v;
  bool row = false;
  if (!FirstValue(db, sql, &v, &row)) return -1;
  return row ? std::atol(v) : 0;
}

// Returns true for a statement without rows too, with *text empty; GetSqlStr below returns false
// in that case.
bool CInpPaspDlg::GetSqlStrDb(CDatabNet* db, CString sql, CString* text) {
  bool row = false;
  return FirstValue(db, sql, text, &row);
}

bool CInpPaspDlg::GetSqlLong(CString sql, long* value) {
  *value = 0;
  CString v;
  bool row = false;
  if (!FirstValue(m_pDBNet, sql, &v, &row)) return false;
  if (row) *value = std::atol(v);
  return true;
}

bool CInpPaspDlg::GetSqlFloat(CDatabNet* db, CString sql, float* value) {
  *value = 0;
  CString v;
  bool row = false;
  if (!FirstValue(db, sql, &v, &row)) return false;
  if (row) *value = static_cast<float>(std::atof(v));
  return true;
}

bool CInpPaspDlg::GetSqlByteDb(CDatabNet* db, CString sql, BYTE* value) {
  *value = 0;
  CString v;
  bool row = false;
  if (!FirstValue(db, sql, &v, &row)) return false;
  // Only the low byte is kept, so a stored 300 arrives as 44.
  if (row) *value = static_cast<BYTE>(std::atol(v) & 0xFF);
  return true;
}

// False covers both a failed statement and an empty result. After a failure *text is untouched,
// after an empty result it is emptied.
bool CInpPaspDlg::GetSqlStr(CString sql, CString* text) {
  CString v;
  bool row = false;
  if (!FirstValue(m_pDBNet, sql, &v, &row)) return false;
  *text = v;
  return row;
}

// The comparison is case-sensitive, and *id is left alone when the table is not in the list.
bool CInpPaspDlg::GetTablId(CString table, int* id) {
  for (int i = 0; i < m_nFullTabl; ++i)
    if (m_asFullTablName[i] == table) {
      *id = m_anFullTablId[i];
      return true;
    }
  return false;
}

// Takes the field from the row of the table m_sTablLevel through FindRowVal instead of running a
// statement. A missing field gives false and 0.
bool CInpPaspDlg::ReadUniLong(CString field, long* value) {
  *value = 0;
  CString v;
  if (!FindRowVal(m_sTablLevel, field, &v)) return false;
  v.TrimRight();
  *value = std::atol(v);
  return true;
}

bool CInpPaspDlg::ReadUniByte(CString field, BYTE* value) {
  long v = 0;
  const bool found = ReadUniLong(field, &v);
  *value = static_cast<BYTE>(v & 0xFF);
  return found;
}

bool CInpPaspDlg::ReadUniFloat(CString field, float* value) {
  *value = 0;
  CString v;
  if (!FindRowVal(m_sTablLevel, field, &v)) return false;
  v.TrimRight();
  *value = static_cast<float>(std::atof(v));
  return true;
}

// ---- Sublevels, person formats and the meta description of fields

int CInpPaspDlg::IsSubLevelSkipped(BYTE typInp, BYTE subAlg) {
  // The decision is made by a free function that sees nothing but the form type, the algorithm and
  // these values, so the members copied here must already hold the current object's data.
  oradsy::SubLevelDeciders d;
  d.oneCol = m_bOneColForm != 0;
  d.typReg = m_nTypReg;
  d.codOw = m_nCodOw;
  d.protect = m_nTypeKz;
  d.codHLay = m_nCodHLay;
  d.codULay = m_nCodULay;
  d.isGf = m_bIsGF != 0;
  d.codPriv = m_nCodPriv;
  d.codSysTh = m_nCodSysTh;
  d.consShort = m_bNodeCall != 0;
  return oradsy::IsSubLevelSkipped(typInp, subAlg, d) ? 1 : 0;
}

// A skipped sublevel counts as finished from the start. The same assignment sets the finish mark
// of each other sublevel back to 0, so a call after work has begun discards that progress.
void CInpPaspDlg::MarkSkippedSubLevels() {
  for (int j = 0; j < m_nSubLevels && j < kMaxCols; ++j)
    m_anSubFinish[j] = m_abSubSkip[j] = static_cast<BYTE>(IsSubLevelSkipped(m_nTypInp, m_abSubAlg[j]));
}

bool CInpPaspDlg::ReadPersonFormats() {
  // Only a network base whose INSTMEAS says which form a format is for has person formats.
  if (!TableHasColumn(m_pDBNet, "INSTMEAS", "FORMINP")) return true;
  // Without a column that has both a format and a parameter there is nothing to replace, and the
  // read of the settings is spared.
  bool any = false;
  for (int i = 0; i < m_aColAll.GetSize(); ++i)
    if (!m_aColAll[i].Format.IsEmpty() && m_aColAll[i].TypPar != 0) any = true;
  if (!any) return true;
  // The person's settings in one read: per parameter, whether one is not of measure kind 1, and
  // the input format of the first.
  CString sql;
  sql.Format("SELECT TYPPAR, TYPMEAS, FORMINP FROM INSTMEAS WHERE PERSON=%d", m_nPerson);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDBNet, sql, 3, rows)) return false;
  for (int i = 0; i < m_aColAll.GetSize(); ++i) {
    COLDESCR& c = m_aColAll[i];
    if (c.Format.IsEmpty() || c.TypPar == 0) continue;
    bool counted = false, first = true;
    CString format;
    for (const auto& r : rows) {
      if (std::atoi(r[0]) != c.TypPar) continue;
      // One row of another measure kind is enough, but the format still comes from the first row.
      // Rows (7, 1, "%.1f") and (7, 2, "%.3f") give parameter 7 the format "%.1f"; with the first
      // row alone the column would keep its own format.
      if (!r[1].IsEmpty() && std::atoi(r[1]) != 1) counted = true;
      if (first) format = r[2];
      first = false;
    }
    format.Trim();
    if (counted && !format.IsEmpty()) c.Format = format;
  }
  return true;
}

// Returns 1 with the upper-case name and the type, or 0 when the read fails or the description is
// incomplete. The description text and the class number go to m_strFieldDescr and m_nClassId.
int CInpPaspDlg::ReadMetaField(int tablId, int fieldId, CString* name, BYTE* type) {
  name->Empty();
  *type = 0;
  // Cleared first so that a field of a type without a class does not keep the class of the field
  // read before it.
  m_nClassId = 0;
  CString sql;
  sql.Format(
      "SELECT FieldName, FieldType, FieldDescr, ClassID FROM MetaField WHERE Table_ID=%d AND Field_ID=%d AND "
      "NUMREG=%d",
      tablId, fieldId, tablId == 0 ? GetCurBaseNum() : m_nNumReg);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDBMain, sql, 4, rows)) return 0;
  if (!rows.empty()) {
    *name = rows[0][0];
    name->MakeUpper();
    *type = static_cast<BYTE>(std::atoi(rows[0][1]));
    m_strFieldDescr = rows[0][2];
    // Fields of types 4 and 8 cannot be used without their class, so a zero ClassID is reported
    // and ends the read.
    if (*type == 4 || *type == 8) {
      m_nClassId = std::atoi(rows[0][3]);
      if (m_nClassId == 0) {
        m_sMess.Format(
            "Table_ID=%d NUMREG=%d в METAFIELD для поля Field_ID=%d при FieldType=%d не описано поле ClassID",
            tablId, m_nNumReg, fieldId, int(*type));
        AfxMessageBox(m_sMess, MB_ICONSTOP);
        m_bMetaError = TRUE;
        return 0;
      }
    }
  }
  // From here on the field has no name. The rest only gathers the caption and the table name for
  // the message; a table that is not in the list gives no message, but m_bMetaError is set all the
  // same.
  if (!name->IsEmpty()) return 1;
  CString table;
  if (tablId == 0)
    table = "instalte";
  else {
    for (int i = 0; i < m_nFullTabl; ++i)
      if (m_anFullTablId[i] == tablId) table = m_asFullTablName[i];
  }
  if (!table.IsEmpty()) {
    CString caption;
    sql.Format("SELECT NAMECOL AS [StrVALUE] FROM FORMCOL WHERE Table_ID=%d AND FIELD_ID=%d", tablId,
               fieldId);
    if (!GetSqlStrDb(m_pDBCity, sql, &caption)) return 0;
    AfxMessageBox(
        RulesText(IDS_OR_NOT_DESCRIBED) + "'" + caption + "'" + RulesText(IDS_OR_NOT_IN_TABLE) + table,
        MB_ICONSTOP);
  }
  m_bMetaError = TRUE;
  return 0;
}

// ---- Column value sources

CString CInpPaspDlg::ColQueryFilter(int col) {
  if (col < 0 || col >= m_nColCount) return CString();
  auto has = [&](const CString& name) {
    for (const CString& n : m_colQueryNames)
      if (n == name) return true;
    return false;
  };
  // The query's own columns tell which keys it takes.
  CString query = m_aColLevel.GetSize() > col ? m_aColLevel[col].QueryVar : CString();
  query.Trim();
  if (query.IsEmpty()) return CString();
  oradsy::Rows none;
  std::vector<CString> names;
  // The condition 1=0 yields no rows: the query is opened just to learn its column names.
  if (!oradsy::ReadRows(m_pDBNet, "SELECT * FROM " + QuerySource(query) + " WHERE 1=0", 0, none, &names))
    return CString();
  // Stored before the tests below because has() looks in m_colQueryNames.
  m_colQueryNames = names;
  // A query by person is filtered by the person alone; the object's keys are not added to it.
  if (has("PERSON")) {
    m_strPersonFilter.Format("PERSON=%d", m_nPerson);
    return m_strPersonFilter;
  }
  if (m_nKeys == 0) return CString();
  // A query may call the first key NUM instead of using the key's own name. If it has neither, no
  // filter is made at all, even when it has the later keys.
  const bool firstAsNum = has("NUM");
  if (!firstAsNum && !has(m_asKeyField[0])) return CString();
  CString filter;
  for (int i = 0; i < m_nKeys; ++i) {
    const CString name = i == 0 && firstAsNum ? CString("num") : m_asKeyField[i];
    if (i > 0 && !has(m_asKeyField[i])) continue;
    // A key of "-1" or an empty one counts as not set and is left out. With the first key "15",
    // the second "-1" and a query that has NUM, the filter is "num=15".
    if (m_asKeyVal[i] == "-1" || m_asKeyVal[i].IsEmpty()) continue;
    if (!filter.IsEmpty()) filter += " AND ";
    CString number;
    // A number key goes in as a number, any other value as a quoted text.
    filter += name + "=" + (SqlNumber(m_asKeyVal[i], &number) ? number : SqlText(m_asKeyVal[i]));
  }
  return filter;
}

// Opens the column's query and leaves its result in m_colQueryRows and m_colQueryNames, which are
// shared by all columns. Fill or read one column before opening the query of another.
BOOL CInpPaspDlg::OpenColQueryFilter(int col, CString filter) {
  if (col < 0 || col >= m_nColCount || col >= m_aColLevel.GetSize()) return FALSE;
  CString query = m_aColLevel[col].QueryVar;
  query.Trim();
  if (query.IsEmpty()) {
    if (m_anColClass[col]) return TRUE;  // a classifier column is filled from its classifier
    AfxMessageBox(RulesText(IDS_OR_NO_QUERYVAR) + m_asColCaption[col], MB_ICONEXCLAMATION);
    return FALSE;
  }
  // The filter is put around the query, not into it, so a SELECT with its own WHERE still works.
  // The query "HOUSES" with the filter "STREET=5" gives "SELECT * FROM HOUSES WHERE STREET=5".
  const CString text = filter.IsEmpty() ? query : "SELECT * FROM " + QuerySource(query) + " WHERE " + filter;
  if (!OpenColQuery(col, text)) {
    m_bMetaError = TRUE;
    return FALSE;
  }
  return TRUE;
}

// Fills from whatever rows m_colQueryRows holds, so the query of this same column must have been
// opened just before. m_nComboSel ends as the index of the entry equal to the column's value, or
// -1 when none is.
int CInpPaspDlg::FillComboCol(int col) {
  m_nComboSel = -1;
  if (col < 0 || col >= m_nColCount) return 0;
  CComboBox& combo = m_aCombo[col];
  const bool window = combo.m_hWnd != nullptr;
  if (window) combo.ResetContent();
  m_asColItems[col].RemoveAll();
  if (m_colQueryRows.empty()) {
    if (window) combo.EnableWindow(FALSE);
    return 1;
  }
  // NumColQv counts from 1. A 0 gives -1 here, and the value is then taken from the first query
  // column.
  const int qv = m_aColLevel.GetSize() > col ? m_aColLevel[col].NumColQv - 1 : 0;
  // The diameter list shows the fourth query column where the row has one, and different rows may
  // share that text, so repeated texts are dropped below.
  const bool diam = m_nNumAlg == 2 && m_asColName[col] == "DIAM" && m_abColType[col] == 5;
  CString wanted = m_asColVal[col];
  wanted.Trim();
  wanted.MakeUpper();
  int added = 0;
  for (const auto& row : m_colQueryRows) {
    CString text = row[diam && row.size() > 3 ? 3 : 0];
    text.Trim();
    // While m_strPrevColVal is set, only texts that contain it are listed.
    if (!m_strPrevColVal.IsEmpty() && text.Find(m_strPrevColVal) < 0) continue;
    bool listed = false;
    if (diam)
      for (int k = 0; k < m_asColItems[col].GetSize() && window; ++k) {
        CString shown;
        combo.GetLBText(k, shown);
        if (shown == text) listed = true;
      }
    if (listed) continue;
    CString value = qv >= 0 && size_t(qv) < row.size() ? row[qv] : row[0];
    value.Trim();
    if (window) {
      const int at = combo.AddString(text);
      // GetColVal reads this number back for columns of control kind 41.
      if (m_bFieldTypeTmp != 1) combo.SetItemData(at, static_cast<DWORD_PTR>(std::atol(value)));
    }
    // Values are added in step with the combo's entries, because GetColVal uses the selected index
    // to pick from this array. A row skipped above must be missing from both.
    m_asColItems[col].Add(value);
    CString upper = value;
    upper.MakeUpper();
    if (m_nComboSel < 0 && upper == wanted) m_nComboSel = added;
    ++added;
  }
  if (window) {
    // Falls back to the first entry on screen, while m_nComboSel stays -1 so that a caller can
    // still see that the old value was not found.
    combo.SetCurSel(m_nComboSel >= 0 ? m_nComboSel : 0);
    // A single row leaves nothing to choose, so the combo shows it but stays disabled.
    combo.EnableWindow(m_colQueryRows.size() > 1);
  }
  return 1;
}

// The list box counterpart of FillComboCol: every row is listed, the list is not disabled when
// short, and m_nComboSel is not touched.
void CInpPaspDlg::FillListCol(int col) {
  if (col < 0 || col >= m_nColCount) return;
  CListBox& list = m_aList[col];
  if (list.m_hWnd) list.ResetContent();
  m_asColItems[col].RemoveAll();
  const int qv = m_aColLevel.GetSize() > col ? m_aColLevel[col].NumColQv - 1 : 0;
  CString wanted = m_asColVal[col];
  wanted.MakeUpper();
  int chosen = -1, n = 0;
  for (const auto& row : m_colQueryRows) {
    CString text = row[0];
    text.TrimRight();
    CString value = qv >= 0 && size_t(qv) < row.size() ? row[qv] : row[0];
    if (list.m_hWnd) list.AddString(text);
    m_asColItems[col].Add(value);
    value.MakeUpper();
    // The first match wins when several rows carry the same value.
    if (chosen < 0 && value == wanted) chosen = n;
    ++n;
  }
  if (list.m_hWnd && n) list.SetCurSel(chosen >= 0 ? chosen : 0);
}

// Turns a shown text into the column's value by searching the rows of the query opened last. When
// no row matches, the column keeps the value it had.
void CInpPaspDlg::ColValFromQuery(int col, CString shown) {
  if (col < 0 || col >= m_nColCount) return;
  shown.Trim();
  const int qv = m_aColLevel.GetSize() > col ? m_aColLevel[col].NumColQv - 1 : 0;
  // A first query column "NUM" shifts the text and the value by one.
  const int shift = !m_colQueryNames.empty() && m_colQueryNames[0] == "NUM" ? 1 : 0;
  for (const auto& row : m_colQueryRows) {
    // For control kind 41 the argument is already the value, since GetColVal passes the entry's
    // number. It is therefore compared with the value column, and m_colQueryRow is not set on this
    // path.
    if (m_abColCtrl[col] == 41) {
      CString value = qv >= 0 && size_t(qv) < row.size() ? row[qv] : CString();
      value.Trim();
      if (value == shown) {
        m_asColVal[col] = value;
        return;
      }
      continue;
    }
    if (size_t(shift) >= row.size()) continue;
    CString text = row[shift];
    text.Trim();
    if (text != shown) continue;
    // With the columns NUM, NAME, CODE and NumColQv 2, qv is 1 and shift is 1: the text is row[1]
    // and the value row[2].
    const size_t at = size_t(qv + shift);
    if (qv < 0 || at >= row.size()) {
      m_asColVal[col].Empty();
      return;
    }
    m_asColVal[col] = row[at];
    m_asColVal[col].TrimRight();
    // The index comes from the row's address, which works only while the loop variable is a
    // reference into m_colQueryRows; a copy would break it. ChngCodTgop on the next line needs the
    // index already set.
    m_colQueryRow = &row - m_colQueryRows.data();
    ChngCodTgop(col);
    return;
  }
}

// ---- Column value access

int CInpPaspDlg::GetColVal(int col, CString filter) {
  // Moves the selection on screen into m_asColVal[col] and returns 0 when there is none. With a
  // window it also reopens the column's query, so the shared rows belong to this column
  // afterwards.
  if (col < 0 || col >= m_nColCount) return 0;
  // Without its window (a form run without one) the column keeps the value text it has.
  if (!(m_abColCtrl[col] == 5 ? m_aList[col].m_hWnd : m_aCombo[col].m_hWnd))
    return m_asColVal[col].IsEmpty() ? 0 : 1;
  int sel = -1;
  CString text;
  if (m_abColCtrl[col] == 5) {
    if (m_aList[col].m_hWnd) sel = m_aList[col].GetCurSel();
    if (sel >= 0) m_aList[col].GetText(sel, text);
  } else if (m_aCombo[col].m_hWnd) {
    sel = m_aCombo[col].GetCurSel();
    if (sel >= 0) {
      if (m_abColCtrl[col] == 41) {
        // The entry's number serves as the text here, because that is what ColValFromQuery
        // compares for this control kind.
        m_nComboData = static_cast<long>(m_aCombo[col].GetItemData(sel));
        text.Format("%ld", m_nComboData);
      } else {
        m_aCombo[col].GetLBText(sel, text);
      }
    }
  }
  if (sel < 0) return 0;
  if (!OpenColQueryFilter(col, filter)) return 0;
  m_strChosenText = text;
  // The list keeps each entry's value beside it (whichever fill made it, and whichever column of
  // the query its texts are): the chosen entry's value is the column's. A text looked up again
  // in the query or the class missed an entry whose text is not the query's first column, and
  // left the value the column had before.
  const int entries = m_abColCtrl[col] == 5 ? m_aList[col].GetCount() : m_aCombo[col].GetCount();
  // The kept values are trusted only if their count equals the control's entry count; otherwise
  // the index could point at another entry's value, and the value looked up by text stays.
  const bool listed = entries == m_asColItems[col].GetSize() && sel < entries;
  // The search runs even when the kept value will replace its result, because it also marks the
  // chosen row and runs the CODTGOP rule.
  if (m_anColClass[col] == 0)
    ColValFromQuery(col, text);
  else if (!listed)
    ColValClassifier(col, text);
  if (listed) {
    m_asColVal[col] = m_asColItems[col][sel];
    m_asColVal[col].Trim();
  }
  return 1;
}

// A column without a unit, a unit number from 120 up, a zero coefficient and a column that is not
// on the form all give 1.0, so callers can multiply and divide without checks.
double CInpPaspDlg::ColUnitFactor(int col) const {
  if (col < 0 || col >= m_nColCount || !m_anColUnit[col] || m_anColUnit[col] >= 120) return 1.0;
  const float f = m_afMeasCoef[m_anColUnit[col]];
  return f != 0.0f ? oradsy::UnitFactor(f) : 1.0;
}

// Stored values are divided by the factor for display and GetColStored multiplies them back. With
// a factor of 1000, a stored 2500 is shown as 2.5.
void CInpPaspDlg::SetColStored(CString field, double stored) {
  SetColReal(field, static_cast<float>(stored / ColUnitFactor(FindCol(field))));
}

double CInpPaspDlg::GetColStored(CString field) {
  return GetColFloat(field) * ColUnitFactor(FindCol(field));
}

void CInpPaspDlg::SetColDouble(CString field, double value) {
  const int k = FindCol(field);
  // Only number columns with decimals are set here; whole-number columns, those with the format
  // "%.0f", are left as they are.
  if (k < 0 || m_abColType[k] != 2 || m_asColFormat[k] == "%.0f") return;
  m_asColVal[k].Format(m_asColFormat[k].IsEmpty() ? "%f" : m_asColFormat[k].GetString(), value);
  m_asColVal[k].Trim();
  // The masked edit takes the number itself (the finish reads the number it holds).
  SetColNumber(k, m_asColVal[k]);
}

void CInpPaspDlg::SetColText(CString field, BOOL enable) {
  const int k = FindCol(field);
  if (k < 0 || m_abColType[k] != 2) return;
  const bool integer = m_asColFormat[k] == "%.0f";
  // Disabling a whole-number column also drops its value, except for the fields listed here, which
  // keep and show theirs while disabled. This happens even when the column has no window.
  if (integer && !enable) {
    static const char* const kept[] = {"LENSITE", "KOLOK", "KOLBACK", "PRIOR", "DFACT", "ELP"};
    bool keep = false;
    for (const char* f : kept)
      if (field == f) keep = true;
    if (!keep) m_asColVal[k].Empty();
  }
  if (!ColEdit(k).m_hWnd) return;
  ShowColText(k, m_asColVal[k]);
  ColEdit(k).EnableWindow(enable);
}

// ---- Number and combo column switches

namespace {

// The range test lets callers pass the negative result of FindCol for a field that is not on the
// form; the call then does nothing.
bool NumberColumn(const CInpPaspDlg& d, int col) {
  return col >= 0 && col < d.m_nColCount && d.m_abColType[col] == 2;
}

}  // namespace

void CInpPaspDlg::SetNumColRO(int col, float value) {
  if (!NumberColumn(*this, col)) return;
  // The cast cuts the fraction off, so 7.9 becomes "7", where the format itself would round it to
  // 8.
  if (m_asColFormat[col] == "%.0f")
    m_asColVal[col].Format("%d", static_cast<int>(value));
  else
    m_asColVal[col].Format(m_asColFormat[col].IsEmpty() ? "%f" : m_asColFormat[col].GetString(),
                           double(value));
  m_asColVal[col].Trim();
  if (!ColEdit(col).m_hWnd) return;
  ShowColText(col, m_asColVal[col]);
  ColEdit(col).EnableWindow(FALSE);
}

void CInpPaspDlg::ClearNumCol(int col) {
  if (!NumberColumn(*this, col)) return;
  // The value is emptied before the window test so that a form run without windows loses it too.
  m_asColVal[col].Empty();
  if (!ColEdit(col).m_hWnd) return;
  ShowColText(col, "");
  ColEdit(col).EnableWindow(FALSE);
}

void CInpPaspDlg::ClearNumColByName(CString field) {
  ClearNumCol(FindCol(field));
}

// Only opens the edit; a value emptied earlier by ClearNumCol does not come back.
void CInpPaspDlg::EnableNumCol(int col) {
  if (!NumberColumn(*this, col) || !ColEdit(col).m_hWnd) return;
  ColEdit(col).EnableWindow(TRUE);
}

// Disabling clears the selection, and enabling picks the first entry only if nothing is selected,
// so an existing choice survives. SetCurSel sends no change notification and m_asColVal is not
// updated, so a caller that needs the new value or its dependent rules must see to that itself.
void CInpPaspDlg::EnableComboCol(CString field, BOOL enable) {
  for (int k = 0; k < m_nColCount; ++k) {
    if (m_asColName[k] != field || !m_aCombo[k].m_hWnd) continue;
    if (!enable)
      m_aCombo[k].SetCurSel(-1);
    else if (m_aCombo[k].GetCurSel() < 0)
      m_aCombo[k].SetCurSel(0);
    m_aCombo[k].EnableWindow(enable);
  }
}

// Disabling empties the node list but only deselects the branch, whose entries stay. Enabling
// refills neither, so the nodes must be listed again by the caller.
void CInpPaspDlg::EnableNodeBranchCols(BOOL enable) {
  for (int k = 0; k < m_nColCount; ++k) {
    if (!m_aCombo[k].m_hWnd) continue;
    if (m_asColName[k] == "NUMNODE") {
      if (!enable) {
        m_aCombo[k].ResetContent();
        m_asColItems[k].RemoveAll();
      }
      m_aCombo[k].EnableWindow(enable);
    } else if (m_asColName[k] == "NBRANCH") {
      if (!enable) m_aCombo[k].SetCurSel(-1);
      m_aCombo[k].EnableWindow(enable);
    }
  }
}

// ---- Small rules of choices and sublevels

void CInpPaspDlg::ChngCodTgop(int col) {
  // ColValFromQuery calls this for each column it matches by text, so the guard lets through just
  // the one field of the one form it concerns.
  if (m_nTypInp != 15 || m_nNumAlg != 7 || col < 0 || col >= m_nColCount || m_asColName[col] != "CODTGOP")
    return;
  if (m_colQueryRow < 0 || size_t(m_colQueryRow) >= m_colQueryRows.size()) return;
  for (size_t c = 0; c < m_colQueryNames.size(); ++c)
    if (m_colQueryNames[c] == "CODCONTR") {
      CString v = m_colQueryRows[m_colQueryRow][c];
      // Goes through SetFieldVal because CODCONTR is a further value of the chosen row, not the
      // value of the column being read.
      SetFieldVal(m_sTabl, "CODCONTR", v.TrimRight(), 0);
    }
}

bool CInpPaspDlg::PrepNewPrior(int codForm) {
  // The form's columns as the form description holds them.
  int columns = 0;
  for (int i = 0; i < m_aColAll.GetSize(); ++i)
    if (m_aColAll[i].CodForm == codForm) ++columns;
  // IsSubLevelSkipped uses this flag, so it is set for every form mode, before the return for
  // modes other than 0.
  m_bOneColForm = columns == 1;
  if (m_nFormMode != 0) return true;
  m_strNewKeyFilter.Empty();
  m_strNewKeyField = "PRIOR";
  // GetSqlValue gives -1 when the read fails, and no number is proposed then. A highest PRIOR of
  // 41 gives 42.
  const long max = GetSqlValue(m_pDBNet, "SELECT MAX(PRIOR) AS [VALUE] FROM SOURCE");
  if (max < 0) return false;
  CString prior;
  prior.Format("%ld", max + 1);
  SetFieldVal("SOURCE", "PRIOR", prior, 2);
  // The write draws it again inside its transaction.
  MarkTablWrite("PRIOR", "");
  return true;
}
