// Graphic spaces in the map view: the dialog that lists the person's spaces and creates, renames,
// deletes, refreshes and chooses them; the view's side (showing a space and selecting its objects,
// storing a drawn outline as a new space, drawing the outline); printing of a chosen space.
#pragma once

#include <functional>

#include <vector>

#include "core/wintypes.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class CDC;
class CKrenoltView;
class CScrObj;
class GRAPHSPACE;

// The person code of the current user (0 when unknown).
int CurrentPersonCode();
// The space being shown or waiting to be shown (the application's one record).
GRAPHSPACE& AppGraphSpace();

class CGraphRegDlg : public CDialog {
 public:
  CGraphRegDlg(CKrenoltView* view, int currentSpace, bool choose);
  ~CGraphRegDlg() override;

  CKrenoltView* m_pView = nullptr;
  int m_nCurrentSpace = 0;
  bool m_bChoose = false;
  int m_nMode = -1;
  int m_nNextNumber = 1;
  int m_nSelNumber = 0, m_nSelType = 0;
  int m_nShape = 0;
  int m_nCriterion = 1;
  int m_nOption = 0;
  int m_nSelected = -1;
  CString m_oldName, m_newName;
  bool m_bSpaceChanged = false;
  bool m_bHasCrit = false;
  bool m_bHasXY = true;
  BYTE m_delObjects = 0;  // DELGRSPOBJ of the base
  std::vector<GRAPHSPACE*> m_spaces;
  CComboBox m_names;
  CProgressCtrl m_progress;

  // Deletes the map objects of the selected space of group 1 (branches) or 2 (nodes) after a
  // question: 1 deleted, 0 not asked for, -1 failed (group 3 deletes nothing: -1).
  int DeleteObjects(int group);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnNew();
  afx_msg void OnDelete();
  afx_msg void OnRename();
  afx_msg void OnShow();
  afx_msg void OnRefresh();
  afx_msg void OnShowArea();
  afx_msg void OnDeleteObjectsMenu();
  afx_msg void OnDeleteCommand(UINT id);
  afx_msg void OnShape();
  afx_msg void OnOption0();
  afx_msg void OnOption1();
  afx_msg void OnCriterion();
  afx_msg void OnPickName();
  afx_msg void OnApply();
  DECLARE_MESSAGE_MAP()

 public:
  void SetMode(int mode);
  void EnableModes();
  void UpdateApplyText();
};

// Runs the dialog and what follows it (a new space drawn or taken, a space shown; with choose, the
// chosen space printed, previewed or exported as print kind 5). The dialog's result.
int ChooseGraphSpace(CKrenoltView* view, bool choose, bool preview, bool exportPages);
// What follows a run of the dialog that ended with result.
int FollowGraphRegDlg(CKrenoltView* view, CGraphRegDlg& dlg, int result, bool choose, bool preview, bool exportPages);
// Copies a space into the view and selects its objects (null: the application's record).
void ApplyGraphSpace(CKrenoltView* view, bool choose, GRAPHSPACE* space);
// Stores the view's outline as a new space and selects inside it; the stored point count or -1.
int SelectInSpacePolygon(CKrenoltView* view);
// Takes an outline object's points as the view's outline and stores it as a new space.
void SelectInsideObj(CKrenoltView* view, CScrObj* obj);
// Selects the document's objects inside an outline of n points (xs, ys from 1, map units); with
// refresh only the current base's and town's objects, and the space's stored list is recomputed.
int SelectObjectsInSpace(CKrenoltView* view, int n, int criterion, double* xs, double* ys, bool refresh);
// Puts a stored space into the view's outline (points times 1000) and shown type.
void LoadSpaceOutline(CKrenoltView* view, const GRAPHSPACE& space);
// Draws the view's outline with a pen of that width and colour. A window that lays out the map in
// its own coordinates (the sheet index) gives the place of a map point in the DC's units.
void DrawSpaceOutline(CKrenoltView* view, CDC* dc, int width, COLORREF colour,
                      const std::function<CPoint(double, double)>& place = nullptr);
// Clears the shown space and the selection.
void ClearGraphSpaceSelection(CKrenoltView* view);
