// The base of the property pages of map objects: the list of the drawing types that fit the edited
// object, the combo of the levels of the chosen type that the map shows, and the memory of the
// last level per kind and type; and the list box that offers the types.
#pragma once

#include "core/CList.h"
#include "tolvar/PPHelp.h"
#include "ui/Controls.h"

class CKrenoltDoc;
class CKrenoltView;
struct LEVELS;

// The types of one object kind, each entry's data the position of its record in the kind's cache.
class ULM_EXPORT CListCorresp : public CListBox {
 public:
  CListCorresp();
  int SetVidobj(int kind);
  int GetVidobj() const { return m_nVidobj; }
  // Records in the cache of the list's kind (0 for kinds without types).
  int GetTypeCount() const;
  // The record an entry's data stands for (null for kinds without types).
  LEVELS* GetItemCorresp(POSITION pos) const;
  virtual CString GetEntryText(int index);
  // Each entry: a sample of the type drawn by the map's own drawing, then its name in the font of
  // the type's labels.
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

  bool m_bAlterMashText = false;
  bool m_bPictures = true;
  int m_nItemHeight = 20, m_nPictSize = 20, m_nFontSize = 0;
  // The largest node figure of the types drawn by size, for the scale of node samples.
  int m_nMaxFigure = 1;
  double m_dMargin = 2.0;
  double m_dSampleSize = 18.0;
  int m_nVidobj = -1;

 private:
  // Draws the sample of a type record centred on a point of the list's context; false without one.
  bool DrawSample(CDC* dc, LEVELS* rec, CPoint centre);
  int m_nExtent = 0;
};

class ULM_EXPORT CGraphObjProp : public CPPHelp {
 public:
  explicit CGraphObjProp(UINT nIDTemplate, UINT nIDCaption = 0);

  virtual bool IsNew() { return m_nMode == 1; }
  virtual bool ResetTypeWhenNew() { return true; }
  virtual void UpdateLevels() { FillLevelCombo(); }
  virtual bool HasLevelCheck() { return true; }
  virtual bool CheckTypeLevels();
  virtual int FillTypeList(bool refill);
  virtual bool TakeSelectedType(int);
  virtual int FillLevelCombo();
  virtual bool InitTypeControls();
  virtual bool IsSuitableType(const LEVELS* rec);

  void DoDataExchange(CDataExchange* pDX) override;

  int GetVidobj() const { return m_listTypes.GetVidobj(); }
  int SetVidobj(int kind) { return m_listTypes.SetVidobj(kind); }
  int GetType() const { return m_nType; }
  int SetType(int type);
  int GetObjNum() const { return m_nObjNum; }
  int SetObjNum(int num);
  bool GetLevelCheck() const { return m_bLevelCheck != 0; }
  bool SetLevelCheck(bool on);
  void SetControlIds(int listId, int comboId, int staticId);
  POSITION GetSelectedTypePos();
  void EnsureLevel(const LEVELS* levels);
  void ShowLevelControls(bool show);
  int CountLevels(const LEVELS* rec) const;
  int DecideLevel(CGraphObjProp* other);
  void SaveLevelChoice();
  BOOL CheckOnKillActive();
  void RefillTypes();
  bool AddRegionPrefix(CString& text, const LEVELS* rec) const;
  void SetListOption(bool on) { m_listTypes.m_bAlterMashText = on; }
  // Whether the document shows a level (every level without a document).
  bool IsLevelShown(int level) const;

  int m_nMode = -1;
  int m_nTypeReg = -1;
  int m_nType = -1;
  int m_nLevel = -1;
  CString m_strTypeName;
  bool m_bEndIfNoTypes = true;
  int m_nListId = -1, m_nComboId = -1, m_nStaticId = -1;
  int m_nObjNum = 0;
  BOOL m_bLevelCheck = FALSE;
  CKrenoltDoc* m_pDoc = nullptr;
  CKrenoltView* m_pView = nullptr;
  CListCorresp m_listTypes;
  bool m_bInteractive = true;
  BOOL m_bAllLevels = FALSE;
  BOOL m_bLocalTypes = TRUE;
  BOOL m_bAnyTextKind = FALSE;
  CComboBox m_comboLevels;
  CStatic m_staticLevels;
  CButton m_checkLevel;

 protected:
  // Ends the sheet the page is in (or the page alone) with Cancel.
  void EndSheetCancel();
};
