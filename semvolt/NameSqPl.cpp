// Names of map squares and map sheets, and the reverse: the square a name stands for.
#include "semvolt/NameSqPl.h"

#include <cstdio>

#include "core/MessageBox.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"

// ---- codcod

CCodCod::CCodCod(CDatabNet* db) : CRecordNet(db, "[codcod]") {
  m_nFields = 3;
}

CCodCod::~CCodCod() = default;

CString CCodCod::GetDefaultSQL() {
  return "[codcod]";
}

void CCodCod::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, "[CODPL]", m_CODPL, 255);
  RFX_Int(pFX, "[SQX]", m_SQX);
  RFX_Int(pFX, "[SQY]", m_SQY);
}

// Replaces null coordinates by 0 after each move, so the loop in OpenCodCod can copy them without
// testing. Outside the rows there is nothing to correct.
void CCodCod::Move(long nRows, WORD wFetchType) {
  CRecordNet::Move(nRows, wFetchType);
  if (IsEOF() || IsBOF()) return;
  if (IsFieldNull(&m_SQX)) m_SQX = 0;
  if (IsFieldNull(&m_SQY)) m_SQY = 0;
}

// ---- plcross

CPlcross::CPlcross(CDatabNet* db) : CRecordNet(db, "[plcross]") {
  m_nFields = 3;
}

CPlcross::~CPlcross() = default;

CString CPlcross::GetDefaultSQL() {
  return "[plcross]";
}

void CPlcross::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, "[ABCD]", m_ABCD);
  RFX_Text(pFX, "[Break]", m_Break);
  RFX_Byte(pFX, "[planshet]", m_planshet);
}

void CPlcross::Move(long nRows, WORD wFetchType) {
  CRecordNet::Move(nRows, wFetchType);
  if (IsEOF() || IsBOF()) return;
  // Level 0 lies outside the levels 1 to 3 that OpenCodCod stores, so a row with a null level is
  // passed over there.
  if (IsFieldNull(&m_planshet)) m_planshet = 0;
}

// ---- shared state of the names

namespace {

// Settings shared by all CNameSqPl objects, so an object made for another base changes them for
// those already living. UstCodCod fills the plain values; OpenCodCod fills the letters and breaks
// when it loads the sheets.
struct SheetSettings {
  CDatabNet* town = nullptr;
  CDatabNet* names = nullptr;
  unsigned char planshet = 0;
  unsigned char plancover = 0;
  unsigned char numsq = 0;
  CString abcd = "ABCD";
  int sizx = 250, sizy = 250;
  int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  CString letters[4];  // levels 1 to 3
  // Text put in front of a level's letters in a name; it is indexed by level like the letters, so
  // index 0 is unused.
  CString breaks[4];
};

SheetSettings& S() {
  // Being local, the settings are constructed at first use and do not depend on the order in which
  // static objects of different sources start.
  static SheetSettings s;
  return s;
}

// Squares along a side of the smallest sheet.
int SideG() {
  return S().numsq != 0 ? 2 * S().numsq : 1;
}

long Pow2(int e) {
  // A negative exponent gives 1, not a fraction, so a side computed from it is at least one.
  return e <= 0 ? 1 : 1L << e;
}

// The characters of cell i of an n x n grid served by a letters text.
CString Cell(const CString& letters, int n, long i) {
  // The text is divided evenly among the cells: "ABCD" on a 2 x 2 grid gives one character each,
  // so cell 2 is "C"; eight characters would give two each.
  int per = letters.GetLength() / (n * n);
  return letters.Mid(int(i * per), per);
}

// Index of the first cell of an n x n grid whose characters end the name, or -1.
int MatchLastCell(const CString& letters, int n, const CString& name, int& per) {
  // The number of characters per cell is also handed back, because the caller has to cut that many
  // from the name.
  per = letters.GetLength() / (n * n);
  if (name.GetLength() < per) return -1;
  CString tail = name.Right(per);
  for (int i = 0; i < n * n; ++i)
    if (letters.Mid(i * per, per) == tail) return i;
  return -1;
}

void Warn(UINT id) {
  AfxMessageBox(CStringRc(int(id)), MB_OK | MB_ICONEXCLAMATION);
}

void WarnSheetParameters(const CString& what) {
  AfxMessageBox(CStringRc(IDS_SHEET_PARAMETERS) + ": " + what, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

int CNameSqPl::m_nRefCodCod = 0;
int CNameSqPl::m_nSQNameLen = -1;
CTypedPtrList<CPtrList, CODCOD*> CNameSqPl::m_listCodcod;

CNameSqPl::CNameSqPl(CDatabNet* townBase, CDatabNet* namesBase) {
  // Loading has to come before the count is raised: OpenCodCod reads the sheets while the count is
  // still 0.
  m_bLoaded = UstCodCod(townBase, namesBase);
  // The count is raised even if loading failed, since the destructor lowers it in that case too.
  ++m_nRefCodCod;
}

CNameSqPl::CNameSqPl(const CNameSqPl& other) : m_bLoaded(other.m_bLoaded) {
  // A copy is one more user of the shared list; assignment does not count, because both objects
  // are counted already.
  ++m_nRefCodCod;
}

CNameSqPl& CNameSqPl::operator=(const CNameSqPl& other) {
  m_bLoaded = other.m_bLoaded;
  return *this;
}

CNameSqPl::~CNameSqPl() {
  // Lowered first, so that the last object finds the count at 0 and FreeCodcod releases the list.
  --m_nRefCodCod;
  FreeCodcod();
}

bool CNameSqPl::UstCodCod(CDatabNet* townBase, CDatabNet* namesBase) {
  if (!townBase || !namesBase) return false;
  SheetSettings& s = S();
  s.town = townBase;
  s.names = namesBase;
  GetKeyValue(-2, "", "planshet", (unsigned char)0, s.planshet);
  GetKeyValue(-2, "", "plancover", (unsigned char)0, s.plancover);
  GetKeyValue(-2, "", "numsq", (unsigned char)0, s.numsq);
  GetKeyValue(-2, "", "ABCD", CString("ABCD"), s.abcd);
  GetKeyValue(-2, "", "Sizx", 250, s.sizx);
  GetKeyValue(-2, "", "Sizy", 250, s.sizy);
  GetCoverRect(s.xmin, s.xmax, s.ymin, s.ymax);
  // A cover below the smallest sheet was raised, with its warning, when the sheets now loaded were
  // read: it stays raised for every object that lives with them.
  if (m_nRefCodCod >= 1 && s.plancover < s.planshet) s.plancover = s.planshet;
  OpenCodCod();
  return true;
}

int CNameSqPl::OpenCodCod() {
  if (m_nRefCodCod >= 1) return 0;
  SheetSettings& s = S();
  if (s.planshet == 0) {
    // Without sheets a square is named by its two numbers, and this setting is the width of each.
    int len = 2;
    GetKeyValue(GetCurTwnCnNum(), "plsize", "MASKSQLEN", 2, len);
    m_nSQNameLen = len;
    return 0;
  }
  if (!s.names) return -1;
  {
    CCodCod rs(s.names);
    if (sOpen(&rs, 1) != 1) return -1;
    CODBCFieldInfo info;
    rs.GetODBCFieldInfo(short(0), info);
    // The width of the code column becomes the length of a sheet name; codes are padded to it, so
    // they all line up with the names SqName has to take apart.
    m_nSQNameLen = int(info.m_nPrecision);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CODCOD* sheet = new CODCOD;
      sheet->SQX = rs.m_SQX;
      sheet->SQY = rs.m_SQY;
      sheet->CODPL = padl(rs.m_CODPL, m_nSQNameLen);
      m_listCodcod.AddTail(sheet);
    }
  }
  if (s.plancover < s.planshet) {
    WarnSheetParameters("plsize.planshet > plsize.plancover");
    s.plancover = s.planshet;
    return -1;
  }
  // Letters from an earlier load would otherwise survive for levels the new table does not
  // mention.
  for (int k = 1; k <= 3; ++k) {
    s.letters[k].Empty();
    s.breaks[k].Empty();
  }
  // Level letters are needed just when a cover sheet is divided into smaller ones.
  if (s.planshet < s.plancover) {
    if (!s.town) return -1;
    CPlcross rs(s.town);
    if (sOpen(&rs, 1) != 1) return -1;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      if (rs.m_planshet > s.plancover) {
        Warn(IDS_PLCROSS_LEVEL);
        return -1;
      }
      if (rs.m_planshet >= 1 && rs.m_planshet <= 3) {
        s.letters[rs.m_planshet] = rs.m_ABCD;
        s.breaks[rs.m_planshet] = rs.m_Break;
      }
    }
  }
  return int(m_listCodcod.GetCount());
}

bool CNameSqPl::FreeCodcod() {
  // The sheets belong to the shared list and stay until the last CNameSqPl object is gone.
  if (m_nRefCodCod > 0) return false;
  while (!m_listCodcod.IsEmpty()) delete m_listCodcod.RemoveHead();
  return true;
}

int CNameSqPl::GetSQNameLen() {
  return m_nSQNameLen;
}

unsigned char CNameSqPl::IsPlanshet() {
  return S().planshet;
}

int CNameSqPl::GetSizx() {
  return S().sizx;
}

int CNameSqPl::GetSizy() {
  return S().sizy;
}

void CNameSqPl::GetCover(int& xmin, int& xmax, int& ymin, int& ymax) {
  xmin = S().xmin;
  xmax = S().xmax;
  ymin = S().ymin;
  ymax = S().ymax;
}

int CNameSqPl::GetCoverSide() {
  // Side of a cover sheet in squares: with planshet 1, plancover 3 and numsq 1 it is 4 small
  // sheets of 2 squares, so 8.
  return int(Pow2(S().plancover - S().planshet)) * SideG();
}

// A sheet covers its corner square and the following ones up to, but not including, the side: a
// corner at 16 with side 8 covers 16 to 23. The first match in list order wins, and the returned
// sheet stays owned by the list.
CODCOD* CNameSqPl::FindSheet(int sqx, int sqy) {
  int k = GetCoverSide();
  for (POSITION pos = m_listCodcod.GetHeadPosition(); pos;) {
    CODCOD* c = m_listCodcod.GetNext(pos);
    long dx = long(sqx) - c->SQX, dy = long(sqy) - c->SQY;
    if (dx >= 0 && dx < k && dy >= 0 && dy < k) return c;
  }
  return nullptr;
}

bool CNameSqPl::AppendsSquareLetters() const {
  return S().planshet != 0 && (S().numsq != 0 || S().planshet < S().plancover);
}

namespace {
CString NumberName(int sqx, int sqy) {
  int w = CNameSqPl::m_nSQNameLen;
  CString format;
  // Builds the format first: width 3 gives "%3d%3d", and squares 7 and 12 become "007012" once the
  // spaces are replaced.
  format.Format("%%%dd%%%dd", w, w);
  CString name;
  name.Format(format, sqx, sqy);
  name.Replace(" ", "0");
  return name;
}
}  // namespace

CString CNameSqPl::NamePl(int sqx, int sqy) {
  if (S().planshet == 0) return NumberName(sqx, sqy);
  if (CODCOD* c = FindSheet(sqx, sqy)) return c->CODPL;
  return repeat("?", m_nSQNameLen > 0 ? UINT(m_nSQNameLen) : 0);
}

CString CNameSqPl::NameSq(int sqx, int sqy) {
  SheetSettings& s = S();
  if (s.planshet == 0) return NumberName(sqx, sqy);
  const int g = SideG();
  const int k = GetCoverSide();
  CString name;
  long ex = 0, ey = 0;
  if (CODCOD* c = FindSheet(sqx, sqy)) {
    name = c->CODPL;
    ex = long(sqx) - c->SQX;
    ey = long(sqy) - c->SQY;
  } else {
    name = repeat("?", m_nSQNameLen > 0 ? UINT(m_nSQNameLen) : 0);
    if (!m_listCodcod.IsEmpty()) {
      CODCOD* last = m_listCodcod.GetTail();
      ex = long(sqx) - last->SQX;
      ey = long(sqy) - last->SQY;
      // Outside the known sheets the offset is reduced by whole cover sides counted from the last
      // sheet, so letters can still follow the question marks: an offset of 19 with side 8 becomes
      // 3.
      ex -= ent(double(ex) / k) * k;
      ey -= ent(double(ey) / k) * k;
    }
  }
  if (s.planshet == s.plancover) {
    if (s.numsq == 0) return name;
    // Letters run row by row from the row with the highest y, while ey grows upward, hence the
    // reversed row. With "ABCD" and g = 2, offset (1, 1) gives cell 1, "B", and (0, 0) gives cell
    // 2, "C".
    return name + Cell(s.abcd, g, (g - 1 - ey) * g + ex);
  }
  // From here cx and cy are the 1-based column and row of the smallest sheet within the cover
  // sheet.
  long cx = ex / g + 1, cy = ey / g + 1;
  int prev = s.plancover;
  // Goes from coarse to fine. A level without letters is skipped, and prev stays, so the next
  // lettered level divides the larger area. With planshet 1, plancover 3 and "ABCD" at levels 2
  // and 1, cx = 4 and cy = 1 give "D" at level 2, leave cx = 2, and give "D" again at level 1.
  for (int lev = 3; lev >= s.planshet; --lev) {
    if (lev > 3 || s.letters[lev].IsEmpty()) continue;
    long m = Pow2(lev - s.planshet);
    long a = (cx - 1) / m + 1, b = (cy - 1) / m + 1;
    int n = int(Pow2(prev - lev));
    if (s.letters[lev].GetLength() % (n * n) != 0) {
      WarnSheetParameters("ERR 5011");
      return "";
    }
    name += s.breaks[lev] + Cell(s.letters[lev], n, (n - b) * n + (a - 1));
    cx -= (a - 1) * m;
    cy -= (b - 1) * m;
    prev = lev;
  }
  if (s.abcd.GetLength() % (g * g) != 0) {
    WarnSheetParameters("ERR 5111");
    return "";
  }
  // The remainders are the square's place within its smallest sheet.
  return name + Cell(s.abcd, g, (g - 1 - ey % g) * g + ex % g);
}

CString CNameSqPl::NamePlMin(int sqx, int sqy) {
  CString name = NameSq(sqx, sqy);
  if (!AppendsSquareLetters()) return name;
  int g = SideG();
  // The square letters are the last characters of the name, as many as one cell holds; with "ABCD"
  // and g = 2 one character is cut.
  int cut = S().abcd.GetLength() / (g * g);
  return name.GetLength() > cut ? name.Left(name.GetLength() - cut) : CString();
}

bool CNameSqPl::SqName(CString name, int* sqx, int* sqy) {
  SheetSettings& s = S();
  if (s.planshet == 0) {
    int w = m_nSQNameLen;
    // Reads back what NumberName wrote: with width 3, "007012" gives 7 and 12. The widths are
    // needed because nothing separates the numbers.
    CString format = "%d%d";
    if (w > 0) format.Format("%%%dd%%%dd", w, w);
    int x = 0, y = 0;
    if (sscanf(name, format, &x, &y) != 2) return false;
    *sqx = x;
    *sqy = y;
    return true;
  }
  CString rest = name;
  long x = 0, y = 0;
  const int g = SideG();
  if (AppendsSquareLetters()) {
    if (s.abcd.GetLength() % (g * g) != 0) {
      Warn(IDS_SQUARE_LETTERS);
      return false;
    }
    if (s.numsq != 0 && s.abcd.IsEmpty()) {
      Warn(IDS_NAME_LETTERS);
      return false;
    }
    int per = 0;
    int i = MatchLastCell(s.abcd, g, rest, per);
    if (i < 0) {
      Warn(IDS_NAME_LETTERS);
      return false;
    }
    x = i % g;
    // Undoes the reversed row of NameSq: "B" is cell 1, so with g = 2 it gives x = 1 and y = 1.
    y = g - 1 - i / g;
    rest = rest.Left(rest.GetLength() - per);
  }
  if (s.planshet < s.plancover) {
    // The finest letters stand at the end of the name, so the levels are taken off in the opposite
    // order to NameSq.
    for (int lev = s.planshet; lev <= 3; ++lev) {
      if (lev < 1 || s.letters[lev].IsEmpty()) continue;
      // The next coarser level that has letters, or the cover itself, fixes the grid size; it must
      // equal what prev was when NameSq wrote this level.
      int p = s.plancover;
      for (int up = lev + 1; up <= 3; ++up)
        if (!s.letters[up].IsEmpty()) {
          p = up;
          break;
        }
      int n = int(Pow2(p - lev));
      int per = 0;
      int j = MatchLastCell(s.letters[lev], n, rest, per);
      if (j < 0) {
        Warn(IDS_NAME_LETTERS);
        return false;
      }
      rest = rest.Left(rest.GetLength() - per);
      int brk = s.breaks[lev].GetLength();
      // The break is removed by its length alone; its characters are not compared.
      rest = rest.GetLength() > brk ? rest.Left(rest.GetLength() - brk) : CString();
      long m = Pow2(lev - s.planshet);
      // Converts the cell to squares: cell 3 of a 2 x 2 grid with m = 2 and g = 2 adds 4 to x and
      // 0 to y.
      x += (j % n) * m * g;
      y += (n - 1 - j / n) * m * g;
    }
  }
  for (POSITION pos = m_listCodcod.GetHeadPosition(); pos;) {
    CODCOD* c = m_listCodcod.GetNext(pos);
    // What remains has to equal the padded code exactly, so a name given without the padding is
    // not found.
    if (c->CODPL == rest) {
      *sqx = int(c->SQX + x);
      *sqy = int(c->SQY + y);
      return true;
    }
  }
  AfxMessageBox(CStringRc(IDS_NO_SHEET_NAMED), MB_OK);
  return false;
}
