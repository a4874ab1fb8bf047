// The base-administration library as the shell loads it: its exported functions, called by name,
// and the classes it shares with the shell.
#pragma once

#include "core/CArray.h"
#include "core/CString.h"
#include "semvolt/DatabNet.h"

class CImageList;
struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;

// One menu item in memory.
struct ULM_EXPORT CPropItemInfo {
  int CODMENU = 0;
  int CODITEM = 0;
  int NUMITEM = 0;
  CString NAMEITEM;
  int CODCOMM = 0;
  int CODICON = 1;
  CString HELPITEM;
  BYTE ACCESS = 0;
  BYTE WRJOURN = 0;
  BYTE SYSTEM = 0;
  HTREEITEM hItem = nullptr;
};

// One index into the menu's image list.
struct ULM_EXPORT CIntInfo {
  int index = 0;
};

// The command rows of the shell's chains.
class ULM_EXPORT CCommand : public CRecordNet {
 public:
  explicit CCommand(CDatabNet* db);
  ~CCommand() override;
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODCOMM = 0;
  int m_NUMCOMM = 0;
  BYTE m_TYPCOMM = 0;
  CString m_PAR1, m_PAR2, m_PAR3, m_PATHWORK;
};

extern "C" {
// Runs the menu editor on the main base with the classifiers of the meta base.
ULM_EXPORT void dFalsorn(CDatabNet* mainDb, CDatabNet* classDb);
// Appends every row of itemmenu; byName non-zero orders each menu's items by caption.
ULM_EXPORT void RItemMenu(CDatabNet* db, CArray<CPropItemInfo, CPropItemInfo&>* items, int byName);
// Fills a created, empty image list with the menu's pictures and appends the 42 indexes.
ULM_EXPORT void InitImageList(CImageList* list, CArray<CIntInfo, CIntInfo&>* indices);
// Clones the bases of the current region into a new region: 0 when it cannot start, else 1.
ULM_EXPORT int DlgClonBas(void);
// The template bases beside the current network region: 0 when it cannot start, else 1.
ULM_EXPORT int DlgModBas(void);
// The correction of a town's data on the main base.
ULM_EXPORT void dCorBase(CDatabNet* db);
// Writes the data-source list Metkalu.ini beside the main base's file.
ULM_EXPORT void Metkalu(CDatabNet* db);
}
