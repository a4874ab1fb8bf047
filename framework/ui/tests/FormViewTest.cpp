// Form views on real offscreen windows: controls from a template in a language library, data
// exchange with the document, scrolling a form larger than its window, and where the commands of
// its buttons go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "system/Module.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

// Opens a form view through a document template inside an MDI frame and checks its controls, data
// exchange, scrolling and the route of its button commands. The length lives in the document and
// the check box value in the view; DoDataExchange carries both. The view, the document and the
// child frame each handle one button and count its clicks, which shows where a command ended up.
// The library with the form's layout is loaded once for the suite, while the main frame and the
// document templates are made anew for each test.
enum {
  IDC_INSULATED = 3103,
  // The numbers of the form and its controls must match the template in the library, as they are
  // all that links the two.
  IDD_PIPE_FORM = 3120,
  IDC_FORM_LENGTH = 3121,
  IDC_FORM_RECALC = 3122,
  IDC_FORM_SAVE = 3123,
  IDC_FORM_CLOSE = 3124
};

class CPipeDoc : public CDocument {
  DECLARE_DYNCREATE(CPipeDoc)
 public:
  double m_length = 150.0;
  int m_nSaved = 0;

 protected:
  afx_msg void OnSave() { ++m_nSaved; }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPipeDoc, CDocument)
BEGIN_MESSAGE_MAP(CPipeDoc, CDocument)
ON_COMMAND(IDC_FORM_SAVE, OnSave)
END_MESSAGE_MAP()

class CPipeChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CPipeChild)
 public:
  // Static, so a test can read it without finding the child frame; it outlives each test and must
  // be reset before use.
  static int s_closeAsked;

 protected:
  afx_msg void OnCloseForm() { ++s_closeAsked; }
  DECLARE_MESSAGE_MAP()
};
int CPipeChild::s_closeAsked = 0;
IMPLEMENT_DYNCREATE(CPipeChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CPipeChild, CMDIChildWnd)
ON_COMMAND(IDC_FORM_CLOSE, OnCloseForm)
END_MESSAGE_MAP()

class CPipeForm : public CFormView {
  DECLARE_DYNCREATE(CPipeForm)
 public:
  CPipeForm() : CFormView(IDD_PIPE_FORM) {}
  int m_insulated = 1;
  int m_nRecalc = 0;
  CPipeDoc* GetDoc() const { return static_cast<CPipeDoc*>(GetDocument()); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_FORM_LENGTH, GetDoc()->m_length);
    // The range check has to follow the exchange of its own field directly: on failure the focus
    // goes to the control exchanged last.
    DDV_MinMaxDouble(pDX, GetDoc()->m_length, 0.1, 5000.0);
    DDX_Check(pDX, IDC_INSULATED, m_insulated);
  }
  afx_msg void OnRecalc() { ++m_nRecalc; }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPipeForm, CFormView)
BEGIN_MESSAGE_MAP(CPipeForm, CFormView)
ON_BN_CLICKED(IDC_FORM_RECALC, OnRecalc)
END_MESSAGE_MAP()

// A form whose template is in no library.
class CLostForm : public CFormView {
  DECLARE_DYNCREATE(CLostForm)
 public:
  CLostForm() : CFormView(3999) {}
};
IMPLEMENT_DYNCREATE(CLostForm, CFormView)

class FormViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureUiApp();
    s_lib = LoadLibrary((std::string(ULM_BIN_DIR) + "/UiSample.rus").c_str());
  }
  void SetUp() override {
    ASSERT_NE(s_lib, nullptr);
    frame = new CMDIFrameWnd;
    frame->Create(nullptr, "Ulmavet", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600));
    // The template opens its child frames inside the application's main window, so this must be
    // set before a form is opened.
    AfxGetApp()->m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
  }
  void TearDown() override {
    // Documents go first, while the main frame and the templates they belong to still exist.
    AfxGetDocManager()->CloseAllDocuments(TRUE);
    AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    auto& v = AfxGetDocManager()->m_templateList;
    for (CDocTemplate* t : templates) {
      // The manager's list outlives the test, so a template leaves it before being deleted;
      // otherwise the list would hold a dangling pointer.
      v.erase(std::remove(v.begin(), v.end(), t), v.end());
      delete t;
    }
  }
  CMultiDocTemplate* AddTemplate(CRuntimeClass* pView) {
    auto* t = new CMultiDocTemplate(0, RUNTIME_CLASS(CPipeDoc), RUNTIME_CLASS(CPipeChild), pView);
    AfxGetDocManager()->AddDocTemplate(t);
    templates.push_back(t);
    return t;
  }
  CPipeForm* OpenForm() {
    CDocument* doc = AddTemplate(RUNTIME_CLASS(CPipeForm))->OpenDocumentFile(nullptr);
    if (!doc) return nullptr;
    // GetNextView advances the position it is given, so it needs a variable. A newly opened
    // document has one view, the form.
    POSITION pos = doc->GetFirstViewPosition();
    return static_cast<CPipeForm*>(doc->GetNextView(pos));
  }
  static HINSTANCE s_lib;
  CMDIFrameWnd* frame = nullptr;
  std::vector<CDocTemplate*> templates;
};
HINSTANCE FormViewTest::s_lib = nullptr;

TEST_F(FormViewTest, ControlsComeFromTheTemplateAndExchangeDataWithTheDocument) {
  CPipeForm* form = OpenForm();
  ASSERT_NE(form, nullptr);
  // The controls are the view's own children, of the classes the template names.
  CWnd* length = form->GetDlgItem(IDC_FORM_LENGTH);
  ASSERT_NE(length, nullptr);
  EXPECT_TRUE(length->IsKindOf(RUNTIME_CLASS(CEdit)));
  EXPECT_EQ(length->GetParent(), form);
  EXPECT_TRUE(form->GetDlgItem(IDC_INSULATED)->IsKindOf(RUNTIME_CLASS(CButton)));
  // Placed in dialog units of the template's font: x 70 is about 105 pixels.
  CRect r;
  length->GetWindowRect(&r);
  // Made relative to the view, so the check does not depend on where the window stands.
  form->ScreenToClient(&r);
  // A horizontal dialog unit is a quarter of the font's average character width: 70 * 6 / 4 = 105
  // for a width of 6. The tolerance allows for fonts that measure a little differently.
  EXPECT_NEAR(r.left, 105, 12);

  // The initial update shows the document's data.
  CString text;
  form->GetDlgItemText(IDC_FORM_LENGTH, text);
  EXPECT_EQ(text, "150");
  EXPECT_EQ(static_cast<CButton*>(form->GetDlgItem(IDC_INSULATED))->GetCheck(), 1);

  form->SetDlgItemText(IDC_FORM_LENGTH, "275.5");
  // The box starts checked, so one click clears it; m_insulated stays 1 until UpdateData(TRUE)
  // reads the control.
  Click(form->GetDlgItem(IDC_INSULATED)->m_hWnd);
  EXPECT_TRUE(form->UpdateData(TRUE));
  EXPECT_DOUBLE_EQ(form->GetDoc()->m_length, 275.5);
  EXPECT_EQ(form->m_insulated, 0);

  // A value out of range is refused (the user is told and the focus goes back to the field).
  MessageBoxAnswerer boxes(IDOK);
  form->SetDlgItemText(IDC_FORM_LENGTH, "-3");
  // "-3" is a valid number, so it is the 0.1 to 5000 range check that refuses it. The answerer
  // closes the message box, which would otherwise wait for a user.
  EXPECT_FALSE(form->UpdateData(TRUE));
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(FormViewTest, ButtonsCommandTheViewTheDocumentAndTheFrame) {
  CPipeForm* form = OpenForm();
  ASSERT_NE(form, nullptr);
  CPipeChild::s_closeAsked = 0;
  // The view has a handler for the first button only. Save passes on to the document and Close to
  // the child frame; the two Save clicks show that each is delivered once.
  Click(form->GetDlgItem(IDC_FORM_RECALC)->m_hWnd);
  Click(form->GetDlgItem(IDC_FORM_SAVE)->m_hWnd);
  Click(form->GetDlgItem(IDC_FORM_SAVE)->m_hWnd);
  Click(form->GetDlgItem(IDC_FORM_CLOSE)->m_hWnd);
  EXPECT_EQ(form->m_nRecalc, 1);
  EXPECT_EQ(form->GetDoc()->m_nSaved, 2);
  EXPECT_EQ(CPipeChild::s_closeAsked, 1);
}

TEST_F(FormViewTest, FormLargerThanItsWindowScrollsItsControls) {
  CPipeForm* form = OpenForm();
  ASSERT_NE(form, nullptr);
  CSize size = form->GetTemplateSize();
  EXPECT_GT(size.cy, 200);
  // A child window smaller than the form: the view scrolls, the controls move with the picture.
  CFrameWnd* child = form->GetParentFrame();
  // Leaves room for the scroll by 60 below: with a form 200 high the window is 140 high, so at
  // least 60 pixels stay out of sight.
  child->MoveWindow(0, 0, size.cx / 2 + 40, size.cy / 2 + 40);
  child->RecalcLayout();
  PumpPending();
  CRect client;
  form->GetClientRect(&client);
  ASSERT_LT(client.Height(), size.cy);
  CWnd* recalc = form->GetDlgItem(IDC_FORM_RECALC);
  CRect before, after;
  recalc->GetWindowRect(&before);
  form->ScreenToClient(&before);
  form->ScrollToPosition(CPoint(0, 60));
  EXPECT_EQ(form->GetScrollPosition(), CPoint(0, 60));
  recalc->GetWindowRect(&after);
  form->ScreenToClient(&after);
  // Scrolling down moves the controls up by the same amount, and the horizontal place must not
  // change.
  EXPECT_EQ(after.top, before.top - 60);
  EXPECT_EQ(after.left, before.left);
}

TEST_F(FormViewTest, FormWithoutItsTemplateOpensNothing) {
  CMultiDocTemplate* t = AddTemplate(RUNTIME_CLASS(CLostForm));
  EXPECT_EQ(t->OpenDocumentFile(nullptr), nullptr);
  // The document is created before its view fails, so the template must also be left without a
  // half-opened document.
  EXPECT_EQ(t->GetFirstDocPosition(), nullptr);
}

}  // namespace
