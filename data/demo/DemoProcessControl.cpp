#include "DemoProcessControl.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "DemoSchemes.h"
#include "OdbcLink.h"

namespace demo {

void WriteProcessControl() {
  Connection net, city, gps, meta;
  if (!net.Open("Ulm_Net") || !city.Open("Ulm_City") || !gps.Open("Ulm_Gps") || !meta.Open("Ulm_Meta"))
    throw std::runtime_error("process control: " + net.Error() + city.Error() + gps.Error() + meta.Error());
  // The flow's unit, with the number picture a window of it shows.
  InsertRows(meta, "typmeas", {"TYPPAR", "TYPMEAS", "SIGNMEAS", "CTRCAN", "FMEMBER", "PICTMEAS", "NAMPAR"},
             {{3, 1, "т/ч", 1.0, 1.0, "7.1", "Расход"}});
  // The chambers with schemes, as the schemes' writer takes them: the second one gets the windows.
  Rows chambers;
  if (!net.Query("SELECT DISTINCT NUMNODE FROM scrged WHERE SXEM = 1 AND VIDOBJ = 3 ORDER BY NUMNODE",
                 chambers) ||
      chambers.size() < 2)
    throw std::runtime_error("process control: the chambers' schemes " + net.Error());
  const std::string node = chambers[1][0];
  Rows last;
  if (!net.Query("SELECT MAX(IDOBJ) FROM scrged WHERE SXEM = 1 AND VIDOBJ = 3 AND NUMNODE = " + node, last) ||
      last.empty())
    throw std::runtime_error("process control: the scheme's objects " + net.Error());
  const int first = std::stoi(last[0][0]) + 1;
  // Two windows between the supply and the return pipes: the corners A, B (the base line) and C.
  const std::vector<std::vector<std::pair<double, double>>> frames = {{{440, 496}, {475, 496}, {475, 505}},
                                                                      {{525, 496}, {560, 496}, {560, 505}}};
  std::vector<std::vector<Value>> objects, params;
  const char* const formats[] = {"6.1", "5.1"};
  const int types[] = {1, 2};
  const long backs[] = {0xFFFFFF, 0xE0FFFF}, texts[] = {0x800000, 0x0000C0};
  for (int k = 0; k < 2; ++k) {
    objects.push_back({3, std::stoi(node), first + k, 1, 0, 23, 1, 0, 3, "АСУ " + std::to_string(k + 1),
                       false, SchemeXY(frames[size_t(k)])});
    params.push_back({std::stoi(node), first + k, 3, 1, std::to_string(k + 1), node, Value(), Value(),
                      Value(), types[k], formats[k], backs[k], texts[k], 0});
  }
  InsertRows(net, "scrged",
             {"VIDOBJ", "NUMNODE", "IDOBJ", "SXEM", "NUMORDER", "VIDOBJGED", "CODOBJ", "NUMFIG", "NUMRING",
              "NAME", "STRUCT", "XY"},
             objects);
  InsertRows(net, "ParamASU",
             {"NumNode", "IDOBJ", "VidObj", "Sxem", "FieldKey", "FieldKey1", "FieldKey2", "FieldKey3",
              "FieldKey4", "TypPar", "Format", "BGColor", "TextColor", "NUMORDER"},
             params);
  // The key of a value is its measuring point; its node is a field that is not a key.
  InsertRows(city, "KeyFieldParamASU", {"NameKey", "FieldKey", "IsKey", "QueryList"},
             {{"Точка измерения", "KEYASU", true, "qAsuKeys"}, {"Узел", "NUMNODE", false, "qAsuNodes"}});
  InsertRows(city, "AsuPoint", {"NAMEPOINT", "KEYASU", "NUMNODE"},
             {{"Давление в подающем", 1, std::stoi(node)}, {"Температура в подающем", 2, std::stoi(node)}});
  InsertRows(gps, "AsuValues", {"KEYASU", "NUMNODE", "VALUETP"},
             {{1, std::stoi(node), 6.35}, {2, std::stoi(node), 71.84}});
  // The editor's window dialog lists the keys from stored queries of the network base: the
  // measuring points, then the node of the point chosen (the points linked from the city base).
  InsertRows(net, "jet_link", {"NAME", "SOURCEDB", "SOURCETABLE"}, {{"AsuPoint", "city.mdb", "AsuPoint"}});
  RunOrThrow(net, "CREATE PROCEDURE qAsuKeys AS SELECT NAMEPOINT, KEYASU FROM AsuPoint ORDER BY KEYASU");
  RunOrThrow(net,
             "CREATE PROCEDURE qAsuNodes (pkey LONG) AS SELECT node.NAMENODE, AsuPoint.NUMNODE FROM AsuPoint "
             "INNER JOIN node ON node.NUMNODE = AsuPoint.NUMNODE WHERE AsuPoint.KEYASU = pkey "
             "ORDER BY AsuPoint.NUMNODE");
}

}  // namespace demo
