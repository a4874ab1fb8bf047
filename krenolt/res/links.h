// Resource identifiers of the map program's run-time module links and the commands that use them.
#pragma once

// A library that could not be bound (argument: the failure code).
#define IDS_LINK_CWELMAR 800
#define IDS_LINK_EBRASOL 801
#define IDS_LINK_SWITCH 803
#define IDS_LINK_DRAVIK 804
#define IDS_LINK_HALBRUN 805
#define IDS_LINK_YLMASK 806
#define IDS_LINK_DIGIT 807
#define IDS_LINK_PENTROK 808
#define IDS_LINK_NOSTREL 809
#define IDS_LINK_PELKAD 810
#define IDS_LINK_TROSK 811
#define IDS_LINK_PENTROK_LOADING 813
#define IDS_LINK_NUVRELL 814
#define IDS_LINK_TARQUEL 815
#define IDS_LINK_GASKUVEL 816
#define IDS_LINK_TROSK_PRINT 817
#define IDS_LINK_OSTRAFEL 818
#define IDS_ORDER_OPENING 812

// Hydraulic and graph commands.
#define IDS_HYD_PIEZ_PATH_BUILD 24244
#define IDS_HYD_PIEZ_PATH_DONE 24245
#define IDS_HYD_CALC_RUNNING 24314
#define IDS_HYD_PROF_PATH_BUILD 24324
#define IDS_HYD_PROF_PATH_DONE 24362
#define IDS_HYD_NO_PIEZ_OBJECTS 24448
#define IDS_HYD_NO_PROF_OBJECTS 24451
#define IDS_HYD_RESULTS_READING 24268
#define IDS_HYD_RESULTS_PLACING 24279
#define IDS_HYD_NODE_UPDATE 33294
// Outside programs.
#define IDS_LENDROP_FAILED 24246
// Class reports and the active selection of the documents library.
// The name of an object in the reference records when its own cannot be read.
#define IDS_REFER_NO_NAME 24234
// Marked objects.
#define IDS_LINK_NO_MARKED 24446
#define IDS_LINK_NO_PUMP_STATION 24466
// Switching.
#define IDS_SWITCH_REGULATOR 24274
#define IDS_SWITCH_SPECIAL1 24275
#define IDS_SWITCH_SPECIAL7 24276
#define IDS_SWITCH_MODE0 24486
#define IDS_SWITCH_MODE1 24487
#define IDS_SWITCH_MODE2 24527
// Marked-object lists.
#define IDS_LISTMARK_FAILED 24462
#define IDS_MARKLIST_CAPTION 114
#define IDS_MARKLIST_SELECTED 115
#define IDS_MARKLIST_BRANCHES 24515
#define IDS_MARKLIST_LINES 24516
#define IDS_MARKLIST_EDGES 24517
#define IDS_MARKLIST_NODES 24524
#define IDD_MARKLIST_PAGE 115
#define IDC_MARKLIST_MARKED 1050
#define IDC_MARKLIST_REMOVE 1052
#define IDC_MARKLIST_COPY 1053
#define IDC_MARKLIST_ALL 1055
#define IDC_MARKLIST_STORED_TEXT 1058
#define IDC_MARKLIST_MARKED_TEXT 1059
#define IDC_MARKLIST_STORED 1060
// Deletion of network objects.
#define IDS_DEL_STRUCTURE_FAILED 24199
#define IDS_DEL_BRANCH_ASK 24528
#define IDS_HYD_BRANCH_UPDATE 33295
