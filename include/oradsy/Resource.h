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
// Column controls are made at run time: captions from 4460, controls from 4430.
#define IDC_OR_COLCTRL 4430
#define IDC_OR_COLLABEL 4460

#define IDS_OR_DUPLICATE 4200
#define IDS_OR_FINISH 4221
#define IDS_OR_NEXT 4222
#define IDS_OR_TOO_LONG 4245
#define IDS_OR_NO_COLUMNS 4247
#define IDS_OR_TABLE_NOT_IN_FORM 4256
#define IDS_OR_NO_LEVELS 4261
#define IDS_OR_NO_KEY 4299
#define IDS_OR_NO_CHOICE 4311
#define IDS_OR_ADDRESS_LATE 4391
#define IDS_OR_NO_BRANCHES 4315
#define IDS_OR_NEW 4393
#define IDS_OR_EDIT 4394
// Our own texts.
#define IDS_OR_NO_INPUT_FORM 4266
#define IDS_OR_NO_FORMINP 4270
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
