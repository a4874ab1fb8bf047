// The demo town: one region with a district heating network and, beside it, a water supply, a gas,
// a sewerage and an electric network, with all the databases of a region, their data sources and
// the settings files of a working folder, generated deterministically from a seed and a size.
#pragma once

#include <string>
#include <vector>

namespace demo {

struct DemoOptions {
  std::string folder;         // the working folder to fill (absolute)
  std::string schemaFolder;   // data/schema
  std::string regionTool;     // mkregion: creates the databases and data sources from the schema
  std::string driverLibrary;  // libulmaccess.so
  int nodes = 300;            // network nodes, sources and consumers' inputs included
  unsigned long long seed = 20261214;
  bool force = false;  // replace a town that is already there
  // A PostgreSQL database for the bases (one schema each, named as the base's file without
  // ".mdb"); the bases are files in the folder when none of server, database and service is given.
  std::string server, port, database, service;
  bool OnServer() const { return !server.empty() || !database.empty() || !service.empty(); }
};

// One database of the region: its base number, group code, data source, file and name.
struct DemoBase {
  int number;
  int group;
  const char* dsn;
  const char* file;
  const char* name;  // NAMREG
  int system = 0;    // the kind of network of a city, network, graphics, archive or calculation base
};

// The base number of the heat network, the region the demo's programs open first.
inline constexpr int kHeatNetworkBase = 10;

// The bases of the demo region in the order they are created.
const std::vector<DemoBase>& DemoBases();

// Generates the town into options.folder. False with error on failure, after removing what it
// had written, so that a failed run leaves no half-made town behind.
bool GenerateDemoTown(const DemoOptions& options, std::string& error);

// Adds the kinds of bases, technical classifiers, blocks, generation conditions and a described
// stored query to the meta description of a generated town.
void WriteMetaExtras();

// Files the generator writes into the working folder (besides the database files).
std::vector<std::string> DemoSettingsFiles();

// The file the generator writes last, once the town is whole: a folder without it holds no town,
// or half of one that a killed generator left.
inline constexpr const char kTownMade[] = "town.made";

}  // namespace demo
