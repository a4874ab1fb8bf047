// The town's rows that every network base of the region shares.
#include "DemoTownModel.h"

namespace demo {

void WriteAddresses(Connection& c, const Town& t) {
  {
    TableOut out(c, "listname", {"NUMNAME", "TYPNAM", "NAME"});
    // NUMNAME runs from 1 to 4 in the order of kDistricts, the same numbers Town::District
    // returns, so reordering the array would rename districts.
    for (int d = 0; d < 4; ++d) out({d + 1, kDistrictList, kDistricts[d]});
    for (const Street& s : t.streets) out({s.num, kStreetList, s.name});
  }
  TableOut out(c, "area", {"NUMAREA", "STREET", "DISTRICT", "ADDRESS"});
  // NUMAREA is the index plus one: areas[0] is written as address 1, and ConsumerName subtracts
  // the one again.
  for (size_t a = 0; a < t.areas.size(); ++a)
    out({int(a + 1), t.areas[a].first, t.areaDistrict[a], t.areas[a].second});
}

void LinkAddresses(Connection& base) {
  TableOut link(base, "jet_link", {"NAME", "SOURCEDB", "SOURCETABLE"});
  link({"area", "townnames.mdb", "area"});
  link({"listname", "townnames.mdb", "listname"});
}

std::string ConsumerName(const Town& t, const Consumer& cs) {
  // The consumer's area must be at least 1, since 0 would wrap to a huge index.
  const auto& a = t.areas[size_t(cs.area) - 1];
  std::string street;
  // If no street has the number, the name keeps an empty street between its commas.
  for (const Street& s : t.streets)
    if (s.num == a.first) street = s.name;
  return std::string(kPurposes[cs.purpose - 1]) + ", " + street + ", " + a.second;
}

}  // namespace demo
