// Moving objects: receivers' positions, links, places and parameters; completion of the archive.
#include "semvolt/MoveObjects.h"

#include <cmath>

#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "tolvar/DBFFile.h"
#include "tolvar/ProgressDlg.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "ui/CWnd.h"

// ---- positions

CString CRDynObj::m_cDynObjQuery = "MoveObjectCurCoor";
// The column name is put in brackets into the bindings, filters and sort order, so a different
// name takes effect when these are next built.
CString CRDynObj::m_cDynObjTimeF = "DateTimeLast";
CString CRDynObj::m_cDynObjTimeFMax = "Max([DateTimeLast])";

CRDynObj::CRDynObj(CDatabNet* db) : CRecordNet(db, m_cDynObjQuery) {
  m_nFields = 4;
  m_nParams = 0;
}

CRDynObj::~CRDynObj() = default;

// In aggregate mode the passed SQL is ignored and a grouped query is used. The choice is made
// here, so changing between the aggregate and the plain filters needs a new open; a requery would
// keep the old SELECT.
BOOL CRDynObj::Open(UINT nOpenType, LPCTSTR lpszSQL, DWORD dwOptions) {
  if (m_bAggregate) {
    // Two constant zeros stand in the places of X and Y, so the same four bindings fit this query;
    // the position itself is therefore not available in aggregate mode.
    CString sql = "SELECT [IDGPS], " + m_cDynObjTimeFMax + ", 0, 0 FROM [" + m_cDynObjQuery + "] ";
    return CRecordNet::Open(nOpenType, sql, dwOptions);
  }
  return CRecordNet::Open(nOpenType, lpszSQL, dwOptions);
}

void CRDynObj::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[IDGPS]", m_IDGPS);
  RFX_Date(pFX, "[" + m_cDynObjTimeF + "]", m_Time);
  RFX_Double(pFX, "[X]", m_X);
  RFX_Double(pFX, "[Y]", m_Y);
  if (m_nParams == 0) return;
  pFX->SetFieldType(CFieldExchange::param);
  m_TimeParamT = CTime(m_TimeParam);
  m_TimeParamMaxT = CTime(m_TimeParamMax);
  m_TimeParamMinT = CTime(m_TimeParamMin);
  // Binding follows the order in which the filters add their question marks: object, exact time,
  // upper bound, lower bound. A value of -1 has no question mark and is skipped.
  if (m_IDGPSParam != -1) RFX_Int(pFX, "[IDGPSParam]", m_IDGPSParam);
  if (m_TimeParam != -1) RFX_Date(pFX, "[TimeParam]", m_TimeParamT);
  if (m_TimeParamMax != -1) RFX_Date(pFX, "[TimeParamMax]", m_TimeParamMaxT);
  if (m_TimeParamMin != -1) RFX_Date(pFX, "[TimeParamMin]", m_TimeParamMinT);
}

void CRDynObj::CountParams() {
  // Counts the values that are not -1: object 7 with an upper bound alone gives 2. DoFieldExchange
  // makes the same tests, so the count and the bound parameters agree.
  m_nParams = (m_IDGPSParam != -1) + (m_TimeParam != -1) + (m_TimeParamMax != -1) + (m_TimeParamMin != -1);
  // The times are bound as dates: a requery with a new filter reads these.
  m_TimeParamT = CTime(m_TimeParam);
  m_TimeParamMaxT = CTime(m_TimeParamMax);
  m_TimeParamMinT = CTime(m_TimeParamMin);
}

void CRDynObj::MakeFilterOne(int idgps, long time) {
  m_bAggregate = false;
  m_strFilter.Empty();
  m_strSort.Empty();
  m_IDGPSParam = idgps;
  m_TimeParam = time;
  if (idgps != -1) AddAND("[IDGPS]=?");
  if (time != -1) AddAND("[" + m_cDynObjTimeF + "]=?");
  CountParams();
}

// Both bounds are inclusive, and -1 leaves a condition out. The mode and the sort order are left
// to the calling method.
void CRDynObj::PeriodFilter(int idgps, long tmax, long tmin) {
  m_strFilter.Empty();
  m_IDGPSParam = idgps;
  m_TimeParamMax = tmax;
  m_TimeParamMin = tmin;
  if (idgps != -1) AddAND("[IDGPS]=?");
  if (tmax != -1) AddAND("[" + m_cDynObjTimeF + "]<=?");
  if (tmin != -1) AddAND("[" + m_cDynObjTimeF + "]>=?");
  CountParams();
}

// Prepares the query for the latest time of each object within the period.
void CRDynObj::MakeFilterLast(int idgps, long tmax, long tmin) {
  m_bAggregate = true;
  PeriodFilter(idgps, tmax, tmin);
  // The grouping is appended to the filter, which ends up behind WHERE; without a condition the
  // clause would begin with GROUP BY and be invalid SQL.
  if (m_strFilter.IsEmpty()) m_strFilter = "1=1";
  m_strFilter += " GROUP BY [IDGPS]";
}

void CRDynObj::MakeFilterInt(int idgps, long tmax, long tmin) {
  m_bAggregate = false;
  // Sorting by object and then by time keeps the positions of one object together in the order
  // they were taken.
  m_strSort = "[IDGPS], [" + m_cDynObjTimeF + "]";
  PeriodFilter(idgps, tmax, tmin);
}

// ---- links of map objects

namespace {
// The filter on a map object's kind and, unless num is -1, its number; the number of parameters.
UINT KindNumFilter(CRecordNet& rs, long num) {
  // Clears the old filter first, since AddAND adds to what is there. The returned count has to be
  // stored in m_nParams, as both MakeFilter methods do.
  rs.m_strFilter.Empty();
  rs.AddAND("[VIDOBJ]=?");
  if (num != -1) rs.AddAND("[NUM]=?");
  return num != -1 ? 2 : 1;
}
}  // namespace

CRMoveObject::CRMoveObject(CDatabNet* db) : CRecordNet(db, "MoveObject") {
  m_nFields = 3;
  // A filter is set at construction because DoFieldExchange binds the kind without a test and so
  // needs at least that one parameter.
  MakeFilter(255, -1);
}

CRMoveObject::~CRMoveObject() = default;

void CRMoveObject::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUM]", m_NUM);
  RFX_Int(pFX, "[IDGPS]", m_IDGPS);
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Byte(pFX, "[VIDOBJParam]", m_VIDOBJParam);
  // The same -1 test as in KindNumFilter decides whether the second parameter exists; the two have
  // to stay in step.
  if (m_NUMParam != -1) RFX_Long(pFX, "[NUMParam]", m_NUMParam);
}

void CRMoveObject::MakeFilter(unsigned char vidobj, long num) {
  m_VIDOBJParam = vidobj;
  m_NUMParam = num;
  m_nParams = KindNumFilter(*this, num);
}

// ---- conversion parameters

CRMoveParam::CRMoveParam(CDatabNet* db) : CRecordNet(db, "MoveParam") {
  m_nFields = 8;
}

CRMoveParam::~CRMoveParam() = default;

void CRMoveParam::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Double(pFX, "[CXX]", m_CXX);
  RFX_Double(pFX, "[CXY]", m_CXY);
  RFX_Double(pFX, "[CYX]", m_CYX);
  RFX_Double(pFX, "[CYY]", m_CYY);
  RFX_Double(pFX, "[AX]", m_AX);
  RFX_Double(pFX, "[AY]", m_AY);
  RFX_Double(pFX, "[MCOEFWE]", m_MCOEFWE);
  RFX_Double(pFX, "[MCOEFNS]", m_MCOEFNS);
}

// ---- fixed places

CString CRPlaceObj::m_cPlaceObjQuery = "PlaceObj";

CRPlaceObj::CRPlaceObj(CDatabNet* db) : CRecordNet(db, m_cPlaceObjQuery) {
  m_nFields = 4;
  // Records whether the source is a real table; a null database counts as no table.
  m_bTable = db && db->isTable(m_cPlaceObjQuery) >= 0;
  MakeFilter(255, -1);
}

CRPlaceObj::~CRPlaceObj() = default;

void CRPlaceObj::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUM]", m_NUM);
  RFX_Double(pFX, "[X]", m_X);
  RFX_Double(pFX, "[Y]", m_Y);
  pFX->SetFieldType(CFieldExchange::param);
  // The kind is bound as a long here, though MakeFilter takes it as a byte, in line with the
  // column's binding above.
  RFX_Long(pFX, "[VIDOBJParam]", m_VIDOBJParam);
  if (m_NUMParam != -1) RFX_Long(pFX, "[NUMParam]", m_NUMParam);
}

void CRPlaceObj::MakeFilter(unsigned char vidobj, long num) {
  m_VIDOBJParam = vidobj;
  m_NUMParam = num;
  m_nParams = KindNumFilter(*this, num);
}

// ---- completion of the position archive

namespace {

const char kArchive[] = "MotorCoorArchiv";

// A row of the position archive: the reading itself and the columns describing its predecessor.
// The sort order brings the readings of one IDParam together by time, and CompleteArchive depends
// on that to find the predecessor.
class CRMCA : public CRecordNet {
 public:
  explicit CRMCA(CDatabNet* db) : CRecordNet(db, kArchive) {
    m_nFields = 9;
    m_strSort = "[IDParam], [DateTimeTake]";
  }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Date(pFX, "[DateTimeTake]", m_DateTimeTake);
    RFX_Int(pFX, "[IDParam]", m_IDParam);
    RFX_Double(pFX, "[ValueTake1]", m_ValueTake1);
    RFX_Double(pFX, "[ValueTake2]", m_ValueTake2);
    RFX_Date(pFX, "[PrevDateTimeTake]", m_PrevDateTimeTake);
    RFX_Double(pFX, "[PrevValueTake1]", m_PrevValueTake1);
    RFX_Double(pFX, "[PrevValueTake2]", m_PrevValueTake2);
    RFX_Long(pFX, "[DateTimeDiff]", m_DateTimeDiff);
    RFX_Double(pFX, "[DistDiff]", m_DistDiff);
  }
  CTime m_DateTimeTake, m_PrevDateTimeTake;
  int m_IDParam = 0;
  double m_ValueTake1 = 0, m_ValueTake2 = 0, m_PrevValueTake1 = 0, m_PrevValueTake2 = 0, m_DistDiff = 0;
  long m_DateTimeDiff = 0;
};

// Times pass through the dBase file as text and are turned back by CDate in the UPDATE, so this
// format has to be one that CDate reads. The %X part follows the C library's locale.
const char kTimeFormat[] = "%Y-%m-%d %X";

// The work of the completion; the caller shows and ends the progress.
int CompleteArchive(CProgressDlg& progress) {
  // Each failing step has its own negative result, from -1 to -7; zero or more is the number of
  // records written for completion.
  CDatabNet* city = GetCurDB(32);
  if (!city) return -6;
  CDatabNet* archive = nullptr;
  bool created = false;
  if (!GetDB(GetCurRegNum(11), false, archive, created) || !archive) return -7;
  // A connection opened for this call is closed again (the registry keeps the object).
  struct CloseIfOpened {
    CDatabNet* db;
    bool created;
    ~CloseIfOpened() {
      if (created && db) db->Close();
    }
  } closer{archive, created};

  double coefWE, coefNS;
  {
    // The inner block ends the life of this recordset before the archive is read. The first row
    // alone supplies the two coefficients.
    CRMoveParam param(city);
    if (sOpen(&param, 1) != 1) return -4;
    if (param.IsEOF()) return -5;
    coefWE = param.m_MCOEFWE;
    coefNS = param.m_MCOEFNS;
  }
  CRMCA rs(archive);
  if (sOpen(&rs, 1) != 1) return -1;
  CDBFFile dbf;
  // The completed values are collected in a file and applied by a single UPDATE after the reading,
  // so the archive is not changed while the recordset walks through it.
  dbf.InitDBF("MCA.dbf", 0, 0, nullptr);
  dbf.AddField("DTT", 'C', 30, 0);
  dbf.AddField("IDPARAM", 'N', 5, 0);
  dbf.AddField("DTTP", 'C', 30, 0);
  dbf.AddField("V1P", 'N', 21, 17);
  dbf.AddField("V2P", 'N', 21, 17);
  dbf.AddField("TIMEDIFF", 'N', 10, 0);
  dbf.AddField("DISTDIFF", 'N', 20, 5);
  if (!dbf.Create()) return -2;
  progress.SetStatus(CStringRc(IDS_MCA_READ), 1);

  int count = 0;
  long written = 0;
  bool havePrevious = false;
  int prevId = 0;
  CTime prevTime;
  double prev1 = 0, prev2 = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    // A record is completed when the row before it has the same IDParam and its own previous time
    // is null. For parameter 5 at 10:00 and 10:01 and parameter 6 at 10:00, just the second row
    // can qualify: the first rows of a parameter have no predecessor.
    if (havePrevious && rs.m_IDParam == prevId && rs.IsFieldNull(&rs.m_PrevDateTimeTake)) {
      CString dtt = rs.m_DateTimeTake.Format(kTimeFormat), dttp = prevTime.Format(kTimeFormat);
      long seconds = long(rs.m_DateTimeTake.GetTime() - prevTime.GetTime());
      // The first value's difference is scaled by the north-south coefficient and the second's by
      // the west-east one. Scaled differences of 3 and 4 give a distance of 5.
      double dist = std::hypot((prev1 - rs.m_ValueTake1) * coefNS, (prev2 - rs.m_ValueTake2) * coefWE);
      // A record the file refuses (a value wider than its field) completes nothing: it is told by
      // the file and not counted.
      long now = dbf.AddRec(false, (const char*)dtt, long(rs.m_IDParam), (const char*)dttp, prev1, prev2, seconds, dist);
      if (now > written) {
        written = now;
        ++count;
      }
    }
    // The row is remembered even when it needed no completion, because the next one may refer to
    // it.
    havePrevious = true;
    prevId = rs.m_IDParam;
    prevTime = rs.m_DateTimeTake;
    prev1 = rs.m_ValueTake1;
    prev2 = rs.m_ValueTake2;
  }
  // The file has to be closed before the UPDATE, which reads it through the database engine's
  // dBase access.
  dbf.Close();
  rs.Close();
  if (count > 0) {
    progress.SetStatus(CStringRc(IDS_MCA_UPDATE), 2);
    CString t = CString("[") + kArchive + "]";
    CString sql = "UPDATE " + t + "\nINNER JOIN " + " [dBase III; database=.\\].[MCA] ON " + t +
                  ".[DateTimeTake]=CDate([MCA].[DTT]) AND " + t + ".[IDParam]=[MCA].[IDPARAM] SET " + t +
                  ".[PrevDateTimeTake]=CDate([MCA].[DTTP]), " + t + ".[PrevValueTake1]=[MCA].[V1P], " + t +
                  ".[PrevValueTake2]=[MCA].[V2P], " + t + ".[DateTimeDiff]=[MCA].[TIMEDIFF], " + t +
                  ".[DistDiff]=[MCA].[DISTDIFF]";
    TRACELONG(sql);
    if (archive->ExecuteSQLNet(sql) != 1) return -3;
  }
  return count;
}

}  // namespace

int FillMotorCoorArchivPrev(int, HWND parent) {
  CProgressDlg progress(0, IDS_MCA_CAPTION, true);
  progress.Create(parent ? CWnd::FromHandle(parent) : nullptr);
  progress.Show(CStringRc(IDS_MCA_CAPTION), CStringRc(IDS_MCA_START), 0, 3);
  // Failures come back as a code, so the closing status and the destruction of the window below
  // run for a failed completion too.
  int result = CompleteArchive(progress);
  progress.SetStatus(CStringRc(IDS_MCA_DONE), 3);
  progress.DestroyWindow();
  return result;
}
