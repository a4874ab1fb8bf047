// Going to a found object: the application has shown the map area around it and asks the view
// that shows it to find the object, say when its level is hidden, put the cursor on it and select
// it, as the search settings say.
#include "core/MessageBox.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MovingObjects.h"
#include "krenolt/ScrTool.h"
#include "semvolt/CurBases.h"
#include "../res/view.h"

bool CKrenoltView::GotoPendingObject() {
  CKrenoltApp* app = GetKrenoltApp();
  if (!app || !app->m_PendingObj) return false;
  app->m_PendingObj = false;  // one request, one answer
  const PENDINGSCR& pending = app->m_PendingScr;
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return true;
  CScrObj* inBase = doc->FindScrObj(GetCurBaseNum(), pending.kind, int(pending.number));
  CScrObj* inTown = doc->FindScrObj(GetCurTwnNum(), pending.kind, int(pending.number));
  if (inBase && inTown && inBase != inTown) AfxMessageBox("Вы плохой - 2", MB_OK, 0);
  CScrObj* obj = inBase ? inBase : inTown;
  if (!obj) {
    AfxMessageBox(IDS_VIEW_FOUND_NOT_ON_MAP, MB_OK);
    return true;
  }
  const bool mark = app->TypeMarkFind == 1 || app->TypeMarkFind == 2;
  if (app->IsCenterAfterFind == 0 && !mark) return true;
  if (!doc->IsLevelOn(obj->m_DLEVEL)) {
    CNameLev lev;
    GetLevelStruct(obj->m_DLEVEL, lev);
    CString fmt, text;
    fmt.LoadString(IDS_VIEW_FOUND_LEVEL_HIDDEN);
    text.Format(fmt, static_cast<const char*>(lev.NAMELAY), static_cast<const char*>(lev.NAMELEV));
    AfxMessageBox(text, MB_OK);
  }
  // A moving object found while moving objects are followed is shown at its last position: the
  // found one's, or every one's.
  if (pending.mark == 1 && DynObjState().DynFollowing && app->FindDynObjLastPos) {
    if (app->FindDynObjLastPosAll)
      RefreshDynObjects(true, -1, -1);
    else
      RefreshDynObjects(true, pending.kind, int(pending.number));
  }
  if (app->IsCenterAfterFind != 0 && pending.nPoints > 0) {
    const int cy = WorldToClientY(pending.y / 1000.0);
    const int cx = WorldToClientX(pending.x / 1000.0);
    CPoint p(cx, cy);
    ClientToScreen(&p);
    ::SetCursorPos(p.x, p.y);
  }
  if (mark) {
    SelectScrObj(false, obj, true, false);
    if (MapEnv().graphicInput) {
      // The object goes to the tool of its kind as a pick at its reference point does, keeping
      // the selection just made; the change is recorded and, unless it is a branch, the object is
      // left chosen for moving.
      ModeForObject(obj, m_editMode);
      const bool idle = IsToolIdle();
      const CPoint ref = obj->GetRefPoint();
      const int x = WorldToLogicalX(ref.x / 1000.0);
      const int y = WorldToLogicalY(ref.y / 1000.0);
      doc->PickForEditing(this, x, y, obj, 15);
      if (idle && obj->m_VIDOBJ != VID_BRANCH) SetToolState(2);
    }
  }
  return true;
}
