// The editor's writes to the network base: statements whose values are bound, never spliced, and
// the editor's texts from its language library with a fallback.
#pragma once

#include "Texts.h"

#include <charconv>
#include <functional>

#include "ravlet/Resource.h"
#include "semvolt/DatabNet.h"
#include "trosk/Trosk.h"
#include "ui/CWinApp.h"

namespace ravlet {

// A name that goes into a statement as it stands: letters, digits and underscores, not starting
// with a digit. Anything else could change what the statement does.
inline bool IsPlainIdentifier(const CString& name) {
  if (name.IsEmpty()) return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

// One statement with bound values: numbers as numbers, texts as texts; false when it failed (the
// base's layer has said why).
class BoundWriter {
 public:
  explicit BoundWriter(CDatabNet* db) : m_db(db) {}
  BoundWriter& Num(long long v) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    m_values.Add(CString(digits, int(end - digits)));
    m_numbers.Add(1);
    return *this;
  }
  // A real number, bound as the number its fifteen significant digits give (as a text of them
  // read by the statement would be).
  BoundWriter& Dbl(double v) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 15).ptr;
    m_values.Add(CString(digits, int(end - digits)));
    m_numbers.Add(kBoundReal);
    return *this;
  }
  BoundWriter& Txt(const CString& v) {
    m_values.Add(v);
    m_numbers.Add(0);
    return *this;
  }
  bool Run(const CString& sql) {
    const int r = m_db->ExecuteBoundNet(sql, m_values, m_numbers);
    m_values.RemoveAll();
    m_numbers.RemoveAll();
    if (r != 1) DebugRavlet(RavletText(IDS_WRITE_FAILED, "Ошибка при записи в таблицу ") + sql);
    return r == 1;
  }

 private:
  CDatabNet* m_db;
  CStringArray m_values;
  CArray<int, int> m_numbers;
};

// Runs the statements of write in one transaction of the base: committed when all succeed (true),
// else rolled back and failed said; noTransaction said when none can be begun.
inline bool InOneTransaction(CDatabNet* net, const char* noTransaction, const char* failed,
                             const std::function<bool(BoundWriter&)>& write) {
  if (!net || !net->BeginTrans()) {
    AfxMessageBox(noTransaction, MB_ICONEXCLAMATION);
    return false;
  }
  BoundWriter w(net);
  bool ok = false;
  try {
    ok = write(w) && net->CommitTrans() != FALSE;
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    if (net->IsInTransaction()) net->Rollback();
    AfxMessageBox(failed, MB_ICONSTOP);
  }
  return ok;
}

}  // namespace ravlet
