// The recalculation after a passport write over the demo town (VOSPRA 1), on both engines: a
// section's resistance in the calculation edges of both pipe sides and both variants, the graph
// following a site's edit at once or when due, a failing hook reported with the write standing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DemoFormBases.h"
#include "DemoBasesTest.h"
#include "FormActGuard.h"
#include "DemoFormKinds.h"
#include "DemoSiteForms.h"
#include "DemoSqlite.h"
#include "nostrel/Nostrel.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "oradsy/ServiceResource.h"
#include "oradsy/Services.h"
#include "semvolt/CurBases.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::WhenShown;

namespace {

// The program of the test's site form: input type 2 with algorithm 4 (a calculated heat site),
// one level on SITE showing the site number and its resistance.
constexpr int kSiteCalcForm = 184;
constexpr int kSiteCalcSubForm = 18401;
// The program of the test's regime form (input type 9 on COMPAR).
constexpr int kRegimeForm = 189;
constexpr int kRegimeSubForm = 18911;

class DemoRecalc : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  using Rows = std::vector<std::vector<std::string>>;
  Rows Net(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  Rows Calc(const std::string& sql) { return Sql(File("calc.mdb"), sql); }
  double Num(const std::string& text) { return std::atof(text.c_str()); }
  // The form of a program on the demo's bases, over a table, as an entry opens it.
  static void OnBases(CInpPaspDlg& dlg, int program, const char* table) {
    demotest::SetFormBases(dlg);
    dlg.m_nCodProgram = static_cast<BYTE>(program);
    dlg.m_sTabl = table;
  }
  // The meta numbers of a table of the region and of a field of it.
  std::string MetaTable(const char* name) {
    auto r = Sql(File("main.mdb"), "SELECT Table_ID FROM MetaTable WHERE NUMREG=" + std::to_string(GetCurBaseNum()) +
                                       " AND TableName='" + name + "'");
    EXPECT_FALSE(r.empty()) << name;
    return r.empty() ? std::string("0") : r[0][0];
  }
  std::string MetaField(const std::string& table, const char* name) {
    auto r = Sql(File("main.mdb"), "SELECT Field_ID FROM MetaField WHERE NUMREG=" + std::to_string(GetCurBaseNum()) +
                                       " AND Table_ID=" + table + " AND FieldName='" + name + "'");
    EXPECT_FALSE(r.empty()) << name;
    return r.empty() ? std::string("0") : r[0][0];
  }
  // The regime form of the current region: input type 9 under the algorithm given, one level on
  // COMPAR (a table of one row without a key) showing REGIME.
  void WriteRegimeForm(int alg) {
    const std::string compar = MetaTable("compar"), regime = MetaField(compar, "REGIME");
    const std::string p = std::to_string(kRegimeForm), f = std::to_string(kRegimeSubForm), a = std::to_string(alg);
    for (const std::string& sql :
         {"INSERT INTO FORMINP (CODPROGRAM, NAMEINP, TYPINP, Numalg, COUNTFIRST) VALUES (" + p +
              ", 'Режим расчёта', 9, " + a + ", 0)",
          "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, COUNT, MAYDELETE, TABLE_ID, MAYADD, "
          "NUMALG, FICTLEVEL) VALUES (" + p + ", 1, 'Режим', 0, 0, 0, " + compar + ", 0, " + a + ", 0)",
          "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" + p +
              ", 1, 1, " + f + ", 'Режим', 1, " + a + ")",
          "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, WIDTHCNTRL, NoSee, "
          "NoCor) VALUES (" + f + ", 1, " + compar + ", " + regime + ", 'Режим', 2, '1.0', 4, 0, 0)"})
      ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  }
  // Runs the regime form: keeps the regime it shows, types another and finishes (a form left open
  // is cancelled).
  CString RunRegimeForm(CInpPaspDlg& dlg, const char* typed) {
    OnBases(dlg, kRegimeForm, "compar");
    int system = 1;  // the base's kind, as the entries give it
    GetKeyValue(-1, "", "SYSTEM", 1, system);
    dlg.m_nSystem = static_cast<BYTE>(system);
    dlg.m_nKeys = 0;
    dlg.m_nFormMode = 1;
    CString shown;
    WhenShown(dlg, [&] {
      const EndOnFatalFailure guard(dlg);
      CWnd* edit = dlg.GetDlgItem(dlg.ColCtrlId(0));
      ASSERT_NE(edit, nullptr);
      edit->GetWindowText(shown);
      edit->SetFocus();
      edit->SendMessage(EM_SETSEL, 0, -1);
      ulm::testing::TypeText(edit->m_hWnd, typed);
      Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
      if (StillOpen(dlg)) Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    RunPassportForm(dlg);
    return shown.Trim();
  }
  // A branch with one site on each pipe side.
  std::string OneSiteBranch() {
    auto rows = Net("SELECT NBRANCH FROM site GROUP BY NBRANCH HAVING COUNT(*)=2 ORDER BY NBRANCH");
    EXPECT_FALSE(rows.empty());
    return rows.empty() ? std::string("0") : rows[0][0];
  }
  double EdgeRes(const char* table, const std::string& branch, int flagb) {
    auto rows = Calc(std::string("SELECT RES FROM ") + table + " WHERE NBRANCH=" + branch +
                     " AND FLAGB=" + std::to_string(flagb));
    return rows.empty() ? -1 : Num(rows[0][0]);
  }
  // The component marks of the components of a branch's pipe edges, per variant.
  std::string Marks(const std::string& branch) {
    std::string out;
    for (const char* cc : {"", "c"}) {
      auto rows = Calc(std::string("SELECT g.CALC FROM glcomp") + cc + " g WHERE g.GLCOMP IN (SELECT n.GLCOMP FROM lnode" +
                       cc + " n INNER JOIN ledge" + cc + " e ON e.LNODE=n.LNODE WHERE e.NBRANCH=" + branch +
                       " AND e.FLAGB<=2) ORDER BY g.GLCOMP");
      for (auto& r : rows) out += r[0] + " ";
      out += "/";
    }
    return out;
  }
  // The edges labelled by their network nodes (in order: orientation aside), branch, kind and
  // resistance to five digits; the calculation nodes by network node and kind.
  std::multiset<std::string> Graph() {
    std::multiset<std::string> out;
    for (const char* cc : {"", "c"}) {
      for (auto& r : Calc(std::string("SELECT l1.NUMNODE, l2.NUMNODE, e.NBRANCH, e.FLAGB, e.RES FROM ledge") + cc +
                          " e INNER JOIN lnode" + cc + " l1 ON e.LNODE=l1.LNODE INNER JOIN lnode" + cc +
                          " l2 ON e.ALNODE=l2.LNODE")) {
        char res[32];
        std::snprintf(res, sizeof res, "%.5g", Num(r[4]));
        out.insert(std::string(cc) + std::min(r[0], r[1]) + "-" + std::max(r[0], r[1]) + "/" + r[2] + "/" + r[3] +
                   "/" + res);
      }
      for (auto& r : Calc(std::string("SELECT NUMNODE, FL FROM lnode") + cc)) out.insert(std::string(cc) + r[0] + ":" + r[1]);
    }
    return out;
  }
  // The test's site form in the city base, its columns from the region's meta description.
  void WriteSiteCalcForm() {
    const std::string site = MetaTable("site");
    auto field = [&](const char* name) { return MetaField(site, name); };
    CDatabNet* city = GetCurDB(CBS_CITY);
    const std::string p = std::to_string(kSiteCalcForm), f = std::to_string(kSiteCalcSubForm);
    for (const std::string& sql :
         {"INSERT INTO FORMINP (CODPROGRAM, NAMEINP, TYPINP, Numalg, COUNTFIRST) VALUES (" + p +
              ", 'Гидравлика участка', 2, 4, 0)",
          "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, COUNT, MAYDELETE, TABLE_ID, MAYADD, "
          "NUMALG, FICTLEVEL) VALUES (" + p + ", 1, 'Участок', 0, 0, 1, " + site + ", 1, 4, 0)",
          "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" + p +
              ", 1, 1, " + f + ", 'Сопротивление', 1, 4)",
          "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, WIDTHCNTRL, NoSee, "
          "NoCor) VALUES (" + f + ", 1, " + site + ", " + field("NSITE") + ", 'Номер участка', 2, '3.0', 4, 0, 1)",
          "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, WIDTHCNTRL, NoSee, "
          "NoCor) VALUES (" + f + ", 2, " + site + ", " + field("RES") + ", 'Сопротивление', 2, '12.8', 12, 0, 0)"})
      ASSERT_EQ(city->ExecuteSQLNet(sql.c_str()), 1) << sql;
  }
  // The form of the branch's site on pipe side 1 prepared as an entry prepares it.
  void Prepare(CInpPaspDlg& dlg, const std::string& branch) {
    OnBases(dlg, kSiteCalcForm, "site");
    const std::string keys[3][2] = {{"NBRANCH", branch}, {"TFB", "1"}, {"NSITE", "1"}};
    for (int i = 0; i < 3; ++i) {
      dlg.m_asKeyField[i] = keys[i][0].c_str();
      dlg.m_asKeyVal[i] = keys[i][1].c_str();
      dlg.m_asKeyIn[i] = keys[i][1].c_str();
    }
    dlg.m_nKeys = 3;
    dlg.m_nFormMode = 1;
    dlg.m_nSymSite = 1;
    dlg.m_bSiteChanged = TRUE;
  }
  // Runs the form, types the resistance and finishes it.
  void WriteRes(CInpPaspDlg& dlg, const char* res) {
    WhenShown(dlg, [&] {
      const EndOnFatalFailure guard(dlg);
      CWnd* edit = dlg.GetDlgItem(dlg.ColCtrlId(1));
      ASSERT_NE(edit, nullptr);
      edit->SetFocus();
      edit->SendMessage(EM_SETSEL, 0, -1);
      ulm::testing::TypeText(edit->m_hWnd, res);
      Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
      if (StillOpen(dlg)) Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    RunPassportForm(dlg);
  }
  // A table of the form with its key values.
  static void Key(CInpPaspDlg& dlg, const char* table, std::vector<std::pair<const char*, std::string>> fields) {
    auto* key = new CTableKey;
    key->m_sTabl = table;
    for (auto& [f, v] : fields) {
      key->m_asKeyField[key->m_nKey] = f;
      key->m_asKeyVal[key->m_nKey] = v.c_str();
      key->m_abKeyType[key->m_nKey++] = 2;
    }
    dlg.m_listKey.AddTail(key);
  }
};

}  // namespace

// The resistance of a site reaches every edge of the branch's pipes there is, in both variants: an
// edge missing on one side no longer keeps the other side and the second variant at the old value.
TEST_F(DemoRecalc, ASitesResistanceReachesEveryEdgeOfBothSidesAndBothVariants) {
  ASSERT_EQ(VospraForm(1, 0, true), 0);
  const std::string b = OneSiteBranch();
  const double before = EdgeRes("ledge", b, 2);
  ASSERT_GT(before, 0);
  Exec(File("calc.mdb"), "DELETE FROM ledge WHERE NBRANCH=" + b + " AND FLAGB=1");
  CInpPaspDlg dlg;
  dlg.m_pDBNet = GetCurDB(CBS_NET);
  Key(dlg, "SITE", {{"NBRANCH", b}, {"TFB", "1"}, {"NSITE", "1"}});
  dlg.m_nSystem = 1;
  dlg.m_nSymSite = 1;
  dlg.m_fRes = 0.00125f;

  // Without the calculation graph nothing is read or written.
  dlg.m_nVospra = 0;
  EXPECT_TRUE(dlg.WrSiteLedgeRes());
  EXPECT_TRUE(dlg.ReadSiteLedge());
  EXPECT_EQ(dlg.m_nLedgeNode, 0);
  EXPECT_FLOAT_EQ(dlg.m_fRes, 0.0f);
  EXPECT_DOUBLE_EQ(EdgeRes("ledge", b, 2), before);

  dlg.m_nVospra = 1;
  dlg.m_fRes = 0.00125f;
  EXPECT_TRUE(dlg.WrSiteLedgeRes());
  EXPECT_NEAR(EdgeRes("ledge", b, 2), 0.00125, 1e-9);
  EXPECT_NEAR(EdgeRes("ledgec", b, 1), 0.00125, 1e-9);
  EXPECT_NEAR(EdgeRes("ledgec", b, 2), 0.00125, 1e-9);
  EXPECT_EQ(EdgeRes("ledge", b, 1), -1);

  // The side without its first-variant edge: no node, and the second variant is not read.
  EXPECT_TRUE(dlg.ReadSiteLedge());
  EXPECT_EQ(dlg.m_nLedgeNode, 0);
  EXPECT_EQ(dlg.m_nLedgeNodeC, 0);
  // The other side: both nodes and the first variant's resistance.
  dlg.SetKeyVal("SITE", "TFB", "2");
  EXPECT_TRUE(dlg.ReadSiteLedge());
  EXPECT_EQ(std::to_string(dlg.m_nLedgeNode),
            Calc("SELECT LNODE FROM ledge WHERE NBRANCH=" + b + " AND FLAGB=2")[0][0]);
  EXPECT_EQ(std::to_string(dlg.m_nLedgeNodeC),
            Calc("SELECT LNODE FROM ledgec WHERE NBRANCH=" + b + " AND FLAGB=2")[0][0]);
  EXPECT_NEAR(dlg.m_fRes, 0.00125, 1e-9);
  // A key that is no number reads nothing.
  dlg.SetKeyVal("SITE", "NBRANCH", "1 OR 1=1");
  EXPECT_FALSE(dlg.ReadSiteLedge());
  EXPECT_FALSE(dlg.WrSiteLedgeRes());

  // Components waiting for a calculation (2) are marked 1; the connection mark and others stay.
  Exec(File("calc.mdb"), "UPDATE glcomp SET CALC=2");
  Exec(File("calc.mdb"), "UPDATE glcompc SET CALC=3");
  EXPECT_TRUE(dlg.MarkGlcompRecalc());
  EXPECT_EQ(Calc("SELECT CALC FROM glcomp WHERE GLCOMP=0")[0][0], "2");
  for (auto& r : Calc("SELECT CALC FROM glcomp WHERE GLCOMP<>0")) EXPECT_NE(r[0], "2");
  for (auto& r : Calc("SELECT CALC FROM glcompc")) EXPECT_EQ(r[0], "3");
  m_boxes->Clear();  // the automatic calculation of the second regime finds nothing marked
  dlg.FreeLists();
}

// A pipe of several sections: its edge takes the site's new resistance plus what the pipe's other
// sections hold (the forming's sum), never the one section's resistance alone.
TEST_F(DemoRecalc, ASectionsResistanceGivesItsPipesEdgeTheSumOfItsSections) {
  ASSERT_EQ(VospraForm(1, 0, true), 0);
  auto rows = Net("SELECT NBRANCH FROM site WHERE TFB=1 GROUP BY NBRANCH HAVING COUNT(*)=2 ORDER BY NBRANCH");
  ASSERT_FALSE(rows.empty());
  const std::string b = rows[0][0];
  Exec(File("network.mdb"), "UPDATE site SET RES=0.002 WHERE NBRANCH=" + b + " AND NSITE<>1");
  CInpPaspDlg dlg;
  dlg.m_pDBNet = GetCurDB(CBS_NET);
  Key(dlg, "SITE", {{"NBRANCH", b}, {"TFB", "1"}, {"NSITE", "1"}});
  dlg.m_nSystem = 1;
  dlg.m_nSymSite = 1;
  dlg.m_nVospra = 1;
  dlg.m_fRes = 0.00125f;
  EXPECT_TRUE(dlg.WrSiteLedgeRes());
  for (int side : {1, 2}) {
    SCOPED_TRACE(side);
    EXPECT_NEAR(EdgeRes("ledge", b, side), 0.00325, 1e-8);
    EXPECT_NEAR(EdgeRes("ledgec", b, side), 0.00325, 1e-8);
  }
  dlg.FreeLists();
}

// A branch of several lines (a network of system 5): each line's edge is re-formed after the site is
// written, not the first edge found alone. Here the branch's two pipes stand for two lines, each
// edge in a component of its own: both components are marked.
TEST_F(DemoRecalc, EveryLineOfABranchIsReformedAfterItsSiteIsWritten) {
  ASSERT_EQ(VospraForm(1, 0, true), 0);
  const std::string b = OneSiteBranch();
  // The second pipe's edge put in a component of its own, as a second line's edge is.
  const std::string second = Calc("SELECT LNODE FROM ledge WHERE NBRANCH=" + b + " AND FLAGB=2")[0][0];
  const std::string other = std::to_string(std::atoi(Calc("SELECT MAX(GLCOMP) FROM glcomp")[0][0].c_str()) + 1);
  Exec(File("calc.mdb"), "INSERT INTO glcomp (GLCOMP, CALC) VALUES (" + other + ", 0)");
  Exec(File("calc.mdb"), "UPDATE lnode SET GLCOMP=" + other + " WHERE LNODE=" + second);
  const auto comps = Calc("SELECT DISTINCT n.GLCOMP FROM lnode n INNER JOIN ledge e ON e.LNODE=n.LNODE WHERE e.NBRANCH=" + b);
  // With the hooks at once, and in the deferred correction of the line entries.
  for (const bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "deferred" : "at once");
    Exec(File("calc.mdb"), "UPDATE glcomp SET CALC=0 WHERE GLCOMP<>0");
    CInpPaspDlg dlg;
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    Key(dlg, "SITE", {{"NBRANCH", b}, {"TFB", "1"}, {"NSITE", "1"}});
    dlg.m_nSystem = 5;
    dlg.m_nVospra = 1;
    dlg.m_nTypInp = 2;
    dlg.m_nNumAlg = 7;
    dlg.m_nInpNumAlg = 7;
    dlg.m_asKeyValText[0] = b.c_str();
    dlg.m_nFormMode = 1;
    dlg.m_bSiteChanged = TRUE;
    dlg.m_bCorrNow = 1;
    EXPECT_TRUE(deferred ? dlg.CorrGlcompAfter("SITE") : dlg.CalcAfterWrTabl("SITE"));
    std::string marks;
    for (auto& c : comps) marks += Calc("SELECT CALC FROM glcomp WHERE GLCOMP=" + c[0])[0][0] + " ";
    EXPECT_EQ(marks.find('0'), std::string::npos) << marks << " of " << comps.size();
    EXPECT_EQ(m_boxes->Count(), 0);
    m_boxes->Clear();
    dlg.FreeLists();
  }
}

// A site's resistance written through its passport: with the hooks run at once the graph equals a
// fresh forming and the component is marked; without them the correction is only due, and the
// deferred correction catches up.
TEST_F(DemoRecalc, ASitesEditReachesTheGraphAtOnceOrWhenDue) {
  ASSERT_NO_FATAL_FAILURE(WriteSiteCalcForm());
  ASSERT_EQ(VospraForm(1, 0, true), 0);
  const std::string b = OneSiteBranch();
  Exec(File("calc.mdb"), "UPDATE glcomp SET CALC=0 WHERE GLCOMP<>0");
  Exec(File("calc.mdb"), "UPDATE glcompc SET CALC=0 WHERE GLCOMP<>0");
  {
    CInpPaspDlg dlg;
    EXPECT_EQ(dlg.m_nVospra, 1);  // the demo base keeps a calculation graph
    Prepare(dlg, b);
    dlg.m_bCorrNow = 1;
    WriteRes(dlg, "0.00321");
    EXPECT_TRUE(dlg.m_bWritten);
    EXPECT_EQ(dlg.m_bCorrPending, 0);
    EXPECT_EQ(dlg.m_bRecalcDone, 1);
    dlg.FreeLists();
  }
  for (int side : {1, 2}) {
    SCOPED_TRACE(side);
    EXPECT_NEAR(Num(Net("SELECT RES FROM site WHERE NBRANCH=" + b + " AND TFB=" + std::to_string(side))[0][0]),
                0.00321, 1e-7);
    EXPECT_NEAR(EdgeRes("ledge", b, side), 0.00321, 1e-7);
    EXPECT_NEAR(EdgeRes("ledgec", b, side), 0.00321, 1e-7);
  }
  EXPECT_EQ(Marks(b).find('0'), std::string::npos) << Marks(b);
  auto edited = Graph();
  ASSERT_EQ(VospraForm(1, 0, true), 0);
  EXPECT_EQ(edited, Graph());

  // Without the hooks: the resistance is in the edges, the correction only due.
  Exec(File("calc.mdb"), "UPDATE glcomp SET CALC=0 WHERE GLCOMP<>0");
  Exec(File("calc.mdb"), "UPDATE glcompc SET CALC=0 WHERE GLCOMP<>0");
  CInpPaspDlg dlg;
  Prepare(dlg, b);
  WriteRes(dlg, "0.00654");
  EXPECT_TRUE(dlg.m_bWritten);
  EXPECT_EQ(dlg.m_bCorrPending, 1);
  EXPECT_NEAR(EdgeRes("ledge", b, 2), 0.00654, 1e-7);
  EXPECT_NEAR(EdgeRes("ledgec", b, 1), 0.00654, 1e-7);
  EXPECT_EQ(Marks(b).find('1'), std::string::npos) << Marks(b);
  dlg.m_asKeyValText[0] = b.c_str();
  EXPECT_TRUE(dlg.CorrGlcompAfter("SITE"));
  EXPECT_EQ(dlg.m_bCorrPending, 0);
  EXPECT_EQ(Marks(b).find('0'), std::string::npos) << Marks(b);
  EXPECT_EQ(m_boxes->Count(), 0u);
  dlg.FreeLists();
}

// A group of heating branches given a new outer diameter on both pipes: every site written has its
// resistance worked out again from its own row and its pipes' calculation edges carry it, in both
// variants, as the bulk run gives them. A branch whose recalculation fails is told, its rows stay
// written, and the other branches are still recalculated.
TEST_F(DemoRecalc, AGroupsSitesGetTheirResistancesAndEdgesAsTheBulkRunGivesThem) {
  ASSERT_EQ(VospraForm(1, 0, true), 0);
  const auto one =
      Net("SELECT NBRANCH FROM site GROUP BY NBRANCH "
          "HAVING COUNT(*)=2 AND MIN(TFB)=1 AND MAX(TFB)=2 AND MAX(NSITE)=1 ORDER BY NBRANCH");
  ASSERT_GE(one.size(), 3u);
  const std::string b1 = one[0][0], b2 = one[1][0], b3 = one[2][0];
  const std::string in = "(" + b1 + "," + b2 + "," + b3 + ")";
  // Each branch with walls of its own, so that each site's resistance is its own row's.
  Exec(File("network.mdb"), "UPDATE site SET NFORM=2, OUTD=219, RES=0.5, WPIPE=6 WHERE NBRANCH IN " + in);
  Exec(File("network.mdb"), "UPDATE site SET WPIPE=8 WHERE NBRANCH=" + b2);
  ASSERT_EQ(CalcResSitLedgFilter(GetCurDB(CBS_NET), GetCurDB(CBS_META), "NBRANCH IN " + in), 1);
  const std::string sites =
      "SELECT NBRANCH, TFB, OUTD, RES FROM site WHERE NBRANCH IN " + in + " ORDER BY NBRANCH, TFB";
  const auto before = Net(sites);
  // The edges of both pipes of the two branches recalculated, in both variants.
  auto edges = [&] {
    std::vector<double> out;
    for (const char* table : {"ledge", "ledgec"})
      for (const std::string& b : {b1, b2})
        for (int side : {1, 2}) out.push_back(EdgeRes(table, b, side));
    return out;
  };
  // The third branch's resistance cannot be written: its recalculation fails.
  RefuseWrites(File("network.mdb"), "site", "UPDATE", "NEW.NBRANCH=" + b3 + " AND NEW.RES<>OLD.RES");
  CArray<long, long> group;
  for (const std::string& b : {b1, b3, b2}) group.Add(std::atol(b.c_str()));
  CInpPaspDlg dlg;
  OnBases(dlg, kSiteCalcForm, "SITE");
  dlg.m_nNumReg = GetCurBaseNum();
  dlg.m_nTypInp = 2;
  dlg.m_nSystem = 1;
  dlg.m_nSymSite = 1;
  dlg.m_nFormMode = 1;
  dlg.m_nVospra = 1;
  dlg.m_nNumAlg = 4;
  dlg.m_bLineForm = 1;
  dlg.m_bSiteChanged = TRUE;
  dlg.m_bGroupInp = 1;
  dlg.m_pGroupObj = &group;
  ASSERT_EQ(dlg.AddTablKey(std::atoi(MetaTable("site").c_str())), 1);
  dlg.SetKeyVal("SITE", "NBRANCH", b1.c_str());
  dlg.SetKeyVal("SITE", "TFB", "1");
  dlg.SetKeyVal("SITE", "NSITE", "1");
  ASSERT_EQ(dlg.OpenTabl("SITE"), 1);
  dlg.SetFieldVal("SITE", "OUTD", "325", 2);
  ASSERT_EQ(dlg.AddTablWrite("SITE", std::atoi(MetaTable("site").c_str())), 1);
  m_boxes->SetDefaultAnswer(IDOK);
  GetCurDB(CBS_NET)->m_blok.m_bQuiet = 1;
  ASSERT_EQ(dlg.WriteTabl(), 1);
  GetCurDB(CBS_NET)->m_blok.m_bQuiet = 0;
  EXPECT_TRUE(m_boxes->Shown("пересчёт после записи не выполнен"));
  m_boxes->Clear();
  const auto written = Net(sites);
  const auto graph = edges();
  ASSERT_EQ(written.size(), 6u);
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(written[i][0] + "/" + written[i][1]);
    EXPECT_EQ(Num(written[i][2]), 325);
    // The failed branch keeps its old resistance; the others have new ones.
    EXPECT_EQ(written[i][3] == before[i][3], written[i][0] == b3);
  }
  // The form is back at its own site.
  EXPECT_EQ(std::string(dlg.GetKeyVal("SITE", "NBRANCH").GetString()), b1);
  dlg.m_pGroupObj = nullptr;
  dlg.FreeLists();
  // The bulk run over the two recalculated branches changes nothing.
  AllowWrites(File("network.mdb"), "site");
  ASSERT_EQ(CalcResSitLedgFilter(GetCurDB(CBS_NET), GetCurDB(CBS_META), "NBRANCH IN (" + b1 + "," + b2 + ")"),
            1);
  const auto bulk = Net(sites);
  for (size_t i = 0; i < written.size(); ++i)
    if (written[i][0] != b3)
      EXPECT_NEAR(Num(written[i][3]), Num(bulk[i][3]), 1e-6 * Num(bulk[i][3])) << written[i][0];
  const auto bulkGraph = edges();
  for (size_t i = 0; i < graph.size(); ++i) {
    EXPECT_GT(bulkGraph[i], 0) << i;
    EXPECT_NEAR(graph[i], bulkGraph[i], 1e-6 * bulkGraph[i]) << i;
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// A hook refused by the calculation base: the write stands, the failure is said once and the
// correction stays due.
TEST_F(DemoRecalc, AFailingHookIsReportedAndLeavesTheCorrectionDue) {
  ASSERT_NO_FATAL_FAILURE(WriteSiteCalcForm());
  ASSERT_EQ(VospraForm(1, 0, true), 0);
  const std::string b = OneSiteBranch();
  RefuseWrites(File("calc.mdb"), "glcomp", "UPDATE");
  CInpPaspDlg dlg;
  Prepare(dlg, b);
  dlg.m_bCorrNow = 1;
  GetCurDB(CBS_CALC)->m_blok.m_bQuiet = 1;
  GetCurDB(CBS_NET)->m_blok.m_bQuiet = 1;
  WriteRes(dlg, "0.00777");
  GetCurDB(CBS_CALC)->m_blok.m_bQuiet = 0;
  GetCurDB(CBS_NET)->m_blok.m_bQuiet = 0;
  EXPECT_TRUE(dlg.m_bWritten);
  EXPECT_EQ(dlg.m_bCorrPending, 1);
  EXPECT_NEAR(Num(Net("SELECT RES FROM site WHERE NBRANCH=" + b + " AND TFB=1")[0][0]), 0.00777, 1e-7);
  bool said = false;
  for (auto& box : m_boxes->Boxes())
    if (box.text.find("EdSiteGlcomp2") != std::string::npos) said = true;
  EXPECT_TRUE(said);
  m_boxes->Clear();
  dlg.FreeLists();
}

// A regulator whose type the form changed reaches the graph as that type: the node is formed
// anew with its row (a flow regulator's edge holds its setting), where the type the form opened
// with went to the correction as the new type too and only the setting was looked at.
TEST_F(DemoRecalc, ARegulatorsNewTypeReachesTheGraph) {
  ASSERT_EQ(VospraForm(1, 0, true), 0);
  auto reg = Net("SELECT NEDGE, NUMNODE, TYPREG, REGVAL, MODEREG, WHEREBR, NBRANCH FROM regulat ORDER BY NEDGE");
  ASSERT_FALSE(reg.empty());
  ASSERT_EQ(reg[0][2], "2");
  const std::string edgeOf = "SELECT e.DEGR FROM ledge AS e INNER JOIN lnode AS l ON e.LNODE=l.LNODE "
                             "WHERE e.FLAGB=13 AND l.NUMNODE=" + reg[0][1];
  ASSERT_FALSE(Calc(edgeOf).empty());
  ASSERT_NE(Num(Calc(edgeOf)[0][0]), 99999);
  // The form's write has stored the new type.
  Exec(File("network.mdb"), "UPDATE regulat SET TYPREG=3 WHERE NEDGE=" + reg[0][0]);
  CInpPaspDlg dlg;
  OnBases(dlg, demo::kRegulatorForm, "regulat");
  dlg.m_nTypInp = 3;
  dlg.m_nNumAlg = 12;
  dlg.m_nSystem = 1;
  dlg.m_nVospra = 1;
  dlg.m_bCorrNow = 1;
  dlg.m_nFormMode = 1;
  dlg.m_nObjNum = std::atoi(reg[0][1].c_str());
  dlg.m_nRegEdge = std::atol(reg[0][0].c_str());
  dlg.m_fRegVal = dlg.m_fRegValOld = static_cast<float>(Num(reg[0][3]));
  dlg.m_aRegVal.TYPREG = 2;  // the type of the row as the form opened it
  dlg.m_nTypRegOld = 2;
  dlg.m_nTypReg = 3;  // the type chosen on the form
  dlg.m_nModeReg = dlg.m_nModeRegOld = std::atoi(reg[0][4].c_str());
  dlg.m_nWhereBr = dlg.m_nWhereBrOld = std::atoi(reg[0][5].c_str());
  dlg.m_nRegBranch = dlg.m_nRegBranchOld = std::atol(reg[0][6].c_str());
  EXPECT_TRUE(dlg.CalcAfterWrTabl("REGULAT"));
  EXPECT_EQ(dlg.m_strHookFailed, "");
  auto edge = Calc(edgeOf);
  ASSERT_FALSE(edge.empty());
  EXPECT_EQ(Num(edge[0][0]), 99999);
  for (auto& box : m_boxes->Boxes()) ADD_FAILURE() << box.text;
  m_boxes->Clear();
  dlg.FreeLists();
}

// How a source changed, worked out while its row is written: the kinds the graph's correction
// takes (2 state or operation, 3 priority, 4 fixed values, 1 a new working source).
TEST_F(DemoRecalc, ASourcesChangeKindFollowsWhatWasWritten) {
  struct Case {
    const char* what;
    BYTE system, formMode, stateNOld;
    std::vector<std::pair<const char*, const char*>> values;  // SOURCE fields written
    BYTE kind;
  } cases[] = {
      {"water, closed flow saved unchanged", 2, 1, 0, {{"WHATW", "1"}, {"FIXFLOW", "0"}, {"PRIOR", "1"}}, 0},
      {"water, priority changed", 2, 1, 0, {{"WHATW", "1"}, {"FIXFLOW", "0"}, {"PRIOR", "2"}}, 3},
      {"water, a fixed flow entered", 2, 1, 0, {{"WHATW", "1"}, {"FIXFLOW", "15"}, {"PRIOR", "1"}}, 2},
      {"water, new with a fixed flow", 2, 0, 0, {{"WHATW", "1"}, {"FIXFLOW", "15"}}, 1},
      {"water, new without a flow", 2, 0, 0, {{"WHATW", "1"}, {"FIXFLOW", "0"}}, 0},
      {"heat, state as the nominal but not as the current", 1, 1, 1, {{"STATEN", "1"}, {"PRIOR", "1"}}, 2},
      {"heat, state kept, HFIX changed", 1, 1, 0, {{"STATEN", "0"}, {"PRIOR", "1"}, {"HFIX", "40"}}, 4},
      {"lines, state changed", 5, 1, 0, {{"STATEC", "1"}, {"PRIOR", "1"}}, 2},
      {"lines, voltage changed", 5, 1, 0, {{"STATEC", "0"}, {"PRIOR", "1"}, {"VOLT", "10"}}, 4},
      {"lines, new working", 5, 0, 0, {{"STATEC", "1"}}, 1},
      {"system 3, new without work flow on a fixed flow", 3, 0, 0, {{"WHATOUT", "1"}, {"QWORK", "0"}}, 3},
      {"system 3, new with work flow on a fixed flow", 3, 0, 0, {{"WHATOUT", "1"}, {"QWORK", "5"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInpPaspDlg dlg;
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    dlg.m_nTypInp = 1;
    dlg.m_nInpNumAlg = 6;
    dlg.m_nSystem = c.system;
    dlg.m_nFormMode = c.formMode;
    dlg.m_nPriorOld = 1;
    dlg.m_nWhatOld = 1;
    dlg.m_nStateNOld = c.stateNOld;
    dlg.m_nStateCOld = 0;
    for (auto& [f, v] : c.values) dlg.SetFieldVal("SOURCE", f, v, 2);
    EXPECT_TRUE(dlg.SpecAlgWrTabl("source"));
    EXPECT_EQ(dlg.m_nSourceChange, c.kind);
    dlg.FreeLists();
  }
}

// A classifier row of a special flow changed: the consumers of that flow that stand at a node get
// their flows again (the filter once compared NUMNODE with NULL and chose nobody).
TEST_F(DemoRecalc, AChangedSpecialFlowCorrectsItsConsumersFlows) {
  auto cons = Net("SELECT CODCONS, GREAL FROM consumer WHERE NUMNODE IS NOT NULL AND CODSPF=1 ORDER BY CODCONS");
  ASSERT_FALSE(cons.empty());
  // A flow no calculation gives: the correction writes the consumer's flow anew.
  Exec(File("network.mdb"), "UPDATE consumer SET GREAL=12345 WHERE CODCONS='" + cons[0][0] + "'");
  CInpPaspDlg dlg;
  dlg.m_pDBNet = GetCurDB(CBS_NET);
  dlg.m_pDBCity = GetCurDB(CBS_CITY);
  Key(dlg, "SPECFLOW", {{"CODSPF", "1"}});
  dlg.m_nTypInp = 11;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 1;
  dlg.m_nFormMode = 1;
  dlg.m_nColCount = 1;
  dlg.m_asColValOld[0] = "0.4";
  dlg.m_asColVal[0] = "0.5";
  // Without the hooks now: only due.
  EXPECT_TRUE(dlg.CalcAfterWrTabl("specflow"));
  EXPECT_EQ(dlg.m_bCorrPending, 1);
  EXPECT_EQ(Num(Net("SELECT GREAL FROM consumer WHERE CODCONS='" + cons[0][0] + "'")[0][0]), 12345);
  dlg.m_bCorrNow = 1;
  EXPECT_TRUE(dlg.CalcAfterWrTabl("specflow"));
  EXPECT_EQ(dlg.m_bRecalcDone, 1);
  EXPECT_EQ(dlg.m_strHookFailed, "");
  EXPECT_NE(Num(Net("SELECT GREAL FROM consumer WHERE CODCONS='" + cons[0][0] + "'")[0][0]), 12345);
  // A key that is no number corrects nothing and says the step failed.
  dlg.SetKeyVal("SPECFLOW", "CODSPF", "0 OR 1=1");
  EXPECT_FALSE(dlg.CalcAfterWrTabl("specflow"));
  m_boxes->Clear();
  dlg.FreeLists();
}

// The town's section hydraulics form (its columns calculation data): a new formula, outer diameter
// and wall typed and finished on one pipe of a symmetric section; both pipes are written, both
// resistances worked out again and every edge of the section takes them; the graph's correction is
// due, and caught up it equals a fresh forming.
TEST_F(DemoRecalc, ASectionsHydraulicsReachBothPipesAndTheirEdges) {
  ASSERT_EQ(VospraForm(1, 0, true), 0);
  const std::string b = OneSiteBranch();
  const double old = Num(Net("SELECT RES FROM site WHERE NBRANCH=" + b + " AND TFB=1")[0][0]);
  CInpPaspDlg dlg;
  Prepare(dlg, b);
  dlg.m_nCodProgram = demo::kSiteCalcForm;
  dlg.m_bSiteChanged = FALSE;  // the sublevel itself makes its changed columns count
  dlg.m_asKeyValText[0] = b.c_str();
  WhenShown(dlg, [&] {
    const EndOnFatalFailure guard(dlg);
    const std::pair<int, const char*> typed[] = {{1, "2"}, {2, "219"}, {3, "6"}};
    for (const auto& [col, text] : typed) {
      CWnd* edit = dlg.GetDlgItem(dlg.ColCtrlId(col));
      ASSERT_NE(edit, nullptr);
      edit->SetFocus();
      edit->SendMessage(EM_SETSEL, 0, -1);
      ulm::testing::TypeText(edit->m_hWnd, text);
    }
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    if (StillOpen(dlg)) Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  RunPassportForm(dlg);
  ASSERT_TRUE(dlg.m_bWritten);
  EXPECT_EQ(dlg.m_bLineForm, 1);
  EXPECT_EQ(dlg.m_bCorrPending, 1);
  const auto sides = Net("SELECT TFB, NFORM, OUTD, WPIPE, RES FROM site WHERE NBRANCH=" + b + " ORDER BY TFB");
  ASSERT_EQ(sides.size(), 2u);
  const double res = Num(sides[0][4]);
  EXPECT_GT(std::abs(res - old), 1e-9);
  for (const auto& r : sides) {
    SCOPED_TRACE(r[0]);
    EXPECT_EQ(r[1] + " " + std::to_string(int(Num(r[2]))) + " " + std::to_string(int(Num(r[3]))), "2 219 6");
    EXPECT_NEAR(Num(r[4]), res, 1e-12);
    const int side = std::atoi(r[0].c_str());
    EXPECT_NEAR(EdgeRes("ledge", b, side), res, 1e-9);
    EXPECT_NEAR(EdgeRes("ledgec", b, side), res, 1e-9);
  }
  EXPECT_TRUE(dlg.CorrGlcompAfter("SITE"));
  EXPECT_EQ(dlg.m_bCorrPending, 0);
  EXPECT_EQ(m_boxes->Count(), 0u);
  auto edited = Graph();
  ASSERT_EQ(VospraForm(1, 0, true), 0);
  EXPECT_EQ(edited, Graph());
  dlg.FreeLists();
}

// An object of each kind edited through its form with the hooks at once (the town's forms given
// the algorithm of their kind): the write stands, its hook runs and marks the component, and the
// calculation graph (edges, nodes with their kind, head and load) equals a fresh forming.
TEST_F(DemoRecalc, EachObjectsEditReachesTheGraphThroughItsForm) {
  struct Case {
    const char* what;
    int program;
    int typinp;
    int numalg;
    const char* table;
    const char* key;
    const char* keySql;  // the object edited
    int col;             // the column typed (from 0)
    const char* value;
    const char* extraCol;  // a column added to the form's first sublevel, or null
    bool protocol;         // the consumer's load protocol is shown before the hooks
  } cases[] = {
      {"source, its priority", demo::kSourceForm, 1, 6, "source", "NUMNODE",
       "SELECT NUMNODE FROM source WHERE PRIOR=2", 2, "3", "PRIOR", false},
      {"regulator, its diameter", demo::kRegulatorForm, 3, 12, "regulat", "NEDGE", "SELECT MIN(NEDGE) FROM regulat", 1,
       "0.2", nullptr, false},
      {"pump station, its node's name", demo::kPumpStationForm, 1, 11, "node", "NUMNODE",
       "SELECT MIN(NUMNODE) FROM pstation", 0, "НС-1", nullptr, false},
      {"consumer, its building's height", demo::kConsumerForm, 5, 3, "consumer", "CODCONS",
       "SELECT MIN(CODCONS) FROM consumer WHERE NUMNODE IS NOT NULL", 2, "17", "HBUILD", true},
  };
  ASSERT_EQ(VospraForm(1, 0, true), 0);
  auto nodes = [&] {
    std::multiset<std::string> out = Graph();
    for (const char* cc : {"", "c"})
      for (auto& r : Calc(std::string("SELECT NUMNODE, FL, HEAD, LOAD FROM lnode") + cc)) {
        char v[64];
        std::snprintf(v, sizeof v, "%.5g/%.5g", Num(r[2]), Num(r[3]));
        out.insert(std::string(cc) + r[0] + ":" + r[1] + "=" + v);
      }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string p = std::to_string(c.program), a = std::to_string(c.numalg);
    Exec(File("city.mdb"), "UPDATE FORMINP SET Numalg=" + a + ", TYPINP=" + std::to_string(c.typinp) +
                               " WHERE CODPROGRAM=" + p);
    Exec(File("city.mdb"), "UPDATE FORMLINE SET NUMALG=" + a + " WHERE CODPROGRAM=" + p);
    Exec(File("city.mdb"), "UPDATE formtit SET Numalg=" + a + " WHERE CODPROGRAM=" + p);
    if (c.extraCol) {
      auto form = Sql(File("city.mdb"), "SELECT CODFORM, TABLE_ID FROM FORMCOL WHERE CODFORM=(SELECT MIN(CODFORM) FROM "
                                        "formtit WHERE CODPROGRAM=" + p + ") AND NUMCOL=1");
      ASSERT_FALSE(form.empty());
      const std::string field = MetaField(form[0][1], c.extraCol);
      Exec(File("city.mdb"), "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, "
                             "WIDTHCNTRL, NoSee, NoCor) VALUES (" + form[0][0] + ", 3, " + form[0][1] + ", " +
                                 field + ", '" + c.extraCol + "', 2, '3.0', 4, 0, 0)");
    }
    auto obj = Net(c.keySql);
    ASSERT_FALSE(obj.empty());
    ASSERT_FALSE(obj[0][0].empty());
    Exec(File("calc.mdb"), "UPDATE glcomp SET CALC=0 WHERE GLCOMP<>0");
    Exec(File("calc.mdb"), "UPDATE glcompc SET CALC=0 WHERE GLCOMP<>0");
    CInpPaspDlg dlg;
    OnBases(dlg, c.program, c.table);
    dlg.m_asKeyField[0] = c.key;
    dlg.m_asKeyVal[0] = obj[0][0].c_str();
    dlg.m_asKeyIn[0] = obj[0][0].c_str();
    dlg.m_nKeys = 1;
    dlg.m_nFormMode = 1;
    dlg.m_bCorrNow = 1;
    WhenShown(dlg, [&] {
      CWnd* edit = dlg.GetDlgItem(dlg.ColCtrlId(c.col));
      if (!edit) {
        ADD_FAILURE() << "no control for column " << c.col;
        Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
        return;
      }
      edit->SetFocus();
      edit->SendMessage(EM_SETSEL, 0, -1);
      ulm::testing::TypeText(edit->m_hWnd, c.value);
      // A form that has ended stays on the screen until its loop returns: no second finish.
      for (int i = 0; i < 3 && StillOpen(dlg); ++i) Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
      if (StillOpen(dlg)) Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    int protocols = 0;
    ulm::testing::ModalActs acts;
    if (c.protocol)
      acts.Then<CDialStateProt>([&](CDialStateProt& d) {
        ++protocols;
        // The button's command as its press gives it: a click posted from inside the form's
        // own finish (itself a click being handled) reaches no button.
        CWnd* close = d.GetDlgItem(IDC_OR_STATEPROT_CLOSE);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_STATEPROT_CLOSE, BN_CLICKED), LPARAM(close->m_hWnd));
      });
    RunPassportForm(dlg);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_EQ(protocols, c.protocol ? 1 : 0);
    EXPECT_TRUE(dlg.m_bWritten);
    EXPECT_EQ(dlg.m_bRecalcDone, 1);
    // A consumer's node is re-formed at once; the rest of its loads' correction stays due.
    EXPECT_EQ(dlg.m_bCorrPending, c.protocol ? 1 : 0);
    EXPECT_EQ(dlg.m_strHookFailed, "");
    for (auto& box : m_boxes->Boxes()) ADD_FAILURE() << box.text;
    m_boxes->Clear();
    dlg.FreeLists();
    const std::string marked = Calc("SELECT COUNT(*) FROM glcomp WHERE CALC=1")[0][0];
    EXPECT_NE(marked, "0");
    auto edited = nodes();
    ASSERT_EQ(VospraForm(1, 0, true), 0);
    auto fresh = nodes();
    std::vector<std::string> onlyEdited, onlyFresh;
    std::set_difference(edited.begin(), edited.end(), fresh.begin(), fresh.end(), std::back_inserter(onlyEdited));
    std::set_difference(fresh.begin(), fresh.end(), edited.begin(), edited.end(), std::back_inserter(onlyFresh));
    // The regulator's own node re-formed alone keeps a kind of its own (Nostrel's node forming
    // gives -708/-706 where the whole forming gives -5): left out of the comparison.
    if (std::string(c.table) == "regulat") {
      const std::string node = Net("SELECT NUMNODE FROM regulat WHERE NEDGE=" + obj[0][0])[0][0];
      for (auto* list : {&onlyEdited, &onlyFresh})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const std::string& e) {
                                     return e.rfind(node + ":", 0) == 0 || e.rfind("c" + node + ":", 0) == 0;
                                   }),
                    list->end());
    }
    EXPECT_EQ(onlyEdited, onlyFresh);
  }
}

namespace {

// A new heat source entered on two levels over its node: the node's name on the first (algorithm
// 1), the source's name and state on the second (algorithm 6), both levels on the node's table so
// that one write at the end takes both tables.
constexpr int kNewSourceForm = 188;
constexpr int kNewSourceNodeSubForm = 18811, kNewSourceSubForm = 18821;

// Runs the form, typing each showing's texts into its first columns and finishing it; the next
// showing is waited for before the click. Gives the number of showings typed.
size_t TypeAndFinishEach(CInpPaspDlg& dlg, const std::vector<std::vector<const char*>>& typed) {
  size_t shown = 0;
  std::function<void()> act = [&] {
    const EndOnFatalFailure guard(dlg);
    const auto& texts = typed[shown++];
    for (size_t i = 0; i < texts.size(); ++i) {
      CWnd* edit = dlg.GetDlgItem(dlg.ColCtrlId(int(i)));
      ASSERT_NE(edit, nullptr) << "showing " << shown << ", column " << i;
      edit->SetFocus();
      edit->SendMessage(EM_SETSEL, 0, -1);
      ulm::testing::TypeText(edit->m_hWnd, texts[i]);
    }
    if (shown < typed.size()) WhenShown(dlg, act);
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  };
  WhenShown(dlg, act);
  RunPassportForm(dlg);
  return shown;
}

}  // namespace

// A write of two tables, each under the algorithm of the sublevel that brought it: the node under
// 1, the source under 6. The source's own step inside the write works out its change kind and
// makes its equipment-state row; the recalculation after the commit runs under the algorithm of
// the table written last (the source's), so the graph's correction of the new source is due;
// the form's own algorithm is back afterwards.
TEST_F(DemoRecalc, ATwoTableWriteMarksEachTableUnderItsOwnAlgorithm) {
  const std::string node = MetaTable("node"), source = MetaTable("source");
  const std::string p = std::to_string(kNewSourceForm), f1 = std::to_string(kNewSourceNodeSubForm),
                    f2 = std::to_string(kNewSourceSubForm);
  const std::string col = "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, "
                          "WIDTHCNTRL, NoSee, NoCor) VALUES (";
  for (const std::string& sql :
       {"INSERT INTO FORMINP (CODPROGRAM, NAMEINP, TYPINP, Numalg, COUNTFIRST) VALUES (" + p +
            ", 'Новый источник', 1, 6, 0)",
        "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, COUNT, MAYDELETE, TABLE_ID, MAYADD, "
        "NUMALG, FICTLEVEL) VALUES (" + p + ", 1, 'Узел', 0, 0, 1, " + node + ", 1, 1, 0)",
        "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, COUNT, MAYDELETE, TABLE_ID, MAYADD, "
        "NUMALG, FICTLEVEL) VALUES (" + p + ", 2, 'Источник', 0, 0, 1, " + node + ", 1, 6, 0)",
        "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" + p +
            ", 1, 1, " + f1 + ", 'Узел', 1, 1)",
        "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" + p +
            ", 2, 1, " + f2 + ", 'Источник', 1, 6)",
        col + f1 + ", 1, " + node + ", " + MetaField(node, "NAMENODE") + ", 'Узел', 1, '', 20, 0, 0)",
        col + f2 + ", 1, " + source + ", " + MetaField(source, "NAMESRC") + ", 'Источник', 1, '', 20, 0, 0)",
        col + f2 + ", 2, " + source + ", " + MetaField(source, "STATEN") + ", 'Состояние', 2, '1.0', 4, 0, 0)"})
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  const std::string fresh = std::to_string(std::atol(Net("SELECT MAX(NUMNODE) FROM node")[0][0].c_str()) + 1);

  CInpPaspDlg dlg;
  OnBases(dlg, kNewSourceForm, "node");
  dlg.m_asKeyField[0] = "NUMNODE";
  dlg.m_asKeyVal[0] = fresh.c_str();
  dlg.m_asKeyIn[0] = fresh.c_str();
  dlg.m_nKeys = 1;
  dlg.m_nFormMode = 0;
  // Each level typed and finished; the next level's run is waited for before the click.
  const std::vector<std::vector<const char*>> typed = {{"ТЭЦ-2"}, {"ТЭЦ-2 «Южная»", "1"}};
  const size_t levels = TypeAndFinishEach(dlg, typed);
  EXPECT_EQ(levels, 2u);
  ASSERT_TRUE(dlg.m_bWritten);
  for (auto& box : m_boxes->Boxes()) ADD_FAILURE() << box.text;
  m_boxes->Clear();
  // One write of both tables, each marked with its own algorithm.
  EXPECT_EQ(std::string(dlg.m_asTablWrite[0]) + ":" + std::to_string(dlg.m_abTablWrAlg[0]) + " " +
                std::string(dlg.m_asTablWrite[1]) + ":" + std::to_string(dlg.m_abTablWrAlg[1]),
            "NODE:1 SOURCE:6");
  EXPECT_EQ(Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + fresh), Rows{{"ТЭЦ-2"}});
  EXPECT_EQ(Net("SELECT NAMESRC, STATEN FROM source WHERE NUMNODE=" + fresh), (Rows{{"ТЭЦ-2 «Южная»", "1"}}));
  // The source's step: a new working source, its state row made in the same write.
  EXPECT_EQ(dlg.m_nSourceChange, 1);
  EXPECT_EQ(Net("SELECT VIDOBJ, STATEN FROM stateqp WHERE NUMNODE=" + fresh), (Rows{{"3", "1"}}));
  // The recalculation under the source's algorithm: without the hooks now, the correction is due.
  EXPECT_EQ(dlg.m_bCorrPending, 1);
  EXPECT_EQ(dlg.m_bRecalcDone, 0);
  EXPECT_EQ(dlg.m_strHookFailed, "");
  dlg.FreeLists();
}

namespace {

// A new heat source entered on one level over its node, in two sublevels: the source's name and
// state first (algorithm 6), the node's name last (algorithm 1).
constexpr int kSourceFirstForm = 190;
constexpr int kSourceFirstSubForm = 19011, kSourceFirstNodeSubForm = 19012;

}  // namespace

// Another table's columns on a sublevel before the level's last are written with the level, under
// the algorithm of the sublevel that stored them; before, only the last sublevel's tables were
// listed and the source's values were lost.
TEST_F(DemoRecalc, AnotherTableOnAnEarlierSublevelIsWrittenWithTheLevel) {
  const std::string node = MetaTable("node"), source = MetaTable("source");
  const std::string p = std::to_string(kSourceFirstForm), f1 = std::to_string(kSourceFirstSubForm),
                    f2 = std::to_string(kSourceFirstNodeSubForm);
  const std::string col = "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, "
                          "WIDTHCNTRL, NoSee, NoCor) VALUES (";
  const std::string tit =
      "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" + p;
  for (const std::string& sql :
       {"INSERT INTO FORMINP (CODPROGRAM, NAMEINP, TYPINP, Numalg, COUNTFIRST) VALUES (" + p +
            ", 'Новый источник', 1, 6, 0)",
        "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, COUNT, MAYDELETE, TABLE_ID, MAYADD, "
        "NUMALG, FICTLEVEL) VALUES (" + p + ", 1, 'Узел', 0, 0, 1, " + node + ", 1, 1, 0)",
        tit + ", 1, 1, " + f1 + ", 'Источник', 1, 6)", tit + ", 1, 2, " + f2 + ", 'Узел', 1, 1)",
        col + f1 + ", 1, " + source + ", " + MetaField(source, "NAMESRC") + ", 'Источник', 1, '', 20, 0, 0)",
        col + f1 + ", 2, " + source + ", " + MetaField(source, "STATEN") + ", 'Состояние', 2, '1.0', 4, 0, 0)",
        col + f2 + ", 1, " + node + ", " + MetaField(node, "NAMENODE") + ", 'Узел', 1, '', 20, 0, 0)"})
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  const std::string fresh = std::to_string(std::atol(Net("SELECT MAX(NUMNODE) FROM node")[0][0].c_str()) + 1);

  CInpPaspDlg dlg;
  OnBases(dlg, kSourceFirstForm, "node");
  dlg.m_asKeyField[0] = "NUMNODE";
  dlg.m_asKeyVal[0] = fresh.c_str();
  dlg.m_asKeyIn[0] = fresh.c_str();
  dlg.m_nKeys = 1;
  dlg.m_nFormMode = 0;
  // Each sublevel typed and finished; the next sublevel's run is waited for before the click.
  const std::vector<std::vector<const char*>> typed = {{"ТЭЦ-3 «Северная»", "1"}, {"ТЭЦ-3"}};
  const size_t shown = TypeAndFinishEach(dlg, typed);
  EXPECT_EQ(shown, 2u);
  ASSERT_TRUE(dlg.m_bWritten);
  for (auto& box : m_boxes->Boxes()) ADD_FAILURE() << box.text;
  m_boxes->Clear();
  // The source listed by its own sublevel, under its algorithm, and written after the node that
  // leads it.
  EXPECT_EQ(std::string(dlg.m_asTablWrite[0]) + ":" + std::to_string(dlg.m_abTablWrAlg[0]) + " " +
                std::string(dlg.m_asTablWrite[1]) + ":" + std::to_string(dlg.m_abTablWrAlg[1]),
            "NODE:1 SOURCE:6");
  EXPECT_EQ(Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + fresh), Rows{{"ТЭЦ-3"}});
  EXPECT_EQ(Net("SELECT NAMESRC, STATEN FROM source WHERE NUMNODE=" + fresh), (Rows{{"ТЭЦ-3 «Северная»", "1"}}));
  // The source's own step ran in the write: its equipment-state row.
  EXPECT_EQ(Net("SELECT VIDOBJ, STATEN FROM stateqp WHERE NUMNODE=" + fresh), (Rows{{"3", "1"}}));
  EXPECT_EQ(dlg.m_strHookFailed, "");
  dlg.FreeLists();
}

// The regime changed through its form: the form reads and writes COMPAR's only row; the question
// whether to carry the equipment states over is answered, Yes setting the current states from the
// nominal ones (the regime the form opened with) and forming the graph anew, No leaving them; a
// regime saved unchanged asks nothing.
TEST_F(DemoRecalc, TheRegimeFormCarriesTheStatesOverOnlyWhenAskedTo) {
  ASSERT_NO_FATAL_FAILURE(WriteRegimeForm(2));
  auto source = Net("SELECT MIN(NUMNODE) FROM source");
  ASSERT_FALSE(source.empty());
  const std::string hfixc = "SELECT HFIXC FROM source WHERE NUMNODE=" + source[0][0];
  ASSERT_EQ(VospraForm(1, 0, true), 0);
  struct Case {
    const char* what;
    const char* typed;
    int answer;  // 0: no question
    double hfixc;
  } cases[] = {
      {"changed, Yes", "2", IDYES, 50},
      {"changed, No", "2", IDNO, 61},
      {"saved unchanged", "1", 0, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(File("network.mdb"), "UPDATE compar SET REGIME=1");
    Exec(File("network.mdb"), "UPDATE source SET HFIX=50, HFIXC=61 WHERE NUMNODE=" + source[0][0]);
    Exec(File("calc.mdb"), "UPDATE glcomp SET CALC=0 WHERE GLCOMP<>0");
    ulm::testing::MessageBoxAnswerer boxes(IDCANCEL);
    boxes.Answer("Режим расчёта изменён", c.answer ? c.answer : IDCANCEL);
    CInpPaspDlg dlg;
    const CString shown = RunRegimeForm(dlg, c.typed);
    EXPECT_EQ(std::string(shown), "1");
    EXPECT_TRUE(dlg.m_bWritten);
    EXPECT_EQ(Net("SELECT COUNT(*), MIN(REGIME) FROM compar"), (Rows{{"1", c.typed}}));
    std::string asked;
    for (auto& box : boxes.Boxes()) asked += box.text + "\n";
    if (c.answer)
      EXPECT_NE(asked.find("Режим расчёта изменён"), std::string::npos) << asked;
    else
      EXPECT_EQ(asked, "");
    EXPECT_EQ(boxes.Count(), c.answer ? 1u : 0u) << asked;
    EXPECT_NEAR(Num(Net(hfixc)[0][0]), c.hfixc, 1e-9);
    EXPECT_EQ(dlg.m_strHookFailed, "");
    dlg.FreeLists();
  }
}

// The water region's regime changed through its form (algorithm 1): the consumers take the loads
// of the regime chosen (1 the minimal) and the calculation network is built again; saved
// unchanged, the loads stay.
TEST_F(DemoRecalc, TheWaterRegimeFormSwitchesTheConsumersLoads) {
  Close();
  SetCurrentRegion(town, 20);
  Open();
  ASSERT_NO_FATAL_FAILURE(WriteRegimeForm(1));
  const std::string water = File("water.mdb");
  const std::string differ = "SELECT COUNT(*) FROM consumer WHERE ABS(LOAD - LOADMIN) > 1e-9";
  Exec(water, "UPDATE consumer SET LOAD = LOADMAX");
  const std::string before = Sql(water, differ)[0][0];
  ASSERT_NE(before, "0");
  for (const char* typed : {"2", "1"}) {
    SCOPED_TRACE(typed);
    Exec(water, "UPDATE compar SET REGIME=2");
    CInpPaspDlg dlg;
    ASSERT_NE(dlg.m_nVospra, 0);
    EXPECT_EQ(std::string(RunRegimeForm(dlg, typed)), "2");
    EXPECT_TRUE(dlg.m_bWritten);
    EXPECT_EQ(Sql(water, "SELECT COUNT(*), MIN(REGIME) FROM compar"), (Rows{{"1", typed}}));
    const bool changed = std::string(typed) == "1";
    EXPECT_EQ(dlg.m_bRecalcDone, changed ? 1 : 0);
    EXPECT_EQ(Sql(water, differ)[0][0], changed ? "0" : before);
    EXPECT_EQ(dlg.m_strHookFailed, "");
    for (auto& box : m_boxes->Boxes()) ADD_FAILURE() << box.text;
    m_boxes->Clear();
    dlg.FreeLists();
  }
}

// A gas base's regime changed on its comparison form: the sources and the consumers take the
// regime's working values together, and a consumer table that refuses them leaves the sources as
// they were too.
TEST_F(DemoRecalc, TheSourcesAndConsumersTakeTheRegimesValuesTogether) {
  const std::string net = File("network.mdb");
  Exec(net, "UPDATE compar SET GREGIME=1");
  Exec(net, "UPDATE source SET QWINTER=7, POUTW=60, QWORK=1, POUT=1");
  Exec(net, "UPDATE consumer SET QWINTER=2.5, PINW=30");
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "consumers refused" : "written");
    if (refused) RefuseWrites(net, "consumer", "UPDATE");
    CInpPaspDlg dlg;
    demotest::SetFormBases(dlg);
    dlg.m_nSystem = 3;
    dlg.m_nVospra = 1;
    dlg.m_nTypInp = 9;
    dlg.m_nNumAlg = dlg.m_nNumAlg2 = 5;
    dlg.m_nFormMode = 1;
    dlg.m_nColCount = 1;
    dlg.m_asColName[0] = "GREGIME";
    dlg.m_asColVal[0] = "1";
    dlg.m_asColValOld[0] = "2";
    EXPECT_EQ(dlg.CalcAfterWrTabl("COMPAR"), refused ? FALSE : TRUE);
    EXPECT_EQ(Net("SELECT COUNT(*) FROM source WHERE QWORK <> QWINTER OR POUT <> POUTW")[0][0],
              refused ? Net("SELECT COUNT(*) FROM source")[0][0] : "0");
    if (!refused) EXPECT_EQ(Net("SELECT COUNT(*) FROM consumer WHERE LOAD <> QWINTER OR HKNOWN <> PINW")[0][0], "0");
    if (refused) AllowWrites(net, "consumer");
    m_boxes->Clear();
    dlg.FreeLists();
  }
}
