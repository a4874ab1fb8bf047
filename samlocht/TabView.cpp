// The framed table view.
#include "samlocht/Samlocht.h"
// Fixed results and an empty body: arguments are ignored, so calls change nothing.
int TabView(int, int, ListDoc*, ParQ*, DCol*, RowHead*, ColHead*, CArray<Data, Data>*, SAgreg*, CString) {
  return 1;
}
void InitTabView() {}
BOOL SamlochtLoaded() {
  return TRUE;
}
int Settings(DefParamHtml&) {
  return -1;
}
