// The passport finishing's rows of the demo town.
#include "DemoFinishing.h"

#include <stdexcept>
#include <string>

#include "OdbcLink.h"

namespace demo {

void WriteFinishingData() {
  Connection net, city;
  if (!net.Open("Ulm_Net") || !city.Open("Ulm_City"))
    throw std::runtime_error("finishing data: " + net.Error() + city.Error());
  // The norms of 1, 5 and 9 floors: hot water by inhabitant, heating by square metre.
  InsertRows(net, "heatnorm", {"NUMFLOOR", "NormW", "kW", "NormH", "kH"},
             {{1, 72.0, 1.0, 720.0, 1.0}, {5, 110.0, 1.2, 360.0, 2.0}, {9, 144.0, 1.0, 36.0, 1.0}});
  Rows sources;
  if (!net.Query("SELECT NUMNODE FROM source ORDER BY NUMNODE", sources) || sources.empty())
    throw std::runtime_error("finishing data: " + net.Error());
  const int source = std::stoi(sources[0][0]);
  InsertRows(net, "GHOLE", {"NUMNODE", "NUMHOLE", "NAMOBJ", "DEPTH"},
             {{source, 1, "Скважина 1", 80.0}, {source, 2, "Скважина 2", 95.0}});
  InsertRows(net, "RES", {"NUMNODE", "NUMRES", "NAMOBJ", "VIDOBJ", "INPUT", "VOLUME"},
             {{source, 1, "Резервуар 1", 3, 0, 500.0}, {source, 4, "Резервуар 4", 3, 0, 800.0}});
  InsertRows(net, "PROTECTSTAT", {"NUMNODE", "NAMOBJ", "TYPEKZ"}, {{source, "Защита 1", 1}});
  InsertRows(city, "listoptg", {"CODTG", "NUMOP", "CODOP", "CODREC"},
             {{3, 5, 301, 0}, {3, 7, 302, 0}, {3, 12, 303, 0}});
  // An order: goods 41 of type 3 with its boule 0 and the type's three operations numbered in
  // the list's order, one certificate; goods 42 of type 4, which has no operation list.
  InsertRows(net, "ORDGOODS", {"CODTGO", "CODTG", "NAMTGO", "NEEDCOMP"},
             {{41, 3, "Труба 159x6", 0}, {42, 4, "Отвод 159", 1}});
  InsertRows(net, "ORDBOULE", {"CODTGO", "CODORDBOULE"}, {{41, 0}, {42, 0}});
  InsertRows(net, "ORDOP", {"CODTGO", "CODORDBOULE", "CODORDOP", "NUMOP", "CODOP"},
             {{41, 0, 1, 5, 301}, {41, 0, 2, 7, 302}, {41, 0, 3, 12, 303}});
  InsertRows(net, "ORDCERT", {"CODORDCERT", "CODTGO", "NumGood"}, {{1, 41, "К12-1"}});
  // The flats at the addresses of the first two consumers that have one: three at the first, two at
  // the second, what a flat's list of an address form shows.
  Rows addresses;
  if (!net.Query("SELECT DISTINCT NUMAREA FROM consumer WHERE NUMAREA IS NOT NULL ORDER BY NUMAREA", addresses))
    throw std::runtime_error("finishing data: " + net.Error());
  if (addresses.size() >= 2) {
    const int first = std::stoi(addresses[0][0]), second = std::stoi(addresses[1][0]);
    InsertRows(net, "PEOPLE", {"NUMAREA", "NUMFLAT"},
               {{first, "1"}, {first, "2"}, {first, "12а"}, {second, "1"}, {second, "2"}});
  }
}

}  // namespace demo
