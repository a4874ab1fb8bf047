// Graphic spaces: a person's own areas of the map (a polygon or a circle) with a name, a selection
// criterion and the list of network and town objects that lie in them. Headers, outline points and
// object lists live in desspace, spacexy and spacelist of the graphics base.
#pragma once

#include "core/CArray.h"
#include "core/Geometry.h"
#include "semvolt/DatabNet.h"
#include "tolvar/AArray.h"

class CProgressCtrl;
class CSelNameNode;
class Tb_scrxy;

// One space header: its owner, name, stored type (0 circle, otherwise an outline), point count,
// number and criterion (CRIT only where the table has it; 1 otherwise).
class ULM_EXPORT CDesSpace : public CRecordNet {
 public:
  explicit CDesSpace(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override;

  int m_Person = 0;
  CString m_NameSpace;
  BYTE m_TypSpace = 0;
  int m_NUMPOINT = 0;
  int m_NumSpace = 0;
  BYTE m_CRIT = 1;
  bool m_bHasCRIT = false;
};

// The outline points of spaces, in point order.
class ULM_EXPORT CSpaceXY : public CRecordNet {
 public:
  explicit CSpaceXY(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_Person = 0;
  int m_NumSpace = 0;
  int m_NUMPOINT = 0;
  float m_x = 0, m_y = 0;
};

// The objects of spaces.
class ULM_EXPORT CSpaceList : public CRecordNet {
 public:
  explicit CSpaceList(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_num = 0;
  int m_NumSpace = 0;
  int m_person = 0;
  long m_vidobj = 0;
};

class ULM_EXPORT GRAPHSPACE {
 public:
  GRAPHSPACE();
  ~GRAPHSPACE();
  GRAPHSPACE(const GRAPHSPACE&) = delete;
  GRAPHSPACE& operator=(const GRAPHSPACE&) = delete;

  int GetPerson() const { return m_nPerson; }
  int SetPerson(int person);
  int GetNumSpace() const { return m_nNumSpace; }
  int SetNumSpace(int number);
  int GetNumPoints() const { return m_nNumPoints; }
  int SetNumPoints(int n);
  int GetNumObjects() const { return m_nNumObjects; }
  int SetNumObjects(int n);
  int GetSpaceType() const { return m_nSpaceType; }
  int SetSpaceType(int type);
  int GetSpaceCrit() const { return m_nSpaceCrit; }
  int SetSpaceCrit(int criterion);
  void SetSizXY(int width, int height);
  void SetProgress(CProgressCtrl* progress);
  CRect GetRectSQ() const { return m_rectSQ; }

  // Header and outline: -1 a table could not be read, 0 no such space, else the point count + 1.
  int ReadSpacePoints();
  // The objects of one base (2 the town's lines, 4 the network's objects) appended to the list
  // (emptied first when clear is set): the object count, -1 when they could not be read (the list
  // is then left as it was).
  int ReadSpaceObjects(bool clear, int base);
  // The objects of the town and of the network: the object count. IsListComplete tells whether
  // both bases were read.
  int ReadSpaceObjects();
  bool IsListComplete() const { return m_bListComplete; }
  // Replaces the stored list in one transaction: the rows written, -1 when nothing was changed.
  int WriteSpaceObjects();
  // Whether the screen object in the current row of a mode-8 selection lies in the space.
  bool IsObjInSpace(CSelNameNode* row);

  int m_nPerson = 0;
  int m_nNumSpace = 0;
  int m_nNumPoints = 0;
  int m_nNumObjects = 0;
  int m_nSpaceType = 0;
  int m_nSpaceCrit = 1;
  CRect m_rectSQ;
  double m_dScale = 1000.0;
  CProgressCtrl* m_pProgress = nullptr;
  int m_nSizX = -1, m_nSizY = -1;
  CAArray<double> m_x, m_y;      // outline points from index 1
  CAArray<int> m_kinds, m_nums;  // VIDOBJ and NUM of the objects found
  // Set by the map program while a chosen space waits for its objects to be selected.
  BYTE m_bSelectPending = 0;

 private:
  // The outline of the current row from the base's point table (screen tables without XY or XYB).
  int ReadRowPoints(CSelNameNode* row, CArray<CPoint, CPoint&>& points);
  Tb_scrxy* m_pPoints = nullptr;
  CDatabNet* m_pPointsDb = nullptr;
  bool m_bListComplete = false;
  bool m_bPointsFailed = false;
};

// Whether an object lies in an outline of n points (xs, ys from point 1) by the criterion: 1 its
// centre inside, 3 any outline point inside, otherwise all of them. Kinds other than branches,
// lines and contours are judged by the centre. Points are in thousandths (divided by scale).
ULM_EXPORT bool IsObjInSpace(bool circle, int criterion, int n, double* xs, double* ys, unsigned char VIDOBJ,
                             CPoint centre, const CArray<CPoint, CPoint&>* points, double scale);
// Whether (x, y) lies inside a circle (centre point 1 through point 2, border outside) or an
// outline of n points (border inside).
ULM_EXPORT bool IsPtInSpace(bool circle, int n, double* xs, double* ys, double x, double y);
// Recomputes and stores the object list of a space: the object count, -1 when the list could not
// be made or stored (the stored list is then kept and the failure shown).
ULM_EXPORT int RefreshGraphReg(int person, int space, int width, int height, CProgressCtrl* progress);
// Renames a space: 1 done, -1 no such space or the change failed.
ULM_EXPORT int ChangeSpaceName(int person, int space, CString name);
