// Whether a sublevel of an object's form is left out for the object in hand: the form, its level
// list and the tree all skip the same sublevels by the same values of the object.
#pragma once

namespace oradsy {

// The object's values that decide which sublevels are skipped.
struct SubLevelDeciders {
  bool oneCol = false;           // type 1: a form of one column leaves out algorithm 5
  int typReg = 0;                // type 1: a regulator type below 4 leaves out algorithm 9
  int codOw = 0;                 // type 1: an owner kind above 1 leaves out algorithm 41
  int protect = 0;               // type 1: the kind 1 or 4 leaves out algorithm 30
  int codHLay = 0, codULay = 0;  // type 2: the laying kind and code decide algorithms 12-15 and 21
  bool isGf = false;             // type 2: set, it leaves out algorithm 16
  int codPriv = 0;               // type 3: 1 leaves out algorithm 5
  int codSysTh = 0;              // type 5: the heat scheme 2 leaves out algorithm 24
  bool consShort = false;        // type 5: set, it leaves out algorithm 23
};

// Whether the sublevel of algorithm alg of a form of input type typInp is skipped.
inline bool IsSubLevelSkipped(int typInp, int alg, const SubLevelDeciders& d) {
  switch (typInp) {
    case 1:
      return (alg == 5 && d.oneCol) || (alg == 9 && d.typReg < 4) || (alg == 41 && d.codOw > 1) ||
             (alg == 30 && (d.protect == 1 || d.protect == 4));
    case 2:
      if (alg == 12 || alg == 21) return d.codHLay == 1;
      if (alg == 13 || alg == 14) return d.codHLay == 1 || d.codHLay == 3 || (d.codHLay == 2 && d.codULay == 1);
      if (alg == 15) return !(d.codHLay == 2 && d.codULay == 7);
      if (alg == 16) return d.isGf;
      return false;
    case 3:
      return alg == 5 && d.codPriv == 1;
    case 5:
      return (alg == 24 && d.codSysTh == 2) || (alg == 23 && d.consShort);
    default:
      return false;
  }
}

// The deciders as the level list and the tree keep them (members of the same names in both).
template <class Holder>
SubLevelDeciders DecidersOf(const Holder& h) {
  SubLevelDeciders d;
  d.oneCol = h.m_bOneCol != 0;
  d.typReg = h.m_nTypReg;
  d.codOw = h.m_nCodOw;
  d.protect = h.m_nProtect;
  d.codHLay = h.m_nCodHLay;
  d.codULay = h.m_nCodULay;
  d.isGf = h.m_bIsGf != 0;
  d.codPriv = h.m_nCodPriv;
  d.codSysTh = h.m_nCodSysTh;
  d.consShort = h.m_bConsShort != 0;
  return d;
}

}  // namespace oradsy
