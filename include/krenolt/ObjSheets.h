// The property sheets of icons, texts, contours and the legend (the line sheet is with the branch
// page). Each owns its pages and, while it runs, keeps the object page and the drawing settings
// page of one object in step: type, type name and text.
#pragma once

#include "krenolt/BranchPage.h"
#include "krenolt/ObjPages.h"
#include "krenolt/UstPages.h"

class CKrenoltDoc;
class CScrObj;

// Whether a map object may take the type and level chosen on its sheet: not when the new level lies
// on another base than the old one (message 24269). changes tells whether it takes them; unchanged
// when either level has no base.
ULM_EXPORT bool MayTakeTypeLevel(const CScrObj* obj, int type, int level, bool* changes);

// The icon page and, with icon names, the name page and the label settings page (shown only while
// the chosen icon type has a name type).
class ULM_EXPORT CSheetPrim : public CPropertySheet {
 public:
  CSheetPrim(const char* title, CWnd* parent = nullptr, UINT startPage = 0);
  BOOL ContinueModal() override;
  CParPrim m_prim;
  CParText m_name;
  CUstText m_ustText;
};

// The text page of a kind (the free-text page for kind 2) and the label settings page.
class ULM_EXPORT CSheetText : public CPropertySheet {
 public:
  CSheetText(const char* title, int kind, int level, CWnd* parent = nullptr, UINT startPage = 0);
  BOOL OnInitDialog() override;
  BOOL ContinueModal() override;
  CUstText m_ustText;
  CParText m_text;
  CParTextV2 m_freeText;
  int m_nKind;
  UINT m_nStartPage;
  CParTextBase* m_pPage;
};

class ULM_EXPORT CSheetContour : public CPropertySheet {
 public:
  CSheetContour(const char* title, CWnd* parent = nullptr, UINT startPage = 0);
  BOOL ContinueModal() override;
  CParContour m_contour;
};

// The legend: a page of drawing types for each of the kinds 3, 0, 1, 4, 7, 2 that has any.
class ULM_EXPORT CSheetLegend : public CPropertySheet {
 public:
  CSheetLegend(CWnd* parent, CKrenoltDoc* doc, UINT startPage = 0);
  // Adds the pages whose kind has types; the number added.
  int AddLegendPages();
  BOOL ContinueModal() override;
  CPPLegend m_pages[6];
  int m_nLastActive = -1;
  BOOL m_bLocal = FALSE, m_bAllLevels = TRUE;
};
