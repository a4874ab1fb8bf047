// Drawing-line types of schemes and their conversion from the single-table layout.
#include "jentrup/DrawLineInfo.h"

#include <cstring>

#include "CacheSlots.h"
#include "Samples.h"
#include "jentrup/LineInfo.h"
#include "jentrup/Options.h"
#include "ui/CDC.h"

using namespace jentrup_detail;

namespace {
// The overload is chosen by the member's type, long here and BYTE below. The value comes by
// reference because IsFieldNull finds a field by the address of the set's own member, and a copy
// would have another address.
template <class S>
int NullOr(S& set, long& value, int fallback) {
  return set.IsFieldNull(&value) ? fallback : (int)value;
}
template <class S>
BYTE NullOr(S& set, BYTE& value, BYTE fallback) {
  return set.IsFieldNull(&value) ? fallback : value;
}
// The drawing attributes that DRAWLINE and TpDrawLine rows share, with the stand-ins for nulls.
template <class S, class R>
void ReadDrawing(S& set, R& r) {
  r.NAMEOBJ = set.m_NAMEOBJ;
  r.TYPLINE = set.m_TYPLINE;
  r.ICOLBOUM = (COLORREF)set.m_ICOLBOUM;
  r.WIDTH = set.m_WIDTH;
  r.CLOSE = set.m_CLOSE;
  // A null ICOLOUR becomes -1, which DrawLinePenBrush sees as 0xFFFFFFFF and, with a STYLDASH of
  // 0, reports as no fill.
  r.ICOLOUR = NullOr(set, set.m_ICOLOUR, -1);
  r.ICOLDASH = NullOr(set, set.m_ICOLDASH, -1);
  r.STYLDASH = NullOr(set, set.m_STYLDASH, (BYTE)0);
}
}  // namespace

// Fills m_slots from one of two layouts: DRAWLINE alone, or line types and their uses, joined here
// in memory. A return before m_nCount is set leaves it 0, and IsValid then refuses every code.
CDrawLineInfo::CDrawLineInfo(CDatabNet* db, bool bClose, int nOpenMode)
    : m_pLineInfo(nullptr), m_nCount(0), m_setLine(db), m_setDrLine(db) {
  sDrawLineSet empty;
  empty.CODOBJ = 255;
  if (!db || db->isTable("TpDrawLine") < 0) {
    CDrawLineTable set(db, "DRAWLINE");
    m_slots.resize(20);
    // Slot 0 carries code 255, so ValidAt refuses code 0 unless a row with CODOBJ 0 replaces it.
    m_slots[0] = empty;
    if (!OpenCache(set, "CODOBJ", nOpenMode)) return;
    for (; !set.IsEOF(); set.MoveNext()) {
      sDrawLineSet s;
      s.CODOBJ = set.m_CODOBJ;
      s.TYPTROSK = set.m_TYPTROSK;
      s.PLACEQ = set.m_PLACEQ;
      ReadDrawing(set, s);
      // 255 marks a table without the CODELINE column, 0 a column that is null in this row.
      s.CODELINE = set.m_bCODELINE ? NullOr(set, set.m_CODELINE, (BYTE)0) : (BYTE)255;
      StoreAt(m_slots, s.CODOBJ, s);
    }
    // The count is a bound for codes, not a number of types: rows 3 and 30 give 31 slots, and a
    // table whose codes stay below 20 still gives 20.
    m_nCount = (int)m_slots.size();
    return;
  }
  if (!OpenCache(m_setLine, "TYPBLINE", nOpenMode)) return;
  // The types have to be in m_lines before the uses are read, since GetLine searches them for each
  // use below.
  for (; !m_setLine.IsEOF(); m_setLine.MoveNext()) {
    CTypeLineInfo t;
    t.TYPBLINE = m_setLine.m_TYPBLINE;
    ReadDrawing(m_setLine, t);
    t.CODELINE = NullOr(m_setLine, m_setLine.m_CODELINE, (BYTE)0);
    m_lines.push_back(t);
  }
  if (!OpenCache(m_setDrLine, "CODOBJ", nOpenMode)) return;
  m_slots.resize(20);
  m_slots[0] = empty;
  for (; !m_setDrLine.IsEOF(); m_setDrLine.MoveNext()) {
    CDrLineInfo d;
    d.CODOBJ = m_setDrLine.m_CODOBJ;
    d.TYPTROSK = m_setDrLine.m_TYPTROSK;
    d.PLACEQ = m_setDrLine.m_PLACEQ;
    d.TYPBLINE = m_setDrLine.m_TYPBLINE;
    m_drLines.push_back(d);
    sDrawLineSet s;
    s.CODOBJ = (BYTE)(d.CODOBJ & 0xFF);
    s.TYPTROSK = d.TYPTROSK;
    s.PLACEQ = d.PLACEQ;
    CTypeLineInfo t;
    t.TYPBLINE = d.TYPBLINE;
    if (GetLine(&t)) {
      s.NAMEOBJ = t.NAMEOBJ;
      s.TYPLINE = t.TYPLINE;
      s.ICOLBOUM = t.ICOLBOUM;
      s.WIDTH = t.WIDTH;
      s.CLOSE = t.CLOSE;
      s.ICOLOUR = t.ICOLOUR;
      s.ICOLDASH = t.ICOLDASH;
      s.STYLDASH = t.STYLDASH;
      s.CODELINE = t.CODELINE;
    } else {
      s.CLOSE = 2;  // a line type the table lacks: an open line without attributes
    }
    // Of rows that share a slot the last one read wins, while m_drLines keeps each of them for
    // GetLineDr.
    StoreAt(m_slots, s.CODOBJ, s);
  }
  m_nCount = (int)m_slots.size();
  if (bClose) {
    m_setLine.Close();
    m_setDrLine.Close();
  }
}

CDrawLineInfo::~CDrawLineInfo() {
  m_setLine.Close();
  m_setDrLine.Close();
}

int CDrawLineInfo::IsValid(int code) const { return ValidAt(m_slots, m_nCount, code, &sDrawLineSet::CODOBJ); }

// p->CODOBJ is the key on entry. A hit replaces the whole record; a miss returns 0 and leaves it
// as it was.
int CDrawLineInfo::GetObjectA(sDrawLineSet* p) const {
  if (!IsValid(p->CODOBJ)) return 0;
  *p = m_slots[p->CODOBJ];
  return 1;
}

// Returns an index into m_lines, so 0 is a hit and callers have to test for a negative result.
// Among duplicate types the first one counts.
int CDrawLineInfo::IsValidLn(BYTE typbline) const {
  for (size_t i = 0; i < m_lines.size(); ++i)
    if (m_lines[i].TYPBLINE == typbline) return (int)i;
  return -1;
}

int CDrawLineInfo::IsValidDr(int codobj) const {
  for (size_t i = 0; i < m_drLines.size(); ++i)
    if (m_drLines[i].CODOBJ == codobj) return (int)i;
  return -1;
}

int CDrawLineInfo::GetLine(CTypeLineInfo* p) const {
  int i = IsValidLn(p->TYPBLINE);
  if (i < 0) return 0;
  *p = m_lines[i];
  return 1;
}

// The type is looked up before the array is emptied, so an unknown TYPBLINE leaves both arguments
// unchanged. A known type without uses returns 1 with an empty array.
int CDrawLineInfo::GetLineDr(CTypeLineInfo* p, CDrLineArray& a) const {
  if (!GetLine(p)) return 0;
  a.RemoveAll();
  for (const CDrLineInfo& d : m_drLines)
    if (d.TYPBLINE == p->TYPBLINE) a.Add(d);
  return 1;
}

// Splits rc between a sample and its name: upper and lower half when bVert, else left and right.
// For an rc from 0 to 300 the sample ends at 300 - 200 - 1 = 99 and the name starts at 100; byCode
// moves these to 49 and 55.
void CDrawLineInfo::Sample(CDC* pDC, CRect rc, const CTypeLineInfo& t, bool bVert, bool byCode) {
  int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2, w = rc.right - rc.left, h = rc.bottom - rc.top;
  CRect f = bVert ? CRect(cx - h / 4, rc.top, cx + h / 4, cy - 5)
                  : CRect(rc.left + 1, rc.top + 2, rc.right - (2 * w) / 3 - (byCode ? 51 : 1), rc.bottom - 2);
  CLineInfo* painter = m_pLineInfo ? m_pLineInfo : GetLineInfo();
  // CLOSE 2 is an open line, drawn as one segment from the lower right to the upper left corner of
  // f. Without a painter it is left out.
  if (t.CLOSE == 2) {
    int xs[2] = {(int)f.right, (int)f.left}, ys[2] = {(int)f.bottom, (int)f.top};
    if (painter) painter->Line(pDC, xs, ys, t.TYPLINE, t.WIDTH, t.ICOLBOUM, 1);
  } else {
    FilledSample(pDC, f, t.STYLDASH, t.ICOLDASH, t.ICOLOUR, painter, t.TYPLINE, t.WIDTH, t.ICOLBOUM);
  }
  CRect text = bVert ? CRect(rc.left, cy, rc.right, rc.bottom)
                     : CRect(rc.left + w / 3 - (byCode ? 45 : 0), rc.top, rc.right, rc.bottom);
  if (byCode)
    Caption(pDC, text, t.NAMEOBJ, DT_WORDBREAK, "Courier New", 18);
  else
    Caption(pDC, text, t.NAMEOBJ, DT_CENTER | DT_WORDBREAK);
}

// Copies the attributes that Sample reads into the other record type, so that both previews share
// one drawing routine. An attribute newly used in Sample has to be copied here too.
void CDrawLineInfo::Preview(CDC* pDC, CRect rc, int code, bool bVert) {
  if (!IsValid(code)) return;
  const sDrawLineSet& s = m_slots[code];
  CTypeLineInfo t;
  t.NAMEOBJ = s.NAMEOBJ;
  t.TYPLINE = s.TYPLINE;
  t.ICOLBOUM = s.ICOLBOUM;
  t.WIDTH = s.WIDTH;
  t.CLOSE = s.CLOSE;
  t.ICOLOUR = s.ICOLOUR;
  t.ICOLDASH = s.ICOLDASH;
  t.STYLDASH = s.STYLDASH;
  Sample(pDC, rc, t, bVert, true);
}

void CDrawLineInfo::PreviewLn(CDC* pDC, CRect rc, BYTE typbline, bool bVert) {
  int i = IsValidLn(typbline);
  if (i >= 0) Sample(pDC, rc, m_lines[i], bVert, false);
}

// ---- conversion

namespace {
// One DRAWLINE row with the nulls it had.
struct OldRow {
  BYTE TYPTROSK, CODOBJ, PLACEQ, TYPLINE, WIDTH, CLOSE, STYLDASH, CODELINE;
  CString NAMEOBJ;
  long ICOLBOUM, ICOLOUR, ICOLDASH;
  bool nullTYPLINE, nullICOLBOUM, nullWIDTH, nullCLOSE, nullICOLOUR, nullICOLDASH, nullSTYLDASH, nullCODELINE;
};
}  // namespace

// Splits the DRAWLINE rows into line types, one per distinct NAMEOBJ, and uses that point to them.
// Rows named A, A, B become types 1 and 2 and three uses with TYPBLINE 1, 1, 2.
int DrawLine2TpDrawLine(CDatabNet* db) {
  if (!db || db->isTable("DrawLine") < 0) return DRAWLINE_NOTHING;
  // Both tables and at least one type row count as converted. If TpDrawLine is empty or
  // DrawLineTrosk is absent, both are filled again from DRAWLINE.
  if (db->isTable("TpDrawLine") >= 0 && db->isTable("DrawLineTrosk") >= 0) {
    CTpDrawLineTable done(db);
    bool converted = sOpen(&done, 1) == 1 && !done.IsEOF();
    done.Close();
    if (converted) return DRAWLINE_NOTHING;
  }
  // Read everything first: the old tables stay as they are unless DRAWLINE can be converted.
  std::vector<OldRow> rows;
  {
    CDrawLineTable old(db, "DRAWLINE");
    // The sort puts equal names side by side; the count of names and the grouping further down
    // compare a row with just the one before it.
    old.m_strSort = "NAMEOBJ";
    if (sOpen(&old, 1) != 1) return DRAWLINE_FAILED;
    for (; !old.IsEOF(); old.MoveNext()) {
      OldRow r;
      r.TYPTROSK = old.m_TYPTROSK;
      r.CODOBJ = old.m_CODOBJ;
      r.PLACEQ = old.m_PLACEQ;
      r.NAMEOBJ = old.m_NAMEOBJ;
      r.TYPLINE = old.m_TYPLINE;
      r.ICOLBOUM = old.m_ICOLBOUM;
      r.WIDTH = old.m_WIDTH;
      r.CLOSE = old.m_CLOSE;
      r.ICOLOUR = old.m_ICOLOUR;
      r.ICOLDASH = old.m_ICOLDASH;
      r.STYLDASH = old.m_STYLDASH;
      r.CODELINE = old.m_CODELINE;
      // The flags let the conversion write a null back as a null instead of whatever value the
      // member holds.
      r.nullTYPLINE = old.IsFieldNull(&old.m_TYPLINE);
      r.nullICOLBOUM = old.IsFieldNull(&old.m_ICOLBOUM);
      r.nullWIDTH = old.IsFieldNull(&old.m_WIDTH);
      r.nullCLOSE = old.IsFieldNull(&old.m_CLOSE);
      r.nullICOLOUR = old.IsFieldNull(&old.m_ICOLOUR);
      r.nullICOLDASH = old.IsFieldNull(&old.m_ICOLDASH);
      r.nullSTYLDASH = old.IsFieldNull(&old.m_STYLDASH);
      // The column test comes first, so the field is asked for null only if the table has it.
      r.nullCODELINE = !old.m_bCODELINE || old.IsFieldNull(&old.m_CODELINE);
      rows.push_back(r);
    }
    old.Close();
  }
  if (rows.empty()) return DRAWLINE_FAILED;
  int names = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || rows[i].NAMEOBJ != rows[i - 1].NAMEOBJ) ++names;
  if (names > 255) return DRAWLINE_FAILED;  // line-type numbers are bytes

  // own stays false when the database cannot transact or refuses to begin, and then neither
  // CommitTrans nor Rollback is called.
  bool own = db->CanTransact() && db->BeginTrans();
  bool ok = true;
  try {
    if (db->isTable("TpDrawLine") < 0)
      ok = db->ExecuteSQLNet(
               "CREATE TABLE [TpDrawLine] ([TYPBLINE] BYTE, [NAMEOBJ] VARCHAR (50), [TYPLINE] BYTE, [ICOLBOUM] "
               "INTEGER, [WIDTH] BYTE, [CLOSE] BYTE, [ICOLOUR] INTEGER, [ICOLDASH] INTEGER, [STYLDASH] BYTE, "
               "[CODELINE] BYTE );") == 1;
    else
      ok = db->ExecuteSQLNet("DELETE * FROM TpDrawLine;") == 1;
    if (ok) {
      if (db->isTable("DrawLineTrosk") < 0)
        ok = db->ExecuteSQLNet(
                 "CREATE TABLE [DrawLineTrosk] ([CODOBJ] SMALLINT, [TYPTROSK] BYTE, [PLACEQ] BYTE, [TYPBLINE] "
                 "BYTE);") == 1;
      else
        ok = db->ExecuteSQLNet("DELETE * FROM DrawLineTrosk;") == 1;
    }
    if (ok) {
      CTpDrawLineTable types(db);
      CDrawLineTroskTable uses(db);
      ok = types.OpenNet("", CRecordset::none, "", AFX_DB_USE_DEFAULT_TYPE) == 1 &&
           uses.OpenNet("", CRecordset::none, "", AFX_DB_USE_DEFAULT_TYPE) == 1;
      int n = 0;
      for (size_t i = 0; ok && i < rows.size(); ++i) {
        const OldRow& r = rows[i];
        // The first row of a name opens the type and supplies its attributes; later rows of that
        // name add just a use with the same n.
        if (i == 0 || r.NAMEOBJ != rows[i - 1].NAMEOBJ) {
          ++n;
          types.AddNew();
          types.m_TYPBLINE = (BYTE)n;
          types.m_NAMEOBJ = r.NAMEOBJ;
          if (!r.nullCLOSE) types.m_CLOSE = r.CLOSE; else types.SetFieldNull(&types.m_CLOSE);
          if (!r.nullICOLOUR) types.m_ICOLOUR = r.ICOLOUR; else types.SetFieldNull(&types.m_ICOLOUR);
          if (!r.nullICOLBOUM) types.m_ICOLBOUM = r.ICOLBOUM; else types.SetFieldNull(&types.m_ICOLBOUM);
          if (!r.nullICOLDASH) types.m_ICOLDASH = r.ICOLDASH; else types.SetFieldNull(&types.m_ICOLDASH);
          if (!r.nullSTYLDASH) types.m_STYLDASH = r.STYLDASH; else types.SetFieldNull(&types.m_STYLDASH);
          if (!r.nullTYPLINE) types.m_TYPLINE = r.TYPLINE; else types.SetFieldNull(&types.m_TYPLINE);
          if (!r.nullWIDTH) types.m_WIDTH = r.WIDTH; else types.SetFieldNull(&types.m_WIDTH);
          if (!r.nullCODELINE) types.m_CODELINE = r.CODELINE; else types.SetFieldNull(&types.m_CODELINE);
          ok = types.UpdateNet(0) == 1;
        }
        // Stops before a use is written for a type that was not stored.
        if (!ok) break;
        uses.AddNew();
        uses.m_CODOBJ = r.CODOBJ;
        uses.m_TYPTROSK = r.TYPTROSK;
        uses.m_PLACEQ = r.PLACEQ;
        uses.m_TYPBLINE = (BYTE)n;
        ok = uses.UpdateNet(0) == 1;
      }
      types.Close();
      uses.Close();
    }
  } catch (CException* e) {
    // MFC throws its exceptions by pointer and the catcher has to Delete them. Clearing ok leads
    // to the rollback below.
    e->Delete();
    ok = false;
  }
  if (own) {
    // A refused commit also turns the result into DRAWLINE_FAILED.
    if (ok)
      ok = db->CommitTrans();
    else
      db->Rollback();
  }
  return ok ? DRAWLINE_CONVERTED : DRAWLINE_FAILED;
}

// Pen and brush are filled in even when fill comes back false, so the caller has to look at fill
// before using the brush.
void DrawLinePenBrush(const sDrawLineSet& s, LOGPEN& pen, LOGBRUSH& brush, int& lineStyle, COLORREF& hatchBack,
                      bool& fill) {
  pen.lopnColor = s.ICOLBOUM;
  pen.lopnWidth.x = pen.lopnWidth.y = s.WIDTH;
  hatchBack = COLORREF(s.ICOLOUR);
  lineStyle = s.TYPLINE;
  pen.lopnStyle = s.TYPLINE;
  // A hatch takes its line colour from ICOLDASH and leaves ICOLOUR to hatchBack; a solid brush
  // takes ICOLOUR itself.
  if (s.STYLDASH != 0) {
    brush.lbStyle = BS_HATCHED;
    brush.lbHatch = s.STYLDASH;
    brush.lbColor = COLORREF(s.ICOLDASH);
  } else {
    brush.lbStyle = BS_SOLID;
    brush.lbHatch = 6;
    brush.lbColor = COLORREF(s.ICOLOUR);
  }
  // A missing colour rules out a solid fill but not a hatch: ICOLOUR -1 gives false with STYLDASH
  // 0 and true with STYLDASH 3, unless the line is open.
  fill = !(s.CLOSE == 2 || (COLORREF(s.ICOLOUR) == 0xFFFFFFFF && s.STYLDASH == 0));
}
