// A simple HTML page written with indented markup: elements opened and closed by tag name, lines
// and tables kept in memory with their nesting level and written at once.
#pragma once

#include "core/CFile.h"
#include "tolvar/AArray.h"

class ULM_EXPORT CHtmlFile : public CStdioFile {
 public:
  explicit CHtmlFile(CString name = "");
  ~CHtmlFile() override;

  // Keeps a line of the caller's markup as given (dropped when blank).
  void AddString(CString line);
  // Opens an element; level -1 is a sibling of the innermost open element, -2 a child of it.
  // The text is page text: characters with a meaning in HTML are escaped.
  void BeginEnv(int level, CString tag, CString text, CString attrs, bool oneLine);
  void AddEnv(int level, CString tag, CString text, CString attrs);
  // Closes the innermost open element, whatever tag is named.
  void CloseEnv(CString tag);
  void AddTable(int level, CAArray<CString>* columns, CAArray<CAPString<100>>* rows, bool headRow);
  void WriteAll();

  bool IsOpened() const { return m_bOpened; }

 private:
  void Keep(const CString& line);

  CString m_strBase;
  bool m_bOpened = false;
  CAArray<CString> m_lines;
  CAArray<int> m_levels;
  int m_nDepth = -1;
  int m_nLines = 0;
  int m_nIndent = 2;
  CAArray<CString> m_stack;
};

// Page text with <, >, " and & escaped; an & that already begins a character reference
// ("&#32;", "&amp;", "&nbsp") is kept, so texts prepared with HTMLSpace or NBSP stay as they are.
ULM_EXPORT CString HtmlText(const CString& text);
