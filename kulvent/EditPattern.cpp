// The name-mask edit's typing: a name is shown under its mask and edited field by field, and read
// back with its fields padded and its separators removed.
#include <memory>

#include "MaskEditRules.h"
#include "kulvent/NameMask.h"
#include "semvolt/CurBases.h"
#include "semvolt/NameSqPl.h"
#include "ui/ui.h"

BEGIN_MESSAGE_MAP(CEditPattern, CWnd)
ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

int CEditPattern::SetValueTextPattern(bool bPad, CString mask, CString value) {
  m_bShortSq = 0;
  m_bPad = bPad ? 1 : 0;
  m_strValue = value;
  CString d;
  int r = GenMask('?', mask, value, d, m_strSep);
  if (r < 0) return r;
  for (int i = 0; i < m_nFields; ++i) {
    const CString lead = m_aFields[i].strLead;
    if (lead.IsEmpty()) continue;
    const int n = lead.GetLength();
    d.Insert(m_aFields[i].nStart, lead);
    m_aFields[i].nEnd = (unsigned char)(m_aFields[i].nEnd + n);
    for (int j = i + 1; j < m_nFields; ++j) {
      m_aFields[j].nStart = (unsigned char)(m_aFields[j].nStart + n);
      m_aFields[j].nEnd = (unsigned char)(m_aFields[j].nEnd + n);
    }
  }
  m_strShown = d;
  SetValueText(d, d.GetLength());
  return 0;
}

int CEditPattern::SetValueText(CString text, int caretMax) {
  m_nCaretMax = caretMax < 0 ? 0 : caretMax;
  kvmask::SetValid(*this, text);
  return 0;
}

CString CEditPattern::GetValueTextPattern(bool& bIncomplete) {
  bIncomplete = false;
  CString f;
  GetWindowText(f);
  if (!m_bPad && f == m_strShown) return m_strValue;
  std::unique_ptr<CNameSqPl> namer;  // made only for a square field
  for (int i = 0; i < m_nFields; ++i) {
    const MaskField& fl = m_aFields[i];
    const bool last = i == m_nFields - 1;
    if (fl.cLetter == 'T' || (fl.cLetter == 'S' && !last)) continue;
    const int w = fl.nEnd - fl.nStart + 1;
    while (f.GetLength() < fl.nEnd + 1) f += " ";
    CString e = f.Mid(fl.nStart, w);
    if (fl.cLetter == 'Q') {
      if (!namer) namer = std::make_unique<CNameSqPl>(GetCurDB(2), GetCurDB(1));
      int x, y;
      if (!namer->SqName(e, &x, &y)) bIncomplete = true;
      continue;
    }
    if (fl.cLetter == 'P' || fl.cLetter == 'F') continue;
    e.TrimLeft();
    if (fl.cLetter == 'M') e.TrimRight();
    if (e.IsEmpty() && !(fl.cLetter == 'C' && last)) bIncomplete = true;
    if (e.GetLength() < w) {
      if (fl.cLetter == 'M')
        e = CString('0', w - e.GetLength()) + e;
      else
        e += CString(' ', w - e.GetLength());
    }
    f = f.Left(fl.nStart) + e + f.Mid(fl.nEnd + 1);
  }
  f.TrimRight();
  for (int i = 0; i < m_strSep.GetLength(); ++i) f.Remove(m_strSep[i]);
  f.TrimLeft();
  return f;
}

void CEditPattern::OnUpdate() { kvmask::OnUpdate(*this, m_strSep); }

void CEditPattern::OnChange() { kvmask::OnChange(*this); }

void CEditPattern::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (kvmask::CharPasses(*this, nChar)) CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CEditPattern::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (kvmask::KeyPasses(*this, nChar)) CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}
