// The selection dialog: the person's active selection documents switched on and off with their
// values (ACTSEL, parsel), and the run that collects the objects they find with their styles.
#include "hesmok/DialSel.h"

#include <functional>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#include "DialLayout.h"
#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/DialSelStyle.h"
#include "hesmok/DialVar.h"
#include "hesmok/Hesmok.h"
#include "hesmok/Refer.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "ui/CWinApp.h"

namespace {

// Closes and deletes a recordset and clears the caller's own pointer, which comes in by reference.
// A second call on the same member does nothing, so an early way out can free a set that FreeAll
// meets again later.
template <class T>
void FreeSet(T*& set) {
  if (!set) return;
  if (set->IsOpen()) set->Close();
  delete set;
  set = nullptr;
}

CString TrimmedRight(CString text) {
  text.TrimRight();
  return text;
}

// A bound value of a result column as a number with a decimal point or comma (0 without the column
// or for a text that starts with no number). Read for every row of a selection: no copies.
double BoundNumber(const CString* value) {
  if (!value) return 0;
  const std::string_view text = value->view();
  const char* s = text.data();
  const char* end = s + text.size();
  while (s < end && (*s == ' ' || *s == '\t')) ++s;
  // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over here;
  // a minus sign it reads itself.
  if (s < end && *s == '+') ++s;
  // A whole number (the squares are) is read as one: the same value the reading as a real gives.
  long long whole = 0;
  const auto [wholeStop, wholeError] = std::from_chars(s, end, whole);
  // Only a text that is a whole number to its last character returns here. "12.5" stops at the
  // point and goes on to the reading below, and so does "-0", which as a whole number would lose
  // its sign.
  if (wholeError == std::errc() && wholeStop == end && !(whole == 0 && *s == '-')) return static_cast<double>(whole);
  double number = 0;
  const auto [stop, error] = std::from_chars(s, end, number);
  if (error != std::errc()) return 0;
  // A decimal comma: the text read as atofP reads it.
  if (stop < end && *stop == ',') return atofP(*value);
  return number;
}

// A bound value as a whole number, as atol reads it.
long BoundWhole(const CString* value) {
  if (!value) return 0;
  const std::string_view text = value->view();
  const char* s = text.data();
  const char* end = s + text.size();
  while (s < end && (*s == ' ' || *s == '\t')) ++s;
  if (s < end && *s == '+') ++s;
  long number = 0;
  const auto [stop, error] = std::from_chars(s, end, number);
  (void)stop;
  // Text after the number is ignored: "12 m" gives 12. A text without a number, or a number too
  // large for long, gives 0.
  return error == std::errc() ? number : 0;
}

// Appends the values to the caller's array at once: it grows once, not every few rows.
template <class T, class V>
void AppendAll(CArray<T, T>* array, const std::vector<V>& values) {
  // A null array is passed over. New values go behind those already there, so the results of
  // several documents add up in the same array.
  if (!array || values.empty()) return;
  const INT_PTR at = array->GetSize();
  array->SetSize(at + static_cast<INT_PTR>(values.size()));
  std::copy(values.begin(), values.end(), array->GetData() + at);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialSel, CDialog)
ON_BN_CLICKED(IDC_HM_SEL_ADD, OnAdd)
ON_LBN_DBLCLK(IDC_HM_SEL_DOCS, OnAdd)
ON_BN_CLICKED(IDC_HM_SEL_RUN, OnRun)
ON_BN_CLICKED(IDC_HM_SEL_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_HM_SEL_CLEAR, OnClearAll)
ON_BN_CLICKED(IDC_HM_SEL_STYLES, OnStyles)
ON_LBN_SELCHANGE(IDC_HM_SEL_ACTIVE, OnSelchangeActiveList)
ON_BN_CLICKED(IDC_HM_SEL_GOTO, OnGoToCheck)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDialSel::CDialSel(CWnd* pParent) : CDialog(IDD, pParent) {
  HesmokLoaded();  // its template
}

CDialSel::~CDialSel() {
  // A way out that left a recordset open (an exception) frees it here.
  FreeAll();
}

void CDialSel::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HM_SEL_GOTO, m_chkGoTo);
  DDX_Control(pDX, IDC_HM_SEL_FRAME_DOCS, m_frameDocs);
  DDX_Control(pDX, IDC_HM_SEL_FRAME_ACTIVE, m_frameActive);
  DDX_Control(pDX, IDC_HM_SEL_ADD, m_btnAdd);
  DDX_Control(pDX, IDC_HM_SEL_RUN, m_btnRun);
  DDX_Control(pDX, IDC_HM_SEL_CLEAR, m_btnClear);
  DDX_Control(pDX, IDC_HM_SEL_STYLES, m_btnStyles);
  DDX_Control(pDX, IDC_HM_SEL_REMOVE, m_btnRemove);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_HM_SEL_ACTIVE, m_lstActive);
  DDX_Control(pDX, IDC_HM_SEL_DOCS, m_lstDocs);
}

void CDialSel::FreeAll() {
  FreeSet(m_pResult);
  FreeSet(m_pDocs);
  FreeSet(m_pActive);
  FreeSet(m_pParams);
  FreeSet(m_pStyleRows);
  FreeSet(m_pVars);
  FreeSet(m_pLists);
  delete[] m_pStyleTable;
  m_pStyleTable = m_pStyleCur = nullptr;
}

// The recordset members are null after this, so a caller has to return without using them again.
void CDialSel::Finish(int result) {
  FreeAll();
  EndDialog(result);
}

bool CDialSel::HasGoToColumn() const {
  return m_pDocs && m_pDocs->m_has[6];
}

// Takes one of three ways. Immediate mode reads a pair's saved values and ends at once;
// interactive mode fills the lists and stays open; otherwise the selection runs with the saved
// values and the dialog ends with its result.
BOOL CDialSel::OnInitDialog() {
  CDialog::OnInitDialog();
  CWaitCursor wait;
  // The size the controls are laid out for, when no size came before.
  if (m_lastCx == 0 && m_lastCy == 0) {
    CRect client;
    GetClientRect(&client);
    m_lastCx = client.Width();
    m_lastCy = client.Height();
  }
  m_strIni = "./rizire.ini";
  m_strSection = "SETUP";
  const int right = static_cast<int>(GetPrivateProfileInt(m_strSection, "DialSelRight", 0, m_strIni));
  const int bottom = static_cast<int>(GetPrivateProfileInt(m_strSection, "DialSelBottom", 0, m_strIni));
  // The saved numbers are client sizes, as ArrangeControls writes them, so the window grows by the
  // difference: 600 saved against 500 now moves the right edge by 100. m_layoutOn is set first so
  // that the OnSize that follows moves the controls too.
  if (right && bottom) {
    m_layoutOn = 1;
    CRect r;
    GetWindowRect(&r);
    r.right += right - m_lastCx;
    r.bottom += bottom - m_lastCy;
    MoveWindow(&r, TRUE);
  }
  m_btnRemove.EnableWindow(FALSE);
  m_btnStyles.EnableWindow(FALSE);
  m_btnClear.EnableWindow(FALSE);
  m_person = static_cast<int>(GetPrivateProfileInt("MarnShort", "PERSON", 1, "./mnevo.ini"));
  if ((m_immediateMode || (m_interactive == 0 && m_pairMode)) && !PreparePair()) {
    Finish(IDCANCEL);
    return TRUE;
  }
  m_adding = 0;
  if (m_immediateMode) {
    Finish(ReadPairValues() ? IDOK : IDCANCEL);
    return TRUE;
  }
  if (m_interactive == 1 && !ReadDocumentList()) {
    Finish(IDCANCEL);
    return TRUE;
  }
  // The methods that read and write parameter records walk m_pParamCur forward; this keeps the
  // first record to return to.
  m_pParamStart = m_pParamCur;
  if (!OpenDocuments()) {
    Finish(IDCANCEL);
    return TRUE;
  }
  int rows = 0;
  // Counts just to learn whether there is a document. The set is left behind the counted rows, so
  // its later readers requery before they walk it.
  for (; !m_pDocs->IsEOF() && rows < kMaxCodes; m_pDocs->MoveNext()) ++rows;
  if (rows == 0) {
    Finish(IDCANCEL);
    return TRUE;
  }
  if (m_interactive == 1) {
    if (HasGoToColumn()) {
      m_chkGoTo.ShowWindow(SW_SHOW);
      m_chkGoTo.EnableWindow(FALSE);
    } else {
      // The active list takes the room of the hidden box.
      m_chkGoTo.ShowWindow(SW_HIDE);
      CRect dialog, list, docs, add, box;
      GetClientRect(&dialog);
      m_lstActive.GetClientRect(&list);
      m_lstDocs.GetClientRect(&docs);
      m_btnAdd.GetClientRect(&add);
      m_chkGoTo.GetClientRect(&box);
      m_lstActive.SetWindowPos(nullptr, (dialog.Width() - list.Width()) / 2,
                               docs.Height() + add.Height() + 90, list.Width(), list.Height() + box.Height(),
                               SWP_SHOWWINDOW);
    }
  }
  // OpenActive has already ended the dialog when it fails.
  if (!OpenActive()) return TRUE;
  if (m_interactive == 1) {
    FillLists();
    m_layoutOn = 1;
    return TRUE;
  }
  if (m_pairMode && !ActivatePair()) {
    Finish(IDCANCEL);
    return TRUE;
  }
  if (RunSelection())
    Finish(IDOK);
  else
    Finish(IDCANCEL);
  return TRUE;
}

// Gives false only when the list's set does not open. "0", an empty setting or a text such as
// "12x" gives true with no codes, and OpenDocuments then filters by DSELECT alone.
bool CDialSel::ReadDocumentList() {
  m_strDocList.Empty();
  m_listCount = 0;
  CString list;
  GetKeyValue(-1, "", "LDSEL", CString("0"), list);
  list.Trim();
  if (list == "0") return true;
  // The list's number reaches the filter only as a whole number.
  char* rest = nullptr;
  const long number = std::strtol(list, &rest, 10);
  if (list.IsEmpty() || !rest || *rest) return true;
  m_pLists = new CRECLIST(m_dbCity);
  m_pLists->m_strFilter.Format("LISTDOC=%ld", number);
  m_pLists->m_strSort = "NUMDOC";
  if (m_pLists->OpenNet("", 4, "", 2) != 1) {
    FreeSet(m_pLists);
    return false;
  }
  for (; !m_pLists->IsEOF() && m_listCount < kMaxCodes; m_pLists->MoveNext()) {
    m_listCodes[m_listCount++] = m_pLists->m_CODDOC;
    CString code;
    code.Format("%d", m_pLists->m_CODDOC);
    if (!m_strDocList.IsEmpty()) m_strDocList += ",";
    m_strDocList += code;
  }
  FreeSet(m_pLists);
  return true;
}

// With a list of codes no sort is set, since FillLists follows the list's order itself. A list
// without rows leaves m_strDocList empty and so counts as no list.
bool CDialSel::OpenDocuments() {
  m_pDocs = new CRECDESCR(m_dbCity);
  if (!m_strDocList.IsEmpty()) {
    m_pDocs->m_strFilter = "DSELECT<>0 AND CODDOC IN(" + m_strDocList + ")";
  } else {
    m_pDocs->m_strFilter = "DSELECT<>0";
    m_pDocs->m_strSort = "CODDOC";
  }
  if (m_pDocs->OpenNet("", 4, "", 2) != 1) {
    FreeSet(m_pDocs);
    return false;
  }
  return true;
}

// Rebuilds both list boxes and the code arrays beside them: row n of m_lstDocs stands for
// m_docCodes[n], row i of m_lstActive for m_activeCodes[i]. The handlers find a document by its
// row, so the boxes must keep the order of adding.
void CDialSel::FillLists() {
  m_lstDocs.ResetContent();
  int n = 0;
  m_pDocs->RequeryNet();
  if (m_listCount == 0) {
    for (; !m_pDocs->IsEOF() && n < kMaxCodes; m_pDocs->MoveNext()) {
      m_lstDocs.AddString(m_pDocs->m_NAMEDOC);
      m_docCodes[n++] = m_pDocs->m_CODDOC;
    }
  } else {
    for (int i = 0; i < m_listCount && n < kMaxCodes; ++i) {
      // A listed code may stand anywhere in the set, so each search starts from the top; one that
      // is not there takes no row, and n then runs behind i.
      if (i > 0) m_pDocs->RequeryNet();
      for (; !m_pDocs->IsEOF(); m_pDocs->MoveNext())
        if (m_pDocs->m_CODDOC == m_listCodes[i]) {
          m_lstDocs.AddString(m_pDocs->m_NAMEDOC);
          m_docCodes[n++] = m_pDocs->m_CODDOC;
          break;
        }
    }
  }
  m_lstDocs.SetCurSel(-1);
  m_pActive->m_strFilter.Format("person=%d ", m_person);
  m_pActive->RequeryNet();
  m_lstActive.ResetContent();
  m_goToBlocked = 0;
  std::vector<int> codes;
  for (; !m_pActive->IsEOF() && int(codes.size()) < kMaxCodes; m_pActive->MoveNext())
    codes.push_back(m_pActive->m_coddoc);
  for (int i = 0; i < int(codes.size()); ++i) {
    // An active code with no document gets an empty name but still a row, which keeps rows and
    // m_activeCodes in step.
    m_lstActive.AddString(GetDocName(codes[i]));
    m_activeCodes[i] = codes[i];
  }
  m_lstActive.SetCurSel(-1);
  if (m_lstActive.GetCount() > 0) {
    m_lstActive.EnableWindow(TRUE);
    m_btnClear.EnableWindow(TRUE);
  } else {
    m_lstActive.EnableWindow(FALSE);
  }
}

CString CDialSel::GetDocName(int code) {
  m_pDocs->RequeryNet();
  for (; !m_pDocs->IsEOF(); m_pDocs->MoveNext())
    if (m_pDocs->m_CODDOC == code) return TrimmedRight(m_pDocs->m_NAMEDOC);
  return CString();
}

// Also sets m_strDocName and leaves m_pDocs on the found row. The 0 for an unknown code could also
// be a stored kind, so FindActiveOfKind tells the two apart by IsEOF.
BYTE CDialSel::GetDocKind(int code) {
  m_pDocs->RequeryNet();
  for (; !m_pDocs->IsEOF(); m_pDocs->MoveNext())
    if (m_pDocs->m_CODDOC == code) {
      m_strDocName = TrimmedRight(m_pDocs->m_NAMEDOC);
      return m_pDocs->m_VIDOBJ;
    }
  return 0;
}

// Loads the query and name of m_curDoc and leaves m_pDocs on its row, where UpdateGoToBox and
// OnAdd read m_ISGOTOSEL. A document with an empty query is reported just like a missing one.
bool CDialSel::FindDocument() {
  m_pDocs->RequeryNet();
  for (; !m_pDocs->IsEOF(); m_pDocs->MoveNext())
    if (m_pDocs->m_CODDOC == m_curDoc) {
      m_strQuery = TrimmedRight(m_pDocs->m_QUERYDATA);
      m_strDocName = m_pDocs->m_NAMEDOC;
      if (!m_strQuery.IsEmpty()) return true;
      break;
    }
  m_strMessage.Format(HesmokString(IDS_HM_NO_SELECTION_DOC), m_curDoc);
  AfxMessageBox(m_strMessage + ", DSELECT=1", MB_ICONEXCLAMATION);
  return false;
}

// Keeps the box disabled as soon as one active document has m_ISGOTOSEL 0. It overwrites m_curDoc
// with the active codes, so a caller that needs its own document afterwards must set it again.
bool CDialSel::UpdateGoToBox() {
  int count = 0;
  int codes[kMaxActive] = {};
  ReadActiveCodes(count, codes);
  if (count == 0) {
    m_chkGoTo.EnableWindow(FALSE);
    m_chkGoTo.SetCheck(0);
    m_goTo = 0;
    return true;
  }
  m_goToBlocked = 0;
  for (int i = 0; i < count; ++i) {
    m_curDoc = codes[i];
    if (!FindDocument()) return false;
    if (!HasGoToColumn()) continue;
    if (m_pDocs->m_ISGOTOSEL == 0) {
      // One refusal holds for the rest of the loop: with values 1, 0, 1 the first enables the box,
      // the second disables it and the third no longer enables it.
      m_goToBlocked = 1;
      m_goTo = 0;
      m_chkGoTo.EnableWindow(FALSE);
      m_chkGoTo.SetCheck(0);
    } else if (!m_goToBlocked) {
      m_chkGoTo.EnableWindow(TRUE);
      m_chkGoTo.SetCheck(0);
    }
  }
  return true;
}

// ---- The person's active selections and saved values

bool CDialSel::OpenActive() {
  // Opened without a filter; the readers set one and requery. On failure this method ends the
  // dialog itself, so a caller just returns.
  m_pActive = new CRECACTSEL(m_dbNet);
  if (m_pActive->OpenNet("", 0, "", static_cast<UINT>(-1)) == 1) return true;
  FreeSet(m_pActive);
  Finish(IDCANCEL);
  return false;
}

bool CDialSel::ReadActiveCodes(int& count, int* codes) {
  m_pActive->m_strFilter.Format("person=%d ", m_person);
  m_pActive->RequeryNet();
  count = 0;
  for (; !m_pActive->IsEOF() && count < kMaxActive; m_pActive->MoveNext())
    codes[count++] = m_pActive->m_coddoc;
  return true;
}

// Returns the code of the person's active document that has the same kind as m_curDoc, or 0.
// Activate uses it to let the new document take the old one's place.
int CDialSel::FindActiveOfKind() {
  m_curKind = GetDocKind(m_curDoc);
  // A code that is no selection document has no kind: it replaces nothing.
  if (m_pDocs->IsEOF()) return 0;
  std::vector<int> codes;
  m_pActive->m_strFilter.Format("person=%d ", m_person);
  m_pActive->RequeryNet();
  for (; !m_pActive->IsEOF(); m_pActive->MoveNext()) codes.push_back(m_pActive->m_coddoc);
  const BYTE kind = m_curKind;
  const CString name = m_strDocName;
  int found = 0;
  for (int code : codes) {
    // A code that is no selection document has no kind and never matches.
    m_pDocs->RequeryNet();
    for (; !m_pDocs->IsEOF(); m_pDocs->MoveNext())
      if (m_pDocs->m_CODDOC == code) break;
    if (!m_pDocs->IsEOF() && m_pDocs->m_VIDOBJ == kind) {
      found = code;
      break;
    }
  }
  m_strDocName = name;
  if (!found) {
    m_pActive->m_strFilter.Empty();
    m_pActive->RequeryNet();
  }
  return found;
}

bool CDialSel::AddActive() {
  m_pActive->AddNew();
  m_pActive->m_coddoc = m_curDoc;
  m_pActive->m_person = m_person;
  return m_pActive->UpdateNet(0) == 1;
}

// Having no such row counts as success. After deleting, the set is replaced by a fresh one from
// OpenActive; should that fail, the dialog has ended and m_pActive is null.
bool CDialSel::DeleteActive() {
  m_pActive->m_strFilter.Format("coddoc=%d AND person=%d", m_curDoc, m_person);
  m_pActive->RequeryNet();
  if (m_pActive->IsEOF()) {
    m_pActive->m_strFilter.Empty();
    m_pActive->RequeryNet();
    return true;
  }
  bool ok = true;
  // DeleteNet stands before ok so that the remaining rows are still tried after one fails.
  for (; !m_pActive->IsEOF(); m_pActive->MoveNext()) ok = m_pActive->DeleteNet() == 1 && ok;
  FreeSet(m_pActive);
  return OpenActive() && ok;
}

// A transaction already running is joined, not nested: ActivatePair opens one, and the Activate
// calls inside it leave commit and rollback to it. On a base that cannot transact, the writes run
// without one.
bool CDialSel::InOneTransaction(const std::function<bool()>& writes) {
  // The rows of a change go together: a failure on the way leaves the person's selections as they
  // were, and the active set shows them again.
  const bool own = m_dbNet->CanTransact() && !m_dbNet->IsInTransaction() && m_dbNet->BeginTrans();
  bool ok = writes();
  if (own) {
    if (ok)
      ok = m_dbNet->CommitTrans() != FALSE;
    else
      m_dbNet->Rollback();
  }
  if (!ok && m_pActive) {
    // A failed UpdateNet can leave an AddNew open, which has to be dropped before the requery.
    if (m_pActive->GetEditMode() != CRecordset::noMode) m_pActive->CancelUpdate();
    m_pActive->m_strFilter.Empty();
    m_pActive->RequeryNet();
  }
  return ok;
}

// index is a row of the active list. The box is updated only after the deletions went through, so
// it is judged by the remaining active rows.
bool CDialSel::DeactivateAt(int index) {
  if (index < 0 || index >= kMaxCodes) return false;
  m_curDoc = m_activeCodes[index];
  return InOneTransaction([this] { return DeleteParams() && DeleteActive(); }) && UpdateGoToBox();
}

bool CDialSel::DeleteParams() {
  m_pParams = new CRECPARSEL(m_dbNet);
  m_pParams->m_strFilter.Format("coddoc=%d AND person=%d", m_curDoc, m_person);
  if (m_pParams->OpenNet("", 0, "", static_cast<UINT>(-1)) != 1) {
    FreeSet(m_pParams);
    return false;
  }
  bool ok = true;
  for (; !m_pParams->IsEOF(); m_pParams->MoveNext()) ok = m_pParams->DeleteNet() == 1 && ok;
  FreeSet(m_pParams);
  return ok;
}

// Reads the saved values of m_curDoc in one of two forms. Interactively they go into the caller's
// records, and m_pParamCur ends behind the last one; otherwise they go into m_paramValues for the
// query.
bool CDialSel::ReadParams() {
  m_pParamCur = m_pParamStart;
  m_pParams = new CRECPARSEL(m_dbNet);
  m_pParams->m_strFilter.Format("coddoc=%d AND person=%d", m_curDoc, m_person);
  // In the order of the values, whatever order the base keeps its rows in.
  m_pParams->m_strSort = "numvar";
  if (m_pParams->OpenNet("", 4, "", 2) != 1) {
    FreeSet(m_pParams);
    return false;
  }
  m_paramCount = 0;
  // The records hold 8 values, a silent run 10: further rows are left out.
  const int limit = m_interactive == 1 ? kMaxParamRecords : kMaxSilentValues;
  for (; !m_pParams->IsEOF() && m_paramCount < limit; m_pParams->MoveNext()) {
    if (m_interactive == 1) {
      if (m_pParamCur) {
        // For showing, a saved valquery is preferred; a null or empty one falls back to valvar,
        // the value a silent run takes.
        const bool noKey = m_pParams->IsFieldNull(&m_pParams->m_valquery) || m_pParams->m_valquery.IsEmpty();
        m_pParamCur->paramText = noKey ? m_pParams->m_valvar : m_pParams->m_valquery;
        ++m_pParamCur;
      }
    } else {
      m_paramValues[m_paramCount] = m_pParams->m_valvar;
    }
    ++m_paramCount;
  }
  FreeSet(m_pParams);
  return true;
}

// Adds one row per record from m_pParamCur on, so the cursor must stand on the first record. The
// document's old rows must be gone already; Activate deletes them first.
bool CDialSel::WriteParams() {
  m_pParams = new CRECPARSEL(m_dbNet);
  m_pParams->m_strFilter.Format("coddoc=%d AND person=%d", m_curDoc, m_person);
  if (m_pParams->OpenNet("", 0, "", static_cast<UINT>(-1)) != 1) {
    FreeSet(m_pParams);
    return false;
  }
  bool ok = true;
  for (int i = 0; i < m_paramCount && i < kMaxParamRecords && m_pParamCur; ++i) {
    m_pParams->AddNew();
    m_pParams->m_person = m_person;
    m_pParams->m_coddoc = m_curDoc;
    m_pParams->m_valvar = m_pParamCur->paramText;
    // The key is cut to 40 characters; an empty one is stored as null, which ReadParams takes as
    // no key.
    if (!m_pParamCur->paramKey.IsEmpty())
      m_pParams->m_valquery = m_pParamCur->paramKey.Left(40);
    else
      m_pParams->SetFieldNull(&m_pParams->m_valquery);
    ++m_pParamCur;
    m_pParams->m_numvar = static_cast<BYTE>(i + 1);
    ok = m_pParams->UpdateNet(0) == 1 && ok;
  }
  FreeSet(m_pParams);
  return ok;
}

// Fills paramName alone, in NUMVAR order, to stand beside the texts ReadParams stored in numvar
// order. m_pParamCur must be on the first record.
bool CDialSel::ReadParamNames() {
  m_pVars = new CRECVARIABLE(m_dbCity);
  m_pVars->m_strFilter.Format("CODDOC=%d", m_curDoc);
  m_pVars->m_strSort = "NUMVAR";
  if (m_pVars->OpenNet("", 4, "", 2) != 1) {
    FreeSet(m_pVars);
    return false;
  }
  for (int i = 0; !m_pVars->IsEOF() && i < kMaxParamRecords && m_pParamCur; m_pVars->MoveNext(), ++i) {
    m_pParamCur->paramName = TrimmedRight(m_pVars->m_NAMEVAR);
    ++m_pParamCur;
  }
  FreeSet(m_pVars);
  return true;
}

bool CDialSel::ClearPersonSelections() {
  // The saved values and the active selections go together or not at all.
  return InOneTransaction([this] {
    CString condition;
    condition.Format("actsel.PERSON=%d", m_person);
    // The saved values are found through their actsel rows, so they must be deleted before those
    // rows: the other way round the join would match nothing.
    if (m_dbNet->ExecuteJoinDelete(
            "parsel",
            "parsel INNER JOIN actsel ON (parsel.CODDOC = actsel.CODDOC) AND (parsel.PERSON = actsel.PERSON)",
            condition) != 1)
      return false;
    CString sql;
    sql.Format("DELETE * FROM ACTSEL WHERE actsel.PERSON=%d", m_person);
    return m_dbNet->ExecuteSQLNet(sql) == 1;
  });
}

// Makes m_curDoc active with the values in the records. If 9 is active and 12 of the same kind
// comes, old rows of 12 go first, then those of 9, and then 12 is added. m_pParamCur must stand on
// the first record and is put back there at the end.
bool CDialSel::Activate() {
  // The old rows go and the new ones come in one transaction.
  const bool ok = InOneTransaction([this] {
    bool done = DeleteParams() && DeleteActive();
    if (done) {
      const int doc = m_curDoc;
      // DeleteParams and DeleteActive work on m_curDoc, so it stands for the replaced document
      // meanwhile and is restored even when a deletion fails.
      m_curDoc = FindActiveOfKind();
      if (m_curDoc) done = DeleteParams() && DeleteActive();
      m_curDoc = doc;
    }
    if (done) done = AddActive();
    if (done && m_paramCount) done = WriteParams();
    return done;
  });
  m_pParamCur = m_pParamStart;
  return ok;
}

// Gets the values through CDialVar and keeps its recordset in m_pResult, or drops it when a
// document is being added. True with m_skipDoc set means the document is passed over; false means
// no values were taken. FindDocument must have set m_strQuery, and m_pVars must be open.
bool CDialSel::RunParamDialog(bool fromAdd) {
  CDialVar dlg;
  dlg.m_pRecVar = m_pVars;
  dlg.m_nCodDoc = m_curDoc;
  dlg.m_strTitle = m_strDocName;
  dlg.m_strQuery = m_strQuery;
  dlg.m_pDbQuery = m_dbNet;
  dlg.m_pDbList = m_dbNet;
  dlg.m_pDbDoc = m_dbDoc;
  dlg.m_strIniFile = "./Fasq.ini";
  dlg.m_bSelMode = 1;
  // A document being added tells an empty result; a run passes over it.
  dlg.m_bReportEmptySel = fromAdd ? 1 : 0;
  for (int k = 0; k < 4; ++k) dlg.m_arrSelSquares[k] = m_sheetRange[k];
  // Square numbers become edges, the upper one taking the start of the next square: squares 3 to 5
  // of size 100 give 300 and 600.
  dlg.m_arrSelCoord[0] = long(m_sheetRange[0]) * m_sheetRange[4];
  dlg.m_arrSelCoord[1] = long(m_sheetRange[1] + 1) * m_sheetRange[4];
  dlg.m_arrSelCoord[2] = long(m_sheetRange[2]) * m_sheetRange[5];
  dlg.m_arrSelCoord[3] = long(m_sheetRange[3] + 1) * m_sheetRange[5];
  for (;;) {
    dlg.m_bAsk = m_interactive == 1 ? 1 : 0;
    if (!dlg.m_bAsk)
      for (int i = 0; i < m_paramCount && i < CDialVar::kPlaces; ++i) dlg.m_arrValue[i] = m_paramValues[i];
    if (dlg.DoModal() == IDOK) {
      // The values as the query took them, and the shown text of a list's choice beside.
      m_extraValue = 0;
      m_paramCount = std::min(dlg.m_nParams + (dlg.m_bPersonParam ? 1 : 0), int(kMaxSilentValues));
      ParQ* record = m_pParamCur;
      for (int i = 0; i < m_paramCount; ++i) {
        m_paramValues[i] = dlg.m_arrValue[i];
        if (record && i < kMaxParamRecords) {
          record->paramName = dlg.m_arrName[i];
          record->paramText = dlg.m_arrValue[i];
          record->paramKey = dlg.m_arrListText[i];
          ++record;
        }
      }
      FreeSet(m_pResult);
      m_pResult = dlg.m_pRecData;
      // Ownership passes to m_pResult, which FreeSet closes later, so the dialog object must not
      // keep the pointer.
      dlg.m_pRecData = nullptr;
      if (fromAdd) FreeSet(m_pResult);
      return true;
    }
    if (m_interactive == 0 && dlg.m_nFound == 0) {
      m_skipDoc = 1;
      return true;
    }
    if (dlg.m_nFound == 0 && dlg.m_nRepeat == 0) return false;
    // Reached when m_nFound or m_nRepeat is not 0: the next pass asks the person for the values.
    m_interactive = 1;
  }
}

// ---- Path, trace and local selection

bool CDialSel::PreparePair() {
  // Fills m_pairCodes from a configured list: places 0 and 1 are pair A, 2 and 3 pair B. The mode
  // picks the setting's key, and variant 2 reads that key with a C added, as LDTRACESHOWC.
  static const int kStart[4] = {53, 54, 55, 56};
  for (int k = 0; k < 4; ++k) m_pairCodes[k] = kStart[k];
  const char* key = "LDPATHSHOW";
  CString def1 = "25", def2 = "26";
  auto is = [this](int mode) { return m_pairMode == mode || m_immediateMode == mode; };
  if (is(2)) {
    key = "LDTRACESHOW";
    def1 = "27";
    def2.Empty();
  }
  if (is(3)) {
    key = "LDLOCSEL";
    def1 = "77";
    def2.Empty();
  }
  CString first, second;
  GetKeyValue(-1, "", key, def1, first);
  first.Trim();
  if (m_variant == 2) {
    GetKeyValue(-1, "", CString(key) + "C", def2, second);
    second.Trim();
  }
  // The list's number reaches the filter only as a whole number; anything else names no list.
  const CString list = m_variant == 2 ? second : first;
  char* rest = nullptr;
  const long number = std::strtol(list, &rest, 10);
  if (list.IsEmpty() || !rest || *rest) return false;
  m_pLists = new CRECLIST(m_dbCity);
  m_pLists->m_strFilter.Format("LISTDOC=%ld", number);
  m_pLists->m_strSort = "NUMDOC";
  if (m_pLists->OpenNet("", 4, "", 2) != 1) {
    FreeSet(m_pLists);
    return false;
  }
  // Variant 1 fills pair A, then pair B; variant 2 fills pair B. Further rows are left out.
  m_pairRows = 0;
  // With variant 2 and five rows, the first two go to places 2 and 3 and the rest are not read;
  // m_pairRows is then 2.
  for (int k = m_variant == 2 ? 2 : 0; !m_pLists->IsEOF() && k < 4; m_pLists->MoveNext(), ++k) {
    m_pairCodes[k] = m_pLists->m_CODDOC;
    ++m_pairRows;
  }
  FreeSet(m_pLists);
  if (m_pairRows == 0 && (is(2) || is(3))) {
    CString text;
    text.Format(HesmokString(IDS_HM_NO_LIST_ROWS), static_cast<const char*>(first));
    AfxMessageBox(text, MB_ICONSTOP);
    return false;
  }
  // A path's empty list fills no pair: the starting codes are no documents of it.
  return m_pairRows > 0;
}

// Gives the place in m_pairCodes where the pair to store begins. In local selection with variant
// 1, two rows give 0 and four give 2.
int CDialSel::PairStart() const {
  if (m_variant == 2) return 2;
  // The pair the list filled is stored: variant 1 fills pair A first, and pair B only from its
  // third row on, which the local selection's pair then is.
  if (m_pairMode == 3 && !m_immediateMode) return m_pairRows >= 3 ? 2 : 0;
  return 0;
}

// Takes the first saved value the set gives for each document of the pair. A document without one
// leaves its value 0; only when both have none, or the set does not open, is the result false.
bool CDialSel::ReadPairValues() {
  m_value1 = m_value2 = 0;
  const int start = m_variant == 1 ? 0 : 2;
  m_pParams = new CRECPARSEL(m_dbNet);
  m_pParams->m_strFilter.Format("coddoc=%d AND person=%d", m_pairCodes[start], m_person);
  if (m_pParams->OpenNet("", 4, "", 2) != 1) {
    FreeSet(m_pParams);
    return false;
  }
  m_paramCount = 0;
  bool found = false;
  if (!m_pParams->IsEOF()) {
    m_value1 = std::atoi(m_pParams->m_valvar);
    found = true;
  }
  m_pParams->m_strFilter.Format("coddoc=%d AND person=%d", m_pairCodes[start + 1], m_person);
  m_pParams->RequeryNet();
  if (!m_pParams->IsEOF()) {
    m_value2 = std::atoi(m_pParams->m_valvar);
    found = true;
  }
  FreeSet(m_pParams);
  return found;
}

// Stores m_number, with m_strText as its key, for both documents, carried by the caller's first
// record; without records it fails. Activate drops an active document of the same kind, so both
// stay active only if their kinds differ.
bool CDialSel::ActivatePair() {
  if (!m_pParamStart) m_pParamStart = m_pParamCur;
  if (!m_pParamStart) return false;
  const int start = PairStart();
  // Both documents of the pair take the value together, or neither does.
  const bool ok = InOneTransaction([this, start] {
    for (int k = 0; k < 2; ++k) {
      m_curDoc = m_pairCodes[start + k];
      m_paramCount = 1;
      m_pParamCur = m_pParamStart;
      m_pParamCur->paramKey = m_strText;
      m_pParamCur->paramText.Format("%d", m_number);
      if (!Activate()) return false;
    }
    return true;
  });
  m_pParamCur = m_pParamStart;
  return ok;
}

// ---- The run

bool CDialSel::RunSelection() {
  // Takes each active document in turn: query loaded, saved values read, query run through
  // RunParamDialog, rows collected. No active document is success with nothing collected. After a
  // failure the caller's Finish frees the sets still open.
  int codes[kMaxActive] = {};
  ReadActiveCodes(m_activeCount, codes);
  if (m_activeCount == 0) {
    FreeSet(m_pDocs);
    FreeSet(m_pActive);
    return true;
  }
  m_pStyleRows = new CRECDESSEL(m_dbCity);
  m_pStyleRows->m_strFilter.Format("coddoc=%d", codes[0]);
  if (m_pStyleRows->OpenNet("", 4, "", 2) != 1) {
    FreeSet(m_pStyleRows);
    return false;
  }
  delete[] m_pStyleTable;
  m_pStyleTable = m_pStyleCur = new SelStyleEntry[m_styleCapacity];
  LoadStyleTable();
  m_pVars = new CRECVARIABLE(m_dbCity);
  m_pVars->m_strFilter.Format("CODDOC=%d", codes[0]);
  m_pVars->m_strSort = "NUMVAR";
  if (m_pVars->OpenNet("", 4, "", static_cast<UINT>(-1)) != 1) {
    FreeSet(m_pVars);
    FreeSet(m_pStyleRows);
    return false;
  }
  // Reset once for the run and not per document, so the box covers the rows of the whole run.
  m_minX = m_maxX = m_minY = m_maxY = 0;
  m_boxSet = false;
  for (int i = 0; i < m_activeCount; ++i) {
    m_skipDoc = 0;
    m_curDoc = codes[i];
    if (i > 0) {
      m_pStyleRows->m_strFilter.Format("coddoc=%d", m_curDoc);
      m_pStyleRows->RequeryNet();
      LoadStyleTable();
    }
    // The order matters: FindDocument sets the query and ReadParams the values that RunParamDialog
    // hands over.
    if (!FindDocument() || !ReadParams() || !RunParamDialog(false)) {
      FreeSet(m_pStyleRows);
      return false;
    }
    if (m_skipDoc) continue;
    CollectObjects(i);
  }
  FreeSet(m_pVars);
  FreeSet(m_pDocs);
  FreeSet(m_pActive);
  FreeSet(m_pStyleRows);
  delete[] m_pStyleTable;
  m_pStyleTable = m_pStyleCur = nullptr;
  return true;
}

// Starts from the set's current row, so the caller has to open or requery it first. Rows beyond
// m_styleCapacity are left out, and a style keeps its low byte: 258 becomes 2.
bool CDialSel::LoadStyleTable() {
  m_styleCount = 0;
  m_pStyleCur = m_pStyleTable;
  for (; m_pStyleRows && !m_pStyleRows->IsEOF() && m_styleCount < m_styleCapacity; m_pStyleRows->MoveNext()) {
    m_pStyleCur->code = m_pStyleRows->m_CODDOC;
    m_pStyleCur->value = m_pStyleRows->m_VALSELECT;
    m_pStyleCur->style = static_cast<BYTE>(m_pStyleRows->m_DSELECT & 0xFF);
    ++m_styleCount;
    ++m_pStyleCur;
  }
  m_pStyleCur = m_pStyleTable;
  return true;
}

// Without style rows the style is 1; with rows, a value that none of them has gets 255. In a table
// of 1 with 3 and 2 with 5, the value 2 gives 5 and 7 gives 255. The first match wins.
void CDialSel::LookupStyle(BYTE value, BYTE& style) {
  if (m_styleCount == 0) {
    style = 1;
    return;
  }
  style = 255;
  for (int i = 0; i < m_styleCount; ++i)
    if (m_pStyleTable[i].value == value) {
      style = m_pStyleTable[i].style;
      break;
    }
  m_pStyleCur = m_pStyleTable;
}

// Turns the rows of m_pResult into entries of the caller's arrays, widens the box where m_goTo
// asks for it, and frees the set. Without a result set it succeeds and adds nothing.
bool CDialSel::CollectObjects(int) {
  m_lastSelect = 0;
  m_lastStyle = 0;
  const BYTE kind = GetDocKind(m_curDoc);
  if (!m_pResult) return true;
  CRUni& r = *m_pResult;
  const bool select = r.FindField("[select]") != 0;
  const bool centre = r.FindField("[XCENTER]") && r.FindField("[YCENTER]");
  const bool squares = !centre && r.FindField("[SQX]") && r.FindField("[SQY]");
  // The columns' values are found once: the set's bound values follow it from row to row.
  const CString* numValue = r.BoundValue(CString("[num]"));
  const CString* selectValue = select ? r.BoundValue(CString("[select]")) : nullptr;
  const CString* xValue = centre || squares ? r.BoundValue(CString(centre ? "[XCENTER]" : "[SQX]")) : nullptr;
  const CString* yValue = centre || squares ? r.BoundValue(CString(centre ? "[YCENTER]" : "[SQY]")) : nullptr;
  // The rows' numbers and styles are gathered here and handed to the caller's arrays at the end.
  std::vector<long> numbers;
  std::vector<BYTE> styles;
  for (; !r.IsEOF(); r.MoveNext()) {
    const long number = BoundWhole(numValue);
    BYTE style = 1;
    if (selectValue) {
      const BYTE v = static_cast<BYTE>(BoundWhole(selectValue));
      // A row with the same value as the one before takes its style without another search of the
      // table.
      if (v == m_lastSelect)
        style = m_lastStyle;
      else
        LookupStyle(v, style);
      m_lastSelect = v;
      m_lastStyle = style;
    }
    numbers.push_back(number);
    styles.push_back(style);
    if (m_goTo && (centre || squares)) {
      m_x = BoundNumber(xValue);
      m_y = BoundNumber(yValue);
      m_boxInSquares = !centre;
      // The first row with coordinates of the whole run starts the box.
      if (!m_boxSet) {
        m_minX = m_maxX = m_x;
        m_minY = m_maxY = m_y;
        m_boxSet = true;
      }
      // Rows at (10, 20) and (30, 5) give a box from 10 to 30 and from 5 to 20.
      if (m_x < m_minX) m_minX = m_x;
      if (m_y < m_minY) m_minY = m_y;
      if (m_x > m_maxX) m_maxX = m_x;
      if (m_y > m_maxY) m_maxY = m_y;
    }
  }
  // One kind per number keeps the three arrays parallel: if they came in with equal lengths, the
  // same index means the same object in each.
  AppendAll(m_pKinds, std::vector<BYTE>(numbers.size(), kind));
  AppendAll(m_pNumbers, numbers);
  AppendAll(m_pStyles, styles);
  FreeSet(m_pResult);
  return true;
}

bool CDialSel::ReadStyles() {
  m_pStyleRows = new CRECDESSEL(m_dbCity);
  m_pStyleRows->m_strFilter.Format("coddoc=%d", m_curDoc);
  m_pStyleRows->m_strSort = "DSELECT";
  if (m_pStyleRows->OpenNet("", 4, "", 2) != 1) {
    FreeSet(m_pStyleRows);
    return false;
  }
  m_styleNameCount = 0;
  for (; !m_pStyleRows->IsEOF() && m_styleNameCount < m_styleCapacity; m_pStyleRows->MoveNext()) {
    m_styleKinds[m_styleNameCount] = static_cast<BYTE>(m_pStyleRows->m_DSELECT & 0xFF);
    m_styleNames[m_styleNameCount] = m_pStyleRows->m_NAMSELECT;
    ++m_styleNameCount;
  }
  // Without rows there is one unnamed state with code 1, the style LookupStyle gives in that case.
  if (m_styleNameCount == 0) {
    m_styleKinds[0] = 1;
    m_styleNames[0].Empty();
    m_styleNameCount = 1;
  }
  FreeSet(m_pStyleRows);
  return true;
}

// ---- Handlers

void CDialSel::OnAdd() {
  // The values are asked for first, and only then is the document stored and shown in the active
  // list, so giving up the input leaves the stored selections as they were.
  const int sel = m_lstDocs.GetCurSel();
  if (sel < 0 || sel >= kMaxCodes) return;
  CWaitCursor wait;
  m_curDoc = m_docCodes[sel];
  if (!FindDocument()) return;
  if (HasGoToColumn() && m_pDocs->m_ISGOTOSEL == 0) m_goTo = 0;
  m_adding = 1;
  m_pVars = new CRECVARIABLE(m_dbCity);
  m_pVars->m_strFilter.Format("CODDOC=%d", m_curDoc);
  m_pVars->m_strSort = "NUMVAR";
  // The parameter input sets its own filter and requeries: the default cursor.
  if (m_pVars->OpenNet("", 4, "", static_cast<UINT>(-1)) != 1) {
    FreeSet(m_pVars);
    return;
  }
  m_pParamCur = m_pParamStart;
  m_paramCount = 0;
  const bool entered = RunParamDialog(true);
  FreeSet(m_pVars);
  if (!entered || m_skipDoc) {
    // Cleared so that the flag does not carry over to the next document.
    m_skipDoc = 0;
    return;
  }
  m_pParamCur = m_pParamStart;
  if (!Activate()) return;
  FillLists();
  if (!UpdateGoToBox()) return;
  // After an addition Cancel simply closes again; removing or clearing sets this to 1, and Cancel
  // then runs the selection.
  m_changed = 0;
}

void CDialSel::OnRun() {
  CWaitCursor wait;
  // Makes ReadParams fill m_paramValues and RunParamDialog pass them on without asking.
  m_interactive = 0;
  if (RunSelection())
    Finish(IDOK);
  else
    Finish(IDCANCEL);
}

void CDialSel::OnOK() {
  OnRun();
}

void CDialSel::OnCancel() {
  // A removal is already stored, so the run is made anyway and the caller gets results that match
  // the remaining selections.
  if (m_changed == 1) {
    OnRun();
    return;
  }
  Finish(IDCANCEL);
}

void CDialSel::OnRemove() {
  const int sel = m_lstActive.GetCurSel();
  if (sel < 0) return;
  m_changed = 1;
  CWaitCursor wait;
  if (!DeactivateAt(sel)) return;
  m_interactive = 1;
  FillLists();
  m_lstActive.SetCurSel(-1);
  m_btnStyles.EnableWindow(FALSE);
}

void CDialSel::OnClearAll() {
  CWaitCursor wait;
  m_changed = 1;
  // Closed before SQL deletes the rows beneath it, and opened again whether or not that worked,
  // since the other handlers need the set.
  FreeSet(m_pActive);
  const bool cleared = ClearPersonSelections();
  if (!OpenActive()) return;
  if (!cleared) return;
  m_interactive = 1;
  FillLists();
  m_lstActive.SetCurSel(-1);
  m_btnRemove.EnableWindow(FALSE);
  m_btnStyles.EnableWindow(FALSE);
  if (HasGoToColumn()) {
    m_chkGoTo.EnableWindow(FALSE);
    m_chkGoTo.SetCheck(0);
    m_goToBlocked = 0;
    m_goTo = 0;
  }
}

void CDialSel::OnSelchangeActiveList() {
  const int sel = m_lstActive.GetCurSel();
  if (sel < 0 || sel >= kMaxCodes) return;
  m_btnRemove.EnableWindow(TRUE);
  m_btnStyles.EnableWindow(TRUE);
  m_curDoc = m_activeCodes[sel];
  FindDocument();
}

// Shows the chosen document's saved values and style states in CDialSelStyle. GetDocKind also
// supplies the name for the caption.
void CDialSel::OnStyles() {
  const int sel = m_lstActive.GetCurSel();
  if (sel < 0 || sel >= kMaxCodes) return;
  m_curDoc = m_activeCodes[sel];
  m_curKind = GetDocKind(m_curDoc);
  m_pParamCur = m_pParamStart;
  if (!ReadParams() || !ReadStyles()) return;
  if (m_paramCount) {
    CWaitCursor wait;
    // ReadParams has moved the cursor behind the last value; the names go into the same records
    // from the first on, and CDialSelStyle is then given the first record.
    m_pParamCur = m_pParamStart;
    ReadParamNames();
    m_pParamCur = m_pParamStart;
  }
  CDialSelStyle styles;
  styles.m_pParams = m_pParamCur;
  styles.m_nParams = std::min(m_paramCount, int(kMaxParamRecords));
  styles.m_byKind = m_curKind;
  styles.m_strCaption = m_strDocName;
  // At most 8 states are handed over; further styles are left out.
  if (m_styleNameCount > 8) m_styleNameCount = 8;
  styles.m_nStates = m_styleNameCount;
  for (int k = 0; k < m_styleNameCount; ++k) {
    styles.m_strStateNames[k] = m_styleNames[k];
    styles.m_byStateCodes[k] = m_styleKinds[k];
  }
  styles.DoModal();
}

void CDialSel::OnGoToCheck() {
  m_goTo = m_chkGoTo.GetCheck() ? 1 : 0;
}

void CDialSel::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // Until the layout is switched on, sizes are just noted, which gives ArrangeControls its
  // starting point.
  if (!m_layoutOn) {
    m_lastCx = cx;
    m_lastCy = cy;
    return;
  }
  ArrangeControls(cx, cy);
}

void CDialSel::ShiftControlEdges(int id, int dRight, int dTop, int dBottom) {
  ShiftDlgControl(this, id, dRight, dTop, dBottom);
}

// Moves the controls by the change since the last size. From 500 by 400 to 520 by 430 the document
// list grows by 20 and 30, the buttons go down by 30, and the active list goes down by 30 and
// widens by 20 at its old height.
void CDialSel::ArrangeControls(int cx, int cy) {
  const int dx = cx - m_lastCx, dy = cy - m_lastCy;
  ShiftControlEdges(IDC_HM_SEL_DOCS, dx, 0, dy);
  ShiftControlEdges(IDC_HM_SEL_ACTIVE, dx, dy, dy);
  for (int id : {IDC_HM_SEL_ADD, IDC_HM_SEL_RUN, IDC_HM_SEL_CLEAR, IDC_HM_SEL_STYLES, IDC_HM_SEL_REMOVE,
                 IDCANCEL, IDC_HM_SEL_GOTO})
    ShiftControlEdges(id, 0, dy, dy);
  ShiftControlEdges(IDC_HM_SEL_FRAME_DOCS, dx, 0, dy);
  ShiftControlEdges(IDC_HM_SEL_FRAME_ACTIVE, dx, dy, dy);
  Invalidate(TRUE);
  UpdateWindow();
  // The next change is measured from here; without this the same shift would be applied again.
  m_lastCx = cx;
  m_lastCy = cy;
  // Saved at each change for OnInitDialog, which restores the client size from these two keys.
  CString v;
  v.Format("%d", cx);
  WritePrivateProfileString(m_strSection, "DialSelRight", v, m_strIni);
  v.Format("%d", cy);
  WritePrivateProfileString(m_strSection, "DialSelBottom", v, m_strIni);
}
