// The editing tools' base, their registry and their shared operation state.
#include "krenolt/ScrTool.h"

#include <vector>

#include "krenolt/KrenoltView.h"

namespace {
std::vector<CScrTool*>& Registry() {
  static std::vector<CScrTool*> tools;
  return tools;
}
int g_toolState = 0;
}  // namespace

CScrTool::CScrTool(int toolKind) : m_toolKind(toolKind) { Registry().push_back(this); }

CScrTool::~CScrTool() {
  auto& r = Registry();
  for (auto it = r.begin(); it != r.end(); ++it)
    if (*it == this) {
      r.erase(it);
      break;
    }
}

void CScrTool::OnLButtonDown(CKrenoltView* view, UINT, CPoint&) {
  if (view && view->m_hWnd) view->SetCapture();
}

void CScrTool::OnLButtonDblClk(CKrenoltView*, UINT, CPoint&) {}

void CScrTool::OnLButtonUp(CKrenoltView* view, UINT, CPoint&) {
  if (view && ::GetCapture() == view->m_hWnd) ::ReleaseCapture();
}

void CScrTool::OnMouseMove(CKrenoltView*, UINT, CPoint&) {}
void CScrTool::FinishOperation(CKrenoltView*) {}

CScrTool* FindScrTool(int editMode) {
  int kind = editMode;
  switch (editMode) {
    case 9: case 11: case 12: case 13: case 14: case 15: case 17: kind = 7; break;
    case 3: case 10: kind = 6; break;
    default: break;
  }
  // The plain tool of edit mode 5 exists for the program's whole run.
  static CScrTool plain(5);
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
