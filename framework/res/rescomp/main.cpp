// rescomp: compiles a resource script into a language resource library.
//   rescomp <script.rc> -o <Module>.<lang> [-I <dir>]... [--depfile <file>]
// Any error is reported as "file:line: what is wrong" with a non-zero exit, and no output is left.
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "rescomp/ScriptCompiler.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: rescomp <script.rc> -o <output> [-I <dir>]... [--depfile <file>]\n");
  return 2;
}

// Writes beside the target and renames, so that a failed write never leaves a partial file.
bool WriteAtomically(const std::string& path, const std::string& data, std::string* error) {
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      *error = "cannot create '" + tmp + "'";
      return false;
    }
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(tmp);
      *error = "cannot write '" + tmp + "'";
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp);
    *error = "cannot create '" + path + "': " + ec.message();
    return false;
  }
  return true;
}

std::string DepEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script, output, depfile;
  ulm::rescomp::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (a == "-I" && i + 1 < argc) {
      options.includeDirs.push_back(argv[++i]);
    } else if (a.size() > 2 && a.compare(0, 2, "-I") == 0) {
      options.includeDirs.push_back(a.substr(2));
    } else if (a == "--depfile" && i + 1 < argc) {
      depfile = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else if (script.empty()) {
      script = a;
    } else {
      return Usage();
    }
  }
  if (script.empty() || output.empty()) return Usage();

  // A failed compilation leaves no library behind, not even an old one.
  std::error_code ec;
  fs::remove(output, ec);

  ulm::rescomp::Result result;
  try {
    result = ulm::rescomp::CompileScript(script, options);
  } catch (const ulm::rescomp::ScriptError& e) {
    std::fprintf(stderr, "%s\n", e.What().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s:0: %s\n", script.c_str(), e.what());
    return 1;
  }
  std::string error;
  if (!WriteAtomically(output, ulm::rescomp::EncodeLibrary(result.entries), &error)) {
    std::fprintf(stderr, "%s:0: %s\n", script.c_str(), error.c_str());
    return 1;
  }
  if (!depfile.empty()) {
    std::string deps = DepEscape(output) + ":";
    for (const std::string& d : result.dependencies) deps += " \\\n  " + DepEscape(d);
    deps += "\n";
    if (!WriteAtomically(depfile, deps, &error)) {
      fs::remove(output, ec);
      std::fprintf(stderr, "%s:0: %s\n", script.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
