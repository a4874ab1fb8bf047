// One page of the framed table view, written line by line: every tag the pages use has an
// operation here, so that the page builder only chooses them and their arguments.
#include <filesystem>

#include "core/CFile.h"
#include "samlocht/TabView.h"
#include "system/CodePage.h"

namespace {

// A colour as "#RRGGBB" from its stored value (red in the low byte).
CString Colour(int ref) {
  // Only the low three bytes count, each as two hex digits: 0x00FF8040 gives "#4080FF", since red
  // is the lowest byte.
  CString s;
  s.Format("#%02X%02X%02X", ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
  return s;
}

// A width or height attribute: nothing for 0, a percentage for a negative value, pixels (followed by
// a blank) for a positive one.
CString Length(const char* name, int value) {
  // The result starts with its own blank, so callers put it straight after a tag name or another
  // attribute: -50 for width gives ` width="50%"`, 120 gives ` width="120 "`, and 0 leaves the
  // size to the browser.
  if (value == 0) return CString();
  CString s;
  s.Format(" %s=\"%d%c\"", name, value < 0 ? -value : value, value < 0 ? '%' : ' ');
  return s;
}

}  // namespace

// A page still open is written to disk here, so leaving the scope without calling Close keeps the
// page.
CTabHtmlWriter::~CTabHtmlWriter() {
  if (m_open) Close();
}

// Creates the file at once, emptying an existing one, so that a path that cannot be written fails
// here and not in Close. The lines themselves gather in m_text until Close. While a page is open a
// second call is refused and leaves that page as it was.
bool CTabHtmlWriter::Open(const char* path) {
  if (m_open || !path) return false;
  CFile f;
  if (!f.Open(path, CFile::modeCreate | CFile::modeWrite)) return false;
  f.Close();
  m_path = path;
  m_text.clear();
  m_open = true;
  return true;
}

// Writes the gathered page in one go. It returns nothing, so a caller does not learn that the file
// could not be opened or written.
void CTabHtmlWriter::Close() {
  if (!m_open) return;
  // Cleared before any file work, so that a later Close or the destructor does not try again, even
  // after a failure.
  m_open = false;
  CFile f;
  if (!f.Open(m_path.c_str(), CFile::modeCreate | CFile::modeWrite)) return;
  try {
    // The code page must stay the one WriteHead declares as the charset, or browsers would misread
    // the letters.
    std::string bytes = ulm::ToCodePageHtml(m_text, 1251);
    f.Write(bytes.data(), UINT(bytes.size()));
    f.Close();
  } catch (CException* e) {
    // Also called by the destructor: a page cut short (a full disk) is removed, never thrown.
    e->Delete();
    // Abort closes the file without throwing, which must come before the removal. The error_code
    // forms below do not throw on a file system error either, and something other than a regular
    // file is left in place.
    f.Abort();
    std::error_code ec;
    if (std::filesystem::is_regular_file(m_path, ec)) std::filesystem::remove(m_path, ec);
  }
}

// The tag operations all pass through here, so outside Open and Close they do nothing.
void CTabHtmlWriter::WriteLine(const CString& text) {
  if (!m_open) return;
  m_text += text.str() + "\r\n";
}

// Adds no line end, so the next line written continues on the same source line.
void CTabHtmlWriter::WriteBreak() {
  if (m_open) m_text += "<br>";
}

void CTabHtmlWriter::BeginHtml() {
  WriteLine("<html>");
}
void CTabHtmlWriter::EndHtml() {
  WriteLine("</html>");
}

// The head stays open until EndHead, which leaves room for WriteScrollScript between the two.
void CTabHtmlWriter::WriteHead(const CString& title) {
  WriteLine("<head>");
  WriteLine("<title>" + title + "</title>");
  WriteLine("  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">");
}

void CTabHtmlWriter::EndHead() {
  WriteLine("</head>");
}

// With scrollScript the body calls FollowF1 on each scroll, so the same page also needs
// WriteScrollScript, which defines that function.
void CTabHtmlWriter::BeginBody(int left, int right, int top, int bottom, int background, int textColour,
                               bool scrollScript) {
  CString s;
  s.Format(
      "<body leftmargin=\"%d\" rightmargin=\"%d\" topmargin=\"%d\" bottommargin=\"%d\" bgcolor=\"%s\" "
      "text=\"%s\" %s>",
      left, right, top, bottom, Colour(background).GetString(), Colour(textColour).GetString(),
      scrollScript ? "onScroll=\"FollowF1()\"" : "");
  WriteLine(s);
}

void CTabHtmlWriter::EndBody() {
  WriteLine("</body>");
}

void CTabHtmlWriter::BeginTable(const char* id, const CString& style, int width, int height, int border,
                                int cellSpacing, int cellPadding) {
  CString s;
  s.Format(
      "<table id=\"%s\" style=\"%s\" rules=\"COLS\"%s%s border=\"%d\" cellspacing=\"%d\" cellpadding=\"%d\">",
      id, style.GetString(), Length("width", width).GetString(), Length("height", height).GetString(), border,
      cellSpacing, cellPadding);
  WriteLine(s);
}

void CTabHtmlWriter::EndTable() {
  WriteLine("</table>");
}

void CTabHtmlWriter::BeginRow(int background, const CString& style) {
  WriteLine("<tr style=\"" + style + "\" bgcolor=\"" + Colour(background) + "\">");
}

void CTabHtmlWriter::EndRow() {
  WriteLine("</tr>");
}

// A size of 0 leaves the font's size attribute out, so the browser's default applies; the
// paragraph operations write the size even when it is 0.
void CTabHtmlWriter::WriteCell(int width, int height, const CString& style, const CString& align,
                               const CString& valign, int colspan, int rowspan, const CString& face,
                               int colour, int size, const CString& text) {
  CString sizeText;
  if (size) sizeText.Format("size=\"%d\"", size);
  CString s;
  s.Format(
      "<td%s%s style=\"%s\" align=\"%s\" valign=\"%s\" colspan=\"%d\" rowspan=\"%d\"><font face=\"%s\" "
      "color=\"%s\" %s>",
      Length("width", width).GetString(), Length("height", height).GetString(), style.GetString(),
      align.GetString(), valign.GetString(), colspan, rowspan, face.GetString(), Colour(colour).GetString(),
      sizeText.GetString());
  WriteLine(s + text + "</font></td>");
}

void CTabHtmlWriter::BeginBold() {
  WriteLine("<B>");
}
void CTabHtmlWriter::EndBold() {
  WriteLine("</B>");
}

void CTabHtmlWriter::WriteParagraph(int colour, int size, const CString& align, const CString& text) {
  CString s;
  s.Format("<p align=\"%s\"><font color=\"%s\" size=\"%d\">", align.GetString(), Colour(colour).GetString(),
           size);
  WriteLine(s + text + "</font></p>");
}

// Leaves both the paragraph and its font open for further lines; EndParagraph closes the two
// together.
void CTabHtmlWriter::BeginParagraph(int colour, int size, const CString& align) {
  CString s;
  s.Format("<p align=\"%s\"><font color=\"%s\" size=\"%d\">", align.GetString(), Colour(colour).GetString(),
           size);
  WriteLine(s);
}

void CTabHtmlWriter::EndParagraph() {
  WriteLine("</font></p>");
}

// The frame numbers follow the order in which WriteFrameset names its frames: 0 top, 1 corner, 2
// side, 3 head, 4 main. Scrolling the page that holds this script moves the side frame vertically
// and the head frame horizontally. Reordering the frames there means changing the numbers here.
void CTabHtmlWriter::WriteScrollScript() {
  for (const char* line : {"<SCRIPT LANGUAGE=\"JavaScript\">", "<!--", "  function  FollowF1()", "  {",
                           "    parent.frames[2].scroll(0,document.body.scrollTop);",
                           "    parent.frames[3].scroll(document.body.scrollLeft,0);", "  }",
                           "// end hiding from old browsers -->", "</SCRIPT>"})
    WriteLine(line);
}

// A top strip lies over two columns, each split at the same headHeight, so the corner lines up
// with the head and the side with the main page. With heights 60 and 40 and a side width of 200,
// the main frame starts 200 pixels from the left and 100 from the top. It alone may scroll by
// hand.
void CTabHtmlWriter::WriteFrameset(int topHeight, int headHeight, int sideWidth, const CString& topPage,
                                   const CString& cornerPage, const CString& headPage,
                                   const CString& sidePage, const CString& mainPage) {
  CString s;
  s.Format("<frameset rows=\"%d,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\">", topHeight);
  WriteLine(s);
  WriteLine("  <frame name=\"topFrame\" scrolling=\"NO\" noresize src=\"" + topPage + "\" >");
  s.Format("  <frameset cols=\"%d,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\">  ", sideWidth);
  WriteLine(s);
  s.Format("  <frameset rows=\"%d,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\"> ", headHeight);
  WriteLine(s);
  WriteLine("    <frame name=\"topFrame2\" scrolling=\"NO\" noresize src=\"" + cornerPage + "\">");
  WriteLine("    <frame name=\"leftFrame\" scrolling=\"NO\" noresize src=\"" + sidePage + "\">");
  WriteLine("  </frameset>");
  s.Format("  <frameset rows=\"%d,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\" cols=\"*\">",
           headHeight);
  WriteLine(s);
  WriteLine("    <frame name=\"topFrame1\" scrolling=\"NO\" noresize src=\"" + headPage + "\">");
  WriteLine("    <frame name=\"mainFrame\" src=\"" + mainPage + "\">");
  WriteLine("  </frameset>");
  // Closes the two columns; the outermost frameset stays open until EndFrameset.
  WriteLine("  </frameset>");
}

void CTabHtmlWriter::EndFrameset() {
  WriteLine("</frameset>");
}
