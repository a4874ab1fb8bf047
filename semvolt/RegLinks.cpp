// Queries on the registry: links between bases, system types, drawing layers and levels, the
#include <algorithm>
#include <vector>
// graphics bases the current user may use and the map cover of the town.
#include "CurBasesImpl.h"
#include "core/MessageBox.h"
#include "res/resource.h"
#include "semvolt/RegionTables.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"

// Answers questions about the registered bases: what a base is linked to, which base a drawing
// level belongs to, which graphics bases the current user may use and what rectangle the town's
// map covers. LoadLevels fills the level and layer lists from the main base, and the level lookups
// read the registry's lists without going to the database. GetNregTyp follows the whole chain from
// level to layer to system type to base. Failed lookups often leave the output arguments as they
// were, so callers preset them.
bool GetLinkedReg(int base, int kind, int& number) {
  REGION2* b = GetRegion(base);
  if (!b) return false;
  // A base of the wanted kind is its own answer: a base with GRUPREG 2 asked for kind 2 returns
  // itself.
  if (b->GRUPREG == kind) {
    number = base;
    return true;
  }
  int first = b->FirstLink(kind);
  if (first < 0) return false;
  number = first;
  return true;
}

bool GetCnNum(int base, int& n) {
  return GetLinkedReg(base, 3, n);
}
bool GetTownNum(int base, int& n) {
  return GetLinkedReg(base, 2, n);
}
bool GetTownNameNum(int base, int& n) {
  return GetLinkedReg(base, 1, n);
}

bool GetScrNum(int base, int& graphics) {
  REGION2* b = GetRegion(base);
  if (!b) return false;
  // A town base holds its own graphics. For a network base the graphics base is the one recorded
  // in graphicsChoice, where a negative entry counts as no choice.
  if (IsGrupregTown(b->GRUPREG)) {
    graphics = base;
    return true;
  }
  if (!IsGrupregBase(b->GRUPREG)) return false;
  auto& choice = Registry().graphicsChoice;
  auto it = choice.find(base);
  if (it == choice.end() || it->second < 0) return false;
  graphics = it->second;
  return true;
}

bool GetTypsys(int& own, int& town, int base) {
  // The two outputs differ when nothing is found: town becomes -1, while own keeps the caller's
  // value.
  REGION* t = GetCurReg(2);
  town = t ? t->TYPSYS : -1;
  REGION* b = base == -1 ? GetCurReg(4) : GetRegion(base);
  if (b) own = b->TYPSYS;
  return true;
}

int GetTypsys(bool own, int base) {
  // The base number matters only when own is true, and -1 then means the current base of slot 4.
  REGION* b = own ? (base == -1 ? GetCurReg(4) : GetRegion(base)) : GetCurReg(2);
  return b ? b->TYPSYS : -1;
}

bool GetRegByTypsys(int typsys, int& number, CString& source, int& group) {
  REGION* found = nullptr;
  REGION* t = GetCurReg(2);
  REGION* cur = GetCurReg(4);
  // The current town and the current network base are tried first, so they win when several bases
  // share the system type.
  if (t && t->TYPSYS == typsys) {
    found = t;
  } else if (cur && cur->TYPSYS == typsys) {
    found = cur;
  } else {
    for (auto& [n, b] : Registry().regions)
      if (b->GRUPREG == 4 && b->TYPSYS == typsys) {
        found = b;
        break;
      }
  }
  if (!found) return false;
  number = found->NUMREG;
  source = found->PATH;
  group = found->GRUPREG;
  return true;
}

bool IsRegFasqBase(int base) {
  REGION2* b = GetRegion(base);
  if (!b || !IsGrupregBase(b->GRUPREG)) return false;
  REGION* cur = GetCurReg(4);
  if (cur && cur->NUMREG == base) return true;
  int town = -1;
  // A base other than the current one qualifies only with a different system type, the same
  // current town and TYPBASE 1.
  return cur && b->TYPSYS != cur->TYPSYS && GetTownNum(base, town) && town == GetCurTwnNum() &&
         b->TYPBASE == 1;
}

int IsCurRegNoEdit() {
  REGION2* cur = Registry().Slot(4);
  return cur ? cur->NOEDIT : 0;
}

bool IsRegIcon(int base) {
  REGION2* b = GetRegion(base);
  return b && IsGrupregBaseTown(b->GRUPREG) && b->Icon != 0;
}

// ---- Layers and levels

int LoadLevels(CCurBases& r, CDatabNet* mainDb) {
  // Emptied before reading, so a reload does not append to the old lists. listsLoaded is set only
  // after both tables have been read.
  r.levels.clear();
  r.layers.clear();
  r.minLevel = r.maxLevel = -1;
  r.levelCount = 0;
  {
    CReSublay rs(mainDb);
    if (sOpen(&rs, 1) != 1) return -1;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CNameLev lev;
      lev.CODLAY = rs.m_CODLAY;
      lev.DLEVEL = rs.m_DLEVEL;
      lev.NAMELEV = rs.m_NAMELEV;
      r.levels.push_back(lev);
      // The value -1 means no level seen yet. Levels 5, 2 and 9 give the bounds 2 and 9, and an
      // empty table leaves both at -1.
      if (r.minLevel < 0 || lev.DLEVEL < r.minLevel) r.minLevel = lev.DLEVEL;
      if (r.maxLevel < 0 || lev.DLEVEL > r.maxLevel) r.maxLevel = lev.DLEVEL;
      ++r.levelCount;
    }
  }
  {
    CReLayer rs(mainDb, false);
    if (sOpen(&rs, 1) != 1) return -1;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CNameLay lay;
      lay.CODLAY = rs.m_CODLAY;
      lay.NAMELAY = rs.m_NAMELAY;
      lay.TYPSYS = rs.m_TYPSYS;
      r.layers.push_back(lay);
    }
  }
  // Levels get their system type and layer name by the layer code. IsLevel depends on this join.
  for (CNameLev& lev : r.levels)
    for (const CNameLay& lay : r.layers)
      if (lay.CODLAY == lev.CODLAY) {
        lev.TYPSYS = lay.TYPSYS;
        lev.NAMELAY = lay.NAMELAY;
      }
  r.listsLoaded = true;
  return r.levelCount;
}

namespace {
// The position is the index plus one, because index 0 would otherwise be the null that ends a
// walk. Three elements give 1, 2, 3 and then null.
POSITION PosOf(size_t index, size_t size) {
  return index < size ? reinterpret_cast<POSITION>(index + 1) : nullptr;
}
size_t IndexOf(POSITION pos) {
  return reinterpret_cast<size_t>(pos) - 1;
}
}  // namespace

POSITION GetLayHeadPosition() {
  return PosOf(0, Registry().layers.size());
}
CNameLay* GetNextLay(POSITION& pos) {
  auto& v = Registry().layers;
  size_t i = IndexOf(pos);
  // For a null position the index has wrapped round to a huge value, so both tests must come
  // before the element is touched.
  if (!pos || i >= v.size()) {
    pos = nullptr;
    return nullptr;
  }
  pos = PosOf(i + 1, v.size());
  return &v[i];
}
POSITION GetLevHeadPosition() {
  return PosOf(0, Registry().levels.size());
}
CNameLev* GetNextLev(POSITION& pos) {
  auto& v = Registry().levels;
  size_t i = IndexOf(pos);
  if (!pos || i >= v.size()) {
    pos = nullptr;
    return nullptr;
  }
  pos = PosOf(i + 1, v.size());
  return &v[i];
}

int UstLevel(CDatabNet*, int& minLevel, int& maxLevel) {
  minLevel = Registry().minLevel;
  maxLevel = Registry().maxLevel;
  return Registry().levelCount;
}

int FreeLevel() {
  return 1;
}

bool GetLevelStruct(int level, CNameLev& out) {
  for (const CNameLev& lev : Registry().levels)
    if (lev.DLEVEL == level) {
      out = lev;
      return true;
    }
  return false;
}

int GetSupStruct(unsigned long& flags) {
  flags = Registry().structure;
  return 1;
}

bool GetNregTyp(int level, int& group, int& number) {
  CNameLev lev;
  const CNameLay* layer = nullptr;
  // The inner loop does not stop at a match, so the last layer with the level's code is taken.
  if (GetLevelStruct(level, lev))
    for (const CNameLay& lay : Registry().layers)
      if (lay.CODLAY == lev.CODLAY) layer = &lay;
  if (!layer) {
    AfxMessageBox(CStringRc(IDS_NO_LEVEL, 0, level), MB_OK);
    return false;
  }
  CString source;
  return GetRegByTypsys(layer->TYPSYS, number, source, group);
}

int GetNregC(int level) {
  int group = -1, number = -1, city = -1;
  // An unknown level has already been reported to the user by GetNregTyp when this returns -1.
  if (!GetNregTyp(level, group, number)) return -1;
  return GetCnNum(number, city) ? city : -1;
}

bool IsLevel(CDatabNet*, int base, bool own, int level) {
  int typsys = GetTypsys(own, base);
  if (typsys == -1) return false;
  for (const CNameLev& lev : Registry().levels)
    if (lev.DLEVEL == level && lev.TYPSYS == typsys) return true;
  return false;
}

// ---- Rights

int GetList14(int base, CAArray<int>* list) {
  if (base == -1) base = GetCurBaseNum();
  REGION2* b = GetRegion(base);
  int chosen = -1;
  if (!b || !GetScrNum(base, chosen)) return -1;
  SPERSON person;
  int status = GetCurPerson(&person);
  if (status < 0) return -1;
  // Status 0 is a user who was not found. If the person table can restrict bases at all, such a
  // user gets no list.
  if (status == 0 && (person.hasNUMREG || person.hasNUMREG14)) return -1;
  list->RemoveAll();
  // The chosen base goes in first and the others follow in ascending order: choice 12 with links
  // 20, 7 and 12 gives 12, 7, 20.
  list->Add(chosen);
  CMMap<long, int>* links = nullptr;
  if (b->GetLinkedRegs(14, links)) {
    std::vector<long> others;
    POSITION pos = links->GetStartPosition();
    while (pos) {
      long key;
      int kind;
      links->GetNextAssoc(pos, key, kind);
      if (key != chosen) others.push_back(key);
    }
    std::sort(others.begin(), others.end());
    for (long x : others) list->Add(int(x));
  }
  // Runs backwards because RemoveAt shifts the later elements down.
  for (int i = int(list->GetSize()) - 1; i >= 0; --i) {
    int x = list->GetAt(i);
    REGION2* g = GetRegion(x);
    // The tests run from left to right: g must exist before its fields are read, and the source is
    // tried only for bases the user may use.
    bool keep = g && IsYourBase(person.NUMREG, person.NUMREG14, base, g->TYPBASE, g->PARENT, &x) &&
                TestSource(g->PATH, false, nullptr);
    if (!keep) list->RemoveAt(i);
  }
  return int(list->GetSize());
}

// ---- Map cover

int GetCityCoverBounds(int town, int& xmin, int& ymin, int& xmax, int& ymax) {
  CDatabNet* db = GetCurDB(6);
  if (!db) return -1;
  CRegLink rs(db, true);
  rs.m_strFilter = "[NUMREG]=" + str(town, 0, 0);
  if (sOpen(&rs, 1) != 1) return -1;
  if (rs.IsEOF()) return 0;
  xmin = rs.m_XMIN;
  ymin = rs.m_YMIN;
  xmax = rs.m_XMAX;
  ymax = rs.m_YMAX;
  // The result is 1 only when all four corners had values. A row without a full cover gives 0,
  // like no row at all.
  return rs.m_coverRead ? 1 : 0;
}

void GetCoverRect(int& xmin, int& xmax, int& ymin, int& ymax) {
  // Local corners keep out the -1 values that GetCityCoverBounds can write even when it returns 0.
  // The two functions also order their arguments differently.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (GetCityCoverBounds(GetCurTwnNum(), x0, y0, x1, y1) == 1) {
    xmin = x0;
    xmax = x1;
    ymin = y0;
    ymax = y1;
    return;
  }
  // Without a usable cover the rectangle is 0 to 100 both ways, unless the plsize settings give
  // other values.
  xmin = 0;
  xmax = 100;
  ymin = 0;
  ymax = 100;
  GetKeyValue(-2, "plsize", "XMin", 0, xmin);
  GetKeyValue(-2, "plsize", "XMax", 100, xmax);
  GetKeyValue(-2, "plsize", "YMin", 0, ymin);
  GetKeyValue(-2, "plsize", "YMax", 100, ymax);
}
