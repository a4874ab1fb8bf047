// Label types and name masks.
#include "jentrup/LabelCaches.h"

#include <algorithm>
#include <cstring>

#include "CacheSlots.h"
#include "jentrup/Options.h"
#include "jentrup/TypeCaches.h"
#include "kulvent/NameMask.h"
#include "semvolt/CurBases.h"
#include "semvolt/NameSqPl.h"
#include "ui/CDC.h"

using namespace jentrup_detail;

// With a usable second base, each base supplies the object kinds its filter lets through. Kinds 2,
// 8 and 12 pass both filters; the second base is read later, so its record replaces one with the
// same key. If the first base cannot be opened, the second is not read.
CTPNameInfo::CTPNameInfo(CDatabNet* pDB, CDatabNet* pDB2, bool bClose, int nOpenMode)
    : m_pTPFontInfo(nullptr), m_nCount(0), m_bSecondBase(0), m_set(pDB, "TPName"), m_set2(pDB2, pDB2 ? "TPName" : "") {
  m_slots.resize(20);
  m_slots[0].TYPNAM = 255;
  m_bSecondBase = pDB2 && pDB2 != pDB && pDB2->isTable("TPName") >= 0;
  if (!Read(m_set, m_bSecondBase ? "VIDOBJ In(2,5,8,9,10,12,24,26,36)" : "", nOpenMode, bClose, 0)) return;
  if (m_bSecondBase)
    Read(m_set2, "VIDOBJ<>5 And VIDOBJ<>9 And VIDOBJ<>10 And VIDOBJ<>24 And VIDOBJ<>26 And VIDOBJ<>36", nOpenMode,
         bClose, 1);
}

// Adds to the shared m_slots without clearing them, so it can run once per base. source is kept in
// each record to tell which base it came from.
bool CTPNameInfo::Read(CTPName& set, const char* filter, int nOpenMode, bool bClose, BYTE source) {
  set.m_strFilter = filter;
  if (!OpenCache(set, "VIDOBJ, TYPNAM", nOpenMode)) return false;
  for (; !set.IsEOF(); set.MoveNext()) {
    sTPNameSet s;
    s.UseOrder = set.m_UseOrder;
    s.ICOLTEXT = (COLORREF)set.m_ICOLTEXT;
    s.LEVMN = set.m_bLEVMN ? set.m_LEVMN : 0;
    s.LEVMX = set.m_bLEVMX ? set.m_LEVMX : 0;
    s.TYPSYS = set.m_bTYPSYS ? set.m_TYPSYS : 255;
    s.NAMNAM = set.m_NAMNAM;
    s.NumExpr = set.m_NumExpr;
    s.NUMFONT = set.m_NUMFONT;
    s.TYPNAM = set.m_TYPNAM;
    s.VIDOBJ = set.m_VIDOBJ;
    s.NUMTPNAM = set.m_NUMTPNAM;
    s.SOURCEBASE = source;
    // VIDOBJ is the high byte of the key and TYPNAM the low one: 5 and 3 give 5 * 256 + 3 = 1283.
    StoreAt(m_slots, s.VIDOBJ * 256 + s.TYPNAM, s);
  }
  if (bClose) set.Close();
  m_nCount = (int)m_slots.size();
  return true;
}

CTPNameInfo::~CTPNameInfo() {
  m_set.Close();
  m_set2.Close();
}

// Splits the key back into its two parts and compares both, so a slot that was created merely by
// growing the array is refused.
int CTPNameInfo::IsValid(int key) const {
  if (key < 0 || key >= m_nCount || (size_t)key >= m_slots.size()) return 0;
  const sTPNameSet& s = m_slots[key];
  return s.filled && s.VIDOBJ == key / 256 && s.TYPNAM == key % 256;
}

int CTPNameInfo::GetObjectA(sTPNameSet* p) const {
  int key = p->VIDOBJ * 256 + p->TYPNAM;
  if (!IsValid(key)) return 0;
  *p = m_slots[key];
  return 1;
}

// Walks the 256 keys of one object kind, for kind 5 those from 1280 to 1535, stopping early where
// the slots end. A kind that lies wholly beyond them yields 0 bytes.
int CTPNameInfo::GetSortOrder(BYTE* out, BYTE vidobj) const {
  std::vector<std::pair<BYTE, BYTE>> pairs;
  int end = std::min(m_nCount, (vidobj + 1) * 256);
  for (int key = vidobj * 256; key < end; ++key)
    if (IsValid(key)) pairs.emplace_back(m_slots[key].UseOrder, m_slots[key].TYPNAM);
  return WriteSortOrder(pairs, out);
}

void CTPNameInfo::Preview(CDC* pDC, CRect rc, int key, CString text) {
  if (!IsValid(key)) return;
  const sTPNameSet& s = m_slots[key];
  pDC->SetTextColor(s.ICOLTEXT);
  // An empty text shows the label type's own name instead.
  if (m_pTPFontInfo) m_pTPFontInfo->Preview(pDC, rc, s.NUMFONT, text.IsEmpty() ? s.NAMNAM : text);
}

// m_nBase starts at 0, and while it stays so GetFilledMask returns its error text.
CTPMaskInfo::CTPMaskInfo(CDatabNet* pDB, bool bClose, int nOpenMode) : m_nCount(0), m_set(pDB, "TPMask"), m_nBase(0) {
  m_slots.resize(20);
  if (!OpenCache(m_set, "NUMMASK", nOpenMode)) return;
  for (; !m_set.IsEOF(); m_set.MoveNext()) {
    sTPMaskSet s;
    s.NUMMASK = m_set.m_NUMMASK;
    s.NAMMASK = m_set.m_NAMMASK;
    s.MASK = m_set.m_MASK;
    StoreAt(m_slots, s.NUMMASK, s);
  }
  m_nCount = (int)m_slots.size();
  if (bClose) m_set.Close();
}

CTPMaskInfo::~CTPMaskInfo() { m_set.Close(); }

int CTPMaskInfo::IsValid(BYTE nummask) const { return ValidAt(m_slots, m_nCount, nummask, &sTPMaskSet::NUMMASK); }

// Copies the two text fields alone; the rest of p keeps what the caller had in it.
int CTPMaskInfo::GetObjectA(sTPMaskSet* p) const {
  if (!IsValid(p->NUMMASK)) return 0;
  p->NAMMASK = m_slots[p->NUMMASK].NAMMASK;
  p->MASK = m_slots[p->NUMMASK].MASK;
  return 1;
}

// Fills a name mask with sample values to show what a name would look like. Failures come back as
// text too, so a caller such as CKnotInfo::Preview displays them in place of the label.
CString CTPMaskInfo::GetFilledMask(BYTE nummask, int nPlanshetLen) {
  if (m_nBase == 0) return "Ошибка! Нет базы???";
  // A negative length is raised to 0 and gives an empty sheet name.
  CString sheet = CString("ПЛ1234567890").Left(std::max(nPlanshetLen, 0));
  CString sheetSuffix = sheet + "nn";
  CString square;
  {
    CNameSqPl namer(GetCurDB(CBS_TOWN), GetCurDB(CBS_TOWNNAMES));
    if (CNameSqPl::IsPlanshet()) {
      square = namer.NameSq(0, 0);
    } else {
      // Without sheet naming the square is a run of zeros, two per unit of the name length, which
      // counts as at least 2: a length of 1 gives "0000".
      int n = std::max(CNameSqPl::GetSQNameLen(), 2);
      square = CString('0', 2 * n);
    }
  }
  // An unknown mask number is passed on as an empty mask rather than refused here.
  CString mask = IsValid(nummask) ? m_slots[nummask].MASK : CString();
  CString out;
  if (InitValueSys0(mask, square, sheet, sheetSuffix, m_nBase, (char)nummask, "1AxZZZ", out) != 0) return "Ошибка!";
  return out;
}

// Shows the filled mask in the left half of rc and the mask's name in the right half.
void CTPMaskInfo::Preview(CDC* pDC, CRect rc, BYTE nummask, int nPlanshetLen) {
  if (!IsValid(nummask)) return;
  LOGFONT lf;
  GetOptions1(&lf);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = pDC->SelectObject(&font);
  int mid = (rc.left + rc.right) / 2;
  CRect left(rc.left, rc.top, mid, rc.bottom), right(mid, rc.top, rc.right, rc.bottom);
  pDC->DrawText(GetFilledMask(nummask, nPlanshetLen), &left, DT_CENTER | DT_WORDBREAK);
  pDC->DrawText(m_slots[nummask].NAMMASK, &right, DT_CENTER | DT_WORDBREAK);
  // The old font has to be back in the DC before the local font is destroyed at the end of the
  // method.
  pDC->SelectObject(old);
}
