/*
 * Routes message boxes to the innermost answerer through one static handler. Construction saves
 * the current answerer and handler and puts its own in their place, and destruction restores both,
 * so nested answerers must end in reverse order of creation. One lock guards these swaps and the
 * handling of a box.
 */
#include "MessageBoxAnswerer.h"

#include <mutex>

namespace ulm::testing {

namespace {
// The innermost answerer; boxes may come from any thread, so the records are guarded.
MessageBoxAnswerer* g_current = nullptr;
std::recursive_mutex g_lock;
}  // namespace

MessageBoxAnswerer::MessageBoxAnswerer(int defaultAnswer) : m_default(defaultAnswer) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  m_previousAnswerer = g_current;
  g_current = this;
  m_previousHandler = AfxSetMessageBoxHandler(&MessageBoxAnswerer::Handler);
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  g_current = m_previousAnswerer;
  AfxSetMessageBoxHandler(m_previousHandler);
}

MessageBoxAnswerer& MessageBoxAnswerer::Answer(const std::string& substring, int answer) {
  m_rules.emplace_back(substring, answer);
  return *this;
}

bool MessageBoxAnswerer::Shown(const std::string& substring) const {
  for (const MessageBoxRecord& b : m_boxes)
    if (b.text.find(substring) != std::string::npos) return true;
  return false;
}

int MessageBoxAnswerer::Handler(HWND, const char* pszText, const char* pszCaption, UINT nType) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (!g_current) return AfxDefaultMessageBoxResult(nType);
  return g_current->OnBox(pszText, pszCaption, nType);
}

int MessageBoxAnswerer::OnBox(const char* pszText, const char* pszCaption, UINT nType) {
  // A null text or caption is recorded as an empty string, since a std::string must not be built
  // from null.
  MessageBoxRecord rec{pszText ? pszText : "", pszCaption ? pszCaption : "", nType};
  m_boxes.push_back(rec);
  // With the rule "Save" added before "Save as", a box saying "Save as?" gets the answer of
  // "Save".
  for (const auto& [sub, answer] : m_rules)
    if (rec.text.find(sub) != std::string::npos) return answer;
  return m_default ? m_default : AfxDefaultMessageBoxResult(nType);
}

}  // namespace ulm::testing
