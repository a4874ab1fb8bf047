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

// The equipment symbol's parameters dialog and its controls.
#define IDD_PRIMITIV_PARAMS 130
#define IDC_PRIM_TYPE 1008
#define IDC_PRIM_COEF 15258
#define IDC_PRIM_COEF_SPIN 15350
#define IDC_PRIM_TAKE_FIXED 15283
#define IDC_PRIM_MAKE_FIXED 15285
#define IDC_PRIM_ANGLE 15259
#define IDC_PRIM_ANGLE_SPIN 15260
#define IDC_PRIM_NAME_LABEL 15249
#define IDC_PRIM_NAME 15253
#define IDC_PRIM_MAX_LABEL 15265
#define IDC_PRIM_MAX_TURNS 15263
#define IDC_PRIM_DISTANCE_LABEL 9027
#define IDC_PRIM_DISTANCE 15267
#define IDC_PRIM_OPENING_LABEL 15257
#define IDC_PRIM_OPENING 15351
#define IDC_PRIM_ENTRY_LABEL 9036
#define IDC_PRIM_ENTRY_NODE1 9037
#define IDC_PRIM_ENTRY_NODE2 9038
#define IDC_PRIM_STATE 15262
#define IDC_PRIM_MIRROR 15349
#define IDC_PRIM_SELECT_NAME 15273
#define IDC_PRIM_INSERT_NAME 15293
#define IDC_PRIM_NODE_LABEL 1016
#define IDC_PRIM_NODE 1018
#define IDC_PRIM_DIAMETER_LABEL 9017
#define IDC_PRIM_DIAMETER 15266
#define IDC_PRIM_LINE_LABEL 1000
#define IDC_PRIM_LINE_LIST 15279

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
#define IDS_WRITE_FAILED 15448
#define IDS_SAVE_PROMPT 15494
#define IDS_NO_TRANSACTION 15573
#define IDS_SAVE_FAILED 15574
#define IDS_SAVE_NO_ORDER 15575
#define IDS_START_STEP_BASE 57875  // step n's caption is 57875 + n

// Commands of the application and of the scheme windows.
#define ID_SCHEME_BY_NAME 57600
#define ID_FRAMES 32799
#define ID_ZOOM_IN 15211
#define ID_ZOOM_OUT 15212
#define ID_GRID 15368
#define ID_WINDOW_REFRESH 15378
#define ID_TOOL_TEXT 15382
#define ID_TOOL_PRIMITIV 15380
#define ID_RECENT_FIRST 57616
#define ID_RECENT_LAST 57631

// The menu bar of a scheme window: its strings run from 40000 to 40077.
#define IDS_MENU_FIRST 40000

// Print frames: the frames dialog and the name of a new frame.
#define IDD_PRINT_FRAMES 156
#define IDC_FRAMES_LIST 9032
#define IDC_FRAMES_NEW 1026
#define IDC_FRAMES_DELETE 9033
#define IDD_FRAME_NAME 157
#define IDC_FRAME_NAME 1026

// Deleting a scheme.
#define ID_DELETE_TROSK 15386
#define IDS_DELETE_SCHEME 15495
#define IDS_CLOSE_DOCUMENT 32812
#define IDS_DELETE_PASSPORTS 32865
#define IDS_DELETE_FAILED 15576

// The damages command of the scheme view.
#define ID_DAMAGES 15201

// The undo history popup and the raster folders dialog.
#define IDD_UNDO_LIST 30724
#define IDC_UNDO_LIST 1000
#define IDD_RASTER_PATHS 15403
#define IDC_RASTER_LIST 15405
#define IDS_RASTER_CHOOSE 32802
#define IDS_RASTER_NOTHING 32803
#define IDS_RASTER_TYPE 32804
#define IDS_RASTER_PATH 32805

// The equipment passport command.
#define ID_EQUIP_DESCRIPTION 15379
#define IDS_NOT_STORED 15567

// The scheme view's context menus (pop-ups by position: 0 rectangles, 1 polylines, 2 symbols,
// 3 structural symbols, 4 structural polylines, 5 process-control windows, 6 the scheme).
#define IDR_CONTEXT_MENUS 15500
