// The symbol catalogue of the demo town, its editing of the equipment tables, and the MapInfo
// output of every demo symbol read back by ogrinfo.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "DemoSymbols.h"
#include "DemoTestSupport.h"
#include "core/CFile.h"
#include "ostevan/EquipTables.h"
#include "testing/UiTestApp.h"

namespace {

using demotest::Meta;
using demotest::Net;

class SymbolCatalogue : public demotest::DemoTownTest {
 protected:
  void SetUp() override {
    ulm::testing::EnsureUiApp();
    DemoTownTest::SetUp();
    ASSERT_EQ(m_net.OpenNet("ODBC;DSN=Ulm_Net", 0), 1);
    ASSERT_EQ(m_meta.OpenNet("ODBC;DSN=Ulm_Meta", 0), 1);
  }
  void TearDown() override {
    m_net.Close();
    m_meta.Close();
  }
  CDatabNet m_net, m_meta;
};

TEST_F(SymbolCatalogue, HoldsEveryDemoSymbolByFigureNumber) {
  CPrimitivArray cat;
  cat.CreateFromEquip(&m_net, &m_meta);
  const auto& symbols = demo::DemoSymbols();
  EXPECT_EQ(cat.GetSize(), (int)symbols.size() + 1);
  EXPECT_FALSE(cat.IsValid(0));
  for (const demo::DemoSymbol& s : symbols) {
    ASSERT_TRUE(cat.IsValid(s.numfig)) << s.numfig;
    // Stored texts read and write back byte for byte.
    EXPECT_STREQ(cat.GetText(s.numfig), s.text) << s.numfig;
    EXPECT_EQ(cat.GetCodCodNumfig(s.codequip, (BYTE)s.codtpequip), s.numfig);
    EXPECT_EQ(cat.GetNumfigCodequip(s.numfig), s.codequip);
  }
  EXPECT_STREQ(cat.GetNumfigName(1), "Задвижка клиновая");
  EXPECT_STREQ(cat.GetNumfigName(8), "????? эллиптическая");  // code 7 has no name row
  EXPECT_EQ(cat.GetWhateqEquip(3), 10);
  EXPECT_EQ(cat.GetWhateqEquip(4), 255);  // no kind
  CEquipInfo info;
  cat.Get(1, &info);
  EXPECT_EQ(info.NUMMASK, 1);
  cat.Get(4, &info);
  EXPECT_EQ(info.NUMMASK, -1);
  EXPECT_EQ(cat.IsProportional(1), 1);
  EXPECT_EQ(cat.IsProportional(5), 0);  // the meter may be stretched
  // Numbers without an entry answer nothing and leave outputs alone.
  CString text = "kept";
  cat.Get(42, &text);
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(cat.GetWhateqEquip(42), 0);
}

TEST_F(SymbolCatalogue, FigureNumbersAboveByteRangeComeBackWhole) {
  CPrimitivArray cat;
  CEquipInfo info;
  info.CODEQUIP = 9;
  info.CODTPEQUIP = 4;
  cat.Add(300, "P,100,100,I;", info);
  EXPECT_EQ(cat.GetCodCodNumfig(9, 4), 300);
  EXPECT_EQ(cat.GetSize(), 301);
  EXPECT_FALSE(cat.IsValid(299));
}

TEST_F(SymbolCatalogue, EditsWriteTheTables) {
  CEquipArray cat;
  cat.CreateFromEquip(&m_net, &m_meta);
  CEquipInfo info;
  info.CODEQUIP = 1;
  info.NTPEQUIP = "шиберная";
  int numfig = 0;
  cat.AddNewGlobal("R,50,50,100,100,1,0,6,I,0,I;", info, numfig, &m_meta);
  EXPECT_EQ(info.CODTPEQUIP, 3);  // types 1 and 2 of code 1 are taken
  EXPECT_EQ(numfig, 10);  // after the demo's nine symbols
  EXPECT_EQ(Count(Meta, "SELECT COUNT(*) FROM EquipGl WHERE CODEQUIP = 1 AND CODTPEQUIP = 3"), 1);

  cat.AddNewLocal("P,100,100,I;", info, &m_net);
  EXPECT_TRUE(cat.IsValid(11));
  EXPECT_EQ(Query(Net, "SELECT NECPIPE, WHATEQ FROM Equip WHERE NUMFIG = 11"),
            (demo::Rows{{"1", ""}}));

  info.WHATEQ = 255;
  info.NECNAM = 1;
  cat.Cor(11, info, &m_net);
  EXPECT_EQ(Query(Net, "SELECT NECNAM, WHATEQ FROM Equip WHERE NUMFIG = 11"), (demo::Rows{{"1", ""}}));
  CEquipArray again;
  again.CreateFromEquip(&m_net, &m_meta);
  EXPECT_EQ(again.GetWhateqEquip(11), 255);

  cat.Cor(10, "E,20,20,180,180,1,0,6,I,0,I;", info, &m_meta);
  EXPECT_EQ(Query(Meta, "SELECT PRIMITIV FROM EquipGl WHERE CODEQUIP = 1 AND CODTPEQUIP = 3"),
            (demo::Rows{{"E,20,20,180,180,1,0,6,I,0,I;"}}));

  EXPECT_EQ(GetCount(&m_net, "Equip", "CODEQUIP=1"), 3);
  cat.Del(11, &m_net);
  EXPECT_FALSE(cat.IsValid(11));
  EXPECT_EQ(GetCount(&m_net, "Equip", "CODEQUIP=1"), 2);
  EXPECT_EQ(GetCount(&m_net, "[Equip]", ""), 9);
  EXPECT_EQ(GetCount(&m_net, "NoSuchTable", ""), 0);
  EXPECT_EQ(GetCount(&m_net, "Equip", "NUMFIG > 100"), 0);
}

TEST_F(SymbolCatalogue, GlobalCatalogueNumbersTheTypes) {
  CPrimitivArray cat;
  cat.CreateFromEquipGl(&m_meta);
  EXPECT_EQ(cat.GetSize(), 16);  // the nine pieces of equipment and six pictures of icons
  EXPECT_STREQ(cat.GetNumfigName(3), "Насос центробежный");
  EXPECT_STREQ(cat.GetText(8), demo::DemoSymbols()[7].text);
}

TEST_F(SymbolCatalogue, EverySymbolAsMapInfoObjects) {
  CPrimitivArray cat;
  cat.CreateFromEquip(&m_net, &m_meta);
  std::string mifName = m_folder.File("symbols.mif"), midName = m_folder.File("symbols.mid");
  {
    CStdioFile mif(mifName.c_str(), CFile::modeCreate | CFile::modeWrite);
    CStdioFile mid(midName.c_str(), CFile::modeCreate | CFile::modeWrite);
    mif.WriteString(
        "Version 300\nCharset \"WindowsCyrillic\"\nDelimiter \" \"\nColumns 3\n  NUMFIG Integer\n  NAME Char(20)\n"
        "  ITEM Integer\nData\n\n");
    for (const demo::DemoSymbol& s : demo::DemoSymbols())
      EXPECT_EQ(cat.WriteToMidMif(&mif, &mid, s.codequip, (BYTE)s.codtpequip, "sym"), 1);
    EXPECT_EQ(cat.WriteToMidMif(&mif, &mid, 99, 1, "none"), 0);
  }
  auto r = ulm::testing::RunProgram("/usr/bin/ogrinfo", {"-al", "-q", mifName});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string& out = r.output;
  // One feature per element of every symbol (a text at a point as an object without geometry), so
  // that every data row stays beside its object.
  int elements = 0;
  for (const demo::DemoSymbol& s : demo::DemoSymbols()) elements += CPrimitiv(s.numfig, s.text).GetCount();
  int features = 0;
  for (size_t at = 0; (at = out.find("OGRFeature", at)) != std::string::npos; ++at) ++features;
  EXPECT_EQ(features, elements) << out;
  // The pie of the regulator (box 40-160, 0 to 180 degrees) lies around its centre (100, 100).
  EXPECT_NE(out.find("LINESTRING (160 100,159 101"), std::string::npos) << out;
  // Its chord (box 60-140, 200 to 340 degrees) runs between the ends about the same centre.
  EXPECT_NE(out.find("LINESTRING (62 86,137 86)"), std::string::npos) << out;
  EXPECT_NE(out.find("NUMFIG (Integer) = 7\n  NAME (String) = sym\n  ITEM (Integer) = 3\n\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("POLYGON ((40 60,160 140,160 60,40 140,40 60))"), std::string::npos) << out;
}

}  // namespace
