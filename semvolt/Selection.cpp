// Rubber bands and rectangle outlines of the map.
#include "semvolt/Selection.h"

#include <cstdlib>

#include "ui/CDC.h"
#include "ui/CWnd.h"
#include "ui/Gdi.h"

// Draws, moves and erases rubber bands through R2_NOTXORPEN, where drawing the same shape a second
// time brings back the pixels beneath. The caller's RECT is the only memory of what is on screen,
// so it must reach the next call unchanged. StartSelection sets it, UpdateSelection erases,
// recomputes and redraws it, and EndSelection only gives up the mouse capture.
int ClearSelection2(CDC* dc, RECT* r, int mode, int colour, int penStyle, int penWidth, int rasterMode) {
  int oldMode = dc->SetROP2(rasterMode);
  CPen pen(penStyle, penWidth, COLORREF(colour));
  CPen* oldPen = dc->SelectObject(&pen);
  if (mode == 5) {
    dc->MoveTo(r->left, r->top);
    dc->LineTo(r->right, r->bottom);
  } else {
    dc->Rectangle(r);
  }
  dc->SetROP2(oldMode);
  // The pen must leave the device context before DeleteObject, as GDI does not delete a selected
  // pen.
  dc->SelectObject(oldPen);
  pen.DeleteObject();
  return 1;
}

int ClearSelection(CDC* dc, RECT* r, int mode, int colour, int penStyle, int penWidth) {
  return ClearSelection2(dc, r, mode, colour, penStyle, penWidth, R2_NOTXORPEN);
}

// In mode 4, r arrives with a width and height in right and bottom, and leaves as a rectangle
// centred on p: 100 by 40 at (200, 100) becomes 150..250 by 80..120.
int StartSelection(CDC* dc, POINT p, RECT* r, int mode) {
  if (mode == 2) {
    if (r->left != r->right || r->top != r->bottom) ClearSelection(dc, r, 2, 0, 0, 0);
    r->left = r->right = p.x;
    r->top = r->bottom = p.y;
  } else if (mode == 4) {
    long w = r->right, h = r->bottom;
    r->left = p.x - w / 2;
    r->right = p.x + w / 2;
    r->top = p.y - h / 2;
    r->bottom = p.y + h / 2;
    ClearSelection(dc, r, 4, 0, 0, 0);
  }
  return 1;
}

int UpdateSelection(CDC* dc, POINT p, RECT* r, int mode, CRect proportion) {
  // Without a proportion of some width the band cannot take its shape: it stays as it is.
  if (mode == 2 && proportion.Width() == 0) return 1;
  int oldMode = dc->SetROP2(R2_NOTXORPEN);
  // Erases the old band, so it has to run before r changes.
  ClearSelection(dc, r, mode, 0, 0, 0);
  if (mode == 2) {
    // The width follows the cursor and the height follows the proportion; p.y only picks the side.
    // With left = top = 100, p = (160, 80) and a proportion of 40 by 30, bottom is 100 - 60 * 30 /
    // 40 = 55.
    long long sign = p.y >= r->top ? 1 : -1;
    r->right = p.x;
    r->bottom = r->top + long(sign * std::llabs((long long)p.x - r->left) * proportion.Height() / proportion.Width());
  } else if (mode == 4) {
    long w = r->right - r->left, h = r->bottom - r->top;
    r->left = p.x - w / 2;
    r->right = p.x + w / 2;
    r->top = p.y - h / 2;
    r->bottom = p.y + h / 2;
  }
  ClearSelection(dc, r, mode, 0, 0, 0);
  dc->SetROP2(oldMode);
  return 1;
}

int EndSelection(POINT, RECT*) {
  ReleaseCapture();
  return 1;
}

void DrawRectBounds(CDC* dc, const RECT* r, COLORREF colour, int penWidth, int penStyle) {
  CPen pen;
  // A plain pen wider than one pixel loses its dashes, so a styled wide one has to be geometric.
  if (penWidth > 1 && penStyle != PS_SOLID) {
    LOGBRUSH brush = {BS_SOLID, colour, 0};
    pen.CreatePen(penStyle | PS_GEOMETRIC, penWidth, &brush, 0, nullptr);
  } else {
    pen.CreatePen(penStyle, penWidth, colour);
  }
  CPen* oldPen = dc->SelectObject(&pen);
  CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
  dc->Rectangle(r);
  dc->SelectObject(oldPen);
  if (oldBrush) dc->SelectObject(oldBrush);
}

void InvalRectBounds(CWnd* wnd, const CRect* r, int erase, int margin) {
  CRect n = *r;
  // A band pulled up or left has swapped edges, which would turn the margins inside out.
  n.NormalizeRect();
  CRgn outer, inner, band;
  outer.CreateRectRgn(n.left - margin, n.top - margin, n.right + margin, n.bottom + margin);
  inner.CreateRectRgn(n.left + margin, n.top + margin, n.right - margin, n.bottom - margin);
  // CombineRgn needs an existing target region, hence the empty one.
  band.CreateRectRgn(0, 0, 0, 0);
  band.CombineRgn(&outer, &inner, RGN_DIFF);
  wnd->InvalidateRgn(&band, erase);
}
