// Stand-ins of the outside libraries a scheme window binds by name, built beside the tests only: the
// switching library ("Switch": InitNodeN, ChangeSostDlg, SwChenR) and the work-order library
// ("pentrok": StartBrkTrosk). Each call is appended as a line to the file TROSK_OUTSIDE_LOG names.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "trosk/SostK.h"

namespace {
void Log(const std::string& line) {
  const char* file = std::getenv("TROSK_OUTSIDE_LOG");
  if (!file) return;
  if (FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}
}  // namespace

extern "C" {

#ifdef OUTSIDE_SWITCH
// The node's states: one valve record (state 1) a name of TROSK_SWITCH_NAMES (";" between).
__attribute__((visibility("default"))) int InitNodeN(trosk::CSwitchParam* param, long node, int modeFlag,
                                                     std::vector<trosk::CSostK*>* states) {
  Log("InitNodeN " + std::to_string(node) + " " + std::to_string(modeFlag) + " " +
      std::to_string(param->m_nSystem) + " " + std::to_string(param->m_nRegime));
  std::string names = std::getenv("TROSK_SWITCH_NAMES") ? std::getenv("TROSK_SWITCH_NAMES") : "";
  for (size_t at = 0; at < names.size();) {
    size_t end = names.find(';', at);
    if (end == std::string::npos) end = names.size();
    auto* s = new trosk::CSostK;
    s->m_nNumNode = node;
    s->m_nWhatEq = 1;
    s->m_strName = names.substr(at, end - at).c_str();
    s->m_nState = s->m_nStateRead = 1;
    states->push_back(s);
    at = end + 1;
  }
  return 1;
}

// The state-change dialog: the state goes from 1 to 2 and back.
__attribute__((visibility("default"))) int ChangeSostDlg(trosk::CSostK* state) {
  Log("ChangeSostDlg " + std::string(state->m_strName.GetString()) + " " + std::to_string(state->m_nState));
  state->m_nState = state->m_nState == 1 ? 2 : 1;
  return 1;
}

__attribute__((visibility("default"))) void SwChenR() {
  Log("SwChenR");
}
#endif

#ifdef OUTSIDE_PENTROK
__attribute__((visibility("default"))) int StartBrkTrosk(CDatabNet* net, CDatabNet* city, CDatabNet* meta,
                                                         CDatabNet* main, CDatabNet* town,
                                                         CMDIFrameWnd* frame, int baseNumber, CString dots,
                                                         int vidobj, long node, int codequip, CString name) {
  const bool bases = net && city && meta && main && town;
  Log("StartBrkTrosk " + std::string(bases ? "bases" : "nobases") + " " + (frame ? "frame" : "noframe") +
      " " + std::to_string(baseNumber) + " " + dots.GetString() + " " + std::to_string(vidobj) + " " +
      std::to_string(node) + " " + std::to_string(codequip) + " " + name.GetString());
  return 0;
}
#endif
}
