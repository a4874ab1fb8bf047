// Moving objects on a generated region with a positioning base: filters of the position tables and
// the completion of the position archive (its dBase file read by an independent reader).

#include "RegionFixture.h"
#include "semvolt/CurBases.h"
#include "semvolt/MoveObjects.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/UiTestApp.h"

using namespace semvolt_test;

namespace {

// Local time on 14 March 2026, the date of the rows inserted below, in seconds as the filters take
// it.
long At(int h, int m, int s) {
  return long(CTime(2026, 3, 14, h, m, s).GetTime());
}

class MoveObjectsTest : public FullRegionTest {
 protected:
  void SetUp() override {
    FullRegionTest::SetUp();
    // A skip in the base SetUp ends just that function, so it is asked for again before a base is
    // touched.
    if (IsSkipped()) return;
    ulm::testing::EnsureUiApp();
    MakeBases({"gps20:gps.mdb:11"});
    Run("gps20", SchemaText("coordarchive.sql"));
    Run("net12", SchemaText("network.sql"));
    // Coefficients 3 and 4 make a step of one unit in both coordinates sqrt(3*3 + 4*4) = 5 long.
    Run("city3", SchemaText("city.sql") + ";INSERT INTO MoveParam (MCOEFNS, MCOEFWE) VALUES (3, 4)");
    // Region 20 is entered and linked to region 12 before InitCurBases2. With the link set to NULL
    // and the bases opened again, the archive routine answers -7, as the last test shows.
    Run("mainsrc",
        "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (20, 11, 'Координаты', 'gps20');"
        "UPDATE reglink SET NUMREG11 = 20 WHERE NUMREG = 12");
    SetCurBasesCommandLine("");
    ASSERT_EQ(InitCurBases2(0xFFFFFFFFUL, nullptr), 1);
  }
  // GoogleTest calls this after a skipped or failed SetUp too, so DoneCurBases may run when no
  // base was opened.
  void TearDown() override {
    DoneCurBases();
    SetCurBasesCommandLine(nullptr);
  }
  CDatabNet* Gps() {
    CDatabNet* db = nullptr;
    bool created = false;
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded here and
    // callers check the pointer before using it.
    EXPECT_TRUE(GetDB(20, false, db, created));
    return db;
  }
};

}  // namespace

// An argument of -1 leaves its condition out of the filter. m_nParams has to equal the number of
// question marks in the text, as that many values are bound on opening.
TEST_F(MoveObjectsTest, PositionFiltersBindOnlyTheirParameters) {
  Run("gps20",
      "INSERT INTO MoveObjectCurCoor VALUES (5, #2026-03-14 10:00:00#, 1, 2);"
      "INSERT INTO MoveObjectCurCoor VALUES (5, #2026-03-14 10:05:00#, 3, 4);"
      "INSERT INTO MoveObjectCurCoor VALUES (6, #2026-03-14 09:00:00#, 5, 6);"
      "INSERT INTO MoveObjectCurCoor VALUES (6, #2026-03-14 11:00:00#, 7, 8)");
  CDatabNet* db = Gps();
  ASSERT_NE(db, nullptr);

  CRDynObj last(db);
  // With nothing given, 1=1 stands as the condition so that GROUP BY can follow it in the same
  // string.
  last.MakeFilterLast(-1, -1, -1);
  EXPECT_EQ(last.m_strFilter, "1=1 GROUP BY [IDGPS]");
  EXPECT_EQ(last.m_nParams, 0u);
  ASSERT_EQ(sOpen(&last, 1), 1);
  std::vector<std::string> got;
  for (; !last.IsEOF(); last.MoveNext())
    got.push_back(std::to_string(last.m_IDGPS) + " " + last.m_Time.Format("%H:%M").str() + " " +
                  std::to_string(int(last.GetX())));
  // Grouping keeps the latest time of an object. The coordinates come out as 0, although the rows
  // of 10:05 and 11:00 hold 3 and 7.
  EXPECT_EQ(got, (std::vector<std::string>{"5 10:05 0", "6 11:00 0"}));
  last.Close();
  // Within a period ending at 10:30.
  last.MakeFilterLast(-1, At(10, 30, 0), -1);
  EXPECT_EQ(last.m_nParams, 1u);
  ASSERT_EQ(sOpen(&last, 1), 1);
  got.clear();
  for (; !last.IsEOF(); last.MoveNext()) got.push_back(last.m_Time.Format("%H:%M").str());
  // Object 6 falls back to 09:00, since its row of 11:00 lies after the bound of 10:30.
  EXPECT_EQ(got, (std::vector<std::string>{"10:05", "09:00"}));

  CRDynObj one(db);
  one.MakeFilterOne(5, -1);
  EXPECT_EQ(one.m_strFilter, "[IDGPS]=?");
  EXPECT_EQ(one.m_nParams, 1u);
  ASSERT_EQ(sOpen(&one, 1), 1);
  int rows = 0;
  for (; !one.IsEOF(); one.MoveNext()) {
    ++rows;
    EXPECT_EQ(one.m_IDGPS, 5);
  }
  EXPECT_EQ(rows, 2);
  one.Close();
  one.MakeFilterOne(6, At(11, 0, 0));
  ASSERT_EQ(sOpen(&one, 1), 1);
  ASSERT_FALSE(one.IsEOF());
  EXPECT_EQ(one.GetX(), 7);
  EXPECT_EQ(one.GetY(), 8);

  CRDynObj period(db);
  // The later bound is passed first. Both rows of object 6 lie between 08:00 and 12:00, and the
  // sort puts X = 5 of 09:00 before X = 7 of 11:00.
  period.MakeFilterInt(6, At(12, 0, 0), At(8, 0, 0));
  EXPECT_EQ(period.m_strSort, "[IDGPS], [DateTimeLast]");
  ASSERT_EQ(sOpen(&period, 1), 1);
  got.clear();
  for (; !period.IsEOF(); period.MoveNext()) got.push_back(std::to_string(int(period.GetX())));
  EXPECT_EQ(got, (std::vector<std::string>{"5", "7"}));
}

TEST_F(MoveObjectsTest, LinksAndPlacesOfMapObjects) {
  Run("net12",
      "INSERT INTO MoveObject VALUES (3, 10, 5); INSERT INTO MoveObject VALUES (3, 11, 6);"
      "INSERT INTO MoveObject VALUES (7, 10, 9); INSERT INTO PlaceObj VALUES (3, 11, 100.5, 200.25)");
  CDatabNet* net = GetCurDB(4);
  CRMoveObject links(net);
  links.MakeFilter(3, -1);
  EXPECT_EQ(links.m_strFilter, "[VIDOBJ]=?");
  EXPECT_EQ(links.m_nParams, 1u);
  ASSERT_EQ(sOpen(&links, 1), 1);
  std::vector<int> ids;
  for (; !links.IsEOF(); links.MoveNext()) ids.push_back(links.m_IDGPS);
  EXPECT_EQ(ids, (std::vector<int>{5, 6}));
  links.Close();
  links.MakeFilter(7, 10);
  ASSERT_EQ(sOpen(&links, 1), 1);
  ASSERT_FALSE(links.IsEOF());
  EXPECT_EQ(links.m_IDGPS, 9);

  CRPlaceObj place(net);
  // The constructor settles m_bTable: it is true here before a filter or an open, and false below
  // for an object on base 3 that is never opened.
  EXPECT_TRUE(place.m_bTable);
  place.MakeFilter(3, 11);
  EXPECT_EQ(place.m_strFilter, "[VIDOBJ]=? AND [NUM]=?");
  ASSERT_EQ(sOpen(&place, 1), 1);
  ASSERT_FALSE(place.IsEOF());
  EXPECT_EQ(place.m_X, 100.5);
  EXPECT_FALSE(CRPlaceObj(GetCurDB(3)).m_bTable);
}

TEST_F(MoveObjectsTest, ArchiveGetsEachPositionsPredecessorOnce) {
  Run("gps20",
      "INSERT INTO MotorCoorArchiv (DateTimeTake, IDParam, ValueTake1, ValueTake2) VALUES (#2026-03-14 "
      "10:00:00#, 7, 0, 0);"
      "INSERT INTO MotorCoorArchiv (DateTimeTake, IDParam, ValueTake1, ValueTake2) VALUES (#2026-03-14 "
      "10:00:30#, 7, 1, 1);"
      "INSERT INTO MotorCoorArchiv (DateTimeTake, IDParam, ValueTake1, ValueTake2) VALUES (#2026-03-14 "
      "09:00:00#, 8, 5, 5);"
      "INSERT INTO MotorCoorArchiv (DateTimeTake, IDParam, ValueTake1, ValueTake2, PrevDateTimeTake, "
      "DateTimeDiff) VALUES (#2026-03-14 09:01:00#, 8, 6, 5, #2026-03-14 09:00:00#, 60);"
      "INSERT INTO MotorCoorArchiv (DateTimeTake, IDParam, ValueTake1, ValueTake2) VALUES (#2026-03-14 "
      "09:03:00#, 8, 6, 6)");
  // Five rows, two to complete: the first rows of 7 and 8 have no predecessor and the row of 09:01
  // already carries one, which leaves 10:00:30 and 09:03.
  EXPECT_EQ(FillMotorCoorArchivPrev(0, nullptr), 2);

  auto r = ulm::testing::RunProgram("ogrinfo", {"-al", "-q", "MCA.dbf"}, m_folder.Path());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // For 7 the step takes 30 seconds and measures 5; for 8, 09:01 to 09:03 is 120 seconds. The
  // texts include type and decimals, so the layout of the fields is checked along with the values.
  for (const char* text : {"DTT (String) = 2026-03-14 10:00:30", "DTTP (String) = 2026-03-14 10:00:00",
                           "IDPARAM (Integer) = 7", "TIMEDIFF (Integer64) = 30", "DISTDIFF (Real) = 5.00000",
                           "DTT (String) = 2026-03-14 09:03:00", "V1P (Real) = 6.00000000000000000",
                           "TIMEDIFF (Integer64) = 120"})
    EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;

  CDatabNet* db = Gps();
  ASSERT_NE(db, nullptr);
  CRecordNet rs(db, "SELECT IDParam, DateTimeDiff, DistDiff, PrevValueTake1, Format(PrevDateTimeTake, "
                    "'hh:nn:ss') FROM MotorCoorArchiv ORDER BY IDParam, DateTimeTake");
  ASSERT_EQ(rs.OpenNet(rs.m_strTableOrSql, CRecordset::readOnly, "", CRecordset::forwardOnly), 1);
  std::vector<std::string> rows;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    std::string row;
    // A NULL field reads as empty text but keeps its separator, so the first row of 7 ends in four
    // blanks.
    for (short i = 0; i < 5; ++i) {
      CString v;
      rs.GetFieldValueNet(i, v);
      row += v.str() + (i < 4 ? " " : "");
    }
    rows.push_back(row);
  }
  rs.Close();
  // The row of 09:01 keeps its empty distance and previous value, so it was not recalculated. At
  // 09:03 just the second coordinate had moved, by 1, which gives 4.
  EXPECT_EQ(rows, (std::vector<std::string>{"7    ", "7 30 5 0 10:00:00", "8    ", "8 60   09:00:00",
                                            "8 120 4 6 09:01:00"}));
  // Everything is complete: a second run completes nothing.
  EXPECT_EQ(FillMotorCoorArchivPrev(0, nullptr), 0);
}

TEST_F(MoveObjectsTest, APositionTooWideForTheFileIsToldAndNotCountedAsCompleted) {
  Run("gps20",
      "INSERT INTO MotorCoorArchiv (DateTimeTake, IDParam, ValueTake1, ValueTake2) VALUES (#2026-03-14 "
      "10:00:00#, 7, 0, 0);"
      "INSERT INTO MotorCoorArchiv (DateTimeTake, IDParam, ValueTake1, ValueTake2) VALUES (#2026-03-14 "
      "10:00:30#, 7, 1, 1);"
      "INSERT INTO MotorCoorArchiv (DateTimeTake, IDParam, ValueTake1, ValueTake2) VALUES (#2026-03-14 "
      "11:00:00#, 9, 13730.5, 5530.25);"
      "INSERT INTO MotorCoorArchiv (DateTimeTake, IDParam, ValueTake1, ValueTake2) VALUES (#2026-03-14 "
      "11:00:10#, 9, 13730.6, 5530.3)");
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  // The refused row does not stop the run: the row of 7 is completed and counted. The file shows
  // previous values with 17 decimals, and 13730.5 needs four more digits before the point than the
  // 6 of the test above.
  EXPECT_EQ(FillMotorCoorArchivPrev(0, nullptr), 1);
  EXPECT_EQ(boxes.Count(), 1u);
  CDatabNet* db = Gps();
  ASSERT_NE(db, nullptr);
  CRecordNet rs(db, "SELECT count(*) FROM MotorCoorArchiv WHERE IDParam = 9 AND PrevDateTimeTake IS NULL");
  ASSERT_EQ(rs.OpenNet(rs.m_strTableOrSql, CRecordset::readOnly, "", CRecordset::forwardOnly), 1);
  CString n;
  rs.GetFieldValueNet(short(0), n);
  // Two, because the first row of 9 has no predecessor anyway and the second was refused.
  EXPECT_EQ(n, "2");  // still to be completed
}

TEST_F(MoveObjectsTest, ArchiveWithoutParametersOrPositioningBase) {
  Run("city3", "DELETE FROM MoveParam");
  EXPECT_EQ(FillMotorCoorArchivPrev(0, nullptr), -5);
  DoneCurBases();
  Run("mainsrc", "UPDATE reglink SET NUMREG11 = NULL WHERE NUMREG = 12");
  ASSERT_EQ(InitCurBases2(0xFFFFFFFFUL, nullptr), 1);
  // MoveParam is still empty here, yet the answer is no longer -5, so a missing positioning base
  // is noticed before missing coefficients.
  EXPECT_EQ(FillMotorCoorArchivPrev(0, nullptr), -7);
}
