// The editor's start-up preparation over the demo town: process control read from its tables (the
// key rows, the value table of the positioning base), a value table that lacks what the editor
// needs keeps its rows, names from the settings file go into no statement unless they are plain
// names, and the type caches.
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "DemoCurBases.h"
#include "jentrup/Options.h"
#include "ravlet/Ravlet.h"
#include "tolvar/ProfileFunc.h"
#include "trosk/Recordsets.h"

namespace {

class RavletDemoStartup : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(LoadResDll("Ravlet"), nullptr);
    app = std::make_unique<CRavletApp>();
  }
  void TearDown() override {
    if (app) app->DoneAsuAndCaches();
    app.reset();
    DemoCurBasesTest::TearDown();
  }
  // Sets a key of the city's GENGEN settings and opens the bases again (they read it when opened).
  void SetGenGen(const std::string& key, const std::string& value) {
    const std::string path = town + "/city3/gengen.ini";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string s =
        std::regex_replace(text.str(), std::regex("(^|\n)" + key + "=[^\n]*"), "$1" + key + "=" + value);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << s;
    DoneCurBases();
    OpenCurBases();
  }
  void Run(const std::string& sql, const std::string& dsn) {
    ASSERT_TRUE(Db(dsn).Execute(sql)) << sql << ": " << Db(dsn).Error();
  }
  std::unique_ptr<CRavletApp> app;
};

TEST_F(RavletDemoStartup, TheDemoTurnsProcessControlOnFromItsTables) {
  ASSERT_TRUE(app->InitAsuTables());
  EXPECT_EQ(app->m_bAsuOn, 1);
  EXPECT_EQ(app->m_strTableAsu, "AsuValues");
  EXPECT_EQ(app->m_strValTpAsu, "VALUETP");
  EXPECT_EQ(app->m_nKeyFields, Count("Ulm_City", "SELECT COUNT(*) FROM KeyFieldParamASU"));
  EXPECT_EQ(app->m_nKeyFieldsSet, 1);
  // One type per measurement row; one class per run of equal class numbers.
  auto rows = Query(demotest::Meta,
                    "SELECT ClassValueID, ClassValue FROM MetaGlobNam, TYPMEAS WHERE ClassID = 50 AND "
                    "ClassValueID = TYPPAR");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(app->m_listAsuTypes.size(), rows.size());
  std::set<std::string> classes;
  for (auto& r : rows) classes.insert(r[0]);
  EXPECT_EQ(app->m_arrMeasClassIds.size(), classes.size());
  EXPECT_EQ(app->m_arrMeasClassIds.size(), app->m_arrMeasClassNames.size());
}

TEST_F(RavletDemoStartup, AValueTableThatLacksItsColumnKeepsItsRows) {
  const long before = Count("Ulm_Gps", "SELECT COUNT(*) FROM AsuValues");
  ASSERT_GT(before, 0);
  ASSERT_NO_FATAL_FAILURE(SetGenGen("VALTPASU", "VALUENOW"));
  EXPECT_FALSE(app->InitAsuTables());
  EXPECT_EQ(app->m_bAsuOn, 0);
  EXPECT_TRUE(m_boxes->Shown("Отсутствует поле VALUENOW в таблице ASUVALUES."));
  EXPECT_EQ(Count("Ulm_Gps", "SELECT COUNT(*) FROM AsuValues"), before);
  m_boxes->Clear();
}

TEST_F(RavletDemoStartup, WithoutKeyRowsTheImitationsRowAndTableAreMadeOnYesAndNeverDropped) {
  // No key field is marked: the question comes. An existing value table without KEYASU stays, with
  // its row, and is reported; a missing one is made.
  ASSERT_NO_FATAL_FAILURE(Run("DELETE FROM KeyFieldParamASU WHERE FieldKey = 'KEYASU'", "Ulm_City"));
  ASSERT_NO_FATAL_FAILURE(Run("CREATE TABLE ImitValues (VALUETP FLOAT)", "Ulm_Gps"));
  ASSERT_NO_FATAL_FAILURE(Run("INSERT INTO ImitValues (VALUETP) VALUES (2.5)", "Ulm_Gps"));
  ASSERT_NO_FATAL_FAILURE(SetGenGen("TABLEASU", "ImitValues"));
  m_boxes->Answer("Сгенерировать одну запись", IDYES);
  EXPECT_FALSE(app->InitAsuTables());
  EXPECT_TRUE(m_boxes->Shown("KeyFieldParamAsu отсутствуют записи"));
  EXPECT_TRUE(m_boxes->Shown("Отсутствует поле KEYASU в таблице IMITVALUES."));
  EXPECT_EQ(app->m_nKeyFieldsSet, 1);
  EXPECT_EQ(Count("Ulm_Gps", "SELECT COUNT(*) FROM ImitValues"), 1);
  auto keys = Query("Ulm_City", "SELECT NameKey, FieldKey FROM KeyFieldParamASU ORDER BY NameKey");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0][0], "NameKey");
  EXPECT_EQ(keys[0][1], "KEYASU");
  m_boxes->Clear();

  // Again, with a table that is not there: No leaves everything as it was; Yes makes it.
  ASSERT_NO_FATAL_FAILURE(SetGenGen("TABLEASU", "NewValues"));
  ASSERT_NO_FATAL_FAILURE(Run("DELETE FROM KeyFieldParamASU WHERE NameKey = 'NameKey'", "Ulm_City"));
  ASSERT_EQ(Count("Ulm_City", "SELECT COUNT(*) FROM KeyFieldParamASU"), 1);
  m_boxes.reset();
  m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
  m_boxes->Answer("Сгенерировать одну запись", IDNO);
  EXPECT_FALSE(app->InitAsuTables());
  EXPECT_EQ(Count("Ulm_City", "SELECT COUNT(*) FROM KeyFieldParamASU"), 1);
  m_boxes.reset();
  m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
  m_boxes->Answer("Сгенерировать одну запись", IDYES);
  EXPECT_TRUE(app->InitAsuTables());
  EXPECT_EQ(app->m_bAsuOn, 1);
  EXPECT_EQ(Count("Ulm_Gps", "SELECT COUNT(*) FROM NewValues"), 0);
  EXPECT_EQ(Count("Ulm_Gps", "SELECT COUNT(KEYASU) + COUNT(VALUETP) FROM NewValues"), 0);
  EXPECT_EQ(m_boxes->Count(), 1u);
  m_boxes->Clear();
}

TEST_F(RavletDemoStartup, NamesThatAreNoPlainNamesGoIntoNoStatement) {
  ASSERT_NO_FATAL_FAILURE(Run("DELETE FROM KeyFieldParamASU WHERE FieldKey = 'KEYASU'", "Ulm_City"));
  ASSERT_NO_FATAL_FAILURE(SetGenGen("TABLEASU", "AsuPoint2 (X LONG); DROP TABLE AsuValues; --"));
  m_boxes->Answer("Сгенерировать одну запись", IDYES);
  EXPECT_FALSE(app->InitAsuTables());
  EXPECT_TRUE(m_boxes->Shown("Отсутствует таблица ASUPOINT2 (X LONG); DROP TABLE ASUVALUES; --"));
  // Refused before the question: nothing was added, nothing dropped.
  EXPECT_FALSE(m_boxes->Shown("Сгенерировать одну запись"));
  EXPECT_EQ(Count("Ulm_City", "SELECT COUNT(*) FROM KeyFieldParamASU"), 1);
  EXPECT_GT(Count("Ulm_Gps", "SELECT COUNT(*) FROM AsuValues"), 0);
  m_boxes->Clear();
}

TEST_F(RavletDemoStartup, TheTypeCachesHoldTheirTables) {
  app->m_nUse = 1;
  app->InitTypeCaches();
  ASSERT_NE(app->m_pDesequip, nullptr);
  ASSERT_NE(app->m_pEqstate, nullptr);
  ASSERT_NE(app->m_pTypeTrosk, nullptr);
  EXPECT_EQ(long(app->m_pDesequip->m_cache.size()), Count("Ulm_City", "SELECT COUNT(*) FROM DESEQUIP"));
  EXPECT_EQ(long(app->m_pEqstate->m_cache.size()), Count("Ulm_City", "SELECT COUNT(*) FROM EqState"));
  EXPECT_EQ(long(app->m_pTypeTrosk->m_cache.size()), Count("Ulm_City", "SELECT COUNT(*) FROM TYPTROSK"));
  // The column is there: nothing is altered and the stored raster folder is kept.
  ASSERT_TRUE(app->m_pTypeTrosk->GetInfo(1));
  EXPECT_EQ(app->m_pTypeTrosk->m_RASTERPATH, "raster");
}

}  // namespace
