// The highlight settings dialog of a selection: colours or line types by selection state, read
// from section Nreg_<screen region> of ./Fasq.ini, and the selection's parameters.
#include "hesmok/DialSelStyle.h"

#include "Started.h"
#include "hesmok/Hesmok.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "ui/CDC.h"
#include "ui/Gdi.h"

namespace {

const char* const kFasq = "./Fasq.ini";
// Control ids in row order. They are not consecutive (row 4 is 3182, row 5 is 3185, row 6 is
// 3184), so a row's label must be looked up here and not computed from the first id.
const int kLabels[CDialSelStyle::kRows] = {3178, 3179, 3180, 3181, 3182, 3185, 3184, 3186};
// COLORREF values hold blue, green and red from the high byte down, so the first four rows default
// to red, green, blue and yellow, and the last four to black.
const int kDefaultColors[CDialSelStyle::kRows] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0, 0, 0, 0};

int ReadInt(const CString& section, const CString& key, int def) {
  return static_cast<int>(GetPrivateProfileInt(section, key, def, kFasq));
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialSelStyle, CDialog)
ON_BN_CLICKED(IDC_HM_BUILD, OnClose)
ON_WM_PAINT()
END_MESSAGE_MAP()

CDialSelStyle::CDialSelStyle(CWnd* pParent) : CDialog(IDD, pParent) {
  HesmokLoaded();  // its template
}

// A row outside 0 to kRows - 1 gives 0 instead of reading past the table.
int CDialSelStyle::LabelId(int row) {
  return row >= 0 && row < kRows ? kLabels[row] : 0;
}

void CDialSelStyle::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HM_STYLE_PARAMS, m_lstParams);
}

void CDialSelStyle::OnClose() {
  EndDialog(IDOK);
}

BOOL CDialSelStyle::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_lstParams to its control; the handle test
  // below depends on that order.
  CDialog::OnInitDialog();
  SetWindowText(HesmokString(IDS_HM_STYLE_TITLE) + " - " + m_strCaption);
  if (CListCtrl* list = m_lstParams.GetSafeHwnd() ? &m_lstParams : nullptr) {
    if (m_nParams != 0) {
      list->EnableWindow(TRUE);
      list->DeleteAllItems();
      // Removing column 0 shifts the others down, so the loop goes on until DeleteColumn fails on
      // a list without columns.
      while (list->DeleteColumn(0)) {
      }
      list->InsertColumn(0, HesmokString(IDS_HM_STYLE_PARAM_NAME), LVCFMT_LEFT, 230);
      list->InsertColumn(1, HesmokString(IDS_HM_STYLE_PARAM_VALUE), LVCFMT_LEFT, 190);
      for (int i = 0; i < m_nParams && m_pParams; ++i) {
        list->InsertItem(i, m_pParams[i].paramName);
        list->SetItemText(i, 1, m_pParams[i].paramText);
      }
    } else {
      list->EnableWindow(FALSE);
    }
  }
  for (int k = 0; k < 5; ++k) m_strTypeNames[k] = HesmokString(IDS_HM_STYLE_TYPE0 + k);
  CString section;
  section.Format("Nreg_%d", GetCurScrNumIf());
  // Rows from this count on are hidden. With m_nStates 3, rows 0 to 2 stay and the frames and
  // labels of 3 to 7 disappear; a count above kRows is cut to it, which keeps the array loops in
  // bounds.
  const int states = m_nStates > kRows ? kRows : m_nStates;
  for (int k = states; k < kRows; ++k) {
    if (CWnd* w = GetDlgItem(IDC_HM_STYLE_FRAME0 + k)) w->ShowWindow(SW_HIDE);
    if (CWnd* w = GetDlgItem(kLabels[k])) w->ShowWindow(SW_HIDE);
  }
  for (int k = 0; k < kRows; ++k) m_nColors[k] = kDefaultColors[k];
  // The number in a key is the state's code, not its row: code 4 in row 1 with "ColorSelNode"
  // reads ColorSelNode4.
  auto keyOf = [&](const char* key, int k) {
    CString name;
    name.Format("%s%d", key, int(m_byStateCodes[k]));
    return name;
  };
  auto readColors = [&](const char* key) {
    for (int k = 0; k < states; ++k) m_nColors[k] = ReadInt(section, keyOf(key, k), kDefaultColors[k]);
  };
  auto hideFrames = [&] {
    for (int k = 0; k < 5; ++k)
      if (CWnd* w = GetDlgItem(IDC_HM_STYLE_FRAME0 + k)) w->ShowWindow(SW_HIDE);
  };
  CString mode;
  bool typeMode = false, keepLabels = false;
  const char* modeKey = m_byKind == 0   ? "TSelBranch"
                        : m_byKind == 1 ? "TSelBuilding"
                        : m_byKind == 3 ? "TSelNode"
                        : m_byKind == 4 ? "TSelValve"
                        : m_byKind == 7 ? "TSelPrimitiv"
                                        : nullptr;
  const int modeValue = modeKey ? ReadInt(section, modeKey, 0) : 0;
  // Kind 3 shows its colours in both modes; a nonzero mode only changes the mode text, which then
  // carries RadSel, or 5 when the key is absent.
  if (m_byKind == 3) {
    readColors("ColorSelNode");
    if (modeValue == 0)
      mode = HesmokString(IDS_HM_STYLE_COLOUR_MODE);
    else
      mode.Format(HesmokString(IDS_HM_STYLE_RADIUS_MODE), ReadInt(section, "RadSel", 5));
  } else if (m_byKind == 7 && modeValue != 0) {
    // The mode text stays empty here and the labels keep what the template gave them.
    keepLabels = true;
  } else if (modeValue == 0 || !modeKey) {
    mode = HesmokString(IDS_HM_STYLE_COLOUR_MODE);
    readColors(m_byKind == 0 ? "ColorSelBranch" : m_byKind == 1 ? "ColorSelBuilding" : "ColorSelValve");
  } else {
    // Types replace colours: hiding the frames also stops OnPaint from filling them, since it
    // passes over invisible ones. Types start at 1, and the kinds below then read their own keys.
    typeMode = true;
    mode = HesmokString(IDS_HM_STYLE_TYPE_MODE);
    hideFrames();
    for (int k = 0; k < states; ++k) m_nTypes[k] = 1;
    if (m_byKind == 0)
      for (int k = 0; k < states; ++k) m_nTypes[k] = ReadInt(section, keyOf("TypSelLineBranch", k), 1);
    if (m_byKind == 1) {
      // The order follows the GDI hatch constants 0 to 5, so a stored type indexes the name
      // directly, for example 4 for HS_CROSS. The sixth name exists only for this kind.
      static const char* const hatches[6] = {" 'HS_HORIZONTAL' -", " 'HS_VERTICAL' -", " 'HS_FGIAGONAL' -",
                                             " 'HS_BGIAGONAL' -",  " 'HS_CROSS' -",    " 'HS_DIAGCROSS' -"};
      for (int k = 0; k < 6; ++k) m_strTypeNames[k] = hatches[k];
      for (int k = 0; k < states; ++k) m_nTypes[k] = ReadInt(section, keyOf("TypSelShBuilding", k), 1);
    }
    if (m_byKind == 4)
      for (int k = 0; k < states; ++k) m_nTypes[k] = ReadInt(section, keyOf("TypSelLineValve", k), 1);
  }
  SetDlgItemText(IDC_HM_STYLE_MODE, mode);
  if (!keepLabels) {
    if (!typeMode) {
      m_strPrefix = HesmokString(IDS_HM_STYLE_COLOUR_LABEL);
      for (int k = 0; k < kRows; ++k) SetDlgItemText(kLabels[k], m_strPrefix + m_strStateNames[k]);
    } else {
      m_strPrefix = HesmokString(IDS_HM_STYLE_TYPE_LABEL);
      for (int k = 0; k < 5; ++k) {
        const int type = m_nTypes[k];
        // A type read from the ini may be out of range; the label then shows the prefix and state
        // name with nothing between them.
        const CString name = type >= 0 && type < kRows ? m_strTypeNames[type] : CString();
        SetDlgItemText(kLabels[k], m_strPrefix + name + m_strStateNames[k]);
      }
    }
  }
  return TRUE;
}

void CDialSelStyle::OnPaint() {
  // The base paints first; the swatches are then drawn straight onto the frame controls through
  // their own client DCs.
  CDialog::OnPaint();
  for (int k = 0; k < kRows; ++k) {
    CWnd* frame = GetDlgItem(IDC_HM_STYLE_FRAME0 + k);
    if (!frame || !frame->IsWindowVisible()) continue;
    CRect r;
    frame->GetWindowRect(&r);
    CClientDC dc(frame);
    CPen pen(PS_SOLID, 1, COLORREF(m_nColors[k]));
    CBrush brush(COLORREF(m_nColors[k]));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    // Only the size of the window rectangle is used. A frame of 100 by 40 gets a rectangle from
    // (5, 12) to (95, 35).
    dc.Rectangle(5, 12, r.Width() - 5, r.Height() - 5);
    // The old objects go back before the block ends, because the pen and brush are destroyed
    // before the DC and must not still be selected in it.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
  }
}
