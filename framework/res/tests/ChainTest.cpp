// Language libraries loaded through the module loader join the process-wide chain: texts and
// templates of one module are found from another, the resource handle is searched first, and a
// missing language library is reported with the system's message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "core/CString.h"
#include "res/res.h"
#include "system/Module.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"

using ulm::testing::MessageBoxAnswerer;
using ulm::testing::WriteTextFile;

namespace {

const char* const kAlpha = R"(
#define IDS_ALPHA 8001
STRINGTABLE
BEGIN
  IDS_ALPHA "Текст модуля Альфа"
  5000      "from alpha"
END
100 DIALOG 0, 0, 50, 20
CAPTION "Альфа"
BEGIN
END
IDR_POPUP MENU
BEGIN
  POPUP "x"
  BEGIN
    MENUITEM "Открыть", 10
  END
END
)";

const char* const kBeta = R"(
STRINGTABLE
BEGIN
  24001 "Бета"
  5000  "from beta"
END
100 DIALOG 0, 0, 60, 30
CAPTION "Бета"
BEGIN
END
7 ACCELERATORS
BEGIN
  VK_F5, 32800, VIRTKEY
END
)";

class Chain : public ulm::testing::TempFolderTest {
 protected:
  // Compiles a script into the working folder with the real compiler.
  void Compile(const std::string& script, const std::string& library) {
    std::string rc = m_folder.File(library + ".rc");
    ASSERT_TRUE(WriteTextFile(rc, script));
    auto r =
        ulm::testing::RunProgram(std::string(ULM_BIN_DIR) + "/rescomp", {rc, "-o", m_folder.File(library)});
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  void TearDown() override { AfxSetResourceHandle(nullptr); }
};

TEST_F(Chain, TextOfOneModuleFoundWhileAnotherIsCurrent) {
  Compile(kAlpha, "Alpha.rus");
  Compile(kBeta, "Beta.rus");
  int before = ulm::res::ChainLength();
  HINSTANCE hAlpha = LoadLibrary("Alpha.rus");
  HINSTANCE hBeta = LoadLibrary("Beta.rus");
  ASSERT_NE(hAlpha, nullptr);
  ASSERT_NE(hBeta, nullptr);
  EXPECT_EQ(ulm::res::ChainLength(), before + 2);

  AfxSetResourceHandle(hBeta);
  CString s;
  ASSERT_TRUE(s.LoadString(8001));
  EXPECT_EQ(s, "Текст модуля Альфа");
  ASSERT_TRUE(s.LoadString(24001));
  EXPECT_EQ(s, "Бета");
  // A number both hold: the resource handle comes first, then the chain in load order.
  ASSERT_TRUE(s.LoadString(5000));
  EXPECT_EQ(s, "from beta");
  AfxSetResourceHandle(nullptr);
  ASSERT_TRUE(s.LoadString(5000));
  EXPECT_EQ(s, "from alpha");
  EXPECT_FALSE(s.LoadString(5001));

  // Templates: a given handle first, then the chain; by number or by name.
  ASSERT_NE(AfxFindDialogTemplate(hBeta, MAKEINTRESOURCE(100)), nullptr);
  EXPECT_EQ(AfxFindDialogTemplate(hBeta, MAKEINTRESOURCE(100))->caption, "Бета");
  EXPECT_EQ(AfxFindDialogTemplate(nullptr, MAKEINTRESOURCE(100))->caption, "Альфа");
  ASSERT_NE(AfxFindMenuTemplate(hBeta, "idr_popup"), nullptr);
  EXPECT_EQ(AfxFindMenuTemplate(hBeta, "IDR_POPUP")->items[0].items[0].text, "Открыть");
  ASSERT_NE(AfxFindAcceleratorTable(hAlpha, MAKEINTRESOURCE(7)), nullptr);
  EXPECT_EQ(AfxFindAcceleratorTable(hAlpha, MAKEINTRESOURCE(7))->entries[0].key, VK_F5);
  EXPECT_EQ(AfxFindDialogTemplate(nullptr, MAKEINTRESOURCE(101)), nullptr);

  // The library that holds a resource, as the module loader knows it.
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(100), RT_DIALOG), hAlpha);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(24001 / 16 + 1), RT_STRING), hBeta);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(7), RT_ACCELERATOR), hBeta);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(99), RT_MENU), nullptr);

  // A message box by text number shows the text of whichever module holds it.
  {
    MessageBoxAnswerer answerer(IDOK);
    AfxMessageBox(24001u);
    ASSERT_EQ(answerer.Count(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].text, "Бета");
  }

  // A freed library leaves the chain.
  AfxSetResourceHandle(hAlpha);
  EXPECT_TRUE(FreeLibrary(hAlpha));
  EXPECT_EQ(AfxGetResourceHandle(), nullptr) << "the resource handle does not outlive its library";
  EXPECT_FALSE(s.LoadString(8001));
  ASSERT_TRUE(s.LoadString(5000));
  EXPECT_EQ(s, "from beta");
  EXPECT_TRUE(FreeLibrary(hBeta));
  EXPECT_EQ(ulm::res::ChainLength(), before);
}

TEST_F(Chain, LoadStringFillsACallersBuffer) {
  Compile(kAlpha, "Alpha.rus");
  HINSTANCE h = LoadLibrary("Alpha.rus");
  ASSERT_NE(h, nullptr);
  char buf[64];
  EXPECT_EQ(LoadString(h, 8001, buf, sizeof buf), static_cast<int>(strlen("Текст модуля Альфа")));
  EXPECT_STREQ(buf, "Текст модуля Альфа");
  // A short buffer is cut at a character boundary, never inside a letter.
  char small[4];
  EXPECT_EQ(LoadString(h, 8001, small, sizeof small), 2);
  EXPECT_STREQ(small, "Т");
  std::strcpy(buf, "stale");
  EXPECT_EQ(LoadString(h, 4242, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  // With no room given, the caller gets the library's own text.
  const char* direct = nullptr;
  EXPECT_EQ(LoadString(h, 5000, reinterpret_cast<char*>(&direct), 0), 10);
  ASSERT_NE(direct, nullptr);
  EXPECT_STREQ(direct, "from alpha");
  FreeLibrary(h);
}

TEST_F(Chain, FilesThatAreNoLibraryAreRefused) {
  Compile(kAlpha, "Alpha.rus");
  std::string good = ulm::testing::ReadTextFile(m_folder.File("Alpha.rus"));
  ASSERT_TRUE(WriteTextFile(m_folder.File("Text.rus"), "just some text, not resources"));
  ASSERT_TRUE(WriteTextFile(m_folder.File("Cut.rus"), good.substr(0, good.size() - 5)));
  std::string versioned = good;
  versioned[8] = 9;  // a format version this loader does not know
  ASSERT_TRUE(WriteTextFile(m_folder.File("Newer.rus"), versioned));
  int before = ulm::res::ChainLength();
  for (const char* name : {"Text.rus", "Cut.rus", "Newer.rus", "Absent.rus"}) {
    EXPECT_EQ(LoadLibrary(name), nullptr) << name;
  }
  EXPECT_EQ(ulm::res::ChainLength(), before);
}

TEST_F(Chain, LanguageLibraryOfAModule) {
  Compile(kAlpha, "Alpha.eng");
  ASSERT_TRUE(ulm::testing::WriteIniFile(m_folder.File("mnevo.ini"), {{"MARNSHORT", {{"lang", "eng"}}}}));
  MessageBoxAnswerer answerer(IDOK);
  HINSTANCE h = AfxLoadLanguageLibrary("Alpha");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(answerer.Count(), 0u);
  EXPECT_STREQ(AfxFindStringResource(nullptr, 8001), "Текст модуля Альфа");
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(100), RT_DIALOG), h);

  // Missing: the message of the module libraries, or the common library's ending.
  EXPECT_EQ(AfxLoadLanguageLibrary("Semvolt"), nullptr);
  EXPECT_EQ(AfxLoadLanguageLibrary("Tolvar", "' has not been found."), nullptr);
  ASSERT_EQ(answerer.Count(), 2u);
  EXPECT_EQ(answerer.Boxes()[0].text, "Resource dll 'Semvolt.eng' was not found.");
  EXPECT_EQ(answerer.Boxes()[0].type, MB_OK);
  EXPECT_EQ(answerer.Boxes()[1].text, "Resource dll 'Tolvar.eng' has not been found.");
  FreeLibrary(h);
}

// A language of mnevo.ini that is not a plain word never becomes a path to load from.
TEST_F(Chain, LanguageThatIsNoPlainWordLoadsNothing) {
  ASSERT_EQ(mkdir(m_folder.File("Alpha.d").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(m_folder.File("x").c_str(), 0700), 0);
  Compile(kBeta, "x/Beta.rus");
  MessageBoxAnswerer answerer(IDOK);
  for (const char* lang : {"d/../x/Beta.rus", "../x", "r s"}) {
    ASSERT_TRUE(ulm::testing::WriteIniFile(m_folder.File("mnevo.ini"), {{"MarnShort", {{"Lang", lang}}}}));
    EXPECT_EQ(AfxLoadLanguageLibrary("Alpha"), nullptr) << lang;
  }
  ASSERT_EQ(answerer.Count(), 3u);
  EXPECT_EQ(answerer.Boxes()[1].text, "Resource dll 'Alpha.../x' was not found.");
}

TEST_F(Chain, LanguageDefaultsToRussianWithoutIni) {
  MessageBoxAnswerer answerer(IDOK);
  EXPECT_EQ(AfxLoadLanguageLibrary("Probmod"), nullptr);
  ASSERT_EQ(answerer.Count(), 1u);
  EXPECT_EQ(answerer.Boxes()[0].text, "Resource dll 'Probmod.rus' was not found.");

  Compile(kBeta, "Probmod.rus");
  HINSTANCE h = AfxLoadLanguageLibrary("Probmod");
  EXPECT_NE(h, nullptr);
  EXPECT_EQ(answerer.Count(), 1u);
  FreeLibrary(h);
}

}  // namespace

namespace {

TEST(ExtensionModule, EntriesLeaveWithTheirModule) {
  AFX_EXTENSION_MODULE none;
  EXPECT_FALSE(AfxInitExtensionModule(none, nullptr));

  HMODULE self = GetModuleHandle(nullptr);
  AFX_EXTENSION_MODULE module;
  ASSERT_TRUE(AfxInitExtensionModule(module, self));
  EXPECT_EQ(module.hResource, self);
  int before = ulm::res::ExtensionLibraryCount();
  new CDynLinkLibrary(module);
  new CDynLinkLibrary(module);
  CDynLinkLibrary* other = new CDynLinkLibrary(reinterpret_cast<HINSTANCE>(&none), nullptr);
  EXPECT_EQ(ulm::res::ExtensionLibraryCount(), before + 3);
  AfxTermExtensionModule(module);
  EXPECT_FALSE(module.bInitialized);
  EXPECT_EQ(ulm::res::ExtensionLibraryCount(), before + 1);
  delete other;
  EXPECT_EQ(ulm::res::ExtensionLibraryCount(), before);
}

}  // namespace
