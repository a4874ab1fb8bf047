// The editing rules of the field-by-field edits (the name-mask edit and the exponent edit): fixed
// texts cannot be typed over, a field inserts while it has room and overwrites when full, deleting
// closes the gap inside the field, and the caret jumps over separators and fixed texts. Both edits
// keep the same editing members; the rules are written once over them.
#pragma once

#include <cctype>

#include "kulvent/NameMask.h"
#include "ui/ui.h"

namespace kvmask {

// The entry whose places hold pos, or -1.
inline int EntryAt(const MaskField* fields, int count, int pos) {
  for (int i = 0; i < count; ++i)
    if (fields[i].nStart <= pos && pos <= fields[i].nEnd) return i;
  return -1;
}

inline CString PadTo(CString s, int n) {
  while (s.GetLength() < n) s += " ";
  return s;
}

// Adds an entry to a field table of at most 20 entries; false when it is full.
inline bool AddField(MaskField* fields, unsigned char& count, char type, char letter, int start, int width,
                     const CString& lead = CString()) {
  if (count >= 20) return false;
  MaskField& f = fields[count++];
  f.cType = type;
  f.cLetter = letter;
  f.nStart = (unsigned char)start;
  f.nEnd = (unsigned char)(start + width - 1);
  f.strLead = lead;
  return true;
}

// Shows a text set by the program as the last valid one (an empty text leaves the window as it is).
template <class E>
void SetValid(E& e, CString text) {
  e.m_nState = 0;
  e.m_strLast.Empty();
  if (!text.IsEmpty()) {
    text.TrimRight();
    e.m_strLast = text;
    e.m_nState = 1;
    e.m_bCheck = 0;
    e.SetWindowText(text);
  }
  e.m_bCheck = 1;
}

// Shows a corrected text: the following EN_CHANGE of that text accepts it.
template <class E>
void Show(E& e, const CString& text) {
  e.m_nState = 1;
  e.m_bCheck = 0;
  e.SetWindowText(text);
  e.SetSel(e.m_nCaret, e.m_nCaret);
}

// EN_UPDATE: the new text is checked against the last valid one and corrected.
template <class E>
void OnUpdate(E& e, const CString& seps) {
  if (!e.m_bCheck) return;
  CString t;
  e.GetWindowText(t);
  if (t.IsEmpty()) return;
  int c, ce;
  e.GetSel(c, ce);
  const CString& v = e.m_strLast;
  const MaskField* fl = e.m_aFields;
  const int nf = e.m_nFields;
  if (t.GetLength() > v.GetLength() + 1) {
    // A pasted text: the last valid one comes back.
    e.m_nCaret = c;
    e.m_nState = 0;
    return;
  }
  e.m_nCaret = c;
  if (t.GetLength() < v.GetLength()) {
    int i = EntryAt(fl, nf, c);
    if (i < 0) {
      Show(e, v);
      return;
    }
    const MaskField& f = fl[i];
    const bool last = i == nf - 1;
    CString n = PadTo(v, f.nEnd + 1);
    if (f.cType == 'T') {
      e.m_nState = 0;
      return;
    }
    if (f.cType == 'S') {
      if (last)
        n = n.Left(c);
      else
        n.SetAt(c, i == 0 ? '0' : '+');
    } else {
      const char fill = f.cType == '_' ? '_' : ' ';
      if (last)
        n = n.Left(c) + n.Mid(c + 1) + CString(fill);
      else
        n = n.Left(c) + n.Mid(c + 1, f.nEnd - c) + CString(fill) + n.Mid(f.nEnd + 1);
    }
    n.TrimRight();
    Show(e, n);
    return;
  }
  if (c > e.m_nCaretMax) {
    e.m_nState = 0;
    return;
  }
  if (c <= 0) return;
  const wchar_t ch = t[c - 1];
  if (seps.Find(ch) >= 0) c = std::min(c + 1, t.GetLength());
  int i = EntryAt(fl, nf, c - 1);
  CString n;
  if (i < 0) {
    n = v;
  } else {
    const MaskField& f = fl[i];
    if (f.cType == 'T') {
      e.m_nState = 0;
      return;
    }
    const int w = f.nEnd - f.nStart + 1;
    CString vv = PadTo(v, f.nEnd + 1);
    CString field = vv.Mid(f.nStart, w);
    CString trimmed = field;
    trimmed.TrimRight();
    const int at = c - 1 - f.nStart;
    n = vv.Left(c - 1) + CString(ch);
    if (trimmed.GetLength() < w)
      n += field.Mid(at, w - at - 1);  // room in the field: the rest moves right, its last place drops
    else
      n += field.Mid(at + 1);  // a full field: the typed character overwrites
    if (i != nf - 1) n += vv.Mid(f.nEnd + 1);
  }
  int q = std::min(c + 1, e.m_nCaretMax);
  if (q >= 1 && q - 1 < n.GetLength() && seps.Find(n[q - 1]) >= 0) {
    ++q;
    if (n.GetLength() < q) n += " ";
    e.m_nCaret = q - 1;
  }
  int j = q >= 1 ? EntryAt(fl, nf, q - 1) : -1;
  if (j >= 0 && fl[j].cType == 'T') {
    q = fl[j].nEnd + (q - fl[j].nStart) + 1;
    if (n.GetLength() < q) n = PadTo(n, q);
    e.m_nCaret = q - 1;
  }
  Show(e, n);
}

// EN_CHANGE: a refused text is undone, an accepted one becomes the last valid text.
template <class E>
void OnChange(E& e) {
  if (e.m_nState == 0) {
    e.m_nState = 1;
    e.m_bCheck = 0;
    e.SetWindowText(e.m_strLast);
  } else if (e.m_nState == 1) {
    e.GetWindowText(e.m_strLast);
    e.SetSel(e.m_nCaret, e.m_nCaret);
    e.m_bCheck = 1;
  } else {
    e.m_nSpare = 0;
  }
}

// WM_CHAR: TRUE when the character may be typed.
template <class E>
bool CharPasses(E& e, UINT nChar) {
  e.m_nLastKey = (int)nChar;
  int s, x;
  e.GetSel(s, x);
  if (nChar == 8) return x - s <= 1;
  int i = EntryAt(e.m_aFields, e.m_nFields, s);
  if (i < 0) return true;
  if (e.m_aFields[i].cType == '#') return nChar < 128 && std::isdigit((int)nChar);
  if (e.m_aFields[i].cType == 'S') return nChar == '-' || nChar == '+';
  return true;
}

// WM_KEYDOWN: TRUE when the key gets the edit's own processing. No key goes to the parent.
template <class E>
bool KeyPasses(E& e, UINT nChar) {
  e.m_nLastKey = (int)nChar;
  if (nChar == VK_CONTROL) return false;
  if (nChar == VK_DELETE) {
    int s, x;
    e.GetSel(s, x);
    return x - s < 2;
  }
  return true;
}

}  // namespace kvmask
