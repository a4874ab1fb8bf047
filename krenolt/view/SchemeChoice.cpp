// The dialogs that choose what the scheme editor opens: an object kind, then scheme types and
// objects of that kind among the marked objects.
#include "krenolt/SchemeChoice.h"

#include <map>

#include "krenolt/ScrObj.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "semvolt/DatabNet.h"
#include "semvolt/Descr.h"
#include "../res/view.h"

// Two modal dialogs narrow a choice down to what is to be opened. CSelVidobjDlg lists the allowed
// kinds by their names from the database and leaves the picked one in m_nChosen. CTTrosk takes a
// kind and a list of objects: Collect marks the objects whose type has a drawing row of that kind
// and fills arrays of numbers with parallel lists of names. The list boxes show the names and
// carry array indexes as item data, through which OnOK turns the entries that were not selected
// into zeros.
BEGIN_MESSAGE_MAP(CSelVidobjDlg, CDialog)
ON_LBN_SELCHANGE(IDC_SELVIDOBJ_LIST, OnSelChangeKinds)
ON_LBN_DBLCLK(IDC_SELVIDOBJ_LIST, OnTakeKind)
ON_BN_CLICKED(IDC_SELVIDOBJ_TAKE, OnTakeKind)
END_MESSAGE_MAP()

CSelVidobjDlg::CSelVidobjDlg(CWnd* parent) : CDialog(IDD_SELVIDOBJ, parent) {}

void CSelVidobjDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SELVIDOBJ_TAKE, m_btnOk);
  DDX_Control(pDX, IDC_SELVIDOBJ_LIST, m_listKinds);
}

BOOL CSelVidobjDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Disabled until a row is selected, so OK cannot end the dialog without a kind.
  m_btnOk.EnableWindow(FALSE);
  CString in;
  // Turns the flags into a comma list for SQL: flags {0, 1, 0, 1} give "1,3". A null m_pAllowed
  // ends the loop at once and gives an empty list.
  for (int k = 0; m_pAllowed && k < m_nKinds; ++k) {
    if (m_pAllowed[k] != 1) continue;
    CString n;
    n.Format(in.IsEmpty() ? "%d" : ",%d", k);
    in += n;
  }
  // Without an allowed kind there is nothing to read: the list stays empty.
  if (in.IsEmpty()) return TRUE;
  CMetaGlNam names(GetCurDB(CBS_META));
  names.m_strFilter = "ClassID=57 AND (ClassValueID IN(" + in + "))";
  try {
    if (sOpen(&names, 1) != 1) return TRUE;
    // AddString returns the row where the text landed, so the id stays with its name even in a
    // list box that sorts.
    for (; !names.IsEOF(); names.MoveNext())
      m_listKinds.SetItemData(m_listKinds.AddString(names.m_ClassValue), DWORD_PTR(names.m_ClassValueID));
    names.Close();
  } catch (...) {
  }
  return TRUE;
}

void CSelVidobjDlg::OnSelChangeKinds() {
  const int i = m_listKinds.GetCurSel();
  if (i < 0) return;
  // The id is kept as a byte, so kinds have to lie between 0 and 255.
  m_nChosen = BYTE(m_listKinds.GetItemData(i));
  m_btnOk.EnableWindow(TRUE);
}

// Serves both the button and a double click, so it reads the selection itself; without a selected
// row the dialog stays open.
void CSelVidobjDlg::OnTakeKind() {
  const int i = m_listKinds.GetCurSel();
  if (i < 0) return;
  m_nChosen = BYTE(m_listKinds.GetItemData(i));
  EndDialog(IDOK);
}

// ---- scheme types and objects

BEGIN_MESSAGE_MAP(CTTrosk, CDialog)
ON_BN_CLICKED(IDC_TTROSK_ALL_OBJECTS, OnSelectAllObjects)
ON_BN_CLICKED(IDC_TTROSK_ALL_TYPES, OnSelectAllTypes)
ON_LBN_SELCHANGE(IDC_TTROSK_OBJECTS, OnSelChangeObjects)
ON_LBN_SELCHANGE(IDC_TTROSK_TYPES, OnSelChangeTypes)
END_MESSAGE_MAP()

CTTrosk::CTTrosk(CWnd* parent, int kind, CTypedPtrList<CObList, CScrObj*>* objects)
    : CDialog(IDD_TTROSK, parent), m_nVidobj(kind), m_pList(objects) {}

void CTTrosk::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TTROSK_TYPES, m_listTypes);
  DDX_Control(pDX, IDC_TTROSK_OBJECTS, m_listObjects);
}

namespace {

// " IN(" and the numbers of the marked objects of the list, ")".
CString MarkedNumbers(CTypedPtrList<CObList, CScrObj*>* list) {
  CString in;
  for (POSITION pos = list->GetHeadPosition(); pos;) {
    CScrObj* o = list->GetNext(pos);
    if (o->GetMark() != 1) continue;
    CString n;
    n.Format(in.IsEmpty() ? "%ld" : ",%ld", long(o->m_NUM));
    in += n;
  }
  return " IN(" + in + ")";
}

}  // namespace

// Returns 0 when there is something to choose, 1 when no scheme type fits, 2 when there is no list
// or no object row, and -1 on a database failure. It leaves its result in the marks of the
// caller's objects too.
int CTTrosk::Collect() {
  m_nObjects = m_nSchemeTypes = 0;
  m_aObjects.RemoveAll();
  m_aSchemeTypes.RemoveAll();
  m_strlObjectNames.RemoveAll();
  m_strlSchemeNames.RemoveAll();
  if (!m_pList) return 2;
  // MarkedNumbers reads these marks later, so marks left from before would bring foreign objects
  // into the query.
  for (POSITION pos = m_pList->GetHeadPosition(); pos;) m_pList->GetNext(pos)->SetMark(0);
  try {
    CReTpdraw draw(nullptr);
    draw.m_strFilter.Format("tpdraw.VIDOBJ=%d", m_nVidobj);
    if (sOpen(&draw, 1) != 1) return -1;
    for (; !draw.IsEOF(); draw.MoveNext()) {
      bool matched = false;
      for (POSITION pos = m_pList->GetHeadPosition(); pos;) {
        CScrObj* o = m_pList->GetNext(pos);
        bool kindOk = o->m_VIDOBJ == m_nVidobj;
        // Kind 35 is not stored in the objects: it stands for nodes whose correspondence gives
        // typetopo 5.
        if (m_nVidobj == 35) {
          BYTE typetopo = 0, codtech = 0;
          kindOk = o->m_VIDOBJ == VID_NODE && FindCorrespSp(o->m_CNNUM, o->m_TYPE, &typetopo, &codtech) && typetopo == 5;
        }
        if (!kindOk || o->m_TYPE != draw.m_TYPE) continue;
        o->SetMark(1);
        matched = true;
      }
      // The search for duplicates comes after the marking: if rows for types 3 and 4 share one
      // TYPTROSK, objects of both types are marked but the scheme type is added once.
      if (!matched) continue;
      bool known = false;
      for (int i = 0; i < m_aSchemeTypes.GetSize(); ++i) known = known || m_aSchemeTypes[i] == draw.m_TYPTROSK;
      if (known) continue;
      // Both are appended together, so one index serves the number and its name.
      m_aSchemeTypes.Add(draw.m_TYPTROSK);
      m_strlSchemeNames.AddTail(draw.m_NAMSCHEM);
    }
    draw.Close();
  } catch (...) {
    return -1;
  }
  m_nSchemeTypes = int(m_aSchemeTypes.GetSize());
  // A scheme type is added only after an object was marked, so past this point the IN list has at
  // least one number; an empty one would be invalid SQL.
  if (m_nSchemeTypes == 0) return 1;
  const CString in = MarkedNumbers(m_pList);
  CDatabNet* net = GetCurDB(CBS_NET);
  try {
    if (m_nVidobj == VID_BRANCH) {
      CNameBranch names(net);
      names.m_strFilter = "NBRANCH" + in;
      if (sOpen(&names, 1) != 1) return -1;
      for (; !names.IsEOF(); names.MoveNext()) {
        m_aObjects.Add(names.m_NBRANCH);
        m_strlObjectNames.AddTail(names.GetBranchName(false));
      }
    } else if (m_nVidobj == VID_NODE) {
      CReNode nodes;
      nodes.m_strFilter = "NUMNODE" + in;
      if (sOpen(&nodes, 1) != 1) return -1;
      for (; !nodes.IsEOF(); nodes.MoveNext()) {
        m_aObjects.Add(nodes.m_NUMNODE);
        m_strlObjectNames.AddTail(nodes.m_NAMENODE);
      }
    } else {
      // A consumer's order is its place among the consumers of its node, by code. Towns made
      // before the name column was NAMCONS keep it as NAMECONS.
      const CString nameColumn = TableHasColumn(net, "consumer", "NAMCONS")    ? "NAMCONS"
                                 : TableHasColumn(net, "consumer", "NAMECONS") ? "NAMECONS"
                                                                               : "''";
      CRecordNet rs(net, "");
      // The fields are read by position, so the literal used when neither name column exists keeps
      // the third one in place.
      if (rs.OpenNet("SELECT CODCONS, NUMNODE, " + nameColumn + " FROM consumer WHERE NUMNODE" + in +
                         " ORDER BY NUMNODE, CODCONS",
                     CRecordset::readOnly, "", CRecordset::forwardOnly) != 1)
        return -1;
      std::map<long, long> order;
      for (; !rs.IsEOF(); rs.MoveNext()) {
        CString code, node, name;
        rs.GetFieldValue(short(0), code);
        rs.GetFieldValue(short(1), node);
        rs.GetFieldValue(short(2), name);
        const long n = atol(node.GetString());
        // The map starts each node at 0, so node 42 gets 42001, 42002 and so on in CODCONS order.
        // The numbers stay distinct for up to 999 consumers of a node.
        m_aObjects.Add(n * 1000 + ++order[n]);
        m_strlObjectNames.AddTail(code.Trim() + "." + name.Trim());
      }
    }
  } catch (...) {
    return -1;
  }
  m_nObjects = int(m_aObjects.GetSize());
  return m_nObjects == 0 ? 2 : 0;
}

BOOL CTTrosk::OnInitDialog() {
  CDialog::OnInitDialog();
  m_nCollectResult = Collect();
  // Ending the dialog here closes it before it is shown; m_nCollectResult keeps the reason.
  if (m_nCollectResult != 0) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  if (m_nSchemeTypes == 1) {
    m_listTypes.EnableWindow(FALSE);
    if (CWnd* w = GetDlgItem(IDC_TTROSK_ALL_TYPES)) w->EnableWindow(FALSE);
  }
  int i = 0;
  for (POSITION pos = m_strlObjectNames.GetHeadPosition(); pos; ++i)
    m_listObjects.SetItemData(m_listObjects.AddString(m_strlObjectNames.GetNext(pos)), DWORD_PTR(i));
  if (m_nObjects == 1) {
    m_listObjects.SetSel(0, TRUE);
    m_listObjects.EnableWindow(FALSE);
    if (CWnd* w = GetDlgItem(IDC_TTROSK_ALL_OBJECTS)) w->EnableWindow(FALSE);
  }
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  FillSchemeTypes();
  // One object and one type leave nothing to choose, so the dialog accepts itself.
  if (m_nObjects == 1 && m_nSchemeTypes == 1) OnOK();
  return TRUE;
}

// ResetContent drops the selection, so a sole type has to be selected again after each refill.
void CTTrosk::FillSchemeTypes() {
  m_listTypes.ResetContent();
  int i = 0;
  for (POSITION pos = m_strlSchemeNames.GetHeadPosition(); pos; ++i)
    m_listTypes.SetItemData(m_listTypes.AddString(m_strlSchemeNames.GetNext(pos)), DWORD_PTR(i));
  if (m_nSchemeTypes == 1) m_listTypes.SetSel(0, TRUE);
}

void CTTrosk::CheckOk() {
  const bool types = m_listTypes.GetSelCount() > 0, objects = m_listObjects.GetSelCount() > 0;
  // A list with a single entry is disabled and counts as chosen: with 1 object and 3 types, one
  // selected type is enough.
  if ((m_nObjects == 1 && types) || (m_nSchemeTypes == 1 && objects) || (types && objects))
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
}

void CTTrosk::OnSelectAllObjects() {
  if (m_nObjects > 0) m_listObjects.SelItemRange(TRUE, 0, m_nObjects - 1);
  CheckOk();
}

void CTTrosk::OnSelectAllTypes() {
  if (m_nSchemeTypes > 0) m_listTypes.SelItemRange(TRUE, 0, m_nSchemeTypes - 1);
  CheckOk();
}

void CTTrosk::OnSelChangeObjects() {
  CheckOk();
  FillSchemeTypes();
}

void CTTrosk::OnSelChangeTypes() { CheckOk(); }

void CTTrosk::OnOK() {
  // Entries are zeroed in place, not removed, because the item data are indexes into the array.
  // Objects {11, 12, 13} with only the second selected become {0, 12, 0} and the count stays 3, so
  // a reader has to skip zeros.
  if (m_nObjects != 1) {
    for (int i = 0; i < m_listObjects.GetCount(); ++i)
      if (!m_listObjects.GetSel(i)) m_aObjects[int(m_listObjects.GetItemData(i))] = 0;
    m_nObjects = m_listObjects.GetCount();
  }
  if (m_nSchemeTypes != 1) {
    for (int i = 0; i < m_listTypes.GetCount(); ++i)
      if (!m_listTypes.GetSel(i)) m_aSchemeTypes[int(m_listTypes.GetItemData(i))] = 0;
    m_nSchemeTypes = m_listTypes.GetCount();
  }
  EndDialog(IDOK);
}
