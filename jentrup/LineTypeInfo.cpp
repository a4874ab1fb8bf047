// Line types of the map.
#include "jentrup/LineTypeInfo.h"

#include <algorithm>

#include "CacheSlots.h"
#include "Samples.h"
#include "jentrup/LineInfo.h"
#include "ui/CDC.h"

using namespace jentrup_detail;

// Copies field by field because the drawing array needs its own Copy call. A new field must be
// added here too, or GetObjectA will hand out records without it.
sTPLineSet& sTPLineSet::operator=(const sTPLineSet& o) {
  if (this == &o) return *this;
  UseOrder = o.UseOrder;
  CLOSE = o.CLOSE;
  ICOLBOUM = o.ICOLBOUM;
  ICOLDASH = o.ICOLDASH;
  ICOLOUR = o.ICOLOUR;
  LEVMN = o.LEVMN;
  LEVMX = o.LEVMX;
  TYPSYS = o.TYPSYS;
  MODEADR = o.MODEADR;
  NAMTP = o.NAMTP;
  NUMFIG = o.NUMFIG;
  SIZEVAL = o.SIZEVAL;
  STYLDASH = o.STYLDASH;
  TYPBLINE = o.TYPBLINE;
  TYPLINE = o.TYPLINE;
  VIDOBJ = o.VIDOBJ;
  WIDTH = o.WIDTH;
  CodTech = o.CodTech;
  ISICON = o.ISICON;
  SOURCEBASE = o.SOURCEBASE;
  ISDYNTRACK = o.ISDYNTRACK;
  MOVE = o.MOVE;
  drawing.Copy(o.drawing);
  filled = o.filled;
  return *this;
}

CTPLineInfo::CTPLineInfo(CDatabNet* pDB, CDatabNet* pDB2, bool bClose, int nOpenMode)
    : m_pLineInfo(nullptr),
      m_nCount(0),
      m_bSecondBase(0),
      m_bCodTech(0),
      m_bCodTech2(0),
      m_set(pDB, "TPLine"),
      m_set2(pDB2, pDB2 ? "TPLine" : "") {
  // The slots exist before any read so that Read can mark slot 0. m_nCount stays 0 until the end,
  // so after a failed first read IsValid rejects every key.
  m_slots.resize(20);
  // Needed only while the first base is read, to fetch the drawing rights of each line type; its
  // destructor closes its record set on leaving.
  CTPDrawInfo draw(pDB, 1);
  m_bSecondBase = pDB2 && pDB2 != pDB && pDB2->isTable("TPLine") >= 0;
  // With a second base the kinds are shared out: the first supplies VIDOBJ 0, 1, 4 and 7, the
  // second everything except 0 and 4. Kinds 1 and 7 are thus read from both, the second base after
  // the first.
  if (!Read(m_set, m_bSecondBase ? "VIDOBJ In(0,1,4,7)" : "", nOpenMode, bClose, 0, &draw)) return;
  m_bCodTech = m_set.m_bCodTech;
  if (m_bSecondBase && Read(m_set2, "VIDOBJ<>0 And VIDOBJ<>4", nOpenMode, bClose, 1, nullptr))
    m_bCodTech2 = m_set2.m_bCodTech;
  m_nCount = (int)m_slots.size();
}

bool CTPLineInfo::Read(CTPLine& set, const char* filter, int nOpenMode, bool bClose, BYTE source,
                       CTPDrawInfo* draw) {
  set.m_strFilter = filter;
  if (!OpenCache(set, "VIDOBJ, TYPBLINE", nOpenMode)) return false;
  // Key 0 needs TYPBLINE 0, so 255 keeps slot 0 from matching until a row is stored there.
  if (source == 0) m_slots[0].TYPBLINE = 255;
  for (; !set.IsEOF(); set.MoveNext()) {
    sTPLineSet s;
    s.UseOrder = set.m_UseOrder;
    s.CLOSE = set.m_CLOSE;
    s.ICOLBOUM = set.m_ICOLBOUM;
    s.ICOLDASH = set.m_ICOLDASH;
    s.ICOLOUR = set.m_ICOLOUR;
    // Fields with an m_b flag are taken only when the flag is set; otherwise they get a fixed
    // default, such as 0 for the levels, 255 for TYPSYS and 1 for ISICON.
    s.LEVMN = set.m_bLEVMN ? set.m_LEVMN : 0;
    s.LEVMX = set.m_bLEVMX ? set.m_LEVMX : 0;
    s.TYPSYS = set.m_bTYPSYS ? set.m_TYPSYS : 255;
    s.MODEADR = set.m_MODEADR;
    s.NAMTP = set.m_NAMTP;
    s.NUMFIG = set.m_NUMFIG;
    s.SIZEVAL = set.m_SIZEVAL;
    s.STYLDASH = set.m_STYLDASH;
    s.TYPBLINE = set.m_TYPBLINE;
    s.TYPLINE = set.m_TYPLINE;
    s.VIDOBJ = set.m_VIDOBJ;
    s.WIDTH = set.m_WIDTH;
    // The flag is tested first, so the null test runs only for a field the record set really has.
    s.CodTech = set.m_bCodTech && !set.IsFieldNull(&set.m_CodTech) ? set.m_CodTech : 0;
    s.ISICON = set.m_bISICON && !set.IsFieldNull(&set.m_ISICON) ? set.m_ISICON : 1;
    s.ISDYNTRACK = set.m_bISDYNTRACK && !set.IsFieldNull(&set.m_ISDYNTRACK) ? set.m_ISDYNTRACK : 0;
    s.MOVE = set.m_bMOVE && !set.IsFieldNull(&set.m_MOVE) ? set.m_MOVE : 0;
    s.SOURCEBASE = source;
    // Rights come from the first base alone; records of the second base keep an empty drawing
    // array.
    if (draw) draw->GetTrosk(s.drawing, 0, s.TYPBLINE, 0);
    // The slot number joins both codes: VIDOBJ 7 with TYPBLINE 3 goes to 7 * 256 + 3 = 1795.
    StoreAt(m_slots, s.VIDOBJ * 256 + s.TYPBLINE, s);
  }
  if (bClose) set.Close();
  return true;
}

CTPLineInfo::~CTPLineInfo() {
  m_set.Close();
  m_set2.Close();
}

// Takes the key apart again and compares it with the stored codes, so a gap in the table or a key
// out of range gives 0. Key 1795 must hold VIDOBJ 7 and TYPBLINE 3.
int CTPLineInfo::IsValid(int key) const {
  if (key < 0 || key >= m_nCount || (size_t)key >= m_slots.size()) return 0;
  const sTPLineSet& s = m_slots[key];
  return s.filled && s.VIDOBJ == key / 256 && s.TYPBLINE == key % 256;
}

// The caller sets VIDOBJ and TYPBLINE first; when no such type exists the record is left as it
// was.
int CTPLineInfo::GetObjectA(sTPLineSet* p) const {
  int key = p->VIDOBJ * 256 + p->TYPBLINE;
  if (!IsValid(key)) return 0;
  *p = m_slots[key];
  return 1;
}

// Gathers the valid types of one kind as pairs of UseOrder and code and leaves the ordering and
// writing to WriteSortOrder. A kind can have up to 256 pairs, and out must have room for what is
// written.
int CTPLineInfo::GetSortOrder(BYTE* out, BYTE vidobj) const {
  std::vector<std::pair<BYTE, BYTE>> pairs;
  // The end is cut to the loaded slots, so a kind beyond them gives an empty list.
  int end = std::min(m_nCount, (vidobj + 1) * 256);
  for (int key = vidobj * 256; key < end; ++key)
    if (IsValid(key)) pairs.emplace_back(m_slots[key].UseOrder, m_slots[key].TYPBLINE);
  return WriteSortOrder(pairs, out);
}

// Searches only kind 7, keys 1792 to 2047. When several types share a figure number the lowest
// TYPBLINE wins; -1 means none.
int CTPLineInfo::FindTpline(int numfig) const {
  for (int key = 7 * 256; key < std::min(m_nCount, 8 * 256); ++key)
    if (IsValid(key) && m_slots[key].NUMFIG == numfig) return m_slots[key].TYPBLINE;
  return -1;
}

// The sample takes the upper half of r, less 5 units, and the caption the lower. For r from (0, 0)
// to (200, 80) the sample spans 80 to 120 across and 0 to 35 down. Without a painter the line is
// left out but the caption is still drawn.
void CTPLineInfo::Preview(CDC* dc, CRect r, int key) {
  if (!IsValid(key)) return;
  const sTPLineSet& t = m_slots[key];
  int v = key / 256, cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, h = r.bottom - r.top;
  CRect s(cx - h / 4, r.top, cx + h / 4, cy - 5);
  CLineInfo* painter = m_pLineInfo;
  // Kind 1 is shown as a filled frame unless its CLOSE is 2; then a zigzag of three segments
  // stands for it. Other kinds get a single diagonal.
  if (v == 1 && t.CLOSE != 2) {
    FilledSample(dc, s, t.STYLDASH, t.ICOLDASH, t.ICOLOUR, painter, t.TYPLINE, t.WIDTH, t.ICOLBOUM);
  } else if (v == 1) {
    int m = (s.left + s.right) / 2;
    int xs[4] = {(int)s.right, m, m, (int)s.left}, ys[4] = {(int)s.bottom, (int)s.top, (int)s.bottom, (int)s.top};
    if (painter) painter->Line(dc, xs, ys, t.TYPLINE, t.WIDTH, t.ICOLBOUM, 3);
  } else {
    int xs[2] = {(int)s.right, (int)s.left}, ys[2] = {(int)s.bottom, (int)s.top};
    if (painter) painter->Line(dc, xs, ys, t.TYPLINE, t.WIDTH, t.ICOLBOUM, 1);
  }
  Caption(dc, CRect(r.left, cy, r.right, r.bottom), t.NAMTP, DT_CENTER | DT_WORDBREAK);
}
