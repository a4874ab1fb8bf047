/*
 * Builds the ordered list of column names for a cross table. Names from the description rows come
 * first; then the heading query is opened with the document's parameters, and its values are
 * collected, sorted by number and appended. They are held back until the whole query has been
 * read, so a failure there leaves only the description names in the list.
 */
#include "CrossColumns.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/DialDoc.h"
#include "hesmok/Resource.h"

bool OpenHeadQuery(CRECQCALL& head, CDatabNet* db, const CString& name, const HeadParams& hp) {
  CString query = name;
  query.Trim();
  const int params = std::clamp(hp.count, 0, 5);
  int total = 0;
  head.m_nParUsed = params;
  for (int i = 0; i < params; ++i) {
    head.m_strParName[i] = hp.codes[i];
    head.m_nParRepeat[i] = hp.places[i];
    head.m_strParValue[i] = hp.values[i];
    total += hp.places[i];
  }
  head.m_nParams = static_cast<UINT>(total);
  if (!head.InitColTabl(query)) return false;
  CString sql;
  if (params) {
    sql = "{CALL " + query + "(";
    // One '?' is written per place, not per parameter: places of 2 and 1 give "(?,?,?)".
    for (int p = 0; p < total; ++p) sql += p ? ",?" : "?";
    sql += ")}";
  } else {
    sql = CDialDoc::SourceStatement(db, query);
  }
  head.m_strSQL = sql;
  return head.OpenNet(sql, 4, "", 2) == 1;
}

int LoadCrossColumns(CRECDCOL& cols, int sideHeadCols, int fixedCols, CDatabNet* db, CString headQuery,
                     const CString& docName, const HeadParams& params, CStringList* list, int* crossCols) {
  *crossCols = 0;
  cols.RequeryNet();
  int counted = 0;
  for (int r = 0; !cols.IsEOF(); cols.MoveNext(), ++r) {
    if (r < sideHeadCols) continue;
    // Hidden rows count towards fixedCols although they add no name: with fixedCols 3 and one
    // hidden row, two names are added. Without a heading query there is no such limit.
    if (counted == fixedCols && !headQuery.IsEmpty()) break;
    if (cols.m_SEE && fixedCols != 0) {
      CString name = cols.m_NAMSQLCOL;
      name.TrimRight();
      list->AddTail(name);
    }
    ++counted;
  }
  if (headQuery.IsEmpty()) return 1;
  headQuery.Trim();
  CRECQCALL head(db, 0, headQuery);
  if (!OpenHeadQuery(head, db, headQuery, params)) return 0;
  std::vector<CString> values;
  CString value;
  for (; !head.IsEOF(); head.MoveNext()) {
    // Tested before the value is added, so 100 values pass and a further row ends the load.
    if (static_cast<int>(values.size()) == kMaxCrossValues) {
      AfxMessageBox(HesmokString(IDS_HM_HEAD_TOO_LARGE) + "  '" + docName + "'", MB_ICONEXCLAMATION);
      return 0;
    }
    head.FindValue("[NAMECOL]", &value);
    values.push_back(value);
  }
  head.Close();
  // The value columns of the result stand in the order of their numbers.
  std::stable_sort(values.begin(), values.end(),
                   [](const CString& a, const CString& b) { return std::atoi(a) < std::atoi(b); });
  for (const CString& v : values) list->AddTail(v);
  *crossCols = static_cast<int>(values.size());
  return values.empty() ? 0 : 1;
}
