// The all-text recordset: its columns are found at run time (from the catalogue or given by the
// caller) and every one is bound as text, so that any value of any row of a stored query, a table
// whose columns differ between bases or a computed single value can be read by column name or by
// position.
#pragma once

#include <cstddef>

#include "core/CList.h"
#include "core/CString.h"
#include "semvolt/DatabNet.h"

// The longest text a column of the all-text recordset holds.
enum : int { RUNI_MAX_TEXT = 15000 };

class ULM_EXPORT CRUni : public CRecordNet {
 public:
  explicit CRUni(CDatabNet* database = nullptr, CString source = CString());
  ~CRUni() override;
  CRUni(const CRUni&) = delete;
  CRUni& operator=(const CRUni&) = delete;

  // Empty: the set is always opened with a statement or a stored-query call.
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  // Binds one more column (a bracketed name) as text, with or without its type text.
  void AddTextField(CString& name);
  void AddTextField(CString& name, CString& type);
  // Binds every result column of a table, view or stored query of the base; 1 when one was bound.
  int InitColTabl(CString source);
  // Binds the columns named (without brackets) after checking that the source exists.
  int InitColTabl(CString source, CStringList* columns);
  // True when the base holds a query, a table or a linked table of that name; else a message.
  bool ContrISinBASE(CDatabNet* database, CString name);

  // Values of the current row by bracketed name ("[NUMNODE]", compared in capitals): 1 when found.
  int FindValue(const CString& name, CString* value);
  // Where the set holds the value FindValue finds under that name: it follows the set from row to
  // row while the set is open. None when no column has that name.
  const CString* BoundValue(const CString& name);
  // The same into a caller's buffer of `size` bytes: the text is cut to fit, always terminated.
  int FindValue(const char* name, char* value, size_t size);
  int FindType(CString name, CString* type);
  // The value (and the name in capitals) of the column at a 0-based position; 0 past the last.
  int CurValue(int index, CString* value);
  int CurValNam(int index, CString* value, CString* name);
  // Puts a value into the column named: the stored names in capitals against `name` as given.
  int WriteValue(CString name, CString value);
  // The same with the stored names compared exactly as they are.
  int WriteValue(const char* name, const char* value);

  // 1 when InitColTabl bound a column of that bracketed name.
  int FindField(CString name);
  // 1 when the list holds the name, both compared in capitals.
  int FindList(CStringList* list, CString name);
  // 1 when the open result set has a column of that name (compared in capitals).
  int FindFieldRecordset(const char* name);
  // 1 when m_lstTabl holds exactly that name.
  int FindTabl(const char* name);
  // Appends the name of every data source of the machine to m_lstSource.
  void sourcetest();

  CStringList m_lstField;
  CStringList m_lstValue;
  CStringList m_lstTabl;
  CStringList m_lstSource;
  CStringList m_lstColumn;
  CStringList m_lstType;

 protected:
  // Binds the result columns as texts of at most maxLength characters of that ODBC type.
  void BindTextColumns(CFieldExchange* pFX, int maxLength, int columnType);
};
