// Deleting a scheme: its graphic rows, point triples, process-control windows and the node's inner
// edges, and on request the passports of its non-dynamic equipment, in one transaction of the
// network base with bound values; any failure rolls everything back and the document keeps its
// objects.
#include "BoundWriter.h"
#include "ravlet/Commands.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "trosk/AsuRecordsets.h"
#include "trosk/Recordsets.h"
#include "trosk/Trosk.h"

using ravlet::BoundWriter;

std::vector<CString> CTroskDoc::StaticEquipTables() const {
  std::vector<CString> tables;
  CDatabNet* city = GetCurDB(3);
  CDatabNet* net = GetCurDB(4);
  if (!city || !net) return tables;
  // The first row of each kind of the scheme type names the kind's passport table.
  std::map<int, CString> kinds;
  try {
    CWhForTSh rows(city);
    rows.m_strFilter.Format("VIDOBJ=%d AND TYPTROSK=%d", m_nVidObj, int(m_nSxem));
    if (rows.OpenNet(rows.m_strQuery, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
      for (; !rows.IsEOF(); rows.MoveNext())
        if (!kinds.count(rows.m_WHATEQ)) kinds[rows.m_WHATEQ] = rows.m_DATANAME;
      rows.Close();
    }
  } catch (...) {
    return tables;
  }
  for (auto& [kind, name] : kinds) {
    // Valves, pumps and switches are dynamic equipment: their rows belong to the network. Kinds
    // count from 1: a symbol of no kind (0) has no passport.
    if (kind < 1 || kind == 1 || kind == 10 || kind == 80) continue;
    CString table = name;
    table.Trim();
    table.MakeUpper();
    // The name goes into a statement: only a plain name of a table that exists.
    if (!ravlet::IsPlainIdentifier(table) || net->isTable(table) < 0) continue;
    tables.push_back(table);
  }
  return tables;
}

std::vector<CString> CTroskDoc::StaticEquipRowTables() const {
  std::vector<CString> withRows;
  CDatabNet* net = GetCurDB(4);
  for (const CString& table : StaticEquipTables()) {
    try {
      CRecordNet rows(net, table);
      CString sql;
      sql.Format("SELECT NUMNODE FROM %s WHERE NUMNODE=%ld AND VIDOBJ=%d", table.GetString(), m_nNumNode, m_nVidObj);
      if (rows.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) continue;
      if (!rows.IsEOF()) withRows.push_back(table);
      rows.Close();
    } catch (...) {
      // A table that cannot be read so (no such columns) holds no passports of the scheme.
    }
  }
  return withRows;
}

bool CTroskDoc::HasStaticEquipRows() const {
  return !StaticEquipRowTables().empty();
}

bool CTroskDoc::DeleteTrosk() {
  CDatabNet* net = GetCurDB(4);
  if (!net) return false;
  CWaitCursor wait;
  // Asked before the base is touched, so that no transaction waits on the answer.
  std::vector<CString> passports = StaticEquipRowTables();
  if (!passports.empty() &&
      AfxMessageBox(RavletText(IDS_DELETE_PASSPORTS, "На схеме присутствует паспортизированое не динамическое "
                                                  "оборудование. Удалить паспорта?"),
                    MB_YESNO) != IDYES)
    passports.clear();
  CScrGed probe(net, "ScrGed");
  const bool order = probe.m_bNUMORDER;
  const bool triples = net->isTable("ScrGedXY") >= 0;
  bool xyOrder = false;
  if (triples) {
    CScrGedXY xyProbe(net, "ScrGedXY");
    xyOrder = order && xyProbe.isField("NUMORDER") >= 0;
  }
  int asu = 0;
  GetKeyValue(-1, "GENGEN", "ASUTP", 0, asu);
  const bool paramAsu = asu != 0 && net->isTable("PARAMASU") >= 0;
  // A consumer's windows are its order number's where the table has the column, as the save keeps
  // them: the other consumers' windows of the node stay.
  bool asuOrder = false;
  if (paramAsu && m_nVidObj == 35) {
    CParamASU probe(net, 0);
    asuOrder = probe.isField("NUMORDER") >= 0;
  }
  CRavletApp* app = GetRavletApp();
  const bool edges = app && app->m_nGedInstr != 0 && net->isTable("EdgeGed") >= 0;
  const auto key = [&](BoundWriter& w, bool withOrder) -> BoundWriter& {
    w.Num(m_nNumNode).Num(m_nVidObj).Num(m_nSxem);
    if (withOrder) w.Num(m_nNumOrder);
    return w;
  };
  const bool ok = ravlet::InOneTransaction(
      net, "Выполнение транзакции невозможно.\nСхема не удалена.",
      RavletText(IDS_DELETE_FAILED, "Схема не удалена: изменения базы отменены."), [&](BoundWriter& w) {
        if (!key(w, order).Run(CString("DELETE FROM SCRGED WHERE NUMNODE=? AND VIDOBJ=? AND SXEM=?") +
                               (order ? " AND NUMORDER=?" : "")))
          return false;
        if (triples && !key(w, xyOrder).Run(CString("DELETE FROM SCRGEDXY WHERE NUMNODE=? AND VIDOBJ=? AND SXEM=?") +
                                            (xyOrder ? " AND NUMORDER=?" : "")))
          return false;
        if (paramAsu && !key(w, asuOrder).Run(CString("DELETE FROM PARAMASU WHERE NUMNODE=? AND VIDOBJ=? AND SXEM=?") +
                                               (asuOrder ? " AND NUMORDER=?" : "")))
          return false;
        if (edges && !w.Num(m_nNumNode).Run("DELETE FROM EDGEGED WHERE NUMNODE=?")) return false;
        for (const CString& table : passports)
          if (!w.Num(m_nNumNode).Num(m_nVidObj).Run("DELETE FROM " + table + " WHERE NUMNODE=? AND VIDOBJ=?"))
            return false;
        return true;
      });
  if (!ok) return false;
  // Committed: the document forgets what the base no longer holds.
  POSITION pos = GetFirstViewPosition();
  auto* view = pos ? dynamic_cast<CTrosk*>(GetNextView(pos)) : nullptr;
  if (view) view->m_selection.clear();
  for (CDrawObj* o : m_objects) delete o;
  m_objects.clear();
  m_equipStates.clear();
  if (view && ::IsWindow(view->GetSafeHwnd())) view->Invalidate(TRUE);
  m_bNewStateEquip = FALSE;
  return true;
}

void CTroskDoc::OnDeleteTrosk() {
  if (AfxMessageBox(RavletText(IDS_DELETE_SCHEME, "Удалить рисунок") + "  " + GetTitle(),
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // Nothing was deleted after a failure: the scheme stays as it is, and open.
  if (!DeleteTrosk()) return;
  CString close;
  close.Format(RavletText(IDS_CLOSE_DOCUMENT, "Закрыть документ  %s ?"), GetTitle().GetString());
  if (AfxMessageBox(close, MB_YESNO | MB_ICONQUESTION) == IDYES) OnCloseDocument();
}
