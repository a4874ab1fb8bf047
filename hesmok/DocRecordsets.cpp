// The recordsets of the documents library's tables and its stored-query sets.
#include "hesmok/DocRecordsets.h"

#include <algorithm>

#include "DocColumns.h"
#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/Resource.h"

namespace {

// Counts the optional groups a table has (each named by its first column) into has[] and returns
// how many columns they add; widths[i] is the number of columns of group i.
template <size_t N>
UINT OptionalGroups(CRecordNet& set, const char* const (&names)[N], const int (&widths)[N], bool (&has)[N]) {
  // Starts from zero and adds only the groups found, so the caller can add the result straight to
  // its count of fixed columns. The three arrays share one size N, checked at compile time, and
  // one index: names[i], widths[i] and has[i] speak of the same group.
  UINT columns = 0;
  for (size_t i = 0; i < N; ++i) {
    // A negative position means that the table lacks the column. Each flag is written on every
    // pass, found or not, so has[] needs no clearing beforehand. Only the group's first column is
    // looked up; a caller whose group is wider must check the others itself if they can be absent.
    has[i] = set.isField(names[i]) >= 0;
    if (has[i]) columns += widths[i];
  }
  return columns;
}

}  // namespace

// ---- descrdoc

CRECDESCR::CRECDESCR(CDatabNet* database) : CRecordNet(database, "descrdoc") {
  // The place of a name here is its index in m_has, which DoFieldExchange tests by number. A new
  // optional column goes at the end of both arrays, or the tests from m_has[0] to m_has[6] must be
  // renumbered with it.
  static const char* const names[7] = {"ISREFPARAM", "IsNumRec", "NCol_SideHead", "QueryTitle",
                                       "DLLNAME",    "FUNCNAME", "ISGOTOSEL"};
  // The third group counts two columns because NCol_SideHead brings QuerySideHead with it; both
  // are exchanged under m_has[2].
  static const int widths[7] = {1, 1, 2, 1, 1, 1, 1};
  // MFC needs m_nFields to equal the number of output column exchanges exactly. The 19 stands for
  // the unconditional ones in DoFieldExchange. A table that has ISREFPARAM and the side head pair
  // but no other optional column gives 19 + 1 + 2 = 22. The lookup runs in the constructor, so the
  // count is ready before the set is opened.
  m_nFields = 19 + OptionalGroups(*this, names, widths, m_has);
  m_nDefaultType = snapshot;
}

// A bare table name rather than a SELECT: MFC then builds the column list itself from the names in
// DoFieldExchange. The brackets keep the name valid even where it is a reserved word.
CString CRECDESCR::GetDefaultSQL() {
  return "[descrdoc]";
}

// Run by the framework for several purposes, among them building the column list, binding and
// fetching, so the same calls must be made in the same order every time. That holds because m_has
// is settled in the constructor and not changed here.
void CRECDESCR::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODDOC]", m_CODDOC);
  RFX_Text(pFX, "[NAMEDOC]", m_NAMEDOC);
  RFX_Byte(pFX, "[NCOL_HEAD]", m_NCOL_HEAD);
  RFX_Text(pFX, "[QUERYDATA]", m_QUERYDATA);
  RFX_Text(pFX, "[QUERYHEAD]", m_QUERYHEAD);
  RFX_Bool(pFX, "[REPORT]", m_REPORT);
  RFX_Bool(pFX, "[SEARCH]", m_SEARCH);
  RFX_Bool(pFX, "[REFER]", m_REFER);
  RFX_Bool(pFX, "[DSELECT]", m_DSELECT);
  RFX_Byte(pFX, "[TYPETOPO]", m_TYPETOPO);
  RFX_Byte(pFX, "[CODTECH]", m_CODTECH);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  RFX_Bool(pFX, "[TRANS]", m_TRANS);
  RFX_Bool(pFX, "[ExistAgr]", m_ExistAgr);
  RFX_Byte(pFX, "[MinWidCol]", m_MinWidCol);
  RFX_Byte(pFX, "[HFont]", m_HFont);
  RFX_Bool(pFX, "[BreakPage]", m_BreakPage);
  RFX_Bool(pFX, "[CrossTab]", m_CrossTab);
  // An absent optional column is not named in the query at all, since asking for it would make the
  // statement fail. Its member is then left untouched by a fetch and keeps the value it had
  // before.
  if (m_has[0]) RFX_Bool(pFX, "[ISREFPARAM]", m_ISREFPARAM);
  if (m_has[1]) RFX_Bool(pFX, "[IsNumRec]", m_IsNumRec);
  if (m_has[2]) {
    // Both columns hang on the one flag, matching the width of 2 in the constructor; splitting
    // them would need a group of its own for each.
    RFX_Byte(pFX, "[NCol_SideHead]", m_NCol_SideHead);
    RFX_Text(pFX, "[QuerySideHead]", m_QuerySideHead);
  }
  if (m_has[3]) RFX_Text(pFX, "[QueryTitle]", m_QueryTitle);
  if (m_has[4]) RFX_Text(pFX, "[DLLNAME]", m_DLLNAME);
  if (m_has[5]) RFX_Text(pFX, "[FUNCNAME]", m_FUNCNAME);
  if (m_has[6]) RFX_Byte(pFX, "[ISGOTOSEL]", m_ISGOTOSEL);
}

// ---- Sel_whateq

CRECSELWHATEQ::CRECSELWHATEQ(CDatabNet* database) : CRecordNet(database, "Sel_whateq") {
  m_nFields = 2;
  m_nDefaultType = snapshot;
}

CString CRECSELWHATEQ::GetDefaultSQL() {
  return "[Sel_whateq]";
}

void CRECSELWHATEQ::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[type]", m_type);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
}

// ---- DESCRCOL

CRECDCOL::CRECDCOL(CDatabNet* database) : CRecordNet(database, "DESCRCOL") {
  // FieldType is not listed because it belongs to the ClassID group, which is why that group's
  // width is 2.
  static const char* const names[3] = {"ClassID", "NoSeeAgr", "TypeReform"};
  static const int widths[3] = {2, 1, 1};
  m_nFields = 11 + OptionalGroups(*this, names, widths, m_has);
  // The classifier group needs both of its columns.
  if (m_has[0] && isField("FieldType") < 0) {
    // The flag and the count must fall together. With ClassID and NoSeeAgr present but FieldType
    // missing, the count is first 11 + 2 + 1 = 14 and becomes 12 here, which matches the 11 fixed
    // exchanges and the single NoSeeAgr one.
    m_has[0] = false;
    m_nFields -= 2;
  }
  // This type is what OpenDocumentColumns gets, as it opens the set with type -1, MFC's value for
  // the default. A snapshot can scroll back, which a forward-only set could not do.
  m_nDefaultType = snapshot;
}

CString CRECDCOL::GetDefaultSQL() {
  return "[DESCRCOL]";
}

void CRECDCOL::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODDOC]", m_CODDOC);
  // Held in a byte, so column numbers can run only up to 255.
  RFX_Byte(pFX, "[NUMCOL]", m_NUMCOL);
  RFX_Text(pFX, "[NAMSQLCOL]", m_NAMSQLCOL);
  RFX_Text(pFX, "[NAMECOL]", m_NAMECOL);
  RFX_Byte(pFX, "[WIDTHCOL]", m_WIDTHCOL);
  RFX_Byte(pFX, "[TYPDATA]", m_TYPDATA);
  RFX_Text(pFX, "[FORMAT]", m_FORMAT);
  RFX_Byte(pFX, "[TYPCENTR]", m_TYPCENTR);
  RFX_Bool(pFX, "[SEE]", m_SEE);
  RFX_Int(pFX, "[TYPPAR]", m_TYPPAR);
  RFX_Byte(pFX, "[TYPEAGR]", m_TYPEAGR);
  if (m_has[0]) {
    RFX_Int(pFX, "[ClassID]", m_ClassID);
    RFX_Byte(pFX, "[FieldType]", m_FieldType);
  }
  if (m_has[1]) RFX_Bool(pFX, "[NoSeeAgr]", m_NoSeeAgr);
  if (m_has[2]) RFX_Byte(pFX, "[TypeReform]", m_TypeReform);
}

// The pair rec and opened is the caller's state and must be kept together between calls: opened
// must be 0 before the first one, and rec is then filled with a new object. Nothing here deletes
// it, so it has to be freed outside.
int OpenDocumentColumns(CRECDCOL*& rec, int& opened, CDatabNet* db, int codDoc) {
  if (!opened) {
    opened = 1;
    rec = new CRECDCOL(db);
    rec->m_strFilter.Format("CODDOC=%d", codDoc);
    rec->m_strSort = "NUMCOL";
    // Read with the default type, so that a walk over them can start again from the first.
    if (rec->OpenNet("", 4, "", static_cast<UINT>(-1)) != 1) return 0;
  } else {
    // The set is reused for another document by changing its filter. The new text takes effect
    // only when the query is run again, so it must be set before the requery.
    rec->m_strFilter.Format("CODDOC=%d", codDoc);
    rec->m_strSort = "NUMCOL";
    rec->RequeryNet();
  }
  // Straight after an open or a requery, being at the end means that no row matched the document.
  if (rec->IsEOF()) {
    CString msg;
    msg.Format(HesmokString(IDS_HM_NO_COLUMNS_DOC), codDoc);
    AfxMessageBox(msg + " [DESCRCOL]", MB_ICONEXCLAMATION);
    // Not zero, so a caller must compare the answer with 1; a plain truth test would take a
    // document without columns for a success.
    return -1;
  }
  return 1;
}

// ---- SELLIST

CRECSLIST::CRECSLIST(CDatabNet* database) : CRecordNet(database, "SELLIST") {
  // With no optional columns the count is a constant. It has to be changed along with the
  // exchanges below, and the table must have all four columns.
  m_nFields = 4;
  m_nDefaultType = snapshot;
}

CString CRECSLIST::GetDefaultSQL() {
  return "[SELLIST]";
}

void CRECSLIST::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[person]", m_person);
  RFX_Long(pFX, "[coddoc]", m_coddoc);
  RFX_Long(pFX, "[num]", m_num);
  // DSELECT is read as a byte here, as a Bool in descrdoc and as an Int in DESSEL, so a value
  // carried between these sets changes its type on the way.
  RFX_Byte(pFX, "[DSELECT]", m_DSELECT);
}

// ---- ACTSEL

CRECACTSEL::CRECACTSEL(CDatabNet* database) : CRecordNet(database, "ACTSEL") {
  m_nFields = 2;
  m_nDefaultType = snapshot;
}

CString CRECACTSEL::GetDefaultSQL() {
  return "[ACTSEL]";
}

void CRECACTSEL::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[person]", m_person);
  RFX_Int(pFX, "[coddoc]", m_coddoc);
}

// ---- parsel

CRECPARSEL::CRECPARSEL(CDatabNet* database) : CRecordNet(database, "parsel") {
  m_nFields = 5;
  m_nDefaultType = snapshot;
}

CString CRECPARSEL::GetDefaultSQL() {
  return "[parsel]";
}

void CRECPARSEL::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[person]", m_person);
  RFX_Int(pFX, "[coddoc]", m_coddoc);
  RFX_Byte(pFX, "[numvar]", m_numvar);
  RFX_Text(pFX, "[valvar]", m_valvar);
  RFX_Text(pFX, "[valquery]", m_valquery);
}

// ---- DESSEL

CRECDESSEL::CRECDESSEL(CDatabNet* database) : CRecordNet(database, "DESSEL") {
  m_nFields = 4;
  m_nDefaultType = snapshot;
}

CString CRECDESSEL::GetDefaultSQL() {
  return "[DESSEL]";
}

void CRECDESSEL::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODDOC]", m_CODDOC);
  RFX_Text(pFX, "[NAMSELECT]", m_NAMSELECT);
  RFX_Int(pFX, "[VALSELECT]", m_VALSELECT);
  RFX_Int(pFX, "[DSELECT]", m_DSELECT);
}

// ---- Selmeas

CRECSELMEAS::CRECSELMEAS(CDatabNet* database) : CRecordNet(database, "Selmeas") {
  m_nFields = 7;
  m_nDefaultType = snapshot;
}

CString CRECSELMEAS::GetDefaultSQL() {
  return "[Selmeas]";
}

void CRECSELMEAS::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[PERSON]", m_PERSON);
  RFX_Byte(pFX, "[TOBJECT]", m_TOBJECT);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Int(pFX, "[TYPPAR]", m_TYPPAR);
  RFX_Text(pFX, "[SIGNMEAS]", m_SIGNMEAS);
  // Both factors are single precision, good for about seven significant digits.
  RFX_Single(pFX, "[CTRCAN]", m_CTRCAN);
  RFX_Single(pFX, "[FMEMBER]", m_FMEMBER);
}

// ---- ListDocs

CRECLIST::CRECLIST(CDatabNet* database) : CRecordNet(database, "ListDocs") {
  m_nFields = 3;
  m_nDefaultType = snapshot;
}

CString CRECLIST::GetDefaultSQL() {
  return "[ListDocs]";
}

void CRECLIST::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[LISTDOC]", m_LISTDOC);
  RFX_Byte(pFX, "[NUMDOC]", m_NUMDOC);
  RFX_Int(pFX, "[CODDOC]", m_CODDOC);
}

// ---- specfunc

CRECSPECFUNC::CRECSPECFUNC(CDatabNet* database) : CRecordNet(database, "specfunc") {
  m_nFields = 4;
  m_nDefaultType = snapshot;
}

CString CRECSPECFUNC::GetDefaultSQL() {
  return "[specfunc]";
}

void CRECSPECFUNC::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, "[FUNCNAME]", m_FUNCNAME);
  RFX_Text(pFX, "[USERNAME]", m_USERNAME);
  RFX_Text(pFX, "[CALLEX]", m_CALLEX);
  RFX_Byte(pFX, "[TYPDATA]", m_TYPDATA);
}

// ---- VARIABLE

CRECVARIABLE::CRECVARIABLE(CDatabNet* database) : CRecordNet(database, "VARIABLE") {
  // Two groups of one column each, independent of one another, so the count runs from 16 to 18.
  static const char* const names[2] = {"NoData", "DEFVAL"};
  static const int widths[2] = {1, 1};
  m_nFields = 16 + OptionalGroups(*this, names, widths, m_has);
  m_nDefaultType = snapshot;
}

CString CRECVARIABLE::GetDefaultSQL() {
  return "[VARIABLE]";
}

void CRECVARIABLE::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODDOC]", m_CODDOC);
  RFX_Text(pFX, "[CODVAR]", m_CODVAR);
  RFX_Byte(pFX, "[NUMVAR]", m_NUMVAR);
  RFX_Text(pFX, "[NAMEVAR]", m_NAMEVAR);
  RFX_Byte(pFX, "[TYPVAR]", m_TYPVAR);
  RFX_Text(pFX, "[FORMAT]", m_FORMAT);
  RFX_Byte(pFX, "[TYPECNTRL]", m_TYPECNTRL);
  RFX_Int(pFX, "[WIDTHCNTRL]", m_WIDTHCNTRL);
  RFX_Byte(pFX, "[NUMCOLLIST]", m_NUMCOLLIST);
  RFX_Byte(pFX, "[NUMROWLIST]", m_NUMROWLIST);
  RFX_Text(pFX, "[QUERYVAR]", m_QUERYVAR);
  RFX_Byte(pFX, "[NVARQUERY]", m_NVARQUERY);
  RFX_Text(pFX, "[CONDITION]", m_CONDITION);
  RFX_Byte(pFX, "[NCOLQUERY]", m_NCOLQUERY);
  RFX_Bool(pFX, "[HEAD]", m_HEAD);
  RFX_Byte(pFX, "[ORDERVAR]", m_ORDERVAR);
  if (m_has[0]) RFX_Bool(pFX, "[NoData]", m_NoData);
  if (m_has[1]) RFX_Text(pFX, "[DEFVAL]", m_DEFVAL);
}

// ---- DesSpace

CRECDESSPACE::CRECDESSPACE(CDatabNet* database) : CRecordNet(database, "DesSpace") {
  m_nFields = 5;
  m_nDefaultType = snapshot;
}

CString CRECDESSPACE::GetDefaultSQL() {
  return "[DesSpace]";
}

void CRECDESSPACE::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[Person]", m_Person);
  RFX_Int(pFX, "[NumSpace]", m_NumSpace);
  RFX_Text(pFX, "[NameSpace]", m_NameSpace);
  RFX_Byte(pFX, "[TypSpace]", m_TypSpace);
  RFX_Int(pFX, "[NumPoint]", m_NumPoint);
}

// ---- SpaceList

CRECSPACELIST::CRECSPACELIST(CDatabNet* database) : CRecordNet(database, "SpaceList") {
  m_nFields = 4;
  m_nDefaultType = snapshot;
}

CString CRECSPACELIST::GetDefaultSQL() {
  return "[SpaceList]";
}

void CRECSPACELIST::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[person]", m_person);
  RFX_Int(pFX, "[NumSpace]", m_NumSpace);
  RFX_Long(pFX, "[vidobj]", m_vidobj);
  RFX_Long(pFX, "[num]", m_num);
}

// ---- DESCRAGR

CRECDESCRAGR::CRECDESCRAGR(CDatabNet* database) : CRecordNet(database, "DESCRAGR") {
  static const char* const names[3] = {"nColKey", "FORMAT", "NCOL_HEAD"};
  static const int widths[3] = {1, 1, 1};
  // A table with nColKey and NCOL_HEAD but no FORMAT gives 7 + 1 + 1 = 9 fields, with m_has set to
  // true, false, true. The exchange then skips FORMAT and goes from nColKey straight to NCOL_HEAD.
  m_nFields = 7 + OptionalGroups(*this, names, widths, m_has);
  m_nDefaultType = snapshot;
}

CString CRECDESCRAGR::GetDefaultSQL() {
  return "[DESCRAGR]";
}

void CRECDESCRAGR::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODDOC]", m_CODDOC);
  RFX_Int(pFX, "[NUMAGR]", m_NUMAGR);
  RFX_Text(pFX, "[NAMEAGR]", m_NAMEAGR);
  RFX_Byte(pFX, "[TYPEAGR]", m_TYPEAGR);
  RFX_Int(pFX, "[NROWLAST]", m_NROWLAST);
  RFX_Int(pFX, "[NROWFIRST]", m_NROWFIRST);
  RFX_Bool(pFX, "[CalcZero]", m_CalcZero);
  if (m_has[0]) RFX_Int(pFX, "[nColKey]", m_nColKey);
  if (m_has[1]) RFX_Text(pFX, "[FORMAT]", m_FORMAT);
  if (m_has[2]) RFX_Byte(pFX, "[NCOL_HEAD]", m_NCOL_HEAD);
}

// ---- NamListD

CRECNAMLISTD::CRECNAMLISTD(CDatabNet* database) : CRecordNet(database, "NamListD") {
  m_nFields = 3;
  m_nDefaultType = snapshot;
}

CString CRECNAMLISTD::GetDefaultSQL() {
  return "[NamListD]";
}

void CRECNAMLISTD::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[LISTDOC]", m_LISTDOC);
  RFX_Text(pFX, "[NAMELIST]", m_NAMELIST);
  RFX_Bool(pFX, "[SameParam]", m_SameParam);
}

// ---- codtech

CRECCODTECH::CRECCODTECH(CDatabNet* database) : CRecordNet(database, "codtech") {
  m_nFields = 3;
  m_nDefaultType = snapshot;
}

CString CRECCODTECH::GetDefaultSQL() {
  return "[codtech]";
}

void CRECCODTECH::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODCLAS]", m_CODCLAS);
  RFX_Byte(pFX, "[CODSCLAS]", m_CODSCLAS);
  RFX_Text(pFX, "[NAME]", m_NAME);
}

// ---- MetaGlobNam

CRECGLOBNAM::CRECGLOBNAM(CDatabNet* database) : CRecordNet(database, "MetaGlobNam") {
  m_nFields = 3;
  m_nDefaultType = snapshot;
}

CString CRECGLOBNAM::GetDefaultSQL() {
  return "[MetaGlobNam]";
}

void CRECGLOBNAM::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[ClassID]", m_ClassID);
  RFX_Byte(pFX, "[ClassValueID]", m_ClassValueID);
  RFX_Text(pFX, "[ClassValue]", m_ClassValue);
}

// ---- values of a statement

CRECVALUE::CRECVALUE(CDatabNet* database) : CRecordNet(database, CString()) {
  m_nFields = 1;
  m_nDefaultType = snapshot;
}

void CRECVALUE::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[VALUE]", m_VALUE);
}

// Bound to the first two columns of NamListD without SameParam, for statements that yield just the
// number and name of a list.
CRECLISTNAME::CRECLISTNAME(CDatabNet* database) : CRecordNet(database, CString()) {
  m_nFields = 2;
  m_nDefaultType = snapshot;
}

void CRECLISTNAME::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[LISTDOC]", m_LISTDOC);
  RFX_Text(pFX, "[NAMELIST]", m_NAMELIST);
}

// ---- stored queries with parameters

namespace {

CString Bracketed(const CString& name) {
  return "[" + name + "]";
}

}  // namespace

CRECQDATA::CRECQDATA(CDatabNet* database, int parameterCount, CString source) : CRUni(database, source) {
  // The count is unsigned in MFC, so a negative argument would turn into a huge number without the
  // clamp. When the set is opened, it must equal the number of parameters that DoFieldExchange
  // binds.
  m_nParams = static_cast<UINT>(std::max(0, parameterCount));
  m_nDefaultType = snapshot;
}

// No fixed source to fall back on: the set answers with the statement text it already holds.
CString CRECQDATA::GetDefaultSQL() {
  return m_strSQL;
}

// Counts the places the parameters fill, not the parameters. With three used, the second switched
// off, repeats of 1, 1 and 2 and one extra, the answer is 1 + 2 + 1 = 4. The skip test, the
// repeats and the limit of 10 mirror DoFieldExchange; a change in one must be made in the other,
// or the question marks and the bound values no longer agree.
int CRECQDATA::BoundParamCount() const {
  int count = 0;
  for (int i = 0; i < std::min(m_nParUsed, 10); ++i)
    if (!m_bParOff[i] && !m_bParOff2[i]) count += m_nParRepeat[i];
  return count + std::clamp(m_nExtraPar, 0, 10);
}

// Builds the ODBC call form: four places for a query Q give {CALL Q(?,?,?,?)}, and none gives
// {CALL Q()}. The query name goes in as it is, so any brackets it needs must already be there.
CString CRECQDATA::CallText(const CString& query) const {
  CString places;
  for (int k = BoundParamCount(); k > 0; --k) places += places.IsEmpty() ? "?" : ",?";
  return "{CALL " + query + "(" + places + ")}";
}

void CRECQDATA::DoFieldExchange(CFieldExchange* pFX) {
  // Columns are bound as long text here, unlike the two call sets further down, which bind theirs
  // with a limit of 255.
  BindTextColumns(pFX, RUNI_MAX_TEXT, SQL_LONGVARCHAR);
  // With no parameters declared, none may be bound, whatever m_nParUsed says.
  if (m_nParams == 0) return;
  pFX->SetFieldType(CFieldExchange::param);
  // Values are matched to the question marks by position, so this order is the order of the
  // query's arguments: the used parameters first, the extra ones after them.
  for (int i = 0; i < std::min(m_nParUsed, 10); ++i) {
    if (m_bParOff[i] || m_bParOff2[i]) continue;
    // A parameter the query takes in several places is bound that many times in a row from the
    // same member, so its places must be next to each other in the call.
    for (int k = 0; k < m_nParRepeat[i]; ++k) {
      if (m_bParKind[i] == QDATA_DATE)
        RFX_Date(pFX, "", m_tsParDate[i]);
      else
        RFX_Text(pFX, Bracketed(m_strParName[i]), m_strParValue[i], 255, SQL_VARCHAR, 0);
    }
  }
  // The extra values carry no name, which does no harm as the position decides. The clamp keeps
  // the index between 0 and 9 and turns a negative count into no values.
  for (int i = 0; i < std::clamp(m_nExtraPar, 0, 10); ++i)
    RFX_Text(pFX, "", m_strExtraPar[i], 255, SQL_VARCHAR, 0);
}

CRECQCALL::CRECQCALL(CDatabNet* database, int parameterCount, CString source) : CRUni(database, source) {
  m_nParams = static_cast<UINT>(std::max(0, parameterCount));
  m_nDefaultType = snapshot;
}

CString CRECQCALL::GetDefaultSQL() {
  return m_strSQL;
}

// A simpler exchange than that of CRECQDATA: at most five parameters, all sent as text, with none
// switched off, no dates and no extra values. Repeats still count, so two used parameters with
// repeats of 1 and 3 fill four places, and m_nParams must then be 4.
void CRECQCALL::DoFieldExchange(CFieldExchange* pFX) {
  BindTextColumns(pFX, 255, SQL_VARCHAR);
  if (m_nParams == 0) return;
  pFX->SetFieldType(CFieldExchange::param);
  for (int i = 0; i < std::min(m_nParUsed, 5); ++i)
    for (int k = 0; k < m_nParRepeat[i]; ++k)
      RFX_Text(pFX, Bracketed(m_strParName[i]), m_strParValue[i], 255, SQL_VARCHAR, 0);
}

CRECQCALL2::CRECQCALL2(CDatabNet* database, int parameterCount, CString source) : CRUni(database, source) {
  m_nParams = static_cast<UINT>(std::max(0, parameterCount));
  m_nDefaultType = snapshot;
}

CString CRECQCALL2::GetDefaultSQL() {
  return m_strSQL;
}

// Differs from CRECQCALL in binding each used parameter just once: two used parameters fill two
// places, and m_nParams must be 2.
void CRECQCALL2::DoFieldExchange(CFieldExchange* pFX) {
  BindTextColumns(pFX, 255, SQL_VARCHAR);
  if (m_nParams == 0) return;
  pFX->SetFieldType(CFieldExchange::param);
  for (int i = 0; i < std::min(m_nParUsed, 5); ++i)
    RFX_Text(pFX, Bracketed(m_strParName[i]), m_strParValue[i], 255, SQL_VARCHAR, 0);
}
