// Numbers of the common library's texts (14xxx).
#define IDS_DELETE_FAILED 14013
#define IDS_DBF_RECORD_LENGTH 14014
#define IDS_INI_WRITE_FAILED 14107
#define IDS_SYSTEM_ERROR 14305
