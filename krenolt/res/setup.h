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
