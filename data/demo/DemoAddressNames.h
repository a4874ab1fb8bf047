// Address names of the lines of the town, as the map program lists marked lines.
#pragma once

namespace demo {

// Stored queries NameArea (NAME, ADDRESS, num) and NameAreaD (ADDRESS, num, street, District) of
// the network base: the address of each line of the town base that outlines an address area, by
// its street (and district), with the town's line table linked into the network base.
void WriteAddressNames();

}  // namespace demo
