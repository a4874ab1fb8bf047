// The sample script, compiled by the build step as a module's script is, read back resource by
// resource.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/MessageBox.h"
#include "res/ResourceLibrary.h"

using namespace ulm::res;

namespace {

// Gives the path of a file in the test data folder, so that embedded bytes can be compared with
// the files they were taken from.
std::string DataFile(const std::string& name) {
  return std::string(ULM_RES_TEST_DATA) + "/" + name;
}

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector, not an error, so a wrong path shows up as a mismatch with the embedded data.
std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The library is loaded once and shared by the tests of the suite, which only read it, so their
// order does not matter. Tests reach it through s_lib and find numbered controls through Control.
class SampleLibrary : public ::testing::Test {
 protected:
  // Runs once before the first test. Load hands over an owning pointer, and release() passes that
  // ownership to s_lib, so TearDownTestSuite must delete it.
  static void SetUpTestSuite() {
    std::string error;
    s_lib = ResourceLibrary::Load(std::string(ULM_BIN_DIR) + "/ResSample.rus", &error).release();
    ASSERT_NE(s_lib, nullptr) << error;
  }
  static void TearDownTestSuite() {
    // Deleting a null pointer does nothing, so this also holds when loading failed.
    delete s_lib;
    s_lib = nullptr;
  }
  // Returns the first control with the number. A missing one is recorded as a failure without
  // ending the test, and the caller's comparisons then run against an empty template instead of a
  // null pointer.
  const ControlTemplate& Control(const DialogTemplate& d, int id) {
    for (const ControlTemplate& c : d.controls)
      if (c.id == id) return c;
    ADD_FAILURE() << "no control " << id;
    // Static, because the function returns a reference that must outlive the call.
    static ControlTemplate none;
    return none;
  }
  // Static because gtest makes a new fixture object for each test and the suite set-up runs
  // without one.
  static ResourceLibrary* s_lib;
};
ResourceLibrary* SampleLibrary::s_lib = nullptr;

// Looks up each text by its number and compares it whole, so a lost escape, a wrong join or a
// damaged Cyrillic letter fails alike.
TEST_F(SampleLibrary, StringsKeepRussianAndDecodeEscapes) {
  struct Case {
    uint32_t id;
    const char* text;
  } cases[] = {
      {14001, "Сеть теплоснабжения"},
      {14002, "Файл \"mnevo.ini\" не найден"},
      {14003, "Строка 1\nСтрока 2\tтаб \\ \"кавычки\" AB"},
      {14004, "Начало и конец"},
      {14010, "Последняя строка"},
  };
  for (const Case& c : cases) {
    // String gives a null pointer for a number that has no text, so the assertion must come before
    // the dereference below.
    const std::string* s = s_lib->String(c.id);
    ASSERT_NE(s, nullptr) << c.id;
    EXPECT_EQ(*s, c.text) << c.id;
  }
  EXPECT_EQ(s_lib->String(14011), nullptr) << "a text inside #ifndef of a defined name is skipped";
  EXPECT_EQ(s_lib->String(9999), nullptr);
}

TEST_F(SampleLibrary, DialogWithEveryControlKind) {
  // MAKEINTRESOURCE packs a number into the pointer argument that otherwise carries a name; 200 is
  // IDD_NETWORK in sample_ids.h.
  const DialogTemplate* d = s_lib->Dialog(MAKEINTRESOURCE(200));
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->extended);
  EXPECT_EQ(d->caption, "Участок сети");
  EXPECT_EQ(d->x, 0);
  EXPECT_EQ(d->cx, 250);
  EXPECT_EQ(d->cy, 140);
  // DS_SETFONT is part of the style here because the dialog has a font. The dialog without a font
  // in the next test is expected to lack that bit.
  EXPECT_EQ(d->style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
  EXPECT_TRUE(d->hasFont);
  EXPECT_EQ(d->fontSize, 8);
  EXPECT_EQ(d->fontFace, "MS Sans Serif");
  // The 24 controls are the 22 numbered ones in the table below and two statics checked by
  // position. The assertion also guards front() and index 21 further down.
  ASSERT_EQ(d->controls.size(), 24u);

  // The two bits that the expected styles share. The TolvarGrid row spells out its style instead,
  // because it has no WS_VISIBLE.
  const uint32_t child = WS_CHILD | WS_VISIBLE;
  // Styles are compared whole, so a default bit too many fails just as a missing one does. Each
  // row thus fixes both what the script says and what its keyword adds.
  struct Case {
    int id;
    const char* keyword;
    const char* cls;
    const char* text;
    uint32_t style;
    uint32_t exStyle;
  } cases[] = {
      {1023, "RTEXT", "Static", "Справа", child | SS_RIGHT | WS_GROUP | SS_NOPREFIX, 0},
      {1024, "CTEXT", "Static", "Центр", child | SS_CENTER | WS_GROUP, 0},
      {1001, "EDITTEXT", "Edit", "", child | ES_LEFT | WS_TABSTOP | ES_AUTOHSCROLL, 0},
      {1002, "COMBOBOX", "ComboBox", "", child | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
      // The kind named by the script replaces the default simple kind instead of merging with it.
      {1025, "COMBOBOX", "ComboBox", "", child | CBS_DROPDOWN | CBS_SORT | WS_TABSTOP, 0},
      {1026, "COMBOBOX", "ComboBox", "", child | CBS_SIMPLE | WS_TABSTOP, 0},
      {1003, "LISTBOX", "ListBox", "", child | LBS_NOTIFY | WS_BORDER | LBS_SORT | WS_VSCROLL | WS_TABSTOP,
       WS_EX_CLIENTEDGE},
      {1017, "CHECKBOX", "Button", "Простой", child | BS_CHECKBOX | WS_TABSTOP, 0},
      {1004, "AUTOCHECKBOX", "Button", "Учитывать", child | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
      {1015, "STATE3", "Button", "Три", child | BS_3STATE | WS_TABSTOP, 0},
      {1016, "AUTO3STATE", "Button", "Авто три", child | BS_AUTO3STATE | WS_TABSTOP, 0},
      {1012, "GROUPBOX", "Button", "Вид", child | BS_GROUPBOX, 0},
      {1010, "RADIOBUTTON", "Button", "Подача", child | BS_RADIOBUTTON | WS_TABSTOP | WS_GROUP, 0},
      {1011, "AUTORADIOBUTTON", "Button", "Обратка", child | BS_AUTORADIOBUTTON | WS_TABSTOP, 0},
      {1014, "SCROLLBAR", "ScrollBar", "", child | SBS_HORZ, 0},
      {1022, "ICON", "Static", "#400", child | SS_ICON, 0},
      {1100, "CONTROL", "SysTreeView32", "",
       child | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP, 0},
      {1101, "CONTROL", "msctls_progress32", "Progress1", child | PBS_SMOOTH | WS_BORDER, 0},
      {1013, "CONTROL", "msctls_updown32", "",
       child | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 0},
      {1021, "CONTROL", "TolvarGrid", "", WS_CHILD | WS_TABSTOP, WS_EX_STATICEDGE},
      {IDOK, "DEFPUSHBUTTON", "Button", "OK", child | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
      {IDCANCEL, "PUSHBUTTON", "Button", "Отмена", child | BS_PUSHBUTTON | WS_TABSTOP, 0},
  };
  // Controls are found by number, so the rows need not follow the order of the script.
  for (const Case& c : cases) {
    const ControlTemplate& t = Control(*d, c.id);
    EXPECT_EQ(t.keyword, c.keyword) << c.id;
    EXPECT_EQ(t.className, c.cls) << c.id;
    EXPECT_EQ(t.text, c.text) << c.id;
    EXPECT_EQ(t.style, c.style) << c.id << " " << c.keyword;
    EXPECT_EQ(t.exStyle, c.exStyle) << c.id;
  }

  // Statics without a number, in script order, and a predefined class named without quotes.
  const ControlTemplate& label = d->controls.front();
  // IDC_STATIC is shared by more than one control, so a search by number would stop at the first.
  // These two are taken by position instead.
  EXPECT_EQ(label.id, IDC_STATIC);
  EXPECT_EQ(label.text, "&Имя:");
  EXPECT_EQ(label.style, WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP);
  EXPECT_EQ((std::vector<int>{label.x, label.y, label.cx, label.cy}), (std::vector<int>{7, 9, 30, 8}));
  // Index 21 is the 22nd control in script order; inserting a control before it in the script
  // moves this index.
  const ControlTemplate& owner = d->controls[21];
  EXPECT_EQ(owner.id, IDC_STATIC);
  EXPECT_EQ(owner.className, "Button");
  EXPECT_EQ(owner.style, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW);
  // A CONTROL line continued over two lines.
  const ControlTemplate& progress = Control(*d, 1101);
  // Comparing the four values as vectors prints the whole rectangle when one of them differs.
  EXPECT_EQ((std::vector<int>{progress.x, progress.y, progress.cx, progress.cy}),
            (std::vector<int>{7, 130, 100, 8}));
}

// Covers what the extended form adds, such as help numbers, font weight and character set, and
// then lookup by name.
TEST_F(SampleLibrary, ExtendedAndNamedDialogs) {
  const DialogTemplate* d = s_lib->Dialog(MAKEINTRESOURCE(201));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->extended);
  EXPECT_EQ((std::vector<int>{d->x, d->y, d->cx, d->cy}), (std::vector<int>{10, 20, 200, 100}));
  EXPECT_EQ(d->helpId, 77u);
  EXPECT_EQ(d->exStyle, static_cast<uint32_t>(WS_EX_TOOLWINDOW));
  EXPECT_TRUE(d->hasMenu);
  // A menu reference can be a number or a name, so isNumber is checked before the number is read.
  // 300 is the main menu that the menu test opens.
  EXPECT_TRUE(d->menu.isNumber);
  EXPECT_EQ(d->menu.number, 300u);
  EXPECT_EQ(d->className, "UlmDialogClass");
  EXPECT_EQ(d->fontSize, 10);
  EXPECT_EQ(d->fontFace, "Arial Cyr");
  EXPECT_EQ(d->fontWeight, 700);
  EXPECT_TRUE(d->fontItalic);
  EXPECT_EQ(d->fontCharset, 204);
  // Must stay an assertion, since indexes 0 to 3 are read right after it.
  ASSERT_EQ(d->controls.size(), 4u);
  EXPECT_EQ(d->controls[0].className, "SysDateTimePick32");
  EXPECT_EQ(d->controls[1].className, "SysTabControl32");
  EXPECT_EQ(d->controls[1].helpId, 1234u);
  EXPECT_EQ(d->controls[2].className, "msctls_trackbar32");
  EXPECT_EQ(d->controls[3].style, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | WS_BORDER);

  // A dialog named by a text is found by that name in any case; a default style when none is given.
  const DialogTemplate* named = s_lib->Dialog("namedDlg");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION);
  EXPECT_FALSE(named->hasFont);
  // The pointers are compared, so "#200" must lead to the very same template and not to an equal
  // copy. That dialog 200 exists is checked in the test above; two null pointers would be equal
  // too.
  EXPECT_EQ(s_lib->Dialog("#200"), s_lib->Dialog(MAKEINTRESOURCE(200)));
  EXPECT_EQ(s_lib->Dialog(MAKEINTRESOURCE(202)), nullptr);
}

// Walks the menu tree from the top. Counts are asserted before most of the indexing, so a short
// tree stops the test with a clear message.
TEST_F(SampleLibrary, MenusKeepTreeTextsAndFlags) {
  const MenuTemplate* m = s_lib->Menu(MAKEINTRESOURCE(300));
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->items.size(), 3u);
  const MenuItemTemplate& file = m->items[0];
  EXPECT_EQ(file.text, "&Файл");
  EXPECT_TRUE(file.IsPopup());
  ASSERT_EQ(file.items.size(), 4u);
  // The key name after the tab is only part of the text. What binds Ctrl+O to 0xE101 is the
  // accelerator table, checked in the next test.
  EXPECT_EQ(file.items[0].text, "&Открыть...\tCtrl+O");
  EXPECT_EQ(file.items[0].id, 0xE101u);
  EXPECT_EQ(file.items[0].flags, 0u);
  EXPECT_EQ(file.items[1].flags, static_cast<uint32_t>(MF_GRAYED));
  EXPECT_TRUE(file.items[2].IsSeparator());
  EXPECT_EQ(file.items[3].id, 0xE141u);

  const MenuItemTemplate& view = m->items[1];
  EXPECT_EQ(view.items[0].flags, static_cast<uint32_t>(MF_CHECKED));
  const MenuItemTemplate& bars = view.items[1];
  ASSERT_TRUE(bars.IsPopup());
  ASSERT_EQ(bars.items.size(), 2u);
  EXPECT_EQ(bars.items[0].flags, static_cast<uint32_t>(MF_CHECKED | MF_MENUBARBREAK));
  EXPECT_EQ(bars.items[1].flags, static_cast<uint32_t>(MF_DISABLED | MF_MENUBREAK));
  // A popup carries MF_POPUP among its flags beside the options given in the script.
  EXPECT_EQ(m->items[2].flags, static_cast<uint32_t>(MF_POPUP | MF_HELP));

  const MenuTemplate* ex = s_lib->Menu(MAKEINTRESOURCE(301));
  ASSERT_NE(ex, nullptr);
  EXPECT_TRUE(ex->extended);
  ASSERT_EQ(ex->items.size(), 1u);
  EXPECT_EQ(ex->items[0].helpId, 55u);
  ASSERT_EQ(ex->items[0].items.size(), 3u);
  // An extended menu keeps its MFS_ bits in state, apart from flags.
  EXPECT_EQ(ex->items[0].items[0].state, static_cast<uint32_t>(MFS_CHECKED));
  EXPECT_TRUE(ex->items[0].items[1].IsSeparator());
  // Masked, so that only the grayed bit is checked and other bits may be set.
  EXPECT_EQ(ex->items[0].items[2].flags & MF_GRAYED, static_cast<uint32_t>(MF_GRAYED));
}

TEST_F(SampleLibrary, AcceleratorKeysAndFlags) {
  const AcceleratorTable* t = s_lib->Accelerators(MAKEINTRESOURCE(302));
  ASSERT_NE(t, nullptr);
  // Rows stand in table order, because the loop below compares by index and not by key.
  struct Case {
    uint8_t fVirt;
    uint16_t key;
    uint16_t cmd;
  } expected[] = {
      {0, 3, 0xE122},                                  // "^C": Ctrl+C as a control character
      {FALT, 'a', 0xE12A},                             // ASCII, ALT
      {FVIRTKEY | FCONTROL | FNOINVERT, 'O', 0xE101},  // a letter with VIRTKEY is its key code
      {FVIRTKEY, VK_F1, 32773},
      {FVIRTKEY | FSHIFT, VK_DELETE, 0xE120},
      {0, 65, 32771},
      {FVIRTKEY | FALT | FSHIFT | FCONTROL, VK_F2, 32772},
  };
  // Ends the test on a different count; otherwise the loop could read past the end of expected.
  ASSERT_EQ(t->entries.size(), std::size(expected));
  for (size_t i = 0; i < t->entries.size(); ++i) {
    EXPECT_EQ(t->entries[i].fVirt, expected[i].fVirt) << i;
    EXPECT_EQ(t->entries[i].key, expected[i].key) << i;
    EXPECT_EQ(t->entries[i].cmd, expected[i].cmd) << i;
  }
}

TEST_F(SampleLibrary, FilesEmbeddedToolBarAndData) {
  // Embedded files must match their sources byte for byte, headers included. Number 143 names both
  // a bitmap and a tool bar, and each is found through its own lookup.
  const BinaryResource* bmp = s_lib->Binary(MAKEINTRESOURCE(143), kBitmap);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->data, FileBytes(DataFile("res/toolbar.bmp")));
  // Written "NETWORK.ico" in the script: found without regard to case.
  const BinaryResource* ico = s_lib->Binary(MAKEINTRESOURCE(400), kIcon);
  ASSERT_NE(ico, nullptr);
  EXPECT_EQ(ico->data, FileBytes(DataFile("res/Network.ico")));
  const BinaryResource* cur = s_lib->Binary("PickCursor", kCursor);
  ASSERT_NE(cur, nullptr);
  EXPECT_EQ(cur->data, FileBytes(DataFile("res/pick.cur")));
  EXPECT_EQ(s_lib->Binary(MAKEINTRESOURCE(400), kBitmap), nullptr) << "kinds are kept apart";

  const ToolBarTemplate* tb = s_lib->ToolBar(MAKEINTRESOURCE(143));
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(tb->width, 16);
  EXPECT_EQ(tb->height, 15);
  // The zero entry keeps its place in the list, so the positions of the later buttons do not
  // shift.
  EXPECT_EQ(tb->items, (std::vector<uint32_t>{0xE101, 0, 32772, 32773}));

  const BinaryResource* data = s_lib->Binary(MAKEINTRESOURCE(500), kRcData);
  ASSERT_NE(data, nullptr);
  // The exact comparison fixes the length as well: eight bytes, with no closing zero after 'b'.
  EXPECT_EQ(data->data, (std::vector<unsigned char>{1, 0, 2, 0, 0, 0, 'a', 'b'}));
}

}  // namespace
