// Inside the documents library: the lay-out of its resizable dialogs.
#pragma once

#include "ui/CWnd.h"

// Moves a control of a dialog, in the dialog's client coordinates: its right edge by dRight, its
// top by dTop and its bottom by dBottom.
inline void ShiftDlgControl(CWnd* dlg, int id, int dRight, int dTop, int dBottom) {
  CWnd* w = dlg ? dlg->GetDlgItem(id) : nullptr;
  if (!w) return;
  CRect r;
  w->GetWindowRect(&r);
  dlg->ScreenToClient(&r);
  r.right += dRight;
  r.top += dTop;
  r.bottom += dBottom;
  w->MoveWindow(&r, TRUE);
}
