/*
 * Keeps an embedded object as raw bytes plus an extent, and moves both between an archive and
 * memory. Serialize writes and reads one layout, so its two branches must change together. A
 * document given to the constructor takes the item in, and Delete takes it out again. The
 * notification handlers do nothing.
 */
#include <algorithm>

#include "ui/OleClientItem.h"

IMPLEMENT_SERIAL(COleClientItem, CDocItem, 0)

COleClientItem::COleClientItem(COleDocument* pContainerDoc) {
  if (pContainerDoc) pContainerDoc->AddItem(this);
}

COleClientItem::~COleClientItem() = default;

void COleClientItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<unsigned int>(m_data.size());
    if (!m_data.empty()) ar.Write(m_data.data(), UINT(m_data.size()));
    ar << static_cast<int>(m_extent.cx) << static_cast<int>(m_extent.cy);
  } else {
    unsigned int count = 0;
    ar >> count;
    // Read in steps: a count past the archive's end fails at the end, not in one huge allocation.
    m_data.clear();
    while (m_data.size() < count) {
      const size_t step = std::min<size_t>(count - m_data.size(), 65536);
      const size_t at = m_data.size();
      m_data.resize(at + step);
      // A short read drops the partial bytes before throwing, so the item counts as empty and not
      // as holding half an object.
      if (ar.Read(m_data.data() + at, UINT(step)) != step) {
        m_data.clear();
        AfxThrowArchiveException(CArchiveException::endOfFile);
      }
    }
    int cx = 0, cy = 0;
    ar >> cx >> cy;
    m_extent = {cx, cy};
  }
}

BOOL COleClientItem::GetExtent(SIZE* pSize) const {
  // An extent of 0 by 0 means unknown; with one zero side, such as 0 by 500, it is still returned.
  if (!pSize || (m_extent.cx == 0 && m_extent.cy == 0)) return FALSE;
  *pSize = m_extent;
  return TRUE;
}

BOOL COleClientItem::CreateCloneFrom(const COleClientItem* pSrc) {
  if (!pSrc || pSrc->m_data.empty()) return FALSE;
  m_data = pSrc->m_data;
  m_extent = pSrc->m_extent;
  return TRUE;
}

void COleClientItem::Release(int) {}

void COleClientItem::Close(int) {}

void COleClientItem::Delete(BOOL bAutoDelete) {
  Release();
  if (m_pDocument) m_pDocument->RemoveItem(this);
  // Nothing may touch the item after this.
  if (bAutoDelete) delete this;
}

void COleClientItem::OnChange(int, DWORD) {}
void COleClientItem::OnGetItemPosition(CRect&) {}
BOOL COleClientItem::OnChangeItemPosition(const CRect&) {
  return FALSE;
}
void COleClientItem::OnActivate() {}
void COleClientItem::OnDeactivateUI(BOOL) {}
