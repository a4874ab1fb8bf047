// Process-control values in the demo town: two value windows on the second chamber's scheme, their
// parameters, the key fields with their value lists, and the values of the positioning base.
#pragma once

namespace demo {

// Writes the rows of the network, city and positioning bases (after the schemes).
void WriteProcessControl();

}  // namespace demo
