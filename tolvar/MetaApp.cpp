// The application classes of the meta layer and their start-up: the registry of current bases,
// one meta database per region base, the main and meta bases opened, classifier 14 read.
#include "tolvar/MetaApp.h"

#include <unistd.h>

#include <climits>

#include "core/MessageBox.h"
#include "res/resource.h"
#include "semvolt/Creserv.h"
#include "semvolt/CurBases.h"
#include "system/SysInfo.h"
#include "tolvar/MetaDatabase.h"
#include "tolvar/MetaRecordsets.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "ui/CDialog.h"

namespace {
CZerendApp* g_zerendApp = nullptr;
}

void SetZerendApp(CZerendApp* pApp) { g_zerendApp = pApp; }
CZerendApp* GetZerendApp() { return g_zerendApp; }

// Returns null both before an application object exists and for a region without a base, so
// callers must test the result.
CZerendDatabase* GetRegDB(int region) {
  CZerendDatabase* db = nullptr;
  if (g_zerendApp && g_zerendApp->m_mapRegDB.Lookup(region, db)) return db;
  return nullptr;
}

BEGIN_MESSAGE_MAP(CTolvarApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
END_MESSAGE_MAP()

CTolvarApp::CTolvarApp() : m_dwStartTicks(GetTickCount()) {}
CTolvarApp::~CTolvarApp() = default;

BOOL CTolvarApp::InitInstance() {
  m_hCopyCursor = LoadCursor("IDP_COPY");
  m_strCmdLine = m_lpCmdLine ? CString(m_lpCmdLine) : CString();
  return GetMnevoIni() ? 1 : 0;
}

int CTolvarApp::ExitInstance() { return CWinApp::ExitInstance(); }

bool CTolvarApp::GetMnevoIni() { return SetMnevoIniDir(); }

void CTolvarApp::OnAppAbout() {
  CDialog about("IDD_ABOUT");
  about.DoModal();
}

CZerendApp::CZerendApp(bool useDAO) : m_bUseDAO(useDAO) { SetZerendApp(this); }

CZerendApp::~CZerendApp() {
  Done();
  // Only its own registration is withdrawn; an application object registered later stays in place.
  if (g_zerendApp == this) g_zerendApp = nullptr;
}

int CZerendApp::ExitInstance() {
  Done();
  return CTolvarApp::ExitInstance();
}

// Positions count from 1 in the order TraverseRegs listed the sources, and case is ignored: with
// "Main" and "North" listed, "NORTH" gives 2. An unlisted source gives -1.
int CZerendApp::FindSourceIndex(CString dsn) {
  int i = 1;
  for (POSITION pos = m_listDSN.GetHeadPosition(); pos; ++i)
    if (m_listDSN.GetNext(pos).CompareNoCase(dsn) == 0) return i;
  return -1;
}

int CZerendApp::newsrc(CString name, CString description, CString* path, CString file, HWND parent) {
  return m_pSrcCreator ? m_pSrcCreator->newsrc(name, description, path, file, parent) : 0;
}

int CZerendApp::PthDesYn(CString dsn, CString* p1, CString* p2, CString* p3, CString* p4) {
  return PthDesYn2(ODBCRgOp(), dsn, m_pSrcCreator ? m_pSrcCreator->m_nDBMS : 0, p1, p2, p3, p4);
}

// Retry goes round the loop again and Abort gives up at once. Ignore leaves the loop, but the base
// must still prove open below, so ignoring a failed open brings a second message and false.
bool CZerendApp::OpenWithRetry(CZerendDatabase* db, const CString& error) {
  for (;;) {
    try {
      db->Open();
    } catch (CDBException* e) {
      CString text = error + ", " + CStringRc(IDS_META_OPEN_ERROR) + ":" + "\n\n" + e->m_strError;
      // The exception is released only after its text has been copied into the message.
      e->Delete();
      int answer = AfxMessageBox(text, MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION);
      if (answer == IDABORT) return false;
      if (answer == IDRETRY) continue;
    }
    break;
  }
  if (!db->IsOpen()) {
    AfxMessageBox(error);
    return false;
  }
  return true;
}

bool CZerendApp::Init(bool useDAO) {
  m_bUseDAO = useDAO;
  m_strMainDSN = GetPPString(".\\mnevo.ini", "MarnShort", "Marn", "");
  // The starting folder is remembered here and restored after the source calls, before the
  // registry is opened. If it cannot be read, the restoring step is skipped.
  char cwd[PATH_MAX] = {0};
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
  delete m_pSrcCreator;
  m_pSrcCreator = new creserv;
  int r = m_pSrcCreator->initserv(m_strMainDSN.IsEmpty() ? nullptr : m_strMainDSN.GetString());
  // Below -1 the start fails; exactly -1 passes on to allsrc, which must return 0; other results
  // continue directly.
  if (r < -1) return false;
  if (r == -1) {
    HWND parent = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    if (m_pSrcCreator->allsrc(m_strMainDSN.IsEmpty() ? nullptr : m_strMainDSN.GetString(), parent) != 0)
      return false;
  }
  if (cwd[0] && chdir(cwd) != 0) return false;
  if (InitCurBases2(GetUniPathFlags(), nullptr) != 1) return false;
  // Set only after the registry has opened, so that Done closes it only in that case.
  m_bRegistryOpen = true;
  if (CDatabNet* main = GetCurDB(6)) main->Close();

  // A meta database of the main source, to learn the source's name as the driver reports it.
  CZerendDatabase temp(this, 0, "DSN=" + m_strMainDSN, CDatabase::useCursorLib);
  temp.m_nGroup = 6;
  CString error = CStringRc(IDS_META_MAIN_OPEN, 0, m_strMainDSN.GetString());
  if (!OpenWithRetry(&temp, error)) return false;
  CString dsn = GetDSN(temp.GetConnect());
  if (!dsn.IsEmpty()) m_strMainDSN = dsn;
  // Rewritten with the reported name, because TraverseRegs compares this string with the
  // registry's main base.
  temp.m_strOpenConnect = "DSN=" + m_strMainDSN;
  if (!TraverseRegs(&temp)) return false;
  temp.Close(true, true);
  // Must follow TraverseRegs, which fills the region map and sets the main region's number.
  m_pMainDB = GetRegDB(m_nMainRegion);

  // The meta base is not null here: TraverseRegs succeeds only after finding one.
  error = CStringRc(IDS_META_META_OPEN, 0, m_pMetaDB->m_strOpenConnect.GetString());
  if (!OpenWithRetry(m_pMetaDB, error)) return false;

  m_mapCodeNames.RemoveAll();
  CRZerendCodeName names(14, -1, true, false, 1);
  // If the classifier does not open, the map stays empty and the start still succeeds.
  if (names.IsOpen())
    for (; !names.IsEOF(); names.MoveNext()) m_mapCodeNames[names.m_nValueCode] = names.m_strValue;
  return true;
}

// Walks the registry and makes sure each region number has one database object in the map. Group 0
// marks the meta base and group 6 the main one; both must occur. A failure midway leaves the
// objects made so far in the map, where Done frees them.
bool CZerendApp::TraverseRegs(CZerendDatabase* mainDb) {
  m_listDSN.RemoveAll();
  POSITION pos = GetFirstRegPos();
  if (!pos) {
    AfxMessageBox(IDS_META_NO_MAIN);
    return false;
  }
  CString connect;
  bool sawMain = false, sawMeta = false;
  while (pos) {
    REGION2* reg = nullptr;
    GetNextReg(pos, reg);
    if (!reg) continue;
    // Region numbers from 0 to 5999 are accepted; one outside stops the whole start, not just its
    // entry.
    if (reg->NUMREG < 0 || reg->NUMREG >= 6000) {
      CString text;
      text.Format(CStringRc(IDS_META_BAD_REGION), reg->NUMREG);
      AfxMessageBox(text);
      return false;
    }
    CString name = reg->PATH;
    bool listed = false;
    for (POSITION p = m_listDSN.GetHeadPosition(); p;)
      if (m_listDSN.GetNext(p) == name) listed = true;
    if (!listed) m_listDSN.AddTail(name);
    // The string outlives the loop step, so a region with an empty path shares the source of the
    // last named one: paths "A" and "" both connect with "DSN=A". Its m_strDSN still stays empty.
    if (!name.IsEmpty()) connect = "DSN=" + name;
    CZerendDatabase* db = GetRegDB(reg->NUMREG);
    if (!db) {
      db = new CZerendDatabase(this, reg->NUMREG, connect, CDatabase::useCursorLib);
      // From here the map owns the object. A region met again reuses it with its first connect
      // string, and only the group and names below are renewed.
      m_mapRegDB[reg->NUMREG] = db;
    }
    db->m_nGroup = reg->GRUPREG;
    db->m_strRegName = reg->NAMREG;
    db->m_strDSN = name;
    if (reg->GRUPREG == 0) {
      m_nMetaRegion = reg->NUMREG;
      m_pMetaDB = db;
      sawMeta = true;
    } else if (reg->GRUPREG == 6) {
      // Case is ignored, so "DSN=Main" and "DSN=MAIN" count as the same source.
      if (upper(mainDb->m_strOpenConnect) != upper(db->m_strOpenConnect)) {
        CString text = CStringRc(IDS_META_MAIN_DIFFERS, 0, db->m_strOpenConnect.GetString(),
                                 mainDb->m_strOpenConnect.GetString());
        AfxMessageBox(text, MB_ICONSTOP);
        return false;
      }
      m_nMainRegion = reg->NUMREG;
      sawMain = true;
    }
  }
  if (!sawMain) {
    AfxMessageBox(IDS_META_NO_MAIN);
    return false;
  }
  if (!sawMeta) {
    AfxMessageBox(IDS_META_NO_META);
    return false;
  }
  return true;
}

bool CZerendApp::RZerendOpen(CTolvarRecordset* rs, int slot) {
  int region = GetCurRegNum(slot);
  if (region == -1) return false;
  CZerendDatabase* db = GetRegDB(region);
  if (!db) return false;
  // A recordset already tied to a database keeps it; the slot's database is given only to one that
  // has none.
  if (!rs->GetZDB()) rs->Init(db);
  return rs->Open(true);
}

// Runs from both ExitInstance and the destructor. Each pointer, the map and the flag are reset, so
// the second run finds nothing to release.
void CZerendApp::Done() {
  delete m_pSrcCreator;
  m_pSrcCreator = nullptr;
  for (POSITION pos = m_mapRegDB.GetStartPosition(); pos;) {
    int region = 0;
    CZerendDatabase* db = nullptr;
    // Steps to the next entry before the object is deleted; the map keeps the stale pointers until
    // RemoveAll.
    m_mapRegDB.GetNextAssoc(pos, region, db);
    delete db;
  }
  m_mapRegDB.RemoveAll();
  // Both point to objects the map owned, so they are cleared and not deleted again.
  m_pMainDB = m_pMetaDB = nullptr;
  if (m_bRegistryOpen) DoneCurBases();
  m_bRegistryOpen = false;
}
