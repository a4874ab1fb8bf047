// The template bases beside the current network region: copies of its network base, with its image
// and calculation bases, entered under the region's root with their own data sources and meta
// descriptions. The dialog lists them, creates one from the current region's files, deletes one
// with its dependent bases and re-creates the data sources of one.
#include <climits>
#include <vector>

#include "Falsorn.h"
#include "falsorn/Falsorn.h"
#include "falsorn/RegionTables.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "system/FileSystem.h"
#include "system/Profile.h"
#include "ui/CDialog.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"

namespace {

// A base of the current region that a new template copies.
struct CurrentBase {
  int number = -1;
  CString dsn, path;  // on a server, path is the base's schema
  int root = -1;
  ServerBase server;
};

// A template base of the list.
struct TemplateBase {
  CString name, dsn, path, comment;  // path: the file, empty for a base on a server
  int number = 0;
};

// The file a template base gets: the old file's name, the new number and its extension, in folder.
CString TargetOf(const CString& oldPath, const CString& folder, int number) {
  const CString file = FileNameOfPath(oldPath);
  const int ext = ExtensionPosition(file);
  CString n;
  n.Format("%d", number);
  return ext > 0 ? folder + file.Left(ext) + n + file.Mid(ext) : folder + file + n;
}

const int kMaxDescription = 50;

}  // namespace

class CModBasDlg : public CDialog {
 public:
  CModBasDlg() : CDialog(IDD_MODBAS), m_reg(CBaseRegistrar::Template) {}
  ~CModBasDlg() override;
  // 1 when the dialog is to be shown; else the export's result (0 or 1) goes to *result.
  bool Prepare(int* result);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnOK() override;

 private:
  static int RootOf(const CNRegionG& row);
  bool Lookup(CurrentBase& base, int number);
  bool FindFile(const CString& dsn, CString* path, bool takeDriver, ServerBase* server = nullptr);
  bool CopyBase(const CurrentBase& from, const CString& target);
  bool DecideOfficeMode();
  void Fill(int sort);
  void SelectLast();
  int Selected() const;
  std::vector<int> Dependents(int number);
  CBaseRegistrar::Row RowOf(int parent, int root, int metaSource) const;
  void Create();
  void Delete();
  void Configure();
  bool Reconfigure(const CString& dsn, const CString& name, int number);
  bool SourceRegistered(const CString& dsn) const;

  CBaseRegistrar m_reg;
  CDatabNet m_db;
  CNRegionG* m_pRegions = nullptr;
  CString m_startDir, m_currentName;
  int m_region = -1;
  CurrentBase m_net, m_image, m_calc;
  int m_cn = 0, m_tw = 0, m_typsys = 0;
  bool m_twNull = false;
  int m_highest = 0;
  bool m_office = false, m_hasCodOff = false;
  int m_personOff = 0, m_regionOff = 0;
  std::vector<TemplateBase> m_list;
  CListCtrl m_listCtrl;
};

CModBasDlg::~CModBasDlg() {
  if (m_pRegions) {
    if (m_pRegions->IsOpen()) m_pRegions->Close();
    delete m_pRegions;
  }
  if (m_db.IsOpen()) m_db.Close();
}

// A template base's root is its RootParent where the table has one; any other base is its own root.
int CModBasDlg::RootOf(const CNRegionG& row) {
  if (row.m_hasTypbase && row.m_TYPBASE == 3 && row.m_hasRootParent &&
      !row.IsFieldNull((void*)&row.m_RootParent))
    return row.m_RootParent;
  return row.m_NUMREG;
}

// The source name and root of a region's base; false when the region's row cannot be read.
bool CModBasDlg::Lookup(CurrentBase& base, int number) {
  base.number = number;
  if (number == m_region) {
    base.dsn = m_net.dsn;
    base.root = m_net.root;
    return true;
  }
  m_pRegions->m_strFilter.Format("NUMREG=%d", number);
  if (m_pRegions->RequeryNet() != 1) return false;
  base.dsn = m_pRegions->IsEOF() ? m_net.dsn : m_pRegions->m_PATH;
  base.root = m_pRegions->IsEOF() ? m_net.root : RootOf(*m_pRegions);
  return true;
}

// The file of a registered source, or on a server its schema (then *server holds the server's
// entries); the source's driver becomes the one new sources are made with.
bool CModBasDlg::FindFile(const CString& dsn, CString* path, bool takeDriver, ServerBase* server) {
  for (int i = 0; i < m_reg.m_serv.m_sources.GetSize(); ++i)
    if (m_reg.m_serv.m_sources[i] == dsn) {
      if (takeDriver && i < m_reg.m_serv.m_sourceDrivers.GetSize())
        m_reg.m_serv.m_strDriver = m_reg.m_serv.m_sourceDrivers[i];
      const ServerBase place = ServerBaseOf(dsn);
      if (server) *server = place;
      if (place.IsServer()) {
        *path = place.schema;
        return true;
      }
      HKEY key = OpenOdbcIniKey();
      CString descr, server;
      const int r = PthDesYn(key, dsn, 1, path, &descr, &server);
      if (key) RegCloseKey(key);
      return r == 0;
    }
  return false;
}

bool CModBasDlg::Prepare(int* result) {
  *result = 0;
  char main[50] = {};
  GetPrivateProfileString("MARNSHORT", "MARN", "", main, sizeof main, "./mnevo.ini");
  m_region = int(GetPrivateProfileInt("MARNSHORT", "NREGION", -1, "./mnevo.ini"));
  char dir[4096] = {};
  GetCurrentDirectory(sizeof dir, dir);
  m_startDir = dir;
  if (m_region < 0) {
    FalsornMessage(FalsornText(IDS_NO_NREGION_KEY_HEAD) + FalsornText(IDS_NO_NREGION_KEY),
                   MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const int image = GetCurRegNum(14), calc = GetCurRegNum(16);
  if (m_reg.m_serv.initserv(main) < 0) {
    FalsornMessage(FalsornText(IDS_NO_MAIN_SOURCE), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (m_db.OpenNet(main, 0) != 1) return false;
  m_reg.m_pMainDb = &m_db;
  try {
    m_pRegions = new CNRegionG(&m_db);
    m_pRegions->m_strFilter.Format("NUMREG=%d", m_region);
    if (m_pRegions->OpenNet("", CRecordset::none, "", CRecordset::snapshot) != 1) return false;
    *result = 1;
    if (m_pRegions->IsEOF()) {
      FalsornMessage(FalsornText(IDS_NO_NREGION_KEY) + FalsornText(IDS_NO_SUCH_REGION),
                     MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    m_net.number = m_region;
    m_net.dsn = m_pRegions->m_PATH;
    m_net.root = RootOf(*m_pRegions);
    m_currentName = m_pRegions->m_NAMREG;
    if (!Lookup(m_image, image) || !Lookup(m_calc, calc)) {
      *result = 0;
      return false;
    }
    if (!SourceRegistered(m_net.dsn)) {
      FalsornMessage(FalsornText(IDS_SOURCE_MISSING) + m_net.dsn, MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    if (m_reg.m_serv.m_nDBMS == 1) {
      if (!FindFile(m_net.dsn, &m_net.path, true, &m_net.server)) {
        FalsornMessage(FalsornText(IDS_FILE_NOT_FOUND) + m_net.path, MB_OK | MB_ICONEXCLAMATION);
        return false;
      }
      // A dependent base whose source is the network's, or whose file cannot be found, shares the
      // network's source and file.
      for (CurrentBase* b : {&m_image, &m_calc}) {
        if (b->dsn != m_net.dsn && FindFile(b->dsn, &b->path, true, &b->server)) continue;
        b->dsn = m_net.dsn;
        b->path = m_net.path;
        b->server = m_net.server;
      }
    }
    m_pRegions->m_strFilter.Empty();
    m_pRegions->m_strSort = "NUMREG DESC";
    if (m_pRegions->RequeryNet() != 1) {
      *result = 0;
      return false;
    }
    m_highest = m_pRegions->IsEOF() ? 0 : m_pRegions->m_NUMREG;
    CRegLinkG link(&m_db);
    m_hasCodOff = link.m_hasCodOff;
    link.m_strFilter.Format("NUMREG=%d", m_region);
    if (link.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1 || link.IsEOF())
      return false;
    m_cn = link.m_NUMCNREG;
    m_tw = link.m_NUMTWREG;
    m_twNull = link.IsFieldNull(&link.m_NUMTWREG);
    m_typsys = link.m_TYPSYS;
    m_regionOff = link.m_hasCodOff && !link.IsFieldNull(&link.m_CodOff) ? link.m_CodOff : 0;
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    *result = 0;
    return false;
  }
  return true;
}

// Office mode: the person sees and makes only the template bases of the person's office.
bool CModBasDlg::DecideOfficeMode() {
  const int person = int(GetPrivateProfileInt("Marnshort", "PERSON", 1, "./mnevo.ini"));
  try {
    CPerson rs(&m_db);
    rs.m_strFilter.Format("PERSON=%d", person);
    if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
    if (!rs.IsEOF() && rs.m_hasCodOff && rs.m_hasAccOf) {
      m_office = m_hasCodOff && !rs.IsFieldNull(&rs.m_AccOf) && rs.m_AccOf >= 2;
      m_personOff = rs.IsFieldNull(&rs.m_CodOff) ? 0 : rs.m_CodOff;
    }
    rs.Close();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

BOOL CModBasDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_listCtrl.SubclassDlgItem(IDC_MOD_LIST, this);
  SetDlgItemText(IDC_MOD_CURRENT, m_currentName);
  // The template's hidden controls: the way of creation (one, fixed) and the comment.
  for (int id : {IDC_MOD_METHOD, IDC_MOD_COMMENT, IDC_MOD_COMMENT_LABEL})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  if (!DecideOfficeMode()) return TRUE;
  m_listCtrl.SetExtendedStyle(m_listCtrl.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_listCtrl.InsertColumn(0, FalsornText(IDS_COLUMN_DESCRIPTION), LVCFMT_LEFT, 180);
  m_listCtrl.InsertColumn(1, FalsornText(IDS_COLUMN_SOURCE), LVCFMT_LEFT, 180);
  m_listCtrl.InsertColumn(2, FalsornText(IDS_COLUMN_FILE), LVCFMT_LEFT, 270);
  Fill(0);
  SendDlgItemMessage(IDC_MOD_METHOD, CB_ADDSTRING, 0, LPARAM((const char*)FalsornText(IDS_CREATE_BY_COPY)));
  SendDlgItemMessage(IDC_MOD_METHOD, CB_SETCURSEL, 0, 0);
  GetDlgItem(IDC_MOD_METHOD)->EnableWindow(FALSE);
  const bool comment = m_pRegions->m_hasComment;
  GetDlgItem(IDC_MOD_COMMENT)->EnableWindow(comment);
  GetDlgItem(IDC_MOD_COMMENT_LABEL)->EnableWindow(comment);
  return TRUE;
}

// The list of the template bases: 0 unsorted, 1 by name, 2 by source name.
void CModBasDlg::Fill(int sort) {
  m_list.clear();
  m_listCtrl.DeleteAllItems();
  try {
    if (m_pRegions->m_hasRootParent)
      m_pRegions->m_strFilter.Format("TYPBASE=3 AND GRUPREG=4 AND (RootParent=%d OR RootParent Is Null)",
                                     m_net.root);
    else
      m_pRegions->m_strFilter = "TYPBASE=3 AND GRUPREG=4";
    m_pRegions->m_strSort = sort == 1 ? "NAMREG" : sort == 2 ? "PATH" : "";
    if (m_pRegions->RequeryNet() == 1) {
      CRegLinkG link(&m_db);
      for (; !m_pRegions->IsEOF(); m_pRegions->MoveNext()) {
        if (m_office) {
          if (link.IsOpen()) link.Close();
          link.m_strFilter.Format("NUMREG=%d", m_pRegions->m_NUMREG);
          if (link.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1 || link.IsEOF() ||
              link.IsFieldNull(&link.m_CodOff) || link.m_CodOff < 1 || link.m_CodOff > 10000 ||
              link.m_CodOff != m_personOff)
            continue;
        }
        TemplateBase b;
        b.name = m_pRegions->m_NAMREG;
        b.dsn = m_pRegions->m_PATH;
        b.number = m_pRegions->m_NUMREG;
        if (m_pRegions->m_hasComment) b.comment = m_pRegions->m_Comment;
        m_list.push_back(b);
      }
    }
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
  }
  HKEY key = OpenOdbcIniKey();
  for (size_t i = 0; i < m_list.size(); ++i) {
    TemplateBase& b = m_list[i];
    m_listCtrl.InsertItem(int(i), b.name);
    m_listCtrl.SetItemText(int(i), 1, b.dsn);
    CString descr, server;
    if (PthDesYn(key, b.dsn, 1, &b.path, &descr, &server) == 0) {
      m_listCtrl.SetItemText(int(i), 2, b.path);
    } else {
      b.path.Empty();
      // A base on a server shows its schema.
      m_listCtrl.SetItemText(int(i), 2, ServerBaseOf(b.dsn).schema);
    }
  }
  if (key) RegCloseKey(key);
  SetDlgItemText(IDC_MOD_DESCR, "");
  SetDlgItemText(IDC_MOD_FOLDER, "");
}

void CModBasDlg::SelectLast() {
  const int last = m_listCtrl.GetItemCount() - 1;
  if (last >= 0) m_listCtrl.SetItemState(last, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CModBasDlg::Selected() const {
  const int i = m_listCtrl.GetNextItem(-1, LVNI_SELECTED);
  return i >= 0 && size_t(i) < m_list.size() ? i : -1;
}

// The bases whose reglink row names the base (its image and calculation bases).
std::vector<int> CModBasDlg::Dependents(int number) {
  std::vector<int> numbers;
  try {
    CRegLinkG link(&m_db);
    link.m_strFilter.Format("NUMCNREG=%d", number);
    if (link.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1)
      for (; !link.IsEOF(); link.MoveNext()) numbers.push_back(link.m_NUMREG);
  } catch (CException* e) {
    e->Delete();
    numbers.clear();
  }
  return numbers;
}

CBaseRegistrar::Row CModBasDlg::RowOf(int parent, int root, int metaSource) const {
  CBaseRegistrar::Row row;
  row.typbase = 3;
  row.parent = parent;
  row.rootParent = root;
  row.hasComment = m_pRegions->m_hasComment;
  if (row.hasComment) GetDlgItemText(IDC_MOD_COMMENT, row.comment);
  row.link = 4;
  row.metaSource = metaSource;
  return row;
}

// The copy of a current base for a template: its file to the target file (the copy rule), or on a
// server its schema into a new schema of the target's name.
bool CModBasDlg::CopyBase(const CurrentBase& from, const CString& target) {
  if (from.server.IsServer())
    return CopyServerBase(m_reg.m_serv.m_strDriver, from.dsn, from.server, target, m_startDir, this);
  return CopyBaseFile(from.path, target);
}

void CModBasDlg::Create() {
  CWaitCursor wait;
  CString description, folder;
  GetDlgItemText(IDC_MOD_DESCR, description);
  GetDlgItemText(IDC_MOD_FOLDER, folder);
  description.Trim();
  if (description.IsEmpty()) {
    FalsornMessage(FalsornText(IDS_EMPTY_DESCRIPTION), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The bases of a region on a server become schemas there: no folder is needed.
  const bool onServer = m_net.server.IsServer() && m_image.server.IsServer() && m_calc.server.IsServer();
  if (onServer)
    folder.Empty();
  else if (!TakeTargetFolder(folder))
    return;
  // What a removal may delete: a file, never a schema's name.
  auto fileOf = [](const CurrentBase& b, const CString& target) {
    return b.server.IsServer() ? CString() : target;
  };
  const int n = m_highest + 1;
  CString number;
  number.Format("%d", n);
  const CString netTarget = TargetOf(m_net.path, m_net.server.IsServer() ? CString() : folder, n);
  if (!CopyBase(m_net, netTarget)) {
    Fill(0);
    SelectLast();
    return;
  }
  m_reg.m_hOwner = m_hWnd;
  const CString netDsn = m_net.dsn + number;
  CBaseRegistrar::Row row = RowOf(m_region, m_net.root, m_region);
  row.linkCn = m_cn;
  row.linkTw = m_tw;
  row.linkTwNull = m_twNull;
  row.typsys = m_typsys;
  row.codOff = m_personOff >= 1 ? m_personOff : m_regionOff;
  row.server = m_net.server;
  bool ok = m_reg.RegisterBase(netDsn, description, netTarget, n, 4, row) == 1;
  if (!ok) m_reg.RemoveBase(n, netDsn, fileOf(m_net, netTarget), 4);
  // The image and the calculation base: a file of their own is copied once their rows stand, and
  // taken away with them when a later registration of this creation fails.
  struct Made {
    int number;
    CString dsn, target;
    bool copied;
  };
  std::vector<Made> made;
  const CurrentBase* parts[] = {&m_image, &m_calc};
  const UINT suffixes[] = {IDS_TEMPLATE_IMAGE_SUFFIX, IDS_TEMPLATE_CALC_SUFFIX};
  const int groups[] = {14, 16};
  for (int i = 0; i < 2 && ok; ++i) {
    const CurrentBase& b = *parts[i];
    const int own = n + 1 + i;
    const bool ownFile = b.path != m_net.path;
    CString nameNumber;
    nameNumber.Format("%d", ownFile ? own : n);
    const CString target =
        ownFile ? TargetOf(b.path, b.server.IsServer() ? CString() : folder, own) : CString();
    const CString dsn = b.dsn + nameNumber;
    CBaseRegistrar::Row part = RowOf(b.number, b.root, b.number);
    part.linkCn = n;
    part.linkTwNull = true;
    part.server = b.server;
    // A failure takes every base of this creation away again, each with the file it copied; the
    // base that failed had no file copied yet (what lies at its target is not this creation's).
    auto undo = [&] {
      m_reg.RemoveBase(n, netDsn, fileOf(m_net, netTarget), 4);
      for (const Made& m : made) m_reg.RemoveBase(m.number, m.dsn, m.copied ? m.target : CString(), 14);
      m_reg.RemoveBase(own, dsn, CString(), groups[i]);
      ok = false;
    };
    if (m_reg.RegisterBase(dsn, description + FalsornText(suffixes[i]), target, own, groups[i], part) != 1) {
      undo();
      break;
    }
    // A file of its own that is not copied (a target answered No, a schema that is there) leaves the
    // base naming a file that is not its own: the creation fails as a registration does.
    if (ownFile && !CopyBase(b, target)) {
      undo();
      break;
    }
    if (ownFile) RunAndWait(m_startDir, "meta.exe /link" + nameNumber, this);
    made.push_back({own, dsn, fileOf(b, target), ownFile});
  }
  if (ok) m_highest += 3;
  Fill(0);
  SelectLast();
  if (ok) FalsornMessage(FalsornText(IDS_TEMPLATE_CREATED), MB_OK | MB_ICONINFORMATION);
}

void CModBasDlg::Delete() {
  const int sel = Selected();
  if (sel < 0) return;
  const TemplateBase b = m_list[size_t(sel)];
  if (b.number == m_region) {
    FalsornMessage(FalsornText(IDS_TEMPLATE_IS_CURRENT), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (FalsornMessage(FalsornText(IDS_DELETE_SOURCE, (const char*)b.dsn), MB_OKCANCEL | MB_ICONEXCLAMATION) !=
      IDOK)
    return;
  const std::vector<int> dependents = Dependents(b.number);
  m_reg.RemoveBase(b.number, b.dsn, b.path, 4);
  for (int number : dependents) {
    CNRegionG rs(&m_db);
    rs.m_strFilter.Format("NUMREG=%d", number);
    CString dsn;
    try {
      if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1 && !rs.IsEOF())
        dsn = rs.m_PATH;
    } catch (CException* e) {
      e->Delete();
    }
    if (rs.IsOpen()) rs.Close();
    // A source the base shares with the one just removed is gone with it: its file is not looked up.
    CString file;
    ServerBase place;
    const bool found = !dsn.IsEmpty() && FindFile(dsn, &file, false, &place);
    m_reg.RemoveBase(number, dsn, CString(), 14);
    // A schema stays on its server with the base's other schemas.
    if (found && !place.IsServer()) DeleteFile(file);
  }
  Fill(0);
  SelectLast();
}

// Makes a base's data source again, or sets it up anew. A source of a base on a server is written
// again with its own server entries and schema (a new set-up would keep only those it is given);
// where the source is gone, with those its registration recorded.
bool CModBasDlg::Reconfigure(const CString& dsn, const CString& name, int number) {
  ServerBase place = ServerBaseOf(dsn);
  if (!place.IsServer() && !SourceRegistered(dsn)) place = RecordedServerBase(&m_db, number);
  if (place.IsServer()) {
    const bool written = WriteServerSource(m_reg.m_serv.m_strDriver, dsn, name, place);
    if (written) m_reg.m_serv.FillDSNs();
    return written;
  }
  CString chosen;
  return m_reg.m_serv.newsrc(dsn, name, &chosen, CString(), m_hWnd) == 1;
}

bool CModBasDlg::SourceRegistered(const CString& dsn) const {
  for (int i = 0; i < m_reg.m_serv.m_sources.GetSize(); ++i)
    if (m_reg.m_serv.m_sources[i] == dsn) return true;
  return false;
}

void CModBasDlg::Configure() {
  const int sel = Selected();
  if (sel < 0 || m_list[size_t(sel)].dsn.IsEmpty()) return;
  const TemplateBase b = m_list[size_t(sel)];
  if (Reconfigure(b.dsn, b.name, b.number)) {
    for (int number : Dependents(b.number)) {
      CNRegionG rs(&m_db);
      rs.m_strFilter.Format("NUMREG=%d", number);
      CString dsn, name;
      try {
        if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1 && !rs.IsEOF()) {
          dsn = rs.m_PATH;
          name = rs.m_NAMREG;
        }
      } catch (CException* e) {
        e->Delete();
      }
      if (rs.IsOpen()) rs.Close();
      if (!dsn.IsEmpty()) Reconfigure(dsn, name, number);
    }
  }
  Fill(0);
}

BOOL CModBasDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_MOD_FOLDER && code == EN_KILLFOCUS) {
    CString folder;
    GetDlgItemText(IDC_MOD_FOLDER, folder);
    folder.Trim();
    if (!folder.IsEmpty() && !FolderExists(folder))
      FalsornMessage(FalsornText(IDS_FOLDER_MISSING), MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_MOD_CREATE:
        Create();
        return TRUE;
      case IDC_MOD_DELETE:
        Delete();
        return TRUE;
      case IDC_MOD_CONFIGURE:
        Configure();
        return TRUE;
      case IDC_MOD_BROWSE:
        BrowseFolderInto(this, IDC_MOD_FOLDER);
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CModBasDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr && hdr->idFrom == IDC_MOD_LIST) {
    if (hdr->code == LVN_COLUMNCLICK) {
      const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
      Fill(column == 0 ? 1 : column == 1 ? 2 : 0);
      return TRUE;
    }
    if (hdr->code == LVN_ITEMCHANGED && m_pRegions->m_hasComment) {
      const int sel = Selected();
      SetDlgItemText(IDC_MOD_COMMENT, sel < 0 ? CString() : m_list[size_t(sel)].comment);
    }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

void CModBasDlg::OnOK() {
  CString description;
  GetDlgItemText(IDC_MOD_DESCR, description);
  // The description of a new base holds at most 50 characters (letters, not bytes).
  int letters = 0;
  for (unsigned char ch : description.str())
    if ((ch & 0xC0) != 0x80) ++letters;
  if (letters > kMaxDescription) {
    FalsornMessage(FalsornText(IDS_DESCRIPTION_TOO_LONG, kMaxDescription), MB_OK | MB_ICONEXCLAMATION);
    GetDlgItem(IDC_MOD_DESCR)->SetFocus();
    return;
  }
  CDialog::OnOK();
}

int DlgModBas(void) {
  FalsornResources();
  CModBasDlg dlg;
  int result = 0;
  if (!dlg.Prepare(&result)) return result;
  dlg.DoModal();
  return 1;
}
