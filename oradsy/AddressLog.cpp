// The address log: a trace of the address input, appended to "<base>Address.log" beside the
// address base while the setting AddrMes of ./mnevo.ini is on. One handle per process: opening the
// log while it is open writes a new header into the same file. The file is in code page 1251 with
// CR LF line ends, as the other text files of the system.
#include <cstdio>

#include "oradsy/Services.h"
#include "system/CodePage.h"
#include "system/Profile.h"
#include "system/SysInfo.h"
#include "tolvar/DbmsInfo.h"
#include "ui/CWinApp.h"

namespace {

FILE* g_log = nullptr;

const char* const kSeparator =
    "------------------------------------------------------------------------------";
const char* const kClosing = "******************************************************************************";

// The text as the file keeps it: code page 1251, every line end CR LF.
void Put(const CString& text) {
  if (!g_log) return;
  std::string out;
  for (char c : ulm::ToCodePage(text.str(), 1251)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  std::fwrite(out.data(), 1, out.size(), g_log);
  std::fflush(g_log);
}

// A base whose reported name is no file: one on a server, named by its schema.
bool OnServer(const CString& name) {
  CString file = name;
  if (file.Right(4).MakeLower() != ".mdb") file += ".mdb";
  FILE* f = std::fopen(file.GetString(), "rb");
  if (f) std::fclose(f);
  return f == nullptr;
}

}  // namespace

int AddrMesSetting() {
  return int(GetPrivateProfileInt("GLOBAL", "AddrMes", 0, "./mnevo.ini"));
}

bool LogHeaderLine(CDatabNet* base, CString* name, CString* header) {
  if (!base || !base->IsOpen()) return false;
  *name = base->GetDatabaseName();
  unsigned long size = 0;
  // A base on a server: its schema names the log; the driver offers no size of the server's
  // database, so TWN is 0 there.
  long reclaim = 0;
  if (!OnServer(*name) && !GetCRSA(*name, &size, reclaim)) return false;
  char computer[1000] = "", user[1000] = "";
  DWORD n = sizeof computer;
  GetComputerName(computer, &n);
  n = sizeof user;
  GetUserName(user, &n);
  header->Format("   *** TWN=%ld  -  Имя компьютера %s Имя пользователя %s ***\n", long(size), computer,
                 user);
  return true;
}

bool OpenAddressLog(CDatabNet* base) {
  CString name, header;
  if (!LogHeaderLine(base, &name, &header)) return false;
  if (!g_log) g_log = std::fopen((name + "Address.log").GetString(), "ab+");
  if (!g_log) return false;
  Put(header + "\n");  // E1
  Put("\n");           // E2
  return true;
}

bool AddressLogOpen() {
  return g_log != nullptr;
}

void AddressLogEntry(const CString& text, bool separator, bool box) {
  if (!g_log) return;
  if (box && AddrMesSetting() == 2) AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
  Put(text.Right(1) == "\n" ? text : text + "\n");
  if (separator) Put(CString(kSeparator) + "\n");
}

void CloseAddressLog(const CString& header, const CString& statement) {
  if (!g_log) return;
  if (AddrMesSetting() == 2) AfxMessageBox(statement, MB_ICONEXCLAMATION | MB_OK);
  Put(header);
  Put(statement + "\n\n");
  Put(CString(kClosing) + "\n");
  std::fclose(g_log);
  g_log = nullptr;
}
