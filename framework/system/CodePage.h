// Conversion between the UTF-8 text the system holds and the single-byte code pages that files
// from outside name (the dBase language driver, the MIF "Charset"): 1251 (Cyrillic, the system's
// own "ANSI" code page), 866 (Cyrillic, the console's) and 1257 (Baltic, the Lithuanian pages).
#pragma once

#include <string>
#include <string_view>

#include "core/wintypes.h"

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_UTF8 65001u

namespace ulm {
// UTF-8 to a code page. CP_ACP stands for 1251, CP_OEMCP for 866. A character the code page lacks
// becomes '?', and *lossy (when given) is set. An unknown code page gives the text unchanged with
// *lossy set.
ULM_EXPORT std::string ToCodePage(std::string_view utf8, UINT codePage, bool* lossy = nullptr);
// UTF-8 to a code page for an HTML page: a character the code page lacks becomes its numeric
// character reference ("&#8470;"), so that the page still shows it. An unknown code page gives the
// text unchanged.
ULM_EXPORT std::string ToCodePageHtml(std::string_view utf8, UINT codePage);
// A code page's bytes to UTF-8; a byte the code page does not define becomes '?'.
ULM_EXPORT std::string FromCodePage(std::string_view bytes, UINT codePage, bool* lossy = nullptr);
}  // namespace ulm
