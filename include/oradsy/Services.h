// The passport library's object services shared with the map program and the hydraulic library:
// the wait, progress and information windows, the calculation inputs of sources and consumers,
// the resistance of pipe sections (one site or many), the consumers' water loads and the sites
// kept right when the map splits or joins a branch.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CObject.h"
#include "core/CString.h"
#include "semvolt/DatabNet.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class CRecUniText;

// ---- Wait, progress and information windows

// A modeless window, without a parent, that asks the user to wait while a long recalculation
// runs. The caller creates it with its caption, works, destroys it. It is on the screen, drawn with
// its text, when CreateWait returns: the work that follows turns no message loop.
class ULM_EXPORT CDialWait : public CDialog {
 public:
  enum { IDD = 4344 };
  explicit CDialWait(CWnd* pParent = nullptr);
  ~CDialWait() override;
  BOOL CreateWait(LPCTSTR caption = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override {}  // Enter does nothing

  CStatic m_text;
};

// A modeless progress window: a bar, its percentage, a status line and a Cancel request. It
// disables its owner while it exists and keeps the interface alive by pumping the thread's
// messages at every change of the position.
class ULM_EXPORT CDialProgress : public CDialog {
 public:
  enum { IDD = 4176 };
  explicit CDialProgress(UINT captionId = 0);
  ~CDialProgress() override;

  BOOL CreateProgress(CWnd* pParent = nullptr);
  void SetStatusText(const CString& text);
  void SetRange(int lower, int upper);
  void SetStep(int step);
  int SetPos(int pos);
  int OffsetPos(int delta);
  int StepIt();
  // The Cancel request since the last call (read and cleared).
  BOOL CheckCancel();
  BOOL DestroyWindow() override;

  CProgressCtrl m_bar;
  UINT m_nCaptionId = 4177;
  BOOL m_bCancel = FALSE;
  int m_nLower = 0;
  int m_nUpper = 100;
  int m_nStep = 10;
  CWnd* m_pOwner = nullptr;
  BOOL m_bOwnerDisabled = FALSE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter does nothing
  void OnCancel() override;

 private:
  void Pump();
  void ShowPercent(int pos);
  HWND m_hOwner = nullptr;
};

// A modal window with four computed values; 1 after its OK button (4055), 2 after Cancel.
class ULM_EXPORT CDialInfo : public CDialog {
 public:
  enum { IDD = 4342 };
  explicit CDialInfo(CWnd* pParent = nullptr);
  ~CDialInfo() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}  // Enter does nothing

  CString m_asVal[4];
  BYTE m_nKind = 0;  // the network system: 3 and 5 change the labels
};

// A modal window with a consumer's computed values, one a line: lines 0 to 4 are shown (the
// caller may set ten); its button 4055 ends it with IDOK.
class ULM_EXPORT CDialStateProt : public CDialog {
 public:
  enum { IDD = 4359 };
  explicit CDialStateProt(CWnd* pParent = nullptr);
  ~CDialStateProt() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CString m_sLine[10];
};

// ---- Resistance of one pipe section

// Reads one site (a SITE row) with everything its system's formula needs and writes its
// resistance into the site and into the calculation edges of its branch. Systems: 1 heat, 2
// water, 3 three grades, 4 sewerage (carrying capacity), 5 cables.
class ULM_EXPORT CLedgeRes : public CObject {
  DECLARE_DYNAMIC(CLedgeRes)

 public:
  CLedgeRes(CDatabNet* db, bool ownSet);
  CLedgeRes(CDatabNet* db, bool ownSet, CString filter);
  ~CLedgeRes() override;

  bool ReadFieldBYTE(CString name, unsigned char* value);
  bool ReadFieldInt(CString name, int* value);
  bool ReadFieldFloat(CString name, float* value);
  bool ReadFieldDouble(CString name, double* value);
  bool ReadSite(unsigned char system, long branch, unsigned char pipe, bool pColumns);
  bool ReadSite(unsigned char system, long branch, unsigned char pipe);
  bool ReadX0(unsigned char distance, CString markCondition);
  bool ReadFF();
  bool CalcRes(unsigned char system);

  // Moves the walk to the next row of the object's own site set; false at its end.
  bool NextSite();
  bool AtEnd() const;

  CDatabNet* m_pDbMat = nullptr;  // the base of the pipe-material table FF
  CDatabNet* m_pDbSite = nullptr;
  // The connection the calculation edges are written on: the one that carries the calculation
  // base's tables in the caller's transaction (the site's own where they are joined into it);
  // null: the calculation base.
  CDatabNet* m_pDbCalc = nullptr;
  BYTE m_nWalk = 0;  // 1: ReadSite takes the current row of the own set
  long m_nBranch = 0;
  float m_fRes = 0;
  float m_fDegr = 0;
  float m_fLength = 0;
  float m_fOutD = 0;
  float m_fWall = 0;
  float m_fKL = 0, m_fKH = 0, m_fKY = 0;
  float m_fDeleq = 0;
  float m_fKrgh = 0;
  float AmaxQ = 0, WmaxQ = 0, RmaxQ = 0, K1n = 0, K2n = 0;
  float m_fGeod1 = 0, m_fGeod2 = 0;
  int Dn = 0;
  int m_nOblite = 0;
  BYTE NFORMGC = 0;
  double m_dYdres = 0;
  double KRAS = 0;
  double PRAS = 0;
  BYTE NFORM = 0;
  float m_fLocPot = 0;
  float m_fLocRes = 0;
  float m_fRoughs = 0;
  float m_fKLocPot = 0;
  int m_bOwnSet = 0;
  BYTE m_bHasRes = 0;
  CString m_sSiteFilter;
  CString m_sEdgeFilter;
  CRecUniText* m_pSet = nullptr;
  CString m_sMess;
  CString m_sMat;
  float ROl[3] = {}, ROm[3] = {}, ROh[3] = {};
  float Nl[3] = {}, Nm[3] = {}, Nh[3] = {};
  int m_nMarka = 0;
  float m_fLinRes = 0;
  float m_fX0 = 0;
  BYTE TYPU = 0;
  BYTE m_bCable = 0;
  float m_fResZero = 0;
  BYTE m_bReady = 0;
  // Results of the last CalcRes of a cable (active and reactive) and of a sewer (capacity).
  float m_fActRes = 0, m_fReactRes = 0;
  double m_dCarCpt = 0;

 private:
  void Construct(CDatabNet* db, bool ownSet, const CString* filter);
  bool HasColumn(const char* name) const;
  CString ColumnText(const char* name) const;
  const CString* Bound(const char* name) const;
  CDatabNet* EdgeDb() const;
  bool WriteKept(unsigned char system);
  bool PipeSums(unsigned char system, const double* own, double* out);
  CString m_sTypu;
  // The sums of the resistances of the pipes of several sections (branch and pipe or line), read
  // once for the object's run and kept up to date with each site it writes; the resistances the
  // site read last held (RES, or the six grade columns of system 3).
  bool m_bPipesKnown = false;
  std::map<std::pair<long, long>, std::vector<double>> m_pipeSums;
  double m_adStored[6] = {};
  long m_nKeyLine = -1;  // the line of a cable site (-1: none, its edges go by the branch)
  int m_nModeRes = -1;
  bool m_bModeResTold = false;  // an unknown calculation mode is told once for the object's run
  bool m_bMatTold = false;      // so is a water site without its pipe kind
  // The keys of the site read last (-1: not part of its filter), for the prepared updates.
  long m_nKeyBranch = 0, m_nKeyPipe = -1, m_nKeySite = -1, m_nKeyFlag = 0;
  struct Kept;
  std::unique_ptr<Kept> m_pKept;
  mutable std::map<std::string, const CString*> m_bound;
};

// ---- Exported services (bound by name by the map program and the hydraulic library)
extern "C" {
// The working flow and outlet pressure of every source (the load and known head of every
// consumer) from its winter columns for regime 1, its summer columns for any other.
ULM_EXPORT bool CalcVosprSource(CDatabNet* db, CDatabNet* unused, int regime);
ULM_EXPORT bool CalcVosprConsum(CDatabNet* db, CDatabNet* unused, int regime);
// False for the object kinds 4, 7, 10, 30-34, true for every other.
ULM_EXPORT bool SetVospraCalc(BYTE kind);
// The load of a heat source's flow: flow / OTOPN of the source's special-flow row; 1 when the
// load was written, 0 (load untouched) when it could not be had.
ULM_EXPORT int CalcSourceLoad(long sourceNode, float flow, float& load);
// The resistances of the sites the filter selects (all for an empty one) in one transaction, the
// calculation components marked after them: 1 done, 0 failed or cancelled (nothing changed).
ULM_EXPORT int CalcResSitLedgFilter(CDatabNet* db, CDatabNet* classifier, CString filter);
// The same over every site: the inner result.
ULM_EXPORT int CalcResSitLedg(CDatabNet* db, CDatabNet* classifier);
// The water loads of the consumers the filter selects from their inhabitants and the norm, then
// the hydraulic calculation brought up to date: true when every consumer was written.
ULM_EXPORT bool CorrConsComcLoad(CDatabNet* db, CString filter, BYTE system, float norm);
// The sites of a branch the map split (old keeps its number, new is the other part): the new
// branch gets copies, length and resistances shared by the map lengths. In the caller's
// transaction when it has one, else in one of its own.
ULM_EXPORT bool CorrNewSiteWork(CDatabNet* net, CDatabNet* city, CDatabNet* meta, long oldBranch,
                                long newBranch);
// The sites of two branches the map joined: A survives, B goes, C is the branch whose sites stay.
ULM_EXPORT bool CorrJoinSite(long a, long b, long c);
// The states of valves, pump units, node equipment, sources and regulators copied between the
// regimes (direction 1: the current from the nominal, 2: the nominal from the current), with a
// protocol in ./ProtOverwrite.txt when asked for, in one transaction: 1 done, 2 no such direction,
// 3 a count or list failed, 4 an update failed (nothing changed for those), 5 done but some
// objects' states still differ (the protocol says which kind).
ULM_EXPORT int SetInitStates(int direction, int protocol);
}

// ---- Address log ("<base>Address.log" beside the address base, while AddrMes is on)
// AddrMes of ./mnevo.ini [GLOBAL]: 0 no log, 2 each boxed entry shown first.
ULM_EXPORT int AddrMesSetting();
// The base's name as it reports it and the header line (the base file's size after TWN, the
// computer and the user); false when the size cannot be had.
ULM_EXPORT bool LogHeaderLine(CDatabNet* base, CString* name, CString* header);
// Opens the log of the base (once per process; an open log gets the new header too) and writes the
// header with its empty lines; false when the header or the file cannot be had.
ULM_EXPORT bool OpenAddressLog(CDatabNet* base);
ULM_EXPORT bool AddressLogOpen();
// One entry (a line end added when it has none), then the separator line when asked; a boxed
// entry is shown first when AddrMes is 2.
ULM_EXPORT void AddressLogEntry(const CString& text, bool separator, bool box);
// The closing block: the header, the passport statement and an empty line, the line of asterisks;
// the log is closed.
ULM_EXPORT void CloseAddressLog(const CString& header, const CString& statement);
