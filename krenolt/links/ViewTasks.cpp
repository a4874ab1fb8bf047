// Commands of the map view that hand work to other programs and pages: the sheet under the cursor,
// the measured area, the page of the organisation's own documents, place search and the search
// area, the outside graph program and the external tasks of the selected object. The class reports
// and the clearing of the active selection are run by the documents library, bound through the
// program's gateway: their arguments and answers are handled here.
#include "krenolt/ViewTasks.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "../res/links.h"
#include "core/MessageBox.h"
#include "hesmok/ClassReports.h"
#include "krenolt/ExtTask.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapAreas.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/SchemeCommands.h"
#include "krenolt/ScrObj.h"
#include "krenolt/ViewCommands.h"
#include "krenolt/ViewDialogs.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NameSqPl.h"
#include "system/Error.h"
#include "system/Process.h"
#include "tolvar/HtmlFile.h"
#include "tolvar/MenuFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "tolvar/SysPred.h"
#include "ui/CCmdTarget.h"
#include "ui/CWinApp.h"

namespace {

const FASQALL& Settings() {
  return LinkSettings();
}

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
void OnUpdateSheetUnderCursor(CKrenoltView* view, CCmdUI* ui) {
  ui->SetCheck(view->m_bShowSheetName != 0);
}

void OnOurDocsCmd(CKrenoltView*, UINT) {
  WriteOurDocsPage("OurDocs");
}
void OnLendrop(CKrenoltView*, UINT) {
  RunLendrop();
}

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

// The item stays only for a consumer-feeding node (special kind 5) whose consumers can be read; it
// is enabled when the node has any.
void OnUpdateConsumersOfNode(CKrenoltView* view, CCmdUI* ui) {
  int consumers = -1;
  if (CScrObj* o = FirstSelected(view); o && o->m_VIDOBJ == VID_NODE)
    consumers = NodeConsumerCount(o->m_CNNUM, o->m_TYPE, o->m_NUM);
  if (consumers < 0) {
    if (!RemoveCmdUI(ui)) ui->Enable(FALSE);  // a button cannot go: it is disabled
    return;
  }
  ui->Enable(consumers > 0);
}

void OnClassReport(CKrenoltView* view, UINT id) {
  switch (id) {
    case 32831:
      RunClassReport(view, "LDREPORT", 3);
      break;
    case 32896:
      RunClassReport(view, "LDASW", 8);
      break;
    case 33021:
      RunClassReport(view, "LDOFF", 18);
      break;
    default:
      break;
  }
}

// Clearing the active selection is the documents library's; the map follows its answer.
void OnDeleteActiveSelection(CKrenoltView* view, UINT) {
  ActiveSelectionDeleted(view, DelActSel());
}
void OnUpdateDeleteActiveSelection(CKrenoltView* view, CCmdUI* ui) {
  CKrenoltDoc* doc = view->GetDocument();
  ui->Enable(doc && doc->m_nSelActive > 0);
}

void OnRefreshMapDocs(CKrenoltView* view, UINT) {
  RefreshMapDocs(1, view->GetDocument());
}

void OnSearchPlace(CKrenoltView* view, UINT) {
  CKrenoltApp* app = GetKrenoltApp();
  CKrenoltDoc* doc = view->GetDocument();
  if (app && doc) app->SearchPlace(view->GetZoom(), doc->m_nBufNum);
}

void OnOpenSearchArea(CKrenoltView* view, UINT) {
  OpenSearchArea(2);
  view->InvalidateView(TRUE);
}

const ViewCommandRow kRows[] = {
    {23, 23, &OnSheetUnderCursor, &OnUpdateSheetUnderCursor},
    {33325, 33325, &OnOurDocsCmd, nullptr},
    {32864, 32864, &OnLendrop, nullptr},
    {33417, 33417, &OnLineTypeInfo, nullptr},
    {33418, 33418, &OnConsumersOfNode, &OnUpdateConsumersOfNode},
    {32831, 32831, &OnClassReport, nullptr},
    {32896, 32896, &OnClassReport, nullptr},
    {33021, 33021, &OnClassReport, nullptr},
    {33337, 33337, &OnDeleteActiveSelection, &OnUpdateDeleteActiveSelection},
    {32829, 32829, &OnRefreshMapDocs, nullptr},
    {32736, 32736, &OnSearchPlace, nullptr},
    {32834, 32834, &OnOpenSearchArea, nullptr},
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
  if (!CreateProcess(nullptr, cmd.GetBuffer(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                     nullptr, &si, &pi)) {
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

double GetMeasureArea(const CKrenoltView* view) {
  // The shoelace sum over the measuring points, closed back to the first; the points are client
  // positions, turned into map units by the view's own conversions.
  CKrenoltView* v = const_cast<CKrenoltView*>(view);
  const int n = v ? std::min(v->m_nPoints, int(v->m_points.GetSize()) - 1) : 0;
  if (n < 1) return 0.0;
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const CPoint a = v->m_points[i], b = v->m_points[i == n ? 1 : i + 1];
    const double xa = v->ClientToWorldX(a.x), ya = v->ClientToWorldY(a.y);
    const double xb = v->ClientToWorldX(b.x), yb = v->ClientToWorldY(b.y);
    sum += (xb - xa) * (yb + ya) * 0.5;
  }
  const double mash = MapEnv().mash;
  return std::fabs(sum) * mash * mash;
}

bool ApplyLevelsPage(CKrenoltView* view, const CLeyDlg& page) {
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  if (!doc || page.m_nMax < page.m_nMin) return false;
  // Levels the page applied at once count as changes too: the comparison is with what was shown
  // when the page opened.
  bool changed = false, reread = false;
  for (int l = page.m_nMin; l <= page.m_nMax; ++l) {
    const int v = page.m_work[size_t(l - page.m_nMin)];
    doc->m_LevelOn[l] = v;
    if (v != page.m_init[size_t(l - page.m_nMin)]) changed = true;
    if (doc->m_LevelLoaded[l] < v) reread = true;
  }
  if (!changed && !reread) return false;
  doc->LoadSaveBufSettings(false);
  if (reread) view->RereadAt(view->GetZoom(), view->GetCenterX(), view->GetCenterY());
  view->Invalidate(TRUE);
  view->UpdateWindow();
  view->ShowStatusInfo();  // the hidden-levels icon
  return true;
}

bool RefreshMapDocs(int mode, CKrenoltDoc* doc) {
  if (doc) doc->RefreshSelection(mode != 0);
  CKrenoltApp* app = GetKrenoltApp();
  CDocTemplate* tmpl = app ? app->m_pMapTemplate : nullptr;
  for (POSITION pos = tmpl ? tmpl->GetFirstDocPosition() : nullptr; pos;)
    if (auto* other = dynamic_cast<CKrenoltDoc*>(tmpl->GetNextDoc(pos)); other && other != doc)
      other->RefreshSelection(false);
  return true;
}

CLASSREPORTCALL ClassReportCall(const CString& className) {
  const FASQALL& s = Settings();
  CLASSREPORTCALL call;
  const bool locrep = className == "LDLOCREP", path = className == "LDPATH", prof = className == "LDPR";
  call.other = !locrep && !path && !prof;
  const bool special =
      (locrep && s.LocLastBr != 0) || (path && s.OldVospPath != 0) || (prof && s.ProfLast != 0);
  if (!special) return call;
  const int regime = s.m_Regime > 0 ? s.m_Regime : 1;
  call.mode = -1;
  if (locrep) {
    call.table = "locreg";
    call.idField = "LOCALIZ";
    if (s.SYSTEM == 1) call.filter.Format("REGIME=%d", regime);
  } else {
    call.idField = "NUMPATH";
    call.table = path ? "pathnam" : "tracnam";
    call.table += IsRegimeCurrent(s.SYSTEM, regime) ? "c" : "e";
  }
  CString person;
  person.Format("PERSON=%d", int(s.PERSON));
  AddAND(call.filter, person);
  if (locrep) call.mode = -2;
  return call;
}

int RunClassReport(CKrenoltView*, const CString& className, int code) {
  const CLASSREPORTCALL call = ClassReportCall(className);
  return CallClassRepFilter(int(Settings().PERSON), className, code, call.mode, call.table, call.idField,
                            call.filter, call.other);
}

void ActiveSelectionDeleted(CKrenoltView* view, int result) {
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  if (!result || !doc) return;
  doc->m_nSelActive = 0;
  doc->MarkSelected(nullptr);
  view->InvalidateView(TRUE);
}

int NodeConsumerCount(int cnnum, int type, long node) {
  BYTE kind = 0, codtech = 0;
  if (FindCorrespSp(cnnum, type, &kind, &codtech) != 1 || kind != 5) return -1;
  CDatabNet* db = GetCurDB(4);
  if (!db) return -1;
  CRecordNet rs(db, "consumer");
  rs.m_strFilter.Format("NUMNODE=%ld", node);
  if (sOpen(&rs, 1) != 1) return -1;
  const int any = rs.IsEOF() ? 0 : 1;
  rs.Close();
  return any;
}
