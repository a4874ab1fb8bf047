// The meta layer of the common library on the demo town: the meta application opens the region
// through the registry of current bases, and every meta recordset reads what a plain SELECT on
// the same tables reads.
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "DemoCurBases.h"
#include "semvolt/CurBases.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "tolvar/MetaApp.h"
#include "tolvar/MetaDatabase.h"
#include "tolvar/MetaDialogs.h"
#include "tolvar/MetaRecordsets.h"
#include "tolvar/StrFunc.h"

using namespace demotest;

namespace {

// Each test calls Start itself instead of having SetUp do it, so a test can change the registry in
// the town before an application reads it. The expected values come from Query, which reads the
// bases without going through the meta layer under test.
class DemoMetaTest : public DemoTownFolderTest {
 protected:
  void SetUp() override {
    DemoTownTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before the town is entered.
    if (HasFatalFailure()) return;
    EnterTown(IDCANCEL);
    // Set before Start, because Init runs with whatever command line is in place by then; TearDown
    // takes it back with nullptr.
    SetCurBasesCommandLine("");
  }
  void TearDown() override {
    // The application goes first, while the command line it was started with is still set. In a
    // test that never called Start the pointer is empty and the reset does nothing.
    app.reset();
    SetCurBasesCommandLine(nullptr);
  }
  void Start() {
    app = std::make_unique<CZerendApp>(false);
    ASSERT_TRUE(app->Init(false));
    // Boxes shown during the start are judged first and then cleared, so a later m_boxes->Count()
    // covers only what the test itself caused.
    FailOnBoxes();
    m_boxes->Clear();
  }
  // Asks the meta base directly for the number. The name must exist in MetaTable, since the first
  // row is taken unchecked, and it goes into the SQL text as it is, so it must hold no quote.
  int TableId(const std::string& name) {
    return std::stoi(Query(Meta, "SELECT Table_ID FROM MetaTable WHERE TableName = '" + name + "'")[0][0]);
  }
  static std::string S(const CString& s) { return s.str(); }

  std::unique_ptr<CZerendApp> app;
};

}  // namespace

TEST_F(DemoMetaTest, StartUpBindsEveryBaseAndReadsTheKindsOfBases) {
  Start();
  for (const demo::DemoBase& b : demo::DemoBases()) {
    CZerendDatabase* db = GetRegDB(b.number);
    // Fatal, because the lines below dereference db; the DSN in the message tells which base had
    // no slot.
    ASSERT_NE(db, nullptr) << b.dsn;
    EXPECT_EQ(db->m_nGroup, b.group);
    EXPECT_EQ(S(db->m_strDSN), b.dsn);
    EXPECT_EQ(S(db->m_strRegName), b.name);
    EXPECT_EQ(S(db->m_strOpenConnect), std::string("DSN=") + b.dsn);
  }
  // A number that is in no registry row answers null, not an empty slot.
  EXPECT_EQ(GetRegDB(999), nullptr);
  EXPECT_EQ(app->m_pMetaDB->m_nGroup, 0);
  EXPECT_EQ(app->m_pMainDB->m_nGroup, 6);
  EXPECT_TRUE(app->m_pMetaDB->IsOpen());
  EXPECT_TRUE(app->m_pMetaDB->m_bJetDAO);
  EXPECT_EQ(app->m_listDSN.GetCount(), static_cast<INT_PTR>(demo::DemoBases().size()));
  // The name is given in capitals here, while the next test opens the same source as Ulm_Main. The
  // answer is a position in the list, and -1 means the source is not there.
  EXPECT_EQ(app->FindSourceIndex("ULM_MAIN"), 1);
  EXPECT_EQ(app->FindSourceIndex("nowhere"), -1);
  demo::Rows kinds = Query(Meta, "SELECT ClassValueID, ClassValue FROM MetaGlobNam WHERE ClassID = 14");
  // Without this check an empty table and an empty map would agree and the comparison below would
  // prove nothing.
  ASSERT_FALSE(kinds.empty());
  // Equal counts together with a successful lookup of each row show that the map holds these codes
  // and no others.
  EXPECT_EQ(app->m_mapCodeNames.GetCount(), static_cast<INT_PTR>(kinds.size()));
  for (const auto& k : kinds) {
    CString name;
    ASSERT_TRUE(app->m_mapCodeNames.Lookup(std::stol(k[0]), name));
    EXPECT_EQ(S(name), k[1]);
  }
  // A recordset of the library opens on the region of a current-base slot.
  CRZerendCodeName titles;
  // This recordset is built without arguments, so the form and the number of bound columns are set
  // by hand, and both must be in place before RZerendOpen.
  titles.m_bTitle = true;
  titles.m_nFields = 2;
  EXPECT_TRUE(app->RZerendOpen(&titles, 0));
  EXPECT_FALSE(titles.IsEOF());
}

TEST_F(DemoMetaTest, BrokenRegistriesStopTheStartWithTheirMessages) {
  // The first case gives region 16 the number 6001, which Init refuses by its value. The second
  // makes the row of group 6, the group of the main base, name Ulm_Calc, so the registry no longer
  // agrees with the main base.
  struct Case {
    const char* sql;
    const char* message;
  } cases[] = {
      {"UPDATE nregion SET NUMREG = 6001 WHERE NUMREG = 16", "Недопустимый номер базы в реестре: 6001"},
      {"UPDATE nregion SET PATH = 'Ulm_Calc' WHERE GRUPREG = 6", "не совпадает с главной базой настроек"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    // The town is built anew for each case; otherwise the second case would still carry the first
    // one's UPDATE and could stop on the wrong message.
    auto r = RunMkdemo({"--out", town, "--force"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    {
      // The inner block closes this connection before the application opens the same base.
      demo::Connection main;
      ASSERT_TRUE(main.Open("Ulm_Main")) << main.Error();
      ASSERT_TRUE(main.Execute(c.sql)) << main.Error();
    }
    m_boxes->Clear();
    // A local application is used, and the fixture's app stays empty, because this test never
    // calls Start.
    CZerendApp broken(false);
    EXPECT_FALSE(broken.Init(false));
    std::string shown;
    // Collects the text of each box shown, so that a failure prints what appeared instead of the
    // expected message.
    for (auto& box : m_boxes->Boxes()) shown += box.text + "\n";
    EXPECT_TRUE(m_boxes->Shown(c.message)) << shown;
    broken.Done();
  }
}

TEST_F(DemoMetaTest, TableRecordsetsReadWhatTheirSelectsRead) {
  Start();
  // Reads from the current row to the end, so a recordset can be listed once without a requery.
  // One that did not open gives an empty list. Numbers become text because Query answers text.
  auto rows = [&](CRZerendTables& rs) {
    demo::Rows out;
    for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) out.push_back({std::to_string(rs.m_nID), S(rs.m_strName)});
    return out;
  };
  // The meta base, every kind, by name; the same rows as the SELECT in the same order.
  CRZerendTables all(-1, -1, 0x2408, true, false, false, 0x10);
  // The lists are compared in order, so the sorting is tested along with the selection.
  EXPECT_EQ(rows(all), Query(Meta, "SELECT Table_ID, TableName FROM MetaTable ORDER BY TableName"));
  // A region number on the meta base selects the tables of that kind of base.
  CRZerendTables queries(10, -1, 0x400, true, false, false, 0x8);
  // Region 10 is a network base, whose kind is 4, hence BaseType = 4 in the SELECT; 0x400 leaves
  // only the rows with IsTable = 0.
  EXPECT_EQ(rows(queries),
            Query(Meta, "SELECT Table_ID, TableName FROM MetaTable WHERE BaseType = 4 AND IsTable = 0 ORDER BY Table_ID"));
  // The per-region copy in the main base, plain tables of region 10, by number, descending.
  CRZerendTables perRegion(10, -1, 0x8, false, false, false, 0x8 | 0x2);
  // With false as the fourth argument the rows come from the main base, where each region has its
  // own copy, so the filter is NUMREG = 10 and not the kind of base.
  EXPECT_EQ(rows(perRegion), Query(Main, "SELECT Table_ID, TableName FROM MetaTable WHERE NUMREG = 10 AND IsTable <> 0 "
                                         "AND TableType = 1 ORDER BY Table_ID DESC"));
  // One table by name; a second Init on the open recordset only requeries it.
  CRZerendTables one(6004, true, "node");
  ASSERT_FALSE(one.IsEOF());
  EXPECT_EQ(one.m_nID, TableId("node"));
  // The number 6004 leads to kind 4, the same kind that region 10 gives above.
  EXPECT_EQ(one.m_nBaseType, 4);
  EXPECT_TRUE(one.CZerendTables::IsTable());
  EXPECT_TRUE(one.Init(6004, true, "branch"));
  EXPECT_EQ(one.m_nID, TableId("branch"));
  // Generation form: the tables with a generation condition.
  CRZerendTables gen(-1, -1, 0x2408 | 0x800, true, false, false, 0);
  ASSERT_FALSE(gen.IsEOF());
  EXPECT_EQ(gen.m_nID, TableId("pstation"));
  EXPECT_EQ(gen.m_nGenCondition, 1);
  // The two calls differ only in the third argument, which changes the answer from 3 to 1 for the
  // same condition.
  EXPECT_EQ(gen.GetNess(1, true, false, true), 3);
  EXPECT_EQ(gen.GetNess(1, true, true, true), 1);
  // Described tables and stored queries of the network base.
  CMStringTo<bool> described;
  // The answer counts tables and stored queries together, so the SELECT has no condition on
  // IsTable, and the stored query longpipes must be among the keys.
  EXPECT_EQ(app->m_pMetaDB->GetTablesD(10, -1, described),
            std::stoi(Query(Meta, "SELECT count(*) FROM MetaTable WHERE BaseType = 4")[0][0]));
  EXPECT_TRUE(described.HasKey("longpipes"));
  // With -1 for the region there is no base to describe, and the answer is 0 even though the map
  // was filled by the call before.
  EXPECT_EQ(app->m_pMetaDB->GetTablesD(-1, -1, described), 0);
}

TEST_F(DemoMetaTest, TheStoredQueryTextIsReadAndWritten) {
  Start();
  int id = TableId("longpipes");
  CRZerendTables q(-1, id, 0x2408, true, false, false, 0);
  ASSERT_FALSE(q.IsEOF());
  EXPECT_FALSE(q.CZerendTables::IsTable());
  CString sql, params;
  EXPECT_TRUE(q.GetSQLv(1, sql, params));
  EXPECT_EQ(S(sql), "SELECT NBRANCH, LENGTHB FROM branch WHERE LENGTHB > 100");
  // A kind of base that has no text is answered with false.
  EXPECT_FALSE(q.GetSQLv(7, sql, params));
  // The text stored in the network base runs there.
  CZerendDatabase* net = GetRegDB(10);
  EXPECT_TRUE(net->IsTable("longpipes", "VIEW", nullptr, nullptr));
  // Written for this base's kind (Access) and read back.
  EXPECT_EQ(q.WriteSQLv(id, -1, "SELECT NBRANCH FROM branch", ""), 1);
  EXPECT_EQ(Query(Meta, "SELECT ACCESS_SQL FROM MetaQuery WHERE Table_ID = " + std::to_string(id))[0][0],
            "SELECT NBRANCH FROM branch");
  // A new query's text adds its row.
  EXPECT_EQ(q.WriteSQLv(9999, 2, "SELECT 1", "@a int"), 1);
  // Kind 2 writes the MSSQL pair of columns: the text goes to one and the parameters to the other.
  EXPECT_EQ(Query(Meta, "SELECT MSSQL_SQL, MSSQL_PARAMS FROM MetaQuery WHERE Table_ID = 9999"),
            (demo::Rows{{"SELECT 1", "@a int"}}));
  EXPECT_EQ(q.WriteSQLv(9999, 5, "x", ""), -1);
  // Oracle's and dBase's texts have no column: refused, and no empty row is added for them.
  EXPECT_EQ(q.WriteSQLv(9998, 3, "SELECT 1", ""), -1);
  // Row 9999 exists by now and row 9998 does not, so the refusal is tried both where a row could
  // be updated and where one would have to be added.
  EXPECT_EQ(q.WriteSQLv(9999, 4, "SELECT 2", ""), -1);
  EXPECT_EQ(Query(Meta, "SELECT count(*) FROM MetaQuery WHERE Table_ID = 9998")[0][0], "0");
}

TEST_F(DemoMetaTest, BlockFieldIndexAndRelationRecordsetsReadWhatTheirSelectsRead) {
  Start();
  int node = TableId("node");
  std::string n = std::to_string(node);
  // Fields of a table with their blocks, by block and field number.
  CRZerendFields fields(-1, node, -1, -1, 0x10, true, false, false, 0x4, -1);
  demo::Rows got;
  for (; !fields.IsEOF(); fields.MoveNext())
    got.push_back({std::to_string(fields.m_nBlockNumber), S(fields.m_strBlockName), S(fields.m_strName)});
  EXPECT_EQ(got, Query(Meta, "SELECT MetaBlock.BlockNumber, MetaBlock.BlockName, MetaField.FieldName FROM MetaBlock "
                             "INNER JOIN MetaField ON MetaBlock.Table_ID = MetaField.Table_ID AND MetaBlock.Block_ID = "
                             "MetaField.Block_ID WHERE MetaField.Table_ID = " + n +
                             " ORDER BY MetaBlock.BlockNumber, MetaField.FieldNumber"));
  // Two empty lists would also be equal, so the comparison counts only if rows were read.
  EXPECT_GT(got.size(), 4u);
  // The same in the per-region copy.
  CRZerendFields regional(10, node, -1, -1, 0x10, false, false, false, 0x4, -1);
  int count = 0;
  for (; !regional.IsEOF(); regional.MoveNext()) {
    // Each row of the main base's copy must carry the region asked for; the count below then shows
    // that no other region's rows were mixed in.
    EXPECT_EQ(regional.m_nRegion, 10);
    ++count;
  }
  EXPECT_EQ(count, static_cast<int>(got.size()));
  // Generation form of fields and blocks.
  CRZerendFields genFields(-1, -1, -1, -1, 0x800, true, false, false, 0, -1);
  ASSERT_FALSE(genFields.IsEOF());
  EXPECT_EQ(genFields.m_nTable, TableId("consumer"));
  EXPECT_EQ(genFields.m_nIsStrictFalse, 2);
  CRZerendBlocks blocks(-1, node, -1, 0, true, false, false, 0x4);
  demo::Rows b;
  for (; !blocks.IsEOF(); blocks.MoveNext()) b.push_back({std::to_string(blocks.m_nNumber), S(blocks.m_strName)});
  EXPECT_EQ(b, Query(Meta, "SELECT BlockNumber, BlockName FROM MetaBlock WHERE Table_ID = " + n + " ORDER BY BlockNumber"));
  CMStringTo<CZerendFields> wanted;
  CZerendFields f;
  // The keys of the map are field names in capitals; the value f stays as constructed. One field
  // of block 1 is wanted, so GetBlocks answers 1 and marks key 1.
  wanted.SetAt(upper(CString(Query(Meta, "SELECT FieldName FROM MetaField WHERE Block_ID = 1 AND Table_ID = " + n)[0][0].c_str())), f);
  CMMap<long, bool> marked;
  EXPECT_EQ(GetBlocks(-1, node, wanted, marked), 1);
  EXPECT_TRUE(marked.HasKey(1));

  // Index heads with their columns.
  CRZerendIndexFields idx(-1, node, -1, -1, 0x60, true, false, false, 0);
  demo::Rows ix;
  for (; !idx.IsEOF(); idx.MoveNext()) ix.push_back({S(idx.m_strName), S(idx.m_strFieldName)});
  // There is one row per index column, so an index over two columns appears twice under the same
  // name, in the order of FieldNumber.
  EXPECT_EQ(ix, Query(Meta, "SELECT MetaIndex.IndexName, MetaField.FieldName FROM (MetaIndex INNER JOIN MetaIndexField "
                           "ON MetaIndex.Table_ID = MetaIndexField.Table_ID AND MetaIndex.Index_ID = "
                           "MetaIndexField.Index_ID) INNER JOIN MetaField ON MetaIndexField.Table_ID = MetaField.Table_ID "
                           "AND MetaIndexField.Field_ID = MetaField.Field_ID WHERE MetaIndex.Table_ID = " + n +
                           " ORDER BY MetaIndex.Index_ID, MetaIndexField.FieldNumber"));
  ASSERT_FALSE(ix.empty());
  // Index columns of the per-region copy: five columns with the region.
  CRZerendIndexFields cols(10, node, -1, -1, 0x20, false, false, false, 0);
  ASSERT_FALSE(cols.IsEOF());
  EXPECT_EQ(cols.m_nRegion, 10);

  // Either side of one table, twice the same parameter, also on a requery.
  int lead = std::stoi(Query(Meta, "SELECT min(Table_ID) FROM MetaRelation")[0][0]);
  CRZerendRelationFields either(-1, lead, -2, -1, -1, 0x80, true, false, false, 0);
  // The OR counts a relation of the table with itself once, and the recordset must do the same.
  int expected = std::stoi(Query(Meta, "SELECT count(*) FROM MetaRelation WHERE Table_ID = " + std::to_string(lead) +
                                           " OR ForeignTable_ID = " + std::to_string(lead))[0][0]);
  // Leaves the recordset at its end, so the second count is right only if Requery returns to the
  // first row and binds both parameters again.
  auto countRows = [](CRZerendRelationFields& rs) {
    int c = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) ++c;
    return c;
  };
  EXPECT_EQ(countRows(either), expected);
  either.Requery();
  EXPECT_EQ(countRows(either), expected);
}

// The joined forms line up their column names with blanks inside the brackets ("[MetaTable  ]").
TEST_F(DemoMetaTest, RelationsWithTheNamesOfTheirTablesAndColumns) {
  Start();
  // Relations with the names of their tables, and with their column pairs.
  CRZerendRelationFields rel(-1, -1, -1, -1, -1, 0x8, true, false, false, 0);
  demo::Rows r;
  for (; !rel.IsEOF(); rel.MoveNext()) r.push_back({S(rel.m_strName), S(rel.m_strTableName), S(rel.m_strForeignTableName)});
  // MetaTable is joined twice under two aliases, once for each side of the relation. The left
  // joins keep a relation even if one of its tables is not described.
  EXPECT_EQ(r, Query(Meta, "SELECT MetaRelation.RelationName, t.TableName, f.TableName FROM (MetaRelation LEFT JOIN "
                          "MetaTable AS t ON MetaRelation.Table_ID = t.Table_ID) LEFT JOIN MetaTable AS f ON "
                          "MetaRelation.ForeignTable_ID = f.Table_ID ORDER BY MetaRelation.Table_ID, "
                          "MetaRelation.ForeignTable_ID, MetaRelation.Relation_ID"));
  ASSERT_FALSE(r.empty());
  CRZerendRelationFields pairs(-1, -1, -1, -1, -1, 0x28, true, false, false, 0);
  int pairCount = 0;
  for (; !pairs.IsEOF(); pairs.MoveNext()) {
    EXPECT_FALSE(pairs.m_strFieldName.IsEmpty());
    ++pairCount;
  }
  // One row per stored column pair: the joins that add the names must neither drop a pair nor
  // double it.
  EXPECT_EQ(pairCount, std::stoi(Query(Meta, "SELECT count(*) FROM MetaRelationField")[0][0]));
  // A recordset that cannot open reports in a box and then reads as no rows, so the text of the
  // box goes into the failure output.
  for (auto& box : m_boxes->Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(DemoMetaTest, ClassifiersTechnicalCodesAndConditions) {
  Start();
  CRZerendCodeName titles(-1, -1, false, true, 0x2);
  std::vector<int> ids;
  for (; !titles.IsEOF(); titles.MoveNext()) ids.push_back(titles.m_nCode);
  // The option 0x2 turns the order round, so code 2 comes before code 1.
  EXPECT_EQ(ids, (std::vector<int>{2, 1}));
  CRZerendCodeName values(1, -1, false, false, 0);
  CMMap<long, CString> map;
  values.GetMap(map);
  EXPECT_EQ(map.GetCount(), 3);
  EXPECT_EQ(S(map[2]), "Чугун");
  CRZerendCodeName none(77, -1, true, false, 0);
  // The map still holds the three values of class 1. Class 77 has none, so a count of 0 shows that
  // GetMap empties the map before filling it.
  none.GetMap(map);
  EXPECT_EQ(map.GetCount(), 0);

  CRCodtech codes(10, -1);
  ASSERT_TRUE(codes.IsOpen());
  demo::Rows got;
  for (; !codes.IsEOF(); codes.MoveNext())
    got.push_back({std::to_string(codes.m_nCode), std::to_string(codes.m_nValueCode)});
  demo::Rows want = Query(City, "SELECT CODCLAS, CODSCLAS FROM codtech ORDER BY CODSCLAS");
  EXPECT_EQ(got.size(), want.size());
  // No base is registered under 999, as GetRegDB(999) shows in the first test, so the recordset
  // stays closed.
  CRCodtech noCity(999, -1);
  EXPECT_FALSE(noCity.IsOpen());

  CRZerendGenCondition conditions(-1, false, 0x18);
  std::vector<std::string> names;
  for (; !conditions.IsEOF(); conditions.MoveNext()) names.push_back(S(conditions.m_strCondName));
  EXPECT_EQ(names, (std::vector<std::string>{"Насосные станции", "Учёт потребителей"}));
  CRZerendGenCondition links(nullptr, 1, TableId("pstation"), 0, false);
  ASSERT_FALSE(links.IsEOF());
  EXPECT_EQ(links.m_nCondition, 1);
  // The same 3 that GetNess(1, true, false, true) gives for the pstation table.
  EXPECT_EQ(links.m_nStrictFalse, 3);
}

TEST_F(DemoMetaTest, AppendedObjectsCarryTheirRegionAndFailuresAreReported) {
  Start();
  int node = TableId("node");
  // The fifth argument, false, chooses the copy in the main base; the sixth, true, opens the
  // recordset for writing, which the recordsets that are only read leave false.
  CRZerendBlocks blocks(10, node, -1, 0, false, true, false, 0);
  ASSERT_TRUE(blocks.IsOpen());
  CZerendBlocks rec;
  rec.m_nTable = node;
  rec.m_nID = 7;
  rec.m_nNumber = 7;
  rec.m_strName = "Новый блок";
  rec.m_nRegion = 3;  // replaced by the region given
  // Starts the new row and copies rec into it with region 10 in place of 3. Nothing is stored
  // until UpdateTC, which answers the number of rows written.
  MetaAddNew(blocks, 10, rec);
  EXPECT_EQ(blocks.UpdateTC(), 1);
  EXPECT_EQ(Query(Main, "SELECT NUMREG, BlockName FROM MetaBlock WHERE Block_ID = 7"),
            (demo::Rows{{"10", "Новый блок"}}));
  // A row without its table is refused: the update reports and answers 0.
  MetaAddNew(blocks, 10, rec);
  // Must come after MetaAddNew, which has just filled the table number from rec; set earlier, the
  // null would be overwritten.
  blocks.SetFieldNull(&blocks.m_nTable);
  EXPECT_EQ(blocks.UpdateTC(), 0);
  EXPECT_EQ(m_boxes->Count(), 1u);

  // A form without a statement cannot open: the report goes to Select.err and a box.
  m_boxes->Clear();
  // Removes any earlier report, so the file read below can only come from this open.
  unlink("Select.err");
  // The options are 0 here, where the working forms above pass 0x20 or 0x60, so no form is chosen
  // and there is no statement to run.
  CRZerendIndexFields nothing(-1, node, -1, -1, 0, true, false, false, 0);
  EXPECT_FALSE(nothing.IsOpen());
  EXPECT_EQ(m_boxes->Count(), 1u);
  std::ifstream err("Select.err");
  std::stringstream text;
  text << err.rdbuf();
  std::string t = text.str();
  // Fatal, because the substr calls below need text to cut.
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.substr(0, 2), "-1");
  // Compares the tail of the file with the statement: for a file of 50 bytes and a statement of 20
  // it cuts from byte 30. An empty statement gives an empty tail, which substr allows.
  EXPECT_EQ(t.substr(t.size() - nothing.GetSQL().GetLength()), S(nothing.GetSQL()));
}

TEST_F(DemoMetaTest, DateFormatsAndDocumentListNames) {
  Start();
  CRDateForm forms;
  demo::Rows got;
  for (; forms.IsOpen() && !forms.IsEOF(); forms.MoveNext())
    got.push_back({std::to_string(forms.m_nCode), S(forms.m_strFormat), forms.m_bInput ? "1" : "0", S(forms.m_strNameFormat)});
  demo::Rows want = Query(Meta, "SELECT Code, Format, Input, NameFormat FROM DateForm ORDER BY Code");
  // Access stores true as -1, while the list above writes 1, so anything other than 0 is turned
  // into 1 before comparing.
  for (auto& r : want) r[2] = r[2] == "0" ? "0" : "1";
  EXPECT_EQ(got, want);
  CRNamListD all(-1);
  std::vector<int> lists;
  for (; all.IsOpen() && !all.IsEOF(); all.MoveNext()) lists.push_back(all.m_nListDoc);
  EXPECT_EQ(lists, (std::vector<int>{101, 222, 305}));
  CRNamListD one(222);
  ASSERT_TRUE(one.IsOpen());
  ASSERT_FALSE(one.IsEOF());
  EXPECT_EQ(S(one.m_strNameList), "Акты обследования участков");
  // One step must reach the end, which shows that number 222 selected a single row.
  one.MoveNext();
  EXPECT_TRUE(one.IsEOF());
}

TEST_F(DemoMetaTest, MetaCombosOfferTheDescriptionAndAreChosenWithClicks) {
  Start();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "Метаописание", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300, nullptr, nullptr));
  auto make = [&](CComboBox& c, int id, int y) {
    // The combos are owner-drawn, and CBS_HASSTRINGS makes them keep the text as well; without it
    // GetLBText would return item data instead of the label.
    ASSERT_TRUE(c.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                         CRect(5, y, 400, y + 200), &parent, id));
  };
  CClassCombo classes, values;
  CTableCombo tables;
  CBlockCombo blocks;
  CFieldCombo fields;
  make(classes, 100, 5);
  make(values, 101, 35);
  make(tables, 102, 65);
  make(blocks, 103, 95);
  make(fields, 104, 125);
  parent.ShowWindow(SW_SHOW);
  int node = TableId("node");

  // Init answers the number of entries loaded and selects the code given, here 14, whose label is
  // built as the code, a point and the name.
  EXPECT_EQ(classes.Init(-1, 14, true, true), std::stoi(Query(Meta, "SELECT count(*) FROM MetaGlobTit")[0][0]));
  EXPECT_EQ(classes.GetSelectedData(), 14);
  CString text;
  classes.GetLBText(classes.GetCurSel(), text);
  EXPECT_EQ(S(text), "14. Виды баз");
  EXPECT_EQ(values.Init(14, 4, true, false), 9);
  EXPECT_EQ(values.GetSelectedData(), 4);
  EXPECT_EQ(tables.Init(node, true, 4, 0x8),
            std::stoi(Query(Meta, "SELECT count(*) FROM MetaTable WHERE BaseType = 4 AND IsTable <> 0 AND TableType = 1")[0][0]));
  EXPECT_EQ(tables.GetSelectedData(), node);
  EXPECT_EQ(blocks.Init(-1, node, -1, true, "Отметки и дополнительные данные"), 2);
  // The block code passed was -1, so the selection was found by the block's name and still answers
  // its number, 1.
  EXPECT_EQ(blocks.GetSelectedData(), 1);
  int fieldCount = std::stoi(Query(Meta, "SELECT count(*) FROM MetaField WHERE Table_ID = " + std::to_string(node))[0][0]);
  EXPECT_EQ(fields.Init(-1, node, -1, -1, true, "NUMNODE"), fieldCount);
  fields.GetLBText(fields.GetCurSel(), text);
  // The label may go on after the field name, so only its beginning is checked.
  EXPECT_EQ(text.Find("NUMNODE"), 0);

  // The user picks another table with the keyboard and the combo answers its code.
  ulm::testing::Click(tables.m_hWnd);
  // The click drops the list and Escape closes it, so that Home acts on the closed combo and
  // selects its first entry.
  ulm::testing::PressKey(tables.m_hWnd, VK_ESCAPE);
  ulm::testing::PressKey(tables.m_hWnd, VK_HOME);
  // Lets the posted input be handled before the selection is read.
  ulm::testing::PumpPending();
  EXPECT_EQ(tables.GetCurSel(), 0);
  tables.GetLBText(0, text);
  // Entries are sorted by table name, so the first one must be the first row of this SELECT and no
  // longer node.
  EXPECT_EQ(tables.GetSelectedData(), std::stoi(Query(Meta, "SELECT Table_ID FROM MetaTable WHERE BaseType = 4 AND "
                                                            "IsTable <> 0 AND TableType = 1 ORDER BY TableName")[0][0]));
  // Takes the child windows down while the combo objects still exist; parent was declared before
  // them and would otherwise be destroyed after them.
  parent.DestroyWindow();
}
