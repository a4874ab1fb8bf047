// Rows of a query read through typed columns: numbers arrive as numbers, never through text,
// which makes reading a whole network several times faster than rows of texts.
#pragma once

#include <memory>

#include "core/CString.h"

class CDatabNet;

class TypedRows {
 public:
  // kinds: one letter per column of the SELECT, in order: 'L' whole number, 'D' real, 'T' text.
  TypedRows(CDatabNet* db, const CString& sql, const char* kinds);
  ~TypedRows();
  TypedRows(const TypedRows&) = delete;
  TypedRows& operator=(const TypedRows&) = delete;
  // Runs the query; false when it cannot be opened (the core has shown the error).
  bool Open();
  // Steps to the next row (the first at the first call); false after the last.
  bool Next();
  bool IsNull(int column) const;
  // The column's value; an empty one gives 0 (or the empty text).
  long Long(int column) const;
  double Real(int column) const;
  const CString& Text(int column) const;

 private:
  class Recordset;
  std::unique_ptr<Recordset> m_rs;
  bool m_started = false;
};
