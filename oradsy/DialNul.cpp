// The record list of a list level: the document's query rows shown by its column description,
// chosen, added or deleted; the labels of a name entry checked and deleted with it.
#include "oradsy/DialNul.h"

#include <cstdlib>

#include "FormRows.h"
#include "core/MessageBox.h"
#include "hesmok/ClassReports.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Oradsy.h"
#include "oradsy/Resource.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/CurBases.h"
#include "semvolt/DynDel.h"
#include "system/Profile.h"

namespace {

// Holds the saved client size of the dialog and the YesEnter switch, read and written in its SETUP
// section.
constexpr const char* kNulIni = "./rizire.ini";

CString NulText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// A whole number written back as a number; false for anything else.
bool NumberText(CString text, CString* out) {
  // The text is rebuilt from the parsed value, so " 007 " comes out as 7 and "2.50" as 2.5.
  // KeyFilter and the use checks put the result into SQL without quotes.
  text.Trim();
  if (text.IsEmpty()) return false;
  char* end = nullptr;
  const double d = std::strtod(text.GetString(), &end);
  // strtod stops at the first character it cannot read, so "12a" leaves end on the a and is
  // refused. An end equal to the start means that no number was read.
  if (end == text.GetString() || *end) return false;
  // 12.0 equals its own truncation and is written as 12. 2.5 does not equal 2 and goes through
  // %.17g, which has enough digits to give back the same double.
  if (d == static_cast<double>(static_cast<long long>(d)))
    out->Format("%lld", static_cast<long long>(d));
  else
    out->Format("%.17g", d);
  return true;
}

}  // namespace

// ---- The list control

CListNul::CListNul() = default;
// The lookup recordsets and the column description belong to the list. m_pQuery is borrowed from
// the dialog, which deletes it, so it is left alone here.
CListNul::~CListNul() {
  CloseLookups();
  DeleteDescr();
}

// Leaves m_pDescr null, so the call can be repeated and the tests in MakeColumns and FillRows see
// that no description is open.
void CListNul::DeleteDescr() {
  if (!m_pDescr) return;
  if (m_pDescr->IsOpen()) m_pDescr->Close();
  delete m_pDescr;
  m_pDescr = nullptr;
}

// Leaves the description open on its first row for MakeColumns, ordered by NUMCOL so that the
// headers and the later pass in FillRow meet the columns in one order. On false m_pDescr is null
// again. An open that fails is silent here, while an empty description gets a message.
bool CListNul::OpenColDescr() {
  DeleteDescr();
  m_pDescr = new CRecDescrCol(m_pDbDescr);
  m_pDescr->m_strFilter.Format("CODDOC=%d", m_nCodDoc);
  m_pDescr->m_strSort = "NUMCOL";
  if (m_pDescr->OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) {
    DeleteDescr();
    return false;
  }
  if (m_pDescr->IsEOF()) {
    CString text;
    text.Format(NulText(IDS_OR_NUL_NO_DESCR), m_nCodDoc);
    AfxMessageBox(text + " [DESCRCOL]", MB_ICONSTOP);
    DeleteDescr();
    return false;
  }
  return true;
}

bool CListNul::MakeColumns() {
  DeleteAllItems();
  // Removing column 0 moves the others down by one, so the same index is deleted until the control
  // reports that no column is left.
  while (DeleteColumn(0)) {
  }
  int n = 0;
  for (; m_pDescr && !m_pDescr->IsEOF(); m_pDescr->MoveNext()) {
    CString name = m_pDescr->m_NAMSQLCOL;
    name.Trim();
    name.MakeUpper();
    // This test has to agree with the one for shown in FillRow, which counts headers again by the
    // same rule. If the two differed, the values would slide under wrong titles.
    if (name == "NUM" || !m_pDescr->m_SEE || m_pDescr->m_TYPDATA == 0) continue;
    CString title = m_pDescr->m_NAMECOL;
    title.Trim();
    InsertColumn(n++, title, LVCFMT_LEFT, m_pDescr->m_WIDTHCOL * 10);
  }
  // A description without a visible column is an error: the message names the document, and
  // FillList then ends the dialog with Cancel.
  if (n == 0) {
    CString filter;
    filter.Format("CODDOC=%d", m_nCodDoc);
    PutMessNotAllCol(filter, m_sNameDoc);
    return false;
  }
  return true;
}

// Joins the keys with AND. With hasNum the first key is compared with NUM whatever its own name
// is: keys A=5 and B=12 give "NUM=5 AND B=12". No keys give an empty filter, which lets the whole
// query through.
bool CListNul::KeyFilter(bool hasNum, CString* filter) const {
  filter->Empty();
  for (int i = 0; i < m_nKeyCount && i < kMaxKeys; ++i) {
    CString value;
    // A value marked 1 goes in as text through SqlText. The others stand in the filter without
    // quotes, so they have to parse as numbers, and one that does not empties the filter and fails
    // the call.
    if (m_nKeyQuote[i] == 1) {
      value = CInpPaspDlg::SqlText(m_sKeyVal[i]);
    } else if (!NumberText(m_sKeyVal[i], &value)) {
      filter->Empty();
      return false;
    }
    if (!filter->IsEmpty()) *filter += " AND ";
    *filter += (i == 0 && hasNum ? CString("NUM") : m_sKeyName[i]) + "=" + value;
  }
  return true;
}

// Runs after MakeColumns, which has walked the forward-only description to its end; it is
// requeried here for a second pass. On success the query stays open, the description is gone and
// m_nRows holds the count.
bool CListNul::FillRows() {
  if (!m_pQuery || !m_pDescr) return false;
  const bool hasNum = m_pQuery->FindField("[num]") == 1;
  // The query is closed but not deleted, since the dialog owns it.
  auto fail = [&] {
    if (m_pQuery->IsOpen()) m_pQuery->Close();
    DeleteDescr();
    return false;
  };
  // A blank second key gets its own message here, ahead of the general one for a key that is not a
  // number.
  if (m_nKeyCount == 2 && CString(m_sKeyVal[1]).Trim().IsEmpty()) {
    AfxMessageBox(NulText(IDS_OR_NUL_EMPTY_KEY), MB_ICONEXCLAMATION);
    return fail();
  }
  CString filter;
  if (!KeyFilter(hasNum, &filter)) {
    AfxMessageBox(NulText(IDS_OR_NUL_BAD_KEY), MB_ICONEXCLAMATION);
    return fail();
  }
  m_pQuery->m_strFilter = filter;
  // The filter takes effect when the recordset opens, so one that is still open is closed first.
  if (m_pQuery->IsOpen()) m_pQuery->Close();
  if (m_pQuery->OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return fail();
  // With the flags down, the first lookup of this fill builds and opens its recordset instead of
  // requerying one.
  m_bCodTechOpen = m_bGlobNamOpen = 0;
  int n = 0;
  // FillRow runs once even without rows: it handles the first described column and returns before
  // a list item is inserted. TakeRow uses that title in m_sColTitle[0] for a new record.
  if (m_pQuery->IsEOF()) {
    m_pDescr->RequeryNet();
    FillRow(0);
  }
  for (; !m_pQuery->IsEOF(); m_pQuery->MoveNext(), ++n) {
    // One pass over the description is enough: FillRow keeps what it learns at row 0 in the column
    // arrays and later rows read those.
    if (n == 0) m_pDescr->RequeryNet();
    if (!FillRow(n)) return fail();
  }
  m_nRows = n;
  CloseLookups();
  DeleteDescr();
  return true;
}

// Row 0 first builds the column arrays from the description, and then each row is filled through
// them. False means that a name lookup failed, which makes FillRows give up the whole list.
bool CListNul::FillRow(int row) {
  if (row == 0) {
    m_nColCount = 0;
    // The header columns are numbered as MakeColumns made them, so a described column the query
    // lacks stays an empty column and the values after it stay under their own titles.
    int header = 0;
    for (; !m_pDescr->IsEOF() && m_nColCount < kMaxCols; m_pDescr->MoveNext()) {
      CString sql = m_pDescr->m_NAMSQLCOL;
      sql.Trim();
      const CString source = "[" + sql + "]";
      const bool has = m_pQuery->FindField(source) == 1;
      const bool shown = CString(sql).MakeUpper() != "NUM" && m_pDescr->m_SEE && m_pDescr->m_TYPDATA != 0;
      // The header number advances for a visible column even if the query lacks it. With A, B and
      // C described and B missing from the query, the arrays hold A with header 0 and C with
      // header 2, and column 1 stays blank.
      const int listCol = shown ? header++ : -1;
      // A column kept here with header -1 (NUM or type 0) is not shown in the list, but TakeRow
      // still reads its value from the chosen row.
      if (m_pDescr->m_SEE && has) {
        const int j = m_nColCount++;
        m_nColList[j] = listCol;
        m_sColSource[j] = source;
        m_sColName[j] = sql;
        m_sColName[j].MakeUpper();
        m_sColTitle[j] = m_pDescr->m_NAMECOL;
        m_sColTitle[j].Trim();
        m_nColType[j] = m_pDescr->m_TYPDATA;
        const bool classes = m_pDescr->m_bClassID && m_pDescr->m_bFieldType;
        // A description without both class fields, or with a null in them, gives 0. That is
        // neither 4 nor 8, so the value is shown as it stands without a lookup.
        m_nColFieldType[j] =
            classes && !m_pDescr->IsFieldNull(&m_pDescr->m_FieldType) ? m_pDescr->m_FieldType : 0;
        m_nColClassId[j] = classes && !m_pDescr->IsFieldNull(&m_pDescr->m_ClassID) ? m_pDescr->m_ClassID : 0;
      }
      if (m_pQuery->IsEOF()) return true;
    }
  }
  InsertItem(row, "");
  for (int j = 0; j < m_nColCount; ++j) {
    if (m_sColName[j] == "NUM" || m_nColType[j] == 0 || m_nColList[j] < 0) continue;
    CString value;
    m_pQuery->FindValue(m_sColSource[j], &value);
    value.TrimRight();
    if (m_nColType[j] == 2) value.TrimLeft();
    // A flag is shown as a word for 1 and 0; another value, an empty one included, stays as it was
    // read.
    if (m_nColType[j] == 4) {
      if (value == "1") value = "Да";
      if (value == "0") value = "Нет";
    }
    // The stored number is replaced by its name: field type 4 looks in m_pCodTech and 8 in
    // m_pGlobNam. A number without a name shows as empty text.
    if (m_nColType[j] == 5 && (m_nColFieldType[j] == 4 || m_nColFieldType[j] == 8)) {
      m_nLookupClass = m_nColClassId[j];
      m_nLookupValue = std::atol(value);
      if (!(m_nColFieldType[j] == 4 ? LookupCodTech(&value) : LookupGlobNam(&value))) return false;
    }
    SetItemText(row, m_nColList[j], value);
  }
  return true;
}

// The class and value come in through m_nLookupClass and m_nLookupValue. The first call opens the
// recordset and later ones change its filter and requery it, so a list of 200 rows opens it once.
// After a failure the pointer is null and the flag is down, and the next call starts anew.
bool CListNul::LookupCodTech(CString* value) {
  if (!m_bCodTechOpen) {
    delete m_pCodTech;
    m_pCodTech = new CRecCodTech(m_pDbDescr);
  }
  m_pCodTech->m_strFilter.Format("CODCLAS=%d AND CODSCLAS=%ld", m_nLookupClass, m_nLookupValue);
  if (!m_bCodTechOpen) {
    if (m_pCodTech->OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) {
      delete m_pCodTech;
      m_pCodTech = nullptr;
      return false;
    }
    m_bCodTechOpen = 1;
  } else if (m_pCodTech->RequeryNet() != 1) {
    m_bCodTechOpen = 0;
    m_pCodTech->Close();
    delete m_pCodTech;
    m_pCodTech = nullptr;
    return false;
  }
  *value = m_pCodTech->IsEOF() ? CString() : m_pCodTech->m_NAME;
  return true;
}

// Works as LookupCodTech does, with its own recordset and flag, on the base in m_pDbMeta.
bool CListNul::LookupGlobNam(CString* value) {
  if (!m_bGlobNamOpen) {
    delete m_pGlobNam;
    m_pGlobNam = new CRecMetaGlobNam(m_pDbMeta);
  }
  m_pGlobNam->m_strFilter.Format("ClassID=%d AND ClassValueID=%ld", m_nLookupClass, m_nLookupValue);
  if (!m_bGlobNamOpen) {
    if (m_pGlobNam->OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) {
      delete m_pGlobNam;
      m_pGlobNam = nullptr;
      return false;
    }
    m_bGlobNamOpen = 1;
  } else if (m_pGlobNam->RequeryNet() != 1) {
    m_bGlobNamOpen = 0;
    m_pGlobNam->Close();
    delete m_pGlobNam;
    m_pGlobNam = nullptr;
    return false;
  }
  *value = m_pGlobNam->IsEOF() ? CString() : m_pGlobNam->m_ClassValue;
  return true;
}

// The open flags tell whether a recordset needs closing before it is deleted. They are cleared
// last, so that the next lookup opens a new one.
void CListNul::CloseLookups() {
  if (m_pCodTech) {
    if (m_bCodTechOpen) m_pCodTech->Close();
    delete m_pCodTech;
    m_pCodTech = nullptr;
  }
  if (m_pGlobNam) {
    if (m_bGlobNamOpen) m_pGlobNam->Close();
    delete m_pGlobNam;
    m_pGlobNam = nullptr;
  }
  m_bCodTechOpen = m_bGlobNamOpen = 0;
}

// ---- The dialog

BEGIN_MESSAGE_MAP(CDialNul, CDialog)
ON_BN_CLICKED(IDC_OR_NUL_NEXT, OnButNext)
ON_BN_CLICKED(IDC_OR_BACK, OnButBack)
ON_BN_CLICKED(IDC_OR_NUL_DELETE, OnButDelete)
ON_BN_CLICKED(IDC_OR_NUL_CHOOSE, OnButChoose)
ON_BN_CLICKED(IDC_OR_NUL_ADD, OnButAdd)
ON_BN_CLICKED(IDC_OR_NUL_STEP, OnButStep)
ON_NOTIFY(NM_CLICK, IDC_OR_NUL_LIST, OnClickList)
ON_NOTIFY(NM_DBLCLK, IDC_OR_NUL_LIST, OnDblClkList)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDialNul::CDialNul(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
  // UseCurrentBases sets the other base pointers and leaves this one as it was taken here.
  m_pDbDoc = GetCurDB(14);
}

CDialNul::~CDialNul() {
  DeleteQuery();
}

void CDialNul::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OR_NUL_LIST, m_list);
}

// The list holds a copy of this pointer, so both are cleared together; otherwise the list would
// keep the address of a deleted recordset.
void CDialNul::DeleteQuery() {
  if (!m_pQuery) return;
  if (m_pQuery->IsOpen()) m_pQuery->Close();
  delete m_pQuery;
  m_pQuery = nullptr;
  m_list.m_pQuery = nullptr;
}

BOOL CDialNul::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bCancelled = 0;
  const int right = int(GetPrivateProfileInt("SETUP", "DialNulRight", 0, kNulIni));
  const int bottom = int(GetPrivateProfileInt("SETUP", "DialNulBottom", 0, kNulIni));
  CRect client;
  GetClientRect(&client);
  // OnSize moves the controls by the difference from this size, so it has to be the client size
  // for which the template laid them out.
  m_nBaseCx = client.Width();
  m_nBaseCy = client.Height();
  // A missing entry reads as 0, and then the template's size stays. m_bShown goes up before
  // MoveWindow so that the resize it causes moves the controls instead of being taken as a new
  // base size. A saved width of 700 over a client of 600 widens the window by 100.
  if (right != 0 && bottom != 0) {
    m_bShown = 1;
    CRect r;
    GetWindowRect(&r);
    r.right += right - m_nBaseCx;
    r.bottom += bottom - m_nBaseCy;
    MoveWindow(&r);
  }
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  m_bActed = 0;
  auto enable = [&](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
  };
  m_list.EnableWindow(FALSE);
  enable(IDC_OR_BACK, false);
  enable(IDC_OR_FIRST, false);
  // With keys given and no mode set yet, Next is the way on. Otherwise Add is offered if allowed,
  // and the remaining buttons wait until the rows are known.
  if (m_nMode == 0 && m_nKeyCount != 0) {
    enable(IDC_OR_NUL_NEXT, true);
    enable(IDC_OR_NUL_DELETE, false);
    enable(IDC_OR_NUL_CHOOSE, false);
    enable(IDC_OR_NUL_ADD, false);
  } else {
    enable(IDC_OR_NUL_ADD, m_bMayAdd != 0);
    for (int id : {int(IDC_OR_BACK), int(IDC_OR_NUL_NEXT), int(IDC_OR_NUL_DELETE), int(IDC_OR_NUL_CHOOSE)})
      enable(id, false);
  }
  m_bQuickExit = 1;
  enable(IDC_OR_BACK, true);
  if (m_bNoAddFirst && m_nLevel == 1) enable(IDC_OR_NUL_ADD, false);
  enable(IDC_OR_NUL_STEP, false);
  // Both calls end the dialog themselves when they fail, so there is nothing to do here but leave.
  if (!ReadDocument() || !FillList()) return TRUE;
  m_nRows = m_list.m_nRows;
  if (m_nRows == 0) {
    enable(IDC_OR_NUL_DELETE, false);
    enable(IDC_OR_NUL_CHOOSE, false);
  } else {
    m_nMode = 1;
  }
  bool ended = false;
  // A single row can be taken without a selection because SelectedRow counts it as chosen.
  // OnButChoose ends the dialog, and ended keeps the steps below from acting on it again.
  if (m_bAutoChoose && m_nRows == 1) {
    OnButChoose();
    ended = true;
  }
  if (!ended && m_nRows > 0) {
    enable(IDC_OR_NUL_DELETE, m_bMayDelete != 0);
    enable(IDC_OR_NUL_CHOOSE, true);
    enable(IDC_OR_NUL_ADD, m_bMayAdd != 0);
  }
  if (!ended && m_nRows == 0 && !m_bMayAdd) {
    AfxMessageBox(m_sNameDoc + " " + NulText(IDS_OR_NUL_NO_ROWS), MB_ICONSTOP);
    DeleteQuery();
    EndDialog(IDCANCEL);
    return TRUE;
  }
  if (!ended && m_nRows == 0 && m_bMayAdd) {
    OnButAdd();
    ended = true;
  }
  // The row set beforehand is read while the dialog stays open: m_bActed is still 0, so TakeRow
  // keeps the query for the choice that follows.
  if (!ended && m_nSel >= 0 && m_bTakeFirst) {
    TakeRow();
    m_bTakeFirst = 0;
  }
  if (!ended && m_nSel >= 0 && m_nSel < m_list.GetItemCount())
    m_list.SetItemState(m_nSel, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // Comes after the row was taken, since the path is made of the level titles and values TakeRow
  // stores.
  MakePathText();
  CString caption = m_sTitle;
  caption.TrimRight();
  caption += "  ";
  if (m_bShowPath) caption += m_sPath;
  SetWindowText(caption);
  m_bShown = 1;
  return TRUE;
}

// The base taken here for m_pDbQuery may be replaced for a moment in ReadDocument, when another
// slot knows the document's query.
void CDialNul::UseCurrentBases() {
  m_pDbQuery = GetCurDB(4);
  m_pDbDescr = GetCurDB(3);
  m_pDbMain = GetCurDB(6);
  m_pDbArea = GetCurDB(1);
  m_pDbMeta = GetCurDB(0);
  m_pDbLabel = GetCurDB(2);
}

// Gets the document's name and query text and builds the recordset FillList shows. On false the
// dialog has already been ended with Cancel.
bool CDialNul::ReadDocument() {
  CRecDescrDoc doc(m_pDbDescr);
  doc.m_strFilter.Format("CODDOC=%d", m_nCodDoc);
  if (!m_pDbDescr || doc.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1 || doc.IsEOF()) {
    if (doc.IsOpen()) doc.Close();
    EndDialog(IDCANCEL);
    return false;
  }
  m_sNameDoc = doc.m_NAMEDOC;
  m_sNameDoc.TrimRight();
  m_sQuery = doc.m_QUERYDATA;
  m_sQuery.Trim();
  doc.Close();
  // A slot whose isQuery answers something other than -1 knows the query, and the recordset below
  // is then built on that base.
  if (m_nQuerySlot != 4) {
    CDatabNet* slot = GetCurDB(m_nQuerySlot);
    if (slot && slot->isQuery(m_sQuery) != -1) {
      m_pDbQuery = slot;
      m_bQueryInSlot = 1;
    }
  }
  DeleteQuery();
  m_pQuery = new CRecUniDate(m_pDbQuery, 0, m_sQuery);
  m_pQuery->m_strSQL = m_sQuery;
  if (!m_pDbQuery || m_sQuery.IsEmpty() || m_pQuery->InitColTabl(m_sQuery) != 1) {
    DeleteQuery();
    EndDialog(IDCANCEL);
    return false;
  }
  if (m_pQuery->IsOpen()) m_pQuery->Close();
  // The recordset has its base by now, so m_pDbQuery goes back to slot 4 for the reads and
  // deletions made later, such as CheckMainLineUse.
  m_pDbQuery = GetCurDB(4) ? GetCurDB(4) : m_pDbQuery;
  return true;
}

// Hands the bases, keys and query down to the list, lets it build itself and copies its columns
// back for TakeRow. The order is fixed: the description is opened, the headers are made from it,
// and then the rows are filled.
bool CDialNul::FillList() {
  m_list.m_pDbDescr = m_pDbDescr;
  m_list.m_pDbMeta = m_pDbMeta;
  m_list.m_nCodDoc = m_nCodDoc;
  m_list.m_sNameDoc = m_sNameDoc;
  m_list.m_pQuery = m_pQuery;
  m_list.m_nRows = 0;
  m_list.m_nKeyCount = m_nKeyCount > kMaxKeys ? int(kMaxKeys) : m_nKeyCount;
  for (int i = 0; i < m_list.m_nKeyCount; ++i) {
    m_list.m_sKeyName[i] = m_sKeyName[i];
    m_list.m_sKeyVal[i] = m_sKeyVal[i];
    m_list.m_nKeyQuote[i] = m_nKeyQuote[i];
  }
  if (!m_list.OpenColDescr()) {
    EndDialog(IDCANCEL);
    return false;
  }
  m_list.EnableWindow(TRUE);
  if (!m_list.MakeColumns() || !m_list.FillRows()) {
    // No column data was copied from the failed fill, so the count must not point at entries of an
    // earlier one.
    m_nColCount = 0;
    EndDialog(IDCANCEL);
    return false;
  }
  m_nColCount = m_list.m_nColCount;
  for (int j = 0; j < m_nColCount; ++j) {
    m_sColSource[j] = m_list.m_sColSource[j];
    m_sColTitle[j] = m_list.m_sColTitle[j];
    m_nColType[j] = m_list.m_nColType[j];
    m_nColFieldType[j] = m_list.m_nColFieldType[j];
    m_nColClassId[j] = m_list.m_nColClassId[j];
  }
  return true;
}

// Reads the query again and stores what the caller takes away: the key values, and the level
// titles and values. Modes 0 and 3 are for a new record, which may find the query empty; the
// others need the row in m_nSel.
void CDialNul::TakeRow() {
  if (!m_pQuery) return;
  if (m_pQuery->IsOpen())
    m_pQuery->RequeryNet();
  else
    m_pQuery->OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly);
  const bool adding = m_nMode == 0 || m_nMode == 3;
  if (!m_pQuery->IsOpen() || (m_pQuery->IsEOF() && !adding)) {
    DeleteQuery();
    return;
  }
  if (adding && m_bNewKey && m_nResKeyCount > 0) {
    // The number offered for the new record: the largest of the rows listed plus one. The writer
    // takes the number again inside its write transaction (the key it generates), so two users
    // adding at once do not write the same one.
    long max = 0;
    const CString column = "[" + m_sResKeyName[0] + "]";
    for (; !m_pQuery->IsEOF(); m_pQuery->MoveNext()) {
      CString v;
      if (m_pQuery->FindValue(column, &v) == 1 && std::atol(v) > max) max = std::atol(v);
    }
    // Rows numbered 7, 12 and 9 give 13, and an empty list gives 1.
    m_sResKeyVal[0].Format("%ld", max + 1);
    const int i = m_nLevel > 2 ? m_nLevel - 1 : 0;
    if (i < kMaxKeys) m_sLevelTitle[i] = m_sColTitle[0];
  }
  if (!adding) {
    bool found = false;
    if (m_nSel >= 0) {
      int n = 0;
      // A list row is known by its position, so the query has to return the rows in the order in
      // which FillRows listed them. Row 3 is reached after three moves.
      for (; !m_pQuery->IsEOF() && n < m_nSel; m_pQuery->MoveNext()) ++n;
      if (!m_pQuery->IsEOF()) {
        found = true;
        for (int k = 0; k < m_nResKeyCount && k < kMaxKeys; ++k) {
          CString v;
          if (m_pQuery->FindValue("[" + m_sResKeyName[k] + "]", &v) == 1)
            m_sResKeyVal[k] = v;
          else
            found = false;
        }
      }
    }
    if (found) {
      int i = 0;
      // From the third level on one column is taken, into the slot of that level: level 3 stores
      // column 0 in slot 2 and keeps the slots before it. On the first two levels the columns fill
      // the slots from 0.
      if (m_nLevel > 2) {
        i = m_nLevel - 1;
        m_nColCount = 1;
      }
      m_list.m_bCodTechOpen = m_list.m_bGlobNamOpen = 0;
      for (int j = 0; j < m_nColCount && i + j < kMaxKeys; ++j) {
        CString v;
        if (m_pQuery->FindValue(m_sColSource[j], &v) == 1) {
          // The same replacement of numbers by names as in FillRow, so the path shows what the
          // list showed.
          if (m_nColType[j] == 5 && (m_nColFieldType[j] == 4 || m_nColFieldType[j] == 8)) {
            m_list.m_nLookupClass = m_nColClassId[j];
            m_list.m_nLookupValue = std::atol(v);
            if (!(m_nColFieldType[j] == 4 ? m_list.LookupCodTech(&v) : m_list.LookupGlobNam(&v))) {
              m_list.CloseLookups();
              return;
            }
          }
          m_sLevelVal[i + j] = v;
          m_sLevelTitle[i + j] = m_sColTitle[j];
          // The name kept here is what FindLabels tests: without it no labels are searched for.
          if (m_nTypInp == 4 && m_sColSource[j].CompareNoCase("[NAME]") == 0) m_sName = v;
        } else {
          m_sLevelVal[i + j].Empty();
        }
      }
    }
    if (m_nSel >= 0 && m_nLevel > 2) m_nColCount = m_nLevel;
    m_list.CloseLookups();
  }
  // A deletion still needs the query during its checks, and OnButDelete drops it afterwards. Until
  // a button has acted, the dialog stays open and the query stays with it.
  if (m_nMode != 2 && m_bActed) DeleteQuery();
}

// Appends "title-value" pairs to the path the caller gave, leaving out a level that lacks either
// part. Input types below 12 get them from the third level on, and type 3 gets none.
void CDialNul::MakePathText() {
  if (m_nTypInp == 3 || (m_nTypInp < 12 && m_nLevel <= 2)) return;
  CString path = m_sPath;
  if (!path.IsEmpty()) path += "  ";
  m_nColCount = m_nLevel;
  for (int i = 0; i < m_nLevel && i < kMaxKeys; ++i)
    if (!m_sLevelTitle[i].IsEmpty() && !m_sLevelVal[i].IsEmpty())
      path += m_sLevelTitle[i] + "-" + m_sLevelVal[i] + "  ";
  m_sPath = path;
}

// A list of one row needs no selection. With more rows and none selected, m_nSel becomes -1 and
// the button handlers leave the dialog open.
bool CDialNul::SelectedRow() {
  m_nSel = m_list.GetItemCount() == 1 ? 0 : m_list.GetNextItem(-1, LVNI_SELECTED);
  return m_nSel >= 0;
}

// Consulted by the click and double-click handlers: where it is false, a click does not enable the
// Choose button and a double click does nothing.
bool CDialNul::Choosable() const {
  return !(m_nTypInp == 15 && m_nObjType == 6);
}

void CDialNul::OnButNext() {
  m_nNext = 1;
  m_nSel = m_list.GetNextItem(-1, LVNI_SELECTED);
  const bool adding = m_nMode == 0 || m_nMode == 3;
  if (!adding && m_nSel < 0) return;
  // A new record that gets no number from this list has nothing to read from the query, so the
  // dialog closes without TakeRow.
  if (adding && !m_bNewKey) {
    DeleteQuery();
    EndDialog(IDOK);
    return;
  }
  if (m_nMode != 0 && !m_bInput && !m_bActed) {
    AfxMessageBox(IDS_OR_NUL_CHOOSE_FIRST, MB_ICONEXCLAMATION);
    return;
  }
  TakeRow();
  // For an existing row with m_bInput off, the step forward set at the top is taken back.
  if (!adding && !m_bInput) m_nNext = 0;
  EndDialog(IDOK);
}

void CDialNul::OnButChoose() {
  m_bActed = 1;
  m_bChosen = 1;
  m_nMode = 1;
  if (!SelectedRow()) return;
  TakeRow();
  m_nNext = 1;
  bool ok = true;
  // The labels are looked up after TakeRow because they are found by the keys and the name it
  // stores. The two flags ReadNameList sets do not matter for a choice; they guard the deletion.
  if (m_nTypInp == 4) {
    BYTE address = 0, mainLine = 0;
    ok = ReadNameList(&address, &mainLine) && FindLabels();
  }
  m_nMode = 1;
  EndDialog(ok ? IDOK : IDCANCEL);
}

void CDialNul::OnButAdd() {
  m_bActed = 1;
  m_nMode = 3;
  m_nNext = 1;
  // With mode 3 TakeRow works out the next number from the rows present. The other cases need
  // nothing from the query, so it is dropped.
  if (!m_bNewKey || m_nTypInp == 4)
    DeleteQuery();
  else
    TakeRow();
  // A new record without a number of the list's own: it is keyed by none of the row the list took
  // as it opened (that would open the existing record as the new one).
  if (!m_bNewKey && m_nTypInp != 4)
    for (int k = 0; k < m_nResKeyCount && k < kMaxKeys; ++k) m_sResKeyVal[k].Empty();
  ++m_nRows;
  EndDialog(IDOK);
}

// The record itself is not deleted here: the dialog closes with mode 2 and the record's keys, once
// the use checks have passed and the labels are gone. A check that fails leaves the dialog open
// with the row still in the list.
void CDialNul::OnButDelete() {
  m_bActed = 1;
  m_nMode = 2;
  if (!SelectedRow()) return;
  TakeRow();
  if (m_nTypInp == 4) {
    BYTE address = 0, mainLine = 0;
    if (!ReadNameList(&address, &mainLine)) return;
    if (address && !CheckAddressUse()) return;
    if (mainLine && !CheckMainLineUse()) return;
    if (!FindLabels() || !DeleteLabels()) return;
    // DeleteLabels also returns true when the user answers No. The name keeps its labels then, so
    // its deletion is called off as well.
    if (!m_nLabelScript.empty() && !m_bDelLabels) return;
  }
  DeleteQuery();
  m_nNext = 1;
  --m_nRows;
  EndDialog(IDOK);
}

// Closes with Cancel although a row was taken. m_bStep tells this apart from a real cancel, and
// m_bCancelled is not set because OnCancel is not called.
void CDialNul::OnButStep() {
  m_bStep = 1;
  m_bActed = 1;
  m_nMode = 1;
  if (!SelectedRow()) return;
  TakeRow();
  EndDialog(IDCANCEL);
}

void CDialNul::OnButBack() {
  m_nNext = -1;
  m_bBack = 1;
  m_bQuickExit = 0;
  OnCancel();
}

void CDialNul::OnCancel() {
  m_bCancelled = 1;
  DeleteQuery();
  CDialog::OnCancel();
}

// The Enter key arrives here and takes the row, unless YesEnter is 0 in the profile. The base
// handler is not called, so Enter alone does not close the dialog.
void CDialNul::OnOK() {
  if (GetPrivateProfileInt("SETUP", "YesEnter", 1, kNulIni) != 0) OnButChoose();
}

void CDialNul::OnClickList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (m_list.GetNextItem(-1, LVNI_SELECTED) >= 0) {
    if (m_nMode != 0) {
      if (m_bMayDelete)
        if (CWnd* w = GetDlgItem(IDC_OR_NUL_DELETE)) w->EnableWindow(TRUE);
      if (Choosable())
        if (CWnd* w = GetDlgItem(IDC_OR_NUL_CHOOSE)) w->EnableWindow(TRUE);
    }
    const CString t = CString(m_sTabl).MakeUpper();
    // The step button is for lists below the first level in a document of more than two levels,
    // with the three tables named here left out.
    if (m_bLevelCode && t != "PGROUP" && t != "PSTATION" && t != "PUMP" && m_nLevelCount > 2 && m_nLevel > 1)
      if (CWnd* w = GetDlgItem(IDC_OR_NUL_STEP)) w->EnableWindow(TRUE);
  }
  m_bClicked = 1;
}

void CDialNul::OnDblClkList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (!Choosable() || m_list.GetNextItem(-1, LVNI_SELECTED) < 0) return;
  m_bClicked = 1;
  if (m_nMode != 0) OnButChoose();
}

void CDialNul::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (cx <= 0 || cy <= 0) return;
  // Sizes that arrive before the window is set up become the base, so that the controls are not
  // moved by the creation itself.
  if (!m_bShown) {
    m_nBaseCx = cx;
    m_nBaseCy = cy;
    return;
  }
  const int dx = cx - m_nBaseCx, dy = cy - m_nBaseCy;
  auto move = [&](int id, bool grow) {
    CWnd* w = GetDlgItem(id);
    if (!w) return;
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    // The list takes up the added width and height, while the buttons keep their size and their
    // distance from the lower right corner.
    if (grow) {
      r.right += dx;
      r.bottom += dy;
    } else {
      r.OffsetRect(dx, dy);
    }
    w->MoveWindow(&r);
  };
  move(IDC_OR_NUL_LIST, true);
  for (int id : {int(IDCANCEL), int(IDC_OR_NUL_ADD), int(IDC_OR_NUL_STEP), int(IDC_OR_NUL_DELETE),
                 int(IDC_OR_NUL_CHOOSE), int(IDC_OR_NUL_NEXT), int(IDC_OR_FIRST), int(IDC_OR_BACK)})
    move(id, false);
  Invalidate();
  // The next message is measured from this size. With the old base kept, the controls would be
  // moved again by what they have already moved.
  m_nBaseCx = cx;
  m_nBaseCy = cy;
  CString v;
  v.Format("%d", cx);
  WritePrivateProfileString("SETUP", "DialNulRight", v, kNulIni);
  v.Format("%d", cy);
  WritePrivateProfileString("SETUP", "DialNulBottom", v, kNulIni);
}

// ---- Name entries and their labels

bool CDialNul::ReadNameList(BYTE* address, BYTE* mainLine) {
  m_nNameList = BYTE(std::atoi(m_sResKeyVal[0]) & 0xFF);
  if (!m_pDbMain) return false;
  CRecTpListNm list(m_pDbMain);
  list.m_strFilter.Format("NUMTPNAM=%d", int(m_nNameList));
  if (list.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  if (!list.IsEOF()) {
    // 1 and 2 both mean that the name may be used in an address, and 2 makes CheckAddressUse look
    // in DISTRICT instead of STREET. 3 calls for the main line check.
    if (list.m_TYPADR == 1 || list.m_TYPADR == 2) {
      *address = 1;
      m_bDistrict = list.m_TYPADR == 2;
    } else if (list.m_TYPADR == 3) {
      *mainLine = 1;
    }
    m_nLabelSys = list.m_TYPSYS;
  }
  list.Close();
  GetTypsys(m_nTownSys, m_nBaseSys, -1);
  return m_nBaseSys != -1;
}

// True lets the deletion go on. A read that fails or a key that is no number gives false just as a
// name in use does, but without the message. Name 12 is searched for as STREET=12 or DISTRICT=12.
bool CDialNul::CheckAddressUse() {
  int level = 1;
  GetKeyValue(-2, "", "LEVADR", 1, level);
  m_nLevAdr = BYTE(level);
  CString number;
  if (!m_pDbArea || !NumberText(m_sResKeyVal[1], &number)) return false;
  CRecArea area(m_pDbArea, m_nLevAdr);
  area.m_strFilter = (m_bDistrict ? "DISTRICT=" : "STREET=") + number;
  if (area.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  const bool used = !area.IsEOF();
  area.Close();
  if (used) AfxMessageBox(IDS_OR_NUL_ADDRESS_USE, MB_ICONEXCLAMATION);
  return !used;
}

// Follows the same rule as CheckAddressUse: a failed read stops the deletion without a message,
// and a branch that refers to the main line stops it with one.
bool CDialNul::CheckMainLineUse() {
  CString number;
  if (!m_pDbQuery || !NumberText(m_sResKeyVal[1], &number)) return false;
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDbQuery, "SELECT NBRANCH FROM BRANCH WHERE NUMMAIN=" + number, 1, rows))
    return false;
  if (!rows.empty()) AfxMessageBox(IDS_OR_NUL_MAINLINE_USE, MB_ICONEXCLAMATION);
  return rows.empty();
}

// Needs m_nNameList from ReadNameList and the second key and name from TakeRow. The three label
// arrays run in parallel, one entry for each label. An empty result is still a success.
bool CDialNul::FindLabels() {
  m_nLabelScript.clear();
  m_nLabelFirst.clear();
  m_nLabelLast.clear();
  if (m_sName.IsEmpty()) return true;
  m_nNameNum = std::atoi(m_sResKeyVal[1]);
  struct Pass {
    const char* table;
    CDatabNet* db;
    int sys;
  };
  const Pass passes[] = {{"grafnamc", m_pDbLabel, m_nBaseSys}, {"grafnam", m_pDbDoc, m_nTownSys}};
  for (const Pass& p : passes) {
    if (!p.db) continue;
    m_nLabelSys = BYTE(p.sys);
    m_sLabelTabl = p.table;
    CRecGrafNam labels(p.db);
    labels.m_strFilter.Format("VIDOBJ=2 AND NUM=%d AND NUMADD=%d", m_nNameNum, int(m_nNameList));
    if (labels.OpenNet(p.table, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
    // Every label of the name: none is left behind when the name goes.
    for (; !labels.IsEOF(); labels.MoveNext()) {
      m_nLabelScript.push_back(labels.m_NUMSCRIPT);
      m_nLabelFirst.push_back(labels.m_NFIRST);
      m_nLabelLast.push_back(labels.m_NLAST);
    }
    labels.Close();
    // The search ends at the first table that holds labels, so m_sLabelTabl and m_nLabelSys
    // describe the table DeleteLabels has to clear.
    if (!m_nLabelScript.empty()) break;
  }
  return true;
}

// True with m_bDelLabels at 0 means that there were no labels or that the user refused;
// OnButDelete tells the two apart by the size of m_nLabelScript.
bool CDialNul::DeleteLabels() {
  m_bDelLabels = 0;
  if (m_nLabelScript.empty()) return true;
  if (AfxMessageBox(IDS_OR_NUL_DEL_LABELS, MB_YESNO | MB_ICONQUESTION) == IDYES) m_bDelLabels = 1;
  if (!m_bDelLabels) return true;
  // Labels from grafnamc have their screen objects in scrc on the same base. For grafnam the rows
  // lie in m_pDbDoc and their objects in scr on m_pDbQuery.
  const bool own = m_nLabelSys == m_nBaseSys && m_sLabelTabl == "grafnamc";
  CDatabNet* work = own ? m_pDbLabel : m_pDbQuery;
  CDatabNet* labelDb = own ? m_pDbLabel : m_pDbDoc;
  if (!work || !labelDb) return false;
  // The label rows and their screen objects go together, all of them, or none: one transaction on
  // the base of the screen objects and on the base of the label table where that is another.
  BasesTransaction trans;
  if (!trans.Begin(work) || !trans.Begin(labelDb)) return false;
  CString filter;
  filter.Format("VIDOBJ=2 AND NUM=%d AND NUMADD=%d", m_nNameNum, int(m_nNameList));
  bool ok = labelDb->ExecuteSQLNet("DELETE FROM " + m_sLabelTabl + " WHERE " + filter) == 1;
  const CString screen = own ? "scrc" : "scr";
  // The first object that cannot be deleted ends the loop and leaves ok false, so the commit is
  // not reached. Script number 45 is deleted as VIDOBJ=2, NUM=45, the two arrays being matched by
  // position.
  for (size_t i = 0; ok && i < m_nLabelScript.size(); ++i) {
    CArray<CString, CString> keys, values;
    keys.Add("VIDOBJ");
    keys.Add("NUM");
    CString script;
    script.Format("%ld", m_nLabelScript[i]);
    values.Add("2");
    values.Add(script);
    DynDel del(work, m_pDbMain, screen, &keys);
    if (del.DelNest(&values, 0) != 0) {
      ok = false;
      AfxMessageBox(IDS_OR_NUL_LABEL_NOT_DELETED, MB_ICONSTOP);
    }
  }
  // Left without the commit, the transaction rolls back every base it began.
  if (ok && !trans.Commit()) {
    ok = false;
    AfxMessageBox(IDS_OR_NUL_LABEL_NOT_DELETED, MB_ICONSTOP);
  }
  return ok;
}
