// Answers the message boxes a test provokes: records each box (text, caption, type) and answers
// it by rules (the first rule whose text occurs in the box's text), else with a default answer.
// Installed for the object's lifetime; the previous handler comes back when it goes. Answerers nest.
#pragma once

#include <string>
#include <vector>

#include "core/MessageBox.h"

namespace ulm::testing {

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  UINT type = 0;
};

class MessageBoxAnswerer {
 public:
  // defaultAnswer 0: the default button of each box's button set.
  explicit MessageBoxAnswerer(int defaultAnswer = 0);
  ~MessageBoxAnswerer();
  MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
  MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  // Boxes whose text contains substring get answer (IDYES, IDNO ...).
  MessageBoxAnswerer& Answer(const std::string& substring, int answer);
  void SetDefaultAnswer(int answer) { m_default = answer; }

  const std::vector<MessageBoxRecord>& Boxes() const { return m_boxes; }
  size_t Count() const { return m_boxes.size(); }
  // Whether a box whose text contains substring was shown.
  bool Shown(const std::string& substring) const;
  void Clear() { m_boxes.clear(); }

 private:
  static int Handler(HWND hOwner, const char* pszText, const char* pszCaption, UINT nType);
  int OnBox(const char* pszText, const char* pszCaption, UINT nType);

  std::vector<std::pair<std::string, int>> m_rules;
  std::vector<MessageBoxRecord> m_boxes;
  int m_default;
  ULM_MESSAGEBOX_HANDLER m_previousHandler = nullptr;
  MessageBoxAnswerer* m_previousAnswerer = nullptr;
};

}  // namespace ulm::testing
