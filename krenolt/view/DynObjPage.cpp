// The moving-objects settings page and the view's command that shows it alone.
#include "krenolt/DynObjPage.h"

#include <iterator>

#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MovingObjects.h"
#include "krenolt/SetupSheet.h"
#include "krenolt/ViewCommands.h"
#include "ui/CCmdTarget.h"
#include "tolvar/WndFunc.h"
#include "../res/view.h"

namespace {

// The display format of the two times: hours, minutes, seconds, then day, month, year.
const char kTimeFormat[] = "HH':'mm':'ss dd MM yyyy";

// An object's flags live in the extra point after its points: x the trace flag (bit 1; bit 2 is
// the refresh's own note), y the follow flag.
CPoint* Flags(CScrObj* o) {
  const int np = DynFlagIndex(o);
  return np < o->m_XY.GetSize() ? &o->m_XY[np] : nullptr;
}

CString ObjectText(CScrObj* o) {
  if (!o->m_NAME.IsEmpty()) return o->m_NAME;
  CString format, text;
  format.LoadString(IDS_VIEW_DYN_UNNAMED);
  text.Format(format, int(o->m_VIDOBJ), long(o->m_NUM));
  return text;
}

CScrObjList* MovingList(CKrenoltView* view) {
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  return doc ? &doc->m_DynList : nullptr;
}

void SetTime(CDateTimeCtrl& ctl, const CTime& t) {
  ctl.SetFormat(kTimeFormat);
  ctl.SetTime(&t);
}

long TimeOf(CDateTimeCtrl& ctl, const CTime& old) {
  CTime t;
  return long(ctl.GetTime(t) == GDT_VALID ? t.GetTime() : old.GetTime());
}

// Stores a time as seconds since 1970 in section Global when it changed.
void UpdateTime(const char* key, long value, CTime& field) {
  long old = long(field.GetTime());
  UpdateGlobalLong(key, value, old);
  field = CTime(old);
}

CPropertyPage* MakeDynObjPage(CWnd* view) { return new CSetupDynobjP(true, view); }
const bool g_registered = (CSetupPrSh::s_pfnDynObjPage = &MakeDynObjPage, true);

// The view's command: the page alone, as a dialog.
void RunSettings(CKrenoltView* view, UINT) {
  CSetupDynobjP page(false, view);
  page.DoModal();
}
void UpdateSettings(CKrenoltView*, CCmdUI* ui) { ui->Enable(DynObjectsOn()); }
const ViewCommandRow kRows[] = {{ID_DYN_SETTINGS, ID_DYN_SETTINGS, &RunSettings, &UpdateSettings}};
const bool g_rowsAdded = AddViewCommands(kRows, 1);

}  // namespace

CSetupDynobjP::CSetupDynobjP(bool asPage, CWnd* parent)
    : CPPHelp(IDD_SETUP_DYNOBJ, asPage), m_dyn(DynObjState()), m_pView(DYNAMIC_DOWNCAST(CKrenoltView, parent)) {
  m_pParentWnd = parent;
  // The copy shares the display's recordsets; it never closes them.
  m_dyn.DynLastRs = m_dyn.DynOneRs = m_dyn.DynIntervalRs = nullptr;
}

void CSetupDynobjP::DoDataExchange(CDataExchange* pDX) {
  CPPHelp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DYN_TRACES, m_traces);
  DDX_Control(pDX, IDC_DYN_FOLLOW, m_follow);
  DDX_Control(pDX, IDC_DYN_BEGIN, m_begin);
  DDX_Control(pDX, IDC_DYN_END, m_end);
  DDX_Check(pDX, IDC_DYN_FIND_LAST, m_dyn.FindDynObjLastPos);
  DDX_Check(pDX, IDC_DYN_FIND_LAST_ALL, m_dyn.FindDynObjLastPosAll);
  DDX_Radio(pDX, IDC_DYN_PLACE, m_dyn.DynObjTextPlace);
}

BOOL CSetupDynobjP::OnInitDialog() {
  if (m_dyn.DynObjTextPlace < 0 || m_dyn.DynObjTextPlace > 8) m_dyn.DynObjTextPlace = 4;
  CPPHelp::OnInitDialog();
  SetDlgItemInt(IDC_DYN_TIMER, UINT(m_dyn.DynObjTimer), TRUE);
  SetDlgItemInt(IDC_DYN_STEP, UINT(m_dyn.DynObjStepTime), TRUE);
  SetDlgItemInt(IDC_DYN_MAX_PERIOD, UINT(m_dyn.DynObjMaxPeriod), TRUE);
  SetTime(m_begin, m_dyn.DynObjBegTime);
  SetTime(m_end, m_dyn.DynObjEndTime);
  CString none;
  none.LoadString(IDS_VIEW_DYN_NO_FOLLOW);
  m_follow.SetItemDataPtr(m_follow.AddString(none), nullptr);
  m_follow.SetCurSel(0);
  if (CScrObjList* list = MovingList(m_pView)) {
    for (POSITION pos = list->GetHeadPosition(); pos;) {
      CScrObj* o = list->GetNext(pos);
      const CPoint* f = Flags(o);
      if (!f) continue;
      const CString text = ObjectText(o);
      const int i = m_traces.AddString(text);
      m_traces.SetItemDataPtr(i, o);
      m_traces.SetCheck(i, (f->x & 1) ? 1 : 0);
      const int j = m_follow.AddString(text);
      m_follow.SetItemDataPtr(j, o);
      if (f->y) m_follow.SetCurSel(j);
    }
  }
  return TRUE;
}

void CSetupDynobjP::OnOK() {
  if (!m_hWnd) return CPPHelp::OnOK();
  FASQDYNOBJ& app = DynObjState();
  // The numbers of the three edits, truncated; the period goes to the record at once.
  const int timer = int(GetWindowNumber(GetDlgItem(IDC_DYN_TIMER)));
  const int step = int(GetWindowNumber(GetDlgItem(IDC_DYN_STEP)));
  const int period = int(GetWindowNumber(GetDlgItem(IDC_DYN_MAX_PERIOD)));
  long stored = app.DynObjTimer;
  UpdateGlobalLong("DynObjTimer", timer, stored);
  app.DynObjTimer = m_dyn.DynObjTimer = int(stored);
  // Trace flags as ticked; the follow flag for the chosen object alone.
  for (int i = 0, n = m_traces.GetCount(); i < n; ++i) {
    auto* o = static_cast<CScrObj*>(m_traces.GetItemDataPtr(i));
    CPoint* f = o ? Flags(o) : nullptr;
    if (!f) continue;
    const int check = m_traces.GetCheck(i) ? 1 : 0;
    if (check == (f->x & 1)) continue;
    int flag = f->x & 1;
    UpdateGlobalInt(DynFlagKey("TraceS", o->m_VIDOBJ, o->m_NUM), check, flag);
    f->x = (f->x & ~1) | flag;
    m_bChanged = true;
  }
  const int sel = m_follow.GetCurSel();
  const void* chosen = sel >= 0 ? m_follow.GetItemDataPtr(sel) : nullptr;
  for (int i = 0, n = m_follow.GetCount(); i < n; ++i) {
    auto* o = static_cast<CScrObj*>(m_follow.GetItemDataPtr(i));
    CPoint* f = o ? Flags(o) : nullptr;
    if (!f) continue;
    int flag = f->y;
    UpdateGlobalInt(DynFlagKey("Follow", o->m_VIDOBJ, o->m_NUM), o == chosen ? 1 : 0, flag);
    f->y = flag;
  }
  const int oldPlace = app.DynObjTextPlace;
  if (!UpdateData(TRUE)) return;
  UpdateGlobalInt("FindDynObjLastPos", m_dyn.FindDynObjLastPos, app.FindDynObjLastPos);
  UpdateGlobalInt("FindDynObjLastPosAll", m_dyn.FindDynObjLastPosAll, app.FindDynObjLastPosAll);
  UpdateTime("DynObjBegTime", TimeOf(m_begin, m_dyn.DynObjBegTime), app.DynObjBegTime);
  UpdateTime("DynObjEndTime", TimeOf(m_end, m_dyn.DynObjEndTime), app.DynObjEndTime);
  UpdateGlobalInt("DynObjStepTime", step, app.DynObjStepTime);
  UpdateGlobalInt("DynObjMaxPeriod", period, app.DynObjMaxPeriod);
  UpdateGlobalInt("DynObjTextPlace", m_dyn.DynObjTextPlace, app.DynObjTextPlace);
  app.DynPlayTime = app.DynObjBegTime;
  if (m_pView && app.DynObjTextPlace != oldPlace) m_pView->RedrawDynObjects();
  // All positions shown: off and on again, so that the new trace flags hold.
  if (m_pView && m_bChanged && app.DynShowAll) {
    m_pView->SendMessage(WM_COMMAND, ID_DYN_SHOW_ALL);
    m_pView->SendMessage(WM_COMMAND, ID_DYN_SHOW_ALL);
  }
  CPPHelp::OnOK();
}
