// The editor of a node's inner structure reached as the map reaches it: the library bound by name
// from build/bin, its export called with the five bases of the demo town, its dialogs driven by
// clicks on the real windows (offscreen).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DemoCurBases.h"
#include "EditorFixture.h"
#include "StructureDump.h"
#include "pelkad/Editor.h"
#include "pelkad/Pelkad.h"
#include "semvolt/CurBases.h"
#include "semvolt/Grafstr.h"
#include "system/Module.h"
#include "system/Profile.h"
#include "testing/UiImages.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

namespace {

class PelkadEditor : public PelkadDialogsTest {
 protected:
  static bool Shown(CWnd& dlg, int id) { return dlg.GetDlgItem(id) && dlg.GetDlgItem(id)->IsWindowVisible(); }
  // The rows of the edge list as shown, column by column.
  static std::vector<std::vector<std::string>> Rows(Secdlg& d) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < d.m_lcEdges.GetItemCount(); ++i) {
      rows.emplace_back();
      for (int c = 0; c + 1 < d.m_nColumns; ++c)
        rows.back().push_back(d.m_lcEdges.GetItemText(i, c).GetString());
    }
    return rows;
  }

  // Every row of the tables the editor could write, to see that nothing changed.
  std::string Checksum() {
    std::string all;
    for (const char* t : {"edge", "valve", "stateqp", "pump", "regulat"})
      for (auto& r : Query(demotest::Net, std::string("SELECT * FROM ") + t + " ORDER BY 1, 2, 3"))
        for (auto& v : r) all += v + "|";
    for (const char* t : {"scr", "scrxy"})
      for (auto& r : Query(demotest::Scr, std::string("SELECT * FROM ") + t + " ORDER BY 1, 2, 3"))
        for (auto& v : r) all += v + "|";
    return all;
  }

  // The chamber with the most valves on its inner edges (the first of them).
  long NodeWithEdges() {
    long best = 0, most = 0;
    for (auto& r :
         Query(demotest::Net,
               "SELECT NUMNODE, COUNT(*) FROM valve WHERE NEDGE IN (SELECT NEDGE FROM edge) GROUP BY NUMNODE "
               "ORDER BY NUMNODE"))
      if (std::stol(r[1]) > most) {
        most = std::stol(r[1]);
        best = std::stol(r[0]);
      }
    return best;
  }
  // A structured chamber whose two branches meet it, its inner edges removed by the test.
  long TwoBranchChamberWithoutEdges() {
    for (auto& r : Query(demotest::Net,
                         "SELECT NUMNODE FROM nodext GROUP BY NUMNODE HAVING COUNT(DISTINCT NBRANCH) = 2 "
                         "ORDER BY NUMNODE")) {
      const long node = std::stol(r[0]);
      LoadedStructure s(node);
      if (s.edges < 0 || s.ws->m_nStruct == 2 || s.ws->m_nBranches != 2) continue;
      const std::string n = std::to_string(node);
      EXPECT_TRUE(GetCurDB(4)->ExecuteSQLNet(CString(("DELETE FROM valve WHERE NUMNODE=" + n).c_str())));
      EXPECT_TRUE(GetCurDB(4)->ExecuteSQLNet(CString(("DELETE FROM edge WHERE NUMNODE=" + n).c_str())));
      return node;
    }
    return 0;
  }

};

// A chamber with inner edges opens in the edge list, without the way back: its valves with the
// states eqstate names for their turns; a column click sorts; the widths are kept in pelkad.ini.
TEST_F(PelkadEditor, AChamberWithEdgesOpensInTheEdgeList) {
  const long node = NodeWithEdges();
  const std::string before = Checksum();
  // The valves of the node and the names of their states, read here.
  std::map<std::string, std::string> stateOf;
  for (auto& r : Query(demotest::Net, "SELECT TRIM(NAMOBJ), FROLLV, NUMROLLV FROM valve WHERE NUMNODE=" +
                                          std::to_string(node) + " AND NEDGE IN (SELECT NEDGE FROM edge)")) {
    const int code = propen(std::stoi(r[1]), std::stoi(r[2]));
    auto names =
        Query(demotest::City,
              "SELECT e.NSTATE FROM eqstate e JOIN DESEQUIP d ON e.NECCOND = d.NECCOND WHERE d.WHATEQ = 1 "
              "AND e.STATE = " +
                  std::to_string(code));
    stateOf[r[0]] = names.empty() ? std::string() : names[0][0];
  }
  ASSERT_FALSE(stateOf.empty());
  const int edges =
      int(Count(demotest::Net, "SELECT count(*) FROM edge WHERE NUMNODE=" + std::to_string(node)));
  bool seen = false;
  Then<Secdlg>([&](Secdlg& d) {
    seen = true;
    EXPECT_FALSE(Shown(d, IDOK));
    EXPECT_EQ(d.m_nColumns - 1, 7);  // paired pipes and diameters: all seven columns
    auto rows = Rows(d);
    EXPECT_EQ(int(rows.size()), edges);
    std::set<std::string> valvesShown;
    for (auto& row : rows) {
      const std::string name = row[4].substr(0, row[4].find(' '));
      if (name.empty() || !stateOf.count(name)) continue;
      valvesShown.insert(name);
      EXPECT_EQ(row[5], stateOf[name]) << name;
    }
    EXPECT_EQ(valvesShown.size(), stateOf.size());
    // The list sorted by its first ends (each an exit of its own), as the picture shows it.
    ulm::testing::ClickHeaderSection(d.m_lcEdges.m_hWnd, 0);
    d.UpdateWindow();
    ulm::testing::PumpPending();
    ASSERT_TRUE(ulm::testing::GrabPng(d.m_hWnd, "edge-list.png"));
    EXPECT_EQ(ulm::testing::ComparePngWithReference("edge-list.png",
                                                    ULM_SOURCE_DIR "/docs/images/pelkad-edge-list.png"),
              "");
    // The second end's column sorts ascending, then descending.
    ulm::testing::ClickHeaderSection(d.m_lcEdges.m_hWnd, 1);
    auto up = Rows(d);
    for (size_t i = 1; i < up.size(); ++i) EXPECT_LE(up[i - 1][1], up[i][1]);
    ulm::testing::ClickHeaderSection(d.m_lcEdges.m_hWnd, 1);
    auto down = Rows(d);
    for (size_t i = 1; i < down.size(); ++i) EXPECT_GE(down[i - 1][1], down[i][1]);
    d.m_lcEdges.SetColumnWidth(0, 77);
    d.m_lcEdges.SetColumnWidth(4, 133);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(RunEditor(node), 0);
  EXPECT_TRUE(seen);
  EXPECT_EQ(GetPrivateProfileInt("EDGELIST", "WIDTHCOL1", 0, "./pelkad.ini"), 77u);
  EXPECT_EQ(GetPrivateProfileInt("EDGELIST", "WIDTHCOL5", 0, "./pelkad.ini"), 133u);
  EXPECT_EQ(GetPrivateProfileInt("EDGELIST", "WIDTHCOL2", 0, "./pelkad.ini"), 220u);
  // The widths come back with the next opening.
  Then<Secdlg>([&](Secdlg& d) {
    EXPECT_EQ(d.m_lcEdges.GetColumnWidth(0), 77);
    EXPECT_EQ(d.m_lcEdges.GetColumnWidth(4), 133);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(RunEditor(node), 0);
  EXPECT_EQ(Checksum(), before);
}

// A two-branch chamber without edges asks how to start: the standard structure with valves joins
// input 1 to 3 and 2 to 4 through valves "1" and "2"; back returns to the first dialog as it was
// left; Cancel there ends with 0 and nothing written.
TEST_F(PelkadEditor, ATwoBranchChamberStartsFromTheFirstDialog) {
  const long node = TwoBranchChamberWithoutEdges();
  ASSERT_NE(node, 0);
  const std::string before = Checksum();
  LoadedStructure s(node);
  ASSERT_EQ(s.edges, 0);
  auto exitName = [&](int exitNo) {
    for (INT_PTR i = 0; i < s.ws->m_aNODEXT.GetSize(); ++i)
      if (s.ws->m_aNODEXT[i] == exitNo)
        return std::string(s.ws->GetExitName(int(i), 1 - exitNo % 2).GetString());
    return std::string();
  };
  Then<Fstdlg>([&](Fstdlg& d) {
    EXPECT_EQ(d.m_lbInputs.GetCount(), int(s.ws->m_aNODEXT.GetSize()));
    EXPECT_EQ(d.m_chkStandard.GetCheck(), 1);
    EXPECT_EQ(d.m_chkValves.GetCheck(), 1);
    CString supply;
    d.m_editSupply.GetWindowText(supply);
    EXPECT_EQ(std::string(supply.GetString()), "0");
    EXPECT_FALSE(Shown(d, 1004));
    Press(d, IDOK);
  });
  Then<Secdlg>([&](Secdlg& d) {
    EXPECT_TRUE(Shown(d, IDOK));
    auto rows = Rows(d);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], exitName(1));
    EXPECT_EQ(rows[0][1], exitName(3));
    EXPECT_EQ(rows[1][0], exitName(2));
    EXPECT_EQ(rows[1][1], exitName(4));
    EXPECT_EQ(rows[0][2], std::string(s.ws->m_aStateText[0].GetString()));
    EXPECT_EQ(rows[1][2], std::string(s.ws->m_aStateText[1].GetString()));
    EXPECT_EQ(rows[0][4].substr(0, 2), "1 ");
    EXPECT_EQ(rows[1][4].substr(0, 2), "2 ");
    EXPECT_FALSE(Shown(d, 8731));  // every input is joined
    Press(d, IDOK);                // back
  });
  Then<Fstdlg>([&](Fstdlg& d) {
    // As left, with the standard choice; now without valves.
    EXPECT_EQ(d.m_chkStandard.GetCheck(), 1);
    Press(d, 8768);
    EXPECT_EQ(d.m_bValves, 0);
    Press(d, IDOK);
  });
  Then<Secdlg>([&](Secdlg& d) {
    auto rows = Rows(d);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][4], "");
    EXPECT_EQ(rows[1][4], "");
    Press(d, IDOK);
  });
  Then<Fstdlg>([&](Fstdlg& d) { Press(d, IDCANCEL); });
  EXPECT_EQ(RunEditor(node), 0);
  EXPECT_EQ(Checksum(), before);
}

// Counts typed in the first dialog of a three-branch chamber: what is no count is said and the
// old count comes back; with as many return lines as supply lines an odd number of branches needs
// at least one line.
TEST_F(PelkadEditor, TheFirstDialogTakesOnlyCounts) {
  long node = 0;
  for (auto& r :
       Query(demotest::Net,
             "SELECT NUMNODE FROM nodext GROUP BY NUMNODE HAVING COUNT(DISTINCT NBRANCH) = 3 ORDER BY "
             "NUMNODE")) {
    LoadedStructure s(std::stol(r[0]));
    if (s.edges >= 0 && s.ws->m_nStruct != 2 && s.ws->m_nBranches == 3) {
      node = std::stol(r[0]);
      break;
    }
  }
  ASSERT_NE(node, 0);
  const std::string n = std::to_string(node);
  ASSERT_TRUE(GetCurDB(4)->ExecuteSQLNet(CString(("DELETE FROM valve WHERE NUMNODE=" + n).c_str())));
  ASSERT_TRUE(GetCurDB(4)->ExecuteSQLNet(CString(("DELETE FROM edge WHERE NUMNODE=" + n).c_str())));
  auto text = [](CWnd& w) {
    CString t;
    w.GetWindowText(t);
    return std::string(t.GetString());
  };
  Then<Fstdlg>([&](Fstdlg& d) {
    EXPECT_EQ(text(d.m_editSupply), "1");  // the standard structure: one line of each pipe
    Press(d, 8701);                        // lines joined by hand
    EXPECT_EQ(text(d.m_editSupply), "2");
    EXPECT_EQ(d.m_chkReturnEqual.GetCheck(), 1);
    for (const char* typed : {"12a", "-1"}) {
      m_boxes->Clear();
      d.m_editSupply.SetWindowText(typed);
      ulm::testing::Click(d.m_editSupply.m_hWnd);
      ulm::testing::Click(d.m_chkReturnEqual.m_hWnd);  // leaves the box
      ulm::testing::Click(d.m_chkReturnEqual.m_hWnd);
      EXPECT_EQ(m_boxes->Count(), 1u) << typed;
      EXPECT_EQ(text(d.m_editSupply), "2") << typed;
    }
    d.m_editSupply.SetWindowText(" 0 ");
    ulm::testing::Click(d.m_editSupply.m_hWnd);
    m_boxes->Clear();
    ulm::testing::Click(d.m_lbInputs.m_hWnd);
    EXPECT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(text(d.m_editSupply), "1");
    EXPECT_EQ(text(d.m_editReturn), "1");
    m_boxes->Clear();
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(RunEditor(node), 0);
}

// A chamber with a stored scheme and no inner edges offers the scheme: its edges become the node's
// (an edge whose ends are one point left out), going back keeps the choice, Cancel writes nothing.
TEST_F(PelkadEditor, AChamberWithASchemeStartsFromItsScheme) {
  const long node = TwoBranchChamberWithoutEdges();
  ASSERT_NE(node, 0);
  const std::string n = std::to_string(node);
  CDatabNet* net = GetCurDB(4);
  // The scheme's pipes and the ends of their edges: exits 1-3 through valve "1", 2-4 bare, and an
  // edge from inner point 1 to itself.
  const struct {
    int id;
    const char* name;
    int whateq, n1, c1, n2, c2;
  } pipes[] = {{9001, "1", 1, 1, 1, 3, 1}, {9002, "", 0, 2, 1, 4, 1}, {9003, "", 0, 1, 2, 1, 2}};
  for (const auto& p : pipes) {
    const std::string id = std::to_string(p.id), kind = std::to_string(p.whateq);
    for (std::string sql :
         {"INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NAME) VALUES (3, " +
              n + ", " + id + ", 1, 0, 21, 1, '" + p.name + "')",
          "INSERT INTO EdgeGed (NUMNODE, IDOBJ, NNODE, CODDISP, BEGEND, DIAMEDGE, TYPETROSK, WHATEQ) VALUES "
          "(" +
              n + ", " + id + ", " + std::to_string(p.n1) + ", " + std::to_string(p.c1) + ", 1, 150, 1, " +
              kind + ")",
          "INSERT INTO EdgeGed (NUMNODE, IDOBJ, NNODE, CODDISP, BEGEND, DIAMEDGE, TYPETROSK, WHATEQ) VALUES "
          "(" +
              n + ", " + id + ", " + std::to_string(p.n2) + ", " + std::to_string(p.c2) + ", 2, 150, 1, " +
              kind + ")"})
      ASSERT_TRUE(net->ExecuteSQLNet(CString(sql.c_str()))) << sql;
  }
  const std::string before = Checksum();
  LoadedStructure s(node);
  auto exitName = [&](int exitNo) {
    for (INT_PTR i = 0; i < s.ws->m_aNODEXT.GetSize(); ++i)
      if (s.ws->m_aNODEXT[i] == exitNo)
        return std::string(s.ws->GetExitName(int(i), 1 - exitNo % 2).GetString());
    return std::string();
  };
  auto fromScheme = [&](Fstdlg& d) {
    EXPECT_TRUE(Shown(d, 1004));
    EXPECT_TRUE(Shown(d, 1003));  // the scheme's inputs are the node's
    EXPECT_EQ(d.m_btnFromScheme.GetCheck(), 1);
    EXPECT_FALSE(d.m_chkStandard.IsWindowEnabled());
    Press(d, IDOK);
  };
  auto schemeEdges = [&](Secdlg& d) {
    auto rows = Rows(d);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], exitName(1));
    EXPECT_EQ(rows[0][1], exitName(3));
    EXPECT_EQ(rows[0][4].substr(0, 2), "1 ");
    EXPECT_EQ(rows[1][0], exitName(2));
    EXPECT_EQ(rows[1][1], exitName(4));
    EXPECT_EQ(rows[1][4], "");
  };
  Then<Fstdlg>(fromScheme);
  Then<Secdlg>([&](Secdlg& d) {
    schemeEdges(d);
    Press(d, IDOK);
  });
  Then<Fstdlg>(fromScheme);
  Then<Secdlg>([&](Secdlg& d) {
    schemeEdges(d);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(RunEditor(node), 0);
  EXPECT_EQ(Checksum(), before);
}

// A base with line numbers and without paired pipes: the standard structure joins each line's
// inner point to that line's input of every branch, each input once (three branches of two lines;
// the test makes the base from the demo, files only).
TEST_F(PelkadEditor, TheStandardStructureByLinesJoinsEveryInputOnce) {
  long node = 0;
  for (auto& r : Query(demotest::Net,
                       "SELECT NUMNODE FROM nodext GROUP BY NUMNODE HAVING COUNT(DISTINCT NBRANCH) = 3 AND "
                       "COUNT(*) = 6 ORDER BY NUMNODE")) {
    LoadedStructure s(std::stol(r[0]));
    if (s.edges >= 0 && s.ws->m_nStruct != 2) {
      node = std::stol(r[0]);
      break;
    }
  }
  ASSERT_NE(node, 0);
  const std::string n = std::to_string(node);
  CDatabNet* net = GetCurDB(4);
  for (std::string sql : {"DELETE FROM valve WHERE NUMNODE=" + n, "DELETE FROM edge WHERE NUMNODE=" + n,
                          std::string("ALTER TABLE branch DROP COLUMN FLAGB"),
                          std::string("UPDATE nodext SET NLINE = NLINE - 1")})
    ASSERT_TRUE(net->ExecuteSQLNet(CString(sql.c_str()))) << sql;
  DoneCurBases();
  OpenCurBases();
  LoadedStructure s(node);
  ASSERT_EQ(s.edges, 0);
  ASSERT_EQ(s.ws->m_nColFlagB, -1);
  ASSERT_GE(s.ws->m_nColNLINE, 0);
  std::multiset<std::string> inputs;
  for (INT_PTR i = 0; i < s.ws->m_aNODEXT.GetSize(); ++i) inputs.insert(s.ws->m_aExitName[i].GetString());
  ASSERT_EQ(inputs.size(), 6u);
  Then<Fstdlg>([&](Fstdlg& d) {
    EXPECT_FALSE(Shown(d, 8706));
    EXPECT_FALSE(Shown(d, 8709));
    EXPECT_FALSE(Shown(d, 8768));  // no valves by lines
    CString label, supply;
    d.GetDlgItem(8708)->GetWindowText(label);
    d.m_editSupply.GetWindowText(supply);
    EXPECT_EQ(std::string(label.GetString()), "Линий:");
    EXPECT_EQ(std::string(supply.GetString()), "2");
    EXPECT_EQ(d.m_chkStandard.GetCheck(), 1);
    Press(d, IDOK);
  });
  Then<Secdlg>([&](Secdlg& d) {
    EXPECT_EQ(d.m_nColumns - 1, 6);  // no pair column
    std::multiset<std::string> joined;
    for (auto& row : Rows(d)) {
      joined.insert(row[1]);
      EXPECT_TRUE(row[0] == "    1" || row[0] == "    2") << row[0];
    }
    EXPECT_EQ(joined, inputs);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(RunEditor(node), 0);
}

// Counts typed in the first dialog (a number beyond an int is none), and the numbering of points
// by pipe.
TEST(PelkadNumbers, CountsAndPointNumbers) {
  const struct {
    const char* text;
    int count;
  } counts[] = {{"7", 7}, {"  7 ", 7}, {"12a", -1}, {"-1", -1}, {"+3", -1}, {"", -1}, {"   ", -1}, {"0", 0},
                {"2147483647", 2147483647}, {"2147483648", -1}, {"4294967306", -1}, {"00012", 12}};
  for (const auto& c : counts) EXPECT_EQ(ParseDigits(c.text), c.count) << "'" << c.text << "'";
  EXPECT_EQ(EdgeNumberOfPipe(1, 3), 5);
  EXPECT_EQ(EdgeNumberOfPipe(2, 3), 6);
  EXPECT_EQ(EdgeNumberOfPipe(0, 3), 3);
}

// Without the valve types while the base keeps them the editor cannot start.
TEST_F(PelkadEditor, MissingValveTypesEndTheEditorWithOne) {
  ASSERT_TRUE(GetCurDB(0)->ExecuteSQLNet("DELETE FROM MetaGlobNam WHERE ClassID=28 AND ClassValueID=14"));
  EXPECT_EQ(RunEditor(NodeWithEdges()), 1);
}

// Nor without EQSTATE (a table the server's views of the demo keep: files only).
TEST_F(PelkadEditor, MissingStatesEndTheEditorWithOne) {
  ASSERT_TRUE(GetCurDB(3)->ExecuteSQLNet("DROP TABLE eqstate"));
  DoneCurBases();
  OpenCurBases();
  EXPECT_EQ(RunEditor(NodeWithEdges()), 1);
  m_boxes->Clear();  // the driver's own message about the missing table
}

}  // namespace
