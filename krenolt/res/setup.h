// Resource identifiers of the settings sheet's pages. The pages' controls keep the numbers their
// dialog templates give them.
#pragma once

// Items of the pages' combo boxes, one a line.
#define IDS_ITEMS_VIDBR 24950
#define IDS_ITEMS_MOVE 24951
#define IDS_ITEMS_DRAWTEXT 24952
#define IDS_ITEMS_LINES 24953
#define IDS_ITEMS_HATCHES 24954
#define IDS_ITEMS_PORTS 24955
#define IDS_ITEMS_GRIDTYPE 24956
#define IDS_ITEMS_SETSQ 24957
#define IDS_ITEMS_CODGRID 24958
#define IDS_ITEMS_PATH 24959
#define IDS_ITEMS_MARGIN 24960

// Messages of the pages.
#define IDS_SETUP_ONE_CHAR 24503
#define IDS_SETUP_SELANY_LATER 24299
#define IDS_SETUP_ICONS_LATER 24291
#define IDS_SETUP_VISBUF_MORE 33082
#define IDS_SETUP_BUF_FEWER 24260

// Selection colours.
#define IDS_SEL_STATE 116
#define IDS_SEL_LINE 117
#define IDS_SEL_HATCH 121
#define IDS_SEL_VALVES 24339
#define IDS_SEL_BY_HATCH 24379
#define IDS_SEL_BUILDINGS 24385
#define IDS_SEL_FITTINGS 24386

// Digitizer and paper.
#define IDS_DIG_BUSY 24509
#define IDS_DIG_TOO_SMALL 32738
#define IDS_DIG_TOO_LARGE 32741
#define IDS_GRID_TOO_FEW 24510
#define IDS_GRID_IS_SHEET 24511
#define IDS_GRID_NOT_DIVIDING 24518

// Print and per-object scale.
#define IDS_PRINT_SETTINGS 33281
#define IDS_MASC_HELP 24514
#define IDS_MASC_HELP_ICONS 24608
#define IDS_MASC_HELP_TEXTS 24626
#define IDS_MASC_RESET_ALL 24617
