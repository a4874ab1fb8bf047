// Property sheets: pages from templates behind one row of tabs, with OK, Cancel, Apply (unless the
// sheet asks for none) and Help. A page is created the first time it is shown; it may refuse to be
// left (OnKillActive) or entered (OnSetActive). OK applies every page that was created.
#pragma once

#include <memory>
#include <vector>

#include "ui/CDialog.h"
#include "ui/Controls.h"

#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_MODELESS 0x00000400
#define PSP_DEFAULT 0x00000000
#define PSP_USETITLE 0x00000008
#define PSN_QUERYCANCEL (PSN_FIRST - 9)
// The tab control of a sheet.
#define AFX_IDC_TAB_CONTROL 0x3020

struct PROPSHEETHEADER {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  LPCTSTR pszCaption;
  UINT nPages;
  UINT nStartPage;
};

struct PROPSHEETPAGE {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  LPCTSTR pszTemplate;
  LPCTSTR pszTitle;
  LPARAM lParam;
};

class CPropertySheet;

class ULM_EXPORT CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  CPropertyPage();
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
  ~CPropertyPage() override;
  void Construct(UINT nIDTemplate, UINT nIDCaption = 0);
  void ConstructIndirect(const ulm::res::DialogTemplate* pTemplate, LPCTSTR lpszCaption = nullptr);

  // Called when the page becomes the active one; FALSE keeps the previous page.
  virtual BOOL OnSetActive();
  // Called when the page is about to be left; FALSE keeps it active. Validates its data.
  virtual BOOL OnKillActive();
  // OK or Apply: TRUE when the page's settings were taken.
  virtual BOOL OnApply();
  virtual void OnReset();
  virtual BOOL OnQueryCancel();
  void OnOK() override;
  void OnCancel() override;
  void SetModified(BOOL bChanged = TRUE);
  void CancelToClose();
  BOOL IsModified() const { return m_bModified; }
  CPropertySheet* GetSheet() const { return m_pSheet; }
  // The tab text: the caption string, else the template's caption.
  CString GetTitle() const;
  INT_PTR DoModal() override;

  PROPSHEETPAGE m_psp{};
  CString m_strCaption;

 protected:
  BOOL m_bFirstSetActive = TRUE;
  BOOL m_bModified = FALSE;
  CPropertySheet* m_pSheet = nullptr;
  friend class CPropertySheet;
};

class ULM_EXPORT CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  CPropertySheet();
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;
  void Construct(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  void Construct(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return (int)m_pages.size(); }
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return m_nActive; }
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
  CTabCtrl* GetTabControl() const;
  void EnableStackedTabs(BOOL bStacked) { m_bStacked = bStacked; }
  // A button of the sheet as if pressed (PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW ...).
  BOOL PressButton(int nButton);
  void EndDialog(int nEndID);

  virtual INT_PTR DoModal();
  virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);
  virtual BOOL OnInitDialog();
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  PROPSHEETHEADER m_psh{};
  CWnd* m_pParentWnd = nullptr;
  CString m_strCaption;

 protected:
  BOOL CreateSheet(CWnd* pParentWnd, bool bModal);
  BOOL ActivatePage(int nPage, bool bAsk);
  BOOL ApplyAll();
  void PageModified(CPropertyPage* pPage, BOOL bChanged);

  std::vector<CPropertyPage*> m_pages;
  int m_nActive = -1;
  BOOL m_bStacked = TRUE;
  BOOL m_bModeless = FALSE;
  CRect m_pageRect;
  std::shared_ptr<void> m_template;
  friend class CPropertyPage;
};

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6
