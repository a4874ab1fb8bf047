// Numbers of the dialogs, controls and texts of the map-sheet, region search, page set-up and
// moving-object support.
#pragma once

// Region and sheet search
#define IDD_FIND_REGION 8312
#define IDC_FR_XB 8000
#define IDC_FR_YE 8001
#define IDC_FR_XE 8002
#define IDC_FR_YB 8003
#define IDC_FR_MINMIN 8021
#define IDC_FR_MAXMAX 8023
#define IDC_FR_MINMAX 8024
#define IDC_FR_MAXMIN 8025
#define IDC_FR_FIND 8366
#define IDC_FR_FIND2 8367
#define IDC_FR_END_NAME 8368
#define IDC_FR_BEGIN_NAME 8369
#define IDC_FR_FROM_LABEL 8370
#define IDC_FR_TO_LABEL 8371
#define IDC_FR_BEGIN_LABEL 8372
#define IDC_FR_END_LABEL 8373

// Texts
#define IDS_SHEET_PARAMETERS 8408
#define IDS_PLCROSS_LEVEL 8409
#define IDS_NAME_LETTERS 8410
#define IDS_SQUARE_LETTERS 8425
#define IDS_MCA_CAPTION 8426
#define IDS_MCA_START 8427
#define IDS_MCA_READ 8428
#define IDS_MCA_UPDATE 8429
#define IDS_MCA_DONE 8430
#define IDS_NO_SHEET_NAMED 8509
#define IDS_END_BEFORE_BEGIN 8510
