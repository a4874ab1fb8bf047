#include "system/CompactStats.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Path.h"

namespace ulm {

bool GetCompactReclaimableSpace(const char* path, long& reclaim) {
  if (!path) return false;
  std::string name = ResolvePath(path);
  FILE* f = fopen(name.c_str(), "rb");
  if (!f) return false;
  unsigned char header[100];
  size_t n = fread(header, 1, sizeof header, f);
  fclose(f);
  // A database file begins with its format string; the page size is at offset 16 and the number
  // of free pages at offset 36, both big-endian.
  if (n < sizeof header || memcmp(header, "SQLite format 3", 16) != 0) return false;
  unsigned long pageSize = (header[16] << 8) | header[17];
  if (pageSize == 1) pageSize = 65536;
  unsigned long freePages = (static_cast<unsigned long>(header[36]) << 24) | (header[37] << 16) |
                            (header[38] << 8) | header[39];
  reclaim = static_cast<long>(pageSize * freePages);
  return true;
}

}  // namespace ulm
