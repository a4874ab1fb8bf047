// Resource identifiers of map editing: the object property pages and sheets, the editing tools'
// hints and messages, and the editing commands of the map view.
#pragma once

// Commands.
#define ID_EDIT_NEW_NODE 32990
#define ID_EDIT_NEW_NODE_KEEP 33462
#define ID_EDIT_CONNECT_NODE 33002
#define ID_EDIT_NODE_IN_BRANCH 33010

// Messages.
#define IDS_EDIT_NOT_COMMITTED 24230

// Dialogs.
#define IDD_NODE_PAGE 24730
#define IDD_NODE_SETTINGS_PAGE 24731
#define IDD_BRANCH_PARAMS 24732
#define IDD_BRANCH_PAGE 24739
#define IDD_SEL_PASSPORT 3096

// Controls of the object pages.
#define IDC_OBJ_LEVELS 1174
#define IDC_OBJ_LEVELS_CAPTION 1239
#define IDC_OBJ_LEVEL_CHECK 1190
#define IDC_NODE_TYPES 1213
#define IDC_NODE_NAME 1234
#define IDC_NODE_INDNODE 1216
#define IDC_NODE_INDMAX_CAPTION 1217
#define IDC_NODE_INDMAX 3010
#define IDC_NODE_SQNAME 1218
#define IDC_NODE_SQX 1219
#define IDC_NODE_SQY 1220
#define IDC_NODE_SQ_CAPTION 3041
#define IDC_NODE_APPLY 1049
#define IDC_NODE_NEW 3039
#define IDC_NODE_EXISTING 3040
#define IDC_NODE_DELETE 1088
#define IDC_NODE_MERGE 3119
#define IDC_NODE_NEIGHBOURS 1247
#define IDC_NODE_BRANCHES 1303
#define IDC_NODE_CONNECT 1304
#define IDC_NODE_SEL_PASSPORT 1305
#define IDC_NODE_PASSPORT 33014
#define IDC_SEL_PASSPORT_1 3210
#define IDC_SEL_PASSPORT_2 3211
#define IDC_BRANCH_PIPES_BOTH 1401
#define IDC_BRANCH_PIPES_SUPPLY 1402
#define IDC_BRANCH_PIPES_RETURN 1403
#define IDC_BRANCH_MAIN 1404
#define IDC_BRANCH_TYPES 1162
#define IDC_BRANCH_FLAG 1302
#define IDC_BRANCH_FLAG_CAPTION 1250
// The length of a branch's first pipe section in the choice of the kept sections.
#define IDS_SITE_LENGTH 24189
// The merge of a node's branches refused: a branch's pipe sections cannot be read.
#define IDS_MERGE_SITES_UNREAD 24191
// Hints of the text tool (the numbers of the scroll commands are taken).
#define IDS_TEXT_START 33131
#define IDS_TEXT_MIDDLE 33132
#define IDS_TEXT_DIRECTION 33133
#define IDS_TEXT_HEIGHT 33134
