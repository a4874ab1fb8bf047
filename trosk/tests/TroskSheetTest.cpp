// What the viewer reads around a scheme in the demo town: the scheme's sheet row (its size), the
// node's facts and connections, and the settings of the current base; the scheme frame's tool bar
// and icon.
#include <string>

#include "TroskDemo.h"
#include "system/Profile.h"
#include "trosk/Recordsets.h"
#include "trosk/Resource.h"

namespace {

using trosk::CTroskDoc;
using trosk_testing::TroskDemo;

// The sheet row gives the scheme's extent, centred on 500 with its halves truncated; a scheme
// without a row opens at 256 by 175; a base without the sheet table opens no window and says nothing.
TEST_F(TroskDemo, TheSheetRowSizesTheSchemeAndAnUnreadableSheetOpensNothing) {
  Exec("UPDATE oprino SET SIZX = 257, SIZY = 101, COORD = 2 WHERE SXEM = 1 AND NUMNODE = " +
       std::to_string(chambers[0]));
  Exec("DELETE FROM oprino WHERE SXEM = 1 AND NUMNODE = " + std::to_string(chambers[1]));
  ASSERT_TRUE(Show(chambers[0], 1, "Камера"));
  ASSERT_TRUE(Show(chambers[1], 1));
  struct Case {
    CTroskDoc* doc;
    int width, height, coord;
    double left, right, bottom, top;
  };
  const Case cases[] = {{Doc(chambers[0]), 257, 101, 2, 372, 628, 450, 550},
                        {Doc(chambers[1]), 256, 175, 1, 372, 628, 413, 587}};
  for (const Case& c : cases) {
    ASSERT_NE(c.doc, nullptr);
    SCOPED_TRACE(c.doc->m_nNumNode);
    EXPECT_EQ(c.doc->m_nWidth, c.width);
    EXPECT_EQ(c.doc->m_nHeight, c.height);
    EXPECT_EQ(c.doc->m_nCoord, c.coord);
    EXPECT_EQ(c.doc->m_dLeft, c.left);
    EXPECT_EQ(c.doc->m_dRight, c.right);
    EXPECT_EQ(c.doc->m_dBottom, c.bottom);
    EXPECT_EQ(c.doc->m_dTop, c.top);
    EXPECT_EQ(c.doc->m_dLeft0, c.left);
  }
  // Coordinate mode 2 drops the title's suffix.
  EXPECT_STREQ(Doc(chambers[0])->GetTitle(), "Камера");

  Exec("DROP TABLE oprino");
  EXPECT_FALSE(Show(chambers[2], 1));
  EXPECT_EQ(Doc(chambers[2]), nullptr);
  EXPECT_EQ(Docs().size(), 2u);
  EXPECT_EQ(boxes->Count(), 0u) << boxes->Boxes()[0].text;
}

// The node look-ups and the settings of the current base: a node's type, index and outer
// connection points (a heat branch with both pipes two, a single pipe one, a branch from the node
// to itself by both ends), the calculation regime, and the connections with their end names.
TEST_F(TroskDemo, NodeFactsAndSettingsAreReadFromTheCurrentBases) {
  CDatabNet* net = GetCurDB(CBS_NET);
  const std::string node = std::to_string(chambers[0]);
  const auto row = Query(demotest::Net, "SELECT TYPENODE, INDNODE FROM node WHERE NUMNODE = " + node);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(GetTypeNode(chambers[0], net), std::stoi(row[0][0]));
  EXPECT_EQ(GetIndNode(chambers[0], net), std::stoi(row[0][1]));
  EXPECT_EQ(GetTypeNode(-5, net), 0);
  EXPECT_EQ(GetIndNode(-5, net), 0);

  long expected = 0;
  for (const char* end : {"NUMNODE", "ANUMNODE"})
    for (const auto& b :
         Query(demotest::Net, std::string("SELECT FLAGB FROM branch WHERE ") + end + " = " + node))
      expected += b[0] == "0" ? 2 : (b[0] == "1" || b[0] == "2") ? 1 : 0;
  ASSERT_GT(expected, 0);
  EXPECT_EQ(GetNumOfNodeExt(chambers[0], net), expected);
  Exec("INSERT INTO branch (NBRANCH, NUMNODE, ANUMNODE, NPARAL, FLAGB) VALUES (900001, " + node + ", " +
       node + ", 1, 1)");
  EXPECT_EQ(GetNumOfNodeExt(chambers[0], net), expected + 2);

  EXPECT_EQ(trosk::GetSystem(), 1);
  EXPECT_EQ(GetModeCond(), 1);
  EXPECT_EQ(GetVospra(), 1);
  const auto regime = Query(demotest::Net, "SELECT HREGIME FROM compar");
  EXPECT_EQ(GetRegime(), regime.empty() ? 2 : std::stoi(regime[0][0]));
  Exec("DELETE FROM compar");
  EXPECT_EQ(GetRegime(net), 2);
  EXPECT_EQ(GetPath(CBS_NET), "ODBC;DSN=" + GetCurRegDSN(CBS_NET));
  BYTE kind = 7;
  long number = 8;
  CString name = "x";
  EXPECT_EQ(Search(kind, number, name), 0);

  CNameExt ext(net);
  ASSERT_TRUE(ext.m_bNLine);
  ext.m_strFilter.Format("NODEXT.NUMNODE=%ld", chambers[0]);
  ext.m_strSort = "NODEXT.NODEXT";
  ASSERT_EQ(ext.OpenNet(ext.m_strQuery, CRecordset::readOnly, "", CRecordset::forwardOnly), 1);
  const auto ends =
      Query(demotest::Net,
            "SELECT nodext.NODEXT, a.NAMENODE, b.NAMENODE, nodext.NLINE FROM nodext"
            " JOIN branch ON branch.NBRANCH = nodext.NBRANCH JOIN node a ON a.NUMNODE ="
            " branch.NUMNODE JOIN node b ON b.NUMNODE = branch.ANUMNODE WHERE nodext.NUMNODE = " +
                node + " ORDER BY nodext.NODEXT");
  ASSERT_FALSE(ends.empty());
  for (const auto& e : ends) {
    ASSERT_FALSE(ext.IsEOF());
    EXPECT_EQ(ext.m_NODEXT, std::stoi(e[0]));
    EXPECT_STREQ(ext.m_Namenode1, e[1].c_str());
    EXPECT_STREQ(ext.m_Namenode2, e[2].c_str());
    EXPECT_EQ(ext.m_NLINE, e[3].empty() ? 0 : std::stoi(e[3]));
    ext.MoveNext();
  }
  EXPECT_TRUE(ext.IsEOF());
  ext.Close();
}

// A scheme frame carries its tool bar, the small one or, when the map's settings ask for it, the
// large one, and its icon.
TEST_F(TroskDemo, TheFrameCarriesItsToolBarAndItsIcon) {
  ASSERT_TRUE(Show(chambers[0], 1));
  WritePrivateProfileString("Global", "LargToolBar", "1", "./Fasq.ini");
  ASSERT_TRUE(Show(chambers[1], 1));
  CRect button[2];
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    auto* frame = dynamic_cast<trosk::ChildTrosk*>(ViewOf(Doc(chambers[size_t(k)]))->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    CToolBar& bar = frame->m_wndToolBar;
    ASSERT_NE(bar.m_hWnd, nullptr);
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_EQ(bar.CommandToIndex(ID_TROSK_PLUS), 0);
    EXPECT_GT(bar.CommandToIndex(ID_TROSK_CENTER), 0);
    EXPECT_GT(bar.CommandToIndex(ID_TROSK_END_SWITCH), bar.CommandToIndex(ID_TROSK_SETTINGS));
    EXPECT_EQ(bar.GetToolTipText(0), "Увеличить");
    bar.GetItemRect(0, &button[k]);
    EXPECT_NE(frame->GetIcon(FALSE), nullptr);
  }
  EXPECT_GT(button[1].Width(), button[0].Width());
  EXPECT_GT(button[1].Height(), button[0].Height());
}

}  // namespace
