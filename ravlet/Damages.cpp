// The damages command of the scheme view: the selected equipment symbol handed to the orders
// library's StartBrk, bound by name from the program's folder or the system's library folder as
// the map binds it; a missing library or function is reported once and nothing is called.
#include "ravlet/Commands.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Module.h"
#include "trosk/Viewer.h"

namespace {

bool& MissingReported() {
  static bool reported = false;
  return reported;
}

}  // namespace

PFN_StartBrk BindStartBrk() {
  // Looked up at every run of the command; the library stays loaded.
  HINSTANCE lib = trosk::LoadOutsideLibrary("Pentrok.dll");
  auto start = lib ? reinterpret_cast<PFN_StartBrk>(GetProcAddress(lib, "StartBrk")) : nullptr;
  if (!start && !MissingReported()) {
    MissingReported() = true;
    CString text;
    text.Format("Не удалось подключить библиотеку нарядов Pentrok (код %d).", lib ? 2 : 1);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }
  return start;
}

void ForgetStartBrkReport() {
  MissingReported() = false;
}

CDrawPrimitiv* CTrosk::SingleSelectedSymbol() const {
  return m_selection.size() == 1 ? dynamic_cast<CDrawPrimitiv*>(m_selection.front()) : nullptr;
}

void CTrosk::OnDamages() {
  CTroskDoc* doc = GetDocument();
  CDrawPrimitiv* symbol = SingleSelectedSymbol();
  if (!doc || !symbol) return;
  PFN_StartBrk start = BindStartBrk();
  if (!start) return;
  CWinApp* app = AfxGetApp();
  start(GetCurDB(4), GetCurDB(3), GetCurDB(0), GetCurDB(6), GetCurDB(2), app ? app->m_pMainWnd : nullptr,
        GetCurBaseNum(), GetGenPath(), doc->m_nVidObj, doc->m_nNumNode, symbol->m_nNumFig, symbol->m_strName);
}

void CTrosk::OnUpdateDamages(CCmdUI* cmd) {
  cmd->Enable(SingleSelectedSymbol() != nullptr);
}
