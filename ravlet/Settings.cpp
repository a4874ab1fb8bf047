// The editor's settings in Ravlet.ini (read at start-up, held in the application, written at
// shutdown) and the command line that names the schemes to open.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "system/FileSystem.h"
#include "system/Profile.h"
#include "trosk/Trosk.h"

namespace {

// Carries the editor's options between the application's fields and an ini file, and turns slash
// parameters into lists of what to open. The version text sits in a section shared by all systems,
// the options in one named after the current system number, so m_nSystem and m_strIniPath must be
// set before loading or saving. CheckSettingsVersion has to run before LoadSettings for its reset
// to take effect. ParseRavletCommandLine joins and splits the arguments, then hands them one by
// one to ParseParam, which appends to the application's arrays up to m_nMaxOpenTrosk.
CString GlobalSection() {
  CString s;
  if (!s.LoadString(IDS_GLOBAL_SECTION)) s = "Глобальные настройки";
  return s;
}

// The local date of the settings file's version text "ddmmYYYY", 00:00.
std::time_t VersionDate(const CString& text) {
  std::tm t{};
  t.tm_mday = std::atoi(text.Left(2));
  // The month counts from 0 and the year from 1900: month text 03 becomes 2 and year text 1998
  // becomes 98. The -1 below lets mktime work out whether summer time applies.
  t.tm_mon = std::atoi(text.Mid(2, 2)) - 1;
  t.tm_year = std::atoi(text.Right(4)) - 1900;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

}  // namespace

CString CRavletApp::SystemSection() const {
  CString s;
  s.Format("%s_System_%d", GlobalSection().GetString(), m_nSystem);
  return s;
}

// A file stamped older than the reference is thrown away whole, the sections of the other systems
// included, so LoadSettings then falls back on its defaults. A stamp equal to the reference is not
// older, so the text written here passes at the next start.
BOOL CRavletApp::CheckSettingsVersion() {
  std::tm ref{};
  ref.tm_mday = 11;
  ref.tm_mon = 9;
  ref.tm_year = 102;
  ref.tm_isdst = -1;
  const std::time_t reference = std::mktime(&ref);
  char refText[16];
  std::strftime(refText, sizeof refText, "%d%m%Y", &ref);
  char buf[101];
  GetPrivateProfileString(GlobalSection(), "Version", "01011990", buf, sizeof buf, m_strIniPath);
  const CString version = buf;
  // This is the default handed to the read above, so it stands for a missing Version key; such a
  // file is neither deleted nor stamped.
  if (version == "01011990") return TRUE;
  if (VersionDate(version) < reference) {
    DeleteFile(m_strIniPath);
    WritePrivateProfileString(GlobalSection(), "Version", refText, m_strIniPath);
  }
  return TRUE;
}

// A missing key yields the default beside it, so an absent file still fills these fields. Section
// and keys must stay the same as in SaveSettings, or a saved value is not found again.
void CRavletApp::LoadSettings() {
  const CString section = SystemSection();
  const CString& file = m_strIniPath;
  char buf[1001];
  auto readInt = [&](const char* key, int def) { return int(GetPrivateProfileInt(section, key, def, file)); };
  // The reads share one buffer; returning a CString copies the text out before the next read
  // overwrites it. Text beyond 1000 characters is cut.
  auto readText = [&](const char* key, const char* def) {
    GetPrivateProfileString(section, key, def, buf, sizeof buf, file);
    return CString(buf);
  };
  m_bNameNodeExt = readInt("NameNodeExt", 0);
  m_nSliderPos = readInt("SliderPos", 1);
  m_nCursor = readInt("Cursor", 0);
  m_bLargeButtons = readInt("Button", 0);
  m_nStepGrid = readInt("StepGrid", 50);
  m_bScaleDefault = readInt("IsScaleDefault", 0);
  m_dScaleDefault = std::atof(readText("ScaleDefault", "1.0"));
  m_dKoefPlMI = std::atof(readText("KoefPlMI", "2."));
  m_bKoefPlMI = readInt("PrKoefPlMI", 0);
  m_bAllNew = readInt("AllNew", 0);
  m_bGrid = readInt("Grid", 1);
  m_bFrameVisible = readInt("FrameVisible", 1);
  m_strNameTypeText = readText("NameTypeText", "");
  m_nTypText = BYTE(readInt("TypText", 0));
  m_bUstTypText = readInt("UstTypText", 0);
  m_strNameTypeText1 = readText("NameTypeText1", "");
  m_nTypText1 = BYTE(readInt("TypText1", 0));
  m_bUstTypText1 = readInt("UstTypText1", 0);
  m_strNameTypeRect = readText("NameTypeRect", "");
  m_nTypRect = BYTE(readInt("TypRect", 0));
  m_bUstTypRect = readInt("UstTypRect", 0);
  m_strNameTypeLine = readText("NameTypeLine", "");
  m_nTypLine = BYTE(readInt("TypLine", 0));
  m_bUstTypLine = readInt("UstTypLine", 0);
  m_strNameTypePolyLine = readText("NameTypePolyLine", "");
  m_nTypPolyLine = BYTE(readInt("TypPolyLine", 0));
  m_bUstTypPolyLine = readInt("UstTypPolyLine", 0);
  const CString paper = readText("paperColor", "-");
  // The colour is kept as one decimal number with red in the lowest byte: the grey 192, 192, 192
  // is saved as 12632256. Both "-" and "0" select that grey.
  m_clrPaper = (paper == "-" || paper == "0") ? RGB(192, 192, 192) : COLORREF(std::atoi(paper));
  m_bUstTypBrush = readInt("UstTypBrush", 0);
  m_nStepCursor = readInt("StepCursor", 3);
  m_nPosCenter = readInt("PosCenter", 0);
  m_nLeftMargin = readInt("LeftMargin", 150);
  m_nBottomMargin = readInt("BottomMargin", 200);
  m_nPrintWidth = readInt("PrintWidth", 19000);
  m_nButtonSize = readInt("Размер кнопки", 31);
  m_nButtonImageSize = readInt("Размер изображения на кнопке", 23);
  ValidateSettings();
  m_strBlankReplace = CString();
  // The leading ./ ties the name to the current directory; a bare file name would be looked up in
  // the Windows directory.
  GetPrivateProfileString("MARNSHORT", "BLANKREPLACE", "@", buf, sizeof buf, "./mnevo.ini");
  m_strBlankReplace = buf;
}

// A value out of range goes back to its default, not to the nearest limit: a StepCursor of 101
// becomes 3, not 100. It runs after reading and again before writing.
void CRavletApp::ValidateSettings() {
  if (m_nStepGrid < 1) m_nStepGrid = 50;
  if (m_dKoefPlMI < 0.2 || m_dKoefPlMI > 16.0) m_dKoefPlMI = 2.0;
  if (m_nStepCursor < 3 || m_nStepCursor > 100) m_nStepCursor = 3;
  if (m_nPosCenter < 0 || m_nPosCenter > 4) m_nPosCenter = 0;
  if (m_nLeftMargin < 0 || m_nLeftMargin > 1000) m_nLeftMargin = 150;
  if (m_nBottomMargin < 0 || m_nBottomMargin > 1000) m_nBottomMargin = 200;
  if (m_nPrintWidth < 1000) m_nPrintWidth = 19000;
  if (m_nButtonSize < 10) m_nButtonSize = 31;
  if (m_nButtonImageSize < 10) m_nButtonImageSize = 23;
  if (m_nMaxOpenTrosk < 1 || m_nMaxOpenTrosk > 1000) m_nMaxOpenTrosk = 100;
}

void CRavletApp::WriteSettingInt(const CString& section, const CString& key, int value) {
  CString v;
  v.Format("%d", value);
  WritePrivateProfileString(section, key, v, m_strIniPath);
}

void CRavletApp::SaveSettings() {
  ValidateSettings();
  const CString s = SystemSection();
  auto text = [&](const char* key, const CString& value) {
    WritePrivateProfileString(s, key, value, m_strIniPath);
  };
  auto real = [&](const char* key, double value) {
    CString v;
    v.Format("%f", value);
    text(key, v);
  };
  WriteSettingInt(s, "NameNodeExt", m_bNameNodeExt);
  WriteSettingInt(s, "NumRecent", m_nNumRecent);
  WriteSettingInt(s, "StepGrid", m_nStepGrid);
  WriteSettingInt(s, "Cursor", m_nCursor);
  WriteSettingInt(s, "Button", m_bLargeButtons);
  WriteSettingInt(s, "SliderPos", m_nSliderPos);
  WriteSettingInt(s, "IsScaleDefault", m_bScaleDefault);
  real("ScaleDefault", m_dScaleDefault);
  real("KoefPlMI", m_dKoefPlMI);
  WriteSettingInt(s, "PrKoefPlMI", m_bKoefPlMI);
  WriteSettingInt(s, "AllNew", m_bAllNew);
  WriteSettingInt(s, "Grid", m_bGrid);
  WriteSettingInt(s, "FrameVisible", m_bFrameVisible);
  text("NameTypeText", m_strNameTypeText);
  WriteSettingInt(s, "TypText", m_nTypText);
  WriteSettingInt(s, "UstTypText", m_bUstTypText);
  text("NameTypeText1", m_strNameTypeText1);
  WriteSettingInt(s, "TypText1", m_nTypText1);
  WriteSettingInt(s, "UstTypText1", m_bUstTypText1);
  text("NameTypeRect", m_strNameTypeRect);
  WriteSettingInt(s, "TypRect", m_nTypRect);
  WriteSettingInt(s, "UstTypRect", m_bUstTypRect);
  text("NameTypeLine", m_strNameTypeLine);
  WriteSettingInt(s, "TypLine", m_nTypLine);
  WriteSettingInt(s, "UstTypLine", m_bUstTypLine);
  text("NameTypePolyLine", m_strNameTypePolyLine);
  WriteSettingInt(s, "TypPolyLine", m_nTypPolyLine);
  WriteSettingInt(s, "UstTypPolyLine", m_bUstTypPolyLine);
  WriteSettingInt(s, "LargeToolBar", m_bLargeButtons);
  WriteSettingInt(s, "MaxOpenTrosk", m_nMaxOpenTrosk);
  WriteSettingInt(s, "paperColor", int(m_clrPaper));
  WriteSettingInt(s, "UstTypBrush", m_bUstTypBrush);
  WriteSettingInt(s, "StepCursor", m_nStepCursor);
  WriteSettingInt(s, "PosCenter", m_nPosCenter);
  WriteSettingInt(s, "LeftMargin", m_nLeftMargin);
  WriteSettingInt(s, "BottomMargin", m_nBottomMargin);
  WriteSettingInt(s, "PrintWidth", m_nPrintWidth);
  WriteSettingInt(s, "Размер кнопки", m_nButtonSize);
  WriteSettingInt(s, "Размер изображения на кнопке", m_nButtonImageSize);
}

// ---- Command line

int CountCmdParams(const CString& args) {
  int n = 0;
  for (int i = 0; i < args.GetLength(); ++i)
    if (args[i] == '/') ++n;
  return n;
}

// k counts from 1. A parameter runs from its slash up to the next one, trailing blanks trimmed: in
// "/s /n12 /v35", k = 2 starts at index 3, stops before index 8 and gives "/n12". A k beyond the
// last slash gives empty text.
CString GetCmdParam(const CString& args, int k) {
  int at = -1;
  for (int seen = 0, i = 0; i < args.GetLength(); ++i)
    if (args[i] == '/' && ++seen == k) {
      at = i;
      break;
    }
  if (at < 0) return "";
  int end = args.Find('/', at + 1);
  CString p = end < 0 ? args.Mid(at) : args.Mid(at, end - at);
  p.TrimRight();
  return p;
}

void CRavletApp::ParseRavletCommandLine(CRavletCommandLineInfo& info) {
  // The arguments only: the program's own path is full of slashes.
  if (m_strArgs.IsEmpty())
    for (int i = 1; i < m_argc; ++i) {
      if (i > 1) m_strArgs += " ";
      m_strArgs += m_argv[i];
    }
  const int count = CountCmdParams(m_strArgs);
  for (int k = 1; k <= count; ++k) {
    CString p = GetCmdParam(m_strArgs, k);
    const char letter = p.GetLength() > 1 ? char(p[1]) : '\0';
    const bool known =
        letter == 's' || letter == 'n' || letter == 't' || letter == 'v' || letter == 'c' || letter == 'd';
    if (known)
      info.ParseParam(p.Mid(1), TRUE, k == count);
    else
      info.ParseParam(p, FALSE, k == count);
  }
}

void CRavletCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL) {
  if (!bFlag || !pszParam || !*pszParam) return;
  CRavletApp& a = m_app;
  const char letter = pszParam[0];
  CString digits = CString(pszParam + 1).Left(99);
  const long value = std::atol(digits);
  // Tests a count against the opening limit and the length of the node array; the other arrays
  // must be at least as long, since they are filled on its word. A refusal is remembered in
  // m_bOverflow.
  const auto room = [&](int count) {
    if (count < a.m_nMaxOpenTrosk && size_t(count) < a.m_pNumNode.size()) return true;
    m_bOverflow = true;
    return false;
  };
  switch (letter) {
    case 's':
      a.m_bShowStart = FALSE;
      break;
    case 'n':
      if (room(a.m_nCntNode)) a.m_pNumNode[size_t(a.m_nCntNode++)] = int(value);
      break;
    case 't':
      if (room(a.m_nCntSxem)) a.m_pSxem[size_t(a.m_nCntSxem++)] = int(value);
      break;
    case 'v':
      if (!room(a.m_nCntVidObj)) break;
      a.m_pVidObj[size_t(a.m_nCntVidObj)] = BYTE(value);
      // m_pVidObj and m_pNumOrder run in step: a kind other than 35 gets its order number 0 here,
      // while 35 waits for the 'c' that follows. So /v35 /c7 /v20 gives kinds 35, 20 and orders 7,
      // 0.
      if (BYTE(value) != 35 && room(a.m_nCntOrder)) a.m_pNumOrder[size_t(a.m_nCntOrder++)] = 0;
      ++a.m_nCntVidObj;
      break;
    case 'c':
      if (!room(a.m_nCntOrder)) break;
      a.m_pNumOrder[size_t(a.m_nCntOrder)] = int(value);
      // The slot is counted only when its kind is 35 and the number is not zero; otherwise the
      // value lies in an uncounted slot that a later write may replace.
      if (value != 0 && a.m_pVidObj[size_t(a.m_nCntOrder)] == 35) ++a.m_nCntOrder;
      break;
    case 'd':
      WritePrivateProfileString("DEBUG", "RAVLET", "1", a.SettingsPath());
      break;
    default:
      break;
  }
}
