// The documents dialog: the documents of the requested lists offered for choice, or built at once
// when there is nothing to choose.
#include "hesmok/DialDoc.h"


#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/Hesmok.h"
#include "hesmok/Resource.h"
#include "system/Profile.h"

namespace {

// A comma-separated list of whole numbers: nothing else goes into a filter.
bool IsNumberList(const CString& text) {
  const std::string s(text.GetString());
  if (s.empty() || s.front() == ',' || s.back() == ',') return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') continue;
    if (s[i] == ',' && s[i - 1] != ',') continue;
    return false;
  }
  return true;
}

}  // namespace

void ReadDocumLimits(int& maxDoc, int& maxPar, int& maxRow, int& maxCol, int& maxRowName, int& maxColName,
                     int& maxRowAgr) {
  const char* ini = "./Fasq.ini";
  maxDoc = static_cast<int>(GetPrivateProfileInt("DOCUM", "MaxDoc", 30, ini));
  maxPar = static_cast<int>(GetPrivateProfileInt("DOCUM", "MaxPar", 10, ini));
  maxCol = static_cast<int>(GetPrivateProfileInt("DOCUM", "MaxCol", 100, ini));
  maxRow = static_cast<int>(GetPrivateProfileInt("DOCUM", "MaxRow", 150, ini));
  maxRowName = static_cast<int>(GetPrivateProfileInt("DOCUM", "MaxRowName", 400, ini));
  maxColName = static_cast<int>(GetPrivateProfileInt("DOCUM", "MaxColName", 10000, ini));
  maxRowAgr = static_cast<int>(GetPrivateProfileInt("DOCUM", "MaxRowAgr", 30, ini));
}

BEGIN_MESSAGE_MAP(CDialDoc, CDialog)
ON_BN_CLICKED(IDC_HM_BUILD, OnBuild)
ON_BN_CLICKED(IDC_HM_ADD, OnAdd)
ON_BN_CLICKED(IDC_HM_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_HM_RESULT, OnResult)
ON_BN_CLICKED(IDC_HM_ADDALL, OnAddAllDocs)
ON_LBN_DBLCLK(IDC_HM_AVAIL, OnDblclkDocList)
ON_BN_CLICKED(IDC_HM_SPACE, OnSpaceCheck)
ON_CBN_CLOSEUP(IDC_HM_SPACES, OnSpaceChosen)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDialDoc::CDialDoc(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {
  HesmokLoaded();  // its template
  for (float& d : m_arrColDivisor) d = 1.0f;
}

CDialDoc::~CDialDoc() {
  FreeRunSets();
  delete m_pRecDescr;
}

void CDialDoc::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HM_AVAIL, m_lstAvail);
  DDX_Control(pDX, IDC_HM_CHOSEN, m_lstChosen);
  DDX_Control(pDX, IDC_HM_PROGRESS, m_progress);
}

BOOL CDialDoc::OnInitDialog() {
  CDialog::OnInitDialog();
  // The stored size of the dialog, its keys named after the lists (or the calling name).
  m_size.Start(*this, m_strLists, IDC_HM_AVAIL);
  m_nDocSel = 0;
  m_nResult = 0;
  m_bUseSpace = 0;
  m_bSameParam = 0;
  m_bCancelled = 0;
  m_nSpace = 0;
  m_strSpaceName.Empty();
  auto cancel = [this]() {
    CDialog::OnCancel();
    return TRUE;
  };
  // The list numbers become filters: whole numbers and commas only.
  if (!m_strLists.IsEmpty() && !IsNumberList(m_strLists)) {
    m_strMsg.Format(HesmokString(IDS_HM_NO_LIST_ROWS), m_strLists.GetString());
    AfxMessageBox(m_strMsg, MB_ICONSTOP);
    return cancel();
  }
  if (!m_strLists.IsEmpty() && m_strLists.Find(',') < 0) {
    CRECNAMLISTD kind(m_pDbDoc);
    kind.m_strFilter = "LISTDOC=" + m_strLists;
    if (kind.OpenNet("", 4, "", 2) != 1) return cancel();
    if (!kind.IsEOF()) m_bSameParam = kind.m_SameParam ? 1 : 0;
    kind.Close();
  }
  ReadDocumLimits(m_nMaxDoc, m_nMaxPar, m_nMaxRow, m_nMaxCol, m_nMaxRowName, m_nMaxColName, m_nMaxRowAgr);
  int rows = 0;
  {
    CRECLIST list(m_pDbDoc);
    if (!m_strLists.IsEmpty()) list.m_strFilter = "LISTDOC IN(" + m_strLists + ")";
    list.m_strSort = "LISTDOC,NUMDOC";
    if (list.OpenNet("", 4, "", 2) != 1) return cancel();
    for (; !list.IsEOF() && rows < kMaxListRows; list.MoveNext(), ++rows) {
      m_arrListDoc[rows] = list.m_CODDOC;
      if (m_bSameParam) m_arrDocSel[rows] = list.m_CODDOC;
    }
    list.Close();
  }
  if (rows == 0) {
    m_strMsg.Format(HesmokString(IDS_HM_NO_LIST_ROWS), m_strLists.GetString());
    AfxMessageBox(m_strMsg, MB_ICONSTOP);
    return cancel();
  }
  m_nListDocs = rows;
  m_pRecDescr = new CRECDESCR(m_pDbDoc);
  m_pRecDescr->m_strFilter = "REPORT<>0";
  if (m_pRecDescr->OpenNet("", 4, "", 2) != 1) {
    delete m_pRecDescr;
    m_pRecDescr = nullptr;
    return cancel();
  }
  if (m_pRecDescr->IsEOF()) {
    m_strMsg.Format(HesmokString(IDS_HM_NO_REPORTS), m_strLists.GetString());
    AfxMessageBox(m_strMsg, MB_ICONSTOP);
    return cancel();
  }
  m_nPerson = static_cast<int>(GetPrivateProfileInt("MARNSHORT", "PERSON", 1, "./mnevo.ini"));
  m_nDocsToBuild = static_cast<BYTE>(rows);
  if (!m_bSameParam && rows > 1) {
    m_lstAvail.ResetContent();
    m_nDocAvail = 0;
    for (int i = 0; i < rows; ++i)
      if (FindDescr(m_arrListDoc[i])) {
        CString name = m_pRecDescr->m_NAMEDOC;
        m_lstAvail.AddString(name.TrimRight());
        m_arrDocAvail[m_nDocAvail++] = m_arrListDoc[i];
      }
    m_lstAvail.SetCurSel(-1);
    m_lstChosen.ResetContent();
    // The person's graphic spaces, when the caller offers them.
    if (!m_spaces.Start(*this, m_bNoSpace == 0, m_nPerson)) {
      delete m_pRecDescr;
      m_pRecDescr = nullptr;
      return cancel();
    }
    if (GetPrivateProfileInt("Global", "SHOWHTML", 1, "./mnevo.ini") != 0)
      GetDlgItem(IDC_HM_RESULT)->EnableWindow(FALSE);
    GetDlgItem(IDC_HM_BUILD)->EnableWindow(FALSE);
    ShowProgress(false);
  } else if (m_bSameParam) {
    m_size.ready = 1;
    BuildDocuments();
    return TRUE;
  }
  m_size.ready = 1;
  if (!m_bSameParam && rows == 1) {
    m_arrDocSel[0] = m_arrListDoc[0];
    m_nDocSel = 1;
    m_nDocsToBuild = 1;
    BuildDocuments();
  }
  return TRUE;
}

bool CDialDoc::FindDescr(int code) {
  if (!m_pRecDescr || m_pRecDescr->RequeryNet() != 1) return false;
  for (; !m_pRecDescr->IsEOF(); m_pRecDescr->MoveNext())
    if (m_pRecDescr->m_CODDOC == code) return true;
  return false;
}

void CDialDoc::AddDocToBuild(int i) {
  if (i < 0 || i >= m_nDocAvail || !FindDescr(m_arrDocAvail[i])) return;
  for (int k = 0; k < m_nDocSel; ++k)
    if (m_arrDocSel[k] == m_arrDocAvail[i]) return;
  if (m_nDocSel >= kMaxListRows) return;
  CString name = m_pRecDescr->m_NAMEDOC;
  m_lstChosen.AddString(name.TrimRight());
  m_arrDocSel[m_nDocSel++] = m_arrDocAvail[i];
}

void CDialDoc::OnAdd() {
  const int sel = m_lstAvail.GetCurSel();
  if (sel < 0) return;
  AddDocToBuild(sel);
  m_lstChosen.SetCurSel(-1);
  GetDlgItem(IDC_HM_BUILD)->EnableWindow(m_nDocSel > 0);
}

void CDialDoc::OnDblclkDocList() {
  OnAdd();
}

void CDialDoc::OnAddAllDocs() {
  for (int i = 0; i < m_nDocAvail; ++i) AddDocToBuild(i);
  m_lstChosen.SetCurSel(-1);
  GetDlgItem(IDC_HM_BUILD)->EnableWindow(m_nDocSel > 0);
}

void CDialDoc::OnRemove() {
  const int sel = m_lstChosen.GetCurSel();
  if (sel < 0 || sel >= m_nDocSel) return;
  m_lstChosen.DeleteString(static_cast<UINT>(sel));
  for (int k = sel; k + 1 < m_nDocSel; ++k) m_arrDocSel[k] = m_arrDocSel[k + 1];
  if (--m_nDocSel == 0) GetDlgItem(IDC_HM_BUILD)->EnableWindow(FALSE);
}

void CDialDoc::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  m_size.Follow(*this, IDC_HM_AVAIL);
}

void CDialDoc::OnSpaceCheck() {
  m_spaces.OnCheck(*this, m_nPerson);
}

void CDialDoc::OnSpaceChosen() {
  m_spaces.OnChosen(*this);
}

void CDialDoc::OnBuild() {
  BeginWaitCursor();
  m_bUseSpace = m_spaces.Restricts() ? 1 : 0;
  m_nSpace = m_spaces.number;
  m_strSpaceName = m_spaces.name;
  m_bMeasures = 0;
  m_nDocsToBuild = static_cast<BYTE>(m_nDocSel);
  BuildDocuments();
  EndWaitCursor();
}

void CDialDoc::OnResult() {
  m_nResult = 1;
  delete m_pRecDescr;
  m_pRecDescr = nullptr;
  EndDialog(IDOK);
}

void CDialDoc::OnOK() {}

void CDialDoc::OnCancel() {
  FreeRunSets();
  delete m_pRecDescr;
  m_pRecDescr = nullptr;
  m_bCancelled = 1;
  CDialog::OnCancel();
}

void CDialDoc::ShowProgress(bool show) {
  if (CWnd* bar = GetDlgItem(IDC_HM_PROGRESS)) bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
