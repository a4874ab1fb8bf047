// The state record of one piece of a node's equipment on a scheme: read by the scheme document
// from the state table, or filled and changed by the outside switching library, which shares this
// layout (fields in their order; the reserved ones are kept zero).
#pragma once

#include <vector>

#include "core/CString.h"
#include "core/wintypes.h"

namespace trosk {

struct CSostK {
  long m_nNumNode = 0;  // NUMNODE of the equipment's row
  BYTE m_reserved0 = 0;
  BYTE m_nWhatEq = 0;  // the equipment kind (1 a valve)
  CString m_strName;   // NAMOBJ
  BYTE m_nState = 0;   // the current state
  BYTE m_reserved1 = 0;
  BYTE m_reserved2[20] = {};
  int m_reserved3 = 0;
  int m_nIdMeas = 0;  // IDMEAS
  int m_reserved4 = 0;
  CString m_strText1;
  int m_reserved5[2] = {};
  CString m_strText2;
  BYTE m_nStateRead = 0;  // the state as read when the scheme was loaded
  int m_nTurns = 0;       // a valve's NUMROLLV; else 0 when MODECOND is 1, otherwise 100
  int m_nOpening = 0;     // a valve's FROLLV, or PERCOPN (hydraulic calculation, not regime 2)
  int m_reserved6 = 0;
  long m_nEdge = 0;    // a valve's NEDGE (0 when null)
  long m_tSwitch = 0;  // DATSW as a time value (0 when absent)
  BYTE m_bFlag1 = 0;
  BYTE m_bFlag2 = 0;
};

// The switching-mode parameters handed to the switching library's InitNodeN (fields in their order;
// the reserved ones are kept zero).
struct CSwitchParam {
  int m_reserved0[2] = {};
  int m_nSystem = 0;  // the network system (GetSystem)
  int m_nRegime = 0;  // the calculation regime (GetRegime)
  int m_reserved1 = 0;
  CString m_strText1;
  CString m_strText2;
  int m_reserved2[6] = {};
};

// The switching library's and the work-order library's calls (C calling convention).
typedef int (*PFN_InitNodeN)(CSwitchParam* param, long node, int modeFlag, std::vector<CSostK*>* states);
typedef int (*PFN_ChangeSostDlg)(CSostK* state);
typedef void (*PFN_SwChenR)();

}  // namespace trosk

class CDatabNet;
class CMDIFrameWnd;
typedef int (*PFN_StartBrkTrosk)(CDatabNet* net, CDatabNet* city, CDatabNet* meta, CDatabNet* main,
                                 CDatabNet* town, CMDIFrameWnd* frame, int baseNumber, CString dots,
                                 int vidobj, long node, int codequip, CString name);
