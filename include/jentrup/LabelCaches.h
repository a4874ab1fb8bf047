// Label types of one or two bases (keyed by object kind x 256 + type code) and name masks.
#pragma once

#include <vector>

#include "core/Geometry.h"
#include "jentrup/TypeTables.h"

class CDC;
class CTPFontInfo;

struct ULM_EXPORT sTPNameSet {
  BYTE UseOrder = 0;
  COLORREF ICOLTEXT = 0;
  BYTE LEVMN = 0, LEVMX = 0;
  BYTE TYPSYS = 0;
  CString NAMNAM;
  BYTE NumExpr = 0;
  BYTE NUMFONT = 0;
  BYTE TYPNAM = 0;
  BYTE VIDOBJ = 0;
  BYTE NUMTPNAM = 0;
  BYTE SOURCEBASE = 0;
  bool filled = false;
};

class ULM_EXPORT CTPNameInfo : public CObject {
 public:
  CTPNameInfo(CDatabNet* pDB, CDatabNet* pDB2, bool bClose, int nOpenMode);
  ~CTPNameInfo() override;
  int IsValid(int key) const;
  int GetObjectA(sTPNameSet* p) const;
  // (UseOrder, TYPNAM) byte pairs of one object kind by ascending UseOrder; the number of bytes
  // (a whole number: out must hold 512 bytes, two for each of up to 256 types).
  int GetSortOrder(BYTE* out, BYTE vidobj) const;
  void Preview(CDC* pDC, CRect rc, int key, CString text);

  CTPFontInfo* m_pTPFontInfo;
  int m_nCount;
  BYTE m_bSecondBase;
  CTPName m_set;
  CTPName m_set2;
  std::vector<sTPNameSet> m_slots;

 private:
  bool Read(CTPName& set, const char* filter, int nOpenMode, bool bClose, BYTE source);
};

struct ULM_EXPORT sTPMaskSet {
  BYTE NUMMASK = 0;
  CString NAMMASK;
  CString MASK;
  bool filled = false;
};

class ULM_EXPORT CTPMaskInfo : public CObject {
 public:
  CTPMaskInfo(CDatabNet* pDB, bool bClose, int nOpenMode);
  ~CTPMaskInfo() override;
  int IsValid(BYTE nummask) const;
  int GetObjectA(sTPMaskSet* p) const;
  // The mask filled with sample values (sheet names cut to nPlanshetLen characters).
  CString GetFilledMask(BYTE nummask, int nPlanshetLen);
  // The filled sample in the left half of rc, the mask's name in the right half.
  void Preview(CDC* pDC, CRect rc, BYTE nummask, int nPlanshetLen);

  int m_nCount;
  CTPMask m_set;
  std::vector<sTPMaskSet> m_slots;
  int m_nBase;  // the base number the mask samples are made for
};
