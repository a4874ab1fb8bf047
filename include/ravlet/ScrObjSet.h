// The screen objects of the network's map (table SCR) as the editor reads them when it builds a
// scheme's inner structure from the network: an object's kind, number, type, name, centre and
// outline text.
#pragma once

#include "trosk/Recordsets.h"

class ULM_EXPORT CScrObjSet : public CSchemeNetRecord {
 public:
  explicit CScrObjSet(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Opens the one object of a kind and number (filter "NUM=%ld AND VIDOBJ=%d"), read-only: 1 when
  // the table opened (IsEOF then tells whether the object is there).
  int OpenObject(int kind, long num);

  BYTE m_VIDOBJ = 0;
  long m_NUM = 0;
  int m_TYPE = 0;
  CString m_NAME;
  float m_XCENTER = 0, m_YCENTER = 0;
  CString m_XY;
  // Whether the table keeps the outline in its XY column (else the points are rows of SCRXY).
  bool m_bXY = false;
};
