// The least client item of a linked or embedded object: there is no embedding server here, so an
// item keeps the bytes of its object as an archive gave them, with its extent, and is never active.
// Containers read, copy, store and delete such items as they are.
#pragma once

#include <vector>

#include "core/CArchive.h"
#include "ui/DocView.h"

class ULM_EXPORT COleClientItem : public CDocItem {
  DECLARE_SERIAL(COleClientItem)
 public:
  enum ItemState { emptyState = 0, loadedState = 1, openState = 2, activeState = 3, activeUIState = 4 };
  enum Notification {
    OLE_CHANGED = 0,
    OLE_SAVED = 1,
    OLE_CLOSED = 2,
    OLE_RENAMED = 3,
    OLE_CHANGED_STATE = 4,
    OLE_CHANGED_ASPECT = 5
  };
  enum CloseOption { OLECLOSE_SAVEIFDIRTY = 0, OLECLOSE_NOSAVE = 1, OLECLOSE_PROMPTSAVE = 2 };

  explicit COleClientItem(COleDocument* pContainerDoc = nullptr);
  ~COleClientItem() override;

  // The object's bytes and extent: a 32-bit count, the bytes, then cx and cy.
  void Serialize(CArchive& ar) override;
  // loadedState once the item holds an object, else emptyState; never active.
  UINT GetItemState() const { return m_data.empty() ? emptyState : loadedState; }
  // The extent in 0.01 mm; false while it is not known.
  BOOL GetExtent(SIZE* pSize) const;
  void SetExtent(const SIZE& size) { m_extent = size; }
  // Copies another item's object; false when that item is empty.
  BOOL CreateCloneFrom(const COleClientItem* pSrc);
  // Lets the object go (nothing runs it here).
  void Release(int closeOption = OLECLOSE_NOSAVE);
  void Close(int closeOption = OLECLOSE_SAVEIFDIRTY);
  // Takes the item out of its document; with bAutoDelete it is freed as well.
  void Delete(BOOL bAutoDelete = TRUE);
  // An item that is never active has no rectangles to be told of.
  BOOL SetItemRects() { return FALSE; }

  virtual void OnChange(int nCode, DWORD dwParam);
  virtual void OnGetItemPosition(CRect& rPosition);
  virtual BOOL OnChangeItemPosition(const CRect& rectPos);
  virtual void OnActivate();
  virtual void OnDeactivateUI(BOOL bUndoable);

  std::vector<BYTE> m_data;
  SIZE m_extent{0, 0};
};
