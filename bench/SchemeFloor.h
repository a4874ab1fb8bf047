// The floor the scheme benches measure against: a scheme's rows read straight from the SQLite file
// with sqlite3 and their XY texts parsed, as the scheme's loader reads them.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "trosk/Viewer.h"

namespace ulmbench {

// Reads the drawing rows of node `node`'s first scheme from `file` and parses their points; the number
// of points read.
inline long ReadAndParseSchemeRows(const std::string& file, long node) {
  static std::vector<double> xs(200), ys(200);
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY FROM scrged WHERE NUMNODE = ? "
                     "AND SXEM = 1 AND VIDOBJ = 3 ORDER BY IDOBJ",
                     -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, node);
  long points = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const char* xy = reinterpret_cast<const char*>(sqlite3_column_text(st, 6));
    points += trosk::ParseSchemeXY(xy ? xy : "", xs.data(), ys.data(), 200);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return points;
}

}  // namespace ulmbench
