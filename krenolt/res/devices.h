// Resource identifiers of node structures, break marks, line-type symbols and the digitizer.
#pragma once

#include "view.h"

// Node internal structure.
#define ID_NODE_INTERNAL_STRUCTURE 33005
#define ID_EDIT_STRUCTURE 33006
#define ID_DELETE_STRUCTURE_OBJECTS 32909
#define ID_DELETE_NODE_STRUCTURE 33030
#define ID_EDGE_PROPERTIES 33363
#define IDS_STRUCT_EDITOR_1 24259
#define IDS_STRUCT_EDITOR_2 24258
#define IDS_STRUCT_WRITING 24348
#define IDS_STRUCT_NO_EDGES 33077
#define IDS_STRUCT_OBJECTS_ASK 33078
#define IDS_STRUCT_DELETE_ASK 33079
#define IDS_STRUCT_GO_ON 24594
#define IDS_STRUCT_NO_EDGE 24563

// Break marks and line-type symbols.
#define ID_SHOW_BREAKS 33386
#define ID_SHOW_EQUIP_BREAKS 33431
#define ID_SHOW_LINE_PRIMITIVES 33463

// Digitizer.
#define ID_DIGITIZER_TOGGLE 33018
#define ID_DIGITIZER_CALIBRATE 33020
// The sheet clicks share their texts with the raster underlay's.
#define IDS_DIG_SECOND_SHEET IDS_VIEW_RASTER_SECOND_SHEET
#define IDS_DIG_SHEET_ORDER IDS_VIEW_RASTER_SHEET_ORDER
#define IDS_DIG_FIRST_SHEET IDS_VIEW_RASTER_FIRST_SHEET
#define IDS_DIG_INIT_FAILED 24241
#define IDS_DIG_INPUT_FAILED 24243
