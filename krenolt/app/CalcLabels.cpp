// The label types of calculated values (flows and heads written beside the pipes) and the
// per-type display settings of the current networks' types.
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/UstTp.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "../res/shell.h"

namespace {
const int kCalcLabelKind = 2;
const int kSupplyType = 1000, kReturnType = 1001;
// The colour keys of the two types; in networks without supply and return pipes the one type is
// the return type and keeps its key.
const char* ColourKey(bool supply) { return supply ? "ColorHQ" : "ColorHQObr"; }
}  // namespace

void CKrenoltApp::AddCalcLabelType(bool supply) {
  const bool heat = IsHeatSystem();
  // A type built again is rebuilt in place: the cache keeps its records by position.
  TPNAMELEV*& slot = m_pCalcLabel[supply ? 1 : 0];
  const bool fresh = slot == nullptr;
  TPNAMELEV* rec = fresh ? new TPNAMELEV : slot;
  rec->CN = GetCurCnNum();
  rec->VIDOBJ = kCalcLabelKind;
  rec->TYPE = supply ? kSupplyType : kReturnType;
  rec->NUMTPNAM = rec->TYPE;
  rec->TYPSYS = GetTypsys(true, GetCurBaseNum());
  rec->name.LoadString(heat ? (supply ? IDS_CALC_LABEL_SUPPLY : IDS_CALC_LABEL_RETURN) : IDS_CALC_LABEL);
  TPFONT& font = *rec;
  TPFONT found;
  if (supply && m_pCalcLabel[0])
    font = static_cast<const TPFONT&>(*m_pCalcLabel[0]);
  else
    font = FindFont(rec->CN, GetGlobalInt(1, "NumFontHQ"), found) ? found : TPFONT();
  const COLORREF colour = supply && heat ? RGB(255, 0, 0) : RGB(0, 0, 255);
  rec->ICOLOUR = static_cast<LONG>(GetGlobalInt(static_cast<int>(colour), ColourKey(supply)));
  // Result labels keep one size on the screen: 25 pixels and no share of the scale by default.
  rec->ReadAlterMash(25.0, 0.0);
  if (fresh) {
    slot = rec;
    RTpname.AddTail(rec);
  }
}

void CKrenoltApp::SetCalcLabelColour(bool supply, COLORREF colour) {
  if (TPNAMELEV* rec = m_pCalcLabel[supply ? 1 : 0]) rec->ICOLOUR = static_cast<LONG>(colour);
}

void CKrenoltApp::SetCalcLabelFont(int font) {
  TPNAMELEV* ret = m_pCalcLabel[0];
  if (!ret) return;
  TPFONT found;
  if (!FindFont(ret->CN, font, found)) return;
  static_cast<TPFONT&>(*ret) = found;
  if (TPNAMELEV* sup = m_pCalcLabel[1]) static_cast<TPFONT&>(*sup) = found;
}

void CKrenoltApp::LoadUstTp(int network) {
  if (network == -1) {
    const int own = GetCurCnNum(), town = GetCurTwnCnNum();
    LoadUstTp(own);
    if (town != own) LoadUstTp(town);
    return;
  }
  for (ListLevels* cache : {&RTpnode, &RTpname, &RTpline})
    for (POSITION pos = cache->GetHeadPosition(); pos;) {
      const LEVELS* t = cache->GetNext(pos);
      if (t && t->CN == network) AddUstTp(network, t->VIDOBJ, t->TYPE);
    }
}

void CKrenoltApp::AddUstTp(int network, int kind, int type) {
  // The records live in the program's lists of per-type settings, read when first found.
  if (kind == 3)
    FindUstTpNode(network, kind, type);
  else if (IsVidobjText(kind))
    FindUstTpName(network, kind, type);
  else if (kind == 1 || kind == 7)
    FindUstTpLine(network, kind, type);
}

void CKrenoltApp::SaveUstTp() { SaveChangedUstTp(); }
void CKrenoltApp::FreeUstTp() { ::FreeUstTp(); }
