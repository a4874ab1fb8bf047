// The calculation object: run record, command language, bases and parameters, and the order in
// which the steps of a command run.
#include <cctype>

#include "Calc.h"
#include "FormStru.h"
#include "core/MessageBox.h"
#include "nostrel/Localiz.h"
#include "nostrel/NetRecordsets.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/ProgressDlg.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

// Carries one calculation command from its text to its steps: the run record is copied, the bases
// are opened, settings are read, the command becomes flags, and Run performs the flagged steps in
// a fixed order. The flags, the regime and the table suffix are members shared by the steps, so
// InitCalc is repeated when Run switches a heat network from one regime to the other. Messages of
// the steps gather in AddMessage, and m_bRunFailed keeps the outcome for the caller.
CString CMWinVospDlg::s_failStatementPart;

CString Real(double value) {
  CString s;
  s.Format("%.9g", value);
  return s;
}

// Refuses a single case: system 1 with HREGIME 1, asked for regime 2 while WasCur is not set.
// Regime 0 takes HREGIME, which is 1 at that point, and so passes.
bool CheckCalcRegime(int system, int regime, const COMPAR& compar) {
  if (system != 1 || compar.HREGIME != 1) return true;
  if (regime == 0) regime = compar.HREGIME;
  return !(regime == 2 && !compar.WasCur);
}

int AddCalcMessage(int component, CString text, int type, int level) {
  // Without a living calculation object the text goes to a message box, and -1 tells the caller
  // that it was not recorded.
  if (g_pCalcDlg) return g_pCalcDlg->AddMessage(component, text, type, level);
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  return -1;
}

CMWinVospDlg::CMWinVospDlg() {
  g_pCalcDlg = this;
  MakeDir("Vospra");
}

CMWinVospDlg::~CMWinVospDlg() {
  CloseLog();
  if (m_pProgress) m_pProgress->DestroyWindow();
  if (m_pProgress2) m_pProgress2->DestroyWindow();
  delete m_pFormStru;
  m_pFormStru = nullptr;
  m_lock.Unlock();
  // A later object may have registered itself meanwhile; its pointer must stay.
  if (g_pCalcDlg == this) g_pCalcDlg = nullptr;
}

int CMWinVospDlg::OpenBases() {
  CDatabNet** slots[] = {&pCalcDB, &pNetDB, &pMainDB, &pCityDB};
  // Paired by index with the slots above, so pNetDB gets base 4. Both lists must keep the same
  // order and length.
  const int numbers[] = {16, 4, 6, 3};
  for (int i = 0; i < 4; ++i) {
    *slots[i] = GetCurDB(numbers[i]);
    if (!*slots[i] || !(*slots[i])->IsOpen()) return -1;
  }
  return 1;
}

// May be called again with this object itself: the copy is then skipped, and the values that
// depend on the regime are worked out anew.
bool CMWinVospDlg::InitCalc(WINVOSPINFO* info) {
  if (info != this) static_cast<WINVOSPINFO&>(*this) = *info;
  if (OpenBases() != 1) return false;
  if (IsSystemHeat(nSystem)) {
    bool hr = false, tt = false;
    GetKeyValue(-1, "", "IsHRPoint", false, hr);
    GetKeyValue(-1, "", "VOSPRATT", false, tt);
    bHRPoint = hr;
    bThermal = tt;
  } else {
    bThermal = false;
  }
  // Has to come before the cascade test and GetCC, because it can replace a regime of 0.
  if (bUseCompar) ReadCompar();
  bool cascade = false;
  GetKeyValue(-1, "", "HydroCascad", false, cascade);
  m_bCascade = cascade && (IsRegimeHeatNom(nSystem, nRegime) || nSystem == 3 || nSystem == 5) &&
               HasTableColumn(pNetDB, "consumer", GetCascadeColumn(nSystem));
  m_strCC = GetCC(nSystem, nRegime);
  bool dbf = true;
  GetKeyValue(-1, "", "IsDBF", true, dbf);
  m_bDBF = dbf;
  return true;
}

// Gives 1 for a row read, 0 when defaults were taken, and -1 when the table is absent or cannot be
// opened. The row's regime counts only where the run left it at 0.
int CMWinVospDlg::ReadCompar() {
  if (!IsTable(pNetDB, "compar", "TABLE")) return -1;
  CReCompar rs(pNetDB, BYTE(nSystem));
  if (sOpen(&rs, 1) != 1) return -1;
  if (!rs.IsEOF()) {
    m_dDH = rs.DH;
    m_nIter = rs.NIT;
    m_dDQ = rs.DQ;
    m_dResZero = rs.RESZERO;
    if (IsSystemHeat(nSystem)) {
      if (nRegime == 0) nRegime = rs.HREGIME;
      m_nModeLeak = rs.MODELEAK;
      m_fCLeak = rs.CLEAK;
      m_fKoefLeak = rs.KOEFLEAK;
    }
    if ((nSystem == 2 || nSystem == 5) && nRegime == 0) nRegime = rs.REGIME;
    if (nSystem == 5) nRegime2 = rs.EREGIME2;
    rs.Close();
    return 1;
  }
  rs.Close();
  m_dDH = m_dDQ = 0.05;
  m_dResZero = 1e-8;
  nRegime = 1;
  m_nIter = 1000;
  nRegime2 = 1;
  AfxMessageBox(NostrelText(IDS_NO_COMPAR_ROW));
  return 0;
}

namespace {
// The decimal value of a leading optional sign and digits after leading blanks; 0 without digits.
long LeadingNumber(const CString& text) {
  // For example " -12AB" gives -12 and "AB" gives 0.
  const char* p = text.GetString();
  while (*p == ' ') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long value = 0;
  bool any = false;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    any = true;
  }
  return any ? (negative ? -value : value) : 0;
}
}  // namespace

// Turns the first letter or two, and a number after them, into flags; false means the command is
// refused. "-b12" becomes "B12" and sets m_bCmdB, m_nNode 12 and m_bAll false. An empty or unknown
// command sets no step and is still accepted.
bool CMWinVospDlg::ParseCommand(COMPAR& compar) {
  bool nse = false;
  GetKeyValue(-1, "", "NewStructElements", false, nse);
  m_bNewStructElements = nse;
  CString cmd = strCommand;
  int skip = 0;
  while (skip < cmd.GetLength() && (cmd[skip] == ' ' || cmd[skip] == '-' || cmd[skip] == '/')) ++skip;
  cmd = cmd.Mid(skip);
  cmd.MakeUpper();
  if (cmd.IsEmpty()) return true;
  // A one-letter command has 0 as its second letter, which tells "T" from "TT".
  wchar_t c1 = cmd[0], c2 = cmd.GetLength() > 1 ? cmd[1] : 0;
  // Tested before any step flag is set; it covers "DB" as well as "D".
  if (c1 == 'D' && ((compar.FORMNCALCG == 1 && GetProgram() == 1) || !CheckCalcRegime(nSystem, nRegime, compar)))
    return false;
  switch (c1) {
    case 'C':
      (c2 == 'P' ? m_bCmdCP : m_bCmdC) = true;
      break;
    case 'G':
      m_bCmdG = true;
      break;
    case 'A':
      m_bCmdA = true;
      if (c2 == '0') m_bAutoFull = false;
      break;
    case 'T':
      if (c2 == 0) m_bTiming = true;
      else if (c2 == 'T') m_bCmdTT = true;
      break;
    case 'D':
      if (c2 == 'B') {
        m_bCmdDB = true;
        m_nNode = LeadingNumber(cmd.Mid(2));
      } else {
        m_bCmdD = true;
        m_nNode = LeadingNumber(cmd.Mid(1));
      }
      m_bAll = false;
      break;
    case 'B': {
      m_bCmdB = true;
      CString rest = cmd.Mid(1);
      m_nNode = LeadingNumber(rest);
      // "B", "B0" and "BX" all mean the whole network; "B12" means node 12 alone.
      m_bAll = rest.IsEmpty() || m_nNode < 1;
      break;
    }
    case 'L':
      m_bCmdL = true;
      m_nNode = LeadingNumber(cmd.Mid(1));
      m_bAll = false;
      break;
    case 'R':
      m_bCmdR = true;
      m_nNode = LeadingNumber(cmd.Mid(1));
      m_bAll = false;
      break;
    case 'F': {
      m_bCmdF = true;
      m_bAll = true;
      m_bCalcAfterForm = true;
      // One digit is read: "F2" gives regime 2, while "F" and "F0" give 0, which makes Run form
      // both regimes of a heat network.
      int regime = (c2 >= '0' && c2 <= '9') ? int(c2 - '0') : 0;
      nRegime = regime > 0 ? regime : 0;
      break;
    }
    default:
      break;
  }
  return true;
}

// D, DB and R are missing from the list because they clear m_bAll, which already makes them
// actions. A lone "T" sets only timing and counts as no action.
bool CMWinVospDlg::IsNoAction() const {
  return !(m_bCmdG || m_bCmdC || m_bCmdA || m_bCmdL || m_bCmdCP || m_bCmdB || m_bCmdTT || m_bCmdF) && m_bAll;
}

CString CMWinVospDlg::GetFileSuffix() const {
  if (!IsSystemHeat(nSystem)) return "";
  return nRegime == 2 ? "_tek" : "_nom";
}

bool CMWinVospDlg::Lock(int operation) {
  if (operation == 4) return m_lock.Lock(4);
  if (pNetDB && !pNetDB->IsOpen()) pNetDB->OpenNet("ODBC;DSN=" + GetCurRegDSN(4), 0);
  if (!m_lock.Init(this, pNetDB)) return false;
  return m_lock.Lock(operation);
}

bool CMWinVospDlg::ExecNet(CString sql) {
  return pNetDB && pNetDB->ExecuteSQLNet(sql) == 1;
}

int CMWinVospDlg::ExecCalc(CString sql) {
  return pCalcDB ? pCalcDB->ExecuteSQLNet(sql) : 0;
}

bool CMWinVospDlg::ErrorMessage(CString text) {
  AfxMessageBox(NostrelText(IDS_FILE_ERROR) + text, MB_ICONEXCLAMATION);
  return false;
}

int CMWinVospDlg::AddMessage(int component, CString text, int type, int level) {
  // Kept in memory before the table is written, so the message remains available even if that
  // write fails.
  m_messages.push_back({component, text, type, level});
  m_log.push_back({component, text, type, level});
  m_bHasMessages = true;
  if (m_fileLog) {
    // Five blanks stand in for the three-wide number and its ". ", which keeps the texts aligned.
    CString line = component == -1 ? CString("     ") + text : str(component, 3, 0) + ". " + text;
    fprintf(m_fileLog, "%s\n", line.GetString());
  }
  // The message goes where the steps write: through the network connection when it reaches the
  // calculation tables, so that it never waits on the step's own transaction.
  AddVospPro(CalcWriteDb(pNetDB, pCalcDB), BYTE(nSystem), BYTE(nRegime), component, BYTE(type), BYTE(level), text);
  return 0;
}

bool CMWinVospDlg::NotYet(const char* step) {
  AddMessage(-1, NostrelText(IDS_NOT_YET_SOLVER, step), 1, 254);
  return false;
}

// The result is that of the component connection alone; the regulation points are a second pass
// for the nominal heat regime.
bool CMWinVospDlg::ConnectWithPoints() {
  bool c = ConnectComp(true, true, false);
  if (bHRPoint && IsRegimeHeatNom(nSystem, nRegime)) ConnectComp(false, false, true);
  return c;
}

// Gives 0 only when forming fails; a failed connection or calculation still gives 1.
// m_bCalcAfterForm is read again after each step, so a step that clears it leads to the error list
// instead of further calculation.
int CMWinVospDlg::FormAll() {
  if (!FormGraph(-1)) return 0;
  if (m_bCalcAfterForm) {
    bool c = ConnectWithPoints();
    if (c && m_bCalcAfterForm) CalcComponents();
    if (!m_bCalcAfterForm) ShowStepErrors();
  } else {
    ShowStepErrors();
  }
  return 1;
}

int CMWinVospDlg::Run(WINVOSPINFO* info) {
  // Set first so that every early return during preparation counts as a failure; it is cleared
  // once the command is accepted.
  m_bRunFailed = true;
  if (!InitCalc(info)) return 0;
  if (!GetCompar(pNetDB, nSystem, m_compar)) return 0;
  if (!ParseCommand(m_compar)) return 0;
  m_bRunFailed = false;
  if (!IsNoAction()) CreateProgress();
  if (m_bCmdB) {
    CalcUstBound();
    return 0;
  }
  if (!m_bAll) {
    if (m_bCmdD) {
      QueryRows rows;
      if (!ReadRows(pNetDB, "SELECT NUMNODE FROM nodext WHERE NUMNODE=" + Num(m_nNode), rows)) return -1;
      if (rows.empty()) return 0;
      bool r;
      // A heat network without a regime is formed for regime 1 and then, if that worked and regime
      // 2 is allowed, for regime 2. InitCalc after each change renews the table suffix, without
      // which the second forming would use the tables of the first.
      if (IsSystemHeat(nSystem) && nRegime < 1) {
        nRegime = 1;
        InitCalc(this);
        r = FormGraph(m_nNode);
        if (r && CheckCalcRegime(nSystem, 2, m_compar)) {
          nRegime = 2;
          InitCalc(this);
          r = FormGraph(m_nNode);
        }
      } else {
        r = FormGraph(m_nNode);
      }
      return r ? 1 : 0;
    }
    if (m_bCmdDB) {
      // The branch's edges are formed anew in one transaction.
      if (EnsureLedgeGlcomp() != -1) {
        CalcTransaction transaction(CalcWriteDb(pNetDB, pCalcDB));
        if (FormBranch(-1, -1, -1, m_nNode)) transaction.Commit();
      }
    }
  }
  // Each step's failure is kept for the caller that asks (the thin host's exit code): the steps
  // still tell the user themselves.
  if (m_bCmdC && !ConnectComp(true, true, false)) m_bRunFailed = true;
  if (m_bCmdCP && !ConnectComp(false, false, true)) m_bRunFailed = true;
  // These steps return numbers, and anything below 1 is a failure, unlike the connection, which
  // returns true or false.
  if (m_bCmdG && CalcCommandG() < 1) m_bRunFailed = true;
  if (m_bCmdA && CalcAuto() < 1) m_bRunFailed = true;
  if (m_bCmdL) {
    // The localisation of a damage on the command's branch: its dialog asks the rest.
    CMMap<long, long> branches, edges;
    branches[m_nNode] = 0;
    Localiz(nullptr, nPerson, nSystem, nRegime, &branches, &edges);
  }
  if (m_bCmdTT && !OnCalcTT()) m_bRunFailed = true;
  if (m_bCmdR) CalcFillRes(m_nNode, 50);
  if (m_bCmdF) {
    if (OpenBases() != 1) {
      m_bRunFailed = true;
      return 0;
    }
    if (IsSystemHeat(nSystem) && nRegime < 1) {
      nRegime = 1;
      InitCalc(this);
      int r = FormAll();
      // The second regime is tried only after the first was formed, and r then holds the result of
      // the last one tried.
      if (r == 1 && CheckCalcRegime(nSystem, 2, m_compar)) {
        nRegime = 2;
        InitCalc(this);
        r = FormAll();
      }
      if (r != 1) m_bRunFailed = true;
    } else if (FormAll() != 1) {
      m_bRunFailed = true;
    }
  }
  // A command with a step ends here with 0 even when it succeeded, so its outcome is read from
  // m_bRunFailed; 1 means that nothing was asked for.
  return IsNoAction() ? 1 : 0;
}
