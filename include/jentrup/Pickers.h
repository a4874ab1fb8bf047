// Owner-drawn lists whose items are type codes drawn as legend samples, and the page that picks
// the object code of a drawing line for a scheme type and place.
#pragma once

#include "core/CArray.h"
#include "ui/CPropertySheet.h"
#include "ui/Controls.h"

class ULM_EXPORT CODListBox : public CListBox {
 public:
  CODListBox();
  ~CODListBox() override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  // Adds an item showing the type code; its index.
  int AddItem(int code);
  int m_nItemHeight;
};

class ULM_EXPORT CODComboBox : public CComboBox {
 public:
  CODComboBox();
  ~CODComboBox() override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  int AddItem(int code);
  int m_nItemHeight;
};

// Draws each item with the frame convention of the pickers: the background colour of the previews,
// a black frame around the selected item; the sample itself comes from the derived list.
class ULM_EXPORT CSampleListBox : public CODListBox {
 public:
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  virtual void DrawSample(CDC* dc, const CRect& r, DWORD_PTR data) = 0;
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  // The index of the item that DrawSample is drawing (-1 outside a draw request).
  int m_nDrawnItem = -1;
  DECLARE_MESSAGE_MAP()
};

class ULM_EXPORT CLineTypeListBox : public CSampleListBox {
 public:
  CLineTypeListBox();
  // The line type each item was offered under (the object codes may share one).
  CArray<BYTE, BYTE> m_lineTypes;

 protected:
  void DrawSample(CDC* dc, const CRect& r, DWORD_PTR data) override;
};

class ULM_EXPORT CSelLineDialog : public CPropertyPage {
  DECLARE_DYNCREATE(CSelLineDialog)
 public:
  CSelLineDialog();
  ~CSelLineDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  BYTE m_nClose;
  BYTE m_nTypTrosk;
  BYTE m_nPlace;
  BYTE m_nCode;
  CLineTypeListBox m_list;

 protected:
  afx_msg void OnSelchangeList();
  DECLARE_MESSAGE_MAP()
};

// The label types of one object kind, each drawn as its name in its own font and colour.
class ULM_EXPORT CLabelTypeListBox : public CSampleListBox {
 protected:
  void DrawSample(CDC* dc, const CRect& r, DWORD_PTR data) override;
};

// The page that picks the label type of one object kind, in the order of use.
class ULM_EXPORT CSelNameDialog : public CPropertyPage {
  DECLARE_DYNCREATE(CSelNameDialog)
 public:
  CSelNameDialog();
  ~CSelNameDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  BYTE m_nTypNam;  // in: the type to select; out: the type chosen
  BYTE m_nVidObj;  // the object kind whose label types are listed
  CLabelTypeListBox m_list;

 protected:
  afx_msg void OnSelchangeList();
  DECLARE_MESSAGE_MAP()
};
