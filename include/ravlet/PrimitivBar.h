// The symbol palettes of the scheme editor: for every scheme type a floating tool bar of all its
// symbols and one of its structure symbols only. A button's click makes its symbol the current
// symbol of the type, which the symbol tool places.
#pragma once

#include <vector>

#include "ui/DocView.h"

class CMainFrame;
class CTroskDoc;

// The palettes' control id and the command of their first button (the n-th button has 15700 + n).
#define ID_PRIMITIV_BAR 15400
#define ID_PRIMITIV_FIRST 15700
#define ID_PRIMITIV_LAST 15800

class ULM_EXPORT CPrimitivBar : public CToolBar {
 public:
  static constexpr int kMaxSymbols = 1000;
  // Buttons beyond the commands the frame handles (15700 to 15800) are left out.
  static constexpr int kMaxButtons = ID_PRIMITIV_LAST - ID_PRIMITIV_FIRST + 1;

  CString m_strCaption;  // the type's name and one blank
  int m_nSxem = 0;       // the scheme type
  BOOL m_bMaySwitch = FALSE, m_bMayEdge = FALSE, m_bMayPGroup = FALSE;
  int m_nShow = 1;          // the wish: 1 hidden, 2 shown
  std::vector<int> m_numfigs;  // the symbol of each button
  int m_nButtons = 0;       // 0: no symbols of the variant, no window
  bool m_bPainted = false;  // it has been on screen
  int m_nVariant = 0;       // 0 all symbols of the type, 1 structure symbols only
  int m_nColumns = 2;       // buttons per row
  int m_nNumber = 0;        // its number among the palettes made as windows (ini section), 0 none

  // The type's symbols of the variant from the city base's list; false when it has none.
  bool Fill();
  // The floating window of number n, in its place from the settings file, hidden.
  bool CreatePalette(CMainFrame* frame, int number);
  // The button and image sizes from the editor's button settings.
  void ApplySizes();
  // The palette's section of the settings file rewritten from its state.
  void SaveState() const;
  // The section name "Primitiv-Bar<n>".
  static CString Section(int number);
  // The symbol under a point of the bar, or 0.
  int SymbolAt(CPoint point) const;
  // The current symbol of the palette's type and variant.
  int Current() const;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

// Every scheme type's palettes made with the main frame; 1.
ULM_EXPORT int CreatePrimitivBars(CMainFrame* frame);
// The palettes that have been on screen write their sections (the frame's close).
ULM_EXPORT void SavePrimitivBars();
// Shows the palettes of the document's type and structure-input mode and hides the others; with
// setWish (the child frame's activation) each palette also keeps the wish.
ULM_EXPORT void ShowPrimitivBars(CFrameWnd* frame, CTroskDoc* doc, bool setWish);
// The palettes resized after the button settings changed.
ULM_EXPORT void ResizePrimitivBars();
