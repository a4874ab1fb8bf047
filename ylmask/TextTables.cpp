// Text tables for the outside table viewer.
#include "ylmask/DocWriters.h"

namespace ylmask {
int WriteTextTables(int, ListDoc*, ParQ*, DCol*, RowHead*, ColHead*, CArray<Data, Data>*, SAgreg*, CString) {
  return 1;
}
}  // namespace ylmask
