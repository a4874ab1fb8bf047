// The process-wide type caches and label options.
#include "jentrup/Options.h"

#include <cstring>

#include "jentrup/DrawLineInfo.h"
#include "jentrup/LabelCaches.h"
#include "jentrup/LineInfo.h"
#include "jentrup/TypeCaches.h"
#include "semvolt/CurBases.h"

namespace {

struct Slots {
  // These objects are created by SetAllInfo and deleted by DelAllInfo; null means not loaded.
  CLineInfo* line = nullptr;
  CDrawLineInfo* drawLine = nullptr;
  CTPFontInfo* font = nullptr;
  CTPNameInfo* name = nullptr;
  CTPSpLineInfo* spLine = nullptr;
  CTPMaskInfo* mask = nullptr;
  CDesEquipInfo* desEquip = nullptr;
  CEqStateInfo* eqState = nullptr;
};
Slots g_slots;

// Holds the same defaults that ReadLabelOptions uses for missing settings, so the two sets must be
// changed together.
struct LabelOptions {
  LOGFONT font;
  COLORREF back = RGB(192, 192, 192);
  int height2 = 18;
  LabelOptions() {
    std::memset(&font, 0, sizeof font);
    font.lfHeight = -20;
    font.lfWeight = 700;
    font.lfCharSet = 204;
    std::strcpy(font.lfFaceName, "Courier New");
  }
};
// A static inside the function, because the start-up code stores options while globals are still
// being initialised, possibly before those of this unit.
LabelOptions& Options() {
  static LabelOptions options;
  return options;
}

// The number of the registry's base that is this database (0 when it is none of them).
int BaseNumber(CDatabNet* db) {
  POSITION pos = GetFirstRegPos();
  // Bases are compared by pointer, so the caller must pass the very object held in the registry,
  // not a second connection to the same data.
  while (pos) {
    REGION2* r = nullptr;
    GetNextReg(pos, r);
    if (r && r->database == db) return r->NUMREG;
  }
  return 0;
}

}  // namespace

// The getters hand out the pointer without passing ownership. It is null before SetAllInfo and
// after DelAllInfo, so callers have to test it.
CLineInfo* GetLineInfo() { return g_slots.line; }
CDrawLineInfo* GetDrawLineInfo() { return g_slots.drawLine; }
CTPNameInfo* GetTPNameInfo() { return g_slots.name; }
CTPFontInfo* GetTPFontInfo() { return g_slots.font; }
CDesEquipInfo* GetDesEquipInfo() { return g_slots.desEquip; }
CEqStateInfo* GetEqStateInfo() { return g_slots.eqState; }
// The setters only swap the pointer. The former object is not deleted, and DelAllInfo will delete
// the new one, so it must come from new and have no other owner.
void SetLineInfo(CLineInfo* p) { g_slots.line = p; }
void SetDrawLineInfo(CDrawLineInfo* p) { g_slots.drawLine = p; }
void SetTPNameInfo(CTPNameInfo* p) { g_slots.name = p; }
void SetTPFontInfo(CTPFontInfo* p) { g_slots.font = p; }

// The options live apart from the type caches, so they outlast DelAllInfo and can be set before
// any database is open.
void SetCorOptions(LOGFONT lf, COLORREF background, int height2) {
  Options().font = lf;
  Options().back = background;
  Options().height2 = height2;
}

void GetOptions(LOGFONT* lf, COLORREF* background, int* height2) {
  GetOptions1(lf);
  GetOptions2(background);
  GetOptions3(height2);
}
void GetOptions1(LOGFONT* lf) { *lf = Options().font; }
void GetOptions2(COLORREF* background) { *background = Options().back; }
void GetOptions3(int* height2) { *height2 = Options().height2; }

namespace jentrup_detail {
// The label options as the settings file gives them (called once when the library starts).
void InitLabelOptions(const LOGFONT& lf, COLORREF back, int height2) { SetCorOptions(lf, back, height2); }
}  // namespace jentrup_detail

// Builds the caches and then links them. Old pointers are overwritten without being deleted, so
// DelAllInfo must come before a second call.
void SetAllInfo(CDatabNet* pDB, CDatabNet* pDB2) {
  g_slots.spLine = new CTPSpLineInfo(pDB, true, 1);
  g_slots.line = new CLineInfo();
  g_slots.drawLine = new CDrawLineInfo(pDB, true, 1);
  g_slots.font = new CTPFontInfo(pDB, pDB2, true, 1);
  g_slots.name = new CTPNameInfo(pDB, pDB2, true, 1);
  g_slots.mask = new CTPMaskInfo(pDB, true, 1);
  g_slots.mask->m_nBase = BaseNumber(pDB);
  g_slots.desEquip = new CDesEquipInfo(pDB, true, 1);
  g_slots.eqState = new CEqStateInfo(pDB, true, 1);
  // Links are made once all the objects exist, because the line painter and the special lines
  // point at each other. Without the painter's link, Line would find no record for styles above 4
  // and use the empty pattern.
  g_slots.line->m_pTPSpLineInfo = g_slots.spLine;
  g_slots.spLine->m_pLineInfo = g_slots.line;
  g_slots.name->m_pTPFontInfo = g_slots.font;
  g_slots.drawLine->m_pLineInfo = g_slots.line;
}

// Deleting a null slot does nothing, so this also works before SetAllInfo or twice in a row.
// Pointers fetched earlier through the getters are dead afterwards.
void DelAllInfo() {
  delete g_slots.line;
  delete g_slots.name;
  delete g_slots.drawLine;
  delete g_slots.font;
  delete g_slots.spLine;
  delete g_slots.mask;
  delete g_slots.desEquip;
  delete g_slots.eqState;
  // The slots hold nothing after this: a getter answers null, not a deleted object.
  g_slots = Slots();
}

namespace jentrup_detail {
CTPMaskInfo* MaskSlot() { return g_slots.mask; }
CTPSpLineInfo* SpLineSlot() { return g_slots.spLine; }
}  // namespace jentrup_detail
