// The record-bound combo box filled from a real database (SQLite through ODBC) in a real window.
#include <gtest/gtest.h>

#include "db/CDatabase.h"
#include "db/CRecordset.h"

#include <odbcinst.h>

#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/RecordCombo.h"
#include "ui/CDC.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

// The tests pass the addresses of these members to InitRC, so the combo gets each row's code and
// name through the bound fields as the recordset moves.
class CKindSet : public CRecordset {
 public:
  using CRecordset::CRecordset;
  int m_CODE = 0;
  CString m_NAME, m_DESCR;
  // A bare table name rather than a full SELECT; the recordset builds the statement and adds
  // m_strFilter and m_strSort to it.
  CString GetDefaultSQL() override { return "[kind]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    // The field type has to be set before the RFX calls, which are then taken as result columns
    // and not as parameters.
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Int(pFX, "[CODE]", m_CODE);
    RFX_Text(pFX, "[NAME]", m_NAME);
    RFX_Text(pFX, "[DESCR]", m_DESCR);
  }
};

// The same table with the code bound as a byte, for the unsigned char form of the combo.
class CKindByteSet : public CRecordset {
 public:
  using CRecordset::CRecordset;
  BYTE m_CODE = 0;
  CString m_NAME;
  CString GetDefaultSQL() override { return "[kind]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Byte(pFX, "[CODE]", m_CODE);
    RFX_Text(pFX, "[NAME]", m_NAME);
  }
};

class RecordCombo : public TempFolderTest {
 protected:
  // The order matters: the application object must exist before any window, and the ODBC
  // environment before the connection is opened.
  void SetUp() override {
    EnsureUiApp();
    ASSERT_NE(LoadResDll("Tolvar"), nullptr);
    odbc = std::make_unique<TempOdbcEnvironment>();
    ASSERT_TRUE(db.OpenEx(Connect(), CDatabase::noOdbcDialog));
    // ORD fixes the row order, because the codes repeat on purpose: 1, 1, 2, 1, 200. This gives
    // both a neighbouring repeat and a separate one.
    db.ExecuteSQL("CREATE TABLE kind (ORD INTEGER, CODE INTEGER, NAME VARCHAR(50), DESCR VARCHAR(50))");
    db.ExecuteSQL(
        "INSERT INTO kind VALUES (1, 1, 'Задвижка', 'запорная'), (2, 1, 'Кран', 'шаровой'), "
        "(3, 2, 'Насос', 'сетевой'), (4, 1, 'Затвор', 'поворотный'), (5, 200, 'Камера', 'тепловая')");
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Виды", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
  }
  void TearDown() override { db.Close(); }
  // Virtual so that the derived fixture can run the same setup on another driver. SetUp runs on
  // the finished object, so the override is the one called.
  virtual CString Connect() {
    return CString("DRIVER={") + TempOdbcEnvironment::kSqliteDriver +
           "};Database=" + m_folder.File("classes.db").c_str() + ";";
  }

  // Opens the kinds, filtered, in table order.
  template <class RS>
  void Open(RS& rs, const char* filter = "CODE < 100") {
    // Filter and sort go into the SELECT, so they must be set before Open. The default filter
    // drops the row with code 200 and leaves the codes 1, 1, 2, 1.
    rs.m_strFilter = filter;
    rs.m_strSort = "ORD";
    rs.Open(CRecordset::snapshot);
  }
  template <class C>
  void Make(C& combo) {
    // CBS_HASSTRINGS makes the owner-drawn list keep its strings; without it GetLBText would
    // return item data instead of text.
    ASSERT_TRUE(combo.Create(
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
        CRect(5, 5, 200, 150), &parent, 100));
  }
  CString Text(CComboBox& c, int i) {
    CString t;
    c.GetLBText(i, t);
    return t;
  }

  // Declared before db, so it is destroyed after it and the environment outlives the connection.
  std::unique_ptr<TempOdbcEnvironment> odbc;
  CDatabase db;
  CWnd parent;
};

// The same classes in a database of our Access-compatible driver.
class RecordComboAccess : public RecordCombo {
 protected:
  CString Connect() override {
    std::string file = m_folder.File("classes.mdb");
    std::string attrs = "CREATE_DB=" + file + " General";
    // The attribute list is a run of null-terminated strings closed by an empty one, so two nulls
    // are appended explicitly. This call creates the database file before the connection string
    // that names it is returned.
    attrs.push_back('\0');
    attrs.push_back('\0');
    EXPECT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, TempOdbcEnvironment::kAccessDriver, attrs.data()));
    return CString("DRIVER={") + TempOdbcEnvironment::kAccessDriver + "};DBQ=" + file.c_str() + ";";
  }
};

}  // namespace

TEST_F(RecordComboAccess, FilledFromAnAccessDatabase) {
  CKindSet rs(&db);
  Open(rs);
  CRecordCombo<int> combo;
  Make(combo);
  combo.m_Params.m_bAddNull = true;
  combo.m_Params.m_bShowCode = true;
  // The null item counts here: three runs of codes plus one make 4, and "Затвор" moves from index
  // 2 to 3. The code shown in the text is not part of the selected name.
  EXPECT_EQ(combo.InitRC(&rs, 2, &rs.m_CODE, &rs.m_NAME), 4);
  ASSERT_EQ(combo.GetCount(), 4);
  EXPECT_EQ(Text(combo, 3), "1. Затвор");
  EXPECT_EQ(combo.GetSelectedData(), 2);
  EXPECT_EQ(combo.GetSelectedName(), "Насос");
}

TEST_F(RecordCombo, OneItemPerRunOfCodesAndSelectionByCode) {
  CKindSet rs(&db);
  Open(rs);
  CRecordCombo<int> combo;
  Make(combo);
  EXPECT_EQ(combo.InitRC(&rs, 2, &rs.m_CODE, &rs.m_NAME), 3);
  // Filling reads the recordset to its end, so the same one needs a Requery before it can fill the
  // combo again.
  EXPECT_TRUE(rs.IsEOF());
  ASSERT_EQ(combo.GetCount(), 3);  // 1, 1, 2, 1: only the neighbouring repeat goes
  EXPECT_EQ(Text(combo, 0), "Задвижка");
  EXPECT_EQ(Text(combo, 2), "Затвор");
  EXPECT_EQ(combo.GetItemData(2), 1u);
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(combo.GetSelectedData(), 2);
  EXPECT_EQ(combo.GetSelectedName(), "Насос");
  EXPECT_EQ(combo.FindData(2), 1);
  // A code that is not found gives -2, not the usual -1 of a combo box.
  EXPECT_EQ(combo.FindData(99), -2);
  // Filled again after a requery: the list is emptied first.
  rs.Requery();
  // Code 1 stands at items 0 and 2.
  EXPECT_EQ(combo.InitRC(&rs, 1, &rs.m_CODE, &rs.m_NAME), 3);
  EXPECT_EQ(combo.GetCount(), 3);
  EXPECT_EQ(combo.GetCurSel(), 2);  // several matches: the last one
}

TEST_F(RecordCombo, CodeNotInListAndNullItem) {
  CKindSet rs(&db);
  Open(rs);
  CRecordCombo<int> combo;
  Make(combo);
  // Suppressed by default: nothing selected.
  combo.InitRC(&rs, 7, &rs.m_CODE, &rs.m_NAME);
  EXPECT_EQ(combo.GetCurSel(), -1);
  // With nothing selected the data is -1 and the name is empty.
  EXPECT_EQ(combo.GetSelectedData(), -1);
  EXPECT_EQ(combo.GetSelectedName(), "");
  rs.Requery();
  combo.m_Params.SetRC_NotInList(true, IDS_REC_COMBO_NOT_IN_LIST, 0);
  EXPECT_EQ(combo.InitRC(&rs, 7, &rs.m_CODE, &rs.m_NAME), 3);  // the extra item is not counted
  ASSERT_EQ(combo.GetCount(), 4);
  // The extra item goes to the top and carries the requested code, so GetSelectedData returns 7
  // although no row has it.
  EXPECT_EQ(Text(combo, 0), "7. нет в списке");
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(combo.GetSelectedData(), 7);
  // The null item first, selected for a negative code.
  rs.Requery();
  combo.m_Params.m_bAddNull = true;
  // Unlike the extra item above, the null item is part of the returned count. Its data is -2, not
  // the -1 that was asked for.
  EXPECT_EQ(combo.InitRC(&rs, -1, &rs.m_CODE, &rs.m_NAME), 4);
  EXPECT_EQ(Text(combo, 0), "<нет>");
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(combo.GetSelectedData(), -2);
  // An empty recordset: the null item alone.
  CKindSet none(&db);
  Open(none, "CODE = 55");
  // m_Params keeps its settings between fills, so m_bAddNull still applies to this other
  // recordset.
  EXPECT_EQ(combo.InitRC(&none, -1, &none.m_CODE, &none.m_NAME), 1);
  EXPECT_EQ(combo.GetCount(), 1);
}

TEST_F(RecordCombo, SelectionByNameAndSingleItemLocked) {
  CKindSet rs(&db);
  Open(rs);
  CRecordCombo<int> combo;
  Make(combo);
  combo.m_Params.SetRC_Descr(nullptr, 0, "Затвор");
  combo.InitRC(&rs, 2, &rs.m_CODE, &rs.m_NAME);  // the name decides; code 2 is ignored
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(combo.GetSelectedName(), "Затвор");
  // The row of "Кран" repeats the code before it and has no item to select.
  rs.Requery();
  combo.m_Params.m_SelName = "Кран";
  combo.InitRC(&rs, 2, &rs.m_CODE, &rs.m_NAME);
  // An unmatched name does not fall back to code 2, which is in the list.
  EXPECT_EQ(combo.GetCurSel(), -1);
  CKindSet one(&db);
  Open(one, "CODE = 2");
  CRecordCombo<int> single;
  Make(single);
  single.m_Params.m_bSelectSingle = true;
  single.m_Params.m_bLockSingle = true;
  // Code -5 matches no row, yet the only item is selected because m_bSelectSingle is set.
  // m_bLockSingle then disables the control, as there is nothing to choose.
  EXPECT_EQ(single.InitRC(&one, -5, &one.m_CODE, &one.m_NAME), 1);
  EXPECT_EQ(single.GetCurSel(), 0);
  EXPECT_FALSE(single.IsWindowEnabled());
}

TEST_F(RecordCombo, CodeAndDescriptionColumns) {
  CKindSet rs(&db);
  Open(rs, "CODE = 2");
  CRecordCombo<int> combo;
  Make(combo);
  combo.m_Params.m_bShowCode = true;
  // The description is bound by address like the other fields, and 12 is the width of the name
  // column in characters.
  combo.m_Params.SetRC_Descr(&rs.m_DESCR, 12, REC_COMBO_BY_CODE);
  combo.InitRC(&rs, 2, &rs.m_CODE, &rs.m_NAME);
  ASSERT_EQ(combo.GetCount(), 1);
  CString text = Text(combo, 0);
  EXPECT_EQ(text, "2. Насос. сетевой");
  EXPECT_EQ(combo.GetSelectedName(), "Насос");
  // The stored string is one text joined with ". ", and the layout splits it again for a plain
  // list row. A selected row or the edit part gets the whole text in one run.
  REC_COMBO_ITEM_LAYOUT plain = combo.ItemLayout(text, 0);
  EXPECT_TRUE(plain.twoColumns);
  EXPECT_EQ(plain.left, "2. Насос");
  EXPECT_EQ(plain.right, "сетевой");
  for (UINT state : {UINT(ODS_SELECTED), UINT(ODS_COMBOBOXEDIT)}) {
    REC_COMBO_ITEM_LAYOUT one = combo.ItemLayout(text, state);
    EXPECT_FALSE(one.twoColumns);
    EXPECT_EQ(one.left, text);
  }
}

TEST_F(RecordCombo, ByteCodesAndStoringTheChoice) {
  CKindByteSet rs(&db);
  // A condition that is true for each row replaces the default filter, so code 200 is read too.
  // The codes 1, 1, 2, 1, 200 make four items.
  Open(rs, "1 = 1");
  CRecordCombo<unsigned char> combo;
  Make(combo);
  EXPECT_EQ(combo.InitRC(&rs, 200, &rs.m_CODE, &rs.m_NAME), 4);
  // Read as a signed byte, 200 would come back as -56.
  EXPECT_EQ(combo.GetSelectedData(), 200);  // widened without sign
  EXPECT_EQ(combo.GetSelectedName(), "Камера");

  // The choice goes into a row being edited; no choice stores a null.
  CKindSet edit(&db);
  // The edited row has its own recordset, since the one that fills the combo is run to its end.
  Open(edit, "ORD = 1");
  CRecordCombo<int> kinds;
  Make(kinds);
  CKindSet all(&db);
  Open(all);
  kinds.InitRC(&all, 2, &all.m_CODE, &all.m_NAME);
  edit.Edit();
  // The choice is stored between Edit and Update, so it becomes part of the pending change. The
  // second call replaces the 2 with a null before anything is written.
  EXPECT_TRUE(kinds.GetDataOrNull(&edit, &edit.m_CODE));
  EXPECT_EQ(edit.m_CODE, 2);
  kinds.SetCurSel(-1);
  // Storing a null counts as success as well.
  EXPECT_TRUE(kinds.GetDataOrNull(&edit, &edit.m_CODE));
  EXPECT_TRUE(edit.IsFieldNull(&edit.m_CODE));
  edit.Update();
  CKindSet check(&db);
  // The row is read again through a filter on NULL, to show that the null reached the table and
  // not just the field status.
  Open(check, "ORD = 1 AND CODE IS NULL");
  EXPECT_FALSE(check.IsEOF());
}

TEST_F(RecordCombo, ItemsDrawnInOneOrTwoColumns) {
  CKindSet rs(&db);
  Open(rs, "CODE = 2");
  CRecordCombo<int> combo;
  Make(combo);
  combo.m_Params.m_bShowCode = true;
  combo.m_Params.SetRC_Descr(&rs.m_DESCR, 12, REC_COMBO_BY_CODE);
  combo.InitRC(&rs, 2, &rs.m_CODE, &rs.m_NAME);
  // Drawing goes to an image, so the test can read back single pixels.
  CImageDC dc(600, 20);
  // The description column starts after twelve widths of "M", matching the 12 given to
  // SetRC_Descr. The name begins at pixel 1, hence the 1 added to leftEnd.
  const int column = dc.GetTextExtent(CString("MMMMMMMMMMMM")).cx;
  const int leftEnd = 1 + dc.GetTextExtent(CString("2. Насос")).cx;
  auto draw = [&](UINT state) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_COMBOBOX;
    d.itemID = 0;
    d.itemState = state;
    d.hDC = dc.GetSafeHdc();
    d.rcItem = CRect(0, 0, 600, 18);
    combo.DrawItem(&d);
  };
  // True as soon as one pixel in columns x0 up to but not including x1 differs from the
  // background, over the 18 pixel height of the item.
  auto inked = [&](int x0, int x1, COLORREF background) {
    for (int x = x0; x < x1; ++x)
      for (int y = 0; y < 18; ++y)
        if (dc.GetPixel(x, y) != background) return true;
    return false;
  };
  const COLORREF window = combo.m_Params.m_crWindow, highlight = combo.m_Params.m_crHighlight;
  draw(0);
  // The blanks are wider than the control.
  CRect wr;
  combo.GetWindowRect(&wr);
  // m_nFillWidth is the smallest number of blanks that is wider than the control: that many exceed
  // its width, one fewer does not.
  EXPECT_GT(dc.GetTextExtent(space(combo.m_nFillWidth)).cx, wr.Width());
  EXPECT_LE(dc.GetTextExtent(space(combo.m_nFillWidth - 1)).cx, wr.Width());
  // Name part, a gap up to the column, the description after it.
  EXPECT_TRUE(inked(1, leftEnd, window));
  // The gap starts two pixels past the measured end of the name, which leaves room for glyph
  // edges.
  EXPECT_FALSE(inked(leftEnd + 2, column, window));
  EXPECT_TRUE(inked(column + 1, column + 20, window));
  // Selected: one run in the highlight colours, so the gap holds text.
  draw(ODS_SELECTED);
  // A pixel close to the right edge of the control has the highlight colour, so the background
  // reaches past the end of the text.
  EXPECT_EQ(dc.GetPixel(wr.Width() - 2, 2), highlight);
  EXPECT_TRUE(inked(leftEnd + 2, leftEnd + 10, highlight));
}
