// The third dialog of the node-structure editor on demo chambers, driven by real input: an edge
// added from the edge list with a valve (a taken name and a diameter under 10 refused) and written;
// the map's edge-properties export on one edge (cancel, OK without change, a change written, an
// unknown edge); an edge added in supply-only mode with its return twin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "DemoCurBases.h"
#include "../StructTransaction.h"
#include "EditorFixture.h"
#include "StructureDump.h"
#include "pelkad/Classifiers.h"
#include "pelkad/Editor.h"
#include "pelkad/Pelkad.h"
#include "res/mirsolt.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/CurBases.h"
#include "semvolt/DynDel.h"
#include "system/Module.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "tolvar/StringRc.h"

namespace {

class PelkadEdgeEditor : public PelkadDialogsTest {
 protected:
  int EdgeProperties(long edge) {
    auto proc = Export<PFN_edgprop>("edgprop");
    if (!proc) return -100;
    const int r = proc(GetCurDB(4), GetCurDB(14), GetCurDB(3), GetCurDB(6), GetCurDB(0), CString(), edge, 21);
    EXPECT_EQ(m_acts->Pending(), 0u) << "acts not run";
    return r;
  }
  // Types a text into an edit as the user does and leaves it for another control.
  static void TypeInto(CWnd& edit, const char* text, CWnd& next) {
    edit.SetFocus();
    edit.SetWindowText("");
    ulm::testing::TypeText(edit.m_hWnd, text);
    next.SetFocus();
    ulm::testing::PumpPending();
  }
  // The next item of a combo box, chosen with the keyboard.
  static void NextItem(CComboBox& combo) {
    combo.SetFocus();
    ulm::testing::PressKey(combo.m_hWnd, VK_DOWN);
    ulm::testing::PumpPending();
  }
  std::string Checksum() {
    std::string all;
    for (const char* t : {"edge", "valve", "stateqp"})
      for (auto& r : Query(demotest::Net, std::string("SELECT * FROM ") + t + " ORDER BY 1, 2, 3"))
        for (auto& v : r) all += v + "|";
    for (const char* t : {"scr", "scrxy", "scrsq"})
      for (auto& r : Query(demotest::Scr, std::string("SELECT * FROM ") + t + " ORDER BY 1, 2, 3"))
        for (auto& v : r) all += v + "|";
    return all;
  }
  // Whether a message box with string `id` was shown; the boxes are forgotten.
  bool Said(int id) {
    const bool shown = m_boxes->Shown(CStringRc(id).GetString());
    m_boxes->Clear();
    return shown;
  }
  std::unique_ptr<ulm::testing::MessageBoxAnswerer>& Boxes() { return m_boxes; }
};

// A chamber whose exits all carry edges: the new edge joins its supply and return inner points.
// Diameter 9 is refused with 8622, a valve name the chamber has with 8623; the edge with its valve
// "З-9'н" is listed, then written with its valve and state.
TEST_F(PelkadEdgeEditor, AnEdgeWithAValveIsAddedInTheThirdDialogAndWritten) {
  const long node = 3;
  const CString taken =
      Query(demotest::Net, "SELECT TRIM(NAMOBJ) FROM valve WHERE NUMNODE = 3 ORDER BY NEDGE")[0][0].c_str();
  const long next = Count(demotest::Net, "SELECT max(NEDGE) FROM edge") + 1;
  int rows = 0;
  bool edited = false;
  Then<Secdlg>([&](Secdlg& d) {
    rows = d.m_lcEdges.GetItemCount();
    // Posted: the third dialog's own act runs once this one is done.
    ulm::testing::PostClick(d.GetDlgItem(IDC_PELKAD_ADD)->m_hWnd);
  });
  Then<Thrdlg>([&](Thrdlg& t) {
    edited = true;
    CString caption;
    t.GetWindowText(caption);
    EXPECT_NE(std::string(caption).find(std::string(t.m_pSet->m_strNodeName)), std::string::npos) << caption;
    EXPECT_EQ(t.m_arChoiceCodes[t.m_nChoice1], 0);
    EXPECT_EQ(t.m_arChoiceCodes[t.m_nChoice2], 2);
    EXPECT_EQ(t.m_cbChoice2.GetCount(), 1);  // the supply point is end 1's only entry
    EXPECT_FLOAT_EQ(t.m_fDiam, 10);          // no exit at either end
    TypeInto(t.m_editDiam, "9", t.m_cbEquipType);
    EXPECT_TRUE(Said(IDS_PELKAD_BAD_DIAM));
    EXPECT_FLOAT_EQ(t.m_fDiam, 10);
    // The kinds come in the base's order: down to the valves.
    const int valves = t.m_cbEquipType.FindStringExact(-1, "Запорная арматура");
    ASSERT_GT(valves, 0);
    for (int i = 0; i < valves; ++i) NextItem(t.m_cbEquipType);
    EXPECT_EQ(t.m_nWhatEq, 1);
    EXPECT_TRUE(t.m_editName.IsWindowVisible());
    TypeInto(t.m_editName, taken, t.m_editDiam);
    EXPECT_TRUE(Said(IDS_PELKAD_NAME_TAKEN));
    EXPECT_EQ(t.m_strName, "");
    TypeInto(t.m_editName, "З-9'н", t.m_editDiam);
    TypeInto(t.m_editDiam, "150", t.m_cbEquipType);
    EXPECT_EQ(Boxes()->Count(), 0u);
    Press(t, IDC_PELKAD_ACCEPT);
  });
  Then<Secdlg>([&](Secdlg& d) {
    ASSERT_EQ(d.m_lcEdges.GetItemCount(), rows + 1);
    const int last = d.m_nEdges - 1;
    EXPECT_EQ(g_arEquipText[last], "З-9'н Запорная арматура");
    EXPECT_EQ(g_arEdgeDiamText[last], "  150");
    EXPECT_TRUE(d.m_btnWrite.IsWindowEnabled());
    // The new row opened again for editing (button 8713), then left with Cancel.
    for (int i = 0; i < d.m_lcEdges.GetItemCount(); ++i)
      if (int(d.m_lcEdges.GetItemData(i)) == last) d.m_lcEdges.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    ulm::testing::PostClick(d.GetDlgItem(IDC_PELKAD_EDIT)->m_hWnd);
  });
  Then<Thrdlg>([&](Thrdlg& t) {
    EXPECT_EQ(t.m_nMode, 1);
    EXPECT_EQ(t.m_strName, "З-9'н");
    EXPECT_EQ(t.m_cbChoice1.GetCount(), 1);
    TypeInto(t.m_editDiam, "160", t.m_cbEquipType);
    // A rename is noted in the change list, and forgotten with the Cancel.
    TypeInto(t.m_editName, "З-7", t.m_editDiam);
    EXPECT_EQ(t.m_pOwner->m_arChgNewName.GetSize(), 1);
    Press(t, IDCANCEL);
  });
  Then<Secdlg>([&](Secdlg& d) {
    EXPECT_EQ(d.m_bEditCancelled, 1);
    EXPECT_EQ(d.m_arChgNewName.GetSize(), 0);
    EXPECT_EQ(g_arEdgeDiamText[d.m_nEdges - 1], "  150");
    Press(d, IDC_PELKAD_WRITE);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(RunEditor(node), 4);
  EXPECT_TRUE(edited);
  const std::string e = std::to_string(next);
  EXPECT_EQ(Query(demotest::Net,
                  "SELECT NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, CLng(DIAMEDGE), WHATEQ FROM edge "
                  "WHERE NEDGE = " +
                      e),
            (demo::Rows{{"3", "2", "1", "2", "2", "150", "1"}}));
  EXPECT_EQ(Query(demotest::Net, "SELECT NUMNODE, NEDGE FROM valve WHERE NAMOBJ = 'З-9''н'"),
            (demo::Rows{{"3", e}}));
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM stateqp WHERE NUMNODE = 3 AND NAMOBJ = 'З-9''н'"), 1);
  // The chamber's presentation (6) draws no edge between two inner points on the map.
  EXPECT_EQ(Count(demotest::Scr, "SELECT count(*) FROM scr WHERE VIDOBJ = 4 AND NUM = " + e), 0);
}

// The map's edge-properties call on a valve's edge: an unknown edge gives -1 without a dialog;
// Cancel after a change and OK without one write nothing (0); a renamed valve and a new diameter
// are written (4), the valve's state following its name.
TEST_F(PelkadEdgeEditor, TheEdgePropertiesExportWritesOnlyAConfirmedChange) {
  // The node's valves as no scheme draws them (a drawn valve carries its symbol's codes).
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE valve SET CODEQUIP = NULL, CODTPEQUIP = 0 WHERE NUMNODE = 3"));
  auto valve =
      Query(demotest::Net, "SELECT NEDGE, TRIM(NAMOBJ) FROM valve WHERE NUMNODE = 3 ORDER BY NEDGE")[0];
  const long edge = std::stol(valve[0]);
  const std::string before = Checksum();
  EXPECT_EQ(EdgeProperties(9999999), -1);

  struct Case {
    const char* what;
    std::function<void(Thrdlg&)> act;
    int result;
  };
  const Case cases[] = {
      {"cancel after a change",
       [](Thrdlg& t) {
         TypeInto(t.m_editDiam, "300", t.m_cbEquipType);
         EXPECT_EQ(t.m_bChanged, 1);
         Press(t, IDCANCEL);
       },
       0},
      {"OK without a change", [](Thrdlg& t) { Press(t, IDC_PELKAD_ACCEPT); }, 0},
  };
  for (const Case& c : cases) {
    Then<Thrdlg>([&](Thrdlg& t) {
      // The ends stay as they are: one choice and one entry each.
      EXPECT_EQ(t.m_nMode, 1);
      EXPECT_EQ(t.m_cbChoice1.GetCount(), 1);
      EXPECT_EQ(t.m_cbIndex1.GetCount(), 1);
      EXPECT_EQ(t.m_cbIndex2.GetCount(), 1);
      EXPECT_EQ(t.m_strName, CString(valve[1].c_str()));
      c.act(t);
    });
    EXPECT_EQ(EdgeProperties(edge), c.result) << c.what;
    EXPECT_EQ(Checksum(), before) << c.what;
  }

  const long states =
      Count(demotest::Net, "SELECT count(*) FROM stateqp WHERE NUMNODE = 3 AND NAMOBJ = '" + valve[1] + "'");
  Then<Thrdlg>([&](Thrdlg& t) {
    TypeInto(t.m_editName, "З-1'п", t.m_editDiam);
    TypeInto(t.m_editDiam, "250", t.m_cbEquipType);
    Press(t, IDC_PELKAD_ACCEPT);
  });
  EXPECT_EQ(EdgeProperties(edge), 4);
  const std::string e = std::to_string(edge);
  EXPECT_EQ(Count(demotest::Net, "SELECT CLng(DIAMEDGE) FROM edge WHERE NEDGE = " + e), 250);
  EXPECT_EQ(Query(demotest::Net, "SELECT NEDGE FROM valve WHERE NUMNODE = 3 AND NAMOBJ = 'З-1''п'"),
            (demo::Rows{{e}}));
  EXPECT_EQ(
      Count(demotest::Net, "SELECT count(*) FROM valve WHERE NUMNODE = 3 AND NAMOBJ = '" + valve[1] + "'"),
      0);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM stateqp WHERE NUMNODE = 3 AND NAMOBJ = 'З-1''п'"),
            states);
}

// Names typed one after another in one dialog: only the last counts. Renamed twice, the valve
// takes the second name; renamed and then given its own name back, it keeps it; renamed and then
// emptied, it leaves the edge. The change list holds one entry for the edge, or none.
TEST_F(PelkadEdgeEditor, OnlyTheLastNameTypedInOneDialogIsWritten) {
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE valve SET CODEQUIP = NULL, CODTPEQUIP = 0 WHERE NUMNODE = 3"));
  auto valve =
      Query(demotest::Net, "SELECT NEDGE, TRIM(NAMOBJ) FROM valve WHERE NUMNODE = 3 ORDER BY NEDGE")[0];
  const long edge = std::stol(valve[0]);
  const std::string e = valve[0], own = valve[1];
  auto named = [&](const std::string& name) {
    return Count(demotest::Net, "SELECT count(*) FROM valve WHERE NUMNODE = 3 AND NAMOBJ = '" + name + "'");
  };
  auto onEdge = [&] { return Query(demotest::Net, "SELECT TRIM(NAMOBJ) FROM valve WHERE NEDGE = " + e); };

  // Back to its own name: nothing noted, the valve stays as it was.
  Then<Thrdlg>([&](Thrdlg& t) {
    TypeInto(t.m_editName, "З-5'п", t.m_editDiam);
    TypeInto(t.m_editName, own.c_str(), t.m_editDiam);
    EXPECT_EQ(t.m_pOwner->m_arChgOldName.GetSize(), 0);
    Press(t, IDC_PELKAD_ACCEPT);
  });
  EdgeProperties(edge);
  EXPECT_EQ(onEdge(), (demo::Rows{{own}}));
  EXPECT_EQ(named("З-5''п"), 0);

  // Renamed twice: the second name.
  Then<Thrdlg>([&](Thrdlg& t) {
    TypeInto(t.m_editName, "З-5'п", t.m_editDiam);
    TypeInto(t.m_editName, "З-6'п", t.m_editDiam);
    ASSERT_EQ(t.m_pOwner->m_arChgNewName.GetSize(), 1);
    EXPECT_EQ(t.m_pOwner->m_arChgNewName[0], "З-6'п");
    Press(t, IDC_PELKAD_ACCEPT);
  });
  EXPECT_EQ(EdgeProperties(edge), 4);
  EXPECT_EQ(onEdge(), (demo::Rows{{"З-6'п"}}));
  EXPECT_EQ(named("З-5''п") + named(own), 0);

  // Renamed, then emptied: the edge carries no valve.
  Then<Thrdlg>([&](Thrdlg& t) {
    TypeInto(t.m_editName, "З-7'п", t.m_editDiam);
    TypeInto(t.m_editName, "", t.m_editDiam);
    ASSERT_EQ(t.m_pOwner->m_arChgNewName.GetSize(), 1);
    EXPECT_EQ(t.m_pOwner->m_arChgNewName[0], "");
    Press(t, IDC_PELKAD_ACCEPT);
  });
  EXPECT_EQ(EdgeProperties(edge), 4);
  EXPECT_EQ(onEdge(), demo::Rows{});
  EXPECT_EQ(named("З-7''п") + named("З-6''п"), 0);
}

// A valve removed by emptying its name in the same dialog as the edge's diameter changes, in either
// order: the valve leaves the edge and the edge takes its new diameter.
TEST_F(PelkadEdgeEditor, AnEdgeWhoseValveIsRemovedKeepsItsOtherChanges) {
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE valve SET CODEQUIP = NULL, CODTPEQUIP = 0 WHERE NUMNODE = 3"));
  auto valves = Query(demotest::Net, "SELECT NEDGE FROM valve WHERE NUMNODE = 3 ORDER BY NEDGE");
  ASSERT_GE(valves.size(), 2u);
  const struct {
    bool diameterFirst;
    const char* diameter;
  } cases[] = {{false, "250"}, {true, "260"}};
  for (size_t i = 0; i < 2; ++i) {
    const auto& c = cases[i];
    const std::string e = valves[i][0];
    Then<Thrdlg>([&](Thrdlg& t) {
      if (c.diameterFirst) TypeInto(t.m_editDiam, c.diameter, t.m_cbEquipType);
      TypeInto(t.m_editName, "", t.m_editDiam);
      if (!c.diameterFirst) TypeInto(t.m_editDiam, c.diameter, t.m_cbEquipType);
      Press(t, IDC_PELKAD_ACCEPT);
    });
    EXPECT_EQ(EdgeProperties(std::stol(e)), 4) << c.diameter;
    EXPECT_EQ(Query(demotest::Net, "SELECT CLng(DIAMEDGE), WHATEQ FROM edge WHERE NEDGE = " + e),
              (demo::Rows{{c.diameter, "0"}}));
    EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM valve WHERE NEDGE = " + e), 0) << c.diameter;
  }
}

// A stored valve renamed to a name another edge's valve carries is refused (8623) and keeps its own
// name: the edge is written with its valve and the diameter typed after.
TEST_F(PelkadEdgeEditor, AStoredValveRefusedATakenNameKeepsItsOwn) {
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE valve SET CODEQUIP = NULL, CODTPEQUIP = 0 WHERE NUMNODE = 3"));
  auto valves = Query(demotest::Net, "SELECT NEDGE, TRIM(NAMOBJ) FROM valve WHERE NUMNODE = 3 ORDER BY NEDGE");
  ASSERT_GE(valves.size(), 2u);
  const std::string e = valves[0][0], own = valves[0][1], taken = valves[1][1];
  Then<Thrdlg>([&](Thrdlg& t) {
    TypeInto(t.m_editName, taken.c_str(), t.m_editDiam);
    EXPECT_TRUE(Said(IDS_PELKAD_NAME_TAKEN));
    EXPECT_EQ(t.m_strName, CString(own.c_str()));
    TypeInto(t.m_editDiam, "250", t.m_cbEquipType);
    EXPECT_EQ(t.m_pOwner->m_arChgOldName.GetSize(), 0);
    Press(t, IDC_PELKAD_ACCEPT);
  });
  EXPECT_EQ(EdgeProperties(std::stol(e)), 4);
  EXPECT_EQ(Query(demotest::Net, "SELECT CLng(DIAMEDGE), WHATEQ FROM edge WHERE NEDGE = " + e),
            (demo::Rows{{"250", "1"}}));
  EXPECT_EQ(Query(demotest::Net, "SELECT TRIM(NAMOBJ) FROM valve WHERE NEDGE = " + e), (demo::Rows{{own}}));
}

// A valve's name is as long as the kind allows in letters, not in the bytes of its text (the demo's
// valves take 12; a Cyrillic letter is two bytes); an equipment diameter that is no number is
// refused with 8624 and the one before stays.
TEST_F(PelkadEdgeEditor, ANamesLengthCountsLettersAndADiameterMustBeANumber) {
  // The node's valves as no scheme draws them (a drawn valve carries its symbol's codes).
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE valve SET CODEQUIP = NULL, CODTPEQUIP = 0 WHERE NUMNODE = 3"));
  auto valve = Query(demotest::Net,
                     "SELECT NEDGE, CLng(DIAMV) FROM valve WHERE NUMNODE = 3 AND DIAMV > 0 ORDER BY NEDGE");
  ASSERT_FALSE(valve.empty());
  const long edge = std::stol(valve[0][0]);
  CString typed;
  Then<Thrdlg>([&](Thrdlg& t) {
    ASSERT_EQ(t.m_pOwner->m_nNameMaxLen, 12);
    TypeInto(t.m_editName, "Задвижка-1234", t.m_editDiam);
    t.m_editName.GetWindowText(typed);
    EXPECT_EQ(Boxes()->Count(), 0u);
    const float before = t.m_fEquipDiam;
    TypeInto(t.m_editEquipDiam, "abc", t.m_editDiam);
    EXPECT_TRUE(Said(IDS_PELKAD_BAD_EQUIP_DIAM));
    EXPECT_FLOAT_EQ(t.m_fEquipDiam, before);
    CString shown;
    t.m_editEquipDiam.GetWindowText(shown);
    EXPECT_EQ(std::atoi(shown), int(before));
    Press(t, IDC_PELKAD_ACCEPT);
  });
  EXPECT_EQ(EdgeProperties(edge), 4);
  EXPECT_EQ(typed, "Задвижка-123");
  EXPECT_EQ(Query(demotest::Net, "SELECT TRIM(NAMOBJ), CLng(DIAMV) FROM valve WHERE NEDGE = " + valve[0][0]),
            (demo::Rows{{"Задвижка-123", valve[0][1]}}));
}

// Supply-only mode on a paired chamber whose edges were deleted: an edge from supply point 1 to the
// first free exit brings its return twin from return point 2 to the exit after it; both exits
// leave the free ones.
TEST_F(PelkadEdgeEditor, ASupplyEdgeBringsItsReturnTwin) {
  LoadedStructure s(3);
  ASSERT_GT(s.edges, 0);
  Qu_seled& ws = *s.ws;
  ASSERT_TRUE(ws.m_bPairedLines);
  Secdlg list(nullptr, &ws);
  list.Prepare(GetCurDB(4), GetCurDB(0), GetCurDB(6), 3);
  list.m_nEdges = s.edges;
  FillListTexts(ws, list);
  // As the editor opens a node with edges: no exit is free until an edge is deleted.
  ws.m_aExitName.RemoveAll();
  ws.m_aLineNo.RemoveAll();
  ws.m_aExitNo.RemoveAll();
  while (list.m_nEdges > 0) list.DeleteEdge(0);
  list.m_bSupplyOnly = 1;
  list.m_arChoiceNames.Add("supply point");
  list.m_arChoiceCodes.Add(0);
  list.m_arChoiceNames.Add("supply exit");
  list.m_arChoiceCodes.Add(1);
  list.UpdateChoiceAvail();
  const int exits = int(ws.m_aExitName.GetSize());
  ASSERT_GE(exits, 2);
  const int first = ws.m_aExitNo[0], after = ws.m_aExitNo[1];
  Then<Thrdlg>([&](Thrdlg& t) {
    EXPECT_EQ(t.m_arChoiceCodes[t.m_nChoice1], 0);
    EXPECT_EQ(t.m_arChoiceCodes[t.m_nChoice2], 1);
    EXPECT_EQ(t.m_nIndex2, 0);
    Press(t, IDC_PELKAD_ACCEPT);
  });
  list.OnAddEdge();
  EXPECT_EQ(m_acts->Pending(), 0u);
  ASSERT_EQ(list.m_nEdges, 2);
  const std::string rows = Fmt("%d:%d-%d:%d pair %d; %d:%d-%d:%d pair %d", ws.m_aCODDISP1[0], ws.m_aNNODE1[0],
                               ws.m_aCODDISP2[0], ws.m_aNNODE2[0], ws.m_aFCODEDGE[0], ws.m_aCODDISP1[1],
                               ws.m_aNNODE1[1], ws.m_aCODDISP2[1], ws.m_aNNODE2[1], ws.m_aFCODEDGE[1]);
  EXPECT_EQ(rows, Fmt("2:1-1:%d pair 1; 2:2-1:%d pair 2", first, after));
  EXPECT_EQ(int(ws.m_aExitName.GetSize()), exits - 2);
  EXPECT_EQ(g_arEnd1Text.GetSize(), 2);
  EXPECT_EQ(ws.m_aStatus[1], 5);
}

// The demo's relations of the graphics base: an inner edge's map object deleted through the
// cascade takes its points and map squares along, on the graphics connection or inside the network
// connection's transaction that the graphics base is joined into. Joined, the cascade's rows go
// with that transaction: kept by its rollback, gone with its commit, and nothing was committed on
// its own before (another connection still sees them while the transaction is open).
TEST_F(PelkadEdgeEditor, AnEdgeObjectDeletedByTheCascadeLeavesNoPoints) {
  auto objects =
      Query(demotest::Scr,
            "SELECT NUM FROM scr WHERE VIDOBJ = 4 AND NUM IN (SELECT NUM FROM scrxy WHERE VIDOBJ = 4) "
            "AND NUM IN (SELECT NUM FROM scrsq WHERE VIDOBJ = 4) ORDER BY NUM");
  ASSERT_GE(objects.size(), 2u);
  CArray<CString, CString> names;
  names.Add("VIDOBJ");
  names.Add("NUM");
  auto rows = [&](const std::string& num) {
    std::string out;
    for (const char* t : {"scr", "scrxy", "scrsq"})
      out += std::to_string(Count(demotest::Scr, std::string("SELECT count(*) FROM ") + t +
                                                     " WHERE VIDOBJ = 4 AND NUM = " + num)) +
             " ";
    return out;
  };
  auto deleted = [&](const std::string& num, CDatabNet* through) {
    CArray<CString, CString> keys;
    keys.Add("4");
    keys.Add(num.c_str());
    DynDel del(GetCurDB(14), GetCurDB(6), "SCR", &names);
    del.ReachThrough(through);
    return del.DelNest(&keys, 0);
  };
  const std::string own = objects[0][0], joined = objects[1][0];
  EXPECT_EQ(deleted(own, GetCurDB(14)), 0);
  EXPECT_EQ(rows(own), "0 0 0 ");

  const std::string before = rows(joined);
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    BasesTransaction transaction;
    CDatabNet* const through = transaction.Join(GetCurDB(4), GetCurDB(14));
    ASSERT_NE(through, nullptr);
    EXPECT_EQ(deleted(joined, through), 0);
    EXPECT_EQ(rows(joined), before);
    if (through == GetCurDB(4)) EXPECT_FALSE(GetCurDB(14)->IsInTransaction());
    if (commit) {
      EXPECT_TRUE(transaction.Commit());
      EXPECT_EQ(rows(joined), "0 0 0 ");
    }
  }
}

}  // namespace

namespace {

// A graphics table whose name the network base has already (the demo network links `arealine` to
// the town's table; the graphics base keeps an `arealine` of its own): the network connection that
// joins every graphics table keeps that name for its own link. A cascade of the graphics relations
// run on that connection must still delete the graphics base's rows, and leave the town's alone.
class PelkadJoinedCascade : public PelkadEdgeEditor {
 protected:
  // The graphics map objects' address rows go with their object (NUM to NUMLINE), as a meta
  // description may relate them.
  void RelateScreenObjectsToAreas() {
    const std::string tableOf = "SELECT Table_ID FROM MetaTable WHERE NUMREG = 14 AND TableName = ";
    const std::string scr = Query(demotest::Main, tableOf + "'scr'")[0][0];
    const std::string areas = Query(demotest::Main, tableOf + "'arealine'")[0][0];
    const long relation = Count(demotest::Main, "SELECT max(Relation_ID) FROM MetaRelation") + 1;
    const std::string fieldOf = "SELECT Field_ID FROM MetaField WHERE FieldName = ";
    const std::string num = Query(demotest::Main, fieldOf + "'NUM' AND Table_ID = " + scr)[0][0];
    const std::string line = Query(demotest::Main, fieldOf + "'NUMLINE' AND Table_ID = " + areas)[0][0];
    ASSERT_TRUE(Db(demotest::Main)
                    .Execute("INSERT INTO MetaRelation (Relation_ID, Table_ID, ForeignTable_ID, OnDelete, NUMREG) "
                             "VALUES (" + std::to_string(relation) + ", " + scr + ", " + areas + ", 1, 14)"))
        << Db(demotest::Main).Error();
    ASSERT_TRUE(Db(demotest::Main)
                    .Execute("INSERT INTO MetaRelationField (NUMREG, Relation_ID, FieldNumber, Field_ID, "
                             "ForeignField_ID) VALUES (14, " + std::to_string(relation) + ", 0, " + num + ", " +
                             line + ")"))
        << Db(demotest::Main).Error();
  }
};

TEST_F(PelkadJoinedCascade, ACascadeOnTheJoinedConnectionDeletesTheGraphicsRowsOfANameTheNetworkLinks) {
  if (demotest::OnServer()) GTEST_SKIP() << "a server keeps the graphics base on its own connection";
  ASSERT_GE(GetCurDB(4)->isLinked("arealine"), 0);
  ASSERT_GE(GetCurDB(14)->isTable("arealine"), 0);
  ASSERT_NO_FATAL_FAILURE(RelateScreenObjectsToAreas());
  const std::string num = Query(demotest::Scr, "SELECT max(NUM) FROM scr WHERE VIDOBJ = 4")[0][0];
  const std::string where = " FROM arealine WHERE NUMLINE = " + num;
  ASSERT_EQ(Count(demotest::Town, "SELECT count(*)" + where), 0);
  ASSERT_TRUE(Db(demotest::Scr).Execute("INSERT INTO arealine (NUMLINE, NUMAREA) VALUES (" + num + ", 7)"));
  ASSERT_TRUE(Db(demotest::Town).Execute("INSERT INTO arealine (NUMLINE, NUMAREA) VALUES (" + num + ", 8)"));

  CArray<CString, CString> names;
  names.Add("VIDOBJ");
  names.Add("NUM");
  CArray<CString, CString> keys;
  keys.Add("4");
  keys.Add(num.c_str());
  {
    // As the structure's write joins the graphics base (every table) and runs its cascade.
    StructTransaction transaction;
    CDatabNet* const through = transaction.JoinGraphics(GetCurDB(4), GetCurDB(14), true);
    ASSERT_EQ(through, GetCurDB(4));
    EXPECT_GE(through->isTable(transaction.TableName("arealine")), 0);
    DynDel del(GetCurDB(14), GetCurDB(6), "SCR", &names);
    del.ReachThrough(through, [&](const CString& table) { return transaction.TableName(table); });
    EXPECT_EQ(del.DelNest(&keys, 0), 0) << del.m_strError.GetString();
    EXPECT_TRUE(transaction.Commit());
  }
  EXPECT_EQ(Count(demotest::Scr, "SELECT count(*) FROM scr WHERE VIDOBJ = 4 AND NUM = " + num), 0);
  EXPECT_EQ(Count(demotest::Scr, "SELECT count(*)" + where), 0) << "the graphics object's address row is left";
  EXPECT_EQ(Count(demotest::Town, "SELECT count(*)" + where), 1) << "the town line's address row was deleted";
}

}  // namespace
