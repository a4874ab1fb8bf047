// Pictures of windows as a desktop shows them, and the snapshot setting of programs: with
// ULM_SNAPSHOT=<png> in the environment a program writes its main window's picture there at its
// first idle time and closes.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

#include "ui/CWinApp.h"
#include "ui/ModalWait.h"
#include "ui/internal/WndImpl.h"

namespace ulm::ui {

bool SaveWindowPicture(HWND hWnd, const char* path) {
  QWidget* w = Widget(hWnd);
  if (!w || !path) return false;
  QPixmap pm = w->grab();
  if (!w->isWindow()) return pm.save(QString::fromUtf8(path), "PNG");
  // The headless screen draws no frames: a top-level window gets its border and caption here.
  const int border = 3, caption = 22;
  QImage img(pm.width() + 2 * border, pm.height() + caption + 2 * border, QImage::Format_RGB32);
  QPainter p(&img);
  img.fill(QColor(212, 208, 200));
  p.setPen(QColor(128, 128, 128));
  p.drawRect(0, 0, img.width() - 1, img.height() - 1);
  QLinearGradient g(0, 0, img.width(), 0);
  g.setColorAt(0, QColor(10, 36, 106));
  g.setColorAt(1, QColor(166, 202, 240));
  p.fillRect(border, border, img.width() - 2 * border, caption - 1, g);
  QFont f = w->font();
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(border + 6, border, img.width() - 40, caption - 1), Qt::AlignVCenter | Qt::AlignLeft,
             w->windowTitle());
  QRect close(img.width() - border - 20, border + 3, 16, 14);
  p.fillRect(close, QColor(212, 208, 200));
  p.setPen(Qt::black);
  p.drawRect(close.adjusted(0, 0, -1, -1));
  p.drawLine(close.left() + 4, close.top() + 3, close.right() - 4, close.bottom() - 3);
  p.drawLine(close.left() + 4, close.bottom() - 3, close.right() - 4, close.top() + 3);
  p.drawPixmap(border, border + caption, pm);
  p.end();
  return img.save(QString::fromUtf8(path), "PNG");
}

namespace {
int g_modalWaitLimit = 0;
}

void SetModalWaitLimit(int seconds) {
  g_modalWaitLimit = seconds > 0 ? seconds : 0;
}

int ModalWaitLimit() {
  return g_modalWaitLimit;
}

bool IsUnattendedRun() {
  const char* path = std::getenv("ULM_SNAPSHOT");
  return path && *path;
}

bool TakeSnapshotIfAsked(CWnd* main) {
  static bool done = false;
  const char* path = std::getenv("ULM_SNAPSHOT");
  if (done || !path || !*path || !main || !main->GetSafeHwnd() || !main->IsWindowVisible()) return false;
  done = true;
  SaveWindowPicture(main->GetSafeHwnd(), path);
  main->PostMessage(WM_CLOSE);
  return true;
}

}  // namespace ulm::ui
