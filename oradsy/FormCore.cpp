// The passport form without its window: the field-value and key lists, the form description of
// the city base, the keys of the form's tables from the meta description and the rows of the
// object's tables.
#include <cstdlib>
#include <vector>

#include "FormRows.h"
#include "hesmok/UnivDoc.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"
#include "system/Profile.h"

namespace {

using oradsy::Rows;

CString StringRc(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

bool ReadRows(CDatabNet* db, const CString& sql, std::initializer_list<const char*> columns, Rows& rows) {
  return oradsy::ReadRows(db, sql, static_cast<int>(columns.size()), rows);
}

// A column the table may lack, for a select list: its name where the table has it, else the value
// every row then reads ("0 AS NAME").
CString OptionalColumn(const std::vector<CString>& present, const char* name, const char* absent = "0") {
  for (const CString& n : present)
    if (n.CompareNoCase(name) == 0) return CString(name);
  return CString(absent) + " AS " + name;
}

int ToInt(const CString& s) {
  return static_cast<int>(std::atol(s));
}

}  // namespace

CString CInpPaspDlg::SqlText(const CString& value) {
  CString v = value;
  v.Replace("'", "''");
  return "'" + v + "'";
}

// ---- Field-value and key lists

void CInpPaspDlg::SetFieldVal(CString table, CString field, CString value, BYTE kind) {
  PutFieldVal(table, field, value, kind, false);
}

void CInpPaspDlg::SetFieldRead(CString table, CString field, CString value) {
  PutFieldVal(table, field, value, 0, true);
}

void CInpPaspDlg::PutFieldVal(CString table, CString field, CString value, BYTE kind, bool read) {
  table.MakeUpper();
  field.MakeUpper();
  CTableField* f = nullptr;
  for (POSITION pos = m_listField.GetHeadPosition(); pos && !f;) {
    CTableField* e = m_listField.GetNext(pos);
    if (e->m_sTabl == table && e->m_sField == field) f = e;
  }
  if (!f) {
    f = new CTableField;
    f->m_sTabl = table;
    f->m_sField = field;
    m_listField.AddTail(f);
  }
  f->m_sVal = value;
  f->m_nKind = kind;
  f->m_bRead = read ? 1 : 0;
}

BOOL CInpPaspDlg::IsFieldValRead(CString table, CString field) {
  table.MakeUpper();
  field.MakeUpper();
  for (POSITION pos = m_listField.GetHeadPosition(); pos;) {
    CTableField* f = m_listField.GetNext(pos);
    if (f->m_sTabl == table && f->m_sField == field) return f->m_bRead;
  }
  return TRUE;
}

const std::vector<CString>& CInpPaspDlg::TablCols(const CString& table) {
  auto it = m_mapTablCols.find(table);
  if (it == m_mapTablCols.end()) {
    Rows none;
    std::vector<CString> names;
    if (!oradsy::ReadRows(m_pDBNet, "SELECT * FROM " + table + " WHERE 1=0", 0, none, &names)) names.clear();
    it = m_mapTablCols.emplace(table, std::move(names)).first;
  }
  return it->second;
}

bool CInpPaspDlg::WritesField(const CTableField& f) {
  if (f.m_bRead) return false;
  if (f.m_nKind != 0) return true;
  for (const CString& n : TablCols(f.m_sTabl))
    if (n == f.m_sField) return true;
  return false;
}

CString CInpPaspDlg::GetFieldVal(CString table, CString field) {
  table.MakeUpper();
  field.MakeUpper();
  for (POSITION pos = m_listField.GetHeadPosition(); pos;) {
    CTableField* f = m_listField.GetNext(pos);
    if (f->m_sTabl == table && f->m_sField == field) return f->m_sVal;
  }
  return CString();
}

BYTE CInpPaspDlg::GetFieldValKind(CString table, CString field) {
  table.MakeUpper();
  field.MakeUpper();
  for (POSITION pos = m_listField.GetHeadPosition(); pos;) {
    CTableField* f = m_listField.GetNext(pos);
    if (f->m_sTabl == table && f->m_sField == field) return f->m_nKind;
  }
  return 0;
}

CTableKey* CInpPaspDlg::FindTablKey(CString table) {
  table.MakeUpper();
  for (POSITION pos = m_listKey.GetHeadPosition(); pos;) {
    CTableKey* k = m_listKey.GetNext(pos);
    if (k->m_sTabl == table) return k;
  }
  return nullptr;
}

void CInpPaspDlg::SetKeyVal(CString table, CString field, CString value) {
  field.MakeUpper();
  if (CTableKey* k = FindTablKey(table))
    for (int i = 0; i < k->m_nKey; ++i)
      if (k->m_asKeyField[i] == field) k->m_asKeyVal[i] = value;
}

CString CInpPaspDlg::GetKeyVal(CString table, CString field) {
  field.MakeUpper();
  if (CTableKey* k = FindTablKey(table))
    for (int i = 0; i < k->m_nKey; ++i)
      if (k->m_asKeyField[i] == field) return k->m_asKeyVal[i];
  return CString();
}

int CInpPaspDlg::AddTablWrite(CString table, int tablId) {
  table.MakeUpper();
  if (table.IsEmpty()) return 1;
  // A write that failed emptied the list: the tables earlier steps listed are listed again first.
  if (m_nTablWrite == 0) m_nTablWrite = m_nTablWriteHeld;
  m_nTablWriteHeld = 0;
  for (int i = 0; i < m_nTablWrite; ++i)
    if (m_asTablWrite[i] == table) return 1;
  const int max =
      m_nTablWriteMax > 0 && m_nTablWriteMax <= int(kMaxTablWrite) ? m_nTablWriteMax : int(kMaxTablWrite);
  if (m_nTablWrite >= max) {
    m_sMess.Format(StringRc(IDS_OR_TOO_MANY_TABLES), max);
    AfxMessageBox(m_sMess + " " + table, MB_ICONSTOP);
    return 0;
  }
  m_asTablWrite[m_nTablWrite] = table;
  m_anTablWrId[m_nTablWrite] = tablId;
  m_anTablWrMode[m_nTablWrite] = m_lstRowTabl.Find(table) ? 1 : 0;
  m_abTablWrAlg[m_nTablWrite] = m_nNumAlg;
  ++m_nTablWrite;
  return 1;
}

void CInpPaspDlg::OrderTablWrite() {
  // A table led by another table of the list is written after it: a new row of the led table takes
  // its key from the leading row, which must be written (and numbered) first. Otherwise the list's
  // order stays; a circle of relations is left as listed.
  for (int pass = 0; pass < m_nTablWrite; ++pass) {
    bool moved = false;
    for (int i = 0; i < m_nTablWrite && !moved; ++i) {
      const CTableKey* key = FindTablKey(m_asTablWrite[i]);
      if (!key || key->m_sLeadTabl.IsEmpty()) continue;
      int lead = -1;
      for (int j = i + 1; j < m_nTablWrite; ++j)
        if (m_asTablWrite[j] == key->m_sLeadTabl) lead = j;
      if (lead < 0) continue;
      // The led table goes right after its leading one, the tables between move up.
      const CString table = m_asTablWrite[i];
      const int id = m_anTablWrId[i], mode = m_anTablWrMode[i];
      const BYTE alg = m_abTablWrAlg[i];
      for (int j = i; j < lead; ++j) {
        m_asTablWrite[j] = m_asTablWrite[j + 1];
        m_anTablWrId[j] = m_anTablWrId[j + 1];
        m_anTablWrMode[j] = m_anTablWrMode[j + 1];
        m_abTablWrAlg[j] = m_abTablWrAlg[j + 1];
      }
      m_asTablWrite[lead] = table;
      m_anTablWrId[lead] = id;
      m_anTablWrMode[lead] = mode;
      m_abTablWrAlg[lead] = alg;
      moved = true;
    }
    if (!moved) break;
  }
}

void CInpPaspDlg::AddEarlierSubLevelTables() {
  const int sub = SubLevelIndex();
  for (int j = 0; j < sub && j < kMaxCols; ++j)
    if (!m_abSubSkip[j])
      for (const SubTablMet& t : m_aSubTablMet[j]) {
        // Each under the algorithm of the sublevel that stored it.
        const BYTE numAlg = m_nNumAlg;
        m_nNumAlg = t.numAlg;
        AddTablWrite(t.table, t.id);
        m_nNumAlg = numAlg;
      }
}

void CInpPaspDlg::FreeFieldVals() {
  while (!m_listField.IsEmpty()) delete m_listField.RemoveHead();
}

void CInpPaspDlg::FreeLists() {
  FreeFieldVals();
  while (!m_listKey.IsEmpty()) delete m_listKey.RemoveHead();
}

int CInpPaspDlg::ReadSelMeas() {
  for (int i = 0; i < 120; ++i) {
    m_asMeasName[i].Empty();
    m_afMeasCoef[i] = 1.0f;
  }
  Rows rows;
  for (int person : {m_nPerson, 1}) {
    CString sql;
    sql.Format("SELECT TYPPAR, SIGNMEAS, CTRCAN FROM Selmeas WHERE PERSON=%d AND TOBJECT=0 ORDER BY TYPPAR",
               person);
    if (!ReadRows(m_pDBNet, sql, {"TYPPAR", "SIGNMEAS", "CTRCAN"}, rows)) return 0;
    if (!rows.empty()) break;
  }
  for (const auto& r : rows) {
    const int typPar = ToInt(r[0]);
    if (typPar < 0 || typPar >= 120) continue;
    m_asMeasName[typPar] = r[1];
    m_afMeasCoef[typPar] = static_cast<float>(std::atof(r[2]));
  }
  return rows.empty() ? 0 : 1;
}

// ---- Form description

int CInpPaspDlg::LoadFormInp() {
  CString sql;
  sql.Format("SELECT CODPROGRAM, TYPINP, Numalg, COUNTFIRST, LDINP FROM FORMINP WHERE CODPROGRAM=%d",
             m_nCodProgram);
  Rows rows;
  if (!ReadRows(m_pDBCity, sql, {"CODPROGRAM", "TYPINP", "Numalg", "COUNTFIRST", "LDINP"}, rows)) return 0;
  if (rows.empty()) {
    m_sMess.Format("FORMINP: CODPROGRAM=%d", m_nCodProgram);
    AfxMessageBox(StringRc(IDS_OR_NO_FORMINP) + " " + m_sMess, MB_ICONSTOP);
    return 0;
  }
  m_nTypInp = static_cast<BYTE>(ToInt(rows[0][1]));
  m_nInpNumAlg = static_cast<BYTE>(ToInt(rows[0][2]));
  m_nCountFirst = static_cast<BYTE>(ToInt(rows[0][3]));
  m_sTablIn = rows[0][4];
  return 1;
}

int CInpPaspDlg::LoadFormDescr() {
  m_nBackCnt = 0;
  CString filter;
  filter.Format("CODPROGRAM=%d", m_nCodProgram);
  Rows rows;
  // A FORMLINE table made before the level algorithm and the fictitious levels has neither column:
  // every level then reads 0 for them.
  std::vector<CString> names;
  if (!oradsy::ReadRows(m_pDBCity, "SELECT * FROM FORMLINE WHERE 1=0", 0, rows, &names)) return 0;
  auto optional = [&](const char* name) { return OptionalColumn(names, name); };
  if (!ReadRows(
          m_pDBCity,
          "SELECT NLEVEL, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, TABLE_ID, INDEX_ID, MAYADD, " +
              optional("NUMALG") + ", " + optional("FICTLEVEL") + " FROM FORMLINE WHERE " + filter +
              " ORDER BY NLEVEL",
          {"NLEVEL", "NAMFORMLIN", "MAYWRITE", "CODDOC", "COUNT", "MAYDELETE", "TABLE_ID", "INDEX_ID",
           "MAYADD", "NUMALG", "FICTLEVEL"},
          rows))
    return 0;
  if (rows.empty()) {
    AfxMessageBox(StringRc(IDS_OR_NO_LEVELS) + filter, MB_ICONSTOP);
    m_bFormFail = 1;
    return 0;
  }
  if (rows.size() > kMaxLevels) {
    m_sMess.Format(StringRc(IDS_OR_TOO_MANY_LEVELS), static_cast<int>(kMaxLevels));
    AfxMessageBox(m_sMess + " " + filter, MB_ICONSTOP);
    m_bFormFail = 1;
    return 0;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    m_abLevel[i] = static_cast<BYTE>(ToInt(r[0]));
    m_asLevelName[i] = r[1];
    m_abLevelMayWrite[i] = ToInt(r[2]);
    m_anLevelDoc[i] = ToInt(r[3]);
    m_abLevelCount[i] = ToInt(r[4]);
    m_abLevelMayDelete[i] = ToInt(r[5]);
    m_anLevelTabl[i] = ToInt(r[6]);
    m_anLevelIndex[i] = ToInt(r[7]);
    m_abLevelMayAdd[i] = ToInt(r[8]);
    m_abLevelAlg[i] = static_cast<BYTE>(ToInt(r[9]));
    m_anFictLevel[i] = ToInt(r[10]);
    if (i == 0) m_nLevelTablId = m_anLevelTabl[0];
    if (m_nBackCnt == 0 && m_anFictLevel[i] == 0) {
      m_nLevelDoc = m_anLevelDoc[i];
      if (m_nLevelDoc == 0) m_nLevelTablId = m_anLevelTabl[i];
      m_nBackCnt = m_abLevel[i];
    }
  }
  if (m_nLevel == 1 && m_nLevel != m_nBackCnt && m_nLevelDoc == 0 && m_nBackCnt != 0) m_nLevel = m_nBackCnt;
  m_nLevelDoc = m_anLevelDoc[0];
  m_nLevels = static_cast<BYTE>(rows.size());
  if (m_bOneTabl) return 1;
  if (!ReadRows(m_pDBCity, "SELECT CODFORM FROM formtit WHERE " + filter + " ORDER BY NLEVEL, NSUBLEVEL",
                {"CODFORM"}, rows))
    return 0;
  if (rows.size() > kMaxForms) {
    m_sMess.Format(StringRc(IDS_OR_TOO_MANY_FORMS), static_cast<int>(kMaxForms));
    AfxMessageBox(m_sMess + " " + filter, MB_ICONSTOP);
    m_bFormFail = 1;
    return 0;
  }
  m_nFormCods = 0;
  for (const auto& r : rows) m_anFormCod[m_nFormCods++] = ToInt(r[0]);
  return ReadFormCol();
}

int CInpPaspDlg::ReadFormCol() {
  m_aColAll.RemoveAll();
  // The columns of every form of the program in one read, form by form in the order of the forms.
  CString codes;
  for (int f = 0; f < m_nFormCods; ++f) {
    CString code;
    code.Format(f ? ", %d" : "%d", m_anFormCod[f]);
    codes += code;
  }
  Rows all;
  // A FORMCOL table made before hidden, default and uncorrectable columns reads 0, empty and 0 for them.
  std::vector<CString> names;
  if (m_nFormCods && !oradsy::ReadRows(m_pDBCity, "SELECT * FROM FORMCOL WHERE 1=0", 0, all, &names)) return 0;
  if (m_nFormCods &&
      !ReadRows(
          m_pDBCity,
          "SELECT CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, TYPECNTRL, WIDTHCNTRL, "
          "NUMROWLIST, QUERYVAR, NUMCOLQV, TYPPAR, " +
              OptionalColumn(names, "NoSee") + ", " + OptionalColumn(names, "DefValue", "NULL") + ", " +
              OptionalColumn(names, "NoCor") + " FROM FORMCOL WHERE CODFORM IN (" + codes +
              ") ORDER BY CODFORM, NUMCOL",
          {"CODFORM", "NUMCOL", "TABLE_ID", "FIELD_ID", "NAMECOL", "TYPECOL", "FORMAT", "TYPECNTRL",
           "WIDTHCNTRL", "NUMROWLIST", "QUERYVAR", "NUMCOLQV", "TYPPAR", "NoSee", "DefValue", "NoCor"},
          all))
    return 0;
  for (int f = 0; f < m_nFormCods; ++f) {
    // A form code listed twice shows its columns once per listing, as reading it per form did.
    Rows rows;
    for (const auto& r : all)
      if (ToInt(r[0]) == m_anFormCod[f]) rows.push_back(r);
    for (const auto& r : rows) {
      if (m_aColAll.GetSize() >= kMaxColAll) {
        m_sMess.Format(StringRc(IDS_OR_TOO_MANY_COLUMNS), static_cast<int>(kMaxColAll));
        AfxMessageBox(m_sMess, MB_ICONSTOP);
        return 0;
      }
      COLDESCR c;
      c.CodForm = ToInt(r[0]);
      c.NumCol = static_cast<BYTE>(ToInt(r[1]));
      c.TableId = ToInt(r[2]);
      if (r[3].IsEmpty()) AfxMessageBox("FORMCOL.FIELDID = NULL", MB_ICONEXCLAMATION);
      c.FieldId = ToInt(r[3]);
      c.NameCol = r[4];
      c.TypeCol = static_cast<BYTE>(ToInt(r[5]));
      c.Format = r[6];
      c.TypeCntrl = static_cast<BYTE>(ToInt(r[7]));
      c.WidthCntrl = static_cast<BYTE>(r[8].IsEmpty() ? (c.TypeCol == 7 ? 10 : 0) : ToInt(r[8]));
      c.NumRowList = static_cast<BYTE>(ToInt(r[9]));
      c.QueryVar = r[10];
      c.NumColQv = static_cast<BYTE>(ToInt(r[11]));
      c.TypPar = ToInt(r[12]);
      c.NoSee = ToInt(r[13]) != 0;
      c.DefValue = r[14];
      c.NoCor = ToInt(r[15]) != 0;
      if (c.TypeCol == 2 && m_nMeas && c.TypPar > 0 && c.TypPar < 120 && !m_asMeasName[c.TypPar].IsEmpty())
        c.NameCol += " (" + m_asMeasName[c.TypPar] + ")";
      m_aColAll.Add(c);
    }
  }
  if (m_aColAll.GetSize() == 0) {
    AfxMessageBox("FORMCOL." + StringRc(IDS_OR_NO_COLUMNS), MB_ICONSTOP);
    return 0;
  }
  // The person's own input formats of the number columns.
  if (!ReadPersonFormats()) return 0;
  return 1;
}

int CInpPaspDlg::LoadFormLevel() {
  int at = -1;
  for (int i = 0; i < m_nLevels; ++i)
    if (m_abLevel[i] == m_nLevel) at = i;
  if (at < 0) return 0;
  // A counted level without a document is a description error that is told; the level opens.
  if (m_anLevelDoc[at] == 0 && m_abLevelCount[at]) AfxMessageBox("FORMLINE.CODDOC=0  FORMLINE.COUNT#0", MB_ICONSTOP);
  CString sql;
  // The level's formtit rows whole: the sublevels, and what SelectSubLevel takes of each.
  sql.Format(
      "SELECT NSUBLEVEL, Numalg, CODFORM, NAMFORM, TYPFORM FROM formtit WHERE CODPROGRAM=%d AND NLEVEL=%d "
      "ORDER "
      "BY NSUBLEVEL",
      m_nCodProgram, m_nLevel);
  Rows rows;
  m_subRowsLevel = -1;
  if (!ReadRows(m_pDBCity, sql, {"NSUBLEVEL", "Numalg", "CODFORM", "NAMFORM", "TYPFORM"}, rows)) return 0;
  if (rows.size() > kMaxCols) {
    m_sMess.Format(StringRc(IDS_OR_TOO_MANY_FORMS), static_cast<int>(kMaxCols));
    AfxMessageBox(m_sMess, MB_ICONSTOP);
    return 0;
  }
  m_nSubLevels = 0;
  for (auto& met : m_aSubTablMet) met.clear();
  for (const auto& r : rows) {
    m_abSubLevel[m_nSubLevels] = static_cast<BYTE>(ToInt(r[0]));
    m_abSubAlg[m_nSubLevels] = static_cast<BYTE>(ToInt(r[1]));
    m_anSubFinish[m_nSubLevels] = 0;
    // A source's priority sublevel: whether its form has one column and, for a new source entered
    // from a line form, its next priority.
    if (m_nTypInp == 1 && m_abSubAlg[m_nSubLevels] == 5 && (m_bEntryLine || (m_nEntryMode && m_nFormMode == 0)) &&
        !PrepNewPrior(ToInt(r[2])))
      return 0;
    ++m_nSubLevels;
  }
  m_subRows = rows;
  m_subRowsProgram = m_nCodProgram;
  m_subRowsLevel = m_nLevel;
  if (m_nSubLevels == 0) {
    // A level without forms.
    m_abSubLevel[0] = 0;
    m_nSubLevels = 1;
  }
  m_nTablIdCur = m_anLevelTabl[at];
  m_nLevelDoc = m_anLevelDoc[at];
  m_nWrModeNew = m_abLevelMayWrite[at];
  m_bWriteAtLevelEnd =
      at == m_nLevels - 1 || m_anLevelTabl[at + 1] != m_anLevelTabl[at] || m_abLevelMayWrite[at];
  m_sNamFormLin = m_asLevelName[at];
  m_bNotFirstLevel = at > 0;
  // The sublevels the object at hand skips.
  MarkSkippedSubLevels();
  return 1;
}

void CInpPaspDlg::SelectSubLevel() {
  m_nCodForm = 0;
  // The sublevel's row: its form, name, type and algorithm number (these stay when none is found).
  auto take = [this](const CString& codForm, const CString& name, const CString& type, const CString& alg) {
    m_nCodForm = ToInt(codForm);
    m_sNamForm = name;
    m_nTypForm = static_cast<BYTE>(ToInt(type));
    m_nNumAlg = m_nNumAlg2 = static_cast<BYTE>(ToInt(alg));
    m_bLineForm = IsSiteCalcAlg(m_nNumAlg) ? 1 : 0;
  };
  if (m_subRowsLevel == m_nLevel && m_subRowsProgram == m_nCodProgram) {
    // The rows of the level loaded last.
    for (const auto& r : m_subRows)
      if (ToInt(r[0]) == m_nSubLevel) {
        take(r[2], r[3], r[4], r[1]);
        break;
      }
  } else {
    CString sql;
    sql.Format(
        "SELECT CODFORM, NAMFORM, TYPFORM, Numalg FROM formtit WHERE CODPROGRAM=%d AND NLEVEL=%d AND "
        "NSUBLEVEL=%d",
        m_nCodProgram, m_nLevel, m_nSubLevel);
    Rows rows;
    if (ReadRows(m_pDBCity, sql, {"CODFORM", "NAMFORM", "TYPFORM", "Numalg"}, rows) && !rows.empty())
      take(rows[0][0], rows[0][1], rows[0][2], rows[0][3]);
  }
  // Whether the sublevel's algorithm is one its input type or its kind of network treats apart.
  const BYTE alg = m_nNumAlg;
  m_bSpecAlg = (m_nTypInp == 5 && (alg == 11 || alg == 12 || alg == 14 || alg == 15 || alg == 16 || alg == 20)) ||
                       (m_nTypInp == 2 && (alg == 1 || alg == 2 || alg == 3 || alg == 5)) ||
                       (m_nSystem != 1 && alg == 2) || (m_nSystem == 5 && (alg == 2 || alg == 5))
                   ? 1
                   : 0;
}

BOOL CInpPaspDlg::GetTablName(int tablId, CString* name) {
  name->Empty();
  for (int i = 0; i < m_nFullTabl; ++i)
    if (m_anFullTablId[i] == tablId) {
      *name = m_asFullTablName[i];
      return TRUE;
    }
  m_sMess.Format(StringRc(IDS_OR_TABLE_NOT_IN_FORM), tablId);
  AfxMessageBox(m_sMess, MB_ICONEXCLAMATION);
  return FALSE;
}

int CInpPaspDlg::GetTablId(CString table) {
  table.MakeUpper();
  for (int i = 0; i < m_nFullTabl; ++i)
    if (m_asFullTablName[i] == table) return m_anFullTablId[i];
  return 0;
}

// ---- Keys from the meta description

int CInpPaspDlg::AddTablKey(int tablId) {
  for (int i = 0; i < m_nFullTabl; ++i)
    if (m_anFullTablId[i] == tablId) return 1;
  if (m_nFullTabl >= kMaxFullTabl) {
    m_sMess.Format(StringRc(IDS_OR_TOO_MANY_TABLES), static_cast<int>(kMaxFullTabl));
    AfxMessageBox(m_sMess, MB_ICONSTOP);
    return 0;
  }
  CString sql;
  sql.Format("SELECT TableName, BaseType FROM MetaTable WHERE NUMREG=%d AND Table_ID=%d", m_nNumReg, tablId);
  Rows rows;
  if (!ReadRows(m_pDBMain, sql, {"TableName", "BaseType"}, rows)) return 0;
  if (rows.empty()) {
    m_sMess.Format(StringRc(IDS_OR_NO_META_TABLE), tablId);
    AfxMessageBox(m_sMess, MB_ICONSTOP);
    return 0;
  }
  auto* key = new CTableKey;
  key->m_nTablId = tablId;
  key->m_sTabl = rows[0][0];
  key->m_sTabl.MakeUpper();
  if (!rows[0][1].IsEmpty()) key->m_nBaseType = static_cast<BYTE>(ToInt(rows[0][1]));
  if (!CheckIndexFields(tablId, key->m_sTabl)) {
    delete key;
    return 0;
  }
  // The primary key (the fields of the primary index in their order) and the unique indexes, in one
  // read of the table's indexes.
  sql.Format(
      "SELECT i.Index_ID, i.IsPrimary, f.FieldName, f.FieldType, f.FieldDescr FROM MetaIndex i, "
      "MetaIndexField x, "
      "MetaField f WHERE i.NUMREG=%d AND i.Table_ID=%d AND (i.IsPrimary<>0 OR i.IsUnique<>0) AND "
      "x.NUMREG=i.NUMREG AND x.Table_ID=i.Table_ID AND x.Index_ID=i.Index_ID AND f.NUMREG=i.NUMREG AND "
      "f.Table_ID=i.Table_ID AND f.Field_ID=x.Field_ID ORDER BY i.Index_ID, x.FieldNumber",
      m_nNumReg, tablId);
  Rows indexes;
  if (!ReadRows(m_pDBMain, sql, {"Index_ID", "IsPrimary", "FieldName", "FieldType", "FieldDescr"}, indexes)) {
    delete key;
    return 0;
  }
  Rows unique;
  rows.clear();
  for (const auto& r : indexes)
    if (ToInt(r[1]) != 0 || r[1].CompareNoCase("t") == 0 || r[1].CompareNoCase("true") == 0)
      rows.push_back({r[2], r[3]});
    else
      unique.push_back({r[0], r[2], r[4]});
  if (rows.size() > kMaxKeys) {
    m_sMess.Format(StringRc(IDS_OR_TOO_MANY_KEYS), static_cast<int>(kMaxKeys));
    AfxMessageBox(m_sMess + " " + key->m_sTabl, MB_ICONSTOP);
    delete key;
    return 0;
  }
  for (const auto& r : rows) {
    key->m_asKeyField[key->m_nKey] = r[0];
    key->m_asKeyField[key->m_nKey].MakeUpper();
    key->m_abKeyType[key->m_nKey] = static_cast<BYTE>(ToInt(r[1]));
    ++key->m_nKey;
  }
  if (!ReadUnicKeys(key, unique)) {
    delete key;
    return 0;
  }
  m_listKey.AddTail(key);
  m_anFullTablId[m_nFullTabl] = tablId;
  m_asFullTablName[m_nFullTabl] = key->m_sTabl;
  ++m_nFullTabl;
  return 1;
}

int CInpPaspDlg::CheckIndexFields(int tablId, const CString& table) {
  // A primary or unique index without fields, or with a field the meta description does not
  // describe, would key the table by a part of its key or by nothing: its rows would be found,
  // written and deleted apart from the object. Such a table refuses the form.
  CString sql;
  sql.Format(
      "SELECT i.Index_ID FROM MetaIndex i WHERE i.NUMREG=%d AND i.Table_ID=%d AND (i.IsPrimary<>0 OR "
      "i.IsUnique<>0) AND NOT EXISTS (SELECT x.Field_ID FROM MetaIndexField x WHERE x.NUMREG=i.NUMREG AND "
      "x.Table_ID=i.Table_ID AND x.Index_ID=i.Index_ID) ORDER BY i.Index_ID",
      m_nNumReg, tablId);
  Rows rows;
  if (!ReadRows(m_pDBMain, sql, {"Index_ID"}, rows)) return 0;
  if (!rows.empty()) {
    m_sMess2.Format("MetaIndexField отсутствует Table_ID=%d и Index_ID=%d и Nregion=%d в [MetaIndexField]", tablId,
                    ToInt(rows[0][0]), m_nNumReg);
    AfxMessageBox(m_sMess2, MB_ICONSTOP);
    return 0;
  }
  sql.Format(
      "SELECT x.Field_ID FROM MetaIndex i, MetaIndexField x WHERE i.NUMREG=%d AND i.Table_ID=%d AND (i.IsPrimary<>0 "
      "OR i.IsUnique<>0) AND x.NUMREG=i.NUMREG AND x.Table_ID=i.Table_ID AND x.Index_ID=i.Index_ID AND NOT EXISTS "
      "(SELECT f.Field_ID FROM MetaField f WHERE f.NUMREG=x.NUMREG AND f.Table_ID=x.Table_ID AND "
      "f.Field_ID=x.Field_ID) ORDER BY x.Index_ID, x.FieldNumber",
      m_nNumReg, tablId);
  if (!ReadRows(m_pDBMain, sql, {"Field_ID"}, rows)) return 0;
  if (!rows.empty()) {
    m_sMess2.Format("%s'Field_ID=%d'%s%s", StringRc(IDS_OR_NOT_DESCRIBED).GetString(), ToInt(rows[0][0]),
                    StringRc(IDS_OR_NOT_IN_TABLE).GetString(), table.GetString());
    AfxMessageBox(m_sMess2, MB_ICONSTOP);
    return 0;
  }
  return 1;
}

int CInpPaspDlg::ReadUnicKeys(CTableKey* key, const oradsy::Rows& rows) {
  key->m_nUnicInd = 0;
  CString last;
  for (const auto& r : rows) {
    if (r[0] != last || key->m_nUnicInd == 0) {
      if (key->m_nUnicInd >= 4) {
        m_sMess.Format(StringRc(IDS_OR_TOO_MANY_INDEXES), 4);
        AfxMessageBox(m_sMess + " " + key->m_sTabl, MB_ICONSTOP);
        return 0;
      }
      ++key->m_nUnicInd;
      last = r[0];
    }
    const int k = key->m_nUnicInd - 1;
    if (key->m_abUnicIndFld[k] >= kMaxKeys) {
      m_sMess.Format(StringRc(IDS_OR_TOO_MANY_KEYS), static_cast<int>(kMaxKeys));
      AfxMessageBox(m_sMess + " " + key->m_sTabl, MB_ICONSTOP);
      return 0;
    }
    CString field = r[1];
    field.MakeUpper();
    key->m_asUnicIndFld[k * 10 + key->m_abUnicIndFld[k]] = field;
    key->m_asUnicIndDescr[k * 10 + key->m_abUnicIndFld[k]] = r[2].IsEmpty() ? field : r[2];
    ++key->m_abUnicIndFld[k];
  }
  return 1;
}

int CInpPaspDlg::FormKeyList() {
  m_nFullTabl = 0;
  for (int i = 0; i < m_nLevels && i < kMaxLevels; ++i) m_abLeadLevel[i] = 0;
  for (int i = 0; i < m_nLevels; ++i)
    if (m_anLevelTabl[i] && !AddTablKey(m_anLevelTabl[i])) return 0;
  for (int i = 0; i < m_aColAll.GetSize(); ++i)
    if (m_aColAll[i].TableId && !AddTablKey(m_aColAll[i].TableId)) return 0;
  // The relation that leads to each later table of the form from an earlier one: of the relations
  // in which the table is led, one whose leading table comes earlier in the list and whose leading
  // fields are that table's key fields in their order. A table led from an earlier table by no such
  // relation is refused: its rows would be read and written apart from the object.
  int nonZero = 0;
  for (int t = 0; t < m_nFullTabl; ++t)
    if (m_anFullTablId[t]) ++nonZero;
  for (int t = 1; t < m_nFullTabl && nonZero > 1; ++t) {
    CTableKey* key = FindTablKey(m_asFullTablName[t]);
    if (!key || (m_nTypInp == 2 && key->m_sTabl == "LEDGE")) continue;
    CString sql;
    sql.Format(
        "SELECT r.Relation_ID, r.Table_ID, r.OnUpdate, r.OnDelete, r.FiltrInp, r.IsOneToOne FROM MetaRelation r "
        "WHERE r.NUMREG=%d AND r.ForeignTable_ID=%d ORDER BY r.Relation_ID",
        m_nNumReg, m_anFullTablId[t]);
    Rows rels;
    if (!ReadRows(m_pDBMain, sql, {"Relation_ID", "Table_ID", "OnUpdate", "OnDelete", "FiltrInp", "IsOneToOne"},
                  rels))
      return 0;
    // A calculation-parameter form (input type 9) reads its tables by their own keys alone.
    const bool led = m_nTypInp != 9;
    if (rels.empty() || !led) continue;
    // The relations by the leading table's key, with their field pairs; a pair's led field need
    // not be a key field (a consumer led by its node, a pump by its group), but a relation whose
    // led fields are this table's key fields comes first.
    struct Candidate {
      int lead;
      const std::vector<CString>* rel;
      Rows pairs;
      bool inKey;
    };
    std::vector<Candidate> candidates;
    for (const auto& rel : rels) {
      int lead = -1;
      for (int l = 0; l < t && lead < 0; ++l)
        if (m_anFullTablId[l] == ToInt(rel[1])) lead = l;
      const CTableKey* leadKey = lead < 0 ? nullptr : FindTablKey(m_asFullTablName[lead]);
      if (!leadKey) continue;
      sql.Format(
          "SELECT a.FieldName, b.FieldName FROM MetaRelationField p, MetaField a, MetaField b WHERE "
          "p.NUMREG=%d AND "
          "p.Relation_ID=%s AND a.NUMREG=p.NUMREG AND a.Table_ID=%s AND a.Field_ID=p.Field_ID AND "
          "b.NUMREG=p.NUMREG "
          "AND b.Table_ID=%d AND b.Field_ID=p.ForeignField_ID ORDER BY p.FieldNumber",
          m_nNumReg, rel[0].GetString(), rel[1].GetString(), m_anFullTablId[t]);
      Rows pairs;
      if (!ReadRows(m_pDBMain, sql, {"FieldName", "FieldName"}, pairs)) return 0;
      if (pairs.empty()) {
        m_sMess2.Format("Отсутствуют описание полей связи для Relation_ID =%d в [MetaRelationField]",
                        ToInt(rel[0]));
        AfxMessageBox(m_sMess2, MB_ICONSTOP);
        return 0;
      }
      for (auto& p : pairs) {
        p[0].MakeUpper();
        p[1].MakeUpper();
      }
      // The leading side is the leading table's whole key, field for field.
      bool fits = pairs.size() == leadKey->m_nKey;
      for (size_t i = 0; fits && i < pairs.size(); ++i) fits = pairs[i][0] == leadKey->m_asKeyField[i];
      if (!fits) continue;
      size_t inKey = 0;
      for (const auto& p : pairs)
        for (int j = 0; j < key->m_nKey; ++j)
          if (p[1] == key->m_asKeyField[j]) {
            ++inKey;
            break;
          }
      const bool allInKey = inKey == pairs.size();
      candidates.push_back({lead, &rel, std::move(pairs), allInKey});
    }
    const Candidate* chosen = nullptr;
    for (const Candidate& c : candidates)
      if (!chosen && c.inKey) chosen = &c;
    if (!chosen && !candidates.empty()) chosen = &candidates.front();
    const bool taken = chosen != nullptr;
    if (chosen) {
      const auto& rel = *chosen->rel;
      key->m_sLeadTabl = m_asFullTablName[chosen->lead];
      key->m_nOnUpdate = static_cast<BYTE>(ToInt(rel[2]));
      key->m_nOnDelete = static_cast<BYTE>(ToInt(rel[3]));
      key->m_sFiltrInp = rel[4];
      key->m_sFiltrInp.TrimRight();
      const CString one = rel[5];
      key->m_bOneToMany = ToInt(one) == 0 && one.CompareNoCase("true") != 0 && one.CompareNoCase("t") != 0;
      key->m_nRelFld = 0;
      for (const auto& p : chosen->pairs) {
        key->m_asLeadFld[key->m_nRelFld] = p[0];
        key->m_asThisFld[key->m_nRelFld] = p[1];
        ++key->m_nRelFld;
      }
    }
    // A table led by no table of the form (a consumer's building, led by its area outside it; a
    // table of no relation) is keyed by its own values, which the field rules give it.
    bool earlier = false;
    for (const auto& rel : rels)
      for (int l = 0; l < t && !earlier; ++l) earlier = m_anFullTablId[l] == ToInt(rel[1]);
    if (!taken && led && earlier) {
      m_sMess2.Format("Отсутствуют связи по определяющим индексам ForeignTable_ID=%d с таблицами процесса",
                      m_anFullTablId[t]);
      AfxMessageBox(m_sMess2, MB_ICONSTOP);
      return 0;
    }
  }
  m_nMainTablId = m_nLevelTablId;
  CString mainName;
  for (int t = 0; t < m_nFullTabl; ++t)
    if (m_anFullTablId[t] == m_nMainTablId) mainName = m_asFullTablName[t];
  if (CTableKey* main = mainName.IsEmpty() ? nullptr : FindTablKey(mainName)) {
    m_nMainKey = main->m_nKey;
    for (int i = 0; i < main->m_nKey; ++i) m_asMainKey[i] = main->m_asKeyField[i];
  }
  SetLeadLevels();
  return 1;
}

BYTE CInpPaspDlg::GetFieldKind(CString table, CString field) {
  field.MakeUpper();
  const int id = GetTablId(table);
  if (!id) return 0;
  // A table whose fields the dialog read for its columns answers from that read: the columns
  // shown, checked and written follow one description of the table.
  const auto described = m_colFieldNames.find(id);
  if (described != m_colFieldNames.end()) {
    for (const auto& f : described->second)
      if (f.second.name == field) return f.second.type;
    return 0;
  }
  if (m_pWriteFieldKinds) {
    CString key;
    key.Format("%d\n", id);
    key += field;
    auto kept = m_pWriteFieldKinds->find(key);
    if (kept != m_pWriteFieldKinds->end()) return kept->second;
    std::map<CString, BYTE>* kinds = m_pWriteFieldKinds;
    m_pWriteFieldKinds = nullptr;
    const BYTE kind = GetFieldKind(table, field);
    m_pWriteFieldKinds = kinds;
    kinds->emplace(key, kind);
    return kind;
  }
  CString sql;
  sql.Format("SELECT FieldType FROM MetaField WHERE NUMREG=%d AND Table_ID=%d AND FieldName=%s", m_nNumReg,
             id, SqlText(field).GetString());
  Rows rows;
  if (!ReadRows(m_pDBMain, sql, {"FieldType"}, rows) || rows.empty()) {
    // Names are kept in capitals; the meta base may spell them otherwise.
    sql.Format("SELECT FieldName, FieldType FROM MetaField WHERE NUMREG=%d AND Table_ID=%d", m_nNumReg, id);
    if (!ReadRows(m_pDBMain, sql, {"FieldName", "FieldType"}, rows)) return 0;
    for (const auto& r : rows) {
      CString n = r[0];
      n.MakeUpper();
      if (n == field) return static_cast<BYTE>(ToInt(r[1]));
    }
    return 0;
  }
  return static_cast<BYTE>(ToInt(rows[0][0]));
}

BYTE CInpPaspDlg::FieldIsReal(CString table, CString field) {
  field.MakeUpper();
  CString sql;
  sql.Format("SELECT FieldName, FieldType, FieldMaxLen FROM MetaField WHERE NUMREG=%d AND Table_ID=%d",
             m_nNumReg, GetTablId(table));
  Rows rows;
  if (!ReadRows(m_pDBMain, sql, {"FieldName", "FieldType", "FieldMaxLen"}, rows)) return 0;
  for (const auto& r : rows) {
    CString n = r[0];
    n.MakeUpper();
    if (n == field) return ToInt(r[1]) == 2 && ToInt(r[2]) == 1;
  }
  return 0;
}

// ---- Key values and the rows of the tables

int CInpPaspDlg::FormKeyTabl(CString table) {
  CTableKey* key = FindTablKey(table);
  if (!key) {
    AfxMessageBox(StringRc(IDS_OR_NO_KEY_TABLE) + table, MB_ICONSTOP);
    return 0;
  }
  m_nTablBase = key->m_nBaseType;
  // Key values from the field values, else from the leading table along the relation.
  for (int i = 0; i < key->m_nKey; ++i) {
    CString v = GetFieldVal(key->m_sTabl, key->m_asKeyField[i]);
    if (!v.IsEmpty()) key->m_asKeyVal[i] = v;
  }
  if (!key->m_sLeadTabl.IsEmpty())
    for (int r = 0; r < key->m_nRelFld; ++r) {
      CString v = GetKeyVal(key->m_sLeadTabl, key->m_asLeadFld[r]);
      if (v.IsEmpty()) v = GetFieldVal(key->m_sLeadTabl, key->m_asLeadFld[r]);
      if (v.IsEmpty()) continue;
      SetKeyVal(key->m_sTabl, key->m_asThisFld[r], v);
      SetFieldRead(key->m_sTabl, key->m_asThisFld[r], v);
    }
  KeyByConsumerNode(key);
  return 1;
}

bool CInpPaspDlg::KeyedByConsumerNode(const CTableKey& key) const {
  CString table = key.m_sTabl;
  table.Trim();
  return ConsumerByNode() && key.m_nKey > 0 && key.m_asKeyField[0] == "NUMNODE" &&
         table.CompareNoCase("CONSUMER") != 0;
}

void CInpPaspDlg::KeyByConsumerNode(CTableKey* key) {
  if (!KeyedByConsumerNode(*key)) return;
  // The consumer's node and order as the form holds them now (read, entered, or given by the
  // consumer's own write a moment ago): never a number of this table's own.
  const char* parts[2] = {"NUMNODE", "NUMORDER"};
  for (int i = 0; i < 2 && i < key->m_nKey; ++i) {
    CString v = GetKeyVal("CONSUMER", parts[i]);
    if (v.IsEmpty()) v = GetFieldVal("CONSUMER", parts[i]);
    if (v.IsEmpty() && i == 0) v = m_sNodeNum;
    v.Trim();
    key->m_asKeyVal[i] = v;
    if (!v.IsEmpty()) SetFieldRead(key->m_sTabl, key->m_asKeyField[i], v);
  }
}

int CInpPaspDlg::KeyConsumerByCode() {
  CString table = m_sTabl;
  table.Trim();
  if (!ConsumerByNode() || table.CompareNoCase("CONSUMER") != 0) return 1;
  // The creator hands the consumer's code (a blank for a new consumer) and its node.
  m_sCodCons = CString(m_asKeyIn[0]).Trim();
  m_sNodeNum = CString(m_asKeyIn[1]).Trim();
  CString node;
  if (!m_sNodeNum.IsEmpty() && !SqlNumber(m_sNodeNum, &node)) return 0;
  if (!node.IsEmpty()) m_nObjNum = std::atoi(node);
  CTableKey* key = FindTablKey(m_sTabl);
  if (!key || key->m_nKey == 0 || key->m_asKeyField[0] != "NUMNODE") return 1;
  // Consumers keyed by node and order: the consumer is the row of its code, keyed as that row is;
  // without one, a new consumer at the node handed, its order numbered there as it is written.
  for (int i = 0; i < key->m_nKey; ++i) key->m_asKeyVal[i].Empty();
  Rows rows;
  std::vector<CString> names;
  if (!m_sCodCons.IsEmpty() &&
      !oradsy::ReadRows(m_pDBNet, "SELECT * FROM " + m_sTabl + " WHERE CODCONS=" + SqlText(m_sCodCons), 0,
                        rows, &names))
    return 0;
  if (rows.empty()) {
    key->m_asKeyVal[0] = node;
  } else {
    for (int i = 0; i < key->m_nKey; ++i)
      for (size_t c = 0; c < names.size(); ++c)
        if (names[c] == key->m_asKeyField[i]) key->m_asKeyVal[i] = rows[0][c];
  }
  for (int i = 0; i < key->m_nKey; ++i)
    if (!key->m_asKeyVal[i].IsEmpty()) SetFieldRead(m_sTabl, key->m_asKeyField[i], key->m_asKeyVal[i]);
  // The keys handed follow: the first is the consumer's node, not its code.
  for (int i = 0; i < m_nKeys; ++i) m_asKeyVal[i] = GetKeyVal(m_sTabl, m_asKeyField[i]);
  return 1;
}

CString CInpPaspDlg::FormFilterTabl(CString table) {
  CTableKey* key = FindTablKey(table);
  return key ? KeyFilter(*key) : CString();
}

CString CInpPaspDlg::KeyFilter(const CTableKey& k) {
  CString filter;
  const CTableKey* key = &k;
  for (int i = 0; i < key->m_nKey; ++i) {
    const CString& v = key->m_asKeyVal[i];
    if (v.IsEmpty()) continue;
    if (!filter.IsEmpty()) filter += " AND ";
    if (key->m_abKeyType[i] == 1) {
      filter += key->m_asKeyField[i] + "=" + SqlText(v);
    } else {
      // A number key: only its digits (and a sign) reach the statement.
      char* end = nullptr;
      const long n = std::strtol(v, &end, 10);
      if (end == v.GetString() || *end) return "1=0";
      CString num;
      num.Format("%ld", n);
      filter += key->m_asKeyField[i] + "=" + num;
    }
  }
  return filter;
}

void CInpPaspDlg::ProbePGroupColumns() {
  TablDescr pgroup(m_pDBNet, "PGROUP");
  m_bCodModNQ = pgroup.isField("CodModNQ") >= 0;
  m_bCodModHQ = pgroup.isField("CodModHQ") >= 0;
  if (m_bPGroupProbed) return;
  m_bPGroupProbed = 1;
  if (!m_bCodModNQ) AfxMessageBox(StringRc(IDS_OR_PGROUP_NO_COLUMN) + "CodModNQ", MB_ICONSTOP);
  if (!m_bCodModHQ) AfxMessageBox(StringRc(IDS_OR_PGROUP_NO_COLUMN) + "CodModHQ", MB_ICONSTOP);
}

int CInpPaspDlg::LoadTablRow(CString table) {
  CTableKey* key = FindTablKey(table);
  if (!key) return -1;
  CString upper = table;
  upper.Trim();
  upper.MakeUpper();
  if (upper == "PGROUP") ProbePGroupColumns();
  // A group of consumers is a group of nodes: the form's table, keyed by the consumers' codes,
  // shows the first node's first consumer.
  CString own = m_sTabl;
  own.Trim();
  bool byNode = m_bGroupInp && m_nTypInp == 5 && own.CompareNoCase(upper) == 0;
  for (int i = 0; byNode && i < key->m_nKey; ++i) byNode = key->m_asKeyField[i] != "NUMNODE";
  CString nodeFilter, order;
  if (byNode) {
    char* end = nullptr;
    const CString text = CString(m_asKeyIn[0]).Trim();
    const long node = std::strtol(text, &end, 10);
    if (text.IsEmpty() || *end) return 0;
    m_sNodeNum.Format("%ld", node);
    nodeFilter = "NUMNODE=" + m_sNodeNum;
    for (int i = 0; i < key->m_nKey; ++i)
      order += (order.IsEmpty() ? " ORDER BY " : ", ") + key->m_asKeyField[i];
  }
  for (int i = 0; !byNode && i < key->m_nKey; ++i)
    if (key->m_asKeyVal[i].IsEmpty()) return 0;  // a new row: no key yet
  // A calculation-parameter form (input type 9) over a table without a key (a base's settings of
  // one row, such as COMPAR) reads that row. Other keyless tables (SITELR, LONGPIPES) hold many
  // rows: they stay unread here.
  const bool keyless = key->m_nKey == 0 && m_nTypInp == 9;
  const CString filter = byNode ? nodeFilter : keyless ? CString() : FormFilterTabl(table);
  if (filter.IsEmpty() && !keyless) return 0;
  Rows rows;
  std::vector<CString> names;
  if (!oradsy::ReadRows(m_pDBNet,
                        "SELECT * FROM " + table + (keyless ? CString() : " WHERE " + filter) + order, 0,
                        rows, &names))
    return -1;
  const int found = rows.empty() ? 0 : 1;
  if (found) {
    for (size_t i = 0; i < names.size(); ++i)
      // Values the user entered or the rules put in this form stay.
      if (IsFieldValRead(table, names[i])) SetFieldRead(table, names[i], rows[0][i]);
    if (!m_lstRowTabl.Find(key->m_sTabl)) m_lstRowTabl.AddTail(key->m_sTabl);
  }
  if (!keyless) m_sFilter = m_sObjFilter = filter;
  return found;
}

int CInpPaspDlg::OpenColumnTables() {
  // The form's filters stay those of its own table.
  const CString filter = m_sFilter, objFilter = m_sObjFilter;
  CStringArray opened;
  int result = 1;
  for (int i = 0; i < m_nColCount && result; ++i) {
    CString table;
    if (!m_anColTablId[i] || !GetTablName(m_anColTablId[i], &table)) continue;
    table.MakeUpper();
    CString own = m_sTabl;
    own.MakeUpper();
    bool seen = table == own;
    for (int k = 0; k < opened.GetSize() && !seen; ++k) seen = opened[k] == table;
    if (seen) continue;
    opened.Add(table);
    if (!FindTablKey(table)) continue;
    if (!FormKeyTabl(table) || LoadTablRow(table) < 0) result = 0;
  }
  m_sFilter = filter;
  m_sObjFilter = objFilter;
  return result;
}

int CInpPaspDlg::ReadPrevRow(CString table) {
  CTableKey* key = FindTablKey(table);
  if (!key || key->m_nKey == 0) return 0;
  // The saved key values, one per key field; the filter is built from them as from the form's own.
  CTableKey saved;
  saved.m_nKey = key->m_nKey;
  for (int j = 0; j < key->m_nKey; ++j) {
    saved.m_asKeyField[j] = key->m_asKeyField[j];
    saved.m_abKeyType[j] = key->m_abKeyType[j];
    char value[81] = {};
    GetPrivateProfileString(m_sPrevFilterSect, key->m_sTabl + "." + key->m_asKeyField[j], "", value,
                            sizeof value, m_sIniFile);
    saved.m_asKeyVal[j] = value;
    if (saved.m_asKeyVal[j].IsEmpty()) return 0;
  }
  const CString filter = KeyFilter(saved);
  if (filter.IsEmpty()) return 0;
  Rows rows;
  std::vector<CString> names;
  if (!oradsy::ReadRows(m_pDBNet, "SELECT * FROM " + table + " WHERE " + filter, 0, rows, &names)) return -1;
  if (rows.empty()) return 0;
  for (size_t i = 0; i < names.size(); ++i) {
    // Neither a key nor the only field of a unique index is proposed: the new row would take the
    // last row's own.
    bool isKey = IsUnicKeyField(table, names[i]) != FALSE;
    for (int j = 0; j < key->m_nKey; ++j)
      if (key->m_asKeyField[j] == names[i]) isKey = true;
    if (!isKey && GetFieldVal(table, names[i]).IsEmpty()) SetFieldRead(table, names[i], rows[0][i]);
  }
  return 1;
}

int CInpPaspDlg::OpenTabl(CString table) {
  m_sTablOpen = table;
  return LoadTablRow(table) < 0 ? 0 : 1;
}

int CInpPaspDlg::KeyCadastre() {
  if (m_nTypInp != 31) return 1;
  CTableKey* key = FindTablKey(m_sTabl);
  if (!key || key->m_nKey == 0) return 1;
  const CString first = key->m_asKeyField[0];
  if (first != "CODCADAST" && first != "IDCONTOUR") return 1;
  CString table = m_sTabl;
  table.Trim();
  table.MakeUpper();
  const bool plots = table == "CADAST" || table == "CADKVART";
  if (plots && first == "CODCADAST" && m_strCodCadast.IsEmpty() && m_strIdContour.IsEmpty()) {
    // A number handed is the contour; any other text is the plot's cadastre number itself.
    const CString handed = CString(m_asKeyIn[0]).Trim();
    CString number;
    if (SqlNumber(handed, &number))
      m_strIdContour = handed;
    else
      m_strCodCadast = handed;
  }
  if (plots && first == "CODCADAST" && m_strCodCadast.IsEmpty()) {
    // The creator hands the contour: its plot is the one that names it, or a new plot on it.
    CString contour;
    if (!SqlNumber(m_strIdContour, &contour)) contour = "Null";
    if (!GetSqlStrDb(m_pDBNet,
                     "SELECT CodCadast AS [StrVALUE] FROM " + m_sTabl + " WHERE IDCONTOUR=" + contour,
                     &m_strCodCadast))
      return 0;
    m_strCodCadast.Trim();
    if (contour != "Null") SetFieldVal(m_sTabl, "IDCONTOUR", m_strIdContour, 0);
    m_bTablOpened = 1;
  } else if (!(first == "CODCADAST" && !m_strCodCadast.IsEmpty()) &&
             !(first == "IDCONTOUR" && !m_strIdContour.IsEmpty())) {
    return 1;
  }
  // The object is the one named (none: a new plot on the contour), never a row whose number reads
  // like the contour handed.
  const CString named = first == "CODCADAST" ? m_strCodCadast : m_strIdContour;
  if (!named.IsEmpty()) m_sCaption = named;
  m_asKeyIn[0] = named;
  if (m_nKeys > 0 && m_asKeyField[0].CompareNoCase(first) == 0) m_asKeyVal[0] = named;
  SetKeyVal(m_sTabl, first, named);
  SetFieldRead(m_sTabl, first, named);
  return 1;
}

void CInpPaspDlg::CaptionCadastre() {
  CString table = m_sTabl;
  table.Trim();
  if (m_nTypInp != 33 || table.CompareNoCase("ZULINE") != 0 || !m_strCodCadast.IsEmpty() ||
      m_sFilter.IsEmpty())
    return;
  CString number;
  if (GetSqlStrDb(m_pDBNet, "SELECT CodCadast AS [StrVALUE] FROM " + m_sTabl + " WHERE " + m_sFilter,
                  &number) &&
      !number.Trim().IsEmpty()) {
    m_strCodCadast = number;
    m_sCaption = number;
  }
}

int CInpPaspDlg::OpenFormTabl() {
  m_sTabl = m_sTablLevel;
  for (int i = 0; i < m_nKeys; ++i) {
    SetKeyVal(m_sTabl, m_asKeyField[i], m_asKeyVal[i]);
    SetFieldRead(m_sTabl, m_asKeyField[i], m_asKeyVal[i]);
  }
  if (!KeyCadastre() || !KeyConsumerByCode()) return 0;
  const int found = LoadTablRow(m_sTabl);
  m_sTablOpen.Empty();
  if (found < 0) return 0;
  if (found) CaptionCadastre();
  m_sRowJustRead = found ? m_sTabl + "\n" + m_sFilter : CString();
  // A new object starts from the values of the row last written in this table.
  if (!found && m_nFormMode == 0 && !m_bPrepare && m_bYesDefault) ReadPrevRow(m_sTabl);
  m_bRowFound = found;
  // Whether a water network's sites carry their own resistance factor (the local resistances'
  // button of a site form then stays as the resistance form leaves it).
  if (m_nTypInp == 2 && m_nSystem == 2) {
    m_bSiteHasKL = 0;
    for (const CString& name : TablCols("SITE"))
      if (name.CompareNoCase("KL") == 0) m_bSiteHasKL = 1;
  }
  // A branch whose sites are on one side only: the user may have them copied to the other, and the
  // run then ends. The creator's check for the object's row asks nothing.
  m_bSiteCopyEnd = 0;
  if (!m_bOneTabl && OfferSiteCopy() != 0) return 1;
  if (found) ReadObjRowVals();
  // An equipment form in a special mode on an existing object that is not marked as entered.
  m_bFreeInput = 0;
  if (found && m_nTypInp == 3 && m_nWhatEq != 0) {
    CString input;
    // A yes/no column reads -1 for yes.
    const int entered = FindRowVal(m_sTabl, "INPUT", &input) ? std::atoi(input) : 1;
    if (entered != 1 && entered != -1) m_bFreeInput = 1;
  }
  m_bNew = 0;
  if (m_nFormMode != 3) m_nFormMode = found ? 1 : 0;
  // The object's first key field and value: the consumer and state readers filter by them.
  m_sKeyField1 = m_nKeys ? m_asKeyField[0] : CString();
  m_sKeyField1.MakeUpper();
  m_sKeyVal1 = m_nKeys ? m_asKeyVal[0] : CString();
  return 1;
}

BYTE CInpPaspDlg::SearchEquipKey() {
  // Asked afresh by each run: the texts this run was handed decide.
  m_bSearchKey = 0;
  if (m_nTypInp != 3) return 1;
  int slot = -1;
  if (m_nPart == 3 && m_asKeyIn[2].IsEmpty()) slot = 2;
  if (m_nPart == 2 && m_asKeyIn[1].IsEmpty()) slot = 1;
  if (slot < 0) return 1;
  m_bSearchKey = 1;
  CUnivDoc search;
  search.m_pDocDb = m_pDBNet;
  search.m_pCityDb = m_pDBCity;
  search.m_strIniFile = m_sIniFile;
  search.m_strIniSection = "Region";
  search.m_strDocLists = m_sTablIn;
  search.m_nResultMode = 1;
  search.m_byColMode = m_nCountFirst;
  const int cols = m_nMainKey > CUnivDoc::kCols ? static_cast<int>(CUnivDoc::kCols) : m_nMainKey;
  for (int i = 0; i < cols; ++i) search.m_astrColName[i] = m_asMainKey[i];
  search.m_nColCount = static_cast<BYTE>(cols);
  search.m_strNodeValue = search.m_strNodeValue2 = m_asKeyIn[slot - 1];
  int found = 0;
  do {
    m_bSearchBack = m_bSearchDocOther = 0;
    found = search.CallSearch();
    m_bSearchBack = search.m_bBack;
    m_bSearchDocOther = search.m_bDocOther;
  } while (m_bSearchBack && search.m_nDocCount == 0);
  if (!found || cols == 0) return 0;
  // The equipment's own text is the key value at the text's place, or the main key's last one
  // where the key has fewer fields; every key value chosen keys the form's row.
  const int at = slot < cols ? slot : cols - 1;
  CString text = search.m_astrColValue[at];
  text.Trim();
  if (text.IsEmpty()) return 0;
  m_asKeyIn[slot] = text;
  m_sCaption += " " + text;
  for (int i = 0; i < cols; ++i) {
    CString value = search.m_astrColValue[i];
    value.Trim();
    if (value.IsEmpty()) continue;
    int k = 0;
    while (k < m_nKeys && m_asKeyField[k].CompareNoCase(m_asMainKey[i]) != 0) ++k;
    if (k == m_nKeys) {
      if (m_nKeys >= kMaxKeys) continue;
      m_asKeyField[m_nKeys++] = m_asMainKey[i];
    }
    m_asKeyVal[k] = value;
  }
  return 1;
}

int CInpPaspDlg::PrepLevelTabl() {
  const CString justRead = m_sRowJustRead;
  m_sRowJustRead.Empty();
  CString table;
  if (!GetTablName(m_nTablIdCur, &table)) return 0;
  m_sTabl = table;
  // The table in hand for the column rules, until the finish meets the columns' own tables.
  m_sSiteTabl = table;
  if (!FormKeyTabl(table)) return 0;
  // The first level of a form being opened: the row OpenFormTabl read a moment ago, with the same
  // keys, is not read a second time.
  const CString filter = FormFilterTabl(table);
  if (!justRead.IsEmpty() && justRead == table + "\n" + filter) {
    m_sFilter = m_sObjFilter = filter;
    return 1;
  }
  return LoadTablRow(table) < 0 ? 0 : 1;
}

CString CInpPaspDlg::NumKeyFilter(CString table, CString field) {
  const CTableKey* key = FindTablKey(table);
  if (!key) return CString();
  field.MakeUpper();
  CTableKey known;
  for (int j = 0; j < key->m_nKey && key->m_asKeyField[j] != field; ++j) {
    known.m_asKeyField[known.m_nKey] = key->m_asKeyField[j];
    known.m_abKeyType[known.m_nKey] = key->m_abKeyType[j];
    known.m_asKeyVal[known.m_nKey] = key->m_asKeyVal[j];
    ++known.m_nKey;
  }
  return KeyFilter(known);
}

int CInpPaspDlg::NewNumKey(CString table, CString field, long* number) {
  const CString within = NumKeyFilter(table, field);
  Rows rows;
  if (!ReadRows(m_pDBNet,
                "SELECT MAX(" + field + ") AS MAXKEY FROM " + table + (within.IsEmpty() ? CString() : " WHERE " + within),
                {"MAXKEY"}, rows))
    return 0;
  *number = (rows.empty() || rows[0][0].IsEmpty() ? 0 : std::atol(rows[0][0])) + 1;
  return 1;
}
