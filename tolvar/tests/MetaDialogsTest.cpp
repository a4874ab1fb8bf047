// The check list of described objects, driven with real clicks offscreen.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

#include <functional>

#include "testing/UiTestApp.h"
#include "tolvar/MetaDialogs.h"

namespace {

using ulm::testing::WhenShown;

// Clicks the check box of a row of a check list.
void ClickCheck(CWnd& list, int row) {
  // The MFC-style wrapper is resolved to the Qt widget behind its window handle. A failed ASSERT
  // here returns only from this helper, so the calling test runs on.
  auto* w = qobject_cast<QListWidget*>(static_cast<QWidget*>(ulm::testing::WidgetOf(list.m_hWnd)));
  ASSERT_NE(w, nullptr);
  QStyleOptionViewItem opt;
  opt.initFrom(w);
  // The style works out the check box position from the row rectangle, and without
  // HasCheckIndicator it would assume that the row has no box. Item rectangles are relative to the
  // viewport, which is why the click goes there and not to the list itself.
  opt.rect = w->visualItemRect(w->item(row));
  opt.features |= QStyleOptionViewItem::HasCheckIndicator;
  QRect box = w->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
  QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

// Builds one object per given value, numbered from 1: Objects({1, 2, 3, 2}) gives ids 1 to 4 whose
// m_nNess is 1, 2, 3 and 2.
CAArray<CMetaObject> Objects(std::initializer_list<int> ness) {
  CAArray<CMetaObject> a;
  int i = 0;
  for (int n : ness) {
    CMetaObject o;
    o.m_nID = ++i;
    o.m_strName.Format("Объект %d", i);
    o.m_nNess = static_cast<BYTE>(n);
    o.m_bDefaultCheck = i == 2;
    o.GetAsk(0, false, true);
    a.Add(o);
  }
  return a;
}

// Supplies its own window title and label and returns true to have them used. The Cancel test
// below runs the plain base class.
class CNamedCheckList : public CDCheckList {
 public:
  using CDCheckList::CDCheckList;
  bool GetCaptions(CString& caption, CString& label) override {
    caption = "Создаваемые таблицы";
    label = "Отметьте таблицы:";
    return true;
  }
};

}  // namespace

// Only objects whose m_nNess is 2 are put to the user. With {1, 2, 3, 2} rows 0 and 1 stand for
// objects[1] and objects[3], and the default check set on the second object makes row 0 start
// checked.
TEST(CheckList, OffersTheAskedObjectsAndWritesTheChoiceBack) {
  ulm::testing::EnsureUiApp();
  CAArray<CMetaObject> objects = Objects({1, 2, 3, 2});
  CNamedCheckList dlg(nullptr, &objects);
  // These start at -1, a value that no expectation accepts, so the test fails if the callback
  // never runs.
  int rows = -1, firstChecked = -1, secondChecked = -1;
  CString title, label, first;
  // The callback has to be registered before DoModal, which blocks until the dialog closes. It
  // reads the controls into locals while they exist, and its last click ends the dialog.
  WhenShown(dlg, [&] {
    rows = dlg.m_list.GetCount();
    firstChecked = dlg.m_list.GetCheck(0);
    secondChecked = dlg.m_list.GetCheck(1);
    dlg.m_list.GetText(0, first);
    dlg.GetWindowText(title);
    dlg.m_label.GetWindowText(label);
    ClickCheck(dlg.m_list, 0);  // unchecks the first
    ClickCheck(dlg.m_list, 1);  // checks the other
    ulm::testing::Click(dlg.GetDlgItem(IDOK)->m_hWnd);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(firstChecked, 1);
  EXPECT_EQ(secondChecked, 0);
  EXPECT_EQ(first, "2. Объект 2");
  EXPECT_EQ(title, "Создаваемые таблицы");
  EXPECT_EQ(label, "Отметьте таблицы:");
  EXPECT_EQ(objects[0].m_nNess, 1);
  // Row 0 was unchecked, so its object drops from 2 to 0, and row 1 was checked, so objects[3]
  // becomes 1. The objects at 1 and 3 were not offered and keep their values.
  EXPECT_EQ(objects[1].m_nNess, 0);
  EXPECT_EQ(objects[2].m_nNess, 3);
  EXPECT_EQ(objects[3].m_nNess, 1);
  EXPECT_EQ(dlg.m_nChosen, 2);
}

TEST(CheckList, ButtonsCheckAllNoneAndInvertAndCancelKeepsTheObjects) {
  ulm::testing::EnsureUiApp();
  CAArray<CMetaObject> objects = Objects({2, 2, 2});
  CDCheckList dlg(nullptr, &objects);
  std::vector<int> afterAll, afterNone, afterInvert;
  int height = 0, minimum = 0;
  WhenShown(dlg, [&] {
    auto checks = [&] {
      std::vector<int> v;
      for (int i = 0; i < dlg.m_list.GetCount(); ++i) v.push_back(dlg.m_list.GetCheck(i));
      return v;
    };
    height = dlg.m_list.GetItemHeight(0);
    minimum = dlg.m_list.CalcMinimumItemHeight();
    ulm::testing::Click(dlg.GetDlgItem(1002)->m_hWnd);
    afterAll = checks();
    ulm::testing::Click(dlg.GetDlgItem(1003)->m_hWnd);
    afterNone = checks();
    // One row is set by hand so that the inversion starts from a mixed state: 0, 1, 0 becomes 1,
    // 0, 1.
    dlg.m_list.SetCheck(1, 1);
    ulm::testing::Click(dlg.GetDlgItem(1004)->m_hWnd);
    afterInvert = checks();
    ulm::testing::Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(height, minimum);
  EXPECT_EQ(afterAll, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(afterNone, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(afterInvert, (std::vector<int>{1, 0, 1}));
  // The list stood at 1, 0, 1 when Cancel was clicked, yet nothing is written back and each object
  // is still at 2.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(objects[i].m_nNess, 2);
}

TEST(MetaObjects, NecessityAndQuestionTexts) {
  CMetaObject o;
  o.m_nIsStrict = 1;
  o.m_nIsStrictFalse = 3;
  struct {
    int def;
    bool has, value, apply;
    int ness;
  } cases[] = {{5, false, false, true, 3}, {2, false, false, true, 2}, {1, true, true, false, 3},
               {1, true, true, true, 1},   {1, true, false, true, 3}};
  // Without a value the default decides: 2 stays 2, while 5 gives 3. With a value and apply set,
  // true gives 1 and false gives 3; the same true without apply gives 3.
  for (const auto& c : cases) EXPECT_EQ(o.GetNess(c.def, c.has, c.value, c.apply), c.ness);
  o.m_nID = 12;
  o.m_strName = "node";
  o.m_strDescr = "Узлы";
  // The first argument is the width of the number, so 12 in three places gets one leading blank.
  // An empty description takes its separator with it, as the next expectation shows.
  EXPECT_EQ(o.GetAsk(3, true, true), " 12. node. Узлы");
  o.m_strDescr.Empty();
  EXPECT_EQ(o.GetAsk(0, true, false), "node");

  CZerendRelationFields rel;
  rel.m_nID = 4;
  rel.m_strName = "node_branch";
  rel.m_strTableName = "node";
  rel.m_strForeignTableName = "branch";
  EXPECT_EQ(rel.GetAsk(0, true, true), "4. node_branch (node,branch)");
  rel.m_strFieldName = "NUMNODE";
  rel.m_strForeignFieldName = "ANUMNODE";
  rel.m_nFieldNumber = 1;
  // With field names and field number 1 filled in, the text turns from the relation and its tables
  // to the field pair, and leads with the field number instead of the id 4.
  EXPECT_EQ(rel.GetAsk(2, false, true), " 1. (NUMNODE,ANUMNODE)");
  CZerendIndexFields ix;
  ix.m_strName = "PrimaryKey";
  ix.m_bPrimary = TRUE;
  EXPECT_EQ(ix.GetAsk(0, false, false), "PrimaryKey (первичный ключ)");

  CZerendFields f;
  f.m_nType = 1;
  f.m_nFieldLen = 10;
  f.m_nFieldMaxLen = 50;
  struct {
    int in, out;
    bool ok;
  } lens[] = {{60, 50, false}, {5, 10, false}, {20, 20, true}};
  // NormalizeLen corrects its argument in place and returns false if it had to. The limits are 10
  // and 50: 60 is cut to 50, 5 is raised to 10, and 20 passes unchanged.
  for (const auto& l : lens) {
    int n = l.in;
    EXPECT_EQ(f.NormalizeLen(n), l.ok);
    EXPECT_EQ(n, l.out);
  }
  EXPECT_TRUE(f.IsVarLenField());
}
