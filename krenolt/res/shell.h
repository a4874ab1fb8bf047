// Resource identifiers of the map program's application shell.
#pragma once

// Texts.
#define IDS_SCALE_UNIT_DEFAULT 24277
#define IDS_PRINT_SCREEN 24600
#define IDS_PRINT_BUFFER 24601
#define IDS_PRINT_REGION 24602
#define IDS_PRINT_SQUARES 24603
#define IDS_PRINT_GRAPHREG 24611
