// Page set-up of printed maps, profiles and schemes: margins, print size, scale and print frame kept
// in an ini section, the page that edits them with a preview of the paper, the print frames of the
// network database, and printer functions used when printing.
#pragma once

#include "core/CString.h"
#include "core/Geometry.h"
#include "semvolt/DatabNet.h"

class CDC;
class CWnd;
class CPrintDialog;

// One print frame (a row of printframeslist).
struct ULM_EXPORT PRINTFRAME {
  bool m_bFrame = false;
  int NUMFRAME = -1;
  CString NAMEFRAME;
  double FRAMEXY = 1;
  double INFRAMELEFT = 0, INFRAMEUP = 0, INFRAMERIGHT = 1, INFRAMEDOWN = 1;

  PRINTFRAME() = default;
  PRINTFRAME(const PRINTFRAME&) = default;
  PRINTFRAME& operator=(const PRINTFRAME&) = default;
  virtual ~PRINTFRAME() = default;
  bool IsFrame() const { return m_bFrame && NUMFRAME >= 0; }
  bool SetIsFrame(bool v) {
    bool was = IsFrame();
    m_bFrame = v;
    return was;
  }
  double GetInnerX() const { return INFRAMERIGHT - INFRAMELEFT; }
  double GetInnerY() const { return INFRAMEDOWN - INFRAMEUP; }
  double GetInnerXY() const { return GetInnerX() * FRAMEXY / GetInnerY(); }
};

// The page set-up of one printed picture.
struct ULM_EXPORT PAGESETM {
  int LeftMargin = 100, TopMargin = 100;  // tenths of a millimetre
  unsigned int WhatSet = 0;               // fixed: 0 width, 1 height, 2 scale, 3 nothing
  int PrintWidth = 19000, PrintHeight = 10000;  // hundredths of a millimetre
  double PrintMasc = 20;
  double m_dUnit = 1.0;
  double m_dMapWidth = 0, m_dMapHeight = 0;  // map units
  PRINTFRAME m_frame;
  int m_nCaption = 0;
  CString m_strFile, m_strSection, m_strTitle;
  double m_dMascDivisor = 1.0;
  CWnd* m_pPartner = nullptr;
  int m_nPartnerMessage = 0;
  int m_nIndex = 0;

  PAGESETM() { Init(); }
  PAGESETM(const PAGESETM&) = default;
  PAGESETM& operator=(const PAGESETM&) = default;
  virtual ~PAGESETM() = default;
  void Init() {
    m_pPartner = nullptr;
    m_dUnit = 1.0;
  }
  void ReadIni(CString file, CString section);
  bool GetMapSizeMain(bool inFrame, double aspect, double& w, double& h) const;
  bool GetMapSizeF(bool inFrame, double& w, double& h) const;
  bool GetMapSizeR(bool inFrame, const CRect* r, double& w, double& h) const;
};

// The print frames of the current network base.
class ULM_EXPORT CRePrintFrames : public CRecordNet {
 public:
  explicit CRePrintFrames(CDatabNet* db);
  ~CRePrintFrames() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  PRINTFRAME m_frame;
};

ULM_EXPORT int GetPrintFrame(PRINTFRAME* f);
ULM_EXPORT bool UstPageSet2(int count, PAGESETM* p, int& active);
ULM_EXPORT int UstPageSet(CRect* r, CString file, CString section);
ULM_EXPORT bool SetColorBlackIf(const CDC* dc, unsigned char mode, long& colour);
ULM_EXPORT int GetPaperWH(CPrintDialog* dlg, short& w, short& h);
ULM_EXPORT int GetPrinterParams(CDC* dc, double& horzRes, double& vertRes, double& horzSize, double& vertSize,
                                double& pxPerMmX, double& pxPerMmY);
ULM_EXPORT void GetMargins(CDC* dc, double& leftPx, double& topPx, double& leftMm, double& topMm,
                           const PAGESETM* ps, int col, int row, int usePagePos, unsigned char marginMode);

// Private message between the page and its preview partner: the page counts of the print.
#define WM_PAGESET_PAGES 0x5EA6
