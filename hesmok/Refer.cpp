// The reference calls of the documents library that the map program binds by name: the reference
// documents of map objects and the priorities of their associated documents.
#include "hesmok/Refer.h"

#include <cstdlib>

#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/Hesmok.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "semvolt/Descr.h"

namespace {

// The table of a kind's associated documents, or null for a kind without associations.
const char* AssociationTable(BYTE kind) {
  switch (kind) {
    case 3:
      return "assnode";
    case 0:
      return "assbranch";
    case 15:
      return "asscontour";
    default:
      return nullptr;
  }
}

// The reference documents are not built yet: said once per call, nothing written or counted.
int NoReference() {
  if (!HesmokLoaded()) return 0;
  AfxMessageBox(HesmokString(IDS_HM_NO_REFER), MB_ICONEXCLAMATION);
  return 0;
}

}  // namespace

int CallRefer(BYTE, OBJ* objects, int count, int&, int) {
  if (!objects || count <= 0) return 0;
  return NoReference();
}

bool CallAssRef(BYTE, OBJ* objects) {
  if (objects) NoReference();
  return true;
}

bool CallAssPriorRef(BYTE, OBJ* objects) {
  if (objects) NoReference();
  return true;
}

bool IsAssPrior(BYTE, OBJ*) {
  return false;
}

bool IsFieldAssPrior(BYTE kind) {
  const char* table = AssociationTable(kind);
  if (!table) return false;
  CDatabNet* net = GetCurDB(CBS_NET);
  if (!net || !net->IsOpen()) return false;
  return TableHasColumn(net, table, "IsPrior");
}

CString CommaToPoint(CString text) {
  const int comma = text.Find(',');
  if (comma >= 1) text.SetAt(comma, '.');
  return text;
}

double atofP(CString text) {
  return std::atof(CommaToPoint(text));
}
