// The check list of described objects, the meta combo boxes, and the date-format and list-name
// recordsets.
#include "tolvar/MetaDialogs.h"

#include "db/CFieldExchange.h"
#include "tolvar/MetaApp.h"

namespace {
constexpr int kLabel = 1000, kList = 1001, kAll = 1002, kNone = 1003, kInvert = 1004;
}

// ---------------------------------------------------------------- check list

CTolvarCheckLB::~CTolvarCheckLB() = default;

// Takes the row height from CalcMinimumItemHeight and returns it as well. Index 0 in
// LB_SETITEMHEIGHT stands for the whole list unless the list is owner-drawn with variable row
// heights.
int CTolvarCheckLB::AdjustHeight() {
  int h = CalcMinimumItemHeight();
  SendMessage(LB_SETITEMHEIGHT, 0, h);
  return h;
}

BEGIN_MESSAGE_MAP(CDCheckList, CDialog)
ON_BN_CLICKED(kAll, OnCheckAll)
ON_BN_CLICKED(kNone, OnCheckNone)
ON_BN_CLICKED(kInvert, OnCheckViceversa)
ON_LBN_DBLCLK(kList, OnDblclkCheckList)
END_MESSAGE_MAP()

CDCheckList::CDCheckList(CWnd* pParent, CAArray<CMetaObject>* pObjects)
    : CDialog("IDD_CHECK_LIST", pParent), m_pObjects(pObjects) {}

CDCheckList::~CDCheckList() = default;

void CDCheckList::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kLabel, m_label);
  DDX_Control(pDX, kList, m_list);
}

// Leaves both strings untouched, so in this class the window title and the label come out blank.
// OnInitDialog ignores the result.
bool CDCheckList::GetCaptions(CString&, CString&) { return true; }

BOOL CDCheckList::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.AdjustHeight();
  // The count starts with the objects that already stand at 1, and OnOK adds the checked ones.
  // With states 1, 2, 2, 0, 3 and one box checked it ends at 2.
  m_nChosen = 0;
  CString caption, label;
  GetCaptions(caption, label);
  SetWindowText(caption);
  m_label.SetWindowText(label);
  for (INT_PTR i = 0; m_pObjects && i < m_pObjects->GetSize(); ++i) {
    CMetaObject& o = m_pObjects->ElementAt(i);
    // Objects at 2 are the ones put to the user. Nothing but the row order links a row to its
    // object later, so the list box must keep the order of insertion.
    if (o.m_nNess == 2) {
      int index = m_list.AddString(o.m_strAsk);
      if (o.m_bDefaultCheck) m_list.SetCheck(index, 1);
    } else if (o.m_nNess == 1) {
      ++m_nChosen;
    }
  }
  SetForegroundWindow();
  return TRUE;
}

// Walks the objects in the same order as OnInitDialog and advances the row number just on those at
// 2. Each of them becomes 1 or 0, so the array must not change while the dialog is open.
void CDCheckList::OnOK() {
  int index = 0;
  for (INT_PTR i = 0; m_pObjects && i < m_pObjects->GetSize(); ++i) {
    CMetaObject& o = m_pObjects->ElementAt(i);
    if (o.m_nNess != 2) continue;
    if (m_list.GetCheck(index++) == 1) {
      o.m_nNess = 1;
      ++m_nChosen;
    } else {
      o.m_nNess = 0;
    }
  }
  CDialog::OnOK();
}

void CDCheckList::OnCheckAll() {
  for (int i = 0, n = m_list.GetCount(); i < n; ++i) m_list.SetCheck(i, 1);
}

void CDCheckList::OnCheckNone() {
  for (int i = 0, n = m_list.GetCount(); i < n; ++i) m_list.SetCheck(i, 0);
}

void CDCheckList::OnCheckViceversa() {
  for (int i = 0, n = m_list.GetCount(); i < n; ++i) m_list.SetCheck(i, 1 - m_list.GetCheck(i));
}

void CDCheckList::OnDblclkCheckList() {
  int i = static_cast<int>(m_list.SendMessage(LB_GETCURSEL, 0, 0));
  // LB_GETCURSEL gives -1 when no row is selected, and then nothing is toggled.
  if (i >= 0) m_list.SetCheck(i, 1 - m_list.GetCheck(i));
}

// ---------------------------------------------------------------- combo boxes

CClassCombo::~CClassCombo() = default;

int CClassCombo::Init(int nClassID, int nSelect, bool bGlob, bool bTitles) {
  CRZerendCodeName rs(nClassID, -1, bGlob, bTitles, 1);
  if (bTitles) {
    // These addresses point into the local rs, so they are valid just until Init returns.
    m_Params.SetRC_Main(&rs, nSelect, &rs.m_nCode, &rs.m_strName);
    m_Params.m_bShowCode = true;
    return InitRC();
  }
  return InitRC(&rs, nSelect, &rs.m_nValueCode, &rs.m_strValue);
}

CTableCombo::~CTableCombo() = default;

int CTableCombo::Init(int nSelect, bool bArg, int nRegion, int lInclude) {
  // Adding 6000 makes CRMeta::Init use the number as it stands: 3 goes in as 6003, comes back to 3
  // and is compared with [BaseType], without the group lookup of GetRegDB.
  CRZerendTables rs(nRegion != -1 ? nRegion + 6000 : -1, -1, lInclude, bArg, false, false, 17);
  m_Params.SetRC_Main(&rs, nSelect, &rs.m_nID, &rs.m_strName);
  m_Params.SetRC_Descr(&rs.m_strDescr, 12, REC_COMBO_BY_CODE);
  return InitRC();
}

CBlockCombo::~CBlockCombo() = default;

int CBlockCombo::Init(int a1, int a2, int nSelect, bool bArg, CString selName) {
  // 24 is 0x18, which lacks the 0x800 bit for the [MetaGen] join; 5 contains 0x4, the sort by
  // [BlockNumber].
  CRZerendBlocks rs(a1, a2, -1, 24, bArg, false, false, 5);
  m_Params.SetRC_Main(&rs, nSelect, &rs.m_nID, &rs.m_strName);
  m_Params.SetRC_Descr(nullptr, 12, selName);
  return InitRC();
}

CFieldCombo::~CFieldCombo() = default;

int CFieldCombo::Init(int a1, int a2, int a3, int nSelect, bool bArg, CString selName) {
  // 56 is 0x38, whose 0x10 bit joins [MetaBlock], so the 0x4 in option 5 can sort by [BlockNumber]
  // and then by [FieldNumber].
  CRZerendFields rs(a1, a2, a3, -1, 56, bArg, false, false, 5, -1);
  m_Params.SetRC_Main(&rs, nSelect, &rs.m_nID, &rs.m_strName);
  m_Params.SetRC_Descr(&rs.m_strDescr, 12, selName);
  return InitRC();
}

// ---------------------------------------------------------------- date formats, list names

CRDateForm::CRDateForm() {
  m_bRsUpdatable = false;
  // Must equal the number of output columns in DoFieldExchange, and has to be set before the open
  // below.
  m_nFields = 4;
  OpenOnAppBase(this, true);
}

CRDateForm::~CRDateForm() = default;

CString CRDateForm::GetDefaultSQL() { return "[DateForm]"; }

void CRDateForm::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[Code]", m_nCode);
  RFX_Text(pFX, "[Format]", m_strFormat, 255);
  RFX_Bool(pFX, "[Input]", m_bInput);
  RFX_Text(pFX, "[NameFormat]", m_strNameFormat, 255);
}

CRNamListD::CRNamListD() { m_bRsUpdatable = false; }

CRNamListD::CRNamListD(int nList) {
  m_bRsUpdatable = false;
  Init(nList);
}

CRNamListD::~CRNamListD() = default;

bool CRNamListD::Init(int nList) {
  m_nFields = 3;
  m_nParams = 0;
  m_nListParam = nList;
  m_strFilter.Empty();
  m_strSort.Empty();
  // -1 asks for the whole table in [LISTDOC] order. Another value binds one parameter, and
  // DoFieldExchange tests the same -1 so that m_nParams and the bound parameters agree.
  if (nList == -1) {
    m_strSort = "[LISTDOC]";
  } else {
    m_nParams = 1;
    m_strFilter = "[LISTDOC]=?";
  }
  CZerendApp* app = GetZerendApp();
  return app && app->RZerendOpen(this, 3);
}

CString CRNamListD::GetDefaultSQL() { return "[namlistd]"; }

void CRNamListD::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[LISTDOC]", m_nListDoc);
  RFX_Text(pFX, "[NAMELIST]", m_strNameList, 255);
  RFX_Bool(pFX, "[SAMEPARAM]", m_bSameParam);
  pFX->SetFieldType(CFieldExchange::param);
  if (m_nListParam != -1) RFX_Int(pFX, "[ListParam]", m_nListParam);
}
