// Deletion of network objects through the cascade deleter, and of a branch from the map.
#include "krenolt/NetDelete.h"

#include <algorithm>
#include <vector>

#include "core/MessageBox.h"
#include "krenolt/EditCommands.h"
#include "krenolt/EditSql.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/NodeStructure.h"
#include "krenolt/ScrTool.h"
#include "pelkad/Pelkad.h"
#include "semvolt/CurBases.h"
#include "semvolt/DynDel.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StringRc.h"
#include "ui/CWinApp.h"
#include "../res/links.h"

namespace {

struct KINDTABLE {
  const char* table;
  const char* keys[2];
};
const KINDTABLE kKinds[] = {
    {"branch", {"NBRANCH", nullptr}},     {"node", {"NUMNODE", nullptr}},     {"contour", {"IDCONTOUR", nullptr}},
    {"nodext", {"NBRANCH", "NLINE"}},     {"[brk_bran]", {"NBRANCH", nullptr}}, {"[brk_node]", {"NUMNODE", nullptr}},
};

const FASQALL& Settings() { return LinkSettings(); }

bool ParseNumber(const CString& text, long& value) {
  char* end = nullptr;
  const char* s = text.GetString();
  value = strtol(s, &end, 10);
  return *s && end && *end == '\0';
}

// The archive's break records let go of a deleted branch or node (key values bound).
bool UnlinkBreaks(int kind, long key) {
  CDatabNet* arch = GetCurDB(CBS_ARCH);
  if (!arch) return true;
  // The archive's own table list tells what it has; its rows change on the edit's connection.
  CDatabNet* const run = EditBase(arch);
  const bool branches = arch->isTable("brk_bran") >= 0;
  if (kind == 1)
    return !branches || ExecNumbers(run, "UPDATE [brk_bran] SET [NBRANCH]=Null WHERE [NBRANCH]=?", {key}) == 1;
  if (arch->isTable("brk_node") >= 0 &&
      ExecNumbers(run, "UPDATE [brk_node] SET [NUMNODE]=Null WHERE [NUMNODE]=?", {key}) != 1)
    return false;
  if (!branches) return true;
  CReBranch rs;
  rs.SetNodeFilter(key);
  if (sOpen(&rs, 1) != 1) return false;
  std::vector<long> list;
  for (; !rs.IsEOF(); rs.MoveNext()) list.push_back(rs.m_NBRANCH);
  rs.Close();
  for (long b : list)
    if (ExecNumbers(run, "UPDATE [brk_bran] SET [NBRANCH]=Null WHERE [NBRANCH]=?", {b}) != 1) return false;
  return true;
}

int KindOfTable(CString table) {
  table.MakeLower();
  if (table == "branch") return VID_BRANCH;
  if (table == "node") return VID_NODE;
  if (table == "contour") return VID_CONTOUR;
  if (table == "edge") return VID_EDGE;
  return -1;
}

// The column that numbers the map objects of a kind.
const char* NumberColumn(int kind) {
  switch (kind) {
    case VID_BRANCH: return "NBRANCH";
    case VID_NODE: return "NUMNODE";
    case VID_CONTOUR: return "IDCONTOUR";
    default: return "NEDGE";
  }
}

// The numbers of the objects a deletion took from one of its tables. A table reached by its
// objects' own number holds them as its key values; one reached by another column (the branches of
// a node, by the node's number) handed its rows' numbers on to the tables reached from it by that
// number. A table whose rows were only changed, or whose numbers are not known, gives none.
void DeletedNumbers(const DynDel& del, int index, const CString& column, std::vector<long>& out) {
  const TabRel& t = del.Node(index);
  if (t.rule != 1) return;
  auto take = [&](const TabRel& from, int k) {
    for (const auto& row : from.keyRows) {
      long number = 0;
      if (int(row.size()) > k && ParseNumber(row[size_t(k)], number)) out.push_back(number);
    }
  };
  if (t.keys.GetSize() == 1 && t.keys[0].CompareNoCase(column) == 0) {
    take(t, 0);
    return;
  }
  for (int i = 0; i < del.NodeCount(); ++i) {
    const TabRel& child = del.Node(i);
    if (child.parent != index) continue;
    for (int k = 0; k < child.leading.GetSize(); ++k)
      if (child.leading[k].CompareNoCase(column) == 0) {
        take(child, k);
        break;
      }
  }
}

// Takes the objects of the current base that the deleter removed off the view's map.
// The map objects (kind, number) of the rows the deletion removed.
std::vector<std::pair<int, long>> DeletedObjects(const DynDel& del) {
  std::vector<std::pair<int, long>> objects;
  for (int i = 0; i < del.NodeCount(); ++i) {
    const int kind = KindOfTable(del.Node(i).table);
    if (kind < 0) continue;
    std::vector<long> numbers;
    DeletedNumbers(del, i, NumberColumn(kind), numbers);
    for (long number : numbers) objects.emplace_back(kind, number);
  }
  return objects;
}

void RemoveDeletedObjects(const std::vector<std::pair<int, long>>& objects, CKrenoltView* view) {
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  if (!doc) return;
  const int base = GetCurBaseNum();
  for (auto [kind, number] : objects) {
    POSITION pos = nullptr;
    // Every list of the document and its views lets go of the object before it is freed.
    while (CScrObj* o = doc->FindScrObj(base, kind, int(number), &pos)) {
      doc->RemoveLiveObject(o, pos);
      pos = nullptr;
    }
  }
  view->m_listSel.RemoveAll();
}

}  // namespace

bool NetEditTransaction::Begin(int netCode) {
  // Every table of the graphics base (the node structures' removal writes its screen tables); of
  // the archive, the break records.
  return m_edit.Begin(GetCurDB(CBS_NET), netCode) && m_edit.Join(GetCurDB(CBS_SCR), {}, 10) &&
         m_edit.Join(GetCurDB(CBS_ARCH), {"brk_bran", "brk_node", "brk_site"}, 15);
}

bool DeleteNetObjects(int kind, const CArray<CString, CString>& keys, CKrenoltView* view) {
  if (kind < 1 || kind > 6) return false;
  const KINDTABLE& k = kKinds[kind - 1];
  const int keyCount = k.keys[1] ? 2 : 1;
  if (keys.GetSize() != keyCount) return false;
  const int region = kind >= 5 ? GetCurRegNum(CBS_ARCH) : GetCurBaseNum();
  // A break record's own deletion writes the archive alone, on the connection its deleter takes.
  NetEditTransaction transaction;
  EditTransaction archive;
  if (kind >= 5 ? !archive.Begin(GetCurDB(CBS_ARCH), 15) : !transaction.Begin()) return false;
  if ((kind == 1 || kind == 2) && Settings().ArcBreak) {
    long key = 0;
    if (!ParseNumber(keys[0], key) || !UnlinkBreaks(kind, key)) return false;
  }
  CArray<CString, CString> columns, values;
  for (int i = 0; i < keyCount; ++i) {
    columns.Add(k.keys[i]);
    values.Add(keys[i]);
  }
  DynDel del(true, region, k.table, &columns);
  const int r = del.DelNest(&values, ModuleLinks().m_DelNestFlag);
  if (r != 0) {
    if (r != 3 && r != 7) AfxMessageBox(del.m_strError, MB_ICONEXCLAMATION);
    return false;
  }
  // The objects leave the map once the rows are committed: inside a caller's edit, after its commit.
  const std::vector<std::pair<int, long>> objects = DeletedObjects(del);
  if (kind >= 5) {
    if (!archive.Commit()) return false;
    RemoveDeletedObjects(objects, view);
    return true;
  }
  transaction.AfterCommit([objects, view] { RemoveDeletedObjects(objects, view); });
  return transaction.Commit();
}

bool DeleteNetObject(int kind, long number, CKrenoltView* view) {
  CArray<CString, CString> keys;
  keys.Add(NumText(number));
  return DeleteNetObjects(kind, keys, view);
}

bool NodeEdges(long node, std::vector<long>& edges) {
  CDatabNet* db = GetCurDB(4);
  if (!db || db->isTable("edge") < 0) return true;
  CReEdge rs(db, BYTE(MapEnv().system));
  rs.m_strFilter = "NUMNODE=" + NumText(node);
  if (sOpen(&rs, 1) != 1) return false;
  for (; !rs.IsEOF(); rs.MoveNext()) edges.push_back(rs.m_NEDGE);
  return true;
}

int DeleteNodeStructure(CKrenoltView* view, long node, bool recalc) {
  FASQDLL& links = ModuleLinks();
  if (!links.LoadPelkad()) return -1;
  CReEdge edges(GetCurDB(CBS_NET), BYTE(Settings().SYSTEM));
  edges.m_strFilter = "NUMNODE=" + NumText(node);
  std::vector<long> numbers;
  int r = sOpen(&edges, 1) == 1 ? 0 : -1;
  if (r == 0) {
    for (; !edges.IsEOF(); edges.MoveNext()) numbers.push_back(edges.m_NEDGE);
    edges.Close();
    // Inside an edit, on the connections its bases run on.
    r = reinterpret_cast<PFN_DelInstrN>(links.m_Pelkad.m_proc[3])(EditBase(GetCurDB(CBS_NET)),
                                                                   EditBase(GetCurDB(CBS_SCR)), node);
  }
  if (r != 0) {
    AfxMessageBoxFE(IDS_DEL_STRUCTURE_FAILED, r, node);
    return r;
  }
  ForgetNodeStructureFlags();
  if (recalc && Settings().VOSPRA) links.RunVospraNode(node);
  // Inside an edit the edges leave the map once it commits.
  AfterEditCommit([view, numbers] { RemoveEdgeObjects(view, numbers); });
  return 0;
}

void RemoveEdgeObjects(CKrenoltView* view, const std::vector<long>& edges) {
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  if (!doc) return;
  const int base = GetCurBaseNum();
  for (long e : edges) {
    POSITION pos = nullptr;
    // Out of every list that may hold it (the views' selections, the gathered and moving objects)
    // before it is freed.
    if (CScrObj* o = doc->FindScrObj(base, VID_EDGE, int(e), &pos)) doc->RemoveLiveObject(o, pos);
  }
  for (POSITION pos = doc->m_SelList.GetHeadPosition(); pos;) {
    POSITION here = pos;
    CScrObj* o = doc->m_SelList.GetNext(pos);
    if (o->m_VIDOBJ == VID_EDGE && o->m_NREG == base) doc->m_SelList.RemoveAt(here);
  }
}

bool DeleteBranch(CKrenoltView* view, long nbranch) {
  if (AfxMessageBox(CStringRc(IDS_DEL_BRANCH_ASK), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  long node1 = 0, node2 = 0;
  if (!GetBranchNodes(nbranch, node1, node2)) return false;
  node2 = labs(node2);
  const FASQALL& s = Settings();
  // The branch's map object with what follows it (its labels) is chosen while the branch still
  // exists; it leaves the map and the screen tables once the network has let go of the branch.
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  CScrObj* own = doc && MapEnv().graphicInput ? doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(nbranch)) : nullptr;
  if (own) {
    view->DeselectAll(false);
    view->SelectScrObj(false, own, true, false);
    doc->CollectLinkedObjectsWithWait(own, view, 0);
  }
  {
    CWaitCursor wait;
    // The deletion and the archive's break records change together or not at all; what hangs on
    // the branch outside the bases' rows (node structures, calculation edges, the screen rows)
    // goes only after.
    NetEditTransaction transaction;
    bool deleted = transaction.Begin() && DeleteNetObject(1, nbranch, own ? nullptr : view);
    deleted = deleted && transaction.Commit();
    if (!deleted) {
      if (own) {
        doc->m_LinkedList.RemoveAll();
        view->DeselectAll(false);
      }
      return false;
    }
  }
  // The screen rows go as a deletion on the map does (recorded for the screen tables).
  if (own) DeleteSelection(view, true, true);
  FASQDLL& links = ModuleLinks();
  DeleteNodeStructure(view, node1, false);
  DeleteNodeStructure(view, node2, false);
  if (s.VOSPRA && links.LoadNostrel())
    LinkProc<PFN_DelNbrLedge2>(links.m_Nostrel.m_proc, NP_DelNbrLedge2)(s.SYSTEM, s.m_Regime > 0 ? s.m_Regime : 1,
                                                                       nbranch);
  RenumNodext(s.SYSTEM, node1, GetCurDB(CBS_NET));
  RenumNodext(s.SYSTEM, node2, GetCurDB(CBS_NET));
  if (s.VOSPRA) {
    links.RunVospraNode(node1);
    links.RunVospraNode(node2);
  }
  return true;
}
