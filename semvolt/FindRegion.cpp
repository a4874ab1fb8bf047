// The region search dialog: a rectangle of map squares chosen by the names of its first and last
// squares (towns with map sheets) or by four square numbers, kept in an ini file between uses.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/MessageBox.h"
#include "res/resource.h"
#include "semvolt/NameSqPl.h"
#include "system/Profile.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

namespace {

// Index order xb, yb, xe, ye is shared with m_num, m_strNum, kNumberIds and the arrays in
// UstRegion, so reordering one alone would swap coordinates between fields and keys.
const char* const kKeys[4] = {"SQXBSEARCH", "SQYBSEARCH", "SQXESEARCH", "SQYESEARCH"};

class CFindRegion : public CDialog {
 public:
  explicit CFindRegion(CWnd* parent) : CDialog(IDD_FIND_REGION, parent) {}

  CNameSqPl* m_pNames = nullptr;
  // UstRegion sets the requested mode: 2 reveals the second find button, 3 takes the whole cover
  // without user input. Confirm then overwrites it with the button used, and that value is
  // returned.
  BYTE m_nMode = 1;
  // Result that UstRegion reads after IDOK; m_num is the separate copy bound to the edit fields.
  int m_xb = 0, m_yb = 0, m_xe = 0, m_ye = 0;
  CString m_strBegin, m_strEnd;
  CString m_strNum[4];  // xb, yb, xe, ye as typed
  int m_num[4] = {0, 0, 0, 0};

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter does not close the dialog
  void OnFind() { Confirm(1); }
  void OnFind2() { Confirm(2); }
  void OnMinMin() { Corner(false, false); }
  void OnMinMax() { Corner(false, true); }
  void OnMaxMin() { Corner(true, false); }
  void OnMaxMax() { Corner(true, true); }
  DECLARE_MESSAGE_MAP()

 private:
  bool Sheets() const { return CNameSqPl::IsPlanshet() != 0; }
  void SetNumbers(int xb, int yb, int xe, int ye);
  void Confirm(BYTE mode);
  void Corner(bool largestX, bool largestY);
};

BEGIN_MESSAGE_MAP(CFindRegion, CDialog)
ON_BN_CLICKED(IDC_FR_FIND, OnFind)
ON_BN_CLICKED(IDC_FR_FIND2, OnFind2)
ON_BN_CLICKED(IDC_FR_MINMIN, OnMinMin)
ON_BN_CLICKED(IDC_FR_MINMAX, OnMinMax)
ON_BN_CLICKED(IDC_FR_MAXMIN, OnMaxMin)
ON_BN_CLICKED(IDC_FR_MAXMAX, OnMaxMax)
END_MESSAGE_MAP()

const int kNumberIds[4] = {IDC_FR_XB, IDC_FR_YB, IDC_FR_XE, IDC_FR_YE};

void CFindRegion::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FR_BEGIN_NAME, m_strBegin);
  DDX_Text(pDX, IDC_FR_END_NAME, m_strEnd);
  for (int i = 0; i < 4; ++i) {
    // On saving, each field is read as text first so its length can be checked, then again as an
    // integer. DDV_MaxChars has to follow the DDX call for the same control.
    if (pDX->m_bSaveAndValidate) {
      DDX_Text(pDX, kNumberIds[i], m_strNum[i]);
      if (!Sheets() && CNameSqPl::GetSQNameLen() > 0) DDV_MaxChars(pDX, m_strNum[i], CNameSqPl::GetSQNameLen());
      DDX_Text(pDX, kNumberIds[i], m_num[i]);
    } else {
      DDX_Text(pDX, kNumberIds[i], m_num[i]);
    }
  }
}

void CFindRegion::SetNumbers(int xb, int yb, int xe, int ye) {
  m_xb = m_num[0] = xb;
  m_yb = m_num[1] = yb;
  m_xe = m_num[2] = xe;
  m_ye = m_num[3] = ye;
}

BOOL CFindRegion::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!Sheets()) {
    for (int id : {IDC_FR_XB, IDC_FR_YB, IDC_FR_XE, IDC_FR_YE, IDC_FR_FROM_LABEL, IDC_FR_TO_LABEL})
      GetDlgItem(id)->ShowWindow(SW_SHOW);
    for (int id : {IDC_FR_BEGIN_NAME, IDC_FR_END_NAME, IDC_FR_BEGIN_LABEL, IDC_FR_END_LABEL})
      GetDlgItem(id)->ShowWindow(SW_HIDE);
    if (CNameSqPl::GetSQNameLen() > 0)
      for (int id : kNumberIds) static_cast<CEdit*>(GetDlgItem(id))->SetLimitText(CNameSqPl::GetSQNameLen());
  }
  GetDlgItem(IDC_FR_MINMIN)->ShowWindow(SW_SHOW);
  // Ending the dialog during initialisation makes DoModal return IDOK without waiting for the
  // user. If a square size is not positive, the numbers loaded from the ini file stay in force.
  if (m_nMode == 3) {
    int xmin, xmax, ymin, ymax;
    CNameSqPl::GetCover(xmin, xmax, ymin, ymax);
    int sx = CNameSqPl::GetSizx(), sy = CNameSqPl::GetSizy();
    // The cover's upper edge is exclusive, hence the -1: with xmin 200, xmax 500 and sx 100 the
    // squares run from 2 to 4.
    if (sx > 0 && sy > 0) SetNumbers(xmin / sx, ymin / sy, xmax / sx - 1, ymax / sy - 1);
    UpdateData(FALSE);
    EndDialog(IDOK);
    return TRUE;
  }
  if (m_nMode == 2) GetDlgItem(IDC_FR_FIND2)->ShowWindow(SW_SHOW);
  return TRUE;
}

// Every early return leaves the dialog open for correction; the result fields change only after
// all checks pass.
void CFindRegion::Confirm(BYTE mode) {
  m_nMode = mode;
  int xb, yb, xe, ye;
  if (Sheets()) {
    CString begin, end;
    GetDlgItemText(IDC_FR_BEGIN_NAME, begin);
    GetDlgItemText(IDC_FR_END_NAME, end);
    bool okBegin = m_pNames->SqName(begin, &xb, &yb);
    bool okEnd = m_pNames->SqName(end, &xe, &ye);
    if (!okBegin || !okEnd) return;
  } else {
    int v[4];
    for (int i = 0; i < 4; ++i) {
      CString text;
      GetDlgItemText(kNumberIds[i], text);
      // atoi turns blank text into 0, so this pass serves just the sign and order checks.
      // UpdateData below does the strict parsing and reports bad input itself.
      v[i] = atoi(text);
      if (v[i] < 0) return;
    }
    xb = v[0], yb = v[1], xe = v[2], ye = v[3];
  }
  // Equal ends are accepted and give a region one square wide or high.
  if (xe < xb || ye < yb) {
    AfxMessageBox(CStringRc(IDS_END_BEFORE_BEGIN), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!UpdateData(TRUE)) return;
  if (Sheets()) {
    m_xb = xb, m_yb = yb, m_xe = xe, m_ye = ye;
  } else {
    m_xb = m_num[0], m_yb = m_num[1], m_xe = m_num[2], m_ye = m_num[3];
  }
  EndDialog(IDOK);
}

// Puts the same corner square into both ends; the dialog stays open, so the user can still edit
// one end before confirming.
void CFindRegion::Corner(bool largestX, bool largestY) {
  if (Sheets()) {
    if (CNameSqPl::m_listCodcod.IsEmpty()) return;
    int x = largestX ? INT_MIN : INT_MAX;
    for (POSITION pos = CNameSqPl::m_listCodcod.GetHeadPosition(); pos;) {
      CODCOD* c = CNameSqPl::m_listCodcod.GetNext(pos);
      x = largestX ? std::max(x, c->SQX) : std::min(x, c->SQX);
    }
    // y is sought only among sheets in the chosen column, so the corner belongs to a listed sheet.
    // For sheets at (10,5), (10,8) and (12,3), smallest x with largest y gives (10,8).
    int y = largestY ? INT_MIN : INT_MAX;
    for (POSITION pos = CNameSqPl::m_listCodcod.GetHeadPosition(); pos;) {
      CODCOD* c = CNameSqPl::m_listCodcod.GetNext(pos);
      if (c->SQX == x) y = largestY ? std::max(y, c->SQY) : std::min(y, c->SQY);
    }
    int side = CNameSqPl::GetCoverSide();
    // SQX and SQY count as a sheet's lowest square, so a maximum moves to its last one: 12 with
    // side 4 becomes 15.
    if (largestX) x += side - 1;
    if (largestY) y += side - 1;
    m_strBegin = m_strEnd = m_pNames->NameSq(x, y);
  } else {
    int xmin, xmax, ymin, ymax;
    CNameSqPl::GetCover(xmin, xmax, ymin, ymax);
    int sx = CNameSqPl::GetSizx(), sy = CNameSqPl::GetSizy();
    if (sx <= 0 || sy <= 0) return;
    int x = largestX ? xmax / sx - 1 : xmin / sx;
    int y = largestY ? ymax / sy - 1 : ymin / sy;
    SetNumbers(x, y, x, y);
  }
  UpdateData(FALSE);
}

}  // namespace

// Returns 0 on cancel and leaves the ini file untouched; otherwise saves the region and returns
// the mode that ended the dialog. Missing keys load as 0.
int CNameSqPl::UstRegion(CString file, CString section, int mode) {
  int v[4];
  for (int i = 0; i < 4; ++i) v[i] = int(GetPrivateProfileInt(section, kKeys[i], 0, file));
  CFindRegion dlg(nullptr);
  dlg.m_xb = dlg.m_num[0] = v[0];
  dlg.m_yb = dlg.m_num[1] = v[1];
  dlg.m_xe = dlg.m_num[2] = v[2];
  dlg.m_ye = dlg.m_num[3] = v[3];
  dlg.m_strBegin = NameSq(v[0], v[1]);
  dlg.m_strEnd = NameSq(v[2], v[3]);
  dlg.m_nMode = BYTE(mode);
  dlg.m_pNames = this;
  if (dlg.DoModal() != IDOK) return 0;
  int out[4] = {dlg.m_xb, dlg.m_yb, dlg.m_xe, dlg.m_ye};
  for (int i = 0; i < 4; ++i) WPPS(section, kKeys[i], str(out[i], 0, 0), file);
  return dlg.m_nMode;
}
