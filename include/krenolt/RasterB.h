// Raster backgrounds: a placement of a scanned map (the map rectangle its guides cover) and the
// table rasterb of the town base that keeps the placements.
#pragma once

#include <memory>

#include "core/CString.h"
#include "core/Geometry.h"
#include "semvolt/DatabNet.h"

struct RASTERB {
  int RBID = 0;
  CString BMPFILE;
  double XN = 0, XK = 0, YN = 0, YK = 0;
  LONG XNPIC = 0, XKPIC = 0, YNPIC = 0, YKPIC = 0;
  int DPI = -1;
};

class CPicture;

// The working record of a placement.
struct RASTERINFO : RASTERB {
  CDatabNet* database = nullptr;
  double paperScale = 1.0;
  double scaleX = 1.0, scaleY = 1.0;
  int sheetOnly = 0;
  CRect squares{0, 0, 0, 0};
  // Where the loaded picture is kept; the raster feature keeps it for drawing after the dialog.
  std::unique_ptr<CPicture>* holder = nullptr;
  bool chooseShown = false, deleteShown = false;
  // The raster feature's marks: the placement was taken from the table, with a valid DPI.
  bool fromTable = false, dpiValid = false;
};

class CRRasterB : public RASTERB, public CRecordNet {
 public:
  explicit CRRasterB(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  bool HasDPI() const { return m_bHasDPI; }
  int NUMREG = 0;

 private:
  bool m_bHasDPI = false;
};

// Appends a placement with the next free number (a number another program took meanwhile moves
// on to the next); the number, or -1 when the row could not be written.
int InsertRasterB(RASTERINFO* info);
// Updates placement rbid: the map rectangle (mapRect) or the guides; the update's result, 0 when no
// row has that number, -1 when the table cannot be opened.
int WriteRasterB(CDatabNet* db, bool mapRect, int rbid, double a, double b, double c, double d);
// Adds the column DPI (-1 in the rows there are) to an older table; 1 when it is there.
int UpgradeRasterTable(CDatabNet* db);

// Placement arithmetic. A picture coordinate p maps linearly onto the map: the guides XNPIC and
// XKPIC onto XN and XK, YNPIC and YKPIC onto YN and YK.
double PictureToMapX(const RASTERB& r, double p);
double PictureToMapY(const RASTERB& r, double p);
// The range of the guides in picture units for a frame: the picture's proportions stretched to it.
CSize GuideRange(CSize frame, CSize picture);
// Moving guide 0 (first vertical), 1 (second vertical), 2 (first horizontal) or 3 (second
// horizontal) to v with the sheet's aspect kept: the other guide of the rectangle follows.
void MoveGuideKeepingAspect(RASTERB& r, int guide, LONG v, double aspect);
