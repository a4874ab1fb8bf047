// Views that are controls: the window class of the control, its default styles, and the control
// class's own painting.
#include "ui/CTreeCtrl.h"
#include "ui/DocView.h"

// Lets a view be a control: CCtrlView puts the control's class name and styles into the window
// creation and leaves painting to the control, and CTreeView adds a CTreeCtrl object on the same
// window. The second half keeps the item list of a container document, where item and document
// point at each other and both links change together.
IMPLEMENT_DYNAMIC(CCtrlView, CView)
IMPLEMENT_DYNCREATE(CTreeView, CCtrlView)

BEGIN_MESSAGE_MAP(CCtrlView, CView)
ON_WM_PAINT()
END_MESSAGE_MAP()

CCtrlView::CCtrlView(LPCTSTR lpszClass, DWORD dwStyle) : m_strClass(lpszClass), m_dwDefaultStyle(dwStyle) {}

BOOL CCtrlView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = m_strClass;
  cs.style |= m_dwDefaultStyle;
  return CView::PreCreateWindow(cs);
}

void CCtrlView::OnPaint() {
  // The control paints itself.
  Default();
}

CTreeView::CTreeView() : CCtrlView("SysTreeView32", TVS_SHOWSELALWAYS), m_pTree(new CTreeCtrl) {}

CTreeView::~CTreeView() {
  // The handle is borrowed from the view, so it is cleared before the wrapper is deleted.
  m_pTree->m_hWnd = nullptr;
  delete m_pTree;
}

CTreeCtrl& CTreeView::GetTreeCtrl() const {
  // Refreshed at each call, since the window does not exist yet when the constructor makes the
  // wrapper.
  m_pTree->m_hWnd = m_hWnd;
  return *m_pTree;
}

// ---------------------------------------------------------------- container documents

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocItem, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDocument, CDocument)

CDocItem::~CDocItem() {
  if (m_pDocument) m_pDocument->RemoveItem(this);
}

COleDocument::COleDocument() = default;

COleDocument::~COleDocument() {
  COleDocument::DeleteContents();
}

void COleDocument::AddItem(CDocItem* pItem) {
  if (!pItem || pItem->m_pDocument == this) return;
  // An item belongs to one document at a time.
  if (pItem->m_pDocument) pItem->m_pDocument->RemoveItem(pItem);
  m_items.push_back(pItem);
  pItem->m_pDocument = this;
}

void COleDocument::RemoveItem(CDocItem* pItem) {
  if (!pItem) return;
  m_items.erase(std::remove(m_items.begin(), m_items.end(), pItem), m_items.end());
  if (pItem->m_pDocument == this) pItem->m_pDocument = nullptr;
}

// Positions are the index of the item plus one (zero: the end).
POSITION COleDocument::GetStartPosition() const {
  return m_items.empty() ? nullptr : reinterpret_cast<POSITION>((uintptr_t)1);
}

CDocItem* COleDocument::GetNextItem(POSITION& pos) const {
  size_t i = reinterpret_cast<uintptr_t>(pos);
  if (i == 0 || i > m_items.size()) {
    pos = nullptr;
    return nullptr;
  }
  CDocItem* item = m_items[i - 1];
  // With two items, position 1 gives the first and moves to 2; position 2 gives the second and
  // becomes null.
  pos = i < m_items.size() ? reinterpret_cast<POSITION>((uintptr_t)(i + 1)) : nullptr;
  return item;
}

void COleDocument::DeleteContents() {
  // The document owns its items.
  while (!m_items.empty()) {
    CDocItem* item = m_items.back();
    m_items.pop_back();
    // Unlinked first, or the item's destructor would call RemoveItem.
    item->m_pDocument = nullptr;
    delete item;
  }
}

void COleDocument::OnCloseDocument() {
  CDocument::OnCloseDocument();
}
