// An equipment symbol read from its symbol text: records ended by ';', each a letter, one separator
// character and fields separated by ','.
#include "ostevan/Primitiv.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SymbolFields.h"
#include "ui/CDC.h"
#include "ui/CWnd.h"

using namespace ostevan_detail;

namespace {

// Scale factors kept for the life of the process. -1.0 marks a factor not measured yet, so a
// resolution change after the first use is not noticed.
double g_fx = -1.0, g_fy = -1.0;

}  // namespace

// The screen width divided by 1024, measured on the first call: 1920 pixels give 1.875.
double CPrimitiv::ScreenFactorX() {
  if (g_fx == -1.0) g_fx = GetSystemMetrics(SM_CXSCREEN) * 0.0009765625;
  return g_fx;
}

// The same for the height against 768: 1080 pixels give 1.40625.
double CPrimitiv::ScreenFactorY() {
  if (g_fy == -1.0) g_fy = GetSystemMetrics(SM_CYSCREEN) * 0.0013020833333333333;
  return g_fy;
}

CPrimitiv::CPrimitiv(int numfig) : m_nNumfig(numfig), m_pFirst(nullptr), m_pLast(nullptr) {}

// Splits the text into records and builds one element per known letter, in text order. The element
// joins the list before its record is read and the result of Create is not used, so a record that
// cannot be read still leaves an element that GetCount counts.
CPrimitiv::CPrimitiv(int numfig, CString text) : CPrimitiv(numfig) {
  std::string rest(text.GetString(), text.GetByteLength());
  size_t pos = 0;
  while (pos < rest.size()) {
    const char* begin = rest.c_str() + pos;
    const char* end = rest.c_str() + rest.size();
    // An escaped "\;" is stepped over, so a text field may hold a semicolon without ending its
    // record.
    const char* semi = FindSeparator(begin, end, ';');
    if (semi == end) break;  // what follows the last ';' is no record
    std::string record(begin, semi);
    // Moves past the separator: in "P,1,2,0;R..." the ';' stands at 7 and the next record starts
    // at 8.
    pos = semi - rest.c_str() + 1;
    // Two separators in a row give a record without a letter to choose by.
    if (record.empty()) continue;
    char* r = record.data();
    switch (record[0]) {
      case 'P': { auto* e = new CPointIE; Append(e); Create(e, r); break; }
      case 'R': { auto* e = new CRectIE; Append(e); Create(e, r); break; }
      case 'A': { auto* e = new CArcIE; Append(e); Create(e, r); break; }
      case 'S': { auto* e = new CPieIE; Append(e); Create(e, r); break; }
      case 'C': { auto* e = new CChordIE; Append(e); Create(e, r); break; }
      case 'E': { auto* e = new CEllipseIE; Append(e); Create(e, r); break; }
      case 'L': { auto* e = new CLLineIE; Append(e); Create(e, r); break; }
      case 'F': { auto* e = new CFLineIE; Append(e); Create(e, r); break; }
      case 'I': { auto* e = new CTextIE; Append(e); Create(e, r); break; }
      case 'T': { auto* e = new CTextIE1; Append(e); Create(e, r); break; }
      // A record with an unknown letter is dropped and the ones after it are still read.
      default: break;
    }
  }
}

CPrimitiv::~CPrimitiv() {
  for (CElementIE* e = m_pFirst; e;) {
    // The link has to be saved first, because it goes away with the element.
    CElementIE* next = e->m_pNext;
    delete e;
    e = next;
  }
}

// The list takes ownership of the element. Its m_pNext must be null on arrival, since every walk
// over the list stops at null.
void CPrimitiv::Append(CElementIE* element) {
  if (m_pLast)
    m_pLast->m_pNext = element;
  else
    m_pFirst = element;
  m_pLast = element;
}

int CPrimitiv::GetCount() const {
  int n = 0;
  for (CElementIE* e = m_pFirst; e; e = e->m_pNext) ++n;
  return n;
}

// ---- record readers

bool CPrimitiv::Create(CPointIE* e, char* record) {
  Fields f(record);
  int x, y;
  // Next needs a comma after the field, so "P,10,20" yields x = 10 and then fails on 20. That is
  // why the last field of a record is read by LastColor instead.
  if (!f.Int(x) || !f.Int(y)) return false;
  e->Set(x, y, f.LastColor());
  return true;
}

bool CPrimitiv::Create(CRectIE* e, char* record) {
  Fields f(record);
  int x, y, w, h;
  BYTE pw, ps, fs;
  DWORD color, back;
  // The || chain runs left to right, so the order of the calls is the order of the fields. Byte
  // keeps the low eight bits: 300 becomes 44.
  if (!f.Int(x) || !f.Int(y) || !f.Int(w) || !f.Int(h) || !f.Byte(pw) || !f.Byte(ps) || !f.Byte(fs) ||
      !f.Color(color) || !f.Color(back))
    return false;
  // Set runs only after every field has been read, so a failed record leaves the element as it was
  // constructed.
  e->Set(x, y, w, h, pw, ps, fs, color, back, f.LastColor());
  return true;
}

namespace {
// Reads left, top, right, bottom in that order and without sorting them. The box is written only
// when all four were there.
bool ReadBox(Fields& f, RECT& box) {
  int l, t, r, b;
  if (!f.Int(l) || !f.Int(t) || !f.Int(r) || !f.Int(b)) return false;
  box = RECT{l, t, r, b};
  return true;
}
}  // namespace

bool CPrimitiv::Create(CArcIE* e, char* record) {
  Fields f(record);
  RECT box;
  int start, end;
  BYTE pw, ps;
  if (!ReadBox(f, box) || !f.Int(start) || !f.Int(end) || !f.Byte(pw) || !f.Byte(ps)) return false;
  e->Set(&box, start, end, pw, ps, f.LastColor());
  return true;
}

namespace {
// Pies and chords have the same record layout. E only needs a Set with this parameter list.
template <class E>
bool ReadFilledArc(E* e, char* record) {
  Fields f(record);
  RECT box;
  int start, end;
  BYTE pw, ps, fs;
  DWORD color, back;
  if (!ReadBox(f, box) || !f.Int(start) || !f.Int(end) || !f.Byte(pw) || !f.Byte(ps) || !f.Byte(fs) ||
      !f.Color(color) || !f.Color(back))
    return false;
  e->Set(&box, start, end, pw, ps, fs, color, back, f.LastColor());
  return true;
}

// The points after the styles and colours of a polyline record: the first point was read
// before; then dx, dy pairs, the last dy running to the end of the record.
bool ReadOffsets(Fields& f, CLineIE* e, int x0, int y0, bool pointsFollow) {
  e->AddPoint(x0, y0);
  if (!pointsFollow) return true;
  for (;;) {
    int dx;
    // An odd number of values ends here: after "5,5,7" the point from 5,5 stays in the list and
    // the result is false.
    if (!f.Int(dx)) return false;
    std::string dy;
    bool more = f.Next(dy);
    // In "5,5,-3,2" the second dy has no comma after it, so Next fails without moving and Rest
    // takes the 2.
    if (!more) dy = f.Rest();
    if (!e->AddPoint(dx, ToInt(dy))) return false;  // the list holds no more points
    if (!more) return true;
  }
}
}  // namespace

bool CPrimitiv::Create(CPieIE* e, char* record) { return ReadFilledArc(e, record); }
bool CPrimitiv::Create(CChordIE* e, char* record) { return ReadFilledArc(e, record); }

bool CPrimitiv::Create(CEllipseIE* e, char* record) {
  Fields f(record);
  RECT box;
  BYTE pw, ps, fs;
  DWORD color, back;
  if (!ReadBox(f, box) || !f.Byte(pw) || !f.Byte(ps) || !f.Byte(fs) || !f.Color(color) || !f.Color(back))
    return false;
  e->Set(&box, pw, ps, fs, color, back, f.LastColor());
  return true;
}

bool CPrimitiv::Create(CLLineIE* e, char* record) {
  Fields f(record);
  int x0, y0;
  BYTE pw, ps;
  if (!f.Int(x0) || !f.Int(y0) || !f.Byte(pw) || !f.Byte(ps)) return false;
  DWORD color;
  // A polyline of one point ends with its colour.
  bool pointsFollow = f.Color(color);
  // A failed Color does not move the reading position, so LastColor reads the same field again,
  // this time as the end of the record.
  if (!pointsFollow) color = f.LastColor();
  e->Set(pw, ps, color);
  return ReadOffsets(f, e, x0, y0, pointsFollow);
}

bool CPrimitiv::Create(CFLineIE* e, char* record) {
  Fields f(record);
  int x0, y0;
  BYTE pw, ps, fs;
  DWORD color, back, fill;
  if (!f.Int(x0) || !f.Int(y0) || !f.Byte(pw) || !f.Byte(ps) || !f.Byte(fs) || !f.Color(color) || !f.Color(back))
    return false;
  // The fill colour decides here whether points follow; the two colours before it need their
  // commas even in a record of one point.
  bool pointsFollow = f.Color(fill);
  if (!pointsFollow) fill = f.LastColor();
  e->Set(pw, ps, fs, color, back, fill);
  return ReadOffsets(f, e, x0, y0, pointsFollow);
}

bool CPrimitiv::Create(CTextIE* e, char* record) {
  Fields f(record);
  int x, y, height;
  BYTE param;
  CString text;
  // Text takes an escaped "\," as part of the field. More than 254 characters make the whole
  // record fail.
  if (!f.Int(x) || !f.Int(y) || !f.Int(height) || !f.Byte(param) || !f.Text(text)) return false;
  e->Set(x, y, height, param, text, f.LastColor());
  return true;
}

bool CPrimitiv::Create(CTextIE1* e, char* record) {
  Fields f(record);
  RECT box;
  int number;
  CString text;
  if (!ReadBox(f, box) || !f.Int(number) || !f.Text(text)) return false;
  e->Set(&box, number, text, f.LastColor());
  return true;
}

// ---- writing, drawing, measuring

CString CPrimitiv::GetText() {
  // Rebuilt from the elements rather than copied from the source, so records that were skipped on
  // loading do not come back.
  CString s;
  for (CElementIE* e = m_pFirst; e; e = e->m_pNext) s += e->GetText();
  return s;
}

// The scale is in percent, 100 becoming 1.0, and the screen factors are not applied here, unlike
// in the overload with two scales.
void CPrimitiv::Draw(CDC* dc, CPoint at, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) {
  for (CElementIE* e = m_pFirst; e; e = e->m_pNext) e->Draw(dc, at, scale * 0.01, angle, color1, color2, color3);
}

void CPrimitiv::Draw(CDC* dc, CPoint at, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
                     DWORD color3) {
  // On a 1920 by 1080 screen, 100 and 100 become 1.875 and 1.40625. The signs pass through to the
  // elements.
  double sx = scaleX * ScreenFactorX() * 0.01, sy = scaleY * ScreenFactorY() * 0.01;
  for (CElementIE* e = m_pFirst; e; e = e->m_pNext) e->Draw(dc, at, sx, sy, angle, color1, color2, color3);
}

void CPrimitiv::Size(CRect* rect) {
  // Starts from a small square around the symbol centre (100, 100), so a symbol without elements
  // still gets a rectangle that is not empty.
  rect->SetRect(99, 99, 101, 101);
  for (CElementIE* e = m_pFirst; e; e = e->m_pNext) e->Size(rect);
  // The larger reach on either side is used for both, which keeps the result centred: elements
  // from 90 to 130 give w = 30 and a span of 70 to 130.
  int w = std::max(100 - (int)rect->left, (int)rect->right - 100);
  int h = std::max(100 - (int)rect->top, (int)rect->bottom - 100);
  rect->SetRect(100 - w, 100 - h, 100 + w, 100 + h);
}

void CPrimitiv::PrimitiveSize(CRect* box, CRect* extent) {
  // An inverted rectangle lets the first element set all the sides. With no elements it stays
  // inverted, left greater than right.
  extent->SetRect(1000, 1000, -1000, -1000);
  for (CElementIE* e = m_pFirst; e; e = e->m_pNext) e->Size(extent);
  double fx = ScreenFactorX(), fy = ScreenFactorY();
  extent->SetRect((int)(extent->left * fx), (int)(extent->top * fy), (int)(extent->right * fx),
                  (int)(extent->bottom * fy));
  // The whole 200 by 200 symbol field in screen units, cut to whole pixels.
  box->SetRect(0, 0, (int)(200 * fx), (int)(200 * fy));
}

// The same measures as PrimitiveSize but with fractions kept: at a height of 1080 the box bottom
// is 281.25 instead of 281.
void CPrimitiv::PrimitiveSizeF(float* boxLeft, float* boxTop, float* boxRight, float* boxBottom, float* left,
                               float* top, float* right, float* bottom) {
  CRect extent(1000, 1000, -1000, -1000);
  for (CElementIE* e = m_pFirst; e; e = e->m_pNext) e->Size(&extent);
  double fx = ScreenFactorX(), fy = ScreenFactorY();
  *boxLeft = 0;
  *boxTop = 0;
  *boxRight = (float)(200 * fx);
  *boxBottom = (float)(200 * fy);
  *left = (float)(extent.left * fx);
  *top = (float)(extent.top * fy);
  *right = (float)(extent.right * fx);
  *bottom = (float)(extent.bottom * fy);
}

// Returns the number of elements visited, whatever each one wrote. WriteToMidMif writes as many
// rows as this count.
int CPrimitiv::WriteToMif(CStdioFile* file) {
  int n = 0;
  for (CElementIE* e = m_pFirst; e; e = e->m_pNext, ++n) e->WriteToMif(file);
  return n;
}

