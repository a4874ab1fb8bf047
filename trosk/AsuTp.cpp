// Process-control values: the one set-up of the configuration (settings, measurement types, key
// fields, the value base and its table) and the look-ups of a window's value, colours and format.
// Names that come from tables (key fields) are used only when they are columns of the value table,
// and key values reach the value table as bound parameters, never as SQL text.
#include "trosk/AsuTp.h"

#include <cctype>
#include <cstdlib>

#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "system/Profile.h"
#include "tolvar/StringRc.h"
#include "trosk/AsuRecordsets.h"
#include "trosk/Recordsets.h"
#include "trosk/Resource.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"
#include "ui/CWinApp.h"

// ---- records

CParamAsuSet& CParamAsuSet::operator=(const CParamAsuSet& other) {
  if (this == &other) return *this;
  m_crBack = other.m_crBack;
  m_crText = other.m_crText;
  m_strFormat = other.m_strFormat;
  m_strName = other.m_strName;
  m_strText = other.m_strText;
  m_nTypPar = other.m_nTypPar;
  for (int i = 0; i < kKeys; ++i) m_strKey[i] = other.m_strKey[i];
  m_nIdObj = other.m_nIdObj;
  return *this;
}

bool CParamAsuSet::operator==(CParamAsuSet other) const {
  if (m_crBack != other.m_crBack || m_crText != other.m_crText || m_strFormat != other.m_strFormat ||
      m_strName != other.m_strName || m_strText != other.m_strText || m_nTypPar != other.m_nTypPar ||
      m_nIdObj != other.m_nIdObj)
    return false;
  for (int i = 0; i < kKeys; ++i)
    if (m_strKey[i] != other.m_strKey[i]) return false;
  return true;
}

AsuTpState& AsuTp() {
  static AsuTpState state;
  return state;
}

namespace {

BYTE& Enabled() {
  return trosk::State().asuTp;
}

bool HasParamTable() {
  CDatabNet* net = GetCurDB(CBS_NET);
  return net && net->isTable("PARAMASU") >= 0;
}

// The imitation interval's ends, from the working folder's AsuTpImitation.ini.
double ImitationValue(const char* key) {
  char buf[256] = "";
  GetPrivateProfileString("Imitation", key, "0.0", buf, sizeof buf, "./AsuTpImitation.ini");
  return std::atof(buf);
}

}  // namespace

bool InitAsuTp() {
  AsuTpState& s = AsuTp();
  s.done = true;
  int asutp = 0;
  GetKeyValue(-1, "GENGEN", "ASUTP", 0, asutp);
  Enabled() = asutp != 0 ? 1 : 0;
  GetKeyValue(-1, "GENGEN", "TABLEASU", CString(), s.table);
  GetKeyValue(-1, "GENGEN", "VALTPASU", CString(), s.valueColumn);
  s.table.Trim();
  s.valueColumn.Trim();
  if (s.table.IsEmpty() || s.valueColumn.IsEmpty()) {
    Enabled() = 0;
    return true;
  }
  // The measurement types: their list, or process control goes off silently.
  s.types.clear();
  {
    CTypeMeas2 types(GetCurDB(CBS_META));
    if (types.OpenNet(types.GetDefaultSQL(), CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) {
      Enabled() = 0;
      return false;
    }
    for (; !types.IsEOF(); types.MoveNext()) {
      CAsuTpSet t;
      t.m_strName = types.m_ClassValue;
      t.m_nTypPar = types.m_TYPPAR;
      t.m_nTypMeas = types.m_TYPMEAS;
      t.m_strSignMeas = types.m_SIGNMEAS;
      t.m_strPictMeas = types.m_PICTMEAS;
      s.types.push_back(t);
    }
    types.Close();
    if (s.types.empty()) {
      Enabled() = 0;
      return false;
    }
  }
  if (!HasParamTable()) {
    if (Enabled()) AfxMessageBox(CStringRc(IDS_TROSK_NO_PARAMASU), MB_ICONEXCLAMATION);
    Enabled() = 0;
    return false;
  }
  s.keyCount = s.fieldCount = 0;
  s.keyTemplate.Empty();
  {
    CKeyFieldParamASU keys(GetCurDB(CBS_CITY));
    if (keys.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
    if (keys.IsEOF()) {
      keys.Close();
      AfxMessageBox(CStringRc(IDS_TROSK_NO_KEY_FIELD), MB_ICONEXCLAMATION);
      return false;
    }
    for (int i = 0; !keys.IsEOF(); keys.MoveNext(), ++i) {
      if (keys.m_IsKey && s.keyCount < 5) {
        CString field = keys.m_FieldKey;
        field.Trim();
        if (s.keyCount > 0) s.keyTemplate += " AND ";
        s.keyTemplate += field + "=%ld";
        s.keyNames[s.keyCount] = field;
        s.keyPos[s.keyCount++] = i;
      }
      ++s.fieldCount;
    }
    keys.Close();
  }
  if (s.keyCount == 0) {
    AfxMessageBox(CStringRc(IDS_TROSK_NO_KEY_FIELD), MB_ICONEXCLAMATION);
    return false;
  }
  if (s.fieldCount > 5) {
    AfxMessageBox(CStringRc(IDS_TROSK_TOO_MANY_KEYS), MB_OK);
    Enabled() = 0;
    return false;
  }
  if (Enabled()) {
    if (!s.db) s.db = new CDatabNet;
    if (!s.db->IsOpen()) s.db->OpenNet(GetPath(CBS_LINK11), 1);
  }
  CString upper = s.table;
  upper.MakeUpper();
  if (!s.db || !s.db->IsOpen() ||
      (s.db->isTable(upper) < 0 && s.db->isQuery(upper) < 0 && s.db->isLinked(upper) < 0)) {
    CString text = CStringRc(IDS_TROSK_NO_VALUE_TABLE);
    text.Replace("%s", s.table);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    Enabled() = 0;
    return false;
  }
  Enabled() = 1;
  s.intervalBegin = ImitationValue("IntervalBegin");
  s.intervalEnd = ImitationValue("IntervalEnd");
  std::srand(unsigned(int(s.intervalEnd - s.intervalBegin)));
  return true;
}

CString AsuFormatPattern(const CString& format) {
  // Digits, then at most one point with digits after it; widths of at most three digits each.
  const char* p = format.GetString();
  int before = 0, after = -1;
  for (; *p && std::isdigit(static_cast<unsigned char>(*p)); ++p) ++before;
  if (*p == '.') {
    after = 0;
    for (++p; *p && std::isdigit(static_cast<unsigned char>(*p)); ++p) ++after;
  }
  const bool valid = !*p && before <= 3 && after <= 3 && (before > 0 || after > 0) && after != 0;
  return valid ? "%" + format + "f" : CString("%f");
}

namespace {

// The filter of one window's ParamASU row; an order of 0 or more (a consumer's scheme) keeps to the
// rows of that order number where the table has the column NUMORDER, as the editor writes them.
void SetWindowFilter(CParamASU& row, long numnode, int idobj, int vidobj, int sxem, int order) {
  row.m_strFilter.Format("NUMNODE=%ld AND IDOBJ=%d AND VIDOBJ=%d AND SXEM=%d", numnode, idobj, vidobj, sxem);
  if (order >= 0 && row.isField("NUMORDER") >= 0) row.m_strFilter.AppendFormat(" AND NUMORDER=%d", order);
}

// The window's ParamASU row without key columns: false when the table, the open or the row fails.
template <class Read>
bool ReadWindow(long numnode, int idobj, int vidobj, int sxem, int order, Read read) {
  if (!HasParamTable()) return false;
  CParamASU row(GetCurDB(CBS_NET), 0);
  SetWindowFilter(row, numnode, idobj, vidobj, sxem, order);
  if (row.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE) != 1) return false;
  const bool found = !row.IsEOF();
  if (found) read(row);
  row.Close();
  return found;
}

// The value table's recordset with key parameters: each key column checked against the table's
// columns, each key value bound as a whole number (a value that is no whole number, which the
// value table's keys never are, matches no row).
class CBoundAsuValue : public CTableAsu {
 public:
  CBoundAsuValue(CDatabNet* db, CString table) : CTableAsu(db, table, 0) {}
  // Adds the term "column=?" for a value; false when the table has no such column or the value is
  // no whole number.
  bool AddKey(CString column, CString value) {
    column.Trim();
    value.Trim();
    char* end = nullptr;
    const long number = std::strtol(value.GetString(), &end, 10);
    if (column.IsEmpty() || isField(column) < 0 || value.IsEmpty() || !end || *end) return false;
    if (!m_strFilter.IsEmpty()) m_strFilter += " AND ";
    m_strFilter += "[" + column + "]=?";
    m_keys.push_back(number);
    m_nParams = UINT(m_keys.size());
    return true;
  }
  void DoFieldExchange(CFieldExchange* pFX) override {
    CTableAsu::DoFieldExchange(pFX);
    if (m_keys.empty()) return;
    pFX->SetFieldType(CFieldExchange::param);
    for (size_t i = 0; i < m_keys.size(); ++i) {
      CString name;
      name.Format("[K%d]", int(i + 1));
      RFX_Long(pFX, name, m_keys[i]);
    }
  }

 private:
  std::vector<long> m_keys;
};

}  // namespace

CString GetAsuFormat(long numnode, int idobj, int vidobj, int sxem, int order) {
  CString format;
  ReadWindow(numnode, idobj, vidobj, sxem, order, [&](CParamASU& r) { format = r.m_Format; });
  return format;
}

COLORREF GetAsuBkColor(long numnode, int idobj, int vidobj, int sxem, int order) {
  COLORREF c = 0xC0C0C0;
  ReadWindow(numnode, idobj, vidobj, sxem, order, [&](CParamASU& r) { c = COLORREF(r.m_BGColor); });
  return c;
}

COLORREF GetAsuTextColor(long numnode, int idobj, int vidobj, int sxem, int order) {
  COLORREF c = 0;
  ReadWindow(numnode, idobj, vidobj, sxem, order, [&](CParamASU& r) { c = COLORREF(r.m_TextColor); });
  return c;
}

namespace {

// The key fields of the value table (the KeyFieldParamASU rows that are keys): their columns and
// their rows' places, at most five.
struct AsuKeyFields {
  CString names[5];
  int positions[5] = {};
  int count = 0;
};

// False when the key-field table cannot be read.
bool ReadKeyFields(AsuKeyFields& k) {
  CKeyFieldParamASU keys(GetCurDB(CBS_CITY));
  if (keys.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  for (int i = 0; !keys.IsEOF() && k.count < 5; keys.MoveNext(), ++i)
    if (keys.m_IsKey) {
      k.names[k.count] = keys.m_FieldKey;
      k.positions[k.count++] = i;
    }
  keys.Close();
  return true;
}

// The value text of a window with the key fields read.
CString ValueText(const AsuKeyFields& keys, long numnode, int idobj, int vidobj, int sxem, int order) {
  // The window's row gives its keys and its format at once.
  CString values[5], pattern;
  {
    CParamASU row(GetCurDB(CBS_NET), keys.positions[keys.count - 1] + 1);
    SetWindowFilter(row, numnode, idobj, vidobj, sxem, order);
    if (row.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE) != 1) return CString();
    if (row.IsEOF()) {
      row.Close();
      return "  ";
    }
    for (int k = 0; k < keys.count; ++k) values[k] = row.m_FieldKey[keys.positions[k]];
    pattern = AsuFormatPattern(row.m_Format);
    row.Close();
  }
  AsuTpState& s = AsuTp();
  if (!s.db || !s.db->IsOpen()) return CString();
  CBoundAsuValue value(s.db, "[" + s.table + "]");
  for (int k = 0; k < keys.count; ++k)
    if (!value.AddKey(keys.names[k], values[k])) return CString();
  if (value.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return CString();
  CString text;
  // A row without a value (null) shows nothing, as a missing row does, not a measured 0.
  if (!value.IsEOF() && !value.IsFieldNull(&value.m_dValue)) text.Format(pattern.GetString(), value.m_dValue);
  value.Close();
  return text;
}

}  // namespace

std::vector<CString> AsuValueTexts(long numnode, const std::vector<int>& idobjs, int vidobj, int sxem,
                                   int order) {
  std::vector<CString> texts(idobjs.size(), CString("  "));
  if (!Enabled() || !HasParamTable() || idobjs.empty()) return texts;
  AsuKeyFields keys;
  if (!ReadKeyFields(keys)) return std::vector<CString>(idobjs.size());
  if (keys.count == 0) {
    AfxMessageBox(CStringRc(IDS_TROSK_NO_KEY_FIELD), MB_ICONEXCLAMATION);
    return std::vector<CString>(idobjs.size());
  }
  for (size_t i = 0; i < idobjs.size(); ++i) texts[i] = ValueText(keys, numnode, idobjs[i], vidobj, sxem, order);
  return texts;
}

CString GetAsuValueText(long numnode, int idobj, int vidobj, int sxem, int order) {
  return AsuValueTexts(numnode, {idobj}, vidobj, sxem, order).front();
}

CString AsuValueText(long numnode, int idobj, int vidobj, BYTE sxem, int order) {
  return GetAsuValueText(numnode, idobj, vidobj, sxem, order);
}
