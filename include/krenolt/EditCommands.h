// Editing commands of the map view that other editing code calls too.
#pragma once

class CKrenoltView;
class CScrObj;

// Deletes the selected objects and, after a node, branch, line, contour or icon, the objects linked
// to it (a node's branches stay when keepBranches is set and the setting FLDelBrAfterNode is 0), as
// one operation; the number deleted, -2 outside the graphic-input personality.
int DeleteSelection(CKrenoltView* view, bool quiet, bool keepBranches);
// Ends the current edit step: an object still being built goes; the tool forgets its operation and
// the previous edit mode returns. False when the object is not in the document.
bool FinishToolStep(CKrenoltView* view, CScrObj* obj);
// The sheet of the selected object for the edit mode (search false), or the search of an object by
// its parameters and the sheet of a new one (search true).
void ParamSearchInMode(CKrenoltView* view, bool search);
// Hands the selected object to its editing tool to be drawn again under its own number; false when
// its kind is not drawn again.
bool RedrawSelection(CKrenoltView* view);
