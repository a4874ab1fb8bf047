// Frames, templates, menus, accelerators, tool bars and status bars loaded from a language
// resource library compiled by the real resource compiler.
#include <gtest/gtest.h>

#include <QImage>

#include "res/res.h"
#include "system/Module.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiTestApp.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

// Compiled by SetUp into the library that the test loads. The #define lines in this raw string are
// text for the resource compiler and unseen by C++. In the command strings, the part before \n is
// the status bar prompt and the part after it is the button's tip. The IDR_NETTYPE string starts
// with \n, so its first field is empty and the document name is its second.
const char* const kScript = R"(
#define IDR_NETTYPE 200
#define IDR_MAINFRAME 128
#define ID_TOOL_VALVE 32801
#define ID_TOOL_PUMP 32802

STRINGTABLE
BEGIN
  IDR_MAINFRAME "Сеть"
  IDR_NETTYPE "\nСхема\nСхема"
  32801 "Поставить задвижку\nЗадвижка"
  32802 "Поставить насос\nНасос"
  0xE001 "Готово"
  0xE701 "CAP"
  0xE702 "NUM"
END

IDR_NETTYPE MENU
BEGIN
    POPUP "&Файл"
    BEGIN
        MENUITEM "&Новый\tCtrl+N",  0xE100
        MENUITEM "&Закрыть",         0xE102
    END
    POPUP "&Объекты"
    BEGIN
        MENUITEM "&Задвижка",        ID_TOOL_VALVE, CHECKED
        MENUITEM "&Насос",           ID_TOOL_PUMP, GRAYED
    END
    POPUP "&Окно"
    BEGIN
        MENUITEM "&Каскадом",        0xE132
        MENUITEM "&Рядом",           0xE133
    END
END

IDR_NETTYPE ACCELERATORS
BEGIN
    VK_F7,  ID_TOOL_VALVE, VIRTKEY
END

IDR_NETTYPE BITMAP "tools.bmp"

24723 DIALOG 0, 0, 300, 16
STYLE WS_CHILD
BEGIN
    PUSHBUTTON "Назад", 0xE303, 2, 2, 40, 12
    PUSHBUTTON "Вперёд", 0xE302, 44, 2, 40, 12
    CONTROL "", 3200, "msctls_updown32", 0, 90, 2, 10, 12
    PUSHBUTTON "Закрыть", 0xE300, 110, 2, 40, 12
END

IDR_NETTYPE TOOLBAR 16, 15
BEGIN
    BUTTON ID_TOOL_VALVE
    SEPARATOR
    BUTTON ID_TOOL_PUMP
END
)";

// These repeat values from the script, since C++ cannot see the defines inside the string. The two
// sets must agree, or the test asks the library for numbers it does not hold.
#define IDR_NETTYPE 200
#define ID_TOOL_VALVE 32801
#define ID_TOOL_PUMP 32802

// The template creates documents from the runtime class, so the dynamic creation macros are
// required here and on the view.
class CSchemeDoc : public CDocument {
  DECLARE_DYNCREATE(CSchemeDoc)
};
IMPLEMENT_DYNCREATE(CSchemeDoc, CDocument)

class CSchemeView : public CView {
  DECLARE_DYNCREATE(CSchemeView)
 public:
  // Counts the valve commands that reached this view: 1 after F7, 2 after the tool bar click.
  int m_nValve = 0;
  void OnDraw(CDC*) override {}

 protected:
  afx_msg void OnValve() { ++m_nValve; }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CSchemeView, CView)
BEGIN_MESSAGE_MAP(CSchemeView, CView)
ON_COMMAND(ID_TOOL_VALVE, OnValve)
END_MESSAGE_MAP()

class FrameResourcesTest : public TempFolderTest {
 protected:
  // The order matters: the script names tools.bmp, so the picture is written beside it before the
  // compiler runs, and the library is loaded before the test body looks up anything by number.
  void SetUp() override {
    EnsureUiApp();
    // The tool bar's images: two 16 x 15 squares.
    CImageDC screen(1, 1);
    CBitmap bm;
    // Width 32 is two images of 16 pixels. The tool bar has three entries, but its separator takes
    // no image.
    bm.CreateCompatibleBitmap(&screen, 32, 15);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap* old = mem.SelectObject(&bm);
    mem.FillSolidRect(0, 0, 32, 15, RGB(192, 192, 192));
    mem.FillSolidRect(2, 2, 12, 11, RGB(0, 0, 200));
    // The second image starts at x = 16, so its square, inset by 2, starts at 18.
    mem.FillSolidRect(18, 2, 12, 11, RGB(0, 150, 0));
    // The bitmap is taken out of the memory context before its pixels are saved.
    mem.SelectObject(old);
    ASSERT_TRUE(bm.SaveDIBFile(m_folder.File("tools.bmp").c_str()));
    std::string rc = m_folder.File("Scheme.rc");
    ASSERT_TRUE(WriteTextFile(rc, kScript));
    auto r = RunProgram(std::string(ULM_BIN_DIR) + "/rescomp", {rc, "-o", m_folder.File("Scheme.rus")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    m_hLib = LoadLibrary(m_folder.File("Scheme.rus").c_str());
    ASSERT_NE(m_hLib, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp stopped it early, and then the handle is still
    // null.
    if (m_hLib) FreeLibrary(m_hLib);
  }
  HINSTANCE m_hLib = nullptr;
};

TEST_F(FrameResourcesTest, TemplateFrameMenuAcceleratorsAndBarsFromTheLibrary) {
  auto* tmpl = new CMultiDocTemplate(IDR_NETTYPE, RUNTIME_CLASS(CSchemeDoc), RUNTIME_CLASS(CMDIChildWnd),
                                     RUNTIME_CLASS(CSchemeView));
  CString name;
  EXPECT_TRUE(tmpl->GetDocString(name, CDocTemplate::docName));
  EXPECT_EQ(name, CString("Схема"));
  ASSERT_NE(tmpl->m_hMenuShared, nullptr);
  CMenu* shared = CMenu::FromHandle(tmpl->m_hMenuShared);
  // Counts only the top level, the three popups, and not the items inside them.
  EXPECT_EQ(shared->GetMenuItemCount(), 3u);
  EXPECT_EQ(shared->GetMenuState(ID_TOOL_VALVE, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
  EXPECT_TRUE(shared->GetMenuState(ID_TOOL_PUMP, MF_BYCOMMAND) & MF_GRAYED);
  CString item;
  shared->GetMenuString(0xE100, item, MF_BYCOMMAND);
  EXPECT_EQ(item, CString("&Новый\tCtrl+N"));

  auto* frame = new CMDIFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Сеть", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
  AfxGetApp()->m_pMainWnd = frame;
  CToolBar bar;
  ASSERT_TRUE(
      bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY));
  ASSERT_TRUE(bar.LoadToolBar(IDR_NETTYPE));
  // The separator counts as an entry: valve is 0, separator 1, pump 2.
  EXPECT_EQ(bar.GetCount(), 3);
  EXPECT_EQ(bar.GetItemID(0), (UINT)ID_TOOL_VALVE);
  EXPECT_EQ(bar.GetButtonStyle(1) & TBBS_SEPARATOR, (UINT)TBBS_SEPARATOR);
  EXPECT_EQ(bar.GetToolTipText(2), CString("Насос"));
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame));
  // Pane 0 is the message pane and shows the idle string 0xE001; the other two take their texts
  // from 0xE701 and 0xE702.
  UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
  ASSERT_TRUE(status.SetIndicators(panes, 3));
  EXPECT_EQ(status.GetPaneText(0), CString("Готово"));
  EXPECT_EQ(status.GetPaneText(1), CString("CAP"));

  // A document of the template brings its shared menu and accelerators with its child frame.
  AfxGetDocManager()->AddDocTemplate(tmpl);
  CDocument* doc = tmpl->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  // The document name from the template's string, followed by the number of this first new
  // document.
  EXPECT_EQ(doc->GetTitle(), CString("Схема1"));
  EXPECT_EQ(::GetMenu(frame->m_hWnd), tmpl->m_hMenuShared);
  CMDIChildWnd* child = frame->MDIGetActive();
  ASSERT_NE(child, nullptr);
  EXPECT_NE(child->m_hAccelTable, nullptr);
  POSITION p = doc->GetFirstViewPosition();
  auto* view = static_cast<CSchemeView*>(doc->GetNextView(p));
  PressKey(view->m_hWnd, VK_F7);
  PumpPending();
  EXPECT_EQ(view->m_nValve, 1);
  // The tool bar's button goes to the same view; pressing it shows the command's prompt.
  CRect r;
  bar.GetItemRect(0, &r);
  Click(bar.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
  PumpUntil([&] { return view->m_nValve == 2; });
  EXPECT_EQ(view->m_nValve, 2);
  EXPECT_EQ(status.GetPaneText(0), CString("Готово"));
  // The mouse over a button shows its prompt in the status bar (and its tip); off the buttons, idle.
  bar.GetItemRect(2, &r);
  // Sent rather than posted, so the hot button and the prompt can be checked at once without
  // pumping.
  bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  EXPECT_EQ(bar.m_nHot, 2);
  EXPECT_EQ(status.GetPaneText(0), CString("Поставить насос"));
  // x = 400 lies to the right of the buttons.
  bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(400, 5));
  EXPECT_EQ(status.GetPaneText(0), CString("Готово"));
  PumpPending();
  ASSERT_TRUE(GrabPng(frame->m_hWnd, std::string(ULM_BIN_DIR) + "/../tests/frame_resources.png"));

  // The print preview with the dialog bar of the library: its controls are the frame's while it runs,
  // and its buttons page through the preview.
  ASSERT_TRUE(view->DoPrintPreview(24723, view, RUNTIME_CLASS(CPreviewView), nullptr));
  CPreviewView* pv = CPreviewView::GetActive();
  ASSERT_NE(pv, nullptr);
  // Control 3200 exists only in the dialog bar, so finding it shows that the bar is up; after
  // closing, the same lookup must give null.
  EXPECT_NE(frame->GetDescendantWindow(3200), nullptr);
  EXPECT_FALSE(bar.IsWindowVisible());
  CWnd* nextButton = frame->GetDescendantWindow(0xE302);
  ASSERT_NE(nextButton, nullptr);
  Click(nextButton->m_hWnd);
  PumpUntil([&] { return pv->GetCurrentPage() == 2u; });
  EXPECT_EQ(pv->GetCurrentPage(), 2u);
  Click(frame->GetDescendantWindow(0xE300)->m_hWnd);
  // Asks for the active preview anew and does not touch pv, which may not outlive the close.
  PumpUntil([&] { return CPreviewView::GetActive() == nullptr; });
  EXPECT_EQ(CPreviewView::GetActive(), nullptr);
  EXPECT_EQ(frame->GetDescendantWindow(3200), nullptr);
  EXPECT_TRUE(bar.IsWindowVisible());

  // Documents close first, while their frame and template still exist. The main window pointer is
  // cleared before the frame goes.
  AfxGetDocManager()->CloseAllDocuments(TRUE);
  AfxGetApp()->m_pMainWnd = nullptr;
  frame->DestroyWindow();
  auto& v = AfxGetDocManager()->m_templateList;
  // The manager outlives this test, so the template leaves its list before being deleted;
  // otherwise the list would keep a dangling pointer.
  v.erase(std::remove(v.begin(), v.end(), tmpl), v.end());
  delete tmpl;
}

}  // namespace
