// The demo town's inner structures of nodes as the structure editor reads them.
#include "DemoStructures.h"

namespace demo {

void WriteNodeStructures(Connection& c) {
  RunOrThrow(c, "UPDATE valve SET VIDOBJ=3, INPUT=0, CODTPEQUIP=0");
  RunOrThrow(c, "UPDATE regulat SET VIDOBJ=3, INPUT=0, CODEQUIP=0, CODTPEQUIP=0");
  RunOrThrow(c, "UPDATE pump SET vidobj=3");
}

}  // namespace demo
