// Commands of the map view that start work in the pump-station analysis (Cwelmar), temperature
// graph (Halbrun), site (Gaskuvel), heat-regulation-point (Nuvrell) and renaming (Ostrafel)
// libraries. A library that does not bind has been reported once by its gateway; its command then
// does nothing.
#include "krenolt/ModuleCommands.h"

#include <iterator>

#include "core/MessageBox.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinkRecordsets.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/ScrObj.h"
#include "krenolt/Settings.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StringRc.h"
#include "ui/CCmdTarget.h"
#include "ui/Menu.h"
#include "../res/links.h"

namespace {

const FASQALL& Settings() { return LinkSettings(); }

template <typename F, int N>
F Proc(const DLLSLOT<N>& slot) {
  return reinterpret_cast<F>(slot.m_proc[0]);
}


std::vector<CScrObj*> SharedMarked() {
  std::vector<CScrObj*> out;
  CPtrList& list = MarkedList();
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<CScrObj*>(list.GetNext(pos)));
  return out;
}

bool Correspondence(const CScrObj* o, CORRESP& c) { return FindCorresp(o->m_CNNUM, o->m_TYPE, c) != 0; }

// A node of the temperature graph: a consumer (topology type 5) of technology code 5.
bool IsHalbrunNode(const CScrObj* o) {
  BYTE typetopo = 0, codtech = 0;
  return o->m_VIDOBJ == VID_NODE && FindCorrespSp(o->m_CNNUM, o->m_TYPE, &typetopo, &codtech) && typetopo == 5 &&
         codtech == 5;
}

// A node of a heat regulation point, by the correspondence for the current city base.
bool IsHeatRegNode(const CScrObj* o) {
  CORRESP c;
  return o->m_VIDOBJ == VID_NODE && FindCorresp(GetCurCnNum(), o->m_TYPE, c) && c.HeatRegPoint;
}

// ---- pump-station mode analysis

void OnCwelmar(CKrenoltView* view, UINT) {
  if (!Settings().CWELMAR || !ModuleLinks().LoadCwelmar() || !view->HasMarkedObjects()) return;
  const CScrObj* last = nullptr;
  for (CScrObj* o : SharedMarked())
    if (IsPumpStationNode(o)) last = o;
  if (!last) {
    AfxMessageBox(CStringRc(IDS_LINK_NO_PUMP_STATION), MB_ICONEXCLAMATION);
    return;
  }
  CString name;
  try {
    CReNode node;
    node.m_strFilter.Format("NUMNODE=%ld", long(last->m_NUM));
    if (sOpen(&node, 1) != 1 || node.IsEOF()) return;
    name = node.m_NAMENODE;
    node.Close();
  } catch (...) {
    return;
  }
  const FASQALL& s = Settings();
  Proc<PFN_Cwelmar>(ModuleLinks().m_Cwelmar)(last->m_NUM, name, GetCurDB(CBS_NET), BYTE(s.PERSON),
                                             BYTE(s.m_Regime > 0 ? s.m_Regime : 1), BYTE(s.SYSTEM),
                                             ModuleLinks().MODESW);
}

void OnUpdateCwelmar(CKrenoltView*, CCmdUI* ui) {
  bool any = false;
  for (CScrObj* o : SharedMarked()) any = any || IsPumpStationNode(o);
  if (!Settings().CWELMAR || (ModuleLinks().m_Cwelmar.m_bTried && !ModuleLinks().LoadCwelmar()) || !any)
    RemoveCommandItem(ui);
  else
    ui->Enable(TRUE);
}

// ---- temperature graphs

void OnHalbrun(CKrenoltView* view, UINT) {
  if (!Settings().Halbrun || !ModuleLinks().LoadHalbrun() || !view->HasMarkedObjects()) return;
  auto draw = reinterpret_cast<PFN_DrawHalbrun>(ModuleLinks().m_Halbrun.m_proc[1]);
  for (CScrObj* o : SharedMarked())
    if (IsHalbrunNode(o)) draw(GetCurDB(CBS_NET), o->m_NUM);
}

void OnUpdateHalbrun(CKrenoltView*, CCmdUI* ui) {
  bool any = false;
  for (CScrObj* o : SharedMarked()) any = any || IsHalbrunNode(o);
  const auto& slot = ModuleLinks().m_Halbrun;
  ui->Enable(any && (!slot.m_bTried || ModuleLinks().LoadHalbrun()));
}

// ---- sites of a branch

// The rights the command asks for are checked when it runs too: a command that reaches the view
// without its menu item (a key, a message) must not call the library for a user without them.
bool MaySite() {
  const FASQALL& s = Settings();
  return s.ISSW && s.ISCORSITE;
}

void OnGaskuvel(CKrenoltView* view, UINT) {
  if (!MaySite() || view->m_listSel.IsEmpty() || !ModuleLinks().LoadGaskuvel()) return;
  Proc<PFN_Askuvel>(ModuleLinks().m_Gaskuvel)(GetCurDB(CBS_META), GetCurDB(CBS_TOWNNAMES), GetCurDB(CBS_CITY),
                                              GetCurDB(CBS_NET), view->m_listSel.GetHead()->m_NUM, 0,
                                              GetCurDB(CBS_MAIN), 0, 0, GetCurDB(CBS_SCR));
}

void OnUpdateGaskuvel(CKrenoltView* view, CCmdUI* ui) {
  CScrObj* first = view->m_listSel.IsEmpty() ? nullptr : view->m_listSel.GetHead();
  ui->Enable(ModuleLinks().m_SiteHasResults && MaySite() && first && first->m_VIDOBJ == VID_BRANCH &&
             HasSiteRecords(GetCurDB(CBS_NET), first->m_NUM) == 1);
}

// ---- heat regulation points

void OnNuvrell(CKrenoltView* view, UINT) {
  if (!Settings().HeatRegPoint) return;
  bool any = false;
  for (POSITION pos = view->m_listSel.GetHeadPosition(); pos;) {
    CScrObj* o = view->m_listSel.GetNext(pos);
    if (!IsHeatRegNode(o)) continue;
    if (!ModuleLinks().LoadNuvrell()) return;
    any = true;
    Proc<PFN_Uvrelmo>(ModuleLinks().m_Nuvrell)(o->m_NUM, BYTE(o->m_TYPE));
  }
  if (!any && ModuleLinks().m_Nuvrell.m_bTried && ModuleLinks().LoadNuvrell()) Proc<PFN_Uvrelmo>(ModuleLinks().m_Nuvrell)(-1, 255);
}

void OnUpdateNuvrell(CKrenoltView* view, CCmdUI* ui) {
  bool any = false;
  for (POSITION pos = view->m_listSel.GetHeadPosition(); pos;) any = any || IsHeatRegNode(view->m_listSel.GetNext(pos));
  const auto& slot = ModuleLinks().m_Nuvrell;
  ui->Enable(any && (!slot.m_bTried || ModuleLinks().LoadNuvrell()));
}

// ---- renaming

void OnOstrafel(CKrenoltView*, UINT) {
  if (ModuleLinks().LoadOstrafel()) Proc<PFN_CallOstrafel>(ModuleLinks().m_Ostrafel)();
}

const ViewCommandRow kRows[] = {
    {32862, 32862, &OnCwelmar, &OnUpdateCwelmar},   {33172, 33172, &OnHalbrun, &OnUpdateHalbrun},
    {33379, 33379, &OnGaskuvel, &OnUpdateGaskuvel}, {33352, 33352, &OnNuvrell, &OnUpdateNuvrell},
    {33461, 33461, &OnOstrafel, nullptr},
};
const bool kAdded = AddViewCommands(kRows, int(std::size(kRows)));

}  // namespace

bool IsPumpStationNode(const CScrObj* o) {
  (void)kAdded;
  if (o->m_VIDOBJ != VID_NODE) return false;
  CORRESP c;
  if (!Correspondence(o, c) || !c.PUMP) return false;
  return c.TYPETOPO == 4 || (Settings().NewStructElements && c.TYPETOPO == 2);
}

void RemoveCommandItem(CCmdUI* ui) {
  if (ui->m_pMenu && ui->m_pMenu->GetSafeHmenu())
    ui->m_pMenu->DeleteMenu(ui->m_nID, MF_BYCOMMAND);
  else
    ui->Enable(FALSE);
}
