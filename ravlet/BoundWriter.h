// The editor's writes to the network base: statements whose values are bound, never spliced, and
// the editor's texts from its language library with a fallback.
#pragma once

#include "Texts.h"

#include <charconv>
#include <functional>
#include <vector>

#include "ravlet/Resource.h"
#include "semvolt/BoundValues.h"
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
    m_values.push_back(AfxParamValue::Whole(v));
    return *this;
  }
  // A real number, bound as the number its fifteen significant digits give (as a text of them
  // read by the statement would be).
  BoundWriter& Dbl(double v) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 15).ptr;
    double rounded = v;
    std::from_chars(digits, end, rounded);
    m_values.push_back(AfxParamValue::Real(rounded));
    return *this;
  }
  BoundWriter& Txt(const CString& v) {
    m_texts.push_back(v);
    AfxParamValue p;  // its bytes are taken from m_texts when the statement runs
    p.length = m_texts.size() - 1;
    m_values.push_back(p);
    return *this;
  }
  bool Run(const CString& sql) {
    for (AfxParamValue& p : m_values)
      if (p.kind == AfxParamValue::kText) {
        const CString& t = m_texts[p.length];
        p = AfxParamValue::Text(t.GetString(), t.str().size());
      }
    const int r = ExecuteBoundValues(m_db, sql, m_values.data(), m_values.size());
    m_values.clear();
    m_texts.clear();
    if (r != 1) DebugRavlet(RavletText(IDS_WRITE_FAILED, "Ошибка при записи в таблицу ") + sql);
    return r == 1;
  }

 private:
  CDatabNet* m_db;
  std::vector<AfxParamValue> m_values;
  std::vector<CString> m_texts;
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
