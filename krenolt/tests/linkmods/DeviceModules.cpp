// Stand-ins for the node-structure library and the digitizer library, built only for the tests:
// every call is logged to the file named by ULM_LINKMOD_LOG and answers come from environment
// variables. The digitizer stand-in feeds the view the reports of a feed file (ULM_DIGIT_FEED) when
// input is switched on: a line "ready" or "end" is a notice, "x y buttons" a tablet report.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/CString.h"
#include "ui/CWnd.h"

class CDatabNet;

namespace {

void Log(const std::string& line) {
  const char* file = getenv("ULM_LINKMOD_LOG");
  if (!file) return;
  if (FILE* f = fopen(file, "a")) {
    fprintf(f, "%s\n", line.c_str());
    fclose(f);
  }
}

int EnvInt(const char* name, int def) {
  const char* v = getenv(name);
  return v ? atoi(v) : def;
}

[[maybe_unused]] std::string Db(const void* db) { return db ? " db" : " null"; }

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

#ifdef LINKMOD_PELKAD
EXPORT int Pelkad(CDatabNet* a, CDatabNet* b, CDatabNet* c, CDatabNet* d, CDatabNet* e, CString text, long node,
                  int type) {
  Log("Pelkad" + Db(a) + Db(b) + Db(c) + Db(d) + Db(e) + " \"" + text.GetString() + "\" " + std::to_string(node) +
      " " + std::to_string(type));
  return EnvInt("ULM_LINKMOD_RESULT", 0);
}
EXPORT int edgprop(CDatabNet*, CDatabNet*, CDatabNet*, CDatabNet*, CDatabNet*, CString, long edge, int mode) {
  Log("edgprop " + std::to_string(edge) + " " + std::to_string(mode));
  return EnvInt("ULM_LINKMOD_RESULT", 0);
}
EXPORT int WrStStr(CDatabNet*, CDatabNet*, CDatabNet*, CDatabNet*, CDatabNet*, CString, long node, int quiet) {
  Log("WrStStr " + std::to_string(node) + " " + std::to_string(quiet));
  return EnvInt("ULM_LINKMOD_WRITE", 3);
}
EXPORT int DelInstrN(CDatabNet* net, CDatabNet* graphics, long node) {
  Log("DelInstrN" + Db(net) + Db(graphics) + " " + std::to_string(node));
  return EnvInt("ULM_LINKMOD_DELETE", 0);
}
#endif

#ifdef LINKMOD_DIGIT
namespace {
double* g_x = nullptr;
double* g_y = nullptr;
int* g_buttons = nullptr;
CWnd* g_view = nullptr;
UINT g_message = 0;
}  // namespace

EXPORT int InitDigit(int scale, int paper, int cells, CDatabNet* meta) {
  Log("InitDigit " + std::to_string(scale) + " " + std::to_string(paper) + " " + std::to_string(cells) + Db(meta));
  return EnvInt("ULM_LINKMOD_RESULT", 1);
}
EXPORT int PrivDigit() {
  Log("PrivDigit");
  return EnvInt("ULM_LINKMOD_PRIV", 1);
}
EXPORT int DigInput(double* x, double* y, int* buttons, CWnd* view, UINT message) {
  Log("DigInput " + std::to_string(message));
  g_x = x, g_y = y, g_buttons = buttons, g_view = view, g_message = message;
  return EnvInt("ULM_LINKMOD_INPUT", 1);
}
EXPORT int InDigit(int on) {
  Log("InDigit " + std::to_string(on));
  const char* feed = getenv("ULM_DIGIT_FEED");
  if (!on || !feed || !g_view) return 1;
  FILE* f = fopen(feed, "r");
  if (!f) return 1;
  char line[128];
  while (fgets(line, sizeof line, f)) {
    const std::string s(line);
    if (s.rfind("ready", 0) == 0) {
      g_view->SendMessage(g_message, 1, 0);
    } else if (s.rfind("end", 0) == 0) {
      g_view->SendMessage(g_message, 2, 0);
    } else {
      double x = 0, y = 0;
      int b = 0;
      if (sscanf(line, "%lf %lf %d", &x, &y, &b) != 3) continue;
      *g_x = x, *g_y = y, *g_buttons = b;
      g_view->SendMessage(g_message, 0, 0);
    }
  }
  fclose(f);
  return 1;
}
#endif
