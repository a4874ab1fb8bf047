// The parameter search over the bases sharing the documents base: the search document is chosen, its
// parameters asked and its query run base by base; the found objects of a pass add up in one list,
// from which the person takes one. An empty result asks whether to change the values (on the last
// base of a pass only); the pass is started over as the person's answers say.
#include <memory>
#include <vector>

#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/DialSearchDoc.h"
#include "hesmok/DialVar.h"
#include "hesmok/Resource.h"
#include "hesmok/Search.h"
#include "semvolt/CurBases.h"
#include "tolvar/AArray.h"

namespace {

// The parameter step of one search document: the dialog's answers and the result it leaves.
struct SearchParams {
  CDatabNet* docDb = nullptr;
  CDatabNet* cityDb = nullptr;
  CDatabNet* searchDb = nullptr;
  CString iniFile, iniSection, title, query;
  int docCode = 0, inArea = 0, parCount = 0;
  BYTE moreBases = 0, firstBase = 0;
  // Out.
  int found = 0, again = 0, cancelled = 0;
  BYTE stopAll = 0;
  CRUni* result = nullptr;

  ~SearchParams() { delete result; }

  // Shows the parameter dialog once (a document without parameters runs at once): true when the
  // query found rows, which result then holds.
  bool Run() {
    found = again = cancelled = 0;
    stopAll = 0;
    delete result;
    result = nullptr;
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
    dlg.m_bUseSavedRect = inArea;
    dlg.m_strIniFile = iniFile;
    dlg.m_strIniSection = iniSection;
    dlg.m_strTitle = title;
    dlg.m_strQuery = query;
    const bool ok = dlg.DoModal() == IDOK && dlg.m_pRecData;
    parCount = dlg.m_nParams;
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
    if (parCount == 0) {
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

std::vector<int> SharingBases() {
  CAArray<int> list;
  const int n = GetList14(GetCurBaseNum(), &list);
  std::vector<int> out;
  for (int i = 0; i < n && i < list.GetSize(); ++i) out.push_back(list[i]);
  return out;
}

int ParamSearchCore(CString iniFile, CString iniSection, CString docLists, BYTE* objKind, long* objNum,
                    CString* objName, double* x, double* y, int listMode, BYTE* objCode, int resultMode,
                    int* objBase) {
  // Only the search-select list is offered: another list mode finds nothing to show it in.
  if (listMode != 1) return 0;
  std::vector<int> bases = SharingBases();
  if (bases.empty()) return 0;
  CDialSearchDoc docDlg;
  docDlg.m_pDocDb = GetCurDB(14);
  docDlg.m_pCityDb = GetCurDB(3);
  docDlg.m_bMultiBase = bases.size() > 1 ? 1 : 0;
  docDlg.m_nResultMode = resultMode;
  docDlg.m_strDocLists = docLists;
  docDlg.m_nDocCode = 0;
  docDlg.m_strIniFile = iniFile;
  for (;;) {
    if (docDlg.DoModal() != IDOK) return 0;
    *objKind = docDlg.m_byVidObj;
    SearchParams params;
    params.docDb = GetCurDB(14);
    params.cityDb = GetCurDB(3);
    params.iniFile = iniFile;
    params.iniSection = iniSection;
    params.title = docDlg.m_strTitle;
    params.query = docDlg.m_strQuery;
    params.docCode = docDlg.m_nDocCode;
    params.inArea = docDlg.m_bSingleDoc ? 1 : docDlg.m_bInArea;
    CArray<FoundObj, FoundObj> found;
    found.SetSize(0, 100);
    CDSelSea list;
    bool stopped = false;
    for (;;) {
      // One pass: all bases, or the first only.
      std::vector<int> pass = docDlg.m_bAllBases ? SharingBases() : bases;
      if (pass.empty()) return 0;
      if (!docDlg.m_bAllBases) pass.resize(1);
      const int n = int(pass.size());
      const bool several = n > 1;
      int total = 0;
      bool left = false, restart = false;
      for (int i = 0; i < n && !left && !restart;) {
        CDatabNet* db = nullptr;
        bool created = false;
        if (!GetDB(pass[i], true, true, db, created) || !db) return 0;
        params.searchDb = db;
        params.moreBases = several && !(i == n - 1 && total == 0) ? 1 : 0;
        params.firstBase = several && i == 0 ? 1 : 0;
        if (params.Run()) {
          total += params.found;
        } else if (params.again) {
          if (several && i == n - 1 && total == 0) restart = true;
          continue;
        } else {
          if (params.stopAll) stopped = true;
          if (several) {
            if (params.cancelled || (i == n - 1 && total == 0)) left = true;
          } else if (!docDlg.m_bShown) {
            return 0;
          } else {
            left = true;
          }
        }
        if (left || restart) break;
        if (params.found > 0 || (i == n - 1 && total > 0)) {
          list.m_pGraphBase = GetCurDB(14);
          list.m_pDocBase = GetCurDB(3);
          list.m_strDocName = params.title;
          list.m_nDocCode = params.docCode;
          list.m_pFoundRs = params.found > 0 ? params.result : nullptr;
          params.result = nullptr;
          list.m_nRows = list.m_pFoundRs ? params.found : 0;
          list.m_nBase = pass[i];
          list.m_nPass = i;
          list.m_nPasses = n;
          list.m_bMultiBase = several ? 1 : 0;
          list.m_pFoundArr = &found;
          list.m_nRadio = *objCode;
          list.m_dX = *x;
          list.m_dY = *y;
          list.m_nObjNum = 0;
          if (list.DoModal() == IDOK) {
            if (list.m_bMorePasses) {
              ++i;
              continue;
            }
            *objNum = list.m_nObjNum;
            *objName = list.m_strObjName;
            *x = list.m_dX;
            *y = list.m_dY;
            *objCode = BYTE(list.m_nRadio);
            if (objBase) *objBase = list.m_nObjBase;
            return 1;
          }
          found.RemoveAll();
          if (docDlg.m_bSingleDoc && params.parCount == 0) return 0;
          if (params.parCount == 0 || several) left = true;
          continue;
        }
        params.found = 0;
        if (several) ++i;
        if (!several && params.parCount == 0) left = true;
      }
      if (restart) continue;
      if (left && several && total > 0 && params.parCount >= 1) {
        found.RemoveAll();
        continue;
      }
      if (!left) continue;
      found.RemoveAll();
      if (stopped) return 0;
      break;
    }
  }
}

}  // namespace

int ParSearchXY(CString iniFile, CString iniSection, CString docLists, BYTE* objKind, long* objNum,
                CString* objName, double* x, double* y, int listMode, BYTE* objCode, int* done,
                int resultMode, int& objBase) {
  *x = *y = 1.0;
  const int result = ParamSearchCore(iniFile, iniSection, docLists, objKind, objNum, objName, x, y, listMode,
                                     objCode, resultMode, listMode == 1 ? &objBase : nullptr);
  *done = 1;
  return result;
}

int ParSearchXY(CString iniFile, CString iniSection, CString docLists, BYTE* objKind, long* objNum,
                CString* objName, double* x, double* y, int listMode, BYTE* objCode, int* done,
                int resultMode) {
  int base = 0;
  return ParSearchXY(iniFile, iniSection, docLists, objKind, objNum, objName, x, y, listMode, objCode, done,
                     resultMode, base);
}
