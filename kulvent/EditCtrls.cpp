// The integer and string edit controls and the key conventions shared by every edit of the library.
#include "kulvent/EditCtrls.h"

#include <cstdlib>

#include "ui/ui.h"

BOOL KvSwallowStar(CWnd* pEdit, UINT nChar) {
  if (nChar != '*') return FALSE;
  if (CWnd* p = pEdit->GetParent()) p->SendMessage(WM_COPYDATA, 0, 0);
  return TRUE;
}

BOOL KvForwardEditKey(CWnd* pEdit, UINT nChar, UINT nFlags, BOOL bUp) {
  UINT send = 0;
  switch (nChar) {
    case VK_RETURN:
    case VK_DOWN:
      send = VK_DOWN;
      break;
    case VK_UP:
      if (!bUp) return FALSE;
      send = VK_UP;
      break;
    case VK_PRIOR:
    case VK_NEXT:
      send = nChar;
      break;
    case VK_CONTROL:
      // The scan code of Ctrl with or without the extended-key bit tells the right key from the left.
      if (nFlags == 0x1D || nFlags == 0x81D || nFlags == 0x401D)
        send = VK_LEFT;
      else if (nFlags == 0x11D || nFlags == 0x91D || nFlags == 0x411D)
        send = VK_RIGHT;
      else
        return TRUE;
      break;
    default:
      return FALSE;
  }
  if (CWnd* p = pEdit->GetParent()) p->SendMessage(WM_KEYDOWN, send, 0);
  return TRUE;
}

// ------------------------------------------------------------------ CEditInt

BEGIN_MESSAGE_MAP(CEditInt, CWnd)
ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CEditInt::CEditInt() = default;
CEditInt::~CEditInt() = default;

void CEditInt::SetValue(int value) {
  CString s;
  s.Format("%d", value);
  s.TrimLeft();
  m_strLast = s.Left(m_nMaxLen);
  m_nState = 1;
  m_bCheck = 0;
  SetWindowText(m_strLast);
  m_bCheck = 1;
}

int CEditInt::GetValue() {
  CString s;
  GetWindowText(s);
  return atoi(s);
}

void CEditInt::SetValueInt(int value, int maxLen) {
  m_nMaxLen = maxLen;
  SetValue(value);
}

void CEditInt::OnUpdate() {
  if (!m_bCheck) return;
  CString t;
  GetWindowText(t);
  if (t.IsEmpty()) return;
  int s, e;
  GetSel(s, e);
  m_nCaret = s;
  if (s == 0) return;
  if (s > m_nMaxLen) {
    m_nState = 0;
  } else if (t.GetLength() > m_nMaxLen) {
    if (s < t.GetLength()) {
      // The typed character overwrites its right neighbour.
      t.Delete(s, 1);
      m_nState = 1;
      m_bCheck = 0;
      SetWindowText(t);
    }
    m_nState = 0;
  } else {
    m_nState = 1;
  }
}

void CEditInt::OnChange() {
  if (m_nState == 0) {
    m_nState = 1;
    m_bCheck = 0;
    SetWindowText(m_strLast);
  } else if (m_nState == 1) {
    GetWindowText(m_strLast);
    SetSel(m_nCaret, m_nCaret);
    m_bCheck = 1;
  }
}

void CEditInt::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar != 8) {
    if (KvSwallowStar(this, nChar)) return;
    if (nChar != '-' && (nChar < '0' || nChar > '9')) return;
    if (nChar == '-') {
      int s, e;
      GetSel(s, e);
      if (!m_bNegative || m_strLast.Find('-') >= 0 || s != 0) return;
    }
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CEditInt::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (KvForwardEditKey(this, nChar, nFlags)) return;
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ------------------------------------------------------------------ CEditStr

BEGIN_MESSAGE_MAP(CEditStr, CWnd)
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CEditStr::CEditStr() = default;
CEditStr::~CEditStr() = default;

void CEditStr::SetLength(int length) {
  SendMessage(EM_LIMITTEXT, (WPARAM)length);
  m_nMaxLen = length;
}

void CEditStr::SetValue(CString text) {
  text.TrimLeft();
  SetWindowText(text.Left(m_nMaxLen));
}

CString CEditStr::GetValue() {
  CString s;
  GetWindowText(s);
  return s;
}

void CEditStr::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (KvSwallowStar(this, nChar)) return;
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CEditStr::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (KvForwardEditKey(this, nChar, nFlags)) return;
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}
