// The context menus of the scheme view: over an object its own pop-up (selected alone first),
// trimmed by its structural state; over empty space the scheme's pop-up, its structure variant
// trimmed by the network system and the node type's topology and screen form.
#include "ravlet/Commands.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "Texts.h"
#include "trosk/Recordsets.h"
#include "trosk/Viewer.h"
#include "ui/Menu.h"

CPoint CTrosk::s_ptContext{0, 0};

int CTrosk::ContextMenuPosition(const CDrawObj* obj) {
  if (dynamic_cast<const CDrawPrimitiv*>(obj)) return obj->m_bStruct ? 3 : 2;
  if (dynamic_cast<const CDrawPoly*>(obj)) return obj->m_bStruct ? 4 : 1;
  if (dynamic_cast<const CDrawAsu*>(obj)) return 5;
  return 0;
}

std::vector<UINT> CTrosk::StructureMenuRemovals(int system, int topology, int form) {
  if (system == 5 || system == 9) return {ID_RESTORE_STRUCTURE, 17002, 17003};
  std::vector<UINT> out;
  if (!(topology == 2 && (form == 1 || form == 3))) out = {ID_RESTORE_STRUCTURE, 17004};
  if (system == 1)
    out.push_back(17004);
  else
    out.insert(out.end(), {17002, 17003});
  return out;
}

void CTrosk::OnContextMenu(CWnd*, CPoint screen) {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  if (doc->m_nTwoNodeMode) {
    AfxMessageBox("Запущен режим привязки ребра к структуре. Укажите узлы или отмените операцию (ESC).");
    return;
  }
  CPoint client = screen;
  ScreenToClient(&client);
  const CPoint world = ClientToWorld(client);
  CDrawObj* obj = doc->ObjectAt(world, PickSlack());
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
    const bool symbol = obj->GetKind() == 25;
    // An outer structural symbol with inner edges at its connection is offered as plain equipment,
    // without binding.
    auto* structural = dynamic_cast<CDrawPrimitiv*>(obj);
    const bool connected = symbol && structural && obj->m_bStruct && structural->m_nTypeInNode == 1 &&
                           doc->CountEdgesAtNode(structural->m_nAux2) > 0;
    popup = menu.GetSubMenu(connected ? 2 : ContextMenuPosition(obj));
    if (connected && popup) popup->RemoveMenu(17007, MF_BYCOMMAND);
    const bool line = obj->GetKind() == 21 || obj->GetKind() == 31;
    // Binding to the structure is offered only on a structure scheme, for objects not bound yet.
    const bool binding = m_bStructure && !obj->m_bStruct;
    if (popup) {
      // A plain symbol keeps its binding as a node (below): it is the one object that can take it.
      if (symbol && !obj->m_bStruct) {
        popup->RemoveMenu(17005, MF_BYCOMMAND);
        popup->RemoveMenu(15387, MF_BYCOMMAND);
      }
      if (!line || !binding) popup->RemoveMenu(17005, MF_BYCOMMAND);
      if (symbol && !binding) popup->RemoveMenu(17007, MF_BYCOMMAND);
      popup->RemoveMenu(15201, MF_BYCOMMAND);
    }
  } else {
    m_selection.clear();
    Invalidate(FALSE);
    CRavletApp* app = GetRavletApp();
    CDatabNet* net = GetCurDB(4);
    const bool structure = app && app->m_nGedInstr && net && net->isTable("EDGEGED") >= 0 && m_bStructure;
    popup = menu.GetSubMenu(structure ? 10 : 6);
    if (popup && structure) {
      if (!doc->ChamberBorder())
        popup->ModifyMenu(ID_RESTORE_STRUCTURE, MF_BYCOMMAND | MF_STRING, ID_RESTORE_STRUCTURE,
                          RavletText(IDS_DRAW_CHAMBER_BORDER, "Нарисовать границу камеры."));
      const BYTE type = GetTypeNode(doc->m_nNumNode, net);
      for (UINT id : StructureMenuRemovals(trosk::GetSystem(), GetTypeTopo(GetCurDB(3), type), GetTypeScr(GetCurDB(3), type)))
        popup->RemoveMenu(id, MF_BYCOMMAND);
    }
    if (popup) popup->RemoveMenu(15201, MF_BYCOMMAND);
  }
  if (popup) popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd());
  menu.DestroyMenu();
}
