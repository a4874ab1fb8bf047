// Test support: answering dialogs. The file dialogs are Qt dialogs, answered through the window
// framework's hook for tools and tests.
#include "DialogAnswers.h"

#include <QFileDialog>
#include <QMetaObject>

#include "ui/CWnd.h"
#include "ui/CommonDialogs.h"

namespace semvolt_test {

namespace {
DialogAnswerer* g_answerer = nullptr;
std::vector<std::string> g_files;
int g_shown = 0;
ulm::ui::CommonDialogHook g_previous = nullptr;

void Pick(const char*, void* qt) {
  auto* dlg = static_cast<QFileDialog*>(qt);
  std::string file = g_shown < int(g_files.size()) ? g_files[g_shown] : std::string();
  ++g_shown;
  if (file.empty()) {
    QMetaObject::invokeMethod(dlg, "reject");
    return;
  }
  dlg->selectFile(QString::fromStdString(file));
  QMetaObject::invokeMethod(dlg, "accept");
}
}  // namespace

DialogAnswerer::DialogAnswerer(std::function<void(HWND)> act) : m_act(std::move(act)) {
  g_answerer = this;
  // A hidden window carries the timer; the modal loops pump its messages too.
  m_pTimerWnd = new CWnd;
  m_pTimerWnd->CreateEx(0, nullptr, "answerer", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  m_pTimerWnd->SetTimer(1, 20, &DialogAnswerer::Tick);
}

DialogAnswerer::~DialogAnswerer() {
  m_pTimerWnd->KillTimer(1);
  m_pTimerWnd->DestroyWindow();
  delete m_pTimerWnd;
  g_answerer = nullptr;
}

void DialogAnswerer::Tick(HWND, UINT, UINT_PTR, DWORD) {
  DialogAnswerer* self = g_answerer;
  if (!self) return;
  HWND active = ::GetActiveWindow();
  if (!active || active == self->m_last || active == self->m_pTimerWnd->m_hWnd || !::IsWindowVisible(active)) return;
  self->m_last = active;
  ++self->m_seen;
  self->m_act(active);
}

FilePicker::FilePicker(std::vector<std::string> files) {
  g_files = std::move(files);
  g_shown = 0;
  g_previous = ulm::ui::SetCommonDialogHook(&Pick);
}

FilePicker::~FilePicker() { ulm::ui::SetCommonDialogHook(g_previous); }

int FilePicker::Shown() const { return g_shown; }

}  // namespace semvolt_test
