// The water loads of consumers from their inhabitants and the consumption norm, then the
// hydraulic calculation brought up to date (combined consumer rows, their connection, the
// boundary step, the marked components and the automatic recalculation).
#include <cstdlib>

#include "FormRows.h"
#include "ServiceQueries.h"
#include "nostrel/Nostrel.h"
#include "oradsy/ServiceResource.h"
#include "oradsy/Services.h"
#include "ui/CWinApp.h"

namespace {

struct WaterCoefs {
  double alfMin = 0, alfMax = 0, betMin = 0, betMax = 0, kMin = 0, kMax = 0;
  int regime = 0;
};

// The coefficients of COMPAR: false when they cannot be read (always in a heat network), or,
// after the message, when the group is missing or alfMin is 0.
bool ReadWaterCoefs(CDatabNet* db, WaterCoefs* c) {
  if (oradsy::CurSystem() == 1) return false;
  oradsy::Rows rows;
  if (!oradsy::ReadRows(db, "SELECT REGIME FROM COMPAR", 1, rows) || rows.empty()) return false;
  c->regime = std::atoi(rows[0][0].GetString());
  oradsy::Rows group;
  bool read =
      oradsy::ReadRows(db, "SELECT alfMin, alfMax, betMin, betMax, Kmin, Kmax FROM COMPAR", 6, group) &&
      !group.empty();
  if (read) {
    double* v[6] = {&c->alfMin, &c->alfMax, &c->betMin, &c->betMax, &c->kMin, &c->kMax};
    for (int i = 0; i < 6; ++i) *v[i] = std::atof(group[0][size_t(i)].GetString());
  }
  if (!read || c->alfMin == 0.0) {
    AfxMessageBox("Compar- add ComparAlfMin,ComparAlfMax,ComparBetMin,ComparBetMax,ComparKmin,ComparKmax",
                  MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

}  // namespace

extern "C" bool CorrConsComcLoad(CDatabNet* db, CString filter, BYTE system, float norm) {
  if (!db) return false;
  CString sql = "SELECT Count(*) AS [VALUE] FROM consumer";
  if (!filter.IsEmpty()) sql += " WHERE " + filter;
  long count = 0;
  if (!oradsy::ValueLong(db, sql, &count)) return false;
  sql = "SELECT CODCONS, NUMINHAB FROM CONSUMER";
  if (!filter.IsEmpty()) sql += " WHERE " + filter;
  oradsy::Rows rows;
  if (!oradsy::ReadRows(db, sql + " ORDER BY SUPPL_WAT", 2, rows)) return false;

  oradsy::OwnTransaction trans(db);
  if (!trans.Begun()) return false;
  auto* progress = new CDialProgress(0);
  progress->CreateProgress(nullptr);
  CString text;
  text.LoadString(IDS_OR_CONS_LOAD);
  progress->SetWindowText(text);
  text.LoadString(IDS_OR_CONS_LOAD_STATUS);
  progress->SetStatusText(text);
  progress->SetRange(0, int(count));
  progress->SetPos(0);
  bool ok = true;
  WaterCoefs coefs;
  for (size_t i = 0; i < rows.size() && ok; ++i) {
    if (i == 0 && !ReadWaterCoefs(db, &coefs)) {
      ok = false;
      break;
    }
    const int inhabitants = std::atoi(rows[i][1].GetString());
    const float minLoad = float(inhabitants * coefs.alfMin * coefs.betMin * norm * coefs.kMin / 24000);
    const float maxLoad = float(inhabitants * coefs.alfMax * coefs.betMax * norm * coefs.kMax / 24000);
    // A regime other than 1 or 2 leaves the working load as it was.
    CString load = "CONSUMER.LOAD";
    if (coefs.regime == 1 || coefs.regime == 2)
      load.Format("%f", double(coefs.regime == 1 ? minLoad : maxLoad));
    CString update;
    update.Format(
        "UPDATE CONSUMER SET CONSUMER.LOADMIN=%f, CONSUMER.LOADMAX=%f,CONSUMER.LOAD=%s WHERE CODCONS=?",
        double(minLoad), double(maxLoad), load.GetString());
    CStringArray values;
    values.Add(rows[i][0]);
    CArray<int, int> asNumber;
    asNumber.Add(0);
    if (db->ExecuteBoundNet(update, values, asNumber) != DBNET_DONE) ok = false;
    progress->SetPos(int(i));
    if (progress->CheckCancel()) ok = false;
  }
  progress->DestroyWindow();
  delete progress;
  if (!trans.Finish(ok)) return false;

  {
    CDialWait wait;
    text.LoadString(IDS_OR_CONS_LOAD);
    wait.CreateWait(text);
    CWaitCursor cursor;
    FormCom(-1, system);
    ConnectConsum(system, -1, -1, 0);
    wait.DestroyWindow();
  }
  CWaitCursor cursor;
  VospraUstBound(-1, db, system);
  if (db->ExecuteSQLNet("UPDATE GLCOMP SET CALC = 1 WHERE GLCOMP <> 0 AND CALC = 2") != DBNET_DONE)
    return false;
  VospraCalcAutoAll(system);
  return true;
}
