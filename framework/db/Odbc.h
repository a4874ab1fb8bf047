// The ODBC C interface, made to live beside the framework's platform types: the driver manager's
// headers would otherwise declare their own BOOL, HWND and ULONG. Modules that call ODBC directly
// include this header (or any header of the database classes) in place of <sql.h>/<sqlext.h>.
#pragma once

#include "core/wintypes.h"

#ifndef ALREADY_HAVE_WINDOWS_TYPE
#define ALREADY_HAVE_WINDOWS_TYPE 1
#endif
#ifndef FAR
#define FAR
#endif
#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef SQL_API
#define SQL_API
#endif

typedef unsigned char UCHAR;
typedef signed char SCHAR;
typedef SCHAR SQLSCHAR;
typedef int SDWORD;
typedef unsigned int UDWORD;
typedef signed short int SWORD;
typedef unsigned short int UWORD;
typedef signed long SLONG;
typedef signed short SSHORT;
typedef double SDOUBLE;
typedef double LDOUBLE;
typedef float SFLOAT;
typedef void* PTR;
typedef signed short RETCODE;
typedef void* SQLHWND;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPWSTR;

#include <sql.h>
#include <sqlext.h>
