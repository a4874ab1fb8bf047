// The form-level list of a line form: the levels that take part, the forms offered at the chosen
// level, and the choice of a form, of the record list of a list level or of a deletion.
#include "oradsy/DialFormLine.h"

#include <cstdlib>

#include "SubLevelSkip.h"
#include "core/MessageBox.h"
#include "oradsy/Oradsy.h"
#include "oradsy/Resource.h"
#include "ui/CWinApp.h"

namespace {

CString LineText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// A form's algorithm number, 0 when it has none.
BYTE FormAlg(CRecFormTit& r) {
  return r.IsFieldNull(&r.m_Numalg) ? 0 : r.m_Numalg;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialFormLine, CDialog)
ON_LBN_SELCHANGE(IDC_OR_FL_FORMS, OnSelChangeForms)
ON_LBN_DBLCLK(IDC_OR_FL_FORMS, OnDblClkForms)
ON_LBN_SELCHANGE(IDC_OR_FL_LEVELS, OnSelChangeLevels)
ON_LBN_DBLCLK(IDC_OR_FL_LEVELS, OnDblClkLevels)
ON_BN_CLICKED(IDC_OR_NUL_CHOOSE, OnButOpen)
ON_BN_CLICKED(IDC_OR_NUL_DELETE, OnButDelete)
ON_BN_CLICKED(IDC_OR_FL_LIST, OnButList)
ON_BN_CLICKED(IDC_OR_FL_EXIT, OnButExit)
END_MESSAGE_MAP()

CDialFormLine::CDialFormLine(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
}
CDialFormLine::~CDialFormLine() = default;

void CDialFormLine::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OR_FL_LEVELS, m_listLevels);
  DDX_Control(pDX, IDC_OR_FL_FORMS, m_listForms);
}

// A caption of 0 keeps the button's present text, and a control the dialog does not have is passed
// over.
void CDialFormLine::Enable(int id, bool on, UINT caption) {
  CWnd* w = GetDlgItem(id);
  if (!w) return;
  w->EnableWindow(on ? TRUE : FALSE);
  if (caption) w->SetWindowText(LineText(caption));
}

// A missing base or a failed query gives 0, the same as a form without columns, so the caller's
// test for exactly one column simply fails.
int CDialFormLine::CountFormCol(int codForm) {
  if (!m_pDbCity) return 0;
  CString sql;
  sql.Format("SELECT COUNT(*) AS [VALUE] FROM FORMCOL WHERE CODFORM=%d", codForm);
  CRecValLong rs(m_pDbCity);
  if (rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 0;
  const int n = rs.IsEOF() ? 0 : int(rs.m_VALUE);
  rs.Close();
  return n;
}

// Only input type 13 can drop a level, and only for these two tables. An empty table name matches
// neither, so such a level takes part.
bool CDialFormLine::IsLevelUsed(const CString& table) const {
  if (m_nTypInp == 13 && table.CompareNoCase("ORDERCOMPL") == 0) return m_bNeedComp != 0;
  if (m_nTypInp == 13 && table.CompareNoCase("ORDCERT") == 0) return m_bOrdCert != 0;
  return true;
}

bool CDialFormLine::IsFormHidden(BYTE typInp, BYTE alg) const {
  return oradsy::IsSubLevelSkipped(typInp, alg, oradsy::DecidersOf(*this));
}

bool CDialFormLine::LoadLevels() {
  // The counts are cleared before anything can fail, so a failed load leaves no levels behind for
  // the loops over m_nLevelCount.
  m_nLevelCount = m_nLevelShown = 0;
  if (!m_pRecFormLine || m_pRecFormLine->RequeryNet() != 1) return false;
  for (int i = 0; !m_pRecFormLine->IsEOF(); m_pRecFormLine->MoveNext(), ++i) {
    if (i >= kMaxLevels) {
      // A form of more levels than the list holds: the first ones, and a message.
      CString text;
      text.Format(LineText(IDS_OR_TOO_MANY_TREE_LEVELS), m_sCaption.GetString(), int(kMaxLevels));
      AfxMessageBox(text, MB_ICONEXCLAMATION);
      break;
    }
    CRecFormLine& r = *m_pRecFormLine;
    // The level for input type 1 of algorithm 19 does not take part for a source of water kind 1.
    const BYTE alg = r.m_bNUMALG && !r.IsFieldNull(&r.m_NUMALG) ? r.m_NUMALG : 0;
    // Table names belong to levels by position, not by level number: record i goes with
    // m_sLevelTabl[i]. Past the end of that array the name is empty, which IsLevelUsed accepts.
    const CString table = i < m_nLevelTablCount && i < kMaxKeys ? m_sLevelTabl[i] : CString();
    const bool used = IsLevelUsed(table) && !(m_nTypInp == 1 && alg == 19 && m_nTypeWattake == 1);
    m_abUsed[i] = used;
    if (used) {
      m_abFict[i] = r.m_bFICTLEVEL && !r.IsFieldNull(&r.m_FICTLEVEL) ? r.m_FICTLEVEL : FALSE;
      m_anTableId[i] = r.m_TABLE_ID;
      m_abLevel[i] = r.m_NLEVEL;
      m_anCodDoc[i] = r.IsFieldNull(&r.m_CODDOC) ? 0 : r.m_CODDOC;
      m_asLevelName[i] = r.m_NAMFORMLIN;
      m_abCount[i] = r.m_COUNT;
      m_abMayDelete[i] = r.m_MAYDELETE;
      m_abMayAdd[i] = r.m_MAYADD;
      m_abNumAlg[i] = alg;
      // m_nLevelShown counts the lines the level list will hold, while m_nLevelCount also takes in
      // fictive levels and those that take no part. With one fictive and two plain levels they are
      // 2 and 3.
      if (!m_abFict[i]) ++m_nLevelShown;
    } else {
      // A level that takes no part keeps its slot, so later indexes still follow the record order.
      // Its other arrays are not written here, so check m_abUsed before reading them.
      m_asLevelName[i].Empty();
      m_abLevel[i] = 0;
    }
    m_nLevelCount = i + 1;
  }
  return true;
}

// Closes the dialog as cancelled and returns false, so that SelectLevel can hand the result
// straight on. The caller must do no more work on the level after it.
bool CDialFormLine::Fail() {
  m_wait.EndAll();
  EndDialog(IDCANCEL);
  return false;
}

void CDialFormLine::LevelWithoutForms() {
  CString text;
  text.Format(LineText(IDS_OR_FL_NO_FORMS), int(m_nLevel));
  AfxMessageBox(text + " " + m_pRecFormTit->GetDefaultSQL(), MB_ICONEXCLAMATION);
}

BOOL CDialFormLine::OnInitDialog() {
  CDialog::OnInitDialog();
  const HICON icon = AfxGetApp()->LoadIcon(IDI_OR_PASSPORT);
  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);
  // The wait begun here must be ended on every way out of this method, which is why each return is
  // preceded by EndAll, Fail or chosen.
  m_wait.Begin();
  SetWindowText(m_sCaption);
  m_bExit = m_bCancelled = 0;
  CString title;
  FormTitle(m_sTabl, &title);
  if (!title.IsEmpty())
    if (CWnd* head = GetDlgItem(IDC_OR_HEAD)) head->SetWindowText(title);
  Enable(IDC_OR_NUL_CHOOSE, false);
  Enable(IDC_OR_NUL_DELETE, false);
  Enable(IDC_OR_FL_LIST, false);
  if (!m_pRecFormLine || !m_pRecFormTit || !LoadLevels()) {
    Fail();
    return TRUE;
  }
  for (int i = 0; i < m_nLevelCount; ++i)
    if (m_abUsed[i] && !m_abFict[i]) m_listLevels.AddString(m_asLevelName[i]);
  // A fictive first level has no line in the list, so the lines lie one place lower. With level 1
  // fictive and m_nLevel 3, the level becomes 2 and the selection 1, the line of level 3.
  // SelectLevel then sets m_nLevel back to 3 from the record found by name.
  if (m_nLevelCount > 0 && m_abFict[0] && m_nLevel != m_abLevel[0] && m_nLevelShown > 1) {
    --m_nLevel;
    m_nLevelSel = m_nLevel - 1;
  }
  m_listLevels.SetCurSel(m_nLevelSel);
  if (m_nFormSel == -1) m_nFormSel = 0;
  if (m_nLevelSel < 0) {
    m_wait.EndAll();
    return TRUE;
  }
  int count = 0;
  if (!SelectLevel(&count)) {
    // No line at the place given: the list stays for the user's choice, without the wait cursor.
    m_wait.EndAll();
    return TRUE;
  }
  // A choice the list makes by itself closes it unseen, its wait cursor ended.
  auto chosen = [this] {
    m_wait.EndAll();
    EndDialog(IDOK);
    return TRUE;
  };
  // After SelectLevel, m_nCodForm is 0 for a list level, because SetLevelData clears it there, and
  // otherwise holds the code of the first form. The tests for 0 below therefore concern list
  // levels, unless a form's own code is 0.
  if (m_nCodForm == 0 && m_nTypInp == 4 && m_nLevelCount == 1 && m_nSingleForm) return chosen();
  // On a first entry the dialog stays open with an empty form list unless there is a single level
  // with a single form, which leaves no choice to make.
  if (m_nCodForm == 0 && m_bFirstEntry) {
    if (m_nLevelShown == 1 && m_nSingleForm) return chosen();
    m_listForms.ResetContent();
    m_wait.EndAll();
    return TRUE;
  }
  if (m_nCodForm == 0 && m_nLevelCount == 1 && m_nSingleForm) return chosen();
  if (count > 1) {
    if (m_nAction == 2 && IsListLevel())
      m_listForms.ResetContent();
    else
      FillFormList();
  }
  if (m_nAction == 1) {
    Enable(IDC_OR_NUL_CHOOSE, true, IDS_OR_FL_OPEN);
    if (m_nSingleForm && IsListLevel()) Enable(IDC_OR_NUL_CHOOSE, false);
  }
  if (m_nAction == 2 && !IsListLevel() && m_bMayDelete) Enable(IDC_OR_NUL_DELETE, true);
  m_bShown = 1;
  // With one level, one form and no right to delete, opening is the only thing left to do, so the
  // action becomes 1 whatever the caller had set.
  if (m_nLevelCount == 1 && !m_bMayDelete && m_nSingleForm && !IsListLevel()) {
    m_nAction = 1;
    return chosen();
  }
  m_wait.EndAll();
  return TRUE;
}

// Makes the selected line the current level: finds its number by name, counts the forms offered
// and fills the level's data. False means either no selection, with the dialog still open, or a
// failure that has already closed it through Fail.
bool CDialFormLine::SelectLevel(int* count) {
  *count = 0;
  m_nLevelSel = m_listLevels.GetCurSel();
  if (m_nLevelSel < 0) return false;
  CString name;
  m_listLevels.GetText(m_nLevelSel, name);
  // Earlier passes leave the record set wherever their loop stopped, so it is read again from the
  // first record.
  if (m_pRecFormLine->RequeryNet() != 1) return Fail();
  for (; !m_pRecFormLine->IsEOF(); m_pRecFormLine->MoveNext())
    if (m_pRecFormLine->m_NAMFORMLIN == name) {
      m_nLevel = m_pRecFormLine->m_NLEVEL;
      break;
    }
  // This filter and sort order stay on the record set. FillFormList and SelectForm only requery it
  // and so depend on SelectLevel having run for the current level.
  m_pRecFormTit->m_strFilter.Format("CODPROGRAM=%d AND NLEVEL=%d", int(m_nCodProgram), int(m_nLevel));
  m_pRecFormTit->m_strSort = "NSUBLEVEL";
  if (m_pRecFormTit->RequeryNet() != 1) return Fail();
  if (m_pRecFormTit->IsEOF()) {
    LevelWithoutForms();
    return Fail();
  }
  int offered = 0, single = 0;
  BYTE singleSub = 0;
  for (; !m_pRecFormTit->IsEOF(); m_pRecFormTit->MoveNext()) {
    const BYTE alg = FormAlg(*m_pRecFormTit);
    // Algorithm 23 is not counted with m_bConsShort set, nor algorithm 9 while m_nTypReg is below
    // 4. Of three forms with two left out, offered is 1 and single is the code of the third.
    if ((alg == 23 && m_bConsShort) || (alg == 9 && m_nTypReg < 4)) continue;
    ++offered;
    single = m_pRecFormTit->m_CODFORM;
    singleSub = m_pRecFormTit->m_NSUBLEVEL;
  }
  m_nSingleForm = offered == 1 ? single : 0;
  if (offered == 1) m_nSingleSubLevel = singleSub;
  *count = offered;
  // The counting loop ran to the end, so the set is opened again to stand on its first form, from
  // which SetLevelData reads.
  if (m_pRecFormTit->RequeryNet() != 1 || m_pRecFormTit->IsEOF()) {
    LevelWithoutForms();
    return Fail();
  }
  SetLevelData();
  return true;
}

// Needs m_pRecFormTit on a valid record and m_nLevel already set. The level's own values come from
// the arrays filled by LoadLevels, without another query.
void CDialFormLine::SetLevelData() {
  for (int i = 0; i < m_nLevelCount; ++i) {
    if (!m_abUsed[i] || m_abLevel[i] != m_nLevel) continue;
    m_nCodDoc = m_anCodDoc[i];
    m_nCount = m_abCount[i];
    m_sForm = m_asLevelName[i];
    m_bMayDelete = m_abMayDelete[i];
    m_nTableId = m_anTableId[i];
    m_bMayAdd = m_abMayAdd[i];
    m_nNumAlg = m_abNumAlg[i];
    m_bFictLevel = m_abFict[i];
    break;
  }
  // A list level has no form to open: code and sublevel become 0 and the list button takes the
  // place of the open button. The delete button is not touched on this side, so OnSelChangeLevels
  // turns it off itself.
  if (IsListLevel()) {
    m_nCodForm = 0;
    m_nSubLevel = 0;
    Enable(IDC_OR_NUL_CHOOSE, false);
    Enable(IDC_OR_FL_LIST, true);
  } else {
    m_sForm = m_pRecFormTit->m_NAMFORM;
    m_nSubLevel = m_pRecFormTit->m_NSUBLEVEL;
    m_nCodForm = m_pRecFormTit->m_CODFORM;
    Enable(IDC_OR_NUL_CHOOSE, true, IDS_OR_FL_OPEN);
    Enable(IDC_OR_NUL_DELETE, m_bMayDelete != FALSE);
    Enable(IDC_OR_FL_LIST, false);
  }
}

void CDialFormLine::FillFormList() {
  if (m_pRecFormTit->RequeryNet() != 1) return;
  m_listForms.ResetContent();
  for (; !m_pRecFormTit->IsEOF(); m_pRecFormTit->MoveNext()) {
    const BYTE alg = FormAlg(*m_pRecFormTit);
    // Set before IsFormHidden is called, since that draws its deciders from this object. The
    // column count is queried only for input type 1 with algorithm 5, as the && stops earlier
    // otherwise.
    m_bOneCol = m_nTypInp == 1 && alg == 5 && CountFormCol(m_pRecFormTit->m_CODFORM) == 1;
    if (!IsFormHidden(m_nTypInp, alg)) m_listForms.AddString(m_pRecFormTit->m_NAMFORM);
  }
  m_listForms.SetCurSel(m_nFormSel);
}

// With a single form the code set by SetLevelData stands. Otherwise the code is cleared first, so
// no selection, or a name no longer found, leaves 0 and not the previous choice.
void CDialFormLine::SelectForm() {
  if (m_nSingleForm) return;
  m_nCodForm = 0;
  m_nFormSel = m_listForms.GetCurSel();
  if (m_nFormSel < 0) return;
  CString name;
  m_listForms.GetText(m_nFormSel, name);
  m_wait.Begin();
  // The form is looked up by name because hidden forms are missing from the list, so a line's
  // index need not match the record's position.
  if (m_pRecFormTit->RequeryNet() == 1)
    for (; !m_pRecFormTit->IsEOF(); m_pRecFormTit->MoveNext())
      if (m_pRecFormTit->m_NAMFORM == name) {
        m_sForm = name;
        m_nSubLevel = m_pRecFormTit->m_NSUBLEVEL;
        m_nCodForm = m_pRecFormTit->m_CODFORM;
        break;
      }
  m_wait.End();
}

void CDialFormLine::OnSelChangeLevels() {
  // The selection belonged to the former level's forms; FillFormList starts the new list on its
  // first line.
  m_nFormSel = 0;
  int count = 0;
  if (!SelectLevel(&count)) return;
  if (IsListLevel()) {
    Enable(IDC_OR_NUL_CHOOSE, false);
    Enable(IDC_OR_NUL_DELETE, false);
    m_listForms.ResetContent();
  } else if (count > 1) {
    FillFormList();
  } else {
    m_listForms.ResetContent();
  }
}

void CDialFormLine::OnDblClkLevels() {
  OnSelChangeLevels();
  // The selection is tested again because OnSelChangeLevels returns nothing and may have stopped
  // without a level.
  if (m_nLevelSel >= 0 && IsListLevel()) EndDialog(IDOK);
}

void CDialFormLine::OnButList() {
  int count = 0;
  if (SelectLevel(&count) && IsListLevel()) EndDialog(IDOK);
}

void CDialFormLine::OnSelChangeForms() {
  SelectForm();
}

void CDialFormLine::OnButOpen() {
  SelectForm();
  // A single form may be opened without a selected line, since its list can be empty.
  // OnDblClkForms has no such exception.
  if (m_listForms.GetCurSel() < 0 && !m_nSingleForm) return;
  // On a list level the action the caller set is kept; only a real form turns it into 1, opening.
  if (!IsListLevel()) m_nAction = 1;
  EndDialog(IDOK);
}

void CDialFormLine::OnDblClkForms() {
  SelectForm();
  if (m_listForms.GetCurSel() < 0) return;
  if (!IsListLevel()) m_nAction = 1;
  EndDialog(IDOK);
}

// Nothing is deleted here. The dialog closes with IDOK, as for opening, and m_nAction 2 tells the
// caller which of the two was chosen.
void CDialFormLine::OnButDelete() {
  if (!IsListLevel()) m_nAction = 2;
  m_wait.EndAll();
  EndDialog(IDOK);
}

// Both this and OnCancel end in a cancel; m_bExit and m_bCancelled let the caller tell them apart.
void CDialFormLine::OnButExit() {
  m_bExit = 1;
  EndDialog(IDCANCEL);
}

// Left empty so that the Enter key does not close the dialog through the base class without a
// choice.
void CDialFormLine::OnOK() {}

void CDialFormLine::OnCancel() {
  m_bCancelled = 1;
  m_wait.EndAll();
  CDialog::OnCancel();
}

// Starts from m_sName and adds what suits the input type: the side of a site, the consumer's code,
// the first key, or the trail of names and values. Types 2 and 5 may add nothing, leaving just the
// name.
void CDialFormLine::FormTitle(CString table, CString* title) {
  CString t = m_sName;
  if (!t.IsEmpty()) t += "  ";
  const CString second = m_nKeyCount > 1 ? m_sKeyVal[1] : CString();
  if (m_nTypInp == 2) {
    if (table.CompareNoCase("SITE") == 0) {
      if (m_nSystem == 1) {
        t += "- " + LineText(m_bWholeBranch == 1 ? IDS_OR_SITE_BOTH
                             : second == "1"     ? IDS_OR_SITE_SUPPLY
                                                 : IDS_OR_SITE_RETURN);
      } else if (m_nSystem == 5 || m_nSystem == 9) {
        if (m_bWholeBranch == 1) t += LineText(IDS_OR_SIDES_ALL);
        // A given side is named when the branch is not taken whole or has only one line; in the
        // latter case it follows the text for all sides.
        if ((m_bWholeBranch == 0 || m_nLineCount == 1) && !second.IsEmpty()) {
          CString line;
          line.Format(LineText(IDS_OR_SIDE_N), std::atoi(second));
          t += line;
        }
      }
    }
  } else if (m_nTypInp == 5) {
    CString code = m_sConsCode;
    // Without a code given directly, the consumer is sought in the trail, and the first [CODCONS]
    // entry is taken.
    if (code.IsEmpty())
      for (int i = 0; i < m_nTrailCount && i < kMaxKeys; ++i)
        if (m_sTrailField[i] == "[CODCONS]") {
          code = m_sTrailVal[i];
          break;
        }
    if (!code.IsEmpty()) {
      // In the short form the code is appended to the name; otherwise the title is replaced and
      // m_sName drops out of it.
      if (m_bConsShort || m_nConsMode == 1)
        t += "- " + code;
      else
        t = LineText(IDS_OR_CONSUMER) + " - " + code;
    }
  } else if (m_nTypInp == 31) {
    if (t.IsEmpty() && m_nKeyCount > 0) t = m_sKeyVal[0];
  } else {
    // Levels 1 and 2 show one trail entry, level 4 shows three. The number is also stored in
    // m_nTrailCount, so building the title changes the object; the loop is bounded by kMaxKeys as
    // well, and entries lacking a name or a value are passed over.
    const int shown = m_nLevel > 2 ? m_nLevel - 1 : 1;
    m_nTrailCount = shown;
    for (int i = 0; i < shown && i < kMaxKeys; ++i)
      if (!m_sTrailName[i].IsEmpty() && !m_sTrailVal[i].IsEmpty())
        t += m_sTrailName[i] + "-" + m_sTrailVal[i] + "  ";
  }
  *title = t;
}
