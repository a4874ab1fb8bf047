// Printing in the demo town.
#include "DemoPrint.h"

#include "DemoSchemes.h"

#include <stdexcept>

namespace demo {

void WritePrintFrames(Connection& c) {
  InsertRows(c, "printframeslist",
             {"NUMFRAME", "NAMEFRAME", "FRAMEXY", "INFRAMELEFT", "INFRAMEUP", "INFRAMERIGHT", "INFRAMEDOWN"},
             {
                 {1, "Рамка А4 с штампом", 210.0 / 297.0, 0.07, 0.04, 0.95, 0.80},
                 {2, "Рамка А3 альбомная", 420.0 / 297.0, 0.05, 0.05, 0.95, 0.85},
             });
  // The frames' objects: the border (25), the title block's cells and texts in its lower right
  // corner, and a guide rectangle that is not printed (26); millimetres of the sheet.
  std::vector<std::vector<Value>> rows;
  auto add = [&](int frame, int kind, int role, const std::string& name,
                 const std::vector<std::pair<double, double>>& points) {
    rows.push_back(
        {frame, int(rows.size()) + 1, kind, 1, 0, int(points.size()), name, SchemeXY(points), role});
  };
  for (int frame : {1, 2}) {
    const double w = frame == 1 ? 210 : 420, h = 297;
    // The border runs from its right lower corner to its left upper one, as the scheme editor
    // draws a new frame's: the page is placed from its second corner.
    add(frame, 32, 25, "", {{w, 0}, {0, h}});
    add(frame, 32, 0, "", {{20, 5}, {w - 5, h - 5}});
    add(frame, 32, 0, "", {{w - 190, 5}, {w - 5, 45}});
    add(frame, 21, 0, "", {{w - 190, 25}, {w - 5, 25}});
    add(frame, 24, 0, "Тепловая сеть Центрального района", {{w - 185, 32}, {w - 60, 32}, {w - 60, 38}});
    add(frame, 24, 0, "Лист 1", {{w - 40, 12}, {w - 15, 12}, {w - 15, 18}});
    add(frame, 32, 26, "", {{25, 50}, {w - 10, h - 10}});
  }
  InsertRows(c, "scrframes",
             {"NUMFRAME", "IDOBJ", "VIDOBJGED", "CODOBJ", "NUMFIG", "NUMRING", "NAME", "XY", "FCODNODE"},
             rows);
}

std::string PageSetSection() {
  return "[PageSet]\nLeftMargin=100\nTopMargin=100\nWhatSet=2\nPrintWidth=19000\nPrintHeight=27700\n"
         "PrintMasc=2000\nPrintFrame=1\n";
}

}  // namespace demo
