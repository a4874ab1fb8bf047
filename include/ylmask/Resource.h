// Numbers of the document output's resources in its language library (Ylmask.<Lang>).
#pragma once

// The HTML viewer windows.
#define IDR_YLMASK_EXIT 11514   // menu with the extra top-level exit item, and the document string
#define IDR_YLMASK 11515        // menu and accelerators
#define IDR_YLMASK_SIZES 11007  // pop-up menu of the text sizes
#define IDR_YLMASK_BAR_LARGE 1024
#define IDB_YLMASK_HOT_LARGE 1022
#define IDR_YLMASK_BAR 1033
#define IDB_YLMASK_HOT 1035

#define ID_YL_SIZE_LARGEST 11060
#define ID_YL_SIZE_LARGE 11061
#define ID_YL_SIZE_MEDIUM 11062
#define ID_YL_SIZE_SMALL 11063
#define ID_YL_SIZE_SMALLEST 11064
#define ID_YL_BACK 11065
#define ID_YL_FORWARD 11066
#define ID_YL_FONTSIZE 11067
#define ID_YL_ESCAPE 11057
#define ID_YL_REFRESH 11058
#define ID_YL_CLOSE 11800
#define ID_YL_OPTIONS 11804
#define ID_YL_SAVEAS 11807

// The output settings dialog.
#define IDD_YL_OPTIONS 11132
#define IDC_YL_COLORWIN 11185
#define IDC_YL_SIZEZAG 11186
#define IDC_YL_COLORZAG 11187
#define IDC_YL_BORDER 11188
#define IDC_YL_BGCOLOR 11189
#define IDC_YL_TEXTCOLORSH 11190
#define IDC_YL_SIZETEXTSH 11191
#define IDC_YL_TEXTCOLOR 11192
#define IDC_YL_SIZETEXTLINE 11193
#define IDC_YL_SIZEAGR 11194
#define IDC_YL_COLORAGR 11195
#define IDC_YL_DRAWLINE 11002
#define IDC_YL_HYPERLINK 11003
#define IDC_YL_DECIMAL 1000
#define IDS_YL_SETTINGS_LATER 11610
