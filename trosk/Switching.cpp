// Switching mode and breaks: the outside switching library ("Switch") gives the states of a scheme
// opened for switching and changes a clicked equipment's state; the outside work-order library
// ("pentrok") registers a break of a clicked equipment. Both are loaded by name from the program's
// folder and the system's library folder only.
#include <algorithm>

#include "semvolt/CurBases.h"
#include "system/Module.h"
#include "tolvar/StringRc.h"
#include "trosk/Recordsets.h"
#include "trosk/Resource.h"
#include "trosk/SostK.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"
#include "ui/CWinApp.h"

namespace trosk {

namespace {

std::vector<CString>& Folders() {
  static std::vector<CString> folders;
  return folders;
}

CString WithSlash(CString folder) {
  if (!folder.IsEmpty() && folder.Right(1) != "/") folder += "/";
  return folder;
}

}  // namespace

void SetLibraryFolders(const std::vector<CString>& folders) {
  Folders() = folders;
}

HINSTANCE LoadOutsideLibrary(const char* file) {
  std::vector<CString> folders = Folders();
  if (folders.empty()) {
    folders.push_back(ulm::ProgramFolder());
    if (WithSlash(ulm::FrameworkFolder()) != WithSlash(folders[0])) folders.push_back(ulm::FrameworkFolder());
  }
  for (const CString& folder : folders)
    if (HINSTANCE h = LoadLibrary((WithSlash(folder) + file).GetString())) return h;
  return nullptr;
}

bool CTroskDoc::InitSwitch() {
  if (m_bSwitchLooked) return m_hSwitch && State().swChenR && m_pInitNodeN && m_pChangeSostDlg;
  m_bSwitchLooked = 1;
  int error = 0;
  m_hSwitch = LoadOutsideLibrary("Switch.dll");
  if (!m_hSwitch) {
    error = 1;
  } else {
    State().swChenR = reinterpret_cast<void*>(GetProcAddress(m_hSwitch, "SwChenR"));
    m_pInitNodeN = reinterpret_cast<void*>(GetProcAddress(m_hSwitch, "InitNodeN"));
    m_pChangeSostDlg = reinterpret_cast<void*>(GetProcAddress(m_hSwitch, "ChangeSostDlg"));
    if (!State().swChenR) error = 2;
    if (!m_pInitNodeN) error = 6;
    if (!m_pChangeSostDlg) error = 7;
  }
  if (error) {
    CString text = CStringRc(IDS_TROSK_NO_SWITCH);
    CString code;
    code.Format("%d", error);
    text.Replace("%d", code);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }
  return error == 0;
}

int CTroskDoc::InitNodeSwitching(int modeFlag) {
  // Without the switching library's InitNodeN there are no states.
  if (!m_pInitNodeN) return 0;
  auto* param = new CSwitchParam;
  param->m_nSystem = GetSystem();
  param->m_nRegime = GetRegime();
  const int result = reinterpret_cast<PFN_InitNodeN>(m_pInitNodeN)(param, m_nNumNode, modeFlag, &m_states);
  delete param;
  return result;
}

namespace {

// The first selected object, or null.
CDrawObj* FirstSelected(CTrosk* view) {
  return view && !view->m_selection.empty() ? view->m_selection.front() : nullptr;
}

CString TrimmedName(CDrawObj* o) {
  CString name = o->m_strText;
  name.Trim();
  return name;
}

// Hands the state of the object to the switching library's dialog; repaints it when changed.
bool ChangeState(CTroskDoc* doc, CTrosk* view, CDrawObj* o, const CString& name) {
  CSostK* state = doc->GetStateFromNameAndWhatEQ(name, o->m_nWhateq);
  if (!state) return false;
  if (doc->m_pChangeSostDlg && reinterpret_cast<PFN_ChangeSostDlg>(doc->m_pChangeSostDlg)(state) == 1)
    view->InvalObj(o);
  return true;
}

}  // namespace

void CTroskDoc::Switch(CTrosk* view) {
  CDrawObj* o = FirstSelected(view);
  if (!o || (o->GetVidobjged() != 25 && o->m_nWhateq != 0)) return;
  const CString name = TrimmedName(o);
  if (name.IsEmpty()) return;
  DebugRavlet("переключаем " + name);
  ChangeState(this, view, o, name);
}

int CTroskDoc::MarkObj(CTrosk* view) {
  if (!State().switching) return 0;
  CDrawObj* o = FirstSelected(view);
  if (!o || o->GetVidobjged() != 25) return 0;
  const CString name = TrimmedName(o);
  if (name.IsEmpty()) return 0;
  DebugRavlet("Name-" + name);
  return ChangeState(this, view, o, name) ? 1 : 0;
}

void CTroskDoc::Brk(CTrosk* view) {
  HINSTANCE lib = LoadOutsideLibrary("pentrok.dll");
  auto start = lib ? reinterpret_cast<PFN_StartBrkTrosk>(GetProcAddress(lib, "StartBrkTrosk")) : nullptr;
  if (!start || !view || view->m_selection.size() != 1) return;
  CDrawObj* o = view->m_selection.front();
  if (o->GetVidobjged() != 25) return;
  TroskState& s = State();
  auto* child = dynamic_cast<ChildTrosk*>(view->GetParentFrame());
  CMDIFrameWnd* main = child ? child->GetMDIFrame() : nullptr;
  start(s.net, s.city, s.meta, s.main, s.town, main, GetCurBaseNum(), "..", m_nVidObj, m_nNumNode,
        o->m_nCodequip, o->m_strText);
  if (child) child->OnMDIActivate(FALSE, child, child);
}

}  // namespace trosk
