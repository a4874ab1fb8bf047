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
#include "hesmok/FoundObjDlg.h"
#include "hesmok/Resource.h"
#include "hesmok/Search.h"
#include "SearchParams.h"
#include "semvolt/CurBases.h"
#include "tolvar/AArray.h"
#include "ui/CWinApp.h"

namespace {

// The copy is bounded both by the count GetList14 returns and by the array's size; a count of zero
// or less gives an empty vector.
std::vector<int> SharingBases() {
  CAArray<int> list;
  const int n = GetList14(GetCurBaseNum(), &list);
  std::vector<int> out;
  for (int i = 0; i < n && i < list.GetSize(); ++i) out.push_back(list[i]);
  return out;
}

// The outer loop chooses a document, the inner one runs passes over the bases with it. Returns 1
// with the object's outputs filled, 0 when the search ends without one; *objKind is written as
// soon as a document is chosen, so it may change even then.
int ParamSearchCore(CString iniFile, CString iniSection, CString docLists, BYTE* objKind, long* objNum,
                    CString* objName, double* x, double* y, int listMode, BYTE* objCode, int resultMode,
                    int* objBase) {
  std::vector<int> bases = SharingBases();
  if (bases.empty()) return 0;
  CDialSearchDoc docDlg;
  PrepareSearchDocs(docDlg, GetCurDB(14), GetCurDB(3), resultMode, docLists, iniFile);
  docDlg.m_bMultiBase = bases.size() > 1 ? 1 : 0;
  for (;;) {
    if (docDlg.DoModal() != IDOK) return 0;
    *objKind = docDlg.m_byVidObj;
    SearchParams params;
    PrepareChosenDocument(params, docDlg, nullptr, iniFile, iniSection);
    params.inArea = docDlg.m_bSingleDoc ? 1 : docDlg.m_bInArea;
    CArray<FoundObj, FoundObj> found;
    found.SetSize(0, 100);
    CDSelSea list;
    bool stopped = false;
    for (;;) {
      // One pass: all bases, or the first only.
      std::vector<int> pass = docDlg.m_bAllBases ? SharingBases() : bases;
      if (pass.empty()) return 0;
      // Without m_bAllBases only the first base of the list is searched, which makes `several`
      // false for the rest of the pass.
      if (!docDlg.m_bAllBases) pass.resize(1);
      const int n = int(pass.size());
      const bool several = n > 1;
      int total = 0;
      bool left = false, restart = false;
      // A pass collects its own objects: what a pass started over had found is neither listed nor
      // counted again.
      found.RemoveAll();
      list.m_nCollected = 0;
      // The header has no increment: i moves on only where a base is finished with, and a plain
      // continue asks the same base's parameters again.
      for (int i = 0; i < n && !left && !restart;) {
        CDatabNet* db = nullptr;
        bool created = false;
        if (!GetDB(pass[i], true, true, db, created) || !db) return 0;
        params.searchDb = db;
        // Run asks about changing the values only when moreBases is 0. With three bases that needs
        // i = 2 and total = 0; had an earlier base given 5 objects, an empty last one would pass
        // in silence.
        params.moreBases = several && !(i == n - 1 && total == 0) ? 1 : 0;
        params.firstBase = several && i == 0 ? 1 : 0;
        if (params.Run()) {
          total += params.found;
        } else if (params.again) {
          // New values have to be tried on all the bases, so the whole pass restarts; a single
          // base is simply run again.
          if (several && i == n - 1 && total == 0) restart = true;
          continue;
        } else {
          if (params.stopAll) stopped = true;
          if (several) {
            // An empty base before the last is no reason to leave: control falls through to the
            // increment near the loop's end.
            if (params.cancelled || (i == n - 1 && total == 0)) left = true;
          } else if (!docDlg.m_bShown) {
            return 0;
          } else {
            left = true;
          }
        }
        if (left || restart) break;
        if (listMode != 1 && params.found > 0) {
          // The result list of one base: the object is taken from it.
          CFoundObjDlg objDlg(CFoundObjDlg::IDD);
          GiveDocument(objDlg, params);
          objDlg.m_dX = *x;
          objDlg.m_dY = *y;
          if (objDlg.DoModal() == IDOK) {
            *objNum = objDlg.m_nObjNum;
            *objName = resultMode > 1 ? objDlg.m_strName2 : objDlg.m_strName;
            *x = objDlg.m_dX;
            *y = objDlg.m_dY;
            return 1;
          }
          if (docDlg.m_bSingleDoc && params.parCount == 0) return 0;
          // The list was closed without a choice. A single base with parameters gets them asked
          // again; otherwise the code after the loop decides between a new pass and the documents.
          if (params.parCount == 0 || several) left = true;
          continue;
        }
        // The last base opens the list even when it found nothing itself, provided earlier bases
        // did; the list then gets a null result set and zero rows beside the shared array.
        if (listMode == 1 && (params.found > 0 || (i == n - 1 && total > 0))) {
          list.m_pGraphBase = GetCurDB(14);
          list.m_pDocBase = GetCurDB(3);
          list.m_strDocName = params.title;
          list.m_nDocCode = params.docCode;
          list.m_pFoundRs = params.found > 0 ? params.TakeResult() : nullptr;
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
            // Only this list reports a base; the list of one base above does not write objBase.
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
      // A pass that found objects but was left starts over with the same document, whose values
      // can be changed. total is zeroed for each pass, so leaving the new one before anything is
      // found fails this test and leads back to the documents.
      if (left && several && total > 0 && params.parCount >= 1) {
        found.RemoveAll();
        continue;
      }
      if (!left) continue;
      found.RemoveAll();
      // Answering No to changing the values ends the search; the other exits that get here show
      // the documents again.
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
  // Only list mode 1 asks for the base; otherwise the caller's objBase keeps its value. *done
  // becomes 1 whatever the outcome, so the return value alone tells whether an object was chosen.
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

int ParamSearch(CString iniFile, CString iniSection, CString docLists, BYTE* objKind, long* objNum,
                CString* objName, int* done, int resultMode) {
  double x = 0.0, y = 0.0;
  BYTE code = 0;
  int base = 0;
  const int result = ParamSearchCore(iniFile, iniSection, docLists, objKind, objNum, objName, &x, &y, 0, &code,
                                     resultMode, &base);
  *done = 1;
  return result;
}

int MultiParamSearch(CString iniFile, CString iniSection, CString docLists, BYTE* objKind,
                     CArray<long, long>* nums, CArray<CString, CString>* names, CArray<CString, CString>* texts,
                     int* /*spare*/, int resultMode) {
  CDialSearchDoc docDlg;
  PrepareSearchDocs(docDlg, GetCurDB(14), GetCurDB(3), resultMode, docLists, iniFile);
  for (;;) {
    if (docDlg.DoModal() != IDOK) return 0;
    *objKind = docDlg.m_byVidObj;
    SearchParams params;
    PrepareChosenDocument(params, docDlg, GetCurDB(14), iniFile, iniSection);
    params.inArea = 0;
    bool ran = false;
    for (;;) {
      if (params.Run()) {
        ran = true;
        break;
      }
      if (!params.again) break;
    }
    // Giving up the parameters ends the call; only a run that succeeds with a count of 0 goes back
    // to the documents.
    if (!ran) return 0;
    if (params.found == 0) continue;
    CWaitCursor wait;
    CFoundMultiDlg dlg(CFoundMultiDlg::IDD);
    GiveDocument(dlg, params);
    dlg.m_strWndIni = iniFile;
    dlg.m_bInArea = 0;
    dlg.m_paNum = nums;
    dlg.m_paName = names;
    dlg.m_paText = texts;
    dlg.m_bCollect = 1;
    return dlg.DoModal() == IDOK ? 1 : 0;
  }
}

// The caller names the document, so no document dialog is shown. *result is written only on
// success and then belongs to the caller; on the other exits the destructor of params frees any
// set still held.
int OrderSearchData(CString iniFile, CString iniSection, CString title, int docCode, CString query,
                    CRECQDATA** result) {
  SearchParams params;
  params.docDb = params.searchDb = GetCurDB(14);
  params.cityDb = GetCurDB(3);
  params.iniFile = iniFile;
  params.iniSection = iniSection;
  params.title = title;
  params.docCode = docCode;
  params.query = query;
  while (!params.Run())
    if (!params.again) return 0;
  if (params.found < 1) return 0;
  *result = params.TakeResult();
  return 1;
}
