// The class reports and small exports of the documents library: the documents of a list run for one
// class of objects, the active selections, the measurement units, a program started by its command
// line, and two standard messages.
#include "hesmok/ClassReports.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Started.h"
#include "core/COleDateTime.h"
#include "core/MessageBox.h"
#include "hesmok/DocCalls.h"
#include "hesmok/DocRecordsets.h"
#include "hesmok/Hesmok.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Error.h"
#include "system/Process.h"
#include "system/Profile.h"
#include "system/Sync.h"

namespace {

// Asked anew on each call; without an entry in the ini file the person is 1.
int CurrentPerson() {
  return static_cast<int>(GetPrivateProfileInt("MARNSHORT", "PERSON", 1, "./mnevo.ini"));
}

// The documents of a list run with one value in the person's parameter values (steps shared by both
// class report calls; the filter, when not empty, keeps the look-up to its rows).
int RunClassReport(int person, const CString& listKey, int defList, int classValue, const CString& table,
                   const CString& column, const CString& filter, bool noDialogMode) {
  CDatabNet* net = GetCurDB(CBS_NET);
  if (!net) return -1;
  int list = defList;
  GetKeyValue(-1, "", listKey, defList, list);
  CString listText;
  listText.Format("%d", list);
  // A classValue of 0 or more is used as it stands, -1 asks for the largest value found in the
  // table, and anything lower, such as -2, runs the documents with no value inserted.
  const bool setValues = classValue >= -1;
  // Rows from an earlier run go first, even when no value will be set; otherwise the INSERT below
  // would add to them.
  DelParSelOfList(net, person, list);
  CString value;
  if (setValues) value.Format("%d", classValue);
  if (classValue == -1) {
    // Descending order with TOP 1 picks the largest value: a numeric column holding 3, 7 and 12
    // gives 12. With no row there is no class to report on, so the call ends with -1 before a
    // document runs.
    CString sql = "SELECT TOP 1 " + column + " FROM " + table;
    if (!filter.IsEmpty()) sql += " WHERE " + filter;
    sql += " ORDER BY " + column + " DESC";
    CRecordNet last(net, sql);
    if (sOpen(&last, 1) != 1) return -1;
    const bool found = !last.IsEOF() && last.GetFieldValueNet(static_cast<short>(0), value) == 1;
    last.Close();
    if (!found) return -1;
  }
  if (setValues) {
    // The value is bound: a text of any characters stays a value.
    CStringArray values;
    values.Add(value);
    CArray<int, int> asNumber;
    asNumber.Add(0);
    CString insert;
    // One row is added per variable of each document in the list, all with the same value: two
    // documents with three variables each give six rows. The single '?' takes the single entry of
    // values.
    insert.Format(
        "INSERT INTO parsel(PERSON, CODDOC, NUMVAR, VALVAR) SELECT %d, variable.CODDOC, variable.NUMVAR, ? "
        "FROM "
        "listdocs INNER JOIN variable ON listdocs.CODDOC = variable.CODDOC WHERE listdocs.LISTDOC=%d",
        person, list);
    if (net->ExecuteBoundNet(insert, values, asNumber) != 1) return -1;
  }
  CallDoc(listText, noDialogMode ? 0 : 1);
  // The inserted values serve this run alone, so they are removed once CallDoc returns.
  if (setValues) DelParSelOfList(net, person, list);
  return 1;
}

}  // namespace

// A result of 1 means that CallDoc was reached, not how the documents fared; -1 means that the
// call ended before it.
int CallClassRep(int person, CString listKey, int defList, int classValue, CString table, CString column,
                 bool noDialogMode) {
  if (!HesmokLoaded()) return -1;
  if (listKey == "LDREPORT") {
    CallDoc("LDREPORT", noDialogMode ? 0 : 1);
    return 1;
  }
  return RunClassReport(person, listKey, defList, classValue, table, column, "", noDialogMode);
}

int CallClassRepFilter(int person, CString listKey, int defList, int classValue, CString table,
                       CString column, CString filter, bool noDialogMode) {
  if (!HesmokLoaded()) return -1;
  if (filter.IsEmpty())
    return CallClassRep(person, listKey, defList, classValue, table, column, noDialogMode);
  return RunClassReport(person, listKey, defList, classValue, table, column, filter, noDialogMode);
}

int DelActSel() {
  CDatabNet* net = GetCurDB(CBS_NET);
  if (!net) return 0;
  const int person = CurrentPerson();
  CString condition;
  condition.Format("parsel.PERSON=%d", person);
  CString sql;
  sql.Format("DELETE * FROM ACTSEL WHERE PERSON=%d", person);
  // The values and the selections go together: a selection that cannot be deleted keeps its values,
  // and values that cannot be deleted keep their selection.
  const bool own = net->CanTransact() && !net->IsInTransaction() && net->BeginTrans();
  // The rows of parsel must go first: they are found by joining actsel, and with the selections
  // gone the join would match nothing. If this delete fails, && skips the second one.
  bool ok = net->ExecuteJoinDelete("parsel",
                                   "parsel INNER JOIN actsel ON (parsel.CODDOC = actsel.CODDOC) AND "
                                   "(parsel.PERSON = actsel.PERSON)",
                                   condition) == 1 &&
            net->ExecuteSQLNet(sql) == 1;
  // Only a transaction begun here is ended here; one that was already open is left for its owner
  // to commit or roll back.
  if (own) {
    if (ok)
      ok = net->CommitTrans() != FALSE;
    else
      net->Rollback();
  }
  return ok ? 1 : 0;
}

// The condition reaches parsel through the document codes of the list, so a document that also
// stands in another list loses this person's values there too.
int DelParSelOfList(CDatabNet* base, int person, int list) {
  CString condition;
  condition.Format("listdocs.LISTDOC=%d AND parsel.PERSON=%d", list, person);
  return base->ExecuteJoinDelete("parsel", "listdocs INNER JOIN parsel ON listdocs.CODDOC = parsel.CODDOC",
                                 condition);
}

// Both arrays need room for 120 entries. They are reset before the query, so a result of 0 leaves
// empty names and values of 1.
int ReadSelMeas(CString* names, float* values) {
  int person = CurrentPerson();
  for (int i = 0; i < 120; ++i) {
    names[i].Empty();
    values[i] = 1.0f;
  }
  CRECSELMEAS meas(GetCurDB(CBS_NET));
  meas.m_strFilter.Format("PERSON=%d AND TOBJECT=%d", person, 0);
  meas.m_strSort = "TYPPAR";
  if (meas.OpenNet("", 4, "", 2) != 1) return 0;
  // A person without rows gets those of person 1; if these are missing too, the message below
  // names person 1.
  if (meas.IsEOF() && person != 1) {
    person = 1;
    meas.m_strFilter.Format("PERSON=%d AND TOBJECT=%d", person, 0);
    meas.RequeryNet();
  }
  if (meas.IsEOF()) {
    CString text;
    text.Format(HesmokString(IDS_HM_NO_UNITS), person);
    AfxMessageBox(text, MB_ICONSTOP);
    return 0;
  }
  // Types outside 0 to 119 would fall beyond the arrays and are passed over; of several rows with
  // one type, the last read stays.
  for (; !meas.IsEOF(); meas.MoveNext())
    if (meas.m_TYPPAR >= 0 && meas.m_TYPPAR < 120) {
      names[meas.m_TYPPAR] = meas.m_SIGNMEAS;
      values[meas.m_TYPPAR] = meas.m_CTRCAN;
    }
  meas.Close();
  return 1;
}

bool CallProg(CString commandLine) {
  // The whole command line, whatever its length; its words become the program's arguments.
  std::vector<char> line(commandLine.GetString(),
                         commandLine.GetString() + std::strlen(commandLine.GetString()) + 1);
  STARTUPINFO start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION info = {};
  // CreateProcess may write into the command line, so it gets the copy and not the CString's own
  // buffer. As no program name is passed, the line itself must begin with it.
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                     &start, &info)) {
    CString text;
    text.Format("Ошибка при вызове программы : %s\n  error = %ld", commandLine.GetString(),
                static_cast<long>(GetLastError()));
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return false;
  }
  // Nothing waits for the program: closing the handles does not end it, but keeping them would
  // leak two per call.
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

void PutMessNotAllCol(CString first, CString second) {
  AfxMessageBox("'" + second + "' . " + first + "\n" + HesmokString(IDS_HM_NOT_ALL_COLS), MB_ICONEXCLAMATION);
}

void PutMessBadValue(CString name, CString value) {
  value.TrimRight();
  AfxMessageBox("\"" + value + "\"" + HesmokString(IDS_HM_BAD_VALUE) + name + "'", MB_ICONEXCLAMATION);
}

CString FormatDbDate(CString stamp, CString format) {
  if (stamp.IsEmpty()) return CString();
  // Fields are cut by position: "2024-03-15 10:30" gives 2024, 3, 15, 10 and 30. A stamp with the
  // date alone gives hour and minute 0, and seconds are dropped in either case.
  auto field = [&](int at, int length) { return std::atoi(stamp.Mid(at, length)); };
  const COleDateTime time(field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), 0);
  return time.Format(format);
}

// Parts that the format does not name fall to their lowest value, while the year is kept:
// 2024-03-15 10:30 with "yyyy-MM" becomes 2024-03-01 00:00:00, both in stamp and in the result.
// Case matters, as MM is the month and mm the minute.
COleDateTime DateToTimestamp(COleDateTime time, CString format, TIMESTAMP_STRUCT* stamp) {
  const int year = time.GetYear();
  const int month = format.Find("MM") >= 0 ? time.GetMonth() : 1;
  const int day = format.Find("dd") >= 0 ? time.GetDay() : 1;
  const int hour = format.Find("HH") >= 0 ? time.GetHour() : 0;
  const int minute = format.Find("mm") >= 0 ? time.GetMinute() : 0;
  const int second = format.Find("ss") >= 0 ? time.GetSecond() : 0;
  stamp->year = static_cast<SQLSMALLINT>(year);
  stamp->month = static_cast<SQLUSMALLINT>(month);
  stamp->day = static_cast<SQLUSMALLINT>(day);
  stamp->hour = static_cast<SQLUSMALLINT>(hour);
  stamp->minute = static_cast<SQLUSMALLINT>(minute);
  stamp->second = static_cast<SQLUSMALLINT>(second);
  stamp->fraction = 0;
  return COleDateTime(year, month, day, hour, minute, second);
}
