// Messages of the calculation per component and the names of components.
#include "Calc.h"
#include "res/resource.h"
#include "tolvar/StrFunc.h"

namespace {

// A text column read for its declared width (no row is fetched).
class CColumnWidth : public CRecordNet {
 public:
  CColumnWidth(CDatabNet* db, const CString& table, const CString& column)
      : CRecordNet(db, ""), m_table(table), m_column("[" + column + "]") {
    m_nFields = 1;
    m_strFilter = "1=0";
  }
  CString GetDefaultSQL() override { return m_table; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, m_column, m_value, 255);
  }
  CString m_table, m_column, m_value;
};

// The declared width of a text column; `fallback` when the driver gives none, -1 when the table
// cannot be read.
long ColumnWidth(CDatabNet* db, const CString& table, const CString& column, long fallback) {
  CColumnWidth rs(db, table, column);
  if (sOpen(&rs, 1) != 1) return -1;
  CODBCFieldInfo info;
  rs.GetODBCFieldInfo(short(0), info);
  rs.Close();
  return info.m_nPrecision > 0 ? long(info.m_nPrecision) : fallback;
}

}  // namespace

bool IsVospProTable(CDatabNet* db, unsigned char system, unsigned char regime) {
  // Older bases without the message table run without it.
  CString table = "vosppro" + GetCC(system, regime);
  return db && (IsTable(db, table, "TABLE") || db->isLinked(table) >= 0);
}

bool AddVospPro(CDatabNet* db, unsigned char system, unsigned char regime, int glcomp, unsigned char type,
                unsigned char level, CString text) {
  if (!IsVospProTable(db, system, regime)) return false;
  CString table = "vosppro" + GetCC(system, regime);
  // A text longer than the column keeps its beginning.
  long width = ColumnWidth(db, table, "MESSAGE", 255);
  if (width < 0) return false;
  if (text.GetLength() > width) text = text.Left(int(width));
  CStringArray values;
  CArray<int, int> asNumber;
  values.Add(Num(glcomp));
  asNumber.Add(1);
  values.Add(Num(level));
  asNumber.Add(1);
  values.Add(Num(type));
  asNumber.Add(1);
  values.Add(text);
  asNumber.Add(0);
  return db->ExecuteBoundNet("INSERT INTO " + table + " (GLCOMP, MESSLEV, MESSTYPE, MESSAGE) VALUES (?, ?, ?, ?)",
                             values, asNumber) == 1;
}

bool DelVospPro(CDatabNet* db, unsigned char system, unsigned char regime, int glcomp) {
  if (!IsVospProTable(db, system, regime)) return false;
  CString table = "vosppro" + GetCC(system, regime);
  CString sql = "DELETE FROM " + table;
  if (glcomp > 0) sql += " WHERE GLCOMP=" + Num(glcomp);
  return ExecForm(db, sql);
}

int FillCompNames(CDatabNet* db, int system, int regime, int maxComp, int glcomp) {
  CString cc = GetCC(system, regime);
  const char* c = cc.GetString();
  QueryRows sources, shared, comps;
  // Sources of the components fed by one, and for the others their nodes with the node's number
  // when it lies in another component too. Both read the variant's own nodes, in a defined order
  // (the sources by number), so that a name lists them alike on every engine.
  if (!ReadRows(db,
                FormatNumbered(
                    "SELECT lnode%1!s!.GLCOMP, node.NAMENODE, node.NUMNODE FROM (corresp\nINNER JOIN node "
                    "ON corresp.TYPENODE = node.TYPENODE)\nINNER JOIN lnode%1!s! ON node.NUMNODE = "
                    "lnode%1!s!.NUMNODE WHERE corresp.TYPETOPO=1 GROUP BY lnode%1!s!.GLCOMP, node.NAMENODE, "
                    "node.NUMNODE HAVING lnode%1!s!.GLCOMP<=%2!d!\n"
                    "ORDER BY lnode%1!s!.GLCOMP, node.NUMNODE",
                    c, maxComp),
                sources) ||
      !ReadRows(db,
                FormatNumbered(
                    "SELECT DISTINCT lnode_1.GLCOMP, node.NAMENODE, lnode_2.NUMNODE FROM (node INNER JOIN "
                    "lnode%1!s! AS lnode_1 ON node.NUMNODE = lnode_1.NUMNODE) LEFT JOIN lnode%1!s! AS "
                    "lnode_2 ON (lnode_1.GLCOMP <> lnode_2.GLCOMP) AND (lnode_1.NUMNODE = "
                    "lnode_2.NUMNODE) WHERE lnode_1.GLCOMP>%2!d!\n"
                    "ORDER BY lnode_1.GLCOMP, node.NAMENODE, lnode_2.NUMNODE",
                    c, maxComp),
                shared) ||
      !ReadRows(db,
                "SELECT GLCOMP, NAMECOMP FROM glcomp" + cc +
                    (glcomp == -1 ? CString(" WHERE GLCOMP>0") : " WHERE GLCOMP=" + Num(glcomp)) +
                    " ORDER BY GLCOMP",
                comps))
    return 0;
  // Names are made to fit the component table's own name column.
  const long size = ColumnWidth(db, "glcomp" + cc, "NAMECOMP", 255);
  if (size < 0) return 0;
  for (auto& row : comps) {
    long g = AsLong(row[0]);
    CString a, b;
    const QueryRows& from = g <= maxComp ? sources : shared;
    for (auto& r : from) {
      if (AsLong(r[0]) != g) continue;
      bool inA = g <= maxComp || !r[2].IsEmpty();
      CString& list = inA ? a : b;
      CString next = list.IsEmpty() ? r[1] : list + "," + r[1];
      if (next.GetLength() + 1 <= size) list = next;
    }
    if (a.IsEmpty()) a = b;
    if (!a.IsEmpty() && a != row[1]) {
      CStringArray values;
      CArray<int, int> asNumber;
      values.Add(a);
      asNumber.Add(0);
      db->ExecuteBoundNet("UPDATE glcomp" + cc + " SET NAMECOMP=? WHERE GLCOMP=" + Num(g), values, asNumber);
    } else if (a.IsEmpty() && g <= maxComp) {
      AddCalcMessage(0, NostrelText(IDS_COMP_NAME_NONE, int(g)), 1, 254);
    }
  }
  return 1;
}
