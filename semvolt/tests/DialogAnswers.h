// Test support: answering the modal dialogs that a call under test shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/wintypes.h"

class CWnd;

namespace semvolt_test {

// While alive, calls act with each newly active window (a modal dialog the code under test shows).
class DialogAnswerer {
 public:
  explicit DialogAnswerer(std::function<void(HWND)> act);
  ~DialogAnswerer();
  int Seen() const { return m_seen; }

 private:
  static void Tick(HWND, UINT, UINT_PTR, DWORD);
  std::function<void(HWND)> m_act;
  HWND m_last = nullptr;
  int m_seen = 0;
  ::CWnd* m_pTimerWnd = nullptr;
};

// While alive, the file dialogs pick these files in turn (an empty name cancels the dialog).
class FilePicker {
 public:
  explicit FilePicker(std::vector<std::string> files);
  ~FilePicker();
  int Shown() const;
};

}  // namespace semvolt_test
