// Start-up of the symbol-type library: its place among the extension libraries, the label options
// of the legend settings file ./Tavrel.ini, and its language library.
#include <cstring>

#include "jentrup/Options.h"
#include "system/Module.h"
#include "system/Profile.h"
#include "res/ExtensionModule.h"
#include "tolvar/Tolvar.h"
#include "res/Resources.h"

namespace jentrup_detail {
void InitLabelOptions(const LOGFONT& lf, COLORREF back, int height2);
}

namespace {

// The static is built on the first call, which happens while Startup's object is being
// constructed. It is therefore finished first and destroyed last, so the detach call in
// ~JentrupStartup still finds a live module.
AFX_EXTENSION_MODULE& JentrupModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

const char* const kIni = "./Tavrel.ini";
const char* const kSection = "Настройки";

void ReadLabelOptions() {
  LOGFONT lf;
  // Only some LOGFONT fields are read below; the zeroes left in the others ask GDI for its
  // defaults.
  std::memset(&lf, 0, sizeof lf);
  int height2 = (int)GetPrivateProfileInt(kSection, "Высота надписей 2", 18, kIni);
  // The default 12632256 is 0xC0C0C0, the same grey as RGB(192, 192, 192) in LabelOptions.
  COLORREF back = (COLORREF)GetPrivateProfileInt(kSection, "Цвет фона", 12632256, kIni);
  // A negative height asks GDI for the character height, a positive one for the cell height.
  lf.lfHeight = (int)GetPrivateProfileInt(kSection, "Высота надписей", -20, kIni);
  lf.lfWeight = (int)GetPrivateProfileInt(kSection, "Вес надписей", 700, kIni);
  lf.lfItalic = (BYTE)GetPrivateProfileInt(kSection, "Наклон надписей", 0, kIni);
  lf.lfCharSet = (BYTE)GetPrivateProfileInt(kSection, "Язык надписей", 204, kIni);
  GetPrivateProfileString(kSection, "Шрифт надписей", "Courier New", lf.lfFaceName, LF_FACESIZE, kIni);
  jentrup_detail::InitLabelOptions(lf, back, height2);
}

}  // namespace

BOOL JentrupLibMain(HINSTANCE hInstance, DWORD dwReason) {
  switch (dwReason) {
    case DLL_PROCESS_ATTACH:
      if (!AfxInitExtensionModule(JentrupModule(), hInstance)) return FALSE;
      ReadLabelOptions();
      // The pointer is not kept because the object enters itself in the framework's list of
      // libraries when constructed.
      new CDynLinkLibrary(JentrupModule());
      return AfxLoadLanguageLibrary("Jentrup") != nullptr;
    case DLL_PROCESS_DETACH:
      AfxTermExtensionModule(JentrupModule(), FALSE);
      return TRUE;
    default:
      return TRUE;
  }
}

namespace {

struct JentrupStartup {
  BOOL loaded;
  JentrupStartup() : loaded(JentrupLibMain(GetModuleHandle("Jentrup"), DLL_PROCESS_ATTACH)) {}
  ~JentrupStartup() { JentrupLibMain(nullptr, DLL_PROCESS_DETACH); }
};

// Whoever comes first, g_startup or a caller of JentrupLoaded in another unit's initialiser, runs
// the attach step; later calls reuse the stored result.
JentrupStartup& Startup() {
  static JentrupStartup startup;
  return startup;
}

[[maybe_unused]] const JentrupStartup& g_startup = Startup();

}  // namespace

BOOL JentrupLoaded() { return Startup().loaded; }
