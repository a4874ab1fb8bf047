// The cascade: a source of one component (a secondary network) fed by a consumer of another
// (the primary). Secondaries are calculated first; the flow their sources deliver becomes the
// cascade load of the feeding consumer, and the primary is calculated after them.
#include <cmath>
#include <map>

#include "Calc.h"
#include "core/CArray.h"
#include "nostrel/NetRecordsets.h"
#include "res/solver.h"
#include "semvolt/CurBases.h"
#include "system/Module.h"
#include "tolvar/SysPred.h"

namespace {
// The load a source's flow brings to its feeding consumer (the passport library).
typedef int (*CalcSourceLoadFn)(long sourceNode, float flow, float& load);
// The real heat load of consumers (the consumer-load library); mode 1: the one consumer named.
typedef int (*ClcGrealFullFn)(CDatabNet* net, CDatabNet* city, unsigned char mode, CString* selection,
                              CArray<float, float>* loads, CArray<float, float>* second);

template <typename F>
F Bind(const char* library, const char* name) {
  HINSTANCE lib = LoadLibrary(library);
  return lib ? reinterpret_cast<F>(GetProcAddress(lib, name)) : nullptr;
}

struct Link {
  long s = 0, c = 0;              // components of the source side and of the consumer side
  long sourceNode = 0, consumerNode = 0;
  CString code, nodeName;
  int modeHeat = 6;
  double load = 0;
  // The consumer's load and cascade load as stored before the cascade wrote them (empty: none).
  CString storedLoad, storedCascade;
  bool active = true;
};

// Puts back a consumer's load and cascade load as they were stored (an empty text: none).
void RestoreConsumerLoad(CDatabNet* db, int system, const CString& loadColumn, const CString& code,
                         const CString& load, const CString& cascade) {
  CStringArray values;
  CArray<int, int> kinds;
  auto set = [&](const CString& column, const CString& value) {
    if (value.IsEmpty()) return "[" + column + "]=Null";
    values.Add(value);
    kinds.Add(kBoundReal);
    return "[" + column + "]=?";
  };
  CString sql = "UPDATE [consumer] SET " + set(GetCascadeColumn(system), cascade) + ", " + set(loadColumn, load);
  values.Add(code);
  kinds.Add(0);
  db->ExecuteBoundNet(sql + " WHERE [CODCONS]=?", values, kinds);
}

}  // namespace

int CMWinVospDlg::CalcCascade(int& toCalc, int& done) {
  CString cc = m_strCC;
  {
    CString regime = GetRegimeTitle(-1);
    ShowProgress2(regime.IsEmpty() ? CString() : NostrelText(IDS_CASCADE_PROGRESS) + " - " + regime,
                  NostrelText(IDS_CASCADE_PREPARE), 0, 1);
  }
  bool heat = IsSystemHeat(nSystem);
  QueryRows rows;
  CString type = TypeColumn(pNetDB);
  if (!ReadRows(pNetDB,
                "SELECT GLCOMP, CALC, " + (type.IsEmpty() ? CString("255") : type) + " FROM glcomp" + cc +
                    " WHERE GLCOMP>0",
                rows))
    return -1;
  long maxG = 0;
  for (const auto& r : rows) maxG = std::max(maxG, AsLong(r[0]));
  std::vector<int> state(size_t(maxG) + 1, 0);
  std::vector<BYTE> variant(size_t(maxG) + 1, 255);
  std::vector<bool> processed(size_t(maxG) + 1, false);
  int nCalc = 0;
  for (const auto& r : rows) {
    state[size_t(AsLong(r[0]))] = int(AsLong(r[1]));
    variant[size_t(AsLong(r[0]))] = BYTE(AsLong(r[2]));
    if (AsLong(r[1]) > 0) ++nCalc;
  }
  // The links: sources naming a consumer, with the components of both sides (a heat source by its
  // supply-line end; a source of another network by its calculation node, which a fictitious
  // source takes from its neighbour).
  QueryRows sources, consumers;
  CString sourceSql =
      heat ? "SELECT s.NUMNODE, s.CODCONS, x.NODEXT, ls.GLCOMP, s.QCALCN, 0 FROM (source AS s INNER JOIN "
             "nodext AS x ON "
             "s.NUMNODE=x.NUMNODE) INNER JOIN lnode" +
                 cc + " AS ls ON x.LNODE=ls.LNODE WHERE s.CODCONS Is Not Null ORDER BY s.NUMNODE, x.NODEXT"
           : CString("SELECT s.NUMNODE, s.CODCONS, 1, ls.GLCOMP, s.CALCFLOW, ") +
                 (nSystem == 5 ? "s.VOLT" : "0") +
                 " FROM source AS s INNER JOIN lnode AS ls ON s.LNODE=ls.LNODE WHERE s.CODCONS Is Not Null "
                 "ORDER BY "
                 "s.NUMNODE";
  if (!ReadRows(pNetDB, sourceSql, sources)) return -1;
  CString loadColumn = heat ? "GREAL" : (nSystem == 5 ? "LOADEL" : "LOAD");
  CString modeColumn = heat ? "c.MODEHEAT" : "6";
  if (!ReadRows(pNetDB,
                "SELECT c.CODCONS, c.NUMNODE, " + modeColumn + ", c." + loadColumn + ", n.NAMENODE, lc.GLCOMP, c." +
                    GetCascadeColumn(nSystem) + " FROM "
                "((consumer AS c INNER JOIN node AS n ON c.NUMNODE=n.NUMNODE) INNER JOIN comcons AS k ON "
                "c.NUMNODE=k.NUMNODE) INNER JOIN lnode" + cc + " AS lc ON k.LNODE=lc.LNODE",
                consumers))
    return -1;
  std::multimap<CString, const std::vector<CString>*> byCode;
  for (const auto& r : consumers) byCode.emplace(r[0], &r);
  std::vector<Link> links;
  for (const auto& sr : sources) {
    if (heat && AsLong(sr[2]) % 2 == 0) continue;  // the return-line end
    auto range = byCode.equal_range(sr[1]);
    for (auto it = range.first; it != range.second; ++it) {
      const auto& cr = *it->second;
      Link k;
      k.s = AsLong(sr[3]);
      k.c = AsLong(cr[5]);
      if (k.s < 0 || k.s > maxG || k.c < 0 || k.c > maxG) continue;
      k.sourceNode = AsLong(sr[0]);
      k.consumerNode = AsLong(cr[1]);
      k.code = cr[0];
      k.nodeName = cr[4];
      k.modeHeat = cr[2].IsEmpty() ? 6 : int(AsLong(cr[2]));
      k.load = AsReal(cr[3]);
      k.storedLoad = cr[3];
      k.storedCascade = cr[6];
      if (k.s == k.c) AddMessage(int(k.s), NostrelText(IDS_CASCADE_SAME_COMP, k.code.GetString()), 32, 254);
      links.push_back(k);
    }
  }
  if (links.empty()) return 2;
  auto calcSourceLoad = Bind<CalcSourceLoadFn>("Oradsy", "CalcSourceLoad");
  auto clcGrealFull = Bind<ClcGrealFullFn>("Ruvalk", "ClcGrealFull");
  bool changed = true;
  while (changed && !m_bCancelled) {
    changed = false;
    // A confirmed Cancel ends the cascade at once, not at the end of its pass.
    for (long v = 0; v <= maxG && !m_bCancelled; ++v) {
      if (processed[size_t(v)]) continue;
      bool ready = true;
      for (const Link& k : links)
        if (k.active && k.c == v) ready = false;
      if (!ready) continue;
      processed[size_t(v)] = true;
      bool calc = state[size_t(v)] == 1, counted = state[size_t(v)] == 1 || state[size_t(v)] == 2;
      // Links whose library is missing are noted after v's calculation, which clears v's messages.
      std::vector<CString> notes;
      auto addNotes = [&] {
        for (const CString& n : notes) AddMessage(int(v), n, 34, 254);
      };
      // Loads of v's consumers that feed calculated secondaries: their sources' flows as the
      // secondaries' calculation left them (read again, not as they stood before it).
      bool feeds = false;
      for (const Link& k : links) feeds = feeds || k.c == v;
      if (feeds && !ReadRows(pNetDB, sourceSql, sources)) return -1;
      for (Link& k : links) {
        if (k.c != v) continue;
        double sum = 0;
        bool unknown = false;  // a source's load could not be had: the consumer's load stays
        // The sources fed by that consumer (each once: the supply-line end of a heat source).
        for (const auto& r : sources) {
          if (r[1] != k.code || (heat && AsLong(r[2]) % 2 == 0)) continue;
          if (state[size_t(k.s)] != 2) continue;
          float f = -float(AsReal(r[4]));
          float load = 0;
          if (heat) {
            if (!calcSourceLoad) {
              notes.push_back(NostrelText(IDS_CASCADE_NO_LIBRARY, "CalcSourceLoad", "Oradsy", k.code.GetString()));
              unknown = true;
              continue;
            }
            if (calcSourceLoad(k.sourceNode, f, load) == 0) load = 0;
          } else if (nSystem == 5) {
            // The secondary's current at the source's voltage, as the power (kW) its feeder takes.
            load = float(AsReal(r[5]) * 0.001 * f * LineFactor());
          } else {
            load = f;
          }
          sum += load;
        }
        if (unknown) continue;
        // The cascade column, and for gas and electric networks the consumer's load with it.
        if (SetCascadeLoad(pNetDB, nSystem, k.code, float(sum)) != 1) continue;
        if (k.modeHeat != 6) continue;
        double newLoad = sum;
        if (heat) {
          if (!clcGrealFull) {
            notes.push_back(NostrelText(IDS_CASCADE_NO_LIBRARY, "ClcGrealFull", "Ruvalk", k.code.GetString()));
            continue;
          }
          CArray<float, float> loads, second;
          CString selection = k.code;
          clcGrealFull(pNetDB, pCityDB, 1, &selection, &loads, &second);
          if (loads.GetSize() < 1) continue;
          newLoad = loads[0];
        }
        if (std::fabs(k.load - newLoad) > 0.001 * std::fabs(newLoad)) {
          // The new load reaches the calculation node through a forming of the consumer's node,
          // which holds the calculation lock as its own operation and gives it up at its end; the
          // calculation takes it back. A forming that fails, or a lock that another user took
          // meanwhile, ends the cascade: nothing more is calculated or written without the lock
          // or on a graph without the new load.
          if (!FormGraph(k.consumerNode)) {
            // The forming refused by the lock has said so; any other failure is told here.
            if (m_lock.RefusalText().IsEmpty())
              AddMessage(int(v), NostrelText(IDS_CASCADE_NOT_FORMED, k.nodeName.GetString(), k.code.GetString()), 35,
                         254);
            // The consumer keeps the load the graph has, so that the next calculation forms its
            // node anew.
            RestoreConsumerLoad(pNetDB, nSystem, loadColumn, k.code, k.storedLoad, k.storedCascade);
            addNotes();
            return -1;
          }
          if (!Lock(3)) {
            addNotes();
            return -1;
          }
          k.load = newLoad;
          if (counted && !calc) {
            state[size_t(v)] = 1;
            calc = true;
          }
        }
      }
      if (calc) {
        ShowProgress2(ComponentProgressTitle(IDS_CASCADE_PROGRESS, done + 1, toCalc),
                      NostrelText(IDS_COMP_STATUS, int(v)), 0, toCalc);
        SetProgressStatus2(NostrelText(IDS_COMP_STATUS, int(v)), done);
        bool ok = CalcComponent(int(v), variant[size_t(v)], true, true);
        addNotes();
        if (!ok) {
          state[size_t(v)] = 0;
          continue;
        }
        ++done;
        state[size_t(v)] = 2;
      } else {
        addNotes();
      }
      for (Link& k : links) {
        if (k.s != v || !k.active) continue;
        if (calc && k.modeHeat == 6 && state[size_t(k.c)] == 2) {
          state[size_t(k.c)] = 1;
          if (!ExecNet("UPDATE glcomp" + cc + " SET CALC=1 WHERE GLCOMP=" + Num(k.c))) return -1;
          ++toCalc;
        }
        k.active = false;
        changed = true;
      }
    }
  }
  if (m_bCancelled) return 1;
  for (long v = 1; v <= maxG; ++v)
    if (!processed[size_t(v)] && state[size_t(v)] == 1)
      AddMessage(int(v), NostrelText(IDS_CASCADE_NOT_READY, int(v)), 33, 254);
  (void)nCalc;
  return 1;
}
