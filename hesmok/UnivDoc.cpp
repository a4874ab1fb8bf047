// The universal search object: the search document chosen (or the last one repeated), its values
// asked and its query run on the documents base, and the object taken from the result list; the
// object keeps what the caller reads and what the next search starts from.
#include "hesmok/UnivDoc.h"

#include "SearchParams.h"
#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/DialSearchDoc.h"
#include "hesmok/FoundObjDlg.h"
#include "hesmok/Resource.h"

IMPLEMENT_DYNAMIC(CUnivDoc, CObject)

namespace {

// The parameter step of the object's current document.
void PrepareParams(const CUnivDoc& u, SearchParams& p) {
  // Documents and search share one base here, so moreBases stays 0 and an empty result is told at
  // once.
  p.docDb = p.searchDb = u.m_pDocDb;
  p.cityDb = u.m_pCityDb;
  p.iniFile = u.m_strIniFile;
  p.iniSection = u.m_strIniSection;
  p.title = u.m_strTitle;
  p.query = u.m_strQuery;
  p.docCode = u.m_nDocCode;
  p.inArea = u.m_bInArea;
  // The second node value counts only together with the first: with an empty m_strNodeValue
  // neither is passed on.
  if (!u.m_strNodeValue.IsEmpty()) {
    p.nodeValue = u.m_strNodeValue;
    p.nodeValue2 = u.m_strNodeValue2;
  }
}

// Shows the parameter dialog again while the person asks to change the values: true with rows.
bool RunParams(SearchParams& p) {
  for (;;) {
    if (p.Run()) return true;
    if (!p.again) return false;
    // Values handed over are run without asking, so keeping the flag would repeat the same empty
    // query; once it is cleared the person gets the dialog.
    p.handed = false;
  }
}

// The result list of the object's search, given the parameter step's result set.
void PrepareResult(CUnivDoc& u, SearchParams& p, CFoundObjDlg& d, bool lists) {
  // This call comes first because it clears m_byColMode and m_bRowLists, which are set again
  // below.
  GiveDocument(d, p);
  d.m_bMustChoose = u.m_bMustChoose;
  d.m_nCurRow = u.m_nCurRow;
  d.m_strWndIni = u.m_strWndIni;
  d.m_dX = d.m_dY = 0.0;
  if (lists) {
    d.m_plstFirst = u.m_plstFirst;
    d.m_plstSecond = u.m_plstSecond;
  }
  d.m_byColMode = u.m_byColMode;
  // The count is limited before it is narrowed to BYTE and before the names are copied, so the
  // loop takes kCols names at most.
  d.m_nColCount = u.m_nColCount > int(CUnivDoc::kCols) ? BYTE(CUnivDoc::kCols) : u.m_nColCount;
  for (int k = 0; k < d.m_nColCount; ++k) d.m_astrColName[k] = u.m_astrColName[k];
  d.m_pNameSq = u.m_pNameSq;
  d.m_bInArea = p.inArea;
  d.m_bRowLists = 1;
  u.m_bFinish = u.m_bBack = 0;
}

// Takes the chosen object's number, name, lists and values from the result list.
void TakeObject(CUnivDoc& u, CFoundObjDlg& d) {
  u.m_nObjNum = d.m_nObjNum;
  u.m_strObjName = d.m_strName;
  // A list pointer the dialog leaves null does not replace the object's own.
  u.m_plstFirst = d.m_plstFirst ? d.m_plstFirst : u.m_plstFirst;
  u.m_plstSecond = d.m_plstSecond ? d.m_plstSecond : u.m_plstSecond;
  u.m_nValCount = d.m_nValCount;
  for (int k = 0; k < d.m_nValCount && k < CUnivDoc::kValues; ++k) u.m_astrColValue[k] = d.m_astrColValue[k];
}

}  // namespace

CUnivDoc::CUnivDoc() = default;

// The two lists are emptied but not deleted, so their creator still has to free them; a result set
// still held is closed and deleted here.
CUnivDoc::~CUnivDoc() {
  if (m_plstFirst && !m_plstFirst->IsEmpty()) m_plstFirst->RemoveAll();
  if (m_plstSecond && !m_plstSecond->IsEmpty()) m_plstSecond->RemoveAll();
  if (m_pResult) {
    if (m_pResult->IsOpen()) m_pResult->Close();
    delete m_pResult;
  }
}

bool CUnivDoc::CheckInputs() {
  if (!m_pDocDb || !m_pCityDb) {
    AfxMessageBox("Ошибка параметров CDatabNet", MB_ICONSTOP);
    return false;
  }
  if (m_strDocLists.IsEmpty()) {
    AfxMessageBox(HesmokString(IDS_HM_SEARCH_NO_LISTS), MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

// Goes round from documents to parameters to result list until one of them ends it. Returns 1 with
// an object taken, with m_bAllChosen set, or when the list is left with both m_bFinish and m_bBack
// set; otherwise 0.
int CUnivDoc::CallSearch() {
  if (!CheckInputs()) return 0;
  CDialSearchDoc docDlg;
  PrepareSearchDocs(docDlg, m_pDocDb, m_pCityDb, m_nResultMode, m_strDocLists, m_strIniFile);
  for (;;) {
    // The document step.
    docDlg.m_nDocCode = m_nDocCode;
    docDlg.m_bEnable3143 = 1;
    docDlg.m_bPressed3143 = 0;
    m_bDocOther = 0;
    if (docDlg.DoModal() != IDOK) {
      m_bDocOther = docDlg.m_bPressed3143;
      m_bBack = 0;
      return 0;
    }
    m_nCurRow = 0;
    // m_bGoOn still holds the outcome of the previous round or call here, as it is set to 1 only
    // further down. If that was 0 and there is just one document, the search ends instead of
    // repeating it.
    if (!m_bGoOn && docDlg.m_nDocCount == 1) return 0;
    m_nDocCount = docDlg.m_nDocCount;
    m_strQuery = docDlg.m_strQuery;
    m_nDocCode = docDlg.m_nDocCode;
    m_strTitle = docDlg.m_strTitle;
    m_bInArea = docDlg.m_bInArea;
    SearchParams params;
    PrepareParams(*this, params);
    m_bFinish = m_bBack = 0;
    m_bGoOn = 1;
    if (RunParams(params)) {
      // Kept for CallSearchNext, which hands these values over again; parameters beyond kParams
      // are not stored.
      m_nParCount = params.parCount > int(kParams) ? int(kParams) : params.parCount;
      for (int k = 0; k < m_nParCount; ++k) m_astrParValue[k] = params.values[k];
      m_nFound = params.found;
      CFoundObjDlg dlg(CFoundObjDlg::IDD);
      PrepareResult(*this, params, dlg, true);
      if (dlg.DoModal() == IDOK) {
        // When a choice is required, OK without any value is refused: m_bFinish is still 0, so
        // with rows found the round ends by showing the documents again.
        if (m_bMustChoose && dlg.m_nValCount == 0) {
          m_bGoOn = 0;
        } else {
          m_nCurRow = dlg.m_nCurRow;
          m_byResultFlag = dlg.m_byResultFlag;
          m_bAllChosen = dlg.m_bAllChosen;
          if (m_bAllChosen) return 1;
          TakeObject(*this, dlg);
          return 1;
        }
      } else {
        m_bFinish = dlg.m_bFinish;
        m_bBack = dlg.m_bBack;
        m_bGoOn = 0;
        if (m_bFinish && !m_bBack) return 0;
      }
    } else {
      m_nFound = params.found;
      m_bGoOn = 0;
      // Nothing found for the node the search is restricted to: no repeat is offered.
      if (params.nodeFiltered) {
        m_nFound = 0;
        return 0;
      }
      if (m_nDocCount == 1) m_bFinish = 1;
    }
    // Decide: back to the documents, or the end.
    if (!m_bGoOn && !m_nFound && m_nDocCount > 1) continue;
    if (!m_bGoOn && !m_nFound) return 0;
    // Rows were found but no object was taken. A list left with m_bFinish and m_bBack both 1
    // returns 1 here; with m_bFinish 0 the loop shows the documents again.
    if (m_bFinish) return 1;
  }
}

int CUnivDoc::CallSearchNext() {
  SearchParams params;
  PrepareParams(*this, params);
  // The last document is repeated without the document dialog, its first run using the stored
  // values unasked; places past m_nParCount stay empty.
  params.handed = true;
  for (int k = 0; k < m_nParCount && k < kParams; ++k) params.values[k] = m_astrParValue[k];
  m_bFinish = m_bBack = 0;
  for (;;) {
    m_bGoOn = 1;
    if (!RunParams(params)) return 0;
    CFoundObjDlg dlg(CFoundObjDlg::IDD);
    PrepareResult(*this, params, dlg, true);
    if (dlg.DoModal() == IDOK) {
      if (m_bMustChoose && dlg.m_nValCount == 0) {
        m_bGoOn = 0;
        return 0;
      }
      m_nCurRow = dlg.m_nCurRow;
      m_bAllChosen = dlg.m_bAllChosen;
      if (m_bAllChosen) return 1;
      TakeObject(*this, dlg);
      m_strIniFile = dlg.m_strIniFile;
      m_strIniSection = dlg.m_strIniSection;
      m_nDocCode = dlg.m_nDocCode;
      m_strTitle = dlg.m_strTitle;
      m_nFound = dlg.m_nFound;
      // The list closed and freed the search's result set.
      m_pResult = nullptr;
      return 1;
    }
    m_bFinish = dlg.m_bFinish;
    m_bBack = dlg.m_bBack;
    m_bGoOn = 0;
    // A list closed without OK has three outcomes: m_bFinish alone gives 0, m_bBack gives 1, and
    // neither asks the parameters in the dialog and runs the document again.
    if (m_bFinish && !m_bBack) return 0;
    if (m_bBack) return 1;
    params.handed = false;
  }
}

int CUnivDoc::CallSearchTree() {
  if (!CheckInputs()) return 0;
  CDialSearchDoc docDlg;
  PrepareSearchDocs(docDlg, m_pDocDb, m_pCityDb, m_nResultMode, m_strDocLists, m_strIniFile);
  docDlg.m_nDocCode = m_nDocCode;
  docDlg.m_bMultiSel = m_bTree;
  if (docDlg.DoModal() != IDOK) return 0;
  m_nCurRow = 0;
  if (!m_bGoOn && docDlg.m_nDocCount == 1) return 0;
  m_nDocCount = docDlg.m_nDocCount;
  // Tree mode runs at most two documents, one for each text array: 5 chosen give 2, 1 gives 1.
  // Without it there is a single run.
  const int documents = m_bTree ? (m_nDocCount < 2 ? m_nDocCount : 2) : 1;
  for (int d = 0; d < documents; ++d) {
    if (m_bTree) {
      m_strQuery = docDlg.m_astrQueryN[d];
      m_nDocCode = docDlg.m_anDocCodeN[d];
      m_strTitle = docDlg.m_astrTitleN[d];
    } else {
      m_strQuery = docDlg.m_strQuery;
      m_nDocCode = docDlg.m_nDocCode;
      m_strTitle = docDlg.m_strTitle;
    }
    m_astrTreeTitle[d] = m_strTitle;
    m_bInArea = docDlg.m_bInArea;
    SearchParams params;
    PrepareParams(*this, params);
    // Set afresh for each document, so the return value reflects the last one: a first list
    // confirmed and a second closed give 0.
    m_bGoOn = 1;
    if (!RunParams(params)) {
      m_nFound = params.found;
      m_bGoOn = 0;
      continue;
    }
    m_nParCount = params.parCount > int(kParams) ? int(kParams) : params.parCount;
    for (int k = 0; k < m_nParCount; ++k) m_astrParValue[k] = params.values[k];
    m_nFound = params.found;
    CFoundObjDlg dlg(CFoundObjDlg::IDD);
    PrepareResult(*this, params, dlg, false);
    dlg.m_bTree = m_bTree;
    dlg.m_paText = d == 0 ? m_paTree1 : m_paTree2;
    if (dlg.DoModal() == IDOK) {
      if (m_bMustChoose && dlg.m_nValCount == 0) {
        m_bGoOn = 0;
      } else {
        m_nCurRow = dlg.m_nCurRow;
        m_byResultFlag = dlg.m_byResultFlag;
        m_bAllChosen = dlg.m_bAllChosen;
      }
    } else {
      m_bGoOn = 0;
    }
  }
  return m_bGoOn ? 1 : 0;
}
