// The third dialog of the node-structure editor: one inner edge, what its two ends join (an end
// choice and within it an inner point or a free exit; one entry serves one end only), its diameter,
// line type and level, and the equipment on it with its opening, turns, position and diameter.
// The name check refuses a name another edge's equipment of the same kind carries and notes
// renamed and removed equipment in the owner's change list. Nothing is written to a base here.
#include <algorithm>

#include "pelkad/Editor.h"
#include "pelkad/WorkingSet.h"
#include "res/mirsolt.h"
#include "semvolt/Grafstr.h"
#include "tolvar/StringRc.h"

namespace {

bool Contains(const CStringArray& names, const CString& name) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (names[i] == name) return true;
  return false;
}

// An index out of range gives `none`, so an unset choice of -1 can be passed on. The code -1 it
// then yields does not pass for an even one (-1 % 2 is -1 in C++, not 0), which sends it down the
// exit branch, not the point one.
int At(const CArray<int, int>& a, int i, int none = -1) {
  return i >= 0 && i < a.GetSize() ? a[i] : none;
}

// Counts the bytes that start a UTF-8 character and skips continuation bytes, whose top bits are
// 10. A Cyrillic letter stored as D0 96 counts once: D0 masked gives C0, 96 masked gives 80.
int Letters(const CString& text) {
  int n = 0;
  for (int i = 0; i < text.GetLength(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
  return n;
}

void Show(CWnd& w, bool show) {
  w.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

BEGIN_MESSAGE_MAP(Thrdlg, CDialog)
ON_CBN_KILLFOCUS(IDC_PELKAD_INDEX1, OnKillFocusIndex1)
ON_CBN_KILLFOCUS(IDC_PELKAD_INDEX2, OnKillFocusIndex2)
ON_CBN_SELCHANGE(IDC_PELKAD_CHOICE1, OnSelChangeChoice1)
ON_CBN_SELCHANGE(IDC_PELKAD_CHOICE2, OnSelChangeChoice2)
ON_CBN_SELCHANGE(IDC_PELKAD_INDEX1, OnSelChangeIndex1)
ON_CBN_SELCHANGE(IDC_PELKAD_INDEX2, OnSelChangeIndex2)
ON_EN_KILLFOCUS(IDC_PELKAD_DIAM, OnKillFocusDiameter)
ON_BN_CLICKED(IDC_PELKAD_ACCEPT, OnAccept)
ON_EN_KILLFOCUS(IDC_PELKAD_NAME, OnKillFocusName)
ON_EN_SETFOCUS(IDC_PELKAD_NAME, OnSetFocusName)
ON_CBN_SELCHANGE(IDC_PELKAD_EQUIP_TYPE, OnSelChangeEquipType)
ON_CBN_SELCHANGE(IDC_PELKAD_OPENING, OnSelChangeOpening)
ON_EN_KILLFOCUS(IDC_PELKAD_EQUIP_DIAM, OnKillFocusEquipDiameter)
ON_EN_KILLFOCUS(IDC_PELKAD_TURNS, OnKillFocusTurns)
ON_EN_KILLFOCUS(IDC_PELKAD_POSITION, OnKillFocusPosition)
ON_CBN_SELCHANGE(IDC_PELKAD_LINE_TYPE, OnSelChangeLineType)
ON_CBN_SELCHANGE(IDC_PELKAD_LEVEL, OnSelChangeLevel)
ON_CBN_SELCHANGE(IDC_PELKAD_STATE, OnSelChangeState)
END_MESSAGE_MAP()

Thrdlg::Thrdlg(CWnd* parent) : CDialog(IDD_PELKAD_EDGE, parent) {}

void Thrdlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PELKAD_NAME_LABEL, m_stNameLabel);
  DDX_Control(pDX, IDC_PELKAD_DIAM_LABEL, m_stDiamLabel);
  DDX_Control(pDX, IDC_PELKAD_EQUIP_TYPE, m_cbEquipType);
  DDX_Control(pDX, IDC_PELKAD_STATE_LABEL, m_stStateLabel);
  DDX_Control(pDX, IDC_PELKAD_STATE, m_cbState);
  DDX_Control(pDX, IDC_PELKAD_LEVEL_LABEL, m_stLevelLabel);
  DDX_Control(pDX, IDC_PELKAD_LEVEL, m_cbLevel);
  DDX_Control(pDX, IDC_PELKAD_LINE_TYPE_LABEL, m_stLineTypeLabel);
  DDX_Control(pDX, IDC_PELKAD_LINE_TYPE, m_cbLineType);
  DDX_Control(pDX, IDC_PELKAD_POSITION_LABEL, m_stPositionLabel);
  DDX_Control(pDX, IDC_PELKAD_POSITION, m_editPosition);
  DDX_Control(pDX, IDC_PELKAD_TURNS_LABEL, m_stTurnsLabel);
  DDX_Control(pDX, IDC_PELKAD_TURNS, m_editTurns);
  DDX_Control(pDX, IDC_PELKAD_EQUIP_DIAM_LABEL, m_stEquipDiamLabel);
  DDX_Control(pDX, IDC_PELKAD_EQUIP_DIAM, m_editEquipDiam);
  DDX_Control(pDX, IDC_PELKAD_NAME, m_editName);
  // The DDV call has to follow this exchange directly, since it acts on the control exchanged
  // last.
  DDX_Text(pDX, IDC_PELKAD_NAME, m_strName);
  // The name's length counts its letters, not the bytes of its text.
  if (m_pOwner && !pDX->m_bSaveAndValidate) DDV_MaxChars(pDX, m_strName, m_pOwner->m_nNameMaxLen);
  if (m_pOwner && pDX->m_bSaveAndValidate && Letters(m_strName) > m_pOwner->m_nNameMaxLen) {
    CString text;
    text.Format("Введите не более %d символов.", m_pOwner->m_nNameMaxLen);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    // Fail throws, so the rest of the exchange is skipped, UpdateData returns FALSE and OnAccept
    // leaves the dialog open.
    pDX->Fail();
  }
  DDX_Control(pDX, IDC_PELKAD_OPENING_LABEL, m_stOpeningLabel);
  DDX_Control(pDX, IDC_PELKAD_OPENING, m_cbOpening);
  DDX_Control(pDX, IDC_PELKAD_DIAM, m_editDiam);
  DDX_Control(pDX, IDC_PELKAD_INDEX2, m_cbIndex2);
  DDX_Control(pDX, IDC_PELKAD_INDEX1, m_cbIndex1);
  DDX_Control(pDX, IDC_PELKAD_CHOICE2, m_cbChoice2);
  DDX_Control(pDX, IDC_PELKAD_CHOICE1, m_cbChoice1);
}

// ---- ends

std::vector<int> Thrdlg::Entries(int c) const {
  // Lists what a choice contains, whether free or not; callers combine it with Free. The indexes
  // point into the inner point arrays for an even code and into the working set's exit list for an
  // odd one. An unset choice gives an empty list.
  std::vector<int> out;
  const int code = At(m_arChoiceCodes, c);
  if (code < 0) return out;
  if (code % 2 == 0) {
    const int side = code == 2 ? 1 : 0;
    for (int i = 0; i < m_arLineNames.GetSize(); ++i)
      if (At(m_arLineSide, i, 0) == side) out.push_back(i);
  } else {
    const Qu_seled& ws = *m_pSet;
    for (int i = 0; i < ws.m_aExitName.GetSize(); ++i)
      if (!m_bPaired || At(ws.m_aLineNo, i) == (code - 1) / 2) out.push_back(i);
  }
  return out;
}

// Hands out the flag itself, so callers both test and set it. The choice's code selects point or
// exit flags and `end` selects whose. Use the reference at once: a later call may enlarge the same
// array and move it.
int& Thrdlg::Free(int end, int c, int e) {
  const bool point = At(m_arChoiceCodes, c) % 2 == 0;
  CArray<int, int>& a =
      point ? (end == 1 ? m_arLineFree1 : m_arLineFree2) : (end == 1 ? m_arInputFree1 : m_arInputFree2);
  if (e >= a.GetSize()) a.SetSize(e + 1);
  return a[e];
}

// A choice box lists only the choices its end may take, so the map leads from the box's item back
// to the choice. With flags 1, 0, 1 and choice 2 chosen, the map is 0, 2 and item 1 is selected.
void Thrdlg::FillChoices() {
  for (int end = 1; end <= 2; ++end) {
    CComboBox& combo = end == 1 ? m_cbChoice1 : m_cbChoice2;
    CArray<int, int>& map = end == 1 ? m_arChoiceMap1 : m_arChoiceMap2;
    const CArray<int, int>& ok = end == 1 ? m_arChoiceOk1 : m_arChoiceOk2;
    const int chosen = end == 1 ? m_nChoice1 : m_nChoice2;
    combo.ResetContent();
    map.RemoveAll();
    int select = 0;
    for (int c = 0; c < m_nChoices; ++c)
      if (At(ok, c, 0) == 1) {
        if (c == chosen) select = int(map.GetSize());
        combo.AddString(m_arChoiceNames[c]);
        map.Add(c);
      }
    combo.SetCurSel(select);
    (end == 1 ? m_nSelChoice1 : m_nSelChoice2) = select;
  }
}

void Thrdlg::FillIndex(int end) {
  // Shows the free entries of the end's current choice and selects the first, without touching the
  // end's index or stored selection; callers set these to match.
  CComboBox& combo = end == 1 ? m_cbIndex1 : m_cbIndex2;
  CArray<int, int>& map = end == 1 ? m_arIndexMap1 : m_arIndexMap2;
  const int c = end == 1 ? m_nChoice1 : m_nChoice2;
  combo.ResetContent();
  map.RemoveAll();
  const bool point = At(m_arChoiceCodes, c) % 2 == 0;
  for (int e : Entries(c))
    if (Free(end, c, e) == 1) {
      combo.AddString(point ? m_arLineNames[e] : m_pSet->m_aExitName[e]);
      map.Add(e);
    }
  combo.SetCurSel(0);
}

// Takes the larger diameter of the exits the ends are on; inner points contribute nothing. Exits
// of 100 and 150 give 150, two points the owner's default. The entry comes from the index maps, so
// FillIndex must have run before.
void Thrdlg::DefaultDiameter() {
  float diam = 0;
  for (int end = 1; end <= 2; ++end) {
    const int code = At(m_arChoiceCodes, end == 1 ? m_nChoice1 : m_nChoice2);
    if (code % 2 == 0) continue;
    const int e = At(end == 1 ? m_arIndexMap1 : m_arIndexMap2, end == 1 ? m_nSelIndex1 : m_nSelIndex2);
    if (e < 0 || e >= m_pSet->m_aExitNo.GetSize()) continue;
    diam = std::max(diam, m_pOwner->GetEquipDiameter(m_pSet->m_aExitNo[e]));
  }
  m_fDiam = diam > 0 ? diam : m_pOwner->m_fDefaultDiam;
  SetNumber(m_editDiam, "%5.0f", m_fDiam);
}

// Moves one end to another choice and recomputes both ends' flags, because no entry may serve
// both. `choice`, `index` and `otherIndex` are references to the members, so the old choice must
// be used before it is overwritten further down.
void Thrdlg::ChangeChoice(int end) {
  const int other = 3 - end;
  CComboBox& combo = end == 1 ? m_cbChoice1 : m_cbChoice2;
  const int item = combo.GetCurSel();
  if (item < 0 || item == (end == 1 ? m_nSelChoice1 : m_nSelChoice2)) return;
  int& choice = end == 1 ? m_nChoice1 : m_nChoice2;
  int& index = end == 1 ? m_nIndex1 : m_nIndex2;
  const int otherChoice = end == 1 ? m_nChoice2 : m_nChoice1;
  int& otherIndex = end == 1 ? m_nIndex2 : m_nIndex1;
  CArray<int, int>& okHere = end == 1 ? m_arChoiceOk1 : m_arChoiceOk2;
  CArray<int, int>& okOther = end == 1 ? m_arChoiceOk2 : m_arChoiceOk1;
  const int c = At(end == 1 ? m_arChoiceMap1 : m_arChoiceMap2, item);
  if (c < 0) return;
  // The entries this end may take in its new choice: all but the other end's.
  int count = 0, first = -1;
  for (int e : Entries(c)) {
    if (otherChoice == c && e == otherIndex) {
      Free(end, c, e) = 0;
      continue;
    }
    Free(end, c, e) = 1;
    if (count++ == 0) first = e;
  }
  // With a single entry, this end takes it and nothing remains for the other, so the choice is
  // closed there. The choice this end leaves is opened to the other again, its entry being
  // released.
  if (count < 2 && c != otherChoice) okOther.SetAtGrow(c, 0);
  if (choice >= 0) okOther.SetAtGrow(choice, 1);
  // The other end may take every entry of its choice but this end's new one.
  if (otherChoice >= 0) {
    int left = 0;
    for (int e : Entries(otherChoice)) {
      Free(other, otherChoice, e) = c == otherChoice && e == first ? 0 : 1;
      if (Free(other, otherChoice, e)) ++left;
    }
    // The same rule the other way round: a choice whose one entry is held by the other end has
    // none for this one.
    if (left < 2 && otherChoice != c) okHere.SetAtGrow(otherChoice, 0);
  }
  choice = c;
  index = first;
  // The boxes are filled from the new members, and the other end's index is read from its refilled
  // map, hence this order. The other end thus falls back to its first free entry.
  FillChoices();
  FillIndex(1);
  FillIndex(2);
  m_nSelIndex1 = m_nSelIndex2 = 0;
  otherIndex = At(end == 1 ? m_arIndexMap2 : m_arIndexMap1, 0);
  DefaultDiameter();
  m_cbEquipType.SetCurSel(FillEquipTypes());
}

void Thrdlg::OnSelChangeChoice1() {
  ChangeChoice(1);
}

void Thrdlg::OnSelChangeChoice2() {
  ChangeChoice(2);
}

void Thrdlg::KillFocusIndex(int end) {
  CComboBox& combo = end == 1 ? m_cbIndex1 : m_cbIndex2;
  const int e = At(end == 1 ? m_arIndexMap1 : m_arIndexMap2, combo.GetCurSel());
  int& index = end == 1 ? m_nIndex1 : m_nIndex2;
  if (e < 0 || e == index) return;
  const int other = 3 - end;
  const int c = end == 1 ? m_nChoice1 : m_nChoice2, oc = end == 1 ? m_nChoice2 : m_nChoice1;
  if (At(m_arChoiceCodes, c) == At(m_arChoiceCodes, oc)) {
    // The other end gets the old entry back and loses the new one; its selection stays.
    if (index >= 0) Free(other, oc, index) = 1;
    Free(other, oc, e) = 0;
    // The refill shifts item positions, so the other end's entry is found again by its text. If it
    // lists points 1 and 3 with 3 selected and this end moves from 5 to 1, the new list is 3 and
    // 5, and point 3 goes from item 1 to item 0.
    CComboBox& otherCombo = end == 1 ? m_cbIndex2 : m_cbIndex1;
    CString text;
    if (otherCombo.GetCurSel() >= 0) otherCombo.GetLBText(otherCombo.GetCurSel(), text);
    FillIndex(other);
    const int at = otherCombo.FindStringExact(-1, text);
    otherCombo.SetCurSel(at >= 0 ? at : 0);
    (end == 1 ? m_nSelIndex2 : m_nSelIndex1) = std::max(at, 0);
  }
  index = e;
  DefaultDiameter();
}

void Thrdlg::OnKillFocusIndex1() {
  KillFocusIndex(1);
}

void Thrdlg::OnKillFocusIndex2() {
  KillFocusIndex(2);
}

void Thrdlg::SelChangeIndex(int end) {
  if (At(m_arChoiceCodes, end == 1 ? m_nChoice1 : m_nChoice2) % 2 == 0) return;
  (end == 1 ? m_nSelIndex1 : m_nSelIndex2) = (end == 1 ? m_cbIndex1 : m_cbIndex2).GetCurSel();
  DefaultDiameter();
}

void Thrdlg::OnSelChangeIndex1() {
  SelChangeIndex(1);
}

void Thrdlg::OnSelChangeIndex2() {
  SelChangeIndex(2);
}

// ---- opening

void Thrdlg::SetNumber(CEdit& edit, const char* format, double value) {
  CString text;
  // The last letter of the format decides the argument's type, since passing a double for %d is
  // undefined behaviour.
  if (format[CString(format).GetLength() - 1] == 'd')
    text.Format(format, int(value));
  else
    text.Format(format, value);
  edit.SetWindowText(text);
}

// Offers the levels that fit the current line type. A negative `select` keeps m_nLevel if it is
// offered, otherwise `select` is the item to choose; a choice outside the items falls back to the
// first. With items to show, m_nLevel becomes the level selected, so it can change here.
void Thrdlg::FillLevels(int select) {
  const Qu_seled& ws = *m_pSet;
  m_cbLevel.ResetContent();
  m_arLevelMap.RemoveAll();
  const int type = At(ws.m_aTYPBLINE, m_nLineType);
  int chosen = select;
  for (int i = 0; i < ws.m_aLevels.GetSize(); ++i) {
    const int level = ws.m_aLevels[i];
    // Without a table of level and type pairs, or with a single level, no filtering takes place.
    // Otherwise a level needs its own pair: with levels 1, 2, 3 and pairs for 1 and 3, level 3
    // becomes item 1.
    bool paired = ws.m_aTplevLevel.GetSize() == 0 || ws.m_aLevels.GetSize() == 1;
    for (int k = 0; !paired && k < ws.m_aTplevLevel.GetSize(); ++k)
      paired = ws.m_aTplevLevel[k] == level && At(ws.m_aTplevType, k) == type;
    if (!paired) continue;
    CString text;
    text.Format("%d %s", level, i < ws.m_aLevelNames.GetSize() ? ws.m_aLevelNames[i].GetString() : "");
    text.TrimRight();
    if (select < 0 && level == m_nLevel) chosen = int(m_arLevelMap.GetSize());
    m_cbLevel.AddString(text);
    m_arLevelMap.Add(level);
  }
  if (chosen < 0 || chosen >= m_arLevelMap.GetSize()) chosen = 0;
  if (m_arLevelMap.GetSize() > 0) {
    m_cbLevel.SetCurSel(chosen);
    m_nLevel = m_arLevelMap[chosen];
  }
  Show(m_cbLevel, true);
  Show(m_stLevelLabel, true);
  m_cbLevel.EnableWindow(m_arLevelMap.GetSize() > 1);
}

BOOL Thrdlg::OnInitDialog() {
  // Trimmed first, because the base class call copies m_strName into the edit. That call also
  // attaches the control members, so nothing may touch them earlier.
  m_strName.Trim();
  CDialog::OnInitDialog();
  const Qu_seled& ws = *m_pSet;
  if (ws.m_nModeCond == 1) m_stPositionLabel.SetWindowText(CStringRc(IDS_PELKAD_POSITION_PERCENT));
  if (ws.m_aTYPBLINE.GetSize() > 1) {
    for (int i = 0; i < ws.m_aNAMTP.GetSize(); ++i) m_cbLineType.AddString(ws.m_aNAMTP[i]);
    m_cbLineType.SetCurSel(m_nLineType);
    Show(m_cbLineType, true);
    Show(m_stLineTypeLabel, true);
  }
  if (ws.m_aLevels.GetSize() > 1) {
    FillLevels(-1);
  } else if (ws.m_aLevels.GetSize() == 1) {
    m_arLevelMap.Add(ws.m_aLevels[0]);
    m_nLevel = ws.m_aLevels[0];
  }
  if (m_pOwner->m_nDiamField < 0)
    for (CWnd* w : {static_cast<CWnd*>(&m_stEquipDiamLabel), static_cast<CWnd*>(&m_stDiamLabel),
                    static_cast<CWnd*>(&m_editEquipDiam), static_cast<CWnd*>(&m_editDiam)})
      Show(*w, false);

  // Ends: each takes the first choice and entry it may; a new edge's ends exclude each other.
  m_nChoices = int(m_arChoiceCodes.GetSize());
  // Choices set by the caller are dropped and found again from the flags, which in an edited edge
  // allow each end one choice and one entry.
  m_nChoice1 = m_nChoice2 = m_nIndex1 = m_nIndex2 = -1;
  for (int end = 1; end <= 2; ++end) {
    const CArray<int, int>& ok = end == 1 ? m_arChoiceOk1 : m_arChoiceOk2;
    int& choice = end == 1 ? m_nChoice1 : m_nChoice2;
    int& index = end == 1 ? m_nIndex1 : m_nIndex2;
    for (int c = 0; c < m_nChoices && choice < 0; ++c)
      if (At(ok, c, 0) == 1) choice = c;
    if (choice < 0) continue;
    int count = 0;
    for (int e : Entries(choice))
      if (Free(end, choice, e) == 1 && count++ == 0) index = e;
    if (m_nMode != 5) continue;
    const int other = 3 - end;
    // End 1 is settled first, and closing its entry here is what makes the search for end 2 pass
    // over it.
    if (index >= 0) Free(other, choice, index) = 0;
    CArray<int, int>& okOther = end == 1 ? m_arChoiceOk2 : m_arChoiceOk1;
    // A choice with fewer than two free entries is exhausted for the other end. End 2 must not
    // close a choice both share: with two supply points, end 1 takes the first, end 2 finds one
    // left, and end 1 has to keep its choice.
    if (count < 2 && (end == 1 || choice != m_nChoice1)) okOther.SetAtGrow(choice, 0);
  }
  FillChoices();
  FillIndex(1);
  FillIndex(2);
  m_nSelIndex1 = m_nSelIndex2 = 0;

  if (m_nWhatEq > 0 && m_nWhatEq != 132) {
    if (m_nOpening == 2) SetNumber(m_editPosition, "%5d", m_nPosition);
    m_editName.SetWindowText(m_strName);
    Show(m_editName, true);
    Show(m_stNameLabel, true);
    OnSetFocusName();
  }
  m_cbEquipType.SetCurSel(FillEquipTypes());
  if (m_nMode == 5) {
    DefaultDiameter();
    m_fEquipDiam = m_fDiam;
  }
  SetNumber(m_editDiam, "%5.0f", m_fDiam);

  CString caption;
  GetWindowText(caption);
  SetWindowText(caption + CStringRc(IDS_PELKAD_CAPTION_NODE) + m_pOwner->m_strNote);
  return TRUE;
}

// ---- diameter, line type, level, closing

void Thrdlg::OnKillFocusDiameter() {
  CString text;
  m_editDiam.GetWindowText(text);
  const int v = ParseDigits(text);
  if (v < 10) {
    AfxMessageBox(CStringRc(IDS_PELKAD_BAD_DIAM), MB_ICONEXCLAMATION);
    SetNumber(m_editDiam, "%5.0f", m_fDiam);
    return;
  }
  if (float(v) != m_fDiam) SetChanged();
  m_fDiam = float(v);
  // In a new edge the equipment follows each accepted edge diameter, even over one typed earlier.
  if (m_nMode == 5) m_fEquipDiam = m_fDiam;
}

void Thrdlg::OnSelChangeLineType() {
  const int item = m_cbLineType.GetCurSel();
  if (item < 0) return;
  if (item != m_nLineType) SetChanged();
  m_nLineType = item;
  if (m_pSet->m_aLevels.GetSize() > 1) FillLevels(0);
}

void Thrdlg::OnSelChangeLevel() {
  const int level = At(m_arLevelMap, m_cbLevel.GetCurSel());
  if (level < 0) return;
  if (level != m_nLevel) SetChanged();
  m_nLevel = level;
}

void Thrdlg::OnAccept() {
  CString name;
  m_editName.GetWindowText(name);
  name.Trim();
  // Apart from kind 132, equipment exists only through its name: without one, the edge is accepted
  // as bare.
  if (m_nWhatEq != 132 && name.IsEmpty()) m_nWhatEq = 0;
  if (!UpdateData(TRUE)) return;
  m_strName.Trim();
  EndDialog(IDOK);
}

// Left empty so that the Enter key, which MFC routes here, does not close the dialog; OnAccept is
// the way to IDOK.
void Thrdlg::OnOK() {}

// ---- equipment

int Thrdlg::FillEquipTypes() {
  m_cbEquipType.ResetContent();
  m_arTypeMap.RemoveAll();
  m_cbEquipType.AddString(CStringRc(IDS_PELKAD_NO_EQUIP));
  m_arTypeMap.Add(-1);
  const int c1 = At(m_arChoiceCodes, m_nChoice1), c2 = At(m_arChoiceCodes, m_nChoice2);
  // Codes 0 and 1 halve to 0, codes 2 and 3 to 1, so equal halves mean one side. Kind 132 is left
  // out when both ends lie on it.
  const bool oneSide = m_bPaired && c1 >= 0 && c2 >= 0 && c1 / 2 == c2 / 2;
  int select = 0;
  for (int k = 0; k < m_pOwner->m_arKindCodes.GetSize(); ++k) {
    const int code = m_pOwner->m_arKindCodes[k];
    if (code == 132 && oneSide) continue;
    if (code == m_nWhatEq) select = int(m_arTypeMap.GetSize());
    m_cbEquipType.AddString(m_pOwner->m_arKindNames[k]);
    m_arTypeMap.Add(k);
  }
  return select;
}

void Thrdlg::ShowEquipment(int show) {
  for (CWnd* w : {static_cast<CWnd*>(&m_cbOpening), static_cast<CWnd*>(&m_stOpeningLabel),
                  static_cast<CWnd*>(&m_editEquipDiam), static_cast<CWnd*>(&m_stEquipDiamLabel),
                  static_cast<CWnd*>(&m_editTurns), static_cast<CWnd*>(&m_stTurnsLabel),
                  static_cast<CWnd*>(&m_editPosition), static_cast<CWnd*>(&m_stPositionLabel),
                  static_cast<CWnd*>(&m_cbState), static_cast<CWnd*>(&m_stStateLabel)})
    w->ShowWindow(show);
}

void Thrdlg::OnSelChangeEquipType() {
  const int item = m_cbEquipType.GetCurSel();
  const int k = At(m_arTypeMap, item);
  if (k < 0) {
    m_nWhatEq = 0;
    // OnKillFocusName below reads the name from the control, so emptying the control is what makes
    // it see a removal.
    m_editName.SetWindowText("");
    Show(m_editName, false);
    Show(m_stNameLabel, false);
  } else {
    m_nWhatEq = m_pOwner->m_arKindCodes[k];
    m_editName.SetWindowText(m_strName);
    Show(m_editName, true);
    Show(m_stNameLabel, true);
    switch (m_nWhatEq) {
      case 1:
        // A newly chosen kind 1 starts with opening 1, for which the position equals the turns.
        m_nPosition = m_nTurns;
        m_nOpening = 1;
        break;
      case 80:
        m_nOpening = 1;
        break;
      case 10:
      case 35:
        m_nOpening = 1;
        m_nPosition = 1;
        break;
      case 41:
        m_nOpening = 3;
        m_nPosition = 3;
        break;
      case 132:
        m_strName.Empty();
        m_editName.SetWindowText("");
        Show(m_editName, false);
        break;
      default:
        break;
    }
    if (!m_strName.IsEmpty()) OnSetFocusName();
  }
  OnKillFocusName();
}

void Thrdlg::OnSetFocusName() {
  Show(m_cbOpening, true);
  Show(m_stOpeningLabel, true);
  m_cbOpening.EnableWindow(TRUE);
  m_cbState.ResetContent();
  m_cbOpening.ResetContent();
  const Secdlg& o = *m_pOwner;
  int select = -1;
  // Only the states of the current kind are listed. m_nStateItem keeps the row in the owner's full
  // table, not the box item, because OnAddEdge uses it to look up the state's name there.
  for (int i = 0; i < o.m_arStateCodes.GetSize(); ++i)
    if (At(o.m_arStateKinds, i) == m_nWhatEq) {
      const int item =
          m_cbOpening.AddString(i < o.m_arStateNames.GetSize() ? o.m_arStateNames[i] : CString());
      if (o.m_arStateCodes[i] == m_nOpening) {
        select = item;
        m_nStateItem = i;
      }
    }
  m_cbOpening.SetCurSel(select >= 0 ? select : m_nOpening);
  const Qu_seled& ws = *m_pSet;
  switch (m_nWhatEq) {
    case 1:
      m_stStateLabel.SetWindowText(CStringRc(IDS_PELKAD_VALVE_CLASS));
      if (ws.m_nVospra > 0) {
        for (int i = 0; i < o.m_arClassNames.GetSize(); ++i) m_cbState.AddString(o.m_arClassNames[i]);
        m_cbState.SetCurSel(m_nValveClass);
      }
      [[fallthrough]];
    case 80:
      Show(m_editEquipDiam, o.m_nDiamField >= 0);
      Show(m_stEquipDiamLabel, o.m_nDiamField >= 0);
      if (o.m_nDiamField >= 0) SetNumber(m_editEquipDiam, "%5.0f", m_fEquipDiam);
      if (m_nOpening == 2) {
        Show(m_editPosition, true);
        Show(m_stPositionLabel, true);
      }
      if (ws.m_nModeCond == 1) {
        SetNumber(m_editTurns, "%5d", m_nTurns);
        Show(m_editTurns, true);
        Show(m_stTurnsLabel, true);
      }
      Show(m_cbState, ws.m_nVospra > 0);
      Show(m_stStateLabel, ws.m_nVospra > 0);
      break;
    case 35:
      m_cbOpening.EnableWindow(FALSE);
      Show(m_editEquipDiam, false);
      Show(m_stEquipDiamLabel, false);
      break;
    case 10:
    case 41: {
      Show(m_cbState, true);
      Show(m_stStateLabel, true);
      m_stStateLabel.SetWindowText(CStringRc(IDS_PELKAD_INPUT_END));
      // The two ends as input candidates: the entry each end is on.
      for (int end = 1; end <= 2; ++end) {
        const int c = end == 1 ? m_nChoice1 : m_nChoice2;
        const bool point = At(m_arChoiceCodes, c) % 2 == 0;
        const int e =
            point ? (end == 1 ? m_nIndex1 : m_nIndex2)
                  : At(end == 1 ? m_arIndexMap1 : m_arIndexMap2, end == 1 ? m_nSelIndex1 : m_nSelIndex2);
        CString text;
        if (point && e >= 0 && e < m_arLineNames.GetSize())
          text = m_arLineNames[e] + " " + m_arChoiceNames[c];
        else if (!point && e >= 0 && e < ws.m_aExitName.GetSize())
          text = ws.m_aExitName[e];
        m_cbState.AddString(text);
        m_nInPoint[end - 1] = point ? At(m_arLineNumbers, e) : At(ws.m_aExitNo, e);
        m_nInKind[end - 1] = point ? 2 : 1;
      }
      // The stored input end is recognised by number and kind together. Failing a match with end
      // 2, end 1 is taken and written to the selection, which also replaces an input that is no
      // longer at either end.
      if (m_nInPoint[1] == m_nInPointSel && m_nInKind[1] == m_nInKindSel) {
        m_cbState.SetCurSel(1);
      } else {
        m_cbState.SetCurSel(0);
        m_nInPointSel = m_nInPoint[0];
        m_nInKindSel = m_nInKind[0];
      }
      // For 10 and 41 these two fields do not count turns: the position repeats the opening and
      // the turns carry the input end's kind, the layout EditEdge reads back from the row.
      m_nPosition = m_nOpening;
      m_nTurns = m_nInKindSel;
      Show(m_editEquipDiam, false);
      Show(m_stEquipDiamLabel, false);
      m_cbOpening.EnableWindow(FALSE);
      break;
    }
    case 132:
      Show(m_cbOpening, false);
      Show(m_stOpeningLabel, false);
      m_cbOpening.EnableWindow(FALSE);
      break;
    default:
      break;
  }
}

void Thrdlg::OnSelChangeState() {
  const int item = m_cbState.GetCurSel();
  if (item < 0) return;
  // One box serves two purposes: a class for 1 and 80, and the input end for 10 and 41, where
  // items 0 and 1 are ends 1 and 2.
  if (m_nWhatEq == 1 || m_nWhatEq == 80) {
    if (item != m_nValveClass) SetChanged();
    m_nValveClass = item;
  } else if ((m_nWhatEq == 10 || m_nWhatEq == 41) && item < 2) {
    if (m_nInPointSel != m_nInPoint[item] || m_nInKindSel != m_nInKind[item]) m_bChanged = 1;
    m_nInPointSel = m_nInPoint[item];
    m_nInKindSel = m_nInKind[item];
  }
}

void Thrdlg::OnSelChangeOpening() {
  const int item = m_cbOpening.GetCurSel();
  if (item < 0) return;
  if (item != m_nOpening) SetChanged();
  m_nOpening = item;
  if (m_nWhatEq == 1 || m_nWhatEq == 80) {
    // Opening 2 starts at half the turns, 20 turns giving position 10, and shows the field for
    // adjusting it. Opening 0 means position 0 and opening 1 all the turns, so the field is
    // hidden.
    const bool partly = item == 2;
    if (partly) {
      m_nPosition = m_nTurns / 2;
      SetNumber(m_editPosition, "%5d", m_nPosition);
    } else {
      m_nPosition = item == 0 ? 0 : m_nTurns;
    }
    Show(m_editPosition, partly);
    Show(m_stPositionLabel, partly);
  } else if (m_nWhatEq == 10) {
    m_nPosition = item;
  }
}

void Thrdlg::OnKillFocusEquipDiameter() {
  CString text;
  m_editEquipDiam.GetWindowText(text);
  const int v = ParseDigits(text);
  if (v < 10 || float(v) > m_fDiam) AfxMessageBox(CStringRc(IDS_PELKAD_BAD_EQUIP_DIAM), MB_ICONINFORMATION);
  // A text that is no number keeps the diameter it had.
  if (v < 0) {
    SetNumber(m_editEquipDiam, "%5.0f", m_fEquipDiam);
    return;
  }
  if (float(v) != m_fEquipDiam) SetChanged();
  m_fEquipDiam = float(v);
}

void Thrdlg::OnKillFocusTurns() {
  CString text;
  m_editTurns.GetWindowText(text);
  int v = ParseDigits(text);
  if (v < 2) {
    AfxMessageBox(CStringRc(IDS_PELKAD_BAD_TURNS), MB_ICONEXCLAMATION);
    v = m_pSet->m_nDefRoll;
    SetNumber(m_editTurns, "%5d", v);
  }
  if (v != m_nTurns) SetChanged();
  m_nTurns = v;
}

void Thrdlg::OnKillFocusPosition() {
  CString text;
  m_editPosition.GetWindowText(text);
  const int v = ParseDigits(text);
  if (v == m_nPosition) return;
  if (v < 0 || v > m_nTurns) {
    AfxMessageBox(CStringRc(IDS_PELKAD_BAD_POSITION), MB_ICONEXCLAMATION);
    m_nPosition = m_nTurns / 2;
    SetNumber(m_editPosition, "%5d", m_nPosition);
    return;
  }
  m_nPosition = v;
  // A position at either end of the range is no longer a partial one, so the opening moves to 0 or
  // 1 and the position field goes.
  if (v == 0 || v == m_nTurns) {
    m_nOpening = v == 0 ? 0 : 1;
    m_cbOpening.SetCurSel(m_nOpening);
    Show(m_editPosition, false);
    Show(m_stPositionLabel, false);
  }
  SetChanged();
}

// ---- the name check

void Thrdlg::OnKillFocusName() {
  // Judges name and kind together, in this order: withdraw this dialog's earlier note, note a
  // removal or swap, refuse a name in use, note a rename, then load the equipment's values. Each
  // early return leaves the later steps undone, so a refused name is not noted as a rename.
  Secdlg& o = *m_pOwner;
  CString name;
  m_editName.GetWindowText(name);
  name.Trim();
  m_strName = name;
  const bool swapped = m_nOrigWhatEq != 0 && m_nWhatEq != 0 && m_nOrigWhatEq != m_nWhatEq;
  // What an earlier check of this dialog noted is judged again from the name as it is now: a
  // second rename replaces the first, a name given back or emptied leaves no rename behind.
  if (m_nNoted >= 0 && m_nNoted < o.m_arChgOldName.GetSize()) {
    // The six lists are parallel and lose the same row. The mode goes back too, since noting a
    // removal may have set it to 0.
    const INT_PTR at = m_nNoted;
    for (auto* a : {&o.m_arChgNum, &o.m_arChgEdge}) a->RemoveAt(at);
    for (auto* a : {&o.m_arChgOldName, &o.m_arChgNewName}) a->RemoveAt(at);
    for (auto* a : {&o.m_arChgState, &o.m_arChgKind}) a->RemoveAt(at);
    m_nMode = m_nModeBeforeNote;
  }
  m_nNoted = -1;
  if (name == m_strOrigName && !name.IsEmpty() && !swapped) return;

  auto inChanges = [&o](const CString& old) { return Contains(o.m_arChgOldName, old); };
  auto coded = [&](const CString& old) {
    return Contains(o.m_arValveNames, old) || (o.m_bPumpTable == 1 && Contains(o.m_arPumpNames, old));
  };
  auto note = [&](const CString& newName) {
    // Index and mode are recorded before the row is added and before the caller alters m_nMode, so
    // that the next check can withdraw the note.
    m_nNoted = o.m_arChgNum.GetSize();
    m_nModeBeforeNote = m_nMode;
    o.m_arChgNum.Add(0);
    o.m_arChgEdge.Add(m_nEdge);
    o.m_arChgOldName.Add(m_strOrigName);
    o.m_arChgNewName.Add(newName);
    o.m_arChgState.Add(m_nEqFlags != 0 ? 2 : 4);
    o.m_arChgKind.Add(m_nOrigWhatEq);
  };
  // The equipment fields go; the opening and turns return to their defaults.
  auto reset = [&] {
    m_cbOpening.SetCurSel(m_nOpening);
    ShowEquipment(SW_HIDE);
    m_nTurns = m_pSet->m_nDefRoll;
  };

  if (name.IsEmpty() || swapped) {
    reset();
    m_bChanged = 1;
    if (m_nMode == 0 && m_nWhatEq > 0) m_nMode = 1;
    // A new edge or one without an original name has nothing to remove. For the rest, a note needs
    // m_bWritten to be 1, no earlier note of that name, and either a coded name or a filled
    // m_arRegulNames.
    if (m_nMode != 5 && o.m_bWritten == 1 && !m_strOrigName.IsEmpty() && !inChanges(m_strOrigName) &&
        (coded(m_strOrigName) || o.m_arRegulNames.GetSize() > 0)) {
      // The empty new name marks the entry as a removal. If mode 0 follows, EditEdge moves the
      // row's status from 0 to 1 only if the edge's own values changed too.
      note(CString());
      if (name != m_strOrigName) m_nMode = 0;
    }
    if (name.IsEmpty()) return;
    if (!m_strOrigName.IsEmpty() && swapped) {
      if (m_nWhatEq == 10) m_nPosition = m_nOpening;
      int a = m_nTurns, b = m_nPosition;
      // FindInnerObject works on copies and only its result is kept here; the same call further
      // down takes the values over.
      m_nDiamFromEdge = o.FindInnerObject(name, m_nWhatEq, &a, &b) == 0 ? 0 : 1;
      OnSetFocusName();
    }
  }

  // A name another edge's equipment of the same kind carries is refused.
  if (m_nWhatEq == 0 || m_nOrigWhatEq == 0 || m_nWhatEq == m_nOrigWhatEq) {
    const Qu_seled& ws = *m_pSet;
    for (int j = 0; j < o.m_nEdges && j < ws.m_aNAMOBJ.GetSize(); ++j) {
      CString other = ws.m_aNAMOBJ[j];
      other.Trim();
      // Rows of status 4 do not block a name, nor does the same name on another kind. The edge's
      // own row cannot match, because an unchanged name with an unchanged kind returned near the
      // top.
      if (ws.m_aStatus[j] == 4 || other != name || ws.m_aWHATEQ[j] != m_nWhatEq) continue;
      CString text = CStringRc(IDS_PELKAD_NAME_TAKEN);
      for (int k = 0; k < o.m_arKindCodes.GetSize(); ++k)
        if (o.m_arKindCodes[k] == m_nWhatEq) {
          text = o.m_arKindNames[k] + " " + text;
          break;
        }
      AfxMessageBox(text, MB_ICONEXCLAMATION);
      // Stored equipment keeps its name (emptied, the edge would be written without it while its
      // row stayed on the edge, no removal being noted); a new edge's name is emptied.
      if (m_nMode != 5 && !m_strOrigName.IsEmpty()) {
        m_strName = m_strOrigName;
        m_editName.SetWindowText(m_strOrigName);
        return;
      }
      m_strName.Empty();
      m_editName.SetWindowText("");
      reset();
      return;
    }
  }

  // A rename is noted, unless the equipment carries a code.
  if (name != m_strOrigName && !m_strOrigName.IsEmpty() && !inChanges(m_strOrigName)) {
    if (coded(m_strOrigName) && m_nEqFlags > 1) {
      AfxMessageBox(CStringRc(IDS_PELKAD_CODED_RENAME), MB_ICONEXCLAMATION);
      m_strName = m_strOrigName;
      m_editName.SetWindowText(m_strOrigName);
      return;
    }
    // After a noted swap the original name is already in the change list, so this step is skipped
    // and one dialog holds one note at most, as m_nNoted assumes. The note comes before the mode
    // change because it saves the old mode.
    note(name);
    if (m_nMode == 0) m_nMode = 1;
  }

  // The equipment's own values where the node has it, else the defaults.
  int a = m_nTurns, b = m_nPosition;
  // The current values go in as defaults, and whatever the call writes to `a` and `b` replaces
  // them. A result of 0 clears m_nDiamFromEdge.
  m_nDiamFromEdge = o.FindInnerObject(name, m_nWhatEq, &a, &b) == 0 ? 0 : 1;
  m_nTurns = a;
  m_nPosition = b;
  switch (m_nWhatEq) {
    case 1:
    case 80:
      // For 1 and 80 the opening follows from position and turns. For 10, 35 and 41 it is the
      // reverse, with the opening as the source of the position.
      m_nOpening = propen(m_nPosition, m_nTurns);
      if (m_nOpening == 2) {
        SetNumber(m_editPosition, "%5d", m_nPosition);
        Show(m_editPosition, true);
        Show(m_stPositionLabel, true);
      }
      break;
    case 10:
    case 35:
    case 41:
      if (m_nOpening == -1) m_nOpening = m_nWhatEq == 10 ? 0 : m_nWhatEq == 35 ? 1 : 3;
      m_nPosition = m_nOpening;
      if (m_nWhatEq != 35) m_nTurns = m_nInKindSel;
      break;
    default:
      break;
  }
  m_cbOpening.SetCurSel(m_nOpening);
  if (m_pSet->m_nModeCond == 1) SetNumber(m_editTurns, "%5d", m_nTurns);
  SetChanged();
}
