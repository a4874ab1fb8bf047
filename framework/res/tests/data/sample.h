// Numbers found beside the script.
#include "sample_ids.h"
#define IDS_LAST           14010
// The string test expects no text under this number.
#define IDS_HIDDEN_TEXT    14011
// Control numbers here run from 1010 to 1026, clear of 1001 to 1004 and of 1100 upwards in
// sample_ids.h, because the tests look controls up by number.
#define IDC_RADIO1         1010
#define IDC_RADIO2         1011
#define IDC_GROUP          1012
#define IDC_SPIN           1013
#define IDC_SCROLL         1014
#define IDC_STATE          1015
#define IDC_AUTOSTATE      1016
#define IDC_PLAIN_CHECK    1017
#define IDC_DATE           1018
#define IDC_TABS           1019
#define IDC_SLIDER         1020
#define IDC_CUSTOM         1021
#define IDC_ICONCTL        1022
#define IDC_RTEXT          1023
#define IDC_CTEXT          1024
#define IDC_KIND_EDIT      1025
#define IDC_KIND_SIMPLE    1026
