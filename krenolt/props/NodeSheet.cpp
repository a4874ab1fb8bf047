// The node property sheet, its runner in the map view, and the editing commands that open it.
#include "krenolt/NodeSheet.h"

#include <cmath>
#include <set>

#include "krenolt/EditEnv.h"
#include "krenolt/EditHydro.h"
#include "krenolt/EditSql.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodeTool.h"
#include "krenolt/ScrTool.h"
#include "krenolt/ShapeByType.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/StringRc.h"

void (*g_pfnEditDialogRuns)(CWnd* dialog) = nullptr;

CSheetNode::CSheetNode(int mode, CWnd* parent, UINT startPage)
    : CPropertySheet(mode >= 1 && mode <= 5 ? CStringRc(24557 + mode).GetString() : "", parent, startPage),
      m_nMode(mode) {
  m_node.m_nMode = mode;
  m_node.m_nTypeReg = GetCurCnNum();
  m_ustNode.m_nMode = mode;
  m_name.SetVidobj(VID_NODENAME);
  m_name.m_nTypeReg = m_node.m_nTypeReg;
  m_name.m_nMode = mode == 3 || mode == 4 ? 0 : 1;
  m_ustText.m_nKind = VID_NODENAME;
  m_ustText.m_nRegion = m_node.m_nTypeReg;
  m_ustText.m_nMode = m_name.m_nMode;
  AddPage(&m_node);
  AddPage(&m_ustNode);
  AddPage(&m_name);
  AddPage(&m_ustText);
}

BOOL CSheetNode::ContinueModal() {
  m_ustNode.m_strTypeName = m_node.m_strTypeName;
  m_ustNode.m_nType = m_node.GetType();
  // The label kind of the chosen node type is the type of its name label.
  m_nLabelKind = 0;
  if (!FindCorrespTypnam(m_node.m_nTypeReg, m_node.GetType(), &m_nLabelKind)) m_nLabelKind = 0;
  if (m_name.GetType() != m_nLabelKind) m_name.SetType(m_nLabelKind);
  m_ustText.m_nType = m_nLabelKind;
  m_ustText.m_strTypeName = m_node.m_strTypeName;
  // The label follows the node's name until the user edits the label itself.
  if (m_node.m_strName != m_name.m_strHandedName) {
    m_name.m_strHandedName = m_node.m_strName;
    m_name.m_strText = m_node.m_strName;
    m_ustText.m_strText = m_node.m_strName;
  }
  if (m_ustText.m_bTextChanged) {
    m_name.m_strText = m_ustText.m_strText;
    m_name.m_strText2 = m_ustText.m_strText2;
    m_ustText.m_bTextChanged = 0;
  }
  if (m_bAdjustNamePages) {
    const bool present = GetPageIndex(&m_name) >= 0;
    if (m_nLabelKind != 0 && !present) {
      AddPage(&m_name);
      AddPage(&m_ustText);
    } else if (m_nLabelKind == 0 && present) {
      RemovePage(&m_ustText);
      RemovePage(&m_name);
    }
  }
  return CPropertySheet::ContinueModal();
}

int CKrenoltView::RunNodeSheet(int mode, long param) {
  SyncEditEnvFromApp();
  CKrenoltDoc* doc = GetDocument();
  CSheetNode sheet(mode, this);
  CParNode& page = sheet.m_node;
  CScrObj* obj = nullptr;
  page.m_pDoc = doc;
  page.m_pView = this;
  sheet.m_name.m_pDoc = doc;
  sheet.m_name.m_pView = this;
  doc->m_nNameNumadd = 0;
  switch (mode) {
    case 1:
      page.SetType(m_rememberedNodeType);
      break;
    case 2:
      page.SetObjNum(int(param));
      break;
    case 3:
    case 4:
      // With the node-pair pick the sheet concerns the node picked second.
      if (mode == 4 && m_bPickNodePair)
        obj = doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(m_pickPairSecond));
      else if (!m_listSel.IsEmpty() && m_listSel.GetHead()->m_VIDOBJ == VID_NODE)
        obj = m_listSel.GetHead();
      if (!obj) return 0;
      page.SetType(obj->m_TYPE);
      page.m_nLevel = obj->m_DLEVEL;
      page.SetObjNum(obj->m_NUM);
      // The label's level, or the node's where the node has no label yet.
      sheet.m_name.m_nLevel = GetNameLevelByParent(VID_NODE, obj->m_NUM, obj->m_DLEVEL);
      if (sheet.m_name.m_nLevel == -1) sheet.m_name.m_nLevel = obj->m_DLEVEL;
      // The node's figure, for the settings page to take its sizes from.
      for (int i = 0; i < 3 && i < obj->GetPointCount(); ++i) sheet.m_ustNode.m_pts[i] = obj->m_XY[i];
      sheet.m_ustNode.m_nAngle = int(obj->GetFigParam(true));
      if (mode == 4 && obj->GetPointCount() > 0) {
        page.m_nSqX = int(obj->m_XY[0].x / 1000.0 / std::max(1, MapEnv().sizx));
        page.m_nSqY = int(obj->m_XY[0].y / 1000.0 / std::max(1, MapEnv().sizy));
      }
      break;
    case 5:
      // The branch picked first, else the selected branch (remembered as picked).
      if (!m_bPickBranchNode) {
        if (m_listSel.IsEmpty() || m_listSel.GetHead()->m_VIDOBJ != VID_BRANCH) return 0;
        m_pickBranchFirst = m_listSel.GetHead()->m_NUM;
      }
      if (!doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m_pickBranchFirst))) return 0;
      page.SetType(m_rememberedNodeType);
      page.m_nSplitBranch = m_pickBranchFirst;
      page.m_nSqX = int(ClientToWorldX(m_ptMouse.x) / std::max(1, MapEnv().sizx));
      page.m_nSqY = int(ClientToWorldY(m_ptMouse.y) / std::max(1, MapEnv().sizy));
      break;
    default:
      return 0;
  }
  // The node's name as stored when the sheet opens: a name changed on the page renames its label.
  CString openedName;
  if (obj) GetNameNode(obj->m_NUM, openedName);
  if (g_pfnEditDialogRuns) g_pfnEditDialogRuns(&sheet);
  if (sheet.DoModal() != IDOK || page.m_bCancelled || page.m_strName.IsEmpty()) return 0;
  if (mode == 4) m_listSel.RemoveAll();
  m_rememberedNodeType = page.GetType();
  int labelKind = 0;
  FindCorrespTypnam(page.m_nTypeReg, page.GetType(), &labelKind);
  LEVELS* levels = nullptr;
  if (labelKind > 0) doc->m_nNameNumadd = sheet.m_name.GetType();
  int labelLevel = sheet.m_name.m_nLevel;
  if (labelKind > 0 && labelLevel == -1 && FindLevels(page.m_nTypeReg, VID_NODENAME, labelKind, levels) && levels &&
      levels->GetNumLevels() > 0) {
    labelLevel = levels->GetLevelByNum(0);
    for (int i = 0; i < levels->GetNumLevels(); ++i)
      if (doc->IsLevelOn(levels->GetLevelByNum(i))) {
        labelLevel = levels->GetLevelByNum(i);
        break;
      }
  }
  CScrNodeTool* tool = GetScrNodeTool();
  auto prepare = [&] {
    tool->SetToolParam(1, page.m_nLevel, CString());
    tool->LoadTypeSettings(page.GetType(), VID_NODE);
    // The label as the node page makes it from the name, unless the user wrote it on its page.
    const bool ownLabel = labelKind > 0 && sheet.m_name.m_strText != page.m_strName;
    tool->SetToolParam(3, 0, ownLabel ? sheet.m_name.m_strText : page.m_strLabel);
    tool->SetToolParam(4, 0, labelKind > 0 ? sheet.m_name.m_strText2 : CString());
    tool->m_labelLevel = short(labelLevel);
    tool->SetToolParam(6, page.GetObjNum(), CString());
    tool->m_pNewObj = nullptr;
  };
  // A node the page created is new to the map even though the page now counts it as existing.
  if (page.m_nMode == 4 && page.m_bOtherExists && IsNodeScr(page.GetObjNum())) {
    // Both ends are on the map: the new branch is drawn between them (or its sheet asks first).
    m_bToolBusy = 1;
    m_prevEditMode = m_editMode;
    m_editMode = 3;
    if (!RunBranchDrawing(this, page.m_nNewBranch, page.m_nOtherNode, page.GetObjNum())) {
      m_bToolBusy = 0;
      RestorePrevEditMode();
      if (EditEnv().VOSPRA) BindHydraulics();
    }
    return 1;
  }
  if (page.m_nMode == 4) {
    m_bToolBusy = 1;
    m_editMode = 2;
    prepare();
    tool->SetToolParam(8, page.m_nNewBranch, CString());
    tool->SetToolParam(9, page.m_nOtherNode, CString());
    return 1;
  }
  if (mode == 5) {
    // The node tool cuts the branch at the node in the network base; the node's figure then cuts
    // its line.
    prepare();
    CScrObj* node = page.m_bNew ? nullptr : doc->FindScrObj(GetCurBaseNum(), VID_NODE, page.GetObjNum());
    if (node) {
      // A node already on the map keeps its figure and label; only the branch's line is cut.
      tool->SetToolParam(3, 0, CString());
      tool->SetToolParam(7, 0, CString());
    }
    tool->SetToolParam(10, page.m_nSplitBranch, CString());
    if (!tool->SplitBranchAtNode(this)) {
      // The branch stays whole; a node the page made for it is taken back.
      tool->SetToolParam(10, 0, CString());
      if (page.m_bNew)
        ExecNumbers(GetCurDB(4), "DELETE FROM node WHERE NUMNODE = ?", {long(page.GetObjNum())});
      return 0;
    }
    m_listSel.RemoveAll();
    m_bToolBusy = 1;
    m_editMode = 2;
    if (node) {
      tool->m_pNewObj = node;
      tool->CompleteNode(this);
    }
    return 1;
  }
  if (mode == 1 || mode == 2) {
    prepare();
    m_bToolBusy = 1;
    m_editMode = 2;
    return 1;
  }
  // A node on the map: its type, level and name as the page left them.
  if (obj) ApplyNodePage(obj, page, sheet.m_name, openedName);
  // The figure parameter (the symbol's angle) changed on the settings page.
  if (obj && sheet.m_ustNode.m_nAngle != sheet.m_ustNode.m_nAngleAtOpen) {
    InvalidateObj(obj, TRUE, TRUE);
    doc->LogChange(obj, true, 1, true);
    obj->SetFigParam(sheet.m_ustNode.m_nAngle, true);
    obj->SetPosition(this);
    InvalidateObj(obj, TRUE, TRUE);
    doc->FlushGraphChanges();
  }
  return 1;
}

void CKrenoltView::ApplyNodePage(CScrObj* obj, CParNode& page, CParText& label, const CString& openedName) {
  CKrenoltDoc* doc = GetDocument();
  const int oldType = obj->m_TYPE, oldLevel = obj->m_DLEVEL;
  int type = page.GetType();
  CORRESP was, now;
  const bool hadWas = FindCorresp(obj->m_CNNUM, oldType, was);
  const bool hasNow = FindCorresp(page.m_nTypeReg, type, now);
  InvalidateObj(obj, TRUE, TRUE);
  doc->LogChange(obj, true, 1, true);
  if (type != oldType && hadWas && hasNow && was.TYPESCR != now.TYPESCR &&
      !ConvertNodeFigure(*obj, was.TYPESCR, now.TYPESCR))
    type = oldType;  // a figure that cannot take the new form keeps its old type
  obj->m_TYPE = short(type);
  if (page.m_nLevel >= 0) obj->m_DLEVEL = BYTE(page.m_nLevel);
  const bool nameChanged = page.m_strName != openedName;
  // The label the page makes from the name, unless the user wrote it on its own page.
  const CString labelText = label.m_strText != page.m_strName && !label.m_strText.IsEmpty() ? label.m_strText
                                                                                             : page.m_strLabel;
  const bool textChanged = nameChanged || labelText != page.m_strLabel;
  if (nameChanged) obj->m_NAME = page.m_strLabel;
  if (type != oldType) obj->SetPosition(this);
  InvalidateObj(obj, TRUE, TRUE);
  if (type != oldType && hadWas && hasNow && (was.TYPETOPO != now.TYPETOPO || was.FICT != now.FICT) &&
      EditEnv().VOSPRA && BindHydraulics())
    RunVospraNode(obj->m_NUM);
  // Another topology: the node's figure takes its new type's shape, and its branch lines end at
  // it again.
  const bool topologyChanged = type != oldType && hadWas && hasNow && was.TYPETOPO != now.TYPETOPO;
  if (topologyChanged) {
    DeselectAll(false);
    SelectObj(obj);
    ShapeSelectionByType(this);
    std::set<long> branches;
    CReNodeExt ext;
    ext.m_strFilter.Format("NUMNODE=%ld", long(obj->m_NUM));
    if (sOpen(&ext, 1) == 1)
      for (; !ext.IsEOF(); ext.MoveNext()) branches.insert(ext.m_NBRANCH);
    for (long b : branches)
      if (CScrObj* line = doc->FindScrObj(obj->m_NREG, VID_BRANCH, int(b))) {
        doc->LogChange(line, false, 1, true);
        GetScrLineTool()->OnObjectChanged(this, line);
      }
  }
  // The node's name label on the map follows its name, its type's label kind and its level.
  int labelKind = 0;
  if (type != oldType && !FindCorrespTypnam(obj->m_CNNUM, type, &labelKind)) labelKind = 0;
  const int labelNum = GetNameNumByParent(VID_NODE, obj->m_NUM, BYTE(oldLevel));
  for (POSITION pos = labelNum >= 0 ? doc->m_ObjList.GetHeadPosition() : nullptr; pos;) {
    POSITION here = pos;
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_NREG != obj->m_NREG || o->m_VIDOBJ != VID_NODENAME || o->m_NUM != labelNum) continue;
    InvalidateObj(o, TRUE, TRUE);
    if (type != oldType && labelKind <= 0) {
      // The new type has no name label: the label leaves the map and its table.
      doc->LogChange(o, false, 4, true);
      DeselectObj(o);
      doc->RemoveScrObjAt(here, this);
      if (POSITION l = doc->m_LinkedList.Find(o)) doc->m_LinkedList.RemoveAt(l);
      delete o;
      continue;
    }
    doc->LogChange(o, false, 1, true);
    if (textChanged) o->m_NAME = labelText;
    if (type != oldType) o->m_TYPE = short(labelKind);
    if (label.m_nLevel >= 0) o->m_DLEVEL = BYTE(label.m_nLevel);
    o->SetPosition(this);
    InvalidateObj(o, TRUE, TRUE);
  }
  doc->FlushGraphChanges();
  // A node of another topology whose type labels its nodes and that has no label yet gets one.
  if (topologyChanged && labelKind > 0 && CanAddNameOrIcon(true)) SendMessage(WM_COMMAND, 33007, 0);
}

void CKrenoltView::NewNode(bool keep) {
  m_bKeepNewNode = keep;
  m_editMode = m_prevEditMode = 2;
  RunNodeSheet(1, 0);
}

void CKrenoltView::OnNewNode() { NewNode(false); }
void CKrenoltView::OnNewNodeKeep() { NewNode(true); }
void CKrenoltView::OnNodeOnBranch() { RunNodeSheet(4, 0); }
void CKrenoltView::OnNodeSheetKind5() {
  SetEditMode(2);
  RunNodeSheet(5, 0);
}

bool ConvertNodeFigure(SCROBJ& obj, int oldFigure, int newFigure) {
  if (obj.GetPointCount() < 1) return true;
  const CPoint c = obj.m_XY[0];
  auto setPoints = [&](std::initializer_list<CPoint> pts) {
    obj.SetNumPoint(int(pts.size()));
    int i = 0;
    for (const CPoint& p : pts) obj.m_XY[i++] = p;
  };
  if (oldFigure == 3 || oldFigure == 4 || oldFigure == 6) {
    int s = 0;
    if (oldFigure == 3) {
      s = obj.GetPointCount() > 1 ? obj.m_XY[1].x : 0;
    } else {
      CORRESP corr;
      if (!FindCorresp(obj.m_CNNUM, obj.m_TYPE, corr)) return false;
      s = int(corr.SIZNODE * 1000);
    }
    switch (newFigure) {
      case 1: setPoints({CPoint(c.x - s / 2, c.y - s / 2), CPoint(c.x + s / 2, c.y - s / 2), CPoint(c.x - s / 2, c.y + s / 2)}); break;
      case 3: setPoints({c, CPoint(s, 0)}); break;
      case 4: setPoints({c, CPoint(0, 0)}); break;
      case 6: setPoints({c}); break;
      default: break;
    }
    return true;
  }
  if (oldFigure == 1 && obj.GetPointCount() >= 3) {
    const CPoint m((obj.m_XY[0].x + obj.m_XY[2].x) / 2, (obj.m_XY[0].y + obj.m_XY[2].y) / 2);
    const int r = int(std::hypot(double(obj.m_XY[0].x - m.x), double(obj.m_XY[0].y - m.y)));
    switch (newFigure) {
      case 3: setPoints({m, CPoint(r, 0)}); break;
      case 4: setPoints({m, CPoint(0, 0)}); break;
      case 6: setPoints({m}); break;
      default: break;
    }
  }
  return true;
}

int CircleIntersection(double x1, double y1, double r1, double x2, double y2, double r2, double* xa, double* ya,
                       double* xb, double* yb) {
  // With the circles more apart in y than in x the roles of x and y are exchanged, so that the
  // radical line is solved for x along y.
  const bool swap = std::fabs(y2 - y1) > std::fabs(x2 - x1);
  if (swap) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  const double dx = x2 - x1, dy = y2 - y1;
  if (dx == 0 && dy == 0) return 0;
  // Radical line: x = a + b * y (relative to the first centre).
  const double c = (r1 * r1 - r2 * r2 + dx * dx + dy * dy) / 2;
  const double a = c / dx, b = -dy / dx;
  // (a + b y)^2 + y^2 = r1^2
  const double A = 1 + b * b, B = 2 * a * b, C = a * a - r1 * r1;
  const double disc = B * B - 4 * A * C;
  if (disc < 0) return 0;
  const double s = std::sqrt(disc);
  double ya0 = (-B + s) / (2 * A), yb0 = (-B - s) / (2 * A);
  double xa0 = a + b * ya0, xb0 = a + b * yb0;
  xa0 += x1, ya0 += y1, xb0 += x1, yb0 += y1;
  if (swap) {
    std::swap(xa0, ya0);
    std::swap(xb0, yb0);
  }
  *xa = xa0, *ya = ya0, *xb = xb0, *yb = yb0;
  return disc == 0 ? 1 : 2;
}
