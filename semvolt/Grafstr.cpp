// The graphic structure writer: one map object's screen row, outline points, covered squares and
// part row, written as one change; the valve resistance by opening and the opening state.
#include "semvolt/Grafstr.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <algorithm>
#include <array>
#include <iterator>
#include <strings.h>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "res/resource.h"
#include "semvolt/BoundValues.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/DynDel.h"
#include "semvolt/GrafGeom.h"
#include "semvolt/MapTables.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "tolvar/SysPred.h"

namespace {
CString Num(long v) {
  return str(double(v), 0, 0);
}

// Runs a statement with whole-number parameters on db, bound as numbers (no text made of them).
int ExecNumbers(CDatabNet* db, const CString& sql, std::initializer_list<long> values) {
  AfxParamValue bound[8];
  size_t n = 0;
  for (long v : values) bound[n++] = AfxParamValue::Whole(v);
  return ExecuteBoundValues(db, sql, bound, n);
}

// A column of a row inserted with bound values; a null one is written as the recordsets write a
// value left at its null mark: as NULL where every column is written, left out where only the
// assigned ones are.
struct BoundColumn {
  const char* name;
  AfxParamValue value;
  bool null;
};

// At most this many rows in one insert; a run of rows goes in inserts of 16, 8, 4, 2 and 1 rows,
// so that a writer uses few texts and the connection keeps each prepared.
constexpr size_t kMostRows = 16;
// The objects whose old rows one delete takes; a shorter list is filled up by repeating its last
// number, so that every group uses one text.
constexpr size_t kListKeys = 16;

unsigned NullsOf(const BoundColumn* row, size_t n) {
  unsigned m = 0;
  for (size_t i = 0; i < n; ++i)
    if (row[i].null) m |= 1u << i;
  return m;
}

// Inserts rows of n columns each (cells) into table: the rows of a run whose null columns are the
// same go by one statement each kMostRows (or the largest power of two left), tail (a clause after
// the values) added to each. texts keeps the statements' texts by their null columns and row
// count. 1 when every row was written.
int InsertRows(CDatabNet* db, const CString& table, const std::vector<BoundColumn>& cells, size_t n,
               bool nullsWritten, std::map<unsigned, CString>& texts, const CString& tail = CString()) {
  const size_t rows = cells.size() / n;
  std::vector<AfxParamValue> bound;
  for (size_t r = 0; r < rows;) {
    const unsigned mask = NullsOf(&cells[r * n], n);
    size_t same = 1;
    while (r + same < rows && same < kMostRows && NullsOf(&cells[(r + same) * n], n) == mask) ++same;
    size_t take = 1;
    while (take * 2 <= same) take *= 2;
    CString& sql = texts[mask * 64 + unsigned(take)];
    if (sql.IsEmpty()) {
      CString names, marks;
      for (size_t i = 0; i < n; ++i) {
        if (cells[r * n + i].null && !nullsWritten) continue;
        if (!names.IsEmpty()) {
          names += ", ";
          marks += ", ";
        }
        names += cells[r * n + i].name;
        marks += cells[r * n + i].null ? "NULL" : "?";
      }
      sql = "INSERT INTO [" + table + "] (" + names + ") VALUES (" + marks + ")";
      for (size_t k = 1; k < take; ++k) sql += ", (" + marks + ")";
      sql += tail;
    }
    bound.clear();
    for (size_t i = r * n; i < (r + take) * n; ++i)
      if (!cells[i].null) bound.push_back(cells[i].value);
    if (ExecuteBoundValues(db, sql, bound.data(), bound.size()) != 1) return 0;
    r += take;
  }
  return 1;
}

// Gives keys in groups of objects of one kind next to each other, at most kListKeys a group, to
// each(kind, numbers, count): the numbers filled up to kListKeys by repeating the group's last, so
// that every group uses one text. False as soon as each does.
template <class Each>
bool ForEachKeyGroup(const std::vector<std::pair<BYTE, long>>& keys, Each each) {
  long numbers[kListKeys];
  for (size_t g = 0; g < keys.size();) {
    size_t end = g;
    while (end < keys.size() && end - g < kListKeys && keys[end].first == keys[g].first) ++end;
    for (size_t i = 0; i < kListKeys; ++i) numbers[i] = keys[std::min(g + i, end - 1)].second;
    if (!each(keys[g].first, numbers, end - g)) return false;
    g = end;
  }
  return true;
}

// The statements deleting the rows of objects by their keys from one table: one object by its key,
// a group of objects of one kind by a list of kListKeys numbers.
struct KeyDelete {
  CString one, many;
  void Make(const CString& table) {
    one = "DELETE FROM [" + table + "] WHERE VIDOBJ=? AND NUM=?";
    many = "DELETE FROM [" + table + "] WHERE VIDOBJ=? AND NUM IN (?";
    for (size_t i = 1; i < kListKeys; ++i) many += ", ?";
    many += ")";
  }
  // Deletes the rows of keys (objects of one kind next to each other go together); 1 when done.
  int Run(CDatabNet* db, const std::vector<std::pair<BYTE, long>>& keys) const {
    return ForEachKeyGroup(keys, [&](BYTE kind, const long* numbers, size_t count) {
      AfxParamValue bound[kListKeys + 1];
      bound[0] = AfxParamValue::Whole(kind);
      for (size_t i = 0; i < kListKeys; ++i) bound[i + 1] = AfxParamValue::Whole(numbers[i]);
      const bool single = count == 1;
      return ExecuteBoundValues(db, single ? one : many, bound, single ? 2 : kListKeys + 1) == 1;
    });
  }
};

// What writing a table's rows over the old ones needs to know of it: whether the base writes an
// inserted row over the one holding its key (the table has a unique key of exactly the columns key,
// and the engine takes the clause: a server does not), and the table's other columns.
struct TableShape {
  bool keyed = false;
  std::string key;  // the key's columns, comma-separated
  std::vector<std::string> others;
};

TableShape ShapeOf(CDatabNet* db, const CString& table, std::initializer_list<const char*> key) {
  TableShape shape;
  CStringArray names;
  ReadColumnList((void*)db->m_hdbc, table, names);
  if (names.GetSize() == 0) return shape;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    const std::string name = names[i].str();
    if (std::none_of(key.begin(), key.end(), [&](const char* k) { return strcasecmp(k, name.c_str()) == 0; }))
      shape.others.push_back(name);
  }
  // Prepared only, never run: the engine refuses the clause where no such key is.
  std::string marks;
  for (const char* k : key) {
    shape.key += (shape.key.empty() ? "" : ", ") + std::string(k);
    marks += marks.empty() ? "?" : ", ?";
  }
  std::string probe = "INSERT INTO [" + table.str() + "] (" + shape.key + ") VALUES (" + marks +
                      ") ON CONFLICT (" + shape.key + ") DO NOTHING";
  SQLHSTMT h = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db->m_hdbc, &h))) return shape;
  shape.keyed = SQL_SUCCEEDED(SQLPrepare(h, reinterpret_cast<SQLCHAR*>(probe.data()), SQL_NTS));
  SQLFreeHandle(SQL_HANDLE_STMT, h);
  return shape;
}

// The clause that makes an insert of whole rows write over the row its key finds: every column
// outside the key set as the new row has it (a column the insert does not name takes its default,
// as in a row inserted anew).
CString OverTheOldRow(const TableShape& shape) {
  CString tail = CString(" ON CONFLICT (") + shape.key.c_str() + ") DO ";
  if (shape.others.empty()) return tail + "NOTHING";
  tail += "UPDATE SET ";
  for (size_t i = 0; i < shape.others.size(); ++i) {
    const CString name = ("[" + shape.others[i] + "]").c_str();
    tail += (i ? ", " : "") + name + " = excluded." + name;
  }
  return tail;
}

UINT OpenTypeRW() {
  return GetIsDynaset() ? CRecordset::dynaset : CRecordset::snapshot;
}
}  // namespace

// The screen table's rows, points and squares waiting to be written, for the object being written
// or for a batch of objects, with the objects whose old rows go first.
struct Cgrafstr::Pending {
  bool batch = false;
  bool joinable = false;  // the object being written is a change inside its caller's transaction
  std::vector<std::pair<BYTE, long>> keys;
  std::deque<std::string> names;  // the texts the rows' values point into
  std::vector<BoundColumn> rows, points, squares;
  KeyDelete deleteRows, deletePoints, deleteSquares;
  std::map<unsigned, CString> rowTexts, pointTexts, squareTexts;
  // Writing a batch over the objects' old rows: -1 not yet known, 0 the tables do not allow it, 1
  // they do (each keyed by its object's key and, for the squares, nothing else); the clauses that
  // write over a row and the texts made with them.
  int inPlace = -1;
  bool fromBatch = false;  // the keys waiting were queued by a batch
  CString rowsOver, pointsOver;
  std::map<unsigned, CString> rowOverTexts, pointOverTexts;
  CString trimPoints, readSquares, deleteSquare;
  bool Has(BYTE vidobj, long num) const { return std::find(keys.begin(), keys.end(), std::make_pair(vidobj, num)) != keys.end(); }
  void Clear() {
    fromBatch = false;
    keys.clear();
    names.clear();
    rows.clear();
    points.clear();
    squares.clear();
  }
};

Cgrafstr::Cgrafstr(CDatabNet* graphics, CString table, DWORD options, CDatabNet* network)
    : m_dwOptions(options), m_pGraphics(graphics), m_pNetwork(network) {
  if (table.IsEmpty()) {
    m_nState = -1;
    return;
  }
  m_strSuffix = table.Mid(3);
  // The texts of the deletes run for every object, made once for the writer.
  m_pPending = std::make_unique<Pending>();
  m_pPending->deleteRows.Make("scr" + m_strSuffix);
  m_pPending->deletePoints.Make("scr" + m_strSuffix + "xy");
  m_pPending->deleteSquares.Make("scr" + m_strSuffix + "sq");
  m_pScr = new Tb_scr(graphics, table);
  m_pScr->SetParams(-2, -2);
  if (m_pScr->OpenNet("", options, "", OpenTypeRW()) != 1) {
    m_nState = 1;
    m_strError = m_pScr->m_blok.m_strError;
    return;
  }
  if (graphics->isTable("scr" + m_strSuffix + "xy") >= 0) {
    m_pScrxy = new Tb_scrxy(graphics, "scr" + m_strSuffix + "xy");
    m_pScrxy->m_strFilter = "VIDOBJ=? AND NUM=?";
    m_pScrxy->m_nParams = 2;
    m_pScrxy->m_VIDOBJParam = 255;
    m_pScrxy->m_NUMParam = -2;
    if (m_pScrxy->OpenNet("", options, "", OpenTypeRW()) != 1) {
      m_nState = 1;
      m_strError = m_pScrxy->m_blok.m_strError;
    }
  }
}

Cgrafstr::~Cgrafstr() {
  delete m_pScr;
  delete m_pScrxy;
  delete m_pGrpl;
  delete m_pGrfn;
  delete m_pIcon;
  delete m_pArln;
  delete m_pNode;
  for (DynDel* d : m_pDel) delete d;
}

void Cgrafstr::StartObject() {
  VIDOBJ = 0;
  NUMADD = 0;
  m_nSqWidth = 250;
  m_nSqHeight = 250;
  NUMPOINT = 0;
  TYPE = 0;
  m_nNodeForm = 0;
  m_bDoubles = 0;
  NFIRST = 0;
  NCOPY = 0;
  NUM = 0;
  m_nParent = 0;
  NUMAREA = 0;
  m_dHalf = 0;
  m_dScale = 1;
  m_dPosition = 0;
  m_points.RemoveAll();
  NAME.Empty();
  m_nInvalv = 0;
  DLEVEL = 0;
  m_bClosed = 0;
  m_nOperation = 0;
  m_strError.Empty();
  m_strOther.Empty();
  XCENTER = YCENTER = SIZEOBJ = 0;
  m_x.RemoveAll();
  m_y.RemoveAll();
  m_fx.RemoveAll();
  m_fy.RemoveAll();
  m_sqx.RemoveAll();
  m_sqy.RemoveAll();
}

void Cgrafstr::CloseTables() {
  for (CRecordNet* rs : std::initializer_list<CRecordNet*>{m_pScr, m_pScrxy, m_pGrpl, m_pGrfn, m_pIcon, m_pArln, m_pNode})
    if (rs && rs->IsOpen()) rs->Close();
}

int Cgrafstr::ScreenOn(int vidobj, long num) {
  m_pScr->SetParams(vidobj, num);
  if (m_pScr->IsOpen()) return m_pScr->RequeryNet();
  return m_pScr->OpenNet("", m_dwOptions, "", OpenTypeRW());
}

int Cgrafstr::Fail(int code, UINT text, const CString& detail) {
  m_strError = text ? CString(CStringRc(text)) : CString();
  if (!detail.IsEmpty()) m_strError += (m_strError.IsEmpty() ? "" : " ") + detail;
  return code;
}

int Cgrafstr::writgraf() {
  if (m_nState != 0) {
    m_strError = CStringRc(IDS_GRAF_OPEN);
    return 9;
  }
  for (CRecordNet* rs : std::initializer_list<CRecordNet*>{m_pScr, m_pScrxy})
    if (rs) rs->m_blok.m_bQuiet = m_bQuiet;
  // The statements run on the database itself are classified as quietly.
  int quietBefore = m_pGraphics->m_blok.m_bQuiet;
  m_pGraphics->m_blok.m_bQuiet = m_bQuiet;
  // One change: a failure anywhere leaves the object as it was.
  bool own = !m_pGraphics->IsInTransaction() && m_pGraphics->CanTransact();
  if (own) m_pGraphics->BeginTrans();
  // Only a change inside the caller's transaction joins a batch: one of its own is written whole.
  m_pPending->joinable = !own && m_pGraphics->IsInTransaction();
  long numBefore = NUM;
  int r = Write();
  if (own) {
    if (r == 0)
      m_pGraphics->CommitTrans();
    else
      m_pGraphics->Rollback();
  }
  if (r != 0 && own) NUM = numBefore;
  m_pGraphics->m_blok.m_bQuiet = quietBefore;
  return r;
}

int Cgrafstr::Write() {
  int op = m_nOperation;
  if (op == 1 || op == 5) {
    if (m_bDoubles) {
      if (m_x.GetSize() < NUMPOINT || m_y.GetSize() < NUMPOINT || NUMPOINT < 0) return Fail(101, IDS_GRAF_POINTS);
      m_x.SetSize(NUMPOINT);
      m_y.SetSize(NUMPOINT);
    } else {
      if (m_points.GetSize() < NUMPOINT || NUMPOINT < 0) return Fail(101, IDS_GRAF_POINTS);
      if (NUMPOINT > 5000) return Fail(102, IDS_GRAF_POINTS);
      if (m_dScale <= 0) return Fail(103, IDS_GRAF_POINTS);
      m_x.SetSize(NUMPOINT);
      m_y.SetSize(NUMPOINT);
      for (int i = 0; i < NUMPOINT; ++i) {
        m_x[i] = m_points[i].x / m_dScale;
        m_y[i] = m_points[i].y / m_dScale;
      }
    }
    int c = calcsiz();
    if (c == 1) return Fail(201, IDS_GRAF_POINTS);
    if (c == 2) return Fail(202, IDS_GRAF_SIZE);
  }
  if (op == 4) {
    int r = delgraf();
    return r == 0 ? 0 : r + 300;
  }
  if (op != 1 && op != 5) return 0;
  if (op == 5) {
    int r = WriteParts5();
    if (r) return r;
  }
  if (NUM == 0) return Fail(104, IDS_GRAF_POINTS);
  Pending& p = *m_pPending;
  // A new row of the plain screen table is inserted with its values, no recordset between; its
  // old row, points and squares go by its key first (no read first).
  const bool plainNew = op == 5 && m_pScr->m_nXY < 0 && m_pScr->m_nXYB < 0;
  const bool batched = p.batch && plainNew && p.joinable;
  // A batch is written before an object that does not join it, or whose key it holds already.
  if (!p.keys.empty() && (!batched || p.Has(VIDOBJ, NUM))) {
    int r = Flush(true);
    if (r) return r;
  }
  if (plainNew) {
    p.fromBatch = batched;
    p.keys.emplace_back(VIDOBJ, NUM);
    QueueRow();
    QueuePoints();
    WriteSquares();
    int r = batched ? 0 : Flush(true);
    if (!r) r = WriteNodeSquare();
    return r;
  }
  if (op == 5) {
    // Written anew: the old row, if any, goes by its key.
    if (ExecNumbers(m_pGraphics, p.deleteRows.one, {VIDOBJ, NUM}) != 1)
      return Fail(32, IDS_GRAF_READ, m_pGraphics->m_blok.m_strError);
  } else {
    if (ScreenOn(VIDOBJ, NUM) != 1) return Fail(31, IDS_GRAF_READ, m_pScr->m_blok.m_strError);
    int r = WriteParts1();
    if (r) return r;
    if (m_pScr->IsEOF()) return Fail(33, IDS_GRAF_READ);
  }
  int r = WriteRow(op == 1);
  if (!r) {
    // The old points and squares are replaced, whether the object is changed or created again
    // under its number.
    p.keys.emplace_back(VIDOBJ, NUM);
    QueuePoints();
    WriteSquares();
    r = Flush(false);
  }
  if (!r) r = WriteNodeSquare();
  return r;
}

void Cgrafstr::BeginBatch() {
  if (!m_pPending) return;
  m_pPending->Clear();
  m_pPending->batch = true;
}

int Cgrafstr::EndBatch() {
  if (!m_pPending) return 0;
  m_pPending->batch = false;
  if (m_pPending->keys.empty()) return 0;
  int quietBefore = m_pGraphics->m_blok.m_bQuiet;
  m_pGraphics->m_blok.m_bQuiet = m_bQuiet;
  int r = Flush(true);
  m_pGraphics->m_blok.m_bQuiet = quietBefore;
  return r;
}

void Cgrafstr::DropBatch() {
  if (!m_pPending) return;
  m_pPending->Clear();
  m_pPending->batch = false;
}

int Cgrafstr::Flush(bool rows) {
  Pending& p = *m_pPending;
  const CString table = "scr" + m_strSuffix;
  const CString& error = m_pGraphics->m_blok.m_strError;
  if (p.fromBatch) {
    const int written = FlushInPlace(rows);
    if (written >= 0) {
      p.Clear();
      return written;
    }
  }
  int r = 0;
  if (rows && !p.deleteRows.Run(m_pGraphics, p.keys))
    r = Fail(32, IDS_GRAF_READ, error);
  else if (m_pScrxy && !p.deletePoints.Run(m_pGraphics, p.keys))
    r = Fail(5, 0, error);
  else if (!p.deleteSquares.Run(m_pGraphics, p.keys))
    r = Fail(7, IDS_GRAF_SQUARES, error);
  else if (!p.rows.empty() && !InsertRows(m_pGraphics, table, p.rows, 9, true, p.rowTexts))
    r = Fail(4, 0, error);
  else if (!p.points.empty() && !InsertRows(m_pGraphics, table + "xy", p.points, 5, false, p.pointTexts))
    r = Fail(6, 0, error);
  else if (!p.squares.empty() && !InsertRows(m_pGraphics, table + "sq", p.squares, 4, false, p.squareTexts))
    r = Fail(8, 0, error);
  p.Clear();
  return r;
}

int Cgrafstr::FlushInPlace(bool rows) {
  Pending& p = *m_pPending;
  const CString table = "scr" + m_strSuffix;
  if (p.inPlace < 0) {
    const TableShape scr = ShapeOf(m_pGraphics, table, {"VIDOBJ", "NUM"});
    const TableShape squares = ShapeOf(m_pGraphics, table + "sq", {"VIDOBJ", "NUM", "SQX", "SQY"});
    const TableShape points = m_pScrxy ? ShapeOf(m_pGraphics, table + "xy", {"VIDOBJ", "NUM", "NPOINT"}) : TableShape();
    p.inPlace = scr.keyed && squares.keyed && squares.others.empty() && (!m_pScrxy || points.keyed);
    if (p.inPlace) {
      p.rowsOver = OverTheOldRow(scr);
      p.pointsOver = OverTheOldRow(points);
      p.trimPoints = "DELETE FROM [" + table + "xy] WHERE ";
      for (size_t i = 0; i < kListKeys; ++i)
        p.trimPoints += CString(i ? " OR " : "") + "(VIDOBJ=? AND NUM=? AND (NPOINT<1 OR NPOINT>?))";
      p.readSquares = "SELECT NUM, SQX, SQY FROM [" + table + "sq] WHERE VIDOBJ=? AND NUM IN (?";
      for (size_t i = 1; i < kListKeys; ++i) p.readSquares += ", ?";
      p.readSquares += ")";
      p.deleteSquare = "DELETE FROM [" + table + "sq] WHERE VIDOBJ=? AND NUM=? AND SQX=? AND SQY=?";
    }
  }
  if (!p.inPlace) return -1;

  // The rows must be those the batch queued: one screen row for each object, in order; each
  // object's points numbered from 1; no square twice.
  using Key = std::pair<long, long>;
  auto keyOf = [](const BoundColumn* row) -> std::pair<bool, Key> {
    return {!row[0].null && !row[1].null, {long(row[0].value.whole), long(row[1].value.whole)}};
  };
  if (rows) {
    if (p.rows.size() != p.keys.size() * 9) return -1;
    for (size_t i = 0; i < p.keys.size(); ++i)
      if (keyOf(&p.rows[i * 9]) != std::make_pair(true, Key(p.keys[i].first, p.keys[i].second))) return -1;
  }
  std::vector<long> pointCounts(p.keys.size(), 0);
  for (size_t r = 0, k = 0; r < p.points.size(); r += 5) {
    const auto key = keyOf(&p.points[r]);
    while (k < p.keys.size() && key.second != Key(p.keys[k].first, p.keys[k].second)) ++k;
    if (!key.first || k == p.keys.size() || p.points[r + 2].null || p.points[r + 2].value.whole != pointCounts[k] + 1)
      return -1;
    ++pointCounts[k];
  }
  using Square = std::array<long, 4>;
  std::vector<Square> now;
  for (size_t r = 0; r < p.squares.size(); r += 4) {
    for (size_t c = 0; c < 4; ++c)
      if (p.squares[r + c].null) return -1;
    now.push_back({long(p.squares[r].value.whole), long(p.squares[r + 1].value.whole),
                   long(p.squares[r + 2].value.whole), long(p.squares[r + 3].value.whole)});
  }
  std::sort(now.begin(), now.end());
  if (std::adjacent_find(now.begin(), now.end()) != now.end()) return -1;

  const CString& error = m_pGraphics->m_blok.m_strError;
  if (rows && !p.rows.empty() && !InsertRows(m_pGraphics, table, p.rows, 9, true, p.rowOverTexts, p.rowsOver))
    return Fail(4, 0, error);
  if (m_pScrxy) {
    if (!p.points.empty() &&
        !InsertRows(m_pGraphics, table + "xy", p.points, 5, false, p.pointOverTexts, p.pointsOver))
      return Fail(6, 0, error);
    AfxParamValue bound[3 * kListKeys];
    for (size_t g = 0; g < p.keys.size(); g += kListKeys)
      for (size_t i = 0; i < kListKeys; ++i) {
        const size_t k = std::min(g + i, p.keys.size() - 1);
        bound[3 * i] = AfxParamValue::Whole(p.keys[k].first);
        bound[3 * i + 1] = AfxParamValue::Whole(p.keys[k].second);
        bound[3 * i + 2] = AfxParamValue::Whole(pointCounts[k]);
        if (i + 1 == kListKeys && ExecuteBoundValues(m_pGraphics, p.trimPoints, bound, 3 * kListKeys) != 1)
          return Fail(5, 0, error);
      }
  }
  // The squares the objects cover as stored, against those they cover now.
  std::vector<Square> stored;
  std::vector<long> read;
  const bool readAll = ForEachKeyGroup(p.keys, [&](BYTE kind, const long* numbers, size_t) {
    long params[kListKeys + 1] = {kind};
    std::copy(numbers, numbers + kListKeys, params + 1);
    read.clear();
    if (ReadBoundWholes(m_pGraphics, p.readSquares, params, kListKeys + 1, 3, read) != 1) return false;
    for (size_t r = 0; r + 2 < read.size(); r += 3) stored.push_back({long(kind), read[r], read[r + 1], read[r + 2]});
    return true;
  });
  if (!readAll) return Fail(7, IDS_GRAF_SQUARES, error);
  std::sort(stored.begin(), stored.end());
  stored.erase(std::unique(stored.begin(), stored.end()), stored.end());
  std::vector<Square> gone, fresh;
  std::set_difference(stored.begin(), stored.end(), now.begin(), now.end(), std::back_inserter(gone));
  std::set_difference(now.begin(), now.end(), stored.begin(), stored.end(), std::back_inserter(fresh));
  for (const Square& q : gone) {
    const AfxParamValue bound[4] = {AfxParamValue::Whole(q[0]), AfxParamValue::Whole(q[1]),
                                    AfxParamValue::Whole(q[2]), AfxParamValue::Whole(q[3])};
    if (ExecuteBoundValues(m_pGraphics, p.deleteSquare, bound, 4) != 1) return Fail(7, IDS_GRAF_SQUARES, error);
  }
  if (!fresh.empty()) {
    std::vector<BoundColumn> cells;
    for (const Square& q : fresh) {
      const BoundColumn cols[] = {
          {"VIDOBJ", AfxParamValue::Whole(q[0]), false},
          {"NUM", AfxParamValue::Whole(q[1]), false},
          {"SQX", AfxParamValue::Whole(q[2]), false},
          {"SQY", AfxParamValue::Whole(q[3]), false},
      };
      cells.insert(cells.end(), std::begin(cols), std::end(cols));
    }
    if (!InsertRows(m_pGraphics, table + "sq", cells, 4, false, p.squareTexts)) return Fail(8, 0, error);
  }
  return 0;
}

namespace {
// Whether a row of the recordset's table holds the number in its key column; a failed read counts
// as held, so that the caller goes on as for a number taken meanwhile.
bool NumberHeld(CRecordNet* rs, const char* key, long number) {
  CString table = rs->m_strTableOrSql;
  table.Remove('[');
  table.Remove(']');
  std::vector<long> count;
  const long params[1] = {number};
  if (ReadBoundWholes(rs->GetDatabNet(), "SELECT Count(*) FROM [" + table + "] WHERE [" + key + "]=?", params, 1,
                      1, count) != 1 ||
      count.empty())
    return true;
  return count[0] > 0;
}
}  // namespace

int Cgrafstr::WriteParts5() {
  auto addWithNumber = [&](CRecordNet*& rs, const CString& table, const char* key, auto fill, int code) -> int {
    if (!rs) return code;
    if (!rs->IsOpen() && rs->OpenNet("", m_dwOptions, key, OpenTypeRW()) != 1)
      return Fail(code, 0, rs->m_blok.m_strError);
    if (!rs->IsOpen()) return code;
    (void)table;
    if (NUM == 0) NUM = rs->m_nNext;
    for (int attempt = 0; attempt < 1000; ++attempt) {
      long before = rs->m_nNext;
      rs->AddNew();
      fill();
      if (rs->UpdateNet(1) != 1) return Fail(code, 0, rs->m_blok.m_strError);
      if (rs->m_nNext != before && !NumberHeld(rs, key, NUM)) {
        // The duplicate was of another unique key: no free number helps. Written once more
        // without counting, the row's refusal is shown and the write fails.
        rs->AddNew();
        fill();
        if (rs->UpdateNet(0) != 1) return Fail(code, 0, rs->m_blok.m_strError);
        return 0;
      }
      if (rs->m_nNext != before && rs->m_nNext > NUM) {
        NUM = rs->m_nNext;  // the number was taken meanwhile: take the next free one
        continue;
      }
      return 0;
    }
    return code;
  };
  if (VIDOBJ == 1) {
    if (!m_pGrpl) m_pGrpl = new Tb_grpl(m_pGraphics, "grafpl" + m_strSuffix);
    CRecordNet* rs = m_pGrpl;
    int r = addWithNumber(
        rs, "grafpl", "NUMLINE",
        [&] {
          m_pGrpl->m_NUMLINE = NUM;
          m_pGrpl->m_TYPBLINE = BYTE(TYPE);
          m_pGrpl->m_CLOSEPL = m_bClosed ? TRUE : FALSE;
          m_pGrpl->m_SQLINE = GetSquare();
        },
        10);
    if (r) return r;
    if (NUMAREA >= 1) {
      if (!m_pArln) m_pArln = new Tb_arln(m_pGraphics, "AREALINE");
      if (!m_pArln->IsOpen() && m_pArln->OpenNet("", m_dwOptions, "", OpenTypeRW()) != 1)
        return Fail(13, 0, m_pArln->m_blok.m_strError);
      m_pArln->AddNew();
      m_pArln->m_NUMLINE = NUM;
      m_pArln->m_NUMAREA = NUMAREA;
      if (m_pArln->UpdateNet(0) != 1) return Fail(13, 0, m_pArln->m_blok.m_strError);
    }
  } else if (VIDOBJ == 7) {
    if (!m_pIcon) m_pIcon = new Tb_icon(m_pGraphics, "icon" + m_strSuffix);
    CRecordNet* rs = m_pIcon;
    return addWithNumber(
        rs, "icon", "NUMICON",
        [&] {
          m_pIcon->m_NUMICON = NUM;
          m_pIcon->m_NUMFIG = BYTE(TYPE);
          if (m_pIcon->m_hasNAMEICON) m_pIcon->m_NAMEICON = NAME;
        },
        12);
  } else if (IsVidobjText(VIDOBJ)) {
    if (!m_pGrfn) m_pGrfn = new Tb_grfn(m_pGraphics, "GRAFNAM" + m_strSuffix);
    CRecordNet* rs = m_pGrfn;
    int r = addWithNumber(
        rs, "GRAFNAM", "NUMSCRIPT",
        [&] {
          m_pGrfn->m_VIDOBJ = VIDOBJ;
          m_pGrfn->m_NUMSCRIPT = NUM;
          m_pGrfn->m_NUM = m_nParent;
          m_pGrfn->m_TYPNAM = BYTE(TYPE);
          m_pGrfn->m_NUMADD = NUMADD;
          m_pGrfn->m_NCOPY = NCOPY;
          m_pGrfn->m_NFIRST = NFIRST;
          m_pGrfn->m_NLAST = BYTE(NAME.GetLength() + NFIRST - 1);
        },
        11);
    if (r) return r;
    if (NCOPY == 0) {
      Tb_grfn copies(m_pGraphics, "GRAFNAM" + m_strSuffix);
      copies.SetNUMParam(VIDOBJ, m_nParent);
      copies.AddAND("NUMADD=" + Num(NUMADD));
      copies.m_strSort = "VIDOBJ,NUM,NCOPY DESC";
      if (sOpen(&copies, 1) != 1) return Fail(11, 0, copies.m_blok.m_strError);
      NCOPY = copies.IsEOF() ? 1 : copies.m_NCOPY + 1;
      if (ExecNumbers(m_pGraphics, "UPDATE [GRAFNAM" + m_strSuffix + "] SET NCOPY=? WHERE VIDOBJ=? AND NUMSCRIPT=?",
                      {NCOPY, VIDOBJ, NUM}) != 1)
        return Fail(11, 0, m_pGraphics->m_blok.m_strError);
    }
  }
  return 0;
}

int Cgrafstr::WriteParts1() {
  if (VIDOBJ == 1 && NUMAREA >= 1) {
    if (!m_pArln) m_pArln = new Tb_arln(m_pGraphics, "AREALINE");
    m_pArln->Close();
    m_pArln->m_nParams = 1;
    m_pArln->m_strFilter = "NUMLINE=?";
    m_pArln->m_NUMLINEParam = NUM;
    if (m_pArln->OpenNet("", m_dwOptions, "", OpenTypeRW()) != 1) return Fail(13, IDS_GRAF_LINE, m_pArln->m_blok.m_strError);
    if (m_pArln->IsEOF()) {
      m_pArln->AddNew();
      m_pArln->m_NUMLINE = NUM;
    } else {
      m_pArln->Edit();
    }
    m_pArln->m_NUMAREA = NUMAREA;
    m_pArln->SetFieldDirty(nullptr);  // written even when nothing changed
    if (m_pArln->UpdateNet(0) != 1) return Fail(13, IDS_GRAF_LINE, m_pArln->m_blok.m_strError);
  }
  if (VIDOBJ == 1) {
    Tb_grpl line(m_pGraphics, "grafpl" + m_strSuffix);
    line.m_strFilter.Format("[NUMLINE]=%ld", NUM);
    if (line.OpenNet("", m_dwOptions, "", OpenTypeRW()) != 1) return Fail(10, IDS_GRAF_LINE, line.m_blok.m_strError);
    if (line.IsEOF()) {
      line.AddNew();
      line.m_NUMLINE = NUM;
    } else {
      line.Edit();
    }
    line.m_TYPBLINE = BYTE(TYPE);
    line.m_CLOSEPL = m_bClosed ? TRUE : FALSE;
    line.m_SQLINE = GetSquare();
    line.SetFieldDirty(nullptr);
    if (line.UpdateNet(0) != 1) return Fail(10, IDS_GRAF_LINE, line.m_blok.m_strError);
  }
  if (VIDOBJ == 6 && m_nParent > 0) {
    Tb_grfn labels(m_pGraphics, "GRAFNAM" + m_strSuffix);
    labels.SetNSCRParam(VIDOBJ, NUM);
    if (labels.OpenNet("", m_dwOptions, "", OpenTypeRW()) != 1 || labels.IsEOF())
      return Fail(11, IDS_GRAF_LABEL, labels.m_blok.m_strError);
    for (; !labels.IsEOF(); labels.MoveNext()) {
      labels.Edit();
      labels.m_VIDOBJ = VIDOBJ;
      labels.m_NUM = m_nParent;
      labels.m_TYPNAM = BYTE(TYPE);
      labels.m_NUMADD = NUMADD;
      labels.SetFieldDirty(nullptr);
      if (labels.UpdateNet(0) != 1) return Fail(11, IDS_GRAF_LABEL, labels.m_blok.m_strError);
    }
  }
  if (VIDOBJ == 7) {
    Tb_icon icon(m_pGraphics, "icon" + m_strSuffix);
    icon.m_strFilter.Format("NUMICON=%ld", NUM);
    if (icon.OpenNet("", m_dwOptions, "", OpenTypeRW()) != 1 || icon.IsEOF())
      return Fail(12, IDS_GRAF_ICON, icon.m_blok.m_strError);
    icon.Edit();
    icon.m_NUMFIG = BYTE(TYPE);
    if (!NAME.IsEmpty() && icon.m_hasNAMEICON) icon.m_NAMEICON = NAME;
    icon.SetFieldDirty(nullptr);
    if (icon.UpdateNet(0) != 1) return Fail(12, IDS_GRAF_ICON, icon.m_blok.m_strError);
  }
  return 0;
}

void Cgrafstr::QueueRow() {
  // The values the recordset would write: each column, a value at the recordset's null mark as NULL.
  Pending& p = *m_pPending;
  p.names.emplace_back(NAME.str());
  const std::string& name = p.names.back();
  const BoundColumn cols[] = {
      {"[VIDOBJ]", AfxParamValue::Whole(VIDOBJ), VIDOBJ == 255},
      {"[NUM]", AfxParamValue::Whole(NUM), NUM == LONG_MIN},
      {"[DLEVEL]", AfxParamValue::Whole(DLEVEL), DLEVEL == 255},
      {"[TYPE]", AfxParamValue::Whole(TYPE), TYPE == INT_MIN},
      {"[NAME]", AfxParamValue::Text(name.data(), name.size()), NAME.IsEmpty() != FALSE},
      {"[XCENTER]", AfxParamValue::Real(XCENTER), XCENTER == -FLT_MAX},
      {"[YCENTER]", AfxParamValue::Real(YCENTER), YCENTER == -FLT_MAX},
      {"[SIZEOBJ]", AfxParamValue::Real(SIZEOBJ), SIZEOBJ == -FLT_MAX},
      {"[NUMPOINT]", AfxParamValue::Whole(NUMPOINT), NUMPOINT == INT_MIN},
  };
  p.rows.insert(p.rows.end(), std::begin(cols), std::end(cols));
}

int Cgrafstr::WriteRow(bool exists) {
  Tb_scr& s = *m_pScr;
  if (exists) {
    s.Edit();
  } else {
    // A recordset closed since the last run opens on no row to take the new one.
    if (!s.IsOpen() && ScreenOn(-2, -2) != 1) return Fail(4, 0, s.m_blok.m_strError);
    s.AddNew();
  }
  s.m_NUM = NUM;
  s.m_DLEVEL = DLEVEL;
  s.m_TYPE = TYPE;
  s.m_VIDOBJ = VIDOBJ;
  s.m_NUMPOINT = NUMPOINT;
  s.m_XCENTER = XCENTER;
  s.m_YCENTER = YCENTER;
  s.m_SIZEOBJ = SIZEOBJ;
  s.m_NAME = NAME;
  if (s.m_nXY >= 0) {
    CString xy, item;
    for (int i = 0; i < NUMPOINT; ++i) {
      item.Format("%.3f;%.3f ", m_x[i], m_y[i]);
      xy += item;
    }
    s.m_XY = xy;
  }
  if (s.m_nXYB >= 0) {
    s.m_XYB.SetSize(INT_PTR(NUMPOINT) * 8);
    BYTE* b = s.m_XYB.GetData();
    for (int i = 0; i < NUMPOINT; ++i) {
      int32_t v[2] = {int32_t(m_x[i] * 1000), int32_t(m_y[i] * 1000)};
      for (int k = 0; k < 2; ++k) {
        uint32_t u = uint32_t(v[k]);
        for (int j = 0; j < 4; ++j) b[i * 8 + k * 4 + j] = BYTE(u >> (8 * j));
      }
    }
  }
  s.SetFieldDirty(nullptr);
  if (s.UpdateNet(0) != 1) return Fail(4, 0, s.m_blok.m_strError);
  return 0;
}

void Cgrafstr::QueuePoints() {
  if (!m_pScrxy) return;
  Pending& p = *m_pPending;
  for (int i = 0; i < NUMPOINT; ++i) {
    // The columns the recordset would write (those assigned a value other than its null mark).
    const float x = float(m_x[i]), y = float(m_y[i]);
    const BoundColumn cols[] = {
        {"[VIDOBJ]", AfxParamValue::Whole(VIDOBJ), VIDOBJ == 255},
        {"[NUM]", AfxParamValue::Whole(NUM), NUM == LONG_MIN},
        {"[NPOINT]", AfxParamValue::Whole(i + 1), false},
        {"[X]", AfxParamValue::Real(x), x == -FLT_MAX},
        {"[Y]", AfxParamValue::Real(y), y == -FLT_MAX},
    };
    p.points.insert(p.points.end(), std::begin(cols), std::end(cols));
  }
}

void Cgrafstr::WriteSquares() {
  // The squares the object covers now.
  m_sqx.RemoveAll();
  m_sqy.RemoveAll();
  const CArray<double, double>& xs = (VIDOBJ == 0 || VIDOBJ == 1 || VIDOBJ == 15) ? m_x : m_fx;
  const CArray<double, double>& ys = (VIDOBJ == 0 || VIDOBJ == 1 || VIDOBJ == 15) ? m_y : m_fy;
  for (INT_PTR i = 0; i + 1 < xs.GetSize(); ++i) adlntosq(xs[i], ys[i], xs[i + 1], ys[i + 1]);
  Pending& p = *m_pPending;
  for (INT_PTR i = 0; i < m_sqx.GetSize(); ++i) {
    const BoundColumn cols[] = {
        {"VIDOBJ", AfxParamValue::Whole(VIDOBJ), false},
        {"NUM", AfxParamValue::Whole(NUM), false},
        {"SQX", AfxParamValue::Whole(m_sqx[i]), false},
        {"SQY", AfxParamValue::Whole(m_sqy[i]), false},
    };
    p.squares.insert(p.squares.end(), std::begin(cols), std::end(cols));
  }
}

int Cgrafstr::WriteNodeSquare() {
  if (VIDOBJ != 3 || m_bDoubles) return 0;
  if (m_pGraphics->isTable("NODE") < 0 && m_pGraphics->isLinked("NODE") < 0) return 0;
  long sqx = long(XCENTER / m_nSqWidth), sqy = long(YCENTER / m_nSqHeight);
  if (ExecNumbers(m_pGraphics, "UPDATE [NODE] SET SQX=?, SQY=? WHERE NUMNODE=?", {sqx, sqy, NUM}) != 1)
    return Fail(22, IDS_GRAF_NODE, m_pGraphics->m_blok.m_strError);
  return 0;
}

int Cgrafstr::calcsiz() {
  grafgeom::Figure f;
  f.kind = VIDOBJ;
  f.nodeForm = m_nNodeForm;
  f.half = m_dHalf;
  f.position = m_dPosition;
  f.inValve = IsInvalvInt(m_nInvalv);
  f.closed = m_bClosed != 0;
  f.nameLength = NAME.GetLength();
  f.cx = XCENTER;
  f.cy = YCENTER;
  f.size = SIZEOBJ;
  for (INT_PTR i = 0; i < m_x.GetSize(); ++i) {
    f.x.push_back(m_x[i]);
    f.y.push_back(m_y[i]);
  }
  if (VIDOBJ == 0 || VIDOBJ == 1 || VIDOBJ == 3 || VIDOBJ == 4 || VIDOBJ == 15) NAME.Empty();
  int r = grafgeom::CalcSize(f);
  if (f.x.size() >= 3) m_x[2] = f.x[2];
  XCENTER = float(f.cx);
  YCENTER = float(f.cy);
  SIZEOBJ = float(f.size);
  m_fx.RemoveAll();
  m_fy.RemoveAll();
  for (size_t i = 0; i < f.fx.size(); ++i) {
    m_fx.Add(f.fx[i]);
    m_fy.Add(f.fy[i]);
  }
  return r;
}

void Cgrafstr::adlntosq(double x1, double y1, double x2, double y2) {
  grafgeom::Cover c(m_nSqWidth, m_nSqHeight, m_dScale);
  for (INT_PTR i = 0; i < m_sqx.GetSize(); ++i) {
    c.sx.push_back(m_sqx[i]);
    c.sy.push_back(m_sqy[i]);
  }
  size_t before = c.sx.size();
  c.AddLine(x1, y1, x2, y2);
  for (size_t i = before; i < c.sx.size(); ++i) {
    m_sqx.Add(c.sx[i]);
    m_sqy.Add(c.sy[i]);
  }
}

void Cgrafstr::adsqtosq(int sqx, int sqy) {
  if (findsq(sqx, sqy) >= 0) return;
  m_sqx.Add(sqx);
  m_sqy.Add(sqy);
}

int Cgrafstr::findsq(int sqx, int sqy) {
  for (INT_PTR i = 0; i < m_sqx.GetSize(); ++i)
    if (m_sqx[i] == sqx && m_sqy[i] == sqy) return int(i);
  return -1;
}

double Cgrafstr::GetSquare() {
  INT_PTR n = m_x.GetSize();
  if (n < 3 || m_x[n - 1] != m_x[0] || m_y[n - 1] != m_y[0]) return 0;
  double s = 0;
  for (INT_PTR i = 0; i + 1 < n; ++i) s += (m_y[i] + m_y[i + 1]) * (m_x[i + 1] - m_x[i]) / 2;
  return std::fabs(s);
}

namespace {
// The writer's deleter of an object kind: line 0, label 1, icon 2, contour 3; -1 for none.
int CascadeSlot(int kind) { return kind == 1 ? 0 : IsVidobjText(kind) ? 1 : kind == 7 ? 2 : kind == 15 ? 3 : -1; }
}  // namespace

DynDel* Cgrafstr::NewCascade(int kind, const CString& suffix) {
  const int slot = CascadeSlot(kind);
  if (slot < 0) return nullptr;
  CArray<CString, CString> keys;
  CString table;
  if (slot == 0) {
    table = "grafpl" + suffix;
    keys.Add("NUMLINE");
  } else if (slot == 1) {
    table = "grafnam" + suffix;
    keys.Add("NUMSCRIPT");
    keys.Add("VIDOBJ");
  } else if (slot == 2) {
    table = "icon" + suffix;
    keys.Add("NUMICON");
  } else {
    table = "contour";
    keys.Add("IDCONTOUR");
  }
  return new DynDel(nullptr, nullptr, table, &keys);
}

DynDel* Cgrafstr::CascadeFor(int kind) {
  const int slot = CascadeSlot(kind);
  if (slot < 0) return nullptr;
  if (!m_pDel[slot]) {
    m_pDel[slot] = NewCascade(kind, m_strSuffix);
    // A deleter on a base joined into the edit's connection runs on that connection, in its
    // transaction (the joined tables include those its relations reach).
    CDatabNet* const own = m_pDel[slot]->DataBase();
    CDatabNet* const via = m_pRoute && own ? m_pRoute(own) : own;
    if (via && via != own) {
      std::function<CString(const CString&)> nameOn;
      if (auto name = m_pRouteName) nameOn = [name, own](const CString& table) { return name(own, table); };
      m_pDel[slot]->ReachThrough(via, std::move(nameOn));
    }
  }
  return m_pDel[slot];
}

int Cgrafstr::errdiag(int code, int, int messageId, CString text) {
  switch (code) {
    case 1: return Fail(15, IDS_DEL_COUNT);
    case 2: return Fail(16, IDS_DEL_RESTRICT);
    case 3:
    case 4:
    case 5: return Fail(17, IDS_GRAF_DEL_REFS, text);
    case 6: m_strError = CStringRc(UINT(messageId)); return 0;
    case 8: m_strError = text; return 14;
    default: return 0;
  }
}

int Cgrafstr::delgraf() {
  static const UINT messages[] = {IDS_GRAF_DEL_LINE, IDS_GRAF_DEL_LABEL, IDS_GRAF_DEL_ICON, IDS_GRAF_DEL_CONTOUR};
  DynDel* del = CascadeFor(VIDOBJ);
  if (del) {
    if (!del->m_strError.IsEmpty() && del->NodeCount() <= 1 && del->Node(0).columns.GetSize() == 0) {
      m_strError = del->m_strError;
      return 14;
    }
    CArray<CString, CString> values;
    values.Add(Num(NUM));
    if (IsVidobjText(VIDOBJ)) values.Add(Num(VIDOBJ));
    int slot = VIDOBJ == 1 ? 0 : IsVidobjText(VIDOBJ) ? 1 : VIDOBJ == 7 ? 2 : 3;
    int r = errdiag(del->DelNest(&values, 0), 0, int(messages[slot]), del->m_strError);
    if (r) return r;
  }
  if (ScreenOn(VIDOBJ, NUM) != 1) return Fail(34, IDS_GRAF_READ, m_pScr->m_blok.m_strError);
  if (!m_pScr->IsEOF() && m_pScr->DeleteNet() != 1) return Fail(33, IDS_GRAF_READ, m_pScr->m_blok.m_strError);
  CString sql;
  sql.Format("DELETE FROM scr%ssq WHERE VIDOBJ=%d AND NUM=%d", (const char*)m_strSuffix, int(VIDOBJ), int(NUM));
  if (m_pGraphics->ExecuteSQLNet(sql) != 1) return Fail(7, 0, m_pGraphics->m_blok.m_strError);
  // The outline points go with the object.
  if (m_pScrxy && ExecNumbers(m_pGraphics, m_pPending->deletePoints.one, {VIDOBJ, NUM}) != 1)
    return Fail(7, 0, m_pGraphics->m_blok.m_strError);
  return 0;
}

float ResPtClv(CDatabNet* db, int CODTV, int percent, float diameter) {
  if (percent < 1 || percent > 99 || diameter < 10) return -1;
  Tb_resv rs(db, "RESVALVE");
  rs.m_strFilter.Format("CODTV=%d", CODTV);
  rs.m_strSort = "percentage";
  if (sOpen(&rs, 1) != 1) return -2;
  std::vector<double> p, z;
  for (; !rs.IsEOF() && p.size() < 11; rs.MoveNext()) {
    p.push_back(rs.m_percentage);
    z.push_back(rs.m_DZET);
  }
  if (p.empty()) return -3;
  // Fewer than three rows cannot give the resistance at 0 per cent.
  if (p.size() < 3) return -4;
  if (p[2] == p[1]) return -4;
  z[0] = (p[2] * z[1] - p[1] * z[2]) / (p[2] - p[1]);
  size_t k = 1;
  while (k < p.size() && !(p[k] > percent)) ++k;
  if (k >= p.size() || p[k - 1] == p[k]) return -4;
  double zr = (z[k - 1] - z[k]) * (p[k] - percent) / (p[k] - p[k - 1]) + z[k];
  return float(zr * 6384.43 / std::pow(double(diameter), 4));
}

int propen(int opened, int total) {
  if (total <= 0) return 0;
  if (opened == total) return 1;
  if (opened > 0 && opened < total) return 2;
  return 0;
}
