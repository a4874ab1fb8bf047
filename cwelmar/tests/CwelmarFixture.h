// Test support for the mode analysis: a map program's frame over a copy of the demo town with the
// map program's application object, the demo station, message boxes answered, and acts queued on
// the modal windows the analysis opens (each runs on the first active window of its kind).
#pragma once

#include <functional>
#include <memory>

#include "ViewFixture.h"
#include "cwelmar/Cwelmar.h"
#include "cwelmar/Resource.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/ModuleLinks.h"
#include "semvolt/NetObjects.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

class CwelmarFixture : public MapWindowTest {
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
    app->m_Regime = 2;
    app->CWELMAR = 1;
    boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
    acts = std::make_unique<ulm::testing::ModalActs>();
    station = std::stol(Query(demotest::Net, "SELECT NUMNODE FROM pstation")[0][0]);
  }
  void TearDown() override {
    acts.reset();
    boxes.reset();
    MapWindowTest::TearDown();
    app.reset();
  }
  // Opens the analysis of the demo station as the map program would (person 1, current regime, heat
  // network), choosing part `part` (the row of that number in the part choice; 0: no choice is
  // offered); the graph window's document, or null.
  CGrafDoc* OpenStation(int part = 1) {
    if (part > 0)
      Then<CPartChoiceDlg>([part](CPartChoiceDlg& dlg) {
        auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_CW_PARTLIST));
        if (list) list->SetCurSel(part - 1);
        Press(dlg, IDC_CW_PARTOK);
      });
    CString name;
    GetNameNode(int(station), name);
    if (Cwelmar(station, name, GetCurDB(4), 1, 2, 1, 0) != 1) return nullptr;
    CMDIChildWnd* child = m_frame->MDIGetActive();
    auto* frame = dynamic_cast<CGrafFrame*>(child);
    if (!frame) return nullptr;
    graph = dynamic_cast<CGrafView*>(frame->GetActiveView());
    return graph ? graph->GetDocument() : nullptr;
  }
  // Queues act for the next modal window of kind D that becomes active.
  template <class D>
  void Then(std::function<void(D&)> act) {
    acts->Then<D>(std::move(act));
  }
  // Puts text into a dialog's edit in place of what it holds.
  static void Type(CWnd& dlg, int id, const char* text) {
    CWnd* edit = dlg.GetDlgItem(id);
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText(text);
  }
  static void Press(CWnd& dlg, int id) {
    CWnd* button = dlg.GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    ulm::testing::Click(button->m_hWnd);
  }
  // A key of section "Анализ режимов" of the working folder's Fasq.ini.
  static std::string FasqKey(const char* key) {
    char buf[128] = {};
    GetPrivateProfileString("Анализ режимов", key, "", buf, sizeof buf, "./Fasq.ini");
    return buf;
  }

  std::unique_ptr<CKrenoltApp> app;
  std::unique_ptr<ulm::testing::MessageBoxAnswerer> boxes;
  CGrafView* graph = nullptr;
  long station = 0;

 private:
  std::unique_ptr<ulm::testing::ModalActs> acts;
};
