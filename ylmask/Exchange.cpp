// The spreadsheet exchange file, the graph runner and the automation server.
#include "ylmask/DocWriters.h"
#include "ylmask/Ylmask.h"

namespace ylmask {
bool WriteExchangeFile(int, int, ListDoc*, ParQ*, DCol*, RowHead*, ColHead*, CArray<Data, Data>*, SAgreg*) {
  return true;
}
void StartGraphRunner(const CString&) {}
int SpreadsheetUsers() {
  return 0;
}
}  // namespace ylmask
void GetExcel() {}
void OutExcel() {}
int RunExcel(CString) {
  return 0;
}
int wGraph(CString, int, GraphRec*) {
  return 1;
}
