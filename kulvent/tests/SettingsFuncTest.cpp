// Settings-file functions in a folder of their own, sorting, rounding and amounts in words.
#include <gtest/gtest.h>

#include "kulvent/Kulvent.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"

using namespace ulm::testing;

TEST(KulventStartUp, JoinsTheModuleChain) {
  EXPECT_TRUE(KulventLoaded());
}

// ReadRegPath takes no path and reports .\mnevo.ini, so these tests depend on the fixture's
// temporary folder being the current one.
class SettingsFunc : public TempFolderTest {};

TEST_F(SettingsFunc, DataSourcesOfTheSettingsFile) {
  // The number after Metkalu is the index here, so Metkalu12 needs the thirteenth element.
  CString src[13];
  CString gen = "unchanged";
  {
    MessageBoxAnswerer boxes;
    EXPECT_EQ(ReadRegPath(src, gen), -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "File '.\\mnevo.ini' does not exist!");
    EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
    EXPECT_EQ(gen, "unchanged");
  }
  // A data source longer than 49 characters is read whole.
  std::string longDsn = "ODBC;DSN=" + std::string(60, 'x');
  WriteIniFile(m_folder.File("mnevo.ini"),
               {{"SourceBase",
                 {{"Metkalu0", "ODBC;DSN=Ulm_Meta"}, {"Metkalu3", longDsn}, {"Metkalu12", "ODBC;DSN=Ulm_City"},
                  {"GenGenPath", "C:\\gen"}}},
                {"MARNSHORT", {{"WORK", "Main"}}}});
  // The file has no Metkalu1, so this text surviving shows that a missing key leaves its element
  // as it was. The empty src[4] could not show that, being empty beforehand.
  src[1] = "kept";
  EXPECT_EQ(ReadRegPath(src, gen), 0);
  EXPECT_EQ(src[0], "ODBC;DSN=Ulm_Meta");
  EXPECT_EQ(src[3], longDsn.c_str());
  EXPECT_EQ(src[4], "");
  // Comes from WORK in the other section, with "ODBC;DSN=" put before the bare name Main.
  EXPECT_EQ(src[5], "ODBC;DSN=Main");
  EXPECT_EQ(src[12], "ODBC;DSN=Ulm_City");
  EXPECT_EQ(src[1], "kept");
  // The closing backslash is added on reading; the file has none.
  EXPECT_EQ(gen, "C:\\gen\\");
  // Without the MARNSHORT section element 5 is taken from Metkalu5. The missing GenGenPath empties
  // gen, whereas a missing file leaves it unchanged.
  WriteIniFile(m_folder.File("mnevo.ini"), {{"SourceBase", {{"Metkalu5", "ODBC;DSN=Work"}}}});
  EXPECT_EQ(ReadRegPath(src, gen), 0);
  EXPECT_EQ(src[5], "ODBC;DSN=Work");
  EXPECT_EQ(gen, "");
}

TEST_F(SettingsFunc, NumbersInSettingsFiles) {
  std::string file = m_folder.File("a.ini");
  EXPECT_TRUE(WritePrivateProfileInt("S", "i", -42, file.c_str()));
  EXPECT_TRUE(WritePrivateProfileFloat("S", "f", 2.25f, file.c_str()));
  std::string text = ReadTextFile(file);
  EXPECT_NE(text.find("i=-42"), std::string::npos);
  // Floats are stored as text with six decimals; 2.25 is exact in binary, so it survives the round
  // trip.
  EXPECT_NE(text.find("f=2.250000"), std::string::npos);
  EXPECT_FLOAT_EQ(GetPrivateProfileFloat("S", "f", 0, file.c_str()), 2.25f);
  EXPECT_FLOAT_EQ(GetPrivateProfileFloat("S", "missing", 1.5f, file.c_str()), 1.5f);
}

TEST(NumberFunc, SortDescendingWithIndexes) {
  float v[] = {1, 3, 2};
  int idx[] = {0, 1, 2};
  // With 0 as the last argument the indexes travel with their values: 3 came from place 1, 2 from
  // place 2 and 1 from place 0, giving {1, 2, 0}.
  SORT(v, idx, 3, 0);
  EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{3, 2, 1}));
  EXPECT_EQ(std::vector<int>(idx, idx + 3), (std::vector<int>{1, 2, 0}));
  float w[] = {1, 3, 2, 7, -1, 3, 0, 5};
  int kept[] = {0, 1, 2, 3, 4, 5, 6, 7};
  // With 1 only the values are sorted and the index array stays untouched. The input has 3 twice,
  // and both must remain.
  SORT(w, kept, 8, 1);
  EXPECT_EQ(std::vector<float>(w, w + 8), (std::vector<float>{7, 5, 3, 3, 2, 1, 0, -1}));
  EXPECT_EQ(std::vector<int>(kept, kept + 8), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(NumberFunc, RoundToAMultiple) {
  struct Case {
    float x;
    // A nonzero up rounds towards plus infinity and 0 towards minus infinity, so -21.7 gives -20
    // or -30. The fraction is dropped first: 20.7 counts as 20, already a multiple, and does not
    // rise to 30, while 7.9 with step 5 goes from 7 to 10.
    int up, step, result;
  } cases[] = {{21.7f, 1, 10, 30}, {21.7f, 0, 10, 20}, {-21.7f, 1, 10, -20}, {-21.7f, 0, 10, -30},
               {20.7f, 1, 10, 20}, {20.7f, 0, 10, 20}, {0.4f, 1, 10, 0},     {7.9f, 1, 5, 10}};
  for (const Case& c : cases) EXPECT_EQ(ok10(c.x, c.up, c.step), c.result) << c.x << " " << c.up;
}

TEST(NumberFunc, AmountsInWords) {
  // Each word brings its own leading space, except the lone zero. Units and thousands are
  // feminine, millions and milliards masculine, hence "две тысячи" but "два миллиона". The endings
  // follow the last digits, with 11 taking the same form as 5, and a group of zeros is left out,
  // as in 1000000.
  struct Case {
    int n;
    const char* words;
  } cases[] = {
      {0, "ноль"},
      {1, " одна"},
      {2, " две"},
      {10, " десять"},
      {11, " одиннадцать"},
      {21, " двадцать одна"},
      {1000, " одна тысяча"},
      {2000, " две тысячи"},
      {5000, " пять тысяч"},
      {11000, " одиннадцать тысяч"},
      {21000, " двадцать одна тысяча"},
      {100000, " сто тысяч"},
      {1001, " одна тысяча одна"},
      {1000000, " один миллион"},
      {2500000, " два миллиона пятьсот тысяч"},
      {1500000000, " один миллиард пятьсот миллионов"},
      {-21, " минус двадцать одна"},
      {-1000, " минус одна тысяча"},
      {2147483647,
       " два миллиарда сто сорок семь миллионов четыреста восемьдесят три тысячи шестьсот сорок семь"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextNumber(c.n), c.words) << c.n;
}
