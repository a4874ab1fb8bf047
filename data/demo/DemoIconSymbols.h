// The pictures of the map's icons and node types: the city base's symbol catalogue.
#pragma once

namespace demo {

// The figure (picture) number of the signs beside the sources (icon type 1), the pump station (2)
// and the regulator (3): 13, 14, 15, pictures of their own.
int SignFigure(int iconType);

// The city base's equipment types (the network's, and the pictures of the vehicles, their marks and
// the damage marks) with the global symbol texts of the icon pictures.
void WriteIconSymbols();

}  // namespace demo
