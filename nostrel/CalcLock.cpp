// The calculation lock. The file kind holds "<database file>.lck" open under an exclusive
// advisory lock (flock) while a step runs; the holder's computer, user and operation are written
// into it, so that a refused user learns who holds it, and a holder that ends releases it with its
// file descriptor. The table kind, the default on a database server, makes the table vosplck with
// the holder's row on a connection of its own: the server lets no other session drop a table that
// a live session made, so the next user cannot make it anew until the holder's connection ends
// (also when its process is killed). On a database file a table excludes nobody: there the table
// kind takes the lock file.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Calc.h"
#include "core/MessageBox.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "system/KillPoint.h"
#include "system/SysInfo.h"
#include "ui/CWinApp.h"

CVospLck::~CVospLck() {
  Unlock();
}

bool CVospLck::Init(CMWinVospDlg* owner, CDatabNet* db) {
  m_pOwner = owner;
  m_pDb = db;
  if (!db || !db->IsOpen()) return false;
  if (m_bInit) return m_nKind != 1 || !m_bServer || (m_pOwnDb && m_pOwnDb->IsOpen());
  m_bInit = true;
  int kind = 0;
  GetKeyValue(-1, "", "VospLockType", 0, kind);
  bool server = m_bServer = IsServerDatabase(db);
  if (kind == 0) kind = server ? 1 : 2;
  m_nKind = kind;
  CString name = db->GetDatabaseName();
  m_strFile = name + ".lck";
  if (kind != 1 || !server) return true;
  // The table kind's own connection to the same data source, open while the lock lives.
  CString source = db->GetConnect();
  m_pOwnDb = std::make_unique<CDatabNet>();
  if (m_pOwnDb->OpenNet(source.Left(5).CompareNoCase("ODBC;") == 0 ? source : "ODBC;" + source, 0) != 1) {
    m_pOwnDb.reset();
    return false;
  }
  return true;
}

// A database on a server is named by server, database or service in place of a file.
bool CVospLck::IsServerDatabase(CDatabNet* db) {
  CString connect = ";" + db->GetConnect() + ";";
  connect.MakeUpper();
  if (connect.Find(";DBQ=") >= 0) return false;
  return connect.Find(";SERVER=") >= 0 || connect.Find(";DATABASE=") >= 0 || connect.Find(";SERVICE=") >= 0;
}

bool CVospLck::LockTable(int operation) {
  CWaitCursor wait;
  if (!m_pOwnDb || !m_pOwnDb->IsOpen()) return false;
  m_bTableHeld = false;
  // A table left by a holder that has ended goes; one a live holder made stays.
  if (IsTable(m_pOwnDb.get(), "vosplck", "TABLE")) m_pOwnDb->ExecuteSQLNet("DROP TABLE [vosplck]");
  bool created = m_pOwnDb->ExecuteSQLNet(
                     "CREATE TABLE [vosplck] (COMPUTER VARCHAR(255), USERNM VARCHAR(255), OPERATION VARCHAR(255));") == 1;
  if (!created) {
    QueryRows rows;
    if (!ReadRows(m_pOwnDb.get(), "SELECT COMPUTER, USERNM, OPERATION FROM [vosplck]", rows))
      Refuse(NostrelText(IDS_LOCK_NO_ROW, "vosplck"));
    else if (!rows.empty() && rows[0].size() == 3)
      Refuse(NostrelText(IDS_LOCK_HELD, rows[0][0].GetString(), rows[0][1].GetString(), rows[0][2].GetString()));
    else
      Refuse(NostrelText(IDS_LOCK_NO_ROW, "vosplck"));
    return false;
  }
  if (m_pOwnDb->ExecuteSQLNet("DELETE FROM [vosplck]") != 1) return false;
  FillHolder(operation);
  CStringArray values;
  values.Add(m_strComputer.Left(255));
  values.Add(m_strUser.Left(255));
  values.Add(m_strOperation);
  CArray<int, int> asNumber;
  for (int i = 0; i < 3; ++i) asNumber.Add(0);
  // The holder's row only tells a refused user who holds the lock: the table is the lock.
  m_pOwnDb->ExecuteBoundNet("INSERT INTO [vosplck] (COMPUTER, USERNM, OPERATION) VALUES (?, ?, ?)", values, asNumber);
  m_bTableHeld = true;
  return true;
}

void CVospLck::FillHolder(int operation) {
  char host[256] = {0}, user[256] = {0};
  DWORD hn = sizeof host, un = sizeof user;
  GetComputerName(host, &hn);
  GetUserName(user, &un);
  m_strComputer = host;
  m_strUser = user;
  m_strOperation.Format("%d", operation);
}

namespace {
int g_refusals = 0;
}

int CVospLck::Refusals() {
  return g_refusals;
}

void CVospLck::Refuse(const CString& text) {
  ++g_refusals;
  m_strRefusal = text;
  AfxMessageBox(text, MB_ICONSTOP);
}

bool CVospLck::Lock(int operation) {
  if (operation == 4) return Unlock();
  m_strRefusal.Empty();
  if (m_nKind != 1 && m_nKind != 2) return true;
  const bool held = m_nKind == 1 && m_pOwnDb ? LockTable(operation) : LockFile(operation);
  if (held) ulm::KillPoint("calc-locked");
  return held;
}

bool CVospLck::LockFile(int operation) {
  if (m_fd >= 0) {
    close(m_fd);
    m_fd = -1;
  }
  int fd = open(m_strFile.GetString(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    Refuse(NostrelText(IDS_LOCK_FILE, m_strFile.GetString()));
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    char buf[1001] = {0};
    ssize_t got = pread(fd, buf, 1000, 0);
    close(fd);
    CString text(buf, got > 0 ? int(got) : 0);
    CStringArray fields;
    int pos = 0;
    while (fields.GetSize() < 3) {
      int semi = text.Find(';', pos);
      if (semi < 0) break;
      fields.Add(text.Mid(pos, semi - pos));
      pos = semi + 1;
    }
    if (got >= 6 && fields.GetSize() == 3 && !fields[0].IsEmpty())
      Refuse(NostrelText(IDS_LOCK_HELD, fields[0].GetString(), fields[1].GetString(), fields[2].GetString()));
    else
      Refuse(NostrelText(IDS_LOCK_FILE, m_strFile.GetString()));
    return false;
  }
  FillHolder(operation);
  CString content = m_strComputer + ";" + m_strUser + ";" + m_strOperation + ";";
  bool written = ftruncate(fd, 0) == 0 &&
                 pwrite(fd, content.GetString(), size_t(content.GetLength()), 0) == ssize_t(content.GetLength());
  m_fd = fd;
  return written;
}

bool CVospLck::Unlock() {
  if (m_fd >= 0) {
    close(m_fd);
    m_fd = -1;
  }
  // The table kind ends its connection, which lets the next user drop and make the table; the
  // next Init connects again.
  if (m_pOwnDb) {
    // Dropping its own table frees the lock at once; the end of the session would do so too, but
    // the server may notice it a moment later.
    if (m_bTableHeld) m_pOwnDb->ExecuteSQLNet("DROP TABLE [vosplck]");
    m_pOwnDb->Close();
    m_pOwnDb.reset();
    m_bInit = false;
  }
  m_bTableHeld = false;
  return true;
}
