// The consumer-load library on the demo town's network base (on files and on a server): table
// interpolation, the calculation parameters, and the design flows of consumers written through
// the library's exports. Each test adds the rows it needs to its own copy of the town.
#include <gtest/gtest.h>

#include <cmath>

#include "DemoCurBases.h"
#include "ruvalk/Ruvalk.h"
#include "semvolt/CurBases.h"

namespace {

// Two columns of a lookup table, the key bound as a number of the column's own kind.
class Lookup : public CRecordNet {
 public:
  Lookup(CDatabNet* db, CString table, CString key, CString value, bool intKey)
      : CRecordNet(db, table), m_key(key), m_value(value), m_intKey(intKey) {
    m_nFields = 2;
  }
  CString GetDefaultSQL() override { return "[" + m_strTableOrSql + "]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    if (m_intKey)
      RFX_Int(pFX, m_key, m_intValue);
    else
      RFX_Single(pFX, m_key, m_floatKey);
    RFX_Single(pFX, m_value, m_floatValue);
  }

 private:
  CString m_key, m_value;
  bool m_intKey;
  int m_intValue = 0;
  float m_floatKey = 0, m_floatValue = 0;
};

class RuvalkDemo : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    net = GetCurDB(4);
    ASSERT_NE(net, nullptr);
  }
  void Exec(const std::string& sql) { ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql; }
  // x looked up in a table of (key, value) rows given in their order.
  int Interpolate(const std::string& table, const std::string& key, bool intKey, float x,
                  unsigned char direction, float* result) {
    Lookup rs(net, table.c_str(), key.c_str(), "VAL", intKey);
    return Extrap(&rs, key.c_str(), "VAL", "не найдено", x, direction, result);
  }
  void MakeTable(const std::string& table, const std::string& keyType,
                 const std::vector<std::pair<double, double>>& rows) {
    Exec("CREATE TABLE " + table + " (N COUNTER, K " + keyType + ", VAL REAL)");
    for (auto [k, v] : rows)
      Exec("INSERT INTO " + table + " (K, VAL) VALUES (" + Str(k) + ", " + Str(v) + ")");
  }
  static std::string Str(double v) {
    char b[64];
    snprintf(b, sizeof b, "%.9g", v);
    return b;
  }
  // A text as an SQL literal.
  static std::string Lit(const std::string& text) {
    std::string out = "'";
    for (char ch : text) out += ch == '\'' ? std::string("''") : std::string(1, ch);
    return out + "'";
  }
  std::string Greal(const std::string& code) {
    auto r = Query(demotest::Net, "SELECT GREAL FROM consumer WHERE CODCONS=" + Lit(code));
    return r.empty() ? "?" : r[0][0];
  }
  double GrealOf(const std::string& code) {
    std::string g = Greal(code);
    return g.empty() || g == "?" ? -1 : std::stod(g);
  }
  // A consumer of the first consumer node, with the given columns.
  void AddConsumer(const std::string& code, const std::string& columns, const std::string& values) {
    Exec("INSERT INTO consumer (CODCONS, NUMNODE, GREAL, " + columns + ") SELECT " + Lit(code) +
         ", Min(NUMNODE), 99, " + values + " FROM consumer");
  }
  void AddSpecflow(int code, const std::string& columns, const std::string& values) {
    Exec("INSERT INTO specflow (CODSPF, " + columns + ") VALUES (" + std::to_string(code) + ", " + values +
         ")");
  }
  CDatabNet* net = nullptr;
};

// Interpolation: one row, an inner key, between keys, beyond both ends, descending tables, and
// a NUMINHAB key read as a whole number.
TEST_F(RuvalkDemo, InterpolationInLookupTables) {
  MakeTable("lkone", "REAL", {{5, 7}});
  MakeTable("lkup", "REAL", {{100, 1}, {200, 3}, {400, 4}});
  MakeTable("lkdown", "REAL", {{400, 4}, {200, 3}, {100, 1}});
  Exec("CREATE TABLE lkinhab (N COUNTER, NUMINHAB SMALLINT, VAL REAL)");
  for (auto [k, v] : {std::pair{10, 4.0}, {100, 2.0}, {1000, 1.5}})
    Exec("INSERT INTO lkinhab (NUMINHAB, VAL) VALUES (" + std::to_string(k) + ", " + Str(v) + ")");
  struct Case {
    const char* table;
    const char* key;
    bool intKey;
    float x;
    unsigned char direction;
    float expected;
  } cases[] = {
      {"lkone", "K", false, -3, 1, 7},
      {"lkone", "K", false, 5, 1, 7},
      {"lkone", "K", false, 1e6f, 1, 7},
      {"lkup", "K", false, 200, 1, 3},
      {"lkup", "K", false, 150, 1, 2},
      {"lkup", "K", false, 300, 1, 3.5f},
      {"lkup", "K", false, 50, 1, 1},
      {"lkup", "K", false, 500, 1, 4},
      {"lkdown", "K", false, 300, 0, 3.5f},
      {"lkdown", "K", false, 200, 0, 3},
      {"lkdown", "K", false, 20, 0, 1},
      {"lkdown", "K", false, 900, 0, 4},
      {"lkinhab", "NUMINHAB", true, 55, 1, 3},
      {"lkinhab", "NUMINHAB", true, 100, 1, 2},
      {"lkinhab", "NUMINHAB", true, 5000, 1, 1.5f},
  };
  for (const Case& c : cases) {
    float r = -1;
    EXPECT_EQ(Interpolate(c.table, c.key, c.intKey, c.x, c.direction, &r), 1) << c.table << " " << c.x;
    EXPECT_FLOAT_EQ(r, c.expected) << c.table << " " << c.x;
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// The rows count in the order of their keys, not in the order the table returns them: a row
// added later between two others, and a row edited after the others were written (a server
// returns it last).
TEST_F(RuvalkDemo, LookupRowsCountInTheOrderOfTheirKeys) {
  MakeTable("lkadded", "REAL", {{100, 1}, {400, 4}, {200, 3}});
  MakeTable("lkedited", "REAL", {{100, 1}, {200, 3}, {400, 4}});
  Exec("UPDATE lkedited SET VAL=1 WHERE K=100");
  MakeTable("lkdownadded", "REAL", {{400, 4}, {100, 1}, {200, 3}});
  struct Case {
    const char* table;
    float x;
    unsigned char direction;
    float expected;
  } cases[] = {
      {"lkadded", 150, 1, 2},       {"lkadded", 300, 1, 3.5f},    {"lkadded", 50, 1, 1},
      {"lkadded", 500, 1, 4},       {"lkedited", 150, 1, 2},      {"lkedited", 50, 1, 1},
      {"lkdownadded", 150, 0, 2},   {"lkdownadded", 300, 0, 3.5f}, {"lkdownadded", 900, 0, 4},
  };
  for (const Case& c : cases) {
    float r = -1;
    EXPECT_EQ(Interpolate(c.table, "K", false, c.x, c.direction, &r), 1) << c.table << " " << c.x;
    EXPECT_FLOAT_EQ(r, c.expected) << c.table << " " << c.x;
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(RuvalkDemo, LookupsWithoutRowsOrColumnsSaySo) {
  MakeTable("lkempty", "REAL", {});
  MakeTable("lkup", "REAL", {{100, 1}, {200, 3}});
  float r = -1;
  EXPECT_EQ(Interpolate("lkempty", "K", false, 1, 1, &r), 0);
  Lookup wrong(net, "lkup", "K", "VAL", false);
  EXPECT_EQ(Extrap(&wrong, "K", "NOPE", "-", 1, 1, &r), 0);
  EXPECT_EQ(r, -1);
  ASSERT_EQ(m_boxes->Count(), 2u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "Отсутствуют записи в таблице lkempty");
  EXPECT_EQ(m_boxes->Boxes()[1].text, "Нет поля NOPE");
  m_boxes->Clear();
}

// The regime comes from HREGIME where the table has it; an empty table answers 255.
TEST_F(RuvalkDemo, ParametersTakeTheirRegimeColumn) {
  Exec("UPDATE compar SET REGIME=1, HREGIME=2");
  CCompar compar(net);
  EXPECT_EQ(compar.RdCompar(), 2);
  EXPECT_EQ(compar.m_strRegimeColumn, CString("[HREGIME]"));
  Exec("DELETE FROM compar");
  CCompar empty(net);
  EXPECT_EQ(empty.RdCompar(), 255);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "Не найдена запись в COMPAR");
  m_boxes->Clear();
}

// The design flow of each kind of consumer, with the specific flows of its code.
TEST_F(RuvalkDemo, DesignFlowsFollowTheLoadsAndTheirSpecificFlows) {
  AddSpecflow(7, "OTOPZ, OTOPN, OTOPP, GV_O, GV_PAR, GV_SM, GV_POS, GV_C, VENT, VENT2, TECHZ, COND",
              "10, 15, 20, 5, 6, 7, 8, 2, 3, 0, 4, 9");
  AddSpecflow(8, "OTOPZ, VENT, VENT2", "1, 3, 11");
  // A cascade consumer draws only its heating flow: 2 x 10.
  AddConsumer("T-CASC",
              "MODEHEAT, QHCASCAD, LOADH, CODSCHEM, LOADHW, CODSYSTH, LOADV, CODSCHHWOP, LOADCIRC, CODSPF",
              "6, 2, 50, 1, 3, 2, 1, 2, 1, 7");
  // Heating 1 x 15 (scheme 2), hot water of system 1 scheme 3: 2 x 8, ventilation 1 x 3 with VVENT 2
  // and VENT2 0, conditioning 1 x 9, technology 0.5 x 4, circulation 0.25 x 2 counted (scheme 2).
  AddConsumer("T-ALL",
              "MODEHEAT, LOADH, CODSCHEM, LOADHW, CODSYSTH, CODSCHHW, LOADV, VVENT, LOADC, LOADT, LOADCIRC, "
              "KOEFCIRC, CODSCHHWOP, CODSPF",
              "1, 1, 2, 2, 1, 3, 1, 2, 1, 0.5, 0.25, 0, 2, 7");
  // The same without counting the circulation, a circulation coefficient of 2.
  AddConsumer("T-NOCIRC", "MODEHEAT, LOADH, CODSCHEM, LOADCIRC, KOEFCIRC, CODSCHHWOP, CODSPF",
              "1, 1, 1, 0.25, 2, 1, 7");
  // VVENT 2 with a VENT2 of its code: 2 x 11 + heating 1 x 1.
  AddConsumer("T-VENT2", "MODEHEAT, LOADH, CODSCHEM, LOADV, VVENT, CODSPF", "1, 1, 1, 2, 2, 8");
  struct Case {
    const char* code;
    float greal, heating, water, other, circulation;
  } cases[] = {
      {"T-CASC", 20, 20, 15, 3, 2},
      {"T-ALL", 15 + 16 + 3 + 9 + 2 + 0.5f, 15, 16, 14, 0.5f},
      {"T-NOCIRC", 10, 10, 0, 0, 1},
      {"T-VENT2", 23, 1, 0, 22, 0},
  };
  for (const Case& c : cases) {
    CArray<float, float> flows, loads;
    CString key = c.code;
    ASSERT_EQ(ClcGrealFull(net, nullptr, 1, &key, &flows, &loads), 1) << c.code;
    ASSERT_EQ(flows.GetSize(), 6) << c.code;
    EXPECT_FLOAT_EQ(flows[0], c.greal) << c.code;
    EXPECT_FLOAT_EQ(flows[1], c.heating) << c.code;
    EXPECT_FLOAT_EQ(flows[2], c.water) << c.code;
    EXPECT_FLOAT_EQ(flows[3], c.other) << c.code;
    EXPECT_FLOAT_EQ(flows[4], c.circulation) << c.code;
    EXPECT_NEAR(GrealOf(c.code), c.greal, 1e-4) << c.code;
    // Computed without writing: the same figures.
    CArray<float, float> flows2, loads2;
    ASSERT_EQ(CalcGVAL(net, nullptr, 0, &key, &flows2, &loads2), 1);
    EXPECT_FLOAT_EQ(flows2[0], c.greal) << c.code;
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// A flow given in mode 4 gives the load back: 30 / 15 = 2; the consumer is found by node and order.
TEST_F(RuvalkDemo, AGivenFlowGivesTheLoad) {
  AddSpecflow(7, "OTOPN, GV_O", "15, 5");
  AddConsumer("T-GIVEN", "MODEHEAT, LOADH, CODSCHEM, CODSYSTH, NUMORDER, CODSPF", "4, 1, 2, 2, 41, 7");
  std::string node = Query(demotest::Net, "SELECT NUMNODE FROM consumer WHERE CODCONS='T-GIVEN'")[0][0];
  CString key[2] = {node.c_str(), "41"};
  CArray<float, float> flows, loads;
  for (float f : {0.0f, 30.0f, 0.0f, 0.0f, 0.0f, 0.0f}) flows.Add(f);
  ASSERT_EQ(ClcGrealFull(net, nullptr, 2, key, &flows, &loads), 1);
  EXPECT_FLOAT_EQ(loads[1], 2);
  EXPECT_FLOAT_EQ(flows[0], 30);
  EXPECT_NEAR(GrealOf("T-GIVEN"), 30, 1e-4);
  // Mode 3 and an order that is no number choose nothing.
  CString bad[2] = {node.c_str(), "41 OR 1=1"};
  EXPECT_EQ(ClcGrealFull(net, nullptr, 3, key, &flows, &loads), 0);
  EXPECT_EQ(ClcGrealFull(net, nullptr, 2, bad, &flows, &loads), 0);
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// Codes are values, never SQL text: a quote is part of the code, and a condition typed as a code
// finds nothing and changes nothing.
TEST_F(RuvalkDemo, ConsumerCodesAreBoundValues) {
  AddSpecflow(7, "OTOPZ", "10");
  AddConsumer("Д'Арк", "MODEHEAT, LOADH, CODSCHEM, CODSPF", "1, 2, 1, 7");
  CArray<float, float> flows, loads;
  CString key = "Д'Арк";
  ASSERT_EQ(ClcGrealFull(net, nullptr, 1, &key, &flows, &loads), 1);
  EXPECT_NEAR(GrealOf("Д'Арк"), 20, 1e-4);
  auto before = Query(demotest::Net, "SELECT CODCONS, GREAL FROM consumer ORDER BY CODCONS");
  CString injected = "' OR ''='";
  CArray<float, float> flows2, loads2;
  EXPECT_EQ(ClcGrealFull(net, nullptr, 1, &injected, &flows2, &loads2), 1);
  EXPECT_EQ(flows2.GetSize(), 0);
  EXPECT_EQ(Query(demotest::Net, "SELECT CODCONS, GREAL FROM consumer ORDER BY CODCONS"), before);
}

// A code that specflow does not hold is said and the stored flow stays; a consumer without a code
// is computed with code 1, and said.
TEST_F(RuvalkDemo, UnknownOrMissingSpecificFlowCodes) {
  AddConsumer("T-UNKNOWN", "MODEHEAT, LOADH, CODSCHEM, CODSPF", "1, 2, 1, 77");
  AddConsumer("T-NOCODE", "MODEHEAT, LOADH, CODSCHEM", "1, 2, 1");
  CArray<float, float> flows, loads;
  CString unknown = "T-UNKNOWN", nocode = "T-NOCODE";
  EXPECT_EQ(ClcGrealFull(net, nullptr, 1, &unknown, &flows, &loads), 0);
  EXPECT_EQ(Greal("T-UNKNOWN"), "99");
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("77"), std::string::npos);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("T-UNKNOWN"), std::string::npos);
  CArray<float, float> flows2, loads2;
  EXPECT_EQ(ClcGrealFull(net, nullptr, 1, &nocode, &flows2, &loads2), 1);
  // Code 1 is the town's buildings' code: 1000/70 t/h per Gcal/h.
  EXPECT_NEAR(GrealOf("T-NOCODE"), 2 * 1000.0 / 70.0, 1e-4);
  ASSERT_EQ(m_boxes->Count(), 2u);
  EXPECT_NE(m_boxes->Boxes()[1].text.find("T-NOCODE"), std::string::npos);
  m_boxes->Clear();
}

// One row of an open recordset: its flow written; at the end of the rows nothing to do.
TEST_F(RuvalkDemo, OneRowOfAnOpenRecordset) {
  AddSpecflow(7, "OTOPZ", "10");
  AddConsumer("T-ROW", "MODEHEAT, LOADH, CODSCHEM, CODSPF", "1, 3, 1, 7");
  ASSERT_TRUE(ReadSpecFlow(net));
  CRConsumer rec(net);
  rec.SetCodeParam("T-ROW");
  ASSERT_EQ(rec.OpenNet("", CRecordset::none, "", UINT(-1)), 1);
  ASSERT_FALSE(rec.IsEOF());
  EXPECT_EQ(ClcGrealOneRec(net, nullptr, &rec, 0), 1);
  rec.MoveNext();
  ASSERT_TRUE(rec.IsEOF());
  EXPECT_EQ(ClcGrealOneRec(net, nullptr, &rec, 0), 1);
  rec.Close();
  EXPECT_NEAR(GrealOf("T-ROW"), 30, 1e-4);
}

}  // namespace
