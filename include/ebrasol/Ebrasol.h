// The consumer editor: the map program's dialog that changes the states, loads, modes and
// coefficients of a set of consumers, recomputes their design flows, marks their calculation
// components and runs the automatic calculation after it closes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/CString.h"
#include "ebrasol/Entry.h"
#include "ebrasol/Recordsets.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class CDatabNet;
struct EFoundEntries;
class CEFoundOneDlg;
class CESpecflow;

// Starts the library at its first use (the entry points do): the extension chain and its language
// library; false without the language library. Its windows need it started.
ULM_EXPORT bool EbrasolStart();

// With a command text: the flows of every consumer recomputed and the network calculated, nothing
// shown; without one: the editor for the whole town. Either way 0x2C5 (1, 0) goes to the calling
// thread's queue.
ULM_EXPORT void wchconsex(CDatabNet* namesDb, CDatabNet* cityDb, CDatabNet* netDb, long node,
                          unsigned char kind, CDatabNet* mainDb, int forNode, int splash, CString command,
                          CDatabNet* scrDb);

// One consumer chosen for a change: its key and the columns the change reads (text, empty when null).
struct EConsumer {
  long numnode = 0;
  int numorder = 0;
  CString codcons;
  std::map<CString, CString> values;
  double Num(const char* column, bool* isNull = nullptr) const;
};

// The editor's dialog (5800).
class ULM_EXPORT CEConsStateDlg : public CDialog {
 public:
  CEConsStateDlg(CWnd* parent = nullptr);

  // The databases handed over by the entry point (owned by the caller).
  CDatabNet *m_pNames = nullptr, *m_pCity = nullptr, *m_pNet = nullptr, *m_pMain = nullptr, *m_pScr = nullptr;
  long m_nNode = 0;
  BYTE m_nKind = 0;
  int m_bForNode = 0;
  BYTE m_SYSTEM = 0;

  // The consumers the selection chooses now, by node and order: the group less those the list of
  // chosen consumers left out.
  std::vector<EConsumer> Selected();
  // The consumers of the group (chosenOnly: less those left out).
  std::vector<EConsumer> Group(bool chosenOnly);
  // What the list of chosen consumers keeps of the group: a clause with its values bound, and the
  // boxes as the user left them (1 marked), one per consumer of the group; emptied whenever the
  // group is read anew.
  CString m_strChosen;
  std::vector<CString> m_chosenValues;
  std::vector<int> m_chosenStates;
  // The components marked for recalculation over the dialog's life.
  const std::vector<long>& Marks() const { return m_marks; }
  // The selection condition: clauses each beginning with " AND ", its values bound to its "?"
  // marks in order.
  CString m_strCond;
  std::vector<CString> m_condValues;
  // Whether the consumer table has a column.
  bool Has(const char* column) const;
  // Fits the window to a screen of that size (at most its height less 20 and its width less 120,
  // centred); what is left out is reached by scrolling.
  void FitToScreen(int screenWidth, int screenHeight);
  // The scroll positions.
  int ScrollX() const { return m_scrollX; }
  int ScrollY() const { return m_scrollY; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void OnSelchangeComponent();
  void OnSelchangeGrouping();
  void OnSelchangeSearch();
  void OnChosenList();
  void OnSelchangeChangeKind();
  void OnSelchangeProperty();
  void OnDblclkProperty();
  void OnSelchangeValue();
  void OnChange();
  // Networks of one load (water, gas, electric): the global settings of the network's regime.
  void OnGlobalYes();
  void OnGlobalNo();
  void OnSelchangeNetMode();
  void OnSelchangeDayType();
  void OnSelchangeHour();
  // The system menu's "О программе..." (5861) opens the about box (5859).
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  // Minimised, the dialog shows its icon (5819).
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void NewGroup();
  enum Kind { kNone, kLoad, kMode, kSpecflow, kShare, kElevator, kCirc };
  struct LoadKind {
    char code;  // h heating, w hot water, v ventilation, c conditioning, t technology
    const char *state, *mode, *load, *actual, *maximum;
  };
  static const LoadKind* KindOf(char code);
  bool WithState(const LoadKind& k) const;
  bool WithMode(const LoadKind& k) const;
  bool FillComponents();
  bool PresetNode();
  // Selection (Selection.cpp): the groupings offered, the search list of one, its searches.
  void FillGroupings();
  int CurrentGrouping() const;
  void FillSearchList(int grouping);
  // The searches: false when they were left without writing a new condition (the group stays).
  bool SearchOneConsumer(bool byCode);
  bool SearchAddress();
  bool SearchNode();
  // Shows a list of found consumers and selects the one chosen there (or, closed without OK, its
  // first): its code bound (with CODCONS) and its node; none chosen selects no consumer.
  void ChooseOneConsumer(CEFoundOneDlg& list);
  // Fills a list with the consumers the condition selects now (at most 5000, said); false when
  // there were more.
  bool GatherConsumers(EFoundEntries& found);
  // The consumers' nodes at the far ends of a node's branches.
  std::vector<long> NodesNear(long node);
  // The condition of a gathered list of consumers (none: a condition that selects no consumer).
  void SetListCondition(const std::vector<EConsumer>& consumers);
  // After a search: the value shown again (one consumer: its current value).
  void RefreshValue(bool oneConsumer);
  // While the circulation coefficient is being changed: the common coefficient of the consumers
  // chosen now (the one consumer's, 1 when null, for none or several) shown in the edit.
  void ShowCommonCirc();
  void FillChangeKinds();
  void FillValues(const char* codclas);
  void ShowCurrentValue();
  // Chooses the value item of a code (the first when none has it) and shows what it gives.
  void SelectValueCode(long code);
  Kind CurrentKind() const;
  const LoadKind* CurrentLoadKind() const;
  CString CurrentPropertyText() const;
  bool UsesFirstTables() const;
  CString ComponentFilter() const;
  // The number typed into the edit; false (with a message) when it is no number.
  bool ReadEditNumber(double& value);
  // The load a mode gives (byMaximum4: mode 4 takes the maximum); false: the load stays.
  bool LoadOfMode(const EConsumer& c, const LoadKind& k, int mode, bool byMaximum4, double& load);
  void CorrectHotWater(const EConsumer& c, int mode, double& load);
  CString LoadClause(const EConsumer& c, const LoadKind& k, int way, double percent);
  // The consumer's mode of the kind's load; -1 when it is not filled in.
  static int StoredMode(const EConsumer& c, const LoadKind& k);
  // The base of a restricted load: the load of its mode, else the load as it stands.
  double RestrictionBase(const EConsumer& c, const LoadKind& k, int mode);
  CString ModeClause(const EConsumer& c, const LoadKind& k, int mode);
  void MarkComponents();
  void MarkForCalc();
  // The start of every change: the components marked, the consumers chosen, the progress bar's
  // range (seven steps a consumer).
  std::vector<EConsumer> StartChange();
  bool RecomputeFlows(const std::vector<EConsumer>& changed);
  // A change's writes in one transaction on the network base; false (nothing kept) when a write
  // or the commit failed.
  bool WriteInOneTransaction(const std::function<bool()>& write);
  // One statement of a change (S, without its WHERE) for one consumer; false when it failed.
  bool WriteConsumer(const EConsumer& c, const CString& s);

  // Networks of one load (Regime.cpp): the global settings filled and shown, the selection
  // controls on or off, the state of the first consumer shown, its load of the hourly graph (1;
  // 0 when it has no graph of the day type or the graph not the hour; -1 when the graphs could not
  // be read), and the change of the chosen consumers' loads.
  void FillGlobalSettings();
  void EnableSelection(bool on);
  void TakeGlobalSettings();
  void ShowCurrentState();
  int HourlyLoad(const EConsumer& c, double& load);
  void OnSelchangeValueOneLoad();
  void OnSelchangeChangeKindOneLoad();
  void OnChangeOneLoad();
  // The regime stored in compar for the system, and whether the chosen network mode differs (then
  // every consumer is selected).
  BYTE StoredRegime() const;
  bool ModeDiffers() const;
  // Whether the network base has a table.
  bool HasTable(const char* table) const;
  // The consumers of a feeder, by its code (false when its tables could not be read).
  bool FeederConsumers(long feeder, std::vector<EConsumer>& consumers);

  // The window (Window.cpp): the scroll ranges from the size the dialog was made with, a scroll by
  // a scroll bar's code, a scroll by pixels, the icon.
  void UpdateScrollRanges();
  void ScrollBy(int bar, UINT code, UINT thumb);
  void Scroll(int bar, int delta);
  void SetEditorIcon();
  CRect m_startRect;
  CSize m_fullClient;
  int m_scrollX = 0, m_scrollY = 0, m_rangeX = 0, m_rangeY = 0;
  HICON m_hIcon = nullptr;

  std::map<CString, bool> m_columns;
  // The consumers being edited: their columns switched by the consumer table's, reopened with the
  // selection condition whenever the group is read.
  std::unique_ptr<CEConsJoin> m_pConsJoin;
  // compar's REGIME, GREGIME, EREGIME, TYPDAT and HCALC as read at the start and after a change.
  BYTE m_stored[5] = {};
  // The global settings chosen: change them (the radio pair), what is set, network mode, day type,
  // hour.
  bool m_bGlobal = false;
  BYTE m_whatSet = 0, m_netMode = 0, m_dayType = 0, m_hour = 0;
  BYTE m_HREGIME = 0;
  bool m_bOneHotWater = true;
  bool m_bCircActive = false;
  CString m_strNodeName;
  std::vector<long> m_compCodes;
  std::vector<int> m_groupCodes;
  std::vector<long> m_searchCodes, m_searchCodes2;
  bool m_bDistrict = false, m_bSpace = false;
  long m_nDistrict = 0;
  std::vector<long> m_marks;
  std::vector<long> m_valueCodes;
  std::vector<long> m_specflowCodes;
  std::vector<char> m_loadCodes;  // per property item: its load kind (h, w, v, c, t; a: all)
  double m_commonCirc = 1.0;

  CComboBox m_comp, m_group, m_value;
  CListBox m_kind, m_search, m_prop;
  CEdit m_edit;
  CProgressCtrl m_progress;
};

// The list of the group's consumers (5828): each with a check box, its name, code, address and
// building function, and its loads. "Выход" keeps the marked ones for the next change.
class ULM_EXPORT CEChosenListDlg : public CDialog {
 public:
  CEChosenListDlg(CWnd* parent = nullptr);
  CEConsStateDlg* m_pEditor = nullptr;
  // At most this many consumers are listed.
  static constexpr int kMaxRows = 5000;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 private:
  CString Address(long numarea);
  CListCtrl m_list;
  std::vector<EConsumer> m_rows;
  // Set when an address could not be read: the rows after it are listed without one.
  bool m_bNoAddresses = false;
  bool m_bEmpty = false;
  bool m_bCodes = false;
};

// The specific flows of one code of specflow (5830), a row per kind of load.
class ULM_EXPORT CESpecFlowDlg : public CDialog {
 public:
  CESpecFlowDlg(CWnd* parent = nullptr);
  // The specific flows (owned by the caller; left open on the code's row).
  CESpecflow* m_pSpecflow = nullptr;
  long m_nCode = 0;
  CString m_strCaption;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CListCtrl m_list;
};
