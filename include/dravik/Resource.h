// Resource numbers of the graph library's language library (Dravik.<language>).
#pragma once

#define IDR_DRAVIK_PIEZOM 5302
#define IDS_DRAVIK_PRESSURE_TITLE 5302
#define IDS_DRAVIK_PROFILE_TITLE 5303
#define IDS_DRAVIK_VOLTAGE_TITLE 5304
#define IDS_DRAVIK_PROFILE_FAILED 5381
#define IDS_DRAVIK_HOUSES 5438
#define IDS_DRAVIK_CURVE_FIRST 5441  // 5441 to 5448: the curves' default names
#define IDS_DRAVIK_NOT_YET 5450
#define IDS_DRAVIK_TRUNCATED 5451
#define IDS_DRAVIK_SEGMENTS 59394
#define IDS_DRAVIK_LENGTH 59395
