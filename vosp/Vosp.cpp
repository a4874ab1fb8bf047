// One component per name of the list: read, build, solve with regulators, write.
#include "Vosp.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "InputReader.h"
#include "OutputWriter.h"
#include "Regulators.h"
#include "core/MessageBox.h"
#include "core/Path.h"

namespace vosp {
namespace {

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return ulm::ResolvePath(name);
  return ulm::ResolvePath(folder + "/" + name);
}

// A short write removes the file, so a truncated result cannot be taken for a finished one.
bool WriteWhole(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Buffered bytes may fail to reach the disk only at the close, so its result counts too. fclose
  // stands left of && so that the file is closed after a short write as well.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace

bool SolveText(const std::string& input, const std::string& name, Session& session, Network& net,
               std::string& output, std::string& error) {
  if (!ReadInputFile(input, name, net, error)) return false;
  SolveWithRegulators(net, session);
  output = FormatOutput(net);
  return true;
}

FileResult SolveFile(const std::string& folder, const std::string& name, Session& session) {
  // A name is a base name in the work folder: no folder part may lead elsewhere.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
    std::printf("%s: not a file name of the work folder\n", name.c_str());
    return FileResult::Rejected;
  }
  const std::string inputName = name + ".vosp";
  const std::string outputPath = Join(folder, name + ".out");
  // Results of an earlier run must not pass for this one's.
  std::remove(outputPath.c_str());

  std::ifstream f(Join(folder, inputName), std::ios::binary);
  if (!f) {
    std::printf("Ошибка открытия файла\n");
    std::fflush(stdout);
    return FileResult::NotOpened;
  }
  // Running out of memory ends the whole program with code 13, so the later names of the list are
  // not tried.
  try {
    std::ostringstream s;
    s << f.rdbuf();
    f.close();
    Network net;
    std::string output, error;
    if (!SolveText(s.str(), inputName, session, net, output, error)) {
      std::printf("%s\n", error.c_str());
      std::fflush(stdout);
      return FileResult::Rejected;
    }
    if (!WriteWhole(outputPath, output)) return FileResult::NotWritten;
  } catch (const std::bad_alloc&) {
    std::printf("Out of memory\n");
    std::fflush(stdout);
    std::exit(13);
  }
  return FileResult::Solved;
}

// One session serves the whole list, so the order of names matters: a file without regulators
// raises a relaxation of 0.25 to 0.35 for the next one.
bool SolveList(const std::string& folder, Session& session) {
  std::ifstream list(Join(folder, "CALCLIST.DAT"), std::ios::binary);
  if (!list) {
    AfxMessageBox("Ошибка открытия файла CALCLIST.DAT", MB_OK);
    return false;
  }
  // Names are split at whitespace, so one line may hold several. SolveFile's result is dropped,
  // which lets the list go on after a bad file.
  std::string name;
  while (list >> name) SolveFile(folder, name, session);
  return true;
}

}  // namespace vosp
