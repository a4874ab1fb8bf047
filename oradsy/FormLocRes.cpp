// The local resistances of a site (SITELR): the class list the user counts from, and the rows
// of the site written or deleted in one transaction.
#include <cstdlib>

#include "FieldTransaction.h"
#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/LocResDialogs.h"
#include "oradsy/Recordsets.h"
#include "oradsy/Resource.h"

namespace {

// Sends one statement with its numbers bound to the ? marks in the order given. Each value travels
// as text, and the parallel asNumber entry marks it as numeric, so both arrays must stay the same
// length. Callers take a result of 1 as success and anything else as failure.
int Exec(CDatabNet* db, const CString& sql, std::initializer_list<long> numbers) {
  CStringArray values;
  CArray<int, int> asNumber;
  for (long n : numbers) {
    CString v;
    v.Format("%ld", n);
    values.Add(v);
    asNumber.Add(1);
  }
  return db->ExecuteBoundNet(sql, values, asNumber);
}

}  // namespace

// Reads from the current position of m_pRecLocRes to its end and appends code, name and
// coefficient at the same index of three arrays. It clears nothing, so the caller empties the
// arrays first. A null recordset adds no rows.
int CInpPaspDlg::ReadLocResList() {
  int count = 0;
  for (; m_pRecLocRes && !m_pRecLocRes->IsEOF(); m_pRecLocRes->MoveNext()) {
    m_anLocRes2.Add(m_pRecLocRes->m_CODLR);
    m_asLocResVal1.Add(m_pRecLocRes->m_NAMLR);
    CString coef;
    coef.Format("%f", m_pRecLocRes->m_LOCRES);
    m_asLocResVal2.Add(coef);
    ++count;
  }
  // The blank entry has code 0 and an empty coefficient, and it is included in the returned count.
  if (m_nSystem == 1 || m_nSystem == 2) {
    m_anLocRes2.Add(0);
    m_asLocResVal1.Add(CString());
    m_asLocResVal2.Add(CString());
    ++count;
  }
  return count;
}

// On system 1 with a TFB only that side's rows go; otherwise all rows of the branch do.
bool CInpPaspDlg::DelSiteLR() {
  const long branch = std::atol(GetKeyVal("SITE", "NBRANCH"));
  CString tfb = m_nSystem == 1 ? GetKeyVal("SITE", "TFB") : CString();
  if (tfb.IsEmpty()) {
    m_sTablSql = "DELETE FROM SITELR WHERE NBRANCH=?";
    return Exec(m_pDBNet, m_sTablSql, {branch}) == 1;
  }
  m_sTablSql = "DELETE FROM SITELR WHERE NBRANCH=? AND TFB=?";
  return Exec(m_pDBNet, m_sTablSql, {branch, std::atol(tfb)}) == 1;
}

// Replaces the site's rows by deleting and then inserting. Counts come from m_anLocRes1 and codes
// from the same index of m_anLocRes2; for a compensator the single code is already in
// m_nLocResCode. Once the transaction has begun, each exit goes through Finish, with false for any
// failed statement, so the delete is not kept without its inserts.
bool CInpPaspDlg::WrSiteLR() {
  if (!m_pDBNet) return false;
  // The rows written here replace those a change of the site's form was to delete.
  QueueSiteLRDelete(false);
  SiteTransaction trans(m_pDBNet);
  if (!trans.Begun()) return false;
  // Other systems have no side, so one delete ahead of the loop is enough. System 1 deletes inside
  // the loop, once per side.
  if (m_nSystem != 1 && !DelSiteLR()) return trans.Finish(false);
  // A symmetric heating site has its rows on both pipes; the write has made both sides' site rows
  // by the time a new site's resistances are written after it.
  const int sides = m_nSymSite && m_nSystem == 1 ? 2 : 1;
  const long branch = std::atol(GetKeyVal("SITE", "NBRANCH"));
  int side = m_nSystem == 1 ? std::atoi(GetKeyVal("SITE", "TFB")) : 0;
  const bool compensator = m_nSystem == 1 && m_aSrcByte.NFORM == 2;
  const int entries = compensator ? 1 : static_cast<int>(m_anLocRes1.GetSize());
  for (int k = 0; k < sides; ++k) {
    // The second pass takes the opposite pipe: 1 becomes 2 and 2 becomes 1. Any other value stays,
    // and that pass then clears and rewrites the same rows instead of doubling them.
    if (k == 1) side = side == 1 ? 2 : side == 2 ? 1 : side;
    if (m_nSystem == 1) {
      m_sTablSql = "DELETE FROM SITELR WHERE NBRANCH=? AND TFB=?";
      if (Exec(m_pDBNet, m_sTablSql, {branch, side}) != 1) return trans.Finish(false);
    }
    for (int i = 0; i < entries; ++i) {
      int count = 1;
      if (!compensator) {
        count = m_anLocRes1[i];
        m_nLocResCode = i < m_anLocRes2.GetSize() ? m_anLocRes2[i] : 0;
      }
      // A zero count is stored as no row at all. Counts 0, 2, 0 for codes 11, 12, 0 insert just
      // code 12 with NUMLR 2.
      if (count == 0) continue;
      if (m_nSystem == 1) {
        m_sTablSql = "INSERT INTO SITELR (NBRANCH, TFB, CODLR, NUMLR) VALUES (?, ?, ?, ?)";
        if (Exec(m_pDBNet, m_sTablSql, {branch, side, m_nLocResCode, count}) != 1) return trans.Finish(false);
      } else {
        m_sTablSql = "INSERT INTO SITELR (NBRANCH, CODLR, NUMLR) VALUES (?, ?, ?)";
        if (Exec(m_pDBNet, m_sTablSql, {branch, m_nLocResCode, count}) != 1) return trans.Finish(false);
      }
    }
  }
  return trans.Finish(true);
}

namespace {

// At most five texts of a classifier class, in code order; 0 and a message when it has none.
int ReadClassTexts(CDatabNet* db, const CString& sql, const CString& table, const CString& which,
                   CString* texts) {
  oradsy::Rows rows;
  // A failed read also gives 0, but without the message below.
  if (!oradsy::ReadRows(db, sql, 1, rows)) return 0;
  if (rows.empty()) {
    CString none;
    none.LoadString(IDS_OR_NO_ROWS);
    AfxMessageBox(table + " " + none + " " + which, MB_ICONEXCLAMATION);
    return 0;
  }
  int n = 0;
  for (const auto& r : rows) {
    // InputSiteLocRes reads these arrays up to index 4, so a sixth row must not be stored. Entries
    // past the returned count keep what they held.
    if (n == 5) break;
    texts[n++] = r[0];
  }
  return n;
}

}  // namespace

int CInpPaspDlg::ReadCodTechNames(int classId, CString* names) {
  m_nCodClas = classId;
  if (!OpenCodTechClass()) return 0;
  int n = 0;
  for (const auto& row : m_codTechRows) {
    if (n == 5) break;
    names[n++] = row.second;
  }
  return n;
}

int CInpPaspDlg::ReadGlobNamTexts(int classId, CString* texts) {
  m_nCodClas = classId;
  CString sql, which;
  sql.Format("SELECT ClassValue FROM MetaGlobNam WHERE ClassID=%d ORDER BY ClassValueID", classId);
  which.Format("MetaGlobNam.ClassID=%d", classId);
  return ReadClassTexts(m_pDBMeta, sql, "MetaGlobNam", which, texts);
}

// Returns -1 when a recordset does not open, which differs from the smallest good result, 1 for
// the blank entry alone.
int CInpPaspDlg::ReadLocResByDiam(int diam) {
  // The system-3 classes: per resistance type the row of the site's diameter, else the last row
  // below it; a type whose rows all lie above it gives nothing. Then the blank entry.
  CRecLocResCls types(m_pDBMeta, "LOCRESG", 3);
  // Descending order puts the highest type number in the first row, which bounds the loop below.
  // Gaps in the numbering do no harm, since a type without rows chooses nothing.
  types.m_strSort = "TLR DESC";
  if (types.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
  const int highest = types.IsEOF() ? 0 : types.m_TLR;
  types.Close();
  int count = 0;
  for (int t = 1; t <= highest; ++t) {
    CRecLocResCls rows(m_pDBMeta, "LOCRESG", 3);
    rows.m_strFilter.Format("TLR=%d", t);
    // The scan relies on ascending diameters. With rows at 50, 100 and 150, a diameter of 120
    // takes 50, overwrites it with 100 and stops at 150; a diameter of 100 stops on its exact row.
    rows.m_strSort = "DIAM";
    if (rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
    bool chosen = false;
    int code = 0;
    CString name, coef;
    for (; !rows.IsEOF() && rows.m_DIAM <= diam; rows.MoveNext()) {
      chosen = true;
      code = rows.m_CODLR;
      name = rows.m_NAMLR;
      coef.Format("%f", rows.m_LOCRES);
      if (rows.m_DIAM == diam) break;
    }
    if (!chosen) continue;
    m_anLocRes2.Add(code);
    m_asLocResVal1.Add(name);
    m_asLocResVal2.Add(coef);
    ++count;
  }
  m_anLocRes2.Add(0);
  m_asLocResVal1.Add(CString());
  m_asLocResVal2.Add(CString());
  return count + 1;
}

namespace {

// The SITELR rows of the site in hand: its branch, and its pipe side on heating networks.
CString SiteLRFilter(CInpPaspDlg& form) {
  CString filter;
  filter.Format("NBRANCH=%ld", std::atol(form.GetKeyVal("SITE", "NBRANCH")));
  const CString tfb = form.m_nSystem == 1 ? form.GetKeyVal("SITE", "TFB") : CString();
  if (!tfb.IsEmpty()) {
    CString side;
    side.Format(" AND TFB=%ld", std::atol(tfb));
    filter += side;
  }
  return filter;
}

}  // namespace

INT_PTR CInpPaspDlg::RunLocResDlg(CDialLocRes& dlg) {
  return dlg.DoModal();
}

INT_PTR CInpPaspDlg::RunCountGrid(CDialFont& dlg) {
  return dlg.DoModal();
}

// Does nothing for an unknown column or one whose type is not 2. SetColNumber receives the
// formatted text, not the value, so the format's rounding carries over: with "%.2f", 1.257 is
// passed on as 1.26.
void CInpPaspDlg::SetColReal(CString field, float value) {
  const int k = FindCol(field);
  if (k < 0 || m_abColType[k] != 2) return;
  m_asColVal[k].Format(m_asColFormat[k].IsEmpty() ? "%f" : m_asColFormat[k].GetString(), double(value));
  m_asColVal[k].Trim();
  SetColNumber(k, m_asColVal[k]);
}

// Gathers the choice or the counts, writes the rows of an existing site, and sets the columns
// last. Cancelling a dialog or a failed read returns false before any row or column is changed.
bool CInpPaspDlg::InputSiteLocRes() {
  // The readers below only append, so entries of an earlier call would otherwise shift the indexes
  // shared by the four arrays.
  m_anLocRes1.RemoveAll();
  m_anLocRes2.RemoveAll();
  m_asLocResVal1.RemoveAll();
  m_asLocResVal2.RemoveAll();
  float total = 0;
  int entries = 0;
  const bool compensator = m_aSrcByte.NFORM == 2;
  const bool list = m_aSrcByte.NFORM == 3 || m_nSystem == 2 || m_nSystem == 3;
  if (compensator) {
    const int kinds = ReadCodTechNames(1003, m_asLocResHead);
    if (kinds == 0 || ReadGlobNamTexts(1006, m_asLocResText) == 0) return false;
    CDialLocRes choice;
    choice.m_pDB = m_pDBMeta;
    choice.m_nClassCount = static_cast<BYTE>(kinds);
    for (int i = 0; i < 5; ++i) {
      choice.m_asClass[i] = m_asLocResHead[i];
      choice.m_asType[i] = i < 3 ? m_asLocResText[i] : CString();
    }
    choice.m_sDiam = m_sDiamText;
    // Code 0 and class 1 remain the preselection for a new site or one without a stored row.
    m_nLocResCode = 0;
    m_nKnet = 1;
    if (m_nFormMode == 1) {
      CRecSiteLR site(m_pDBNet, m_nSystem);
      site.m_strFilter = SiteLRFilter(*this);
      if (site.OpenNet("", CRecordset::none, "", UINT(-1)) != 1) return false;
      if (!site.IsEOF()) m_nLocResCode = site.m_CODLR;
      site.Close();
      if (m_nLocResCode != 0) {
        CRecLocLoss loss(m_pDBMeta);
        loss.m_strFilter.Format("CODLL=%d", m_nLocResCode);
        if (loss.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
        if (!loss.IsEOF()) m_nKnet = loss.m_KNET;
        loss.Close();
      }
    }
    choice.m_nCode = m_nLocResCode;
    choice.m_nClass = m_nKnet;
    if (RunLocResDlg(choice) != IDOK) return false;
    m_fLocPot = choice.m_fCoef;
    m_nLocResCode = choice.m_nCode;
  }
  if (list) {
    if (m_nSystem == 3) {
      entries = ReadLocResByDiam(std::atoi(m_sDiamText));
      if (entries < 0) return false;
    } else {
      const char* table = m_nSystem == 1 ? "LOCRES" : "LOCRESW";
      CRecLocResCls classes(m_pDBMeta, table, m_nSystem);
      if (classes.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
      // ReadLocResList works through this member, which points at a local recordset and must be
      // reset before that goes out of scope. An empty table skips the call, so not even the blank
      // entry is added.
      m_pRecLocRes = &classes;
      if (!classes.IsEOF()) entries = ReadLocResList();
      m_pRecLocRes = nullptr;
      classes.Close();
    }
    // One zero count per list entry keeps m_anLocRes1 aligned with the codes before stored counts
    // are filled in.
    for (int i = 0; i < entries; ++i) m_anLocRes1.Add(0);
    CRecSiteLR site(m_pDBNet, m_nSystem);
    site.m_strFilter = SiteLRFilter(*this);
    if (site.OpenNet("", CRecordset::none, "", UINT(-1)) != 1) return false;
    for (; !site.IsEOF(); site.MoveNext()) {
      // Code 0 would match the blank entry.
      if (site.m_CODLR == 0) continue;
      for (int i = 0; i < entries; ++i)
        if (m_anLocRes2[i] == site.m_CODLR) {
          m_anLocRes1[i] = site.m_NUMLR;
          break;
        }
    }
    site.Close();
    CDialFont grid;
    grid.m_sCaption = "Ввод количества местных сопротивлений на участке";
    grid.m_asHead[0] = "Вид местного сопротивления";
    grid.m_asHead[1] = "Коэф-т";
    grid.m_asHead[2] = "Кол-во";
    grid.m_nRows = entries;
    grid.m_nCols = 3;
    grid.m_bCompact = 1;
    grid.m_pCounts = &m_anLocRes1;
    grid.m_pNames = &m_asLocResVal1;
    grid.m_pTexts1 = &m_asLocResVal2;
    if (RunCountGrid(grid) != IDOK) return false;
    // Sums count times coefficient: 2 of 0.5 and 1 of 1.5 give 2.5. The blank entry's empty text
    // converts to 0 and adds nothing.
    for (int i = 0; i < m_anLocRes1.GetSize() && i < m_asLocResVal2.GetSize(); ++i)
      total += static_cast<float>(m_anLocRes1[i] * std::atof(m_asLocResVal2[i]));
  }
  // An existing site takes its rows now, before its columns show them: rows the base refuses
  // leave the columns as they were (the finish would write a coefficient its rows do not have).
  // A new site takes them once its row is written (the recalculation after the write writes them).
  if (m_nFormMode == 1 && !WrSiteLR()) {
    CString text;
    text.LoadString(IDS_OR_SITELR_NOT_WRITTEN);
    AfxMessageBox(text, MB_ICONSTOP);
    return false;
  }
  if (m_nFormMode != 1) m_bWrSiteLR = 1;
  if (compensator) {
    SetColStored("LOCPOT", m_fLocPot);
    const int k = FindCol("LOCPOT");
    // The column may be missing or its edit window not created, so both are checked before the
    // focus moves.
    if (k >= 0 && ColEdit(k).m_hWnd) ColEdit(k).SetFocus();
  }
  if (list) {
    SetColStored("LOCRES", total);
    const int k = FindCol("LOCRES");
    if (k >= 0 && ColEdit(k).m_hWnd) ColEdit(k).SetFocus();
  }
  return true;
}
