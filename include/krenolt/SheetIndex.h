// The sheet-index window: the town's covering rectangle as a grid of map sheets (or squares) with
// their names, the outlines of the open map windows, and the search rectangle that the user moves
// and opens in a map window. One such window exists at most.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/SheetNames.h"
#include "tolvar/PPHelp.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class GRAPHSPACE;

class CRppDoc : public CKrenoltDoc, public COVERPROP {
  DECLARE_DYNCREATE(CRppDoc)
 public:
  CRppDoc();
  void SetTitle(LPCTSTR title) override;
  BOOL OnNewDocument() override;
  bool IsSheetIndexDoc() const override { return true; }
  bool IsMultiScreen() const override { return !IsOneScreen; }

  // The cover's width and height in grid cells.
  double sheetsX = 0, sheetsY = 0;
};

class CRppCh : public CMDIChildWnd {
  DECLARE_DYNCREATE(CRppCh)
 public:
  void ActivateFrame(int nCmdShow = -1) override;
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  // Takes off the menu and the bar what the personality, the sheet naming and the person's rights
  // do not allow.
  void AdaptMenu();
  void RemoveCommand(UINT command);
  CToolBar m_wndToolBar;
  CMenu m_menu;  // the frame's own menu (the cover's), shared by its activations

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnCloseCover();
  DECLARE_MESSAGE_MAP()
};

class CRppView : public CKrenoltView {
  DECLARE_DYNCREATE(CRppView)
 public:
  CRppView();
  ~CRppView() override;
  CRppDoc* GetCoverDoc() const;
  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;
  double ClientToWorldX(int x) override;
  double ClientToWorldY(int y) override;
  int WorldToLogicalX(double x) override;
  int WorldToLogicalY(double y) override;
  int LogicalToWorldMilliX(int& v) override;
  int LogicalToWorldMilliY(int& v) override;

  // The logical area of the cover and the client size left for it.
  void CalcSize();
  void PrepareOutput(CDC* dc);
  // A rectangle of map units in view coordinates.
  CRect MapRectToView(bool printing, double x1, double y1, double x2, double y2);
  // A map point in the same coordinates (scrolled on the screen, the print area's when printing).
  CPoint MapPointToView(bool printing, double x, double y);
  bool WorldToSquare(double x, double y, int& sqx, int& sqy) const;
  bool GetSheetName(int sqx, int sqy, CString& name) const;
  bool GetCellName(double x, double y, CString& name) const;
  // The search rectangle from the application's search range, in view coordinates.
  CRect CalcSearchRect();
  // Handle 1..8 of the search rectangle under a client point, 0 for none.
  int HitSearchHandle(CPoint p) const;
  // The map point under a client point (integer map units).
  CPoint ClientToMap(CPoint p) const;
  // Activates the map window that shows a map point; false when none does.
  bool PickMapWindow(CPoint client);
  // Shows a found sheet: scrolls it into the middle when the cover scrolls, and puts the cursor
  // on it.
  void ShowFoundSheet(int sqx, int sqy);
  CPoint m_ptFound{0, 0};
  // The cell labels written by the last paint.
  int m_nLabels = 0;

  int logW = 0, logH = 0, originX = 0, originY = 0, clientW = 0, clientH = 0;
  CString m_cellText;
  int m_track = 0;
  CRect m_search{0, 0, 0, 0}, m_drag{0, 0, 0, 0}, m_previous{0, 0, 0, 0};
  int m_handle = 0;
  int m_pickArmed = 0;
  bool m_naming = false;
  CPoint m_last{0, 0};
  CPoint m_lastSquare{-1, -1};
  // The person's graphic spaces while they are shown.
  bool m_bSpaces = false;
  std::vector<std::unique_ptr<GRAPHSPACE>> m_spaces;
  // Reads the person's spaces with their outlines; false when the table cannot be read.
  bool ReadSpaces();
  // Whether a stored buffer (not open in a window) has its file; its square range.
  static bool StoredBufferRange(int n, CRect& squares);

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnArmPick();
  afx_msg void OnUpdateArmPick(CCmdUI* ui);
  afx_msg void OnUpdateNeedsTown(CCmdUI* ui);
  afx_msg void OnNamingMode();
  afx_msg void OnUpdateNamingMode(CCmdUI* ui);
  afx_msg void OnFindSheet();
  afx_msg void OnOpenStoredBuffer();
  afx_msg void OnSearchArea();
  afx_msg void OnSearchAreaAsk();
  afx_msg void OnOpenSearch();
  afx_msg void OnSearchPlace();
  afx_msg void OnDeleteBuffer();
  afx_msg void OnCoverSettings();
  afx_msg void OnSpaces();
  afx_msg void OnUpdateSpaces(CCmdUI* ui);
  DECLARE_MESSAGE_MAP()

 private:
  int DrawCellNames(CDC* dc, int scrollX, int scrollY, const CRect& visible, double cellW, double cellH);
  // The cells of the grid near the visible rectangle, from the upper left corner, with their names.
  void ForEachCell(const CRect& visible, double cellW, double cellH,
                   const std::function<void(double, double, const CString&)>& fn);
  void DrawDragRect(const CRect& r);
  void StoreSearchRange(const CRect& drag);
};

// The name of the sheet under a map point (edit mode), or the search of a sheet by name.
class CEdNameCodCod : public CDialog {
 public:
  CEdNameCodCod(CWnd* view, double x, double y, bool findMode);
  ~CEdNameCodCod() override;
  // 1 stored (or deleted), -1 the table cannot be opened, -2 the name is used, -3 wrong length,
  // -4 forbidden characters, else the write's result; the rules' messages are shown.
  int StoreName(bool erase);

  CWnd* m_pView = nullptr;
  bool m_bNoName = false;
  bool m_bFind = false;
  int m_sqx = 0, m_sqy = 0;
  int m_nLength = 4;
  CString m_text;
  int m_foundX = -1, m_foundY = -1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnDeleteName();
  DECLARE_MESSAGE_MAP()
};
// The declared length of the sheet names (-1 when the table cannot be opened).
int SheetNameColumnLength();

// The cover settings: a page of the settings sheet (no record: its own, loaded from and written to
// the settings file) or a dialog on the sheet-index document's record.
class CDCoverProp : public CPPHelp {
 public:
  CDCoverProp(bool asPage, COVERPROP* record, CWnd* owner);
  ~CDCoverProp() override;
  static int GetTownPercent();

  COVERPROP* m_pRecord = nullptr;
  std::unique_ptr<COVERPROP> m_own;
  CWnd* m_pOwner = nullptr;
  CSliderCtrl m_slider;
  int m_lastPos = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnPaint();
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnScreens();
  afx_msg void OnDrawTown();
  afx_msg void OnBack1();
  afx_msg void OnBack2();
  afx_msg void OnGrid();
  afx_msg void OnText();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowRecord();
  void TakeScreens();
  void ShowPercent();
  void ChooseColour(COLORREF& colour, int swatch);
};

// Opens the sheet-index window through its template, or activates the one that is open; its view.
CRppView* OpenSheetIndex(CDocTemplate* tmpl);
