// Line types of the map (TPLINE) of one or two bases, keyed by object kind x 256 + type code, each
// with the scheme types it is drawn on.
#pragma once

#include <vector>

#include "jentrup/TypeCaches.h"

struct ULM_EXPORT sTPLineSet {
  BYTE UseOrder = 0;
  BYTE CLOSE = 0;
  long ICOLBOUM = 0, ICOLDASH = 0, ICOLOUR = 0;
  BYTE LEVMN = 0, LEVMX = 0, TYPSYS = 0, MODEADR = 0;
  CString NAMTP;
  int NUMFIG = 0;
  float SIZEVAL = 0;
  BYTE STYLDASH = 0, TYPBLINE = 0, TYPLINE = 0, VIDOBJ = 0, WIDTH = 0, CodTech = 0, ISICON = 0, SOURCEBASE = 0;
  BOOL ISDYNTRACK = 0, MOVE = 0;
  CTPDrawArray drawing;
  bool filled = false;
  sTPLineSet() = default;
  sTPLineSet(const sTPLineSet& o) { *this = o; }
  sTPLineSet& operator=(const sTPLineSet& o);
};

class ULM_EXPORT CTPLineInfo : public CObject {
 public:
  CTPLineInfo(CDatabNet* pDB, CDatabNet* pDB2, bool bClose, int nOpenMode);
  ~CTPLineInfo() override;
  int GetObjectA(sTPLineSet* p) const;
  int IsValid(int key) const;
  // (UseOrder, TYPBLINE) byte pairs of one object kind by ascending UseOrder; the number of bytes
  // (a whole number: out must hold 512 bytes, two for each of up to 256 types).
  int GetSortOrder(BYTE* out, BYTE vidobj) const;
  int FindTpline(int numfig) const;
  void Preview(CDC* dc, CRect r, int key);

  CLineInfo* m_pLineInfo;
  int m_nCount;
  BYTE m_bSecondBase, m_bCodTech, m_bCodTech2;
  CTPLine m_set;
  CTPLine m_set2;
  std::vector<sTPLineSet> m_slots;

 private:
  bool Read(CTPLine& set, const char* filter, int nOpenMode, bool bClose, BYTE source, CTPDrawInfo* draw);
};
