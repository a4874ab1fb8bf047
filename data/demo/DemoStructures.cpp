// The demo town's inner structures of nodes as the structure editor reads them.
#include "DemoStructures.h"

#include <string>

namespace demo {

void WriteNodeStructures(Connection& c) {
  // A valve or pump drawn on its node's scheme carries its symbol's codes (figures 2 and 3), as the
  // scheme editor writes them. One statement a table: the rows keep their order.
  const std::string drawn = "FROM scrged WHERE scrged.NUMNODE=%T.NUMNODE AND scrged.VIDOBJ=3 AND "
                            "scrged.VIDOBJGED=25 AND scrged.NUMFIG=%F AND scrged.NAME=%T.NAMOBJ)";
  const auto of = [&](const std::string& table, const char* figure) {
    std::string s = drawn;
    for (size_t at; (at = s.find("%T")) != std::string::npos;) s.replace(at, 2, table);
    return s.replace(s.find("%F"), 2, figure);
  };
  RunOrThrow(c, "UPDATE valve SET VIDOBJ=3, INPUT=0, CODEQUIP=(SELECT MAX(1) " + of("valve", "2") +
                    ", CODTPEQUIP=2*(SELECT COUNT(*) " + of("valve", "2"));
  RunOrThrow(c, "UPDATE regulat SET VIDOBJ=3, INPUT=0, CODEQUIP=0, CODTPEQUIP=0");
  RunOrThrow(c, "UPDATE pump SET vidobj=3, CODEQUIP=(SELECT MAX(2) " + of("pump", "3") +
                    ", CODTPEQUIP=(SELECT MAX(1) " + of("pump", "3"));
  // The resistance of the default valve type 14 by its opening.
  for (int pc = 10; pc <= 100; pc += 10)
    InsertRows(c, "resvalve", {"CODTV", "PERCENTAGE", "DZET"}, {{14, pc, 0.4 * (100.0 / pc) * (100.0 / pc)}});
}

void WriteStructureValveTypes(Connection& meta) {
  InsertRows(meta, "MetaGlobTit", {"ClassID", "ClassName"}, {{28, "Типы запорной арматуры"}});
  InsertRows(meta, "MetaGlobNam", {"ClassID", "ClassValueID", "ClassValue"},
             {{28, 1, "Задвижка"}, {28, 2, "Затвор поворотный"}, {28, 14, "Прочая арматура"}});
}

void WriteStructureKinds(Connection& city) {
  InsertRows(city, "DESEQUIP",
             {"WHATEQ", "NAMWHAT", "DATANAME", "NUMSYMB", "NECCOND", "INSTRUCT", "ForDamage"},
             {{41, "Регуляторы", "regulat", 12, 3, 1, 0}});
  // Equipment names inside a node: valves are named like "З-12п", at most 12 letters.
  RunOrThrow(city, "UPDATE DESEQUIP SET NUMSYMB=12 WHERE WHATEQ=1");
  InsertRows(city, "eqstate", {"NECCOND", "STATE", "NSTATE", "COLOR"},
             {{3, 1, "Регулирует", 0x00A000}, {3, 0, "Отключён", 0x808080}});
}

}  // namespace demo
