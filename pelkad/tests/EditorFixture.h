// Test support: the demo town's current bases with the node-structure library bound by name from
// build/bin as the map binds it, and acts on its modal dialogs queued before a call.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "DemoCurBases.h"
#include "pelkad/Pelkad.h"
#include "semvolt/CurBases.h"
#include "system/Module.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

class PelkadDialogsTest : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    m_acts = std::make_unique<ulm::testing::ModalActs>();
    ::unlink("pelkad.ini");
  }
  void TearDown() override {
    m_acts.reset();
    DemoCurBasesTest::TearDown();
  }
  // An export of build/bin's library.
  template <class F>
  F Export(const char* name) {
    HINSTANCE lib = LoadLibrary((std::string(ULM_BIN_DIR) + "/libpelkad.so").c_str());
    EXPECT_NE(lib, nullptr);
    auto proc = reinterpret_cast<F>(GetProcAddress(lib, name));
    EXPECT_NE(proc, nullptr) << name;
    return proc;
  }
  // The editor on a node, as the map calls it.
  int RunEditor(long node) {
    auto proc = Export<PFN_Pelkad>("Pelkad");
    if (!proc) return -100;
    const int r = proc(GetCurDB(4), GetCurDB(14), GetCurDB(3), GetCurDB(6), GetCurDB(0), CString(), node, 0);
    EXPECT_EQ(m_acts->Pending(), 0u) << "acts not run";
    return r;
  }
  template <class D>
  void Then(std::function<void(D&)> act) {
    m_acts->Then<D>(std::move(act));
  }
  static void Press(CWnd& dlg, int id) {
    CWnd* button = dlg.GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    ulm::testing::Click(button->m_hWnd);
  }

  std::unique_ptr<ulm::testing::ModalActs> m_acts;
};
