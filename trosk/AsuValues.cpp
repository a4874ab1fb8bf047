// Process-control values in a scheme window: the document's window parameters and its two value
// operations (the value as text, an imitated value), and the view's refresh timer.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "system/Profile.h"
#include "tolvar/StringRc.h"
#include "trosk/AsuRecordsets.h"
#include "trosk/AsuTp.h"
#include "trosk/Resource.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"
#include "ui/CWinApp.h"

namespace trosk {

namespace {

// The first match wins if an object has several rows. The pointer leads into the vector itself, so
// it holds only until the vector is next changed, as ReadAsuParams does.
const CParamAsuSet* FindParams(const std::vector<CParamAsuSet>& params, int idobj) {
  for (const CParamAsuSet& p : params)
    if (p.m_nIdObj == idobj) return &p;
  return nullptr;
}

// The value table with the value column checked: null (and, for a missing column, the message and
// process control off) when it cannot be read.
std::unique_ptr<CTableAsu> ValueTable() {
  AsuTpState& s = AsuTp();
  if (!s.db || !s.db->IsOpen()) return nullptr;
  auto table = std::make_unique<CTableAsu>(s.db, s.table, 0);
  CString column = table->m_strValueColumn;
  column.MakeUpper();
  if (column.IsEmpty() || table->isField(column) < 0) {
    CString text = CStringRc(IDS_TROSK_NO_VALUE_COLUMN);
    // The message names the table and then the column, both as %s. Marking them first lets the
    // first mark take the table and the rest take the column; a plain Replace would put the table
    // in both places.
    text.Replace("%s", "\x01");
    const int at = text.Find('\x01');
    if (at >= 0) text = text.Left(at) + s.table + text.Mid(at + 1);
    text.Replace("\x01", table->m_strValueColumn);
    AfxMessageBox(text, MB_OK);
    // With the flag off GetValueTP returns blanks early and OnTimer stops refreshing, so the
    // message does not come back at every tick.
    State().asuTp = 0;
    return nullptr;
  }
  return table;
}

// The value filter of a window: each key field's column (when it is a column of the value table)
// equal to the window's key value read as a whole number; false when a key column is missing.
bool SetValueFilter(CTableAsu& table, const CParamAsuSet& p) {
  const AsuTpState& s = AsuTp();
  table.m_strFilter.Empty();
  if (s.keyCount < 1 || s.keyCount > 5) return true;
  for (int k = 0; k < s.keyCount; ++k) {
    if (table.isField(s.keyNames[k]) < 0) return false;
    // keyPos is the row's place among all key-field rows, not among the keys alone. If rows 0 and
    // 2 are keys, the filter takes m_strKey[0] and m_strKey[2], as in [A]=5 AND [B]=7. A place
    // outside the array counts as 0.
    const int at = s.keyPos[k];
    const long value = at >= 0 && at < CParamAsuSet::kKeys ? std::atol(p.m_strKey[at].GetString()) : 0;
    CString term;
    term.Format("[%s]=%ld", s.keyNames[k].GetString(), value);
    if (k > 0) table.m_strFilter += " AND ";
    table.m_strFilter += term;
  }
  return true;
}

// The first n characters of a text.
CString FirstChars(const CString& text, int n) {
  return n <= 0 ? CString() : text.Left(n);
}

}  // namespace

void CTroskDoc::ReadAsuParams() {
  // Cleared before the test, so that no old rows stay behind when process control is off.
  m_asuParams.clear();
  if (!State().asuTp) return;
  // All key-field rows are counted here, not just the keys, because keyPos indexes the full row of
  // key columns.
  m_asuParams = ReadParamAsuRows(GetCurDB(CBS_NET), AsuTp().fieldCount, m_nNumNode, m_nVidObj, m_nSxem,
                                 AsuOrder(m_nVidObj, m_nNumOrder));
}

// Three blanks stand for every case without a value: no parameters, process control off, a failed
// open, no row, or a null, which must not look like a measured 0.
CString CTroskDoc::GetValueTP(int idobj) {
  const CString blanks = "   ";
  const CParamAsuSet* p = FindParams(m_asuParams, idobj);
  if (!p || !State().asuTp) return blanks;
  auto table = ValueTable();
  if (!table || !SetValueFilter(*table, *p)) return blanks;
  if (table->OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return blanks;
  CString text = blanks;
  if (!table->IsEOF() && !table->IsFieldNull(&table->m_dValue))
    text.Format(AsuFormatPattern(p->m_strFormat).GetString(), table->m_dValue);
  table->Close();
  return text;
}

// Makes up a value that fits the window's format, writes it to the row found by the window's keys
// and returns the text written. Three blanks mean that parameters, table or key column were
// lacking; two mean that the open, the row or the write failed.
CString CTroskDoc::NewValueTP(int idobj) {
  const CParamAsuSet* p = FindParams(m_asuParams, idobj);
  if (!p) return "   ";
  auto table = ValueTable();
  if (!table || !SetValueFilter(*table, *p)) return "   ";
  // Not read-only as in GetValueTP, since the row is edited below.
  if (table->OpenNet("", CRecordset::none, "", AFX_DB_USE_DEFAULT_TYPE) != 1) return "  ";
  if (table->IsEOF()) {
    table->Close();
    return "  ";
  }
  char buf[256] = "";
  GetPrivateProfileString("Imitation", "IntervalBegin", "0.0", buf, sizeof buf, "./AsuTpImitation.ini");
  const double begin = std::atof(buf);
  const CString& format = p->m_strFormat;
  const int point = format.Find('.');
  const int width = std::atoi((point >= 0 ? format.Left(point) : format).GetString());
  const int decimals = point >= 0 ? std::atoi(format.Mid(point + 1).GetString()) : 0;
  CString whole, fraction;
  // Digits are cut from random numbers to fit the format. With format 3.1, a beginning of 100 and
  // random numbers 4827 and 1593, whole is 4927, cut to 492, and the fraction is cut to 1, giving
  // 492.1. The beginning only shifts the number before the cut.
  whole.Format("%ld", long(std::rand() + begin));
  fraction.Format("%d", std::rand());
  const double value =
      std::atof((FirstChars(whole, width) + "." + FirstChars(fraction, decimals)).GetString());
  CString text;
  text.Format(AsuFormatPattern(format).GetString(), value);
  // Edit has to come before the field is changed, as the update works from the state it saves. The
  // value is read back from the text, so the table holds exactly what is shown.
  table->Edit();
  table->m_dValue = std::atof(text.GetString());
  const bool written = table->UpdateNet(0) == 1;
  table->Close();
  // A value the table did not take is not shown as if it had.
  return written ? text : CString("  ");
}

// ---- the view's refresh

int RefreshAsuWindows(CTroskDoc* doc) {
  std::vector<CDrawObj*> windows;
  std::vector<int> ids;
  // The two lists grow together, so the text at index i belongs to the window at index i.
  for (CDrawObj* o : doc->GetObjects())
    if (o->GetVidobjged() == 23) windows.push_back(o), ids.push_back(o->m_nIdObj);
  if (windows.empty()) return 0;
  // One call for all windows reads the key fields once instead of once per window. It returns one
  // text for each id on every path.
  const std::vector<CString> texts = AsuValueTexts(doc->m_nNumNode, ids, doc->m_nVidObj, doc->m_nSxem,
                                                      AsuOrder(doc->m_nVidObj, doc->m_nNumOrder));
  for (size_t i = 0; i < windows.size(); ++i) windows[i]->m_strValue = texts[i];
  return int(windows.size());
}

void CTrosk::InitTimer() {
  int seconds = 60;
  GetKeyValue(-1, "GENGEN", "TIMER", 60, seconds);
  // The setting is in seconds and the timer in milliseconds: 60 gives 60000, and a negative
  // setting counts as 0. The period is kept so that OnTimer can notice a change.
  State().timerPeriod = UINT(std::max(0, seconds)) * 1000;
  SetTimer(1, State().timerPeriod, nullptr);
}

void CTrosk::DestroyTimer() {
  KillTimer(1);
}

void CTrosk::OnTimer(UINT_PTR id) {
  if (State().asuTp) {
    CTroskDoc* doc = GetDocument();
    if (id == 1 && doc && RefreshAsuWindows(doc)) Invalidate(TRUE);
    int seconds = 60;
    // The setting is read again at each tick, so a new period takes hold without reopening the
    // window, though only once the current period has run out.
    GetKeyValue(-1, "GENGEN", "TIMER", 60, seconds);
    if (UINT(std::max(0, seconds)) * 1000 != State().timerPeriod) {
      DestroyTimer();
      InitTimer();
    }
  }
  CScrollView::OnTimer(id);
}

int CTrosk::OnCreate(LPCREATESTRUCT cs) {
  if (CScrollView::OnCreate(cs) == -1) return -1;
  // The timer starts only if process control is on when the view is created.
  if (State().asuTp) InitTimer();
  return 0;
}

void CTrosk::OnDestroy() {
  // Done while the window still exists. Where no timer was started, KillTimer merely reports
  // failure.
  DestroyTimer();
  CScrollView::OnDestroy();
}

}  // namespace trosk

std::vector<CParamAsuSet> ReadParamAsuRows(CDatabNet* net, int keyCount, long node, int kind, int sxem,
                                           int order) {
  std::vector<CParamAsuSet> out;
  if (!net || net->isTable("PARAMASU") < 0) return out;
  CParamASU rows(net, keyCount);
  // The filter leaves out IDOBJ, so one query brings the rows of all windows of the scheme, and
  // FindParams later picks one by its object number.
  rows.m_strFilter.Format("NUMNODE=%ld AND VIDOBJ=%d AND SXEM=%d", node, kind, sxem);
  // A negative order, or a table without the column, leaves the rows of all orders in.
  if (order >= 0 && rows.isField("NUMORDER") >= 0) rows.m_strFilter.AppendFormat(" AND NUMORDER=%d", order);
  if (rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return out;
  for (; !rows.IsEOF(); rows.MoveNext()) {
    CParamAsuSet p;
    p.m_crBack = COLORREF(rows.m_BGColor);
    p.m_crText = COLORREF(rows.m_TextColor);
    p.m_strFormat = rows.m_Format;
    p.m_nTypPar = int(rows.m_TypPar);
    // Both bounds are needed: the first is the number of columns read, the second the size of the
    // target array. Keys beyond them stay empty, as p is new for each row.
    for (int i = 0; i < rows.m_nKeys && i < CParamAsuSet::kKeys; ++i) p.m_strKey[i] = rows.m_FieldKey[i];
    p.m_nIdObj = rows.m_IDOBJ;
    out.push_back(p);
  }
  rows.Close();
  return out;
}
