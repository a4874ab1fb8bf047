// The node page's records of the network base: a new node, an edited node, and a branch between
// two nodes with its two ends. Names are bound, never written into the SQL text; one operation of
// the page is one transaction, so that a failure leaves none of its rows.
#include <vector>

#include "core/MessageBox.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditHydro.h"
#include "krenolt/EditSql.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NetDelete.h"
#include "krenolt/NodePage.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/ScrTool.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/StringRc.h"
#include "ui/CWinApp.h"

namespace {
// The nodes of a name (bound as a parameter).
class NodeByName : public CRecordNet {
 public:
  // Both counts must match the calls in DoFieldExchange, one output column and one parameter,
  // because the recordset binds by them. A further RFX line there needs its count raised here.
  explicit NodeByName(const CString& name) : CRecordNet(GetCurDB(4), "node"), m_name(name) {
    m_nFields = 1;
    m_nParams = 1;
    m_strFilter = "[NAMENODE]=?";
  }
  CString GetDefaultSQL() override { return "[node]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[NUMNODE]", m_num);
    // The parameter is tied to the filter's ? by the order of the param calls, not by the column
    // name given here.
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Text(pFX, "[NAMENODE]", m_name);
  }
  long m_num = 0;
  CString m_name;
};

}  // namespace

// Returns 1 with num taken from the first matching row, 0 when no node has the name, and -1 when
// the query did not open. In the last two cases num keeps its old value, so test the result before
// using it.
int FindNodeNumberByName(const CString& name, long& num) {
  NodeByName rs(name);
  if (sOpen(&rs, 1) != 1) return -1;
  int found = rs.IsEOF() ? 0 : 1;
  if (found) num = rs.m_num;
  rs.Close();
  return found;
}

namespace {

// Whether inner edges of the node are recorded (its structure).
bool HasInnerEdges(long node) {
  CDatabNet* db = GetCurDB(4);
  // A base without the edge table counts as having no inner structure, and so does a query that
  // fails to open; WriteOperation then skips the structure's deletion.
  if (!db || db->isTable("edge") < 0) return false;
  CReEdge edges(db, BYTE(MapEnv().system));
  edges.m_strFilter.Format("NUMNODE=%ld", node);
  return sOpen(&edges, 1) == 1 && !edges.IsEOF();
}

// The new key is the column's highest value plus one, so 41 gives 42. A result of -1 means no base
// or a failed read, and callers must test for it before inserting.
long NextKey(const char* table, const char* column) {
  long v = 0;
  CDatabNet* db = GetCurDB(4);
  if (!db || !db->GetMaxTable(table, column, v)) return -1;
  return v + 1;
}

}  // namespace

// Gives 1 for a free name, 0 for a taken one (the user has been told) and -1 for a failed query;
// CreateNode goes on only at 1.
int CParNode::CheckNameFree() {
  long num = 0;
  int r = FindNodeNumberByName(m_strName, num);
  if (r < 0) return -1;
  if (r == 1) {
    AfxMessageBoxFE(24480, m_strName.GetString());
    return 0;
  }
  return 1;
}

bool CParNode::CreateNode() {
  if (m_strName.IsEmpty()) {
    AfxMessageBox(24477, MB_ICONEXCLAMATION);
    return false;
  }
  if (EditEnv().AskInput && AfxMessageBox(CStringRc(24478, 0, m_strName.GetString()), MB_YESNO | MB_ICONQUESTION, 57670) != IDYES) {
    MakeDefaultName();
    return false;
  }
  CDatabNet* db = GetCurDB(4);
  if (!db) return false;
  long key = NextKey("node", "NUMNODE");
  if (key < 0) return false;
  if (CheckNameFree() != 1) return false;
  int ind = m_nIndNode;
  // In mode 5 the node splits a branch and needs two ends, so a planned 0 or 1 is stored as 2. The
  // field m_nIndNode itself is not raised.
  if (m_nMode == 5 && ind < 2) ind = 2;
  CStringArray values;
  CArray<int, int> asNumber;
  // Keeps the two arrays in step: each value has a flag telling whether it is bound as a number.
  // The calls below must follow the column order of the INSERT.
  auto add = [&](const CString& v, bool number) {
    values.Add(v);
    asNumber.Add(number ? 1 : 0);
  };
  add(NumText(key), true);
  add(m_strName, false);
  add(NumText(m_nType < 0 ? 0 : m_nType), true);
  add(NumText(ind), true);
  add(NumText(m_nSqX), true);
  add(NumText(m_nSqY), true);
  if (db->ExecuteBoundNet("INSERT INTO node (NUMNODE, NAMENODE, TYPENODE, INDNODE, SQX, SQY) VALUES (?, ?, ?, ?, ?, ?)",
                          values, asNumber) != 1)
    return false;
  // ConnectToNode reads the new key from this field straight after the call, and WriteOperation
  // puts the old number back if a later step fails.
  m_nObjNum = int(key);
  if (m_nMode == 4) m_bOtherExists = true;
  return true;
}

// False means the node could not be read or its type has no entry; the callers' topo and codtech
// may then not be relied on.
bool CParNode::IsSpecialNodeType(long node, BYTE& topo, BYTE& codtech) {
  CReNode rs;
  rs.m_strFilter.Format("NUMNODE=%ld", node);
  if (sOpen(&rs, 1) != 1) return false;
  if (rs.IsEOF()) return false;
  int type = rs.m_TYPENODE;
  rs.Close();
  return FindCorrespSp(GetCurCnNum(), type, &topo, &codtech) != 0;
}

bool CParNode::ConnectToNode(long newNode, long otherNode) {
  int count = 0;
  CString text;
  if (!GetNPARAL(newNode, otherNode, count, m_nParallel, m_nMaxParallel, text)) return false;
  // An existing node whose planned ends equal the count from GetNPARAL is refused before anything
  // is written.
  if (m_bOtherExists && m_nIndNode == count) {
    AfxMessageBoxFE(24482, m_strName.GetString());
    MakeDefaultName();
    return false;
  }
  if (m_bOtherExists) {
    if (m_nParallel >= 1 && AfxMessageBox(24521, MB_YESNO | MB_ICONQUESTION, 57670) != IDYES) return false;
    m_bOtherExists = IsNodeScr(newNode);
  } else {
    // BeginConnect leaves m_nObjNum at the node connected to, so for a new node GetNPARAL was
    // asked about that node twice. Its parallel numbers are dropped, and the first branch gets
    // NPARAL 1.
    m_nParallel = m_nMaxParallel = 0;
    if (!CreateNode()) return false;
    newNode = m_nObjNum;
  }
  return CreateBranches(text, newNode, otherNode);
}

bool CParNode::CreateBranches(CString, long newNode, long otherNode) {
  const int system = MapEnv().system;
  CString otherName;
  GetNameNode(int(otherNode), otherName);
  m_strLoadedName = otherName;
  CString label = otherName + " - " + m_strName;
  if (EditEnv().AskInput && AfxMessageBox(CStringRc(24522, 0, label.GetString()), MB_YESNO | MB_ICONQUESTION, 57670) != IDYES)
    return false;
  bool noPipeChoice = false, pumpNew = false, pumpOther = false;
  if (system == 1) {
    BYTE t1 = 0, c1 = 0, t2 = 0, c2 = 0;
    // Both nodes must be recognised before any of the three flags is set; if one lookup fails, the
    // branch is treated as an ordinary one.
    if (IsSpecialNodeType(newNode, t1, c1) && IsSpecialNodeType(otherNode, t2, c2)) {
      noPipeChoice = t1 == 5 || t1 == 1 || t2 == 5 || t2 == 1;
      pumpNew = t1 == 4;
      pumpOther = t2 == 4;
    }
  }
  // Flag 0 means both pipes, 1 supply alone and 2 return alone, as the choice of ends further down
  // shows. Zero also stands when the block below is skipped.
  int flag = 0, numMain = 0;
  if (EditEnv().MAIN || (system == 1 && !noPipeChoice)) {
    // Each branch is asked for (a page that connects again asks again); a source's or a
    // consumer's branch has both pipes whatever was chosen.
    if (m_nFlagB >= 0) {
      flag = m_nFlagB;
      numMain = m_nNumMain;
    } else {
      CBranchParamsDlg dlg(CStringRc(24523, 0, label.GetString()), EditEnv().MAIN, noPipeChoice, this);
      if (g_pfnEditDialogRuns) g_pfnEditDialogRuns(&dlg);
      if (dlg.DoModal() != IDOK) return false;
      // DDX_Radio yields the zero-based position in the group both, supply, return, so it serves
      // as the flag without conversion.
      flag = dlg.m_nFlag;
      numMain = dlg.m_nNumMain;
    }
    if (noPipeChoice) flag = 0;
    if (system == 1) {
      // Here -1 covers two cases, a node that is no pump and a pump with no known flag; the tests
      // below tell them apart by pumpNew and pumpOther.
      int fNew = pumpNew ? HydraulicPstFlagB(newNode) : -1, fOther = pumpOther ? HydraulicPstFlagB(otherNode) : -1;
      if (pumpNew) flag = fNew;
      if (pumpOther) flag = fOther;
      if (pumpNew && pumpOther && fNew != -1 && fOther != -1 && fNew != fOther) {
        AfxMessageBox(24273, MB_ICONEXCLAMATION);
        return false;
      }
      // One pump without a known flag is enough to make the branch supply alone. With fNew 2 and
      // fOther -1, flag becomes 2, then -1, passes the conflict test because one side is unknown,
      // and ends as 1.
      if ((pumpNew && fNew == -1) || (pumpOther && fOther == -1)) flag = 1;
    }
  }
  CWaitCursor wait;
  CDatabNet* db = GetCurDB(4);
  long nbranch = NextKey("branch", "NBRANCH");
  if (!db || nbranch < 0) return false;
  CReBranch br;  // which optional columns the table has
  CStringArray values;
  CArray<int, int> asNumber;
  CString cols = "NBRANCH, NUMNODE, ANUMNODE, LOGM, NPARAL", marks = "?, ?, ?, ?, ?";
  // The values follow the column list: the node connected to goes into NUMNODE, the joined one
  // into ANUMNODE. NPARAL is one above the highest so far, so a maximum of 2 gives 3.
  for (long v : {nbranch, otherNode, newNode, 0L, long(m_nMaxParallel + 1)}) {
    values.Add(NumText(v));
    asNumber.Add(1);
  }
  // Column, mark, value and number flag are added together, so an optional column that is left out
  // does not shift the others.
  if (br.m_hasNUMMAIN && EditEnv().MAIN) {
    cols += ", NUMMAIN";
    marks += ", ?";
    values.Add(NumText(numMain));
    asNumber.Add(1);
  }
  if (br.m_hasFLAGB && system == 1) {
    cols += ", FLAGB";
    marks += ", ?";
    values.Add(NumText(flag));
    asNumber.Add(1);
  }
  if (db->ExecuteBoundNet("INSERT INTO branch (" + cols + ") VALUES (" + marks + ")", values, asNumber) != 1)
    return false;
  m_nNewBranch = int(nbranch);
  if (CScrTool* tool = FindScrTool(2)) tool->SetToolParam(13, nbranch, CString());
  // The free ends at both nodes: outside a heat network the first gap of 1, 2, 3 ...; in a heat
  // network the first free odd (supply) and even (return) numbers.
  for (long node : {otherNode, newNode}) {
    CReNodeExt ext(db);
    ext.m_strFilter.Format("NUMNODE=%ld", node);
    // The search for free numbers depends on this ascending order. With ends 1, 2 and 4 taken,
    // single stops at 3, odd at 3 and even at 6.
    ext.m_strSort = "NODEXT";
    if (sOpen(&ext, 1) != 1) return false;
    int single = 1, odd = 1, even = 2;
    bool walking = true;
    for (; !ext.IsEOF(); ext.MoveNext()) {
      int n = ext.m_NODEXT;
      if (walking) {
        if (n == single) ++single;
        else walking = false;
      }
      if (n == odd) odd += 2;
      if (n == even) even += 2;
    }
    // The set is closed before rows are inserted into the same table; its column flags are still
    // read below.
    ext.Close();
    std::vector<std::pair<int, bool>> ends;
    if (system != 1) {
      ends.push_back({single, true});
    } else {
      // Each node gets two end rows for flag 0 and one for flag 1 or 2, so a branch with both
      // pipes writes four rows in all.
      if (flag == 0 || flag == 1) ends.push_back({odd, true});
      if (flag == 0 || flag == 2) ends.push_back({even, false});
    }
    for (auto [ordinal, supply] : ends) {
      CStringArray v;
      CArray<int, int> num;
      for (long x : {node, nbranch, long(ordinal)}) {
        v.Add(NumText(x));
        num.Add(1);
      }
      CString sql = "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT";
      CString tail = ") VALUES (?, ?, ?";
      const int clf = CReNodeExt::GetNewCLF(system, supply);
      if (ext.m_hasNLINE) {
        sql += ", NLINE";
        tail += ", ?";
        v.Add(NumText(clf));
        num.Add(1);
      }
      if (ext.m_hasISFEED) {
        sql += ", ISFEED";
        tail += ", ?";
        v.Add(NumText(clf ? 1 : 0));
        num.Add(1);
      }
      if (db->ExecuteBoundNet(sql + tail + ")", v, num) != 1) return false;
    }
  }
  if (EditEnv().VOSPRA) BindHydraulics();
  // The node the tree shows has one more neighbour: the branch's other end.
  if (m_pTreeRoot && m_treeNeighbours.m_hWnd && (m_nTreeNode == otherNode || m_nTreeNode == newNode))
    m_treeNeighbours.InsertItem(m_nTreeNode == otherNode ? m_strName : otherName, m_pTreeRoot);
  return true;
}

bool CParNode::SaveNode() {
  // Nothing changed means success without touching the base. The square is neither compared here
  // nor part of the UPDATE, so a changed square alone is not saved by this method.
  if (m_nIndNode == m_nLoadedIndNode && m_strName == m_strLoadedName && m_nType == m_nLoadedType) return true;
  if (m_strName.IsEmpty()) {
    AfxMessageBox(24477, MB_ICONEXCLAMATION);
    return false;
  }
  CDatabNet* db = GetCurDB(4);
  if (!db) return false;
  CStringArray values;
  CArray<int, int> asNumber;
  values.Add(m_strName);
  asNumber.Add(0);
  // The node number comes last because it fills the ? of the WHERE clause.
  for (long v : {long(m_nType), long(m_nIndNode), long(m_nObjNum)}) {
    values.Add(NumText(v));
    asNumber.Add(1);
  }
  // A write the base refuses, or a node gone meanwhile, saves nothing: the map keeps its name.
  long rows = -1;
  if (db->ExecuteBoundNet("UPDATE node SET NAMENODE = ?, TYPENODE = ?, INDNODE = ? WHERE NUMNODE = ?", values,
                          asNumber, &rows) != 1)
    return false;
  // The count starts at -1, so only a reported zero is taken as a missing node.
  if (rows == 0) {
    AfxMessageBoxFE(24367, m_nObjNum);
    return false;
  }
  return true;
}

bool CParNode::WriteOperation() {
  CDatabNet* db = GetCurDB(4);
  if (!db) return false;
  // The page's own values that a failed operation must not keep.
  const int objNum = m_nObjNum, newBranch = m_nNewBranch;
  const bool otherExists = m_bOtherExists;
  BasesTransaction transaction;
  if (db->CanTransact() && !BeginOperation(transaction, db, 1)) return false;
  bool ok = true;
  // In mode 4 the node is created inside ConnectToNode, after its checks, so it is left out here.
  // The m_bWritten test keeps an operation already written by Apply from creating its rows again
  // on OK.
  if (m_bNew && !m_bWritten && m_nMode != 4) ok = CreateNode();
  if (ok && m_nMode == 4 && !m_bWritten) ok = ConnectToNode(m_nObjNum, m_nOtherNode);
  // A node whose planned number of branch ends changes loses its inner structure (laid out for
  // the ends it had), once its row is saved.
  const bool endsChanged = !m_bNew && m_nIndNode != m_nLoadedIndNode;
  if (ok && !m_bNew) ok = SaveNode();
  // The short circuit keeps a failed step from being committed. The structure is deleted after the
  // commit, and the outcome of that deletion does not change the result returned.
  ok = ok && CommitOperation(transaction, 1);
  if (ok && endsChanged && HasInnerEdges(m_nObjNum)) DeleteNodeStructure(m_pView, m_nObjNum, true);
  if (!ok) {
    m_nObjNum = objNum;
    m_nNewBranch = newBranch;
    m_bOtherExists = otherExists;
  }
  return ok;
}
