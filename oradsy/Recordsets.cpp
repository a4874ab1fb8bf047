// The recordset family of the passport library.
#include "oradsy/Recordsets.h"

namespace {

// Tells whether a table of the opened base has a given column, as a 1 or 0 to keep in a flag
// member. Layouts differ between bases, and a select that names a missing column fails as a whole,
// so the constructors below ask first and leave out what is not there.
BYTE Has(CRecordNet* rs, const char* column) {
  // isField answers with a number, and 0 counts as found. Testing the result for non-zero instead
  // would lose a column reported at 0; a negative answer means the column is absent.
  return rs->isField(column) >= 0 ? 1 : 0;
}

}  // namespace

// The base class is constructed before this body runs, which is what allows the column probe to be
// called on the object itself. The answers are stored because the field count here and the
// bindings in DoFieldExchange both depend on them and have to agree for the life of the object.
CRecFormLine::CRecFormLine(CDatabNet* db) : CRecordNet(db, "FORMLINE") {
  m_bNUMALG = Has(this, "NUMALG");
  m_bFICTLEVEL = Has(this, "FICTLEVEL");
  // MFC sizes its per-field bookkeeping from m_nFields and expects exactly that many output
  // columns to be bound. The 11 stands for the unconditional RFX calls of DoFieldExchange; with
  // NUMALG present and FICTLEVEL absent the total is 11 + 1 = 12, and with both it is 13. A column
  // added to the exchange must be added to this sum under the same condition.
  m_nFields = 11;
  if (m_bNUMALG) m_nFields += 1;
  if (m_bFICTLEVEL) m_nFields += 1;
  // Open uses this type when the caller names none. A snapshot is a static, scrollable result:
  // rows that others add or change after the opening do not appear until the set is queried again.
  m_nDefaultType = snapshot;
}
CRecFormLine::~CRecFormLine() = default;
// MFC asks for this when Open gets no statement of its own. A bare table name is enough, because
// the framework then builds the SELECT list from the names given in DoFieldExchange. The brackets
// keep a name that clashes with an SQL keyword usable.
CString CRecFormLine::GetDefaultSQL() {
  return "[FORMLINE]";
}
// MFC calls this several times for one recordset: to collect column names, to bind the buffers,
// and again as records are fetched or edited. The calls made must therefore be the same on each
// pass, so the conditions test only flags settled in the constructor. Columns are bound by
// position, so a full SELECT passed to Open has to list them in this order.
void CRecFormLine::DoFieldExchange(CFieldExchange* pFX) {
  // Has to come before the RFX calls: it tells the framework that what follows are result columns
  // and not parameters of the statement.
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[CODPROGRAM]", m_CODPROGRAM);
  RFX_Byte(pFX, "[NLEVEL]", m_NLEVEL);
  // The 255 is the largest text length the exchange makes room for, so a longer value in the base
  // does not fit into the member whole.
  RFX_Text(pFX, "[NAMFORMLIN]", m_NAMFORMLIN, 255);
  RFX_Bool(pFX, "[MAYWRITE]", m_MAYWRITE);
  RFX_Int(pFX, "[CODDOC]", m_CODDOC);
  RFX_Bool(pFX, "[COUNT]", m_COUNT);
  RFX_Bool(pFX, "[MAYDELETE]", m_MAYDELETE);
  RFX_Int(pFX, "[TABLE_ID]", m_TABLE_ID);
  RFX_Int(pFX, "[INDEX_ID]", m_INDEX_ID);
  RFX_Text(pFX, "[CONDITION]", m_CONDITION, 255);
  RFX_Bool(pFX, "[MAYADD]", m_MAYADD);
  // With the flag at 0 this call is skipped and m_NUMALG is not filled from the base. Code that
  // reads the member should look at m_bNUMALG first.
  if (m_bNUMALG) RFX_Byte(pFX, "[NUMALG]", m_NUMALG);
  if (m_bFICTLEVEL) RFX_Bool(pFX, "[FICTLEVEL]", m_FICTLEVEL);
}

CRecFormTit::CRecFormTit(CDatabNet* db) : CRecordNet(db, "formtit") {
  // This layout has no optional columns, so the count is a constant: seven RFX calls below, and no
  // probe of the base. A base without one of the seven columns cannot be read through this class
  // with the generated SELECT.
  m_nFields = 7;
  m_nDefaultType = snapshot;
}
CRecFormTit::~CRecFormTit() = default;
CString CRecFormTit::GetDefaultSQL() {
  return "[formtit]";
}
void CRecFormTit::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODFORM]", m_CODFORM);
  RFX_Text(pFX, "[NAMFORM]", m_NAMFORM, 255);
  RFX_Byte(pFX, "[TYPFORM]", m_TYPFORM);
  RFX_Byte(pFX, "[CODPROGRAM]", m_CODPROGRAM);
  RFX_Byte(pFX, "[NLEVEL]", m_NLEVEL);
  RFX_Byte(pFX, "[NSUBLEVEL]", m_NSUBLEVEL);
  RFX_Byte(pFX, "[Numalg]", m_Numalg);
}

// Three optional columns are probed separately, since a base may have some of them and not others.
// The count runs from 15 to 18; for example, NoSee and NoCor without DefValue give 15 + 1 + 1 =
// 17.
CRecFormCol::CRecFormCol(CDatabNet* db) : CRecordNet(db, "FORMCOL") {
  m_bNoSee = Has(this, "NoSee");
  m_bDefValue = Has(this, "DefValue");
  m_bNoCor = Has(this, "NoCor");
  m_nFields = 15;
  if (m_bNoSee) m_nFields += 1;
  if (m_bDefValue) m_nFields += 1;
  if (m_bNoCor) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecFormCol::~CRecFormCol() = default;
CString CRecFormCol::GetDefaultSQL() {
  return "[FORMCOL]";
}
void CRecFormCol::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODFORM]", m_CODFORM);
  RFX_Byte(pFX, "[NUMCOL]", m_NUMCOL);
  RFX_Text(pFX, "[NAMECOL]", m_NAMECOL, 255);
  RFX_Byte(pFX, "[TYPECOL]", m_TYPECOL);
  RFX_Text(pFX, "[FORMAT]", m_FORMAT, 255);
  RFX_Byte(pFX, "[TYPECNTRL]", m_TYPECNTRL);
  RFX_Byte(pFX, "[WIDTHCNTRL]", m_WIDTHCNTRL);
  RFX_Byte(pFX, "[NUMCOLLIST]", m_NUMCOLLIST);
  RFX_Byte(pFX, "[NUMROWLIST]", m_NUMROWLIST);
  RFX_Text(pFX, "[QUERYVAR]", m_QUERYVAR, 255);
  RFX_Text(pFX, "[CONDITION]", m_CONDITION, 255);
  RFX_Byte(pFX, "[NUMCOLQV]", m_NUMCOLQV);
  RFX_Int(pFX, "[TYPPAR]", m_TYPPAR);
  RFX_Int(pFX, "[TABLE_ID]", m_TABLE_ID);
  RFX_Int(pFX, "[FIELD_ID]", m_FIELD_ID);
  // The optional columns are bound last, so the positions of the 15 fixed ones do not depend on
  // the base. If DefValue is missing, NoCor moves up one place, which matters to a hand-written
  // SELECT.
  if (m_bNoSee) RFX_Bool(pFX, "[NoSee]", m_NoSee);
  if (m_bDefValue) RFX_Text(pFX, "[DefValue]", m_DefValue, 255);
  if (m_bNoCor) RFX_Bool(pFX, "[NoCor]", m_NoCor);
}

CRMETATABL::CRMETATABL(CDatabNet* db) : CRecordNet(db, "MetaTable") {
  // Four columns, matching the four calls in DoFieldExchange. Table_ID is bound as an int here and
  // in the recordsets for fields, indexes and relations, so a change of its type has to be made in
  // them together.
  m_nFields = 4;
  m_nDefaultType = snapshot;
}
CRMETATABL::~CRMETATABL() = default;
CString CRMETATABL::GetDefaultSQL() {
  return "[MetaTable]";
}
void CRMETATABL::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, "[TableName]", m_TableName, 255);
  RFX_Byte(pFX, "[BaseType]", m_BaseType);
  RFX_Int(pFX, "[Table_ID]", m_Table_ID);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
}

CRMETAFIELD::CRMETAFIELD(CDatabNet* db) : CRecordNet(db, "MetaField") {
  // Eleven fixed columns. The length and class columns are bound as int while FieldNumber and
  // FieldType are bytes, so the last two hold 0 to 255 at most.
  m_nFields = 11;
  m_nDefaultType = snapshot;
}
CRMETAFIELD::~CRMETAFIELD() = default;
CString CRMETAFIELD::GetDefaultSQL() {
  return "[MetaField]";
}
void CRMETAFIELD::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[FieldNumber]", m_FieldNumber);
  RFX_Text(pFX, "[FieldName]", m_FieldName, 255);
  RFX_Text(pFX, "[FieldDescr]", m_FieldDescr, 255);
  RFX_Byte(pFX, "[FieldType]", m_FieldType);
  RFX_Int(pFX, "[FieldLen]", m_FieldLen);
  RFX_Int(pFX, "[FieldMaxLen]", m_FieldMaxLen);
  RFX_Int(pFX, "[ClassID]", m_ClassID);
  RFX_Int(pFX, "[Table_ID]", m_Table_ID);
  RFX_Int(pFX, "[Field_ID]", m_Field_ID);
  RFX_Text(pFX, "[DefaultValue]", m_DefaultValue, 255);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
}

CRecDescrCol::CRecDescrCol(CDatabNet* db) : CRecordNet(db, "DESCRCOL") {
  // ClassID and FieldType are used as a pair: both flags must be set before either column is
  // counted or bound. A base that has just one of them is read as the older ten-column layout, and
  // neither member is filled.
  m_bClassID = Has(this, "ClassID");
  m_bFieldType = Has(this, "FieldType");
  m_nFields = 10;
  // The count is either 10 or 12, never 11. The condition repeats the one in DoFieldExchange word
  // for word; loosening it in one place would put the count out of step with the bindings.
  if (m_bClassID && m_bFieldType) m_nFields += 2;
  m_nDefaultType = snapshot;
}
CRecDescrCol::~CRecDescrCol() = default;
CString CRecDescrCol::GetDefaultSQL() {
  return "[DESCRCOL]";
}
void CRecDescrCol::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODDOC]", m_CODDOC);
  RFX_Byte(pFX, "[NUMCOL]", m_NUMCOL);
  RFX_Text(pFX, "[NAMSQLCOL]", m_NAMSQLCOL, 255);
  RFX_Text(pFX, "[NAMECOL]", m_NAMECOL, 255);
  RFX_Byte(pFX, "[WIDTHCOL]", m_WIDTHCOL);
  RFX_Byte(pFX, "[TYPDATA]", m_TYPDATA);
  RFX_Text(pFX, "[FORMAT]", m_FORMAT, 255);
  RFX_Byte(pFX, "[TYPCENTR]", m_TYPCENTR);
  RFX_Bool(pFX, "[SEE]", m_SEE);
  RFX_Int(pFX, "[TYPPAR]", m_TYPPAR);
  // Same test as in the constructor. Reading m_ClassID or m_FieldType makes sense only when both
  // flags are 1, since one flag alone does not mean that its column was fetched.
  if (m_bClassID && m_bFieldType) {
    RFX_Int(pFX, "[ClassID]", m_ClassID);
    RFX_Byte(pFX, "[FieldType]", m_FieldType);
  }
}

CRecDescrDoc::CRecDescrDoc(CDatabNet* db) : CRecordNet(db, "descrdoc") {
  m_nFields = 14;
  m_nDefaultType = snapshot;
}
CRecDescrDoc::~CRecDescrDoc() = default;
CString CRecDescrDoc::GetDefaultSQL() {
  return "[descrdoc]";
}
void CRecDescrDoc::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODDOC]", m_CODDOC);
  RFX_Text(pFX, "[NAMEDOC]", m_NAMEDOC, 255);
  RFX_Byte(pFX, "[NCOL_HEAD]", m_NCOL_HEAD);
  // The query texts are fetched through the same 255-character limit as the plain names. A longer
  // stored query needs a larger limit here, not just a wider column in the base.
  RFX_Text(pFX, "[QUERYDATA]", m_QUERYDATA, 255);
  RFX_Text(pFX, "[QUERYHEAD]", m_QUERYHEAD, 255);
  RFX_Bool(pFX, "[REPORT]", m_REPORT);
  RFX_Bool(pFX, "[SEARCH]", m_SEARCH);
  RFX_Bool(pFX, "[REFER]", m_REFER);
  RFX_Bool(pFX, "[DSELECT]", m_DSELECT);
  RFX_Byte(pFX, "[TYPETOPO]", m_TYPETOPO);
  RFX_Byte(pFX, "[CODTECH]", m_CODTECH);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  RFX_Bool(pFX, "[TRANS]", m_TRANS);
}

CRecPasPump::CRecPasPump(CDatabNet* db) : CRecordNet(db, "PASPUMP") {
  // One column stands for a group of six. If CodModNQ is found, CodModHQ, QN0, QN2, QN4 and BET
  // are taken to be there too and are not probed. A base that has CodModNQ but lacks another of
  // the six would make the generated SELECT fail.
  m_bCodModNQ = Has(this, "CodModNQ");
  m_nFields = 12;
  // Gives 12 fields for the short layout and 12 + 6 = 18 for the long one. The 6 is the number of
  // calls inside the conditional block of DoFieldExchange.
  if (m_bCodModNQ) m_nFields += 6;
  m_nDefaultType = snapshot;
}
CRecPasPump::~CRecPasPump() = default;
CString CRecPasPump::GetDefaultSQL() {
  return "[PASPUMP]";
}
void CRecPasPump::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NLABEL]", m_NLABEL);
  RFX_Text(pFX, "[LABPUMP]", m_LABPUMP, 255);
  RFX_Single(pFX, "[DIAMWH]", m_DIAMWH);
  RFX_Single(pFX, "[NUMROLL]", m_NUMROLL);
  RFX_Single(pFX, "[QMIN]", m_QMIN);
  RFX_Single(pFX, "[QMAX]", m_QMAX);
  RFX_Single(pFX, "[HF]", m_HF);
  RFX_Single(pFX, "[P0]", m_P0);
  RFX_Single(pFX, "[P1]", m_P1);
  RFX_Single(pFX, "[ALF]", m_ALF);
  RFX_Single(pFX, "[H0]", m_H0);
  // Bound as a double, while the other real columns of this table are single precision. The RFX
  // function has to match the type of the member, so the two are changed together.
  RFX_Double(pFX, "[SF]", m_SF);
  if (m_bCodModNQ) {
    RFX_Byte(pFX, "[CodModNQ]", m_CodModNQ);
    RFX_Byte(pFX, "[CodModHQ]", m_CodModHQ);
    RFX_Single(pFX, "[QN0]", m_QN0);
    RFX_Single(pFX, "[QN2]", m_QN2);
    RFX_Single(pFX, "[QN4]", m_QN4);
    RFX_Single(pFX, "[BET]", m_BET);
  }
}

// NUMNODE is bound as a long here and in the other recordsets that carry a node number, so keys
// read through one can be compared with those of another without narrowing.
CRecNode::CRecNode(CDatabNet* db) : CRecordNet(db, "NODE") {
  m_nFields = 3;
  m_nDefaultType = snapshot;
}
CRecNode::~CRecNode() = default;
CString CRecNode::GetDefaultSQL() {
  return "[NODE]";
}
void CRecNode::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Text(pFX, "[NAMENODE]", m_NAMENODE, 255);
  RFX_Byte(pFX, "[TYPENODE]", m_TYPENODE);
}

CRecOprino::CRecOprino(CDatabNet* db) : CRecordNet(db, "OPRINO") {
  m_nFields = 3;
  m_nDefaultType = snapshot;
}
CRecOprino::~CRecOprino() = default;
CString CRecOprino::GetDefaultSQL() {
  return "[OPRINO]";
}
void CRecOprino::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Byte(pFX, "[SXEM]", m_SXEM);
  RFX_Byte(pFX, "[COORD]", m_COORD);
}

CRecTpDraw::CRecTpDraw(CDatabNet* db) : CRecordNet(db, "TPDRAW") {
  m_nFields = 7;
  m_nDefaultType = snapshot;
}
CRecTpDraw::~CRecTpDraw() = default;
CString CRecTpDraw::GetDefaultSQL() {
  return "[TPDRAW]";
}
void CRecTpDraw::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[TYPE]", m_TYPE);
  RFX_Byte(pFX, "[TYPTROSK]", m_TYPTROSK);
  RFX_Text(pFX, "[NAMSCHEM]", m_NAMSCHEM, 255);
  // The three MAY columns are yes/no values and go through RFX_Bool, whose member must be a BOOL;
  // a byte member would not match the call.
  RFX_Bool(pFX, "[MAYSWITCH]", m_MAYSWITCH);
  RFX_Bool(pFX, "[MAYEDGE]", m_MAYEDGE);
  RFX_Bool(pFX, "[MAYPGROUP]", m_MAYPGROUP);
}

CRecListName::CRecListName(CDatabNet* db) : CRecordNet(db, "listname") {
  m_nFields = 3;
  m_nDefaultType = snapshot;
}
CRecListName::~CRecListName() = default;
CString CRecListName::GetDefaultSQL() {
  return "[listname]";
}
void CRecListName::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNAME]", m_NUMNAME);
  RFX_Byte(pFX, "[TYPNAM]", m_TYPNAM);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
}

CRecUseAdr::CRecUseAdr(CDatabNet* db) : CRecordNet(db, "useadr") {
  // NUMADR is optional and comes last, so the four fixed columns keep their positions whether it
  // is present or not. The count is 4 or 5.
  m_bNUMADR = Has(this, "NUMADR");
  m_nFields = 4;
  if (m_bNUMADR) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecUseAdr::~CRecUseAdr() = default;
CString CRecUseAdr::GetDefaultSQL() {
  return "[useadr]";
}
void CRecUseAdr::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMAREA]", m_NUMAREA);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
  RFX_Byte(pFX, "[TYPADR]", m_TYPADR);
  RFX_Bool(pFX, "[EXGRAFOBJ]", m_EXGRAFOBJ);
  if (m_bNUMADR) RFX_Byte(pFX, "[NUMADR]", m_NUMADR);
}

// Here the layout depends on the address level passed by the caller and not on a probe of the
// base. Level 2 adds DISTRICT, giving 4 columns instead of 3; other values leave it out. The
// caller must pass a level that suits the base, because asking for a DISTRICT that is not there
// fails the select.
CRecArea::CRecArea(CDatabNet* db, BYTE levAdr) : CRecordNet(db, "area") {
  m_nLevAdr = levAdr;
  m_nFields = 3;
  if (m_nLevAdr == 2) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecArea::~CRecArea() = default;
CString CRecArea::GetDefaultSQL() {
  return "[area]";
}
void CRecArea::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMAREA]", m_NUMAREA);
  // DISTRICT stands second, not last. At level 2 STREET and ADDRESS are therefore the third and
  // fourth columns, and otherwise the second and third. CRecAreaUseAdr puts DISTRICT after STREET,
  // so a SELECT written for one class does not suit the other.
  if (m_nLevAdr == 2) RFX_Int(pFX, "[DISTRICT]", m_DISTRICT);
  RFX_Long(pFX, "[STREET]", m_STREET);
  RFX_Text(pFX, "[ADDRESS]", m_ADDRESS, 255);
}

// A bare pair of keys, a line number and an area number. One line can appear with several areas
// and one area with several lines as far as this class is concerned: it checks nothing for
// duplicates.
CRecAreaLine::CRecAreaLine(CDatabNet* db) : CRecordNet(db, "arealine") {
  m_nFields = 2;
  m_nDefaultType = snapshot;
}
CRecAreaLine::~CRecAreaLine() = default;
CString CRecAreaLine::GetDefaultSQL() {
  return "[arealine]";
}
void CRecAreaLine::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMLINE]", m_NUMLINE);
  RFX_Long(pFX, "[NUMAREA]", m_NUMAREA);
}

CRecMetaRel::CRecMetaRel(CDatabNet* db) : CRecordNet(db, "MetaRelation") {
  m_nFields = 12;
  m_nDefaultType = snapshot;
}
CRecMetaRel::~CRecMetaRel() = default;
CString CRecMetaRel::GetDefaultSQL() {
  return "[MetaRelation]";
}
void CRecMetaRel::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Bool(pFX, "[IsOneToOne]", m_IsOneToOne);
  RFX_Byte(pFX, "[OnUpdate]", m_OnUpdate);
  RFX_Byte(pFX, "[OnDelete]", m_OnDelete);
  RFX_Int(pFX, "[ForeignTable_ID]", m_ForeignTable_ID);
  RFX_Int(pFX, "[Relation_ID]", m_Relation_ID);
  RFX_Int(pFX, "[Table_ID]", m_Table_ID);
  // The three filter texts are each limited to 255 characters, like the names. A filter that
  // outgrows this needs a larger limit in its own call.
  RFX_Text(pFX, "[Filtr]", m_Filtr, 255);
  RFX_Text(pFX, "[Filtrinp]", m_Filtrinp, 255);
  RFX_Text(pFX, "[Filtr1]", m_Filtr1, 255);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
  RFX_Text(pFX, "[RelationDescr]", m_RelationDescr, 255);
  RFX_Text(pFX, "[RelationName]", m_RelationName, 255);
}

CMETAIND::CMETAIND(CDatabNet* db) : CRecordNet(db, "MetaIndex") {
  m_nFields = 7;
  m_nDefaultType = snapshot;
}
CMETAIND::~CMETAIND() = default;
CString CMETAIND::GetDefaultSQL() {
  return "[MetaIndex]";
}
void CMETAIND::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, "[IndexName]", m_IndexName, 255);
  RFX_Bool(pFX, "[IsPrimary]", m_IsPrimary);
  RFX_Bool(pFX, "[IsUnique]", m_IsUnique);
  RFX_Int(pFX, "[Table_ID]", m_Table_ID);
  // Index_ID is bound as a byte here and in CMETAINDFIELD, which lists the fields of an index.
  // Widening it in one class alone would leave the two reading the same number into different
  // types.
  RFX_Byte(pFX, "[Index_ID]", m_Index_ID);
  RFX_Bool(pFX, "[IgnoreNulls]", m_IgnoreNulls);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
}

CMETAINDFIELD::CMETAINDFIELD(CDatabNet* db) : CRecordNet(db, "MetaIndexField") {
  m_nFields = 5;
  m_nDefaultType = snapshot;
}
CMETAINDFIELD::~CMETAINDFIELD() = default;
CString CMETAINDFIELD::GetDefaultSQL() {
  return "[MetaIndexField]";
}
void CMETAINDFIELD::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[FieldNumber]", m_FieldNumber);
  RFX_Int(pFX, "[Field_ID]", m_Field_ID);
  RFX_Byte(pFX, "[Index_ID]", m_Index_ID);
  RFX_Int(pFX, "[Table_ID]", m_Table_ID);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
}

CRecMetaRelField::CRecMetaRelField(CDatabNet* db) : CRecordNet(db, "MetaRelationField") {
  m_nFields = 5;
  m_nDefaultType = snapshot;
}
CRecMetaRelField::~CRecMetaRelField() = default;
CString CRecMetaRelField::GetDefaultSQL() {
  return "[MetaRelationField]";
}
void CRecMetaRelField::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[FieldNumber]", m_FieldNumber);
  RFX_Int(pFX, "[Field_ID]", m_Field_ID);
  RFX_Byte(pFX, "[ForeignField_ID]", m_ForeignField_ID);
  RFX_Int(pFX, "[Relation_ID]", m_Relation_ID);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
}

// The layout is settled by two independent things: the system given by the caller and the columns
// found in the base. System 2 adds two columns, and two groups of six are each taken in when their
// first column exists. The smallest set is REGIME alone; system 2 with both groups gives 1 + 2 + 6
// + 6 = 15.
CRecComparAmax::CRecComparAmax(CDatabNet* db, BYTE system) : CRecordNet(db, "COMPAR") {
  m_nSystem = system;
  // alfMin stands for its whole group of six and AmaxQ for the other. The remaining five names of
  // each group are not probed, so a group has to be added to a base complete.
  m_balfMin = Has(this, "alfMin");
  m_bAmaxQ = Has(this, "AmaxQ");
  m_nFields = 1;
  if (m_nSystem == 2) m_nFields += 2;
  if (m_balfMin) m_nFields += 6;
  if (m_bAmaxQ) m_nFields += 6;
  m_nDefaultType = snapshot;
}
CRecComparAmax::~CRecComparAmax() = default;
CString CRecComparAmax::GetDefaultSQL() {
  return "[COMPAR]";
}
void CRecComparAmax::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[REGIME]", m_REGIME);
  // The system 2 columns come ahead of both probed groups. With them alfMin is the fourth column,
  // and without them the second.
  if (m_nSystem == 2) {
    RFX_Byte(pFX, "[TYPDAT]", m_TYPDAT);
    RFX_Byte(pFX, "[HCALC]", m_HCALC);
  }
  if (m_balfMin) {
    RFX_Single(pFX, "[alfMin]", m_alfMin);
    RFX_Single(pFX, "[alfMax]", m_alfMax);
    RFX_Single(pFX, "[betMin]", m_betMin);
    RFX_Single(pFX, "[betMax]", m_betMax);
    RFX_Single(pFX, "[Kmin]", m_Kmin);
    RFX_Single(pFX, "[Kmax]", m_Kmax);
  }
  if (m_bAmaxQ) {
    RFX_Single(pFX, "[AmaxQ]", m_AmaxQ);
    RFX_Single(pFX, "[WmaxQ]", m_WmaxQ);
    RFX_Single(pFX, "[RmaxQ]", m_RmaxQ);
    RFX_Single(pFX, "[K1n]", m_K1n);
    RFX_Single(pFX, "[K2n]", m_K2n);
    // The last of the group is an int, unlike the five single-precision values before it, but it
    // still counts towards the six.
    RFX_Int(pFX, "[Dn]", m_Dn);
  }
}

CRecHG::CRecHG(CDatabNet* db) : CRecordNet(db, "HG") {
  m_nFields = 3;
  m_nDefaultType = snapshot;
}
CRecHG::~CRecHG() = default;
CString CRecHG::GetDefaultSQL() {
  return "[HG]";
}
void CRecHG::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[CODHG]", m_CODHG);
  RFX_Byte(pFX, "[HOURG]", m_HOURG);
  RFX_Single(pFX, "[COEFHG]", m_COEFHG);
}

// The total is 7 for any system: six common columns and one load column. System 5 keeps the load
// in LOADEL and the others in LOAD, so just one of the two is bound.
CRecComCons::CRecComCons(CDatabNet* db, BYTE system) : CRecordNet(db, "comcons") {
  m_nSystem = system;
  m_nFields = 6;
  if (m_nSystem != 5) m_nFields += 1;
  if (m_nSystem == 5) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecComCons::~CRecComCons() = default;
CString CRecComCons::GetDefaultSQL() {
  return "[comcons]";
}
void CRecComCons::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[LNODE]", m_LNODE);
  RFX_Single(pFX, "[HKNOWN]", m_HKNOWN);
  RFX_Byte(pFX, "[WHATK]", m_WHATK);
  RFX_Single(pFX, "[RES]", m_RES);
  RFX_Single(pFX, "[CalcLoad]", m_CalcLoad);
  // These two tests exclude each other and use the same last position. Callers must pick the
  // member by system: for system 5 m_LOAD is not filled, and for the others m_LOADEL is not.
  if (m_nSystem != 5) RFX_Single(pFX, "[LOAD]", m_LOAD);
  if (m_nSystem == 5) RFX_Single(pFX, "[LOADEL]", m_LOADEL);
}

// Three optional columns, each with its own probe, on top of 13 fixed ones. A base with typpr
// alone gives 14 fields, and one with all three gives 16.
CRecFormInp::CRecFormInp(CDatabNet* db) : CRecordNet(db, "forminp") {
  m_bldinpg = Has(this, "ldinpg");
  m_btyppr = Has(this, "typpr");
  m_bonlygr = Has(this, "onlygr");
  m_nFields = 13;
  if (m_bldinpg) m_nFields += 1;
  if (m_btyppr) m_nFields += 1;
  if (m_bonlygr) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecFormInp::~CRecFormInp() = default;
CString CRecFormInp::GetDefaultSQL() {
  return "[forminp]";
}
void CRecFormInp::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[CODPROGRAM]", m_CODPROGRAM);
  RFX_Text(pFX, "[NAMEINP]", m_NAMEINP, 255);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[TYPINP]", m_TYPINP);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  RFX_Byte(pFX, "[TYPETOPO]", m_TYPETOPO);
  RFX_Byte(pFX, "[CODTECH]", m_CODTECH);
  RFX_Int(pFX, "[LDINP]", m_LDINP);
  RFX_Byte(pFX, "[Numalg]", m_Numalg);
  RFX_Bool(pFX, "[INSTALIN]", m_INSTALIN);
  RFX_Bool(pFX, "[SPACEFIND]", m_SPACEFIND);
  RFX_Bool(pFX, "[UNITMEAS]", m_UNITMEAS);
  RFX_Byte(pFX, "[COUNTFIRST]", m_COUNTFIRST);
  // The int LDINP above and this optional ldinpg are separate columns with separate members. When
  // m_bldinpg is 0, m_ldinpg is left as it was.
  if (m_bldinpg) RFX_Int(pFX, "[ldinpg]", m_ldinpg);
  if (m_btyppr) RFX_Byte(pFX, "[typpr]", m_typpr);
  if (m_bonlygr) RFX_Bool(pFX, "[onlygr]", m_onlygr);
}

CRecSortPipe::CRecSortPipe(CDatabNet* db) : CRecordNet(db, "sortPIPE") {
  m_nFields = 5;
  m_nDefaultType = snapshot;
}
CRecSortPipe::~CRecSortPipe() = default;
CString CRecSortPipe::GetDefaultSQL() {
  return "[sortPIPE]";
}
void CRecSortPipe::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[idsort]", m_idsort);
  RFX_Byte(pFX, "[CODMATP]", m_CODMATP);
  RFX_Byte(pFX, "[SUBTYPP]", m_SUBTYPP);
  RFX_Single(pFX, "[DIAM]", m_DIAM);
  RFX_Single(pFX, "[OUTD]", m_OUTD);
}

CRecWPipe::CRecWPipe(CDatabNet* db) : CRecordNet(db, "wpipe") {
  m_nFields = 4;
  m_nDefaultType = snapshot;
}
CRecWPipe::~CRecWPipe() = default;
CString CRecWPipe::GetDefaultSQL() {
  return "[wpipe]";
}
// idsort is bound as an int both here and in CRecSortPipe, so rows of the two tables can be
// matched on it directly.
void CRecWPipe::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Single(pFX, "[WPIPE]", m_WPIPE);
  RFX_Int(pFX, "[IDPIPE]", m_IDPIPE);
  RFX_Int(pFX, "[idsort]", m_idsort);
  RFX_Single(pFX, "[PPIPE]", m_PPIPE);
}

CRecDelEqB::CRecDelEqB(CDatabNet* db) : CRecordNet(db, "DELEQB") {
  m_nFields = 5;
  m_nDefaultType = snapshot;
}
CRecDelEqB::~CRecDelEqB() = default;
CString CRecDelEqB::GetDefaultSQL() {
  return "[DELEQB]";
}
void CRecDelEqB::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[CODMATP]", m_CODMATP);
  RFX_Byte(pFX, "[SOSTP]", m_SOSTP);
  // All three values are read in double precision, unlike the pipe diameters in CRecSortPipe,
  // which are single. Changing these calls to RFX_Single would also require float members.
  RFX_Double(pFX, "[DELEQ]", m_DELEQ);
  RFX_Double(pFX, "[DELEQMN]", m_DELEQMN);
  RFX_Double(pFX, "[DELEQMX]", m_DELEQMX);
}

// Reads the table that the edge recalculation updates. Its eight columns stand in the same order
// and have the same types as in CRecLedgeC, so code for one variant carries over to the other;
// keep the two lists in step.
CRecLedge::CRecLedge(CDatabNet* db) : CRecordNet(db, "ledge") {
  m_nFields = 8;
  m_nDefaultType = snapshot;
}
CRecLedge::~CRecLedge() = default;
CString CRecLedge::GetDefaultSQL() {
  return "[ledge]";
}
void CRecLedge::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NLEDGE]", m_NLEDGE);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  // FLAGB tells the edges of one branch apart. The edge recalculation selects by NBRANCH and FLAGB
  // together, with 0 for system 2 and the side of the site for system 1, so NBRANCH alone may
  // match more than one row.
  RFX_Byte(pFX, "[FLAGB]", m_FLAGB);
  RFX_Long(pFX, "[LNODE]", m_LNODE);
  RFX_Long(pFX, "[ALNODE]", m_ALNODE);
  // Single precision, the same as the float resistance that SideLedgeResSql writes to this column
  // with nine significant digits, which is enough to bring a float back unchanged.
  RFX_Single(pFX, "[res]", m_res);
  RFX_Single(pFX, "[degr]", m_degr);
  RFX_Single(pFX, "[FLOW]", m_FLOW);
}

CRecEdge::CRecEdge(CDatabNet* db) : CRecordNet(db, "edge") {
  m_nFields = 6;
  m_nDefaultType = snapshot;
}
CRecEdge::~CRecEdge() = default;
CString CRecEdge::GetDefaultSQL() {
  return "[edge]";
}
void CRecEdge::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Byte(pFX, "[CODDISP1]", m_CODDISP1);
  RFX_Byte(pFX, "[NNODE1]", m_NNODE1);
  RFX_Byte(pFX, "[CODDISP2]", m_CODDISP2);
  RFX_Byte(pFX, "[NNODE2]", m_NNODE2);
  RFX_Single(pFX, "[DIAMEDGE]", m_DIAMEDGE);
}

// Combines both ways of settling a layout: FLAGB follows the system, and NUMMAIN follows the
// probe. System 1 with NUMMAIN gives 5 + 1 + 1 = 7 columns, and another system without it gives 5.
CRecBranch::CRecBranch(CDatabNet* db, BYTE system) : CRecordNet(db, "BRANCH") {
  m_nSystem = system;
  m_bNUMMAIN = Has(this, "NUMMAIN");
  m_nFields = 5;
  if (m_nSystem == 1) m_nFields += 1;
  if (m_bNUMMAIN) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecBranch::~CRecBranch() = default;
CString CRecBranch::GetDefaultSQL() {
  return "[BRANCH]";
}
void CRecBranch::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[ANUMNODE]", m_ANUMNODE);
  RFX_Byte(pFX, "[NPARAL]", m_NPARAL);
  RFX_Byte(pFX, "[LOGM]", m_LOGM);
  // The side of a branch is read for system 1 alone. For other systems the column is not
  // requested, so m_FLAGB carries nothing from the base.
  if (m_nSystem == 1) RFX_Byte(pFX, "[FLAGB]", m_FLAGB);
  if (m_bNUMMAIN) RFX_Int(pFX, "[NUMMAIN]", m_NUMMAIN);
}

// Systems 5 and 9 add NLINE and system 4 adds GEODH. A system has one value, so the two additions
// never meet and the count is 3 or 4.
CRecNodExt::CRecNodExt(CDatabNet* db, BYTE system) : CRecordNet(db, "NODEXT") {
  m_nSystem = system;
  m_nFields = 3;
  if (m_nSystem == 5 || m_nSystem == 9) m_nFields += 1;
  if (m_nSystem == 4) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecNodExt::~CRecNodExt() = default;
CString CRecNodExt::GetDefaultSQL() {
  return "[NODEXT]";
}
void CRecNodExt::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  RFX_Byte(pFX, "[NODEXT]", m_NODEXT);
  // The fourth column is an int line number or a single-precision height column depending on the
  // system, so a hand-written SELECT must choose the right one for its position.
  if (m_nSystem == 5 || m_nSystem == 9) RFX_Int(pFX, "[NLINE]", m_NLINE);
  if (m_nSystem == 4) RFX_Single(pFX, "[GEODH]", m_GEODH);
}

CRecScr::CRecScr(CDatabNet* db) : CRecordNet(db, "SCR") {
  m_nFields = 9;
  m_nDefaultType = snapshot;
}
CRecScr::~CRecScr() = default;
CString CRecScr::GetDefaultSQL() {
  return "[SCR]";
}
void CRecScr::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUM]", m_NUM);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
  RFX_Single(pFX, "[SIZEOBJ]", m_SIZEOBJ);
  RFX_Byte(pFX, "[DLEVEL]", m_DLEVEL);
  RFX_Int(pFX, "[NUMPOINT]", m_NUMPOINT);
  RFX_Int(pFX, "[TYPE]", m_TYPE);
  RFX_Single(pFX, "[XCENTER]", m_XCENTER);
  RFX_Single(pFX, "[YCENTER]", m_YCENTER);
}

// STATEN is optional and the count is 8 or 9. Since it is bound in the middle of the list and not
// at its end, its presence shifts the five columns that follow it.
CRecStateqp::CRecStateqp(CDatabNet* db) : CRecordNet(db, "STATEQP") {
  m_bSTATEN = Has(this, "STATEN");
  m_nFields = 8;
  if (m_bSTATEN) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecStateqp::~CRecStateqp() = default;
CString CRecStateqp::GetDefaultSQL() {
  return "[STATEQP]";
}
void CRecStateqp::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJ, 255);
  RFX_Byte(pFX, "[STATEC]", m_STATEC);
  // With STATEN present VIDOBJ is the sixth column, without it the fifth. A full SELECT has to
  // place STATEN right after STATEC, or leave it out, according to the same flag.
  if (m_bSTATEN) RFX_Byte(pFX, "[STATEN]", m_STATEN);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[WHATPW]", m_WHATPW);
  RFX_Date(pFX, "[DATSW]", m_DATSW);
  RFX_Long(pFX, "[IDMEAS]", m_IDMEAS);
}

CRecSelListPaspEquip::CRecSelListPaspEquip(CDatabNet* db) : CRecordNet(db, "SelListPaspEquip") {
  m_nFields = 6;
  m_nDefaultType = snapshot;
}
CRecSelListPaspEquip::~CRecSelListPaspEquip() = default;
CString CRecSelListPaspEquip::GetDefaultSQL() {
  return "[SelListPaspEquip]";
}
void CRecSelListPaspEquip::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[TYPE]", m_TYPE);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  RFX_Text(pFX, "[NAMWHAT]", m_NAMWHAT, 255);
  RFX_Text(pFX, "[DATANAME]", m_DATANAME, 255);
  RFX_Byte(pFX, "[NUMSYMB]", m_NUMSYMB);
}

// Reads the same table as CRecComparAmax, but another set of its columns. The two optional loads
// are probed one by one, so the count is 2, 3 or 4.
CRecComparHReg::CRecComparHReg(CDatabNet* db) : CRecordNet(db, "compar") {
  m_bCLOADCIRC = Has(this, "CLOADCIRC");
  m_bCLOADLIN = Has(this, "CLOADLIN");
  m_nFields = 2;
  if (m_bCLOADCIRC) m_nFields += 1;
  if (m_bCLOADLIN) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecComparHReg::~CRecComparHReg() = default;
CString CRecComparHReg::GetDefaultSQL() {
  return "[compar]";
}
void CRecComparHReg::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[HREGIME]", m_HREGIME);
  // CLOADCIRC is bound between the two fixed columns, so COEFEL is third when it exists and second
  // when it does not.
  if (m_bCLOADCIRC) RFX_Single(pFX, "[CLOADCIRC]", m_CLOADCIRC);
  RFX_Single(pFX, "[COEFEL]", m_COEFEL);
  if (m_bCLOADLIN) RFX_Single(pFX, "[CLOADLIN]", m_CLOADLIN);
}

// The table name is supplied by the caller and kept in m_sTableName as well as being handed to the
// base class. The eight columns are fixed, so a table passed here must have the layout of an edge
// table.
CRecLedgeC::CRecLedgeC(CDatabNet* db, CString table) : CRecordNet(db, table) {
  m_sTableName = table;
  m_nFields = 8;
  m_nDefaultType = snapshot;
}
CRecLedgeC::~CRecLedgeC() = default;
CString CRecLedgeC::GetDefaultSQL() {
  return "[ledgec]";
}
void CRecLedgeC::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NLEDGE]", m_NLEDGE);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  RFX_Byte(pFX, "[FLAGB]", m_FLAGB);
  RFX_Long(pFX, "[LNODE]", m_LNODE);
  RFX_Long(pFX, "[ALNODE]", m_ALNODE);
  RFX_Single(pFX, "[RES]", m_RES);
  RFX_Single(pFX, "[DEGR]", m_DEGR);
  RFX_Single(pFX, "[FLOW]", m_FLOW);
}

CRecFF::CRecFF(CDatabNet* db) : CRecordNet(db, "FF") {
  m_nFields = 6;
  m_nDefaultType = snapshot;
}
CRecFF::~CRecFF() = default;
CString CRecFF::GetDefaultSQL() {
  return "[FF]";
}
void CRecFF::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[NFORMMAT]", m_NFORMMAT);
  RFX_Byte(pFX, "[CODMATP]", m_CODMATP);
  RFX_Text(pFX, "[VIDMATP]", m_VIDMATP, 255);
  RFX_Single(pFX, "[KRAS]", m_KRAS);
  RFX_Single(pFX, "[DEGR]", m_DEGR);
  RFX_Single(pFX, "[PRAS]", m_PRAS);
}

CRecCodTech::CRecCodTech(CDatabNet* db) : CRecordNet(db, "codtech") {
  m_nFields = 3;
  m_nDefaultType = snapshot;
}
CRecCodTech::~CRecCodTech() = default;
CString CRecCodTech::GetDefaultSQL() {
  return "[codtech]";
}
void CRecCodTech::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODCLAS]", m_CODCLAS);
  RFX_Byte(pFX, "[CODSCLAS]", m_CODSCLAS);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
}

CRecMetaGlobNam::CRecMetaGlobNam(CDatabNet* db) : CRecordNet(db, "MetaGlobNam") {
  m_nFields = 3;
  m_nDefaultType = snapshot;
}
CRecMetaGlobNam::~CRecMetaGlobNam() = default;
CString CRecMetaGlobNam::GetDefaultSQL() {
  return "[MetaGlobNam]";
}
void CRecMetaGlobNam::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[ClassID]", m_ClassID);
  RFX_Byte(pFX, "[ClassValueID]", m_ClassValueID);
  RFX_Text(pFX, "[ClassValue]", m_ClassValue, 255);
}

// TYPADR is bound as a byte here, as it is in CRecUseAdr and CRecAreaUseAdr, so the address kinds
// read through these classes compare directly.
CRecTpListNm::CRecTpListNm(CDatabNet* db) : CRecordNet(db, "TpListNm") {
  m_nFields = 4;
  m_nDefaultType = snapshot;
}
CRecTpListNm::~CRecTpListNm() = default;
CString CRecTpListNm::GetDefaultSQL() {
  return "[TpListNm]";
}
void CRecTpListNm::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[NUMTPNAM]", m_NUMTPNAM);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
  RFX_Byte(pFX, "[TYPSYS]", m_TYPSYS);
  RFX_Byte(pFX, "[TYPADR]", m_TYPADR);
}

// Eight fixed columns and no probes: the shape of this set does not depend on the base or on the
// caller.
CRecGrafNam::CRecGrafNam(CDatabNet* db) : CRecordNet(db, "") {
  m_nFields = 8;
  m_nDefaultType = snapshot;
}
CRecGrafNam::~CRecGrafNam() = default;
CString CRecGrafNam::GetDefaultSQL() {
  return "[grafnam]";
}
void CRecGrafNam::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUMSCRIPT]", m_NUMSCRIPT);
  RFX_Long(pFX, "[NUM]", m_NUM);
  RFX_Byte(pFX, "[NUMADD]", m_NUMADD);
  RFX_Int(pFX, "[NCOPY]", m_NCOPY);
  RFX_Byte(pFX, "[TYPNAM]", m_TYPNAM);
  RFX_Byte(pFX, "[NFIRST]", m_NFIRST);
  RFX_Byte(pFX, "[NLAST]", m_NLAST);
}

// Reads areas together with their uses as addresses. As in CRecArea, the caller's level decides on
// DISTRICT: five columns at level 2 and four otherwise.
CRecAreaUseAdr::CRecAreaUseAdr(CDatabNet* db, BYTE levAdr) : CRecordNet(db, "") {
  m_nLevAdr = levAdr;
  m_nFields = 4;
  if (m_nLevAdr == 2) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecAreaUseAdr::~CRecAreaUseAdr() = default;
CString CRecAreaUseAdr::GetDefaultSQL() {
  // An inner join returns one row per matching pair: an area used three times comes back three
  // times, and an area with no row in useadr does not come back at all. Counting records here
  // counts uses, not areas.
  return "area INNER JOIN useadr ON area.NUMAREA = useadr.NUMAREA";
}
void CRecAreaUseAdr::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // The table prefix is needed because both joined tables have a NUMAREA column, and the bare name
  // would be ambiguous. A column added here that exists in both tables needs a prefix as well.
  RFX_Long(pFX, "area.[NUMAREA]", m_NUMAREA);
  RFX_Int(pFX, "[STREET]", m_STREET);
  if (m_nLevAdr == 2) RFX_Int(pFX, "[DISTRICT]", m_DISTRICT);
  RFX_Text(pFX, "[ADDRESS]", m_ADDRESS, 255);
  RFX_Byte(pFX, "[TYPADR]", m_TYPADR);
}

// One class for several tables of the same shape, chosen by name. System 3 adds DIAM and TLR, so
// the count is 5 for it and 3 for the rest.
CRecLocResCls::CRecLocResCls(CDatabNet* db, CString table, BYTE system) : CRecordNet(db, table) {
  m_sTableName = table;
  m_nSystem = system;
  m_nFields = 3;
  if (m_nSystem == 3) m_nFields += 2;
  m_nDefaultType = snapshot;
}
CRecLocResCls::~CRecLocResCls() = default;
CString CRecLocResCls::GetDefaultSQL() {
  // The source is built from the name saved in the constructor. The name is put in brackets here,
  // so the caller passes it without them.
  return "[" + m_sTableName + "]";
}
void CRecLocResCls::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODLR]", m_CODLR);
  RFX_Text(pFX, "[NAMLR]", m_NAMLR, 255);
  RFX_Single(pFX, "[LOCRES]", m_LOCRES);
  // The pair is bound only for system 3. For other systems m_DIAM and m_TLR are not fetched, so a
  // search by diameter has nothing to compare.
  if (m_nSystem == 3) {
    RFX_Int(pFX, "[DIAM]", m_DIAM);
    RFX_Byte(pFX, "[TLR]", m_TLR);
  }
}

// Receives the single number of a query such as a count. The class defines no default source of
// its own, so the caller is expected to supply the statement, with one numeric column in its
// result.
CRecValCount::CRecValCount(CDatabNet* db) : CRecordNet(db, "") {
  m_nFields = 1;
  m_nDefaultType = snapshot;
}
CRecValCount::~CRecValCount() = default;
void CRecValCount::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[VALUE]", m_VALUE);
}

// TFB is read for system 1, where a branch has sides, giving four columns; other systems have
// three. This is the same split that SiteLedgeResSql makes when it asks for the side of a site.
CRecSiteLR::CRecSiteLR(CDatabNet* db, BYTE system) : CRecordNet(db, "SITELR") {
  m_nSystem = system;
  m_nFields = 3;
  if (m_nSystem == 1) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecSiteLR::~CRecSiteLR() = default;
CString CRecSiteLR::GetDefaultSQL() {
  return "[SITELR]";
}
void CRecSiteLR::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  // Bound second, between the branch and the resistance code, so for system 1 CODLR and NUMLR each
  // move one place to the right.
  if (m_nSystem == 1) RFX_Byte(pFX, "[TFB]", m_TFB);
  RFX_Byte(pFX, "[CODLR]", m_CODLR);
  RFX_Int(pFX, "[NUMLR]", m_NUMLR);
}

CRecLocLoss::CRecLocLoss(CDatabNet* db) : CRecordNet(db, "LOCLOSS") {
  m_nFields = 6;
  m_nDefaultType = snapshot;
}
CRecLocLoss::~CRecLocLoss() = default;
CString CRecLocLoss::GetDefaultSQL() {
  return "[LOCLOSS]";
}
void CRecLocLoss::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODLL]", m_CODLL);
  RFX_Byte(pFX, "[TCOMP]", m_TCOMP);
  RFX_Byte(pFX, "[KNET]", m_KNET);
  // Both diameter bounds are read as long, not as the single precision used for DIAM in
  // CRecSortPipe; a comparison between them mixes whole and real numbers.
  RFX_Long(pFX, "[DIAMI]", m_DIAMI);
  RFX_Long(pFX, "[DIAMA]", m_DIAMA);
  RFX_Single(pFX, "[LOCLO]", m_LOCLO);
}

// The systems differ in which columns describe the site: system 1 has TFB and NFORM, 3 + 2 = 5
// columns, and the others have NFORMGC, 3 + 1 = 4. The branch, resistance and length come first in
// both layouts.
CRecSiteUni::CRecSiteUni(CDatabNet* db, CString table, BYTE system) : CRecordNet(db, table) {
  m_sTableName = table;
  m_nSystem = system;
  m_nFields = 3;
  if (m_nSystem == 1) m_nFields += 2;
  if (m_nSystem != 1) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecSiteUni::~CRecSiteUni() = default;
CString CRecSiteUni::GetDefaultSQL() {
  return "[site]";
}
void CRecSiteUni::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  RFX_Single(pFX, "[RES]", m_RES);
  RFX_Single(pFX, "[LENGTH]", m_LENGTH);
  // The two branches are exclusive, and the fourth column is TFB or NFORMGC accordingly. Read
  // m_NFORM for system 1 and m_NFORMGC for the rest; the other member is not filled.
  if (m_nSystem == 1) {
    RFX_Byte(pFX, "[TFB]", m_TFB);
    RFX_Byte(pFX, "[NFORM]", m_NFORM);
  }
  if (m_nSystem != 1) RFX_Byte(pFX, "[NFORMGC]", m_NFORMGC);
}

// The single-precision counterpart of CRecValCount. A float keeps about seven significant digits,
// so a large sum fetched through it is rounded: 123456789 comes back as 123456792.
CRecValFloat::CRecValFloat(CDatabNet* db) : CRecordNet(db, "") {
  m_nFields = 1;
  m_nDefaultType = snapshot;
}
CRecValFloat::~CRecValFloat() = default;
void CRecValFloat::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Single(pFX, "[VALUE]", m_VALUE);
}

// Fetches one string, or two when twoValues is non-zero. The argument is a switch and not a count:
// 1 and 2 both give two columns, and 0 gives one.
CRecValStr::CRecValStr(CDatabNet* db, int twoValues) : CRecordNet(db, "") {
  m_nTwoVal = twoValues;
  m_nFields = 1;
  if (m_nTwoVal != 0) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecValStr::~CRecValStr() = default;
void CRecValStr::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, "[StrVALUE]", m_StrVALUE, 255);
  // The column name repeats, but the binding goes by position, so the second result column lands
  // in m_StrVALUE2. The caller's statement must return two columns in this mode.
  if (m_nTwoVal != 0) RFX_Text(pFX, "[StrVALUE]", m_StrVALUE2, 255);
}

// Bound exactly like CRecValCount: one long in a column called VALUE. On Windows a long has 32
// bits, so results above 2147483647 do not fit.
CRecValLong::CRecValLong(CDatabNet* db) : CRecordNet(db, "") {
  m_nFields = 1;
  m_nDefaultType = snapshot;
}
CRecValLong::~CRecValLong() = default;
void CRecValLong::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[VALUE]", m_VALUE);
}

// withInput is tested for non-zero and adds the INPUT column, making two. The caller has to pass 0
// when the source has no such column.
CRecTypContr::CRecTypContr(CDatabNet* db, int withInput) : CRecordNet(db, "") {
  m_nWithInput = withInput;
  m_nFields = 1;
  if (m_nWithInput != 0) m_nFields += 1;
  m_nDefaultType = snapshot;
}
CRecTypContr::~CRecTypContr() = default;
CString CRecTypContr::GetDefaultSQL() {
  return "[AAATYPCONTR]";
}
void CRecTypContr::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[TYPCONTR]", m_TYPCONTR);
  if (m_nWithInput != 0) RFX_Long(pFX, "[INPUT]", m_INPUT);
}

CRecOrderOp::CRecOrderOp(CDatabNet* db) : CRecordNet(db, "") {
  m_nFields = 4;
  m_nDefaultType = snapshot;
}
CRecOrderOp::~CRecOrderOp() = default;
CString CRecOrderOp::GetDefaultSQL() {
  // The join pairs an ordered operation with its description by CODOP; a row of orderop whose code
  // is missing from operations is dropped. CODOP exists on both sides, so adding it to the
  // exchange would require a table prefix.
  return "orderop INNER JOIN operations ON orderop.CODOP = operations.CODOP";
}
void CRecOrderOp::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODCONTR]", m_CODCONTR);
  RFX_Long(pFX, "[CODTGO]", m_CODTGO);
  RFX_Bool(pFX, "[LAST]", m_LAST);
  // The date goes through RFX_Date, so the member receives a date value and no text has to be
  // parsed in a regional format.
  RFX_Date(pFX, "[DATfend]", m_DATfend);
}

CRecListOptg::CRecListOptg(CDatabNet* db) : CRecordNet(db, "") {
  m_nFields = 4;
  m_nDefaultType = snapshot;
}
CRecListOptg::~CRecListOptg() = default;
CString CRecListOptg::GetDefaultSQL() {
  return "[listoptg]";
}
void CRecListOptg::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODTG]", m_CODTG);
  RFX_Int(pFX, "[NUMOP]", m_NUMOP);
  RFX_Int(pFX, "[CODOP]", m_CODOP);
  RFX_Int(pFX, "[CODREC]", m_CODREC);
}

// Adds no columns or counts of its own: the exchange is inherited from CRUni. What this class
// changes is the default source.
CRecUniText::CRecUniText(CDatabNet* db, CString table) : CRUni(db, table) {}
CRecUniText::~CRecUniText() = default;
CString CRecUniText::GetDefaultSQL() {
  // Returns whatever m_strSQL holds at the moment of the call, so the object is not tied to a
  // fixed table.
  return m_strSQL;
}

// Adds statement parameters to the universal text set. A negative paramCount becomes 0 before the
// cast; cast directly, -1 would turn into 4294967295 parameters.
CRecUniText2::CRecUniText2(CDatabNet* db, int paramCount, CString table) : CRUni(db, table) {
  m_nParams = paramCount > 0 ? static_cast<UINT>(paramCount) : 0;
  // The number of slots the binding loops walk, held at five at most: a count of 3 gives 3. It
  // bounds the index into the parameter name and value arrays, so raising the limit means checking
  // the size of those arrays first.
  m_nParUsed = static_cast<int>(m_nParams > 5 ? 5 : m_nParams);
}
CRecUniText2::~CRecUniText2() = default;
CString CRecUniText2::GetDefaultSQL() {
  return m_strSQL;
}
// Result columns are handled first and parameters second. Without parameters the method ends after
// the columns.
void CRecUniText2::DoFieldExchange(CFieldExchange* pFX) {
  BindTextColumns(pFX, 255, SQL_VARCHAR);
  if (m_nParams == 0) return;
  // From here on the RFX calls describe parameters of the statement. A result column bound below
  // this line would be taken for a parameter.
  pFX->SetFieldType(CFieldExchange::param);
  // Parameters go to the question marks of the statement in the order of these calls; the
  // bracketed name is a label and does not choose the marker. The values must be in m_asParVal
  // before the set is opened.
  for (int i = 0; i < m_nParUsed; ++i) RFX_Text(pFX, "[" + m_asParName[i] + "]", m_asParVal[i], 255);
}

CRecUniDate::CRecUniDate(CDatabNet* db, int paramCount, CString table)
    : CRecUniText2(db, paramCount, table) {}
CRecUniDate::~CRecUniDate() = default;
// Repeats the exchange of CRecUniText2 with two additions: slots can be left out, and a slot can
// carry a date instead of text. The base version is not called, since it would bind the slots as
// text as well.
void CRecUniDate::DoFieldExchange(CFieldExchange* pFX) {
  BindTextColumns(pFX, 255, SQL_VARCHAR);
  if (m_nParams == 0) return;
  pFX->SetFieldType(CFieldExchange::param);
  for (int i = 0; i < m_nParUsed; ++i) {
    // A skipped slot takes no question mark, but the index still moves on. With three slots and
    // the middle one skipped, slot 0 goes to the first marker and slot 2 to the second, still
    // reading its own value from index 2.
    if (m_abParSkip[i]) continue;
    // Kind 3 takes its value from m_atParDate and is sent as a date, which spares the statement a
    // text conversion that depends on the driver. Other kinds are sent as text from m_asParVal at
    // the same index, so fill the array that matches the kind.
    if (m_abParKind[i] == 3)
      RFX_Date(pFX, "[DATE]", m_atParDate[i]);
    else
      RFX_Text(pFX, "[" + m_asParName[i] + "]", m_asParVal[i], 255);
  }
}
