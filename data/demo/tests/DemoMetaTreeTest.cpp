// The tree of the common library over the demo town's meta description (tables, their blocks,
// the blocks' fields by field number), driven offscreen with real mouse and keys: lazy levels,
// renumbering by drag and drop in one transaction, copies with Ctrl, the context menu, deletion,
// label editing and the expand-on-drag option; the database and the tree are checked each time.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "DemoCurBases.h"
#include "db/CDatabase.h"
#include "system/Module.h"
#include "system/Profile.h"
#include "testing/UiImages.h"
#include "tolvar/MetaApp.h"
#include "tolvar/MetaDatabase.h"
#include "tolvar/MetaRecordsets.h"
#include "tolvar/TreeView.h"
#include "ui/CWinApp.h"

using namespace demotest;
using namespace ulm::testing;

namespace {

enum { kTable = 1, kBlock = 2, kField = 3 };
// Icons of DemoTree.rus; kNoIcon is in no library.
enum { kTableIcon = 3210, kFieldIcon = 3130, kNoIcon = 3999 };
const char* const kTables[] = {"node", "nregion", "layer"};

CZerendDatabase* g_meta = nullptr;

// A field recordset whose renumbering writes a row the database refuses (no table).
class CBreakingFields : public CRZerendFields {
 public:
  using CRZerendFields::CRZerendFields;
  int SetNumber(int n) override {
    SetFieldNull(&m_nTable);
    return CRZerendFields::SetNumber(n);
  }
};

class CMetaTreeFrame;

class CMetaTreeView : public CTolvarTreeView {
  DECLARE_DYNCREATE(CMetaTreeView)
 public:
  int m_nFailKind = -1;           // this drop step answers false
  bool m_bBreakRenumber = false;  // deletion renumbers through CBreakingFields
  int m_nFills = 0;

  CTolvarTreeFrame* GetFrame() override { return reinterpret_cast<CTolvarTreeFrame*>(GetParentFrame()); }
  CDatabase* GetDD_DB() override { return g_meta; }
  bool IsDrag() override { return GetItemType(m_hDragItem) == kField; }
  CString GetItemTypeName(int type) override {
    return type == kTable ? "Лажа" : type == kBlock ? "Блок" : "Поле";
  }
  bool LabelItem(TVITEM* item) override { return GetItemType(item->hItem) != kField; }
  void GetImageMap() override {
    for (long key : {kTableIcon, kNoIcon, kFieldIcon}) m_mapImage[key] = -1;
  }
  int GetImageNumber(int type, int, int) override {
    return type == kTable ? kTableIcon : type == kField ? kFieldIcon : kNoIcon;
  }

  int FillTree(HTREEITEM h, bool, bool bDelItem) override {
    ++m_nFills;
    if (bDelItem && h) return Insert(h, GetParentItem(h), h);
    return Insert(nullptr, h, TVI_LAST);
  }

  // Inserts the children of parent (h null), or the new version of h after it.
  int Insert(HTREEITEM h, HTREEITEM parent, HTREEITEM after) {
    int path[kMaxLevels] = {0};
    int type = h ? GetItemType(h) : (parent ? GetItemType(parent) + 1 : kTable);
    int levels = GetItemHier(h ? h : parent, path);
    HTREEITEM under = parent ? parent : TVI_ROOT;
    int n = 0;
    if (type == kTable) {
      for (const char* name : kTables) {
        CRZerendTables rs(-1, true, name);
        for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
          if (h && rs.m_nID != GetItemCode(h)) continue;
          InsItem(rs.m_strName, kTable, rs.m_nID, under, 0, 0, true, after, true);
          ++n;
        }
      }
    } else if (type == kBlock) {
      CRZerendBlocks rs(-1, path[0], -1, 0, true, false, false, 0);
      for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
        if (h && rs.m_nID != path[levels - 1]) continue;
        CString text;
        text.Format("%d %s", rs.m_nID, rs.m_strName.GetString());
        InsItem(text, kBlock, rs.m_nID, under, 0, 0, true, after, false);
        ++n;
      }
    } else {
      CRZerendFields rs(-1, path[0], path[1], -1, 0, true, false, false, 4, h ? path[2] : -1);
      for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
        CString text;
        text.Format("%d %s", rs.m_nNumber, rs.m_strName.GetString());
        InsItem(text, kField, rs.m_nNumber, under, 0, 0, false, after, false);
        ++n;
      }
    }
    return n;
  }

  // Fields of a block (of the table and block of path), numbered kind of step.
  CTolvarRecordset* Fields(int table, int block, bool desc, int number, bool breaking = false) {
    int options = 4 | (desc ? 2 : 0);
    if (breaking) return new CBreakingFields(-1, table, block, -1, 0, true, true, false, options, number);
    return new CRZerendFields(-1, table, block, -1, 0, true, true, false, options, number);
  }

  bool GetDDRecordset(int kind, int type, int* src, int* dst, CTolvarRecordset*& rs) override {
    rs = nullptr;
    if (type != kField || kind == m_nFailKind) return false;
    switch (kind) {
      case 0:
        rs = Fields(src[0], src[1], false, -1, m_bBreakRenumber);
        return rs->IsOpen();
      case 1: {
        CString sql;
        if (m_bMove) {
          sql.Format(
              "UPDATE MetaField SET Block_ID = %d, FieldNumber = 0 WHERE Table_ID = %d AND Block_ID = %d "
              "AND FieldNumber = %d",
              dst[1], src[0], src[1], src[2]);
        } else {
          int id = 0;
          CRZerendFields all(-1, dst[0], -1, -1, 0, true, false, false, 0, -1);
          for (; all.IsOpen() && !all.IsEOF(); all.MoveNext()) id = all.m_nID > id ? all.m_nID : id;
          sql.Format(
              "INSERT INTO MetaField (Table_ID, Block_ID, Field_ID, FieldNumber, FieldName, FieldType, "
              "DefaultGen) SELECT %d, %d, %d, 0, FieldName, FieldType, DefaultGen FROM MetaField "
              "WHERE Table_ID = %d AND Block_ID = %d AND FieldNumber = %d",
              dst[0], dst[1], id + 1, src[0], src[1], src[2]);
        }
        g_meta->ExecuteSQL(sql);
        return true;
      }
      case 2:
        rs = Fields(src[0], src[1], false, -1);
        return rs->IsOpen();
      case 3:
        rs = Fields(dst[0], dst[1], true, -1);
        return rs->IsOpen();
      case 4:
        rs = Fields(dst[0], dst[1], false, 0);
        return rs->IsOpen();
    }
    return false;
  }

  // A new field at the end of the block (of the item's level or, for bChild, below the item).
  bool AddItem(HTREEITEM& h, bool bChild, CString& text, int& type, int& code, bool& bChildren) override {
    int path[kMaxLevels] = {0};
    int levels = GetItemHier(h, path);
    if ((bChild ? levels + 1 : levels) != kField) return false;
    int number = 0, id = 0;
    CRZerendFields all(-1, path[0], -1, -1, 0, true, false, false, 0, -1);
    for (; all.IsOpen() && !all.IsEOF(); all.MoveNext()) {
      id = all.m_nID > id ? all.m_nID : id;
      if (all.m_nBlock == path[1]) number = all.m_nNumber > number ? all.m_nNumber : number;
    }
    CString sql;
    sql.Format(
        "INSERT INTO MetaField (Table_ID, Block_ID, Field_ID, FieldNumber, FieldName, FieldType, DefaultGen) "
        "VALUES (%d, %d, %d, %d, 'NEWFIELD', 2, 1)",
        path[0], path[1], id + 1, number + 1);
    g_meta->ExecuteSQL(sql);
    text.Format("%d NEWFIELD", number + 1);
    type = kField;
    code = number + 1;
    bChildren = false;
    return true;
  }
  bool EditItem(HTREEITEM h, CString&, bool bNew) override {
    m_sEdited = GetItemText(h);
    return bNew && m_bKeepNew;
  }
  CString m_sEdited;  // the label of the item the user was asked to complete
  bool m_bKeepNew = true;

  bool DelItem(HTREEITEM h, bool& bRenumber) override {
    bRenumber = GetItemType(h) == kField;
    return bRenumber;
  }

  void EditItem(TVITEM* item) override {
    int path[kMaxLevels] = {0};
    GetItemHier(item->hItem, path);
    CRZerendFields rs(-1, path[0], path[1], -1, 0, true, true, false, 4, path[2]);
    if (!rs.IsOpen() || rs.IsEOF()) return;
    rs.Edit();
    rs.m_strName = item->pszText;
    rs.UpdateTC();
  }
  using CTolvarTreeView::AddItem;
};
IMPLEMENT_DYNCREATE(CMetaTreeView, CTolvarTreeView)

class CMetaTreeFrame : public CTolvarTreeFrame {
 public:
  CTolvarTreeView* GetTreeView() override {
    return dynamic_cast<CTolvarTreeView*>(GetDlgItem(AFX_IDW_PANE_FIRST));
  }
};

UINT g_menuChoice = 0;
std::vector<UINT> g_menuItems;
UINT ChooseFromMenu(CMenu* menu, int, int) {
  g_menuItems.clear();
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) g_menuItems.push_back(menu->GetMenuItemID((int)i));
  return g_menuChoice;
}

class DemoMetaTreeTest : public DemoTownFolderTest {
 protected:
  void SetUp() override {
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    EnterTown(IDCANCEL);
    static HINSTANCE icons = AfxLoadLibrary("DemoTree.rus");
    ASSERT_NE(icons, nullptr);
    SetCurBasesCommandLine("");
    app = std::make_unique<CZerendApp>(false);
    ASSERT_TRUE(app->Init(false));
    g_meta = app->m_pMetaDB;
    node = std::stoi(Query(Meta, "SELECT Table_ID FROM MetaTable WHERE TableName = 'node'")[0][0]);
    Open();
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    PumpPending();
    g_meta = nullptr;
    app.reset();
    SetCurBasesCommandLine(nullptr);
  }
  void Open() {
    frame = new CMetaTreeFrame;
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CMetaTreeView);
    ASSERT_TRUE(frame->Create(nullptr, "Метаописание", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CRect(0, 0, 340, 420), nullptr, nullptr, 0, &ctx));
    menu.DestroyMenu();
    menu.CreateMenu();
    CMenu options;
    options.CreatePopupMenu();
    options.AppendMenu(MF_STRING, ID_TREE_EXPAN, "Раскрывать при перетаскивании");
    menu.AppendMenu(MF_POPUP, (UINT_PTR)options.Detach(), "Вид");
    frame->SetMenu(&menu);
    ASSERT_TRUE(frame->Init());
    view = dynamic_cast<CMetaTreeView*>(frame->m_pView);
    ASSERT_NE(view, nullptr);
    view->Init();
    PumpPending();
  }
  HWND Tree() { return view->m_hWnd; }
  // The labels of the children of h (the top level for null).
  std::vector<std::string> Labels(HTREEITEM h) {
    std::vector<std::string> out;
    for (HTREEITEM c = view->GetChildItem(h); c; c = view->GetNextSiblingItem(c))
      out.push_back(view->GetItemText(c).GetString());
    return out;
  }
  HTREEITEM Child(HTREEITEM parent, const std::string& prefix) {
    for (HTREEITEM c = view->GetChildItem(parent); c; c = view->GetNextSiblingItem(c))
      if (std::string(view->GetItemText(c).GetString()).rfind(prefix, 0) == 0) return c;
    return nullptr;
  }
  CPoint At(HTREEITEM h) {
    CRect rc;
    EXPECT_TRUE(view->GetTreeCtrl().GetItemRect(h, &rc, TRUE));
    return CPoint(rc.left + 30, (rc.top + rc.bottom) / 2);
  }
  // Opens node and its two blocks with real double clicks.
  void OpenNode() {
    HTREEITEM table = Child(nullptr, "node");
    ASSERT_NE(table, nullptr);
    ClickExpander(table);
    b0 = Child(table, "0 ");
    b1 = Child(table, "1 ");
    ASSERT_NE(b0, nullptr);
    ASSERT_NE(b1, nullptr);
    ClickExpander(b1);
    b1 = Child(table, "1 ");
    ClickExpander(b0);
    b0 = Child(table, "0 ");
    b1 = Child(table, "1 ");
  }
  void ClickExpander(HTREEITEM h) {
    CRect rc;
    ASSERT_TRUE(view->GetTreeCtrl().GetItemRect(h, &rc, TRUE));
    // A double click on a row with children opens or closes it.
    DoubleClickAt(Tree(), rc.left + 30, (rc.top + rc.bottom) / 2);
  }
  // Numbers and names of a block's fields from the database.
  std::vector<std::string> Stored(int block) {
    std::vector<std::string> out;
    for (auto& r :
         Query(Meta, "SELECT FieldNumber, FieldName FROM MetaField WHERE Table_ID = " + std::to_string(node) +
                         " AND Block_ID = " + std::to_string(block) + " ORDER BY FieldNumber, Field_ID"))
      out.push_back(r[0] + " " + r[1]);
    return out;
  }
  using V = std::vector<std::string>;

  std::unique_ptr<CZerendApp> app;
  CMetaTreeFrame* frame = nullptr;
  CMetaTreeView* view = nullptr;
  CMenu menu;
  int node = 0;
  HTREEITEM b0 = nullptr, b1 = nullptr;
};

}  // namespace

TEST_F(DemoMetaTreeTest, LevelsOpenOnClicksAndRereadTheDatabase) {
  EXPECT_EQ(Labels(nullptr), (V{"node", "nregion", "layer"}));
  HTREEITEM table = Child(nullptr, "node");
  EXPECT_TRUE(view->IsBold(table));
  EXPECT_EQ(view->GetItemType(table), kTable);
  EXPECT_EQ(view->GetItemCode(table), node);
  EXPECT_EQ(view->GetItemData(table), (DWORD_PTR)(kTable * 16777216 + node));
  EXPECT_EQ(Labels(table), V{""});  // a placeholder until it opens
  // The icons of the image map that load are the list's images in the map's order; a key whose
  // icon is missing takes the index the next icon gets.
  EXPECT_EQ(view->m_imageList.GetImageCount(), 2);
  int tableImage = -1, fieldImage = -1, noImage = -1;
  ASSERT_TRUE(view->m_mapImage.Lookup(kTableIcon, tableImage));
  ASSERT_TRUE(view->m_mapImage.Lookup(kFieldIcon, fieldImage));
  ASSERT_TRUE(view->m_mapImage.Lookup(kNoIcon, noImage));
  EXPECT_NE(tableImage, fieldImage);
  EXPECT_GE(tableImage, 0);
  EXPECT_GE(fieldImage, 0);
  int image = -1, selected = -1;
  view->GetItemImage(table, image, selected);
  EXPECT_EQ(image, tableImage);
  EXPECT_EQ(selected, tableImage);
  OpenNode();
  EXPECT_EQ(Labels(b0), (V{"1 NUMNODE", "2 NAMENODE", "3 TYPENODE"}));
  EXPECT_EQ(Labels(b1), (V{"4 INDNODE", "5 SQX", "6 SQY", "7 SOST", "8 GEOHNODE", "9 NUMAREA"}));
  view->GetItemImage(Child(b1, "5 "), image, selected);
  EXPECT_EQ(image, fieldImage);
  view->GetItemImage(b1, image, selected);
  EXPECT_EQ(image, noImage);
  int levels[4] = {0};
  EXPECT_EQ(view->GetItemHier(Child(b1, "5 "), levels), 3);
  EXPECT_EQ(levels[0], node);
  EXPECT_EQ(levels[1], 1);
  EXPECT_EQ(levels[2], 5);
  EXPECT_EQ(view->GetParentItem(Child(b1, "5 "), 2), table);
  EXPECT_EQ(view->GetParentItem(Child(b1, "5 "), 3), TVI_ROOT);

  // Closing and opening again reads the rows anew.
  ASSERT_TRUE(Db(Meta).Execute("UPDATE MetaField SET FieldName = 'SQXX' WHERE Table_ID = " +
                               std::to_string(node) + " AND FieldNumber = 5"))
      << Db(Meta).Error();
  ClickExpander(b1);
  EXPECT_FALSE(view->IsExpanded(b1));
  EXPECT_EQ(Labels(b1), V{""});
  ClickExpander(b1);
  EXPECT_TRUE(view->IsExpanded(b1));
  EXPECT_EQ(Labels(b1)[1], "5 SQXX");
  EXPECT_EQ(view->GetSelectedItem(), b1);

  // Its picture: tables in bold, the blocks of node open, a field selected by a click.
  ClickAt(Tree(), At(Child(b1, "6 ")).x, At(Child(b1, "6 ")).y);
  PumpPending();
  std::string png = town + "/tree.png";
  ASSERT_TRUE(GrabPng(frame->m_hWnd, png));
  EXPECT_EQ(ComparePngWithReference(png, std::string(ULM_SOURCE_DIR) + "/docs/images/tree.png"), "");
  FailOnBoxes();
}

TEST_F(DemoMetaTreeTest, DragAndDropRenumbersInOneTransaction) {
  OpenNode();
  // 5 onto its neighbour 4 would change nothing: refused, nothing read or written.
  DragWithMouse(Tree(), At(Child(b1, "5 ")).x, At(Child(b1, "5 ")).y, At(Child(b1, "4 ")).x,
                At(Child(b1, "4 ")).y);
  EXPECT_EQ(Stored(1), (V{"4 INDNODE", "5 SQX", "6 SQY", "7 SOST", "8 GEOHNODE", "9 NUMAREA"}));
  EXPECT_FALSE(view->GetTreeCtrl().GetDropHilightItem());
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_NO));  // the cursor over a refused target
  // Onto 6: it takes number 6, 6 closes up to 5.
  DragWithMouse(Tree(), At(Child(b1, "5 ")).x, At(Child(b1, "5 ")).y, At(Child(b1, "6 ")).x,
                At(Child(b1, "6 ")).y);
  V moved{"4 INDNODE", "5 SQY", "6 SQX", "7 SOST", "8 GEOHNODE", "9 NUMAREA"};
  EXPECT_EQ(Stored(1), moved);
  EXPECT_EQ(Labels(b1), moved);
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(::GetCapture(), (HWND) nullptr);
  EXPECT_FALSE(view->m_bDragging);

  // Into the other block: it becomes that block's first row; its old block closes up.
  DragWithMouse(Tree(), At(Child(b0, "2 ")).x, At(Child(b0, "2 ")).y, At(b1).x, At(b1).y);
  EXPECT_EQ(Stored(0), (V{"1 NUMNODE", "2 TYPENODE"}));
  EXPECT_EQ(Stored(1),
            (V{"1 NAMENODE", "5 INDNODE", "6 SQY", "7 SQX", "8 SOST", "9 GEOHNODE", "10 NUMAREA"}));
  EXPECT_EQ(Labels(b0), Stored(0));
  EXPECT_EQ(Labels(b1), Stored(1));

  // With Ctrl a copy goes in after the target; the source keeps its place and number.
  DragWithMouse(Tree(), At(Child(b1, "6 ")).x, At(Child(b1, "6 ")).y, At(Child(b1, "8 ")).x,
                At(Child(b1, "8 ")).y, true);
  V copied{"1 NAMENODE", "5 INDNODE", "6 SQY", "7 SQX", "8 SOST", "9 SQY", "10 GEOHNODE", "11 NUMAREA"};
  EXPECT_EQ(Stored(1), copied);
  EXPECT_EQ(Labels(b1), copied);
  HCURSOR copyCursor = AfxGetApp()->LoadCursor("IDP_COPY");
  EXPECT_NE(copyCursor, ::LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(::GetCursor(), copyCursor);

  // A step that fails undoes the steps before it.
  view->m_nFailKind = 3;
  DragWithMouse(Tree(), At(Child(b1, "5 ")).x, At(Child(b1, "5 ")).y, At(Child(b0, "1 ")).x,
                At(Child(b0, "1 ")).y);
  EXPECT_EQ(Stored(1), copied);
  EXPECT_EQ(Stored(0), (V{"1 NUMNODE", "2 TYPENODE"}));
  EXPECT_EQ(Labels(b1), copied);
  FailOnBoxes();
}

TEST_F(DemoMetaTreeTest, ContextMenuDeleteKeyAndLabelEditing) {
  OpenNode();
  AFX_TRACKPOPUP_HANDLER old = AfxSetTrackPopupHandler(ChooseFromMenu);
  // The field's own menu; deleting through it asks first, and No keeps the row.
  m_boxes->Answer("SQX", IDNO);
  g_menuChoice = ID_TREE_DELETE;
  RightClickAt(Tree(), At(Child(b1, "5 ")).x, At(Child(b1, "5 ")).y);
  PumpPending();
  EXPECT_EQ(g_menuItems, (std::vector<UINT>{ID_TREE_ADD, ID_TREE_EDIT, ID_TREE_RENAME, ID_TREE_DELETE}));
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "Поле\n'5 SQX'\n\nУдалить вместе со всем, что в нём содержится?");
  EXPECT_NE(m_boxes->Boxes()[0].caption.find("Удаление"), std::string::npos);
  EXPECT_EQ(m_boxes->Boxes()[0].type & 0xFFF, (UINT)(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
  EXPECT_EQ(Stored(1).size(), 6u);
  // A right click on a block shows the block's menu.
  g_menuChoice = 0;
  RightClickAt(Tree(), At(b1).x, At(b1).y);
  PumpPending();
  EXPECT_EQ(g_menuItems.size(), 7u);
  EXPECT_EQ(view->GetSelectedItem(), b1);
  AfxSetTrackPopupHandler(old);

  // The Delete key on a field: Yes deletes it and closes the numbers up behind it.
  m_boxes->Clear();
  m_boxes->Answer("SOST", IDYES);
  ClickAt(Tree(), At(Child(b1, "7 ")).x, At(Child(b1, "7 ")).y);
  PressKey(Tree(), VK_DELETE);
  PumpPending();
  V left{"4 INDNODE", "5 SQX", "6 SQY", "7 GEOHNODE", "8 NUMAREA"};
  EXPECT_EQ(Stored(1), left);
  EXPECT_EQ(Labels(b1), left);
  // Tables may not be deleted: no question.
  m_boxes->Clear();
  ClickAt(Tree(), At(Child(nullptr, "node")).x, At(Child(nullptr, "node")).y);
  PressKey(Tree(), VK_DELETE);
  EXPECT_EQ(m_boxes->Count(), 0u);

  // Renaming in place stores the name; Escape puts the old label back and stores nothing.
  ClickAt(Tree(), At(Child(b1, "6 ")).x, At(Child(b1, "6 ")).y);
  auto* q = static_cast<QTreeWidget*>(WidgetOf(Tree()));
  auto editor = [&]() -> QLineEdit* {
    QLineEdit* found = nullptr;
    for (QLineEdit* e : q->findChildren<QLineEdit*>())
      if (e->isVisible()) found = e;
    return found;
  };
  frame->SendMessage(WM_COMMAND, ID_TREE_RENAME, 0);
  PumpPending();
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(view->m_bEditLabel);
  QTest::keyClick(editor(), Qt::Key_Escape);
  PumpPending();
  EXPECT_FALSE(view->m_bEditLabel);
  EXPECT_EQ(view->GetItemText(Child(b1, "6 ")), "6 SQY");
  frame->SendMessage(WM_COMMAND, ID_TREE_RENAME, 0);
  PumpPending();
  ASSERT_NE(editor(), nullptr);
  editor()->setText("SQYY");
  QTest::keyClick(editor(), Qt::Key_Return);
  PumpPending();
  EXPECT_EQ(Stored(1)[2], "6 SQYY");
  EXPECT_EQ(Labels(b1)[2], "6 SQYY");
  // Blocks keep their labels: no edit begins.
  view->SelectItem(b1);
  frame->SendMessage(WM_COMMAND, ID_TREE_RENAME, 0);
  PumpPending();
  EXPECT_FALSE(view->m_bEditLabel);
  FailOnBoxes();
}

TEST_F(DemoMetaTreeTest, AFailingRenumberUndoesTheDeletionAndSaysWhy) {
  OpenNode();
  view->m_bBreakRenumber = true;
  m_boxes->Answer("INDNODE", IDYES);
  view->SelectItem(Child(b1, "4 "));
  PressKey(Tree(), VK_DELETE);
  PumpPending();
  EXPECT_EQ(Stored(1), (V{"4 INDNODE", "5 SQX", "6 SQY", "7 SOST", "8 GEOHNODE", "9 NUMAREA"}));
  EXPECT_EQ(Labels(b1).size(), 6u);
  ASSERT_EQ(m_boxes->Count(), 2u);  // the question, then the database's refusal
  m_boxes->Clear();
}

TEST_F(DemoMetaTreeTest, ExpandOnDragOptionSurvivesARestart) {
  auto checked = [&] {
    return (frame->GetMenu()->GetMenuState(ID_TREE_EXPAN, MF_BYCOMMAND) & MF_CHECKED) != 0;
  };
  EXPECT_FALSE(view->m_bExpan);
  EXPECT_FALSE(checked());
  HTREEITEM table = Child(nullptr, "node");
  ClickExpander(table);
  b0 = Child(table, "0 ");
  b1 = Child(table, "1 ");
  ClickExpander(b0);
  // Off: hovering over the closed block during a drag leaves it closed.
  DragWithMouse(Tree(), At(Child(b0, "2 ")).x, At(Child(b0, "2 ")).y, At(b1).x, At(b1).y + 2);
  ASSERT_TRUE(b1 = Child(table, "1 "));
  EXPECT_FALSE(view->IsExpanded(b1));
  frame->SendMessage(WM_COMMAND, ID_TREE_EXPAN, 0);
  EXPECT_TRUE(view->m_bExpan);
  EXPECT_TRUE(checked());
  char value[8] = {0};
  GetPrivateProfileString("TolvarTree", "Expan", "", value, sizeof value, ".\\mnevo.ini");
  EXPECT_STREQ(value, "1");
  // On: the closed block opens under the dragged field.
  ClickExpander(b1);
  ClickExpander(b1);
  ASSERT_TRUE(b1 = Child(table, "1 "));
  ASSERT_FALSE(view->IsExpanded(b1));
  DragWithMouse(Tree(), At(Child(b0, "2 ")).x, At(Child(b0, "2 ")).y, At(b1).x, At(b1).y + 2);
  EXPECT_TRUE(view->IsExpanded(Child(table, "1 ")));
  EXPECT_EQ(Stored(0), V{"1 NUMNODE"});
  frame->DestroyWindow();
  PumpPending();
  Open();
  EXPECT_TRUE(view->m_bExpan);
  EXPECT_TRUE(checked());
  frame->SendMessage(WM_COMMAND, ID_TREE_EXPAN, 0);
  GetPrivateProfileString("TolvarTree", "Expan", "", value, sizeof value, ".\\mnevo.ini");
  EXPECT_STREQ(value, "0");
  FailOnBoxes();
}

TEST_F(DemoMetaTreeTest, NewRowsGoInUnderOpenAndClosedParents) {
  OpenNode();
  // A sibling of an open block's field: inserted after the current item, then reread and selected.
  view->SelectItem(Child(b1, "5 "));
  frame->SendMessage(WM_COMMAND, ID_TREE_ADD, 0);
  EXPECT_EQ(Stored(1).back(), "10 NEWFIELD");
  EXPECT_EQ(Labels(b1).back(), "10 NEWFIELD");
  EXPECT_EQ(view->GetItemText(view->GetSelectedItem()), "10 NEWFIELD");
  EXPECT_EQ(view->m_hCurItem, view->GetSelectedItem());
  // A child of a closed block: the block opens, reads the new row and finds it by its number.
  ClickExpander(b0);
  ASSERT_FALSE(view->IsExpanded(b0));
  view->SelectItem(b0);
  frame->SendMessage(WM_COMMAND, ID_TREE_ADD_CHILD, 0);
  EXPECT_TRUE(view->IsExpanded(b0));
  EXPECT_EQ(Labels(b0), (V{"1 NUMNODE", "2 NAMENODE", "3 TYPENODE", "4 NEWFIELD"}));
  EXPECT_EQ(view->m_sEdited, "4 NEWFIELD");
  EXPECT_EQ(view->GetItemText(view->GetSelectedItem()), "4 NEWFIELD");
  // A double click on a row without children asks to edit it (not as a new row).
  view->m_sEdited.Empty();
  DoubleClickAt(Tree(), At(Child(b1, "6 ")).x, At(Child(b1, "6 ")).y);
  EXPECT_EQ(view->m_sEdited, "6 SQY");
  EXPECT_EQ(view->m_hCurItem, Child(b1, "6 "));
  // A new row the user does not complete is deleted again, from the base and the tree.
  view->m_bKeepNew = false;
  view->SelectItem(Child(b1, "4 "));
  frame->SendMessage(WM_COMMAND, ID_TREE_ADD, 0);
  EXPECT_EQ(Stored(1).back(), "10 NEWFIELD");
  EXPECT_EQ(Labels(b1).back(), "10 NEWFIELD");
  EXPECT_EQ(Labels(b1).size(), 7u);
  FailOnBoxes();
}
