// Test support: the address rows of the demo town replaced by a small set the address services'
// tests know by heart: the town-names base's `area` and its street and district names (the town's
// own streets, districts and addresses taken out; `area` and `listname` stay linked into the town
// and network bases), no use rows yet, and the address settings street-only (LEVADR 1, ModeAdrBld
// 1) with FREEADR on and NOADR off.
// Streets: 101 "Лесная", 102 "Садовая" (name type 2, TYPADR 1); district 201 "Центральный" (type 40,
// TYPADR 2); areas 1 "Лесная 5", 2 "Лесная 7а", 3 "Садовая 1".
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "DemoSqlite.h"

namespace demotest {

// Keys put first in the section of a settings file of the town's folder.
inline void AddTownSetting(const std::string& town, const std::string& file, const std::string& lines) {
  const std::string path = town + "/" + file;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  const size_t at = s.find('\n');
  ASSERT_NE(at, std::string::npos) << path;
  s.insert(at + 1, lines);
  std::ofstream(path, std::ios::trunc) << s;
}

inline void MakeAddressBases(const std::string& town) {
  const std::string names = town + "/townnames.mdb";
  Exec(town + "/main.mdb",
       "INSERT INTO tplistnm (NUMTPNAM, NAME, TYPSYS, TYPADR) VALUES (40, 'Районы', 0, 2)");
  Exec(names, "DELETE FROM area");
  Exec(names, "DELETE FROM listname WHERE TYPNAM IN (2, 4)");
  Exec(names,
       "INSERT INTO listname (NUMNAME, TYPNAM, NAME) VALUES (101, 2, 'Лесная'), (102, 2, 'Садовая'), "
       "(201, 40, 'Центральный')");
  Exec(
      names,
      "INSERT INTO area (NUMAREA, STREET, DISTRICT, ADDRESS) VALUES (1, 101, 201, '5'), (2, 101, 201, '7а'), "
      "(3, 102, 201, '1')");
  Exec(names, "DELETE FROM useadr");
  AddTownSetting(town, "city3/plsize.ini", "LEVADR=1\nModeAdrBld=1\n");
  AddTownSetting(town, "city3/gengen.ini", "FREEADR=1\nNOADR=0\n");
}

}  // namespace demotest
