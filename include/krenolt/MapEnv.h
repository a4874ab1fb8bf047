// The settings that the map document and its drawing read, with their defaults. The application
// fills them from its settings records at start-up and whenever they change; the document, the
// reader and the drawing read them here only, so that they run (and are tested) without it.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

struct MAPENV {
  // Personality: the graphic-input one edits the screen objects themselves.
  bool graphicInput = false;
  // The active selection is not run again on every change of the area (1).
  int redraw = 0;
  // System type of the current database (1 heat supply, 5 with equipment states in edge colours).
  int system = 1;
  int regime = 1;
  bool newStructElements = false;
  // Map squares (metres).
  int sizx = 250, sizy = 250;
  // Squares are grouped into named sheets.
  int planshet = 0;
  // The side of a sheet in squares, and the search range of squares (its ends included).
  int coverSide = 1;
  int sqxbSearch = 0, sqybSearch = 0, sqxeSearch = 0, sqyeSearch = 0;
  // Screen pixels per metre at zoom 1 (pixels per millimetre of the screen).
  double screenFactor = 96.0 / 25.4;
  // Screen width in millimetres (the setting DisplayW) and in pixels.
  double displayW = 340.0;
  int screenPixelsX = 1280;
  // Spatial index, graphic-buffer files, their folder.
  bool useScrIndex = true;
  bool isStoreGbu = true;
  int maxBuffer = 100;
  // Map windows open at a time; a range of more squares than sqMax is reused only from a buffer of
  // that very range (while MASH / zoom x sizeOff is positive).
  int maxVisBuffer = 10;
  int sqMax = 4;
  double sizeOff = 0.1;
  int oldNumBuf = 1;
  CString gbuDir;     // folder of the graphic buffers (ends with a separator)
  CString fasqIni;    // the program's settings file
  // Reading.
  bool isNoGroupByBase = true;
  bool isNoSizeBase = false, isNoSizeTown = false;
  int scrXYAtOnce = 100;
  bool noEstimateScr = false;
  bool noEstimateWork = false;
  bool moveObj = false;
  // The drawing cache found moving-object types; the types of their position marks and traces.
  bool hasDynObj = false;
  int dynIconType = -1, dynLineType = -1;
  // Edges may be picked (the drawing-cache loader's edge switch).
  bool edgePick = false;
  // Drawing.
  bool noDrawSmall = false;
  double noDrawSmallSize = 0.0;
  bool noPrintSmall = false;
  double noPrintSmallSize = 0.0;
  bool isDrawAsBMP = false;
  bool levelsHaveOrder = false;
  COLORREF paperColor = 0xFFFFFF;
  COLORREF colorMark = 0x0000FF;
  // Marks of chosen objects: 0 colour, 1 a circle (radius in screen millimetres), 2 handles.
  int tMarkNode = 0, tMarkBranch = 0, tMarkPrim = 0, tMarkBuilding = 0, tMarkValve = 0;
  int tSelNode = 0;
  double radMark = 0, radMarkPrim = 0, radSel = 0;
  // Objects in a selection state 1..8 (their m_SELCOLOR), per class 0 node, 1 branch, 2 building,
  // 3 valve: 0 drawn in the state's colour, 1 in its line kind or hatch (a node: circled). The
  // colour and pattern of each class and state (index state - 1), and the line kinds and hatch
  // of marked objects whose mark is drawn by kind (TMark* 1).
  int tSelBranch = 0, tSelBuilding = 0, tSelValve = 0;
  COLORREF colorSel[4][8] = {};
  BYTE typSel[4][8] = {};
  BYTE typLineBranch = 0, typLineValve = 0, typShBuilding = 0;
  COLORREF gridColor = 0xC0C0C0;
  bool showGrid = false;
  // The grid on paper (Graticule) and the sheet grid's divisor: the grid's steps are the square
  // sizes divided by it, and every divisor-th line is solid.
  bool printGrid = true;
  double gridDivisor = 1.0;
  double sizeStrel = 2.0;
  COLORREF colorStrel = 0x000000;
  COLORREF colorStrelObr = 0xFF0000;
  bool printFill = true;
  bool showSupply = true, showReturn = true;
  // Map view: the wheel's zoom factor and direction (0 reverses the wheel).
  double wheelFactor = 1.1;
  int wheelDir = 1;
  // The scale text: metres per map unit, the scale unit's coefficient, number format and sign.
  double mash = 1.0;
  // The zoom last set by a map view (the scale text's default).
  double currentZoom = 1.0;
  double scaleUnit = 1.0;
  CString scaleFormat = ".1f";
  CString scaleSign;
  // Map view: the middle button does nothing; a click on several objects asks which one; tips
  // of the object under the cursor (on, to the status bar, only with Shift, with the numbers).
  bool noMiddle = true;
  bool selectFromMenu = false;
  bool showToolTip = false, showToolTipS = true, showToolTipShift = true, showToolTipDebug = false;
};

MAPENV& MapEnv();
