// The scheme view's smaller dialogs: the factor of a scaled paste, the searches for symbols and
// texts, and the legend of a scheme type.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Texts.h"
#include "jentrup/DrawLineInfo.h"
#include "jentrup/LabelCaches.h"
#include "jentrup/Options.h"
#include "jentrup/TypeCaches.h"
#include "ostevan/EquipTables.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/Arrange.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "trosk/Viewer.h"

namespace {

// Keeps first-seen order and drops empty and repeated texts by a linear search, so "A", "", "B",
// "A" leaves "A", "B".
void AddUnique(std::vector<CString>& list, const CString& text) {
  if (!text.IsEmpty() && std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

}  // namespace

// ---- CInsertScaleDlg

BEGIN_MESSAGE_MAP(CInsertScaleDlg, CDialog)
ON_EN_CHANGE(IDC_INSERT_SCALE, OnChangeScale)
END_MESSAGE_MAP()

CInsertScaleDlg::CInsertScaleDlg(CWnd* pParent) : CDialog(IDD_INSERT_SCALE, pParent) {}

BOOL CInsertScaleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_dScale = 1.0;
  // The text is set by hand because the base call has already run the transfer to the controls,
  // before m_dScale became 1.0.
  SetDlgItemText(IDC_INSERT_SCALE, "1.0");
  return TRUE;
}

void CInsertScaleDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_INSERT_SCALE, m_dScale);
  // Both bounds are inclusive, so zero passes here and is refused in OnOK instead; -1 and 11 are
  // stopped by this check.
  DDV_MinMaxDouble(pDX, m_dScale, 0.0, 10.0);
}

void CInsertScaleDlg::OnChangeScale() {
  CString text;
  GetDlgItemText(IDC_INSERT_SCALE, text);
  m_dScale = atof(text.GetString());
}

// Zero is tested before the base class runs the transfer. atof gives 0 for text that is no number,
// so "abc" and "0" get the same message and the dialog stays open. A nonzero value then goes
// through DoDataExchange, which can still refuse it by range.
void CInsertScaleDlg::OnOK() {
  CString text;
  GetDlgItemText(IDC_INSERT_SCALE, text);
  m_dScale = atof(text.GetString());
  if (m_dScale == 0) {
    AfxMessageBox(RavletText(IDS_ZOOM_ZERO, "Введите ненулевое числовое выражение."), MB_ICONSTOP);
    return;
  }
  CDialog::OnOK();
}

// ---- CSearchPrimitivDlg

BEGIN_MESSAGE_MAP(CSearchPrimitivDlg, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, IDC_SEARCH_BY_TYPE, IDC_SEARCH_BY_NAME, OnMode)
ON_CONTROL_RANGE(BN_CLICKED, IDC_SEARCH_INNER, IDC_SEARCH_OUTER, OnMode)
ON_LBN_SELCHANGE(IDC_SEARCH_LIST, OnSelChange)
END_MESSAGE_MAP()

CSearchPrimitivDlg::CSearchPrimitivDlg(CWnd* pParent) : CDialog(IDD_SEARCH_PRIMITIV, pParent) {}

// Collects the four lists once from the document, then shows the types. Clearing them first keeps
// a second DoModal on the same object from adding to the old entries; without a document they stay
// empty.
BOOL CSearchPrimitivDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_SEARCH_LIST, this);
  m_nNumFig = 0;
  m_names.clear(), m_types.clear(), m_typeFigs.clear(), m_inner.clear(), m_outer.clear();
  if (m_pDoc) {
    CPrimitivArray& prims = trosk::PrimitivArray();
    for (CDrawObj* o : m_pDoc->m_objects) {
      auto* p = dynamic_cast<CDrawPrimitiv*>(o);
      if (!p) continue;
      if (p->m_prim.bNecName) AddUnique(m_names, p->m_strName);
      const CString type = prims.GetNumfigName(p->m_nNumFig);
      // AddUnique won't do here: m_types and m_typeFigs are parallel, so a name and its figure
      // number must be added together or not at all.
      if (std::find(m_types.begin(), m_types.end(), type) == m_types.end()) {
        m_types.push_back(type);
        m_typeFigs.push_back(p->m_nNumFig);
      }
      if (p->m_nTypeInNode == 2) m_inner.push_back(p->m_strName);
    }
    // Outer nodes come from the document's own list, not from the drawn symbols, so they are
    // offered whether or not a symbol for them exists.
    for (const CNodeExtItem& e : m_pDoc->m_nodeExts) m_outer.push_back(m_pDoc->FormatNodeExt(e));
  }
  CheckRadioButton(IDC_SEARCH_BY_TYPE, IDC_SEARCH_BY_NAME, IDC_SEARCH_BY_TYPE);
  CheckDlgButton(IDC_SEARCH_INNER, BST_UNCHECKED);
  CheckDlgButton(IDC_SEARCH_OUTER, BST_UNCHECKED);
  if (CWnd* w = GetDlgItem(IDC_SEARCH_LABEL)) w->ShowWindow(SW_HIDE);
  if (CWnd* w = GetDlgItem(IDC_SEARCH_EDIT)) w->ShowWindow(SW_HIDE);
  FillList(1);
  return TRUE;
}

// Shows the list of the mode: 1 types, 2 names, 3 inner nodes, anything else outer nodes.
// SetCurSel sends no LBN_SELCHANGE, so the result of the first row is set here; otherwise OK
// without a click would return the previous mode's choice. An empty list gives an empty result.
void CSearchPrimitivDlg::FillList(int mode) {
  m_nMode = mode;
  const std::vector<CString>& texts = mode == 1 ? m_types : mode == 2 ? m_names : mode == 3 ? m_inner : m_outer;
  m_list.ResetContent();
  for (const CString& t : texts) m_list.AddString(t);
  m_list.SetCurSel(0);
  m_strResult = texts.empty() ? CString() : texts.front();
  // Other modes leave the figure number as it was, so it has meaning only together with m_nMode 1.
  if (mode == 1) m_nNumFig = m_typeFigs.empty() ? 0 : m_typeFigs.front();
}

void CSearchPrimitivDlg::OnMode(UINT id) {
  const int mode = id == IDC_SEARCH_BY_TYPE ? 1 : id == IDC_SEARCH_BY_NAME ? 2 : id == IDC_SEARCH_INNER ? 3 : 4;
  // The buttons arrive through two message ranges but form one choice, so all four are set by hand
  // to leave just the clicked one checked.
  for (UINT other : {IDC_SEARCH_BY_TYPE, IDC_SEARCH_BY_NAME, IDC_SEARCH_INNER, IDC_SEARCH_OUTER})
    CheckDlgButton(int(other), other == id ? BST_CHECKED : BST_UNCHECKED);
  FillList(mode);
}

void CSearchPrimitivDlg::OnSelChange() {
  const int i = m_list.GetCurSel();
  if (i < 0) return;
  m_list.GetText(i, m_strResult);
  if (m_nMode != 1) return;
  // Looks the figure up by the row's text rather than its index, so the result does not depend on
  // the order of rows in the list box.
  for (size_t k = 0; k < m_types.size(); ++k)
    if (m_types[k] == m_strResult) {
      m_nNumFig = m_typeFigs[k];
      break;
    }
}

// ---- CSearchTextDlg

BEGIN_MESSAGE_MAP(CSearchTextDlg, CDialog)
ON_BN_CLICKED(IDC_SEARCH_TEXTS, OnTexts)
ON_BN_CLICKED(IDC_SEARCH_BY_NAME, OnNames)
ON_BN_CLICKED(IDC_SEARCH_ALL_TEXTS, OnAll)
ON_LBN_SELCHANGE(IDC_SEARCH_LIST, OnSelChange)
END_MESSAGE_MAP()

CSearchTextDlg::CSearchTextDlg(CWnd* pParent) : CDialog(IDD_SEARCH_TEXT, pParent) {}

BOOL CSearchTextDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_SEARCH_LIST, this);
  m_nameLabels.clear(), m_freeLabels.clear();
  if (m_pDoc)
    for (CDrawObj* o : m_pDoc->m_objects) {
      // Kind 24 goes to the free labels and kind 26 to the name labels. Each list is unique only
      // in itself.
      if (o->GetKind() == 24) AddUnique(m_freeLabels, o->m_strName);
      if (o->GetKind() == 26) AddUnique(m_nameLabels, o->m_strName);
    }
  m_bAll = 1, m_bNames = 0, m_bTexts = 0;
  CheckDlgButton(IDC_SEARCH_ALL_TEXTS, BST_CHECKED);
  CheckDlgButton(IDC_SEARCH_TEXTS, BST_UNCHECKED);
  CheckDlgButton(IDC_SEARCH_BY_NAME, BST_UNCHECKED);
  FillList();
  return TRUE;
}

// Joins the lists the flags ask for, name labels first. A text present in both appears twice under
// all texts and once under either single choice. As SetCurSel sends no notification, the first
// row's text is stored as the result here.
void CSearchTextDlg::FillList() {
  m_list.ResetContent();
  std::vector<CString> texts;
  if (m_bAll || m_bNames) texts.insert(texts.end(), m_nameLabels.begin(), m_nameLabels.end());
  if (m_bAll || m_bTexts) texts.insert(texts.end(), m_freeLabels.begin(), m_freeLabels.end());
  for (const CString& t : texts) m_list.AddString(t);
  m_list.SetCurSel(0);
  m_strResult = texts.empty() ? CString() : texts.front();
}

// Sets exactly one of the three flags from the button's id, and must do so before FillList, which
// reads them.
void CSearchTextDlg::OnMode(UINT id) {
  m_bTexts = id == IDC_SEARCH_TEXTS;
  m_bNames = id == IDC_SEARCH_BY_NAME;
  m_bAll = id == IDC_SEARCH_ALL_TEXTS;
  for (UINT other : {IDC_SEARCH_TEXTS, IDC_SEARCH_BY_NAME, IDC_SEARCH_ALL_TEXTS})
    CheckDlgButton(int(other), other == id ? BST_CHECKED : BST_UNCHECKED);
  FillList();
}

void CSearchTextDlg::OnTexts() {
  OnMode(IDC_SEARCH_TEXTS);
}

void CSearchTextDlg::OnNames() {
  OnMode(IDC_SEARCH_BY_NAME);
}

void CSearchTextDlg::OnAll() {
  OnMode(IDC_SEARCH_ALL_TEXTS);
}

void CSearchTextDlg::OnSelChange() {
  const int i = m_list.GetCurSel();
  if (i >= 0) m_list.GetText(i, m_strResult);
}

// ---- CLegendDlg

BEGIN_MESSAGE_MAP(CLegendDlg, CDialog)
ON_LBN_SELCHANGE(IDC_LEGEND_TYPES, OnSelChangeType)
ON_NOTIFY(TCN_SELCHANGE, IDC_LEGEND_TAB, OnSelChangeTab)
END_MESSAGE_MAP()

CLegendDlg::CLegendDlg(CWnd* pParent) : CDialog(IDD_LEGEND, pParent) {}

BOOL CLegendDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_types.SubclassDlgItem(IDC_LEGEND_TYPES, this);
  m_tab.SubclassDlgItem(IDC_LEGEND_TAB, this);
  m_list.SubclassDlgItem(IDC_LEGEND_LIST, this);
  // The order of the tabs is a contract with FillLegend, which tells them apart by index 0 to 3.
  const UINT tabs[] = {IDS_LEGEND_CLOSED, IDS_LEGEND_OPEN, IDS_LEGEND_NAMES, IDS_LEGEND_SYMBOLS};
  const char* fallback[] = {"Замкнутые линии", "Разомкнутые линии", "Наименования", "Примитивы"};
  for (int i = 0; i < 4; ++i) m_tab.InsertItem(i, RavletText(tabs[i], fallback[i]));
  m_tab.SetCurSel(0);
  m_typeNames.clear(), m_typeCodes.clear();
  if (CDatabNet* city = GetCurDB(3)) {
    CTypTroskInfo info(city, true, 1);
    // Codes without a row are skipped, so a list row is not a code: with codes 1 and 3 present,
    // row 1 stands for m_typeCodes[1] = 3. The rows must therefore stay in the order they are
    // added. The limit of 256 keeps the code within its BYTE key.
    for (int code = 1; code < info.m_nCount && code < 256; ++code) {
      sTypTroskSet s;
      s.TYPTROSK = BYTE(code);
      if (!info.GetObjectA(&s)) continue;
      m_types.AddString(s.NAMSCHEM);
      m_typeCodes.push_back(BYTE(code));
      m_typeNames.push_back(s.NAMSCHEM);
    }
  }
  m_types.SetCurSel(0);
  if (!m_typeCodes.empty()) FillLegend(m_typeCodes.front(), m_tab.GetCurSel());
  return TRUE;
}

void CLegendDlg::OnSelChangeType() {
  Refill();
}

void CLegendDlg::OnSelChangeTab(NMHDR*, LRESULT* result) {
  Refill();
  if (result) *result = 0;
}

void CLegendDlg::Refill() {
  const int type = m_types.GetCurSel(), tab = m_tab.GetCurSel();
  // GetCurSel gives -1 when nothing is selected. Leaving before the reset keeps the present
  // contents.
  if (type < 0 || tab < 0 || size_t(type) >= m_typeCodes.size()) return;
  m_list.ResetContent();
  // Symbol rows hold positions in this array, so it is emptied together with the list; left over,
  // old figures would sit at positions 0, 1 and so on.
  m_list.m_arrFigs.clear();
  FillLegend(m_typeCodes[size_t(type)], tab);
}

// Only appends, so the caller empties the list first. The number given to AddItem depends on the
// tab: a line code, a label key, or a position in m_arrFigs. The two flags are set before any item
// is added.
void CLegendDlg::FillLegend(BYTE type, int tab) {
  m_list.m_bLineTypes = tab == 0 || tab == 1;
  m_list.m_bSymbols = tab == 3;
  if (tab == 0 || tab == 1) {
    CDrawLineInfo* lines = GetDrawLineInfo();
    if (!lines) return;
    const BYTE kind = tab == 0 ? 1 : 2;
    // CODOBJ is a BYTE: without the limit, code 256 would wrap to 0 and list that line again.
    for (int code = 0; code < int(lines->m_slots.size()) && code < 256; ++code) {
      sDrawLineSet s;
      s.CODOBJ = BYTE(code);
      if (!lines->GetObjectA(&s)) continue;
      if (s.CLOSE == kind && s.PLACEQ == 2 && s.TYPTROSK == type) m_list.AddItem(code);
    }
  } else if (tab == 2) {
    CTPNameInfo* names = GetTPNameInfo();
    if (!names) return;
    // Free labels come before name labels, and the chosen scheme type plays no part in this tab.
    for (BYTE kind : {BYTE(24), BYTE(26)}) {
      BYTE order[512] = {};
      const int n = names->GetSortOrder(order, kind);
      if (n <= 1) continue;
      // The order is read as pairs of bytes, of which the second is the label type: n = 4 uses
      // bytes 1 and 3. Multiplying the kind by 256 keeps equal types of the two kinds apart: type
      // 7 gives 24 * 256 + 7 = 6151 and 26 * 256 + 7 = 6663.
      for (int i = 0; i + 1 < n; i += 2) m_list.AddItem(kind * 256 + order[i + 1]);
    }
    m_list.SetCurSel(0);
  } else if (tab == 3) {
    CDatabNet* city = GetCurDB(3);
    if (!city) return;
    // Stays 3 when the type has no row of its own.
    BYTE kind = 3;
    {
      CTypTroskInfo info(city, true, 1);
      sTypTroskSet s;
      s.TYPTROSK = type;
      if (info.GetObjectA(&s)) kind = s.VIDOBJ;
    }
    CEquipUsn rows(city);
    // Both values are numbers that began as bytes, so the filter needs no quoting. It has to be
    // set before OpenNet, which runs the query.
    rows.m_strFilter.Format("VIDOBJ=%d AND TYPTROSK=%d", int(kind), int(type));
    if (rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return;
    CPrimitivArray& prims = trosk::PrimitivArray();
    // The recordset is forward-only, so one pass fills both sides: pos grows with m_arrFigs, and
    // item n always refers to figure n.
    for (int pos = 0; !rows.IsEOF(); rows.MoveNext(), ++pos) {
      m_list.m_arrFigs.push_back(prims.GetCodCodNumfig(rows.m_CODEQUIP & 0xFF, rows.m_CODTPEQUIP));
      m_list.AddItem(pos);
    }
    rows.Close();
  }
}
