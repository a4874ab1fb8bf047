/*
 * Answers file dialogs through the common-dialog hook: each "open" or "save" dialog has its title
 * recorded, and the number of titles so far picks its path. Paths and titles are file-level state
 * that a new answerer resets.
 */
#include "testing/UiFileAnswer.h"

#include <QFileDialog>
#include <QMetaObject>

#include "ui/CommonDialogs.h"

namespace ulm::testing {

namespace {
std::vector<std::string> g_paths;
std::vector<std::string> g_titles;
ulm::ui::CommonDialogHook g_previous = nullptr;

void Answer(const char* kind, void* qt) {
  const std::string k(kind);
  if (k != "open" && k != "save") {
    if (g_previous) g_previous(kind, qt);
    return;
  }
  auto* dlg = static_cast<QFileDialog*>(qt);
  g_titles.push_back(dlg->windowTitle().toStdString());
  const size_t i = g_titles.size() - 1;
  // With one path given, a second dialog has i = 1 and is cancelled.
  const std::string path = i < g_paths.size() ? g_paths[i] : std::string();
  if (path.empty()) {
    QMetaObject::invokeMethod(dlg, "reject");
    return;
  }
  dlg->selectFile(QString::fromStdString(path));
  // Called by name because accept is protected in QFileDialog.
  QMetaObject::invokeMethod(dlg, "accept");
}
}  // namespace

FileDialogAnswerer::FileDialogAnswerer(std::vector<std::string> paths) {
  g_paths = std::move(paths);
  g_titles.clear();
  g_previous = ulm::ui::SetCommonDialogHook(&Answer);
}

FileDialogAnswerer::~FileDialogAnswerer() { ulm::ui::SetCommonDialogHook(g_previous); }

int FileDialogAnswerer::Shown() const { return int(g_titles.size()); }
const std::vector<std::string>& FileDialogAnswerer::Titles() const { return g_titles; }

}  // namespace ulm::testing
