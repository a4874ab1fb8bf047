// The real-number edit in a fixed format and its digit spin button.
#include <cmath>
#include <cstdlib>

#include "kulvent/EditCtrls.h"
#include "ui/ui.h"

int ValidForm(CString format, int* width, int* dec) {
  *width = 0;
  *dec = 0;
  format.Trim();
  int p = format.Find('.');
  if (p <= 0) {
    *width = atoi(format);
    return *width > 0 ? 0 : -13;
  }
  *width = atoi(format.Left(p));
  if (*width <= 1) return -13;
  *dec = atoi(format.Mid(p + 1));
  // A negative count of decimals is no format either.
  return (*dec < *width && *dec >= 0) ? 0 : -13;
}

double HmaxValue(CString format) {
  int w, d;
  if (ValidForm(format, &w, &d) != 0) return 0;
  double v = std::pow(10.0, w - d - 1) - 1;
  if (d > 0) {
    double f = std::pow(10.0, d);
    v += (f - 1) / f;
  }
  return v;
}

// ------------------------------------------------------------------ CEditReal

BEGIN_MESSAGE_MAP(CEditReal, CWnd)
ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CEditReal::CEditReal() = default;

CEditReal::~CEditReal() {
  if (m_bSpin && m_pSpin) {
    if (m_pSpin->GetSafeHwnd()) m_pSpin->DestroyWindow();
    delete m_pSpin;
    m_pSpin = nullptr;
  }
}

void CEditReal::SetFormat(CString format) {
  if (ValidForm(format, &m_nWidth, &m_nDec) != 0) {
    format = "10.3";
    m_nWidth = 10;
    m_nDec = 3;
  } else if (m_nDec == 0) {
    --m_nWidth;  // one place stays free as for the point
  }
  m_dMax = HmaxValue(format);
  SendMessage(EM_LIMITTEXT, (WPARAM)(m_nWidth + 1));
}

void CEditReal::SetValue(double value) {
  if (m_nWidth < 1) {
    m_nWidth = 10;
    m_nDec = 3;
  }
  // A value that is no number would show as text that reads back as no number: it shows 0.
  if (std::isnan(value) || (!m_bNegative && value < 0)) value = 0;
  CString form, text;
  form.Format("%%%d.%df", m_nWidth, m_nDec);
  text.Format(form, value);
  text.TrimLeft();
  if (text.GetLength() > m_nWidth && text.Left(1) == "0" && m_nWidth == m_nDec + 1) text = text.Mid(1);
  // A value wider than the format is shown whole, with the format's decimals: printed with "%g"
  // it kept as few digits as the format has decimals (123456.7 in 6.2 showed 1.2e+05), and the
  // dialog's OK then stored that other number. The text limit makes room for it.
  if (text.GetLength() > m_nWidth && GetSafeHwnd() && int(GetLimitText()) < text.GetLength() + 1)
    SendMessage(EM_LIMITTEXT, (WPARAM)(text.GetLength() + 1));
  if (text == "0") text.Empty();
  m_strLast = text;
  m_bCheck = 0;
  SetWindowText(text);
  m_bCheck = 1;
  if (m_bSpin && m_pSpin) {
    int d = 0;
    if (!text.IsEmpty() && text[0] >= '0' && text[0] <= '9') d = text[0] - '0';
    m_pSpin->SetPos(d);
    SetSel(0, 0);
  }
}

double CEditReal::GetValue() {
  CString s;
  GetWindowText(s);
  return atof(s);
}

void CEditReal::SetValueForm(double value, CString format) {
  SetFormat(format);
  SetValue(value);
}

int CEditReal::SetSpin(UINT id) {
  m_bSpin = 1;
  CWnd* parent = GetParent();
  CRect r;
  GetClientRect(&r);
  int h = r.Width() / 2;
  ClientToScreen(&r);
  if (parent) parent->ScreenToClient(&r);
  r.right -= h;
  MoveWindow(&r, FALSE);
  CRect rs(r.right, r.top, r.right + h + 1, r.bottom);
  m_pSpin = new CDigitSpin;
  m_pSpin->Create(WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS, rs, parent, id);
  if (!(GetStyle() & WS_VISIBLE)) m_pSpin->ShowWindow(SW_HIDE);
  if (!IsWindowEnabled()) m_pSpin->EnableWindow(FALSE);
  m_pSpin->m_pEdit = this;
  m_pSpin->SetRange(0, 9);
  return 0;
}

void CEditReal::SpinToCaret() {
  if (!m_bSpin || !m_pSpin) return;
  int s, e;
  GetSel(s, e);
  CString t;
  GetWindowText(t);
  int d = 0;
  if (s >= 0 && s < t.GetLength() && t[s] >= '0' && t[s] <= '9') d = t[s] - '0';
  m_pSpin->SetPos(d);
}

void CEditReal::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar != 8) {
    if (KvSwallowStar(this, nChar)) return;
    if (nChar != '.' && nChar != '-' && (nChar < '0' || nChar > '9')) return;
    if (nChar == '-') {
      int s, e;
      GetSel(s, e);
      if (!m_bNegative || m_strLast.Find('-') >= 0 || s != 0) return;
    }
    if (nChar == '.' && m_strLast.Find('.') >= 0) return;
    // The spin button types its digits with a repeat count of 0: they overwrite.
    m_bSpinChar = (m_bSpin && nRepCnt == 0) ? 1 : 0;
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CEditReal::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // With a spin button the Up key belongs to the control and does nothing.
  if (nChar == VK_UP && m_bSpin) return;
  if (KvForwardEditKey(this, nChar, nFlags)) return;
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
  if ((nChar == VK_LEFT || nChar == VK_RIGHT) && nRepCnt == 1) SpinToCaret();
}

BOOL CEditReal::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  BOOL r = CEdit::OnSetCursor(pWnd, nHitTest, message);
  SpinToCaret();
  return r;
}

void CEditReal::Restore() {
  m_bCheck = 0;
  SetWindowText(m_strLast);
}

void CEditReal::Accept() {
  GetWindowText(m_strLast);
  SetSel(m_nCaret, m_nCaret);
  m_bCheck = 1;
}

void CEditReal::OnUpdate() {
  if (!m_bCheck) return;
  CString T;
  GetWindowText(T);
  if (T.IsEmpty()) return;
  int c, c2;
  GetSel(c, c2);
  m_nCaret = c;
  if (c == 0) return;
  const CString V = m_strLast;
  const int L = T.GetLength(), W = m_nWidth, D = m_nDec;
  const double M = m_dMax;
  if (L < V.GetLength()) {
    // A deletion: removing the point is refused only when it makes the number too large.
    if (T.Find('.') < 0 && V.Find('.') >= 0 && std::fabs(atof(T)) > M) Restore();
    Accept();
    return;
  }
  if (c > W) {
    Restore();
    Accept();
    return;
  }
  const int t = V.Find('.');
  const CString typed = T.Mid(c - 1, 1);
  if (L > W || (c < W && m_bSpinChar)) {
    if (c - 1 == t) {
      // Typed on the point: the point stays and the character becomes the first decimal.
      int n = L - c - 1 < D - 1 ? L - c - 1 : D - 1;
      if (n < 0) n = 0;
      T = T.Left(c - 1) + "." + typed + T.Mid(c + 1, n);
      ++c;
    } else if (c < L) {
      T.Delete(c, 1);
    }
    if (c > T.GetLength()) c = T.GetLength();
    m_bCheck = 0;
    m_nCaret = c;
    SetWindowText(T);
    Accept();
    return;
  }
  if (c - 1 <= t || t < 0) {
    if (std::fabs(atof(T)) > M) {
      // Too large: the digit goes behind a new decimal point.
      T = T.Left(c - 1) + "." + (D > 0 ? typed : CString());
      ++c;
      m_bCheck = 0;
      SetWindowText(T);
      m_strLast = T;
      SetSel(c, c);
      m_bCheck = 1;
    }
  } else {
    int p = T.Find('.');
    if (p >= 0 && T.GetLength() - p - 1 > D) {
      m_bCheck = 0;
      T = T.Left(p + D + 1);
      SetWindowText(T);
      m_bCheck = 1;
    }
  }
  CString shown;
  GetWindowText(shown);
  if (c > shown.GetLength()) c = shown.GetLength();
  SetSel(c, c);
  m_nCaret = c;
  m_strLast = shown;
}

// ------------------------------------------------------------------ CDigitSpin

BEGIN_MESSAGE_MAP(CDigitSpin, CWnd)
ON_NOTIFY_REFLECT_EX(UDN_DELTAPOS, OnDeltaPos)
END_MESSAGE_MAP()

CDigitSpin::CDigitSpin() = default;
CDigitSpin::~CDigitSpin() = default;

BOOL CDigitSpin::OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* pUD = reinterpret_cast<NMUPDOWN*>(pNMHDR);
  *pResult = 0;
  CEditReal* e = m_pEdit;
  if (!e || !e->GetSafeHwnd()) return FALSE;
  int s, s2;
  e->GetSel(s, s2);
  CString T;
  e->GetWindowText(T);
  const int L = T.GetLength();
  if (s2 > s || s >= L || T[s] == '-' || T[s] == '.') return TRUE;
  // Every change goes through the edit's own typing rules: a repeat count of 0 overwrites.
  auto type = [&](int x) { e->SendMessage(WM_CHAR, (WPARAM)x, 0); };
  auto insert = [&](int x) { e->SendMessage(WM_CHAR, (WPARAM)x, 1); };
  auto left = [&] { e->SendMessage(WM_KEYDOWN, VK_LEFT, 0); };
  auto right = [&] { e->SendMessage(WM_KEYDOWN, VK_RIGHT, 0); };
  // The position set here stands: the arrows add no step of their own on top of it.
  auto settle = [&](int pos) {
    SetPos(pos);
    pUD->iDelta = 0;
  };
  int n = pUD->iPos + pUD->iDelta;
  if (n >= 0 && n <= 9) {
    type('0' + n);
    left();
    e->SetFocus();
    return FALSE;
  }
  int lim = (int)e->GetLimitText() - 1;
  if (lim < L) return TRUE;
  double v = e->GetValue();
  auto chAt = [&](int i) -> wchar_t { return T[i < 0 ? 0 : i]; };
  auto digit = [&](int i) -> int {
    wchar_t ch = chAt(i);
    return (ch >= '0' && ch <= '9') ? (int)(ch - '0') : -1;
  };
  if (n == 10 && ((s == 0 && v > 0) || (s == 1 && v < 0))) {
    if (L < lim) {
      insert('1');
      type('0');
      left();
      settle(0);
    }
    return FALSE;
  }
  const int stop = n == 10 ? 9 : 0;  // carry over nines, borrow over zeros
  int r = s;
  int d = digit(r - 1);
  while (r >= 0 && (d == stop || chAt(r - 1) == '.')) {
    --r;
    d = digit(r - 1);
  }
  // The walk ended on the sign: no digit can take the carry or the borrow.
  if (r >= 0 && d < 0) return TRUE;
  if (n == 10) {
    if (r < 0 && L >= lim) return TRUE;
    for (int p = s; p >= r; --p) {
      if (chAt(p) != '.') {
        type('0');
        left();
      }
      left();
    }
    if (r < 0) {
      insert('1');
      ++r;
    } else {
      type('0' + d + 1);
    }
    for (int i = 0; i < s - r; ++i) right();
    settle(0);
    return FALSE;
  }
  if (r < 0) {
    if (v == 0 && T[0] != '-') {
      e->SetValue(-1);
      e->SetSel(1, 1);
      settle(2);
      return FALSE;
    }
    return TRUE;
  }
  for (int p = s; p >= r; --p) {
    if (chAt(p) != '.') {
      type('9');
      left();
    }
    left();
  }
  type('0' + d - 1);
  for (int i = 0; i < s - r; ++i) right();
  settle(9);
  return FALSE;
}
