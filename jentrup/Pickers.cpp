// Owner-drawn sample lists and the drawing-line picker.
#include "jentrup/Pickers.h"

#include "jentrup/DrawLineInfo.h"
#include "jentrup/LabelCaches.h"
#include "jentrup/Options.h"
#include "res/resource.h"  // the library's own numbers
#include "ui/CDC.h"

CODListBox::CODListBox() : m_nItemHeight(18) {}
CODListBox::~CODListBox() {}

void CODListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) { mis->itemHeight = m_nItemHeight; }

// In an owner-drawn list without strings the text argument is itself the item's value, so the code
// is passed as a pointer. SetItemData then stores it explicitly. A negative result is the list's
// error code and is handed back to the caller.
int CODListBox::AddItem(int code) {
  int index = AddString((LPCTSTR)(intptr_t)code);
  if (index >= 0) SetItemData(index, (DWORD_PTR)code);
  return index;
}

CODComboBox::CODComboBox() : m_nItemHeight(18) {}
CODComboBox::~CODComboBox() {}

void CODComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis) { mis->itemHeight = m_nItemHeight; }

int CODComboBox::AddItem(int code) {
  int index = AddString((LPCTSTR)(intptr_t)code);
  if (index >= 0) SetItemData(index, (DWORD_PTR)code);
  return index;
}

BEGIN_MESSAGE_MAP(CSampleListBox, CODListBox)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CSampleListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  // Windows sends item -1 when an empty list gets the focus; there is no row to draw then.
  if (!dc || dis->itemID == (UINT)-1) return;
  COLORREF back;
  GetOptions2(&back);
  CPen black(PS_SOLID, 1, RGB(0, 0, 0)), backPen(PS_SOLID, 1, back);
  CBrush brush;
  brush.CreateSolidBrush(back);
  // Rectangle fills with the selected brush, so each frame also wipes the old sample before
  // DrawSample paints it again.
  CBrush* oldBrush = dc->SelectObject(&brush);
  int oldMode = dc->SetBkMode(TRANSPARENT);
  CRect r(dis->rcItem);
  auto frame = [&](CPen* pen) {
    CPen* old = dc->SelectObject(pen);
    dc->Rectangle(&r);
    dc->SelectObject(old);
  };
  bool selected = (dis->itemState & ODS_SELECTED) != 0;
  // A full redraw first clears the row. Selection is shown by a black frame and removed by a frame
  // in the background colour. A mere focus change draws no frame.
  if (dis->itemAction & ODA_DRAWENTIRE) frame(&backPen);
  if (selected && (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) frame(&black);
  if (!selected && (dis->itemAction & ODA_SELECT)) frame(&backPen);
  // DrawSample receives only the item's data, which may be the same in several rows; this member
  // tells it which row is meant. The -1 afterwards marks that no row is being drawn.
  m_nDrawnItem = (int)dis->itemID;
  DrawSample(dc, r, dis->itemData);
  m_nDrawnItem = -1;
  dc->SetBkMode(oldMode);
  // The old brush goes back before the local one is destroyed, since GDI does not delete an object
  // that is still selected.
  dc->SelectObject(oldBrush);
}

BOOL CSampleListBox::OnEraseBkgnd(CDC* pDC) {
  COLORREF back;
  GetOptions2(&back);
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, back);
  // TRUE tells Windows that the background is done, so it does not erase it again in the window
  // colour.
  return TRUE;
}

CLineTypeListBox::CLineTypeListBox() { m_nItemHeight = 10; }

void CLineTypeListBox::DrawSample(CDC* dc, const CRect& r, DWORD_PTR data) {
  // The object's sample: its own line type, as the row that offered this item names it (an object
  // code offered under two line types shows each of them in its own item).
  CDrawLineInfo* lines = GetDrawLineInfo();
  if (!lines) return;
  int i = m_nDrawnItem;
  // m_lineTypes runs parallel to the list rows. A row outside it, or one whose data differs from
  // what is being drawn, is left blank.
  if (i < 0 || i >= m_lineTypes.GetSize() || GetItemData(i) != data) return;
  lines->PreviewLn(dc, r, m_lineTypes[i], false);
}

IMPLEMENT_DYNCREATE(CSelLineDialog, CPropertyPage)

BEGIN_MESSAGE_MAP(CSelLineDialog, CPropertyPage)
ON_LBN_SELCHANGE(IDC_TYPE_LIST, OnSelchangeList)
END_MESSAGE_MAP()

CSelLineDialog::CSelLineDialog() : CPropertyPage(IDD_SEL_LINE), m_nClose(255), m_nTypTrosk(255), m_nPlace(255), m_nCode(255) {}

CSelLineDialog::~CSelLineDialog() {}

void CSelLineDialog::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

// Fills the list with the object codes offered for the wanted scheme type and place, going through
// every known line type. A wanted CLOSE of 255 accepts any value. Without the line cache the list
// stays empty and the code becomes 255.
BOOL CSelLineDialog::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The list must be attached before items are added, because its row height and drawing come from
  // this class.
  m_list.SubclassDlgItem(IDC_TYPE_LIST, this);
  m_list.SetCurSel(-1);
  m_list.m_lineTypes.RemoveAll();
  bool selected = false;
  if (CDrawLineInfo* lines = GetDrawLineInfo()) {
    for (const CTypeLineInfo& known : lines->m_lines) {
      CTypeLineInfo t;
      t.TYPBLINE = known.TYPBLINE;
      CDrLineArray rows;
      if (!lines->GetLineDr(&t, rows)) continue;
      // CLOSE is tested only after GetLineDr has been given t, as up to then t carries nothing but
      // the code.
      if (m_nClose != 255 && t.CLOSE != m_nClose) continue;
      for (int i = 0; i < rows.GetSize(); ++i) {
        if (rows[i].TYPTROSK != m_nTypTrosk || rows[i].PLACEQ != m_nPlace) continue;
        int item = m_list.AddItem(rows[i].CODOBJ);
        // The line type is stored under the row number AddItem returned. This holds only while new
        // rows go to the end; a sorting list would shift rows away from their types.
        m_list.m_lineTypes.SetAtGrow(item, t.TYPBLINE);
        // A code may be offered under several line types; the first match keeps the selection.
        if (rows[i].CODOBJ == m_nCode && !selected) {
          m_list.SetCurSel(item);
          selected = true;
        }
      }
    }
  }
  // A preset code that is not on offer is dropped, so the page does not report a choice the user
  // cannot see.
  if (!selected) m_nCode = 255;
  return TRUE;
}

void CSelLineDialog::OnSelchangeList() {
  int sel = m_list.GetCurSel();
  // With nothing selected the code goes back to 255, the value for no choice.
  m_nCode = sel < 0 ? 255 : (BYTE)(m_list.GetItemData(sel) & 0xFF);
}

// ---- label types

void CLabelTypeListBox::DrawSample(CDC* dc, const CRect& r, DWORD_PTR data) {
  if (CTPNameInfo* names = GetTPNameInfo()) names->Preview(dc, r, (int)data, CString());
}

IMPLEMENT_DYNCREATE(CSelNameDialog, CPropertyPage)

BEGIN_MESSAGE_MAP(CSelNameDialog, CPropertyPage)
ON_LBN_SELCHANGE(IDC_TYPE_LIST, OnSelchangeList)
END_MESSAGE_MAP()

CSelNameDialog::CSelNameDialog() : CPropertyPage(IDD_SEL_NAME), m_nTypNam(255), m_nVidObj(255) {}

CSelNameDialog::~CSelNameDialog() {}

void CSelNameDialog::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

BOOL CSelNameDialog::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_list.SubclassDlgItem(IDC_TYPE_LIST, this);
  m_list.SetCurSel(-1);
  CTPNameInfo* names = GetTPNameInfo();
  if (!names) return TRUE;
  // Room for 256 type codes at two bytes each.
  BYTE order[512];
  int n = names->GetSortOrder(order, m_nVidObj);
  // The codes stand at the odd positions of the pairs, so n = 4 reads order[1] and order[3].
  for (int i = 1; i < n; i += 2) {
    // The item carries the full key that Preview expects: kind 2 with code 5 is 517.
    // OnSelchangeList takes the low byte to get 5 back.
    int item = m_list.AddItem(m_nVidObj * 256 + order[i]);
    if (order[i] == m_nTypNam) m_list.SetCurSel(item);
  }
  return TRUE;
}

void CSelNameDialog::OnSelchangeList() {
  int sel = m_list.GetCurSel();
  // With no selection the earlier type is kept, unlike in CSelLineDialog, where the code becomes
  // 255.
  if (sel >= 0) m_nTypNam = (BYTE)(m_list.GetItemData(sel) & 0xFF);
}
