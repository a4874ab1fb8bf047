#include "DemoIconSymbols.h"

#include <stdexcept>

#include "DemoSymbols.h"
#include "OdbcLink.h"

namespace demo {

int SignFigure(int iconType) { return iconType >= 1 && iconType <= 3 ? 12 + iconType : iconType; }

namespace {
// A picture of an icon: its figure number (the icon type's NUMFIG), equipment code and name, and
// its symbol text drawn in the type's line colour ("I") on the paper ("F"), pointing east.
struct IconSymbol {
  int numfig;
  int codequip;
  const char* name;
  const char* text;
};
const IconSymbol kIcons[] = {
    // A truck seen from above: the body, the cab ahead, a cross on the body.
    {10, 20, "Аварийная машина",
     "R,30,70,100,60,2,0,7,I,16777215,16777215;R,130,76,36,48,2,0,7,I,I,I;L,80,82,3,0,I,0,36;"
     "L,62,100,3,0,I,36,0;"},
    // A dot where a vehicle was.
    {11, 21, "Отметка пути", "E,70,70,130,130,1,0,7,I,I,I;"},
    // A ring with a cross: a damaged pipe.
    {12, 22, "Повреждение", "E,40,40,160,160,3,0,7,I,16777215,F;L,68,68,3,0,I,64,64;L,132,68,3,0,I,-64,64;"},
    // The signs beside a heat source (a flame), the pump station (a pump) and the regulator (an arrow
    // across), each in a ring.
    {13, 23, "Знак источника", "E,30,30,170,170,3,0,7,I,16777215,16777215;F,100,50,1,0,6,I,16777215,I,40,90,-80,0;"},
    {14, 24, "Знак насосной станции",
     "E,30,30,170,170,3,0,7,I,16777215,16777215;F,70,55,1,0,6,I,16777215,I,75,45,-75,45;"},
    {15, 25, "Знак регулятора",
     "E,30,30,170,170,3,0,7,I,16777215,16777215;L,55,145,3,0,I,90,-90;F,145,55,1,0,6,I,16777215,I,-30,5,25,25;"},
};
}  // namespace

void WriteIconSymbols() {
  Connection meta, city;
  if (!meta.Open("Ulm_Meta") || !city.Open("Ulm_City"))
    throw std::runtime_error("icon symbols: " + meta.Error() + city.Error());
  std::vector<std::vector<Value>> global, names, local, codes;
  for (const IconSymbol& s : kIcons) {
    global.push_back({s.codequip, 1, s.name, s.text});
    names.push_back({s.codequip, s.name, ""});
    // Icons keep their proportions (PROPORTIONAL 0).
    local.push_back({s.numfig, s.codequip, 1, s.name, false, false, Value(), Value(), Value(), false, false});
    codes.push_back({s.codequip, s.name});
  }
  InsertRows(meta, "EquipGl", {"CODEQUIP", "CODTPEQUIP", "NTPEQUIP", "PRIMITIV"}, global);
  InsertRows(meta, "TYPEICON", {"CODEQUIP", "NAMEQUIP", "CODEQUIPOLD"}, names);
  // The node types name their pictures by the network's figure numbers, so the city base holds the
  // same equipment types, and the icon pictures beside them (no icon type shows a node type's
  // picture, so nodes draw their figures alone).
  WriteEquipment(city);
  InsertRows(city, "Equip",
             {"NUMFIG", "CODEQUIP", "CODTPEQUIP", "NTPEQUIP", "NECNAM", "NECPIPE", "WHATEQ", "NUMMASK", "CODTECH",
              "STRUCT", "PROPORTIONAL"},
             local);
  InsertRows(city, "TPNAMEQ", {"CODEQUIP", "NAMEQUIP"}, codes);
}

}  // namespace demo
