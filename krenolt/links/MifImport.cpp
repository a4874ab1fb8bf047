// Import of map objects from interchange files through the library Tarquel: its dBase tables read
// into temporary screen objects, their preview under the two-stage transform, their storing.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "krenolt/ImportDialog.h"
#include "krenolt/ImportParams.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MifExchange.h"
#include "krenolt/GraphSpaceView.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/Settings.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/StringRc.h"
#include "ui/CWinApp.h"
#include "../res/exchange.h"

IMPORTSTATE& ImportState() {
  static IMPORTSTATE state;
  return state;
}

CRScrDBF::CRScrDBF(CDatabNet* db)
    : CRecordNet(db, "(scrt\nINNER JOIN scrxyt ON scrt.VIDOBJ=scrxyt.VIDOBJ AND scrt.NUM=scrxyt.NUM) ") {
  m_nFields = 8;
  m_strSort = "scrt.VIDOBJ, scrt.NUM, scrxyt.NPOINT";
}

CString CRScrDBF::GetDefaultSQL() { return "(scrt\nINNER JOIN scrxyt ON scrt.VIDOBJ=scrxyt.VIDOBJ AND scrt.NUM=scrxyt.NUM) "; }

void CRScrDBF::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, "scrt.[VIDOBJ]", m_sVIDOBJ, 255);
  RFX_Text(pFX, "scrt.[NUM]", m_sNUM, 255);
  RFX_Text(pFX, "scrt.[TYPE]", m_sTYPE, 255);
  RFX_Text(pFX, "scrt.[DLEVEL]", m_sDLEVEL, 255);
  RFX_Text(pFX, "scrt.[NUMPOINT]", m_sNUMPOINT, 255);
  RFX_Text(pFX, "scrt.[NAME]", m_sNAME, 255);
  RFX_Text(pFX, "scrxyt.[X]", m_sX, 255);
  RFX_Text(pFX, "scrxyt.[Y]", m_sY, 255);
}

namespace {

// A whole number of a column: false when the text is not one or lies outside [lo, hi].
bool WholeOf(const CString& text, long lo, long hi, long& out) {
  CString t = text;
  t.Trim();
  // Numbers of the tables may come with a zero fraction ("3.0").
  char* end = nullptr;
  const double v = std::strtod(t.GetString(), &end);
  if (t.IsEmpty() || !end || *end || !std::isfinite(v) || v != std::floor(v) || v < lo || v > hi) return false;
  out = long(v);
  return true;
}

// A coordinate: the decimal comma read as a point; false for anything else than a finite number.
bool RealOf(CString text, double& out) {
  text.Replace(",", ".");
  text.Trim();
  char* end = nullptr;
  out = std::strtod(text.GetString(), &end);
  return !text.IsEmpty() && end && !*end && std::isfinite(out);
}

}  // namespace

bool CRScrDBF::Convert() {
  long v = 0;
  bool ok = true;
  ok &= WholeOf(m_sVIDOBJ, 0, 255, v), m_VIDOBJ = BYTE(v);
  ok &= WholeOf(m_sNUM, -2147483647L - 1, 2147483647L, v), m_NUM = int32_t(v);
  ok &= WholeOf(m_sTYPE, 0, 255, v), m_TYPE = BYTE(v);
  ok &= WholeOf(m_sDLEVEL, 0, 255, v), m_DLEVEL = BYTE(v);
  ok &= WholeOf(m_sNUMPOINT, 0, 32767, v), m_NUMPOINT = int(v);
  ok &= RealOf(m_sX, m_X);
  ok &= RealOf(m_sY, m_Y);
  return ok;
}

int ReadImportedObjects(CDatabNet* source, CScrObjList& into, bool* missingLevel, int* refused) {
  if (missingLevel) *missingLevel = false;
  if (refused) *refused = 0;
  CRScrDBF rs(source);
  if (!sOpen(&rs, 1)) return -1;
  CScrObj* cur = nullptr;
  bool bad = false;
  int index = 0, count = 0;
  // An object with a damaged row, or fewer point rows than it declares, is left out whole.
  auto finish = [&] {
    if (!cur) return;
    if (bad || index < cur->m_NUMPOINT) {
      delete cur;
      if (refused) ++*refused;
    } else {
      into.AddTail(cur);
      ++count;
    }
    cur = nullptr;
  };
  long lastKind = -1, lastNum = 0;
  bool lastBad = false;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const bool ok = rs.Convert();
    long kind = ok ? rs.m_VIDOBJ : -1, num = ok ? rs.m_NUM : 0;
    if (!ok) {
      // The row's object is known by its key texts alone.
      long k = 0, n = 0;
      if (!WholeOf(rs.m_sVIDOBJ, 0, 255, k) || !WholeOf(rs.m_sNUM, -2147483647L - 1, 2147483647L, n)) {
        if (refused && !lastBad) ++*refused;
        lastBad = true;
        continue;
      }
      kind = k, num = n;
    }
    lastBad = false;
    if (kind != 1 && kind != 2) continue;
    if (!cur || kind != lastKind || num != lastNum) {
      finish();
      lastKind = kind, lastNum = num;
      if (!ok) {
        // A damaged first row: the whole object is refused.
        cur = new CScrObj;
        cur->m_VIDOBJ = BYTE(kind), cur->m_NUM = int(num), cur->m_NUMPOINT = 0;
        bad = true;
        index = 0;
        continue;
      }
      cur = new CScrObj;
      bad = false;
      index = 0;
      cur->m_VIDOBJ = rs.m_VIDOBJ;
      cur->m_NUM = rs.m_NUM;
      cur->m_TYPE = rs.m_TYPE;
      cur->m_DLEVEL = rs.m_DLEVEL;
      cur->m_NUMPOINT = short(rs.m_NUMPOINT);
      cur->InitExtraSlots();
      cur->m_NAME = rs.m_sNAME;
      cur->m_NAME.Trim();
      cur->m_CNNUM = short(GetNregC(rs.m_DLEVEL));
      int group = 0, number = 0;
      if (GetNregTyp(rs.m_DLEVEL, group, number)) cur->m_NREG = short(number);
      CNameLev level;
      if (missingLevel && !GetLevelStruct(rs.m_DLEVEL, level)) *missingLevel = true;
    }
    if (!ok) {
      bad = true;
      continue;
    }
    if (index < cur->m_NUMPOINT) {
      const double x = rs.m_X * 1000.0, y = rs.m_Y * 1000.0;
      if (std::fabs(x) > 2147483647.0 || std::fabs(y) > 2147483647.0) {
        bad = true;
      } else {
        cur->m_XY[index] = CPoint(int(x), int(y));
        cur->SetExtraPair(index, rs.m_X, rs.m_Y);
      }
    }
    ++index;
  }
  finish();
  rs.Close();
  return count;
}

void ClearImportedObjects() {
  IMPORTSTATE& s = ImportState();
  if (!s.present) return;
  s.present = false;
  s.dialogShown = false;
  // Reference points being clicked belong to the placement that goes with these objects.
  s.refCount = 0;
  if (s.dialog) {
    if (s.dialog->m_hWnd) s.dialog->DestroyWindow();
    delete s.dialog;
    s.dialog = nullptr;
  }
  for (POSITION pos = s.objects.GetHeadPosition(); pos;) delete s.objects.GetNext(pos);
  s.objects.RemoveAll();
}

bool TransformImportedPoint(const IMPORTPARAMS& r, bool textSize, double X, double Y, CPoint& out) {
  double x, y;
  if (textSize) {
    x = (r.sx1 + r.sy1) * (r.cxx + r.cyy) * X * 0.25;
    y = 0;
  } else {
    const double t = (r.rot1 + r.angl) * 3.14159 / 180;
    x = ((std::cos(t) * X - std::sin(t) * Y) * r.sx1 + 1000 * r.dx1) * r.cxx + 1000 * r.ax;
    y = ((std::sin(t) * X + std::cos(t) * Y) * r.sy1 + 1000 * r.dy1) * r.cyy + 1000 * r.ay;
  }
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 2147483647.0 || std::fabs(y) > 2147483647.0)
    return false;
  out = CPoint(int(x), int(y));
  return true;
}

void PreviewImported(const IMPORTPARAMS& r, CScrObjList& objects) {
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    CScrObj* o = objects.GetNext(pos);
    bool usable = true;
    const bool text = IsVidobjText(o->m_VIDOBJ);
    for (int i = 0; i < o->m_NUMPOINT && i < o->GetPointCount(); ++i) {
      double X, Y;
      o->GetExtraPair(i, X, Y);
      CPoint p;
      if (!TransformImportedPoint(r, text && i == 2, X, Y, p)) {
        usable = false;
        continue;
      }
      o->m_XY[i] = p;
    }
    if (usable)
      o->SetPosition(nullptr);
    else
      o->SetBoundsValid(false);
  }
}

namespace {

void RedrawMapViews(bool reset) {
  CKrenoltApp* app = GetKrenoltApp();
  CWinApp* win = AfxGetApp();
  if (!win) return;
  for (POSITION tp = win->GetFirstDocTemplatePosition(); tp;) {
    CDocTemplate* t = win->GetNextDocTemplate(tp);
    for (POSITION dp = t->GetFirstDocPosition(); dp;) {
      auto* doc = dynamic_cast<CKrenoltDoc*>(t->GetNextDoc(dp));
      if (!doc) continue;
      bool first = true;
      for (POSITION vp = doc->GetFirstViewPosition(); vp;) {
        auto* v = dynamic_cast<CKrenoltView*>(doc->GetNextView(vp));
        if (!v) continue;
        if (reset && first) v->RereadAt(v->GetZoom(), v->GetCenterX(), v->GetCenterY());
        first = false;
        v->InvalidateView(TRUE);
      }
    }
  }
  (void)app;
}

// The library's storing of the placed objects: the final conversion, the question with its counts,
// then the writing into the base; 0 when stored.
// The base is the one of the placement being stored (its own record's town flag): an import begun
// meanwhile that failed has left its own flag in the process record, and the placement is still
// shown.
int StoreImported(IMPORTPARAMS* r) {
  const bool town = (r->town & 0xFF) != 0;
  r->final = 1;
  int rc = TarquelCall(TQ_MifToDbfEx, r);
  if (rc != 0) {
    AfxMessageBoxFE(IDS_IMPORT_FAILED, rc);
    return rc;
  }
  CString ask;
  CString format;
  format.LoadString(IDS_IMPORT_STORE_ASK);
  ask.FormatMessage(format.GetString(), r->counts[0], r->counts[1], r->counts[2]);
  const int answer = AfxMessageBox(ask, MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return -2;
  r->store = answer == IDYES ? 1 : 0;
  r->group = town ? 2 : 4;
  r->dsn = GetCurRegDSN(r->group);
  r->typsys = GetTypsys(!town, -1);
  return TarquelCall(TQ_DbfToMdb, r);
}

}  // namespace

int OnImportParams(IMPORTPARAMS* r) {
  IMPORTSTATE& s = ImportState();
  int result = 0;
  switch (r ? r->state : 0) {
    case IMPORT_PREVIEW:
      PreviewImported(*r, s.objects);
      RedrawMapViews(false);
      break;
    case IMPORT_STORE:
      s.dialogShown = false;
      result = StoreImported(r);
      RedrawMapViews(result == 0);
      s.refCount = 0;
      break;
    case IMPORT_CANCEL:
      s.dialogShown = false;
      s.refCount = 0;
      RedrawMapViews(false);
      break;
    default:
      break;
  }
  return result;
}

int ImportMif(bool town, CDatabNet* source) {
  if (!ModuleLinks().LoadTarquel()) return -2;
  IMPORTSTATE& s = ImportState();
  IMPORTPARAMS& g = ImportParams();
  s.town = town;
  g.town = town ? 1 : 0;
  // The first conversion, on the process-wide record.
  auto prepare = [&](IMPORTPARAMS& r, int final) {
    r.group = town ? 2 : 4;
    r.dsn = GetCurRegDSN(r.group);
    r.typsys = GetTypsys(!town, -1);
    r.final = final;
    r.person = CurrentPersonCode();
  };
  g.Load(IMPPAR_MIFDBF);
  g.Load(IMPPAR);
  prepare(g, 1);
  int rc = TarquelCall(TQ_MifToDbf, &g);
  if (rc == 0) {
    g.Save(IMPPAR_MIFDBF);
    g.Save(IMPPAR);
  } else {
    if (rc < 0) AfxMessageBoxFE(IDS_IMPORT_FAILED, rc);
    return -3;
  }
  IMPORTPARAMS work = g;
  work.SetIdentity();
  prepare(work, 0);
  rc = TarquelCall(TQ_MifToDbfEx, &work);
  if (rc != 0) {
    AfxMessageBoxFE(IDS_IMPORT_FAILED, rc);
    return -4;
  }
  ClearImportedObjects();
  CWaitCursor wait;
  // The working folder's dBase tables, through the system's own driver.
  CDatabNet own;
  CDatabNet* db = source;
  if (!db) {
    if (!own.OpenNet("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + CurrentFolder() + ";", 1)) return -1;
    db = &own;
  }
  bool missing = false;
  int refused = 0;
  const int read = ReadImportedObjects(db, s.objects, &missing, &refused);
  if (own.IsOpen()) own.Close();
  if (read < 0) return -1;
  // Bounds of what was read, in map units.
  bool any = false;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (POSITION pos = s.objects.GetHeadPosition(); pos;) {
    CScrObj* o = s.objects.GetNext(pos);
    o->SetPosition(nullptr);
    CRect b = o->m_RECT;
    b.NormalizeRect();
    if (!any) x0 = b.left, x1 = b.right, y0 = b.top, y1 = b.bottom, any = true;
    x0 = std::min<double>(x0, b.left), x1 = std::max<double>(x1, b.right);
    y0 = std::min<double>(y0, b.top), y1 = std::max<double>(y1, b.bottom);
  }
  if (missing) AfxMessageBox(IDS_IMPORT_MISSING_LEVEL);
  if (refused) AfxMessageBoxFE(IDS_IMPORT_REFUSED, refused);
  s.present = true;
  // The extent through the first stage; the second stage starts at identity.
  g.xmin = x0 / 1000, g.xmax = x1 / 1000, g.ymin = y0 / 1000, g.ymax = y1 / 1000;
  g.sx1 = g.cxx, g.sy1 = g.cyy, g.dx1 = g.ax, g.dy1 = g.ay, g.rot1 = g.angl;
  g.SetIdentity();
  double a = g.xmin * g.sx1 + g.dx1, b = g.xmax * g.sx1 + g.dx1;
  double c = g.ymin * g.sy1 + g.dy1, d = g.ymax * g.sy1 + g.dy1;
  g.xmin = std::min(a, b), g.xmax = std::max(a, b), g.ymin = std::min(c, d), g.ymax = std::max(c, d);
  // The placement dialog takes the objects from here.
  s.enabled = true;
  ShowImportDialog(AfxGetMainWnd());
  RedrawMapViews(false);
  return 1;
}

namespace {

void RunImportMif(CKrenoltView*, UINT id) { ImportMif(id == ID_IMPORT_MIF_TOWN); }

const ViewCommandRow kImportRows[] = {{ID_IMPORT_MIF_TOWN, ID_IMPORT_MIF_TOWN, &RunImportMif, nullptr},
                                      {ID_IMPORT_MIF_NET, ID_IMPORT_MIF_NET, &RunImportMif, nullptr}};
const bool kImportRowsAdded = AddViewCommands(kImportRows, 2);

}  // namespace
