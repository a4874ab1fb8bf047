// Map additions of the demo town.
#include "DemoMap.h"

#include <stdexcept>

#include "semvolt/GrafGeom.h"

namespace demo {

namespace {
// Counts the characters of UTF-8 text by skipping continuation bytes, those whose top two bits are
// 10. "Узел" takes 8 bytes and gives 4, so a Cyrillic label isn't measured at twice its length.
size_t Chars(const std::string& text) {
  size_t n = 0;
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

MapShape ShapeOf(int kind, const std::vector<double>& xs, const std::vector<double>& ys, double size,
                 bool closed, const std::string& name, int squareSize) {
  grafgeom::Figure f;
  f.kind = kind;
  f.x = xs;
  f.y = ys;
  f.closed = closed;
  f.nodeForm = 6;
  // The figure holds half the size, so a caller passes the full one: size 8 is stored as 4.
  f.half = size / 2;
  f.nameLength = int(Chars(name));
  MapShape s;
  // CalcSize fills in the centre and size that are copied below, so its result is checked before
  // any of them is read. Only 0 counts as success.
  if (grafgeom::CalcSize(f) != 0)
    throw std::runtime_error("a screen object of kind " + std::to_string(kind) + " has no size");
  s.cx = f.cx;
  s.cy = f.cy;
  s.size = f.size;
  grafgeom::Cover cover(squareSize, squareSize, 1000.0);
  grafgeom::CoverFigure(f, cover);
  // The covered squares come as two parallel lists; entry i of sx and entry i of sy together name
  // one square.
  for (size_t i = 0; i < cover.sx.size(); ++i) s.squares.push_back({cover.sx[i], cover.sy[i]});
  return s;
}

// The new type 4 has pipeLevel as both its lowest and highest level. Its row must be written
// before tpline is copied into tplev further down, or the type would have no level there.
void WriteDrawLevels(Connection& city, int pipeLevel) {
  // A branch laid in a casing: drawn by two primitives along the line.
  RunOrThrow(city,
             "INSERT INTO tpline (VIDOBJ, TYPBLINE, NAMTP, USEORDER, TYPLINE, ICOLBOUM, WIDTH, CLOSE, "
             "ICOLOUR, ICOLDASH, "
             "STYLDASH, MODEADR, SIZEVAL, LEVMN, LEVMX, CODTECH, ISICON, MOVE, ISDYNTRACK) VALUES (0, 4, "
             "'Прокладка в футляре', 20, 0, 16777215, 2, 0, 12582912, -1, 0, 0, 1.0, " +
                 std::to_string(pipeLevel) + ", " + std::to_string(pipeLevel) + ", 0, 1, 0, 0)");
  // VIDOBJ 0 and TYPE 4 repeat the key of the tpline row above and tie both primitives to it;
  // USEORDER 1 and 2 sets their order.
  RunOrThrow(city,
             "INSERT INTO tplineprim (VIDOBJ, TYPE, USEORDER, NUMFIG, SIZX, SIZY, STEP) VALUES (0, 4, 1, 5, "
             "4, 4, 20)");
  RunOrThrow(city,
             "INSERT INTO tplineprim (VIDOBJ, TYPE, USEORDER, NUMFIG, SIZX, SIZY, STEP) VALUES (0, 4, 2, 6, "
             "2, 2, 20)");
  // Every type's levels, one row per level of its own range.
  RunOrThrow(city,
             "INSERT INTO tplev (VIDOBJ, TYPE, DLEVEL, USEORDER) SELECT 3, TYPENODE, LEVMN, 1 FROM corresp");
  // Takes in whatever tpline holds at this moment, the casing type included. A type added later
  // has to bring its own tplev row, as AddDrawType does.
  RunOrThrow(
      city,
      "INSERT INTO tplev (VIDOBJ, TYPE, DLEVEL, USEORDER) SELECT VIDOBJ, TYPBLINE, LEVMN, 1 FROM tpline");
  RunOrThrow(
      city, "INSERT INTO tplev (VIDOBJ, TYPE, DLEVEL, USEORDER) SELECT VIDOBJ, TYPNAM, LEVMN, 1 FROM tpname");
}

void WriteLabelLists(Connection& main) {
  RunOrThrow(main,
             "INSERT INTO tplistnm (NUMTPNAM, NAME, TYPSYS, TYPADR) VALUES (1, 'Названия объектов', 1, 0)");
  RunOrThrow(main, "INSERT INTO tplistnm (NUMTPNAM, NAME, TYPSYS, TYPADR) VALUES (2, 'Названия улиц', 0, 1)");
  RunOrThrow(main, "INSERT INTO tplistnm (NUMTPNAM, NAME, TYPSYS, TYPADR) VALUES (4, 'Названия районов', 0, 2)");
}

void WriteInstrumentTypes(Connection& meta) {
  RunOrThrow(meta, "INSERT INTO MetaGlobTit (ClassID, ClassName) VALUES (50, 'Измеряемые параметры')");
  const char* const params[] = {"Давление", "Температура", "Расход"};
  // Class values start at 1 while the array starts at 0, so "Температура" at i = 1 is stored as
  // value 2.
  for (int i = 0; i < 3; ++i)
    RunOrThrow(meta, "INSERT INTO MetaGlobNam (ClassID, ClassValueID, ClassValue) VALUES (50, " +
                         std::to_string(i + 1) + ", '" + params[i] + "')");
  // The first number of each row is a value of class 50 and the second counts the instruments
  // within it. WriteInstruments refers to these pairs, so change both together.
  const char* const rows[] = {"(1, 1, 'P', 1, 1, 'manometer.bmp', 'Давление')",
                              "(1, 2, 'PI', 2, 1, 'pressure-sensor.bmp', 'Давление')",
                              "(2, 1, 'T', 3, 1, 'thermometer.bmp', 'Температура')",
                              "(2, 2, 'TE', 4, 1, 'thermo-sensor.bmp', 'Температура')"};
  for (const char* r : rows)
    RunOrThrow(
        meta,
        std::string(
            "INSERT INTO typmeas (TYPPAR, TYPMEAS, SIGNMEAS, CTRCAN, FMEMBER, PICTMEAS, NAMPAR) VALUES ") +
            r);
}

void WriteInstruments(Connection& net, int chamber) {
  // The pair (1, 2) is the 'PI' row of typmeas; the insert below uses (2, 1), the 'T' row.
  RunOrThrow(net, "INSERT INTO instmeas (PERSON, TOBJECT, NUMNODE, TYPPAR, TYPMEAS) VALUES (1, 3, " +
                      std::to_string(chamber) + ", 1, 2)");
  RunOrThrow(net, "INSERT INTO instmeas (PERSON, TOBJECT, NUMNODE, TYPPAR, TYPMEAS) VALUES (1, 3, " +
                      std::to_string(chamber) + ", 2, 1)");
}

void WriteModeNames(Connection& meta) {
  // 0 branch, 1 area, 2 name list, 3 node, 4 edge, 5 equipment of a node, 6 pump group, 7 part of a
  // pump station, 9 screen object.
  const std::pair<const char*, int> modes[] = {
      {"branch", 0}, {"site", 0},      {"area", 1},     {"listname", 2}, {"node", 3},  {"nodext", 3},
      {"source", 3}, {"regulat", 3}, {"pstation", 3}, {"edge", 4},     {"valve", 5}, {"stateqp", 5},
      {"pgroup", 6}, {"pump", 6},      {"partpst", 7},  {"scr", 9}};
  // Only existing MetaTable rows are updated, so the table descriptions must be there first; a
  // name without a row changes nothing and raises no error. The base type isn't compared, so rows
  // sharing a name all get the same mode.
  for (auto& [table, mode] : modes)
    RunOrThrow(meta, "UPDATE MetaTable SET ModeName = " + std::to_string(mode) + " WHERE TableName = '" +
                         table + "'");
}

}  // namespace demo
