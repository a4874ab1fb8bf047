// The field rules' writing of one table: the SQL literal of every value, the UPDATE or INSERT of a
// table from the field-value list with its person and time stamps and numbered fields, the site
// rows of a branch's pipes, the cadastral number of a contour and a number read from a query.
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "FieldTransaction.h"
#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/Descr.h"

namespace {

CString WriteText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// Two digits of the text at pos (0-based); -1 when they are not digits.
int Digits(const CString& text, int pos, int count) {
  if (text.GetLength() < pos + count) return -1;
  int v = 0;
  for (int i = pos; i < pos + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

// The {ts} literal of a date text "yyyy?mm?dd hh:mm..." (hour and minute may be missing); the
// empty text when it is no date; "Null" for the year 1800, the empty date.
CString DateLiteral(const CString& text) {
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) return CString();
  if (year == 1800) return "Null";
  int hour = 0, minute = 0;
  if (text.GetLength() > 10) {
    hour = Digits(text, 11, 2);
    minute = Digits(text, 14, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return CString();
  }
  CString out;
  out.Format("{ts '%04d-%02d-%02d %02d:%02d:00'}", year, month, day, hour, minute);
  return out;
}

// The current local time as the text a date column takes ("yyyy-mm-dd hh:mm:ss").
CString NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  CString out;
  out.Format("%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
             t.tm_sec);
  return out;
}

// The current local time as a {ts} literal.
CString NowLiteral() {
  return "{ts '" + NowText() + "'}";
}

}  // namespace

bool CInpPaspDlg::SqlNumber(CString value, CString* sql) {
  value.Trim();
  value.Replace(',', '.');
  // A sign, digits with at most one point, an optional exponent: nothing else reaches SQL.
  const int n = value.GetLength();
  int i = 0, digits = 0;
  if (i < n && (value[i] == '-' || value[i] == '+')) ++i;
  bool point = false;
  for (; i < n; ++i) {
    const char c = value[i];
    if (std::isdigit(static_cast<unsigned char>(c)))
      ++digits;
    else if (c == '.' && !point)
      point = true;
    else
      break;
  }
  if (digits == 0) return false;
  if (i < n && (value[i] == 'e' || value[i] == 'E')) {
    ++i;
    if (i < n && (value[i] == '-' || value[i] == '+')) ++i;
    int exp = 0;
    for (; i < n && std::isdigit(static_cast<unsigned char>(value[i])); ++i) ++exp;
    if (exp == 0) return false;
  }
  if (i != n) return false;
  *sql = value;
  return true;
}

CString CInpPaspDlg::SqlValue(const CString& value, bool number) {
  CString sql;
  if (number && SqlNumber(value, &sql)) return sql;
  return SqlText(value);
}

BOOL CInpPaspDlg::FormValSql(CString field, CString value, BYTE kind, CString* sql) {
  m_nFieldType = 0;
  if (kind == 5)
    for (int i = 0; i < m_nAllField; ++i)
      if (m_asAllField[i] == field) m_nFieldType = m_abAllFieldType[i];
  if (field == "NUMAREA") m_nFieldType = 2;
  bool quoted = false;
  if (kind == 3) {
    // A date: Null when empty or the empty date, else the driver's timestamp escape.
    if (oradsy::IsEmptyDate(value)) {
      *sql = "Null";
      return TRUE;
    }
    *sql = DateLiteral(value);
    if (sql->IsEmpty()) {
      m_sMess.Format(WriteText(IDS_OR_BAD_DATE), field.GetString(), value.GetString());
      AfxMessageBox(m_sMess, MB_ICONEXCLAMATION);
      return FALSE;
    }
    return TRUE;
  }
  if ((m_nTypInp == 7 && field == "CODCADAST" && kind == 5) ||
      (m_nTypInp == 34 && field == "NAMOBJ" && (m_nNumAlg == 1 || m_nInpNumAlg == 1)) || kind == 1 ||
      kind == 8 || kind == 9 || (field == "NUMFLAT" && kind == 5) || (kind == 5 && m_nFieldType == 1)) {
    // Texts are stored as typed: each apostrophe doubled inside the quotes.
    *sql = SqlText(value);
    quoted = true;
  }
  if (quoted) return TRUE;
  if (value.IsEmpty()) {
    *sql = kind == 2 || kind == 5 ? "0" : "Null";
    return TRUE;
  }
  if (SqlNumber(value, sql)) return TRUE;
  if (kind == 2 || kind == 4 || kind == 5) {
    // A number kind whose text is no number is refused, never spliced.
    m_sMess.Format(WriteText(IDS_OR_BAD_NUMBER), field.GetString(), value.GetString());
    AfxMessageBox(m_sMess, MB_ICONEXCLAMATION);
    return FALSE;
  }
  *sql = SqlText(value);
  return TRUE;
}

int CInpPaspDlg::WrTabl(CString table) {
  table.MakeUpper();
  const bool alwaysUpdate = m_nTypInp == 3 && m_nWhatEq != 0 && m_nKeyCount == 1;
  const BYTE modeBefore = m_nFormMode;
  if (alwaysUpdate && m_nFormMode == 0) m_nFormMode = 1;
  const bool update = m_nFormMode == 1;
  m_strSql.Empty();
  m_strSqlValues.Empty();
  auto done = [&](int result) {
    if (alwaysUpdate && m_nFormMode == 1) m_nFormMode = 0;
    (void)modeBefore;
    return result;
  };
  if (update) {
    if (m_bNodeKey && m_nTypInp == 5) {
      CString number;
      if (!SqlNumber(m_asKeyValText[0], &number)) return done(0);
      m_strWhere = "NUMNODE=" + number;
    } else if (m_bConnExisting) {
      const int k = FindCol("CODCONS");
      m_strWhere = "CODCONS=" + SqlText(k >= 0 ? m_asColVal[k] : CString());
    } else if (m_nTypInp != 4) {
      m_strWhere = FormFilterTabl(table);
    }
  }
  int written = 0;
  for (POSITION pos = m_listField.GetHeadPosition(); pos;) {
    CTableField* f = m_listField.GetNext(pos);
    // Values the core only read from the row are not written back; a plain value (kind 0) is.
    if (f->m_sTabl != table || !WritesField(*f) || FindTablWrite(f->m_sField)) continue;
    CString value = f->m_sVal;
    if (m_nFormMode == 0 && !m_strCodConsOld.IsEmpty() && table == "CONSUMER" && f->m_sField == "CODCONS") {
      value = m_strCodConsOld;
      SetKeyVal(table, "CODCONS", value);
    }
    CString literal;
    if (!FormValSql(f->m_sField, value, f->m_nKind, &literal)) {
      m_strSql.Empty();
      m_strSqlValues.Empty();
      m_nNumFields = 0;
      return done(0);
    }
    if (written == 0) {
      if (update) {
        m_strSql = "UPDATE " + table + " SET ";
      } else {
        m_strSql = "INSERT INTO " + table + "(";
        m_strSqlValues = "  VALUES(";
      }
    } else {
      m_strSql += update ? ", " : ",";
      if (!update) m_strSqlValues += ",";
    }
    if (update) {
      m_strSql += f->m_sField + " = " + literal;
    } else {
      m_strSql += f->m_sField;
      m_strSqlValues += literal;
    }
    ++written;
  }
  if (written) {
    AddControlFields(table);
    const bool numbered = AddNumFields(table);
    m_nNumFields = 0;
    if (!numbered) return done(0);
  }
  m_nNumFields = 0;
  if (m_nTypInp == 9) return done(1);
  if (written) {
    if (update) {
      m_strSql += "  WHERE ";
      if (m_bKeepUpdate) m_strUpdateHead = m_strSql;
      m_strSql += m_strWhere;
    } else {
      m_strSql += ")" + m_strSqlValues + ")";
    }
  }
  return done(written ? 1 : 0);
}

std::vector<std::pair<CString, CString>> CInpPaspDlg::ControlFields(const CString& table, bool literal) {
  std::vector<std::pair<CString, CString>> stamps;
  CString upper = table;
  upper.MakeUpper();
  for (const char* column : {"CONTROLPERS", "CONTROLDATE"}) {
    bool has = false;
    for (const CString& n : TablCols(upper)) has = has || n.CompareNoCase(column) == 0;
    if (!has) continue;
    CString value;
    if (CString(column) == "CONTROLPERS")
      value.Format("%d", m_nPerson);
    else
      value = literal ? NowLiteral() : NowText();
    stamps.emplace_back(column, value);
  }
  return stamps;
}

void CInpPaspDlg::AddControlFields(CString table) {
  const bool update = m_nFormMode == 1;
  for (const auto& [column, value] : ControlFields(table, true)) {
    if (update) {
      m_strSql += ", " + column + " = " + value;
    } else {
      m_strSql += "," + column;
      m_strSqlValues += "," + value;
    }
  }
}

int CInpPaspDlg::FindTablWrite(CString field) {
  for (int i = 0; i < m_nNumFields; ++i)
    if (m_strNumFieldName[i] == field) return 1;
  return 0;
}

void CInpPaspDlg::MarkTablWrite(CString field, CString filter) {
  // A field marked again is numbered among the rows of its latest filter (a balance site moved on
  // to another office is numbered within that office, not within the one chosen first).
  for (int i = 0; i < m_nNumFields; ++i)
    if (m_strNumFieldName[i] == field) {
      m_strNumFieldFilter[i] = filter;
      return;
    }
  if (m_nNumFields >= 5) {
    AfxMessageBox(WriteText(IDS_OR_TOO_MANY_NUMBERED), MB_ICONSTOP);
    return;
  }
  m_strNumFieldName[m_nNumFields] = field;
  m_strNumFieldFilter[m_nNumFields] = filter;
  ++m_nNumFields;
}

void CInpPaspDlg::UnmarkTablWrite(CString field) {
  for (int i = 0; i < m_nNumFields; ++i)
    if (m_strNumFieldName[i] == field) {
      for (int j = i + 1; j < m_nNumFields; ++j) {
        m_strNumFieldName[j - 1] = m_strNumFieldName[j];
        m_strNumFieldFilter[j - 1] = m_strNumFieldFilter[j];
      }
      --m_nNumFields;
      return;
    }
}

bool CInpPaspDlg::NextNumField(CString table, int i, long* number) {
  if (i < 0 || i >= m_nNumFields) return false;
  // The largest number among the rows of the filter plus one.
  CString sql = "SELECT MAX(" + m_strNumFieldName[i] + ") AS [VALUE] FROM " + table;
  if (!m_strNumFieldFilter[i].IsEmpty()) sql += " WHERE " + m_strNumFieldFilter[i];
  const long max = GetSqlValue(m_pDBNet, sql);
  if (max < 0) return false;
  *number = max + 1;
  return true;
}

bool CInpPaspDlg::AddNumFields(CString table) {
  const bool update = m_nFormMode == 1;
  for (int i = 0; i < m_nNumFields; ++i) {
    m_strNewKeyField = m_strNumFieldName[i];
    m_strNewKeyFilter = m_strNumFieldFilter[i];
    long next = 0;
    if (!NextNumField(table, i, &next)) return false;
    CString value;
    value.Format("%ld", next);
    SetFieldVal(table, m_strNewKeyField, value, 2);
    SetKeyVal(table, m_strNewKeyField, value);
    if (update) {
      m_strSql += ", " + m_strNewKeyField + " = " + value;
    } else {
      m_strSql += "," + m_strNewKeyField;
      m_strSqlValues += "," + value;
    }
  }
  return true;
}

// ---- Site rows of a branch

void CInpPaspDlg::SetTfbDir() {
  m_nTfb = std::atoi(m_asKeyValText[1]);
  m_nTfbDir[0] = m_nTfb;
  if (m_nSymSite) m_nTfbDir[1] = m_nTfb == 1 ? 2 : m_nTfb == 2 ? 1 : m_nTfbDir[1];
}

bool CInpPaspDlg::CountSiteBranch() {
  m_nFirstMissing = -1;
  m_bSiteFound = FALSE;
  if (!m_nSymSite) return true;
  int pipes = 1;
  if (m_nTypInp == 2 && m_nSystem == 1) pipes = 2;
  if (m_nTypInp == 2 && (m_nSystem == 5 || m_nSystem == 9)) pipes = m_nLines;
  if (pipes <= 1) return true;
  if (pipes > 20) pipes = 20;
  const CString lineField = m_nSystem == 1 ? CString("TFB") : CString("NLINE");
  for (int i = 0; i < pipes; ++i) {
    m_nSiteMissing[i] = 0;
    CString key;
    if (m_nSystem == 1) {
      if (i == 0) {
        key = m_bTfbFirst ? CString("1") : m_asKeyValText[1];
        m_strTfbText = key;
      } else {
        key = m_strTfbText == "1" ? "2" : "1";
      }
    } else {
      key.Format("%d", m_nTfbDir[i]);
    }
    CString number;
    if (!SqlNumber(key, &number)) return false;
    CString filter;
    filter.Format("NBRANCH=%d AND %s=%s", m_nObjNum, lineField.GetString(), number.GetString());
    const long count = GetSqlValue(m_pDBNet, "SELECT COUNT(*) AS [VALUE] FROM SITE WHERE " + filter);
    if (count < 0) return false;
    if (count == 0) {
      m_nSiteRows[i] = 0;
      if (m_nFirstMissing < 0) {
        m_nFirstMissing = std::atoi(number);
        m_strFirstMissing = number;
      }
      if (m_nSystem != 1) m_nSiteMissing[i] = m_nTfbDir[i];
    } else {
      m_nSiteRows[i] = static_cast<int>(count);
      if (!m_bSiteFound) m_strSiteFilter = filter;
      m_bSiteFound = TRUE;
    }
  }
  return true;
}

bool CInpPaspDlg::CopySiteRows() {
  m_nFormMode = 1;
  const bool heat = m_nSystem == 1;
  if (!heat && m_nSystem != 5 && m_nSystem != 9) return true;
  if (!m_bSiteFound) return true;
  // The site's columns, so that each copy is one INSERT ... SELECT with the pipe and the stamps
  // replaced: no table is shared between users, and the transaction takes all pipes or none.
  oradsy::Rows none;
  std::vector<CString> names;
  if (!oradsy::ReadRows(m_pDBNet, "SELECT * FROM site WHERE 1=0", 0, none, &names)) return false;
  const CString lineField = heat ? CString("TFB") : CString("NLINE");
  CString person, now;
  person.Format("%d", m_nPerson);
  now = NowLiteral();
  std::vector<CString> targets;
  if (heat) {
    if (m_nFirstMissing < 0) return true;
    targets.push_back(m_strFirstMissing);
  } else {
    for (int i = 0; i < m_nLines && i < 20; ++i)
      if (m_nSiteMissing[i]) {
        CString t;
        t.Format("%d", m_nSiteMissing[i]);
        targets.push_back(t);
      }
  }
  if (targets.empty()) return true;
  CString from;
  if (heat)
    from.Format(" FROM site WHERE NBRANCH=%d", m_nObjNum);
  else
    from = " FROM site WHERE " + m_strSiteFilter;
  SiteTransaction trans(m_pDBNet);
  if (!trans.Begun()) return false;
  for (const CString& target : targets) {
    // On networks of lines the site key is the branch, the side and the site number: the line
    // is no part of it, so the copied sites are numbered on after the branch's last site, in
    // their order, and do not take the numbers of the line they copy.
    CString siteNumber = "NSITE";
    if (!heat) {
      long last = 0, first = 0;
      CString branch;
      branch.Format("%d", m_nObjNum);
      if (!GetSqlLong("SELECT MAX(NSITE) AS [VALUE] FROM site WHERE NBRANCH=" + branch, &last) ||
          !GetSqlLong("SELECT MIN(NSITE) AS [VALUE] FROM site WHERE " + m_strSiteFilter, &first))
        return trans.Finish(false);
      siteNumber.Format("NSITE + %ld", last - first + 1);
    }
    CString columns, selected;
    for (const CString& name : names) {
      if (!columns.IsEmpty()) {
        columns += ", ";
        selected += ", ";
      }
      columns += name;
      if (name == lineField)
        selected += target;
      else if (!heat && name == "NSITE")
        selected += siteNumber;
      else if (name == "CONTROLPERS")
        selected += person;
      else if (name == "CONTROLDATE")
        selected += now;
      else
        selected += name;
    }
    m_strSql = "INSERT INTO site (" + columns + ") SELECT " + selected + from;
    if (m_pDBNet->ExecuteSQLNet(m_strSql) != 1) return trans.Finish(false);
  }
  return trans.Finish(true);
}

int CInpPaspDlg::OfferSiteCopy() {
  const bool heat = m_nSystem == 1, lines = m_nSystem == 5 || m_nSystem == 9;
  CString table = m_sTablLevel;
  if (table.CompareNoCase("SITE") != 0 || m_nTypInp != 2 || !m_nSymSite || m_bNoSiteCopy || m_bGroupInp ||
      (!heat && !lines))
    return 0;
  if (lines) {
    // The count and the copy go over the branch's lines as its connection names them.
    if (m_nNodeSides <= 1) return 0;
    m_nLines = m_nNodeSides;
    for (int i = 0; i < m_nNodeSides && i < 20; ++i) m_nTfbDir[i] = m_abNodExtSide[i];
  }
  m_sSideField = heat ? "TFB" : "NLINE";
  // A count that cannot be read offers nothing: the form opens as it would after No.
  if (!CountSiteBranch() || !m_bSiteFound || m_nFirstMissing <= 0) return 0;
  CString question;
  if (lines) {
    question.Format(WriteText(IDS_OR_COPY_LINE), m_nFirstMissing);
  } else {
    const bool supplyEmpty = m_nFirstMissing == 1;
    question = WriteText(IDS_OR_COPY_EMPTY) + WriteText(supplyEmpty ? IDS_OR_COPY_SUPPLY : IDS_OR_COPY_RETURN) +
               WriteText(IDS_OR_COPY_FILLED) + WriteText(supplyEmpty ? IDS_OR_COPY_RETURN : IDS_OR_COPY_SUPPLY);
  }
  question += WriteText(IDS_OR_COPY_ASK);
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
  m_sTablOpen.Empty();
  m_bSiteCopyEnd = 1;
  const BYTE formMode = m_nFormMode;
  if (!CopySiteRows()) {
    m_nFormMode = formMode;
    AfxMessageBox(WriteText(IDS_OR_COPY_FAILED), MB_ICONSTOP);
    return -1;
  }
  return 1;
}

// ---- Cadastral contours

bool CInpPaspDlg::WrCadastContour() {
  m_nCadastRes = -2;
  const int k = FindCol("CODCADAST");
  if (k < 0) return true;
  CString value = m_asColVal[k];
  if (value.Trim().IsEmpty()) {
    AfxMessageBox(WriteText(IDS_OR_CADAST_EMPTY), MB_ICONEXCLAMATION);
    m_asColVal[k].Empty();
    m_nCadastRes = -1;
    return true;
  }
  value = m_asColVal[k];
  if (m_nFormMode == 1 && value == m_asColValOld[k]) return true;
  const CString where = " WHERE CodCadast=" + SqlText(value);
  const long count = GetSqlValue(m_pDBNet, "SELECT COUNT(*) AS [VALUE] FROM " + m_sTabl + where);
  if (count < 0) return false;
  if (count == 0) return true;
  CString idText;
  if (!GetSqlStrDb(m_pDBNet, "SELECT IDCONTOUR AS [StrVALUE] FROM " + m_sTabl + where, &idText)) return false;
  CString contour;
  if (!SqlNumber(m_strIdContour, &contour)) contour = "Null";
  // The finish closes the form once the number is bound: the binding is the whole write, made as
  // the user says Yes, in one transaction (the old number's row and the binding go together or
  // not at all). Left for a later write, it was never written.
  const CString bind =
      "UPDATE " + m_sTabl + " SET IDCONTOUR = " + contour + " WHERE CODCADAST=" + SqlText(value);
  auto write = [&](const std::vector<CString>& statements) {
    SiteTransaction trans(m_pDBNet);
    if (!trans.Begun()) return false;
    for (const CString& sql : statements)
      if (m_pDBNet->ExecuteSQLNet(sql) != 1) return trans.Finish(false);
    return trans.Finish(true);
  };
  if (std::atol(idText) != 0) {
    if (m_nFormMode == 1) {
      AfxMessageBox(WriteText(IDS_OR_CADAST_TAKEN), MB_ICONEXCLAMATION);
      m_nCadastRes = -1;
      return true;
    }
    if (m_bContourForm && m_nFormMode == 0) {
      if (AfxMessageBox(WriteText(IDS_OR_CADAST_BIND), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        m_nCadastRes = 0;
        return true;
      }
      if (!write({bind})) return false;
      m_nCadastRes = 1;
    }
    return true;
  }
  if (!m_bContourForm) return true;
  if (AfxMessageBox(WriteText(IDS_OR_CADAST_MOVE), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    m_nCadastRes = 0;
    return true;
  }
  // An existing contour gives up the row of the number it had; a new one has none to give up.
  std::vector<CString> statements;
  if (m_nFormMode == 1) statements.push_back("DELETE FROM " + m_sTabl + " WHERE CODCADAST=" + SqlText(m_asColValOld[k]));
  statements.push_back(bind);
  if (!write(statements)) return false;
  m_nCadastRes = 1;
  m_nFormMode = 0;
  return true;
}

bool CInpPaspDlg::ReadQueryValue(int col, CString query, CString filter, CString field, double* value,
                                 CString* text) {
  *value = 0.0;
  *text = "0.0";
  CString sql = "SELECT * FROM " + oradsy::QuerySource(query);
  if (!filter.IsEmpty()) sql += " WHERE " + filter;
  oradsy::Rows rows;
  std::vector<CString> names;
  if (!oradsy::ReadRows(m_pDBNet, sql, 0, rows, &names)) return false;
  field.MakeUpper();
  for (size_t c = 0; c < names.size() && !rows.empty(); ++c) {
    if (names[c] != field) continue;
    *value = std::atof(rows[0][c]);
    const CString format =
        col >= 0 && col < kMaxCols && !m_asColFormat[col].IsEmpty() ? m_asColFormat[col] : "%g";
    text->Format(format, *value);
    text->TrimLeft();
    break;
  }
  return true;
}
