// The scheme editor.
#include "ravlet/Ravlet.h"

CRavletApp theApp;

int main(int argc, char** argv) {
  return AfxWinMain(argc, argv);
}
