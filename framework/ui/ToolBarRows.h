// Rows of a tool bar's buttons through its control's messages: TB_SETROWS spreads the shown buttons
// over MAKEWPARAM(rows, larger) rows (larger: the next larger count the buttons allow when the one
// asked cannot be had, else the next smaller) and gives the buttons' bounding rectangle through
// lParam when it is not null; TB_GETROWS answers the rows.
#pragma once

#include "ui/WinMessages.h"

#define TB_SETROWS (WM_USER + 39)
#define TB_GETROWS (WM_USER + 40)
