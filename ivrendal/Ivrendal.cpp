// The hourly load graph: reading a graph's head and hours, the dialog with its grid, and the
// writing of the 24 values. The library starts at its first call (its language library
// "Ivrendal." + the language of mnevo.ini joins the chain then, not while it is being loaded).
#include "ivrendal/Ivrendal.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/MessageBox.h"
#include "ivrendal/Resource.h"
#include "kulvent/GridCtrl.h"
#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/DatabNet.h"
#include "system/Module.h"

namespace {

// The startup constructor calls this first, so the record is built before the startup object is
// complete and outlives its destructor.
AFX_EXTENSION_MODULE& IvrendalModule() {
  static AFX_EXTENSION_MODULE module;
  return module;
}

struct IvrendalStartup {
  HINSTANCE language = nullptr;
  IvrendalStartup() {
    if (AfxInitExtensionModule(IvrendalModule(), GetModuleHandle("ivrendal")))
      new CDynLinkLibrary(IvrendalModule());
    language = AfxLoadLanguageLibrary("Ivrendal");
  }
  ~IvrendalStartup() { AfxTermExtensionModule(IvrendalModule(), FALSE); }
};

// The static runs the startup once. A null language means the language library was not found, and
// StatForm and WrAfter then return false.
IvrendalStartup& Startup() {
  static IvrendalStartup startup;
  return startup;
}

// The library's own text of a number (other libraries' texts share these numbers).
CString Text(UINT id) {
  const char* text = AfxFindStringResource(Startup().language, id);
  return text ? CString(text) : CString();
}

// The graph being edited: the value of hour h at h - 1, and how a value is shown and read.
float g_values[24];
// A stored value v is shown as v / scale + offset and read back as (typed - offset) * scale. With
// scale 2 and offset 1, 6 is shown as 4 and read as 6 again. OnInitDialog and OnDone must stay
// exact inverses. The width is the part between % and f of a printf format, such as "10.3".
struct CHgValueFormat {
  CString name;
  float scale = 1.0f, offset = 0.0f;
  CString width;
} g_format;

// The caption appears only when an owner is given; AfxMessageBox sets its own title.
void Error(const CString& text, const CString& caption, CWnd* owner = nullptr) {
  if (owner)
    owner->MessageBox(text, caption, MB_ICONERROR | MB_SETFOREGROUND);
  else
    AfxMessageBox(text, MB_ICONERROR | MB_SETFOREGROUND);
}

// A whole number of 0 to 255 written in decimal digits only (a graph code), else -1.
long GraphCode(const CString& text) {
  // Three characters at most keep atol far from overflow. "300" gets past the digit test and is
  // refused by the range test, while "-1" and "7 OR 1=1" fail earlier.
  if (text.IsEmpty() || text.GetLength() > 3) return -1;
  for (int i = 0; i < text.GetLength(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
  const long code = std::atol(text.GetString());
  return code <= 255 ? code : -1;
}

}  // namespace

// The array is shared and not a copy: the next StatForm that finds the language library clears it.
const float* IvrendalValues() {
  return g_values;
}

// ---- CEntHG

CEntHG::CEntHG() = default;
CEntHG::CEntHG(const CEntHG& other) = default;
CEntHG& CEntHG::operator=(const CEntHG& other) = default;
CEntHG::~CEntHG() = default;

// True means that the dialog ran and closed, even by cancelling, so the caller has to look at the
// flags for the outcome. Nothing is written to the base here; a finished graph is left in the
// lists for WrAfter.
bool CEntHG::StatForm() {
  if (!Startup().language) return false;
  g_format.scale = 1.0f;
  // Hours without a row in HG keep this 0.
  for (float& v : g_values) v = 0;
  if (m_bRead) {
    if (!m_pKeyNames || !m_pKeyValues || m_pKeyNames->GetSize() < 1 || m_pKeyValues->GetSize() < 1)
      return false;
    // The key is the graph's code: a number, bound to the filters, never pasted into them.
    const long code = GraphCode(m_pKeyValues->GetAt(0));
    if (code < 0) {
      Error(Text(IDS_IV_BAD_KEY) + m_pKeyValues->GetAt(0) + ")", m_strName);
      return false;
    }
    CRHgsort head(m_pDb);
    // The filter set by the constructor has one "?", filled from this member, so the code must be
    // in place before the open.
    head.m_codeParam = code;
    if (head.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) != 1) return false;
    if (head.IsEOF()) {
      head.Close();
      Error(Text(IDS_IV_NO_HGSORT), m_strName);
      return false;
    }
    // m_bMean tells whether the table has the mean column at all, WasNull below whether this row's
    // mean is empty. Both are needed before the value can be used.
    m_bMeanColumn = head.m_bMean;
    // The hours are stored divided by the graph's mean; a head without a mean keeps them as stored.
    const float factor = head.m_bMean && !head.WasNull(&head.m_AVGCOEFHG) ? head.m_AVGCOEFHG : 1.0f;
    head.Close();
    CRHg hours(m_pDb);
    hours.SetCode(code);
    if (hours.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) != 1) return false;
    for (; !hours.IsEOF(); hours.MoveNext()) {
      // The check guards the array index below: hour 1 goes to index 0, hour 24 to index 23.
      if (hours.m_HOURG == 0 || hours.m_HOURG > 24) {
        hours.Close();
        Error(Text(IDS_IV_BAD_HOUR) + m_pKeyNames->GetAt(0) + "=" + m_pKeyValues->GetAt(0) + ")", m_strName);
        return false;
      }
      g_values[hours.m_HOURG - 1] = hours.m_COEFHG;
    }
    hours.Close();
    // A stored 0.5 with the mean 2.0 becomes 1.0, the value the user edits.
    for (float& v : g_values) v *= factor;
  }
  CHourGraphDlg dlg;
  dlg.m_strCaption = m_strName;
  dlg.m_bNormalise = m_bMeanColumn;
  m_bStart = m_bBack = m_bDone = m_bDone2 = m_bCancelled = 0;
  m_bCleared = 0;
  m_bWritePending = 0;
  // Codes 1, 2, 4 and 27 come from the dialog's End; -1 is DoModal failing to create the window.
  switch (dlg.DoModal()) {
    case 3:
    case -1:
      return false;
    case 1:
      m_bStart = 1;
      break;
    case 2:
      m_bBack = 1;
      break;
    case 27:
      m_bCancelled = 1;
      break;
    // OnDone has already divided g_values by the mean where the table has a mean column. Values 1
    // to 24 give the mean text "12.500000" and the first value "0.080000".
    case 4: {
      m_bDone = m_bDone2 = 1;
      CString mean;
      mean.Format("%f", double(dlg.m_fMean));
      if (m_pOutNames) m_pOutNames->Add("AVGCOEFHG");
      if (m_pOutValues) m_pOutValues->Add(mean);
      m_bWritePending = 1;
      m_bCleared = 0;
      if (m_pWrite && m_pKeyNames && m_pKeyValues && m_pKeyNames->GetSize() > 0 &&
          m_pKeyValues->GetSize() > 0) {
        // WrAfter expects the key at index 0 and hour h at index h. Entries are appended, so the
        // caller must pass an empty list.
        m_pWrite->Add(m_pKeyNames->GetAt(0) + "=" + m_pKeyValues->GetAt(0));
        for (float v : g_values) {
          CString text;
          text.Format("%f", double(v));
          m_pWrite->Add(text);
        }
      }
      break;
    }
    default:
      break;
  }
  return true;
}

// Works from the list alone, not from g_values or the key members, so another CEntHG object may do
// the writing.
bool CEntHG::WrAfter(CDatabNet* db, CArray<CString, const CString&>* list) {
  if (!db || !list || list->GetSize() < 25) return false;
  // list[0] is "CODHG=<code>": the code is the one value taken from it.
  const CString head = list->GetAt(0);
  const int eq = head.Find('=');
  // Refuses both a missing "=" (-1) and an empty column name (0).
  if (eq <= 0) return false;
  CString column = head.Left(eq), value = head.Mid(eq + 1);
  column.Trim();
  value.Trim();
  const long code = GraphCode(value);
  if (column.CompareNoCase("CODHG") != 0 || code < 0) return false;
  if (!Startup().language) return false;
  // The hours the graph has already.
  bool present[25] = {};
  {
    // The inner block closes and destroys the recordset before the transaction begins.
    CRHg rows(db);
    rows.SetCode(code);
    if (rows.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) != 1) return false;
    for (; !rows.IsEOF(); rows.MoveNext())
      if (rows.m_HOURG >= 1 && rows.m_HOURG <= 24) present[rows.m_HOURG] = true;
    rows.Close();
  }
  // Every hour 1 to 24 updated or added, all or nothing.
  bool ok = true;
  {
    BasesTransaction transaction;
    // A base without transactions skips Begin and still runs the statements. Where Begin is called
    // and fails, ok is false and the loop does not start.
    ok = !db->CanTransact() || transaction.Begin(db);
    for (int h = 1; h <= 24 && ok; ++h) {
      CString number, codeText, hour;
      // Nine significant digits are enough to restore a float. "0.080000" is bound as "0.08", and
      // text that atof cannot read as "0".
      number.Format("%.9g", std::atof(list->GetAt(h).GetString()));
      codeText.Format("%ld", code);
      hour.Format("%d", h);
      CStringArray values;
      CArray<int, int> asNumber;
      // Value, code, hour: both statements take their parameters in this order, so one list serves
      // either. asNumber runs parallel to it and must get one entry per value.
      values.Add(number);
      asNumber.Add(0);
      values.Add(codeText);
      asNumber.Add(1);
      values.Add(hour);
      asNumber.Add(1);
      // The value is bound as text and read back as a number by the statement.
      const CString sql = present[h] ? "UPDATE HG SET COEFHG = ? WHERE CODHG = ? AND HOURG = ?"
                                     : "INSERT INTO HG (COEFHG, CODHG, HOURG) VALUES (?, ?, ?)";
      ok = db->ExecuteBoundNet(sql, values, asNumber) == 1;
    }
    // A commit the base refuses leaves the graph as it was, as a failed statement does.
    ok = ok && transaction.Commit();
  }
  if (!ok) Error(Text(IDS_IV_WRITE_ERROR) + db->m_blok.m_strStatement, m_strName);
  return ok;
}

bool CEntHG::WrBefore(CDatabNet*, CArray<CString, const CString&>*) {
  return true;
}

// ---- Recordsets

CRHg::CRHg(CDatabNet* db) : CRecordNetNullZero(db, "HG") {
  m_nFields = 3;
}

// Call before the open. Without it the recordset has no filter and reads the graphs of all codes.
void CRHg::SetCode(long code) {
  m_bCodeParam = true;
  m_codeParam = code;
  m_strFilter = "CODHG = ?";
  m_nParams = 1;
}

CString CRHg::GetDefaultConnect() {
  return "ODBC;DSN=Ulm_Net";
}

CString CRHg::GetDefaultSQL() {
  return "[HG]";
}

void CRHg::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[CODHG]", m_CODHG);
  Bind(pFX, "[HOURG]", m_HOURG);
  Bind(pFX, "[COEFHG]", m_COEFHG);
  // The number of parameters exchanged must match m_nParams, which SetCode raises to 1 together
  // with this flag.
  if (m_bCodeParam) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[CodeParam]", m_codeParam);
  }
}

CRHgsort::CRHgsort(CDatabNet* db) : CRecordNetNullZero(db, "HGsort") {
  // The column is optional. Its presence decides the field count here and the binding in
  // DoFieldExchange, and the two must agree, or the open would ask for a column the table lacks.
  m_bMean = isField("AVGCOEFHG") >= 0;
  m_nFields = m_bMean ? 3 : 2;
  m_strFilter = "CODHG = ?";
  m_nParams = 1;
}

CString CRHgsort::GetDefaultConnect() {
  return "ODBC;DSN=Ulm_Net";
}

CString CRHgsort::GetDefaultSQL() {
  return "[HGsort]";
}

void CRHgsort::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[CODHG]", m_CODHG);
  Bind(pFX, "[NAMHG]", m_NAMHG);
  if (m_bMean) Bind(pFX, "[AVGCOEFHG]", m_AVGCOEFHG);
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Long(pFX, "[CodeParam]", m_codeParam);
}

// ---- CHourGraphDlg

CHourGraphDlg::CHourGraphDlg(CWnd* parent) : CDialog(IDD_IV_HOURGRAPH, parent) {}

// Covers a dialog that closes without End; after End the pointer is null and the delete does
// nothing.
CHourGraphDlg::~CHourGraphDlg() {
  delete m_pGrid;
}

BEGIN_MESSAGE_MAP(CHourGraphDlg, CDialog)
ON_BN_CLICKED(IDC_IV_START, OnStartOfChain)
ON_BN_CLICKED(IDC_IV_BACK, OnBack)
ON_BN_CLICKED(IDC_IV_DONE, OnDone)
ON_NOTIFY(GN_FOCUSCHANGED, IDC_IV_GRID, OnGridFocus)
END_MESSAGE_MAP()

BOOL CHourGraphDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strCaption);
  CRect client;
  GetClientRect(&client);
  // Row 0 holds the headings and column 0 the hours, so row r is hour r and its value is
  // g_values[r - 1].
  m_pGrid = new CGridCtrl(25, 2, 1, 1);
  if (!m_pGrid->Create(CRect(20, 15, 320, client.bottom - 19), this, IDC_IV_GRID,
                       WS_CHILD | WS_VISIBLE | WS_TABSTOP))
    return TRUE;
  // The dialog's font, bold, in a fixed-pitch face; a cell unit of one character.
  LOGFONT lf = {};
  if (CFont* font = GetFont()) font->GetLogFont(&lf);
  // The height may be negative in a LOGFONT, hence abs. A height of -12 gives a width of 12 * 11 /
  // 18 = 7, a unit c of 8, and columns of 40 and at least 80.
  const int width = std::abs(int(lf.lfHeight)) * 11 / 18;
  lf.lfWidth = width;
  lf.lfWeight = 700;
  std::strncpy(lf.lfFaceName, "Courier New Cyr", LF_FACESIZE - 1);
  // Static, because a window does not own the font it is given and the font has to outlive this
  // call. DeleteObject releases the one from an earlier opening.
  static CFont gridFont;
  gridFont.DeleteObject();
  if (gridFont.CreateFontIndirect(&lf)) m_pGrid->SetFont(&gridFont);
  const int c = width + 1;
  m_pGrid->SetColumnWidth(0, 5 * c);
  // atoi stops at the point: "12.4" gives 12 characters. Anything below 10 is widened to 10.
  const int w = g_format.width.IsEmpty() ? 0 : std::atoi(g_format.width.GetString());
  m_pGrid->SetColumnWidth(1, (w > 10 ? w : 10) * c);
  const int height = m_pGrid->GetRowHeight(0) * 2 / 3;
  for (int r = 0; r < 25; ++r) m_pGrid->SetRowHeight(r, height);
  const COLORREF fixed = RGB(163, 244, 254);
  m_pGrid->SetItemBkColour(0, 0, fixed);
  m_pGrid->SetItemBkColour(0, 1, fixed);
  m_pGrid->SetItemText(0, 0, Text(IDS_IV_HOUR));
  m_pGrid->SetItemText(0, 1, Text(IDS_IV_VALUE));
  // "10.3" gives "%10.3f"; an empty width gives "%f" with six decimals, as in 1.000000. The
  // padding is trimmed after formatting.
  const CString format = "%" + g_format.width + "f";
  for (int r = 1; r <= 24; ++r) {
    m_pGrid->SetItemBkColour(r, 0, fixed);
    CString hour, value;
    hour.Format("%d", r);
    value.Format(format.GetString(), double(g_values[r - 1] / g_format.scale + g_format.offset));
    value.TrimLeft();
    m_pGrid->SetItemText(r, 0, hour);
    m_pGrid->SetItemText(r, 1, value);
  }
  m_nRow = m_nCol = 1;
  m_pGrid->SetFocusEditCell(1, 1);
  return TRUE;
}

void CHourGraphDlg::OnGridFocus(NMHDR* nm, LRESULT* result) {
  auto* info = reinterpret_cast<NM_GRIDVIEW*>(nm);
  m_nRow = info->iRow;
  m_nCol = info->iColumn;
  // The edit mode belongs to the whole grid, not to a cell, so it is set anew at each focus
  // change: first the default, then the value mode for a visible cell outside the headings.
  m_pGrid->m_nEditMode = -1;
  if (m_nRow >= 1 && m_nCol >= 1 && m_pGrid->IsCellVisible(m_nRow, m_nCol)) {
    m_pGrid->m_nEditMode = 3;
    m_pGrid->m_strRealFormat = g_format.width;
    m_pGrid->m_bRealNegative = 0;
  }
  *result = 0;
}

// The grid and its texts are gone after this, so a handler must read the cells before calling it.
// The code becomes DoModal's result, which StatForm's switch interprets.
void CHourGraphDlg::End(int code) {
  if (m_pGrid) {
    m_pGrid->DestroyWindow();
    delete m_pGrid;
    m_pGrid = nullptr;
  }
  EndDialog(code);
}

// Enter never closes the graph.
void CHourGraphDlg::OnOK() {}

void CHourGraphDlg::OnCancel() {
  End(27);
}

void CHourGraphDlg::OnStartOfChain() {
  End(1);
}

void CHourGraphDlg::OnBack() {
  End(2);
}

// Reads all 24 cells into g_values before the mean is known, then divides in a second pass. Values
// 1 to 24 sum to 300, the mean is 12.5, and hour 24 becomes 1.92.
void CHourGraphDlg::OnDone() {
  float sum = 0;
  for (int r = 1; r <= 24; ++r) {
    g_values[r - 1] =
        float((std::atof(m_pGrid->GetItemText(r, 1).GetString()) - g_format.offset) * g_format.scale);
    sum += g_values[r - 1];
  }
  m_fMean = sum / 24;
  // Keeps the division away from zero; a negative mean is refused too.
  if (m_fMean > 0) {
    if (m_bNormalise)
      for (float& v : g_values) v /= m_fMean;
    else
      m_fMean = 1;
    // Without a mean column the values stay as typed and the mean is reported as 1, so value times
    // mean holds in both cases.
    End(4);
    return;
  }
  Error(Text(IDS_IV_NO_VALUES), m_strCaption, this);
  // StatForm sees the same code as for Esc and queues nothing for writing.
  End(27);
}
