// The consumer editor's splash window: bitmap 5824 of its language library in a pop-up window
// centred over the editor, closed after 750 ms or by the first key or mouse press, which the
// editor then drops. At most one is shown at a time.
#include "ebrasol/Splash.h"

#include "EbrasolText.h"
#include "ebrasol/Resource.h"
#include "res/Templates.h"
#include "ui/CDC.h"
#include "ui/HitTips.h"

namespace {

CESplashWnd* g_current = nullptr;
int g_enabled = 0;
constexpr UINT_PTR kTimer = 1;
constexpr UINT kShownMs = 750;

}  // namespace

BEGIN_MESSAGE_MAP(CESplashWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

void CESplashWnd::EnableSplash(int enable) {
  g_enabled = enable;
}

CESplashWnd* CESplashWnd::Current() {
  return g_current;
}

void CESplashWnd::ShowSplash(CWnd* parent) {
  if (!g_enabled || g_current) return;
  auto* wnd = new CESplashWnd;
  if (!wnd->Create(parent)) {
    delete wnd;
    return;
  }
  wnd->UpdateWindow();
}

BOOL CESplashWnd::SplashFilterMessage(const MSG* msg) {
  if (!g_current || !msg) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      g_current->DestroyWindow();
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CESplashWnd::Create(CWnd* parent) {
  // The picture of the editor's own language library first (numbers repeat along the chain).
  const ulm::res::BinaryResource* picture =
      AfxFindBinaryResource(EbrasolLanguage(), MAKEINTRESOURCE(IDB_EB_SPLASH), RT_BITMAP);
  if (!picture || !m_bitmap.LoadDIBData(picture->data.data(), picture->data.size())) return FALSE;
  const CSize size = m_bitmap.GetBitmapDimension();
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
  return CreateEx(0, cls, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, size.cx, size.cy,
                  parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

int CESplashWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  g_current = this;
  CenterWindow();
  SetTimer(kTimer, kShownMs, nullptr);
  return 0;
}

void CESplashWnd::OnPaint() {
  CPaintDC dc(this);
  CDC memory;
  if (!memory.CreateCompatibleDC(&dc)) return;
  CBitmap* old = memory.SelectObject(&m_bitmap);
  const CSize size = m_bitmap.GetBitmapDimension();
  dc.BitBlt(0, 0, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);
}

void CESplashWnd::OnTimer(UINT_PTR) {
  DestroyWindow();
}

void CESplashWnd::PostNcDestroy() {
  if (g_current == this) g_current = nullptr;
  delete this;
}
