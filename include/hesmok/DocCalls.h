// The documents library's entry points for documents: the documents of a list (or the report list
// "LDREPORT") built through the documents dialog and put out by the document output library.
#pragma once

#include "core/CArray.h"
#include "core/CString.h"
#include "hesmok/DocResult.h"
#include "hesmok/LazyRecords.h"
#include "ui/CDialog.h"

// Builds and shows the documents of docList: 0 cancelled or failed, 1 put out, 2 the dialog ended
// without building after a choice, 10 as 1 when the dialog asked for it.
ULM_EXPORT int CallDoc(CString docList, int mode);
// The same without showing: the output's text lines (for HTML pages, the pages' files) in outLines.
ULM_EXPORT int CallDocNoView(CString docList, int mode, CStringArray* outLines);
// Runs the documents dialog over the records lent: 0, 1, 2 or 10; the output kind and the number of
// documents built in *outKind and *builtCount. Heading and side-heading records lent unmade come with
// their rooms (headRoom, sideRoom), which make each before it is written.
ULM_EXPORT int CallDocDlg(CString docList, int* outKind, int mode, int* builtCount, ListDoc* docs,
                          ParQ* params, DCol* cols, RowHead* heads, ColHead* sides, CArray<Data, Data>* data,
                          SAgreg* totals, CStringArray* lines, LazyRecords<RowHead>* headRoom = nullptr,
                          LazyRecords<ColHead>* sideRoom = nullptr);

// A caption and a text shown to the user, who goes on (IDOK) or stops (IDCANCEL).
class ULM_EXPORT CDialDocText : public CDialog {
 public:
  enum { IDD = 3111 };
  explicit CDialDocText(CWnd* pParent = nullptr);
  CString m_strText;
  CString m_strCaption;

 protected:
  BOOL OnInitDialog() override;
};

// A window that stays on screen while a long step runs: its caption and message set by the owner;
// Enter does not close it, its owner destroys it.
class ULM_EXPORT CDialMessage : public CDialog {
 public:
  enum { IDD = 3509 };
  explicit CDialMessage(CWnd* pParent = nullptr);
  ~CDialMessage() override;
  BOOL Create();
  using CDialog::Create;
  // Sets the caption and the message of the window (nothing when it could not be made).
  void Show(const CString& caption, const CString& message);

 protected:
  void OnOK() override;
};
