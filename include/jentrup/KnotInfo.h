// Node types (CORRESP) with their scheme drawing, and the legend sample of a node type: its name,
// its node figure and its equipment symbol.
#pragma once

#include <vector>

#include "jentrup/TypeCaches.h"

class CTPNameInfo;
class CTPMaskInfo;
class CTPLineInfo;
class CPrimitivArray;

struct ULM_EXPORT sKnotSet {
  BYTE UseOrder = 0, TYPENODE = 0;
  CString TNAMNODE;
  BYTE TYPETOPO = 0, TYPESCR = 0, SUBTYPSC = 0;
  int NUMFIG = 0;
  int ICOLOUR = 0;
  COLORREF ICOLBOUM = 0, ICOLDASH = 0;
  BYTE TYPNAM = 0, DSPDLCH = 0, NUMDLCH = 0, NUMMASK = 0, LEVMN = 0, LEVMX = 0;
  BYTE INDMN = 0, INDMX = 0, STRUCT = 0, INVALV = 0, CODTECH = 0, PUMP = 0;
  double SIZNODE = 0;
  BYTE STYLDASH = 0, EL = 0, FICT = 0, GOTOREG = 0;
  CTPDrawArray drawing;
  bool filled = false;
  sKnotSet() = default;
  sKnotSet(const sKnotSet& o) { *this = o; }
  sKnotSet& operator=(const sKnotSet& o);
};

class ULM_EXPORT CKnotInfo : public CObject {
 public:
  CKnotInfo(CDatabNet* pDB, bool bClose, int nOpenMode);
  ~CKnotInfo() override;
  bool IsValid(BYTE typenode) const;
  int GetObjectA(sKnotSet* p) const;
  // (UseOrder, TYPENODE) byte pairs by ascending UseOrder; the number of bytes (a whole number:
  // out must hold 512 bytes).
  int GetSortOrder(BYTE* out) const;
  // The legend sample; the label band needs the label and mask caches and stays empty without them.
  void Preview(CDC* pDC, CRect rc, BYTE typenode, CPrimitivArray* pPrims, int nPlanshetLen);

  CTPNameInfo* m_pTPNameInfo;
  CTPMaskInfo* m_pTPMaskInfo;
  CTPLineInfo* m_pTPLineInfo;
  BYTE m_bNumFig;
  int m_nCount;
  CCorresp m_set;
  std::vector<sKnotSet> m_slots;
};

// The label without the numdlch characters from the dspdlch-th on (counted from 1).
ULM_EXPORT CString CutLabel(const CString& text, int dspdlch, int numdlch);
