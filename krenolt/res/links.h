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

// Hydraulic and graph commands.
#define IDS_HYD_PIEZ_PATH_BUILD 24244
#define IDS_HYD_PIEZ_PATH_DONE 24245
#define IDS_HYD_CALC_RUNNING 24314
#define IDS_HYD_PROF_PATH_BUILD 24324
#define IDS_HYD_PROF_PATH_DONE 24362
#define IDS_HYD_NO_REPORTS 24461
#define IDS_HYD_NO_PIEZ_OBJECTS 24448
#define IDS_HYD_NO_PROF_OBJECTS 24451
#define IDS_HYD_RESULTS_READING 24268
#define IDS_HYD_RESULTS_PLACING 24279
#define IDS_HYD_NODE_UPDATE 33294
// Outside programs.
#define IDS_LENDROP_FAILED 24246
// Marked-object lists.
#define IDS_LISTMARK_FAILED 24462
// Deletion of network objects.
#define IDS_DEL_STRUCTURE_FAILED 24199
#define IDS_DEL_BRANCH_ASK 24528
#define IDS_HYD_BRANCH_UPDATE 33295
