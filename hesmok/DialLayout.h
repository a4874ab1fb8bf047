// Inside the documents library: the lay-out of its resizable dialogs.
#pragma once

#include "core/CString.h"
#include "system/Profile.h"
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

// The stored size of a resizable dialog: the client width and height kept under two keys of section
// SETUP of ./rizire.ini. At the dialog's start, a stored size (both values non-zero) grows the window
// by its difference from the client size the layout starts from; true then.
inline bool RestoreStoredSize(CWnd& dlg, const CString& rightKey, const CString& bottomKey, int cxLast,
                              int cyLast) {
  const int right = static_cast<int>(GetPrivateProfileInt("SETUP", rightKey, 0, "./rizire.ini"));
  const int bottom = static_cast<int>(GetPrivateProfileInt("SETUP", bottomKey, 0, "./rizire.ini"));
  if (right == 0 || bottom == 0) return false;
  CRect r;
  dlg.GetWindowRect(&r);
  r.right += right - cxLast;
  r.bottom += bottom - cyLast;
  dlg.MoveWindow(&r, TRUE);
  return true;
}

inline void StoreClientSize(const CString& rightKey, const CString& bottomKey, int cx, int cy) {
  CString v;
  v.Format("%d", cx);
  WritePrivateProfileString("SETUP", rightKey, v, "./rizire.ini");
  v.Format("%d", cy);
  WritePrivateProfileString("SETUP", bottomKey, v, "./rizire.ini");
}

// The documents dialogs' controls follow a change of the client size by dx, dy: the list of what can
// be chosen (listId) and the upper frame stretch right and down, the chosen list, the space list and
// the lower frame move down and stretch right, the buttons, the space box and the progress bar move
// down.
void LayOutDocumentControls(CWnd& dlg, int listId, int dx, int dy);
