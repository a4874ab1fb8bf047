// A pump station as the mode analysis and the optimiser hold it: its groups, units and reservoirs,
// the optimiser of the working combination over duty points (CPStOptim) and the mode analysis of a
// station or station part (CCwelmarW): the station characteristic with its best-efficiency point and
// zone, operating points, and the writers of the chosen switching.
#pragma once

#include "core/CArray.h"
#include "core/CString.h"
#include "pump/Numerics.h"

class CDatabNet;

// One pump group, copied from its row of pgroup and completed by the analysis.
struct ULM_EXPORT PGROUPREC {
  BYTE NGROUP = 0;
  int NLABEL = 0;
  BYTE CODCH = 0;
  float HF = 0, SF = 0;
  float BET = 2;  // 2 for head model 0, 3 for model 2, else the stored exponent
  float SOK = 0, P0 = 0, P1 = 0, ALF = 0, DFACT = 0;
  float RFACT = 0, Rmin = 0;  // rated and least speed
  BYTE TYPCONTR = 0;          // 1 switching only, 2 speed control, 3 throttling
  float QMIN = 0, QMAX = 0, ELP = 0, UENG = 0, KPDENG = 0;
  CString LABMOTOR;
  BYTE CODCALCV = 0, CODPOW = 0;
  float H0 = 0, GEODAXLE = 0;
  BYTE NUMPART = 0;
  int nUnits = 0, nRunning = 0;
  BYTE CodModHQ = 0, CodModNQ = 0;  // CodModNQ 100: no power characteristic
  float HinpMean = 0;               // mean suction level of the units with a positive one
  float CosFiMax = 1;
};

// One pump unit.
struct ULM_EXPORT PUMPREC {
  CString NAMOBJ;
  BYTE NGROUP = 0;
  BYTE STATEC = 0;  // 0 reserve, 1 working, 2 repair, 3 standby switching, 4 regulating, 10 no flow
  float VALCONTR = 0;
  int IDMEAS = 0;
  float PPGR = 0, DH = 0, COSFI = 0;
  CString ResLevel;  // "1" at position r: reservoir r + 1 feeds the unit
  float HSuct = 0;   // absolute suction level
  float HF = 0, SF = 0, BET = 2, P0 = 0, P1 = 0, ALF = 0, QMAX = 0;  // after speed and throttle correction
};

// One reservoir.
struct ULM_EXPORT RESREC {
  CString NAMOBJ;
  BYTE STATEC = 0;  // 0 out of service
  float LevCur = 0, Area = 0, GEODBOT = 0;
};

// A measurement unit of one quantity: shown = value / Factor + Shift.
struct ULM_EXPORT MEASUNIT {
  CString Sign;
  double Factor = 1.0;
  double Shift = 0.0;
  CString Form;  // width.decimals of a printf format
  double ToDisplay(double v) const { return v / Factor + Shift; }
  double ToInternal(double y) const { return (y - Shift) * Factor; }
  CString FormatValue(double v) const;
  void Reset();
};

// The optimiser's record of one group at one duty point.
struct ULM_EXPORT PSTRESULT {
  float Flow = 0;
  float Power = 0;
  float PowerDrawn = 0;  // power / KPDENG
  float Control = 0;     // relative speed, or the throttling depth
  float HeadLoss = 0;    // head lost in throttling
};

typedef CArray<PGROUPREC, PGROUPREC&> CPGroupRecArray;
typedef CArray<PUMPREC, PUMPREC&> CPumpRecArray;
typedef CArray<RESREC, RESREC&> CResRecArray;
typedef CArray<PSTRESULT, PSTRESULT&> CPstResultArray;

// Limits of one optimisation.
constexpr int kOptPoints = 24, kOptGroups = 20, kOptUnits = 50;

// Codes of Optimize beyond the searches' own: a request the working tables cannot hold, and codes of
// the searches that name no condition of their own (search code + 100 for the switching search, + 200
// for the throttling search).
enum {
  OPT_BAD_POINTS = -14,
  OPT_TOO_MANY_GROUPS = -15,
  OPT_TOO_MANY_UNITS = -16,
  OPT_SWITCH_CODE = -100,
  OPT_THROT_CODE = -200,
};

class ULM_EXPORT CPStOptim {
 public:
  CPStOptim();
  ~CPStOptim();
  CPStOptim(const CPStOptim&) = delete;
  CPStOptim& operator=(const CPStOptim&) = delete;

  // Chooses the running units and control values of every group for the duty points 1 .. m_nPoints
  // (m_fQ, m_fH, m_fHs); 0 or a negative code. Fills OptGroups (one record per group and point),
  // m_nSwitch and m_fPower, and on success rewrites the units' states to the last point's choice.
  int Optimize();

  CString m_strName;  // station (or part) name
  MEASUNIT m_unitQ, m_unitH, m_unitN, m_unit10, m_unit9, m_unitEff, m_unit5;
  float GeodPKol = 0;  // geodesic height of the collector
  CPGroupRecArray Groups;
  CPumpRecArray Pumps;
  int HinpRes = 0;  // inlet heads from reservoir levels (group heads from their mean unit level)
  CResRecArray Reservoirs;
  BYTE TypeEnter = 1;
  BYTE bOptimise = 0;
  BYTE m_nPoints = 1;
  float m_fQ[kOptPoints] = {}, m_fH[kOptPoints] = {}, m_fHs[kOptPoints] = {};
  int m_nSwitch[kOptPoints] = {};
  float m_fPower[kOptPoints] = {};
  BYTE m_nCurPoint = 0;
  CPstResultArray OptGroups;
};

class ULM_EXPORT CCwelmarW : public CPStOptim {
 public:
  CCwelmarW();
  ~CCwelmarW();

  // Builds the station (part > 0: that part) from the database: units, their corrected curves, the
  // station characteristic, its best-efficiency point and zone; 1, or 0 after a message. regime and
  // system choose the states: the nominal ones for regime 1 of a heat network (system 1), the
  // reservoir levels' query for system 2.
  int CreateIndirect(long station, int part, bool optimise, BYTE regime, BYTE system, CDatabNet* db,
                     bool first);
  // Station flow, shaft power, efficiency and power drawn at outlet head h.
  void GetPoint(float* q, float h, float* n, float* eff, float* nel);
  // The network characteristic HS0 + k Q^PowNet through (q0, h0) at the first count points (at most
  // 100) of QSt into HNet.
  void CalcHsfs(float q0, float h0, int count);
  // Mean inlet head, mean outlet head and total flow of the station's pumps from the calculation.
  // False, with the outputs untouched, when the results cannot be read (the reason is shown).
  bool ReadNoPstation(long station, CDatabNet* db, BYTE regime, BYTE system, float* hinp, float* hout,
                      float* q);
  // Store the current point in the part's row (nothing for part 0) or in the station's row; false
  // when the base refuses the row or its commit (the row then holds what it held). A row that is
  // missing is not created, which is no failure.
  bool WritePart(long station, int part, CDatabNet* db, float hinp, float hout, float q);
  bool WritePStat(long station, CDatabNet* db, float hinp, float hout, float q);
  // Corrects the units' states from the calculation of the regime (stations without a pstation row).
  void ReadStateNoPstation(long station, CDatabNet* db, BYTE system, BYTE regime);
  // Writes the optimiser's switching of the last point to pump and stateqp; false when it is not
  // written (every unit's rows left as they were, unless the caller's own transaction holds them).
  bool WriteSwitch(long station, CDatabNet* db);
  // States from the measured discharge heads; false as WriteSwitch.
  bool WriteSwitchASU(long station, CDatabNet* db);
  // Relative speeds of the running speed-controlled units from their measured power; 1 when one
  // was written.
  int CalcRcurASU(long station, CDatabNet* db);

  // The unit's flow at outlet head h (inlet head hin) and its shaft power at that flow.
  static double UnitFlow(const PGROUPREC& g, const PUMPREC& u, double h, double hin);
  static double UnitPower(const PGROUPREC& g, const PUMPREC& u, double q);
  // The statement of the station's pump edges (kinds: the condition on their FLAGB) in the results of
  // the regime, joined to their units' states; the unit's measurement column is idmeas.
  static CString CalculatedPumpEdges(long station, BYTE regime, BYTE system, const char* idmeas,
                                     const char* kinds);

  BYTE bStationRow = 0;
  BYTE bPowerChar = 0;
  BYTE bPumpEdge = 0;
  float HS0 = 0, PowNet = 2.0f;
  float HinpCur = 0, HoutCur = 0, QpstCur = 0;
  int NumPartQcor = 0;
  CString WorkPumps;
  int nMain = 0, nAll = 0;
  float QHigh = 0, QLow = 0, QEnd = 0;
  float HLow = 0, HEnd = 0, HHigh = 0;
  float NMin = 0, NMax = 0;
  float QSt[100] = {}, HSt[100] = {}, NSt[100] = {}, EffSt[100] = {}, HNet[100] = {};
  float HOpt = 0, QOpt = 0, EffOpt = 0;
  float HZoneUp = 0, HZoneDown = 0, QZoneUp = 0, QZoneDown = 0;
  float HinpMax = 0;

 protected:
  int ReadPGroup(long station, int part, CDatabNet* db);
  int ReadStateQPPump(long station, BYTE regime, BYTE system, CDatabNet* db);

 private:
  bool IsRunning(const PUMPREC& u) const { return u.STATEC == 1 || u.STATEC == 4; }
  // The group record of a unit (null when none carries its number).
  const PGROUPREC* GroupOf(const PUMPREC& u) const;
  double StationFlow(double h) const;
  double StationPower(double h) const;
  CString m_strPartName;
};

// Strings of the pump library (its language library Pump.<lang>).
enum {
  IDS_PUMP_TOO_MANY_UNITS = 5086,
  IDS_PUMP_NO_EQUIPMENT = 5084,
  IDS_PUMP_STATION_OFF = 5085,
  IDS_PUMP_NO_COMMON_RANGE = 5087,
  IDS_PUMP_EFFICIENCY = 5088,
  IDS_PUMP_OPT_INTERNAL = 5089,
  IDS_PUMP_OPT_NO_UNITS = 5090,
  IDS_PUMP_OPT_FLOW = 5091,
  IDS_PUMP_OPT_HEAD = 5092,
  IDS_PUMP_OPT_DATA = 5093,
  IDS_PUMP_PART_OFF = 5095,
  IDS_PUMP_PART_GONE = 5096,
};

// Whether the pump library found its language library at start-up.
ULM_EXPORT BOOL PumpLoaded();
// The message of an optimiser's result code (empty for 0).
ULM_EXPORT CString OptimizeMessage(int code);
