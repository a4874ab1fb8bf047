// Resource numbers of the scheme editor's language library Ravlet.rus (ravletrus/ravletrus.rc).
#pragma once

// Main frame (menu, title, icon) and the scheme windows' templates (127 with the inner-structure
// commands, 129 without).
#define IDR_MAINFRAME 128
#define IDR_RAVLET_STRUCT 127
#define IDR_RAVLET_TYPE 129

// The about box and its links.
#define IDD_ABOUTBOX 100
#define IDC_ABOUT_LINK_FIRST 15311

// The name-label properties dialog and its controls.
#define IDD_NAME_PROPERTIES 133
#define IDC_NAME_FIXED_TEXT 15251
#define IDC_NAME_TEXT 15252
#define IDC_NAME_TYPE_LIST 15279
#define IDC_NAME_TAKE_FIXED 15287
#define IDC_NAME_MAKE_FIXED 15289
#define IDC_NAME_HEIGHT 15290
#define IDC_NAME_SET_HEIGHT 15291
#define IDC_NAME_USE_HEIGHT 15292
#define IDC_NAME_SET_WIDTH 15293
#define IDC_NAME_USE_WIDTH 15294
#define IDC_NAME_WIDTH 15295
#define IDC_NAME_HORIZONTAL 15355
#define IDC_NAME_VERTICAL 15356
#define IDC_NAME_AT_ANGLE 15357
#define IDC_NAME_HEIGHT_SPIN 15414
#define IDC_NAME_WIDTH_SPIN 15415
#define IDC_NAME_FIXED_GROUP 15423
#define IDC_NAME_TYPE_NAME 15426

// Strings.
#define IDS_RAVLET_TITLE 57344
#define IDS_GLOBAL_SECTION 15481
#define IDS_ALREADY_LOADED 15611
#define IDS_TWO_PICTURES 15581
#define IDS_NO_PRIMITIVES 15601
#define IDS_NO_SCHEME 32806
#define IDS_SEARCH_NO_TYPE 32817
#define IDS_BAD_COMMAND_LINE 32844
#define IDS_RASTER_FOLDER_MISSING 32862
#define IDS_CHOOSE_NAME_TYPE 15560
#define IDS_ASU_NO_PARAMASU 32829
#define IDS_ASU_MAKE_KEY_ROW 32831
#define IDS_ASU_NO_TABLE 32833
#define IDS_ASU_NO_COLUMN 32834
#define IDS_NO_STATE_ROW 134
#define IDS_NO_STATE_OF_VALVE 137
#define IDS_MISSING_VALVES 32845
#define IDS_MISSING_PUMPS 32846
#define IDS_MISSING_SWITCHES 32853
#define IDS_START_STEP_BASE 57875  // step n's caption is 57875 + n

// Commands of the application and of the scheme windows.
#define ID_SCHEME_BY_NAME 57600
#define ID_FRAMES 32799
#define ID_ZOOM_IN 15211
#define ID_ZOOM_OUT 15212
#define ID_GRID 15368
#define ID_WINDOW_REFRESH 15378
#define ID_TOOL_TEXT 15382
#define ID_RECENT_FIRST 57616
#define ID_RECENT_LAST 57631

// The menu bar of a scheme window: its strings run from 40000 to 40077.
#define IDS_MENU_FIRST 40000
