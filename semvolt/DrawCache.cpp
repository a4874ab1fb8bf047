// The process-wide caches of drawing types: loaded once from the city bases of every region the
// map draws (ReadAllCn), looked up by city base, kind and type, freed at the end (FreeCnDraw).
#include <set>

#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/StringRc.h"
#include "ui/CWnd.h"
#include "ui/Controls.h"

// The lists of this cache own their records. Lookups hand out pointers and positions into them,
// which stay valid until FreeCnDraw.
ListLevels RTpnode;
ListLevels RTpline;
ListLevels RTpname;
ListLevels RTpfont;
// Parts of composite lines. TPLINELEV::firstPrim holds a position in this list, so it must not be
// emptied while RTpline is still in use.
ListLevels RTplinePrim;
CTypedPtrList<CPtrList, TPLISTNM*> RTplistnm;
// Used here as a set of city bases: WalkRegions stores a null value and asks only whether the key
// is present.
CMap<int, int, void*, void*> MPrimitiv;
CList<LEVELS, LEVELS&> g_lDynObjTypes;

LRESULT CNPARAMS::SendProgressMessage(int pos) {
  // The window may have been closed while the types load, so its handle is tested before each
  // message. SendMessage waits until the window has handled it.
  if (!m_pProgressWnd || !::IsWindow(m_pProgressWnd->GetSafeHwnd())) return 0;
  return m_pProgressWnd->SendMessage(m_nProgressMsg, WPARAM(pos), 0);
}

// ---- object kinds

bool IsVidobjExt(int k) {
  return k >= 0 && k < 13;
}
bool IsVidobjText(int k) {
  // This group, the line group below and node kind 3 do not overlap, so CacheOfKind finds one list
  // at most; 13, 14 and negative kinds have none.
  return k == 2 || k == 5 || k == 6 || (k >= 8 && k <= 12);
}
bool IsVidobjTpline(int k) {
  return k == 0 || k == 1 || k == 4 || k == 7 || k == 15;
}
int GetVidobjName(int k) {
  // Gives the label kind that belongs to an object kind: 1 to 6, 3 to 5, 7 to 8. IsVidobjName
  // accepts exactly these three results.
  return k == 1 ? 6 : k == 3 ? 5 : k == 7 ? 8 : -1;
}
bool IsVidobjName(int k) {
  return k == 5 || k == 6 || k == 8;
}
bool IsVidobjChar(int k) {
  return k >= 9 && k <= 12;
}
// Goes from a characteristic label back to its object kind, for example 9 to node kind 3 and 12 to
// kind 15; -1 for a kind outside 9 to 12.
int VidobjCharOf(int k) {
  switch (k) {
    case 9: return 3;
    case 10: return 0;
    case 11: return 1;
    case 12: return 15;
    default: return -1;
  }
}
bool IsVidobjDelImage(int k) {
  return k != 1 && k != 15;
}

ListLevels* CacheOfKind(int kind) {
  if (kind == 3) return &RTpnode;
  if (IsVidobjTpline(kind)) return &RTpline;
  if (IsVidobjText(kind)) return &RTpname;
  return nullptr;
}

namespace {

// GetNext moves pos on before the record is deleted, so the walk does not read freed memory.
// Records go through LEVELS*, so derived types rely on a virtual destructor.
void FreeList(ListLevels& list) {
  POSITION pos = list.GetHeadPosition();
  while (pos) delete list.GetNext(pos);
  list.RemoveAll();
}

// Collects the levels of consecutive rows of one type while the key stays the same; the cursor ends
// on the first row of the next type.
template <class RS, class Same, class Keep>
void CollectLevels(RS& rs, CArray<int, int>& levels, Same same, Keep keep) {
  levels.RemoveAll();
  // Relies on the query delivering the rows of one type together. Rows of type 5 with levels 1, 2
  // and null followed by a row of type 6 give levels 1 and 2, with the cursor on type 6. The
  // caller must not move on again.
  while (!rs.IsEOF() && same()) {
    if (!rs.IsFieldNull(&rs.m_rec.DLEVEL) && keep(rs.m_rec.DLEVEL)) levels.Add(rs.m_rec.DLEVEL);
    rs.MoveNext();
  }
}

// Whether the current row's level belongs to the region: the joined level, else both ends of the range.
template <class RS, class LevelOk>
bool OfRegion(RS& rs, LevelOk levelOk) {
  // A null level of a joined row counts as belonging, so a type without level rows is not lost
  // here.
  if (rs.m_rec.tplev) return rs.IsFieldNull(&rs.m_rec.DLEVEL) || levelOk(rs.m_rec.DLEVEL);
  return levelOk(rs.m_rec.LEVMN) && levelOk(rs.m_rec.LEVMX);
}

void ReadNodeTypes(int region, int CN, CDatabNet* db, CNPARAMS& params) {
  CReCorresp rs(db);
  if (sOpen(&rs, 1) != 1) return;
  CTpMask mask(db, 254);
  bool maskOpen = sOpen(&mask, 1) == 1;
  int typsys = GetTypsys(true, region);
  bool current = region == GetCurBaseNum();
  while (!rs.IsEOF()) {
    // Copies the current row before CollectLevels moves the cursor; after that rs.m_rec belongs to
    // another type.
    CORRESPLEV* rec = new CORRESPLEV(rs.m_rec);
    rec->CN = CN;
    rec->VIDOBJ = 3;
    rec->TYPSYS = typsys;
    rec->ICOLBOUM = DWORD(rs.m_ICOLBOUM);
    if (rs.IsFieldNull(&rs.m_rec.TYPNAM)) rec->TYPNAM = 0;
    if (rs.IsFieldNull(&rs.m_rec.TYPETOPO)) rec->TYPETOPO = 11;
    // The column may be missing from a city base, so the null test is made only when the recordset
    // has it.
    if (rs.m_hasNUMFIG && rs.IsFieldNull(&rs.m_rec.NUMFIG)) rec->NUMFIG = -1;
    if (current && rec->INVALV) params.m_bInvalv = 1;
    if (params.m_bAlterMash) rec->ReadAlterMash(0, 1);
    if (maskOpen && !rs.IsFieldNull(&rs.m_rec.NUMMASK)) {
      // The mask recordset stays open for the whole walk and is run again with a new parameter for
      // each node type that has a mask number.
      mask.m_NUMMASKParam = rec->NUMMASK;
      if (mask.RequeryNet() == 1 && !mask.IsEOF()) rec->mask = mask.m_MASK;
    }
    RTpnode.AddTail(rec);
    // With joined levels one type covers several rows and CollectLevels moves the cursor past
    // them. Without them one row is one type, and the cursor is moved here.
    if (rec->tplev) {
      int type = rec->TYPE;
      CArray<int, int> levels;
      CollectLevels(rs, levels, [&] { return rs.m_rec.TYPE == type; }, [](int) { return true; });
      rec->InitLev(&levels);
      if (levels.GetSize() == 0) AfxMessageBoxFE(IDS_NODE_NO_LEVELS, type, region);
    } else {
      rec->InitLev(nullptr);
      rs.MoveNext();
    }
  }
}

void ReadLineTypes(int region, int CN, bool network, CDatabNet* db, CNPARAMS& params) {
  CReTpline rs(db);
  if (sOpen(&rs, 1) != 1) return;
  int typsys = GetTypsys(network, region);
  CDatabNet* main = GetCurDB(6);
  auto levelOk = [&](int level) { return ::IsLevel(main, region, network, level); };
  while (!rs.IsEOF()) {
    // The test works row by row. If a type has levels 1, 2 and 3 and the region knows only 2 and
    // 3, the first row is skipped, the record starts at the second, and CollectLevels gathers 2
    // and 3.
    if (!OfRegion(rs, levelOk)) {
      rs.MoveNext();
      continue;
    }
    TPLINELEV* rec = new TPLINELEV(rs.m_rec);
    rec->CN = CN;
    rec->TYPSYS = typsys;
    rec->ICOLBOUM = DWORD(rs.m_ICOLBOUM);
    // Nulls become explicit values, so that drawing code can tell "not set" (-1) from the real
    // value 0.
    if (rs.IsFieldNull(&rs.m_rec.ICOLOUR)) rec->ICOLOUR = -1;
    if (rs.IsFieldNull(&rs.m_rec.ICOLDASH)) rec->ICOLDASH = -1;
    if (rs.IsFieldNull(&rs.m_rec.SIZEVAL)) rec->SIZEVAL = 1.0f;
    if (rs.IsFieldNull(&rs.m_rec.NUMFIG)) rec->NUMFIG = -1;
    if (rec->MODEADR) params.m_bModeadr = 1;
    if (rec->tplev) {
      // Copies for the comparison and the message: rs moves on, and rec->TYPE can change further
      // down.
      int kind = rec->VIDOBJ, type = rec->TYPE;
      CArray<int, int> levels;
      CollectLevels(
          rs, levels, [&] { return rs.m_rec.VIDOBJ == kind && rs.m_rec.TYPE == type; }, levelOk);
      rec->InitLev(&levels);
      if (levels.GetSize() == 0 && rec->ISICON == 1) {
        AfxMessageBoxFE(IDS_LINE_NO_LEVELS, kind, type, region);
      }
    } else {
      rec->InitLev(nullptr);
      rs.MoveNext();
    }
    // From here on, kind 7 is looked up by its figure number: a row with TYPE 4 and NUMFIG 120 is
    // found as type 120.
    if (rec->VIDOBJ == 7) rec->TYPE = rec->NUMFIG;
    RTpline.AddTail(rec);
    if (params.m_bAlterMash) {
      if (rec->VIDOBJ == 7) {
        rec->ReadAlterMash(0, 1);
        if (!params.m_bIconMasc && IsIconRoleMasc(rec->ISICON)) params.m_bIconMasc = 1;
      } else if (rec->VIDOBJ == 0 || rec->VIDOBJ == 1) {
        rec->ReadAlterMash(0, 1);
      }
    }
  }
}

void ReadPrimitives(int CN, CDatabNet* db, CNPARAMS& params) {
  params.m_bPrimTable = db->isTable("tplineprim") >= 0 ? 1 : 0;
  if (!params.m_bPrimTable) return;
  CReTplinePrim rs(db);
  if (sOpen(&rs, 1) != 1) return;
  if (!rs.IsEOF()) params.m_bPrimitives = 1;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    POSITION linePos = nullptr;
    // Needs the line types of this city base in RTpline already. A primitive whose line was not
    // loaded, for example for its levels, is dropped.
    if (!RTpline.Lookup2(CN, rs.m_rec.VIDOBJ, rs.m_rec.TYPE, &linePos)) continue;
    TPLINELEV* line = static_cast<TPLINELEV*>(RTpline.GetAt(linePos));
    TPLINEPRIMLEV* rec = new TPLINEPRIMLEV(rs.m_rec);
    rec->CN = CN;
    POSITION pos = RTplinePrim.AddTail(rec);
    line->NUMFIG = 111;
    // Keeps the position of the first part only; later parts of the same line leave it unchanged
    // and follow it in the list in row order.
    if (!line->firstPrim) line->firstPrim = pos;
  }
}

// These lists come from the main base, not from the city base. The answer false, for a missing or
// unreadable table, makes ReadCnBase skip the label types of that region.
bool ReadLabelLists(CNPARAMS&) {
  CDatabNet* main = GetCurDB(6);
  if (!main || main->isTable("tplistnm") < 0) return false;
  CTpListNm rs(main);
  if (sOpen(&rs, 1) != 1) return false;
  for (; !rs.IsEOF(); rs.MoveNext()) RTplistnm.AddTail(new TPLISTNM(rs.m_rec));
  return true;
}

void ReadLabelTypes(int region, int CN, bool network, CDatabNet* db, CNPARAMS& params) {
  CReTpname rs(db);
  if (sOpen(&rs, 1) != 1) return;
  int typsys = GetTypsys(network, region);
  CDatabNet* main = GetCurDB(6);
  auto levelOk = [&](int level) { return ::IsLevel(main, region, network, level); };
  while (!rs.IsEOF()) {
    // Kinds outside 0 to 12 are passed over before the record is built, so they do not reach
    // RTpname.
    if (!IsVidobjExt(rs.m_rec.VIDOBJ)) {
      rs.MoveNext();
      continue;
    }
    if (!OfRegion(rs, levelOk)) {
      rs.MoveNext();
      continue;
    }
    TPNAMELEV* rec = new TPNAMELEV(rs.m_rec);
    rec->CN = CN;
    rec->TYPSYS = typsys;
    if (params.m_bAlterMash) rec->ReadAlterMash(0, 1);
    RTpname.AddTail(rec);
    if (rec->tplev) {
      int kind = rec->VIDOBJ, type = rec->TYPE;
      CArray<int, int> levels;
      // The region decides which row starts the record; after that, unlike for lines, the
      // remaining levels of the type are taken without asking it.
      CollectLevels(
          rs, levels, [&] { return rs.m_rec.VIDOBJ == kind && rs.m_rec.TYPE == type; },
          [](int) { return true; });
      rec->InitLev(&levels);
      if (levels.GetSize() == 0) AfxMessageBoxFE(IDS_LABEL_NO_LEVELS, kind, type, region);
    } else {
      rec->InitLev(nullptr);
      rs.MoveNext();
    }
  }
}

void ReadFonts(int region, int CN, bool network, CDatabNet* db) {
  CReTpfont rs(db);
  if (sOpen(&rs, 1) != 1) return;
  int typsys = GetTypsys(network, region);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    TPFONTLEV* rec = new TPFONTLEV(rs.m_rec);
    rec->CN = CN;
    rec->TYPSYS = typsys;
    if (rs.m_hasCHARSET && rs.IsFieldNull(&rs.m_rec.CHARSET)) rec->CHARSET = 204;
    RTpfont.AddTail(rec);
  }
}
}  // namespace

// Answers -1 for an unknown region, 0 for a region group that is not drawn, else 1. The 1 is also
// given when there is no city database or number, so it does not prove that types were loaded.
int ReadCnBase(int region, CDatabNet* city, CNPARAMS& params) {
  REGION2* r = GetRegion(region);
  if (!r) return -1;
  if (!IsGrupregBaseTown(r->GRUPREG)) return 0;
  int CN = -1;
  if (!city || !GetCnNum(region, CN)) return 1;
  bool network = r->GRUPREG != 2;
  if (network) ReadNodeTypes(region, CN, city, params);
  ReadLineTypes(region, CN, network, city, params);
  // After ReadLineTypes, because the primitives are attached to the line types found there.
  if (network) ReadPrimitives(CN, city, params);
  bool lists = true;
  if (!network) lists = ReadLabelLists(params);
  if (lists) ReadLabelTypes(region, CN, network, city, params);
  ReadFonts(region, CN, network, city);
  if (params.m_bDynObj) {
    // After the label types, because GetObjTypeDyn copies data from moving types into their
    // labels. The call for kind 3 reads RTpnode, the one for kind 7 RTpline.
    int n = GetObjTypeDyn(CN, 3, -1, &g_lDynObjTypes) + GetObjTypeDyn(CN, 7, -1, &g_lDynObjTypes);
    if (n > 0) params.m_bHasDynObj = 1;
  }
  if (params.m_bHasDynObj && IsGrupregBase(r->GRUPREG) && region == GetCurBaseNum()) {
    for (POSITION pos = RTpline.GetHeadPosition(); pos;) {
      TPLINELEV* t = static_cast<TPLINELEV*>(RTpline.GetNext(pos));
      // RTpline holds the types of all city bases loaded so far, so those of others are passed
      // over. The first match of each kind wins, and a value already set is kept.
      if (t->CN != CN || !t->ISDYNTRACK) continue;
      if (t->VIDOBJ == 7 && params.m_nDynIconType < 0) params.m_nDynIconType = t->TYPE;
      if (t->VIDOBJ == 1 && params.m_nDynLineType < 0) params.m_nDynLineType = t->TYPE;
    }
    if (params.m_nDynIconType < 0) AfxMessageBoxFE(IDS_NO_DYN_ICON);
    if (params.m_nDynLineType < 0) AfxMessageBoxFE(IDS_NO_DYN_LINE);
  }
  return 1;
}

namespace {
bool HasFigureTypes(int CN) {
  for (POSITION pos = RTpnode.GetHeadPosition(); pos;) {
    CORRESPLEV* t = static_cast<CORRESPLEV*>(RTpnode.GetNext(pos));
    if (t->CN == CN && t->IsNUMFIG()) return true;
  }
  return false;
}

// Walks the qualifying regions; step is called for each step of the walk (a region's types, a
// symbol-catalogue entry) and tells whether it counted one.
template <class Step>
void WalkRegions(bool loading, CNPARAMS& params, Step step) {
  int town = GetCurTwnNum();
  std::set<long> seen;
  POSITION pos = GetFirstRegPos();
  while (pos) {
    REGION2* r = nullptr;
    GetNextReg(pos, r);
    if (!r || !IsGrupregBaseTown(r->GRUPREG)) continue;
    int CN = -1;
    if (!GetCnNum(r->NUMREG, CN)) continue;
    if (IsGrupregBase(r->GRUPREG)) {
      if (!IsRegFasqBase(r->NUMREG)) continue;
      // One number for the pair: type system 2 and city base 5 give 517. Pairs stay distinct while
      // the base number is between 0 and 255. Regions that share a pair share their types, so
      // later ones are skipped.
      long pair = long(GetTypsys(true, r->NUMREG)) * 256 + CN;
      if (!seen.insert(pair).second) continue;
    } else if (r->NUMREG != town) {
      continue;
    }
    if (loading) {
      CDatabNet* city = nullptr;
      bool created = false;
      // A city base that cannot be opened is skipped without a step, and the walk goes on with the
      // next region.
      if (!GetDB(CN, false, true, city, created) || !city) continue;
      ReadCnBase(r->NUMREG, city, params);
    }
    step();
    // The types are in memory only in the loading pass, so HasFigureTypes is asked only then; the
    // counting pass decides by the region's settings alone.
    bool wanted = IsRegIcon(r->NUMREG) || (params.m_bCurBaseIcons && r->NUMREG == GetCurBaseNum()) ||
                  (loading && HasFigureTypes(CN));
    void* entry = nullptr;
    if (wanted && !MPrimitiv.Lookup(CN, entry)) {
      // Marks the city base as handled, so a second region of the same base does not count its
      // catalogue again.
      if (loading) MPrimitiv.SetAt(CN, nullptr);
      step();
    }
  }
}
}  // namespace

int ReadAllCn(CNPARAMS& params) {
  int steps = 0;
  // First pass: counts the steps without opening a database, to size the progress steps. The
  // second pass takes the same walk and loads.
  WalkRegions(false, params, [&] { ++steps; });
  // Nothing to load counts as success, and the division below is spared a zero.
  if (steps == 0) return 1;
  int position = params.m_nProgressMin;
  // Whole division: a range of 0 to 100 with 7 steps gives 14 per step, which reaches 98 after the
  // seventh.
  int add = (params.m_nProgressMax - params.m_nProgressMin) / steps;
  WalkRegions(true, params, [&] {
    position += add;
    params.SendProgressMessage(position);
  });
  return 1;
}

// Makes the pointers and positions given out by the lookups invalid, including those from
// FindTplineP and FindLevels, so no drawing may follow without a new ReadAllCn.
int FreeCnDraw() {
  FreeList(RTpnode);
  FreeList(RTpname);
  FreeList(RTpline);
  FreeList(RTplinePrim);
  FreeList(RTpfont);
  POSITION pos = RTplistnm.GetHeadPosition();
  while (pos) delete RTplistnm.GetNext(pos);
  RTplistnm.RemoveAll();
  MPrimitiv.RemoveAll();
  return 0;
}

// ---- lookups

namespace {
CORRESPLEV* NodeType(int CN, int TYPE) {
  LEVELS* rec = nullptr;
  // The cast holds because ReadNodeTypes, which fills RTpnode, adds only CORRESPLEV records. The
  // pointer stays owned by the cache.
  if (!RTpnode.Lookup2(CN, 3, TYPE, rec)) return nullptr;
  return static_cast<CORRESPLEV*>(rec);
}
TPLINELEV* LineType(int CN, int kind, int TYPE) {
  LEVELS* rec = nullptr;
  if (!RTpline.Lookup2(CN, kind, TYPE, rec)) return nullptr;
  return static_cast<TPLINELEV*>(rec);
}
TPNAMELEV* LabelType(int CN, int kind, int TYPE) {
  LEVELS* rec = nullptr;
  if (!RTpname.Lookup2(CN, kind, TYPE, rec)) return nullptr;
  return static_cast<TPNAMELEV*>(rec);
}
}  // namespace

int FindCorresp(int CN, int TYPE, POSITION* pos) {
  return RTpnode.Lookup2(CN, 3, TYPE, pos);
}

int FindCorresp(int CN, int TYPE, CORRESP& out) {
  CORRESPLEV* t = NodeType(CN, TYPE);
  // Copies the plain record part without the levels; on a miss out becomes a default record
  // instead of keeping old values.
  out = t ? static_cast<const CORRESP&>(*t) : CORRESP();
  return t != nullptr;
}

int FindCorrespDraw(int CN, int TYPE, double* size, DWORD* colBoum, DWORD* colour, DWORD* colDash, BYTE* subtypsc,
                    BYTE* typescr) {
  // The outputs are set on a miss too, to a size of 10.0 and fixed colours and codes, so a node of
  // unknown type can still be drawn. The answer tells the two cases apart.
  CORRESPLEV* t = NodeType(CN, TYPE);
  *size = t ? t->SIZNODE : 10.0;
  *colBoum = t ? t->ICOLBOUM : 0xFFFFFF;
  *colour = t ? DWORD(t->ICOLOUR) : 0;
  *colDash = t ? DWORD(t->ICOLDASH) : 0;
  *subtypsc = t ? t->SUBTYPSC : 3;
  *typescr = t ? t->TYPESCR : 6;
  return t != nullptr;
}

int FindCorrespSp(int CN, int TYPE, BYTE* typetopo, BYTE* codtech) {
  CORRESPLEV* t = NodeType(CN, TYPE);
  // Here a miss leaves the outputs as they were, so the caller must give them values first or test
  // the answer.
  if (!t) return 0;
  *typetopo = t->TYPETOPO;
  *codtech = t->CODTECH;
  return 1;
}

int FindCorrespTypnam(int CN, int TYPE, int* typnam) {
  CORRESPLEV* t = NodeType(CN, TYPE);
  if (!t) return 0;
  *typnam = t->TYPNAM;
  return 1;
}

int FindCorrespPump(int CN, int TYPE, BYTE* pump) {
  CORRESPLEV* t = NodeType(CN, TYPE);
  if (!t) return 0;
  *pump = t->PUMP;
  return 1;
}

int FindCorrespParName(int CN, int TYPE, BYTE* dspdlch, BYTE* numdlch) {
  CORRESPLEV* t = NodeType(CN, TYPE);
  if (!t) return 0;
  *dspdlch = t->DSPDLCH;
  *numdlch = t->NUMDLCH;
  return 1;
}

int FindCorrespStruct(int CN, int TYPE) {
  CORRESPLEV* t = NodeType(CN, TYPE);
  // 0 stands for a missing type as well as for a stored 0.
  return t ? t->STRUCT : 0;
}

int FindCorrespInvalv(int CN, int TYPE) {
  CORRESPLEV* t = NodeType(CN, TYPE);
  return t ? t->INVALV : 0;
}

int FindCorrespNummask(int CN, int TYPE) {
  CORRESPLEV* t = NodeType(CN, TYPE);
  return t ? t->NUMMASK : 0;
}

int FindTpline(int CN, BYTE VIDOBJ, int TYPE, POSITION* pos) {
  return RTpline.Lookup2(CN, VIDOBJ, TYPE, pos);
}

int FindTpline(int CN, BYTE VIDOBJ, int TYPE, TPLINE& out) {
  TPLINELEV* t = LineType(CN, VIDOBJ, TYPE);
  out = t ? static_cast<const TPLINE&>(*t) : TPLINE();
  return t != nullptr;
}

int FindTplineP(int CN, BYTE VIDOBJ, int TYPE, TPLINE*& out) {
  TPLINELEV* t = LineType(CN, VIDOBJ, TYPE);
  // Hands out the cached record itself, not a copy: a change made through it is seen by all later
  // lookups, and on a miss it is null.
  out = t;
  return t != nullptr;
}

int FindTplineModeadr(int CN, BYTE VIDOBJ, int TYPE, BYTE* modeadr) {
  TPLINELEV* t = LineType(CN, VIDOBJ, TYPE);
  if (!t) return 0;
  *modeadr = t->MODEADR;
  return 1;
}

int FindTpname(int CN, int VIDOBJ, int TYPE, POSITION* pos) {
  return RTpname.Lookup2(CN, VIDOBJ, TYPE, pos);
}

int FindTpname(int CN, int VIDOBJ, int TYPE, TPNAME& out) {
  TPNAMELEV* t = LabelType(CN, VIDOBJ, TYPE);
  if (t) {
    out = static_cast<const TPNAME&>(*t);
    return 1;
  }
  // On a miss just these three fields are set; the rest of out keeps what the caller had in it.
  out.NAMFONT = "System";
  out.ICOLOUR = 0xFFFFFF;
  out.FONTSTYLE = 2;
  return 0;
}

int FindFont(int CN, int NUMFONT, TPFONT& out) {
  for (POSITION pos = RTpfont.GetHeadPosition(); pos;) {
    TPFONTLEV* f = static_cast<TPFONTLEV*>(RTpfont.GetNext(pos));
    if (f->CN == CN && f->NUMFONT == NUMFONT) {
      out = static_cast<const TPFONT&>(*f);
      return 1;
    }
  }
  out = TPFONT();
  return 0;
}

namespace {
int FindList(bool byNum, int value, TPLISTNM& out) {
  for (POSITION pos = RTplistnm.GetHeadPosition(); pos;) {
    TPLISTNM* l = RTplistnm.GetNext(pos);
    // Copied before the test, so after a miss out holds the last record walked, and is untouched
    // if the list is empty. The answer decides whether it counts.
    out = *l;
    if ((byNum ? l->NUMTPNAM : l->TYPADR) == value) return 1;
  }
  return 0;
}
}  // namespace

int FindTplistNmByNum(int NUMTPNAM, TPLISTNM& out) {
  return FindList(true, NUMTPNAM, out);
}

int FindTplistNmByTypadr(int TYPADR, TPLISTNM& out) {
  return FindList(false, TYPADR, out);
}

int FindLevels(int CN, int VIDOBJ, int TYPE, LEVELS*& out) {
  ListLevels* list = CacheOfKind(VIDOBJ);
  if (!list) return 0;
  return list->Lookup2(CN, VIDOBJ, TYPE, out);
}

int FillLevels(int CN, int VIDOBJ, int TYPE, CComboBox* box, int* allowedLevels) {
  LEVELS* t = nullptr;
  // -1 means that the type is unknown, 0 that it is known but no level was added.
  if (!FindLevels(CN, VIDOBJ, TYPE, t)) return -1;
  int added = 0;
  for (int i = 0; i < t->GetNumLevels(); ++i) {
    int level = t->GetLevelByNum(i);
    // The array is indexed by the level number itself, not by i, so it must reach up to the
    // highest level of the type. A null pointer allows all levels.
    if (allowedLevels && allowedLevels[level] != 1) continue;
    CNameLev lev;
    if (!GetLevelStruct(level, lev)) continue;
    int item = box->AddString(lev.NAMELAY + " " + lev.NAMELEV);
    // The level is stored with the index that AddString returned, since a sorted box may insert
    // the text anywhere.
    box->SetItemData(item, DWORD_PTR(level));
    ++added;
  }
  return added;
}

// Works in two ways. With TYPE -1 it appends a short record for each moving type of the kind to
// list and answers their number. With a real type it answers 1 or 0 for whether that type moves,
// and does not touch list, which may then be null.
int GetObjTypeDyn(int CN, BYTE VIDOBJ, int TYPE, CList<LEVELS, LEVELS&>* list) {
  ListLevels* cache = CacheOfKind(VIDOBJ);
  if (!cache) return 0;
  int appended = 0;
  for (POSITION pos = cache->GetHeadPosition(); pos;) {
    LEVELS* t = cache->GetNext(pos);
    if (t->CN != CN || t->VIDOBJ != VIDOBJ || !t->MOVE) continue;
    if (TYPE != -1) {
      if (t->TYPE == TYPE) return 1;
      continue;
    }
    LEVELS rec;
    rec.CN = CN;
    rec.VIDOBJ = VIDOBJ;
    rec.TYPE = t->TYPE;
    rec.TYPNAM = t->TYPNAM;
    list->AddTail(rec);
    ++appended;
    int labelKind = GetVidobjName(VIDOBJ);
    LEVELS* label = nullptr;
    // A side effect of the collecting call: the label that belongs to the moving type takes over
    // its data through CopyAlterMash. The label types must therefore be loaded by then; a missing
    // label is passed over.
    if (t->TYPNAM > 0 && labelKind >= 0 && FindLevels(CN, labelKind, t->TYPNAM, label)) label->CopyAlterMash(t);
  }
  return TYPE != -1 ? 0 : appended;
}
