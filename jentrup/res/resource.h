// Numbers of the symbol-type library's dialogs and controls (55xx).
#define IDC_TYPE_LIST 5501
#define IDD_SEL_LINE 5502
#define IDD_SEL_NAME 5503
