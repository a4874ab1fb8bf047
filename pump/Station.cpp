// The mode analysis of a pump station or station part: which units run, their head and power
// curves corrected for speed control and throttling, the inlet head of each unit (the station's
// current value or the levels of the reservoirs feeding it), and from these the station
// characteristic over a grid of outlet heads, the head range in which the running units work
// together, and the point and zone of best efficiency.
#include <cmath>
#include <cstdlib>

#include "core/MessageBox.h"
#include "pump/PStOptim.h"
#include "pump/Recordsets.h"
#include "system/Profile.h"
#include "tolvar/StrFunc.h"

namespace {

// Flow in m3/h, head in m, power in kW: the water's power rho g Q H as a share of 100 per cent.
constexpr float kG36 = 0.2724069f;
const char* const kSection = "Анализ режимов";

CString LoadText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

void Warn(const CString& text) {
  AfxMessageBox(text, MB_ICONEXCLAMATION);
}

// A missing key gives the default "0.0", and atof turns text that is not a number into 0, so the
// caller cannot tell either from a stored zero.
float IniFloat(const char* key) {
  char buffer[100];
  GetPrivateProfileString(kSection, key, "0.0", buffer, sizeof buffer, "./Fasq.ini");
  return float(std::atof(buffer));
}

// Heads beyond 1000 m either way count as not given: 1000 is kept, 1000.5 becomes 0.
float Plausible(float head) {
  return std::fabs(head) > 1000 ? 0 : head;
}

}  // namespace

// ---- the optimiser object

void MEASUNIT::Reset() {
  Sign.Empty();
  Factor = 1.0;
  Shift = 0.0;
  Form.Empty();
}

CString MEASUNIT::FormatValue(double v) const {
  // A format typed wrong in the units' table formats the value in full, as no format does.
  CString s;
  s.Format(FixedConversion(Form, CString()), ToDisplay(v));
  return s;
}

CPStOptim::CPStOptim() {
  PumpLoaded();
}
CPStOptim::~CPStOptim() = default;

CCwelmarW::CCwelmarW() = default;
CCwelmarW::~CCwelmarW() = default;

// Finds the group by its number, not by its index. The pointer leads into Groups, so it must not
// be kept across a change of that array. A unit whose group was not read gives nullptr, and the
// station sums leave such a unit out.
const PGROUPREC* CCwelmarW::GroupOf(const PUMPREC& u) const {
  for (int i = 0; i < Groups.GetSize(); ++i)
    if (Groups[i].NGROUP == u.NGROUP) return &Groups[i];
  return nullptr;
}

// Solves the head curve h - hin = HF - SF * Q^BET for Q. With HF = 50, SF = 0.0005, h = 60 and hin
// = 20 the unit has 50 - 40 = 10 m to spare, and Q = sqrt(10 / 0.0005) = 141.4. A unit that cannot
// reach the head delivers 0, which also keeps the root off a negative number.
double CCwelmarW::UnitFlow(const PGROUPREC& g, const PUMPREC& u, double h, double hin) {
  double d = u.HF - (h - hin);
  if (d < 0) d = 0;
  if (u.SF <= 0) return 0;
  return g.CodModHQ == 0 ? std::sqrt(d / u.SF) : std::pow(d / u.SF, 1.0 / u.BET);
}

double CCwelmarW::UnitPower(const PGROUPREC& g, const PUMPREC& u, double q) {
  return PumpPower(g.CodModNQ, u.P0, u.P1, u.ALF, q);
}

// The units work in parallel: all meet the same outlet head h, each with its own inlet head, and
// the flows add up. HSuct includes the axle elevation GEODAXLE, which is taken off again here.
double CCwelmarW::StationFlow(double h) const {
  double sum = 0;
  for (int i = 0; i < Pumps.GetSize(); ++i) {
    const PUMPREC& u = Pumps[i];
    const PGROUPREC* g = GroupOf(u);
    if (!g || g->nRunning == 0 || !IsRunning(u)) continue;
    sum += UnitFlow(*g, u, h, u.HSuct - g->GEODAXLE);
  }
  return sum;
}

// Takes each unit's power at the flow that StationFlow gives it. Groups with CodModNQ 100 add
// nothing, so with such a group running the sum is only part of the station's power.
double CCwelmarW::StationPower(double h) const {
  double sum = 0;
  for (int i = 0; i < Pumps.GetSize(); ++i) {
    const PUMPREC& u = Pumps[i];
    const PGROUPREC* g = GroupOf(u);
    if (!g || g->nRunning == 0 || !IsRunning(u) || g->CodModNQ == 100) continue;
    sum += UnitPower(*g, u, UnitFlow(*g, u, h, u.HSuct - g->GEODAXLE));
  }
  return sum;
}

// Runs the whole analysis in a fixed order, each step using the results of the one before. It
// answers 1 when the characteristic is complete and 0 when it is not; after a 0 the members hold
// whatever the finished steps wrote and are not to be used as a result.
int CCwelmarW::CreateIndirect(long station, int part, bool optimise, BYTE regime, BYTE system, CDatabNet* db,
                              bool first) {
  // 1. Reset.
  bStationRow = 1;
  GeodPKol = 0;
  HS0 = 0;
  PowNet = 2.0f;
  HinpRes = 0;
  HinpCur = HoutCur = QpstCur = 0;
  NumPartQcor = 0;
  m_strPartName.Empty();

  // 2. The part's or the station's data.
  if (part > 0) {
    CPartPst rs(db);
    rs.m_strFilter.Format("NUMNODE=%ld AND NUMPART=%d", station, part);
    if (sOpen(&rs, 1) != 1) return 0;
    if (rs.IsEOF()) {
      // The part has gone from the base (deleted since the station was chosen): the user is told why
      // there is no analysis.
      rs.Close();
      CString text;
      text.Format(LoadText(IDS_PUMP_PART_GONE), part);
      Warn(text);
      return 0;
    }
    m_strPartName = rs.NAMEPART;
    GeodPKol = rs.GeodPKol;
    HS0 = rs.HS0;
    // A null exponent leaves the 2 set at the reset, so CalcHsfs still has a quadratic network
    // curve.
    if (!rs.WasNull(&rs.PowNet)) PowNet = rs.PowNet;
    HinpRes = rs.HinpRes ? 1 : 0;
    HinpCur = Plausible(rs.HinpCur);
    HoutCur = rs.HoutCur;
    QpstCur = rs.QpstCur;
    if (rs.m_bNumPartQcor) NumPartQcor = rs.NumPartQcor;
    rs.Close();
  } else {
    char node[20];
    GetPrivateProfileString(kSection, "NumNodeOld", "0", node, sizeof node, "./Fasq.ini");
    // The values in the ini file belong to the one station named there. They are read before the
    // station's row so that non-null columns of the row replace them. HinpRes stays 0 on this
    // path: only a part takes its inlet head from reservoirs.
    if (std::atol(node) == station) {
      HinpCur = IniFloat("Давление на входе");
      HoutCur = IniFloat("Давление на выходе");
      QpstCur = IniFloat("Подача");
    }
    CPstation rs(db);
    rs.m_strFilter.Format("NUMNODE=%ld", station);
    if (sOpen(&rs, 1) != 1) return 0;
    if (!rs.IsEOF()) {
      // A column left empty keeps the value the station had without it (2 for the exponent).
      if (rs.m_bHS0) HS0 = rs.HS0;
      if (rs.m_bPowNet && !rs.WasNull(&rs.PowNet)) PowNet = rs.PowNet;
      if (rs.m_bHinpCur && !rs.WasNull(&rs.HinpCur)) HinpCur = Plausible(rs.HinpCur);
      if (rs.m_bHoutCur && !rs.WasNull(&rs.HoutCur)) HoutCur = rs.HoutCur;
      if (rs.m_bQpstCur && !rs.WasNull(&rs.QpstCur)) QpstCur = rs.QpstCur;
    } else {
      // Without a row for the station, the units' states are checked against the calculated edges
      // in step 4.
      bStationRow = 0;
    }
    rs.Close();
  }

  // 3. Whether the pumps name their calculated edges.
  {
    // The recordset is never opened; its constructor alone finds out whether PUMP has the NEDGE
    // column.
    CRPump pumps(db);
    bPumpEdge = pumps.m_bNEDGE ? 1 : 0;
  }
  // ReadStateQPPump appends to this list without clearing it, so names from an earlier analysis
  // have to go first.
  WorkPumps.Empty();

  // 4. Groups and units.
  if (!ReadPGroup(station, part, db)) return 0;
  // Comes after ReadPGroup because its statement selects units by the group numbers just read.
  if (!ReadStateQPPump(station, regime, system, db)) return 0;
  if (!bStationRow) ReadStateNoPstation(station, db, system, regime);

  // 5. Suction levels.
  for (int i = 0; i < Pumps.GetSize(); ++i) {
    PUMPREC& u = Pumps[i];
    const PGROUPREC* g = GroupOf(u);
    if (!HinpRes) {
      // The axle elevation is added so that HSuct - GEODAXLE, as used in every later step, gives
      // back HinpCur.
      u.HSuct = HinpCur + (g ? g->GEODAXLE : 0);
      continue;
    }
    // Averages the water surfaces (LevCur + GEODBOT) of the feeding tanks, weighted by area.
    // Character r of ResLevel belongs to Reservoirs[r]: "101" names tanks 1 and 3. With surfaces
    // of 103 m over 200 m2 and 104 m over 100 m2 the level is 31000 / 300 = 103.33 m. Tanks with
    // STATEC 0 are left out, and with no area left the head is 0 instead of a division by zero.
    double level = 0, area = 0;
    int n = u.ResLevel.GetLength();
    for (int r = 0; r < n && r < Reservoirs.GetSize(); ++r) {
      if (u.ResLevel.Mid(r, 1) != "1" || Reservoirs[r].STATEC == 0) continue;
      level += double(Reservoirs[r].LevCur + Reservoirs[r].GEODBOT) * Reservoirs[r].Area;
      area += Reservoirs[r].Area;
    }
    u.HSuct = area > 0 ? float(level / area) : 0;
  }

  // 6. Group statistics.
  bPowerChar = 1;
  bool working = false;
  int runningUnits = 0;
  for (int gi = 0; gi < Groups.GetSize(); ++gi) {
    PGROUPREC& g = Groups[gi];
    g.nUnits = g.nRunning = 0;
    g.CosFiMax = 0;
    double suction = 0;
    int positive = 0;
    for (int i = 0; i < Pumps.GetSize(); ++i) {
      const PUMPREC& u = Pumps[i];
      if (u.NGROUP != g.NGROUP) continue;
      ++g.nUnits;
      if (IsRunning(u)) ++g.nRunning;
      if (u.COSFI > g.CosFiMax) g.CosFiMax = u.COSFI;
      // Units with no positive suction head would drag the mean down, so they count in nUnits but
      // not in HinpMean.
      if (u.HSuct > 0) {
        suction += u.HSuct;
        ++positive;
      }
    }
    // A power factor lies above 0 and at most at 1; anything else, including a group without
    // values, becomes 1.
    if (!(g.CosFiMax > 0 && g.CosFiMax <= 1)) g.CosFiMax = 1.0f;
    g.HinpMean = positive ? float(suction / positive) : 0;
    if (g.nRunning > 0) {
      working = true;
      runningUnits += g.nRunning;
      // A single running group of this sort is enough to leave the whole station without a power
      // characteristic, as its power would be missing from the sum.
      if (g.CODCH == 3 || g.CodModNQ == 100) bPowerChar = 0;
    }
  }

  // 7. No working group.
  auto reportOff = [&]() {
    CString text;
    if (part > 0)
      text.Format(LoadText(IDS_PUMP_PART_OFF), m_strPartName.GetString());
    else
      text.Format(LoadText(IDS_PUMP_STATION_OFF), m_strName.GetString());
    Warn(text);
  };
  if (!working) {
    reportOff();
    return 0;
  }
  // The station's head balance holds a fixed number of units.
  if (runningUnits > kCalforUnits) {
    CString text;
    text.Format(LoadText(IDS_PUMP_TOO_MANY_UNITS), runningUnits, kCalforUnits);
    Warn(text);
    return 0;
  }

  // 8. The units' own curves.
  for (int gi = 0; gi < Groups.GetSize(); ++gi) {
    // SOK is added to the group's SF in place, before the units copy it. This holds only because
    // ReadPGroup rebuilds Groups for every analysis; a second pass over the same groups would add
    // it twice.
    PGROUPREC& g = Groups[gi];
    // The strainer's resistance belongs to the group whether or not a unit of it runs: the optimiser
    // weighs a group in reserve with it as well.
    if (g.SOK > 0) g.SF += g.SOK;
    if (g.nRunning == 0) continue;
    for (int i = 0; i < Pumps.GetSize(); ++i) {
      PUMPREC& u = Pumps[i];
      if (u.NGROUP != g.NGROUP || !IsRunning(u)) continue;
      // Each running unit starts from its group's curve and corrects only its own copy, so units
      // of one group may run at different speeds or valve settings.
      u.QMAX = g.QMAX;
      u.HF = g.HF;
      u.SF = g.SF;
      u.BET = g.BET;
      u.P0 = g.P0;
      u.P1 = g.P1;
      u.ALF = g.ALF;
      switch (g.TYPCONTR) {
        case 1:
          break;
        case 2: {
          // w is the relative speed. By the affinity laws head goes with w squared and power with
          // w cubed: at w = 0.8 a shut-off head of 50 m becomes 32 m, and P0 = 100 becomes 51.2.
          // The flow limit becomes 1.2 * 0.8 = 0.96 of QMAX and never exceeds the group's.
          float w = u.VALCONTR;
          u.QMAX = g.QMAX * std::min(1.0f, 1.2f * w);
          u.HF = w * w * g.HF;
          // SF scales with w^(2 - BET), which is 1 for the quadratic curve, so that case needs no
          // change. The test of w avoids raising zero to a negative power, as with BET = 3.
          if (g.CodModHQ != 0 && w > 0) u.SF = float(g.SF * std::pow(w, 2 - g.BET));
          u.P0 = w * w * w * g.P0;
          if (g.CodModNQ == 0) {
            u.P1 = float(g.P1 * std::pow(w, 3 - g.ALF));
          } else if (g.CodModNQ == 1) {
            u.P1 = w * g.P1;
            u.ALF = w > 0 ? g.ALF / w : 0;
          } else if (g.CodModNQ == 100) {
            u.P0 = u.P1 = 0;
            u.ALF = 1.0f;
          }
          break;
        }
        case 3: {
          float z = u.VALCONTR;
          bool off = false;
          if (u.STATEC == 4 && g.CODCALCV == 4) {
            // Head lost in the valve: the head at the unit's outlet less the head in the station's
            // collector, both with their elevations.
            float dh = (u.DH + g.GEODAXLE) - (HoutCur + GeodPKol);
            // An outlet head below the collector's cannot feed it, so the unit counts as off. A
            // shortfall of up to 0.1 m is put down to inaccuracy and treated as no loss.
            if (dh < -0.1f) {
              CString text;
              text.Format("Абсолютное давление в напорном патрубке (%4.1f) насоса ",
                          double(u.DH + g.GEODAXLE));
              CString tail;
              tail.Format("(%4.1f)", double(HoutCur + GeodPKol));
              text += u.NAMOBJ + " ниже, чем в коллекторе " + tail + "!\nНасос " + u.NAMOBJ +
                      " считается выключенным!";
              AfxMessageBox(text, MB_OK);
              u.STATEC = 0;
              // nRunning has to follow STATEC, because later steps skip a group by this count
              // alone.
              --g.nRunning;
              off = true;
            } else {
              if (dh <= 0) dh = 0;
              float hs = (HoutCur + GeodPKol) - u.HSuct;
              if (dh <= 0 || g.HF <= hs) {
                z = 0;
              } else {
                // z is the valve's share of the head left for friction. With HF = 50, a lift hs of
                // 40 m and a loss of 4 m, z = 4 / 10 = 0.4. The flow through pump and valve
                // together then fits a resistance of SF / (1 - 0.4), about 1.67 SF.
                z = dh / (g.HF - hs);
                if (z >= 1) {
                  // A share of 1 or more would make SF / (1 - z) infinite or negative. With at
                  // least 1 m of head to spare it is held at 0.999, a thousandfold resistance;
                  // with less the quotient is too uncertain, and the throttling is ignored.
                  if (g.HF - hs >= 1.0f) {
                    z = 0.999f;
                    AfxMessageBox("Потеря напора на задвижке для насоса " + u.NAMOBJ + " слишком велика!",
                                  MB_OK);
                  } else {
                    z = 0;
                  }
                }
              }
            }
          }
          if (!off) {
            // A valve closed completely means a unit that delivers nothing: it is switched off
            // instead of dividing by zero below.
            if (z == 1.0f) {
              u.STATEC = 0;
              --g.nRunning;
            } else if (z > 0 && z < 1) {
              u.SF = g.SF / (1 - z);
            }
          }
          break;
        }
        default:
          AfxMessageBox("TYPCONTR ERROR !!!", MB_OK);
          return 0;
      }
      // The flow limit: no unit delivers more than its curve gives at zero head.
      double r = u.SF > 0 ? u.HF / u.SF : 1;
      // The corrected curve reaches zero head at Q = (HF / SF)^(1 / BET): HF = 50 and SF = 0.0005
      // give 316.2, so a QMAX of 400 is cut to that. The floor of 1 keeps the limit from falling
      // below a flow of 1.
      if (r < 1) r = 1;
      double q = g.CodModHQ == 0 ? std::sqrt(r) : std::pow(r, 1.0 / u.BET);
      if (q < u.QMAX) u.QMAX = float(q);
    }
  }
  // Throttling may have switched off every running unit: no characteristic then.
  working = false;
  for (int gi = 0; gi < Groups.GetSize(); ++gi) working = working || Groups[gi].nRunning > 0;
  if (!working) {
    reportOff();
    return 0;
  }

  // 9. The common head range.
  HinpMax = 0;
  std::vector<float> tops, bottoms;
  for (int i = 0; i < Pumps.GetSize(); ++i) {
    const PUMPREC& u = Pumps[i];
    const PGROUPREC* g = GroupOf(u);
    if (!g || g->nRunning == 0 || !IsRunning(u)) continue;
    float hin = u.HSuct - g->GEODAXLE;
    // The curve falls with flow, so a unit's highest outlet head belongs to QMIN and its lowest to
    // QMAX. Negative heads count as 0 before the inlet head is added.
    double top = PumpHead(g->CodModHQ, u.HF, u.SF, u.BET, g->QMIN);
    double bottom = PumpHead(g->CodModHQ, u.HF, u.SF, u.BET, u.QMAX);
    tops.push_back(float(std::max(0.0, top)) + hin);
    bottoms.push_back(float(std::max(0.0, bottom)) + hin);
    if (hin > HinpMax) HinpMax = hin;
  }
  float unused;
  // The range shared by all units runs from the largest bottom to the smallest top. Tops of 60 and
  // 55 with bottoms of 40 and 45 give HHigh = 55 and HLow = 45.
  MNMX(tops.data(), int(tops.size()), 1, &HHigh, &unused);
  MNMX(bottoms.data(), int(bottoms.size()), 1, &unused, &HLow);
  // The small margin lets a range of a single head pass in spite of rounding. With one unit an
  // empty range can only come from its own curve data, hence the other message.
  if (HLow > HHigh + 0.0001f) {
    if (tops.size() < 2)
      Warn("Ошибка в таблице PGroup");
    else
      Warn(LoadText(IDS_PUMP_NO_COMMON_RANGE));
    return 0;
  }

  // 10. Flows at the ends of the range.
  QHigh = float(StationFlow(HHigh));
  QLow = float(StationFlow(HLow));
  QEnd = 0;

  // 11. The main characteristic: heads falling from HHigh, finely at first, to HLow at point 29.
  nMain = 30;
  // Points 7 to 29 lie 1 to 23 steps of dH below HHigh. The six fine steps add up to 0.212 dH, so
  // they all stay above point 7 and the heads keep falling.
  float dH = (HHigh - HLow) / 23;
  const float firstSteps[6] = {0.001f, 0.001f, 0.005f, 0.005f, 0.1f, 0.1f};
  HSt[0] = HHigh;
  for (int k = 1; k <= 6; ++k) HSt[k] = HSt[k - 1] - dH * firstSteps[k - 1];
  for (int k = 7; k < nMain; ++k) HSt[k] = HHigh - dH * float(k - 6);
  // Set directly, so that the last point is HLow itself and free of rounding.
  HSt[nMain - 1] = HLow;
  for (int k = 0; k < nMain; ++k) {
    QSt[k] = float(StationFlow(HSt[k]));
    NSt[k] = float(StationPower(HSt[k]));
  }

  // 12. The extension towards zero head.
  nAll = nMain + 10;
  // Ten equal steps bring the head from HLow down to about zero. The units are beyond their
  // working range here, so flows are calculated but power is left at 0.
  float s = HSt[nMain - 1] / 10;
  for (int k = nMain; k < nAll; ++k) {
    HSt[k] = HSt[k - 1] - s;
    QSt[k] = float(StationFlow(HSt[k]));
    NSt[k] = 0;
  }
  HEnd = HSt[nAll - 1];
  QEnd = QSt[nAll - 1];

  // 13. Power and efficiency.
  if (bPowerChar) {
    MNMX(NSt, nMain, 1, &NMin, &NMax);
    for (int k = 0; k < nMain; ++k)
      EffSt[k] = NSt[k] != 0 ? (HSt[k] - HinpMax) * kG36 * QSt[k] / NSt[k] / 100 : 0;
    // Binds the arguments that stay the same in all four calls. Mode 1 gives the head of best
    // efficiency, mode 0 the efficiency at a head with its sign reversed, and mode 2 the head at
    // which the efficiency equals the target. The lower head goes first, and as the heads fall
    // along HSt that is the point nMain - 1.
    auto calfor = [&](int mode, float a, float b, float z) {
      return CALFOR(mode, a, b, 0.001f, kG36, z, 0.0f, 1, 0, &Groups, &Pumps);
    };
    HOpt = calfor(1, HSt[nMain - 1], HSt[0], 0);
    EffOpt = -calfor(0, HOpt, 0, 0);
    // The zone reaches down to 3 percentage points below the best: 0.78 gives a target of 0.75,
    // sought once on each side of HOpt. The target has to be taken before EffOpt is recalculated
    // below.
    float target = EffOpt - 0.03f;
    HZoneDown = calfor(2, HSt[nMain - 1], HOpt, target);
    HZoneUp = calfor(2, HOpt, HSt[0], target);
    QOpt = float(StationFlow(HOpt));
    QZoneUp = float(StationFlow(HZoneUp));
    QZoneDown = float(StationFlow(HZoneDown));
    double power = StationPower(HOpt);
    EffOpt = power != 0 ? float((HOpt - HinpMax) * kG36 * QOpt / power * 0.01) : 0;
    // More water power than shaft power is impossible, so the analysis is refused with a message.
    if (EffOpt > 1.0f) {
      Warn(LoadText(IDS_PUMP_EFFICIENCY));
      return 0;
    }
  } else {
    HOpt = QOpt = EffOpt = 0;
    HZoneUp = HZoneDown = QZoneUp = QZoneDown = 0;
    NMin = NMax = 0;
  }

  // 14. The inlet head from the reservoirs.
  if (HinpRes) {
    // Each running group counts once, however many units it has. Groups that throttling switched
    // off in step 8 no longer take part.
    double sum = 0;
    int n = 0;
    for (int gi = 0; gi < Groups.GetSize(); ++gi)
      if (Groups[gi].nRunning > 0) {
        sum += Groups[gi].HinpMean - Groups[gi].GEODAXLE;
        ++n;
      }
    HinpCur = n ? float(sum / n) : 0;
  }

  // 15. Prepared for the optimiser.
  if (optimise) {
    bOptimise = 1;
    TypeEnter = BYTE(GetPrivateProfileInt("Optimisation", "TypeEnter", 1, "./mnevo.ini"));
  }
  return 1;
}

// Asks for the whole station first and narrows the query to the part afterwards. Groups is cleared
// only when both queries have succeeded, and an answer of 1 means that it holds at least one
// group.
int CCwelmarW::ReadPGroup(long station, int part, CDatabNet* db) {
  CPGroup rs(db, part);
  rs.m_strFilter.Format("NUMNODE=%ld", station);
  rs.m_strSort = "NGROUP";
  if (sOpen(&rs, 1) != 1) return 0;
  if (rs.IsEOF()) {
    Warn(LoadText(IDS_PUMP_NO_EQUIPMENT));
    rs.Close();
    return 0;
  }
  if (part != 0) {
    rs.m_strFilter.Format("NUMNODE=%ld AND NUMPART=%d", station, part);
    if (rs.RequeryNet() != 1) {
      rs.Close();
      return 0;
    }
  }
  Groups.RemoveAll();
  for (; !rs.IsEOF(); rs.MoveNext()) {
    PGROUPREC g;
    g.NGROUP = rs.NGROUP;
    g.NLABEL = rs.NLABEL;
    g.CODCH = rs.CODCH;
    g.HF = rs.HF;
    g.SF = rs.SF;
    g.CodModHQ = rs.CodModHQ;
    g.CodModNQ = rs.CodModNQ;
    // Codes 0 and 2 fix the exponent at 2 and 3 whatever the table holds; any other code takes it
    // from the BET column.
    g.BET = rs.CodModHQ == 0 ? 2.0f : rs.CodModHQ == 2 ? 3.0f : rs.BET;
    g.SOK = rs.SOK;
    g.P0 = rs.P0;
    g.P1 = rs.P1;
    g.ALF = rs.ALF;
    g.DFACT = rs.DFACT;
    g.RFACT = rs.RFACT;
    g.Rmin = rs.Rmin;
    g.TYPCONTR = rs.TYPCONTR;
    g.QMIN = rs.QMIN;
    g.QMAX = rs.QMAX;
    g.ELP = rs.ELP;
    g.UENG = rs.UENG;
    g.KPDENG = rs.KPDENG;
    g.LABMOTOR = rs.LABMOTOR;
    g.CODCALCV = rs.CODCALCV;
    g.CODPOW = rs.CODPOW;
    g.H0 = rs.H0;
    g.GEODAXLE = rs.GEODAXLE;
    g.NUMPART = rs.NUMPART;
    Groups.Add(g);
  }
  rs.Close();
  if (Groups.GetSize() == 0) {
    Warn(LoadText(IDS_PUMP_NO_EQUIPMENT));
    return 0;
  }
  return 1;
}

int CCwelmarW::ReadStateQPPump(long station, BYTE regime, BYTE system, CDatabNet* db) {
  CString list;
  // Builds the list for the In clause, such as "1,2,4". It relies on Groups not being empty, which
  // ReadPGroup makes sure of.
  for (int i = 0; i < Groups.GetSize(); ++i) {
    CString n;
    n.Format(i == 0 ? "%d" : ",%d", int(Groups[i].NGROUP));
    list += n;
  }
  // Units group by group, by name within a group, so that every engine lists them alike.
  const char* from =
      " FROM STATEQP INNER JOIN PUMP ON (STATEQP.NAMOBJ = PUMP.NAMOBJ) AND (STATEQP.NUMNODE = PUMP.NUMNODE)"
      " WHERE (((STATEQP.NUMNODE)=%ld) AND ((STATEQP.WHATEQ)=10) AND ((PUMP.NGROUP) In (%s))) ORDER BY "
      "PUMP.NGROUP, STATEQP.NAMOBJ;";
  // A station or part lifting from tanks names them in its units' ResLevel, in a network of any kind
  // (a heat network's make-up or a sewerage wet well as a water supply's clean-water tanks).
  bool levels = HinpRes && (system == 2 || CRPump(db).isField("ResLevel") != -1);
  // The nominal state and control value are selected in the same places as the current ones, so
  // they arrive in STATEC and VALCONTR and the rest of the analysis makes no distinction.
  const bool nominal = system == 1 && regime == 1;
  CString sql;
  sql.Format(CString("SELECT DISTINCTROW STATEQP.NAMOBJ, PUMP.NGROUP, ") +
                 (nominal ? "STATEQP.STATEN AS STATEN, PUMP.VALCONTRN, "
                          : "STATEQP.STATEC AS STATEC, PUMP.VALCONTR, ") +
                 "PUMP.PPGR, PUMP.DH, PUMP.COSFI, STATEQP.IDMEAS" + (levels ? ", PUMP.ResLevel" : "") + from,
             station, list.GetString());
  Pumps.RemoveAll();
  CStateQPPump rs(db);
  rs.m_bResLevel = levels;
  if (rs.OpenNet(sql, 4, "", 2) != 1) return 0;
  if (rs.IsEOF()) {
    AfxMessageBox(LoadText(IDS_PUMP_NO_EQUIPMENT), MB_ICONSTOP);
    rs.Close();
    // Still a success: with no units no group is running, and CreateIndirect ends at its check for
    // a working group.
    return 1;
  }
  for (; !rs.IsEOF(); rs.MoveNext()) {
    PUMPREC u;
    u.NAMOBJ = rs.NAMOBJ;
    u.NGROUP = rs.NGROUP;
    u.STATEC = rs.STATEC;
    u.VALCONTR = rs.VALCONTR;
    u.PPGR = rs.PPGR;
    u.DH = rs.DH;
    u.COSFI = rs.COSFI;
    u.IDMEAS = rs.IDMEAS;
    u.ResLevel = rs.ResLevel;
    Pumps.Add(u);
    if (IsRunning(u)) {
      if (!WorkPumps.IsEmpty()) WorkPumps += ",";
      WorkPumps += u.NAMOBJ;
    }
  }
  rs.Close();
  if (!HinpRes) return 1;
  CResPart res(db);
  res.m_strFilter.Format("NUMNODE=%ld", station);
  // The sort makes the last number read the highest, which sizes the array below.
  res.m_strSort = "NUMRES";
  if (sOpen(&res, 1) != 1) return 0;
  std::vector<RESREC> rows;
  std::vector<int> numbers;
  for (; !res.IsEOF(); res.MoveNext()) {
    RESREC r;
    r.NAMOBJ = res.NAMOBJ;
    r.STATEC = res.STATEC;
    r.LevCur = res.LevCur;
    // A tank without a width is round, with LENGTH as its diameter: 10 m gives 78.5 m2.
    r.Area = res.WIDTH > 0 ? res.LENGTH * res.WIDTH : res.LENGTH * res.LENGTH * 0.25f * 3.1415f;
    r.GEODBOT = res.GEODBOT;
    rows.push_back(r);
    numbers.push_back(res.NUMRES);
  }
  res.Close();
  // The station's own tanks only: none read leaves none, not the tanks of an earlier analysis.
  Reservoirs.RemoveAll();
  if (rows.empty()) return 1;
  // Tank number n has to sit at index n - 1 for ResLevel to find it. Tanks 1 and 3 therefore give
  // three entries, the second a blank one.
  int count = numbers.back();
  RESREC none;
  for (int i = 0; i < count; ++i) Reservoirs.Add(none);
  for (size_t i = 0; i < rows.size(); ++i)
    if (numbers[i] >= 1 && numbers[i] <= count) Reservoirs[numbers[i] - 1] = rows[i];
  return 1;
}

CString CCwelmarW::CalculatedPumpEdges(long station, BYTE regime, BYTE system, const char* idmeas,
                                       const char* kinds) {
  // The tables of the regime's results keep the names of the nominal ones in the statement.
  const CString cc = GetCC(system, regime);
  const CString node = cc.IsEmpty() ? CString("lnode") : "lnode" + cc + " AS lnode";
  const CString edge = cc.IsEmpty() ? CString("ledge") : "ledge" + cc + " AS ledge";
  CString sql;
  // The edge leads from LNODE, whose head is Hinp, to ALNODE, whose head is Hout, so the node
  // table is joined twice under different names. idmeas and kinds become part of the format string
  // and must not contain a per cent sign.
  sql.Format(CString("SELECT lnode.NUMNODE, stateqp.NAMOBJ, stateqp.STATEC, ") + idmeas +
                 ", ledge.FLAGB, lnode.HEAD AS Hinp, ledge.FLOW, lnode_1.HEAD AS Hout" +
                 (system == 1 ? ", stateqp.STATEN" : "") + " FROM " + node +
                 " INNER JOIN ((stateqp INNER JOIN " + edge +
                 " ON stateqp.IDMEAS = ledge.NBRANCH) INNER JOIN lnode" + cc +
                 " AS lnode_1 ON ledge.ALNODE = lnode_1.LNODE) ON lnode.LNODE = ledge.LNODE WHERE "
                 "(((lnode.NUMNODE)=%ld) AND " +
                 kinds + ");",
             station);
  return sql;
}

// Compares the units with the calculated edges whose FLAGB is 11 and rebuilds WorkPumps from those
// found. If the query cannot be opened, the states and the list from ReadStateQPPump stay as they
// are.
void CCwelmarW::ReadStateNoPstation(long station, CDatabNet* db, BYTE system, BYTE regime) {
  const CString sql =
      CalculatedPumpEdges(station, regime, system, "ledge.NBRANCH AS IdMeas", "((ledge.FLAGB)=11)");
  CReadHQNoPst rs(db, 0, sql);
  if (rs.OpenNet(sql, 4, "", 2) != 1) return;
  WorkPumps.Empty();
  for (; !rs.IsEOF(); rs.MoveNext()) {
    bool flowNull = rs.IsFieldNull(&rs.FLOW);
    for (int i = 0; i < Pumps.GetSize(); ++i) {
      PUMPREC& u = Pumps[i];
      if (!IsRunning(u) || u.NAMOBJ != rs.NAMOBJ) continue;
      // An edge without a calculated flow changes the unit's state, which is why IsRunning is
      // asked again before the name is listed.
      if (flowNull) u.STATEC = 10;
      if (IsRunning(u)) {
        if (!WorkPumps.IsEmpty()) WorkPumps += ",";
        WorkPumps += u.NAMOBJ;
      }
    }
  }
  rs.Close();
}

// Gives flow, shaft power, efficiency and power drawn at one outlet head, in a single pass over
// the units. The drawn power divides by the motor efficiency KPDENG, or equals the shaft power
// where none is given: 90 kW at 0.9 draws 100 kW. As an efficiency example, 40 m above HinpMax, a
// flow of 1000 and 136.2 kW give 0.80.
void CCwelmarW::GetPoint(float* q, float h, float* n, float* eff, float* nel) {
  double flow = 0, power = 0, drawn = 0;
  for (int i = 0; i < Pumps.GetSize(); ++i) {
    const PUMPREC& u = Pumps[i];
    const PGROUPREC* g = GroupOf(u);
    if (!g || g->nRunning == 0 || !IsRunning(u)) continue;
    double hin = HinpRes ? u.HSuct - g->GEODAXLE : HinpCur;
    double uq = UnitFlow(*g, u, h, hin);
    flow += uq;
    if (g->CodModNQ != 100) {
      double p = UnitPower(*g, u, uq);
      power += p;
      drawn += g->KPDENG > 0 ? p / g->KPDENG : p;
    }
  }
  *q = float(flow);
  *n = float(power);
  *nel = float(drawn);
  // Without power characteristics the efficiency is not known: 0.
  *eff = power != 0 ? float((h - HinpMax) * 0.2724069 * flow / power / 100) : 0;
}

// Draws the network curve H = HS0 + k * Q^PowNet through the point (q0, h0), at the flows
// CreateIndirect left in QSt. With HS0 = 20, h0 = 60, q0 = 200 and exponent 2, k is 40 / 40000 =
// 0.001, and a flow of 100 needs 30 m. Without a positive q0 the curve is flat at HS0.
void CCwelmarW::CalcHsfs(float q0, float h0, int count) {
  double k = q0 > 0 ? (h0 - HS0) / std::pow(double(q0), double(PowNet)) : 0;
  if (count > 100) count = 100;  // HNet holds 100 points
  for (int i = 0; i < count; ++i) HNet[i] = float(HS0 + k * std::pow(double(QSt[i]), double(PowNet)));
}
