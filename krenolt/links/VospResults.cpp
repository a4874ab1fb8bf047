// Hydraulic results on the map: flow labels on branches, head and temperature labels near branch
// ends and flow-direction marks, built from the calculation tables of the current regime for the
// branch objects of the current base.
#include "krenolt/VospResults.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinkRecordsets.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ViewCommands.h"
#include "nostrel/CalcTables.h"
#include "nostrel/Compar.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/Instmeas.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"
#include "ui/CCmdTarget.h"
#include "ui/CWinApp.h"
#include "../res/links.h"

namespace {

std::map<const CKrenoltView*, std::unique_ptr<VOSPLABELS>>& Labels() {
  static std::map<const CKrenoltView*, std::unique_ptr<VOSPLABELS>> labels;
  return labels;
}

struct Env {
  int system, regime, person;
  bool vospratt;
  int allSegs, tempWithH;
  double fontSize;
};
Env Settings() {
  Env e{MapEnv().system, MapEnv().regime, 0, false, 0, 0, 10.0};
  if (CKrenoltApp* app = GetKrenoltApp()) {
    e.person = app->PERSON;
    e.vospratt = app->VOSPRATT;
    e.allSegs = app->AllSegsQ;
    e.tempWithH = app->TempWithH;
    if (app->FontSizeHQ > 0) e.fontSize = app->FontSizeHQ;
  }
  return e;
}

void StatusText(CKrenoltView* view, UINT id) {
  if (view) view->ShowStatusTextId(int(id));
}
void RestoreStatus(CKrenoltView* view) {
  if (view) view->ClearStatusText();
}

// Calls f for every branch object of the current base.
template <typename F>
void ForEachBaseBranch(CKrenoltDoc* doc, F f) {
  const int base = GetCurBaseNum();
  for (POSITION pos = FirstObjectOfBase(doc, base); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_NREG == base && o->m_VIDOBJ == VID_BRANCH) f(o);
  }
}

// Result values by branch number, read row by row; a later row of a branch stands over an earlier
// one. Kept as one sorted array: the rows of a whole town are read at once and looked up once per
// branch object.
class BranchValues {
 public:
  void Put(long branch, float value) { m_rows.push_back({branch, value}); }
  // Called once all rows are in.
  void Seal() {
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) { return a.branch < b.branch; });
    size_t out = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
      if (out > 0 && m_rows[out - 1].branch == m_rows[i].branch)
        m_rows[out - 1] = m_rows[i];
      else
        m_rows[out++] = m_rows[i];
    }
    m_rows.resize(out);
  }
  bool Find(long branch, float& value) const {
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), branch,
                               [](const Row& r, long b) { return r.branch < b; });
    if (it == m_rows.end() || it->branch != branch) return false;
    value = it->value;
    return true;
  }

 private:
  struct Row {
    long branch;
    float value;
  };
  std::vector<Row> m_rows;
};

long Round(double v) { return long(v < 0 ? v - 0.5 : v + 0.5); }

// The decimals of a format that prints one number in fixed notation padded with blanks ("%0.1f",
// "%8.2f", "%f"), as the checked result formats are; false for any other format (zero padding,
// several numbers, other conversions).
bool PlainFixedFormat(const char* f, int* decimals) {
  if (*f++ != '%') return false;
  const bool zeroPadded = *f == '0' && f[1] >= '0' && f[1] <= '9';
  while (*f >= '0' && *f <= '9') ++f;
  int d = 6;
  if (*f == '.') {
    d = 0;
    for (++f; *f >= '0' && *f <= '9'; ++f) d = d * 10 + (*f - '0');
  }
  if (zeroPadded || f[0] != 'f' || f[1] != '\0' || d > 20) return false;
  *decimals = d;
  return true;
}

// The label's text: the value(s) by the format(s), blanks removed.
CString LabelText(const CString& format, double v1, double v2, bool two) {
  // One number padded with blanks: its digits alone, as printf writes them (the blanks would be
  // removed), without going through the formatting of the whole text for each label.
  int decimals = 0;
  if (!two && PlainFixedFormat(format.GetString(), &decimals)) {
    char buf[384];
    const auto r = std::to_chars(buf, buf + sizeof buf, v1, std::chars_format::fixed, decimals);
    if (r.ec == std::errc()) return CString(buf, int(r.ptr - buf));
  }
  CString text;
  if (two)
    text.Format(format.GetString(), v1, v2);
  else
    text.Format(format.GetString(), v1);
  text.Remove(' ');
  if (!text.IsEmpty()) return text;
  CString a, b;
  if (!two) {
    a.Format("%.2f", v1);  // whole values too: "3.00", not the common str's "03"
    return a + " (FE)";
  }
  a.Format("%10.3f", v1);
  b.Format("%10.3f", v2);
  return " " + a + "/T" + b + " (FE)";
}

void AddResultLabel(CKrenoltView* view, bool branch, const CString& text, int colour, int type, CScrObj* object,
                    const POINT& anchor) {
  CScrObj* label = ResultLabels(view).Add(branch);
  label->m_VIDOBJ = VID_TEXT;
  label->m_CNNUM = object->m_CNNUM;
  label->m_NREG = object->m_NREG;
  label->m_NUM = object->m_NUM;
  label->m_DLEVEL = object->m_DLEVEL;
  label->m_NAME = text;
  label->m_COLOR = unsigned(colour);
  label->m_TYPE = short(type);
  label->m_XY.SetSize(4);
  label->m_XY[3] = CPoint(anchor.x, anchor.y);
  label->SetNumPoint(4);
}

void Repaint(CKrenoltView* view) {
  if (view->m_hWnd) view->InvalidateView(TRUE);
}

// ---- commands of the directions (the view's table runs the label commands)

void OnDirections(CKrenoltView* view, UINT id) {
  CWaitCursor wait;
  if (CKrenoltDoc* doc = view->GetDocument()) ShowVospraValues(doc, id != 501, 2);
  Repaint(view);
}
void OnUpdateDirections(CKrenoltView* view, CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(view->GetDocument() && VospraValuesShown(view->GetDocument(), ui->m_nID != 501));
}

const ViewCommandRow kRows[] = {
    {500, 502, &OnDirections, &OnUpdateDirections},
};
const bool kAdded = AddViewCommands(kRows, int(std::size(kRows)));

}  // namespace

POSITION FirstObjectOfBase(CKrenoltDoc* doc, int base) {
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    POSITION here = pos;
    if (doc->m_ObjList.GetNext(pos)->m_NREG == base) return here;
  }
  return doc->m_ObjList.GetTailPosition();
}

// Label objects made a block at a time. Clearing a list keeps its blocks for the next labels of the
// view (a view switches its labels off and on again after every change), so that making them again
// takes no fresh memory; the blocks go with the view's labels.
struct VOSPLABELS::Blocks {
  static constexpr size_t kSize = 1024;
  std::vector<std::unique_ptr<CScrObj[]>> blocks;
  size_t used = 0;  // objects in the list, from the first block on
};

VOSPLABELS::VOSPLABELS() : m_blocks{new Blocks, new Blocks} {}

VOSPLABELS::~VOSPLABELS() {
  Clear(true);
  Clear(false);
  delete m_blocks[0];
  delete m_blocks[1];
}

CScrObj* VOSPLABELS::Add(bool branch) {
  Blocks& b = *m_blocks[branch ? 0 : 1];
  const size_t block = b.used / Blocks::kSize;
  CScrObj* label;
  if (block == b.blocks.size()) {
    b.blocks.push_back(std::make_unique<CScrObj[]>(Blocks::kSize));
    label = &b.blocks.back()[0];
  } else {
    // A label of earlier labels made anew.
    label = &b.blocks[block][b.used % Blocks::kSize];
    std::destroy_at(label);
    std::construct_at(label);
  }
  ++b.used;
  (branch ? branchLabels : nodeLabels).AddTail(label);
  return label;
}

void VOSPLABELS::Clear(bool branch) {
  (branch ? branchLabels : nodeLabels).RemoveAll();
  (branch ? branchShown : nodeShown).RemoveAll();
  m_blocks[branch ? 0 : 1]->used = 0;
}

VOSPLABELS& ResultLabels(CKrenoltView* view) {
  (void)kAdded;
  auto& p = Labels()[view];
  if (!p) p = std::make_unique<VOSPLABELS>();
  return *p;
}

void FreeResultLabels(CKrenoltView* view) { Labels().erase(view); }

CString ResultNumberFormat(const CString& stored) {
  // width.decimals: up to two digits of width, optionally a point and one or two decimals.
  const char* s = stored.GetString();
  int i = 0, width = 0, decimals = 0;
  while (s[i] >= '0' && s[i] <= '9' && width < 3) ++i, ++width;
  if (s[i] == '.') {
    ++i;
    while (s[i] >= '0' && s[i] <= '9' && decimals < 3) ++i, ++decimals;
    if (decimals == 0) return "%0.1f";
  }
  if (s[i] != '\0' || width > 2 || decimals > 2 || i == 0) return "%0.1f";
  return "%" + stored + "f";
}

int GetResultFormat(BYTE kind, int system, double* coefficient, CString* format) {
  *format = "%0.1f";
  *coefficient = 1.0;
  int code = 0;
  if (kind == 0) code = system == 5 ? 9 : 1;
  if (kind == 1) code = system == 5 ? 10 : 2;
  if (kind == 2) code = 12;
  CDatabNet* db = GetCurDB(CBS_NET);
  CRInstm inst(db);
  inst.m_strFilter.Format("PERSON=%d AND NUMNODE=0 AND TOBJECT=0 AND TYPPAR=%d", Settings().person, code);
  if (sOpen(&inst, 1) != 1) return -1;
  if (inst.IsEOF()) return 0;
  const bool hasFormOut = inst.m_bFormOut;
  CString stored = hasFormOut ? inst.FORMOUT : CString();
  const int typmeas = inst.TYPMEAS;
  inst.Close();
  // The instrument's own text stands when the measurement type is missing, as a checked format.
  if (hasFormOut) *format = ResultNumberFormat(stored);
  // The measurement types are read from the network base when it carries them, else from the meta
  // base where the catalogue keeps them.
  CTypmeas meas(db && db->isTable("typmeas") >= 0 ? db : GetCurDB(CBS_META));
  meas.m_strFilter.Format("TYPPAR=%d AND TYPMEAS=%d", code, typmeas);
  if (sOpen(&meas, 1) != 1) return -1;
  if (meas.IsEOF()) return 0;
  if (meas.m_CTRCAN != 0) *coefficient = 1.0 / meas.m_CTRCAN;
  if (!hasFormOut) stored = meas.m_PICTMEAS;
  meas.Close();
  *format = ResultNumberFormat(stored);
  return 1;
}

void MakeResultLabel(CKrenoltView* view, bool branch, float value1, float value2, BYTE line, BOOL alarm,
                     CScrObj* object, const POINT* p1, const POINT* p2) {
  VOSPLABELS& l = ResultLabels(view);
  CString text;
  if (branch) {
    text = LabelText(l.flowFormat, std::fabs(value1 * l.flowCoef), 0, false);
  } else if (view->m_bShowHeads && view->m_bShowHeads0) {
    text = LabelText(l.headFormat + "/T" + l.tempFormat, value1 * l.headCoef, value2 * l.tempCoef, true);
  } else if (view->m_bShowHeads0) {
    text = LabelText(l.tempFormat, value2 * l.tempCoef, 0, false);
  } else {
    text = LabelText(l.headFormat, value1 * l.headCoef, 0, false);
  }
  int colour = 2, type = 1001;
  if (IsSystemHeat(Settings().system)) {
    if (line == 1) {
      colour = alarm ? 22 : 1;
      type = 1000;
    } else {
      colour = alarm ? 21 : 2;
    }
  }
  POINT anchor{(p1->x + p2->x) / 2, (p1->y + p2->y) / 2};
  AddResultLabel(view, branch, text, colour, type, object, anchor);
}

namespace {

// The text height of the result labels at the view's scale (world thousandths).
double LabelHeight(CKrenoltView* view) {
  double h = Settings().fontSize;
  // The return type's alternative scale keeps the labels' size on the screen.
  const CKrenoltApp* app = GetKrenoltApp();
  if (const TPNAMELEV* t = app ? app->GetCalcLabelType(false) : nullptr; t && t->alterOn)
    h = t->ApplyAlterMash(h, view->GetScale(), view->GetScale());
  return h * 1000;
}

// The rectangles of the groups taken so far, by the square cells of a grid they cover.
class TakenLabels {
 public:
  explicit TakenLabels(long cell) : m_cell(std::max(cell, 1L)) {}
  // Whether r meets a rectangle taken before (sides that only touch do not meet).
  bool Meets(const RECT& r) const {
    bool meets = false;
    ForCells(r, [&](long long key) {
      auto it = m_cells.find(key);
      if (it == m_cells.end()) return;
      for (const RECT& t : it->second)
        if (t.left < r.right && r.left < t.right && t.top < r.bottom && r.top < t.bottom) meets = true;
    });
    return meets;
  }
  void Take(const RECT& r) {
    ForCells(r, [&](long long key) { m_cells[key].push_back(r); });
  }

 private:
  long Cell(long v) const { return v >= 0 ? v / m_cell : -((-v - 1) / m_cell) - 1; }
  template <class F>
  void ForCells(const RECT& r, F f) const {
    for (long y = Cell(r.top); y <= Cell(r.bottom); ++y)
      for (long x = Cell(r.left); x <= Cell(r.right); ++x) f((static_cast<long long>(y) << 32) ^ (x & 0xFFFFFFFFLL));
  }
  long m_cell;
  std::unordered_map<long long, std::vector<RECT>> m_cells;
};

}  // namespace

void LayoutResultLabels(CKrenoltView* view, bool branchList) {
  VOSPLABELS& l = ResultLabels(view);
  auto& list = branchList ? l.branchLabels : l.nodeLabels;
  if (list.IsEmpty()) return;
  const double h = LabelHeight(view);
  const long hi = long(h);
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    CScrObj* o = list.GetNext(pos);
    const long w = Round(o->m_NAME.GetLength() * h * 2 / 3);
    const CPoint a = o->m_XY[3];
    const long y = (o->m_COLOR == 2 || o->m_COLOR == 22) ? a.y - hi : a.y;
    o->m_XY[0] = CPoint(a.x - w / 2, y);
    o->m_XY[1] = CPoint(a.x + w / 2, y);
    o->m_XY[2].x = hi;
  }
  if (CKrenoltDoc* doc = view->GetDocument()) doc->SetPositions(&list);
}

void LayoutShownResultLabels(CKrenoltView* view) {
  VOSPLABELS& l = ResultLabels(view);
  LayoutResultLabels(view, true);
  LayoutResultLabels(view, false);
  const long h = long(LabelHeight(view));
  // Half the least gap each way: the text height (a character and a half) side by side, so that two
  // numbers never read as one, a quarter of the height above or below.
  const long gx = h / 2, gy = h / 8;
  TakenLabels taken(4 * h);
  for (bool branch : {true, false}) {
    auto& list = branch ? l.branchLabels : l.nodeLabels;
    auto& shown = branch ? l.branchShown : l.nodeShown;
    shown.RemoveAll();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      // The group: the labels that follow one another about one anchor of one object.
      std::vector<CScrObj*> group{list.GetNext(pos)};
      while (pos) {
        POSITION next = pos;
        CScrObj* o = list.GetNext(next);
        if (o->m_NUM != group[0]->m_NUM || o->m_XY[3] != group[0]->m_XY[3]) break;
        group.push_back(o);
        pos = next;
      }
      RECT r = group[0]->m_RECT;
      for (const CScrObj* o : group) {
        r.left = std::min(r.left, o->m_RECT.left);
        r.right = std::max(r.right, o->m_RECT.right);
        r.top = std::min(r.top, o->m_RECT.top);
        r.bottom = std::max(r.bottom, o->m_RECT.bottom);
      }
      r = RECT{r.left - gx, r.top - gy, r.right + gx, r.bottom + gy};
      if (taken.Meets(r)) continue;
      taken.Take(r);
      for (CScrObj* o : group) shown.AddTail(o);
    }
  }
}

int ShowBranchFlows(CKrenoltView* view) {
  CWaitCursor wait;
  VOSPLABELS& l = ResultLabels(view);
  if (view->m_bShowFlows) {
    view->m_bShowFlows = 0;
    l.Clear(true);
    Repaint(view);
    return 0;
  }
  CKrenoltDoc* doc = view->GetDocument();
  if (!doc || doc->m_ObjList.IsEmpty()) return 0;
  view->m_bShowFlows = 1;
  const Env e = Settings();
  const bool heat = IsSystemHeat(e.system);
  GetResultFormat(0, e.system, &l.flowCoef, &l.flowFormat);
  BranchValues flows, flows1;
  StatusText(view, IDS_HYD_RESULTS_READING);
  CLedge edges(GetCurDB(CBS_NET), e.system, e.regime, false);
  if (heat) edges.m_strSort = "NBRANCH, FLAGB";
  edges.m_strFilter = "(FLAGB=0 OR FLAGB=1 OR FLAGB=2)";
  if (sOpen(&edges, 1) != 1) {
    RestoreStatus(view);
    return -1;
  }
  for (; !edges.IsEOF(); edges.MoveNext()) {
    if (edges.IsFieldNull(&edges.m_FLOW)) continue;
    (heat && edges.m_FLAGB == 1 ? flows1 : flows).Put(edges.m_NBRANCH, edges.m_FLOW);
  }
  edges.Close();
  flows.Seal();
  flows1.Seal();
  StatusText(view, IDS_HYD_RESULTS_PLACING);
  int count = 0;
  std::vector<double> len;  // the segment lengths of one branch
  std::vector<int> chosen;  // its labelled segments
  ForEachBaseBranch(doc, [&](CScrObj* o) {
    float flow2 = 0, flow1 = 0;
    const bool has2 = flows.Find(o->m_NUM, flow2), has1 = flows1.Find(o->m_NUM, flow1);
    if (!has2 && !has1) return;
    const int segs = o->GetPointCount() - 1;
    if (segs < 1) return;
    len.assign(static_cast<size_t>(segs), 0.0);
    int longest = 0;
    for (int i = 0; i < segs; ++i) {
      len[size_t(i)] = std::hypot(double(o->m_XY[i + 1].x - o->m_XY[i].x), double(o->m_XY[i + 1].y - o->m_XY[i].y)) / 1000;
      if (len[size_t(i)] > len[size_t(longest)]) longest = i;
    }
    chosen.clear();
    if (e.allSegs) {
      for (int i = 0; i < segs; ++i)
        if (len[size_t(i)] >= 100) chosen.push_back(i);
      if (len[size_t(longest)] < 100) chosen.push_back(longest);
    } else {
      chosen.push_back(longest);
    }
    for (int i : chosen) {
      POINT a{o->m_XY[i].x, o->m_XY[i].y}, b{o->m_XY[i + 1].x, o->m_XY[i + 1].y};
      if (has2) {
        MakeResultLabel(view, true, flow2, 0, 2, FALSE, o, &a, &b);
        ++count;
      }
      if (has1) {
        MakeResultLabel(view, true, flow1, 0, 1, FALSE, o, &a, &b);
        ++count;
      }
    }
  });
  LayoutResultLabels(view, true);
  RestoreStatus(view);
  Repaint(view);
  return count;
}

int ShowNodeHeads(CKrenoltView* view, bool heads) {
  CWaitCursor wait;
  VOSPLABELS& l = ResultLabels(view);
  const Env e = Settings();
  BYTE& own = heads ? view->m_bShowHeads : view->m_bShowHeads0;
  BYTE& other = heads ? view->m_bShowHeads0 : view->m_bShowHeads;
  bool setOwn = true;
  if (own && !other) {
    own = 0;
    l.Clear(false);
    Repaint(view);
    return 0;
  }
  if (own && other) {
    own = 0;
    setOwn = false;
    if (!e.tempWithH) other = 0;
    l.Clear(false);
    if (!other) {
      Repaint(view);
      return 0;
    }
  } else if (other) {
    if (!e.tempWithH) other = 0;
    l.Clear(false);
  }
  CKrenoltDoc* doc = view->GetDocument();
  if (!doc || doc->m_ObjList.IsEmpty()) return 0;
  const bool heat = IsSystemHeat(e.system);
  BranchValues head2, head1, temp1, temp2;
  StatusText(view, IDS_HYD_RESULTS_READING);
  CRANodeHead rows(GetCurDB(CBS_NET), e.system, e.regime);
  if (sOpen(&rows, 1) != 1) {
    RestoreStatus(view);
    return -1;
  }
  GetResultFormat(1, e.system, &l.headCoef, &l.headFormat);
  if (e.vospratt) GetResultFormat(2, e.system, &l.tempCoef, &l.tempFormat);
  if (setOwn) own = 1;
  for (; !rows.IsEOF(); rows.MoveNext()) {
    const bool line1 = heat && rows.m_FLAGB == 1;
    if (!rows.IsFieldNull(&rows.m_HEAD)) (line1 ? head1 : head2).Put(rows.m_NBRANCH, rows.m_HEAD);
    if (e.vospratt && rows.m_bTemper && !rows.IsFieldNull(&rows.m_TEMPER))
      (rows.m_FLAGB == 1 ? temp1 : temp2).Put(rows.m_NBRANCH, rows.m_TEMPER);
  }
  rows.Close();
  for (BranchValues* v : {&head2, &head1, &temp1, &temp2}) v->Seal();
  StatusText(view, IDS_HYD_RESULTS_PLACING);
  int count = 0;
  ForEachBaseBranch(doc, [&](CScrObj* o) {
    const int np = o->GetPointCount();
    if (np < 2) return;
    float h1 = 0, h2 = 0, t1 = 0, t2 = 0;
    const bool hasH1 = head1.Find(o->m_NUM, h1), hasT1 = temp1.Find(o->m_NUM, t1);
    const bool hasH2 = head2.Find(o->m_NUM, h2), hasT2 = temp2.Find(o->m_NUM, t2);
    const bool line1 = hasH1 || hasT1, line2 = hasH2 || hasT2;
    if (!line1 && !line2) return;
    const CPoint L = o->m_XY[np - 1], P = o->m_XY[np - 2];
    POINT last{L.x, L.y};
    POINT q{LONG(Round(0.34 * P.x + 0.66 * L.x)), LONG(Round(0.34 * P.y + 0.66 * L.y))};
    const BOOL alarm = line1 && line2 && h2 > h1;
    if (line2) {
      MakeResultLabel(view, false, h2, t2, 2, alarm, o, &last, &q);
      ++count;
    }
    if (line1) {
      MakeResultLabel(view, false, h1, t1, 1, alarm, o, &last, &q);
      ++count;
    }
  });
  LayoutResultLabels(view, false);
  RestoreStatus(view);
  Repaint(view);
  return count;
}

int ShowVospraResults(CKrenoltView* view) {
  int flows = ShowBranchFlows(view);
  if (flows < 0) return -1;
  int heads = ShowNodeHeads(view, true);
  if (heads < 0) return -2;
  return flows + heads;
}

void DrawResultLabels(CKrenoltView* view, CDC* dc) {
  auto it = Labels().find(view);
  if (it == Labels().end() || !view->GetDocument()) return;
  // The labels take no part in the map's own passes: each list is laid out at the scale it is drawn
  // at (the text type's alternative scale keeps the labels' height on the screen, and their
  // reference lines follow that height), the labels that read there chosen, tested for what lies
  // in the view, then drawn.
  LayoutShownResultLabels(view);
  for (bool branch : {true, false}) {
    auto& list = branch ? it->second->branchShown : it->second->nodeShown;
    if (list.IsEmpty()) continue;
    for (bool check : {true, false}) view->GetDocument()->DrawObjList(false, dc, view, check, &list);
  }
}

void RelayoutAllResultLabels() {
  for (auto& [view, labels] : Labels()) {
    auto* v = const_cast<CKrenoltView*>(view);
    LayoutShownResultLabels(v);
    if (!labels->branchLabels.IsEmpty() || !labels->nodeLabels.IsEmpty()) Repaint(v);
  }
}

bool VospraValuesShown(CKrenoltDoc* doc, bool line1) { return line1 ? doc->m_bValuesShown : doc->m_bValuesShown2; }

void FreeVospraValues(CKrenoltDoc*) {}

bool ShowVospraValues(CKrenoltDoc* doc, bool line1, int mode) {
  if (doc->m_ObjList.IsEmpty()) return true;
  ForEachBaseBranch(doc, [&](CScrObj* o) { o->SetColorFlag(line1, 0); });
  bool& flag = line1 ? doc->m_bValuesShown : doc->m_bValuesShown2;
  flag = mode == 1 ? true : mode == 0 ? false : !flag;
  if (!flag) return true;
  const Env e = Settings();
  const bool sewer = IsSystemKanal(e.system);
  double dh = 0.0005, dq = 0.0005;
  if (!sewer) {
    COMPAR compar;
    if (!GetCompar(GetCurDB(CBS_NET), e.system, compar)) return false;
    dh = compar.DH;
    dq = compar.DQ;
  }
  if (CKrenoltApp* app = GetKrenoltApp()) app->ShowStatusText(IDS_HYD_RESULTS_READING);
  // The directions are read where the branches and the calculation tables are: the network base.
  CVospDir rows(GetCurDB(CBS_NET), e.system, e.regime, line1 ? 1 : 2);
  if (sOpen(&rows, 1) != 1) {
    if (CKrenoltApp* app = GetKrenoltApp()) app->RestoreStatusText(false);
    return false;
  }
  std::unordered_map<long, int> dirs(size_t(doc->m_ObjList.GetCount() * 1.3) + 1);
  for (; !rows.IsEOF(); rows.MoveNext()) {
    int dir = 0;
    if (!sewer) {
      const bool same = rows.m_NUMNODE == rows.m_LNUMNODE;
      const float hs = same ? rows.m_HEAD : rows.m_AHEAD, he = same ? rows.m_AHEAD : rows.m_HEAD;
      const bool hsNull = rows.IsFieldNull(same ? &rows.m_HEAD : &rows.m_AHEAD);
      const bool heNull = rows.IsFieldNull(same ? &rows.m_AHEAD : &rows.m_HEAD);
      const bool all = !hsNull && !heNull && !rows.IsFieldNull(&rows.m_GEOHNODE) && !rows.IsFieldNull(&rows.m_AGEOHNODE);
      const double h1 = double(rows.m_GEOHNODE) + hs, h2 = double(rows.m_AGEOHNODE) + he;
      if (all && std::fabs(h1 - h2) >= dh) {
        dir = h1 < h2 ? 2 : 1;
      } else if (!rows.IsFieldNull(&rows.m_FLOW) && std::fabs(rows.m_FLOW) >= dq) {
        dir = ((same && rows.m_FLOW < 0) || (!same && rows.m_FLOW >= 0)) ? 2 : 1;
      }
    } else if (!rows.IsFieldNull(&rows.m_GEODH) && !rows.IsFieldNull(&rows.m_AGEODH) && rows.m_GEODH != rows.m_AGEODH) {
      dir = rows.m_GEODH < rows.m_AGEODH ? 2 : 1;
      if (rows.m_bContra && !rows.IsFieldNull(&rows.m_CONTRA) && rows.m_CONTRA) dir = 3 - dir;
    }
    if (dir) dirs[rows.m_NBRANCH] = dir;
  }
  rows.Close();
  if (CKrenoltApp* app = GetKrenoltApp()) app->ShowStatusText(IDS_HYD_RESULTS_PLACING);
  ForEachBaseBranch(doc, [&](CScrObj* o) {
    auto it = dirs.find(o->m_NUM);
    if (it != dirs.end()) o->SetColorFlag(line1, it->second);
  });
  if (CKrenoltApp* app = GetKrenoltApp()) app->RestoreStatusText(false);
  return true;
}
