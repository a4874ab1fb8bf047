/*
 * Builds an HTML page in memory and writes it out in one pass. Each kept line is stored with the
 * nesting depth it had, and a stack of open tags lets closing tags be produced without the caller
 * naming them. Tables are composed from the same open and close steps as single elements. WriteAll
 * has to be called to get the page into the file, since the destructor does not do it.
 */
#include "tolvar/HtmlFile.h"

#include <cctype>

CString HtmlText(const CString& text) {
  const std::string& s = text.str();
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else if (c == '&') {
      // A character reference: &#digits; or &name; (and the bare &nbsp of the blank helpers).
      size_t j = i + 1;
      bool ref = false;
      if (j < s.size() && s[j] == '#') {
        size_t k = j + 1;
        while (k < s.size() && isdigit(static_cast<unsigned char>(s[k]))) ++k;
        // At least one digit and the semicolon are required: "&#60;" passes unchanged, "&#;" has
        // its ampersand escaped.
        ref = k > j + 1 && k < s.size() && s[k] == ';';
      } else {
        size_t k = j;
        while (k < s.size() && isalnum(static_cast<unsigned char>(s[k]))) ++k;
        ref = (k > j && k < s.size() && s[k] == ';') || s.compare(j, 4, "nbsp") == 0;
      }
      out += ref ? "&" : "&amp;";
    } else {
      out += c;
    }
  }
  return CString(std::move(out));
}

CHtmlFile::CHtmlFile(CString name) : m_strBase(name) {
  m_lines.SetSize(0, 10000);
  m_levels.SetSize(0, 10000);
  m_stack.SetSize(1000);
  m_bOpened = Open(name + ".htm", CFile::modeCreate | CFile::modeWrite | CFile::typeText) != 0;
  BeginEnv(0, "HTML", "", "", false);
}

CHtmlFile::~CHtmlFile() = default;

// Records the current depth, so CloseEnv calls it before stepping back and the closing tag lines
// up with its opening one.
void CHtmlFile::Keep(const CString& line) {
  m_lines.SetAtGrow(m_nLines, line);
  m_levels.SetAtGrow(m_nLines, m_nDepth);
  ++m_nLines;
}

void CHtmlFile::AddString(CString line) {
  CString test = line;
  test.TrimLeft();
  if (test.IsEmpty()) return;
  Keep(line);
}

void CHtmlFile::BeginEnv(int level, CString tag, CString text, CString attrs, bool oneLine) {
  // -1 means a sibling of the innermost open element, -2 a child of it. At depth 2, -1 closes that
  // element and opens another at 2, while -2 opens at 3 and closes nothing. Larger levels are cut
  // to one below the current, so no depth is skipped.
  if (level == -1) level = m_nDepth;
  if (level == -2) level = m_nDepth + 1;
  if (level > m_nDepth + 1) level = m_nDepth + 1;
  if (level < 0) level = 0;
  while (level <= m_nDepth) CloseEnv("");
  if (m_nDepth + 1 >= m_stack.GetSize()) return;  // deeper than the element stack allows
  ++m_nDepth;
  m_stack[m_nDepth] = tag;
  CString open = attrs.IsEmpty() ? "<" + tag + ">" : "<" + tag + " " + attrs + ">";
  if (!oneLine) {
    Keep(open);
    AddString("  " + HtmlText(text));
  } else {
    Keep(open + HtmlText(text) + "</" + tag + ">");
    // A one-line element is already closed in its text, so the depth returns to the parent and the
    // next -2 becomes its sibling.
    --m_nDepth;
  }
}

void CHtmlFile::AddEnv(int level, CString tag, CString text, CString attrs) { BeginEnv(level, tag, text, attrs, true); }

// The argument is ignored: the innermost open element is the one closed, so calls must be properly
// nested.
void CHtmlFile::CloseEnv(CString) {
  if (m_nDepth < 0) return;
  Keep("</" + m_stack[m_nDepth] + ">");
  --m_nDepth;
}

void CHtmlFile::AddTable(int level, CAArray<CString>* columns, CAArray<CAPString<100>>* rows, bool headRow) {
  BeginEnv(level, "TABLE", "", "align=center border=3 width=100%", false);
  int lastCol = -1;
  // The first row's last column index sets the width for the whole table.
  if (rows && rows->GetSize() > 0) lastCol = (*rows)[0].m_n;
  if (lastCol > 99) lastCol = 99;  // a fresh row names no column beyond the hundredth
  int lastRow = rows ? static_cast<int>(rows->GetUpperBound()) : -1;
  Keep("<COLGROUP>");
  // The column text follows "<COL" directly, so an attribute must bring its own leading space.
  for (int c = 0; c <= lastCol; ++c) Keep("<COL" + (columns && c < columns->GetSize() ? (*columns)[c] : CString()) + ">");
  int first = 0;
  if (headRow && lastRow >= 0) {
    BeginEnv(-2, "TR", "", "BGCOLOR=BISQUE", false);
    for (int c = 0; c <= lastCol; ++c) AddEnv(-2, "TD", (*rows)[0][c], "align=center");
    CloseEnv("TR");
    first = 1;
  }
  for (int r = first; r <= lastRow; ++r) {
    BeginEnv(-2, "TR", "", "", false);
    for (int c = 0; c <= lastCol; ++c) AddEnv(-2, "TD", (*rows)[r][c], "");
    // Without this the next row's -2 would nest it inside the current one.
    CloseEnv("TR");
  }
  CloseEnv("TABLE");
}

void CHtmlFile::WriteAll() {
  while (m_nDepth >= 0) CloseEnv("");
  if (!m_bOpened) return;
  for (int i = 0; i < m_nLines; ++i) {
    CString line = CString(' ', m_levels[i] * m_nIndent) + m_lines[i] + "\n";
    WriteString(line);
  }
  Flush();
  Close();
  // A second call then writes nothing to the closed file.
  m_bOpened = false;
}
