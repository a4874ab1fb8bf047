// The settings dialog of the four numeric calculation parameters of compar.
#include "Calc.h"
#include "core/MessageBox.h"
#include "kulvent/EditCtrls.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "ui/CDialog.h"

namespace {

// Edits a copy of the compar values: OnInitDialog reads them into m_compar, Show puts them into
// the controls, and OnOK takes them back and writes them. Until OnOK nothing reaches the database,
// so Cancel needs no undoing.
class CDVospraSett : public CDialog {
 public:
  explicit CDVospraSett(CWnd* parent) : CDialog(IDD_VOSPRA_SETT, parent) {
    m_pDb = GetCurDB(4);
    GetKeyValue(-1, "", "SYSTEM", 1, m_nSystem);
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETT_NIT, m_nit);
    DDX_Control(pDX, IDC_SETT_DH, m_dh);
    DDX_Control(pDX, IDC_SETT_DQ, m_dq);
    DDX_Control(pDX, IDC_SETT_RESZERO, m_reszero);
  }
  BOOL OnInitDialog() override {
    // Without a database or readable values the dialog ends before the controls are attached, and
    // the caller gets IDCANCEL.
    if (!m_pDb || !GetCompar(m_pDb, m_nSystem, m_compar)) {
      EndDialog(IDCANCEL);
      return TRUE;
    }
    // The base call runs DoDataExchange, which attaches the controls; formats and values can be
    // set only after it.
    CDialog::OnInitDialog();
    m_dh.SetFormat("6.4");
    m_dq.SetFormat("6.4");
    m_reszero.SetFormat("18.16");
    Show();
    return TRUE;
  }
  void OnOK() override {
    m_compar.NIT = m_nit.GetValue();
    m_compar.DH = float(m_dh.GetValue());
    m_compar.DQ = float(m_dq.GetValue());
    m_compar.RESZERO = m_reszero.GetValue();
    // Every row of compar takes the values; the dialog stays open when they cannot be written.
    if (PutCompar(m_pDb, m_compar)) CDialog::OnOK();
  }
  void OnDefault() {
    // Changes only the copy and the controls; the defaults are stored when OK is pressed.
    m_compar.SetDefault();
    Show();
  }
  void Show() {
    m_nit.SetValueInt(m_compar.NIT, 6);
    m_dh.SetValue(m_compar.DH);
    m_dq.SetValue(m_compar.DQ);
    m_reszero.SetValue(m_compar.RESZERO);
  }
  DECLARE_MESSAGE_MAP()

 private:
  CDatabNet* m_pDb = nullptr;
  int m_nSystem = 1;
  COMPAR m_compar;
  CEditInt m_nit;
  CEditReal m_dh, m_dq;
  CEditRealE m_reszero;
};

BEGIN_MESSAGE_MAP(CDVospraSett, CDialog)
ON_BN_CLICKED(IDC_SETT_DEFAULT, OnDefault)
END_MESSAGE_MAP()

}  // namespace

int RunCalcSettings(CWnd* parent) {
  CDVospraSett dlg(parent);
  return int(dlg.DoModal());
}
