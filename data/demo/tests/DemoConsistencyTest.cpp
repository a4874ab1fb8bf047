// The generated town holds together: references resolve within and across the region's bases, every
// screen object has its outline and squares, the network is connected to its sources.
#include <map>

#include "DemoTestSupport.h"

using namespace demotest;

namespace {

// One rule as data: group picks the base the query runs on, what is printed when the rule fails,
// and sql returns one number that must be 0. A new rule is a new row in a table of these, with no
// new code.
struct Check {
  int group;
  const char* what;
  const char* sql;  // counts the rows that break the rule
};

}  // namespace

// Each query looks for offenders, so 0 means the rule holds. Orphans are found by a LEFT JOIN
// whose right side stays null, or by NOT IN and NOT EXISTS. Where several counts are added into
// one number, the sum is 0 only if each part is 0, since counts are never negative.
TEST_F(DemoTownTest, ReferencesWithinEachBaseResolve) {
  // Two figures here are derived. The 4 outer nodes of a branch are its two ends times supply and
  // return. An outline is whole when as many points as NUMPOINT says are numbered within 1 to
  // NUMPOINT: with NUMPOINT 3, points 1, 2 and 4 give a count of 2 and the object is reported.
  const Check checks[] = {
      {Net, "branch ends are nodes",
       "SELECT count(*) FROM branch WHERE NUMNODE NOT IN (SELECT NUMNODE FROM node) "
       "OR ANUMNODE NOT IN (SELECT NUMNODE FROM node) OR NUMNODE = ANUMNODE"},
      {Net, "outer nodes lie at an end of their branch",
       "SELECT count(*) FROM nodext x LEFT JOIN branch b ON x.NBRANCH = b.NBRANCH "
       "WHERE b.NBRANCH IS NULL OR (x.NUMNODE <> b.NUMNODE AND x.NUMNODE <> b.ANUMNODE)"},
      {Net, "every branch end has a supply and a return outer node",
       "SELECT count(*) FROM branch b WHERE (SELECT count(*) FROM nodext x WHERE x.NBRANCH = b.NBRANCH) <> "
       "4"},
      {Net, "every branch has supply and return pipe sections",
       "SELECT count(*) FROM branch b WHERE NOT EXISTS (SELECT 1 FROM site s WHERE s.NBRANCH = b.NBRANCH AND "
       "s.TFB = 1) "
       "OR NOT EXISTS (SELECT 1 FROM site s WHERE s.NBRANCH = b.NBRANCH AND s.TFB = 2)"},
      {Net, "pipe sections belong to branches and have 50 to 700 mm",
       "SELECT count(*) FROM site WHERE NBRANCH NOT IN (SELECT NBRANCH FROM branch) OR DIAM < 50 OR DIAM > "
       "700 "
       "OR LENGTH <= 0 OR RES <= 0"},
      {Net, "edges start at an outer node of their node",
       "SELECT count(*) FROM edge e WHERE NOT EXISTS "
       "(SELECT 1 FROM nodext x WHERE x.NUMNODE = e.NUMNODE AND x.NODEXT = e.NNODE1)"},
      {Net, "valves sit on edges of their node",
       "SELECT count(*) FROM valve v LEFT JOIN edge e ON v.NEDGE = e.NEDGE WHERE e.NEDGE IS NULL OR "
       "e.NUMNODE <> v.NUMNODE"},
      {Net, "every consumer has an input node and an address",
       "SELECT count(*) FROM consumer c LEFT JOIN node n ON c.NUMNODE = n.NUMNODE "
       "LEFT JOIN area a ON c.NUMAREA = a.NUMAREA WHERE n.NUMNODE IS NULL OR n.TYPENODE <> 5 OR a.NUMAREA IS "
       "NULL "
       "OR c.LOAD <= 0"},
      {Net, "buildings are at addresses",
       "SELECT count(*) FROM building b WHERE NUMAREA NOT IN (SELECT NUMAREA FROM area) "
       "OR IDCONTOUR NOT IN (SELECT IDCONTOUR FROM contour)"},
      {Net, "addresses name a street and a district",
       "SELECT count(*) FROM area a WHERE NOT EXISTS (SELECT 1 FROM listname l WHERE l.NUMNAME = a.STREET "
       "AND l.TYPNAM = 2) "
       "OR NOT EXISTS (SELECT 1 FROM listname l WHERE l.NUMNAME = a.DISTRICT AND l.TYPNAM = 4)"},
      {Net, "sources, regulator and pump station stand on nodes of their type",
       "SELECT (SELECT count(*) FROM source s JOIN node n ON s.NUMNODE = n.NUMNODE WHERE n.TYPENODE NOT IN "
       "(1, 2)) + "
       "(SELECT count(*) FROM regulat r LEFT JOIN edge e ON r.NEDGE = e.NEDGE WHERE e.NUMNODE IS NULL OR "
       "e.NUMNODE <> r.NUMNODE) + "
       "(SELECT count(*) FROM pump p LEFT JOIN pgroup g ON p.NUMNODE = g.NUMNODE AND p.NGROUP = g.NGROUP "
       "LEFT JOIN node n ON p.NUMNODE = n.NUMNODE WHERE g.NGROUP IS NULL OR n.TYPENODE <> 6)"},
      {Scr, "every screen object has its whole outline",
       "SELECT count(*) FROM scr s WHERE NUMPOINT < 1 OR NUMPOINT <> (SELECT count(*) FROM scrxy x WHERE "
       "x.VIDOBJ = s.VIDOBJ AND x.NUM = s.NUM AND x.NPOINT >= 1 AND x.NPOINT <= s.NUMPOINT)"},
      {Scr, "outline points and squares belong to screen objects",
       "SELECT (SELECT count(*) FROM scrxy x LEFT JOIN scr s ON x.VIDOBJ = s.VIDOBJ AND x.NUM = s.NUM WHERE "
       "s.NUM IS NULL) + "
       "(SELECT count(*) FROM scr s WHERE NOT EXISTS (SELECT 1 FROM scrsq q WHERE q.VIDOBJ = s.VIDOBJ AND "
       "q.NUM = s.NUM))"},
      {Scr, "labels name screen objects",
       "SELECT count(*) FROM grafnam g LEFT JOIN scr s ON s.VIDOBJ = g.VIDOBJ AND s.NUM = g.NUMSCRIPT WHERE "
       "s.NUM IS NULL"},
      {Town, "every town object has its whole outline and its squares",
       "SELECT count(*) FROM scrc s WHERE NUMPOINT <> (SELECT count(*) FROM scrcxy x WHERE x.VIDOBJ = "
       "s.VIDOBJ "
       "AND x.NUM = s.NUM) OR NOT EXISTS (SELECT 1 FROM scrcsq q WHERE q.VIDOBJ = s.VIDOBJ AND q.NUM = "
       "s.NUM)"},
      {Town, "street labels and line parts belong to streets",
       "SELECT (SELECT count(*) FROM grafnamc g WHERE NOT EXISTS (SELECT 1 FROM scrc s WHERE s.VIDOBJ = 1 "
       "AND s.NUM = g.NUM)) + "
       "(SELECT count(*) FROM grafplc p WHERE NOT EXISTS (SELECT 1 FROM scrc s WHERE s.VIDOBJ = 1 AND s.NUM "
       "= p.NUMLINE))"},
      {Main, "links name bases of the right groups",
       "SELECT (SELECT count(*) FROM reglink r LEFT JOIN nregion n ON r.NUMCNREG = n.NUMREG WHERE n.NUMREG "
       "IS NULL) + "
       "(SELECT count(*) FROM citylink c JOIN nregion n ON c.NUMREG = n.NUMREG WHERE n.GRUPREG <> 2) + "
       "(SELECT count(*) FROM sublay s WHERE CODLAY NOT IN (SELECT CODLAY FROM layer))"},
      {City, "label types use known fonts",
       "SELECT count(*) FROM tpname WHERE NUMFONT NOT IN (SELECT NUMFONT FROM tpfont)"},
  };
  // EXPECT lets the loop go on after a broken rule, so one run reports every rule that fails.
  for (const Check& c : checks) EXPECT_EQ(Count(c.group, c.sql), 0) << c.what;
}

// Column gives the values as a set of strings, so order and repeats drop out. Comparing two sets
// checks both directions, while the loops with count() further down check one direction only: a
// base may define types or levels that nothing uses.
TEST_F(DemoTownTest, ReferencesAcrossBasesResolve) {
  // Every node and branch is drawn, with a type of the city base on a level of the main base.
  EXPECT_EQ(Column(Net, "SELECT NUMNODE FROM node"), Column(Scr, "SELECT NUM FROM scr WHERE VIDOBJ = 3"));
  // Object kind 0 holds the branches and kind 3 the nodes. A drawn branch missing from the network
  // fails here just as an undrawn one does.
  EXPECT_EQ(Column(Net, "SELECT NBRANCH FROM branch"), Column(Scr, "SELECT NUM FROM scr WHERE VIDOBJ = 0"));
  // Buildings and quarters are closed lines of the town base, a building's line at its address.
  EXPECT_EQ(Count(Scr, "SELECT count(*) FROM scr WHERE VIDOBJ = 15"), 0);
  EXPECT_EQ(Column(Net, "SELECT DISTINCT NUMAREA FROM building"), Column(Town, "SELECT DISTINCT NUMAREA FROM arealine"));
  // The network base names every addressed line of the town by its street, and district, once.
  EXPECT_EQ(Column(Net, "SELECT num FROM NameArea"), Column(Town, "SELECT NUMLINE FROM arealine"));
  // The sets compared above hide repeats, so a line named twice would pass there; the row counts
  // bring it to light.
  EXPECT_EQ(Count(Net, "SELECT count(*) FROM NameArea"), Count(Town, "SELECT count(*) FROM arealine"));
  // This alone would also pass on an empty result, which is why the row count is compared next.
  EXPECT_EQ(Count(Net, "SELECT count(*) FROM NameAreaD WHERE street Is Null OR District Is Null"), 0);
  EXPECT_EQ(Count(Net, "SELECT count(*) FROM NameAreaD"), Count(Town, "SELECT count(*) FROM arealine"));
  // The closed flag is checked against the geometry. Point 1 is joined as a and point NUMPOINT as
  // b, and the line is closed when their coordinates are equal: for a line of 5 points, points 1
  // and 5. A flagged open line and an unflagged closed one both fail. A line of a single point
  // would count as closed, because a and b are then the same row.
  EXPECT_EQ(Column(Town, "SELECT NUMLINE FROM grafplc WHERE CLOSEPL <> 0"),
            Column(Town, "SELECT s.NUM FROM scrc s JOIN scrcxy a ON a.VIDOBJ = s.VIDOBJ AND a.NUM = s.NUM AND "
                         "a.NPOINT = 1 JOIN scrcxy b ON b.VIDOBJ = s.VIDOBJ AND b.NUM = s.NUM AND b.NPOINT = "
                         "s.NUMPOINT WHERE s.VIDOBJ = 1 AND a.X = b.X AND a.Y = b.Y"));
  EXPECT_EQ(Column(Scr, "SELECT NUMICON FROM icon"), Column(Scr, "SELECT NUM FROM scr WHERE VIDOBJ = 7"));
  // The graphics base reaches the network's nodes through its linked table; each node's square is
  // one of its screen object's squares.
  EXPECT_EQ(Count(Scr,
                  "SELECT count(*) FROM scr s INNER JOIN node n ON s.NUM = n.NUMNODE WHERE s.VIDOBJ = 3 "
                  "AND EXISTS (SELECT 1 FROM scrsq q WHERE q.VIDOBJ = 3 AND q.NUM = s.NUM AND q.SQX = n.SQX "
                  "AND q.SQY = n.SQY)"),
            Count(Net, "SELECT count(*) FROM node"));
  // Only figures marked as icons count; a figure number that exists for another kind of object
  // does not satisfy the check.
  auto figures = Column(City, "SELECT NUMFIG FROM tpline WHERE VIDOBJ = 7 AND ISICON = 1");
  for (auto& f : Column(Scr, "SELECT DISTINCT NUMFIG FROM icon"))
    EXPECT_TRUE(figures.count(f)) << "figure " << f;
  auto types = Column(City, "SELECT TYPENODE FROM corresp");
  for (auto& t : Column(Net, "SELECT DISTINCT TYPENODE FROM node"))
    EXPECT_TRUE(types.count(t)) << "node type " << t;
  // Both the network's objects and the town's take their levels from this one list, so the set
  // serves the two loops below.
  auto levels = Column(Main, "SELECT DLEVEL FROM sublay");
  for (auto& l : Column(Scr, "SELECT DISTINCT DLEVEL FROM scr"))
    EXPECT_TRUE(levels.count(l)) << "level " << l;
  for (auto& l : Column(Town, "SELECT DISTINCT DLEVEL FROM scrc"))
    EXPECT_TRUE(levels.count(l)) << "level " << l;
  // A line type is known by its object kind and number together, so both go into the key: kind 0
  // with type 3 gives "0/3", which does not match "1/3". The slash keeps kind 1 with type 12 apart
  // from kind 11 with type 2.
  std::set<std::string> lineTypes;
  for (auto& r : Query(City, "SELECT VIDOBJ, TYPBLINE FROM tpline")) lineTypes.insert(r[0] + "/" + r[1]);
  for (auto& r : Query(Scr, "SELECT DISTINCT VIDOBJ, TYPE FROM scr WHERE VIDOBJ IN (0, 15)"))
    EXPECT_TRUE(lineTypes.count(r[0] + "/" + r[1])) << "line type " << r[0] << "/" << r[1];
  for (auto& r : Query(Town, "SELECT DISTINCT VIDOBJ, TYPE FROM scrc WHERE VIDOBJ = 1"))
    EXPECT_TRUE(lineTypes.count(r[0] + "/" + r[1])) << "town line type " << r[0] << "/" << r[1];
  // Classifier codes of the meta base.
  auto laying = Column(Meta, "SELECT ClassValueID FROM MetaGlobNam WHERE ClassID = 1");
  for (auto& c : Column(Net, "SELECT DISTINCT CODLAYING FROM site"))
    EXPECT_TRUE(laying.count(c)) << "laying " << c;
  // The values are narrowed to one classifier, so a code that exists only under another ClassID is
  // not accepted.
  auto purpose = Column(Meta, "SELECT ClassValueID FROM MetaGlobNam WHERE ClassID = 3");
  for (auto& c : Column(Net, "SELECT DISTINCT PURPOSE FROM building"))
    EXPECT_TRUE(purpose.count(c)) << "purpose " << c;
  // Every base of nregion is a data source of odbc.ini, every data source a base.
  std::set<std::string> dsns;
  for (const demo::DemoBase& b : demo::DemoBases()) dsns.insert(b.dsn);
  EXPECT_EQ(Column(Main, "SELECT PATH FROM nregion"), dsns);
  // Stored lists and person restrictions name existing persons, objects and bases.
  auto persons = Column(Main, "SELECT PERSON FROM person");
  for (auto& p : Column(Net, "SELECT DISTINCT PERSON FROM listmark")) EXPECT_TRUE(persons.count(p));
  auto bases = Column(Main, "SELECT NUMREG FROM nregion");
  // A null NUMREG names no base, so such persons are left out before the lookup.
  for (auto& r : Column(Main, "SELECT NUMREG FROM person WHERE NUMREG IS NOT NULL"))
    EXPECT_TRUE(bases.count(r));
}

TEST_F(DemoTownTest, NetworkIsConnectedToItsSources) {
  auto sources = Column(Net, "SELECT NUMNODE FROM source");
  // Column drops repeats, so a size of 2 means two different nodes. The test stops here otherwise,
  // as the walk below starts from these nodes.
  ASSERT_EQ(sources.size(), 2u);
  // Every node has to be reached from the sources along the branches; a node or a group of nodes
  // cut off from both makes the sets differ.
  EXPECT_EQ(Reached(Query(Net, "SELECT NUMNODE, ANUMNODE FROM branch"), sources),
            Column(Net, "SELECT NUMNODE FROM node"));
}

TEST_F(DemoTownTest, TownHasTheSizeAndKindsOfObjectsAsked) {
  EXPECT_EQ(Count(Net, "SELECT count(*) FROM node"), 300);
  long branches = Count(Net, "SELECT count(*) FROM branch");
  // A connected network of 300 nodes needs at least 299 branches, so 330 to 370 branches leave 31
  // to 71 that close loops.
  EXPECT_GE(branches, 330);
  EXPECT_LE(branches, 370);
  EXPECT_EQ(Count(Net, "SELECT count(*) FROM consumer"), 150);
  EXPECT_EQ(Count(Net, "SELECT count(*) FROM source"), 2);
  EXPECT_EQ(Count(Net, "SELECT count(*) FROM regulat"), 1);
  EXPECT_GE(Count(Net, "SELECT count(*) FROM pump"), 2);
  EXPECT_GT(Count(Net, "SELECT count(*) FROM valve"), 100);
  // Count reads whatever single number the query gives, here a diameter and not a number of rows.
  EXPECT_EQ(Count(Net, "SELECT min(DIAM) FROM site"), 50);
  EXPECT_GE(Count(Net, "SELECT max(DIAM) FROM site"), 400);
  // Loads of all three kinds, and consumers that have each.
  EXPECT_GT(Count(Net, "SELECT count(*) FROM consumer WHERE LOADHW > 0"), 50);
  // LOAD is not repeated here: ReferencesWithinEachBaseResolve already requires it to be above
  // zero for every consumer.
  EXPECT_GT(Count(Net, "SELECT count(*) FROM consumer WHERE LOADV > 0"), 0);
  // Calculation parameters the hydraulic calculation reads; the calculation base reached from the network
  // base.
  EXPECT_EQ(Count(Net, "SELECT count(*) FROM compar"), 1);
  EXPECT_EQ(Count(Net, "SELECT count(*) FROM lnode"), 0);
  EXPECT_GT(Count(Town, "SELECT count(*) FROM scrc WHERE VIDOBJ = 1"), 10);
  EXPECT_GT(Count(Names, "SELECT count(*) FROM codcod"), 0);
  EXPECT_EQ(Count(Main, "SELECT count(*) FROM person"), 4);
  // The demo keeps no passwords: the password column stays empty for every person.
  EXPECT_EQ(Count(Main, "SELECT count(*) FROM person WHERE PAROL IS NOT NULL AND PAROL <> ''"), 0);
  // The texts are Russian and come back as they were written.
  EXPECT_EQ(Query(Net, "SELECT NAMENODE FROM node WHERE NUMNODE = 1")[0][0], "ТЭЦ-1 «Северная»");
}

// Each statement repeats a key the generated town already holds, so the rows it names must exist.
// The INSERT from SELECT needs at least one outer node at node 1: with none it would insert
// nothing and succeed, and the test would fail.
TEST_F(DemoTownTest, KeysRefuseDuplicates) {
  // The key constraints are in the schema, not only in the generator's numbering.
  const char* duplicates[][2] = {{"4", "INSERT INTO node (NUMNODE, NAMENODE) VALUES (1, 'x')"},
                                 {"4",
                                  "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT) SELECT NUMNODE, NBRANCH, "
                                  "NODEXT FROM nodext WHERE NUMNODE = 1"},
                                 {"14", "INSERT INTO scr (VIDOBJ, NUM) VALUES (3, 1)"},
                                 {"6", "INSERT INTO nregion (NUMREG, GRUPREG) VALUES (10, 4)"}};
  for (auto& d : duplicates) {
    demo::Connection& c = Db(std::stoi(d[0]));
    EXPECT_FALSE(c.Execute(d[1])) << d[1];
    // 23000 is the SQLSTATE of an integrity constraint violation. Without this check a misspelt
    // table or column would also count as a refusal.
    EXPECT_NE(c.Error().find("23000"), std::string::npos) << c.Error();
  }
}

// The real tables of each base are the yardstick: each is looked up in the meta base by name and
// group, then in the main base by name and base number. A table added to a schema therefore needs
// both descriptions.
TEST_F(DemoTownTest, MetaDescriptionCoversEveryTableOfTheRegion) {
  for (const demo::DemoBase& b : demo::DemoBases()) {
    std::vector<std::string> tables;
    // Without the list of tables nothing below can be checked, so a failure ends the whole test,
    // not only this base.
    ASSERT_TRUE(Db(std::string(b.dsn)).Tables(tables)) << b.dsn;
    for (const std::string& t : tables) {
      // rfind with position 0 matches only at the start of the name, so the tables that hold the
      // description are skipped and a name with Meta further in is not.
      if (t.rfind("Meta", 0) == 0) continue;
      std::string where = "TableName = '" + t + "' AND BaseType = " + std::to_string(b.group);
      // Bases of the same group share one description, so the count stays 1 although the region
      // has a network base for each system.
      EXPECT_EQ(Count(Meta, "SELECT count(*) FROM MetaTable WHERE " + where), 1) << b.dsn << " " << t;
      std::vector<demo::ColumnInfo> cols;
      ASSERT_TRUE(Db(std::string(b.dsn)).Columns(t, cols));
      // The prefix "m." qualifies only TableName, the first column in where. BaseType stays
      // unqualified, so it must not also become a column of MetaField, and TableName must stay
      // first. A table of 12 columns needs 12 field rows.
      EXPECT_EQ(Count(Meta, std::string("SELECT count(*) FROM MetaField f INNER JOIN MetaTable m ON "
                                        "f.Table_ID = m.Table_ID WHERE ") +
                                "m." + where),
                long(cols.size()))
          << b.dsn << " " << t;
      // The per-region copy in the main base carries the base's number.
      EXPECT_EQ(Count(Main, "SELECT count(*) FROM MetaTable WHERE TableName = '" + t +
                                "' AND NUMREG = " + std::to_string(b.number)),
                1)
          << b.dsn << " " << t;
    }
  }
  // The first query finds the foreign field by the outer join and the table's own field by NOT
  // EXISTS; either one missing reports the relation. In the second, AND binds tighter than OR, so
  // the null test stands in both halves to let unclassified fields pass.
  const Check checks[] = {
      {Meta, "relations join described fields of described tables",
       "SELECT count(*) FROM (MetaRelation r INNER JOIN MetaRelationField k ON r.Relation_ID = "
       "k.Relation_ID) "
       "LEFT JOIN MetaField f ON f.Table_ID = r.ForeignTable_ID AND f.Field_ID = k.ForeignField_ID "
       "WHERE f.Field_ID IS NULL OR NOT EXISTS (SELECT 1 FROM MetaField g WHERE g.Table_ID = r.Table_ID "
       "AND g.Field_ID = k.Field_ID)"},
      {Meta, "classified fields name classifiers with values",
       "SELECT count(*) FROM MetaField f WHERE ClassID IS NOT NULL AND NOT EXISTS "
       "(SELECT 1 FROM MetaGlobNam n WHERE n.ClassID = f.ClassID) OR (ClassID IS NOT NULL AND NOT EXISTS "
       "(SELECT 1 FROM MetaGlobTit t WHERE t.ClassID = f.ClassID))"},
  };
  for (const Check& c : checks) EXPECT_EQ(Count(c.group, c.sql), 0) << c.what;
  // The two rules above also hold on empty tables; these lower bounds make sure there was
  // something to check.
  EXPECT_GT(Count(Meta, "SELECT count(*) FROM MetaField WHERE ClassID IS NOT NULL"), 0);
  EXPECT_GT(Count(Meta, "SELECT count(*) FROM MetaRelation"), 10);
}

// The outer joins keep edges without a valve, and the WHERE lets through either a state with
// WHATEQ 1 and NECCOND 1 or no state at all. With three edges and a valve on one, that edge passes
// by the first half and the other two by the second, giving three rows.
TEST_F(DemoTownTest, MapStateColouringFindsEveryEdgeWithItsValveState) {
  // The map's query of the states of the valves on the edges, as it sends it to the network base.
  std::string sql =
      "SELECT edge.NEDGE, node.NUMNODE, stateqp.WHATEQ, stateqp.STATEC, COLOR, SQX, SQY, corresp.TYPESCR, "
      "corresp.TYPENODE, corresp.INVALV, corresp.SIZNODE, edge.FCODEDGE "
      "FROM (corresp\nINNER JOIN node ON corresp.TYPENODE=node.TYPENODE)\nINNER JOIN (((edge\n"
      "LEFT JOIN valve ON edge.NEDGE=valve.NEDGE)\nLEFT JOIN stateqp ON valve.NUMNODE=stateqp.NUMNODE AND "
      "valve.NAMOBJ=stateqp.NAMOBJ) \nLEFT JOIN eqstate ON stateqp.STATEC = eqstate.STATE) ON node.NUMNODE = "
      "edge.NUMNODE WHERE ((stateqp.WHATEQ=1 AND eqstate.NECCOND=1) OR (stateqp.WHATEQ Is Null AND "
      "eqstate.NECCOND Is Null)) ORDER BY edge.NEDGE";
  demo::Rows rows = Query(Net, sql);
  // One row for each edge: a second matching state on an edge would add a row, and a valve state
  // that fails the condition would lose its edge.
  EXPECT_EQ(long(rows.size()), Count(Net, "SELECT count(*) FROM edge"));
  long valves = 0, closed = 0;
  for (auto& r : rows) {
    // Rows are read by position in the SELECT list: 0 is NEDGE, 2 WHATEQ, 3 STATEC, 4 COLOR and 9
    // INVALV. A column put in before these shifts the indexes used here.
    if (r[2] == "1") ++valves;
    if (r[3] == "2") {
      ++closed;
      // Values come back as text, so the expected colour is written in decimal: 0x0000FF becomes
      // "255".
      EXPECT_EQ(r[4], std::to_string(0x0000FF)) << "closed valve on edge " << r[0];
    }
    // Drawing codes of nodes with inner edges are in-valve codes.
    EXPECT_TRUE(r[9] == "0" || r[9] == "1") << r[9];
  }
  EXPECT_EQ(valves, Count(Net, "SELECT count(*) FROM valve"));
  // The states joined from stateqp have to agree with the valves' own SOST, where 2 is closed as
  // well.
  EXPECT_EQ(closed, Count(Net, "SELECT count(*) FROM valve WHERE SOST = 2"));
  // With no closed valve the colour check in the loop would never run.
  EXPECT_GT(closed, 0);
}
