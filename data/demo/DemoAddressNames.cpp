// Address names of the town's lines in the network base.
#include "DemoAddressNames.h"

#include <stdexcept>

#include "OdbcLink.h"

namespace demo {

void WriteAddressNames() {
  Connection net;
  if (!net.Open("Ulm_Net")) throw std::runtime_error("address names: " + net.Error());
  // The lines' address areas are the town base's; the addresses and the names of streets and
  // districts are the network base's own.
  RunOrThrow(net, "INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('arealine', 'town.mdb', 'arealine')");
  net.Close();
  if (!net.Open("Ulm_Net")) throw std::runtime_error("address names: " + net.Error());
  RunOrThrow(net,
             "CREATE VIEW NameArea AS SELECT street.NAME, area.ADDRESS, arealine.NUMLINE AS num "
             "FROM (arealine INNER JOIN area ON arealine.NUMAREA = area.NUMAREA) "
             "INNER JOIN listname AS street ON area.STREET = street.NUMNAME");
  RunOrThrow(net,
             "CREATE VIEW NameAreaD AS SELECT area.ADDRESS, arealine.NUMLINE AS num, street.NAME AS street, "
             "district.NAME AS District "
             "FROM ((arealine INNER JOIN area ON arealine.NUMAREA = area.NUMAREA) "
             "INNER JOIN listname AS street ON area.STREET = street.NUMNAME) "
             "LEFT JOIN listname AS district ON area.DISTRICT = district.NUMNAME");
}

}  // namespace demo
