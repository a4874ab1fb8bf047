// Numbers of the object services' resources in the passport library's language library.
#pragma once

// The wait, progress and information windows.
#define IDD_OR_PROGRESS 4176
#define IDD_OR_INFO 4342
#define IDD_OR_WAIT 4344
#define IDC_OR_PROGRESS_BAR 4010
#define IDC_OR_PROGRESS_PERCENT 4011
#define IDC_OR_PROGRESS_STATUS 4013
#define IDC_OR_WAIT_TEXT 4063
#define IDC_OR_INFO_OK 4055
#define IDC_OR_INFO_VAL1 4056
#define IDC_OR_INFO_VAL2 4057
#define IDC_OR_INFO_VAL3 4058
#define IDC_OR_INFO_VAL4 4059
#define IDC_OR_INFO_LABEL1 4387
#define IDC_OR_INFO_LABEL2 4392
#define IDC_OR_INFO_LABEL3 4393
#define IDC_OR_INFO_LABEL4 4394
#define IDS_OR_PROGRESS 4177
#define IDS_OR_INFO_LABEL_A 4328
#define IDS_OR_INFO_LABEL_B 4329
#define IDS_OR_CONS_LOAD 4399
#define IDS_OR_CONS_LOAD_STATUS 4400
#define IDS_OR_SITE_RES 4219
#define IDS_OR_SITE_RES_STATUS 4220
