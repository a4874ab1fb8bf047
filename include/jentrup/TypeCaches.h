// In-memory caches of the type tables: each reads its table once into slots indexed by the
// record's code; a code is valid when a row filled its slot. Scheme-drawing rights, fonts, label
// lists, special lines, scheme types, equipment kinds and states, equipment.
#pragma once

#include <vector>

#include "core/CArray.h"
#include "core/Geometry.h"
#include "jentrup/TypeTables.h"

class CDC;
class CLineInfo;

// ---- scheme types a map type is drawn on

struct ULM_EXPORT sTPDrawSet {
  BYTE VIDOBJ = 0;
  BYTE TYPTROSK = 0;
  BOOL MAYSWITCH = 0;
  BOOL MAYEDGE = 0;
  BOOL MAYPGROUP = 0;
};
typedef CArray<sTPDrawSet, const sTPDrawSet&> CTPDrawArray;

class ULM_EXPORT CTPDrawInfo : public CObject {
 public:
  CTPDrawInfo(CDatabNet* pDB, int nOpenMode);
  ~CTPDrawInfo() override;
  void GetTrosk(CTPDrawArray& out, BYTE vidobj, BYTE type, BYTE topo);
  void SetTrosk(CTPDrawArray& in, BYTE vidobj, BYTE type, BYTE topo);
  static int IsValid(const CTPDrawArray& a, BYTE typtrosk);
  CTPDrawTable m_set;
};

// ---- font types of one or two bases

struct ULM_EXPORT sTPFontSet {
  BYTE NUMFONT = 0;
  CString NAMFONT;
  BYTE FONTSTYLE = 0;
  BYTE CHARSET = 0;
  BYTE SOURCEBASE = 0;
  bool filled = false;  // a row filled the slot
};

class ULM_EXPORT CTPFontInfo : public CObject {
 public:
  CTPFontInfo(CDatabNet* pDB, CDatabNet* pDB2, bool bClose, int nOpenMode);
  ~CTPFontInfo() override;
  int GetObjectA(sTPFontSet* p) const;
  int IsValid(BYTE code) const;
  void Preview(CDC* dc, CRect r, BYTE code, CString text);
  BYTE m_bCharset;
  int m_nCount;
  BYTE m_bSecondBase;
  CTPFont m_set;
  CTPFont m_set2;
  std::vector<sTPFontSet> m_slots;

 private:
  bool Read(CTPFont& set, int nOpenMode, bool bClose, BYTE source);
};

// ---- label lists

struct ULM_EXPORT sTPListNmSet {
  BYTE NUMTPNAM = 0;
  CString NAME;
  BYTE TYPSYS = 0;
  BYTE TYPADR = 0;
  bool filled = false;
};

class ULM_EXPORT CTPListNmInfo : public CObject {
 public:
  CTPListNmInfo(CDatabNet* pDB, bool bClose, int nOpenMode);
  ~CTPListNmInfo() override;
  int GetObjectA(sTPListNmSet* p) const;
  int IsValid(BYTE code) const;
  int m_nCount;
  CTPListNmTable m_set;
  std::vector<sTPListNmSet> m_slots;
};

// ---- special lines

struct ULM_EXPORT sTPSpLineSet {
  BYTE TYPOBJ = 0;
  CString SYMBOL;
  BYTE LDASH1 = 0, LDASH2 = 0, LDASH3 = 0;
  BYTE LGAP12 = 0, LGAP23 = 0, LGAP31 = 0;
  bool filled = false;
};

class ULM_EXPORT CTPSpLineInfo : public CObject {
 public:
  CTPSpLineInfo(CDatabNet* pDB, bool bClose, int nOpenMode);
  ~CTPSpLineInfo() override;
  int GetObjectA(sTPSpLineSet* p) const;
  int IsValid(BYTE code) const;
  // A sample of the line: a diagonal, or a house drawn in one stroke.
  void Preview(CDC* pDC, CRect rc, BYTE code, bool bHouse);
  int m_nCount;
  CLineInfo* m_pLineInfo;
  CTPSpLine m_set;
  std::vector<sTPSpLineSet> m_slots;
};

// ---- scheme types

struct ULM_EXPORT sTypTroskSet {
  BYTE TYPTROSK = 0;
  CString NAMSCHEM;
  BYTE VIDOBJ = 0;
  CString RASTERPATH;
  bool filled = false;
};

class ULM_EXPORT CTypTroskInfo : public CObject {
 public:
  CTypTroskInfo(CDatabNet* pDB, bool bClose, int nOpenMode);
  ~CTypTroskInfo() override;
  int GetObjectA(sTypTroskSet* p) const;
  int IsValid(BYTE code) const;
  int m_nCount;
  BYTE m_bRasterPath;
  CTypTroskTable m_set;
  std::vector<sTypTroskSet> m_slots;
};

// ---- equipment kinds, states and equipment

struct ULM_EXPORT sDesEquipSet {
  BYTE WHATEQ = 0;
  CString NAMWHAT, DATANAME;
  BYTE NUMSYMB = 0, NECCOND = 0, INSTRUCT = 0, ForDamage = 0;
  bool filled = false;
};

class ULM_EXPORT CDesEquipInfo : public CObject {
 public:
  CDesEquipInfo(CDatabNet* pDB, bool bClose, int nOpenMode);
  ~CDesEquipInfo() override;
  int IsValid(BYTE whateq) const;
  bool GetObjectA(sDesEquipSet* p) const;
  BYTE WhateqToNeccond(BYTE whateq) const;
  void Preview(CDC* pDC, CRect rc, BYTE whateq);
  int m_nCount;
  CDesEquip m_set;
  std::vector<sDesEquipSet> m_slots;
};

struct ULM_EXPORT sEqStateSet {
  BYTE NECCOND = 0;
  BYTE STATE = 0;
  CString NSTATE;
  COLORREF COLOR = 0;
  bool filled = false;
};

class ULM_EXPORT CEqStateInfo : public CObject {
 public:
  CEqStateInfo(CDatabNet* pDB, bool bClose, int nOpenMode);
  ~CEqStateInfo() override;
  int IsValid(int key) const;
  bool GetObjectA(sEqStateSet* p) const;
  CString GetNameEqstate(int neccond, int state) const;
  COLORREF GetColorEqstate(int neccond, int state) const;
  void Preview(CDC* pDC, CRect rc, int key);
  int m_nCount;
  CEqStateTable m_set;
  std::vector<sEqStateSet> m_slots;
};

struct ULM_EXPORT CEquipSet {
  int NUMFIG = 0;
  CString caption;
  BYTE NUMMASK = 0;
};

class ULM_EXPORT CEquipInf : public CObject {
 public:
  CEquipInf(CDatabNet* pDB, bool bClose, int nOpenMode);
  ~CEquipInf() override;
  int IsValid(int numfig) const;
  bool GetObjectA(CEquipSet* p) const;
  void Preview(CDC* pDC, CRect rc, int numfig);
  std::vector<CEquipSet> m_slots;
  CEquip m_set;
};
