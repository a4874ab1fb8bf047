// Name masks: parsing, composing and reading names against a mask, and the order-number look-ups.
#include "kulvent/NameMask.h"

#include <cstdlib>
#include <functional>
#include <memory>

#include "MaskEditRules.h"
#include "core/MessageBox.h"
#include "db/CDBException.h"
#include "db/CFieldExchange.h"
#include "semvolt/CurBases.h"
#include "semvolt/NameSqPl.h"
#include "ui/ui.h"

namespace {

// A field text counts as a number when it reads as one or ends with "0".
bool IsNumber(const CString& s) {
  // atoi gives 0 both for zero and for text that is no number, so the last character settles zero:
  // "000" counts, "ab" does not. Reading stops at the first non-digit, so "12a" counts too.
  return atoi(s) != 0 || s.Right(1) == "0";
}

CString Repeat(const char* ch, int n) {
  CString s;
  for (int i = 0; i < n; i++) s += ch;
  return s;
}

// The two-digit width of a field form "@Lnn": -1 when the form is too short, else the width.
int FieldWidth(const CString& rest) {
  if (rest.GetLength() < 4) return -1;
  return atoi(rest.Mid(2, 2));
}

}  // namespace

// ------------------------------------------------------------------ look-ups

CNumOrderOfType::CNumOrderOfType(CDatabNet* base) : CRecordNet(base, "NumOrderOfType") {
  m_nFields = 1;
}

CString CNumOrderOfType::GetDefaultConnect() {
  return "";
}

CString CNumOrderOfType::GetDefaultSQL() {
  return "[NumOrderOfType]";
}

void CNumOrderOfType::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMORDER]", m_NUMORDER);
  // The parameters go in the order of the question marks: IsNodeNameUsed binds the text alone,
  // GetNumOrderOfType the text and then the mask number.
  if (m_nParams >= 1) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Text(pFX, "[TextParam]", m_strTextParam, 255);
    if (m_nParams >= 2) RFX_Long(pFX, "[MaskParam]", m_nMaskParam);
  }
}

// Gives the largest order number in use among names that start with prefix and whose node type has
// this mask, 0 when there is none, or -13 on failure. start counts from 1, as Mid does. With names
// AB-007 and AB-012, prefix AB- at start 4 and width 3 gives 12.
int GetNumOrderOfType(CDatabNet* base, int start, int width, CString prefix, int numMask) {
  const char* kError = "Ошибка при выполнении запроса [NumOrderOfType]";
  if (!base) {
    AfxShowMessageBox(nullptr, kError, "", MB_SETFOREGROUND | MB_ICONERROR);
    return -13;
  }
  // The prefix and the mask number are bound: a name may hold any character.
  CString sql;
  sql.Format(
      "SELECT TOP 1 CLng(Mid([NAMENODE],%d,%d)) AS NUMORDER FROM NODE INNER JOIN corresp ON NODE.TYPENODE = "
      "corresp.TYPENODE WHERE (((Mid([NAMENODE],1,%d-1))=?) AND ((corresp.NUMMASK)=?)) ORDER BY "
      "CLng(Mid([NAMENODE],%d,%d)) DESC",
      start, width, start, start, width);
  CNumOrderOfType rs(base);
  rs.m_nParams = 2;
  rs.m_strTextParam = prefix;
  rs.m_nMaskParam = numMask;
  int result = 0;
  // The database's refusal is shown here, with the query's name, and the look-up fails: an order
  // number counted from nothing would name a node as if the base held none.
  rs.m_blok.m_bQuiet = 1;
  try {
    if (rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) {
      if (!rs.m_blok.m_strError.IsEmpty())
        AfxShowMessageBox(nullptr, CString(kError) + " -> " + rs.m_blok.m_strError, "",
                          MB_SETFOREGROUND | MB_ICONERROR);
      result = -13;
    } else if (!rs.IsEOF()) {
      result = rs.m_NUMORDER;
    }
  } catch (CDBException* e) {
    AfxShowMessageBox(nullptr, CString(kError) + " -> " + e->m_strError, "", MB_SETFOREGROUND | MB_ICONERROR);
    e->Delete();
    result = -13;
  }
  rs.Close();
  return result;
}

BOOL IsNodeNameUsed(CDatabNet* base, CString name) {
  if (!base) return FALSE;
  CNumOrderOfType rs(base);
  rs.m_nParams = 1;
  rs.m_strTextParam = name;
  BOOL used = FALSE;
  try {
    rs.OpenNet("SELECT node.NUMNODE FROM node WHERE (node.NAMENODE=?)", CRecordset::readOnly, "",
               CRecordset::forwardOnly);
    used = rs.IsOpen() && !rs.IsEOF();
  } catch (CDBException* e) {
    e->Delete();
  }
  rs.Close();
  return used;
}

// ------------------------------------------------------------------ the mask edit's operations

CEditPattern::CEditPattern() = default;
CEditPattern::~CEditPattern() = default;

CString CEditPattern::SquareName() {
  CNameSqPl namer(GetCurDB(2), GetCurDB(1));
  if (CNameSqPl::IsPlanshet()) return namer.NameSq(m_nSqX, m_nSqY);
  CString x, y;
  x.Format("%d", m_nSqX);
  y.Format("%d", m_nSqY);
  // Both numbers get one common width, so the joined text divides in the middle: 7 and 112 give
  // "007112". m_bShortSq is set when that width is below GetSQNameLen, which can happen only
  // without m_bPad, and it is not cleared here.
  int n = std::max(2, std::max(x.GetLength(), y.GetLength()));
  if (m_bPad) n = std::max(n, CNameSqPl::GetSQNameLen());
  if (n < CNameSqPl::GetSQNameLen()) m_bShortSq = 1;
  while (x.GetLength() < n) x = "0" + x;
  while (y.GetLength() < n) y = "0" + y;
  return x + y;
}

// Walks the mask once, filling display, seps and the shared field table. An empty value composes a
// new name; otherwise the value is read against the mask. The result is 0 at the mask's end, or
// the width of the field where stop is met. -1 means the value does not fit, -23 that the order
// number look-up failed, and -13 covers a bad mask, a full table or an order number too long.
int CEditPattern::GenMask(char stop, CString mask, CString value, CString& display, CString& seps) {
  m_nFields = 0;
  display.Empty();
  seps.Empty();
  if (mask.IsEmpty()) return -13;
  CString rest = mask;
  const bool compose = value.IsEmpty();
  auto addEntry = [&](char type, char letter, int start, int width, const CString& lead) {
    return kvmask::AddField(m_aFields, m_nFields, type, letter, start, width, lead);
  };
  for (;;) {
    // Separators stand in display but not in value, so a place in value is the display length less
    // p. For mask "@C02@Z-@N02" and value "AB07", display is "AB-" when N is reached, and 3 - 1 =
    // 2 finds "07".
    int p = seps.GetLength();
    int k = rest.Find('@');
    bool last = k < 0;
    if (last) k = rest.GetLength();
    if (k > 0) {
      int start = display.GetLength();
      CString fixed = rest.Left(k);
      if (compose) {
        display += fixed;
      } else {
        int q = std::max(0, display.GetLength() - p);
        if (value.GetLength() < q + k) return -1;
        CString chunk = value.Mid(q, k);
        display += chunk;
        if (chunk != fixed) return -1;
      }
      if (!addEntry('T', 'T', start, k, "")) return -13;
    }
    if (last) return 0;
    rest = rest.Mid(k);
    if (rest.GetLength() < 2) return -13;
    char letter = (char)rest[1];
    int start = display.GetLength();
    int q = std::max(0, display.GetLength() - p);
    CString text, lead;
    char type;
    int width, form;
    switch (letter) {
      case 'Q':
      case 'P':
      case 'F': {
        type = '&';
        form = 2;
        CString r = letter == 'Q' ? SquareName() : letter == 'P' ? m_strP : m_strF;
        width = r.GetLength();
        if (compose) {
          text = r;
        } else {
          // When the value lacks the leading blanks of the Q or P text, they are kept in lead and
          // the width shrinks: two blanks and "12" against the value "12A" give width 2.
          CString rt = r;
          rt.TrimLeft();
          if (letter != 'F' && rt != r && value.Find(rt, q) >= 0 && value.Mid(q, r.GetLength() - rt.GetLength()) != r.Left(r.GetLength() - rt.GetLength())) {
            lead = r.Left(r.GetLength() - rt.GetLength());
            width = rt.GetLength();
          }
          text = value.Mid(q, width);
        }
        break;
      }
      case 'C':
      case 'O':
      case 'N':
      case 'M':
      case 'W': {
        form = 4;
        width = FieldWidth(rest);
        if (width < 1) return -13;
        // The type is what the edit rules test: T cannot be edited, # takes digits only, and _ is
        // refilled with an underscore after a deletion.
        type = letter == 'C' ? '&' : letter == 'O' ? 'T' : letter == 'W' ? '_' : '#';
        if (compose) {
          if (letter == 'O') {
            int n = GetNumOrderOfType(m_pDatab, display.GetLength() + 1, width, display, m_nNumMask);
            if (n < 0) return -23;
            // Counting goes on from the largest number until the padded name is free: after 12
            // with width 3 come "013", "014" and so on. The width is checked before padding, so
            // 1000 ends the search.
            do {
              ++n;
              text.Format("%d", n);
              if (text.GetLength() > width) return -13;
              while (text.GetLength() < width) text = "0" + text;
            } while (IsNodeNameUsed(m_pDatab, display + text));
          } else {
            text = Repeat(letter == 'W' ? "_" : " ", width);
          }
        } else {
          text = value.Mid(q, width);
          if (letter == 'O') {
            // With m_bPad a short number is completed, "7" becoming "007" at width 3; without it
            // the text must already read as a number.
            if (m_bPad) {
              text.Trim();
              while (text.GetLength() < width) text = "0" + text;
            } else if (!IsNumber(text)) {
              return -1;
            }
          } else if (letter == 'N' || letter == 'M') {
            if (!m_bPad && !IsNumber(text)) return -1;
          }
          while (text.GetLength() < width) text += letter == 'W' ? "_" : " ";
        }
        break;
      }
      case 'S': {
        type = 'S';
        form = 2;
        width = 1;
        if (compose) {
          text = "0";
        } else {
          CString c = value.Mid(q, 1);
          if (c == "-")
            text = "-";
          else if (c == "0" || c == "+")
            text = "0";
          else
            return -1;
        }
        break;
      }
      case 'Z': {
        if (rest.GetLength() < 3) return -13;
        type = 'T';
        form = 3;
        width = 1;
        text = rest.Mid(2, 1);
        seps += text;
        break;
      }
      default:
        return -13;
    }
    display += text;
    // The test comes before the table entry, so the stop field is the last text in display and has
    // no entry of its own.
    if (letter == stop) return width;
    rest = rest.Mid(form);
    if (!addEntry(type, letter, start, width, lead)) return -13;
  }
}

// No field has the letter ?, so the walk does not stop early, and a match leaves m_aFields and
// m_strSep filled for the whole mask. An empty value is composed, not tested.
int CEditPattern::TestValuePattern(CString mask, CString value) {
  CString display;
  return GenMask('?', mask, value, display, m_strSep);
}

// Extracts the text of one field. GenMask refills m_aFields on the way and stops at the letter, so
// after a success the table holds just the entries before it. Failures of GenMask come back as
// -13.
int CEditPattern::GetCodSQ(CString mask, CString value, char letter, CString& out) {
  out.Empty();
  if (mask.Find(CString("@") + letter) < 0) return -13;
  CString display, seps;
  int n = GenMask(letter, mask, value, display, seps);
  if (n < 1) return -13;
  out = display.Right(n);
  return 0;
}

int CEditPattern::SetCodSQ(CString mask, char letter, CString text, CString& target) {
  if (mask.Find(CString("@") + letter) < 0) return -13;
  CString display, seps;
  int n = GenMask(letter, mask, target, display, seps);
  if (n < 1) return -13;
  display.TrimRight();
  // The place in target of the last filled character, separators not counted. The text is written
  // so as to end there: for "@C02@Z-@N03" and target "AB007", last is 6 - 1 - 1 = 4, and "12"
  // gives "AB012".
  int last = display.GetLength() - seps.GetLength() - 1;
  int first = last - text.GetLength() + 1;
  for (int i = 0; i < text.GetLength(); i++) {
    int at = first + i;
    if (at >= 0 && at < target.GetLength()) target.SetAt(at, text[i]);
  }
  return 0;
}

namespace {

// Walks a mask without a field table: fixed texts are copied into out, each field goes to
// field(letter, width, out) (width 0 for the letters without one; Z fields add nothing). -13 for a
// bad form or letter, else the first nonzero result of field, else 0.
int WalkMask(CString mask, CString& out, const std::function<int(char, int, CString&)>& field) {
  out.Empty();
  if (mask.IsEmpty()) return -13;
  CString rest = mask;
  for (;;) {
    int k = rest.Find('@');
    if (k < 0) {
      out += rest;
      return 0;
    }
    out += rest.Left(k);
    rest = rest.Mid(k);
    if (rest.GetLength() < 2) return -13;
    char letter = (char)rest[1];
    int width = 0, form = 2;
    switch (letter) {
      case 'Q':
      case 'P':
      case 'F':
      case 'S':
        break;
      case 'Z':
        if (rest.GetLength() < 3) return -13;
        form = 3;
        break;
      case 'C':
      case 'O':
      case 'N':
      case 'M':
      case 'W':
        width = FieldWidth(rest);
        if (width < 1) return -13;
        form = 4;
        break;
      default:
        return -13;
    }
    if (letter != 'Z') {
      if (int r = field(letter, width, out)) return r;
    }
    rest = rest.Mid(form);
  }
}

}  // namespace

// Composes a name much as GenMask does from an empty value, but leaves out the separators and does
// not touch the field table. An order number too long gives -14 here, not -13.
int CEditPattern::InitValueSys(CString mask, CString& out) {
  return WalkMask(mask, out, [this](char letter, int width, CString& out) -> int {
    switch (letter) {
      case 'Q': {
        CNameSqPl namer(GetCurDB(2), GetCurDB(1));
        out += namer.NameSq(m_nSqX, m_nSqY);
        return 0;
      }
      case 'P':
        out += m_strP;
        return 0;
      case 'F':
        out += m_strF;
        return 0;
      case 'S':
        out += "0";
        return 0;
      case 'O': {
        // The next free number after the largest in use, as a name not yet taken.
        int n = GetNumOrderOfType(m_pDatab, out.GetLength() + 1, width, out, m_nNumMask);
        if (n < 0) return -23;
        CString text;
        do {
          ++n;
          text.Format("%d", n);
          if (text.GetLength() > width) return -14;
          while (text.GetLength() < width) text = "0" + text;
        } while (IsNodeNameUsed(m_pDatab, out + text));
        out += text;
        return 0;
      }
      default:
        out += Repeat(letter == 'W' ? "_" : " ", width);
        return 0;
    }
  });
}

// Composes a pattern from the given texts without a database: the order number, too, becomes a run
// of the fill character. The unnamed parameters are not read.
int InitValueSys0(CString mask, CString square, CString p, CString f, int, char, const char* fill, CString& out) {
  // The third character of fill is used. Testing them in turn stops at the terminator, so a null
  // or shorter string gives x; "ab#" turns "@N03" into "###".
  const char ch[2] = {fill && fill[0] && fill[1] && fill[2] ? fill[2] : 'x', 0};
  return WalkMask(mask, out, [&](char letter, int width, CString& out) -> int {
    switch (letter) {
      case 'Q':
        out += square;
        break;
      case 'P':
        out += p;
        break;
      case 'F':
        out += f;
        break;
      case 'S':
        out += "0";
        break;
      default:
        out += Repeat(ch, width);
    }
    return 0;
  });
}
