// Export of the demo town's map: bitmap pages (file names, headers by depth, read by gdalinfo,
// pixels against the window's own painting, the dialog, files already there) and the HTML page of
// VML shapes (parsed by xmllint, shapes against the map's objects and hand-made ones).
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ViewFixture.h"
#include "krenolt/MapExport.h"
#include "krenolt/MapPrint.h"
#include "krenolt/Settings.h"
#include "semvolt/DrawTypes.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "../res/exchange.h"

namespace {

using ulm::testing::RunProgram;

// Binary mode leaves CR LF pairs and bitmap bytes as they are in the file. A file that cannot be
// opened gives an empty string, which the tests below use as the sign that no such file was
// written.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads a little-endian number, as bitmap headers store it. Each byte passes through uint8_t
// first, since a signed char above 0x7F would spread its sign over the higher bytes. For example,
// 36 04 00 00 gives 0x436 = 1078. The caller makes sure that four bytes exist from the given
// offset.
uint32_t U32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The errors of the HTML parser other than its not knowing the VML elements.
std::string LintErrors(const std::string& path) {
  auto lint = RunProgram("xmllint", std::vector<std::string>{"--html", "--noout", path});
  std::istringstream in(lint.output);
  std::string line, errors;
  for (; std::getline(in, line);)
    if (line.find("parser error") != std::string::npos && !std::regex_search(line, std::regex("Tag v:[a-z]+ invalid")))
      errors += line + "\n";
  return errors;
}

// Page 0 means a single page: neither suffix nor number enters the name. Other numbers are padded
// to four digits after the suffix. A backslash is added only when the folder ends in no separator
// of either kind. Separators and colons in the base or suffix become underscores, and a base of
// ".." gets an underscore in front, so neither part can lead out of the folder.
TEST(ExportNames, FilesOfPagesStayInTheChosenFolder) {
  struct Case {
    const char *folder, *base, *suffix;
    int page;
    const char* name;
  } cases[] = {
      {"C:\\maps\\", "Town", "_p", 0, "C:\\maps\\Town.bmp"},
      {"C:\\maps", "Town", "_p", 0, "C:\\maps\\Town.bmp"},
      {"/tmp/maps/", "Town", "_p", 3, "/tmp/maps/Town_p0003.bmp"},
      {"out", "001,002 - 003,004 a/b\\c:d", "_", 12, "out\\001,002 - 003,004 a_b_c_d_0012.bmp"},
      {"out", "..", "", 0, "out\\_...bmp"},
      {"out", "Town", "/../x", 1, "out\\Town_.._x0001.bmp"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeExportFileName(c.folder, c.base, c.suffix, c.page), CString(c.name)) << c.base << " " << c.page;
  EXPECT_EQ(ExportKindSuffix(PRINT_SCREEN), "_Scr");
  EXPECT_EQ(ExportKindSuffix(PRINT_REGION), "_RegSearch");
  EXPECT_EQ(ExportKindSuffix(PRINT_BUFFER), "");
  EXPECT_EQ(ExportKindSuffix(PRINT_SQUARES), "_SQ");
  EXPECT_EQ(ExportKindSuffix(PRINT_GRAPHREG), "_GrReg");
}

class ExportTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before going on.
    if (HasFatalFailure()) return;
    ASSERT_NE(LoadResDll("Krenolt"), nullptr);
    FASQ_INI_PRINT& p = MapPrintSettings();
    // The print settings outlive the test, so TearDown puts back the MultiPages value kept here.
    m_multi = p.MultiPages;
    p.MultiPages = 0;
    p.Scale = p.ScaleUp = p.Square = p.SquareUp = p.PageNumber = p.PageNumberUp = p.SquareCenter = 0;
    p.Boundary = 0;
  }
  void TearDown() override {
    MapPrintSettings().MultiPages = m_multi;
    MapWindowTest::TearDown();
  }
  int m_multi = 0;
  ulm::testing::TempFolder m_out;
};

TEST_F(ExportTest, VisibleWindowIsWrittenAsTheWindowPaintsIt) {
  // A page carries the print grid, the window none.
  MapEnv().printGrid = false;
  CKrenoltView* v = OpenZoomed(0.5);
  ASSERT_NE(v, nullptr);
  const std::string folder = m_out.File("pages");
  // The result is the number of pages written. A single page takes neither the suffix nor a
  // number, hence map.bmp below.
  EXPECT_EQ(ExportMapPagesTo(v, PRINT_SCREEN, CString(folder.c_str()) + "\\", "map", "_"), 1);
  const std::string file = folder + "/map.bmp";
  const std::string b = ReadAll(file);
  // Guards the fixed header offsets read below, which would otherwise run past the end of a short
  // or missing file.
  ASSERT_GT(b.size(), 54u);
  EXPECT_EQ(b.substr(0, 2), "BM");
  EXPECT_EQ(U32(b, 2), b.size());
  // The pixels follow the 14-byte file header and the 40-byte info header directly, as 24-bit
  // colour needs no table.
  EXPECT_EQ(U32(b, 10), 54u);
  const int w = int(U32(b, 18)), h = int(U32(b, 22));
  EXPECT_EQ(uint16_t(uint8_t(b[28]) | uint8_t(b[29]) << 8), 24);
  std::string info = RunProgram("gdalinfo", {file}).output;
  EXPECT_NE(info.find("Size is " + std::to_string(w) + ", " + std::to_string(h)), std::string::npos) << info;
  EXPECT_NE(info.find("Driver: BMP"), std::string::npos);
  // The page's pixels against the window's own painting (the page is the client area, give or take
  // the truncation of its edge).
  auto painted = Paint(v);
  CRect client;
  v->GetClientRect(&client);
  ASSERT_LE(std::abs(w - client.Width()), 1);
  ASSERT_LE(std::abs(h - client.Height()), 1);
  // Bitmap rows are padded to whole 4-byte groups. A width of 101 has 303 bytes of pixels and a
  // stride of (2424 + 31) / 32 * 4 = 304.
  const size_t stride = ((size_t(w) * 24 + 31) / 32) * 4;
  int same = 0, total = 0, ink = 0;
  for (int y = 0; y < std::min(h, client.Height()); ++y)
    for (int x = 0; x < std::min(w, client.Width()); ++x) {
      // Rows are stored from the bottom up, so window row 0 is the last row of the file. The three
      // bytes of a pixel are blue, green, red, which is why the next line reads them backwards.
      const size_t at = 54 + size_t(h - 1 - y) * stride + size_t(x) * 3;
      COLORREF file = RGB(uint8_t(b[at + 2]), uint8_t(b[at + 1]), uint8_t(b[at]));
      COLORREF screen = painted->GetPixel(x, y) & 0xFFFFFF;
      ++total;
      same += file == screen;
      // Without this count, two blank pictures would pass the comparison, because equal paper
      // pixels also count as the same.
      ink += file != MapEnv().paperColor;
    }
  EXPECT_GT(ink, total / 100);  // the map is there, not a blank page
  EXPECT_GE(same, total * 99 / 100) << same << " of " << total;
  // After the export the view must be out of its print mode again.
  EXPECT_EQ(v->m_printMode, 0);
  EXPECT_EQ(v->GetPrintKind(), 0);
}

TEST_F(ExportTest, DepthDecidesTheTableAfterTheHeader) {
  CKrenoltView* v = OpenZoomed(0.5);
  ASSERT_NE(v, nullptr);
  struct Case {
    int bits;
    // Where the pixels begin, as stored at byte 10: 16 and 32 bits add three 4-byte colour masks
    // (54 + 12 = 66), 8 bits add 256 palette entries of 4 bytes (54 + 1024 = 1078).
    uint32_t offset;
  } cases[] = {{24, 54}, {16, 66}, {32, 66}, {8, 1078}};
  for (const Case& c : cases) {
    const std::string base = "d" + std::to_string(c.bits);
    ASSERT_EQ(ExportMapPagesTo(v, PRINT_BUFFER, m_out.Path().c_str(), base.c_str(), "_", c.bits), 1);
    const std::string file = m_out.File(base + ".bmp");
    const std::string b = ReadAll(file);
    ASSERT_GT(b.size(), 54u);
    EXPECT_EQ(U32(b, 10), c.offset) << c.bits;
    const uint32_t w = U32(b, 18), h = U32(b, 22), image = U32(b, 34);
    // The stored image size counts the padding of each row. At 8 bits a width of 101 takes (808 +
    // 31) / 32 * 4 = 104 bytes a row.
    EXPECT_EQ(image, ((w * c.bits + 31) / 32) * 4 * h);
    EXPECT_EQ(b.size(), c.offset + image) << c.bits;
    // With -stats gdalinfo goes through the pixels as well, not just the header.
    std::string info = RunProgram("gdalinfo", std::vector<std::string>{"-stats", file}).output;
    EXPECT_NE(info.find("Size is " + std::to_string(w) + ", " + std::to_string(h)), std::string::npos) << info;
  }
}

TEST_F(ExportTest, SeveralPagesAreNumberedAndFilesThereAreReplacedOnlyWhenAllowed) {
  CKrenoltView* v = OpenZoomed(0.5);
  ASSERT_NE(v, nullptr);
  FASQ_INI_PRINT& p = MapPrintSettings();
  p.MultiPages = 1;
  const CString folder = m_out.Path().c_str();
  // How many pages come out depends on the map, so only at least one is required. With MultiPages
  // set, numbering starts at 1 and even a lone page carries its number, so town.bmp must not
  // appear.
  const int pages = ExportMapPagesTo(v, PRINT_BUFFER, folder, "town", "_p");
  ASSERT_GE(pages, 1);
  for (int i = 1; i <= pages; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "town_p%04d.bmp", i);
    EXPECT_FALSE(ReadAll(m_out.File(name)).empty()) << name;
  }
  EXPECT_TRUE(ReadAll(m_out.File("town.bmp")).empty());
  // One page, a file of that name already there: No keeps it as it was.
  p.MultiPages = 0;
  { std::ofstream(m_out.File("town.bmp")) << "mine"; }
  {
    ulm::testing::MessageBoxAnswerer boxes(IDNO);
    // A page refused by the user is not counted, so the result is 0.
    EXPECT_EQ(ExportMapPagesTo(v, PRINT_BUFFER, folder, "town", "_p"), 0);
    EXPECT_EQ(boxes.Count(), 1u);
  }
  EXPECT_EQ(ReadAll(m_out.File("town.bmp")), "mine");
  ulm::testing::MessageBoxAnswerer yes(IDYES);
  EXPECT_EQ(ExportMapPagesTo(v, PRINT_BUFFER, folder, "town", "_p"), 1);
  EXPECT_EQ(ReadAll(m_out.File("town.bmp")).substr(0, 2), "BM");
}

TEST_F(ExportTest, DialogKeepsFolderAndSuffixButNotTheName) {
  ExportFolderSetting() = ".\\";
  ExportSuffixSetting() = "_";
  CDExport dlg(m_frame, ExportFolderSetting(), "Town_Scr", ExportSuffixSetting());
  // The action is set up before DoModal, which does not return until the dialog is closed.
  ulm::testing::WhenShown(dlg, [&] {
    dlg.GetDlgItem(IDC_EXPORT_FOLDER)->SetWindowText("/tmp/pages");
    dlg.GetDlgItem(IDC_EXPORT_BASE)->SetWindowText("Mine");
    dlg.GetDlgItem(IDC_EXPORT_SUFFIX)->SetWindowText("_page");
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(ExportFolderSetting(), "/tmp/pages");
  EXPECT_EQ(ExportSuffixSetting(), "_page");
  // The name is built from the edited values, while only folder and suffix went back into the
  // settings.
  EXPECT_EQ(dlg.MakeFileName(2), "/tmp/pages\\Mine_page0002.bmp");
  // Cancel takes nothing.
  CDExport other(m_frame, ExportFolderSetting(), "Town", ExportSuffixSetting());
  ulm::testing::WhenShown(other, [&] {
    other.GetDlgItem(IDC_EXPORT_FOLDER)->SetWindowText("/elsewhere");
    other.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(other.DoModal(), IDCANCEL);
  EXPECT_EQ(ExportFolderSetting(), "/tmp/pages");
  // Both settings are shared by the whole program, so they return to the values the test began
  // with.
  ExportFolderSetting() = ".\\";
  ExportSuffixSetting() = "_";
}

// ---- the HTML page

class HtmlExportTest : public MapWindowTest {
 protected:
  // Each call overwrites the same map.html, so a later LintErrors sees the last page written. The
  // check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
  std::string Write(CKrenoltView* v) {
    const std::string path = m_out.File("map.html");
    EXPECT_TRUE(WriteMapHtml(v, path.c_str()));
    return ReadAll(path);
  }
  ulm::testing::TempFolder m_out;
};

TEST_F(HtmlExportTest, EveryTypedObjectIsOneShapeOfAWellFormedPage) {
  CKrenoltView* v = OpenZoomed(0.5);
  ASSERT_NE(v, nullptr);
  const std::string page = Write(v);
  EXPECT_EQ(LintErrors(m_out.File("map.html")), "");
  // The first line feed must be the second half of the first CR LF. A page without line ends fails
  // too, as npos is compared with npos + 1 = 0.
  EXPECT_EQ(page.find("\n"), page.find("\r\n") + 1);  // line ends are CR LF
  CKrenoltDoc* doc = v->GetDocument();
  int nodes = 0;
  CScrObj* node = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE) continue;
    ++nodes;
    if (!node) node = o;
  }
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(Occurrences(page, "<v:arc "), nodes);
  // A node's circle lies about its reference point, in pixels of the whole map from its upper edge.
  const CPoint ref = node->GetRefPoint();
  // Points are held in thousandths of a map unit, hence the division. Logical y grows upwards and
  // page y downwards: with a height of 1000, a logical y of 300 lies at 700 on the page.
  const int x = v->WorldToLogicalX(ref.x / 1000.0), y = v->m_logicalHeight - v->WorldToLogicalY(ref.y / 1000.0);
  // The radius is cut to a whole number before it is doubled. Rounding, or doubling first, could
  // differ by a pixel and the exact text below would not be found.
  const int r = int(node->CalcSizeObj() * v->GetScale());
  std::ostringstream arc;
  arc << "<v:arc ALT=\"" << node->m_NUM << "\" TITLE=\"" << node->m_NUM << "\"\r\n  style=\"position:absolute; left:"
      << x - r << "; top:" << y - r << "; width:" << 2 * r << "; height:" << 2 * r << "\"";
  EXPECT_NE(page.find(arc.str()), std::string::npos) << arc.str();
  EXPECT_NE(page.find("width:" + std::to_string(v->m_logicalWidth) + "; height:" +
                      std::to_string(v->m_logicalHeight)),
            std::string::npos);
}

TEST_F(HtmlExportTest, HandMadeObjectsGiveTheirShapes) {
  CKrenoltView* v = OpenZoomed(0.5);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  // Types of the demo's own objects: a line and a text.
  CScrObj *lineOf = nullptr, *textOf = nullptr;
  // Takes the first line and the first text whose types are found in the type tables; the
  // hand-made objects borrow these types.
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    TPLINE line;
    if (!lineOf && o->m_VIDOBJ == VID_LINE && FindTpline(o->m_CNNUM, o->m_VIDOBJ, o->m_TYPE, line)) lineOf = o;
    TPNAME name;
    if (!textOf && IsVidobjText(o->m_VIDOBJ) && FindTpname(o->m_CNNUM, o->m_VIDOBJ, o->m_TYPE, name)) textOf = o;
  }
  // Everything else leaves the document for this test; it comes back at the end.
  CScrObjList kept;
  // The list holds pointers, so the objects themselves stay alive while the document's list is
  // empty.
  kept.AddTail(&doc->m_ObjList);
  doc->m_ObjList.RemoveAll();
  const std::string empty = Write(v);
  EXPECT_EQ(Occurrences(empty, "<v:"), 1);  // the background alone
  EXPECT_NE(empty.find("\r\n</body>\r\n</html>"), std::string::npos);

  // These live on the stack while the document's list points at them, so they must leave the list
  // before the test returns.
  CScrObj text, outline;
  if (textOf) {
    text.m_VIDOBJ = textOf->m_VIDOBJ, text.m_TYPE = textOf->m_TYPE, text.m_CNNUM = textOf->m_CNNUM;
    text.m_DLEVEL = textOf->m_DLEVEL;
    // Holds characters that need escaping in an attribute, and a percent sign that would be
    // garbled if the text were used as a printf format.
    text.m_NAME = "50% <pipe> & \"A\"";
    text.SetNumPoint(3);
    const double cx = v->GetCenterX(), cy = v->GetCenterY();
    text.m_XY[0] = CPoint(int(cx * 1000), int(cy * 1000));
    text.m_XY[1] = CPoint(int((cx + 40) * 1000), int(cy * 1000));
    // The third point is not a position but the size of the text: 8000 thousandths are 8 map
    // units, which the font size checked below multiplies by the scale.
    text.m_XY[2] = CPoint(8000, 0);
    doc->m_ObjList.AddTail(&text);
  }
  TPLINE* type = nullptr;
  DWORD colour = 0;
  LONG fill = 0;
  BYTE modeadr = 0;
  // A line type with an address mode, without fill and line colour.
  if (lineOf && FindTplineP(lineOf->m_CNNUM, lineOf->m_VIDOBJ, lineOf->m_TYPE, type) && type) {
    // The pointer leads into the type table itself, so the changes reach the export and the old
    // values are kept for putting back.
    colour = type->ICOLBOUM, fill = type->ICOLOUR, modeadr = type->MODEADR;
    type->ICOLBOUM = 0xFFFFFFFF, type->ICOLOUR = -1, type->MODEADR = 1;
    outline.m_VIDOBJ = VID_LINE, outline.m_TYPE = lineOf->m_TYPE, outline.m_CNNUM = lineOf->m_CNNUM;
    outline.m_DLEVEL = lineOf->m_DLEVEL, outline.m_NUM = 4242, outline.m_LINEMODE = 1;
    outline.SetNumPoint(3);
    outline.m_XY[0] = CPoint(1000, 1000), outline.m_XY[1] = CPoint(9000, 1000), outline.m_XY[2] = CPoint(9000, 9000);
    doc->m_ObjList.AddTail(&outline);
  }
  const std::string page = Write(v);
  if (type) type->ICOLBOUM = colour, type->ICOLOUR = fill, type->MODEADR = modeadr;
  // The type and the document's list are restored before the first ASSERT below. A failing ASSERT
  // leaves the test at once, and the list would keep pointers to the stack objects.
  doc->m_ObjList.RemoveAll();
  doc->m_ObjList.AddTail(&kept);
  ASSERT_NE(textOf, nullptr);
  ASSERT_NE(lineOf, nullptr);
  // The horizontal text: to-y one below from-y; its text escaped, its percent sign kept.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(page, m, std::regex("from=\"(-?\\d+),(-?\\d+)\" to=\"(-?\\d+),(-?\\d+)\"")));
  // Both ends have the same y on the map; the page sets them one pixel apart.
  EXPECT_EQ(std::stoi(m[4]), std::stoi(m[2]) + 1);
  EXPECT_NE(page.find("string=\"50% &lt;pipe&gt; &amp; &quot;A&quot;\""), std::string::npos);
  EXPECT_NE(page.find("font-size:" + std::to_string(int(8 * v->GetScale())) + "px"), std::string::npos);
  // The closed outline without fill or line colour.
  const size_t at = page.find("<v:polyline ALT=\"4242\"");
  ASSERT_NE(at, std::string::npos);
  // Cut at the end of this element, so the checks below see no attributes or commas of other
  // shapes.
  const std::string shape = page.substr(at, page.find("/>", at) - at);
  EXPECT_EQ(shape.find("strokecolor"), std::string::npos);
  EXPECT_NE(shape.find("filled=\"false\""), std::string::npos);
  // The x after the last point closes the path.
  EXPECT_NE(shape.find("\r\n x\""), std::string::npos);
  EXPECT_EQ(Occurrences(shape, ","), 3 + 2);  // three points, two separators
  EXPECT_EQ(LintErrors(m_out.File("map.html")), "");
}

TEST(ExportHtml, ColoursAreRedGreenBlue) {
  // A COLORREF keeps red in its lowest byte: this one is 0x03AB12, so printing the number as it
  // stands would swap red and blue.
  EXPECT_EQ(HtmlColor(RGB(0x12, 0xAB, 0x03)), "#12AB03");
  EXPECT_EQ(HtmlColor(0), "#000000");
  EXPECT_EQ(HtmlEscape("a<b>&'\""), "a&lt;b&gt;&amp;&#39;&quot;");
}

}  // namespace
