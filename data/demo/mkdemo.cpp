// mkdemo: makes the demo town in a working folder: the databases of one region with their data
// sources, the driver registration and the settings files.
//
//   mkdemo [--out FOLDER] [--nodes N] [--seed S] [--force] [--schema DIR] [--driver LIB]
//          [--server HOST] [--port N] [--database DB] [--service NAME]
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "DemoTown.h"

namespace {

// Follows the process's own link in /proc, so the companion files are found wherever the program
// is started from: /opt/x/mkdemo gives /opt/x. Falls back to the current folder if the link cannot
// be read.
std::string ProgramFolder() {
  char buf[PATH_MAX];
  // readlink writes no terminator, so one byte is held back for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string s(buf);
  return s.substr(0, s.rfind('/'));
}

// Joins text only: the path need not exist and ".." is not resolved. In /home/a, "run" becomes
// /home/a/run, while an empty path or "." gives /home/a.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buf[PATH_MAX];
  std::string cwd = getcwd(buf, sizeof buf) ? buf : ".";
  return path.empty() || path == "." ? cwd : cwd + "/" + path;
}

int Usage() {
  fprintf(stderr,
          "usage: mkdemo [--out FOLDER] [--nodes N] [--seed S] [--force] [--schema DIR] [--driver LIB]\n"
          "  --out     working folder to fill (default run)\n"
          "  --nodes   network nodes of the town (default 300; 10000 and 100000 for benchmarks)\n"
          "  --seed    seed of the town (default 20261214)\n"
          "  --force   replace a town that is already in the folder\n"
          "  --server, --port, --database, --service\n"
          "            make the bases as schemas of a PostgreSQL database (the schemas must not\n"
          "            exist; the user and password come from PGUSER and ~/.pgpass)\n");
  return 2;
}

}  // namespace

// Defaults are set first and options overwrite them, the last one winning. Exit code 2 means a bad
// command line, 1 a failed generation.
int main(int argc, char** argv) {
  demo::DemoOptions o;
  std::string out = "run";
  o.schemaFolder = std::string(ULM_SOURCE_DIR) + "/data/schema";
  o.regionTool = ProgramFolder() + "/mkregion";
  o.driverLibrary = ProgramFolder() + "/libulmaccess.so";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Consumes the next argument by advancing i. Each test below calls it only after the name has
    // matched, so a value is taken once; an option at the end of the line gets null, matches no
    // branch and ends in Usage.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--force") {
      o.force = true;
    } else if (a == "--out" && (v = value())) {
      out = v;
    } else if (a == "--nodes" && (v = value())) {
      char* end = nullptr;
      long n = strtol(v, &end, 10);
      // A leftover character rejects "300x", and an empty text parses as 0 and fails the lower
      // bound. The upper bound also keeps the cast to int exact.
      if (*end || n < 20 || n > 2000000) {
        fprintf(stderr, "mkdemo: --nodes wants a number from 20 to 2000000, not '%s'\n", v);
        return 2;
      }
      o.nodes = int(n);
    } else if (a == "--seed" && (v = value())) {
      char* end = nullptr;
      o.seed = strtoull(v, &end, 10);
      if (*end) {
        fprintf(stderr, "mkdemo: --seed wants a number, not '%s'\n", v);
        return 2;
      }
    } else if (a == "--schema" && (v = value())) {
      o.schemaFolder = Absolute(v);
    } else if (a == "--driver" && (v = value())) {
      o.driverLibrary = Absolute(v);
    } else if (a == "--server" && (v = value())) {
      o.server = v;
    } else if (a == "--port" && (v = value())) {
      o.port = v;
    } else if (a == "--database" && (v = value())) {
      o.database = v;
    } else if (a == "--service" && (v = value())) {
      o.service = v;
    } else {
      return Usage();
    }
  }
  // Resolved after the loop so that the default "run" becomes absolute as well.
  o.folder = Absolute(out);
  // The steady clock keeps the reported duration right even if the system time is changed during
  // the run.
  auto start = std::chrono::steady_clock::now();
  std::string error;
  if (!demo::GenerateDemoTown(o, error)) {
    fprintf(stderr, "mkdemo: %s\n", error.c_str());
    return 1;
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("mkdemo: the demo town of %d nodes is in %s (%.1f s)\n", o.nodes, o.folder.c_str(), s);
  return 0;
}
