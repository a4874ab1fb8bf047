// The equipment passport command of the scheme view: the selected symbol's passport opened through
// the passport library's command record (the node, the object's name and its equipment kind).
#include "BoundWriter.h"
#include "oradsy/InpCom.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/Commands.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"
#include "trosk/Recordsets.h"
#include "trosk/Viewer.h"

namespace {

bool PassportsOn() {
  int desequip = 0;
  GetKeyValue(-1, "GENGEN", "DESEQUIP", 0, desequip);
  return desequip != 0;
}

}  // namespace

bool CTrosk::IsPassportKind(BYTE whatEq) {
  if (whatEq == 1 || whatEq == 10 || whatEq == 80) return true;
  CRavletApp* app = GetRavletApp();
  if (!app || !app->m_pDesequip || !app->m_pDesequip->GetInfo(whatEq)) return false;
  CString table = app->m_pDesequip->m_DATANAME;
  table.Trim();
  return !table.IsEmpty();
}

void CTrosk::FillPassportCommand(CInpCom& command, const CDrawPrimitiv& symbol, bool keep255) const {
  CTroskDoc* doc = GetDocument();
  command.DbNet = GetCurDB(4);
  command.DbCity = GetCurDB(3);
  command.DbMain = GetCurDB(6);
  command.DbMeta = GetCurDB(0);
  command.DbTownNames = GetCurDB(1);
  command.GenPath = GetGenPath();
  command.NameNumNode = doc->m_strObjName;
  command.VidObj = BYTE(doc->m_nVidObj);
  command.NumNode = doc->m_nNumNode;
  CEquipInfo info;
  trosk::PrimitivArray().Get(symbol.m_nNumFig, &info);
  const bool column = TableHasColumn(GetCurDB(3), "EQUIP", "CODTECH");
  command.UseCodTech = column;
  command.CodTech = column || keep255 ? info.CODTECH : 0;
  if (!keep255 && command.CodTech == 255) command.CodTech = 0;
  command.NamObj = symbol.m_strName;
  command.WhatEq = symbol.m_prim.nWhatEq;
}

void CTrosk::OnEquipDescription() {
  CTroskDoc* doc = GetDocument();
  CDrawPrimitiv* symbol = SingleSelectedSymbol();
  if (!doc || !symbol) return;
  const CString name = symbol->m_strName;
  // Only a stored symbol has a row its passport can be kept under.
  if (!symbol->m_bStored) {
    CString ask;
    ask.Format(RavletText(IDS_NOT_STORED, "Элемент <%s> не занесен в базу.\nДля занесения необходимо "
                                               "запомнить рисунок.\n\nЗапомнить?"),
               name.GetString());
    if (AfxMessageBox(ask, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (!doc->SaveTrosk()) return;
    doc->SetModifiedFlag(FALSE);
  }
  CInpCom command;
  FillPassportCommand(command, *symbol, false);
  command.CallInpPasp();
}

void CTrosk::OnUpdateEquipDescription(CCmdUI* cmd) {
  CDrawPrimitiv* symbol = SingleSelectedSymbol();
  CString name = symbol ? symbol->m_strName : CString();
  name.TrimLeft();
  cmd->Enable(PassportsOn() && symbol && IsPassportKind(symbol->m_prim.nWhatEq) && !name.IsEmpty());
}
