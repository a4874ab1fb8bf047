// The search-result lists: the found rows listed by the document's described columns, the chosen
// object's number, name, centre and wanted values handed back; the unseen tree mode and the goods
// list; the list's size remembered in the window ini.
#include "hesmok/FoundObjDlg.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DocColumns.h"
#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/ClassReports.h"
#include "hesmok/DialRef.h"
#include "hesmok/Refer.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/NameSqPl.h"
#include "system/Profile.h"
#include "ui/CWinApp.h"

namespace {

CString Trimmed(CString s) {
  s.Trim();
  return s;
}

CString RightTrimmed(CString s) {
  s.TrimRight();
  return s;
}

}  // namespace

// Rewrites `text` in place from the stored value to the one shown, by the column's data type. The
// result is false only when CellClassName fails, so a value with no rule of its own passes
// unchanged. AddResultRow passes a worker for class names; SaveRowValues passes null and sends
// just types 2 to 4.
bool FoundValueText(BYTE dataType, const CString& columnFormat, int classId, BYTE fieldType, CDialRef* worker,
                    CString& text) {
  const CString format = Trimmed(columnFormat);
  switch (dataType) {
    case 2:
      // Only a plain number format reaches the formatter; an empty value stays empty.
      if (PlainNumberFormat(format) && !text.IsEmpty()) {
        // The column's format becomes part of a printf format, which is why it is checked first. A
        // format of "8.2" makes "%8.2f", so 3.14159 becomes "3.14" padded to eight characters, and
        // the TrimLeft below takes the padding off.
        const double value = atofP(text);
        text.Format("%" + format + "f", value);
      }
      text.TrimLeft();
      return true;
    case 3:
      if (!text.IsEmpty() && !format.IsEmpty()) text = FormatDateText(text, format);
      return true;
    case 4:
      // Text other than "1" or "0", the empty one included, is left as it came.
      if (text == "1")
        text = HesmokString(IDS_HM_YES);
      else if (text == "0")
        text = HesmokString(IDS_HM_NO);
      return true;
    case 5: {
      // Without a class, a worker or one of the two known field types the raw code stays in
      // `text`, and that counts as success.
      if (classId == 0 || !worker || (fieldType != 4 && fieldType != 8)) return true;
      return worker->CellClassName(fieldType, classId, text);
    }
    default:
      return true;
  }
}

// The list takes the whole growth of the window while the buttons keep their size and move with
// the lower right corner. If the client area goes from 400x300 to 460x320, dx is 60 and dy is 20.
// The keys store the new client size itself, not the difference. Buttons the dialog does not have
// are skipped, so one id list can serve several templates.
void FollowClientSize(CWnd& dlg, int listId, std::initializer_list<int> buttons, int dx, int dy, int cx, int cy,
                      const char* rightKey, const char* bottomKey, const CString& iniFile) {
  if (CWnd* list = dlg.GetDlgItem(listId)) {
    CRect r;
    list->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, but MoveWindow on a child expects the parent's
    // client coordinates.
    dlg.ScreenToClient(&r);
    list->MoveWindow(r.left, r.top, r.Width() + dx, r.Height() + dy);
  }
  for (int id : buttons) {
    CWnd* w = dlg.GetDlgItem(id);
    if (!w) continue;
    CRect r;
    w->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    w->MoveWindow(r.left + dx, r.top + dy, r.Width(), r.Height());
  }
  dlg.Invalidate();
  dlg.UpdateWindow();
  CString v;
  v.Format("%d", cx);
  WritePrivateProfileString("SETUP", rightKey, v, iniFile);
  v.Format("%d", cy);
  WritePrivateProfileString("SETUP", bottomKey, v, iniFile);
}

// Takes the pointer by reference and nulls it, so a second call does nothing. OnInitDialog,
// Abandon and the destructor all rely on that. The two class-name recordsets are closed and
// deleted here, before the worker that points to them.
void FreeClassWorker(CDialRef*& worker) {
  if (!worker) return;
  auto drop = [](auto*& set) {
    if (!set) return;
    if (set->IsOpen()) set->Close();
    delete set;
    set = nullptr;
  };
  drop(worker->m_pRecGlobNam);
  drop(worker->m_pRecCodTech);
  worker->m_bGlobNamOpen = worker->m_bCodTechOpen = 0;
  delete worker;
  worker = nullptr;
}

BEGIN_MESSAGE_MAP(CFoundObjDlg, CDialog)
ON_BN_CLICKED(IDC_HM_FOUND_CHOOSE, OnChoose)
ON_NOTIFY(NM_CLICK, IDC_HM_FOUND_LIST, OnClickList)
ON_NOTIFY(NM_DBLCLK, IDC_HM_FOUND_LIST, OnDblClkList)
ON_BN_CLICKED(IDC_HM_FOUND_ALL, OnAll)
ON_BN_CLICKED(IDC_HM_FOUND_BACK, OnBack)
ON_WM_SIZE()
END_MESSAGE_MAP()

CFoundObjDlg::CFoundObjDlg(UINT templateId, CWnd* pParent) : CDialog(templateId, pParent) {
  m_aCol.SetSize(0, 20);
}

// The dialog owns m_pResult and deletes it, so the result must come from `new` and must not be
// used by the caller after the dialog has taken a choice or closed.
CFoundObjDlg::~CFoundObjDlg() {
  FreeResult();
  FreeClassWorker(m_pDocDlg);
}

void CFoundObjDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HM_FOUND_ALL, m_btnAll);
  DDX_Control(pDX, m_nListId, m_lstFound);
  DDX_Control(pDX, IDC_HM_FOUND_CHOOSE, m_btnChoose);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  // The back button is bound only with this dialog's own list; CFoundMultiDlg sets another list id
  // and leaves m_btnBack without a window.
  if (m_nListId == IDC_HM_FOUND_LIST) DDX_Control(pDX, IDC_HM_FOUND_BACK, m_btnBack);
}

void CFoundObjDlg::FreeResult() {
  if (!m_pResult) return;
  if (m_pResult->IsOpen()) m_pResult->Close();
  delete m_pResult;
  m_pResult = nullptr;
}

// The common way out when OnInitDialog cannot go on. It only asks the dialog to end, so the caller
// has to return at once and must not touch m_pResult again.
void CFoundObjDlg::Abandon() {
  FreeResult();
  FreeClassWorker(m_pDocDlg);
  EndDialog(IDCANCEL);
}

// Decides which columns appear in the list. SetupListColumns and AddResultRow must both use this
// test, or the values would land under the wrong titles. strKey is already in capitals, so any
// spelling of "num" is caught; such a column still stays in m_aCol and is saved by SaveRowValues.
bool CFoundObjDlg::Shown(const FOUNDCOL& c) const {
  return c.strKey != "NUM" && c.bSee != 0 && c.nDataType != 0;
}

void CFoundObjDlg::ColumnMissing(const CString& name) {
  CString column = name;
  column.MakeUpper();
  PutMessBadValue(column, m_strTitle);
}

// Reads the column descriptions of m_nDocCode in NUMCOL order into m_aCol. m_pResult has to be set
// beforehand, since each column is looked up in it. The filter text is kept in a member because
// AddResultRow quotes it in its message.
bool CFoundObjDlg::LoadColumns() {
  m_aCol.RemoveAll();
  m_strColFilter.Format("CODDOC=%d", m_nDocCode);
  CRECDCOL cols(m_pCityDb);
  cols.m_strFilter = m_strColFilter;
  cols.m_strSort = "NUMCOL";
  if (cols.OpenNet("", 4, "", 2) != 1) return false;
  if (cols.IsEOF()) {
    CString text;
    text.Format(HesmokString(IDS_HM_NO_COLUMNS_DOC), m_nDocCode);
    AfxMessageBox(text + "[DESCRCOL]", MB_ICONEXCLAMATION);
    return false;
  }
  bool named = false;
  for (; !cols.IsEOF(); cols.MoveNext()) {
    FOUNDCOL c;
    c.strName = "[" + Trimmed(cols.m_NAMSQLCOL) + "]";
    // A described column the result lacks is only marked here. The complaint comes when its value
    // is needed: in AddResultRow for a shown column, in SaveRowValues for any column.
    c.bInResult = m_pResult && m_pResult->FindField(c.strName) ? 1 : 0;
    c.strKey = Trimmed(cols.m_NAMSQLCOL);
    c.strKey.MakeUpper();
    c.bSee = cols.m_SEE ? 1 : 0;
    c.nDataType = cols.m_TYPDATA;
    c.strFormat = cols.m_FORMAT;
    c.strTitle = Trimmed(cols.m_NAMECOL);
    c.nWidth = cols.m_WIDTHCOL;
    // With no class in the description both numbers become 0, which makes FoundValueText leave the
    // code as it is.
    c.nClassID = cols.m_has[0] ? cols.m_ClassID : 0;
    c.nFieldType = cols.m_has[0] ? cols.m_FieldType : 0;
    if (c.strKey == "NAMOBJ" || c.strKey == "NAME") named = true;
    m_aCol.Add(c);
  }
  cols.Close();
  // The tree mode hands back names instead of filling the list, so a document without a NAMOBJ or
  // NAME column is refused.
  if (m_bTree && !named) {
    CString text;
    text.Format(HesmokString(IDS_HM_FOUND_NO_NAME), m_nDocCode);
    AfxMessageBox(text + "[DESCRCOL]", MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

void CFoundObjDlg::SetupListColumns() {
  m_lstFound.DeleteAllItems();
  // Deleting column 0 moves the next one into its place, so the loop runs until the deletion
  // fails.
  while (m_lstFound.DeleteColumn(0)) {
  }
  int index = 0;
  for (int i = 0; i < m_aCol.GetSize(); ++i) {
    const FOUNDCOL& c = m_aCol[i];
    if (!Shown(c)) continue;
    // The described width is multiplied by 10 to give pixels: a width of 12 makes a column of 120.
    // `index` counts shown columns only, in step with `shown` in AddResultRow.
    m_lstFound.InsertColumn(index++, c.strTitle, LVCFMT_LEFT, c.nWidth * 10);
  }
}

// Lists the result's current row as item `row`; in tree mode it only refreshes m_strRowName. False
// means a message was given or a class name could not be had, and OnInitDialog then abandons the
// whole dialog.
bool CFoundObjDlg::AddResultRow(int row) {
  int shown = 0;
  for (int i = 0; i < m_aCol.GetSize(); ++i) {
    const FOUNDCOL& c = m_aCol[i];
    if (!Shown(c)) continue;
    if (!c.bInResult) {
      ColumnMissing(c.strName);
      return false;
    }
    CString text;
    m_pResult->FindValue(c.strName, &text);
    text.TrimRight();
    if (c.strKey == "NAMOBJ" || c.strKey == "NAME") m_strRowName = text;
    if (!FoundValueText(c.nDataType, c.strFormat, c.nClassID, c.nFieldType, m_pDocDlg, text)) return false;
    if (!m_bTree) {
      if (shown == 0)
        m_lstFound.InsertItem(row, text);
      else
        m_lstFound.SetItemText(row, shown, text);
    }
    ++shown;
  }
  if (shown == 0) {
    PutMessNotAllCol(m_strColFilter, m_strTitle);
    return false;
  }
  // The item remembers its row in the result; TakeChoice uses this to find the row again.
  if (!m_bTree) m_lstFound.SetItemData(row, DWORD_PTR(row));
  return true;
}

BOOL CFoundObjDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWaitCursor wait;
  if (m_strWndIni.IsEmpty()) m_strWndIni = m_strIniFile;
  // A size already recorded by OnSize is kept; the client area is measured only when there is
  // none.
  if (m_nCx == 0 && m_nCy == 0) {
    CRect client;
    GetClientRect(&client);
    m_nCx = client.Width();
    m_nCy = client.Height();
  }
  if (!m_bTree) {
    const int right = int(GetPrivateProfileInt("SETUP", "SELSEARight", 0, m_strWndIni));
    const int bottom = int(GetPrivateProfileInt("SETUP", "SELSEABottom", 0, m_strWndIni));
    if (right && bottom) {
      CRect r;
      GetWindowRect(&r);
      // The stored numbers are client sizes, while MoveWindow needs the outer frame, so only the
      // difference is added. With 460 stored and a client width of 400, the right edge moves by
      // 60.
      r.right += right - m_nCx;
      r.bottom += bottom - m_nCy;
      MoveWindow(&r);
    }
  }
  FreeClassWorker(m_pDocDlg);
  // The worker is needed only to turn class codes into names while rows are listed, and is freed
  // once they are all in.
  m_pDocDlg = new CDialRef(nullptr);
  m_pDocDlg->m_pDbMeta = GetCurDB(0);
  m_pDocDlg->m_pDbNet = m_pDocDb;
  m_pDocDlg->m_pDbDoc = m_pCityDb;
  m_nFindOneDlg = int(GetPrivateProfileInt("GLOBAL", "FINDONEDLG", 1, m_strGlobalIni));
  m_nMaxFind = int(GetPrivateProfileInt("GLOBAL", "MAXFINDOBJECTS", 100, m_strGlobalIni));
  m_lstFound.SetExtendedStyle(m_lstFound.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  if (m_byColMode == 0 && m_btnAll.GetSafeHwnd()) m_btnAll.EnableWindow(FALSE);
  // LoadColumns looks columns up in the result, and the list columns and rows below depend on what
  // it loads.
  if (!m_pResult || !LoadColumns()) {
    Abandon();
    return TRUE;
  }
  if (!m_bTree) SetupListColumns();
  int count = 0;
  m_pResult->RequeryNet();
  while (!m_pResult->IsEOF()) {
    if (!AddResultRow(count)) {
      Abandon();
      return TRUE;
    }
    if (m_bTree && m_paText) m_paText->Add(m_strRowName);
    m_pResult->MoveNext();
    ++count;
    // Asked once, right after the row that reaches the limit is listed. Yes keeps the rows listed
    // so far, any other answer abandons the dialog. The count is at least 1 here, so a limit of 0
    // never matches and all rows are listed.
    if (!m_bTree && count == m_nMaxFind && !m_bRowLists) {
      CString ask;
      ask.Format("%s%d%s", static_cast<const char*>(HesmokString(IDS_HM_FOUND_LIMIT)), m_nMaxFind,
                 static_cast<const char*>(HesmokString(IDS_HM_FOUND_LIMIT_END)));
      if (AfxMessageBox(ask, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        Abandon();
        return TRUE;
      }
      break;
    }
  }
  // Must be set before OnChoose is called below, which checks it.
  m_nFound = count;
  if (!m_bTree) {
    CString first, second;
    if (m_bInArea && m_pNameSq) {
      const int bx = int(GetPrivateProfileInt(m_strIniSection, "SQXBSEARCH", 0, m_strIniFile));
      const int by = int(GetPrivateProfileInt(m_strIniSection, "SQYBSEARCH", 0, m_strIniFile));
      const int ex = int(GetPrivateProfileInt(m_strIniSection, "SQXESEARCH", 0, m_strIniFile));
      const int ey = int(GetPrivateProfileInt(m_strIniSection, "SQYESEARCH", 0, m_strIniFile));
      first = m_pNameSq->NameSq(bx, by);
      second = m_pNameSq->NameSq(ex, ey);
    }
    // With FINDONEDLG at 0 a single find is chosen without asking. Nothing is selected yet, so
    // TakeChoice falls back to row 0.
    if (m_nFindOneDlg == 0 && count == 1) {
      m_byResultFlag = 1;
      FreeClassWorker(m_pDocDlg);
      OnChoose();
      return TRUE;
    }
    CString counted;
    counted.Format(HesmokString(IDS_HM_FOUND_COUNT), count);
    CString caption = RightTrimmed(m_strTitle) + counted;
    if (m_bInArea && !first.IsEmpty() && !second.IsEmpty())
      caption += HesmokString(IDS_HM_FOUND_AREA) + first + " - " + second;
    SetWindowText(caption);
    if (count > 0) {
      // The row chosen last time is selected again, held within the new list: 7 with three rows
      // found gives item 2, a negative number gives item 0.
      int item = m_nCurRow;
      if (item >= count) item = count - 1;
      if (item < 0) item = 0;
      m_lstFound.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      m_lstFound.EnsureVisible(item, FALSE);
    }
  }
  FreeClassWorker(m_pDocDlg);
  if (m_bTree) {
    // The tree mode ends with IDOK however many rows there were; the flag tells the caller whether
    // there was exactly one.
    m_byResultFlag = count == 1 ? 1 : 0;
    FreeResult();
    EndDialog(IDOK);
    return TRUE;
  }
  // From here on OnSize moves the controls instead of just recording the size.
  m_bSized = 1;
  return TRUE;
}

// Writes the result's current row to section SEARCH, one key per described column, hidden ones
// included. It must run while m_pResult still stands on the chosen row and before m_aCol is
// emptied.
bool CFoundObjDlg::SaveRowValues() {
  for (int i = 0; i < m_aCol.GetSize(); ++i) {
    const FOUNDCOL& c = m_aCol[i];
    if (!c.bInResult) {
      ColumnMissing(c.strName);
      return false;
    }
    CString text;
    // Columns of type 6 are not read; their key is written with an empty text.
    if (c.nDataType != 6) {
      m_pResult->FindValue(c.strName, &text);
      text.TrimRight();
      // Numbers, dates and yes/no values are stored as the list shows them, while class codes stay
      // codes.
      if (c.nDataType >= 2 && c.nDataType <= 4) FoundValueText(c.nDataType, c.strFormat, 0, 0, nullptr, text);
    }
    WritePrivateProfileString("SEARCH", c.strKey, text, m_strWndIni);
    // The two lists run in parallel: the key goes to the second, its text to the first.
    if (m_bRowLists) {
      if (m_plstSecond) m_plstSecond->AddTail(c.strKey);
      if (m_plstFirst) m_plstFirst->AddTail(text);
    }
  }
  return true;
}

void CFoundObjDlg::TakeGoods() {
  m_nValCount = 0;
  if (!m_pResult || !m_pResult->FindField("[numgood]")) {
    AfxMessageBox(RightTrimmed(m_strTitle) + HesmokString(IDS_HM_FOUND_NO_VALUE) +
                      HesmokString(IDS_HM_FOUND_NO_GOODS),
                  MB_ICONEXCLAMATION);
    FreeResult();
    EndDialog(IDCANCEL);
    return;
  }
  m_strName.Empty();
  int n = 0;
  m_pResult->RequeryNet();
  // The list's selection plays no part: every row is tried until kValues goods are taken. A row
  // with a [dateout] value is reported and does not use up a place.
  for (; !m_pResult->IsEOF() && n < kValues; m_pResult->MoveNext()) {
    CString good, out;
    m_pResult->FindValue(CString("[numgood]"), &good);
    m_pResult->FindValue(CString("[dateout]"), &out);
    good.TrimRight();
    out.TrimRight();
    if (out.IsEmpty())
      m_astrColValue[n++] = good;
    else
      AfxMessageBox(HesmokString(IDS_HM_GOOD_ISSUED) + good + HesmokString(IDS_HM_GOOD_ISSUED_END),
                    MB_ICONEXCLAMATION);
  }
  m_nValCount = BYTE(n);
  FreeResult();
}

// Copies the chosen rows' values into the members the caller reads, then frees the result. With
// several rows the single members end up holding the last one; only the collecting arrays keep
// each row's number and name, and the ini keeps the first row.
bool CFoundObjDlg::TakeChoice() {
  if (m_bMustChoose) {
    TakeGoods();
    return true;
  }
  m_nValCount = 0;
  // The rows chosen, in list order (each item's data is its row): the first selected, or row 0 when
  // at most one row was found and none is selected.
  std::vector<int> rows;
  if (m_lstFound.GetSafeHwnd())
    for (int item = m_lstFound.GetNextItem(-1, LVNI_SELECTED); item >= 0;
         item = m_lstFound.GetNextItem(item, LVNI_SELECTED))
      rows.push_back(int(m_lstFound.GetItemData(item)));
  if (rows.empty()) rows.push_back(0);
  // List positions, parallel to `rows`; they are needed at the end to remember the current item.
  std::vector<int> items;
  if (m_lstFound.GetSafeHwnd())
    for (int item = m_lstFound.GetNextItem(-1, LVNI_SELECTED); item >= 0;
         item = m_lstFound.GetNextItem(item, LVNI_SELECTED))
      items.push_back(item);
  if (items.empty()) items.push_back(0);
  // The number column: [num], unless another wanted name is NUMNODE; then the first wanted name is
  // not skipped.
  const int wanted = m_nColCount > int(kWanted) ? int(kWanted) : int(m_nColCount);
  bool numNodeWanted = false;
  for (int k = 1; k < wanted; ++k) {
    CString name = m_astrColName[k];
    name.MakeUpper();
    if (name == "NUMNODE") numNodeWanted = true;
  }
  const bool hasNum = !numNodeWanted && m_pResult->FindField("[num]");
  // When [num] serves as the number it fills place 0 itself, so the wanted names are read from
  // place 1.
  const int firstWanted = hasNum ? 1 : 0;
  bool present[kWanted] = {};
  bool anyPresent = false;
  for (int k = firstWanted; k < wanted; ++k) {
    present[k] = m_pResult->FindField("[" + m_astrColName[k] + "]") != 0;
    anyPresent = anyPresent || present[k];
  }
  if (!anyPresent && !hasNum) {
    AfxMessageBox(RightTrimmed(m_strTitle) + HesmokString(IDS_HM_FOUND_NO_VALUE) +
                      HesmokString(IDS_HM_FOUND_NO_WANTED),
                  MB_ICONEXCLAMATION);
    return false;
  }
  m_strName2.Empty();
  size_t next = 0;
  bool saved = false;
  m_pResult->RequeryNet();
  // One forward pass is enough because items were added in row order, so `rows` ascends. For rows
  // 2 and 5 the walk takes row 2, then row 5, and stops.
  for (int row = 0; !m_pResult->IsEOF() && next < rows.size(); m_pResult->MoveNext(), ++row) {
    if (row != rows[next]) continue;
    ++next;
    CString text;
    long node = 0;
    if (hasNum) {
      m_pResult->FindValue(CString("[num]"), &text);
      text.TrimRight();
      m_astrColValue[0] = text;
      m_nObjNum = std::strtol(text, nullptr, 10);
      m_anColValue[0] = m_nObjNum;
      // The count runs on over all chosen rows, so two rows with three values each give 6. It
      // stops at 255 so that the byte does not wrap round to 0.
      if (m_nValCount < 255) ++m_nValCount;
      if (m_bCollect && m_paNum) m_paNum->Add(m_nObjNum);
    } else if (m_pResult->FindValue(CString("[numnode]"), &text)) {
      // Kept only as a fallback, for when the wanted names yield no object number.
      node = std::strtol(text, nullptr, 10);
    }
    for (int k = firstWanted; k < wanted; ++k) {
      CString name = m_astrColName[k];
      name.MakeUpper();
      if (present[k]) {
        m_pResult->FindValue("[" + m_astrColName[k] + "]", &text);
        text.TrimRight();
        m_astrColValue[k] = text;
        m_anColValue[k] = std::strtol(text, nullptr, 10);
        if (m_nValCount < 255) ++m_nValCount;
      } else if (name == "NUMNODE" && m_pResult->FindValue(CString("[num]"), &text)) {
        // A wanted NUMNODE that the result does not have under that name is taken from [num], and
        // becomes the object's number too.
        text.TrimRight();
        m_astrColValue[k] = text;
        m_anColValue[k] = std::strtol(text, nullptr, 10);
        m_nObjNum = m_anColValue[k];
        if (m_nValCount < 255) ++m_nValCount;
      }
      // Without [num] the first wanted value names the object; the node number steps in only while
      // the object number is still 0.
      if (!hasNum && k == firstWanted && present[k]) m_nObjNum = m_anColValue[k];
      if (m_nObjNum == 0) m_nObjNum = node;
    }
    if (!hasNum && wanted == 0 && node) m_nObjNum = node;
    auto coordinate = [&](const char* name, double previous) {
      const CString column = "[" + CString(name) + "]";
      CString value;
      if (m_pResult->FindField(column) && m_pResult->FindValue(column, &value)) return atofP(value);
      // A missing coordinate column is reported only if the member held a positive value before.
      // The 0 returned then replaces it, so the message is not repeated for the next row.
      if (previous > 0) ColumnMissing(name);
      return 0.0;
    };
    m_dX = coordinate("XCENTER", m_dX);
    m_dY = coordinate("YCENTER", m_dY);
    m_strName.Empty();
    CString second;
    if (m_pResult->FindValue(CString("[CODCONS]"), &text)) m_strName2 = RightTrimmed(text);
    second = m_strName2;
    // [NAMOBJ] serves only the joined name here; m_strName2 stays empty, which matters for the
    // tests below. A node "A1" with the second name "77" becomes "A1, 77".
    if (second.IsEmpty() && m_pResult->FindValue(CString("[NAMOBJ]"), &text)) second = RightTrimmed(text);
    // A node's name, with the second name after a comma when there is one.
    if (m_pResult->FindValue(CString("[NAMENODE]"), &text))
      m_strName = second.IsEmpty() ? RightTrimmed(text) : RightTrimmed(text) + ", " + second;
    else if (m_pResult->FindValue(CString("[NAME]"), &text))
      m_strName = RightTrimmed(text);
    // When collecting, the [CODCONS] text replaces even a joined name, so the example above is
    // collected as "77".
    if ((m_strName.IsEmpty() || m_bCollect) && !m_strName2.IsEmpty()) m_strName = m_strName2;
    if (m_bCollect) {
      if (m_paName) m_paName->Add(m_strName);
      // Only rows without a [CODCONS] text go to m_paText, so it can be shorter than m_paName.
      if (m_paText && !m_strName.IsEmpty() && m_strName2.IsEmpty()) m_paText->Add(m_strName);
    }
    if (!saved) {
      saved = true;
      SaveRowValues();
    }
  }
  FreeResult();
  // Too few values alone are accepted; the choice fails only if the first value is empty as well.
  if (m_nValCount != m_nColCount && m_astrColValue[0].IsEmpty()) {
    AfxMessageBox(RightTrimmed(m_strTitle) + HesmokString(IDS_HM_FOUND_NO_VALUE) +
                      HesmokString(IDS_HM_FOUND_NO_VALUES) + m_astrColName[0],
                  MB_ICONEXCLAMATION);
    return false;
  }
  // `next` is the number of rows taken, so this is the list position of the last one; the next
  // opening selects it again.
  m_nCurRow = items[next > 0 ? next - 1 : 0];
  return true;
}

void CFoundObjDlg::OnChoose() {
  // With several rows and none selected the dialog stays open. With one row or none, TakeChoice
  // falls back to row 0.
  if (m_nFound > 1 && m_lstFound.GetNextItem(-1, LVNI_SELECTED) < 0) return;
  bool ok = false;
  {
    CWaitCursor wait;
    ok = TakeChoice();
    // Only now may the columns go, since SaveRowValues walks them during TakeChoice.
    m_aCol.RemoveAll();
  }
  // Covers the ways out of TakeChoice that leave the result open; otherwise it does nothing.
  FreeResult();
  EndDialog(ok ? IDOK : IDCANCEL);
}

// Enter must go through the same steps as the choose button; CDialog's own OnOK would close the
// dialog without taking a row.
void CFoundObjDlg::OnOK() {
  OnChoose();
}

void CFoundObjDlg::OnAll() {
  // The caller gets IDOK in this case too, but no row values, so it has to test this flag first.
  m_bAllChosen = 1;
  m_aCol.RemoveAll();
  FreeResult();
  EndDialog(IDOK);
}

void CFoundObjDlg::OnBack() {
  m_aCol.RemoveAll();
  FreeResult();
  // Going back and cancelling both end with IDCANCEL; m_bBack and m_bFinish tell them apart, and
  // Abandon sets neither.
  m_bBack = 1;
  EndDialog(IDCANCEL);
}

void CFoundObjDlg::OnCancel() {
  m_aCol.RemoveAll();
  FreeResult();
  m_bFinish = 1;
  EndDialog(IDCANCEL);
}

void CFoundObjDlg::OnClickList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (m_lstFound.GetNextItem(-1, LVNI_SELECTED) >= 0 && m_btnChoose.GetSafeHwnd())
    m_btnChoose.EnableWindow(TRUE);
}

void CFoundObjDlg::OnDblClkList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  OnChoose();
}

void CFoundObjDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // While the dialog is being set up, sizes are only noted, as the base from which the first real
  // change is measured.
  if (!m_bSized) {
    m_nCx = cx;
    m_nCy = cy;
    return;
  }
  LayoutControls(cx, cy);
}

void CFoundObjDlg::LayoutControls(int cx, int cy) {
  FollowClientSize(*this, m_nListId, {int(IDC_HM_FOUND_ALL), int(IDCANCEL), int(IDC_HM_FOUND_CHOOSE), int(IDC_HM_FOUND_BACK)},
                   cx - m_nCx, cy - m_nCy, cx, cy, "SELSEARight", "SELSEABottom", m_strWndIni);
  // Updated after the move, because the old values are needed for the differences passed above.
  m_nCx = cx;
  m_nCy = cy;
}

// Only the two list notifications are repeated, for this dialog's list id; the buttons and sizing
// reach CFoundObjDlg through its map.
BEGIN_MESSAGE_MAP(CFoundMultiDlg, CFoundObjDlg)
ON_NOTIFY(NM_CLICK, IDC_HM_FOUND_MULTI_LIST, OnClickList)
ON_NOTIFY(NM_DBLCLK, IDC_HM_FOUND_MULTI_LIST, OnDblClkList)
END_MESSAGE_MAP()

CFoundMultiDlg::CFoundMultiDlg(UINT templateId, CWnd* pParent) : CFoundObjDlg(templateId, pParent) {
  // Set before the window is made, since the inherited LayoutControls finds the list by this id.
  m_nListId = IDC_HM_FOUND_MULTI_LIST;
}

CFoundMultiDlg::~CFoundMultiDlg() = default;

void CFoundMultiDlg::DoDataExchange(CDataExchange* pDX) {
  // Calls CDialog directly, passing over CFoundObjDlg's version, so the bindings below are the
  // complete set for this template.
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HM_FOUND_MULTI_LIST, m_lstFound);
  DDX_Control(pDX, IDC_HM_FOUND_ALL, m_btnAll);
  DDX_Control(pDX, IDC_HM_FOUND_CHOOSE, m_btnChoose);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
}
