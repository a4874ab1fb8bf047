// The old symbol text: records by line named by Cyrillic letters, colours by one-character codes.
#include <cmath>
#include <string>
#include <vector>

#include "SymbolFields.h"
#include "ostevan/Primitiv.h"
#include "system/CodePage.h"

using namespace ostevan_detail;

namespace {

// The first character of a UTF-8 text as a code point (0 for an empty text).
wchar_t FirstChar(const std::string& s, size_t from = 0) {
  size_t i = from;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i >= s.size()) return 0;
  unsigned char c = s[i];
  if (c < 0x80) return c;
  // n is the number of continuation bytes, and the mask below keeps the lead byte's payload. "К"
  // is D0 9A: n = 1, 0xD0 & 0x1F = 0x10, then 0x10 << 6 | 0x1A = 0x41A.
  int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  wchar_t w = c & (0x3F >> n);
  for (int k = 1; k <= n && i + k < s.size(); ++k) w = (w << 6) | (s[i + k] & 0x3F);
  return w;
}

// The n-th character (from 0) of a UTF-8 text.
wchar_t CharAt(const std::string& s, int n) {
  size_t i = 0;
  // Each turn steps over one lead byte and its continuation bytes (10xxxxxx), so n counts letters
  // and not bytes: in a line starting with two Cyrillic letters, character 1 is at byte 2.
  for (int k = 0; k < n && i < s.size(); ++k)
    do ++i;
    while (i < s.size() && ((unsigned char)s[i] & 0xC0) == 0x80);
  return i < s.size() ? FirstChar(s, i) : 0;
}

}  // namespace

DWORD CPrimitiv::ChangeColor(const char* field) {
  switch (FirstChar(field)) {
    case L'1': case L'С': return RGB(0, 0, 255);
    case L'2': case L'З': return RGB(0, 255, 0);
    case L'3': case L'Г': return RGB(179, 12, 0);
    case L'4': case L'К': return RGB(255, 0, 0);
    case L'5': case L'Ф': return RGB(127, 0, 127);
    case L'6': case L'О': return RGB(255, 0, 255);
    case L'7': case L'Б': return RGB(127, 127, 0);
    case L'8': case L'Е': return RGB(127, 127, 127);
    case L'9': case L'Л': return RGB(0, 0, 200);
    case L'Ж': return RGB(255, 255, 0);
    case L'И': return RGB(0, 127, 0);
    case L'Н': return RGB(255, 255, 255);
    case L'Р': return RGB(127, 0, 0);
    case L'Т': return RGB(0, 255, 255);
    case L'У': return RGB(0, 127, 127);
    case L'D': return SYMBOL_COLOR2;
    case L'I': return SYMBOL_COLOR1;
    default: return RGB(0, 0, 0);
  }
}

namespace {

// Whether the bytes are UTF-8 (a text in the Windows-1251 code page with Cyrillic letters is not).
bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // A stray continuation byte gives n = -1, and a sequence cut off by the end of the text fails
    // the length test. In Windows-1251 "КЛ" is CA CB: CA announces one continuation byte, CB isn't
    // one, so the text is rejected. Plain ASCII passes.
    if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) return false;
    for (int k = 1; k <= n; ++k)
      if (((unsigned char)s[i + k] & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

const double kOldRadians = 0.017444444444444446;  // 3.14 / 180, as the old symbols were drawn

// Stops at the first field that isn't a number, leaving the rest of v unset, so callers must
// return without using v.
bool Ints(Fields& f, int* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!f.Int(v[i])) return false;
  return true;
}

}  // namespace

// The readers of the old lines: the fields start after the kind's letter, its variant and a
// separator.
bool CPrimitiv::CreateFromTriangle(CFLineIE* e, char* line) {
  Fields f(line, 3);
  int v[6];
  std::string pen;
  if (!Ints(f, v, 6) || !f.Next(pen)) return false;
  e->Set(1, 0, 6, ChangeColor(pen.c_str()), 0, ChangeColor(f.Rest().c_str()));
  for (int i = 0; i < 3; ++i) e->AddAbsPoint(v[2 * i], v[2 * i + 1]);
  return true;
}

// Reads a start point, a colour and then number pairs until the end marker. At least one pair is
// required, and the marker is looked for after each pair, never between its two numbers.
bool CPrimitiv::CreateFromLine(CLLineIE* e, char* line) {
  Fields f(line, 3);
  int v[2];
  std::string pen;
  if (!Ints(f, v, 2) || !f.Next(pen)) return false;
  e->Set(1, 0, ChangeColor(pen.c_str()));
  e->AddPoint(v[0], v[1]);
  for (;;) {
    int dx, dy;
    if (!f.Int(dx) || !f.Int(dy)) return false;
    if (!e->AddPoint(dx, dy)) return false;
    std::string rest = f.Peek();
    if (FirstChar(rest) == L'К') return true;  // the end marker "КЛ"
  }
}

bool CPrimitiv::CreateFromRect(CRectIE* e, char* line) {
  Fields f(line, 3);
  int v[4];
  if (!Ints(f, v, 4)) return false;
  std::string pen;
  DWORD penColour, fillColour;
  // With two colour fields the first is the pen and the second the fill; with a single one it
  // serves as both.
  if (f.Next(pen)) {
    penColour = ChangeColor(pen.c_str());
    fillColour = ChangeColor(f.Rest().c_str());
  } else {
    penColour = fillColour = ChangeColor(f.Rest().c_str());
  }
  // A negative size is turned into a positive one from the opposite corner: x = 10 with width -4
  // becomes x = 6 with width 4, the same rectangle.
  if (v[2] < 0) {
    v[0] += v[2];
    v[2] = -v[2];
  }
  if (v[3] < 0) {
    v[1] += v[3];
    v[3] = -v[3];
  }
  e->Set(v[0], v[1], v[2], v[3], 1, 0, 6, penColour, 0, fillColour);
  return true;
}

bool CPrimitiv::CreateFromCircle(CArcIE* e, char* line) {
  Fields f(line, 3);
  const wchar_t variant = CharAt(line, 1);
  int v[3];
  if (!Ints(f, v, 3)) return false;
  DWORD colour = ChangeColor(f.Rest().c_str());
  int x = v[0], y = v[1], r = v[2];
  // For variant К the given point is the right end of the circle, otherwise its centre. With x =
  // 100 and r = 20 the box spans 60 to 100 for К and 80 to 120 for the rest.
  RECT box = variant == L'К' ? RECT{x - 2 * r, y - r, x, y + r} : RECT{x - r, y - r, x + r, y + r};
  e->Set(&box, 0, 360, 1, 0, colour);
  return true;
}

bool CPrimitiv::CreateFromWheel(CEllipseIE* e, char* line) {
  Fields f(line, 3);
  int v[3];
  std::string pen;
  if (!Ints(f, v, 3) || !f.Next(pen)) return false;
  RECT box{v[0] - v[2], v[1] - v[2], v[0] + v[2], v[1] + v[2]};
  e->Set(&box, 1, 0, 6, ChangeColor(pen.c_str()), 0, ChangeColor(f.Rest().c_str()));
  return true;
}

bool CPrimitiv::CreateFromArc(CArcIE* e, char* line) {
  Fields f(line, 3);
  const wchar_t variant = CharAt(line, 1);
  int v[5];
  if (!Ints(f, v, 5)) return false;
  DWORD colour = ChangeColor(f.Rest().c_str());
  int cx = v[0], cy = v[1], r = v[2];
  // For variant Г the given point is where the arc starts, so the centre lies one radius back
  // along the start angle: x = 100, r = 20 and angle 0 give cx = 80. Adding 0.5 before the cast
  // rounds a positive coordinate to the nearest unit.
  if (variant == L'Г') {
    cx = (int)(v[0] - r * std::cos(v[3] * kOldRadians) + 0.5);
    cy = (int)(v[1] - r * std::sin(v[3] * kOldRadians) + 0.5);
  }
  RECT box{cx - r, cy - r, cx + r, cy + r};
  e->Set(&box, v[3], v[4], 1, 0, colour);
  return true;
}

bool CPrimitiv::CreateFromSegment(CPieIE* e, char* line) {
  Fields f(line, 3);
  const wchar_t variant = CharAt(line, 1);
  int v[5];
  if (!Ints(f, v, 5)) return false;
  int cx = v[0], cy = v[1], r = v[2];
  DWORD colour;
  // Variant Г takes the rest of the line as its colour; the other variants read it as a field and
  // fail without one. Either way it colours both outline and fill.
  if (variant == L'Г') {
    colour = ChangeColor(f.Rest().c_str());
    cx = (int)(v[0] - r * std::cos(v[3] * kOldRadians) + 0.5);
    cy = (int)(v[1] + r * std::sin(v[3] * kOldRadians) + 0.5);
  } else {
    std::string code;
    if (!f.Next(code)) return false;
    colour = ChangeColor(code.c_str());
  }
  RECT box{cx - r, cy - r, cx + r, cy + r};
  e->Set(&box, v[3], v[4], 1, 0, 6, colour, 0, colour);
  return true;
}

bool CPrimitiv::CreateFromPoint(CPointIE* e, char* line) {
  Fields f(line, 3);
  int v[2];
  if (!Ints(f, v, 2)) return false;
  e->Set(v[0], v[1], ChangeColor(f.Rest().c_str()));
  return true;
}

// Picks the element type by the record's first letter. The element is appended before its line is
// read, so the symbol already holds it when a reader fails, and it must not be deleted here. An
// unknown letter appends nothing.
bool CPrimitiv::AddElementOld(CString text) {
  std::string line(text.GetString(), text.GetByteLength());
  switch (CharAt(line, 0)) {
    case L'Т': { auto* e = new CFLineIE; Append(e); return CreateFromTriangle(e, line.data()); }
    case L'В': { auto* e = new CLLineIE; Append(e); return CreateFromLine(e, line.data()); }
    case L'Р':
    case L'Ш': { auto* e = new CRectIE; Append(e); return CreateFromRect(e, line.data()); }
    case L'О': { auto* e = new CArcIE; Append(e); return CreateFromCircle(e, line.data()); }
    case L'К': { auto* e = new CEllipseIE; Append(e); return CreateFromWheel(e, line.data()); }
    case L'Д': { auto* e = new CArcIE; Append(e); return CreateFromArc(e, line.data()); }
    case L'С': { auto* e = new CPieIE; Append(e); return CreateFromSegment(e, line.data()); }
    case L'Ж': { auto* e = new CPointIE; Append(e); return CreateFromPoint(e, line.data()); }
    default: return false;
  }
}

// Turns a whole old symbol text into the current form: bytes are brought to UTF-8, separators
// unified, lines split and polylines rejoined before AddElementOld reads each record. A bad record
// sets the error flag but doesn't stop the rest, so the returned text can be partial.
CString PrimitivConvertor(CString text, bool* pError) {
  std::string s(text.GetString(), text.GetByteLength());
  // This must come first, since the record letters and the end marker are compared as UTF-8.
  if (!IsUtf8(s)) s = ulm::FromCodePage(s, 1251);
  std::string cleaned;
  for (char c : s) {
    if (c == ' ') continue;
    cleaned += c == ';' ? ',' : c;
  }
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < cleaned.size()) {
    size_t end = cleaned.find_first_of("\r\n", at);
    if (end == std::string::npos) end = cleaned.size();
    // CR LF leaves an empty stretch between its two characters, which is dropped like any blank
    // line.
    if (end > at) lines.push_back(cleaned.substr(at, end - at));
    at = end + 1;
  }
  if (pError) *pError = false;
  CPrimitiv symbol(0);
  const std::string marker = "КЛ";
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string record = lines[i];
    if (CharAt(record, 0) == L'В') {
      // A polyline may run over several lines, so they are joined with commas until the marker
      // appears: "5,0" followed by "КЛ" becomes "5,0,КЛ". Without a marker all remaining lines are
      // absorbed into this record.
      while (record.find(marker) == std::string::npos && i + 1 < lines.size()) {
        if (record.back() != ',') record += ',';
        record += lines[++i];
      }
    }
    // The record is added before pError is tested, so a null pError loses just the report.
    if (!symbol.AddElementOld(CString(record.c_str())) && pError) *pError = true;
  }
  return symbol.GetText();
}
