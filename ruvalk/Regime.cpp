// Load regime changes and the bulk recalculation of consumers: loads for the chosen regime, design
// flows of a filtered set of consumers, the rebuilt calculation network, and the marks that tell
// the calculation which components to recalculate.
#include "Lookups.h"
#include "RuvalkText.h"
#include "nostrel/Nostrel.h"
#include "ruvalk/Ruvalk.h"
#include "semvolt/BasesTransaction.h"
#include "tolvar/ProgressDlg.h"
#include "ui/CWinApp.h"

namespace {

// The small window shown while the calculation network is rebuilt.
class CWaitWnd : public CDialog {
 public:
  CWaitWnd() {
    if (Create(IDD_RUVALK_WAIT, nullptr)) {
      SetWindowText(RuvalkText(IDS_RUVALK_CAPTION));
      ShowWindow(SW_SHOWNA);
    }
  }
  ~CWaitWnd() override {
    if (GetSafeHwnd()) DestroyWindow();
  }
};

// The base loads of a day type (1 working day, 2 Saturday, 3 Sunday, 4 holiday) and their graphs.
const char* const kDaySuffix[] = {"wo", "sa", "su", "nr"};

// Rebuilds the consumers of the calculation network of a system.
void Rebuild(CDatabNet* db, unsigned char type, int regime) {
  CWaitWnd wait;
  CWaitCursor cursor;
  FormCom(-1, type);
  ConnectConsum(type, regime, -1, 0);
  VospraUstBound(-1, db, type);
}

}  // namespace

extern "C" int CorGlcomp(CDatabNet* db, unsigned char type, unsigned char variant) {
  if (!db) return 0;
  CRGlcomp comp(db, type == 1 && variant == 2 ? "Glcompc" : "Glcomp");
  comp.m_strFilter = "GLCOMP>0 AND CALC>1";
  if (comp.OpenNet("", CRecordset::none, "", UINT(-1)) != 1) return 0;
  int result = 1;
  for (; !comp.IsEOF(); comp.MoveNext()) {
    comp.Edit();
    comp.m_CALC = 1;
    if (comp.UpdateNet(0) != 1) {
      result = 0;
      break;
    }
  }
  comp.Close();
  return result;
}

extern "C" int ChngRegim(CDatabNet* db, unsigned char mode, unsigned char type) {
  int day = 1;
  if (type == 2) {
    CCompar compar(db, "COMPAR");
    compar.RdCompar();
    if (compar.m_iTYPDAT >= 0) day = compar.m_TYPDAT;
  }
  if (mode == 3 && day >= 1 && day <= 4) {
    CString d = kDaySuffix[day - 1], upper = d;
    upper.MakeUpper();
    // The updated table leads the join (our driver updates the first table of a join; the rows
    // joined are the same).
    db->ExecuteJoinUpdate("consumer",
                          "(consumer INNER JOIN HG ON consumer.CODHG" + upper +
                              " = HG.CODHG) INNER JOIN COMPAR ON COMPAR.HCALC = HG.HOURG",
                          "consumer.LOAD = consumer.loadm" + d + "*HG.coefhg", "");
  } else if (mode == 1 || mode == 2) {
    // The loads of the regime: the minimal or the maximal load becomes the load the calculation takes.
    CRConsumer probe(db, "consumer");
    CString from = mode == 1 ? "MIN" : "MAX";
    if (type == 2 && probe.Has("LOAD" + from) >= 0)
      db->ExecuteSQLNet("UPDATE consumer SET consumer.LOAD = consumer.LOAD" + from);
    else if (type == 5 && probe.Has("LOAD" + from + "EL") >= 0)
      db->ExecuteSQLNet("UPDATE consumer SET consumer.LOADEL = consumer.LOAD" + from + "EL");
  }
  Rebuild(db, type, mode);
  CorGlcomp(db, type, mode);
  return 1;
}

extern "C" bool CorrConsComcFilter(CDatabNet* db, CDatabNet* db2, CString filter, unsigned char type) {
  long count = 0;
  {
    CString sql = "SELECT Count(*) AS [VALUE] FROM consumer";
    if (!filter.IsEmpty()) sql += " WHERE " + filter;
    CRConsCount counted(db, sql);
    if (counted.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
    if (!counted.IsEOF()) count = counted.m_VALUE;
    counted.Close();
  }
  CRConsumer rec(db, "CONSUMER");
  rec.m_strFilter = filter;
  rec.m_strSort = "CODSPF";
  if (rec.OpenNet("", CRecordset::none, "", UINT(-1)) != 1) return false;
  if (rec.IsEOF()) {
    rec.Close();
    return false;
  }
  if (!ReadSpecFlow(db)) {
    rec.Close();
    return false;
  }
  // The flows are written in one transaction: a failure, a cancel or a refused commit leaves every
  // flow as it was and the base outside the transaction (a caller's own transaction is joined).
  BasesTransaction transaction;
  if (db->CanTransact()) transaction.Begin(db);
  bool ok = true, cancelled = false;
  {
    CProgressDlg progress(0, 0, true);
    progress.Create(AfxGetMainWnd());
    progress.Show(RuvalkText(IDS_RUVALK_CAPTION), RuvalkText(IDS_RUVALK_FLOWS), 0, int(count));
    for (int i = 0; !rec.IsEOF(); ++i) {
      if (ClcGrealOneRec(db, db2, &rec, 1) != 1) {
        ok = false;
        break;
      }
      progress.SetPos(i);
      rec.MoveNext();
      if (progress.CheckCancelButton()) {
        cancelled = true;
        break;
      }
    }
    rec.Close();
    progress.DestroyWindow();
  }
  if (!ok || cancelled || !transaction.Commit()) return false;
  {
    int regime = -1;
    if (type == 1) {
      CCompar compar(db, "COMPAR");
      regime = compar.RdCompar();
    }
    Rebuild(db, type, regime);
  }
  if (db->ExecuteSQLNet("UPDATE GLCOMP SET CALC = 1 WHERE GLCOMP <> 0 AND CALC = 2") != 1) return false;
  if (type == 1 && db->ExecuteSQLNet("UPDATE GLCOMPC SET CALC = 1 WHERE GLCOMP <> 0 AND CALC = 2") != 1)
    return false;
  VospraCalcAutoAll(type);
  return true;
}
