// What the driver tells about itself and the database system: SQLGetInfo.

#include <cstring>

#include "DriverHandles.h"

namespace ulmodbc {

namespace {

// Words that are reserved in Access SQL beyond the ODBC list.
const char* kKeywords =
    "ALPHANUMERIC,AUTOINCREMENT,BINARY,BYTE,COUNTER,CURRENCY,DATABASE,DATABASENAME,DATETIME,DISALLOW,"
    "DISTINCTROW,DOUBLE,EQV,FLOAT4,FLOAT8,GENERAL,IEEEDOUBLE,IEEESINGLE,IGNORE,IMP,INT1,INT2,INT4,"
    "INTEGER1,INTEGER2,INTEGER4,LEVEL,LOGICAL,LOGICAL1,LONG,LONGBINARY,LONGCHAR,LONGTEXT,MEMO,MONEY,"
    "NOTE,NUMBER,OLEOBJECT,OPTION,OWNERACCESS,PARAMETERS,PERCENT,PIVOT,SHORT,SINGLE,SINGLEFLOAT,"
    "SMALLINT,STDEV,STDEVP,STRING,TABLEID,TEXT,TOP,TRANSFORM,UNSIGNEDBYTE,VALUES,VAR,VARBINARY,VARP,"
    "YESNO";

}  // namespace

// Answers one information type per call. The helper named on each return fixes how many bytes
// reach the caller's untyped buffer, so a new case must use the width ODBC defines for that type:
// text, 16 bits or 32 bits. Nearly all answers are constants; only the data source name, the
// database name and the read-only flag are read from the connection, which must not be null.
SQLRETURN GetInfo(Dbc* c, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT bufferLength,
                  SQLSMALLINT* stringLength) {
  // Text is the one kind of answer bounded by bufferLength, and what PutString returns becomes the
  // result of the whole call.
  auto str = [&](std::string_view v) {
    return PutString(c, v, static_cast<SQLCHAR*>(value), bufferLength, stringLength);
  };
  // Ignores bufferLength, because the size is fixed by the information type. Either pointer may be
  // null and is then skipped: a table name length query with a null value writes no 64 but still
  // reports a length of 2.
  auto u16 = [&](SQLUSMALLINT v) {
    if (value) *static_cast<SQLUSMALLINT*>(value) = v;
    if (stringLength) *stringLength = sizeof(SQLUSMALLINT);
    return SQL_SUCCESS;
  };
  // The width follows the ODBC definition, not the size of the number: the statement length of
  // 65000 would fit in 16 bits, yet callers supply and read a four-byte integer for it.
  auto u32 = [&](SQLUINTEGER v) {
    if (value) *static_cast<SQLUINTEGER*>(value) = v;
    if (stringLength) *stringLength = sizeof(SQLUINTEGER);
    return SQL_SUCCESS;
  };
  switch (infoType) {
    // The database system.
    case SQL_DBMS_NAME:
      return str("ACCESS");
    case SQL_DBMS_VER:
      return str("04.00.0000");
    case SQL_DRIVER_NAME:
      return str("libulmaccess.so");
    case SQL_DRIVER_VER:
      return str("04.00.0001");
    case SQL_DRIVER_ODBC_VER:
      // The Driver Manager reads this to learn which ODBC version the driver follows, and maps
      // calls accordingly, so it is more than a display text.
      return str("03.00");
    case SQL_ODBC_VER:
      return str("03.00.0000");
    case SQL_SERVER_NAME:
      return str("ACCESS");
    case SQL_DATA_SOURCE_NAME:
      return str(c->dsn);
    case SQL_DATABASE_NAME: {
      // Works on a copy, as the connection still needs its full path.
      std::string p = c->path;
      // The length test keeps the subtraction from wrapping on short paths and leaves a bare
      // ".mdb" whole. "/data/Orders.mdb" has 16 characters and is cut to the 12 of "/data/Orders";
      // the folder stays, and so does any other extension.
      if (p.size() > 4 && EqualNoCase(p.substr(p.size() - 4), ".mdb")) p.resize(p.size() - 4);
      return str(p);
    }
    case SQL_USER_NAME:
      return str("admin");
    case SQL_DATA_SOURCE_READ_ONLY:
      // The conditional operator binds more loosely than ||, so the whole test picks the letter.
      // The engine is asked only when there is one; before that the connection's own flag decides.
      return str(c->readOnly || (c->engine && c->engine->ReadOnlyDatabase()) ? "Y" : "N");
    case SQL_ACCESSIBLE_TABLES:
    case SQL_ACCESSIBLE_PROCEDURES:
      return str("Y");
    case SQL_PROCEDURES:
      return str("Y");
    case SQL_IDENTIFIER_QUOTE_CHAR:
      return str("`");
    case SQL_SEARCH_PATTERN_ESCAPE:
      // A single backslash at run time. It escapes wildcards in the pattern arguments of catalogue
      // functions, not in the LIKE of a statement, for which the escape clause is answered with
      // "N" below.
      return str("\\");
    case SQL_CATALOG_NAME_SEPARATOR:
      return str("\\");
    case SQL_CATALOG_TERM:
      return str("DATABASE");
    case SQL_CATALOG_NAME:
      return str("Y");
    case SQL_SCHEMA_TERM:
      return str("");
    case SQL_PROCEDURE_TERM:
      return str("QUERY");
    case SQL_TABLE_TERM:
      return str("TABLE");
    case SQL_KEYWORDS:
      return str(kKeywords);
    case SQL_SPECIAL_CHARACTERS:
      return str("~@#$%^&*_-+=\\}{\"';:?/><,.![]|");
    case SQL_LIKE_ESCAPE_CLAUSE:
      return str("N");
    case SQL_COLUMN_ALIAS:
      return str("Y");
    case SQL_EXPRESSIONS_IN_ORDERBY:
      return str("Y");
    case SQL_ORDER_BY_COLUMNS_IN_SELECT:
      return str("N");
    case SQL_MULT_RESULT_SETS:
      return str("N");
    case SQL_MULTIPLE_ACTIVE_TXN:
      return str("Y");
    case SQL_OUTER_JOINS:
      return str("Y");
    case SQL_NEED_LONG_DATA_LEN:
      // Callers may send long data without announcing its total length: PutData appends each piece
      // to a growing buffer.
      return str("N");
    case SQL_ROW_UPDATES:
      return str("N");
    case SQL_MAX_ROW_SIZE_INCLUDES_LONG:
      return str("N");
    case SQL_INTEGRITY:
      return str("N");
    case SQL_DESCRIBE_PARAMETER:
      return str("N");
    case SQL_COLLATION_SEQ:
      return str("General");
    case SQL_XOPEN_CLI_YEAR:
      return str("1995");
    case SQL_DM_VER:
      return str("03.52.0000.0000");

    // Limits.
    case SQL_MAX_TABLE_NAME_LEN:
    case SQL_MAX_COLUMN_NAME_LEN:
    case SQL_MAX_CURSOR_NAME_LEN:
    case SQL_MAX_PROCEDURE_NAME_LEN:
      return u16(64);
    case SQL_MAX_CATALOG_NAME_LEN:
      return u16(260);
    case SQL_MAX_SCHEMA_NAME_LEN:
      return u16(0);
    case SQL_MAX_USER_NAME_LEN:
      return u16(20);
    case SQL_MAX_COLUMNS_IN_GROUP_BY:
    case SQL_MAX_COLUMNS_IN_ORDER_BY:
    case SQL_MAX_COLUMNS_IN_INDEX:
      return u16(10);
    case SQL_MAX_COLUMNS_IN_SELECT:
    case SQL_MAX_COLUMNS_IN_TABLE:
      return u16(255);
    case SQL_MAX_TABLES_IN_SELECT:
      return u16(16);
    case SQL_MAX_CONCURRENT_ACTIVITIES:
    case SQL_MAX_DRIVER_CONNECTIONS:
      // In ODBC a zero here means no fixed limit or an unknown one, not that nothing may be
      // opened.
      return u16(0);
    case SQL_MAX_IDENTIFIER_LEN:
      return u16(64);
    case SQL_MAX_INDEX_SIZE:
      return u32(255);
    case SQL_MAX_ROW_SIZE:
      return u32(4052);
    case SQL_MAX_STATEMENT_LEN:
      return u32(65000);
    case SQL_MAX_CHAR_LITERAL_LEN:
      return u32(255);
    case SQL_MAX_BINARY_LITERAL_LEN:
      return u32(255);

    // Behaviour.
    case SQL_TXN_CAPABLE:
      // Tells callers that definitions and data changes may share a transaction. Rebuild makes one
      // exception: it refuses to change the keys of a table inside a transaction while foreign
      // keys refer to it.
      return u16(SQL_TC_ALL);
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR:
      // A promise that open cursors keep their place when a transaction ends, so code that ends
      // one must not lose their unread rows. DetachConnectionCursors can move those rows into
      // memory.
      return u16(SQL_CB_PRESERVE);
    case SQL_CONCAT_NULL_BEHAVIOR:
      return u16(SQL_CB_NON_NULL);
    case SQL_NULL_COLLATION:
      return u16(SQL_NC_LOW);
    case SQL_IDENTIFIER_CASE:
      return u16(SQL_IC_MIXED);
    case SQL_QUOTED_IDENTIFIER_CASE:
      return u16(SQL_IC_MIXED);
    case SQL_CORRELATION_NAME:
      return u16(SQL_CN_ANY);
    case SQL_NON_NULLABLE_COLUMNS:
      return u16(SQL_NNC_NON_NULL);
    case SQL_GROUP_BY:
      return u16(SQL_GB_GROUP_BY_CONTAINS_SELECT);
    case SQL_ODBC_API_CONFORMANCE:
      // This older scale and the interface conformance further down describe the same driver to
      // ODBC 2 and ODBC 3 callers, so consider both when either changes.
      return u16(SQL_OAC_LEVEL1);
    case SQL_ODBC_SQL_CONFORMANCE:
      return u16(SQL_OSC_MINIMUM);
    case SQL_ODBC_SAG_CLI_CONFORMANCE:
      return u16(SQL_OSCC_COMPLIANT);
    case SQL_FILE_USAGE:
      return u16(SQL_FILE_CATALOG);
    case SQL_ACTIVE_ENVIRONMENTS:
      return u16(0);
    case SQL_CATALOG_LOCATION:
      return u16(SQL_CL_START);
    case SQL_TXN_ISOLATION_OPTION:
      return u32(SQL_TXN_SERIALIZABLE);
    case SQL_DEFAULT_TXN_ISOLATION:
      // The default must be one of the levels offered just above, so the two answers change
      // together.
      return u32(SQL_TXN_SERIALIZABLE);
    case SQL_GETDATA_EXTENSIONS:
      // SQL_GD_BLOCK is absent, so callers are not told they may use SQLGetData on a rowset of
      // several rows.
      return u32(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND);
    case SQL_SCROLL_OPTIONS:
      // These are the two ways ExecuteOnce delivers rows: a forward-only cursor steps the live
      // statement, while every other cursor type reads all rows into memory first. The keyset and
      // dynamic attributes are therefore zero.
      return u32(SQL_SO_FORWARD_ONLY | SQL_SO_STATIC);
    case SQL_SCROLL_CONCURRENCY:
      return u32(SQL_SCCO_READ_ONLY);
    case SQL_STATIC_SENSITIVITY:
      // A static cursor reads from rows cached at execution, so later changes do not show in it.
      return u32(0);
    case SQL_FETCH_DIRECTION:
      return u32(SQL_FD_FETCH_NEXT | SQL_FD_FETCH_FIRST | SQL_FD_FETCH_LAST | SQL_FD_FETCH_PRIOR |
                 SQL_FD_FETCH_ABSOLUTE | SQL_FD_FETCH_RELATIVE);
    case SQL_LOCK_TYPES:
      return u32(SQL_LCK_NO_CHANGE);
    case SQL_POS_OPERATIONS:
      return u32(0);
    case SQL_POSITIONED_STATEMENTS:
      return u32(0);
    case SQL_BOOKMARK_PERSISTENCE:
      return u32(0);
    case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1:
      return u32(SQL_CA1_NEXT);
    case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2:
      // SQL_CA2_MAX_ROWS_SELECT rests on the row limit in CacheRows: with a limit of 100, the
      // 101st row may be stepped to but is not stored. A limit of zero means none.
      return u32(SQL_CA2_READ_ONLY_CONCURRENCY | SQL_CA2_MAX_ROWS_SELECT);
    case SQL_STATIC_CURSOR_ATTRIBUTES1:
      // These three bits cover the six directions listed for SQL_FETCH_DIRECTION: absolute
      // includes first and last, and relative includes prior.
      return u32(SQL_CA1_NEXT | SQL_CA1_ABSOLUTE | SQL_CA1_RELATIVE);
    case SQL_STATIC_CURSOR_ATTRIBUTES2:
      return u32(SQL_CA2_READ_ONLY_CONCURRENCY | SQL_CA2_MAX_ROWS_SELECT);
    case SQL_KEYSET_CURSOR_ATTRIBUTES1:
    case SQL_KEYSET_CURSOR_ATTRIBUTES2:
    case SQL_DYNAMIC_CURSOR_ATTRIBUTES1:
    case SQL_DYNAMIC_CURSOR_ATTRIBUTES2:
      return u32(0);
    case SQL_CURSOR_SENSITIVITY:
      return u32(SQL_INSENSITIVE);
    case SQL_PARAM_ARRAY_ROW_COUNTS:
      return u32(SQL_PARC_NO_BATCH);
    case SQL_PARAM_ARRAY_SELECTS:
      // ExecuteOnce refuses a parameter set size above 1 with HYC00, so no query runs over an
      // array of parameters.
      return u32(SQL_PAS_NO_SELECT);
    case SQL_BATCH_ROW_COUNT:
    case SQL_BATCH_SUPPORT:
      return u32(0);
    case SQL_ASYNC_MODE:
      return u32(SQL_AM_NONE);
    case SQL_MAX_ASYNC_CONCURRENT_STATEMENTS:
      return u32(0);
    case SQL_ODBC_INTERFACE_CONFORMANCE:
      return u32(SQL_OIC_CORE);
    case SQL_SQL_CONFORMANCE:
      return u32(SQL_SC_SQL92_ENTRY);

    // What statements may contain.
    case SQL_CREATE_TABLE:
      return u32(SQL_CT_CREATE_TABLE | SQL_CT_TABLE_CONSTRAINT | SQL_CT_CONSTRAINT_NAME_DEFINITION |
                 SQL_CT_COLUMN_CONSTRAINT | SQL_CT_COLUMN_DEFAULT);
    case SQL_SQL92_FOREIGN_KEY_DELETE_RULE:
    case SQL_SQL92_FOREIGN_KEY_UPDATE_RULE:
      // One mask serves both rules because the update constants have the same values as the delete
      // ones: cascade 1, no action 2 and set null 8 give 11. Set default, 4, is not offered.
      return u32(SQL_SFKD_CASCADE | SQL_SFKD_NO_ACTION | SQL_SFKD_SET_NULL);
    case SQL_ALTER_TABLE:
      return u32(SQL_AT_ADD_COLUMN | SQL_AT_ADD_CONSTRAINT | SQL_AT_DROP_COLUMN);
    case SQL_CREATE_VIEW:
      return u32(SQL_CV_CREATE_VIEW);
    case SQL_DROP_TABLE:
      return u32(SQL_DT_DROP_TABLE);
    case SQL_DROP_VIEW:
      return u32(SQL_DV_DROP_VIEW);
    case SQL_INDEX_KEYWORDS:
      return u32(SQL_IK_ASC | SQL_IK_DESC);
    case SQL_INSERT_STATEMENT:
      return u32(SQL_IS_INSERT_LITERALS | SQL_IS_INSERT_SEARCHED | SQL_IS_SELECT_INTO);
    case SQL_OJ_CAPABILITIES:
      return u32(SQL_OJ_LEFT | SQL_OJ_RIGHT | SQL_OJ_NESTED | SQL_OJ_NOT_ORDERED | SQL_OJ_ALL_COMPARISON_OPS);
    case SQL_SQL92_RELATIONAL_JOIN_OPERATORS:
      // Full outer joins are left out here and in the outer join capabilities above; the two masks
      // must agree.
      return u32(SQL_SRJO_INNER_JOIN | SQL_SRJO_LEFT_OUTER_JOIN | SQL_SRJO_RIGHT_OUTER_JOIN);
    case SQL_SUBQUERIES:
      return u32(SQL_SQ_CORRELATED_SUBQUERIES | SQL_SQ_COMPARISON | SQL_SQ_EXISTS | SQL_SQ_IN |
                 SQL_SQ_QUANTIFIED);
    case SQL_UNION:
      return u32(SQL_U_UNION | SQL_U_UNION_ALL);
    case SQL_AGGREGATE_FUNCTIONS:
      return u32(SQL_AF_ALL | SQL_AF_AVG | SQL_AF_COUNT | SQL_AF_DISTINCT | SQL_AF_MAX | SQL_AF_MIN |
                 SQL_AF_SUM);
    case SQL_CATALOG_USAGE:
      return u32(SQL_CU_DML_STATEMENTS | SQL_CU_TABLE_DEFINITION | SQL_CU_INDEX_DEFINITION);
    case SQL_SCHEMA_USAGE:
      return u32(0);
    case SQL_STRING_FUNCTIONS:
      // Programs choose their {fn ...} calls from this mask and the numeric and date ones below,
      // so a bit added without support in the translation leads them to send statements that fail.
      return u32(SQL_FN_STR_CONCAT | SQL_FN_STR_LEFT | SQL_FN_STR_LTRIM | SQL_FN_STR_LENGTH |
                 SQL_FN_STR_LOCATE | SQL_FN_STR_LCASE | SQL_FN_STR_RIGHT | SQL_FN_STR_RTRIM |
                 SQL_FN_STR_SUBSTRING | SQL_FN_STR_UCASE);
    case SQL_NUMERIC_FUNCTIONS:
      return u32(SQL_FN_NUM_ABS | SQL_FN_NUM_EXP | SQL_FN_NUM_FLOOR | SQL_FN_NUM_LOG | SQL_FN_NUM_MOD |
                 SQL_FN_NUM_SIGN | SQL_FN_NUM_SQRT | SQL_FN_NUM_ROUND);
    case SQL_TIMEDATE_FUNCTIONS:
      return u32(SQL_FN_TD_CURDATE | SQL_FN_TD_CURTIME | SQL_FN_TD_NOW | SQL_FN_TD_DAYOFMONTH |
                 SQL_FN_TD_MONTH | SQL_FN_TD_YEAR | SQL_FN_TD_HOUR | SQL_FN_TD_MINUTE | SQL_FN_TD_SECOND |
                 SQL_FN_TD_DAYOFWEEK);
    case SQL_SYSTEM_FUNCTIONS:
      return u32(0);
    case SQL_CONVERT_FUNCTIONS:
      return u32(SQL_FN_CVT_CONVERT);
    case SQL_TIMEDATE_ADD_INTERVALS:
    case SQL_TIMEDATE_DIFF_INTERVALS:
      return u32(0);
    case SQL_DATETIME_LITERALS:
      return u32(SQL_DL_SQL92_DATE | SQL_DL_SQL92_TIME | SQL_DL_SQL92_TIMESTAMP);
    case SQL_CONVERT_BIGINT:
    case SQL_CONVERT_BINARY:
    case SQL_CONVERT_BIT:
    case SQL_CONVERT_CHAR:
    case SQL_CONVERT_DATE:
    case SQL_CONVERT_DECIMAL:
    case SQL_CONVERT_DOUBLE:
    case SQL_CONVERT_FLOAT:
    case SQL_CONVERT_INTEGER:
    case SQL_CONVERT_LONGVARCHAR:
    case SQL_CONVERT_NUMERIC:
    case SQL_CONVERT_REAL:
    case SQL_CONVERT_SMALLINT:
    case SQL_CONVERT_TIME:
    case SQL_CONVERT_TIMESTAMP:
    case SQL_CONVERT_TINYINT:
    case SQL_CONVERT_VARBINARY:
    case SQL_CONVERT_VARCHAR:
    case SQL_CONVERT_LONGVARBINARY:
      return u32(0);
    default:
      break;
  }
  // Reached only through the default branch, since every other case returns. Neither output is
  // written, and the type appears in decimal, so an unknown type 9999 ends the message with
  // "9999".
  return c->Error("HY096", 0, "Information type out of range: " + std::to_string(infoType));
}

}  // namespace ulmodbc
