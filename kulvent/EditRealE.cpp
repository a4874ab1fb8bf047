// The exponent-form real edit: a mantissa of a chosen number of decimals and a signed two-digit
// exponent, edited field by field under a fixed mask.
#include <cmath>
#include <cstdlib>

#include "MaskEditRules.h"
#include "kulvent/EditCtrls.h"
#include "ui/ui.h"

// Shows a real number as a mantissa, the letter E and an exponent, and reads it back from the
// window's text. The format string fixes the number of decimals; from it a mask is built and cut
// into typed fields. The same decimal count later shapes the text a value is printed in, while
// typing is filtered through kvmask before it reaches the base edit.
BEGIN_MESSAGE_MAP(CEditRealE, CWnd)
ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CEditRealE::CEditRealE() = default;
CEditRealE::~CEditRealE() = default;

// Walks the mask: plain text becomes a 'T' field, @Nnn and @Mnn a '#' field nn places wide, @S a
// one-place sign. An empty value composes a blank display; otherwise each field takes its text
// from the same position in value. Returns 0 at the mask's end, -13 on a malformed mask, a value
// too short for the plain text or a refused field, and the width when the letter equals stop,
// before that field is added.
int CEditRealE::GenMask(char stop, CString mask, CString value, CString& display) {
  m_nFields = 0;
  display.Empty();
  if (mask.IsEmpty()) return -13;
  const bool compose = value.IsEmpty();
  auto add = [&](char type, char letter, int start, int width) {
    return kvmask::AddField(m_aFields, m_nFields, type, letter, start, width);
  };
  CString rest = mask;
  for (;;) {
    int k = rest.Find('@');
    const bool last = k < 0;
    if (last) k = rest.GetLength();
    if (k > 0) {
      const int start = display.GetLength();
      if (compose) {
        display += rest.Left(k);
      } else {
        if (value.GetLength() < start + k) return -13;
        display += value.Mid(start, k);
      }
      if (!add('T', 'T', start, k)) return -13;
    }
    if (last) return 0;
    rest = rest.Mid(k);
    if (rest.GetLength() < 2) return -13;
    const char letter = (char)rest[1];
    const int start = display.GetLength();
    int width, form;
    char type;
    CString text;
    if (letter == 'N' || letter == 'M') {
      if (rest.GetLength() < 4 || !std::isdigit((unsigned char)rest[2]) || !std::isdigit((unsigned char)rest[3]))
        return -13;
      width = atoi(rest.Mid(2, 2));
      if (width < 1) return -13;
      form = 4;
      type = '#';
      text = compose ? CString() : value.Mid(start, width);
      while (text.GetLength() < width) text += " ";
    } else if (letter == 'S') {
      width = 1;
      form = 2;
      type = 'S';
      // The sign's place holds 0 unless there is a minus, so a mantissa reads 0.123 or -.123 in
      // the same width.
      text = !compose && value.Mid(start, 1) == "-" ? "-" : "0";
    } else {
      return -13;
    }
    display += text;
    if (letter == stop) return width;
    rest = rest.Mid(form);
    if (!add(type, letter, start, width)) return -13;
  }
}

void CEditRealE::SetFormat(CString format) {
  format.MakeUpper();
  m_nMantDec = 3;
  int e = format.Find('E');
  int width, dec;
  if (e >= 3 && ValidForm(format.Left(e), &width, &dec) == 0 && dec > 0) m_nMantDec = dec;
  CString mask;
  // GenMask wants two digits after the letter, so 3 decimals are written @N03 and 12 are written
  // @N12.
  if (m_nMantDec > 9)
    mask.Format("@S.@N%dE@S@M02", m_nMantDec);
  else
    mask.Format("@S.@N0%dE@S@M02", m_nMantDec);
  CString display;
  GenMask('?', mask, "", display);
  // The composed length: with 3 decimals, sign 1, point 1, decimals 3, E 1, sign 1 and exponent 2
  // make 9.
  m_nCaretMax = m_nMantDec + 6;
}

void CEditRealE::SetValue(double value) {
  double m = value;
  int e = 0;
  // An infinite value has no mantissa: it is shown as it prints (and reads back as it was) instead
  // of being divided by ten for ever.
  if (std::isfinite(value) && std::fabs(value) >= 1e-30) {
    // Brings the mantissa to 1 or below: 1234.5 becomes 1.2345 with e = 3, then 0.12345 with e =
    // 4, and prints as 0.123E+4.
    while (std::fabs(m) < 1) {
      m *= 10;
      --e;
    }
    while (std::fabs(m) > 10) {
      m /= 10;
      ++e;
    }
    if (std::fabs(m) > 1) {
      m /= 10;
      ++e;
    }
  }
  CString form, text;
  // %d prints a minus but no plus, so the plus is put into the format when e is not negative.
  form.Format("%%%d.%dfE%s%%d", m_nMantDec + 2, m_nMantDec, e < 0 ? "" : "+");
  text.Format(form, m, e);
  // The mantissa's sign takes the place of its leading zero, so the text keeps the mask's places.
  if (text.Left(3) == "-0.") text = "-" + text.Mid(2);
  m_nCaretMax = m_nMantDec + 6;
  kvmask::SetValid(*this, text);
}

double CEditRealE::GetValue() {
  CString t;
  GetWindowText(t);
  t.Trim();
  t.MakeLower();
  // Blanks left in unfilled places would end the number early in atof.
  t.Remove(' ');
  return atof(t);
}

void CEditRealE::OnUpdate() { kvmask::OnUpdate(*this, CString()); }

void CEditRealE::OnChange() { kvmask::OnChange(*this); }

void CEditRealE::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (kvmask::CharPasses(*this, nChar)) CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CEditRealE::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (kvmask::KeyPasses(*this, nChar)) CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}
