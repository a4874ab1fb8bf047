// The placement of imported objects: the non-modal dialog that edits the second-stage transform and
// sends every change to its owner (message WM_IMPORT_PARAMS), the reference points clicked on the
// map, and their drawing.
#pragma once

#include "kulvent/EditCtrls.h"
#include "krenolt/ImportParams.h"
#include "ui/CDialog.h"

class CKrenoltView;
class CDC;

// The placement's notification: WPARAM the dialog's exchange record, LPARAM 0.
#define WM_IMPORT_PARAMS 0x824D

class CDImport : public CDialog, public IMPORTPARAMS {
 public:
  // A copy of the record, sent to `owner`.
  CDImport(CWnd* owner, const IMPORTPARAMS& record);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // Stores the second stage, shows it and sends a preview.
  void SetTransform(double cxx, double cyy, double ax, double ay, double angl);
  // Reads the edits; true when a value changed.
  bool ReadEdits();
  // Scales (one for both axes) and shifts that fit the extent into x1..x2, y1..y2, no rotation.
  void FitRect(double x1, double x2, double y1, double y2);
  // Writes the placement: the second stage to IMPPAR_DBFMDB, both stages composed to IMPPAR_MIFMDB
  // and IMPPAR_MIFDBF; returns the composition.
  IMPORTPARAMS SaveParams();
  LRESULT Send();

  CWnd* m_pOwnerWnd;
  CEditReal m_edits[5];
  // The text each edit shows for its field: an edit still showing it leaves the field exact (the
  // edits show five decimals of it).
  CString m_shown[5];

 protected:
  afx_msg void OnEditKillFocus(UINT id);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnIdentity();
  afx_msg void OnFitSheets();
  afx_msg void OnFitCover();
  afx_msg void OnRefPoints();
  afx_msg void OnPreview();
  afx_msg void OnSaveParams();
  DECLARE_MESSAGE_MAP()
};

// A reference point of the placement at world (x, y): 0 without an import, 1 while collecting, 2
// when the fourth point completed the set (the dialog then gets the transform).
int AddImportRefPoint(double x, double y);
// A left click of a map view while reference points are collected; true when it was taken.
bool ImportRefPointClick(CKrenoltView* view, CPoint client);
// The imported objects and the reference points over the map, while the placement runs.
void DrawImportedObjects(CKrenoltView* view, CDC* dc);
// Shows the placement dialog for the import's record, owned by `owner`.
CDImport* ShowImportDialog(CWnd* owner);
