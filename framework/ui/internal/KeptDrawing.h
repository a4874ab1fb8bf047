// Drawing that is kept between calls of a drawing context: the pixels of short wide segments and of
// small boxes' wide frames, and the shaped glyphs of text lines. Each gives the same pixels as
// drawing through the painter.
// Only framework sources (and their tests) include this header.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QString>

namespace ulm::ui {

// Switches the kept drawing on (the default) or off, for this thread; the tests compare both.
void SetKeptDrawing(bool on);
bool KeptDrawing();

// Draws the wide pen's segment from a to e (not a point) from the pixels kept for its pen and
// offset, as `drawLine` would with the painter's pen; false when the segment, the pen or the painter
// is not one whose pixels are kept (the caller draws it then).
bool DrawKeptSegment(QPainter& p, QPoint a, QPoint e);

// Draws the frame of the box (device pixels, right and bottom exclusive) with the wide pen's lines
// inside it, as `drawRect` of the box shrunk by half the pen's width would, from the pixels kept for
// its pen and size; false when the box, the pen or the painter is not one whose pixels are kept.
bool DrawKeptFrame(QPainter& p, const QRect& box);

// Draws the polygon of n device points with the painter's pen and brush, as `drawPolygon` would,
// from the pixels kept for its shape (its points from the first), fill rule and pen; false when the
// polygon, the pen, the brush or the painter is not one whose pixels are kept (solid opaque colours
// copied or laid over, a polygon of at most 64 points and 128 pixels either way inside the picture
// and the clip), or when its shape is drawn for the first time (kept from its second drawing on).
bool DrawKeptPolygon(QPainter& p, const QPoint* pts, int n, Qt::FillRule rule);
// Fills the box (device pixels, right and bottom exclusive) with the painter's brush and no pen, as
// `drawRect` of the box would, by writing the picture's pixels: an opaque solid colour, or a tile
// (a hatch's) of opaque and fully transparent pixels laid over or of opaque pixels copied; false
// when the brush or the painter is not one drawn so (a clip, a transformation, a raster operation,
// a picture that is not 32-bit: the caller draws the box then).
bool FillKeptRect(QPainter& p, const QRect& box);
// A line of text shaped in a font: its width (as `QFontMetricsF::horizontalAdvance`) and glyphs.
struct KeptText;
// The kept shaping of a text in a font, or null for a text that is not kept (control characters,
// right-to-left scripts, decorated fonts).
const KeptText* KeptTextOf(const QFont& font, const QString& text);
double KeptTextWidth(const KeptText& t);
// Draws the kept text with its base line starting at `at`, as `QPainter::drawText(at, text)` does
// with the painter's font (the kept one) and pen; false when the painter or the place does not
// allow it (the caller draws the text itself then).
bool DrawKeptText(QPainter& p, QPointF at, const KeptText& t);

}  // namespace ulm::ui
