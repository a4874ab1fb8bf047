// The current operating values of a station between the analysis and the base (from the
// calculation results, into the part's or the station's row), and the switching of its units:
// the optimiser's choice, the states from measured discharge heads, and the relative speeds from
// measured powers. Units are named to the base by bound parameters.
#include <cmath>
#include <memory>

#include "core/MessageBox.h"
#include "db/CDBException.h"
#include "pump/PStOptim.h"
#include "pump/Recordsets.h"
#include "semvolt/BasesTransaction.h"

bool CCwelmarW::ReadNoPstation(long station, CDatabNet* db, BYTE regime, BYTE system, float* hinp,
                               float* hout, float* q) {
  // The results of the regime analysed: a heat network's current regime has tables of its own.
  const CString sql = CalculatedPumpEdges(station, regime, system, "stateqp.IDMEAS",
                                          "((ledge.FLAGB)=10 Or (ledge.FLAGB)=11)");
  auto rs = std::make_unique<CReadHQNoPst>(db, BYTE(system == 1 ? 1 : 0), sql);
  // The base layer has shown why the results could not be opened.
  if (rs->OpenNet(sql, 4, "", 2) != 1) return false;
  // The sums are kept apart until every row is read: a read that fails half way gives no point.
  double sumIn = 0, sumOut = 0, sumQ = 0;
  int inputs = 0, outputs = 0;
  try {
    for (; !rs->IsEOF(); rs->MoveNext()) {
      BYTE state = regime == 1 && system == 1 ? rs->STATEN : rs->STATEC;
      if ((state != 1 && state != 4) || rs->IsFieldNull(&rs->FLOW)) continue;
      if (rs->FLAGB == 10) {
        sumIn += rs->Hinp;
        ++inputs;
      } else if (rs->FLAGB == 11) {
        sumOut += rs->Hout;
        sumQ += rs->FLOW;
        ++outputs;
      }
    }
  } catch (CDBException* e) {
    AfxMessageBox("Ошибка чтения информации о н/ст\n\n" + e->m_strError,
                  MB_ICONSTOP | MB_SYSTEMMODAL | MB_SETFOREGROUND);
    e->Delete();
    return false;
  }
  rs->Close();
  *hinp = float(inputs > 0 ? sumIn / inputs : 0);
  *hout = float(outputs > 0 ? sumOut / outputs : 0);
  *q = float(sumQ);
  return true;
}

namespace {

// Whether a row in edit is written: a row whose values did not change is not written and stands,
// a row the base refused is not.
bool Written(CRecordNet& rs) {
  const int r = rs.UpdateNet(0);
  return r == 1 || (r == 0 && rs.m_strLastState.IsEmpty());
}

}  // namespace

bool CCwelmarW::WritePart(long station, int part, CDatabNet* db, float hinp, float hout, float q) {
  if (part == 0) return true;
  // The point is stored when the base commits it, so that the caller can tell a refusal.
  BasesTransaction trans;
  trans.Begin(db);
  CPartPst rs(db);
  rs.m_strFilter.Format("NUMNODE=%ld AND NUMPART=%d", station, part);
  if (rs.OpenNet("", 0, "", UINT(-1)) != 1) return false;
  bool ok = true;
  if (!rs.IsEOF()) {
    rs.Edit();
    rs.HinpCur = hinp;
    rs.HoutCur = hout;
    rs.QpstCur = q;
    ok = Written(rs);
  }
  rs.Close();
  return ok && trans.Commit();
}

bool CCwelmarW::WritePStat(long station, CDatabNet* db, float hinp, float hout, float q) {
  BasesTransaction trans;
  trans.Begin(db);
  CPstation rs(db);
  rs.m_strFilter.Format("NUMNODE=%ld", station);
  if (rs.OpenNet("", 0, "", UINT(-1)) != 1) return false;
  bool ok = true;
  if (rs.GetRecordCount() > 0) {
    rs.Edit();
    if (rs.m_bHinpCur) rs.HinpCur = hinp;
    if (rs.m_bHoutCur) rs.HoutCur = hout;
    if (rs.m_bQpstCur) rs.QpstCur = q;
    ok = Written(rs);
  }
  rs.Close();
  return ok && trans.Commit();
}

bool CCwelmarW::WriteSwitch(long station, CDatabNet* db) {
  // Every unit is switched or none: a row that cannot be written, or a commit the base refuses,
  // undoes the rows written before it.
  BasesTransaction trans;
  trans.Begin(db);  // a base without transactions is written row by row
  CRWStateQP states(db);
  states.m_strFilter.Format("VIDOBJ=3 And NUMNODE=%ld And WHATEQ=10", station);
  if (states.OpenNet("", 0, "", UINT(-1)) != 1) return false;
  CRPump pumps(db);
  pumps.m_strFilter.Format("NUMNODE=%ld", station);
  if (pumps.OpenNet("", 0, "", UINT(-1)) != 1) {
    states.Close();
    return false;
  }
  // The time of the switching.
  COleDateTime now = COleDateTime::GetCurrentTime();
  bool ok = true;
  int unit = 0;
  for (int gi = 0; gi < Groups.GetSize() && ok; ++gi) {
    const PGROUPREC& g = Groups[gi];
    const PSTRESULT* result = gi < OptGroups.GetSize() ? &OptGroups[gi] : nullptr;
    float control = result ? result->Control : 0, valve = result ? result->HeadLoss : 0;
    for (int k = 0; k < g.nUnits && unit < Pumps.GetSize() && ok; ++k, ++unit) {
      PUMPREC& u = Pumps[unit];
      // The analysis read every unit with its pump row: a row that cannot be read again, or has
      // gone since (the unit deleted), leaves the switching chosen for the station unwritable whole.
      if (!pumps.OpenUnit(station, u.NAMOBJ) || pumps.IsEOF()) {
        ok = false;
        break;
      }
      pumps.Edit();
      pumps.VALCONTR = control;
      if (g.TYPCONTR == 2) {
        if (u.STATEC == 1 && control < 1.0f) u.STATEC = 4;
      } else if (g.TYPCONTR == 3) {
        if (u.STATEC == 0) {
          pumps.VALCONTR = 1.0f;
        } else if (u.STATEC == 1) {
          if (valve <= 0) {
            pumps.VALCONTR = 0;
          } else {
            u.STATEC = 4;
            pumps.DH = g.CODCALCV == 4 ? GeodPKol - g.GEODAXLE + m_fH[0] + valve : valve;
          }
        }
      }
      if (!Written(pumps)) {
        ok = false;
        break;
      }
      // A unit's state is kept in its node's row of stateqp; a unit without one has no state to keep.
      if (!states.OpenUnit(station, u.NAMOBJ)) {
        ok = false;
        break;
      }
      if (states.IsEOF()) continue;
      states.Edit();
      states.STATEC = u.STATEC;
      states.DATSW = now;
      if (!Written(states)) ok = false;
    }
  }
  pumps.Close();
  states.Close();
  return ok && trans.Commit();
}

bool CCwelmarW::WriteSwitchASU(long station, CDatabNet* db) {
  // As the optimiser's switching: every unit or none.
  BasesTransaction trans;
  trans.Begin(db);
  CRWStateQP states(db);
  states.m_strFilter.Format("VIDOBJ=3 And NUMNODE=%ld And WHATEQ=10", station);
  if (states.OpenNet("", 0, "", UINT(-1)) != 1) return false;
  CRPump pumps(db);
  pumps.m_strFilter.Format("NUMNODE=%ld", station);
  if (pumps.OpenNet("", 0, "", UINT(-1)) != 1) {
    states.Close();
    return false;
  }
  bool ok = true;
  for (; ok && !states.IsEOF(); states.MoveNext()) {
    if (states.STATEC != 1 && states.STATEC != 4) continue;
    // A state row without its unit's pump row is no unit to switch; a pump table that cannot be
    // read again fails the whole switching.
    if (!pumps.OpenUnit(station, states.NAMOBJ)) {
      ok = false;
      break;
    }
    if (pumps.IsEOF()) continue;
    pumps.Edit();
    states.Edit();
    if (pumps.DH > 0) {
      states.STATEC = 4;  // running, the valve open
      pumps.VALCONTR = 0;
    } else {
      states.STATEC = 0;  // stopped, the valve closed
      pumps.VALCONTR = 1.0f;
    }
    ok = Written(pumps);
    if (ok)
      ok = Written(states);
    else
      states.CancelUpdate();
  }
  pumps.Close();
  states.Close();
  return ok && trans.Commit();
}

namespace {

// The measured head rise less the head of the speed-w curve at the flow the power characteristic gives
// for the measured power.
struct SpeedResidual {
  double HF, SF, BET, P0, P1, ALF, N, Hm;
};

double Residual(double w, void* p, void*) {
  auto* r = static_cast<SpeedResidual*>(p);
  double t = (r->N - r->P0 * w * w * w) / (std::pow(w, 3 - r->ALF) * r->P1);
  if (!(t >= 0)) t = 0;
  return r->HF * w * w - r->SF * std::pow(w, 2 - r->BET) * std::pow(t, r->BET / r->ALF) - r->Hm;
}

}  // namespace

int CCwelmarW::CalcRcurASU(long station, CDatabNet* db) {
  // Every running unit's speed or none.
  BasesTransaction trans;
  trans.Begin(db);
  CRPump pumps(db);
  pumps.m_strFilter.Format("NUMNODE=%ld", station);
  if (pumps.OpenNet("", 0, "", UINT(-1)) != 1) return 0;
  int result = 0, unit = 0;
  bool ok = true;
  for (int gi = 0; gi < Groups.GetSize() && ok; ++gi) {
    const PGROUPREC& g = Groups[gi];
    for (int k = 0; k < g.nUnits && unit < Pumps.GetSize() && ok; ++k, ++unit) {
      const PUMPREC& u = Pumps[unit];
      if (g.TYPCONTR != 2 || !IsRunning(u)) continue;
      double w0 = g.RFACT > 0 ? g.Rmin / g.RFACT : 0;
      double w = w0;
      if (g.P0 * w0 * w0 * w0 < u.PPGR) {
        SpeedResidual r{g.HF, g.SF, g.BET, g.P0, g.P1, g.ALF, u.PPGR, (HoutCur + GeodPKol) - u.HSuct};
        w = ZEROINP(w0, 0.999, Residual, 0.0005, &r, nullptr);
      }
      // A unit gone since the analysis has no speed to keep; a row that cannot be read again fails
      // every speed.
      if (!pumps.OpenUnit(station, u.NAMOBJ)) {
        ok = false;
        break;
      }
      if (!pumps.IsEOF()) {
        pumps.Edit();
        pumps.VALCONTR = float(w);
        if (Written(pumps))
          result = 1;
        else
          ok = false;
      }
    }
  }
  pumps.Close();
  return ok && trans.Commit() ? result : 0;
}
