// Cloning the bases of the current region into a new, empty region: the five files copied under
// new names, a data source, a region row, a link row and a meta description for each, the meta
// tool's linking of the new network base, and the new bases emptied and compacted.
#include <algorithm>
#include <climits>
#include <iterator>
#include <map>

#include "Falsorn.h"
#include "core/Debug.h"
#include "falsorn/Falsorn.h"
#include "falsorn/RegionTables.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "system/FileSystem.h"
#include "system/Profile.h"
#include "ui/CDialog.h"
#include "ui/CWinApp.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"

namespace {

// The five bases of a region in the dialog's order, with their groups and edits.
enum { kNames, kTown, kNet, kImage, kCalc, kBases };
const int kGroups[kBases] = {1, 2, 4, 14, 16};
const int kDescrEdit[kBases] = {IDC_CLON_DESCR1, IDC_CLON_DESCR2, IDC_CLON_DESCR4, 0, 0};
const int kDsnEdit[kBases] = {IDC_CLON_DSN1, IDC_CLON_DSN2, IDC_CLON_DSN4, IDC_CLON_DSN14, IDC_CLON_DSN16};
const int kFileEdit[kBases] = {IDC_CLON_FILE1, IDC_CLON_FILE2, IDC_CLON_FILE4, IDC_CLON_FILE14,
                               IDC_CLON_FILE16};

struct OldBase {
  CString dsn, name, path, file, ext;
  bool resolved = false;
  ServerBase server;  // a base on a server: its file is its schema (path and file), no extension
  // Takes the place of the base it shares a source or a file with.
  void Share(const OldBase& lead) {
    path = lead.path, file = lead.file, ext = lead.ext, server = lead.server;
  }
};

}  // namespace

class CClonBasDlg : public CDialog {
 public:
  CClonBasDlg() : CDialog(IDD_CLONBAS), m_reg(CBaseRegistrar::Clone) {}
  ~CClonBasDlg() override { CloseSets(); }
  // Preparation; 0 when the dialog cannot be shown.
  int Prepare();
  void CloseSets();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Dialog data: texts of the edits.
  CString m_descr[kBases], m_dsn[kBases], m_file[kBases], m_folder;

 private:
  bool Resolve(OldBase& b);
  bool IsRegistered(const CString& dsn) const;
  bool DescriptionUsed(const CString& text);
  bool SourceUsed(const CString& text);
  bool CheckEdit(int id);
  bool CopyBase(int base, const CString& to, const CString& folder);
  CBaseRegistrar::Row RowOf(int base) const;
  bool Clear(int base, const CString& description, int number, const CString& dsn);

  CBaseRegistrar m_reg;
  CString m_startDir;
  int m_cn = 0, m_twCn = 0, m_numOld[kBases] = {};
  OldBase m_old[kBases];
  int m_new[kBases] = {};
  int m_typsysNet = 0, m_typsysTown = 0;
  bool m_hasRect = false;
  long m_xmax = 0, m_xmin = 0, m_ymax = 0, m_ymin = 0;
  int m_lenName = 0, m_lenDsn = 0;
  // A folder for new files is asked for only when a base of the region is a file (not a schema).
  bool m_needFolder = false;
  CNRegionG* m_pRegions = nullptr;
  // Set from the start of a cloning on: an edit that loses the focus while the tools run or the
  // dialog closes is not checked (the new rows would name its own text as taken).
  bool m_cloning = false;
};

bool CClonBasDlg::IsRegistered(const CString& dsn) const {
  for (int i = 0; i < m_reg.m_serv.m_sources.GetSize(); ++i)
    if (m_reg.m_serv.m_sources[i] == dsn) return true;
  return false;
}

bool CClonBasDlg::Resolve(OldBase& b) {
  for (int i = 0; i < m_reg.m_serv.m_sources.GetSize(); ++i)
    if (m_reg.m_serv.m_sources[i] == b.dsn && i < m_reg.m_serv.m_sourceDrivers.GetSize())
      m_reg.m_serv.m_strDriver = m_reg.m_serv.m_sourceDrivers[i];
  // A base on a server is its schema: the new one is a schema of the same database.
  b.server = ServerBaseOf(b.dsn);
  if (b.server.IsServer()) {
    b.path = b.file = b.server.schema;
    b.ext.Empty();
    b.resolved = true;
    return true;
  }
  HKEY key = OpenOdbcIniKey();
  CString descr, server;
  int r = PthDesYn(key, b.dsn, 1, &b.path, &descr, &server);
  if (key) RegCloseKey(key);
  if (r != 0) {
    FalsornMessage(FalsornText(IDS_FILE_NOT_FOUND) + b.path, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The extension is found without regard to case; the path keeps its own case, since file names
  // here are case-sensitive.
  int ext = ExtensionPosition(b.path);
  CString head = ext > 0 ? b.path.Left(ext) : b.path;
  int slash = std::max(head.ReverseFind('\\'), head.ReverseFind('/'));
  m_folder = head.Left(slash + 1);
  b.file = head.Mid(slash + 1);
  b.ext = ext > 0 ? b.path.Mid(ext) : CString();
  b.resolved = true;
  return true;
}

int CClonBasDlg::Prepare() {
  char main[50] = {};
  GetPrivateProfileString("MARNSHORT", "MARN", "", main, sizeof main, "./mnevo.ini");
  char dir[4096] = {};
  GetCurrentDirectory(sizeof dir, dir);
  m_startDir = dir;
  m_cn = GetCurCnNum();
  m_twCn = GetCurTwnCnNum();
  m_numOld[kNames] = GetCurRegNum(1);
  m_numOld[kTown] = GetCurTwnNum();
  m_numOld[kNet] = GetCurRegNum(4);
  m_numOld[kImage] = GetCurRegNum(14);
  m_numOld[kCalc] = GetCurRegNum(16);
  for (int i = 0; i < kBases; ++i) m_old[i].dsn = GetCurRegDSN(kGroups[i]);
  m_old[kNames].name = GetCurRegName(1);
  m_old[kTown].name = GetCurRegName(2);
  m_old[kNet].name = GetCurRegName(4);
  m_reg.m_pMainDb = GetCurDB(6);
  if (!m_reg.m_pMainDb || m_reg.m_serv.initserv(main) < 0) {
    FalsornMessage(FalsornText(IDS_NO_MAIN_SOURCE), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  const int mainKind = m_reg.m_serv.m_nDBMS;
  // A region whose names or network source is not registered has no file to copy.
  if (!IsRegistered(m_old[kNames].dsn)) {
    FalsornMessage(FalsornText(IDS_SOURCE_MISSING) + m_old[kNames].dsn, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  if (mainKind != 1) return 0;
  // Each dependent base shares its leader's file when it names the same source or its own cannot
  // be resolved.
  auto follow = [&](int lead, int dependent) {
    OldBase& d = m_old[dependent];
    const OldBase& l = m_old[lead];
    if (d.dsn == l.dsn || !l.resolved) {
      if (d.dsn == l.dsn) {
        d.Share(l);
        d.resolved = l.resolved;
      }
      return;
    }
    if (!IsRegistered(d.dsn)) return;
    if (!Resolve(d)) {
      d.dsn = l.dsn;
      d.Share(l);
      d.resolved = true;
    }
  };
  if (Resolve(m_old[kNames])) follow(kNames, kTown);
  if (!IsRegistered(m_old[kNet].dsn)) {
    FalsornMessage(FalsornText(IDS_SOURCE_MISSING) + m_old[kNet].dsn, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  if (Resolve(m_old[kNet])) {
    follow(kNet, kImage);
    follow(kNet, kCalc);
  }
  for (int i = 0; i < kBases; ++i) {
    if (!m_old[i].server.IsServer()) m_needFolder = true;
    m_file[i] = m_old[i].file + "_NEW";
    m_dsn[i] = m_old[i].dsn + "_NEW";
    if (i <= kNet) m_descr[i] = m_old[i].name + "_NEW";
  }
  CMetaFieldG lengths(m_reg.m_pMainDb);
  m_lenName = lengths.GetFieldLen(GetCurRegNum(6), 98, 3);
  m_lenDsn = lengths.GetFieldLen(GetCurRegNum(6), 98, 4);
  if (m_lenName > 0) {
    for (int i = kNames; i <= kTown; ++i)
      if (m_descr[i].GetLength() > m_lenName) m_descr[i] = m_descr[i].Left(m_lenName);
    m_descr[kNet] = m_descr[kNet].Left(std::max(0, m_lenName - 20));
  }
  if (m_lenDsn > 0)
    for (int i = 0; i < kBases; ++i) m_dsn[i] = m_dsn[i].Left(m_lenDsn);
  try {
    m_pRegions = new CNRegionG(m_reg.m_pMainDb);
    if (m_pRegions->OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) != 1) return 0;
    CRegLinkG net(m_reg.m_pMainDb);
    net.m_strFilter.Format("NUMREG=%d", m_numOld[kNet]);
    if (net.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1 && !net.IsEOF())
      m_typsysNet = net.m_TYPSYS;
    CCityLinkG town(m_reg.m_pMainDb);
    town.m_strFilter.Format("NUMREG=%d", m_numOld[kTown]);
    if (town.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1 && !town.IsEOF()) {
      m_typsysTown = town.m_TYPSYS;
      m_hasRect = town.m_hasRect && !town.IsFieldNull(&town.m_XMIN);
      m_xmax = town.m_XMAX, m_xmin = town.m_XMIN, m_ymax = town.m_YMAX, m_ymin = town.m_YMIN;
    }
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    return 0;
  }
  return 1;
}

void CClonBasDlg::CloseSets() {
  if (m_pRegions) {
    if (m_pRegions->IsOpen()) m_pRegions->Close();
    delete m_pRegions;
    m_pRegions = nullptr;
  }
}

void CClonBasDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int i = 0; i < kBases; ++i) {
    if (kDescrEdit[i]) DDX_Text(pDX, kDescrEdit[i], m_descr[i]);
    DDX_Text(pDX, kDsnEdit[i], m_dsn[i]);
    DDX_Text(pDX, kFileEdit[i], m_file[i]);
  }
  DDX_Text(pDX, IDC_CLON_FOLDER, m_folder);
}

BOOL CClonBasDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto limit = [&](int id, int len) {
    if (len > 0) SendDlgItemMessage(id, EM_LIMITTEXT, WPARAM(len), 0);
  };
  limit(IDC_CLON_DESCR1, m_lenName);
  limit(IDC_CLON_DESCR2, m_lenName);
  limit(IDC_CLON_DESCR4, m_lenName > 20 ? m_lenName - 20 : (m_lenName > 0 ? 1 : 0));
  for (int id : kDsnEdit) limit(id, m_lenDsn);
  const bool townShared = m_old[kTown].dsn == m_old[kNames].dsn;
  GetDlgItem(IDC_CLON_DSN2)->EnableWindow(!townShared);
  GetDlgItem(IDC_CLON_FILE2)->EnableWindow(!townShared);
  GetDlgItem(IDC_CLON_DSN14)->EnableWindow(m_old[kImage].dsn != m_old[kNet].dsn);
  GetDlgItem(IDC_CLON_FILE14)->EnableWindow(m_old[kImage].dsn != m_old[kNet].dsn);
  GetDlgItem(IDC_CLON_DSN16)->EnableWindow(m_old[kCalc].dsn != m_old[kNet].dsn);
  GetDlgItem(IDC_CLON_FILE16)->EnableWindow(m_old[kCalc].dsn != m_old[kNet].dsn);
  // The bases of a region on a server become schemas there: no folder to choose.
  GetDlgItem(IDC_CLON_FOLDER)->EnableWindow(m_needFolder);
  GetDlgItem(IDC_CLON_BROWSE)->EnableWindow(m_needFolder);
  return TRUE;
}

bool CClonBasDlg::DescriptionUsed(const CString& text) {
  CNRegionG rs(m_reg.m_pMainDb);
  if (rs.OpenWithText("NAMREG=?", text) != 1) return false;
  bool used = !rs.IsEOF();
  rs.Close();
  if (used) FalsornMessage(FalsornText(IDS_DESCR_USED) + "'" + text + "'", MB_OK | MB_ICONEXCLAMATION);
  return used;
}

bool CClonBasDlg::SourceUsed(const CString& text) {
  CNRegionG rs(m_reg.m_pMainDb);
  if (rs.OpenWithText("PATH=?", text) != 1) return false;
  bool used = !rs.IsEOF();
  rs.Close();
  if (used) FalsornMessage(FalsornText(IDS_SOURCE_USED) + "'" + text + "'", MB_OK | MB_ICONEXCLAMATION);
  return used;
}

// The check of an edit as it loses the focus; true when it passes.
bool CClonBasDlg::CheckEdit(int id) {
  if (m_cloning) return true;
  UpdateData(TRUE);
  for (int i = kNames; i <= kNet; ++i) {
    if (id == kDescrEdit[i]) {
      if (DescriptionUsed(m_descr[i])) return false;
      if (i == kNames && m_old[kNames].name == m_old[kTown].name) SetDlgItemText(IDC_CLON_DESCR2, m_descr[i]);
      return true;
    }
    if (id == kDsnEdit[i]) {
      if (SourceUsed(m_dsn[i])) return false;
      if (i == kNames && m_old[kTown].dsn == m_old[kNames].dsn) SetDlgItemText(IDC_CLON_DSN2, m_dsn[i]);
      if (i == kNet) {
        if (m_old[kImage].dsn == m_old[kNet].dsn) SetDlgItemText(IDC_CLON_DSN14, m_dsn[i]);
        if (m_old[kCalc].dsn == m_old[kNet].dsn) SetDlgItemText(IDC_CLON_DSN16, m_dsn[i]);
      }
      return true;
    }
    if (id == kFileEdit[i]) {
      if (m_file[i].Find('.') > 0) {
        FalsornMessage(FalsornText(IDS_NO_EXTENSION), MB_OK | MB_ICONEXCLAMATION);
        return false;
      }
      if (i == kNames && m_old[kNames].file == m_old[kTown].file) SetDlgItemText(IDC_CLON_FILE2, m_file[i]);
      if (i == kNet) {
        if (m_old[kImage].file == m_old[kNet].file) SetDlgItemText(IDC_CLON_FILE14, m_file[i]);
        if (m_old[kCalc].file == m_old[kNet].file) SetDlgItemText(IDC_CLON_FILE16, m_file[i]);
      }
      return true;
    }
  }
  if (id == IDC_CLON_FOLDER) {
    CString folder = m_folder;
    folder.Trim();
    if (!folder.IsEmpty() && !FolderExists(folder)) {
      FalsornMessage(FalsornText(IDS_FOLDER_MISSING), MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  }
  return true;
}

BOOL CClonBasDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == EN_KILLFOCUS) {
    CheckEdit(id);
    return TRUE;
  }
  if (id == IDC_CLON_BROWSE && HIWORD(wParam) == BN_CLICKED) {
    BrowseFolderInto(this, IDC_CLON_FOLDER);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// The copy rule: a target that exists is written over only when the user says so. A base on a
// server is copied into a new schema of its database; a schema that exists is never written over.
bool CClonBasDlg::CopyBase(int base, const CString& to, const CString& folder) {
  const OldBase& b = m_old[base];
  if (b.server.IsServer())
    return CopyServerBase(m_reg.m_serv.m_strDriver, b.dsn, b.server, to, m_startDir, this);
  const bool copied = CopyBaseFile(b.path, to);
  if (!copied) FalsornMessage(FalsornText(IDS_NO_ROOM) + "'" + folder + "'", MB_OK | MB_ICONEXCLAMATION);
  return copied;
}

CBaseRegistrar::Row CClonBasDlg::RowOf(int base) const {
  CBaseRegistrar::Row row;
  row.metaSource = m_numOld[base];
  row.server = m_old[base].server;
  switch (kGroups[base]) {
    case 1:
      row.typbase = 1;
      break;
    case 2:
      row.link = 2;
      row.linkCn = m_twCn;
      row.linkTw = m_new[kNames];
      row.typsys = m_typsysTown;
      row.hasRect = m_hasRect;
      row.xmax = m_xmax, row.xmin = m_xmin, row.ymax = m_ymax, row.ymin = m_ymin;
      break;
    case 4:
      row.typbase = 1;
      row.parent = -1;
      row.link = 4;
      row.linkCn = m_cn;
      row.linkTw = m_new[kTown];
      row.typsys = m_typsysNet;
      break;
    default:
      row.link = 4;
      row.linkCn = m_new[kNet];
      row.linkTwNull = true;
      break;
  }
  return row;
}

// Empties a new base's tables (but those the meta base keeps); false when the base does not open.
bool CClonBasDlg::Clear(int base, const CString& description, int number, const CString& dsn) {
  CDatabNet db;
  if (db.OpenNet(dsn, 0) != 1) {
    FalsornMessage(FalsornText(IDS_NOT_CLEARED, (const char*)description), MB_OK | MB_ICONINFORMATION);
    return false;
  }
  try {
    CMetaTableG tables(m_reg.m_pMainDb);
    tables.m_strFilter.Format("NUMREG=%d", number);
    if (sOpen(&tables, 1) == 1) {
      // The base is emptied in one transaction: one write of its file instead of one per table.
      const bool inTrans = db.BeginTrans() != FALSE;
      // The tables of the network kind that the meta base marks NoClean keep their rows: their
      // numbers, read once (a table the meta base describes twice is kept when its first row says so).
      std::map<int, bool> noClean;
      if (base == kNet && GetCurDB(0)) {
        CMetaTableG kinds(GetCurDB(0));
        if (kinds.m_hasNoClean && kinds.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
          for (; !kinds.IsEOF(); kinds.MoveNext())
            noClean.emplace(kinds.m_Table_ID, kinds.m_NoClean != FALSE);
          kinds.Close();
        }
      }
      for (; !tables.IsEOF(); tables.MoveNext()) {
        if (db.isTable(tables.m_TableName) < 0) continue;
        auto kept = noClean.find(tables.m_Table_ID);
        if (kept != noClean.end() && kept->second) continue;
        db.ExecuteSQLNet("DELETE * FROM " + tables.m_TableName + ";");
      }
      tables.Close();
      if (inTrans) db.CommitTrans();
    }
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
  }
  db.Close();
  return true;
}

void CClonBasDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  int highest = 0;
  try {
    m_pRegions->m_strFilter.Empty();
    m_pRegions->m_strSort = "NUMREG DESC";
    if (m_pRegions->RequeryNet() == 1 && !m_pRegions->IsEOF()) highest = m_pRegions->m_NUMREG;
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    return;
  }
  for (int i = kNames; i <= kNet; ++i) {
    if (DescriptionUsed(m_descr[i]) || SourceUsed(m_dsn[i])) return;
    if (m_file[i].Find('.') > 0) {
      FalsornMessage(FalsornText(IDS_NO_EXTENSION), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  // A data source of the user's that no region names is not taken over either: the new base would
  // read (and empty) the file it names. Nothing is copied yet.
  for (int i = 0; i < kBases; ++i)
    if (m_reg.SourceTaken(m_dsn[i])) {
      FalsornMessage(FalsornText(IDS_SOURCE_USED) + "'" + m_dsn[i] + "'", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  CWaitCursor wait;
  CString folder = m_folder;
  if (m_needFolder && !TakeTargetFolder(folder)) return;
  // A new base's file, or on a server its schema.
  CString target[kBases];
  for (int i = 0; i < kBases; ++i)
    target[i] = m_old[i].server.IsServer() ? m_file[i] : folder + m_file[i] + m_old[i].ext;
  // What a removal may delete: a file, never a schema's name.
  auto fileOf = [&](int i) { return m_old[i].server.IsServer() ? CString() : target[i]; };
  bool ok[kBases] = {};
  m_reg.m_hOwner = m_hWnd;
  // Checks of the edits rest while the cloning runs; a cloning that stops early wakes them again.
  m_cloning = true;
  struct Resting {
    bool& flag;
    bool done = false;
    ~Resting() { flag = done; }
  } resting{m_cloning};
  // The files (or schemas) this cloning copied: a removal takes only those away.
  bool copied[kBases] = {};
  auto copy = [&](int i) { return copied[i] = CopyBase(i, target[i], folder); };
  // A copy that fails ends the cloning with nothing of it left: every base it registered so far
  // goes again with the files it copied, and the dialog stays open for another try.
  auto undoRegistered = [&] {
    for (int i = kBases; i-- > 0;)
      if (ok[i]) m_reg.RemoveBase(m_new[i], m_dsn[i], copied[i] ? fileOf(i) : CString(), kGroups[i]);
  };
  // Town names.
  m_new[kNames] = highest + 1;
  if (!copy(kNames)) return;
  ok[kNames] = m_reg.RegisterBase(m_dsn[kNames], m_descr[kNames], target[kNames], m_new[kNames], 1,
                                  RowOf(kNames)) == 1;
  if (!ok[kNames]) m_reg.RemoveBase(m_new[kNames], m_dsn[kNames], fileOf(kNames), 1);
  // Town: its file is copied only once it is registered, and only when it is not the names file.
  if (ok[kNames]) {
    m_new[kTown] = m_new[kNames] + 1;
    ok[kTown] =
        m_reg.RegisterBase(m_dsn[kTown], m_descr[kTown], target[kTown], m_new[kTown], 2, RowOf(kTown)) == 1;
    const bool ownFile = m_old[kTown].path != m_old[kNames].path;
    if (!ok[kTown]) {
      m_reg.RemoveBase(m_new[kNames], m_dsn[kNames], fileOf(kNames), 1);
      ok[kNames] = false;
      // Its own file is not copied yet: what lies at its target is not the clone's to delete.
      m_reg.RemoveBase(m_new[kTown], m_dsn[kTown], CString(), 2);
    } else if (ownFile && !copy(kTown)) {
      undoRegistered();
      return;
    }
  }
  // Network.
  m_new[kNet] = m_new[kNames] + 2;
  if (!copy(kNet)) {
    undoRegistered();
    return;
  }
  ok[kNet] = m_reg.RegisterBase(m_dsn[kNet], m_descr[kNet], target[kNet], m_new[kNet], 4, RowOf(kNet)) == 1;
  if (!ok[kNet]) m_reg.RemoveBase(m_new[kNet], m_dsn[kNet], fileOf(kNet), 4);
  const CString suffix[kBases] = {"", "", "", FalsornText(IDS_IMAGE_SUFFIX), FalsornText(IDS_CALC_SUFFIX)};
  for (int i = kImage; i <= kCalc && ok[kNet]; ++i) {
    m_new[i] = m_new[kNet] + (i == kImage ? 1 : 2);
    const bool ownFile = m_old[i].path != m_old[kNet].path;
    ok[i] = m_reg.RegisterBase(m_dsn[i], m_descr[kNet] + suffix[i], ownFile ? target[i] : target[kNet],
                               m_new[i], kGroups[i], RowOf(i)) == 1;
    if (!ok[i]) {
      m_reg.RemoveBase(m_new[kNet], m_dsn[kNet], fileOf(kNet), 4);
      if (i == kCalc)
        m_reg.RemoveBase(m_new[kImage], m_dsn[kImage],
                         m_old[kImage].path != m_old[kNet].path ? fileOf(kImage) : CString(), 14);
      m_reg.RemoveBase(m_new[i], m_dsn[i], CString(), kGroups[i]);  // its file is not copied yet
      ok[kNet] = ok[kImage] = false;
      break;
    }
    if (ownFile && !copy(i)) {
      undoRegistered();
      return;
    }
  }
  // The network base's links and the image base's are written by two runs of the meta tool at once
  // (each writes its own base). Meanwhile the bases it does not write are emptied and compacted;
  // the network and image bases follow when it has ended. A file (or schema) is compacted once,
  // when every base in it is emptied.
  CToolBatch meta(m_startDir, this);
  const bool imageOwnFile = m_old[kImage].path != m_old[kNet].path;
  if (ok[kNet]) {
    CString line;
    line.Format("meta.exe /link%d", m_new[kNet]);
    meta.Start(line);
    if (ok[kImage] && imageOwnFile) {
      line.Format("meta.exe /link%d", m_new[kImage]);
      meta.Start(line);
    }
  }
  // Where each new base lies: a base in its leader's file lies in the leader's new file.
  CString place[kBases];
  for (int i = 0; i < kBases; ++i) {
    const bool shared = (i == kTown && m_old[kTown].path == m_old[kNames].path) ||
                        ((i == kImage || i == kCalc) && m_old[i].path == m_old[kNet].path);
    place[i] = shared ? target[i == kTown ? kNames : kNet] : target[i];
  }
  auto metaWrites = [&](int i) {
    return ok[kNet] && (place[i] == place[kNet] || (ok[kImage] && imageOwnFile && place[i] == place[kImage]));
  };
  bool emptied[kBases] = {}, opened[kBases] = {};
  auto emptyAndCompact = [&](int i) {
    emptied[i] = true;
    if (!ok[i]) return;
    const CString description = i <= kNet ? m_descr[i] : m_descr[kNet] + suffix[i];
    opened[i] = Clear(i, description, m_new[i], m_dsn[i]);
    // The file is compacted after the last of its bases, when one of them opened.
    bool any = false;
    for (int j = 0; j < kBases; ++j) {
      if (!ok[j] || place[j] != place[i]) continue;
      if (!emptied[j]) return;
      any |= opened[j];
    }
    if (!any) return;
    // Compacted here, through the driver this process has loaded: a tool's start costs more than
    // compacting an emptied base. On a server the file is the schema.
    ServerBase schema = m_old[i].server;
    if (schema.IsServer()) schema.schema = place[i];
    CompactBase(m_reg.m_serv.m_strDriver, place[i], schema);
  };
  const int order[kBases] = {kNames, kTown, kImage, kCalc, kNet};
  for (int i : order)
    if (!metaWrites(i)) emptyAndCompact(i);
  meta.Wait();
  for (int i : order)
    if (!emptied[i]) emptyAndCompact(i);
  resting.done = true;
  // A base that could not be registered is not there: the clone is not reported as made.
  if (std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
    FalsornMessage(FalsornText(IDS_BASE_CREATED), MB_OK | MB_ICONINFORMATION);
  else
    FalsornMessage(FalsornText(IDS_BASE_PARTLY_CREATED), MB_OK | MB_ICONEXCLAMATION);
  EndDialog(IDOK);
}

int DlgClonBas(void) {
  FalsornResources();
  {
    CClonBasDlg dlg;
    if (dlg.Prepare() != 1) return 0;
    dlg.DoModal();
  }
  DoneCurBases();
  return 1;
}
