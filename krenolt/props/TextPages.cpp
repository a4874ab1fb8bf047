// The text pages: names and characteristics of objects, and free texts picked from a name list.
#include "core/MessageBox.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/LinkRecordsets.h"
#include "krenolt/ObjPages.h"
#include "krenolt/ScrObj.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/StringRc.h"
#include "ui/CWinApp.h"
#include "../res/pages.h"

namespace {
bool IsCharacteristicKind(int kind) { return kind >= 9 && kind <= 12; }
// The cast is unchecked, so the record passed in must really be one of a name or text type.
const TPNAMELEV* NameType(const LEVELS* rec) { return static_cast<const TPNAMELEV*>(rec); }
// Settings are kept apart for each base: number 3 gives the section "Nreg_3".
CString RegionSection() {
  CString s;
  s.Format("Nreg_%d", GetCurBaseNum());
  return s;
}
}  // namespace

// ---- common base

CParTextBase::CParTextBase(UINT nIDTemplate) : CGraphObjProp(nIDTemplate) {
  SetControlIds(IDC_TEXT_TYPES, IDC_OBJ_LEVELS, IDC_OBJ_LEVELS_CAPTION);
  m_nObjNum = 0;
}

// A value of -1 switches a filter off. The kind is compared before NameType is used, so the cast
// is not applied to records of other kinds.
bool CParTextBase::IsSuitableType(const LEVELS* rec) {
  if (!CGraphObjProp::IsSuitableType(rec) || rec->VIDOBJ != GetVidobj()) return false;
  if (m_nTypeReg != -1 && rec->CN != m_nTypeReg) return false;
  if (m_nNameList != -1 && NameType(rec)->NUMTPNAM != m_nNameList) return false;
  return m_nFixedType == -1 || rec->TYPE == m_nFixedType;
}

bool CParTextBase::TakeSelectedType(int arg) {
  if (!CGraphObjProp::TakeSelectedType(arg)) return false;
  if (LEVELS* rec = m_listTypes.GetItemCorresp(GetSelectedTypePos())) {
    // NUMEXPR of the selected type becomes the index that TextFromList uses.
    m_nListIndex = NameType(rec)->NUMEXPR;
    if (IsNew()) EnsureLevel(rec);
  }
  return true;
}

BOOL CParTextBase::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // For an existing object the region comes from its level and replaces what the runner set. A new
  // object keeps the runner's value.
  if (!IsNew() && m_nLevel >= 0) m_nTypeReg = GetNregC(m_nLevel);
  return TRUE;
}

// The index counts from 1, so 3 takes m_values[2]. An index of 0 or beyond the list puts a message
// with the number into the text and returns false. The change flag is set either way, so the sheet
// passes the text on to its second page.
bool CParTextBase::TextFromList() {
  bool ok = m_nListIndex >= 1 && m_nListIndex <= m_values.GetSize();
  if (ok)
    m_strText = m_values[m_nListIndex - 1];
  else
    m_strText.Format(CStringRc(24210), int(m_nListIndex));
  m_strText2.Empty();
  m_bTextChanged = 1;
  return ok;
}

void CParTextBase::ShowText() {
  if (m_hWnd) SetDlgItemText(IDC_TEXT_SAMPLE, m_strText);
}

// ---- names and characteristics

BEGIN_MESSAGE_MAP(CParText, CParTextBase)
ON_LBN_SELCHANGE(IDC_TEXT_TYPES, OnTypeSelChange)
END_MESSAGE_MAP()

CParText::CParText() : CParTextBase(IDD_TEXT_PAGE) {}

void CParText::DoDataExchange(CDataExchange* pDX) { CParTextBase::DoDataExchange(pDX); }

BOOL CParText::OnInitDialog() {
  CParTextBase::OnInitDialog();
  if (!InitTypeControls()) return TRUE;
  const int kind = GetVidobj();
  if (IsCharacteristicKind(kind)) {
    // A new characteristic shows the value of its type at once. For an existing one the list is
    // locked, so its type cannot be changed here.
    if (IsNew())
      TextFromList();
    else if (m_listTypes.m_hWnd)
      m_listTypes.EnableWindow(FALSE);
    m_nListUsed = m_nListIndex;
  }
  ShowText();
  const bool name = kind == VID_NODENAME || kind == VID_ICONNAME;
  m_listTypes.ShowWindow(name ? SW_HIDE : SW_SHOW);
  if (CWnd* check = GetDlgItem(IDC_OBJ_LEVEL_CHECK)) check->ShowWindow(name ? SW_HIDE : SW_SHOW);
  if (name) {
    // A name's type follows its owner's: only the level is chosen, at the page's top.
    CRect r;
    // Only the width is taken from this rectangle. It is in screen coordinates, so its position
    // could not be used for MoveWindow.
    m_staticLevels.GetWindowRect(&r);
    m_staticLevels.MoveWindow(7, 51, r.Width(), 21);
    m_comboLevels.GetWindowRect(&r);
    m_comboLevels.MoveWindow(7, 81, r.Width(), 100);
    m_staticLevels.ShowWindow(SW_SHOW);
    m_comboLevels.ShowWindow(SW_SHOW);
  }
  return TRUE;
}

void CParText::OnTypeSelChange() {
  FillLevelCombo();
  // The type name is kept because the sheet copies it to its second page.
  if (m_listTypes.GetCurSel() >= 0) m_listTypes.GetText(m_listTypes.GetCurSel(), m_strTypeName);
  if (IsNew() && IsCharacteristicKind(GetVidobj())) {
    TextFromList();
    m_nListUsed = m_nListIndex;
  }
  ShowText();
}

void CParText::OnOK() {
  SaveLevelChoice();
  CParTextBase::OnOK();
}

BOOL CParText::OnSetActive() {
  BOOL ok = CParTextBase::OnSetActive();
  // The sheet may have replaced m_strText with the second page's text while this page was hidden,
  // so the sample is written again.
  ShowText();
  return ok;
}

BOOL CParText::OnKillActive() {
  if (m_strText.IsEmpty()) {
    AfxMessageBox(24505, MB_OK | MB_ICONEXCLAMATION);
    // Returning FALSE keeps the user on this page, so an empty text can neither be left nor
    // confirmed.
    return FALSE;
  }
  return CPPHelp::OnKillActive();
}

// ---- free texts

BEGIN_MESSAGE_MAP(CParTextV2, CParTextBase)
ON_BN_CLICKED(IDC_TEXT_FILL_NAMES, FillNames)
ON_LBN_SELCHANGE(IDC_TEXT_LISTS, OnListSelChange)
ON_LBN_SELCHANGE(IDC_TEXT_TYPES, OnTypeSelChange)
ON_CBN_SELCHANGE(IDC_TEXT_NAMES, OnNameSelChange)
END_MESSAGE_MAP()

CParTextV2::CParTextV2() : CParTextBase(IDD_FREE_TEXT_PAGE) {
  SetVidobj(VID_TEXT);
  // The name list and text type used last in this region.
  m_nPrevList = GetIniInt(RegionSection(), -1, "NUMTPNAMPREV");
  m_nPrevType = GetIniInt(RegionSection(), -1, "TYPEPREV");
}

void CParTextV2::DoDataExchange(CDataExchange* pDX) {
  CParTextBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TEXT_NAMES, m_comboNames);
  DDX_Control(pDX, IDC_TEXT_LISTS, m_listLists);
}

// Counts the name lists of the current base's two type systems. With refill false the list box is
// left unfilled, which also works before the page has a window. For a new text m_nTypeReg and
// m_nNameList serve as filters during the loop, and lists without suitable types are passed over.
int CParTextV2::FillNameLists(bool refill) {
  const int base = GetCurBaseNum();
  const int own = GetTypsys(true, base), town = GetTypsys(false, base);
  const bool list = refill && m_listLists.m_hWnd;
  if (list) m_listLists.ResetContent();
  int count = 0, last = -1;
  bool prevFound = false;
  for (POSITION pos = RTplistnm.GetHeadPosition(); pos;) {
    TPLISTNM* l = RTplistnm.GetNext(pos);
    if (l->TYPSYS != own && l->TYPSYS != town) continue;
    if (IsNew()) {
      m_nTypeReg = -1;
      m_nNameList = l->NUMTPNAM;
      if (FillTypeList(false) < 1) continue;
    }
    ++count;
    last = l->NUMTPNAM;
    if (IsNew() && l->NUMTPNAM == m_nPrevList) prevFound = true;
    if (list) {
      const int item = m_listLists.AddString(l->NAME);
      // The entry packs two numbers: TYPADR 12 and list 7 give 12007, and % 1000 returns 7. This
      // holds only while list numbers stay below 1000.
      m_listLists.SetItemData(item, DWORD_PTR(l->TYPADR * 1000 + l->NUMTPNAM));
      if ((!IsNew() && l->NUMTPNAM == m_nNameList) || (IsNew() && l->NUMTPNAM == m_nPrevList))
        m_listLists.SetCurSel(item);
    }
  }
  if (refill && count == 0 && m_bEndIfNoTypes) {
    AfxMessageBox(24618);
    EndSheetCancel();
    return 0;
  }
  if (IsNew()) {
    // The type used last is restored only together with its list; otherwise the first entry of the
    // list box is taken.
    if (prevFound) {
      m_nNameList = m_nPrevList;
      m_nType = m_nPrevType;
      // The list's entries are sorted: the previous list's entry is found again by its data.
      if (list)
        for (int i = 0; i < m_listLists.GetCount(); ++i)
          if (int(m_listLists.GetItemData(i)) % 1000 == m_nPrevList) m_listLists.SetCurSel(i);
    } else if (list && m_listLists.GetCount() > 0) {
      m_listLists.SetCurSel(0);
      m_nNameList = int(m_listLists.GetItemData(0)) % 1000;
    }
  } else if (m_listLists.m_hWnd) {
    m_listLists.EnableWindow(FALSE);
  }
  if (count == 1) m_nNameList = last;
  return count;
}

bool CParTextV2::TakeListSelection() {
  // Before the list box is filled, an existing text finds its name list through its own type,
  // while a new one has nothing to take yet.
  if (!m_listLists.m_hWnd || m_listLists.GetCount() == 0) {
    if (IsNew()) return false;
    POSITION pos = nullptr;
    if (FindTpname(m_nTypeReg, GetVidobj(), m_nType, &pos) && pos)
      m_nNameList = NameType(RTpname.GetAt(pos))->NUMTPNAM;
    return true;
  }
  // No selection counts as the first entry.
  const int sel = m_listLists.GetCurSel() < 0 ? 0 : m_listLists.GetCurSel();
  m_nNameList = int(m_listLists.GetItemData(sel)) % 1000;
  TPLISTNM l;
  if (!FindTplistNmByNum(m_nNameList, l)) {
    AfxMessageBoxFES(24300, m_nNameList);
    return false;
  }
  int number = 0, group = 0, cn = 0;
  CString source;
  // m_nTypeReg changes only if both lookups succeed; otherwise the former region stays.
  if (GetRegByTypsys(l.TYPSYS, number, source, group) && GetCnNum(number, cn)) m_nTypeReg = cn;
  return true;
}

// An argument of 0 takes over just the name list and leaves the type alone, as OnListSelChange
// needs before the types are refilled.
bool CParTextV2::TakeSelectedType(int arg) {
  if (!TakeListSelection()) return false;
  return arg ? CParTextBase::TakeSelectedType(arg) : true;
}

bool CParTextV2::CheckTypeLevels() {
  // The name list must be settled first, because IsSuitableType filters the types by it.
  FillNameLists(false);
  return CParTextBase::CheckTypeLevels();
}

BOOL CParTextV2::OnInitDialog() {
  CParTextBase::OnInitDialog();
  // This runs before the lists are filled so that an existing text's list is known and its entry
  // can be selected. For a new text it fails, and FillNameLists chooses the list.
  TakeListSelection();
  if (FillNameLists(true) == 0) return TRUE;
  OnListSelChange();
  ShowText();
  return TRUE;
}

void CParTextV2::OnListSelChange() {
  // The chosen list is taken first, since both the type controls and the names depend on
  // m_nNameList.
  TakeSelectedType(0);
  InitTypeControls();
  if (!IsNew()) {
    m_comboNames.EnableWindow(FALSE);
    if (CWnd* w = GetDlgItem(IDC_TEXT_NAMES_CAPTION)) w->EnableWindow(FALSE);
  } else {
    FillNames();
  }
  ShowText();
  m_bTextChanged = 1;
}

void CParTextV2::FillNames() {
  CWaitCursor wait;
  // Names of another list make the old text invalid, so it is dropped at once. If the names cannot
  // be read, text and box stay empty, and OnKillActive holds the page until a name is chosen.
  m_strText.Empty();
  m_comboNames.ResetContent();
  CDatabNet* db = GetCurDB(CBS_TOWNNAMES);
  if (!db) return;
  CListname names(db);
  names.m_strFilter.Format("TYPNAM=%d", m_nNameList);
  if (sOpen(&names, 1) != 1) return;
  for (; !names.IsEOF(); names.MoveNext())
    m_comboNames.SetItemData(m_comboNames.AddString(names.m_NAME), DWORD_PTR(names.m_NUMNAME));
}

void CParTextV2::OnNameSelChange() {
  const int sel = m_comboNames.GetCurSel();
  if (sel < 0) return;
  m_comboNames.GetLBText(sel, m_strText);
  ShowText();
  m_bTextChanged = 1;
  // RunTextSheet passes m_nObjNum to the tool and stores it as the document's name number, so the
  // text stays tied to the chosen name. m_nListUsed goes the same way as the added number.
  m_nNameNum = m_nObjNum = int(m_comboNames.GetItemData(sel));
  m_nListUsed = m_nNameList;
}

void CParTextV2::OnTypeSelChange() { FillLevelCombo(); }

void CParTextV2::OnOK() {
  // The constructor reads these two values back, so the next new text in this region opens on the
  // same list and type.
  WriteIniInt(RegionSection(), m_nNameList, "NUMTPNAMPREV");
  WriteIniInt(RegionSection(), m_nType, "TYPEPREV");
  SaveLevelChoice();
  CParTextBase::OnOK();
}

BOOL CParTextV2::OnKillActive() {
  if (m_strText.IsEmpty()) {
    AfxMessageBox(33081, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return CheckOnKillActive();
}
