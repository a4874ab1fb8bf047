#include "Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include "Utf8.h"

namespace ulm {

std::string NormalizeSeparators(std::string_view path) {
  std::string s(path);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

namespace {

bool Exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

// The entry of folder dir whose name equals name without regard to case, or empty.
std::string FindNoCase(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::string();
  std::string want = utf8::Lower(name), found;
  while (dirent* e = readdir(d)) {
    if (utf8::Lower(e->d_name) == want) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

std::string ResolvePath(std::string_view path) {
  std::string p = NormalizeSeparators(path);
  if (p.empty() || Exists(p)) return p;
  // Walk the components, fixing the case of each one that is missing.
  std::string out;
  size_t i = 0;
  if (p[0] == '/') {
    out = "/";
    i = 1;
  }
  bool lost = false;  // once a folder is missing, the rest is kept as written
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string comp = p.substr(i, j - i);
    if (!comp.empty()) {
      std::string candidate = out + comp;
      if (!lost && !Exists(candidate)) {
        std::string real = FindNoCase(out.empty() ? "." : out, comp);
        if (!real.empty())
          candidate = out + real;
        else
          lost = true;
      }
      out = candidate;
    }
    if (j < p.size()) out += '/';
    i = j + 1;
  }
  return out;
}

}  // namespace ulm
