// Translation results that are not rows: stored-query statements, parameters, external dBase
// tables, DDL as stored, and malformed input.
#include <gtest/gtest.h>

#include "DialectSupport.h"

namespace ulmjet::testing {
namespace {

Translated MustTranslate(const std::string& sql, const std::vector<std::string>& named = {}) {
  Translated t;
  std::string error;
  EXPECT_TRUE(Translate(sql, named, t, error)) << sql << ": " << error;
  return t;
}

TEST(DialectStoredQueries, CreateProcedureKeepsParametersAndBody) {
  Translated t = MustTranslate(
      "CREATE PROCEDURE qNodes ([Node name] TEXT(255), n LONG) AS SELECT * FROM node WHERE NAMENODE=[node "
      "NAME] AND "
      "NUMNODE>n;");
  EXPECT_EQ(t.kind, Translated::CreateProc);
  EXPECT_EQ(t.procName, "qNodes");
  EXPECT_FALSE(t.isView);
  EXPECT_EQ(t.procParams, (std::vector<std::string>{"Node name", "n"}));
  EXPECT_EQ(t.procParamTypes, (std::vector<std::string>{"TEXT(255)", "LONG"}));
  EXPECT_EQ(t.procBody, "SELECT * FROM node WHERE NAMENODE=[node NAME] AND NUMNODE>n");

  // The form the system writes: parameters without parentheses, or none at all.
  t = MustTranslate("CREATE PROCEDURE q2 a SHORT, b DATETIME AS DELETE FROM t WHERE x=a AND d<b");
  EXPECT_EQ(t.procParams, (std::vector<std::string>{"a", "b"}));
  t = MustTranslate("CREATE PROCEDURE updzeroall  AS UPDATE lnode SET HEAD=0");
  EXPECT_TRUE(t.procParams.empty());
  EXPECT_EQ(t.procBody, "UPDATE lnode SET HEAD=0");
}

TEST(DialectStoredQueries, ParametersClauseOfTheBodyDeclaresThem) {
  Translated t = MustTranslate(
      "CREATE PROC q3 AS PARAMETERS [Start] DateTime, Kind Long; SELECT * FROM ev WHERE D>=[start]");
  EXPECT_EQ(t.kind, Translated::CreateProc);
  EXPECT_EQ(t.procParams, (std::vector<std::string>{"Start", "Kind"}));
  EXPECT_EQ(t.procBody, "PARAMETERS [Start] DateTime, Kind Long; SELECT * FROM ev WHERE D>=[start]");

  // Translating the stored body by itself reads its clause too.
  JetDb db;
  db.Access("CREATE TABLE ev (D DATETIME, K LONG)");
  db.Access("INSERT INTO ev VALUES (#1/2/2020#, 1)");
  db.Access("INSERT INTO ev VALUES (#1/3/2020#, 2)");
  EXPECT_EQ(db.Access(t.procBody, {"2020-01-03 00:00:00"}), (Rows{{"2020-01-03 00:00:00", "2"}}));
}

TEST(DialectStoredQueries, ParametersBoundAsTextTakeTheirDeclaredTypes) {
  // Stored queries are called with every parameter bound as text.
  JetDb db;
  db.Access("CREATE TABLE ev (N LONG, D DATETIME, V DOUBLE)");
  db.Access("INSERT INTO ev VALUES (1, #3/15/2020#, 2.5)");
  db.Access("INSERT INTO ev VALUES (2, #3/15/2021#, 10)");
  std::string body = "SELECT N FROM ev WHERE Year(D) = pYear AND V * 2 > pMin AND D >= pFrom";
  std::vector<std::string> names{"pYear", "pMin", "pFrom"};
  Translated t;
  std::string error;
  ASSERT_TRUE(Translate(body, names, {"LONG", "DOUBLE", "DATETIME"}, t, error)) << error;
  ASSERT_EQ(t.statements.size(), 1u);
  EXPECT_EQ(db.Query(t.statements[0], {"2021", "9.5", "1.1.2021"}), (Rows{{"2"}}));
  // The same text without the types compares the year with a text and finds nothing.
  ASSERT_TRUE(Translate(body, names, t, error)) << error;
  EXPECT_EQ(db.Query(t.statements[0], {"2021", "9.5", "2021-01-01 00:00:00"}), Rows{});
  // A PARAMETERS clause declares them in the text itself.
  EXPECT_EQ(
      db.Access("PARAMETERS pYear Short, pMin Single, pFrom DateTime; " + body, {"2020", "1", "#1/1/2020#"}),
      (Rows{{"1"}}));
}

TEST(DialectStoredQueries, ViewsDropsAndCalls) {
  Translated t = MustTranslate("CREATE VIEW vNodes AS SELECT NUMNODE FROM node");
  EXPECT_EQ(t.kind, Translated::CreateProc);
  EXPECT_TRUE(t.isView);
  EXPECT_EQ(t.procBody, "SELECT NUMNODE FROM node");

  struct {
    const char* sql;
    Translated::Kind kind;
    const char* name;
    int args;
    bool view;
  } cases[] = {
      {"DROP PROCEDURE qNodes", Translated::DropProc, "qNodes", 0, false},
      {"DROP VIEW [v Nodes];", Translated::DropProc, "v Nodes", 0, true},
      {"{CALL qNodes(?,?,?)}", Translated::Call, "qNodes", 3, false},
      {"{ CALL [upd RsP1] }", Translated::Call, "upd RsP1", 0, false},
      {"{CALL updzeroall()}", Translated::Call, "updzeroall", 0, false},
  };
  for (const auto& c : cases) {
    Translated r = MustTranslate(c.sql);
    EXPECT_EQ(r.kind, c.kind) << c.sql;
    EXPECT_EQ(r.procName, c.name) << c.sql;
    EXPECT_EQ(r.callArgs, c.args) << c.sql;
    EXPECT_EQ(r.paramCount, c.args) << c.sql;
    EXPECT_EQ(r.isView, c.view) << c.sql;
  }
}

TEST(DialectStoredQueries, NamedParametersBecomeNumberedByDeclaration) {
  JetDb db;
  db.Access("CREATE TABLE node (NUMNODE LONG, NAMENODE TEXT(20), p1 LONG)");
  db.Access("INSERT INTO node VALUES (1, 'A', 5)");
  db.Access("INSERT INTO node VALUES (2, 'b', 6)");
  db.Access("INSERT INTO node VALUES (3, 'B', 7)");
  // Bare and bracketed, any case; a qualified column of the same name stays a column.
  std::string body =
      "SELECT NUMNODE FROM node WHERE NAMENODE=[Name] AND NUMNODE>=MinNum AND node.p1 >= [p1] ORDER BY "
      "NUMNODE";
  Translated t = MustTranslate(body, {"minnum", "NAME", "P1"});
  ASSERT_EQ(t.statements.size(), 1u);
  EXPECT_NE(t.statements[0].find("?2"), std::string::npos);
  EXPECT_EQ(db.Access(body, {"2", "B", "6"}, {"minnum", "NAME", "P1"}), (Rows{{"2"}, {"3"}}));
}

TEST(DialectStoredQueries, BadBodyIsRefusedAtCreation) {
  Translated t;
  std::string error;
  EXPECT_FALSE(Translate("CREATE PROCEDURE q (a LONG) AS SELECT * FROM t WHERE x = 'open", {}, t, error));
  EXPECT_NE(error.find("unterminated string"), std::string::npos) << error;
  EXPECT_FALSE(Translate("CREATE VIEW v (a LONG) AS", {}, t, error));
  EXPECT_FALSE(Translate("{CALL q(1, 2)}", {}, t, error));
  EXPECT_NE(error.find("? markers"), std::string::npos) << error;
  EXPECT_FALSE(Translate("{CALL q(?,?}", {}, t, error));
  EXPECT_FALSE(Translate("SELECT * FROM ({CALL q})", {}, t, error));
}

TEST(DialectStoredQueries, ACountOverAQueryReadsItWithoutItsLastOrderBy) {
  size_t from = 0, to = 0;
  const std::string count = "SELECT Count(*) AS [VALUE] FROM [q];";
  ASSERT_TRUE(CountOverName(count, from, to));
  EXPECT_EQ(count.substr(from, to - from), "[q]");
  EXPECT_TRUE(CountOverName("select count(*) from q", from, to));
  for (const char* other :
       {"SELECT Count(*) FROM q WHERE a = 1", "SELECT Count(a) FROM q", "SELECT Count(*), 1 FROM q",
        "SELECT Count(*) FROM q, r", "SELECT Count(*) FROM (SELECT a FROM q)", "SELECT * FROM q"})
    EXPECT_FALSE(CountOverName(other, from, to)) << other;
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT a, b FROM t WHERE a > 1 ORDER BY b DESC, a", "SELECT a, b FROM t WHERE a > 1"},
      {"SELECT a FROM t ORDER BY a;", "SELECT a FROM t"},
      {"SELECT a FROM t WHERE b <> ' ORDER BY a' ORDER BY [order by]",
       "SELECT a FROM t WHERE b <> ' ORDER BY a'"},
      {"SELECT a FROM t WHERE a IN (SELECT TOP 2 a FROM t ORDER BY a) ORDER BY a",
       "SELECT a FROM t WHERE a IN (SELECT TOP 2 a FROM t ORDER BY a)"},
      // The order chooses the rows, belongs to a subquery or a text, or the statement is no plain SELECT.
      {"SELECT TOP 2 a FROM t ORDER BY a", ""},
      {"SELECT TOP 10 PERCENT a FROM t ORDER BY a", ""},
      {"SELECT a FROM t WHERE a IN (SELECT TOP 2 a FROM t ORDER BY a)", ""},
      {"SELECT a FROM t WHERE b = 'x ORDER BY a'", ""},
      {"SELECT a FROM t UNION SELECT a FROM u ORDER BY a", ""},
      {"SELECT a INTO n FROM t ORDER BY a", ""},
      {"UPDATE t SET a = 1", ""},
      {"TRANSFORM Sum(a) SELECT b FROM t GROUP BY b ORDER BY b PIVOT c", ""},
      {"SELECT a FROM t ORDER BY a; SELECT b FROM t ORDER BY b", ""},
  };
  for (const auto& [body, cut] : cases) EXPECT_EQ(WithoutTrailingOrder(body), cut) << body;
}

TEST(DialectParameters, PositionalMarkersAreNumberedInTextOrder) {
  // A joined UPDATE moves its SET values in front of the join; numbered markers keep each value
  // bound to its own place.
  JetDb db;
  db.Access("CREATE TABLE a (K LONG, V LONG)");
  db.Access("CREATE TABLE b (K LONG, W LONG)");
  db.Access("INSERT INTO a VALUES (1, 0)");
  db.Access("INSERT INTO a VALUES (2, 0)");
  db.Access("INSERT INTO b VALUES (1, 10)");
  db.Access("INSERT INTO b VALUES (2, 20)");
  Translated t =
      MustTranslate("UPDATE a INNER JOIN b ON a.K = b.K AND b.W > ? SET a.V = b.W + ? WHERE a.K <= ?");
  EXPECT_EQ(t.paramCount, 3);
  db.Access("UPDATE a INNER JOIN b ON a.K = b.K AND b.W > ? SET a.V = b.W + ? WHERE a.K <= ?",
            {"5", "1", "2"});
  EXPECT_EQ(db.Access("SELECT K, V FROM a ORDER BY K"), (Rows{{"1", "11"}, {"2", "21"}}));
}

TEST(DialectParameters, JoinedUpdateOfTwoTablesReadsTheValuesBeforeEitherChanges) {
  JetDb db;
  db.Access("CREATE TABLE a (K LONG, V LONG)");
  db.Access("CREATE TABLE b (K LONG, W LONG)");
  db.Access("INSERT INTO a VALUES (1, 0)");
  db.Access("INSERT INTO b VALUES (1, 10)");
  db.Access("INSERT INTO b VALUES (2, 20)");
  db.Access("UPDATE a INNER JOIN b ON a.K = b.K SET b.W = ?, a.V = b.W + 1 WHERE b.W > ?", {"0", "5"});
  EXPECT_EQ(db.Access("SELECT K, V FROM a"), (Rows{{"1", "11"}}));
  EXPECT_EQ(db.Access("SELECT K, W FROM b ORDER BY K"), (Rows{{"1", "0"}, {"2", "20"}}));
  EXPECT_EQ(db.Query("SELECT count(*) FROM temp.sqlite_master"), (Rows{{"0"}}));
}

TEST(DialectExternalTables, DbaseReferencesBecomeTemporaryTables) {
  Translated t = MustTranslate(
      "UPDATE [MotorCoorArchiv]\nINNER JOIN  [dBase III; database=.\\].[MCA] ON "
      "[MotorCoorArchiv].[DateTimeTake]=CDate([MCA].[DTT]) SET "
      "[MotorCoorArchiv].[PrevValueTake1]=[MCA].[V1P]");
  ASSERT_EQ(t.externals.size(), 1u);
  EXPECT_EQ(t.externals[0].folder, ".");
  EXPECT_EQ(t.externals[0].file, "MCA");
  ASSERT_EQ(t.statements.size(), 1u);
  EXPECT_NE(t.statements[0].find("temp.\"" + t.externals[0].tempName + "\" AS \"MCA\""), std::string::npos)
      << t.statements[0];

  // File name with its extension and an alias; the same file twice is loaded once.
  t = MustTranslate(
      "INSERT INTO lnode(LNODE,NUMNODE) SELECT LnCopt.LNODE, LnCopt.NUMNODE FROM [dBase III; "
      "database=C:\\work\\].LnCopt.dbf AS LnCopt INNER JOIN [dBase III; database=C:\\WORK\\].lncopt.dbf AS B "
      "ON "
      "LnCopt.LNODE = B.LNODE");
  ASSERT_EQ(t.externals.size(), 1u);
  EXPECT_EQ(t.externals[0].folder, "C:\\work");
  EXPECT_EQ(t.externals[0].file, "LnCopt.dbf");

  // Distinct statements get distinct temporary tables.
  Translated u = MustTranslate("SELECT * FROM [dBase III; database=C:\\work\\].LnCopt.dbf");
  ASSERT_EQ(u.externals.size(), 1u);
  EXPECT_NE(u.externals[0].tempName, t.externals[0].tempName);

  // Writing to the file would only change the statement's copy: refused.
  for (const char* sql : {"INSERT INTO [dBase III; database=C:\\w\\].[X] (A) VALUES (1)",
                          "SELECT * INTO [dBase III; database=C:\\w\\].[X] FROM t",
                          "UPDATE [dBase III; database=C:\\w\\].[X] SET A = 1",
                          "DELETE * FROM [dBase III; database=C:\\w\\].[X] WHERE A = 1",
                          "UPDATE t INNER JOIN [dBase III; database=C:\\w\\].[X] ON t.K = X.K SET X.A = 1"}) {
    Translated r;
    std::string error;
    EXPECT_FALSE(Translate(sql, {}, r, error)) << sql;
    EXPECT_NE(error.find("read only"), std::string::npos) << sql << ": " << error;
  }

  // An index on the file has nothing to do (the table lives for one statement), but the file is
  // read and the columns named are selected from it, so that a wrong one is an error.
  u = MustTranslate("CREATE INDEX LNODE ON [dBase III; database=C:\\work\\].LnCopt.dbf(LNODE)");
  ASSERT_EQ(u.externals.size(), 1u);
  ASSERT_EQ(u.statements.size(), 1u);
  EXPECT_EQ(u.statements[0], "SELECT LNODE FROM temp.\"" + u.externals[0].tempName + "\" WHERE 0");
  for (const char* sql : {"CREATE INDEX LNODE ON [dBase III; database=C:\\work\\].LnCopt.dbf(LNODE",
                          "CREATE INDEX LNODE ON [dBase III; database=C:\\work\\].LnCopt.dbf LNODE)",
                          "CREATE INDEX ON [dBase III; database=C:\\work\\].LnCopt.dbf(LNODE)",
                          "CREATE INDEX LNODE ON [dBase III; database=C:\\work\\].LnCopt.dbf()"}) {
    Translated r;
    std::string error;
    EXPECT_FALSE(Translate(sql, {}, r, error)) << sql;
  }
}

TEST(DialectDefinitions, AccessTypesBecomeDeclaredTypesTheCatalogueReads) {
  JetDb db;
  db.Access(
      "CREATE TABLE [TpDrawLine] ([TYPBLINE] BYTE, [NAMEOBJ] VARCHAR (50), [ICOLBOUM] INTEGER, S SHORT, L "
      "LONG, "
      "R SINGLE, D DOUBLE, C CURRENCY, T DATETIME, B YESNO, M MEMO, X LONGBINARY, Z TEXT);");
  db.Access("ALTER TABLE TpDrawLine ADD DiamEdge single");
  db.Access("ALTER TABLE TpDrawLine ADD COLUMN RASTERPATH TEXT(255)");
  Rows cols = db.Query("SELECT name, type FROM pragma_table_info('TpDrawLine')");
  EXPECT_EQ(cols, (Rows{{"TYPBLINE", "BYTE"},
                        {"NAMEOBJ", "VARCHAR(50)"},
                        {"ICOLBOUM", "INTEGER"},
                        {"S", "SMALLINT"},
                        {"L", "INTEGER"},
                        {"R", "REAL"},
                        {"D", "DOUBLE"},
                        {"C", "CURRENCY"},
                        {"T", "DATETIME"},
                        {"B", "BIT"},
                        {"M", "LONGCHAR"},
                        {"X", "LONGBINARY"},
                        {"Z", "VARCHAR(255)"},
                        {"DiamEdge", "REAL"},
                        {"RASTERPATH", "VARCHAR(255)"}}));
  // Text columns compare without case; a memo keeps digits as text.
  db.Access("INSERT INTO TpDrawLine (NAMEOBJ, M, RASTERPATH) VALUES ('Линия', '007', 'C:\\Maps')");
  EXPECT_EQ(db.Access("SELECT M FROM TpDrawLine WHERE NAMEOBJ = 'ЛИНИЯ' AND RASTERPATH = 'c:\\maps'"),
            (Rows{{"007"}}));
  db.Access("ALTER TABLE TpDrawLine DROP COLUMN DiamEdge");
  EXPECT_EQ(db.Query("SELECT count(*) FROM pragma_table_info('TpDrawLine')"), (Rows{{"14"}}));
}

TEST(DialectDefinitions, KeysAndReferencesAreKept) {
  JetDb db;
  db.Access("CREATE TABLE parent (ID LONG CONSTRAINT pk PRIMARY KEY, NAME TEXT(20) NOT NULL)");
  db.Access(
      "CREATE TABLE child (ID COUNTER, P LONG CONSTRAINT fk1 REFERENCES parent (ID), Q LONG, "
      "CONSTRAINT pkc PRIMARY KEY (ID), CONSTRAINT fk2 FOREIGN KEY (Q) REFERENCES parent (ID))");
  EXPECT_EQ(db.Query("SELECT \"from\", \"table\", \"to\" FROM pragma_foreign_key_list('child') ORDER BY 1"),
            (Rows{{"P", "parent", "ID"}, {"Q", "parent", "ID"}}));
  EXPECT_EQ(db.Query("SELECT name, pk, \"notnull\" FROM pragma_table_info('parent')"),
            (Rows{{"ID", "1", "0"}, {"NAME", "0", "1"}}));
  EXPECT_EQ(db.Query("SELECT name FROM pragma_table_info('child') WHERE pk = 1"), (Rows{{"ID"}}));
}

TEST(DialectDefinitions, IndexesBelongToTheirTable) {
  JetDb db;
  db.Access("CREATE TABLE nodxtcop(NUMNODE LONG, NODEXT LONG, LNODE LONG)");
  db.Access("CREATE TABLE nodxtco2(NUMNODE LONG, NODEXT LONG, LNODE LONG)");
  // The same index name on two tables, as Access allows.
  db.Access("CREATE UNIQUE INDEX n ON nodxtcop(NUMNODE,NODEXT)");
  db.Access("CREATE UNIQUE INDEX n ON nodxtco2(NUMNODE,NODEXT) WITH IGNORE NULL");
  db.Access("INSERT INTO nodxtcop VALUES (1, 1, 5)");
  std::string error;
  Translated t = MustTranslate("INSERT INTO nodxtcop VALUES (1, 1, 6)");
  db.Query(t.statements[0], {}, &error);
  EXPECT_NE(error.find("UNIQUE"), std::string::npos) << error;
  // Null keys are left out of an IGNORE NULL index.
  db.Access("INSERT INTO nodxtco2 VALUES (Null, 1, 5)");
  db.Access("INSERT INTO nodxtco2 VALUES (Null, 1, 6)");
  db.Access("DROP INDEX n ON nodxtcop");
  db.Access("INSERT INTO nodxtcop VALUES (1, 1, 6)");
  db.Access("DROP INDEX [nodxtco2].[n]");
  EXPECT_EQ(db.Query("SELECT count(*) FROM sqlite_master WHERE type = 'index'"), (Rows{{"0"}}));

  // Named constraints added and dropped by name.
  db.Access("ALTER TABLE nodxtcop ADD CONSTRAINT uq UNIQUE (LNODE)");
  db.Query(MustTranslate("INSERT INTO nodxtcop VALUES (9, 9, 5)").statements[0], {}, &error);
  EXPECT_NE(error.find("UNIQUE"), std::string::npos);
  // Dropping a constraint by name, and adding keys, is left to the driver, which knows whether the
  // name is an index or a key of the table.
  Translated drop = MustTranslate("ALTER TABLE [nodxtcop] DROP CONSTRAINT [uq];");
  EXPECT_EQ(drop.kind, Translated::AlterKey);
  EXPECT_EQ(drop.keyTable + "/" + drop.keyName + "/" + drop.keySql, "nodxtcop/uq/");
  Translated pk = MustTranslate("ALTER TABLE t ADD CONSTRAINT [pk t] PRIMARY KEY (a, [b c])");
  EXPECT_EQ(pk.keySql, "CONSTRAINT \"pk t\" PRIMARY KEY(a, \"b c\")");
  EXPECT_TRUE(pk.keyPrimary);
  Translated fk = MustTranslate("ALTER TABLE t ADD CONSTRAINT r FOREIGN KEY (a) REFERENCES [u] (b)");
  EXPECT_EQ(fk.keySql, "CONSTRAINT \"r\" FOREIGN KEY(a) REFERENCES \"u\"(b)");
  EXPECT_FALSE(fk.keyPrimary);
  EXPECT_EQ(IndexAccessName(IndexStorageName("nodxtcop", "n")), "n");
}

TEST(DialectInserts, ARowWhoseKeyIsHeldIsWrittenOverThatRowOrLeftOut) {
  JetDb db;
  db.Access("CREATE TABLE o (K LONG NOT NULL, N LONG NOT NULL, A DOUBLE, B TEXT(20), CONSTRAINT pk PRIMARY KEY (K, N))");
  db.Access("INSERT INTO o VALUES (1, 1, 1.5, 'x')");
  db.Access("INSERT INTO o VALUES (1, 2, 2.5, 'y')");
  const Rows before = db.Query("SELECT rowid FROM o ORDER BY N");
  // Over the row of its key: every column set is the new row's, one the insert does not name at its
  // default, as in a row inserted anew; the old row's place is kept.
  db.Access("INSERT INTO o (K, [N], A) VALUES (1, 1, 9), (1, 3, 7) "
            "ON CONFLICT (K, [N]) DO UPDATE SET [A] = EXCLUDED.[A], b = excluded.B");
  EXPECT_EQ(db.Access("SELECT K, N, A, B FROM o ORDER BY N"),
            (Rows{{"1", "1", "9.0", "NULL"}, {"1", "2", "2.5", "y"}, {"1", "3", "7.0", "NULL"}}));
  EXPECT_EQ(db.Query("SELECT rowid FROM o WHERE N < 3 ORDER BY N"), before);
  db.Access("INSERT INTO o VALUES (1, 2, 0, 'z'), (1, 4, 0, 'w') ON CONFLICT (K, N) DO NOTHING");
  EXPECT_EQ(db.Access("SELECT N, A, B FROM o WHERE N IN (2, 4) ORDER BY N"), (Rows{{"2", "2.5", "y"}, {"4", "0.0", "w"}}));
  // A key no unique index holds is the engine's error, as is a row that breaks another rule.
  EXPECT_NE(db.AccessError("INSERT INTO o VALUES (1, 5, 0, 'v') ON CONFLICT (K) DO NOTHING"), "");

  // Only the plain forms are taken; the server is not given the clause.
  for (const char* sql : {
           "INSERT INTO o VALUES (1, 1, 0, 'a') ON CONFLICT (K, N) DO UPDATE SET A = A + 1",
           "INSERT INTO o VALUES (1, 1, 0, 'a') ON CONFLICT (K, N) DO UPDATE SET A = EXCLUDED.B",
           "INSERT INTO o VALUES (1, 1, 0, 'a') ON CONFLICT DO NOTHING",
           "INSERT INTO o VALUES (1, 1, 0, 'a') ON CONFLICT (K, N) DO",
           "INSERT INTO o VALUES (1, 1, 0, 'a') ON CONFLICT (K, N + 1) DO NOTHING",
           "INSERT INTO o SELECT * FROM o ON CONFLICT (K, N) DO NOTHING",
       }) {
    Translated t;
    std::string error;
    EXPECT_FALSE(Translate(sql, {}, t, error)) << sql;
    EXPECT_NE(error.find("ON CONFLICT"), std::string::npos) << sql << " -> " << error;
  }
  Translated t;
  std::string error;
  bool unsupported = false;
  EXPECT_FALSE(TranslatePg("INSERT INTO o VALUES (1, 1, 0, 'a') ON CONFLICT (K, N) DO NOTHING", t, error, unsupported));
  EXPECT_TRUE(unsupported) << error;
}

TEST(DialectErrors, MalformedStatementsAreRefusedWithAMessage) {
  struct {
    const char* sql;
    const char* message;
  } cases[] = {
      {"SELECT 'abc FROM t", "unterminated string"},
      {"SELECT \"abc FROM t", "unterminated string"},
      {"SELECT [a FROM t", "unterminated name"},
      {"SELECT * FROM t WHERE d = #1/2/2020", "unterminated date"},
      {"SELECT * FROM t WHERE d = #13/45/2020#", "invalid date"},
      {"SELECT (a FROM t", "missing ')'"},
      {"SELECT a) FROM t", "unbalanced ')'"},
      {"SELECT IIf(a, 1) FROM t", "IIf takes three arguments"},
      {"SELECT a & FROM t", "needs an operand"},
      {"SELECT 1; DROP TABLE t", "after the end"},
      {"CREATE TABLE t (a WIDGET)", "unknown column type"},
      {"UPDATE t WHERE a = 1", "UPDATE needs SET"},
      {"DELETE t", "DELETE needs FROM"},
      // The dialect has no comments: what looks like one is read as operators.
      {"SELECT * FROM t /* open", "needs an operand"},
      {"SELECT * FROM t WHERE a = 1 /* x */", "needs an operand"},
      {"SELECT a /* note */ FROM t", "needs an operand"},
      {"SELECT * FROM t WHERE d = #2020-01-01 10:00:00.5#", "invalid date"},
      // The table named before the columns or the star is a table of the statement.
      {"DELETE consumer.* FROM node WHERE NUMNODE < 5", "not in its FROM part"},
      {"DELETE c.* FROM node AS n WHERE NUMNODE < 5", "not in its FROM part"},
      {"UPDATE node SET consumer.GEOHNODE = 1 WHERE NUMNODE = 3", "not joined"},
      {"SELECT {x 1} FROM t", "unknown escape"},
      {"SELECT * FROM t WHERE a IN (SELECT * INTO u FROM v)", "INTO"},
      {"UPDATE a INNER JOIN b ON a.k = b.k SET c.x = 1", "not joined"},
      {"   ;", "empty"},
      {"SELECT a FROM t WHERE b = 1e", "invalid number"},
      {"ALTER TABLE t ALTER COLUMN a LONG", "not supported"},
      // A statement cut short after WHERE must not change every row.
      {"UPDATE site SET RES = 1 WHERE ", "WHERE needs a condition"},
      {"DELETE FROM site WHERE", "WHERE needs a condition"},
      {"UPDATE a INNER JOIN b ON a.k = b.k SET a.x = 1 WHERE", "WHERE needs a condition"},
  };
  // Nesting that would exhaust the stack.
  std::string deep = "SELECT " + std::string(100000, '(') + "1" + std::string(100000, ')');
  Translated t;
  std::string error;
  EXPECT_FALSE(Translate(deep, {}, t, error));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
  EXPECT_TRUE(Translate("SELECT " + std::string(100, '(') + "1" + std::string(100, ')'), {}, t, error))
      << error;
  for (const auto& c : cases) {
    Translated t;
    std::string error;
    EXPECT_FALSE(Translate(c.sql, {}, t, error)) << c.sql;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.sql << " -> " << error;
    EXPECT_TRUE(t.statements.empty()) << c.sql;
  }
}

// Long chains of one operator are one call, not a call in a call for each operator: they run as
// far as the database's own limits go, and one too long for those is refused with a message.
TEST(DialectErrors, LongOperatorChainsRunAndOverlongOnesAreRefused) {
  JetDb db;
  db.Access("CREATE TABLE t (a LONG, b TEXT(10))");
  db.Access("INSERT INTO t VALUES (3, 'x')");
  std::string sum = "a", cat = "b";
  long expected = 3;
  for (int k = 1; k < 600; ++k) {
    sum += k % 3 == 0 ? " - a" : " + a";
    expected += k % 3 == 0 ? -3 : 3;
    cat += " & b";
  }
  EXPECT_EQ(db.Access("SELECT " + sum + " FROM t"), (Rows{{std::to_string(expected)}}));
  EXPECT_EQ(db.Access("SELECT Len(" + cat + ") FROM t"), (Rows{{"600"}}));
  // Texts and dates are taken from the left, as the operators go: '1' + '2' + 3 is 15.
  EXPECT_EQ(db.Access("SELECT '1' + '2' + 3, 'x' + 'y' + 'z', #2020-01-01# + 1 - 1 + 2 FROM t"),
            (Rows{{"15", "xyz", "2020-01-03 00:00:00"}}));
  // A chain far beyond what the database takes, and one nested too deeply: a message, no crash.
  std::string huge = "SELECT 1", nested = "SELECT ";
  for (int k = 0; k < 30000; ++k) huge += "+1";
  for (int k = 0; k < 250; ++k) nested += "(1+";
  nested += "1" + std::string(250, ')');
  for (const std::string& sql : {huge, nested}) {
    Translated t;
    std::string error;
    if (Translate(sql, {}, t, error)) {
      ASSERT_EQ(t.statements.size(), 1u);
      db.Query(t.statements[0], {}, &error);
    }
    EXPECT_FALSE(error.empty()) << sql.substr(0, 40);
  }
  // The server's translation writes each operator as a call of its own: refused as too deep.
  {
    Translated t;
    std::string error;
    bool unsupported = false;
    EXPECT_FALSE(TranslatePg(huge, t, error, unsupported));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
  }
  // Every part of a compound select is translated once: two thousand parts are no burden.
  std::string parts = "SELECT a FROM t";
  for (int k = 1; k < 2000; ++k) parts += " UNION SELECT a + " + std::to_string(k) + " FROM t";
  Translated t;
  std::string error;
  EXPECT_TRUE(Translate(parts, {}, t, error)) << error;
  std::string some = "SELECT a FROM t";
  for (int k = 1; k < 300; ++k) some += " UNION ALL SELECT a FROM t";
  EXPECT_EQ(db.Access("SELECT count(*) FROM (" + some + ")"), (Rows{{"300"}}));
}

TEST(DialectTokens, QuotesInsideLiteralsAndNamesAreKept) {
  JetDb db;
  db.Access("CREATE TABLE [Odd Name] ([a\"b] TEXT(20))");
  db.Access("INSERT INTO [Odd Name] VALUES (\"it's \"\"quoted\"\"\")");
  db.Access("INSERT INTO [Odd Name] VALUES ('-- not a comment; [x] #1/1/2000# ?')");
  EXPECT_EQ(db.Access("SELECT [a\"b] FROM [Odd Name]\nORDER BY 1"),
            (Rows{{"-- not a comment; [x] #1/1/2000# ?"}, {"it's \"quoted\""}}));
}

// "--" is two signs, as in Access: the statement changes the one row it names, to 0 - (-1).
TEST(DialectTokens, TwoMinusSignsAreNoComment) {
  JetDb db;
  db.Access("CREATE TABLE node (NUMNODE LONG, GEOHNODE LONG)");
  db.Access("INSERT INTO node VALUES (1, 5)");
  db.Access("INSERT INTO node VALUES (3, 5)");
  db.Access("UPDATE node SET GEOHNODE = 0 --1 WHERE NUMNODE = 3");
  EXPECT_EQ(db.Access("SELECT NUMNODE, GEOHNODE FROM node ORDER BY NUMNODE"), (Rows{{"1", "5"}, {"3", "1"}}));
  // A table named apart from the statement's own changes nothing.
  Translated t;
  std::string error;
  EXPECT_FALSE(Translate("DELETE consumer.* FROM node WHERE NUMNODE < 5", {}, t, error));
  EXPECT_EQ(db.Access("SELECT count(*) FROM node"), (Rows{{"2"}}));
  // The statement's own table or alias is taken.
  db.Access("DELETE n.* FROM node AS n WHERE n.NUMNODE = 1");
  db.Access("UPDATE node SET node.GEOHNODE = 2 WHERE NUMNODE = 3");
  EXPECT_EQ(db.Access("SELECT NUMNODE, GEOHNODE FROM node"), (Rows{{"3", "2"}}));
}

TEST(DialectTokens, BlanksAroundBracketedNamesAreNotPartOfThem) {
  JetDb db;
  db.Access("CREATE TABLE MetaTable (Field_ID LONG, [Table Name] TEXT(20))");
  db.Access("INSERT INTO [MetaTable  ] ([ Field_ID ], [Table Name ]) VALUES (7, 'node')");
  EXPECT_EQ(db.Access("SELECT [MetaTable  ].[Field_ID ], [ Table Name] FROM [ MetaTable]"), (Rows{{"7", "node"}}));
  // Blanks inside a name stay; a name of blanks only is no name.
  Translated t;
  std::string error;
  EXPECT_FALSE(Translate("SELECT [  ] FROM MetaTable", {}, t, error));
}

}  // namespace
}  // namespace ulmjet::testing
