// Names of map sheets in table codcod of the town-names base, kept in step with the namer's cached
// list, and the settings of the sheet index (section Cover of the program's settings file).
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"
#include "semvolt/NameSqPl.h"

// The sheet-name table; with a name given, only the sheet of that name (the name is a parameter).
class CFCodCod : public CCodCod {
 public:
  explicit CFCodCod(CDatabNet* db);
  void SelectName(const CString& name);
  void DoFieldExchange(CFieldExchange* pFX) override;

 private:
  CString m_nameParam;
  bool m_byName = false;
};

// Stores (or with erase deletes) the name of the sheet that holds square (sqx, sqy): 1 on success,
// -1 table not opened, -2 name in use, -3 wrong length, -4 forbidden characters, else the write's
// result. The cached list changes only after the row was written.
int StoreSheetName(int sqx, int sqy, const CString& text, bool erase, int requiredLength);
// The first square of the sheet named text; false when no sheet has that name.
bool FindSheetByName(const CString& text, int& sqx, int& sqy);

struct COVERPROP {
  bool IsOneScreen = true;
  int SQPoints = 80;
  bool DrawTown = false;
  bool m_bChanged = false;
  COLORREF BackColor1 = 0, BackColor2 = 0, TextColor = 0, SetkaColor = 0;
  void LoadSave(bool load, const CString& iniFile);
};
