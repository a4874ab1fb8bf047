// The calculation object of one request and what its steps share: the run record, the command
// flags, the lock, the graph forming and the connection of components.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/CString.h"
#include "nostrel/Nostrel.h"
#include "Solver.h"
#include "semvolt/DatabNet.h"

// Rows of a query as texts (a null column is the empty text).
typedef std::vector<std::vector<CString>> QueryRows;
// Runs a SELECT on db; false (the core has shown the error) when it cannot be opened.
bool ReadRows(CDatabNet* db, CString sql, QueryRows& rows);
inline long AsLong(const CString& s) { return atol(s); }
inline double AsReal(const CString& s) { return atof(s); }
inline bool IsNullText(const CString& s) { return s.IsEmpty(); }
// A whole number for a statement text.
CString Num(double value);
// A number for a message with exactly this many decimals, whole values too ("5.00": the common
// library's str gives a whole value's digits padded with zeros, "05").
CString Fixed(double value, int decimals);

// The text of a string of the library's language library, numbered inserts filled.
CString NostrelText(int id, ...);

struct WINVOSPINFO {
  CString strCommand;
  CDatabNet* pNetDB = nullptr;
  CDatabNet* pMainDB = nullptr;
  CDatabNet* pCityDB = nullptr;
  CDatabNet* pCalcDB = nullptr;
  int nPerson = 0;
  int nSystem = 1;
  int nRegime = 0;
  BYTE nRegime2 = 1;
  BYTE bUseCompar = 0;
  BYTE bThermal = 0;
  BYTE bHRPoint = 0;
  CString strTitle;
};

class CPumpRes;
class CMWinVospDlg;
class CProgressDlg;
#include "tolvar/DBFFile.h"

// The calculation lock: a lock file beside the network database (kind 2), or the table vosplck
// of a server database (kind 1), so that two users never form, connect or calculate one network
// at the same time.
class CVospLck {
 public:
  CVospLck() = default;
  ~CVospLck();
  CVospLck(const CVospLck&) = delete;
  CVospLck& operator=(const CVospLck&) = delete;
  bool Init(CMWinVospDlg* owner, CDatabNet* db);
  bool Lock(int operation);
  bool Unlock();
  int Kind() const { return m_nKind; }
  const CString& FileName() const { return m_strFile; }
  // The text shown when the lock was refused (empty after a success).
  const CString& RefusalText() const { return m_strRefusal; }
  // How many times a lock of this process was refused: a host tells its caller by its exit code
  // that a step did not run.
  static int Refusals();

 private:
  bool LockTable(int operation);
  bool LockFile(int operation);
  void FillHolder(int operation);
  static bool IsServerDatabase(CDatabNet* db);
  void Refuse(const CString& text);
  int m_nKind = 0;
  bool m_bInit = false;
  std::unique_ptr<CDatabNet> m_pOwnDb;
  CDatabNet* m_pDb = nullptr;
  CMWinVospDlg* m_pOwner = nullptr;
  CString m_strFile;
  int m_fd = -1;
  bool m_bTableHeld = false;
  bool m_bServer = false;  // the database is on a server, where the table kind is the table
  CString m_strComputer, m_strUser, m_strOperation, m_strRefusal;
};

class CMWinVospDlg : public WINVOSPINFO {
 public:
  CMWinVospDlg();
  virtual ~CMWinVospDlg();
  CMWinVospDlg(const CMWinVospDlg&) = delete;
  CMWinVospDlg& operator=(const CMWinVospDlg&) = delete;

  int Run(WINVOSPINFO* info);
  bool InitCalc(WINVOSPINFO* info);
  int OpenBases();
  int ReadCompar();
  bool ParseCommand(COMPAR& compar);
  bool IsNoAction() const;
  CString GetFileSuffix() const;
  bool Lock(int operation);
  bool ExecNet(CString sql);
  int ExecCalc(CString sql);
  bool ErrorMessage(CString text);
  virtual int AddMessage(int component, CString text, int type, int level);
  int FormAll();
  bool FormGraph(long node);
  bool FormGraphMain(long node);
  bool ClearGraph();
  // The statements a forming's node reader deferred: those on the network tables, then those on
  // the calculation tables, in their order; false at the first that fails.
  bool ExecDeferred(CDatabNet* db, const CStringArray& net, const CStringArray& calc);
  bool FormBranch(long minNode, long maxNode, long nodeCount, long branch);
  // Gives the edges of the run's graph the component column where an older base lacks it, on the
  // calculation base before a run's transaction: 1 when it was added, 0 when it was there, -1 on
  // failure. A forming of one node or branch that follows fills the components of every edge.
  int EnsureLedgeGlcomp();
  bool CopySiteRes();
  // Water networks: the exponent of each pipe's law from its kind (ff); one branch, or those of the
  // run (-1).
  bool SetLedgeDegr(long branch);
  bool ConnectComp(bool remarkAll, bool full, bool pointZones);
  // The connection of components, and with regulation points (IsHRPoint) in a heat network's
  // nominal regime the numbering of their zones; true when the components were connected.
  bool ConnectWithPoints();
  // Writes TimeConnectComp.out in the current folder when the timing option is on; false when it cannot.
  bool WriteConnectTiming(const CString& begin, const CString& endLnode, const CString& endLedge,
                          const CString& endComp);
  bool CalcUstBound();
  // Heat networks with a leakage mode: the make-up water is spread over the consumer links.
  bool IsLeakDistribution() const;
  bool DistributeLeak(CDatabNet* db, long highest);
  bool TransferLoadsFrom(bool fromComcons);
  // Working copies of a whole-network forming (IsDBF): the dBase node and branch-end copies in
  // the work folder and their import, in key slices where the range is large.
  CString DbfReference(const CString& file) const;
  bool CreateLnCopt(long records);
  bool CreateNeCopt(long records);
  bool ImportCopy(CDatabNet* db, bool lnodeTable, long keyMin, long keyMax, long step);
  // secondEnds: the second node-end copy holds rows (without any its pass is left out).
  bool ImportNodextCopy(CDatabNet* db, long minNode, long maxNode, long nodeCount, bool secondEnds = true);
  bool ExecSliced(CDatabNet* db, const CString& sql, const CString& keyColumn, long keyMin, long keyMax, long step);
  // Steps that belong to the solver's side of the library.
  bool NotYet(const char* step);
  // The solver's side: the marked components calculated one at a time (Solver*.cpp).
  int CalcAuto();
  int CalcCommandG();
  int ForEachRegime(const std::function<int()>& step);
  int CalcAutoRegime();
  bool CalcComponents();
  bool CalcMarkedComponents();
  int CalcCascade(int& toCalc, int& done);
  int RunPostCalcProcedures();
  bool CalcComponent(int component, BYTE variant, bool prepare, bool after);
  // The steps of a component's run, then its time log when the timing option is on.
  bool RunComponent(int component, bool prepare, bool after);
  bool RunComponentSteps(int component, bool prepare, bool after);
  bool PrepareArrays(int component);
  void ResetArrays(bool reset);
  bool WriteSolverInput(int component);
  // Gas networks: a head (metres of water) in the solver's units of the component's pressure level
  // and back (the variant: 3 low pressure, linear in pascals; others the square of the pressure,
  // scaled), and an edge's resistances in those units.
  double HeadToSolver(double head) const;
  double SolverToHead(double value) const;
  void ScaleEdge(double& resistance, double& fifth) const;
  // Electric networks: the node's consumers are of the first voltage class (and the component has
  // a voltage level); the factors taking its values to phase values and back.
  bool IsFirstVoltClassNode(long lnode) const;
  static double PhaseFactor();
  static double LineFactor();
  bool ReadVoltClasses();
  // Sewer networks: the pipes of the component's edges, and the velocity and filling of edge e's
  // pipe at flow q (m³/h).
  bool ReadSewerPipes(int component);
  void SewerFlowSection(long e, double q);
  // In the component's transaction: sewer pipes' velocity and filling, water outlet consumers'
  // computed loads.
  bool StoreKindResults(CDatabNet* db);
  // The variant of a component: the zone of its sources in a gas, electric or sewer network (the
  // type column of glcomp; 255 without one).
  CString TypeColumn(CDatabNet* db) const;
  bool RunSolver(int component);
  bool ReadSolverResults(int component);
  int ReadSolverDiagnostics(CString outFile, int glcomp, int regLines, int edgeCount, int firstRegEdge);
  void ReportSolverStatus(int code, int glcomp);
  bool StoreResults(int component);
  bool PostCalcComponent(int glcomp);
  int CalcPumpStations(int glcomp, int edgeCount, int firstRegEdge);
  // Compares a pump edge's flow with its group's range (message 30 or 31); -1 when the pump rows
  // cannot be read.
  int CheckPumpRange(CPumpRes& pumps, int glcomp, long station, long idmeas, double flow);
  int CalcHeatSources(int glcomp);
  // The computed inflow of every fixed-head node of a network other than heat, shared out over
  // its sources and consumers whose flow or load is to be computed (kind 2); the rows written,
  // -1 when the rows cannot be read or written.
  int DistributeFixedHeadLoads(int glcomp);
  bool OnCalcTT();
  bool CalcAllTT();
  int CalcComponentTT(int component);
  int PropagateTemperature(int component, bool along);
  // The heat loss, design and environment temperature of the component's edges (rows NLEDGE
  // first) that have loss records this year, handed over by the edge's row index.
  void ReadHeatLosses(int component, const QueryRows& edges,
                      const std::function<void(size_t, double, double, double)>& take);
  // The step's messages in the error list (when there are any), then the list is emptied.
  void ShowErrors();
  // ShowErrors for a program with a main window; a program without one (the thin host, which
  // prints the messages) keeps them, as they also stand in the message table.
  void ShowStepErrors();
  // Command R: the component solved again and again while its reservoirs fill (ResultWindows.cpp).
  bool CalcFillRes(long component, int step);
  bool RunFillRes(int component, int step);
  static void (*s_pfnFillStep)(class CDFillRes*);  // called after every filling step (tests close the window)
  SolverArrays m_arr;
  SolverOutput m_out;
  BYTE m_nVariant = 0;
  bool m_bCancelled = false;
  // A step of the last Run that failed (each step told the user itself).
  bool m_bRunFailed = false;
  CString m_strListFile, m_strInputFile, m_strOutputFile, m_strSolverLog;
  struct PendingMessage {
    int component;
    CString text;
    int type, level;
  };
  std::vector<PendingMessage> m_pendingMessages;  // added once the results are stored
  static bool s_bSolving;                         // a solver runs and this thread pumps its messages
  static bool (*s_pfnCancelPressed)();            // whether Cancel was pressed since the last call
  // The progress windows (made by Run unless the command asks for nothing): the first follows a
  // step, the second a run over components; while m_bProgressOff is set the first stays as it is.
  void CreateProgress();
  void ShowProgress(const CString& title, const CString& status, int lower, int upper);
  void SetProgressPos(int pos);
  void SetProgressStatus(const CString& text, int pos);
  void HideProgress();
  void ShowProgress2(const CString& title, const CString& status, int lower, int upper);
  void SetProgressStatus2(const CString& text, int pos);
  void StepProgress2();
  void HideProgress2();
  // The title of the second window for the i-th of n components: text id, " i/n" and the regime.
  CString ComponentProgressTitle(int id, int i, int n) const;
  // Whether the user pressed Cancel in the progress window and confirmed it.
  bool CancelConfirmed();
  // The caption of a step with the regime of a heat network.
  CString GetRegimeTitle(int id) const;
  // The log file of a step in the work folder: opened anew, deleted by CloseLog when no message
  // was written to it.
  void OpenLog(const CString& name);
  void CloseLog();

  // Flags of the command.
  bool m_bNewStructElements = false;
  bool m_bCmdG = false, m_bCmdC = false, m_bCmdA = false, m_bTiming = false, m_bCmdL = false;
  bool m_bAutoFull = true, m_bCmdR = false, m_bCmdB = false, m_bCmdTT = false, m_bCmdCP = false;
  bool m_bCmdD = false, m_bCmdDB = false, m_bCmdF = false;
  bool m_bCalcAfterForm = false;
  double m_dDH = 0.01, m_dDQ = 0.01, m_dResZero = 1e-8;
  int m_nIter = 0;
  BYTE m_nModeLeak = 255;
  float m_fCLeak = -1.0f, m_fKoefLeak = 0;
  long m_nNode = 0;
  int m_nNodeKind = -1;
  int m_bNodeFict = 0;
  bool m_bLedgeGlcompNew = false;
  bool m_bAll = true;
  bool m_bCascade = false;
  bool m_bDBF = true;
  CString m_strCC;
  COMPAR m_compar;
  CVospLck m_lock;
  FormStru* m_pFormStru = nullptr;
  std::unique_ptr<CProgressDlg> m_pProgress, m_pProgress2;
  bool m_bProgressOff = false;
  CString m_strLnCopt = "LnCopt.dbf", m_strLeCopt = "LeCopt.dbf", m_strNeCopt = "NeCopt.dbf",
          m_strNeCopt2 = "NeCopt2.dbf";
  CDBFFile m_dbf[4];
  FILE* m_fileLog = nullptr;
  CString m_strLogName;
  bool m_bHasMessages = false;
  // Messages of the run (component, text, type, level), also stored in vosppro.
  struct Message {
    int component;
    CString text;
    int type, level;
  };
  std::vector<Message> m_messages;
  // Every message of the object's life, for the log of the interactive window (the error list
  // empties m_messages each time it is shown).
  std::vector<Message> m_log;
  // Statement that fails on purpose (tests of whole-or-nothing writing); empty: none.
  static CString s_failStatementPart;
  // The number of components of the last connection and the highest source priority.
  long m_nComponents = 0, m_nHighestPrior = 0;
};

// The calculation object alive at the moment (the newest), for the messages of recordsets.
extern CMWinVospDlg* g_pCalcDlg;
int AddCalcMessage(int component, CString text, int type, int level);

// Runs a statement inside the forming's transaction: the network connection reaches the
// calculation tables through its links. False when it fails (the core has shown the error).
bool ExecForm(CDatabNet* db, const CString& sql);

// The zone of a source (1 high, 2 medium, 3 low; sewerage 1 with a pumped inflow) from the value
// that gives it: a gas source's outlet pressure (a head in metres of water), an electric source's
// voltage, a sewer source's ISNAP; 1 in the other networks.
int SourceZone(int system, double value);
// The column (or expression) of `source` giving that value, and the expression of a source's
// working state (1 working, 0 off) in the regime.
CString SourceZoneSql(CDatabNet* db, int system);
CString SourceStateSql(int system, int regime);

// The resistance columns of a branch edge: RES, or for a gas network the nine columns by zone.
std::vector<const char*> ResistanceColumns(int system);
// The suffix of a gas edge's columns of a component's pressure level (glcomp GASTYPE: 1 high,
// 2 medium, 3 low): "H", "M", "L", or nullptr for any other level.
inline const char* GasZoneSuffix(int level) {
  return level == 1 ? "H" : level == 2 ? "M" : level == 3 ? "L" : nullptr;
}

// Whether the database's catalogue lists a table of the name and of the type (read afresh).
bool IsTable(CDatabNet* db, CString name, CString type);
// Whether the table (or linked table) has the column.
bool HasTableColumn(CDatabNet* db, const CString& table, const char* column);
// Keys per slice of the bulk statements. Our driver loads a dBase copy anew for every statement
// that reads it, so slices cost a load each: they are cut only over ranges of this size.
constexpr long kSliceStep = 50000;

// A real number for a statement text (C locale, nine significant digits).
CString Real(double value);
// Whether the parameters allow the regime: false only for the current heat regime while compar
// keeps the nominal one and has never allowed the current one (WasCur).
bool CheckCalcRegime(int system, int regime, const COMPAR& compar);
// A statement containing `part` fails from now on (empty: none); for the tests of whole-or-nothing
// writing.
ULM_EXPORT void SetFailingStatement(const char* part);
// Adds the time from its making to its end to a total of seconds.
class StageTimer {
 public:
  explicit StageTimer(double& total);
  ~StageTimer();
  StageTimer(const StageTimer&) = delete;
  StageTimer& operator=(const StageTimer&) = delete;

 private:
  double& m_total;
  long long m_start;
};
// Stages of forming the whole graph, for the benchmark.
enum FormStage {
  kFormClear, kFormConsumers, kFormRead, kFormNodes, kFormWriteNodes, kFormWriteEdges, kFormStatements,
  kFormConnectConsumers, kFormLoads, kFormBranches, kFormCommit, kFormConnect, kFormStages
};
// Seconds spent since the last reset in the stages of forming (FormStage); a null array resets them.
ULM_EXPORT void GetFormStageTimes(double* seconds);
double& FormStageTotal(FormStage stage);
// Seconds spent since the last reset in the stages of calculating components: 0 reading the
// component from the bases, 1 writing the exchange files, 2 the solver process, 3 reading its
// output, 4 storing the results. A null array resets them.
ULM_EXPORT void GetSolverStageTimes(double* seconds);
// The check whether the user pressed Cancel while the solver runs (null: never).
ULM_EXPORT void SetSolverCancelCheck(bool (*pressed)());

// The calculation condition of a working source from its columns of the regime: node kind, load
// (an inflow is negative), head, and the pump curve as a loss -s·Q² below the head h0.
struct SourceCondition {
  long fl = 1;
  float load = 0, head = 0, s = 0, h0 = 0;
  bool badKind = false;  // the kind was empty or unknown: taken as a fixed head
  bool noVolt = false;   // an electric source without its voltage
};
SourceCondition HeatSourceCondition(const CString& kind, double qpoint, double hfix, double qmin, double qmax,
                                    double hmin, double hmax);
// The columns of `source` giving a source's condition in the system and regime (kind, flow, head or
// voltage, the four values of a heat source's pump curve, then the working state), and the
// condition read from them (the row's columns from `first` on).
CString SourceConditionColumns(int system, int regime);
SourceCondition SourceConditionFrom(int system, const std::vector<CString>& row, size_t first);
bool SourceWorking(const std::vector<CString>& row, size_t first);

// The connection the steps write the graph through: the network connection when it reaches the
// calculation tables through its links (one transaction then covers the network's nodext and the
// graph), otherwise the calculation base.
CDatabNet* CalcWriteDb(CDatabNet* net, CDatabNet* calc);
// The same for the current bases.
CDatabNet* CurCalcWriteDb();

// Commits the base's transaction; a commit the base refuses is rolled back and gives false, without
// an exception, so the connection never stays inside the transaction.
bool CommitOrRollBack(CDatabNet* db);
// Rolls the base's transaction back when one is open, without an exception.
void RollBackQuietly(CDatabNet* db);

// A transaction that is rolled back unless committed; none when one is open already (the outer
// one then decides).
class CalcTransaction {
 public:
  explicit CalcTransaction(CDatabNet* db) : m_db(db) { m_bOpen = db && db->BeginTrans() != FALSE; }
  ~CalcTransaction() {
    if (m_bOpen) RollBackQuietly(m_db);
  }
  CalcTransaction(const CalcTransaction&) = delete;
  CalcTransaction& operator=(const CalcTransaction&) = delete;
  bool Commit() {
    if (!m_bOpen) return true;
    m_bOpen = false;
    return CommitOrRollBack(m_db);
  }

 private:
  CDatabNet* m_db;
  bool m_bOpen = false;
};

// Whether the base has the calculation message table of the system and regime.
ULM_EXPORT bool IsVospProTable(CDatabNet* db, unsigned char system, unsigned char regime);
// Adds one calculation message of a component (its text cut to the column's width); false when
// the table is missing or the row was not written.
ULM_EXPORT bool AddVospPro(CDatabNet* db, unsigned char system, unsigned char regime, int glcomp, unsigned char type,
                unsigned char level, CString text);
// Deletes the calculation messages of a component (0 or less: all) of the system and regime.
ULM_EXPORT bool DelVospPro(CDatabNet* db, unsigned char system, unsigned char regime, int glcomp);
// Names the components after their source nodes (up to the highest priority) or after their
// nodes shared with other components (above it); one component or all (-1). 1 done, 0 failed.
int FillCompNames(CDatabNet* db, int system, int regime, int maxComp, int glcomp);

class CWnd;
// The settings dialog of the calculation parameters; IDOK when they were written.
ULM_EXPORT int RunCalcSettings(CWnd* parent);

#include "ui/CDialog.h"

// The interactive calculation window of a calculation object (shown by VospraAnyApp when the
// command line asks for no step).
class ULM_EXPORT CVospraWnd : public CDialog {
 public:
  CVospraWnd(CMWinVospDlg* calc, CWnd* parent);
  BOOL OnInitDialog() override;
  void ShowLog();

 protected:
  void TakeRegime();
  void StepDone();
  void OnForm();
  void OnConnect();
  void OnCalc();
  void OnAuto();
  void OnCalcAfter();
  void OnSettings();
  void OnLogButton();
  DECLARE_MESSAGE_MAP()

 private:
  CMWinVospDlg* m_pCalc;
};
