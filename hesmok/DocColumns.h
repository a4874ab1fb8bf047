// Inside the documents library: the column descriptions (DESCRCOL) of one document, opened for
// the document builder and the reference builder alike.
#pragma once

#include "hesmok/DocRecordsets.h"

// Opens the column descriptions of document codDoc in their order (NUMCOL) into rec, made on db
// when opened is 0 (then opened becomes 1), or requeries the set already made. Answers 1 when the
// document has columns; 0 when the set could not be opened; -1 when it has none, after telling so.
int OpenDocumentColumns(CRECDCOL*& rec, int& opened, CDatabNet* db, int codDoc);

// True when a column's number format (FORMAT) is digits with at most one point and at most three
// digits on either side ("8.2"), and not "0.0": only such a format reaches the formatter.
bool PlainNumberFormat(const CString& format);
