// What map editing needs of the demo town: damage records of its pipes in the archive base, and the
// numbers of branch ends its node types allow.
#pragma once

namespace demo {

// Two damages on each of the first branches that have pipe sections (at a quarter and at three
// quarters of the branch's passport length); node types allow 1 to 8 branch ends.
void WriteEditingData();

}  // namespace demo
