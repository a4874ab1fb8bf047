// The scheme commands of the map view: the scheme viewer of the schemes library for the marked
// nodes, and the scheme editor program started on the selected node or branch. The reference
// commands: the marked objects of one kind identified as records for the documents library.
#include "krenolt/SchemeCommands.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/MessageBox.h"
#include "hesmok/Refer.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MarkListSheet.h"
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

namespace {

// The kind table of the marked objects (a flag per kind, see ChooseMarkedKind); the number of kinds
// flagged, and the last of them in `last`.
int MarkedKindFlags(CKrenoltView* view, bool forSchemes, BYTE (&flags)[255], int& last) {
  std::fill(std::begin(flags), std::end(flags), BYTE(0));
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
  int count = 0;
  last = -1;
  for (int k = 0; k < 255; ++k)
    if (flags[k]) {
      ++count;
      last = k;
    }
  return count;
}

}  // namespace

int ChooseMarkedKind(CKrenoltView* view, bool forSchemes) {
  if (!view || !view->HasMarkedObjects()) return -1;
  BYTE flags[255];
  int kind = -1;
  const int count = MarkedKindFlags(view, forSchemes, flags, kind);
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

OBJ* ReferObjects() {
  static OBJ table[kReferObjectsMax];
  return table;
}

namespace {

// The code bytes of an object for the documents' choice; false when its type is unknown, or when a
// line's address mode does not agree with the kind chosen.
bool ReferCodes(const CScrObj* o, bool otherLines, OBJ& rec) {
  rec.codTech = rec.typeTopo = 0;
  if (IsVidobjTpline(o->m_VIDOBJ)) {
    TPLINE line;
    if (FindTpline(o->m_CNNUM, o->m_VIDOBJ, o->m_TYPE, line) != 1) return false;
    if (o->m_VIDOBJ == VID_LINE && (line.MODEADR != 0) == otherLines) return false;
    rec.codTech = line.hasCODTECH ? line.CODTECH : 0;
    return true;
  }
  if (o->m_VIDOBJ == VID_NODE) return FindCorrespSp(o->m_CNNUM, o->m_TYPE, &rec.typeTopo, &rec.codTech) == 1;
  return true;
}

// The names of the identified objects, each recordset opened at its first use; icons of the
// current base are named from its network base, those of other bases from the town base.
class ReferNames {
 public:
  explicit ReferNames(BYTE kind) : m_kind(kind) {}
  CString Find(const CScrObj* o) {
    const bool town = m_kind == VID_ICON && o->m_NREG != GetCurBaseNum();
    std::unique_ptr<CMarkNames>& names = town ? m_town : m_own;
    if (!names) names = std::make_unique<CMarkNames>(m_kind, GetCurDB(town ? CBS_TOWN : CBS_NET));
    CString name;
    return names->Find(o->m_NUM, name) ? name : CString();
  }

 private:
  BYTE m_kind;
  std::unique_ptr<CMarkNames> m_own, m_town;
};

}  // namespace

int IdentifyMarkedObjects(CKrenoltView* view, BYTE& kind, bool quiet) {
  int chosen = -1;
  if (quiet) {
    if (!view || !view->HasMarked()) return -1;
    BYTE flags[255];
    if (MarkedKindFlags(view, false, flags, chosen) != 1) return -1;
  } else {
    chosen = ChooseMarkedKind(view, false);
  }
  if (chosen < 0) return -1;
  // Lines that are not address lines go to the library as lines; they have no address names.
  const bool otherLines = chosen == 61;
  kind = otherLines ? BYTE(VID_LINE) : BYTE(chosen);
  OBJ* table = ReferObjects();
  ReferNames names(kind);
  const CString noName = quiet ? CString() : CString(CStringRc(IDS_REFER_NO_NAME));
  int count = 0;
  CPtrList& marked = MarkedList();
  for (POSITION pos = marked.GetHeadPosition(); pos && count < kReferObjectsMax;) {
    const auto* o = static_cast<const CScrObj*>(marked.GetNext(pos));
    if (o->m_VIDOBJ != kind) continue;
    OBJ rec;
    if (!ReferCodes(o, otherLines, rec)) continue;
    rec.nObj = o->m_NUM;
    rec.typeObj = BYTE(o->m_TYPE);
    rec.text = noName;
    if (otherLines) {
      rec.text = " ";
    } else if (!quiet) {
      const CString name = names.Find(o);
      if (!name.IsEmpty()) rec.text = name;
    }
    if (!quiet) table[count] = rec;
    ++count;
  }
  return count;
}

bool CKrenoltApp::IsFieldAssPriorCached(BYTE kind) {
  BYTE& cached = m_AssPriorCache[kind];
  if (cached == 0) {
    cached = IsFieldAssPrior(kind) ? 2 : 1;
  }
  return cached == 2;
}

namespace {

// Commands 92, 33476 and 33477: the reference sheets, the associated reference and the priority
// associated reference of the marked objects of one kind.
void OnReference(CKrenoltView* view, UINT id) {
  BYTE kind = 0;
  const int count = IdentifyMarkedObjects(view, kind);
  if (count < 1) return;
  OBJ* objects = ReferObjects();
  if (id == 92) {
    CKrenoltApp* app = GetKrenoltApp();
    int mode = app ? app->m_CallRefer : 1;
    const int showHtml = app ? app->SHOWHTML : 1;
    CallRefer(kind, objects, count, mode, showHtml);
    if (app) app->m_CallRefer = mode;
  } else {
    if (id == 33476)
      CallAssRef(kind, objects);
    else
      CallAssPriorRef(kind, objects);
  }
}

// The item is enabled when the marked objects give records; otherwise its state is left alone.
// Menus are prepared without messages or the kind choice: several kinds leave it alone too.
void OnUpdatePriorReference(CKrenoltView* view, CCmdUI* ui) {
  BYTE kind = 0;
  if (IdentifyMarkedObjects(view, kind, true) > 0) ui->Enable(TRUE);
}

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
    {92, 92, &OnReference, nullptr},
    {33476, 33476, &OnReference, nullptr},
    {33477, 33477, &OnReference, &OnUpdatePriorReference},
};
const bool kAdded = AddViewCommands(kRows, int(std::size(kRows)));

}  // namespace

// Keeps the command rows of this file in the program.
[[maybe_unused]] static const bool kSchemeRows = kAdded;
