// Map exchange with interchange files through the library Tarquel: the exchange record and its
// parameter file, and the export of the current region's map.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "krenolt/GraphSpaceView.h"
#include "krenolt/ImportParams.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MifExchange.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/Settings.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"

namespace {

const char* const kSections[] = {"", "IMPPAR_MIFDBF", "IMPPAR_DBFMDB", "IMPPAR_MIFMDB", "IMPPAR"};

CString Int(int v) { return str(v, 0, 0); }

// A real number of the file: whole numbers as integers, others as the shortest plain decimal that
// reads back as the same value (a placement is read back from the file before it is stored).
CString Real(double v) {
  if (!std::isfinite(v) || (v >= -2147483648.0 && v <= 2147483647.0 && double(int32_t(v)) == v)) return str(v, 0, 0);
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return r.ec == std::errc() ? CString(std::string(buf, r.ptr).c_str()) : str(v, 0, 0);
}

}  // namespace

IMPORTPARAMS& IMPORTPARAMS::operator=(const IMPORTPARAMS& o) {
  if (this == &o) return *this;
  const int32_t keep = state;
  tq0 = o.tq0, dsn = o.dsn, path = o.path, tq12 = o.tq12, tq16 = o.tq16, tq20 = o.tq20;
  typsys = o.typsys, group = o.group, sizx = o.sizx, sizy = o.sizy, final = o.final;
  iswincdp = o.iswincdp, iscoorddir = o.iscoorddir, tq52 = o.tq52, tq56 = o.tq56;
  lntpp = o.lntpp, lnlevp = o.lnlevp, txtpp = o.txtpp, txlevp = o.txlevp, prtpp = o.prtpp, prlevp = o.prlevp;
  codlp = o.codlp, codtp = o.codtp, codpp = o.codpp, store = o.store;
  for (int i = 0; i < 3; ++i) counts[i] = o.counts[i];
  person = o.person;
  for (int i = 0; i < 12; ++i) tq116[i] = o.tq116[i];
  ax = o.ax, cxx = o.cxx, ay = o.ay, cyy = o.cyy, radp = o.radp, angl = o.angl, tq176 = o.tq176;
  tqDoubles.Copy(o.tqDoubles);
  tqInts.Copy(o.tqInts);
  town = o.town, xmin = o.xmin, xmax = o.xmax, ymin = o.ymin, ymax = o.ymax;
  sx1 = o.sx1, sy1 = o.sy1, dx1 = o.dx1, dy1 = o.dy1, rot1 = o.rot1;
  state = keep;
  return *this;
}

// Without a folder the file is the current folder's (never one in the root of the drive).
CString IMPORTPARAMS::IniFile() const { return (path.IsEmpty() ? CurrentFolder() : path) + "\\Tarquel.ini"; }

bool IMPORTPARAMS::Load(int section) {
  if (section < 1 || section > 4) return false;
  const CString file = IniFile(), s = kSections[section];
  if (section <= 3) {
    bool all = true;
    double* fields[] = {&ax, &cxx, &ay, &cyy, &angl};
    const char* keys[] = {"ax", "cxx", "ay", "cyy", "angl"};
    // A key that is not there is missing (0, and the answer false); a stored -1 is a value (a
    // mirrored axis, a shift of -1), as the placement wrote it.
    for (int i = 0; i < 5; ++i) {
      CString text = GetPPString(file, s, keys[i], "");
      const bool present = !text.Trim().IsEmpty();
      *fields[i] = present ? GetPPDouble(file, s, keys[i], 0.0) : 0.0;
      all = all && present;
    }
    return all;
  }
  // An empty Path keeps the folder the file was read from.
  const CString stored = GetPPString(file, s, "Path", "");
  if (!stored.IsEmpty()) path = stored;
  int32_t* ints[] = {&lntpp, &txtpp, &prtpp, &codlp, &codtp, &codpp, &lnlevp, &txlevp, &prlevp};
  const char* keys[] = {"lntpp", "txtpp", "prtpp", "codlp", "codtp", "codpp", "lnlevp", "txlevp", "prlevp"};
  for (int i = 0; i < 9; ++i) *ints[i] = int32_t(GetPPDouble(file, s, keys[i], -1));
  iswincdp = int32_t(GetPPDouble(file, s, "iswincdp", 0));
  iscoorddir = int32_t(GetPPDouble(file, s, "iscoorddir", 0));
  radp = GetPPDouble(file, s, "radp", 5.0);
  angl = GetPPDouble(file, s, "angl", 0.0);
  return !stored.IsEmpty();
}

void IMPORTPARAMS::Save(int section) const {
  if (section < 1 || section > 4) return;
  const CString file = IniFile(), s = kSections[section];
  if (section <= 3) {
    WPPS(s, "ax", Real(ax), file);
    WPPS(s, "cxx", Real(cxx), file);
    WPPS(s, "ay", Real(ay), file);
    WPPS(s, "cyy", Real(cyy), file);
    WPPS(s, "angl", Real(angl), file);
    return;
  }
  WPPS(s, "Path", path, file);
  WPPS(s, "lntpp", Int(lntpp), file);
  WPPS(s, "txtpp", Int(txtpp), file);
  WPPS(s, "prtpp", Int(prtpp), file);
  WPPS(s, "codlp", Int(codlp), file);
  WPPS(s, "codtp", Int(codtp), file);
  WPPS(s, "codpp", Int(codpp), file);
  WPPS(s, "lnlevp", Int(lnlevp), file);
  WPPS(s, "txlevp", Int(txlevp), file);
  WPPS(s, "prlevp", Int(prlevp), file);
  WPPS(s, "iswincdp", Int(iswincdp), file);
  WPPS(s, "iscoorddir", Int(iscoorddir), file);
  WPPS(s, "radp", Real(radp), file);
  WPPS(s, "angl", Real(angl), file);
}

void IMPORTPARAMS::SetIdentity() {
  cxx = cyy = 1;
  ax = ay = 0;
  angl = 0;
}

IMPORTPARAMS& ImportParams() {
  static IMPORTPARAMS record;
  return record;
}

CString CurrentFolder() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? CString(buf) : CString(".");
}

int TarquelCall(int proc, IMPORTPARAMS* record) {
  FASQDLL& links = ModuleLinks();
  if (!links.LoadTarquel()) return -1;
  auto fn = LinkProc<PFN_Tarquel>(links.m_Tarquel.m_proc, proc);
  return fn ? fn(record) : -1;
}

int ExportMif(int flag) {
  if (!ModuleLinks().LoadTarquel()) return -1;
  IMPORTPARAMS r;
  r.state = flag;
  r.path = CurrentFolder();
  r.Load(IMPPAR_MIFMDB);
  r.Load(IMPPAR);
  r.group = 2;
  r.dsn = GetCurRegDSN(2);
  r.typsys = GetTypsys(false, -1);
  r.final = 1;
  r.iswincdp = 0;
  r.person = CurrentPersonCode();
  const int rc = TarquelCall(TQ_ScrToMif, &r);
  if (rc == 0) {
    r.Save(IMPPAR_MIFMDB);
    r.Save(IMPPAR);
  }
  return rc;
}

namespace {

void RunExportMif(CKrenoltView*, UINT id) { ExportMif(id == ID_EXPORT_MIF_1 ? 1 : 0); }

const ViewCommandRow kMifRows[] = {{ID_EXPORT_MIF_0, ID_EXPORT_MIF_1, &RunExportMif, nullptr}};
const bool kMifRowsAdded = AddViewCommands(kMifRows, 1);

}  // namespace
