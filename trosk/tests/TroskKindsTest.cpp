// What a scheme may hold, read from the demo's classifier tables: the equipment kinds and their
// cache, the drawing types of scheme types, the kinds and symbols allowed per scheme type, font and
// line types, each against the same rows read straight from the base.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TroskDemo.h"
#include "trosk/Recordsets.h"

namespace {

using trosk_testing::TroskDemo;
using KindRows = std::vector<std::string>;

// Brings a flag read as text to the form the recordset side gives: "1", "-1", "t" and "true"
// become "1", and anything else, an empty text included, becomes "0". The readers write their
// flags as a test against zero, so a stored -1 ends as "1" on both sides.
std::string KindTruth(const std::string& v) {
  return v == "1" || v == "-1" || v == "t" || v == "true" ? "1" : "0";
}

// Rows of a query as "a|b|c" texts, sorted; the columns listed in `flags` read as truth values.
KindRows KindJoin(const demo::Rows& rows, std::vector<size_t> flags = {}) {
  KindRows out;
  for (const auto& r : rows) {
    std::string s;
    // With flags {1}, a row of "3" and "-1" becomes "3|1"; columns not listed keep the text the
    // query gave.
    for (size_t i = 0; i < r.size(); ++i)
      s += (i ? "|" : "") + (std::count(flags.begin(), flags.end(), i) ? KindTruth(r[i]) : r[i]);
    out.push_back(s);
  }
  // KindRead sorts its rows the same way, so the order of the two queries does not matter, while a
  // row that occurs twice must still occur twice on both sides.
  std::sort(out.begin(), out.end());
  return out;
}

// Opens the recordset, turns each record into a text through the row callback and returns the
// texts sorted, to be compared with KindJoin's. A filter or sort has to be set on the recordset
// before the call, because it is opened here.
template <class Rs>
KindRows KindRead(Rs& rs, CString sql, const std::function<std::string(Rs&)>& row) {
  KindRows out;
  // Only a return of 1 counts as opened. Otherwise the single text "not opened" takes the place of
  // the rows, so the comparison fails with a readable cause.
  if (rs.OpenNet(sql, CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE) != 1) return {"not opened"};
  for (; !rs.IsEOF(); rs.MoveNext()) out.push_back(row(rs));
  rs.Close();
  std::sort(out.begin(), out.end());
  return out;
}

std::string KindText(long v) {
  return std::to_string(v);
}

TEST_F(TroskDemo, TheEquipmentKindsAndDrawingTypesReadTheDemo) {
  CDatabNet* city = GetCurDB(CBS_CITY);
  const auto equip = Query(demotest::City, "SELECT VIDOBJ, TYPTROSK FROM EQUIPUSN ORDER BY VIDOBJ, TYPTROSK");
  ASSERT_FALSE(equip.empty());
  // The first pair in sorted order is the parameter of the two cases below that filter by scheme
  // type; the check above keeps equip[0] valid.
  const std::string vidobj = equip[0][0], typtrosk = equip[0][1];
  // The expected rows are queried while the array is built, but read runs only in the loop, so its
  // own checks fall under the trace with the case's name.
  struct Case {
    const char* name;
    std::function<KindRows()> read;
    KindRows expected;
    size_t least;  // the demo has at least this many rows
  };
  const Case cases[] = {
      {"tpdraw with typtrosk",
       [&] {
         CTpDraw rs(city);
         EXPECT_EQ(rs.m_nFields, 7);
         return KindRead<CTpDraw>(rs, rs.m_strQuery, [](CTpDraw& r) {
           return KindText(r.m_VIDOBJ) + "|" + KindText(r.m_TYPE) + "|" + KindText(r.m_TYPTROSK) + "|" +
                  r.m_NAMSCHEM.GetString() + "|" + KindText(r.m_MAYSWITCH != 0) + "|" +
                  KindText(r.m_MAYEDGE != 0) + "|" + KindText(r.m_MAYPGROUP != 0);
         });
       },
       KindJoin(
           Query(demotest::City,
                 "SELECT tpdraw.VIDOBJ, tpdraw.TYPE, tpdraw.TYPTROSK, typtrosk.NAMSCHEM, tpdraw.MAYSWITCH,"
                 " tpdraw.MAYEDGE, tpdraw.MAYPGROUP FROM typtrosk INNER JOIN tpdraw"
                 " ON typtrosk.TYPTROSK = tpdraw.TYPTROSK"),
           {4, 5, 6}),
       1},
      {"equipment kinds of a scheme type",
       [&] {
         CWhForTSh rs(city);
         rs.m_strFilter.Format("VIDOBJ=%s AND TYPTROSK=%s", vidobj.c_str(), typtrosk.c_str());
         return KindRead<CWhForTSh>(rs, rs.m_strQuery, [](CWhForTSh& r) {
           return KindText(r.m_VIDOBJ) + "|" + KindText(r.m_TYPTROSK) + "|" + KindText(r.m_WHATEQ) + "|" +
                  r.m_NAMWHAT.GetString();
         });
       },
       KindJoin(
           Query(demotest::City,
                 "SELECT EQUIPUSN.VIDOBJ, EQUIPUSN.TYPTROSK, DESEQUIP.WHATEQ, DESEQUIP.NAMWHAT FROM EQUIPUSN,"
                 " EQUIP, DESEQUIP WHERE EQUIPUSN.CODEQUIP = EQUIP.CODEQUIP AND EQUIPUSN.CODTPEQUIP ="
                 " EQUIP.CODTPEQUIP AND DESEQUIP.WHATEQ = EQUIP.WHATEQ AND EQUIPUSN.VIDOBJ = " +
                     vidobj + " AND EQUIPUSN.TYPTROSK = " + typtrosk)),
       1},
      {"symbols of a scheme type",
       [&] {
         CNumfigForTyptrosk rs(city);
         rs.m_strFilter.Format("TYPTROSK=%s", typtrosk.c_str());
         // KindRead sorts the texts again, so this shows that the query runs with a sort, not that
         // its order is right.
         rs.m_strSort = "NUMFIG";
         return KindRead<CNumfigForTyptrosk>(rs, rs.m_strQuery, [](CNumfigForTyptrosk& r) {
           return KindText(r.m_TYPTROSK) + "|" + KindText(r.m_NUMFIG);
         });
       },
       KindJoin(Query(demotest::City,
                      "SELECT EQUIPUSN.TYPTROSK, EQUIP.NUMFIG FROM EQUIPUSN, EQUIP WHERE EQUIPUSN.CODEQUIP ="
                      " EQUIP.CODEQUIP AND EQUIPUSN.CODTPEQUIP = EQUIP.CODTPEQUIP AND EQUIPUSN.TYPTROSK = " +
                          typtrosk)),
       1},
      {"font types",
       [&] {
         CTPfont rs(city);
         // Checked before the recordset is opened: the CHARSET column must already be counted
         // among the four fields.
         EXPECT_TRUE(rs.m_bCHARSET);
         EXPECT_EQ(rs.m_nFields, 4);
         return KindRead<CTPfont>(rs, "", [](CTPfont& r) {
           return KindText(r.m_NUMFONT) + "|" + r.m_NAMFONT.GetString() + "|" + KindText(r.m_FONTSTYLE) +
                  "|" + KindText(r.m_CHARSET);
         });
       },
       KindJoin(Query(demotest::City, "SELECT NUMFONT, NAMFONT, FONTSTYLE, CHARSET FROM tpfont")), 1},
      {"line types",
       [&] {
         CTpLine rs(city);
         return KindRead<CTpLine>(
             rs, "", [](CTpLine& r) { return KindText(r.m_VIDOBJ) + "|" + KindText(r.m_TYPBLINE); });
       },
       KindJoin(Query(demotest::City, "SELECT VIDOBJ, TYPBLINE FROM tpline")), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a minimum, two empty results would compare equal and the case would prove nothing.
    EXPECT_GE(c.expected.size(), c.least);
    EXPECT_EQ(c.read(), c.expected);
  }

  // The kinds' cache: every kind as the table has it, a kind with null names as empty texts, and a
  // kind that is not there.
  ASSERT_TRUE(
      Db(demotest::City).Execute("INSERT INTO DESEQUIP (WHATEQ, NECCOND, NUMSYMB) VALUES (250, 7, 3)"))
      << Db(demotest::City).Error();
  // The cache is filled after the insert above, so kind 250 is in it.
  CDesequip kinds(city);
  ASSERT_TRUE(kinds.Init());
  const auto rows = Query(demotest::City, "SELECT WHATEQ, NECCOND, NAMWHAT, DATANAME, NUMSYMB FROM DESEQUIP");
  EXPECT_EQ(kinds.m_cache.size(), rows.size());
  for (const auto& r : rows) {
    SCOPED_TRACE(r[0]);
    // GetInfo puts the kind it finds into the members of kinds itself, so each lookup replaces the
    // one before. A failed lookup ends the test, since the checks below would read leftovers.
    ASSERT_TRUE(kinds.GetInfo(BYTE(std::stoi(r[0]))));
    // A null number reads as the recordset's null byte.
    EXPECT_EQ(KindText(kinds.m_NECCOND), r[1].empty() ? "255" : r[1]);
    EXPECT_STREQ(kinds.m_NAMWHAT, r[2].c_str());
    EXPECT_STREQ(kinds.m_DATANAME, r[3].c_str());
    EXPECT_EQ(KindText(kinds.m_NUMSYMB), r[4].empty() ? "255" : r[4]);
  }
  // Looked up again so that kind 250 is the last one found, whatever order the rows came in; the
  // checks after the failed lookup rely on it.
  ASSERT_TRUE(kinds.GetInfo(250));
  EXPECT_EQ(kinds.m_NECCOND, 7);
  EXPECT_TRUE(kinds.m_NAMWHAT.IsEmpty());
  EXPECT_TRUE(kinds.m_DATANAME.IsEmpty());
  // A failed lookup resets only some members: the condition becomes 0 and the name empty, while
  // the kind and symbol numbers stay at 250 and 3. A caller must therefore go by the return value,
  // not by m_WHATEQ.
  EXPECT_FALSE(kinds.GetInfo(251));
  EXPECT_EQ(kinds.m_NECCOND, 0);
  EXPECT_TRUE(kinds.m_NAMWHAT.IsEmpty());
  EXPECT_EQ(kinds.m_WHATEQ, 250);  // kept from the last kind found
  EXPECT_EQ(kinds.m_NUMSYMB, 3);
}

}  // namespace
