// The exchange part of the unattended map tour (ULM_MAP_TOUR): a few objects marked, the visible
// map written as a bitmap page and the whole map as an HTML page, and the marked-lists sheet's
// picture, all into the tour's folder.
#pragma once

#include "core/MessageBox.h"
#include "ui/CWnd.h"

class CKrenoltView;

// The first number a one-value statement on the network base gives; 0 when it gives none.
long TourFirstNumber(const char* sql);
// Marks the node alone and sends the command to the view while `watch` (a timer) answers the
// command's choice window and `answer` its messages.
void TourRunCommandOnNode(CKrenoltView* view, long node, UINT command, UINT_PTR timer, TIMERPROC watch,
                          ULM_MESSAGEBOX_HANDLER answer);

void RunLinksTour(CKrenoltView* view, const char* folder);
// The overlays part, after it: hydraulic results, the damage marks, the vehicles in playback of their
// stored positions and the scanned sheet of the plan chosen from the placement history.
void RunOverlaysTour(CKrenoltView* view, const char* folder);
// The tour's results step: the calculation's flow and head labels at 1.5 pixels a metre, in the
// window of the town that shows the most labels that read there (LayoutShownResultLabels); the
// labels made (left shown), -1 or -2 when they could not be read.
int ShowTourResults(CKrenoltView* view);
// The schemes part: a chamber's scheme opened by the scheme command (map-tour-14-scheme.png).
void RunSchemeTour(CKrenoltView* view, const char* folder);
// The pump-station part: the town's pump station analysed by its command, its first part chosen
// (map-tour-14-pump-station.png).
void RunPumpStationTour(CKrenoltView* view, const char* folder);
// The consumer-editor part: a consumer node's editor opened by the switching command, a restriction
// typed in and pictured, left without the change (map-tour-13-consumer-editor.png).
void RunConsumerEditorTour(CKrenoltView* view, const char* folder);
// The reference part: a branching node's reference page built by the reference command and shown
// in a window of the map program (map-tour-15-reference.png).
void RunReferenceTour(CKrenoltView* view, const char* folder);
// The passport part: a chamber's passport asked (33014), the tree of its forms and the form chosen
// there pictured (map-tour-13-passport-tree.png, map-tour-14-passport-form.png), left unwritten.
void RunPassportTour(CKrenoltView* view, const char* folder);
// The node-structure part: a chamber picked by a click, its edge list opened by the node-structure
// command and pictured, left with Cancel (map-tour-13-node-structure.png).
void RunNodeStructureTour(CKrenoltView* view, const char* folder);
// The documents part: the class report command's lists, a document added from their tree and built,
// its page in a window of the map's frame (map-tour-16-document.png).
void RunDocumentTour(CKrenoltView* view, const char* folder);
// The selection part: the nodes by type switched on in the selection dialog (32829) and run, the
// map with their marks pictured (map-tour-16-selection.png), the selection cleared again.
void RunSelectionTour(CKrenoltView* view, const char* folder);
// The place search part: a node found by its name through 32736, the search's list pictured
// (map-tour-17-search.png) and the map shown about the node (map-tour-18-search-map.png).
void RunSearchTour(CKrenoltView* view, const char* folder);
// The graphs part: a path from the CHP to a consumer built and its piezometric graph drawn by the
// graph library (map-tour-15-piezometric.png), the window closed again.
void RunGraphTour(CKrenoltView* view, const char* folder);
// Chooses the item of a dialog's list (or combo) by its text and tells the dialog as a user's choice
// does; false when the control or the text is not there.
ULM_EXPORT bool TourChooseItem(CWnd* dlg, int id, bool combo, const char* text);
