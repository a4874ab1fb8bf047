// Drag and drop between the two panes of a split frame and inside one pane, through the drag driver
// and through Qt's own drop events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "testing/UiTestApp.h"
#include "ui/DragDrop.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

// Drags text over a real split frame with two panes of one view class and checks what each pane
// was told and what it received. The fixture's drag driver stands in for the mouse: DoDragDrop
// gets its screen points from g_path and its keys from g_keys, so a test sets both before it
// starts a drag. Each pane registers as a drop target at its initial update and logs enter, leave
// and drop, but not the moves over it. The Qt test goes round the driver and sends drag events
// straight to a pane's widget.
class CListDoc : public CDocument {
  DECLARE_DYNCREATE(CListDoc)
};
IMPLEMENT_DYNCREATE(CListDoc, CDocument)

// A pane that takes text drops (copy with Ctrl, else move) and refuses other data.
class CDropView : public CView {
  DECLARE_DYNCREATE(CDropView)
 public:
  COleDropTarget m_target;
  std::vector<std::string> log;
  CString m_dropped;
  CPoint m_at;
  void OnDraw(CDC*) override {}
  void OnInitialUpdate() override {
    // Needs the view's window, which exists by the time of the initial update.
    m_target.Register(this);
    CView::OnInitialUpdate();
  }
  DWORD OnDragEnter(COleDataObject* p, DWORD keys, CPoint pt) override {
    log.push_back("enter");
    // Entering answers by the same rule as moving, so the effect cannot differ between the first
    // point and the next.
    return OnDragOver(p, keys, pt);
  }
  DWORD OnDragOver(COleDataObject* p, DWORD keys, CPoint) override {
    // The format is checked before the keys, so Ctrl cannot make the pane accept data without
    // text.
    if (!p->IsDataAvailable(CF_TEXT)) return DROPEFFECT_NONE;
    return (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  }
  void OnDragLeave() override { log.push_back("leave"); }
  BOOL OnDrop(COleDataObject* p, DWORD effect, CPoint pt) override {
    log.push_back(effect == DROPEFFECT_COPY ? "drop copy" : "drop move");
    m_at = pt;
    return p->GetText(m_dropped);
  }
};
IMPLEMENT_DYNCREATE(CDropView, CView)

class CSplitFrame : public CFrameWnd {
 public:
  CSplitterWnd m_split;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    if (!m_split.CreateStatic(this, 1, 2)) return FALSE;
    // Both views get the same context, so they join one document; the test counts two views on it.
    return m_split.CreateView(0, 0, RUNTIME_CLASS(CDropView), CSize(200, 200), pContext) &&
           m_split.CreateView(0, 1, RUNTIME_CLASS(CDropView), CSize(200, 200), pContext);
  }
};

// The driver reads these two when it is called, not when it is installed, so a test may change
// them between drags. They keep their values from one test to the next.
std::vector<POINT> g_path;
DWORD g_keys = MK_LBUTTON;

class DocDragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    frame = new CSplitFrame;
    doc = new CListDoc;
    CCreateContext ctx;
    ctx.m_pCurrentDoc = doc;
    ASSERT_TRUE(frame->Create(nullptr, "Lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 420, 240),
                              nullptr, nullptr, 0, &ctx));
    // Sends the views their initial update, which is where they register as drop targets.
    frame->InitialUpdateFrame(doc, TRUE);
    left = dynamic_cast<CDropView*>(frame->m_split.GetPane(0, 0));
    right = dynamic_cast<CDropView*>(frame->m_split.GetPane(0, 1));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    old = AfxSetDragDriver([](const COleDataSource*, DWORD* keys) {
      *keys = g_keys;
      return g_path;
    });
  }
  void TearDown() override {
    AfxSetDragDriver(old);
    // Closing the document also closes the frame that shows it, so the fixture deletes neither.
    doc->OnCloseDocument();
  }
  POINT Screen(CWnd* w, int x, int y) {
    CPoint p(x, y);
    w->ClientToScreen(&p);
    return p;
  }
  CSplitFrame* frame = nullptr;
  CListDoc* doc = nullptr;
  CDropView *left = nullptr, *right = nullptr;
  AFX_DRAG_DRIVER old = nullptr;
};

TEST_F(DocDragDropTest, TextMovesBetweenPanesAndWithinOne) {
  EXPECT_EQ(doc->m_viewList.size(), 2u);
  CRect lr, rr;
  left->GetWindowRect(&lr);
  right->GetWindowRect(&rr);
  EXPECT_LE(lr.right, rr.left);  // side by side

  COleDataSource src;
  src.CacheText("Труба 17");
  // From the left pane across to the right one, released there.
  g_path = {Screen(left, 50, 50), Screen(left, 150, 60), Screen(right, 20, 60), Screen(right, 40, 70)};
  g_keys = MK_LBUTTON;
  EXPECT_EQ(src.DoDragDrop(), (DROPEFFECT)DROPEFFECT_MOVE);
  EXPECT_EQ(right->m_dropped, CString("Труба 17"));
  EXPECT_EQ(right->m_at, CPoint(40, 70));
  // The second point inside the left pane logs nothing; crossing over gives it "leave". The right
  // pane gets a drop as its last call, with no "leave" before it.
  EXPECT_EQ(left->log, (std::vector<std::string>{"enter", "leave"}));
  EXPECT_EQ(right->log, (std::vector<std::string>{"enter", "drop move"}));

  // Inside the left pane, with Ctrl: a copy.
  left->log.clear();
  g_path = {Screen(left, 10, 10), Screen(left, 90, 90)};
  g_keys = MK_LBUTTON | MK_CONTROL;
  EXPECT_EQ(src.DoDragDrop(), (DROPEFFECT)DROPEFFECT_COPY);
  EXPECT_EQ(left->m_dropped, CString("Труба 17"));
  EXPECT_EQ(left->log, (std::vector<std::string>{"enter", "drop copy"}));
  // A source that allows only copies refuses the move the target wants: nothing is dropped.
  g_keys = MK_LBUTTON;
  left->log.clear();
  // The pane answers move and the source allows copy alone, so no effect is left and the release
  // ends in "leave" instead of a drop.
  EXPECT_EQ(src.DoDragDrop(DROPEFFECT_COPY), (DROPEFFECT)DROPEFFECT_NONE);
  EXPECT_EQ(left->log, (std::vector<std::string>{"enter", "leave"}));

  // Data the target does not take, or a release outside any target, does nothing.
  COleDataSource other;
  unsigned char bytes[] = {1, 2, 3};
  other.CacheData(RegisterClipboardFormat("Ulmavet map objects"), bytes, 3);
  // The first drag left its text here, which would hide whether this one delivered anything.
  right->m_dropped.Empty();
  g_path = {Screen(right, 30, 30)};
  EXPECT_EQ(other.DoDragDrop(), (DROPEFFECT)DROPEFFECT_NONE);
  EXPECT_TRUE(right->m_dropped.IsEmpty());
  g_path = {POINT{-5000, -5000}};
  EXPECT_EQ(src.DoDragDrop(), (DROPEFFECT)DROPEFFECT_NONE);
}

TEST_F(DocDragDropTest, QtDropEventsReachTheTarget) {
  auto* w = static_cast<QWidget*>(WidgetOf(right->m_hWnd));
  ASSERT_TRUE(w->acceptDrops());
  QMimeData data;
  data.setText(QString::fromUtf8("Задвижка 3"));
  // The source offers both actions; the Ctrl modifier has to reach the pane as MK_CONTROL for copy
  // to be chosen.
  QDragEnterEvent enter(QPoint(30, 40), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::ControlModifier);
  QApplication::sendEvent(w, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  QDropEvent drop(QPointF(30, 40), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                  Qt::ControlModifier);
  QApplication::sendEvent(w, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(right->m_dropped, CString("Задвижка 3"));
  EXPECT_EQ(right->m_at, CPoint(30, 40));
  // After Revoke the window takes no drops.
  right->m_target.Revoke();
  EXPECT_FALSE(w->acceptDrops());
}

}  // namespace
