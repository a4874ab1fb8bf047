// The classifier lists of the node-structure editor and the decoders of stored curves and outlines.
#include "pelkad/Classifiers.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "OpenForward.h"
#include "pelkad/WorkingSet.h"
#include "semvolt/MapTables.h"

// ---- equipment kinds

Tb_dseq::Tb_dseq(CDatabNet* db, CString table) : CRecordNet(db, table) {
  m_nDefaultType = CRecordset::snapshot;
  // The field count must equal the number of RFX calls in DoFieldExchange, so it grows to 5 only
  // when the table has an INSTRUCT column.
  m_nFields = 4;
  m_nInstructField = isField("INSTRUCT");
  if (m_nInstructField >= 0) ++m_nFields;
}

CString Tb_dseq::GetDefaultSQL() {
  return "[DESEQUIP]";
}

void Tb_dseq::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  RFX_Text(pFX, "[NAMWHAT]", m_NAMWHAT, 255);
  RFX_Text(pFX, "[DATANAME]", m_DATANAME, 255);
  RFX_Byte(pFX, "[NUMSYMB]", m_NUMSYMB);
  if (m_nInstructField >= 0) RFX_Byte(pFX, "[INSTRUCT]", m_INSTRUCT);
}

// Appends each kind to four parallel lists, where one index means one kind, and returns NUMSYMB of
// the default kind. The result stays 3 if the table does not open or has no row for that kind. The
// default kind is 1 when there is a diameter field (index 0 or above), otherwise 80.
int Tb_dseq::LoadKinds(int diamField, EdgeListChoices* lists) {
  const int defaultKind = diamField >= 0 ? 1 : 80;
  if (m_nInstructField >= 0)
    m_strFilter = "INSTRUCT>0";
  else
    m_strFilter.Format("WHATEQ=%d", defaultKind);
  int result = 3;
  if (OpenForward(*this) != 1) return result;
  for (; !IsEOF(); MoveNext()) {
    lists->m_arKindCodes.Add(m_WHATEQ);
    lists->m_arKindDataNames.Add(m_DATANAME);
    lists->m_arKindNames.Add(m_NAMWHAT);
    lists->m_arKindNameLens.Add(m_NUMSYMB);
    if (m_WHATEQ == defaultKind) result = m_NUMSYMB;
    if (m_WHATEQ == 10) lists->m_bPumpTable = 1;
    if (m_WHATEQ == 41) lists->m_bRegulTable = 1;
  }
  Close();
  return result;
}

// ---- states

Tb_eqst::Tb_eqst(CDatabNet* db, CString table, int instructField)
    : CRecordNet(db, table), m_nWhatEqField(instructField) {
  m_nDefaultType = CRecordset::snapshot;
  m_strSort = "eqstate.NECCOND,STATE";
  m_strSelect = "SELECT eqstate.NECCOND, eqstate.STATE, eqstate.NSTATE";
  if (m_nWhatEqField >= 0) {
    m_nFields = 4;
    // The join repeats a state for every equipment kind that shares its NECCOND, so each row
    // carries one kind. The column order here must follow DoFieldExchange.
    m_strSelect += ", desequip.WHATEQ FROM eqstate INNER JOIN desequip ON eqstate.NECCOND = desequip.NECCOND";
  } else {
    m_nFields = 3;
    m_strSelect += " FROM eqstate";
  }
}

CString Tb_eqst::GetDefaultSQL() {
  return "[EQSTATE]";
}

void Tb_eqst::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[NECCOND]", m_NECCOND);
  RFX_Byte(pFX, "[STATE]", m_STATE);
  RFX_Text(pFX, "[NSTATE]", m_NSTATE, 255);
  if (m_nWhatEqField >= 0) RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
}

// Returns the length of the state list, including entries it held before the call, or -1 if the
// query does not open.
int Tb_eqst::LoadStates(EdgeListChoices* lists) {
  if (OpenForward(*this, m_strSelect) != 1) return -1;
  for (; !IsEOF(); MoveNext()) {
    lists->m_arStateCodes.Add(m_STATE);
    lists->m_arStateNames.Add(m_NSTATE);
    int kind = 0;
    if (m_nWhatEqField >= 0)
      kind = m_WHATEQ;
    else if (m_NECCOND == 1)
      kind = lists->m_nDiamField <= -1 ? 80 : 1;
    lists->m_arStateKinds.Add(kind);
  }
  Close();
  return int(lists->m_arStateCodes.GetSize());
}

// ---- sub-layers

Tb_subl::Tb_subl(CDatabNet* db, CString table) : CRecordNet(db, table) {
  m_nDefaultType = CRecordset::snapshot;
  m_nFields = 3;
}

CString Tb_subl::GetDefaultSQL() {
  return "[SUBLAY]";
}

void Tb_subl::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[DLEVEL]", m_DLEVEL);
  RFX_Byte(pFX, "[CODLAY]", m_CODLAY);
  RFX_Text(pFX, "[NAMELEV]", m_NAMELEV, 255);
}

// Writes each name at the index of its level, so m_aLevelNames must already be as long as
// m_aLevels. If a level occurs twice in the set, only its first place is named.
int Tb_subl::LoadLevelNames(Qu_seled* ws) {
  if (OpenForward(*this) != 1) return -1;
  int named = 0;
  for (; !IsEOF(); MoveNext())
    for (INT_PTR i = 0; i < ws->m_aLevels.GetSize(); ++i)
      if (ws->m_aLevels[i] == m_DLEVEL) {
        ws->m_aLevelNames[i] = m_NAMELEV;
        ++named;
        break;
      }
  Close();
  // One less than the number of matches: three named levels return 2, and none returns -1, the
  // same as a failed open.
  return named - 1;
}

// ---- classifier values

Tb_globnm::Tb_globnm(CDatabNet* db, CString table) : CRecordNet(db, table) {
  m_nDefaultType = CRecordset::snapshot;
  m_nFields = 3;
  m_strFilter = "CLASSID=28";
}

CString Tb_globnm::GetDefaultSQL() {
  return "[MetaGlobNam]";
}

void Tb_globnm::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[ClassID]", m_ClassID);
  RFX_Byte(pFX, "[ClassValueID]", m_ClassValueID);
  RFX_Text(pFX, "[ClassValue]", m_ClassValue, 255);
}

// Returns the row position of value 14, or -1 if it is absent or the table does not open. Rows are
// counted from 0 here, so the position is also a list index only if the lists were empty before.
int Tb_globnm::LoadClassValues(EdgeListChoices* lists) {
  if (OpenForward(*this) != 1) return -1;
  int result = -1;
  for (int at = 0; !IsEOF(); MoveNext(), ++at) {
    if (m_ClassValueID == 14) result = at;
    lists->m_arClassIds.Add(m_ClassValueID);
    lists->m_arClassNames.Add(m_ClassValue);
  }
  Close();
  return result;
}

// ---- decoders

int ParsePairList(CString text, CArray<float, float>& first, CArray<float, float>& second) {
  // Splits at blanks, then each piece at its first semicolon: "1.5;20 3;40" gives 1.5 and 3 in
  // first, 20 and 40 in second. Pieces without a semicolon are skipped, including the empty ones
  // between double blanks, so both arrays keep equal length. Text that is not a number becomes 0,
  // as atof returns.
  first.RemoveAll();
  second.RemoveAll();
  const std::string s((const char*)text);
  size_t start = s.find_first_not_of(' ');
  while (start != std::string::npos && start < s.size()) {
    const size_t blank = s.find(' ', start);
    const std::string token = s.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    const size_t semi = token.find(';');
    if (semi != std::string::npos) {
      first.Add(float(atof(token.substr(0, semi).c_str())));
      second.Add(float(atof(token.substr(semi + 1).c_str())));
    }
    start = blank == std::string::npos ? blank : blank + 1;
  }
  return int(first.GetSize());
}

int UnpackPointPairs(const CByteArray& bytes, CArray<float, float>& first, CArray<float, float>& second) {
  first.RemoveAll();
  second.RemoveAll();
  // Eight bytes make one pair and an incomplete tail is dropped: 20 bytes give 2 pairs, and only
  // the first 16 bytes are passed on.
  const int count = int(bytes.GetSize() / 8);
  if (count == 0) return 0;
  CByteArray whole;
  whole.SetSize(INT_PTR(count) * 8);
  for (INT_PTR i = 0; i < whole.GetSize(); ++i) whole[i] = bytes[i];
  CArray<CPoint, CPoint&> points;
  points.SetSize(count);
  DivXYB(1.0, whole, count, &points, false, 0, 0);
  for (int i = 0; i < count; ++i) {
    // The decoded coordinates are integers in thousandths, so 1500 becomes 1.5.
    first.Add(float(points[i].x * 0.001));
    second.Add(float(points[i].y * 0.001));
  }
  return count;
}

// Linear and not clamped: between (0, 20) and (10, 40), x = 5 gives 30 and x = 15 gives 50.
float Interpolate(float x0, float x1, float y0, float y1, float x) {
  const float d = x1 - x0;
  // Equal or reversed ends return y0, which also avoids a division by zero; written as a negation
  // so that a NaN difference takes this way too.
  if (!(d > 0)) return y0;
  return y0 + (y1 - y0) / d * (x - x0);
}
