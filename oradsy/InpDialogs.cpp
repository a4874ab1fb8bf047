// The choice dialogs of the passport commands: equipment kinds, the consumer key, the input form
// with the site defaults of a branch, and the part of a branch.
#include "oradsy/InpDialogs.h"

#include "InpRuns.h"
#include "ServiceQueries.h"

#include "core/MessageBox.h"
#include "oradsy/Oradsy.h"
#include "oradsy/Recordsets.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "ui/CWinApp.h"

namespace {

// Answers the questions the passport commands ask before a form can run, mostly without showing a
// window. Each dialog reads the database in OnInitDialog and, when the answer is clear, ends
// itself there; the caller reads the result from its members after DoModal. A window stays open
// when the user has to pick a form or a part of a branch. The form dialog keeps its recordset open
// between filling the list and the choice, since the chosen row is read again from it. Forms of a
// branch without equipment also get default lengths and diameters, gathered from the graphics and
// network tables.
CString ResText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// The long VALUE of a one-value query; false when it does not open (value untouched without a row).
bool QueryLong(CDatabNet* db, const CString& sql, long* value) {
  if (!db) return false;
  CRecValLong rs(db);
  if (rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  // Callers in this file set the value to 0 beforehand, so a missing row reads as 0.
  if (!rs.IsEOF()) *value = rs.m_VALUE;
  rs.Close();
  return true;
}

}  // namespace

// ---- Equipment kinds

CDialEq::CDialEq(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
}

void CDialEq::End(int result) {
  m_wait.EndAll();
  EndDialog(result);
}

// Returns -1 when something cannot be read or the object has no row, else the number of rows
// found. That number can exceed the size of kinds, which stops at kMaxPaspKinds. Nodes (3) and
// branches (0) are filtered by their own type, other objects by type 0; a whatEq of 0 leaves the
// kind open.
int ReadPaspKinds(CDatabNet* net, BYTE vidObj, long number, int whatEq, BYTE* type,
                  std::vector<std::pair<BYTE, CString>>& kinds, oradsy::DialogWait* wait) {
  kinds.clear();
  *type = 0;
  if (!net) return -1;
  if (vidObj == 3 || vidObj == 0) {
    CString sql;
    if (vidObj == 3)
      sql.Format("SELECT TYPENODE AS [VALUE] FROM node WHERE NUMNODE=%ld", number);
    else
      sql.Format("SELECT LOGM AS [VALUE] FROM BRANCH WHERE NBRANCH=%ld", number);
    CRecValLong rs(net);
    if (rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
    const bool found = !rs.IsEOF();
    // The type is a byte, so just the low eight bits of the column count.
    if (found) *type = BYTE(rs.m_VALUE & 0xFF);
    rs.Close();
    if (!found) return -1;
  }
  CRecSelListPaspEquip rs(net);
  if (whatEq)
    rs.m_strFilter.Format("VIDOBJ=%d AND TYPE=%d AND WHATEQ=%d", int(vidObj), int(*type), whatEq);
  else
    rs.m_strFilter.Format("VIDOBJ=%d AND TYPE=%d", int(vidObj), int(*type));
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
  int rows = 0;
  // Counting goes on past the limit so that the message below can name the real number of rows.
  for (; !rs.IsEOF(); rs.MoveNext(), ++rows)
    if (rows < kMaxPaspKinds) kinds.emplace_back(rs.m_WHATEQ, rs.m_NAMWHAT);
  rs.Close();
  if (rows == 0) {
    CString text = ResText(vidObj == 3 ? IDS_OR_NO_KINDS_NODE : IDS_OR_NO_KINDS_OBJECT);
    CString typeText;
    typeText.Format(ResText(IDS_OR_NO_KINDS_TYPE), int(*type));
    text += typeText + ResText(IDS_OR_NO_KINDS_END);
    // The wait state is ended before the message box opens, as the box waits for the user. The
    // pointer may be null for callers without one.
    if (wait) wait->End();
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  } else if (rows > kMaxPaspKinds) {
    // The kinds past the array are not offered; the user hears of them.
    CString text;
    text.Format(ResText(IDS_OR_TOO_MANY_KINDS), rows, int(kMaxPaspKinds));
    if (wait) wait->End();
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }
  return rows;
}

BOOL CDialEq::OnInitDialog() {
  CDialog::OnInitDialog();
  m_wait.Begin();
  m_nKinds = 0;
  m_nRows = 0;
  std::vector<std::pair<BYTE, CString>> kinds;
  const int rows = ReadPaspKinds(m_pDbNet, m_nVidObj, m_nNum, 0, &m_nType, kinds, &m_wait);
  // Covers both the unreadable object (-1) and the object without kinds (0); for the latter the
  // user has already had a message.
  if (rows <= 0) {
    End(IDCANCEL);
    return TRUE;
  }
  m_nRows = rows;
  // The limit in ReadPaspKinds bounds this loop, so m_nKinds may end up below m_nRows.
  for (const auto& kind : kinds) m_aWhatEq[m_nKinds++] = kind.first;
  End(IDOK);
  return TRUE;
}

// ---- Consumer key

CDialRect::CDialRect(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
}

BOOL CDialRect::OnInitDialog() {
  CDialog::OnInitDialog();
  AfxGetApp()->BeginWaitCursor();
  // Every way out after this point goes through here, which keeps the begin and end of the wait
  // cursor paired.
  auto end = [&](int result) {
    AfxGetApp()->EndWaitCursor();
    EndDialog(result);
    return TRUE;
  };
  m_nKeyConsum = oradsy::CurKeyConsum();
  m_nKeys = 1;
  // Key kind 1 needs no query: the node number is itself the key. Other kinds use the consumer
  // code first and the node number second.
  if (m_nKeyConsum == 1) {
    m_sKey[0].Format("%ld", m_nNum);
    return end(IDOK);
  }
  // The blank stands for a node with no consumer. It stays when the query finds no row, and the
  // dialog still ends with OK.
  m_sKey[0] = " ";
  m_sKey[1].Format("%ld", m_nNum);
  if (!m_pDbNet) return end(IDCANCEL);
  CRecUniText rs(m_pDbNet, "CONSUMER");
  rs.m_strSQL = "CONSUMER";
  if (!rs.InitColTabl("CONSUMER")) return end(IDCANCEL);
  // The first opening serves the column setup; the set is closed so that it can be opened again
  // with the node's filter.
  rs.Close();
  rs.m_strFilter.Format("NUMNODE=%ld", m_nNum);
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return end(IDCANCEL);
  // One row is read, with no sort order set: for a node with several consumers the database
  // decides whose code is taken.
  if (!rs.IsEOF()) {
    CString code;
    if (rs.FindValue("[CODCONS]", &code)) m_sKey[0] = code.TrimRight();
  }
  rs.Close();
  return end(IDOK);
}

// ---- Input form

namespace {
// An input form's algorithm number, 0 when it has none (a null byte reads as 255).
BYTE FormInpAlg(CRecFormInp& r) {
  return r.IsFieldNull(&r.m_Numalg) ? 0 : r.m_Numalg;
}
}  // namespace

BEGIN_MESSAGE_MAP(CDialFormInp, CDialog)
ON_LBN_DBLCLK(IDC_OR_FORMS, OnDblClkForms)
ON_BN_CLICKED(IDC_OR_CHOOSE, OnButChoose)
END_MESSAGE_MAP()

CDialFormInp::CDialFormInp(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
}

CDialFormInp::~CDialFormInp() {
  FreeRec();
}

void CDialFormInp::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OR_FORMS, m_listForms);
}

// Clearing the pointer makes repeated calls harmless, which matters because End, OnCancel and the
// destructor can all come here for the same dialog.
void CDialFormInp::FreeRec() {
  if (!m_pRecForm) return;
  if (m_pRecForm->IsOpen()) m_pRecForm->Close();
  delete m_pRecForm;
  m_pRecForm = nullptr;
}

void CDialFormInp::End(int result) {
  FreeRec();
  EndDialog(result);
}

void CDialFormInp::OnCancel() {
  FreeRec();
  CDialog::OnCancel();
}

// Three ways lead on from here: a single row is taken at once, multi mode fills the arrays and
// closes, and otherwise the list stays open until ChooseForm ends it. In multi mode OK can come
// with m_nCount 0, when the rules below drop every row, so callers test the count too.
BOOL CDialFormInp::OnInitDialog() {
  CDialog::OnInitDialog();
  m_nCount = 0;
  m_nFitting = 0;
  if (!m_pDbForm) {
    End(IDCANCEL);
    return TRUE;
  }
  m_pRecForm = new CRecFormInp(m_pDbForm);
  CString& filter = m_pRecForm->m_strFilter;
  if (m_bOnlyGr) {
    if (m_nVidObj != 0)
      filter.Format("(WHATEQ Is NULL OR WHATEQ=0) AND ONLYGR=1 AND SPACEFIND=1 AND VIDOBJ=%d AND TypeTopo=%d",
                    int(m_nVidObj), int(m_nTypeTopo));
    else
      filter.Format("(WHATEQ Is NULL OR WHATEQ=0) AND ONLYGR=1 AND SPACEFIND=1 AND VIDOBJ=%d",
                    int(m_nVidObj));
  } else if (m_nWhatEq == 0) {
    // For a node, a form without CODTECH fits only if TYPETOPO is empty as well. A row with
    // CODTECH null and TYPETOPO 1 is thus passed over for a node but accepted for another kind of
    // object.
    if (m_nVidObj != 3)
      filter.Format("(WHATEQ Is NULL OR WHATEQ=0)AND VIDOBJ=%d AND (CODTECH Is NULL OR CODTECH=%d)",
                    int(m_nVidObj), int(m_nCodTech));
    else
      filter.Format(
          "(WHATEQ Is NULL OR WHATEQ=0)AND VIDOBJ=3 AND ((CODTECH Is NULL AND TYPETOPO Is NULL) OR "
          "CODTECH=%d )",
          int(m_nCodTech));
  } else if (!m_bUseCodTech) {
    filter.Format("TYPINP=%d AND WHATEQ=%d AND VIDOBJ=%d", int(m_nTypInp), int(m_nWhatEq), int(m_nVidObj));
  } else if (m_nCodTech == 0) {
    // Code 0 must also name the null rows, because in SQL a null is not equal to 0.
    filter.Format("TYPINP=%d AND WHATEQ=%d AND VIDOBJ=%d AND (CODTECH=0 OR CODTECH Is NULL)", int(m_nTypInp),
                  int(m_nWhatEq), int(m_nVidObj));
  } else {
    filter.Format("TYPINP=%d AND WHATEQ=%d AND VIDOBJ=%d AND CODTECH=%d", int(m_nTypInp), int(m_nWhatEq),
                  int(m_nVidObj), int(m_nCodTech));
  }
  // In multi mode the highest input type comes first. CallInpConsum relies on this order when it
  // lets entry 0 decide the keys.
  m_pRecForm->m_strSort = m_bMulti ? "TYPINP DESC,CODPROGRAM" : "CODPROGRAM";
  if (m_pRecForm->OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) {
    End(IDCANCEL);
    return TRUE;
  }
  if (m_pRecForm->IsEOF()) {
    // Other lookups end silently: CallInpPasp tries several kinds in a row and gives one message
    // of its own if none has a form.
    if (m_bOnlyGr) AfxMessageBox(IDS_OR_NO_INPUT_FORM, MB_ICONEXCLAMATION);
    End(IDCANCEL);
    return TRUE;
  }
  int sitePersp = 0;
  GetKeyValue(-1, "", "FormSitePersp", 0, sitePersp);
  int rows = 0;
  for (; !m_pRecForm->IsEOF(); m_pRecForm->MoveNext()) ++rows;
  // Counting has run the forward-only set to its end, so it is queried again to stand on the first
  // row.
  m_pRecForm->RequeryNet();
  // A lone form is taken before the pump station and FormSitePersp tests, which apply to the loop
  // over several rows.
  if (rows == 1) {
    m_sNameInp = m_pRecForm->m_NAMEINP;
    TakeForm();
    if (m_bMulti) {
      // Entry 0 is filled here too, so that multi callers read the arrays the same way for one
      // form as for many.
      m_aCodProgram[0] = m_nCodProgram;
      m_aNameInp[0] = m_sNameInp;
      m_aTypInp[0] = m_nTypInp;
      m_aNumAlg[0] = m_nNumAlg;
    }
    m_nCount = 1;
    m_nFitting = 1;
    End(IDOK);
    return TRUE;
  }
  m_listForms.ResetContent();
  const bool hasOnlyGr = m_pRecForm->m_bonlygr != 0;
  int collected = 0;
  for (; !m_pRecForm->IsEOF(); m_pRecForm->MoveNext()) {
    CRecFormInp& r = *m_pRecForm;
    // Such rows belong to the m_bOnlyGr lookup, whose filter asks for these same two marks.
    if (hasOnlyGr && r.m_onlygr && r.m_SPACEFIND && !m_bOnlyGr) continue;
    m_sNameInp = r.m_NAMEINP;
    m_nCodProgram = r.m_CODPROGRAM;
    m_nNumAlg = FormInpAlg(r);
    bool offered = true;
    // Algorithms 12 and 32 are offered only where the node has a row in PSTATION; a failed query
    // counts as having none.
    if ((m_nNumAlg == 12 || m_nNumAlg == 32) && !HasPumpStation()) offered = false;
    if (sitePersp != 0 && sitePersp == m_nCodProgram) offered = false;
    if (!offered) continue;
    if (m_bMulti) {
      // Counts each fitting form, while collected stops at kMaxForms; the difference triggers the
      // message after the loop. The arrays would overflow without the check that follows.
      ++m_nFitting;
      if (collected >= kMaxForms) continue;
      m_aCodProgram[collected] = r.m_CODPROGRAM;
      m_aNameInp[collected] = r.m_NAMEINP;
      m_aTypInp[collected] = r.m_TYPINP;
      m_aNumAlg[collected] = m_nNumAlg;
      ++collected;
    } else {
      m_listForms.AddString(r.m_NAMEINP);
    }
  }
  m_nCount = BYTE(collected);
  if (m_bMulti) {
    if (m_nFitting > kMaxForms) {
      CString text;
      text.Format(ResText(IDS_OR_TOO_MANY_INPUTS), m_nFitting, int(kMaxForms));
      AfxMessageBox(text, MB_ICONEXCLAMATION);
    }
    if (collected > 0) {
      // The loop has left these members at the last row it examined, perhaps one not offered, so
      // they are set back to the first collected form.
      m_nCodProgram = m_aCodProgram[0];
      m_nTypInp = m_aTypInp[0];
      m_nNumAlg = m_aNumAlg[0];
    }
    FreeRec();
    EndDialog(IDOK);
  }
  // While the list is open these defaults rest on the last row examined; TakeForm works them out
  // again for the form chosen.
  if (m_nVidObj == 0 && m_nWhatEq == 0) CalcSiteDefaults();
  return TRUE;
}

bool CDialFormInp::HasPumpStation() {
  long count = 0;
  CString sql;
  sql.Format("SELECT COUNT(*) AS [VALUE] FROM PSTATION WHERE NUMNODE=%ld", m_nNum);
  return QueryLong(m_pDbNet, sql, &count) && count > 0;
}

void CDialFormInp::OnButChoose() {
  ChooseForm(m_listForms.GetCurSel());
}

void CDialFormInp::OnDblClkForms() {
  ChooseForm(m_listForms.GetCurSel());
}

void CDialFormInp::ChooseForm(int line) {
  // No line is selected: the dialog stays open for another try.
  if (line < 0) {
    AfxMessageBox(IDS_OR_NO_FORM_CHOSEN, MB_ICONEXCLAMATION);
    return;
  }
  m_listForms.GetText(line, m_sNameInp);
  // The members hold the last row read for the list: only the chosen form's own row may end the
  // choice with OK. A form gone meanwhile, or a list that cannot be read again, chooses nothing.
  bool taken = false;
  // Filling the list has used up the set, so it is read again. The match is by name: of two forms
  // with the same name the one with the lower CODPROGRAM is taken, as the list mode sorts by it.
  if (m_pRecForm && m_pRecForm->RequeryNet() == 1) {
    for (; !m_pRecForm->IsEOF(); m_pRecForm->MoveNext()) {
      if (m_pRecForm->m_NAMEINP == m_sNameInp) {
        TakeForm();
        taken = true;
        break;
      }
    }
  }
  End(taken ? IDOK : IDCANCEL);
}

// The set must stand on a row. The name is not taken here; both callers have already put it in
// m_sNameInp.
void CDialFormInp::TakeForm() {
  m_nTypInp = m_pRecForm->m_TYPINP;
  m_nCodProgram = m_pRecForm->m_CODPROGRAM;
  m_nCountFirst = m_pRecForm->m_COUNTFIRST;
  m_nNumAlg = FormInpAlg(*m_pRecForm);
  if (m_nVidObj == 0 && m_nWhatEq == 0 && m_nNumAlg != 28) CalcSiteDefaults();
}

// ---- Site defaults of a branch's form

void CDialFormInp::CalcSiteDefaults() {
  // Zeros go in first so that every early return below leaves usable texts: " 0.0" for the
  // diameters and "   0.00" for the length.
  m_sDefault[0].Format("%4.1f", 0.0);
  m_sDefault[1].Format("%4.1f", 0.0);
  m_sDefault[2].Format("%7.2f", 0.0);
  CString sql;
  sql.Format("SELECT COUNT(*) AS [VALUE] FROM FORMTIT WHERE CODPROGRAM = %d AND (NUMALG = 1 OR NUMALG = 2) ",
             int(m_nCodProgram));
  long count = 0;
  // Only a program with a FORMTIT row of algorithm 1 or 2 gets more than the zeros.
  if (!QueryLong(m_pDbForm, sql, &count) || count == 0) return;
  float length = 0;
  if (!ReadSiteLength(length)) return;
  m_sDefault[2].Format("%7.2f", double(length));
  float diam1 = 0, diam2 = 0;
  // For systems 5 and 9 no diameters are looked up, and both stay at 0.0.
  if (m_nSystem != 5 && m_nSystem != 9) {
    long start = 0, end = 0;
    BYTE exit = 0;
    if (!ReadBranch(start, end) || !ReadBranchExit(start, exit)) return;
    ReadEdgeDiam(1, start, exit, diam1);
    // Written at once, because the next line may return: a start diameter already found is then
    // kept although the end node has no exit. A diameter not found leaves 0 and does not stop the
    // calculation.
    m_sDefault[0].Format("%4.1f", double(diam1));
    if (!ReadBranchExit(end, exit)) return;
    ReadEdgeDiam(2, end, exit, diam2);
  }
  m_sDefault[0].Format("%4.1f", double(diam1));
  m_sDefault[1].Format("%4.1f", double(diam2));
}

// Returns false only when the graphics table was read and has no row for the branch, which stops
// the defaults. Without that database, or when the table does not open, it returns true and the
// length stays as the caller set it.
bool CDialFormInp::ReadSiteLength(float& length) {
  CDatabNet* graphics = GetCurDB(14);
  if (!graphics) return true;
  CRecScr rs(graphics);
  rs.m_strFilter.Format("NUM=%ld AND VIDOBJ=0", m_nNum);
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return true;
  const bool found = !rs.IsEOF();
  if (found) length = rs.m_SIZEOBJ;
  rs.Close();
  return found;
}

bool CDialFormInp::ReadBranch(long& startNode, long& endNode) {
  if (!m_pDbNet) return false;
  CRecBranch rs(m_pDbNet, m_nSystem);
  rs.m_strFilter.Format("NBRANCH=%ld", m_nNum);
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  const bool found = !rs.IsEOF();
  if (found) {
    startNode = rs.m_NUMNODE;
    endNode = rs.m_ANUMNODE;
  }
  rs.Close();
  return found;
}

// Writes the exit only when a row is found. The caller uses one variable for both ends, so it must
// heed false or it would carry the start node's exit over to the end node.
bool CDialFormInp::ReadBranchExit(long node, BYTE& exit) {
  if (!m_pDbNet) return false;
  CRecNodExt rs(m_pDbNet, m_nSystem);
  rs.m_strFilter.Format("NBRANCH=%ld AND NUMNODE=%ld", m_nNum, node);
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  const bool found = !rs.IsEOF();
  if (found) exit = rs.m_NODEXT;
  rs.Close();
  return found;
}

// Side 1 matches the exit against NNODE1 with CODDISP1, side 2 against NNODE2 with CODDISP2. The
// diameter is untouched when no row fits.
bool CDialFormInp::ReadEdgeDiam(BYTE side, long node, BYTE exit, float& diam) {
  if (!m_pDbNet) return true;
  CRecEdge rs(m_pDbNet);
  if (side == 1)
    rs.m_strFilter.Format("NUMNODE=%ld AND NNODE1=%d AND CODDISP1=1", node, int(exit));
  else
    rs.m_strFilter.Format("NUMNODE=%ld AND NNODE2=%d AND CODDISP2=1", node, int(exit));
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return true;
  const bool found = !rs.IsEOF();
  if (found) diam = rs.m_DIAMEDGE;
  rs.Close();
  return found;
}

// ---- Branch part

BEGIN_MESSAGE_MAP(CDialBranch, CDialog)
ON_LBN_DBLCLK(IDC_OR_BRANCH_LIST, OnDblClkChoice)
ON_BN_CLICKED(IDC_OR_BACK, OnButBack)
END_MESSAGE_MAP()

CDialBranch::CDialBranch(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
  m_hIcon = AfxGetApp()->LoadIcon(IDI_OR_PASSPORT);
}

void CDialBranch::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OR_BRANCH_LIST, m_listChoice);
}

bool CDialBranch::ReadFlagB(BYTE* flag) {
  *flag = 0;
  CString sql;
  sql.Format("SELECT FLAGB AS [VALUE] FROM BRANCH WHERE NBRANCH=%ld", m_nNumBranch);
  long value = 0;
  // Only a failed query gives false. A branch without a row passes with flag 0, which the dialog
  // treats as a branch whose part is still open.
  if (!QueryLong(m_pDbNet, sql, &value)) return false;
  *flag = BYTE(value & 0xFF);
  return true;
}

bool CDialBranch::ReadNodExt() {
  if (!m_pDbNet) return false;
  CRecNodExt rs(m_pDbNet, m_nSystem);
  rs.m_strFilter.Format("NBRANCH=%ld", m_nNumBranch);
  rs.m_strSort = "NUMNODE,NLINE";
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  if (rs.IsEOF()) {
    rs.Close();
    return false;
  }
  const long first = rs.m_NUMNODE;
  BYTE n = 0;
  for (; !rs.IsEOF() && rs.m_NUMNODE == first && n < kMaxLines; rs.MoveNext())
    m_aLine[n++] = BYTE(rs.m_NLINE & 0xFF);
  rs.Close();
  m_nLines = n;
  return true;
}

BOOL CDialBranch::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_hIcon) {
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
  }
  m_listChoice.ResetContent();
  if (m_nSystem == 1) {
    if (!ReadFlagB(&m_nFlagB)) {
      EndDialog(IDCANCEL);
      return TRUE;
    }
    if (m_nFlagB == 1) m_nPipe = 1;
    if (m_nFlagB == 2) m_nPipe = 2;
    // A non-zero flag has already settled the part, so the dialog ends without a question.
    if (m_nFlagB != 0) {
      m_bAll = 0;
      EndDialog(IDOK);
      return TRUE;
    }
    m_bAll = 1;
    if (!m_bSilent) {
      m_bAsked = 1;
      // The order is a rule: TakeChoice uses the line's index as the pipe number, with 0 for both.
      // The list box must therefore keep the order of insertion.
      for (UINT id : {IDS_OR_SITE_BOTH, IDS_OR_SITE_SUPPLY, IDS_OR_SITE_RETURN})
        m_listChoice.AddString(ResText(id));
    }
  } else if (m_nSystem == 5 || m_nSystem == 9) {
    if (!ReadNodExt()) {
      EndDialog(IDCANCEL);
      return TRUE;
    }
    if (!m_bSilent && m_nLines > 1) {
      m_bAsked = 1;
      // Takes index 0, so the side stored in m_aLine[i] stands on line i + 1 of the list.
      m_listChoice.AddString(ResText(IDS_OR_SIDES_ALL));
      for (int i = 0; i < m_nLines; ++i) {
        CString line;
        line.Format(ResText(IDS_OR_SIDE_N), int(m_aLine[i]));
        m_listChoice.AddString(line);
      }
    }
  }
  m_listChoice.SetCurSel(0);
  if ((m_nSystem == 5 || m_nSystem == 9) && m_nLines == 1) {
    // One line: the whole branch and that line.
    m_bAll = 1;
    m_nLine = m_aLine[0];
    EndDialog(IDOK);
    return TRUE;
  }
  // Nobody is asked in silent mode. System 1 gets the same answer as the first line of the list:
  // m_bAll is already 1 and the pipe is 1.
  if (m_bSilent) {
    if (m_nSystem == 1) m_nPipe = 1;
    if ((m_nSystem == 5 || m_nSystem == 9) && m_nLines > 1) {
      m_bAll = 1;
      m_nLine = 1;
    }
    EndDialog(IDOK);
  }
  return TRUE;
}

void CDialBranch::TakeChoice(int line) {
  if (line < 0) return;
  if (m_nSystem == 1) {
    if (m_nFlagB == 0) {
      m_nPipe = BYTE(line);
      if (m_nPipe == 0) {
        m_bAll = 1;
        m_nPipe = 1;
      } else {
        m_bAll = 0;
      }
    } else {
      m_bAll = 0;
    }
  } else if (m_nSystem == 5 || m_nSystem == 9) {
    const BYTE number = line == 0 || line > m_nLines ? 0 : m_aLine[line - 1];
    if (line == 0 || number == 0) {
      m_bAll = 1;
      m_nLine = m_aLine[0];
    } else {
      m_bAll = 0;
      m_nLine = number;
    }
  }
  EndDialog(IDOK);
}

void CDialBranch::OnOK() {
  const int line = m_listChoice.GetCurSel();
  if (line < 0) {
    AfxMessageBox(IDS_OR_NO_PART_CHOSEN, MB_ICONEXCLAMATION);
    return;
  }
  // TakeChoice ends the dialog itself, so the base class OnOK is not called.
  TakeChoice(line);
}

void CDialBranch::OnDblClkChoice() {
  // With nothing selected the index is negative and TakeChoice returns without a message, unlike
  // the OK button.
  TakeChoice(m_listChoice.GetCurSel());
}

void CDialBranch::OnButBack() {
  // Going back also runs through OnCancel and sets m_bCancelled, so a caller must look at m_bBack
  // to tell the two apart.
  m_bBack = 1;
  OnCancel();
}

void CDialBranch::OnCancel() {
  m_bCancelled = 1;
  CDialog::OnCancel();
}
