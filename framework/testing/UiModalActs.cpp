// Acts on the modal windows of a call, run from a timer of a hidden window.
#include "testing/UiModalActs.h"

#include <deque>

namespace ulm::testing {

namespace {

constexpr UINT_PTR kActTimer = 5107;

std::deque<std::function<bool(CWnd*)>>& Acts() {
  static std::deque<std::function<bool(CWnd*)>> acts;
  return acts;
}

void RunActs(HWND, UINT, UINT_PTR, DWORD) {
  if (Acts().empty()) return;
  HWND active = ::GetActiveWindow();
  CWnd* w = active ? CWnd::FromHandlePermanent(active) : nullptr;
  if (!w) return;
  // A window told to end its run may stay shown while its handler goes on: it is no target.
  if ((w->m_nFlags & WF_MODALLOOP) && !(w->m_nFlags & WF_CONTINUEMODAL)) return;
  auto act = Acts().front();
  if (act(w)) Acts().pop_front();
}

}  // namespace

ModalActs::ModalActs() {
  m_host.CreateEx(0, nullptr, "acts", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr);
}

ModalActs::~ModalActs() {
  Acts().clear();
  if (m_host.m_hWnd) {
    ::KillTimer(m_host.m_hWnd, kActTimer);
    m_host.DestroyWindow();
  }
}

size_t ModalActs::Pending() const {
  return Acts().size();
}

void ModalActs::Add(std::function<bool(CWnd*)> act) {
  Acts().push_back(std::move(act));
  ::SetTimer(m_host.m_hWnd, kActTimer, 5, RunActs);
}

}  // namespace ulm::testing
