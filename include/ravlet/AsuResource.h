// Resource numbers of the process-control windows of the scheme editor: the window tool's command,
// the properties command of the selected object, the window's properties dialog and its messages
// (Ravlet.rus, ravletrus/ravletrus.rc).
#pragma once

#define ID_TOOL_ASU 15383
#define ID_OBJECT_PROPERTIES 15376

// The window's properties dialog "Окно ТП АСУ": five key levels (lists two numbers apart, labels
// one apart), the parameter type and unit, colours with their sample, direction and sizes.
#define IDD_ASU_PROPERTIES 30726
#define IDC_ASU_LEVEL_FIRST 15319
#define IDC_ASU_LEVEL_LAST 15327
#define IDC_ASU_LEVEL_LABEL_FIRST 1018
#define IDC_ASU_TYPE 15329
#define IDC_ASU_UNIT 15407
#define IDC_ASU_BACK_COLOUR 15408
#define IDC_ASU_TEXT_COLOUR 15409
#define IDC_ASU_SAMPLE 9009
#define IDC_ASU_HORIZONTAL 15355
#define IDC_ASU_VERTICAL 15356
#define IDC_ASU_AT_ANGLE 15357
#define IDC_ASU_HEIGHT 15412
#define IDC_ASU_HEIGHT_SPIN 15413
#define IDC_ASU_SET_HEIGHT 15291
#define IDC_ASU_USE_HEIGHT 15292
#define IDC_ASU_SET_WIDTH 15293
#define IDC_ASU_USE_WIDTH 15294
#define IDC_ASU_WIDTH 9010
#define IDC_ASU_WIDTH_SPIN 9011

#define IDS_ASU_NO_KEY_ROWS 15588
#define IDS_ASU_EMPTY_QUERY_LIST 32832
#define IDS_ASU_QUERY_NO_ROWS 15590
#define IDS_ASU_SAMPLE_TEXT 57348
// A consumer's scheme on a base whose ParamASU has no order number.
#define IDS_ASU_NO_ORDER 15578
