/*
 * Checks how modules are loaded, counted, looked up and released, using a real test library, the
 * running program and resource files opened through hooks. Loads of one module under different
 * spellings must share a handle, and that handle stays valid until as many frees have been made.
 * The last test drives a dispatch server and judges it by the log it leaves. Hooks and server
 * folders are process-wide settings, so the tests that set them clear them again.
 */
#include <string>

#include <gtest/gtest.h>

#include "system/Error.h"
#include "system/Module.h"
#include "system/OleDispatch.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"

using ulm::testing::TempFolderTest;

TEST(ModuleTest, LoadsALibraryByTheSystemsNameAndFindsItsFunctions) {
  HINSTANCE h = LoadLibrary("UlmTestMod");
  ASSERT_NE(h, nullptr) << GetLastError();
  // The compiler cannot check this cast: the type must match the exported function's real
  // signature and calling convention.
  auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(h, "UlmTestAdd"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);

  // Clearing the last error first ensures that the code read below was set by the failed lookup.
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(h, "NoSuchFunction"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  // The same library under its other spellings is the same module, counted once more.
  HINSTANCE again = AfxLoadLibrary("UlmTestMod.dll");
  EXPECT_EQ(again, h);
  // Looking up a handle does not add to the count: two loads are used up by the two frees below,
  // and a third free fails.
  EXPECT_EQ(GetModuleHandle("ULMTESTMOD.DLL"), h);
  char path[512];
  DWORD n = GetModuleFileName(h, path, sizeof path);
  EXPECT_GT(n, 0u);
  EXPECT_EQ(std::string(path).substr(std::string(path).rfind('/') + 1), "libulmtestmod.so");
  // A short buffer gets the name cut, with the error set.
  char small[8];
  // A cut name returns the buffer size, 8, for seven characters and the terminating zero.
  EXPECT_EQ(GetModuleFileName(h, small, sizeof small), 8u);
  EXPECT_EQ(std::string(small), std::string(path).substr(0, 7));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_NE(GetProcAddress(h, "UlmTestAdd"), nullptr) << "still loaded once";
  EXPECT_TRUE(AfxFreeLibrary(h));
  EXPECT_FALSE(FreeLibrary(h));
  EXPECT_EQ(GetProcAddress(h, "UlmTestAdd"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(ModuleTest, TheProgramItself) {
  HMODULE self = GetModuleHandle(nullptr);
  ASSERT_NE(self, nullptr);
  char path[512];
  ASSERT_GT(GetModuleFileName(nullptr, path, sizeof path), 0u);
  EXPECT_EQ(std::string(path).substr(std::string(path).rfind('/') + 1), "system_tests");
  // ProgramFolder ends with its separator, so a file name can be appended directly.
  EXPECT_EQ(std::string(ulm::ProgramFolder()) + "system_tests", path);
  // A library linked into the program is found without loading it.
  EXPECT_NE(GetModuleHandle("UlmSystem.dll"), nullptr);
  EXPECT_EQ(GetModuleHandle("NeverLoaded.dll"), nullptr);
}

using ModuleFileTest = TempFolderTest;

TEST_F(ModuleFileTest, AbsentOrBrokenLibrariesAreReportedNotFatal) {
  SetLastError(0);
  EXPECT_EQ(LoadLibrary("NoSuchLibrary"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibrary(""), nullptr);
  EXPECT_EQ(LoadLibrary(nullptr), nullptr);
  // This file exists but cannot be loaded, which must give a different error from a library that
  // is not found.
  ulm::testing::WriteTextFile("Broken.dll", "this is not a library");
  EXPECT_EQ(LoadLibrary(m_folder.File("Broken.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
}

namespace {
// A stand-in for the resource layer: files starting with "RESLIB" are resource libraries.
int g_opened = 0, g_closed = 0;
// Returning null refuses the file. Otherwise the caller gets a heap string holding the path, which
// CloseRes must delete; the counters let the test see how often each hook ran.
void* OpenRes(const char* path) {
  if (ulm::testing::ReadTextFile(path).rfind("RESLIB", 0) != 0) return nullptr;
  ++g_opened;
  return new std::string(path);
}
void CloseRes(void* lib) {
  ++g_closed;
  delete static_cast<std::string*>(lib);
}
}  // namespace

TEST_F(ModuleFileTest, LanguageLibrariesOpenThroughTheResourceHooks) {
  AfxSetResourceLibraryHooks(OpenRes, CloseRes);
  ulm::testing::WriteTextFile("semvolt.rus", "RESLIB data");
  ulm::testing::WriteTextFile("Other.rus", "something else");

  HINSTANCE h = AfxLoadLibrary("Semvolt.rus");  // found in the current folder, any case
  ASSERT_NE(h, nullptr) << GetLastError();
  auto* lib = static_cast<std::string*>(AfxGetResourceLibrary(h));
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(*lib, m_folder.File("semvolt.rus"));
  // A second spelling raises the count without calling the open hook again, so g_opened stays 1
  // and two frees are needed.
  EXPECT_EQ(AfxLoadLibrary(".\\SEMVOLT.RUS"), h);
  EXPECT_EQ(g_opened, 1);
  EXPECT_EQ(GetProcAddress(h, "anything"), nullptr);

  EXPECT_EQ(AfxLoadLibrary("Other.rus"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
  EXPECT_EQ(AfxLoadLibrary("Missing.rus"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(AfxGetResourceLibrary(nullptr), nullptr);

  EXPECT_TRUE(FreeLibrary(h));
  // The first free lowers the count from 2 to 1, so the close hook must not run yet.
  EXPECT_EQ(g_closed, 0);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_EQ(g_closed, 1);
  EXPECT_EQ(AfxGetResourceLibrary(h), nullptr);
  // The hooks are cleared so that later tests do not load through them.
  AfxSetResourceLibraryHooks(nullptr, nullptr);
}

// The dispatch driver finds a server only in the folders it searches, invokes it by dispatch
// identifier with its arguments, and without a server does nothing.
TEST(DispatchTest, ServersAreFoundInTheBindingFoldersAndInvokedByDispatchId) {
  ulm::testing::TempFolder folder;
  ulm::testing::ScopedEnvironment log("ULM_DISPATCH_LOG", folder.File("calls.log").c_str());
  {
    COleDispatchDriver none;
    EXPECT_FALSE(none.CreateDispatch("Quildex.Book"));
    BOOL answer = FALSE;
    // With no server created, the call must return quietly and write nothing to the log, whose
    // expected text starts with the later "create" line.
    none.InvokeHelper(2, DISPATCH_METHOD, VT_BOOL, &answer, (const BYTE*)VTS_BSTR, "/tmp");
    EXPECT_FALSE(answer);
  }
  ulm::SetDispatchServerFolders({std::string(ULM_BIN_DIR) + "/../tests/dispservers"});
  {
    // This block's end destroys the driver, which must happen before the log is read, because its
    // last line is "release".
    COleDispatchDriver driver;
    EXPECT_FALSE(driver.CreateDispatch("Other.Book"));
    // A program name containing a path must not lead the search out of the given folders.
    EXPECT_FALSE(driver.CreateDispatch("../Quildex.Book"));
    ASSERT_TRUE(driver.CreateDispatch("Quildex.Book"));
    BOOL answer = FALSE;
    // The VTS list describes the variable arguments one by one, so its order and types must match
    // them: two strings, then a long, hence 7L.
    driver.InvokeHelper(1, DISPATCH_METHOD, VT_BOOL, &answer, (const BYTE*)(VTS_BSTR VTS_BSTR VTS_I4),
                        "Wref.XLS", "/work folder", 7L);
    EXPECT_TRUE(answer);
    driver.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, (const BYTE*)VTS_BSTR, "Дом");
  }
  ulm::SetDispatchServerFolders({});
  EXPECT_EQ(ulm::testing::ReadTextFile(folder.File("calls.log")),
            "create Quildex.Book\ninvoke 1 [Wref.XLS] [/work folder] 7\ninvoke 3 [Дом]\nrelease\n");
}
