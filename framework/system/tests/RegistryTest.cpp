/*
 * Exercises the registry calls against a store kept as text files below the configuration folder,
 * which the fixture points at the test's own temporary folder. The tests create keys, set values,
 * then read them back through new handles, so that a result comes by way of the calls and not from
 * a local copy. Two of them write the underlying file themselves, to fix how damaged or foreign
 * lines are read. Keys under Software\ODBC\ODBC.INI are a view of the ODBC data-source file
 * instead, and a value set there ends up in that file. SubKeys and QueryString turn the calls'
 * buffers into values that can be compared.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "system/Error.h"
#include "system/Registry.h"
#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"
#include "testing/TextFiles.h"

using ulm::testing::TempFolderTest;

namespace {

// Every test keeps its store and its data sources in its own folder.
class RegistryTest : public TempFolderTest {
 protected:
  // Members of the base are built before this one and destroyed after it, so m_folder exists for
  // as long as the variable refers to it.
  ulm::testing::ScopedEnvironment m_config{"XDG_CONFIG_HOME", m_folder.Path().c_str()};
};

// Asks for index 0, 1, 2 and so on until the call reports no more items, so the result keeps the
// order of enumeration.
std::vector<std::string> SubKeys(HKEY k) {
  std::vector<std::string> out;
  char name[256];
  for (DWORD i = 0;; ++i) {
    // The call takes the buffer size in n and gives back the name's length there, so n must be set
    // again for each name.
    DWORD n = sizeof name;
    LSTATUS r = RegEnumKeyEx(k, i, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(r, ERROR_SUCCESS);
    // Only the end-of-list code ends the loop above; without this break another lasting error
    // would repeat without end.
    if (r != ERROR_SUCCESS) break;
    out.push_back(name);
  }
  return out;
}

std::string QueryString(HKEY k, const char* name) {
  char buf[512] = "";
  DWORD size = sizeof buf, type = 0;
  if (RegQueryValueEx(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS)
    return "<none>";
  EXPECT_EQ(type, REG_SZ);
  return buf;
}

}  // namespace

TEST_F(RegistryTest, ValuesRoundTripThroughTheStore) {
  HKEY k = nullptr;
  DWORD disp = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Kestralun\\Settings", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &k, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  const char text[] = "Схема сети";
  DWORD number = 0xDEADBEEF;
  // A zero, a line feed and '=' would each break a line of the form name=type:data if the store
  // wrote them raw.
  const BYTE blob[] = {0, 1, 0xFF, '\n', '='};
  // The size counts the closing zero: nine Cyrillic letters of two bytes, one space and the zero
  // make 20 bytes.
  EXPECT_EQ(RegSetValueEx(k, "Title", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(k, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(k, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  // A null name means the key's default value, which is read back and enumerated below under the
  // empty name.
  EXPECT_EQ(RegSetValueEx(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("dflt"), 5), ERROR_SUCCESS);
  // A REG_DWORD must be exactly four bytes; the refused call leaves the earlier number in place,
  // as the read of COUNT shows.
  EXPECT_EQ(RegSetValueEx(k, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 3),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(k);

  // Opened afresh, step by step and in another case.
  HKEY sw, k2;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE", 0, KEY_READ, &sw), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyEx(sw, "kestralun\\settings", 0, KEY_READ, &k2), ERROR_SUCCESS);
  EXPECT_EQ(QueryString(k2, "title"), text);
  EXPECT_EQ(QueryString(k2, ""), "dflt");
  DWORD got = 0, size = sizeof got, type = 0;
  EXPECT_EQ(RegQueryValueEx(k2, "COUNT", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(got, number);
  BYTE back[16];
  size = sizeof back;
  EXPECT_EQ(RegQueryValueEx(k2, "Blob", nullptr, &type, back, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  // Built with an explicit length, because the blob's first byte is zero and would end a C string
  // at once.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), size),
            std::string(reinterpret_cast<const char*>(blob), sizeof blob));

  // Sizes: asked for, and too small.
  size = 0;
  // With no data buffer the call succeeds and only reports the size needed.
  EXPECT_EQ(RegQueryValueEx(k2, "Title", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof text);
  char small[4];
  size = sizeof small;
  // Four bytes cannot hold 20: the call fails, yet size still comes back as the full length, so a
  // caller can allocate and retry.
  EXPECT_EQ(RegQueryValueEx(k2, "Title", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(RegQueryValueEx(k2, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

  // Values in the order first set.
  std::vector<std::string> names;
  char name[64];
  for (DWORD i = 0;; ++i) {
    DWORD n = sizeof name;
    if (RegEnumValue(k2, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Title", "Count", "Blob", ""}));

  EXPECT_EQ(RegDeleteValue(k2, "TITLE"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(k2, "Title"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(QueryString(k2, "Title"), "<none>");
  RegCloseKey(k2);
  RegCloseKey(sw);
  // No key is opened after k2 was closed, so its handle value cannot have been given to another
  // key in the meantime.
  EXPECT_EQ(RegCloseKey(k2), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(ulm::testing::FileExists(m_folder.File("ulmavet/registry/current_user.reg")));
}

TEST_F(RegistryTest, KeysAreEnumeratedAndDeletedLeafFirst) {
  HKEY k;
  for (const char* path : {"Software\\Town\\B", "Software\\Town\\a", "Software\\Town\\a\\Deep"}) {
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, path, &k), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  DWORD disp;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "software\\town", 0, nullptr, 0, 0, nullptr, &k, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
  // Order without regard to case: B was created first and also comes before a in byte order, so
  // neither of those orders would pass.
  EXPECT_EQ(SubKeys(k), (std::vector<std::string>{"a", "B"}));
  // A key with subkeys is refused, so a tree has to be deleted from its deepest key upwards.
  EXPECT_EQ(RegDeleteKey(k, "A"), ERROR_ACCESS_DENIED) << "it has a subkey";
  EXPECT_EQ(RegDeleteKey(k, "a\\deep"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(k, "a"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(k, "a"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SubKeys(k), (std::vector<std::string>{"B"}));
  RegCloseKey(k);
  HKEY none;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Nowhere", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyEx(reinterpret_cast<HKEY>(0x1234), "x", 0, KEY_READ, &none), ERROR_INVALID_HANDLE);
  // The current user's store is another one.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Town", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
}

// A store file damaged by hand or by a disk fault: what is whole is read, nothing crashes.
TEST_F(RegistryTest, DamagedStoreLinesAreSkipped) {
  // Nothing has been stored yet in this test, so the folder must be made before the file can be
  // written by hand.
  ASSERT_TRUE(ulm::MakeFolders(m_folder.File("ulmavet/registry")));
  // A hex value with a bad digit or an odd number of digits is dropped whole, while a percent sign
  // that starts no escape stays as text, so Esc reads as 50%.
  ulm::testing::WriteTextFile(m_folder.File("ulmavet/registry/current_user.reg"),
                              "[Software\\Town]\nGood=sz:ok\nBad=hex(3):zz01\nOdd=hex(3):123\nNoType=xyz\n"
                              "Esc=sz:50%\n%zz=sz:x\n[unclosed\nCount=dword:0000000g\n");
  HKEY k;
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Town", &k), ERROR_SUCCESS);
  EXPECT_EQ(QueryString(k, "Good"), "ok");
  EXPECT_EQ(QueryString(k, "Esc"), "50%");
  EXPECT_EQ(QueryString(k, "Bad"), "<none>");
  EXPECT_EQ(QueryString(k, "Odd"), "<none>");
  DWORD n = 0;
  char name[64];
  DWORD count = 0;
  for (n = sizeof name; RegEnumValue(k, count, name, &n, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
       n = sizeof name)
    ++count;
  // Only a lower bound: Good and Esc must be there, and which of the doubtful lines also count is
  // left open.
  EXPECT_GE(count, 3u);
  RegCloseKey(k);
}

// Two processes setting values at once lose none of each other's.
TEST_F(RegistryTest, ConcurrentWritersFromTwoProcessesKeepAllValues) {
  constexpr int kValues = 30;
  // Runs in both processes after the fork, so each opens its own handle; the prefix keeps their
  // value names apart.
  auto writeAll = [](const char* prefix) {
    HKEY k;
    if (RegCreateKey(HKEY_CURRENT_USER, "Software\\Town\\Shared", &k) != ERROR_SUCCESS) return false;
    bool ok = true;
    for (DWORD i = 0; i < kValues; ++i) {
      std::string name = prefix + std::to_string(i);
      // The call stands before "&& ok" so that it still runs after an earlier failure.
      ok = RegSetValueEx(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4) ==
               ERROR_SUCCESS &&
           ok;
    }
    RegCloseKey(k);
    return ok;
  };
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // _exit ends the child here; returning would run the fixture's teardown and the remaining tests
  // a second time, in a folder the parent still uses.
  if (pid == 0) _exit(writeAll("child") ? 0 : 1);
  EXPECT_TRUE(writeAll("parent"));
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  HKEY k;
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Town\\Shared", &k), ERROR_SUCCESS);
  DWORD count = 0;
  char name[64];
  for (DWORD n = sizeof name;
       RegEnumValue(k, count, name, &n, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS; n = sizeof name)
    ++count;
  // 30 values from each process make 60; an update that overwrote the other's would leave fewer.
  EXPECT_EQ(count, 2u * kValues);
  RegCloseKey(k);
}

// The ODBC key lists the user's data sources from the driver manager's file.
TEST_F(RegistryTest, OdbcKeyListsTheUsersDataSources) {
  ulm::testing::TempOdbcEnvironment odbc;
  ASSERT_TRUE(odbc.AddDataSource("Town Net", odbc.kAccessDriver,
                                 {{"DBQ", m_folder.File("net.mdb")}, {"Description", "Сеть"}}));
  ASSERT_TRUE(odbc.AddDataSource("Meta", odbc.kSqliteDriver, {{"Database", m_folder.File("meta.db")}}));

  // Opened one step at a time, as the system opens it.
  HKEY sw, o, ini;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &sw), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyEx(sw, "ODBC", 0, KEY_READ, &o), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyEx(o, "ODBC.INI", 0, KEY_READ, &ini), ERROR_SUCCESS);
  // Unlike the ordinary store, this key is not sorted: the list of sources comes first, then the
  // sources in the order they were added.
  EXPECT_EQ(SubKeys(ini), (std::vector<std::string>{"ODBC Data Sources", "Town Net", "Meta"}));

  HKEY src;
  ASSERT_EQ(RegOpenKeyEx(ini, "town net", 0, KEY_READ, &src), ERROR_SUCCESS);
  EXPECT_EQ(QueryString(src, "DBQ"), m_folder.File("net.mdb"));
  EXPECT_EQ(QueryString(src, "description"), "Сеть");
  EXPECT_EQ(QueryString(src, "Driver"), odbc.kAccessDriver);
  // A change goes to the data-source file.
  EXPECT_EQ(RegSetValueEx(src, "Description", 0, REG_SZ, reinterpret_cast<const BYTE*>("Net"), 4),
            ERROR_SUCCESS);
  EXPECT_NE(ulm::testing::ReadTextFile(odbc.OdbcIni()).find("Description=Net"), std::string::npos);
  RegCloseKey(src);

  HKEY list;
  ASSERT_EQ(RegOpenKeyEx(ini, "ODBC Data Sources", 0, KEY_READ, &list), ERROR_SUCCESS);
  // In this key a value's name is the source and its data is the driver.
  EXPECT_EQ(QueryString(list, "Town Net"), odbc.kAccessDriver);
  EXPECT_EQ(QueryString(list, "Meta"), odbc.kSqliteDriver);
  RegCloseKey(list);

  EXPECT_EQ(RegOpenKeyEx(ini, "Nobody", 0, KEY_READ, &src), ERROR_FILE_NOT_FOUND);
  RegCloseKey(ini);
  RegCloseKey(o);
  RegCloseKey(sw);
}

// A source that the file lists without a section of its own, and a file from elsewhere (CRLF).
TEST_F(RegistryTest, OdbcKeyReadsAFileWrittenByTheDriverManager) {
  // Old is listed but has no section, Fresh has a section but is not listed; the key must show
  // both, taking Fresh's driver from its section.
  ulm::testing::WriteTextFile(
      "user.ini", "[ODBC Data Sources]\r\nOld=Some Driver\r\n\r\n[Fresh]\r\nDriver = SQLite3\r\n");
  // The file was written by a relative name and is named here through m_folder, so this relies on
  // the test's folder being the current one.
  ulm::testing::ScopedEnvironment env("ODBCINI", m_folder.File("user.ini").c_str());
  HKEY list;
  ASSERT_EQ(
      RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\ODBC\\ODBC.INI\\ODBC Data Sources", 0, KEY_READ, &list),
      ERROR_SUCCESS);
  EXPECT_EQ(QueryString(list, "Old"), "Some Driver");
  EXPECT_EQ(QueryString(list, "Fresh"), "SQLite3");
  RegCloseKey(list);
}
