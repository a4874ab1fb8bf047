/*
 * Draws the parts from which type previews are put together. Fill and hatch colours pass through
 * OrBackground, which turns to the label options when a type has no colour. The outline goes to
 * the line painter the caller hands in, and may be absent, while the caption takes its font from
 * the label options.
 */
#include "Samples.h"

#include <cstring>

#include "jentrup/LineInfo.h"
#include "jentrup/Options.h"
#include "ui/CDC.h"

namespace jentrup_detail {

COLORREF OrBackground(int colour) {
  if (colour != -1) return (COLORREF)colour;
  COLORREF back;
  GetOptions2(&back);
  return back;
}

void FilledSample(CDC* dc, const CRect& s, BYTE styldash, int hatchColour, int fillColour, CLineInfo* painter,
                  int typline, int width, COLORREF lineColour) {
  CBrush brush;
  if (styldash > 0)
    brush.CreateHatchBrush(styldash - 1, OrBackground(hatchColour));
  else
    brush.CreateSolidBrush(OrBackground(fillColour));
  // GDI paints the space between hatch lines in the background colour, so the fill colour has to
  // be set for the call and put back after it.
  COLORREF oldBack = dc->SetBkColor(OrBackground(fillColour));
  dc->FillRect(&s, &brush);
  dc->SetBkColor(oldBack);
  // Four segments need five points; the last repeats the first to close the frame.
  int xs[5] = {(int)s.right, (int)s.left, (int)s.left, (int)s.right, (int)s.right};
  int ys[5] = {(int)s.bottom, (int)s.bottom, (int)s.top, (int)s.top, (int)s.bottom};
  if (painter) painter->Line(dc, xs, ys, typline, width, lineColour, 4);
}

void Caption(CDC* dc, CRect r, const CString& text, UINT format, const char* face, int height) {
  dc->SetTextColor(0);
  LOGFONT lf;
  GetOptions1(&lf);
  if (face) {
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    lf.lfHeight = height;
  }
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = dc->SelectObject(&font);
  dc->DrawText(text, &r, format);
  dc->SelectObject(old);
}

}  // namespace jentrup_detail
