// An equipment symbol: its figure number and the list of its elements, read from and written to
// its symbol text, drawn at a point with a scale (or one per axis), an angle and three colours.
#pragma once

#include "ostevan/Elements.h"

class ULM_EXPORT CPrimitiv : public CObject {
 public:
  explicit CPrimitiv(int numfig);
  CPrimitiv(int numfig, CString text);
  ~CPrimitiv() override;
  CPrimitiv(const CPrimitiv&) = delete;
  CPrimitiv& operator=(const CPrimitiv&) = delete;

  CString GetText();
  void Draw(CDC* dc, CPoint at, double scale, int angle, DWORD color1, DWORD color2, DWORD color3);
  void Draw(CDC* dc, CPoint at, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
            DWORD color3);
  void Size(CRect* rect);
  void PrimitiveSize(CRect* box, CRect* extent);
  void PrimitiveSizeF(float* boxLeft, float* boxTop, float* boxRight, float* boxBottom, float* left, float* top,
                      float* right, float* bottom);
  int WriteToMif(CStdioFile* file);
  // Appends one element read from a line of the old symbol text.
  bool AddElementOld(CString line);
  // The colour of a colour code of the old symbol text (its first character counts).
  static DWORD ChangeColor(const char* field);
  // The number of elements.
  int GetCount() const;

  // The horizontal and vertical screen factors (screen size against 1024 x 768), fixed at first use.
  static double ScreenFactorX();
  static double ScreenFactorY();

  int m_nNumfig;
  CElementIE* m_pFirst;
  CElementIE* m_pLast;

 protected:
  void Append(CElementIE* element);
  bool Create(CPointIE* e, char* record);
  bool Create(CRectIE* e, char* record);
  bool Create(CArcIE* e, char* record);
  bool Create(CPieIE* e, char* record);
  bool Create(CChordIE* e, char* record);
  bool Create(CEllipseIE* e, char* record);
  bool Create(CLLineIE* e, char* record);
  bool Create(CFLineIE* e, char* record);
  bool Create(CTextIE* e, char* record);
  bool Create(CTextIE1* e, char* record);
  // Readers of a line of the old symbol text, one per kind of line (its letter names the kind).
  bool CreateFromTriangle(CFLineIE* e, char* line);
  bool CreateFromLine(CLLineIE* e, char* line);
  bool CreateFromRect(CRectIE* e, char* line);
  bool CreateFromCircle(CArcIE* e, char* line);
  bool CreateFromWheel(CEllipseIE* e, char* line);
  bool CreateFromArc(CArcIE* e, char* line);
  bool CreateFromSegment(CPieIE* e, char* line);
  bool CreateFromPoint(CPointIE* e, char* line);
};

// Converts a symbol of the old symbol text (records by line, Cyrillic letters, colour codes; in
// the Windows-1251 code page or already in UTF-8) into a symbol text; *pError tells whether a record
// was not read completely.
ULM_EXPORT CString PrimitivConvertor(CString text, bool* pError);
