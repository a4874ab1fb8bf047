// The calculation inputs of sources and consumers: their working values from the winter or the
// summer columns, and the load a heat source's flow brings to the consumer that feeds it.
#include "ServiceQueries.h"
#include "oradsy/Services.h"
#include "semvolt/CurBases.h"

// Regime 1 takes the winter columns and every other value the summer ones. The statement has no
// WHERE, so each row of SOURCE is overwritten, and the result is true only for DBNET_DONE.
extern "C" bool CalcVosprSource(CDatabNet* db, CDatabNet*, int regime) {
  if (!db) return false;
  return db->ExecuteSQLNet(regime == 1
                               ? "UPDATE SOURCE SET SOURCE.QWORK=SOURCE.QWINTER,SOURCE.POUT=SOURCE.POUTW"
                               : "UPDATE SOURCE SET SOURCE.QWORK=SOURCE.QSUMMER,SOURCE.POUT=SOURCE.POUTS") ==
         DBNET_DONE;
}

extern "C" bool CalcVosprConsum(CDatabNet* db, CDatabNet*, int regime) {
  if (!db) return false;
  return db->ExecuteSQLNet(
             regime == 1
                 ? "UPDATE CONSUMER SET CONSUMER.LOAD=CONSUMER.QWINTER,CONSUMER.HKNOWN=CONSUMER.PINW"
                 : "UPDATE CONSUMER SET CONSUMER.LOAD=CONSUMER.QSUMMER,CONSUMER.HKNOWN=CONSUMER.PINS") ==
         DBNET_DONE;
}

// False for the eight listed kinds, true for every other value, 0 included.
extern "C" bool SetVospraCalc(BYTE kind) {
  for (BYTE k : {4, 7, 10, 30, 31, 32, 33, 34})
    if (kind == k) return false;
  return true;
}

// The load is the flow divided by OTOPN of the SPECFLOW row that the source's CODSPF names: flow
// 50 with OTOPN 12.5 gives 4. On a return of 0 the caller's load is left untouched.
extern "C" int CalcSourceLoad(long sourceNode, float flow, float& load) {
  CDatabNet* db = GetCurDB(CBS_NET);
  if (!db) return 0;
  CString sql;
  sql.Format("SELECT CODSPF AS [VALUE] FROM SOURCE WHERE NUMNODE=%ld", sourceNode);
  long code = 0;
  if (!oradsy::ValueLong(db, sql, &code)) return 0;
  sql.Format("SELECT OTOPN AS [VALUE] FROM SPECFLOW WHERE CODSPF=%d", static_cast<int>(code));
  double heating = 0;
  if (!oradsy::ValueDouble(db, sql, &heating)) return 0;
  const float value = static_cast<float>(heating);
  // Tested after the narrowing to float, since that is the divisor: a double too small for a float
  // also counts as zero here.
  if (value == 0.0f) return 0;
  load = flow / value;
  return 1;
}
