// Recordsets of the type tables: each binds its fixed columns and the optional ones its table has.
#include "jentrup/TypeTables.h"

namespace {
// The connect string of the classes whose source is their own data source; never used, since
// every recordset is built on an open database.
const char* const kOwnSource = "ODBC;DSN=Ulmavet";
}  // namespace

// The derived constructors run after this one and do the real counting: they set m_nFields to
// their fixed columns, then let Optional add those the table turns out to have.
CTypeTableBase::CTypeTableBase(CDatabNet* db, CString table) : CRecordNet(db, table) {
  // A class that adds no count of its own would bind no columns, since MFC sizes its per-field
  // bookkeeping by m_nFields.
  m_nFields = 0;
  // In MFC a snapshot keeps the rows as they were when read; later changes to the table show only
  // after a requery.
  m_nDefaultType = snapshot;
}

CString CTypeTableBase::GetDefaultConnect() {
  // An attached database supplies its own connect string, so the recordset stays on the base it
  // was built for. The constant serves only when m_pDatabase is null.
  return m_pDatabase ? m_pDatabase->GetConnect() : CString(kOwnSource);
}

// Probes for one column and counts it if it is there. The result is kept in an m_b flag that
// DoFieldExchange tests later, so the count and the columns bound stay equal. Call it once per
// column, and only after m_nFields has received the fixed count, because that assignment would
// wipe out earlier increments.
BYTE CTypeTableBase::Optional(const char* name) {
  // A negative index means the column is missing; index 0 is a real column and counts as present.
  if (isField(name) < 0) return 0;
  ++m_nFields;
  return 1;
}

// ---- fonts

CTPFont::CTPFont(CDatabNet* db, CString table) : CTypeTableBase(db, table) {
  // Plain number members have no value of their own until set, and CHARSET is never read from a
  // table without that column, so 0 is what callers then see. The text member starts empty by
  // itself.
  m_NUMFONT = m_FONTSTYLE = m_CHARSET = 0;
  // Counts the unconditional RFX calls in DoFieldExchange: NUMFONT, NAMFONT and FONTSTYLE. A table
  // with CHARSET ends at 4. When a fixed column is added or dropped, change this number together
  // with the RFX calls, or MFC binds with a wrong count.
  m_nFields = 3;
  m_bCHARSET = Optional("CHARSET");
}
// The default source is this table whatever name the constructor was given; in MFC it applies when
// Open gets no SQL of its own.
CString CTPFont::GetDefaultSQL() { return "[TPFONT]"; }
void CTPFont::DoFieldExchange(CFieldExchange* pFX) {
  // MFC needs the field type set before the first RFX call; it marks the calls that follow as
  // columns of the select list rather than parameters.
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[NUMFONT]", m_NUMFONT);
  RFX_Text(pFX, "[NAMFONT]", m_NAMFONT);
  RFX_Byte(pFX, "[FONTSTYLE]", m_FONTSTYLE);
  // Runs on the flag from the constructor, not on a fresh probe, so a column added to the table
  // while the recordset lives is not picked up.
  if (m_bCHARSET) RFX_Byte(pFX, "[CHARSET]", m_CHARSET);
}

// ---- special lines

CTPSpLine::CTPSpLine(CDatabNet* db, CString table) : CTypeTableBase(db, table) {
  m_LDASH1 = m_LDASH2 = m_LDASH3 = m_LGAP12 = m_LGAP23 = m_LGAP31 = m_TYPOBJ = 0;
  // Six dash and gap bytes, SYMBOL and TYPOBJ. There are no optional columns, so the count is
  // final and a table lacking one of the eight cannot be read through this class.
  m_nFields = 8;
}
CString CTPSpLine::GetDefaultSQL() { return "[TPSPLINE]"; }
void CTPSpLine::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[LDASH1]", m_LDASH1);
  RFX_Byte(pFX, "[LDASH2]", m_LDASH2);
  RFX_Byte(pFX, "[LDASH3]", m_LDASH3);
  RFX_Byte(pFX, "[LGAP12]", m_LGAP12);
  RFX_Byte(pFX, "[LGAP23]", m_LGAP23);
  RFX_Byte(pFX, "[LGAP31]", m_LGAP31);
  RFX_Text(pFX, "[SYMBOL]", m_SYMBOL);
  RFX_Byte(pFX, "[TYPOBJ]", m_TYPOBJ);
}

// ---- name masks

CTPMask::CTPMask(CDatabNet* db, CString table) : CTypeTableBase(db, table) {
  m_NUMMASK = 0;
  m_nFields = 3;
}
CString CTPMask::GetDefaultSQL() { return "[TPMASK]"; }
void CTPMask::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[NUMMASK]", m_NUMMASK);
  RFX_Text(pFX, "[MASK]", m_MASK);
  RFX_Text(pFX, "[NAMMASK]", m_NAMMASK);
}

// ---- label types

CTPName::CTPName(CDatabNet* db, CString table) : CTypeTableBase(db, table) {
  m_ICOLTEXT = 0;
  // NUMTPNAM has the same name and byte type as a column of CTPListNmTable, so a change of its
  // width concerns both classes.
  m_NUMFONT = m_TYPNAM = m_VIDOBJ = m_NumExpr = m_UseOrder = m_NUMTPNAM = 0;
  m_LEVMN = m_LEVMX = m_TYPSYS = 0;
  // With LEVMN and LEVMX missing but TYPSYS present the count becomes 9, and TYPSYS is then the
  // ninth column bound instead of the eleventh. Columns are therefore found by name, not by a
  // fixed position.
  m_nFields = 8;
  m_bLEVMN = Optional("LEVMN");
  m_bLEVMX = Optional("LEVMX");
  // Without the column m_TYPSYS stays 0, which looks the same as a stored 0; only this flag tells
  // the two apart.
  m_bTYPSYS = Optional("TYPSYS");
}
CString CTPName::GetDefaultSQL() { return "[TPNAME]"; }
void CTPName::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[ICOLTEXT]", m_ICOLTEXT);
  RFX_Text(pFX, "[NAMNAM]", m_NAMNAM);
  RFX_Byte(pFX, "[NUMFONT]", m_NUMFONT);
  RFX_Byte(pFX, "[TYPNAM]", m_TYPNAM);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[NumExpr]", m_NumExpr);
  RFX_Byte(pFX, "[UseOrder]", m_UseOrder);
  RFX_Byte(pFX, "[NUMTPNAM]", m_NUMTPNAM);
  if (m_bLEVMN) RFX_Byte(pFX, "[LEVMN]", m_LEVMN);
  if (m_bLEVMX) RFX_Byte(pFX, "[LEVMX]", m_LEVMX);
  if (m_bTYPSYS) RFX_Byte(pFX, "[TYPSYS]", m_TYPSYS);
}

// ---- what a map type may do on a scheme type

CTPDrawTable::CTPDrawTable(CDatabNet* db, CString table) : CTypeTableBase(db, table) {
  m_VIDOBJ = m_TYPE = m_TYPTROSK = 0;
  // These three are BOOLs bound with RFX_Bool, unlike the byte codes above; the member type has to
  // match the RFX function because RFX takes the member by reference.
  m_MAYSWITCH = m_MAYEDGE = m_MAYPGROUP = 0;
  m_nFields = 6;
}
CString CTPDrawTable::GetDefaultSQL() { return "[TPDRAW]"; }
void CTPDrawTable::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[TYPE]", m_TYPE);
  RFX_Byte(pFX, "[TYPTROSK]", m_TYPTROSK);
  RFX_Bool(pFX, "[MAYSWITCH]", m_MAYSWITCH);
  RFX_Bool(pFX, "[MAYEDGE]", m_MAYEDGE);
  RFX_Bool(pFX, "[MAYPGROUP]", m_MAYPGROUP);
}

// ---- node types

CCorresp::CCorresp(CDatabNet* db, CString table) : CTypeTableBase(db, table) {
  m_TYPENODE = m_TYPETOPO = m_TYPESCR = m_SUBTYPSC = 0;
  m_ICOLOUR = m_ICOLBOUM = m_ICOLDASH = 0;
  m_TYPNAM = m_DSPDLCH = m_NUMDLCH = m_NUMMASK = m_INDMN = m_INDMX = m_STRUCT = m_INVALV = 0;
  m_CODTECH = m_PUMP = 0;
  m_SIZNODE = 0;
  m_STYLDASH = 0;
  m_ICOLPLOT = 0;
  m_ICOLBPLOT = 0;
  m_UseOrder = 0;
  // Unlike the other optional members these two start at 255, so in a table without EL or FICT
  // each row reads as 255 and not as 0. Code that compares them with 0 depends on this.
  m_EL = m_FICT = 255;
  m_GOTOREG = m_LEVMN = m_LEVMX = 0;
  m_NUMFIG = 0;
  // The fixed columns run from TYPENODE to UseOrder. With the six optional ones below the count
  // can reach 29.
  m_nFields = 23;
  m_bEL = Optional("EL");
  m_bFICT = Optional("FICT");
  m_bGOTOREG = Optional("GOTOREG");
  m_bLEVMN = Optional("LEVMN");
  m_bLEVMX = Optional("LEVMX");
  m_bNUMFIG = Optional("NUMFIG");
}
CString CCorresp::GetDefaultSQL() { return "[CORRESP]"; }
void CCorresp::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[TYPENODE]", m_TYPENODE);
  RFX_Text(pFX, "[TNAMNODE]", m_TNAMNODE);
  RFX_Byte(pFX, "[TYPETOPO]", m_TYPETOPO);
  RFX_Byte(pFX, "[TYPESCR]", m_TYPESCR);
  RFX_Byte(pFX, "[SUBTYPSC]", m_SUBTYPSC);
  RFX_Long(pFX, "[ICOLOUR]", m_ICOLOUR);
  RFX_Long(pFX, "[ICOLBOUM]", m_ICOLBOUM);
  RFX_Long(pFX, "[ICOLDASH]", m_ICOLDASH);
  RFX_Byte(pFX, "[TYPNAM]", m_TYPNAM);
  RFX_Byte(pFX, "[DSPDLCH]", m_DSPDLCH);
  RFX_Byte(pFX, "[NUMDLCH]", m_NUMDLCH);
  RFX_Byte(pFX, "[NUMMASK]", m_NUMMASK);
  RFX_Byte(pFX, "[INDMN]", m_INDMN);
  RFX_Byte(pFX, "[INDMX]", m_INDMX);
  RFX_Byte(pFX, "[STRUCT]", m_STRUCT);
  RFX_Byte(pFX, "[INVALV]", m_INVALV);
  RFX_Byte(pFX, "[CODTECH]", m_CODTECH);
  RFX_Byte(pFX, "[PUMP]", m_PUMP);
  // SIZNODE is the one double in this record; the sizes in CTPLine and CTPLinePrim are single
  // floats.
  RFX_Double(pFX, "[SIZNODE]", m_SIZNODE);
  RFX_Byte(pFX, "[STYLDASH]", m_STYLDASH);
  // Bound as a single float although ICOLBPLOT, next to it, is a long. m_ICOLPLOT must stay a
  // float for this call.
  RFX_Single(pFX, "[ICOLPLOT]", m_ICOLPLOT);
  RFX_Long(pFX, "[ICOLBPLOT]", m_ICOLBPLOT);
  RFX_Byte(pFX, "[UseOrder]", m_UseOrder);
  if (m_bEL) RFX_Byte(pFX, "[EL]", m_EL);
  if (m_bFICT) RFX_Byte(pFX, "[FICT]", m_FICT);
  if (m_bGOTOREG) RFX_Byte(pFX, "[GOTOREG]", m_GOTOREG);
  if (m_bLEVMN) RFX_Byte(pFX, "[LEVMN]", m_LEVMN);
  if (m_bLEVMX) RFX_Byte(pFX, "[LEVMX]", m_LEVMX);
  // An int, while the other optional columns of this record are bytes.
  if (m_bNUMFIG) RFX_Int(pFX, "[NUMFIG]", m_NUMFIG);
}

// ---- line types

CTPLine::CTPLine(CDatabNet* db, CString table) : CTypeTableBase(db, table) {
  m_CLOSE = m_MODEADR = m_STYLDASH = m_TYPBLINE = m_TYPLINE = m_VIDOBJ = m_WIDTH = m_UseOrder = 0;
  m_ICOLBOUM = m_ICOLDASH = m_ICOLOUR = 0;
  m_NUMFIG = 0;
  m_SIZEVAL = 0;
  // These belong to optional columns and keep 0 when their column is missing, so a 0 here does not
  // prove that the table stores one.
  m_LEVMN = m_LEVMX = m_TYPSYS = m_CodTech = m_ISICON = 0;
  m_ISDYNTRACK = m_MOVE = 0;
  // Fourteen fixed columns, CLOSE to UseOrder; a table having each of the seven optional ones
  // gives 21.
  m_nFields = 14;
  m_bLEVMN = Optional("LEVMN");
  m_bLEVMX = Optional("LEVMX");
  m_bTYPSYS = Optional("TYPSYS");
  m_bCodTech = Optional("CodTech");
  m_bISICON = Optional("ISICON");
  m_bMOVE = Optional("MOVE");
  // The probes ask in a different order from some column lists, which does no harm: each only adds
  // one to the count. What matters is that each flag has its matching RFX call below.
  m_bISDYNTRACK = Optional("ISDYNTRACK");
}
CString CTPLine::GetDefaultSQL() { return "[TPLINE]"; }
void CTPLine::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[CLOSE]", m_CLOSE);
  RFX_Long(pFX, "[ICOLBOUM]", m_ICOLBOUM);
  RFX_Long(pFX, "[ICOLDASH]", m_ICOLDASH);
  RFX_Long(pFX, "[ICOLOUR]", m_ICOLOUR);
  RFX_Byte(pFX, "[MODEADR]", m_MODEADR);
  RFX_Text(pFX, "[NAMTP]", m_NAMTP);
  RFX_Int(pFX, "[NUMFIG]", m_NUMFIG);
  RFX_Single(pFX, "[SIZEVAL]", m_SIZEVAL);
  RFX_Byte(pFX, "[STYLDASH]", m_STYLDASH);
  RFX_Byte(pFX, "[TYPBLINE]", m_TYPBLINE);
  RFX_Byte(pFX, "[TYPLINE]", m_TYPLINE);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[WIDTH]", m_WIDTH);
  RFX_Byte(pFX, "[UseOrder]", m_UseOrder);
  if (m_bLEVMN) RFX_Byte(pFX, "[LEVMN]", m_LEVMN);
  if (m_bLEVMX) RFX_Byte(pFX, "[LEVMX]", m_LEVMX);
  if (m_bTYPSYS) RFX_Byte(pFX, "[TYPSYS]", m_TYPSYS);
  if (m_bCodTech) RFX_Byte(pFX, "[CodTech]", m_CodTech);
  if (m_bISICON) RFX_Byte(pFX, "[ISICON]", m_ISICON);
  if (m_bMOVE) RFX_Bool(pFX, "[MOVE]", m_MOVE);
  if (m_bISDYNTRACK) RFX_Bool(pFX, "[ISDYNTRACK]", m_ISDYNTRACK);
}

// ---- drawing lines in the single-table layout

CDrawLineTable::CDrawLineTable(CDatabNet* db, CString table) : CTypeTableBase(db, table) {
  // CODELINE is optional in this layout and stays 0 without its column, whereas CTpDrawLineTable
  // reads it as a fixed column.
  m_TYPTROSK = m_CODOBJ = m_PLACEQ = m_TYPLINE = m_WIDTH = m_CLOSE = m_STYLDASH = m_CODELINE = 0;
  m_ICOLBOUM = m_ICOLOUR = m_ICOLDASH = 0;
  m_nFields = 11;
  m_bCODELINE = Optional("CODELINE");
}
CString CDrawLineTable::GetDefaultSQL() { return "[DRAWLINE]"; }
void CDrawLineTable::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[TYPTROSK]", m_TYPTROSK);
  // A byte here, but CDrawLineTroskTable binds CODOBJ as an int; code that moves rows from one
  // layout to the other has to allow for the two widths.
  RFX_Byte(pFX, "[CODOBJ]", m_CODOBJ);
  RFX_Byte(pFX, "[PLACEQ]", m_PLACEQ);
  RFX_Text(pFX, "[NAMEOBJ]", m_NAMEOBJ);
  RFX_Byte(pFX, "[TYPLINE]", m_TYPLINE);
  RFX_Long(pFX, "[ICOLBOUM]", m_ICOLBOUM);
  RFX_Byte(pFX, "[WIDTH]", m_WIDTH);
  RFX_Byte(pFX, "[CLOSE]", m_CLOSE);
  RFX_Long(pFX, "[ICOLOUR]", m_ICOLOUR);
  RFX_Long(pFX, "[ICOLDASH]", m_ICOLDASH);
  RFX_Byte(pFX, "[STYLDASH]", m_STYLDASH);
  if (m_bCODELINE) RFX_Byte(pFX, "[CODELINE]", m_CODELINE);
}

// ---- equipment kinds

CDesEquip::CDesEquip(CDatabNet* db) : CTypeTableBase(db, "DesEquip") {
  m_WHATEQ = m_NUMSYMB = m_NECCOND = m_INSTRUCT = m_ForDamage = 0;
  m_nFields = 5;
  // Probed as InStruct but bound as INSTRUCT, so the flag and the binding agree only where column
  // names are matched without regard to case.
  m_bINSTRUCT = Optional("InStruct");
  m_bForDamage = Optional("ForDamage");
}
// Replaces the base version and does not look at m_pDatabase, so it gives the same string even
// when a database is attached.
CString CDesEquip::GetDefaultConnect() { return kOwnSource; }
CString CDesEquip::GetDefaultSQL() { return "[DESEQUIP]"; }
void CDesEquip::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  RFX_Text(pFX, "[NAMWHAT]", m_NAMWHAT);
  RFX_Text(pFX, "[DATANAME]", m_DATANAME);
  RFX_Byte(pFX, "[NUMSYMB]", m_NUMSYMB);
  RFX_Byte(pFX, "[NECCOND]", m_NECCOND);
  if (m_bINSTRUCT) RFX_Byte(pFX, "[INSTRUCT]", m_INSTRUCT);
  if (m_bForDamage) RFX_Byte(pFX, "[ForDamage]", m_ForDamage);
}

// ---- equipment states

CEqStateTable::CEqStateTable(CDatabNet* db) : CTypeTableBase(db, "EqState") {
  m_NECCOND = m_STATE = 0;
  m_COLOR = 0;
  // NECCOND, STATE, NSTATE and COLOR are all required. NECCOND also appears in the equipment kinds
  // and, as an optional column, in CEquip.
  m_nFields = 4;
}
CString CEqStateTable::GetDefaultConnect() { return kOwnSource; }
CString CEqStateTable::GetDefaultSQL() { return "[EQSTATE]"; }
void CEqStateTable::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[NECCOND]", m_NECCOND);
  RFX_Byte(pFX, "[STATE]", m_STATE);
  RFX_Text(pFX, "[NSTATE]", m_NSTATE);
  RFX_Long(pFX, "[COLOR]", m_COLOR);
}

// ---- scheme types

CTypTroskTable::CTypTroskTable(CDatabNet* db) : CTypeTableBase(db, "TypTrosk") {
  m_TYPTROSK = m_VIDOBJ = 0;
  m_nFields = 3;
  // The only optional text column of this class; without it m_RASTERPATH stays an empty string.
  m_bRASTERPATH = Optional("RASTERPATH");
}
CString CTypTroskTable::GetDefaultConnect() { return kOwnSource; }
CString CTypTroskTable::GetDefaultSQL() { return ""; }
void CTypTroskTable::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, "[NAMSCHEM]", m_NAMSCHEM);
  RFX_Byte(pFX, "[TYPTROSK]", m_TYPTROSK);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  // Tested by flag and not by content, since an empty path may also come from a row.
  if (m_bRASTERPATH) RFX_Text(pFX, "[RASTERPATH]", m_RASTERPATH);
}

// ---- label lists

CTPListNmTable::CTPListNmTable(CDatabNet* db) : CTypeTableBase(db, "TPListNM") {
  m_NUMTPNAM = m_TYPSYS = m_TYPADR = 0;
  // Three byte codes and the text NAME, with nothing optional.
  m_nFields = 4;
}
CString CTPListNmTable::GetDefaultConnect() { return kOwnSource; }
CString CTPListNmTable::GetDefaultSQL() { return "[TpListNm]"; }
void CTPListNmTable::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[NUMTPNAM]", m_NUMTPNAM);
  RFX_Text(pFX, "[NAME]", m_NAME);
  RFX_Byte(pFX, "[TYPSYS]", m_TYPSYS);
  RFX_Byte(pFX, "[TYPADR]", m_TYPADR);
}

// ---- equipment

CEquip::CEquip(CDatabNet* db) : CTypeTableBase(db, "equip") {
  m_NUMFIG = m_CODEQUIP = 0;
  m_CODTPEQUIP = m_WHATEQ = m_NUMMASK = m_NECCOND = 0;
  m_NECNAM = m_NECPIPE = 0;
  // Seven fixed columns; a table that has NUMMASK and NECCOND but no NAMEQUIP ends at 9.
  m_nFields = 7;
  m_bNUMMASK = Optional("NUMMASK");
  m_bNAMEQUIP = Optional("NAMEQUIP");
  m_bNECCOND = Optional("NECCOND");
}
CString CEquip::GetDefaultConnect() { return kOwnSource; }
CString CEquip::GetDefaultSQL() { return "[equip]"; }
void CEquip::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // Figure and equipment codes are bound as ints, so they may exceed 255, unlike CODTPEQUIP and
  // WHATEQ, which are bytes.
  RFX_Int(pFX, "[NUMFIG]", m_NUMFIG);
  RFX_Int(pFX, "[CODEQUIP]", m_CODEQUIP);
  RFX_Byte(pFX, "[CODTPEQUIP]", m_CODTPEQUIP);
  RFX_Bool(pFX, "[NECNAM]", m_NECNAM);
  RFX_Bool(pFX, "[NECPIPE]", m_NECPIPE);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  RFX_Text(pFX, "[NTPEQUIP]", m_NTPEQUIP);
  if (m_bNUMMASK) RFX_Byte(pFX, "[NUMMASK]", m_NUMMASK);
  if (m_bNAMEQUIP) RFX_Text(pFX, "[NAMEQUIP]", m_NAMEQUIP);
  if (m_bNECCOND) RFX_Byte(pFX, "[NECCOND]", m_NECCOND);
}

// ---- screen objects that exist, by kind and type (a saved query of the base)

CScrExist::CScrExist(CDatabNet* db) : CTypeTableBase(db, "") {
  m_VIDOBJ = 0;
  m_TYPE = 0;
  m_nFields = 2;
}
CString CScrExist::GetDefaultConnect() { return kOwnSource; }
// The source is a saved query, so it must exist in the base and yield columns named VIDOBJ and
// TYPE.
CString CScrExist::GetDefaultSQL() { return "[SelScrExist]"; }
void CScrExist::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  // TYPE is an int here and in CTpLev but a byte in CTPDrawTable and CTPLinePrim; narrowing it to
  // a byte would cut values above 255.
  RFX_Int(pFX, "[TYPE]", m_TYPE);
}

// ---- levels of types

CTpLev::CTpLev(CDatabNet* db, CString table) : CTypeTableBase(db, table) {
  m_VIDOBJ = 0;
  m_TYPE = m_DLEVEL = m_UseOrder = 0;
  m_nFields = 3;
  // When the column is missing m_UseOrder is 0 for each row, so sorting by it leaves the rows
  // equal.
  m_bUseOrder = Optional("UseOrder");
}
CString CTpLev::GetDefaultConnect() { return kOwnSource; }
CString CTpLev::GetDefaultSQL() { return "[TpLev]"; }
void CTpLev::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Int(pFX, "[TYPE]", m_TYPE);
  RFX_Int(pFX, "[DLEVEL]", m_DLEVEL);
  if (m_bUseOrder) RFX_Int(pFX, "[UseOrder]", m_UseOrder);
}

// ---- drawing-line types and their use per scheme type

CTpDrawLineTable::CTpDrawLineTable(CDatabNet* db, CString) : CTypeTableBase(db, "tpdrawline") {
  m_TYPBLINE = m_TYPLINE = m_WIDTH = m_CLOSE = m_STYLDASH = m_CODELINE = 0;
  m_ICOLBOUM = m_ICOLOUR = m_ICOLDASH = 0;
  // CODELINE is among the ten fixed columns, so there is no probe and no flag for it.
  m_nFields = 10;
}
CString CTpDrawLineTable::GetDefaultConnect() { return kOwnSource; }
CString CTpDrawLineTable::GetDefaultSQL() { return "[tpdrawline]"; }
void CTpDrawLineTable::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[TYPBLINE]", m_TYPBLINE);
  RFX_Text(pFX, "[NAMEOBJ]", m_NAMEOBJ);
  RFX_Byte(pFX, "[TYPLINE]", m_TYPLINE);
  RFX_Long(pFX, "[ICOLBOUM]", m_ICOLBOUM);
  RFX_Byte(pFX, "[WIDTH]", m_WIDTH);
  RFX_Byte(pFX, "[CLOSE]", m_CLOSE);
  RFX_Long(pFX, "[ICOLOUR]", m_ICOLOUR);
  RFX_Long(pFX, "[ICOLDASH]", m_ICOLDASH);
  RFX_Byte(pFX, "[STYLDASH]", m_STYLDASH);
  RFX_Byte(pFX, "[CODELINE]", m_CODELINE);
}

// Holds the uses, while CTpDrawLineTable holds the look of each line; TYPBLINE joins the two. In
// the demo town, rows with CODOBJ 1 for TYPTROSK 1 and for TYPTROSK 2 both carry TYPBLINE 4, so
// the two scheme types share one line description, and editing it changes both.
CDrawLineTroskTable::CDrawLineTroskTable(CDatabNet* db, CString) : CTypeTableBase(db, "drawlinetrosk") {
  m_CODOBJ = 0;
  m_TYPTROSK = m_PLACEQ = m_TYPBLINE = 0;
  m_nFields = 4;
}
CString CDrawLineTroskTable::GetDefaultConnect() { return kOwnSource; }
CString CDrawLineTroskTable::GetDefaultSQL() { return "[drawlinetrosk]"; }
void CDrawLineTroskTable::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODOBJ]", m_CODOBJ);
  RFX_Byte(pFX, "[TYPTROSK]", m_TYPTROSK);
  RFX_Byte(pFX, "[PLACEQ]", m_PLACEQ);
  RFX_Byte(pFX, "[TYPBLINE]", m_TYPBLINE);
}

// ---- symbols placed along line types

CTPLinePrim::CTPLinePrim(CDatabNet* db, CString) : CTypeTableBase(db, "tplineprim") {
  m_VIDOBJ = m_TYPE = m_USEORDER = 0;
  m_NUMFIG = 0;
  m_SIZX = m_SIZY = m_STEP = 0;
  // Three byte keys, the int NUMFIG and three single floats make seven.
  m_nFields = 7;
}
CString CTPLinePrim::GetDefaultConnect() { return kOwnSource; }
CString CTPLinePrim::GetDefaultSQL() { return "[tplineprim]"; }
void CTPLinePrim::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[TYPE]", m_TYPE);
  // Bound as a byte, while CTpLev reads its UseOrder as an int.
  RFX_Byte(pFX, "[USEORDER]", m_USEORDER);
  RFX_Int(pFX, "[NUMFIG]", m_NUMFIG);
  RFX_Single(pFX, "[SIZX]", m_SIZX);
  RFX_Single(pFX, "[SIZY]", m_SIZY);
  RFX_Single(pFX, "[STEP]", m_STEP);
}
