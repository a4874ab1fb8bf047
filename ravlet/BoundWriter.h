// The editor's writes to the network base: statements whose values are bound, never spliced, and
// the editor's texts from its language library with a fallback.
#pragma once

#include "Texts.h"

#include <charconv>
#include <cmath>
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

// v rounded to fifteen significant digits: the number that printing it with fifteen digits and
// reading the text back gives (what the save stored when it sent reals as texts). Worked out with
// whole-number arithmetic where that is exact (about 1e-8 to 1e15, no tie to break); printed and
// read back elsewhere.
inline double RoundToFifteenDigits(double v) {
  auto printed = [v]() {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 15).ptr;
    double rounded = v;
    std::from_chars(digits, end, rounded);
    return rounded;
  };
  if (!std::isfinite(v) || v == 0) return printed();
  // Most of a scheme's reals are whole thousandths (points read from their "%.3f" texts): v is the
  // double nearest to such a number of at most fifteen digits, which is its fifteen-digit text.
  if (std::fabs(v) < 1e11) {
    const double thousandths = std::nearbyint(v * 1000);
    if (thousandths / 1000 == v) return v;
  }
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const double a = std::fabs(v);
  int exponent = 0;
  const double fraction = std::frexp(a, &exponent);  // a = fraction * 2^exponent, fraction in [0.5, 1)
  const auto mantissa = static_cast<unsigned long long>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;  // a = mantissa / 2^shift
  // The decimal exponent of the first digit, perhaps one off; corrected below.
  int first = static_cast<int>(std::floor(std::log10(a)));
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int scale = 14 - first;  // fifteen digits: round(a * 10^scale)
    if (scale < 0 || scale > 22 || shift <= 0 || shift >= 127) return printed();
    unsigned __int128 p10 = 1;
    for (int i = 0; i < scale; ++i) p10 *= 10;
    const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * p10;  // < 2^127
    unsigned __int128 whole = product >> shift;
    const unsigned __int128 rest = product - (whole << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    constexpr unsigned long long kLow = 100000000000000ULL, kHigh = 1000000000000000ULL;  // 1e14, 1e15
    if (whole < kLow) {
      --first;
      continue;
    }
    if (whole >= kHigh) {
      ++first;
      continue;
    }
    if (rest == half) return printed();  // a tie: left to the printer's own rule
    if (rest > half) ++whole;
    // Both the fifteen digits and the power of ten are exact doubles, so one division rounds
    // correctly, as reading their text does.
    const double r = static_cast<double>(static_cast<unsigned long long>(whole)) / kPow10[scale];
    return v < 0 ? -r : r;
  }
  return printed();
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
    m_values.push_back(AfxParamValue::Real(RoundToFifteenDigits(v)));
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

// Deletes the rows head selects (its own values bound by bindHead before each run) except those
// whose IDOBJ is kept (sorted, no repeats): one statement for each run of numbers between two
// kept ones.
template <class BindHead>
bool DeleteExceptKept(BoundWriter& w, const CString& head, const std::vector<int>& kept, BindHead&& bindHead) {
  for (size_t i = 0; i <= kept.size(); ++i) {
    bindHead(w);
    CString range;
    if (i > 0) range += " AND IDOBJ>?", w.Num(kept[i - 1]);
    if (i < kept.size()) range += " AND IDOBJ<?", w.Num(kept[i]);
    if (!w.Run(head + range)) return false;
  }
  return true;
}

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
