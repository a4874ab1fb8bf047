// Name masks: a mask is fixed text and fields ("@" with a letter and mostly a two-digit width) that
// describe an object's name: map squares, fixed prefixes, running order numbers, digits, signs and
// separators. The mask edit parses a mask into its field table, composes a new name or reads a
// stored one against it, and looks order numbers up in the network base.
#pragma once

#include "core/CString.h"
#include "kulvent/EditCtrls.h"
#include "semvolt/DatabNet.h"
#include "ui/Controls.h"


// The look-up of order numbers and node names.
class ULM_EXPORT CNumOrderOfType : public CRecordNet {
 public:
  explicit CNumOrderOfType(CDatabNet* base);
  long m_NUMORDER = 0;
  CString m_strTextParam;
  long m_nMaskParam = 0;
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
};

class ULM_EXPORT CEditPattern : public CEdit {
 public:
  CEditPattern();
  ~CEditPattern() override;

  int m_nSqX = 0, m_nSqY = 0;
  CString m_strP, m_strF;
  CDatabNet* m_pDatab = nullptr;
  int m_nNumMask = 0;
  int m_nSpare = 0;
  int m_bCheck = 1;
  unsigned char m_nState = 1;
  CString m_strLast;
  int m_nCaret = 0;
  int m_nCaretMax = 0;
  int m_nLastKey = 0;
  MaskField m_aFields[20];
  unsigned char m_nFields = 0;
  CString m_strSep;
  CString m_strShown;
  CString m_strValue;
  unsigned char m_bPad = 0;
  unsigned char m_bShortSq = 0;

  // GenMask over the whole mask: 0 when the value fits, -1 when not, -13 for a bad mask.
  int TestValuePattern(CString mask, CString value);
  // The value of a new name: fixed texts, square, P and F texts, blank fields and the next free
  // order number. -13 bad mask, -14 order number too wide, -23 failed look-up.
  int InitValueSys(CString mask, CString& out);
  // Shows a stored name (or, when it is empty, a new one) under a mask for editing; bPad reads the
  // name's fields padded. The negative results of the mask's parsing are passed on.
  int SetValueTextPattern(bool bPad, CString mask, CString value);
  // The edited name: fields padded to their widths, separators removed. bIncomplete tells that a
  // required field is empty or the square name is no known square.
  CString GetValueTextPattern(bool& bIncomplete);

 protected:
  int SetValueText(CString text, int caretMax);
  afx_msg void OnUpdate();
  afx_msg void OnChange();
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
  int GenMask(char stop, CString mask, CString value, CString& display, CString& seps);
  int GetCodSQ(CString mask, CString value, char letter, CString& out);
  int SetCodSQ(CString mask, char letter, CString text, CString& target);
  // The square name of the control's square numbers (digits, or the plan-sheet name).
  CString SquareName();
};

extern "C" {
// A sample value of a mask: fixed texts, the given square, P and F texts, fill[2] for every place
// of C, O, N, M and W fields, "0" for signs.
ULM_EXPORT int InitValueSys0(CString mask, CString square, CString p, CString f, int, char, const char* fill,
                             CString& out);
}
// The largest order number in use at start..start+width-1 of the names of the nodes whose type has
// the mask and whose name starts with prefix; 0 for none, -13 (after a message) on failure.
ULM_EXPORT int GetNumOrderOfType(CDatabNet* base, int start, int width, CString prefix, int numMask);
ULM_EXPORT BOOL IsNodeNameUsed(CDatabNet* base, CString name);
