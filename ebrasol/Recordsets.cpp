// The consumer editor's joined recordsets: their table expressions by calculation variant and join
// kind, and the consumer join's columns switched by the columns of the consumer table.
#include "ebrasol/Recordsets.h"

namespace {

// The calculation tables of a variant joined with comcons: "lnode INNER JOIN comcons ON ...".
CString CalcWithComcons(int variant) {
  // Callers reach this with the two calculation variants alone, since the fallback is lnode and
  // not the lack of a calculation table. The text carries no outer brackets, so a caller must add
  // them before nesting it as one operand of a further join.
  return variant == kEbSecondCalc ? "lnodec INNER JOIN comcons ON lnodec.LNODE = comcons.LNODEC"
                                  : "lnode INNER JOIN comcons ON lnode.LNODE = comcons.LNODE";
}

// "comcons.NUMNODE = branch.NUMNODE" for a branch leaving the consumer's node (1), ANUMNODE for one
// entering it (2).
CString BranchEnd(int join) {
  // Joins 4 and 5 are joins 1 and 2 with site added, so each pair shares one branch end.
  // CENodeJoin relies on the same split and takes the opposite end of the branch for its node.
  return join == 1 || join == 4 ? "comcons.NUMNODE = branch.NUMNODE" : "comcons.NUMNODE = branch.ANUMNODE";
}

}  // namespace

// ---- CEConsJoin

// A column of the select list: its name, type and the flags that bind it (none: always bound).
struct CEConsJoin::Column {
  // Bare column name: DoFieldExchange puts "consumer." before it, while SetFlagsFrom, IsBound and
  // Value use it as it stands.
  const char* name;
  // Picks the member of the Slot and the exchange call. Single has no case of its own in the
  // switches but goes through their default branch, so a new letter needs a case in both Value and
  // DoFieldExchange.
  char type;  // s text, l long, i int, b byte, f single, o bool
  // Indexes into m_flags, -1 for none. Either flag being set is enough to bind the column.
  int flag, flag2;
};

// The position in this list ties three things together: the order of the select list, the slot in
// m_values and the descriptor read back by Value. A column may be added or moved here without
// touching those methods, as they all walk this same list.
const std::vector<CEConsJoin::Column>& CEConsJoin::Columns() {
  constexpr int no = -1;
  // A load group's mode, load and scheme columns name the group's state flag and its mode flag,
  // while its state column names the state flag alone. A base without LHSTATE can thus still bring
  // MODEHEAT and LOADH through fHeatMode.
  static const std::vector<Column> columns = {{"CODCONS", 's', fCODCONS, no},
                                              {"NUMNODE", 'l', no, no},
                                              {"NUMORDER", 'i', no, no},
                                              {"NAMCONS", 's', fNAMCONS, no},
                                              {"CODFUNC", 'b', fCODFUNC, no},
                                              {"NUMBUILD", 'i', fNUMBUILD, no},
                                              {"NUMAREA", 'l', fNUMAREA, no},
                                              {"CODHPOST", 'b', fCODHPOST, no},
                                              {"HBUILD", 'f', fHBUILD, no},
                                              {"MODEHEAT", 'b', fHeatState, fHeatMode},
                                              {"LOADH", 'f', fHeatState, fHeatMode},
                                              {"CODSCHEM", 'b', fCODSCHEM, no},
                                              {"QHMAX", 'f', fQHMAX, no},
                                              {"QHFACT", 'f', fQHFACT, no},
                                              {"LHSTATE", 'b', fHeatState, no},
                                              {"MODEHW", 'b', fHwState, fHwMode},
                                              {"LOADHW", 'f', fHwState, fHwMode},
                                              {"CODSYSTH", 'b', fHwState, fHwMode},
                                              {"CODSCHHW", 'b', fHwState, fHwMode},
                                              {"CODSCHHWOP", 'b', fCODSCHHWOP, no},
                                              {"QHWFACT", 'f', fQHWFACT, no},
                                              {"QHWMAX", 'f', fQHWMAX, no},
                                              {"CLOADLIN", 'f', fCLOADLIN, no},
                                              {"LOADCIRC", 'f', fLOADCIRC, no},
                                              {"KOEFCIRC", 'f', fKOEFCIRC, no},
                                              {"LHWSTATE", 'b', fHwState, no},
                                              {"MODEV", 'b', fVentState, fVentMode},
                                              {"LOADV", 'f', fVentState, fVentMode},
                                              {"QHVMAX", 'f', fQHVMAX, no},
                                              {"QHVFACT", 'f', fQHVFACT, no},
                                              {"LVSTATE", 'b', fVentState, no},
                                              {"CODSPF", 'i', fCODSPF, no},
                                              {"COEFEL", 'f', fCOEFEL, no},
                                              {"GREAL", 'f', fGREAL, no},
                                              {"MODEC", 'b', fCondState, fCondMode},
                                              {"LOADC", 'f', fCondState, fCondMode},
                                              {"QHCMAX", 'f', fQHCMAX, no},
                                              {"QHCFACT", 'f', fQHCFACT, no},
                                              {"LCSTATE", 'b', fCondState, no},
                                              {"MODET", 'b', fTechState, fTechMode},
                                              {"LOADT", 'f', fTechState, fTechMode},
                                              {"QHTMAX", 'f', fQHTMAX, no},
                                              {"QHTFACT", 'f', fQHTFACT, no},
                                              {"LTSTATE", 'b', fTechState, no},
                                              {"NREGADM", 'b', fNREGADM, no},
                                              {"NREGSERV", 'b', fNREGSERV, no},
                                              {"NUMINHAB", 'i', fNUMINHAB, no},
                                              {"YEARBUILD", 'i', fYEARBUILD, no},
                                              {"VOLBUILD", 'f', fVOLBUILD, no},
                                              {"EXREG", 'o', fEXREG, no},
                                              {"LOADMIN", 'f', fLOADMIN, no},
                                              {"LOADMAX", 'f', fLOADMAX, no},
                                              {"HKNOW", 'f', fHKNOW, no},
                                              {"LOAD", 'f', fLOAD, no},
                                              {"LOADMWO", 'f', fLOADMWO, no},
                                              {"LOADMSA", 'f', fLOADMSA, no},
                                              {"LOADMSU", 'f', fLOADMSU, no},
                                              {"LOADMNR", 'f', fLOADMNR, no},
                                              {"RES", 'f', fRES, no},
                                              {"LSTATE", 'b', fLSTATE, no},
                                              {"WHATK", 'b', fWHATK, no},
                                              {"CODHGWO", 'b', fCODHGWO, no},
                                              {"CODHGSA", 'b', fCODHGSA, no},
                                              {"CODHGSU", 'b', fCODHGSU, no},
                                              {"CODHGNR", 'b', fCODHGNR, no},
                                              {"LOADMINEL", 'f', fLOADMINEL, no},
                                              {"LOADMAXEL", 'f', fLOADMAXEL, no},
                                              {"LOADPERMIT", 'f', fLOADPERMIT, no},
                                              {"LOADEL", 'f', fLOADEL, no},
                                              {"VOLTNOM", 'b', fVOLTNOM, no},
                                              {"ELSTATE", 'b', fELSTATE, no},
                                              {"QSUMMER", 'f', fQSUMMER, no},
                                              {"QWINTER", 'f', fQWINTER, no}};
  return columns;
}

// m_values is sized from the full list, bound or not, so that index i means the same column
// whatever the flags say.
CEConsJoin::CEConsJoin(CDatabNet* db) : CRecordNetNullZero(db, ""), m_values(Columns().size()) {
  m_nFields = 72;
}

// Builds a table expression, not a whole SELECT. The brackets give each INNER JOIN exactly two
// operands, so the innermost pair is joined first and its tables are then visible to the ON
// clauses outside.
CString CEConsJoin::JoinSQL(int variant, int join) {
  const bool calc = variant == kEbFirstCalc || variant == kEbSecondCalc;
  // Without a calculation, joins 3, 4 and 5 fall back to consumer alone. A condition naming
  // spacelist or site therefore needs one of the two calculation variants, or the query would
  // refer to a table that is not in it.
  if (!calc) {
    if (join == 1 || join == 2)
      return "consumer INNER JOIN (comcons INNER JOIN branch ON " + BranchEnd(join) +
             ") ON consumer.NUMNODE = comcons.NUMNODE";
    return "consumer";
  }
  const CString calcComcons = "(" + CalcWithComcons(variant) + ")";
  switch (join) {
    case 1:
    case 2:
      // A consumer comes up once per matching branch: with two branches leaving its node, join 1
      // gives two rows for it. Code that counts or changes consumers from these rows has to expect
      // repeats.
      return "consumer INNER JOIN (" + calcComcons + " INNER JOIN branch ON " + BranchEnd(join) +
             ") ON consumer.NUMNODE = comcons.NUMNODE";
    case 3:
      // The inner join on spacelist.NUM keeps the consumers whose node number is listed there.
      return "consumer INNER JOIN (" + calcComcons +
             " INNER JOIN spacelist ON comcons.NUMNODE = spacelist.NUM) ON consumer.NUMNODE = "
             "comcons.NUMNODE";
    case 4:
    case 5:
      // site is tied through branch.NBRANCH, so it has to stand outside the bracket that brings
      // branch in.
      return "(consumer INNER JOIN (" + calcComcons + " INNER JOIN branch ON " + BranchEnd(join) +
             ") ON consumer.NUMNODE = comcons.NUMNODE) INNER JOIN site ON branch.NBRANCH = site.NBRANCH";
    default:
      // Any other join value still goes through comcons and the calculation table. A consumer with
      // no comcons row, or whose LNODE or LNODEC has no match, drops out, unlike in the variants
      // without a calculation, which read consumer alone.
      return variant == kEbSecondCalc ? "lnodec INNER JOIN (comcons INNER JOIN consumer ON "
                                        "comcons.NUMNODE=consumer.NUMNODE) ON lnodec.LNODE=comcons.LNODEC"
                                      : "lnode INNER JOIN (comcons INNER JOIN consumer ON "
                                        "comcons.NUMNODE=consumer.NUMNODE) ON lnode.LNODE=comcons.LNODE";
  }
}

// CRecordset takes a text that is not a SELECT as the table part and builds the select list from
// DoFieldExchange. m_nVariant and m_nJoin must be set before the recordset is opened.
CString CEConsJoin::GetDefaultSQL() {
  return JoinSQL(m_nVariant, m_nJoin);
}

// The one test of whether a column takes part. DoFieldExchange, CountBound, IsBound and Value all
// ask it, which keeps the select list, the field count and the values read in agreement.
bool CEConsJoin::Binds(const Column& c) const {
  if (c.flag < 0) return true;
  // With fHwMode set and fHwState clear, LOADHW is bound through its second flag while LHWSTATE,
  // which has no second flag, is not.
  return m_flags[c.flag] || (c.flag2 >= 0 && m_flags[c.flag2]);
}

int CEConsJoin::CountBound() const {
  int n = 0;
  for (const Column& c : Columns()) n += Binds(c) ? 1 : 0;
  return n;
}

// Sets the flags by asking the probe for each column (a negative index means absent), so that the
// select list names no optional column the table lacks. It has to run before the recordset is
// opened, since the flags shape the query.
void CEConsJoin::SetFlagsFrom(CRecordNet& probe) {
  auto has = [&](const char* column) { return probe.isField(column) >= 0; };
  auto any = [&](const char* a, const char* b) { return has(a) || has(b); };
  // The flags before the groups are named by their columns.
  static const char* const singles[] = {"NREGADM",  "NREGSERV",  "CODFUNC", "CODYEARIN", "EXREG",
                                        "CLOADLIN", "COEFEL",    "CODCONS", "NAMCONS",   "NUMAREA",
                                        "NUMINHAB", "YEARBUILD", "VOLBUILD"};
  // singles is indexed by the flag's own value, not by its distance from fNREGADM. The names must
  // keep the order of the enum, and a flag put into this range needs its name at the same place.
  for (int f = fNREGADM; f <= fVOLBUILD; ++f) m_flags[f] = has(singles[f]);
  struct Group {
    int state, mode;
    const char *stateCol, *mode_, *load, *max, *fact;
  };
  static const Group groups[] = {{fHeatState, fHeatMode, "LHSTATE", "MODEHEAT", "LOADH", "QHMAX", "QHFACT"},
                                 {fHwState, fHwMode, "LHWSTATE", "MODEHW", "LOADHW", "QHWMAX", "QHWFACT"},
                                 {fVentState, fVentMode, "LVSTATE", "MODEV", "LOADV", "QHVMAX", "QHVFACT"},
                                 {fCondState, fCondMode, "LCSTATE", "MODEC", "LOADC", "QHCMAX", "QHCFACT"},
                                 {fTechState, fTechMode, "LTSTATE", "MODET", "LOADT", "QHTMAX", "QHTFACT"}};
  for (const Group& g : groups) {
    // A group is taken as a whole: mode, load and at least one of the two measured columns. With
    // MODEV and LOADV present but neither QHVMAX nor QHVFACT, both flags are clear and MODEV,
    // LOADV and LVSTATE all stay out of the query.
    bool mode = has(g.mode_) && has(g.load) && any(g.max, g.fact);
    // CODSYSTH and CODSCHHW are bound by the flags of this group too, so both must exist before
    // either flag is set.
    if (g.state == fHwState) mode = mode && has("CODSYSTH") && has("CODSCHHW");
    m_flags[g.mode] = mode;
    // The state flag also binds the group's mode and load columns. Set on the strength of LHSTATE
    // alone, it would bring MODEHEAT and LOADH into the query even when the table lacks them,
    // hence the demand for mode here.
    m_flags[g.state] = mode && has(g.stateCol);
  }
  // From fQHMAX on, a flag follows the presence of its own column. Columns with two flags are
  // passed over, because those flags hold the verdict on a whole group and one column must not
  // overwrite it.
  for (const Column& c : Columns())
    if (c.flag >= fQHMAX && c.flag2 < 0) m_flags[c.flag] = has(c.name);
  // CRecordset requires m_nFields to equal the number of output columns exchanged, so it is
  // counted again whenever the flags change.
  m_nFields = CountBound();
}

// The name is compared exactly, case included; an unknown name counts as not bound.
bool CEConsJoin::IsBound(const char* column) const {
  for (const Column& c : Columns())
    if (CString(c.name) == column) return Binds(c);
  return false;
}

// Gives the column of the current record as text. An unknown column, an unbound one and a null
// number all give empty text; a caller that must tell the unbound case apart asks IsBound.
CString CEConsJoin::Value(const char* column) const {
  const auto& columns = Columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    if (CString(c.name) != column) continue;
    // DoFieldExchange does not fill the slot of an unbound column, so its content says nothing
    // about the record.
    if (!Binds(c)) return "";
    const Slot& v = m_values[i];
    // WasNull knows a field by the address of its bound member, so the pointer must be to the very
    // member that DoFieldExchange passed for this type. Text and bool leave it null and skip the
    // test.
    const void* number = c.type == 'l'   ? static_cast<const void*>(&v.l)
                         : c.type == 'i' ? static_cast<const void*>(&v.i)
                         : c.type == 'b' ? static_cast<const void*>(&v.b)
                         : c.type == 'f' ? static_cast<const void*>(&v.f)
                                         : nullptr;
    if (number && WasNull(number)) return "";
    CString out;
    switch (c.type) {
      case 's':
        return v.s;
      case 'l':
        out.Format("%ld", v.l);
        break;
      case 'i':
        out.Format("%d", v.i);
        break;
      case 'b':
        out.Format("%u", unsigned(v.b));
        break;
      case 'o':
        out = v.bo ? "-1" : "0";  // true as the bases store it
        break;
      default:
        // Ten digits show more than a single holds: 0.5 gives "0.5", but 0.1 stored as a single
        // gives "0.1000000015".
        out.Format("%.10g", double(v.f));
    }
    return out;
  }
  return "";
}

// Joins a fixed condition with m_strCond and takes over its bound values. It must be called before
// opening, and the prefix must hold no ? of its own, because the values come from m_condValues
// alone.
void CEConsJoin::FilterBy(const CString& prefix) {
  CString cond = m_strCond;
  // Conditions are written to be appended, as in " AND consumer.NUMAREA = 12"; the five leading
  // characters go so that the text can open a filter. With both parts empty the filter is empty.
  if (cond.Left(5) == " AND ") cond = cond.Mid(5);
  m_strFilter = prefix.IsEmpty() ? cond : cond.IsEmpty() ? prefix : prefix + " AND " + cond;
  m_filterValues = m_condValues;
  // CRecordset requires m_nParams to match the number of parameters exchanged in DoFieldExchange,
  // one for each value.
  m_nParams = UINT(m_filterValues.size());
}

void CEConsJoin::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  const auto& columns = Columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    if (!Binds(c)) continue;
    // The table name is needed because joined tables share column names; NUMNODE, for one, is in
    // consumer, comcons and branch.
    const CString name = CString("consumer.") + c.name;
    Slot& v = m_values[i];
    switch (c.type) {
      case 's':
        RFX_Text(pFX, name, v.s, 255);
        break;
      case 'l':
        Bind(pFX, name, v.l);
        break;
      case 'i':
        Bind(pFX, name, v.i);
        break;
      case 'b':
        Bind(pFX, name, v.b);
        break;
      case 'o':
        RFX_Bool(pFX, name, v.bo);
        break;
      default:
        Bind(pFX, name, v.f);
    }
  }
  // Parameters form a section of their own, opened by a new field type after the output columns.
  if (!m_filterValues.empty()) {
    pFX->SetFieldType(CFieldExchange::param);
    for (size_t i = 0; i < m_filterValues.size(); ++i) {
      CString name;
      // The name is a label: ODBC matches parameters by position, so value i goes to the i-th ? of
      // the filter.
      name.Format("[CondParam%u]", unsigned(i));
      RFX_Text(pFX, name, m_filterValues[i], 255);
    }
  }
}

// ---- CENodeJoin

CENodeJoin::CENodeJoin(CDatabNet* db) : CRecordNetNullZero(db, "") {
  // Must equal the number of Bind calls in DoFieldExchange.
  m_nFields = 7;
}

// Reads the node at the far end of the consumer's branch. With a branch whose NUMNODE is 10 and
// ANUMNODE is 20, a consumer at 10 gives node 20 under join 1, and a consumer at 20 gives node 10
// under join 2.
CString CENodeJoin::JoinSQL(int variant, int join) {
  if (join != 1 && join != 2) return "node";
  // Starts with the bracket that closes the one opened after "node INNER JOIN" in both expressions
  // below.
  const CString ends =
      join == 1 ? ") ON node.NUMNODE = branch.ANUMNODE" : ") ON node.NUMNODE = branch.NUMNODE";
  if (variant != kEbFirstCalc && variant != kEbSecondCalc)
    return "node INNER JOIN (comcons INNER JOIN branch ON " + BranchEnd(join) + ends;
  return "node INNER JOIN ((" + CalcWithComcons(variant) + ") INNER JOIN branch ON " + BranchEnd(join) + ends;
}

CString CENodeJoin::GetDefaultSQL() {
  return JoinSQL(m_nVariant, m_nJoin);
}

void CENodeJoin::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "node.NUMNODE", m_NUMNODE);
  Bind(pFX, "node.NAMENODE", m_NAMENODE);
  Bind(pFX, "node.TYPENODE", m_TYPENODE);
  Bind(pFX, "node.INDNODE", m_INDNODE);
  Bind(pFX, "node.SQX", m_SQX);
  Bind(pFX, "node.SQY", m_SQY);
  Bind(pFX, "node.GEOHNODE", m_GEOHNODE);
}

// ---- CEAreaCons

CEAreaCons::CEAreaCons(CDatabNet* db) : CRecordNetNullZero(db, "") {
  // Must equal the number of Bind calls in DoFieldExchange.
  m_nFields = 3;
}

// An area comes up once per consumer in it, so a reader that wants houses has to drop repeats.
// With a calculation variant, houses remain only if a consumer of theirs has a comcons row with a
// match in the calculation table.
CString CEAreaCons::JoinSQL(int variant) {
  if (variant == kEbFirstCalc)
    return "(area INNER JOIN (comcons INNER JOIN consumer ON comcons.NUMNODE = consumer.NUMNODE) ON "
           "area.NUMAREA = "
           "consumer.NUMAREA) INNER JOIN lnode ON comcons.LNODE = lnode.LNODE";
  if (variant == kEbSecondCalc)
    return "area INNER JOIN (lnodec INNER JOIN (comcons INNER JOIN consumer ON "
           "comcons.NUMNODE=consumer.NUMNODE) ON "
           "lnodec.LNODE=comcons.LNODEC) ON consumer.numarea=area.numarea";
  return "area INNER JOIN consumer ON consumer.numarea=area.numarea";
}

CString CEAreaCons::GetDefaultSQL() {
  return JoinSQL(m_nVariant);
}

void CEAreaCons::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "area.NUMAREA", m_NUMAREA);
  Bind(pFX, "area.STREET", m_STREET);
  Bind(pFX, "area.ADDRESS", m_ADDRESS);
}
