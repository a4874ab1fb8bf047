// A chamber's inner structure on its scheme: the outer connections and the bound inner edges read
// with the scheme, their EdgeGed rows written with its save, the restore command that builds the
// structural drawing from the network base and the map, and the document's look-ups of structural
// symbols.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "jentrup/DrawLineInfo.h"
#include "jentrup/Options.h"
#include "ostevan/PrimitivArray.h"
#include "pelkad/Recordsets.h"
#include "ravlet/InnerStruct.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "ravlet/ScrObjSet.h"
#include "Texts.h"
#include "semvolt/CurBases.h"
#include "semvolt/MapTables.h"
#include "trosk/Recordsets.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"

namespace {

int ReadOnlyForward(CRecordNet& rs) {
  return rs.OpenNet(CString(), CRecordset::readOnly, CString(), CRecordset::forwardOnly);
}

// The map points of a screen object as numbers x, y, ...: from its XY text where the table has
// one, else from its point rows. -1 without a row; else how many numbers were present (reading
// stops at the first one missing).
int ReadMapPoints(CDatabNet* graphics, int kind, long num, double* values, int max, double* centre) {
  if (!graphics) return -1;
  CScrObjSet scr(graphics);
  if (scr.OpenObject(kind, num) != 1 || scr.IsEOF()) return -1;
  if (centre) centre[0] = scr.m_XCENTER, centre[1] = scr.m_YCENTER;
  if (scr.m_bXY) return ParseMapXY(scr.m_XY, values, max);
  if (graphics->isTable("scrxy") < 0) return 0;
  Tb_scrxy xy(graphics, "scrxy");
  xy.m_strFilter = "VIDOBJ=? AND NUM=?";
  xy.m_strSort = "NPOINT";
  xy.m_nParams = 2;
  xy.m_VIDOBJParam = BYTE(kind);
  xy.m_NUMParam = num;
  if (ReadOnlyForward(xy) != 1) return 0;
  int n = 0;
  for (int expected = 1; !xy.IsEOF() && n + 1 < max; xy.MoveNext(), ++expected) {
    if (xy.m_NPOINT != expected) break;  // a point missing ends what is present
    values[n++] = xy.m_X;
    values[n++] = xy.m_Y;
  }
  return n;
}

// The first drawing-line type of the scheme type for a place (1 symbols, 2 lines) and a pipe.
bool StructLineType(BYTE sxem, BYTE place, BYTE pipe, sDrawLineSet& out) {
  CDrawLineInfo* lines = GetDrawLineInfo();
  if (!lines) return false;
  for (int code = 0; code < 256; ++code) {
    sDrawLineSet s;
    s.CODOBJ = BYTE(code);
    if (!lines->GetObjectA(&s)) continue;
    if (s.TYPTROSK == sxem && s.PLACEQ == place && s.CODELINE == pipe) {
      out = s;
      return true;
    }
  }
  return false;
}

// A symbol's line from the drawing-line types: its code, colour and width.
void ApplySymbolLine(CDrawPrimitiv* sym, BYTE sxem, BYTE pipe) {
  sDrawLineSet s;
  if (!StructLineType(sxem, 1, pipe, s)) return;
  sym->m_nCodObj = s.CODOBJ;
  sym->m_clrAux = s.ICOLBOUM;
  sym->m_pen.lopnWidth.x = sym->m_pen.lopnWidth.y = std::max<int>(1, s.WIDTH);
}

CTrosk* FirstView(CTroskDoc* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  return pos ? dynamic_cast<CTrosk*>(doc->GetNextView(pos)) : nullptr;
}

}  // namespace

// ---- Look-ups

bool CTroskDoc::IsStructureScheme() const {
  CRavletApp* app = GetRavletApp();
  CDatabNet* net = GetCurDB(4);
  if (!app || !app->m_nGedInstr || !net || net->isTable("EdgeGed") < 0 || m_nVidObj != 3) return false;
  return GetStruct(GetCurDB(3), GetTypeNode(m_nNumNode, net)) != 0;
}

CDrawObj* CTroskDoc::FindObjectById(long id) const {
  for (CDrawObj* o : m_objects)
    if (o->m_nIdObj == id) return o;
  return nullptr;
}

CDrawRect* CTroskDoc::ChamberBorder() const {
  for (CDrawObj* o : m_objects)
    if (o->GetKind() == 37) return dynamic_cast<CDrawRect*>(o);
  return nullptr;
}

int CTroskDoc::CountEdgesAtNode(long nodext) const {
  int n = 0;
  for (const CInnerEdge& e : m_innerEdges)
    n += (e.codDisp1 == 1 && e.nNode1 == nodext) + (e.codDisp2 == 1 && e.nNode2 == nodext);
  return n;
}

CDrawPrimitiv* CTroskDoc::FindStructSymbol(BYTE code, long number, bool last) const {
  CDrawPrimitiv* found = nullptr;
  for (CDrawObj* o : m_objects) {
    auto* p = dynamic_cast<CDrawPrimitiv*>(o);
    if (!p || !p->m_bStruct || p->m_nTypeInNode != code || (code != 1 && code != 2)) continue;
    if (p->m_nAux2 != number) continue;
    found = p;
    if (!last) break;
  }
  return found;
}

bool CTroskDoc::IsStructNodePlaced(long number, BYTE code) const {
  for (const CStructNodeItem& s : m_structNodes)
    if (s.number == number && s.codDisp == code) return true;
  // Water and sewerage networks: a point shown on a scheme of another type counts as placed.
  CRavletApp* app = GetRavletApp();
  if (!app || (app->m_nSystem != 5 && app->m_nSystem != 9)) return false;
  CDatabNet* net = GetCurDB(4);
  if (!net) return false;
  const int symbol = app->ChosenPrimitiv(m_nSxem, true);
  CNumfigForTyptrosk types(GetCurDB(3));
  types.m_strFilter.Format("EQUIP.NUMFIG=%d AND EQUIPUSN.TYPTROSK<>%d", symbol, int(m_nSxem));
  if (types.OpenNet(types.m_strQuery, CRecordset::readOnly, CString(), CRecordset::forwardOnly) != 1) return false;
  std::vector<int> others;
  for (; !types.IsEOF(); types.MoveNext())
    if (std::find(others.begin(), others.end(), types.m_TYPTROSK) == others.end()) others.push_back(types.m_TYPTROSK);
  types.Close();
  for (int type : others) {
    // Every value is a number of this program: the statement's text holds no outside input.
    CString sql;
    sql.Format("SELECT count(*) FROM scrged WHERE NUMNODE=%ld AND VIDOBJ=%d AND SXEM=%d AND VIDOBJGED=25 AND "
               "NUMFIG=%d AND NAME='%ld' AND TYPEINNODE=%d",
               m_nNumNode, m_nVidObj, type, symbol, number, int(code));
    CRecordNet rows(net, "scrged");
    if (rows.OpenNet(sql, CRecordset::readOnly, CString(), CRecordset::forwardOnly) != 1) continue;
    CString count;
    if (!rows.IsEOF()) rows.GetFieldValue(short(0), count);
    if (atoi(count.GetString()) > 0) return true;
  }
  return false;
}

bool CTroskDoc::IsStructNameUsed(const CString& name, BYTE code) const {
  for (const CStructNodeItem& s : m_structNodes)
    if (s.name == name && s.codDisp == code) return true;
  return false;
}

bool CTroskDoc::IsStructPointDrawn(const CString& name, BYTE code) const {
  for (const CStructNodeItem& s : m_structNodes) {
    if (s.name != name || s.codDisp != code) continue;
    const CDrawObj* symbol = code == 2 ? FindObjectById(s.number)
                             : s.symbolId ? FindObjectById(s.symbolId)
                                          : FindStructSymbol(1, s.number);
    if (symbol) return true;
  }
  return false;
}

// An outer connection's display text in lists and prompts: its label.
CString CTroskDoc::FormatNodeExt(const CNodeExtItem& e) const {
  return GetNodeExtLabel(e);
}

// ---- Loading

void CTroskDoc::LoadStructure() {
  m_innerEdges.clear();
  m_nodeExts.clear();
  m_bInnerEdgesRead = false;
  CDatabNet* net = GetCurDB(4);
  CRavletApp* app = GetRavletApp();
  // Older bases lack the edges' diameter: it is added (0.0 on every row) before they are read,
  // except in the water and sewerage networks.
  if (app && app->m_nGedInstr && net && net->isTable("EdgeGed") >= 0 && app->m_nSystem != 5 &&
      app->m_nSystem != 9 && !CEdgeGed(net).m_bDIAMEDGE) {
    net->ExecuteSQLNet("ALTER TABLE EdgeGed ADD DiamEdge single");
    if (CEdgeGed(net).m_bDIAMEDGE) net->ExecuteSQLNet("UPDATE EDGEGED SET DIAMEDGE=0.0");
  }
  if (!IsStructureScheme()) return;
  // The outer connections: the node at each branch's other end.
  {
    Tb_nodext nodext(net, "NODEXT");
    Qu_selin exits(net, "BRANCH");
    exits.m_nNLineField = nodext.isField("NLINE");
    exits.m_NUMNODEParam = m_nNumNode;
    if (exits.OpenNet(exits.Statement(), CRecordset::readOnly, CString(), CRecordset::forwardOnly) == 1)
      for (; !exits.IsEOF(); exits.MoveNext()) {
        CNodeExtItem e;
        const bool fromHere = exits.m_BRANCHNUMNODE == m_nNumNode;
        e.name = fromHere ? exits.m_NAMJOIN2 : exits.m_NAMJOIN1;
        e.name.TrimRight();
        e.nodExt = exits.m_NODEXT;
        e.numNode = exits.m_BRANCHNUMNODE;
        e.nParal = exits.m_NPARAL;
        e.nLine = BYTE(exits.m_nNLineField >= 0 ? exits.m_NLINE : 0);
        m_nodeExts.push_back(e);
      }
  }
  // Every structural symbol bound to an outer connection knows which (one read with its branch
  // knows it already).
  for (CDrawObj* o : m_objects)
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(o); p && p->m_bStruct && p->m_nTypeInNode == 1 && p->m_nExtNumber < 0)
      for (const CNodeExtItem& e : m_nodeExts)
        if (e.nodExt == BYTE(p->m_nAux2)) p->m_nExtNumber = e.nodExt;
  // The bound edges, in pairs of rows.
  CEdgeGed rs(net);
  rs.m_strFilter.Format("NUMNODE=%ld", m_nNumNode);
  rs.m_strSort = rs.m_bTYPETROSK ? "TYPETROSK,IDOBJ,BEGEND" : "IDOBJ,BEGEND";
  if (ReadOnlyForward(rs) != 1) return;
  // Only rows read are ever replaced by the save.
  m_bInnerEdgesRead = true;
  bool dropped = false;
  while (!rs.IsEOF()) {
    // A binding of the node's scheme of another type names that scheme's objects: it is kept for
    // the inner numbering only.
    if (rs.m_bTYPETROSK && rs.m_TYPETROSK != 0 && rs.m_TYPETROSK != m_nSxem) {
      CInnerEdge e;
      e.idObj = rs.m_IDOBJ, e.sxem = rs.m_TYPETROSK, e.codDisp1 = rs.m_CODDISP, e.nNode1 = rs.m_NNODE;
      const BYTE begEnd = rs.m_BEGEND;
      rs.MoveNext();
      if (!rs.IsEOF() && rs.m_BEGEND != begEnd && rs.m_IDOBJ == e.idObj) {
        e.codDisp2 = rs.m_CODDISP, e.nNode2 = rs.m_NNODE;
        rs.MoveNext();
        m_innerEdges.push_back(e);
      }
      continue;
    }
    if (!FindObjectById(rs.m_IDOBJ)) {
      rs.MoveNext();
      if (!rs.IsEOF()) rs.MoveNext();
      continue;
    }
    CInnerEdge e;
    // Without a stored diameter the network's edge gives it (GetEdgeDiameter).
    e.diam = rs.m_bDIAMEDGE && !rs.IsFieldNull(&rs.m_DIAMEDGE) ? rs.m_DIAMEDGE : 0.0;
    e.idObj = rs.m_IDOBJ;
    e.sxem = rs.m_bTYPETROSK ? rs.m_TYPETROSK : 0;
    e.codDisp1 = rs.m_CODDISP;
    e.nNode1 = rs.m_NNODE;
    e.whatEq = rs.m_bWHATEQ ? rs.m_WHATEQ : 0;
    e.nEdge = 0;
    const BYTE begEnd = rs.m_BEGEND;
    if (auto* poly = dynamic_cast<CDrawPoly*>(FindObjectById(e.idObj))) poly->m_nWhatEq = e.whatEq;
    rs.MoveNext();
    if (rs.IsEOF() || rs.m_BEGEND == begEnd || rs.m_IDOBJ != e.idObj) {
      SetModifiedFlag();
      continue;
    }
    e.codDisp2 = rs.m_CODDISP;
    e.nNode2 = rs.m_NNODE;
    rs.MoveNext();
    if (CDrawObj* o = FindObjectById(e.idObj)) e.name = o->m_strName;
    bool complete = true;
    for (int end = 1; end <= 2; ++end) {
      const BYTE code = end == 1 ? e.codDisp1 : e.codDisp2;
      const long number = end == 1 ? e.nNode1 : e.nNode2;
      if (code != 1) continue;
      CDrawPrimitiv* sym = FindStructSymbol(1, number);
      if (!sym) {
        complete = false;
        break;
      }
      (end == 1 ? e.override1 : e.override2) = sym->m_nExtNumber >= 0 ? sym->m_nExtNumber : number;
    }
    if (!complete) {
      dropped = true;
      for (size_t i = m_objects.size(); i-- > 0;)
        if (m_objects[i]->GetKind() == 21 && m_objects[i]->m_bStruct && m_objects[i]->m_nIdObj == e.idObj) {
          CDrawObj* gone = m_objects[i];
          m_objects.erase(m_objects.begin() + long(i));
          delete gone;
        }
      continue;
    }
    m_innerEdges.push_back(e);
  }
  rs.Close();
  // Each structural pipe knows the symbols at its ends.
  for (CDrawObj* o : m_objects) {
    auto* poly = dynamic_cast<CDrawPoly*>(o);
    if (!poly || !poly->m_bStruct) continue;
    for (const CInnerEdge& e : m_innerEdges) {
      if (e.idObj != poly->m_nIdObj || (e.sxem != 0 && e.sxem != m_nSxem)) continue;
      if (CDrawPrimitiv* a = FindStructSymbol(e.codDisp1, e.nNode1)) poly->m_nFirstSymbol = a->m_nIdObj;
      if (CDrawPrimitiv* b = FindStructSymbol(e.codDisp2, e.nNode2)) poly->m_nSecondSymbol = b->m_nIdObj;
      break;
    }
  }
  if (dropped) {
    SetModifiedFlag();
    AfxMessageBox(RavletText(IDS_STRUCTURE_CHANGED, "Изменения на внешней схеме привели к изменению внутренней "
                                              "структуры. Необходимо выполнить сохранение схемы."),
                  MB_OK);
  }
}

// ---- Saving

bool CTroskDoc::WriteInnerEdges(CDatabNet* net) {
  CRavletApp* app = GetRavletApp();
  if (!app || !app->m_nGedInstr || !net || net->isTable("EdgeGed") < 0 || m_nVidObj != 3) return true;
  // Rows that were never read (no structure on this scheme, or a table that could not be read)
  // are left as they are.
  if (!m_bInnerEdgesRead) return true;
  CEdgeGed probe(net);
  const auto run = [net](const CString& sql, const std::vector<long long>& values) {
    CStringArray v;
    CArray<int, int> numbers;
    for (long long x : values) {
      CString s;
      s.Format("%lld", x);
      v.Add(s);
      numbers.Add(1);
    }
    const bool ok = net->ExecuteBoundNet(sql, v, numbers) == 1;
    if (!ok) DebugRavlet(RavletText(IDS_WRITE_FAILED, "Ошибка при записи в таблицу ") + "EdgeGed");
    return ok;
  };
  // Only the rows of this scheme's type (and those of the records it holds for every type) are
  // replaced: the bindings of the node's other schemes stay.
  if (probe.m_bTYPETROSK) {
    if (!run("DELETE FROM EdgeGed WHERE NUMNODE=? AND TYPETROSK=?", {m_nNumNode, m_nSxem})) return false;
    for (const CInnerEdge& e : m_innerEdges)
      if (e.sxem == 0 && !run("DELETE FROM EdgeGed WHERE NUMNODE=? AND TYPETROSK=0 AND IDOBJ=?", {m_nNumNode, e.idObj}))
        return false;
  } else if (!run("DELETE FROM EdgeGed WHERE NUMNODE=?", {m_nNumNode})) {
    return false;
  }
  for (const CInnerEdge& e : m_innerEdges) {
    // Only edges drawn on the scheme now (a pipe taken back or cut leaves its record behind), and
    // none of another scheme type's.
    if (e.idObj == 0 || !FindObjectById(e.idObj) || (e.sxem != 0 && e.sxem != m_nSxem)) continue;
    for (int end = 1; end <= 2; ++end) {
      const long over = end == 1 ? e.override1 : e.override2;
      const long number = over != -1 ? over : (end == 1 ? e.nNode1 : e.nNode2);
      CString cols = "NUMNODE, IDOBJ, NNODE, CODDISP, BEGEND, NEDGE", marks = "?, ?, ?, ?, ?, ?";
      std::vector<long long> values = {m_nNumNode, e.idObj, number, end == 1 ? e.codDisp1 : e.codDisp2, end,
                                       e.nEdge};
      if (probe.m_bDIAMEDGE) cols += ", DIAMEDGE", marks += ", ?", values.push_back((long long)e.diam);
      if (probe.m_bTYPETROSK) cols += ", TYPETROSK", marks += ", ?", values.push_back(e.sxem);
      if (probe.m_bWHATEQ && end == 1) cols += ", WHATEQ", marks += ", ?", values.push_back(e.whatEq);
      if (!run("INSERT INTO EdgeGed (" + cols + ") VALUES (" + marks + ")", values)) return false;
    }
  }
  return true;
}

// ---- The restore command

double CTroskDoc::GetEdgeDiameter(const CInnerEdge& e) const {
  if (e.diam > 0) return e.diam;
  CDatabNet* net = GetCurDB(4);
  if (!net) return 0.0;
  Tb_edge rs(net, "EDGE");
  rs.m_strFilter.Format("NUMNODE=%ld AND CODDISP1=%d AND NNODE1=%ld AND CODDISP2=%d AND NNODE2=%ld", m_nNumNode,
                        int(e.codDisp1), e.nNode1, int(e.codDisp2), e.nNode2);
  CRavletApp* app = GetRavletApp();
  if (app && app->m_nSystem == 1 && rs.m_nFCodEdgeField >= 0) {
    CString pipe;
    pipe.Format(" AND FCODEDGE=%d", int(e.pipe));
    rs.m_strFilter += pipe;
  }
  double d = 0.0;
  if (ReadOnlyForward(rs) == 1 && !rs.IsEOF() && rs.m_nDiamEdgeField >= 0) d = rs.m_DIAMEDGE;
  return d;
}

double CTroskDoc::GetDiameterByName(const CString& name) const {
  CString wanted = name;
  wanted.Trim();
  // A pipe without equipment carries no name: an unnamed valve stands on none of them.
  if (wanted.IsEmpty()) return 50.0;
  for (const CInnerEdge& e : m_innerEdges) {
    CString bound = e.name;
    bound.Trim();
    if (bound.CompareNoCase(wanted) != 0) continue;
    const double d = GetEdgeDiameter(e);
    return d > 0 ? d : 50.0;
  }
  return 50.0;
}

bool CTroskDoc::ImportInnerEdges(int form) {
  CDatabNet* net = GetCurDB(4);
  CRavletApp* app = GetRavletApp();
  const int system = app ? app->m_nSystem : 4;
  // Merge the node's edges: an edge held once already (same number, same two points either way)
  // keeps its record.
  {
    Tb_edge rs(net, "EDGE");
    rs.m_strFilter.Format("NUMNODE=%ld", m_nNumNode);
    rs.m_strSort = "NEDGE";
    Tb_valv valves(net, "VALVE");
    if (net && ReadOnlyForward(rs) == 1)
      for (; !rs.IsEOF(); rs.MoveNext()) {
        int same = 0;
        for (const CInnerEdge& e : m_innerEdges)
          if (e.nEdge == rs.m_NEDGE &&
              ((e.codDisp1 == rs.m_CODDISP1 && e.nNode1 == rs.m_NNODE1 && e.codDisp2 == rs.m_CODDISP2 &&
                e.nNode2 == rs.m_NNODE2) ||
               (e.codDisp1 == rs.m_CODDISP2 && e.nNode1 == rs.m_NNODE2 && e.codDisp2 == rs.m_CODDISP1 &&
                e.nNode2 == rs.m_NNODE1)))
            ++same;
        if (same == 1) continue;
        CInnerEdge e;
        e.sxem = m_nSxem;
        e.codDisp1 = rs.m_CODDISP1, e.nNode1 = rs.m_NNODE1, e.codDisp2 = rs.m_CODDISP2, e.nNode2 = rs.m_NNODE2;
        e.nEdge = rs.m_NEDGE;
        e.diam = rs.m_nDiamEdgeField >= 0 ? rs.m_DIAMEDGE : 50.0;
        e.pipe = system == 2 ? 1 : (rs.m_nFCodEdgeField >= 0 ? rs.m_FCODEDGE : 1);
        valves.m_nParams = 0;
        valves.m_strFilter.Format("NUMNODE=%ld AND NEDGE=%ld", m_nNumNode, rs.m_NEDGE);
        if (valves.IsOpen()) valves.Close();
        if (ReadOnlyForward(valves) == 1 && !valves.IsEOF()) {
          e.name = valves.m_NAMOBJ;
          e.name.TrimRight();
        }
        m_innerEdges.push_back(e);
      }
  }
  // The map frame of the chamber's symbol and the edges' map ends; the bindings of the node's other
  // scheme types stand aside.
  std::vector<CInnerEdge> others;
  for (size_t k = m_innerEdges.size(); k-- > 0;)
    if (m_innerEdges[k].sxem != 0 && m_innerEdges[k].sxem != m_nSxem) {
      others.insert(others.begin(), m_innerEdges[k]);
      m_innerEdges.erase(m_innerEdges.begin() + long(k));
    }
  CDrawRect* border = ChamberBorder();
  const CRect chamber = ChamberRect(border ? &border->m_rcPos : nullptr);
  CDatabNet* graphics = GetCurDB(14);
  double corners[6] = {}, centre[2] = {};
  const int numbers = ReadMapPoints(graphics, 3, m_nNumNode, corners, 6, centre);
  bool ok = numbers >= 0;
  CMapFrame frame;
  if (form == 1) {
    // Without all three corners the chamber's turn is unknown: nothing is built.
    ok = ok && numbers == 6;
    if (ok) frame = ParallelogramFrame(corners, centre[0], centre[1]);
  } else if (ok) {
    frame = CircleFrame(centre[0], centre[1]);
  }
  if (ok)
    for (CInnerEdge& e : m_innerEdges) {
      double ab[4] = {};
      const int n = ReadMapPoints(graphics, 4, e.nEdge, ab, 4, nullptr);
      if (n < 0)
        e.x1 = e.y1 = e.x2 = e.y2 = 0;
      else if (n == 4)
        MapEdgeEnds(frame, ab, e.x1, e.y1, e.x2, e.y2);
    }
  if (ok) ok = PutEdgesIntoChamber(m_innerEdges, chamber, frame, form, system == 1);
  if (!ok) {
    m_innerEdges.clear();
    m_structNodes.clear();
    AfxMessageBox(RavletText(IDS_RESTORE_FAILED, "Не удалось восстановить внутреннюю структуру."), MB_OK);
  }
  m_innerEdges.insert(m_innerEdges.end(), others.begin(), others.end());
  return true;
}

void CTroskDoc::SeparatePipePoints() {
  ::SeparatePipePoints(m_innerEdges);
}

CDrawPrimitiv* CTroskDoc::NewSymbol(long x, long y, int numfig, int coef, CTrosk* view) {
  auto* sym = new CDrawPrimitiv(CRect(int(x), int(y), int(x), int(y)));
  sym->m_bStored = 0;
  sym->m_nIdObj = m_nLastIdObj + 1;
  sym->m_nSxem = m_nSxem;
  sym->m_bNew = TRUE;
  sym->m_clrAux = RGB(0, 255, 0);
  sym->m_pen.lopnColor = RGB(0, 255, 0);
  sym->m_nNumFig = numfig;
  sym->m_prim.nCoefX = sym->m_prim.nCoefY = coef;
  sym->m_nUndoOp = 1;
  Add(sym);
  sym->AddPoint(CPoint(int(x), int(y)), view);
  sym->TakeCatalogueData();
  sym->RecalcHandles(view);
  sym->RecalcBounds(view);
  PushUndo(sym);
  return sym;
}

CDrawPrimitiv* CTroskDoc::PlaceStructNode(long x, long y) {
  CRavletApp* app = GetRavletApp();
  CTrosk* view = FirstView(this);
  const int mode = m_nPlaceMode;
  const bool structural = mode == 1 || mode == 2;
  int numfig = app ? app->ChosenPrimitiv(m_nSxem, structural) : 0;
  int coef = 180;
  if (!structural) coef = trosk::PrimitivArray().GetNumfigCodequip(numfig) == 25 ? 120 : 60;
  CDrawPrimitiv* sym = NewSymbol(x, y, numfig, coef, view);
  BYTE pipe = 0;
  if (structural) {
    const long number = mode == 1 ? m_nCurExt : m_nCurInner;
    sym->m_bStruct = TRUE;
    sym->m_nTypeInNode = BYTE(mode);
    sym->m_nAux2 = int(number);
    sym->m_strName = Decimal(number);
    const bool heat = app && app->m_nSystem == 1;
    pipe = heat ? BYTE(number % 2 == 0 ? 2 : 1) : 1;
    sym->m_prim.nFCodNode = pipe;
    if (mode == 1)
      for (const CNodeExtItem& e : m_nodeExts)
        if (e.nodExt == BYTE(number)) sym->m_nExtNumber = e.nodExt;
    CStructNodeItem item;
    item.number = mode == 2 ? sym->m_nIdObj : number;
    item.codDisp = BYTE(mode);
    item.pipe = heat ? pipe : 0;
    item.name = sym->m_strName;
    if (mode == 1) item.symbolId = sym->m_nIdObj;
    m_structNodes.push_back(item);
  }
  ApplySymbolLine(sym, m_nSxem, sym->m_prim.nFCodNode);
  SetModifiedFlag();
  return sym;
}

CDrawPoly* CTroskDoc::NewStructPoly(CDrawPrimitiv* a, CDrawPrimitiv* b, BYTE pipe) {
  auto* poly = new CDrawPoly(CRect(1, 1, 1, 1));
  poly->m_bOpen = 1;
  poly->m_bStruct = TRUE;
  poly->m_bStored = 0;
  poly->m_bNew = TRUE;
  poly->m_nIdObj = m_nLastIdObj + 1;
  poly->m_nSxem = m_nSxem;
  poly->m_nLineCode = pipe;
  poly->m_nFirstSymbol = a->m_nIdObj;
  poly->m_nSecondSymbol = b->m_nIdObj;
  poly->m_nUndoOp = 1;
  Add(poly);
  return poly;
}

void CTroskDoc::DrawInnerEdges() {
  CRavletApp* app = GetRavletApp();
  CTrosk* view = FirstView(this);
  const int valveKind = app && (app->m_nSystem == 5 || app->m_nSystem == 9) ? 80 : 1;
  for (CInnerEdge& e : m_innerEdges) {
    if (e.sxem != 0 && e.sxem != m_nSxem) continue;
    CDrawPrimitiv* a = FindStructSymbol(e.codDisp1, e.nNode1);
    CDrawPrimitiv* b = FindStructSymbol(e.codDisp2, e.nNode2);
    if (!a || !b) continue;
    CDrawPoly* poly = NewStructPoly(a, b, e.pipe);
    const CPoint pa = a->GetBasePoint(), pb = b->GetBasePoint();
    poly->AddPoint(CPoint(pa.x * 100, pa.y * 100), view);
    poly->AddPoint(CPoint(pb.x * 100, pb.y * 100), view);
    if (!e.name.IsEmpty()) poly->m_strName = e.name;
    e.idObj = poly->m_nIdObj;
    sDrawLineSet line;
    if (StructLineType(m_nSxem, 2, e.pipe, line)) poly->m_nCodObj = line.CODOBJ;
    poly->ApplyLineType();
    PushUndo(poly);
    if (view) view->Select(poly, false);
    if (e.name.IsEmpty()) continue;
    // The valve standing on the edge: found again by its name, else placed on the pipe.
    CString trimmed = e.name;
    trimmed.Trim();
    CDrawPrimitiv* valve = nullptr;
    for (CDrawObj* o : m_objects)
      if (auto* p = dynamic_cast<CDrawPrimitiv*>(o)) {
        CString n = p->m_strName;
        n.Trim();
        if (n == trimmed && p->m_prim.nWhatEq == valveKind) valve = p;
      }
    if (valve) {
      valve->m_strName = e.name;
      continue;
    }
    const CPoint mid = poly->GetLongestSegmentMiddle();
    valve = NewSymbol(mid.x, mid.y, ValveSymbol(), 60, view);
    valve->m_bStruct = TRUE;
    valve->m_prim.nFCodNode = e.pipe;
    valve->m_strName = e.name;
    ApplySymbolLine(valve, m_nSxem, e.pipe);
    if (view) view->Select(valve, false);
  }
  CTrosk::s_nToolKind = 0;
  SetModifiedFlag();
}

int CTroskDoc::ValveSymbol() const {
  CPrimitivArray& cat = trosk::PrimitivArray();
  CNumfigForTyptrosk allowed(GetCurDB(3));
  allowed.m_strFilter.Format("EQUIPUSN.TYPTROSK=%d", int(m_nSxem));
  allowed.m_strSort = "EQUIP.NUMFIG";
  int last = 0;
  if (allowed.OpenNet(allowed.m_strQuery, CRecordset::readOnly, CString(), CRecordset::forwardOnly) == 1)
    for (; !allowed.IsEOF(); allowed.MoveNext()) {
      const int f = allowed.m_NUMFIG;
      if (!cat.IsValid(f)) continue;
      last = f;
      const int whatEq = cat.GetWhateqEquip(f);
      if (cat.GetNumfigCodequip(f) == 1 && (whatEq == 1 || whatEq == 80)) return f;
    }
  return last;
}

void CTroskDoc::OnRestoreInnerStructure() {
  CTrosk* view = FirstView(this);
  if (!ChamberBorder()) {
    // The border comes first: its tool is chosen.
    CTrosk::s_nToolKind = 13;
    return;
  }
  CDatabNet* net = GetCurDB(4);
  const BYTE type = net ? BYTE(GetTypeNode(m_nNumNode, net)) : 0;
  if (!view || !view->m_bStructure || !IsStructureScheme()) return;
  const BYTE topo = GetTypeTopo(GetCurDB(3), type);
  const BYTE form = GetTypeScr(GetCurDB(3), type);
  if (topo == 2 && (form == 1 || form == 3)) {
    ImportInnerEdges(form);
    SeparatePipePoints();
    for (const CInnerEdge& e : m_innerEdges) {
      if (e.x1 == 0 || e.y1 == 0 || e.x2 == 0 || e.y2 == 0) continue;
      for (int end = 1; end <= 2; ++end) {
        const BYTE code = end == 1 ? e.codDisp1 : e.codDisp2;
        const long number = end == 1 ? e.nNode1 : e.nNode2;
        m_nPlaceMode = code;
        if (code == 2) m_nCurInner = int(number);
        if (code == 1)
          for (const CNodeExtItem& x : m_nodeExts)
            if (x.nodExt == BYTE(number)) {
              m_nCurExt = x.nodExt;
              m_strStructNodeName = x.name;
              break;
            }
        // A point placed since the scheme was loaded is not placed again, unless its symbol was
        // removed since.
        if (!IsStructPointDrawn(Decimal(number), code))
          PlaceStructNode(end == 1 ? e.x1 * 100 : e.x2 * 100, end == 1 ? e.y1 * 100 : e.y2 * 100);
      }
    }
    m_nPlaceMode = 0;
    DrawInnerEdges();
  }
  CTrosk::s_nToolKind = 0;
  m_nPlaceMode = 0;
  if (CFrameWnd* f = view->GetParentFrame()) f->ActivateFrame(-1);
  view->Invalidate(FALSE);
}
