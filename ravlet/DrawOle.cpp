// Linked or embedded objects of a scheme: the drawing object and the item it owns.
#include "ravlet/Ravlet.h"

IMPLEMENT_SERIAL(CDrawOleObj, CDrawObj, 0)
IMPLEMENT_SERIAL(CDrawItem, COleClientItem, 0)

namespace {

int MulDivOle(int a, int b, int c) {
  return c == 0 ? 0 : int((long long)a * b / c);
}

}  // namespace

CDrawOleObj::CDrawOleObj() = default;

CDrawOleObj::CDrawOleObj(const CRect& position) : CDrawObj(position) {}

CDrawOleObj::~CDrawOleObj() {
  if (m_pItem) {
    m_pItem->Release(COleClientItem::OLECLOSE_NOSAVE);
    m_pItem->m_pOwner = nullptr;
    m_pItem->Delete(TRUE);
    m_pItem = nullptr;
  }
}

void CDrawOleObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << int(m_rcPos.left) << int(m_rcPos.top) << int(m_rcPos.right) << int(m_rcPos.bottom) << m_nIdObj;
    ar << int(m_sizeExtent.cx) << int(m_sizeExtent.cy);
    ar.WriteObject(m_pItem);
  } else {
    int l = 0, t = 0, r = 0, b = 0, cx = 0, cy = 0;
    ar >> l >> t >> r >> b >> m_nIdObj;
    m_rcPos = CRect(l, t, r, b);
    // Read into a document, it takes the document's next number as every drawing object does.
    if (auto* doc = dynamic_cast<CTroskDoc*>(ar.m_pDocument)) {
      m_pDoc = doc;
      m_bStored = 0;
      m_nIdObj = ++doc->m_nLastIdObj;
    }
    ar >> cx >> cy;
    m_sizeExtent = {cx, cy};
    m_pItem = static_cast<CDrawItem*>(ar.ReadObject(RUNTIME_CLASS(CDrawItem)));
    if (m_pItem) {
      m_pItem->m_pOwner = this;
      // The item joins the document's items, as one made in it does.
      if (m_pDoc) m_pDoc->AddItem(m_pItem);
    }
  }
}

CDrawObj* CDrawOleObj::Clone(CTroskDoc* doc) const {
  CWaitCursor wait;
  auto* copy = new CDrawOleObj(m_rcPos);
  // Every common field, as the other kinds' copies take them: an undo record's copy is the object
  // as it was, and the object made again from it is that object.
  static_cast<CDrawObj&>(*copy) = *this;
  copy->m_pDoc = nullptr;
  // The item is one of the given document's items; a copy made for no document (an undo record's)
  // is no part of any.
  auto* item = new CDrawItem(doc, copy);
  if (!m_pItem || !item->CreateCloneFrom(m_pItem)) {
    // The copy of the item cannot be made: nothing is left of the new object.
    item->m_pOwner = nullptr;
    item->Delete(TRUE);
    delete copy;
    AfxThrowMemoryException();
  }
  copy->m_pItem = item;
  copy->m_sizeExtent = m_sizeExtent;
  if (doc) doc->Add(copy);
  return copy;
}

void CDrawOleObj::Remove() {
  if (m_pItem) {
    m_pItem->m_pOwner = nullptr;
    m_pItem->Delete(TRUE);
    m_pItem = nullptr;
  }
  if (m_pDoc) m_pDoc->Remove(this);
}

CDrawItem::CDrawItem(CTroskDoc* container, CDrawOleObj* owner) : COleClientItem(container), m_pOwner(owner) {}

CDrawItem::~CDrawItem() {
  if (m_pOwner) m_pOwner->m_pItem = nullptr;
}

BOOL CDrawItem::RefreshExtent() {
  SIZE size{0, 0};
  if (!m_pOwner || !GetExtent(&size)) return FALSE;
  const SIZE old = m_pOwner->m_sizeExtent;
  if (size.cx == old.cx && size.cy == old.cy) return FALSE;
  CRect& r = m_pOwner->m_rcPos;
  if (old.cx == 0 && old.cy == 0) {
    r.right = r.left + MulDivOle(size.cx, 10, 254);
    r.bottom = r.top - MulDivOle(size.cy, 10, 254);
  } else if (GetItemState() != activeState && GetItemState() != activeUIState) {
    r.right = r.left + MulDivOle(r.right - r.left, size.cx, old.cx);
    r.bottom = r.top + MulDivOle(r.bottom - r.top, size.cy, old.cy);
  }
  m_pOwner->m_sizeExtent = size;
  return TRUE;
}

void CDrawItem::OnChange(int nCode, DWORD dwParam) {
  COleClientItem::OnChange(nCode, dwParam);
  if (nCode == OLE_CHANGED) RefreshExtent();
}
