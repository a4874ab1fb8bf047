// The pipe assortment of the demo town: the positions (material, subtype, nominal and outer
// diameter) and the wall thicknesses of each, as the passport's pipe rules look them up.
#pragma once

namespace demo {

// Positions in the meta base's sortPIPE (Ulm_Meta), thicknesses in the heat network's wpipe (Ulm_Net).
// Positions are numbered by material, then subtype, then diameter: steel seamless 1-14, steel
// welded 15-28, polyethylene 29-42 (kPipeDiameters in order); each position has two thicknesses,
// numbered IDPIPE = idsort * 10 + 1 (the standard wall, 1.6 MPa steel, 0.6 MPa polyethylene) and
// + 2 (the thicker one, 2.5 MPa, 1.0 MPa).
void WritePipeAssortment();

// The nominal diameters of the assortment (those the town's pipes are laid with).
inline constexpr int kPipeDiameters[] = {50, 65, 80, 100, 125, 150, 200, 250, 300, 350, 400, 500, 600, 700};

// The standard wall of a steel pipe in mm by its nominal diameter (the town's pipes have it).
inline double SteelWall(int dn) {
  return dn <= 80 ? 3.5 : dn <= 150 ? 4.5 : dn <= 300 ? 6 : dn <= 500 ? 7 : 9;
}

}  // namespace demo
