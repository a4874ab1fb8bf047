/*
 * Answers colour dialogs through the common-dialog hook: making the object stores the colours and
 * installs Answer, and each colour dialog then takes the next one. The lists live at file level,
 * so all answerers share them.
 */
#include "testing/UiColourAnswer.h"

#include <QColorDialog>
#include <QMetaObject>
#include <string>

#include "ui/CommonDialogs.h"

namespace ulm::testing {

namespace {
std::vector<long> g_colours;
std::vector<long> g_opened;
ulm::ui::CommonDialogHook g_previous = nullptr;

void Answer(const char* kind, void* qt) {
  if (std::string(kind) != "color") {
    if (g_previous) g_previous(kind, qt);
    return;
  }
  auto* dlg = static_cast<QColorDialog*>(qt);
  QColor now = dlg->currentColor();
  // Red goes in the lowest byte: red 255, green 128, blue 0 gives 33023.
  g_opened.push_back(long(now.red()) | long(now.green()) << 8 | long(now.blue()) << 16);
  size_t i = g_opened.size() - 1;
  // Dialogs beyond the list are cancelled, as for -1.
  long c = i < g_colours.size() ? g_colours[i] : -1;
  if (c < 0) {
    QMetaObject::invokeMethod(dlg, "reject");
    return;
  }
  dlg->setCurrentColor(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
  QMetaObject::invokeMethod(dlg, "accept");
}
}  // namespace

ColourDialogAnswerer::ColourDialogAnswerer(std::vector<long> colours) {
  g_colours = std::move(colours);
  g_opened.clear();
  g_previous = ulm::ui::SetCommonDialogHook(&Answer);
}

ColourDialogAnswerer::~ColourDialogAnswerer() { ulm::ui::SetCommonDialogHook(g_previous); }

int ColourDialogAnswerer::Shown() const { return int(g_opened.size()); }
const std::vector<long>& ColourDialogAnswerer::Opened() const { return g_opened; }

}  // namespace ulm::testing
