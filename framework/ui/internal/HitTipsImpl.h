// The Qt side of the tips by hit test and of icons made from pictures. Only framework sources
// include this header.
#pragma once

#include <QPixmap>
#include <QPoint>

#include "ui/HitTips.h"

namespace ulm::ui {
struct WndRec;
// Asks the window's hit test for the tool at a client point and shows its tip (or hides the tip
// when there is none); the text shown, empty for none.
CString ShowHitTestTip(WndRec* rec, const QPoint& pos);
// Registers a picture as an icon of its own (DestroyIcon frees it).
HICON MakeIcon(const QPixmap& pm);
// Whether the icon was made from a picture (its handle names no resource).
bool IsMadeIcon(HICON h);
}  // namespace ulm::ui
