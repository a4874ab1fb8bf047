// Keys of a table read from, and changed in, the CREATE TABLE text SQLite keeps for it. SQLite keeps
// primary and foreign keys with the table, so dropping or adding one means building the table anew
// from a changed text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ulmjet {

// The stored names of a database's tables and views with their columns, for an engine whose names
// match only as written: statements name them in any case, as Access lets them.
struct StoredNames {
  struct Table {
    std::string name;
    std::vector<std::string> columns;
    bool view = false;  // a view (a linked table, a stored query): its rows have no address
  };
  std::vector<Table> tables;
};

struct TableKey {
  bool primary = false;  // primary key, else foreign key
  std::string name;      // the name it was declared with ("" when none)
  std::vector<std::string> columns;
  std::string refTable;  // foreign key: the table it refers to
  std::vector<std::string> refColumns;
};

// The primary and foreign keys that a CREATE TABLE text declares, in the order of the text.
std::vector<TableKey> DeclaredKeys(std::string_view createSql);

// The name a key is known by: its declared name; an unnamed primary key is "PrimaryKey", the n-th
// unnamed foreign key (counted from 1 among the foreign keys) "<table>_<refTable>_<n>".
std::string KeyName(const TableKey& key, std::string_view table, int foreignOrdinal);

// The text without the key known by that name (compared without case). False when there is none.
bool DropKeyFromCreate(std::string_view createSql, std::string_view table, std::string_view name,
                       std::string& out);

// The text with a table constraint added at the end of its definitions.
bool AddConstraintToCreate(std::string_view createSql, std::string_view constraintSql, std::string& out);

// The text creating the same table under another name.
bool RenameInCreate(std::string_view createSql, std::string_view newName, std::string& out);

}  // namespace ulmjet
