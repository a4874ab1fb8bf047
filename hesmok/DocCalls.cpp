// The documents entry points: the record arrays sized by the settings, the documents dialog over
// them, and the output of what it built (a document too large to show goes to a file).
#include "hesmok/DocCalls.h"

#include <unistd.h>

#include <memory>
#include <new>

#include "DocRunRecords.h"
#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/DialDoc.h"
#include "hesmok/DialDocList.h"
#include "hesmok/Hesmok.h"
#include "hesmok/Refer.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "ylmask/Ylmask.h"

CDialDocText::CDialDocText(CWnd* pParent) : CDialog(IDD, pParent) {
  HesmokLoaded();  // its template
}

BOOL CDialDocText::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strCaption);
  SetDlgItemText(IDC_HM_DOCTEXT, m_strText);
  return TRUE;
}

CDialMessage::CDialMessage(CWnd* pParent) : CDialog(IDD, pParent) {
  HesmokLoaded();  // its template
}

CDialMessage::~CDialMessage() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CDialMessage::Create() {
  return CDialog::Create(IDD, nullptr);
}

void CDialMessage::Show(const CString& caption, const CString& message) {
  if (!GetSafeHwnd()) return;
  SetWindowText(caption);
  SetDlgItemText(IDC_HM_MESSAGE, message);
  ShowWindow(SW_SHOW);
  UpdateWindow();
}

void CDialMessage::OnOK() {}

int CallDocDlg(CString docList, int* outKind, int mode, int* builtCount, ListDoc* docs, ParQ* params,
               DCol* cols, RowHead* heads, ColHead* sides, CArray<Data, Data>* data, SAgreg* totals,
               CStringArray* lines, LazyRecords<RowHead>* headRoom, LazyRecords<ColHead>* sideRoom) {
  // The caller's mode says whether the person's graphic spaces are offered (0) or not.
  const int noSpace = mode;
  if (!HesmokLoaded()) return 0;
  // The report list: the person's document lists as a tree.
  if (docList == "LDREPORT") {
    CDialDocList list;
    list.m_pDbMeta = GetCurDB(CBS_META);
    list.m_pDbNet = GetCurDB(CBS_NET);
    list.m_pDbDoc = GetCurDB(CBS_CITY);
    list.m_strListNum = docList;
    list.m_bNoSpace = noSpace;
    list.m_pListDoc = docs;
    list.m_pParQ = params;
    list.m_pDCol = cols;
    list.m_pRowHead = heads;
    list.m_pColHead = sides;
    list.m_pHeadRoom = headRoom;
    list.m_pSideRoom = sideRoom;
    list.m_pSAgreg = totals;
    list.m_pData = data;
    list.m_pLines = lines;
    const INT_PTR answer = list.DoModal();
    *builtCount = list.m_nDocsBuilt;
    delete list.m_pRecGlobNam;
    delete list.m_pRecCodTech;
    if (answer != IDOK) return 0;
    *outKind = list.m_bSameParam ? 2 : list.m_nResult;
    return 1;
  }
  CDialDoc dlg(CDialDoc::IDD, nullptr);
  dlg.m_pDbMeta = GetCurDB(CBS_META);
  dlg.m_pDbNet = GetCurDB(CBS_NET);
  dlg.m_pDbDoc = GetCurDB(CBS_CITY);
  dlg.m_strLists = docList;
  dlg.m_bNoSpace = noSpace;
  dlg.m_pListDoc = docs;
  dlg.m_pParQ = params;
  dlg.m_pDCol = cols;
  dlg.m_pRowHead = heads;
  dlg.m_pColHead = sides;
  dlg.m_pHeadRoom = headRoom;
  dlg.m_pSideRoom = sideRoom;
  dlg.m_pSAgreg = totals;
  dlg.m_pData = data;
  dlg.m_pLines = lines;
  const INT_PTR answer = dlg.DoModal();
  *builtCount = dlg.m_nDocsBuilt;
  // The classifier sets the builder opened are the caller's to free.
  delete dlg.m_pRecGlobNam;
  dlg.m_pRecGlobNam = nullptr;
  delete dlg.m_pRecCodTech;
  dlg.m_pRecCodTech = nullptr;
  if (answer == IDOK) {
    *outKind = dlg.m_bSameParam ? 2 : dlg.m_nResult;
    return 1;
  }
  return 0;
}

namespace {

// The record arrays of one documents call.
struct RunRecords : DocRunRecords {
  int Run(const CString& docList, int mode, int* kind, int* built) {
    return CallDocDlg(docList, kind, mode, built, docs.get(), params.get(), cols.get(), heads.get(),
                      sides.get(), &data, totals.get(), &lines, &heads, &sides);
  }
};

// Documents shown as a reference page: every one of at most one row and five columns or more, in a
// base whose setting ReportAsRefer is set.
bool ReportAsRefer(const RunRecords& r, int built) {
  for (int i = 0; i < built; ++i)
    if (r.docs[i].dataRowCount > 1 || r.docs[i].colCount < 5) return false;
  bool asRefer = false;
  GetKeyValue(-1, "", "ReportAsRefer", false, asRefer);
  return asRefer;
}

// The output kind of the dialog as the output takes it: 0 and 1 change places, 2 stays.
int OutputKind(int kind) {
  return kind == 0 ? 1 : kind == 1 ? 0 : kind;
}

}  // namespace

int CallDoc(CString docList, int mode) {
  if (!HesmokLoaded()) return 0;
  RunRecords r;
  if (!r.Allocate()) return 0;
  int kind = 0, built = 0;
  int result = r.Run(docList, mode, &kind, &built);
  const bool asked10 = result == 10;
  if (asked10) result = 1;
  kind = OutputKind(kind);
  const int maxCells = static_cast<int>(GetPrivateProfileInt("GLOBAL", "MaxFailRowCol", 70000, "./Fasq.ini"));
  if (result == 1 && built > 0 &&
      static_cast<long long>(r.docs[0].dataRowCount) * r.docs[0].colCount > maxCells) {
    CStringArray names;
    names.SetSize(0, 10);
    if (!ViewDocNoView(kind, built, r.docs.get(), r.params.get(), r.cols.get(), r.heads.get(), r.sides.get(),
                       &r.data, r.totals.get(), &r.lines, &names) ||
        names.GetSize() == 0) {
      result = 0;
    } else {
      char folder[501] = "";
      CString path = getcwd(folder, sizeof folder) ? CString(folder) : CString();
      CDialDocText dlg;
      CString name = names[0];
      name.Replace('\\', '/');
      dlg.m_strText = path + "/" + name;
      dlg.m_strCaption = r.docs[0].docTitle;
      result = dlg.DoModal() == IDOK && ViewDocNoForm(built, r.docs.get(), &names) ? 1 : 0;
    }
  } else if (result == 1 && built > 0 && ReportAsRefer(r, built)) {
    // Documents of one row each: shown as the reference page of one object "0", named by the first
    // parameter's text.
    OBJ object;
    object.nObj = 0;
    object.text = r.docs[0].paramCount > 0 ? r.params[0].paramText : CString();
    int pages = 0;
    result =
        WriteReferHtml(&object, 1, r.docs.get(), r.cols.get(), &r.data, built, 1, &pages, 0, nullptr) ? 1 : 0;
  } else if ((result == 1 && built > 0) || (result == 1 && kind == 0)) {
    result = ViewDoc(kind, built, r.docs.get(), r.params.get(), r.cols.get(), r.heads.get(), r.sides.get(),
                     &r.data, r.totals.get(), &r.lines)
                 ? 1
                 : 0;
  }
  if (built == 0 && result != 2) result = 0;
  if (asked10 && result != 0) result = 10;
  return result;
}

int CallDocNoView(CString docList, int mode, CStringArray* outLines) {
  if (!HesmokLoaded()) return 0;
  RunRecords r;
  if (!r.Allocate()) return 0;
  int kind = 0, built = 0;
  int result = r.Run(docList, mode, &kind, &built);
  if (result == 10) result = 1;
  kind = OutputKind(kind);
  if ((result == 1 && built > 0) || (result == 1 && kind == 0))
    result = ViewDocNoView(kind, built, r.docs.get(), r.params.get(), r.cols.get(), r.heads.get(),
                           r.sides.get(), &r.data, r.totals.get(), &r.lines, outLines)
                 ? 1
                 : 0;
  if (built == 0 && result != 2) result = 0;
  return result;
}
