// Moving objects on the map: vehicles whose receivers report positions. Timer 23 re-reads the
// positions, moves the objects with their labels, leaves marks and trace lines behind them, replays
// stored positions and keeps followed objects in the window; the display commands of the view.
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "krenolt/Symbols.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MovingObjects.h"
#include "krenolt/ScrTool.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/MoveObjects.h"
#include "semvolt/ScrQuery.h"
#include "core/Debug.h"
#include "db/CDBException.h"
#include "ui/CDC.h"
#include "ui/CCmdTarget.h"
#include "../res/view.h"

// The array holds the addresses of the three members, so that each is set to null after its
// recordset is deleted. ReadDynPositions creates a recordset again where it finds null.
void FASQDYNOBJ::CloseDynRecordsets() {
  for (CRDynObj** rs : {&DynLastRs, &DynOneRs, &DynIntervalRs}) {
    if (!*rs) continue;
    if ((*rs)->IsOpen()) (*rs)->Close();
    delete *rs;
    *rs = nullptr;
  }
}

// The application object itself is the display state, so all map windows share one set of switches
// and recordsets. Without an application one static record takes its place.
FASQDYNOBJ& DynObjState() {
  if (CKrenoltApp* app = GetKrenoltApp()) return *app;
  static FASQDYNOBJ own;
  return own;
}

// Graphic input excludes the display: while objects are being edited, no timer moves them and the
// commands are greyed.
bool DynObjectsOn() {
  const MAPENV& env = MapEnv();
  return !env.graphicInput && env.moveObj && env.hasDynObj;
}

// The numbers are padded with spaces to fixed widths, and the padding is part of the key:
// "Follow", 5, 42 gives "Follow-  5-     42". Flags have to be stored and read with the same
// format.
CString DynFlagKey(const char* what, int kind, long number) {
  CString key;
  key.Format("%s-%3d-%7ld", what, kind, number);
  return key;
}

// The display flags of an object live in a slot of m_XY behind its own points: x holds the trace
// bits, y the follow flag. A line of 4 points uses slot 4. An icon of 1 point uses slot 11, as the
// lower slots hold more than its place.
int DynFlagIndex(const CScrObj* o) {
  const int np = std::max(0, int(o->m_NUMPOINT));
  return o->m_VIDOBJ == VID_ICON ? std::max(np, 11) : np;
}

// Place counts 0 to 8 through a grid of three columns and three rows, with 4 as the object's
// centre. Place 5 is column 2, row 1, so sx = 1 and sy = 0: an object from x 100 to 300 and a
// label 80 wide give 200 + (100 + 40) = 340, where the two edges touch. Row 0 lies towards larger
// y.
CPoint DynLabelPoint(const CRect& obj, const CRect& label, int place) {
  const int col = place % 3, row = place / 3;
  const int sx = col - 1, sy = 1 - row;
  const int cx = (obj.left + obj.right) / 2, cy = (obj.top + obj.bottom) / 2;
  const int ow = std::abs(obj.Width()), oh = std::abs(obj.Height());
  const int lw = std::abs(label.Width()), lh = std::abs(label.Height());
  return CPoint(cx + sx * (ow / 2 + lw / 2), cy + sy * (oh / 2 + lh / 2));
}

// ---- the document's lists

int CKrenoltDoc::LoadMoveObjects() {
  // Returns the number of objects listed, or -1 when the links cannot be read. The list borrows
  // its pointers from m_ObjList, so emptying it deletes nothing.
  if (!MapEnv().hasDynObj) return 0;
  m_DynList.RemoveAll();
  CRMoveObject links(GetCurDB(CBS_NET));
  links.MakeFilter(255, 0);  // no kind 255: no rows until each object requeries with its own
  if (sOpen(&links, 1) != 1) return -1;
  int count = 0;
  for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = m_ObjList.GetNext(pos);
    if (GetObjTypeDyn(o->m_CNNUM, o->m_VIDOBJ, o->m_TYPE, nullptr) != 1) continue;
    links.MakeFilter(o->m_VIDOBJ, o->m_NUM);
    try {
      if (!links.Requery() || links.IsEOF()) continue;
    } catch (CDBException* e) {
      TRACE("%s\n", static_cast<const char*>(e->m_strError));
      e->Delete();
      return -1;
    }
    // m_CODE carries the receiver's number from here on; ReadDynPositions looks up positions by
    // it.
    o->m_CODE = unsigned(links.m_IDGPS);
    const int np = DynFlagIndex(o);
    if (o->m_XY.GetSize() <= np) o->m_XY.SetSize(np + 1);
    // Bit 1 of x means that the trace is wanted. Bit 2 is working state of ReadDynPositions, so
    // code that changes x has to keep the two apart.
    o->m_XY[np] = CPoint(GetGlobalInt(1, DynFlagKey("TraceS", o->m_VIDOBJ, o->m_NUM)),
                         GetGlobalInt(0, DynFlagKey("Follow", o->m_VIDOBJ, o->m_NUM)));
    m_DynList.AddTail(o);
    ++count;
  }
  // Timer ticks are let through again: OnDynTimer skips its refresh while this flag is set.
  m_bMovingBusy = false;
  return count;
}

int CKrenoltDoc::ClearDynObjects() {
  // The trace list owns its marks and lines, unlike the list of moving objects, so they are
  // deleted here. The count tells the caller whether a redraw is needed.
  const int n = int(m_TraceList.GetCount());
  while (!m_TraceList.IsEmpty()) delete m_TraceList.RemoveHead();
  return n;
}

int CKrenoltDoc::DrawDynTraces(CDC* dc, CKrenoltView* view, bool check) {
  const FASQDYNOBJ& s = DynObjState();
  // Either switch makes the whole list visible, since marks of both displays share it.
  if (m_TraceList.IsEmpty() || !(s.DynShowLast || s.DynShowAll)) return 0;
  int n = 0;
  for (POSITION pos = m_TraceList.GetHeadPosition(); pos;) {
    CScrObj* o = m_TraceList.GetNext(pos);
    if (IsLevelOn(o->m_DLEVEL) && o->Draw(dc, view, check)) ++n;
  }
  return n;
}

// ---- timer and refresh

namespace {

// Stops one window's timer 23.
void StopDynTimer(CKrenoltView* v) {
  if (v->m_hWnd) v->KillTimer(CKrenoltView::kDynTimer);
  v->m_bDynTimer = false;
  DynObjState().DynTimerId = 0;
}

}  // namespace

// Brings this window's timer into line with the shared DynFollowing switch, so it can be called
// again without starting a second timer. False means that the display is off or that no timer
// could be started.
bool CKrenoltView::UpdateDynObjTimer() {
  if (!DynObjectsOn()) return false;
  FASQDYNOBJ& s = DynObjState();
  // Each map window runs its own timer; the record keeps the identifier of the last one started.
  if (s.DynFollowing && !m_bDynTimer) {
    // A first refresh that cannot read ends the display: no timer is started for it.
    if (s.DynObjTimer > 3000 && !RefreshDynObjects(true, -1, -1)) return false;
    if (!m_hWnd) return false;
    // The interval is in milliseconds and is kept at 1 or more. The result decides m_bDynTimer, so
    // a failed start can be tried again by a later call.
    s.DynTimerId = unsigned(SetTimer(kDynTimer, UINT(std::max(1, s.DynObjTimer)), nullptr));
    m_bDynTimer = s.DynTimerId != 0;
    return m_bDynTimer;
  }
  if (!s.DynFollowing && m_bDynTimer) StopDynTimer(this);
  return true;
}

void CKrenoltView::OnDynTimer() {
  FASQDYNOBJ& s = DynObjState();
  CKrenoltDoc* doc = GetDocument();
  if (!DynObjectsOn()) {
    // The display ended in another window (positions that could not be read): this timer stops
    // unread, so that no further refresh runs.
    StopDynTimer(this);
    return;
  }
  // The busy flag belongs to the document, which several windows with timers of their own may
  // show. A tick that arrives during a refresh is dropped, not queued.
  if (!s.DynFollowing || !doc || doc->m_bMovingBusy) return;
  doc->m_bMovingBusy = true;
  RefreshDynObjects(false, -1, -1);
  if (s.DynPlay) {
    CString fmt, text;
    fmt.LoadString(IDS_VIEW_DYN_PLAY_TIME);
    text.Format(fmt, static_cast<const char*>(s.DynPlayTime.Format("%c")));
    ShowStatusText(text);
    // The replay clock advances after the refresh, so the status line shows the time just read.
    // DynObjStepTime acts here as a speed factor: an interval of 5000 ms and a step of 60 move the
    // clock by 5 * 60 = 300 seconds per tick.
    s.DynPlayTime = CTime(s.DynPlayTime.GetTime() + long(s.DynObjTimer * 0.001 * s.DynObjStepTime));
  }
  doc->m_bMovingBusy = false;
}

bool CKrenoltView::RefreshDynObjects(bool withStatus, int kind, int number) {
  FASQDYNOBJ& s = DynObjState();
  if (withStatus) ShowStatusTextId(IDS_VIEW_DYN_READING);
  // The interval recordset lives for one refresh. ReadDynPositions creates it, and it is closed
  // and deleted here whether the reading succeeded or not.
  s.DynIntervalRs = nullptr;
  const bool ok = ReadDynPositions(kind, number);
  if (s.DynIntervalRs) {
    if (s.DynIntervalRs->IsOpen()) s.DynIntervalRs->Close();
    delete s.DynIntervalRs;
    s.DynIntervalRs = nullptr;
  }
  // A reset holds for one pass over the objects; cleared here, it lets the next pass join its
  // marks with lines again.
  s.DynReset = false;
  if (withStatus) ShowStatusTextId(AFX_IDS_IDLEMESSAGE);
  if (!ok) {
    // Positions that cannot be read end the display for the rest of the run.
    MapEnv().moveObj = false;
    if (CKrenoltApp* app = GetKrenoltApp()) app->m_bDynObj = 0;
    // Other windows stop their own timers at their next tick, when DynObjectsOn has become false.
    StopDynTimer(this);
  }
  return ok;
}

namespace {

// Opens a recordset or runs it again with its present filter.
// The parameters are bound when a recordset opens: a filter with another number of them opens it
// anew.
bool Run(CRDynObj* rs) {
  try {
    if (rs->IsOpen()) {
      const CString& sql = rs->GetSQL();
      // Each question mark in the open statement is one bound parameter. If the new filter needs
      // the same number, a requery is enough; otherwise the recordset is closed and opened below.
      UINT bound = 0;
      for (int i = 0; i < sql.GetLength(); ++i) bound += sql[i] == '?';
      if (bound == rs->m_nParams) return rs->Requery() != FALSE;
      rs->Close();
    }
    return sOpen(rs, 1) == 1;
  } catch (CDBException* e) {
    TRACE("%s\n", static_cast<const char*>(e->m_strError));
    e->Delete();
    return false;
  }
}

// Converts map units to the thousandths in which points are stored, rounding to the nearest:
// 12.3456 becomes 12346.
long Round1000(double v) { return long(std::lround(v * 1000.0)); }

}  // namespace

// Works in two ways. For an interval it reads all positions of each object between two times.
// Otherwise it first reads the last time of every receiver in one query and then the position at
// that time for each object. Finding no positions counts as success; false means a failed read,
// which makes RefreshDynObjects end the display.
bool CKrenoltView::ReadDynPositions(int kind, int number) {
  FASQDYNOBJ& s = DynObjState();
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return false;
  const long now = s.DynPlay ? long(s.DynPlayTime.GetTime()) : long(CTime::GetCurrentTime().GetTime());
  // The period is in days: 2 puts the lower limit 172800 seconds before now. A period of zero
  // leaves -1 in its place.
  long from = s.DynObjMaxPeriod > 0 ? now - long(s.DynObjMaxPeriod) * 86400 : -1, to = -1;
  const bool interval = s.DynInterval;
  CRDynObj* work = nullptr;
  std::map<int, long> last;  // receiver -> time of its last position
  if (interval) {
    s.DynIntervalRs = new CRDynObj(GetCurDB(CBS_NET));
    from = long(s.DynObjBegTime.GetTime());
    to = long(s.DynObjEndTime.GetTime());
    // These values only give the filter its form. Each object sets its own before the recordset
    // runs.
    s.DynIntervalRs->MakeFilterInt(1000, 1000, 1000);
    work = s.DynIntervalRs;
  } else {
    if (!s.DynLastRs) s.DynLastRs = new CRDynObj(GetCurDB(CBS_NET));
    s.DynLastRs->MakeFilterLast(-1, now, from);
    if (!Run(s.DynLastRs)) return false;
    if (s.DynLastRs->IsEOF()) return true;
    for (; !s.DynLastRs->IsEOF(); s.DynLastRs->MoveNext())
      last[s.DynLastRs->m_IDGPS] = long(s.DynLastRs->m_Time.GetTime());
    // This recordset and DynLastRs are kept between refreshes, so that a tick can requery them
    // instead of opening them anew.
    if (!s.DynOneRs) s.DynOneRs = new CRDynObj(GetCurDB(CBS_NET));
    s.DynOneRs->MakeFilterOne(1000, 1000);
    work = s.DynOneRs;
  }
  const double pixel = 1000.0 / m_scale;  // one screen pixel in thousandths of a map unit
  for (POSITION pos = doc->m_DynList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_DynList.GetNext(pos);
    // A negative kind or number matches every object.
    if ((kind >= 0 && o->m_VIDOBJ != kind) || (number >= 0 && o->m_NUM != number)) continue;
    const int id = int(o->m_CODE);
    const int np = DynFlagIndex(o);
    if (o->m_XY.GetSize() <= np) o->m_XY.SetSize(np + 1);
    long t = now;
    if (interval) {
      if (!(o->m_XY[np].x & 1)) continue;  // its trace is not wanted
      work->MakeFilterInt(id, to, from);
    } else {
      auto it = last.find(id);
      if (it == last.end()) continue;
      t = it->second;
      work->MakeFilterOne(id, t);
    }
    if (!Run(work)) return false;
    if (work->IsEOF()) continue;
    // The colour field of a moving object holds a time in seconds, as it does in the marks copied
    // from it.
    o->m_COLOR = unsigned(t);
    // Both the step test and the start time of the first line count from the lower limit of the
    // range.
    long prev = from;
    bool restart = true, moved = false;
    CArray<CPoint> trace;
    CPoint l = o->GetRefPoint();
    double X = 0, Y = 0;
    for (; !work->IsEOF(); work->MoveNext()) {
      X = work->GetX();
      Y = work->GetY();
      const long T = long(work->m_Time.GetTime());
      // This has to come before l takes the new position: a new line then begins at the point
      // where the last one ended, and the pieces join without gaps.
      if (restart) {
        trace.RemoveAll();
        trace.Add(l);
        restart = false;
      }
      const CPoint p(int(Round1000(X)), int(Round1000(Y)));
      const int dx = p.x - l.x, dy = p.y - l.y;
      l = p;
      // A step counts when it reaches one pixel on either axis: at m_scale 4 that is 250
      // thousandths. After the loop the flag speaks of the last row read. In the ordinary display
      // an object that has not moved keeps its old place, so small shifts add up over the
      // refreshes until they show.
      moved = std::abs(dx) >= pixel || std::abs(dy) >= pixel;
      if (!moved || !(s.DynShowLast || interval)) continue;
      trace.Add(l);
      // Points closer in time than the step still shape the line but get no mark. With a step of
      // 60 and a lower limit of 0, moves at 30, 50 and 70 give one mark at 70 and one line of four
      // points, the start included.
      if (T - prev < s.DynObjStepTime) continue;
      // After a reset the first mark stands without a line, which would otherwise lead from the
      // place the object had before the display changed. Bit 2 records that this mark has been
      // made, and it is cleared once the object's rows are done.
      if (s.DynReset && !(o->m_XY[np].x & 2)) {
        o->m_XY[np].x |= 2;
        AddDynMark(o, T, l.x, l.y);
      } else {
        AddDynMark(o, T, l.x, l.y);
        AddDynTrace(o, prev, T, trace);
      }
      restart = true;
      prev = T;
    }
    o->m_XY[np].x &= ~2;
    // An interval puts the object at its last position even if that step was under a pixel.
    if (interval || moved) ShowDynObject(o, X, Y, false);
  }
  return true;
}

// ---- showing

void CKrenoltView::ShowDynObject(CScrObj* obj, double x, double y, bool labelsOnly) {
  CKrenoltDoc* doc = GetDocument();
  if (!obj || !doc) return;
  const FASQDYNOBJ& s = DynObjState();
  if (!labelsOnly) {
    // The old place is invalidated before the points change and the new one after SetPosition;
    // without the first call the old picture would stay on the screen.
    InvalidateObj(obj, TRUE, TRUE);
    obj->SavePoints();
    const CPoint ref = obj->GetRefPoint();
    m_ptMouse = WorldToClient(ref.x / 1000.0, ref.y / 1000.0);
    // The whole figure moves (the tools' move keeps the size points of some figures in place); an
    // icon's place moves, its direction and size stay and its outline follows its place.
    const int dx = int(Round1000(x)) - ref.x, dy = int(Round1000(y)) - ref.y;
    const int moving = obj->m_VIDOBJ == VID_ICON ? 1 : obj->m_NUMPOINT;
    for (int i = 0; i < std::min<int>(moving, int(obj->m_XY.GetSize())); ++i) obj->m_XY[i].Offset(dx, dy);
    obj->SetPosition(this);
    doc->MoveToIndexExtra(obj);  // its bounds left the index cells it was filed under
    // Replayed positions are shown but not stored: only the live display writes the object to the
    // base.
    if (s.DynLive) doc->WriteScrObjToBase(true, obj, false, 1);
    InvalidateObj(obj, TRUE, TRUE);
    const int np = DynFlagIndex(obj);
    const bool follow = np < obj->m_XY.GetSize() && obj->m_XY[np].y != 0;
    // Factor 1.0 keeps the scale and just moves the centre to the object once it leaves the inner
    // 0.9 of the view. With this factor ZoomAt does not go on to open another area.
    if (s.DynFollowView && follow && !obj->IsInView(this, true, 0.9)) ZoomAtPoint(1.0, x, y, false);
  }
  // The labels beside the object's rectangle, at the place the settings give.
  std::vector<SCR> texts;
  if (GetTextsByParent(obj->m_VIDOBJ, obj->m_NUM, obj->m_DLEVEL, texts, true) < 1) return;
  for (const SCR& t : texts) {
    // The object's rectangle is already the new one here, so the search and the label's place both
    // follow the move. A label that is not found is skipped.
    CScrObj* label = FindNearObj(doc, obj->m_NREG, t.VIDOBJ, int(t.NUM), obj->m_RECT, 1000.0);
    if (!label) continue;
    InvalidateObj(label, TRUE, TRUE);
    const CPoint at = DynLabelPoint(obj->m_RECT, label->m_RECT, s.DynObjTextPlace);
    const CPoint ref = label->GetRefPoint();
    for (int i = 0; i < std::min<int>(label->m_NUMPOINT, int(label->m_XY.GetSize())); ++i)
      label->m_XY[i].Offset(at.x - ref.x, at.y - ref.y);
    label->SetPosition(this);
    doc->MoveToIndexExtra(label);
    if (s.DynLive && !labelsOnly) doc->WriteScrObjToBase(true, label, false, 1);
    InvalidateObj(label, TRUE, TRUE);
  }
}

void CKrenoltView::RedrawDynObjects() {
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return;
  // The zero coordinates are not used: with labelsOnly set, the objects stay put and nothing is
  // written to the base.
  for (POSITION pos = doc->m_DynList.GetHeadPosition(); pos;) ShowDynObject(doc->m_DynList.GetNext(pos), 0, 0, true);
}

void CKrenoltView::AddDynMark(CScrObj* obj, long time, int x, int y) {
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return;
  auto* m = new CScrObj;
  m->CopyFrom(*obj);
  m->m_VIDOBJ = VID_ICON;
  m->m_TYPE = short(MapEnv().dynIconType);
  m->SetMark(0);
  m->m_COLOR = unsigned(time);
  // The copy brings the object's points and flag slot along. They are cut to three entries and
  // zeroed, so that just the place in entry 0 and a possible size in entry 2 remain.
  m->m_XY.SetSize(3);
  for (int i = 0; i < 3; ++i) m->m_XY[i] = CPoint(0, 0);
  m->m_XY[0] = CPoint(x, y);
  m->m_NUMPOINT = 1;
  CRect outer, inner;
  if (GetPrimitivSizes(m->m_CNNUM, m->m_TYPE, &outer, &inner)) {
    // A mark with a picture keeps the object's size on the screen at the zoom it is made at.
    const int size = int(std::lround(obj->CalcSizeObj() * 1000 * 5 / m_scale));
    m->m_XY[2] = CPoint(size, size);
  }
  m->SetPosition(this);
  // The list takes ownership; ClearDynObjects deletes the mark.
  doc->m_TraceList.AddTail(m);
  InvalidateObj(m, TRUE, TRUE);
}

void CKrenoltView::AddDynTrace(CScrObj* obj, long fromTime, long toTime, const CArray<CPoint>& points) {
  CKrenoltDoc* doc = GetDocument();
  // A line needs two points, so a shorter trace adds nothing.
  if (!doc || points.GetSize() < 2) return;
  auto* t = new CScrObj;
  t->CopyFrom(*obj);
  t->m_VIDOBJ = VID_LINE;
  t->m_TYPE = short(MapEnv().dynLineType);
  t->SetMark(0);
  const int n = int(points.GetSize());
  t->m_XY.SetSize(n + 1);
  for (int i = 0; i < n; ++i) t->m_XY[i] = points[i];
  // The extra entry behind the points holds the start and end times. It is not counted in
  // m_NUMPOINT: a line of 4 points has 5 entries, with the times in entry 4.
  t->m_XY[n] = CPoint(int(fromTime), int(toTime));
  t->m_NUMPOINT = n;
  t->SetPosition(this);
  doc->m_TraceList.AddTail(t);
  InvalidateObj(t, TRUE, TRUE);
}

// ---- the display commands

namespace {

void ClearTraces(CKrenoltView* v) {
  if (CKrenoltDoc* doc = v->GetDocument(); doc && doc->ClearDynObjects() > 0) v->InvalidateView(TRUE);
}

void RunDynCommand(CKrenoltView* v, UINT id) {
  FASQDYNOBJ& s = DynObjState();
  switch (id) {
    case ID_DYN_FOLLOWING:
      if (s.DynFollowing) {
        s.DynFollowing = false;
        // The recordsets are closed but kept; Run opens them again when following resumes.
        for (CRDynObj* rs : {s.DynLastRs, s.DynOneRs})
          if (rs && rs->IsOpen()) rs->Close();
      } else {
        s.DynFollowing = true;
      }
      v->UpdateDynObjTimer();
      break;
    case ID_DYN_LIVE:
      s.DynLive = !s.DynLive;
      // Live and replay exclude each other, and both commands keep them opposite. Switching live
      // off resumes the replay clock where it stood, while the playback command sets it to the
      // beginning of the interval.
      s.DynPlay = !s.DynLive;
      s.DynReset = true;
      break;
    case ID_DYN_PLAYBACK:
      if (s.DynPlay) {
        s.DynPlay = false;
        s.DynLive = true;
      } else {
        s.DynPlay = true;
        s.DynLive = false;
        s.DynPlayTime = s.DynObjBegTime;
      }
      s.DynReset = true;
      break;
    case ID_DYN_FOLLOW_VIEW: s.DynFollowView = !s.DynFollowView; break;
    case ID_DYN_SHOW_LAST:
      s.DynShowLast = !s.DynShowLast;
      s.DynReset = true;
      ClearTraces(v);
      break;
    case ID_DYN_SHOW_ALL:
      s.DynShowAll = !s.DynShowAll;
      // Interval mode is on just for the one refresh below and is switched off after it, so that
      // timer ticks go on with the ordinary display. Switching the command off only clears the
      // traces.
      s.DynInterval = s.DynShowAll;
      s.DynReset = true;
      ClearTraces(v);
      if (s.DynShowAll) v->RefreshDynObjects(true, -1, -1);
      s.DynInterval = false;
      break;
    default: break;
  }
}

void UpdateDynCommand(CKrenoltView*, CCmdUI* ui) {
  const FASQDYNOBJ& s = DynObjState();
  bool on = false;
  switch (ui->m_nID) {
    case ID_DYN_FOLLOWING: on = s.DynFollowing; break;
    case ID_DYN_LIVE: on = s.DynLive; break;
    case ID_DYN_PLAYBACK: on = s.DynPlay; break;
    case ID_DYN_FOLLOW_VIEW: on = s.DynFollowView; break;
    case ID_DYN_SHOW_LAST: on = s.DynShowLast; break;
    case ID_DYN_SHOW_ALL: on = s.DynShowAll; break;
    default: break;
  }
  ui->Enable(DynObjectsOn());
  ui->SetCheck(on ? 1 : 0);
}

const ViewCommandRow kDynRows[] = {
    {ID_DYN_FOLLOWING, ID_DYN_FOLLOWING, &RunDynCommand, &UpdateDynCommand},
    {ID_DYN_LIVE, ID_DYN_PLAYBACK, &RunDynCommand, &UpdateDynCommand},
    {ID_DYN_FOLLOW_VIEW, ID_DYN_FOLLOW_VIEW, &RunDynCommand, &UpdateDynCommand},
    {ID_DYN_SHOW_LAST, ID_DYN_SHOW_ALL, &RunDynCommand, &UpdateDynCommand},
};
// The constant exists for its initializer, which registers the rows during static initialization,
// before any window handles a command.
const bool kDynRowsAdded = AddViewCommands(kDynRows, int(std::size(kDynRows)));

}  // namespace
