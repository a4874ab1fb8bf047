// The parameter input dialog in the documents' mode: labels and controls made for the document's
// parameters, their remembered values, and the document's stored query run with what was entered.
#include "hesmok/DialVar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Started.h"
#include "core/COleDateTime.h"
#include "core/MessageBox.h"
#include "hesmok/ClassReports.h"
#include "hesmok/Hesmok.h"
#include "hesmok/Resource.h"
#include "system/Profile.h"

namespace {

CString TrimmedRight(CString s) {
  s.TrimRight();
  return s;
}

// Kinds of control and types of value of a parameter.
enum : BYTE { KIND_EDIT = 1, KIND_PERSON = 9, KIND_NUMBER = 18, KIND_DATE = 19 };
enum : BYTE { TYPE_TEXT = 1, TYPE_NUMBER = 2, TYPE_DATE = 3, TYPE_PERSON = 6 };

}  // namespace

BEGIN_MESSAGE_MAP(CDialVar, CDialog)
ON_BN_CLICKED(IDC_HM_RUN, OnRun)
END_MESSAGE_MAP()

CDialVar::CDialVar(CWnd* pParent) : CDialog(IDD, pParent) {
  HesmokLoaded();  // its template
}

CDialVar::~CDialVar() = default;

void CDialVar::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_HM_RUN, m_btnRun);
}

COleDateTime CDialVar::ParseDateText(const CString& text, const CString& format) {
  int year = 0;
  if (format.GetLength() == 8) {
    year = std::atoi(text.Right(2));
    year += year >= 50 ? 1900 : 2000;
  } else if (format.GetLength() == 10 || format.GetLength() == 9) {
    year = std::atoi(text.Right(4));
  } else {
    return COleDateTime::GetCurrentTime();
  }
  return COleDateTime(year, std::atoi(text.Mid(3, 2)), std::atoi(text.Left(2)), 0, 0, 0);
}

TIMESTAMP_STRUCT CDialVar::ParseDateRecord(const CString& text) {
  TIMESTAMP_STRUCT r = {};
  r.year = static_cast<SQLSMALLINT>(std::atoi(text.Right(4)));
  r.day = static_cast<SQLUSMALLINT>(std::atoi(text.Left(2)));
  r.month = static_cast<SQLUSMALLINT>(std::atoi(text.Mid(3, 2)));
  return r;
}

COleDateTime CDialVar::DefaultMonthDate(const COleDateTime& t, const CString& format) {
  if (t.GetDay() != 1 || format.Find("dd") >= 0 || format.Find("MM") < 0 || format.Find("yyy") < 0) return t;
  const int month = t.GetMonth() == 1 ? 12 : t.GetMonth() - 1;
  const int year = t.GetMonth() == 1 ? t.GetYear() - 1 : t.GetYear();
  return COleDateTime(year, month, 1, t.GetHour(), t.GetMinute(), t.GetSecond());
}

CString CDialVar::PickerText(const COleDateTime& t, const CString& format) {
  CString out;
  CString f = format;
  f.Replace("%", "%%");
  // The picker's letters as the time formatter's codes, the longer ones first.
  const char* const codes[][2] = {{"yyyy", "%Y"}, {"yy", "%y"}, {"MM", "%m"}, {"dd", "%d"},
                                  {"HH", "%H"},   {"mm", "%M"}, {"ss", "%S"}};
  for (int at = 0; at < f.GetLength();) {
    bool matched = false;
    for (const auto& c : codes)
      if (f.Mid(at, static_cast<int>(std::strlen(c[0]))) == c[0]) {
        out += c[1];
        at += static_cast<int>(std::strlen(c[0]));
        matched = true;
        break;
      }
    if (!matched) out += f[at++];
  }
  return t.Format(out);
}

CString CDialVar::Remembered(int i) {
  char buffer[80] = "";
  GetPrivateProfileString(m_strSection, m_arrCode[i], "", buffer, sizeof buffer, m_strIniFile);
  return buffer;
}

void CDialVar::Remember(int i, const CString& text) {
  WritePrivateProfileString(m_strSection, m_arrCode[i], text.Left(79), m_strIniFile);
}

void CDialVar::AddParQ(int i, const CString& text) {
  if (!m_pParQ) return;
  ParQ& q = *m_pParQ++;
  q.paramName = TrimmedRight(m_arrName[i]);
  q.paramText = text;
  q.paramKey.Empty();
}

bool CDialVar::ReadParams() {
  auto fail = [this](const CString& text) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    EndDialog(IDCANCEL);
    return false;
  };
  m_nParams = 0;
  m_nLabelWidth = m_nCtrlWidth = 0;
  int rows = 0;
  int i = 0;
  for (; !m_pRecVar->IsEOF(); m_pRecVar->MoveNext(), ++i) {
    if (i == kMaxParams) return fail(HesmokString(IDS_HM_TOO_MANY_PARAMS));
    CRECVARIABLE& v = *m_pRecVar;
    m_arrName[i] = TrimmedRight(v.m_NAMEVAR);
    m_arrNameLen[i] = static_cast<BYTE>(std::min(m_arrName[i].GetLength(), 255));
    m_arrFormat[i] = TrimmedRight(v.m_FORMAT);
    m_arrWidth[i] = static_cast<BYTE>(std::clamp(v.m_WIDTHCNTRL, 0, 255));
    m_arrIsInteger[i] = 1;
    // A byte without a value reads as 255.
    m_arrType[i] = v.m_TYPVAR == 255 ? 0 : v.m_TYPVAR;
    if (m_arrType[i] == 0) return fail(m_arrName[i] + HesmokString(IDS_HM_NO_TYPE) + m_strQuery);
    CString number;
    number.Format("%d.", i + 1);
    if (m_arrType[i] == TYPE_DATE && m_arrFormat[i].IsEmpty())
      return fail(m_strTitle + "." + HesmokString(IDS_HM_BAD_FORMAT) + number);
    if (m_arrType[i] == TYPE_NUMBER) {
      const int point = m_arrFormat[i].Find('.');
      if (point < 1) return fail(HesmokString(IDS_HM_BAD_FORMAT) + number);
      const int width = std::atoi(m_arrFormat[i].Left(point)) + 1;
      m_arrWidth[i] = static_cast<BYTE>(std::clamp(std::max(width, v.m_WIDTHCNTRL), 0, 255));
      if (std::atoi(m_arrFormat[i].Mid(point + 1)) == 0)
        m_arrDigits[i] = static_cast<BYTE>(std::clamp(width - 1, 0, 255));
      else
        m_arrIsInteger[i] = 0;
    }
    if (m_arrWidth[i] == 0)
      m_arrWidth[i] = m_arrType[i] == TYPE_TEXT   ? 20
                      : m_arrType[i] == TYPE_DATE ? (m_arrFormat[i].Find('H') >= 0 ? 14 : 8)
                                                  : 20;
    m_nCtrlWidth = std::max<int>(m_nCtrlWidth, m_arrWidth[i]);
    m_nLabelWidth = std::max<int>(m_nLabelWidth, m_arrNameLen[i]);
    ++m_nParams;
    m_arrCode[i] = TrimmedRight(v.m_CODVAR);
    m_arrCode[i].MakeUpper();
    m_arrAuto[i] = 0;
    if (m_arrType[i] == TYPE_PERSON && v.m_TYPECNTRL == KIND_PERSON) {
      m_arrAuto[i] = 1;
      m_bPersonParam = 1;
      m_nPersonParam = i;
    }
    if (!m_arrAuto[i]) ++rows;
    // Texts, numbers and dates have a control of their own kind, whatever the row says.
    BYTE kind = v.m_TYPECNTRL;
    if (m_arrType[i] == TYPE_DATE) kind = KIND_DATE;
    if (m_arrType[i] == TYPE_TEXT) kind = KIND_EDIT;
    if (m_arrType[i] == TYPE_NUMBER) kind = KIND_NUMBER;
    m_arrCtrlKind[i] = kind;
    m_arrPlaces[i] = v.m_ORDERVAR && v.m_ORDERVAR != 255 ? v.m_ORDERVAR : 1;
    m_arrNoData[i] = v.m_has[0] && v.m_NoData ? 1 : 0;
    m_arrDefVal[i] = v.m_has[1] ? TrimmedRight(v.m_DEFVAL) : CString();
    if (m_arrDefVal[i].IsEmpty()) m_arrDefVal[i] = "1";
    m_arrFeedTarget[i] = v.m_NVARQUERY >= 1 && v.m_NVARQUERY <= 9 ? v.m_NVARQUERY - 1 : 0;
  }
  if (rows && m_bAsk) SizeDialog(rows);
  return true;
}

void CDialVar::SizeDialog(int rows) {
  const int m = 10, c = kCharWidth;
  m_nLabelWidth *= c;
  m_nCtrlWidth *= c;
  const int width = std::max(m_nLabelWidth + m_nCtrlWidth + 5 * m, 22 * c + 6 * m);
  const int height = (rows - 1) * 46 + 171;
  MoveWindow((GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width,
             height);
  CRect client;
  GetClientRect(&client);
  const int middle = client.Width() / 2, top = client.bottom - 45;
  m_btnRun.MoveWindow(middle - 11 * c - 2 * m, top, 11 * c, 26);
  m_btnCancel.MoveWindow(middle + 2 * m, top, 11 * c, 26);
}

void CDialVar::CreateParamControls(int i) {
  const int r = 26, c = kCharWidth;
  CRect client;
  GetClientRect(&client);
  const int cw = c * m_arrWidth[i];
  const int lx = std::max(0, (client.Width() - m_nLabelWidth - m_nCtrlWidth) / 5 * 2);
  const int cx = lx + m_nLabelWidth + lx / 2;
  if (m_nNextY == 0) m_nNextY = client.bottom - 50;
  m_nNextY -= r;
  const int y = m_nNextY - r;
  // The ids of the parameters' controls (those of different kinds may coincide; the dialog keeps
  // its controls as members).
  static const UINT editIds[kPlaces] = {3106, 3107, 3108, 3109, 3110, 3601, 3602, 3603, 3605, 3604};
  const UINT ctrlId = editIds[i], labelId = 3101 + i;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  const CRect place(cx, y, cx + cw, y + r);
  switch (m_arrCtrlKind[i]) {
    case KIND_EDIT: {
      CString text = Remembered(i);
      if (text.IsEmpty()) {
        char wild[80] = "";
        GetPrivateProfileString("GLOBAL", "WildCardSt", "*", wild, sizeof wild, "./Fasq.ini");
        text = wild;
      }
      m_arrEdit[i].Create(style | WS_BORDER | ES_AUTOHSCROLL | ES_WANTRETURN, place, this, ctrlId);
      m_arrEdit[i].SetWindowText(text);
      m_arrValue[i] = text;
      break;
    }
    case KIND_NUMBER: {
      m_arrValue[i] = Remembered(i);
      if (m_arrIsInteger[i]) {
        m_arrEditInt[i].Create(style | WS_BORDER | ES_AUTOHSCROLL, place, this, ctrlId);
        m_arrEditInt[i].SetValueInt(std::atoi(m_arrValue[i]), m_arrDigits[i]);
      } else {
        m_arrEditReal[i].Create(style | WS_BORDER | ES_AUTOHSCROLL, place, this, ctrlId);
        m_arrEditReal[i].m_bNegative = 1;
        CString number = m_arrValue[i];
        number.Replace(',', '.');
        m_arrEditReal[i].SetValueForm(std::atof(number), m_arrFormat[i]);
      }
      break;
    }
    case KIND_DATE: {
      COleDateTime now = COleDateTime::GetCurrentTime();
      COleDateTime t = m_arrFormat[i].Find("HH") >= 0 || m_arrDefVal[i] == "0" ? now
                       : m_arrFormat[i].Find("dd") >= 0 ? now - COleDateTimeSpan(1, 0, 0, 0)
                                                        : DefaultMonthDate(now, m_arrFormat[i]);
      if (m_arrDefVal[i] != "1") {
        m_arrValue[i] = Remembered(i);
        if (!m_arrValue[i].IsEmpty()) t = ParseDateText(m_arrValue[i], m_arrFormat[i]);
      }
      m_arrDatePicker[i].Create(style | DTS_UPDOWN, place, this, 3614 + i);
      m_arrDatePicker[i].SetFormat(m_arrFormat[i]);
      SYSTEMTIME st;
      if (t.GetAsSystemTime(st)) m_arrDatePicker[i].SetTime(&st);
      break;
    }
    default:
      break;
  }
  m_arrLabel[i].Create(m_arrName[i], WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(lx, y, lx + m_nLabelWidth, y + r),
                       this, labelId);
  m_nNextY = y;
}

BOOL CDialVar::OnInitDialog() {
  CDialog::OnInitDialog();
  m_strSection.Format("VARIABLE_%d", m_nCodDoc);
  m_nPerson = static_cast<int>(GetPrivateProfileInt("MarnShort", "PERSON", 1, "./mnevo.ini"));
  m_nNextY = 0;
  if (m_bDocMode) m_pParQ = m_pParQStart;
  m_bAborted = m_nRepeat = 0;
  SetWindowText(TrimmedRight(m_strTitle));
  m_strQuery.Trim();
  m_pRecVar->m_strFilter.Format("CODDOC=%d", m_nCodDoc);
  m_pRecVar->m_strSort = "NUMVAR";
  if (m_pRecVar->RequeryNet() != 1 || !ReadParams()) {
    if (GetSafeHwnd() && IsWindowVisible()) EndDialog(IDCANCEL);
    return TRUE;
  }
  m_nQueryPlaces = 0;
  for (int i = 0; i < m_nParams; ++i) {
    if (m_arrAuto[i] && m_bPersonParam && i == m_nPersonParam) m_arrValue[i].Format("%d", m_nPerson);
    // Values handed over: each goes to the document's parameter lines as it is.
    if (m_bDocMode && !m_bAsk && !m_arrAuto[i]) AddParQ(i, m_arrValue[i]);
  }
  int asked = 0;
  if (m_bAsk)
    for (int i = m_nParams - 1; i >= 0; --i)
      if (!m_arrAuto[i]) {
        CreateParamControls(i);
        ++asked;
      }
  if (!m_bAsk || asked == 0) RunQuery();
  return TRUE;
}

void CDialVar::OnOK() {
  OnRun();
}

void CDialVar::OnCancel() {
  m_nRepeat = 0;
  m_nFound = 0;
  m_bAborted = 1;
  EndDialog(IDCANCEL);
}

void CDialVar::OnRun() {
  BeginWaitCursor();
  for (int i = 0; i < m_nParams; ++i) {
    if (m_arrAuto[i]) continue;
    switch (m_arrCtrlKind[i]) {
      case KIND_EDIT:
        m_arrEdit[i].GetWindowText(m_arrValue[i]);
        Remember(i, m_arrValue[i]);
        break;
      case KIND_NUMBER:
        if (m_arrIsInteger[i])
          m_arrEditInt[i].GetWindowText(m_arrValue[i]);
        else
          m_arrEditReal[i].GetWindowText(m_arrValue[i]);
        m_arrValue[i].Trim();
        Remember(i, m_arrValue[i]);
        break;
      case KIND_DATE: {
        SYSTEMTIME st = {};
        m_arrDatePicker[i].GetTime(&st);
        const COleDateTime t(st);
        DateToTimestamp(t, m_arrFormat[i], &m_arrDateRec[i]);
        m_arrValue[i] = PickerText(t, m_arrFormat[i]);
        if (m_arrDefVal[i] != "1") Remember(i, m_arrValue[i]);
        break;
      }
      default:
        break;
    }
    if (m_bDocMode) AddParQ(i, m_arrValue[i]);
  }
  EndWaitCursor();
  RunQuery();
}

int CDialVar::PrepareQuery() {
  if (!m_pRecData->InitColTabl(m_strQuery)) {
    delete m_pRecData;
    m_pRecData = nullptr;
    return 0;
  }
  return 1;
}

bool CDialVar::RunQuery() {
  auto end = [this](bool found) {
    if (!found) {
      delete m_pRecData;
      m_pRecData = nullptr;
    }
    EndDialog(found ? IDOK : IDCANCEL);
    return found;
  };
  m_nQueryPlaces = 0;
  for (int i = 0; i < m_nParams; ++i)
    if (!m_arrFeedTarget[i] && !m_arrNoData[i]) m_nQueryPlaces += m_arrPlaces[i];
  delete m_pRecData;
  m_pRecData = new CRECQDATA(m_pDbQuery, m_nQueryPlaces, m_strQuery);
  CRECQDATA& q = *m_pRecData;
  q.m_nParUsed = m_nParams;
  CString places;
  for (int i = 0; i < m_nParams; ++i) {
    if (!m_bAsk && m_arrType[i] == TYPE_DATE) m_arrDateRec[i] = ParseDateRecord(m_arrValue[i]);
    q.m_strParName[i] = m_arrCode[i];
    q.m_bParKind[i] = m_arrType[i];
    q.m_bParOff[i] = m_arrFeedTarget[i] ? 1 : 0;
    q.m_bParOff2[i] = static_cast<BYTE>(m_arrNoData[i]);
    q.m_nParRepeat[i] = m_arrPlaces[i];
    q.m_strParValue[i] = m_arrValue[i];
    q.m_tsParDate[i] = m_arrDateRec[i];
    if (!m_arrFeedTarget[i] && !m_arrNoData[i])
      for (int k = 0; k < m_arrPlaces[i]; ++k) places += places.IsEmpty() ? "?" : ",?";
  }
  q.m_nExtraPar = 0;
  if (!PrepareQuery()) return end(false);
  q.m_strSQL = "{CALL " + m_strQuery + "(" + places + ")}";
  m_nFound = 0;
  m_nRepeat = 0;
  if (q.OpenNet(q.m_strSQL, 4, "", 2) != 1) return end(false);
  m_nFound = q.IsEOF() ? 0 : 1;
  if (m_bDocMode && m_nFound) {
    m_nRowsCounted = 0;
    for (; !q.IsEOF(); q.MoveNext()) ++m_nRowsCounted;
    if (q.RequeryNet() != 1) {
      AfxMessageBox("ERROR Requery " + m_strQuery, MB_ICONEXCLAMATION);
      return end(false);
    }
  }
  if (!m_nFound) return end(false);
  if (m_bPersonParam) --m_nParams;
  return end(true);
}
