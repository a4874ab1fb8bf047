// Page set-up records: reading from the ini section, the map extent that fits the print, and the
// print frames of the network base.
#include "semvolt/PageSet.h"

#include <cstdlib>

#include "semvolt/CurBases.h"
#include "system/Profile.h"

namespace {
const char kFramesTable[] = "printframeslist";
}

// The record's units show in these defaults: margins are in tenths of a millimetre (100 is 10 mm),
// print sizes in hundredths (19000 is 190 mm). A missing key gives its default.
void PAGESETM::ReadIni(CString file, CString section) {
  m_strFile = file;
  m_strSection = section;
  LeftMargin = int(GetPrivateProfileInt(section, "LeftMargin", 100, file));
  TopMargin = int(GetPrivateProfileInt(section, "TopMargin", 100, file));
  PrintWidth = int(GetPrivateProfileInt(section, "PrintWidth", 19000, file));
  PrintHeight = int(GetPrivateProfileInt(section, "PrintHeight", 10000, file));
  WhatSet = GetPrivateProfileInt(section, "WhatSet", 0, file);
  char masc[81] = {};
  // Read as text because GetPrivateProfileInt would drop the fraction of a scale such as 2500.5.
  GetPrivateProfileString(section, "PrintMasc", "20", masc, sizeof masc, file);
  PrintMasc = atof(masc);
  CDatabNet* net = GetCurDB(4);
  if (net && net->isTable(kFramesTable) >= 0) {
    m_frame.NUMFRAME = int(GetPrivateProfileInt(section, "PrintFrame", -1, file));
    GetPrintFrame(&m_frame);
  } else {
    m_frame.NUMFRAME = -1;
  }
}

bool PAGESETM::GetMapSizeMain(bool inFrame, double aspect, double& w, double& h) const {
  // Integer division leaves whole millimetres: 19050 gives 190, and a width below 100 gives 0 and
  // is refused.
  w = double(PrintWidth / 100);
  if (w <= 0) return false;
  if (inFrame && m_frame.IsFrame()) {
    w *= m_frame.GetInnerX();
    // When the frame's inner area is wider in proportion than the map, its height is the limit.
    // With w at 150, an inner ratio of 1.5 and an aspect of 1, w becomes 100 and h is 100, the
    // inner height.
    if (m_frame.GetInnerXY() > aspect) w *= aspect / m_frame.GetInnerXY();
  }
  h = w / aspect;
  return true;
}

bool PAGESETM::GetMapSizeF(bool inFrame, double& w, double& h) const {
  return GetMapSizeMain(inFrame, m_frame.FRAMEXY, w, h);
}

bool PAGESETM::GetMapSizeR(bool inFrame, const CRect* r, double& w, double& h) const {
  if (r->Height() == 0) return false;
  return GetMapSizeMain(inFrame, double(r->Width()) / r->Height(), w, h);
}

CRePrintFrames::CRePrintFrames(CDatabNet* db) : CRecordNet(db, kFramesTable) {
  // Must equal the number of RFX calls in DoFieldExchange.
  m_nFields = 7;
}

CRePrintFrames::~CRePrintFrames() = default;

CString CRePrintFrames::GetDefaultSQL() {
  return CString("[") + kFramesTable + "]";
}

void CRePrintFrames::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMFRAME]", m_frame.NUMFRAME);
  RFX_Text(pFX, "[NAMEFRAME]", m_frame.NAMEFRAME, 255);
  RFX_Double(pFX, "[FRAMEXY]", m_frame.FRAMEXY);
  RFX_Double(pFX, "[INFRAMELEFT]", m_frame.INFRAMELEFT);
  RFX_Double(pFX, "[INFRAMEUP]", m_frame.INFRAMEUP);
  RFX_Double(pFX, "[INFRAMERIGHT]", m_frame.INFRAMERIGHT);
  RFX_Double(pFX, "[INFRAMEDOWN]", m_frame.INFRAMEDOWN);
}

// Returns 1 when the frame was found, 0 for null, a negative number or no such record, and -1 when
// the table did not open.
int GetPrintFrame(PRINTFRAME* f) {
  if (!f) return 0;
  int result = 0;
  if (f->NUMFRAME >= 0) {
    CRePrintFrames rs(GetCurDB(4));
    CString filter;
    filter.Format("[NUMFRAME]=%d", f->NUMFRAME);
    rs.m_strFilter = filter;
    if (sOpen(&rs, 1) != 1) {
      result = -1;
    } else if (!rs.IsEOF()) {
      *f = rs.m_frame;
      result = 1;
    }
  }
  // Set after the record is copied, since the copy overwrites the flag.
  f->m_bFrame = result == 1;
  return result;
}
