// Text placed in an HTML page as text: the characters with a meaning in markup become references.
#pragma once

#include <string>
#include <string_view>

namespace ulm {

// '&', '<', '>' and '"' as "&amp;", "&lt;", "&gt;" and "&quot;"; everything else unchanged.
inline std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace ulm
