// The registry of current bases: which databases of the installation belong to the current network
// base, in numbered slots, with their connections (opened on first use), links, per-base settings,
// drawing layers and levels and the current user's rights.
#pragma once

#include <map>

#include "core/CString.h"
#include "semvolt/DatabNet.h"
#include "tolvar/AArray.h"

// Slots of GetCurDB (the group code of the base that fills them, except 15 and 32).
enum CurBaseSlot {
  CBS_META = 0,
  CBS_TOWNNAMES = 1,
  CBS_TOWN = 2,
  CBS_CITY = 3,
  CBS_NET = 4,
  CBS_MAIN = 6,
  CBS_LINK9 = 9,
  CBS_LINK11 = 11,
  CBS_LINK12 = 12,
  CBS_SCR = 14,
  CBS_ARCH = 15,
  CBS_CALC = 16,
  CBS_TWNCITY = 32,
};

// One base of the installation (a row of nregion).
struct ULM_EXPORT REGION {
  int NUMREG = -1;
  int GRUPREG = -1;
  int TYPBASE = 1;
  int PARENT = -1;
  CString NAMREG;
  CString PATH;  // data-source name
  int UPPER = -1;
  int TYPSYS = -1;
  CDatabNet* database = nullptr;  // owned by the registry
  REGION() = default;
  REGION(const REGION&) = default;
  REGION& operator=(const REGION&) = default;
  virtual ~REGION() = default;
  bool IsRegModDisp() const { return (TYPBASE == 2 || TYPBASE == 3) && PARENT > 0; }
};

struct ULM_EXPORT REGION2 : public REGION {
  int SYSTEM = -1;
  double Cshvalve = -1.0;
  double ShiftVal = -1.0;
  int NumSqlNode = -1;
  int NumSqlBr = -1;
  int NumSqlBl = -1;
  int NumSqlPlot = -1;
  int NumSqlLine = -1;
  int NumSqlLinePl = -1;
  int NumSqlLineGen = -1;
  int Icon = -1;
  int IconPl = -1;
  int IconGen = -1;
  int GOTOREG = -1;
  int NOEDIT = 0;
  // Bases linked to this one, by link kind: base number -> kind.
  std::map<WORD, CMMap<long, int>*> links;

  REGION2() = default;
  REGION2(const REGION2&) = delete;
  REGION2& operator=(const REGION2&) = delete;
  ~REGION2() override;
  bool GetLinkedRegs(int kind, CMMap<long, int>*& map);
  // The first (smallest) base of a kind, -1 when none.
  int FirstLink(int kind) const;
};

// Start-up and shutdown.
ULM_EXPORT int InitCurBases2(unsigned long flags, unsigned long* outFlags);
ULM_EXPORT int InitCurBases();
ULM_EXPORT int InitPath2(CDatabNet* mainDb);
ULM_EXPORT int DoneCurBases();
ULM_EXPORT int CloseCurBases();
// The command line the registry reads "/curbase=" from (the application's, unless set here).
ULM_EXPORT void SetCurBasesCommandLine(const char* commandLine);

// Slots.
ULM_EXPORT CDatabNet* GetCurDB(int slot);
ULM_EXPORT REGION* GetCurReg(int slot);
ULM_EXPORT CString GetCurRegDSN(int slot);
ULM_EXPORT CString GetCurRegName(int slot);
ULM_EXPORT int GetCurRegNum(int slot);
ULM_EXPORT int GetCurTwnNum();
ULM_EXPORT int GetCurCnNum();
ULM_EXPORT int GetCurTwnCnNum();
ULM_EXPORT int GetCurBaseNum();
ULM_EXPORT REGION* GetCurScrReg(int slot);
ULM_EXPORT CDatabNet* GetCurScrDB(int slot);
ULM_EXPORT int GetCurScrNumIf();
ULM_EXPORT REGION2* GetRegion(int number);
ULM_EXPORT POSITION GetFirstRegPos();
ULM_EXPORT void GetNextReg(POSITION& pos, REGION2*& region);
ULM_EXPORT bool GetDB(int number, bool reserved, bool showErrors, CDatabNet*& db, bool& created);
ULM_EXPORT bool GetDB(int number, bool reserved, CDatabNet*& db, bool& created);
ULM_EXPORT bool TestSource(CString source, bool showMessages, CString* dbq = nullptr);
ULM_EXPORT bool IsYourBase(int personBase, int personGraphics, int base, int typbase, int parent, int* graphics);
ULM_EXPORT bool SetMnevoIniDir();
ULM_EXPORT bool SetMnevoIniDir2(int force);
ULM_EXPORT bool IsGrupregBase(int group);
ULM_EXPORT bool IsGrupregTown(int group);
ULM_EXPORT bool IsGrupregBaseTown(int group);
ULM_EXPORT bool IsGrupregReglink(int group);
ULM_EXPORT int GetBasesCount(CDatabNet* db, CString filter);

// Per-base settings (gengen.ini of network bases, plsize.ini of towns).
ULM_EXPORT bool GetKeyValue(int base, CString file, CString name, CString def, CString& value);
ULM_EXPORT bool GetKeyValue(int base, CString file, CString name, int def, int& value);
ULM_EXPORT bool GetKeyValue(int base, CString file, CString name, unsigned char def, unsigned char& value);
ULM_EXPORT bool GetKeyValue(int base, CString file, CString name, bool def, bool& value);
ULM_EXPORT bool GetKeyValue(int base, CString file, CString name, float def, float& value);
ULM_EXPORT bool GetKeyValue(int base, CString file, CString name, double def, double& value);
ULM_EXPORT bool IsGenPathMay(int base, bool gengen, int& city);
ULM_EXPORT CString GetGenPath2(int base, bool gengen);
ULM_EXPORT CString GetGenPath();
ULM_EXPORT CString GetPlPath();

// Links, system types, levels, rights, map cover.
ULM_EXPORT bool GetLinkedReg(int base, int kind, int& number);
ULM_EXPORT bool GetCnNum(int base, int& n);
ULM_EXPORT bool GetTownNum(int base, int& n);
ULM_EXPORT bool GetTownNameNum(int base, int& n);
ULM_EXPORT bool GetScrNum(int base, int& graphics);
ULM_EXPORT bool GetTypsys(int& own, int& town, int base);
ULM_EXPORT int GetTypsys(bool own, int base);
ULM_EXPORT bool GetRegByTypsys(int typsys, int& number, CString& source, int& group);
ULM_EXPORT bool IsRegFasqBase(int base);
ULM_EXPORT int IsCurRegNoEdit();
ULM_EXPORT bool IsRegIcon(int base);

struct ULM_EXPORT CNameLay {
  unsigned char CODLAY = 0;
  CString NAMELAY;
  unsigned char TYPSYS = 0;
};
struct ULM_EXPORT CNameLev {
  unsigned char CODLAY = 0;
  unsigned char DLEVEL = 0;
  CString NAMELEV;
  unsigned char TYPSYS = 0;
  CString NAMELAY;
};
ULM_EXPORT POSITION GetLayHeadPosition();
ULM_EXPORT CNameLay* GetNextLay(POSITION& pos);
ULM_EXPORT POSITION GetLevHeadPosition();
ULM_EXPORT CNameLev* GetNextLev(POSITION& pos);
ULM_EXPORT int UstLevel(CDatabNet* db, int& minLevel, int& maxLevel);
ULM_EXPORT int FreeLevel();
ULM_EXPORT bool GetLevelStruct(int level, CNameLev& out);
ULM_EXPORT int GetSupStruct(unsigned long& flags);
ULM_EXPORT bool GetNregTyp(int level, int& group, int& number);
ULM_EXPORT int GetNregC(int level);
ULM_EXPORT bool IsLevel(CDatabNet* db, int base, bool own, int level);
ULM_EXPORT int GetList14(int base, CAArray<int>* list);
ULM_EXPORT int GetCityCoverBounds(int town, int& xmin, int& ymin, int& xmax, int& ymax);
ULM_EXPORT void GetCoverRect(int& xmin, int& xmax, int& ymin, int& ymax);

// Choice of the current base (the chooser dialog).
ULM_EXPORT int ChooseCurBase2(CDatabNet* mainDb, int& base, int& graphics, unsigned long flags,
                              unsigned long* outFlags);
ULM_EXPORT int ChooseCurBase(CDatabNet* mainDb, int& base, unsigned long flags, unsigned long* outFlags);
