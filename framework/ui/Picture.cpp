// Pictures over Qt's image readers.
#include "ui/Picture.h"

#include <QImage>
#include <QImageReader>

#include "ui/CDC.h"
#include "ui/Gdi.h"

struct CPicture::Impl {
  QImage image;
};

CPicture::CPicture() : m(std::make_unique<Impl>()) {}
CPicture::~CPicture() = default;

// Decodes into a local image first, so a failed read leaves m->image untouched.
bool CPicture::Load(const char* path) {
  if (!path || !*path) return false;
  QImageReader reader(QString::fromUtf8(path));
  reader.setAutoTransform(true);
  QImage img = reader.read();
  if (img.isNull()) return false;
  // Render passes the raw bits on as 32 bits a pixel, so the stored image has to be in this
  // format.
  m->image = img.convertToFormat(QImage::Format_RGB32);
  if (img.dotsPerMeterX() > 0) m->image.setDotsPerMeterX(img.dotsPerMeterX());
  if (img.dotsPerMeterY() > 0) m->image.setDotsPerMeterY(img.dotsPerMeterY());
  return true;
}

void CPicture::Release() { m->image = QImage(); }
bool CPicture::IsLoaded() const { return !m->image.isNull(); }
CSize CPicture::GetPixelSize() const { return CSize(m->image.width(), m->image.height()); }

CSize CPicture::GetHimetricSize() const {
  if (m->image.isNull()) return CSize(0, 0);
  // Dots per metre to hundredths of a millimetre; 96 dots per inch when the file says nothing.
  auto himetric = [](int pixels, int dpm) {
    double perMetre = dpm > 0 ? dpm : 96.0 / 0.0254;
    // For example, 96 pixels at 3780 dots per metre give 2539.7, which rounds to 2540, or 25.4 mm.
    // Adding 0.5 before the cast rounds to nearest, since the sizes are not negative.
    return int(pixels / perMetre * 100000.0 + 0.5);
  };
  return CSize(himetric(m->image.width(), m->image.dotsPerMeterX()), himetric(m->image.height(), m->image.dotsPerMeterY()));
}

BOOL CPicture::Render(CDC* dc, int x, int y, int cx, int cy) const {
  if (!dc || m->image.isNull() || cx == 0 || cy == 0) return FALSE;
  CBitmap bitmap;
  if (!bitmap.CreateBitmap(m->image.width(), m->image.height(), 1, 32, m->image.constBits())) return FALSE;
  CDC memory;
  if (!memory.CreateCompatibleDC(dc)) return FALSE;
  // Both the old bitmap and the stretch mode go back before returning: the caller's context keeps
  // its own mode, and the local bitmap is no longer selected when it is destroyed.
  CBitmap* old = memory.SelectObject(&bitmap);
  int oldMode = dc->SetStretchBltMode(HALFTONE);
  BOOL ok = dc->StretchBlt(x, y, cx, cy, &memory, 0, 0, m->image.width(), m->image.height(), SRCCOPY);
  dc->SetStretchBltMode(oldMode);
  memory.SelectObject(old);
  return ok;
}

COLORREF CPicture::GetPixel(int x, int y) const {
  // Tested before the read because black is a valid colour and could not signal a missing pixel.
  if (m->image.isNull() || !m->image.valid(x, y)) return 0xFFFFFFFFu;
  QRgb c = m->image.pixel(x, y);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

long LoadPictureFile(const char* path, CPicture& picture) { return picture.Load(path) ? 0L : -1L; }
