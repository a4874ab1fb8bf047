// Reading the screen objects of a map document from the screen tables of the graphics and town
// databases: the filter by squares, levels and sizes, the rows of the screen query (packed or one
// row per point), the node labels and the equipment states of edges.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/MessageBox.h"
#include "krenolt/GbuFile.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MapProgress.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/MapTables.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "system/SysInfo.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "tolvar/SysPred.h"
#include "../res/doc.h"
#include "../res/shell.h"

namespace {

// Reads the points of the object of the current row from this and the following rows; false when
// the object is to be dropped. Leaves the query on the first row of the next object.
bool ReadObjPoints(CQueryScr* q, CScrObj* obj, int* pointCount, int* rowCount) {
  const unsigned char kind = obj->m_VIDOBJ;
  const int num = obj->m_NUM;
  auto sameObject = [&] { return !q->IsEOF() && q->m_VIDOBJ == kind && q->m_NUM == num; };
  bool ok = true;
  if (!q->HasPointTable()) {
    int n = q->m_bHasXYB ? DivXYB(1000.0, q->m_XYB, obj->m_NUMPOINT, &obj->m_XY, false, num, kind)
                         : DivXY(1000.0, q->m_XY, obj->m_NUMPOINT, &obj->m_XY, false, num, kind);
    if (n != obj->m_NUMPOINT) obj->SetNumPoint(n < 0 ? 0 : n);
    *pointCount += std::max(n, 0);
    do {
      ++*rowCount;
      q->MoveNext();
    } while (sameObject());
    if (n <= 0) return false;
  } else {
    int lastPoint = -1;
    while (sameObject()) {
      ++*rowCount;
      int np = q->m_NPOINT;
      if (np < 1 || np > obj->m_NUMPOINT) {
        ok = false;
      } else if (ok && np != lastPoint) {
        ++*pointCount;
        POINT p = roundPoint(double(q->m_X) * 1000.0, double(q->m_Y) * 1000.0);
        obj->m_XY[np - 1] = CPoint(p.x, p.y);
        lastPoint = np;
      }
      q->MoveNext();
    }
    if (!ok) return false;
  }
  // An icon stored with its anchor and one point of angle and size.
  if (kind == VID_ICON && obj->m_NUMPOINT == 2) {
    CPoint p1 = obj->m_XY[1];
    obj->SetNumPoint(3);
    obj->m_XY[1] = CPoint(0, p1.y);
    obj->m_XY[2] = CPoint(p1.x, p1.x);
  }
  obj->SetPosition(nullptr);
  return true;
}

// Whether every row of the squares table (suffix: "" or "c") lies within the squares asked for, so
// that the square condition would exclude nothing. The reading then goes without it: the database
// reads the objects in the order asked for instead of gathering them through the squares' index
// and sorting them. The bounds are taken as the condition takes them (limited to 16 bits).
bool SquaresCoverTable(CDatabNet* db, const CString& suffix, const RECT& squares) {
  auto clamp = [](long v) { return std::max(-32768L, std::min(32767L, v)); };
  CString sql;
  sql.Format("SELECT Min(SQX), Max(SQX), Min(SQY), Max(SQY), 2 * Count(*) - Count(SQX) - Count(SQY) FROM scr%ssq",
             suffix.GetString());
  CRecordNet extent(db, "");
  try {
    if (extent.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1 || extent.IsEOF()) return false;
    long v[5];
    for (short i = 0; i < 5; ++i) {
      CString text;
      extent.GetFieldValue(i, text);
      text.Trim();
      if (text.IsEmpty()) return false;  // no rows
      v[i] = atol(text.GetString());
    }
    return v[4] == 0 && v[0] >= clamp(squares.left) && v[1] <= clamp(squares.right) && v[2] >= clamp(squares.top) &&
           v[3] <= clamp(squares.bottom);
  } catch (...) {
    return false;
  }
}

CString RegionText(int region) {
  CString s;
  s.Format("%d", region);
  return s;
}

// The status text of a stage of a region's reading: "region. building the map - stage...".
void ShowReadingStatus(int region, UINT stage) {
  CString head, part;
  head.LoadString(IDS_START_NEW_MAP);
  head.TrimRight('.');
  if (stage) part.LoadString(stage);
  ShowMapStatusText(RegionText(region) + ". " + head + " - " + part + "...");
}

// A characteristic switch of a region (NumSql*): on when its low byte is not 0 (unread: off).
bool SwitchOn(int value) {
  return value > 0 && (value & 0xFF) != 0;
}

// The characteristic label sets that a reading merges into the labels of kinds 9 to 12, by set.
const int kLabelSets[] = {2, 3, 4, 9, 10};

}  // namespace

// A node's label is the node's name for the figures that show it inside (circles of sub-type 2).
bool SetNodeLabel(CScrObj* obj, CReNode* rs) {
  CString name = obj->m_NAME;
  name.Trim();
  if (!name.IsEmpty()) return true;
  CORRESP c;
  if (!FindCorresp(obj->m_CNNUM, obj->m_TYPE, c) || c.TYPESCR != 3 || c.SUBTYPSC != 2) return true;
  if (obj->IsNoRegion()) {
    obj->m_NAME = "A   B   ";
    return true;
  }
  std::unique_ptr<CReNode> own;
  if (!rs) {
    own = std::make_unique<CReNode>();
    rs = own.get();
  }
  rs->m_strFilter.Format("NUMNODE=%d", obj->m_NUM);
  int opened = rs->IsOpen() ? rs->RequeryNet() : sOpen(rs, 1);
  if (opened != 1 || rs->IsEOF()) return false;
  name = rs->m_NAMENODE;
  BYTE p = 0, l = 0;
  if (FindCorrespParName(obj->m_CNNUM, obj->m_TYPE, &p, &l) && p && l && p + l - 1 <= name.GetLength())
    name.Delete(p - 1, l);
  obj->m_NAME = name;
  return true;
}

// The colour and state of an edge from its row of the state query.
void ApplyEqState(int system, bool withPoint, CScrObj* obj, CSelState* rs, int& count, int& coloured) {
  ++count;
  obj->m_COLOR = 0;
  obj->m_STATE = 0;
  if (IsSystemHeat(system)) obj->SetLineMode(rs->m_FCODEDGE);
  obj->SetClosed(true);
  if (!rs->IsFieldNull(&rs->m_COLOR)) {
    ++coloured;
    obj->m_COLOR = unsigned(rs->m_COLOR);
    obj->m_STATE = rs->m_STATE;
    obj->SetSubCode(rs->m_INVALV);
  } else {
    obj->SetSubCode(0);
  }
  if (withPoint) obj->AddPoint(int(std::lround(rs->m_SIZNODE * 1000.0)), int(rs->m_NUMNODE));
}

CString CKrenoltDoc::MakeLevelCondition(int typsys, bool* none) const {
  // With every level shown nothing is left out (levels of other system types included); else the
  // shown levels of the region's system type.
  CString list;
  int taken = 0, hidden = 0;
  for (POSITION pos = GetLevHeadPosition(); pos;) {
    CNameLev* lev = GetNextLev(pos);
    if (!IsLevelOn(lev->DLEVEL)) ++hidden;
    CNameLev rec;
    int levTypsys = GetLevelStruct(lev->DLEVEL, rec) ? rec.TYPSYS : lev->TYPSYS;
    if (IsLevelOn(lev->DLEVEL) && levTypsys == typsys) {
      CString v;
      v.Format("%d", int(lev->DLEVEL));
      AddAND(list, v, ",");
      ++taken;
    }
  }
  if (none) *none = taken == 0;
  if (hidden == 0) return "";
  return "(DLEVEL IN(" + list + "))";
}

int CKrenoltDoc::ReadScrObjects(int region, CString filter, int reserved, bool quiet, bool dynamicOnly,
                                bool countOnly) {
  const int group = region == GetCurTwnNum() ? 2 : 4;
  int graphics = -1;
  if (!GetScrNum(region, graphics)) return -1;
  CDatabNet* db = nullptr;
  bool opened = false;
  // The database layer says why a base cannot be opened, unless the reading is quiet.
  if (!GetDB(graphics, true, !quiet, db, opened) || !db) {
    if (!quiet && !countOnly && !dynamicOnly) {
      ShowMapStatusText(RegionText(graphics) + ". " + CStringRc(IDS_READ_FAILED));
      Sleep(1000);  // long enough to be read before the next region's text
    }
    return -1;
  }
  m_pQuery = new CQueryScr(db, group);
  m_pQuery->m_bGroupBySq = !countOnly && !MapEnv().isNoGroupByBase;
  int n = ReadScrObjectsQuery(region, filter, reserved, dynamicOnly, countOnly);
  if (m_pQuery->IsOpen()) m_pQuery->Close();
  delete m_pQuery;
  m_pQuery = nullptr;
  if (opened) db->Close();
  if (!dynamicOnly && !countOnly && !MapEnv().fasqIni.IsEmpty() && n >= 0) {
    CString g;
    g.Format("%d", graphics);
    WPPS(GetNregBufKey(m_nBufNum), "CurScr_" + RegionText(region), g, MapEnv().fasqIni);
  }
  return n;
}

int CKrenoltDoc::ReadScrObjectsQuery(int region, CString filter, int, bool dynamicOnly, bool countOnly) {
  const MAPENV& env = MapEnv();
  CQueryScr* q = m_pQuery;
  int cn = -1;
  if (!GetCnNum(region, cn)) return 0;
  REGION2* reg = GetRegion(region);
  if (!reg) return -1;
  CDatabNet* net = nullptr;
  bool netOpened = false;
  if (!GetDB(region, false, true, net, netOpened) || !net) return -1;
  struct NetCloser {
    CDatabNet* db;
    bool opened;
    ~NetCloser() {
      if (opened) db->Close();
    }
  } netCloser{net, netOpened};
  const bool networkBase = IsGrupregBase(reg->GRUPREG);
  const CString s = q->m_strSuffix;

  CString condition, level, size;
  RECT squares;
  GetSquareRect(&squares);
  if (!filter.IsEmpty()) {
    condition = filter;
  } else {
    bool none = false;
    level = MakeLevelCondition(reg->TYPSYS, &none);
    if (none) return 0;
    if (!IsSystemAnWH(reg->SYSTEM) && SIZEOBJ > 0) {
      bool drop = (networkBase && env.isNoSizeBase) ||
                  (region == GetCurTwnNum() && env.isNoSizeTown && !IsSheetIndexDoc());
      if (!drop) {
        size.Format("SIZEOBJ>%f", SIZEOBJ);
        if (level.IsEmpty()) level = "DLEVEL>=0";
      }
    }
    CString area;
    if (dynamicOnly) {
      CString alts;
      for (POSITION pos = g_lDynObjTypes.GetHeadPosition(); pos;) {
        LEVELS& t = g_lDynObjTypes.GetNext(pos);
        if (t.CN != cn) continue;
        CString a;
        a.Format("(scr%s.VIDOBJ=%d AND scr%s.TYPE=%d)", s.GetString(), t.VIDOBJ, s.GetString(), t.TYPE);
        AddAND(alts, a, " OR ");
        if (t.TYPNAM >= 0 && GetVidobjName(t.VIDOBJ) >= 0) {
          a.Format("(scr%s.VIDOBJ=%d AND scr%s.TYPE=%d)", s.GetString(), GetVidobjName(t.VIDOBJ), s.GetString(),
                   t.TYPNAM);
          AddAND(alts, a, " OR ");
        }
      }
      if (alts.IsEmpty()) return 0;
      area = "(" + alts + ")";
    } else if (countOnly || q->m_bGroupBySq || !SquaresCoverTable(q->GetDatabNet(), s, squares)) {
      area = GetSQFilter(&squares, false, q->m_bGroupBySq != 0);
    }
    AddAND(condition, area);
    AddAND(condition, level);
    AddAND(condition, size);
  }

  if (countOnly) {
    if (env.noEstimateWork) return -1;
    CString sql;
    sql.Format(
        "SELECT Count(CNUM), Max(CNP) FROM \n(SELECT scr%ssq.NUM AS CNUM, Max(NUMPOINT) AS CNP FROM \nscr%s\nINNER "
        "JOIN scr%ssq ON scr%s.NUM=scr%ssq.NUM AND scr%s.VIDOBJ=scr%ssq.VIDOBJ\nWHERE %s\nGROUP BY scr%ssq.VIDOBJ, "
        "scr%ssq.NUM\n) AS INNSCR",
        s.GetString(), s.GetString(), s.GetString(), s.GetString(), s.GetString(), s.GetString(), s.GetString(),
        condition.GetString(), s.GetString(), s.GetString());
    TRACELONG(sql + "\n" + strtime1());
    CRecordNet count(q->GetDatabNet(), "");
    CString error;
    bool open = false;
    try {
      open = count.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1;
    } catch (CDBException* e) {
      error = e->m_strError;
      e->Delete();
    } catch (...) {
    }
    if (!open) {
      // Counted once: later readings go without an estimate until the settings are applied.
      AfxMessageBoxFE(IDS_COUNT_FAILED, error.GetString(), q->GetDatabNet()->GetDatabaseName().GetString());
      MapEnv().noEstimateWork = true;
      return -1;
    }
    CString v;
    if (!count.IsEOF()) count.GetFieldValue(short(0), v);
    return atoi(v.GetString());
  }

  // Reading.
  const int atOnce = std::max(1, env.scrXYAtOnce);
  DWORD options = CRecordset::readOnly;
  if (atOnce > 1) {
    q->SetRowsetSize(DWORD(atOnce));
    options |= CRecordset::useMultiRowset;
  }
  CString sql;
  if (q->m_bGroupBySq && !q->GetSELECT().IsEmpty()) {
    sql = "SELECT " + q->GetSELECT() + "\nFROM " + q->GetDefaultSQL() + "\nGROUP BY " + q->m_strSelectList +
          "\nHAVING " + condition;
    q->m_strFilter.Empty();
    q->m_strSort.Empty();
  } else {
    q->m_strFilter = condition;
    if (!m_strExtraFilter.IsEmpty() && !filter.IsEmpty()) AddAND(q->m_strFilter, m_strExtraFilter);
  }
  bool open = false;
  try {
    open = q->OpenNet(sql, options, "", CRecordset::forwardOnly) == 1;
  } catch (...) {
    open = false;
  }
  if (!open) {
    // The statement as it went to the database, and the database it went to.
    const CString statement = q->GetSQL().IsEmpty() ? sql : q->GetSQL();
    AfxMessageBox(CStringRc(IDS_READ_FAILED) + ":\n\n" + statement + "\n\n(" +
                  q->GetDatabNet()->GetDatabaseName() + ")");
    return -1;
  }
  ShowReadingStatus(region, IDS_READ_OBJECTS);

  std::unique_ptr<CSelState> state;
  bool stateOpened = false;
  CString widened;
  {
    RECT w = squares;
    --w.left, --w.top, ++w.right, ++w.bottom;
    widened = GetSQFilter(&w, false, false);
  }
  // Characteristic labels (kinds 9 to 12) take their texts from the region's sets that its switches
  // ask for, each opened when the first label of its kind arrives and merged by number.
  const bool townBase = q->m_nGroup == 2;
  auto labelSets = [&](int kind, int* sets) {
    int n = 0;
    if (kind == 9 && networkBase && SwitchOn(reg->NumSqlNode)) sets[n++] = 2;
    if (kind == 10 && networkBase && SwitchOn(reg->NumSqlBr)) sets[n++] = 3;
    if (kind == 11 && townBase && SwitchOn(reg->NumSqlBl)) sets[n++] = 4;
    if (kind == 11 && SwitchOn(reg->NumSqlLine)) sets[n++] = 9;
    if (kind == 12 && networkBase && SwitchOn(reg->NumSqlPlot)) sets[n++] = 10;
    return n;
  };
  constexpr int kSets = int(std::size(kLabelSets));
  std::unique_ptr<CSelNameNode> sets[kSets];
  bool setTried[kSets] = {};
  auto setSlot = [](int set) {
    return int(std::find(std::begin(kLabelSets), std::end(kLabelSets), set) - kLabelSets);
  };
  std::unique_ptr<CReNode> nodes;
  const POSITION listTail = m_ObjList.GetTailPosition();
  int objects = 0, points = 0, rows = 0, counted = 0, coloured = 0;
  bool stateFailed = false;
  while (!q->IsEOF()) {
    const unsigned char kind = q->m_VIDOBJ;
    const int num = int(q->m_NUM);
    if (dynamicOnly && FindScrObj(region, kind, num)) {
      while (!q->IsEOF() && q->m_VIDOBJ == kind && q->m_NUM == num) q->MoveNext();
      continue;
    }
    ++objects;
    ++m_nReadCount;
    CScrObj* obj = nullptr;
    if (m_nReadCount <= m_nBlockCount) {
      obj = &m_pBlock[m_nReadCount - 1];
      obj->m_INBLOCK = true;
    } else {
      obj = new CScrObj;
    }
    obj->SetNumPoint(q->m_NUMPOINT);
    obj->m_CNNUM = short(cn);
    obj->m_NREG = short(region);
    obj->m_NUM = num;
    obj->m_VIDOBJ = kind;
    obj->m_TYPE = q->m_TYPE;
    obj->m_NAME = q->m_NAME;
    obj->m_DLEVEL = q->m_DLEVEL;
    if (kind == VID_NODE && networkBase) {
      if (!nodes) nodes = std::make_unique<CReNode>();
      SetNodeLabel(obj, nodes.get());
    }
    if (kind == VID_EDGE && networkBase && !stateOpened && net->isTable("edge") >= 0) {
      stateOpened = true;
      ShowReadingStatus(region, IDS_READ_STATES);
      state = std::make_unique<CSelState>(env.newStructElements, net, reg->SYSTEM, env.regime);
      AddAND(state->m_strFilter, widened);
      bool ok = false;
      try {
        ok = sOpen(state.get(), 1) == 1;
      } catch (...) {
        ok = false;
      }
      if (!ok) {
        stateFailed = true;
        if (!obj->m_INBLOCK) delete obj;
        break;
      }
      ShowReadingStatus(region, IDS_READ_OBJECTS);
    }
    int wanted[2];
    const int nSets = labelSets(kind, wanted);
    for (int i = 0; i < nSets; ++i) {
      const int slot = setSlot(wanted[i]);
      if (setTried[slot]) continue;
      setTried[slot] = true;
      sets[slot].reset(OpenRegionObjSet(region, wanted[i], squares, level, size));
    }
    if (!ReadObjPoints(q, obj, &points, &rows)) {
      obj->Delete();
      continue;
    }
    if (!filter.IsEmpty()) MoveToIndexExtra(obj);
    AddScrObj(obj);
    if (kind == VID_EDGE && state) {
      try {
        while (!state->IsEOF() && state->m_NEDGE < num) state->MoveNext();
        if (!state->IsEOF() && state->m_NEDGE == num) {
          ApplyEqState(reg->SYSTEM, true, obj, state.get(), counted, coloured);
          obj->SetPosition(nullptr);  // with its fitting the edge covers more
        }
      } catch (...) {
        stateFailed = true;
        break;
      }
    }
    for (int i = 0; i < nSets; ++i) {
      CSelNameNode* set = sets[setSlot(wanted[i])].get();
      if (!set) continue;
      try {
        while (!set->IsEOF() && set->m_NUM < num) set->MoveNext();
        if (!set->IsEOF() && set->m_NUM == num) obj->m_NAME = set->m_NAME;
      } catch (...) {
        sets[setSlot(wanted[i])].reset();  // the labels of this set keep their stored texts
      }
    }
  }
  if (stateFailed) {
    // Part of a region without its equipment states would show closed valves as open: the
    // region's objects of this reading go, and the failure is reported.
    POSITION pos = listTail ? listTail : m_ObjList.GetHeadPosition();
    if (listTail) m_ObjList.GetNext(pos);
    while (pos) {
      POSITION here = pos;
      CScrObj* o = m_ObjList.GetNext(pos);
      RemoveFromIndex(o);
      m_ObjList.RemoveAt(here);
      o->Delete();
    }
    CString text;
    text.Format("Не удалось прочитать состояния оборудования базы %d: её объекты не показаны.", region);
    m_strReadError = text;
    AfxMessageBox(text);
    return -1;
  }
  if (region == GetCurBaseNum() && !dynamicOnly) BuildNodeMap();
  if (filter.IsEmpty()) {
    for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) {
      POSITION here = pos;
      CScrObj* o = m_ObjList.GetNext(pos);
      int want = o->m_VIDOBJ == VID_ICON ? 11 : o->m_NUMPOINT;
      if (o->m_XY.GetSize() != want && o->m_VIDOBJ == VID_ICON) {
        RemoveFromIndex(o);
        m_ObjList.RemoveAt(here);
        o->Delete();
      }
    }
  }
  return objects;
}

int CKrenoltDoc::ReadRegionObjs(int region, CString filter, bool countOnly, bool quiet) {
  // Objects read by a filter never take the block's places: those hold the map's objects (read or
  // loaded from the buffer file).
  if (!filter.IsEmpty()) m_nReadCount = std::max(m_nReadCount, m_nBlockCount + 1);
  ShowReadingStatus(region, countOnly ? IDS_READ_COUNTING : IDS_READ_REGION);
  int n = ReadScrObjects(region, filter, 0, quiet, false, countOnly);
  // The moving objects of the region wherever they are, beyond the area's squares.
  if (n >= 0 && MapEnv().moveObj) {
    const int moving = ReadScrObjects(region, filter, 0, quiet, true, countOnly);
    if (moving > 0) n += moving;
  }
  for (int i = 0; i < 1000; ++i) m_LevelLoaded[i] = m_LevelOn[i];
  return n;
}

int CKrenoltDoc::ReadRegionObjs() {
  const MAPENV& env = MapEnv();
  if (sqk_x < sq0_x || sqk_y < sq0_y || (sq0_x == 0 && sqk_x == 0 && sq0_y == 0 && sqk_y == 0)) {
    int xmin = 0, xmax = 100, ymin = 0, ymax = 100;
    GetCoverRect(xmin, xmax, ymin, ymax);
    SetSquareRange(xmin / env.sizx, ymin / env.sizy, std::max(xmin, xmax - 1) / env.sizx,
                   std::max(ymin, ymax - 1) / env.sizy);
  } else {
    SetSquareRange(sq0_x, sq0_y, sqk_x, sqk_y);
  }
  ReleaseAllObjects();
  m_nExpectedCount = m_nReadCount = 0;
  m_strReadError.Empty();
  int total = 0;
  auto readOne = [&](int region, bool quiet) {
    int n = ReadRegionObjs(region, "", false, quiet);
    if (n > 0) total += n;
  };
  if (GetCurTwnNum() > 0) readOne(GetCurTwnNum(), true);
  if (!IsSheetIndexDoc()) {
    for (POSITION pos = GetFirstRegPos(); pos;) {
      REGION2* r = nullptr;
      GetNextReg(pos, r);
      int cn = -1;
      if (!r || r->NUMREG == GetCurBaseNum() || r->NUMREG == GetCurTwnNum()) continue;
      if (IsRegFasqBase(r->NUMREG) && GetCnNum(r->NUMREG, cn)) readOne(r->NUMREG, false);
    }
    readOne(GetCurBaseNum(), true);
  }
  m_nOpenMode = 0;
  CloseOutlines();
  // The objects read take the marks of the active selections again.
  RefreshSelection(false);
  // The objects are new: no flow directions are shown on them yet.
  ResetBaseObjects();
  BuildScrIndex();
  LoadMoveObjects();
  RestoreMapStatusText();
  return total;
}

CSelNameNode* OpenRegionObjSet(int region, int kind, RECT squares, CString filter1, CString filter2) {
  REGION2* reg = GetRegion(region);
  int graphics = -1;
  if (!reg || !IsGrupregBaseTown(reg->GRUPREG) || !GetScrNum(region, graphics)) return nullptr;
  UINT stage = 0;
  switch (kind) {
    case 2:
      stage = IDS_READ_SET_NODES;
      break;
    case 3:
      stage = IDS_READ_SET_BRANCHES;
      break;
    case 4:
      stage = IDS_READ_SET_BUILDINGS;
      break;
    case 9:
      stage = IDS_READ_SET_LINES;
      break;
    case 10:
      stage = IDS_READ_SET_PLOTS;
      break;
  }
  ShowReadingStatus(region, stage);
  const CString area = GetSQFilter(&squares, false, false);
  CDatabNet* db = nullptr;
  bool opened = false;
  if (!GetDB(graphics, false, db, opened) || !db) return nullptr;
  auto set = std::make_unique<CSelNameNode>(db, reg->GRUPREG, kind);
  AddAND(set->m_strFilter, filter1);
  AddAND(set->m_strFilter, filter2);
  AddAND(set->m_strFilter, area);
  bool open = false;
  try {
    open = sOpen(set.get(), 1) == 1;
  } catch (...) {
    open = false;
  }
  if (!open) return nullptr;
  TRACELONG("  " + set->GetSQL() + "\n");
  ShowReadingStatus(region, IDS_READ_OBJECTS);
  return set.release();
}
