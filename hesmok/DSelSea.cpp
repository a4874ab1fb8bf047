// The search-select dialog and its found-object list: every pass reads its base's found objects with
// their display texts (DESCRCOL of the search document), the last pass lists them all and the person
// takes one; a single object is taken at once when FINDONEDLG is 0, and MAXFINDOBJECTS bounds the
// collection after a question.
#include <cstdio>
#include <cstdlib>

#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/DialRef.h"
#include "hesmok/FoundObjDlg.h"
#include "hesmok/Refer.h"
#include "hesmok/Resource.h"
#include "hesmok/Search.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "ui/CWinApp.h"

namespace {

CString Trimmed(CString s) {
  s.Trim();
  return s;
}

// A description row is shown when it is no NUM column, SEE is set and it has a data type.
bool Displayed(const CRECDCOL& c) {
  CString key = Trimmed(c.m_NAMSQLCOL);
  key.MakeUpper();
  return key != "NUM" && c.m_SEE && c.m_TYPDATA != 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDSelSea, CDialog)
ON_BN_CLICKED(IDC_HM_FOUND_CHOOSE, OnChoose)
ON_NOTIFY(NM_CLICK, IDC_HM_FOUND_LIST, OnClickList)
ON_NOTIFY(NM_DBLCLK, IDC_HM_FOUND_LIST, OnDblClkList)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDSelSea::CDSelSea(CWnd* pParent) : CDialog(IDD, pParent) {}

CDSelSea::~CDSelSea() {
  FreeFound();
  FreeColumns();
  FreeWorker();
}

void CDSelSea::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HM_FOUND_LIST, m_listFound);
  DDX_Control(pDX, IDC_HM_FOUND_CHOOSE, m_btnChoose);
  DDX_Radio(pDX, IDC_HM_FOUND_RADIO, m_nRadio);
}

void CDSelSea::FreeFound() {
  if (!m_pFoundRs) return;
  if (m_pFoundRs->IsOpen()) m_pFoundRs->Close();
  delete m_pFoundRs;
  m_pFoundRs = nullptr;
}

void CDSelSea::FreeColumns() {
  if (!m_pColRs) return;
  if (m_pColRs->IsOpen()) m_pColRs->Close();
  delete m_pColRs;
  m_pColRs = nullptr;
}

void CDSelSea::FreeWorker() {
  FreeClassWorker(m_pRefWorker);
}

void CDSelSea::Abandon() {
  FreeColumns();
  FreeFound();
  EndDialog(IDCANCEL);
}

bool CDSelSea::PrepareSearch() {
  FreeWorker();
  m_pRefWorker = new CDialRef(nullptr);
  m_pRefWorker->m_pDbMeta = GetCurDB(0);
  m_pRefWorker->m_pDbNet = m_pGraphBase;
  m_pRefWorker->m_pDbDoc = m_pDocBase;
  m_nFindOneDlg = int(GetPrivateProfileInt("GLOBAL", "FINDONEDLG", 1, "./Fasq.ini"));
  m_nMaxFind = int(GetPrivateProfileInt("GLOBAL", "MAXFINDOBJECTS", 100, "./Fasq.ini"));
  FreeColumns();
  m_pColRs = new CRECDCOL(m_pDocBase);
  m_pColRs->m_strFilter.Format("CODDOC=%d", m_nDocCode);
  m_pColRs->m_strSort = "NUMCOL";
  if (m_pColRs->OpenNet("", 4, "", 2) != 1) {
    Abandon();
    return false;
  }
  if (m_pColRs->IsEOF()) {
    CString text;
    text.Format(HesmokString(IDS_HM_NO_COLUMNS_DOC), m_nDocCode);
    AfxMessageBox(text + "[DESCRCOL]", MB_ICONEXCLAMATION);
    Abandon();
    return false;
  }
  m_bHasClass = m_pColRs->m_has[0];
  ChooseKeyColumn();
  return true;
}

void CDSelSea::ChooseKeyColumn() {
  m_strKeyCol.Empty();
  if (!m_pFoundRs) return;
  for (const char* name : {"[num]", "[numnode]", "[nbranch]"})
    if (m_pFoundRs->FindField(name)) {
      m_strKeyCol = name;
      return;
    }
}

bool CDSelSea::ReadFoundValues() {
  for (auto& v : m_strValues) v.Empty();
  int n = 0;
  m_pColRs->RequeryNet();
  for (; !m_pColRs->IsEOF() && n < m_nMaxValueCols; m_pColRs->MoveNext()) {
    const CRECDCOL& c = *m_pColRs;
    const CString column = "[" + Trimmed(c.m_NAMSQLCOL) + "]";
    if (!Displayed(c) || c.m_TYPDATA == 6) continue;
    m_strValueCols[n] = column;
    CString text;
    if (!m_pFoundRs->FindField(column) || !m_pFoundRs->FindValue(column, &text)) {
      PutMessColNotInQuery(column, m_strDocName);
      return false;
    }
    text.TrimRight();
    if (!FoundValueText(c.m_TYPDATA, c.m_FORMAT, m_bHasClass ? c.m_ClassID : 0, c.m_FieldType, m_pRefWorker, text))
      return false;
    m_strValues[n++] = text;
  }
  if (m_bMultiBase && n < kValueSlots) m_strValues[n++] = m_strBaseName;
  if (m_nValueCols == 0) m_nValueCols = n;
  return true;
}

void CDSelSea::StoreFoundObj() {
  FoundObj o;
  CString text;
  if (!m_strKeyCol.IsEmpty() && m_pFoundRs->FindValue(m_strKeyCol, &text))
    o.objNum = std::strtol(text, nullptr, 10);
  auto coordinate = [&](const char* column, double previous) {
    CString value;
    if (m_pFoundRs->FindField(column) && m_pFoundRs->FindValue(column, &value)) return atofP(value);
    if (previous > 0) PutMessColNotInQuery(column, m_strDocName);
    return 0.0;
  };
  o.objX = m_dX = coordinate("[XCENTER]", m_dX);
  o.objY = m_dY = coordinate("[YCENTER]", m_dY);
  if (m_pFoundRs->FindValue(CString("[NAMENODE]"), &text)) o.objName = Trimmed(text);
  m_nObjNum = o.objNum;
  m_strObjName = o.objName;
  o.objBase = m_nBase;
  for (int k = 0; k < 4; ++k) o.objValues[k] = m_strValues[k];
  m_pFoundArr->Add(o);
}

void CDSelSea::InsertFoundColumns() {
  m_listFound.DeleteAllItems();
  while (m_listFound.DeleteColumn(0)) {
  }
  int index = 0, lastWidth = 0;
  m_pColRs->RequeryNet();
  for (; !m_pColRs->IsEOF(); m_pColRs->MoveNext()) {
    if (!Displayed(*m_pColRs)) continue;
    // A width of no value (NULL) or 0 is the narrow column, not the byte a NULL reads as.
    const bool noWidth = m_pColRs->IsFieldNull(&m_pColRs->m_WIDTHCOL) || m_pColRs->m_WIDTHCOL == 0;
    lastWidth = noWidth ? 5 : m_pColRs->m_WIDTHCOL * 10;
    m_listFound.InsertColumn(index++, Trimmed(m_pColRs->m_NAMECOL), LVCFMT_LEFT, lastWidth);
  }
  if (m_bMultiBase)
    m_listFound.InsertColumn(index, HesmokString(IDS_HM_FOUND_BASE), LVCFMT_LEFT,
                             lastWidth ? 2 * lastWidth : 100);
}

void CDSelSea::FillFoundList() {
  const int columns = m_nValueCols > 4 ? 4 : m_nValueCols;
  if (columns == 0) return;
  for (int i = 0; i < m_pFoundArr->GetSize(); ++i) {
    const FoundObj o = m_pFoundArr->GetAt(i);
    m_listFound.InsertItem(i, o.objValues[0]);
    for (int k = 1; k < columns; ++k) m_listFound.SetItemText(i, k, o.objValues[k]);
    m_listFound.SetItemData(i, DWORD_PTR(i));
  }
}

BOOL CDSelSea::OnInitDialog() {
  CDialog::OnInitDialog();
  CWaitCursor wait;
  // The size the layout starts from, when no size change told it yet.
  if (m_cxLast == 0 && m_cyLast == 0) {
    CRect client;
    GetClientRect(&client);
    m_cxLast = client.Width();
    m_cyLast = client.Height();
  }
  if (m_nPass == 0 || (m_nSavedCx == 0 && m_nSavedCy == 0)) {
    m_nSavedCx = int(GetPrivateProfileInt("SETUP", "DSELSEARight", 0, "./rizire.ini"));
    m_nSavedCy = int(GetPrivateProfileInt("SETUP", "DSELSEABottom", 0, "./rizire.ini"));
  }
  if ((m_nPass == 0 || m_nCollected == 0) && !PrepareSearch()) return TRUE;
  m_strBaseName.Empty();
  if (m_nBase != 0)
    if (REGION2* r = GetRegion(m_nBase)) m_strBaseName = Trimmed(r->NAMREG);
  bool yes = false;
  if (m_nRows != 0 && m_pFoundRs) {
    if (m_strKeyCol.IsEmpty()) ChooseKeyColumn();
    m_pFoundRs->RequeryNet();
    m_nMaxValueCols = m_bMultiBase ? 3 : 4;
    for (; !m_pFoundRs->IsEOF();) {
      if (!ReadFoundValues()) {
        Abandon();
        return TRUE;
      }
      StoreFoundObj();
      m_pFoundRs->MoveNext();
      ++m_nCollected;
      if (m_nCollected >= m_nMaxFind) {
        CString ask;
        ask.Format("%s%d%s", static_cast<const char*>(HesmokString(IDS_HM_FOUND_LIMIT)), m_nMaxFind,
                   static_cast<const char*>(HesmokString(IDS_HM_FOUND_LIMIT_END)));
        if (AfxMessageBox(ask, MB_YESNO | MB_ICONQUESTION) != IDYES) {
          Abandon();
          return TRUE;
        }
        yes = true;
        break;
      }
    }
  }
  FreeFound();
  if (yes || m_nPass == m_nPasses - 1) {
    if (m_nSavedCx && m_nSavedCy) {
      m_bSizeReady = 1;
      CRect r;
      GetWindowRect(&r);
      r.right += m_nSavedCx - m_cxLast;
      r.bottom += m_nSavedCy - m_cyLast;
      MoveWindow(&r);
    }
    m_listFound.SetExtendedStyle(m_listFound.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    InsertFoundColumns();
    FillFoundList();
    if (yes) m_nPass = m_nPasses - 1;
  }
  m_nRows = m_nCollected;
  if (m_nPass == m_nPasses - 1 && m_nFindOneDlg == 0 && m_nCollected == 1) {
    OnChoose();
    return TRUE;
  }
  if (m_nPass < m_nPasses - 1) {
    m_bMorePasses = 1;
    EndDialog(IDOK);
    return TRUE;
  }
  m_bMorePasses = 0;
  FreeColumns();
  FreeWorker();
  CString title;
  title.Format(HesmokString(IDS_HM_FOUND_COUNT), m_nCollected);
  SetWindowText(Trimmed(m_strDocName) + title);
  if (m_listFound.GetItemCount() > 0)
    m_listFound.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_bSizeReady = 1;
  return TRUE;
}

void CDSelSea::TakeChosen() {
  int row = 0;
  if (m_nRows > 1) row = m_listFound.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0 || row >= m_listFound.GetItemCount()) return;
  const int index = int(m_listFound.GetItemData(row));
  if (index < 0 || index >= m_pFoundArr->GetSize()) return;
  const FoundObj o = m_pFoundArr->GetAt(index);
  m_nObjNum = o.objNum;
  m_strObjName = o.objName;
  m_dX = o.objX;
  m_dY = o.objY;
  m_nObjBase = o.objBase;
}

void CDSelSea::OnChoose() {
  CWaitCursor wait;
  if (m_listFound.GetNextItem(-1, LVNI_SELECTED) < 0 && m_nRows > 1) return;
  TakeChosen();
  UpdateData(TRUE);
  EndDialog(IDOK);
}

void CDSelSea::OnOK() {
  OnChoose();
}

void CDSelSea::OnCancel() {
  m_nCollected = 0;
  EndDialog(IDCANCEL);
}

void CDSelSea::OnClickList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (m_listFound.GetNextItem(-1, LVNI_SELECTED) >= 0 && m_btnChoose.GetSafeHwnd())
    m_btnChoose.EnableWindow(TRUE);
}

void CDSelSea::OnDblClkList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  OnChoose();
}

void CDSelSea::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (!m_bSizeReady) {
    m_cxLast = cx;
    m_cyLast = cy;
    return;
  }
  LayoutControls(cx, cy);
}

void CDSelSea::LayoutControls(int cx, int cy) {
  FollowClientSize(*this, IDC_HM_FOUND_LIST,
                   {IDCANCEL, IDC_HM_FOUND_CHOOSE, IDC_HM_FOUND_3126, IDC_HM_FOUND_RADIO, IDC_HM_FOUND_3006,
                    IDC_HM_FOUND_3008},
                   cx - m_cxLast, cy - m_cyLast, cx, cy, "DSELSEARight", "DSELSEABottom", "./rizire.ini");
  m_cxLast = cx;
  m_cyLast = cy;
}
