// The settings page of moving objects: refresh period, time window, marks step, how old a last
// position may be, which objects leave traces, which one the view follows, the go-to options and
// where the labels sit. It runs in the settings sheet or alone from the view's command.
#pragma once

#include "krenolt/Settings.h"
#include "tolvar/PPHelp.h"
#include "ui/CommonControls.h"
#include "ui/Controls.h"

class CKrenoltView;

class ULM_EXPORT CSetupDynobjP : public CPPHelp {
 public:
  CSetupDynobjP(bool asPage, CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  FASQDYNOBJ m_dyn;  // the page's copy of the display's settings
  CKrenoltView* m_pView;
  bool m_bChanged = false;  // a trace flag changed
  CCheckListBox m_traces;
  CComboBox m_follow;
  CDateTimeCtrl m_begin, m_end;
};
