// Inside the documents library: the parameter step of one search document, shared by the parameter
// searches and the universal search object. The parameter dialog asks the document's values (or
// takes those handed over), runs its query on the search base and leaves the result set; an empty
// result is told, and the person may change the values.
#pragma once

#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/DialSearchDoc.h"
#include "hesmok/DialVar.h"
#include "hesmok/FoundObjDlg.h"
#include "hesmok/DocRecordsets.h"
#include "hesmok/Resource.h"

struct SearchParams {
  CDatabNet* docDb = nullptr;
  CDatabNet* cityDb = nullptr;
  CDatabNet* searchDb = nullptr;
  CString iniFile, iniSection, title, query;
  int docCode = 0, inArea = 0, parCount = 0;
  BYTE moreBases = 0, firstBase = 0;
  // In: the node the search is restricted to (empty: none).
  CString nodeValue, nodeValue2;
  // In: values handed over, taken without asking when `handed` is set; out: the values entered.
  bool handed = false;
  CString values[CDialVar::kPlaces];
  // Out.
  int found = 0, again = 0, cancelled = 0;
  BYTE stopAll = 0;
  // The query was filtered by the node value.
  bool nodeFiltered = false;
  CRECQDATA* result = nullptr;

  SearchParams() = default;
  SearchParams(const SearchParams&) = delete;
  SearchParams& operator=(const SearchParams&) = delete;
  ~SearchParams() { FreeResult(); }

  void FreeResult() {
    if (!result) return;
    if (result->IsOpen()) result->Close();
    delete result;
    result = nullptr;
  }
  // Hands the result set over: the caller frees it.
  CRECQDATA* TakeResult() {
    CRECQDATA* r = result;
    result = nullptr;
    return r;
  }

  // Shows the parameter dialog once (a document without parameters runs at once): true when the
  // query found rows, which result then holds.
  bool Run() {
    found = again = cancelled = 0;
    stopAll = 0;
    nodeFiltered = false;
    FreeResult();
    CRECVARIABLE vars(cityDb);
    vars.m_strFilter.Format("CODDOC=%d", docCode);
    vars.m_strSort = "NUMVAR";
    if (vars.OpenNet("", 4, "", -1) != 1) {
      cancelled = 1;
      return false;
    }
    CDialVar dlg;
    dlg.m_pRecVar = &vars;
    dlg.m_nCodDoc = docCode;
    dlg.m_pDbQuery = searchDb;
    dlg.m_pDbDoc = docDb;
    dlg.m_pDbList = searchDb;
    dlg.m_bSearchMode = 1;
    // The search tells an empty result itself.
    dlg.m_bQuietExtra = 1;
    dlg.m_bUseSavedRect = inArea;
    dlg.m_strIniFile = iniFile;
    dlg.m_strIniSection = iniSection;
    dlg.m_strTitle = title;
    dlg.m_strQuery = query;
    if (!nodeValue.IsEmpty()) {
      dlg.m_strObjNum = nodeValue;
      dlg.m_strObjNum2 = nodeValue2;
    }
    if (handed) {
      dlg.m_bAsk = 0;
      for (int i = 0; i < CDialVar::kPlaces; ++i) dlg.m_arrValue[i] = values[i];
    }
    const bool ok = dlg.DoModal() == IDOK && dlg.m_pRecData;
    parCount = dlg.m_nParams;
    nodeFiltered = !dlg.m_strFilter.IsEmpty();
    for (int i = 0; i < CDialVar::kPlaces; ++i) values[i] = dlg.m_arrValue[i];
    if (ok) {
      found = dlg.m_nFound;
      result = dlg.m_pRecData;
      dlg.m_pRecData = nullptr;
      return true;
    }
    if (dlg.m_bAborted) {
      cancelled = 1;
      return false;
    }
    // The query found nothing: said, and unless further bases follow, the person may change the
    // values (a document without parameters has none to change).
    CString text = "'" + title.TrimRight() + "'" + HesmokString(IDS_HM_EMPTY_RESULT);
    if (moreBases) return false;
    if (parCount == 0 || nodeFiltered) {
      AfxMessageBox(text, MB_ICONEXCLAMATION);
      return false;
    }
    if (AfxMessageBox(text + HesmokString(IDS_HM_CHANGE_VALUES), MB_YESNO | MB_ICONQUESTION) == IDYES)
      again = 1;
    else
      stopAll = 1;
    return false;
  }
};

// The search documents' dialog of a search: its bases, lists, result mode and settings file.
inline void PrepareSearchDocs(CDialSearchDoc& d, CDatabNet* docDb, CDatabNet* cityDb, int resultMode,
                              const CString& docLists, const CString& iniFile) {
  d.m_pDocDb = docDb;
  d.m_pCityDb = cityDb;
  d.m_nResultMode = resultMode;
  d.m_strDocLists = docLists;
  d.m_nDocCode = 0;
  d.m_strIniFile = iniFile;
}

// The parameter step of the document chosen in the dialog, its query run on searchDb.
inline void PrepareChosenDocument(SearchParams& p, const CDialSearchDoc& d, CDatabNet* searchDb,
                                  const CString& iniFile, const CString& iniSection) {
  p.docDb = d.m_pDocDb;
  p.cityDb = d.m_pCityDb;
  p.searchDb = searchDb;
  p.iniFile = iniFile;
  p.iniSection = iniSection;
  p.title = d.m_strTitle;
  p.query = d.m_strQuery;
  p.docCode = d.m_nDocCode;
}

// Hands a search document's run to a result list: the bases, the document, the result set (the
// list frees it) and the parameter count; the list asks its row-count question and is not sized yet.
inline void GiveDocument(CFoundObjDlg& dlg, SearchParams& params) {
  dlg.m_pDocDb = params.docDb;
  dlg.m_pCityDb = params.cityDb;
  dlg.m_strIniFile = params.iniFile;
  dlg.m_strIniSection = params.iniSection;
  dlg.m_strQuery = params.query;
  dlg.m_strTitle = params.title;
  dlg.m_nDocCode = params.docCode;
  dlg.m_pResult = params.TakeResult();
  dlg.m_nParCount = params.parCount;
  dlg.m_nFound = params.found;
  dlg.m_nObjNum = 0;
  dlg.m_bRowLists = 0;
  dlg.m_byColMode = 0;
  dlg.m_bSized = 0;
}
