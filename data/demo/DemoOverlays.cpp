// Overlays of the demo town's map, and the stored query of its pipe damages: the network base
// reaches the archive's damage records through links and gives one mark per damage, at its share
// of the branch's length.
#include "DemoOverlays.h"

#include <stdexcept>

namespace demo {

namespace {

// The icon type of a damage mark (kind 7).
const int kDamageMarkType = 12;

}  // namespace

Rows QueryRows(Connection& c, const std::string& sql) {
  Rows rows;
  if (!c.Query(sql, rows)) throw std::runtime_error(sql + ": " + c.Error());
  return rows;
}

int NetworkIconLevel(Connection& city) {
  Rows r = QueryRows(city, "SELECT LEVMN FROM tpline WHERE VIDOBJ = 7 AND TYPBLINE = 1");
  if (r.empty()) throw std::runtime_error("the city base has no icon type 1");
  return std::stoi(r[0][0]);
}

void AddDrawType(Connection& city, int kind, int type, const std::string& name, long colour, int width, int style,
                 int level, bool moving, bool track) {
  Rows order = QueryRows(city, "SELECT Max(USEORDER) FROM tpline");
  const int next = order.empty() || order[0][0].empty() ? 1 : std::stoi(order[0][0]) + 1;
  // Both draw in the boundary colour, without a fill; an icon type is known by its figure number.
  InsertRows(city, "tpline",
             {"VIDOBJ", "TYPBLINE", "NAMTP", "USEORDER", "TYPLINE", "ICOLBOUM", "WIDTH", "CLOSE", "ICOLOUR",
              "ICOLDASH", "STYLDASH", "MODEADR", "SIZEVAL", "NUMFIG", "LEVMN", "LEVMX", "CODTECH", "ISICON", "MOVE",
              "ISDYNTRACK"},
             {{kind, type, name, next, style, colour, width, 0, -1L, -1L, 0, 0, 1.0, kind == 7 ? Value(type) : Value(),
               level, level, 0, kind == 7, moving, track}});
  InsertRows(city, "tplev", {"VIDOBJ", "TYPE", "DLEVEL", "USEORDER"}, {{kind, type, level, 1}});
}

void WriteBreakQueries() {
  Connection net, city;
  if (!net.Open("Ulm_Net") || !city.Open("Ulm_City")) throw std::runtime_error("damage marks: " + net.Error() + city.Error());
  AddDrawType(city, 7, kDamageMarkType, "Знак повреждения трубопровода", 0x0000FF, 2, 0, NetworkIconLevel(city),
              false, false);
  // The damage records stay in the archive; the network base reaches them through links.
  InsertRows(net, "jet_link", {"NAME", "SOURCEDB", "SOURCETABLE"},
             {{"brk_bran", "archive.mdb", "brk_bran"}, {"brk_site", "archive.mdb", "brk_site"}});
  // One mark per damage on its branch's map line: the damage's distance is measured along the
  // sections of one of the branch's pipes, so its share of their length places it on the drawn line.
  RunOrThrow(net,
             "CREATE VIEW ShowBreak AS SELECT 0 AS VIDOBJ, brk_bran.NBRANCH AS NUM, brk_site.RASTBR / pipes.LEN AS "
             "RASTBR, 255 AS BCOLOR, 16777215 AS ICOLOR, " +
                 std::to_string(kDamageMarkType) +
                 " AS NUMFIG FROM (brk_bran INNER JOIN brk_site ON brk_bran.IDDAMAGE = brk_site.IDDAMAGE) INNER JOIN "
                 "(SELECT s.NBRANCH, Sum(s.LENGTH) AS LEN FROM site s WHERE s.TFB = (SELECT min(t.TFB) FROM site t "
                 "WHERE t.NBRANCH = s.NBRANCH) GROUP BY s.NBRANCH) AS pipes ON brk_bran.NBRANCH = "
                 "pipes.NBRANCH WHERE pipes.LEN > 0");
}

void WriteMapOverlays(const std::string& folder, int squareSize) {
  WriteVehicles(squareSize);
  WriteSheetPicture(folder, squareSize);
  WriteBreakQueries();
}

}  // namespace demo
