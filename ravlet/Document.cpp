// The scheme document of the editor: the scheme's key, its drawing size and extent, and its
// drawing objects loaded from the scheme tables (the XY texts of scrged or the older triples of
// scrgedxy). Schemes never live in files.
#include <glob.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "jentrup/DrawLineInfo.h"
#include "jentrup/Options.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/Commands.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "system/FileSystem.h"
#include "system/Profile.h"
#include "trosk/Recordsets.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"
#include "trosk/XYText.h"
#include "ui/Menu.h"
#include "Texts.h"

IMPLEMENT_DYNCREATE(CTroskDoc, COleDocument)

namespace {

// Points one object holds at most.
constexpr int kMaxPoints = kMaxRowPoints;

void AppendItem(HMENU menu, UINT flags, UINT_PTR id, const CString& text) {
  CMenu m;
  m.Attach(menu);
  m.AppendMenu(flags, id, text.IsEmpty() ? nullptr : text.GetString());
  m.Detach();
}

}  // namespace

CTroskDoc::CTroskDoc() {
  EnableCompoundFile();
  if (CRavletApp* app = GetRavletApp()) m_clrPaper = app->m_clrPaper;
}

CTroskDoc::~CTroskDoc() {
  if (m_pUndoListDlg) {
    if (m_pUndoListDlg->GetSafeHwnd()) m_pUndoListDlg->DestroyWindow();
    delete m_pUndoListDlg;
  }
  DeleteContents();
  if (m_hMenu) ::DestroyMenu(m_hMenu);
}

namespace {

void FreeObjects(std::vector<CDrawObj*>& list) {
  for (CDrawObj* o : list) delete o;
  list.clear();
}

void FreeRecords(std::vector<CUndoRedoInfo*>& list) {
  for (CUndoRedoInfo* r : list) delete r;
  list.clear();
}

}  // namespace

void CTroskDoc::DeleteContents() {
  FreeObjects(m_objects);
  m_structNodes.clear();
  m_keptRows.clear();
  m_damagedRows.clear();
  m_equipStates.clear();
  FreeRecords(m_undoList);
  FreeRecords(m_redoList);
  COleDocument::DeleteContents();
}

void CTroskDoc::PushUndo(CDrawObj* obj) {
  if (obj) m_undoList.push_back(new CUndoRedoInfo(*obj));
}

void CTroskDoc::PushRedo(CDrawObj* obj) {
  if (obj) m_redoList.push_back(new CUndoRedoInfo(*obj));
}

CDrawObj* CTroskDoc::FindUndoTarget(const CUndoRedoInfo& record) const {
  for (CDrawObj* o : m_objects)
    if (o->m_nIdObj == record.IdObj()) return o;
  return nullptr;
}

std::vector<CDrawObj*> CTroskDoc::RemovedWith(CDrawObj* obj) const {
  std::vector<CDrawObj*> found{obj}, todo{obj};
  const auto take = [&](CDrawObj* o) {
    if (o && std::find(found.begin(), found.end(), o) == found.end()) found.push_back(o), todo.push_back(o);
  };
  // The bindings of this scheme's type.
  const auto ofThisType = [this](const CInnerEdge& e) { return e.sxem == 0 || e.sxem == m_nSxem; };
  while (!todo.empty()) {
    CDrawObj* o = todo.back();
    todo.pop_back();
    if (auto* pipe = dynamic_cast<CDrawPoly*>(o); pipe && pipe->m_bStruct) {
      // The equipment standing on a pipe of the structure goes with it.
      if (const CInnerEdge* e = FindStructEdgeOf(pipe->m_nIdObj)) {
        CString name = pipe->m_strName.IsEmpty() ? e->name : pipe->m_strName;
        name.Trim();
        // A pipe without equipment takes nothing along.
        if (!name.IsEmpty()) {
          CDrawPrimitiv* equipment = pipe->m_nWhatEq ? FindEquipByName(name, BYTE(pipe->m_nWhatEq)) : nullptr;
          take(equipment && equipment->m_nTypeInNode == 0 ? equipment : EquipmentNamedOnPipe(name));
        }
      }
    }
    auto* sym = dynamic_cast<CDrawPrimitiv*>(o);
    if (!sym) continue;
    if (!CString(sym->m_strName).Trim().IsEmpty()) take(FindLabelByFigure(sym->m_strName, sym->m_nNumFig));
    const BYTE code = sym->m_nTypeInNode;
    if (!sym->m_bStruct || (code != 1 && code != 2)) continue;
    // A node of the structure takes the pipes that end at its point.
    for (const CInnerEdge& e : m_innerEdges) {
      if (!ofThisType(e) || e.idObj == 0) continue;
      if ((e.codDisp1 != code || e.nNode1 != sym->m_nAux2) && (e.codDisp2 != code || e.nNode2 != sym->m_nAux2))
        continue;
      if (auto* pipe = dynamic_cast<CDrawPoly*>(FindObjectById(e.idObj)); pipe && pipe->m_bStruct) take(pipe);
    }
  }
  found.erase(found.begin());
  return found;
}

void CTroskDoc::DeleteObject(CDrawObj* obj) {
  Remove(obj);
  for (POSITION pos = GetFirstViewPosition(); pos;)
    if (auto* view = dynamic_cast<CTrosk*>(GetNextView(pos))) view->Deselect(obj);
  delete obj;
}

bool CTroskDoc::Undo() {
  return UndoRedo(m_undoList, true);
}

bool CTroskDoc::Redo() {
  return UndoRedo(m_redoList, false);
}

bool CTroskDoc::UndoRedo(std::vector<CUndoRedoInfo*>& list, bool undo) {
  if (list.empty()) return false;
  std::unique_ptr<CUndoRedoInfo> r(list.back());
  list.pop_back();
  const auto keep = [&](CDrawObj* o) { undo ? PushRedo(o) : PushUndo(o); };
  CDrawObj* o = FindUndoTarget(*r);
  const int code = r->Code();
  // A record of an unchanged object (code 0) changes nothing; a deleted object of a kind that is
  // never made again stays deleted.
  if (code == 0 || (!o && code != 2) || (code == 2 && !CUndoRedoInfo::CanRecreate(r->Kind()))) return false;
  switch (code) {
    case 1:
    case 3:
    case 10:
      o->m_nUndoOp = 2;
      keep(o);
      DeleteObject(o);
      break;
    case 2: {
      CDrawObj* n = r->Restore(nullptr);
      if (!n) return false;
      n->m_nUndoOp = 10;
      if (undo) {
        Adopt(n);
        m_objects.insert(m_objects.begin(), n);
      } else {
        Add(n);
      }
      keep(n);
      break;
    }
    case 6:
    case 7: {
      o->m_nUndoOp = code == 6 ? 7 : 6;
      keep(o);
      Remove(o);
      if (code == 6)
        m_objects.push_back(o);
      else
        m_objects.insert(m_objects.begin(), o);
      break;
    }
    default:
      // The record on the other list carries the change it takes back (an object re-created by an
      // earlier undo carries code 10, which would delete it on the way back).
      o->m_nUndoOp = code;
      keep(o);
      r->Restore(o);
      break;
  }
  SetModifiedFlag();
  UpdateAllViews(nullptr);
  return true;
}

void CTroskDoc::PruneUnchanged(const std::vector<CDrawObj*>& objects) {
  const size_t n = objects.size();
  if (n == 0 || m_undoList.size() < n) return;
  for (size_t i = 0; i < n; ++i) {
    const CUndoRedoInfo* r = m_undoList[m_undoList.size() - 1 - i];
    for (CDrawObj* o : objects)
      if (o->m_nIdObj == r->IdObj() && !r->IsSameAs(*o)) return;
  }
  for (size_t i = 0; i < n; ++i) {
    delete m_undoList.back();
    m_undoList.pop_back();
  }
}

CDrawObj* CTroskDoc::ObjectAt(CPoint world, int slack) const {
  for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
    if ((*it)->HitsPoint(world, slack)) return *it;
  return nullptr;
}

void CTroskDoc::SetTitle(LPCTSTR) {
  CString title;
  if (CRavletApp* app = GetRavletApp()) title = app->GetNameTrosk(m_nSxem);
  CString name = m_strObjName;
  name.Trim();
  if (!name.IsEmpty()) title += (title.IsEmpty() ? "" : " ") + name;
  COleDocument::SetTitle(title);
}

CString CTroskDoc::SchemeFilter(bool withOrder) const {
  CString f;
  if (withOrder && m_nVidObj == 35)
    f.Format("NUMNODE=%ld AND SXEM=%d AND VIDOBJ=%d AND NUMORDER=%d", m_nNumNode, int(m_nSxem), m_nVidObj,
             m_nNumOrder);
  else
    f.Format("NUMNODE=%ld AND SXEM=%d AND VIDOBJ=%d", m_nNumNode, int(m_nSxem), m_nVidObj);
  return f;
}

int CTroskDoc::ReadSheet() {
  m_nWidth = 256;
  m_nHeight = 175;
  m_nCoord = 1;
  CDatabNet* net = GetCurDB(4);
  if (!net) return -1;
  DebugRavlet("Чтение oprino");
  try {
    COprino sheet(net, "OPRINO");
    sheet.m_strFilter = SchemeFilter(sheet.m_bNUMORDER);
    if (sheet.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
    int found = 0;
    if (!sheet.IsEOF()) {
      // A stored size of 0 (or less) would divide the fit and the scale by 0: the default stays.
      if (sheet.m_SIZX > 0 && sheet.m_SIZY > 0) {
        m_nWidth = sheet.m_SIZX;
        m_nHeight = sheet.m_SIZY;
      }
      m_nCoord = sheet.m_COORD;
      found = 1;
    }
    sheet.Close();
    return found;
  } catch (...) {
    return -1;
  }
}

void CTroskDoc::SetPage() {
  m_dPageLeft = 500 - m_nWidth / 2;
  m_dPageRight = 500 + m_nWidth / 2;
  m_dPageTop = 500 - m_nHeight / 2;
  m_dPageBottom = 500 + m_nHeight / 2;
  m_dLeft = m_dPageLeft;
  m_dRight = m_dPageRight;
  m_dTop = m_dPageTop;
  m_dBottom = m_dPageBottom;
  const int s = RavletScreenWidth();
  ChartCoef = std::min(s / m_nWidth, int(0.75 * s) / m_nHeight);
  if (ChartCoef <= 0) ChartCoef = 1;
}

BOOL CTroskDoc::OnNewDocument() {
  CWaitCursor wait;
  if (!COleDocument::OnNewDocument()) return FALSE;
  if (m_bFrameScheme) {
    m_nWidth = 256;
    m_nHeight = 175;
    m_nCoord = 1;
    SetPage();
    LoadPrintFrame();
    SetModifiedFlag(FALSE);
  } else {
    LoadAdjacentNames();
    LoadDiameters();
    LoadAsuParams();
    ReadSheet();
    SetPage();
    LoadTrosk();
    ReadEquipStates();
    SetModifiedFlag(FALSE);
    // Inner edges that disagree with the scheme leave it modified: its rows are to be saved again.
    LoadStructure();
    MarkInputPoints();
  }
  const BOOL disagreed = IsModified();
  ComputeScale();
  ComputeBounds();
  if (m_hMenu) ::DestroyMenu(m_hMenu);
  m_hMenu = BuildMenu();
  SetTitle(nullptr);
  SetModifiedFlag(disagreed);
  return TRUE;
}

void CTroskDoc::ComputeScale() {
  const double w = m_dRight - m_dLeft, h = m_dBottom - m_dTop;
  m_dScale = (w > 0 && h > 0) ? std::min(m_nWidth / w, m_nHeight / h) : 1.0;
  if (m_dScale > 1.0) m_dScale = 1.0;
  if (CRavletApp* app = GetRavletApp())
    if (app->m_bScaleDefault && app->m_dScaleDefault < m_dScale) m_dScale = app->m_dScaleDefault;
}

void CTroskDoc::ComputeBounds() {
  long minX = 1000000, minY = 1000000, maxX = -10000, maxY = -100000;
  for (CDrawObj* o : m_objects) {
    const CRect& r = o->m_rcPos;
    if (r.left < 0 || r.right < 0 || r.top < 0 || r.bottom < 0) continue;
    minX = std::min({minX, long(r.left / 100), long(r.right / 100)});
    maxX = std::max({maxX, long(r.left / 100), long(r.right / 100)});
    minY = std::min({minY, long(r.top / 100), long(r.bottom / 100)});
    maxY = std::max({maxY, long(r.top / 100), long(r.bottom / 100)});
  }
  m_bounds = CRect(int(minX), int(minY), int(maxX), int(maxY));
}

void CTroskDoc::WidenExtent(int kind, int numring, const CString& name, const double* t, bool firstOfRow) {
  auto wx = [&](double x) {
    if (x <= 0 || x >= 2000) return;
    m_dLeft = std::min(m_dLeft, x);
    m_dRight = std::max(m_dRight, x);
  };
  auto wy = [&](double y) {
    if (y <= 0 || y >= 2000) return;
    m_dTop = std::min(m_dTop, y);
    m_dBottom = std::max(m_dBottom, y);
  };
  if (firstOfRow) {
    wx(t[0]);
    wy(t[1]);
  }
  if (kind == 24 || kind == 26) {
    if (!name.IsEmpty()) {
      wx(t[2] - 25);
      wx(t[2] + 25);
      wy(t[3]);
      wy(t[3] + 25);
    }
  } else if (kind != 23 && kind != 25) {
    wx(t[2]);
    wy(t[3]);
  }
  if (kind == 21 && numring > 2) {
    wx(t[4]);
    wy(t[5]);
  }
}

int CTroskDoc::LoadTrosk() {
  CWaitCursor wait;
  DebugRavlet("LoadTrosk ");
  CString trace;
  trace.Format("NUMNODE=%ld TROSK=%d VIDOBJ=%d NUMOREDR=%d", m_nNumNode, int(m_nSxem), m_nVidObj,
               m_nNumOrder);
  DebugRavlet(trace);
  CRavletApp* app = GetRavletApp();
  CDatabNet* net = GetCurDB(4);
  if (!net) return 0;
  // The background picture of the scheme type's raster folder.
  bool picture = false;
  if (app && app->m_nUse) {
    const CString folder = RasterFolder();
    {
      // A type without a raster folder keeps its schemes' pictures in the working folder.
      const DWORD a = folder.IsEmpty() ? FILE_ATTRIBUTE_DIRECTORY : GetFileAttributes(folder);
      if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) {
        CString f, m;
        if (!f.LoadString(IDS_RASTER_FOLDER_MISSING))
          f = "Указанный путь %s  к файлам подложки не существует.";
        m.Format(f, folder.GetString());
        AfxMessageBox(m, MB_OK);
      } else {
        const CString mask = OwnPicturePath("*");
        std::vector<CString> names;
        glob_t g{};
        if (glob(mask.GetString(), 0, nullptr, &g) == 0)
          for (size_t i = 0; i < g.gl_pathc; ++i) names.push_back(g.gl_pathv[i]);
        globfree(&g);
        if (names.size() == 1) {
          m_strSubstrateFile = names[0];
        } else if (names.size() > 1) {
          CString f, m;
          if (!f.LoadString(IDS_TWO_PICTURES))
            f = "В данной директории находятся два файла с одинаковыми именами \n Да - использовать файл %s "
                "\n "
                "Нет - использовать файл %s \n Отмена - не отображать";
          m.Format(f, names[0].GetString(), names[1].GetString());
          const int answer = AfxMessageBox(m, MB_YESNOCANCEL | MB_ICONQUESTION);
          if (answer == IDYES) m_strSubstrateFile = names[0];
          if (answer == IDNO) m_strSubstrateFile = names[1];
        }
        picture = !m_strSubstrateFile.IsEmpty();
        if (picture) DebugRavlet("Есть файл подложки " + m_strSubstrateFile);
      }
    }
  }
  DebugRavlet("Чтение Opriged ");
  int r = -1;
  {
    CScrGed probe(net, "ScrGed");
    if (probe.m_bXY) {
      r = LoadTroskXY(picture);
      if (r < 0) {
        // Rows without XY text: the older form reads the scheme again from the start, within the
        // page again (the texts read before widened the extent by their own points).
        DeleteContents();
        m_nLastIdObj = 0;
        m_dLeft = m_dPageLeft;
        m_dRight = m_dPageRight;
        m_dTop = m_dPageTop;
        m_dBottom = m_dPageBottom;
      }
    }
  }
  if (r < 0) r = LoadTroskOld(picture);
  TellDamagedRows();
  return r;
}

namespace {

// An optional byte column: 0 where the table lacks it or the row holds null (a null byte reads 255).
BYTE ByteOrZero(CRecordset& rows, bool has, BYTE& value) {
  return has && !rows.IsFieldNull(&value) ? value : 0;
}

void NoSchemeMessage(CTroskDoc* doc) {
  CString f;
  if (!f.LoadString(IDS_NO_SCHEME)) f = "Нет схемы   ";
  CString type;
  if (CRavletApp* app = GetRavletApp()) type = app->GetNameTrosk(doc->m_nSxem);
  CString m = f + doc->m_strObjName + "  (" + type;
  m.TrimRight();
  AfxMessageBox(m + ")", MB_ICONEXCLAMATION);
}

}  // namespace

int CTroskDoc::LoadTroskXY(bool hasPicture) {
  CDatabNet* net = GetCurDB(4);
  std::vector<double> xs(kMaxPoints), ys(kMaxPoints);
  int dirty = 0;
  try {
    CScrGed rows(net, "ScrGed");
    rows.m_strFilter = SchemeFilter(rows.m_bNUMORDER);
    rows.BindLoadedColumnsOnly();
    if (rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return RowsUnread();
    if (rows.IsEOF() && !hasPicture) {
      rows.Close();
      NoSchemeMessage(this);
      return 0;
    }
    SetTitle(nullptr);
    for (; !rows.IsEOF(); rows.MoveNext()) {
      CString name = rows.m_NAME;
      name.Trim();
      if (rows.m_XY.IsEmpty()) {
        rows.Close();
        return -1;
      }
      const int kind = rows.m_VIDOBJGED;
      // Only the points the previous row wrote are cleared.
      std::fill(xs.begin(), xs.begin() + dirty, 0.0);
      std::fill(ys.begin(), ys.begin() + dirty, 0.0);
      dirty = 0;
      const CString& text = rows.m_XY;
      // Points beyond NUMRING are not the object's: they are read no further. The separators are
      // single bytes: the text is walked by bytes.
      const trosk::RowPoints read = trosk::ReadRowPoints(
          text.GetString(), text.GetString() + text.GetByteLength(), kind, rows.m_NUMRING, xs.data(), ys.data(),
          kMaxPoints, dirty, [&](const double* v) { WidenExtent(kind, rows.m_NUMRING, name, v, true); });
      const int numring = read.numring;
      bool made = false;
      if (read.damaged) {
        DebugRavlet("XY: " + text);
        m_damagedRows.push_back(rows.m_IDOBJ);
      }
      bool complete = read.usable;
      // An outer structural point stored with its branch takes the branch's connection number now;
      // one whose branch gives none is bound by its name, as a point stored without a branch.
      const BYTE typeinnode = ByteOrZero(rows, rows.m_bTYPEINNODE, rows.m_TYPEINNODE);
      m_nRowNodext = -1;
      if (kind == 25 && typeinnode == 1 && rows.m_bNBRANCH && !rows.IsFieldNull(&rows.m_NBRANCH)) {
        const int third = GetRavletApp() && GetRavletApp()->m_nSystem == 5 ? (rows.m_bNLINE && !rows.IsFieldNull(&rows.m_NLINE) ? rows.m_NLINE : 0)
                                            : std::atoi(name.GetString()) % 2;
        int nodext = 0;
        if (GetNodextOfBranch(&nodext, int(m_nNumNode), int(rows.m_NBRANCH), third))
          m_nRowNodext = nodext;
        else
          DebugRavlet("NBRANCH: no connection of the node for the outer point " + name);
      }
      bool polyZero = false;
      if (kind == 21) {
        polyZero = numring < 2;
        for (int i = 0; i < numring && i < kMaxPoints && !polyZero; ++i)
          polyZero = xs[size_t(i)] == 0 || ys[size_t(i)] == 0;
      }
      if (complete && !polyZero) {
        const double distance =
            rows.m_bDISTANCE && !rows.IsFieldNull(&rows.m_DISTANCE) && rows.m_DISTANCE > 0 ? rows.m_DISTANCE : 0.0;
        const size_t before = m_objects.size();
        CreateFromRow(kind, rows.m_IDOBJ, rows.m_CODOBJ, rows.m_NUMFIG, numring, name, xs.data(), ys.data(),
                      rows.m_bSTRUCT ? rows.m_STRUCT : FALSE, typeinnode,
                      ByteOrZero(rows, rows.m_bFCODNODE, rows.m_FCODNODE), distance);
        if (m_objects.size() > before) {
          made = true;
          CDrawObj* o = m_objects.back();
          o->m_strStoredXY = text;
          if (read.damaged) o->KeepStoredRow(rows.m_NUMRING);
        }
      }
      m_nRowNodext = -1;
      if (!made) KeepRow(rows.m_IDOBJ);
    }
    rows.Close();
  } catch (...) {
    return RowsUnread();
  }
  return 1;
}

int CTroskDoc::LoadTroskOld(bool hasPicture) {
  CDatabNet* net = GetCurDB(4);
  std::vector<double> xs(kMaxPoints), ys(kMaxPoints);
  try {
    COpriGed rows(net, m_nNumNode, BYTE(m_nVidObj), m_nSxem, m_nNumOrder, false);
    // An object's triples are read together and in point order, whatever order the join gives.
    rows.m_strSort = "scrgedxy.IDOBJ, scrgedxy.NPOINT";
    if (rows.OpenNet(rows.m_strQuery, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return RowsUnread();
    if (rows.IsEOF() && !hasPicture) {
      rows.Close();
      NoSchemeMessage(this);
      return 0;
    }
    SetTitle(nullptr);
    while (!rows.IsEOF()) {
      const int id = rows.m_IDOBJ, kind = rows.m_VIDOBJGED, numring = rows.m_NUMRING;
      const BYTE cod = rows.m_CODOBJ;
      const int numfig = rows.m_NUMFIG;
      const BOOL structFlag = rows.m_bStruct ? rows.m_STRUCT : FALSE;
      const BYTE typeinnode = ByteOrZero(rows, rows.m_bStruct, rows.m_TYPEINNODE);
      // The pipe flag of structural objects is kept in heat networks.
      const BYTE fcodnode = ByteOrZero(rows, rows.m_bHeat, rows.m_FCODNODE);
      CString name = rows.m_NAME;
      name.Trim();
      std::fill(xs.begin(), xs.end(), 0.0);
      std::fill(ys.begin(), ys.end(), 0.0);
      bool first = true, unfit = false;
      // The object's triples come together (sorted by object and point).
      while (!rows.IsEOF() && rows.m_IDOBJ == id) {
        const double t[6] = {rows.m_X1, rows.m_Y1, rows.m_X2, rows.m_Y2, rows.m_X3, rows.m_Y3};
        const int p0 = rows.m_NPOINT;
        for (int i = 0; i < 3; ++i) {
          const int p = p0 + i;
          if (p < numring && p < kMaxPoints) {
            unfit = unfit || !trosk::FitsHundredths(t[2 * i]) || !trosk::FitsHundredths(t[2 * i + 1]);
            xs[size_t(p)] = t[2 * i] * 100.0;
            ys[size_t(p)] = t[2 * i + 1] * 100.0;
          }
        }
        if (first) {
          WidenExtent(kind, numring, name, t, true);
        } else {
          const double third[6] = {t[4], t[5], t[4], t[5], t[4], t[5]};
          WidenExtent(21, 0, name, third, true);
        }
        first = false;
        rows.MoveNext();
      }
      const size_t before = m_objects.size();
      if (unfit) {
        DebugRavlet("scrgedxy: a point beyond the drawing's range");
        m_damagedRows.push_back(id);
      } else {
        // In the older form the chamber border is a plain rectangle.
        CreateFromRow(kind == 37 ? 32 : kind, id, cod, numfig, numring, name, xs.data(), ys.data(), structFlag,
                      typeinnode, fcodnode);
      }
      if (m_objects.size() == before) KeepRow(id);
    }
    rows.Close();
  } catch (...) {
    return RowsUnread();
  }
  KeepRowsWithoutTriples();
  return 1;
}

void CTroskDoc::KeepRowsWithoutTriples() {
  // The triples are joined to their rows: a row that has none is not seen above, and the save,
  // which replaces the scheme's rows, would lose it. It is kept as it stands.
  try {
    CScrGed rows(GetCurDB(4), "ScrGed");
    rows.m_strFilter = SchemeFilter(rows.m_bNUMORDER);
    rows.BindLoadedColumnsOnly();
    if (rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return;
    for (; !rows.IsEOF(); rows.MoveNext())
      if (!FindObjectById(rows.m_IDOBJ)) KeepRow(rows.m_IDOBJ);
    rows.Close();
  } catch (...) {
  }
}

int CTroskDoc::RowsUnread() {
  // The scheme's rows could not be read whole: the save, which replaces them, is refused.
  m_bRowsUnread = true;
  return 0;
}

bool CTroskDoc::RefuseUnreadRows() const {
  if (!m_bRowsUnread) return false;
  AfxMessageBox(m_bFrameScheme
                    ? "Строки рамки не удалось прочитать полностью: рамка не записана, её строки в базе не изменены."
                    : "Строки схемы не удалось прочитать полностью: схема не записана, её строки в базе не изменены.",
                MB_ICONSTOP);
  return true;
}

void CTroskDoc::KeepRow(int idobj) {
  m_keptRows.push_back(idobj);
  // New objects never take the number of a row left in the base.
  m_nLastIdObj = std::max(m_nLastIdObj, idobj);
}

void CTroskDoc::TellDamagedRows() {
  if (m_damagedRows.empty()) return;
  CString list;
  for (int id : m_damagedRows) list += (list.IsEmpty() ? "" : ", ") + Decimal(id);
  CString m;
  m.Format(RavletText(IDS_DAMAGED_POINTS,
                      "Точки объектов схемы %s (IDOBJ) повреждены или вне допустимых значений.\n"
                      "Прочитано то, что цело; их строки в базе не изменятся, пока эти объекты не изменят на схеме."),
           list.GetString());
  AfxMessageBox(m, MB_ICONEXCLAMATION);
}

namespace {

// The columns every object of a row takes; it exists in the base.
void SetRowFields(CDrawObj* o, BYTE sxem, int idobj, BYTE codobj, int numfig, const CString& name,
                  BOOL structFlag, BYTE typeinnode) {
  o->m_nSxem = sxem;
  o->m_nIdObj = idobj;
  o->m_nCodObj = codobj;
  o->m_nNumFig = numfig;
  o->m_strName = name;
  o->m_bStruct = structFlag;
  o->m_nTypeInNode = typeinnode;
  o->m_bStored = 1;
}

}  // namespace

void CTroskDoc::CreateFromRow(int kind, int idobj, BYTE codobj, int numfig, int numring, CString name,
                              double* xs, double* ys, BOOL structFlag, BYTE typeinnode, BYTE extra,
                              double distance) {
  switch (kind) {
    case 21: {
      // Closed when the last point repeats the first (the repeat is dropped).
      auto* p = new CDrawPoly(CRect(1, 1, 1, 1));
      p->m_bOpen = 1;
      if (numring > 1 && xs[0] == xs[numring - 1] && ys[0] == ys[numring - 1]) {
        p->m_bOpen = 0;
        --numring;
      }
      SetRowFields(p, m_nSxem, idobj, codobj, numfig, name, structFlag, typeinnode);
      p->m_nLineCode = extra;
      Add(p);
      for (int k = 0; k < numring; ++k) p->AddPoint(CPoint(int(xs[k]), int(ys[k])), nullptr);
      p->ApplyLineType();
      break;
    }
    case 24:
    case 26: {
      // A text stored without its third point gets it across the base line; an empty name counts
      // as one character.
      if (xs[2] == 0 || ys[2] == 0) {
        const double h = 1.5 * std::hypot(xs[1] - xs[0], ys[1] - ys[0]) / std::max(1, name.GetLength());
        const double a = std::atan2(ys[1] - ys[0], xs[1] - xs[0]);
        xs[2] = std::trunc(xs[1] - std::sin(a) * h);
        ys[2] = std::trunc(ys[1] + std::cos(a) * h);
      }
      if (CDrawText* t = CDrawText::CreateFromRecord(this, idobj, codobj, numfig, name, xs, ys, typeinnode))
        t->m_bStruct = structFlag;
      break;
    }
    case 30: {
      auto* p = new CDrawParallelogram(CRect(1, 1, 1, 1));
      SetRowFields(p, m_nSxem, idobj, codobj, numfig, name, structFlag, typeinnode);
      p->SetCorners(CPoint(int(xs[0]), int(ys[0])), CPoint(int(xs[1]), int(ys[1])),
                    CPoint(int(xs[2]), int(ys[2])));
      p->ApplyLineType();
      Add(p);
      break;
    }
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37: {
      // A background picture without its file makes no object.
      if (kind == 36 && m_strSubstrateFile.IsEmpty()) break;
      static const int shapes[] = {3, 0, 1, 2, 4, 5, 6};
      const int left = int(xs[0]), top = int(ys[0]);
      auto* r = new CDrawRect(CRect(left, top, left + int(xs[1] - xs[0]), top + int(ys[1] - ys[0])));
      SetRowFields(r, m_nSxem, idobj, codobj, numfig, name, structFlag, typeinnode);
      r->m_nShape = shapes[kind - 31];
      r->m_nRole = extra;
      if (kind == 33) r->m_ptRound = CPoint(int(xs[2] / 100), int(ys[2] / 100));
      if (kind == 35) {
        r->m_ptRound = CPoint(int(xs[2]), int(ys[2]));
        r->m_ptArcEnd = CPoint(int(xs[3]), int(ys[3]));
      }
      if (kind == 36) {
        r->m_strPicture = m_strSubstrateFile;
        r->ReloadPicture();
      }
      if (kind == 37) r->m_nScrType = GetTypeScr(GetCurDB(3), BYTE(GetTypeNode(m_nNumNode, GetCurDB(4))));
      r->ApplyLineType();
      Add(r);
      break;
    }
    case 25: {
      // The centre, then (turn, half the size) and (0, half the second size) as stored.
      auto* p = new CDrawPrimitiv();
      SetRowFields(p, m_nSxem, idobj, codobj, numfig, name, structFlag, typeinnode);
      p->m_prim.dDistance = distance;
      // The outer connection the row's branch gives (-1 when none).
      if (m_nRowNodext >= 0) p->m_nExtNumber = m_nRowNodext;
      p->m_strOldName = name;  // the name its equipment row is stored under
      if (structFlag) {
        p->m_nAux2 = std::atoi(name.GetString());
        p->m_prim.nFCodNode = extra;
        // The structure node the symbol stands for: an inner one by the symbol's number, an outer
        // one by its connection number with the symbol beside it.
        if (typeinnode != 0) {
          CStructNodeItem item;
          item.codDisp = typeinnode;
          item.pipe = extra;
          item.name = name;
          item.number = typeinnode == 2 ? idobj : p->m_nAux2;
          if (typeinnode == 1) item.symbolId = idobj;
          m_structNodes.push_back(item);
        }
      }
      p->TakeCatalogueData();
      p->m_prim.nAngle = int(xs[1] / 100);
      p->m_prim.nCoefX = int(2 * ys[1] / 100);
      p->m_prim.nCoefY = int(2 * ys[2] / 100);
      if (p->m_prim.nCoefY == 0 || trosk::PrimitivArray().IsProportional(numfig))
        p->m_prim.nCoefY = p->m_prim.nCoefX;
      // The line type gives the first colour and the pen's width; the pen's colour stands for
      // a state without a colour of its own.
      p->m_pen.lopnColor = RGB(0, 255, 0);
      sDrawLineSet line;
      line.CODOBJ = codobj;
      if (CDrawLineInfo* lines = GetDrawLineInfo(); lines && lines->GetObjectA(&line)) {
        p->m_pen.lopnWidth.x = p->m_pen.lopnWidth.y = std::max<int>(1, line.WIDTH);
        p->m_clrAux = line.ICOLBOUM;
      }
      Add(p);
      p->AddPoint(CPoint(int(xs[0]), int(ys[0])), nullptr);
      p->RecalcHandles(nullptr);
      p->RecalcBounds(nullptr);
      break;
    }
    case 23:
      if (CDrawAsu* w = CDrawAsu::CreateFromRecord(this, idobj, codobj, numfig, name, xs, ys))
        w->m_bStruct = structFlag;
      break;
    default:
      // The objects of the other kinds come with their tools.
      break;
  }
}

void CTroskDoc::Adopt(CDrawObj* obj) {
  obj->m_pDoc = this;
  // An embedded object's item is one of the document's items while the object is in it.
  if (auto* ole = dynamic_cast<CDrawOleObj*>(obj); ole && ole->m_pItem) AddItem(ole->m_pItem);
}

void CTroskDoc::DiscardNew(CDrawObj* obj) {
  if (!m_undoList.empty() && m_undoList.back()->IdObj() == obj->m_nIdObj && m_undoList.back()->Code() == 1) {
    delete m_undoList.back();
    m_undoList.pop_back();
  }
  DeleteObject(obj);
}

void CTroskDoc::Add(CDrawObj* obj) {
  Adopt(obj);
  m_objects.push_back(obj);
  if (obj->m_nIdObj > m_nLastIdObj) m_nLastIdObj = obj->m_nIdObj;
}

void CTroskDoc::Remove(CDrawObj* obj) {
  m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), obj), m_objects.end());
}

void CTroskDoc::Draw(CDC* dc, CTrosk* view) {
  for (CDrawObj* o : m_objects) o->Draw(dc, view);
}

HMENU CTroskDoc::BuildMenu() {
  struct Item {
    UINT text;
    UINT command;  // 0: a separator
  };
  auto text = [](UINT id) {
    CString s;
    s.LoadString(id);
    return s;
  };
  auto popup = [&](std::initializer_list<Item> items) {
    HMENU m = ::CreatePopupMenu();
    for (const Item& i : items) {
      if (i.command == 0)
        AppendItem(m, MF_SEPARATOR, 0, CString());
      else
        AppendItem(m, MF_STRING, i.command, text(i.text));
    }
    return m;
  };
  CRavletApp* app = GetRavletApp();
  HMENU bar = ::CreateMenu();
  HMENU find = popup({{40006, 15615}, {40007, 15616}});
  HMENU scheme = popup({{40000, 57600},
                        {40077, 32799},
                        {40001, 57602},
                        {40002, 15386},
                        {40003, 57603},
                        {0, 0},
                        {40004, 15499},
                        {40005, 15501},
                        {0, 0}});
  AppendItem(scheme, MF_POPUP, UINT_PTR(find), text(40013));
  for (const Item& i : {Item{0, 0}, Item{40008, 57607}, Item{40009, 57609}, Item{40010, 57605}, Item{0, 0},
                        Item{40011, 57616}, Item{0, 0}, Item{40012, 57665}}) {
    if (i.command == 0)
      AppendItem(scheme, MF_SEPARATOR, 0, CString());
    else
      AppendItem(scheme, MF_STRING, i.command, text(i.text));
  }
  AppendItem(bar, MF_POPUP, UINT_PTR(scheme), text(40014));
  AppendItem(
      bar, MF_POPUP,
      UINT_PTR(popup({{40015, 15211}, {40016, 15212}, {40017, 15399}, {40018, 15377}, {40073, 15200}})),
      text(40019));
  AppendItem(bar, MF_POPUP,
             UINT_PTR(popup({{40020, 57643},
                             {40021, 57644},
                             {0, 0},
                             {40022, 57635},
                             {40023, 57634},
                             {40024, 57637},
                             {0, 0},
                             {40025, 57632},
                             {40026, 57642},
                             {40027, 15529},
                             {40028, 15376}})),
             text(40029));
  HMENU draw = popup({{40030, 15369},
                      {40031, 15370},
                      {40033, 15371},
                      {40032, 32771},
                      {40034, 15372},
                      {40035, 15388},
                      {40036, 15375},
                      {40038, 15381},
                      {40037, 32772},
                      {40039, 15380},
                      {40040, 15382}});
  if (app && app->m_nAsuTp) AppendItem(draw, MF_STRING, 15383, text(40041));
  AppendItem(bar, MF_POPUP, UINT_PTR(draw), text(40042));
  HMENU objects = popup({{40043, 15379}, {40044, 15395}, {0, 0}});
  AppendItem(objects, MF_STRING, 15394, text(m_nVidObj != 0 ? 40045 : 40046));
  AppendItem(objects, MF_STRING, 15385, text(40047));
  AppendItem(objects, MF_STRING, 17006, text(15632));
  const bool inner = app && app->m_nGedInstr && GetCurDB(4) && GetCurDB(4)->isTable("EdgeGed") >= 0 &&
                     m_nVidObj == 3 && GetStruct(GetCurDB(3), GetTypeNode(m_nNumNode, GetCurDB(4)));
  if (inner) AppendItem(objects, MF_POPUP, UINT_PTR(popup({{40049, 15617}, {40050, 15618}})), text(40048));
  for (const Item& i :
       {Item{0, 0}, Item{40051, 15213}, Item{40052, 15214}, Item{40053, 15373}, Item{40054, 15374}}) {
    if (i.command == 0)
      AppendItem(objects, MF_SEPARATOR, 0, CString());
    else
      AppendItem(objects, MF_STRING, i.command, text(i.text));
  }
  if (app && app->m_nUse) {
    AppendItem(objects, MF_SEPARATOR, 0, CString());
    AppendItem(objects, MF_STRING, 15631, text(40075));
  }
  AppendItem(bar, MF_POPUP, UINT_PTR(objects), text(40055));
  AppendItem(bar, MF_POPUP,
             UINT_PTR(popup(
                 {{40056, 59392}, {59393, 59393}, {0, 0}, {40058, 15368}, {40059, 32723}, {40060, 15384}})),
             text(40061));
  AppendItem(
      bar, MF_POPUP,
      UINT_PTR(popup({{40062, 57650}, {40063, 57651}, {40064, 57652}, {40065, 57649}, {40072, 15378}})),
      text(40066));
  AppendItem(bar, MF_POPUP,
             UINT_PTR(popup({{40067, 57667}, {40068, 57666}, {57668, 57668}, {0, 0}, {40070, 57664}})),
             text(40071));
  return bar;
}
