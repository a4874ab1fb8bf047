// Result windows of the calculation: the list of a step's messages with their components, and the
// reservoir filling window, where the heads of a component's fixed-head nodes follow their inflows.
#pragma once

#include <memory>
#include <vector>

#include "core/CString.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class CDatabNet;

class ULM_EXPORT CErrDlg : public CDialog {
 public:
  // texts[i] belongs to component comps[i] (-1: to none).
  CErrDlg(CWnd* parent, const std::vector<CString>& texts, const std::vector<int>& comps, const CString& title);
  BOOL OnInitDialog() override;
  // Column 0's text of a message of the component (three characters; blanks for -1).
  static CString ComponentColumn(int component);

 private:
  const std::vector<CString>& m_texts;
  const std::vector<int>& m_comps;
  CString m_strTitle;
};

class ULM_EXPORT CDFillRes : public CDialog {
 public:
  // count -1: every fixed-head node the query gives; component -1: every component.
  CDFillRes(int count, CDatabNet* db, int component, CWnd* parent, const CString& cc = "");
  ~CDFillRes() override;
  bool Build();
  // Moves the bar of the reservoir at the network node; false when none is shown.
  bool SetLevel(long numnode, double head);
  void Step(int delta);
  bool Closed() const { return m_bClosed; }
  int Count() const { return m_nCount; }
  int StepNumber() const { return m_nStep; }

  struct Reservoir {
    long lnode = 0, numnode = 0;
    double square = 0;
    CString name;
    std::unique_ptr<CProgressCtrl> bar;
    std::unique_ptr<CStatic> name_label, value_label;
  };
  std::vector<Reservoir> m_res;

 protected:
  void OnCancel() override;

 private:
  int m_nCount;
  int m_nComponent;
  CString m_strCC;  // suffix of the calculation tables of the regime
  CDatabNet* m_pDb;
  CWnd* m_pParent;
  int m_nStep = 0;
  bool m_bClosed = false;
};

// The reservoirs a window shows at most.
constexpr int kFillResMax = 100;
