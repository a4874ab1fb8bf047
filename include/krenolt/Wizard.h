// The start-up wizard: one modal step at a time, each offering up to three actions of the main
// window; choosing one sends its message to the main window.
#pragma once

#include "ui/CDialog.h"

class ULM_EXPORT CDWizard : public CDialog {
 public:
  explicit CDWizard(int step);
  ~CDWizard() override;
  BOOL OnInitDialog() override;
  // Runs action i (0..2) of the step: the dialog ends with IDOK when the main window took it.
  void RunAction(int i);
  // The message and description text of action i of a step (0 when the step has no such action).
  static UINT ActionMessage(int step, int i);
  static UINT ActionText(int step, int i);
  int m_nStep;
  int m_nActions = 0;
  HICON m_icons[3] = {};  // the actions' tool-bar pictures, owned

 protected:
  void FreeIcons();
  afx_msg void OnDestroy();
  afx_msg void OnAction1();
  afx_msg void OnAction2();
  afx_msg void OnAction3();
  DECLARE_MESSAGE_MAP()
};
