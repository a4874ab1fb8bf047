// What the consumer editor reads of the demo town beyond the network itself.
#include "DemoConsumers.h"

#include <stdexcept>

#include "OdbcLink.h"

namespace demo {

void WriteConsumerEditorData() {
  Connection net;
  if (!net.Open("Ulm_Net")) throw std::runtime_error("consumer editor: " + net.Error());
  // The editor chooses the consumers of a graphic space by joining its object list, and tells the
  // streets from the districts of an address by the kinds of the name lists.
  RunOrThrow(
      net,
      "INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('spacelist', 'graphics.mdb', 'spacelist')");
  RunOrThrow(
      net, "INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('tplistnm', 'main.mdb', 'tplistnm')");
}

}  // namespace demo
