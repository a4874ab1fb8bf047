// The base of the object property pages: which types fit the edited object, which of their levels
// the map shows, the remembered level per kind and type, and the list that offers the types.
#include "krenolt/GraphObjProp.h"

#include "core/MessageBox.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/StringRc.h"

namespace {
const char kLevelSection[] = "TAVIMOR";
CString LevelKey(int kind, int type) {
  CString k;
  k.Format("Obj%d_Tp%d_Level", kind, type);
  return k;
}
}  // namespace

// ---- type list

CListCorresp::CListCorresp() {
  if (CKrenoltApp* app = GetKrenoltApp()) {
    m_nPictSize = app->TypeListPictSize;
    m_nFontSize = app->TypeListFontSize;
  }
  m_bPictures = m_nPictSize != 0;
  m_nItemHeight = m_nPictSize > m_nFontSize + 4 ? m_nPictSize : m_nFontSize + 4;
}

int CListCorresp::SetVidobj(int kind) {
  int old = m_nVidobj;
  m_nVidobj = kind;
  return old;
}

int CListCorresp::GetTypeCount() const {
  ListLevels* c = CacheOfKind(m_nVidobj);
  return c ? int(c->GetCount()) : 0;
}

LEVELS* CListCorresp::GetItemCorresp(POSITION pos) const {
  ListLevels* c = CacheOfKind(m_nVidobj);
  return c && pos ? c->GetAt(pos) : nullptr;
}

CString CListCorresp::GetEntryText(int index) {
  CString text;
  if (index < 0 || index >= GetCount()) return text;
  GetText(index, text);
  if (m_bAlterMashText)
    if (LEVELS* rec = GetItemCorresp(POSITION(GetItemData(index)))) text += rec->GetAlterMashString();
  return text;
}

// ---- page base

CGraphObjProp::CGraphObjProp(UINT nIDTemplate, UINT nIDCaption) : CPPHelp(nIDTemplate, true, nIDCaption) {}

int CGraphObjProp::SetType(int type) {
  int old = m_nType;
  m_nType = type;
  return old;
}

int CGraphObjProp::SetObjNum(int num) {
  int old = m_nObjNum;
  m_nObjNum = num;
  return old;
}

bool CGraphObjProp::SetLevelCheck(bool on) {
  bool old = m_bLevelCheck != 0;
  m_bLevelCheck = on;
  return old;
}

void CGraphObjProp::SetControlIds(int listId, int comboId, int staticId) {
  m_nListId = listId;
  m_nComboId = comboId;
  m_nStaticId = staticId;
}

void CGraphObjProp::DoDataExchange(CDataExchange* pDX) {
  CPPHelp::DoDataExchange(pDX);
  if (m_nListId > 0) DDX_Control(pDX, m_nListId, m_listTypes);
  if (m_nComboId > 0) DDX_Control(pDX, m_nComboId, m_comboLevels);
  if (m_nStaticId > 0) DDX_Control(pDX, m_nStaticId, m_staticLevels);
  if (HasLevelCheck() && GetDlgItem(1190)) {
    DDX_Control(pDX, 1190, m_checkLevel);
    int v = m_bLevelCheck;
    DDX_Check(pDX, 1190, v);
    m_bLevelCheck = v;
  }
}

bool CGraphObjProp::IsLevelShown(int level) const {
  if (!m_pDoc) return true;
  return level >= 0 && level < 1000 && m_pDoc->m_LevelOn[level] != 0;
}

int CGraphObjProp::CountLevels(const LEVELS* rec) const {
  if (!rec) return 0;
  if (IsVidobjText(rec->VIDOBJ) && (rec->TYPE == 1000 || rec->TYPE == 1001)) return 1;
  int n = 0;
  for (int i = 0; i < rec->GetNumLevels(); ++i)
    if (m_bAllLevels || IsLevelShown(rec->GetLevelByNum(i))) ++n;
  return n;
}

bool CGraphObjProp::IsSuitableType(const LEVELS* rec) {
  const int kind = GetVidobj();
  if (rec->VIDOBJ != kind && !(m_bAnyTextKind && IsVidobjText(rec->VIDOBJ) && IsVidobjText(kind))) return false;
  if (m_bLocalTypes) {
    if (m_nTypeReg != -1 && rec->CN != m_nTypeReg) return false;
    if (rec->CN != GetCurCnNum() && rec->CN != GetCurTwnCnNum()) return false;
    const int base = GetCurBaseNum();
    if (rec->TYPSYS != GetTypsys(true, base) && rec->TYPSYS != GetTypsys(false, base)) return false;
  }
  if (rec->VIDOBJ == VID_ICON) {
    TPLINE t;
    if (!FindTpline(rec->CN, BYTE(rec->VIDOBJ), rec->TYPE, t) || t.ISICON != 1) return false;
  }
  return true;
}

void CGraphObjProp::EndSheetCancel() {
  if (CPropertySheet* sheet = GetSheet(); sheet && sheet->m_hWnd)
    sheet->EndDialog(IDCANCEL);
  else if (m_hWnd && !IsPage())
    EndDialog(IDCANCEL);
}

int CGraphObjProp::FillTypeList(bool refill) {
  if (IsNew() && ResetTypeWhenNew()) m_nTypeReg = m_nType = -1;
  const bool list = refill && m_listTypes.m_hWnd;
  if (list) m_listTypes.ResetContent();
  ListLevels* cache = CacheOfKind(GetVidobj());
  int suitable = 0, offered = 0, lastReg = -1, lastType = -1;
  bool oneRegion = true;
  std::vector<POSITION> offers;
  if (cache)
    for (POSITION pos = cache->GetHeadPosition(); pos;) {
      POSITION here = pos;
      LEVELS* rec = cache->GetNext(pos);
      if (!IsSuitableType(rec)) continue;
      ++suitable;
      if (CountLevels(rec) < 1) continue;
      if (offered && rec->CN != lastReg) oneRegion = false;
      ++offered;
      lastReg = rec->CN;
      lastType = rec->TYPE;
      offers.push_back(here);
    }
  if (list) {
    for (POSITION here : offers) {
      LEVELS* rec = cache->GetAt(here);
      CString text = rec->name;
      AddRegionPrefix(text, rec);
      int item = m_listTypes.AddString(text);
      m_listTypes.SetItemData(item, DWORD_PTR(here));
      if ((rec->CN == m_nTypeReg && rec->TYPE == m_nType) || (item == 0 && m_nType == -1)) {
        m_listTypes.SetCurSel(m_nType == -1 ? 0 : item);
        m_strTypeName = rec->name;
      }
    }
    if (offered == 0 && m_bEndIfNoTypes && GetVidobj() != VID_TEXT) {
      if (suitable) AfxMessageBox(24604);
      EndSheetCancel();
    }
  }
  if (offered && oneRegion) m_nTypeReg = lastReg;
  if (offered == 0) m_nTypeReg = -1;
  if (offered == 1) m_nType = lastType;
  return offered;
}

POSITION CGraphObjProp::GetSelectedTypePos() {
  if (!m_listTypes.m_hWnd || m_listTypes.GetCount() == 0) return nullptr;
  if (m_listTypes.GetCurSel() < 0) m_listTypes.SetCurSel(0);
  return POSITION(m_listTypes.GetItemData(m_listTypes.GetCurSel()));
}

bool CGraphObjProp::TakeSelectedType(int) {
  LEVELS* rec = m_listTypes.GetItemCorresp(GetSelectedTypePos());
  if (!rec) return false;
  const int kind = GetVidobj();
  if (kind == VID_NODE || IsVidobjTpline(kind)) {
    m_nTypeReg = rec->CN;
    m_nType = rec->TYPE;
    return true;
  }
  if (IsVidobjText(kind)) {
    m_nTypeReg = rec->CN;
    m_nType = rec->TYPE;
    SetVidobj(rec->VIDOBJ);
    return true;
  }
  return false;
}

void CGraphObjProp::ShowLevelControls(bool show) {
  if (m_comboLevels.m_hWnd) m_comboLevels.ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (m_staticLevels.m_hWnd) m_staticLevels.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

bool CGraphObjProp::InitTypeControls() {
  int n = FillTypeList(true);
  TakeSelectedType(0);
  ShowLevelControls(n > 0);
  if (n == 0) {
    if (m_bInteractive) AfxMessageBox(24287);
    if (m_bEndIfNoTypes) EndSheetCancel();
    return false;
  }
  if (m_bInteractive && m_listTypes.m_hWnd) m_listTypes.EnableWindow(n != 1);
  FillLevelCombo();
  return true;
}

int CGraphObjProp::FillLevelCombo() {
  if (!m_comboLevels.m_hWnd) return 0;
  m_comboLevels.ResetContent();
  TakeSelectedType(1);
  int* filter = (m_bAllLevels || !m_pDoc) ? nullptr : m_pDoc->m_LevelOn;
  int count = FillLevels(m_nTypeReg, GetVidobj(), m_nType, &m_comboLevels, filter);
  if (count <= 0) {
    AfxMessageBoxFE(24263, m_nLevel);
    return count < 0 ? 0 : count;
  }
  if (count == 1) {
    m_comboLevels.EnableWindow(FALSE);
    m_comboLevels.SetCurSel(0);
    return count;
  }
  m_comboLevels.EnableWindow(TRUE);
  int want = m_nLevel != -1 ? m_nLevel : GetIniInt(kLevelSection, -1, LevelKey(GetVidobj(), m_nType));
  int sel = 0;
  for (int i = 0; i < count; ++i)
    if (int(m_comboLevels.GetItemData(i)) == want) {
      sel = i;
      break;
    }
  m_comboLevels.SetCurSel(sel);
  return count;
}

void CGraphObjProp::SaveLevelChoice() {
  if (!m_comboLevels.m_hWnd) return;
  int sel = m_comboLevels.GetCurSel();
  if (sel < 0) return;
  m_nLevel = int(m_comboLevels.GetItemData(sel));
  WriteIniInt(kLevelSection, m_nLevel, LevelKey(GetVidobj(), m_nType));
}

void CGraphObjProp::EnsureLevel(const LEVELS* levels) {
  if (!levels) return;
  if (!levels->IsLevel(m_nLevel) && levels->GetNumLevels() > 0) m_nLevel = levels->GetLevelByNum(0);
}

bool CGraphObjProp::CheckTypeLevels() {
  if (m_bLevelCheck) return true;
  if (FillTypeList(false) != 1) return false;
  LEVELS* levels = nullptr;
  if (!FindLevels(m_nTypeReg, GetVidobj(), m_nType, levels) || !levels) return false;
  EnsureLevel(levels);
  return CountLevels(levels) == 1;
}

int CGraphObjProp::DecideLevel(CGraphObjProp* other) {
  if (!m_comboLevels.m_hWnd || m_comboLevels.GetCurSel() < 0) return -1;
  const int combo = int(m_comboLevels.GetItemData(m_comboLevels.GetCurSel()));
  LEVELS* levels = nullptr;
  FindLevels(other->m_nTypeReg, other->GetVidobj(), other->GetType(), levels);
  bool comboAllowed = false, otherAllowed = false;
  int first = -1, fallback = -1;
  if (levels)
    for (int i = 0; i < levels->GetNumLevels(); ++i) {
      int l = levels->GetLevelByNum(i);
      bool allowed = m_bAllLevels || (m_pDoc ? m_pDoc->m_LevelOn[l] == 1 : true);
      if (i == 0) {
        first = l;
        fallback = allowed ? l : -1;
      }
      if (allowed && l == combo) comboAllowed = true;
      if (allowed && l == other->m_nLevel) otherAllowed = true;
    }
  if (!IsNew() && otherAllowed) return 1;
  if (IsNew() && comboAllowed) {
    other->m_nLevel = combo;
    return 2;
  }
  if (IsNew() && otherAllowed) return 1;
  if (fallback != -1) {
    other->m_nLevel = fallback;
    return 3;
  }
  AfxMessageBox(24297);
  other->m_nLevel = first;
  return 4;
}

BOOL CGraphObjProp::CheckOnKillActive() {
  if (m_bInteractive) {
    if (GetVidobj() == VID_TEXT && m_listTypes.m_hWnd && m_listTypes.GetCount() == 0) {
      AfxMessageBox(24610);
      return FALSE;
    }
    if (m_comboLevels.m_hWnd && m_comboLevels.GetCount() == 0) {
      AfxMessageBox(24599);
      return FALSE;
    }
  }
  return CPPHelp::OnKillActive();
}

void CGraphObjProp::RefillTypes() {
  UpdateData(TRUE);
  m_nTypeReg = m_nType = -1;
  InitTypeControls();
}

bool CGraphObjProp::AddRegionPrefix(CString& text, const LEVELS* rec) const {
  if (rec->CN == GetCurCnNum() || rec->CN == GetCurTwnCnNum()) return false;
  // Types of other regions are named by a network base linked to them; none is known here.
  text = CString("???") + " - " + text;
  return true;
}
