// The scheme viewer's tests over the demo town in map windows: the map's gateway binds the library
// from the program folder; the fixture finds the demo's three chambers and its pump station.
#pragma once

#include <vector>

#include "LinkWindowTest.h"
#include "jentrup/Options.h"
#include "semvolt/CurBases.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"

namespace trosk_testing {

using trosk::CTroskDoc;

class TroskDemo : public LinkWindowTest {
 protected:
  void SetUp() override {
    LinkWindowTest::SetUp();
    if (HasFatalFailure()) return;
    SetModuleLinkFolders({CString(ULM_BIN_DIR)});
    SetAllInfo(GetCurDB(CBS_CITY), GetCurDB(CBS_TWNCITY));
    for (auto& r :
         Query(demotest::Net, "SELECT DISTINCT NUMNODE FROM scrged WHERE SXEM = 1 ORDER BY NUMNODE"))
      chambers.push_back(std::stol(r[0]));
    ASSERT_EQ(chambers.size(), 3u);
    auto station = Query(demotest::Net, "SELECT DISTINCT NUMNODE FROM scrged WHERE SXEM = 2");
    ASSERT_EQ(station.size(), 1u);
    pumpStation = std::stol(station[0][0]);
  }
  void TearDown() override {
    LinkWindowTest::TearDown();
    DelAllInfo();
  }
  // The library bound by the map program's gateway.
  bool Show(long node, BYTE sxem, const char* title = "Схема") {
    if (!ModuleLinks().LoadTrosk(true)) return false;
    return LinkProc<PFN_ShowTrosk>(ModuleLinks().m_Trosk.m_proc, TP_ShowTrosk)(node, sxem, 3, title, 0, 0);
  }
  std::vector<CTroskDoc*> Docs() {
    std::vector<CTroskDoc*> out;
    if (!trosk::State().tmpl) return out;
    for (POSITION pos = trosk::State().tmpl->GetFirstDocPosition(); pos;)
      out.push_back(dynamic_cast<CTroskDoc*>(trosk::State().tmpl->GetNextDoc(pos)));
    return out;
  }
  CTroskDoc* Doc(long node, int sxem = 1) {
    for (CTroskDoc* d : Docs())
      if (d->m_nNumNode == node && d->m_nSxem == sxem) return d;
    return nullptr;
  }
  static trosk::CTrosk* ViewOf(CTroskDoc* d) {
    POSITION pos = d->GetFirstViewPosition();
    return pos ? dynamic_cast<trosk::CTrosk*>(d->GetNextView(pos)) : nullptr;
  }
  void Exec(const std::string& sql) {
    ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << Db(demotest::Net).Error();
  }
  std::vector<long> chambers;
  long pumpStation = 0;
};

}  // namespace trosk_testing
