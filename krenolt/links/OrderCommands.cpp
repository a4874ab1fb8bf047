// Commands of the map view for work orders and breaks: the orders library opens its order and break
// windows, closes orders for the selected objects, and ends the order in work when the switching
// library has finished with it.
#include "krenolt/OrderCommands.h"

#include <iterator>

#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/ModuleCommands.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/ScrObj.h"
#include "krenolt/Settings.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "tolvar/StringRc.h"
#include "ui/CCmdTarget.h"
#include "ui/CWinApp.h"
#include "../res/links.h"

namespace {

// Runs the work-order and break windows of the orders library and tells it which orders to close.
// Handlers load the library before they call into its procedure table, in which these enumerators
// are the positions. The window handles and two flags live in the shared module links: a live
// handle is raised instead of opened again, and the flags decide which menu items are on until a
// close command clears them.
enum { PP_StartOrder, PP_StartBrk, PP_CloseOrder, PP_RegistrParamBrk };

FASQDLL& Links() { return ModuleLinks(); }
template <typename F>
F Proc(int index) {
  return reinterpret_cast<F>(Links().m_Pentrok.m_proc[index]);
}
CWnd* MainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}
// A stored handle outlives its window, so a non-null value alone does not prove that the window is
// still there.
bool Exists(HWND h) { return h && ::IsWindow(h); }

// Both openers call this first, so the library has the two shared areas before a window starts.
void Register() { Proc<PFN_RegistrParamBrk>(PP_RegistrParamBrk)(Links().m_PentrokArea[0], Links().m_PentrokArea[1]); }

void BringUp(HWND h, bool show) {
  CWnd* w = CWnd::FromHandle(h);
  w->BringWindowToTop();
  if (show) w->ShowWindow(SW_SHOW);
}

// The break window: brought up when it exists, else opened (for an object when one is given).
void OpenBreakWindow(int kind, long number) {
  // A window that is already open is only raised; the kind and number passed in are then ignored.
  if (Exists(Links().m_PentrokBrkWnd)) {
    BringUp(Links().m_PentrokBrkWnd, true);
    return;
  }
  Register();
  Links().m_PentrokBrkWnd = Proc<PFN_StartBrk>(PP_StartBrk)(
      GetCurDB(CBS_NET), GetCurDB(CBS_CITY), GetCurDB(CBS_META), GetCurDB(CBS_MAIN), GetCurDB(CBS_TOWN), MainWnd(),
      GetCurBaseNum(), GetGenPath(), kind, number, -1, "");
}

void OnOrderWindow(CKrenoltView*, UINT) {
  if (!Links().LoadPentrok()) return;
  if (Exists(Links().m_PentrokOrderWnd)) {
    BringUp(Links().m_PentrokOrderWnd, false);
    return;
  }
  CWaitCursor wait;
  CKrenoltApp* app = GetKrenoltApp();
  if (app) app->ShowStatusText(CStringRc(IDS_ORDER_OPENING));
  Register();
  Links().m_PentrokOrderWnd = Proc<PFN_StartOrder>(PP_StartOrder)(GetCurDB(CBS_NET), GetCurDB(CBS_CITY),
                                                                   GetCurDB(CBS_META), GetCurDB(CBS_MAIN),
                                                                   GetCurDB(CBS_TOWN), MainWnd(), GetCurBaseNum(),
                                                                   GetGenPath());
  if (app) app->RestoreStatusText(false);
}

void OnBreakWindow(CKrenoltView* view, UINT id) {
  // Tested before the library is loaded, and needed because GetHead below requires a non-empty
  // list.
  if (id == 33269 && view->m_listSel.IsEmpty()) return;
  if (!Links().LoadPentrok()) return;
  if (id == 33269) {
    CScrObj* o = view->m_listSel.GetHead();
    OpenBreakWindow(o->m_VIDOBJ, o->m_NUM);
  } else {
    OpenBreakWindow(-1, -1);
  }
}

void OnCloseOrder(CKrenoltView* view, UINT) {
  if (!view->m_listSel.IsEmpty() && Links().LoadPentrok()) {
    CScrObj* o = view->m_listSel.GetHead();
    int kind = o->m_VIDOBJ, number = o->m_NUM;
    Proc<PFN_CloseOrder>(PP_CloseOrder)(1, &kind, &number);
  }
  // Cleared even when nothing is selected or the library fails to load, so this flag cannot keep
  // the break commands disabled afterwards.
  Links().m_PentrokFlagA = false;
}

void OnCloseSelected(CKrenoltView* view, UINT) {
  if (!Links().LoadPentrok()) return;
  int kinds[100], numbers[100];
  int n = 0;
  // The arrays hold 100 entries, so with 130 objects selected the first 100 are passed on. An
  // empty selection still makes the call, with count 0.
  for (POSITION pos = view->m_listSel.GetHeadPosition(); pos && n < 100; ++n) {
    CScrObj* o = view->m_listSel.GetNext(pos);
    kinds[n] = o->m_VIDOBJ;
    numbers[n] = o->m_NUM;
  }
  Proc<PFN_CloseOrder>(PP_CloseOrder)(n, kinds, numbers);
  Links().m_PentrokFlagB = false;
}

void OnCloseForSpace(CKrenoltView* view, UINT) {
  if (!Links().LoadPentrok()) return;
  int person = LinkSettings().PERSON, space = view->m_space.number;
  // The count -1 tells the library that the pointers carry one person and one space instead of
  // arrays of objects.
  Proc<PFN_CloseOrder>(PP_CloseOrder)(-1, &person, &space);
}

void OnUpdateOrder(CKrenoltView* view, CCmdUI* ui) {
  const FASQDLL& l = Links();
  const bool available = IsPentrokAvailable();
  switch (ui->m_nID) {
    case 32773: ui->Enable(available); break;
    case 33262:
    // Either flag blocks opening a break window.
    case 33269: ui->Enable(available && !l.m_PentrokFlagA && !l.m_PentrokFlagB); break;
    case 33037:
      if (available && (Exists(l.m_PentrokOrderWnd) || Exists(l.m_PentrokBrkWnd)))
        ui->Enable(l.m_PentrokFlagA);
      else
        RemoveCommandItem(ui);
      break;
    case 33317: ui->Enable(available && Exists(l.m_PentrokOrderWnd) && l.m_PentrokFlagB); break;
    case 33261: ui->Enable(available && Exists(l.m_PentrokOrderWnd) && view->m_space.number >= 0); break;
  }
}

const ViewCommandRow kRows[] = {
    {32773, 32773, &OnOrderWindow, &OnUpdateOrder},  {33262, 33262, &OnBreakWindow, &OnUpdateOrder},
    {33269, 33269, &OnBreakWindow, &OnUpdateOrder},  {33037, 33037, &OnCloseOrder, &OnUpdateOrder},
    {33317, 33317, &OnCloseSelected, &OnUpdateOrder}, {33261, 33261, &OnCloseForSpace, &OnUpdateOrder},
};
const bool kAdded = AddViewCommands(kRows, int(std::size(kRows)));

}  // namespace

bool IsPentrokAvailable() {
  (void)kAdded;
  const FASQDLL& l = Links();
  // Before the first attempt the library counts as available, so updating the menu does not load
  // it. After that the answer is whether it could be loaded.
  return !l.m_Pentrok.m_bTried || Links().LoadPentrok();
}

int EndOrderInWork() {
  // -1 means no order is in work. The value is reset only after the library has been told, so a
  // failed load keeps it for the next call; the result is 1 in each case.
  if (Links().m_PentrokValue != -1 && Links().LoadPentrok()) {
    int none = -1, none2 = -1;
    Proc<PFN_CloseOrder>(PP_CloseOrder)(-1, &none, &none2);
    Links().m_PentrokValue = -1;
  }
  return 1;
}
