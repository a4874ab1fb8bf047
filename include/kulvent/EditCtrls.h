// Validating edit controls: an integer, a string and a real number in a fixed format, with the
// digit spin button of the real-number edit. Every control hands the moving keys (Enter, Down, Up,
// Page Up, Page Down, the two Ctrl keys) to its parent as keys, sends message 74 to its parent
// instead of typing '*', and undoes a refused change by restoring its last valid text.
#pragma once

#include "core/CString.h"
#include "ui/Controls.h"

// Sends the moving keys of an edit to its parent: Enter and Down as Down, Up, Page Up and Page Down
// as themselves, the left Ctrl as Left and the right Ctrl as Right. TRUE when the key was one of
// them (other Ctrl flags are swallowed); bUp FALSE leaves Up to the caller.
ULM_EXPORT BOOL KvForwardEditKey(CWnd* pEdit, UINT nChar, UINT nFlags, BOOL bUp = TRUE);
// '*' is never typed: the parent gets message 74 (both parameters 0). TRUE when nChar was '*'.
ULM_EXPORT BOOL KvSwallowStar(CWnd* pEdit, UINT nChar);

// A signed integer of at most m_nMaxLen characters.
class ULM_EXPORT CEditInt : public CEdit {
 public:
  CEditInt();
  ~CEditInt() override;

  int m_bNegative = 0;
  int m_nMaxLen = 10;
  int m_bCheck = 1;
  unsigned char m_nState = 1;
  CString m_strLast;
  int m_nCaret = 0;

  void SetValue(int value);
  int GetValue();
  void SetValueInt(int value, int maxLen);

 protected:
  afx_msg void OnUpdate();
  afx_msg void OnChange();
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};

// A string of at most m_nMaxLen characters.
class ULM_EXPORT CEditStr : public CEdit {
 public:
  CEditStr();
  ~CEditStr() override;

  int m_nMaxLen = 255;

  void SetLength(int length);
  void SetValue(CString text);
  CString GetValue();

 protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};

class CEditReal;

// The spin button of a real-number edit: steps the digit under the edit's caret, with carry and
// borrow across the other digits.
class ULM_EXPORT CDigitSpin : public CSpinButtonCtrl {
 public:
  CDigitSpin();
  ~CDigitSpin() override;

  CEditReal* m_pEdit = nullptr;

 protected:
  afx_msg BOOL OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

// A real number in the format width.decimals with a largest absolute value.
class ULM_EXPORT CEditReal : public CEdit {
 public:
  CEditReal();
  ~CEditReal() override;

  int m_bNegative = 0;
  CDigitSpin* m_pSpin = nullptr;
  unsigned char m_bSpin = 0;
  unsigned char m_bSpinChar = 0;
  int m_bCheck = 1;
  CString m_strLast;
  int m_nCaret = 0;
  int m_nWidth = 0;
  int m_nDec = 0;
  double m_dMax = 0;

  void SetFormat(CString format);
  void SetValue(double value);
  double GetValue();
  void SetValueForm(double value, CString format);
  int SetSpin(UINT id);
  // The spin position follows the digit at the caret (0 when there is none).
  void SpinToCaret();

 protected:
  afx_msg void OnUpdate();
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()

 private:
  void Restore();
  void Accept();
};

// One field of a masked edit's display text.
struct MaskField {
  char cType = 0;    // T fixed, & any character, # digits, _ underscore-filled, S sign
  char cLetter = 0;  // the mask letter; T for fixed text
  unsigned char nStart = 0;
  unsigned char nEnd = 0;
  CString strLead;  // leading blanks of a square or P field that the value lacks
};

// A real number in exponent form: a signed mantissa with a chosen number of decimals and a signed
// two-digit exponent (0.123E+05), edited field by field as the name-mask edit.
class ULM_EXPORT CEditRealE : public CEditReal {
 public:
  CEditRealE();
  ~CEditRealE() override;

  int m_nSpare = 0;
  int m_bCheck = 1;
  unsigned char m_nState = 1;
  CString m_strLast;
  int m_nCaret = 0;
  int m_nCaretMax = 9;
  int m_nMantDec = 3;
  int m_nLastKey = 0;
  MaskField m_aFields[20];
  unsigned char m_nFields = 0;

  void SetFormat(CString format);
  void SetValue(double value);
  double GetValue();

 protected:
  // Builds the field table of a mask up to the field with the stop letter: 0 at the end of the
  // mask, the field's width at the stop letter, -13 for a bad mask or a value that does not fit.
  int GenMask(char stop, CString mask, CString value, CString& display);
  afx_msg void OnUpdate();
  afx_msg void OnChange();
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};

extern "C" {
// Reads a format "w.d" or "w": 0 and the width and decimals, or -13 for a bad format.
ULM_EXPORT int ValidForm(CString format, int* width, int* dec);
// The largest absolute value of a format (0 for a bad one): 10.3 gives 999999.999.
ULM_EXPORT double HmaxValue(CString format);
}
