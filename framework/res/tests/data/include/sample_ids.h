// Numbers of the sample script, found through an include folder.
#ifndef SAMPLE_IDS_H
#define SAMPLE_IDS_H

#define IDS_FIRST          14001
#define IDS_QUOTES         (IDS_FIRST + 1)
#define IDS_ESCAPES        (IDS_FIRST + 2)
// Written in hexadecimal so that the sample covers that notation: 0x36B4 is 14004, the number the
// string test asks for.
#define IDS_JOINED         0x36B4   /* 14004 */
#define IDD_NETWORK        200
#define IDD_EXTENDED       201
#define IDR_MAINMENU       300
#define IDR_CONTEXT        301
#define IDR_ACCEL          302
#define IDR_TOOLBAR        143
#define IDB_TOOLBAR        IDR_TOOLBAR
#define IDI_NETWORK        400
#define IDC_NAME           1001
#define IDC_KIND           1002
#define IDC_LIST           1003
#define IDC_CHECK          1004
// Uses a name defined on the next line. This works because a macro is expanded where it is used,
// giving 1100.
#define IDC_TREE           (IDC_FIRST_COMMON + 0)
#define IDC_FIRST_COMMON   1100
#define IDC_PROGRESS       (IDC_FIRST_COMMON + 1)
#define ID_FILE_EXPORT     32771
#define ID_VIEW_LEGEND     32772
#define ID_HELP_TOPICS     32773

#endif
