// Arrays, lists and maps as the system's code uses them.
#include <gtest/gtest.h>

#include <vector>

#include "core/core.h"

namespace {

struct Rec {
  int a;
  double b;
};

TEST(CArrayTest, GrowInsertRemoveAppendCopy) {
  CArray<int, int> a;
  EXPECT_EQ(a.GetUpperBound(), -1);
  a.SetSize(3, 16);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[0] + a[1] + a[2], 0);  // new elements are zero
  a[1] = 7;
  // Index 5 lies beyond the three elements, so the array stretches to six, 0 7 0 0 0 9, with zeros
  // in the gap. The next Add therefore returns index 6.
  a.SetAtGrow(5, 9);
  EXPECT_EQ(a.GetCount(), 6);
  EXPECT_EQ(a[4], 0);
  EXPECT_EQ(a.Add(11), 6);
  a.InsertAt(0, 5, 2);  // 5 5 0 7 0 0 0 9 11
  a.RemoveAt(2, 2);     // 5 5 0 0 0 9 11
  std::vector<int> got(a.GetData(), a.GetData() + a.GetSize());
  EXPECT_EQ(got, (std::vector<int>{5, 5, 0, 0, 0, 9, 11}));
  a.SetSize(2);
  a.SetSize(4);  // elements dropped and grown again come back as zero
  EXPECT_EQ(a[2], 0);
  EXPECT_EQ(a[3], 0);

  CArray<int, int> b;
  b.Copy(a);
  // Append returns the index of the first element it added, which is the old size, 4.
  EXPECT_EQ(b.Append(a), 4);
  EXPECT_EQ(b.GetSize(), 8);
  b.Append(b);  // appending an array to itself doubles it
  EXPECT_EQ(b.GetSize(), 16);
  // b now holds 5 5 0 0 four times over, and index 12 opens the fourth copy.
  EXPECT_EQ(b[12], 5);
  // All four elements of a go in at index 1, giving 5, then 5 5 0 0, then the rest of b: 16 + 4 =
  // 20.
  b.InsertAt(1, &a);
  EXPECT_EQ(b[1], 5);
  EXPECT_EQ(b[2], 5);
  EXPECT_EQ(b.GetSize(), 20);
  b.RemoveAll();
  EXPECT_TRUE(b.IsEmpty());

  CArray<CString> s;  // the argument type defaults to a const reference
  s.Add("один");
  s.Add(s[0]);  // adding an element of the array itself while it grows
  for (int i = 0; i < 100; ++i) s.Add(s[0]);
  EXPECT_EQ(s[101], "один");
}

TEST(CArrayTest, BadIndexThrowsInsteadOfCorrupting) {
  CArray<CPoint, CPoint&> a;
  a.SetSize(2);
  // Reports whether f raised CInvalidArgException. The exception arrives by pointer and is
  // released with Delete; one of another type is not caught here and fails the test.
  auto throwsInvalidArg = [](auto&& f) {
    try {
      f();
    } catch (CInvalidArgException* e) {
      e->Delete();
      return true;
    }
    return false;
  };
  EXPECT_TRUE(throwsInvalidArg([&] { a[2].x = 1; }));
  EXPECT_TRUE(throwsInvalidArg([&] { a.GetAt(-1); }));
  // The start index is valid, but two elements from 1 would reach index 2, past the end. The range
  // has to be checked as a whole, not just its start.
  EXPECT_TRUE(throwsInvalidArg([&] { a.RemoveAt(1, 2); }));
  EXPECT_TRUE(throwsInvalidArg([&] { a.SetAtGrow(-1, a[0]); }));
  // The refused calls must leave the array as it was, including the attempt to grow at -1.
  EXPECT_EQ(a.GetSize(), 2);
}

TEST(CArrayTest, TypedPointerArrayAndNamedArrays) {
  CPoint p1(1, 2), p2(3, 4);
  CTypedPtrArray<CPtrArray, CPoint*> a;
  a.Add(&p1);
  a.InsertAt(0, &p2);
  EXPECT_EQ(a[0]->x, 3);
  EXPECT_EQ(a.GetAt(1), &p1);
  // The typed operator[] must yield a reference into the array's own storage, so that the
  // assignment shows up through GetData.
  a[1] = &p2;
  EXPECT_EQ(a.GetData()[1], &p2);

  CStringArray sa;
  sa.Add("б");
  sa.Add(CString("а"));
  sa.InsertAt(1, "в");
  EXPECT_EQ(sa.GetSize(), 3);
  EXPECT_EQ(sa[1], "в");
  CDWordArray dw;
  dw.SetSize(2);
  dw[1] = 0xDEADBEEF;
  EXPECT_EQ(dw.GetAt(1), 0xDEADBEEFu);
  CByteArray ba;
  ba.SetAtGrow(3, 0xFF);
  EXPECT_EQ(ba.GetSize(), 4);
}

TEST(CListTest, PositionsWalkInsertFindRemove) {
  CList<int, int> l;
  POSITION p3 = l.AddTail(3);
  l.AddHead(1);
  // p3 keeps naming the element 3 while neighbours are inserted on both sides of it, which is why
  // it can be used again below.
  l.InsertBefore(p3, 2);
  l.InsertAfter(p3, 4);
  l.AddTail(5);
  std::vector<int> fwd, back;
  // GetNext returns the element at p and moves p on; p becomes null after the last one, which ends
  // the loop. GetPrev does the same towards the head.
  for (POSITION p = l.GetHeadPosition(); p;) fwd.push_back(l.GetNext(p));
  for (POSITION p = l.GetTailPosition(); p;) back.push_back(l.GetPrev(p));
  EXPECT_EQ(fwd, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(back, (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_EQ(l.GetAt(l.FindIndex(2)), 3);
  // Five elements have indexes 0 to 4, so 5 is the first index without a position.
  EXPECT_EQ(l.FindIndex(5), nullptr);
  EXPECT_EQ(l.Find(3), p3);
  EXPECT_EQ(l.Find(3, p3), nullptr);  // searching after the match
  EXPECT_EQ(l.Find(9), nullptr);
  // Removing while walking, the usual way: keep the position before GetNext.
  for (POSITION p = l.GetHeadPosition(); p;) {
    POSITION cur = p;
    // p has already moved to the following element when cur is removed, so the walk goes on
    // undisturbed. 2 and 4 are dropped, leaving 1, 3 and 5.
    if (l.GetNext(p) % 2 == 0) l.RemoveAt(cur);
  }
  EXPECT_EQ(l.GetCount(), 3);
  EXPECT_EQ(l.RemoveHead(), 1);
  EXPECT_EQ(l.RemoveTail(), 5);
  EXPECT_EQ(l.GetHead(), 3);
  EXPECT_EQ(l.GetTail(), 3);
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(l.GetHeadPosition(), nullptr);

  CStringList sl;
  sl.AddTail("Труба");
  sl.AddTail(CString("Узел"));
  // The two original elements must be added once, giving Труба, Узел, Труба, Узел, although the
  // source grows during the call.
  sl.AddHead(&sl);  // a list added to itself
  EXPECT_EQ(sl.GetCount(), 4);
  EXPECT_NE(sl.Find("Узел"), nullptr);
  CStringList copy(sl);
  EXPECT_EQ(copy.GetCount(), 4);
  EXPECT_EQ(copy.GetTail(), "Узел");
}

TEST(CListTest, TypedPointerList) {
  CPoint a(1, 1), b(2, 2);
  CTypedPtrList<CPtrList, CPoint*> l;
  l.AddTail(&a);
  l.AddTail(&b);
  POSITION p = l.GetHeadPosition();
  CPoint* first = l.GetNext(p);
  EXPECT_EQ(first, &a);
  EXPECT_EQ(l.GetNext(p)->x, 2);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(l.Find(&b), l.GetTailPosition());
}

TEST(CMapTest, LookupSetRemoveAndStableOrder) {
  CMap<CString, LPCTSTR, int, int> m;
  const char* names[] = {"zeta", "alpha", "Насос", "mid", "b"};
  // The keys are deliberately out of alphabetical order, so the order check below can tell
  // insertion order from sorted order.
  for (int i = 0; i < 5; ++i) m.SetAt(names[i], i);
  m["alpha"] = 10;  // existing key keeps its place
  m["b"] = 5;
  int v = 0;
  EXPECT_TRUE(m.Lookup("Насос", v));
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(m.Lookup("насос", v));  // keys compare exactly
  EXPECT_EQ(m.GetCount(), 5);
  // Reading through operator[] inserts the missing key, so "new" appears in the walk below
  // although nothing was assigned to it. Lookup reports a missing key without adding it.
  EXPECT_EQ(m[CString("new")], 0);  // operator[] adds a zero value
  EXPECT_TRUE(m.RemoveKey("mid"));
  EXPECT_FALSE(m.RemoveKey("mid"));
  std::vector<std::string> order;
  CString key;
  for (POSITION p = m.GetStartPosition(); p;) {
    m.GetNextAssoc(p, key, v);
    order.push_back(key.str());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"zeta", "alpha", "Насос", "b", "new"}));

  // Removing the entry just returned while iterating is allowed.
  for (POSITION p = m.GetStartPosition(); p;) {
    m.GetNextAssoc(p, key, v);
    // The values are now zeta 0, alpha 10, Насос 2, b 5 and new 0, so the even ones go and b is
    // left.
    if (v % 2 == 0) m.RemoveKey(key);
  }
  EXPECT_EQ(m.GetCount(), 1);
  EXPECT_TRUE(m.Lookup("b", v));
  m.RemoveAll();
  EXPECT_EQ(m.GetStartPosition(), nullptr);
}

TEST(CMapTest, ManyKeysRehashAndCopy) {
  CMap<long, long, bool, bool> m;
  m.InitHashTable(7);
  // Five thousand keys, far more than the seven buckets asked for, make the table grow. The keys
  // are multiples of 7919, so looking up 1 must fail.
  for (long i = 0; i < 5000; ++i) m[i * 7919] = (i % 3 == 0);
  EXPECT_EQ(m.GetCount(), 5000);
  EXPECT_GT(m.GetHashTableSize(), 7u);
  bool b = false;
  EXPECT_TRUE(m.Lookup(3 * 7919, b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(m.Lookup(1, b));
  CMap<long, long, bool, bool> copy(m);
  POSITION p1 = m.GetStartPosition(), p2 = copy.GetStartPosition();
  long k1, k2;
  bool v1, v2;
  // Both maps are walked in step: the keys must come back in insertion order, i * 7919 at step i,
  // even after the table has grown and the map has been copied. p1 turns null after exactly 5000
  // steps.
  for (int i = 0; i < 5000; ++i) {
    m.GetNextAssoc(p1, k1, v1);
    copy.GetNextAssoc(p2, k2, v2);
    ASSERT_EQ(k1, k2);
    ASSERT_EQ(k1, i * 7919L);
  }
  EXPECT_EQ(p1, nullptr);
}

TEST(CMapTest, NamedAndTypedMaps) {
  CPoint a(1, 1), b(2, 2);
  CTypedPtrMap<CMapStringToPtr, CString, CPoint*> tm;
  tm.SetAt("a", &a);
  tm["b"] = &b;
  CPoint* got = nullptr;
  EXPECT_TRUE(tm.Lookup("b", got));
  EXPECT_EQ(got, &b);
  POSITION p = tm.GetStartPosition();
  CString k;
  // "a" was set first, so the walk returns it first, with its value already typed as CPoint*.
  tm.GetNextAssoc(p, k, got);
  EXPECT_EQ(k, "a");
  EXPECT_EQ(got, &a);

  CTypedPtrMap<CMapPtrToPtr, CPoint*, CPoint*> pp;
  pp.SetAt(&a, &b);
  EXPECT_TRUE(pp.Lookup(&a, got));
  EXPECT_EQ(got, &b);

  CMapStringToString ss;
  ss.SetAt("ключ", "значение");
  CString s;
  EXPECT_TRUE(ss.Lookup("ключ", s));
  EXPECT_EQ(s, "значение");
  CMapWordToPtr wp;
  wp.SetAt(7, &a);
  // The untyped map hands values back as void*, unlike the typed wrappers above, which fill a
  // CPoint* directly.
  void* pv = nullptr;
  EXPECT_TRUE(wp.Lookup(7, pv));
  CMapPtrToWord pw;
  // Assigning through operator[] creates the entry for a key that is not there yet.
  pw[&a] = 3;
  WORD w = 0;
  EXPECT_TRUE(pw.Lookup(&a, w));
  EXPECT_EQ(w, 3);
}

}  // namespace
