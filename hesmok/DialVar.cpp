// The parameter input dialog in the documents' mode: labels and controls made for the document's
// parameters, their remembered values, the lists of list parameters (filled from their list queries,
// a dependent list again when the values that feed it change), and the document's stored query run
// with what was entered.
#include "hesmok/DialVar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CrossColumns.h"
#include "Started.h"
#include "core/COleDateTime.h"
#include "core/MessageBox.h"
#include "hesmok/ClassReports.h"
#include "hesmok/DialDoc.h"
#include "hesmok/DialRef.h"
#include "hesmok/Hesmok.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"

namespace {

// The argument is a copy, so the caller's string keeps its blanks.
CString TrimmedRight(CString s) {
  s.TrimRight();
  return s;
}

CString Trimmed(CString s) {
  s.Trim();
  return s;
}

// Kinds of control and types of value of a parameter.
enum : BYTE {
  // These numbers are compared with the m_TYPECNTRL values of the parameter rows, so renumbering
  // them would break stored documents. ReadParams overrides the row's kind for texts, numbers and
  // dates.
  KIND_EDIT = 1,
  KIND_DROPDOWN = 4,
  KIND_LISTBOX = 5,
  KIND_PERSON = 9,
  KIND_NUMBER = 18,
  KIND_DATE = 19,
  KIND_OPENLIST = 41
};
// Compared with m_TYPVAR of the rows; 0 stands for no type, and ReadParams refuses it.
enum : BYTE { TYPE_TEXT = 1, TYPE_NUMBER = 2, TYPE_DATE = 3, TYPE_LIST = 5, TYPE_PERSON = 6 };

// A list text as the list shows it: a number re-printed with the parameter's format when that has
// ".0" (a width, a point, decimals: nothing else of the row reaches the formatter), trimmed.
CString ListShown(const CString& text, const CString& format) {
  // With format "8.0" the text "12.60" is printed by "%8.0f" and trimmed to "13". Format "8.2" has
  // no ".0", so its text is only trimmed.
  if (format.Find(".0") < 0) return Trimmed(text);
  const int point = format.Find('.');
  for (int k = 0; k < format.GetLength(); ++k)
    if (k != point && (format[k] < '0' || format[k] > '9')) return Trimmed(text);
  char buffer[400];
  // snprintf cuts the output at the buffer's size, so a huge width in the format cannot write past
  // it. A text that does not start with a number becomes 0.
  std::snprintf(buffer, sizeof buffer, ("%" + format + "f").GetString(), std::atof(text));
  return Trimmed(buffer);
}

// The text of column `index` of the current row of a list query (false when the row has none).
bool ColumnText(CRUni& set, int index, CString* text) {
  // Cleared before the read, because the fill loops use the text without checking the result and
  // would otherwise risk showing an earlier one.
  text->Empty();
  return set.CurValue(index, text) == 1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialVar, CDialog)
ON_BN_CLICKED(IDC_HM_RUN, OnRun)
END_MESSAGE_MAP()

CDialVar::CDialVar(CWnd* pParent) : CDialog(IDD, pParent) {
  HesmokLoaded();  // its template
}

// Releases only the list query. The data query in m_pRecData is left alone, since a successful
// RunQuery keeps it for use after the dialog ends.
CDialVar::~CDialVar() {
  CloseListQuery();
}

void CDialVar::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_HM_RUN, m_btnRun);
}

// The length of the format picks the year's form; day and month are taken from characters 1-2 and
// 4-5. "05.03.24" with an 8-character format is 5 March 2024, and two-digit years from 50 up fall
// in the 1900s. Any other length, such as "MM.yyyy", gives the current time.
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

TIMESTAMP_STRUCT CDialVar::ParseDateRecord(const CString& text, const CString& format) {
  TIMESTAMP_STRUCT r = {};
  // The text as the parameter's picker wrote it: each field stands where the format has its letters.
  bool any = false;
  // Stays -1 until a year field is met, which tells the end of the method whether the format was
  // usable. Month and day start at 1, so "03.2024" with "MM.yyyy" becomes 1 March 2024.
  int year = -1;
  r.month = r.day = 1;
  for (int at = 0; at < format.GetLength();) {
    // "yyyy" must come before "yy", or a four-digit year would be read as two separate two-digit
    // ones. Case matters too: "MM" is the month and "mm" the minute.
    static const char* const codes[] = {"yyyy", "yy", "MM", "dd", "HH", "mm", "ss"};
    const char* code = nullptr;
    for (const char* c : codes)
      if (format.Mid(at, static_cast<int>(std::strlen(c))) == c) {
        code = c;
        break;
      }
    if (!code) {
      ++at;
      continue;
    }
    const int width = static_cast<int>(std::strlen(code));
    // The format's position is used in the text as well, which works because each code is as long
    // as the digits it stands for. In "dd.MM.yyyy HH:mm" the hour is read at offset 11 of both.
    const int v = std::atoi(text.Mid(at, width));
    any = true;
    if (code[0] == 'y') {
      year = width == 2 ? v + (v >= 50 ? 1900 : 2000) : v;
    } else if (code[0] == 'M') {
      r.month = static_cast<SQLUSMALLINT>(v);
    } else if (code[0] == 'd') {
      r.day = static_cast<SQLUSMALLINT>(v);
    } else if (code[0] == 'H') {
      r.hour = static_cast<SQLUSMALLINT>(v);
    } else if (code[1] == 'm') {
      r.minute = static_cast<SQLUSMALLINT>(v);
    } else {
      r.second = static_cast<SQLUSMALLINT>(v);
    }
    at += width;
  }
  if (any && year >= 0) {
    r.year = static_cast<SQLSMALLINT>(year);
    return r;
  }
  // A format without its fields: the text read as "dd.mm.yyyy".
  r = {};
  // A format with some fields but no year, such as "HH:mm", also ends here; the record was cleared
  // first so that none of its parts remain.
  r.year = static_cast<SQLSMALLINT>(std::atoi(text.Right(4)));
  r.day = static_cast<SQLUSMALLINT>(std::atoi(text.Left(2)));
  r.month = static_cast<SQLUSMALLINT>(std::atoi(text.Mid(3, 2)));
  return r;
}

// A month format on the first day of a month proposes the month before: 1 January 2024 gives 1
// December 2023 and 1 March gives 1 February. On other days, or when the format shows the day, the
// date comes back unchanged. The time of day is kept.
COleDateTime CDialVar::DefaultMonthDate(const COleDateTime& t, const CString& format) {
  if (t.GetDay() != 1 || format.Find("dd") >= 0 || format.Find("MM") < 0 || format.Find("yyy") < 0) return t;
  const int month = t.GetMonth() == 1 ? 12 : t.GetMonth() - 1;
  const int year = t.GetMonth() == 1 ? t.GetYear() - 1 : t.GetYear();
  return COleDateTime(year, month, 1, t.GetHour(), t.GetMinute(), t.GetSecond());
}

CString CDialVar::PickerText(const COleDateTime& t, const CString& format) {
  CString out;
  CString f = format;
  // Percent signs of the format are doubled before the codes go in, so the time formatter prints
  // them as plain characters. "dd.MM.yyyy" ends up as "%d.%m.%Y".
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
    // Characters that belong to no code, such as points and blanks, are copied one at a time.
    if (!matched) out += f[at++];
  }
  return t.Format(out);
}

// Values are kept per document section under the parameter's code. The buffer holds 79 characters
// and the terminator; an absent key gives an empty text.
CString CDialVar::Remembered(int i) {
  char buffer[80] = "";
  GetPrivateProfileString(m_strSection, m_arrCode[i], "", buffer, sizeof buffer, m_strIniFile);
  return buffer;
}

void CDialVar::Remember(int i, const CString& text) {
  // Cut to 79 characters, the most that Remembered can read back.
  WritePrivateProfileString(m_strSection, m_arrCode[i], text.Left(79), m_strIniFile);
}

// Writes the next of the document's parameter lines and moves m_pParQ on. Without a buffer, or
// once its end is reached, the line is dropped; with m_pParQEnd null there is no limit check, so
// the buffer must then be large enough.
void CDialVar::AddParQ(int i, const CString& text) {
  if (!m_pParQ || (m_pParQEnd && m_pParQ >= m_pParQEnd)) return;
  ParQ& q = *m_pParQ++;
  q.paramName = TrimmedRight(m_arrName[i]);
  q.paramText = text;
  q.paramKey.Empty();
}

// Copies each row into the parallel m_arr arrays, where index i is the parameter's identity for
// the rest of the dialog. Widths are gathered in characters and rows in dialog lines along the
// way. False means a message was shown and the dialog already ended.
bool CDialVar::ReadParams() {
  auto fail = [this](const CString& text) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    EndDialog(IDCANCEL);
    return false;
  };
  m_nParams = 0;
  int heads = 0;
  m_nLabelWidth = m_nCtrlWidth = m_nPlainLabelWidth = m_nPlainCtrlWidth = m_nDropLists = 0;
  int rows = 0;
  int i = 0;
  for (; !m_pRecVar->IsEOF(); m_pRecVar->MoveNext(), ++i) {
    // Tested before anything is stored, so one row too many is refused without writing past the
    // arrays.
    if (i == kMaxParams) return fail(HesmokString(IDS_HM_TOO_MANY_PARAMS));
    CRECVARIABLE& v = *m_pRecVar;
    m_arrName[i] = TrimmedRight(v.m_NAMEVAR);
    m_arrNameLen[i] = static_cast<BYTE>(std::min(m_arrName[i].GetLength(), 255));
    m_arrFormat[i] = TrimmedRight(v.m_FORMAT);
    m_arrWidth[i] = static_cast<BYTE>(std::clamp(v.m_WIDTHCNTRL, 0, 255));
    // Cleared again only for a number whose format asks for decimals; it decides between the
    // integer and the real edit control.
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
      // A number needs digits before its point. "6.0" gives a width of 7 and 6 digits in the
      // integer control; "8.2" gives a width of 9 and the real control.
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
    const int width = m_arrWidth[i];
    if (m_arrType[i] == TYPE_LIST) {
      // The label above the control, both centred: the wider of the two fits across the dialog.
      const int wider = std::max<int>(m_arrNameLen[i], width);
      // The shortfall goes to the control column. With 20 for labels and 10 for controls, a list
      // 40 wide raises the control width to 20, so that both together give 40.
      if (wider > m_nLabelWidth + m_nCtrlWidth) m_nCtrlWidth += wider - m_nLabelWidth - m_nCtrlWidth;
    } else {
      m_nCtrlWidth = std::max(m_nCtrlWidth, width);
      m_nPlainCtrlWidth = std::max(m_nPlainCtrlWidth, width);
      // The plain widths leave lists out and stay in characters; CreateParamControls uses them to
      // centre the label and control pairs.
      m_nLabelWidth = std::max<int>(m_nLabelWidth, m_arrNameLen[i]);
      m_nPlainLabelWidth = std::max<int>(m_nPlainLabelWidth, m_arrNameLen[i]);
    }
    ++m_nParams;
    m_arrCode[i] = TrimmedRight(v.m_CODVAR);
    m_arrCode[i].MakeUpper();
    m_arrAuto[i] = 0;
    if (m_arrType[i] == TYPE_PERSON && v.m_TYPECNTRL == KIND_PERSON) {
      // Such a parameter gets no control and adds no row; OnInitDialog gives it the current
      // person's code.
      m_arrAuto[i] = 1;
      m_bPersonParam = 1;
      m_nPersonParam = i;
    }
    // Texts, numbers and dates have a control of their own kind, whatever the row says.
    BYTE kind = v.m_TYPECNTRL;
    if (m_arrType[i] == TYPE_DATE) kind = KIND_DATE;
    if (m_arrType[i] == TYPE_TEXT) kind = KIND_EDIT;
    if (m_arrType[i] == TYPE_NUMBER) kind = KIND_NUMBER;
    m_arrCtrlKind[i] = kind;
    m_arrListRows[i] = v.m_NUMROWLIST == 255 ? 0 : v.m_NUMROWLIST;
    m_arrListQuery[i] = Trimmed(v.m_QUERYVAR);
    // The row counts columns from 1, the query from 0; 0, 255 or less than 1 falls back to the
    // first column.
    m_arrKeyCol[i] = v.m_NCOLQUERY >= 1 && v.m_NCOLQUERY != 255 ? v.m_NCOLQUERY - 1 : 0;
    m_arrListText[i].Empty();
    if (!m_arrAuto[i]) {
      ++rows;
      // Rows estimate the height each control needs. An open list of 11 entries counts 1 for
      // itself, 5 for half its entries, 1 because that half reaches 5, and 1 for the odd entry: 8
      // in all.
      const int half = m_arrListRows[i] / 2;
      if (kind == KIND_DROPDOWN) {
        ++rows;
        ++m_nDropLists;
      } else if (kind == KIND_LISTBOX) {
        rows += half;
      } else if (kind == KIND_OPENLIST) {
        rows += half + (half >= 5 ? 1 : 0) + m_arrListRows[i] % 2;
      }
    }
    // How many places of the document's query take this value; 0 and 255 count as one.
    m_arrPlaces[i] = v.m_ORDERVAR && v.m_ORDERVAR != 255 ? v.m_ORDERVAR : 1;
    m_arrNoData[i] = v.m_has[0] && v.m_NoData ? 1 : 0;
    m_arrDefVal[i] = v.m_has[1] ? TrimmedRight(v.m_DEFVAL) : CString();
    // "1" is the default rule, and for a date it means that the remembered value is neither used
    // nor written.
    if (m_arrDefVal[i].IsEmpty()) m_arrDefVal[i] = "1";
    // The row names the fed parameter from 1, the array from 0, so 3 becomes index 2. Index 0
    // doubles as "feeds nothing", which is why the tests elsewhere check for nonzero before
    // comparing.
    m_arrFeedTarget[i] = v.m_NVARQUERY >= 1 && v.m_NVARQUERY <= 9 ? v.m_NVARQUERY - 1 : 0;
    // The heading query holds the values of five parameters.
    m_arrHead[i] = v.m_HEAD ? 1 : 0;
    if (m_arrHead[i] && ++heads > kMaxHeadParams)
      return fail(m_arrName[i] + HesmokString(IDS_HM_TOO_MANY_HEAD_PARAMS));
  }
  // A list query takes at most five values of the parameters that feed it.
  for (int j = 0; j < m_nParams; ++j) {
    int feeds = 0;
    for (int k = 0; k < m_nParams; ++k) feeds += m_arrFeedTarget[k] && m_arrFeedTarget[k] == j ? 1 : 0;
    if (feeds > CRECQLIST::kMaxParams) return fail(m_arrName[j] + HesmokString(IDS_HM_TOO_MANY_FEEDS));
  }
  if (m_nDropLists > 1) ++rows;
  // Sized only when the dialog asks and at least one parameter has a control.
  if (rows && m_bAsk) SizeDialog(rows);
  return true;
}

void CDialVar::SizeDialog(int rows) {
  const int m = 10, c = kCharWidth;
  // The widths arrive in characters and leave in pixels, so a second call without a new ReadParams
  // would scale them twice.
  m_nLabelWidth *= c;
  m_nCtrlWidth *= c;
  // The minimum leaves room for both buttons, 11 characters wide each, the gap of 40 pixels
  // between them and a margin of 10 on either side.
  const int width = std::max(m_nLabelWidth + m_nCtrlWidth + 5 * m, 22 * c + 6 * m);
  // Each row after the first adds 46 pixels: three rows give 2 * 46 + 171 = 263.
  const int height = (rows - 1) * 46 + 171;
  MoveWindow((GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width,
             height);
  CRect client;
  GetClientRect(&client);
  const int middle = client.Width() / 2, top = client.bottom - 45;
  m_btnRun.MoveWindow(middle - 11 * c - 2 * m, top, 11 * c, 26);
  m_btnCancel.MoveWindow(middle + 2 * m, top, 11 * c, 26);
}

bool CDialVar::IsList(int i) const {
  return m_arrCtrlKind[i] == KIND_DROPDOWN || m_arrCtrlKind[i] == KIND_OPENLIST ||
         m_arrCtrlKind[i] == KIND_LISTBOX;
}

// True when at least one parameter names i as its target; such a list needs values before its
// query can be opened.
bool CDialVar::IsFed(int i) const {
  for (int k = 0; k < m_nParams; ++k)
    if (m_arrFeedTarget[k] && m_arrFeedTarget[k] == i) return true;
  return false;
}

// Builds upwards from the buttons: each call starts at m_nNextY and leaves it at the top of its
// label. Returns false only when a list's query cannot be opened.
bool CDialVar::CreateParamControls(int i) {
  const int r = 26, c = kCharWidth;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width();
  const int cw = c * m_arrWidth[i];
  const bool list = IsList(i);
  // A list's label stands above it, both centred; other labels stand left of their controls.
  const int lw = list ? c * m_arrNameLen[i] : m_nLabelWidth;
  // The spare width is split 2:1:2 between left margin, gap and right margin. With 100 pixels to
  // spare the label starts at 40 and the control stands 20 behind it.
  const int lx =
      list ? (w - lw) / 2 : std::max(0, (w - c * m_nPlainLabelWidth - c * m_nPlainCtrlWidth) / 5 * 2);
  const int cx = list ? (w - cw) / 2 : lx + m_nLabelWidth + lx / 2;
  // Zero marks the first control placed, which starts just above the buttons.
  if (m_nNextY == 0) m_nNextY = client.bottom - 50;
  m_nNextY -= r;
  int y = m_nNextY;
  // The ids of the parameters' controls (those of different kinds may coincide; the dialog keeps
  // its controls as members).
  static const UINT editIds[kPlaces] = {3106, 3107, 3108, 3109, 3110, 3601, 3602, 3603, 3605, 3604};
  static const UINT listBoxIds[kPlaces] = {3601, 3602, 3603, 3605, 3604, 3606, 3607, 3608, 3609, 3610};
  static const UINT comboIds[kPlaces] = {3606, 3607, 3608, 3609, 3610, 3614, 3615, 3616, 3617, 3618};
  const UINT ctrlId = editIds[i], labelId = 3101 + i;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  switch (m_arrCtrlKind[i]) {
    case KIND_EDIT: {
      y -= r;
      CString text = Remembered(i);
      // With nothing remembered the field starts with the wildcard from the GLOBAL section, or "*"
      // when that is not set.
      if (text.IsEmpty()) {
        char wild[80] = "";
        GetPrivateProfileString("GLOBAL", "WildCardSt", "*", wild, sizeof wild, "./Fasq.ini");
        text = wild;
      }
      m_arrEdit[i].Create(style | WS_BORDER | ES_AUTOHSCROLL | ES_WANTRETURN, CRect(cx, y, cx + cw, y + r),
                          this, ctrlId);
      m_arrEdit[i].SetWindowText(text);
      m_arrValue[i] = text;
      break;
    }
    case KIND_NUMBER: {
      y -= r;
      const CRect place(cx, y, cx + cw, y + r);
      m_arrValue[i] = Remembered(i);
      if (m_arrIsInteger[i]) {
        m_arrEditInt[i].Create(style | WS_BORDER | ES_AUTOHSCROLL, place, this, ctrlId);
        m_arrEditInt[i].SetValueInt(std::atoi(m_arrValue[i]), m_arrDigits[i]);
      } else {
        m_arrEditReal[i].Create(style | WS_BORDER | ES_AUTOHSCROLL, place, this, ctrlId);
        m_arrEditReal[i].m_bNegative = 1;
        CString number = m_arrValue[i];
        // atof expects a decimal point, so a remembered "3,5" is converted for the control while
        // m_arrValue keeps its comma.
        number.Replace(',', '.');
        m_arrEditReal[i].SetValueForm(std::atof(number), m_arrFormat[i]);
      }
      break;
    }
    case KIND_DATE: {
      y -= r;
      COleDateTime now = COleDateTime::GetCurrentTime();
      // A format with hours, or default "0", starts at the present moment. A format with days
      // starts yesterday, and a month format goes through DefaultMonthDate. For any default but
      // "1" a remembered date then takes precedence.
      COleDateTime t = m_arrFormat[i].Find("HH") >= 0 || m_arrDefVal[i] == "0" ? now
                       : m_arrFormat[i].Find("dd") >= 0 ? now - COleDateTimeSpan(1, 0, 0, 0)
                                                        : DefaultMonthDate(now, m_arrFormat[i]);
      if (m_arrDefVal[i] != "1") {
        m_arrValue[i] = Remembered(i);
        if (!m_arrValue[i].IsEmpty()) t = ParseDateText(m_arrValue[i], m_arrFormat[i]);
      }
      m_arrDatePicker[i].Create(style | DTS_UPDOWN, CRect(cx, y, cx + cw, y + r), this, 3614 + i);
      m_arrDatePicker[i].SetFormat(m_arrFormat[i]);
      SYSTEMTIME st;
      if (t.GetAsSystemTime(st)) m_arrDatePicker[i].SetTime(&st);
      break;
    }
    case KIND_DROPDOWN: {
      y -= 2 * r;
      // A combo box's height includes its dropped part: 10 entries give 26 * 10 + 26 = 286 pixels,
      // though only the closed field takes up room in the layout.
      const int dropped = r * m_arrListRows[i] + r;
      m_arrCombo[i].Create(style | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL,
                           CRect(cx, y, cx + cw, y + dropped), this, comboIds[i]);
      break;
    }
    case KIND_OPENLIST: {
      y -= r;
      const int h = (r - 4) * std::max<int>(m_arrListRows[i], 1);
      y -= h;
      // CBS_SORT means an entry's position says nothing about its row in the query, so
      // TakeComboValue finds the row by text and key instead.
      m_arrCombo[i].Create(style | WS_VSCROLL | CBS_SIMPLE | CBS_SORT | CBS_AUTOHSCROLL,
                           CRect(cx, y, cx + cw, y + h), this, comboIds[i]);
      break;
    }
    case KIND_LISTBOX: {
      const int h = (r - 4) * std::max<int>(m_arrListRows[i], 1);
      y -= h;
      m_arrListBox[i].Create(style | WS_BORDER | WS_VSCROLL | LBS_DISABLENOSCROLL | LBS_NOTIFY,
                             CRect(cx, y, cx + cw, y + h), this, listBoxIds[i]);
      break;
    }
    default:
      y -= r;
      break;
  }
  if (list) y -= r;
  m_arrLabel[i].Create(m_arrName[i], WS_CHILD | WS_VISIBLE | (list ? SS_CENTER : SS_LEFT),
                       CRect(lx, y, lx + lw, y + r), this, labelId);
  m_nNextY = y;
  // A list that others feed stays empty until their values refresh it.
  if (!list || IsFed(i)) return true;
  if (!OpenListQuery(i)) return false;
  // What is remembered for a list is the position of the choice, not its text. With nothing stored
  // atoi gives 0, so the first entry is selected.
  m_nSelIndex = std::atoi(Remembered(i));
  if (m_arrCtrlKind[i] == KIND_LISTBOX)
    FillListBox(i);
  else
    FillComboBox(i);
  CloseListQuery();
  return true;
}

BOOL CDialVar::OnInitDialog() {
  CDialog::OnInitDialog();
  // Each document has its own section, so equal parameter codes in two documents do not share
  // values.
  m_strSection.Format("VARIABLE_%d", m_nCodDoc);
  m_nPerson = static_cast<int>(GetPrivateProfileInt("MarnShort", "PERSON", 1, "./mnevo.ini"));
  m_nNextY = 0;
  // Rewinds the line pointer, because AddParQ only moves it forward.
  if (m_bDocMode) m_pParQ = m_pParQStart;
  m_bAborted = m_nRepeat = 0;
  m_bUserCancelled = 0;
  m_bListsFresh = 0;
  SetWindowText(TrimmedRight(m_strTitle));
  m_strQuery.Trim();
  if (m_bRefMode) {
    // A reference document's only value is the object's key: no parameter rows are read.
    m_bAsk = 0;
    m_nParams = 0;
  } else {
    // The caller's parameter rows, else the dialog's own read of VARIABLE in the documents base.
    std::unique_ptr<CRECVARIABLE> own;
    bool read = false;
    if (m_pRecVar) {
      m_pRecVar->m_strFilter.Format("CODDOC=%d", m_nCodDoc);
      // The order by NUMVAR fixes the indexes that feeding parameters refer to and the order of
      // the query's values.
      m_pRecVar->m_strSort = "NUMVAR";
      read = m_pRecVar->RequeryNet() == 1;
    } else if (m_pDbDoc) {
      own = std::make_unique<CRECVARIABLE>(m_pDbDoc);
      own->m_strFilter.Format("CODDOC=%d", m_nCodDoc);
      own->m_strSort = "NUMVAR";
      read = own->OpenNet("", 4, "", 2) == 1;
      // Lent to ReadParams for the time of the read; the pointer is cleared below before the local
      // recordset is destroyed.
      m_pRecVar = own.get();
    }
    // Rows that cannot be read end the input (ReadParams ends it itself after its message).
    const bool ok = read && ReadParams();
    if (own) {
      if (own->IsOpen()) own->Close();
      m_pRecVar = nullptr;
    }
    if (!ok) {
      // Only a failed read is ended here, since ReadParams ends the dialog itself when it refuses
      // a row.
      if (!read) EndDialog(IDCANCEL);
      return TRUE;
    }
  }
  m_nQueryPlaces = 0;
  m_nExtra = m_nDetectedExtra = m_bHasSquares = m_bHasNumInput = 0;
  // A search document (and every search) learns from its query's columns which values it takes.
  if (m_strFilter.IsEmpty() && (m_bSearchMode || m_bSearchDoc) && !DetectQueryInputs()) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  for (int i = 0; i < m_nParams; ++i)
    if (m_arrAuto[i] && m_bPersonParam && i == m_nPersonParam) m_arrValue[i].Format("%d", m_nPerson);
  // Values handed over: each goes to the document's parameter lines as it is, a list's as the text
  // its list shows for it.
  if (m_bDocMode && !m_bAsk)
    for (int i = 0; i < m_nParams; ++i) {
      if (m_arrAuto[i]) continue;
      // Needed before AddParQ, which writes the list's shown text and not the key that was handed
      // over.
      if (IsList(i) && !LookUpListText(i)) {
        EndDialog(IDCANCEL);
        return TRUE;
      }
      AddParQ(i, IsList(i) ? m_arrListText[i] : m_arrValue[i]);
    }
  int asked = 0;
  if (m_bAsk) {
    // Runs from the last parameter to the first because the controls are stacked from the bottom
    // up; the first parameter ends at the top.
    for (int i = m_nParams - 1; i >= 0; --i)
      if (!m_arrAuto[i]) {
        if (!CreateParamControls(i)) {
          EndDialog(IDCANCEL);
          return TRUE;
        }
        ++asked;
      }
    // A list that feeds another fills it at once with its remembered choice.
    for (int i = 0; i < m_nParams; ++i)
      if (m_arrFeedTarget[i] && !m_arrAuto[i] && IsList(i)) {
        bool changed = false;
        if (!RefreshDependentLists(&changed, true)) return TRUE;
        m_bListsFresh = 1;
        // One call refreshes every fed list, so the first feeding list found is enough.
        break;
      }
  }
  // With nothing to ask the query runs straight away, and RunQuery ends the dialog without input.
  if (!m_bAsk || asked == 0) RunQuery();
  return TRUE;
}

// The default OK action, such as the Enter key, takes the same path as the run button instead of
// simply closing the dialog.
void CDialVar::OnOK() {
  OnRun();
}

void CDialVar::OnCancel() {
  m_nRepeat = 0;
  m_nFound = 0;
  // Lets the caller tell a cancelled input from a query that found nothing.
  m_bAborted = 1;
  EndDialog(IDCANCEL);
}

BOOL CDialVar::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT code = HIWORD(wParam);
  const HWND from = reinterpret_cast<HWND>(lParam);
  // Messages without a control handle, such as menu commands, skip the search. Either way the base
  // class still gets the message, which keeps the button handlers working.
  for (int k = 0; from && k < m_nParams; ++k) {
    if (!m_arrFeedTarget[k] || m_arrAuto[k]) continue;
    // A drop-down list when it closes or is changed without dropping; the other lists when changed.
    const BYTE kind = m_arrCtrlKind[k];
    const bool combo = (kind == KIND_DROPDOWN || kind == KIND_OPENLIST) && from == m_arrCombo[k].m_hWnd;
    const bool changed =
        (combo && (code == CBN_CLOSEUP ||
                   (code == CBN_SELCHANGE && (kind == KIND_OPENLIST || !m_arrCombo[k].GetDroppedState())))) ||
        (kind == KIND_LISTBOX && from == m_arrListBox[k].m_hWnd && code == LBN_SELCHANGE);
    if (changed) {
      bool any = false;
      if (RefreshDependentLists(&any, true)) m_bListsFresh = 1;
      break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Takes an edit, number or date from its control and remembers it. Lists fall through to the
// default, as ReadListValue handles them.
void CDialVar::ReadPlainValue(int i) {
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
      // A date is kept twice: as a record for binding to the query and as text for the ini file
      // and the document's lines.
      DateToTimestamp(t, m_arrFormat[i], &m_arrDateRec[i]);
      m_arrValue[i] = PickerText(t, m_arrFormat[i]);
      if (m_arrDefVal[i] != "1") Remember(i, m_arrValue[i]);
      break;
    }
    default:
      break;
  }
}

void CDialVar::OnRun() {
  BeginWaitCursor();
  bool feeds = false;
  // Only parameters that feed a list and have a control make the extra refresh step necessary.
  for (int i = 0; i < m_nParams; ++i) feeds = feeds || (m_arrFeedTarget[i] && !m_arrAuto[i]);
  if (feeds) {
    // The lists are filled for the values shown before the query runs: a first press, or values
    // that feed a list changed since it was filled, refresh the lists and the dialog stays.
    bool changed = false;
    // Until the lists have been filled once, the second argument forces a refill even if no value
    // differs from before.
    if (!RefreshDependentLists(&changed, !m_bListsFresh)) {
      EndWaitCursor();
      return;
    }
    const bool wasFresh = m_bListsFresh;
    m_bListsFresh = 1;
    // A press that refilled lists ends here, so the user can choose from the new entries; the next
    // press with the same values goes on to the query.
    if (!wasFresh || changed) {
      EndWaitCursor();
      return;
    }
  }
  for (int i = 0; i < m_nParams; ++i) {
    // The person's code has no control; a feeding value was taken by the refresh (it goes to its
    // list, not to the document's query, but the document names it).
    if (m_arrAuto[i]) continue;
    // A failed list query ends the input. A list without a choice is no failure and keeps the
    // value it had.
    if (!m_arrFeedTarget[i] && IsList(i) && !ReadListValue(i)) {
      EndWaitCursor();
      EndDialog(IDCANCEL);
      return;
    }
    if (!m_arrFeedTarget[i] && !IsList(i)) ReadPlainValue(i);
    if (m_bDocMode) AddParQ(i, IsList(i) ? m_arrListText[i] : m_arrValue[i]);
  }
  EndWaitCursor();
  RunQuery();
}

// On success m_pRecList stands on the first row and the caller must close it. On 0 nothing is left
// open, as the local pointer frees the set. A list without rows counts as a failure.
int CDialVar::OpenListQuery(int i) {
  CloseListQuery();
  const CString source = m_arrListQuery[i];
  auto set = std::make_unique<CRECQLIST>(m_pDbList, 0, source);
  int n = 0;
  // The feeding values are passed in parameter order, so the stored list query must declare its
  // arguments in that order.
  for (int k = 0; k < m_nParams && n < CRECQLIST::kMaxParams; ++k)
    if (m_arrFeedTarget[k] && m_arrFeedTarget[k] == i) {
      set->m_strParName[n] = m_arrCode[k];
      set->m_bParKind[n] = m_arrType[k];
      set->m_strParValue[n] = m_arrValue[k];
      ++n;
    }
  set->m_nParams = static_cast<UINT>(n);
  set->m_nParUsed = n;
  if (!set->InitColTabl(source)) return 0;
  CString sql;
  if (n) {
    CString places;
    // Two feeding values give "{CALL [name](?,?)}".
    for (int k = 0; k < n; ++k) places += k ? ",?" : "?";
    sql = "{CALL [" + source + "](" + places + ")}";
  } else {
    sql = "SELECT * FROM [" + source + "]";
    // A list of persons' rows offers the current person's.
    if (set->FindField("[PERSON]")) {
      set->m_strFilter.Format("PERSON=%d", m_nPerson);
      sql += " WHERE " + set->m_strFilter;
    }
  }
  set->m_strSQL = sql;
  if (set->OpenNet(sql, 4, "", 2) != 1) return 0;
  if (set->IsEOF()) {
    AfxMessageBox("'" + TrimmedRight(m_strTitle) + "'.\n" + HesmokString(IDS_HM_LIST_EMPTY) + "\n'" +
                      m_arrName[i] + "' " + HesmokString(IDS_HM_LIST_EMPTY_END) + "\n " + sql,
                  MB_ICONEXCLAMATION);
    set->Close();
    // A second outcome beside the 1 that RunQuery sets when the user wants to change the values.
    if (m_bDocMode) m_nRepeat = 2;
    m_bAborted = 1;
    return 0;
  }
  // Ownership moves to the member, which CloseListQuery deletes.
  m_pRecList = set.release();
  return 1;
}

// Does nothing without an open query, so it can be called again at any point.
void CDialVar::CloseListQuery() {
  if (!m_pRecList) return;
  if (m_pRecList->IsOpen()) m_pRecList->Close();
  delete m_pRecList;
  m_pRecList = nullptr;
}

// Reads m_pRecList to its end, so the caller opens the query before and closes it afterwards.
void CDialVar::FillComboBox(int i) {
  CComboBox& box = m_arrCombo[i];
  box.ResetContent();
  for (; !m_pRecList->IsEOF(); m_pRecList->MoveNext()) {
    CString text, key;
    ColumnText(*m_pRecList, 0, &text);
    // In a sorted box AddString returns the place the entry was sorted to; the key must go to that
    // index. A negative result means the entry was not added.
    const int at = box.AddString(ListShown(text, m_arrFormat[i]));
    if (at >= 0 && ColumnText(*m_pRecList, m_arrKeyCol[i], &key))
      box.SetItemData(at, static_cast<DWORD_PTR>(std::atol(Trimmed(key))));
  }
  // A remembered position beyond the present entries selects nothing.
  box.SetCurSel(m_nSelIndex >= 0 && m_nSelIndex < box.GetCount() ? m_nSelIndex : -1);
}

void CDialVar::FillListBox(int i) {
  CListBox& box = m_arrListBox[i];
  box.ResetContent();
  for (; !m_pRecList->IsEOF(); m_pRecList->MoveNext()) {
    CString text;
    ColumnText(*m_pRecList, 0, &text);
    // Only trimmed on the right, without the number format. TakeListBoxValue compares in the same
    // way, and the two must stay alike or no row would match.
    box.AddString(TrimmedRight(text));
  }
  box.SetCurSel(m_nSelIndex >= 0 && m_nSelIndex < box.GetCount() ? m_nSelIndex : -1);
}

// The box holds shown text and at most a numeric key, so the full value is read from the freshly
// opened query. Without a matching row the parameter keeps its old value and text.
void CDialVar::TakeComboValue(int i, int sel) {
  CComboBox& box = m_arrCombo[i];
  CString chosen;
  box.GetLBText(sel, chosen);
  const int k = m_arrKeyCol[i];
  if (m_arrCtrlKind[i] == KIND_OPENLIST) {
    // A sorted list: its entry is the row of its text whose key is the one the entry keeps (a key
    // that is no whole number keeps 0, so the text tells the row).
    const long kept = static_cast<long>(box.GetItemData(sel));
    for (; !m_pRecList->IsEOF(); m_pRecList->MoveNext()) {
      CString value, text;
      ColumnText(*m_pRecList, 0, &text);
      if (ListShown(text, m_arrFormat[i]) != chosen) continue;
      // The key separates rows that look the same: of two entries "Main" with keys 4 and 9, the
      // one keeping 9 finds the second row.
      if (ColumnText(*m_pRecList, k, &value) && std::atol(Trimmed(value)) == kept) {
        m_arrValue[i] = Trimmed(value);
        m_arrListText[i] = chosen;
        return;
      }
    }
    return;
  }
  // A drop-down list keeps the rows' order: its entry is the row of the same place.
  for (int row = 0; !m_pRecList->IsEOF(); m_pRecList->MoveNext(), ++row) {
    CString text;
    ColumnText(*m_pRecList, 0, &text);
    // Place and text must both agree, so if the rows changed after the list was filled, another
    // row's value is not taken by mistake.
    if (row != sel || ListShown(text, m_arrFormat[i]) != chosen) continue;
    m_arrListText[i] = chosen;
    CString value;
    m_arrValue[i] = ColumnText(*m_pRecList, k, &value) ? ListShown(value, m_arrFormat[i]) : CString();
    return;
  }
}

void CDialVar::TakeListBoxValue(int i, int sel) {
  CString chosen;
  m_arrListBox[i].GetText(sel, chosen);
  for (; !m_pRecList->IsEOF(); m_pRecList->MoveNext()) {
    CString text;
    ColumnText(*m_pRecList, 0, &text);
    // The first row with the chosen text supplies the value.
    if (TrimmedRight(text) != chosen) continue;
    m_arrListText[i] = chosen;
    CString value;
    m_arrValue[i] = ColumnText(*m_pRecList, m_arrKeyCol[i], &value) ? Trimmed(value) : CString();
    return;
  }
}

bool CDialVar::ReadListValue(int i) {
  const int sel = m_arrCtrlKind[i] == KIND_LISTBOX ? m_arrListBox[i].GetCurSel() : m_arrCombo[i].GetCurSel();
  // Nothing chosen keeps the parameter's value.
  if (sel < 0) return true;
  // The query was closed after filling the list, so it is opened again with the present feeding
  // values.
  if (!OpenListQuery(i)) return false;
  if (m_arrCtrlKind[i] == KIND_LISTBOX)
    TakeListBoxValue(i, sel);
  else
    TakeComboValue(i, sel);
  CloseListQuery();
  CString index;
  index.Format("%d", sel);
  // The position is stored, which is what CreateParamControls and RefillDependentList read back as
  // m_nSelIndex.
  Remember(i, index);
  return true;
}

// The reverse of choosing from a list: finds the row whose key equals the value handed over and
// takes its text. A key that is not found leaves the text empty and still returns true; false
// means the query could not be opened.
bool CDialVar::LookUpListText(int i) {
  m_arrListText[i].Empty();
  if (!OpenListQuery(i)) return false;
  for (; !m_pRecList->IsEOF(); m_pRecList->MoveNext()) {
    CString key, text;
    if (!ColumnText(*m_pRecList, m_arrKeyCol[i], &key) || TrimmedRight(key) != m_arrValue[i]) continue;
    ColumnText(*m_pRecList, 0, &text);
    m_arrListText[i] = TrimmedRight(text);
    break;
  }
  CloseListQuery();
  return true;
}

// Works in two passes: first it takes the values of all feeding parameters and notes whether one
// changed, then it refills the lists they feed. Doing both in one pass would open a list's query
// with some values still old. False means the dialog has been ended.
bool CDialVar::RefreshDependentLists(bool* changed, bool always) {
  *changed = false;
  for (int i = 0; i < m_nParams; ++i) {
    if (!m_arrFeedTarget[i] || m_arrAuto[i]) continue;
    const CString before = m_arrValue[i];
    if (IsList(i)) {
      if (!ReadListValue(i)) {
        EndDialog(IDCANCEL);
        return false;
      }
    } else {
      ReadPlainValue(i);
    }
    if (m_arrValue[i] != before) *changed = true;
  }
  // Lists filled for the same values keep the user's choice.
  if (!always && !*changed) return true;
  for (int j = 0; j < m_nParams; ++j)
    if (IsList(j) && IsFed(j)) RefillDependentList(j);
  return true;
}

void CDialVar::RefillDependentList(int j) {
  // The last remembered position is applied to the new rows, and the fill drops it if there are
  // fewer entries now.
  m_nSelIndex = std::atoi(Remembered(j));
  // A list that cannot be filled stays as it was.
  if (!OpenListQuery(j)) return;
  if (m_arrCtrlKind[j] == KIND_LISTBOX)
    FillListBox(j);
  else
    FillComboBox(j);
  CloseListQuery();
}

// Only the query's column table is loaded to see which inputs it takes. An object number with a
// matching column counts 2 places and the pair of square columns 4, so both together give 6.
int CDialVar::DetectQueryInputs() {
  m_nDetectedExtra = 0;
  CRECQDATA probe(m_pDbQuery, 0, m_strQuery);
  if (!probe.InitColTabl(m_strQuery)) return 0;
  m_bHasNumInput = probe.FindField("[num]") || probe.FindField("[numnode]") ? 1 : 0;
  if (m_bHasNumInput && !m_strObjNum.IsEmpty()) m_nDetectedExtra += 2;
  m_bHasSquares = probe.FindField("[sqx]") && probe.FindField("[sqy]") ? 1 : 0;
  if (m_bHasSquares) m_nDetectedExtra += 4;
  if (probe.IsOpen()) probe.Close();
  return 1;
}

int CDialVar::ExtraPlaces() const {
  // The detected places count only together with squares, because an object number alone goes into
  // a WHERE clause in RunQuery and needs no place.
  return (m_bHasSquares ? m_nDetectedExtra : 0) + (m_bSelMode || m_bDSelectDoc ? 4 : 0) +
         (m_bSpaceParam ? 2 : 0) + (m_bRefMode ? 1 : 0);
}

namespace {

CString TownKey(const char* name) {
  CString value;
  GetKeyValue(-2, "", name, CString("0"), value);
  return value;
}

CString Number(long v) {
  CString text;
  text.Format("%ld", v);
  return text;
}

}  // namespace

// Gives start and end in x, then start and end in y. The array may be partly filled when false is
// returned, so the caller has to replace all four.
bool CDialVar::SavedSearchSquares(const CString& iniFile, const CString& section, CString squares[4]) {
  static const char* const keys[4] = {"SQXBSEARCH", "SQXESEARCH", "SQYBSEARCH", "SQYESEARCH"};
  bool whole = true;
  for (int k = 0; k < 4; ++k) {
    char buffer[80] = "";
    GetPrivateProfileString(section, keys[k], "", buffer, sizeof buffer, iniFile);
    squares[k] = buffer;
    if (squares[k].IsEmpty()) whole = false;
  }
  return whole;
}

void CDialVar::TownSquares(CString squares[4]) {
  // Same order as in SavedSearchSquares, since either may fill the same four places.
  static const char* const keys[4] = {"BSQX", "ESQX", "BSQY", "ESQY"};
  for (int k = 0; k < 4; ++k) squares[k] = TownKey(keys[k]);
}

// Later blocks write over the places and count of earlier ones, so their order sets which mode
// wins. Must follow PrepareQuery, which sets m_bNoCentre used for the selection's values.
void CDialVar::FillExtraParams() {
  m_nExtra = 4;
  // The object-number pair goes before the squares.
  const int n = m_bHasNumInput && !m_strObjNum.IsEmpty() ? 2 : 0;
  auto objectPair = [&] {
    if (n) {
      m_arrExtra[0] = m_strObjNum2;
      m_arrExtra[1] = m_strObjNum;
    }
  };
  if (m_bHasSquares) {
    objectPair();
    const bool saved = m_bUseSavedRect || m_bSearchDoc;
    // With an object number the squares start at place 2 and six values result; without one they
    // start at 0. If a saved square is missing, the town's four are used together, so the two
    // sources do not mix.
    if (!saved || !SavedSearchSquares(m_strIniFile, m_strIniSection, &m_arrExtra[n])) {
      if (saved) m_bUseSavedRect = 0;
      TownSquares(&m_arrExtra[n]);
    }
    m_nExtra = n + 4;
  }
  if (m_bSelMode) {
    if (!m_bSelExtentFromBase) {
      // A query without both centre columns is limited by squares, one with them by coordinates;
      // the last two branches make the same distinction when the extent comes from the base.
      for (int k = 0; k < 4; ++k) m_arrExtra[k] = Number(m_bNoCentre ? m_arrSelSquares[k] : m_arrSelCoord[k]);
    } else if (m_bNoCentre) {
      TownSquares(m_arrExtra);
    } else {
      int cover[4] = {};
      GetCoverRect(cover[0], cover[1], cover[2], cover[3]);
      for (int k = 0; k < 4; ++k) m_arrExtra[k] = Number(cover[k]);
    }
  }
  if (m_bDSelectDoc) {
    static const char* const keys[4] = {"XMIN", "XMAX", "YMIN", "YMAX"};
    for (int k = 0; k < 4; ++k) m_arrExtra[k] = TownKey(keys[k]);
  }
  if (m_bSpaceParam) {
    m_arrExtra[0] = Number(m_nPerson);
    m_arrExtra[1] = Number(m_nSpace);
    m_nExtra = 2;
  }
  if (m_bRefMode) {
    m_arrExtra[0] = m_strRefKey;
    m_nExtra = 1;
  }
  if (!m_pRecData) return;
  m_pRecData->m_nExtraPar = m_nExtra;
  // Only the first m_nExtra entries are passed on; anything an earlier block left behind them is
  // ignored.
  for (int k = 0; k < m_nExtra; ++k) m_pRecData->m_strExtraPar[k] = m_arrExtra[k];
}

// Loads the query's column table before it is opened. Each failure deletes m_pRecData and clears
// it, so a caller must not use an older reference to the object after a 0.
int CDialVar::PrepareQuery() {
  if (m_bCrossTab) {
    // The order of the conditions matters: LoadCrossColumns fills the caller's column list, which
    // InitColTabl then needs.
    if (!m_pRecCol || !m_pCallerCrossList ||
        !LoadCrossColumns(*m_pRecCol, m_nSideHeadCols, m_nFixedCols, m_pDbList, m_strHeadQuery, m_strTitle,
                          HeadParams{m_nHeadParams, m_arrHeadPlaces, m_arrHeadCode, m_arrHeadValue},
                          m_pCallerCrossList, &m_nCrossCols) ||
        !m_pRecData->InitColTabl(m_strQuery, m_pCallerCrossList)) {
      delete m_pRecData;
      m_pRecData = nullptr;
      return 0;
    }
    return 1;
  }
  if (!m_pRecData->InitColTabl(m_strQuery)) {
    delete m_pRecData;
    m_pRecData = nullptr;
    return 0;
  }
  // A selection's and a reference's rows name their objects by [num]: a query without it is refused.
  if ((m_bSelMode || m_bRefMode) && !m_pRecData->FindField("[num]")) {
    PutMessColNotInQuery("'num'", m_strQuery);
    delete m_pRecData;
    m_pRecData = nullptr;
    return 0;
  }
  if (m_bSelMode || m_bDSelectDoc) {
    CRECQDATA& q = *m_pRecData;
    // Both columns of a pair must be there; one alone counts as absent.
    m_bNoSquares = q.FindField("[SQX]") && q.FindField("[SQY]") ? 0 : 1;
    m_bNoCentre = q.FindField("[XCENTER]") && q.FindField("[YCENTER]") ? 0 : 1;
  }
  return 1;
}

// Binds the values, opens the document's query and ends the dialog in every case. IDOK means there
// are rows, and m_pRecData stays open for the caller; otherwise it is deleted and m_nRepeat,
// m_nOpenError or m_bUserCancelled may tell why.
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
  // Values that go to a list or are marked as no data take no place. Repeats of 1, 2 and 1 with
  // the third feeding a list make 3 places; a selection adds 4, giving 7.
  for (int i = 0; i < m_nParams; ++i)
    if (!m_arrFeedTarget[i] && !m_arrNoData[i]) m_nQueryPlaces += m_arrPlaces[i];
  m_nQueryPlaces += ExtraPlaces();
  delete m_pRecData;
  m_pRecData = new CRECQDATA(m_pDbQuery, m_nQueryPlaces, m_strQuery);
  CRECQDATA& q = *m_pRecData;
  q.m_nParUsed = m_nParams;
  m_nHeadParams = 0;
  for (int i = 0; i < m_nParams; ++i) {
    // Asked dates already have their record from ReadPlainValue; values handed over exist only as
    // text and are parsed here.
    if (!m_bAsk && m_arrType[i] == TYPE_DATE) m_arrDateRec[i] = ParseDateRecord(m_arrValue[i], m_arrFormat[i]);
    q.m_strParName[i] = m_arrCode[i];
    q.m_bParKind[i] = m_arrType[i];
    q.m_bParOff[i] = m_arrFeedTarget[i] ? 1 : 0;
    q.m_bParOff2[i] = static_cast<BYTE>(m_arrNoData[i]);
    q.m_nParRepeat[i] = m_arrPlaces[i];
    q.m_strParValue[i] = m_arrValue[i];
    q.m_tsParDate[i] = m_arrDateRec[i];
    // Heading values are packed without gaps into arrays of their own, which PrepareQuery passes
    // to LoadCrossColumns.
    if (m_arrHead[i] && m_nHeadParams < kMaxHeadParams) {
      m_arrHeadPlaces[m_nHeadParams] = m_arrPlaces[i];
      m_arrHeadType[m_nHeadParams] = m_arrType[i];
      m_arrHeadCode[m_nHeadParams] = m_arrCode[i];
      m_arrHeadValue[m_nHeadParams] = m_arrValue[i];
      ++m_nHeadParams;
    }
  }
  q.m_nExtraPar = 0;
  m_nOpenError = 0;
  if (!PrepareQuery()) {
    m_pRecData = nullptr;
    return end(false);
  }
  if (m_bHasSquares || m_bSelMode || m_bDSelectDoc || m_bSpaceParam || m_bRefMode) FillExtraParams();
  // Taken only once the parameters and the extra values are all in the query object.
  q.m_nParams = static_cast<UINT>(q.BoundParamCount());
  // A query without parameter rows nor extra values is opened as itself; one that takes an object
  // number and no squares is filtered by the number, a whole number only.
  const bool byNumber =
      !m_nParams && !q.m_nExtraPar && m_bHasNumInput && !m_bHasSquares && !m_strObjNum.IsEmpty();
  if (byNumber) {
    const CString given = Trimmed(m_strObjNum);
    char* rest = nullptr;
    const long number = std::strtol(given, &rest, 10);
    // strtol leaves rest at the first character it cannot use, so " 12 " passes after trimming
    // while "12a" is refused. The statement below is built from the number, not from the typed
    // text.
    if (given.IsEmpty() || !rest || *rest) {
      AfxMessageBox(HesmokString(IDS_HM_BAD_OBJECT_NUMBER) + m_strObjNum, MB_ICONEXCLAMATION);
      return end(false);
    }
    m_strFilter.Format("NUMNODE=%ld", number);
  }
  q.m_strSQL = m_nParams || q.m_nExtraPar ? q.CallText(m_strQuery)
               : byNumber                 ? "SELECT * FROM [" + m_strQuery + "] WHERE " + m_strFilter
                                          : CDialDoc::SourceStatement(m_pDbQuery, m_strQuery);
  m_nFound = 0;
  m_nRepeat = 0;
  // A cross table's result is read with the default type, so that it can go back to its first row.
  if (q.OpenNet(q.m_strSQL, 4, "", m_bCrossTab ? static_cast<UINT>(-1) : 2) != 1) {
    if (m_bCrossTab && q.m_strLastState == "S1002" && q.m_strLastNative == "0") m_nOpenError = 1002;
    return end(false);
  }
  m_nFound = q.IsEOF() ? 0 : 1;
  if (m_bDocMode && m_nFound) {
    m_nRowsCounted = 0;
    // Counting runs to the end of the result, so it has to be brought back to its first row before
    // the caller reads it: a cross table moves back, other queries are run again.
    for (; !q.IsEOF(); q.MoveNext()) ++m_nRowsCounted;
    if (m_bCrossTab) {
      q.MoveFirst();
    } else if (q.RequeryNet() != 1) {
      AfxMessageBox("ERROR Requery " + m_strQuery, MB_ICONEXCLAMATION);
      return end(false);
    }
  }
  if (!m_nFound) {
    const CString text = "'" + TrimmedRight(m_strTitle) + "'" + HesmokString(IDS_HM_EMPTY_RESULT);
    const bool quietSelection = m_bSelMode && !m_bReportEmptySel;
    if (!m_nParams && q.m_nExtraPar) {
      // A query of extra values only says that it found nothing, except where its caller tells it
      // or passes over it (a reference, a selection run).
      if (!m_bRefMode && !quietSelection && !m_bQuietExtra) AfxMessageBox(text, MB_ICONEXCLAMATION);
    } else if (m_bSelMode && !quietSelection && m_nParams) {
      // A selection being added with values that find nothing: the person may change them.
      bool allAuto = true;
      for (int i = 0; i < m_nParams; ++i) allAuto = allAuto && m_arrAuto[i];
      if (m_bPersonParam && allAuto) {
        AfxMessageBox(text, MB_ICONEXCLAMATION);
      } else {
        const int answer =
            AfxMessageBox(text + HesmokString(IDS_HM_CHANGE_VALUES), MB_YESNOCANCEL | MB_ICONQUESTION);
        // Yes asks the caller to open the dialog again and Cancel marks the user's own stop; No
        // sets neither and just ends without a result.
        if (answer == IDYES) m_nRepeat = 1;
        if (answer == IDCANCEL) m_bUserCancelled = 1;
      }
    }
    return end(false);
  }
  // The person's parameter is taken off the count left for the caller. This has to come last, as
  // the loops above still need the full number.
  if (m_bPersonParam) --m_nParams;
  return end(true);
}
