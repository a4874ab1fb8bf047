// The consumer editor's own helpers: its texts from its language library (Ebrasol.<lang>) and
// its queries.
#pragma once

#include "core/CString.h"

// The text of a number of the editor's language library (empty when it is not loaded).
CString EbrasolText(UINT id);
// The editor's language library (null when it is not loaded).
HINSTANCE EbrasolLanguage();

#include <vector>

class CDatabNet;
class CWnd;

// The width of a report list's column of factor k: the screen's vertical resolution scaled by the
// dialog font's width of "a".
int EbrasolColumnWidth(CWnd& dlg, double k);

// Rows of a query as texts (null: empty), its "?" marks bound to the values in order; false when
// it could not be run (said with the database's text unless quiet).
bool EbrasolReadRows(CDatabNet* db, const CString& sql, int columns, std::vector<std::vector<CString>>& rows,
                     const std::vector<CString>& values = {}, bool quiet = false);

// A number as the editor writes it into SQL: up to 10 significant digits.
CString EbrasolNumber(double v);
// The values of one class of the technical classifiers (codtech of the city base), in code order.
std::vector<std::pair<long, CString>> EbrasolCodtech(CDatabNet* db, long codclas);

// A byte setting of the current base (0 when it is not set).
BYTE EbrasolKeyByte(const char* key);

// A selection clause that holds for no consumer.
inline constexpr const char* kNoConsumer = " AND consumer.NUMNODE IS NULL AND consumer.NUMNODE IS NOT NULL";
