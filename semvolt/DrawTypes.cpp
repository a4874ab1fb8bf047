// Drawing levels and drawing types: the level record, the cache list with its key index, and the
// recordsets that read the drawing-type tables of a city base.
#include "semvolt/DrawTypes.h"

#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"

namespace {
const char kFasqIni[] = ".\\Fasq.ini";
const char kInner[] = "\nINNER JOIN ";
const char kLeft[] = "\nLEFT JOIN ";

// The level columns of a type: the level of the joined tplev row, else the type's own range.
void BindLevels(CFieldExchange* pFX, LEVELS& rec) {
  // Binds one column or two, so the constructors add 1 or 2 to m_nFields by the same tplev test.
  // The two places must change together.
  if (rec.tplev) {
    RFX_Int(pFX, "[DLEVEL]", rec.DLEVEL);
  } else {
    RFX_Int(pFX, "[LEVMN]", rec.LEVMN);
    RFX_Int(pFX, "[LEVMX]", rec.LEVMX);
  }
}

// A byte read as null (the framework's stand-in 255) gets the given value.
void NullByte(CRecordset& rs, BYTE& v, BYTE def) {
  // IsFieldNull finds a field by the address of its bound member, so v must be a member that
  // DoFieldExchange has bound. For an optional column the callers test its presence flag first.
  if (rs.IsFieldNull(&v)) v = def;
}
}  // namespace

// ---- LEVELS

void LEVELS::GetTplevInfo(CDatabNet* db) {
  // Cleared first, so a null or closed base, or one without tplev, leaves the record on its own
  // LEVMN to LEVMX range. The recordset constructors call this before they count fields and build
  // the sort order, since both depend on these flags.
  tplev = 0;
  tplevOrdered = 0;
  if (!db || !db->IsOpen() || db->isTable("tplev") < 0) return;
  tplev = 1;
  tplevOrdered = TableHasColumn(db, "tplev", "USEORDER") ? 1 : 0;
}

// Rebuilds the list from scratch. With tplev the levels are copied in the order of the array, and
// a null array gives an empty list. Without it the range is spelled out: LEVMN 2 and LEVMX 5 give
// 2, 3, 4, 5 and a levelCount of 4, while a negative LEVMN or a reversed range gives none.
void LEVELS::InitLev(CArray<int, int>* array) {
  DelLev();
  if (tplev) {
    if (array)
      for (INT_PTR i = 0; i < array->GetSize(); ++i) levels.push_back(array->GetAt(i));
  } else if (LEVMN >= 0 && LEVMN <= LEVMX) {
    for (int l = LEVMN; l <= LEVMX; ++l) levels.push_back(l);
  }
  levelCount = int(levels.size());
}

void LEVELS::DelLev() {
  levels.clear();
  levelCount = 0;
}

// With tplev this is the first entry of the list, so it is the lowest level only if InitLev was
// given an ascending array; GetMaxLevel takes the last entry in the same way. An empty list gives
// -1. Without tplev the stored bound is returned even if InitLev has not run.
int LEVELS::GetMinLevel() const {
  if (!tplev) return LEVMN;
  return levels.empty() ? -1 : levels.front();
}

int LEVELS::GetMaxLevel() const {
  if (!tplev) return LEVMX;
  return levels.empty() ? -1 : levels.back();
}

// Searches the list built by InitLev in both modes, so nothing matches after DelLev.
bool LEVELS::IsLevel(int level) const {
  for (int l : levels)
    if (l == level) return true;
  return false;
}

// VIDOBJ 1, TYPE 7 and i 0 give V1_T7_A0. Index 0 stands for alterA and 1 for alterB; a changed
// format would no longer find values already saved.
CString LEVELS::GetAlterMashKey(int i) const {
  CString key;
  key.Format("V%d_T%d_A%d", VIDOBJ, TYPE, i);
  return key;
}

// Reads both coefficients from the section named after CN, then has CalcIsAlterMash derive
// alterOn, which is not kept in the profile.
void LEVELS::ReadAlterMash(double aDefault, double bDefault) {
  CString section = "Nreg_" + str(CN, 0, 0);
  alterA = GetPPDouble(kFasqIni, section, GetAlterMashKey(0), aDefault);
  alterB = GetPPDouble(kFasqIni, section, GetAlterMashKey(1), bDefault);
  CalcIsAlterMash();
}

// Has to build the same section and keys as ReadAlterMash, or the saved values would not be found
// again.
void LEVELS::WriteAlterMash() {
  CString section = "Nreg_" + str(CN, 0, 0);
  WPPS(section, GetAlterMashKey(0), str(alterA, 0, 0), kFasqIni);
  WPPS(section, GetAlterMashKey(1), str(alterB, 0, 0), kFasqIni);
}

// Shift 0 with factor 1 changes nothing and counts as off; other pairs switch the correction on.
// The comparison is exact.
bool LEVELS::CalcIsAlterMash() {
  alterOn = (alterA != 0.0 || alterB != 1.0) ? 1 : 0;
  if (VIDOBJ == 0 || VIDOBJ == 1) {
    TPLINE* line = nullptr;
    // For VIDOBJ 0 and 1 the state is also passed to the matching line type. The shift loses its
    // fraction there, so an alterA of 3.7 becomes 3, and -1 marks the correction as off.
    if (FindTplineP(CN, BYTE(VIDOBJ), TYPE, line) && line) line->alterWidth = alterOn ? int(alterA) : -1;
  }
  return alterOn != 0;
}

// Corrects x in scaled units and converts back, so scale must not be zero. A positive baseScale
// that differs from scale first rescales the shift: x 100, scale 2, baseScale 4, alterA 10 and
// alterB 1 make the shift 5 and give (200 + 5) / 2 = 102.5.
double LEVELS::ApplyAlterMash(double x, double scale, double baseScale) const {
  if (!alterOn) return x;
  double a = alterA;
  if (baseScale > 0 && baseScale != scale) a = alterA * scale / baseScale;
  return ((x * scale) * alterB + a) / scale;
}

void LEVELS::CopyAlterMash(const LEVELS* other) {
  alterOn = other->alterOn;
  alterA = other->alterA;
  alterB = other->alterB;
}

// Shift and factor are divided alike, so the corrected value as a whole shrinks by d, which must
// not be zero. alterOn is not recomputed.
void LEVELS::DivAlterMash(double d) {
  alterA /= d;
  alterB /= d;
}

// Writes the correction as a polynomial in X, alterA with power 0 and alterB with power 1; empty
// while the correction is off.
CString LEVELS::GetAlterMashString() const {
  if (!alterOn) return CString();
  return " - " + str(alterA, 0, 0) + "*X^" + str(0, 0, 0) + " + " + str(alterB, 0, 0) + "*X^" + str(1, 0, 0);
}

// Only the value 2 gives false. CReTpline::Move turns a null ISICON into 1, which gives true here.
bool IsIconRoleMasc(BYTE isicon) {
  return isicon != 2;
}

// GetNext moves pos on before the record is tested, and the first record of another type ends the
// walk by clearing pos. Records of one type must therefore lie side by side in RTplinePrim, a
// grouping that the sort order of CReTplinePrim provides.
TPLINEPRIM* TPLINELEV::GetNextPrim(POSITION& pos) const {
  if (!pos) return nullptr;
  LEVELS* rec = RTplinePrim.GetNext(pos);
  if (rec->CN == CN && rec->VIDOBJ == VIDOBJ && rec->TYPE == TYPE) return static_cast<TPLINEPRIMLEV*>(rec);
  pos = nullptr;
  return nullptr;
}

// ---- ListLevels

long long ListLevels::IndexKey(int CN, int VIDOBJ, int TYPE) {
  // CN fills the low 32 bits, the low byte of VIDOBJ the next eight, and TYPE starts at bit 40: CN
  // 5, VIDOBJ 1 and TYPE 2 give 2*2^40 + 2^32 + 5. The unsigned cast keeps a negative CN from
  // changing the upper parts.
  return (static_cast<long long>(TYPE) << 40) + (static_cast<long long>(VIDOBJ & 0xFF) << 32) +
         static_cast<long long>(static_cast<unsigned int>(CN));
}

// Hides the base-class AddTail so that list and index grow together. With a duplicate key both
// records stay in the list, and the index holds the position of the later one.
POSITION ListLevels::AddTail(LEVELS* rec) {
  POSITION pos = CTypedPtrList<CPtrList, LEVELS*>::AddTail(rec);
  m_index.SetAt(IndexKey(rec->CN, rec->VIDOBJ, rec->TYPE), pos);
  return pos;
}

// The index stores list positions, so it has to be emptied together with the list. The records
// themselves are not freed here.
void ListLevels::RemoveAll() {
  CTypedPtrList<CPtrList, LEVELS*>::RemoveAll();
  m_index.RemoveAll();
}

// A negative TYPE asks for the lowest type present from 0 to 255, found by trying them upwards.
// pos may be null for a mere test of existence, and it is left untouched when nothing is found.
int ListLevels::Lookup2(int CN, int VIDOBJ, int TYPE, POSITION* pos) const {
  if (TYPE < 0) {
    for (int t = 0; t < 256; ++t)
      if (Lookup2(CN, VIDOBJ, t, pos)) return 1;
    return 0;
  }
  POSITION p = nullptr;
  if (!m_index.Lookup(IndexKey(CN, VIDOBJ, TYPE), p)) return 0;
  if (pos) *pos = p;
  return 1;
}

int ListLevels::Lookup2(int CN, int VIDOBJ, int TYPE, LEVELS*& rec) const {
  POSITION pos = nullptr;
  if (!Lookup2(CN, VIDOBJ, TYPE, &pos)) return 0;
  rec = GetAt(pos);
  return 1;
}

// ---- node types

CReCorresp::CReCorresp(CDatabNet* db) : CRecordNet(db, "corresp") {
  // Optional columns are looked up once and the answers kept twice: the members steer
  // DoFieldExchange, and the flags in m_rec tell users of the record which fields were read.
  m_rec.GetTplevInfo(db);
  m_hasNUMFIG = TableHasColumn(db, "corresp", "NUMFIG");
  m_hasMOVE = TableHasColumn(db, "corresp", "MOVE");
  m_hasHeat = TableHasColumn(db, "corresp", "HeatRegPoint");
  m_hasGOTOREG = TableHasColumn(db, "corresp", "GOTOREG");
  m_hasFICT = TableHasColumn(db, "corresp", "FICT");
  m_rec.hasNUMFIG = m_hasNUMFIG;
  m_rec.hasMOVE = m_hasMOVE;
  m_rec.hasHeatRegPoint = m_hasHeat;
  m_rec.hasGOTOREG = m_hasGOTOREG;
  m_rec.hasFICT = m_hasFICT;
  m_rec.hasTYPNAM = 1;
  // Must equal the number of output columns DoFieldExchange binds: 22 fixed ones, one or two for
  // the level and the optional ones present. With tplev, NUMFIG and MOVE that is 22 + 1 + 2 = 25.
  m_nFields = 22 + (m_rec.tplev ? 1 : 2) + m_hasNUMFIG + m_hasMOVE + m_hasHeat + m_hasGOTOREG + m_hasFICT;
  m_strTableOrSql.Empty();  // opened on its own statement (the name only listed the columns)
  m_strSort = "[corresp].[USEORDER]";
  if (m_rec.tplevOrdered) m_strSort += ", [tplev].[USEORDER]";
}

// The left join keeps a node type without a tplev row, its DLEVEL being null, and repeats a type
// for each of its tplev rows, so one type can span several rows.
CString CReCorresp::GetDefaultSQL() {
  if (m_rec.tplev)
    return CString("corresp") + kLeft + "tplev ON corresp.VIDOBJ=tplev.VIDOBJ AND corresp.TYPENODE=tplev.TYPE";
  return "[corresp]";
}

void CReCorresp::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[TYPENODE]", m_rec.TYPE);
  RFX_Text(pFX, "[TNAMNODE]", m_rec.name, 255);
  RFX_Byte(pFX, "[TYPETOPO]", m_rec.TYPETOPO);
  RFX_Byte(pFX, "[TYPESCR]", m_rec.TYPESCR);
  RFX_Byte(pFX, "[SUBTYPSC]", m_rec.SUBTYPSC);
  RFX_Long(pFX, "[ICOLOUR]", m_rec.ICOLOUR);
  // Lands in the recordset itself and not in m_rec, so code that copies m_rec has to take it
  // separately.
  RFX_Long(pFX, "[ICOLBOUM]", m_ICOLBOUM);
  RFX_Long(pFX, "[ICOLDASH]", m_rec.ICOLDASH);
  RFX_Int(pFX, "[TYPNAM]", m_rec.TYPNAM);
  RFX_Byte(pFX, "[DSPDLCH]", m_rec.DSPDLCH);
  RFX_Byte(pFX, "[NUMDLCH]", m_rec.NUMDLCH);
  RFX_Byte(pFX, "[INDMN]", m_rec.INDMN);
  RFX_Byte(pFX, "[INDMX]", m_rec.INDMX);
  RFX_Byte(pFX, "[STRUCT]", m_rec.STRUCT);
  RFX_Byte(pFX, "[INVALV]", m_rec.INVALV);
  RFX_Byte(pFX, "[CODTECH]", m_rec.CODTECH);
  RFX_Byte(pFX, "[PUMP]", m_rec.PUMP);
  RFX_Double(pFX, "[SIZNODE]", m_rec.SIZNODE);
  RFX_Byte(pFX, "[STYLDASH]", m_rec.STYLDASH);
  RFX_Single(pFX, "[ICOLPLOT]", m_rec.ICOLPLOT);
  RFX_Long(pFX, "[ICOLBPLOT]", m_rec.ICOLBPLOT);
  RFX_Byte(pFX, "[NUMMASK]", m_rec.NUMMASK);
  BindLevels(pFX, m_rec);
  // Optional columns are bound only when present; naming a column the table lacks would make the
  // whole query fail.
  if (m_hasNUMFIG) RFX_Int(pFX, "[NUMFIG]", m_rec.NUMFIG);
  if (m_hasMOVE) RFX_Bool(pFX, "[MOVE]", m_rec.MOVE);
  if (m_hasHeat) RFX_Bool(pFX, "[HeatRegPoint]", m_rec.HeatRegPoint);
  if (m_hasGOTOREG) RFX_Bool(pFX, "[GOTOREG]", m_rec.GOTOREG);
  if (m_hasFICT) RFX_Bool(pFX, "[FICT]", m_rec.FICT);
}

// ---- line types

CReTpline::CReTpline(CDatabNet* db) : CRecordNet(db, "tpline") {
  m_rec.GetTplevInfo(db);
  m_hasTYPNAM = TableHasColumn(db, "tpline", "TYPNAM");
  m_hasCODTECH = TableHasColumn(db, "tpline", "CODTECH");
  m_hasISICON = TableHasColumn(db, "tpline", "ISICON");
  m_hasMOVE = TableHasColumn(db, "tpline", "MOVE");
  m_hasISDYNTRACK = TableHasColumn(db, "tpline", "ISDYNTRACK");
  m_rec.hasTYPNAM = m_hasTYPNAM;
  m_rec.hasCODTECH = m_hasCODTECH;
  m_rec.hasISICON = m_hasISICON;
  m_rec.hasMOVE = m_hasMOVE;
  m_rec.hasISDYNTRACK = m_hasISDYNTRACK;
  m_nFields = 13 + (m_rec.tplev ? 1 : 2) + m_hasTYPNAM + m_hasCODTECH + m_hasISICON + m_hasMOVE + m_hasISDYNTRACK;
  m_strTableOrSql.Empty();  // opened on its own statement (the name only listed the columns)
  m_strSort = "tpline.USEORDER, tpline.VIDOBJ, TYPBLINE";
  if (m_rec.tplevOrdered) m_strSort += ", [tplev].[USEORDER]";
}

CString CReTpline::GetDefaultSQL() {
  if (m_rec.tplev)
    return CString("tpline") + kLeft + "tplev ON tpline.VIDOBJ=tplev.VIDOBJ AND tpline.TYPBLINE=tplev.TYPE";
  return "[tpline]";
}

void CReTpline::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // tplev has a VIDOBJ too, so the column is qualified; the bare name would be ambiguous in the
  // join.
  RFX_Int(pFX, "[tpline].[VIDOBJ]", m_rec.VIDOBJ);
  RFX_Int(pFX, "[TYPBLINE]", m_rec.TYPE);
  RFX_Text(pFX, "[NAMTP]", m_rec.name, 255);
  RFX_Byte(pFX, "[TYPLINE]", m_rec.TYPLINE);
  RFX_Long(pFX, "[ICOLBOUM]", m_ICOLBOUM);
  RFX_Byte(pFX, "[WIDTH]", m_rec.WIDTH);
  RFX_Byte(pFX, "[CLOSE]", m_rec.CLOSE);
  RFX_Long(pFX, "[ICOLOUR]", m_rec.ICOLOUR);
  RFX_Long(pFX, "[ICOLDASH]", m_rec.ICOLDASH);
  RFX_Byte(pFX, "[STYLDASH]", m_rec.STYLDASH);
  RFX_Byte(pFX, "[MODEADR]", m_rec.MODEADR);
  RFX_Single(pFX, "[SIZEVAL]", m_rec.SIZEVAL);
  RFX_Int(pFX, "[NUMFIG]", m_rec.NUMFIG);
  BindLevels(pFX, m_rec);
  if (m_hasTYPNAM) RFX_Int(pFX, "[TYPNAM]", m_rec.TYPNAM);
  if (m_hasCODTECH) RFX_Byte(pFX, "[CODTECH]", m_rec.CODTECH);
  if (m_hasISICON) RFX_Byte(pFX, "[ISICON]", m_rec.ISICON);
  if (m_hasMOVE) RFX_Bool(pFX, "[MOVE]", m_rec.MOVE);
  if (m_hasISDYNTRACK) RFX_Bool(pFX, "[ISDYNTRACK]", m_rec.ISDYNTRACK);
}

// The framework's MoveFirst and MoveNext come through here, so nulls are replaced as soon as a row
// is read. Past either end there is no row to adjust.
void CReTpline::Move(long nRows, WORD wFetchType) {
  CRecordNet::Move(nRows, wFetchType);
  if (IsEOF() || IsBOF()) return;
  NullByte(*this, m_rec.MODEADR, 0);
  // The presence test must come first, since a member that was not bound is no field for
  // IsFieldNull to look up.
  if (m_hasTYPNAM && IsFieldNull(&m_rec.TYPNAM)) m_rec.TYPNAM = -1;
  if (m_hasCODTECH) NullByte(*this, m_rec.CODTECH, 0);
  if (m_hasISICON) NullByte(*this, m_rec.ISICON, 1);
  // For VIDOBJ 4 the CLOSE value of the table is overridden.
  if (m_rec.VIDOBJ == 4) m_rec.CLOSE = 2;
}

// ---- label types

CReTpname::CReTpname(CDatabNet* db) : CRecordNet(db, "tpname") {
  m_rec.GetTplevInfo(db);
  // CHARSET is sought in tpfont, not in tpname, because the font columns arrive through the join
  // in GetDefaultSQL.
  m_hasCHARSET = TableHasColumn(db, "tpfont", "CHARSET");
  m_hasMOVE = TableHasColumn(db, "tpname", "MOVE");
  m_rec.hasCHARSET = m_hasCHARSET;
  m_rec.hasMOVE = m_hasMOVE;
  m_rec.hasTYPNAM = 1;
  m_nFields = 8 + (m_rec.tplev ? 1 : 2) + m_hasCHARSET + m_hasMOVE;
  m_strTableOrSql.Empty();  // opened on its own statement (the name only listed the columns)
  m_strSort = "tpname.VIDOBJ, tpname.USEORDER, TYPNAM";
  if (m_rec.tplevOrdered) m_strSort += ", [tplev].[USEORDER]";
}

// The left joins keep a label type whose font or level row is missing; Move then supplies the font
// values. The parentheses close the first join before the second is appended.
CString CReTpname::GetDefaultSQL() {
  CString sql = CString("(tpname") + kLeft + "tpfont ON tpfont.NUMFONT = tpname.NUMFONT)";
  if (m_rec.tplev) sql += CString(kLeft) + "tplev ON (tpname.VIDOBJ = tplev.VIDOBJ AND tpname.TYPNAM = tplev.TYPE)";
  return sql;
}

void CReTpname::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[tpname].[VIDOBJ]", m_rec.VIDOBJ);
  RFX_Int(pFX, "[TYPNAM]", m_rec.TYPE);
  RFX_Long(pFX, "[ICOLTEXT]", m_rec.ICOLOUR);
  RFX_Text(pFX, "[NAMFONT]", m_rec.NAMFONT, 255);
  RFX_Byte(pFX, "[FONTSTYLE]", m_rec.FONTSTYLE);
  RFX_Text(pFX, "[NAMNAM]", m_rec.name, 255);
  RFX_Byte(pFX, "[NUMEXPR]", m_rec.NUMEXPR);
  RFX_Int(pFX, "[NUMTPNAM]", m_rec.NUMTPNAM);
  BindLevels(pFX, m_rec);
  if (m_hasCHARSET) RFX_Byte(pFX, "[CHARSET]", m_rec.CHARSET);
  if (m_hasMOVE) RFX_Bool(pFX, "[MOVE]", m_rec.MOVE);
}

void CReTpname::Move(long nRows, WORD wFetchType) {
  CRecordNet::Move(nRows, wFetchType);
  if (IsEOF() || IsBOF()) return;
  // A label type without a font row has null font columns and ends up with System, style 1 and
  // character set 204.
  if (IsFieldNull(&m_rec.NAMFONT)) m_rec.NAMFONT = "System";
  NullByte(*this, m_rec.FONTSTYLE, 1);
  if (m_hasCHARSET)
    NullByte(*this, m_rec.CHARSET, 204);
  else
    m_rec.CHARSET = 204;
}

// ---- fonts, label lists, masks, scheme kinds, line primitives

CReTpfont::CReTpfont(CDatabNet* db) : CRecordNet(db, "tpfont") {
  m_hasCHARSET = TableHasColumn(db, "tpfont", "CHARSET");
  m_rec.hasCHARSET = m_hasCHARSET;
  m_nFields = 3 + m_hasCHARSET;
  m_strSort = "NUMFONT";
}

void CReTpfont::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMFONT]", m_rec.NUMFONT);
  RFX_Text(pFX, "[NAMFONT]", m_rec.NAMFONT, 255);
  RFX_Byte(pFX, "[FONTSTYLE]", m_rec.FONTSTYLE);
  if (m_hasCHARSET) RFX_Byte(pFX, "[CHARSET]", m_rec.CHARSET);
}

CTpListNm::CTpListNm(CDatabNet* db) : CRecordNet(db, "tplistnm") {
  m_nFields = 4;
}

CString CTpListNm::GetDefaultSQL() {
  return "[tplistnm]";
}

void CTpListNm::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMTPNAM]", m_rec.NUMTPNAM);
  RFX_Text(pFX, "[NAME]", m_rec.NAME, 255);
  RFX_Int(pFX, "[TYPSYS]", m_rec.TYPSYS);
  RFX_Int(pFX, "[TYPADR]", m_rec.TYPADR);
}

CTpMask::CTpMask(CDatabNet* db, BYTE nummask) : CRecordNet(db, "tpmask"), m_NUMMASKParam(nummask) {
  m_nFields = 3;
  m_nParams = 1;
  // The question mark is filled from m_NUMMASKParam, which DoFieldExchange binds as the one
  // parameter; a changed value takes effect at the next query.
  m_strFilter = "NUMMASK=?";
}

CString CTpMask::GetDefaultSQL() {
  return "[tpmask]";
}

void CTpMask::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[NUMMASK]", m_NUMMASK);
  RFX_Text(pFX, "[MASK]", m_MASK, 255);
  RFX_Text(pFX, "[NAMMASK]", m_NAMMASK, 255);
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Byte(pFX, "[NUMMASKParam]", m_NUMMASKParam);
}

// A null base is replaced by the current base of slot 3. The table name stays empty because
// GetDefaultSQL supplies a join.
CReTpdraw::CReTpdraw(CDatabNet* db) : CRecordNet(db ? db : GetCurDB(3), "") {
  m_nFields = 7;
  m_strSort = "tpdraw.TYPTROSK";
}

CString CReTpdraw::GetDefaultSQL() {
  return CString("typtrosk") + kInner + "tpdraw ON typtrosk.TYPTROSK=tpdraw.TYPTROSK";
}

void CReTpdraw::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[tpdraw].[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[tpdraw].[TYPE]", m_TYPE);
  RFX_Byte(pFX, "[tpdraw].[TYPTROSK]", m_TYPTROSK);
  RFX_Text(pFX, "[typtrosk].[NAMSCHEM]", m_NAMSCHEM, 255);
  RFX_Bool(pFX, "[tpdraw].[MAYEDGE]", m_MAYEDGE);
  RFX_Bool(pFX, "[tpdraw].[MAYPGROUP]", m_MAYPGROUP);
  RFX_Bool(pFX, "[tpdraw].[MAYSWITCH]", m_MAYSWITCH);
}

const char* const CReTplinePrim::m_TName = "[tplineprim]";

CReTplinePrim::CReTplinePrim(CDatabNet* db) : CRecordNet(db, "tplineprim") {
  m_nFields = 7;
  CString t = m_TName;
  // Reads the primitives of VIDOBJ 0 and 1 alone, sorted so that those of one type stay together
  // in USEORDER.
  m_strFilter = "(" + t + ".[VIDOBJ]=0 OR " + t + ".[VIDOBJ]=1)";
  m_strSort = t + ".[VIDOBJ], " + t + ".[TYPE], " + t + ".[USEORDER]";
}

CString CReTplinePrim::GetDefaultSQL() {
  return m_TName;
}

void CReTplinePrim::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  CString t = m_TName;
  RFX_Int(pFX, t + ".[VIDOBJ]", m_rec.VIDOBJ);
  RFX_Int(pFX, t + ".[TYPE]", m_rec.TYPE);
  RFX_Byte(pFX, t + ".[USEORDER]", m_rec.USEORDER);
  RFX_Int(pFX, t + ".[NUMFIG]", m_rec.NUMFIG);
  RFX_Single(pFX, "[SIZX]", m_rec.SIZX);
  RFX_Single(pFX, "[SIZY]", m_rec.SIZY);
  RFX_Single(pFX, "[STEP]", m_rec.STEP);
}
