// Dialogs built from the templates of the language resource libraries: modal (DoModal) and
// modeless (Create), with dialog units converted by the dialog's font, the default button, Enter
// and Escape, and the data exchange between controls and members (DDX/DDV).
#pragma once

#include "core/CString.h"
#include "core/Exception.h"
#include "ui/CWnd.h"

namespace ulm::res {
struct DialogTemplate;
}

class ULM_EXPORT CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Modeless.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const ulm::res::DialogTemplate* pTemplate, CWnd* pParentWnd = nullptr);
  // Modal: runs until EndDialog and returns its result; -1 when the dialog cannot be made.
  virtual INT_PTR DoModal();
  BOOL InitModalIndirect(const ulm::res::DialogTemplate* pTemplate, CWnd* pParentWnd = nullptr);
  // Ends the dialog with nResult; from anywhere, OnInitDialog included (then it is never shown).
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnSetFont(CFont* pFont);
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT lpRect) const;
  // Dialog base units of the dialog's font (x in the low word, y in the high word).
  DWORD GetDialogBaseUnits() const;

  UINT m_nIDHelp = 0;
  LPCTSTR m_lpszTemplateName = nullptr;
  CWnd* m_pParentWnd = nullptr;
  const ulm::res::DialogTemplate* m_lpDialogTemplate = nullptr;

 protected:
  virtual void OnOK();
  virtual void OnCancel();
  afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
  // Builds the window and its controls from the template (hidden until shown).
  BOOL CreateDlgIndirect(const ulm::res::DialogTemplate* pTemplate, CWnd* pParentWnd, bool bModal);
  const ulm::res::DialogTemplate* FindTemplate() const;
  virtual void PreInitDialog();

  DECLARE_MESSAGE_MAP()

 public:
  int m_baseX = 6, m_baseY = 13;  // dialog base units in pixels
  UINT m_nDefID = IDOK;
  CString m_strTemplateName;
};

// The data exchange between a dialog's controls and its members.
class ULM_EXPORT CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Reports a failed exchange: focus (and selection) back to the last control; throws.
  [[noreturn]] void Fail();
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
};

ULM_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
ULM_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
ULM_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
ULM_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
ULM_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value);
ULM_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
ULM_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
ULM_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
ULM_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
ULM_EXPORT void DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen);
ULM_EXPORT void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
ULM_EXPORT void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
ULM_EXPORT void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
ULM_EXPORT void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
ULM_EXPORT void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
ULM_EXPORT void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
ULM_EXPORT void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
ULM_EXPORT void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
ULM_EXPORT void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
ULM_EXPORT void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
ULM_EXPORT void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);

ULM_EXPORT void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
ULM_EXPORT void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
ULM_EXPORT void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
ULM_EXPORT void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
ULM_EXPORT void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
ULM_EXPORT void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
ULM_EXPORT void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
ULM_EXPORT void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
ULM_EXPORT void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal);
