// Resource identifiers of the object property pages of lines, icons, texts, contours and the
// legend, of the drawing settings pages, and of the sheets and runners that show them.
#pragma once

#include "edit.h"
#include "links.h"

// Dialogs.
#define IDD_LINE_PAGE 24726
#define IDD_TEXT_PAGE 24727
#define IDD_FREE_TEXT_PAGE 24733
#define IDD_ICON_PAGE 24734
#define IDD_CONTOUR_PAGE 24740
#define IDD_LEGEND_PAGE 3052
#define IDD_SPLIT_TEXT 228
#define IDD_LINE_SETTINGS 229
#define IDD_NODE_SETTINGS 232
#define IDD_TEXT_SETTINGS 24729

// The type list shared by the line, icon and contour pages.
#define IDC_OBJ_TYPES IDC_BRANCH_TYPES

// Line page.
#define IDC_LINE_CLOSED 4101
#define IDC_LINE_AREA 4102
#define IDC_LINE_AREA_TEXT 4103
#define IDC_LINE_PASSPORT 4104

// Icon page.
#define IDC_ICON_NAME 4110
#define IDC_ICON_NAME_CAPTION 4111
#define IDC_ICON_SIZEX 4112
#define IDC_ICON_SIZEY 4113
#define IDC_ICON_SIZEY_CAPTION 4114
#define IDC_ICON_SPINX 4115
#define IDC_ICON_SPINY 4116
#define IDC_ICON_ANGLE 4117
#define IDC_ICON_SPIN_ANGLE 4118
#define IDC_ICON_MIRROR 4119

// Text pages.
#define IDC_TEXT_TYPES 4120
#define IDC_TEXT_SAMPLE 4121
#define IDC_TEXT_NAMES 4122
#define IDC_TEXT_LISTS 4123
#define IDC_TEXT_NAMES_CAPTION 4124
#define IDC_TEXT_FILL_NAMES 4125

// Contour and legend pages.
#define IDC_CONTOUR_NODES 4130
#define IDC_CONTOUR_DELETE 4131
#define IDC_CONTOUR_PASSPORT 4132
#define IDC_LEGEND_TYPES 4133
#define IDC_LEGEND_LOCAL 4134
#define IDC_LEGEND_ALL_LEVELS 4135

// Line settings page.
#define IDC_UL_DIR_CAPTION 4140
#define IDC_UL_DIR_FRAME 4141
#define IDC_UL_DIR_BUTTON 4142
#define IDC_UL_DIR 4143
#define IDC_UL_EQ 4144
#define IDC_UL_TYPE_NAME 4145

// Node settings page.
#define IDC_UN_RADIUS 4150
#define IDC_UN_AUTO 4151
#define IDC_UN_PRIMEX 4152
#define IDC_UN_TAKE 4153
#define IDC_UN_VID 4154
#define IDC_UN_VVOD_SIZES 4155
#define IDC_UN_VVOD_POINT 4156
#define IDC_UN_VVOD_CIRCLE 4157
#define IDC_UN_ANGLE_CAPTION 4158
#define IDC_UN_ANGLE 4159
#define IDC_UN_ANGLE_SPIN 4160
#define IDC_UN_TYPE_NAME 4161

// Text settings page and the split dialog.
#define IDC_UT_APPLY_W 4170
#define IDC_UT_APPLY_H 4171
#define IDC_UT_W 4172
#define IDC_UT_H 4173
#define IDC_UT_TAKE_W 4174
#define IDC_UT_TAKE_H 4175
#define IDC_UT_SPLIT_MODE 4176
#define IDC_UT_DIRECT 4177
#define IDC_UT_FIRST 4178
#define IDC_UT_TYPE_NAME 4179
#define IDC_UT_SAMPLE 4180
#define IDC_UT_SPLIT 4181
#define IDC_UT_RESET 4182
#define IDC_SPLIT_EDIT 4183

// Branch page: main line, lines of the branch, deletion, reversal, passports.
#define IDC_BRANCH_MAIN_COMBO 4190
#define IDC_BRANCH_MAIN_CAPTION 4191
#define IDC_BRANCH_SEL_PASSPORT 4192
#define IDC_BRANCH_PASSPORT 4193
#define IDC_BRANCH_LINES 4194
#define IDC_BRANCH_LINES_CAPTION 4195
#define IDC_BRANCH_ADD_LINE 4196
#define IDC_BRANCH_DELETE_LINE 4197
#define IDC_BRANCH_DELETE 4198
#define IDC_BRANCH_REVERSE 4199

// Commands of the map view the pages ask for: the passport of the selection and of a branch.
#define IDCMD_PAGES_SEL_PASSPORT 33336
#define IDCMD_PAGES_BRANCH_PASSPORT 33412

// Entries of the drawing settings combos, one a line.
#define IDS_UST_TYPEQ 24961
#define IDS_UST_TYPDIR 24962
#define IDS_UST_VVOD_SIZES 24963
#define IDS_UST_VID 24964
#define IDS_UST_VVOD_POINT 24965
#define IDS_UST_VVOD_CIRCLE 24966
#define IDS_UST_AUTO 24967
#define IDS_UST_SPRAZD 24968
#define IDS_UST_DIRECT 24969
#define IDS_UST_FIRST 24970

// Captions of the legend's pages of nodes and icons (the numbers the other pages use are taken).
#define IDS_LEGEND_NODES IDS_MARKLIST_NODES
#define IDS_LEGEND_ICONS 24680
