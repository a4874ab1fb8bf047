// The map selection object of the documents library: the map program sets the square range of a
// map window (or a path, trace or local selection without one) and calls CallSelect, which runs the
// selection dialog and leaves the objects the person's active selections found in three parallel
// arrays (kind, number, highlight style), with the count of active selections and the box of the
// objects.
#pragma once

#include "core/CArray.h"
#include "core/CObject.h"
#include "core/CString.h"
#include "core/wintypes.h"

class ULM_EXPORT CSelect : public CObject {
  DECLARE_DYNAMIC(CSelect)

 public:
  CSelect();
  ~CSelect() override;

  // In: the selection rectangle as grid squares (first and last in x, in y; -1 not given) and the
  // size of one square in x and y (world units).
  long m_nSqxB = -1, m_nSqxE = -1, m_nSqyB = -1, m_nSqyE = -1;
  long m_nCellX = -1, m_nCellY = -1;
  // In: 1 shows the selection dialog, 0 runs the active selections without showing it.
  BYTE m_bySelMode = 1;
  // In: a path, trace or local selection to store and run (its kind in m_byNoAreaMode, its number
  // and name below).
  BYTE m_bPath = 0;
  // In: 0 selects inside the rectangle, which must be given; 1 path, 2 trace, 3 local selection need
  // none: with m_bPath the selection of that kind is stored and run, without it the values stored
  // for it are read back into m_nOut1 and m_nOut2.
  BYTE m_byNoAreaMode = 0;
  long m_nNumPath = 0;
  // Out: the two values stored for the selection of m_byNoAreaMode.
  long m_nOut1 = 0, m_nOut2 = 0;
  CString m_strNamePath;
  // In: the calculation variant (regime), 1 or 2.
  BYTE m_byMode2 = 1;
  // The results: a kind, a number and a highlight style per object, the same index in all three.
  CArray<BYTE, BYTE> m_arKind;
  CArray<BYTE, BYTE>* m_parKind = nullptr;
  CArray<long, long> m_arNum;
  CArray<long, long>* m_parNum = nullptr;
  CArray<BYTE, BYTE> m_arCls;
  CArray<BYTE, BYTE>* m_parCls = nullptr;
  // Out: the number of active selections the run found.
  long m_nCount = 0;
  // In (a silent run only): 1 asks for the box of the objects; out: 1 when the box was computed.
  long m_nOption = 0;
  // Out: the box of the objects: x from, x to, y from, y to (world units).
  double m_adRect[4] = {};

  // Runs the selection dialog: true when a selection was confirmed (the results are then set).
  bool CallSelect();
};
