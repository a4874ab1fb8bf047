// The property sheets of lines, icons, texts, contours and the legend: which pages they show, and
// how the pages of one object are kept in step while a sheet runs.
#include "krenolt/ObjSheets.h"

#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/ScrObj.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/StringRc.h"
#include "../res/pages.h"

// ---- lines

CSheetLine::CSheetLine(const char* title, int kind, CWnd* parent, UINT startPage)
    : CPropertySheet(title, parent, startPage), m_nKind(kind) {
  // A branch gets its single page only. m_line and m_ustLine stay out of the sheet, so the copying
  // in ContinueModal then touches members nobody sees.
  if (kind == VID_BRANCH) {
    AddPage(&m_branch);
    return;
  }
  m_line.SetVidobj(kind);
  m_ustLine.m_nKind = BYTE(kind);
  AddPage(&m_line);
  AddPage(&m_ustLine);
}

// The modal loop calls this again and again while the sheet runs, so m_ustLine follows the type
// chosen on m_line without any message between the two pages.
BOOL CSheetLine::ContinueModal() {
  m_ustLine.m_nType = m_line.GetType();
  m_ustLine.m_strTypeName = m_line.m_strTypeName;
  return CPropertySheet::ContinueModal();
}

// ---- icons

CSheetPrim::CSheetPrim(const char* title, CWnd* parent, UINT startPage) : CPropertySheet(title, parent, startPage) {
  m_prim.m_pSheet = this;
  m_name.SetVidobj(VID_ICONNAME);
  m_ustText.m_nKind = VID_ICONNAME;
  AddPage(&m_prim);
  if (EditEnv().IconName) {
    AddPage(&m_name);
    AddPage(&m_ustText);
  }
}

BOOL CSheetPrim::ContinueModal() {
  if (EditEnv().IconName) {
    // The name pages are there only while the chosen icon type has names.
    m_ustText.m_nType = m_prim.m_nNameType;
    // GetPageIndex gives a negative value for a page outside the sheet. Testing it makes the pages
    // come or go once per change of type, not on every pass.
    const bool present = GetPageIndex(&m_name) >= 0;
    if (m_prim.m_nNameType != -1 && !present) {
      AddPage(&m_name);
      AddPage(&m_ustText);
    } else if (m_prim.m_nNameType == -1 && present) {
      RemovePage(&m_ustText);
      RemovePage(&m_name);
    }
  }
  // Reading the edit directly keeps the name pages level with what is being typed. Before the page
  // has its window, the stored m_strName is used as it is.
  if (m_prim.m_editName.m_hWnd) m_prim.m_editName.GetWindowText(m_prim.m_strName);
  m_name.m_strText = m_prim.m_strName;
  m_name.m_nTypeReg = m_prim.m_nTypeReg;
  m_ustText.m_nRegion = m_prim.m_nTypeReg;
  return CPropertySheet::ContinueModal();
}

// ---- texts

CSheetText::CSheetText(const char* title, int kind, int level, CWnd* parent, UINT startPage)
    : CPropertySheet(title, parent, startPage), m_nKind(kind), m_nStartPage(startPage) {
  // Only the page chosen here joins the sheet. Later code reaches it through m_pPage, whichever of
  // the two it is.
  m_pPage = kind == VID_TEXT ? static_cast<CParTextBase*>(&m_freeText) : &m_text;
  m_pPage->SetVidobj(kind);
  m_pPage->m_nLevel = level;
  m_ustText.m_nKind = kind;
  AddPage(m_pPage);
  AddPage(&m_ustText);
}

BOOL CSheetText::OnInitDialog() {
  BOOL r = CPropertySheet::OnInitDialog();
  if (GetActiveIndex() != int(m_nStartPage)) SetActivePage(int(m_nStartPage));
  return r;
}

BOOL CSheetText::ContinueModal() {
  m_ustText.m_nRegion = m_pPage->m_nTypeReg;
  m_ustText.m_strTypeName = m_pPage->m_strTypeName;
  m_ustText.m_nType = m_pPage->GetType();
  // Each flag marks a text not yet handed over and is cleared once it is. If both are set in one
  // pass, the first page's m_strText wins, because it overwrites m_ustText before the copy back;
  // m_strText2 travels only from m_ustText to the page.
  if (m_pPage->m_bTextChanged) {
    m_ustText.m_strText = m_pPage->m_strText;
    m_pPage->m_bTextChanged = 0;
  }
  if (m_ustText.m_bTextChanged) {
    m_pPage->m_strText = m_ustText.m_strText;
    m_pPage->m_strText2 = m_ustText.m_strText2;
    m_ustText.m_bTextChanged = 0;
  }
  return CPropertySheet::ContinueModal();
}

// ---- contours

CSheetContour::CSheetContour(const char* title, CWnd* parent, UINT startPage)
    : CPropertySheet(title, parent, startPage) {
  AddPage(&m_contour);
}

BOOL CSheetContour::ContinueModal() { return CPropertySheet::ContinueModal(); }

// ---- legend

CSheetLegend::CSheetLegend(CWnd* parent, CKrenoltDoc* doc, UINT startPage)
    : CPropertySheet(CStringRc(24606), parent, startPage) {
  for (CPPLegend& page : m_pages) page.m_pDoc = doc;
  // Index 5 is the place of VID_TEXT in the tables of AddLegendPages, so the two must change
  // together.
  m_pages[5].m_bAnyTextKind = TRUE;
}

int CSheetLegend::AddLegendPages() {
  static const int kinds[6] = {VID_NODE, VID_BRANCH, VID_LINE, VID_EDGE, VID_ICON, VID_TEXT};
  static const UINT captions[6] = {IDS_LEGEND_NODES, 24515, 24607, 24609, IDS_LEGEND_ICONS, 24627};
  CKrenoltApp* app = GetKrenoltApp();
  const bool icons = app && (app->Icon || app->Icon_TOWN);
  int added = 0;
  for (int i = 0; i < 6; ++i) {
    if (kinds[i] == VID_ICON && !icons) continue;
    CPPLegend& page = m_pages[i];
    page.SetVidobj(kinds[i]);
    page.m_strCaption = CStringRc(captions[i]);
    // A kind without types gets no page and is not counted, so the result can be 0.
    if (page.FillTypeList(false) < 1) continue;
    AddPage(&page);
    ++added;
  }
  return added;
}

BOOL CSheetLegend::ContinueModal() {
  auto* page = dynamic_cast<CPPLegend*>(GetActivePage());
  if (page && page->m_hWnd) {
    const int index = GetActiveIndex();
    // While the active page stays the same, its filters are read into the sheet. After a switch,
    // say from page 0 to page 2, the stored values are put into the new page instead, and its list
    // is refilled because CheckDlgButton sends no click notification.
    if (index == m_nLastActive) {
      m_bLocal = page->m_bLocalTypes;
      m_bAllLevels = page->m_bAllLevels;
    } else {
      // The two filters hold for the whole legend.
      page->CheckDlgButton(IDC_LEGEND_LOCAL, m_bLocal ? BST_CHECKED : BST_UNCHECKED);
      page->CheckDlgButton(IDC_LEGEND_ALL_LEVELS, m_bAllLevels ? BST_CHECKED : BST_UNCHECKED);
      page->RefillTypes();
      m_nLastActive = index;
    }
  }
  return CPropertySheet::ContinueModal();
}
