// The line-form run over the demo town, on both engines: the form, then the form-level list (a real
// window driven as the user does) and the form again at the level chosen, the run's results, and a
// new record's number drawn again inside the write so that two users never write the same one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DemoFormBases.h"
#include "DemoBasesTest.h"
#include "DemoFormKinds.h"
#include "DemoForms.h"
#include "DemoPassportKinds.h"
#include "oradsy/DialFormLine.h"
#include "oradsy/DialNul.h"
#include "oradsy/InpCom.h"
#include "oradsy/InpDialogs.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using ulm::testing::Click;

namespace {

// One showing of the form as the run asked for it.
struct LineShown {
  int level, codForm, mode;
  int program = 0, step = 0;  // the engine's program and level step
  const void* engine = nullptr;
};
std::vector<LineShown> g_lineShown;
// What the scripted form does on each showing: write the row (the first showing finds the
// object's row when lineExisting is set) or leave unwritten.
std::vector<bool> g_lineWrites;
bool g_lineExisting = true;
// What the form sets in the engine besides (search marks, a Back from its first sublevel), per showing.
std::vector<std::function<void(CInpPaspDlg&)>> g_lineSets;
// What the form found handed in: its key values and named values.
std::vector<std::string> g_keyIn, g_named;

INT_PTR ScriptedLineForm(CInpPaspDlg& e) {
  const size_t n = g_lineShown.size();
  g_lineShown.push_back({e.m_nLevel, e.m_nCodForm, e.m_nFormMode, e.m_nCodProgram, e.m_nLevelStep, &e});
  if (n == 0) e.m_nFormMode = g_lineExisting ? 1 : 0;
  const bool writes = n < g_lineWrites.size() && g_lineWrites[n];
  e.m_bWritten = writes ? 1 : 0;
  // A form written was finished at its level with the finish button.
  if (writes) e.m_sLastTabl = e.m_sTabl;
  if (n < g_lineSets.size() && g_lineSets[n]) g_lineSets[n](e);
  return writes ? IDOK : IDCANCEL;
}

class DemoLineForm : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    g_lineShown.clear();
    g_lineWrites.clear();
    g_lineSets.clear();
    g_lineExisting = true;
  }
  void TearDown() override {
    LineFormShow() = m_shower;
    DemoBasesTest::TearDown();
  }
  void Exec(int base, const std::string& sql) {
    ASSERT_EQ(GetCurDB(base)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  }
  std::string One(int base, const std::string& sql) {
    CRecordNet set(GetCurDB(base), "");
    EXPECT_EQ(set.OpenNet(sql.c_str(), CRecordset::readOnly, "", CRecordset::forwardOnly), 1) << sql;
    CString v;
    if (set.IsOpen() && !set.IsEOF()) set.GetFieldValueNet(short(0), v);
    if (set.IsOpen()) set.Close();
    v.TrimRight();
    return v.str();
  }
  // The node form's pressure level made a list level over the node's fixed pressures.
  void PressureListLevel() {
    const std::string p = std::to_string(demo::kNodeLevelsForm);
    Exec(3, "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA) VALUES (4590, 'Давления', 'fixnode')");
    Exec(3,
         "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE, ClassID, FieldType) "
         "VALUES (4590, 1, 'NUMNODE', 'Узел', 8, 1, 1, NULL, NULL)");
    Exec(3, "UPDATE FORMLINE SET CODDOC=4590, MAYADD=1 WHERE NLEVEL=2 AND CODPROGRAM=" + p);
  }
  // FIXPRESS second in fixnode's primary index: a node's pressures are told apart by it.
  void PressureKeyed() {
    Exec(6,
         "INSERT INTO MetaIndexField (Table_ID, Index_ID, FieldNumber, Field_ID, NUMREG) SELECT x.Table_ID, "
         "x.Index_ID, 1, f.Field_ID, x.NUMREG FROM MetaIndexField x, MetaIndex i, MetaTable t, MetaField f WHERE "
         "t.TableName='fixnode' AND i.NUMREG=t.NUMREG AND i.Table_ID=t.Table_ID AND i.IsPrimary<>0 AND "
         "x.NUMREG=i.NUMREG AND x.Table_ID=i.Table_ID AND x.Index_ID=i.Index_ID AND x.FieldNumber=0 AND "
         "f.NUMREG=t.NUMREG AND f.Table_ID=t.Table_ID AND f.FieldName='FIXPRESS'");
  }
  // Through the tree, a record of the pressure level of two forms chosen in its list; `notEntered`
  // takes the node form as an equipment form in a special mode on a node not marked as entered.
  void RecordOfSeveralFormsThroughTree(bool notEntered);
  LineFormShower m_shower = LineFormShow();
};

// Picks the level at `line` of the level list and, for a form level, its first form.
void PickLevel(CDialFormLine& d, int line) {
  d.m_listLevels.SetCurSel(line);
  d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_FL_LEVELS, LBN_SELCHANGE), LPARAM(d.m_listLevels.m_hWnd));
  if (d.m_listForms.GetCount() > 0) {
    d.m_listForms.SetCurSel(0);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_FL_FORMS, LBN_SELCHANGE), LPARAM(d.m_listForms.m_hWnd));
  }
}

}  // namespace

// The node form of two levels: the first showing opens the form itself; an existing object goes on
// to the level list, where the pressure level's form is opened, or the node's row deleted, and the
// list is then left with Exit (0) or Cancel (1), 10 and 11 when the form wrote. A form left
// unwritten ends the run, and so does a new object written (no list).
TEST_F(DemoLineForm, TheRunGoesFromTheFormThroughTheLevelListAndBack) {
  LineFormShow() = &ScriptedLineForm;
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  ASSERT_FALSE(node.empty());
  enum Act { kNone, kOpenPressure, kDeleteNode };
  struct Case {
    bool existing;
    std::vector<bool> writes;
    Act act;
    int leave;  // IDC_OR_FL_EXIT or IDCANCEL on the second visit of the list; 0 none (a form left ends)
    int result;
    std::vector<int> levels, modes;
  };
  const std::vector<Case> cases = {
      {true, {true, true}, kOpenPressure, IDC_OR_FL_EXIT, 10, {1, 2}, {0, 1}},
      {true, {true, true}, kOpenPressure, IDCANCEL, 11, {1, 2}, {0, 1}},
      {true, {true, false}, kOpenPressure, 0, 10, {1, 2}, {0, 1}},
      {true, {false, true}, kNone, 0, 0, {1}, {0}},
      {false, {true}, kNone, 0, 11, {1}, {0}},
      {true, {true, true}, kDeleteNode, IDCANCEL, 11, {1, 1}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    g_lineShown.clear();
    g_lineWrites = c.writes;
    g_lineExisting = c.existing;
    std::vector<std::string> levels;
    int result = -5;
    {
      ulm::testing::ModalActs acts;
      if (c.act != kNone) {
        acts.Then<CDialFormLine>([&](CDialFormLine& d) {
          CString t;
          for (int i = 0; i < d.m_listLevels.GetCount(); ++i) {
            d.m_listLevels.GetText(i, t);
            levels.push_back(t.str());
          }
          PickLevel(d, c.act == kOpenPressure ? 1 : 0);
          Click(d.GetDlgItem(c.act == kOpenPressure ? IDC_OR_NUL_CHOOSE : IDC_OR_NUL_DELETE)->m_hWnd);
        });
        if (c.leave != 0)
          acts.Then<CDialFormLine>([&](CDialFormLine& d) { Click(d.GetDlgItem(c.leave)->m_hWnd); });
      }
      CString keys[1] = {CString(node.c_str())};
      result = LineFormN(keys, 1, "Узел " + CString(node.c_str()), demo::kNodeLevelsForm, 0, 1, "Узел",
                         nullptr, nullptr);
      EXPECT_EQ(acts.Pending(), 0u);
    }
    EXPECT_EQ(result, c.result);
    std::vector<int> shownLevels, shownModes;
    for (const LineShown& s : g_lineShown) {
      shownLevels.push_back(s.level);
      shownModes.push_back(s.mode);
    }
    EXPECT_EQ(shownLevels, c.levels);
    EXPECT_EQ(shownModes, c.modes);
    if (c.act != kNone) {
      EXPECT_EQ(levels, std::vector<std::string>({"Узел", "Давление"}));
    }
    if (c.act == kOpenPressure) {
      ASSERT_EQ(g_lineShown.size(), 2u);
      EXPECT_EQ(g_lineShown[1].codForm, 203);
    }
  }
}

// The record list offers the largest number of the level's rows plus one; when another user writes
// that number before this one's form is written, the write takes the next one inside its
// transaction: both rows are kept under their own numbers, and the other node's numbers do not count.
TEST_F(DemoLineForm, ANewRecordsNumberIsTakenAgainWhenItIsWritten) {
  Exec(4, "CREATE TABLE lfacct (NUMNODE INTEGER, NACC INTEGER, NAMEACC VARCHAR(30))");
  Exec(4, "INSERT INTO lfacct VALUES (5, 1, 'first')");
  Exec(4, "INSERT INTO lfacct VALUES (5, 2, 'second')");
  Exec(4, "INSERT INTO lfacct VALUES (6, 9, 'other node')");
  // The filter the record list makes of the level's keys.
  CListNul keys;
  keys.m_nKeyCount = 1;
  keys.m_sKeyName[0] = "NUMNODE";
  keys.m_sKeyVal[0] = "5";
  CString filter;
  ASSERT_TRUE(keys.KeyFilter(false, &filter));
  auto engine = [&](CInpPaspDlg& e, const char* name) {
    e.m_pDBNet = GetCurDB(CBS_NET);
    e.m_pDBCity = GetCurDB(CBS_CITY);
    e.m_pDBMain = GetCurDB(6);
    e.m_pDBMeta = GetCurDB(CBS_META);
    e.m_nFormMode = 0;
    auto* key = new CTableKey;
    key->m_sTabl = "LFACCT";
    key->m_nKey = 2;
    key->m_asKeyField[0] = "NUMNODE";
    key->m_asKeyVal[0] = "5";
    key->m_abKeyType[0] = 2;
    key->m_asKeyField[1] = "NACC";
    key->m_abKeyType[1] = 2;
    e.m_listKey.AddTail(key);
    e.SetFieldVal("LFACCT", "NUMNODE", "5", 2);
    e.SetFieldVal("LFACCT", "NAMEACC", name, 1);
    // Both users were offered 3.
    TakeNewRecordNumber(e, "LFACCT", "NACC", "3", filter);
    e.m_asTablWrite[0] = "LFACCT";
    e.m_nTablWrite = 1;
  };
  CInpPaspDlg first, second;
  engine(first, "O'Neil");
  engine(second, "second user");
  ASSERT_EQ(first.WriteTabl(), 1);
  ASSERT_EQ(second.WriteTabl(), 1);
  first.FreeLists();
  second.FreeLists();
  EXPECT_EQ(One(4, "SELECT NACC FROM lfacct WHERE NAMEACC='O''Neil'"), "3");
  EXPECT_EQ(One(4, "SELECT NACC FROM lfacct WHERE NAMEACC='second user'"), "4");
  EXPECT_EQ(One(4, "SELECT COUNT(*) FROM lfacct WHERE NUMNODE=5"), "4");
}

// The pressure level made a list level: its record list shows the node's fixed pressures. A row
// chosen opens the level's form on it; an empty list adds a record by itself and the form starts
// it new; Back returns to the level list; Cancel ends the run (0, 10 after a write).
TEST_F(DemoLineForm, AListLevelGoesThroughItsRecordList) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  const std::string with = One(4, "SELECT MIN(NUMNODE) FROM node");
  const std::string without = One(4, "SELECT MAX(NUMNODE) FROM node");
  Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + with + " OR NUMNODE=" + without);
  Exec(4, "INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + with + ", 12)");
  ASSERT_FALSE(with.empty());
  ASSERT_NE(with, without);
  enum ListAct { kChooseRow, kCancelList, kBackList, kAddsItself };
  struct Case {
    std::string node;
    ListAct act;
    int leave;  // how the last level list is left; 0 none
    int result;
    std::vector<int> levels, modes;
  };
  const std::vector<Case> cases = {
      {with, kChooseRow, IDCANCEL, 11, {1, 2}, {0, 1}},
      {with, kCancelList, 0, 10, {1}, {0}},
      {with, kBackList, IDC_OR_FL_EXIT, 10, {1}, {0}},
      {without, kAddsItself, IDCANCEL, 11, {1, 2}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.act));
    g_lineShown.clear();
    g_lineWrites = {true, true};
    int result = -5;
    int rows = -1;
    {
      ulm::testing::ModalActs acts;
      acts.Then<CDialFormLine>([&](CDialFormLine& d) {
        PickLevel(d, 1);
        Click(d.GetDlgItem(IDC_OR_FL_LIST)->m_hWnd);
      });
      if (c.act != kAddsItself)
        acts.Then<CDialNul>([&](CDialNul& d) {
          rows = d.m_list.GetItemCount();
          if (c.act == kChooseRow) {
            d.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            Click(d.GetDlgItem(IDC_OR_NUL_CHOOSE)->m_hWnd);
          } else {
            Click(d.GetDlgItem(c.act == kBackList ? IDC_OR_BACK : IDCANCEL)->m_hWnd);
          }
        });
      if (c.leave != 0)
        acts.Then<CDialFormLine>([&](CDialFormLine& d) { Click(d.GetDlgItem(c.leave)->m_hWnd); });
      CString keys[1] = {CString(c.node.c_str())};
      result = LineFormN(keys, 1, "Узел", demo::kNodeLevelsForm, 0, 1, "Узел", nullptr, nullptr);
      EXPECT_EQ(acts.Pending(), 0u);
    }
    EXPECT_EQ(result, c.result);
    if (c.act != kAddsItself) EXPECT_GE(rows, 1);
    std::vector<int> shownLevels, shownModes;
    for (const LineShown& s : g_lineShown) {
      shownLevels.push_back(s.level);
      shownModes.push_back(s.mode);
    }
    EXPECT_EQ(shownLevels, c.levels);
    EXPECT_EQ(shownModes, c.modes);
  }
}

namespace {

void SearchExit(CInpPaspDlg& e) { e.m_bSearchExit = 1; }
void SearchStop(CInpPaspDlg& e) { e.m_bSearchStop = 1; }
void BackFromFirst(CInpPaspDlg& e) { e.m_bBackFirst = 1; }
void FreeInput(CInpPaspDlg& e) { e.m_bFreeInput = 1; }
void HitAndBack(CInpPaspDlg& e) {
  e.m_bSearchHit = 1;
  e.m_bBackFirst = 1;
}

}  // namespace

// What the form leaves in the engine decides where the run goes and what it gives: the object search
// leaving the run gives 2 whatever was written, its stop ends the run; a form left backwards from its
// first sublevel gives 1, and for an object that has its row returns to the level list; an equipment
// form cancelled after its search found an object gives -1 when the list is left; a form worked on
// freely ends the run without the level list.
TEST_F(DemoLineForm, TheFormsMarksDecideWhereTheRunGoesAndItsResult) {
  LineFormShow() = &ScriptedLineForm;
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  ASSERT_FALSE(node.empty());
  struct Case {
    const char* what;
    bool existing;
    bool writes;
    void (*sets)(CInpPaspDlg&);
    BYTE inputType;
    int leave;  // how the level list is left; 0: it must not show
    int result;
  };
  const std::vector<Case> cases = {
      {"search exit after a write", true, true, &SearchExit, 1, 0, 2},
      {"search exit, nothing written", false, false, &SearchExit, 1, 0, 2},
      {"search stop", true, false, &SearchStop, 1, 0, 0},
      {"search stop after a write", true, true, &SearchStop, 1, 0, 11},
      {"back, then the list cancelled", true, false, &BackFromFirst, 1, IDCANCEL, 1},
      {"back, then the list left", true, false, &BackFromFirst, 1, IDC_OR_FL_EXIT, 0},
      {"back from a new object", false, false, &BackFromFirst, 1, 0, 1},
      {"equipment found by the search, back, list cancelled", true, false, &HitAndBack, 3, IDCANCEL, -1},
      {"the same for a node form", true, false, &HitAndBack, 1, IDCANCEL, 1},
      {"free input written", true, true, &FreeInput, 1, 0, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_lineShown.clear();
    g_lineWrites = {c.writes};
    g_lineSets = {c.sets};
    g_lineExisting = c.existing;
    int lists = 0;
    int result = -5;
    {
      ulm::testing::ModalActs acts;
      if (c.leave != 0)
        acts.Then<CDialFormLine>([&](CDialFormLine& d) {
          ++lists;
          Click(d.GetDlgItem(c.leave)->m_hWnd);
        });
      CString keys[1] = {CString(node.c_str())};
      result = LineFormN(keys, 1, "Узел", demo::kNodeLevelsForm, 0, c.inputType, "Узел", nullptr, nullptr);
      EXPECT_EQ(acts.Pending(), 0u);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(lists, c.leave != 0 ? 1 : 0);
    EXPECT_EQ(g_lineShown.size(), 1u);
  }
}

// The entry's keys and named values reach the form: a consumer's form (55) gets the second key
// value and a site input (22) the third and fourth even beyond the count given; the values for named
// fields go to the form pair by pair, in order, and the caller's lists stay as they were.
TEST_F(DemoLineForm, TheEntrysKeysAndNamedValuesReachTheForm) {
  LineFormShow() = [](CInpPaspDlg& e) -> INT_PTR {
    g_lineShown.push_back({e.m_nLevel, e.m_nCodForm, e.m_nFormMode});
    e.m_nFormMode = 0;
    for (int i = 0; i < 4; ++i) g_keyIn.push_back(e.m_asKeyIn[i].str());
    for (int i = 0; i < e.m_asInField.GetSize(); ++i)
      g_named.push_back(e.m_asInField[i].str() + "=" + e.m_asInValue[i].str());
    return IDCANCEL;
  };
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  struct Case {
    BYTE mode;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {0, {node, "", "", ""}},
      {55, {node, "k2", "", ""}},
      {22, {node, "k2", "k3", "k4"}},
  };
  CStringList vals, fields;
  for (const char* v : {"100", "150", "200"}) vals.AddTail(v);
  for (const char* f : {"DIAM1", "DIAM2", "DIAM1"}) fields.AddTail(f);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    g_keyIn.clear();
    g_named.clear();
    CString keys[4] = {CString(node.c_str()), "k2", "k3", "k4"};
    LineFormN(keys, 1, "Узел", demo::kNodeLevelsForm, c.mode, 1, "Узел", &vals, &fields);
    EXPECT_EQ(g_keyIn, c.keys);
    EXPECT_EQ(g_named, std::vector<std::string>({"DIAM1=100", "DIAM2=150", "DIAM1=200"}));
  }
  EXPECT_EQ(vals.GetCount(), 3);
  EXPECT_EQ(fields.GetCount(), 3);
}

// A record chosen in a list level leaves its key trail in the engine: the next level list gets it
// and the form's head shows the same caption and value.
TEST_F(DemoLineForm, ARecordChosenLeavesItsKeyTrail) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + node);
  Exec(4, "INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + node + ", 12)");
  g_lineWrites = {true, true};
  std::vector<std::string> head;
  g_lineSets = {nullptr, [&](CInpPaspDlg& e) {
                  head = {e.m_sTrailField[0].str(), e.m_asLevelHeadName[0].str(), e.m_asLevelHeadVal[0].str()};
                }};
  int trail = -1;
  std::string trailVal, trailName;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CDialFormLine>([&](CDialFormLine& d) {
      PickLevel(d, 1);
      Click(d.GetDlgItem(IDC_OR_FL_LIST)->m_hWnd);
    });
    acts.Then<CDialNul>([&](CDialNul& d) {
      d.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      Click(d.GetDlgItem(IDC_OR_NUL_CHOOSE)->m_hWnd);
    });
    acts.Then<CDialFormLine>([&](CDialFormLine& d) {
      trail = d.m_nTrailCount;
      trailVal = d.m_sTrailVal[0].str();
      trailName = d.m_sTrailName[0].str();
      Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    CString keys[1] = {CString(node.c_str())};
    EXPECT_EQ(LineFormN(keys, 1, "Узел", demo::kNodeLevelsForm, 0, 1, "Узел", nullptr, nullptr), 11);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_GE(trail, 1);
  EXPECT_EQ(trailVal, node);
  EXPECT_EQ(trailName, "Узел");
  EXPECT_EQ(head, std::vector<std::string>({"[NUMNODE]", "Узел", node}));
}

// An equipment form opened in its kind's mode on a valve whose row is not marked as entered is worked
// on freely; a valve marked as entered, a form without the kind, or a valve without its row is not.
TEST_F(DemoLineForm, AnEquipmentFormOnAnUnenteredObjectIsWorkedOnFreely) {
  const std::string edge = One(4, "SELECT MIN(NEDGE) FROM valve");
  ASSERT_FALSE(edge.empty());
  struct Case {
    const char* input;
    BYTE whatEq;
    std::string key;
    int free;
  };
  const std::vector<Case> cases = {
      {"0", 1, edge, 1}, {"NULL", 1, edge, 1}, {"1", 1, edge, 0}, {"0", 0, edge, 0}, {"0", 1, "99999999", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + std::to_string(c.whatEq) + " " + c.key);
    Exec(4, std::string("UPDATE valve SET INPUT=") + c.input + " WHERE NEDGE=" + edge);
    CInpPaspDlg e;
    demotest::SetFormBases(e);
    e.m_nCodProgram = BYTE(demo::kValveForm);
    e.m_nTypInp = 3;
    e.m_nWhatEq = c.whatEq;
    e.m_nKeys = 1;
    e.m_asKeyField[0] = "NEDGE";
    e.m_asKeyVal[0] = c.key.c_str();
    e.m_nNumReg = GetCurBaseNum();
    e.m_bFreeInput = 1;
    ASSERT_TRUE(e.LoadFormInp() && e.LoadFormDescr() && e.FormKeyList() &&
                e.GetTablName(e.m_nLevelTablId, &e.m_sTablLevel));
    ASSERT_EQ(e.OpenFormTabl(), 1);
    EXPECT_EQ(int(e.m_bFreeInput), c.free);
    e.FreeLists();
  }
}

// Which level leads to which, from the relations of the levels' tables: in the pump station's form
// the station's node leads the station; the chamber's one level is led by none and leads none, and
// a level past the form's is no one's.
TEST_F(DemoLineForm, EachLevelKnowsTheLevelThatLeadsToIt) {
  struct Case {
    int program;
    int level, lead, leads;  // GetLevelCode and IsLevelCode of the level
  };
  const std::vector<Case> cases = {
      {demo::kPumpStationForm, 1, 0, 1}, {demo::kPumpStationForm, 2, 1, -1}, {demo::kPumpStationForm, 5, 0, 0},
      {demo::kChamberForm, 1, 0, 0},     {demo::kChamberForm, 2, 0, 0},       {demo::kChamberForm, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.program) + " level " + std::to_string(c.level));
    CInpPaspDlg e;
    e.m_pDBNet = GetCurDB(CBS_NET);
    e.m_pDBCity = GetCurDB(CBS_CITY);
    e.m_pDBMain = GetCurDB(6);
    e.m_pDBMeta = GetCurDB(CBS_META);
    e.m_nCodProgram = BYTE(c.program);
    e.m_nNumReg = GetCurBaseNum();
    ASSERT_TRUE(e.LoadFormInp() && e.LoadFormDescr() && e.FormKeyList());
    EXPECT_EQ(int(e.GetLevelCode(BYTE(c.level))), c.lead);
    if (c.leads >= 0) EXPECT_EQ(int(e.IsLevelCode(BYTE(c.level))), c.leads);
    e.FreeLists();
  }
}

namespace {

// Picks in the tree of choices the form at `form` (0 the first offered) and its level at `level`
// (0 its first), down to the first leaf, as the user's click does.
void PickInTree(CDialTree& t, int form, int level) {
  HTREEITEM item = t.m_hFormsRoot ? t.m_tree.GetChildItem(t.m_hFormsRoot) : nullptr;
  for (int i = 0; i < form && item; ++i) item = t.m_tree.GetNextSiblingItem(item);
  HTREEITEM child = item ? t.m_tree.GetChildItem(item) : nullptr;
  for (int i = 0; i < level && child; ++i) child = t.m_tree.GetNextSiblingItem(child);
  if (child) item = child;
  while (item && t.m_tree.GetChildItem(item)) item = t.m_tree.GetChildItem(item);
  ASSERT_NE(item, nullptr);
  t.m_tree.SelectItem(item);
}

// The node's forms offered to the tree: the node form of two levels and the chamber form.
struct NodeForms {
  CString names[2] = {"Узел по уровням", "Камера"};
  BYTE programs[2] = {BYTE(demo::kNodeLevelsForm), BYTE(demo::kChamberForm)};
  BYTE types[2] = {1, 1};
  BYTE algs[2] = {0, 0};
};

}  // namespace

// The run through the tree keeps one form engine: a level of the same form chosen steps by the
// difference of the levels, another form's description is read into the same engine (step 1), and
// the recalculation the old form left pending runs before it; the tree comes back after each form
// of the object, and its Cancel ends the run (10: a form wrote).
TEST_F(DemoLineForm, TheTreeRunReadsAnotherFormIntoTheSameEngine) {
  LineFormShow() = &ScriptedLineForm;
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  g_lineWrites = {true, true, true, true};
  std::vector<int> pendingAtForm;
  auto keepPending = [&](CInpPaspDlg& e) { pendingAtForm.push_back(e.m_bCorrPending); };
  g_lineSets = {keepPending,
                [&](CInpPaspDlg& e) {
                  keepPending(e);
                  e.m_bCorrPending = 1;  // the pressure level left its recalculation due
                },
                keepPending, keepPending};
  NodeForms f;
  int trees = 0;
  int result = -5;
  {
    ulm::testing::ModalActs acts;
    const std::vector<std::pair<int, int>> picks = {{0, 0}, {0, 1}, {0, 0}, {1, 0}};
    for (const auto& pick : picks)
      acts.Then<CDialTree>([&trees, pick](CDialTree& t) {
        ++trees;
        PickInTree(t, pick.first, pick.second);
      });
    acts.Then<CDialTree>([&](CDialTree& t) {
      ++trees;
      Click(t.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    CString keys[1] = {CString(node.c_str())};
    result = LineFormTree(keys, 1, "Узел", 0, 3, 0, 0, false, nullptr, nullptr, 2, f.names, f.programs, f.types,
                          f.algs);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_EQ(result, 10);
  EXPECT_EQ(trees, 5);
  ASSERT_EQ(g_lineShown.size(), 4u);
  std::vector<int> programs, levels, steps;
  for (const LineShown& s : g_lineShown) {
    programs.push_back(s.program);
    levels.push_back(s.level);
    steps.push_back(s.step);
    EXPECT_EQ(s.engine, g_lineShown[0].engine);
  }
  EXPECT_EQ(programs, std::vector<int>({demo::kNodeLevelsForm, demo::kNodeLevelsForm, demo::kNodeLevelsForm,
                                        demo::kChamberForm}));
  EXPECT_EQ(levels, std::vector<int>({1, 2, 1, 1}));
  EXPECT_EQ(steps, std::vector<int>({1, 1, -1, 1}));
  // Due after the pressure level, the recalculation has run when the chamber form opens.
  EXPECT_EQ(pendingAtForm, std::vector<int>({0, 0, 1, 0}));
}

// The result of a run through the tree, each rule over the one before: a form left unwritten ends
// the run (0); the tree left with Cancel gives 0, with Back 1 (10, 11 after a write); a new object
// written ends the run with 11; the object search leaving the run gives 2 whatever was written; the
// stop mark gives 0 (10 with a write).
TEST_F(DemoLineForm, TheTreeRunsResultFollowsTheTreeAndTheForm) {
  LineFormShow() = &ScriptedLineForm;
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  enum TreeAct { kPick, kCancel, kBack };
  struct Case {
    const char* what;
    bool lineCall, existing, writes;
    void (*sets)(CInpPaspDlg&);
    std::vector<TreeAct> trees;
    int result, forms;
  };
  const std::vector<Case> cases = {
      {"nothing chosen", false, true, false, nullptr, {kCancel}, 0, 0},
      {"form left", false, true, false, nullptr, {kPick}, 0, 1},
      {"written, cancel", false, true, true, nullptr, {kPick, kCancel}, 10, 1},
      {"written, back", true, true, true, nullptr, {kPick, kBack}, 11, 1},
      {"back from the first sublevel", true, true, false, &BackFromFirst, {kPick, kBack}, 1, 1},
      {"new object written", false, false, true, nullptr, {kPick}, 11, 1},
      {"search leaves", false, true, true, &SearchExit, {kPick}, 2, 1},
      {"stopped", false, true, true, [](CInpPaspDlg& e) { e.m_bStop = 1; }, {kPick}, 10, 1},
  };
  NodeForms f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_lineShown.clear();
    g_lineWrites = {c.writes};
    g_lineSets = {c.sets ? std::function<void(CInpPaspDlg&)>(c.sets) : nullptr};
    g_lineExisting = c.existing;
    int result = -5;
    {
      ulm::testing::ModalActs acts;
      for (TreeAct act : c.trees)
        acts.Then<CDialTree>([act](CDialTree& t) {
          if (act == kPick)
            PickInTree(t, 0, 0);
          else
            t.SendMessage(WM_COMMAND, act == kBack ? IDC_OR_BACK : IDCANCEL);
        });
      CString keys[1] = {CString(node.c_str())};
      // A line object's run (200) offers its one form with Back.
      result = LineFormTree(keys, 1, "Узел", 0, 3, c.lineCall ? 200 : 0, 0, false, nullptr, nullptr,
                            c.lineCall ? 1 : 2, f.names, f.programs, f.types, f.algs);
      EXPECT_EQ(acts.Pending(), 0u);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(int(g_lineShown.size()), c.forms);
  }
}

// A level list that cannot build itself (its level has no form) ends the run as failed: 10 after
// the first form wrote, not 11, which would tell the caller the run ended normally.
TEST_F(DemoLineForm, ALevelListThatCannotBuildItselfEndsTheRunAsFailed) {
  LineFormShow() = &ScriptedLineForm;
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  const std::string p = std::to_string(demo::kNodeLevelsForm);
  Exec(3, "DELETE FROM formtit WHERE NLEVEL=1 AND CODPROGRAM=" + p);
  g_lineWrites = {true};
  CString keys[1] = {CString(node.c_str())};
  const int result =
      LineFormN(keys, 1, "Узел " + CString(node.c_str()), demo::kNodeLevelsForm, 0, 1, "Узел", nullptr, nullptr);
  EXPECT_EQ(result, 10);
  EXPECT_EQ(g_lineShown.size(), 1u);
  EXPECT_EQ(m_boxes->Count(), 1u);  // the level without forms
  m_boxes->Clear();
}

// A tree that cannot build itself (a level of the form names no table of the meta description)
// ends the run as failed (0) after its one message, not as a run that ended normally (1), which
// the node's passport command answers by running it again, and again.
TEST_F(DemoLineForm, ATreeThatCannotBuildItselfEndsTheRunAsFailed) {
  LineFormShow() = &ScriptedLineForm;
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  Exec(3, "UPDATE FORMLINE SET TABLE_ID=9999 WHERE NLEVEL=2 AND CODPROGRAM=" +
              std::to_string(demo::kNodeLevelsForm));
  NodeForms f;
  CString keys[1] = {CString(node.c_str())};
  const int result =
      LineFormTree(keys, 1, "Узел", 0, 3, 0, 0, false, nullptr, nullptr, 2, f.names, f.programs, f.types, f.algs);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(g_lineShown.empty());
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "Нет описания таблицы 9999 в метаописании.");
  m_boxes->Clear();
}

// A list level whose table the meta description gives to another base: the record list looks for
// the level's query there first and reads it from that base when it has it.
TEST_F(DemoLineForm, AListLevelsQueryIsReadFromTheBaseOfItsTable) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + node);
  Exec(4, "INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + node + ", 12)");
  // The city base holds a query of that name with a row of its own.
  Exec(3, "CREATE VIEW fixnode AS SELECT " + node + " AS NUMNODE, 77 AS FIXPRESS");
  // A base lists its tables and queries when it opens.
  Close();
  Open();
  Exec(3,
       "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE, ClassID, FieldType) "
       "VALUES (4590, 2, 'FIXPRESS', 'Давление', 8, 1, 1, NULL, NULL)");
  for (int base : {4, 3}) {
    SCOPED_TRACE(base);
    Exec(6, "UPDATE MetaTable SET BaseType=" + std::to_string(base) + " WHERE TableName='fixnode'");
    g_lineShown.clear();
    g_lineWrites = {true};
    int slot = -1, inSlot = -1;
    std::string pressure;
    {
      ulm::testing::ModalActs acts;
      acts.Then<CDialFormLine>([&](CDialFormLine& d) {
        PickLevel(d, 1);
        Click(d.GetDlgItem(IDC_OR_FL_LIST)->m_hWnd);
      });
      acts.Then<CDialNul>([&](CDialNul& d) {
        slot = d.m_nQuerySlot;
        inSlot = d.m_bQueryInSlot;
        pressure = d.m_list.GetItemCount() > 0 ? d.m_list.GetItemText(0, 1).str() : std::string();
        Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
      });
      CString keys[1] = {CString(node.c_str())};
      LineFormN(keys, 1, "Узел", demo::kNodeLevelsForm, 0, 1, "Узел", nullptr, nullptr);
      EXPECT_EQ(acts.Pending(), 0u);
    }
    EXPECT_EQ(slot, base);
    EXPECT_EQ(inSlot, base == 3 ? 1 : 0);
    EXPECT_EQ(pressure, base == 3 ? "77" : "12");
  }
}

// The record list opened again after its record's form wrote takes the row it had chosen as it
// opens (the node's value is its trail's); left with Back in between, it only shows the row.
TEST_F(DemoLineForm, AListOpenedAgainAfterAWriteTakesItsRowAgain) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + node);
  Exec(4, "INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + node + ", 12)");
  for (const bool backBetween : {false, true}) {
    SCOPED_TRACE(backBetween);
    g_lineShown.clear();
    g_lineWrites = {true, true};
    std::string taken = "-";
    int sel = -5;
    {
      ulm::testing::ModalActs acts;
      auto openList = [](CDialFormLine& d) {
        PickLevel(d, 1);
        Click(d.GetDlgItem(IDC_OR_FL_LIST)->m_hWnd);
      };
      acts.Then<CDialFormLine>(openList);
      acts.Then<CDialNul>([](CDialNul& d) {
        d.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Click(d.GetDlgItem(IDC_OR_NUL_CHOOSE)->m_hWnd);
      });
      acts.Then<CDialFormLine>(openList);
      if (backBetween) {
        acts.Then<CDialNul>([](CDialNul& d) { Click(d.GetDlgItem(IDC_OR_BACK)->m_hWnd); });
        acts.Then<CDialFormLine>(openList);
      }
      acts.Then<CDialNul>([&](CDialNul& d) {
        taken = d.m_sLevelVal[0].str();
        sel = d.m_nSel;
        Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
      });
      CString keys[1] = {CString(node.c_str())};
      LineFormN(keys, 1, "Узел", demo::kNodeLevelsForm, 0, 1, "Узел", nullptr, nullptr);
      EXPECT_EQ(acts.Pending(), 0u);
    }
    EXPECT_EQ(sel, 0);
    EXPECT_EQ(taken, backBetween ? "" : node);
  }
}

// Another part of the branch chosen in the tree for the same form keys the engine afresh: the
// site form of the supply pipe, then of the return pipe, each with its pipe's key.
TEST_F(DemoLineForm, AnotherPipeChosenInTheTreeKeysTheSameFormAfresh) {
  LineFormShow() = &ScriptedLineForm;
  const std::string branch = One(4, "SELECT MIN(NBRANCH) FROM branch");
  Exec(4, "UPDATE branch SET FLAGB=0 WHERE NBRANCH=" + branch);
  g_lineWrites = {true, true};
  std::vector<std::string> pipes;
  g_lineSets = {[&](CInpPaspDlg& e) { pipes.push_back(e.m_asKeyIn[1].str()); },
                [&](CInpPaspDlg& e) { pipes.push_back(e.m_asKeyIn[1].str()); }};
  CString names[1] = {"Участок"};
  BYTE programs[1] = {BYTE(demo::kBranchForm)}, types[1] = {2}, algs[1] = {0};
  int result = -5;
  {
    ulm::testing::ModalActs acts;
    for (int pipe : {1, 2})
      acts.Then<CDialTree>([pipe](CDialTree& t) {
        HTREEITEM part = t.m_hPartsRoot ? t.m_tree.GetChildItem(t.m_hPartsRoot) : nullptr;
        for (int i = 0; i < pipe && part; ++i) part = t.m_tree.GetNextSiblingItem(part);
        ASSERT_NE(part, nullptr);
        t.m_tree.SelectItem(part);
        PickInTree(t, 0, 0);
      });
    acts.Then<CDialTree>([](CDialTree& t) { Click(t.GetDlgItem(IDCANCEL)->m_hWnd); });
    CString keys[2] = {CString(branch.c_str()), "0"};
    result = LineFormTree(keys, 2, "Участок", 0, 0, 0, 0, false, nullptr, nullptr, 1, names, programs, types, algs);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_EQ(result, 10);
  EXPECT_EQ(pipes, std::vector<std::string>({"1", "2"}));
  ASSERT_EQ(g_lineShown.size(), 2u);
  EXPECT_EQ(g_lineShown[0].engine, g_lineShown[1].engine);
}

// The tree closed without a choice, Back or Cancel after the form of a record whose list has rows
// opens that record list again (and the record's form after it).
TEST_F(DemoLineForm, ATreeClosedWithoutAChoiceGoesBackToItsRecordList) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + node);
  Exec(4, "INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + node + ", 12)");
  struct Case {
    const char* what;
    BYTE type;
    void (*sets)(CInpPaspDlg&);
    int lists, forms, result;
  };
  const std::vector<Case> cases = {
      {"a node form left backwards", 1, &BackFromFirst, 2, 1, 0},
  };
  NodeForms f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_lineShown.clear();
    g_lineWrites = {false};
    g_lineSets = {c.sets};
    BYTE types[2] = {c.type, c.type};
    int lists = 0, result = -5;
    {
      ulm::testing::ModalActs acts;
      acts.Then<CDialTree>([](CDialTree& t) { PickInTree(t, 0, 1); });
      acts.Then<CDialNul>([&](CDialNul& d) {
        ++lists;
        d.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Click(d.GetDlgItem(IDC_OR_NUL_CHOOSE)->m_hWnd);
      });
      // Closed by neither of its buttons.
      acts.Then<CDialTree>([&](CDialTree& t) {
        t.EndDialog(IDCANCEL);
      });
      if (c.lists > 1) {
        acts.Then<CDialNul>([&](CDialNul& d) {
          ++lists;
          Click(d.GetDlgItem(IDC_OR_BACK)->m_hWnd);
        });
        acts.Then<CDialTree>([](CDialTree& t) { Click(t.GetDlgItem(IDCANCEL)->m_hWnd); });
      }
      CString keys[1] = {CString(node.c_str())};
      result = LineFormTree(keys, 1, "Узел", 0, 3, 0, 0, false, nullptr, nullptr, 2, f.names, f.programs, types,
                            f.algs);
      EXPECT_EQ(acts.Pending(), 0u);
    }
    EXPECT_EQ(lists, c.lists);
    EXPECT_EQ(int(g_lineShown.size()), c.forms);
    EXPECT_EQ(result, c.result);
  }
}

// The tree gets the values that decide which forms it offers, and the form's level tables, from
// the engine of the run.
TEST_F(DemoLineForm, TheTreeGetsTheEnginesDecidingValuesAndLevelTables) {
  LineFormShow() = [](CInpPaspDlg& e) -> INT_PTR {
    e.m_nTypReg = 5;
    e.m_nCodOw = 2;
    e.m_nCodPriv = 1;
    e.m_nFormMode = 1;
    e.m_bWritten = 1;
    return IDOK;
  };
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  NodeForms f;
  int typReg = -1, codOw = -1, codPriv = -1, levelTables = -1;
  std::string firstTable;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CDialTree>([](CDialTree& t) { PickInTree(t, 0, 0); });
    acts.Then<CDialTree>([&](CDialTree& t) {
      typReg = t.m_nTypReg;
      codOw = t.m_nCodOw;
      codPriv = t.m_nCodPriv;
      levelTables = t.m_nLevelTabl;
      firstTable = t.m_sLevelTabl[0].str();
      Click(t.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    CString keys[1] = {CString(node.c_str())};
    LineFormTree(keys, 1, "Узел", 0, 3, 0, 0, false, nullptr, nullptr, 2, f.names, f.programs, f.types, f.algs);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_EQ(typReg, 5);
  EXPECT_EQ(codOw, 2);
  EXPECT_EQ(codPriv, 1);
  EXPECT_GE(levelTables, 1);
  EXPECT_FALSE(firstTable.empty());
}

// A line object's run with one offered form whose list level has no rows: the record list adds a
// record as it opens, then the new record's form is left with Back. The next tree hides the list levels' forms (the list's
// work is kept); with the form's first level of the two fictitious the run ends after the form.
TEST_F(DemoLineForm, ALineCallsNewRecordLeftBackwardsKeepsTheListOrEndsTheRun) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + node);
  const std::string p = std::to_string(demo::kNodeLevelsForm);
  for (int fict : {0, 1}) {
    SCOPED_TRACE(fict ? "first level fictitious" : "both levels real");
    Exec(3, "UPDATE FORMLINE SET FICTLEVEL=" + std::to_string(fict) + " WHERE NLEVEL=1 AND CODPROGRAM=" + p);
    g_lineShown.clear();
    g_lineWrites = {false};
    g_lineExisting = false;
    CString names[1] = {"Узел по уровням"};
    BYTE programs[1] = {BYTE(demo::kNodeLevelsForm)}, types[1] = {1}, algs[1] = {0};
    int trees = 0, hidden = -1, mode = -1, result = -5;
    {
      ulm::testing::ModalActs acts;
      if (!fict)
        acts.Then<CDialTree>([&](CDialTree& t) {
          ++trees;
          PickInTree(t, 0, 1);
        });
      if (!fict)
        acts.Then<CDialTree>([&](CDialTree& t) {
          ++trees;
          hidden = t.m_bHideListForms;
          Click(t.GetDlgItem(IDCANCEL)->m_hWnd);
        });
      g_lineSets = {[&](CInpPaspDlg& e) {
        mode = e.m_nFormMode;
        BackFromFirst(e);
      }};
      CString keys[1] = {CString(node.c_str())};
      result = LineFormTree(keys, 1, "Узел", 0, 3, 200, 0, false, nullptr, nullptr, 1, names, programs, types, algs);
      EXPECT_EQ(acts.Pending(), 0u);
    }
    EXPECT_EQ(int(g_lineShown.size()), 1);
    EXPECT_EQ(mode, 0);  // a new record
    EXPECT_EQ(trees, fict ? 0 : 2);
    if (!fict) EXPECT_EQ(hidden, 1);
    EXPECT_EQ(result, fict ? 1 : 0);  // the form left from its first sublevel; the tree's Cancel
  }
}

// The valve's equipment form (input type 3) left backwards after its object search found an
// object, and the tree then closed without a choice, Back or Cancel: the equipment step stops (-1).
// Left the same way without a search hit, the run ends as failed (0): a tree closed by neither of
// its buttons is one that could not build itself, and run again it would fail again.
TEST_F(DemoLineForm, AnEquipmentFormLeftAfterASearchHitStopsTheStepThroughTheTree) {
  LineFormShow() = &ScriptedLineForm;
  const std::string edge = One(4, "SELECT MIN(NEDGE) FROM valve");
  ASSERT_FALSE(edge.empty());
  for (bool hit : {true, false}) {
    SCOPED_TRACE(hit ? "search hit" : "no search hit");
    g_lineShown.clear();
    g_lineWrites = {false};
    int typInp = -1;
    g_lineSets = {[&](CInpPaspDlg& e) {
      typInp = e.m_nTypInp;
      e.m_bSearchHit = hit ? 1 : 0;
      BackFromFirst(e);
    }};
    CString names[1] = {"Задвижка"};
    BYTE programs[1] = {BYTE(demo::kValveForm)}, types[1] = {3}, algs[1] = {0};
    int result = -5;
    {
      ulm::testing::ModalActs acts;
      acts.Then<CDialTree>([](CDialTree& t) { PickInTree(t, 0, 0); });
      acts.Then<CDialTree>([](CDialTree& t) { t.EndDialog(IDCANCEL); });  // neither of its buttons
      CString keys[1] = {CString(edge.c_str())};
      result = LineFormTree(keys, 1, "Задвижка", 0, 2, 0, 0, false, nullptr, nullptr, 1, names, programs, types,
                            algs);
      EXPECT_EQ(acts.Pending(), 0u);
    }
    EXPECT_EQ(typInp, 3);
    EXPECT_EQ(int(g_lineShown.size()), 1);
    EXPECT_EQ(result, hit ? -1 : 0);
  }
}

// A list level visited again gives back its own key, not a filter of the record chosen before: the
// pressure level's key gains the pressure (the list offers the largest plus one); a row is chosen
// and written, then the list is opened again and a new record added under the number offered.
TEST_F(DemoLineForm, AListVisitedAgainKeysANewRecordByTheNumberItOffers) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  Exec(3, "UPDATE FORMLINE SET [COUNT]=1 WHERE NLEVEL=2 AND CODPROGRAM=" + std::to_string(demo::kNodeLevelsForm));
  PressureKeyed();
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + node);
  Exec(4, "INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + node + ", 12)");
  g_lineWrites = {true, true, false};
  std::vector<std::string> keyed;
  auto keepKey = [&](CInpPaspDlg& e) { keyed.push_back(e.GetKeyVal("FIXNODE", "FIXPRESS").str()); };
  g_lineSets = {nullptr, keepKey, keepKey};
  int filters = -1, results = -1;
  {
    ulm::testing::ModalActs acts;
    auto openList = [](CDialFormLine& d) {
      PickLevel(d, 1);
      Click(d.GetDlgItem(IDC_OR_FL_LIST)->m_hWnd);
    };
    acts.Then<CDialFormLine>(openList);
    acts.Then<CDialNul>([](CDialNul& d) {
      d.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      Click(d.GetDlgItem(IDC_OR_NUL_CHOOSE)->m_hWnd);
    });
    acts.Then<CDialFormLine>(openList);
    acts.Then<CDialNul>([&](CDialNul& d) {
      filters = d.m_nKeyCount;
      results = d.m_nResKeyCount;
      Click(d.GetDlgItem(IDC_OR_NUL_ADD)->m_hWnd);
    });
    CString keys[1] = {CString(node.c_str())};
    LineFormN(keys, 1, "Узел", demo::kNodeLevelsForm, 0, 1, "Узел", nullptr, nullptr);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  ASSERT_EQ(g_lineShown.size(), 3u);
  EXPECT_EQ(g_lineShown[2].mode, 0);  // a new record
  EXPECT_EQ(keyed, std::vector<std::string>({"12", "13"}));
  EXPECT_EQ(filters, 1);  // the node
  EXPECT_EQ(results, 1);  // the pressure
}

// A new record's form left unwritten leaves the list with the rows it had before its Add. Through
// the tree: closed without a choice, an emptied list is not opened again (it would add once more);
// a form worked on freely goes back to the tree only when its list has one row.
TEST_F(DemoLineForm, ANewRecordLeftUnwrittenLeavesTheListItsEarlierRows) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  struct Case {
    const char* what;
    bool row, freeInput, closeTree;
    int trees, forms;
  };
  const std::vector<Case> cases = {
      {"empty list, the tree closed without a choice", false, false, true, 2, 1},
      {"empty list, worked on freely", false, true, false, 1, 1},
      {"one row, worked on freely", true, true, false, 2, 1},
  };
  NodeForms f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + node);
    if (c.row) Exec(4, "INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + node + ", 12)");
    g_lineShown.clear();
    g_lineWrites = {false, false};
    const bool freeInput = c.freeInput;
    g_lineSets = {[freeInput](CInpPaspDlg& e) {
      BackFromFirst(e);
      if (freeInput) FreeInput(e);
    }};
    int trees = 0;
    {
      ulm::testing::ModalActs acts;
      acts.Then<CDialTree>([&](CDialTree& t) {
        ++trees;
        PickInTree(t, 0, 1);
      });
      if (c.row) acts.Then<CDialNul>([](CDialNul& d) { Click(d.GetDlgItem(IDC_OR_NUL_ADD)->m_hWnd); });
      acts.Then<CDialTree>([&](CDialTree& t) {
        ++trees;
        if (c.closeTree)
          t.EndDialog(IDCANCEL);  // neither of its buttons
        else
          Click(t.GetDlgItem(IDCANCEL)->m_hWnd);
      });
      CString keys[1] = {CString(node.c_str())};
      LineFormTree(keys, 1, "Узел", 0, 3, 0, 0, false, nullptr, nullptr, 2, f.names, f.programs, f.types, f.algs);
      EXPECT_EQ(acts.Pending(), c.trees == 2 ? 0u : 1u);
    }
    EXPECT_EQ(trees, c.trees);
    EXPECT_EQ(int(g_lineShown.size()), c.forms);
  }
}

// Where a record list left backwards has nothing else to offer the run ends: a form whose first
// level is on the node connections (NODEXT). A deletion's form left unconfirmed at a form level
// ends the run too (a written deletion goes back to the level list).
TEST_F(DemoLineForm, AListOrADeletionLeftEndsTheRunWhereNothingElseIsOffered) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  const std::string p = std::to_string(demo::kNodeLevelsForm);
  Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + node);
  Exec(4, "INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + node + ", 12)");
  const std::string nodext = One(6, "SELECT MIN(Table_ID) FROM MetaTable WHERE TableName='nodext'");
  ASSERT_FALSE(nodext.empty());
  struct Case {
    const char* what;
    bool nodext, deletion, deletionWrites;
    int levelLists, result;
  };
  const std::vector<Case> cases = {
      {"the list left backwards", false, false, false, 2, 10},
      {"the list of a node connections' form left backwards", true, false, false, 1, 11},
      {"a deletion written", false, true, true, 2, 10},
      {"a deletion left", false, true, false, 1, 11},
  };
  const std::string firstTable = One(3, "SELECT TABLE_ID FROM FORMLINE WHERE NLEVEL=1 AND CODPROGRAM=" + p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(3, "UPDATE FORMLINE SET TABLE_ID=" + (c.nodext ? nodext : firstTable) + " WHERE NLEVEL=1 AND CODPROGRAM=" + p);
    g_lineShown.clear();
    g_lineWrites = {true, c.deletionWrites};
    int levelLists = 0, result = -5;
    {
      ulm::testing::ModalActs acts;
      acts.Then<CDialFormLine>([&](CDialFormLine& d) {
        ++levelLists;
        PickLevel(d, c.deletion ? 0 : 1);
        Click(d.GetDlgItem(c.deletion ? IDC_OR_NUL_DELETE : IDC_OR_FL_LIST)->m_hWnd);
      });
      if (!c.deletion) acts.Then<CDialNul>([](CDialNul& d) { Click(d.GetDlgItem(IDC_OR_BACK)->m_hWnd); });
      acts.Then<CDialFormLine>([&](CDialFormLine& d) {
        ++levelLists;
        Click(d.GetDlgItem(IDC_OR_FL_EXIT)->m_hWnd);
      });
      CString keys[1] = {CString(node.c_str())};
      result = LineFormN(keys, 1, "Узел", demo::kNodeLevelsForm, 0, 1, "Узел", nullptr, nullptr);
      EXPECT_EQ(acts.Pending(), c.levelLists == 2 ? 0u : 1u);
    }
    EXPECT_EQ(levelLists, c.levelLists);
    EXPECT_EQ(result, c.result);
  }
}

// The exported line-object entry runs its one form through the tree as a line call: the tree
// offers that form alone with Back enabled, and the form's run knows it is a line call; Back after
// a written form gives 11.
TEST_F(DemoLineForm, TheLineObjectEntryRunsItsOneFormAsALineCall) {
  LineFormShow() = &ScriptedLineForm;
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  g_lineWrites = {true};
  int lineCall = -1, treeRun = -1, forms = -1, backEnabled = -1;
  g_lineSets = {[&](CInpPaspDlg& e) {
    lineCall = e.m_bLineCall;
    treeRun = e.m_bTreeRun;
  }};
  int result = -5;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CDialTree>([&](CDialTree& t) {
      forms = t.m_nForms;
      PickInTree(t, 0, 0);
    });
    acts.Then<CDialTree>([&](CDialTree& t) {
      backEnabled = t.GetDlgItem(IDC_OR_BACK)->IsWindowEnabled() ? 1 : 0;
      Click(t.GetDlgItem(IDC_OR_BACK)->m_hWnd);
    });
    CString keys[1] = {CString(node.c_str())};
    result = CallLineForm(keys, 1, "Узел", demo::kNodeLevelsForm, 0, 1, "Узел по уровням", 3, 0, 0);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_EQ(forms, 1);
  EXPECT_EQ(backEnabled, 1);
  EXPECT_EQ(lineCall, 1);
  EXPECT_EQ(treeRun, 1);
  EXPECT_EQ(result, 11);
}

// A branch's site form of algorithm 28 chosen in the tree is keyed by the branch alone: the pipe's
// key is not handed to it.
TEST_F(DemoLineForm, ASiteFormOfAlgorithm28IsKeyedByTheBranchAlone) {
  LineFormShow() = &ScriptedLineForm;
  const std::string branch = One(4, "SELECT MIN(NBRANCH) FROM branch");
  Exec(4, "UPDATE branch SET FLAGB=0 WHERE NBRANCH=" + branch);
  for (BYTE alg : {BYTE(0), BYTE(28)}) {
    SCOPED_TRACE(int(alg));
    g_lineShown.clear();
    g_lineWrites = {false};
    std::string pipe = "-";
    g_lineSets = {[&](CInpPaspDlg& e) { pipe = e.m_asKeyIn[1].str(); }};
    CString names[1] = {"Участок"};
    BYTE programs[1] = {BYTE(demo::kBranchForm)}, types[1] = {2}, algs[1] = {alg};
    {
      ulm::testing::ModalActs acts;
      acts.Then<CDialTree>([](CDialTree& t) { PickInTree(t, 0, 0); });
      CString keyVals[2] = {CString(branch.c_str()), "1"};
      LineFormTree(keyVals, 2, "Участок", 0, 0, 0, 0, false, nullptr, nullptr, 1, names, programs, types, algs);
      EXPECT_EQ(acts.Pending(), 0u);
    }
    EXPECT_EQ(pipe, alg == 28 ? "" : "1");  // the pipe's key handed or not
  }
}

// In special mode 111 a record list of one row chooses it by itself: its form left backwards ends
// the run, as the list would only choose the row again. Without the mode the level list follows.
TEST_F(DemoLineForm, AFormOfAListThatChoosesItsOneRowByItselfEndsTheRunWhenLeft) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + node);
  Exec(4, "INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + node + ", 12)");
  for (BYTE mode : {BYTE(111), BYTE(0)}) {
    SCOPED_TRACE(int(mode));
    g_lineShown.clear();
    g_lineWrites = {true, false};
    g_lineSets = {nullptr, &BackFromFirst};
    int levelLists = 0, lists = 0;
    {
      ulm::testing::ModalActs acts;
      acts.Then<CDialFormLine>([&](CDialFormLine& d) {
        ++levelLists;
        PickLevel(d, 1);
        Click(d.GetDlgItem(IDC_OR_FL_LIST)->m_hWnd);
      });
      if (mode == 0)
        acts.Then<CDialNul>([&](CDialNul& d) {
          ++lists;
          d.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
          Click(d.GetDlgItem(IDC_OR_NUL_CHOOSE)->m_hWnd);
        });
      acts.Then<CDialFormLine>([&](CDialFormLine& d) {
        ++levelLists;
        Click(d.GetDlgItem(IDC_OR_FL_EXIT)->m_hWnd);
      });
      CString keys[1] = {CString(node.c_str())};
      LineFormN(keys, 1, "Узел", demo::kNodeLevelsForm, mode, 1, "Узел", nullptr, nullptr);
    }
    EXPECT_EQ(int(g_lineShown.size()), 2);
    EXPECT_EQ(levelLists, mode == 111 ? 1 : 2);
  }
}

// A record list reached from the tree's first visit works on the object as new (mode 0): left
// backwards it ends the run with 1 (the passport command then starts again); a list reached after
// a form of the object had its rows goes back to the tree.
TEST_F(DemoLineForm, ARecordListLeftBackwardsEndsARunOnANewObject) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + node);
  Exec(4, "INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + node + ", 12)");
  NodeForms f;
  for (bool formFirst : {false, true}) {
    SCOPED_TRACE(formFirst ? "after the object's form" : "first visit");
    g_lineShown.clear();
    g_lineWrites = {true};
    int trees = 0, result = -5;
    {
      ulm::testing::ModalActs acts;
      if (formFirst)
        acts.Then<CDialTree>([&](CDialTree& t) {
          ++trees;
          PickInTree(t, 0, 0);
        });
      acts.Then<CDialTree>([&](CDialTree& t) {
        ++trees;
        PickInTree(t, 0, 1);
      });
      acts.Then<CDialNul>([](CDialNul& d) { Click(d.GetDlgItem(IDC_OR_BACK)->m_hWnd); });
      acts.Then<CDialTree>([&](CDialTree& t) {
        ++trees;
        Click(t.GetDlgItem(IDCANCEL)->m_hWnd);
      });
      CString keys[1] = {CString(node.c_str())};
      result = LineFormTree(keys, 1, "Узел", 0, 3, 0, 0, false, nullptr, nullptr, 2, f.names, f.programs, f.types,
                            f.algs);
    }
    EXPECT_EQ(trees, formFirst ? 3 : 1);
    EXPECT_EQ(result, formFirst ? 10 : 1);
  }
}

// The values a form left for its fields are not carried past the level list or the tree: the
// pressure form chosen after the node's form does not find the node form's value.
TEST_F(DemoLineForm, AFormsFieldValuesAreNotCarriedPastTheLevelListOrTheTree) {
  LineFormShow() = &ScriptedLineForm;
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  NodeForms f;
  for (bool tree : {false, true}) {
    SCOPED_TRACE(tree ? "the tree" : "the level list");
    g_lineShown.clear();
    g_lineWrites = {true, true};
    std::string found = "unset";
    g_lineSets = {[](CInpPaspDlg& e) { e.SetFieldVal("fixnode", "NOTE", "left by the node form", 1); },
                  [&](CInpPaspDlg& e) { found = e.GetFieldVal("fixnode", "NOTE").str(); }};
    int result = -5;
    {
      ulm::testing::ModalActs acts;
      CString keys[1] = {CString(node.c_str())};
      if (tree) {
        acts.Then<CDialTree>([](CDialTree& t) { PickInTree(t, 0, 0); });
        acts.Then<CDialTree>([](CDialTree& t) { PickInTree(t, 0, 1); });
        acts.Then<CDialTree>([](CDialTree& t) { Click(t.GetDlgItem(IDCANCEL)->m_hWnd); });
        result = LineFormTree(keys, 1, "Узел", 0, 3, 0, 0, false, nullptr, nullptr, 2, f.names, f.programs, f.types,
                              f.algs);
      } else {
        acts.Then<CDialFormLine>([](CDialFormLine& d) {
          PickLevel(d, 1);
          Click(d.GetDlgItem(IDC_OR_NUL_CHOOSE)->m_hWnd);
        });
        acts.Then<CDialFormLine>([](CDialFormLine& d) { Click(d.GetDlgItem(IDCANCEL)->m_hWnd); });
        result = LineFormN(keys, 1, "Узел", demo::kNodeLevelsForm, 0, 1, "Узел", nullptr, nullptr);
      }
      EXPECT_EQ(acts.Pending(), 0u);
    }
    ASSERT_EQ(g_lineShown.size(), 2u);
    EXPECT_EQ(g_lineShown[1].level, 2);
    EXPECT_EQ(found, "");
    EXPECT_EQ(result, tree ? 10 : 11);
  }
}

// The pressure level of two forms: a record chosen in its list brings the level list back with the
// level's forms, and the form chosen there opens for that record without the record list again.
TEST_F(DemoLineForm, ARecordOfALevelOfSeveralFormsGetsItsFormFromTheLevelList) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  Exec(3, "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM) VALUES (" +
              std::to_string(demo::kNodeLevelsForm) + ", 2, 2, 204, 'Давление, замеры', 1)");
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + node);
  Exec(4, "INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + node + ", 12)");
  g_lineWrites = {true, true};
  int lists = 0, levelLists = 0, result = -5;
  std::vector<std::string> forms;
  std::string keyAtForm;
  g_lineSets = {nullptr, [&](CInpPaspDlg& e) { keyAtForm = e.GetKeyVal("fixnode", "NUMNODE").str(); }};
  {
    ulm::testing::ModalActs acts;
    acts.Then<CDialFormLine>([&](CDialFormLine& d) {
      ++levelLists;
      PickLevel(d, 1);
      Click(d.GetDlgItem(IDC_OR_FL_LIST)->m_hWnd);
    });
    acts.Then<CDialNul>([&](CDialNul& d) {
      ++lists;
      d.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      Click(d.GetDlgItem(IDC_OR_NUL_CHOOSE)->m_hWnd);
    });
    acts.Then<CDialFormLine>([&](CDialFormLine& d) {
      ++levelLists;
      CString t;
      for (int i = 0; i < d.m_listForms.GetCount(); ++i) {
        d.m_listForms.GetText(i, t);
        forms.push_back(t.str());
      }
      d.m_listForms.SetCurSel(1);
      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_FL_FORMS, LBN_SELCHANGE), LPARAM(d.m_listForms.m_hWnd));
      // A list that offers no form to open is cancelled, so that nothing waits.
      CWnd* open = d.GetDlgItem(IDC_OR_NUL_CHOOSE);
      Click(open->IsWindowEnabled() && d.m_listForms.GetCount() > 1 ? open->m_hWnd : d.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    acts.Then<CDialFormLine>([&](CDialFormLine& d) {
      ++levelLists;
      Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    CString keys[1] = {CString(node.c_str())};
    result = LineFormN(keys, 1, "Узел", demo::kNodeLevelsForm, 0, 1, "Узел", nullptr, nullptr);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(levelLists, 3);
  EXPECT_EQ(forms, std::vector<std::string>({"Давление", "Давление, замеры"}));
  ASSERT_EQ(g_lineShown.size(), 2u);
  EXPECT_EQ(g_lineShown[1].level, 2);
  EXPECT_EQ(g_lineShown[1].codForm, 204);
  EXPECT_EQ(g_lineShown[1].mode, 1);
  EXPECT_EQ(keyAtForm, node);
  EXPECT_EQ(result, 11);
}

// A node's passport by its kind (an equipment form in the node's kind, the kind fixed), given a
// pressure level: the tree's pressure level opens as new. Written with the finish button, the tree
// comes back; left backwards, its level's table unfinished, the run ends.
TEST_F(DemoLineForm, ANewObjectsDeeperLevelLeftUnfinishedEndsATreeRun) {
  LineFormShow() = &ScriptedLineForm;
  const std::string kind = std::to_string(demo::kNodeKindForm), levels = std::to_string(demo::kNodeLevelsForm);
  Exec(3,
       "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, TABLE_ID, "
       "INDEX_ID, MAYADD, NUMALG, FICTLEVEL) SELECT " +
           kind +
           ", 2, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, TABLE_ID, INDEX_ID, MAYADD, NUMALG, FICTLEVEL "
           "FROM FORMLINE WHERE NLEVEL=2 AND CODPROGRAM=" +
           levels);
  Exec(3, "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM) VALUES (" + kind +
              ", 2, 1, 3021, 'Давление', 1)");
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  for (bool finished : {true, false}) {
    SCOPED_TRACE(finished ? "finished" : "left backwards");
    g_lineShown.clear();
    g_lineWrites = {finished};
    g_lineSets = {finished ? nullptr : &BackFromFirst};
    g_lineExisting = false;
    CString names[1] = {"Узел"};
    BYTE programs[1] = {BYTE(demo::kNodeKindForm)}, types[1] = {3}, algs[1] = {0};
    int trees = 0, result = -5;
    {
      ulm::testing::ModalActs acts;
      acts.Then<CDialTree>([&](CDialTree& t) {
        ++trees;
        PickInTree(t, 0, 1);
      });
      acts.Then<CDialTree>([&](CDialTree& t) {
        ++trees;
        Click(t.GetDlgItem(IDCANCEL)->m_hWnd);
      });
      CString keys[3] = {"3", CString(node.c_str()), ""};
      result = LineFormTree(keys, 3, "Узел", BYTE(demo::kKindNode), 3, 1, 0, false, nullptr, nullptr, 1, names,
                            programs, types, algs);
      EXPECT_EQ(acts.Pending(), finished ? 0u : 1u);
    }
    ASSERT_EQ(g_lineShown.size(), 1u);
    EXPECT_EQ(g_lineShown[0].level, 2);
    EXPECT_EQ(g_lineShown[0].mode, 0);
    EXPECT_EQ(trees, finished ? 2 : 1);
    EXPECT_EQ(result, finished ? 10 : 1);
  }
}

// Through the tree, the pressure level of two forms: a record chosen in its list brings the tree
// back with the level's forms, and the form chosen there opens for that record (its own key too,
// across the reading of the description again) without the record list.
TEST_F(DemoLineForm, ARecordOfALevelOfSeveralFormsGetsItsFormFromTheTree) { RecordOfSeveralFormsThroughTree(false); }

// The same through the node form taken as an equipment form in a special mode, on a node whose row
// is not marked as entered: the form is worked on freely until the record is chosen on the level of
// two forms, and the tree then still offers that level's forms for the record.
TEST_F(DemoLineForm, ARecordOfSeveralFormsOfANodeNotEnteredGetsItsFormFromTheTree) {
  RecordOfSeveralFormsThroughTree(true);
}

void DemoLineForm::RecordOfSeveralFormsThroughTree(bool notEntered) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  PressureKeyed();
  Exec(3, "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM) VALUES (" +
              std::to_string(demo::kNodeLevelsForm) + ", 2, 2, 204, 'Давление, замеры', 1)");
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + node);
  Exec(4, "INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + node + ", 12)");
  if (notEntered) {
    // The node's row carries the entered mark, and this node is not entered.
    Exec(4, "ALTER TABLE node ADD INPUT INTEGER");
    Exec(4, "UPDATE node SET INPUT=0 WHERE NUMNODE=" + node);
    Exec(3, "UPDATE FORMINP SET TYPINP=3 WHERE CODPROGRAM=" + std::to_string(demo::kNodeLevelsForm));
  }
  bool freeAtForm = !notEntered;
  g_lineWrites = {true};
  int lists = 0, trees = 0, result = -5;
  std::vector<std::string> subForms;
  std::string nodeAtForm, pressureAtForm;
  g_lineSets = {[&](CInpPaspDlg& e) {
    nodeAtForm = e.GetKeyVal("fixnode", "NUMNODE").str();
    pressureAtForm = e.GetKeyVal("fixnode", "FIXPRESS").str();
    freeAtForm = e.m_bFreeInput != 0;
  }};
  NodeForms f;
  if (notEntered) f.types[0] = 3;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CDialTree>([&](CDialTree& t) {
      ++trees;
      PickInTree(t, 0, 1);
    });
    acts.Then<CDialNul>([&](CDialNul& d) {
      ++lists;
      d.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      Click(d.GetDlgItem(IDC_OR_NUL_CHOOSE)->m_hWnd);
    });
    // Whatever comes next is answered: the tree's second form of the pressure level is chosen, any
    // other window is cancelled, so that nothing waits.
    auto next = [&](CDialog& d) {
      auto* t = dynamic_cast<CDialTree*>(&d);
      if (!t) {
        if (dynamic_cast<CDialNul*>(&d)) ++lists;
        d.EndDialog(IDCANCEL);
        return;
      }
      ++trees;
      HTREEITEM form = t->m_hFormsRoot ? t->m_tree.GetChildItem(t->m_hFormsRoot) : nullptr;
      HTREEITEM level = form ? t->m_tree.GetNextSiblingItem(t->m_tree.GetChildItem(form)) : nullptr;
      HTREEITEM sub = level ? t->m_tree.GetChildItem(level) : nullptr;
      for (HTREEITEM i = sub; i; i = t->m_tree.GetNextSiblingItem(i)) subForms.push_back(t->m_tree.GetItemText(i).str());
      HTREEITEM second = sub ? t->m_tree.GetNextSiblingItem(sub) : nullptr;
      if (second)
        t->m_tree.SelectItem(second);
      else
        Click(t->GetDlgItem(IDCANCEL)->m_hWnd);
    };
    acts.Then<CDialog>(next);
    // The tree's Cancel, and any other window closed; more of them than the run needs, so that a
    // run going astray still ends.
    auto cancel = [&](CDialog& d) {
      if (dynamic_cast<CDialNul*>(&d)) ++lists;
      if (!dynamic_cast<CDialTree*>(&d)) {
        d.EndDialog(IDCANCEL);
        return;
      }
      ++trees;
      Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
    };
    for (int i = 0; i < 4; ++i) acts.Then<CDialog>(cancel);
    CString keys[1] = {CString(node.c_str())};
    result = LineFormTree(keys, 1, "Узел", notEntered ? 1 : 0, 3, 0, 0, false, nullptr, nullptr, 2, f.names,
                          f.programs, f.types, f.algs);
    EXPECT_EQ(acts.Pending(), notEntered ? 4u : 3u);
  }
  // The form read again for the chosen record is the one of an object not entered: worked on freely,
  // after it the run has nothing more to offer.
  EXPECT_EQ(freeAtForm, notEntered);
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(trees, notEntered ? 2 : 3);
  EXPECT_EQ(subForms, std::vector<std::string>({"Давление", "Давление, замеры"}));
  ASSERT_EQ(g_lineShown.size(), 1u);
  EXPECT_EQ(g_lineShown[0].level, 2);
  EXPECT_EQ(g_lineShown[0].codForm, 204);
  EXPECT_EQ(g_lineShown[0].mode, 1);
  EXPECT_EQ(nodeAtForm, node);
  EXPECT_EQ(pressureAtForm, "12");
  EXPECT_EQ(result, notEntered ? 11 : 10);
}

// A record list of a level of one form opened again (the level list closed by neither of its
// buttons after a record's form): the values read for the record chosen before do not reach the
// new record's form, which a level without a new-record number keys by nothing of that record.
TEST_F(DemoLineForm, ANewRecordsFormGetsNoValueOfTheRecordChosenBefore) {
  LineFormShow() = &ScriptedLineForm;
  PressureListLevel();
  PressureKeyed();
  const std::string node = One(4, "SELECT MIN(NUMNODE) FROM node");
  Exec(4, "DELETE FROM fixnode WHERE NUMNODE=" + node);
  Exec(4, "INSERT INTO fixnode (NUMNODE, FIXPRESS) VALUES (" + node + ", 12)");
  g_lineWrites = {true, false, false};
  std::vector<std::string> keyed;
  auto keepKey = [&](CInpPaspDlg& e) { keyed.push_back(e.GetKeyVal("FIXNODE", "FIXPRESS").str()); };
  g_lineSets = {nullptr,
                [&](CInpPaspDlg& e) {
                  keepKey(e);
                  e.m_bBackFirst = 1;
                },
                keepKey};
  int lists = 0;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CDialFormLine>([](CDialFormLine& d) {
      PickLevel(d, 1);
      Click(d.GetDlgItem(IDC_OR_FL_LIST)->m_hWnd);
    });
    acts.Then<CDialNul>([&](CDialNul& d) {
      ++lists;
      d.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      Click(d.GetDlgItem(IDC_OR_NUL_CHOOSE)->m_hWnd);
    });
    // Closed by neither of its buttons: back to the record list.
    acts.Then<CDialFormLine>([](CDialFormLine& d) { d.EndDialog(IDCANCEL); });
    acts.Then<CDialNul>([&](CDialNul& d) {
      ++lists;
      Click(d.GetDlgItem(IDC_OR_NUL_ADD)->m_hWnd);
    });
    CString keys[1] = {CString(node.c_str())};
    LineFormN(keys, 1, "Узел", demo::kNodeLevelsForm, 0, 1, "Узел", nullptr, nullptr);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_EQ(lists, 2);
  ASSERT_EQ(g_lineShown.size(), 3u);
  EXPECT_EQ(g_lineShown[2].mode, 0);  // a new record
  EXPECT_EQ(keyed, std::vector<std::string>({"12", ""}));
}
