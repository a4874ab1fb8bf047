// The demo town for map editing: damage records in the archive, each on a branch at a distance;
// the branch ends node types allow.
#include "DemoEditing.h"

#include <stdexcept>
#include <string>

#include "OdbcLink.h"

namespace demo {

void WriteEditingData() {
  Connection net, arch, city;
  if (!net.Open("Ulm_Net") || !arch.Open("Ulm_Arch") || !city.Open("Ulm_City"))
    throw std::runtime_error("editing data: " + net.Error() + arch.Error() + city.Error());
  RunOrThrow(city, "UPDATE corresp SET INDMN = 1, INDMX = 8 WHERE VIDOBJ = 3");
  // A damage lies at a share of its branch's passport length: the sections of one pipe.
  Rows branches;
  if (!net.Query("SELECT TOP 6 s.NBRANCH, Sum(s.LENGTH) AS L FROM site s WHERE s.TFB = (SELECT min(t.TFB) FROM site t "
                 "WHERE t.NBRANCH = s.NBRANCH) GROUP BY s.NBRANCH HAVING Sum(s.LENGTH) > 0 ORDER BY s.NBRANCH",
                 branches))
    throw std::runtime_error(net.Error());
  int id = 1;
  for (auto& b : branches) {
    const double length = std::stod(b[1]);
    for (double share : {0.25, 0.75}) {
      const std::string n = std::to_string(id++);
      RunOrThrow(arch, "INSERT INTO arcbreak (IDDAMAGE, DATBRK, NOTE) VALUES (" + n + ", '2024-0" +
                           std::to_string(1 + id % 9) + "-15 08:00:00', 'Свищ на трубопроводе')");
      RunOrThrow(arch, "INSERT INTO brk_bran (IDDAMAGE, NBRANCH) VALUES (" + n + ", " + b[0] + ")");
      RunOrThrow(arch, "INSERT INTO brk_site (IDDAMAGE, RASTBR) VALUES (" + n + ", " + std::to_string(length * share) + ")");
    }
  }
}

}  // namespace demo
