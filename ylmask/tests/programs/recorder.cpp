// A stand-in for the outside programs the document output starts (the graph runner, the table
// viewer, a viewer of the settings): it appends its name, its arguments and its folder to the file
// named by ULM_RECORDER_LOG ("name arg... | folder"); with ULM_RECORDER_WAIT it then waits until
// that file exists (at most a minute), so that a test decides when it ends.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  std::string name = argv[0];
  name = name.substr(name.find_last_of('/') + 1);
  std::string line = name;
  for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
  char cwd[4096] = {};
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
  line += std::string(" | ") + cwd + "\n";
  if (const char* log = getenv("ULM_RECORDER_LOG")) {
    if (FILE* f = fopen(log, "a")) {
      fputs(line.c_str(), f);
      fclose(f);
    }
  }
  if (const char* wait = getenv("ULM_RECORDER_WAIT")) {
    for (int i = 0; i < 3000 && access(wait, F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (access(wait, F_OK) != 0) return 3;
  }
  return 0;
}
