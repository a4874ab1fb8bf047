// The scheme document's look-ups of its objects and records, the neighbours' names and the branch
// diameters read at loading, and the commands that place those names and diameters as texts.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "Texts.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "trosk/Recordsets.h"
#include "trosk/Viewer.h"

namespace {

CString Trimmed(CString s) {
  s.Trim();
  return s;
}

bool SameName(const CString& a, const CString& b) {
  return Trimmed(a) == Trimmed(b);
}

int SystemCode() {
  if (CRavletApp* app = GetRavletApp()) return app->m_nSystem;
  return 4;
}

// The first column of the first row of a statement on the network base as an integer; false
// without a row.
bool FirstNumbers(const CString& sql, int count, long* out) {
  CDatabNet* net = GetCurDB(4);
  if (!net) return false;
  CRecordNet rows(net, "NODEXT");
  if (rows.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  bool found = false;
  if (!rows.IsEOF()) {
    for (int i = 0; i < count; ++i) {
      CString v;
      rows.GetFieldValueNet(short(i), v);
      out[i] = std::atol(v);
    }
    found = true;
  }
  rows.Close();
  return found;
}

}  // namespace

// ---- Loading

void CTroskDoc::LoadAdjacentNames() {
  m_adjacentNames.clear();
  m_adjacentDistinct.clear();
  auto add = [this](CString name, bool distinct) {
    name.TrimRight();
    m_adjacentNames.push_back(name);
    if (distinct && std::find(m_adjacentDistinct.begin(), m_adjacentDistinct.end(), name) == m_adjacentDistinct.end())
      m_adjacentDistinct.push_back(name);
  };
  CDatabNet* net = GetCurDB(4);
  if (!net) return;
  if (m_nVidObj == 3) {
    try {
      CNameExt rows(net);
      CString sql;
      sql.Format("%sWHERE NODEXT.NUMNODE=%ld", rows.m_strQuery.GetString(), m_nNumNode);
      if (rows.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return;
      for (; !rows.IsEOF(); rows.MoveNext()) {
        if (rows.m_Numnode1 == m_nNumNode)
          add(rows.m_Namenode2, true);
        else if (rows.m_Numnode2 == m_nNumNode)
          add(rows.m_Namenode1, true);
      }
      rows.Close();
    } catch (...) {
    }
  } else if (m_nVidObj == 0) {
    // The object-name service leaves the branch's two end names in section SEARCH.
    CRavletApp* app = GetRavletApp();
    if (!app) return;
    app->GetObjectName(m_nNumNode, 0, 0);
    char buf[81] = "";
    for (const char* key : {"Name1", "Name2"}) {
      GetPrivateProfileString("SEARCH", key, "", buf, sizeof buf, app->SettingsPath());
      add(buf, SystemCode() == 1);
    }
  }
}

void CTroskDoc::LoadDiameters() {
  m_diameters.clear();
  const int system = SystemCode();
  CDatabNet* net = GetCurDB(4);
  CRavletApp* app = GetRavletApp();
  if (system == 5 || system == 9 || !net || !app || m_nVidObj != 3) return;
  std::vector<std::pair<long, double>> rows;
  try {
    CDiamBranch diam(net);
    CString sql;
    sql.Format(
        "SELECT [BRANCH].[NBRANCH],[BRANCH].[NUMNODE],[BRANCH].[ANUMNODE],[SITE].[DIAM] FROM [BRANCH],[SITE] "
        "WHERE [SITE].[NBRANCH]=[BRANCH].[NBRANCH] AND [BRANCH].[NUMNODE]=%ld",
        m_nNumNode);
    if (diam.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return;
    for (; !diam.IsEOF(); diam.MoveNext()) rows.emplace_back(diam.m_NBRANCH, double(diam.m_DIAM));
    diam.Close();
  } catch (...) {
    return;
  }
  // The names are asked after the rows are read: the name service opens recordsets of its own.
  for (const auto& [branch, d] : rows) m_diameters.push_back({app->GetObjectName(branch, 0, 0), d});
}

void CTroskDoc::LoadAsuParams() {
  m_asuParams.clear();
  CRavletApp* app = GetRavletApp();
  if (!app || !app->m_bAsuOn) return;
  try {
    // A consumer's windows are told from the other consumers' by the order number.
    m_asuParams = ReadParamAsuRows(GetCurDB(4), app->m_nKeyFields, m_nNumNode, m_nVidObj, m_nSxem,
                                   AsuOrder(m_nVidObj, m_nNumOrder));
  } catch (...) {
    m_asuParams.clear();
  }
}

// ---- Look-ups of objects

CDrawPrimitiv* CTroskDoc::FindSymbolByFigure(const CString& name, int numfig) const {
  for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(*it); p && p->m_nNumFig == numfig && SameName(p->m_strName, name))
      return p;
  return nullptr;
}

CDrawText* CTroskDoc::FindLabelByFigure(const CString& name, int numfig) const {
  for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
    if (auto* t = dynamic_cast<CDrawText*>(*it);
        t && t->GetKind() == 26 && t->m_nNumFig == numfig && SameName(t->m_strName, name))
      return t;
  return nullptr;
}

CDrawText* CTroskDoc::FindLabelOfSymbol(const CString& name, int whatEq) const {
  if (!FindEquipByName(name, BYTE(whatEq))) return nullptr;
  for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
    if (auto* t = dynamic_cast<CDrawText*>(*it);
        t && t->GetKind() == 26 && t->m_nCodObj == 0 && SameName(t->m_strName, name))
      return t;
  return nullptr;
}

CDrawText* CTroskDoc::FindTextByName(const CString& name) const {
  for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
    if (auto* t = dynamic_cast<CDrawText*>(*it); t && t->GetKind() == 24 && SameName(t->m_strName, name))
      return t;
  return nullptr;
}

CDrawPrimitiv* CTroskDoc::FindEquipByName(const CString& name, BYTE whatEq) const {
  if (whatEq == 0) return nullptr;
  for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(*it); p && p->m_prim.nWhatEq == whatEq && SameName(p->m_strName, name))
      return p;
  return nullptr;
}

CDrawPrimitiv* CTroskDoc::FindDynamicEquip(const CString& name) const {
  for (CDrawObj* o : m_objects)
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(o); p && p->m_nTypeInNode == 0 && p->m_strName == name) {
      const BYTE w = p->m_prim.nWhatEq;
      if (w == 1 || w == 10 || w == 80 || w == 41) return p;
    }
  return nullptr;
}

BYTE CTroskDoc::StateFromNameAndWhatEQ(const CString& name, int whatEq) const {
  for (const CEquipState& s : m_equipStates)
    if (s.m_nWhatEq == whatEq && SameName(s.m_strNamObj, name)) return s.m_nState;
  return 1;
}

int CTroskDoc::SetEquipState(const CString& name, int whatEq, BYTE state, int partialTurns, int fullTurns) {
  for (CEquipState& s : m_equipStates)
    if (s.m_nWhatEq == whatEq && SameName(s.m_strNamObj, name)) {
      s.m_nState = state;
      s.m_nOpen = partialTurns;
      s.m_nNumRollV = fullTurns;
      return 1;
    }
  return 0;
}

int CTroskDoc::RemoveEquipState(const CString& name, int whatEq) {
  for (auto it = m_equipStates.begin(); it != m_equipStates.end(); ++it)
    if (it->m_nWhatEq == whatEq && SameName(it->m_strNamObj, name)) {
      m_equipStates.erase(it);
      return 1;
    }
  return 0;
}

CDrawObj* CTroskDoc::FindSubstrate() const {
  for (CDrawObj* o : m_objects)
    if (o->GetKind() == 36) return o;
  return nullptr;
}

void CTroskDoc::FitExtentToObjects() {
  // The union by the rule of rectangles: one without area adds nothing.
  auto empty = [](const CRect& r) { return r.right <= r.left || r.bottom <= r.top; };
  CRect u(0, 0, 0, 0);
  for (const CDrawObj* o : m_objects) {
    CRect r = o->m_rcPos;
    r.NormalizeRect();
    if (u.Width() == 0 && u.Height() == 0) u = r;
    if (empty(r)) continue;
    if (empty(u)) {
      u = r;
      continue;
    }
    u = CRect(std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
              std::max(u.bottom, r.bottom));
  }
  if (empty(u)) return;
  const long w = long(std::trunc(std::fabs(m_dLeft - m_dRight))), h = long(std::trunc(std::fabs(m_dTop - m_dBottom)));
  // The objects' union in whole units against the extent (the union is in hundredths).
  if (u.Width() / 100 > w && u.Height() / 100 > h) {
    m_dLeft = u.left / 100.0;
    m_dRight = u.right / 100.0;
    m_dTop = u.top / 100.0;
    m_dBottom = u.bottom / 100.0;
  }
}

// ---- Records of the node

const CParamAsuSet* CTroskDoc::FindAsuParam(int idobj) const {
  for (const CParamAsuSet& p : m_asuParams)
    if (p.m_nIdObj == idobj) return &p;
  return nullptr;
}

long CTroskDoc::GetAsuKeyValue(int idobj, int index) const {
  const CParamAsuSet* p = FindAsuParam(idobj);
  if (!p || index < 0 || index >= CParamAsuSet::kKeys) return 0;
  return std::atol(p->m_strKey[index]);
}

CString CTroskDoc::GetAsuValueMask(int idobj) const {
  const CParamAsuSet* p = FindAsuParam(idobj);
  if (!p) return "???";
  const CString& f = p->m_strFormat;
  const int dot = f.Find('.');
  const int w = std::atoi(dot < 0 ? f.GetString() : f.Left(dot).GetString());
  const int d = dot < 0 ? 0 : std::atoi(f.Mid(dot + 1).GetString());
  CString mask;
  for (int i = 0; i < w - d - 1; ++i) mask += '?';
  if (d >= 1) {
    mask += '.';
    for (int i = 0; i < d; ++i) mask += '?';
  }
  // A format that is no number picture would leave the window no text to be as wide as.
  return mask.IsEmpty() ? CString("???") : mask;
}

CString CTroskDoc::GetStructNodeName(long number, BYTE coddisp) const {
  CString s;
  if (coddisp == 1) {
    for (const CNodeExtItem& e : m_nodeExts)
      if (e.nodExt == number && !e.name.IsEmpty()) return e.name;
    s.Format(RavletText(IDS_OUTER_NODE_NAME, "внешний %d"), int(number));
  } else if (coddisp == 2) {
    s.Format(RavletText(IDS_INNER_NODE_NAME, "внутренний %d"), int(number));
  }
  return s;
}

CString CTroskDoc::GetScrGedName(long numnode, long vidobj, BYTE sxem, long idobj) {
  CDatabNet* net = GetCurDB(4);
  if (!net) return "";
  CString name;
  try {
    CScrGed rows(net, "ScrGed");
    rows.m_strFilter.Format("NUMNODE=%ld AND VIDOBJ=%ld AND SXEM=%ld AND IDOBJ=%ld", numnode, vidobj, long(sxem),
                            idobj);
    if (rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return "";
    if (!rows.IsEOF()) name = rows.m_NAME;
    rows.Close();
  } catch (...) {
    return "";
  }
  return name;
}

bool CTroskDoc::FindDuplicateInnerNodes(CString* names) const {
  std::vector<CString> seen;
  bool repeat = false;
  for (const CDrawObj* o : m_objects) {
    const auto* p = dynamic_cast<const CDrawPrimitiv*>(o);
    if (!p || p->m_nNumFig != 12 || p->m_nTypeInNode != 2) continue;
    if (std::find(seen.begin(), seen.end(), p->m_strName) != seen.end()) {
      if (names) {
        if (repeat) *names += ", ";
        *names += p->m_strName;
      }
      repeat = true;
    }
    seen.push_back(p->m_strName);
  }
  return repeat;
}

CString GetNodeExtLabel(const CNodeExtItem& e) {
  CString kind = " ";
  if (SystemCode() == 1)
    kind = e.nodExt % 2 == 0 ? RavletText(IDS_RETURN_PIPE, "обратный") : RavletText(IDS_SUPPLY_PIPE, "подающий");
  CString paral, line, paralWord;
  if (e.nParal != 0) paral.Format("%d", int(e.nParal));
  if (e.nLine != 0) line.Format(RavletText(IDS_LINE_NUMBER, "лин. №%ld "), long(e.nLine));
  if (!paral.IsEmpty()) paralWord = RavletText(IDS_SUB_BRANCH, "п/ветвь №");
  return e.name + " " + kind + " " + line + paralWord + paral;
}

int GetNodextOfBranch(int* nodext, int numnode, int nbranch, int third) {
  const int system = SystemCode();
  CString sql;
  if (system == 5)
    sql.Format("SELECT NODEXT.NODEXT FROM NODEXT WHERE NUMNODE=%d AND NBRANCH=%d AND NLINE=%d", numnode, nbranch,
               third);
  else
    sql.Format("SELECT NODEXT.NODEXT FROM NODEXT WHERE NUMNODE=%d AND NBRANCH=%d ORDER BY NODEXT", numnode,
               nbranch);
  CDatabNet* net = GetCurDB(4);
  if (!net) return 0;
  CRecordNet rows(net, "NODEXT");
  if (rows.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 0;
  int found = 0;
  for (; !rows.IsEOF() && !found; rows.MoveNext()) {
    CString v;
    rows.GetFieldValueNet(short(0), v);
    const int n = std::atoi(v);
    // In heat networks the pipe is told by the connection number's parity (odd the supply).
    if (system == 1 && n % 2 != third % 2) continue;
    *nodext = BYTE(n);
    found = 1;
  }
  rows.Close();
  return found;
}

int GetBranchOfNodext(int* nbranch, int* nline, int numnode, int nodext) {
  const bool lines = SystemCode() == 5;
  CString sql;
  sql.Format(lines ? "SELECT NODEXT.NBRANCH, NODEXT.NLINE FROM NODEXT WHERE NUMNODE=%d AND NODEXT=%d"
                   : "SELECT NODEXT.NBRANCH FROM NODEXT WHERE NUMNODE=%d AND NODEXT=%d",
             numnode, nodext);
  long v[2] = {0, 0};
  if (!FirstNumbers(sql, lines ? 2 : 1, v)) return 0;
  *nbranch = int(v[0]);
  if (lines && nline) *nline = int(v[1]);
  return 1;
}

// ---- Placing names and diameters

const std::vector<CString>& CTroskDoc::AdjacentList() const {
  CRavletApp* app = GetRavletApp();
  return app && app->m_bNameNodeExt ? m_adjacentDistinct : m_adjacentNames;
}

void CTroskDoc::OnNodeNameText() {
  m_strCurText = m_strObjName;
  m_nNameMark = 0;
  CTrosk::s_nToolKind = 9;
}

void CTroskDoc::OnAdjacentNames() {
  m_bAdjacentMode = TRUE;
  if (AdjacentList().empty())
    AfxMessageBox(RavletText(IDS_NO_ADJACENT, "Нет смежных узлов"), MB_ICONINFORMATION);
  m_nAdjacentPos = 0;
  NextAdjacentName();
}

void CTroskDoc::OnUpdateAdjacentNames(CCmdUI* cmd) {
  cmd->Enable(!AdjacentList().empty());
}

BOOL CTroskDoc::NextAdjacentName() {
  const std::vector<CString>& names = AdjacentList();
  auto exhausted = [this]() {
    AfxMessageBox(RavletText(IDS_ADJACENT_EXHAUSTED, "Список смежных вершин исчерпан"), MB_ICONEXCLAMATION);
    CTrosk::s_nToolKind = 0;
    m_bAdjacentMode = FALSE;
    return FALSE;
  };
  if (m_nAdjacentPos >= names.size()) return exhausted();
  CString name = names[m_nAdjacentPos++];
  while (FindTextByName(name) && m_nAdjacentPos < names.size()) name = names[m_nAdjacentPos++];
  if (FindTextByName(name)) return exhausted();
  m_strCurText = name;
  m_nNameMark = 0;
  CTrosk::s_nToolKind = 9;
  return TRUE;
}

void CTroskDoc::OnDiameters() {
  m_bDiameterMode = TRUE;
  if (m_diameters.empty())
    AfxMessageBox(RavletText(IDS_NO_DIAMETERS, "Нет списка диаметров."), MB_ICONINFORMATION);
  m_nDiameterPos = 0;
  NextDiameterLabel();
}

void CTroskDoc::OnUpdateDiameters(CCmdUI* cmd) {
  cmd->Enable(!m_diameters.empty());
}

int CTroskDoc::NextDiameterLabel() {
  auto exhausted = [this]() {
    AfxMessageBox(RavletText(IDS_DIAMETERS_EXHAUSTED, "Список диаметров исчерпан."), MB_ICONEXCLAMATION);
    CTrosk::s_nToolKind = 0;
    m_bDiameterMode = FALSE;
    return 0;
  };
  if (m_nDiameterPos >= m_diameters.size()) return exhausted();
  const CDiamItem* item = &m_diameters[m_nDiameterPos++];
  while (FindTextByName(item->title) && m_nDiameterPos < m_diameters.size()) item = &m_diameters[m_nDiameterPos++];
  if (const CDrawText* t = FindTextByName(item->title); t && t->m_strName == item->title) return exhausted();
  m_strCurText.Format("%.2f", item->diam);
  m_nNameMark = 0;
  CTrosk::s_nToolKind = 9;
  return 1;
}

void CTroskDoc::AfterTextPlaced() {
  if (m_bAdjacentMode)
    NextAdjacentName();
  else if (m_bDiameterMode)
    NextDiameterLabel();
}
