// Printing of map windows: the print kinds and their areas, the page grid of a job (columns and rows
// of paper sheets that cover an area at the scale of the kind's page set-up), the print settings the
// view reads, and the page grid shown over the screen map.
#pragma once

#include <vector>

#include "core/CString.h"
#include "core/Geometry.h"

struct FASQ_INI_PRINT;
struct PAGESETM;

// Print kinds: the visible part, the search region, the whole buffer, one map square per page, the
// shown graphic space.
enum : int { PRINT_SCREEN = 1, PRINT_REGION = 2, PRINT_BUFFER = 3, PRINT_SQUARES = 4, PRINT_GRAPHREG = 5 };

// One page of the page grid (rectangle in thousandths of a map unit, y growing northwards).
struct PRINTPAGE {
  int page = 0, col = 0, row = 0;
  CRect rect{0, 0, 0, 0};
};

// The print state of a map view for one job.
struct MAPPRINTSTATE {
  int kind = 0;      // the print kind (0 when no job is prepared)
  int layout = 0;    // the page grid shown on the screen (0 none, 1 to 4 kinds)
  int page = 1, col = 0, row = 0;
  int cols = 1, rows = 1, pages = 1;
  CString header;    // the page-number caption of the page being printed
  CRect area{0, 0, 0, 0};      // the print area (thousandths of a map unit)
  CRect pageRect{0, 0, 0, 0};  // the page being printed
  CPoint vpOrg{0, 0}, winOrg{0, 0};
  CSize vpExt{1, 1}, winExt{1, 1};
  bool frameLoaded = false;
  int savedScrollX = 0, savedScrollY = 0;
  double savedOriginX = 0, savedOriginY = 0;
  std::vector<PRINTPAGE> grid;
  // Pixels per millimetre of the device of the page being drawn (captions are sized from them).
  double pxPerMmX = 0, pxPerMmY = 0;
  // The whole sheet of the page being printed in device pixels (the print frame's size).
  long sheetPxW = 0, sheetPxH = 0;
};

// The print settings: the application's record, or a record of the process when there is none.
FASQ_INI_PRINT& MapPrintSettings();
// The page set-up of a kind: the kind's own with AskMasc on (none beyond the count), else the first.
PAGESETM* GetPageSetOf(FASQ_INI_PRINT& print, int kind);
// Fits a page set-up to an area of w x h map units (width, height or scale given by WhatSet).
void FitPageSet(PAGESETM* ps, double w, double h, double mash);
// The print command of a kind (used to print again from the preview).
unsigned PrintCommandOfKind(int kind);
