// Resource identifiers of the map's exchange: bitmap pages, the HTML page, import and export of
// interchange files with their placement dialog.
#pragma once

// Bitmap pages.
#define IDD_EXPORT_PAGES 3095
#define IDC_EXPORT_FOLDER 3203
#define IDC_EXPORT_BROWSE 3204
#define IDC_EXPORT_BASE 3205
#define IDC_EXPORT_SUFFIX 3206
#define IDS_EXPORT_NO_BITMAP 24195
#define IDS_EXPORT_WRITING 24196
#define IDS_EXPORT_FILTER 32746
#define IDS_EXPORT_SAVE_TITLE 32748
#define IDS_EXPORT_REPLACE_ASK 24198
#define ID_EXPORT_KIND_SCREEN 33421
#define ID_EXPORT_KIND_BUFFER 33422
#define ID_EXPORT_KIND_SQUARES 33446
#define ID_EXPORT_KIND_REGION 33447

// The HTML page.
#define ID_EXPORT_HTML_VML 33308
#define IDS_EXPORT_HTML_WRITING 24295

// Interchange files.
#define IDS_IMPORT_FAILED 24363
#define IDS_IMPORT_MISSING_LEVEL 24388
#define IDS_IMPORT_STORE_ASK 24616
#define IDS_IMPORT_REFUSED 24391
