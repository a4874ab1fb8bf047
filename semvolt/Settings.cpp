// Per-base settings: gengen.ini (network bases) and plsize.ini (towns) of every city base, read
// once at start-up into one cache and answered typed with a default.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CurBasesImpl.h"
#include "res/resource.h"
#include "system/FileSystem.h"
#include "system/Profile.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"

namespace {

// Caches the ini settings of city bases and answers typed queries from that cache. LoadSettings
// finds a folder for each city, lets LoadFile store the lines, then copies chosen values into the
// cities and on to the bases linked to them. GetKeyValue goes through FindText and Resolve to the
// city of a base and looks up the same key that LoadFile wrote, so both sides must build it here.
// LoadSettings needs the regions filled in beforehand, and queries made before it find nothing.
CString CacheKey(int city, const CString& file, const CString& name) {
  CString key;
  CString lowerFile = file;
  lowerFile.MakeLower();
  CString upperName = name;
  upperName.MakeUpper();
  char prefix[16];
  // City 12, file gengen and name Icon give "   12_gengen_ICON": the case of file and name does
  // not matter, and the section is not part of the key.
  snprintf(prefix, sizeof prefix, "%5d_", city);
  key = prefix;
  key += lowerFile;
  key += '_';
  key += upperName;
  return key;
}

// The whole of a profile read (section names or one section): the buffer grows until nothing is
// cut, so long files and long values arrive whole.
template <class Read>
std::vector<CString> ReadList(Read read) {
  std::vector<char> buffer(32000);
  for (;;) {
    DWORD n = read(buffer.data(), DWORD(buffer.size()));
    // The profile calls return the size less two when they had to cut the list, 31998 for the
    // first buffer, so that result means trying again with twice the room.
    if (n + 2 < buffer.size()) break;
    buffer.assign(buffer.size() * 2, 0);
  }
  std::vector<CString> out;
  // The list is a run of zero-terminated strings closed by an empty one.
  for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1) out.emplace_back(p);
  return out;
}

void LoadFile(CCurBases& r, int city, const CString& folder, const char* file) {
  CString path = folder + file + ".ini";
  REGION2* c = r.Find(city);
  if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) {
    // The city is left without entries from this file, so its queries fall back to their defaults.
    AfxMessageBoxFE(IDS_NO_SETTINGS_FILE, (const char*)path, city, c ? (const char*)c->NAMREG : "");
    return;
  }
  std::string p = path.str();
  auto sections = ReadList([&](char* b, DWORD n) { return GetPrivateProfileSectionNames(b, n, p.c_str()); });
  for (const CString& section : sections) {
    std::string s = section.str();
    auto lines =
        ReadList([&](char* b, DWORD n) { return GetPrivateProfileSection(s.c_str(), b, n, p.c_str()); });
    for (const CString& line : lines) {
      // Only the first equals sign divides the line; later ones stay in the value.
      int eq = line.Find('=');
      if (eq < 0) continue;
      CString name = line.Left(eq);
      CString value = line.Mid(eq + 1);
      trim(value);
      // An empty value is not stored, so a query for it gets the default as if the line were
      // absent.
      if (value.IsEmpty()) continue;
      // As the section is not in the key, a name repeated in a later section replaces the earlier
      // value.
      r.settings[CacheKey(city, file, name)] = value;
    }
  }
}

CString CachedText(CCurBases& r, int city, const char* file, const char* name, bool& found) {
  auto it = r.settings.find(CacheKey(city, file, name));
  found = it != r.settings.end();
  return found ? it->second : CString();
}

int IntOf(CCurBases& r, int city, const char* file, const char* name, int def) {
  bool found;
  CString text = CachedText(r, city, file, name, found);
  int value = def;
  // Text that does not start with a number leaves value at the default.
  if (found) sscanf(text, "%d", &value);
  return value;
}

double DoubleOf(CCurBases& r, int city, const char* file, const char* name, double def) {
  bool found;
  CString text = CachedText(r, city, file, name, found);
  // Here the default covers only a missing key: atof turns text that is not a number into 0.
  return found ? atof(text) : def;
}

// The city whose settings a base uses: its link 3 (a city base is its own city).
int CityOf(int base) {
  int city = -1;
  return GetCnNum(base, city) ? city : -1;
}

}  // namespace

void LoadSettings(CCurBases& r) {
  // Each start-up answers from the files as they are now: a setting or folder that an earlier
  // start-up of the process read and that is gone since is not answered any more.
  r.settings.clear();
  r.genFolders.clear();
  r.plFolders.clear();
  std::vector<int> cities;
  for (auto& [n, b] : r.regions)
    if (b->GRUPREG == 3) cities.push_back(n);
  for (int c : cities) {
    REGION2* city = r.Find(c);
    for (bool gengen : {false, true}) {
      int x = -1;
      // x is the city whose folder is used and may differ from c: a city with networks but no
      // towns takes the town folder of another city. The folder and settings are still stored
      // under c. The lookup works on Registry(), so r has to be that same object.
      if (!IsGenPathMay(c, gengen, x)) continue;
      CString folder = GetPPString(".\\mnevo.ini", "MARNSHORT", "CnCn" + str(x, 0, 0), "");
      if (folder.IsEmpty()) {
        AfxMessageBoxFE(IDS_NO_CNCN, c);
        continue;
      }
      // File names are appended directly to the folder, here and in GetGenPath2, so it must end in
      // a separator.
      CString last = folder.Right(1);
      if (last != "\\" && last != "/") folder += "\\";
      (gengen ? r.genFolders : r.plFolders)[c] = folder;
      LoadFile(r, c, folder, gengen ? "gengen" : "plsize");
      if (gengen) {
        city->SYSTEM = IntOf(r, c, "gengen", "SYSTEM", 4);
        city->Cshvalve = DoubleOf(r, c, "gengen", "Cshvalve", 1.0);
        city->ShiftVal = DoubleOf(r, c, "gengen", "ShiftVal", 1.0);
        city->NumSqlNode = IntOf(r, c, "gengen", "NumSqlNode", 0);
        city->NumSqlBr = IntOf(r, c, "gengen", "NumSqlBr", 0);
        city->NumSqlPlot = IntOf(r, c, "gengen", "NumSqlPlot", 0);
        // NumSqlLine and Icon occur in both files with separate meanings, so the city keeps one
        // field for each file and the second pass picks the one that fits the base.
        city->NumSqlLineGen = IntOf(r, c, "gengen", "NumSqlLine", 0);
        city->IconGen = IntOf(r, c, "gengen", "Icon", 0);
        city->GOTOREG = IntOf(r, c, "gengen", "GOTOREG", 1);
      } else {
        city->NumSqlBl = IntOf(r, c, "plsize", "NumSqlBl", 0);
        city->NumSqlLinePl = IntOf(r, c, "plsize", "NumSqlLine", 0);
        city->IconPl = IntOf(r, c, "plsize", "Icon", 0);
      }
    }
  }
  // Runs after all cities are read, because a base may come before its city in the map. Bases
  // without a known city keep their fields.
  for (auto& [n, b] : r.regions) {
    REGION2* city = r.Find(b->FirstLink(3));
    if (!city) continue;
    if (IsGrupregBase(b->GRUPREG)) {
      b->SYSTEM = city->SYSTEM;
      b->Cshvalve = city->Cshvalve;
      b->ShiftVal = city->ShiftVal;
      b->NumSqlNode = city->NumSqlNode;
      b->NumSqlBr = city->NumSqlBr;
      b->NumSqlPlot = city->NumSqlPlot;
      b->NumSqlLine = city->NumSqlLineGen;
      b->Icon = city->IconGen;
      b->GOTOREG = city->GOTOREG;
    } else if (IsGrupregTown(b->GRUPREG)) {
      b->NumSqlBl = city->NumSqlBl;
      b->NumSqlLine = city->NumSqlLinePl;
      b->Icon = city->IconPl;
    }
  }
}

namespace {
// The city and file a query names; false when nothing can be found.
bool Resolve(int& base, CString& file, int& city) {
  // Both marks are noted before base is overwritten, since they also choose the file: -1 stands
  // for the current base and gengen, -2 for the current town and plsize. A real number without a
  // file name cannot be resolved.
  bool current = base == -1;
  bool town = base == -2;
  if (current) base = GetCurBaseNum();
  if (town) base = GetCurTwnNum();
  if (file.IsEmpty()) {
    if (current)
      file = "gengen";
    else if (town)
      file = "plsize";
    else
      return false;
  }
  CString lower = file;
  lower.MakeLower();
  // Only these two files are ever cached.
  if (lower != "gengen" && lower != "plsize") return false;
  file = lower;
  city = CityOf(base);
  return city >= 0;
}
}  // namespace

namespace {
// The cached text of a setting; null when the query names nothing or the file has no such key.
const CString* FindText(int base, CString& file, const CString& name) {
  int city;
  if (!Resolve(base, file, city)) return nullptr;
  auto& s = Registry().settings;
  auto it = s.find(CacheKey(city, file, name));
  return it != s.end() ? &it->second : nullptr;
}
}  // namespace

bool GetKeyValue(int base, CString file, CString name, CString def, CString& value) {
  const CString* text = FindText(base, file, name);
  value = text ? *text : def;
  return text != nullptr;
}

bool GetKeyValue(int base, CString file, CString name, int def, int& value) {
  const CString* text = FindText(base, file, name);
  if (!text) {
    value = def;
    return false;
  }
  int v;
  // A key whose text is not a number gives false and leaves value untouched, unlike a missing key,
  // which sets the default.
  if (sscanf(*text, "%d", &v) != 1) return false;
  value = v;
  return true;
}

bool GetKeyValue(int base, CString file, CString name, unsigned char def, unsigned char& value) {
  // Starts at the default because the int overload may return without writing v.
  int v = def;
  bool ok = GetKeyValue(base, file, name, int(def), v);
  // Only the low byte is kept: 300 becomes 44.
  value = (unsigned char)(v & 0xff);
  return ok;
}

bool GetKeyValue(int base, CString file, CString name, bool def, bool& value) {
  int v = def ? 1 : 0;
  // v serves as both default and result; any number other than 0 counts as true.
  bool ok = GetKeyValue(base, file, name, v, v);
  value = v != 0;
  return ok;
}

bool GetKeyValue(int base, CString file, CString name, float def, float& value) {
  const CString* found = FindText(base, file, name);
  // A default is given back as it stands: printed and read again it would lose what lies past the
  // sixth decimal.
  if (!found) {
    value = def;
    return false;
  }
  float v;
  if (sscanf(*found, "%f", &v) != 1) return false;
  value = v;
  return true;
}

bool GetKeyValue(int base, CString file, CString name, double def, double& value) {
  const CString* found = FindText(base, file, name);
  // Text that is not a number gives 0 and still counts as found.
  value = found ? atof(*found) : def;
  return found != nullptr;
}

// Finds the city whose folder serves a base. For gengen a network base leads straight to its city
// by link 3; for plsize the way goes through its town, link 2 and then link 3. When it returns
// false, city is unchanged.
bool IsGenPathMay(int base, bool gengen, int& city) {
  CCurBases& r = Registry();
  REGION2* b = r.Find(base);
  if (!b) return false;
  auto cityOfTown = [&](int townNumber) {
    REGION2* t = r.Find(townNumber);
    return t ? t->FirstLink(3) : -1;
  };
  int c = -1;
  switch (b->GRUPREG) {
    case 4:
    case 7:
      c = gengen ? b->FirstLink(3) : cityOfTown(b->FirstLink(2));
      break;
    case 2:
      c = gengen ? -1 : b->FirstLink(3);
      break;
    case 1:
      c = gengen ? -1 : cityOfTown(b->FirstLink(2));
      break;
    case 3: {
      bool hasNets = false, hasTowns = false;
      int firstNet = -1;
      for (auto& [n, x] : r.regions) {
        // A base belongs to this city if the city is its first link 3 or any other key under that
        // link.
        if (x->FirstLink(3) != base && !(x->links.count(3) && x->links[3]->HasKey(base))) continue;
        if (IsGrupregBase(x->GRUPREG)) {
          hasNets = true;
          if (firstNet < 0) firstNet = n;
        }
        if (IsGrupregTown(x->GRUPREG)) hasTowns = true;
      }
      if (gengen ? hasNets : hasTowns)
        c = base;
      else if (!gengen && firstNet >= 0)
        c = cityOfTown(r.Find(firstNet)->FirstLink(2));
      break;
    }
    case 9:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16: {
      // These types hang on a network base, found by link 4 or, for some, by searching the
      // networks for a link back. If several match, the last one in the map wins.
      REGION2* net = r.Find(b->FirstLink(4));
      if (!net && b->GRUPREG == 15) {
        // An archive is linked from its network base.
        for (auto& [n, x] : r.regions)
          if (IsGrupregBase(x->GRUPREG) && x->links.count(15) && x->links[15]->HasKey(base)) net = x;
      }
      if (!net && (b->GRUPREG == 9 || b->GRUPREG == 11 || b->GRUPREG == 12)) {
        for (auto& [n, x] : r.regions)
          if (IsGrupregBase(x->GRUPREG) && x->links.count(WORD(b->GRUPREG)) &&
              x->links[WORD(b->GRUPREG)]->HasKey(base))
            net = x;
      }
      if (net) c = gengen ? net->FirstLink(3) : cityOfTown(net->FirstLink(2));
      break;
    }
    default:
      return false;
  }
  if (c < 0) return false;
  city = c;
  return true;
}

// Returns the folder, not the path of the file. It is empty when no city or stored folder is
// found, while a missing ini file only brings up a message.
CString GetGenPath2(int base, bool gengen) {
  int city = -1;
  if (!IsGenPathMay(base, gengen, city)) return CString();
  auto& folders = gengen ? Registry().genFolders : Registry().plFolders;
  auto it = folders.find(city);
  if (it == folders.end()) return CString();
  CString path = it->second + (gengen ? "gengen.ini" : "plsize.ini");
  if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) {
    REGION2* b = GetRegion(base);
    AfxMessageBoxFE(IDS_NO_SETTINGS_FILE, (const char*)path, base, b ? (const char*)b->NAMREG : "");
  }
  return it->second;
}

CString GetGenPath() {
  return GetGenPath2(GetCurRegNum(4), true);
}
CString GetPlPath() {
  return GetGenPath2(GetCurRegNum(2), false);
}
