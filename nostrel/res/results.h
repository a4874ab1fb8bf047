// Identifiers of the result windows of the calculation: the error list and the reservoir filling.
#pragma once

#define IDD_ERR_LIST 10530
#define IDC_ERR_LIST 10709
#define IDS_ERR_COL_COMP 10516
#define IDS_ERR_COL_TEXT 10517
#define IDD_FILL_RES 10722
#define IDC_FILL_STEPS 10724
#define IDC_FILL_COUNT 10725
