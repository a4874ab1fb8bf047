// Numbers of the passport library's resources in its language library Oradsy.<lang>.
#pragma once

#define IDD_OR_PASSPORT 4329
#define IDI_OR_PASSPORT 4345
#define IDC_OR_BACK 4001
#define IDC_OR_FIN 4002
#define IDC_OR_FIRST 4004
#define IDC_OR_NODE 4066
#define IDC_OR_ENABLE 4073
#define IDC_OR_HEAD 4099
// The local-resistance dialogs: the compensator choice and the count grid.
#define IDD_OR_LOCRES 4362
#define IDD_OR_COUNTGRID 4363
#define IDC_OR_LR_CLASS 4094
#define IDC_OR_LR_LIST 4388
#define IDC_OR_LR_FONT 4395
#define IDC_OR_LR_GRID 6099
// Column controls are made at run time: captions from 4460, controls from 4430.
#define IDC_OR_COLCTRL 4430
#define IDC_OR_COLLABEL 4460

#define IDS_OR_DUPLICATE 4200
#define IDS_OR_NO_ROWS 4204
#define IDS_OR_FINISH 4221
#define IDS_OR_NEXT 4222
#define IDS_OR_TOO_LONG 4245
#define IDS_OR_BAD_REAL_FORMAT 4254
#define IDS_OR_DEL_EQUIP 4248
#define IDS_OR_DEL_OBJECT 4249
#define IDS_OR_DEL_FAILED 4250
#define IDS_OR_DEL_RESULT 4251
#define IDS_OR_DEL_NO_FILTER 4252
#define IDS_OR_SITE_BOTH 4319
#define IDS_OR_SITE_SUPPLY 4320
#define IDS_OR_SITE_RETURN 4321
#define IDS_OR_SIDES_ALL 4325
#define IDS_OR_SIDE_N 4326
#define IDS_OR_ADDRESS_BACK 4392
#define IDS_OR_NO_COLUMNS 4247
#define IDS_OR_TABLE_NOT_IN_FORM 4256
#define IDS_OR_NO_LEVELS 4261
#define IDS_OR_NO_KEY 4299
#define IDS_OR_NO_CHOICE 4311
#define IDS_OR_ADDRESS_LATE 4391
#define IDS_OR_BTN_INPUT 4303
#define IDS_OR_BTN_BROWSE 4304
#define IDS_OR_NO_BRANCHES 4315
#define IDS_OR_NO_LOSS 4317
#define IDS_OR_NEW 4393
#define IDS_OR_EDIT 4394
// Our own texts.
#define IDS_OR_NO_INPUT_FORM 4266
#define IDS_OR_NO_ASSORT 4268
#define IDS_OR_CONSUMER 4295
#define IDS_OR_NO_FORMINP 4500  // 4270 is the branch dialog's
#define IDS_OR_TOO_MANY_LEVELS 4271
#define IDS_OR_TOO_MANY_FORMS 4272
#define IDS_OR_TOO_MANY_COLUMNS 4273
#define IDS_OR_TOO_MANY_KEYS 4274
#define IDS_OR_TOO_MANY_TABLES 4275
#define IDS_OR_TOO_MANY_INDEXES 4276
#define IDS_OR_NO_META_TABLE 4277
#define IDS_OR_NO_KEY_TABLE 4278
#define IDS_OR_NOT_A_NUMBER 4279
#define IDS_OR_WRITE_FAILED 4280
#define IDS_OR_BAD_FORM 4281
#define IDS_OR_DUP_UNCHECKED 4282
// The passport commands: equipment kinds, consumer key, input-form choice and branch dialogs.
#define IDD_OR_FORMINP 4151
#define IDD_OR_EQUIP 4347
#define IDD_OR_CONSKEY 4349
#define IDD_OR_BRANCH 4351
#define IDC_OR_CHOOSE 1010
#define IDC_OR_FORMS 4075
#define IDC_OR_BRANCH_LIST 4077
#define IDS_OR_NO_KINDS_OBJECT 4240
#define IDS_OR_NO_KINDS_NODE 4241
#define IDS_OR_NO_KINDS_TYPE 4242
#define IDS_OR_NO_KINDS_END 4243
#define IDS_OR_NO_FORM_CHOSEN 4267
#define IDS_OR_NO_PART_CHOSEN 4270
#define IDS_OR_TOO_MANY_KINDS 4501
#define IDS_OR_TOO_MANY_INPUTS 4502
// The equipment-description tree.
#define IDD_OR_TREE 4390
#define IDC_OR_TREE 4396
#define IDC_OR_TREE_TITLE 4397
#define IDC_OR_TREE_LIST 4398
#define IDS_OR_TREE_FORMS 4378
#define IDS_OR_TREE_NODE 4388
#define IDS_OR_TREE_BRANCH 4389
#define IDS_OR_TREE_LINE 4390
#define IDS_OR_TOO_MANY_TREE_LEVELS 4503
// Field rules: column machinery, table writing and site rows (4401-4499; 4400 is the services').
#define IDS_OR_NO_QUERYVAR 4412
#define IDS_OR_NOT_DESCRIBED 4401
#define IDS_OR_NOT_IN_TABLE 4402
#define IDS_OR_BAD_DATE 4403
#define IDS_OR_BAD_NUMBER 4404
#define IDS_OR_CADAST_EMPTY 4405
#define IDS_OR_CADAST_TAKEN 4406
#define IDS_OR_CADAST_BIND 4407
#define IDS_OR_CADAST_MOVE 4408
#define IDS_OR_TOO_MANY_NUMBERED 4409
#define IDS_OR_NO_SORTPIPE 4410
#define IDS_OR_NO_DELEQB 4411
// Field rules of site and consumer forms, pipes and pumps (4700-4799).
#define IDS_OR_DIAM_NEIGHBOURS 4700
#define IDS_OR_ROUGHNESS 4701
#define IDS_OR_COMPAR_FIELD 4702
#define IDS_OR_NO_PASPUMP 4703
#define IDS_OR_PUMP_POWER 4704
#define IDS_OR_PUMP_QMIN 4705
#define IDS_OR_PUMP_DIAM_ONE 4706
#define IDS_OR_PUMP_BY_TWO 4707
#define IDS_OR_CALC_FORM_ASK 4708
#define IDS_OR_CALC_FORM_1 4709
#define IDS_OR_CALC_FORM_23 4710
#define IDS_OR_CALC_FORM_4 4711
// The record list of a list level (template 4331) and its messages.
#define IDD_OR_NUL 4331
#define IDC_OR_NUL_NEXT 4000
#define IDC_OR_NUL_LIST 4033
#define IDC_OR_NUL_ADD 4037
#define IDC_OR_NUL_CHOOSE 4038
#define IDC_OR_NUL_DELETE 4039
#define IDC_OR_NUL_STEP 4097
#define IDS_OR_NUL_ADDRESS_USE 4205
#define IDS_OR_NUL_DEL_LABELS 4207
#define IDS_OR_NUL_LABEL_NOT_DELETED 4208
#define IDS_OR_NUL_MAINLINE_USE 4210
#define IDS_OR_NUL_CHOOSE_FIRST 4260
#define IDS_OR_NUL_NO_DESCR 4292
#define IDS_OR_NUL_EMPTY_KEY 4294
#define IDS_OR_NUL_NO_ROWS 4361
#define IDS_OR_NUL_BAD_KEY 4504
// The form-level list of a line form (template 4330).
#define IDD_OR_FORMLINE 4330
#define IDC_OR_FL_LEVELS 4005
#define IDC_OR_FL_FORMS 4006
#define IDC_OR_FL_LIST 4012
#define IDC_OR_FL_EXIT 4067
#define IDS_OR_FL_OPEN 4505  // 4232 names the object kind in the address dialog's caption
#define IDS_OR_FL_NO_FORMS 4239
