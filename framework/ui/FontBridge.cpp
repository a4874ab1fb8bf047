// Fonts given to windows (WM_SETFONT) are shown in the font the CFont describes.
#include "ui/Gdi.h"
#include "ui/LogFont.h"
#include "ui/internal/WndImpl.h"

namespace {

bool LogFontOf(CFont* pFont, LOGFONT* pLogFont) {
  return pFont && pFont->GetLogFont(pLogFont) != 0;
}

const int g_fontResolverInstalled = (ulm::ui::SetFontResolver(&LogFontOf), 1);

}  // namespace
