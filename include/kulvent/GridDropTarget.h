// The grid's drop target: drags over the grid's window reach the grid's own drop handlers.
#pragma once

#include "kulvent/GridCtrl.h"
#include "ui/DragDrop.h"

class ULM_EXPORT CGridDropTarget : public COleDropTarget {
 public:
  CGridDropTarget();
  ~CGridDropTarget() override;

  CGridCtrl* m_pGridCtrl = nullptr;
  int m_bRegistered = 0;

  // FALSE when already registered or without a grid.
  BOOL Register(CGridCtrl* pGridCtrl);
  void Revoke();
  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
  void OnDragLeave(CWnd* pWnd) override;
  DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;
};
