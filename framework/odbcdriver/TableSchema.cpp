// Reading and changing the keys of a table in the CREATE TABLE text SQLite keeps for it.
#include "TableSchema.h"

#include <cctype>

namespace ulmjet {

namespace {

// Splits CREATE TABLE text into tokens that remember their byte ranges, finds the definitions and
// keys among them, and makes changed text by joining slices of the original. Every public function
// except KeyName starts with Parse, which runs Scan and fills a Parsed. Its items and cuts are
// positions, so a Parsed is only good together with the very text it was read from. The functions
// that change text write out only when they succeed, and return false for text that Parse rejects.
struct STok {
  enum Type { Word, Name, Str, Punct, Open, Close };
  Type type = Punct;
  size_t b = 0, e = 0;  // byte range in the text
  std::string text;     // a word or an unquoted name
};

// Bytes from 0x80 up count as word characters, so a UTF-8 name stays in one token. Digits do too,
// which makes a number a Word.
bool WordChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}

// Tokens of a SQLite text; false when a quote or comment is not closed.
bool Scan(std::string_view s, std::vector<STok>& out) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      size_t end = s.find("*/", i + 2);
      if (end == std::string_view::npos) return false;
      i = end + 2;
      continue;
    }
    STok t;
    t.b = i;
    if (c == '"' || c == '`' || c == '\'' || c == '[') {
      char close = c == '[' ? ']' : char(c);
      t.type = c == '\'' ? STok::Str : STok::Name;
      ++i;
      for (;;) {
        if (i >= s.size()) return false;
        if (s[i] == close) {
          // A doubled quote stands for one quote character inside the name, so "a""b" reads as
          // a"b. Brackets have no such escape: the first ] ends the name.
          if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
            t.text += close;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        t.text += s[i++];
      }
    } else if (WordChar(c)) {
      t.type = STok::Word;
      while (i < s.size() && WordChar(static_cast<unsigned char>(s[i]))) t.text += s[i++];
    } else {
      t.type = c == '(' ? STok::Open : c == ')' ? STok::Close : STok::Punct;
      t.text = std::string(1, char(c));
      ++i;
    }
    t.e = i;
    out.push_back(std::move(t));
  }
  return true;
}

// kw must be given in upper case. Only bare words match, so a column quoted as "PRIMARY" is not
// taken for the keyword.
bool Kw(const STok& t, const char* kw) {
  if (t.type != STok::Word) return false;
  size_t i = 0;
  for (; kw[i]; ++i)
    if (i >= t.text.size() || std::toupper(static_cast<unsigned char>(t.text[i])) != kw[i]) return false;
  return i == t.text.size();
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Index just past the group that opens at i.
size_t GroupEnd(const std::vector<STok>& t, size_t i, size_t limit) {
  int depth = 0;
  for (; i < limit; ++i) {
    if (t[i].type == STok::Open) ++depth;
    // t[i] must be the opening token, so that the depth first returns to 0 at its own partner. A
    // group still open at limit yields limit.
    if (t[i].type == STok::Close && --depth == 0) return i + 1;
  }
  return limit;
}

// The names listed in the group that opens at i (the first word or name of each entry).
std::vector<std::string> NameList(const std::vector<STok>& t, size_t i, size_t limit) {
  std::vector<std::string> names;
  size_t end = GroupEnd(t, i, limit);
  bool expect = true;
  // Stops before the closing parenthesis. Words after an entry's first are passed over until the
  // next comma: (a COLLATE NOCASE, b DESC) gives a and b.
  for (size_t k = i + 1; k + 1 < end; ++k) {
    if (t[k].type == STok::Punct && t[k].text == ",") {
      expect = true;
    } else if (expect && (t[k].type == STok::Word || t[k].type == STok::Name)) {
      names.push_back(t[k].text);
      expect = false;
    }
  }
  return names;
}

struct Item {
  size_t first = 0, last = 0;  // token range [first, last)
};

// A key together with what must be removed from the text to drop it.
struct KeyAt {
  TableKey key;
  size_t item = 0;
  bool whole = true;          // a table constraint: the whole item
  size_t cutB = 0, cutE = 0;  // a column constraint: the bytes to cut
};

struct Parsed {
  std::vector<STok> toks;
  size_t open = 0, close = 0;  // tokens of the outer parentheses
  std::vector<Item> items;
  std::vector<KeyAt> keys;
};

// A column constraint starts with one of these words.
bool StartsConstraint(const std::vector<STok>& t, size_t k, size_t last) {
  // NOT alone is not enough: in REFERENCES t NOT DEFERRABLE it still belongs to the reference and
  // has to be cut with it.
  if (Kw(t[k], "NOT")) return k + 1 < last && Kw(t[k + 1], "NULL");
  return Kw(t[k], "CONSTRAINT") || Kw(t[k], "PRIMARY") || Kw(t[k], "NULL") || Kw(t[k], "UNIQUE") ||
         Kw(t[k], "CHECK") || Kw(t[k], "DEFAULT") || Kw(t[k], "COLLATE") || Kw(t[k], "REFERENCES") ||
         Kw(t[k], "GENERATED") || Kw(t[k], "AS");
}

// Reads REFERENCES table [(columns)] at k into key.
void ReadReference(const std::vector<STok>& t, size_t k, size_t last, TableKey& key) {
  // refColumns stays empty when the reference lists no columns.
  if (k + 1 < last) key.refTable = t[k + 1].text;
  if (k + 2 < last && t[k + 2].type == STok::Open) key.refColumns = NameList(t, k + 2, last);
}

// Takes the first parenthesis as the start of the definitions, splits them into items at the outer
// commas, then looks in each item for a table constraint or for a column's own keys. Text without
// a parenthesis fails.
bool Parse(std::string_view sql, Parsed& p) {
  if (!Scan(sql, p.toks)) return false;
  auto& t = p.toks;
  size_t i = 0;
  while (i < t.size() && t[i].type != STok::Open) ++i;
  if (i == t.size()) return false;
  p.open = i;
  size_t end = GroupEnd(t, i, t.size());
  if (end == t.size() && (t.empty() || t.back().type != STok::Close)) return false;
  p.close = end - 1;
  int depth = 0;
  Item cur{i + 1, i + 1};
  for (size_t k = i + 1; k < p.close; ++k) {
    if (t[k].type == STok::Open) ++depth;
    if (t[k].type == STok::Close) --depth;
    // Only commas outside inner parentheses separate definitions, so price DECIMAL(10,2) stays one
    // item.
    if (depth == 0 && t[k].type == STok::Punct && t[k].text == ",") {
      cur.last = k;
      p.items.push_back(cur);
      cur.first = k + 1;
    }
  }
  cur.last = p.close;
  p.items.push_back(cur);
  for (size_t n = 0; n < p.items.size(); ++n) {
    size_t a = p.items[n].first, z = p.items[n].last;
    if (a >= z) continue;
    KeyAt ka;
    ka.item = n;
    size_t k = a;
    if (Kw(t[k], "CONSTRAINT") && k + 2 < z) {
      ka.key.name = t[k + 1].text;
      k += 2;
    }
    if (Kw(t[k], "PRIMARY") || Kw(t[k], "FOREIGN")) {
      ka.key.primary = Kw(t[k], "PRIMARY");
      // Steps over PRIMARY KEY or FOREIGN KEY to the column list.
      size_t g = k + 2;
      if (g < z && t[g].type == STok::Open) {
        ka.key.columns = NameList(t, g, z);
        g = GroupEnd(t, g, z);
      }
      if (!ka.key.primary) {
        while (g < z && !Kw(t[g], "REFERENCES")) ++g;
        if (g < z) ReadReference(t, g, z, ka.key);
      }
      p.keys.push_back(ka);
      continue;
    }
    // What remains after a CONSTRAINT name here is no key, and neither is a UNIQUE or CHECK; none
    // of them may be read as a column.
    if (k != a || Kw(t[k], "UNIQUE") || Kw(t[k], "CHECK")) continue;
    // A column definition: its own key constraints.
    std::string column = t[a].text;
    for (k = a + 1; k < z;) {
      // Groups are jumped whole, so words inside a type's size or an expression are not mistaken
      // for constraints.
      if (t[k].type == STok::Open) {
        k = GroupEnd(t, k, z);
        continue;
      }
      if (!StartsConstraint(t, k, z)) {
        ++k;
        continue;
      }
      size_t start = k;
      std::string name;
      if (Kw(t[k], "CONSTRAINT") && k + 1 < z) {
        name = t[k + 1].text;
        k += 2;
      }
      // k may have reached z after the name, hence the bounds checks.
      bool pk = k < z && Kw(t[k], "PRIMARY"), fk = k < z && Kw(t[k], "REFERENCES");
      // The search starts past the keyword itself, which would otherwise end its own constraint at
      // once.
      size_t next = k + 1;
      while (next < z) {
        if (t[next].type == STok::Open) {
          next = GroupEnd(t, next, z);
          continue;
        }
        if (StartsConstraint(t, next, z)) break;
        ++next;
      }
      if (pk || fk) {
        KeyAt c;
        c.item = n;
        c.whole = false;
        c.key.primary = pk;
        c.key.name = name;
        c.key.columns = {column};
        if (fk) ReadReference(t, k, next, c.key);
        // The cut runs from CONSTRAINT, if present, to the last token before the next constraint.
        // In id INTEGER CONSTRAINT pk PRIMARY KEY NOT NULL it covers CONSTRAINT pk PRIMARY KEY.
        c.cutB = t[start].b;
        c.cutE = t[next - 1].e;
        p.keys.push_back(c);
      }
      k = next;
    }
  }
  return true;
}

std::string Trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

// The text of item n of the definitions.
std::string ItemText(std::string_view sql, const Parsed& p, size_t n) {
  const Item& it = p.items[n];
  if (it.first >= it.last) return std::string();
  // Sliced from the original text, so quoting and comments between the item's tokens survive.
  // Ending at a token leaves out a trailing line comment, which would swallow the comma Assemble
  // adds.
  return Trimmed(sql.substr(p.toks[it.first].b, p.toks[it.last - 1].e - p.toks[it.first].b));
}

// Builds the text again from the definitions given.
std::string Assemble(std::string_view sql, const Parsed& p, const std::vector<std::string>& defs) {
  std::string out(sql.substr(0, p.toks[p.open].e));
  for (size_t i = 0; i < defs.size(); ++i) {
    if (i) out += ", ";
    out += defs[i];
  }
  // Everything from the closing parenthesis on is kept, such as WITHOUT ROWID.
  out += sql.substr(p.toks[p.close].b);
  return out;
}

}  // namespace

std::vector<TableKey> DeclaredKeys(std::string_view createSql) {
  Parsed p;
  std::vector<TableKey> keys;
  if (!Parse(createSql, p)) return keys;
  for (auto& k : p.keys) keys.push_back(k.key);
  return keys;
}

std::string KeyName(const TableKey& key, std::string_view table, int foreignOrdinal) {
  if (!key.name.empty()) return key.name;
  if (key.primary) return "PrimaryKey";
  return std::string(table) + "_" + key.refTable + "_" + std::to_string(foreignOrdinal);
}

bool DropKeyFromCreate(std::string_view createSql, std::string_view table, std::string_view name,
                       std::string& out) {
  Parsed p;
  if (!Parse(createSql, p)) return false;
  int ordinal = 0;
  for (const KeyAt& k : p.keys) {
    // Named foreign keys count too: if the second of three is named, the third is still known as
    // table_refTable_3. Dropping an earlier one therefore changes the names of later unnamed ones.
    if (!k.key.primary) ++ordinal;
    if (!SameName(KeyName(k.key, table, ordinal), name)) continue;
    std::vector<std::string> defs;
    for (size_t n = 0; n < p.items.size(); ++n) {
      // A table constraint's item is simply not copied; a column's item is copied without the cut.
      if (n != k.item) {
        defs.push_back(ItemText(createSql, p, n));
      } else if (!k.whole) {
        const Item& it = p.items[n];
        size_t b = p.toks[it.first].b, e = p.toks[it.last - 1].e;
        // Cut positions count from the start of the whole text, so the item's start is subtracted.
        // The example id INTEGER CONSTRAINT pk PRIMARY KEY NOT NULL becomes id INTEGER NOT NULL.
        std::string before = Trimmed(createSql.substr(b, k.cutB - b));
        std::string after = Trimmed(createSql.substr(k.cutE, e - k.cutE));
        defs.push_back(after.empty() ? before : before + " " + after);
      }
    }
    out = Assemble(createSql, p, defs);
    return true;
  }
  return false;
}

bool AddConstraintToCreate(std::string_view createSql, std::string_view constraintSql, std::string& out) {
  Parsed p;
  if (!Parse(createSql, p)) return false;
  std::vector<std::string> defs;
  for (size_t n = 0; n < p.items.size(); ++n) defs.push_back(ItemText(createSql, p, n));
  // The constraint goes in as given, without being parsed. It comes last because SQLite wants
  // table constraints after the columns.
  defs.emplace_back(constraintSql);
  out = Assemble(createSql, p, defs);
  return true;
}

bool RenameInCreate(std::string_view createSql, std::string_view newName, std::string& out) {
  Parsed p;
  if (!Parse(createSql, p)) return false;
  // All text before the parenthesis is replaced, whatever form the old name had; quotes in the new
  // name are doubled.
  std::string head = "CREATE TABLE \"";
  for (char c : newName) {
    if (c == '"') head += '"';
    head += c;
  }
  out = head + "\" " + std::string(createSql.substr(p.toks[p.open].b));
  return true;
}

}  // namespace ulmjet
