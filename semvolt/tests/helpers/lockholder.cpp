// Test helper: holds a write transaction on a data source until a file appears (or its folder is
// gone, or ten minutes pass), as another user of the database would. Usage: lockholder DSN STATEMENT READYFILE
// RELEASEFILE [rollback]; with "rollback" the transaction is rolled back at the end instead of
// committed. RELEASEFILE "ms:N:FILE" holds the transaction N milliseconds more once FILE appears.
#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "rollback")) return 2;
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT st;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::string connect = std::string("DSN=") + argv[1] + ";";
  if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                      SQL_DRIVER_NOPROMPT)))
    return 3;
  SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0);
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
  if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)argv[2], SQL_NTS))) return 4;
  std::ofstream(argv[3]) << "ready\n";
  std::string release = argv[4];
  int more = 0;
  if (release.rfind("ms:", 0) == 0) {
    size_t colon = release.find(':', 3);
    if (colon == std::string::npos) return 2;
    more = std::stoi(release.substr(3, colon - 3));
    release = release.substr(colon + 1);
  }
  // A test that writes the file and removes its folder at once can do both between two looks.
  std::filesystem::path folder = std::filesystem::path(release).parent_path();
  if (folder.empty()) folder = ".";
  for (int i = 0; i < 12000 && !std::filesystem::exists(release) && std::filesystem::exists(folder); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(more));
  SQLEndTran(SQL_HANDLE_DBC, dbc, argc == 6 ? SQL_ROLLBACK : SQL_COMMIT);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  SQLDisconnect(dbc);
  return 0;
}
