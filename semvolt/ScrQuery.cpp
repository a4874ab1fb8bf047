// Screen-object queries, label scripts, areas of lines, equipment states and the lookups of an
// object's screen row, labels and centre.
#include "semvolt/ScrQuery.h"

#include <algorithm>
#include <vector>

#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/MapTables.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "tolvar/SysPred.h"

// Builds and reads the queries for screen objects, their labels and the states of equipment. The
// group decides the tables: group 2 adds "c" to their names, other groups add nothing, and
// WithSuffix puts that into each statement. The recordsets prepare statement, sort and field count
// when constructed, and their DoFieldExchange must bind just those columns. The lookups at the end
// choose the database from a base or level, replace the recordset's filter and copy the row into
// an SCR. GetTextsByParent goes from a parent to its label numbers and then to the labels.
CString ScrSuffix(int group) {
  return group == 2 ? CString("c") : CString();
}

CString WithSuffix(const char* text, const CString& suffix) {
  CString s = text;
  // Every mark in the text is replaced: "scr%1!s!sq" becomes "scrcsq" for group 2 and "scrsq"
  // otherwise.
  s.Replace("%1!s!", suffix);
  return s;
}

namespace {
CString Num(long v) {
  return str(double(v), 0, 0);
}
CString KindNumFilter(int kind, long num) {
  // Kind 3 and number 15 give "VIDOBJ=3 AND NUM=15".
  return "VIDOBJ=" + Num(kind) + " AND NUM=" + Num(num);
}
}  // namespace

// ---- CSelNameNode

CSelNameNode::CSelNameNode(CDatabNet* db, int group, int mode) : CRecordNet(db, "scr" + ScrSuffix(group)) {
  Init(db, group, mode);
}

void CSelNameNode::Init(CDatabNet* db, int group, int mode) {
  m_nGroup = group;
  m_nMode = mode;
  m_strSuffix = ScrSuffix(group);
  // The constructor has already set the database, so this runs only when Init is called later with
  // another one.
  if (m_pDatabase != db) InitRecordNet(db, "scr" + m_strSuffix);
  const CString& s = m_strSuffix;
  CString join = WithSuffix("scr%1!s!sq", s) + kInnerJoin +
                 WithSuffix("scr%1!s! ON (scr%1!s!sq.VIDOBJ = scr%1!s!.VIDOBJ) AND (scr%1!s!sq.NUM = scr%1!s!.NUM)", s);
  // By default the kinds 9 to 12 are left out. A caller that assigns m_strFilter replaces this
  // whole condition, which is how GetTextsByParent can read labels of kinds 9 to 11.
  CString notChar = WithSuffix("scr%1!s!", s) + ".VIDOBJ Not In(9,10,11,12)";
  m_bHasXY = m_bHasXYB = 0;
  // The table name is needed for the column lookups of mode 8 and is cleared again at the end.
  m_strTableOrSql = "scr" + m_strSuffix;
  switch (mode) {
    case 1:
    case 8:
      m_strSQL = join;
      m_strFilter = notChar;
      m_strSort = WithSuffix("scr%1!s!sq.VIDOBJ, scr%1!s!sq.NUM", s);
      // Six common columns and the two of the centre.
      m_nFields = 8;
      if (mode == 8) {
        // Mode 8 adds the coordinates in one form only, and the binary column wins when both
        // exist. The count is then 9.
        if (isField("XYB") >= 0)
          m_bHasXYB = 1;
        else if (isField("XY") >= 0)
          m_bHasXY = 1;
        m_nFields += m_bHasXY + m_bHasXYB;
      }
      break;
    case 5:
      m_strSQL = WithSuffix("scr%1!s!", s);
      m_strFilter = notChar;
      m_strSort = "VIDOBJ, NUM";
      m_nFields = 8;
      break;
    case 6:
      m_strSQL = WithSuffix("scr%1!s!sq", s);
      m_strFilter = WithSuffix("scr%1!s!sq", s) + ".VIDOBJ Not In(9,10,11,12)";
      m_strSort = "VIDOBJ, NUM";
      m_nFields = 2;
      break;
    default: {
      static const char* const suffixes[] = {"SqlN", "SqlB", "CSqlB"};
      CString query = "SelTitScrG";
      // Modes 2 to 4 index the list from 0: mode 3 takes suffixes[1] and opens SelTitScrGSqlB.
      if (mode >= 2 && mode <= 4) query += suffixes[mode - 2];
      if (mode == 9) query += "CSqlL";
      if (mode == 10) query += "SqlP";
      // Named as the screen table, so that the columns and the sort find their table.
      m_strSQL = query + " AS " + WithSuffix("scr%1!s!", s);
      m_strFilter.Empty();
      m_strSort = WithSuffix("scr%1!s!.VIDOBJ, scr%1!s!.NUM", s);
      m_nFields = 6;
    }
  }
  m_strTableOrSql.Empty();  // opened on the statement of its mode
}

CString CSelNameNode::GetDefaultSQL() {
  return m_strSQL;
}

void CSelNameNode::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // Mode 6 reads the selection table alone, which matches its field count of 2.
  if (m_nMode == 6) {
    RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
    RFX_Long(pFX, "[NUM]", m_NUM);
    return;
  }
  RFX_Byte(pFX, WithSuffix("[scr%1!s!].[VIDOBJ]", m_strSuffix), m_VIDOBJ);
  RFX_Long(pFX, WithSuffix("[scr%1!s!].[NUM]", m_strSuffix), m_NUM);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
  RFX_Int(pFX, "[NUMPOINT]", m_NUMPOINT);
  RFX_Byte(pFX, "[TYPE]", m_TYPE);
  RFX_Byte(pFX, "[DLEVEL]", m_DLEVEL);
  // The same modes for which Init counts 8 fields. A change to one needs the other.
  if (m_nMode == 1 || m_nMode == 5 || m_nMode == 8) {
    RFX_Single(pFX, "[XCENTER]", m_XCENTER);
    RFX_Single(pFX, "[YCENTER]", m_YCENTER);
  }
  if (m_bHasXYB) RFX_Binary(pFX, "[XYB]", m_XYB, 40000);
  if (m_bHasXY) RFX_Text(pFX, "[XY]", m_XY, 125000);
}

// A database error while moving is shown to the user and not passed on, so callers see a row named
// "Error" instead of an exception.
void CSelNameNode::Move(long nRows, WORD wFetchType) {
  try {
    CRecordNet::Move(nRows, wFetchType);
  } catch (CDBException* e) {
    // The message must come before Delete, because it still reads the exception.
    AfxMessageBoxFE(IDS_SCR_MOVE_ERROR, int(e->m_nRetCode), int(m_VIDOBJ), int(m_NUM), (const char*)GetSQL());
    e->Delete();
    m_NAME = "Error";
  }
}

// ---- CQueryScr

CQueryScr::CQueryScr(CDatabNet* db, int group) : CRecordNet(db, "scr" + ScrSuffix(group)) {
  m_nGroup = group;
  m_strSuffix = ScrSuffix(group);
  // An object's points are stored in one of three ways: binary in XYB, as text in XY, or row by
  // row in a separate point table. The binary form is preferred over the text.
  m_bHasXY = isField("XY") >= 0;
  m_bHasXYB = isField("XYB") >= 0;
  if (m_bHasXYB) {
    m_bHasXY = 0;
    m_XYB.SetSize(1024, 1024);
  }
  m_strSelectList = WithSuffix(
      "scr%1!s!.VIDOBJ, scr%1!s!.NUM, scr%1!s!.DLEVEL, scr%1!s!.TYPE, scr%1!s!.NAME, scr%1!s!.NUMPOINT, "
      "scr%1!s!.SIZEOBJ",
      m_strSuffix);
  m_strTableOrSql.Empty();  // opened on its own statement (the name only listed the columns)
  // Six common columns plus one with all the points make 7. With the point table, the point's
  // number, X and Y make 9.
  m_nFields = HasPointTable() ? 9 : 7;
  m_strSort = WithSuffix("scr%1!s!.VIDOBJ, scr%1!s!.NUM", m_strSuffix);
  // Sorting by point number last keeps the points of one object together and in drawing order.
  if (HasPointTable()) m_strSort += WithSuffix(", scr%1!s!xy.NPOINT", m_strSuffix);
}

CString CQueryScr::GetDefaultSQL() {
  CString sql = WithSuffix("(scr%1!s!sq", m_strSuffix) + kInnerJoin +
                WithSuffix("scr%1!s! ON (scr%1!s!sq.NUM = scr%1!s!.NUM) AND (scr%1!s!sq.VIDOBJ = scr%1!s!.VIDOBJ))",
                           m_strSuffix);
  // This join returns one row for each point, so an object of 12 points comes as 12 rows that
  // repeat its other columns.
  if (HasPointTable())
    sql += kInnerJoin + WithSuffix("scr%1!s!xy ON (scr%1!s!.NUM = scr%1!s!xy.NUM) AND (scr%1!s!.VIDOBJ = scr%1!s!xy.VIDOBJ)",
                                   m_strSuffix);
  return sql;
}

void CQueryScr::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  CString first = WithSuffix("[scr%1!s!].[VIDOBJ]", m_strSuffix);
  // The limit is written in front of the first column's name, so that it lands right at the start
  // of the select list: "TOP 10 PERCENT [scr].[VIDOBJ]". VIDOBJ must therefore stay the first
  // column bound.
  if (m_nTop > 0) {
    CString top;
    top.Format("TOP %d ", m_nTop);
    if (m_bTopPercent) top += "PERCENT ";
    first = top + first;
  }
  RFX_Byte(pFX, first, m_VIDOBJ);
  RFX_Long(pFX, WithSuffix("[scr%1!s!].[NUM]", m_strSuffix), m_NUM);
  RFX_Byte(pFX, WithSuffix("[scr%1!s!].[DLEVEL]", m_strSuffix), m_DLEVEL);
  RFX_Byte(pFX, WithSuffix("[scr%1!s!].[TYPE]", m_strSuffix), m_TYPE);
  RFX_Text(pFX, WithSuffix("[scr%1!s!].[NAME]", m_strSuffix), m_NAME, 255);
  RFX_Int(pFX, WithSuffix("[scr%1!s!].[NUMPOINT]", m_strSuffix), m_NUMPOINT);
  if (m_bHasXYB) {
    RFX_Binary(pFX, WithSuffix("[scr%1!s!].[XYB]", m_strSuffix), m_XYB, m_nXYBWidth);
  } else if (m_bHasXY) {
    RFX_Text(pFX, WithSuffix("[scr%1!s!].[XY]", m_strSuffix), m_XY, m_nXYWidth);
  } else {
    RFX_Int(pFX, WithSuffix("[scr%1!s!xy].[NPOINT]", m_strSuffix), m_NPOINT);
    RFX_Single(pFX, WithSuffix("[scr%1!s!xy].[X]", m_strSuffix), m_X);
    RFX_Single(pFX, WithSuffix("[scr%1!s!xy].[Y]", m_strSuffix), m_Y);
  }
}

void CQueryScr::DoBulkFieldExchange(CFieldExchange* pFX) {
  // The columns and their order mirror DoFieldExchange, but each goes to an array of values and an
  // array of lengths with one entry per row. Move copies from them into the ordinary members.
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte_Bulk(pFX, WithSuffix("[scr%1!s!].[VIDOBJ]", m_strSuffix), &m_pVIDOBJ, &m_lVIDOBJ);
  RFX_Long_Bulk(pFX, WithSuffix("[scr%1!s!].[NUM]", m_strSuffix), &m_pNUM, &m_lNUM);
  RFX_Byte_Bulk(pFX, WithSuffix("[scr%1!s!].[DLEVEL]", m_strSuffix), &m_pDLEVEL, &m_lDLEVEL);
  RFX_Byte_Bulk(pFX, WithSuffix("[scr%1!s!].[TYPE]", m_strSuffix), &m_pTYPE, &m_lTYPE);
  RFX_Text_Bulk(pFX, WithSuffix("[scr%1!s!].[NAME]", m_strSuffix), &m_pNAME, &m_lNAME, m_nNameWidth);
  RFX_Int_Bulk(pFX, WithSuffix("[scr%1!s!].[NUMPOINT]", m_strSuffix), &m_pNUMPOINT, &m_lNUMPOINT);
  if (m_bHasXYB) {
    RFX_Binary_Bulk(pFX, WithSuffix("[scr%1!s!].[XYB]", m_strSuffix), &m_pXYB, &m_lXYB, m_nXYBWidth);
  } else if (m_bHasXY) {
    RFX_Text_Bulk(pFX, WithSuffix("[scr%1!s!].[XY]", m_strSuffix), &m_pXY, &m_lXY, m_nXYWidth);
  } else {
    RFX_Int_Bulk(pFX, WithSuffix("[scr%1!s!xy].[NPOINT]", m_strSuffix), &m_pNPOINT, &m_lNPOINT);
    RFX_Single_Bulk(pFX, WithSuffix("[scr%1!s!xy].[X]", m_strSuffix), &m_pX, &m_lX);
    RFX_Single_Bulk(pFX, WithSuffix("[scr%1!s!xy].[Y]", m_strSuffix), &m_pY, &m_lY);
  }
}

void CQueryScr::Move(long nRows, WORD wFetchType) {
  // Without a rowset of several rows the base class does everything, and the members are filled
  // directly.
  if (GetRowsetSize() < 2) {
    CRecordNet::Move(nRows, wFetchType);
  } else {
    bool first = wFetchType == SQL_FETCH_FIRST;
    if (first) {
      m_nCurRow = 0;
      CRecordNet::Move(nRows, wFetchType);
      // The last rowset is usually shorter, so the number of rows really fetched is the limit.
      // With rowsets of 100, a result of 230 rows gives 100, 100 and 30.
      m_nFetched = int(GetRowsFetched());
    } else if (++m_nCurRow >= m_nFetched) {
      m_nCurRow = 0;
      CRecordNet::Move(1, SQL_FETCH_NEXT);
      m_nFetched = int(GetRowsFetched());
    }
    // Copies the current array row into the members, so callers read the same members with or
    // without rowsets.
    if (!IsEOF() && m_nFetched > 0) {
      size_t r = size_t(m_nCurRow);
      m_VIDOBJ = m_pVIDOBJ[r];
      m_NUM = m_pNUM[r];
      m_NUMPOINT = m_pNUMPOINT[r];
      m_TYPE = m_pTYPE[r];
      m_DLEVEL = m_pDLEVEL[r];
      long n = m_lNAME[r];
      // Rows lie at fixed distances: with a width of 256, row 2 starts at character 512. A null
      // has a negative length, so lengths below 1 give an empty string.
      m_NAME = n < 1 ? CString() : CString(m_pNAME + r * size_t(m_nNameWidth), int(n));
      if (m_bHasXYB) {
        long b = m_lXYB[r];
        // The size is set for every row, so an empty one does not keep the bytes of the row
        // before. It must be set before the copy.
        m_XYB.SetSize(b > 0 ? b : 0);
        if (b > 0) memcpy(m_XYB.GetData(), m_pXYB + r * size_t(m_nXYBWidth), size_t(b));
      } else if (m_bHasXY) {
        long t = m_lXY[r];
        m_XY = t < 1 ? CString() : CString(m_pXY + r * size_t(m_nXYWidth), int(t));
      } else {
        m_NPOINT = m_pNPOINT[r];
        m_X = m_pX[r];
        m_Y = m_pY[r];
      }
    }
  }
  // Names are trimmed, except for text objects, where the spaces are part of what is shown.
  if (!IsEOF() && !m_NAME.IsEmpty() && !IsVidobjText(m_VIDOBJ)) m_NAME.Trim();
}

// Every run of the statement starts again before the first rowset.
BOOL CQueryScr::Open(UINT nOpenType, LPCTSTR lpszSQL, DWORD dwOptions) {
  m_nCurRow = 0;
  // With row 0 current and one row counted, the next step reaches 1 >= 1 and fetches, instead of
  // reading arrays left from an earlier run. It is set before the base call, which may itself move
  // to the first row.
  m_nFetched = 1;
  return CRecordNet::Open(nOpenType, lpszSQL, dwOptions);
}

BOOL CQueryScr::Requery() {
  m_nCurRow = 0;
  m_nFetched = 1;
  return CRecordNet::Requery();
}

CString CQueryScr::GetSELECT() {
  // With a point table the points are in rows, and there is no single column to take, so the
  // result is empty.
  if (HasPointTable()) return CString();
  CString list = WithSuffix(
      "[scr%1!s!].[VIDOBJ], [scr%1!s!].[NUM], [scr%1!s!].[DLEVEL], [scr%1!s!].[TYPE], [scr%1!s!].[NAME], "
      "[scr%1!s!].[NUMPOINT], First([scr%1!s!].[XY%2!s!]) AS FirstXY",
      m_strSuffix);
  // The second mark chooses the column, XYB or XY. Both come back under the name FirstXY.
  list.Replace("%2!s!", m_bHasXYB ? "B" : "");
  return list;
}

// ---- label scripts and areas of lines

CGrafname::CGrafname(CDatabNet* db, int group) : CRecordNet(db, group == 2 ? "grafnamc" : "grafnam") {
  // Called for its side effect: it sets m_strName, from which GetDefaultSQL makes the statement.
  GetName(group);
  m_nFields = 8;
}

CString CGrafname::GetName(int group) {
  m_strName = group == 2 ? "[grafnamc]" : "[grafnam]";
  return m_strName;
}

CString CGrafname::GetDefaultSQL() {
  return m_strName;
}

void CGrafname::DoFieldExchange(CFieldExchange* pFX) {
  // A row ties a parent to a label: VIDOBJ is the label's kind, NUM the parent's number and
  // NUMSCRIPT the label's own number.
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NCOPY]", m_NCOPY);
  RFX_Byte(pFX, "[NFIRST]", m_NFIRST);
  RFX_Byte(pFX, "[NLAST]", m_NLAST);
  RFX_Long(pFX, "[NUM]", m_NUM);
  RFX_Int(pFX, "[NUMADD]", m_NUMADD);
  RFX_Long(pFX, "[NUMSCRIPT]", m_NUMSCRIPT);
  RFX_Byte(pFX, "[TYPNAM]", m_TYPNAM);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
}

CAreaLine::CAreaLine(CDatabNet* db) : CRecordNet(db, "arealine") {
  m_nFields = 2;
}

CString CAreaLine::GetDefaultSQL() {
  return "[arealine]";
}

void CAreaLine::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMLINE]", m_NUMLINE);
  RFX_Long(pFX, "[NUMAREA]", m_NUMAREA);
}

// ---- equipment states

CSelState::CSelState(bool edgeStates, CDatabNet* db, int typsys, int regime) : CRecordNet(db, "") {
  m_bEdgeStates = edgeStates;
  m_nTypsys = typsys;
  m_nRegime = regime;
  // The suffix picks the state column: STATEN only for system type 1 in regime 1, STATEC in all
  // other cases.
  m_strSuffix = (typsys == 1 && regime == 1) ? "N" : "C";
  // System type 1 reads one column more, FCODEDGE, which DoFieldExchange binds last.
  m_nFields = typsys == 1 ? 12 : 11;
  m_strSort = "edge.NEDGE";
  // The filter depends on the members set above, so this has to come after them.
  m_strFilter = GetWHATEQFilter();
}

CString CSelState::GetDefaultSQL() {
  CString head = CString("(corresp") + kInnerJoin + "node ON corresp.TYPENODE=node.TYPENODE)" + kInnerJoin;
  // This piece closes a bracket that the two statements below open, so the brackets have to be
  // changed together.
  CString states = WithSuffix("eqstate ON stateqp.STATE%1!s! = eqstate.STATE) ON node.NUMNODE = edge.NUMNODE",
                              m_strSuffix);
  // The states are those of a node's equipment (object kind 3): a state row of another kind under
  // the same number and name is another object's.
  if (!m_bEdgeStates)
    return head + "(((edge" + kLeftJoin + "valve ON edge.NEDGE=valve.NEDGE)" + kLeftJoin +
           "stateqp ON valve.NUMNODE=stateqp.NUMNODE AND valve.NAMOBJ=stateqp.NAMOBJ AND stateqp.VIDOBJ=3) " +
           kLeftJoin + states;
  return head + "((edge" + kLeftJoin +
         "stateqp ON edge.NUMNODE=stateqp.NUMNODE AND edge.NEDGE=stateqp.NEDGE AND stateqp.VIDOBJ=3) " + kLeftJoin +
         states;
}

CString CSelState::GetWHATEQFilter() {
  // Each kind of equipment is paired with its own condition number, so a state is matched only
  // with its own description in eqstate.
  CString f = "((stateqp.WHATEQ=" + CString(IsSystemMultiline(m_nTypsys) ? "80" : "1") + " AND eqstate.NECCOND=1) ";
  if (m_bEdgeStates) {
    if (IsSystemPst(m_nTypsys)) {
      f += " OR (stateqp.WHATEQ=10 AND eqstate.NECCOND=2) ";
      f += " OR (stateqp.WHATEQ=41 AND eqstate.NECCOND=3) ";
    }
    f += " OR (stateqp.WHATEQ=35 AND eqstate.NECCOND=4) ";
    f += " OR (stateqp.WHATEQ=28 AND eqstate.NECCOND=5) ";
    f += " OR (stateqp.WHATEQ=132 AND eqstate.NECCOND=9) ";
  }
  // The left joins also return edges without equipment, and this last part keeps them.
  f += " OR (stateqp.WHATEQ Is Null AND eqstate.NECCOND Is Null)) ";
  return f;
}

void CSelState::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[edge].[NEDGE]", m_NEDGE);
  RFX_Long(pFX, "[node].[NUMNODE]", m_NUMNODE);
  RFX_Int(pFX, "[stateqp].[WHATEQ]", m_WHATEQ);
  RFX_Byte(pFX, "[stateqp].[STATE" + m_strSuffix + "]", m_STATE);
  RFX_Long(pFX, "[COLOR]", m_COLOR);
  RFX_Int(pFX, "[SQX]", m_SQX);
  RFX_Int(pFX, "[SQY]", m_SQY);
  RFX_Byte(pFX, "[corresp].[TYPESCR]", m_TYPESCR);
  RFX_Byte(pFX, "[corresp].[TYPENODE]", m_TYPENODE);
  RFX_Byte(pFX, "[corresp].[INVALV]", m_INVALV);
  RFX_Single(pFX, "[corresp].[SIZNODE]", m_SIZNODE);
  if (m_nTypsys == 1) RFX_Byte(pFX, "[edge].[FCODEDGE]", m_FCODEDGE);
}

void CSelState::Move(long nRows, WORD wFetchType) {
  CRecordNet::Move(nRows, wFetchType);
  if (IsEOF() || IsBOF()) return;
  // An unknown code is only reported. The row is still used.
  if (!IsInvalvInt(m_INVALV)) AfxMessageBoxFE(IDS_STATE_CODE, int(m_INVALV), int(m_TYPENODE));
  // For edge states the equipment replaces the code from corresp: WHATEQ 41 gives 8. A null WHATEQ
  // leaves the code alone.
  if (m_bEdgeStates && !IsFieldNull(&m_WHATEQ)) {
    switch (m_WHATEQ) {
      case 10: m_INVALV = 7; break;
      case 41: m_INVALV = 8; break;
      case 132: m_INVALV = 11; break;
      case 35: m_INVALV = 9; break;
      case 28: m_INVALV = 10; break;
      default: break;
    }
  }
  // Screen type 6 has codes of its own: 1 becomes 4, 2 becomes 3 and 5 becomes 6. The codes 7 to
  // 11 set above pass unchanged.
  if (m_TYPESCR == 6) {
    if (m_INVALV == 1)
      m_INVALV = 4;
    else if (m_INVALV == 2)
      m_INVALV = 3;
    else if (m_INVALV == 5)
      m_INVALV = 6;
  }
}

// ---- square filter

CString GetSQFilter(RECT* sq, bool textSquares, bool aggregated) {
  // The squares are limited to the range of a 16-bit integer: 40000 becomes 32767.
  auto clamp = [](long v) { return std::max(-32768L, std::min(32767L, v)); };
  long left = clamp(sq->left), top = clamp(sq->top), right = clamp(sq->right), bottom = clamp(sq->bottom);
  CString quote = textSquares ? "'" : "";
  CString cx = textSquares ? "trim(SQX)" : "SQX", cy = textSquares ? "trim(SQY)" : "SQY";
  auto n = [&](long v) { return quote + Num(v) + quote; };
  auto part = [&](const CString& col, long lo, long hi) {
    // For grouped rows the test is whether two ranges overlap. An object in squares 1 to 4 meets a
    // window of 3 to 5, since 4 >= 3 and 1 <= 5, though neither of its ends lies inside.
    if (aggregated) return "Max(" + col + ")>=" + n(lo) + " AND Min(" + col + ")<=" + n(hi);
    // A window one square wide needs only an equality.
    if (lo == hi) return col + "=" + n(lo);
    return col + ">=" + n(lo) + " AND " + col + "<=" + n(hi);
  };
  return part(cx, left, right) + " AND " + part(cy, top, bottom);
}

// ---- single objects

bool GetObjInScr(int base, BYTE VIDOBJ, long NUM, SCR& out) {
  REGION2* r = GetRegion(base);
  if (!r) return false;
  int graphics = -1;
  // The screen rows are in the graphics base that belongs to the base, which for a town is the
  // town itself.
  if (!GetScrNum(base, graphics)) return false;
  CDatabNet* db = nullptr;
  bool created = false;
  if (!GetDB(graphics, false, true, db, created) || !db) return false;
  // Mode 5 reads the screen table without the selection table, so the object need not be selected.
  CSelNameNode rs(db, r->GRUPREG, 5);
  rs.m_strFilter = KindNumFilter(VIDOBJ, NUM);
  // On failure the caller's structure is left as it was.
  if (sOpen(&rs, 1) != 1 || rs.IsEOF()) return false;
  out.VIDOBJ = rs.m_VIDOBJ;
  out.TYPE = rs.m_TYPE;
  out.DLEVEL = rs.m_DLEVEL;
  out.NUM = rs.m_NUM;
  out.NAME = rs.m_NAME;
  out.NUMPOINT = rs.m_NUMPOINT;
  out.XCENTER = rs.m_XCENTER;
  out.YCENTER = rs.m_YCENTER;
  return true;
}

bool IsObjInScr(int base, BYTE VIDOBJ, long NUM) {
  SCR scratch;
  return GetObjInScr(base, VIDOBJ, NUM, scratch);
}

bool IsNodeScr(long NUM) {
  return IsObjInScr(GetCurBaseNum(), 3, NUM);
}

bool IsBranchScr(long NUM) {
  return IsObjInScr(GetCurBaseNum(), 0, NUM);
}

int GetTextsByParent(BYTE parentKind, long parentNum, BYTE dlevel, SCR* out, bool name) {
  std::vector<SCR> all;
  const int found = GetTextsByParent(parentKind, parentNum, dlevel, all, name);
  // The caller's array must hold 100 elements. The result is still the full number, so 130 labels
  // return 130 with only 100 copied, and a caller must limit its own loop.
  for (size_t i = 0; i < all.size() && i < 100; ++i) out[i] = all[i];
  return found;
}

int GetTextsByParent(BYTE parentKind, long parentNum, BYTE dlevel, std::vector<SCR>& out, bool name) {
  out.clear();
  int group = -1, number = -1;
  // The label's level, not the parent, decides which base is searched. An unknown level also shows
  // a message.
  if (!GetNregTyp(dlevel, group, number)) return -1;
  // For group 4 the data and the screen rows are in different databases, while a town has both in
  // one.
  CDatabNet* base = group == 4 ? GetCurDB(4) : GetCurDB(2);
  CDatabNet* screen = group == 4 ? GetCurScrDB(4) : GetCurDB(2);
  if (!base || !screen) return -1;
  int labelKind = -1;
  long parent = parentNum;
  // The parent's kind and the name flag give the label's kind: a parent of kind 3 has its name in
  // kind 5 and its other labels in kind 9. For kinds 7 and 0 the flag makes no difference.
  switch (parentKind) {
    case 3: labelKind = name ? 5 : 9; break;
    case 1:
      if (name) {
        labelKind = 6;
        if (base->isTable("arealine") < 0) return -1;  // no areas of lines in this base
        CAreaLine area(base);
        area.m_strFilter.Format("NUMLINE=%ld", parentNum);
        if (sOpen(&area, 1) != 1 || area.IsEOF()) return -1;
        // A line's name belongs to its area, so the search goes on with the area's number in place
        // of the line's.
        parent = area.m_NUMAREA;
      } else {
        labelKind = 11;
      }
      break;
    case 7: labelKind = 8; break;
    case 0: labelKind = 10; break;
    default: return -1;
  }
  CGrafname scripts(screen, group);
  scripts.m_strFilter = KindNumFilter(labelKind, parent);
  // Sorted here, not by the base: asked for that order, the base walks every label of the kind
  // along the key instead of finding the parent's few through the index of parents.
  if (sOpen(&scripts, 1) != 1) return -1;
  std::vector<long> numbers;
  for (; !scripts.IsEOF(); scripts.MoveNext()) numbers.push_back(scripts.m_NUMSCRIPT);
  // Ascending numbers make the result repeatable, and GetNameByParent takes the first.
  std::sort(numbers.begin(), numbers.end());
  CSelNameNode label(screen, group, 5);
  label.m_strFilter = KindNumFilter(labelKind, -1);
  bool opened = false;
  int found = 0;
  for (long number : numbers) {
    label.m_strFilter = KindNumFilter(labelKind, number);
    // One recordset serves all labels: it is opened for the first number and only queried again
    // with the new filter for the others.
    int r = opened ? label.RequeryNet() : sOpen(&label, 1);
    // After such a failure the list still holds the labels read so far, so the result must be
    // checked first.
    if (r != 1) return -1;
    opened = true;
    // A script entry whose label has no screen row is passed over and not counted.
    if (label.IsEOF()) continue;
    {
      SCR& s = out.emplace_back();
      s.VIDOBJ = label.m_VIDOBJ;
      s.TYPE = label.m_TYPE;
      s.DLEVEL = label.m_DLEVEL;
      s.NUM = label.m_NUM;
      s.NAME = label.m_NAME;
      s.NUMPOINT = label.m_NUMPOINT;
      s.XCENTER = label.m_XCENTER;
      s.YCENTER = label.m_YCENTER;
    }
    ++found;
  }
  return found;
}

bool GetNameByParent(BYTE parentKind, long parentNum, BYTE dlevel, SCR& out) {
  std::vector<SCR> labels;
  // Covers both no label, 0, and an error, -1.
  if (GetTextsByParent(parentKind, parentNum, dlevel, labels, true) < 1) return false;
  // The label with the lowest number is taken when a parent has several.
  out = labels[0];
  return true;
}

int GetNameLevelByParent(BYTE parentKind, long parentNum, BYTE dlevel) {
  SCR s;
  // A result of -1 stands for no label or a failed search.
  return GetNameByParent(parentKind, parentNum, dlevel, s) ? s.DLEVEL : -1;
}

int GetNameNumByParent(BYTE parentKind, long parentNum, BYTE dlevel) {
  SCR s;
  return GetNameByParent(parentKind, parentNum, dlevel, s) ? int(s.NUM) : -1;
}

bool GetXYCenter(bool graphics, int VIDOBJ, long NUM, double& x, double& y) {
  // Slot 14 holds the current graphics base, read with the tables of group 4. Otherwise the town
  // is read with those of group 2.
  CDatabNet* db = graphics ? GetCurDB(14) : GetCurDB(2);
  if (!db) return false;
  CSelNameNode rs(db, graphics ? 4 : 2, 5);
  rs.m_strFilter = KindNumFilter(VIDOBJ, NUM);
  // Without a row, x and y keep the caller's values.
  if (sOpen(&rs, 1) != 1 || rs.IsEOF()) return false;
  x = rs.m_XCENTER;
  y = rs.m_YCENTER;
  return true;
}
