// The documents library's class reports and small exports: the documents of a list run for one class
// of objects, the person's active selections cleared, the person's measurement units read, a
// program started, two standard messages.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"
#include "db/Odbc.h"

class CDatabNet;
class COleDateTime;

extern "C" {
// Runs the documents of a list for one class of objects. The list is the per-base setting listKey
// (default defList); "LDREPORT" runs the report list and touches no values. classValue 0 or more
// is the value of every parameter of the list's documents for the person while they run; -1 takes
// the largest value of column in table (-1 returned when there is none); below -1 runs them with no
// values. noDialogMode asks the documents dialog for its quiet mode. 1 done, -1 failed.
ULM_EXPORT int CallClassRep(int person, CString listKey, int defList, int classValue, CString table,
                            CString column, bool noDialogMode);
// The same with the look-up of -1 kept to the rows of filter (an SQL condition); with an empty filter
// it is CallClassRep, otherwise "LDREPORT" is a setting's name like any other.
ULM_EXPORT int CallClassRepFilter(int person, CString listKey, int defList, int classValue, CString table,
                                  CString column, CString filter, bool noDialogMode);
// Clears the current person's active selections and their parameter values in the network base:
// 1 done, else 0. Other persons' selections stay.
ULM_EXPORT int DelActSel();
}

// Deletes the person's parameter values of the documents of a list.
ULM_EXPORT int DelParSelOfList(CDatabNet* base, int person, int list);
// The current person's unit names and factors by parameter kind (arrays of at least 120 entries):
// 1 read; 0 when there are none (message 3046) or the table cannot be read.
ULM_EXPORT int ReadSelMeas(CString* names, float* values);
// Starts a program by its command line (any length; its words, no shell) without waiting.
ULM_EXPORT bool CallProg(CString commandLine);
ULM_EXPORT void PutMessNotAllCol(CString first, CString second);
ULM_EXPORT void PutMessBadValue(CString name, CString value);
// A date as the bases write it ("yyyy-mm-dd hh:mm...", the time part optional) in a strftime format
// ("%d.%m.%Y"); an empty stamp gives an empty text.
ULM_EXPORT CString FormatDbDate(CString stamp, CString format);
// The fields of time that a control's format names ("yyyy", "MM", "dd", "HH", "mm", "ss"), the
// others the first of the month or 0, into the parameter stamp and as the date returned.
ULM_EXPORT COleDateTime DateToTimestamp(COleDateTime time, CString format, TIMESTAMP_STRUCT* stamp);
