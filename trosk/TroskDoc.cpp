// The scheme document: which scheme a window shows, its extents and drawing objects. The viewer
// only reads: no row of any base is written while a scheme is shown.
#include <algorithm>
#include <initializer_list>

#include "core/CTime.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "tolvar/StringRc.h"
#include "trosk/Recordsets.h"
#include "trosk/Resource.h"
#include "trosk/SostK.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"
#include "ui/CWinApp.h"
#include "ui/Picture.h"
#include "ui/PrintDialog.h"

namespace trosk {

IMPLEMENT_DYNCREATE(CTroskDoc, COleDocument)

CTroskDoc::CTroskDoc() {
  char buf[101] = "";
  GetPrivateProfileString("GLOBAL", "paperColor", "-", buf, sizeof buf, "./Ravlet.ini");
  m_paperColor = buf[0] == '-' || buf[0] == '0' || !buf[0] ? RGB(192, 192, 192) : COLORREF(atol(buf));
  GetKeyValue(-1, "GENGEN", "arcbreak", 0, m_nArcBreak);
  m_nPictureSetting = int(GetPrivateProfileInt("Trosk", "PictureOnTrosk", 1, "./fasq.ini"));
  State().switching = 0;
}

CTroskDoc::~CTroskDoc() {
  for (CDrawObj* o : m_objects) delete o;
  m_objects.clear();
  for (CSostK* s : m_states) delete s;
  m_states.clear();
  delete m_pTypeTrosk;
}

void CTroskDoc::Add(CDrawObj* obj) {
  m_objects.push_back(obj);
  obj->m_pDocument = this;
}

CDrawObj* CTroskDoc::GetRasterObj() {
  for (CDrawObj* o : m_objects)
    if (o->GetVidobjged() == 36) return o;
  return nullptr;
}

CDrawObj* CTroskDoc::ObjectAt(const CPoint& point) {
  const CRect r(point.x, point.y, point.x + 1, point.y + 1);
  for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
    if ((*it)->Intersects(r)) return *it;
  return nullptr;
}

namespace {
// Names of equipment compare with the blanks at both ends trimmed, letter case counting.
bool SameName(CString a, CString b) {
  a.Trim();
  b.Trim();
  return a == b;
}

// A time value of a date read (0 when it is absent).
long TimeValue(const COleDateTime& t) {
  if (t.GetStatus() != COleDateTime::valid || double(t) == 0) return 0;
  return long(
      CTime(t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond()).GetTime());
}

// Whether the recordset's table has every column it binds without asking (so that an open cannot
// fail on a missing one).
bool HasColumns(CRecordNet& rs, std::initializer_list<const char*> columns) {
  for (const char* c : columns)
    if (rs.isField(c) < 0) return false;
  return true;
}
}  // namespace

CSostK* CTroskDoc::GetStateFromNameAndWhatEQ(CString name, int whateq) {
  for (CSostK* s : m_states)
    if (s->m_nWhatEq == whateq && s->m_nNumNode == m_nNumNode && SameName(s->m_strName, name)) return s;
  return nullptr;
}

int CTroskDoc::StateFromNameAndWhatEQ(CString name, int whateq) {
  for (CSostK* s : m_states)
    if (s->m_nWhatEq == whateq && SameName(s->m_strName, name)) return s->m_nState;
  return -1;
}

int CTroskDoc::InitNode(int modeFlag, int system, int regime, int vospra) {
  // Switching mode takes its states from the switching library.
  if (m_bSwitching) return InitNodeSwitching(modeFlag);
  CDatabNet* net = GetCurDB(CBS_NET);
  if (!net) return 0;
  const bool nominal = system == 1 && regime == 1;
  CReStateqp states(net, nominal);
  if (!HasColumns(states, {"VIDOBJ", "NUMNODE", "WHATEQ", "NAMOBJ", "STATEC", "WHATPW", "DATSW", "IDMEAS"}))
    return 0;
  // States are keyed by the object's kind as well: another kind's equipment under the same number
  // (a branch's, a consumer's) is not this scheme's.
  states.m_strFilter.Format("NUMNODE=%ld AND VIDOBJ=%d", m_nNumNode, m_nVidObj);
  if (states.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 0;
  // The nominal state (STATEN, or STATEC where it is null) or the current one (STATEC).
  const bool useNominal = system == 1 ? (vospra != 0 ? regime != 2 : regime == 1) : false;
  const int turns = GetModeCond() == 1 ? 0 : 100;
  bool valves = false;
  for (; !states.IsEOF(); states.MoveNext()) {
    auto* s = new CSostK;
    s->m_nTurns = turns;
    s->m_nNumNode = states.m_NUMNODE;
    s->m_strName = states.IsFieldNull(&states.m_NAMOBJ) ? CString() : states.m_NAMOBJ;
    s->m_nWhatEq = states.m_WHATEQ;
    s->m_nIdMeas = states.IsFieldNull(&states.m_IDMEAS) ? 0 : states.m_IDMEAS;
    s->m_tSwitch = states.IsFieldNull(&states.m_DATSW) ? 0 : TimeValue(states.m_DATSW);
    const bool nominalKnown = states.m_bSTATEN && !states.IsFieldNull(&states.m_STATEN);
    s->m_nState = useNominal && nominalKnown ? states.m_STATEN : states.m_STATEC;
    s->m_nStateRead = s->m_nState;
    m_states.push_back(s);
    valves = valves || s->m_nWhatEq == 1;
  }
  states.Close();
  if (!valves) return 1;
  DebugRavlet("чтение valve ");
  CReValveGed valve(net, "VALVE");
  valve.m_strFilter.Format("NUMNODE=%ld AND VIDOBJ=%d", m_nNumNode, m_nVidObj);
  // A valve table without the columns every valve row binds reads no rows (and says nothing).
  if (!HasColumns(valve, {"NUMNODE", "NAMOBJ", "NEDGE", "CODEQUIP", "CODTPEQUIP", "INPUT", "VIDOBJ"}) ||
      valve.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1)
    return 1;
  const bool percent = system == 1 && vospra != 0 && regime != 2;
  for (; !valve.IsEOF(); valve.MoveNext()) {
    CSostK* s = GetStateFromNameAndWhatEQ(valve.m_NAMOBJ, 1);
    if (!s) continue;
    s->m_nOpening = percent ? valve.m_PERCOPN : valve.m_FROLLV;
    s->m_nTurns = valve.m_NUMROLLV;
    s->m_nEdge = valve.IsFieldNull(&valve.m_NEDGE) ? 0 : valve.m_NEDGE;
  }
  valve.Close();
  return 1;
}

void CTroskDoc::Draw(CDC* dc, CTrosk* view) {
  for (CDrawObj* o : m_objects) {
    if (o->GetVidobjged() != 36) o->Draw(dc);
    if (o->GetVidobjged() == 23 && o->m_strValue != o->m_strLastValue) {
      o->m_strLastValue = o->m_strValue;
      if (view) view->InvalObj(o);
    }
    if (view && view->m_bActive && !dc->IsPrinting() && view->IsSelected(o)) o->DrawTracker(dc, 1);
  }
}

void CTroskDoc::SetTitle(LPCTSTR) {
  CString title;
  if (State().switching)
    title = CStringRc(IDS_TROSK_SWITCHING_TITLE) + m_strName;
  else
    title = m_nCoord == 2 ? m_strName : m_strName + CStringRc(IDS_TROSK_TITLE_SUFFIX);
  COleDocument::SetTitle(title);
}

int CTroskDoc::ReadSheet() {
  CDatabNet* net = GetCurDB(CBS_NET);
  if (!net) return -1;
  COprino opri(net, "OPRINO");
  // A base without the table (no columns to describe): nothing to read and nothing to say.
  if (opri.m_columns.GetSize() == 0) return -1;
  if (opri.m_bNUMORDER && m_nVidObj == 35)
    opri.m_strFilter.Format("NUMNODE=%ld AND VIDOBJ=%d AND SXEM=%d AND NUMORDER=%d", m_nNumNode, m_nVidObj,
                            m_nSxem, m_nNumOrder);
  else
    opri.m_strFilter.Format("NUMNODE=%ld AND VIDOBJ=%d AND SXEM=%d", m_nNumNode, m_nVidObj, m_nSxem);
  if (sOpen(&opri, 1) != 1) return -1;
  const bool found = !opri.IsEOF();
  m_nWidth = found ? opri.m_SIZX : 256;
  m_nHeight = found ? opri.m_SIZY : 175;
  m_nCoord = found ? opri.m_COORD : 1;
  opri.Close();
  return found ? 1 : 0;
}

void CTroskDoc::LoadPicture() {
  m_bPictureLoaded = m_picture.Load(m_strPicturePath.GetString()) ? 1 : 0;
  DebugRavlet(m_bPictureLoaded ? "LoadPicture TRUE " : "LoadPicture FALSE ");
}

void CTroskDoc::ComputePageSize() {
  CSize size(850, 1100);
  CPrintDialog printer(TRUE);
  if (printer.GetDefaults()) {
    CDC dc;
    dc.Attach(printer.CreatePrinterDC());
    size.cx = MulDiv(dc.GetDeviceCaps(HORZSIZE), 1000, 254);
    size.cy = MulDiv(dc.GetDeviceCaps(VERTSIZE), 1000, 254);
    dc.DeleteDC();
  }
  if (size == m_size) return;
  m_size = size;
  for (POSITION pos = GetFirstViewPosition(); pos;)
    if (auto* view = dynamic_cast<CTrosk*>(GetNextView(pos))) view->SetPageSize(size);
}

BOOL CTroskDoc::OnNewDocument() {
  CWaitCursor wait;
  if (!COleDocument::OnNewDocument()) return FALSE;
  // The scheme types with their raster folders, read as the base has them.
  delete m_pTypeTrosk;
  m_pTypeTrosk = new CTypeTrosk(GetCurDB(CBS_CITY), false);
  m_pTypeTrosk->Init();
  DebugRavlet("Чтение oprino");
  ReadSheet();
  m_dLeft = 500 - m_nWidth / 2;
  m_dRight = 500 + m_nWidth / 2;
  m_dBottom = 500 - m_nHeight / 2;
  m_dTop = 500 + m_nHeight / 2;
  m_dLeft0 = m_dLeft, m_dRight0 = m_dRight, m_dBottom0 = m_dBottom, m_dTop0 = m_dTop;
  if (!LoadTrosk(this)) return FALSE;
  delete m_pTypeTrosk;
  m_pTypeTrosk = nullptr;
  InitNode(State().switching, GetSystem(), GetRegime(), GetVospra());
  ReadAsuParams();
  // The objects' extent in whole scheme units; objects not placed (a negative coordinate) are left out.
  CRect e(1000000, 1000000, -10000, -100000);
  for (CDrawObj* o : m_objects) {
    const CRect& p = o->m_position;
    if (p.left < 0 || p.top < 0 || p.right < 0 || p.bottom < 0) continue;
    e.left = std::min({e.left, p.left / 100, p.right / 100});
    e.right = std::max({e.right, p.left / 100, p.right / 100});
    e.top = std::min({e.top, p.top / 100, p.bottom / 100});
    e.bottom = std::max({e.bottom, p.top / 100, p.bottom / 100});
  }
  m_objExtent = e;
  SetModifiedFlag(FALSE);
  return TRUE;
}

}  // namespace trosk
