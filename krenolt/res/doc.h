// Resource identifiers of the map program's map document and drawing.
#pragma once

// Cursors over editing handles: turning a figure, and dragging a side across or along.
#define IDC_HANDLE_TURN 3001
#define IDC_HANDLE_SIDEX 3080
#define IDC_HANDLE_SIDEY 3081

// Printing: the print and preview commands of the print kinds, the page grid shown on the map, the
// page set-up of the kinds and the preview's page navigation.
#define ID_PRINT_KIND_SCREEN 52
#define ID_PRINT_KIND_REGION 53
#define ID_PRINT_KIND_BUFFER 33036
#define ID_PRINT_KIND_SQUARES 33039
#define ID_PRINT_KIND_GRAPHREG 33350
#define ID_PREVIEW_KIND_SCREEN 32936
#define ID_PREVIEW_KIND_REGION 32937
#define ID_PREVIEW_KIND_BUFFER 33032
#define ID_PREVIEW_KIND_SQUARES 33038
#define ID_PREVIEW_KIND_GRAPHREG 33349
#define ID_PAGE_LAYOUT_NONE 33425
#define ID_PAGE_LAYOUT_LAST 33429
#define ID_PRINT_PAGE_SETUP 33280
#define ID_PREVIEW_GOTO_PAGE 3197
#define ID_PREVIEW_FIRST_PAGE 3201
#define ID_PREVIEW_LAST_PAGE 3202
#define IDC_PREVIEW_PAGE_EDIT 3196
#define ID_GRAPHSPACE_CLEAR 32898
#define WM_PAGE_COUNT_REQUEST 0x5EA6

#define IDS_PRINT_EMPTY_AREA 54
#define IDS_PRINT_PAGE_HEADER 24296
#define IDS_CAPTION_SHEETS 24568
#define IDS_CAPTION_SQUARE 24569
#define IDS_CAPTION_SQUARES 24570
#define IDS_CAPTION_SHEET 24571
#define IDS_CAPTION_SCALE 24572

// The sheet-index window.
#define ID_COVER_CLOSE 32935
#define ID_COVER_ARM_PICK 32947
#define ID_COVER_ZOOM_TOWN 32836
#define ID_COVER_LEVELS 32866
#define IDS_COVER_EMPTY 24311
#define IDS_COVER_NOT_ON_SQUARES 24272
#define IDS_COVER_NOT_ON_SHEETS 24351
#define IDS_COVER_TITLE 24557
#define IDS_COVER_NOT_CREATED 24558
#define IDS_LABEL_PART_MISSING 24465
