// Results of the hydraulic calculation on the map, as overlays that are not stored with the map:
// flow labels on branches, head and temperature labels near branch ends (text objects kept per
// view) and flow-direction marks kept in the direction fields of the branch objects' code words.
#pragma once

#include "core/CList.h"
#include "core/CString.h"
#include "core/wintypes.h"
#include "krenolt/ScrObj.h"

class CDC;
class CKrenoltDoc;
class CKrenoltView;

// The result labels of one map view with the coefficients and formats they were made with. The
// label objects of each list live in blocks that the list owns and are never deleted one by one
// (a town's labels are made and dropped by the ten thousand).
struct ULM_EXPORT VOSPLABELS {
  CTypedPtrList<CObList, CScrObj*> branchLabels, nodeLabels;
  // The labels of each list that the last layout left to be drawn (the others give way to them).
  CTypedPtrList<CObList, CScrObj*> branchShown, nodeShown;
  double flowCoef = 1.0, headCoef = 1.0, tempCoef = 1.0;
  CString flowFormat = "%0.1f", headFormat = "%0.1f", tempFormat = "%0.1f";
  VOSPLABELS();
  ~VOSPLABELS();
  VOSPLABELS(const VOSPLABELS&) = delete;
  VOSPLABELS& operator=(const VOSPLABELS&) = delete;
  // A new label object at the end of the branch list or the node list.
  CScrObj* Add(bool branch);
  // Empties the branch list or the node list, its label objects with it.
  void Clear(bool branch);

 private:
  struct Blocks;
  Blocks* m_blocks[2];
};

// The first position of a base's objects in a document's list (they lie together), the tail when
// there is none: where the scans over the current base's objects begin.
ULM_EXPORT POSITION FirstObjectOfBase(CKrenoltDoc* doc, int base);

// The display coefficient and number format of a result parameter for the current person (kind 0
// flow, 1 head, 2 temperature): 1 when both were found, 0 when a row is missing, -1 when a table
// cannot be opened; the outputs keep the values reached so far ("%0.1f" and 1.0 at first).
ULM_EXPORT int GetResultFormat(BYTE kind, int system, double* coefficient, CString* format);
// The number format of a stored display format "width.decimals" ("0.2" gives "%0.2f"); any other
// text gives "%0.1f", so that a stored text never becomes a format of its own.
ULM_EXPORT CString ResultNumberFormat(const CString& stored);

// The overlays' operations (each toggles its overlay; the count of labels made, 0 when switched
// off or when the map has no objects, -1 when the results cannot be read).
ULM_EXPORT int ShowVospraResults(CKrenoltView* view);
ULM_EXPORT int ShowBranchFlows(CKrenoltView* view);
ULM_EXPORT int ShowNodeHeads(CKrenoltView* view, bool heads);
// Recomputes the reference lines of the branch labels (true) or the node labels from the text
// height of the settings.
ULM_EXPORT void LayoutResultLabels(CKrenoltView* view, bool branchList);
// The labels of a view (made on first use).
ULM_EXPORT VOSPLABELS& ResultLabels(CKrenoltView* view);
// Builds one label: its text from the value(s) by the view's formats, its colour code and type;
// the anchor is the midpoint of p1 and p2.
ULM_EXPORT void MakeResultLabel(CKrenoltView* view, bool branch, float value1, float value2, BYTE line, BOOL alarm,
                                CScrObj* object, const POINT* p1, const POINT* p2);
// Lays out both lists of a view's labels at its scale and chooses the labels drawn there: the labels
// about one anchor (a pipe's two lines, stacked) go together, and a group that would cover another
// or stand closer to it than the text height side by side (a quarter of it above or below) is left
// out, branch flows first, then node heads, each in map order; the labels that
// read at the scale stay, more of them as the map is zoomed in.
ULM_EXPORT void LayoutShownResultLabels(CKrenoltView* view);
// Lays out the labels of every view again (branch labels, then node labels) and repaints the views
// that show any: the text height or the labels' font changed.
ULM_EXPORT void RelayoutAllResultLabels();
// Draws a view's result labels, laid out at the view's scale; forgets a view's labels when it goes.
ULM_EXPORT void DrawResultLabels(CKrenoltView* view, CDC* dc);
ULM_EXPORT void FreeResultLabels(CKrenoltView* view);

// Sets (mode 1), clears (0) or toggles (2) the flow-direction marks of line 1 or line 2 of the
// current base's branches; false only when the calculation parameters or the directions cannot be
// read.
ULM_EXPORT bool ShowVospraValues(CKrenoltDoc* doc, bool line1, int mode);
// Whether a document shows the directions of a line (CKrenoltDoc::ResetBaseObjects clears them).
ULM_EXPORT bool VospraValuesShown(CKrenoltDoc* doc, bool line1);
ULM_EXPORT void FreeVospraValues(CKrenoltDoc* doc);
