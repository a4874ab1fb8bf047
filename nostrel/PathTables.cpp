// The tables of stored paths and traces and the reads of the calculation graph that the path
// functions make.
#include <cmath>
#include <map>

#include "Calc.h"
#include "nostrel/Paths.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

void GetPathTableName(CString& out, bool nameTable, int system, int regime, bool isPath) {
  out = isPath ? "path" : "trac";
  out += nameTable ? "nam" : "obj";
  if (IsRegimeCurrent(system, regime))
    out += "c";
  else if (nameTable)
    out += "e";
}

CPathName::CPathName(bool isPath, CDatabNet* db, int system, int regime, long person)
    : CRecordNet(db, ""), m_system(BYTE(system)), m_regime(BYTE(regime)), m_isPath(isPath ? 1 : 0), m_person(person) {
  m_nFields = IsSystemHeat(system) ? 5 : 4;
  if (person != -1) m_strFilter = "PERSON=" + Num(person);
}

CString CPathName::GetDefaultSQL() {
  CString table;
  GetPathTableName(table, true, m_system, m_regime, m_isPath != 0);
  return table;
}

void CPathName::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMPATH]", m_NUMPATH);
  RFX_Text(pFX, "[NAMEPATH]", m_NAMEPATH, 255);
  RFX_Byte(pFX, "[MODEPATH]", m_MODEPATH);
  RFX_Int(pFX, "[PERSON]", m_PERSON);
  if (IsSystemHeat(m_system)) RFX_Byte(pFX, "[flagb]", m_flagb);
}

double VOSPRAPATHEDGE::GetWeight(int criterion) const {
  switch (criterion) {
    case 1: return res;
    case 2: return hops;
    case 3: return LENGTH;
    default: return 100000.0;
  }
}

bool ReadVospraPath(CDatabNet* db, int system, int regime, int glcomp, std::vector<VOSPRAPATHEDGE>& out) {
  out.clear();
  CString cc = GetCC(system, regime);
  bool heat = IsSystemHeat(system);
  QueryRows rows;
  // A gas edge has no RES: its resistance is that of the component's pressure level, as the
  // solver takes it.
  CString res = "RES";
  if (system == 3 && HasTableColumn(db, "glcomp" + cc, "GASTYPE")) {
    if (!ReadRows(db, "SELECT GASTYPE FROM glcomp" + cc + " WHERE GLCOMP=" + Num(glcomp), rows)) return false;
    if (const char* zone = rows.empty() ? nullptr : GasZoneSuffix(int(AsLong(rows[0][0])))) res += zone;
  }
  CString sql = FormatNumbered(
      "SELECT glcomp%1!s!.GLCOMP, ledge%1!s!.NLEDGE, ledge%1!s!.LNODE, ledge%1!s!.ALNODE, lnode%1!s!.NUMNODE, "
      "ledge%1!s!.NBRANCH, ledge%1!s!.FLAGB, ledge%1!s!.%2!s!, ledge%1!s!.NLINE FROM (glcomp%1!s! INNER JOIN lnode%1!s! ON "
      "glcomp%1!s!.GLCOMP = lnode%1!s!.GLCOMP) INNER JOIN ledge%1!s! ON lnode%1!s!.LNODE = ledge%1!s!.LNODE "
      "WHERE glcomp%1!s!.GLCOMP=",
      cc.GetString(), res.GetString());
  if (!ReadRows(db, sql + Num(glcomp) + FormatNumbered(" ORDER BY glcomp%1!s!.GLCOMP, ledge%1!s!.NLEDGE", cc.GetString()),
                rows))
    return false;
  // The length of a line is the sum of its pipe sections (a branch may have several): those of its
  // pipe (TFB) in a heat network, of its line (NLINE) in a network of several lines.
  const bool multi = IsSystemMultiline(system);
  std::map<std::pair<long, long>, double> lengths;
  QueryRows sites;
  if (!ReadRows(db, "SELECT NBRANCH, TFB, LENGTH, NLINE FROM site", sites)) return false;
  for (auto& s : sites) lengths[{AsLong(s[0]), heat ? AsLong(s[1]) : multi ? AsLong(s[3]) : 0}] += AsReal(s[2]);
  // The network node of every calculation node of the component (an end node may start no edge).
  std::map<long, long> numnode;
  QueryRows nodes;
  if (!ReadRows(db, "SELECT LNODE, NUMNODE FROM lnode" + cc + " WHERE GLCOMP=" + Num(glcomp), nodes)) return false;
  for (auto& r : nodes) numnode[AsLong(r[0])] = r[1].IsEmpty() ? -1 : AsLong(r[1]);
  for (auto& r : rows) {
    VOSPRAPATHEDGE e;
    e.GLCOMP = int(AsLong(r[0]));
    e.NLEDGE = AsLong(r[1]);
    e.LNODE = AsLong(r[2]);
    e.ALNODE = AsLong(r[3]);
    e.NUMNODE = AsLong(r[4]);
    e.NBRANCH = r[5].IsEmpty() ? -1 : AsLong(r[5]);
    e.FLAGB = int(AsLong(r[6]));
    double res = AsReal(r[7]);
    switch (e.FLAGB) {
      case 3: case 7: case 14: case 15:  // consumers, third-line inner edges and sources are never passed
        e.res = e.hops = e.LENGTH = 100000.0;
        break;
      case 0: case 1: case 2: {  // pipe edges
        e.res = std::fabs(res);
        e.hops = 1.0;
        auto it = lengths.find({e.NBRANCH, heat ? long(e.FLAGB) : multi ? AsLong(r[8]) : 0});
        e.LENGTH = it == lengths.end() ? 0.0 : it->second;
        break;
      }
      default:
        e.res = e.hops = e.LENGTH = 0.0;
    }
    auto end = numnode.find(e.ALNODE);
    if (end != numnode.end()) e.ANUMNODE = end->second;
    out.push_back(e);
  }
  return true;
}

bool DeletePaths(CDatabNet* db, bool isPath, int system, int regime, const std::vector<long>& numbers) {
  if (numbers.empty()) return true;
  CString names, objects, list;
  GetPathTableName(names, true, system, regime, isPath);
  GetPathTableName(objects, false, system, regime, isPath);
  for (long n : numbers) list += (list.IsEmpty() ? "" : ",") + Num(n);
  // The name row and the object rows of a path go together or not at all.
  CalcTransaction transaction(db);
  if (db->ExecuteSQLNet("DELETE FROM " + objects + " WHERE NUMPATH IN (" + list + ")") != 1) return false;
  if (db->ExecuteSQLNet("DELETE FROM " + names + " WHERE NUMPATH IN (" + list + ")") != 1) return false;
  return transaction.Commit();
}
