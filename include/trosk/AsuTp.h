// Process-control (ASU TP) values on schemes: the set-up that checks the configuration once, the
// records of measurement types and of a window's parameters, and the look-ups that turn a window of
// a scheme into its value text, colours and format.
#pragma once

#include <vector>

#include "core/CObject.h"
#include "core/CString.h"
#include "core/wintypes.h"

class CDatabNet;

// One instrument parameter with its measurement type.
class ULM_EXPORT CAsuTpSet {
 public:
  CAsuTpSet() = default;
  CAsuTpSet(const CAsuTpSet& other) = default;
  CAsuTpSet& operator=(const CAsuTpSet& other) = default;
  ~CAsuTpSet() = default;
  CString m_strName;  // ClassValue
  int m_nTypPar = 0;
  int m_nTypMeas = 0;
  CString m_strSignMeas;
  CString m_strPictMeas;
};

// The parameters of one process-control window of a scheme.
class ULM_EXPORT CParamAsuSet : public CObject {
 public:
  enum { kKeys = 5 };
  CParamAsuSet() = default;
  CParamAsuSet(const CParamAsuSet& other) : CObject() { *this = other; }
  CParamAsuSet& operator=(const CParamAsuSet& other);
  bool operator==(CParamAsuSet other) const;
  ~CParamAsuSet() override = default;
  COLORREF m_crBack = 0xC0C0C0;
  COLORREF m_crText = 0xFFFFFF;
  CString m_strFormat;
  CString m_strName;  // the measurement's name (the item of the last key level)
  CString m_strText;  // its unit sign
  int m_nTypPar = 0;
  CString m_strKey[kKeys];
  int m_nIdObj = 0;
};

// The ParamASU rows of one scheme (node, object kind, scheme type) as parameter records, with
// keyCount key fields; nothing when the base has no such table or it cannot be read. An order of 0
// or more keeps to the rows of that order number where the table has the column NUMORDER.
ULM_EXPORT std::vector<CParamAsuSet> ReadParamAsuRows(CDatabNet* net, int keyCount, long node, int kind, int sxem,
                                                      int order = -1);

// The library-wide state of process control, prepared by InitAsuTp. The switch itself is the
// viewer's State().asuTp.
struct ULM_EXPORT AsuTpState {
  CString table;        // TABLEASU
  CString valueColumn;  // VALTPASU
  CString keyTemplate;  // the key fields' filter: each "FIELD=%ld", joined by " AND "
  CString keyNames[5];  // the key fields' columns, in the template's order
  int keyPos[5] = {};   // their rows among the key-field rows
  int keyCount = 0;
  int fieldCount = 0;
  CDatabNet* db = nullptr;  // the value base (slot 11), opened read-only
  double intervalBegin = 0, intervalEnd = 0;
  std::vector<CAsuTpSet> types;
  bool done = false;  // the set-up ran in this process
};
ULM_EXPORT AsuTpState& AsuTp();

// Checks the configuration and switches process control on: true when it is accepted or simply
// not configured, false when a check failed (it then said which, but for two silent cases).
ULM_EXPORT bool InitAsuTp();

// The printf pattern of a display format: "%" + format + "f" for a format of digits with at most
// one point and digits after it, else (any other text) the pattern of the empty format, "%f".
ULM_EXPORT CString AsuFormatPattern(const CString& format);

// The window (numnode, idobj, vidobj, sxem): its value text, colours and format. An order of 0 or
// more (a consumer's scheme, kind 35: AsuOrder) keeps to the ParamASU rows of that order number
// where the table has the column NUMORDER, as the editor's save keys them.
ULM_EXPORT CString GetAsuValueText(long numnode, int idobj, int vidobj, int sxem, int order = -1);
ULM_EXPORT COLORREF GetAsuBkColor(long numnode, int idobj, int vidobj, int sxem, int order = -1);
ULM_EXPORT COLORREF GetAsuTextColor(long numnode, int idobj, int vidobj, int sxem, int order = -1);
ULM_EXPORT CString GetAsuFormat(long numnode, int idobj, int vidobj, int sxem, int order = -1);
// The order number a scheme's ParamASU rows are keyed by: a consumer's (kind 35) order, else -1.
inline int AsuOrder(int vidobj, int numorder) { return vidobj == 35 ? numorder : -1; }
// The value texts of several windows of a scheme, the key fields read once for them all (a timer's
// refresh).
ULM_EXPORT std::vector<CString> AsuValueTexts(long numnode, const std::vector<int>& idobjs, int vidobj,
                                              int sxem, int order = -1);
// The value text the view's timer shows.
ULM_EXPORT CString AsuValueText(long numnode, int idobj, int vidobj, BYTE sxem, int order = -1);
