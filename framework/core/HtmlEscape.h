// Text placed in an HTML page as text: the characters with a meaning in markup become references.
#pragma once

#include <string>
#include <string_view>

namespace ulm {

// Appends the text with '&', '<', '>' and '"' as "&amp;", "&lt;", "&gt;" and "&quot;".
inline void AppendHtmlEscaped(std::string& out, std::string_view text) {
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* ref;
    switch (text[i]) {
      case '&':
        ref = "&amp;";
        break;
      case '<':
        ref = "&lt;";
        break;
      case '>':
        ref = "&gt;";
        break;
      case '"':
        ref = "&quot;";
        break;
      default:
        continue;
    }
    out.append(text, from, i - from);
    out += ref;
    from = i + 1;
  }
  out.append(text, from, std::string_view::npos);
}

inline std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  AppendHtmlEscaped(out, text);
  return out;
}

}  // namespace ulm
