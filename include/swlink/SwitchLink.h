// The binding of the outside switching library, shared by the map program and the graph library:
// the settings record handed to it (PIEZOMREQ), its switching object list and source record, its
// procedures' types and the one binding of the process. The library is looked for by name in
// absolute folders only, tried once per run (until the binding is reset), and never released.
#pragma once

#include <vector>

#include "core/CArray.h"
#include "core/CString.h"
#include "core/wintypes.h"

class CWnd;

// The settings snapshot passed by address to the graph library's drawing procedures and to the
// switching library; the receiving library only reads it.
struct ULM_EXPORT PIEZOMREQ {
  int Offon = 0;           // per-base key Offon
  BYTE MODESW = 0;         // switching mode (the switching calculation sets the mode it runs)
  int SYSTEM = 0;          // system type
  int Regime = 1;          // regime of the current calculation
  BYTE VOSPRA = 0;         // calculation enabled
  BYTE Localiz = 0;        // localisation enabled (never for sewerage)
  BYTE MODECOND = 0;       // condition mode
  CString SFORMATDATE;     // date picture ("dd.MM.y HH:mm")
  CString SFORMATDATEW;    // date format ("%d.%m.%y %H:%M")
  BYTE MODDEFDATE = 0;     // default date mode
  int PERSON = 0;          // the current user
  CWnd* pOwner = nullptr;  // the map program's main window
  int ReplyMsg = 0x2C0;    // sent to the owner window when the library has finished
  void* Reserved = nullptr;
  int OrderInWork = -1;  // filled by the switching calculation only
};

// One object of the switching object list handed to the switching library (the graph's source
// switching hands one item: kind 3, the source node, "---", 0, 4, 1, 0).
struct ULM_EXPORT USWITCHOBJ {
  BYTE kind = 0;      // VIDOBJ of the object (3 for nodes)
  long number = 0;    // object number
  CString name;       // text shown by the switching library
  BYTE scheme = 0;    // scheme type of the object's drawing type (0 for nodes and regulators)
  int category = 0;   // 1 switchable, 3 regulator, 4 and 7 special objects; 0 while being built
  int value = 0;      // regulators: the set value times 1000, truncated toward zero
  BYTE typetopo = 0;  // nodes: topology type of the node type
};
typedef CArray<USWITCHOBJ, USWITCHOBJ&> USWITCHLIST;
typedef USWITCHOBJ SWITCHITEM;

// A source's new heads carried from a piezometric graph into the switching library: its node and
// the pressures (in the person's pressure unit) the graph computed from the dragged heads.
struct ULM_EXPORT SWSOURCEREC {
  int node = 0;
  CString name, text2, text3;  // empty
  float supplyOverMakeUp = 0;  // heat: supply side pressure less the make-up point's
  float returnOverMakeUp = 0;  // heat: return side pressure less the make-up point's
  float pressure = 0;  // heat: the make-up point's; water: the required or set; sewerage: the outlet's
};

// The switching library's procedures. The map passes no source record (null); the graph passes
// one item and its source record.
typedef int (*PFN_SwChenN)(int one, PIEZOMREQ* request, USWITCHLIST* objects, int* active,
                           SWSOURCEREC* source);
typedef int (*PFN_OnKorArhN)(PIEZOMREQ* request, USWITCHLIST* objects);

// The process's binding of the switching library.
struct ULM_EXPORT SWITCHLINK {
  HINSTANCE m_hLib = nullptr;
  bool m_bTried = false;
  void* m_proc[2] = {};  // SwChenN, OnKorArhN
  bool Bound() const { return m_hLib && m_proc[0] && m_proc[1]; }
  PFN_SwChenN SwChenN() const { return reinterpret_cast<PFN_SwChenN>(m_proc[0]); }
  PFN_OnKorArhN OnKorArhN() const { return reinterpret_cast<PFN_OnKorArhN>(m_proc[1]); }
};
ULM_EXPORT SWITCHLINK& SwitchLink();

// The folders the switching library is looked for in (absolute; an empty list: the program's
// folder and the folder of the system's own libraries). The map program sets them with its own.
ULM_EXPORT void SetSwitchLinkFolders(const std::vector<CString>& folders);
ULM_EXPORT std::vector<CString> GetSwitchLinkFolders();

// Binds the library on the first call of a run: 0 bound; 1 the library was not found; 2 or 3 the
// last missing procedure (SwChenN, OnKorArhN). Later calls answer from the first outcome.
ULM_EXPORT int BindSwitchLink();
// Forgets the outcome, so that the next call binds again (a fresh set of the map's bindings).
ULM_EXPORT void ResetSwitchLink();
