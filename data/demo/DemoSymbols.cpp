#include "DemoSymbols.h"

#include <stdexcept>

namespace demo {

// Colours: "I", "D", "F" are the first, second and third colour the map draws a symbol with
// (state colour, outline, background); 16777215 is white.
const std::vector<DemoSymbol>& DemoSymbols() {
  static const std::vector<DemoSymbol> symbols = {
      {1, 1, 1, "клиновая", "F,40,60,1,0,6,I,16777215,I,120,80,0,-80,-120,80;"},
      {2, 1, 2, "с электроприводом",
       "F,40,60,1,0,6,I,16777215,I,120,80,0,-80,-120,80;L,100,100,2,0,D,0,-60;R,80,20,40,20,1,0,7,D,16777215,"
       "16777215;"},
      {3, 2, 1, "центробежный",
       "E,40,40,160,160,2,0,7,I,16777215,16777215;F,70,60,1,0,6,I,16777215,I,70,40,-70,40;"},
      {4, 3, 1, "поворотный",
       "L,40,60,2,0,I,0,80;F,40,60,1,0,6,I,16777215,I,120,40,-120,40;L,160,60,2,0,I,0,80;"},
      {5, 4, 1, "теплосчётчик", "R,50,60,100,80,1,0,7,I,16777215,16777215;T,60,70,140,130,1,Q,I;"},
      {6, 5, 1, "давления",
       "S,40,40,160,160,0,180,1,0,2,I,16777215,I;A,40,40,160,160,180,360,2,0,I;C,60,60,140,140,200,340,1,0,7,"
       "D,16777215,D;"},
      {7, 6, 1, "тепловой источник", "E,30,30,170,170,2,0,6,I,16777215,F;P,100,100,D;I,70,90,10,0,ТЭЦ,D;"},
      {8, 7, 1, "эллиптическая", "R,60,40,20,120,3,0,6,I,I,I;L,60,100,2,2,I,-40,0;"},
      // A point of a chamber's inner structure: a small dot in its state colour, drawn at the
      // structural symbols' size.
      {9, 8, 1, "узел структуры", "E,90,90,110,110,1,0,6,I,16777215,I;"},
  };
  return symbols;
}

void WriteSymbolsMeta(Connection& c) {
  std::vector<std::vector<Value>> rows;
  for (const DemoSymbol& s : DemoSymbols()) rows.push_back({s.codequip, s.codtpequip, s.name, s.text});
  InsertRows(c, "EquipGl", {"CODEQUIP", "CODTPEQUIP", "NTPEQUIP", "PRIMITIV"}, rows);
  InsertRows(c, "TYPEICON", {"CODEQUIP", "NAMEQUIP", "CODEQUIPOLD"},
             {{1, "Задвижка", "З"},
              {2, "Насос", "Н"},
              {3, "Затвор", "ЗТ"},
              {4, "Счётчик", "С"},
              {5, "Регулятор", "Р"},
              {6, "Источник", "И"},
              {7, "Заглушка", "ЗГ"},
              {8, "Узел структуры", "УС"}});
}

void WriteEquipment(Connection& c) {
  // Valves are equipment kind 1, pumps kind 10 (as in stateqp); the others have no kind. Pumps and
  // the inner structure's point are the structural symbols.
  std::vector<std::vector<Value>> rows;
  for (const DemoSymbol& s : DemoSymbols()) {
    Value whateq = s.codequip == 1 ? Value(1) : s.codequip == 2 ? Value(10) : Value();
    rows.push_back({s.numfig, s.codequip, s.codtpequip, s.name, s.codequip <= 2,
                    std::string(s.text).find('I') != std::string::npos, whateq,
                    s.codequip == 1 ? Value(1) : Value(), s.codequip == 2 ? Value(3) : Value(2),
                    s.codequip == 2 || s.codequip == 8, s.codequip == 4});
  }
  InsertRows(c, "Equip",
             {"NUMFIG", "CODEQUIP", "CODTPEQUIP", "NTPEQUIP", "NECNAM", "NECPIPE", "WHATEQ", "NUMMASK",
              "CODTECH", "STRUCT", "PROPORTIONAL"},
             rows);
  InsertRows(
      c, "TPNAMEQ", {"CODEQUIP", "NAMEQUIP"},
      {{1, "Задвижка"}, {2, "Насос"}, {3, "Затвор"}, {4, "Счётчик"}, {5, "Регулятор"}, {6, "Источник"},
       {8, "Узел структуры"}});
}

// The equipment allowed per scheme type: in the network base and, for the scheme editor's queries
// that join it with the kinds of equipment, in the city base beside them.
void WriteEquipUsn(Connection& c) {
  InsertRows(c, "EQUIPUSN", {"VIDOBJ", "CODEQUIP", "CODTPEQUIP", "TYPTROSK"},
             {{3, 1, 1, 1}, {3, 1, 2, 1}, {3, 4, 1, 1}, {3, 8, 1, 1}, {3, 2, 1, 2}, {3, 3, 1, 2}, {3, 1, 1, 2}});
}

void WriteSymbolsNetwork(Connection& c) {
  WriteEquipment(c);
  WriteEquipUsn(c);
}

void WriteSymbolsCity(Connection& c) {
  WriteEquipUsn(c);
  InsertRows(c, "TPSPLINE", {"TYPOBJ", "LDASH1", "LDASH2", "LDASH3", "LGAP12", "LGAP23", "LGAP31", "SYMBOL"},
             {{1, 12, 4, 0, 3, 3, 0, "Т"}, {2, 8, 2, 2, 2, 2, 4, "К"}});
  InsertRows(c, "DESEQUIP", {"WHATEQ", "NAMWHAT", "DATANAME", "NUMSYMB", "NECCOND", "INSTRUCT", "ForDamage"},
             {{1, "Запорная арматура", "valve", 1, 1, 1, 1}, {10, "Насосы", "pump", 3, 2, 0, 0}});
  InsertRows(c, "eqstate", {"NECCOND", "STATE", "NSTATE", "COLOR"},
             {{1, 1, "Открыта", 0x00A000},
              {1, 2, "Закрыта", 0x0000FF},
              {1, 3, "Неисправна", 0x00A0FF},
              {2, 1, "В работе", 0x00A000},
              {2, 0, "В резерве", 0x808080}});
  InsertRows(c, "DRAWLINE",
             {"TYPTROSK", "CODOBJ", "PLACEQ", "NAMEOBJ", "TYPLINE", "ICOLBOUM", "WIDTH", "CLOSE", "ICOLOUR",
              "ICOLDASH", "STYLDASH", "CODELINE"},
             {{1, 1, 0, "Подающий трубопровод", 0, 0x0000C0, 2, 0, 0xFFFFFF, -1, 0, 1},
              {1, 2, 0, "Обратный трубопровод", 2, 0xC00000, 2, 0, 0xFFFFFF, -1, 0, 2},
              {1, 3, 1, "Стенка камеры", 0, 0x000000, 3, 1, 0xE0E0E0, 0x808080, 3, 3},
              // The border of a chamber's inner structure, a closed figure on its scheme.
              {1, 5, 2, "Граница камеры", 0, 0x808080, 1, 1, 0xFFFFFF, -1, 0, 0},
              {2, 1, 0, "Подающий трубопровод", 0, 0x0000C0, 2, 0, 0xFFFFFF, -1, 0, 1},
              {2, 4, 0, "Всасывающий трубопровод", 1, 0x008000, 1, 0, 0xFFFFFF, -1, 0, 4}});
  // The node types show the symbols of their equipment.
  RunOrThrow(c, "UPDATE corresp SET NUMFIG = 7 WHERE TYPENODE IN (1, 2)");
  RunOrThrow(c, "UPDATE corresp SET NUMFIG = 3 WHERE TYPENODE = 6");
  RunOrThrow(c, "UPDATE corresp SET NUMFIG = 6 WHERE TYPENODE = 7");
  RunOrThrow(c, "UPDATE corresp SET NUMFIG = 1 WHERE TYPENODE = 3");
}

}  // namespace demo
