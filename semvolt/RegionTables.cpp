// Recordsets of the main base's tables and the current user of the process.
#include "semvolt/RegionTables.h"

#include "res/resource.h"
#include "semvolt/Descr.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"

namespace {
// The one current user of the process. ReadCurPerson replaces it, and GetCurPerson hands out
// copies.
SPERSON g_person;
// The order must match the member list in RightOf, since one index picks both the column name and
// the member. A new right needs an entry in both, and the loops up to 10 must grow with them.
const char* const kRights[10] = {"ISSW",    "ISPRINT",   "ISPERMISSORD", "ISPERMISSDEF", "ISMODSW",
                                 "ISARHSW", "ISCORCONS", "ISCORSITE",    "ISPATH",       "ISDYNOBJ"};
BOOL* RightOf(SPERSON& p, int i) {
  // The array is local, but its entries point into p, so the result is valid as long as p is.
  BOOL* rights[10] = {&p.ISSW,    &p.ISPRINT,   &p.ISPERMISSORD, &p.ISPERMISSDEF, &p.ISMODSW,
                      &p.ISARHSW, &p.ISCORCONS, &p.ISCORSITE,    &p.ISPATH,       &p.ISDYNOBJ};
  return rights[i];
}
}  // namespace

// ---- nregion

CNreg::CNreg(CDatabNet* db) : CRecordNet(db, "nregion") {
  m_NUMREG = m_GRUPREG = 0;
  m_TYPBASE = 1;
  m_PARENT = -1;
  // The field count must equal the number of columns bound in DoFieldExchange.
  m_nFields = 6;
  m_strSort = "nregion.NUMREG";
}

CString CNreg::GetDefaultSQL() {
  return "nregion";
}

void CNreg::DoFieldExchange(CFieldExchange* pFX) {
  // The field type has to be set before the first column is bound.
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
  RFX_Int(pFX, "[GRUPREG]", m_GRUPREG);
  RFX_Text(pFX, "[NAMREG]", m_NAMREG);
  RFX_Text(pFX, "[PATH]", m_PATH);
  RFX_Int(pFX, "[TYPBASE]", m_TYPBASE);
  RFX_Int(pFX, "[PARENT]", m_PARENT);
}

void CNreg::Move(long nRows, WORD wFetchType) {
  CRecordNet::Move(nRows, wFetchType);
  if (IsEOF() || IsBOF()) return;
  // This must follow the base class's Move, because the null state belongs to the row just
  // fetched. A null type reads as 1 and a null parent as -1, the same values the constructor sets.
  if (IsFieldNull(&m_TYPBASE)) m_TYPBASE = 1;
  if (IsFieldNull(&m_PARENT)) m_PARENT = -1;
}

CString CNreg::GetRegText() {
  // Number 5 named North with path a.mdb reads "5. North. [a.mdb]". Without a path the brackets
  // are left out.
  CString text = str(m_NUMREG, 0, 0) + ". " + m_NAMREG + ". ";
  if (!m_PATH.IsEmpty()) text += "[" + m_PATH + "]";
  return text;
}

// ---- network bases with their graphics bases

CRNregion414::CRNregion414(CDatabNet* db) : CRecordNet(db, "") {
  m_NUMREG = m_TYPBASE = m_NUMREG_r = m_TYPSYS = 0;
  m_PARENT = -1;
  m_nFields = 9;
  // The Is Null part keeps network bases that have no link. The left joins return them with empty
  // right-hand columns, which the test for 14 alone would drop.
  m_strFilter = "[nregion].[GRUPREG]=4 AND ([nregion_r].[GRUPREG]=14 OR [nregion_r].[GRUPREG] Is Null)";
  m_strSort = "[nregion].[NUMREG], [reglink].[NUMREG]";
}

CString CRNregion414::GetDefaultSQL() {
  // The nregion table takes part twice: as the network base, and under the name nregion_r as the
  // base the link leads to.
  return "(([nregion]\nLEFT JOIN [reglink] ON [nregion].[NUMREG]=[reglink].[NUMCNREG])\nLEFT JOIN [nregion] "
         "AS "
         "[nregion_r] ON [reglink].[NUMREG]=[nregion_r].[NUMREG])";
}

void CRNregion414::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[nregion].[NUMREG]", m_NUMREG);
  RFX_Text(pFX, "[nregion].[NAMREG]", m_NAMREG);
  RFX_Text(pFX, "[nregion].[PATH]", m_PATH);
  RFX_Int(pFX, "[nregion].[TYPBASE]", m_TYPBASE);
  RFX_Int(pFX, "[nregion].[PARENT]", m_PARENT);
  RFX_Int(pFX, "[nregion_r].[NUMREG]", m_NUMREG_r);
  RFX_Text(pFX, "[nregion_r].[NAMREG]", m_NAMREG_r);
  RFX_Text(pFX, "[nregion_r].[PATH]", m_PATH_r);
  RFX_Int(pFX, "[reglink].[TYPSYS]", m_TYPSYS);
}

void CRNregion414::Move(long nRows, WORD wFetchType) {
  CRecordNet::Move(nRows, wFetchType);
  if (IsEOF() || IsBOF()) return;
  if (IsFieldNull(&m_TYPBASE)) m_TYPBASE = 1;
  if (IsFieldNull(&m_PARENT)) m_PARENT = -1;
  // A network base without a graphics base is recognised by -1 here.
  if (IsFieldNull(&m_NUMREG_r)) m_NUMREG_r = -1;
  if (IsFieldNull(&m_TYPSYS)) m_TYPSYS = -1;
}

// ---- reglink / citylink

CRegLink::CRegLink(CDatabNet* db, bool city)
    : CRecordNet(db, city ? "[citylink]" : "[reglink]"), m_bCity(city) {
  m_NUMREG = m_NUMCNREG = m_NUMTWREG = 0;
  m_TYPSYS = 0;
  m_UPPER = m_NUMREG9 = m_NUMREG11 = m_NUMREG12 = m_NUMARCHREG = -1;
  m_NOEDIT = 0;
  m_XMIN = m_YMIN = m_XMAX = m_YMAX = -1;
  // These columns may be absent from the table. Each is looked up by name, and only those found
  // are bound and counted: a reglink with UPPER and NOEDIT has 4 + 2 = 6 fields.
  const char* optional[6] = {"UPPER", "NUMREG9", "NUMREG11", "NUMREG12", "NUMARCHREG", "NOEDIT"};
  m_nFields = 4;
  for (int i = 0; i < 6; ++i) {
    // The city table is not searched for them, so there they keep their substitute values.
    m_has[i] = !city && isField(optional[i]) >= 0;
    if (m_has[i]) ++m_nFields;
  }
  // The cover is taken whole or not at all: one absent corner column leaves all four unbound.
  m_hasCover =
      city && isField("XMIN") >= 0 && isField("YMIN") >= 0 && isField("XMAX") >= 0 && isField("YMAX") >= 0;
  if (m_hasCover) m_nFields += 4;
}

CString CRegLink::GetDefaultSQL() {
  return m_bCity ? "[citylink]" : "[reglink]";
}

void CRegLink::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
  RFX_Int(pFX, "[NUMCNREG]", m_NUMCNREG);
  // One member serves both tables, though the column has a different name in each.
  RFX_Int(pFX, m_bCity ? "[NUMGRREG]" : "[NUMTWREG]", m_NUMTWREG);
  RFX_Byte(pFX, "[TYPSYS]", m_TYPSYS);
  // The order here must stay the same as in the constructor's list and in Move, because m_has is
  // shared by index.
  int* values[6] = {&m_UPPER, &m_NUMREG9, &m_NUMREG11, &m_NUMREG12, &m_NUMARCHREG, &m_NOEDIT};
  const char* names[6] = {"[UPPER]", "[NUMREG9]", "[NUMREG11]", "[NUMREG12]", "[NUMARCHREG]", "[NOEDIT]"};
  for (int i = 0; i < 6; ++i)
    if (m_has[i]) RFX_Int(pFX, names[i], *values[i]);
  if (m_hasCover) {
    RFX_Int(pFX, "[XMIN]", m_XMIN);
    RFX_Int(pFX, "[YMIN]", m_YMIN);
    RFX_Int(pFX, "[XMAX]", m_XMAX);
    RFX_Int(pFX, "[YMAX]", m_YMAX);
  }
}

void CRegLink::Move(long nRows, WORD wFetchType) {
  CRecordNet::Move(nRows, wFetchType);
  if (IsEOF() || IsBOF()) return;
  int* values[6] = {&m_UPPER, &m_NUMREG9, &m_NUMREG11, &m_NUMREG12, &m_NUMARCHREG, &m_NOEDIT};
  // An absent column is given its substitute without a null test, since it was never bound. Index
  // 5 is NOEDIT, which falls back to 0, while the numbers fall back to -1.
  for (int i = 0; i < 6; ++i)
    if (!m_has[i] || IsFieldNull(values[i])) *values[i] = i == 5 ? 0 : -1;
  if (IsFieldNull(&m_NUMTWREG)) m_NUMTWREG = -1;
  if (IsFieldNull(&m_NUMCNREG)) m_NUMCNREG = -1;
  if (IsFieldNull(&m_TYPSYS)) m_TYPSYS = 0;
  int* cover[4] = {&m_XMIN, &m_YMIN, &m_XMAX, &m_YMAX};
  // Starts as true when the columns exist, and a single null corner turns it false.
  // GetCityCoverBounds relies on this flag.
  m_coverRead = m_hasCover;
  for (int* v : cover)
    if (!m_hasCover || IsFieldNull(v)) {
      *v = -1;
      m_coverRead = false;
    }
}

// ---- itemmenu

CItemMenu::CItemMenu(CDatabNet* db) : CRecordNet(db, "[itemmenu]") {
  // The access column has one of two names, and ACCESS0 is preferred. Only one is bound, so the
  // count stays at 9.
  m_bAccess0 = isField("ACCESS0") >= 0;
  m_nFields = 9;
  m_strSort = "CODMENU, NUMITEM";
}

CString CItemMenu::GetDefaultSQL() {
  return "[itemmenu]";
}

void CItemMenu::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODMENU]", m_item.CODMENU);
  RFX_Int(pFX, "[CODITEM]", m_item.CODITEM);
  RFX_Text(pFX, "[NAMEITEM]", m_item.NAMEITEM);
  RFX_Int(pFX, "[NUMITEM]", m_item.NUMITEM);
  RFX_Int(pFX, "[CODCOMM]", m_item.CODCOMM);
  RFX_Int(pFX, "[CODICON]", m_item.CODICON);
  RFX_Text(pFX, "[HELPITEM]", m_item.HELPITEM);
  RFX_Byte(pFX, "[WRJOURN]", m_item.WRJOURN);
  RFX_Byte(pFX, m_bAccess0 ? "[ACCESS0]" : "[ACCESS]", m_item.ACCESS);
}

// ---- layer / sublay

CReLayer::CReLayer(CDatabNet* db, bool levels) : CRecordNet(db, ""), m_bLevels(levels) {
  m_CODLAY = m_TYPSYS = m_DLEVEL = 0;
  // With levels the name and number of the level are added to the three layer columns, and the
  // statement joins sublay.
  m_nFields = levels ? 5 : 3;
  m_strSort = levels ? "[layer].[CODLAY], [DLEVEL]" : "[layer].[CODLAY]";
}

CString CReLayer::GetDefaultSQL() {
  return m_bLevels ? "[layer]\nINNER JOIN [sublay] ON [layer].[CODLAY]=[sublay].[CODLAY]" : "[layer]";
}

void CReLayer::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // In the join both tables have a CODLAY, so the column must name its table.
  RFX_Byte(pFX, m_bLevels ? "[layer].[CODLAY]" : "[CODLAY]", m_CODLAY);
  RFX_Text(pFX, "[NAMELAY]", m_NAMELAY);
  RFX_Byte(pFX, "[TYPSYS]", m_TYPSYS);
  if (m_bLevels) {
    RFX_Text(pFX, "[NAMELEV]", m_NAMELEV);
    RFX_Byte(pFX, "[DLEVEL]", m_DLEVEL);
  }
}

CReSublay::CReSublay(CDatabNet* db) : CRecordNet(db, "[sublay]") {
  m_CODLAY = m_DLEVEL = 0;
  m_USEORDER = 0;
  m_bUseOrder = isField("USEORDER") >= 0;
  m_nFields = m_bUseOrder ? 4 : 3;
  // Where the table has its own order column the levels follow it, otherwise they go by number.
  m_strSort = m_bUseOrder ? "USEORDER, DLEVEL" : "DLEVEL";
}

CString CReSublay::GetDefaultSQL() {
  return "[sublay]";
}

void CReSublay::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[CODLAY]", m_CODLAY);
  RFX_Text(pFX, "[NAMELEV]", m_NAMELEV);
  RFX_Byte(pFX, "[DLEVEL]", m_DLEVEL);
  if (m_bUseOrder) RFX_Int(pFX, "[USEORDER]", m_USEORDER);
}

// ---- person

CRePerson::CRePerson(CDatabNet* db) : CRecordNet(db, "person") {
  m_bAccess0 = isField("ACCESS0") >= 0;
  // Six columns are fixed. A table with all ten rights and both base numbers reaches 6 + 10 + 2 =
  // 18.
  m_nFields = 6;
  for (int i = 0; i < 10; ++i) {
    m_hasRight[i] = isField(kRights[i]) >= 0;
    if (m_hasRight[i]) ++m_nFields;
  }
  m_person.hasNUMREG = isField("NUMREG") >= 0;
  m_person.hasNUMREG14 = isField("NUMREG14") >= 0;
  m_nFields += (m_person.hasNUMREG ? 1 : 0) + (m_person.hasNUMREG14 ? 1 : 0);
}

CString CRePerson::GetDefaultSQL() {
  return "person";
}

void CRePerson::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[PERSON]", m_person.PERSON);
  RFX_Text(pFX, "[NAME]", m_person.NAME);
  RFX_Text(pFX, "[SURNAME]", m_person.SURNAME);
  RFX_Text(pFX, "[PATRONYM]", m_person.PATRONYM);
  RFX_Text(pFX, "[PAROL]", m_person.PAROL);
  RFX_Byte(pFX, m_bAccess0 ? "[ACCESS0]" : "[ACCESS]", m_person.ACCESS);
  // Only the rights found by the constructor are bound. Move fills in the others.
  for (int i = 0; i < 10; ++i)
    if (m_hasRight[i]) RFX_Bool(pFX, CString("[") + kRights[i] + "]", *RightOf(m_person, i));
  if (m_person.hasNUMREG) RFX_Int(pFX, "[NUMREG]", m_person.NUMREG);
  if (m_person.hasNUMREG14) RFX_Int(pFX, "[NUMREG14]", m_person.NUMREG14);
}

void CRePerson::Move(long nRows, WORD wFetchType) {
  CRecordNet::Move(nRows, wFetchType);
  if (IsEOF() || IsBOF()) return;
  m_person.requested = m_person.PERSON;
  // A right without a column in the table counts as granted. This is set again after every fetch.
  for (int i = 0; i < 10; ++i)
    if (!m_hasRight[i]) *RightOf(m_person, i) = TRUE;
  // A base number of -1 means that none is given for the user, whether the column is absent or
  // null.
  if (!m_person.hasNUMREG || IsFieldNull(&m_person.NUMREG)) m_person.NUMREG = -1;
  if (!m_person.hasNUMREG14 || IsFieldNull(&m_person.NUMREG14)) m_person.NUMREG14 = -1;
}

int ReadCurPerson(CDatabNet* db, SPERSON* out) {
  // The user's number comes from the ini file, with 1 as the default. Text that is no number gives
  // 0.
  int number = atoi(GetPPString(".\\mnevo.ini", "MARNSHORT", "Person", "1"));
  CRePerson rs(db);
  rs.m_strFilter.Format("PERSON=%d", number);
  // When the table can't be opened the previous current user stays in force.
  if (sOpen(&rs, 1) != 1) return -1;
  SPERSON p;
  if (rs.IsEOF()) {
    p.status = 0;
    // The flags describe the table, not the row, so they are known even without a person.
    // GetList14 uses them to decide whether an unknown user may see any bases.
    p.hasNUMREG = rs.m_person.hasNUMREG;
    p.hasNUMREG14 = rs.m_person.hasNUMREG14;
    p.ACCESS = 100;
    p.NUMREG = p.NUMREG14 = -1;
    p.PERSON = p.requested = number;
    rs.Close();
    // The user is stored before the message box appears, so code that runs while it is open
    // already sees the new one.
    g_person = p;
    AfxMessageBoxFE(IDS_PERSON_NOT_FOUND, number);
  } else {
    p = rs.m_person;
    p.status = 1;
    p.requested = number;
    rs.Close();
    g_person = p;
  }
  if (out) *out = g_person;
  return g_person.status;
}

int GetCurPerson(SPERSON* out) {
  if (out) *out = g_person;
  return g_person.status;
}

int GetItemMenu(CDatabNet* db, int count, SITEMMENU* items) {
  CItemMenu rs(db);
  if (sOpen(&rs, 1) != 1) return -1;
  int n = 0;
  // Stops at the caller's count or at the last row, whichever comes first. Elements beyond the
  // returned number are not written.
  for (; n < count && !rs.IsEOF(); rs.MoveNext()) items[n++] = rs.m_item;
  rs.Close();
  return n;
}

bool GetItemMenu0(CDatabNet* db, SITEMMENU& item) {
  CItemMenu rs(db);
  rs.m_strFilter = "CODMENU=0";
  if (sOpen(&rs, 1) != 1) return false;
  bool found = !rs.IsEOF();
  // The caller's item changes only when a row exists.
  if (found) item = rs.m_item;
  rs.Close();
  return found;
}

bool GetItemMenu0(CDatabNet* db, CString& name) {
  SITEMMENU item;
  if (!GetItemMenu0(db, item)) return false;
  name = item.NAMEITEM;
  return true;
}
