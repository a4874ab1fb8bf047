// The properties dialog of a process-control window: the key cascade over the stored queries that
// KeyFieldParamASU names (run on the network base, only queries its catalogue lists, keys bound as
// parameters), the parameter type and unit, colours with their sample, direction and sizes. OK
// writes the window's parameter record; in the single-key arrangement of an imitation it also gives
// the window a row of its own in the value table, with a random sample value.
#include "ravlet/AsuDialog.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "BoundWriter.h"
#include "ravlet/AsuResource.h"
#include "ravlet/Ravlet.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "system/Profile.h"
#include "trosk/AsuRecordsets.h"
#include "ui/CDC.h"
#include "ui/CommonDialogs.h"

namespace {

// AsuSampleSize reads this section and SetSample writes it, so both have to go through the same
// constant.
const char kAsuSection[] = "Фиксирование окна АСУТП";

// Without an application object the path falls back to the current directory. The "./" matters:
// the profile functions look for a bare file name in the Windows directory.
CString IniPath() {
  CRavletApp* app = GetRavletApp();
  return app ? app->m_strIniPath : CString("./Ravlet.ini");
}

}  // namespace

// The sample height and width per character of a process-control window in the settings file.
int AsuSampleSize(bool height) {
  char buf[1001] = "";
  // A missing entry gives 10, while an entry that does not start with a number gives 0 through
  // atoi.
  GetPrivateProfileString(kAsuSection, height ? "Height" : "Width", "10", buf, sizeof buf, IniPath());
  return std::atoi(buf);
}

// The value base of the process-control windows: the slot's own connection, else the editor's.
CDatabNet* AsuValueBase() {
  if (CDatabNet* db = GetCurDB(CBS_LINK11)) return db;
  CRavletApp* app = GetRavletApp();
  return app ? app->m_pAsuDb : nullptr;
}

// ---- The sample

BEGIN_MESSAGE_MAP(CLabelSampleWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CLabelSampleWnd::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  CBrush brush;
  CPen pen;
  // Brush and pen share the background colour, so the rectangle fills the whole control without a
  // visible border.
  brush.CreateSolidBrush(m_crBack);
  pen.CreatePen(PS_SOLID, 1, m_crBack);
  CGdiObject* oldBrush = dc.SelectObject(&brush);
  CGdiObject* oldPen = dc.SelectObject(&pen);
  dc.Rectangle(&r);
  // The font of the labels' settings of the viewer's settings file.
  const char* ini = "./Tavrel.ini";
  LOGFONT lf{};
  lf.lfHeight = LONG(GetPrivateProfileInt("Настройки", "Высота надписей", 16, ini));
  lf.lfWeight = LONG(GetPrivateProfileInt("Настройки", "Вес надписей", 400, ini));
  lf.lfItalic = BYTE(GetPrivateProfileInt("Настройки", "Наклон надписей", 0, ini));
  lf.lfCharSet = BYTE(GetPrivateProfileInt("Настройки", "Язык надписей", 204, ini));
  char face[32] = "";
  GetPrivateProfileString("Настройки", "Шрифт надписей", "SYSTEM", face, sizeof face, ini);
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
  CFont font;
  // If the font cannot be created, oldFont stays null, the text is drawn in the DC's current font,
  // and there is nothing to restore below.
  CGdiObject* oldFont = font.CreateFontIndirect(&lf) ? dc.SelectObject(&font) : nullptr;
  dc.SetTextColor(m_crText);
  dc.SetBkColor(m_crBack);
  const CString text = RavletText(IDS_ASU_SAMPLE_TEXT, "ОБРАЗЕЦ");
  // The text starts a quarter of the width left of the centre and a third of the height above it.
  // In a 200 by 60 control that is x = 100 - 50 = 50 and y = 30 - 20 = 10.
  dc.TextOut((r.left + r.right) / 2 - (r.right - r.left) / 4, (r.top + r.bottom) / 2 - (r.bottom - r.top) / 3,
             text);
  // The old objects go back before the local font, pen and brush are destroyed, because a GDI
  // object must not be deleted while it is selected into a DC.
  if (oldFont) dc.SelectObject(oldFont);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

// ---- The dialog

BEGIN_MESSAGE_MAP(CAsuTpDlg, CDialog)
ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_ASU_LEVEL_FIRST, IDC_ASU_LEVEL_LAST, OnLevelChange)
ON_CBN_SELCHANGE(IDC_ASU_TYPE, OnTypeChange)
ON_CBN_SELCHANGE(IDC_ASU_UNIT, OnUnitChange)
ON_BN_CLICKED(IDC_ASU_BACK_COLOUR, OnBackColour)
ON_BN_CLICKED(IDC_ASU_TEXT_COLOUR, OnTextColour)
ON_CONTROL_RANGE(BN_CLICKED, IDC_ASU_HORIZONTAL, IDC_ASU_AT_ANGLE, OnDirection)
ON_BN_CLICKED(IDC_ASU_USE_HEIGHT, OnUseSampleHeight)
ON_BN_CLICKED(IDC_ASU_USE_WIDTH, OnUseSampleWidth)
ON_BN_CLICKED(IDC_ASU_SET_HEIGHT, OnSetHeight)
ON_BN_CLICKED(IDC_ASU_SET_WIDTH, OnSetWidth)
ON_WM_PAINT()
END_MESSAGE_MAP()

CAsuTpDlg::CAsuTpDlg(CWnd* pParent) : CDialog(IDD_ASU_PROPERTIES, pParent) {}

CComboBox* CAsuTpDlg::Combo(int id) const {
  return static_cast<CComboBox*>(GetDlgItem(id));
}

// The level combo boxes have identifiers two apart, so level 3 is IDC_ASU_LEVEL_FIRST + 6.
// OnLevelChange reverses this by dividing by 2, and the two must change together.
CComboBox* CAsuTpDlg::Level(int k) const {
  return Combo(IDC_ASU_LEVEL_FIRST + 2 * k);
}

// The list position is used directly as an index into m_arrMeasClassIds, which OnInitDialog added
// in the same order. No selection, or one out of range, gives the first type; 0 means there are no
// types at all.
BYTE CAsuTpDlg::SelectedType() const {
  CRavletApp* app = GetRavletApp();
  if (!app || app->m_arrMeasClassIds.empty()) return 0;
  const int sel = Combo(IDC_ASU_TYPE) ? Combo(IDC_ASU_TYPE)->GetCurSel() : -1;
  return app->m_arrMeasClassIds[size_t(sel >= 0 && sel < int(app->m_arrMeasClassIds.size()) ? sel : 0)];
}

// Runs the level's stored query with the keys of the levels above it as parameters, in level
// order. The result is gathered in local vectors first, so a failure leaves the level's names,
// keys and combo box as they were. The caller sets the selection, since refilling the box clears
// it.
bool CAsuTpDlg::FillLevel(int level, const std::vector<long>& params) {
  CDatabNet* net = GetCurDB(CBS_NET);
  if (!net || level < 0 || level >= m_nLevels) return false;
  const CString query = m_keyRows[size_t(level)].queryList;
  std::vector<CString> names;
  std::vector<long> keys;
  try {
    CQueryList list(net, query);
    if (list.InitColTabl(query) != 1) return false;
    // The parameters must be in place before OpenList runs the query.
    list.m_params = params;
    if (list.OpenList() != 1) return false;
    // At most kItems rows are taken; further rows of the query are not offered.
    for (; !list.IsEOF() && names.size() < kItems; list.MoveNext()) {
      names.push_back(list.m_strName);
      keys.push_back(list.m_nValue);
    }
    list.Close();
  } catch (...) {
    return false;
  }
  // Position i in the combo box, m_names and m_keys means the same item. OnLevelChange and OnOK
  // rely on this to turn a selection into a key.
  m_names[level] = names;
  m_keys[level] = keys;
  CComboBox* box = Level(level);
  box->ResetContent();
  for (const CString& n : names) box->AddString(n);
  return true;
}

BOOL CAsuTpDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CRavletApp* app = GetRavletApp();
  // Subclassing routes the control's WM_PAINT to CLabelSampleWnd::OnPaint.
  m_sample.SubclassDlgItem(IDC_ASU_SAMPLE, this);
  m_sample.ShowWindow(SW_SHOW);
  m_sample.EnableWindow(TRUE);
  GetDlgItem(IDOK)->EnableWindow(TRUE);
  if (app) m_strValueTable = app->m_strTableAsu, m_strValueColumn = app->m_strValTpAsu;
  m_nLevels = 0;
  m_keyRows.clear();
  CDatabNet* city = GetCurDB(CBS_CITY);
  if (!city) return TRUE;
  try {
    CKeyFieldParamASU rows(city);
    if (rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return TRUE;
    m_nKeys = 0;
    for (; !rows.IsEOF(); rows.MoveNext()) {
      // Key rows are counted over the whole table, including rows past the last level offered, so
      // m_nKeys can be larger than m_nLevels.
      if (rows.m_IsKey) ++m_nKeys;
      // The dialog has five levels: rows past them are not offered.
      if (m_keyRows.size() < kLevels) {
        KeyRow r;
        r.nameKey = rows.m_NameKey;
        r.fieldKey = rows.m_FieldKey;
        r.queryList = rows.m_QueryList;
        r.queryList.Trim();
        r.isKey = rows.m_IsKey;
        m_keyRows.push_back(r);
      }
    }
    rows.Close();
  } catch (...) {
    return TRUE;
  }
  m_nLevels = int(m_keyRows.size());
  if (m_nKeys == 0) {
    AfxMessageBox(RavletText(IDS_ASU_NO_KEY_ROWS, "В таблице KeyFieldParamAsu отсутствуют записи"),
                  MB_ICONEXCLAMATION);
    return TRUE;
  }
  bool filled = true;
  // Levels are filled from the top down, because the query of level k takes the keys of levels 0
  // to k - 1.
  for (int k = 0; k < m_nLevels && filled; ++k) {
    m_names[k].clear();
    m_keys[k].clear();
    if (m_keyRows[size_t(k)].queryList.IsEmpty()) {
      // An empty query list is accepted when the table has exactly one key row. That is the
      // single-key arrangement: the level boxes are hidden below, and OnOK gets the key from
      // WriteSampleValue instead of a selection.
      if (m_nKeys == 1) {
        m_bSingleKey = 1;
        continue;
      }
      CString text;
      text.Format(RavletText(IDS_ASU_EMPTY_QUERY_LIST, "%d-я запись в таблице KeyFieldParamASU содержит пустое "
                                                       "поле QueryList.\n Обратитесь к разработчику."),
                  k);
      AfxMessageBox(text, MB_OK);
      return TRUE;
    }
    // Changed in place, so that later calls of FillLevel from OnLevelChange use the same
    // upper-case name.
    m_keyRows[size_t(k)].queryList.MakeUpper();
    // The levels above are the parameters: the stored keys of the window, or for a window without
    // a parameter type yet the first item of each.
    std::vector<long> params;
    // m_nTypPar must still hold the window's stored type here. Further down a 0 is replaced by the
    // first type, after which a new window could no longer be told from a stored one.
    for (int j = 0; j < k; ++j)
      params.push_back(m_nTypPar != 0 && m_pDoc
                           ? m_pDoc->GetAsuKeyValue(m_nIdObj, j)
                           : (m_keys[j].empty() ? 0L : m_keys[j][0]));
    if (!FillLevel(k, params)) {
      filled = false;
      break;
    }
    // The stored key is looked up among the items: with keys 5, 8, 12 and a stored 8 the selection
    // is 1. A key that is not found selects the first item, and an empty level selects nothing.
    const long stored = m_pDoc ? m_pDoc->GetAsuKeyValue(m_nIdObj, k) : 0;
    int sel = 0;
    for (size_t i = 0; i < m_keys[k].size(); ++i)
      if (m_keys[k][i] == stored) sel = int(i);
    Level(k)->SetCurSel(m_keys[k].empty() ? -1 : sel);
  }
  if (!filled) return TRUE;
  for (int k = 0; k < kLevels; ++k) {
    // The test against m_nLevels also guards the access to m_keyRows below, which holds no more
    // than m_nLevels rows.
    const bool shown = k < m_nLevels && !m_bSingleKey;
    for (CWnd* w : {static_cast<CWnd*>(Level(k)), GetDlgItem(IDC_ASU_LEVEL_LABEL_FIRST + k)}) {
      w->ShowWindow(shown ? SW_SHOW : SW_HIDE);
      w->EnableWindow(shown);
    }
    if (shown) SetDlgItemText(IDC_ASU_LEVEL_LABEL_FIRST + k, m_keyRows[size_t(k)].nameKey);
  }
  // The parameter types and the units of the window's type.
  if (app) {
    CComboBox* types = Combo(IDC_ASU_TYPE);
    int typeSel = -1;
    for (size_t i = 0; i < app->m_arrMeasClassIds.size(); ++i) {
      types->AddString(app->m_arrMeasClassNames[i]);
      if (app->m_arrMeasClassIds[i] == m_nTypPar) typeSel = int(i);
    }
    // A window without a type takes the first one. This has to come before the loop over the
    // units, which filters by m_nTypPar.
    if (m_nTypPar == 0 && !app->m_arrMeasClassIds.empty()) {
      m_nTypPar = app->m_arrMeasClassIds[0];
      typeSel = 0;
    }
    types->SetCurSel(typeSel);
    CComboBox* units = Combo(IDC_ASU_UNIT);
    m_nUnits = 0;
    int unitSel = 0;
    CString first;
    bool any = false;
    for (const CAsuTpSet& t : app->m_listAsuTypes) {
      if (t.m_nTypPar != m_nTypPar) continue;
      units->AddString(t.m_strSignMeas);
      if (!any) first = t.m_strPictMeas, any = true;
      if (t.m_strPictMeas == m_strPicture) unitSel = m_nUnits;
      ++m_nUnits;
    }
    // unitSel is 0 both when the first unit matches and when none does. In the first case the
    // assignment changes nothing; in the second the window takes the first unit's picture, or an
    // empty one if the type has no units.
    if (unitSel == 0) m_strPicture = first;
    units->SetCurSel(any ? unitSel : -1);
  }
  // The range is set before SetPos below, since a spin control limits its position to the range.
  for (int id : {IDC_ASU_HEIGHT_SPIN, IDC_ASU_WIDTH_SPIN})
    if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(id))) spin->SetRange(0, 100);
  for (int id : {IDC_ASU_USE_HEIGHT, IDC_ASU_SET_HEIGHT, IDC_ASU_USE_WIDTH, IDC_ASU_SET_WIDTH}) CheckDlgButton(id, 0);
  // A new window starts with the sample sizes in use. The flags, ticks and disabled fields are set
  // to the state UseSample leaves when it switches a size on, so the next click toggles correctly.
  if (m_bNew) {
    for (int id : {IDC_ASU_HEIGHT, IDC_ASU_WIDTH, IDC_ASU_SET_HEIGHT, IDC_ASU_SET_WIDTH})
      GetDlgItem(id)->EnableWindow(FALSE);
    CheckDlgButton(IDC_ASU_USE_HEIGHT, 1);
    CheckDlgButton(IDC_ASU_USE_WIDTH, 1);
    m_bUseSampleHeight = m_bUseSampleWidth = TRUE;
    m_nHeight = AsuSampleSize(true);
    m_nCharWidth = AsuSampleSize(false);
  }
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_ASU_HEIGHT_SPIN))) spin->SetPos(m_nHeight);
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_ASU_WIDTH_SPIN))) spin->SetPos(m_nCharWidth);
  // A negative size is shown as 0. OnOK reads the sizes back from these two fields, not from the
  // members.
  SetDlgItemInt(IDC_ASU_HEIGHT, UINT(std::max(0, m_nHeight)));
  SetDlgItemInt(IDC_ASU_WIDTH, UINT(std::max(0, m_nCharWidth)));
  for (int d = 0; d < 3; ++d) CheckDlgButton(IDC_ASU_HORIZONTAL + d, m_nDirection == d ? 1 : 0);
  return TRUE;
}

// Refills the levels below the changed one, top down. After a change in level 1 of four, level 2
// is queried with the choices of levels 0 and 1, then level 3 with those of 0, 1 and the new first
// item of 2.
void CAsuTpDlg::OnLevelChange(UINT id) {
  const int changed = int(id - IDC_ASU_LEVEL_FIRST) / 2;
  if (changed >= kLevels - 1) return;  // the last level leads nothing
  // OK is enabled first and disabled again in the loop if a lower level turns out empty, so a
  // better choice lifts an earlier block.
  GetDlgItem(IDOK)->EnableWindow(TRUE);
  for (int m = changed + 1; m < m_nLevels; ++m) {
    std::vector<long> params;
    for (int j = 0; j < m; ++j) {
      const int sel = Level(j)->GetCurSel();
      // A level without a selection passes 0 as its parameter, which keeps the number and order of
      // the parameters right.
      params.push_back(sel >= 0 && sel < int(m_keys[j].size()) ? m_keys[j][size_t(sel)] : 0L);
    }
    if (!FillLevel(m, params)) return;
    if (m_keys[m].empty()) {
      // A level without items leaves nothing to choose below it: OK waits for another choice.
      AfxMessageBox(RavletText(IDS_ASU_QUERY_NO_ROWS, "В запросе нет ни одной записи"), MB_OK);
      GetDlgItem(IDOK)->EnableWindow(FALSE);
    }
    // The first item is selected before the next pass, which reads this level's selection as a
    // parameter.
    Level(m)->SetCurSel(m_keys[m].empty() ? -1 : 0);
  }
}

void CAsuTpDlg::OnTypeChange() {
  CRavletApp* app = GetRavletApp();
  if (!app) return;
  CComboBox* units = Combo(IDC_ASU_UNIT);
  units->ResetContent();
  m_nTypPar = SelectedType();
  m_nUnits = 0;
  for (const CAsuTpSet& t : app->m_listAsuTypes) {
    if (t.m_nTypPar != m_nTypPar) continue;
    units->AddString(t.m_strSignMeas);
    ++m_nUnits;
    // Takes the picture of unit number 1, to go with the first list item selected below.
    if (t.m_nTypMeas == 1) m_strPicture = t.m_strPictMeas;
  }
  units->SetCurSel(m_nUnits > 0 ? 0 : -1);
}

void CAsuTpDlg::OnUnitChange() {
  CRavletApp* app = GetRavletApp();
  if (!app) return;
  m_nTypPar = SelectedType();
  const int sel = Combo(IDC_ASU_UNIT)->GetCurSel();
  // Units are numbered from 1 and list items from 0, so item 2 is the unit with m_nTypMeas 3. If
  // no unit has that number, the picture stays unchanged.
  for (const CAsuTpSet& t : app->m_listAsuTypes)
    if (t.m_nTypPar == m_nTypPar && t.m_nTypMeas == sel + 1) m_strPicture = t.m_strPictMeas;
}

void CAsuTpDlg::OnBackColour() {
  CColorDialog dlg(m_crBack, 0, this);
  if (dlg.DoModal() != IDOK) return;
  m_crBack = dlg.GetColor();
  // Repainting the dialog is what carries the new colour to the sample: OnPaint copies it there.
  Invalidate();
}

void CAsuTpDlg::OnTextColour() {
  CColorDialog dlg(m_crText, 0, this);
  if (dlg.DoModal() != IDOK) return;
  m_crText = dlg.GetColor();
  Invalidate();
}

void CAsuTpDlg::OnPaint() {
  // Nothing is drawn with this DC, but creating it validates the update region; without it Windows
  // would keep sending WM_PAINT.
  CPaintDC dc(this);
  m_sample.m_crBack = m_crBack;
  m_sample.m_crText = m_crText;
  m_sample.Invalidate();
}

void CAsuTpDlg::OnDirection(UINT id) {
  // The direction is the button's offset from IDC_ASU_HORIZONTAL, 0 to 2, and the same offset sets
  // the ticks below.
  m_nDirection = int(id - IDC_ASU_HORIZONTAL);
  for (int d = 0; d < 3; ++d) CheckDlgButton(IDC_ASU_HORIZONTAL + d, m_nDirection == d ? 1 : 0);
}

// Each click flips the flag. Switched on, the size is taken from the settings file, and the field
// and the "set" box are disabled, so a size cannot be taken from the sample and made the sample at
// once. Switched off, the number stays in the field for editing.
void CAsuTpDlg::UseSample(bool height) {
  BOOL& flag = height ? m_bUseSampleHeight : m_bUseSampleWidth;
  const int edit = height ? IDC_ASU_HEIGHT : IDC_ASU_WIDTH;
  const int set = height ? IDC_ASU_SET_HEIGHT : IDC_ASU_SET_WIDTH;
  flag = !flag;
  if (flag) {
    int& size = height ? m_nHeight : m_nCharWidth;
    size = AsuSampleSize(height);
    SetDlgItemInt(edit, UINT(std::max(0, size)));
  }
  GetDlgItem(set)->EnableWindow(!flag);
  GetDlgItem(edit)->EnableWindow(!flag);
}

// The counterpart of UseSample: switching it on saves the typed text to the settings file and
// locks the field and the "use" box. Switching it off only unlocks them; the saved sample size
// remains.
void CAsuTpDlg::SetSample(bool height) {
  BOOL& flag = height ? m_bSetHeight : m_bSetWidth;
  const int edit = height ? IDC_ASU_HEIGHT : IDC_ASU_WIDTH;
  const int use = height ? IDC_ASU_USE_HEIGHT : IDC_ASU_USE_WIDTH;
  flag = !flag;
  if (flag) {
    // The size typed becomes the sample size.
    CString text;
    GetDlgItemText(edit, text);
    (height ? m_nHeight : m_nCharWidth) = std::atoi(text);
    WritePrivateProfileString(kAsuSection, height ? "Height" : "Width", text, IniPath());
  }
  GetDlgItem(use)->EnableWindow(!flag);
  GetDlgItem(edit)->EnableWindow(!flag);
}

void CAsuTpDlg::OnUseSampleHeight() {
  UseSample(true);
}
void CAsuTpDlg::OnUseSampleWidth() {
  UseSample(false);
}
void CAsuTpDlg::OnSetHeight() {
  SetSample(true);
}
void CAsuTpDlg::OnSetWidth() {
  SetSample(false);
}

// The picture gives the most digits before and after the point, and the digits are cut from the
// two numbers. "3.2" with 4821 and 907 gives "482.90"; a shorter number is not padded, so 7 and
// 907 give "7.90". A picture without digit counts gives just ".".
CString CAsuTpDlg::RandomSample(const CString& picture, int r1, int r2) {
  const int dot = picture.Find('.');
  const int w = std::max(0, std::atoi(dot < 0 ? picture.GetString() : picture.Left(dot).GetString()));
  const int d = dot < 0 ? 0 : std::max(0, std::atoi(picture.Mid(dot + 1).GetString()));
  CString a, b;
  a.Format("%d", r1);
  b.Format("%d", r2);
  return a.Left(w) + "." + b.Left(d);
}

// The key is both input and output. A key that already has a row gets its value updated and stays
// the same; otherwise a new row is inserted and its number is returned in key, which is changed
// only after the insert has succeeded.
bool CAsuTpDlg::WriteSampleValue(CString& key) {
  CDatabNet* db = AsuValueBase();
  CString table = m_strValueTable;
  // The table's name comes from the settings and goes into the statement: a plain name only.
  if (!db || !ravlet::IsPlainIdentifier(table) || !ravlet::IsPlainIdentifier(m_strValueColumn)) return false;
  std::srand(unsigned(std::time(nullptr)));
  const int r1 = std::rand(), r2 = std::rand();
  m_strSampleValue = RandomSample(m_strPicture, r1, r2);
  const long stored = std::atol(key);
  // Returns true only if the query opened and had a row; the first column then goes into out. The
  // recordset is closed before the next statement runs.
  const auto scalar = [&](const CString& sql, CString& out) {
    CRecordNet rows(db, "");
    if (rows.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
    const bool any = !rows.IsEOF();
    if (any) rows.GetFieldValueNet(short(0), out);
    rows.Close();
    return any;
  };
  CString found, sql;
  sql.Format("SELECT KEYASU FROM %s WHERE KEYASU=%ld", table.GetString(), stored);
  // An empty key skips the query, because atol would have turned it into 0 and row 0 might be
  // matched by mistake.
  const bool exists = !key.IsEmpty() && scalar(sql, found);
  ravlet::BoundWriter w(db);
  // A lone point is not a number that CDbl could convert, so 0 is written instead.
  const CString value = m_strSampleValue == "." ? CString("0") : m_strSampleValue;
  if (exists)
    return w.Txt(value).Num(stored).Run("UPDATE " + table + " SET " + m_strValueColumn +
                                        "=CDbl(?) WHERE KEYASU=?");
  CString highest;
  long next = 1;
  // MAX returns a row even for an empty table, so the text is tested as well. A highest key of 41
  // gives 42, and without one numbering starts at 1.
  if (scalar("SELECT MAX(KEYASU) FROM " + table, highest) && !highest.IsEmpty()) next = std::atol(highest) + 1;
  // Values are bound in the order of the question marks: key then value here, value then key in
  // the update above.
  if (!w.Num(next).Txt(value).Run("INSERT INTO " + table + " (KEYASU, " + m_strValueColumn + ") VALUES (?, CDbl(?))"))
    return false;
  key.Format("%ld", next);
  return true;
}

void CAsuTpDlg::OnOK() {
  CString text;
  GetDlgItemText(IDC_ASU_HEIGHT, text);
  m_nHeight = std::atoi(text);
  GetDlgItemText(IDC_ASU_WIDTH, text);
  m_nCharWidth = std::atoi(text);
  m_nTypPar = SelectedType();
  CParamAsuSet* record = nullptr;
  // The pointer leads into the document's vector, so nothing may be added to or removed from
  // m_asuParams before the record is assigned at the end.
  if (m_pDoc)
    for (CParamAsuSet& p : m_pDoc->m_asuParams)
      if (p.m_nIdObj == m_nIdObj) record = &p;
  // Without a record there is nothing to store, but the dialog still ends with IDOK and the caller
  // applies the sizes, colours and direction.
  if (!record) {
    EndDialog(IDOK);
    return;
  }
  // Every key level must have an item chosen: a window is never written with part of its key.
  if (!m_bSingleKey)
    for (int k = 0; k < m_nLevels; ++k)
      if (Level(k)->GetCurSel() < 0 || Level(k)->GetCurSel() >= int(m_keys[k].size())) {
        AfxMessageBox(RavletText(IDS_ASU_QUERY_NO_ROWS, "В запросе нет ни одной записи"), MB_OK);
        return;
      }
  // Changes are made on a copy, so a failed write of the sample value leaves the document's record
  // untouched.
  CParamAsuSet updated = *record;
  updated.m_crBack = m_crBack;
  updated.m_crText = m_crText;
  updated.m_strFormat = m_strPicture;
  updated.m_nTypPar = m_nTypPar;
  CComboBox* units = Combo(IDC_ASU_UNIT);
  // Emptied first so that no unit from an earlier edit survives when none is selected.
  // PlaceAsuWindow places no unit label for an empty text.
  updated.m_strText.Empty();
  if (units->GetCurSel() >= 0) units->GetLBText(units->GetCurSel(), updated.m_strText);
  if (!m_bSingleKey) {
    // The window's name is the item chosen in the lowest level, and PlaceAsuWindow uses it as the
    // second label. The check above guarantees the selection.
    if (m_nLevels > 0) {
      CString name;
      Level(m_nLevels - 1)->GetLBText(Level(m_nLevels - 1)->GetCurSel(), name);
      name.Trim();
      updated.m_strName = name;
    }
    // The record has room for kKeys keys; levels beyond that are not stored.
    for (int k = 0; k < m_nLevels && k < CParamAsuSet::kKeys; ++k)
      updated.m_strKey[k].Format("%ld", m_keys[k][size_t(Level(k)->GetCurSel())]);
  } else if (!WriteSampleValue(updated.m_strKey[0])) {
    // Without its value row the window would show nothing: the record stays as it was.
    AfxMessageBox(RavletText(IDS_WRITE_FAILED, "Ошибка при записи в таблицу ") + m_strValueTable, MB_ICONSTOP);
    return;
  }
  *record = updated;
  EndDialog(IDOK);
}
