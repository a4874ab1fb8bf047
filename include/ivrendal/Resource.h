// Numbers of the hourly load graph's dialog, controls and texts (Ivrendal.<lang>).
#pragma once

#define IDD_IV_HOURGRAPH 129
#define IDC_IV_START 1002
#define IDC_IV_BACK 1005
#define IDC_IV_DONE 1006
#define IDC_IV_GRID 6099

#define IDS_IV_NO_HGSORT 140
#define IDS_IV_BAD_HOUR 141
#define IDS_IV_NO_VALUES 142
#define IDS_IV_WRITE_ERROR 143
#define IDS_IV_HOUR 144
#define IDS_IV_VALUE 145
#define IDS_IV_BAD_KEY 146
