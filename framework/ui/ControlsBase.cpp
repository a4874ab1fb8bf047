// Hooks every control class provides (focus notifications, style changes).
#include "ui/internal/WndImpl.h"

namespace ulm::ui {

void ControlFocusNotify(WndRec& rec, bool in) {}
void StyleChanged(WndRec& rec) {}
void EnsureStandardClasses() {}

}  // namespace ulm::ui
