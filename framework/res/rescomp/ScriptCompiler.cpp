// Resource-script compiler: preprocessing (#include, #define, conditional sections, comments),
// tokens, constant expressions, and the resource statements (string tables, dialogs, menus,
// accelerators, tool bars, files embedded as bitmaps, icons and cursors).
#include "rescomp/ScriptCompiler.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "core/Path.h"
#include "core/Utf8.h"
#include "res/ResFormat.h"

namespace ulm::rescomp {

// The texts of WinStyles.h and CommandIds.h, built into the compiler so that scripts need not
// include them.
extern const char* const kWinStylesText;
extern const char* const kCommandIdsText;

namespace {

namespace fs = std::filesystem;
using res::ResName;

// Names a script may use besides the style constants and the standard command numbers: the
// results of message boxes and dialogs.
const char* const kBuiltinText = R"(
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
)";

// Headers of the platform that scripts traditionally include; their names are built in.
bool IsPlatformHeader(std::string name) {
  // Comparison is in lower case on the name as the script wrote it, folder included, so
  // "Windows.h" matches "windows.h". Directive asks only after FindFile has found nothing, so a
  // real file with one of these names is read instead of being skipped.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::set<std::string> known = {
      "windows.h", "winres.h",   "winresrc.h", "afxres.h",        "winuser.h",  "commctrl.h",
      "dlgs.h",    "richedit.h", "prsht.h",    "winver.h",        "afxres.rc",  "afxprint.rc",
      "afxdb.rc",  "winnt.h",    "ntdef.h",    "res/winstyles.h", "winstyles.h"};
  return known.count(name) > 0;
}

// Works byte by byte; the cast to unsigned char is needed because toupper is undefined for
// negative values, which bytes of UTF-8 text can be where char is signed. It serves keywords and
// file extensions, while resource names go through ulm::utf8::Upper.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// End closes m_toks and occurs nowhere else. Macro bodies and the tokens of an #if line carry no
// End, which is why the expression code checks the list size as well as the token kind.
enum class Tok { Ident, Number, String, Punct, End };

// Each token carries its own file and line because statements are parsed only after every include
// has been read; without them an error could not name the included file it came from.
struct Token {
  Tok kind = Tok::End;
  std::string text;    // identifier, punctuation, or the decoded string
  uint32_t value = 0;  // numbers
  // True when the number was written with an L suffix, such as 1L; RCDATA uses it to choose four
  // bytes over two.
  bool isLong = false;
  int file = 0;  // index into the file names
  int line = 0;
};

// The value of a #define, kept as tokens and not as a number. It is evaluated at each use, so a
// body may refer to a name that is defined later.
struct Macro {
  std::vector<Token> body;
  bool functionLike = false;
};

// Compiles one script in two passes. The first reads files recursively, runs directives and
// collects the remaining tokens in m_toks; the second walks those tokens with m_pos and turns
// statements into m_entries. Errors leave both passes as a thrown ScriptError. An object serves a
// single Run, since the macros, tokens and entries are not reset.
class Compiler {
 public:
  // Only a reference is kept, so the options must outlive the compiler.
  Compiler(const Options& options) : m_options(options) {}

  // The built-in texts go first, with headerOnly set, so that their names exist before the first
  // script line and the script can still redefine or #undef them. The script is then read in full,
  // closed with an End token and parsed.
  Result Run(const std::string& path) {
    ProcessText("<built-in>", kBuiltinText, "", true);
    ProcessText("CommandIds.h", kCommandIdsText, "", true);
    ProcessText("WinStyles.h", kWinStylesText, "", true);
    std::string real = ulm::ResolvePath(path);
    if (!fs::is_regular_file(real)) {
      throw ScriptError{path, 0, "cannot open the script"};
    }
    // A fromFile of -1 marks the main script; ProcessFile uses it to set m_scriptFile.
    ProcessFile(real, false, 0, -1, 0);
    // The parser relies on this End token: Peek clamps to it and Next does not move past it, so
    // m_toks must not be empty once parsing starts. It takes the position of the last real token,
    // which makes "at the end of the file" errors point at a useful line.
    Token end;
    end.kind = Tok::End;
    end.file = m_toks.empty() ? m_scriptFile : m_toks.back().file;
    end.line = m_toks.empty() ? 1 : m_toks.back().line;
    m_toks.push_back(end);
    ParseScript();
    Result r;
    r.entries = std::move(m_entries);
    r.dependencies = m_deps;
    return r;
  }

 private:
  // ---------------------------------------------------------------- errors
  [[noreturn]] void Fail(int file, int line, const std::string& msg) const {
    // An index outside m_files, such as the -1 used for the main script, prints as "?" instead of
    // reading out of bounds.
    throw ScriptError{file >= 0 && file < static_cast<int>(m_files.size()) ? m_files[file] : "?", line, msg};
  }
  [[noreturn]] void Fail(const Token& t, const std::string& msg) const { Fail(t.file, t.line, msg); }

  // ---------------------------------------------------------------- files and preprocessing
  int AddFileName(const std::string& name) {
    // Names are only appended, because tokens store the index. A file included twice gets two
    // entries, one for each reading.
    m_files.push_back(name);
    return static_cast<int>(m_files.size()) - 1;
  }

  // Reads one file, records it as a dependency and preprocesses it. fromFile and fromLine locate
  // the #include that asked for it, and errors about opening the file are reported there. The
  // depth limit is also what ends a chain of files that include each other without guards.
  void ProcessFile(const std::string& path, bool headerOnly, int depth, int fromFile, int fromLine) {
    if (depth > 32) Fail(fromFile, fromLine, "includes nested too deep");
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(fromFile, fromLine, "cannot open file '" + path + "'");
    std::stringstream ss;
    ss << in.rdbuf();
    m_deps.push_back(fs::absolute(path).lexically_normal().string());
    // This is the index AddFileName will hand out inside ProcessText, so it has to be taken before
    // that call.
    if (fromFile < 0) m_scriptFile = static_cast<int>(m_files.size());
    ProcessText(path, ss.str(), fs::path(path).parent_path().string(), headerOnly, depth);
  }

  // Replaces comments by spaces (keeping line breaks) outside strings.
  std::string StripComments(const std::string& text, int file) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\n') {
        ++line;
        // Strings do not cross lines. Resetting here keeps one missing quote from hiding the
        // comments on all later lines.
        inString = false;  // an unterminated string is reported by the tokenizer
        out += c;
        continue;
      }
      if (inString) {
        // An escaped character is copied together with its backslash, so \" does not end the
        // string. A doubled quote needs no case of its own: the first closes the string and the
        // second opens it again at once.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
          out += c;
          out += text[++i];
          continue;
        }
        if (c == '"') inString = false;
        out += c;
        continue;
      }
      if (c == '"') {
        inString = true;
        out += c;
      } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
        while (i < text.size() && text[i] != '\n') ++i;
        // Steps back so that the loop's own increment lands on the line break, which is then
        // copied and counted as usual.
        --i;
      } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
        int startLine = line;
        i += 2;
        // Line breaks inside the comment are still written out. Tokens after a comment of three
        // lines would otherwise report positions two lines too low.
        while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) {
          if (text[i] == '\n') {
            ++line;
            out += '\n';
          }
          ++i;
        }
        // The error names the line where the comment began, since by now the scan has run to the
        // end of the text.
        if (i + 1 >= text.size()) Fail(file, startLine, "unterminated comment");
        ++i;
        out += ' ';
      } else {
        out += c;
      }
    }
    return out;
  }

  // One open #if group. The group's state has to outlast its branches, because #elif and #else
  // depend on what happened before them.
  struct Cond {
    // Whether the text around the whole group is active; if not, no branch of the group can become
    // active.
    bool parentActive;
    bool active;
    // Set once a branch has been chosen, so that later #elif and #else branches stay off.
    bool taken;
    // Makes a second #else, or an #elif after #else, an error.
    bool sawElse;
    int line;
  };

  // Splits a text into lines, sends directives to Directive and tokenizes the other lines into
  // m_toks. With headerOnly set those other lines are dropped, so C declarations in a header never
  // reach the statement parser and only its macros count. An #include inside the text comes back
  // here through ProcessFile, which puts the included tokens exactly where the directive stood.
  void ProcessText(const std::string& name, const std::string& raw, const std::string& dir, bool headerOnly,
                   int depth = 0) {
    int file = AddFileName(name);
    std::string text = raw;
    // A byte order mark has to go first: it would hide a '#' at the start of the first line, and
    // the tokenizer accepts its bytes as part of an identifier.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    // Runs before comments are stripped, so a badly encoded comment is reported too.
    CheckUtf8(text, file);
    text = StripComments(text, file);

    std::vector<Cond> conds;
    auto active = [&] { return conds.empty() || conds.back().active; };

    size_t pos = 0;
    int line = 0;
    while (pos <= text.size()) {
      size_t nl = text.find('\n', pos);
      if (nl == std::string::npos) nl = text.size();
      std::string ln = text.substr(pos, nl - pos);
      ++line;
      // A directive joined from several lines is reported at its first line, while line goes on
      // counting the physical ones.
      int startLine = line;
      pos = nl + 1;
      if (!ln.empty() && ln.back() == '\r') ln.pop_back();
      size_t first = ln.find_first_not_of(" \t");
      bool directive = first != std::string::npos && ln[first] == '#';
      if (directive) {
        // Joined continuation lines.
        while (!ln.empty() && ln.back() == '\\' && pos <= text.size()) {
          ln.pop_back();
          size_t nl2 = text.find('\n', pos);
          if (nl2 == std::string::npos) nl2 = text.size();
          std::string more = text.substr(pos, nl2 - pos);
          if (!more.empty() && more.back() == '\r') more.pop_back();
          ln += more;
          pos = nl2 + 1;
          ++line;
        }
        // Directives are handed over in inactive sections as well, because nested #if and #endif
        // must still be paired there. The active state is passed as it was before this directive
        // changes it.
        Directive(ln.substr(first + 1), file, startLine, dir, headerOnly, depth, conds, active());
      } else if (active() && !headerOnly && first != std::string::npos) {
        Tokenize(ln, file, startLine, m_toks);
      }
      if (nl >= text.size()) break;
    }
    // The stack belongs to this one text, so a group must be closed in the file that opened it,
    // and an included file cannot close a group of its includer.
    if (!conds.empty()) Fail(file, conds.back().line, "#if without #endif");
  }

  // Checks the lead byte and the number of continuation bytes of each character. In a file saved
  // in a one-byte code page, an accented letter such as the byte E9 followed by a space fails: E9
  // announces three bytes, and a space is not a continuation byte.
  void CheckUtf8(const std::string& s, int file) {
    int line = 1;
    for (size_t i = 0; i < s.size();) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == '\n') ++line;
      if (c < 0x80) {
        ++i;
        continue;
      }
      // The length comes from the lead byte: C2 to DF gives 2, E0 to EF gives 3, F0 to F7 gives 4.
      // Stray continuation bytes (80 to BF) and the lead bytes C0 and C1 give 0, which is an
      // error; the next line does the same for F8 and above.
      int len = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
      if (c >= 0xF8) len = 0;
      bool ok = len > 0 && i + len <= s.size();
      for (int k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
      if (!ok) Fail(file, line, "the text is not UTF-8 (save the script as UTF-8)");
      i += len;
    }
  }

  // Runs one directive, given without its '#'. The conditional ones come first and act even in
  // inactive text, where they only keep conds balanced; everything after the isActive check takes
  // effect in active text alone.
  void Directive(const std::string& body, int file, int line, const std::string& dir, bool headerOnly,
                 int depth, std::vector<Cond>& conds, bool isActive) {
    size_t i = body.find_first_not_of(" \t");
    if (i == std::string::npos) return;  // a lone '#'
    size_t j = i;
    while (j < body.size() && (std::isalnum(static_cast<unsigned char>(body[j])) || body[j] == '_')) ++j;
    std::string word = body.substr(i, j - i);
    std::string rest = body.substr(j);

    if (word == "ifdef" || word == "ifndef" || word == "if") {
      bool value = false;
      // In an inactive section the condition is not evaluated, so a malformed one there is not an
      // error. The group is still pushed, for its #endif to pop.
      if (isActive) {
        if (word == "if") {
          value = EvalCondition(rest, file, line);
        } else {
          std::vector<Token> t;
          Tokenize(rest, file, line, t);
          if (t.size() != 1 || t[0].kind != Tok::Ident) Fail(file, line, "#" + word + " needs a name");
          value = m_macros.count(t[0].text) > 0;
          if (word == "ifndef") value = !value;
        }
      }
      conds.push_back({isActive, isActive && value, isActive && value, false, line});
      return;
    }
    if (word == "elif") {
      if (conds.empty() || conds.back().sawElse) Fail(file, line, "#elif without #if");
      Cond& c = conds.back();
      bool value = false;
      // Evaluated only while no branch has been taken, so after "#if 1" the expression of an #elif
      // may use anything, even a division by zero.
      if (c.parentActive && !c.taken) value = EvalCondition(rest, file, line);
      c.active = c.parentActive && !c.taken && value;
      c.taken = c.taken || c.active;
      return;
    }
    if (word == "else") {
      if (conds.empty() || conds.back().sawElse) Fail(file, line, "#else without #if");
      Cond& c = conds.back();
      c.sawElse = true;
      c.active = c.parentActive && !c.taken;
      c.taken = true;
      return;
    }
    if (word == "endif") {
      if (conds.empty()) Fail(file, line, "#endif without #if");
      conds.pop_back();
      return;
    }
    // From here on, inactive text is ignored: no defines, no includes, no #error, and no complaint
    // about unknown directives.
    if (!isActive) return;

    if (word == "define") {
      size_t k = rest.find_first_not_of(" \t");
      if (k == std::string::npos) Fail(file, line, "#define needs a name");
      size_t e = k;
      while (e < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[e])) || rest[e] == '_')) ++e;
      std::string name = rest.substr(k, e - k);
      if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        Fail(file, line, "bad name in #define");
      Macro m;
      // Only a '(' directly after the name makes the macro function-like. "#define A (1+2)" has a
      // space in between and is an ordinary value, 3.
      if (e < rest.size() && rest[e] == '(') {
        m.functionLike = true;  // kept only so that using it is reported
      } else {
        Tokenize(rest.substr(e), file, line, m.body);
      }
      // A later #define of the same name replaces the earlier one without an error; this is how a
      // script overrides a built-in name.
      m_macros[name] = std::move(m);
      return;
    }
    if (word == "undef") {
      std::vector<Token> t;
      Tokenize(rest, file, line, t);
      if (t.size() != 1 || t[0].kind != Tok::Ident) Fail(file, line, "#undef needs a name");
      m_macros.erase(t[0].text);
      return;
    }
    if (word == "include") {
      size_t k = rest.find_first_not_of(" \t");
      if (k == std::string::npos) Fail(file, line, "#include needs a file name");
      char open = rest[k];
      char close = open == '"' ? '"' : open == '<' ? '>' : 0;
      size_t e = close ? rest.find(close, k + 1) : std::string::npos;
      if (!close || e == std::string::npos) Fail(file, line, "bad #include");
      std::string name = rest.substr(k + 1, e - k - 1);
      // The search starts in dir, the folder of the file that holds this directive, which need not
      // be the folder of the main script.
      std::string found = FindFile(name, dir);
      if (found.empty()) {
        if (IsPlatformHeader(name)) return;
        Fail(file, line, "cannot open include file '" + name + "'");
      }
      std::string ext = Upper(fs::path(found).extension().string());
      // Files ending in .h, .hpp or .c, in either case, give only their directives; others, such
      // as an included .rc file, add statements. Header mode is inherited, so whatever a header
      // includes is treated as a header too.
      bool header = headerOnly || ext == ".H" || ext == ".HPP" || ext == ".C";
      ProcessFile(found, header, depth + 1, file, line);
      return;
    }
    if (word == "pragma" || word == "line") return;
    if (word == "error") Fail(file, line, "#error" + rest);
    Fail(file, line, "unknown directive '#" + word + "'");
  }

  // A file named in the script: beside the file that names it, then in the include folders.
  std::string FindFile(const std::string& name, const std::string& dir) {
    std::string norm = ulm::NormalizeSeparators(name);
    std::vector<std::string> candidates;
    if (!norm.empty() && norm[0] == '/') {
      candidates.push_back(norm);
    } else {
      candidates.push_back(dir.empty() ? norm : dir + "/" + norm);
      for (const std::string& inc : m_options.includeDirs) candidates.push_back(inc + "/" + norm);
    }
    for (const std::string& c : candidates) {
      std::string real = ulm::ResolvePath(c);
      // With the error code, a path that cannot be examined counts as not found instead of
      // throwing a filesystem exception.
      std::error_code ec;
      if (fs::is_regular_file(real, ec)) return real;
    }
    return std::string();
  }

  // ---------------------------------------------------------------- tokens
  void Tokenize(const std::string& s, int file, int line, std::vector<Token>& out) {
    size_t i = 0;
    while (i < s.size()) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++i;
        continue;
      }
      Token t;
      t.file = file;
      t.line = line;
      // The L prefix of a wide string is dropped: L"abc" and "abc" give the same token.
      bool wide = (c == 'L' && i + 1 < s.size() && s[i + 1] == '"');
      if (c == '"' || wide) {
        if (wide) ++i;
        t.kind = Tok::String;
        t.text = ReadString(s, i, file, line);
      } else if (std::isalpha(c) || c == '_' || c >= 0x80) {
        size_t j = i;
        while (j < s.size()) {
          unsigned char d = static_cast<unsigned char>(s[j]);
          // Dots and backslashes count as part of an identifier so that an unquoted file name like
          // res\app.ico is one token, which FileOperand can take whole. A name with forward
          // slashes has to be quoted, since '/' is an operator.
          if (std::isalnum(d) || d == '_' || d >= 0x80 || d == '.' || d == '\\') {
            ++j;
          } else {
            break;
          }
        }
        t.kind = Tok::Ident;
        t.text = s.substr(i, j - i);
        i = j;
      } else if (std::isdigit(c)) {
        size_t j = i;
        while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
        std::string word = s.substr(i, j - i);
        t.kind = Tok::Number;
        t.value = ParseNumber(word, file, line, &t.isLong);
        t.text = word;
        i = j;
      } else {
        static const char* const two[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
        t.kind = Tok::Punct;
        // Two-character operators are tried first; otherwise "<<" would be read as two "<".
        for (const char* p : two) {
          if (s.compare(i, 2, p) == 0) t.text = p;
        }
        if (t.text.empty()) {
          if (std::string(",|&()+-*/~!{}<>^%=").find(static_cast<char>(c)) == std::string::npos)
            Fail(file, line, std::string("unexpected character '") + static_cast<char>(c) + "'");
          t.text = std::string(1, static_cast<char>(c));
        }
        i += t.text.size();
      }
      out.push_back(std::move(t));
    }
  }

  // Converts a number after removing its L and U suffixes. A leading zero alone does not mean
  // octal: 010 is 10, 0o10 is 8 and 0x10 is 16.
  uint32_t ParseNumber(const std::string& word, int file, int line, bool* isLong) {
    std::string w = word;
    *isLong = false;
    while (!w.empty() && (w.back() == 'L' || w.back() == 'l' || w.back() == 'U' || w.back() == 'u')) {
      if (w.back() == 'L' || w.back() == 'l') *isLong = true;
      w.pop_back();
    }
    int base = 10;
    size_t start = 0;
    if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
      base = 16;
      start = 2;
    } else if (w.size() > 2 && w[0] == '0' && (w[1] == 'o' || w[1] == 'O')) {
      base = 8;
      start = 2;
    }
    if (start >= w.size()) Fail(file, line, "bad number '" + word + "'");
    uint64_t v = 0;
    for (size_t k = start; k < w.size(); ++k) {
      int d;
      char ch = w[k];
      if (ch >= '0' && ch <= '9') {
        d = ch - '0';
      } else if (ch >= 'a' && ch <= 'f') {
        d = ch - 'a' + 10;
      } else if (ch >= 'A' && ch <= 'F') {
        d = ch - 'A' + 10;
      } else {
        // Larger than any base, so the check below rejects other characters together with digits
        // too big for the base, such as the 8 in 0o18.
        d = 99;
      }
      if (d >= base) Fail(file, line, "bad number '" + word + "'");
      v = v * base + d;
      // Checked after every digit, so v stays far below the limit of 64 bits however long the
      // number is. 0xFFFFFFFF is the largest accepted value.
      if (v > 0xFFFFFFFFull) Fail(file, line, "number too large '" + word + "'");
    }
    return static_cast<uint32_t>(v);
  }

  // A quoted text: "" is a quote; \n \t \r \a \\ \" \xNN escapes; the result is UTF-8.
  std::string ReadString(const std::string& s, size_t& i, int file, int line) {
    std::string out;
    ++i;  // opening quote
    for (;;) {
      if (i >= s.size()) Fail(file, line, "unterminated string");
      char c = s[i];
      if (c == '"') {
        if (i + 1 < s.size() && s[i + 1] == '"') {
          out += '"';
          i += 2;
          continue;
        }
        ++i;
        return out;
      }
      if (c == '\\' && i + 1 < s.size()) {
        char e = s[i + 1];
        i += 2;
        switch (e) {
          case 'n':
            out += '\n';
            break;
          case 't':
            out += '\t';
            break;
          case 'r':
            out += '\r';
            break;
          case 'a':
            out += '\b';
            break;  // the menu-text right-alignment mark
          case '\\':
            out += '\\';
            break;
          case '"':
            out += '"';
            break;
          // Takes just the one digit: \012 is a zero byte followed by the characters 1 and 2. The
          // zero is stored in the text and does not end it.
          case '0':
            out += '\0';
            break;
          case 'x':
          case 'X': {
            uint32_t v = 0;
            int n = 0;
            // At most two digits belong to the escape, so \x41B is "A" followed by "B". The value
            // is a code point and not a raw byte: \xE9 is stored as the two bytes C3 A9, which
            // keeps the text valid UTF-8.
            while (n < 2 && i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) {
              char h = s[i++];
              v = v * 16 +
                  (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
              ++n;
            }
            if (n == 0) Fail(file, line, "bad \\x escape");
            ulm::utf8::Append(out, static_cast<char32_t>(v));
            break;
          }
          default:
            // An unknown escape keeps its backslash, so \d stays the two characters \d.
            out += '\\';
            out += e;
        }
        continue;
      }
      out += c;
      ++i;
    }
  }

  // ---------------------------------------------------------------- expressions
  // A constant expression over a token list: C operators, and names defined with #define.
  // In #if, an undefined name is 0 and defined(X) is known; elsewhere an undefined name is an error.
  struct ExprCtx {
    const std::vector<Token>* toks;
    size_t pos;
    // True in #if and #elif: undefined or empty names count as 0, and "defined" is recognized.
    bool condition;
    // How many macro definitions are being evaluated inside one another; NameValue limits it.
    int depth;
  };

  const Token& Cur(ExprCtx& c) const { return (*c.toks)[c.pos]; }
  bool IsPunct(ExprCtx& c, const char* p) const {
    if (c.pos >= c.toks->size()) return false;
    const Token& t = Cur(c);
    return t.kind == Tok::Punct && t.text == p;
  }

  // Precedence climbing: each level reads its operands from the next tighter one. For 2+3*4 the
  // level of '+' reads 2, then asks the level of '*' for the right side, gets 12 and returns 14.
  // Looping instead of recursing on the right makes operators group to the left, so 10-4-3 is 6-3
  // = 3. Reading stops, without an error, at the first token that is not an operator of the level,
  // such as a comma.
  int64_t Binary(ExprCtx& c, int level) {
    // Levels from loosest to tightest.
    static const std::vector<std::vector<std::string>> ops = {
        {"||"},       {"&&"},     {"|"},          {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="},
        {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
    if (level >= static_cast<int>(ops.size())) return Unary(c);
    int64_t v = Binary(c, level + 1);
    for (;;) {
      if (c.pos >= c.toks->size()) return v;
      const Token& t = Cur(c);
      if (t.kind != Tok::Punct) return v;
      const auto& set = ops[level];
      if (std::find(set.begin(), set.end(), t.text) == set.end()) return v;
      Token op = t;
      ++c.pos;
      int64_t r = Binary(c, level + 1);
      // Arithmetic is done on unsigned 32-bit values, where wrapping is well defined; sums,
      // differences and products are then turned back into signed numbers.
      uint32_t a = static_cast<uint32_t>(v), b = static_cast<uint32_t>(r);
      const std::string& o = op.text;
      if (o == "||")
        v = (v || r);
      else if (o == "&&")
        v = (v && r);
      else if (o == "|")
        v = a | b;
      else if (o == "^")
        v = a ^ b;
      else if (o == "&")
        v = a & b;
      else if (o == "==")
        v = (v == r);
      else if (o == "!=")
        v = (v != r);
      else if (o == "<")
        v = (v < r);
      else if (o == ">")
        v = (v > r);
      else if (o == "<=")
        v = (v <= r);
      else if (o == ">=")
        v = (v >= r);
      else if (o == "<<")
        v = static_cast<uint32_t>(a << (b & 31));
      else if (o == ">>")
        v = a >> (b & 31);
      else if (o == "+")
        v = static_cast<int32_t>(a + b);
      else if (o == "-")
        v = static_cast<int32_t>(a - b);
      else if (o == "*")
        v = static_cast<int32_t>(a * b);
      else {
        if (r == 0) Fail(op, "division by zero");
        v = (o == "/") ? v / r : v % r;
      }
    }
  }

  // Handles prefix operators, which may repeat, as in -~1. Callers must not pass an empty token
  // list, since the error below is placed at the last token.
  int64_t Unary(ExprCtx& c) {
    if (c.pos >= c.toks->size()) Fail(c.toks->back(), "expression expected");
    const Token& t = Cur(c);
    if (t.kind == Tok::Punct && (t.text == "-" || t.text == "~" || t.text == "!" || t.text == "+")) {
      std::string op = t.text;
      ++c.pos;
      int64_t v = Unary(c);
      // Negated as an unsigned number, so that the smallest 32-bit value wraps to itself instead
      // of overflowing.
      if (op == "-") return static_cast<int32_t>(0u - static_cast<uint32_t>(v));
      if (op == "~") return static_cast<int32_t>(~static_cast<uint32_t>(v));
      if (op == "!") return !v;
      return v;
    }
    return Primary(c);
  }

  int64_t Primary(ExprCtx& c) {
    if (c.pos >= c.toks->size()) Fail(c.toks->back(), "expression expected");
    const Token& t = Cur(c);
    if (t.kind == Tok::Number) {
      ++c.pos;
      // Literals become signed 32-bit numbers: 0xFFFFFFFF reads as -1. Expr16 therefore accepts it
      // as 65535, and Style gets the full bit pattern back when it casts to unsigned.
      return static_cast<int32_t>(t.value);
    }
    if (t.kind == Tok::Punct && t.text == "(") {
      ++c.pos;
      int64_t v = Binary(c, 0);
      if (!IsPunct(c, ")")) Fail(c.pos < c.toks->size() ? Cur(c) : t, "')' expected");
      ++c.pos;
      return v;
    }
    if (t.kind == Tok::Ident) {
      // Accepts both defined(X) and defined X. The name after it is only looked up, not evaluated,
      // so a macro without a value or with arguments also counts as defined.
      if (c.condition && t.text == "defined") {
        ++c.pos;
        bool paren = IsPunct(c, "(");
        if (paren) ++c.pos;
        if (c.pos >= c.toks->size() || Cur(c).kind != Tok::Ident) Fail(t, "defined needs a name");
        bool d = m_macros.count(Cur(c).text) > 0;
        ++c.pos;
        if (paren) {
          if (!IsPunct(c, ")")) Fail(t, "')' expected");
          ++c.pos;
        }
        return d;
      }
      ++c.pos;
      return NameValue(t, c.condition, c.depth);
    }
    if (t.kind == Tok::String) Fail(t, "a number is expected here, not a text");
    Fail(t, "expression expected before '" + t.text + "'");
  }

  // Evaluates the body of a macro as an expression of its own, as if it stood in parentheses. With
  // "#define A 1+2", A*3 is therefore 9; pasting the text would give 7.
  int64_t NameValue(const Token& t, bool condition, int depth) {
    auto it = m_macros.find(t.text);
    if (it == m_macros.end()) {
      if (condition) return 0;
      Fail(t, "undefined name '" + t.text + "'");
    }
    if (it->second.functionLike) Fail(t, "'" + t.text + "' is a macro with arguments, not a number");
    // Two names defined as each other would recurse without end; each step into a definition adds
    // one to the depth, and this limit turns the loop into an error.
    if (depth > 64) Fail(t, "recursive definition of '" + t.text + "'");
    const std::vector<Token>& body = it->second.body;
    if (body.empty()) {
      if (condition) return 0;
      Fail(t, "'" + t.text + "' is defined without a value");
    }
    ExprCtx sub{&body, 0, condition, depth + 1};
    int64_t v = Binary(sub, 0);
    // Something is left after a complete expression, as in a body of "1 2", so the macro has no
    // single value.
    if (sub.pos != body.size()) Fail(t, "the definition of '" + t.text + "' is not a number");
    return v;
  }

  bool EvalCondition(const std::string& text, int file, int line) {
    std::vector<Token> t;
    Tokenize(text, file, line, t);
    if (t.empty()) Fail(file, line, "#if needs an expression");
    ExprCtx c{&t, 0, true, 0};
    int64_t v = Binary(c, 0);
    if (c.pos != t.size()) Fail(t[c.pos], "unexpected '" + t[c.pos].text + "' in #if");
    return v != 0;
  }

  // ---------------------------------------------------------------- the statement parser
  const Token& Peek(size_t ahead = 0) const {
    size_t p = std::min(m_pos + ahead, m_toks.size() - 1);
    return m_toks[p];
  }
  // Returns the current token and advances, but stays on End however often it is called.
  const Token& Next() {
    const Token& t = m_toks[m_pos];
    if (m_pos + 1 < m_toks.size()) ++m_pos;
    return t;
  }
  bool AtEnd() const { return Peek().kind == Tok::End; }
  bool PeekPunct(const char* p, size_t ahead = 0) const {
    const Token& t = Peek(ahead);
    return t.kind == Tok::Punct && t.text == p;
  }
  // Keywords match in either case. w must be given in upper case, and a quoted "END" does not
  // match, because its kind is String.
  bool PeekWord(const char* w, size_t ahead = 0) const {
    const Token& t = Peek(ahead);
    return t.kind == Tok::Ident && Upper(t.text) == w;
  }
  bool AcceptPunct(const char* p) {
    if (!PeekPunct(p)) return false;
    Next();
    return true;
  }
  void ExpectComma() {
    if (!AcceptPunct(",")) Fail(Peek(), "',' expected" + Near());
  }
  std::string Near() const {
    const Token& t = Peek();
    if (t.kind == Tok::End) return " at the end of the file";
    if (t.kind == Tok::String) return " before a text";
    return " before '" + t.text + "'";
  }

  // An identifier that names a macro expands to its text when the macro is a single string.
  bool IsStringMacro(const Token& t) const {
    if (t.kind != Tok::Ident) return false;
    auto it = m_macros.find(t.text);
    return it != m_macros.end() && it->second.body.size() == 1 && it->second.body[0].kind == Tok::String;
  }

  // Reads a text given directly or through a string macro; what names the expected item in the
  // error. Joining applies to texts written one after another, not to a macro.
  std::string ExpectString(const char* what) {
    const Token& t = Peek();
    if (t.kind == Tok::String) {
      std::string s = Next().text;
      while (Peek().kind == Tok::String) s += Next().text;  // adjacent texts join
      return s;
    }
    if (IsStringMacro(t)) return m_macros.at(Next().text).body[0].text;
    Fail(t, std::string(what) + " expected" + Near());
  }

  // Evaluates an expression at the current position and moves m_pos behind it. The evaluation
  // works on a copy of the position, which is taken over only after it has succeeded.
  int64_t Expr() {
    ExprCtx c{&m_toks, m_pos, false, 0};
    if (AtEnd()) Fail(Peek(), "a number is expected at the end of the file");
    int64_t v = Binary(c, 0);
    m_pos = std::min(c.pos, m_toks.size() - 1);
    return v;
  }

  // Reads a value that is stored in 16 bits. Negative numbers down to -32768 are allowed and
  // wrapped, so -1 gives 65535; 65536 is an error.
  uint32_t Expr16(const char* what) {
    const Token& at = Peek();
    int64_t v = Expr();
    if (v < -32768 || v > 0xFFFF) Fail(at, std::string(what) + " out of range: " + std::to_string(v));
    return static_cast<uint32_t>(v) & 0xFFFF;
  }

  // A style: terms joined with '|'; "NOT x" clears the bits of x from what precedes it.
  uint32_t Style(uint32_t initial) {
    uint32_t v = initial;
    for (;;) {
      bool negate = false;
      if (PeekWord("NOT")) {
        Next();
        negate = true;
      }
      ExprCtx c{&m_toks, m_pos, false, 0};
      if (AtEnd()) Fail(Peek(), "a style is expected at the end of the file");
      // Level 3 is the one just above '|' in the table of Binary, so each '|' is left for this
      // loop, which has to see whether a NOT follows it. Inserting a level into that table means
      // changing this number.
      uint32_t term = static_cast<uint32_t>(Binary(c, 3));  // tighter than '|'
      m_pos = std::min(c.pos, m_toks.size() - 1);
      v = negate ? (v & ~term) : (v | term);
      if (!AcceptPunct("|")) return v;
    }
  }

  // Reads a resource name, which is either a 16-bit number or a text. An identifier defined as a
  // macro is evaluated as a number, unless it stands for a string; an undefined one is itself the
  // name, stored in upper case.
  ResName ParseName(const char* what) {
    const Token& t = Peek();
    ResName n;
    if (t.kind == Tok::Number || (t.kind == Tok::Punct && (t.text == "(" || t.text == "-"))) {
      n.isNumber = true;
      n.number = Expr16(what);
      return n;
    }
    if (t.kind == Tok::Ident && m_macros.count(t.text) && !IsStringMacro(t)) {
      n.isNumber = true;
      n.number = Expr16(what);
      return n;
    }
    if (t.kind == Tok::Ident || t.kind == Tok::String) {
      std::string text = IsStringMacro(t) ? m_macros.at(t.text).body[0].text : t.text;
      Next();
      if (text.empty()) Fail(t, std::string("empty ") + what);
      n.isNumber = false;
      n.text = ulm::utf8::Upper(text);
      return n;
    }
    Fail(t, std::string(what) + " expected" + Near());
  }

  // These words are accepted wherever a header may carry them and have no effect on the output.
  void SkipMemoryOptions() {
    static const std::set<std::string> opts = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                               "PURE",    "IMPURE",     "SHARED", "NONSHARED"};
    while (Peek().kind == Tok::Ident && opts.count(Upper(Peek().text))) Next();
  }

  bool AcceptBegin() {
    if (PeekWord("BEGIN") || PeekPunct("{")) {
      Next();
      return true;
    }
    return false;
  }
  void ExpectBegin(const char* what) {
    if (!AcceptBegin()) Fail(Peek(), std::string("BEGIN expected in ") + what + Near());
  }
  // True (and consumed) at END; an end of file inside a block is an error at the block's start.
  bool AtBlockEnd(const Token& start) {
    if (PeekWord("END") || PeekPunct("}")) {
      Next();
      return true;
    }
    if (AtEnd()) Fail(start, "block not closed with END");
    return false;
  }

  // Tokens up to and including the matching END of a block (after skipping a header).
  void SkipBlock(const Token& start) {
    while (!AcceptBegin()) {
      if (AtEnd()) Fail(start, "BEGIN expected in " + Upper(start.text));
      Next();
    }
    int depth = 1;
    while (depth > 0) {
      if (AtEnd()) Fail(start, "block not closed with END");
      if (PeekWord("BEGIN") || PeekPunct("{")) ++depth;
      if (PeekWord("END") || PeekPunct("}")) --depth;
      Next();
    }
  }

  // Every resource except a string passes through here, which is where duplicates are found. at is
  // the token blamed for a duplicate.
  void Add(uint32_t type, const ResName& name, std::string data, const Token& at) {
    // '#' and '$' keep numbers and texts apart, so the number 5 and the name "5" of one type can
    // exist side by side.
    std::string key =
        std::to_string(type) + (name.isNumber ? "#" + std::to_string(name.number) : "$" + name.text);
    if (!m_seen.insert(key).second) {
      Fail(at, "duplicate resource " + (name.isNumber ? std::to_string(name.number) : name.text));
    }
    m_entries.push_back({type, name, std::move(data)});
  }

  // The main loop over statements. Apart from STRINGTABLE and LANGUAGE, each begins with a name
  // followed by a keyword; the name is read first and handed to the parser for that keyword.
  void ParseScript() {
    while (!AtEnd()) {
      const Token& first = Peek();
      if (PeekWord("STRINGTABLE")) {
        ParseStringTable();
        continue;
      }
      // The two operands are skipped and not evaluated, so language names need not be defined. The
      // language itself is not recorded.
      if (PeekWord("LANGUAGE")) {
        Next();
        Next();
        ExpectComma();
        Next();
        continue;
      }
      if (PeekWord("BEGIN") || PeekWord("END") || PeekPunct("{") || PeekPunct("}"))
        Fail(first, "'" + first.text + "' outside a resource");
      Token nameTok = first;
      ResName name = ParseName("resource name");
      const Token& kwTok = Peek();
      if (kwTok.kind != Tok::Ident)
        Fail(kwTok, "resource keyword expected after '" + nameTok.text + "'" + Near());
      std::string kw = Upper(kwTok.text);
      // The keyword token goes to the statement parser as the place for errors about an unclosed
      // block or a duplicate name.
      Token kwCopy = kwTok;
      Next();
      if (kw == "DIALOG" || kw == "DIALOGEX") {
        ParseDialog(name, kw == "DIALOGEX", kwCopy);
      } else if (kw == "MENU" || kw == "MENUEX") {
        ParseMenu(name, kw == "MENUEX", kwCopy);
      } else if (kw == "ACCELERATORS") {
        ParseAccelerators(name, kwCopy);
      } else if (kw == "BITMAP" || kw == "ICON" || kw == "CURSOR") {
        ParseFileResource(name,
                          kw == "BITMAP" ? res::kBitmap
                          : kw == "ICON" ? res::kIcon
                                         : res::kCursor,
                          kwCopy);
      } else if (kw == "TOOLBAR") {
        ParseToolBar(name, kwCopy);
      } else if (kw == "RCDATA") {
        ParseRcData(name, kwCopy);
      } else if (kw == "VERSIONINFO" || kw == "DESIGNINFO" || kw == "TEXTINCLUDE" || kw == "DLGINIT" ||
                 kw == "AFX_DIALOG_LAYOUT") {
        SkipBlock(kwCopy);
      } else {
        Fail(kwCopy, "unknown keyword '" + kwCopy.text + "'");
      }
    }
  }

  // Each string becomes an entry of its own, with its number as the name, so several tables in one
  // script add up to one set of strings.
  void ParseStringTable() {
    Token start = Next();
    SkipMemoryOptions();
    while (PeekWord("LANGUAGE") || PeekWord("CHARACTERISTICS") || PeekWord("VERSION")) {
      bool lang = PeekWord("LANGUAGE");
      Next();
      Next();
      if (lang) {
        ExpectComma();
        Next();
      }
    }
    ExpectBegin("STRINGTABLE");
    while (!AtBlockEnd(start)) {
      const Token& at = Peek();
      Token idTok = at;
      if (at.kind == Tok::String) Fail(at, "string number expected before a text");
      int64_t id = Expr();
      if (id < 0 || id > 0xFFFF) Fail(idTok, "string number out of range: " + std::to_string(id));
      // The comma between number and text is optional. Without it the expression still ends in the
      // right place, as a string token is not an operator.
      AcceptPunct(",");
      std::string text = ExpectString("string text");
      ResName n;
      n.number = static_cast<uint32_t>(id);
      // The same set and key form as in Add, so a number used twice is found even when the two
      // strings are in different tables.
      if (!m_seen.insert("6#" + std::to_string(id)).second)
        Fail(idTok, "duplicate string number " + std::to_string(id));
      m_entries.push_back({res::kString, n, text});
    }
  }

  // Reads the header, then the optional clauses in any order, then the controls. Where a clause
  // such as STYLE is repeated, the later one replaces the earlier.
  void ParseDialog(const ResName& name, bool extended, const Token& start) {
    res::DialogTemplate d;
    d.name = name;
    d.extended = extended;
    SkipMemoryOptions();
    d.x = static_cast<int>(Expr());
    ExpectComma();
    d.y = static_cast<int>(Expr());
    ExpectComma();
    d.cx = static_cast<int>(Expr());
    ExpectComma();
    d.cy = static_cast<int>(Expr());
    if (extended && AcceptPunct(",")) d.helpId = static_cast<uint32_t>(Expr());
    bool hasStyle = false, hasCaption = false;
    uint32_t style = 0;
    for (;;) {
      if (PeekWord("STYLE")) {
        Next();
        style = Style(0);
        hasStyle = true;
      } else if (PeekWord("EXSTYLE")) {
        Next();
        d.exStyle = Style(0);
      } else if (PeekWord("CAPTION")) {
        Next();
        d.caption = ExpectString("caption text");
        hasCaption = true;
      } else if (PeekWord("FONT")) {
        Next();
        d.hasFont = true;
        d.fontSize = static_cast<int>(Expr());
        ExpectComma();
        d.fontFace = ExpectString("font face");
        if (AcceptPunct(",")) {
          d.fontWeight = static_cast<int>(Expr());
          if (AcceptPunct(",")) {
            d.fontItalic = Expr() != 0;
            if (AcceptPunct(",")) d.fontCharset = static_cast<int>(Expr());
          }
        }
      } else if (PeekWord("MENU")) {
        Next();
        d.hasMenu = true;
        d.menu = ParseName("menu name");
      } else if (PeekWord("CLASS")) {
        Next();
        if (Peek().kind == Tok::String || IsStringMacro(Peek())) {
          d.className = ExpectString("class name");
        } else {
          d.className = Next().text;
        }
      } else if (PeekWord("LANGUAGE")) {
        Next();
        Next();
        ExpectComma();
        Next();
      } else if (PeekWord("CHARACTERISTICS") || PeekWord("VERSION")) {
        Next();
        Expr();
      } else {
        break;
      }
    }
    // Decided only after all clauses are read, because CAPTION and FONT may come before STYLE,
    // whose assignment would wipe out bits added earlier. The defaults apply only without a STYLE
    // clause, while the caption and font bits are added in either case.
    d.style = hasStyle ? style : (WS_POPUP | WS_BORDER | WS_SYSMENU);
    if (hasCaption) d.style |= WS_CAPTION;
    if (d.hasFont) d.style |= DS_SETFONT;
    ExpectBegin(extended ? "DIALOGEX" : "DIALOG");
    while (!AtBlockEnd(start)) d.controls.push_back(ParseControl(extended));
    Add(res::kDialog, name, res::format::EncodeDialog(d), start);
  }

  // What a control keyword with the common layout stands for: window class, default style, and
  // whether a text comes before the id. ICON and CONTROL have their own layouts and are read
  // separately in ParseControl.
  struct ControlKind {
    const char* keyword;
    const char* className;
    uint32_t style;
    bool hasText;
  };

  // The position and size of a control: "x, y, cx, cy" in dialog units.
  void ControlRect(res::ControlTemplate& c) {
    c.x = static_cast<int>(Expr());
    ExpectComma();
    c.y = static_cast<int>(Expr());
    ExpectComma();
    c.cx = static_cast<int>(Expr());
    ExpectComma();
    c.cy = static_cast<int>(Expr());
  }

  // Returns the entry for an upper-case keyword, or nullptr. The table is static, so the pointer
  // stays valid.
  static const ControlKind* FindControlKind(const std::string& kw) {
    static const ControlKind kinds[] = {
        {"LTEXT", "Static", SS_LEFT | WS_GROUP, true},
        {"RTEXT", "Static", SS_RIGHT | WS_GROUP, true},
        {"CTEXT", "Static", SS_CENTER | WS_GROUP, true},
        {"PUSHBUTTON", "Button", BS_PUSHBUTTON | WS_TABSTOP, true},
        {"DEFPUSHBUTTON", "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
        {"PUSHBOX", "Button", BS_PUSHBOX | WS_TABSTOP, true},
        {"CHECKBOX", "Button", BS_CHECKBOX | WS_TABSTOP, true},
        {"AUTOCHECKBOX", "Button", BS_AUTOCHECKBOX | WS_TABSTOP, true},
        {"STATE3", "Button", BS_3STATE | WS_TABSTOP, true},
        {"AUTO3STATE", "Button", BS_AUTO3STATE | WS_TABSTOP, true},
        {"RADIOBUTTON", "Button", BS_RADIOBUTTON | WS_TABSTOP, true},
        {"AUTORADIOBUTTON", "Button", BS_AUTORADIOBUTTON | WS_TABSTOP, true},
        {"GROUPBOX", "Button", BS_GROUPBOX, true},
        {"EDITTEXT", "Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
        {"COMBOBOX", "ComboBox", CBS_SIMPLE | WS_TABSTOP, false},
        {"LISTBOX", "ListBox", LBS_NOTIFY | WS_BORDER, false},
        {"SCROLLBAR", "ScrollBar", SBS_HORZ, false},
    };
    for (const ControlKind& k : kinds) {
      if (kw == k.keyword) return &k;
    }
    return nullptr;
  }

  // The class of a CONTROL line: a text, or one of the predefined class keywords.
  std::string ControlClass() {
    std::string cls;
    const Token& t = Peek();
    if (t.kind == Tok::String || IsStringMacro(t)) {
      cls = ExpectString("class name");
    } else if (t.kind == Tok::Ident) {
      cls = Next().text;
    } else {
      Fail(t, "control class expected" + Near());
    }
    static const char* const known[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    // A predefined class is returned in the spelling of this list, so BUTTON and "button" both
    // give "Button". Other class names are kept as written.
    for (const char* k : known) {
      if (Upper(cls) == Upper(k)) return k;
    }
    if (cls.empty()) Fail(t, "empty control class");
    return cls;
  }

  // The text of a control: a quoted text, or a number or name (icons and bitmaps: "#<number>").
  std::string ControlText() {
    const Token& t = Peek();
    if (t.kind == Tok::String || IsStringMacro(t)) return ExpectString("control text");
    ResName n = ParseName("control text");
    return n.isNumber ? "#" + std::to_string(n.number) : n.text;
  }

  int ControlId() {
    const Token& at = Peek();
    int64_t v = Expr();
    if (v < -32768 || v > 0xFFFF) Fail(at, "control id out of range: " + std::to_string(v));
    // 65535 and -1 are the same id in 16 bits; both come out as -1, so that later code has one
    // form to compare with.
    return v == 0xFFFF ? -1 : static_cast<int>(v);
  }

  // Reads the optional end of a control line: style, extended style and, in DIALOGEX, a help id.
  // Each can appear only after the one before it. The style terms are applied on top of c.style,
  // so NOT can remove a default bit.
  void OptionalTail(res::ControlTemplate& c, bool extended, bool styleReplaces) {
    if (AcceptPunct(",")) {
      uint32_t base = WS_CHILD | WS_VISIBLE;
      if (!styleReplaces) base = c.style;
      c.style = Style(base);
      if (AcceptPunct(",")) {
        c.exStyle = Style(0);
        if (extended && AcceptPunct(",")) c.helpId = static_cast<uint32_t>(Expr());
      }
    }
  }

  // Reads one control line in one of three layouts: the common one from the table, ICON with an
  // optional size, and CONTROL, which names its class and must give a style ahead of the
  // rectangle.
  res::ControlTemplate ParseControl(bool extended) {
    const Token& kwTok = Peek();
    if (kwTok.kind != Tok::Ident) Fail(kwTok, "control keyword expected" + Near());
    std::string kw = Upper(kwTok.text);
    Token at = kwTok;
    Next();
    res::ControlTemplate c;
    c.keyword = kw;
    if (const ControlKind* k = FindControlKind(kw)) {
      c.className = k->className;
      c.style = WS_CHILD | WS_VISIBLE | k->style;
      if (k->hasText) {
        c.text = ExpectString("control text");
        ExpectComma();
      }
      c.id = ControlId();
      ExpectComma();
      ControlRect(c);
      if (kw == "COMBOBOX") {
        // The kind of combo box is the script's when it names one (CBS_DROPDOWN, CBS_DROPDOWNLIST);
        // the simple kind is only the default, never merged into another kind.
        c.style &= ~static_cast<DWORD>(CBS_SIMPLE | CBS_DROPDOWN);
        OptionalTail(c, extended, false);
        // Both bits are tested because they overlap: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and
        // CBS_DROPDOWNLIST 3. Had the default 1 stayed in place, a script asking for 2 would end
        // up with 3, a different kind of box.
        if ((c.style & (CBS_SIMPLE | CBS_DROPDOWN)) == 0) c.style |= CBS_SIMPLE;
        return c;
      }
      OptionalTail(c, extended, false);
      return c;
    }
    if (kw == "ICON") {
      c.className = "Static";
      c.style = WS_CHILD | WS_VISIBLE | SS_ICON;
      c.text = ControlText();
      ExpectComma();
      c.id = ControlId();
      ExpectComma();
      c.x = static_cast<int>(Expr());
      ExpectComma();
      c.y = static_cast<int>(Expr());
      // Width and height may be left out, but style values can only follow a size, since the next
      // two numbers are always taken as the size.
      if (AcceptPunct(",")) {
        c.cx = static_cast<int>(Expr());
        ExpectComma();
        c.cy = static_cast<int>(Expr());
        OptionalTail(c, extended, false);
      }
      return c;
    }
    if (kw == "CONTROL") {
      c.text = ControlText();
      ExpectComma();
      c.id = ControlId();
      ExpectComma();
      c.className = ControlClass();
      ExpectComma();
      c.style = Style(WS_CHILD | WS_VISIBLE);
      ExpectComma();
      ControlRect(c);
      if (AcceptPunct(",")) {
        c.exStyle = Style(0);
        if (extended && AcceptPunct(",")) c.helpId = static_cast<uint32_t>(Expr());
      }
      return c;
    }
    Fail(at, "unknown keyword '" + at.text + "' in a dialog");
  }

  // ---------------------------------------------------------------- menus
  void ParseMenu(const ResName& name, bool extended, const Token& start) {
    res::MenuTemplate m;
    m.name = name;
    m.extended = extended;
    SkipMemoryOptions();
    ParseMenuItems(m.items, extended, start, 0);
    Add(res::kMenu, name, res::format::EncodeMenu(m), start);
  }

  // Reads options separated by commas or only by blanks and combines their flags; "CHECKED,
  // GRAYED" gives 8 | 1 = 9.
  uint32_t MenuOption() {
    static const std::map<std::string, uint32_t> opts = {
        {"CHECKED", MF_CHECKED},           {"GRAYED", MF_GRAYED},       {"INACTIVE", MF_DISABLED},
        {"MENUBARBREAK", MF_MENUBARBREAK}, {"MENUBREAK", MF_MENUBREAK}, {"HELP", MF_HELP}};
    uint32_t flags = 0;
    for (;;) {
      size_t ahead = PeekPunct(",") ? 1 : 0;
      const Token& t = Peek(ahead);
      if (t.kind != Tok::Ident) return flags;
      auto it = opts.find(Upper(t.text));
      if (it == opts.end()) {
        // After a comma an unknown word must be a mistake. Without one it is probably the next
        // MENUITEM or the END, so it is left for the caller.
        if (ahead) Fail(t, "unknown menu option '" + t.text + "'");
        return flags;
      }
      if (ahead) Next();
      Next();
      flags |= it->second;
    }
  }

  // An optional number of a MENUEX line: absent (or empty between commas) is 0.
  uint32_t OptionalNumber(bool* more) {
    *more = false;
    if (!AcceptPunct(",")) return 0;
    *more = true;
    if (PeekPunct(",")) return 0;
    return static_cast<uint32_t>(Expr());
  }

  // Reads one block of items and calls itself for each POPUP. owner is the token blamed when the
  // nesting is too deep; an unclosed block is reported at its own BEGIN.
  void ParseMenuItems(std::vector<res::MenuItemTemplate>& items, bool extended, const Token& owner,
                      int depth) {
    if (depth > 32) Fail(owner, "menus nested too deep");
    Token start = Peek();
    ExpectBegin("a menu");
    while (!AtBlockEnd(start)) {
      const Token& kwTok = Peek();
      Token at = kwTok;
      std::string kw = kwTok.kind == Tok::Ident ? Upper(kwTok.text) : std::string();
      res::MenuItemTemplate it;
      if (kw == "MENUITEM") {
        Next();
        if (PeekWord("SEPARATOR")) {
          Next();
          it.flags = MF_SEPARATOR;
        } else if (!extended) {
          it.text = ExpectString("menu text");
          ExpectComma();
          it.id = Expr16("menu command");
          it.flags = MenuOption();
        } else {
          it.text = ExpectString("menu text");
          bool more;
          it.id = OptionalNumber(&more);
          uint32_t type = more ? OptionalNumber(&more) : 0;
          uint32_t state = more ? OptionalNumber(&more) : 0;
          // Type and state are merged into flags for MENUEX, and the state is also kept
          // separately.
          it.flags = type | state;
          it.state = state;
        }
      } else if (kw == "POPUP") {
        Next();
        it.text = ExpectString("menu text");
        if (!extended) {
          it.flags = MF_POPUP | MenuOption();
        } else {
          bool more;
          it.id = OptionalNumber(&more);
          uint32_t type = more ? OptionalNumber(&more) : 0;
          uint32_t state = more ? OptionalNumber(&more) : 0;
          it.helpId = more ? OptionalNumber(&more) : 0;
          it.flags = MF_POPUP | type | state;
          it.state = state;
        }
        ParseMenuItems(it.items, extended, at, depth + 1);
      } else {
        Fail(at, "MENUITEM or POPUP expected" + Near());
      }
      items.push_back(std::move(it));
    }
  }

  // ---------------------------------------------------------------- accelerators
  void ParseAccelerators(const ResName& name, const Token& start) {
    res::AcceleratorTable t;
    t.name = name;
    SkipMemoryOptions();
    ExpectBegin("ACCELERATORS");
    while (!AtBlockEnd(start)) {
      const Token& evTok = Peek();
      Token at = evTok;
      bool isText = evTok.kind == Tok::String || IsStringMacro(evTok);
      std::string text;
      uint32_t code = 0;
      if (isText) {
        text = ExpectString("key");
      } else {
        int64_t v = Expr();
        if (v < 0 || v > 0xFFFF) Fail(at, "key code out of range: " + std::to_string(v));
        code = static_cast<uint32_t>(v);
      }
      ExpectComma();
      res::AcceleratorEntry e;
      e.cmd = static_cast<uint16_t>(Expr16("command"));
      bool virtKey = false, ascii = false;
      for (;;) {
        // The same rule as in MenuOption: commas between options may be missing, but a word after
        // a comma must be a known option.
        size_t ahead = PeekPunct(",") ? 1 : 0;
        const Token& o = Peek(ahead);
        if (o.kind != Tok::Ident) break;
        std::string opt = Upper(o.text);
        uint8_t flag = 0;
        if (opt == "VIRTKEY")
          virtKey = true;
        else if (opt == "ASCII")
          ascii = true;
        else if (opt == "NOINVERT")
          flag = FNOINVERT;
        else if (opt == "ALT")
          flag = FALT;
        else if (opt == "SHIFT")
          flag = FSHIFT;
        else if (opt == "CONTROL")
          flag = FCONTROL;
        else if (ahead)
          Fail(o, "unknown accelerator option '" + o.text + "'");
        else
          break;
        if (ahead) Next();
        Next();
        e.fVirt |= flag;
      }
      // ASCII sets no flag of its own; it is remembered only to detect this contradiction.
      if (virtKey && ascii) Fail(at, "an accelerator cannot be both VIRTKEY and ASCII");
      if (virtKey) e.fVirt |= FVIRTKEY;
      if (isText) {
        // The text is decoded to code points, so that one accented letter counts as one key
        // although it takes several bytes.
        std::u32string cps;
        for (size_t i = 0; i < text.size();) {
          int len = 1;
          cps.push_back(ulm::utf8::Decode(text.data(), text.size(), i, &len));
          i += len > 0 ? len : 1;
        }
        // "^C" is the control character: C is 67, minus 64 for '@' gives 3. The allowed range from
        // '@' to '_' gives the codes 0 to 31.
        if (cps.size() == 2 && cps[0] == U'^') {
          if (virtKey) Fail(at, "a '^' key cannot be VIRTKEY");
          char32_t c = ulm::utf8::ToUpper(cps[1]);
          if (c < U'@' || c > U'_') Fail(at, "bad control key '" + text + "'");
          code = static_cast<uint32_t>(c - U'@');
        } else if (cps.size() == 1 && cps[0] <= 0xFFFF) {
          // Virtual-key codes of letters equal their capitals, so "a" with VIRTKEY becomes 65.
          // Without VIRTKEY the case is kept and "a" stays 97.
          code = static_cast<uint32_t>(virtKey ? ulm::utf8::ToUpper(cps[0]) : cps[0]);
        } else {
          Fail(at, "bad accelerator key \"" + text + "\"");
        }
      }
      e.key = static_cast<uint16_t>(code);
      t.entries.push_back(e);
    }
    Add(res::kAccelerator, name, res::format::EncodeAccelerators(t), start);
  }

  // ---------------------------------------------------------------- files, tool bars, data
  std::string FileOperand() {
    const Token& t = Peek();
    if (t.kind == Tok::String || IsStringMacro(t)) return ExpectString("file name");
    if (t.kind == Tok::Ident) return Next().text;
    Fail(t, "file name expected" + Near());
  }

  std::string ReadEmbeddedFile(const Token& at, const std::string& name) {
    // Relative names are looked up beside the file in which the operand is written, so an included
    // script can refer to files in its own folder.
    std::string dir = fs::path(m_files[at.file]).parent_path().string();
    std::string found = FindFile(name, dir);
    if (found.empty()) Fail(at, "cannot open file '" + name + "'");
    std::ifstream in(found, std::ios::binary);
    if (!in) Fail(at, "cannot open file '" + name + "'");
    std::stringstream ss;
    ss << in.rdbuf();
    // Embedded files count as dependencies like included ones, since a change in them changes the
    // result.
    m_deps.push_back(fs::absolute(found).lexically_normal().string());
    return ss.str();
  }

  void ParseFileResource(const ResName& name, uint32_t type, const Token& start) {
    SkipMemoryOptions();
    // Copied before the operand is consumed, so that the lookup folder and any error belong to the
    // file name and not to the keyword.
    Token at = Peek();
    std::string file = FileOperand();
    Add(type, name, ReadEmbeddedFile(at, file), start);
  }

  void ParseToolBar(const ResName& name, const Token& start) {
    res::ToolBarTemplate t;
    t.name = name;
    SkipMemoryOptions();
    t.width = static_cast<int>(Expr());
    ExpectComma();
    t.height = static_cast<int>(Expr());
    ExpectBegin("TOOLBAR");
    while (!AtBlockEnd(start)) {
      if (PeekWord("BUTTON")) {
        Next();
        t.items.push_back(Expr16("button command"));
      } else if (PeekWord("SEPARATOR")) {
        Next();
        // A separator is stored as command 0 in the same list as the buttons, which keeps the
        // order of the items.
        t.items.push_back(0);
      } else {
        Fail(Peek(), "BUTTON or SEPARATOR expected" + Near());
      }
    }
    Add(res::kToolBar, name, res::format::EncodeToolBar(t), start);
  }

  // The data is either the content of a file, when no block follows, or a list of texts and
  // numbers written one after another. Texts are written as their UTF-8 bytes with no terminator
  // added.
  void ParseRcData(const ResName& name, const Token& start) {
    SkipMemoryOptions();
    if (!(PeekWord("BEGIN") || PeekPunct("{"))) {
      Token at = Peek();
      std::string file = FileOperand();
      Add(res::kRcData, name, ReadEmbeddedFile(at, file), start);
      return;
    }
    ExpectBegin("RCDATA");
    res::format::Writer w;
    while (!AtBlockEnd(start)) {
      if (Peek().kind == Tok::String) {
        std::string s = Next().text;
        w.Raw(s.data(), s.size());
      } else {
        // The first token of the expression decides the width: 1L takes four bytes and 1 takes
        // two. It must be examined before Expr moves past it.
        bool isLong = Peek().kind == Tok::Number && Peek().isLong;
        uint32_t v = static_cast<uint32_t>(Expr());
        if (isLong)
          w.U32(v);
        else
          w.U16(static_cast<uint16_t>(v));
      }
      AcceptPunct(",");
    }
    Add(res::kRcData, name, w.Data(), start);
  }

  const Options& m_options;
  std::vector<std::string> m_files;
  // Index of the main script in m_files; it locates the End token when the script yields no tokens
  // at all.
  int m_scriptFile = 0;
  std::map<std::string, Macro> m_macros;
  std::vector<Token> m_toks;
  size_t m_pos = 0;
  std::vector<Entry> m_entries;
  // Keys of the resources and strings added so far, in the form built by Add.
  std::set<std::string> m_seen;
  // Absolute paths of the files read, in reading order; a file read twice appears twice.
  std::vector<std::string> m_deps;
};

}  // namespace

// Each call uses a fresh Compiler, so nothing carries over between scripts. Errors reach the
// caller as ScriptError.
Result CompileScript(const std::string& path, const Options& options) {
  Compiler c(options);
  return c.Run(path);
}

// Writes a header with magic, version and entry count, then the entries in the order given. Both
// the number and the text of a name are always written, and the byte before them says which one
// applies. A reader depends on this exact sequence and these widths, so a change here has to be
// matched there.
std::string EncodeLibrary(const std::vector<Entry>& entries) {
  res::format::Writer w;
  w.Raw(res::format::kMagic, sizeof res::format::kMagic);
  w.U32(res::format::kFormatVersion);
  w.U32(static_cast<uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    w.U32(e.type);
    w.U8(e.name.isNumber ? 1 : 0);
    w.U32(e.name.number);
    w.Str(e.name.text);
    w.Str(e.data);
  }
  return w.Data();
}

}  // namespace ulm::rescomp
