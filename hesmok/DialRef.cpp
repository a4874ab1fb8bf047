// The object reference dialog: the reference documents of map objects found by their kind and
// codes, chosen, and built per object into the document result records; the person's units, the
// classifier names and the cells of each row.
#include "hesmok/DialRef.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "DialLayout.h"
#include "DocColumns.h"
#include "Started.h"
#include "core/COleDateTime.h"
#include "core/HtmlEscape.h"
#include "core/MessageBox.h"
#include "hesmok/DialDoc.h"
#include "hesmok/DialVar.h"
#include "hesmok/Hesmok.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "system/FileSystem.h"
#include "system/Process.h"
#include "system/Profile.h"
#include "tolvar/ProfileFunc.h"
#include "ui/CWinApp.h"

namespace {

// Takes the string by value, so trimming works on a copy and the field or argument it came from
// keeps its trailing blanks.
CString RefTrimmedRight(CString s) {
  s.TrimRight();
  return s;
}

CString RefNumber(long n) {
  CString s;
  s.Format("%ld", n);
  return s;
}

}  // namespace

// A number format of a column is used only when it is digits with at most one point ("8.2"):
// nothing else of the description reaches the formatter.
bool PlainNumberFormat(const CString& format) {
  // An empty format and "0.0" both count as no format given; WriteTotalRow treats the same two
  // values that way when it chooses between the document's and the column's format.
  if (format.IsEmpty() || format == "0.0") return false;
  int points = 0;
  for (int i = 0; i < format.GetLength(); ++i) {
    const char c = format[i];
    if (c == '.') {
      if (++points > 1) return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  // At most three digits on either side, so the text stays within its buffer.
  const int point = format.Find('.');
  // "8.2" gives left 1 and right 1 and passes; "10" has no point, so left 2 and right 0; "1234.1"
  // has left 4 and is refused. A refused format sends FormatNumber to its plain "%f".
  const int left = point < 0 ? format.GetLength() : point;
  const int right = point < 0 ? 0 : format.GetLength() - point - 1;
  return left <= 3 && right <= 3;
}

namespace {

// With "8.2" the value 3.14159 is printed by "%8.2f" as "    3.14", and the padding is then
// trimmed to "3.14". Without a usable format the result has the six decimals of "%f": "3.141590".
CString FormatNumber(double v, const CString& format) {
  CString text;
  if (PlainNumberFormat(format))
    text.Format(CString("%") + format + "f", v);
  else
    text.Format("%f", v);
  text.TrimLeft();
  return text;
}

// A link a cell may carry: addresses of the web and files, nothing that runs.
bool AllowedLink(const CString& target) {
  CString lower = target;
  lower.MakeLower();
  return lower.Find("http://") == 0 || lower.Find("https://") == 0 || lower.Find("file://") == 0;
}

// A local file's address for a link: its absolute path as a file address.
CString FileLink(const CString& path) {
  // A relative path is resolved against the current directory of the process, so the result
  // depends on where that stands at the call. The error-code overload keeps a failure from
  // throwing; it yields an empty string instead.
  std::error_code ec;
  CString p = path;
  p.Replace('\\', '/');
  std::filesystem::path abs = std::filesystem::absolute(std::string(p.GetString()), ec);
  if (ec) return CString();
  return CString("file://") + abs.generic_string().c_str();
}

// The address is escaped before it goes between the quotes of the attribute. IsReferLinkCell
// recognises a cell by exactly this text before and after the address, so the two have to be
// changed together.
CString LinkCell(const CString& href) {
  return CString("<a href=\"") + ulm::HtmlEscape(href.GetString()).c_str() + "\"> Просмотр</a>";
}

// Backslashes are turned round first, so paths stored in the Windows way are found too. A folder,
// a missing file and a failed query all give false, the last without an exception.
bool ExistingFile(const CString& path) {
  CString p = path;
  p.Replace('\\', '/');
  std::error_code ec;
  return std::filesystem::is_regular_file(std::string(p.GetString()), ec);
}

// A file the desktop may open for the user: a document of the machine, no address and nothing
// that runs.
bool OpenableFile(const CString& path) {
  // A colon is accepted at position 1 at the latest, as in "C:/plans/a.doc"; one further on is
  // refused like an address. The execute permission is tested next, whatever the file is called.
  if (path.Find("://") >= 0 || path.Find(':') > 1 || !ExistingFile(path)) return false;
  CString p = path;
  p.Replace('\\', '/');
  if (access(p.GetString(), X_OK) == 0) return false;
  // Lower case lets "A.EXE" match the list. A name without a point, such as "run", gives
  // ReverseFind -1 and the whole path lands in ext; the loop's test that the last point lies after
  // the last slash (-1 > -1 fails) keeps it from matching.
  CString ext = p.Mid(p.ReverseFind('.') + 1);
  ext.MakeLower();
  static const char* const programs[] = {"exe", "com", "bat", "cmd", "sh",  "desktop",  "js",  "vbs", "py",
                                         "pl",  "jar", "msi", "lnk", "scr", "appimage", "run", "bin"};
  for (const char* e : programs)
    if (p.ReverseFind('.') > p.ReverseFind('/') && ext == e) return false;
  return true;
}

}  // namespace

void PutMessColNotInQuery(CString column, CString document) {
  CString text;
  text.Format(HesmokString(IDS_HM_COLUMN_MISSING), column.GetString(), RefTrimmedRight(document).GetString());
  AfxMessageBox(text, MB_ICONEXCLAMATION);
}

// Reads fixed positions: year at 0, month at 5, day at 8, hour at 11, minute at 14. "2024-03-05
// 14:30" has 16 characters and yields both hour and minute, "2024-03-05" yields midnight. Seconds
// are dropped. A text shorter than 10 characters or one that makes no valid date comes back
// unchanged.
CString FormatDateText(CString text, CString format) {
  if (text.GetLength() < 10) return text;
  auto part = [&](int from, int count) { return std::atoi(text.Mid(from, count)); };
  const int hour = text.GetLength() >= 13 ? part(11, 2) : 0;
  const int minute = text.GetLength() >= 16 ? part(14, 2) : 0;
  COleDateTime t(part(0, 4), part(5, 2), part(8, 2), hour, minute, 0);
  if (t.GetStatus() != COleDateTime::valid) return text;
  return CDialVar::PickerText(t, format);
}

// Copies the file to Ref/FileAss<n>.<extension> under the current directory, so the fifth copy of
// a "plan.doc" becomes Ref/FileAss5.doc. The caller's string is set only after the copy succeeded,
// so on false it still holds what it held before.
bool CopyAssFile(int n, CString path, CString* copy) {
  char folder[501] = "";
  if (!getcwd(folder, sizeof folder)) return false;
  CString source = path;
  source.Replace('\\', '/');
  const int dot = source.ReverseFind('.');
  const int slash = source.ReverseFind('/');
  // The extension names the copy, so one must exist: the last point has to stand at position 2 or
  // later, behind the last slash and not at the very end of the path.
  if (dot < 2 || dot < slash || dot == source.GetLength() - 1) return false;
  const CString extension = source.Mid(dot + 1);
  const CString ref = CString(folder) + "/Ref";
  std::error_code ec;
  std::filesystem::create_directories(std::string(ref.GetString()), ec);
  // Number 1 starts a new series and empties Ref first, taking all earlier copies with it; higher
  // numbers are added beside what is there. This happens before the source is checked, so a call
  // with 1 that then fails still leaves the folder emptied.
  if (n == 1) DeleteFiles(ref + "/", "*");
  CString target;
  target.Format("%s/FileAss%d.%s", ref.GetString(), n, extension.GetString());
  if (!ExistingFile(source) || !CopyFile(source, target, TRUE)) return false;
  if (copy) *copy = target;
  return true;
}

// The address test comes first, so the disk is asked only about values that are no address.
// Whichever branch is taken, the text is HTML-escaped before it reaches the cell.
CString ReferLinkCell(const CString& value) {
  if (AllowedLink(value)) return LinkCell(value);
  if (ExistingFile(value)) return LinkCell(FileLink(value));
  return ulm::HtmlEscape(value.GetString()).c_str();
}

// The inverse test of LinkCell, for code that has to tell a ready link from plain text. The length
// must exceed head and tail together, so a link with an empty address is not accepted.
bool IsReferLinkCell(const CString& text) {
  static const CString head = "<a href=\"", tail = "\"> Просмотр</a>";
  if (text.GetLength() <= head.GetLength() + tail.GetLength() || text.Left(head.GetLength()) != head ||
      text.Right(tail.GetLength()) != tail)
    return false;
  const CString href = text.Mid(head.GetLength(), text.GetLength() - head.GetLength() - tail.GetLength());
  // The address in between may hold no quote or angle bracket, which would mean further markup
  // inside the cell, and it has to pass the same prefix test as when the link was made.
  return href.FindOneOf("\"<>") < 0 && AllowedLink(href);
}

BEGIN_MESSAGE_MAP(CDialRef, CDialog)
ON_BN_CLICKED(IDC_HM_REF_BUILD, OnBuild)
ON_BN_CLICKED(IDC_HM_REF_ADD, OnAddDoc)
ON_BN_CLICKED(IDC_HM_REF_REMOVE, OnRemoveDoc)
ON_LBN_DBLCLK(IDC_HM_REF_AVAIL, OnAddDoc)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDialRef::CDialRef(CWnd* pParent) : CDialog(IDD, pParent) {
  HesmokLoaded();  // its template
  // Division by 1 leaves a number as it is, so values stay unscaled until ReadUnits fills in the
  // divisors.
  for (double& d : m_arrUnitDivisor) d = 1.0;
}

CDialRef::~CDialRef() {
  FreeBuildSets();
}

// Binds the two list boxes to their members. CDialog::OnInitDialog runs this, so m_lstAvail and
// m_lstChosen can be used only after that call.
void CDialRef::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HM_REF_AVAIL, m_lstAvail);
  DDX_Control(pDX, IDC_HM_REF_CHOSEN, m_lstChosen);
}

void CDialRef::FreeBuildSets() {
  // The lambda takes the pointer by reference and so clears the member itself. That makes a
  // repeated call harmless: EndBuild, OnCancel and the destructor may all come here for the same
  // dialog.
  auto drop = [](auto*& set) {
    if (!set) return;
    if (set->IsOpen()) set->Close();
    delete set;
    set = nullptr;
  };
  drop(m_pRecData);
  drop(m_pRecCol);
  drop(m_pRecDescr);
  drop(m_pRecMeas);
  // The flags go with the pointers. They are handed on or tested beside the sets to decide between
  // opening and requerying, so a flag left set would speak of a set that is gone.
  m_bColOpen = 0;
  m_bDescrOpen = 0;
  m_bMeasRead = 0;
}

// A refused file ends with a message naming it. An accepted one is still opened only after the
// user answers Yes.
void CDialRef::OpenAssFile(const CString& path) {
  CString text;
  if (!OpenableFile(path)) {
    text.Format(HesmokString(IDS_HM_REF_BAD_FILE), path.GetString());
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return;
  }
  text.Format(HesmokString(IDS_HM_REF_OPEN_FILE), path.GetString());
  if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  CString p = path;
  p.Replace('\\', '/');
  ShellExecute(GetSafeHwnd(), "open", p, nullptr, nullptr, 3);
}

// Frees the sets before closing. A caller must return at once afterwards, because references into
// them, such as descr in BuildReferences, no longer point to anything.
void CDialRef::EndBuild(int result) {
  FreeBuildSets();
  EndDialog(result);
}

// ---- Selection of the reference documents

void CDialRef::SetEquipTypeFilter(CString* filter) {
  // The drawing type by its column: a result's alias is no name of the rows a condition reads.
  *filter = "CORRESP.TYPENODE IN(";
  // Objects of types 5 and 9 give "CORRESP.TYPENODE IN(5,9) AND EQUIP.WHATEQ>0". The list needs at
  // least one object; OnInitDialog checks the count before it calls SelectDocuments.
  for (int i = 0; i < m_nObjCount; ++i) *filter += (i ? "," : "") + RefNumber(m_pObj[i].typeObj);
  *filter += ") AND EQUIP.WHATEQ>0";
}

// Extends the filter SelectDocuments has built for kind 3. AND binds tighter than OR in SQL, so
// the text added here narrows just the last alternative, "REFER<>0 AND VIDOBJ=3", to the
// technologies or topologies of the objects; the bracketed first alternative stays as it was.
void CDialRef::AddNodeDocFilter(CString* filter) {
  CString tech, topo;
  for (int i = 0; i < m_nObjCount; ++i) {
    tech += (i ? "," : "") + RefNumber(m_pObj[i].codTech);
    topo += (i ? "," : "") + RefNumber(m_pObj[i].typeTopo);
  }
  *filter += " AND (CODTECH IN(" + tech + ")" + " OR TYPETOPO IN(" + topo + "))";
  // Without any equipment row this part is left out, since "IN()" with an empty list is no valid
  // SQL.
  if (m_nWhatEqRows > 0) {
    *filter += " OR (REFER<>0 AND VIDOBJ=3 AND WHATEQ IN(";
    for (int i = 0; i < m_arrWhatEq.GetSize(); ++i) *filter += (i ? "," : "") + RefNumber(m_arrWhatEq[i]);
    *filter += "))";
  }
  // The list only carries the equipment kinds from the query in SelectDocuments to this filter and
  // is dropped once used.
  m_nWhatEqRows = 0;
  m_arrWhatEq.RemoveAll();
}

// Leaves m_pRecDescr open on the fitting documents, to be used by OnInitDialog, OnAddDoc and
// BuildReferences. True means that the queries ran; an empty result is also true, and OnInitDialog
// deals with it.
bool CDialRef::SelectDocuments() {
  const CString k = RefNumber(m_nKind);
  m_nWhatEqRows = 0;
  m_arrWhatEq.RemoveAll();
  if (m_nKind == 3) {
    CRECSELWHATEQ eq(m_pDbDoc);
    CString filter;
    SetEquipTypeFilter(&filter);
    const CString sql =
        "SELECT DISTINCT CORRESP.TYPENODE AS type, EQUIP.WHATEQ FROM EQUIP INNER JOIN (CORRESP INNER JOIN "
        "(TPDRAW INNER JOIN EQUIPUSN ON (TPDRAW.TYPTROSK = EQUIPUSN.TYPTROSK) AND (TPDRAW.VIDOBJ = "
        "EQUIPUSN.VIDOBJ)) ON (CORRESP.TYPENODE = TPDRAW.TYPE) AND (CORRESP.vidobj = TPDRAW.VIDOBJ)) ON "
        "(EQUIP.CODTPEQUIP = EQUIPUSN.CODTPEQUIP) AND (EQUIP.CODEQUIP = EQUIPUSN.CODEQUIP) WHERE " +
        filter;
    if (eq.OpenNet(sql, 4, "", 2) != 1) return false;
    for (; !eq.IsEOF(); eq.MoveNext()) {
      // Counts each row read, while m_arrWhatEq keeps every kind once: rows with kinds 2, 2, 5
      // give a count of 3 and the list 2, 5. AddNodeDocFilter only asks whether the count is above
      // zero.
      ++m_nWhatEqRows;
      bool known = false;
      for (int i = 0; i < m_arrWhatEq.GetSize() && !known; ++i) known = m_arrWhatEq[i] == eq.m_WHATEQ;
      if (!known) m_arrWhatEq.Add(eq.m_WHATEQ);
    }
    eq.Close();
  }
  m_pRecDescr = new CRECDESCR(m_pDbDoc);
  // f refers to the set's own filter member, so all additions have to be made before OpenNet
  // below.
  CString& f = m_pRecDescr->m_strFilter;
  const int tech = m_nObjCount > 0 ? m_pObj[0].codTech : 0;
  // Only the first object's technology is looked at. Kind 1 with technology 4 takes the documents
  // bound to 4 and those bound to none; kind 1 with technology 0 falls to the last branch and
  // takes just the unbound ones.
  if (m_nKind == 1 && tech != 0) {
    f.Format("(REFER<>0 AND CODTECH=%d AND (TYPETOPO Is NULL OR TYPETOPO=0)", tech);
    f += " AND WHATEQ Is NULL AND VIDOBJ=" + k + ")" + " OR (REFER<>0 AND VIDOBJ=1 AND CODTECH Is NULL)";
  } else if (m_nKind == 7) {
    f.Format("REFER<>0 AND CODTECH=%d AND VIDOBJ=7", tech);
  } else {
    f = "(REFER<>0 AND CODTECH Is NULL AND TYPETOPO Is NULL AND WHATEQ Is NULL AND VIDOBJ=" + k + ")";
    if (m_nKind != 1) f += " OR REFER<>0 AND VIDOBJ=" + k;
  }
  if (m_nKind == 3) AddNodeDocFilter(&f);
  // The fixed order matters because the set is read several times: m_arrDocAvail is filled in one
  // pass and the list box in another, and OnAddDoc pairs them by position.
  m_pRecDescr->m_strSort = "CODDOC";
  if (m_pRecDescr->OpenNet("", 4, "", static_cast<UINT>(-1)) != 1) {
    delete m_pRecDescr;
    m_pRecDescr = nullptr;
    return false;
  }
  m_bDescrOpen = 1;
  return true;
}

// ---- The dialog

BOOL CDialRef::OnInitDialog() {
  CDialog::OnInitDialog();
  // The build counters start empty: Enter in the choice state reports no document.
  m_nDocsBuilt = 0;
  m_nRowsRead = 0;
  m_nDocsChosen = 0;
  m_nNoDataMsgs = 0;
  m_nLinks = 0;
  m_nPrior = 0;
  // The size the controls are laid out for: the client as the window stands now.
  {
    CRect client;
    GetClientRect(&client);
    m_nWidth = client.Width();
    m_nHeight = client.Height();
  }
  const int right = static_cast<int>(GetPrivateProfileInt(m_strSection, "DialRefRight", 0, m_strIni));
  const int bottom = static_cast<int>(GetPrivateProfileInt(m_strSection, "DialRefBottom", 0, m_strIni));
  if (right && bottom) {
    // Set before MoveWindow so that the size message it causes reaches ResizeControls. With a
    // client width of 400 and a stored 520, the window grows by 120 and the controls follow by the
    // same amount.
    m_bSized = 1;
    CRect r;
    GetWindowRect(&r);
    r.right += right - m_nWidth;
    r.bottom += bottom - m_nHeight;
    MoveWindow(&r, TRUE);
  }
  ReadDocumLimits(m_nMaxDoc, m_nMaxPar, m_nMaxRow, m_nMaxCol, m_nMaxRowName, m_nMaxColName, m_nMaxRowAgr);
  // The built documents are counted in a byte for the callers: no more than it can count.
  m_nMaxDoc = std::min(m_nMaxDoc, 255);
  if (!m_pObj || m_nObjCount <= 0 || !SelectDocuments()) {
    EndBuild(IDCANCEL);
    return TRUE;
  }
  m_strAssMark = HesmokString(IDS_HM_ASS_MARK);
  m_nAssDoc = 0;
  int count = 0;
  for (CRECDESCR& d = *m_pRecDescr; !d.IsEOF() && count < kMaxDocs; d.MoveNext()) {
    // The other modes need one document: the first whose name contains the associated mark. An
    // empty mark selects none.
    if (m_nMode != kRefer) {
      if (m_strAssMark.IsEmpty() || d.m_NAMEDOC.Find(m_strAssMark) < 0) continue;
      m_nAssDoc = d.m_CODDOC;
      m_strAssDocName = d.m_NAMEDOC;
      m_arrDocAvail[0] = d.m_CODDOC;
      count = 1;
      break;
    }
    m_arrDocAvail[count++] = d.m_CODDOC;
  }
  m_nDocAvail = count;
  // As in MFC, a set without rows stands at its beginning and end at once. IsBOF therefore
  // separates "documents, but none marked", which closes without a message, from "no documents",
  // which goes on to the message below.
  if (m_nMode != kRefer && count == 0 && !m_pRecDescr->IsBOF()) {
    // Documents fit, but none is the associated one: nothing to build.
    EndBuild(IDCANCEL);
    return TRUE;
  }
  if (count == 0) {
    AfxMessageBox(HesmokString(IDS_HM_NO_REFER_DOCS), MB_ICONSTOP);
    EndBuild(IDCANCEL);
    return TRUE;
  }
  // These modes skip the choice: one object, one document, built straight away. BuildReferences
  // closes the dialog on each of its paths, so nothing may touch the controls after it.
  if (m_nMode != kRefer) {
    m_nObjCount = 1;
    m_nDocSel = 1;
    m_arrDocSel[0] = m_nAssDoc;
    m_arrDocSelName[0] = m_strAssDocName;
    BuildReferences();
    return TRUE;
  }
  // The loop above has moved the set off its first row; requerying brings it back, both for the
  // single document read directly below and for filling the list.
  m_pRecDescr->RequeryNet();
  if (count == 1) {
    m_nDocSel = 1;
    m_arrDocSel[0] = m_pRecDescr->m_CODDOC;
    m_arrDocSelName[0] = m_pRecDescr->m_NAMEDOC;
    BuildReferences();
    return TRUE;
  }
  // The entries are added in the order in which m_arrDocAvail was filled, under the same limit
  // kMaxDocs. OnAddDoc uses the selected position as an index into that array.
  m_lstAvail.ResetContent();
  int added = 0;
  for (CRECDESCR& d = *m_pRecDescr; !d.IsEOF() && added < kMaxDocs; d.MoveNext(), ++added)
    m_lstAvail.AddString(d.m_NAMEDOC);
  m_lstChosen.ResetContent();
  m_nDocSel = 0;
  // Building and removing need a chosen document. OnAddDoc enables the two buttons, and
  // OnRemoveDoc disables them again when the last document goes.
  GetDlgItem(IDC_HM_REF_BUILD)->EnableWindow(FALSE);
  GetDlgItem(IDC_HM_REF_REMOVE)->EnableWindow(FALSE);
  CString caption = HesmokString(IDS_HM_REF_CAPTION);
  for (int i = 0; i < m_nObjCount; ++i) caption += (i ? "," : "") + m_pObj[i].text;
  SetWindowText(caption + "'");
  // From here on a change of size moves the controls. Until then OnSize merely noted the size,
  // unless a stored one was restored.
  m_bSized = 1;
  return TRUE;
}

void CDialRef::OnOK() {
  CDialog::OnOK();
}

void CDialRef::OnCancel() {
  FreeBuildSets();
  CDialog::OnCancel();
}

void CDialRef::OnBuild() {
  BuildReferences();
}

// Adds the selected document once: a second attempt finds its code in m_arrDocSel and changes
// neither the list nor the arrays.
void CDialRef::OnAddDoc() {
  const int sel = m_lstAvail.GetCurSel();
  if (sel < 0 || sel >= m_nDocAvail || !m_pRecDescr) return;
  const int code = m_arrDocAvail[sel];
  if (m_nDocSel >= kMaxDocs) return;
  bool known = false;
  for (int i = 0; i < m_nDocSel && !known; ++i) known = m_arrDocSel[i] == code;
  if (!known) {
    // The name is read from the set again by the document code. This relies on the selection
    // filter still being in place; BuildReferences replaces it with one for a single document.
    m_pRecDescr->RequeryNet();
    for (CRECDESCR& d = *m_pRecDescr; !d.IsEOF(); d.MoveNext())
      if (d.m_CODDOC == code) {
        m_lstChosen.AddString(d.m_NAMEDOC);
        m_arrDocSel[m_nDocSel] = code;
        m_arrDocSelName[m_nDocSel] = d.m_NAMEDOC;
        ++m_nDocSel;
        break;
      }
  }
  m_lstChosen.SetCurSel(-1);
  GetDlgItem(IDC_HM_REF_BUILD)->EnableWindow(TRUE);
  GetDlgItem(IDC_HM_REF_REMOVE)->EnableWindow(TRUE);
}

// The list box, m_arrDocSel and m_arrDocSelName share their positions, so the entry leaves all
// three. Removing position 1 from the codes 4, 7, 9 moves 9 down and leaves 4, 9.
void CDialRef::OnRemoveDoc() {
  const int sel = m_lstChosen.GetCurSel();
  if (sel < 0 || sel >= m_nDocSel) return;
  m_lstChosen.DeleteString(sel);
  for (int i = sel; i + 1 < m_nDocSel; ++i) {
    m_arrDocSel[i] = m_arrDocSel[i + 1];
    m_arrDocSelName[i] = m_arrDocSelName[i + 1];
  }
  if (--m_nDocSel == 0) {
    GetDlgItem(IDC_HM_REF_BUILD)->EnableWindow(FALSE);
    GetDlgItem(IDC_HM_REF_REMOVE)->EnableWindow(FALSE);
  }
}

void CDialRef::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // Size messages come while the window is still being created. Until the layout is ready they
  // only update the size from which later differences are taken.
  if (!m_bSized) {
    m_nWidth = cx;
    m_nHeight = cy;
    return;
  }
  ResizeControls(cx, cy);
}

void CDialRef::ResizeControls(int cx, int cy) {
  // Works by differences: going from 400x300 to 450x320 gives dx 50 and dy 20. The available list
  // then grows by both, the chosen list widens by 50 and moves down by 20, and the buttons only
  // move down.
  const int dx = cx - m_nWidth, dy = cy - m_nHeight;
  ShiftDlgControl(this, IDC_HM_REF_AVAIL, dx, 0, dy);
  ShiftDlgControl(this, IDC_HM_REF_FRAME_AVAIL, dx, 0, dy);
  ShiftDlgControl(this, IDC_HM_REF_CHOSEN, dx, dy, dy);
  ShiftDlgControl(this, IDC_HM_REF_FRAME_CHOSEN, dx, dy, dy);
  for (int id : {IDC_HM_REF_ADD, IDC_HM_REF_REMOVE, IDC_HM_REF_BUILD, IDCANCEL})
    ShiftDlgControl(this, id, 0, dy, dy);
  Invalidate(TRUE);
  UpdateWindow();
  // The new size becomes the base of the next difference; left as it was, the same shift would be
  // applied again. It is also written to the ini file, where OnInitDialog reads it at the next
  // start.
  m_nWidth = cx;
  m_nHeight = cy;
  WritePrivateProfileString(m_strSection, "DialRefRight", RefNumber(cx), m_strIni);
  WritePrivateProfileString(m_strSection, "DialRefBottom", RefNumber(cy), m_strIni);
}

// ---- The build

void CDialRef::SetDataFilter(int index) {
  m_strDataFilter = "num IN(" + RefNumber(m_pObj[index].nObj) + ")";
}

// One match, technology or topology, is enough for the node's rows to be read. The false condition
// keeps the query valid, so a document that does not fit runs through the same steps and simply
// yields no rows.
void CDialRef::SetNodeDataFilter(BYTE tech, BYTE topo, int index) {
  const OBJ& o = m_pObj[index];
  if (o.codTech == tech || o.typeTopo == topo)
    SetDataFilter(index);
  else
    m_strDataFilter = "1=0";  // a node the document does not fit: no rows
}

// Returns the 1-based number of the first row whose [IsPrior] is not zero, or 0 without such a row
// or column. The set is left standing on that row, and the row loop of BuildReferences starts from
// there in mode kPriorAssociated.
int CDialRef::FindPriorRow() {
  if (!m_pRecData || !m_pRecData->FindField("[IsPrior]")) return 0;
  for (int row = 1; !m_pRecData->IsEOF(); m_pRecData->MoveNext(), ++row) {
    CString v;
    m_pRecData->FindValue("[IsPrior]", &v);
    if (std::atoi(v) != 0) return row;
  }
  return 0;
}

// Lets the user set the parameters of a document that needs them and takes over the rows found.
// The return value is true on every path; the caller judges by m_nRefRows and m_pRecData.
bool CDialRef::RunRefParamDialog(BYTE applies, long number, CString text) {
  CDialVar dlg;
  dlg.m_bRefMode = 1;
  dlg.m_strRefKey = RefNumber(number);
  dlg.m_strTitle = m_strDocName;
  dlg.m_nCodDoc = m_nCodDoc;
  dlg.m_strQuery = m_strQueryData;
  dlg.m_pDbList = m_pDbNet;
  dlg.m_pDbQuery = m_pDbQuery;
  dlg.m_pDbDoc = m_pDbDoc;
  dlg.m_strIniFile = "./Fasq.ini";
  for (;;) {
    if (dlg.DoModal() == IDOK) {
      // The set passes to this dialog, which deletes it after the rows are read. Clearing the
      // other pointer leaves a single owner.
      m_pRecData = dlg.m_pRecData;
      dlg.m_pRecData = nullptr;
      break;
    }
    // Leaving without OK ends the loop unless the dialog asks to be repeated; then the same object
    // is shown again with the values it holds.
    if (!dlg.m_nRepeat) break;
  }
  m_nRefRows = m_pRecData ? dlg.m_nFound : 0;
  if (m_nRefRows == 0 && applies) {
    ++m_nNoDataMsgs;
    AfxMessageBox(text + ". " + m_strDocName + ".\n" + HesmokString(IDS_HM_REF_NO_DATA), MB_ICONEXCLAMATION);
  }
  return true;
}

// Goes through each object and, for it, each chosen document, writing into the caller's records
// through m_pListDoc, m_pDCol and m_pData. A failure ends in EndBuild with IDCANCEL; documents
// without rows are skipped, and the build goes on.
void CDialRef::BuildReferences() {
  CWaitCursor wait;
  m_bMeasRead = 0;
  m_nDocsChosen = static_cast<BYTE>(std::min(m_nDocSel, static_cast<int>(kMaxDocs)));
  m_strDataFilter.Empty();
  m_nDocsBuilt = 0;
  m_nRowsRead = 0;
  m_nLinks = 0;
  m_strOpenFile.Empty();
  // As many objects as their documents fit in the records; when not even one object's do, all
  // objects stay and the build stops at the limit with its message.
  int objects = m_nObjCount;
  // With room for 10 documents, 3 chosen and 5 objects, 15 is too many and 10 / 3 leaves 3
  // objects. With room for 2 and 3 chosen the quotient is 0, so the count stays.
  if (m_nDocsChosen > 0 && objects * m_nDocsChosen > m_nMaxDoc && m_nMaxDoc / m_nDocsChosen >= 1)
    objects = m_nMaxDoc / m_nDocsChosen;
  for (int t = 0; t < kUnits; ++t) {
    m_arrUnitName[t].Empty();
    m_arrUnitDivisor[t] = 1.0;
  }
  m_nNoDataMsgs = 0;
  m_nDecimalPoint = static_cast<int>(GetPrivateProfileInt("Global", "Decimal_Point", 0, "./mnevo.ini"));
  CDatabNet* graphics = GetCurDB(CBS_SCR);
  int rowOfLast = 0;
  for (m_nObj = 0; m_nObj < objects; ++m_nObj) {
    const OBJ& obj = m_pObj[m_nObj];
    for (int d = 0; d < m_nDocsChosen; ++d) {
      m_nTotalCol = 0;
      m_nCodDoc = m_arrDocSel[d];
      int pairRows = 0;
      m_nRefRows = 0;
      m_strDocName = RefTrimmedRight(m_arrDocSelName[d]);
      m_pRecDescr->m_strFilter.Format("CODDOC=%d", m_nCodDoc);
      if (m_pRecDescr->RequeryNet() != 1 || m_pRecDescr->IsEOF()) {
        EndBuild(IDCANCEL);
        return;
      }
      CRECDESCR& descr = *m_pRecDescr;
      m_bRefParam = descr.m_has[0] && descr.m_ISREFPARAM ? 1 : 0;
      m_strQueryData = RefTrimmedRight(descr.m_QUERYDATA);
      m_strQueryData.TrimLeft();
      // A null field reads as 0, so in the tests below 0 means that the document is not bound to a
      // technology, topology or equipment kind.
      auto byteOf = [&](BYTE& v) { return descr.IsFieldNull(&v) ? BYTE(0) : v; };
      const BYTE tech = byteOf(descr.m_CODTECH), topo = byteOf(descr.m_TYPETOPO),
                 whatEq = byteOf(descr.m_WHATEQ);
      const BYTE headFont = byteOf(descr.m_HFont);
      const BOOL breakPage = descr.m_BreakPage;
      m_bExistAgr = descr.m_ExistAgr;
      m_bApplies = 1;
      // With several nodes chosen, a document bound to a technology or topology may fit only some
      // of them. For the others m_bApplies is 0, which suppresses the message that no data was
      // found.
      if (m_nObjCount > 1 && m_nKind == 3 && (tech || topo))
        m_bApplies = obj.codTech == tech || obj.typeTopo == topo ? 1 : 0;
      // The query is taken from the graphics database when that is there and knows the name,
      // otherwise from the network database.
      m_pDbQuery = graphics && !m_strQueryData.IsEmpty() && graphics->isQuery(m_strQueryData) != -1
                       ? graphics
                       : m_pDbNet;
      if (m_bRefParam) {
        RunRefParamDialog(m_bApplies, obj.nObj, obj.text);
        if (m_nRefRows == 0 || !m_pRecData) {
          delete m_pRecData;
          m_pRecData = nullptr;
          continue;
        }
      } else {
        m_pRecData = new CRECQDATA(m_pDbQuery, 0, m_strQueryData);
        if (m_strQueryData.IsEmpty() || !m_pRecData->InitColTabl(m_strQueryData)) {
          EndBuild(IDCANCEL);
          return;
        }
        // The num column is needed twice: the filter selects the object by it, and the row loop
        // starts a new document where it changes.
        if (!m_pRecData->FindField("[num]")) {
          PutMessColNotInQuery("'num'", m_strQueryData);
          EndBuild(IDCANCEL);
          return;
        }
        // Only a node document not bound to an equipment kind is checked against technology and
        // topology. One chosen by equipment is filtered by the object number alone.
        if (m_nKind == 3 && whatEq == 0 && (tech || topo))
          SetNodeDataFilter(tech, topo, m_nObj);
        else
          SetDataFilter(m_nObj);
        m_pRecData->m_strSQL = "SELECT * FROM [" + m_strQueryData + "] WHERE " + m_strDataFilter;
        if (m_pRecData->OpenNet(m_pRecData->m_strSQL, 4, "", 2) != 1) {
          EndBuild(IDCANCEL);
          return;
        }
        if (m_nMode == kPriorTest || m_nMode == kPriorAssociated) {
          // kPriorTest wants just the row number and builds nothing. kPriorAssociated goes on only
          // if a prior row exists.
          m_nPrior = FindPriorRow();
          if (m_nMode == kPriorTest || m_nPrior == 0) {
            delete m_pRecData;
            m_pRecData = nullptr;
            continue;
          }
        }
      }
      // The column descriptions.
      if (OpenDocumentColumns(m_pRecCol, m_bColOpen, m_pDbDoc, m_nCodDoc) != 1) {
        EndBuild(IDCANCEL);
        return;
      }
      // The rows.
      long previous = 0;
      int row = 0;
      bool pairTotals = false;  // the document's total row was read into m_pSAgreg[0]
      for (; !m_pRecData->IsEOF(); m_pRecData->MoveNext()) {
        CString numText;
        m_pRecData->FindValue("[num]", &numText);
        const long n = std::atol(numText);
        // A change of num starts a document, so the rows of one object have to come together: 7,
        // 7, 9 gives rows 1 and 2 of one document and row 1 of the next.
        if (row == 0 || n != previous) {
          m_bMeasRead = ReadUnits(RefNumber(n));
          // The record pointer moves from the second document on. The first one uses the record
          // the caller passed, and afterwards the pointer stands on the last document instead of
          // behind it.
          if (m_nDocsBuilt != 0) ++m_pListDoc;
          ++m_nDocsBuilt;
          row = 1;
          if (m_nDocsBuilt > m_nMaxDoc) {
            // The limit is tested before anything is written to the new record, and the count is
            // taken back, so it covers only documents that were begun within the limit.
            --m_nDocsBuilt;
            AfxMessageBox(HesmokString(IDS_HM_REF_TOO_MANY) + m_strQueryData, MB_ICONEXCLAMATION);
            EndBuild(IDCANCEL);
            return;
          }
        } else {
          ++row;
          m_pListDoc->dataRowCount = row;
          m_nTotalCol = 0;
        }
        previous = n;
        if (row == 1) {
          ListDoc& doc = *m_pListDoc;
          doc = ListDoc();
          // The build writes the document's total row into its rows itself: the document hands
          // the writers no totals of theirs to add (they would sum over that row once more).
          doc.totalCount = 0;
          if (m_bExistAgr) {
            // This dialog is never shown; it serves as a reader that fills m_pSAgreg. It has to
            // run before FillRow, which asks TotalKind for the kind of total found there.
            CDialDoc reader(CDialDoc::IDD, nullptr);
            reader.m_pDbDoc = m_pDbDoc;
            reader.m_nCodDoc = m_nCodDoc;
            reader.m_pSAgreg = m_pSAgreg;
            reader.m_nMaxRowAgr = m_nMaxRowAgr;
            int firstKey = 0;
            reader.ReadAggregates(&firstKey);
            pairTotals = true;
          }
        }
        // Each data row walks through the column descriptions from the first, and FillRow leaves
        // the set further on.
        m_pRecCol->RequeryNet();
        if (!FillRow(row)) {
          EndBuild(IDCANCEL);
          return;
        }
        if (row == 1) {
          // FillRow has already put colCount into this record, so the remaining fields are set one
          // by one; a reset at this point would lose it.
          ListDoc& doc = *m_pListDoc;
          doc.docNum = m_nCodDoc;
          doc.docTitle = m_strDocName;
          if (n == obj.nObj) {
            doc.docTitle += ": " + obj.text;
            doc.objPos = static_cast<BYTE>(std::min(m_nObj + 1, 255));
          }
          doc.paramCount = 0;
          doc.upperHeadCount = 0;
          doc.sideHeadCount = 0;
          doc.dataRowCount = 1;
          doc.objNum = static_cast<int>(n);
          doc.headFontSize = headFont;
          doc.pageBreak = breakPage;
        }
        ++m_nRowsRead;
        ++pairRows;
        if (m_nMode == kPriorAssociated) break;
      }
      // Remembers how many rows the last pair gave. The associated file is opened below only if
      // that was exactly one.
      rowOfLast = row;
      delete m_pRecData;
      m_pRecData = nullptr;
      if (pairRows == 0) {
        if (m_bApplies) {
          ++m_nNoDataMsgs;
          AfxMessageBox(obj.text + ". " + m_strDocName + ".\n" + HesmokString(IDS_HM_REF_NO_DATA),
                        MB_ICONEXCLAMATION);
        }
        continue;
      }
      if (m_bExistAgr && m_nRowsRead > 1 && pairTotals) {
        ++row;
        // The total row counts as a row of the document: after three data rows it becomes row 4.
        m_pListDoc->dataRowCount = row;
        WriteTotalRow(row, m_pSAgreg[0].totalName, m_pSAgreg[0].totalFormat);
      }
    }
  }
  FreeBuildSets();
  if ((m_nMode == kAssociated || m_nMode == kPriorAssociated) && rowOfLast == 1 && !m_strOpenFile.IsEmpty()) {
    CString copy;
    // The copy in Ref is opened if it could be made, otherwise the file where it lies.
    if (CopyAssFile(1, m_strOpenFile, &copy)) m_strOpenFile = copy;
    OpenAssFile(m_strOpenFile);
  }
  // Reports an empty build once, and only if no document has already reported missing data. The
  // mere test for a prior row stays silent.
  if (m_nMode != kPriorTest && m_nRowsRead == 0 && m_nNoDataMsgs == 0) {
    m_nNoDataMsgs = 1;
    AfxMessageBox(HesmokString(IDS_HM_REF_NO_DATA), MB_ICONEXCLAMATION);
    EndDialog(IDCANCEL);
    return;
  }
  EndDialog(IDOK);
}

// ---- Rows

bool CDialRef::CellText(int row, BYTE parType, CString& value) {
  // Changes the value in place according to the column's data type. False comes only from a failed
  // classifier lookup; it makes FillRow return 0 and stops the build.
  CRECDCOL& c = *m_pRecCol;
  switch (c.m_TYPDATA) {
    case DOC_LINK:
      if (value.IsEmpty()) return true;
      // A negative value means that the setting has not been read yet, so the ini file is asked
      // once and not for each link.
      if (m_nShowHiper < 0)
        m_nShowHiper = static_cast<int>(GetPrivateProfileInt("Global", "SHOWHIPER", 0, "./mnevo.ini"));
      // A file of the machine is copied into Ref for the page of the first object (at most 51
      // links), else linked where it lies; an address of the web is linked as it is; anything else
      // is shown as text, never as a link.
      if (!AllowedLink(value) && ExistingFile(value) && m_nObj == 0 && m_nShowHiper != 0 &&
          m_nLinks < kMaxLinks) {
        CString copy;
        if (CopyAssFile(m_nLinks + 1, value, &copy)) {
          // The counter rises only after a successful copy, so the numbers in Ref have no gaps. If
          // the copy fails, the value falls through and is linked at its original place.
          m_arrLink[m_nLinks++] = value;
          value = LinkCell(FileLink(copy));
          return true;
        }
      }
      value = ReferLinkCell(value);
      return true;
    case DOC_NUMBER: {
      if (value.IsEmpty()) return true;
      double v = atofP(value);
      // A value of 2500 with divisor 1000 becomes 2.5 and, with format "8.2", the text "2.50", or
      // "2,50" with the comma setting. The total receives the scaled number before rounding.
      // Division is skipped for a zero divisor or a parameter type outside the unit table.
      if (m_bMeasRead && parType > 0 && parType < kUnits && m_arrUnitDivisor[parType] != 0)
        v /= m_arrUnitDivisor[parType];
      value = FormatNumber(v, RefTrimmedRight(c.m_FORMAT));
      if (m_nDecimalPoint == 1) value.Replace('.', ',');
      if (m_nTotalCol >= 0) AddToTotal(row, v);
      return true;
    }
    case DOC_DATE:
      if (!value.IsEmpty()) value = FormatDateText(value, RefTrimmedRight(c.m_FORMAT));
      return true;
    case DOC_YESNO:
      if (value == "1" || value == "-1")
        value = HesmokString(IDS_HM_YES);
      else if (value == "0")
        value = HesmokString(IDS_HM_NO);
      return true;
    case DOC_CLASSCODE:
      if (c.m_has[0] && (c.m_FieldType == 4 || c.m_FieldType == 8))
        return CellClassName(c.m_FieldType, c.m_ClassID, value);
      return true;
    default:
      return true;
  }
}

// Writes one row of cells. The first row of a document also fixes which columns appear, where
// their totals go and how they are described; later rows follow these decisions. Returns 0 if the
// build must stop, otherwise 1.
int CDialRef::FillRow(int row) {
  int count = 0;
  if (row == 1) {
    m_arrLeftOut.clear();
    m_arrTotalSlot.clear();
    for (double& t : m_arrTotal) t = 0;
  }
  int slots = 0;
  for (int index = 0; m_pRecCol && !m_pRecCol->IsEOF(); m_pRecCol->MoveNext(), ++index) {
    CRECDCOL& c = *m_pRecCol;
    CString name = c.m_NAMSQLCOL;
    name.Trim();
    const CString column = "[" + name + "]";
    CString value;
    if (!m_pRecData->FindValue(column, &value)) {
      CString docName;
      if (m_pRecDescr) docName = m_pRecDescr->m_NAMEDOC;
      PutMessColNotInQuery(column, docName.IsEmpty() ? m_strDocName : docName);
      return 0;
    }
    value.TrimRight();
    // The path of the associated file comes from the first row that has one. A query without the
    // column [pathass] is accepted without a message.
    if ((m_nMode == kAssociated || m_nMode == kPriorAssociated) && row == 1 && m_strOpenFile.IsEmpty()) {
      CString path;
      if (m_pRecData->FindValue("[pathass]", &path)) m_strOpenFile = RefTrimmedRight(path);
    }
    // A node's empty link leaves its column out of the document when its first row has it empty;
    // on later rows the column stays as the first row decided, so no cell moves under another title.
    bool leftOut = m_nKind != 0 && value.IsEmpty() && c.m_TYPDATA == DOC_LINK;
    if (row == 1)
      m_arrLeftOut.push_back(leftOut ? 1 : 0);
    else
      leftOut = index < static_cast<int>(m_arrLeftOut.size()) && m_arrLeftOut[index];
    if (leftOut) continue;
    // Columns that are not shown are passed over before count is raised, so cellCol and colPos
    // number the visible columns without gaps.
    if (name == "NUM" || name == "num" || !c.m_SEE || c.m_TYPDATA == 0) continue;
    // Columns past the limit are dropped. The count is taken back so that colCount matches the
    // columns written.
    if (++count > m_nMaxCol) {
      --count;
      break;
    }
    // The total a shown column adds to, counted over the columns that total: an empty value or a
    // column without a total of its own takes no other column's total.
    if (row == 1) {
      // For the columns name, length (summed), note, weight (summed) the slots are -1, 0, -1, 1.
      // An entry is stored for each shown column, so the list can be indexed by count - 1 here and
      // in WriteTotalRow.
      int slot = -1;
      if (m_bExistAgr && c.m_TYPDATA == DOC_NUMBER && !c.IsFieldNull(&c.m_TYPEAGR) && c.m_TYPEAGR != DOC_NO_TOTAL) {
        const BYTE kind = TotalKind(c);
        if (kind == DOC_SUM || kind == DOC_MAX) slot = slots++;
      }
      m_arrTotalSlot.push_back(slot);
    }
    m_nTotalCol = count - 1 < static_cast<int>(m_arrTotalSlot.size()) ? m_arrTotalSlot[count - 1] : -1;
    // Data type 1 takes no unit. Other parameter types are limited to 0..255 before the cast, so a
    // large number cannot wrap round to the unit of another type.
    const BYTE parType = c.m_TYPDATA == 1 ? 0 : static_cast<BYTE>(std::clamp(c.m_TYPPAR, 0, 255));
    if (row == 1) {
      // Written once per document. The pointer ends behind the document's last column, and
      // WriteTotalRow relies on that to step back by colCount.
      DCol& col = *m_pDCol;
      col = DCol();
      col.colPos = count;
      col.colTitle = c.m_NAMECOL;
      if (m_bMeasRead && parType > 0 && parType < kUnits && !m_arrUnitName[parType].IsEmpty())
        col.colTitle = c.m_NAMECOL + " (" + m_arrUnitName[parType] + ")";
      col.colChars = c.m_WIDTHCOL;
      col.colAlign = c.m_TYPCENTR;
      col.colFormat = c.m_FORMAT;
      col.colTotalKind =
          c.IsFieldNull(&c.m_TYPEAGR) && c.m_TYPDATA != DOC_NUMBER ? BYTE(DOC_NO_TOTAL) : c.m_TYPEAGR;
      col.colDataType = c.m_TYPDATA;
      ++m_pDCol;
    }
    if (!CellText(row, parType, value)) return 0;
    Data cell;
    cell.cellRow = row;
    cell.cellCol = count;
    cell.cellText = value;
    m_pData->Add(cell);
  }
  // The columns the first row described: the records of this document and its later rows' cells.
  if (row == 1) m_pListDoc->colCount = count;
  return 1;
}

void CDialRef::AddToTotal(int /*row*/, double value) {
  // The column's own total, its slot set by FillRow (the totals are cleared with the first row);
  // the running totals hold 30 columns: further ones are not accumulated.
  if (m_nTotalCol < 0 || m_nTotalCol >= kMaxTotals) return;
  // FillRow gave out the slot by the same TotalKind, so a new kind of total has to be added in
  // both places.
  const BYTE kind = TotalKind(*m_pRecCol);
  if (kind == DOC_SUM)
    m_arrTotal[m_nTotalCol] += value;
  else if (kind == DOC_MAX && value > m_arrTotal[m_nTotalCol])
    m_arrTotal[m_nTotalCol] = value;
}

// A kind set for the whole document overrides that of the column. The answer depends on
// ReadAggregates having filled m_pSAgreg for the current document.
BYTE CDialRef::TotalKind(const CRECDCOL& c) const {
  return m_pSAgreg && m_pSAgreg[0].totalKind != 0 ? m_pSAgreg[0].totalKind : c.m_TYPEAGR;
}

void CDialRef::WriteTotalRow(int row, CString caption, CString format) {
  const int cols = m_pListDoc->colCount;
  // Steps back to the document's first column record; the loop moves forward by as many, so the
  // next document's columns continue where they should. This has to be called before another
  // document adds its columns.
  m_pDCol -= cols;
  for (int c = 1; c <= cols; ++c, ++m_pDCol) {
    const DCol& col = *m_pDCol;
    const int slot = c - 1 < static_cast<int>(m_arrTotalSlot.size()) ? m_arrTotalSlot[c - 1] : -1;
    CString text;
    // A column with a slot shows its total, and the caption goes into the first column only if
    // that has none. With the caption "Total", a text column and a length summing to 12.5 in
    // format "8.2", the cells are "Total" and "12.50".
    if (slot >= 0 && col.colDataType == DOC_NUMBER && col.colTotalKind != DOC_NO_TOTAL) {
      const CString f = format.IsEmpty() || format == "0.0" ? col.colFormat : format;
      text = FormatNumber(slot < kMaxTotals ? m_arrTotal[slot] : 0.0, RefTrimmedRight(f));
    } else if (c == 1) {
      text = caption;
    }
    Data cell;
    cell.cellRow = row;
    cell.cellCol = c;
    cell.cellText = text;
    m_pData->Add(cell);
  }
}

// ---- Units and classifier names

int CDialRef::ReadUnits(CString number) {
  // Fills the unit names and divisors by parameter type and returns 1. On 0 the tables are back at
  // empty names and divisors of 1; the caller keeps the result in m_bMeasRead, which CellText and
  // FillRow test before using them.
  int person = static_cast<int>(GetPrivateProfileInt("MARNSHORT", "PERSON", 1, "./mnevo.ini"));
  int system = 1;
  GetKeyValue(-1, "", "SYSTEM", 1, system);
  const bool heat = system == 6 || system == 7;
  // Such nodes have units of their own: for person 2 and node 15 the filter is "PERSON=2 AND
  // TOBJECT=1 AND NUMNODE=15". Everything else uses the common ones, with TOBJECT=0 and NUMNODE=0.
  const bool ownNode = m_pRecDescr && m_pRecDescr->m_VIDOBJ == 3 && m_pRecDescr->m_CODTECH == 4 && heat;
  for (int t = 0; t < kUnits; ++t) {
    m_arrUnitName[t].Empty();
    m_arrUnitDivisor[t] = 1.0;
  }
  // The object number reaches the filter only as a whole number.
  const long node = ownNode ? std::atol(number) : 0;
  auto filter = [&](int p) {
    CString f;
    f.Format("PERSON=%d AND TOBJECT=%d AND NUMNODE=%ld", p, ownNode ? 1 : 0, node);
    return f;
  };
  // The set is kept from document to document and only requeried. It is made anew after a failed
  // reading or at the start of a build.
  const bool fresh = !m_bMeasRead || !m_pRecMeas;
  if (fresh) {
    delete m_pRecMeas;
    m_pRecMeas = new CRECSELMEAS(m_pDbNet);
  }
  m_pRecMeas->m_strFilter = filter(person);
  m_pRecMeas->m_strSort = "TYPPAR";
  const int opened = fresh ? m_pRecMeas->OpenNet("", 4, "", 2) : m_pRecMeas->RequeryNet();
  if (opened != 1) {
    delete m_pRecMeas;
    m_pRecMeas = nullptr;
    return 0;
  }
  // A person without units of their own gets those of person 1, for the same node. Only if these
  // are missing too does the message appear.
  if (m_pRecMeas->IsEOF() && person != 1) {
    person = 1;
    m_pRecMeas->m_strFilter = filter(1);
    m_pRecMeas->RequeryNet();
  }
  if (m_pRecMeas->IsEOF()) {
    CString text;
    text.Format(HesmokString(IDS_HM_NO_UNITS), person);
    AfxMessageBox(text, MB_ICONSTOP);
    delete m_pRecMeas;
    m_pRecMeas = nullptr;
    return 0;
  }
  for (int i = 0; !m_pRecMeas->IsEOF(); m_pRecMeas->MoveNext(), ++i) {
    const int t = m_pRecMeas->m_TYPPAR;
    // Types outside the table are skipped, as they would index past its end.
    if (t < 0 || t >= kUnits) continue;
    m_arrUnitName[t] = RefTrimmedRight(m_pRecMeas->m_SIGNMEAS);
    m_arrUnitDivisor[t] = m_pRecMeas->m_CTRCAN;
    if (t == 1 && i > 0) break;
  }
  return 1;
}

namespace {

// Looks up one name in a set that stays open between calls, so only the filter changes from cell
// to cell. The name's field is passed as a member pointer because the two classifiers keep it in
// different fields. No matching row gives an empty text and still true; false means that the query
// failed.
template <class Set>
bool RefClassName(Set*& set, int& open, CDatabNet* db, const CString& filter, CString Set::*name,
                  CString& text) {
  if (!open) {
    delete set;
    set = new Set(db);
  }
  set->m_strFilter = filter;
  if (!open) {
    if (set->OpenNet("", 4, "", 2) != 1) return false;
    open = 1;
  } else if (set->RequeryNet() != 1) {
    return false;
  }
  text = set->IsEOF() ? CString() : RefTrimmedRight((*set).*name);
  return true;
}

}  // namespace

bool CDialRef::CellClassName(BYTE fieldType, int classId, CString& text) {
  CString value = text;
  value.Trim();
  if (value.IsEmpty()) return true;
  // The code as it stands: a code beyond a byte names no value (its low byte is another's code).
  char* end = nullptr;
  const long code = std::strtol(value, &end, 10);
  // A text without leading digits and a code outside 0..255 both give an empty cell, not a
  // failure, so the build continues. The check also makes the cast to BYTE below exact.
  if (end == value.GetString() || code < 0 || code > 255) {
    text.Empty();
    return true;
  }
  // The two lookups take the class and the code from these members, so they have to be set before
  // either is called.
  m_nClassId = classId;
  m_nClassCode = static_cast<BYTE>(code);
  return fieldType == 4 ? GetTechClassName(text) : GetGlobClassName(text);
}

bool CDialRef::GetTechClassName(CString& text) {
  CString filter;
  filter.Format("CODCLAS=%d AND CODSCLAS=%d", m_nClassId, m_nClassCode);
  return RefClassName(m_pRecCodTech, m_bCodTechOpen, m_pDbDoc, filter, &CRECCODTECH::m_NAME, text);
}

// Uses the metadata database if one was given, otherwise the documents database. The choice takes
// effect when the set is created; later calls requery that same set.
bool CDialRef::GetGlobClassName(CString& text) {
  CString filter;
  filter.Format("ClassID=%d AND ClassValueID=%d", m_nClassId, m_nClassCode);
  return RefClassName(m_pRecGlobNam, m_bGlobNamOpen, m_pDbMeta ? m_pDbMeta : m_pDbDoc, filter,
                      &CRECGLOBNAM::m_ClassValue, text);
}
