// The registry of current bases: start-up from the main base's tables, slots, links, derived
// connections and the queries on slots.
#include "CurBasesImpl.h"

#include <cstdlib>

#include "core/MessageBox.h"
#include "semvolt/BasesTransaction.h"
#include "res/resource.h"
#include "semvolt/Descr.h"
#include "semvolt/RegionTables.h"
#include "system/Error.h"
#include "system/FileSystem.h"
#include "system/Registry.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "ui/CWinApp.h"
#include "ui/CommonDialogs.h"

namespace {
// Keeps one process-wide registry of numbered bases, tells which base fills each slot, and hands
// out their database connections. Start-up runs from InitCurBases2 through InitPathSteps: bases
// are read first, then links, then slots are assigned, then graphics bases are chosen, each step
// relying on the one before. Derive then gives the slots connection objects, shared where two
// slots use the same data source. The query functions at the end read the slots, and a connection
// is normally opened only when first asked for. DoneCurBases empties the registry, so region and
// connection pointers obtained earlier must not be used after it or after a new start-up.
const char kIni[] = ".\\mnevo.ini";
const char kSection[] = "MARNSHORT";

bool FileExists(const CString& name) {
  return GetFileAttributes(name) != INVALID_FILE_ATTRIBUTES;
}

CString Quote(const CString& text) {
  CString q = text;
  q.Replace("'", "''");
  return "'" + q + "'";
}
}  // namespace

CCurBases& Registry() {
  static CCurBases registry;
  return registry;
}

REGION2::~REGION2() {
  for (auto& [kind, map] : links) delete map;
}

// On false the caller's map pointer is left as it was. On true it points at the map owned by this
// region, so it must not be deleted.
bool REGION2::GetLinkedRegs(int kind, CMMap<long, int>*& map) {
  auto it = links.find(WORD(kind));
  if (it == links.end() || it->second->GetCount() == 0) return false;
  map = it->second;
  return true;
}

// Returns the smallest linked number, or -1 without links. The map has no useful order, so all
// keys are scanned to make the answer repeatable: links 40 and 31 give 31.
int REGION2::FirstLink(int kind) const {
  auto it = links.find(WORD(kind));
  if (it == links.end()) return -1;
  int first = -1;
  POSITION pos = it->second->GetStartPosition();
  while (pos) {
    long key;
    int value;
    it->second->GetNextAssoc(pos, key, value);
    if (first < 0 || key < first) first = int(key);
  }
  return first;
}

// Regions hold plain pointers into connections, and several regions may share one, so connections
// are deleted from their own list and never through a region. The requested number, flags and
// command line survive this call.
void CCurBases::Clear() {
  for (auto& [n, r] : regions) delete r;
  regions.clear();
  for (CDatabNet* db : connections) delete db;
  connections.clear();
  slots.clear();
  layers.clear();
  levels.clear();
  minLevel = maxLevel = -1;
  levelCount = 0;
  listsLoaded = false;
  initialised = 0;
}

namespace {

// A link (kind, n) of base b; a two-way link also enters (b's group, b) in n's links.
void AddLink(CCurBases& r, REGION2* b, int kind, int n, bool twoWay) {
  // Refusing negative numbers lets callers pass the -1 of FirstLink straight in without testing
  // it.
  if (!b || n < 0) return;
  auto& map = b->links[WORD(kind)];
  if (!map) map = new CMMap<long, int>;
  map->SetAt(n, kind);
  if (!twoWay) return;
  REGION2* other = r.Find(n);
  if (!other) return;
  // The back link is filed under b's group, not under kind. With b = 12 of group 4 and kind 2 to
  // town 5, base 12 gets 5 under 2, and base 5 gets 12 under 4.
  auto& back = other->links[WORD(b->GRUPREG)];
  if (!back) back = new CMMap<long, int>;
  back->SetAt(b->NUMREG, b->GRUPREG);
}

// Only reports a mismatch; the callers still enter the link under the expected kind.
void CheckKind(REGION2* b, REGION2* n, int kind) {
  if (n->GRUPREG != kind)
    AfxMessageBoxFE(IDS_LINK_KIND, b->NUMREG, (const char*)b->NAMREG, n->NUMREG, (const char*)n->NAMREG,
                    n->GRUPREG, kind);
}

int ReadBases(CCurBases& r, CDatabNet* mainDb) {
  CNreg rs(mainDb);
  if (sOpen(&rs, 1) != 1) return -1;
  // The highest number is this main base's: a new base is numbered one above its rows, whatever an
  // earlier start-up of the process read.
  r.highest = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    // Counted before the group filter, so the number of a skipped row is not given to a new base.
    if (rs.m_NUMREG > r.highest) r.highest = rs.m_NUMREG;
    if (rs.m_GRUPREG < 0 || rs.m_GRUPREG > 16) continue;
    REGION2* reg = new REGION2;
    reg->NUMREG = rs.m_NUMREG;
    reg->GRUPREG = rs.m_GRUPREG;
    reg->NAMREG = rs.m_NAMREG;
    reg->PATH = rs.m_PATH;
    reg->TYPBASE = rs.m_TYPBASE;
    reg->PARENT = rs.m_PARENT;
    // If a number occurs twice, the later row replaces the earlier one; for a new number this
    // deletes null.
    delete r.regions[reg->NUMREG];
    r.regions[reg->NUMREG] = reg;
  }
  rs.Close();
  return 1;
}

// Needs all regions loaded, since back links are entered only in regions that Find returns. Rows
// for unknown bases are skipped, and group mismatches are reported without stopping. Returns -1
// when either link table fails to open.
int ReadLinks(CCurBases& r, CDatabNet* mainDb) {
  {
    CRegLink city(mainDb, true);
    if (sOpen(&city, 1) != 1) return -1;
    for (; !city.IsEOF(); city.MoveNext()) {
      REGION2* b = r.Find(city.m_NUMREG);
      if (!b) continue;
      AddLink(r, b, 3, city.m_NUMCNREG, true);
      if (IsGrupregTown(b->GRUPREG))
        AddLink(r, b, 1, city.m_NUMTWREG, true);
      else
        AfxMessageBoxFE(IDS_LINK_GROUP, "[citylink]", b->NUMREG, (const char*)b->NAMREG, b->GRUPREG);
      b->TYPSYS = city.m_TYPSYS;
    }
  }
  CRegLink rs(mainDb, false);
  if (sOpen(&rs, 1) != 1) return -1;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    REGION2* b = r.Find(rs.m_NUMREG);
    if (!b) continue;
    AddLink(r, b, 3, rs.m_NUMCNREG, true);
    if (IsGrupregBase(b->GRUPREG)) {
      AddLink(r, b, 2, rs.m_NUMTWREG, true);
      b->UPPER = rs.m_UPPER;
      // NOEDIT is set by any true value: Access's True is -1.
      b->NOEDIT = (b->TYPBASE == 3 && rs.m_NOEDIT != 0) ? 1 : 0;
      int linked[3] = {rs.m_NUMREG9, rs.m_NUMREG11, rs.m_NUMREG12};
      int kinds[3] = {9, 11, 12};
      for (int i = 0; i < 3; ++i) {
        REGION2* x = r.Find(linked[i]);
        if (!x) continue;
        // A linked base of an unexpected group is reported but linked all the same, and it also
        // takes the city of this row.
        CheckKind(b, x, kinds[i]);
        AddLink(r, b, kinds[i], x->NUMREG, true);
        AddLink(r, x, 3, rs.m_NUMCNREG, true);
      }
      REGION2* arch = r.Find(rs.m_NUMARCHREG);
      if (arch) {
        CheckKind(b, arch, 15);
        AddLink(r, b, 15, arch->NUMREG, true);
        AddLink(r, arch, 3, rs.m_NUMCNREG, true);
      } else {
        // Without an archive base the base serves as its own, so kind 15 then points back to b
        // itself.
        AddLink(r, b, 15, b->NUMREG, true);
      }
    } else if (b->GRUPREG == 14 || b->GRUPREG == 16) {
      // In rows of groups 14 and 16 this column holds the network base's number, as CreateDerived
      // writes it. The back link files the derived base under 14 or 16 in the network base, where
      // AssignSlots looks for it.
      AddLink(r, b, 4, rs.m_NUMCNREG, true);
    } else {
      AfxMessageBoxFE(IDS_LINK_GROUP, "[reglink]", b->NUMREG, (const char*)b->NAMREG, b->GRUPREG);
    }
    b->TYPSYS = rs.m_TYPSYS;
  }
  rs.Close();
  // Graphics and calculation bases take the links of their network base.
  for (auto& [n, b] : r.regions) {
    if (b->GRUPREG != 14 && b->GRUPREG != 16) continue;
    REGION2* x = r.Find(b->FirstLink(4));
    if (!x) continue;
    AddLink(r, b, 2, x->FirstLink(2), true);
    AddLink(r, b, 3, x->FirstLink(3), true);
    if (b->GRUPREG == 14) AddLink(r, b, 16, x->FirstLink(16), true);
  }
  // A separate pass, because graphics bases received their town link only in the loop above. The
  // names base is reached in two steps: base to town by kind 2, then town to names by kind 1.
  for (auto& [n, b] : r.regions) {
    if (!IsGrupregBase(b->GRUPREG) && b->GRUPREG != 14) continue;
    REGION2* t = r.Find(b->FirstLink(2));
    if (t) AddLink(r, b, 1, t->FirstLink(1), true);
  }
  return 1;
}

// A graphics (14) or calculation (16) base for b, in b's data source. The nregion and reglink rows
// are written as one change: both or neither.
int CreateDerived(CCurBases& r, CDatabNet* mainDb, REGION2* b, int group) {
  int number = r.highest + 1;
  CString name = CStringRc(group == 14 ? IDS_SCR_NAME : IDS_CALC_NAME, 0, b->NUMREG, (const char*)b->NAMREG);
  if (name.GetLength() > 255) name = name.Left(255);
  CString nregion;
  if (b->TYPBASE == 3)
    nregion.Format(
        "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH, TYPBASE, PARENT) VALUES (%d, %d, %s, %s, 3, %d)",
        number, group, (const char*)Quote(name), (const char*)Quote(b->PATH), b->PARENT);
  else
    nregion.Format("INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (%d, %d, %s, %s)", number,
                   group, (const char*)Quote(name), (const char*)Quote(b->PATH));
  // A refused commit is a failed creation too: it is rolled back, the connection leaves its
  // transaction and the start-up goes on without the base (the commit's exception never reaches it).
  BasesTransaction change;
  if (!change.Begin(mainDb)) return -1;
  bool ok = mainDb->ExecuteSQLNet(nregion) == 1;
  if (ok) {
    long count = 0;
    CRecordNet rs(mainDb, "");
    CString sql;
    // An existing row for this pair is kept and no second one is inserted.
    sql.Format("SELECT Count(*) AS N FROM reglink WHERE NUMREG=%d AND NUMCNREG=%d", number, b->NUMREG);
    ok = rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1;
    CString text;
    if (ok && !rs.IsEOF() && rs.GetFieldValueNet((short)0, text) == 1) count = atol(text);
    rs.Close();
    if (ok && count == 0) {
      CString reglink;
      // An unset (negative) TYPSYS is stored as 0 in the table, while the region in memory keeps
      // b's value.
      reglink.Format("INSERT INTO reglink (NUMREG, NUMCNREG, TYPSYS) VALUES (%d, %d, %d)", number, b->NUMREG,
                     b->TYPSYS < 0 ? 0 : b->TYPSYS);
      ok = mainDb->ExecuteSQLNet(reglink) == 1;
    }
  }
  // Commit is tried only when both statements succeeded. Nothing in the registry has changed up to
  // here, so a failure leaves memory in step with the tables and the number free for the next
  // attempt.
  if (!ok || !change.Commit()) return -1;
  r.highest = number;
  REGION2* reg = new REGION2;
  reg->NUMREG = number;
  reg->GRUPREG = group;
  reg->NAMREG = name;
  reg->PATH = b->PATH;
  reg->TYPSYS = b->TYPSYS;
  if (b->TYPBASE == 3) {
    reg->TYPBASE = 3;
    reg->PARENT = b->PARENT;
  }
  r.regions[number] = reg;
  // A graphics base is linked both ways, so ChooseGraphics can find its network base through kind
  // 4. A calculation base is entered only on b's side.
  if (group == 14)
    AddLink(r, reg, 4, b->NUMREG, true);
  else
    AddLink(r, b, 16, number, false);
  return number;
}

// Whether nregion and reglink of the main base can be opened for appending, as the creation of a
// graphics or calculation base needs; asked without an error box (a read-only main base cannot).
bool CanAppendBases(CDatabNet* mainDb) {
  CNreg nregion(mainDb);
  nregion.m_blok.m_bQuiet = 1;
  bool ok = sOpen(&nregion, 2) == 1 && nregion.CanAppend();
  if (nregion.IsOpen()) nregion.Close();
  if (!ok) return false;
  CRegLink reglink(mainDb, false);
  reglink.m_blok.m_bQuiet = 1;
  ok = sOpen(&reglink, 2) == 1 && reglink.CanAppend();
  if (reglink.IsOpen()) reglink.Close();
  return ok;
}

// Fills the slots from the links of the requested base and returns 1, or a negative code that ends
// the start-up. Needs ReadBases and ReadLinks to have run, and may itself add a calculation base
// to the main base.
int AssignSlots(CCurBases& r, CDatabNet* mainDb) {
  REGION2* cur = r.Find(r.requested);
  int city = -1, town = -1, townCity = -1, names = -1, l9 = -1, l11 = -1, l12 = -1, arch = -1, calc = -1;
  int meta = -1, main = -1;
  if (cur) {
    city = cur->FirstLink(3);
    town = cur->FirstLink(2);
    // The town has a city link of its own, which may differ from that of the base; it is kept
    // apart for slot 32.
    if (REGION2* t = r.Find(town)) {
      townCity = t->FirstLink(3);
      names = t->FirstLink(1);
    }
    l9 = cur->FirstLink(9);
    l11 = cur->FirstLink(11);
    l12 = cur->FirstLink(12);
    arch = cur->FirstLink(15);
    if (arch < 0) arch = cur->NUMREG;
    calc = cur->FirstLink(16);
    // A link to a number that was not loaded counts as no calculation base. Creating one needs
    // write access, so a main base that cannot be appended to fails the start-up here.
    if (calc < 0 || !r.Find(calc)) {
      if (!CanAppendBases(mainDb)) return -1;
      // A failed creation leaves the calculation slot empty.
      calc = CreateDerived(r, mainDb, cur, 16);
    }
  }
  // The first base met of group 0 and of group 6 is taken; further ones are ignored.
  for (auto& [n, b] : r.regions) {
    if (b->GRUPREG == 0 && meta < 0) meta = n;
    if (b->GRUPREG == 6 && main < 0) main = n;
  }
  if (main < 0) {
    AfxMessageBoxFE(IDS_NO_MAIN_BASE);
    return -15;
  }
  if (meta < 0) {
    AfxMessageBoxFE(IDS_NO_META_BASE);
    return -16;
  }
  // A base goes to the slot of its group. The current, meta and main bases come last: a linked base
  // of the wrong group (reported by 8522) never takes the slot of the base the program works on.
  int members[] = {city, town, names, l9, l11, l12, calc, meta, main, r.requested};
  for (int p : members) {
    REGION2* b = r.Find(p);
    // The slot comes from the base's actual group, and later members overwrite earlier ones. If
    // the names link wrongly leads to a group 4 base, slot 4 holds it only until the requested
    // base is entered.
    if (b) r.slots[b->GRUPREG] = p;
  }
  // The main base takes the connection it was read through, which makes it the root from which
  // Derive supplies the other slots.
  r.Find(main)->database = mainDb;
  if (REGION2* tc = r.Find(townCity)) {
    r.slots[32] = townCity;
    // When town and base agree on the city, slot 3 is set directly, whatever group that city base
    // has. City 7 for both puts 7 in slots 3 and 32.
    if (townCity == city) r.slots[3] = city;
    (void)tc;
  }
  // Set directly rather than by group: a base that is its own archive has group 4 and would
  // otherwise fill only slot 4.
  if (r.Find(arch)) r.slots[15] = arch;
  // Names bases take the city of their town.
  for (auto& [n, b] : r.regions) {
    if (b->GRUPREG != 1) continue;
    for (auto& [tn, t] : r.regions) {
      if (!IsGrupregTown(t->GRUPREG) || t->FirstLink(1) != n) continue;
      int c = t->FirstLink(3);
      // One-way, so the city does not list the names base. Towns that share a names base but not a
      // city give it several cities, which the check below reports.
      if (c >= 0) AddLink(r, b, 3, c, false);
    }
    CMMap<long, int>* cities = nullptr;
    if (!b->GetLinkedRegs(3, cities) || cities->GetCount() != 1)
      AfxMessageBoxFE(IDS_NAMES_CITIES, b->NUMREG, (const char*)b->NAMREG);
  }
  return 1;
}

void ChooseGraphics(CCurBases& r, CDatabNet* mainDb) {
  // Without the tables to write new graphics bases into, nothing is chosen: slot 14 stays empty.
  if (!CanAppendBases(mainDb)) return;
  for (auto& [n, t] : r.regions) {
    if (!IsGrupregTown(t->GRUPREG)) continue;
    // A town acts as its own graphics base, so nothing is created for it.
    AddLink(r, t, 14, n, true);
    r.graphicsChoice[n] = n;
  }
  // The numbers are copied first because CreateDerived adds to regions while the loop below runs.
  std::vector<int> nets;
  for (auto& [n, b] : r.regions)
    if (IsGrupregBase(b->GRUPREG)) nets.push_back(n);
  for (int n : nets) {
    REGION2* net = r.Find(n);
    int read = r.graphicsChoice.count(n) ? r.graphicsChoice[n] : -1;
    int w = read;
    int g = -1;
    REGION2* wr = r.Find(w);
    // The stored choice counts only if it is still a graphics base that belongs to this network
    // base.
    if (wr && wr->GRUPREG == 14 && wr->FirstLink(4) == n) {
      g = w;
    } else {
      std::vector<int> own;
      for (auto& [x, b] : r.regions)
        if (b->GRUPREG == 14 && b->FirstLink(4) == n) own.push_back(x);
      for (int x : own)
        if (x == w) g = w;
      // Falls back to the first graphics base of this network base, and creates one only if there
      // is none.
      if (g < 0 && !own.empty()) g = own.front();
      if (g < 0) g = CreateDerived(r, mainDb, net, 14);
    }
    if (g < 0) continue;
    AddLink(r, net, 14, g, true);
    r.graphicsChoice[n] = g;
    // The settings file is written only when the choice changed. For base 12 with no stored choice
    // (-1) and own graphics bases 31 and 40, NregionS12 becomes 31.
    if (g != read) WPPS(kSection, "NregionS" + str(n, 0, 0), str(g, 0, 0), kIni);
    if (n == r.requested) r.slots[14] = g;
    // Covers every graphics base of n, including one just created, which has had no city or town
    // link so far.
    for (auto& [x, b] : r.regions) {
      if (b->GRUPREG != 14 || b->FirstLink(4) != n) continue;
      AddLink(r, b, 3, net->FirstLink(3), true);
      AddLink(r, b, 2, net->FirstLink(2), true);
    }
  }
}

bool Bit(unsigned long flags, int bit) {
  return (flags >> bit) & 1UL;
}

// Gives the target slot a connection object without opening it. Returns 1 when done or when the
// bit switches the step off, and code when a slot is empty or the source has no connection yet.
int Derive(CCurBases& r, int source, int target, int bit, int classSource, int classTarget, int code) {
  if (!Bit(r.flags, bit)) return 1;
  REGION2* s = r.Slot(source);
  REGION2* t = r.Slot(target);
  if (!s || !t || !s->database) return code;
  // The two class bits must be equal for sharing; a negative classSource drops this condition.
  bool sameClass = classSource < 0 ? true : Bit(r.flags, classSource) == Bit(r.flags, classTarget);
  if (t == s) return 1;
  // With paths "NET" and "net" and equal class bits, both slots use one connection object, so
  // closing it through one slot closes it for the other.
  if (s->PATH.CompareNoCase(t->PATH) == 0 && sameClass) {
    t->database = s->database;
  } else if (!t->database) {
    t->database = r.NewConnection();
  }
  return 1;
}

// Steps 2 to 12 of the start-up on an open or openable main connection.
int InitPathSteps(CCurBases& r, CDatabNet* mainDb, unsigned long flags, unsigned long* outFlags,
                  bool showChooser) {
  SetIsDynaset(atoi(GetPPString(kIni, kSection, "isdynaset", "0")) != 0);
  r.requested = r.requested14 = -1;
  // InitPath2 comes here without Clear, so slots and choices of an earlier start-up must be
  // dropped now.
  r.slots.clear();
  r.graphicsChoice.clear();
  // Command line.
  CString cmd = r.commandLine;
  if (!r.commandLineSet) {
    CWinApp* app = AfxGetApp();
    cmd = app && app->m_lpCmdLine ? CString(app->m_lpCmdLine) : CString();
  }
  int p1 = cmd.Find("/curbase=");
  int p2 = cmd.Find("/curbase14=");
  // Reads the digits up to the next blank: "/curbase=12 /curbase14=31" gives 12 and 31. Text that
  // is no number gives 0.
  auto number = [&](int at, int len) {
    CString digits = cmd.Mid(at + len);
    int blank = digits.Find(' ');
    if (blank >= 0) digits = digits.Left(blank);
    return atoi(digits);
  };
  int n1 = p1 >= 0 ? number(p1, 9) : -1;
  int n2 = p2 >= 0 ? number(p2, 11) : -1;
  // Any other form of the switch, such as a bare "/curbase", asks for the chooser, as does
  // "/curbase=0" below.
  for (int at = cmd.Find("/curbase"); at >= 0; at = cmd.Find("/curbase", at + 1)) {
    CString after = cmd.Mid(at + 8);
    if (after.Left(1) != "=" && after.Left(3) != "14=") showChooser = true;
  }
  if (p1 >= 0 && n1 == 0) showChooser = true;
  if (n1 > 0) {
    r.requested = n1;
    // Stored in the settings file, so the base given on the command line is also the default of
    // later starts.
    WPPS(kSection, "Nregion", str(n1, 0, 0), kIni);
    if (n2 > 0) {
      r.requested14 = n2;
      WPPS(kSection, "NregionS" + str(n1, 0, 0), str(n2, 0, 0), kIni);
    }
  }
  // Main data source.
  r.mainSource = GetPPString(kIni, kSection, "Marn", "");
  if (r.mainSource.IsEmpty()) {
    AfxMessageBoxFE(IDS_NO_MARN);
    return -6;
  }
  if (!TestSource(r.mainSource, true, nullptr)) return -7;
  // InitPath2 may pass a connection that is already open; it is then used as it is.
  if (!mainDb->IsOpen()) {
    int opened = mainDb->OpenNet("ODBC;DSN=" + r.mainSource, Bit(flags, 2) ? 0 : 1);
    if (opened != 1)
      AfxMessageBoxFE(IDS_MAIN_NOT_OPEN, (const char*)r.mainSource, (const char*)mainDb->m_blok.m_strError);
    if (!mainDb->IsOpen()) return -7;
  }
  bool keyMissing = false;
  // The settings file is consulted only when the command line named no positive number.
  if (r.requested == -1) {
    CString key = GetPPString(kIni, kSection, "Nregion", "");
    if (key.IsEmpty()) {
      AfxMessageBoxFE(IDS_NO_NREGION_KEY);
      keyMissing = true;
    } else {
      r.requested = atoi(key);
    }
  }
  {
    CNreg nets(mainDb);
    nets.m_strFilter = "[GRUPREG]=4";
    if (sOpen(&nets, 1) != 1) return -1;
    // Reads the stored graphics choice of each group 4 base; -1 marks one without an entry, which
    // ChooseGraphics then settles.
    for (; !nets.IsEOF(); nets.MoveNext())
      r.graphicsChoice[nets.m_NUMREG] =
          atoi(GetPPString(kIni, kSection, "NregionS" + str(nets.m_NUMREG, 0, 0), "-1"));
    nets.Close();
  }
  if (r.requested > 0 && r.requested14 > 0) r.graphicsChoice[r.requested] = r.requested14;
  unsigned long chooserFlags = flags;
  // The current base is a network base (the chooser offers no other): a town or any other base
  // asked for is not found, as a number missing from nregion (the start-up would fail later, after
  // it had written a calculation base for it into the main base).
  if (keyMissing || GetBasesCount(mainDb, "NUMREG=" + str(r.requested, 0, 0) + " AND GRUPREG=4") <= 0) {
    // The chooser opens if it was asked for or if bit 17 is off; bit 18 is cleared for it because
    // there is no valid current base. With bit 17 on and no chooser, the start-up ends with -5 or
    // -2.
    if (showChooser || !Bit(flags, 17)) {
      showChooser = true;
      chooserFlags &= ~(1UL << 18);
    } else if (keyMissing) {
      return -5;
    } else {
      AfxMessageBoxFE(IDS_NO_REQUESTED, r.requested);
      return -2;
    }
  }
  ReadCurPerson(mainDb, nullptr);
  if (showChooser) {
    int base = r.requested;
    int chosen = ChooseCurBase(mainDb, base, chooserFlags, outFlags);
    // Any result but 1 ends the start-up and goes to the caller unchanged.
    if (chosen != 1) return chosen;
    r.requested = base;
  }
  // Bases, links, structure, slots, graphics, settings, levels.
  for (auto& [n, b] : r.regions) delete b;
  r.regions.clear();
  if (ReadBases(r, mainDb) != 1) return -1;
  if (ReadLinks(r, mainDb) != 1) return -1;
  // Bit 0 records that sublay has USEORDER, bit 1 that reglink has UPPER.
  r.structure = 0;
  if (TablDescr(mainDb, "sublay").isField("USEORDER") >= 0) r.structure |= 1;
  if (TablDescr(mainDb, "reglink").isField("UPPER") >= 0) r.structure |= 2;
  int slots = AssignSlots(r, mainDb);
  if (slots != 1) return slots;
  ChooseGraphics(r, mainDb);
  LoadSettings(r);
  if (LoadLevels(r, mainDb) <= 0) return -1;
  return 1;
}

}  // namespace

// Null returns to the program's own command line, while an empty string overrides it with no
// switches. It takes effect at the next start-up.
void SetCurBasesCommandLine(const char* commandLine) {
  Registry().commandLine = commandLine ? commandLine : "";
  Registry().commandLineSet = commandLine != nullptr;
}

ULM_EXPORT HINSTANCE SemvoltResourceHandle();

// Returns 1 on success, 0 when the resources or the settings folder are lacking, otherwise the
// code of the failing step. Every failure after the first checks empties the registry again.
int InitCurBases2(unsigned long flags, unsigned long* outFlags) {
  CCurBases& r = Registry();
  DoneCurBases();
  // Without its language library (reported when the process loaded the core) the core has no
  // texts to speak with: the bases are not opened and the program ends with its failure.
  if (!SemvoltResourceHandle()) return 0;
  r.flags = flags;
  // The registry owns this connection, so the DoneCurBases calls below also delete it.
  CDatabNet* mainDb = r.NewConnection();
  int result;
  {
    CWaitCursor wait;
    if (!SetMnevoIniDir()) {
      DoneCurBases();
      return 0;
    }
    // Bit 16 off means the chooser is shown even when a valid base is stored.
    result = InitPathSteps(r, mainDb, flags, outFlags, !Bit(flags, 16));
  }
  if (result != 1) {
    DoneCurBases();
    return result;
  }
  {
    CWaitCursor wait;
    // Order matters: each source must have its connection before it supplies others, so 6 comes
    // before 4, 4 before 2, and 2 before 1. In {6, 4, 11, 2, 12, -9}, bit 11 enables the step,
    // slot 4 shares slot 6's connection if the paths match and bits 2 and 12 are equal, and -9
    // reports an empty slot.
    struct D {
      int s, t, bit, cs, ct, code;
    } derivations[] = {{6, 0, 3, 2, 4, -8},      {6, 4, 11, 2, 12, -9},    {6, 3, 5, 2, 6, -10},
                       {4, 2, 13, 12, 14, -11},  {3, 32, 7, 6, 8, -12},    {2, 1, 9, 14, 10, -13},
                       {4, 14, 22, 12, 23, -14}, {4, 15, 11, -1, 12, -17}, {4, 16, 11, -1, 12, -18}};
    for (const D& d : derivations) {
      result = Derive(r, d.s, d.t, d.bit, d.cs, d.ct, d.code);
      if (result != 1) break;
    }
  }
  if (result != 1) {
    DoneCurBases();
    return result;
  }
  r.initialised = 1;
  return 1;
}

// All bits set: every derivation runs, and the chooser appears only if the command line asks for
// it.
int InitCurBases() {
  return InitCurBases2((unsigned long)-1, nullptr);
}

// Runs the steps on the caller's connection, which is not added to the registry's own list and so
// must outlive its use there. Derive is not run, so slots get no connections from it beyond the
// main base's.
int InitPath2(CDatabNet* mainDb) {
  CCurBases& r = Registry();
  if (!SetMnevoIniDir()) return 0;
  unsigned long saved = r.flags;
  r.flags = (unsigned long)-1;
  int result = InitPathSteps(r, mainDb, (unsigned long)-1, nullptr, false);
  r.flags = saved;
  return result;
}

int DoneCurBases() {
  Registry().Clear();
  return 1;
}

// The connection objects stay in place, so the next GetCurDB reopens them. The IsOpen test also
// covers slots that share a connection already closed in this loop.
int CloseCurBases() {
  for (int slot : {0, 6, 4, 2, 3, 1, 32, 14, 16}) {
    REGION2* b = Registry().Slot(slot);
    if (b && b->database && b->database->IsOpen()) b->database->Close();
  }
  return 1;
}

namespace {
// Opens a base's connection on first use. A failed open has shown its message; the caller gets
// null rather than a closed connection it would use as open.
CDatabNet* Opened(REGION* b) {
  if (!b || !b->database) return nullptr;
  if (!b->database->IsOpen() && b->database->OpenNet("ODBC;DSN=" + b->PATH, 0) != 1) return nullptr;
  return b->database->IsOpen() ? b->database : nullptr;
}
}  // namespace

CDatabNet* GetCurDB(int slot) {
  REGION2* b = Registry().Slot(slot);
  // Without an archive slot, archive queries go to the current network base.
  if (!b && slot == 15) return GetCurDB(4);
  return Opened(b);
}

REGION* GetCurReg(int slot) {
  return Registry().Slot(slot);
}
CString GetCurRegDSN(int slot) {
  REGION* b = GetCurReg(slot);
  return b ? b->PATH : CString();
}
CString GetCurRegName(int slot) {
  REGION* b = GetCurReg(slot);
  return b ? b->NAMREG : CString();
}
int GetCurRegNum(int slot) {
  REGION* b = GetCurReg(slot);
  return b ? b->NUMREG : -1;
}
int GetCurTwnNum() {
  return GetCurRegNum(2);
}
int GetCurCnNum() {
  return GetCurRegNum(3);
}
int GetCurTwnCnNum() {
  return GetCurRegNum(32);
}

int GetCurBaseNum() {
  CCurBases& r = Registry();
  // Falls back to slot 4 and remembers the number; with slot 4 empty it stays -1 and is looked up
  // again next time.
  if (r.requested < 0) r.requested = GetCurRegNum(4);
  return r.requested;
}

// Slot 2 gives the town, which is its own graphics base; any other value gives slot 14.
REGION* GetCurScrReg(int slot) {
  return GetCurReg(slot == 2 ? 2 : 14);
}
CDatabNet* GetCurScrDB(int slot) {
  return Opened(GetCurScrReg(slot));
}

// The graphics base's number counts only if the current base has more than one to tell apart;
// otherwise the network base's own number is returned.
int GetCurScrNumIf() {
  REGION2* cur = Registry().Slot(4);
  CMMap<long, int>* map = nullptr;
  if (cur && cur->GetLinkedRegs(14, map) && map->GetCount() > 1) return GetCurRegNum(14);
  return GetCurRegNum(4);
}

REGION2* GetRegion(int number) {
  return Registry().Find(number);
}

// A position is the base number times two plus one, so it is never null even for number 0. Number
// 12 becomes 25, and halving 25 gives 12 again.
POSITION GetFirstRegPos() {
  auto& regions = Registry().regions;
  return regions.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t(regions.begin()->first) * 2 + 1);
}

void GetNextReg(POSITION& pos, REGION2*& region) {
  auto& regions = Registry().regions;
  int number = int(reinterpret_cast<uintptr_t>(pos) / 2);
  // Looking the number up at each step means no iterator is kept between calls; if that base has
  // gone, the walk ends with a null region.
  auto it = regions.find(number);
  if (it == regions.end()) {
    region = nullptr;
    pos = nullptr;
    return;
  }
  region = it->second;
  ++it;
  pos = it == regions.end() ? nullptr : reinterpret_cast<POSITION>(uintptr_t(it->first) * 2 + 1);
}

// For an unknown number db is left unset. Otherwise db is set even when opening fails, and created
// tells that the connection object was made by this call; the registry owns it either way.
bool GetDB(int number, bool reserved, bool showErrors, CDatabNet*& db, bool& created) {
  CCurBases& r = Registry();
  REGION2* b = r.Find(number);
  created = false;
  if (!b) return false;
  if (!b->database) {
    b->database = r.NewConnection();
    created = true;
  }
  db = b->database;
  if (!db->IsOpen()) {
    // The caller's choice holds for the connection's life: a later reopen is as quiet.
    db->m_blok.m_bQuiet = showErrors ? 0 : 1;
    db->OpenNet("ODBC;DSN=" + b->PATH, 0);
  }
  return db->IsOpen() != FALSE;
}

bool GetDB(int number, bool reserved, CDatabNet*& db, bool& created) {
  return GetDB(number, reserved, true, db, created);
}

// Looks for the source among the current user's ODBC entries. A source without a DBQ value passes;
// one whose DBQ file does not exist fails. The path is written to dbq only when the file exists.
bool TestSource(CString source, bool showMessages, CString* dbq) {
  HKEY key = nullptr;
  CString path = "Software\\ODBC\\ODBC.INI\\" + source;
  if (source.IsEmpty() || RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    if (showMessages) AfxMessageBoxFE(IDS_NO_SOURCE, (const char*)source);
    return false;
  }
  bool ok = true;
  for (DWORD i = 0;; ++i) {
    char name[100] = {};
    DWORD nameLen = sizeof name;
    DWORD type = 0;
    BYTE data[300] = {};
    DWORD dataLen = sizeof data;
    if (RegEnumValue(key, i, name, &nameLen, nullptr, &type, data, &dataLen) != ERROR_SUCCESS) break;
    if (CString(name) != "DBQ") continue;
    CString file(reinterpret_cast<char*>(data));
    if (!FileExists(file)) {
      if (showMessages) AfxMessageBoxFES(IDS_NO_SOURCE_FILE, (const char*)file);
      ok = false;
    } else if (dbq) {
      *dbq = file;
    }
  }
  RegCloseKey(key);
  return ok;
}

// A negative personBase means no restriction. Type 1 is matched by its own number, types 2 and 3
// by their parent: for person base 5, base 9 of type 3 with parent 5 is allowed, but base 9 of
// type 1 is not. Graphics numbers are compared only when both are set.
bool IsYourBase(int personBase, int personGraphics, int base, int typbase, int parent, int* graphics) {
  if (personBase < 0) return true;
  bool allowed =
      (typbase == 1 && base == personBase) || ((typbase == 2 || typbase == 3) && parent == personBase);
  if (!allowed) return false;
  if (graphics && personGraphics >= 0 && *graphics >= 0 && personGraphics != *graphics) return false;
  return true;
}

bool SetMnevoIniDir() {
  return SetMnevoIniDir2(0);
}

bool SetMnevoIniDir2(int force) {
  // A non-zero force shows the dialog even when the settings file is already in the current
  // folder.
  if (force == 0 && FileExists(".\\mnevo.ini")) return true;
  char folder[4096] = {};
  GetCurrentDirectory(sizeof folder, folder);
  CFileDialog dlg(TRUE, nullptr, "mnevo.ini", OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                  CStringRc(IDS_INI_FILTER));
  dlg.m_ofn.lpstrInitialDir = folder;
  // Kept in a variable because the dialog stores only a pointer to the text, which must live until
  // DoModal returns.
  CString title = CString(AfxGetAppName() ? AfxGetAppName() : "") + ": " + CStringRc(IDS_INI_TITLE);
  dlg.m_ofn.lpstrTitle = title;
  if (dlg.DoModal() != IDOK) return false;
  // The chosen file's folder becomes the current folder, so that ".\\mnevo.ini" finds it.
  return SetCurrentDirectory(dlg.GetFolderPath()) != FALSE;
}

bool IsGrupregBase(int g) {
  return g == 4 || g == 7;
}
bool IsGrupregTown(int g) {
  return g == 2;
}
bool IsGrupregBaseTown(int g) {
  return g == 2 || g == 4 || g == 7;
}
bool IsGrupregReglink(int g) {
  return g == 2 || g == 4 || g == 7 || g == 14;
}

// A null db means the main base's connection, and an empty filter counts the group 4 bases.
// Returns -1 on failure, so callers must tell it from a count of 0.
int GetBasesCount(CDatabNet* db, CString filter) {
  if (!db) db = GetCurDB(6);
  if (!db) return -1;
  CNreg rs(db);
  rs.m_strFilter = filter.IsEmpty() ? CString("[nregion].[GRUPREG]=4") : filter;
  if (sOpen(&rs, 1) != 1) return -1;
  int n = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) ++n;
  rs.Close();
  return n;
}
