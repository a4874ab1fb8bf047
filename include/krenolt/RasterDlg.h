// The dialogs of raster backgrounds: the placement of a scanned sheet by two pairs of guide lines
// moved over the picture, and the history of the placements kept in the table rasterb.
#pragma once

#include <map>
#include <memory>

#include "krenolt/RasterB.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class CPicture;

class CDRaster : public CDialog, public RASTERINFO {
 public:
  // The caller fills the source (database, scales, the sheet's rectangle in XN..YK, the holder,
  // the screen's DPI) and after IDOK reads RBID, BMPFILE and the guides.
  CDRaster(CWnd* parent, const RASTERINFO& source);
  ~CDRaster() override;
  // Loads a picture (asks for the file when path is empty) with an initial guide rectangle or
  // none; true when one was loaded. On failure the dialog ends with IDCANCEL when endOnFailure.
  bool LoadPicture(bool endOnFailure, const CString& path, const CRect* guides);
  CPicture* Picture() const;

  CWnd* m_pParent = nullptr;
  bool m_bOwnHolder = false;
  std::unique_ptr<CPicture> m_ownPicture;
  double m_aspect = 1.0;
  CSize m_range{1000, 1000};
  CSize m_picSize{0, 0};  // hundredths of a millimetre
  CRect m_frameWnd{0, 0, 0, 0}, m_frame{0, 0, 0, 0}, m_fitted{0, 0, 0, 0};
  CRect m_initGuides{0, 0, 0, 0};
  bool m_bInitGuides = false;
  // The guide lines in dialog coordinates: first and second vertical, first and second horizontal.
  int m_x1 = -1, m_x2 = -1, m_y1 = -1, m_y2 = -1;
  bool m_bX2Inside = true, m_bY2Inside = true;
  CSliderCtrl m_slX1, m_slX2, m_slY1, m_slY2;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnRepaint();
  afx_msg void OnKeepAspect();
  afx_msg void OnChoosePicture();
  afx_msg void OnHistory();
  DECLARE_MESSAGE_MAP()

 public:
  void Layout(bool initial);
  // A guide's slider moved (or was brought back): the guides follow, the frame is repainted.
  void GuideMoved(int sliderId);
  void UpdateGuideLines();
  void SetSlidersFromGuides();
};

class CDRasterHistory : public CDialog {
 public:
  CDRasterHistory(CWnd* parent, RASTERINFO* placement);
  ~CDRasterHistory() override;
  // Fills the list from the table; the number of rows listed, -1 when the table cannot be opened.
  int Fill();

  int m_goToRegion = 0;
  std::map<int, RASTERB> m_rows;
  RASTERINFO* m_info = nullptr;
  int m_widths[9] = {0};
  std::unique_ptr<CPicture> m_preview;
  CListCtrl m_list;
  CString m_lastPreview;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnItemChanged(NMHDR* hdr, LRESULT* result);
  afx_msg void OnDblClk(NMHDR* hdr, LRESULT* result);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDelete();
  afx_msg void OnShowPreview();
  afx_msg void OnSheetOnly();
  DECLARE_MESSAGE_MAP()

 public:
  void Layout();
  void Preview();
  int Selected() const;
};

// The list of placements the history shows for a square range: the row's estimated extent on the
// map meets the sheet (rectangles with exclusive right and upper edges).
bool RasterMeetsSheet(const RASTERB& r, const CRect& squares, int sizx, int sizy);
