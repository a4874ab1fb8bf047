// The process-wide type caches built from the demo town's city base, alone and with a changed copy
// as second base; the conversion of the old drawing-line table; the label options.
#include <gtest/gtest.h>

#include <filesystem>

#include "DemoSqlite.h"
#include "DemoTestSupport.h"
#include "jentrup/DrawLineInfo.h"
#include "jentrup/LabelCaches.h"
#include "jentrup/LineInfo.h"
#include "jentrup/LineTypeInfo.h"
#include "jentrup/Options.h"
#include "jentrup/TypeCaches.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "system/Module.h"
#include "tolvar/Tolvar.h"
#include <fstream>
#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "semvolt/NameSqPl.h"
#include "../CacheSlots.h"
#include "CurrentBases.h"

namespace {

class Caches : public demotest::DemoTownTest {
 protected:
  void SetUp() override {
    ulm::testing::EnsureUiApp();
    DemoTownTest::SetUp();
    ASSERT_EQ(m_city.OpenNet("ODBC;DSN=Ulm_City", 0), 1);
  }
  void TearDown() override {
    DelAllInfo();
    m_city.Close();
    m_copy.Close();
  }
  // What a base of the town holds, read apart from our driver (on files with SQLite, on a server
  // with libpq): rows by lines, values by '|'.
  std::string Sqlite(const std::string& file, const std::string& sql) {
    std::string out;
    for (const auto& row : demotest::Sql(town + "/" + file, sql)) {
      if (!out.empty()) out += '\n';
      for (size_t k = 0; k < row.size(); ++k) out += (k ? "|" : "") + row[k];
    }
    return out;
  }
  void SqliteExec(const std::string& file, const std::string& sql) { demotest::Exec(town + "/" + file, sql); }
  int SqliteCount(const std::string& file, const std::string& sql) { return std::stoi(Sqlite(file, sql)); }
  // The column type of a Byte, as a statement apart from our driver writes it.
  static std::string Byte() { return demotest::OnServer() ? "jet.byte" : "BYTE"; }
  // A copy of the city base, changed by sql, opened as a database of its own: a copied file, or on
  // a server a copied schema.
  void OpenCopy(const std::string& sql) {
    std::string connect = "ODBC;DRIVER={Microsoft Access Driver (*.mdb)};";
    if (demotest::OnServer()) {
      SqliteExec("city.mdb",
                 "DO 'DECLARE r record; BEGIN CREATE SCHEMA city2; "
                 "FOR r IN SELECT tablename FROM pg_tables WHERE schemaname = ''city'' LOOP "
                 "EXECUTE format(''CREATE TABLE city2.%I (LIKE city.%I INCLUDING ALL)'', r.tablename, r.tablename); "
                 "EXECUTE format(''INSERT INTO city2.%I OVERRIDING SYSTEM VALUE SELECT * FROM city.%I'', r.tablename, "
                 "r.tablename); END LOOP; END'");
      connect += "Server=" + ulm::testing::TempPostgresDatabase::SocketFolder() +
                 ";Port=5432;Database=" + demotest::ServerTownDatabase() + ";Schema=city2";
    } else {
      std::filesystem::copy_file(town + "/city.mdb", town + "/city2.mdb",
                                 std::filesystem::copy_options::overwrite_existing);
      connect += "DBQ=" + town + "/city2.mdb";
    }
    SqliteExec("city2.mdb", sql);
    ASSERT_EQ(m_copy.OpenNet(connect.c_str(), 0), 1);
  }
  template <class C, class F>
  static int ValidCodes(const C* cache, int upTo, F valid) {
    int n = 0;
    for (int code = 0; code < upTo; ++code) n += valid(cache, code) ? 1 : 0;
    return n;
  }
  CDatabNet m_city, m_copy;
};

TEST_F(Caches, EverySlotHoldsTheRowsOfItsTable) {
  for (auto get : {+[] { return (void*)GetLineInfo(); }, +[] { return (void*)GetTPFontInfo(); },
                   +[] { return (void*)GetTPNameInfo(); }, +[] { return (void*)GetDrawLineInfo(); },
                   +[] { return (void*)GetDesEquipInfo(); }, +[] { return (void*)GetEqStateInfo(); }})
    EXPECT_EQ(get(), nullptr);
  SetAllInfo(&m_city, &m_city);
  ASSERT_NE(GetLineInfo(), nullptr);
  EXPECT_EQ(ValidCodes(GetTPFontInfo(), 256, [](auto* c, int k) { return c->IsValid((BYTE)k); }),
            SqliteCount("city.mdb", "SELECT COUNT(*) FROM tpfont"));
  EXPECT_EQ(ValidCodes(GetTPNameInfo(), 65536, [](auto* c, int k) { return c->IsValid(k); }),
            SqliteCount("city.mdb", "SELECT COUNT(*) FROM tpname"));
  EXPECT_EQ(ValidCodes(GetDrawLineInfo(), 256, [](auto* c, int k) { return c->IsValid(k); }),
            SqliteCount("city.mdb", "SELECT COUNT(DISTINCT CODOBJ) FROM DRAWLINE"));
  EXPECT_EQ(ValidCodes(GetDesEquipInfo(), 256, [](auto* c, int k) { return c->IsValid((BYTE)k); }),
            SqliteCount("city.mdb", "SELECT COUNT(*) FROM DESEQUIP"));
  CTPSpLineInfo* sp = GetLineInfo()->m_pTPSpLineInfo;
  ASSERT_NE(sp, nullptr);
  EXPECT_EQ(sp->m_pLineInfo, GetLineInfo());
  EXPECT_EQ(GetTPNameInfo()->m_pTPFontInfo, GetTPFontInfo());
  EXPECT_EQ(GetDrawLineInfo()->m_pLineInfo, GetLineInfo());
  EXPECT_EQ(ValidCodes(sp, 256, [](auto* c, int k) { return c->IsValid((BYTE)k); }),
            SqliteCount("city.mdb", "SELECT COUNT(*) FROM TPSPLINE"));
  // Unfilled slots are empty: no code 0 where no row has it.
  EXPECT_FALSE(GetDesEquipInfo()->IsValid(0));
  EXPECT_FALSE(sp->IsValid(0));
  EXPECT_EQ(GetDesEquipInfo()->WhateqToNeccond(10), 2);
  DelAllInfo();
  EXPECT_EQ(GetLineInfo(), nullptr);
  EXPECT_EQ(GetTPFontInfo(), nullptr);
  EXPECT_EQ(GetEqStateInfo(), nullptr);
  DelAllInfo();  // nothing left to delete
}

TEST_F(Caches, CodesUpTo255AndLongOrderLists) {
  // A special line of code 255 and 130 label types of one kind: counts are whole numbers.
  std::string rows = "INSERT INTO TPSPLINE (TYPOBJ, LDASH1) VALUES (255, 3);";
  for (int t = 10; t < 140; ++t)
    rows += "INSERT INTO tpname (VIDOBJ, TYPNAM, NAMNAM, USEORDER) VALUES (9, " + std::to_string(t) + ", 'т', " +
            std::to_string(t) + ");";
  SqliteExec("city.mdb", rows);
  SetAllInfo(&m_city, &m_city);
  CTPSpLineInfo* sp = GetLineInfo()->m_pTPSpLineInfo;
  EXPECT_EQ(sp->m_nCount, 256);
  EXPECT_TRUE(sp->IsValid(255));
  EXPECT_TRUE(sp->IsValid(1));
  BYTE order[512];
  EXPECT_EQ(GetTPNameInfo()->GetSortOrder(order, 9), 260);
  EXPECT_EQ(order[259], 139);
}

TEST_F(Caches, LineTypesByKindAndOrder) {
  CTPLineInfo lines(&m_city, &m_city, true, 1);
  EXPECT_EQ(ValidCodes(&lines, 16 * 256, [](auto* c, int k) { return c->IsValid(k); }),
            SqliteCount("city.mdb", "SELECT COUNT(*) FROM tpline"));
  EXPECT_FALSE(lines.IsValid(0));
  BYTE order[256];
  ASSERT_EQ(lines.GetSortOrder(order, 7), 12);  // six icon types, the sources' three first
  EXPECT_EQ(order[1], 1);
  EXPECT_EQ(order[5], 3);
  EXPECT_EQ(lines.FindTpline(14), 2);  // the pump station's sign, by its picture
  EXPECT_EQ(lines.FindTpline(99), -1);
  sTPLineSet t;
  t.VIDOBJ = 0;
  t.TYPBLINE = 2;
  ASSERT_EQ(lines.GetObjectA(&t), 1);
  EXPECT_STREQ(t.NAMTP, "Подземная бесканальная прокладка");
  EXPECT_EQ(t.TYPSYS, 255);  // the demo's line types have no system type column
}

TEST_F(Caches, SecondBaseFontsTakeFreeCodes) {
  // The copy has the fonts 1-4 as well and a font 5; its colliding fonts move 100 codes on, and a
  // font already at such a code is not overwritten.
  OpenCopy("INSERT INTO tpfont VALUES (5, 'Verdana', 1, 204); INSERT INTO tpfont VALUES (101, 'Tahoma', 1, 204);");
  CTPFontInfo fonts(&m_city, &m_copy, true, 1);
  EXPECT_EQ(fonts.m_bSecondBase, 1);
  sTPFontSet f;
  f.NUMFONT = 1;
  ASSERT_EQ(fonts.GetObjectA(&f), 1);
  EXPECT_EQ(f.SOURCEBASE, 0);
  f.NUMFONT = 5;
  ASSERT_EQ(fonts.GetObjectA(&f), 1);
  EXPECT_STREQ(f.NAMFONT, "Verdana");
  f.NUMFONT = 101;  // the copy's own font 101 keeps its code
  ASSERT_EQ(fonts.GetObjectA(&f), 1);
  EXPECT_STREQ(f.NAMFONT, "Tahoma");
  f.NUMFONT = 102;  // the copy's font 1 moved on to the next free code
  ASSERT_EQ(fonts.GetObjectA(&f), 1);
  EXPECT_STREQ(f.NAMFONT, "Arial");
  EXPECT_EQ(f.SOURCEBASE, 1);
  f.NUMFONT = 105;  // ... and its font 4 after the others
  ASSERT_EQ(fonts.GetObjectA(&f), 1);
  EXPECT_STREQ(f.NAMFONT, "Courier New");
  int valid = 0;
  for (int c = 0; c < 256; ++c) valid += fonts.IsValid((BYTE)c);
  EXPECT_EQ(valid, 4 + 6);
  // The same database twice reads it once.
  CTPFontInfo once(&m_city, &m_city, true, 1);
  EXPECT_EQ(once.m_bSecondBase, 0);
}

TEST_F(Caches, LabelTypesOfTwoBases) {
  OpenCopy("UPDATE tpname SET NAMNAM = 'Подпись из второй базы' WHERE VIDOBJ = 2;"
           "INSERT INTO tpname (VIDOBJ, TYPNAM, NAMNAM, USEORDER) VALUES (8, 1, 'Только во второй', 1);"
           "INSERT INTO tpname (VIDOBJ, TYPNAM, NAMNAM, USEORDER) VALUES (5, 7, 'Исключена', 1);");
  SetAllInfo(&m_city, &m_copy);
  CTPNameInfo* names = GetTPNameInfo();
  sTPNameSet s;
  s.VIDOBJ = 2;
  s.TYPNAM = 1;
  ASSERT_EQ(names->GetObjectA(&s), 1);
  EXPECT_EQ(s.SOURCEBASE, 1);
  EXPECT_STREQ(s.NAMNAM, "Подпись из второй базы");
  EXPECT_TRUE(names->IsValid(8 * 256 + 1));
  EXPECT_FALSE(names->IsValid(5 * 256 + 7));  // kind 5 comes from the first base only
  EXPECT_TRUE(names->IsValid(5 * 256 + 1));
  BYTE order[512];
  EXPECT_EQ(names->GetSortOrder(order, 5), 2);
  EXPECT_EQ(order[1], 1);
}

// Mask samples need the base's number from the registry of current bases, which the map program
// opens before it builds the caches.
TEST_F(Caches, FilledMasksOfTheCurrentCityBase) {
  SqliteExec("city.mdb", "INSERT INTO tpmask (NUMMASK, MASK, NAMMASK) VALUES (9, 'К@Q-@P-@F-@O03', 'Проба')");
  ulm::testing::MessageBoxAnswerer boxes(IDCANCEL);
  auto bases = std::make_unique<jentrup_test::CurrentBases>(town);
  ASSERT_TRUE(bases->Open());
  CTPMaskInfo* masks = jentrup_detail::MaskSlot();
  ASSERT_NE(masks, nullptr);
  EXPECT_NE(masks->m_nBase, 0);
  CString square;
  {
    CNameSqPl namer(GetCurDB(CBS_TOWN), GetCurDB(CBS_TOWNNAMES));
    ASSERT_TRUE(CNameSqPl::IsPlanshet());  // the demo names plan sheets
    square = namer.NameSq(0, 0);
  }
  EXPECT_FALSE(square.IsEmpty());
  EXPECT_EQ(std::string(masks->GetFilledMask(9, 4)), "К" + std::string(square) + "-ПЛ12-ПЛ12nn-xxx");
  EXPECT_EQ(std::string(masks->GetFilledMask(9, 0)), "К" + std::string(square) + "--nn-xxx");
  EXPECT_EQ(std::string(masks->GetFilledMask(9, 40)), "К" + std::string(square) + "-ПЛ1234567890-ПЛ1234567890nn-xxx");
  EXPECT_EQ(std::string(masks->GetFilledMask(1, 4)), "ТК-xxxx");
  EXPECT_EQ(std::string(masks->GetFilledMask(200, 4)), "Ошибка!");  // no such mask

  // The preview: the sample on the left half, the name on the right, nothing for unknown masks.
  CImageDC dc(300, 40);
  dc.FillSolidRect(0, 0, 300, 40, RGB(255, 255, 255));
  auto inked = [&dc](int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = 0; y < 40; ++y) n += dc.GetPixel(x, y) != RGB(255, 255, 255);
    return n;
  };
  masks->Preview(&dc, CRect(0, 0, 300, 40), 200, 4);
  EXPECT_EQ(inked(0, 300), 0);
  masks->Preview(&dc, CRect(0, 0, 300, 40), 9, 4);
  EXPECT_GT(inked(0, 150), 0);
  EXPECT_GT(inked(150, 300), 0);
  bases.reset();

  // A cache that no base number was given reports it.
  CTPMaskInfo alone(&m_city, true, 1);
  EXPECT_EQ(std::string(alone.GetFilledMask(1, 4)), "Ошибка! Нет базы???");
  for (auto& box : boxes.Boxes()) ADD_FAILURE() << "message box: " << box.text;
}

TEST_F(Caches, OldDrawingLinesConvertOnce) {
  EXPECT_EQ(DrawLine2TpDrawLine(&m_city), DRAWLINE_CONVERTED);
  EXPECT_EQ(Sqlite("city.mdb", "SELECT TYPBLINE, NAMEOBJ, TYPLINE, WIDTH FROM TpDrawLine ORDER BY TYPBLINE"),
            "1|Всасывающий трубопровод|1|1\n2|Граница камеры|0|1\n3|Обратный трубопровод|2|2\n"
            "4|Подающий трубопровод|0|2\n5|Стенка камеры|0|3");
  EXPECT_EQ(Sqlite("city.mdb", "SELECT CODOBJ, TYPTROSK, TYPBLINE FROM DrawLineTrosk ORDER BY TYPTROSK, CODOBJ"),
            "1|1|4\n2|1|3\n3|1|5\n5|1|2\n1|2|4\n4|2|1");
  m_city.Close();
  ASSERT_EQ(m_city.OpenNet("ODBC;DSN=Ulm_City", 0), 1);
  EXPECT_EQ(DrawLine2TpDrawLine(&m_city), DRAWLINE_NOTHING);
  CDrawLineInfo lines(&m_city, true, 1);
  CTypeLineInfo t;
  t.TYPBLINE = 3;
  CDrLineArray uses;
  ASSERT_EQ(lines.GetLineDr(&t, uses), 1);
  EXPECT_STREQ(t.NAMEOBJ, "Обратный трубопровод");
  EXPECT_EQ(uses.GetSize(), 1);
  EXPECT_TRUE(lines.IsValid(4));
  EXPECT_FALSE(lines.IsValid(0));
}

TEST_F(Caches, UnconvertibleDrawingLinesLeaveTheTablesAndFail) {
  // An empty DRAWLINE beside the tables of an earlier conversion that a user emptied in part.
  const std::string b = Byte();
  SqliteExec("city.mdb", "CREATE TABLE TpDrawLine (TYPBLINE " + b + ", NAMEOBJ VARCHAR(50), TYPLINE " + b +
                             ", ICOLBOUM INTEGER, WIDTH " + b + ", CLOSE " + b + ", ICOLOUR INTEGER, ICOLDASH INTEGER, "
                             "STYLDASH " + b + ", CODELINE " + b + ");"
                             "CREATE TABLE DrawLineTrosk (CODOBJ SMALLINT, TYPTROSK " + b + ", PLACEQ " + b +
                             ", TYPBLINE " + b + ");"
                             "INSERT INTO DrawLineTrosk VALUES (7, 1, 0, 1); DELETE FROM DRAWLINE;");
  m_city.Close();
  ASSERT_EQ(m_city.OpenNet("ODBC;DSN=Ulm_City", 0), 1);
  EXPECT_EQ(DrawLine2TpDrawLine(&m_city), DRAWLINE_FAILED);
  EXPECT_EQ(Sqlite("city.mdb", "SELECT * FROM DrawLineTrosk"), "7|1|0|1");
  // More names than line-type numbers.
  std::string many;
  for (int i = 0; i < 256; ++i)
    many += "INSERT INTO DRAWLINE (TYPTROSK, CODOBJ, NAMEOBJ) VALUES (" + std::to_string(i / 200 + 1) + ", " +
            std::to_string(i % 200) + ", 'n" +
            std::to_string(1000 + i) + "');";
  SqliteExec("city.mdb", "DELETE FROM DRAWLINE;" + many);
  EXPECT_EQ(DrawLine2TpDrawLine(&m_city), DRAWLINE_FAILED);
  EXPECT_EQ(Sqlite("city.mdb", "SELECT COUNT(*) FROM TpDrawLine"), "0");
  EXPECT_EQ(Sqlite("city.mdb", "SELECT * FROM DrawLineTrosk"), "7|1|0|1");
}

TEST(LabelOptions, DefaultsWithoutSettingsFileAndReplacement) {
  LOGFONT lf;
  COLORREF back;
  int h2;
  GetOptions(&lf, &back, &h2);
  EXPECT_EQ(lf.lfHeight, -20);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfCharSet, 204);
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  EXPECT_EQ(back, RGB(192, 192, 192));
  EXPECT_EQ(h2, 18);
  EXPECT_TRUE(JentrupLoaded());
  LOGFONT other = lf;
  std::strcpy(other.lfFaceName, "Arial");
  other.lfItalic = 1;
  SetCorOptions(other, RGB(255, 0, 0), 12);
  LOGFONT got;
  GetOptions1(&got);
  EXPECT_EQ(std::memcmp(&got, &other, sizeof got), 0);
  GetOptions3(&h2);
  EXPECT_EQ(h2, 12);
  SetCorOptions(lf, back, 18);
}

TEST(LabelOptions, ReadFromTheLegendSettingsAtStartAndLanguageLibraryRequired) {
  ulm::testing::EnsureUiApp();
  ulm::testing::TempFolder folder;
  std::ofstream("Tavrel.ini") << "[Настройки]\nНаклон надписей=257\nЯзык надписей=0\nЦвет фона=255\n"
                                 "Высота надписей 2=24\nШрифт надписей=" << std::string(40, 'W') << "\n";
  LOGFONT saved;
  COLORREF savedBack;
  int savedH2;
  GetOptions(&saved, &savedBack, &savedH2);
  EXPECT_TRUE(JentrupLibMain(GetModuleHandle("Jentrup"), DLL_PROCESS_ATTACH));
  LOGFONT lf;
  COLORREF back;
  int h2;
  GetOptions(&lf, &back, &h2);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfCharSet, 0);
  EXPECT_EQ(back, RGB(255, 0, 0));
  EXPECT_EQ(h2, 24);
  EXPECT_EQ(std::string(lf.lfFaceName), std::string(31, 'W'));
  EXPECT_EQ(lf.lfHeight, -20);
  std::ofstream("mnevo.ini") << "[MarnShort]\nLang=eng\n";
  ulm::testing::MessageBoxAnswerer boxes;
  EXPECT_FALSE(JentrupLibMain(GetModuleHandle("Jentrup"), DLL_PROCESS_ATTACH));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Resource dll 'Jentrup.eng' was not found.");
  SetCorOptions(saved, savedBack, savedH2);
}

// The painter draws style 2 of width 2 as runs of six dots with gaps of five.
TEST(LinePainter, WidePatternDotsAlongAHorizontalLine) {
  ulm::testing::EnsureUiApp();
  CImageDC dc(40, 10);
  CLineInfo painter;
  int xs[2] = {0, 30}, ys[2] = {3, 3};
  painter.Line(&dc, xs, ys, 2, 2, RGB(0, 0, 0), 1);
  // Dots at x 0-5, 11-16 and 22-27; the two-pixel pen of a dot covers its column and the one
  // left of it, so the dots from 11 and 22 on also blacken 10 and 21.
  std::string row;
  for (int x = 0; x < 30; ++x) row += dc.GetPixel(x, 3) == RGB(0, 0, 0) ? '#' : '.';
  EXPECT_EQ(row, "######....#######....#######..");
  // Unknown special lines and out-of-range styles draw no pattern left from before.
  CImageDC other(40, 10);
  painter.Line(&other, xs, ys, 255, 1, RGB(0, 0, 0), 1);
  painter.Line(&other, xs, ys, -1, 1, RGB(0, 0, 0), 1);
  EXPECT_EQ(other.GetPixel(5, 3), RGB(255, 255, 255));
  EXPECT_EQ(painter.m_patterns[5].b[6], 0);
  painter.Line(&other, xs, ys, 77, 2, RGB(0, 0, 0), 1);
  EXPECT_TRUE(painter.m_patterns[5].text.IsEmpty());
}

}  // namespace
