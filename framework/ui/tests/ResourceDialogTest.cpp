// A dialog and a text from a compiled language library, found along the resource chain.
#include <gtest/gtest.h>

#include "system/Module.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

// Runs a dialog whose template lies in a library loaded once for the whole suite, and looks up a
// message text there by number. The dialog and the message box are given only a number, so these
// values must match the ones compiled into the library. The last test uses a number without a
// template to check how a dialog fails.
enum {
  IDD_PIPE = 3100,
  IDC_DIAMETER = 3101,
  IDC_MATERIAL = 3102,
  IDC_INSULATED = 3103,
  IDS_PIPE_MISSING = 3110
};

class CPipeDlg : public CDialog {
 public:
  CPipeDlg() : CDialog(IDD_PIPE) {}
  double m_diameter = 219.0;
  CString m_material = "Сталь";
  int m_insulated = 0;
  CRect editRect;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    // Each value is transferred before it is checked. Both 219 at the start and the typed 325.5
    // lie within 10 to 1400.
    DDX_Text(pDX, IDC_DIAMETER, m_diameter);
    DDV_MinMaxDouble(pDX, m_diameter, 10.0, 1400.0);
    DDX_CBString(pDX, IDC_MATERIAL, m_material);
    DDX_Check(pDX, IDC_INSULATED, m_insulated);
  }
  BOOL OnInitDialog() override {
    // The list is filled before the base call, because that call loads the members into the
    // controls and the material should already find its entry.
    auto* material = static_cast<CComboBox*>(GetDlgItem(IDC_MATERIAL));
    material->AddString("Сталь");
    material->AddString("Полиэтилен");
    CDialog::OnInitDialog();
    // Measured while the window exists, as it is gone when DoModal returns. The rectangle arrives
    // in screen coordinates and is converted to the dialog's own.
    GetDlgItem(IDC_DIAMETER)->GetWindowRect(&editRect);
    ScreenToClient(&editRect);
    return TRUE;
  }
};

class ResourceDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureUiApp();
    // The application is set up first, then the library is loaded; tests that need it check the
    // handle before they go on.
    s_lib = LoadLibrary((std::string(ULM_BIN_DIR) + "/UiSample.rus").c_str());
  }
  static HINSTANCE s_lib;
};
HINSTANCE ResourceDialogTest::s_lib = nullptr;

TEST_F(ResourceDialogTest, DialogFromTheLibraryRunsAndExchangesItsData) {
  ASSERT_NE(s_lib, nullptr);
  CPipeDlg dlg;
  CString shown;
  WhenShown(dlg, [&] {
    dlg.GetDlgItemText(IDC_DIAMETER, shown);
    dlg.SetDlgItemText(IDC_DIAMETER, "325.5");
    // This material is not among the two list entries, so the box must accept free text and hand
    // it back unchanged.
    dlg.SetDlgItemText(IDC_MATERIAL, "Чугун");
    Click(dlg.GetDlgItem(IDC_INSULATED)->m_hWnd);
    Click(dlg.GetDlgItem(IDOK)->m_hWnd);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shown, "219");
  EXPECT_DOUBLE_EQ(dlg.m_diameter, 325.5);
  EXPECT_EQ(dlg.m_material, "Чугун");
  EXPECT_EQ(dlg.m_insulated, 1);
  // Dialog units by the template's font: x 70 and width 50 come to about 105 and 75 pixels.
  EXPECT_NEAR(dlg.editRect.left, 105, 12);
  // Both figures follow from about 1.5 pixels per horizontal unit: 70 x 1.5 = 105 and 50 x 1.5 =
  // 75. The tolerance leaves room for differing font metrics.
  EXPECT_NEAR(dlg.editRect.Width(), 75, 10);
}

TEST_F(ResourceDialogTest, AnswererSeesTheLibrarysTextByNumber) {
  ASSERT_NE(s_lib, nullptr);
  MessageBoxAnswerer answerer;
  EXPECT_EQ(AfxMessageBox(IDS_PIPE_MISSING, MB_OK | MB_ICONSTOP), IDOK);
  ASSERT_EQ(answerer.Count(), 1u);
  EXPECT_EQ(answerer.Boxes()[0].text, "Участок трубопровода не найден в базе данных.");
  EXPECT_EQ(answerer.Boxes()[0].type, (UINT)(MB_OK | MB_ICONSTOP));
}

TEST_F(ResourceDialogTest, MissingTemplateFailsDoModal) {
  CDialog dlg(4242);
  // -1 sets a dialog that could not be made apart from one that was cancelled.
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_FALSE(dlg.Create(4242));
}

}  // namespace
