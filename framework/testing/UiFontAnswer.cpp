/*
 * Answers font dialogs through the common-dialog hook: the face a dialog opens on is recorded,
 * then the next queued font is set and accepted, or the dialog is rejected. The state is at file
 * level and shared by all answerers.
 */
#include "testing/UiFontAnswer.h"

#include <QFontDialog>
#include <QMetaObject>

#include "ui/CommonDialogs.h"

namespace ulm::testing {

namespace {
std::vector<FontAnswer> g_fonts;
std::vector<std::string> g_fontOpened;
ulm::ui::CommonDialogHook g_fontPrevious = nullptr;

void AnswerFont(const char* kind, void* qt) {
  if (std::string(kind) != "font") {
    if (g_fontPrevious) g_fontPrevious(kind, qt);
    return;
  }
  auto* dlg = static_cast<QFontDialog*>(qt);
  g_fontOpened.push_back(dlg->currentFont().family().toStdString());
  const size_t i = g_fontOpened.size() - 1;
  // The range test must come first, as it guards the index: with two fonts, a third dialog has i =
  // 2 and is cancelled.
  if (i >= g_fonts.size() || g_fonts[i].face.empty()) {
    QMetaObject::invokeMethod(dlg, "reject");
    return;
  }
  QFont f(QString::fromStdString(g_fonts[i].face), g_fonts[i].points);
  f.setBold(g_fonts[i].bold);
  dlg->setCurrentFont(f);
  QMetaObject::invokeMethod(dlg, "accept");
}
}  // namespace

FontDialogAnswerer::FontDialogAnswerer(std::vector<FontAnswer> fonts) {
  g_fonts = std::move(fonts);
  g_fontOpened.clear();
  g_fontPrevious = ulm::ui::SetCommonDialogHook(&AnswerFont);
}

FontDialogAnswerer::~FontDialogAnswerer() {
  ulm::ui::SetCommonDialogHook(g_fontPrevious);
}

int FontDialogAnswerer::Shown() const {
  return int(g_fontOpened.size());
}
const std::vector<std::string>& FontDialogAnswerer::Opened() const {
  return g_fontOpened;
}

}  // namespace ulm::testing
