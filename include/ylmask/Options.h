// The output settings dialog of the document output (template 11132 of its language library).
#pragma once

#include "ui/CDialog.h"

class ULM_EXPORT CDlgOptions : public CDialog {
 public:
  explicit CDlgOptions(CWnd* pParent = nullptr);

  enum class Kind { Size, Colour, Check, List };
  struct Setting {
    const char* key;  // in section Global of mnevo.ini
    int control;
    int def;  // when the key is missing
    Kind kind;
  };
  static constexpr int kCount = 14;
  static const Setting kSettings[kCount];
  int m_start[kCount] = {};  // as read when the dialog was made
  int m_value[kCount] = {};  // as being edited

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnColour(UINT id);
  DECLARE_MESSAGE_MAP()
};
