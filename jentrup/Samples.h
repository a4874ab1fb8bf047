// What the legend samples of the line and node types share: a filled frame with its outline drawn
// by the line painter, and the caption in the label font.
#pragma once

#include "core/Geometry.h"
#include "core/CString.h"
#include "core/wintypes.h"

class CDC;
class CLineInfo;

namespace jentrup_detail {

// The colour of a type, the preview background standing in for -1.
COLORREF OrBackground(int colour);

// Fills s (hatch style styldash - 1 in the hatch colour when styldash is not 0, else solid in the
// fill colour, the background colour being the fill colour meanwhile) and draws its outline.
void FilledSample(CDC* dc, const CRect& s, BYTE styldash, int hatchColour, int fillColour, CLineInfo* painter,
                  int typline, int width, COLORREF lineColour);

// The caption in the label font (with another face and height when given), black.
void Caption(CDC* dc, CRect r, const CString& text, UINT format, const char* face = nullptr, int height = 0);

}  // namespace jentrup_detail
