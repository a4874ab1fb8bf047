// Consumers' design flows: the process-wide list of specific flows, the reading of a consumer row,
// the flow formula, and the exports that apply it to one row, to a chosen consumer, or without
// writing.
#include <cstdlib>

#include "RuvalkText.h"
#include "ruvalk/Ruvalk.h"

namespace {

// The specific flows of every code, and the record the formula works with.
CArray<SPECFLOWREC, const SPECFLOWREC&>& SpecFlows() {
  // Built at the first call and shared by the whole process: ReadSpecFlow fills it and
  // CalcConsFlows searches it, so the reading must come before the first formula.
  static CArray<SPECFLOWREC, const SPECFLOWREC&> list;
  return list;
}
SPECFLOWREC g_current{};

typedef CArray<unsigned char, unsigned char> ByteArray;
typedef CArray<float, float> FloatArray;

// Appends one consumer row's codes, loads and modes; returns its specific-flow code.
int ReadConsLoads(CRConsumer* rec, ByteArray& codes, FloatArray& loads, FloatArray& flows, ByteArray& modes) {
  // Codes and modes are appended here and later read by fixed position, so both arrays must arrive
  // empty.
  codes.Add(rec->m_CODSCHEM);
  codes.Add(rec->m_CODSYSTH);
  codes.Add(rec->m_CODSCHHW);
  codes.Add(rec->m_bVVENT ? rec->m_VVENT : 0);
  codes.Add(rec->m_CODSCHHWOP);
  float k = 1;
  // An absent or zero KOEFCIRC counts as 1, which keeps the circulation load instead of wiping it
  // out.
  if (rec->m_iKOEFCIRC >= 0 && rec->m_KOEFCIRC != 0) k = rec->m_KOEFCIRC;
  // Whatever the caller's array held is replaced: [0] circulation, [1] heating, [2] hot water, [3]
  // ventilation, [4] technology, [5] conditioning. The modes share these positions, hence the 0
  // added for circulation.
  loads.SetSize(6);
  for (int i = 0; i < 6; ++i) loads[i] = 0;
  loads[0] = k * rec->m_LOADCIRC;
  modes.Add(0);
  modes.Add(rec->m_MODEHEAT);
  // Heating mode 6 takes its load from QHCascad; the formula then counts the heating flow alone.
  loads[1] = rec->m_MODEHEAT == 6 ? (rec->m_iQHCascad >= 0 ? rec->m_QHCascad : 0) : rec->m_LOADH;
  loads[2] = rec->m_LOADHW;
  modes.Add(rec->m_iMODEHW >= 0 ? rec->m_MODEHW : 0);
  loads[3] = rec->m_iLOADV >= 0 ? rec->m_LOADV : 0;
  modes.Add(rec->m_iMODEV >= 0 ? rec->m_MODEV : 0);
  loads[4] = rec->m_iLOADT >= 0 ? rec->m_LOADT : 0;
  modes.Add(rec->m_iMODET >= 0 ? rec->m_MODET : 0);
  loads[5] = rec->m_iLOADC >= 0 ? rec->m_LOADC : 0;
  modes.Add(rec->m_iMODEC >= 0 ? rec->m_MODEC : 0);
  // A null code is reported but does not stop the row, which goes on with specific-flow code 1.
  if (!rec->WasNull(&rec->m_CODSPF)) return rec->m_CODSPF;
  CString text = RuvalkText(IDS_RUVALK_NO_CODSPF);
  text.Replace("%s", rec->m_CODCONS);
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  return 1;
}

// The codes are [0] CODSCHEM, [1] CODSYSTH, [2] CODSCHHW, [3] VVENT, [4] CODSCHHWOP.
bool CalcConsFlows(CDatabNet* db, const CString& consumer, int codSpf, const ByteArray& codes,
                   FloatArray& loads, FloatArray& flows, const ByteArray& modes) {
  // An empty array gets six zeros; a filled one is read as the known flows and must hold at least
  // six elements.
  if (flows.GetSize() == 0)
    for (int i = 0; i < 6; ++i) flows.Add(0);
  auto& list = SpecFlows();
  // The search stops at the first match, so the earlier of two rows with the same code counts.
  INT_PTR found = -1;
  for (INT_PTR i = 0; i < list.GetSize() && found < 0; ++i)
    if (list[i].CODSPF == codSpf) found = i;
  // A code that specflow does not hold has no flows: the consumer's flow stays as it is.
  if (found < 0) {
    CString text = RuvalkText(IDS_RUVALK_UNKNOWN_CODSPF);
    text.Replace("%d", CString(std::to_string(codSpf).c_str()));
    text.Replace("%s", consumer);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return false;
  }
  g_current = list[found];
  const SPECFLOWREC& s = g_current;
  const BYTE schem = codes[0], systh = codes[1], schhw = codes[2], vvent = codes[3], schhwop = codes[4];
  // Heating.
  float sh = schem == 1 ? s.OTOPZ : schem == 2 ? s.OTOPN : schem == 3 ? s.OTOPP : 0.0f;
  // In mode 4 a positive flow is the given value and the load follows from it: flow 12 at a
  // specific flow of 10 gives load 1.2. Otherwise a positive load gives the flow, 1.2 * 10 = 12.
  // The zero test avoids a division by zero and leaves the load as read.
  float gh = flows[1], qh = loads[1];
  if (gh > 0 && modes[1] == 4) {
    if (sh != 0) qh = gh / sh;
  } else if (qh > 0) {
    gh = qh * sh;
  }
  // Ventilation.
  float sv = vvent == 2 && s.VENT2 != 0 ? s.VENT2 : s.VENT;
  // Ventilation must come first: it sets g, and conditioning and technology then add to it.
  float g = flows[3], qv = loads[3];
  if (g > 0 && modes[3] == 4) {
    if (sv != 0) qv = g / sv;
  } else if (qv > 0) {
    g = qv * sv;
  }
  // Conditioning.
  float gc = flows[5], qc = loads[5];
  // With g = 5 from ventilation, a load of 0.5 and COND = 20 raise g to 15; a zero load adds
  // nothing.
  if (gc > 0 && modes[5] == 4) {
    if (s.COND != 0) qc = gc / s.COND;
    g = g + gc;
  } else {
    g = qc * s.COND + g;
  }
  // Technology.
  float gt = flows[4], qt = loads[4];
  if (gt > 0 && modes[4] == 4) {
    if (s.TECHZ != 0) qt = gt / s.TECHZ;
    g = g + gt;
  } else {
    g = qt * s.TECHZ + g;
  }
  // Hot water.
  float sw = 0;
  // CODSYSTH 1 chooses by CODSCHHW, CODSYSTH 2 has one value for all schemes. Other codes leave 0,
  // so a hot-water load then gives no flow.
  if (systh == 1)
    sw = schhw == 1 ? s.GV_PAR : schhw == 2 ? s.GV_SM : schhw == 3 ? s.GV_POS : 0.0f;
  else if (systh == 2)
    sw = s.GV_O;
  float gw = flows[2], qw = loads[2], qcirc = loads[0];
  if (gw > 0 && modes[2] == 4) {
    if (sw != 0) qw = gw / sw;
    // A given hot-water flow changes the circulation load too: with c = 0.1 and qw = 0.4 it
    // becomes 0.04, or 0 outside CODSYSTH 2 with CODSCHHWOP 2. A zero c keeps the load of the row.
    float c = 0;
    if (!GetCLoadCirc(db, &c)) return false;
    if (c != 0) qcirc = systh == 2 && schhwop == 2 ? qw * c : 0.0f;
  } else if (qw > 0) {
    gw = qw * sw;
  }
  // Circulation, counted only where the scheme says so.
  float gcirc = qcirc * s.GV_C;
  bool counted = schhwop == 2;
  // For gh = 10, gw = 3, g = 5 and gcirc = 1 the sum is 19 when circulation is counted, 18 when it
  // is not, and 10 in heating mode 6.
  float sum = modes[1] == 6 ? gh : gh + gw + g + (counted ? gcirc : 0.0f);
  // Results are stored only here, after the last possible failure. flows[3] returns ventilation,
  // conditioning and technology together, and flows[4] the circulation flow even when the sum
  // leaves it out.
  flows[0] = sum;
  flows[1] = gh;
  flows[2] = gw;
  flows[3] = g;
  flows[4] = gcirc;
  loads[0] = qcirc;
  loads[1] = qh;
  loads[2] = qw;
  loads[3] = qv;
  loads[4] = qt;
  loads[5] = qc;
  return true;
}

// Computes the current row of rec into flows and loads; false when the formula failed.
bool ComputeRow(CDatabNet* db, CRConsumer* rec, FloatArray& flows, FloatArray& loads) {
  // Fresh arrays for each row, because ReadConsLoads appends to them.
  ByteArray codes, modes;
  int code = ReadConsLoads(rec, codes, loads, flows, modes);
  return CalcConsFlows(db, rec->m_CODCONS, code, codes, loads, flows, modes);
}

bool WriteGreal(CRConsumer* rec, float greal) {
  // An unchanged value has nothing to write (the framework answers such an update as not done).
  if (!rec->WasNull(&rec->m_GREAL) && rec->m_GREAL == greal) return true;
  rec->Edit();
  rec->m_GREAL = greal;
  // A GREAL read as null carries a null mark, which must go for the number to be stored.
  rec->SetFieldNull(&rec->m_GREAL, FALSE);
  return rec->UpdateNet(0) == 1;
}

// Opens the consumer of a code (mode 1) or of a node and order (mode 2), the values bound.
bool OpenChosen(CRConsumer& rec, unsigned char mode, const CString* key) {
  // Mode 2 reads two strings, so key must then point to an array of at least two.
  if (!key) return false;
  if (mode == 1) {
    rec.SetCodeParam(key[0]);
  } else if (mode == 2) {
    char* end = nullptr;
    std::string node = key[0].str(), order = key[1].str();
    long n = std::strtol(node.c_str(), &end, 10);
    // The whole text must be a number: "12a" stops at "a" and is refused. Empty text needs its own
    // test, since strtol then ends on the terminating zero as well.
    if (node.empty() || *end) return false;
    long o = std::strtol(order.c_str(), &end, 10);
    if (order.empty() || *end) return false;
    rec.SetNodeOrderParam(n, int(o));
  } else {
    return false;
  }
  return rec.OpenNet("", CRecordset::none, "", UINT(-1)) == 1;
}

}  // namespace

extern "C" bool ReadSpecFlow(CDatabNet* db) {
  CRSpecflow rs(db, "SPECFLOW");
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  if (rs.IsEOF()) {
    AfxMessageBox(RuvalkText(IDS_RUVALK_NO_SPECFLOW), MB_ICONEXCLAMATION);
    rs.Close();
    return false;
  }
  // The old list is dropped only once the table is open and has a row, so a failed reading leaves
  // the previous flows in place.
  auto& list = SpecFlows();
  list.RemoveAll();
  list.SetSize(0, 10);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    // The values go in by position and must follow the member order of SPECFLOWREC. Without a
    // VENT2 column the value is 0, which makes the formula fall back to VENT.
    g_current = SPECFLOWREC{rs.m_CODSPF,
                            rs.m_OTOPZ,
                            rs.m_OTOPN,
                            rs.m_OTOPP,
                            rs.m_GV_O,
                            rs.m_GV_PAR,
                            rs.m_GV_POS,
                            rs.m_GV_SM,
                            rs.m_GV_C,
                            rs.m_VENT,
                            rs.m_TECHZ,
                            rs.m_COND,
                            rs.m_bVENT2 ? BYTE(1) : BYTE(0),
                            rs.m_bVENT2 ? rs.m_VENT2 : 0.0f};
    list.Add(g_current);
  }
  rs.Close();
  return true;
}

// Expects ReadSpecFlow to have run and rec to be open for writing. A null record or one past its
// end counts as success. The flows start at zero, so they are derived from the loads even in mode
// 4.
extern "C" int ClcGrealOneRec(CDatabNet* db, CDatabNet*, CRConsumer* rec, unsigned char) {
  if (!rec || rec->IsEOF()) return 1;
  FloatArray flows, loads;
  for (int i = 0; i < 6; ++i) flows.Add(0);
  if (!ComputeRow(db, rec, flows, loads)) return 0;
  return WriteGreal(rec, flows[0]) ? 1 : 0;
}

extern "C" int ClcGrealFull(CDatabNet* db, CDatabNet*, unsigned char mode, CString* key,
                            CArray<float, float>* flows, CArray<float, float>* loads) {
  if (mode != 1 && mode != 2) return 0;
  CRConsumer rec(db, "Consumer");
  if (!OpenChosen(rec, mode, key)) return 0;
  if (!ReadSpecFlow(db)) {
    rec.Close();
    return 0;
  }
  FloatArray ownFlows, ownLoads;
  // A caller's flows are input as well as output, since a positive one is taken as given in mode
  // 4.
  FloatArray& f = flows ? *flows : ownFlows;
  FloatArray& l = loads ? *loads : ownLoads;
  for (; !rec.IsEOF(); rec.MoveNext()) {
    if (!ComputeRow(db, &rec, f, l) || !WriteGreal(&rec, f[0])) {
      rec.Close();
      return 0;
    }
  }
  rec.Close();
  return 1;
}

extern "C" int CalcGVAL(CDatabNet* db, CDatabNet*, unsigned char, CString* codCons,
                        CArray<float, float>* flows, CArray<float, float>* loads) {
  CRConsumer rec(db, "Consumer");
  if (!codCons) return 0;
  rec.SetCodeParam(*codCons);
  if (rec.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 0;
  if (!ReadSpecFlow(db)) {
    rec.Close();
    return 0;
  }
  FloatArray ownFlows, ownLoads;
  // A consumer that is not found still returns 1, with the caller's arrays untouched.
  bool ok = rec.IsEOF() || ComputeRow(db, &rec, flows ? *flows : ownFlows, loads ? *loads : ownLoads);
  rec.Close();
  return ok ? 1 : 0;
}
