// The calculation lock. The file kind holds "<database file>.lck" open under an exclusive
// advisory lock (flock) while a step runs; the holder's computer, user and operation are written
// into it, so that a refused user learns who holds it, and a holder that ends releases it with its
// file descriptor. The table kind keeps its row in vosplck on a connection of its own and, since
// an open table does not exclude anyone on a file database, holds the same file lock beside the
// database as well.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Calc.h"
#include "core/MessageBox.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "system/SysInfo.h"

CVospLck::~CVospLck() {
  Unlock();
}

bool CVospLck::Init(CMWinVospDlg* owner, CDatabNet* db) {
  m_pOwner = owner;
  m_pDb = db;
  if (!db || !db->IsOpen()) return false;
  if (m_bInit) return true;
  m_bInit = true;
  int kind = 0;
  GetKeyValue(-1, "", "VospLockType", 0, kind);
  if (kind == 0) kind = 2;  // our bases are files: the lock file
  m_nKind = kind;
  CString name = db->GetDatabaseName();
  m_strFile = name + ".lck";
  return true;
}

void CVospLck::Refuse(const CString& text) {
  m_strRefusal = text;
  AfxMessageBox(text, MB_ICONSTOP);
}

bool CVospLck::Lock(int operation) {
  if (operation == 4) return Unlock();
  m_strRefusal.Empty();
  if (m_nKind != 1 && m_nKind != 2) return true;
  return LockFile(operation);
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
  char host[256] = {0}, user[256] = {0};
  DWORD hn = sizeof host, un = sizeof user;
  GetComputerName(host, &hn);
  GetUserName(user, &un);
  m_strComputer = host;
  m_strUser = user;
  m_strOperation.Format("%d", operation);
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
  return true;
}
