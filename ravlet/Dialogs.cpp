// The editor's sample list and the properties dialog of a scheme's texts.
#include <cstdlib>

#include "jentrup/DrawLineInfo.h"
#include "jentrup/LabelCaches.h"
#include "jentrup/Options.h"
#include "jentrup/TypeCaches.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "trosk/Recordsets.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"
#include "ui/Controls.h"

// ---- The sample list

CRavletSampleListBox::CRavletSampleListBox() {
  // The preset 18 and the check below both guard the row height: a zero or negative setting also
  // ends as 18, so the list never gets rows without height.
  int height2 = 18;
  GetOptions3(&height2);
  m_nItemHeight = height2 > 0 ? height2 : 18;
}

void CRavletSampleListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  // A symbol row is twice as tall because it holds a picture beside a wrapped name: with the
  // default 18 it takes 36 pixels.
  mis->itemHeight = UINT(m_bSymbols ? 2 * m_nItemHeight : m_nItemHeight);
}

// What data means depends on the list's mode: an index into m_arrFigs for symbols, a line code for
// line types, and kind * 256 + code for label types, as the fill code stored it. A mode flag must
// therefore agree with the items already added.
void CRavletSampleListBox::DrawSample(CDC* dc, const CRect& r, DWORD_PTR data) {
  if (m_bSymbols) {
    const size_t k = size_t(data);
    // An index past the figure array draws nothing instead of reading beyond it.
    if (k >= m_arrFigs.size()) return;
    const int fig = m_arrFigs[k];
    COLORREF back = RGB(192, 192, 192);
    GetOptions2(&back);
    CPrimitivArray& prims = trosk::PrimitivArray();
    const int codequip = prims.GetNumfigCodequip(fig);
    prims.Draw(fig, dc, CPoint(30, (r.top + r.bottom) / 2), codequip == 25 || codequip == 98 ? 80.0 : 40.0, 0,
               RGB(0, 0, 0), RGB(0, 255, 0), back);
    LOGFONT lf{};
    GetOptions1(&lf);
    CFont font;
    // Without the font the row keeps its symbol and goes without a name; nothing has been selected
    // into dc yet, so there is nothing to restore.
    if (!font.CreateFontIndirect(&lf)) return;
    CFont* old = dc->SelectObject(&font);
    const COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 0));
    // The name takes the middle half of the row's height, right of the symbol: a row from 0 to 36
    // gives text from 9 to 27.
    CRect text(r.left + 90, r.top + r.Height() / 4, r.right, r.bottom - r.Height() / 4);
    dc->DrawText(prims.GetNumfigName(fig), &text, DT_WORDBREAK);
    dc->SetTextColor(oldColour);
    // The old font has to go back before the return, because the local font is destroyed there and
    // must not still be selected in dc.
    dc->SelectObject(old);
    return;
  }
  if (m_bLineTypes) {
    if (CDrawLineInfo* lines = GetDrawLineInfo()) lines->Preview(dc, r, int(data), false);
  } else if (CTPNameInfo* names = GetTPNameInfo()) {
    names->Preview(dc, r, int(data), CString());
  }
}

// Adds the line codes that pass the filters and settles the selection. A closure of 255 and a
// lineCode of 0 switch their filters off; schemeType and placeCode must match exactly. selected is
// both input and output: it comes back changed when its code is not among those added. The list is
// not emptied here, and the fallback relies on the first match landing at row 0, so call this on
// an empty list. The result is TRUE even when nothing was added.
BOOL CRavletSampleListBox::FillLineTypes(BYTE closure, BYTE schemeType, BYTE placeCode, BYTE& selected,
                                         BYTE lineCode, bool needLineCode) {
  CDrawLineInfo* lines = GetDrawLineInfo();
  if (!m_bLineTypes || !lines) return TRUE;
  // Every code of the cache, whichever of its two forms the base keeps.
  int first = -1;
  bool chosen = false;
  // Codes stop at 254, so BYTE(code) cannot wrap round: a count of 300 still ends there.
  for (int code = 0; code < lines->m_nCount && code < 255; ++code) {
    sDrawLineSet t;
    t.CODOBJ = BYTE(code);
    if (!lines->GetObjectA(&t)) continue;
    if (closure != 255 && t.CLOSE != closure) continue;
    if (t.TYPTROSK != schemeType || t.PLACEQ != placeCode) continue;
    if (lineCode != 0 && t.CODELINE != lineCode) continue;
    // This matters only when lineCode is 0: it then drops the types that carry no line code.
    if (needLineCode && t.CODELINE == 0) continue;
    const int item = AddItem(code);
    if (item == 0) first = code;
    if (code == selected && !chosen) {
      SetCurSel(item);
      chosen = true;
    }
  }
  // The wanted code was filtered out: the first match replaces it, so the caller's value agrees
  // with the highlighted row. With no match at all selected keeps its old value and no row is
  // chosen.
  if (!chosen && first >= 0) {
    selected = BYTE(first);
    SetCurSel(0);
  }
  return TRUE;
}

// ---- The name-label properties dialog

namespace {

// Sample sizes are read and written under these section names, so changing a text here would
// orphan the sizes users already have stored.
CString SampleSection(bool height, BYTE sampleKind) {
  if (sampleKind == 26)
    return height ? "Фиксирование высоты наименований" : "Фиксирование ширины наименований";
  return height ? "Фиксирование высоты надписей" : "Фиксирование ширины надписей";
}

// Kind 26 with code 3 gives "VidObj26TypeName3". The same key serves for height and width; only
// the section tells them apart.
CString SampleKey(BYTE sampleKind, BYTE code) {
  CString key;
  key.Format("VidObj%dTypeName%d", int(sampleKind), int(code));
  return key;
}

CString IniPath() {
  CRavletApp* app = GetRavletApp();
  return app ? app->m_strIniPath : CString("./Ravlet.ini");
}

}  // namespace

BEGIN_MESSAGE_MAP(CNamePropDlg, CDialog)
ON_LBN_SELCHANGE(IDC_NAME_TYPE_LIST, OnSelchangeList)
ON_BN_CLICKED(IDC_NAME_USE_HEIGHT, OnUseSampleHeight)
ON_BN_CLICKED(IDC_NAME_USE_WIDTH, OnUseSampleWidth)
ON_BN_CLICKED(IDC_NAME_SET_HEIGHT, OnSetHeight)
ON_BN_CLICKED(IDC_NAME_SET_WIDTH, OnSetWidth)
ON_BN_CLICKED(IDC_NAME_TAKE_FIXED, OnTakeFixed)
ON_BN_CLICKED(IDC_NAME_MAKE_FIXED, OnMakeFixed)
ON_CONTROL_RANGE(BN_CLICKED, IDC_NAME_HORIZONTAL, IDC_NAME_AT_ANGLE, OnDirection)
END_MESSAGE_MAP()

CNamePropDlg::CNamePropDlg(CWnd* pParent) : CDialog(IDD_NAME_PROPERTIES, pParent) {
  // The longest label text is the width of the column that will store it; 255 stands in when there
  // is no base or the width does not come back positive. DoDataExchange enforces the limit.
  if (CDatabNet* main = GetCurDB(CBS_MAIN)) m_nMaxLen = GetLengthOfField(main, "ScrGed", "NAME");
  if (m_nMaxLen <= 0) m_nMaxLen = 255;
}

// Looks the name up by the label's own kind, whereas the sample sizes go by SampleKind(). An
// unknown code or an absent cache gives an empty text.
CString CNamePropDlg::TypeName(BYTE code) const {
  CTPNameInfo* names = GetTPNameInfo();
  if (!names) return CString();
  sTPNameSet s;
  s.VIDOBJ = m_nKind;
  s.TYPNAM = code;
  return names->GetObjectA(&s) ? s.NAMNAM : CString();
}

// Returns 10 when the type is unknown or nameless, and also when the file has no entry for it. An
// entry that does not start with a number comes out of atoi as 0.
int CNamePropDlg::SampleSize(bool height, BYTE code) const {
  CTPNameInfo* names = GetTPNameInfo();
  sTPNameSet s;
  s.VIDOBJ = SampleKind();
  s.TYPNAM = code;
  if (!names || !names->GetObjectA(&s) || s.NAMNAM.IsEmpty()) return 10;
  char buf[64] = "";
  GetPrivateProfileString(SampleSection(height, SampleKind()), SampleKey(SampleKind(), code), "10", buf,
                          sizeof buf, IniPath());
  return std::atoi(buf);
}

void CNamePropDlg::WriteSample(bool height, BYTE code, const CString& value) const {
  WritePrivateProfileString(SampleSection(height, SampleKind()), SampleKey(SampleKind(), code), value,
                            IniPath());
}

// The label type and the direction are not exchanged here: their handlers keep m_nNameType and
// m_nDirection current as the user clicks.
void CNamePropDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NAME_FIXED_TEXT, m_strFixedText);
  DDX_Text(pDX, IDC_NAME_TEXT, m_strText);
  DDV_MaxChars(pDX, m_strText, m_nMaxLen);
  DDX_Text(pDX, IDC_NAME_HEIGHT, m_nHeight);
  DDX_Text(pDX, IDC_NAME_WIDTH, m_nWidth);
  DDX_Check(pDX, IDC_NAME_USE_HEIGHT, m_bUseSampleHeight);
  DDX_Check(pDX, IDC_NAME_USE_WIDTH, m_bUseSampleWidth);
  DDX_Check(pDX, IDC_NAME_SET_HEIGHT, m_bSetHeight);
  DDX_Check(pDX, IDC_NAME_SET_WIDTH, m_bSetWidth);
  DDX_Check(pDX, IDC_NAME_TAKE_FIXED, m_bTakeFixed);
  DDX_Check(pDX, IDC_NAME_MAKE_FIXED, m_bMakeFixed);
}

BOOL CNamePropDlg::OnInitDialog() {
  // The base call comes first because it fills the controls from the members; every member changed
  // after it has to be put into its control by hand, as the lines below do.
  CDialog::OnInitDialog();
  CRavletApp* app = GetRavletApp();
  // Kind 24 and the other kinds each have their own fixed type in the application object, and the
  // same choice is made wherever that type is read or set.
  const bool free = m_nKind == 24;
  for (int id : {IDC_NAME_FIXED_GROUP, IDC_NAME_MAKE_FIXED, IDC_NAME_TAKE_FIXED}) {
    GetDlgItem(id)->ShowWindow(SW_SHOW);
    GetDlgItem(id)->EnableWindow(TRUE);
  }
  const CString fixedName = app ? (free ? app->m_strNameTypeText : app->m_strNameTypeText1) : CString();
  m_strFixedText = "  Фиксированый тип наименования - " + fixedName;
  if (!free) SetWindowText("Свойства наименования (имя примитива)");
  SetDlgItemText(IDC_NAME_FIXED_TEXT, m_strFixedText);
  m_bTakeFixed = m_bMakeFixed = FALSE;
  // The fixed type is imposed only on a new label; an existing one opens with the type it already
  // has.
  if (app && (free ? app->m_bUstTypText : app->m_bUstTypText1) && m_bNew) {
    CheckDlgButton(IDC_NAME_TAKE_FIXED, 1);
    m_bTakeFixed = TRUE;
    GetDlgItem(IDC_NAME_MAKE_FIXED)->EnableWindow(FALSE);
    m_nNameType = free ? app->m_nTypText : app->m_nTypText1;
  }
  // Every label type of the kind is listed, however many there are.
  m_list.SubclassDlgItem(IDC_NAME_TYPE_LIST, this);
  m_list.m_bLineTypes = 0;
  m_list.SetCurSel(-1);
  m_codes.clear();
  if (CTPNameInfo* names = GetTPNameInfo()) {
    std::vector<BYTE> order(2 * 256 + 2);
    const int bytes = names->GetSortOrder(order.data(), m_nKind);
    // Codes sit at the odd positions of the returned bytes: a result of 6 bytes yields those at 1,
    // 3 and 5. The second bound keeps the loop inside the buffer whatever count comes back.
    for (int i = 1; i < bytes && i < int(order.size()); i += 2) {
      const BYTE code = order[size_t(i)];
      // Kind and code share one number: kind 24 with code 3 is 6147. OnSelchangeList takes the
      // code back from the low byte.
      m_list.AddItem(m_nKind * 256 + code);
      // m_codes runs parallel to the rows, entry i being row i; SelectCode depends on it, so the
      // two must be filled together.
      m_codes.push_back(code);
      if (code == m_nNameType) m_list.SetCurSel(int(m_codes.size()) - 1);
    }
  }
  // A type that is not listed gives way to the first row, so that the dialog does not return a
  // type the user never saw. An empty list leaves it alone.
  if (m_list.GetCurSel() < 0 && !m_codes.empty()) {
    m_nNameType = m_codes[0];
    m_list.SetCurSel(0);
  }
  SetDlgItemText(IDC_NAME_TYPE_NAME, TypeName(m_nNameType));
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_NAME_HEIGHT_SPIN))) spin->SetRange(0, 100);
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_NAME_WIDTH_SPIN))) spin->SetRange(0, 100);
  for (int id : {IDC_NAME_USE_HEIGHT, IDC_NAME_SET_HEIGHT, IDC_NAME_USE_WIDTH, IDC_NAME_SET_WIDTH})
    CheckDlgButton(id, 0);
  // A new label starts with both sizes taken from its type's samples, so the edits and the boxes
  // that store samples stay disabled until the user clears the matching box.
  if (m_bNew) {
    for (int id : {IDC_NAME_HEIGHT, IDC_NAME_WIDTH, IDC_NAME_SET_HEIGHT, IDC_NAME_SET_WIDTH})
      GetDlgItem(id)->EnableWindow(FALSE);
    CheckDlgButton(IDC_NAME_USE_HEIGHT, 1);
    CheckDlgButton(IDC_NAME_USE_WIDTH, 1);
    m_bUseSampleHeight = m_bUseSampleWidth = TRUE;
    m_nHeight = SampleSize(true, m_nNameType);
    m_nWidth = SampleSize(false, m_nNameType);
  }
  SetDlgItemInt(IDC_NAME_HEIGHT, UINT(m_nHeight));
  SetDlgItemInt(IDC_NAME_WIDTH, UINT(m_nWidth));
  SetDlgItemText(IDC_NAME_TEXT, m_strText);
  // A symbol's name is only shown here; its size, type and direction remain editable.
  if (m_bSymbolName) GetDlgItem(IDC_NAME_TEXT)->EnableWindow(FALSE);
  for (int d = 0; d < 3; ++d) CheckDlgButton(IDC_NAME_HORIZONTAL + d, m_nDirection == d ? 1 : 0);
  return TRUE;
}

// Also called directly by SelectCode, so it must work without a click in the list.
void CNamePropDlg::OnSelchangeList() {
  const int sel = m_list.GetCurSel();
  if (sel < 0) return;
  const BYTE code = BYTE(m_list.GetItemData(sel) & 0xFF);
  SetDlgItemText(IDC_NAME_TYPE_NAME, TypeName(code));
  // A really different type cancels the fixed-type and store-sample choices, which belonged to the
  // previous one. The use-sample choices survive, which is why the edits are enabled according to
  // them.
  if (code != m_nNameType) {
    for (int id : {IDC_NAME_MAKE_FIXED, IDC_NAME_TAKE_FIXED}) {
      GetDlgItem(id)->EnableWindow(TRUE);
      CheckDlgButton(id, 0);
    }
    m_bTakeFixed = m_bMakeFixed = FALSE;
    CheckDlgButton(IDC_NAME_SET_HEIGHT, 0);
    CheckDlgButton(IDC_NAME_SET_WIDTH, 0);
    GetDlgItem(IDC_NAME_USE_HEIGHT)->EnableWindow(TRUE);
    GetDlgItem(IDC_NAME_USE_WIDTH)->EnableWindow(TRUE);
    GetDlgItem(IDC_NAME_HEIGHT)->EnableWindow(!m_bUseSampleHeight);
    GetDlgItem(IDC_NAME_WIDTH)->EnableWindow(!m_bUseSampleWidth);
    m_bSetHeight = m_bSetWidth = FALSE;
  }
  m_nNameType = code;
  // Runs even when the type did not change: OnTakeFixed sets m_nNameType beforehand and still
  // needs the sizes refreshed.
  if (m_bUseSampleHeight) {
    m_nHeight = SampleSize(true, code);
    SetDlgItemInt(IDC_NAME_HEIGHT, UINT(m_nHeight));
  }
  if (m_bUseSampleWidth) {
    m_nWidth = SampleSize(false, code);
    SetDlgItemInt(IDC_NAME_WIDTH, UINT(m_nWidth));
  }
}

void CNamePropDlg::UseSample(bool height) {
  BOOL& flag = height ? m_bUseSampleHeight : m_bUseSampleWidth;
  const int edit = height ? IDC_NAME_HEIGHT : IDC_NAME_WIDTH;
  const int set = height ? IDC_NAME_SET_HEIGHT : IDC_NAME_SET_WIDTH;
  // The member is flipped, not read from the box, so it has to start in step with the box.
  // SetSample works the same way.
  flag = !flag;
  if (flag) {
    int& size = height ? m_nHeight : m_nWidth;
    size = SampleSize(height, m_nNameType);
    SetDlgItemInt(edit, UINT(size));
  }
  // Using a sample and storing one exclude each other: while the sample is used, both its edit and
  // the storing box are locked. Clearing the box leaves the sample's size in the edit as a
  // starting value.
  GetDlgItem(set)->EnableWindow(!flag);
  GetDlgItem(edit)->EnableWindow(!flag);
}

// Ticking stores the typed size as the type's sample at once, without waiting for OK; clearing the
// box only unlocks the controls and does not bring the former sample back.
void CNamePropDlg::SetSample(bool height) {
  BOOL& flag = height ? m_bSetHeight : m_bSetWidth;
  const int edit = height ? IDC_NAME_HEIGHT : IDC_NAME_WIDTH;
  const int use = height ? IDC_NAME_USE_HEIGHT : IDC_NAME_USE_WIDTH;
  flag = !flag;
  if (flag) {
    CString text;
    // The size comes from the edit because the member is not updated while the user types.
    GetDlgItemText(edit, text);
    (height ? m_nHeight : m_nWidth) = std::atoi(text);
    WriteSample(height, m_nNameType, text);
  }
  GetDlgItem(use)->EnableWindow(!flag);
  GetDlgItem(edit)->EnableWindow(!flag);
}

void CNamePropDlg::OnUseSampleHeight() {
  UseSample(true);
}
void CNamePropDlg::OnUseSampleWidth() {
  UseSample(false);
}
void CNamePropDlg::OnSetHeight() {
  SetSample(true);
}
void CNamePropDlg::OnSetWidth() {
  SetSample(false);
}

void CNamePropDlg::SelectCode(BYTE code) {
  for (size_t i = 0; i < m_codes.size(); ++i)
    if (m_codes[i] == code) {
      m_list.SetCurSel(int(i));
      // Selecting a row from code sends no selection-change notice, so the handler is called by
      // hand. A code that is not listed changes nothing here.
      OnSelchangeList();
      return;
    }
}

void CNamePropDlg::OnTakeFixed() {
  CRavletApp* app = GetRavletApp();
  const bool free = m_nKind == 24;
  if (IsDlgButtonChecked(IDC_NAME_TAKE_FIXED)) {
    const BYTE code = app ? (free ? app->m_nTypText : app->m_nTypText1) : 0;
    m_bTakeFixed = TRUE;
    m_bMakeFixed = FALSE;
    GetDlgItem(IDC_NAME_MAKE_FIXED)->EnableWindow(FALSE);
    GetDlgItem(IDC_NAME_TAKE_FIXED)->EnableWindow(TRUE);
    // The type is the fixed one before the list shows it: the list's step then keeps the boxes.
    m_nNameType = code;
    SelectCode(code);
    m_strFixedText = "  Фиксированый тип наименования - " +
                     (app ? (free ? app->m_strNameTypeText : app->m_strNameTypeText1) : "");
    SetDlgItemText(IDC_NAME_FIXED_TEXT, m_strFixedText);
  } else {
    // Clearing the box keeps the type and sizes already taken; it only frees the opposite box.
    m_bTakeFixed = m_bMakeFixed = FALSE;
    GetDlgItem(IDC_NAME_MAKE_FIXED)->EnableWindow(TRUE);
    GetDlgItem(IDC_NAME_TAKE_FIXED)->EnableWindow(TRUE);
  }
}

// Ticking puts the current type into the application object immediately, and the next dialog for a
// new label of that sort picks it up in OnInitDialog. Clearing the box does not withdraw it.
void CNamePropDlg::OnMakeFixed() {
  CRavletApp* app = GetRavletApp();
  if (IsDlgButtonChecked(IDC_NAME_MAKE_FIXED)) {
    const CString name = TypeName(m_nNameType);
    m_bMakeFixed = TRUE;
    m_bTakeFixed = FALSE;
    GetDlgItem(IDC_NAME_TAKE_FIXED)->EnableWindow(FALSE);
    GetDlgItem(IDC_NAME_MAKE_FIXED)->EnableWindow(TRUE);
    if (app) {
      if (m_nKind == 24) {
        app->m_nTypText = m_nNameType;
        app->m_strNameTypeText = name;
        app->m_bUstTypText = 1;
      } else {
        app->m_nTypText1 = m_nNameType;
        app->m_strNameTypeText1 = name;
        app->m_bUstTypText1 = 1;
      }
    }
    m_strFixedText = "  Фиксированый тип наименования - " + name;
    SetDlgItemText(IDC_NAME_FIXED_TEXT, m_strFixedText);
  } else {
    m_bTakeFixed = m_bMakeFixed = FALSE;
    GetDlgItem(IDC_NAME_MAKE_FIXED)->EnableWindow(TRUE);
    GetDlgItem(IDC_NAME_TAKE_FIXED)->EnableWindow(TRUE);
  }
}

void CNamePropDlg::OnDirection(UINT id) {
  // The three button identifiers must be consecutive, since the direction is the distance from the
  // first: 0, 1 or 2. All three are then set again so that exactly one shows as checked.
  m_nDirection = int(id) - IDC_NAME_HORIZONTAL;
  for (int d = 0; d < 3; ++d) CheckDlgButton(IDC_NAME_HORIZONTAL + d, m_nDirection == d ? 1 : 0);
}

void CNamePropDlg::OnOK() {
  CString text;
  GetDlgItemText(IDC_NAME_HEIGHT, text);
  m_nHeight = std::atoi(text);
  GetDlgItemText(IDC_NAME_WIDTH, text);
  m_nWidth = std::atoi(text);
  // A failed exchange, such as a text longer than m_nMaxLen, keeps the dialog open for correction.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
