// Archives: counted strings, numbers, object graphs with class tags and back-references, and the
// errors on damaged input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/core.h"

typedef std::vector<unsigned char> Bytes;

// Two classes of a small network: nodes, and pipes that refer to two nodes.
class CTestNode : public CObject {
  DECLARE_SERIAL(CTestNode)
 public:
  CString m_name;
  LONG m_number = 0;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_name << m_number;
    else
      ar >> m_name >> m_number;
  }
};
IMPLEMENT_SERIAL(CTestNode, CObject, 1)

class CTestPipe : public CObject {
  DECLARE_SERIAL(CTestPipe)
 public:
  CTestNode* m_pFrom = nullptr;
  CTestNode* m_pTo = nullptr;
  double m_length = 0;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_pFrom << m_pTo << m_length;
    else
      ar >> m_pFrom >> m_pTo >> m_length;
  }
};
IMPLEMENT_SERIAL(CTestPipe, CObject, 2)

// A class that reads older versions of itself.
class CTestVersioned : public CObject {
  DECLARE_SERIAL(CTestVersioned)
 public:
  UINT m_loadedSchema = 0;
  void Serialize(CArchive& ar) override {
    if (ar.IsLoading()) m_loadedSchema = ar.GetObjectSchema();
  }
};
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 3)

namespace {

void Store(const std::string& file, const std::function<void(CArchive&)>& fn) {
  CFile f(file.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&f, CArchive::store);
  fn(ar);
  ar.Close();
  f.Close();
}

void Load(const std::string& file, const std::function<void(CArchive&)>& fn) {
  CFile f(file.c_str(), CFile::modeRead);
  CArchive ar(&f, CArchive::load);
  fn(ar);
}

// The cause of the archive exception that loading raises, or -1 when it raises none.
int LoadCause(const std::string& file, const std::function<void(CArchive&)>& fn) {
  try {
    Load(file, fn);
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

void Append(Bytes& b, std::initializer_list<int> v) {
  for (int x : v) b.push_back(static_cast<unsigned char>(x));
}
void AppendText(Bytes& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
}

TEST(CArchiveTest, CountedStringBytes) {
  TempDir dir;
  std::string file = dir / "s.bin";
  const CString shortText("abc");
  const CString cyrillic("Узел");  // 4 letters, 8 bytes
  const CString longText(CString('x', 300));
  const CString hugeText(CString('y', 70000));
  const CString empty;
  const CString markerLength(CString('z', 0xFFFE));
  Store(file, [&](CArchive& ar) {
    ar << shortText << cyrillic << longText << hugeText << empty << markerLength;
  });

  Bytes expected;
  Append(expected, {3});
  AppendText(expected, "abc");
  Append(expected, {8});
  AppendText(expected, "Узел");
  Append(expected, {0xFF, 300 & 0xFF, 300 >> 8});
  AppendText(expected, std::string(300, 'x'));
  Append(expected, {0xFF, 0xFF, 0xFF, 70000 & 0xFF, (70000 >> 8) & 0xFF, 70000 >> 16, 0});
  AppendText(expected, std::string(70000, 'y'));
  Append(expected, {0});
  // A length of 0xFFFE would read as the wide-text marker in the 16-bit form.
  Append(expected, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0});
  AppendText(expected, std::string(0xFFFE, 'z'));
  EXPECT_EQ(TempDir::ReadAll(file), expected);

  CString a, b, c, d, e("not empty"), f;
  Load(file, [&](CArchive& ar) { ar >> a >> b >> c >> d >> e >> f; });
  EXPECT_EQ(f, markerLength);
  EXPECT_EQ(a, shortText);
  EXPECT_EQ(b, cyrillic);
  EXPECT_EQ(b.GetLength(), 4);
  EXPECT_EQ(c, longText);
  EXPECT_EQ(d, hugeText);
  EXPECT_TRUE(e.IsEmpty());
}

TEST(CArchiveTest, NumbersAreLittleEndianWithTheirSizes) {
  TempDir dir;
  std::string file = dir / "n.bin";
  Store(file, [](CArchive& ar) {
    ar << (BYTE)0x01 << (WORD)0x0203 << (LONG)-2 << (DWORD)0x04050607 << (short)-3 << 'c' << true << 1.5f
       << 2.25 << (LONGLONG)-5 << (ULONGLONG)0x0102030405060708ULL << 42;
  });
  Bytes expected;
  Append(expected, {0x01, 0x03, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x07, 0x06, 0x05, 0x04, 0xFD, 0xFF, 'c', 1});
  Append(expected, {0x00, 0x00, 0xC0, 0x3F});                          // 1.5f
  Append(expected, {0, 0, 0, 0, 0, 0, 0x02, 0x40});                    // 2.25
  Append(expected, {0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // -5
  Append(expected, {8, 7, 6, 5, 4, 3, 2, 1});
  Append(expected, {42, 0, 0, 0});
  EXPECT_EQ(TempDir::ReadAll(file), expected);

  BYTE by;
  WORD w;
  LONG l;
  DWORD dw;
  short sh;
  char ch;
  bool bo;
  float f;
  double d;
  LONGLONG ll;
  ULONGLONG ull;
  int i;
  Load(file, [&](CArchive& ar) { ar >> by >> w >> l >> dw >> sh >> ch >> bo >> f >> d >> ll >> ull >> i; });
  EXPECT_EQ(by, 1);
  EXPECT_EQ(w, 0x0203);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(dw, 0x04050607u);
  EXPECT_EQ(sh, -3);
  EXPECT_EQ(ch, 'c');
  EXPECT_TRUE(bo);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, 2.25);
  EXPECT_EQ(ll, -5);
  EXPECT_EQ(ull, 0x0102030405060708ULL);
  EXPECT_EQ(i, 42);
}

// Three nodes and two pipes that share the middle node, held in a CObArray.
struct Network {
  CTestNode n1, n2, n3;
  CTestPipe p1, p2;
  CObArray pipes;
  Network() {
    n1.m_name = "Котельная";
    n1.m_number = 1;
    n2.m_name = "ТК-2";
    n2.m_number = 2;
    n3.m_name = "Дом";
    n3.m_number = 3;
    p1.m_pFrom = &n1;
    p1.m_pTo = &n2;
    p1.m_length = 120.5;
    p2.m_pFrom = &n2;
    p2.m_pTo = &n3;
    p2.m_length = 40;
    pipes.Add(&p1);
    pipes.Add(&p2);
  }
};

void AppendNode(Bytes& b, const std::string& name, int number) {
  Append(b, {static_cast<int>(name.size())});
  AppendText(b, name);
  Append(b, {number, 0, 0, 0});
}

void AppendDouble(Bytes& b, double d) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&d);
  b.insert(b.end(), p, p + 8);
}

TEST(CArchiveTest, ObjectGraphWithSharedObjectRoundTrips) {
  TempDir dir;
  std::string file = dir / "graph.bin";
  Network net;
  Store(file, [&](CArchive& ar) { net.pipes.Serialize(ar); });

  // count; new class CTestPipe (index 1) and pipe 1 (2); new class CTestNode (3) and node 1 (4);
  // known class 0x8003 and node 2 (5); pipe 2 by its known class 0x8001 (6); node 2 again as a
  // back-reference 5; node 3 with class 0x8003 (7).
  Bytes expected;
  Append(expected, {2, 0});
  Append(expected, {0xFF, 0xFF, 2, 0, 9, 0});
  AppendText(expected, "CTestPipe");
  Append(expected, {0xFF, 0xFF, 1, 0, 9, 0});
  AppendText(expected, "CTestNode");
  AppendNode(expected, "Котельная", 1);
  Append(expected, {0x03, 0x80});
  AppendNode(expected, "ТК-2", 2);
  AppendDouble(expected, 120.5);
  Append(expected, {0x01, 0x80});
  Append(expected, {0x05, 0x00});
  Append(expected, {0x03, 0x80});
  AppendNode(expected, "Дом", 3);
  AppendDouble(expected, 40);
  Bytes written = TempDir::ReadAll(file);
  EXPECT_EQ(written, expected);

  CObArray loaded;
  Load(file, [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_EQ(loaded.GetSize(), 2);
  CTestPipe* a = DYNAMIC_DOWNCAST(CTestPipe, loaded[0]);
  CTestPipe* b = DYNAMIC_DOWNCAST(CTestPipe, loaded[1]);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->m_pTo, b->m_pFrom);  // the shared node is one object again
  EXPECT_EQ(a->m_pFrom->m_name, "Котельная");
  EXPECT_EQ(b->m_pTo->m_number, 3);
  EXPECT_EQ(a->m_length, 120.5);

  // Written again, the loaded graph gives the same bytes.
  std::string again = dir / "again.bin";
  Store(again, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(TempDir::ReadAll(again), written);

  delete a->m_pFrom;
  delete a->m_pTo;
  delete b->m_pTo;
  delete a;
  delete b;
}

TEST(CArchiveTest, DamagedArchivesRaiseTheirCause) {
  TempDir dir;
  std::string file = dir / "graph.bin";
  Network net;
  Store(file, [&](CArchive& ar) { net.pipes.Serialize(ar); });
  const Bytes good = TempDir::ReadAll(file);
  auto readPipes = [](CArchive& ar) {
    CObArray a;
    a.Serialize(ar);
  };

  // Every truncation ends in endOfFile, never a crash.
  std::string cut = dir / "cut.bin";
  for (size_t n = 0; n < good.size(); ++n) {
    TempDir::WriteAll(cut, Bytes(good.begin(), good.begin() + static_cast<long>(n)));
    ASSERT_EQ(LoadCause(cut, readPipes), CArchiveException::endOfFile) << "cut at " << n;
  }

  struct Case {
    const char* what;
    size_t offset;
    Bytes patch;
    int cause;
  };
  const Case cases[] = {
      {"unknown schema of a class", 4, {9, 0}, CArchiveException::badSchema},
      {"unknown class name", 8, {'X'}, CArchiveException::badClass},
      {"reference to an object not yet read", 0, {}, CArchiveException::badIndex},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    if (c.patch.empty()) {
      // The back-reference to node 2 (index 5) made to point at index 40.
      Bytes ref = {0x05, 0x00, 0x03, 0x80};
      auto it = std::search(bad.begin() + 40, bad.end(), ref.begin(), ref.end());
      ASSERT_NE(it, bad.end());
      *it = 40;
    } else {
      std::copy(c.patch.begin(), c.patch.end(), bad.begin() + static_cast<long>(c.offset));
    }
    TempDir::WriteAll(file, bad);
    EXPECT_EQ(LoadCause(file, readPipes), c.cause) << c.what;
  }

  // A pipe where a node is expected: the class does not fit the pointer read.
  Store(file, [&](CArchive& ar) { ar << &net.p1; });
  EXPECT_EQ(LoadCause(file,
                      [](CArchive& ar) {
                        CTestNode* node = nullptr;
                        ar >> node;
                      }),
            CArchiveException::badClass);
}

TEST(CArchiveTest, VersionableSchemaAndWrongDirection) {
  TempDir dir;
  std::string file = dir / "v.bin";
  CTestVersioned v;
  Store(file, [&](CArchive& ar) { ar << &v; });
  Bytes bytes = TempDir::ReadAll(file);
  EXPECT_EQ(bytes[2], 3);  // the schema is stored without the versionable flag
  bytes[2] = 1;            // an older version of the class
  TempDir::WriteAll(file, bytes);
  CObject* pOb = nullptr;
  Load(file, [&](CArchive& ar) { ar >> pOb; });
  CTestVersioned* loaded = DYNAMIC_DOWNCAST(CTestVersioned, pOb);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_loadedSchema, 1u);
  delete pOb;

  // Reading from a storing archive and writing to a loading one are refused.
  EXPECT_EQ(LoadCause(file, [](CArchive& ar) { ar << 1; }), CArchiveException::readOnly);
  try {
    Store(file, [](CArchive& ar) {
      int i;
      ar >> i;
    });
    ADD_FAILURE() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
    e->Delete();
  }
}

TEST(CArchiveTest, CollectionsSerializeCountThenElements) {
  TempDir dir;
  std::string file = dir / "c.bin";
  CStringArray names;
  names.Add("а");
  names.Add("bc");
  CDWordArray dw;
  dw.Add(7);
  CStringList list;
  list.AddTail("x");
  CMapStringToString map;
  map.SetAt("k", "v");
  CArray<CPoint, CPoint&> points;
  points.Add(CPoint(1, -1));
  CArray<CTime, CTime> times;
  times.Add(CTime(0x01020304));
  Store(file, [&](CArchive& ar) {
    names.Serialize(ar);
    dw.Serialize(ar);
    list.Serialize(ar);
    map.Serialize(ar);
    points.Serialize(ar);
    times.Serialize(ar);
  });
  Bytes expected;
  Append(expected, {2, 0, 2, 0xD0, 0xB0, 2, 'b', 'c'});
  Append(expected, {1, 0, 7, 0, 0, 0});
  Append(expected, {1, 0, 1, 'x'});
  Append(expected, {1, 0, 1, 'k', 1, 'v'});
  Append(expected, {1, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  Append(expected, {1, 0, 4, 3, 2, 1});  // a time in its 32-bit archive form
  EXPECT_EQ(TempDir::ReadAll(file), expected);

  CStringArray names2;
  CDWordArray dw2;
  CStringList list2;
  CMapStringToString map2;
  CArray<CPoint, CPoint&> points2;
  CArray<CTime, CTime> times2;
  Load(file, [&](CArchive& ar) {
    names2.Serialize(ar);
    dw2.Serialize(ar);
    list2.Serialize(ar);
    map2.Serialize(ar);
    points2.Serialize(ar);
    times2.Serialize(ar);
  });
  EXPECT_EQ(times2[0], CTime(0x01020304));
  EXPECT_EQ(names2[0], "а");
  EXPECT_EQ(names2[1], "bc");
  EXPECT_EQ(dw2[0], 7u);
  EXPECT_EQ(list2.GetHead(), "x");
  CString v;
  EXPECT_TRUE(map2.Lookup("k", v));
  EXPECT_EQ(points2[0], CPoint(1, -1));

  // A count far beyond the file is an end of file, not a huge allocation.
  TempDir::WriteAll(file, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0});
  EXPECT_EQ(LoadCause(file,
                      [](CArchive& ar) {
                        CDWordArray a;
                        a.Serialize(ar);
                      }),
            CArchiveException::endOfFile);
}

TEST(CObjectTest, RuntimeClassesAndCreationByName) {
  CRuntimeClass* pClass = CRuntimeClass::FromName("CTestPipe");
  ASSERT_EQ(pClass, RUNTIME_CLASS(CTestPipe));
  EXPECT_STREQ(pClass->m_lpszClassName, "CTestPipe");
  EXPECT_EQ(pClass->m_nObjectSize, (int)sizeof(CTestPipe));
  EXPECT_EQ(pClass->m_wSchema, 2u);
  EXPECT_TRUE(pClass->IsDerivedFrom(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(pClass->IsDerivedFrom(RUNTIME_CLASS(CTestNode)));
  EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
  // A class registered a second time (its code linked twice) stays chained once: a name no class
  // has is still looked up to the chain's end.
  { AFX_CLASSINIT again(RUNTIME_CLASS(CTestPipe)); }
  { AFX_CLASSINIT again(&CObject::classCObject); }
  EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CTestPipe"), RUNTIME_CLASS(CTestPipe));
  CObject* p = CRuntimeClass::CreateObject("CTestNode");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CTestNode)));
  EXPECT_TRUE(p->IsSerializable());
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTestPipe, p), nullptr);
  EXPECT_NE(STATIC_DOWNCAST(CTestNode, p), nullptr);
  delete p;
  // Library classes are registered too; a file is dynamic but not creatable.
  EXPECT_EQ(CRuntimeClass::FromName("CStringArray"), RUNTIME_CLASS(CStringArray));
  EXPECT_EQ(RUNTIME_CLASS(CStdioFile)->m_pBaseClass, RUNTIME_CLASS(CFile));
  EXPECT_EQ(RUNTIME_CLASS(CFile)->CreateObject(), nullptr);
  CStdioFile f;
  EXPECT_TRUE(f.IsKindOf(RUNTIME_CLASS(CFile)));
  EXPECT_FALSE(f.IsSerializable());
}

}  // namespace

namespace {

TEST(CArchiveTest, MemoryFileCarriesAnObjectListAndText) {
  Network net;
  CObList selection;
  selection.AddTail(&net.p1);
  selection.AddTail(&net.p2);
  CMemFile mem(4096);
  {
    CArchive ar(&mem, CArchive::store);
    selection.Serialize(ar);
    ar << CTime(1700000000) << "конец";
    ar.WriteString("line one\r\nline two\n");
    ar.Close();
  }
  ULONGLONG length = mem.GetLength();
  EXPECT_GT(length, 40u);
  EXPECT_EQ(mem.GetBufferPtr()[0], 2);  // the element count leads
  mem.SeekToBegin();
  CObList pasted;
  CTime t;
  CString s;
  {
    CArchive ar(&mem, CArchive::load);
    pasted.Serialize(ar);
    ar >> t >> s;
    CString line;
    EXPECT_TRUE(ar.ReadString(line));
    EXPECT_EQ(line, "line one");
    char buf[32];
    EXPECT_STREQ(ar.ReadString(buf, sizeof buf), "line two\n");
    EXPECT_FALSE(ar.ReadString(line));
  }
  ASSERT_EQ(pasted.GetCount(), 2);
  CTestPipe* a = static_cast<CTestPipe*>(pasted.GetHead());
  CTestPipe* b = static_cast<CTestPipe*>(pasted.GetTail());
  EXPECT_EQ(a->m_pTo, b->m_pFrom);
  EXPECT_EQ(t.GetTime(), 1700000000);
  EXPECT_EQ(s, "конец");
  EXPECT_EQ(mem.GetPosition(), length);  // closing a loading archive leaves the file after what it read
  delete a->m_pFrom;
  delete a->m_pTo;
  delete b->m_pTo;
  delete a;
  delete b;

  // A fixed buffer that is full reports a full disk.
  BYTE small[4];
  CMemFile fixed(small, sizeof small);
  fixed.SetLength(0);
  fixed.Write("abcd", 4);
  try {
    fixed.Write("e", 1);
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::diskFull);
    e->Delete();
  }
}

}  // namespace
