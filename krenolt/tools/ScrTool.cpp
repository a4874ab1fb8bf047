// The editing tools' base, their registry, their shared operation state and status hints.
#include "krenolt/ScrTool.h"

#include <vector>

#include "core/MessageBox.h"
#include "krenolt/ContourTool.h"
#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/MapProgress.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodeTool.h"
#include "krenolt/PrimTool.h"
#include "krenolt/TextTool.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StringRc.h"
#include "ui/CWinApp.h"

namespace {
// Keeps the list of live editing tools, finds the one for an edit mode and gives the tools one
// common operation state, rubber point and set of status hints. Tools enter the list when
// constructed and leave it when destroyed. The base handlers do little more than take and release
// the mouse capture, and derived tools override what they need. Hints are first stored with a flag
// and reach the status bar when ShowToolHints runs. As the state is shared, a tool that leaves it
// set affects the next one.
std::vector<CScrTool*>& Registry() {
  static std::vector<CScrTool*> tools;
  return tools;
}
int g_toolState = 0;
CPoint g_rubber;
struct Hint {
  CString text;
  bool flag = false;
};
Hint g_hints[6];
}  // namespace

CScrTool::CScrTool(int toolKind) : m_toolKind(toolKind) {
  Registry().push_back(this);
  // A new tool cancels the hints waiting to be shown, but their texts stay readable through
  // GetToolHint.
  for (Hint& h : g_hints) h.flag = false;
}

// The list is completed inside the first tool's constructor, so at program end it is destroyed
// after the static tools and can still be used here.
CScrTool::~CScrTool() {
  auto& r = Registry();
  for (auto it = r.begin(); it != r.end(); ++it)
    if (*it == this) {
      r.erase(it);
      break;
    }
}

// With the capture taken, the button release reaches the view even when the mouse has left its
// window.
void CScrTool::OnLButtonDown(CKrenoltView* view, UINT, CPoint&) {
  if (view && view->m_hWnd) view->SetCapture();
}

void CScrTool::OnLButtonDblClk(CKrenoltView*, UINT, CPoint&) {}

void CScrTool::OnLButtonUp(CKrenoltView* view, UINT, CPoint&) {
  if (view && ::GetCapture() == view->m_hWnd) ::ReleaseCapture();
}

void CScrTool::OnMouseMove(CKrenoltView*, UINT, CPoint&) {}
void CScrTool::FinishOperation(CKrenoltView*) {}
void CScrTool::ToolCommand(CKrenoltView*, int) {}
void CScrTool::TakeSelection(CKrenoltView*) {}
void CScrTool::SetToolParam(int, long, CString) {}
void CScrTool::LoadTypeSettings(int, int) {}
void CScrTool::CompleteNode(CKrenoltView*) {}

void CScrTool::OnObjectChanged(CKrenoltView* view, CScrObj* obj) {
  if (view && obj) view->InvalidateObj(obj, TRUE, TRUE);
}

// A returned object does not mean that something moved: the head of the selection also comes back
// when the state is neither 2 nor 3, when move is false or when the object cannot be moved whole.
CScrObj* CScrTool::MoveSelection(bool move, CKrenoltView* view, int x, int y) {
  if (!view || view->m_listSel.IsEmpty()) {
    SetToolState(0);
    return nullptr;
  }
  CScrObj* obj = view->m_listSel.GetHead();
  const int state = GetToolState();
  if ((state != 2 && state != 3) || !move || !CanMoveWhole(obj)) return obj;
  // The object and what is attached to it follow the mouse from where the button went down.
  SelectionMove(view, CPoint(x, y), true);
  return obj;
}

bool CanMoveWhole(const CScrObj* obj) {
  if (!obj) return false;
  if (obj->m_VIDOBJ == VID_ICON) return true;
  return obj->m_VIDOBJ == VID_LINE && EditEnv().NoLineMove != 1;
}

int CScrTool::GetLevelBase() const {
  // The -1 start value lets CreateNewObject report a level for which no number was filled in.
  int group = -1, number = -1;
  GetNregTyp(m_level, group, number);
  return number;
}

int CScrTool::GetLevelCityBase() const { return GetNregC(m_level); }

CScrObj* CScrTool::CreateNewObject() {
  auto* obj = new CScrObj;
  obj->SetNumPoint(0);
  const int base = GetLevelBase(), city = GetLevelCityBase();
  obj->m_NREG = short(base);
  obj->m_CNNUM = short(city);
  // The test uses the full ints, because 65535 stored in a short would read back as -1. The
  // message does not stop the creation; the caller still gets an object.
  if (base == 65535 || city == 65535 || base < 0 || city < 0)
    AfxMessageBoxFE(24194, int(m_level), int(m_vidobj), int(m_type));
  obj->m_NUM = m_num;
  obj->m_VIDOBJ = m_vidobj;
  obj->m_TYPE = short(m_type);
  obj->m_DLEVEL = BYTE(m_level);
  m_pNewObj = obj;
  return obj;
}

CScrNodeTool* GetScrNodeTool() {
  static CScrNodeTool tool;
  return &tool;
}

CScrLineTool* GetScrLineTool() {
  static CScrLineTool tool;
  return &tool;
}

// Several edit modes share a tool: mode 12 becomes kind 7 and mode 10 kind 6, while mode 8 stays 8
// and finds the icon tool. The first registered tool of the kind wins, and a kind without one
// gives null.
CScrTool* FindScrTool(int editMode) {
  int kind = editMode;
  switch (editMode) {
    case 9: case 11: case 12: case 13: case 14: case 15: case 17: kind = 7; break;
    case 3: case 10: kind = 6; break;
    default: break;
  }
  // The tools exist for the program's whole run, made in this order.
  GetScrNodeTool();
  static CScrTool plain(5);
  GetScrLineTool();
  GetScrTextTool();
  GetScrPrimTool();
  GetScrContourTool();
  for (CScrTool* t : Registry())
    if (t->GetToolKind() == kind) return t;
  return nullptr;
}

int GetToolState() { return g_toolState; }

int SetToolState(int state) {
  int old = g_toolState;
  if (state != old) g_toolState = state;
  return old;
}

void ResetToolState() { g_toolState = 0; }
bool IsToolIdle() { return g_toolState == 0; }
CPoint& ToolRubberPoint() { return g_rubber; }

// Stores the hint without showing it and returns the text it replaces. A pane outside 0 to 5
// changes nothing and gives an empty string.
CString SetToolHint(CString text, bool flag, int pane) {
  if (pane < 0 || pane > 5) return CString();
  CString old = g_hints[pane].text;
  g_hints[pane].text = text;
  g_hints[pane].flag = flag;
  return old;
}

CString SetToolHintId(UINT id, bool flag, int pane) { return SetToolHint(CStringRc(int(id)), flag, pane); }

CString GetToolHint(int pane) { return pane >= 0 && pane <= 5 ? g_hints[pane].text : CString(); }

int ShowToolHints(CKrenoltView*) {
  int n = 0;
  CKrenoltApp* app = GetKrenoltApp();
  for (int i = 0; i < 6; ++i) {
    if (!g_hints[i].flag) continue;
    // The first pane is written past the application's status lock, which holds again after it.
    if (i == 0 && app) app->SetStatusLock(0);
    ShowMapStatusText(g_hints[i].text, i, 0);
    if (i == 0 && app) app->SetStatusLock(-1);
    // Each stored hint is written once; a second call shows nothing until a hint is set again.
    g_hints[i].flag = false;
    ++n;
  }
  return n;
}

void ClearToolHints(CKrenoltView* view) {
  CKrenoltApp* app = GetKrenoltApp();
  if (app) app->SetStatusLock(0);
  // The panes the tools write: the first one idle, the measure pane empty. The panes beyond keep
  // what the view shows there (hidden levels, scale, active selection, region).
  SetToolHintId(57345, true, 0);
  SetToolHint(CString(), true, 1);
  ShowToolHints(view);
  // Showing pane 0 has just put the lock back to -1, so it is lifted once more here.
  if (app) app->SetStatusLock(0);
}

// On false the two node numbers are left untouched. A missing row brings a message, a failed open
// does not.
bool GetBranchNodes(long branch, long& node1, long& node2) {
  CReBranch br(branch);
  if (sOpen(&br, 1) != 1) return false;
  if (br.IsEOF()) {
    CString text;
    text.Format("No branch.NBRANCH=%ld", branch);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return false;
  }
  node1 = br.m_NUMNODE;
  node2 = br.m_ANUMNODE;
  return true;
}
