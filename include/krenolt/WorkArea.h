// Work areas (address areas) of lines: the address service of the passport library asked for the
// current town, the area an area line outlines, and the view's commands that give the selected
// line its work area and name, take a name label off the map and cancel an area made for a line
// that was not kept.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

class CKrenoltView;

// Runs the passport library's address service for the current town: kind 1 a new area, 3 the area
// `code` changed or confirmed, 4 its texts read without asking; codeKind the address kind (1 area
// lines). True when the user confirmed: then codeOut, flagOut and the three parts are filled and
// text (when asked for) is the three parts joined by blanks; otherwise text is the failure string.
// Without the passport library the user is told once and the answer is false.
ULM_EXPORT bool GetWorkAreaText(BYTE kind, BYTE codeKind, long code, long* codeOut, int* flagOut, CString* part1,
                                CString* part2, CString* part3, CString* text = nullptr);
// The area number an area line outlines (table arealine of the town base): 0 without a row, -1
// when the table cannot be read.
ULM_EXPORT long GetAreaOfLine(long line);

// Command 32962: the selected object's work area asked and taken (its name label takes the area's
// text); 32963: a new name label of the selected line from its work area. 1 done, 0 cancelled.
ULM_EXPORT int WorkAreaOfSelection(CKrenoltView* view);
ULM_EXPORT int NewNameOfSelection(CKrenoltView* view);
// Commands 33270 and 33276: the name label of the selected object leaves the map and the screen
// tables (keepOthers false: a further pending entry of the label goes as well); false when the
// object has no name label.
ULM_EXPORT bool DeleteNameLabel(CKrenoltView* view, bool keepOthers);
// A work area chosen on the line page of the selected line: the document's last chosen and name
// numbers become the area, and the first line name in the change list takes the name text (its
// label on the map is changed in the same operation).
ULM_EXPORT void TakeAreaName(CKrenoltView* view, long area, const CString& name);
// An area made for a line that is not kept: its address deleted through the passport library,
// the line being drawn dropped, the edit mode restored. False when nothing was pending.
ULM_EXPORT bool CancelAreaLine(CKrenoltView* view);
