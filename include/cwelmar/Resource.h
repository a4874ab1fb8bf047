// Resource numbers of the pump-station mode analysis (libcwelmar and its language library
// Cwelmar.<lang>): the graph window's template, menu and tool bar, its dialogs, controls, commands
// and strings.
#pragma once

// Document template, menu, accelerators and tool bar of the graph window; string: title line.
#define IDR_CW_GRAPH 5000

// Dialogs.
#define IDD_CW_PARTS 174
#define IDD_CW_POINT 5010
#define IDD_CW_OPTREQUEST 5084
#define IDD_CW_OPTRESULT 5007
#define IDD_CW_OPTIONS 5080
#define IDD_CW_COLORS 5081
#define IDD_CW_SETUP 5083

// Controls.
#define IDC_CW_PARTLIST 1101
#define IDC_CW_PARTOK 1081
#define IDC_CW_HIN 5011
#define IDC_CW_HOUT 5012
#define IDC_CW_Q 5020
#define IDC_CW_QLABEL 5090
#define IDC_CW_HINLABEL 5092
#define IDC_CW_HOUTLABEL 5093
#define IDC_CW_MEASURED 5112
#define IDC_CW_CALCULATED 5113
#define IDC_CW_WRITE 5111
#define IDC_CW_PARAMS 5089
#define IDC_CW_GROUPS 5090
#define IDC_CW_SAMPLE 5014
#define IDC_CW_ROWS 5015
#define IDC_CW_COLOR 5016
#define IDC_CW_FONT 5017
#define IDC_CW_ENTER 5041
#define IDC_CW_ALLQX 4000

// Commands of the graph window.
#define ID_CW_OPTIONS 5051
#define ID_CW_TABLE_CHAR 5053
#define ID_CW_TABLE_RANGE 5054
#define ID_CW_TABLE_EQUIP 5055
#define ID_CW_POINT 5056
#define ID_CW_SHOWPOINT 5057
#define ID_CW_TABLE_POINT 5058
#define ID_CW_OPTIMIZE 5066
#define ID_CW_OPTRESULT 5067
#define ID_CW_OPTAGAIN 5069
#define ID_CW_NETCHAR 5097
#define ID_CW_TABLE_WORK 5098

// Strings.
#define IDS_CW_NETCHAR 5018
#define IDS_CW_BAD_POINT 5109
#define IDS_CW_STATE 5129  // the running units: the state line and the result table
#define IDS_CW_GROUP 5117
#define IDS_CW_REQFLOW 5127
#define IDS_CW_HEADER 5128
#define IDS_CW_FLOWSUM 5130
#define IDS_CW_POWERSUM 5131
#define IDS_CW_SWITCHES 5132
#define IDS_CW_UNITS_COL 5134
#define IDS_CW_UNITFLOW 5135
#define IDS_CW_GROUPFLOW 5136
#define IDS_CW_FREQ 5137
#define IDS_CW_NOT_A_QUERY 5149
#define IDS_CW_SWITCH_NOT_WRITTEN 5150
#define IDS_CW_POINT_NOT_WRITTEN 5151
