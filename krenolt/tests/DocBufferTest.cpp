// Graphic-buffer files: the byte layout against an independent reader (Python's struct), save and
// load round trips, counted strings at their boundaries, damaged files, a buffer reopened from its
// file, and the registration of buffers under typed names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MapTownTest.h"
#include "DemoSqlite.h"
#include "krenolt/GbuFile.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/MapEnv.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "system/Profile.h"

using namespace demotest;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class DocBufferTest : public MapTownTest {
 protected:
  void SetUp() override {
    MapTownTest::SetUp();
    if (HasFatalFailure()) return;
    MapEnv().fasqIni = File("Fasq.ini").c_str();
    MapEnv().gbuDir = File("GBU/").c_str();
    MapEnv().maxBuffer = 10;
  }
  // A document of buffer 1 opened as a window opens it, without a view.
  std::unique_ptr<CKrenoltDoc> OpenDoc() {
    auto doc = std::make_unique<CKrenoltDoc>();
    doc->m_nBufNum = 1;
    doc->OnNewDocument();
    return doc;
  }
  void CloseDoc(std::unique_ptr<CKrenoltDoc> doc) {
    doc->m_bAutoDelete = FALSE;
    doc->OnCloseDocument();
  }
};

TEST_F(DocBufferTest, FileAgreesWithAnIndependentReaderAndRoundTrips) {
  auto doc = OpenDoc();
  ASSERT_GT(doc->m_ObjList.GetCount(), 1000);
  std::string path = doc->GetBufFilePath().GetString();
  ASSERT_TRUE(doc->SaveGbuFile());
  // Python's struct reads the records as the layout says; it prints one line per object.
  std::string script = File("read_gbu.py");
  {
    std::ofstream py(script);
    py << "import struct, sys\n"
          "d = open(sys.argv[1], 'rb').read(); p = 0\n"
          "def take(fmt):\n"
          "    global p; v = struct.unpack_from('<' + fmt, d, p); p += struct.calcsize('<' + fmt); return v\n"
          "def text():\n"
          "    global p; n, = take('B')\n"
          "    if n == 0xFF:\n"
          "        n, = take('H')\n"
          "        if n == 0xFFFF: n, = take('I')\n"
          "    s = d[p:p + n].decode('cp1251'); p += n; return s\n"
          "def record():\n"
          "    kind, num, npt, typ = take('BihH')\n"
          "    pts = [take('ii') for i in range(max(npt, 0))]\n"
          "    name = text()\n"
          "    color, code, lev, lm, cn, reg = take('IBBBhh'); rect = take('iiii')\n"
          "    return kind, num, npt, typ, pts, name, color, code, lev, cn, reg, rect\n"
          "h = record(); assert h[0] == 255 and h[1] == -1 and h[3] == 6\n"
          "for i in range(h[6]):\n"
          "    k, num, npt, typ, pts, name, color, code, lev, cn, reg, rect = record()\n"
          "    print(k, num, npt, typ, ' '.join('%d,%d' % q for q in pts), color, code, lev, cn, reg, *rect, '|' + name)\n"
          "assert p == len(d)\n";
  }
  FILE* p = popen(("python3 " + script + " '" + path + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0) << out;
  std::string expected;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    char line[256];
    expected += std::to_string(o->m_VIDOBJ) + " " + std::to_string(o->m_NUM) + " " + std::to_string(o->m_NUMPOINT) +
                " " + std::to_string(o->m_TYPE) + " ";
    for (int i = 0; i < o->m_NUMPOINT; ++i)
      expected += (i ? " " : "") + std::to_string(o->m_XY[i].x) + "," + std::to_string(o->m_XY[i].y);
    unsigned color = o->m_VIDOBJ == VID_EDGE ? (o->m_COLOR & 0xFFFFFF) : o->m_COLOR;
    snprintf(line, sizeof line, " %u %u %u %d %d %d %d %d %d |", color, o->m_CODE % 1000u, o->m_DLEVEL, o->m_CNNUM,
             o->m_NREG, int(o->m_RECT.left), int(o->m_RECT.top), int(o->m_RECT.right), int(o->m_RECT.bottom));
    expected += line + std::string(o->m_NAME.GetString()) + "\n";
  }
  EXPECT_EQ(out, expected);

  // Save, load, save: equal bytes.
  std::string first = ReadAll(path);
  CKrenoltDoc again;
  again.m_nBufNum = 1;
  again.SetSquareRange(doc->sq0_x, doc->sq0_y, doc->sqk_x, doc->sqk_y);
  ASSERT_TRUE(again.LoadGbuFile());
  EXPECT_EQ(again.m_ObjList.GetCount(), doc->m_ObjList.GetCount());
  ASSERT_TRUE(again.SaveGbuFile());
  EXPECT_EQ(ReadAll(path), first);
}

TEST_F(DocBufferTest, CountedStringsAtTheirBoundaries) {
  struct Case {
    size_t length;
    std::string prefix;
  } cases[] = {{254, "\xFE"}, {255, std::string("\xFF\xFF\x00", 3)}, {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)}};
  for (auto& c : cases) {
    std::string out;
    AppendGbuString(out, CString(std::string(c.length, 'a')));
    EXPECT_EQ(out.substr(0, c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(out.size(), c.prefix.size() + c.length);
    CGbuReader r(out.data(), out.size());
    CString back;
    ASSERT_TRUE(r.ReadString(back));
    EXPECT_EQ(back.GetByteLength(), int(c.length));
  }
  // Cyrillic in the single-byte code page, a character outside it in the 16-bit form.
  for (const char* text : {"Тепловая камера ТК-4", "Узел ✓ 3"}) {
    std::string out;
    AppendGbuString(out, text);
    CGbuReader r(out.data(), out.size());
    CString back;
    ASSERT_TRUE(r.ReadString(back));
    EXPECT_STREQ(back.GetString(), text);
  }
  std::string cyr;
  AppendGbuString(cyr, "ТК");
  EXPECT_EQ(cyr, std::string("\x02\xD2\xCA", 3));
}

TEST_F(DocBufferTest, DamagedFilesKeepNothing) {
  auto doc = OpenDoc();
  ASSERT_TRUE(doc->SaveGbuFile());
  std::string path = doc->GetBufFilePath().GetString();
  std::string good = ReadAll(path);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"count beyond the file", good.substr(0, 10) + std::string("\xFF\xFF\xFF\x7F", 4) + good.substr(14)},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"bytes after the last object", good + "x"},
  };
  // The header's colour (the count) lies after kind, number, points, type and the empty text.
  ASSERT_EQ(good[9], '\0');
  for (auto& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    CKrenoltDoc d;
    d.m_nBufNum = 1;
    d.SetSquareRange(doc->sq0_x, doc->sq0_y, doc->sqk_x, doc->sqk_y);
    EXPECT_FALSE(d.LoadGbuFile()) << c.what;
    EXPECT_EQ(d.m_ObjList.GetCount(), 0) << c.what;
    EXPECT_EQ(d.m_nBlockCount, 0) << c.what;
  }
  ASSERT_EQ(m_boxes->Boxes().size(), 3u);
  for (auto& b : m_boxes->Boxes()) EXPECT_NE(b.text.find(path), std::string::npos);
  m_boxes.reset();
}

TEST_F(DocBufferTest, AReopenedBufferComesFromItsFileWhileItIsCurrent) {
  auto doc = OpenDoc();
  const auto count = doc->m_ObjList.GetCount();
  CloseDoc(std::move(doc));
  ASSERT_FALSE(GetBufFileName(1, false).IsEmpty());
  // The screen rows gone: the buffer still shows them from its file.
  Exec(File("graphics.mdb"), "DELETE FROM scrsq");
  {
    auto again = OpenDoc();
    EXPECT_EQ(again->m_ObjList.GetCount(), count);
    EXPECT_TRUE(again->m_ObjList.GetHead()->m_INBLOCK);
    CloseDoc(std::move(again));
  }
  // The file is current while the linked regions' graphics bases are those it was read from (the
  // demo has no network region beside the current one, whose key is not compared).
  EXPECT_TRUE(OpenDoc()->IsBufferFileCurrent());
}

// A buffer remembers the graphics base each linked network region was read from: opened while a
// region's current graphics base is another one, it is read from the database again. The fixture:
// a second water network of the same town (region 90) with two graphics bases (91 and 92) over
// the demo's data sources.
TEST_F(DocBufferTest, ABufferOfAnotherGraphicsBaseOfALinkedRegionIsReadAgain) {
  Close();
  Exec(File("main.mdb"),
       "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH, TYPBASE) VALUES "
       "(90, 4, 'Водопровод', 'Ulm_Net', 1), (91, 14, 'Графика водопровода', 'Ulm_Scr', 1), "
       "(92, 14, 'Графика водопровода, вторая', 'Ulm_Scr', 1);"
       "INSERT INTO reglink (NUMREG, NUMCNREG, NUMTWREG, TYPSYS) VALUES (90, 3, 5, 2), (91, 90, NULL, 2), "
       "(92, 90, NULL, 2);");
  auto reopen = [&](const char* graphics) {
    Close();
    ASSERT_TRUE(WritePrivateProfileString("MarnShort", "NregionS90", graphics, File("mnevo.ini").c_str()));
    Open();
    CNPARAMS params;
    ReadAllCn(params);
  };
  reopen("91");
  ASSERT_TRUE(IsRegFasqBase(90));
  const CString section = GetNregBufKey(1);
  auto stored = [&] { return int(GetPrivateProfileInt(section, "CurScr_90", -1, MapEnv().fasqIni)); };
  // Read from the database, with the graphics base region 20 was read from noted.
  auto doc = OpenDoc();
  const auto count = doc->m_ObjList.GetCount();
  EXPECT_GT(count, 1000);
  EXPECT_EQ(stored(), 91);
  CloseDoc(std::move(doc));
  // With the screen rows gone, the buffer of the same graphics base still comes from its file.
  Exec(File("graphics.mdb"), "DELETE FROM scrsq");
  {
    auto again = OpenDoc();
    EXPECT_EQ(again->m_ObjList.GetCount(), count);
    EXPECT_TRUE(again->IsBufferFileCurrent());
    CloseDoc(std::move(again));
  }
  // Region 90 on its other graphics base: the file is not current, the area is read again (only
  // the objects of the town base and of the town's networks on other graphics bases are left) and
  // the new graphics base is noted.
  reopen("92");
  auto other = OpenDoc();
  EXPECT_LT(other->m_ObjList.GetCount(), count);
  for (POSITION pos = other->m_ObjList.GetHeadPosition(); pos;) {
    const int region = other->m_ObjList.GetNext(pos)->m_NREG;
    EXPECT_TRUE(region != GetCurBaseNum() && region != 90) << region;
  }
  EXPECT_EQ(stored(), 92);
  EXPECT_TRUE(other->IsBufferFileCurrent());
  CloseDoc(std::move(other));
}

// A buffer keeps the regime its valves' states belong to: reopened from its file after its base
// went to another regime, its valves take the states of that regime, and the regime is kept.
TEST_F(DocBufferTest, AReopenedBufferTakesTheStatesOfTheRegimeItsBaseIsInNow) {
  auto closedEdges = [](CKrenoltDoc& d) {
    int n = 0;
    for (POSITION pos = d.m_ObjList.GetHeadPosition(); pos;) {
      const CScrObj* o = d.m_ObjList.GetNext(pos);
      n += o->m_VIDOBJ == VID_EDGE && o->m_STATE == 2;
    }
    return n;
  };
  const CString section = GetNregBufKey(1), key = "HREGIME" + CString(std::to_string(GetCurBaseNum()).c_str());
  auto doc = OpenDoc();
  ASSERT_GT(closedEdges(*doc), 0);  // the current states
  CloseDoc(std::move(doc));
  EXPECT_EQ(int(GetPrivateProfileInt(section, key, -1, MapEnv().fasqIni)), 1);
  // The file was written while the base was in the current-state regime; its parameters name the
  // nominal one now, in which every valve is open.
  ASSERT_TRUE(WritePrivateProfileString(section, key, "2", MapEnv().fasqIni));
  auto again = OpenDoc();
  EXPECT_TRUE(again->m_ObjList.GetHead()->m_INBLOCK);
  EXPECT_EQ(closedEdges(*again), 0);
  CloseDoc(std::move(again));
  EXPECT_EQ(int(GetPrivateProfileInt(section, key, -1, MapEnv().fasqIni)), 1);
}

// A buffer whose file cannot be written keeps no file of an earlier state: reopened, it reads
// the database (which may have changed meanwhile) instead of the old file.
TEST_F(DocBufferTest, ABufferThatCannotBeSavedIsReadFromTheDatabaseAgain) {
  auto doc = OpenDoc();
  CloseDoc(std::move(doc));
  ASSERT_FALSE(GetBufFileName(1, false).IsEmpty());
  auto again = OpenDoc();
  ASSERT_TRUE(again->m_ObjList.GetHead()->m_INBLOCK);
  const std::string path = again->GetBufFilePath().GetString();
  // The file beside it that the save writes first is taken by a folder: the save fails.
  std::filesystem::create_directories(path + ".tmp/x");
  CloseDoc(std::move(again));
  std::filesystem::remove_all(path + ".tmp");
  ASSERT_FALSE(m_boxes->Boxes().empty());
  EXPECT_NE(m_boxes->Boxes().back().text.find("Не удалось записать"), std::string::npos);
  m_boxes.reset();
  EXPECT_TRUE(GetBufFileName(1, false).IsEmpty());
  // A row changed meanwhile shows when the buffer is opened again.
  Exec(File("graphics.mdb"), "DELETE FROM scrsq");
  auto fresh = OpenDoc();
  for (POSITION pos = fresh->m_ObjList.GetHeadPosition(); pos;)
    EXPECT_NE(fresh->m_ObjList.GetNext(pos)->m_NREG, GetCurBaseNum());
  CloseDoc(std::move(fresh));
}

TEST_F(DocBufferTest, TypedTitlesNeverBecomePaths) {
  for (const char* bad : {"", " ", "..", "../x", "a/b", "a\\b", "a\tb", "x..y", "c:d"}) EXPECT_FALSE(IsValidBufTitle(bad)) << bad;
  for (const char* good : {"ТК-4 - ТК-9", "Центр", "a.b"}) EXPECT_TRUE(IsValidBufTitle(good)) << good;
  std::filesystem::create_directories(GetRegionGbuDir().GetString());
  SetBufName(2, "Старый");
  std::ofstream((GetRegionGbuDir() + "Старый" + GetGbuExt(0)).GetString()) << "x";
  EXPECT_FALSE(RenameBuffer(2, "../../etc"));
  EXPECT_EQ(FindBufferByName("Старый"), 2);
  // A move that fails (the target is a folder that is not empty) changes no registration.
  std::filesystem::create_directories((GetRegionGbuDir() + "Занято" + GetGbuExt(0) + "/x").GetString());
  EXPECT_FALSE(RenameBuffer(2, "Занято"));
  EXPECT_EQ(FindBufferByName("Старый"), 2);
  EXPECT_TRUE(RenameBuffer(2, "Новый"));
  EXPECT_EQ(FindBufferByName("Новый"), 2);
  EXPECT_TRUE(std::filesystem::exists((GetRegionGbuDir() + "Новый" + GetGbuExt(0)).GetString()));
  EXPECT_TRUE(DeleteBuffer("Новый"));
  EXPECT_EQ(FindBufferByName("Новый"), 0);
  EXPECT_FALSE(std::filesystem::exists((GetRegionGbuDir() + "Новый" + GetGbuExt(0)).GetString()));
}

TEST_F(DocBufferTest, StartUpCleanUpKeepsOnlyRegisteredFiles) {
  const std::string dir = GetRegionGbuDir().GetString(), work = File("work/");
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(work);
  auto touch = [](const std::string& path) { std::ofstream(path) << "x"; };
  SetBufName(1, "Центр");
  touch(dir + "Центр" + GetGbuExt(0).GetString());
  SetBufName(3, "Без файла");
  touch(dir + "Чужой" + GetGbuExt(0).GetString());
  touch(dir + "ЦЕНТР.gbu5");
  touch(dir + "Центр" + GetGbuExt(0).GetString() + ".tmp");  // a save cut short
  touch(dir + "заметки.txt");
  touch(work + "старый.gbu6");
  CleanBufferFiles(false, work.c_str());
  EXPECT_EQ(FindBufferByName("Центр"), 1);
  EXPECT_EQ(FindBufferByName("Без файла"), 0);  // its file is gone: the registration goes too
  EXPECT_TRUE(std::filesystem::exists(dir + "Центр" + GetGbuExt(0).GetString()));
  EXPECT_FALSE(std::filesystem::exists(dir + "Чужой" + GetGbuExt(0).GetString()));
  EXPECT_FALSE(std::filesystem::exists(dir + "ЦЕНТР.gbu5"));
  EXPECT_FALSE(std::filesystem::exists(dir + "Центр" + GetGbuExt(0).GetString() + ".tmp"));
  EXPECT_TRUE(std::filesystem::exists(dir + "заметки.txt"));
  EXPECT_TRUE(std::filesystem::exists(work + "старый.gbu6"));  // the working folder is left alone
  // A buffer folder made at this start: nothing registered stays, nor the working folder's files.
  CleanBufferFiles(true, work.c_str());
  EXPECT_EQ(FindBufferByName("Центр"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir + "Центр" + GetGbuExt(0).GetString()));
  EXPECT_FALSE(std::filesystem::exists(work + "старый.gbu6"));
}

}  // namespace
