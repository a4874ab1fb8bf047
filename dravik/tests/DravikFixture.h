// The graph tests' map program: a map frame over the demo town, the map's application settings of a
// heat network for person 1, the graph library bound by name from build/bin, message boxes answered
// with OK and recorded; the graph windows are closed after each test.
#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ViewFixture.h"
#include "dravik/Dravik.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/ModuleLinks.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "ui/CPropertySheet.h"

// A real click on a control of a page or dialog.
inline void ClickOn(CWnd& page, int id) {
  CWnd* w = page.GetDlgItem(id);
  ASSERT_NE(w, nullptr) << id;
  ulm::testing::Click(w->m_hWnd);
}

// A page of the sheet brought up by a click on its tab.
inline void ShowPage(CPropertySheet& sheet, CPropertyPage& page) {
  CTabCtrl* tab = sheet.GetTabControl();
  ASSERT_NE(tab, nullptr);
  ulm::testing::ClickTab(tab->m_hWnd, sheet.GetPageIndex(&page));
  ASSERT_EQ(sheet.GetActivePage(), &page);
}

class DravikMapTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    MSG quit;
    ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    CWnd* main = AfxGetApp()->m_pMainWnd;
    app = std::make_unique<CKrenoltApp>();
    app->m_pMainWnd = main;
    app->SYSTEM = 1;
    app->PERSON = 1;
    app->m_Regime = 1;
    boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
    SetModuleLinkFolders({CString(ULM_BIN_DIR) + "/"});
  }
  void TearDown() override {
    for (CMultiDocTemplate* t : {PiezomDocTemplate(), ProfileDocTemplate()})
      if (t) t->CloseAllDocuments(TRUE);
    SetModuleLinkFolders({});
    boxes.reset();
    MapWindowTest::TearDown();
    app.reset();
  }
  // The document of type D opened last through t.
  template <class D>
  static D* LastOf(CMultiDocTemplate* t) {
    D* last = nullptr;
    if (t)
      for (POSITION pos = t->GetFirstDocPosition(); pos;) last = dynamic_cast<D*>(t->GetNextDoc(pos));
    return last;
  }

  // On files: a copy of the town's bases in a folder of its own (their links name their files by
  // name alone), each whole with what its log holds, every calculated head raised by rise, the
  // statement extra run in the copied network base and calcExtra in the copied calculation base;
  // the connect text of that network base.
  std::string RaisedCopy(double rise, const std::string& extra = "", const std::string& calcExtra = "") {
    const std::string copies = town + "/compared";
    EXPECT_EQ(std::system(("mkdir -p '" + copies + "'").c_str()), 0);
    for (const char* file : {"network.mdb", "calc.mdb", "city.mdb", "graphics.mdb", "archive.mdb", "town.mdb",
                             "main.mdb", "positions.mdb"}) {
      sqlite3 *from = nullptr, *to = nullptr;
      EXPECT_EQ(sqlite3_open((town + "/" + file).c_str(), &from), SQLITE_OK);
      EXPECT_EQ(sqlite3_open((copies + "/" + file).c_str(), &to), SQLITE_OK);
      sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
      EXPECT_NE(b, nullptr) << file;
      if (b) {
        EXPECT_EQ(sqlite3_backup_step(b, -1), SQLITE_DONE) << file;
      }
      sqlite3_backup_finish(b);
      sqlite3_close(to);
      sqlite3_close(from);
    }
    auto run = [&](const std::string& file, const std::string& sql) {
      sqlite3* db = nullptr;
      EXPECT_EQ(sqlite3_open((copies + "/" + file).c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
      sqlite3_close(db);
    };
    run("calc.mdb", "UPDATE lnode SET HEAD = HEAD + " + std::to_string(rise) + " WHERE HEAD IS NOT NULL");
    if (!extra.empty()) run("network.mdb", extra);
    if (!calcExtra.empty()) run("calc.mdb", calcExtra);
    std::string connect = GetCurDB(4)->GetConnect().GetString();
    const size_t at = connect.find("DBQ=");
    EXPECT_NE(at, std::string::npos) << connect;
    if (at == std::string::npos) return connect;
    const size_t end = connect.find(';', at);
    connect.replace(at, end == std::string::npos ? std::string::npos : end - at,
                    "DBQ=" + copies + "/network.mdb");
    return connect;
  }

  std::unique_ptr<CKrenoltApp> app;
  std::unique_ptr<ulm::testing::MessageBoxAnswerer> boxes;
};
