// Loading a scheme: its background picture from the scheme type's raster folder, then its drawing
// objects, from the XY texts of scrged or from the older triples of scrgedxy.
#include <glob.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "semvolt/CurBases.h"
#include "tolvar/StringRc.h"
#include "trosk/Recordsets.h"
#include "trosk/Resource.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"
#include "trosk/XYText.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"

namespace trosk {

namespace {

// Points held per object: 66 triples.
constexpr int kMaxPoints = 200;

// The shape of a kind of drawing object (0 none); a closed polyline loses its repeated point.
int ShapeOf(int vidobjged, int& numring, const double* xs, const double* ys) {
  switch (vidobjged) {
    case 21:
      if (numring > 1 && xs[0] == xs[numring - 1] && ys[0] == ys[numring - 1]) {
        --numring;
        return 7;
      }
      return 8;
    case 23:
      return 10;
    case 24:
    case 26:
      return 9;
    case 25:
      return 11;
    case 30:
      return 4;
    case 31:
      return 1;
    case 32:
      return 2;
    case 33:
      return 3;
    case 34:
      return 5;
    case 35:
      return 6;
    case 36:
      return 12;
    case 37:
      return 2;  // a node outline: a rectangle (a scheme's takes its node type's figure, NodeOutlineShape)
    default:
      return 0;
  }
}

// Widens the document's extents by a value strictly between 0 and 2000.
void WidenX(CTroskDoc* d, double x) {
  if (x <= 0 || x >= 2000) return;
  d->m_dMinX = std::min(d->m_dMinX, x);
  d->m_dMaxX = std::max(d->m_dMaxX, x);
}
void WidenY(CTroskDoc* d, double y) {
  if (y <= 0 || y >= 2000) return;
  d->m_dMinY = std::min(d->m_dMinY, y);
  d->m_dMaxY = std::max(d->m_dMaxY, y);
}

// The extents of one triple (scheme units) of an object.
void WidenTriple(CTroskDoc* d, int vidobjged, int numring, const CString& name, const double* t,
                 bool firstOfRow) {
  if (firstOfRow) {
    WidenX(d, t[0]);
    WidenY(d, t[1]);
    if (vidobjged == 24 || vidobjged == 26) {
      if (!name.IsEmpty()) {
        WidenX(d, t[2] - 25);
        WidenX(d, t[2] + 25);
        WidenY(d, t[3]);
        WidenY(d, t[3] + 25);
      }
    } else if (vidobjged != 23 && vidobjged != 25) {
      WidenX(d, t[2]);
      WidenY(d, t[3]);
    }
  }
  if (vidobjged == 21 && numring > 2) {
    WidenX(d, t[4]);
    WidenY(d, t[5]);
  }
}

// A text stored without its third point gets it from the base line and the number of characters.
void ThirdTextPoint(double* xs, double* ys, const CString& name) {
  if (xs[2] != 0 && ys[2] != 0) return;
  const double d = std::hypot(xs[1] - xs[0], ys[1] - ys[0]);
  const double k = 1.5 * d / std::max(1, name.GetLength());
  const double a = std::atan2(ys[1] - ys[0], xs[1] - xs[0]);
  xs[2] = int(xs[1] - std::sin(a) * k);
  ys[2] = int(ys[1] + std::cos(a) * k);
}

// The outline of the scheme's node as its type's map figure: a rectangle for a square (TYPESCR 1),
// an ellipse for any other figure.
int NodeOutlineShape(const CTroskDoc* doc) {
  const BYTE type = GetTypeNode(doc->m_nNumNode, GetCurDB(CBS_NET));
  return GetTypeScr(GetCurDB(CBS_CITY), type) == 1 ? 2 : 5;
}

void Create(CTroskDoc* doc, int vidobjged, int idobj, int codobj, int numfig, int numring,
            const CString& name, double* xs, double* ys, int structFlag) {
  if (vidobjged == 24 || vidobjged == 26) ThirdTextPoint(xs, ys, name);
  const int shape = vidobjged == 37 ? NodeOutlineShape(doc) : ShapeOf(vidobjged, numring, xs, ys);
  if (!shape) return;
  if (CDrawTool* tool = CDrawTool::FindTool(shape))
    tool->CreateObj(doc, idobj, codobj, numfig, BYTE(numring), name, xs, ys, structFlag);
}

// The background picture of the scheme in its type's raster folder; false when declined.
bool FindPicture(CTroskDoc* doc) {
  int use = 0;
  GetKeyValue(-1, "GENGEN", "USE", 0, use);
  if (!use || !doc->m_pTypeTrosk) return false;
  CString folder = doc->m_pTypeTrosk->m_RASTERPATH;
  folder.TrimRight();
  if (!folder.IsEmpty() && (folder.Right(1) == "\\" || folder.Right(1) == "/"))
    folder = folder.Left(folder.GetLength() - 1);
  if (folder.IsEmpty()) return false;
  CString pattern;
  if (doc->m_nVidObj == 35)
    pattern.Format("%s/%ld_%d_%d_%d.*", folder.GetString(), doc->m_nNumNode, doc->m_nSxem, doc->m_nVidObj,
                   doc->m_nNumOrder);
  else
    pattern.Format("%s/%ld_%d_%d.*", folder.GetString(), doc->m_nNumNode, doc->m_nSxem, doc->m_nVidObj);
  glob_t g{};
  if (glob(pattern.GetString(), 0, nullptr, &g) != 0 || g.gl_pathc == 0) {
    globfree(&g);
    return false;
  }
  CString chosen = g.gl_pathv[0];
  bool taken = true;
  if (g.gl_pathc > 1) {
    CString text;
    text.Format(CStringRc(IDS_TROSK_TWO_PICTURES).GetString(), g.gl_pathv[0], g.gl_pathv[1]);
    const int answer = AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDNO) chosen = g.gl_pathv[1];
    taken = answer != IDCANCEL;
  }
  globfree(&g);
  if (!taken) return false;
  doc->m_strPictureFile = chosen;
  DebugRavlet("Есть файл подложки " + doc->m_strPictureFile);
  return true;
}

void NoScheme(CTroskDoc* doc) {
  AfxMessageBox(CStringRc(IDS_TROSK_NO_SCHEME) + " " + doc->m_strName, MB_ICONEXCLAMATION);
}

}  // namespace

int ParseSchemeXY(const char* text, double* xs, double* ys, int capacity) {
  int n = 0;
  bool over = false;
  const XYTextRead read = ReadXYText(text, text + std::strlen(text), [&](const double* v, int count) {
    if (count < 6) return;
    if (n + 3 > capacity) {
      over = true;
      return;
    }
    for (int k = 0; k < 3; ++k) {
      xs[n + k] = v[2 * k] * 100;
      ys[n + k] = v[2 * k + 1] * 100;
    }
    n += 3;
  });
  return read.damaged || read.outOfRange || over ? -1 : n;
}

int LoadTroskXY(CTroskDoc* doc, bool hasPicture) {
  CDatabNet* net = GetCurDB(CBS_NET);
  if (!net) return 0;
  CScrGed rs(net, "ScrGed");
  if (rs.m_bNUMORDER && doc->m_nVidObj == 35)
    rs.m_strFilter.Format("NUMNODE=%ld AND SXEM=%d AND VIDOBJ=%d AND NUMORDER=%d", doc->m_nNumNode,
                          doc->m_nSxem, doc->m_nVidObj, doc->m_nNumOrder);
  else
    rs.m_strFilter.Format("NUMNODE=%ld AND SXEM=%d AND VIDOBJ=%d", doc->m_nNumNode, doc->m_nSxem,
                          doc->m_nVidObj);
  rs.m_strSort = "IDOBJ";
  // Only the columns read below (not the node columns the viewer's objects do not keep); once from
  // the first row to the last: no rows kept for scrolling.
  rs.BindLoadedColumnsOnly(false);
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 0;
  if (rs.IsEOF() && !hasPicture) {
    rs.Close();
    if (!doc->m_bPictureError) NoScheme(doc);
    return 0;
  }
  doc->SetTitle("");
  double xs[kMaxPoints] = {}, ys[kMaxPoints] = {};
  // Every row starts from zeros: only what the row before may have written is cleared again.
  int dirty = 0;
  std::vector<std::array<double, 6>> triples;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    if (rs.m_XY.IsEmpty()) {
      rs.Close();
      return -1;
    }
    std::fill(xs, xs + dirty, 0.0);
    std::fill(ys, ys + dirty, 0.0);
    dirty = 0;
    triples.clear();
    const int kind = rs.m_VIDOBJGED;
    const CString& text = rs.m_XY;
    // The editor's reading: the points the object takes (NUMRING), as far as the text is whole; a
    // polyline damaged part of the way keeps the points before the damage.
    const RowPoints read = ReadRowPoints(
        text.GetString(), text.GetString() + text.GetByteLength(), kind, rs.m_NUMRING, xs, ys, kMaxPoints, dirty,
        [&](const double* v) { triples.push_back({v[0], v[1], v[2], v[3], v[4], v[5]}); });
    // A text's third point is written by its making (within the first triple).
    const int written = dirty;
    dirty = std::max(dirty, 3);
    if (!read.usable || rs.m_NUMRING > kMaxPoints) {
      // An object whose points cannot be held or read is left out; the scheme goes on.
      DebugRavlet("Объект схемы пропущен: IDOBJ " + CString(std::to_string(rs.m_IDOBJ).c_str()));
      continue;
    }
    const int numring = std::min(read.numring, written);
    // A polyline needs two points.
    if (kind == 21 && numring < 2) continue;
    for (const auto& t : triples) WidenTriple(doc, kind, rs.m_NUMRING, rs.m_NAME, t.data(), true);
    Create(doc, kind, rs.m_IDOBJ, rs.m_CODOBJ, rs.m_NUMFIG, numring, rs.m_NAME, xs, ys,
           rs.m_bSTRUCT ? rs.m_STRUCT : 0);
  }
  rs.Close();
  return 1;
}

int LoadTrosk(CTroskDoc* doc) {
  CWaitCursor wait;
  DebugRavlet("LoadTrosk ");
  if (doc->m_pTypeTrosk) doc->m_pTypeTrosk->GetInfo(doc->m_nSxem);
  const bool hasPicture = FindPicture(doc);
  DebugRavlet("Чтение Opriged ");
  CDatabNet* net = GetCurDB(CBS_NET);
  if (!net) return 0;
  {
    CScrGed probe(net, "ScrGed");
    if (probe.m_bXY) {
      const int r = LoadTroskXY(doc, hasPicture);
      if (r >= 0) return r;
    }
  }
  // The older form: one row per triple; the rows of an object come together, in triple order. Its
  // recordset is made only here: making it searches the catalogue for its columns at every load.
  // Objects already made from their XY texts (the XY form gave way part of the way through) are not
  // made a second time from their triples.
  std::set<int> madeFromXY;
  for (const CDrawObj* o : doc->m_objects) madeFromXY.insert(o->m_nIdObj);
  COpriGed opri(net, doc->m_nNumNode, BYTE(doc->m_nVidObj), doc->m_nSxem, doc->m_nNumOrder, true);
  opri.m_strSort = "scrgedxy.IDOBJ, scrgedxy.NPOINT";
  if (opri.OpenNet(opri.m_strQuery, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 0;
  if (opri.IsEOF() && !hasPicture && madeFromXY.empty()) {
    opri.Close();
    if (doc->m_strPictureFile.IsEmpty()) NoScheme(doc);
    return 0;
  }
  doc->SetTitle("");
  double xs[kMaxPoints], ys[kMaxPoints];
  while (!opri.IsEOF()) {
    std::fill(xs, xs + kMaxPoints, 0.0);
    std::fill(ys, ys + kMaxPoints, 0.0);
    const int idobj = opri.m_IDOBJ, vidobjged = opri.m_VIDOBJGED, codobj = opri.m_CODOBJ,
              numfig = opri.m_NUMFIG;
    const int numring = opri.m_NUMRING, structFlag = opri.m_bStruct ? opri.m_STRUCT : 0;
    const CString name = opri.m_NAME;
    if (madeFromXY.count(idobj)) {
      while (!opri.IsEOF() && opri.m_IDOBJ == idobj) opri.MoveNext();
      continue;
    }
    const double first[6] = {opri.m_X1, opri.m_Y1, opri.m_X2, opri.m_Y2, opri.m_X3, opri.m_Y3};
    for (int k = 0; k < 3; ++k) {
      xs[k] = first[2 * k] * 100;
      ys[k] = first[2 * k + 1] * 100;
    }
    bool refused = !std::all_of(first, first + 6, FitsHundredths);
    if (!refused) WidenTriple(doc, vidobjged, numring, name, first, true);
    opri.MoveNext();
    for (int further = 0; numring > 3 && further < numring / 3 && !opri.IsEOF() && opri.m_IDOBJ == idobj;
         ++further, opri.MoveNext()) {
      const int k = opri.m_NPOINT;
      if (k + 2 >= kMaxPoints) {
        refused = true;  // beyond the points an object holds: the object is left out
        continue;
      }
      const double t[6] = {opri.m_X1, opri.m_Y1, opri.m_X2, opri.m_Y2, opri.m_X3, opri.m_Y3};
      if (!std::all_of(t, t + 6, FitsHundredths)) {
        refused = true;
        continue;
      }
      for (int j = 0; j < 3; ++j) {
        xs[k + j] = t[2 * j] * 100;
        ys[k + j] = t[2 * j + 1] * 100;
      }
      WidenTriple(doc, vidobjged, numring, name, t, false);
    }
    // Triples of the object beyond those its NUMRING names are passed over.
    while (!opri.IsEOF() && opri.m_IDOBJ == idobj) opri.MoveNext();
    if (refused || numring > kMaxPoints) {
      DebugRavlet("Объект схемы пропущен: IDOBJ " + CString(std::to_string(idobj).c_str()));
      continue;
    }
    Create(doc, vidobjged, idobj, codobj, numfig, numring, name, xs, ys, structFlag);
  }
  opri.Close();
  return 1;
}

// ---- print frames

int LoadPrintFrame(long numframe) {
  std::vector<CDrawObj*>& list = State().printFrame;
  for (CDrawObj* o : list) delete o;
  list.clear();
  constexpr int kFramePoints = 10000;
  std::vector<double> xs(kFramePoints), ys(kFramePoints);
  CScrFrames rs(GetCurDB(CBS_NET), "ScrFrames");
  rs.m_strFilter.Format("NUMFRAME=%ld", numframe);
  if (rs.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE) != 1) return 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CString name = rs.m_NAME;
    name.Trim();
    // A frame has no older form to read instead: a row without its points is passed over, the rest
    // of the frame loads (stopping there printed part of a frame, and said nothing).
    if (rs.m_XY.IsEmpty()) {
      DebugRavlet("Объект рамки пропущен: IDOBJ " + CString(std::to_string(rs.m_IDOBJ).c_str()));
      continue;
    }
    std::fill(xs.begin(), xs.end(), 0.0);
    std::fill(ys.begin(), ys.end(), 0.0);
    // More points than an object holds: the row is refused, the frame goes on.
    const int n = ParseSchemeXY(rs.m_XY.GetString(), xs.data(), ys.data(), kFramePoints);
    if (n < 0) {
      DebugRavlet("Объект рамки пропущен: IDOBJ " + CString(std::to_string(rs.m_IDOBJ).c_str()));
      continue;
    }
    const int kind = rs.m_VIDOBJGED;
    int numring = rs.m_NUMRING;
    if (kind == 21) {
      bool zero = numring < 2 || numring > n;
      for (int k = 0; !zero && k < numring; ++k) zero = xs[size_t(k)] == 0 || ys[size_t(k)] == 0;
      if (zero) continue;
    }
    // Windows and pictures need a scheme; symbols and the other codes make nothing on a frame.
    if (kind == 23 || kind == 25 || kind == 36) continue;
    if (kind == 24 || kind == 26) ThirdTextPoint(xs.data(), ys.data(), name);
    const int shape = ShapeOf(kind, numring, xs.data(), ys.data());
    if (!shape) continue;
    // Lines keep their points; the frame's rectangles take their role (25 the border, 26 unprinted).
    const int role = rs.m_FCODNODE == 25 || rs.m_FCODNODE == 26 ? rs.m_FCODNODE : 0;
    const int ring = kind == 21 ? numring : role;
    if (CDrawTool* tool = CDrawTool::FindTool(shape))
      tool->CreateObj(&list, rs.m_IDOBJ, rs.m_CODOBJ, 3333, BYTE(ring), name, xs.data(), ys.data(), 0);
  }
  rs.Close();
  return 1;
}

}  // namespace trosk

CScrFrames::CScrFrames(CDatabNet* db, CString table) : CRecordNet(db, table) {
  m_nFields = 9;
  m_nDefaultType = snapshot;
}
CString CScrFrames::GetDefaultSQL() {
  return "[scrframes]";
}
void CScrFrames::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMFRAME]", m_NUMFRAME);
  RFX_Int(pFX, "[IDOBJ]", m_IDOBJ);
  RFX_Byte(pFX, "[VIDOBJGED]", m_VIDOBJGED);
  RFX_Byte(pFX, "[CODOBJ]", m_CODOBJ);
  RFX_Int(pFX, "[NUMFIG]", m_NUMFIG);
  RFX_Byte(pFX, "[NUMRING]", m_NUMRING);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
  RFX_Text(pFX, "[XY]", m_XY, 50000);
  RFX_Byte(pFX, "[FCODNODE]", m_FCODNODE);
}
