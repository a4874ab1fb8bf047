// Views that are controls: the window class of the control, its default styles, and the control
// class's own painting.
#include "ui/CTreeCtrl.h"
#include "ui/DocView.h"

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
  m_pTree->m_hWnd = nullptr;
  delete m_pTree;
}

CTreeCtrl& CTreeView::GetTreeCtrl() const {
  m_pTree->m_hWnd = m_hWnd;
  return *m_pTree;
}
