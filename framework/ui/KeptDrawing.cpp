// Drawing kept between calls: the pixel runs of short wide segments and of small boxes' wide frames,
// and the shaped glyphs of text.
//
// A wide pen's segment is stroked by Qt with its caps, the outline flattened and filled: costly for
// the many short segments of a scheme or a map. Filling is exact and moves with whole pixels, so the
// pixels of a segment depend only on its pen and its offset: they are found once, by drawing the
// segment on a scratch picture, and then filled as runs at each place (each pixel once, so raster
// operations come out as from the stroke). A box's wide frame is kept the same way, by its size. A
// text line is shaped once for its font and drawn from its glyph runs, which place each glyph where
// `drawText` places it.
#include "internal/KeptDrawing.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRect>
#include <QTextLayout>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ulm::ui {

namespace {

thread_local bool t_kept = true;

// The longest offset of a kept segment (longer ones draw little more than their caps' cost) and the
// most segments and texts kept at once (the whole store is dropped when it is full).
constexpr int kLongestKeptSegment = 64;
constexpr size_t kMostKept = 4096;
constexpr size_t kMostKeptFonts = 256;
constexpr int kLargestKeptGlyphs = 64;
// The largest box whose frame is kept, either way.
constexpr int kLargestKeptFrame = 128;
// The most points and the largest extent, either way, of a kept polygon (a symbol's figure).
constexpr int kMostKeptPolygonPoints = 64;
constexpr int kLargestKeptPolygon = 128;

struct SegmentKey {
  int dx, dy, width, cap, join;
  bool operator==(const SegmentKey& o) const {
    return dx == o.dx && dy == o.dy && width == o.width && cap == o.cap && join == o.join;
  }
};
struct SegmentKeyHash {
  size_t operator()(const SegmentKey& k) const {
    size_t h = size_t(k.dx + 1024) * 2053 + size_t(k.dy + 1024);
    return (h * 131 + size_t(k.width)) * 31 + size_t(k.cap * 7 + k.join);
  }
};

struct FrameKey {
  int w, h, width, cap, join;
  bool operator==(const FrameKey& o) const {
    return w == o.w && h == o.h && width == o.width && cap == o.cap && join == o.join;
  }
};
struct FrameKeyHash {
  size_t operator()(const FrameKey& k) const {
    size_t h = size_t(k.w) * 2053 + size_t(k.h);
    return (h * 131 + size_t(k.width)) * 31 + size_t(k.cap * 7 + k.join);
  }
};

// A polygon by its points from the first one, its fill rule, whether it is filled and its pen (no
// pen: width -1).
struct PolygonKey {
  std::vector<QPoint> points;
  int rule = 0, width = 0, cap = 0, join = 0;
  bool cosmetic = false, filled = false;
  double miter = 0;
  bool operator==(const PolygonKey& o) const {
    return rule == o.rule && width == o.width && cap == o.cap && join == o.join && cosmetic == o.cosmetic &&
           filled == o.filled && miter == o.miter && points == o.points;
  }
};
struct PolygonKeyHash {
  size_t operator()(const PolygonKey& k) const {
    size_t h = size_t(k.rule * 2 + k.filled) * 131 + size_t(k.width + 1);
    h = (h * 31 + size_t(k.cap * 7 + k.join)) * 2 + k.cosmetic;
    for (const QPoint& p : k.points) h = (h * 1000003) ^ (size_t(p.x() + 4096) * 8209 + size_t(p.y() + 4096));
    return h;
  }
};
// The pixels a polygon leaves in its brush's colour (filled and not under its outline) and in its
// pen's colour, from its first point.
struct PolygonPixels {
  std::vector<QRect> fill, outline;
};

// The pixels of a colour in a scratch picture as rectangles (rows of equal runs joined), from
// origin o.
std::vector<QRect> PixelsOf(const QImage& scratch, QPoint o, QRgb colour) {
  std::vector<QRect> rects;
  std::vector<std::pair<int, int>> prev;  // the runs of the row above, as (x, length)
  std::vector<size_t> prevRect;           // the rectangle each of them continues
  for (int y = 0; y < scratch.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < scratch.width();) {
      if (row[x] != colour) {
        ++x;
        continue;
      }
      int end = x;
      while (end < scratch.width() && row[end] == colour) ++end;
      runs.emplace_back(x, end - x);
      x = end;
    }
    std::vector<size_t> runRect(runs.size());
    if (runs == prev) {
      for (size_t i = 0; i < runs.size(); ++i)
        rects[prevRect[i]].setBottom(y - o.y()), runRect[i] = prevRect[i];
    } else {
      for (size_t i = 0; i < runs.size(); ++i) {
        runRect[i] = rects.size();
        rects.emplace_back(runs[i].first - o.x(), y - o.y(), runs[i].second, 1);
      }
    }
    prev = std::move(runs);
    prevRect = std::move(runRect);
  }
  return rects;
}

// The black pixels of a scratch picture as rectangles (rows of equal runs joined), from origin o.
std::vector<QRect> BlackPixels(const QImage& scratch, QPoint o) {
  return PixelsOf(scratch, o, qRgb(0, 0, 0));
}

// A white scratch picture and its painter with the pen in black, for finding a stroke's pixels.
struct Scratch {
  QImage image;
  Scratch(int w, int h) : image(w, h, QImage::Format_ARGB32_Premultiplied) { image.fill(Qt::white); }
  template <typename Draw>
  void Stroke(const QPen& pen, Draw draw) {
    QPainter sp(&image);
    sp.setRenderHint(QPainter::Antialiasing, false);
    sp.setCompositionMode(QPainter::CompositionMode_Source);
    QPen black(pen);
    black.setColor(Qt::black);
    sp.setPen(black);
    sp.setBrush(Qt::NoBrush);
    draw(sp);
  }
};

// The pixels of a segment drawn from (0, 0).
std::vector<QRect> SegmentPixels(const QPen& pen, QPoint d) {
  const int w = pen.width(), margin = w + 4;
  const QPoint o(margin + std::max(0, -d.x()), margin + std::max(0, -d.y()));
  Scratch scratch(std::abs(d.x()) + 2 * margin + 1, std::abs(d.y()) + 2 * margin + 1);
  scratch.Stroke(pen, [&](QPainter& sp) { sp.drawLine(o, o + d); });
  return BlackPixels(scratch.image, o);
}

// The pixels of the frame of a box of w x h pixels at (0, 0), its lines inside the box.
std::vector<QRect> FramePixels(const QPen& pen, int w, int h) {
  const int pw = pen.width(), margin = pw + 4;
  const QPoint o(margin, margin);
  Scratch scratch(w + 2 * margin + 1, h + 2 * margin + 1);
  scratch.Stroke(pen, [&](QPainter& sp) { sp.drawRect(QRectF(o.x() + pw / 2.0, o.y() + pw / 2.0, w - pw, h - pw)); });
  return BlackPixels(scratch.image, o);
}

// Whether the painter and its pen draw the kept pixels of a wide solid stroke whose pixels lie
// within `footprint`: a raster painter without transformation, smoothing or transparency, and a
// footprint inside the picture and the clip (a stroke cut at their edge is cut in its geometry).
bool PlainRaster(QPainter& p, const QRect& footprint);
bool KeepsStroke(QPainter& p, const QRect& footprint) {
  const QPen& pen = p.pen();
  if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.width() <= 1 ||
      pen.widthF() != pen.width() || pen.isCosmetic())
    return false;
  return PlainRaster(p, footprint);
}

// A raster painter without transformation, smoothing or transparency, and a footprint inside the
// picture and the clip.
bool PlainRaster(QPainter& p, const QRect& footprint) {
  QPaintEngine* engine = p.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster || p.testRenderHint(QPainter::Antialiasing) ||
      p.worldTransform().type() != QTransform::TxNone || p.opacity() != 1.0)
    return false;
  // The picture's size read from the picture itself where it is one (no metric query).
  const QPaintDevice* device = p.device();
  const auto* image = device->devType() == QInternal::Image ? static_cast<const QImage*>(device) : nullptr;
  const QSize size = image && image->devicePixelRatio() == 1.0 ? image->size()
                                                               : QSize(device->width(), device->height());
  return footprint.isValid() && footprint.left() >= 0 && footprint.top() >= 0 &&
         footprint.right() < size.width() && footprint.bottom() < size.height() &&
         (!p.hasClipping() || p.clipBoundingRect().toAlignedRect().contains(footprint));
}

// The picture a painter writes straight into: a 32-bit picture of one device pixel a pixel, or null.
QImage* DirectPicture(QPainter& p) {
  QPaintDevice* device = p.device();
  if (!device || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format f = image->format();
  if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) ||
      image->devicePixelRatio() != 1.0)
    return nullptr;
  return image;
}

// Fills the kept pixel runs at a place. Where the painter would only copy an opaque colour into
// a 32-bit picture without a clip, the runs are written straight into the picture's rows: the same
// pixels without the painter's work for each run. The rows are written where the painter writes
// them (the picture is not detached from a copy that shares it).
void FillKept(QPainter& p, const std::vector<QRect>& runs, QPoint at, const QColor& colour) {
  const QPainter::CompositionMode mode = p.compositionMode();
  if (!p.hasClipping() && colour.alpha() == 255 &&
      (mode == QPainter::CompositionMode_SourceOver || mode == QPainter::CompositionMode_Source)) {
    if (QImage* image = DirectPicture(p)) {
      const QRgb pixel = colour.rgba();  // opaque: the same premultiplied or not
      const int width = image->width(), height = image->height();
      // The picture's own rows (`constBits` does not detach it), found once.
      uchar* const bits = const_cast<uchar*>(image->constBits());
      const qsizetype stride = image->bytesPerLine();
      for (const QRect& r : runs) {
        // The run cut to the picture.
        const int left = std::max(r.left() + at.x(), 0), right = std::min(r.right() + at.x(), width - 1);
        const int top = std::max(r.top() + at.y(), 0), bottom = std::min(r.bottom() + at.y(), height - 1);
        for (int y = top; y <= bottom && left <= right; ++y) {
          auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
          std::fill_n(row + left, right - left + 1, pixel);
        }
      }
      return;
    }
  }
  for (const QRect& r : runs) p.fillRect(r.translated(at), colour);
}

// How a brush's tile lies over a picture: 1 every pixel opaque, 2 each pixel opaque or fully
// transparent, 0 otherwise (a pixel blended, or a format not read here). The last tile's answer is
// kept by its cache key (a hatch's tile is handed out again for each figure).
int TileKind(const QImage& tile) {
  thread_local qint64 lastKey = 0;
  thread_local int lastKind = 0;
  if (tile.cacheKey() == lastKey) return lastKind;
  int kind = 0;
  const QImage::Format f = tile.format();
  if ((f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied) &&
      !tile.isNull() && tile.devicePixelRatio() == 1.0) {
    kind = 1;
    for (int y = 0; y < tile.height() && kind; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
      for (int x = 0; x < tile.width(); ++x) {
        const int a = f == QImage::Format_RGB32 ? 255 : qAlpha(row[x]);
        if (a == 0)
          kind = 2;
        else if (a != 255) {
          kind = 0;
          break;
        }
      }
    }
  }
  lastKey = tile.cacheKey();
  lastKind = kind;
  return kind;
}

}  // namespace

void SetKeptDrawing(bool on) {
  t_kept = on;
}

bool KeptDrawing() {
  return t_kept;
}

bool DrawKeptSegment(QPainter& p, QPoint a, QPoint e) {
  if (!t_kept) return false;
  // A wide point is stroked as a line of a 63rd of a pixel, whose direction depends on the place:
  // drawn as it is.
  const QPoint d = e - a;
  if (d.isNull() || std::abs(d.x()) > kLongestKeptSegment || std::abs(d.y()) > kLongestKeptSegment)
    return false;
  const QPen& pen = p.pen();
  // A stroke that crosses the edge of the picture or of the clip is cut in its geometry by the
  // painter (a flat or square cap's line is clipped before it is filled): drawn as it is.
  const int reach = pen.width() + 2;
  if (!KeepsStroke(p, QRect(a, e).normalized().adjusted(-reach, -reach, reach, reach))) return false;
  thread_local std::unordered_map<SegmentKey, std::vector<QRect>, SegmentKeyHash> kept;
  const SegmentKey key{d.x(), d.y(), pen.width(), int(pen.capStyle()), int(pen.joinStyle())};
  auto it = kept.find(key);
  if (it == kept.end()) {
    if (kept.size() >= kMostKept) kept.clear();
    it = kept.emplace(key, SegmentPixels(pen, d)).first;
  }
  FillKept(p, it->second, a, pen.color());
  return true;
}

bool DrawKeptFrame(QPainter& p, const QRect& box) {
  if (!t_kept || box.width() > kLargestKeptFrame || box.height() > kLargestKeptFrame) return false;
  const QPen& pen = p.pen();
  const int reach = pen.width() + 2;
  if (!KeepsStroke(p, box.adjusted(-reach, -reach, reach, reach))) return false;
  thread_local std::unordered_map<FrameKey, std::vector<QRect>, FrameKeyHash> kept;
  const FrameKey key{box.width(), box.height(), pen.width(), int(pen.capStyle()), int(pen.joinStyle())};
  auto it = kept.find(key);
  if (it == kept.end()) {
    if (kept.size() >= kMostKept) kept.clear();
    it = kept.emplace(key, FramePixels(pen, box.width(), box.height())).first;
  }
  FillKept(p, it->second, box.topLeft(), pen.color());
  return true;
}

bool FillKeptRect(QPainter& p, const QRect& box) {
  if (!t_kept || box.isEmpty()) return false;
  const QBrush& brush = p.brush();
  const QPainter::CompositionMode mode = p.compositionMode();
  if (p.pen().style() != Qt::NoPen || p.hasClipping() || p.testRenderHint(QPainter::Antialiasing) ||
      p.worldTransform().type() != QTransform::TxNone || p.opacity() != 1.0 ||
      (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source))
    return false;
  QImage* image = DirectPicture(p);
  QPaintEngine* engine = p.paintEngine();
  if (!image || !engine || engine->type() != QPaintEngine::Raster) return false;
  // The box cut to the picture, as the painter cuts it.
  const QRect r = box & QRect(0, 0, image->width(), image->height());
  if (r.isEmpty()) return true;
  uchar* const bits = const_cast<uchar*>(image->constBits());
  const qsizetype stride = image->bytesPerLine();
  if (brush.style() == Qt::SolidPattern) {
    if (brush.color().alpha() != 255) return false;
    const QRgb pixel = brush.color().rgba();  // opaque: the same premultiplied or not
    for (int y = r.top(); y <= r.bottom(); ++y)
      std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + r.left(), r.width(), pixel);
    return true;
  }
  if (brush.style() != Qt::TexturePattern || brush.transform().type() != QTransform::TxNone) return false;
  // A tile of opaque pixels, with fully transparent ones left out where it is laid over: each
  // pixel takes the tile's pixel at its place from the brush's origin.
  const QImage tile = brush.textureImage();
  const int kind = TileKind(tile);
  if (kind == 0 || (kind == 2 && mode != QPainter::CompositionMode_SourceOver)) return false;
  const bool opaqueTile = kind == 1 || tile.format() == QImage::Format_RGB32;
  const QPoint origin = p.brushOrigin();
  const int tw = tile.width(), th = tile.height();
  const auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(tile.constScanLine(wrap(y - origin.y(), th)));
    QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
    for (int x = r.left(), tx = wrap(x - origin.x(), tw); x <= r.right(); ++x) {
      const QRgb s = src[tx];
      if (opaqueTile)
        row[x] = s | 0xff000000u;
      else if (qAlpha(s) == 255)
        row[x] = s;
      if (++tx == tw) tx = 0;
    }
  }
  return true;
}

namespace {

// The pixels of a polygon drawn from its first point, by the painter's own drawing on a scratch
// picture with the same pen (in red) and a black brush: the outline is drawn over the fill there as
// on the picture, and the fill's rounding follows the pen as there.
PolygonPixels PolygonPixelsOf(const QPen& pen, bool filled, const QPoint* pts, int n, Qt::FillRule rule) {
  QRect box = QRect(pts[0], pts[0]);
  for (int i = 1; i < n; ++i) box |= QRect(pts[i], pts[i]);
  const int margin = std::max(pen.width(), 1) + 4;
  const QPoint o = QPoint(margin, margin) + pts[0] - box.topLeft();
  QImage image(box.width() + 2 * margin + 1, box.height() + 2 * margin + 1, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  std::vector<QPoint> placed(pts, pts + n);
  for (QPoint& q : placed) q += o - pts[0];
  {
    QPainter sp(&image);
    sp.setRenderHint(QPainter::Antialiasing, false);
    if (pen.style() == Qt::NoPen) {
      sp.setPen(Qt::NoPen);
    } else {
      QPen red(pen);
      red.setColor(Qt::red);
      sp.setPen(red);
    }
    sp.setBrush(filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    sp.drawPolygon(placed.data(), n, rule);
  }
  return {PixelsOf(image, o, qRgb(0, 0, 0)), PixelsOf(image, o, qRgb(255, 0, 0))};
}

}  // namespace

bool DrawKeptPolygon(QPainter& p, const QPoint* pts, int n, Qt::FillRule rule) {
  if (!t_kept || n < 2 || n > kMostKeptPolygonPoints) return false;
  const QPen& pen = p.pen();
  const QBrush& brush = p.brush();
  const bool outlined = pen.style() != Qt::NoPen, filled = brush.style() != Qt::NoBrush;
  // Opaque solid colours copied or laid over: a pixel drawn twice (the outline over the fill, a
  // segment's end) comes out as drawn once, so the kept pixels draw what the painter draws.
  const QPainter::CompositionMode mode = p.compositionMode();
  if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source) return false;
  if (outlined && (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
                   pen.color().alpha() != 255 || pen.widthF() != pen.width() || pen.width() < 0))
    return false;
  if (filled && (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255 ||
                 brush.transform().type() != QTransform::TxNone))
    return false;
  QRect box = QRect(pts[0], pts[0]);
  for (int i = 1; i < n; ++i) box |= QRect(pts[i], pts[i]);
  if (box.width() > kLargestKeptPolygon || box.height() > kLargestKeptPolygon) return false;
  // A polygon crossing the edge of the picture or of the clip is cut in its geometry: drawn as it is.
  const int reach = (outlined ? std::max(pen.width(), 1) : 0) + 2;
  if (!PlainRaster(p, box.adjusted(-reach, -reach, reach, reach))) return false;
  thread_local std::unordered_map<PolygonKey, PolygonPixels, PolygonKeyHash> kept;
  thread_local PolygonKey probe;
  probe.points.resize(size_t(n));
  for (int i = 0; i < n; ++i) probe.points[size_t(i)] = pts[i] - pts[0];
  probe.rule = int(rule);
  probe.filled = filled;
  probe.width = outlined ? pen.width() : -1;
  probe.cap = outlined ? int(pen.capStyle()) : 0;
  probe.join = outlined ? int(pen.joinStyle()) : 0;
  probe.cosmetic = outlined && pen.isCosmetic();
  probe.miter = outlined ? pen.miterLimit() : 0;
  auto it = kept.find(probe);
  if (it == kept.end()) {
    // A shape is kept from its second drawing on: a figure whose corners fall differently at each
    // place (an outline placed by its centre) or turn is drawn once and costs a hash, not a scratch
    // picture.
    thread_local std::unordered_set<size_t> seen;
    if (seen.insert(PolygonKeyHash()(probe)).second) {
      if (seen.size() > 4 * kMostKept) seen.clear();
      return false;
    }
    if (kept.size() >= kMostKept) kept.clear();
    it = kept.emplace(probe, PolygonPixelsOf(pen, filled, pts, n, rule)).first;
  }
  if (filled) FillKept(p, it->second.fill, pts[0], brush.color());
  if (outlined) FillKept(p, it->second.outline, pts[0], pen.color());
  return true;
}

struct KeptText {
  double width = 0;
  QList<QGlyphRun> runs;  // glyph positions from the start of the base line
};

namespace {

struct TextHash {
  size_t operator()(const QString& t) const { return qHash(t); }
};

// The texts kept for one font. The fonts are few (one per description a program draws with) and
// come in runs, so the last one is compared first: the text alone is hashed then.
struct FontTexts {
  QFont font;
  std::unordered_map<QString, KeptText, TextHash> texts;
};

// Texts that `drawText` lays out as one left-to-right run of items: printable characters of the
// scripts before Hebrew (Latin, Greek, Cyrillic and their punctuation).
bool PlainText(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.unicode() >= 0x0590) return false;
  return true;
}

}  // namespace

const KeptText* KeptTextOf(const QFont& font, const QString& text) {
  // Glyphs of 64 pixels and more are drawn as outlines, not from the glyph cache: not kept.
  if (!t_kept || text.isEmpty() || !PlainText(text) || font.underline() || font.strikeOut() ||
      font.overline() || font.pixelSize() <= 0 || font.pixelSize() >= kLargestKeptGlyphs)
    return nullptr;
  thread_local std::vector<std::unique_ptr<FontTexts>> fonts;
  thread_local FontTexts* last = nullptr;
  thread_local size_t keptTexts = 0;
  if (!last || !(last->font == font)) {
    last = nullptr;
    for (auto& f : fonts)
      if (f->font == font) last = f.get();
    if (!last) {
      fonts.push_back(std::make_unique<FontTexts>());
      fonts.back()->font = font;
      last = fonts.back().get();
    }
  }
  auto it = last->texts.find(text);
  if (it != last->texts.end()) return &it->second;
  if (keptTexts >= kMostKept || fonts.size() > kMostKeptFonts) {
    // Full: everything is dropped, the font asked for is kept (empty).
    std::unique_ptr<FontTexts> keep;
    for (auto& f : fonts)
      if (f.get() == last) keep = std::move(f);
    fonts.clear();
    keep->texts.clear();
    fonts.push_back(std::move(keep));
    keptTexts = 0;
  }
  KeptText t;
  t.width = QFontMetricsF(font).horizontalAdvance(text);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (!line.isValid()) {
    layout.endLayout();
    return nullptr;
  }
  line.setPosition(QPointF(0, 0));
  layout.endLayout();
  const double base = line.ascent();
  t.runs = layout.glyphRuns();
  for (QGlyphRun& run : t.runs) {
    QList<QPointF> positions = run.positions();
    for (QPointF& pos : positions) pos.ry() -= base;
    run.setPositions(positions);
  }
  ++keptTexts;
  return &last->texts.emplace(text, std::move(t)).first->second;
}

double KeptTextWidth(const KeptText& t) {
  return t.width;
}

bool DrawKeptText(QPainter& p, QPointF at, const KeptText& t) {
  // Glyph places are whole 64ths: `drawText` cuts the start's fraction and adds the advances, which
  // equals cutting each place only where no place is negative.
  if (!t_kept || at.x() < 0 || at.y() < 0 || p.pen().style() == Qt::NoPen) return false;
  QPaintEngine* engine = p.paintEngine();
  // The kept texts hold no right-to-left letters: laid out left to right also where the painter
  // takes the direction from the text (no application set one).
  if (!engine || engine->type() != QPaintEngine::Raster || p.worldTransform().type() != QTransform::TxNone ||
      p.layoutDirection() == Qt::RightToLeft)
    return false;
  for (const QGlyphRun& run : t.runs) p.drawGlyphRun(at, run);
  return true;
}

}  // namespace ulm::ui
