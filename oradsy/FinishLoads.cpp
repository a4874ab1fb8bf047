// A consumer's loads by their mode columns when its load form is finished (none, the actual or the
// greatest value, from the building, as entered, from the heat norms by the building's floors),
// and the heating and hot-water loads again when a building value changed before the write.
#include <cstdlib>

#include "FormRows.h"
#include "FinishText.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "ruvalk/Ruvalk.h"

namespace {

// Tells the user the reason and returns false, so a check can leave its method with one return
// statement. The other false results in the load methods, such as a failed read or calculation,
// show no message from here.
bool Refuse(UINT id) {
  AfxMessageBox(oradsy::FinText(id), MB_ICONEXCLAMATION);
  return false;
}


}  // namespace

// The load is norm * factor * count / 720, where the count is inhabitants for MODEHW and building
// area for MODEHEAT. With NORMW 7.2, KW 1 and 100 inhabitants it is 7.2 * 1 * 100 / 720 = 1.0. Any
// other mode field gives 0.
float CInpPaspDlg::CalcNormLoad(const std::vector<CString>& names, const std::vector<CString>& row,
                                CString modeField, int numInhab, long sqBuild) {
  CString norm, factor;
  float count = 0;
  if (modeField == "MODEHW") {
    norm = "NORMW";
    factor = "KW";
    count = static_cast<float>(numInhab);
  } else if (modeField == "MODEHEAT") {
    norm = "NORMH";
    factor = "KH";
    count = static_cast<float>(sqBuild);
  } else {
    return 0;
  }
  // A field the row lacks counts 0.
  auto value = [&](const CString& name) {
    // Names and values are paired by index, so the loop stops at the shorter of the two. The
    // comparison is case-sensitive, and the first matching column wins.
    for (size_t i = 0; i < names.size() && i < row.size(); ++i)
      if (names[i] == name) {
        CString v = row[i];
        v.TrimRight();
        // Text that does not start with a number reads as 0, which makes the whole product 0.
        return static_cast<float>(std::atof(v));
      }
    return 0.0f;
  };
  return value(norm) * value(factor) * count / 720.0f;
}

// False means no database or a failed read, and then *load is untouched. An empty norm table is
// still a success, with a load of 0.
bool CInpPaspDlg::ReadHeatNorm(CString modeField, float* load) {
  if (!m_pDBNet) return false;
  const CString source = oradsy::QuerySource("consHeatNorm");
  oradsy::Rows rows;
  std::vector<CString> names;
  CString sql;
  sql.Format(" WHERE numFloor=%ld", m_nNumFloor);
  if (!oradsy::ReadRows(m_pDBNet, "SELECT * FROM " + source + sql, 0, rows, &names)) return false;
  if (!rows.empty()) {
    *load = CalcNormLoad(names, rows[0], modeField, m_nNumInhab, m_nSqBuild);
    return true;
  }
  // No row of exactly that many floors: the row of the most floors not above the building's, else
  // the first.
  rows.clear();
  names.clear();
  if (!oradsy::ReadRows(m_pDBNet, "SELECT * FROM " + source + " ORDER BY NUMFLOOR", 0, rows, &names)) return false;
  if (rows.empty()) {
    *load = 0;
    return true;
  }
  int floorCol = -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == "NUMFLOOR") floorCol = static_cast<int>(i);
  // Relies on the ascending order of the query. With rows for 2, 5 and 9 floors and a building of
  // 7, the scan stops at index 2 and the step back picks the row for 5. A building of 1 stops at
  // index 0 and keeps the row for 2; one of 12 runs off the end and steps back to 9. The floorCol
  // test comes first so that a missing column is never used as an index.
  size_t at = 0;
  while (at < rows.size() && (floorCol < 0 || std::atol(rows[at][floorCol]) <= m_nNumFloor)) ++at;
  if (at > 0) --at;
  *load = CalcNormLoad(names, rows[at], modeField, m_nNumInhab, m_nSqBuild);
  return true;
}

// Works on the first column whose name contains MODE, and its value selects the source of the
// load. True covers both a load that was set and a case with nothing to do, such as mode 4, an
// unlisted mode column or an unknown mode value. False means the user was refused or a calculation
// or read failed.
bool CInpPaspDlg::CalcLoadsByMode(CString table) {
  int modeCol = -1;
  for (int i = 0; i < m_nColCount && modeCol < 0; ++i)
    if (m_asColName[i].Find("MODE") >= 0) modeCol = i;
  if (modeCol < 0) return true;
  const CString mode = m_asColVal[modeCol], modeField = m_asColName[modeCol];
  if (mode == "4") return true;
  const struct {
    const char* mode;
    const char* load;
  } loads[] = {{"MODEHEAT", "LOADH"}, {"MODEHW", "LOADHW"}, {"MODEV", "LOADV"}, {"MODEC", "LOADC"}, {"MODET", "LOADT"}};
  CString loadField;
  for (const auto& l : loads)
    if (modeField == l.mode) loadField = l.load;
  if (loadField.IsEmpty()) return true;
  int factCol = -1, maxCol = -1;
  // These two modes look up their value columns by exact name. The other modes search by name
  // part, and as the loop has no break, the last column containing FACT or MAX is the one used.
  if (modeField == "MODEC" || modeField == "MODET") {
    factCol = FindCol(modeField == "MODEC" ? "QHCFACT" : "QHTFACT");
    maxCol = FindCol(modeField == "MODEC" ? "QHCMAX" : "QHTMAX");
  } else {
    for (int i = 0; i < m_nColCount; ++i) {
      if (m_asColName[i].Find("FACT") >= 0) factCol = i;
      if (m_asColName[i].Find("MAX") >= 0) maxCol = i;
    }
  }
  // Consulted only in mode 3; modes 0, 1, 2 and 5 write the load whatever it says.
  const bool given = (m_nCodHPost == 1 || m_nCodHPost == 2) && m_nCodGivLoad == 2;
  if (mode == "0") {
    SetFieldVal(table, loadField, "0.0", 0);
    return true;
  }
  if (mode == "1" || mode == "2") {
    const int k = mode == "1" ? factCol : maxCol;
    // A form without the value column leaves the load as it is.
    if (k < 0) return true;
    const int unit = m_anColUnit[k];
    // The range test must precede the array read. A unit of 0 or less, one of 120 or more, or a
    // stored coefficient of 0 leaves the value unscaled.
    const double coef = unit > 0 && unit < 120 && m_afMeasCoef[unit] != 0 ? oradsy::UnitFactor(m_afMeasCoef[unit]) : 1.0;
    m_strLoadText = oradsy::ExactNumber(coef * std::atof(m_asColVal[k]));
    SetFieldVal(table, loadField, m_strLoadText, 0);
    return true;
  }
  if (mode == "3") {
    CString text;
    if (modeField == "MODEHEAT") {
      // The building values are required even when the load is given and no calculation follows.
      if (m_fVolBuild == 0) return Refuse(IDS_OR_FIN_NO_VOLUME);
      if (m_nCodFunc == 0) return Refuse(IDS_OR_FIN_NO_FUNC);
      if (!given) {
        // Only a result of 1 counts as success; on any other the method leaves before the load
        // field is written.
        if (CalcLdh(m_pDBNet, m_pDBCity, m_fVolBuild, m_nYearBuild, m_nCodFunc, &m_fLoadH) != 1) return false;
        text = oradsy::FinNumber("%f", m_fLoadH);
      }
    } else if (modeField == "MODEHW") {
      if (m_nNumInhab == 0) return Refuse(IDS_OR_FIN_NO_INHAB);
      if (!given) {
        if (CalcLdhw(m_pDBNet, m_pDBCity, m_nNumInhab, &m_fLoadHw) != 1) return false;
        text = oradsy::FinNumber("%f", m_fLoadHw);
      }
    }
    // Given loads (a heat post's) are never taken from the building: the entered load stays.
    const bool building = modeField == "MODEHEAT" || modeField == "MODEHW";
    if (!(given && building)) SetFieldVal(table, loadField, text, 0);
    return true;
  }
  if (mode == "5") {
    // Negative answers from both lookups mean the norms exist neither as a table nor as a query.
    // The null test has to come first, since the lookups go through the pointer.
    if (!m_pDBNet || (m_pDBNet->isTable("consHeatNorm") < 0 && m_pDBNet->isQuery("consHeatNorm") < 0))
      return Refuse(IDS_OR_FIN_NO_NORMS);
    if (m_nNumFloor == 0) return Refuse(IDS_OR_FIN_NO_FLOORS);
    // Without these checks a zero area or head count would pass through the product and be written
    // as a load of 0 instead of being reported.
    if (modeField == "MODEHEAT" && m_nSqBuild == 0) return Refuse(IDS_OR_FIN_NO_SQUARE);
    if (modeField == "MODEHW" && m_nNumInhab == 0) return Refuse(IDS_OR_FIN_NO_INHAB);
    float load = 0;
    if (!ReadHeatNorm(modeField, &load)) return false;
    SetFieldVal(table, loadField, oradsy::FinNumber("%f", load), 0);
  }
  return true;
}

// Recalculates from the one building field that changed, using the stored heating and hot-water
// modes instead of the form's mode columns, and writes to the consumer table. A field that no
// current mode depends on changes nothing and returns true.
bool CInpPaspDlg::CalcBuildLoads(CString field) {
  const bool given = (m_nCodHPost == 1 || m_nCodHPost == 2) && m_nCodGivLoad == 2;
  if (m_nModeHeat == 3 && field == "VOLBUILD") {
    if (m_fVolBuild == 0) return Refuse(IDS_OR_FIN_NO_VOLUME);
    if (m_nCodFunc == 0) return Refuse(IDS_OR_FIN_NO_FUNC);
    if (!given) {
      if (CalcLdh(m_pDBNet, m_pDBCity, m_fVolBuild, m_nYearBuild, m_nCodFunc, &m_fLoadH) != 1) return false;
      SetFieldVal("consumer", "LOADH", oradsy::FinNumber("%f", m_fLoadH), 0);
    }
  }
  // The same field serves mode 3 here and mode 5 below; the mode holds one value, so only one of
  // the two paths runs for a change of NUMINHAB.
  if (m_nModeHw == 3 && field == "NUMINHAB") {
    if (m_nNumInhab == 0) return Refuse(IDS_OR_FIN_NO_INHAB);
    if (!given) {
      if (CalcLdhw(m_pDBNet, m_pDBCity, m_nNumInhab, &m_fLoadHw) != 1) return false;
      SetFieldVal("consumer", "LOADHW", oradsy::FinNumber("%f", m_fLoadHw), 0);
    }
  }
  const bool floors = field == "NUMFLOOR" && (m_nModeHeat == 5 || m_nModeHw == 5);
  const bool square = field == "SQBUILD" && m_nModeHeat == 5;
  const bool people = field == "NUMINHAB" && m_nModeHw == 5;
  if (floors || square || people) {
    if (!m_pDBNet || (m_pDBNet->isTable("consHeatNorm") < 0 && m_pDBNet->isQuery("consHeatNorm") < 0))
      return Refuse(IDS_OR_FIN_NO_NORMS);
    // Each check applies only to the field that changed.
    if (floors && m_nNumFloor == 0) return Refuse(IDS_OR_FIN_NO_FLOORS);
    if (square && m_nSqBuild == 0) return Refuse(IDS_OR_FIN_NO_SQUARE);
    if (people && m_nNumInhab == 0) return Refuse(IDS_OR_FIN_NO_INHAB);
    const CString modeField = people ? "MODEHW" : "MODEHEAT", loadField = people ? "LOADHW" : "LOADH";
    float load = 0;
    if (!ReadHeatNorm(modeField, &load)) return false;
    SetFieldVal("consumer", loadField, oradsy::FinNumber("%f", load), 0);
    if (floors) {
      if (!ReadHeatNorm("MODEHW", &load)) return false;
      SetFieldVal("consumer", "LOADHW", oradsy::FinNumber("%f", load), 0);
    }
  }
  return true;
}
