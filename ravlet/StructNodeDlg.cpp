// The structural node dialog: outer or inner, and which.
#include "ravlet/StructNodeDlg.h"

#include <algorithm>
#include <cstdlib>

#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "Texts.h"
#include "ui/Controls.h"

// Lets the user pick a structural node by kind and number, left in m_nKind (1 outer, 2 inner) and
// m_nNumber for the caller to read after IDOK. Each switch of kind sets both buttons first and
// then calls FillNodes, which reads the inner button to decide what to offer. OnOK reads the
// controls afresh and closes the dialog only with a nonzero number.
BEGIN_MESSAGE_MAP(CStructNodeDlg, CDialog)
ON_BN_CLICKED(IDC_STRUCT_INNER, OnInner)
ON_BN_CLICKED(IDC_STRUCT_OUTER, OnOuter)
END_MESSAGE_MAP()

CStructNodeDlg::CStructNodeDlg(CWnd* pParent) : CDialog(IDD_STRUCT_NODE, pParent) {}

BOOL CStructNodeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckDlgButton(IDC_STRUCT_OUTER, 1);
  CheckDlgButton(IDC_STRUCT_INNER, 0);
  FillNodes();
  return TRUE;
}

void CStructNodeDlg::OnInner() {
  CheckDlgButton(IDC_STRUCT_INNER, 1);
  CheckDlgButton(IDC_STRUCT_OUTER, 0);
  FillNodes();
}

void CStructNodeDlg::OnOuter() {
  CheckDlgButton(IDC_STRUCT_OUTER, 1);
  CheckDlgButton(IDC_STRUCT_INNER, 0);
  FillNodes();
}

// Without a document the controls are still enabled or disabled to suit the kind, but nothing is
// offered.
void CStructNodeDlg::FillNodes() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_STRUCT_OUTER_LIST));
  auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_STRUCT_SPIN));
  if (list) list->ResetContent();
  m_nKind = IsDlgButtonChecked(IDC_STRUCT_INNER) ? 2 : 1;
  const bool outer = m_nKind == 1;
  if (list) list->EnableWindow(outer);
  if (CWnd* edit = GetDlgItem(IDC_STRUCT_NUMBER)) edit->EnableWindow(!outer);
  if (spin) spin->EnableWindow(!outer);
  if (!m_pDoc) return;
  // AddString returns the index where the entry landed, so the number stays with its text even if
  // the list sorts.
  if (outer) {
    // Each entry keeps its connection's number: two connections may read alike.
    for (const CNodeExtItem& e : m_pDoc->m_nodeExts)
      if (!m_pDoc->IsStructNodePlaced(e.nodExt & 0xFF, 1) && list)
        list->SetItemData(list->AddString(m_pDoc->FormatNodeExt(e)), DWORD_PTR(e.nodExt & 0xFF));
    return;
  }
  // Proposes one more than the largest inner number: names "3" and "7" give 8, and no inner nodes
  // give 1. A name not starting with a number counts as 0.
  int largest = 0;
  for (const CStructNodeItem& s : m_pDoc->m_structNodes)
    if (s.codDisp == 2) largest = std::max(largest, std::atoi(s.name.GetString()));
  if (spin) {
    spin->SetRange(1, 100);
    spin->SetPos(1);
  }
  SetDlgItemInt(IDC_STRUCT_NUMBER, UINT(largest + 1));
  if (spin) spin->SetPos(largest + 1);
}

void CStructNodeDlg::OnOK() {
  // Zero means nothing chosen; both branches test for it.
  m_nNumber = 0;
  if (IsDlgButtonChecked(IDC_STRUCT_INNER)) {
    m_nKind = 2;
    CString text;
    GetDlgItemText(IDC_STRUCT_NUMBER, text);
    text.Trim();
    if (m_pDoc && m_pDoc->IsStructNameUsed(text, 2)) {
      CString m;
      m.Format(RavletText(IDS_INNER_NODE_USED, "Внутренний узел '%s' уже введен. \n Введите другой номер узла."),
               text.GetString());
      AfxMessageBox(m, MB_OK);
      return;
    }
    // atoi gives 0 for text without a leading number, so "abc" is refused like "0", and the dialog
    // stays open.
    m_nNumber = std::atoi(text.GetString());
    if (text.IsEmpty() || m_nNumber == 0) {
      AfxMessageBox(RavletText(IDS_INNER_NODE_NUMBER, "Введите номер внутреннего структурного узла."), MB_OK);
      return;
    }
  } else {
    m_nKind = 1;
    // The chosen entry's own connection (the first connection whose text reads the same could be
    // one already placed).
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_STRUCT_OUTER_LIST));
    if (list && list->GetCurSel() >= 0) m_nNumber = int(list->GetItemData(list->GetCurSel()));
    if (m_nNumber == 0) {
      AfxMessageBox(RavletText(IDS_CHOOSE_OUTER_NODE, "Выберите внешний структурный узел."), MB_OK);
      return;
    }
  }
  EndDialog(IDOK);
}
