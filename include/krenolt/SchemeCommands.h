// Schemes of network objects from the map: the scheme viewer of the schemes library for the marked
// objects, and the scheme editor program started on a node or a branch; the marked objects
// identified for the reference calls of the documents library.
#pragma once

#include <vector>

#include "core/CString.h"
#include "core/wintypes.h"
#include "trosk/Trosk.h"

class CKrenoltView;
class CScrObj;
struct OBJ;

// The marked objects a command works on: the view's selection in the graphic-input personality,
// else the shared marked list.
ULM_EXPORT std::vector<CScrObj*> MarkedObjects(CKrenoltView* view);
// The object kind to work on among the marked objects, or -1 (a message said why, or the choice
// was cancelled). For schemes only nodes count, as 3 (node schemes) and 35 (consumer schemes);
// otherwise a line whose type is not an address line counts as 61.
ULM_EXPORT int ChooseMarkedKind(CKrenoltView* view, bool forSchemes);
// Whether some marked object has a drawing type with a scheme of the kind (35: a consumer node).
ULM_EXPORT bool HasSchemeOfKind(CKrenoltView* view, BYTE kind);
// Opens the schemes chosen for the marked objects of a kind in the scheme viewer: 0 when some were
// passed on, 1 no scheme type, 2 no object.
ULM_EXPORT int ShowSchemes(CKrenoltView* view, int kind);
// Starts the scheme editor with a command line and waits until it is ready for input; its exit
// code (STILL_ACTIVE while it runs) or the system error. A failure is shown with the command line.
ULM_EXPORT DWORD StartRavlet(const CString& commandLine);
// The editor's command line for a node: a segment per scheme type chosen (and per consumer, for
// kind 35, numbered node x 1000 + order).
ULM_EXPORT CString RavletNodeCommand(long node, int kind, const std::vector<BYTE>& schemes,
                                     const std::vector<long>& objects);

// The records of the marked objects for the reference calls: at most this many objects of one
// kind are identified; those beyond it are left out.
constexpr int kReferObjectsMax = 255;
// The program's one table of kReferObjectsMax records, filled by each identification.
ULM_EXPORT OBJ* ReferObjects();
// Fills the table with the marked objects of one kind, in the list's order: the kind is chosen as
// for the other commands of marked objects (a line that is not an address line counts as 61 and is
// reported as 1). An object whose type is unknown to the drawing types keeps no record. The number
// of records, or -1 when no kind was chosen (a message said why, or the choice was cancelled).
// `quiet` shows nothing, opens no choice (several kinds give -1) and leaves the table as it was:
// it only counts, for the commands' states.
ULM_EXPORT int IdentifyMarkedObjects(CKrenoltView* view, BYTE& kind, bool quiet = false);
