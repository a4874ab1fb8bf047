// Edits of screen objects: the change list of the document, writing each operation to the screen
// tables through the map's graphic-structure writer, and undoing the last operation.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/MessageBox.h"
#include "krenolt/EditSql.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrTool.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/DynDel.h"
#include "semvolt/Grafstr.h"

namespace {
int StateOf(const CScrObj* e) { return e->GetMark() % 100; }
bool IsFirstOfOperation(const CScrObj* e) { return (e->GetMark() % 1000) / 100 == 0; }
bool IsWritten(const CScrObj* e) { return e->GetMark() >= 1000; }
}  // namespace

CScrObj* CKrenoltDoc::SaveForUndo(CScrObj* obj) { return AddToChangeList(obj, -1, true); }

CScrObj* CKrenoltDoc::LogChange(CScrObj* obj, bool first, int state, bool copy) {
  if (state == -1) state = obj->GetMark();
  if (!first) state += 100;
  return AddToChangeList(obj, state, copy);
}

CScrObj* CKrenoltDoc::AddToChangeList(CScrObj* obj, int state, bool copy) {
  // A label read from the map carries what it names only in its label table's row: the entry takes
  // it along, so that a deletion undone writes the label back naming the same object.
  if (IsVidobjText(obj->m_VIDOBJ) && obj->m_NUM > 0) CompleteLabelData(obj);
  CScrObj* entry = obj;
  if (copy) {
    entry = new CScrObj;
    entry->CopyFrom(*obj);
    entry->m_RECT = obj->m_RECT;
    entry->m_FLAGS = obj->m_FLAGS & SF_BOUNDS;
  }
  m_ChangeList.AddTail(entry);
  if (state != -1) entry->SetMark(state);
  return entry;
}

int CKrenoltDoc::FlushGraphChanges() { return WriteChanges(2, false); }

bool CKrenoltDoc::GetRgrafstr(int mode, int level, Cgrafstr** writer) {
  int group = -1, region = -1;
  if (!GetNregTyp(level, group, region)) return false;
  const bool town = IsGrupregTown(group);
  Cgrafstr*& slot = town ? m_pGrafWriterTown : m_pGrafWriter;
  // Inside an edit, on the connection its base runs on there.
  CDatabNet* const own = town ? GetCurDB(2) : GetCurScrDB(4);
  CDatabNet* const base = EditBase(own);
  if (mode == 1 || (mode == 2 && (!slot || slot->m_pGraphics != base))) {
    delete slot;
    slot = new Cgrafstr(base, town ? "scrc" : "scr", 0, GetCurDB(6));
    slot->m_pRoute = &EditBase;
    slot->m_pRouteName = &EditTableName;
  }
  *writer = slot;
  return true;
}

void CKrenoltDoc::EndGrafWriter(int which, bool) {
  if (which == 0 || which == 2) {
    delete m_pGrafWriterTown;
    m_pGrafWriterTown = nullptr;
  }
  if (which == 1 || which == 2) {
    delete m_pGrafWriter;
    m_pGrafWriter = nullptr;
  }
}

bool CKrenoltDoc::TakesPendingArea(const CScrObj* obj, int state) const {
  return obj->m_VIDOBJ == VID_LINE && (state == 1 || state == 5) && m_nPendingArea > 0 &&
         obj->GetTplineModeadr(nullptr);
}

int CKrenoltDoc::WriteObject(Cgrafstr* w, CScrObj* obj, int state) {
  const MAPENV& env = MapEnv();
  // A writer serves every object of a run: nothing of the object before is carried over.
  w->StartObject();
  w->m_nSqWidth = env.sizx;
  w->m_nSqHeight = env.sizy;
  w->m_dScale = 1000.0;
  w->m_bDoubles = 0;
  w->VIDOBJ = obj->m_VIDOBJ;
  w->NUM = obj->m_NUM;
  w->TYPE = obj->m_TYPE;
  w->NAME = obj->m_NAME;
  w->m_nInvalv = BYTE(obj->GetSubCode());
  w->DLEVEL = obj->m_DLEVEL;
  w->m_bClosed = obj->IsClosed();
  w->m_nOperation = state;
  int n = obj->m_NUMPOINT;
  if (obj->m_VIDOBJ == VID_EDGE) n = 2;
  if (obj->m_VIDOBJ == VID_ICON || IsVidobjText(obj->m_VIDOBJ)) n = 3;
  n = std::min<int>(n, int(obj->m_XY.GetSize()));
  w->m_points.SetSize(n);
  for (int i = 0; i < n; ++i) w->m_points[i] = obj->m_XY[i];
  w->NUMPOINT = n;
  w->m_nNodeForm = 0;
  w->m_dHalf = 0;
  w->m_dPosition = 0;
  if (obj->m_VIDOBJ == VID_NODE) {
    CORRESP c;
    if (FindCorresp(obj->m_CNNUM, obj->m_TYPE, c)) {
      w->m_nNodeForm = c.TYPESCR;
      w->m_dHalf = c.SIZNODE;
    }
  }
  if (obj->m_VIDOBJ == VID_EDGE && obj->GetSubCode() && obj->m_XY.GetSize() > 2) {
    w->m_dPosition = obj->m_XY[2].x / 1000.0;
    // An edge with equipment: its third point holds the symbol's size, which gives the figure its
    // size (without it the edge is refused as having none).
    w->m_dHalf = obj->m_XY[2].x / 2000.0;
  }
  if (IsVidobjText(obj->m_VIDOBJ) && state != 4) {
    w->m_nParent = obj->GetNameOwnerNum() < 0 ? 0 : obj->GetNameOwnerNum();
    w->NUMADD = BYTE(std::max(0, obj->GetNameNumadd()));
    // A new label takes the next copy number; one an undo brings back keeps its own.
    w->NCOPY = state == 5 && !m_bRestoring ? 0 : std::max(0, obj->GetNameNcopy());
    w->NFIRST = BYTE(std::max(0, obj->GetNameNfirst()));
  }
  // Lines, icons, contours and labels take a number of the writer when they are new.
  const bool numbered = obj->m_VIDOBJ == VID_LINE || obj->m_VIDOBJ == VID_ICON || obj->m_VIDOBJ == VID_CONTOUR ||
                        IsVidobjText(obj->m_VIDOBJ);
  // A new line takes the writer's next number; one an undo brings back keeps its own, which its
  // name labels and address rows name.
  if (state == 5 && obj->m_VIDOBJ == VID_LINE && !m_bRestoring) w->NUM = 0;
  // A line of an addressed type takes the work area chosen for it (once: a later edit of another
  // line keeps that line's own area).
  const bool addressed = TakesPendingArea(obj, state);
  if (addressed) w->NUMAREA = m_nPendingArea;
  int rc = w->writgraf();
  if (rc != 0) {
    CString text;
    text.Format("Ошибка %d записи графики: %s (база %d, вид %d, номер %d)", rc, w->m_strError.GetString(),
                int(obj->m_NREG), int(obj->m_VIDOBJ), obj->m_NUM);
    AfxMessageBox(text);
    return 0;
  }
  if (addressed) {
    if (state == 5) m_nNameNum = int(w->NUMAREA);
    m_nPendingArea = 0;
  }
  if (state == 5 && numbered && w->NUM > 0 && obj->m_NUM != int(w->NUM)) {
    // The writer gave the new object its number: the document's object takes it too.
    if (obj->m_NUM == 0)
      if (CScrObj* live = FindScrObj(obj->m_NREG, obj->m_VIDOBJ, 0)) live->m_NUM = int(w->NUM);
    obj->m_NUM = int(w->NUM);
  }
  return 1;
}

int CKrenoltDoc::WriteScrObjToBase(bool single, CScrObj* obj, bool syncLive, int state) {
  if (state == 0) return 1;
  if (state != 1 && state != 4 && state != 5) return 3;
  Cgrafstr* w = nullptr;
  if (!GetRgrafstr(single ? 1 : 2, obj->m_DLEVEL, &w) || !w) return -1;
  CScrObj* target = obj;
  if (state == 1 && syncLive) {
    // The object is near where the entry saved it (a moved one is in the index's moving list).
    target = FindNearObj(this, obj->m_NREG, obj->m_VIDOBJ, obj->m_NUM, obj->m_RECT, 100.0);
    if (!target) return 2;
  }
  int r = WriteObject(w, target, state);
  if (single) EndGrafWriter(2, true);
  return r;
}

// The databases the writers of an operation use, in one transaction for the whole operation: every
// base commits or none does. `writes` holds each entry with the operation its writer runs (1
// change, 4 delete, 5 new). An operation on the objects of one base runs on that base alone. One on
// both the graphics and the town base runs on one connection with the other base's tables its
// writer reaches joined into it: the screen tables and the tables the cascade deletion of a deleted
// line, label, icon or contour reaches in that base (its deleter then runs on the joined
// connection). That is the graphics connection, or the town's where the operation writes a town
// line's address area: both bases have an `arealine`, and the base whose writer writes its own
// keeps the name on its own connection; a table of the other base that only its cascades reach
// and whose name the first base has too (the other `arealine`) is joined under another name, which
// the deleter asks for (EditTableName). A cascade on a third base (a contour's, on the network)
// runs on the operation's connection where that reaches or joins its tables, else outside the
// operation as before. Where the join cannot be (a server, a name clash of the writers' own
// tables, a cascade that cannot be read), on both connections.
struct CKrenoltDoc::OperationTransaction {
  EditTransaction bases;
  OperationTransaction(const CKrenoltDoc& doc, const std::vector<std::pair<const CScrObj*, int>>& writes) {
    struct Side {
      CDatabNet* db;
      const char* suffix;
      bool any = false;
      bool area = false;  // its writer writes a line's address area (its own `arealine`)
      std::vector<int> deleted;
      std::vector<CString> names;     // the tables its writer writes
      std::vector<CString> cascades;  // the tables of its base only its cascades reach
    };
    Side graphics{GetCurScrDB(4), ""}, town{GetCurDB(2), "c"};
    for (auto [e, op] : writes) {
      int group = -1, region = -1;
      if (op != 1 && op != 4 && op != 5) continue;
      if (!GetNregTyp(e->m_DLEVEL, group, region)) continue;
      Side& side = IsGrupregTown(group) ? town : graphics;
      side.any = true;
      if (doc.TakesPendingArea(e, op)) side.area = true;
      const int kind = e->m_VIDOBJ;
      if (op == 4 && std::find(side.deleted.begin(), side.deleted.end(), kind) == side.deleted.end())
        side.deleted.push_back(kind);
    }
    auto has = [](const std::vector<CString>& names, const CString& name) {
      return std::any_of(names.begin(), names.end(), [&](const CString& n) { return n.CompareNoCase(name) == 0; });
    };
    // The cascades of the deletions: a base's own tables go with its side, a third base's apart.
    bool readable = true;
    std::vector<std::pair<CDatabNet*, std::vector<CString>>> third;
    for (Side* side : {&graphics, &town}) {
      const CString sfx(side->suffix);
      side->names = {"scr" + sfx, "scr" + sfx + "xy", "scr" + sfx + "sq", "grafpl" + sfx, "grafnam" + sfx, "icon" + sfx};
      if (side->area) side->names.emplace_back("arealine");
      for (int kind : side->deleted) {
        std::unique_ptr<DynDel> del(Cgrafstr::NewCascade(kind, side->suffix));
        if (!del) continue;
        // A deleter that cannot read its relations fails the writer's deletion (delgraf) anyway.
        if (!del->m_strError.IsEmpty() && del->NodeCount() <= 1 && del->Node(0).columns.GetSize() == 0)
          readable = false;
        std::vector<CString>* into = &side->cascades;
        if (del->DataBase() != side->db) {
          auto it = std::find_if(third.begin(), third.end(), [&](const auto& t) { return t.first == del->DataBase(); });
          if (it == third.end()) it = third.insert(third.end(), {del->DataBase(), {}});
          into = &it->second;
        }
        for (int i = 0; i < del->NodeCount(); ++i)
          if (!has(*into, del->Node(i).table) && (into != &side->cascades || !has(side->names, del->Node(i).table)))
            into->push_back(del->Node(i).table);
      }
    }
    auto pointers = [](const std::vector<CString>& names) {
      std::vector<const char*> p;
      for (const CString& n : names) p.push_back(n.GetString());
      return p;
    };
    const bool both = graphics.any && town.any;
    const bool townFirst = town.any && (!graphics.any || town.area);
    Side& first = townFirst ? town : graphics;
    Side& second = townFirst ? graphics : town;
    bases.Begin(first.db, -1);
    if (both) {
      if (!readable) {
        bases.Begin(second.db, -1);
      } else {
        std::vector<CString> reached = second.names;
        reached.insert(reached.end(), second.cascades.begin(), second.cascades.end());
        bases.Join(second.db, pointers(reached), pointers(second.cascades), -1);
      }
    }
    if (!readable) return;
    // Not reached: that deleter stays on its own base, outside the operation, as before.
    for (const auto& [db, names] : third) bases.Reach(db, pointers(names));
  }
  bool Commit() { return bases.Commit(); }
};

void CKrenoltDoc::RemoveLiveObject(CScrObj* live, POSITION pos) {
  for (POSITION v = GetFirstViewPosition(); v;)
    if (auto* view = DYNAMIC_DOWNCAST(CKrenoltView, GetNextView(v))) {
      view->InvalidateObj(live, TRUE, TRUE);
      if (POSITION s = view->m_listSel.Find(live)) view->m_listSel.RemoveAt(s);
    }
  if (POSITION s = m_SelList.Find(live)) m_SelList.RemoveAt(s);
  if (POSITION s = m_LinkedList.Find(live)) m_LinkedList.RemoveAt(s);
  if (POSITION s = m_DynList.Find(live)) m_DynList.RemoveAt(s);
  RemoveScrObjAt(pos, nullptr);
  live->Delete();
}

// Brings the document's objects back to what an entry recorded before its operation.
void CKrenoltDoc::RevertEntryOnScreen(CScrObj* e) {
  POSITION pos = nullptr;
  CScrObj* live = FindScrObj(e->m_NREG, e->m_VIDOBJ, e->m_NUM, &pos);
  switch (StateOf(e)) {
    case 1:
      if (live) {
        live->CopyFrom(*e);
        live->SetMark(0);
        live->SetPosition(nullptr);
        MoveToIndexExtra(live);
      }
      break;
    case 4: {
      auto* back = new CScrObj;
      back->CopyFrom(*e);
      back->SetMark(0);
      back->SetPosition(nullptr);
      AddScrObj(back);
      MoveToIndexExtra(back);
      break;
    }
    case 5:
      if (live) RemoveLiveObject(live, pos);
      break;
    default:
      break;
  }
}

int CKrenoltDoc::WriteChanges(int pass, bool removeWritten) {
  if (!MapEnv().graphicInput) return -1;
  if (m_ChangeList.IsEmpty()) return 0;
  // Every unwritten entry, split into operations, oldest first.
  std::vector<std::vector<POSITION>> operations;
  std::vector<POSITION> current;
  for (POSITION pos = m_ChangeList.GetTailPosition(); pos;) {
    POSITION here = pos;
    CScrObj* e = m_ChangeList.GetPrev(pos);
    if (IsWritten(e)) break;
    current.push_back(here);
    if (IsFirstOfOperation(e)) {
      operations.insert(operations.begin(), current);
      current.clear();
    }
  }
  if (!current.empty()) operations.insert(operations.begin(), current);
  if (pass == 1) {
    int n = 0;
    for (auto& op : operations) n += int(op.size());
    return n;
  }
  int written = 0;
  bool failed = false;
  size_t done = 0;
  for (; done < operations.size() && !failed; ++done) {
    auto& op = operations[done];
    std::vector<std::pair<const CScrObj*, int>> writes;
    for (POSITION pos : op) writes.emplace_back(m_ChangeList.GetAt(pos), StateOf(m_ChangeList.GetAt(pos)));
    OperationTransaction trans(*this, writes);
    int count = 0;
    // Oldest entry first: new objects take the writer's numbers in the order they joined the map.
    for (auto it = op.rbegin(); it != op.rend(); ++it) {
      CScrObj* e = m_ChangeList.GetAt(*it);
      int state = StateOf(e);
      if (state != 1 && state != 4 && state != 5) continue;
      int r = WriteScrObjToBase(false, e, true, state);
      // No writer (a level without layer) or a writer's error: the operation is not written.
      if (r == 0 || r == -1) {
        failed = true;
        break;
      }
      ++count;
    }
    EndGrafWriter(2, !failed);
    if (!failed && !trans.Commit()) failed = true;
    if (failed) break;
    written += count;
    for (POSITION pos : op) {
      CScrObj* e = m_ChangeList.GetAt(pos);
      e->SetMark(e->GetMark() + 1000);
      if (removeWritten) {
        m_ChangeList.RemoveAt(pos);
        delete e;
      }
    }
  }
  if (failed) {
    // The failed operation and the ones after it were rolled back or never written: the map goes
    // back to what the database holds and their entries go.
    for (size_t i = operations.size(); i > done;) {
      --i;
      for (POSITION pos : operations[i]) {
        CScrObj* e = m_ChangeList.GetAt(pos);
        RevertEntryOnScreen(e);
        m_ChangeList.RemoveAt(pos);
        delete e;
      }
    }
    UpdateViews(false);
    AfxMessageBox("Изменения графики не записаны в базу; карта показывает то, что в базе.");
  }
  return written;
}

int CKrenoltDoc::UndoLastChange() {
  FlushGraphChanges();
  if (m_ChangeList.IsEmpty()) return 0;
  // The last operation, newest entry first. Entries that record no change (a selection mark kept
  // before an edit that never came) are dropped on the way and end nothing.
  std::vector<POSITION> op;
  for (POSITION pos = m_ChangeList.GetTailPosition(); pos;) {
    POSITION here = pos;
    CScrObj* e = m_ChangeList.GetPrev(pos);
    op.push_back(here);
    const int state = StateOf(e);
    if ((state == 1 || state == 4 || state == 5) && IsFirstOfOperation(e)) break;
  }
  // Undone: a change is written back as a change, a deletion as a new object, a new one deleted.
  std::vector<std::pair<const CScrObj*, int>> writes;
  for (POSITION pos : op) {
    const CScrObj* e = m_ChangeList.GetAt(pos);
    const int state = StateOf(e);
    writes.emplace_back(e, state == 4 ? 5 : state == 5 ? 4 : state);
  }
  OperationTransaction trans(*this, writes);
  bool failed = false;
  m_bRestoring = true;
  for (POSITION pos : op) {
    CScrObj* e = m_ChangeList.GetAt(pos);
    int state = StateOf(e);
    int r = 1;
    if (state == 1) {
      r = WriteScrObjToBase(false, e, false, 1);
    } else if (state == 4) {
      CScrObj copy;
      copy.CopyFrom(*e);
      r = WriteScrObjToBase(false, &copy, false, 5);
      e->m_NUM = copy.m_NUM;  // an object written anew may take a new number
    } else if (state == 5) {
      r = WriteScrObjToBase(false, e, false, 4);
    }
    if (r == 0 || r == -1) {
      failed = true;
      break;
    }
  }
  m_bRestoring = false;
  EndGrafWriter(2, !failed);
  if (failed || !trans.Commit()) {
    AfxMessageBox("Отмена не записана в базу; карта не изменена.");
    return 0;
  }
  for (POSITION pos : op) {
    CScrObj* e = m_ChangeList.GetAt(pos);
    RevertEntryOnScreen(e);
    m_ChangeList.RemoveAt(pos);
    delete e;
  }
  for (POSITION v = GetFirstViewPosition(); v;)
    if (auto* view = DYNAMIC_DOWNCAST(CKrenoltView, GetNextView(v))) view->m_listSel.RemoveAll();
  UpdateViews(false);
  return 0;
}
