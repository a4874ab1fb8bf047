// The map view's runners of the sheets of texts, lines and edges, icons and contours: the pages are
// filled from the view's memory and the selected object, and the choice goes to the current tool
// (a new object, made from the user's clicks) or into the selected objects (written at once).
#include "core/MessageBox.h"
#include "krenolt/ContourTool.h"
#include "krenolt/NodeStructure.h"
#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/ObjSheets.h"
#include "krenolt/ScrTool.h"
#include "krenolt/UstTp.h"
#include "krenolt/WorkArea.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/StringRc.h"

namespace {
// Kinds 9 to 12 take their text from a list of values by index, so the runner below treats them
// apart from names and free texts.
bool IsCharacteristicKind(int kind) { return kind >= 9 && kind <= 12; }

// Starts a runner: the document's current name record cleared, the page given its view.
void PreparePage(CKrenoltView* view, CGraphObjProp& page, int kind, int mode, int num) {
  CKrenoltDoc* doc = view->GetDocument();
  doc->m_nNameNumadd = 0;
  doc->m_nNameNcopy = 0;
  // The name number survives only for a kind that counts as text but not as a name; for the rest
  // it starts again from 0.
  if (!IsVidobjText(kind) || IsVidobjName(kind)) doc->m_nNameNum = 0;
  page.m_nMode = mode;
  page.m_nObjNum = num;
  page.m_pDoc = doc;
  page.m_pView = view;
}

}  // namespace

// The result says whether the choice is allowed, and *changes whether there is anything to write.
// Equal type and level give true with no change. Levels whose second number from GetNregTyp
// differs are refused with a message.
bool MayTakeTypeLevel(const CScrObj* obj, int type, int level, bool* changes) {
  *changes = false;
  if (obj->m_TYPE == type && obj->m_DLEVEL == level) return true;
  int g1 = 0, n1 = 0, g2 = 0, n2 = 0;
  // If either level cannot be resolved, the answer is true but *changes stays false, so a caller
  // that tests both writes no type or level.
  if (!GetNregTyp(obj->m_DLEVEL, g1, n1) || !GetNregTyp(level, g2, n2)) return true;
  if (n1 != n2) {
    AfxMessageBox(24269, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  *changes = true;
  return true;
}

namespace {

// The type and level to use again without asking (when the page's check box is set) and the type
// last chosen.
void Remember(const CGraphObjProp& page, int& type, int& level, int& last) {
  // A remembered type of -1 means that nothing is to be reused. The last type is kept in either
  // case, so the next sheet can still open on it.
  if (page.GetLevelCheck()) {
    type = page.GetType();
    level = page.m_nLevel;
  } else {
    type = level = -1;
  }
  last = page.GetType();
}

// rememberedType is only tested here and not set on the page: Remember stores the same type as the
// last one, and the edge sheet brings its own. With -1 the check box and the level are left alone.
void StartWithRemembered(CGraphObjProp& page, int lastType, int rememberedType, int rememberedLevel) {
  page.SetType(lastType);
  if (rememberedType != -1) {
    page.SetLevelCheck(true);
    page.m_nLevel = rememberedLevel;
  }
}

INT_PTR RunSheet(CPropertySheet& sheet) {
  // Without an Apply button the choices come back once, when DoModal returns, and the runners
  // write them only after that.
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  if (g_pfnEditDialogRuns) g_pfnEditDialogRuns(&sheet);
  return sheet.DoModal();
}
}  // namespace

// Mode 1 prepares a new text, mode 0 changes the selected texts and mode 2 splits the first
// selected one. The result is 0 when nothing was selected or the sheet was cancelled, 2 when the
// settings forbid the split, and 1 when the choice was taken.
int CKrenoltView::RunTextSheet(int kind, int mode, int level, int nameNum, const CString& text,
                               const CStringArray* values) {
  SyncEditEnvFromApp();
  CKrenoltDoc* doc = GetDocument();
  const UINT titleId = mode == 0 ? 33069 : mode == 1 ? 33068 : mode == 2 ? 33067 : 0;
  // Mode 2 opens on page 1, which is m_ustText; the other modes open on the type page.
  CSheetText sheet(titleId ? CString(CStringRc(titleId)) : CString(), kind, level, this, mode == 2 ? 1 : 0);
  CParTextBase& page = *sheet.m_pPage;
  CScrObj* first = m_listSel.IsEmpty() ? nullptr : m_listSel.GetHead();
  if (mode != 1 && !first) return 0;
  PreparePage(this, page, kind, mode, first && mode != 1 ? first->m_NUM : 0);
  if (mode == 2) {
    // The label settings of the object's own city base decide whether its text may be split.
    const CUstTpName* s = FindUstTpName(GetNregC(first->m_DLEVEL), kind, first->m_TYPE);
    // A type without a settings record may be split; only a record with SpRazd equal to 0 stops
    // it, before any sheet appears.
    if (s && s->SpRazd == 0) return 2;
  }
  sheet.m_ustText.m_nMode = mode;
  if (mode == 0 || mode == 2) {
    page.SetType(first->m_TYPE);
    page.m_nLevel = first->m_DLEVEL;
    // Point 2 holds a size in thousandths and not a position: x = 2500 gives a height of 2.5. The
    // count must exceed 2 for that point to exist.
    if (first->GetPointCount() > 2) sheet.m_ustText.m_dObjHeight = first->m_XY[2].x / 1000.0;
    sheet.m_ustText.m_dObjWidth = first->GetCharWidth();
    const char sep = LabelSeparator();
    // The texts of all selected objects in selection order, joined by the separator.
    page.m_strText.Empty();
    bool firstText = true;
    for (POSITION pos = m_listSel.GetHeadPosition(); pos;) {
      CScrObj* o = m_listSel.GetNext(pos);
      // The flag, and not an empty m_strText, decides about the separator, so an empty first name
      // keeps its place: "" and "B" joined by ";" give ";B".
      if (!firstText) page.m_strText += sep;
      firstText = false;
      page.m_strText += o->m_NAME;
      if (IsCharacteristicKind(kind)) page.m_nFixedType = o->m_TYPE;
    }
  } else {
    if (IsCharacteristicKind(kind) && values) page.m_values.Copy(*values);
    if (nameNum > 0) page.m_strText = text;
  }
  // Only the free text is repeated (the text mode's search places it again with a name chosen from
  // the name lists); the check box of other kinds' sheets starts clear, so their sheets are not
  // skipped on another kind's memory.
  page.SetLevelCheck(kind == VID_TEXT && m_textRepeatKind == kind);
  bool skip = false;
  if (mode == 1) {
    page.SetType(-1);
    // IsSuitableType lets through only types whose CN equals m_nTypeReg. Kinds 5, 9, 10 and 12
    // take the current CN here, while 6 and 11 take the town's in the next test.
    if (kind == 5 || kind == 9 || kind == 10 || kind == 12) page.m_nTypeReg = GetCurCnNum();
    if (kind == 6 || kind == 11) page.m_nTypeReg = GetCurTwnCnNum();
    if (kind == VID_NODENAME && first) {
      int typnam = -1;
      // The node's own type determines the type of its name. Without a match the type stays -1 and
      // m_nFixedType sets no limit.
      if (FindCorrespTypnam(first->m_CNNUM, first->m_TYPE, &typnam)) {
        page.SetType(typnam);
        page.m_nFixedType = typnam;
      }
    } else if (kind == VID_ICONNAME && first) {
      page.m_nTypeReg = first->m_CNNUM;
      LEVELS* icon = nullptr;
      // An icon type without a name type yields -1, which as m_nFixedType means no restriction in
      // IsSuitableType.
      const int nameType = FindLevels(first->m_CNNUM, VID_ICON, first->m_TYPE, icon) && icon && icon->hasTYPNAM
                               ? icon->TYPNAM
                               : -1;
      page.SetType(nameType);
      page.m_nFixedType = nameType;
    }
    // CheckTypeLevels runs for free texts too, but they still get their sheet, since that is where
    // the text is picked.
    skip = page.CheckTypeLevels() && kind != VID_TEXT;
  }
  if (!skip && RunSheet(sheet) == IDCANCEL) return 0;
  // A skipped sheet never runs the page's OnInitDialog, which would have fetched the value's text.
  // It is fetched here instead, with NUMEXPR of the chosen type as the index into m_values.
  if (skip && IsCharacteristicKind(kind)) {
    TPNAME t;
    POSITION pos = nullptr;
    if (FindTpname(page.m_nTypeReg, kind, page.GetType(), &pos) && pos) {
      page.m_nListIndex = static_cast<TPNAMELEV*>(RTpname.GetAt(pos))->NUMEXPR;
      page.TextFromList();
    }
  }
  CScrTool* tool = GetCurTool();
  if (mode == 1 || mode == 2) {
    m_bToolBusy = 1;
    if (tool) {
      // The first argument says what is being passed: 1 the level, 2 the kind, 3 and 4 the two
      // texts, 6 the object number. The numbers must agree with what the tool expects.
      tool->SetToolParam(1, page.m_nLevel, CString());
      tool->LoadTypeSettings(page.GetType(), page.GetVidobj());
      tool->SetToolParam(2, page.GetVidobj(), CString());
      tool->SetToolParam(3, 0, page.m_strText);
      tool->SetToolParam(4, 0, page.m_strText2);
      tool->SetToolParam(6, page.m_nObjNum, CString());
      if (mode == 2) {
        tool->SetToolParam(7, 1, CString());
        // Codes 20 to 29 carry the numbers of the selected objects, so at most ten are passed:
        // with 12 selected, the first ten in selection order go to the tool.
        int code = 20;
        for (POSITION pos = m_listSel.GetHeadPosition(); pos && code < 30;)
          tool->SetToolParam(code++, m_listSel.GetNext(pos)->m_NUM, CString());
      }
    }
  } else if (mode == 0) {
    // Every selected text takes the type and level chosen, each recorded in one operation.
    bool firstEntry = true;
    for (POSITION pos = m_listSel.GetHeadPosition(); pos;) {
      CScrObj* o = m_listSel.GetNext(pos);
      InvalidateObj(o, TRUE, TRUE);
      if (o->m_TYPE == page.GetType() && o->m_DLEVEL == page.m_nLevel) continue;
      // The object is logged before its fields are written, and the runners below keep the same
      // order. Only the first logged object passes true; the later ones join its operation.
      doc->LogChange(o, firstEntry, 1, true);
      firstEntry = false;
      o->m_TYPE = short(page.GetType());
      // A negative level means none was chosen. Without the test, the cast to BYTE would turn -1
      // into 255.
      if (page.m_nLevel >= 0) o->m_DLEVEL = BYTE(page.m_nLevel);
      InvalidateObj(o, TRUE, TRUE);
    }
    // firstEntry is still true when no object differed from the choice, and then there is nothing
    // to flush.
    if (!firstEntry) doc->FlushGraphChanges();
  }
  if (kind == VID_TEXT) {
    int repeatType = -1, repeatLevel = -1;
    Remember(page, repeatType, repeatLevel, m_lastTextType);
    // Clearing the kind along with the type makes the next free text sheet start with its check
    // box clear.
    m_textRepeatKind = repeatType == -1 ? -1 : kind;
    m_rememberedTextType = repeatType;
    m_rememberedTextLevel = repeatType == -1 ? -1 : repeatLevel;
  } else {
    m_lastTextType = page.GetType();
  }
  doc->m_nNameNcopy = 0;
  if (IsVidobjName(kind) || kind == VID_TEXT) doc->m_nNameNum = page.m_nObjNum;
  // This must follow the assignment above: a name number given by the caller replaces the page's
  // number for a new text.
  if (mode == 1 && nameNum > 0) doc->m_nNameNum = nameNum;
  // What the added number means depends on the kind: the name list used for a free text, the index
  // of the value for kinds 9 to 12, and the type for the others.
  if (kind == VID_TEXT)
    doc->m_nNameNumadd = page.m_nListUsed;
  else if (IsCharacteristicKind(kind))
    doc->m_nNameNumadd = page.m_nListIndex;
  else
    doc->m_nNameNumadd = page.GetType();
  return 1;
}

// Mode 0 changes the first selected object; any other mode passes the choice to the current tool.
// The result is 0 if there is nothing to change or the sheet was not confirmed, otherwise 1.
int CKrenoltView::RunLineSheetMulti(int kind, int mode, int num, int code, int edgeType) {
  SyncEditEnvFromApp();
  CKrenoltDoc* doc = GetDocument();
  CSheetLine sheet("", kind, this);
  CParLine& page = sheet.m_line;
  CScrObj* obj = m_listSel.IsEmpty() ? nullptr : m_listSel.GetHead();
  if (mode == 0 && !obj) return 0;
  PreparePage(this, page, kind, mode == 0 ? 0 : 1, num);
  // The distinct lay-out states of the structure's elements.
  bool edgeKindSeen[256] = {};
  int edgeKinds = 0;
  if (kind == VID_LINE) {
    sheet.SetTitle(CStringRc(mode == 0 ? 33072 : 33073));
    StartWithRemembered(page, m_lastLineType, m_rememberedLineType, m_rememberedLineLevel);
  } else if (kind == VID_EDGE) {
    StartWithRemembered(page, edgeType, m_rememberedEdgeType, m_rememberedEdgeLevel);
    // The states the elements are in; the element's ends name it in the title.
    CString title(CStringRc(33074));
    for (const CSpiEdge* e : NodeStructure(doc).edges) {
      // Each state is counted at its first appearance only: elements in states 1, 1 and 3 give
      // edgeKinds = 2. GetKind has to stay within 0 to 255 to index the array.
      if (!edgeKindSeen[e->GetKind()]) edgeKindSeen[e->GetKind()] = true, ++edgeKinds;
      if (e->m_NEDGE == num) title += " " + e->EndsLabel();
    }
    sheet.SetTitle(title);
  }
  if (mode == 0) {
    page.m_nTypeReg = obj->m_CNNUM;
    page.SetType(obj->m_TYPE);
    page.m_nLevel = obj->m_DLEVEL;
    page.m_bObjClosed = obj->IsClosed();
    if (kind != VID_EDGE) {
      const int at = int(obj->GetCodeHigh());
      // Both ends of the segment must exist. With 4 points, at = 2 takes points 2 and 3, while at
      // = 3 has no following point and leaves m_seg untouched.
      if (at + 1 < obj->GetPointCount()) {
        sheet.m_ustLine.m_seg[0] = obj->m_XY[at];
        sheet.m_ustLine.m_seg[1] = obj->m_XY[at + 1];
      }
      sheet.m_ustLine.m_bLineClosed = obj->IsClosed();
    }
  }
  sheet.m_ustLine.m_nMode = mode;
  bool skip = false;
  if (mode != 0) {
    if (kind == VID_EDGE) {
      page.m_nCloseMode = 2;
      page.m_nInvalv = code;
    }
    // An edge is laid without asking only while its structure's elements are all in one state.
    skip = page.CheckTypeLevels() && (kind != VID_EDGE || edgeKinds <= 1);
  }
  if (!skip && RunSheet(sheet) != IDOK) {
    // Giving up also withdraws a pending work area and frees the tool, so neither carries over
    // into the next action.
    g_bWorkAreaPending = false;
    m_bToolBusy = 0;
    return 0;
  }
  int closure = page.m_nCloseMode;
  // Closure 1 means closed and 2 open. When a line's page leaves 0, its m_bClosed flag decides.
  if (kind == VID_LINE && closure == 0) closure = page.m_bClosed ? 1 : 2;
  if (mode != 0) {
    if (kind != VID_CONTOUR) m_bToolBusy = 1;
    if (CScrTool* tool = GetCurTool()) {
      tool->SetToolParam(1, page.m_nLevel, CString());
      tool->LoadTypeSettings(page.GetType(), kind);
      tool->SetToolParam(2, kind, CString());
      tool->SetToolParam(6, num, CString());
      if (kind != VID_CONTOUR) {
        tool->SetToolParam(3, 0, page.m_strName);
        tool->SetToolParam(4, 0, CString());
        tool->SetToolParam(5, closure, CString());
        tool->SetToolParam(8, page.m_nAreaNum, CString());
      }
      doc->m_nLastPickNum = page.m_nAreaNum;
      // Only a line leaves an area pending; for the other kinds 0 clears one left from before.
      doc->m_nPendingArea = kind == VID_LINE ? page.m_nAreaNum : 0;
      if (kind == VID_EDGE && code != 0) tool->SetToolParam(9, code, CString());
    }
  } else {
    bool changes = false;
    const bool typeOk = MayTakeTypeLevel(obj, page.GetType(), page.m_nLevel, &changes);
    const int n = obj->GetPointCount();
    // A line counts as closed when its last point repeats the first. A square drawn with 5 points
    // has equal ends, so opening it leaves 4 points, and closing it again appends a copy of point
    // 0. Opening needs more than 2 points, so at least 2 remain.
    const bool ends = n > 1 && obj->m_XY[0] == obj->m_XY[n - 1];
    const bool close = kind == VID_LINE && closure == 1 && n > 1 && !ends;
    const bool open = kind == VID_LINE && closure == 2 && n > 2 && ends;
    const bool changed = (typeOk && changes) || page.m_bAreaChosen || close || open;
    InvalidateObj(obj, TRUE, TRUE);
    if (changed) {
      // A work area chosen on the page joins the operation that made the area.
      doc->LogChange(obj, !page.m_bAreaChosen, 1, true);
      if (page.m_bAreaChosen) TakeAreaName(this, page.m_nAreaNum, page.m_strName);
      // A refused type or level does not hold back the rest: the area and the closing or opening
      // are still written in this operation.
      if (typeOk && changes) {
        obj->m_TYPE = short(page.GetType());
        obj->m_DLEVEL = BYTE(page.m_nLevel);
      }
      if (close) {
        obj->AddPoint(obj->m_XY[0].x, obj->m_XY[0].y);
        obj->SetClosed(true);
      } else if (open) {
        obj->m_XY.RemoveAt(n - 1);
        // Removing the point from m_XY does not replace this call; the object's point count is set
        // separately and must match.
        obj->SetNumPoint(n - 1);
        obj->SetClosed(false);
      }
      InvalidateObj(obj, TRUE, TRUE);
      doc->FlushGraphChanges();
    }
  }
  if (kind == VID_LINE) Remember(page, m_rememberedLineType, m_rememberedLineLevel, m_lastLineType);
  if (kind == VID_EDGE) Remember(page, m_rememberedEdgeType, m_rememberedEdgeLevel, m_lastEdgeType);
  doc->m_nNameNum = num;
  // A line of its own without an area, given a type that needs one, is named from its work area.
  if (kind == VID_LINE && mode == 0 && !g_bWorkAreaPending && page.m_objModeadr == 0 && page.m_bNeedsArea)
    NewNameOfSelection(this);
  return 1;
}

// With isNew the choice goes to the current tool; otherwise it is written into the first selected
// icon, and its name label follows a changed name. The result is 1 after OK, even if the new level
// was refused, and 0 otherwise.
int CKrenoltView::RunPrimSheet(bool isNew, int num) {
  SyncEditEnvFromApp();
  CKrenoltDoc* doc = GetDocument();
  CSheetPrim sheet(CStringRc(isNew ? 32949 : 32948), this);
  CParPrim& page = sheet.m_prim;
  CParText& name = sheet.m_name;
  CScrObj* obj = m_listSel.IsEmpty() ? nullptr : m_listSel.GetHead();
  if (!isNew && !obj) return 0;
  PreparePage(this, page, VID_ICON, isNew ? 1 : 0, num);
  page.m_nIconType = m_lastIconType;
  StartWithRemembered(page, m_lastIconType, m_rememberedIconType, m_rememberedIconLevel);
  const bool names = EditEnv().IconName != 0;
  if (names) name.m_nMode = page.m_nMode;
  sheet.m_ustText.m_nKind = VID_ICONNAME;
  page.m_dScale = GetScale();
  if (!isNew) {
    page.m_nTypeReg = obj->m_CNNUM;
    if (obj->GetPointCount() > 2) {
      // Points 1 and 2 of an icon hold its angle and sizes in thousandths. A y of 45000 in point 1
      // gives the angle 45, and 1500 in point 2 gives the size 1.5.
      page.m_nAngle = obj->m_XY[1].y / 1000;
      page.m_dSizeX = obj->m_XY[2].x / 1000.0;
      page.m_dSizeY = obj->m_XY[2].y / 1000.0;
    }
    page.m_nIconType = obj->m_TYPE;
    page.SetType(obj->m_TYPE);
    page.m_nLevel = obj->m_DLEVEL;
    if (names) {
      SCR label;
      if (GetNameByParent(VID_ICON, obj->m_NUM, obj->m_DLEVEL, label)) {
        name.SetType(label.TYPE);
        name.m_nLevel = label.DLEVEL;
        // The number of the label found here is what later picks out the label to rename.
        name.m_nObjNum = int(label.NUM);
      } else {
        name.m_nLevel = obj->m_DLEVEL;
      }
    }
  }
  name.m_pDoc = doc;
  // The results are not used: unlike lines and contours, an icon always gets its sheet.
  page.CheckTypeLevels();
  name.CheckTypeLevels();
  if (RunSheet(sheet) != IDOK) {
    m_bToolBusy = 0;
    return 0;
  }
  if (isNew) {
    m_bToolBusy = 1;
    if (CScrTool* tool = GetCurTool()) {
      tool->SetToolParam(1, page.m_nLevel, CString());
      tool->SetToolParam(2, VID_ICON, CString());
      tool->SetToolParam(3, 0, page.m_strName);
      tool->SetToolParam(4, long(page.m_dSizeX * 1000), CString());
      tool->SetToolParam(5, long(page.m_dSizeY * 1000), CString());
      tool->SetToolParam(8, page.m_nIconType, CString());
      tool->SetToolParam(9, page.m_nAngle * 1000, CString());
      tool->m_labelLevel = short(name.m_nLevel);
      tool->SetToolParam(31, page.m_nNameType, CString());
      // The tool is told of the change last, when all its parameters are in place.
      tool->OnObjectChanged(this, nullptr);
    }
  } else {
    int g1 = 0, n1 = 0, g2 = 0, n2 = 0;
    // An unchanged type and level pass at once. Otherwise both levels must resolve and agree in
    // their second number; a level that cannot be resolved counts as a refusal here, unlike in
    // MayTakeTypeLevel.
    const bool same = (obj->m_TYPE == page.m_nIconType && obj->m_DLEVEL == page.m_nLevel) ||
                      (GetNregTyp(obj->m_DLEVEL, g1, n1) && GetNregTyp(page.m_nLevel, g2, n2) && n1 == n2);
    if (!same) {
      AfxMessageBox(24269, MB_OK | MB_ICONEXCLAMATION);
    } else {
      const bool nameChanged = names && obj->m_NAME != page.m_strName;
      // The test for fewer than 3 points stands before the reads of points 1 and 2 and so guards
      // them. Such an icon always counts as changed and is filled up to 3 points below.
      const bool changed = obj->m_TYPE != page.m_nIconType || obj->m_DLEVEL != page.m_nLevel || nameChanged ||
                           obj->GetPointCount() < 3 || obj->m_XY[1].y != page.m_nAngle * 1000 ||
                           obj->m_XY[2].x != int(page.m_dSizeX * 1000) || obj->m_XY[2].y != int(page.m_dSizeY * 1000);
      InvalidateObj(obj, TRUE, TRUE);
      if (changed) {
        doc->LogChange(obj, true, 1, true);
        obj->m_TYPE = short(page.m_nIconType);
        obj->m_DLEVEL = BYTE(page.m_nLevel);
        while (obj->GetPointCount() < 3) obj->AddPoint(obj->GetPointCount() ? obj->m_XY[0].x : 0, 0);
        obj->m_XY[1].y = page.m_nAngle * 1000;
        obj->m_XY[2].x = int(page.m_dSizeX * 1000);
        obj->m_XY[2].y = int(page.m_dSizeY * 1000);
        if (nameChanged) {
          obj->m_NAME = page.m_strName;
          // The icon's name label takes the new name too.
          for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
            CScrObj* o = doc->m_ObjList.GetNext(pos);
            // The label must be an icon name, belong to this icon and be the one found when the
            // sheet was prepared. At most one is renamed, and its log entry joins the icon's
            // operation.
            if (o->m_VIDOBJ != VID_ICONNAME || o->GetNameOwnerNum() != obj->m_NUM || o->m_NUM != name.m_nObjNum)
              continue;
            doc->LogChange(o, false, 1, true);
            o->m_NAME = page.m_strName;
            InvalidateObj(o, TRUE, TRUE);
            break;
          }
        }
        InvalidateObj(obj, TRUE, TRUE);
        doc->FlushGraphChanges();
      }
    }
  }
  Remember(page, m_rememberedIconType, m_rememberedIconLevel, m_lastIconType);
  return 1;
}

int CKrenoltView::RunContourSheet(bool isNew, int num) {
  SyncEditEnvFromApp();
  CKrenoltDoc* doc = GetDocument();
  CSheetContour sheet(CStringRc(isNew ? 32950 : 32951), this);
  CParContour& page = sheet.m_contour;
  CScrObj* obj = m_listSel.IsEmpty() ? nullptr : m_listSel.GetHead();
  if (!isNew && !obj) return 0;
  PreparePage(this, page, VID_CONTOUR, isNew ? 1 : 0, num);
  page.SetType(m_lastIconType);
  if (!isNew) {
    page.SetType(obj->m_TYPE);
    page.m_nLevel = obj->m_DLEVEL;
  }
  // Only a new contour can go without its sheet; changing an existing one always asks.
  const bool skip = isNew && page.CheckTypeLevels();
  if (!skip && RunSheet(sheet) != IDOK) return 0;
  if (isNew) {
    // The contour tool draws the new contour whatever the current edit mode.
    m_bToolBusy = 1;
    CScrContourTool* tool = GetScrContourTool();
    tool->SetToolParam(1, page.m_nLevel, CString());
    tool->LoadTypeSettings(page.GetType(), VID_CONTOUR);
    tool->m_type = BYTE(page.GetType());
  } else if (obj->m_TYPE != page.GetType() || obj->m_DLEVEL != page.m_nLevel) {
    // The object is invalidated before and after the change, so that both its old and its new look
    // are redrawn.
    InvalidateObj(obj, TRUE, TRUE);
    doc->LogChange(obj, true, 1, true);
    obj->m_TYPE = short(page.GetType());
    obj->m_DLEVEL = BYTE(page.m_nLevel);
    InvalidateObj(obj, TRUE, TRUE);
    doc->FlushGraphChanges();
  }
  return 1;
}
