// Rows of a query read through typed columns.
#include "TypedRows.h"

#include <vector>

#include "db/CFieldExchange.h"
#include "semvolt/DatabNet.h"

// Reads a query into one variable per column, chosen by that column's letter, and steps through
// the rows once, forwards. Open has to succeed before Next gives a row, and Next has to come
// before the values are read, because the accessors only look at what the last fetch left in the
// slots. A slot's address is both the target bound in the field exchange and the key by which a
// column is tested for null, so both switches over the letters must agree.
class TypedRows::Recordset : public CRecordNet {
 public:
  Recordset(CDatabNet* db, const CString& sql, const char* kinds) : CRecordNet(db, sql), m_kinds(kinds) {
    size_t n = m_kinds.size();
    // Every column has a slot of each kind, so the addresses bound never move.
    m_longs.assign(n, 0);
    m_reals.assign(n, 0);
    m_texts.assign(n, CString());
    // Must equal the number of RFX calls in DoFieldExchange; kinds "LDT" gives 3.
    m_nFields = UINT(n);
  }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    for (size_t i = 0; i < m_kinds.size(); ++i) {
      CString name;
      name.Format("[c%zu]", i);
      switch (m_kinds[i]) {
        case 'L':
          RFX_Long(pFX, name, m_longs[i]);
          break;
        case 'D':
          RFX_Double(pFX, name, m_reals[i]);
          break;
        default:
          RFX_Text(pFX, name, m_texts[i], 255);
          break;
      }
    }
  }
  void* Slot(int i) {
    switch (m_kinds[size_t(i)]) {
      case 'L':
        return &m_longs[size_t(i)];
      case 'D':
        return &m_reals[size_t(i)];
      default:
        return &m_texts[size_t(i)];
    }
  }
  std::string m_kinds;
  std::vector<long> m_longs;
  std::vector<double> m_reals;
  std::vector<CString> m_texts;
};

TypedRows::TypedRows(CDatabNet* db, const CString& sql, const char* kinds)
    : m_rs(std::make_unique<Recordset>(db, sql, kinds)) {}

TypedRows::~TypedRows() {
  if (m_rs->IsOpen()) m_rs->Close();
}

bool TypedRows::Open() {
  // Lets a repeated Open begin again at the first row.
  m_started = false;
  return m_rs->OpenNet(m_rs->m_strTableOrSql, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1;
}

bool TypedRows::Next() {
  if (!m_rs->IsOpen()) return false;
  // Opening already stands on the first row, so the first call does not move. With two rows the
  // third call reaches the end, and later calls no longer move.
  if (m_started && !m_rs->IsEOF()) m_rs->MoveNext();
  m_started = true;
  return !m_rs->IsEOF();
}

bool TypedRows::IsNull(int column) const {
  return m_rs->IsFieldNull(m_rs->Slot(column)) != 0;
}

long TypedRows::Long(int column) const {
  return IsNull(column) ? 0 : m_rs->m_longs[size_t(column)];
}

double TypedRows::Real(int column) const {
  if (IsNull(column)) return 0;
  // A whole-number column read as a real keeps its value.
  return m_rs->m_kinds[size_t(column)] == 'L' ? double(m_rs->m_longs[size_t(column)]) : m_rs->m_reals[size_t(column)];
}

const CString& TypedRows::Text(int column) const {
  return m_rs->m_texts[size_t(column)];
}
