// Test support for the settings pages: the demo town's application object with its settings read,
// the settings sheet run over it with real input, and the settings file read as a table of keys.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "DemoCurBases.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/SetupSheet.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"
#include "testing/TextFiles.h"
#include "system/Profile.h"
#include "ui/Controls.h"

namespace setuptest {

// Keys of the settings file as "Section/Key" (section and key as written) with their values.
using IniKeys = std::map<std::string, std::string>;

inline IniKeys ReadIniKeys(const std::string& file) {
  IniKeys keys;
  std::ifstream in(file);
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 1 && line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    size_t eq = line.find('=');
    if (eq != std::string::npos) keys[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

// The keys added or changed from before to after, with their new values.
inline IniKeys ChangedKeys(const IniKeys& before, const IniKeys& after) {
  IniKeys changed;
  for (const auto& [k, v] : after) {
    auto it = before.find(k);
    if (it == before.end() || it->second != v) changed[k] = v;
  }
  for (const auto& [k, v] : before)
    if (!after.count(k)) changed[k] = "<removed>";
  return changed;
}

inline CString Text(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

class SetupPagesTest : public demotest::DemoTownFolderTest {
 protected:
  void SetUp() override {
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    EnterTown(IDOK);
    ASSERT_NE(LoadResDll("Krenolt"), nullptr);
    CSetupPrSh::s_nLastPage = 0;
  }
  void TearDown() override {
    app.reset();
    DoneCurBases();
    SetCurBasesCommandLine(nullptr);
  }
  // Opens the town's bases and reads the settings as the program does at start-up.
  void Open(bool tavimor = false) {
    OpenCurBases();
    m_tavimor = tavimor;
    Start();
  }
  void Start() {
    app = std::make_unique<CKrenoltApp>();
    app->m_bTavimor = m_tavimor;
    app->ReadSettings();
    app->LoadScaleUnit(true);
  }
  // A new application object reads the settings again, as the next start would.
  void Restart() {
    app.reset();
    Start();
  }
  std::string Fasq() { return town + "/Fasq.ini"; }
  IniKeys Keys() { return ReadIniKeys(Fasq()); }

  // Runs the sheet of the application's personality and switches; act runs once it is shown.
  INT_PTR RunSheet(const std::function<void(CSetupPrSh&)>& act) {
    CSetupPrSh sheet(nullptr, SETUPCHOICE::FromApp(*app));
    sheet.m_nStart = CSetupPrSh::s_nLastPage;
    ulm::testing::WhenShown(sheet, [&] { act(sheet); });
    INT_PTR r = sheet.DoModal();
    CSetupPrSh::s_nLastPage = sheet.m_nStart;
    return r;
  }
  // Texts of the message boxes shown so far, and forgets them.
  std::vector<std::string> TakeBoxes() {
    std::vector<std::string> texts;
    for (const auto& b : m_boxes->Boxes()) texts.push_back(b.text);
    m_boxes->Clear();
    return texts;
  }

 public:
  static void Go(CSetupPrSh& s, CPropertyPage* page) {
    ulm::testing::ClickTab(s.GetTabControl()->m_hWnd, s.GetPageIndex(page));
    ulm::testing::PumpPending();
  }
  static HWND Ctl(CWnd* page, int id) {
    CWnd* w = page->GetDlgItem(id);
    EXPECT_NE(w, nullptr) << "control " << id;
    return w ? w->m_hWnd : nullptr;
  }
  // Replaces the text of an edit by typing.
  static void Type(CWnd* page, int id, const char* text) {
    HWND h = Ctl(page, id);
    ::SendMessage(h, EM_SETSEL, 0, -1);
    if (*text)
      ulm::testing::TypeText(h, text);
    else
      ulm::testing::PressKey(h, VK_DELETE);
    ulm::testing::PumpPending();
  }
  static void Tick(CWnd* page, int id) {
    ulm::testing::Click(Ctl(page, id));
    ulm::testing::PumpPending();
  }
  // Chooses an item of a drop-down list as its list closing up on it tells the page.
  static void Choose(CWnd* page, int id, int index) {
    auto* box = static_cast<CComboBox*>(page->GetDlgItem(id));
    box->SetCurSel(index);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)box->m_hWnd);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_CLOSEUP), (LPARAM)box->m_hWnd);
    ulm::testing::PumpPending();
  }
  // The index of the item whose data is code, -1 when none.
  static int IndexOfData(CWnd* page, int id, int code) {
    auto* box = static_cast<CComboBox*>(page->GetDlgItem(id));
    for (int i = 0; i < box->GetCount(); ++i)
      if (static_cast<int>(box->GetItemData(i)) == code) return i;
    return -1;
  }
  static void PressOk(CSetupPrSh& s) {
    ulm::testing::Click(s.GetDlgItem(IDOK)->m_hWnd);
    ulm::testing::PumpPending();
  }
  static void PressCancel(CSetupPrSh& s) {
    ulm::testing::Click(s.GetDlgItem(IDCANCEL)->m_hWnd);
    ulm::testing::PumpPending();
  }

 protected:
  std::unique_ptr<CKrenoltApp> app;
  bool m_tavimor = false;
};

}  // namespace setuptest
