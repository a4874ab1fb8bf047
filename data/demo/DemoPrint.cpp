// Printing in the demo town.
#include "DemoPrint.h"

#include <stdexcept>

namespace demo {

void WritePrintFrames(Connection& c) {
  InsertRows(c, "printframeslist",
             {"NUMFRAME", "NAMEFRAME", "FRAMEXY", "INFRAMELEFT", "INFRAMEUP", "INFRAMERIGHT", "INFRAMEDOWN"},
             {
                 {1, "Рамка А4 с штампом", 210.0 / 297.0, 0.07, 0.04, 0.95, 0.80},
                 {2, "Рамка А3 альбомная", 420.0 / 297.0, 0.05, 0.05, 0.95, 0.85},
             });
}

std::string PageSetSection() {
  return "[PageSet]\nLeftMargin=100\nTopMargin=100\nWhatSet=2\nPrintWidth=19000\nPrintHeight=27700\n"
         "PrintMasc=2000\nPrintFrame=1\n";
}

}  // namespace demo
