// The tree of what to enter for an object: the forms offered, their levels and their forms.
#include <cstdlib>

#include "FormRows.h"
#include "core/MessageBox.h"
#include "oradsy/InpDialogs.h"
#include "oradsy/Oradsy.h"
#include "oradsy/Resource.h"
#include "system/Profile.h"
#include "ui/CWinApp.h"

namespace {

// Item data: what an item is (1 a form, 2 a level, 3 a sublevel), the form's index, the level and
// the sublevel.
DWORD_PTR ItemData(int what, int form, int level, int sub) {
  return DWORD_PTR((what << 24) | (form << 16) | (level << 8) | sub);
}

constexpr const char* kIni = "./rizire.ini";

CString ResText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialTree, CDialog)
ON_NOTIFY(TVN_SELCHANGED, IDC_OR_TREE, OnSelChangedTree)
ON_BN_CLICKED(IDC_OR_BACK, OnButBack)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDialTree::CDialTree(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
}

void CDialTree::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OR_TREE, m_tree);
  DDX_Control(pDX, IDC_OR_TREE_TITLE, m_editTitle);
}

CString CDialTree::SizeKey(const char* side) const {
  CString key;
  key.Format("DialTree%s%d", side, int(m_nKeyTypInp));
  return key;
}

BOOL CDialTree::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bCancelled = 0;
  m_bBack = 0;
  m_nKeyTypInp = m_nTypInp;
  const int right = int(GetPrivateProfileInt("SETUP", SizeKey("Right"), 0, kIni));
  const int bottom = int(GetPrivateProfileInt("SETUP", SizeKey("Bottom"), 0, kIni));
  CRect client;
  GetClientRect(&client);
  m_nBaseCx = client.Width();
  m_nBaseCy = client.Height();
  m_bSized = true;
  if (right > 0 && bottom > 0) {
    CRect r;
    GetWindowRect(&r);
    r.right += right - m_nBaseCx;
    r.bottom += bottom - m_nBaseCy;
    MoveWindow(&r);
  }
  m_bBuilding = 1;
  m_tree.DeleteAllItems();
  CString caption = m_sCaption;
  if (!m_bLineCall && m_nTypInp != 3) {
    const UINT id = m_nVidObj == 3   ? IDS_OR_TREE_NODE
                    : m_nVidObj == 0 ? IDS_OR_TREE_BRANCH
                                     : IDS_OR_TREE_LINE;
    caption.LoadString(id);
    if (!m_sCaption.IsEmpty()) caption += ": " + m_sCaption;
  }
  SetWindowText(caption);
  if (!m_sTitle.IsEmpty()) m_editTitle.SetWindowText(m_sTitle);
  if (CWnd* list = GetDlgItem(IDC_OR_TREE_LIST)) list->EnableWindow(FALSE);
  if (CWnd* back = GetDlgItem(IDC_OR_BACK)) back->EnableWindow(m_bLineCall ? TRUE : FALSE);
  CString rootText;
  rootText.LoadString(IDS_OR_TREE_FORMS);
  HTREEITEM root = m_tree.InsertItem(rootText);
  m_tree.SetItemData(root, 0);
  m_tree.SetItemState(root, TVIS_BOLD, TVIS_BOLD);
  const int forms = m_nForms > kMaxForms ? kMaxForms : m_nForms;
  for (int i = 0; i < forms; ++i) {
    HTREEITEM form = m_tree.InsertItem(m_sFormName[i], root);
    m_tree.SetItemData(form, ItemData(1, i, 0, 0));
    m_tree.SetItemState(form, TVIS_BOLD, TVIS_BOLD);
    if (!AddLevels(form, i)) {
      m_bBuilding = 0;
      EndDialog(IDCANCEL);
      return TRUE;
    }
    m_tree.Expand(form, TVE_EXPAND);
  }
  m_tree.Expand(root, TVE_EXPAND);
  m_bBuilding = 0;
  return TRUE;
}

bool CDialTree::AddLevels(HTREEITEM form, int index) {
  if (!m_pDbForm) return true;
  oradsy::Rows levels, subs;
  std::vector<CString> names;
  CString sql;
  sql.Format("SELECT * FROM FORMLINE WHERE CODPROGRAM=%d ORDER BY NLEVEL", int(m_nFormProgram[index]));
  if (!oradsy::ReadRows(m_pDbForm, sql, 0, levels, &names)) return false;
  int levelCol = -1, nameCol = -1, fictCol = -1;
  for (size_t c = 0; c < names.size(); ++c) {
    if (names[c] == "NLEVEL") levelCol = int(c);
    if (names[c] == "NAMFORMLIN") nameCol = int(c);
    if (names[c] == "FICTLEVEL") fictCol = int(c);
  }
  if (levelCol < 0 || nameCol < 0) return false;
  if (levels.size() > size_t(kMaxLevels)) {
    CString text;
    text.Format(ResText(IDS_OR_TOO_MANY_TREE_LEVELS), m_sFormName[index].GetString(), int(kMaxLevels));
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    levels.resize(kMaxLevels);
  }
  sql.Format("SELECT NLEVEL, NSUBLEVEL, NAMFORM FROM formtit WHERE CODPROGRAM=%d ORDER BY NLEVEL, NSUBLEVEL",
             int(m_nFormProgram[index]));
  if (!oradsy::ReadRows(m_pDbForm, sql, 3, subs)) return false;
  for (const auto& row : levels) {
    if (fictCol >= 0 && std::atoi(row[fictCol]) != 0) continue;
    const int level = std::atoi(row[levelCol]);
    HTREEITEM item = m_tree.InsertItem(row[nameCol], form);
    m_tree.SetItemData(item, ItemData(2, index, level, 0));
    int inLevel = 0;
    for (const auto& sub : subs)
      if (std::atoi(sub[0]) == level) ++inLevel;
    if (inLevel < 2) continue;  // a level of one form is chosen by itself
    for (const auto& sub : subs) {
      if (std::atoi(sub[0]) != level) continue;
      HTREEITEM s = m_tree.InsertItem(sub[2], item);
      m_tree.SetItemData(s, ItemData(3, index, level, std::atoi(sub[1])));
    }
  }
  return true;
}

void CDialTree::OnSelChangedTree(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (m_bBuilding) return;
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item) return;
  const DWORD_PTR data = m_tree.GetItemData(item);
  const int what = int(data >> 24);
  if (what < 1 || what > 3) return;
  const int index = int((data >> 16) & 0xFF);
  m_nCodProgram = m_nFormProgram[index];
  m_nTypInp = m_nFormTypInp[index];
  m_nNumAlg = m_nFormAlg[index];
  m_sCaption = m_sFormName[index];
  m_nLevel = BYTE((data >> 8) & 0xFF);
  m_nSubLevel = BYTE(data & 0xFF);
  EndDialog(IDOK);
}

void CDialTree::OnButBack() {
  m_bBack = 1;
  CDialog::OnCancel();
}

void CDialTree::OnCancel() {
  m_bCancelled = 1;
  CDialog::OnCancel();
}

void CDialTree::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (cx <= 0 || cy <= 0) return;
  if (!m_bSized) return;
  const int dx = cx - m_nBaseCx, dy = cy - m_nBaseCy;
  if (dx == 0 && dy == 0) return;
  auto grow = [&](int id, bool width, bool height, bool down) {
    CWnd* w = GetDlgItem(id);
    if (!w) return;
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    if (width) r.right += dx;
    if (height) r.bottom += dy;
    if (down) r.OffsetRect(0, dy);
    w->MoveWindow(&r);
  };
  grow(IDC_OR_TREE, true, true, false);
  grow(IDC_OR_TREE_TITLE, true, false, false);
  for (int id : {int(IDCANCEL), int(IDC_OR_TREE_LIST), int(IDC_OR_BACK)}) grow(id, false, false, true);
  Invalidate();
  m_nBaseCx = cx;
  m_nBaseCy = cy;
  CString v;
  v.Format("%d", cx);
  WritePrivateProfileString("SETUP", SizeKey("Right"), v, kIni);
  v.Format("%d", cy);
  WritePrivateProfileString("SETUP", SizeKey("Bottom"), v, kIni);
}
