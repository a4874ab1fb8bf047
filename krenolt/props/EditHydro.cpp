// The hydraulic binding of map editing.
#include "krenolt/EditHydro.h"

#include "core/MessageBox.h"

namespace {
bool g_tried = false;
}

bool BindHydraulics() {
  if (!g_tried) {
    g_tried = true;
    AfxMessageBox("Гидравлическая библиотека не подключена: правка сохранена, расчётная схема не обновлена.",
                  MB_ICONEXCLAMATION);
  }
  return false;
}

int HydraulicPstFlagB(long) { return -1; }
void RunVospraNode(long) {}
void RunVospraBranch(long) {}
void ResetHydraulicsBinding() { g_tried = false; }
