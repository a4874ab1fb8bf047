// The settings sheet of the map program: which pages it shows for the personality, the database's
// switches and the person's rights, the page chosen from a combo beside the buttons, and the page
// last used, which the next opening starts on.
#pragma once

#include <vector>

#include "krenolt/GraphObjProp.h"
#include "tolvar/PPHelp.h"
#include "tolvar/SmallCtrls.h"

class CKrenoltApp;
class CPageInstmeas;

// What decides the pages of the sheet.
struct ULM_EXPORT SETUPCHOICE {
  bool main = true;        // main personality, not graphic input
  int REDRAW = 0;
  int SYSTEM = 0;
  bool VOSPRA = false;
  int Localiz = 0;
  bool Digitizer = false;
  bool Raster = false;
  int MoveObj = 0;         // moving objects switch of the database
  bool rightDynObj = false;
  bool iconMasc = false;   // an icon type plays the scale role
  static SETUPCHOICE FromApp(const CKrenoltApp& app);
};

// The pages of the sheet, numbered in the order they are added.
enum SetupPageRow {
  kPgScale = 1, kPgMarks, kPgView, kPgBuffers, kPgSearch, kPgSelColours1, kPgSelColours2, kPgSwitch,
  kPgRegime, kPgInstmeas, kPgGrInput, kPgPaper, kPgDigit, kPgRaster, kPgPrint, kPgCover, kPgDynObj,
  kPgMascNodes, kPgMascIcons, kPgMascTexts, kPgMascBranches, kPgMascLines
};

// The rows shown, in order.
ULM_EXPORT std::vector<int> ChooseSetupPages(const SETUPCHOICE& c);

// A settings page: a help-aware page with a flag that says whether its OK changed the map picture.
class ULM_EXPORT CSetupPage : public CPPHelp {
 public:
  explicit CSetupPage(UINT nIDTemplate, bool bAsPage = true, UINT nIDCaption = 0)
      : CPPHelp(nIDTemplate, bAsPage, nIDCaption) {}
  bool m_bRedraw = false;
};

#define ULM_SETUP_PAGE(Name, Template)                                                  \
  class ULM_EXPORT Name : public CSetupPage {                                           \
   public:                                                                              \
    explicit Name(bool bAsPage = true) : CSetupPage(Template, bAsPage) {}               \
  };
ULM_SETUP_PAGE(CSetupGrInput, 104)
ULM_SETUP_PAGE(CSetupSearchP, 107)
ULM_SETUP_PAGE(CSetupViewP, 108)
ULM_SETUP_PAGE(CSetupBuffersP, 24736)
ULM_SETUP_PAGE(CSetupSwitch, 111)
ULM_SETUP_PAGE(CSetupRegimeP, 112)
ULM_SETUP_PAGE(CSetupDigitP, 241)
ULM_SETUP_PAGE(CSetupPaperP, 24738)
ULM_SETUP_PAGE(CSetupRasterP, 24737)
ULM_SETUP_PAGE(CSetupPrintP, 706)
ULM_SETUP_PAGE(CSetupMarkKrenoltP, 136)
#undef ULM_SETUP_PAGE

// The scale page: the zoom edited and the buffer's print scale settings, handed in by the view.
class ULM_EXPORT CSetupMascP : public CSetupPage {
 public:
  explicit CSetupMascP(bool bAsPage = true) : CSetupPage(105, bAsPage) {}
  float m_zoom = 1, m_zoomOpen = 1;
  float m_KoefPlMI = 0;
  int m_PrKoefPlMI = 0, m_PrPoint = 0;
  bool m_bLargToolBarChanged = false;
};

// Selection colours: the first page for nodes and branches, the second for buildings and valves.
class ULM_EXPORT CSetupMarkNBBZP : public CSetupPage {
 public:
  CSetupMarkNBBZP(bool firstPage, UINT caption) : CSetupPage(101, true, caption), m_bFirst(firstPage) {}
  bool m_bFirst;
};

// Scale of the types of one object kind (3 nodes, 7 icons, 2 texts, 0 branches, 1 lines): an object
// page over the kind's types, with no remembered type and no level check box.
class ULM_EXPORT CSetupMascObjP : public CGraphObjProp {
 public:
  CSetupMascObjP(int kind, CWnd* view);
  bool ResetTypeWhenNew() override { return false; }
  bool HasLevelCheck() override { return false; }
  int m_kind;
  bool m_bRedraw = false;
};

class ULM_EXPORT CSetupPrSh : public CPropertySheet {
 public:
  CSetupPrSh(CWnd* view, const SETUPCHOICE& choice);
  ~CSetupPrSh() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnDestroy();

  // The rows of the pages added, in order.
  const std::vector<int>& Rows() const { return m_rows; }
  // Whether a redraw is due after the sheet closed with nResult.
  bool RedrawDue(INT_PTR nResult) const;

  // Pages owned by other parts of the program, made by them when they are present.
  static CPropertyPage* (*s_pfnCoverPage)(CPropertySheet* sheet);
  static CPropertyPage* (*s_pfnDynObjPage)(CWnd* view);
  // The page last active, for the next opening in this process.
  static int s_nLastPage;

  CSetupGrInput m_grInput;
  CSetupMascP m_masc;
  CSetupSearchP m_search;
  CSetupViewP m_view;
  CSetupBuffersP m_buffers;
  CSetupSwitch m_switch;
  CSetupRegimeP m_regime;
  CPageInstmeas* m_pInstmeas;
  CSetupDigitP m_digit;
  CSetupPaperP m_paper;
  CSetupRasterP m_raster;
  CSetupPrintP m_print;

  CSetupMarkKrenoltP* m_pMarks = nullptr;
  CSetupMarkNBBZP* m_pSel1 = nullptr;
  CSetupMarkNBBZP* m_pSel2 = nullptr;
  CPropertyPage* m_pCover = nullptr;
  CPropertyPage* m_pDynObj = nullptr;
  CSetupMascObjP* m_pMascObj[5] = {};  // nodes, icons, texts, branches, lines

  int m_nStart = 0;
  CPSComboBox m_combo;
  SETUPCHOICE m_choice;

 protected:
  std::vector<int> m_rows;
  DECLARE_MESSAGE_MAP()
};

// Runs the settings sheet over a map view and applies what it changed (command 32782 of the view).
ULM_EXPORT void RunSettingsSheet(class CKrenoltView* view);
// Shows the print settings alone as a dialog (command 33279 of the view).
ULM_EXPORT void RunPrintSettings(class CKrenoltView* view);
