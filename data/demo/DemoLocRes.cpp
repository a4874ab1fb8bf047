// The local resistances of the demo town.
#include "DemoLocRes.h"

#include <stdexcept>
#include <string>

#include "DemoTown.h"
#include "OdbcLink.h"

namespace demo {

LocResSite WriteLocalResistances() {
  Connection meta;
  if (!meta.Open("Ulm_Meta")) throw std::runtime_error(meta.Error());
  InsertRows(meta, "LOCRES", {"CODLR", "NAMLR", "LOCRES"},
             {{1, "Отвод 90°", 0.5}, {2, "Тройник на проход", 1.0}, {3, "Задвижка", 0.3}});
  InsertRows(meta, "LOCRESW", {"CODLR", "NAMLR", "LOCRES"}, {{1, "Отвод", 0.4}, {2, "Задвижка", 0.2}});
  // System 3: per type the rows of each diameter (the one at or below the site's diameter is used).
  InsertRows(meta, "LOCRESG", {"CODLR", "NAMLR", "LOCRES", "DIAM", "TLR"},
             {{1, "Отвод", 0.5, 100, 1},
              {2, "Отвод", 0.6, 125, 1},
              {3, "Отвод", 0.7, 200, 1},
              {4, "Кран", 0.2, 150, 2},
              {5, "Кран", 0.25, 200, 2}});
  InsertRows(meta, "LOCLOSS", {"CODLL", "TCOMP", "KNET", "DIAMI", "DIAMA", "LOCLO"},
             {{1, 1, 1, 50, 200, 0.2}, {2, 2, 1, 200, 500, 0.3}, {3, 1, 2, 50, 300, 1.7}});

  // The compensator dialog's network kinds (codtech class 1003) and its captions (class 1006).
  InsertRows(meta, "MetaGlobTit", {"ClassID", "ClassName"}, {{1006, "Компенсаторы"}});
  InsertRows(meta, "MetaGlobNam", {"ClassID", "ClassValueID", "ClassValue"},
             {{1006, 1, "Сальниковый"}, {1006, 2, "П-образный"}, {1006, 3, "Сильфонный"}});
  Connection city;
  if (!city.Open("Ulm_City")) throw std::runtime_error(city.Error());
  InsertRows(city, "codtech", {"CODCLAS", "CODSCLAS", "NAME"},
             {{1003, 1, "Тепловая сеть подземная"}, {1003, 2, "Тепловая сеть надземная"}});

  Connection net;
  if (!net.Open("Ulm_Net")) throw std::runtime_error(net.Error());
  Rows rows;
  if (!net.Query("SELECT s.NBRANCH, s.NSITE FROM site s WHERE s.TFB=1 AND EXISTS (SELECT 1 FROM site t WHERE "
                 "t.NBRANCH=s.NBRANCH AND t.TFB=2 AND t.NSITE=s.NSITE) ORDER BY s.NBRANCH, s.NSITE",
                 rows) ||
      rows.empty())
    throw std::runtime_error("no heating site on both sides " + net.Error());
  LocResSite site{std::stoi(rows[0][0]), std::stoi(rows[0][1])};
  // Two bends and a valve on each pipe.
  InsertRows(
      net, "SITELR", {"NBRANCH", "TFB", "CODLR", "NUMLR"},
      {{site.branch, 1, 1, 2}, {site.branch, 1, 3, 1}, {site.branch, 2, 1, 2}, {site.branch, 2, 3, 1}});
  return site;
}

}  // namespace demo
