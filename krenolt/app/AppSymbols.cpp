// The equipment-symbol catalogues of the library bases (one per city base that the drawing cache
// registered for symbols), made on first use; measuring and drawing symbols through them.
#include "krenolt/Symbols.h"

#include <vector>

#include "krenolt/MapEnv.h"
#include "ostevan/PrimitivArray.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/ProfileFunc.h"
#include "ui/CDC.h"

CPrimitivArray* GetPrimitivArray(int libBase) {
  void* entry = nullptr;
  if (!MPrimitiv.Lookup(libBase, entry)) return nullptr;
  if (entry) return static_cast<CPrimitivArray*>(entry);
  CDatabNet* db = nullptr;
  bool created = false;
  if (!GetDB(libBase, true, db, created) || !db) return nullptr;
  auto* symbols = new CPrimitivArray;
  // A base without equipment tables (or a program without its meta base) has no pictures: its
  // catalogue stays empty, and is not asked for again.
  CDatabNet* meta = GetCurDB(CBS_META);
  if (meta && db->isTable("Equip") >= 0) symbols->CreateFromEquip(db, meta);
  MPrimitiv.SetAt(libBase, symbols);
  return symbols;
}

bool GetPrimitivSizes(int libBase, int figure, CRect* outer, CRect* inner, bool thousandths) {
  CPrimitivArray* symbols = GetPrimitivArray(libBase);
  if (!symbols) return false;
  float v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  symbols->PrimitiveSizeF(figure, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
  const double k = thousandths ? 1000.0 : 1.0;
  if (outer) *outer = roundRect(v[0] * k, v[1] * k, v[2] * k, v[3] * k);
  if (inner) *inner = roundRect(v[4] * k, v[5] * k, v[6] * k, v[7] * k);
  return true;
}

bool IsPrimitivProportional(int libBase, int figure, bool* out) {
  CPrimitivArray* symbols = GetPrimitivArray(libBase);
  if (!symbols) return false;
  if (out) *out = symbols->IsProportional(figure) != 0;
  return true;
}

namespace {
// A colour of a drawing type for a symbol: -1 leaves the context without a brush (and stays -1),
// -2 is the paper's colour.
DWORD ResolveSymbolColour(CDC* dc, long colour) {
  if (colour == -1) {
    dc->SelectStockObject(NULL_BRUSH);
    return DWORD(-1);
  }
  if (colour == -2) return DWORD(MapEnv().paperColor);
  return DWORD(colour);
}
}  // namespace

bool DrawLibPrimitive(int libBase, const TPLINE* type, CDC* dc, int x, int y, double scaleX, double scaleY,
                      int flags, COLORREF extra) {
  CPrimitivArray* symbols = GetPrimitivArray(libBase);
  if (!symbols) return false;
  if (!type || !dc) return true;
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  dc->SelectObject(oldBrush);
  const DWORD third = ResolveSymbolColour(dc, long(extra));
  const DWORD second = ResolveSymbolColour(dc, long(type->ICOLBOUM));
  const DWORD first = ResolveSymbolColour(dc, long(type->ICOLOUR));
  symbols->Draw(type->NUMFIG, dc, CPoint(x, y), scaleX, scaleY, flags, second, first, third);
  dc->SelectObject(oldBrush);
  return true;
}

void DeletePrimitivArrays() {
  std::vector<int> bases;
  for (POSITION pos = MPrimitiv.GetStartPosition(); pos;) {
    int base = 0;
    void* entry = nullptr;
    MPrimitiv.GetNextAssoc(pos, base, entry);
    delete static_cast<CPrimitivArray*>(entry);
    bases.push_back(base);
  }
  // The bases stay registered for symbols; their catalogues are made again when asked for.
  for (int base : bases) MPrimitiv.SetAt(base, nullptr);
}
