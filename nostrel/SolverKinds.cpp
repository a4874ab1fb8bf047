// What the calculation of a component does by the kind of its network: the pressures of a gas
// network in the solver's units, the voltage classes of an electric network, the velocity and
// filling of sewer pipes, and the computed loads of a water network's outlet consumers.
#include <cmath>
#include <map>

#include "Calc.h"
#include "TypedRows.h"
#include "tolvar/SysPred.h"

namespace {
const double kPi = 3.14159256;  // the upper bound of the half-angle, as the calculator keeps it
const double kGolden = 0.618034;
// The constant of the gas pressures: 0.0098 MPa per metre of water, in pascals.
const double kGasPascal = 9800;
// The electric factors of the first voltage class: a phase value from a line value, and back.
const double kPhase = 0.5773672;
const double kLine = 1.732;
}  // namespace

CSewerSection::CSewerSection(double d, double i) : m_d(d), m_i(i), m_sqrtI(std::sqrt(std::fabs(i))) {}

void CSewerSection::SetBeta(double beta) {
  m_beta = std::min(std::max(beta, 0.0), kPi);
  double theta = 2 * m_beta;
  // 1 - sin θ / θ loses its digits near 0: below θ = 0.1 a straight line to its value there.
  double bracket = theta < 0.1 ? theta / 0.1 * (1 - std::sin(0.1) / 0.1) : 1 - std::sin(theta) / theta;
  double r = m_d / 4 * bracket;
  m_v = r > 0 ? 71.4 * std::pow(r, 0.666 - 0.014 * std::sqrt(r)) * m_sqrtI : 0;
}

double CSewerSection::Flow() const {
  double theta = 2 * m_beta;
  return m_v * m_d * m_d / 8 * (theta - std::sin(theta));
}

double CSewerSection::Filling() const {
  return (1 - std::cos(m_beta)) / 2;
}

void CSewerSection::Solve(double q) {
  SetBeta(0);
  if (q <= Flow()) return;
  // The largest flow of the section (the pipe runs fullest a little below its top): a
  // golden-section search over β.
  double a = 0.1, b = kPi, step = kGolden * (b - a);
  double x1 = b - step, x2 = a + step;
  SetBeta(x1);
  double f1 = Flow();
  SetBeta(x2);
  double f2 = Flow();
  for (int k = 0; k < 29; ++k) {
    if (f1 < f2) {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + kGolden * (b - a);
      SetBeta(x2);
      f2 = Flow();
    } else {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - kGolden * (b - a);
      SetBeta(x1);
      f1 = Flow();
    }
  }
  double top = f1 > f2 ? x1 : x2;
  SetBeta(top);
  q = std::min(q, Flow());
  // The section of the flow: the flow grows with β up to the largest.
  double lo = 0, hi = top;
  for (int k = 0; k < 29; ++k) {
    double mid = (lo + hi) / 2;
    SetBeta(mid);
    if (Flow() < q)
      lo = mid;
    else
      hi = mid;
  }
  SetBeta((lo + hi) / 2);
}

double CMWinVospDlg::HeadToSolver(double head) const {
  if (m_nVariant == 3) return head * kGasPascal;
  double p = head * m_arr.scaleA * 0.0098;
  return p * p;
}

double CMWinVospDlg::SolverToHead(double value) const {
  if (m_nVariant == 3) return value / kGasPascal;
  double r = std::sqrt(std::fabs(value)) / m_arr.scaleA / 0.0098;
  return value < 0 ? -r : r;
}

void CMWinVospDlg::ScaleEdge(double& resistance, double& fifth) const {
  if (m_arr.scaleA == 1) return;
  resistance *= m_arr.scaleB;
  fifth *= m_arr.scaleB;
}

bool CMWinVospDlg::IsFirstVoltClassNode(long lnode) const {
  const std::vector<int>& v = m_arr.voltClass;
  return nSystem == 5 && m_nVariant > 0 && lnode >= 0 && size_t(lnode) < v.size() && v[size_t(lnode)] == 1;
}

double CMWinVospDlg::PhaseFactor() {
  return kPhase;
}

double CMWinVospDlg::LineFactor() {
  return kLine;
}

bool CMWinVospDlg::ReadVoltClasses() {
  SolverArrays& a = m_arr;
  a.voltClass.assign(size_t(a.maxLnode) + 2, 0);
  if (!HasTableColumn(pNetDB, "comcons", "VOLTNOM")) return true;
  TypedRows t(pNetDB, "SELECT LNODE, VOLTNOM FROM comcons WHERE LNODE Is Not Null AND VOLTNOM Is Not Null",
              "LL");
  if (!t.Open()) return false;
  while (t.Next()) {
    long l = t.Long(0);
    if (l >= 1 && l <= a.maxLnode) a.voltClass[size_t(l)] = int(t.Long(1)) + 1;
  }
  return true;
}

bool CMWinVospDlg::ReadSewerPipes(int component) {
  SolverArrays& a = m_arr;
  a.pipeOf.assign(size_t(a.edgeCount) + 1, -1);
  a.pipes.clear();
  // The pipe of each branch edge: its diameter and the invert levels of the branch's two ends; a
  // branch of several sections has their length (the ends' levels are the branch's).
  TypedRows t(
      pNetDB,
      "SELECT ledge.NLEDGE, branch.NBRANCH, Max(site.DIAM), Sum(site.LENGTH), Max(x1.GEODH), Max(x2.GEODH) "
      "FROM (((branch INNER JOIN nodext AS x1 ON branch.NUMNODE=x1.NUMNODE AND branch.NBRANCH=x1.NBRANCH) "
      "INNER JOIN nodext AS x2 ON branch.ANUMNODE=x2.NUMNODE AND branch.NBRANCH=x2.NBRANCH) INNER JOIN site "
      "ON "
      "branch.NBRANCH=site.NBRANCH) INNER JOIN ledge ON branch.NBRANCH=ledge.NBRANCH WHERE ledge.FLAGB=0 AND "
      "ledge.GLCOMP=" +
          Num(component) + " GROUP BY ledge.NLEDGE, branch.NBRANCH ORDER BY branch.NBRANCH",
      "LLDDDD");
  if (!t.Open()) return false;
  while (t.Next()) {
    auto e = a.edgeIndex.find(t.Long(0));
    if (e == a.edgeIndex.end()) continue;
    SolverArrays::SewerPipe p;
    p.nbranch = t.Long(1);
    p.diam = t.Real(2);
    p.length = t.Real(3);
    p.geodh1 = t.Real(4);
    p.geodh2 = t.Real(5);
    a.pipeOf[size_t(e->second)] = long(a.pipes.size());
    a.pipes.push_back(p);
  }
  return true;
}

void CMWinVospDlg::SewerFlowSection(long e, double q) {
  SolverArrays& a = m_arr;
  if (e < 0 || size_t(e) >= a.pipeOf.size() || a.pipeOf[size_t(e)] < 0) return;
  SolverArrays::SewerPipe& p = a.pipes[size_t(a.pipeOf[size_t(e)])];
  p.velocity = p.filling = 0;
  if (q == 0 || p.length <= 0 || p.diam <= 0) return;
  // Diameters in millimetres, flows in cubic metres an hour.
  CSewerSection section(p.diam * 0.001, std::fabs((p.geodh1 - p.geodh2) / p.length));
  section.Solve(std::fabs(q) / 3600);
  p.velocity = section.Velocity();
  p.filling = section.Filling();
}

bool CMWinVospDlg::StoreKindResults(CDatabNet* db) {
  SolverArrays& a = m_arr;
  if (IsSystemKanal(nSystem) && !a.pipes.empty() && HasTableColumn(db, "site", "VELOCITY") &&
      HasTableColumn(db, "site", "INFILL")) {
    RowUpdater sites(db, "UPDATE site SET VELOCITY=?, INFILL=? WHERE NBRANCH=?", 2, 1);
    for (const auto& p : a.pipes)
      if (!sites.Run({p.velocity, p.filling}, {p.nbranch})) return false;
  }
  if (nSystem == 2 && !a.outletHeads.empty()) {
    // Each consumer at an outlet node takes the flow its own resistance lets out at the node's
    // head, row by row (a node's consumers stand in one row per inner edge, with one LNODE and
    // NUMNODE), stored as the single column holds it; one without a resistance has no flow of its
    // own to give and keeps none of an earlier calculation.
    for (const auto& [lnode, head] : a.outletHeads)
      if (!ExecForm(db, "UPDATE comcons SET CalcLoad=CSng(" + CString(head < 0 ? "-" : "") + "Sqr(" +
                            Real(std::fabs(head)) + "/RES)) WHERE LNODE=" + Num(lnode) + " AND RES>0") ||
          !ExecForm(db, "UPDATE comcons SET CalcLoad=Null WHERE LNODE=" + Num(lnode) +
                            " AND (RES Is Null OR RES<=0)"))
        return false;
  }
  return true;
}

CString CMWinVospDlg::TypeColumn(CDatabNet* db) const {
  CString c = nSystem == 3 ? "GASTYPE" : nSystem == 5 ? "ELTYPE" : IsSystemKanal(nSystem) ? "SEWTYPE" : "";
  if (!c.IsEmpty() && !HasTableColumn(db, "glcomp" + m_strCC, c)) c.Empty();
  return c;
}
