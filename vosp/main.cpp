// The solver program: no arguments; solves every component named in CALCLIST.DAT of the current
// folder and ends with exit code 0.
#include "Vosp.h"
#include "core/MessageBox.h"

int main() {
  AfxSetMessageBoxCaption("Vosp");
  vosp::Session session;
  vosp::SolveList(".", session);
  return 0;
}
