// The equipment states of an editor scheme: the stateqp rows of the scheme's object, completed with
// the valves' positions and resistances and a default record for every symbol with states but no
// row; the valves, switches and pumps of the object that no scheme draws are named to the user.
// Nothing is written here.
#include "core/CTime.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "trosk/Recordsets.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"

namespace {

// Both arguments are copies, so trimming them leaves the caller's strings as they were. " N1 "
// matches "N1", but blanks inside a name and letter case still count.
bool SameTrimmed(CString a, CString b) {
  a.Trim();
  b.Trim();
  return a == b;
}

// Called before a recordset is opened: one absent column is enough for the caller to skip that
// table altogether.
bool HasAllColumns(CRecordNet& rs, std::initializer_list<const char*> columns) {
  for (const char* c : columns)
    if (rs.isField(c) < 0) return false;
  return true;
}

// Zero stands for "no date" and covers a null or invalid value as well as the zero OLE date,
// midnight of 30 December 1899.
time_t DateValue(const COleDateTime& t) {
  if (t.GetStatus() != COleDateTime::valid || double(t) == 0) return 0;
  return CTime(t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond()).GetTime();
}

CString LoadText(UINT id, const char* fallback) {
  CString s;
  if (!s.LoadString(id)) s = fallback;
  return s;
}

}  // namespace

// The result points into m_equipStates, so use it before the list is cleared or grown. With
// duplicate names the first record wins.
CEquipState* CTroskDoc::FindState(const CString& name, int whatEq) {
  for (CEquipState& s : m_equipStates)
    if (s.m_nWhatEq == whatEq && s.m_nNumNode == m_nNumNode && SameTrimmed(s.m_strNamObj, name)) return &s;
  return nullptr;
}

// The match relies on nWhatEq of each symbol, which the second step of ReadEquipStates sets anew
// from the figure number.
CDrawPrimitiv* CTroskDoc::FindSymbol(const CString& name, int whatEq) const {
  for (CDrawObj* o : m_objects)
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(o))
      if (p->m_prim.nWhatEq == whatEq && SameTrimmed(p->m_strName, name)) return p;
  return nullptr;
}

CDrawText* CTroskDoc::FindNameLabel(const CString& name, BYTE typeInNode) const {
  for (CDrawObj* o : m_objects)
    if (auto* t = dynamic_cast<CDrawText*>(o))
      if (t->GetKind() == 26 && t->m_nTypeInNode == typeInNode && SameTrimmed(t->m_strName, name)) return t;
  return nullptr;
}

// The width comes from the NAMOBJ column of the table named in the equipment's description;
// "valve" serves when there is no description or its table name is blank.
int CTroskDoc::GetMaxNameLength(int whatEq) const {
  CRavletApp* app = GetRavletApp();
  CString table = "valve";
  if (app && app->m_pDesequip && app->m_pDesequip->GetInfo(BYTE(whatEq))) {
    CString t = app->m_pDesequip->m_DATANAME;
    t.Trim();
    if (!t.IsEmpty()) table = t;
  }
  return GetLengthOfField(GetCurDB(CBS_MAIN), table, "NAMOBJ");
}

// 255 means that no record exists, so a caller must test for it before using the result as a
// state.
int CTroskDoc::GetEquipState(const CString& name, int whatEq) {
  const CEquipState* s = FindState(name, whatEq);
  return s ? s->m_nState : 255;
}

// The search fills bool variables while callers hold BOOL, which is an int, hence the two locals.
void CTroskDoc::IsSymbolStored(const CString& name, BOOL& onThis, BOOL& onOther) {
  bool here = false, elsewhere = false;
  FindEquipOnSchemes(name, &here, &elsewhere);
  onThis = here;
  onOther = elsewhere;
}

// The order of the steps matters: the stateqp records must exist before the later steps look them
// up, and the symbols need their nWhatEq before the last step searches the drawing. The result is
// 1 even when a table could not be read.
int CTroskDoc::ReadEquipStates() {
  CWaitCursor wait;
  DebugRavlet("Чтение состояний задвижек (переключателей) и насосов ");
  m_equipStates.clear();
  m_inputPoints.clear();
  CRavletApp* app = GetRavletApp();
  CDatabNet* net = GetCurDB(4);
  const int system = app ? app->m_nSystem : 0, regime = app ? app->m_nRegime : 0;
  const int vospra = app ? app->m_nVospra : 0;
  const bool regimeFlag = system == 1 && regime == 1;
  const int modeCond = GetModeCond();
  CString filter;
  filter.Format("NUMNODE=%ld AND VIDOBJ=%d", m_nNumNode, m_nVidObj);
  // Set only by rows of stateqp. The default records of step 2 do not raise them, so those alone
  // never cause the valve or pump table to be read.
  bool valves = false, pumps = false, regulators = false;
  // 1. The rows of stateqp.
  if (net) {
    // An exception ends this step only: records already added stay, and the following steps work
    // with them.
    try {
      DebugRavlet("чтение stateqp ");
      CReStateqp rows(net, regimeFlag);
      rows.m_strFilter = filter;
      if (HasAllColumns(rows,
                        {"VIDOBJ", "NUMNODE", "WHATEQ", "NAMOBJ", "STATEC", "WHATPW", "DATSW", "IDMEAS"}) &&
          rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
        for (; !rows.IsEOF(); rows.MoveNext()) {
          CEquipState s(modeCond);
          s.m_nNumNode = rows.m_NUMNODE;
          s.m_strNamObj = rows.IsFieldNull(&rows.m_NAMOBJ) ? CString() : rows.m_NAMOBJ;
          s.m_strNamObj.Trim();
          s.m_strNamObjOld = s.m_strNamObj;
          s.m_nWhatEq = rows.m_WHATEQ;
          s.m_tSwitched = rows.IsFieldNull(&rows.m_DATSW) ? 0 : DateValue(rows.m_DATSW);
          const bool nominal = rows.m_bSTATEN && !rows.IsFieldNull(&rows.m_STATEN);
          // With STATEC 1 and a usable STATEN 0, system 1 and a nonzero vospra, regime 1 puts 0 in
          // both fields and regime 2 puts 1 in both. In the other branch m_nState is 1 whatever
          // the regime, and under regime 2 m_nStateRead keeps the value its constructor gave it.
          if (system == 1 && vospra != 0) {
            s.m_nState = s.m_nStateRead = (regime != 2 && nominal) ? rows.m_STATEN : rows.m_STATEC;
          } else {
            s.m_nState = rows.m_STATEC;
            if (regime != 2) s.m_nStateRead = rows.m_STATEC;
          }
          m_equipStates.push_back(s);
          // Switches (80) keep their rows in VALVE too.
          valves = valves || s.m_nWhatEq == 1 || s.m_nWhatEq == 80;
          pumps = pumps || s.m_nWhatEq == 10;
          regulators = regulators || s.m_nWhatEq == 41;
        }
        rows.Close();
      }
    } catch (...) {
    }
  }
  // 2. Symbols with states but no row.
  for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
    auto* p = dynamic_cast<CDrawPrimitiv*>(*it);
    if (!p) continue;
    // Done for every primitive, even one skipped below, because FindState here and FindSymbol in
    // step 6 compare by this value.
    p->m_prim.nWhatEq = trosk::PrimitivArray().GetWhateqEquip(p->m_nNumFig);
    // Cleared first, so a symbol without an equipment description counts as having no states and
    // is passed over.
    p->m_prim.nNecCond = 0;
    if (app && app->m_pDesequip && app->m_pDesequip->GetInfo(p->m_prim.nWhatEq))
      p->m_prim.nNecCond = app->m_pDesequip->m_NECCOND;
    // The record added below satisfies this test for a second symbol of the same name and type, so
    // the user gets one message and the list one record.
    if (p->m_prim.nNecCond == 0 || FindState(p->m_strName, p->m_prim.nWhatEq)) continue;
    CString m;
    m.Format(LoadText(IDS_NO_STATE_ROW, "Нет в Stateqp <%s>  Whateq=%d\n"), p->m_strName.GetString(),
             int(p->m_prim.nWhatEq));
    AfxMessageBox(m, MB_ICONEXCLAMATION);
    CEquipState s(modeCond);
    s.m_nNumNode = m_nNumNode;
    s.m_strNamObj = s.m_strNamObjOld = TrimTrailingBlanks(p->m_strName);
    s.m_nWhatEq = p->m_prim.nWhatEq;
    s.m_nState = 0;
    // The same 255 that GetEquipState returns for a missing record; it differs from the state 0
    // set above.
    s.m_nStateRead = 255;
    s.m_nNumRollV = 100;
    // The comma keeps both assignments under the condition. 14 is also what step 3 puts in place
    // of a zero CODTV.
    if (s.m_nWhatEq == 1) s.m_nCodTv = 14, s.m_nValveFlag = 1;
    m_equipStates.push_back(s);
  }
  // 3. Valves and switches: their position, resistance, spindle turns, edge, type and diameter.
  if (net && valves) {
    try {
      DebugRavlet("чтение valve ");
      CReValveGed rows(net, "VALVE");
      rows.m_strFilter = filter;
      if (HasAllColumns(rows, {"NUMNODE", "NAMOBJ", "NEDGE", "CODEQUIP", "CODTPEQUIP", "INPUT", "VIDOBJ"}) &&
          rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
        for (; !rows.IsEOF(); rows.MoveNext()) {
          CEquipState* s = FindState(rows.m_NAMOBJ, 1);
          if (!s) s = FindState(rows.m_NAMOBJ, 35);
          // A switch's record takes its row's values as a valve's does: the save compares its
          // stored turns with them, and would otherwise write its defaults over the row's.
          const bool valve = s != nullptr;
          // The flag above is fixed before this lookup, so a record found only here is filled from
          // the row but does not get m_nValveFlag.
          if (!s) s = FindState(rows.m_NAMOBJ, 80);
          if (!s) {
            CString m;
            m.Format(LoadText(IDS_NO_STATE_OF_VALVE, "Нет в Stateqp  NamObj <%s>\n"),
                     rows.m_NAMOBJ.GetString());
            AfxMessageBox(m, MB_ICONEXCLAMATION);
            continue;
          }
          // With PERCOPN 40 and FROLLV 35, system 1 in regime 1 takes 40 and any other combination
          // 35; the resistance follows the same choice.
          s->m_nOpen = regimeFlag ? rows.m_PERCOPN : rows.m_FROLLV;
          s->m_dRes = regimeFlag ? rows.m_RESN : rows.m_RES;
          s->m_nNumRollV = rows.m_NUMROLLV;
          s->m_nEdge = rows.IsFieldNull(&rows.m_NEDGE) ? 0 : rows.m_NEDGE;
          s->m_nCodTv = rows.m_CODTV == 0 ? 14 : rows.m_CODTV;
          if (valve) s->m_nValveFlag = 1;
          s->m_dDiam = rows.m_DIAMV;
        }
        rows.Close();
      }
    } catch (...) {
    }
  }
  // 4. Pumps.
  if (net && pumps) {
    try {
      CPump rows(net);
      rows.m_strFilter = filter;
      if (HasAllColumns(rows, {"NUMNODE", "NAMOBJ", "CODEQUIP", "CODTPEQUIP", "INPUT", "NGROUP", "vidobj"}) &&
          rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
        for (; !rows.IsEOF(); rows.MoveNext()) {
          // Collected before the record is looked up, so a pump missing from stateqp still
          // contributes its input point.
          if (rows.m_bINPUTCODDISP && rows.m_bINPUTNNODE && !rows.IsFieldNull(&rows.m_INPUTCODDISP))
            m_inputPoints.push_back({rows.m_NAMOBJ, rows.m_INPUTCODDISP, rows.m_INPUTNNODE});
          if (CEquipState* s = FindState(rows.m_NAMOBJ, 10)) {
            // Replaces, among others, the 100 turns that a default record received in step 2.
            s->m_nOpen = 0;
            s->m_nNumRollV = 0;
            s->m_nEdge = 0;
          } else {
            CString m;
            m.Format(LoadText(IDS_NO_STATE_OF_VALVE, "Нет в Stateqp  NamObj <%s>\n"),
                     rows.m_NAMOBJ.GetString());
            AfxMessageBox(m, MB_ICONEXCLAMATION);
          }
        }
        rows.Close();
      }
    } catch (...) {
    }
  }
  // 5. Regulators: their input points.
  if (net && regulators && net->isTable("regulat") >= 0) {
    try {
      CUniEquip rows(net, "regulat");
      rows.m_strTable = "regulat";
      rows.m_strFilter = filter;
      if (rows.m_bINPUTCODDISP && rows.m_bINPUTNNODE &&
          rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
        for (; !rows.IsEOF(); rows.MoveNext())
          if (!rows.IsFieldNull(&rows.m_INPUTCODDISP))
            m_inputPoints.push_back({rows.m_NAMOBJ, rows.m_INPUTCODDISP, rows.m_INPUTNNODE});
        rows.Close();
      }
    } catch (...) {
    }
  }
  // 6. Valves, switches and pumps that no scheme of the object draws.
  CString valveText, pumpText;
  for (const CEquipState& s : m_equipStates) {
    if (s.m_nWhatEq != 1 && s.m_nWhatEq != 80 && s.m_nWhatEq != 10) continue;
    // The open drawing is searched first, which spares the wider search for equipment that is
    // drawn here.
    if (FindSymbol(s.m_strNamObj, s.m_nWhatEq)) continue;
    BOOL onThis = FALSE, onOther = FALSE;
    IsSymbolStored(s.m_strNamObj, onThis, onOther);
    if (onOther) continue;
    // Bound anew for each record, so the two lists grow separately. The heading is written only
    // while the text is empty: pumps A and B give one heading followed by "A B ".
    CString& text = s.m_nWhatEq == 10 ? pumpText : valveText;
    if (text.IsEmpty()) {
      if (s.m_nWhatEq == 10)
        text = LoadText(IDS_MISSING_PUMPS, "На схеме отсутствуют насосы:") + " ";
      else if (trosk::GetSystem() == 5)
        text = LoadText(IDS_MISSING_SWITCHES, "На схеме отсутствуют переключатели: ") + " ";
      else
        text = LoadText(IDS_MISSING_VALVES, "На схеме отсутствуют задвижки: ") + " ";
    }
    text += s.m_strNamObj + " ";
  }
  CString message = valveText + "\n" + pumpText + "\n";
  // With both lists empty the message is just two line breaks; trimming reduces it to nothing and
  // no box appears.
  message.Trim();
  if (!message.IsEmpty()) AfxMessageBox(message, MB_OK);
  return 1;
}

// Works from the points gathered by the latest ReadEquipStates, which empties the list when it
// starts.
void CTroskDoc::MarkInputPoints() {
  for (const CInputPoint& p : m_inputPoints) MarkEntry(p.name, p.codDisp, p.node);
}
