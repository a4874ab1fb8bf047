// The map document's graphic buffer: its file, its settings, its title, and the choice between the
// stored file and the database when a window opens.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/MessageBox.h"
#include "krenolt/GbuFile.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/MapEnv.h"
#include "semvolt/CurBases.h"
#include "semvolt/NameSqPl.h"
#include "system/Profile.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

namespace {

CString Str(double v) {
  CString s;
  if (v == static_cast<double>(static_cast<long long>(v)))
    s.Format("%lld", (long long)v);
  else
    s.Format("%f", v);
  return s;
}

CString Int(int v) {
  CString s;
  s.Format("%d", v);
  return s;
}

int GetInt(const CString& section, const char* key, int def) {
  return int(GetPrivateProfileInt(section, key, def, MapEnv().fasqIni));
}

// A heat network base whose regime the buffer keeps (key "HREGIME" + its number): the states of
// its valves on the map belong to that regime.
bool KeepsRegime(const REGION2* r) {
  // GetCnNum is called only for its success; the number it puts into cn is not used.
  int cn = -1;
  return r && r->GRUPREG == 4 && IsSystemHeat(r->SYSTEM) && IsRegFasqBase(r->NUMREG) && GetCnNum(r->NUMREG, cn);
}

}  // namespace

// The title also serves as the file name in GetBufFilePath, so a change of corners or of IsNamed
// changes the path as well.
CString CKrenoltDoc::BuildTitle() {
  if (IsSheetIndexDoc()) {
    CString t;
    t.Format("Сборный лист %d", GetCurTwnNum());
    return t;
  }
  auto name = [](int x, int y) {
    CString n;
    CDatabNet* town = GetCurDB(2);
    if (town) {
      CNameSqPl namer(town, GetCurDB(1));
      n = namer.NameSq(x, y);
      n.Trim();
    }
    // Without a town database, or when the sheet has no usable name, the square's numbers stand
    // in: x 12 and y 7 give "12-7".
    if (n.IsEmpty() || n[0] == '?') n.Format("%d-%d", x, y);
    return n;
  };
  // Joins the names of the two corner squares, for example "12-7 - 14-9".
  CString title = name(sq0_x, sq0_y) + " - " + name(sqk_x, sqk_y);
  if (IsNamed) {
    CString file = GetBufFileName(m_nBufNum, true);
    CString lower = file, mine = title + GetGbuExt(0);
    lower.MakeLower();
    mine.MakeLower();
    // For a named buffer the registered file name replaces the composed title, less its extension.
    // It is left alone when nothing is registered or when the two differ only in case.
    if (!file.IsEmpty() && lower != mine) title = file.Left(file.ReverseFind('.'));
  }
  return title;
}

CString CKrenoltDoc::GetBufFilePath() {
  CString dir = IsSheetIndexDoc() ? MapEnv().gbuDir : GetRegionGbuDir();
  // The parts are joined as they are, so the folder must already end with a separator.
  return dir + BuildTitle() + GetGbuExt(0);
}

// A buffer whose objects could not be written keeps no file of an earlier state: the next opening
// reads the database. When the old file cannot be removed either, the buffer is unregistered.
void CKrenoltDoc::DropStaleBufferFile(const CString& path) {
  std::error_code ec;
  // Removing a file that does not exist is not an error, so the registration is dropped only when
  // a file really remains or its state cannot be told.
  std::filesystem::remove(path.GetString(), ec);
  if ((ec || std::filesystem::exists(path.GetString(), ec)) && m_nBufNum > 0 && !IsSheetIndexDoc())
    SetBufName(m_nBufNum, "");
}

// Builds all records in memory, writes them to a temporary file and renames that over the buffer
// file. Either failure removes the temporary file, calls DropStaleBufferFile and returns false.
bool CKrenoltDoc::SaveGbuFile() {
  CString path = GetBufFilePath();
  std::string bytes;
  CScrObj header;
  header.InitGbuHeader();
  header.m_NREG = 0;
  // The header's m_COLOR carries the number of object records that follow; LoadGbuFile takes its
  // count from there.
  header.m_COLOR = unsigned(m_ObjList.GetCount());
  AppendGbuRecord(bytes, header, MapEnv().system);
  for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) AppendGbuRecord(bytes, *m_ObjList.GetNext(pos), MapEnv().system);
  // Written beside the old file and put in its place whole: a failed save leaves the old file.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path.GetString()).parent_path(), ec);
  std::string tmp = std::string(path.GetString()) + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the last bytes, so the stream is tested only afterwards. The same test
    // catches a file that could not be opened, for instance because its folder could not be made.
    f.close();
    if (!f) {
      std::filesystem::remove(tmp, ec);
      DropStaleBufferFile(path);
      AfxMessageBox("Не удалось записать файл буфера " + path);
      return false;
    }
  }
  std::filesystem::rename(tmp, path.GetString(), ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    DropStaleBufferFile(path);
    AfxMessageBox("Не удалось записать файл буфера " + path);
    return false;
  }
  return true;
}

// Reads the whole file, then checks the header before the document's present objects are released.
// A wrong header returns false without a message and leaves those objects alone.
bool CKrenoltDoc::LoadGbuFile() {
  CString path = GetBufFilePath();
  std::ifstream f(path.GetString(), std::ios::binary);
  if (!f) {
    AfxMessageBox("Не удалось открыть файл буфера " + path);
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  CGbuReader reader(bytes.data(), bytes.size());
  CScrObj header;
  if (!reader.ReadRecord(header, MapEnv().system) || header.m_VIDOBJ != VID_GBUHEADER || header.m_NUM != -1 ||
      header.m_TYPE != kGbuVersion)
    return false;
  const unsigned count = header.m_COLOR;
  // A count the file cannot hold is damage: nothing is allocated for it.
  bool ok = count <= reader.Left() / kGbuMinRecord;
  // The division keeps the check free of overflow: with 1000 bytes left and a least record of 40,
  // a count above 25 would be refused.
  if (ok) {
    ReleaseAllObjects();
    AllocBlock(int(count));
    for (unsigned i = 0; i < count && ok; ++i) {
      CScrObj& o = m_pBlock[i];
      // Each object is read straight into its place in m_pBlock, and only a complete one is added
      // to the document.
      ok = reader.ReadRecord(o, MapEnv().system);
      if (ok) {
        o.m_INBLOCK = true;
        AddScrObj(&o);
      }
    }
    // Bytes left after the last record mean that the count and the contents disagree, which is
    // treated as damage too.
    ok = ok && reader.Left() == 0;
  }
  if (!ok) {
    // Nothing of a damaged file is kept; the caller reads the database.
    ReleaseAllObjects();
    AfxMessageBox("Файл буфера повреждён и не прочитан: " + path);
    return false;
  }
  BuildNodeMap();
  return true;
}

// Reads or writes the buffer's ini section. What is read depends on m_nOpenMode, while saving
// writes every setting.
void CKrenoltDoc::LoadSaveBufSettings(bool load) {
  if (MapEnv().fasqIni.IsEmpty()) return;
  if (load) {
    // In mode 2 the settings come from the source buffer when its number is between 1 and 999;
    // otherwise from the buffer's own section.
    int n = (m_nOpenMode == 2 && m_nSrcBufNum > 0 && m_nSrcBufNum < 1000) ? m_nSrcBufNum : m_nBufNum;
    CString s = GetNregBufKey(n);
    for (POSITION pos = GetLevHeadPosition(); pos;) {
      CNameLev* lev = GetNextLev(pos);
      CString key;
      key.Format("Level%d", int(lev->DLEVEL));
      // Levels are read in every mode, and a level without a key is switched on.
      m_LevelOn[lev->DLEVEL] = GetInt(s, key, 1);
    }
    // Mode 2 leaves scale and centre as the document has them, though it takes the settings of the
    // next block.
    if (m_nOpenMode == 0 || m_nOpenMode == 3) {
      Masc = GetPPDouble(MapEnv().fasqIni, s, "Masc", 1.0);
      // The negated comparison also catches a NaN, which a plain "less than" test would let
      // through.
      if (!(Masc > 1e-7)) Masc = 1.0;
      XTek = GetPPDouble(MapEnv().fasqIni, s, "XTek", 0.0);
      YTek = GetPPDouble(MapEnv().fasqIni, s, "YTek", 0.0);
    }
    if (m_nOpenMode == 0 || m_nOpenMode == 2 || m_nOpenMode == 3) {
      KoefPlMI = GetPPDouble(MapEnv().fasqIni, s, "KoefPlMI", 2.0);
      // A missing key gives 2.0, but a stored zero becomes 1.0.
      if (KoefPlMI == 0) KoefPlMI = 1.0;
      PrKoefPlMI = GetInt(s, "PrKoefPlMI", 1);
      PrPoint = GetInt(s, "PrPoint", 1);
      IsNamed = GetInt(s, "IsNamed", 0) != 0;
      for (POSITION pos = GetFirstRegPos(); pos;) {
        REGION2* r = nullptr;
        GetNextReg(pos, r);
        if (KeepsRegime(r)) m_RegRegime[r->NUMREG] = GetInt(s, "HREGIME" + Int(r->NUMREG), 1);
      }
    }
    return;
  }
  // From the first save on, the buffer has settings of its own, so a later load must no longer
  // turn to the source buffer.
  m_nSrcBufNum = -1;
  CString s = GetNregBufKey(m_nBufNum);
  const CString& file = MapEnv().fasqIni;
  WPPS(s, "Masc", Str(Masc), file);
  WPPS(s, "XTek", Str(XTek), file);
  WPPS(s, "YTek", Str(YTek), file);
  WPPS(s, "KoefPlMI", Str(KoefPlMI), file);
  WPPS(s, "PrKoefPlMI", Int(PrKoefPlMI), file);
  WPPS(s, "PrPoint", Int(PrPoint), file);
  for (POSITION pos = GetLevHeadPosition(); pos;) {
    CNameLev* lev = GetNextLev(pos);
    CString key;
    key.Format("Level%d", int(lev->DLEVEL));
    WPPS(s, key, Int(m_LevelOn[lev->DLEVEL]), file);
  }
  for (POSITION pos = m_RegRegime.GetStartPosition(); pos;) {
    int region = 0, regime = 0;
    m_RegRegime.GetNextAssoc(pos, region, regime);
    // A region that no longer meets KeepsRegime is passed over, so its regime is not written.
    if (KeepsRegime(GetRegion(region))) WPPS(s, "HREGIME" + Int(region), Int(regime), file);
  }
  // The area's keys, so that a reopened buffer finds what its file holds.
  WPPS(s, "sq0_x", Int(sq0_x), file);
  WPPS(s, "sq0_y", Int(sq0_y), file);
  WPPS(s, "sqk_x", Int(sqk_x), file);
  WPPS(s, "sqk_y", Int(sqk_y), file);
  WPPS(s, "sqr0_x", Int(sq0_x), file);
  WPPS(s, "sqr0_y", Int(sq0_y), file);
  WPPS(s, "sqrk_x", Int(sqk_x), file);
  WPPS(s, "sqrk_y", Int(sqk_y), file);
  WPPS(s, "SIZEOBJ", Str(SIZEOBJ), file);
}

// Returns 1 when the buffer is ready, -2 when its file could not be read, and otherwise the
// negative result of RefreshRegimeStates. The area is restored from the ini before the objects are
// loaded.
int CKrenoltDoc::LoadFromBufferFile() {
  CString s = GetNregBufKey(m_nBufNum);
  auto pair = [&](const char* a, const char* b, int& x, int& y) {
    x = GetInt(s, a, 1);
    y = GetInt(s, b, 1);
  };
  int x0, y0, xk, yk;
  pair("sq0_x", "sqk_x", x0, xk);
  pair("sq0_y", "sqk_y", y0, yk);
  pair("sqr0_x", "sqrk_x", sqr0_x, sqrk_x);
  pair("sqr0_y", "sqrk_y", sqr0_y, sqrk_y);
  // The corners may be stored in either order; 9 and 4 become 4 and 9.
  if (sqr0_x > sqrk_x) std::swap(sqr0_x, sqrk_x);
  if (sqr0_y > sqrk_y) std::swap(sqr0_y, sqrk_y);
  SIZEOBJ = GetPPDouble(MapEnv().fasqIni, s, "SIZEOBJ", 0.0);
  if (!IsSheetIndexDoc()) {
    SetSquareRange(x0, y0, xk, yk);
    const MAPENV& env = MapEnv();
    // The last square is included, hence the + 1: squares 4 to 9 with a width of 100 span 400 to
    // 1000.
    m_rcExtent = CRect(sqr0_x * env.sizx, sqr0_y * env.sizy, (sqrk_x + 1) * env.sizx, (sqrk_y + 1) * env.sizy);
    CalcIndexCellSize();
  }
  if (!LoadGbuFile()) return -2;
  BuildScrIndex();
  // The valves take the states of the regime their bases are in now, when it changed since.
  const int states = RefreshRegimeStates();
  if (states < 0) return states;
  LoadMoveObjects();
  return 1;
}

// Compares the graphics number noted in the buffer's section for each region with its present one;
// a single difference makes the file out of date.
bool CKrenoltDoc::IsBufferFileCurrent() {
  CString s = GetNregBufKey(m_nBufNum);
  for (POSITION pos = GetFirstRegPos(); pos;) {
    REGION2* r = nullptr;
    GetNextReg(pos, r);
    int graphics = -1;
    // The current base, regions that are not such bases and those without a graphics number are
    // passed over and do not count against the file.
    if (!r || r->NUMREG == GetCurBaseNum() || !IsRegFasqBase(r->NUMREG) || !GetScrNum(r->NUMREG, graphics)) continue;
    // A base with no noted number reads as -1, which differs from any real number, so the file is
    // not taken as current.
    if (GetInt(s, "CurScr_" + Int(r->NUMREG), -1) != graphics) return false;
  }
  return true;
}
