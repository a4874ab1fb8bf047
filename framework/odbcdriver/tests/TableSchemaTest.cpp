// Reading and changing the keys in the CREATE TABLE texts SQLite keeps.
#include <gtest/gtest.h>

#include "TableSchema.h"

namespace ulmjet {
namespace {

// The one CREATE text is built to mislead a plain search for commas and parentheses: a quoted
// column name holds both, a comment holds a closing parenthesis, a constraint name holds a comma
// and a bracketed table name a space. Each drop starts again from this same text, so no expected
// result depends on an earlier one.
TEST(TableSchema, KeysAreFoundAndDroppedByName) {
  const std::string create =
      "CREATE TABLE \"t\" (\"a, (b)\" INTEGER /* a, comment ) */ NOT NULL, "
      "c INTEGER REFERENCES u (x) ON DELETE CASCADE NOT DEFERRABLE DEFAULT 3, "
      "d VARCHAR(10) COLLATE JETNOCASE CONSTRAINT \"d,u\" REFERENCES [v w] NOT NULL, "
      "CONSTRAINT pk PRIMARY KEY (\"a, (b)\", c), "
      "FOREIGN KEY (d, c) REFERENCES u (y, x), CHECK (c > 0))";
  std::vector<TableKey> keys = DeclaredKeys(create);
  // Two keys are declared on columns and two at table level; CHECK is not a key. ASSERT stops the
  // test here because the lines below index up to keys[3].
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].refTable + "/" + keys[0].columns[0] + "/" + keys[0].refColumns[0], "u/c/x");
  EXPECT_EQ(keys[1].name + "/" + keys[1].refTable, "d,u/v w");
  EXPECT_TRUE(keys[2].primary);
  EXPECT_EQ(keys[2].columns, (std::vector<std::string>{"a, (b)", "c"}));
  EXPECT_EQ(keys[3].columns, (std::vector<std::string>{"d", "c"}));
  // Unnamed foreign keys are numbered among the foreign keys in the order of the text.
  EXPECT_EQ(KeyName(keys[0], "t", 1), "t_u_1");
  // keys[3] is the fourth key but the third foreign one, since the primary key is not counted. The
  // named key "d,u" still takes number 2.
  EXPECT_EQ(KeyName(keys[3], "t", 3), "t_u_3");
  EXPECT_EQ(KeyName(TableKey{true}, "t", 0), "PrimaryKey");

  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"T_U_1",
       "CREATE TABLE \"t\" (\"a, (b)\" INTEGER /* a, comment ) */ NOT NULL, c INTEGER DEFAULT 3, "
       "d VARCHAR(10) COLLATE JETNOCASE CONSTRAINT \"d,u\" REFERENCES [v w] NOT NULL, "
       "CONSTRAINT pk PRIMARY KEY (\"a, (b)\", c), FOREIGN KEY (d, c) REFERENCES u (y, x), CHECK (c > 0))"},
      {"d,u",
       "CREATE TABLE \"t\" (\"a, (b)\" INTEGER /* a, comment ) */ NOT NULL, "
       "c INTEGER REFERENCES u (x) ON DELETE CASCADE NOT DEFERRABLE DEFAULT 3, "
       "d VARCHAR(10) COLLATE JETNOCASE NOT NULL, CONSTRAINT pk PRIMARY KEY (\"a, (b)\", c), "
       "FOREIGN KEY (d, c) REFERENCES u (y, x), CHECK (c > 0))"},
      {"PK",
       "CREATE TABLE \"t\" (\"a, (b)\" INTEGER /* a, comment ) */ NOT NULL, "
       "c INTEGER REFERENCES u (x) ON DELETE CASCADE NOT DEFERRABLE DEFAULT 3, "
       "d VARCHAR(10) COLLATE JETNOCASE CONSTRAINT \"d,u\" REFERENCES [v w] NOT NULL, "
       "FOREIGN KEY (d, c) REFERENCES u (y, x), CHECK (c > 0))"},
      {"t_u_3",
       "CREATE TABLE \"t\" (\"a, (b)\" INTEGER /* a, comment ) */ NOT NULL, "
       "c INTEGER REFERENCES u (x) ON DELETE CASCADE NOT DEFERRABLE DEFAULT 3, "
       "d VARCHAR(10) COLLATE JETNOCASE CONSTRAINT \"d,u\" REFERENCES [v w] NOT NULL, "
       "CONSTRAINT pk PRIMARY KEY (\"a, (b)\", c), CHECK (c > 0))"},
  };
  // T_U_1 and PK differ in case from the names they match. Dropping a column's key takes its ON
  // DELETE and NOT DEFERRABLE along but leaves DEFAULT 3 and NOT NULL in place.
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(DropKeyFromCreate(create, "t", c.name, out)) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
  std::string out;
  // PrimaryKey is only the name of an unnamed primary key, and this one is called pk.
  EXPECT_FALSE(DropKeyFromCreate(create, "t", "PrimaryKey", out));
  // The second foreign key has a name of its own, so its number does not find it.
  EXPECT_FALSE(DropKeyFromCreate(create, "t", "t_u_2", out));
  // The quoted name never closes, so the text cannot be read and the call returns false.
  EXPECT_FALSE(DropKeyFromCreate("CREATE TABLE \"t (a)", "t", "pk", out));
}

TEST(TableSchema, ConstraintsAddedAndTableRenamed) {
  std::string out;
  ASSERT_TRUE(
      AddConstraintToCreate("CREATE TABLE t (a INTEGER, b TEXT)", "CONSTRAINT \"k\" PRIMARY KEY(a)", out));
  // The constraint goes in as the last item, before the parenthesis that closes the column list.
  EXPECT_EQ(out, "CREATE TABLE t (a INTEGER, b TEXT, CONSTRAINT \"k\" PRIMARY KEY(a))");
  EXPECT_EQ(DeclaredKeys(out).size(), 1u);
  // The new name is passed without quoting; its inner quotes come out doubled.
  ASSERT_TRUE(RenameInCreate("CREATE TABLE \"my \"\"t\"\"\" (a)", "jet_rebuild$my \"t\"", out));
  EXPECT_EQ(out, "CREATE TABLE \"jet_rebuild$my \"\"t\"\"\" (a)");
}

}  // namespace
}  // namespace ulmjet
