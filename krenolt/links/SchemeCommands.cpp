// The scheme commands of the map view: the scheme viewer of the schemes library for the marked
// nodes, and the scheme editor program started on the selected node or branch.
#include "krenolt/SchemeCommands.h"

#include <iterator>

#include "core/MessageBox.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/SchemeChoice.h"
#include "krenolt/ScrObj.h"
#include "krenolt/Settings.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "system/Error.h"
#include "system/Process.h"
#include "tolvar/StringRc.h"
#include "ui/CCmdTarget.h"
#include "../res/links.h"
#include "../res/view.h"

std::vector<CScrObj*> MarkedObjects(CKrenoltView* view) {
  std::vector<CScrObj*> out;
  if (MapEnv().graphicInput && view) {
    for (POSITION pos = view->m_listSel.GetHeadPosition(); pos;) out.push_back(view->m_listSel.GetNext(pos));
  } else {
    CPtrList& list = MarkedList();
    for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<CScrObj*>(list.GetNext(pos)));
  }
  return out;
}

namespace {

void NoMarked() { AfxMessageBox(CStringRc(IDS_LINK_NO_MARKED), MB_ICONEXCLAMATION); }

// Whether a line's type is an address line (its type found with a non-zero address mode).
bool IsAddressLine(CScrObj* o) {
  BYTE mode = 0;
  return o->GetTplineModeadr(&mode) && mode != 0;
}

// The drawing types (type, scheme type) of a filter; false when they cannot be read.
bool ReadTpdraw(const CString& filter, std::vector<std::pair<BYTE, BYTE>>& rows) {
  rows.clear();
  try {
    CReTpdraw draw(nullptr);
    draw.m_strFilter = filter;
    if (sOpen(&draw, 1) != 1) return false;
    for (; !draw.IsEOF(); draw.MoveNext()) rows.push_back({draw.m_TYPE, draw.m_TYPTROSK});
    draw.Close();
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

bool HasSchemeOfKind(CKrenoltView* view, BYTE kind) {
  const std::vector<CScrObj*> marked = MarkedObjects(view);
  if (marked.empty()) return false;
  CString filter;
  filter.Format("tpdraw.VIDOBJ=%d", kind);
  std::vector<std::pair<BYTE, BYTE>> rows;
  if (!ReadTpdraw(filter, rows)) return false;
  for (const auto& row : rows)
    for (CScrObj* o : marked) {
      if (o->m_TYPE != row.first) continue;
      if (o->m_VIDOBJ == kind) return true;
      BYTE typetopo = 0, codtech = 0;
      if (kind == 35 && o->m_VIDOBJ == VID_NODE && FindCorrespSp(o->m_CNNUM, o->m_TYPE, &typetopo, &codtech) &&
          typetopo == 5)
        return true;
    }
  return false;
}

int ChooseMarkedKind(CKrenoltView* view, bool forSchemes) {
  if (!view || !view->HasMarkedObjects()) return -1;
  BYTE flags[255] = {};
  const std::vector<CScrObj*> marked = MarkedObjects(view);
  if (forSchemes) {
    bool node = false;
    for (CScrObj* o : marked) node = node || o->m_VIDOBJ == VID_NODE;
    if (node && HasSchemeOfKind(view, 3)) flags[3] = 1;
    if (node && HasSchemeOfKind(view, 35)) flags[35] = 1;
  } else {
    for (CScrObj* o : marked) {
      if (o->m_VIDOBJ == VID_LINE)
        flags[IsAddressLine(o) ? 1 : 61] = 1;
      else if (o->m_VIDOBJ < 255)
        flags[o->m_VIDOBJ] = 1;
    }
  }
  int count = 0, kind = -1;
  for (int k = 0; k < 255; ++k)
    if (flags[k]) {
      ++count;
      kind = k;
    }
  if (count == 0) {
    NoMarked();
    return -1;
  }
  if (count == 1) return kind;
  CSelVidobjDlg dlg(view);
  dlg.m_pAllowed = flags;
  dlg.m_nKinds = 255;
  return dlg.DoModal() == IDOK ? dlg.m_nChosen : -1;
}

namespace {

// The dialog of scheme types and objects over a set of objects.
struct SchemeChoice {
  CTypedPtrList<CObList, CScrObj*> list;
  CTTrosk dlg;
  int result = 0;
  SchemeChoice(CKrenoltView* view, int kind, const std::vector<CScrObj*>& objects) : dlg(view, kind, &list) {
    for (CScrObj* o : objects) list.AddTail(o);
    const INT_PTR r = dlg.DoModal();
    result = dlg.m_nCollectResult != 0 ? dlg.m_nCollectResult : r == IDOK ? 0 : -2;
  }
  std::vector<CString> Names(CStringList& l) {
    std::vector<CString> out;
    for (POSITION pos = l.GetHeadPosition(); pos;) out.push_back(l.GetNext(pos));
    return out;
  }
};

void SchemeMessage(int status) {
  if (status == 1) AfxMessageBoxFE(IDS_VIEW_NO_SCHEME_TYPE);
  if (status == 2) AfxMessageBoxFE(IDS_VIEW_NO_SCHEME_OBJECT);
}

}  // namespace

int ShowSchemes(CKrenoltView* view, int kind) {
  SchemeChoice c(view, kind, MarkedObjects(view));
  // A table that could not be read counts as no object; a cancelled choice opens nothing quietly.
  if (c.result == -1) return 2;
  if (c.result != 0) return c.result == -2 ? 0 : c.result;
  CTTrosk& d = c.dlg;
  if (d.m_aObjects.GetSize() == 0) return 2;
  if (d.m_aSchemeTypes.GetSize() == 0) return 1;
  const std::vector<CString> objectNames = c.Names(d.m_strlObjectNames), schemeNames = c.Names(d.m_strlSchemeNames);
  int pairs = 0;
  for (int i = 0; i < d.m_aObjects.GetSize(); ++i) {
    const long number = d.m_aObjects[i];
    if (number <= 0) continue;
    for (int j = 0; j < d.m_aSchemeTypes.GetSize(); ++j) {
      const BYTE scheme = d.m_aSchemeTypes[j];
      if (scheme == 0) continue;
      ++pairs;
      if (!ModuleLinks().LoadTrosk(true)) continue;
      const CString title = (size_t(j) < schemeNames.size() ? schemeNames[size_t(j)] : CString()) + " " +
                            (size_t(i) < objectNames.size() ? objectNames[size_t(i)] : CString());
      const long node = kind == 35 ? number / 1000 : number;
      const int order = kind == 35 ? int(number % 1000) : 0;
      LinkProc<PFN_ShowTrosk>(ModuleLinks().m_Trosk.m_proc, TP_ShowTrosk)(node, scheme, kind, title, 0, order);
    }
  }
  return pairs > 0 ? 0 : 2;
}

DWORD StartRavlet(const CString& commandLine) {
  CString cmd = commandLine;
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const BOOL created =
      CreateProcess(nullptr, cmd.GetBuffer(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si, &pi);
  cmd.ReleaseBuffer();
  if (!created) {
    const DWORD error = GetLastError();
    AfxMessageBoxFESys(error, commandLine);
    return error;
  }
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  if (code == STILL_ACTIVE) {
    WaitForInputIdle(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &code);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // The editor is left running; one that ended before it was ready failed.
  if (code != STILL_ACTIVE) AfxMessageBoxFESys(code, commandLine);
  return code;
}

CString RavletNodeCommand(long node, int kind, const std::vector<BYTE>& schemes, const std::vector<long>& objects) {
  CString cmd = "ravlet.exe";
  for (BYTE scheme : schemes) {
    if (scheme == 0) continue;
    CString seg;
    if (kind == 35) {
      for (long o : objects) {
        if (o <= 0) continue;
        seg.Format(" /n%ld /t%d /v%d /c%ld", node, int(scheme), 35, o % 1000);
        cmd += seg;
      }
    } else {
      seg.Format(" /n%ld /t%d /v%d", node, int(scheme), kind);
      cmd += seg;
    }
  }
  return cmd;
}

namespace {

CScrObj* FirstSelected(CKrenoltView* view, int kind) {
  for (POSITION pos = view->m_listSel.GetHeadPosition(); pos;) {
    CScrObj* o = view->m_listSel.GetNext(pos);
    if (kind < 0 || o->m_VIDOBJ == kind) return o;
  }
  return nullptr;
}

// Commands 91 and 33171: the schemes of the marked nodes in the viewer.
void OnShowScheme(CKrenoltView* view, UINT) {
  const int kind = ChooseMarkedKind(view, true);
  if (kind < 0) return;
  SchemeMessage(ShowSchemes(view, kind));
}

// Command 33004: the viewer, or in the graphic-input personality the editor on the selected node.
void OnSchemeEditorNode(CKrenoltView* view, UINT id) {
  if (!MapEnv().graphicInput) {
    OnShowScheme(view, id);
    return;
  }
  CScrObj* sel = FirstSelected(view, VID_NODE);
  if (!sel) return;
  try {
    CReNode node;
    node.m_strFilter.Format("NUMNODE=%ld", long(sel->m_NUM));
    if (sOpen(&node, 1) != 1 || node.IsEOF()) return;
    node.Close();
  } catch (...) {
    return;
  }
  const int kind = ChooseMarkedKind(view, true);
  if (kind < 0) return;
  SchemeChoice c(view, kind, MarkedObjects(view));
  if (c.result != 0) {
    SchemeMessage(c.result == -1 ? 2 : c.result);
    return;
  }
  std::vector<BYTE> schemes;
  for (int i = 0; i < c.dlg.m_aSchemeTypes.GetSize(); ++i) schemes.push_back(c.dlg.m_aSchemeTypes[i]);
  std::vector<long> objects;
  for (int i = 0; i < c.dlg.m_aObjects.GetSize(); ++i) objects.push_back(c.dlg.m_aObjects[i]);
  StartRavlet(RavletNodeCommand(sel->m_NUM, kind, schemes, objects));
}

// Command 33011: the editor on the selected branch.
void OnSchemeEditorBranch(CKrenoltView* view, UINT) {
  CScrObj* branch = FirstSelected(view, -1);
  if (!branch) return;
  std::vector<std::pair<BYTE, BYTE>> rows;
  if (!ReadTpdraw("tpdraw.VIDOBJ=0", rows)) return;
  int scheme = -1;
  for (const auto& row : rows)
    if (row.first == branch->m_TYPE) {
      scheme = row.second;
      break;
    }
  if (scheme < 0) {
    AfxMessageBox("Err 843250", MB_ICONEXCLAMATION);
    return;
  }
  try {
    CNameBranch names(GetCurDB(CBS_NET));
    names.m_strFilter.Format("NBRANCH=%ld", long(branch->m_NUM));
    if (sOpen(&names, 1) != 1) return;
    names.Close();
  } catch (...) {
    return;
  }
  CString cmd;
  cmd.Format("Ravlet.exe /n%ld /t%d /v0", long(branch->m_NUM), scheme);
  StartRavlet(cmd);
}

void OnUpdateNodeScheme(CKrenoltView* view, CCmdUI* ui) {
  ui->Enable(HasSchemeOfKind(view, 3) || HasSchemeOfKind(view, 35) || HasSchemeOfKind(view, 0));
}

void OnUpdateBranchScheme(CKrenoltView* view, CCmdUI* ui) {
  CScrObj* o = FirstSelected(view, -1);
  if (!o) {
    ui->Enable(FALSE);
    return;
  }
  CString filter;
  filter.Format("tpdraw.VIDOBJ=0 AND TYPE=%d", int(o->m_TYPE));
  std::vector<std::pair<BYTE, BYTE>> rows;
  ui->Enable(ReadTpdraw(filter, rows) && !rows.empty() && ModuleLinks().LoadTrosk(true));
}

const ViewCommandRow kRows[] = {
    {91, 91, &OnShowScheme, &OnUpdateNodeScheme},
    {33004, 33004, &OnSchemeEditorNode, &OnUpdateNodeScheme},
    {33171, 33171, &OnShowScheme, &OnUpdateBranchScheme},
    {33011, 33011, &OnSchemeEditorBranch, &OnUpdateBranchScheme},
};
const bool kAdded = AddViewCommands(kRows, int(std::size(kRows)));

}  // namespace

// Keeps the command rows of this file in the program.
[[maybe_unused]] static const bool kSchemeRows = kAdded;
