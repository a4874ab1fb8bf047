// lsmeta: starts the meta application on the current folder's region and compares, base by base,
// the tables and stored queries the meta description lists with what each base's catalogue holds.
#include <cstdio>
#include <set>
#include <string>

#include "core/MessageBox.h"
#include "semvolt/CurBases.h"
#include "tolvar/MetaApp.h"
#include "tolvar/MetaDatabase.h"
#include "ui/CWinApp.h"

namespace {
// Messages go to the standard error with their default answer, so that the program never waits.
int PrintBox(HWND, const char* text, const char*, UINT type) {
  std::fprintf(stderr, "%s\n", text ? text : "");
  UINT buttons = type & 0xF;
  return buttons == MB_ABORTRETRYIGNORE ? IDABORT : buttons == MB_YESNO ? IDYES : IDOK;
}

std::string Join(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "-" : out;
}
}  // namespace

int main() {
  AfxInitUserInterface();
  AfxSetMessageBoxHandler(&PrintBox);
  SetCurBasesCommandLine("");
  CZerendApp app(false);
  if (!app.Init(false)) {
    std::printf("the meta application could not start\n");
    return 1;
  }
  std::printf("meta base: region %d, main base: region %d, kinds of bases: %d\n", app.m_nMetaRegion,
              app.m_nMainRegion, static_cast<int>(app.m_mapCodeNames.GetCount()));
  int faults = 0;
  for (POSITION pos = app.m_mapRegDB.GetStartPosition(); pos;) {
    int region = 0;
    CZerendDatabase* db = nullptr;
    app.m_mapRegDB.GetNextAssoc(pos, region, db);
    CMStringTo<bool> described;
    app.m_pMetaDB->GetTablesD(region, -1, described);
    CMStringTo<int> present, linked;
    db->GetTables(present, 1 | 2);
    // A table the base reaches through a link is there for its description.
    db->GetTables(linked, 8);
    std::set<std::string> missing, extra;
    for (POSITION p = described.GetStartPosition(); p;) {
      CString name;
      bool v;
      described.GetNextAssoc(p, name, v);
      if (!present.HasKey(name) && !linked.HasKey(name)) missing.insert(name.str());
    }
    for (POSITION p = present.GetStartPosition(); p;) {
      CString name;
      int kind;
      present.GetNextAssoc(p, name, kind);
      if (!described.HasKey(name) && name.Left(4) != "meta") extra.insert(name.str());
    }
    CString kindName;
    app.m_mapCodeNames.Lookup(db->m_nGroup, kindName);
    // The framework's Format counts characters, so Cyrillic names line up.
    CString line;
    line.Format("%5d %-12s %-22s described %3d, in the base %3d; missing: %s; not described: %s", region,
                db->m_strDSN.GetString(), kindName.GetString(), static_cast<int>(described.GetCount()),
                static_cast<int>(present.GetCount()), Join(missing).c_str(), Join(extra).c_str());
    std::printf("%s\n", line.GetString());
    faults += static_cast<int>(missing.size());
  }
  app.Done();
  return faults == 0 ? 0 : 2;
}
