// The drawing-line type dialogs of polylines and figures, and the property editing of the rectangle
// family, parallelograms and polylines that runs them.
#include <algorithm>

#include "jentrup/DrawLineInfo.h"
#include "jentrup/Options.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/FigureDialogs.h"
#include "ravlet/Resource.h"
#include "Texts.h"
#include "trosk/Recordsets.h"
#include "trosk/Viewer.h"

// ---- The groups' fixed types

namespace {

// Runs the dialogs that choose the drawing-line type of polylines and figures, and writes the
// outcome to the object. An object's OnEditProperties fills a dialog's members, shows it until the
// choice is usable or cancelled, then pushes an undo step, stores the type and applies it. The
// dialogs keep choices in their own members, while the fixed type of a group lives in the
// application object and is written after OK through SetFixedLineType. For a pipe of the structure
// the polyline editor also brings the inner edge, the equipment symbol, its state record and its
// name label into line with the chosen name.
struct FixedRefs {
  int* inUse;
  BYTE* code;
  CString* name;
};

// Picks the application's three members for a group; a value that is neither polygons nor figures
// falls to the line members. The pointers lead into the application object itself, so writing
// through them changes the setting at once. On false, r is left as it came.
bool Refs(int group, FixedRefs& r) {
  CRavletApp* app = GetRavletApp();
  if (!app) return false;
  if (group == kFixedPolygons)
    r = {&app->m_bUstTypPolyLine, &app->m_nTypPolyLine, &app->m_strNameTypePolyLine};
  else if (group == kFixedFigures)
    r = {&app->m_bUstTypRect, &app->m_nTypRect, &app->m_strNameTypeRect};
  else
    r = {&app->m_bUstTypLine, &app->m_nTypLine, &app->m_strNameTypeLine};
  return true;
}

}  // namespace

// Copies the setting out, so callers may change their copies freely. Without an application the
// result reads as "no fixed type": 0, 0 and an empty name.
void GetFixedLineType(int group, int& inUse, BYTE& code, CString& name) {
  FixedRefs r{};
  if (!Refs(group, r)) {
    inUse = 0, code = 0, name.Empty();
    return;
  }
  inUse = *r.inUse, code = *r.code, name = *r.name;
}

// Marks the group's type as in use as well as storing the code. With rememberName false the
// earlier name stays; with true, a code that has no record stores an empty name.
void SetFixedLineType(int group, BYTE code, bool rememberName) {
  FixedRefs r{};
  if (!Refs(group, r)) return;
  *r.inUse = 1;
  *r.code = code;
  if (rememberName) *r.name = DrawLineTypeName(code);
}

// CODOBJ is the search key, and the other fields of the same record are read after a successful
// lookup. An unknown code gives an empty string, which OnMakeFixed tests for.
CString DrawLineTypeName(BYTE code) {
  CDrawLineInfo* info = GetDrawLineInfo();
  sDrawLineSet s;
  s.CODOBJ = code;
  if (!info || !info->GetObjectA(&s)) return CString();
  return s.NAMEOBJ;
}

// ---- The polyline dialog

BEGIN_MESSAGE_MAP(CPolyPropDlg, CDialog)
ON_LBN_SELCHANGE(IDC_FIG_TYPE_LIST, OnSelchangeList)
ON_BN_CLICKED(IDC_POLY_MAKE_FIXED, OnMakeFixed)
ON_BN_CLICKED(IDC_POLY_USE_FIXED, OnUseFixed)
ON_BN_CLICKED(IDC_POLY_EQUIP_CHECK, OnEquipCheck)
ON_CBN_SELCHANGE(IDC_POLY_EQUIP_KIND, OnKindChange)
END_MESSAGE_MAP()

CPolyPropDlg::CPolyPropDlg(CWnd* pParent) : CDialog(IDD_POLY_PROPERTIES, pParent) {}

// Enables the "use fixed" box only while the group has a fixed type. Handlers that enable both
// boxes therefore call this afterwards; the other order would leave the box enabled with nothing
// to use.
void CPolyPropDlg::ShowFixedName() {
  int inUse = 0;
  BYTE code = 0;
  CString name;
  GetFixedLineType(Group(), inUse, code, name);
  CString text = m_nKind == 1 ? "    Наименование фиксированного типа многоугольника - "
                              : "    Наименование фиксированного типа ломаной - ";
  if (inUse) text += name;
  SetDlgItemText(IDC_POLY_FIXED_NAME, text);
  GetDlgItem(IDC_POLY_FIXED_NAME)->ShowWindow(SW_SHOW);
  GetDlgItem(IDC_POLY_USE_FIXED)->EnableWindow(inUse != 0);
}

BOOL CPolyPropDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The list control has no window until the base OnInitDialog has run, and the filling below
  // needs the attached window.
  m_list.SubclassDlgItem(IDC_FIG_TYPE_LIST, this);
  m_list.m_bLineTypes = 1;
  m_list.SetCurSel(-1);
  if (m_nLineCode == 255) m_nLineCode = 0;
  BYTE selected = BYTE(m_nLineType);
  m_list.FillLineTypes(m_nKind, m_nTroskType, 2, selected, m_nLineCode, m_bEdge != 0);
  m_codes.clear();
  // m_codes[i] repeats the item data of list row i. OnUseFixed relies on this to turn a code into
  // a row number, so the vector must be rebuilt whenever the list is refilled.
  for (int i = 0; i < m_list.GetCount(); ++i) m_codes.push_back(int(m_list.GetItemData(i)));
  // With an empty list the type the caller passed in is kept.
  if (!m_codes.empty()) m_nLineType = selected;
  if (m_codes.empty())
    AfxMessageBox(m_nKind == 1 ? "Отсутствует информация о замкнутых линиях. "
                               : "Отсутствует информация о  разомкнутых  линиях.",
                  MB_ICONINFORMATION);
  ShowFixedName();
  int inUse = 0;
  BYTE code = 0;
  CString name;
  GetFixedLineType(Group(), inUse, code, name);
  // A new polyline starts with the group's fixed type when there is one. A pipe of the structure
  // does not, so its type is picked from the list.
  if (m_bNew && inUse && !m_bEdge) {
    CheckDlgButton(IDC_POLY_USE_FIXED, 1);
    GetDlgItem(IDC_POLY_MAKE_FIXED)->EnableWindow(FALSE);
    m_bUseFixed = 1;
  } else {
    CheckDlgButton(IDC_POLY_USE_FIXED, 0);
  }
  CheckDlgButton(IDC_POLY_MAKE_FIXED, m_bMakeFixed ? 1 : 0);
  // The type the dialog opened with, against which OnSelchangeList compares a pick. Unticking
  // "make fixed" sets it to 0, and the caller takes 0 after OK as the order to clear the
  // application's line type.
  m_nRememberedType = m_nLineType;

  // The equipment of a pipe of the node's structure.
  if (!m_strEquipName.IsEmpty() && m_nSymbol == -1) {
    AfxMessageBox("Ошибка привязки оборуования к ребру. Введите оборудование заново.");
    m_strEquipName.Empty();
  }
  const int edgeIds[] = {IDC_POLY_EQUIP_CHECK, IDC_POLY_EQUIP_NAME, IDC_POLY_EQUIP_KIND, IDC_POLY_EQUIP_SYMBOL,
                         IDC_POLY_DIAMETER, IDC_POLY_DIAMETER_LABEL};
  // The dialog template serves plain polylines too, so the pipe controls are hidden for them; OnOK
  // skips reading them under the same flag.
  if (!m_bEdge) {
    for (int id : edgeIds) GetDlgItem(id)->ShowWindow(SW_HIDE);
  } else {
    if (!m_strEdgeTitle.IsEmpty()) SetWindowText("Ребро:  " + m_strEdgeTitle);
    CString diameter;
    diameter.Format("%.1f", m_dDiameter);
    SetDlgItemText(IDC_POLY_DIAMETER, diameter);
    const int system = GetRavletApp() ? GetRavletApp()->m_nSystem : 0;
    // Under these two systems the equipment is named as a switch and the diameter is out of sight.
    // The hidden field still holds its text, so OnOK reads the diameter back from it as usual.
    if (system == 5 || system == 9) {
      SetDlgItemText(IDC_POLY_EQUIP_CHECK, "Имя выключателя");
      GetDlgItem(IDC_POLY_DIAMETER)->ShowWindow(SW_HIDE);
      GetDlgItem(IDC_POLY_DIAMETER_LABEL)->ShowWindow(SW_HIDE);
    }
    // A new pipe opens with the box unticked even if its edge already has a name; ticking it fills
    // the name list in OnEquipCheck.
    const bool named = !m_bNew && !m_strEquipName.IsEmpty();
    CheckDlgButton(IDC_POLY_EQUIP_CHECK, named ? 1 : 0);
    GetDlgItem(IDC_POLY_EQUIP_NAME)->EnableWindow(named);
    SetDlgItemText(IDC_POLY_EQUIP_NAME, named ? m_strEquipName : CString());
    GetDlgItem(IDC_POLY_EQUIP_KIND)->EnableWindow(m_nSymbol != -1);
    GetDlgItem(IDC_POLY_EQUIP_SYMBOL)->EnableWindow(m_nSymbol != -1);
  }
  // FillKinds works through m_kinds, so the attachment comes first. Both are done for plain
  // polylines as well, whose combo boxes exist but are hidden.
  m_kinds.SubclassDlgItem(IDC_POLY_EQUIP_KIND, this);
  FillKinds();
  return TRUE;
}

// Rebuilds the kind and symbol boxes from m_nWhatEq and m_nSymbol. m_kindCodes runs parallel to
// the rows of the kind box, which must therefore keep the order in which rows are added.
void CPolyPropDlg::FillKinds() {
  // The kinds that stand on pipes: valves and switches (the kind cache keeps no INSTRUCT mark).
  m_kinds.ResetContent();
  m_kindCodes.clear();
  CRavletApp* app = GetRavletApp();
  if (app && app->m_pDesequip)
    for (const auto& row : app->m_pDesequip->m_cache) {
      if (row.WHATEQ != 1 && row.WHATEQ != 80) continue;
      m_kinds.AddString(row.NAMWHAT);
      m_kindCodes.push_back(row.WHATEQ);
    }
  // Row 0 is the fallback when m_nWhatEq is not among the listed kinds; m_nWhatEq itself is not
  // changed by that.
  int sel = 0;
  for (size_t i = 0; i < m_kindCodes.size(); ++i)
    if (m_kindCodes[i] == m_nWhatEq) sel = int(i);
  if (!m_kindCodes.empty()) m_kinds.SetCurSel(sel);
  // The symbols of the kind.
  auto* symbols = static_cast<CComboBox*>(GetDlgItem(IDC_POLY_EQUIP_SYMBOL));
  if (!symbols) return;
  symbols->ResetContent();
  CPrimitivArray& cat = trosk::PrimitivArray();
  int symbolSel = 0;
  for (int i = 0; i < cat.GetSize(); ++i) {
    if (cat.GetWhateqEquip(i) != m_nWhatEq) continue;
    const int item = symbols->AddString(cat.GetNumfigName(i));
    // The row keeps its catalogue index because rows and indexes differ after filtering: if
    // entries 4 and 9 are of the kind, rows 0 and 1 carry 4 and 9. OnOK reads the index back as
    // m_nSymbol.
    symbols->SetItemData(item, DWORD_PTR(i));
    if (i == m_nSymbol) symbolSel = item;
  }
  if (symbols->GetCount() > 0) symbols->SetCurSel(symbolSel);
}

// Stores the new kind before refilling, since FillKinds selects by m_nWhatEq and filters the
// symbols with it. A cleared selection (-1) changes nothing.
void CPolyPropDlg::OnKindChange() {
  const int sel = m_kinds.GetCurSel();
  if (sel < 0 || size_t(sel) >= m_kindCodes.size()) return;
  m_nWhatEq = m_kindCodes[size_t(sel)];
  FillKinds();
}

namespace {

// A prompt shown as a row of the name box; OnOK compares the text with it and refuses to take it
// as a name.
const char kNewEquipName[] = "Введите новое имя";

// The parameters are copies, so trimming does not alter the caller's strings.
bool SameTrimmedName(CString a, CString b) {
  a.Trim();
  b.Trim();
  return a == b;
}

}  // namespace

// Ticking the box builds the list of names afresh; unticking empties and disables it. The list is
// reset before the early return so that both paths drop the old rows.
void CPolyPropDlg::OnEquipCheck() {
  const bool on = IsDlgButtonChecked(IDC_POLY_EQUIP_CHECK) != 0;
  auto* names = static_cast<CComboBox*>(GetDlgItem(IDC_POLY_EQUIP_NAME));
  names->ResetContent();
  for (int id : {IDC_POLY_EQUIP_NAME, IDC_POLY_EQUIP_KIND, IDC_POLY_EQUIP_SYMBOL}) GetDlgItem(id)->EnableWindow(on);
  if (!on) return;
  // The valves of the node's records that no pipe of the structure carries yet.
  names->AddString(kNewEquipName);
  m_freeNames.clear();
  if (m_pDoc)
    for (const CEquipState& s : m_pDoc->m_equipStates) {
      if (s.m_nWhatEq != 1) continue;
      const CDrawPrimitiv* sym = m_pDoc->FindSymbol(s.m_strNamObj, 1);
      // A name is taken only if its symbol already belongs to the structure. A record with no
      // symbol at all still counts as free.
      if (sym && sym->m_bStruct) continue;
      CString name = s.m_strNamObj;
      name.Trim();
      // Names are stored trimmed and once each: "A1 " and "A1" give a single row. OnOK trims the
      // entered text too, so its exact search here can match.
      if (!name.IsEmpty() && std::find(m_freeNames.begin(), m_freeNames.end(), name) == m_freeNames.end())
        m_freeNames.push_back(name);
    }
  for (const CString& name : m_freeNames) names->AddString(name);
  names->SetCurSel(0);
  FillKinds();
}

// Picking the type the dialog opened with ticks "make fixed"; any other pick clears both boxes.
// Opened with 12, a pick of 15 unticks them and going back to 12 ticks "make fixed". An opening
// type of 0 is excluded from this.
void CPolyPropDlg::OnSelchangeList() {
  const int sel = m_list.GetCurSel();
  if (sel < 0) return;
  m_nLineType = int(m_list.GetItemData(sel));
  if (m_nLineType == m_nRememberedType && m_nRememberedType != 0) {
    m_bMakeFixed = 1;
    CheckDlgButton(IDC_POLY_MAKE_FIXED, 1);
    return;
  }
  for (int id : {IDC_POLY_MAKE_FIXED, IDC_POLY_USE_FIXED}) {
    GetDlgItem(id)->EnableWindow(TRUE);
    CheckDlgButton(id, 0);
  }
  m_bMakeFixed = m_bUseFixed = 0;
  // Comes after the loop that enabled both boxes, to disable "use fixed" again when the group has
  // no fixed type.
  ShowFixedName();
}

void CPolyPropDlg::OnMakeFixed() {
  if (!IsDlgButtonChecked(IDC_POLY_MAKE_FIXED)) {
    for (int id : {IDC_POLY_MAKE_FIXED, IDC_POLY_USE_FIXED}) {
      GetDlgItem(id)->EnableWindow(TRUE);
      CheckDlgButton(id, 0);
    }
    m_bMakeFixed = m_bUseFixed = 0;
    // Also stops OnSelchangeList from ticking the box again when the opening type is picked once
    // more.
    m_nRememberedType = 0;
    ShowFixedName();
    return;
  }
  m_bMakeFixed = 1;
  // The two boxes exclude each other: one stores the chosen type as the group's, the other
  // replaces the chosen type by the group's.
  m_bUseFixed = 0;
  CheckDlgButton(IDC_POLY_USE_FIXED, 0);
  GetDlgItem(IDC_POLY_USE_FIXED)->EnableWindow(FALSE);
  if (DrawLineTypeName(BYTE(m_nLineType)).IsEmpty() && m_codes.empty())
    AfxMessageBox("Не предусмотрена соответствующая линия");
  // The group's fixed type changes with OK only (Cancel leaves the application as it was).
  CString text = m_nKind == 1 ? "    Наименование фиксированного типа многоугольника - "
                              : "    Наименование фиксированного типа ломаной - ";
  SetDlgItemText(IDC_POLY_FIXED_NAME, text + DrawLineTypeName(BYTE(m_nLineType)));
}

void CPolyPropDlg::OnUseFixed() {
  if (IsDlgButtonChecked(IDC_POLY_USE_FIXED)) {
    int inUse = 0;
    BYTE code = 0;
    CString name;
    GetFixedLineType(Group(), inUse, code, name);
    // The code is taken even when no row carries it; the list selection then stays where it was.
    // The caller checks the type against the scheme type after OK.
    m_nLineType = code;
    // A list box reports selections made by the user, not those made by SetCurSel, so
    // OnSelchangeList does not run here and undo the tick.
    for (size_t i = 0; i < m_codes.size(); ++i)
      if (m_codes[i] == code) m_list.SetCurSel(int(i));
    CheckDlgButton(IDC_POLY_MAKE_FIXED, 0);
    GetDlgItem(IDC_POLY_MAKE_FIXED)->EnableWindow(FALSE);
    m_bUseFixed = 1;
    m_bMakeFixed = 0;
  } else {
    for (int id : {IDC_POLY_MAKE_FIXED, IDC_POLY_USE_FIXED}) {
      GetDlgItem(id)->EnableWindow(TRUE);
      CheckDlgButton(id, 0);
    }
    m_bMakeFixed = m_bUseFixed = 0;
  }
}

// Returning without the base call keeps the dialog open, which is how each refusal below lets the
// user correct the name.
void CPolyPropDlg::OnOK() {
  // The caller may show the same dialog object again after rejecting the type, so the result of an
  // earlier OK is cleared.
  m_bFreeName = 0;
  if (m_bEdge) {
    CString text;
    GetDlgItemText(IDC_POLY_DIAMETER, text);
    // atof yields 0 for an empty text or one that does not begin with a number.
    m_dDiameter = atof(text);
    // Emptied first, so an unticked box returns an empty name, which tells the caller to detach
    // the equipment.
    m_strEquipName.Empty();
    if (IsDlgButtonChecked(IDC_POLY_EQUIP_CHECK)) {
      GetDlgItemText(IDC_POLY_EQUIP_NAME, m_strEquipName);
      m_strEquipName.Trim();
    }
    if (m_strEquipName == kNewEquipName) {
      AfxMessageBox("Необходимо ввести имя арматуры");
      return;
    }
    m_bFreeName = !m_strEquipName.IsEmpty() &&
                  std::find(m_freeNames.begin(), m_freeNames.end(), m_strEquipName) != m_freeNames.end();
    // A new pipe may not take the equipment another pipe of the scheme carries.
    if (!m_bFreeName && m_bNew && !m_strEquipName.IsEmpty() && m_pDoc)
      for (const CInnerEdge& e : m_pDoc->m_innerEdges) {
        // Passes over edges without an object, this pipe's own edge and edges of another scheme
        // type. An edge with sxem 0 belongs to every scheme type and is checked.
        if (e.idObj == 0 || e.idObj == m_nIdObj || (e.sxem != 0 && e.sxem != m_pDoc->m_nSxem)) continue;
        // An edge whose object is no longer in the document does not block the name.
        if (!SameTrimmedName(e.name, m_strEquipName) || !m_pDoc->FindObjectById(int(e.idObj))) continue;
        CString m;
        m.Format("Задвижка с именем %s уже есть на схеме.", m_strEquipName.GetString());
        AfxMessageBox(m);
        return;
      }
    // With no symbol selected m_nSymbol keeps its value, possibly -1, and the caller then creates
    // no symbol.
    if (auto* symbols = static_cast<CComboBox*>(GetDlgItem(IDC_POLY_EQUIP_SYMBOL)))
      if (symbols->GetCurSel() >= 0) m_nSymbol = int(symbols->GetItemData(symbols->GetCurSel()));
  }
  CDialog::OnOK();
}

// ---- The figure dialog

BEGIN_MESSAGE_MAP(CFigurePropDlg, CDialog)
ON_LBN_SELCHANGE(IDC_FIG_TYPE_LIST, OnSelchangeList)
ON_BN_CLICKED(IDC_FIG_MAKE_FIXED, OnMakeFixed)
ON_BN_CLICKED(IDC_FIG_USE_FIXED, OnUseFixed)
END_MESSAGE_MAP()

CFigurePropDlg::CFigurePropDlg(CWnd* pParent) : CDialog(IDD_FIGURE_PROPERTIES, pParent) {}

// The label is greyed when the group has no fixed type, whatever the argument says.
void CFigurePropDlg::ShowFixedName(bool enable) {
  int inUse = 0;
  BYTE code = 0;
  CString name;
  GetFixedLineType(FixedGroup(), inUse, code, name);
  CString text = "    Наименование фиксированного типа фигуры -  ";
  if (inUse) text += name;
  SetDlgItemText(IDC_FIG_FIXED_NAME, text);
  GetDlgItem(IDC_FIG_FIXED_NAME)->ShowWindow(SW_SHOW);
  GetDlgItem(IDC_FIG_FIXED_NAME)->EnableWindow(enable && inUse != 0);
}

BOOL CFigurePropDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_FIG_TYPE_LIST, this);
  m_list.m_bLineTypes = 1;
  m_list.SetCurSel(-1);
  BYTE selected = m_nLineType;
  m_list.FillLineTypes(m_nGroup, m_nTroskType, 2, selected, 0);
  m_codes.clear();
  for (int i = 0; i < m_list.GetCount(); ++i) m_codes.push_back(int(m_list.GetItemData(i)));
  // As in the polyline dialog, an empty list leaves the incoming type alone.
  if (!m_codes.empty()) m_nLineType = selected;
  if (m_codes.empty()) AfxMessageBox("Отсутствует информация о замкнутых линиях. ", MB_ICONINFORMATION);
  int inUse = 0;
  BYTE code = 0;
  CString name;
  GetFixedLineType(FixedGroup(), inUse, code, name);
  ShowFixedName(true);
  // The flags start from zero at each showing, because the caller reuses the dialog object when
  // the chosen type is rejected.
  m_bMakeFixed = m_bUseFixed = 0;
  CheckDlgButton(IDC_FIG_MAKE_FIXED, 0);
  CheckDlgButton(IDC_FIG_USE_FIXED, 0);
  GetDlgItem(IDC_FIG_MAKE_FIXED)->EnableWindow(TRUE);
  GetDlgItem(IDC_FIG_USE_FIXED)->EnableWindow(inUse != 0);
  // A new figure opens on the fixed type. Here m_nLineType changes only if the list has a row for
  // the code, whereas OnUseFixed takes the code in either case.
  if (m_bNew && inUse) {
    CheckDlgButton(IDC_FIG_USE_FIXED, 1);
    GetDlgItem(IDC_FIG_MAKE_FIXED)->EnableWindow(FALSE);
    m_bUseFixed = 1;
    for (size_t i = 0; i < m_codes.size(); ++i)
      if (m_codes[i] == code) {
        m_list.SetCurSel(int(i));
        m_nLineType = code;
      }
  }
  SetDlgItemText(IDC_FIG_NAME, "Наименование фигуры - " + m_strFigureName);
  // The role before any pick; OnSelchangeList goes back to it and OnOK measures the chosen type
  // against it.
  m_nOpenRole = m_nRole;
  return TRUE;
}

void CFigurePropDlg::OnOK() {
  // The outer and inner rectangles of a print frame are its own two: no other figure takes their
  // types (such a figure would be kept at Delete and would stand for the frame's margins).
  CDrawLineInfo* info = GetDrawLineInfo();
  sDrawLineSet s;
  s.CODOBJ = m_nLineType;
  // A figure that opened with role 25 may keep a type of CODELINE 25 but not take one of 26; a
  // figure with role 0 is refused both.
  if (info && info->GetObjectA(&s) && (s.CODELINE == 25 || s.CODELINE == 26) && s.CODELINE != m_nOpenRole) {
    AfxMessageBox("Внешний и внутренний прямоуголники уже присутствуют на схеме");
    return;
  }
  CDialog::OnOK();
}

void CFigurePropDlg::OnSelchangeList() {
  const int sel = m_list.GetCurSel();
  if (sel < 0) return;
  const BYTE code = BYTE(m_list.GetItemData(sel));
  // Compared before m_nLineType is overwritten: clicking the current row again leaves the ticks as
  // they are.
  if (code != m_nLineType) {
    for (int id : {IDC_FIG_MAKE_FIXED, IDC_FIG_USE_FIXED}) {
      GetDlgItem(id)->EnableWindow(TRUE);
      CheckDlgButton(id, 0);
    }
    m_bMakeFixed = m_bUseFixed = 0;
  }
  m_nLineType = code;
  CDrawLineInfo* info = GetDrawLineInfo();
  sDrawLineSet s;
  s.CODOBJ = code;
  // A frame's type gives its role; another type gives back the role the figure came with.
  const bool frame = info && info->GetObjectA(&s) && (s.CODELINE == 25 || s.CODELINE == 26);
  // With an opening role of 0, picking a type of CODELINE 25 gives role 25, and picking an
  // ordinary type afterwards gives 0 again.
  m_nRole = frame ? s.CODELINE : m_nOpenRole;
}

void CFigurePropDlg::OnMakeFixed() {
  if (!IsDlgButtonChecked(IDC_FIG_MAKE_FIXED)) {
    for (int id : {IDC_FIG_MAKE_FIXED, IDC_FIG_USE_FIXED}) {
      GetDlgItem(id)->EnableWindow(TRUE);
      CheckDlgButton(id, 0);
    }
    m_bMakeFixed = m_bUseFixed = 0;
    ShowFixedName(true);
    return;
  }
  m_bMakeFixed = 1;
  m_bUseFixed = 0;
  CheckDlgButton(IDC_FIG_USE_FIXED, 0);
  GetDlgItem(IDC_FIG_USE_FIXED)->EnableWindow(FALSE);
  const int sel = m_list.GetCurSel();
  // Takes the highlighted row as the type to fix; without a selection the current type is used.
  if (sel >= 0) m_nLineType = BYTE(m_list.GetItemData(sel));
  if (m_codes.empty()) AfxMessageBox("Не предусмотрена соответствующая линия");
  // Shown now, taken by the application with OK only.
  SetDlgItemText(IDC_FIG_FIXED_NAME, "    Наименование фиксированного типа фигуры -  " + DrawLineTypeName(m_nLineType));
  GetDlgItem(IDC_FIG_FIXED_NAME)->EnableWindow(TRUE);
}

void CFigurePropDlg::OnUseFixed() {
  if (IsDlgButtonChecked(IDC_FIG_USE_FIXED)) {
    int inUse = 0;
    BYTE code = 0;
    CString name;
    GetFixedLineType(FixedGroup(), inUse, code, name);
    // Replaces the figure's type at once, and unticking the box later does not bring the former
    // one back.
    m_nLineType = code;
    for (size_t i = 0; i < m_codes.size(); ++i)
      if (m_codes[i] == code) m_list.SetCurSel(int(i));
    CheckDlgButton(IDC_FIG_MAKE_FIXED, 0);
    GetDlgItem(IDC_FIG_MAKE_FIXED)->EnableWindow(FALSE);
    m_bUseFixed = 1;
    m_bMakeFixed = 0;
  } else {
    for (int id : {IDC_FIG_MAKE_FIXED, IDC_FIG_USE_FIXED}) {
      GetDlgItem(id)->EnableWindow(TRUE);
      CheckDlgButton(id, 0);
    }
    m_bMakeFixed = m_bUseFixed = 0;
  }
}

// ---- Property editing of figures

bool EditFigureProperties(CDrawObj* obj, BYTE group, const CString& title, BYTE& role, CTrosk* view) {
  CTroskDoc* doc = obj->m_pDoc;
  if (view) view->Invalidate(FALSE);
  CFigurePropDlg dlg(view);
  dlg.m_nRole = role;
  dlg.m_nGroup = group;
  dlg.m_nTroskType = doc ? doc->m_nSxem : 0;
  // A new figure starts from 0, which the loop below treats as "nothing chosen yet".
  dlg.m_nLineType = obj->m_bNew ? 0 : obj->m_nCodObj;
  dlg.m_strFigureName = title;
  dlg.m_bNew = obj->m_bNew ? 1 : 0;
  // The same dialog object is shown again after a rejection, so the user's type and role carry
  // over to the next round.
  for (;;) {
    if (dlg.DoModal() != IDOK) {
      // Cancelling drops a figure that was just drawn, while an existing one is left untouched.
      // obj is not used again after DiscardNew.
      if (obj->m_bNew && doc) {
        doc->DiscardNew(obj);
        doc->SetModifiedFlag();
      }
      if (view) view->Invalidate(FALSE);
      return false;
    }
    // A new figure must have moved away from 0; an existing one is asked again only at 255.
    if (obj->m_bNew ? dlg.m_nLineType != 0 : dlg.m_nLineType != 255) break;
    AfxMessageBox(RavletText(IDS_ENTER_FIGURE_TYPE, "Введите тип фигуры"), MB_ICONEXCLAMATION);
  }
  const int fixedGroup = group == 2 ? kFixedOpenLines : kFixedFigures;
  BYTE code = dlg.m_nLineType;
  if (dlg.m_bMakeFixed) SetFixedLineType(fixedGroup, code, true);
  // The application's code has the last word here, read after "make fixed" could have stored a new
  // one.
  if (dlg.m_bUseFixed) {
    int inUse = 0;
    CString name;
    GetFixedLineType(fixedGroup, inUse, code, name);
  }
  // The undo step is pushed while m_nCodObj still holds the old type, so it must precede the
  // assignment. A new figure has no earlier type to return to.
  if (code != obj->m_nCodObj && !obj->m_bNew && doc) {
    obj->m_nUndoOp = 4;
    doc->PushUndo(obj);
  }
  obj->m_nCodObj = code;
  // Given back only on success; after a cancel the caller's role is unchanged.
  role = dlg.m_nRole;
  obj->m_bNew = FALSE;
  if (view) view->Invalidate(FALSE);
  if (doc) doc->SetModifiedFlag();
  return true;
}

bool CDrawRect::OnEditProperties(CTrosk* view) {
  // The scaling frame and the background picture have no line type to choose.
  if (m_bScaleFrame || m_nShape == 5) return false;
  static const char* const kTitles[] = {"прямоугольник", "прямоугольник со скругленными углами", " эллипс",
                                        " отрезок", " дуга"};
  // Segments and arcs (shapes 3 and 4) are open and choose among the types of group 2; the closed
  // shapes use group 1.
  const BYTE group = (m_nShape == 3 || m_nShape == 4) ? 2 : 1;
  const CString title = m_nShape >= 0 && m_nShape <= 4 ? kTitles[m_nShape] : "";
  // Edited in a copy, so m_nRole changes only after OK.
  BYTE role = m_nRole;
  if (!EditFigureProperties(this, group, title, role, view)) return false;
  m_nRole = role;
  ApplyLineType();
  return true;
}

bool CDrawParallelogram::OnEditProperties(CTrosk* view) {
  // The shared editor needs a role variable; a parallelogram does not store what comes back.
  BYTE role = 0;
  if (!EditFigureProperties(this, 1, " параллелограмм", role, view)) return false;
  ApplyLineType();
  return true;
}

// ---- Property editing of polylines

bool CDrawPoly::OnEditProperties(CTrosk* view) {
  CTroskDoc* doc = m_pDoc;
  CRavletApp* app = GetRavletApp();
  CPolyPropDlg dlg(view);
  dlg.m_nKind = m_bOpen ? 2 : 1;
  dlg.m_pDoc = doc;
  dlg.m_nTroskType = doc ? doc->m_nSxem : 0;
  dlg.m_nSymbol = -1;
  dlg.m_dDiameter = 0.0;
  dlg.m_nLineType = m_nCodObj;
  dlg.m_bEdge = m_bStruct;
  dlg.m_nLineCode = m_nLineCode;
  dlg.m_bNew = m_bNew ? 1 : 0;
  dlg.m_nIdObj = m_nIdObj;
  // A starting kind for pipes without a symbol; the kind of a symbol found below replaces it.
  dlg.m_nWhatEq = BYTE(trosk::GetSystem() == 5 ? 80 : 1);
  dlg.m_bMakeFixed = app && app->m_nTypLine == m_nCodObj ? 1 : 0;
  // Points into the document's m_innerEdges and is used down to the end of the method, so nothing
  // called in between may add or erase edges while it is in use.
  CInnerEdge* edge = nullptr;
  if (m_bStruct && doc) {
    for (CInnerEdge& e : doc->m_innerEdges)
      if (e.idObj == m_nIdObj && (e.sxem == 0 || e.sxem == doc->m_nSxem)) {
        edge = &e;
        break;
      }
    dlg.m_strEquipName = m_strName;
    if (edge) {
      dlg.m_dDiameter = doc->GetEdgeDiameter(*edge);
      // A new pipe has its equipment name in the edge, an existing one in its own m_strName.
      if (m_bNew) dlg.m_strEquipName = edge->name;
    }
    if (m_nWhatEq != 0)
      if (CDrawPrimitiv* sym = doc->FindSymbol(m_strName, m_nWhatEq)) {
        dlg.m_nSymbol = sym->m_nNumFig;
        dlg.m_nWhatEq = BYTE(m_nWhatEq);
      }
  }
  for (;;) {
    if (dlg.DoModal() != IDOK) {
      if (m_bNew && doc) {
        // The edge is erased before DiscardNew, because the search needs this object's m_nIdObj.
        if (m_bStruct)
          for (size_t i = 0; i < doc->m_innerEdges.size(); ++i) {
            const CInnerEdge& e = doc->m_innerEdges[i];
            if (e.idObj == m_nIdObj && (e.sxem == 0 || e.sxem == doc->m_nSxem)) {
              doc->m_innerEdges.erase(doc->m_innerEdges.begin() + long(i));
              break;
            }
          }
        doc->DiscardNew(this);
        doc->SetModifiedFlag();
      }
      if (view) view->Invalidate(FALSE);
      return false;
    }
    // The type must be one of the scheme type's line types for lines and figures.
    CDrawLineInfo* info = GetDrawLineInfo();
    sDrawLineSet t;
    t.CODOBJ = BYTE(dlg.m_nLineType);
    // The range is tested on the int, since the cast to BYTE wraps: 300 would become 44 and could
    // pass as a real type.
    if (dlg.m_nLineType >= 0 && dlg.m_nLineType < 255 && info && info->GetObjectA(&t) &&
        t.TYPTROSK == dlg.m_nTroskType && t.PLACEQ == 2)
      break;
    AfxMessageBox(RavletText(IDS_ENTER_LINE_TYPE, "Введите тип линии"), MB_ICONEXCLAMATION);
  }
  BYTE type = BYTE(dlg.m_nLineType);
  if (app) {
    // Cleared before the next step, so that "make fixed" on an open line can still store its type.
    if (dlg.m_nRememberedType == 0) app->m_nTypLine = 0;
    const int group = m_bOpen ? kFixedOpenLines : kFixedPolygons;
    if (dlg.m_bMakeFixed) SetFixedLineType(group, type, true);
    if (dlg.m_bUseFixed) type = m_bOpen ? app->m_nTypLine : app->m_nTypPolyLine;
  }
  // Undo must record the old type, and m_bNew must still tell a new polyline apart, so both
  // assignments come after this.
  if (type != m_nCodObj && !m_bNew && doc) {
    m_nUndoOp = 4;
    doc->PushUndo(this);
  }
  m_nCodObj = type;
  ApplyLineType();
  m_bNew = FALSE;

  // A valve chosen among the free names joins the structure on this pipe.
  if (m_bStruct && doc && dlg.m_bFreeName)
    for (CDrawObj* o : doc->m_objects)
      if (auto* sym = dynamic_cast<CDrawPrimitiv*>(o);
          sym && !sym->m_bStruct && SameTrimmedName(sym->m_strName, dlg.m_strEquipName)) {
        sym->m_bStruct = TRUE;
        sym->m_prim.nFCodNode = m_nLineCode;
        break;
      }
  // The pipe's edge takes the equipment, the line code and the diameter.
  if (m_bStruct && doc && edge) {
    edge->name = dlg.m_strEquipName;
    edge->pipe = m_nLineCode;
    edge->diam = dlg.m_dDiameter;
    const int system = app ? app->m_nSystem : 0;
    // k1 is the kind chosen in the dialog and k2 the kind the pipe had; systems 5 and 9 search for
    // 80 in both cases.
    const BYTE k1 = BYTE(system == 5 || system == 9 ? 80 : dlg.m_nWhatEq);
    const BYTE k2 = BYTE(system == 5 || system == 9 ? 80 : m_nWhatEq);
    if (dlg.m_strEquipName.IsEmpty()) {
      // The symbol stays in the document but leaves the structure. It is found by the old name, so
      // the name is emptied afterwards.
      if (CDrawPrimitiv* sym = doc->FindSymbol(m_strName, k1)) sym->m_bStruct = FALSE;
      m_strName.Empty();
    } else if (CDrawPrimitiv* sym = doc->FindSymbol(m_strName, k2)) {
      if (sym->m_strName != dlg.m_strEquipName) {
        // The state record and the label are found by the old name, so both are renamed before the
        // symbol and the pipe.
        if (CEquipState* s = doc->FindState(sym->m_strName, sym->m_prim.nWhatEq))
          s->m_strNamObj = dlg.m_strEquipName;
        if (CDrawText* label = doc->FindNameLabel(m_strName, sym->m_nTypeInNode)) label->m_strName = dlg.m_strEquipName;
        sym->m_strName = dlg.m_strEquipName;
      }
      sym->m_prim.nWhatEq = dlg.m_nWhatEq;
      if (dlg.m_nSymbol >= 0) sym->m_nNumFig = dlg.m_nSymbol;
      m_strName = dlg.m_strEquipName;
    } else {
      // Nothing was found under the old name, so the pipe takes the new one first and then looks
      // for a symbol that already bears it, such as the valve joined above. A symbol is created
      // only if that fails.
      m_strName = dlg.m_strEquipName;
      if (CDrawPrimitiv* other = doc->FindSymbol(m_strName, k1)) {
        m_nWhatEq = other->m_prim.nWhatEq;
        edge->whatEq = other->m_prim.nWhatEq;
      } else if (dlg.m_nSymbol >= 0) {
        // A new symbol of the chosen figure in the middle of the pipe's longest segment.
        const CPoint middle = GetLongestSegmentMiddle();
        CDrawPrimitiv* created = doc->NewSymbol(middle.x, middle.y, dlg.m_nSymbol, 60, view);
        created->m_clrAux = RGB(0, 0, 255);
        created->m_bStruct = TRUE;
        created->m_prim.nFCodNode = m_nLineCode;
        created->m_strName = edge->name;
        created->m_prim.nEntry = 1;
        // The kind is kept in the pipe and in its edge alike; the pipe's copy is what the next
        // editing searches with.
        m_nWhatEq = created->m_prim.nWhatEq;
        edge->whatEq = created->m_prim.nWhatEq;
        if (view) {
          view->Select(created, false);
          CTrosk::s_nToolKind = 0;
          // The new symbol's own properties open at once, after its name, kind and structure mark
          // have been set.
          created->OnEditProperties(view);
        }
      }
    }
  }
  if (view) view->Invalidate(FALSE);
  if (doc) doc->SetModifiedFlag();
  return true;
}
