// The document-list dialog: the person's document lists and their documents as a tree, the chosen
// documents, and their building through a documents dialog object that is never shown.
#include "hesmok/DialDocList.h"


#include <algorithm>

#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/Hesmok.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"
#include "system/Profile.h"

namespace {

CString TrimmedRight(CString s) {
  s.TrimRight();
  return s;
}

CString Decimal(int v) {
  CString s;
  s.Format("%d", v);
  return s;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialDocList, CDialog)
ON_BN_CLICKED(IDC_HM_BUILD, OnBuild)
ON_BN_CLICKED(IDC_HM_ADD, OnAdd)
ON_BN_CLICKED(IDC_HM_ADDALL, OnAddAll)
ON_BN_CLICKED(IDC_HM_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_HM_RESULT, OnResult)
ON_NOTIFY(NM_DBLCLK, IDC_HM_TREE, OnDblClkTree)
ON_BN_CLICKED(IDC_HM_SPACE, OnSpaceCheck)
ON_CBN_CLOSEUP(IDC_HM_SPACES, OnSpaceChosen)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDialDocList::CDialDocList(CWnd* pParent) : CDialog(IDD, pParent) {
  HesmokLoaded();  // its template
}

CDialDocList::~CDialDocList() {
  delete m_pRecDescr;
}

void CDialDocList::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HM_TREE, m_treeDocs);
  DDX_Control(pDX, IDC_HM_CHOSEN, m_lstChosen);
}

void CDialDocList::EndWith(int code) {
  delete m_pRecDescr;
  m_pRecDescr = nullptr;
  EndDialog(code);
}

BOOL CDialDocList::OnInitDialog() {
  CDialog::OnInitDialog();
  // The stored size of the dialog, its keys named after the lists (or the calling name).
  m_size.Start(*this, m_strListNum, IDC_HM_TREE);
  m_nResult = m_nDocSel = m_bSameParam = 0;
  m_nDocsBuilt = 0;
  // The list shown expanded: the one last built from, else the base's setting named by the caller.
  int fallback = 3;
  GetKeyValue(-1, "", m_strListNum.IsEmpty() ? CString("LDREPORT") : m_strListNum, 3, fallback);
  m_strListNum = Decimal(fallback);
  m_nExpandList = static_cast<int>(GetPrivateProfileInt("SETUP", "DocListExpand", fallback, "./rizire.ini"));
  m_nPerson = static_cast<int>(GetPrivateProfileInt("MarnShort", "PERSON", 1, "./mnevo.ini"));
  bool filtered = false;
  if (!CheckPerson(&filtered) || !ReadLists(filtered)) return TRUE;
  m_lstChosen.ResetContent();
  // The person's graphic spaces, when the caller offers them.
  if (!m_spaces.Start(*this, m_bNoSpace == 0, m_nPerson)) {
    EndWith(IDCANCEL);
    return TRUE;
  }
  if (GetPrivateProfileInt("Global", "SHOWHTML", 1, "./mnevo.ini") != 0)
    GetDlgItem(IDC_HM_RESULT)->EnableWindow(FALSE);
  GetDlgItem(IDC_HM_BUILD)->EnableWindow(FALSE);
  GetDlgItem(IDC_HM_PROGRESS)->ShowWindow(SW_HIDE);
  m_size.ready = 1;
  return TRUE;
}

void CDialDocList::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  m_size.Follow(*this, IDC_HM_TREE);
}

bool CDialDocList::CheckPerson(bool* filtered) {
  *filtered = false;
  if (m_pDbDoc->isTable("NalidPers") == -1) return true;
  CRECVALUE count(m_pDbDoc);
  CString sql;
  sql.Format("SELECT Count(*) AS [VALUE] FROM NalidPers WHERE PERSON=%d", m_nPerson);
  if (count.OpenNet(sql, 4, "", 2) != 1) {
    EndWith(IDCANCEL);
    return false;
  }
  const long granted = count.IsEOF() ? 0 : count.m_VALUE;
  count.Close();
  if (granted > 0) {
    *filtered = true;
    return true;
  }
  CRECLISTNAME person(GetCurDB(CBS_MAIN));
  sql.Format(
      "SELECT person.PERSON AS LISTDOC, person.SURNAME AS NAMELIST FROM person WHERE person.PERSON = %d",
      m_nPerson);
  if (person.OpenNet(sql, 4, "", 2) != 1) {
    EndWith(IDCANCEL);
    return false;
  }
  const CString name = person.IsEOF() ? CString(" ? ") : TrimmedRight(person.m_NAMELIST);
  person.Close();
  AfxMessageBox(HesmokString(IDS_HM_NO_PERSON_LISTS) + name, MB_ICONSTOP);
  EndWith(IDCANCEL);
  return false;
}

bool CDialDocList::ReadLists(bool filtered) {
  TablDescr names(m_pDbDoc, "namlistd");
  const bool useorder = names.isField("useorder") >= 0, nosee = names.isField("nosee") >= 0;
  const CString n = nosee ? " AND namlistd.nosee=0" : "";
  CString sql;
  if (filtered) {
    CString p;
    p.Format("AND NalidPers.PERSON=%d", m_nPerson);
    const CString b =
        " FROM descrdoc INNER JOIN ((NalidPers INNER JOIN namlistd ON NalidPers.LISTDOC = namlistd.LISTDOC) "
        "INNER JOIN listdocs ON namlistd.LISTDOC = listdocs.LISTDOC) ON descrdoc.CODDOC = listdocs.CODDOC "
        "WHERE "
        "(((listdocs.NUMDOC)=1) AND ((descrdoc.REPORT)<>0)) ";
    sql = useorder ? "SELECT namlistd.LISTDOC, namlistd.NAMELIST, namlistd.useorder" + b + p + n +
                         " ORDER BY namlistd.useorder"
                   : "SELECT namlistd.LISTDOC, namlistd.NAMELIST" + b + p + n;
  } else {
    sql =
        "SELECT namlistd.LISTDOC, namlistd.NAMELIST FROM descrdoc INNER JOIN (namlistd INNER JOIN listdocs "
        "ON "
        "namlistd.LISTDOC = listdocs.LISTDOC) ON descrdoc.CODDOC = listdocs.CODDOC WHERE "
        "(((listdocs.NUMDOC)=1) "
        "AND ((descrdoc.REPORT)<>0)) " +
        n + " ORDER BY namlistd.LISTDOC";
  }
  m_nLists = 0;
  {
    CRECLISTNAME lists(m_pDbDoc);
    if (lists.OpenNet(sql, 4, "", 2) != 1) {
      EndWith(IDCANCEL);
      return false;
    }
    for (; !lists.IsEOF() && m_nLists < kMaxLists; lists.MoveNext(), ++m_nLists) {
      m_arrListNum[m_nLists] = lists.m_LISTDOC;
      m_arrListName[m_nLists] = TrimmedRight(lists.m_NAMELIST);
    }
    lists.Close();
  }
  if (m_nLists == 0) {
    CString text;
    text.Format(HesmokString(IDS_HM_NO_LIST_ROWS), m_strListNum.GetString());
    AfxMessageBox(text, MB_ICONSTOP);
    EndWith(IDCANCEL);
    return false;
  }
  for (int i = 0; i < m_nLists; ++i) {
    HTREEITEM item = m_treeDocs.InsertItem(m_arrListName[i]);
    m_treeDocs.SetItemData(item, static_cast<DWORD_PTR>(i));
    if (!FillListDocs(i, item)) return false;
  }
  return true;
}

bool CDialDocList::FillListDocs(int i, HTREEITEM item) {
  m_strListNum = Decimal(m_arrListNum[i]);
  {
    CRECNAMLISTD kind(m_pDbDoc);
    kind.m_strFilter = "LISTDOC=" + m_strListNum;
    if (kind.OpenNet("", 4, "", 2) != 1) {
      EndWith(IDCANCEL);
      return false;
    }
    m_bSameParam = !kind.IsEOF() && kind.m_SameParam ? 1 : 0;
    kind.Close();
  }
  m_arrListSameParam[i] = m_bSameParam;
  // The tree only shows the documents: no document is chosen while it is filled.
  const int sameParam = m_bSameParam;
  m_bSameParam = 0;
  if (!CollectListDocs()) return false;
  m_bSameParam = sameParam;
  m_arrListFirstDoc[i] = m_arrListDoc[0];
  const int found = NameListDocs();
  if (found < 0) return false;
  if (found == 0) {
    CString text;
    text.Format(HesmokString(IDS_HM_NO_REPORTS), m_strListNum.GetString());
    AfxMessageBox(text, MB_ICONSTOP);
    EndWith(IDCANCEL);
    return false;
  }
  m_arrListDocCount[i] = static_cast<BYTE>(found);
  if (m_arrListSameParam[i]) return true;
  // A document item is named by its description and points at its code.
  for (int k = 0; k < found; ++k) {
    HTREEITEM doc = m_treeDocs.InsertItem(m_arrDocName[k], item);
    m_treeDocs.SetItemData(doc, static_cast<DWORD_PTR>(m_arrDocCode[k]));
  }
  if (m_arrListNum[i] == m_nExpandList) m_treeDocs.Expand(item, TVE_EXPAND);
  return true;
}

bool CDialDocList::CollectListDocs() {
  m_strDocFilter = "CODDOC IN(";
  int n = 0;
  {
    CRECLIST list(m_pDbDoc);
    list.m_strFilter = "LISTDOC=" + m_strListNum;
    list.m_strSort = "LISTDOC,NUMDOC";
    if (list.OpenNet("", 4, "", 2) != 1) {
      EndWith(IDCANCEL);
      return false;
    }
    for (; !list.IsEOF() && n < kMaxDocs; list.MoveNext(), ++n) {
      m_arrListDoc[n] = list.m_CODDOC;
      if (m_bSameParam) m_arrDocSel[n] = list.m_CODDOC;
      m_strDocFilter += (n ? "," : "") + Decimal(list.m_CODDOC);
    }
    list.Close();
  }
  m_strDocFilter += ")";
  if (n == 0) {
    CString text;
    text.Format(HesmokString(IDS_HM_NO_LIST_ROWS), m_strListNum.GetString());
    AfxMessageBox(text, MB_ICONSTOP);
    EndWith(IDCANCEL);
    return false;
  }
  m_nListDocs = n;
  m_nDocsInList = static_cast<BYTE>(n);
  return true;
}

int CDialDocList::NameListDocs() {
  if (!m_pRecDescr) m_pRecDescr = new CRECDESCR(m_pDbDoc);
  if (m_pRecDescr->IsOpen()) m_pRecDescr->Close();
  m_pRecDescr->m_strFilter = m_strDocFilter;
  if (m_pRecDescr->OpenNet("", 4, "", -1) != 1) {
    EndWith(IDCANCEL);
    return -1;
  }
  int found = 0;
  for (int k = 0; k < m_nListDocs; ++k) {
    if (m_pRecDescr->RequeryNet() != 1) break;
    for (; !m_pRecDescr->IsEOF(); m_pRecDescr->MoveNext())
      if (m_pRecDescr->m_CODDOC == m_arrListDoc[k]) {
        m_arrDocName[found] = TrimmedRight(m_pRecDescr->m_NAMEDOC);
        m_arrDocCode[found++] = m_arrListDoc[k];
        break;
      }
  }
  return found;
}

void CDialDocList::AddChosenDoc(int code, const CString& name) {
  for (int k = 0; k < m_nDocSel; ++k)
    if (m_arrDocSel[k] == code) return;
  if (m_nDocSel >= kMaxDocs) return;
  m_lstChosen.AddString(name);
  m_arrDocSel[m_nDocSel++] = code;
}

void CDialDocList::AddTreeDoc() {
  HTREEITEM item = m_treeDocs.GetSelectedItem();
  if (!item || m_treeDocs.ItemHasChildren(item)) return;
  HTREEITEM parent = m_treeDocs.GetParentItem(item);
  if (!parent) return;
  m_bSameParam = 0;
  m_strListNum = Decimal(
      m_arrListNum[std::clamp<int>(static_cast<int>(m_treeDocs.GetItemData(parent)), 0, m_nLists - 1)]);
  AddChosenDoc(static_cast<int>(m_treeDocs.GetItemData(item)), m_treeDocs.GetItemText(item));
  m_lstChosen.SetCurSel(-1);
  GetDlgItem(IDC_HM_BUILD)->EnableWindow(m_nDocSel > 0);
}

void CDialDocList::OnAdd() {
  AddTreeDoc();
}

void CDialDocList::OnAddAll() {
  HTREEITEM item = m_treeDocs.GetSelectedItem();
  if (!item || !m_treeDocs.ItemHasChildren(item)) return;
  m_strListNum =
      Decimal(m_arrListNum[std::clamp<int>(static_cast<int>(m_treeDocs.GetItemData(item)), 0, m_nLists - 1)]);
  m_bSameParam = 0;
  for (HTREEITEM doc = m_treeDocs.GetChildItem(item); doc; doc = m_treeDocs.GetNextSiblingItem(doc))
    AddChosenDoc(static_cast<int>(m_treeDocs.GetItemData(doc)), m_treeDocs.GetItemText(doc));
  m_lstChosen.SetCurSel(-1);
  GetDlgItem(IDC_HM_BUILD)->EnableWindow(m_nDocSel > 0);
}

void CDialDocList::OnRemove() {
  const int sel = m_lstChosen.GetCurSel();
  if (sel < 0 || sel >= m_nDocSel) return;
  m_lstChosen.DeleteString(sel);
  std::copy(m_arrDocSel + sel + 1, m_arrDocSel + m_nDocSel, m_arrDocSel + sel);
  --m_nDocSel;
  if (m_nDocSel == 0) GetDlgItem(IDC_HM_BUILD)->EnableWindow(FALSE);
}

void CDialDocList::OnResult() {
  m_nResult = 1;
  EndWith(IDOK);
}

void CDialDocList::OnOK() {}

void CDialDocList::OnCancel() {
  EndWith(IDCANCEL);
}

void CDialDocList::OnDblClkTree(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
  *pResult = 0;
  HTREEITEM item = m_treeDocs.GetSelectedItem();
  if (!item || m_treeDocs.ItemHasChildren(item)) return;
  if (m_treeDocs.GetParentItem(item)) {
    AddTreeDoc();
    return;
  }
  // A list shown as a leaf: its documents share their parameters and are built whole.
  const int i = std::clamp<int>(static_cast<int>(m_treeDocs.GetItemData(item)), 0, m_nLists - 1);
  m_bSameParam = m_arrListSameParam[i];
  m_nDocsInList = m_nDocsToBuild = m_arrListDocCount[i];
  if (!m_bSameParam && m_nDocsInList != 1) return;
  m_arrDocSel[0] = m_arrListFirstDoc[i];
  m_strListNum = Decimal(m_arrListNum[i]);
  if (!CollectListDocs()) return;
  m_nDocsToBuild = static_cast<BYTE>(m_nListDocs);
  BuildAndEnd();
}

void CDialDocList::OnSpaceCheck() {
  m_spaces.OnCheck(*this, m_nPerson);
}

void CDialDocList::OnSpaceChosen() {
  m_spaces.OnChosen(*this);
}

void CDialDocList::OnBuild() {
  if (m_nDocSel == 0) return;
  BeginWaitCursor();
  m_nDocsToBuild = static_cast<BYTE>(m_nDocSel);
  WritePrivateProfileString("SETUP", "DocListExpand", m_strListNum, "./rizire.ini");
  BuildAndEnd();
  EndWaitCursor();
}

void CDialDocList::BuildAndEnd() {
  CDialDoc& d = m_dlgDoc;
  std::copy(m_arrDocSel, m_arrDocSel + std::min<int>(m_nDocsToBuild, kMaxDocs), d.m_arrDocSel);
  d.m_pDbNet = m_pDbNet;
  d.m_pDbDoc = m_pDbDoc;
  d.m_pDbMeta = m_pDbMeta;
  d.m_bUseSpace = m_spaces.Restricts() ? 1 : 0;
  d.m_nSpace = m_spaces.number;
  d.m_strSpaceName = m_spaces.name;
  d.m_bNoSpace = m_bNoSpace;
  d.m_nDocsToBuild = m_nDocsToBuild;
  d.m_nListDocs = m_nListDocs;
  d.m_bSameParam = m_bSameParam;
  d.m_nPerson = m_nPerson;
  d.m_strLists = m_strListNum;
  d.m_pListDoc = m_pListDoc;
  d.m_pParQ = m_pParQ;
  d.m_pDCol = m_pDCol;
  d.m_pRowHead = m_pRowHead;
  d.m_pColHead = m_pColHead;
  d.m_pHeadRoom = m_pHeadRoom;
  d.m_pSideRoom = m_pSideRoom;
  d.m_pSAgreg = m_pSAgreg;
  d.m_pData = m_pData;
  d.m_pLines = m_pLines;
  d.m_bKeepOpen = 1;
  // The builder reads the descriptions itself.
  delete m_pRecDescr;
  m_pRecDescr = nullptr;
  d.BuildDocuments();
  m_pRecGlobNam = d.m_pRecGlobNam;
  m_pRecCodTech = d.m_pRecCodTech;
  d.m_pRecGlobNam = nullptr;
  d.m_pRecCodTech = nullptr;
  m_nBlocks = d.m_nBlocks;
  m_nDocsBuilt = d.m_nDocsBuilt;
  m_bSameParam = d.m_bSameParam;
  m_nParamResult = d.m_nParamResult;
  m_bParamAbort = d.m_bParamAbort;
  EndDialog(m_nDocsBuilt ? IDOK : IDCANCEL);
}
