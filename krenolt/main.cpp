// The map program.
#include "krenolt/KrenoltApp.h"

CKrenoltApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
