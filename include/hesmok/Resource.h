// Numbers of the documents library's resources in its language library Hesmok.<lang>.
#pragma once

// Strings.
#define IDS_HM_NOT_IN_BASE 3075       // after a quoted name: no query, table or linked table of that name
#define IDS_HM_NO_COLUMNS_GIVEN 3076  // after a source: no column names given
#define IDS_HM_NO_COLUMNS 3108        // after a source: the catalogue lists no columns of it

// The documents dialog (template 3501) and its controls.
#define IDD_HM_DOCUMENTS 3501
#define IDC_HM_AVAIL 3142
#define IDC_HM_CHOSEN 3135
#define IDC_HM_ADD 3168
#define IDC_HM_ADDALL 3124
#define IDC_HM_REMOVE 3169
#define IDC_HM_BUILD 3136
#define IDC_HM_SPACE 3151
#define IDC_HM_SPACES 3148
#define IDC_HM_RESULT 3149
#define IDC_HM_PROGRESS 3127
#define IDC_HM_FRAME1 3128
#define IDC_HM_FRAME2 3129

// Strings of the documents dialog and its builder.
#define IDS_HM_BUILDING 3035        // message window: the document is being built
#define IDS_HM_NO_SPACE_QUERY 3036  // after a quoted document name: no graphic-space query
#define IDS_HM_NO_LIST_ROWS 3037    // %s: the lists have no documents
#define IDS_HM_NO_REPORTS 3038      // %s: the lists have no document descriptions
#define IDS_HM_NO_COLUMNS_DOC 3047  // %d: the document has no column descriptions
#define IDS_HM_NO_MEMORY 3061
#define IDS_HM_MANY_ROWS 3072  // %d: rows; build anyway?
#define IDS_HM_YES 3073
#define IDS_HM_NO 3074
#define IDS_HM_SAME_COLUMN 3077     // two columns of one name
#define IDS_HM_COLUMN_MISSING 3078  // %s %s: a described column missing from the document's query
#define IDS_HM_TRANS_NO_HEAD 3088
#define IDS_HM_ALL_BLOCKS_CANCELLED 3089
#define IDS_HM_NO_BASE 3091  // %d: the base cannot be opened
#define IDS_HM_SIDE_NO_NUMREG \
  3090  // after the document name: the side-header query's last column is not NUMREG
#define IDS_HM_NO_QUERY_TEXT 3109
#define IDS_HM_NOT_BUILT_YET 3110  // after a document name: parameters of a kind the input does not ask
#define IDS_HM_FEW_COLUMNS 3085    // %d: the document has fewer column descriptions than its side heading
#define IDS_HM_CROSS_NO_FORM \
  3045  // followed by the quoted document name: a cross table's heading lacks [FORM]
#define IDS_HM_CROSS_NO_COLUMN \
  3087                             // after the quoted document name: its query lacks a heading value's column
#define IDS_HM_TRANS_NO_FORM 3042  // followed by the quoted document name: a transposed heading lacks [FORM]
#define IDS_HM_TRANS_MANY_ROWS \
  3043  // followed by the document name and "'": more data rows than named columns
#define IDS_HM_TRANS_NO_NAMES 3044  // followed by the document name and "'": the heading names no column
#define IDS_HM_HEAD_TOO_LARGE 3101  // followed by the quoted document name: its heading has too many rows

// The text dialog (template 3111).
#define IDD_HM_DOCTEXT 3111
#define IDC_HM_DOCTEXT 3141

// The message window (template 3509).
#define IDD_HM_MESSAGE 3509
#define IDC_HM_MESSAGE 3172

// Strings of the small exports.
#define IDS_HM_BAD_VALUE 3041  // after a quoted value: is not a value of the column named after it
#define IDS_HM_NO_UNITS 3046   // %d: the person has no measurement units
#define IDS_HM_NOT_ALL_COLS 3082

// Strings of the document hook.
#define IDS_HM_HOOK_NO_LIBRARY 3095   // followed by the library's name
#define IDS_HM_HOOK_NO_FUNCTION 3097  // followed by the function's name
#define IDS_HM_HOOK_FAILED 3098       // %d %s %s: result, function, library

// The parameter input dialog (template 3130); its labels and controls are made at run time.
#define IDD_HM_PARAMS 3130
#define IDC_HM_RUN 3012

// Strings of the parameter input.
#define IDS_HM_SAME_PARAMS_DECLINED 3040  // after a quoted document name: the shared input was declined
#define IDS_HM_NO_TYPE 3055               // between a parameter's name and the query: it has no type
#define IDS_HM_BAD_FORMAT 3056            // before a parameter's number: its format is missing or wrong
#define IDS_HM_TOO_MANY_PARAMS 3057
#define IDS_HM_EMPTY_RESULT 3059    // after a quoted document title: no rows for these values
#define IDS_HM_CHANGE_VALUES 3060   // appended: change the values?
#define IDS_HM_NOT_BUILT 3086       // after a quoted document name: the input was declined
#define IDS_HM_LIST_EMPTY 3083      // between a document's title and a parameter's name: its list is empty
#define IDS_HM_LIST_EMPTY_END 3084  // after the parameter's name
#define IDS_HM_TOO_MANY_FEEDS 3113  // after a parameter's name: more values feed its list than it takes
#define IDS_HM_TOO_MANY_HEAD_PARAMS 3114  // after a parameter's name: the heading query takes five at most
#define IDS_HM_BAD_OBJECT_NUMBER 3115     // followed by the text given as an object's number

// Strings of the references.
#define IDS_HM_NO_REFER_DOCS 3021  // no reference document fits the objects
#define IDS_HM_REF_CAPTION 3096    // followed by the objects' texts and "'": the choice's caption
#define IDS_HM_ASS_MARK 3111       // the mark in the name of an associated document
#define IDS_HM_REF_TOO_MANY 3050   // followed by the query: more documents than a reference holds
#define IDS_HM_REF_NO_DATA 3051    // no data for the object
#define IDS_HM_REF_OPEN_FILE 3117  // %s: open the associated file?
#define IDS_HM_REF_BAD_FILE 3118   // %s: the associated path is no file of the machine

// The object reference dialog (template 3500).
#define IDD_HM_REFER 3500
#define IDC_HM_REF_AVAIL 3134
#define IDC_HM_REF_FRAME_AVAIL 3138
#define IDC_HM_REF_CHOSEN 3135
#define IDC_HM_REF_FRAME_CHOSEN 3129
#define IDC_HM_REF_ADD 3168
#define IDC_HM_REF_REMOVE 3169
#define IDC_HM_REF_BUILD 3137

// The document-list dialog (template 3121).
#define IDD_HM_DOCLIST 3121
#define IDC_HM_TREE 3144
#define IDS_HM_NO_PERSON_LISTS 3106  // followed by the person's surname: no document lists are granted

// The selection dialog (template 3502).
#define IDD_HM_SELECT 3502
#define IDC_HM_SEL_DOCS 3003
#define IDC_HM_SEL_ACTIVE 3154
#define IDC_HM_SEL_FRAME_DOCS 3139
#define IDC_HM_SEL_FRAME_ACTIVE 3140
#define IDC_HM_SEL_ADD 3157
#define IDC_HM_SEL_RUN 3155
#define IDC_HM_SEL_CLEAR 3122
#define IDC_HM_SEL_STYLES 3173
#define IDC_HM_SEL_REMOVE 3159
#define IDC_HM_SEL_GOTO 3811
#define IDS_HM_NO_SELECTION_DOC 3081  // %d: the code is no selection document or has no query

// The highlight settings dialog (template 3511): the parameters, the mode line, eight frames of
// colours (3014-3021) with their labels, the close button (IDC_HM_BUILD).
#define IDD_HM_SELSTYLE 3511
#define IDC_HM_STYLE_PARAMS 3176
#define IDC_HM_STYLE_MODE 3177
#define IDC_HM_STYLE_FRAME0 3014
#define IDS_HM_STYLE_TITLE 3022
#define IDS_HM_STYLE_COLOUR_MODE 3023
#define IDS_HM_STYLE_PARAM_NAME 3024
#define IDS_HM_STYLE_PARAM_VALUE 3025
#define IDS_HM_STYLE_TYPE0 3026  // to 3030: the names of line types 0-4
#define IDS_HM_STYLE_TYPE_MODE 3031
#define IDS_HM_STYLE_RADIUS_MODE 3032  // %d: the radius of the marks of nodes
#define IDS_HM_STYLE_COLOUR_LABEL 3033
#define IDS_HM_STYLE_TYPE_LABEL 3034

// The search-document list dialog (template 3535).
#define IDD_HM_SEARCHDOC 3535
#define IDC_HM_SEARCH_DOCS 3001
#define IDC_HM_SEARCH_CHOOSE 3002
#define IDC_HM_SEARCH_LEAVE 3143
#define IDC_HM_SEARCH_AREA 3151
#define IDC_HM_SEARCH_BASES 3810
#define IDS_HM_SEARCH_NO_DOCS 3019  // followed by a blank and the lists' filter: the lists hold no document
#define IDS_HM_SEARCH_NONE 3020     // none of the lists' documents is a search document

// The search-select dialog (template 3132): the found objects, the choice, a radio group and three
// buttons the creator gives a meaning.
#define IDD_HM_FOUND 3132
#define IDC_HM_FOUND_LIST 3163
#define IDC_HM_FOUND_CHOOSE 3004
#define IDC_HM_FOUND_RADIO 3005
#define IDC_HM_FOUND_3006 3006
#define IDC_HM_FOUND_3008 3008
#define IDC_HM_FOUND_3126 3126
#define IDS_HM_FOUND_LIMIT 3064      // before the limit: so many objects found
#define IDS_HM_FOUND_LIMIT_END 3070  // after the limit: stop and show them?
#define IDS_HM_FOUND_COUNT 3071      // %d: the caption's count after the document's name
#define IDS_HM_FOUND_BASE 3119       // the caption of the base column
// The search-result lists (templates 3133 and 3534): the found objects, the choice, the end without
// a single object, the way back to the search documents.
#define IDD_HM_FOUND_OBJ 3133
#define IDD_HM_FOUND_MULTI 3534
#define IDC_HM_FOUND_ALL 3168
#define IDC_HM_FOUND_BACK 3143
#define IDC_HM_FOUND_MULTI_LIST 3194
#define IDS_HM_FOUND_NO_WANTED 3048  // after the title and 3092: the result has none of the wanted columns
#define IDS_HM_FOUND_NO_VALUES 3068  // after the title and 3092, before the first wanted name
#define IDS_HM_GOOD_ISSUED 3079      // before a goods number: it is issued already
#define IDS_HM_GOOD_ISSUED_END 3080
#define IDS_HM_FOUND_NO_VALUE 3092   // after the document's title: the object's values cannot be taken
#define IDS_HM_FOUND_AREA 3102       // in the caption, before the area's first and last sheets
#define IDS_HM_FOUND_NO_NAME 3103    // %d: the document has no NAMOBJ or NAME column
#define IDS_HM_SEARCH_NO_LISTS 3107  // the search object was given no document lists
#define IDS_HM_FOUND_NO_GOODS 3123   // after the title and 3092: the result has no numgood column
