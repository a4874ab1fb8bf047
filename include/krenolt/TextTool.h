// The text tool: a text or name label placed with up to three clicks (anchor, direction, height),
// the per-type name settings deciding which of them come from the settings; names of several parts
// are placed part after part. Selected texts are dragged or have a handle dragged.
#pragma once

#include "krenolt/ScrTool.h"

class CScrTextTool : public CScrTool {
 public:
  CScrTextTool();
  void OnLButtonDown(CKrenoltView* view, UINT flags, CPoint& point) override;
  void OnLButtonDblClk(CKrenoltView* view, UINT flags, CPoint& point) override;
  void OnLButtonUp(CKrenoltView* view, UINT flags, CPoint& point) override;
  void OnMouseMove(CKrenoltView* view, UINT flags, CPoint& point) override;
  void FinishOperation(CKrenoltView* view) override;
  void SetToolParam(int code, long value, CString text) override;
  void LoadTypeSettings(int type, int kind) override;

  // The text's length in metres: characters times the width, halved when the anchor is the
  // middle, at least 1.
  double TextLength() const;
  // Ends the current part: recorded in the change list; the next part follows, or the name is done.
  void FinishText(CKrenoltView* view);

  int m_placeCode = 0;  // bit 0 height, bit 1 direction, bit 2 length from the settings
  int m_first = 0;      // the anchor is the text's middle
  int m_direct = 1;     // 1 horizontal, 2 vertical, 3 diagonal
  double m_textH = 3.0, m_textW = 2.0;
  long m_node1 = 0;
  BYTE m_replaceOld = 0;
  long m_values[10] = {};
  long m_oldParts[10] = {};
  int m_nFirst = 1;
  long m_ownerNum = 0;

 private:
  void ShowPlacingHint();
  // Points 0 and 1 at the text's length in the fixed direction from the anchor.
  void PlaceFixedRun(CScrObj* obj);
};

CScrTextTool* GetScrTextTool();

// The distance of (x3, y3) from the line through (x1, y1) and (x2, y2), by the three side lengths;
// 0 for a point on the line (never the root of a negative number).
double DistPointToLine(double x1, double y1, double x2, double y2, double x3, double y3);

// Drags of the selection shared by the icon, text and line tools. The press saves each selected
// object into the change list (states 2 and 4); a move carries every selected object (states 2 and
// 3) or the first one's handle (state 4); the release ends the drag and writes it, unless a
// dragged object became smaller than 0.05 (the status line then shows sizeMessage and the drag
// goes on; a sizeMessage of 0 asks for no such check).
void SelectionPress(CKrenoltView* view, CPoint point);
void SelectionMove(CKrenoltView* view, CPoint point, bool firstOnly);
bool SelectionRelease(CKrenoltView* view, UINT sizeMessage);
