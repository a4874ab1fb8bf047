// Finishing a name row (form type 4): a new kind whose key (new kind, old number) is taken moves
// the row to a new number, and a new text or kind is carried into the name's map labels. Nothing
// changes before the form's write: the deletion of the old row waits in the finishing queue, the
// label changes in the label queue (run right after the commit).
#include <cstdlib>

#include "oradsy/InpPaspDlg.h"
#include "semvolt/CurBases.h"

namespace {

CString RightTrimmed(CString s) {
  s.TrimRight();
  return s;
}

}  // namespace

int CInpPaspDlg::ButFinName(CString table, CString field, int col) {
  const CString value = m_asColVal[col];
  // The name row is written on the form's base: the key check and the deletion go there too.
  CDatabNet* names = m_pDBNet;
  if (m_nFormMode == 1) {
    const CString numName = m_strNumName.IsEmpty() ? GetKeyVal(table, "NUMNAME") : m_strNumName;
    m_nNumNameOld = std::atol(numName);
    if (field == "TYPNAM") {
      m_nNumTpNam = static_cast<BYTE>(std::atoi(value));
      if (m_nNumTpNam != m_nNumTpNamOld) {
        // The kind and the number are numbers here: nothing the user typed reaches the statement.
        CString sql;
        sql.Format("SELECT COUNT(*) AS [VALUE] FROM LISTNAME WHERE TYPNAM=%d AND NUMNAME=%ld", m_nNumTpNam,
                   m_nNumNameOld);
        const long taken = GetSqlValue(names, sql);
        if (taken < 0) return 0;
        if (taken > 0) {
          CString del;
          del.Format("DELETE FROM LISTNAME WHERE TYPNAM=%d AND NUMNAME=%ld", m_nNumTpNamOld, m_nNumNameOld);
          QueueFinishSql(del);
          // The row is written anew under the next free number of the kind.
          m_nFormMode = 3;
          SetFieldVal(table, "NUMNAME", "", 2);
          SetKeyVal(table, "NUMNAME", "");
          CString kind;
          kind.Format("%d", m_nNumTpNam);
          SetKeyVal(table, "TYPNAM", kind);
          SetFieldVal(table, "TYPNAM", kind, 2);
          // The old row goes in the write, so the form's row is inserted, not updated.
          for (const CString& name : {table, CString(table).MakeUpper(), CString(table).MakeLower()})
            if (POSITION pos = m_lstRowTabl.Find(name)) m_lstRowTabl.RemoveAt(pos);
        }
      }
    }
  }
  if (field == "NAME" && m_nFormMode == 3) {
    SetFieldVal(table, "NUMNAME", "", 2);
    SetKeyVal(table, "NUMNAME", "");
  }
  if (m_nFormMode == 1 && m_nLabels != 0) {
    if (field == "NAME") {
      m_strName = RightTrimmed(value);
      m_strNameOld = RightTrimmed(m_strNameOld);
      if (m_strName != m_strNameOld && (!UpdScrName("NAME") || !UpdGrafNam("NFIRST"))) return 0;
    }
    if (field == "TYPNAM" && m_nNumTpNam != m_nNumTpNamOld) {
      if (!ReadTypNam() || !UpdGrafNam("TYPNAM") || !UpdScrName("TYPNAM")) return 0;
    }
  }
  return 1;
}

CDatabNet* CInpPaspDlg::LabelBase(bool* town) {
  *town = m_nScrBase == m_nScrBaseTown;
  CDatabNet* db = *town ? (m_pDBTown ? m_pDBTown : GetCurDB(2)) : GetCurDB(14);
  if (db && !*town) m_pDBGraph = db;
  return db;
}

BYTE CInpPaspDlg::UpdGrafNam(CString field) {
  bool town = false;
  CDatabNet* db = LabelBase(&town);
  if (!db) return 0;
  const CString table = town ? "grafnamc" : "grafnam";
  for (int i = 0; i < m_nLabels && i < kMaxLabels; ++i) {
    CString sql;
    if (field == "TYPNAM")
      sql.Format("UPDATE %s SET NUMADD=%d, TYPNAM=%d WHERE VIDOBJ=2 AND NUMSCRIPT=%ld", table.GetString(),
                 m_nNumTpNam, m_nTypNam, m_anLabelNum[i]);
    else
      sql.Format("UPDATE %s SET NFIRST=%d, NLAST=%d WHERE VIDOBJ=2 AND NUMSCRIPT=%ld", table.GetString(),
                 m_anLabelFirstNew[i], m_anLabelLastNew[i], m_anLabelNum[i]);
    QueueLabelSql(db, sql);
  }
  return 1;
}

BYTE CInpPaspDlg::UpdScrName(CString field) {
  bool town = false;
  CDatabNet* db = LabelBase(&town);
  if (!db) return 0;
  const CString table = town ? "scrc" : "scr";
  const int ln = m_strName.GetLength(), lo = m_strNameOld.GetLength();
  for (int i = 0; i < m_nLabels && i < kMaxLabels; ++i) {
    CString where;
    where.Format(" WHERE VIDOBJ=2 AND NUM=%ld", m_anLabelNum[i]);
    if (field == "TYPNAM") {
      CString type;
      type.Format("%d", m_nTypNam);
      QueueLabelSql(db, "UPDATE " + table + " SET TYPE=" + type + where);
      continue;
    }
    // The part of the new name the label shows, from the part of the old name it showed.
    int first = m_anLabelFirst[i], last = m_anLabelLast[i];
    CString text;
    if (m_nLabels <= 1 || (first == 1 && last >= lo)) {
      text = m_strName;
      first = 1;
      last = ln;
    } else if (first > ln) {
      text = m_strName;
      first = 1;
      last = ln;
    } else {
      if (last == lo && ln != lo) last = ln;
      if (last > ln) last = ln;
      text = m_strName.Mid(first - 1, last - first + 1);
    }
    m_bLabelRangesNew = 1;
    m_anLabelFirstNew[i] = static_cast<BYTE>(first);
    m_anLabelLastNew[i] = static_cast<BYTE>(last);
    QueueLabelSql(db, "UPDATE " + table + " SET NAME=?" + where, {text});
  }
  return 1;
}
