// The equipment passport commands of the scheme view: the selected symbol's passport, or that of
// equipment drawn on the scheme whose passport is not entered yet, opened through the passport
// library's command record (the node, the object's name and its equipment kind).
#include "BoundWriter.h"
#include "oradsy/InpCom.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/Commands.h"
#include "ravlet/Resource.h"
#include "ravlet/SmallDialogs.h"
#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"
#include "Texts.h"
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

bool CTrosk::StoreSymbolForPassport(const CDrawPrimitiv& symbol) {
  CTroskDoc* doc = GetDocument();
  if (!doc) return false;
  // Only a stored symbol has a row its passport can be kept under.
  if (symbol.m_bStored) return true;
  CString ask;
  ask.Format(RavletText(IDS_NOT_STORED, "Элемент <%s> не занесен в базу.\nДля занесения необходимо "
                                             "запомнить рисунок.\n\nЗапомнить?"),
             symbol.m_strName.GetString());
  if (AfxMessageBox(ask, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  // The save command, not the rows alone: a scheme it leaves saved has its background picture
  // in the raster folder too.
  doc->OnFileSave();
  return !doc->IsModified();
}

void CTrosk::OnEquipDescription() {
  CTroskDoc* doc = GetDocument();
  CDrawPrimitiv* symbol = SingleSelectedSymbol();
  if (!doc || !symbol || !StoreSymbolForPassport(*symbol)) return;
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

namespace {

// A passport-capable kind of equipment of the description table: its kind, name and passport table.
struct PassportKind {
  BYTE whatEq;
  CString name;
  CString table;
};

// A message of the command, with the kind's name in place of its %s where it has one.
void Inform(UINT id, const char* fallback, const CString* kind = nullptr) {
  CString text = RavletText(id, fallback);
  if (kind) text.Format(CString(text).GetString(), kind->GetString());
  AfxMessageBox(text, MB_ICONINFORMATION);
}

}  // namespace

bool CTrosk::ChooseUnpassportedEquip(CInpCom& command) {
  CTroskDoc* doc = GetDocument();
  if (!doc) return false;
  if (doc->IsModified()) {
    Inform(IDS_SAVE_SCHEME_FIRST, "Необходимо записать схему");
    return false;
  }
  std::vector<CDrawPrimitiv*> symbols;
  for (CDrawObj* o : doc->m_objects)
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(o)) symbols.push_back(p);
  const auto drawn = [&](BYTE whatEq) {
    for (const CDrawPrimitiv* p : symbols)
      if (p->m_prim.nWhatEq == whatEq) return true;
    return false;
  };
  // The kinds with a passport table, read afresh from the city base.
  CDesequip desequip(GetCurDB(3));
  if (!desequip.Init() || desequip.m_cache.empty()) {
    Inform(IDS_DESEQUIP_EMPTY, "Список типов паспортизированного оборудования пуст");
    return false;
  }
  std::vector<PassportKind> kinds;
  for (const CDesequip::Row& r : desequip.m_cache) {
    CString table = r.DATANAME;
    table.Trim();
    if (!table.IsEmpty() && drawn(r.WHATEQ)) kinds.push_back({r.WHATEQ, r.NAMWHAT, table});
  }
  if (kinds.empty()) {
    Inform(IDS_NO_UNPASSPORTED, "На схеме нет непаспортизированного оборудования");
    return false;
  }
  size_t chosen = 0;
  if (kinds.size() > 1) {
    std::vector<CString> names;
    for (const PassportKind& k : kinds) names.push_back(k.name);
    CEquipTypeChoiceDlg dlg(&names, this);
    if (dlg.DoModal() != IDOK || dlg.m_nChoice < 0) return false;
    chosen = size_t(dlg.m_nChoice);
  }
  const PassportKind& kind = kinds[chosen];
  CString table = kind.whatEq == 1 ? CString("VALVE") : kind.whatEq == 10 ? CString("PUMP") : kind.table;
  // The passport table's name comes from a classifier row: only a plain name of a table of the
  // network base is read.
  CDatabNet* net = GetCurDB(4);
  std::vector<CString> names;
  if (net && ravlet::IsPlainIdentifier(table) && net->isTable(table) >= 0) {
    CUniEquip rows(net, table);
    rows.m_strTable = "[" + table + "]";
    // The rows of this scheme's object: a node, a branch and a consumer of one number keep their
    // equipment apart by its kind, as the save writes it.
    rows.m_strFilter.Format("NUMNODE=%ld AND INPUT=0", doc->m_nNumNode);
    if (TableHasColumn(net, table, "VIDOBJ")) rows.m_strFilter.AppendFormat(" AND VIDOBJ=%d", doc->m_nVidObj);
    if (rows.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE) == 1) {
      for (; !rows.IsEOF(); rows.MoveNext()) {
        CString name = rows.m_NAMOBJ;
        name.Trim();
        names.push_back(name);
      }
      rows.Close();
    }
  }
  if (names.empty()) {
    Inform(IDS_KIND_ALL_PASSPORTED, "Для  %s  не обнаружено непаспартизированного оборудования", &kind.name);
    return false;
  }
  // Only the names that a symbol of this kind on the scheme carries.
  const auto symbolNamed = [&](const CString& name) -> CDrawPrimitiv* {
    for (CDrawPrimitiv* p : symbols) {
      CString own = p->m_strName;
      own.Trim();
      if (p->m_prim.nWhatEq == kind.whatEq && own == name) return p;
    }
    return nullptr;
  };
  std::vector<CString> onScheme;
  for (const CString& name : names)
    if (symbolNamed(name)) onScheme.push_back(name);
  if (onScheme.empty()) {
    Inform(IDS_SCHEME_NO_UNPASSPORTED, "Схема не\tсодержит непаспартизированного оборудования <%s>", &kind.name);
    return false;
  }
  CListChoiceDlg list(&onScheme, this);
  list.m_strTitle = kind.name;
  if (list.DoModal() != IDOK || list.m_nChoice < 0) return false;
  FillPassportCommand(command, *symbolNamed(onScheme[size_t(list.m_nChoice)]), true);
  return true;
}

void CTrosk::OnUnpassportedEquip() {
  CInpCom command;
  if (ChooseUnpassportedEquip(command)) command.CallInpPasp();
}

void CTrosk::OnUpdateUnpassportedEquip(CCmdUI* cmd) {
  // A single symbol of a kind without passports rules the command out.
  CDrawPrimitiv* symbol = SingleSelectedSymbol();
  cmd->Enable(PassportsOn() && !(symbol && !IsPassportKind(symbol->m_prim.nWhatEq)));
}
