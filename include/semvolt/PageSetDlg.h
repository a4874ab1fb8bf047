// The page of the page set-up: margins, print size, scale, what is fixed and the print frame, with
// a preview of the printer's paper.
#pragma once

#include <map>

#include "kulvent/EditCtrls.h"
#include "semvolt/PageSet.h"
#include "tolvar/RecordCombo.h"
#include "ui/CPropertySheet.h"

class ULM_EXPORT CPageSet : public CPropertyPage {
 public:
  CPageSet(PAGESETM* p, CWnd* parent = nullptr);
  ~CPageSet() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  PAGESETM m_work;
  PAGESETM* m_pCaller;
  bool m_bSheet = true;
  double m_dMapWidth0, m_dMapHeight0;
  int m_nFrame = -1;
  bool m_bFramesTable = false;
  std::map<int, PRINTFRAME> m_frames;
  CString m_strMascFormat;

  CEditReal m_left, m_top, m_width, m_height, m_masc;
  CComboBox m_whatSet;
  CRecordCombo<int> m_frameCombo;

  void ReCalcI(int type);
  void ReCalc(int type, bool force = false);
  void RedrawW();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnPaint();
  void OnPrinter();
  void OnKillFocusWidth() { ReCalc(0); }
  void OnKillFocusHeight() { ReCalc(1); }
  void OnKillFocusMasc() { ReCalc(2); }
  void OnKillFocusMargin() { RedrawW(); }
  void OnSelChangeWhatSet();
  void OnSelChangeFrame();
  LRESULT OnPagesMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void FillEdits();
  void LayOutStandalone();
  // Values of the edits as the preview last drew them.
  int m_drawn[5] = {-1, -1, -1, -1, -1};
  int m_drawnFrame = -2;
};
