// Drawing-line types of schemes: the line types (TpDrawLine), the object codes that use them per
// scheme type and place (DrawLineTrosk), or the older single table DRAWLINE; legend samples; and
// the conversion of DRAWLINE into the two tables.
#pragma once

#include <vector>

#include "core/CArray.h"
#include "core/Geometry.h"
#include "jentrup/TypeTables.h"
#include "ui/Gdi.h"

class CDC;
class CLineInfo;

struct ULM_EXPORT sDrawLineSet {
  BYTE CODOBJ = 0;
  BYTE TYPTROSK = 0;
  BYTE PLACEQ = 0;
  CString NAMEOBJ;
  BYTE TYPLINE = 0;
  COLORREF ICOLBOUM = 0;
  BYTE WIDTH = 0;
  BYTE CLOSE = 0;
  int ICOLOUR = 0;
  int ICOLDASH = 0;
  BYTE STYLDASH = 0;
  BYTE CODELINE = 0;
  bool filled = false;
};

// The pen and brush a line type draws with: its boundary colour, width and style; a hatch in its
// dash colour over its own colour, or its own colour solid. fill is false for an open line type and
// for one without a colour of its own and no hatch.
ULM_EXPORT void DrawLinePenBrush(const sDrawLineSet& s, LOGPEN& pen, LOGBRUSH& brush, int& lineStyle,
                                 COLORREF& hatchBack, bool& fill);

struct ULM_EXPORT CTypeLineInfo {
  BYTE TYPBLINE = 0;
  CString NAMEOBJ;
  BYTE TYPLINE = 0;
  COLORREF ICOLBOUM = 0;
  BYTE WIDTH = 0;
  BYTE CLOSE = 0;
  int ICOLOUR = 0;
  int ICOLDASH = 0;
  BYTE STYLDASH = 0;
  BYTE CODELINE = 0;
};

struct ULM_EXPORT CDrLineInfo {
  int CODOBJ = 0;
  BYTE TYPTROSK = 0;
  BYTE PLACEQ = 0;
  BYTE TYPBLINE = 0;
};
typedef CArray<CDrLineInfo, const CDrLineInfo&> CDrLineArray;

class ULM_EXPORT CDrawLineInfo : public CObject {
 public:
  CDrawLineInfo(CDatabNet* db, bool bClose, int nOpenMode);
  ~CDrawLineInfo() override;
  int GetObjectA(sDrawLineSet* p) const;
  int GetLine(CTypeLineInfo* p) const;
  int GetLineDr(CTypeLineInfo* p, CDrLineArray& a) const;
  int IsValid(int code) const;
  int IsValidLn(BYTE typbline) const;
  int IsValidDr(int codobj) const;
  void Preview(CDC* pDC, CRect rc, int code, bool bVert);
  void PreviewLn(CDC* pDC, CRect rc, BYTE typbline, bool bVert);

  CLineInfo* m_pLineInfo;
  int m_nCount;
  std::vector<CTypeLineInfo> m_lines;
  std::vector<CDrLineInfo> m_drLines;
  CTpDrawLineTable m_setLine;
  CDrawLineTroskTable m_setDrLine;
  std::vector<sDrawLineSet> m_slots;

 private:
  void Sample(CDC* pDC, CRect rc, const CTypeLineInfo& t, bool bVert, bool byCode);
};

// Results of the conversion.
enum { DRAWLINE_FAILED = -1, DRAWLINE_NOTHING = 0, DRAWLINE_CONVERTED = 1 };

// Converts DRAWLINE of db into TpDrawLine and DrawLineTrosk, all in one transaction: the line
// types are the distinct names in name order, numbered from 1. DRAWLINE_NOTHING when the base has
// no DRAWLINE or was converted before; DRAWLINE_FAILED, with the two tables as they were, when
// DRAWLINE cannot be read, has no rows, holds more than 255 names, or a write fails.
ULM_EXPORT int DrawLine2TpDrawLine(CDatabNet* db);
