// Contours found by walking along branches, stored in the network base with the outer-node rows of
// their boundary, and drawn; the contour tool and the view commands that start a walk.
#include "krenolt/ContourTool.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include "core/MessageBox.h"
#include "krenolt/EditSheets.h"
#include "krenolt/EditSql.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/CurBases.h"
#include "semvolt/MapTables.h"
#include "semvolt/NetGraph.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "ui/CCmdTarget.h"
#include "ui/CWinApp.h"

namespace {

// Starting from a branch, the code follows the network node by node, picking one continuing branch
// at each node by its angle, until it is back at the starting node. WalkContour only reads and
// gathers nodes, branches and outline; BuildContour then asks the user, writes the contour in one
// transaction and only afterwards changes the map. The commands and the tool's rebuild methods
// reach it through BuildContourWithWait. Type and level of the drawn contour come from the single
// shared tool object. Results are 1 for success, 0 for no contour, -1 for an error.
constexpr int kMaxSteps = 5000;

// The points of an object's screen row: -1 when it cannot be read, 0 without a row.
int ReadScrPoints(CDatabNet* graphics, int kind, long num, std::vector<CPoint>& out) {
  out.clear();
  Tb_scr scr(graphics, "scr");
  scr.SetParams(kind, num);
  if (sOpen(&scr, 1) != 1) return -1;
  if (scr.IsEOF()) return 0;
  // Points come either packed in the scr row or, when both columns are negative, one per row from
  // scrxy. Both paths must yield the same integer thousandths of a map unit.
  if (scr.m_nXY >= 0 || scr.m_nXYB >= 0) {
    CArray<CPoint, CPoint&> pts;
    // A count that differs from the declared one is treated as unreadable, not as a shorter line.
    if (scr.DivXY(&pts) != scr.m_NUMPOINT) return -1;
    for (int i = 0; i < pts.GetSize(); ++i) out.push_back(pts[i]);
    return 1;
  }
  Tb_scrxy xy(graphics, "scrxy");
  xy.m_strFilter = "VIDOBJ=? AND NUM=?";
  xy.m_strSort = "NPOINT";
  xy.m_nParams = 2;
  xy.m_VIDOBJParam = BYTE(kind);
  xy.m_NUMParam = num;
  if (sOpen(&xy, 1) != 1) return -1;
  // The order relies on the NPOINT sort above. A coordinate of 12.3456 is rounded to 12346. No
  // rows at all still returns 1 with an empty list, so callers must check the size themselves.
  for (; !xy.IsEOF(); xy.MoveNext())
    out.emplace_back(int(std::lround(xy.m_X * 1000.0)), int(std::lround(xy.m_Y * 1000.0)));
  return 1;
}

bool Editing(CKrenoltView* v) { return MapEnv().graphicInput && v->GetDocument(); }

// Only the head of the selection is looked at; with several objects selected the others are
// ignored.
CScrObj* FirstSelected(CKrenoltView* v, int kind) {
  if (v->m_listSel.IsEmpty()) return nullptr;
  CScrObj* o = v->m_listSel.GetHead();
  return o->m_VIDOBJ == kind ? o : nullptr;
}

void OnContourFromBranch(CKrenoltView* v, UINT id) {
  CScrObj* b = FirstSelected(v, VID_BRANCH);
  if (!b || !Editing(v)) return;
  const long num = b->m_NUM;
  // 33407 walks from the branch's start and 33408 from its end, both opening the result for
  // editing. The remaining number, 33409, builds both sides without editing.
  switch (id) {
    case 33407: v->BuildContourWithWait(num, true, true); break;
    case 33408: v->BuildContourWithWait(num, false, true); break;
    default:
      v->BuildContourWithWait(num, true, false);
      v->BuildContourWithWait(num, false, false);
      break;
  }
}

void OnContourFromNode(CKrenoltView* v, UINT) {
  CScrObj* n = FirstSelected(v, VID_NODE);
  if (!n || !Editing(v)) return;
  GetScrContourTool()->RebuildContoursOfNode(v, n->m_NUM);
}

void OnUpdateContour(CKrenoltView* v, CCmdUI* ui) {
  // One update handler serves both rows, so the command number decides whether a node or a branch
  // must be selected.
  ui->Enable(Editing(v) && FirstSelected(v, ui->m_nID == 33456 ? VID_NODE : VID_BRANCH) != nullptr);
}

const ViewCommandRow kContourRows[] = {
    {33407, 33409, &OnContourFromBranch, &OnUpdateContour},
    {33456, 33456, &OnContourFromNode, &OnUpdateContour},
};
const bool kContourRowsAdded = AddViewCommands(kContourRows, int(std::size(kContourRows)));

}  // namespace

// The 16 is the same number BuildContour puts into m_editMode when the new contour is to be
// edited.
CScrContourTool::CScrContourTool() : CScrTool(16) {
  m_vidobj = VID_CONTOUR;
  m_type = 0;
}

CScrContourTool* GetScrContourTool() {
  // Built on the first call and shared from then on, so settings made through SetToolParam are the
  // ones BuildContour later reads.
  static CScrContourTool tool;
  return &tool;
}

void CScrContourTool::OnLButtonDown(CKrenoltView* view, UINT flags, CPoint& point) {
  CScrTool::OnLButtonDown(view, flags, point);
  SetToolState(0);
}

void CScrContourTool::OnMouseMove(CKrenoltView* view, UINT flags, CPoint& point) {
  if (view->m_listSel.GetCount() != 1) return;
  MoveSelection(true, view, point.x, point.y);
  (void)flags;
}

void CScrContourTool::SetToolParam(int code, long value, CString text) {
  switch (code) {
    // Only the low byte of the level is kept: 300 would become 44.
    case 1: m_level = short(BYTE(value)); break;
    case 2: m_vidobj = BYTE(value); break;
    case 6: m_num = int(value); break;
    case 17: m_changeCode = 1; break;
    default: (void)text; break;
  }
}

void CScrContourTool::LoadTypeSettings(int, int) {}

void CScrContourTool::RebuildContoursOfBranch(CKrenoltView* view, long branch) {
  // For other systems nothing is rebuilt, but the busy flag is still released below.
  if (MapEnv().system == 10) {
    view->BuildContourWithWait(branch, true, false);
    view->BuildContourWithWait(branch, false, false);
  }
  view->m_bToolBusy = 0;
}

void CScrContourTool::RebuildContoursOfNode(CKrenoltView* view, long node) {
  CReBranch br;
  br.SetNodeFilter(node);
  if (sOpen(&br, 1) != 1) return;
  // The branches are collected and the recordset closed first, because each build runs its own
  // queries and updates. A branch that starts at the node is walked from its start, any other from
  // its end, so each walk leaves the node.
  std::vector<std::pair<long, bool>> walks;
  for (; !br.IsEOF(); br.MoveNext()) walks.emplace_back(br.m_NBRANCH, br.m_NUMNODE == node);
  br.Close();
  for (auto& [branch, fromStart] : walks) view->BuildContourWithWait(branch, fromStart, false);
  view->m_bToolBusy = 0;
}

int WalkContour(CDatabNet* net, CDatabNet* graphics, long branch, bool fromStart, CONTOURWALK& walk) {
  walk = CONTOURWALK();
  CReBranch br(branch);
  br.m_strSort.Empty();
  br.m_strFilter.Format("NBRANCH=%ld", branch);
  if (sOpen(&br, 1) != 1) return -1;
  if (br.IsEOF()) {
    AfxMessageBox("Err 1104", MB_ICONEXCLAMATION);
    return -1;
  }
  // S is the node the walk must come back to and C the node it stands on. For a branch from 5 to
  // 8, walking from the start gives S = 5 and C = 8; from the end they swap.
  const long S = fromStart ? br.m_NUMNODE : br.m_ANUMNODE;
  long C = fromStart ? br.m_ANUMNODE : br.m_NUMNODE;
  CReNodeExt ext(net);
  // The impossible filter opens the recordset without rows; it is then requeried with a new filter
  // at each node.
  ext.m_strFilter = "NUMNODE=-1 AND NBRANCH=-1";
  if (sOpen(&ext, 1) != 1) return -1;
  std::vector<CPoint> pts;
  if (ReadScrPoints(graphics, VID_BRANCH, branch, pts) != 1 || pts.size() < 2) return -1;
  if (!fromStart) std::reverse(pts.begin(), pts.end());
  // The last point is left out because the next branch begins with it; keeping it would double
  // every joint.
  walk.outline.assign(pts.begin(), pts.end() - 1);
  CPoint P0 = pts[pts.size() - 2], P1 = pts.back();
  walk.nodes.push_back(C);
  walk.branches.push_back(branch);
  long current = branch;
  // Holds the far nodes entered so far, to keep the walk from circling. S is not put in
  // beforehand, or the walk could never close.
  std::set<long> reached;
  while (C != S) {
    // Bounds the walk: at 5000 nodes it gives up with 0, as at a dead end.
    if (int(walk.nodes.size()) >= kMaxSteps) return 0;
    // The branch just walked is excluded, so the walk never turns straight back. No other branch
    // at C means a dead end.
    ext.m_strFilter.Format("NUMNODE=%ld AND NBRANCH<>%ld", C, current);
    if (ext.RequeryNet() != 1) return -1;
    if (ext.IsEOF()) return 0;
    std::vector<long> candidates;
    for (; !ext.IsEOF(); ext.MoveNext()) candidates.push_back(ext.m_NBRANCH);
    double bestKey = 0;
    long winner = 0, winnerFar = 0;
    std::vector<CPoint> winnerPts;
    for (long Y : candidates) {
      CReBranch yb(Y);
      yb.m_strSort.Empty();
      yb.m_strFilter.Format("NBRANCH=%ld", Y);
      if (sOpen(&yb, 1) != 1 || yb.IsEOF()) return -1;
      const bool forwards = yb.m_NUMNODE == C;
      const long far = forwards ? yb.m_ANUMNODE : yb.m_NUMNODE;
      if (reached.count(far)) continue;
      std::vector<CPoint> q;
      if (ReadScrPoints(graphics, VID_BRANCH, Y, q) != 1) return -1;
      if (!forwards) std::reverse(q.begin(), q.end());
      // The first segment of non-zero length from C's end.
      size_t k = 1;
      while (k < q.size() && q[k] == q[0]) ++k;
      // A branch whose points all coincide has no direction to compare and is passed over.
      if (k >= q.size()) continue;
      double c = 0, s = 0, angle = 0;
      GetAngle(P0.x / 1000.0, P0.y / 1000.0, P1.x / 1000.0, P1.y / 1000.0, q[0].x / 1000.0, q[0].y / 1000.0,
               q[k].x / 1000.0, q[k].y / 1000.0, c, s, angle);
      // The key orders the candidates by the angle between the arriving segment and their first
      // segment, and the smallest wins: of 1.2 and 4.0 the first is taken. On equal keys the
      // earlier candidate stays. The added pi is the same for all and does not alter the choice.
      const double key = angle + 3.1415926536;
      if (!winner || key < bestKey) bestKey = key, winner = Y, winnerFar = far, winnerPts = q;
    }
    if (!winner) return 0;
    current = winner;
    C = winnerFar;
    walk.nodes.push_back(C);
    walk.branches.push_back(winner);
    reached.insert(C);
    walk.outline.insert(walk.outline.end(), winnerPts.begin(), winnerPts.end() - 1);
    const CPoint F = winnerPts.back();
    // Searches back for the last point that differs from the end, so that the arriving segment for
    // the next node has a length and thus a direction.
    CPoint before = F;
    for (size_t i = winnerPts.size() - 1; i-- > 0;)
      if (winnerPts[i] != F) {
        before = winnerPts[i];
        break;
      }
    P0 = before;
    P1 = F;
  }
  walk.outline.push_back(walk.outline.front());
  const size_t n = walk.outline.size();
  // Each edge adds (x2 - x1) * (y2 + y1), which sums to twice the signed area, positive for a
  // clockwise outline with y upwards. The square (0,0), (0,2), (2,2), (2,0) gives 0 + 8 + 0 + 0 =
  // 8, twice its area of 4.
  double sum = 0;
  for (size_t i = 0; i + 1 < n; ++i)
    sum += (walk.outline[i + 1].x - walk.outline[i].x) / 1000.0 * (walk.outline[i + 1].y + walk.outline[i].y) / 1000.0;
  walk.area2 = sum;
  // The sign rejects outlines walked the other way round, such as the outside of the network,
  // where the same square would give -8. The threshold also drops outlines with next to no area.
  return n > 1 && sum > 1.0 ? 1 : 0;
}

int CKrenoltView::BuildContour(long branch, bool fromStart, bool edit) {
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return -1;
  // Pending changes are flushed first, because the walk reads branches and points from the
  // databases and not from the map's objects.
  doc->FlushGraphChanges();
  CDatabNet* net = GetCurDB(4);
  CONTOURWALK walk;
  const int found = WalkContour(net, GetCurDB(14), branch, fromStart, walk);
  if (found != 1) return found;
  const double k = MapEnv().mash;
  // The scale applies to lengths, so it enters squared, and the half undoes the doubled sum: area2
  // = 8 with a scale of 2 gives 16.
  const double area = std::fabs(walk.area2 * k * k * 0.5);

  // The contours the boundary's outer-node rows carry now.
  std::set<long> old;
  {
    CReNodeExt ext(net);
    ext.m_strFilter = "NUMNODE=-1 AND NBRANCH=-1";
    if (sOpen(&ext, 1) != 1) return -1;
    for (size_t i = 0; i < walk.nodes.size(); ++i) {
      ext.m_strFilter.Format("NUMNODE=%ld AND NBRANCH=%ld", walk.nodes[i], walk.branches[i]);
      // Every boundary step must have its outer-node row; a missing one ends the build before
      // anything is written.
      if (ext.RequeryNet() != 1 || ext.IsEOF()) return -1;
      if (!ext.IsFieldNull(&ext.m_IDCONTOUR)) old.insert(ext.m_IDCONTOUR);
    }
  }
  long id = 0;
  if (!net->GetMaxTable("contour", "IDCONTOUR", id)) return -1;
  ++id;
  const bool hadImage = IsObjInScr(GetCurBaseNum(), VID_CONTOUR, id);
  // The user accepts the contour before anything of it is written.
  if (RunContourSheetOf(this, 1, id) == 0) return 0;

  BasesTransaction transaction;
  if (!BeginOperation(transaction, net, 4)) return -1;
  bool ok = false;
  const int quiet = net->m_blok.m_bQuiet;
  // Quiet mode covers the attempts below, where a taken number is expected; the previous setting
  // is put back right after the loop.
  net->m_blok.m_bQuiet = 1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    CString sql;
    sql.Format("INSERT INTO contour (IDCONTOUR, NAMEPLOT, SQPLOT) VALUES (?, ?, %.6f)", area);
    CStringArray v;
    CArray<int, int> num;
    v.Add(NumText(id));
    num.Add(1);
    v.Add("Automatic" + NumText(id));
    num.Add(0);
    if ((ok = net->ExecuteBoundNet(sql, v, num) == 1)) break;
    // Another program took the number meanwhile: the next one.
    if (net->m_strLastState != net->m_blok.m_strDupState || net->m_strLastNative != net->m_blok.m_strDupNative) break;
    ++id;
  }
  net->m_blok.m_bQuiet = quiet;
  // NINCONTOUR records the position along the walk, counted from 0, so the boundary can be read
  // back in order.
  for (size_t i = 0; ok && i < walk.nodes.size(); ++i)
    ok = ExecNumbers(net, "UPDATE nodext SET IDCONTOUR = ?, NINCONTOUR = ? WHERE NUMNODE = ? AND NBRANCH = ?",
                     {id, long(i), walk.nodes[i], walk.branches[i]}) == 1;
  // A contour no outer-node row refers to any more is gone.
  for (long o : old)
    if (ok && o != id)
      ok = ExecNumbers(net, "DELETE FROM contour WHERE IDCONTOUR = ? AND NOT EXISTS "
                            "(SELECT 1 FROM nodext WHERE IDCONTOUR = ?)",
                       {o, o}) == 1;
  // The map is touched only after the commit, so a failure up to here leaves the drawn contours as
  // they were.
  if (!ok || !CommitOperation(transaction, 4)) return -1;

  // On the map: the old contours' objects go, the new one comes, as one operation.
  bool first = true;
  for (long o : old) {
    POSITION pos = nullptr;
    CScrObj* obj = doc->FindScrObj(GetCurBaseNum(), VID_CONTOUR, int(o), &pos);
    if (!obj || !pos) continue;
    InvalidateObj(obj, TRUE, TRUE);
    // The object is deselected, logged and taken out of the document before it is freed, since
    // each of those steps still needs it.
    DeselectObj(obj);
    doc->LogChange(obj, first, 4, true);
    first = false;
    doc->RemoveScrObjAt(pos, this);
    delete obj;
  }
  CScrContourTool* tool = GetScrContourTool();
  auto* obj = new CScrObj;
  obj->m_VIDOBJ = VID_CONTOUR;
  obj->m_NUM = int(id);
  obj->m_NREG = short(GetCurBaseNum());
  obj->m_CNNUM = short(GetCurCnNum());
  obj->m_TYPE = short(tool->m_type);
  obj->m_DLEVEL = BYTE(tool->m_level);
  for (const CPoint& p : walk.outline) obj->AddPoint(p.x, p.y);
  obj->SetPosition(this);
  obj->SetMark(hadImage ? 101 : 105);
  doc->AddScrObj(obj);
  doc->MoveToIndexExtra(obj);
  // If no old contour was drawn, first is still true and this entry opens the operation; otherwise
  // it joins the deletions above.
  doc->LogChange(obj, first, hadImage ? 1 : 5, true);
  doc->FlushGraphChanges();
  // The mark is cleared only after the flush, so it is still set while the change is logged and
  // flushed.
  obj->SetMark(0);
  InvalidateObj(obj, TRUE, TRUE);
  if (edit) {
    m_editMode = 16;
    SelectObj(obj);
    doc->CollectLinkedObjectsWithWait(obj, this, 0);
  }
  return 1;
}

void CKrenoltView::BuildContourWithWait(long branch, bool fromStart, bool edit) {
  CWaitCursor wait;
  BuildContour(branch, fromStart, edit);
  // The result of the build is dropped, and the busy flag is released whether a contour was made,
  // refused or failed.
  m_bToolBusy = 0;
}
