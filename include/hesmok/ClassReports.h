// The documents library's small exports: the person's active selections cleared, the person's
// measurement units read, a program started, two standard messages.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

class CDatabNet;

// Clears the current person's active selections and their parameter values in the network base:
// 1 done, else 0. Other persons' selections stay.
ULM_EXPORT int DelActSel();
// Deletes the person's parameter values of the documents of a list.
ULM_EXPORT int DelParSelOfList(CDatabNet* base, int person, int list);
// The current person's unit names and factors by parameter kind (arrays of at least 120 entries):
// 1 read; 0 when there are none (message 3046) or the table cannot be read.
ULM_EXPORT int ReadSelMeas(CString* names, float* values);
// Starts a program by its command line (any length; its words, no shell) without waiting.
ULM_EXPORT bool CallProg(CString commandLine);
ULM_EXPORT void PutMessNotAllCol(CString first, CString second);
ULM_EXPORT void PutMessBadValue(CString name, CString value);
