// The report lists of a graph's path (command 32794): the documents of the list that the base's
// settings name for piezometric graphs (LDPiez) or profiles (LDPr), run for the graph's path.
#include <cerrno>
#include <cstdlib>
#include <initializer_list>

#include "core/MessageBox.h"
#include "db/CFieldExchange.h"
#include "dravik/Dravik.h"
#include "hesmok/ClassReports.h"
#include "semvolt/CurBases.h"
#include "semvolt/RecordNetNullZero.h"

namespace {

// The document numbers of one report list, the list bound as a parameter.
class CRListDocNumbers : public CRecordNetNullZero {
 public:
  CRListDocNumbers(CDatabNet* db, long list) : CRecordNetNullZero(db, "listdocs"), m_list(list) {
    m_nFields = 1;
    m_nParams = 1;
    m_strFilter = "LISTDOC=?";
  }
  CString GetDefaultSQL() override { return "[listdocs]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    Bind(pFX, "[CODDOC]", CODDOC);
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[ListParam]", m_list);
  }
  long CODDOC = 0;

 private:
  long m_list;
};

// The first document of the list, or -1 when it has none.
long FirstDocOfList(CDatabNet* db, long list) {
  CRListDocNumbers docs(db, list);
  if (docs.OpenNet("", 4, "", 2) != 1) return -1;
  const long doc = docs.IsEOF() ? -1 : docs.CODDOC;
  docs.Close();
  return doc;
}

// A statement run with its values bound: each a whole number or, where given as text, a text.
struct BoundValue {
  CString text;
  bool number;
};
void ExecuteBound(CDatabNet* db, const char* sql, std::initializer_list<BoundValue> bound) {
  CStringArray values;
  CArray<int, int> asNumber;
  for (const BoundValue& b : bound) {
    values.Add(b.text);
    asNumber.Add(b.number ? 1 : 0);
  }
  db->ExecuteBoundNet(sql, values, asNumber);
}

BoundValue Whole(long v) {
  CString t;
  t.Format("%ld", v);
  return {t, true};
}

// The person's parameter rows of one document removed.
void DeletePersonsParameters(CDatabNet* db, long doc, int person) {
  ExecuteBound(db, "DELETE FROM parsel WHERE CODDOC=? AND PERSON=?", {Whole(doc), Whole(person)});
}

// The value of a report-list key of the base's settings: its list number; false (after a message)
// when the key is missing or is no whole number.
bool ReportList(const char* key, long& list) {
  CString value;
  GetKeyValue(-1, "GENGEN", key, CString("null"), value);
  value.Trim();
  CString text;
  if (value == "null") {
    text.Format("Отсутсвует значение %s в gengen.ini", key);
    AfxMessageBox(text, MB_OK);
    return false;
  }
  const std::string s = value.str();
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || errno == ERANGE) {
    text.Format("Значение %s в gengen.ini не является номером списка: %s", key, value.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    return false;
  }
  list = n;
  return true;
}

CString PathFilter(int person, int path) {
  CString filter;
  filter.Format("Person = %d AND NumPath = %d", person, path);
  return filter;
}

}  // namespace

PFN_DravikClassReport& DravikClassReportCall() {
  static PFN_DravikClassReport call = &CallClassRepFilter;
  return call;
}

void CPPView::OnShowReports() {
  ShowReports();
}

void CPiezomView::ShowReports() {
  CPiezomDoc* d = PDoc();
  long list = 0;
  if (!ReportList("LDPiez", list)) return;
  DravikClassReportCall()(d->m_Req.PERSON, "LDPath", 5, -1, "PathName", "NumPath",
                          PathFilter(d->m_Req.PERSON, d->m_nPath), false);
}

void CProfileView::ShowReports() {
  CProfileDoc* d = PDoc();
  long list = 0;
  if (!ReportList("LDPr", list)) return;
  const int person = d->m_Req.PERSON;
  // The first document of the list gets the trace as its first parameter, for this person only.
  const long doc = FirstDocOfList(d->m_pDB, list);
  if (doc >= 0) {
    DeletePersonsParameters(d->m_pDB, doc, person);
    CString path;
    path.Format("%d", d->m_nPath);
    ExecuteBound(d->m_pDB,
                 "INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR, VALQUERY) VALUES (?, ?, 1, ?, ?)",
                 {Whole(person), Whole(doc), {path, false}, {"0", false}});
  }
  DravikClassReportCall()(person, "LDPr", 4, -1, "tracname", "numpath", PathFilter(person, d->m_nPath),
                          false);
  const long after = FirstDocOfList(d->m_pDB, list);
  if (after >= 0) DeletePersonsParameters(d->m_pDB, after, person);
}
