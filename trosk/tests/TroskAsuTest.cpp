// Process-control values on the demo's second chamber: the set-up's checks and messages, the
// windows' values, colours and formats, their refresh by the view's timer, and the value filter
// with its key fields checked and its key values bound.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "TroskDemo.h"
#include "semvolt/DatabNet.h"
#include "testing/UiTestApp.h"
#include "tolvar/StringRc.h"
#include "trosk/AsuRecordsets.h"
#include "trosk/AsuTp.h"
#include "trosk/Recordsets.h"
#include "trosk/Resource.h"
#include "ui/CWinApp.h"

namespace {

using trosk::CDrawObj;
using trosk::CTroskDoc;
using trosk_testing::TroskDemo;

std::string AsuText(const char* pattern, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, value);
  return buf;
}

std::vector<CDrawObj*> AsuWindows(CTroskDoc* doc) {
  std::vector<CDrawObj*> out;
  for (CDrawObj* o : doc->m_objects)
    if (o->GetVidobjged() == 23) out.push_back(o);
  return out;
}

TEST(TroskAsuFormat, OnlyDigitsWithOnePointMakeADisplayFormat) {
  const std::pair<const char*, const char*> cases[] = {
      {"6.1", "%6.1f"}, {"5", "%5f"},    {".2", "%.2f"}, {"", "%f"},       {"%s%n", "%f"},
      {"6.", "%f"},     {"6.1.2", "%f"}, {"6.1s", "%f"}, {"9999.1", "%f"}, {"-6.1", "%f"}};
  for (const auto& [format, pattern] : cases) EXPECT_STREQ(AsuFormatPattern(format), pattern) << format;
}

// The demo's two windows show their values in their colours; a changed value shows at the next
// tick, a value that is null shows nothing, a format that is no number format shows as the empty one, and the value filter joins the
// key fields (and only them) with their values bound.
TEST_F(TroskDemo, ProcessControlWindowsShowTheirValuesAtEveryTick) {
  ASSERT_TRUE(Show(chambers[1], 1));
  EXPECT_EQ(trosk::State().asuTp, 1);
  EXPECT_EQ(boxes->Count(), 0u);
  CTroskDoc* doc = Doc(chambers[1]);
  ASSERT_NE(doc, nullptr);
  trosk::CTrosk* view = ViewOf(doc);
  const std::string node = std::to_string(chambers[1]);
  const auto params =
      Query(demotest::Net,
            "SELECT IDOBJ, BGColor, TextColor FROM ParamASU WHERE NumNode = " + node + " AND FieldKey = '1'");
  ASSERT_EQ(params.size(), 1u);
  const int first = std::stoi(params[0][0]);
  auto windows = AsuWindows(doc);
  ASSERT_EQ(windows.size(), 2u);
  CDrawObj* w = windows[0]->m_nIdObj == first ? windows[0] : windows[1];
  EXPECT_EQ(w->m_crFill, COLORREF(std::stol(params[0][1])));
  EXPECT_EQ(w->m_logpen.lopnColor, COLORREF(std::stol(params[0][2])));
  EXPECT_EQ(std::string(w->m_strValue), AsuText("%6.1f", 6.35));
  EXPECT_EQ(doc->m_asuParams.size(), 2u);
  EXPECT_EQ(std::string(doc->GetValueTP(first)), AsuText("%6.1f", 6.35));
  EXPECT_STREQ(doc->GetValueTP(999), "   ");

  auto tick = [&] { view->SendMessage(WM_TIMER, 1, 0); };
  auto& gps = Db(std::string("Ulm_Gps"));
  ASSERT_TRUE(gps.Execute("UPDATE AsuValues SET VALUETP = 12.345 WHERE KEYASU = 1")) << gps.Error();
  tick();
  EXPECT_STREQ(w->m_strValue, "  12.3");
  // A row without a value shows nothing (as a missing row does), not a measured 0.
  ASSERT_TRUE(gps.Execute("UPDATE AsuValues SET VALUETP = NULL WHERE KEYASU = 1")) << gps.Error();
  tick();
  EXPECT_STREQ(w->m_strValue, "");
  EXPECT_STREQ(doc->GetValueTP(first), "   ");
  ASSERT_TRUE(gps.Execute("UPDATE AsuValues SET VALUETP = 12.345 WHERE KEYASU = 1")) << gps.Error();
  // The demo's run folder gets the map's frame with the scheme showing its live values.
  if (const char* run = std::getenv("ULM_DEMO_RUN")) {
    view->UpdateWindow();
    ulm::testing::PumpPending();
    const std::string path = std::string(run) + "/map-tour-15-scheme-values.png";
    EXPECT_TRUE(ulm::ui::SaveWindowPicture(AfxGetMainWnd()->m_hWnd, path.c_str())) << path;
  }
  Exec("UPDATE ParamASU SET Format = '%s%n' WHERE IDOBJ = " + std::to_string(first) +
       " AND NumNode = " + node);
  tick();
  EXPECT_EQ(std::string(w->m_strValue), AsuText("%f", 12.345));

  // Key fields A (a key), B (no key), C (a key): the filter is A=17 AND C=4, B plays no part.
  auto& city = Db(demotest::City);
  ASSERT_TRUE(city.Execute("DELETE FROM KeyFieldParamASU")) << city.Error();
  ASSERT_TRUE(
      city.Execute("INSERT INTO KeyFieldParamASU (NameKey, FieldKey, IsKey) VALUES ('A', 'KEYASU', 1)"));
  ASSERT_TRUE(
      city.Execute("INSERT INTO KeyFieldParamASU (NameKey, FieldKey, IsKey) VALUES ('B', 'NOCOLUMN', 0)"));
  ASSERT_TRUE(
      city.Execute("INSERT INTO KeyFieldParamASU (NameKey, FieldKey, IsKey) VALUES ('C', 'NUMNODE', 1)"));
  ASSERT_TRUE(gps.Execute("INSERT INTO AsuValues (KEYASU, NUMNODE, VALUETP) VALUES (17, 4, 2.5)"));
  ASSERT_TRUE(gps.Execute("INSERT INTO AsuValues (KEYASU, NUMNODE, VALUETP) VALUES (17, 5, 7.5)"));
  const std::string window = " WHERE IDOBJ = " + std::to_string(first) + " AND NumNode = " + node;
  Exec("UPDATE ParamASU SET Format = '4.1', FieldKey = '17', FieldKey1 = 'x', FieldKey2 = '4'" + window);
  tick();
  EXPECT_STREQ(w->m_strValue, " 2.5");
  // A key value with a quote is a value: no row matches and nothing else runs.
  Exec("UPDATE ParamASU SET FieldKey = '17'' OR ''1''=''1'" + window);
  tick();
  EXPECT_STREQ(w->m_strValue, "");
  // A key field that is no column of the value table finds nothing.
  ASSERT_TRUE(city.Execute("UPDATE KeyFieldParamASU SET FieldKey = 'KEYASU=17 OR 1' WHERE NameKey = 'A'"));
  Exec("UPDATE ParamASU SET FieldKey = '17'" + window);
  tick();
  EXPECT_STREQ(w->m_strValue, "");
  EXPECT_EQ(Count(std::string("Ulm_Gps"), "SELECT COUNT(*) FROM AsuValues"), 4);
  EXPECT_EQ(boxes->Count(), 0u);
  // Process control off: the timer changes nothing.
  ASSERT_TRUE(city.Execute("UPDATE KeyFieldParamASU SET FieldKey = 'KEYASU' WHERE NameKey = 'A'"));
  trosk::State().asuTp = 0;
  tick();
  EXPECT_STREQ(w->m_strValue, "");
  EXPECT_STREQ(GetAsuValueText(chambers[1], first, 3, 1), "  ");
}

// A consumer's scheme (kind 35) keeps its windows under its order number: two consumers at one node
// with a window of the same number each read their own colours, format and value; a scheme of
// another kind ignores the order number.
TEST_F(TroskDemo, AConsumersWindowIsReadUnderItsOrderNumber) {
  ASSERT_TRUE(Show(chambers[1], 1));
  ASSERT_EQ(trosk::State().asuTp, 1);
  const long node = chambers[1];
  const std::string values = "(NumNode, IDOBJ, VidObj, Sxem, FieldKey, FieldKey1, TypPar, Format, BGColor, "
                             "TextColor, NUMORDER) VALUES (" +
                             std::to_string(node);
  // Order 2's row comes first, so that a look-up without the order number would find it.
  Exec("INSERT INTO ParamASU " + values + ", 900, 35, 1, '2', '0', 1, '5.2', 222, 22, 2)");
  Exec("INSERT INTO ParamASU " + values + ", 900, 35, 1, '1', '0', 1, '6.1', 111, 11, 1)");
  struct Case {
    int order;
    COLORREF back, text;
    const char* format;
    std::string value;
  };
  const Case cases[] = {{1, 111, 11, "6.1", AsuText("%6.1f", 6.35)},
                        {2, 222, 22, "5.2", AsuText("%5.2f", 71.84)},
                        {3, 0xC0C0C0, 0, "", "  "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    const int order = AsuOrder(35, c.order);
    EXPECT_EQ(GetAsuBkColor(node, 900, 35, 1, order), c.back);
    EXPECT_EQ(GetAsuTextColor(node, 900, 35, 1, order), c.text);
    EXPECT_STREQ(GetAsuFormat(node, 900, 35, 1, order), c.format);
    EXPECT_EQ(std::string(GetAsuValueText(node, 900, 35, 1, order)), c.value);
    const auto rows = ReadParamAsuRows(GetCurDB(CBS_NET), AsuTp().fieldCount, node, 35, 1, order);
    EXPECT_EQ(rows.size(), c.order < 3 ? 1u : 0u);
  }
  // A chamber's scheme has no order: its windows are read as they are whatever its order field says.
  EXPECT_EQ(AsuOrder(3, 2), -1);
  const auto chamber = Query(demotest::Net, "SELECT IDOBJ, BGColor FROM ParamASU WHERE NumNode = " +
                                                std::to_string(node) + " AND VidObj = 3 AND FieldKey = '1'");
  ASSERT_EQ(chamber.size(), 1u);
  EXPECT_EQ(GetAsuBkColor(node, std::stoi(chamber[0][0]), 3, 1, AsuOrder(3, 2)),
            COLORREF(std::stol(chamber[0][1])));
  EXPECT_EQ(boxes->Count(), 0u);
}

// Each failure of the set-up: its message, its result and whether process control stays on.
TEST_F(TroskDemo, TheProcessControlSetUpSaysWhatIsMissing) {
  ASSERT_TRUE(Show(chambers[1], 1));
  auto& city = Db(demotest::City);
  auto& gps = Db(std::string("Ulm_Gps"));
  auto& meta = Db(demotest::Meta);
  struct Case {
    const char* what;
    std::function<void()> change, undo;
    int message;  // 0 none
    bool result, on;
  };
  const std::string keys = "INSERT INTO KeyFieldParamASU (NameKey, FieldKey, IsKey) VALUES ";
  const Case cases[] = {
      {"as configured", [] {}, [] {}, 0, true, true},
      {"no key field rows", [&] { ASSERT_TRUE(city.Execute("DELETE FROM KeyFieldParamASU")); },
       [&] { ASSERT_TRUE(city.Execute(keys + "('A', 'KEYASU', 1)")); }, IDS_TROSK_NO_KEY_FIELD, false, true},
      {"no key among them", [&] { ASSERT_TRUE(city.Execute("UPDATE KeyFieldParamASU SET IsKey = 0")); },
       [&] { ASSERT_TRUE(city.Execute("UPDATE KeyFieldParamASU SET IsKey = 1")); }, IDS_TROSK_NO_KEY_FIELD,
       false, true},
      {"six fields",
       [&] {
         for (int i = 0; i < 5; ++i) ASSERT_TRUE(city.Execute(keys + "('X', 'KEYASU', 1)"));
       },
       [&] { ASSERT_TRUE(city.Execute("DELETE FROM KeyFieldParamASU WHERE NameKey = 'X'")); },
       IDS_TROSK_TOO_MANY_KEYS, false, false},
      // (The value base is opened again by the set-up once it is closed: its tables as they are.)
      {"no value table",
       [&] {
         ASSERT_TRUE(gps.Execute("DROP TABLE AsuValues"));
         AsuTp().db->Close();
       },
       [&] {
         ASSERT_TRUE(gps.Execute("CREATE TABLE AsuValues (KEYASU INTEGER, NUMNODE INTEGER, VALUETP DOUBLE)"));
         AsuTp().db->Close();
       },
       IDS_TROSK_NO_VALUE_TABLE, false, false},
      {"no measurement types", [&] { ASSERT_TRUE(meta.Execute("DELETE FROM typmeas")); }, [] {}, 0, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    boxes->Clear();
    EXPECT_EQ(InitAsuTp(), c.result);
    EXPECT_EQ(trosk::State().asuTp != 0, c.on);
    if (c.message) {
      CString text = CStringRc(c.message);
      text.Replace("%s", "AsuValues");
      EXPECT_TRUE(boxes->Shown(text.GetString()));
      EXPECT_EQ(boxes->Count(), 1u);
    } else {
      EXPECT_EQ(boxes->Count(), 0u);
    }
    c.undo();
  }
  // The windows' table missing: its message, process control off.
  ASSERT_TRUE(meta.Execute("INSERT INTO typmeas (TYPPAR, TYPMEAS, SIGNMEAS) VALUES (1, 1, 'P')"));
  Exec("DROP TABLE ParamASU");
  CDatabNet* net = GetCurDB(CBS_NET);
  net->Close();
  ASSERT_EQ(net->OpenNet(GetPath(CBS_NET), 0), 1);
  boxes->Clear();
  EXPECT_FALSE(InitAsuTp());
  EXPECT_EQ(trosk::State().asuTp, 0);
  EXPECT_TRUE(boxes->Shown(CStringRc(IDS_TROSK_NO_PARAMASU).GetString()));
}

// The process-control recordsets over the demo: the key fields with their stored lists, the
// windows of a scheme with their key columns, the values and the measurement types.
TEST_F(TroskDemo, TheProcessControlRecordsetsReadTheDemo) {
  ASSERT_TRUE(Show(chambers[1], 1));
  CKeyFieldParamASU keys(GetCurDB(CBS_CITY));
  ASSERT_EQ(keys.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly), 1);
  std::vector<std::pair<std::string, std::string>> lists;
  for (; !keys.IsEOF(); keys.MoveNext())
    lists.push_back({keys.m_FieldKey.GetString(), keys.m_QueryList.GetString()});
  keys.Close();
  ASSERT_EQ(lists.size(), 2u);
  for (const auto& [field, query] : lists) {
    SCOPED_TRACE(query);
    CQueryList list(GetCurDB(CBS_CITY), query.c_str());
    ASSERT_EQ(list.InitColTabl(query.c_str()), 1);
    ASSERT_EQ(list.OpenList(), 1);
    int n = 0;
    for (; !list.IsEOF(); list.MoveNext()) {
      ++n;
      EXPECT_FALSE(list.m_strName.IsEmpty());
    }
    list.Close();
    EXPECT_EQ(n, Count(demotest::City, "SELECT COUNT(*) FROM AsuPoint"));
  }
  CParamASU windows(GetCurDB(CBS_NET), 2);
  windows.m_strFilter.Format("NUMNODE=%ld AND VIDOBJ=3 AND SXEM=1", chambers[1]);
  ASSERT_EQ(windows.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE), 1);
  ASSERT_FALSE(windows.IsEOF());
  EXPECT_STREQ(windows.m_FieldKey[1], std::to_string(chambers[1]).c_str());
  windows.Close();
  CTableAsu values(AsuTp().db, "AsuValues", 0);
  EXPECT_STREQ(values.m_strValueColumn, "VALUETP");
  values.m_strFilter = "KEYASU=2";
  ASSERT_EQ(values.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly), 1);
  ASSERT_FALSE(values.IsEOF());
  EXPECT_DOUBLE_EQ(values.m_dValue, 71.84);
  values.Close();
  EXPECT_EQ(AsuTp().types.size(),
            size_t(Count(
                demotest::Meta,
                "SELECT COUNT(*) FROM MetaGlobNam, typmeas WHERE ClassID = 50 AND ClassValueID = TYPPAR")));
}

}  // namespace
