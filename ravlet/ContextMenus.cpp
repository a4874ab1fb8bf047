// The context menus of the scheme view: over an object its own pop-up (selected alone first),
// trimmed by its structural state; over empty space the scheme's pop-up.
#include "ravlet/Commands.h"
#include "ravlet/Resource.h"
#include "ui/Menu.h"

CPoint CTrosk::s_ptContext{0, 0};

int CTrosk::ContextMenuPosition(const CDrawObj* obj) {
  if (dynamic_cast<const CDrawPrimitiv*>(obj)) return obj->m_bStruct ? 3 : 2;
  if (dynamic_cast<const CDrawPoly*>(obj)) return obj->m_bStruct ? 4 : 1;
  if (dynamic_cast<const CDrawAsu*>(obj)) return 5;
  return 0;
}

void CTrosk::OnContextMenu(CWnd*, CPoint screen) {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  CPoint client = screen;
  ScreenToClient(&client);
  const CPoint world = ClientToWorld(client);
  CDrawObj* obj = doc->ObjectAt(world);
  if (obj && obj->GetKind() == 36) return;  // the background picture has no menu
  CMenu menu;
  if (!menu.LoadMenu(IDR_CONTEXT_MENUS)) return;
  CMenu* popup = nullptr;
  if (obj) {
    s_ptContext = world;
    if (!IsSelected(obj)) {
      Select(obj, false);
      UpdateWindow();
    }
    popup = menu.GetSubMenu(ContextMenuPosition(obj));
    const bool symbol = obj->GetKind() == 25;
    const bool line = obj->GetKind() == 21 || obj->GetKind() == 31;
    // Binding to the structure is offered only on a structure scheme, for objects not bound yet.
    const bool binding = m_bStructure && !obj->m_bStruct;
    if (popup) {
      if (symbol && !obj->m_bStruct) {
        popup->RemoveMenu(17005, MF_BYCOMMAND);
        popup->RemoveMenu(17007, MF_BYCOMMAND);
        popup->RemoveMenu(15387, MF_BYCOMMAND);
      }
      if (!line || !binding) popup->RemoveMenu(17005, MF_BYCOMMAND);
      if (symbol && !binding) popup->RemoveMenu(17007, MF_BYCOMMAND);
      popup->RemoveMenu(15201, MF_BYCOMMAND);
    }
  } else {
    m_selection.clear();
    Invalidate(FALSE);
    popup = menu.GetSubMenu(6);
    if (popup) popup->RemoveMenu(15201, MF_BYCOMMAND);
  }
  if (popup) popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd());
  menu.DestroyMenu();
}
