// The recordsets of the scheme tables on a base of our own: optional columns bound when present,
// the joined query's statement and parameters, the scheme types' cache, and the XY text reader.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"
#include "testing/UiTestApp.h"
#include "trosk/AsuRecordsets.h"
#include "trosk/Recordsets.h"
#include "trosk/Viewer.h"

namespace {

class SchemeTables : public ::testing::Test {
 protected:
  void SetUp() override {
    ulm::testing::EnsureUiApp();
    std::filesystem::create_directories(m_folder.File("schema"));
    std::ofstream(m_folder.File("schema/t.sql"))
        << "-- groups: 4\n"
           "CREATE TABLE scrged (VIDOBJ BYTE, NUMNODE INTEGER, IDOBJ SMALLINT, SXEM BYTE, VIDOBJGED BYTE,"
           " CODOBJ BYTE, NUMFIG SMALLINT, NUMRING BYTE, NAME TEXT(255));\n"
           "CREATE TABLE scrgedfull (VIDOBJ BYTE, NUMNODE INTEGER, IDOBJ SMALLINT, SXEM BYTE, VIDOBJGED BYTE,"
           " CODOBJ BYTE, NUMFIG SMALLINT, NUMRING BYTE, NAME TEXT(255), NUMORDER SMALLINT, STRUCT BIT,"
           " XY LONGTEXT, FCODNODE BYTE, TYPEINNODE BYTE, DISTANCE DOUBLE, NBRANCH INTEGER, NLINE SMALLINT,"
           " FLAGB SMALLINT);\n"
           "CREATE TABLE oprino (NUMNODE INTEGER, SXEM BYTE, COORD BYTE, VIDOBJ BYTE, SIZX SMALLINT,"
           " SIZY SMALLINT, NUMORDER SMALLINT);\n"
           "CREATE TABLE typtrosk (TYPTROSK BYTE, NAMSCHEM TEXT(255), VIDOBJ BYTE, RASTERPATH TEXT(255));\n"
           "CREATE TABLE EdgeGed (NUMNODE INTEGER, IDOBJ INTEGER, NNODE SMALLINT, CODDISP BYTE, BEGEND BYTE,"
           " NEDGE INTEGER, DIAMEDGE DOUBLE, TYPETROSK BYTE, WHATEQ BYTE);\n"
           "CREATE TABLE corresp (VIDOBJ BYTE, TYPENODE INTEGER, TNAMNODE TEXT(255), TYPETOPO BYTE, INDMN "
           "BYTE,"
           " INDMX BYTE, TYPESCR BYTE);\n"
           "CREATE TABLE edge (NEDGE INTEGER, NUMNODE INTEGER, CODDISP1 BYTE, NNODE1 INTEGER, CODDISP2 BYTE,"
           " NNODE2 INTEGER, TPEDGE BYTE, FCODEDGE BYTE);\n"
           "CREATE TABLE eqstate (NECCOND BYTE, STATE BYTE, NSTATE TEXT(50), COLOR INTEGER);\n"
           "CREATE TABLE consumer (CODCONS TEXT(20), NUMNODE INTEGER, NUMORDER SMALLINT, NAMCONS "
           "TEXT(120));\n"
           "CREATE TABLE ConsTemplate (NUMTEMPLATE INTEGER, NAMETEMPLATE TEXT(255));\n"
           "CREATE TABLE tpfont (NUMFONT BYTE, NAMFONT TEXT(255), FONTSTYLE BYTE);\n";
    auto r =
        ulm::testing::RunProgram(ulm::testing::BuiltProgram("mkregion"),
                                 {"--schema", m_folder.File("schema"), "net:net.mdb:4"}, m_folder.Path());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(
        m_db.OpenNet(
            ("ODBC;DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + m_folder.File("net.mdb")).c_str(), 0),
        1);
  }
  void Run(const std::string& sql) { ASSERT_EQ(m_db.ExecuteSQLNet(sql.c_str()), 1) << sql; }
  ulm::testing::TempFolder m_folder;
  ulm::testing::TempOdbcEnvironment m_odbc{m_folder.Path()};
  CDatabNet m_db;
};

TEST_F(SchemeTables, ObjectRowsBindTheColumnsTheTableHas) {
  CScrGed plain(&m_db, "ScrGed");
  EXPECT_EQ(plain.m_nFields, 9u);
  EXPECT_FALSE(plain.m_bXY || plain.m_bNUMORDER || plain.m_bSTRUCT);
  CScrGed full(&m_db, "scrgedfull");
  EXPECT_EQ(full.m_nFields, 18u);
  EXPECT_DOUBLE_EQ(full.m_DISTANCE, -1.0);
  Run("INSERT INTO scrgedfull (VIDOBJ, NUMNODE, IDOBJ, SXEM, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, "
      "NUMORDER,"
      " XY, DISTANCE) VALUES (35, 7, 2, 1, 25, 1, 3, 1, 'З-1п', 4, '1.000,2.000,0.000,8.000,0.000,8.000;', "
      "2.5)");
  full.m_strSort = "IDOBJ";
  ASSERT_EQ(full.OpenNet("[scrgedfull]", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE), 1);
  ASSERT_FALSE(full.IsEOF());
  EXPECT_EQ(full.m_NUMNODE, 7);
  EXPECT_EQ(full.m_NUMORDER, 4);
  EXPECT_STREQ(full.m_NAME, "З-1п");
  EXPECT_STREQ(full.m_XY, "1.000,2.000,0.000,8.000,0.000,8.000;");
  EXPECT_DOUBLE_EQ(full.m_DISTANCE, 2.5);
  full.Close();

  COprino opri(&m_db, "OPRINO");
  EXPECT_EQ(opri.m_nFields, 7u);  // NUMORDER of the three optional columns
  CReTpTrosk types(&m_db, "typtrosk");
  EXPECT_EQ(types.m_nFields, 3u);
}

// The joined query of one scheme: the order number only for kind 35 on a table that has it, the
// structure columns only when asked for (the base has EdgeGed).
TEST_F(SchemeTables, TheJoinedQueryTakesTheKeyTheTablesHave) {
  struct Case {
    const char* extraDdl;
    int vidobj, numorder;
    bool noStruct;
    unsigned params, fields;
    bool numorderColumn, structColumns, fcodnode;
  };
  // Without settings of its own the base is of no heat network (system 4): no FCODNODE.
  const Case cases[] = {
      {"", 35, 5, true, 3, 16, false, false, false},
      {"ALTER TABLE scrged ADD NUMORDER SMALLINT", 35, 5, true, 4, 17, true, false, false},
      {"", 3, 5, true, 3, 16, false, false, false},
      {"", 35, 0, true, 3, 16, false, false, false},
      {"", 3, 0, true, 3, 16, false, false, false},  // the base has EdgeGed, but no structure is asked for
      {"", 3, 0, false, 3, 18, false, true, false},
  };
  for (const Case& c : cases) {
    if (*c.extraDdl) Run(c.extraDdl);
    COpriGed q(&m_db, 12, BYTE(c.vidobj), 1, c.numorder, c.noStruct);
    SCOPED_TRACE(std::string(c.extraDdl) + " kind " + std::to_string(c.vidobj));
    EXPECT_EQ(q.m_nParams, c.params);
    EXPECT_EQ(q.m_nFields, c.fields);
    EXPECT_EQ(q.m_strQuery.Find("scrged.NUMORDER") >= 0, c.numorderColumn);
    EXPECT_EQ(q.m_strFilter.Find("AND SCRGED.NUMORDER=?") >= 0, c.numorderColumn);
    EXPECT_EQ(q.m_strQuery.Find("scrged.STRUCT, scrged.TYPEINNODE") >= 0, c.structColumns);
    EXPECT_EQ(q.m_strQuery.Find("scrged.FCODNODE") >= 0, c.fcodnode);
    EXPECT_EQ(q.m_strQuery.Find("SELECT  scrged.NUMNODE"), 0);
  }
}

// Schemes of one object numbered by order share their object numbers: each takes the triples of its
// own order only.
TEST_F(SchemeTables, TheJoinedQueryTakesTheTriplesOfItsOwnOrder) {
  Run("ALTER TABLE scrged ADD NUMORDER SMALLINT");
  Run("CREATE TABLE scrgedxy (VIDOBJ BYTE, NUMNODE INTEGER, IDOBJ SMALLINT, NPOINT BYTE, SXEM BYTE,"
      " NUMORDER SMALLINT, X1 REAL, Y1 REAL, X2 REAL, Y2 REAL, X3 REAL, Y3 REAL)");
  for (int order : {1, 2}) {
    const std::string o = std::to_string(order);
    Run("INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, NUMORDER)"
        " VALUES (35, 12, 1, 1, 31, 1, 0, 2, 'line', " + o + ")");
    Run("INSERT INTO scrgedxy VALUES (35, 12, 1, 0, 1, " + o + ", " + o + "00, 10, 20, 20, 0, 0)");
  }
  COpriGed q(&m_db, 12, 35, 1, 2, true);
  ASSERT_EQ(q.OpenNet(q.m_strQuery, CRecordset::readOnly, "", CRecordset::forwardOnly), 1);
  std::vector<float> x1;
  for (; !q.IsEOF(); q.MoveNext()) x1.push_back(q.m_X1);
  q.Close();
  EXPECT_EQ(x1, std::vector<float>{200});
}

// The ends of inner edges keep their diameters whole: 108.6 reads 108.6, and what is written is
// stored as it is.
TEST_F(SchemeTables, EdgeEndsKeepTheFractionOfTheirDiameter) {
  Run("INSERT INTO EdgeGed VALUES (7, 3, 2, 2, 1, 15, 108.6, 1, 1)");
  CEdgeGed ends(&m_db);
  EXPECT_EQ(ends.m_nFields, 9u);  // TYPETROSK and WHATEQ of the optional columns
  ASSERT_EQ(ends.OpenNet("", 0, "", AFX_DB_USE_DEFAULT_TYPE), 1);
  ASSERT_FALSE(ends.IsEOF());
  EXPECT_DOUBLE_EQ(ends.m_DIAMEDGE, 108.6);
  ends.Edit();
  ends.m_DIAMEDGE = 100.25;
  ASSERT_EQ(ends.UpdateNet(0), 1);
  ends.Close();
  CRecordNet check(&m_db, "");
  ASSERT_EQ(check.OpenNet("SELECT DIAMEDGE FROM EdgeGed", CRecordset::readOnly, "", CRecordset::forwardOnly),
            1);
  CString value;
  check.GetFieldValueNet(short(0), value);
  EXPECT_DOUBLE_EQ(atof(value), 100.25);
}

TEST_F(SchemeTables, SchemeTypesAreLookedUpInTheirCache) {
  Run("INSERT INTO typtrosk VALUES (1, 'Схема камеры', 3, '/raster/chambers')");
  Run("INSERT INTO typtrosk VALUES (4, 'Схема участка', 0, NULL)");
  CTypeTrosk types(&m_db, false);
  ASSERT_TRUE(types.Init());
  struct Case {
    int type;
    bool known;
    const char* name;
    int vidobj;
    const char* raster;
  };
  const Case cases[] = {{9, false, "", 0, ""},
                        {1, true, "Схема камеры", 3, "/raster/chambers"},
                        {2, false, "", 0, ""},
                        {4, true, "Схема участка", 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(types.GetInfo(BYTE(c.type)), c.known);
    EXPECT_EQ(types.m_TYPTROSK, c.known ? c.type : 0);
    EXPECT_STREQ(types.m_NAMSCHEM, c.name);
    EXPECT_EQ(types.m_VIDOBJ, c.vidobj);
    EXPECT_STREQ(types.m_RASTERPATH, c.raster);
  }
}

// The node-type look-ups on a correspondence table without CODTECH and STRUCT, and after the table
// gains them: known and unknown types.
TEST_F(SchemeTables, NodeTypeLookUpsReadTheFirstRowOfTheType) {
  Run("INSERT INTO corresp VALUES (3, 7, 'Камера', 2, 1, 4, 5)");
  struct Case {
    int type;
    int structure, typetopo, typescr, infoTopo, infoTech;
  };
  auto check = [&](const Case& c) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(GetStruct(&m_db, BYTE(c.type)), c.structure);
    EXPECT_EQ(GetTypeTopo(&m_db, BYTE(c.type)), c.typetopo);
    EXPECT_EQ(GetTypeScr(&m_db, BYTE(c.type)), c.typescr);
    BYTE topo = 9, tech = 9;
    EXPECT_EQ(GetInfo(&m_db, BYTE(c.type), topo, tech), 1);
    EXPECT_EQ(topo, c.infoTopo);
    EXPECT_EQ(tech, c.infoTech);
  };
  EXPECT_EQ(Corresp(&m_db).m_nFields, 6u);
  check({7, 0, 2, 5, 2, 0});
  check({8, 0, 0, 0, 255, 255});
  Run("ALTER TABLE corresp ADD CODTECH BYTE");
  Run("ALTER TABLE corresp ADD STRUCT BYTE");
  Run("UPDATE corresp SET CODTECH = 6, STRUCT = 1");
  EXPECT_EQ(Corresp(&m_db).m_nFields, 8u);
  check({7, 1, 2, 5, 2, 6});
  check({8, 0, 0, 0, 255, 255});
}

// Inner edges without DIAMEDGE bind eight columns and read FCODEDGE; consumers and their templates
// read their rows.
TEST_F(SchemeTables, InnerEdgesConsumersAndTemplatesReadTheirColumns) {
  Run("INSERT INTO edge VALUES (15, 7, 2, 1, 3, 4, 1, 9)");
  CEdge edges(&m_db);
  EXPECT_EQ(edges.m_nFields, 8u);
  ASSERT_EQ(edges.OpenNet("", 0, "", AFX_DB_USE_DEFAULT_TYPE), 1);
  ASSERT_FALSE(edges.IsEOF());
  EXPECT_EQ(edges.m_NEDGE, 15);
  EXPECT_EQ(edges.m_NNODE2, 4);
  EXPECT_EQ(edges.m_FCODEDGE, 9);
  EXPECT_EQ(edges.m_DIAMEDGE, 0.f);
  edges.Close();

  Run("INSERT INTO consumer VALUES ('К-12', 7, 2, 'Школа № 3')");
  CCons cons(&m_db);
  ASSERT_EQ(cons.OpenNet("", 0, "", AFX_DB_USE_DEFAULT_TYPE), 1);
  ASSERT_FALSE(cons.IsEOF());
  EXPECT_STREQ(cons.m_CODCONS, "К-12");
  EXPECT_EQ(cons.m_NUMORDER, 2);
  EXPECT_STREQ(cons.m_NAMCONS, "Школа № 3");
  cons.Close();

  Run("INSERT INTO ConsTemplate VALUES (4, 'Тепловой пункт')");
  CConsTemplate templates(&m_db);
  ASSERT_EQ(templates.OpenNet("", 0, "", AFX_DB_USE_DEFAULT_TYPE), 1);
  ASSERT_FALSE(templates.IsEOF());
  EXPECT_EQ(templates.m_NUMTEMPLATE, 4);
  EXPECT_STREQ(templates.m_NAMETEMPLATE, "Тепловой пункт");
  // Every recordset can be made without a base.
  CCons noBase;
  CEqstate noStates;
  EXPECT_EQ(Corresp().m_nFields, 6u);
}

// The states' cache: the first of two equal pairs in (NECCOND, STATE) order, a null name read as
// empty, a pair not cached answering false with an empty name and the last colour kept.
TEST_F(SchemeTables, EquipmentStatesAreLookedUpInTheirCache) {
  Run("INSERT INTO eqstate VALUES (2, 1, 'Закрыта', 255)");
  Run("INSERT INTO eqstate VALUES (1, 1, 'Открыта', 65280)");
  Run("INSERT INTO eqstate VALUES (1, 1, 'Открыта вторая', 16711680)");
  Run("INSERT INTO eqstate VALUES (1, 2, NULL, 128)");
  CEqstate states(&m_db);
  ASSERT_TRUE(states.Init());
  ASSERT_EQ(states.m_cache.size(), 4u);
  EXPECT_EQ(states.m_cache[0].NECCOND, 1);
  ASSERT_TRUE(states.GetInfo(1, 1));
  EXPECT_TRUE(states.m_NSTATE == "Открыта" || states.m_NSTATE == "Открыта вторая");
  EXPECT_EQ(states.m_NSTATE, states.m_cache[0].NSTATE);
  ASSERT_TRUE(states.GetInfo(1, 2));
  EXPECT_STREQ(states.m_NSTATE, "");
  EXPECT_EQ(states.m_COLOR, 128);
  EXPECT_FALSE(states.GetInfo(3, 1));
  EXPECT_STREQ(states.m_NSTATE, "");
  EXPECT_EQ(states.m_COLOR, 128);
  ASSERT_TRUE(states.GetInfo(2, 1));
  EXPECT_STREQ(states.m_NSTATE, "Закрыта");
  // A second Init appends the rows again.
  ASSERT_TRUE(states.Init());
  EXPECT_EQ(states.m_cache.size(), 8u);
}

// Font types on a table without the character set: three columns bound and read.
TEST_F(SchemeTables, FontTypesWithoutACharacterSetBindThreeColumns) {
  Run("INSERT INTO tpfont VALUES (2, 'Arial', 3)");
  CTPfont fonts(&m_db);
  EXPECT_FALSE(fonts.m_bCHARSET);
  EXPECT_EQ(fonts.m_nFields, 3u);
  ASSERT_EQ(fonts.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE), 1);
  ASSERT_FALSE(fonts.IsEOF());
  EXPECT_EQ(fonts.m_NUMFONT, 2);
  EXPECT_STREQ(fonts.m_NAMFONT, "Arial");
  EXPECT_EQ(fonts.m_FONTSTYLE, 3);
  fonts.Close();
}

// The network tables schemes read, on tables that lack every optional column and on tables that have
// them all: the bound-field counts, and the columns read in their order.
TEST_F(SchemeTables, TheNetworkTablesBindTheColumnsTheirTablesHave) {
  Run("CREATE TABLE branch (NBRANCH INTEGER, NUMNODE INTEGER, ANUMNODE INTEGER, NPARAL BYTE)");
  Run("CREATE TABLE site (NBRANCH INTEGER)");
  Run("CREATE TABLE valve (NUMNODE INTEGER, NAMOBJ TEXT(50), NEDGE INTEGER, CODEQUIP SMALLINT,"
      " CODTPEQUIP BYTE, INPUT BIT, VIDOBJ BYTE)");
  Run("CREATE TABLE pump (NUMNODE INTEGER, NAMOBJ TEXT(50), CODEQUIP SMALLINT, CODTPEQUIP BYTE, INPUT BYTE,"
      " NGROUP BYTE, vidobj BYTE)");
  Run("CREATE TABLE stateqp (VIDOBJ BYTE, NUMNODE INTEGER, WHATEQ BYTE, NAMOBJ TEXT(50), STATEC BYTE,"
      " WHATPW BYTE, DATSW DATETIME, IDMEAS SMALLINT)");
  Run("CREATE TABLE node (NUMNODE INTEGER, NAMENODE TEXT(50), TYPENODE BYTE, INDNODE BYTE)");
  Run("CREATE TABLE nodext (NUMNODE INTEGER, NBRANCH INTEGER, NODEXT BYTE)");
  Run("CREATE TABLE TroskTemplate (NUMTEMPLATE INTEGER, IDOBJTEMPL SMALLINT, VIDOBJTEMPL BYTE, CODOBJ BYTE,"
      " TEXT TEXT(255), NUMRING SMALLINT, XY LONGTEXT)");
  auto counts = [&] {
    CUniEquip pumps(&m_db, "PUMP");
    CNameExt ext(&m_db);
    return std::vector<unsigned>{CBranch(&m_db).m_nFields,
                                 CSite1(&m_db).m_nFields,
                                 CReValveGed(&m_db, "VALVE").m_nFields,
                                 CPump(&m_db).m_nFields,
                                 pumps.m_nFields,
                                 CReStateqp(&m_db, true).m_nFields,
                                 ext.m_nFields,
                                 unsigned(ext.m_strQuery.Find("NLINE") >= 0)};
  };
  EXPECT_EQ(counts(), (std::vector<unsigned>{4, 1, 7, 7, 6, 8, 7, 0}));
  for (const char* ddl : {"ALTER TABLE branch ADD FLAGB BYTE", "ALTER TABLE site ADD TFB BYTE",
                          "ALTER TABLE site ADD DIAM REAL", "ALTER TABLE site ADD OUTD REAL",
                          "ALTER TABLE valve ADD FROLLV SMALLINT", "ALTER TABLE valve ADD PERCOPN SMALLINT",
                          "ALTER TABLE valve ADD RESN DOUBLE", "ALTER TABLE valve ADD RES DOUBLE",
                          "ALTER TABLE valve ADD CODTV BYTE", "ALTER TABLE valve ADD NUMROLLV SMALLINT",
                          "ALTER TABLE valve ADD DIAMV REAL", "ALTER TABLE pump ADD INPUTCODDISP BYTE",
                          "ALTER TABLE pump ADD INPUTNNODE SMALLINT", "ALTER TABLE stateqp ADD STATEN BYTE",
                          "ALTER TABLE nodext ADD NLINE BYTE"})
    Run(ddl);
  EXPECT_EQ(counts(), (std::vector<unsigned>{5, 4, 14, 9, 8, 9, 8, 1}));

  // A valve row read through the columns in the order they are bound, the optional ones between.
  Run("INSERT INTO valve (NUMNODE, NAMOBJ, NEDGE, CODEQUIP, CODTPEQUIP, INPUT, VIDOBJ, PERCOPN, RES, DIAMV)"
      " VALUES (7, 'З-1п', 15, 40, 2, 1, 3, 75, 2.5, 150)");
  CReValveGed valves(&m_db, "VALVE");
  ASSERT_EQ(valves.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE), 1);
  ASSERT_FALSE(valves.IsEOF());
  EXPECT_STREQ(valves.m_NAMOBJ, "З-1п");
  EXPECT_EQ(valves.m_NEDGE, 15);
  EXPECT_EQ(valves.m_PERCOPN, 75);
  EXPECT_DOUBLE_EQ(valves.m_RES, 2.5);
  EXPECT_EQ(valves.m_CODEQUIP, 40);
  EXPECT_TRUE(valves.m_INPUT);
  EXPECT_EQ(valves.m_VIDOBJ, 3);
  EXPECT_FLOAT_EQ(valves.m_DIAMV, 150.f);
  valves.Close();
  // The pumps read by the equipment of either table: the table's name is its statement once set.
  Run("INSERT INTO pump (NUMNODE, NAMOBJ, CODEQUIP, CODTPEQUIP, INPUT, NGROUP, vidobj, INPUTNNODE)"
      " VALUES (9, 'Н-2', 12, 1, 0, 1, 3, 4)");
  CUniEquip pumps(&m_db, "PUMP");
  EXPECT_STREQ(pumps.m_strTable, "");
  pumps.m_strTable = "[pump]";
  ASSERT_EQ(pumps.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE), 1);
  ASSERT_FALSE(pumps.IsEOF());
  EXPECT_STREQ(pumps.m_NAMOBJ, "Н-2");
  EXPECT_EQ(pumps.m_INPUTNNODE, 4);
  pumps.Close();
  // A template object keeps its long coordinate text.
  std::string xy;
  for (int i = 0; i < 60; ++i) xy += "410.000,450.000,420.000,450.000,430.000,450.000;";
  Run("INSERT INTO TroskTemplate VALUES (4, 2, 21, 1, 'Вход', 3, '" + xy + "')");
  CTroskTemplate templates(&m_db);
  EXPECT_EQ(templates.m_nFields, 7u);
  ASSERT_EQ(templates.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE), 1);
  ASSERT_FALSE(templates.IsEOF());
  EXPECT_STREQ(templates.m_TEXT, "Вход");
  EXPECT_EQ(std::string(templates.m_XY.GetString()), xy);
  templates.Close();
  // Every class can be made without a base.
  CBranch noBranches(nullptr);
  CNameExt noExt(nullptr);
  EXPECT_EQ(noBranches.m_nFields, 4u);
  EXPECT_EQ(noExt.m_nFields, 7u);
}

// The process-control tables: the windows' key columns between the scheme key and the parameter
// type, the key fields, the imitated values, and the stored lists of key values, which are called
// only when the base's catalogue lists them.
TEST_F(SchemeTables, ProcessControlTablesBindTheirKeysAndCallOnlyStoredLists) {
  for (int keys : {0, 3}) {
    CParamASU windows(&m_db, keys);
    EXPECT_EQ(windows.m_nFields, unsigned(8 + keys));
  }
  EXPECT_EQ(CParamASU(&m_db, 25).m_nFields, 28u);  // at most 20 keys
  // Without a value column named in the base's settings the value table binds an empty name.
  CTableAsu values(&m_db, "AsuValues", 0);
  EXPECT_STREQ(values.m_strValueColumn, "");
  EXPECT_STREQ(values.GetDefaultSQL(), "AsuValues");
  CTypeMeas2 kinds(&m_db);
  EXPECT_EQ(kinds.m_nFields, 7u);
  EXPECT_STREQ(kinds.GetDefaultSQL(), "[MetaGlobNam],[TYPMEAS]");
  EXPECT_STREQ(kinds.m_strFilter, "ClassID=50 AND ClassValueID=TYPPAR");
  Run("CREATE TABLE ParamASU (NumNode INTEGER, IDOBJ SMALLINT, VidObj BYTE, Sxem BYTE, FieldKey TEXT(255),"
      " FieldKey1 TEXT(255), FieldKey2 TEXT(255), TypPar INTEGER, Format TEXT(255), BGColor INTEGER,"
      " TextColor INTEGER)");
  Run("INSERT INTO ParamASU VALUES (7, 12, 3, 1, '17', 'A', '4', 2, '6.1', 16777215, 255)");
  CParamASU windows(&m_db, 3);
  ASSERT_EQ(windows.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE), 1);
  ASSERT_FALSE(windows.IsEOF());
  EXPECT_EQ(windows.m_IDOBJ, 12);
  EXPECT_STREQ(windows.m_FieldKey[0], "17");
  EXPECT_STREQ(windows.m_FieldKey[1], "A");
  EXPECT_STREQ(windows.m_FieldKey[2], "4");
  EXPECT_EQ(windows.m_TypPar, 2);
  EXPECT_STREQ(windows.m_Format, "6.1");
  EXPECT_EQ(windows.m_TextColor, 255);
  windows.Close();

  Run("CREATE TABLE KeyFieldParamASU (NameKey TEXT(255), FieldKey TEXT(255), IsKey BIT, QueryList "
      "TEXT(255))");
  Run("INSERT INTO KeyFieldParamASU VALUES ('Узел', 'FieldKey', 1, 'qNodes')");
  CKeyFieldParamASU keyFields(&m_db);
  ASSERT_EQ(keyFields.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE), 1);
  ASSERT_FALSE(keyFields.IsEOF());
  EXPECT_STREQ(keyFields.m_NameKey, "Узел");
  EXPECT_TRUE(keyFields.m_IsKey);
  EXPECT_STREQ(keyFields.m_QueryList, "qNodes");
  keyFields.Close();

  Run("CREATE TABLE AsuImit (KEYASU INTEGER, VALUETP DOUBLE)");
  Run("INSERT INTO AsuImit VALUES (17, 12.345)");
  Run("INSERT INTO AsuImit VALUES (18, 2.5)");
  CTableAsuImit imitation(&m_db, "AsuImit");
  EXPECT_STREQ(imitation.GetDefaultSQL(), "[]");
  imitation.m_strTable = "AsuImit";
  imitation.m_strSort = "KEYASU DESC";
  ASSERT_EQ(imitation.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE), 1);
  ASSERT_FALSE(imitation.IsEOF());
  EXPECT_EQ(imitation.m_KEYASU, 18);
  imitation.Close();

  // A list of key values from a stored query with one parameter; a name the catalogue does not list
  // as a stored query (a table, or text of another statement) is not called.
  Run("CREATE TABLE names (NAMENODE TEXT(50), NUMNODE INTEGER)");
  Run("INSERT INTO names VALUES ('ТК-1', 1)");
  Run("INSERT INTO names VALUES ('ТК-2', 2)");
  Run("CREATE PROCEDURE qNodes (least LONG) AS SELECT NAMENODE, NUMNODE FROM names WHERE NUMNODE >= least");
  CDatabNet fresh;
  ASSERT_EQ(fresh.OpenNet(
                ("ODBC;DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + m_folder.File("net.mdb")).c_str(), 0),
            1);
  CQueryList list(&fresh, "qNodes");
  ASSERT_EQ(list.InitColTabl("qNodes"), 1);
  list.m_params = {2};
  ASSERT_EQ(list.OpenList(), 1);
  ASSERT_FALSE(list.IsEOF());
  EXPECT_STREQ(list.m_strName, "ТК-2");
  EXPECT_EQ(list.m_nValue, 2);
  list.MoveNext();
  EXPECT_TRUE(list.IsEOF());
  list.Close();
  for (const char* name : {"names", "qNodes(1); DELETE FROM names", "missing"}) {
    CQueryList other(&fresh, name);
    EXPECT_EQ(other.OpenList(), 0) << name;
  }
  CRecordNet count(&m_db, "");
  ASSERT_EQ(count.OpenNet("SELECT COUNT(*) FROM names", CRecordset::readOnly, "", CRecordset::forwardOnly),
            1);
  CString rows;
  count.GetFieldValueNet(short(0), rows);
  EXPECT_STREQ(rows, "2");
}

// The XY text: triples of six numbers, ",", and ";" closing each; a malformed text or one with more
// points than an object holds gives -1 (the object is refused, not read past its end).
TEST(SchemeXY, TriplesAreReadWithinTheObjectsPoints) {
  auto triples = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "1.000,2.000,3.000,4.000,5.000,6.000;";
    return s;
  };
  struct Case {
    std::string text;
    int points;
  };
  const Case cases[] = {
      {"", 0},
      {"400.000,440.000,600.000,440.500,0.000,0.000;", 3},
      {triples(66), 198},
      {triples(67), -1},
      {"400.000,440.000,600.000,440.000,0.000,0.000", -1},  // the last triple without its ";"
      {"400.000,440.000,600.000;", -1},
      {"a,b,c,d,e,f;", -1},
      {"400.000, 440.000,\t600.000,+440.500,0.000, 0.000;", 3},  // blanks and a '+' before a number
      {"400.000,440.000,600.000,440.500,1e999,0.000;", -1},       // beyond a double
      {"400.000,440.000,600.000,440.500,+-1,0.000;", -1},
      // Hundredths an int holds, and beyond (converted they would wrap round to another place).
      {"21474836,-21474836,0,0,0,0;", 3},
      {"400.000,440.000,21474836.48,440.500,0.000,0.000;", -1},
      {"400.000,440.000,600.000,-3e7,0.000,0.000;", -1},
  };
  double xs[200], ys[200];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_EQ(trosk::ParseSchemeXY(c.text.c_str(), xs, ys, 200), c.points);
  }
  ASSERT_EQ(trosk::ParseSchemeXY("400.000,440.000,600.000,440.500,0.000,0.000;", xs, ys, 200), 3);
  EXPECT_DOUBLE_EQ(xs[0], 40000);
  EXPECT_DOUBLE_EQ(ys[1], 44050);
  EXPECT_DOUBLE_EQ(xs[2], 0);
}

// The numbers of an XY text are read alike in a locale whose decimal point is a comma (a Russian
// desktop's, which the toolkit sets from the environment): the objects are not refused there.
TEST(SchemeXY, TriplesAreReadAlikeInALocaleWithADecimalComma) {
  ulm::testing::TempFolder folder;
  std::ofstream(folder.File("comma.src")) << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\n"
                                             "grouping -1\nEND LC_NUMERIC\n";
  // A locale of its own compiled into the folder (its other categories left empty).
  ulm::testing::RunProgram("localedef", {"-c", "-f", "ANSI_X3.4-1968", "-i", folder.File("comma.src"),
                                         folder.File("xx_XX")});
  const char* old = std::getenv("LOCPATH");
  const std::string oldPath = old ? old : "";
  const std::string oldNumeric = setlocale(LC_NUMERIC, nullptr);
  setenv("LOCPATH", folder.Path().c_str(), 1);
  const bool comma = setlocale(LC_NUMERIC, "xx_XX") && std::strtod("0.5", nullptr) == 0;
  double xs[200], ys[200];
  const int n = comma ? trosk::ParseSchemeXY("400.000,440.000,600.125,440.500,-1.5,+2e1;", xs, ys, 200) : 0;
  setlocale(LC_NUMERIC, oldNumeric.c_str());
  if (old)
    setenv("LOCPATH", oldPath.c_str(), 1);
  else
    unsetenv("LOCPATH");
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma could be made here (localedef)";
  ASSERT_EQ(n, 3);
  EXPECT_DOUBLE_EQ(xs[1], 60012.5);
  EXPECT_DOUBLE_EQ(ys[1], 44050);
  EXPECT_DOUBLE_EQ(xs[2], -150);
  EXPECT_DOUBLE_EQ(ys[2], 2000);
}

}  // namespace
