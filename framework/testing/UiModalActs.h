// Test support for calls that run modal windows of their own (a library's export, a command): acts
// queued before the call run, in order, each on the first active window of its class that is
// visible, from inside the modal loops (a timer on a hidden window of the test drives them). A
// window whose run has been ended is passed over, though it is shown until its handler returns.
#pragma once

#include <cstddef>
#include <functional>

#include "ui/CWnd.h"

namespace ulm::testing {

class ModalActs {
 public:
  ModalActs();
  ~ModalActs();
  ModalActs(const ModalActs&) = delete;
  ModalActs& operator=(const ModalActs&) = delete;

  // Queues act for the next visible active window of class D.
  template <class D>
  void Then(std::function<void(D&)> act) {
    Add([act](CWnd* w) {
      auto* d = dynamic_cast<D*>(w);
      if (!d || !d->IsWindowVisible()) return false;
      act(*d);
      return true;
    });
  }
  // Acts queued and not run yet.
  size_t Pending() const;

 private:
  void Add(std::function<bool(CWnd*)> act);
  CWnd m_host;
};

}  // namespace ulm::testing
