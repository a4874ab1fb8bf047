// The search-document list dialog: the search documents of the caller's lists offered, one taken at
// once, a named one taken directly, or all collected; the choice remembered per settings file.
#include "hesmok/DialSearchDoc.h"

#include <cstdlib>

#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/Hesmok.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "ui/CWinApp.h"

namespace {

// Works on its own copy, so the caller's text keeps its trailing blanks; leading ones stay in the
// result.
CString SearchTrimmed(CString s) {
  s.TrimRight();
  return s;
}

// List numbers reach the filter only as whole numbers joined by commas.
bool WholeNumberList(const CString& text) {
  // True while a number has been read since the last comma, so "12, 7" passes but ",5", "5,,7" and
  // "5," do not. An empty text gives false.
  bool digit = false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == ',' && digit) {
      digit = false;
    } else if (c != ' ') {
      return false;
    }
  }
  return digit;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialSearchDoc, CDialog)
ON_BN_CLICKED(IDC_HM_SEARCH_CHOOSE, OnChoose)
ON_BN_CLICKED(IDC_HM_SEARCH_LEAVE, OnLeave3143)
ON_LBN_DBLCLK(IDC_HM_SEARCH_DOCS, OnDblclkDocs)
END_MESSAGE_MAP()

CDialSearchDoc::CDialSearchDoc(CWnd* pParent) : CDialog(IDD, pParent) {
  HesmokLoaded();  // its template
}

CDialSearchDoc::~CDialSearchDoc() {
  FreeDescr();
}

void CDialSearchDoc::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HM_SEARCH_DOCS, m_lstDocs);
}

// Clears the pointer as well, so Finish and then the destructor may both call it.
void CDialSearchDoc::FreeDescr() {
  if (!m_pRecDescr) return;
  if (m_pRecDescr->IsOpen()) m_pRecDescr->Close();
  delete m_pRecDescr;
  m_pRecDescr = nullptr;
}

// Reads the two check boxes while their windows still exist, then closes the set and ends the
// dialog. A box that is not in the template leaves its flag as it was.
void CDialSearchDoc::Finish(int result) {
  if (CWnd* w = GetDlgItem(IDC_HM_SEARCH_AREA)) m_bInArea = static_cast<CButton*>(w)->GetCheck() ? 1 : 0;
  if (CWnd* w = GetDlgItem(IDC_HM_SEARCH_BASES)) m_bAllBases = static_cast<CButton*>(w)->GetCheck() ? 1 : 0;
  FreeDescr();
  EndDialog(result);
}

// Copies the current row into the result members, so the set must stand on a row. A null m_VIDOBJ
// becomes 0.
void CDialSearchDoc::TakeRow() {
  m_strTitle = SearchTrimmed(m_pRecDescr->m_NAMEDOC);
  m_nDocCode = m_pRecDescr->m_CODDOC;
  m_strQuery = m_pRecDescr->m_QUERYDATA;
  m_byVidObj = m_pRecDescr->IsFieldNull(&m_pRecDescr->m_VIDOBJ) ? 0 : m_pRecDescr->m_VIDOBJ;
}

BOOL CDialSearchDoc::OnInitDialog() {
  CDialog::OnInitDialog();
  CWaitCursor wait;
  m_bShown = 1;
  m_strSection = "DocSEARCH";
  CString direct;
  GetKeyValue(-1, "", "LD_FNAL", CString("255"), direct);
  if (CWnd* w = GetDlgItem(IDC_HM_SEARCH_BASES)) w->ShowWindow(m_bMultiBase ? SW_SHOW : SW_HIDE);
  // When the caller's lists equal this setting, the low byte of m_nResultMode is a document code
  // and no mode: 261 gives 5. The mode is cleared and OnChoose takes that document without asking.
  if (SearchTrimmed(m_strDocLists) == SearchTrimmed(direct)) {
    m_nDirectCode = static_cast<BYTE>(m_nResultMode & 0xFF);
    m_nResultMode = 0;
    OnChoose();
    return TRUE;
  }
  const int remembered =
      static_cast<int>(GetPrivateProfileInt(m_strSection, "SelDocSEARCH", 0, m_strIniFile));
  if (m_nResultMode == 0)
    if (CWnd* w = GetDlgItem(IDC_HM_SEARCH_AREA)) w->EnableWindow(FALSE);
  m_nDocCount = 0;
  m_bSingleDoc = 0;
  m_bInArea = 0;
  m_bAllBases = 0;
  CRECLIST lists(m_pDocDb);
  if (!m_strDocLists.IsEmpty()) {
    // The text goes straight into the IN list below, so anything but digits, commas and blanks
    // ends the dialog first.
    if (!WholeNumberList(m_strDocLists)) {
      AfxMessageBox(HesmokString(IDS_HM_SEARCH_NO_DOCS) + " " + m_strDocLists, MB_ICONEXCLAMATION);
      Finish(IDCANCEL);
      return TRUE;
    }
    lists.m_strFilter = "LISTDOC IN(" + m_strDocLists + ")";
  }
  lists.m_strSort = "NUMDOC";
  if (lists.OpenNet("", 4, "", 2) != 1) {
    Finish(IDCANCEL);
    return TRUE;
  }
  CString codes;
  m_nListCodes = 0;
  // The lists' first 60 documents are offered.
  for (; !lists.IsEOF() && m_nListCodes < kMaxListCodes; lists.MoveNext()) {
    m_arrListCodes[m_nListCodes++] = lists.m_CODDOC;
    CString code;
    code.Format("%d", lists.m_CODDOC);
    codes += (codes.IsEmpty() ? "" : ",") + code;
  }
  lists.Close();
  // Stops here because the filter below would otherwise hold an empty IN().
  if (m_nListCodes == 0) {
    AfxMessageBox(HesmokString(IDS_HM_SEARCH_NO_DOCS) + " " + lists.m_strFilter, MB_ICONEXCLAMATION);
    Finish(IDCANCEL);
    return TRUE;
  }
  m_pRecDescr = new CRECDESCR(m_pDocDb);
  m_pRecDescr->m_strFilter = "SEARCH<>0 AND CODDOC IN(" + codes + ")";
  if (m_pRecDescr->OpenNet("", 4, "", static_cast<UINT>(-1)) != 1) {
    Finish(IDCANCEL);
    return TRUE;
  }
  m_lstDocs.ResetContent();
  int found = 0, preselect = -1;
  for (int i = 0; i < m_nListCodes; ++i) {
    // Starting over for each code keeps the order of the lists, whatever order the set has; a code
    // the filter left out is passed over.
    m_pRecDescr->RequeryNet();
    for (; !m_pRecDescr->IsEOF(); m_pRecDescr->MoveNext())
      if (m_pRecDescr->m_CODDOC == m_arrListCodes[i]) break;
    if (m_pRecDescr->IsEOF()) continue;
    // Overwrites the result members for each document found, so with exactly one found they
    // already hold it when the dialog ends below.
    TakeRow();
    if (!m_bMultiSel) {
      // Each entry keeps its document's code: documents of one name stay apart.
      m_lstDocs.SetItemData(m_lstDocs.AddString(m_strTitle), static_cast<DWORD_PTR>(m_nDocCode));
      // The first match wins when a code stands twice in the lists.
      if (m_nDocCode == remembered && preselect < 0) preselect = found;
    } else if (found < kMaxCandidates) {
      m_anDocCodeN[found] = m_nDocCode;
      m_astrTitleN[found] = m_strTitle;
      m_astrQueryN[found] = m_strQuery;
    } else {
      continue;  // the collection holds ten
    }
    ++found;
  }
  if (found == 0) {
    AfxMessageBox(HesmokString(IDS_HM_SEARCH_NONE), MB_ICONEXCLAMATION);
    Finish(IDCANCEL);
    return TRUE;
  }
  if (found == 1) {
    m_nDocCount = 1;
    m_bSingleDoc = 1;
    m_bShown = 0;
    Finish(IDOK);
    return TRUE;
  }
  m_nDocCount = found;
  // A collection needs no choice: the arrays are filled, and m_nDocCount tells how many entries
  // count.
  if (m_bMultiSel) {
    Finish(IDOK);
    return TRUE;
  }
  m_lstDocs.SetCurSel(preselect < 0 ? 0 : preselect);
  if (!m_bEnable3143)
    if (CWnd* w = GetDlgItem(IDC_HM_SEARCH_LEAVE)) w->EnableWindow(FALSE);
  return TRUE;
}

// Takes a document in one of two ways: by m_nDirectCode from a set opened for that code alone, or
// by the code kept with the selected row. With no row selected the dialog stays open.
void CDialSearchDoc::OnChoose() {
  if (m_nDirectCode) {
    FreeDescr();
    m_pRecDescr = new CRECDESCR(m_pDocDb);
    m_pRecDescr->m_strFilter.Format("SEARCH<>0 AND CODDOC=%d", m_nDirectCode);
    bool found = false;
    if (m_pRecDescr->OpenNet("", 4, "", 2) == 1 && !m_pRecDescr->IsEOF()) {
      TakeRow();
      found = true;
    }
    Finish(found ? IDOK : IDCANCEL);
    return;
  }
  const int sel = m_lstDocs.GetSafeHwnd() ? m_lstDocs.GetCurSel() : -1;
  if (sel < 0 || !m_pRecDescr) return;
  CWaitCursor wait;
  const int chosen = static_cast<int>(m_lstDocs.GetItemData(sel));
  bool found = false;
  m_pRecDescr->RequeryNet();
  // MoveNext still runs after the match, so the row is copied inside the loop, before the set
  // leaves it.
  for (; !m_pRecDescr->IsEOF() && !found; m_pRecDescr->MoveNext())
    if (m_pRecDescr->m_CODDOC == chosen) {
      TakeRow();
      found = true;
    }
  // A document gone from the descriptions meanwhile is no choice.
  if (!found) {
    Finish(IDCANCEL);
    return;
  }
  CString code;
  code.Format("%d", m_nDocCode);
  // OnInitDialog reads this back to preselect the row.
  WritePrivateProfileString(m_strSection, "SelDocSEARCH", code, m_strIniFile);
  Finish(IDOK);
}

void CDialSearchDoc::OnDblclkDocs() {
  if (m_nResultMode == 0) OnChoose();
}

void CDialSearchDoc::OnOK() {
  OnChoose();
}

void CDialSearchDoc::OnLeave3143() {
  // Lets the caller tell this button from a plain cancel, which ends with the same result.
  m_bPressed3143 = 1;
  Finish(IDCANCEL);
}

void CDialSearchDoc::OnCancel() {
  Finish(IDCANCEL);
}
