// The raw work the clone benchmark compares against, in a process of its own (the system's driver,
// loaded in the benchmark, has its own hold on SQLite's collations): copies each given base file
// into a folder and compacts the copy with SQLite's VACUUM.
//   falsorn_raw_compact <target folder> <file>...
#include <sqlite3.h>
#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
// The driver's case-blind order of texts, which the files' indexes name.
int NoCase(void*, int n1, const void* a, int n2, const void* b) {
  int n = n1 < n2 ? n1 : n2;
  int r = strncasecmp(static_cast<const char*>(a), static_cast<const char*>(b), size_t(n));
  return r ? r : n1 - n2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  for (int i = 2; i < argc; ++i) {
    const std::string to = std::string(argv[1]) + "/" + std::filesystem::path(argv[i]).filename().string();
    std::error_code ec;
    if (!std::filesystem::copy_file(argv[i], to, ec)) return 1;
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(to.c_str(), &db) == SQLITE_OK &&
                    sqlite3_create_collation(db, "JETNOCASE", SQLITE_UTF8, nullptr, NoCase) == SQLITE_OK &&
                    sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) std::fprintf(stderr, "%s: %s\n", to.c_str(), sqlite3_errmsg(db));
    sqlite3_close(db);
    if (!ok) return 1;
  }
  return 0;
}
