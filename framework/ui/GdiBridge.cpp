// The window framework's use of the drawing layer: fonts given to windows (WM_SETFONT) show the
// face and size their CFont describes, and owner-drawn controls draw through device contexts.
#include <QPainter>
#include <QPixmap>
#include <map>
#include <memory>

#include "ui/CDC.h"
#include "ui/Gdi.h"
#include "ui/LogFont.h"
#include "ui/internal/GdiImpl.h"
#include "ui/internal/WndImpl.h"

QPixmap ulm::ui::PixmapOfBitmap(HBITMAP h) {
  auto* b = dynamic_cast<ulm::ui::BitmapObj*>(ulm::ui::Obj(h));
  return b && !b->img.isNull() ? QPixmap::fromImage(b->img) : QPixmap();
}

namespace {

bool LogFontOf(CFont* pFont, LOGFONT* pLogFont) {
  return pFont && pFont->GetLogFont(pLogFont) != 0;
}

// A device context over a transparent picture of the painter's whole device: what the owner draws
// is laid over the control's own painting when the context is released.
class COverlayDC : public CImageDC {
 public:
  explicit COverlayDC(QSize size) : CImageDC(size.width(), size.height()) {
    ulm::ui::EndPainter(*m_pState);
    *m_pState->ownImage = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_pState->ownImage->fill(Qt::transparent);
    ulm::ui::BeginPainter(*m_pState);
  }
  const QImage& Picture() {
    ulm::ui::EndPainter(*m_pState);
    return *m_pState->image;
  }
};

struct Overlay {
  std::unique_ptr<COverlayDC> dc;
  QPainter* painter;
};
std::map<HDC, Overlay>& overlays() {
  static std::map<HDC, Overlay> m;
  return m;
}

HDC OverlayDC(QPainter* painter, HDC release) {
  if (release) {
    auto it = overlays().find(release);
    if (it == overlays().end()) return nullptr;
    QPainter* p = it->second.painter;
    if (p && p->isActive()) {
      p->save();
      p->resetTransform();
      p->drawImage(0, 0, it->second.dc->Picture());
      p->restore();
    }
    overlays().erase(it);
    return nullptr;
  }
  if (!painter || !painter->device()) return nullptr;
  QSize size(painter->device()->width(), painter->device()->height());
  auto dc = std::make_unique<COverlayDC>(size);
  HDC h = dc->m_hDC;
  overlays()[h] = Overlay{std::move(dc), painter};
  return h;
}

const int g_bridgeInstalled = (ulm::ui::SetFontResolver(&LogFontOf), ulm::ui::SetPainterDC(&OverlayDC), 1);

}  // namespace
