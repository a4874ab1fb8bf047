// Caches of the scheme-drawing rights, fonts, label lists, special lines, scheme types, equipment
// kinds, equipment states and equipment.
#include "jentrup/TypeCaches.h"

#include <cstring>

#include "CacheSlots.h"
#include "jentrup/LineInfo.h"
#include "jentrup/Options.h"
#include "ui/CDC.h"

using namespace jentrup_detail;

// ---- scheme-drawing rights

CTPDrawInfo::CTPDrawInfo(CDatabNet* pDB, int nOpenMode) : m_set(pDB, "TPDraw") { sOpen(&m_set, nOpenMode); }

CTPDrawInfo::~CTPDrawInfo() { m_set.Close(); }

namespace {
// Kind 3 with topo 5 also covers the rows of kind 35, so one query returns both. SetTrosk repeats
// this rule when it looks up single rows, and the two must agree.
CString TroskFilter(BYTE vidobj, BYTE type, BYTE topo) {
  CString f;
  if (vidobj == 3 && topo == 5)
    f.Format("(VIDOBJ=3 OR VIDOBJ=35) AND TYPE=%d", type);
  else
    f.Format("VIDOBJ=%d AND TYPE=%d", vidobj, type);
  return f;
}
}  // namespace

// An entry counts only when its own code equals its index; this is how real rows are told from the
// gaps in the array.
int CTPDrawInfo::IsValid(const CTPDrawArray& a, BYTE typtrosk) {
  return typtrosk < a.GetSize() && a[typtrosk].TYPTROSK == typtrosk ? 1 : 0;
}

// Fills out so that each row stands at the index of its TYPTROSK. A row with code 6 in a shorter
// array grows it to 7 entries, and of two rows with one code the later stays.
void CTPDrawInfo::GetTrosk(CTPDrawArray& out, BYTE vidobj, BYTE type, BYTE topo) {
  out.RemoveAll();
  sTPDrawSet placeholder;
  placeholder.TYPTROSK = 255;
  // Added before anything can fail, so callers get at least one entry. Its code 255 does not match
  // index 0, so IsValid rejects it.
  out.Add(placeholder);
  if (!m_set.IsOpen()) return;
  m_set.m_strFilter = TroskFilter(vidobj, type, topo);
  if (m_set.RequeryNet() != 1) return;
  for (; !m_set.IsEOF(); m_set.MoveNext()) {
    sTPDrawSet s;
    s.VIDOBJ = m_set.m_VIDOBJ;
    s.TYPTROSK = m_set.m_TYPTROSK;
    s.MAYSWITCH = m_set.m_MAYSWITCH;
    s.MAYEDGE = m_set.m_MAYEDGE;
    s.MAYPGROUP = m_set.m_MAYPGROUP;
    out.SetAtGrow(s.TYPTROSK, s);
  }
}

// Makes the table agree with the array in two passes: rows without a valid entry are deleted, then
// each valid entry is updated or added. Passing an empty array therefore deletes all matching
// rows.
void CTPDrawInfo::SetTrosk(CTPDrawArray& in, BYTE vidobj, BYTE type, BYTE topo) {
  if (!m_set.IsOpen()) return;
  m_set.m_strFilter = TroskFilter(vidobj, type, topo);
  if (m_set.RequeryNet() != 1) return;
  for (; !m_set.IsEOF(); m_set.MoveNext())
    if (!IsValid(in, m_set.m_TYPTROSK)) m_set.DeleteNet();
  for (int i = 0; i < in.GetSize(); ++i) {
    // Skips the placeholder and the gaps, by the same rule as IsValid.
    if (in[i].TYPTROSK != i) continue;
    CString f;
    if (vidobj == 3 && topo == 5)
      f.Format("(VIDOBJ=3 OR VIDOBJ=35) AND TYPE=%d AND TYPTROSK=%d", type, i);
    else
      f.Format("VIDOBJ=%d AND TYPE=%d AND TYPTROSK=%d", vidobj, type, i);
    // The filter is narrowed to a single code, so an empty result means the row has to be added.
    m_set.m_strFilter = f;
    if (m_set.RequeryNet() != 1) continue;
    if (m_set.IsEOF()) {
      m_set.AddNew();
      // VIDOBJ comes from the entry and not from the parameter, because the wide filter can bring
      // in rows of kind 35 beside kind 3. Existing rows keep their key fields.
      m_set.m_VIDOBJ = in[i].VIDOBJ;
      m_set.m_TYPE = type;
      m_set.m_TYPTROSK = (BYTE)i;
    } else {
      m_set.Edit();
    }
    m_set.m_MAYSWITCH = in[i].MAYSWITCH;
    m_set.m_MAYEDGE = in[i].MAYEDGE;
    m_set.m_MAYPGROUP = in[i].MAYPGROUP;
    m_set.UpdateNet(0);
  }
}

// ---- fonts

CTPFontInfo::CTPFontInfo(CDatabNet* pDB, CDatabNet* pDB2, bool bClose, int nOpenMode)
    : m_bCharset(0), m_nCount(0), m_bSecondBase(0), m_set(pDB, "TPFont"), m_set2(pDB2, pDB2 ? "TPFont" : "") {
  m_slots.resize(1);
  // The code 255 keeps slot 0 from passing as font 0 until such a font is stored.
  m_slots[0].NUMFONT = 255;
  m_bSecondBase = pDB2 && pDB2 != pDB && pDB2->isTable("TPName") >= 0;
  // The first base has to be read first, as clashes are settled in its favour. If it cannot be
  // opened, the second is not read either.
  if (!Read(m_set, nOpenMode, bClose, 0)) return;
  if (m_bSecondBase) Read(m_set2, nOpenMode, bClose, 1);
}

bool CTPFontInfo::Read(CTPFont& set, int nOpenMode, bool bClose, BYTE source) {
  if (!OpenCache(set, "NUMFONT", nOpenMode)) return false;
  m_bCharset = set.m_bCHARSET;
  // The slot count left by the first base. Checking against it keeps fonts of the second base
  // stored in slots beyond it from being taken for first-base fonts.
  int firstCount = m_nCount;
  // Clashing fonts wait until all rows are read, so that none of them takes a code which a later
  // row holds by right.
  std::vector<sTPFontSet> moved;  // second-base fonts whose code the first base holds
  for (; !set.IsEOF(); set.MoveNext()) {
    sTPFontSet s;
    s.NUMFONT = set.m_NUMFONT;
    s.NAMFONT = set.m_NAMFONT;
    s.FONTSTYLE = set.m_FONTSTYLE;
    s.CHARSET = set.m_bCHARSET ? set.m_CHARSET : 204;
    s.SOURCEBASE = source;
    if (source == 1 && ValidAt(m_slots, firstCount, s.NUMFONT, &sTPFontSet::NUMFONT))
      moved.push_back(s);
    else
      StoreAt(m_slots, s.NUMFONT, s);
  }
  // A colliding font moves 100 codes on, to the first code from there that no font holds.
  for (sTPFontSet& s : moved) {
    // Font 200 starts at (200 + 100) % 256 = 44 and tries 45, 46 and so on, wrapping after 255. If
    // all 256 codes are held the font is left out.
    for (int k = 0; k < 256; ++k) {
      int c = (s.NUMFONT + 100 + k) % 256;
      if ((size_t)c >= m_slots.size() || !m_slots[c].filled) {
        // The record must carry its new code, or it would not match its slot. Anyone using this
        // font has to go by the new code too.
        s.NUMFONT = (BYTE)c;
        StoreAt(m_slots, c, s);
        break;
      }
    }
  }
  if (bClose) set.Close();
  // Set only after the moved fonts are stored, so the count covers them as well.
  m_nCount = (int)m_slots.size();
  return true;
}

CTPFontInfo::~CTPFontInfo() {
  m_set.Close();
  m_set2.Close();
}

int CTPFontInfo::IsValid(BYTE code) const { return ValidAt(m_slots, m_nCount, code, &sTPFontSet::NUMFONT); }

// The caller sets NUMFONT first; a code without a font returns 0 and leaves the record as it was.
int CTPFontInfo::GetObjectA(sTPFontSet* p) const {
  if (!IsValid(p->NUMFONT)) return 0;
  *p = m_slots[p->NUMFONT];
  return 1;
}

void CTPFontInfo::Preview(CDC* dc, CRect r, BYTE code, CString text) {
  if (!IsValid(code)) return;
  const sTPFontSet& s = m_slots[code];
  LOGFONT lf;
  std::memset(&lf, 0, sizeof lf);
  GetOptions3((int*)&lf.lfHeight);
  // Style 1 is plain, 2 bold, 3 italic, and any other value is both bold and italic.
  lf.lfWeight = (s.FONTSTYLE == 1 || s.FONTSTYLE == 3) ? 400 : 700;
  lf.lfItalic = (s.FONTSTYLE == 1 || s.FONTSTYLE == 2) ? 0 : 255;
  lf.lfCharSet = s.CHARSET;
  // strncpy adds no end mark when the name fills all 31 characters; the zeroed structure supplies
  // it.
  std::strncpy(lf.lfFaceName, s.NAMFONT.GetString(), LF_FACESIZE - 1);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = dc->SelectObject(&font);
  dc->DrawText(text, &r, DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS);
  dc->SelectObject(old);
}

// ---- label lists

CTPListNmInfo::CTPListNmInfo(CDatabNet* pDB, bool bClose, int nOpenMode) : m_nCount(0), m_set(pDB) {
  // When the table cannot be opened the count stays 0 and lookups fail.
  if (!OpenCache(m_set, "NUMTPNAM", nOpenMode)) return;
  m_slots.resize(1);
  m_slots[0].NUMTPNAM = 255;
  for (; !m_set.IsEOF(); m_set.MoveNext()) {
    sTPListNmSet s;
    s.NUMTPNAM = m_set.m_NUMTPNAM;
    s.NAME = m_set.m_NAME;
    s.TYPSYS = m_set.m_TYPSYS;
    s.TYPADR = m_set.m_TYPADR;
    StoreAt(m_slots, s.NUMTPNAM, s);
  }
  m_nCount = (int)m_slots.size();
  if (bClose) m_set.Close();
}

CTPListNmInfo::~CTPListNmInfo() { m_set.Close(); }

int CTPListNmInfo::IsValid(BYTE code) const { return ValidAt(m_slots, m_nCount, code, &sTPListNmSet::NUMTPNAM); }

int CTPListNmInfo::GetObjectA(sTPListNmSet* p) const {
  if (!IsValid(p->NUMTPNAM)) return 0;
  // Only these three fields are filled; whatever else the caller's record holds is kept.
  p->NAME = m_slots[p->NUMTPNAM].NAME;
  p->TYPSYS = m_slots[p->NUMTPNAM].TYPSYS;
  p->TYPADR = m_slots[p->NUMTPNAM].TYPADR;
  return 1;
}

// ---- special lines

CTPSpLineInfo::CTPSpLineInfo(CDatabNet* pDB, bool bClose, int nOpenMode)
    : m_nCount(0), m_pLineInfo(nullptr), m_set(pDB, "TPSpLine") {
  // The first five slots match the line styles 0 to 4, which CLineInfo::Line draws by itself; it
  // asks here only for codes above 4.
  m_slots.resize(5);
  if (!OpenCache(m_set, "TYPOBJ", nOpenMode)) return;
  for (; !m_set.IsEOF(); m_set.MoveNext()) {
    sTPSpLineSet s;
    s.TYPOBJ = m_set.m_TYPOBJ;
    s.SYMBOL = m_set.m_SYMBOL;
    s.LDASH1 = m_set.m_LDASH1;
    s.LDASH2 = m_set.m_LDASH2;
    s.LDASH3 = m_set.m_LDASH3;
    s.LGAP12 = m_set.m_LGAP12;
    s.LGAP23 = m_set.m_LGAP23;
    s.LGAP31 = m_set.m_LGAP31;
    StoreAt(m_slots, s.TYPOBJ, s);
  }
  if (bClose) m_set.Close();
  m_nCount = (int)m_slots.size();
}

CTPSpLineInfo::~CTPSpLineInfo() { m_set.Close(); }

int CTPSpLineInfo::IsValid(BYTE code) const { return ValidAt(m_slots, m_nCount, code, &sTPSpLineSet::TYPOBJ); }

// CLineInfo::Line calls this for each special line it draws. A 0 makes it use an empty pattern.
int CTPSpLineInfo::GetObjectA(sTPSpLineSet* p) const {
  if (!IsValid(p->TYPOBJ)) return 0;
  *p = m_slots[p->TYPOBJ];
  return 1;
}

// Shows the line either as one diagonal or as a house outline. It takes the shared painter from
// GetLineInfo and draws nothing when there is none.
void CTPSpLineInfo::Preview(CDC* pDC, CRect rc, BYTE code, bool bHouse) {
  CLineInfo* painter = GetLineInfo();
  if (!painter) return;
  if (!bHouse) {
    int xs[2] = {(int)rc.left, (int)rc.right}, ys[2] = {(int)rc.bottom, (int)rc.top};
    painter->Line(pDC, xs, ys, code, 1, RGB(0, 0, 0), 1);
    return;
  }
  int l = rc.left + 5, r = rc.right - 5, t = rc.top + 5, b = rc.bottom - 5;
  int m = rc.top + (rc.bottom - rc.top) / 3;
  // The house is one run of eight segments, so the pattern goes on from wall to wall. It has
  // level, upright and sloping parts, which shows a symbol at several angles. The eaves lie a
  // third of the way down: at 30 in a box from 0 to 90.
  int xs[9] = {r, l, l, r, r, l, (int)(rc.left + rc.right) / 2, r, l};
  int ys[9] = {b, m, b, b, m, m, t, m, b};
  painter->Line(pDC, xs, ys, code, 1, RGB(0, 0, 0), 8);
}

// ---- scheme types

CTypTroskInfo::CTypTroskInfo(CDatabNet* pDB, bool bClose, int nOpenMode)
    : m_nCount(0), m_bRasterPath(0), m_set(pDB) {
  m_slots.resize(5);
  if (!OpenCache(m_set, "TYPTROSK", nOpenMode)) return;
  m_slots[0].TYPTROSK = 255;
  for (; !m_set.IsEOF(); m_set.MoveNext()) {
    sTypTroskSet s;
    s.TYPTROSK = m_set.m_TYPTROSK;
    s.NAMSCHEM = m_set.m_NAMSCHEM;
    s.VIDOBJ = m_set.m_VIDOBJ;
    // Without the column, RASTERPATH keeps the value a new record starts with; m_bRasterPath tells
    // users of the cache which case applies.
    if (m_set.m_bRASTERPATH) s.RASTERPATH = m_set.m_RASTERPATH;
    StoreAt(m_slots, s.TYPTROSK, s);
  }
  m_nCount = (int)m_slots.size();
  m_bRasterPath = m_set.m_bRASTERPATH;
  if (bClose) m_set.Close();
}

CTypTroskInfo::~CTypTroskInfo() { m_set.Close(); }

int CTypTroskInfo::IsValid(BYTE code) const { return ValidAt(m_slots, m_nCount, code, &sTypTroskSet::TYPTROSK); }

int CTypTroskInfo::GetObjectA(sTypTroskSet* p) const {
  if (!IsValid(p->TYPTROSK)) return 0;
  *p = m_slots[p->TYPTROSK];
  return 1;
}

// ---- equipment kinds

CDesEquipInfo::CDesEquipInfo(CDatabNet* pDB, bool bClose, int nOpenMode) : m_nCount(0), m_set(pDB) {
  m_slots.resize(15);
  if (!OpenCache(m_set, "WHATEQ", nOpenMode)) return;
  for (; !m_set.IsEOF(); m_set.MoveNext()) {
    sDesEquipSet s;
    s.WHATEQ = m_set.m_WHATEQ;
    s.NAMWHAT = m_set.m_NAMWHAT;
    s.DATANAME = m_set.m_DATANAME;
    s.NUMSYMB = m_set.m_NUMSYMB;
    // A null condition is stored as 0, so later code need not know about nulls.
    s.NECCOND = m_set.IsFieldNull(&m_set.m_NECCOND) ? 0 : m_set.m_NECCOND;
    s.INSTRUCT = m_set.m_bINSTRUCT ? m_set.m_INSTRUCT : 0;
    s.ForDamage = m_set.m_bForDamage && !m_set.IsFieldNull(&m_set.m_ForDamage) ? m_set.m_ForDamage : 0;
    StoreAt(m_slots, s.WHATEQ, s);
  }
  m_nCount = (int)m_slots.size();
  if (bClose) m_set.Close();
}

CDesEquipInfo::~CDesEquipInfo() { m_set.Close(); }

int CDesEquipInfo::IsValid(BYTE whateq) const { return ValidAt(m_slots, m_nCount, whateq, &sDesEquipSet::WHATEQ); }

bool CDesEquipInfo::GetObjectA(sDesEquipSet* p) const {
  if (!IsValid(p->WHATEQ)) return false;
  *p = m_slots[p->WHATEQ];
  return true;
}

// An unknown kind gives 0, which cannot be told from a kind whose condition is 0 or null; call
// IsValid where that matters.
BYTE CDesEquipInfo::WhateqToNeccond(BYTE whateq) const { return IsValid(whateq) ? m_slots[whateq].NECCOND : 0; }

void CDesEquipInfo::Preview(CDC*, CRect, BYTE whateq) { (void)IsValid(whateq); }

// ---- equipment states

CEqStateInfo::CEqStateInfo(CDatabNet* pDB, bool bClose, int nOpenMode) : m_nCount(0), m_set(pDB) {
  m_slots.resize(10);
  if (!OpenCache(m_set, "NECCOND, STATE", nOpenMode)) return;
  for (; !m_set.IsEOF(); m_set.MoveNext()) {
    sEqStateSet s;
    s.NECCOND = m_set.m_NECCOND;
    s.STATE = m_set.m_STATE;
    s.NSTATE = m_set.m_NSTATE;
    s.COLOR = (COLORREF)m_set.m_COLOR;
    // Condition and state form one key, so condition 2 with state 5 goes to slot 517 and equal
    // state numbers of different conditions stay apart.
    StoreAt(m_slots, s.NECCOND * 256 + s.STATE, s);
  }
  m_nCount = (int)m_slots.size();
  if (bClose) m_set.Close();
}

CEqStateInfo::~CEqStateInfo() { m_set.Close(); }

// Splits the key back into condition and state and compares both, so slots that no row filled are
// rejected.
int CEqStateInfo::IsValid(int key) const {
  if (key < 0 || key >= m_nCount || (size_t)key >= m_slots.size()) return 0;
  const sEqStateSet& s = m_slots[key];
  return s.filled && s.NECCOND == key / 256 && s.STATE == key % 256;
}

bool CEqStateInfo::GetObjectA(sEqStateSet* p) const {
  int key = p->NECCOND * 256 + p->STATE;
  if (!IsValid(key)) return false;
  *p = m_slots[key];
  return true;
}

CString CEqStateInfo::GetNameEqstate(int neccond, int state) const {
  // The same key as NECCOND * 256 + STATE. The state must lie between 0 and 255: condition 1 with
  // state 256 would give 512, the key of condition 2 with state 0.
  int key = (neccond << 8) + state;
  return IsValid(key) ? m_slots[key].NSTATE : CString();
}

COLORREF CEqStateInfo::GetColorEqstate(int neccond, int state) const {
  int key = (neccond << 8) + state;
  // An unknown state gives 0, which is also the value of black.
  return IsValid(key) ? m_slots[key].COLOR : 0;
}

void CEqStateInfo::Preview(CDC* pDC, CRect rc, int key) {
  if (!IsValid(key)) return;
  const sEqStateSet& s = m_slots[key];
  int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2, h = rc.bottom - rc.top;
  // The swatch is half as wide as the box is high and ends 5 units above the middle, where the
  // caption begins.
  CRect swatch(cx - h / 4, rc.top, cx + h / 4, cy - 5);
  CBrush brush;
  brush.CreateSolidBrush(s.COLOR);
  pDC->FillRect(&swatch, &brush);
  LOGFONT lf;
  GetOptions1(&lf);
  COLORREF back;
  GetOptions2(&back);
  pDC->SetTextColor(RGB(0, 0, 0));
  // Matters when the DC writes text opaquely: the letters' cells then blend into the preview
  // background.
  pDC->SetBkColor(back);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = pDC->SelectObject(&font);
  CString caption;
  caption.Format("%d: %s", s.STATE, s.NSTATE.GetString());
  CRect text(rc.left, cy, rc.right, rc.bottom);
  pDC->DrawText(caption, &text, DT_CENTER | DT_WORDBREAK);
  // The font is taken out of the DC before its local object is destroyed.
  pDC->SelectObject(old);
}

// ---- equipment

CEquipInf::CEquipInf(CDatabNet* pDB, bool bClose, int nOpenMode) : m_set(pDB) {
  // Without the mask column nothing is read, and every lookup answers not found.
  if (!m_set.m_bNUMMASK) return;
  if (!OpenCache(m_set, "NUMFIG", nOpenMode)) return;
  for (; !m_set.IsEOF(); m_set.MoveNext()) {
    CEquipSet s;
    s.NUMFIG = m_set.m_NUMFIG;
    s.caption = m_set.m_bNAMEQUIP ? m_set.m_NAMEQUIP + " " + m_set.m_NTPEQUIP : m_set.m_NTPEQUIP;
    s.NUMMASK = m_set.m_NUMMASK;
    // Records are packed one after another, not placed by code as in the other caches, so figure
    // numbers may be large or sparse at the price of a search.
    m_slots.push_back(s);
  }
  if (bClose) m_set.Close();
}

CEquipInf::~CEquipInf() { m_set.Close(); }

// Returns the position, or -1 when absent. Position 0 is a hit, so test for a negative result and
// not for zero as with the other caches. Of equal figure numbers the first is found.
int CEquipInf::IsValid(int numfig) const {
  for (size_t i = 0; i < m_slots.size(); ++i)
    if (m_slots[i].NUMFIG == numfig) return (int)i;
  return -1;
}

// The caller sets NUMFIG; on failure caption and NUMMASK stay as they were.
bool CEquipInf::GetObjectA(CEquipSet* p) const {
  int i = IsValid(p->NUMFIG);
  if (i < 0) return false;
  p->caption = m_slots[i].caption;
  p->NUMMASK = m_slots[i].NUMMASK;
  return true;
}

void CEquipInf::Preview(CDC*, CRect, int numfig) { (void)IsValid(numfig); }
