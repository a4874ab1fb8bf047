// Commands of the map view that hand work to other programs and pages: the sheet under the cursor,
// the page of the organisation's own documents, the outside graph program and the external tasks
// of the selected object. The class reports and the active selection belong to the documents
// library, which the program does not carry yet: those commands say so.
#include "krenolt/ViewTasks.h"

#include <iterator>

#include "core/MessageBox.h"
#include "krenolt/ExtTask.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/ScrObj.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NameSqPl.h"
#include "system/Error.h"
#include "system/Process.h"
#include "tolvar/HtmlFile.h"
#include "tolvar/StringRc.h"
#include "ui/CCmdTarget.h"
#include "ui/CWinApp.h"
#include "../res/links.h"

namespace {

const FASQALL& Settings() { return LinkSettings(); }

CScrObj* FirstSelected(CKrenoltView* view) {
  return view->m_listSel.IsEmpty() ? nullptr : view->m_listSel.GetHead();
}

// The code of the selected object's type for its external tasks; false when it has none.
bool TypeCode(CScrObj* o, int& code) {
  if (o->m_VIDOBJ == VID_NODE) {
    BYTE kind = 0, codtech = 0;
    if (FindCorrespSp(o->m_CNNUM, o->m_TYPE, &kind, &codtech) != 1) return false;
    code = codtech;
    return true;
  }
  if (o->m_VIDOBJ == VID_BRANCH || o->m_VIDOBJ == VID_LINE) {
    TPLINE line;
    if (FindTpline(o->m_CNNUM, o->m_VIDOBJ, o->m_TYPE, line) != 1 || !line.hasCODTECH) return false;
    code = line.CODTECH;
    return true;
  }
  return false;
}

void OnSheetUnderCursor(CKrenoltView* view, UINT) {
  view->m_bShowSheetName = !view->m_bShowSheetName;
  view->ShowStatusText(CString(), 1);
}
void OnUpdateSheetUnderCursor(CKrenoltView* view, CCmdUI* ui) { ui->SetCheck(view->m_bShowSheetName != 0); }

void OnOurDocsCmd(CKrenoltView*, UINT) { WriteOurDocsPage("OurDocs"); }
void OnLendrop(CKrenoltView*, UINT) { RunLendrop(); }

void OnLineTypeInfo(CKrenoltView* view, UINT) {
  CScrObj* o = FirstSelected(view);
  int code = 0;
  if (!o || !TypeCode(o, code)) return;
  CDExtTask dlg(view, o->m_VIDOBJ, o->m_NUM, code);
  dlg.DoModal();
}

void OnConsumersOfNode(CKrenoltView* view, UINT) {
  CScrObj* o = FirstSelected(view);
  if (!o || o->m_VIDOBJ != VID_NODE) return;
  CDExtTask dlg(view, 35, o->m_NUM, -1);
  dlg.DoModal();
}

// The documents library runs the class reports and the active selection.
void OnDocumentsLibrary(CKrenoltView*, UINT) {
  AfxMessageBox(CStringRc(IDS_HYD_NO_REPORTS), MB_ICONEXCLAMATION);
}

const ViewCommandRow kRows[] = {
    {23, 23, &OnSheetUnderCursor, &OnUpdateSheetUnderCursor},
    {33325, 33325, &OnOurDocsCmd, nullptr},
    {32864, 32864, &OnLendrop, nullptr},
    {33417, 33417, &OnLineTypeInfo, nullptr},
    {33418, 33418, &OnConsumersOfNode, nullptr},
    {32831, 32831, &OnDocumentsLibrary, nullptr},
    {32896, 32896, &OnDocumentsLibrary, nullptr},
    {33021, 33021, &OnDocumentsLibrary, nullptr},
};
const bool kAdded = AddViewCommands(kRows, int(std::size(kRows)));

}  // namespace

CString SheetNameText(double x, double y, CString* sheet) {
  (void)kAdded;
  const FASQALL& s = Settings();
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  const long ix = long(x), iy = long(y);
  const int sizx = s.Sizx > 0 ? s.Sizx : 1, sizy = s.Sizy > 0 ? s.Sizy : 1;
  const int column = int(ix / sizx), row = int(iy / sizy);
  const int dx = int(ix % sizx), dy = int(iy % sizy);
  CString text;
  if (s.planshet) {
    CKrenoltApp* app = GetKrenoltApp();
    CString name = app && app->m_pNameSqPl ? app->m_pNameSqPl->NameSq(column, row) : CString();
    if (sheet) *sheet = name;
    text.Format("%s %03d,%03d", name.GetString(), dx, dy);
    return text;
  }
  int len = CNameSqPl::GetSQNameLen();
  if (len < 1 || len > 9) len = 3;
  CString f;
  f.Format("%%0%dd", len);
  CString name;
  name.Format((f + f).GetString(), column, row);
  if (sheet) *sheet = name;
  text.Format("%s %03d,%03d", name.GetString(), dx, dy);
  return text;
}

int ShowSheetName(CKrenoltView* view, double x, double y, bool show) {
  CString text = SheetNameText(x, y, nullptr);
  if (show && view) view->ShowStatusText(text, 1);
  return 0;
}

bool WriteOurDocsPage(const CString& name) {
  const FASQALL& s = Settings();
  CHtmlFile page(name);
  page.AddEnv(1, "TITLE", s.OurDocsName, "align=center");
  // The addresses come from the settings of the database: quoted and escaped, so that an address
  // stays one attribute value.
  for (int i = 0; i < 100; ++i)
    if (!s.OurDocName[i].IsEmpty()) page.AddEnv(1, "IFRAME", "", "SRC=\"" + HtmlText(s.OurDocName[i]) + "\"");
  if (!page.IsOpened()) return false;
  page.WriteAll();
  return true;
}

int RunLendrop() {
  CString cmd = "Lendrop.exe";
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcess(nullptr, cmd.GetBuffer(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si,
                     &pi)) {
    cmd.ReleaseBuffer();
    AfxMessageBoxFE(IDS_LENDROP_FAILED, cmd.GetString(), int(GetLastError()));
    return -1;
  }
  cmd.ReleaseBuffer();
  // The map keeps painting while the program runs; the main window takes no input meanwhile.
  CWinApp* app = AfxGetApp();
  CWnd* main = app ? app->m_pMainWnd : nullptr;
  const bool disabled = main && main->m_hWnd && main->EnableWindow(FALSE) == FALSE;
  ulm::WaitPumping(pi.hProcess, INFINITE);
  if (disabled) main->EnableWindow(TRUE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return int(code);
}
