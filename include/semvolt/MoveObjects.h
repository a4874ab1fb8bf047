// Moving objects (vehicles with a satellite-positioning receiver): their links to map objects,
// their positions, fixed places, the conversion parameters, and the completion of the position
// archive with each position's predecessor.
#pragma once

#include "core/CTime.h"
#include "semvolt/DatabNet.h"

// Positions of the receivers: the last of each, those of one moment, or those of a period.
class ULM_EXPORT CRDynObj : public CRecordNet {
 public:
  explicit CRDynObj(CDatabNet* db = nullptr);
  ~CRDynObj() override;
  BOOL Open(UINT nOpenType = AFX_DB_USE_DEFAULT_TYPE, LPCTSTR lpszSQL = nullptr, DWORD dwOptions = none) override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  void MakeFilterOne(int idgps, long time);
  void MakeFilterLast(int idgps, long tmax, long tmin);
  void MakeFilterInt(int idgps, long tmax, long tmin);
  double GetX() const { return m_X; }
  double GetY() const { return m_Y; }

  static CString m_cDynObjQuery;
  static CString m_cDynObjTimeF;
  static CString m_cDynObjTimeFMax;

  int m_IDGPS = 0;
  CTime m_Time;
  double m_X = 0, m_Y = 0;
  // Parameters (-1: not used).
  int m_IDGPSParam = -1;
  long m_TimeParam = -1, m_TimeParamMax = -1, m_TimeParamMin = -1;
  bool m_bAggregate = false;

 private:
  void PeriodFilter(int idgps, long tmax, long tmin);
  void CountParams();
  CTime m_TimeParamT, m_TimeParamMaxT, m_TimeParamMinT;
};

// Links of map objects to receivers.
class ULM_EXPORT CRMoveObject : public CRecordNet {
 public:
  explicit CRMoveObject(CDatabNet* db = nullptr);
  ~CRMoveObject() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void MakeFilter(unsigned char vidobj, long num);

  BYTE m_VIDOBJ = 0;
  long m_NUM = 0;
  int m_IDGPS = 0;
  BYTE m_VIDOBJParam = 255;
  long m_NUMParam = -1;
};

// Conversion of receiver coordinates into map coordinates and distances.
class ULM_EXPORT CRMoveParam : public CRecordNet {
 public:
  explicit CRMoveParam(CDatabNet* db = nullptr);
  ~CRMoveParam() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  double m_CXX = 0, m_CXY = 0, m_CYX = 0, m_CYY = 0, m_AX = 0, m_AY = 0, m_MCOEFWE = 0, m_MCOEFNS = 0;
};

// Fixed places of map objects.
class ULM_EXPORT CRPlaceObj : public CRecordNet {
 public:
  explicit CRPlaceObj(CDatabNet* db = nullptr);
  ~CRPlaceObj() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void MakeFilter(unsigned char vidobj, long num);

  static CString m_cPlaceObjQuery;
  long m_VIDOBJ = 0, m_NUM = 0;
  double m_X = 0, m_Y = 0;
  long m_VIDOBJParam = 0, m_NUMParam = -1;
  bool m_bTable = false;  // the table exists in the database
};

// Completes the position archive: each position gets the previous one of its receiver, the time
// since it and the distance travelled. The number of positions completed, or a negative code.
ULM_EXPORT int FillMotorCoorArchivPrev(int unused, HWND parent);
