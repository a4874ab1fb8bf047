// Graphic spaces: reading a space's outline, finding the screen objects inside it and keeping the
// list of those objects in the graphics base.
#include "semvolt/GraphSpace.h"

#include <algorithm>
#include <cmath>

#include "res/mapgraphics.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/MapTables.h"
#include "semvolt/NetGraph.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/StringRc.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"

namespace {
// The arguments fill the format in the order given, so each caller has to pass them as its own
// text names them: ChangeSpaceName puts the space first, the others the person.
CString SpaceFilter(const char* format, int a, int b) {
  CString f;
  f.Format(format, a, b);
  return f;
}
}  // namespace

// ---- desspace

CDesSpace::CDesSpace(CDatabNet* db) : CRecordNet(db, "desspace") {
  // The CRIT column is optional. MFC needs m_nFields to equal the number of RFX calls made in
  // DoFieldExchange, so the flag that adds the sixth field here also guards its exchange there.
  m_bHasCRIT = isField("CRIT") >= 0;
  m_nFields = 5 + (m_bHasCRIT ? 1 : 0);
}

CString CDesSpace::GetDefaultSQL() {
  return "[desspace]";
}

void CDesSpace::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[Person]", m_Person);
  RFX_Text(pFX, "[NameSpace]", m_NameSpace, 255);
  RFX_Byte(pFX, "[TypSpace]", m_TypSpace);
  RFX_Int(pFX, "[NUMPOINT]", m_NUMPOINT);
  RFX_Int(pFX, "[NumSpace]", m_NumSpace);
  if (m_bHasCRIT) RFX_Byte(pFX, "[CRIT]", m_CRIT);
}

// Fills in defaults after the move, so readers need no null checks: criterion 1 when CRIT is
// absent or null, type 0 when TypSpace is null. Past either end there is no record to patch. The
// column flag is tested first so that an unbound field is not asked for its null state.
void CDesSpace::Move(long nRows, WORD wFetchType) {
  CRecordNet::Move(nRows, wFetchType);
  if (IsEOF() || IsBOF()) return;
  if (!m_bHasCRIT || IsFieldNull(&m_CRIT)) m_CRIT = 1;
  if (IsFieldNull(&m_TypSpace)) m_TypSpace = 0;
}

// ---- spacexy

CSpaceXY::CSpaceXY(CDatabNet* db) : CRecordNet(db, "spacexy") {
  m_nFields = 5;
  // The order carries meaning: a circle takes its first point as the centre and its second as a
  // point on the rim, and a polygon is passed on in this order.
  m_strSort = "[NUMPOINT]";
}

CString CSpaceXY::GetDefaultSQL() {
  return "[spacexy]";
}

void CSpaceXY::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[Person]", m_Person);
  RFX_Int(pFX, "[NumSpace]", m_NumSpace);
  RFX_Int(pFX, "[NUMPOINT]", m_NUMPOINT);
  RFX_Single(pFX, "[x]", m_x);
  RFX_Single(pFX, "[y]", m_y);
}

// ---- spacelist

CSpaceList::CSpaceList(CDatabNet* db) : CRecordNet(db, "spacelist") {
  m_nFields = 4;
}

CString CSpaceList::GetDefaultSQL() {
  return "[spacelist]";
}

void CSpaceList::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[num]", m_num);
  RFX_Int(pFX, "[NumSpace]", m_NumSpace);
  RFX_Int(pFX, "[person]", m_person);
  RFX_Long(pFX, "[vidobj]", m_vidobj);
}

// ---- GRAPHSPACE

GRAPHSPACE::GRAPHSPACE() {
  // Element 0 of both arrays is a placeholder and outline points start at index 1. Keeping that
  // one element lets IsObjInSpace pass GetData() + 1 even when there are no points.
  m_x.SetSize(1);
  m_y.SetSize(1);
}

GRAPHSPACE::~GRAPHSPACE() {
  delete m_pPoints;
}

int GRAPHSPACE::SetPerson(int person) {
  int old = m_nPerson;
  m_nPerson = person;
  return old;
}

int GRAPHSPACE::SetNumSpace(int number) {
  int old = m_nNumSpace;
  m_nNumSpace = number;
  return old;
}

int GRAPHSPACE::SetNumPoints(int n) {
  int old = m_nNumPoints;
  m_nNumPoints = std::max(0, n);
  // One element more than the number of points, because index 0 is not used.
  m_x.SetSize(m_nNumPoints + 1);
  m_y.SetSize(m_nNumPoints + 1);
  return old;
}

int GRAPHSPACE::SetNumObjects(int n) {
  int old = m_nNumObjects;
  m_nNumObjects = std::max(0, n);
  // The two arrays are parallel: entry i of both describes one object, so they must be resized
  // together. Zero or a negative count empties them.
  m_kinds.SetSize(m_nNumObjects);
  m_nums.SetSize(m_nNumObjects);
  return old;
}

int GRAPHSPACE::SetSpaceType(int type) {
  int old = m_nSpaceType;
  m_nSpaceType = type;
  return old;
}

int GRAPHSPACE::SetSpaceCrit(int criterion) {
  int old = m_nSpaceCrit;
  m_nSpaceCrit = criterion;
  return old;
}

void GRAPHSPACE::SetSizXY(int width, int height) {
  m_nSizX = width;
  m_nSizY = height;
}

void GRAPHSPACE::SetProgress(CProgressCtrl* progress) {
  m_pProgress = progress;
}

// Loads the header and outline and works out which squares the outline covers. Returns -1 on
// failure, 0 when the space has no header row, otherwise the number of points plus one. A header
// without points therefore gives 1, and a caller that needs an outline must ask for more than 1.
int GRAPHSPACE::ReadSpacePoints() {
  // Squares are found by dividing by their size, which must be known first.
  if (m_nSizX <= 0 || m_nSizY <= 0) return -1;
  CDatabNet* db = GetCurDB(14);
  if (!db) return -1;
  CString filter = SpaceFilter("PERSON=%d AND NUMSPACE=%d", m_nPerson, m_nNumSpace);
  {
    CDesSpace head(db);
    head.m_strFilter = filter;
    if (sOpen(&head, 1) != 1) return -1;
    if (head.IsEOF()) return 0;
    // Types are stored from 0 but used from 1 here, so a stored 0 becomes type 1, the circle.
    m_nSpaceType = head.m_TypSpace + 1;
    m_nSpaceCrit = head.m_CRIT;
  }
  CSpaceXY points(db);
  points.m_strFilter = filter;
  if (sOpen(&points, 1) != 1) return -1;
  int n = 0;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  // Drops the points of an earlier read but keeps the placeholder, so the first Add lands at index
  // 1.
  m_x.SetSize(1);
  m_y.SetSize(1);
  for (; !points.IsEOF(); points.MoveNext()) {
    double x = points.m_x, y = points.m_y;
    m_x.Add(x);
    m_y.Add(y);
    if (n++ == 0) {
      xmin = xmax = x;
      ymin = ymax = y;
    } else {
      xmin = std::min(xmin, x);
      xmax = std::max(xmax, x);
      ymin = std::min(ymin, y);
      ymax = std::max(ymax, y);
    }
  }
  m_nNumPoints = n;
  // The two points of a circle do not span it, so its bounds come from centre and radius. Centre
  // (100,100) and rim point (130,140) give radius 50 and x from 50 to 150; with squares 40 wide
  // that is columns 50/40 = 1 to 150/40 = 3.
  if (m_nSpaceType == 1 && n >= 2) {
    double r = std::hypot(m_x[2] - m_x[1], m_y[2] - m_y[1]);
    xmin = m_x[1] - r;
    xmax = m_x[1] + r;
    ymin = m_y[1] - r;
    ymax = m_y[1] + r;
  }
  m_rectSQ.left = long(xmin) / m_nSizX;
  m_rectSQ.right = long(xmax) / m_nSizX;
  m_rectSQ.top = long(ymin) / m_nSizY;
  m_rectSQ.bottom = long(ymax) / m_nSizY;
  return n + 1;
}

// Appends the row's outline points, in scaled integers, to the array and returns its size, or -1
// on failure. The parameterised reader is opened once and then only requeried with new values
// while the rows come from the same database, which spares an open per object.
int GRAPHSPACE::ReadRowPoints(CSelNameNode* row, CArray<CPoint, CPoint&>& points) {
  CDatabNet* db = row->GetDatabNet();
  if (!m_pPoints || m_pPointsDb != db) {
    delete m_pPoints;
    m_pPoints = new Tb_scrxy(db, "scr" + row->m_strSuffix + "xy");
    m_pPointsDb = db;
    m_pPoints->m_strFilter = "VIDOBJ=? AND NUM=?";
    m_pPoints->m_strSort = "NPOINT";
    m_pPoints->m_nParams = 2;
    // Both parameters need values before the open, since it already runs the query. They are bound
    // in the order of the question marks.
    m_pPoints->m_VIDOBJParam = row->m_VIDOBJ;
    m_pPoints->m_NUMParam = row->m_NUM;
    if (sOpen(m_pPoints, 1) != 1) {
      delete m_pPoints;
      m_pPoints = nullptr;
      return -1;
    }
  } else {
    m_pPoints->m_VIDOBJParam = row->m_VIDOBJ;
    m_pPoints->m_NUMParam = row->m_NUM;
    if (m_pPoints->RequeryNet() != 1) return -1;
  }
  for (; !m_pPoints->IsEOF(); m_pPoints->MoveNext()) {
    // CPoint holds integers, so scaling before the cut keeps part of the fraction: with scale 10,
    // 12.5 becomes 125. The free IsObjInSpace divides by the same scale again.
    CPoint p(int(m_pPoints->m_X * m_dScale), int(m_pPoints->m_Y * m_dScale));
    points.Add(p);
  }
  return int(points.GetSize());
}

// Gathers what the test needs and leaves the decision to the free function of the same name. An
// outline comes from the row's own XYB or else XY data when it has either, and from the point
// table otherwise. After a failed table read the result means nothing, so the caller must look at
// m_bPointsFailed first.
bool GRAPHSPACE::IsObjInSpace(CSelNameNode* row) {
  CPoint centre(int(row->m_XCENTER * m_dScale), int(row->m_YCENTER * m_dScale));
  CArray<CPoint, CPoint&> points;
  int kind = row->m_VIDOBJ;
  // Only branches, lines and contours are judged by their outlines.
  if (m_nSpaceCrit != 1 && (kind == 0 || kind == 1 || kind == 15)) {
    int n = std::max(0, row->m_NUMPOINT);
    if (row->m_bHasXYB || row->m_bHasXY) {
      points.SetSize(n);
      int decoded = row->m_bHasXYB ? DivXYB(m_dScale, row->m_XYB, n, &points, true, row->m_NUM, kind)
                                   : DivXY(m_dScale, row->m_XY, n, &points, true, row->m_NUM, kind);
      // An outline that cannot be decoded counts as none rather than as points at the origin.
      if (decoded != n) points.RemoveAll();
    } else if (m_bPointsFailed || ReadRowPoints(row, points) < 0) {
      m_bPointsFailed = true;
    }
  }
  return ::IsObjInSpace(m_nSpaceType == 1, m_nSpaceCrit, m_nNumPoints, m_x.GetData() + 1, m_y.GetData() + 1,
                        BYTE(kind), centre, &points, m_dScale);
}

// Adds the objects of one base to the list, or replaces the list when clear is set. Returns the
// size of the whole list, not just of this base's share, or -1 on failure. ReadSpacePoints must
// have run before, as the query is limited to the squares in m_rectSQ.
int GRAPHSPACE::ReadSpaceObjects(bool clear, int base) {
  if (GetCurRegNum(base) <= 0) {
    // No base in the slot (a network without a town): it has no objects.
    if (clear) SetNumObjects(0);
    return m_nNumObjects;
  }
  int city = -1;
  GetCnNum(GetCurRegNum(base), city);
  CDatabNet* db = GetCurScrDB(base);
  if (!db) return -1;
  CSelNameNode q(db, base, 8);
  q.m_strFilter = GetSQFilter(&m_rectSQ, false, false);
  q.AddAND(base == 4 ? "[scr].[VIDOBJ] In(0,3,4,7,15)" : "[scrc].[VIDOBJ] In(1)");
  if (sOpen(&q, 1) != 1) return -1;
  // Found objects are kept apart until the whole base is read, so a failure leaves the list as it was.
  CAArray<int> kinds, nums;
  m_bPointsFailed = false;
  bool first = true;
  int lastKind = 0;
  long lastNum = 0;
  for (; !q.IsEOF(); q.MoveNext()) {
    // One row per square of an object.
    if (!first && q.m_VIDOBJ == lastKind && q.m_NUM == lastNum) continue;
    first = false;
    lastKind = q.m_VIDOBJ;
    lastNum = q.m_NUM;
    bool inside = IsObjInSpace(&q);
    if (m_bPointsFailed) break;
    if (!inside) continue;
    // Objects of kind 1 must also have a type whose modeadr is 1; one whose type is not found is
    // left out.
    if (q.m_VIDOBJ == 1) {
      BYTE modeadr = 0;
      if (!FindTplineModeadr(city, 1, q.m_TYPE, &modeadr) || modeadr != 1) continue;
    }
    kinds.Add(q.m_VIDOBJ);
    nums.Add(int(q.m_NUM));
  }
  // The point reader lives no longer than the read of its base.
  delete m_pPoints;
  // The destructor deletes this pointer too, and ReadRowPoints takes a non-null one for an open
  // reader.
  m_pPoints = nullptr;
  m_pPointsDb = nullptr;
  if (m_bPointsFailed) return -1;
  if (clear) SetNumObjects(0);
  for (INT_PTR i = 0; i < kinds.GetSize(); ++i) {
    m_kinds.Add(kinds[i]);
    m_nums.Add(nums[i]);
  }
  // Add does not touch the counter, so it is set again from the array.
  m_nNumObjects = int(m_kinds.GetSize());
  return m_nNumObjects;
}

// The order matters: the first call clears the list and the second appends to it. The count comes
// back even if a base failed, so callers have to check m_bListComplete before they trust it as the
// full list.
int GRAPHSPACE::ReadSpaceObjects() {
  int town = ReadSpaceObjects(true, 2);
  int network = ReadSpaceObjects(false, 4);
  m_bListComplete = town >= 0 && network >= 0;
  return m_nNumObjects;
}

// Replaces the stored list with the one in memory and returns the number of rows written, or -1.
// An empty list is valid: the old rows are deleted and the result is 0.
int GRAPHSPACE::WriteSpaceObjects() {
  CDatabNet* db = GetCurDB(14);
  if (!db) return -1;
  // The old list and the new one change together: a failure anywhere leaves the old list.
  bool own = !db->IsInTransaction() && db->CanTransact();
  if (own) db->BeginTrans();
  int written = 0;
  bool ok = db->ExecuteSQLNet(SpaceFilter("DELETE FROM SpaceList WHERE PERSON=%d AND NUMSPACE=%d", m_nPerson,
                                          m_nNumSpace)) == 1;
  if (ok) {
    CSpaceList list(db);
    ok = sOpen(&list, 2) == 1;
    if (ok && m_pProgress) {
      m_pProgress->ShowWindow(SW_SHOW);
      m_pProgress->SetRange32(0, m_nNumObjects);
      m_pProgress->SetStep(1);
      m_pProgress->SetPos(0);
    }
    for (int i = 0; ok && i < m_nNumObjects; ++i) {
      // AddNew must come before the assignments because it resets the fields for the new record.
      list.AddNew();
      list.m_person = m_nPerson;
      list.m_NumSpace = m_nNumSpace;
      list.m_vidobj = m_kinds[i];
      list.m_num = m_nums[i];
      if (list.UpdateNet(0) == 1)
        ++written;
      else
        ok = false;
      if (m_pProgress) m_pProgress->StepIt();
    }
    if (m_pProgress) m_pProgress->ShowWindow(SW_HIDE);
  }
  if (own) {
    if (ok)
      db->CommitTrans();
    else
      db->Rollback();
  }
  return ok ? written : -1;
}

// ---- free functions

bool IsPtInSpace(bool circle, int n, double* xs, double* ys, double x, double y) {
  if (circle) {
    if (n < 2) return false;
    return std::hypot(x - xs[0], y - ys[0]) < std::hypot(xs[1] - xs[0], ys[1] - ys[0]);
  }
  if (n < 2) return false;
  return reg_find(x, y, n - 1, xs, ys) == 0;
}

bool IsObjInSpace(bool circle, int criterion, int n, double* xs, double* ys, unsigned char VIDOBJ, CPoint centre,
                  const CArray<CPoint, CPoint&>* points, double scale) {
  const CPoint* tested = &centre;
  INT_PTR count = 1;
  // This condition must stay the same as in GRAPHSPACE::IsObjInSpace, which fills the points only
  // when it holds. Other objects are tested by their centre alone.
  if (criterion != 1 && (VIDOBJ == 0 || VIDOBJ == 1 || VIDOBJ == 15)) {
    count = points ? points->GetSize() : 0;
    tested = count ? points->GetData() : nullptr;
  }
  // The value of stop is the answer that settles the matter early. Criterion 3 needs one point
  // inside, so the first hit ends the loop; otherwise all tested points must be inside, so the
  // first miss does. Points in, out, in give true for criterion 3 and false for 2. With no points,
  // the result is false for 3 and true otherwise.
  bool stop = criterion == 3;
  if (count == 0) return !stop;
  bool result = !stop;
  for (INT_PTR i = 0; i < count; ++i) {
    result = IsPtInSpace(circle, n, xs, ys, tested[i].x / scale, tested[i].y / scale);
    if (result == stop) break;
  }
  return result;
}

// Rebuilds the stored object list of one space and returns its length, or -1 after telling the
// user that the old list was kept. Sizes must be set before the outline is read, and the outline
// before the objects.
int RefreshGraphReg(int person, int space, int width, int height, CProgressCtrl* progress) {
  CWaitCursor wait;
  GRAPHSPACE g;
  g.SetPerson(person);
  g.SetNumSpace(space);
  g.SetSizXY(width, height);
  g.SetProgress(progress);
  // Without an outline there is nothing to search with; a list that lacks a base's objects, or
  // that could not be stored, must not replace the stored one.
  bool done = g.ReadSpacePoints() > 1;
  int n = done ? g.ReadSpaceObjects() : -1;
  // The && chain keeps the write from starting unless both bases were read in full. A space
  // without objects still succeeds, with 0 equal to 0.
  done = done && g.IsListComplete() && g.WriteSpaceObjects() == n;
  if (!done) {
    AfxMessageBoxFE(IDS_SPACE_LIST_KEPT, space, person);
    return -1;
  }
  return n;
}

int ChangeSpaceName(int person, int space, CString name) {
  CDatabNet* db = GetCurDB(14);
  if (!db) return -1;
  CDesSpace rs(db);
  rs.m_strFilter = SpaceFilter("NUMSPACE=%d AND PERSON=%d", space, person);
  if (sOpen(&rs, 0) != 1 || rs.IsEOF()) return -1;
  // Edit comes before the assignment because MFC finds changed fields by comparing them with the
  // values they had at Edit.
  rs.Edit();
  rs.m_NameSpace = name;
  if (rs.UpdateNet(0) != 1) return -1;
  rs.Close();
  return 1;
}
