// The resistances of many sites at once: the progress window with Cancel, the per-system inputs
// of the resistance object, and the calculation components marked for recalculation. The run
// writes in one transaction over the network base and the calculation base (the caller's where it
// has one open; one connection where the calculation base's tables join the network base's): a
// failure, a refused commit or a Cancel leaves every row as it was.
#include "FormRows.h"
#include "ServiceQueries.h"
#include "oradsy/ServiceResource.h"
#include "oradsy/Services.h"
#include "ruvalk/Ruvalk.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/CurBases.h"
#include "ui/CWinApp.h"

namespace {

// Columns of COMPAR as numbers; false when the table cannot be read or has no row.
bool ReadComparValues(CDatabNet* db, const char* columns, int count, double* out) {
  oradsy::Rows rows;
  if (!oradsy::ReadRows(db, CString("SELECT ") + columns + " FROM COMPAR", count, rows) || rows.empty())
    return false;
  for (int i = 0; i < count; ++i) out[i] = std::atof(rows[0][size_t(i)].GetString());
  for (int i = 0; i < count; ++i)
    if (rows[0][size_t(i)].IsEmpty()) out[i] = 0;
  return true;
}

// The ground heights of the two ends of a branch (NODEXT.GEODH): the first into h1 while it is 0.
bool ReadBranchHeights(CDatabNet* db, long branch, float* h1, float* h2) {
  *h1 = *h2 = 0;
  CString sql;
  sql.Format("SELECT GEODH FROM NODEXT WHERE NBRANCH=%ld", branch);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(db, sql, 1, rows)) return false;
  for (const auto& r : rows) {
    const float h = float(std::atof(r[0].GetString()));
    if (*h1 == 0)
      *h1 = h;
    else
      *h2 = h;
  }
  return true;
}

// One site of systems 3 to 5 with its inputs; false ends the run.
bool CalcOtherSystem(CLedgeRes& res, CDatabNet* db, BYTE system, bool first) {
  if (system == 3 && first) {
    double v[6] = {};
    if (!ReadComparValues(db, "ROl, ROm, ROh, Nl, Nm, Nh", 6, v)) return false;
    res.ROl[0] = float(v[0]);
    res.ROm[0] = float(v[1]);
    res.ROh[0] = float(v[2]);
    res.Nl[0] = float(v[3]);
    res.Nm[0] = float(v[4]);
    res.Nh[0] = float(v[5]);
  }
  if (system == 4) {
    double v[6] = {};
    oradsy::Rows rows;
    if (!oradsy::ReadRows(db, "SELECT * FROM COMPAR", 0, rows)) return false;
    const bool group = ReadComparValues(db, "AmaxQ, WmaxQ, RmaxQ, K1n, K2n, Dn", 6, v);
    if (!group || v[3] == 0 || v[4] == 0) {
      AfxMessageBox(" Compar - ComparAmaxQ", MB_ICONEXCLAMATION);
      return false;
    }
    res.AmaxQ = float(v[0]);
    res.WmaxQ = float(v[1]);
    res.RmaxQ = float(v[2]);
    res.K1n = float(v[3]);
    res.K2n = float(v[4]);
    res.Dn = int(v[5]);
  }
  res.ReadSite(system, 0, 0, false);
  if (system == 4) {
    if (res.m_fLength == 0.0f) AfxMessageBox(" SiteLength=0.0", MB_ICONEXCLAMATION);
    if (!ReadBranchHeights(db, res.m_nBranch, &res.m_fGeod1, &res.m_fGeod2)) return false;
  }
  return res.CalcRes(system);
}

}  // namespace

int oradsy::SiteResistances(CDatabNet* db, CDatabNet* classifier, const CString& filter, bool graph,
                            CDatabNet* edges) {
  if (!db) return 0;
  const BYTE system = oradsy::CurSystem();
  CString sql = "SELECT Count(*) AS [VALUE] FROM SITE";
  if (!filter.IsEmpty()) sql += " WHERE " + filter;
  long count = 0;
  if (!oradsy::ValueLong(db, sql, &count)) return 0;
  // One transaction over the network base and the calculation base (each the caller's where it has
  // one open). The calculation base's tables are written on the connection the caller gives for
  // them, else joined into the network base's transaction where the driver can (one connection, one
  // commit over both files), else in a transaction of the calculation base's own that commits only
  // when the network base would not refuse its commit.
  BasesTransaction trans;
  if (!trans.Begin(db)) return 0;
  CDatabNet* calc = nullptr;
  if (graph) {
    CDatabNet* calcBase = GetCurDB(CBS_CALC);
    calc = edges ? edges : calcBase ? trans.Join(db, calcBase) : nullptr;
    if (calcBase && !calc) return 0;
  }

  auto* progress = new CDialProgress(IDS_OR_SITE_RES);
  progress->CreateProgress(nullptr);
  CString status;
  status.LoadString(IDS_OR_SITE_RES_STATUS);
  progress->SetStatusText(status);
  progress->SetRange(0, int(count));
  progress->SetPos(0);

  int result = 1;
  {
    CLedgeRes res(db, true, filter);
    if (!graph) res.m_bReady = 0;  // the sites only: no edge is written
    res.m_nWalk = 1;
    res.m_pDbMat = classifier;
    res.m_pDbCalc = calc;
    if (!res.m_pSet) result = 0;
    int done = 0;
    const int step = count > 100 ? int(count / 100) : 1;
    bool first = true;
    while (result && !res.AtEnd()) {
      res.m_fRes = 0;
      if (system == 1 || system == 2) {
        // A site that cannot be read is left as it is; one whose resistance cannot be written
        // ends the run, which then changes nothing.
        if (res.ReadSite(system, 0, system == 2 ? 1 : 0, false) && !res.CalcRes(system)) result = 0;
      } else if (system >= 3 && system <= 5) {
        if (!CalcOtherSystem(res, db, system, first)) result = 0;
      }
      first = false;
      if (!result) break;
      res.NextSite();
      // The window moves, the interface is kept alive and Cancel is looked at a hundred times over
      // the run (a look at every site cost more than the site's own work).
      if (++done % step == 0 || done == count) {
        progress->SetPos(done);
        if (progress->CheckCancel()) result = 0;
      }
    }
  }
  progress->DestroyWindow();
  delete progress;
  if (!result) return 0;
  if (!graph) return trans.Commit() ? 1 : 0;
  // The components: marked on the calculation base's tables, where they are kept, inside the
  // run's transaction.
  CDatabNet* marks = calc ? calc : db;
  CorGlcomp(marks, system, 1);
  if (system == 1) CorGlcomp(marks, system, 2);
  return trans.Commit() ? 1 : 0;
}

extern "C" int CalcResSitLedgFilter(CDatabNet* db, CDatabNet* classifier, CString filter) {
  return oradsy::SiteResistances(db, classifier, filter, true);
}

extern "C" int CalcResSitLedg(CDatabNet* db, CDatabNet* classifier) {
  return CalcResSitLedgFilter(db, classifier, "");
}
