// The properties dialog of a process-control window of a scheme: the measurement it shows, chosen
// in a cascade of key lists each filled from a stored query of the network base, its parameter type
// and unit, colours, text direction and character size; and the small sample of the colours.
#pragma once

#include <vector>

#include "core/CString.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class CDatabNet;
class CTroskDoc;

// The sample height (or width per character) of a process-control window: section
// "Фиксирование окна АСУТП" of the editor's settings file, 10 when missing.
ULM_EXPORT int AsuSampleSize(bool height);
// The base of the process-control values: the slot-11 base, else the editor's own connection.
ULM_EXPORT CDatabNet* AsuValueBase();

// The sample "ОБРАЗЕЦ" in the window's colours (the dialog's static 9009, subclassed).
class ULM_EXPORT CLabelSampleWnd : public CWnd {
 public:
  COLORREF m_crBack = RGB(192, 192, 192);
  COLORREF m_crText = RGB(255, 255, 255);

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

// The dialog "Окно ТП АСУ" (template 30726). The caller sets the public members above the line,
// runs it and, after OK, reads the sizes, colours and direction back; OK itself has written the
// window's parameter record in the document.
class ULM_EXPORT CAsuTpDlg : public CDialog {
 public:
  explicit CAsuTpDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  BYTE m_bNew = 0;
  int m_nDirection = 0;
  COLORREF m_crText = RGB(255, 255, 255);
  COLORREF m_crBack = RGB(192, 192, 192);
  CString m_strPicture;
  int m_nTypPar = 0;
  CTroskDoc* m_pDoc = nullptr;
  int m_nIdObj = 0;
  int m_nHeight = 0;
  int m_nCharWidth = 0;
  // ----
  enum { kLevels = 5, kItems = 10000 };
  // The key-field rows in table order (at most five).
  struct KeyRow {
    CString nameKey, fieldKey, queryList;
    BOOL isKey = FALSE;
  };
  std::vector<KeyRow> m_keyRows;
  int m_nLevels = 0;
  int m_nKeys = 0;
  // Each level's items: shown names and their keys.
  std::vector<CString> m_names[kLevels];
  std::vector<long> m_keys[kLevels];
  BYTE m_bSingleKey = 0;
  int m_nUnits = 0;
  CString m_strValueTable, m_strValueColumn;
  BOOL m_bUseSampleHeight = FALSE, m_bUseSampleWidth = FALSE, m_bSetHeight = FALSE, m_bSetWidth = FALSE;
  // The sample value written for a window of the single-key arrangement, and its key.
  CString m_strSampleValue;
  CLabelSampleWnd m_sample;

  // The stored query of a level run with its keys; false (the list untouched) when it cannot be
  // described or opened.
  bool FillLevel(int level, const std::vector<long>& params);
  // The sample text of a picture "w.d" from two random numbers: at most w characters of the first,
  // ".", at most d of the second.
  static CString RandomSample(const CString& picture, int r1, int r2);
  // The type code of a position of the type list (the first type when none is chosen).
  BYTE SelectedType() const;

 protected:
  afx_msg void OnLevelChange(UINT id);
  afx_msg void OnTypeChange();
  afx_msg void OnUnitChange();
  afx_msg void OnBackColour();
  afx_msg void OnTextColour();
  afx_msg void OnDirection(UINT id);
  afx_msg void OnUseSampleHeight();
  afx_msg void OnUseSampleWidth();
  afx_msg void OnSetHeight();
  afx_msg void OnSetWidth();
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  CComboBox* Level(int k) const;
  CComboBox* Combo(int id) const;
  void UseSample(bool height);
  void SetSample(bool height);
  // The single-key arrangement: the window's own row of the value table, with a random sample.
  bool WriteSampleValue(CString& key);
};
