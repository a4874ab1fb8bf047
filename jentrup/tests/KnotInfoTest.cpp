// Node types of the demo town: the usage-order repair, lookups and the legend sample with its symbol.
#include <gtest/gtest.h>

#include "../CacheSlots.h"
#include "CurrentBases.h"
#include "DemoTestSupport.h"
#include "jentrup/LabelCaches.h"
#include "testing/MessageBoxAnswerer.h"
#include "jentrup/KnotInfo.h"
#include "jentrup/LineTypeInfo.h"
#include "ostevan/PrimitivArray.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"

namespace {

// Runs the node type cache against the city base of a demo town. Building a CKnotInfo reads the
// types and also writes to the table: it renumbers the orders of use when one of them is 0. The
// repair tests therefore change the corresp table first, build the cache, and then query the table
// again to see what was written. The legend tests draw through Preview into images, where the
// symbols, line types and label caches must be handed to the cache before the call that is to use
// them.
class Knots : public demotest::DemoTownTest {
 protected:
  void SetUp() override {
    ulm::testing::EnsureUiApp();
    DemoTownTest::SetUp();
    ASSERT_EQ(m_city.OpenNet("ODBC;DSN=Ulm_City", 0), 1);
  }
  void TearDown() override { m_city.Close(); }
  CDatabNet m_city;
};

TEST_F(Knots, UsageOrderZeroMakesRoomAndTypesAreKeyedByCode) {
  Db(demotest::City).Execute("UPDATE corresp SET USEORDER = USEORDER - 1");  // orders 0..8
  {
    // Building the cache is what runs the repair: orders 0..8 become 1..9. The inner scope ends
    // this cache before a second one is built on the repaired table.
    CKnotInfo knots(&m_city, true, 0);
    EXPECT_EQ(Query(demotest::City, "SELECT MIN(USEORDER), MAX(USEORDER) FROM corresp"), (demo::Rows{{"1", "9"}}));
    EXPECT_TRUE(knots.IsValid(3));
    EXPECT_FALSE(knots.IsValid(0));  // unfilled slots are empty
    EXPECT_FALSE(knots.IsValid(12));
    BYTE order[512];
    // The result counts bytes, not types: nine types with two bytes each, the order of use and
    // then the type code. Hence order[0] is the first order, order[1] its type, and 512 bytes hold
    // 256 such pairs.
    ASSERT_EQ(knots.GetSortOrder(order), 18);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 1);
    sKnotSet s;
    s.TYPENODE = 6;
    // The caller fills in the key, TYPENODE, and the lookup fills in the other fields of the same
    // structure.
    ASSERT_EQ(knots.GetObjectA(&s), 1);
    EXPECT_EQ(s.NUMFIG, 3);
    EXPECT_STREQ(s.TNAMNODE, "Насосная станция");
  }
  // With no zero left there is nothing to repair, so a second build must not shift the orders
  // again.
  CKnotInfo again(&m_city, true, 0);
  EXPECT_EQ(Query(demotest::City, "SELECT MIN(USEORDER) FROM corresp"), (demo::Rows{{"1"}}));
}

TEST_F(Knots, UsageOrderRepairLeavesOrdersAloneWhenTheLastOrderIsTaken) {
  Db(demotest::City).Execute("UPDATE corresp SET USEORDER = USEORDER - 1");  // orders 0..8
  // The orders are now 0..7 and 255. Moving every type up by one would need 256, which does not
  // fit in the byte that holds an order, so the repair has to leave the table as it is, zero
  // included.
  Db(demotest::City).Execute("UPDATE corresp SET USEORDER = 255 WHERE USEORDER = 8");
  CKnotInfo knots(&m_city, true, 0);
  EXPECT_EQ(Query(demotest::City, "SELECT MIN(USEORDER), MAX(USEORDER) FROM corresp"), (demo::Rows{{"0", "255"}}));
  BYTE order[512];
  ASSERT_EQ(knots.GetSortOrder(order), 18);
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[16], 255);  // the last type stays last
}

TEST_F(Knots, UsageOrderRepairStopsAtARefusedWrite) {
  Db(demotest::City).Execute("UPDATE corresp SET USEORDER = USEORDER - 1");  // orders 0..8
  if (!demotest::ServerSchemaOf(town + "/city.mdb").empty()) {
    demotest::Exec(town + "/city.mdb",
                   "CREATE FUNCTION refuse_order() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                   "'refused'; END $$; CREATE TRIGGER refuse_order BEFORE UPDATE ON corresp FOR EACH ROW WHEN "
                   "(OLD.useorder = 4) EXECUTE FUNCTION refuse_order()");
  } else {
    demotest::Exec(town + "/city.mdb",
                   "CREATE TRIGGER refuse_order BEFORE UPDATE ON corresp WHEN OLD.USEORDER = 4 "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  // Must exist before the cache is built, so that a message box raised over the refused write is
  // answered with Cancel instead of waiting for a user.
  ulm::testing::MessageBoxAnswerer boxes(IDCANCEL);
  { CKnotInfo knots(&m_city, true, 0); }
  // The types above the refused one moved on; it and the ones below kept theirs: all distinct.
  EXPECT_EQ(Query(demotest::City, "SELECT COUNT(DISTINCT USEORDER), MIN(USEORDER), MAX(USEORDER) FROM corresp"),
            (demo::Rows{{"9", "0", "9"}}));
}

TEST_F(Knots, LegendSampleDrawsFigureAndSymbol) {
  CDatabNet net, meta;
  ASSERT_EQ(net.OpenNet("ODBC;DSN=Ulm_Net", 0), 1);
  ASSERT_EQ(meta.OpenNet("ODBC;DSN=Ulm_Meta", 0), 1);
  CPrimitivArray symbols;
  symbols.CreateFromEquip(&net, &meta);
  CTPLineInfo lines(&m_city, &m_city, true, 1);
  CKnotInfo knots(&m_city, true, 1);
  knots.m_pTPLineInfo = &lines;
  CImageDC dc(120, 120);
  knots.Preview(&dc, CRect(0, 0, 120, 120), 6, &symbols, 4);  // the pump station: symbol 3
  int coloured = 0;
  for (int y = 40; y < 80; ++y)
    for (int x = 40; x < 80; ++x) coloured += dc.GetPixel(x, y) != RGB(255, 255, 255);
  // The counted square is the middle 40 by 40 of the sample, 1600 pixels, so a blank or nearly
  // blank drawing fails.
  EXPECT_GT(coloured, 100);
  EXPECT_STREQ(CutLabel("ABCDEFG", 3, 2), "ABEFG");
  EXPECT_STREQ(CutLabel("ABCDEFG", 1, 2), "CDEFG");
  // The second argument is a position counted from 1 and the third a number of characters; a count
  // that runs past the end removes only what is there.
  EXPECT_STREQ(CutLabel("ABC", 2, 5), "A");
  net.Close();
  meta.Close();
}

// The label band above the figure: the node type's filled name mask, cut as the type says, in the
// node label's type; left out when the legend has no label caches.
TEST_F(Knots, LegendLabelBandShowsTheCutFilledMask) {
  // The cut starts at character 2 and takes 1, so the filled mask ТК-xxxx loses its К and the
  // label reads Т-xxxx, the text drawn into the expected image below.
  Db(demotest::City).Execute("UPDATE corresp SET DSPDLCH = 2, NUMDLCH = 1 WHERE TYPENODE = 3");  // mask ТК-@O04
  ulm::testing::MessageBoxAnswerer boxes(IDCANCEL);
  // Declared before the node cache, so it is destroyed after it: the label caches handed to that
  // cache below belong to this object's scope.
  jentrup_test::CurrentBases bases(town);
  ASSERT_TRUE(bases.Open());
  CKnotInfo knots(&m_city, true, 1);
  const CRect rc(0, 0, 150, 90), band(0, 0, 150, 30);
  auto sample = [&](CImageDC& dc) {
    dc.FillSolidRect(0, 0, 150, 90, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    knots.Preview(&dc, rc, 3, nullptr, 4);
  };
  auto inkedBand = [](CImageDC& dc) {
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 150; ++x) n += dc.GetPixel(x, y) != RGB(255, 255, 255);
    return n;
  };
  // What the legend should draw: the label in the top third, then the sample without a label.
  CImageDC expected(150, 90);
  expected.FillSolidRect(0, 0, 150, 90, RGB(255, 255, 255));
  expected.SetBkMode(TRANSPARENT);
  GetTPNameInfo()->Preview(&expected, band, 5 * 256 + 1, "Т-xxxx");
  // Without ink in the expected band, two images that both lack the label would compare as equal.
  ASSERT_GT(inkedBand(expected), 0);
  knots.Preview(&expected, rc, 3, nullptr, 4);
  CImageDC without(150, 90);
  sample(without);

  // Both label caches are attached only now, because the expected sample and the one without a
  // label come from this same object and had to be drawn before.
  knots.m_pTPNameInfo = GetTPNameInfo();
  knots.m_pTPMaskInfo = jentrup_detail::MaskSlot();
  CImageDC legend(150, 90);
  sample(legend);
  int differ = 0, fromWithout = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 150; ++x) {
      differ += legend.GetPixel(x, y) != expected.GetPixel(x, y);
      fromWithout += legend.GetPixel(x, y) != without.GetPixel(x, y);
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(fromWithout, 0);
  for (auto& box : boxes.Boxes()) ADD_FAILURE() << "message box: " << box.text;
}

}  // namespace
