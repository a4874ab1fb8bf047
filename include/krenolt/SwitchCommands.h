// Switching from the map: the marked nodes and their switchable equipment collected into the
// switching object list for the switching library, the consumer editor for one marked consumer,
// and the map recoloured when the library reports back.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"
#include "ebrasol/Entry.h"
#include "krenolt/ModuleLinks.h"

class CCmdUI;
class CDatabNet;
class CKrenoltDoc;
class CKrenoltView;
class CScrObj;

// The switching object list of the program (it stays filled after a call: the reply reads it).
ULM_EXPORT USWITCHLIST& SwitchObjects();
// 1 while a switching period is open (the switching library clears it).
ULM_EXPORT int& SwitchingActive();
// The text of the switching mode last run.
ULM_EXPORT CString& SwitchModeText();

// Whether a marked object is switchable and the user may switch it; its topology type.
ULM_EXPORT void GetNodeSwitchState(const CScrObj* o, bool& switchable, bool& allowed, BYTE* typetopo = nullptr);
// Whether a switching command (variant 0 the user's mode, 1 the order in work) is present and
// enabled, by the library, the marked objects, the switching period and the user's rights.
ULM_EXPORT void GetSwitchState(int variant, bool& present, bool& enabled);
// The set value of a regulator handed to the switching library: times 1000, truncated.
ULM_EXPORT int RegulatorValue(float value);
// Builds the switching object list of the marked objects of a kind; false when it may not be used.
ULM_EXPORT bool BuildSwitchObjects(CKrenoltView* view, int kind);
// The switching calculation (variant 0, or 1 for the order in work).
ULM_EXPORT void RunSwitching(CKrenoltView* view, int variant);
// Recolours a document's switched nodes after the library has finished.
ULM_EXPORT void RefreshAfterSwitching(CKrenoltDoc* doc);
// The main frame's answer to the library's reply: every map document refreshed when wParam is not
// 0, then the order in work ended; 1.
ULM_EXPORT LRESULT OnSwitchReply(WPARAM wParam, LPARAM lParam);
