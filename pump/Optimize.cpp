// The station optimiser: for each duty point (required flow, header head, inlet head) the number of
// running units of each group and their control values with the least power, by one of three
// searches chosen from the groups' control kinds (speed control or a power-law majority of throttled
// groups: the combination search over flow distributions; throttling: one throttled pump takes the
// rest; switching only: all pumps at the common head), and the switchings from point to point.
#include <cmath>
#include <vector>

#include "pump/PStOptim.h"

namespace {

// Both arrays are used from index 1 with 50 slots per parameter, so the highest indexes are 301 +
// 50 = 351 in the block and 102 + 50 = 152 in the record. A change to the offsets filled in
// Optimize must be matched here.
constexpr int kBlock = 352, kRecord = 153;

// One active group (a group with at least one unit in state 0, 1 or 4) in the working sets.
struct ActiveGroup {
  // Positions in the active list count from 0 while the solvers' arrays count from 1, so group i
  // of a solver is active[i - 1].
  int group = 0;             // index in Groups
  std::vector<int> units;    // indexes in Pumps
  std::vector<int> classes;  // 0 idle and available, 1 running, 2 unavailable
  int avail = 0;
  int kind = 0;                 // TYPCONTR - 1
  double hMax = 0;              // head at QMIN
  double level = 0;             // level correction
  double upper = 0, lower = 0;  // unit flows
  double relHead = 0, relRes = 0, headLoss = 0;
  int chosen = 0;
};

// A KPDENG that is zero or negative counts as 1, which keeps the divisions by it below finite.
double Eta(const PGROUPREC& g) {
  return g.KPDENG > 0 ? g.KPDENG : 1.0;
}

double Head(const PGROUPREC& g, double q) {
  return PumpHead(g.CodModHQ, g.HF, g.SF, g.BET, q);
}

double FlowAt(const PGROUPREC& g, double h) {
  return PumpFlowAtHead(g.CodModHQ, g.HF, g.SF, g.BET, h);
}

double Power(const PGROUPREC& g, double q) {
  return PumpPower(g.CodModNQ, g.P0, g.P1, g.ALF, q);
}

PSTRESULT Record(double flow, double power, double drawn, double control, double loss) {
  PSTRESULT r;
  r.Flow = float(flow);
  r.Power = float(power);
  r.PowerDrawn = float(drawn);
  r.Control = float(control);
  r.HeadLoss = float(loss);
  return r;
}

}  // namespace

// Code 0 gives an empty string. Codes without a text of their own, such as -2 or -13, share the
// internal message, whose format takes the number.
CString OptimizeMessage(int code) {
  CString text;
  UINT id = code == -1   ? IDS_PUMP_OPT_NO_UNITS
            : code == -6 ? IDS_PUMP_OPT_FLOW
            : code == -7 ? IDS_PUMP_OPT_DATA
            : code == -8 ? IDS_PUMP_OPT_HEAD
                         : IDS_PUMP_OPT_INTERNAL;
  if (code == 0) return text;
  CString format;
  format.LoadString(id);
  if (id == IDS_PUMP_OPT_INTERNAL)
    text.Format(format, code);
  else
    text = format;
  return text;
}

// Classes and mode are settled once, then the points are solved in order, because the classes left
// by one point are the starting state of the next. OptGroups receives one record per entry of
// Groups for each point, so point j and group gi (both from 0) are at j * Groups.GetSize() + gi.
// Pumps is written only after the last point succeeds; a failure part way leaves the unit states
// as they were but keeps the records of the points already solved.
int CPStOptim::Optimize() {
  OptGroups.RemoveAll();
  if (m_nPoints < 1 || m_nPoints > kOptPoints) return OPT_BAD_POINTS;
  // 2. Classes of the units, group by group.
  std::vector<ActiveGroup> active;
  std::vector<int> activeOf(size_t(Groups.GetSize()), -1);
  int cursor = 0, activeUnits = 0;
  for (int gi = 0; gi < Groups.GetSize(); ++gi) {
    const PGROUPREC& g = Groups[gi];
    ActiveGroup a;
    a.group = gi;
    for (int k = 0; k < g.nUnits; ++k, ++cursor) {
      // Pumps has to hold the units in the order of Groups, nUnits in a row for each. The cursor
      // never goes back, so even a group dropped below must consume its units first, or the next
      // group would read the wrong ones.
      if (cursor >= Pumps.GetSize() || Pumps[cursor].NGROUP != g.NGROUP) return -13;
      BYTE state = Pumps[cursor].STATEC;
      int c = state == 0 ? 0 : state == 1 || state == 4 ? 1 : 2;
      a.units.push_back(cursor);
      a.classes.push_back(c);
      if (c != 2) ++a.avail;
    }
    // The group keeps -1 in activeOf, which later gives it a zero record, so the records still
    // line up with Groups.
    if (a.avail == 0) continue;
    a.kind = g.TYPCONTR - 1;
    a.hMax = Head(g, g.QMIN);
    // With HinpRes set this level holds for every point; otherwise setLevels replaces it at each
    // point.
    a.level = HinpRes ? g.HinpMean - GeodPKol : 0;
    activeUnits += int(a.units.size());
    activeOf[size_t(gi)] = int(active.size());
    active.push_back(a);
  }
  // 5. Nothing to start or stop.
  if (active.empty()) return -1;
  if (int(active.size()) > kOptGroups) return OPT_TOO_MANY_GROUPS;
  if (activeUnits > kOptUnits) return OPT_TOO_MANY_UNITS;
  const int n = int(active.size());
  // 4. The mode.
  int mode = 0;
  // One speed-controlled group is enough to choose mode 1 for the whole station; throttling is
  // looked at only when there is none.
  for (const ActiveGroup& a : active)
    if (a.kind == 1) mode = 1;
  if (mode == 0)
    for (const ActiveGroup& a : active)
      if (a.kind == 2) mode = 2;
  if (mode == 2) {
    int powerLaw = 0;
    for (const ActiveGroup& a : active)
      if (Groups[a.group].CodModNQ == 0 && Groups[a.group].ALF > 1) ++powerLaw;
    // A strict majority is needed: with n = 4, three power-law groups give mode 3, while two leave
    // mode 2.
    if (2 * powerLaw > n) mode = 3;
  }
  // Reads the group's current level, so setLevels(j) has to run before it for the same j.
  auto effective = [&](const ActiveGroup& a, int j) { return double(float(m_fH[j] - a.level)); };
  auto setLevels = [&](int j) {
    if (!HinpRes)
      for (ActiveGroup& a : active) a.level = m_fHs[j];
  };
  // 6. Every point is reached by some group.
  for (int j = 0; j < m_nPoints; ++j) {
    // All points are checked before any is solved, so a return of -2 leaves OptGroups empty.
    setLevels(j);
    bool reached = false;
    for (const ActiveGroup& a : active) reached = reached || effective(a, j) <= a.hMax;
    if (!reached) return -2;
  }
  for (ActiveGroup& a : active) a.chosen = 0;

  for (int j = 0; j < m_nPoints; ++j) {
    // Counted from 1, and left at the failing point when the solving below returns early.
    m_nCurPoint = BYTE(j + 1);
    setLevels(j);
    double demand = m_fQ[j], best = 1e32;
    if (mode == 1 || mode == 3) {
      double block[kBlock] = {}, lo[51] = {}, hi[51] = {}, pMin[51] = {}, xBest[51] = {}, vBest[51] = {};
      int record[kRecord] = {}, avail[51] = {}, kBest[51] = {};
      for (int i = 1; i <= n; ++i) {
        ActiveGroup& a = active[size_t(i - 1)];
        const PGROUPREC& g = Groups[a.group];
        double he = effective(a, j);
        a.relHead = g.HF > 0 ? he / g.HF : 0;
        a.relRes = g.HF > 0 ? g.SF / g.HF : 0;
        a.headLoss = 0;
        if (a.hMax < he) {
          a.upper = a.lower = 0;
        } else {
          a.upper = FlowAt(g, he);
          if (a.upper > g.QMAX) {
            a.upper = g.QMAX;
            if (a.kind == 2) {
              // At QMAX the curve still lies above the required head, and the surplus is throttled
              // away. Where the head drop is proportional to SF, dividing SF by 1 - rho makes the
              // curve meet he exactly at QMAX. With HF = 100, he = 60 and 70 at QMAX, the loss is
              // 10 and rho is 10 / 40 = 0.25; the drop of 30 becomes 30 / 0.75 = 40.
              a.headLoss = Head(g, g.QMAX) - he;
              double rho = g.HF - he != 0 ? a.headLoss / (g.HF - he) : 0;
              // Avoids a division by zero in the next line.
              if (rho == 1) rho = 0;
              a.relRes = g.HF > 0 ? g.SF / (1 - rho) / g.HF : 0;
            }
          }
          // Without speed control a pump has a single flow at the given head, so both bounds
          // coincide; only kind 1 lowers the lower one.
          a.lower = a.upper;
          if (a.kind == 1) {
            double s = g.RFACT > 0 ? g.Rmin / g.RFACT : 0;
            // Head scales with the square of the speed, so at the lowest relative speed s the drop
            // left for flow is s * s * HF - he. The same drop on the full-speed curve is found at
            // head HF - h. With HF = 100, s = 0.8 and he = 50, h = 64 - 50 = 14 and the flow is
            // read at head 86. A negative h means the lowest speed cannot reach he, and the lookup
            // is then made at HF itself.
            double h = s * s * g.HF - he;
            if (h < 0) h = 0;
            a.lower = std::min(a.upper, FlowAt(g, g.HF - h));
          }
        }
        lo[i] = a.lower;
        hi[i] = a.upper;
        avail[i] = a.avail;
        block[i] = a.relHead;
        block[50 + i] = a.relRes;
        block[100 + i] = g.P0;
        block[150 + i] = g.P1;
        block[200 + i] = g.ALF;
        block[250 + i] = g.KPDENG;
        block[301 + i] = g.BET;
        record[52 + i] = g.CodModHQ;
        record[102 + i] = g.CodModNQ;
      }
      // Slots 2 to 51 are left out here because OPTCOMB writes the pump counts of the trial
      // combination into them.
      record[1] = n;
      record[52] = mode == 1 ? 1 : 2;
      // A zero in the first element makes OPTCOMB compute the lower bounds itself from lo, which
      // it must do anew for each point since the block changes.
      pMin[1] = 0;
      int r = OPTCOMB(mode == 1 ? OBJSPEED : OBJFIX, lo, hi, n, avail, demand, pMin, 0.001, 10, block, record,
                      kBest, xBest, vBest, &best);
      if (r == 1) return -3;
      if (r == 2) return -4;
      // No combination was accepted, whereas 2 above means that the flow distribution of one of
      // them failed.
      if (r == 3) return -7;
      int next = 0;
      for (int i = 1; i <= n; ++i) active[size_t(i - 1)].chosen = kBest[i];
      for (int gi = 0; gi < Groups.GetSize(); ++gi) {
        int ai = activeOf[size_t(gi)];
        if (ai < 0) {
          OptGroups.Add(Record(0, 0, 0, 0, 0));
          continue;
        }
        const ActiveGroup& a = active[size_t(ai)];
        const PGROUPREC& g = Groups[gi];
        double he = effective(a, j);
        double depth = g.HF - he != 0 ? a.headLoss / (g.HF - he) : 0;
        if (a.chosen == 0) {
          OptGroups.Add(Record(0, 0, 0, mode == 3 ? depth : 0, a.headLoss));
          continue;
        }
        // OPTCOMB packs its flows and powers without the groups that have no pumps, so this index
        // moves only for chosen groups. Counts of 2, 0, 1 put the third group's values at position
        // 2.
        ++next;
        double F = xBest[next], P = vBest[next];
        if (mode == 1) {
          // F is the flow of the whole group, while the speed follows from the flow of one pump.
          // With relHead 0.5 and relRes * q * q equal to 0.14, the speed is the root of 0.64,
          // which is 0.8.
          double q = F / a.chosen, speed;
          if (g.CodModHQ == 0) {
            speed = std::sqrt(a.relHead + a.relRes * q * q);
          } else {
            // For other curve models the speed is searched for numerically between 0.001 and 1;
            // the flow term is raised to its power beforehand, as it stays constant during the
            // search.
            double par[3] = {g.BET, a.relHead, a.relRes * std::pow(q, double(g.BET))};
            speed = ZEROINP(0.001, 1.0, SPEEDFUN, double(0.001f), par, nullptr);
          }
          // The search's value is the drawn power, so Eta multiplies it here; the other modes
          // start from Power and divide instead.
          OptGroups.Add(Record(F, P * Eta(g), P, speed, a.headLoss));
        } else {
          OptGroups.Add(Record(F, P * Eta(g), P, depth, a.headLoss));
        }
      }
    } else if (mode == 2) {
      double hin[51] = {}, H0[51] = {}, S[51] = {}, e[51] = {}, c1[51] = {}, c2[51] = {}, c3[51] = {};
      double qRef[51] = {}, eta[51] = {}, qMin[51] = {}, reserve[51] = {};
      int hq[51] = {}, nq[51] = {}, avail[51] = {}, kind[51] = {}, kOut[51] = {};
      double capacity = 0;
      for (int i = 1; i <= n; ++i) {
        ActiveGroup& a = active[size_t(i - 1)];
        const PGROUPREC& g = Groups[a.group];
        double he = effective(a, j);
        // A group that cannot reach the head adds no capacity, which lets the two checks after the
        // loop tell a head that is too high from a flow that is too large.
        a.upper = a.hMax < he ? 0 : std::min(FlowAt(g, he), double(g.QMAX));
        capacity += a.avail * a.upper;
        hin[i] = a.level;
        H0[i] = g.HF;
        S[i] = g.SF;
        e[i] = g.BET;
        c1[i] = g.P0;
        c2[i] = g.P1;
        c3[i] = g.ALF;
        qRef[i] = a.upper;
        eta[i] = g.KPDENG;
        qMin[i] = g.QMIN;
        hq[i] = g.CodModHQ;
        nq[i] = g.CodModNQ;
        avail[i] = a.avail;
        kind[i] = a.kind;
      }
      if (capacity <= 0) return -8;
      if (capacity < demand) return -6;
      int m = -1;
      double q = 0;
      int r = EQHEADREG(hin, m_fH[j], demand, n, hq, H0, S, e, nq, c1, c2, c3, qRef, avail, kOut, &best, eta,
                        qMin, kind, &m, &q, reserve);
      if (r == 1) return -5;
      if (r == 44) return -6;
      if (r != 0) return OPT_THROT_CODE - r;
      if (m < 1 || m > n) return -7;
      for (int i = 1; i <= n; ++i) active[size_t(i - 1)].chosen = kOut[i];
      // Identical groups keep their present units: one more in one and one fewer in the other swap.
      int more = -1, fewer = -1, moreCount = 0, fewerCount = 0;
      for (int i = 0; i < n; ++i) {
        int running = 0;
        for (int c : active[size_t(i)].classes) running += c == 1;
        if (active[size_t(i)].chosen > running) {
          more = i;
          ++moreCount;
        } else if (active[size_t(i)].chosen < running) {
          fewer = i;
          ++fewerCount;
        }
      }
      // Suppose one group runs 1 and is given 2 while the other runs 2 and is given 1: swapping
      // the counts turns two switchings into none. Levels are compared only with HinpRes, because
      // otherwise setLevels gave all groups the same one.
      if (moreCount == 1 && fewerCount == 1) {
        ActiveGroup &a = active[size_t(more)], &b = active[size_t(fewer)];
        const PGROUPREC &ga = Groups[a.group], &gb = Groups[b.group];
        bool same = a.kind == b.kind && ga.HF == gb.HF && ga.SF == gb.SF && ga.BET == gb.BET &&
                    ga.P0 == gb.P0 && ga.P1 == gb.P1 && ga.ALF == gb.ALF && ga.KPDENG == gb.KPDENG &&
                    ga.QMIN == gb.QMIN && ga.QMAX == gb.QMAX && ga.RFACT == gb.RFACT && ga.Rmin == gb.Rmin &&
                    ga.GEODAXLE == gb.GEODAXLE && (!HinpRes || a.level == b.level);
        if (same) {
          std::swap(a.chosen, b.chosen);
          b.upper = a.upper;
          if (m == more + 1) m = fewer + 1;
        }
      }
      for (int gi = 0; gi < Groups.GetSize(); ++gi) {
        int ai = activeOf[size_t(gi)];
        if (ai < 0 || active[size_t(ai)].chosen == 0) {
          OptGroups.Add(Record(0, 0, 0, 0, 0));
          continue;
        }
        const ActiveGroup& a = active[size_t(ai)];
        const PGROUPREC& g = Groups[gi];
        double he = effective(a, j);
        double loss, power, flow;
        // m counts from 1. This group holds the throttled pump: the others run at the full flow
        // and it carries q, so 3 pumps with upper = 200 and q = 80 deliver 2 * 200 + 80 = 480. The
        // loss recorded is that of the throttled pump alone.
        if (ai + 1 == m) {
          loss = Head(g, q) - he;
          power = Power(g, q) + (a.chosen - 1) * Power(g, a.upper);
          flow = (a.chosen - 1) * a.upper + q;
        } else {
          // Differs noticeably from zero only where QMAX has capped the flow.
          loss = Head(g, a.upper) - he;
          power = a.chosen * Power(g, a.upper);
          flow = a.chosen * a.upper;
        }
        double depth = g.HF - he != 0 ? loss / (g.HF - he) : 0;
        OptGroups.Add(Record(flow, power, power / Eta(g), depth, loss));
      }
    } else {
      double hin[51] = {}, H0[51] = {}, S[51] = {}, e[51] = {}, c1[51] = {}, c2[51] = {}, c3[51] = {},
             qRef[51] = {};
      int hq[51] = {}, nq[51] = {}, avail[51] = {}, kOut[51] = {};
      for (int i = 1; i <= n; ++i) {
        const ActiveGroup& a = active[size_t(i - 1)];
        const PGROUPREC& g = Groups[a.group];
        hin[i] = a.level;
        H0[i] = g.HF;
        S[i] = g.SF;
        e[i] = g.BET;
        c1[i] = g.P0;
        c2[i] = g.P1;
        c3[i] = g.ALF;
        qRef[i] = g.QMIN;
        hq[i] = g.CodModHQ;
        nq[i] = g.CodModNQ;
        avail[i] = a.avail;
      }
      int r = EQHEAD(hin, m_fH[j], demand, n, hq, H0, S, e, nq, c1, c2, c3, qRef, avail, kOut, &best);
      if (r == 33) return -8;
      if (r == 44) return -6;
      if (r != 0) return OPT_SWITCH_CODE - r;
      for (int i = 1; i <= n; ++i) active[size_t(i - 1)].chosen = kOut[i];
      for (int gi = 0; gi < Groups.GetSize(); ++gi) {
        int ai = activeOf[size_t(gi)];
        if (ai < 0) {
          OptGroups.Add(Record(0, 0, 0, 0, 0));
          continue;
        }
        const ActiveGroup& a = active[size_t(ai)];
        const PGROUPREC& g = Groups[gi];
        double he = effective(a, j);
        double u = a.hMax < he ? 0 : FlowAt(g, he);
        double power = a.chosen * Power(g, u);
        OptGroups.Add(Record(a.chosen * u, power, power / Eta(g), 0, 0));
      }
    }
    m_fPower[j] = float(best);
    // 8. Switchings against the previous combination; the next point starts from this one.
    m_nSwitch[j] = 0;
    for (ActiveGroup& a : active) {
      int running = 0;
      for (int c : a.classes) running += c == 1;
      // Counted before the classes change. Units are then started or stopped from the front of the
      // group, and class 2 is never touched: classes 1, 2, 0, 0 with 2 chosen give one switching
      // and become 1, 2, 1, 0.
      m_nSwitch[j] += std::abs(a.chosen - running);
      for (size_t u = 0; u < a.classes.size() && running < a.chosen; ++u)
        if (a.classes[u] == 0) {
          a.classes[u] = 1;
          ++running;
        }
      for (size_t u = 0; u < a.classes.size() && running > a.chosen; ++u)
        if (a.classes[u] == 1) {
          a.classes[u] = 0;
          --running;
        }
    }
  }
  // 9. The states of the last point's combination.
  for (const ActiveGroup& a : active)
    for (size_t u = 0; u < a.units.size(); ++u) {
      if (a.classes[u] == 0) Pumps[a.units[u]].STATEC = 0;
      // A unit that came in with state 4 and is still running ends with state 1; unavailable units
      // keep their state.
      if (a.classes[u] == 1) Pumps[a.units[u]].STATEC = 1;
    }
  return 0;
}
