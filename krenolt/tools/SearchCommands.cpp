// The property sheet of the selected object by the edit mode, the search of an object by its
// parameters, and the redraw of a selected object by its editing tool under its own number.
#include <cstdlib>
#include <iterator>

#include "core/MessageBox.h"
#include "hesmok/Search.h"
#include "krenolt/EditCommands.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditSheets.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodeStructure.h"
#include "krenolt/ScrTool.h"
#include "krenolt/TextTool.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "system/Profile.h"
#include "ui/CCmdTarget.h"

namespace {

void OnParamSearch(CKrenoltView* v, UINT) {
  if (MapEnv().graphicInput && !v->m_bToolBusy) ParamSearchInMode(v, true);
}

// The search is offered in the edit modes that have one (not selection, branches, labels,
// characteristics, edges, contours).
void OnUpdateParamSearch(CKrenoltView* v, CCmdUI* ui) {
  const int m = v->m_editMode;
  ui->Enable(MapEnv().graphicInput && !v->m_bToolBusy && m != 1 && m != 3 && !(m >= 9 && m <= 17));
}

void OnRedrawSelection(CKrenoltView* v, UINT) {
  if (MapEnv().graphicInput && !v->m_bToolBusy) RedrawSelection(v);
}

void OnUpdateRedrawSelection(CKrenoltView* v, CCmdUI* ui) {
  if (v->m_listSel.IsEmpty()) return;
  if (v->m_listSel.GetHead()->m_VIDOBJ == VID_BRANCH) ui->Enable(EditEnv().VidBr != 0);
}

const ViewCommandRow kSearchRows[] = {
    {32943, 32943, &OnParamSearch, &OnUpdateParamSearch},
    {32972, 32972, &OnRedrawSelection, &OnUpdateRedrawSelection},
};
const bool kSearchRowsAdded = AddViewCommands(kSearchRows, int(std::size(kSearchRows)));

// The tool made ready to draw an object of a kind, type and level.
void ReadyTool(CScrTool* tool, int level, int type, int kind) {
  tool->SetToolParam(1, level, CString());
  tool->LoadTypeSettings(type, kind);
  tool->SetToolParam(2, kind, CString());
}

}  // namespace

namespace {

// The parameter search over the search documents of the list that the base key listKey names
// (defaultList without it), or the entry set in its place: true with the object's number.
bool SearchByParams(CKrenoltView* view, BYTE kind, const char* listKey, int defaultList, long& number) {
  if (EditSheets().paramSearch) return EditSheets().paramSearch(view, kind, number);
  int list = defaultList;
  GetKeyValue(-1, "", listKey, defaultList, list);
  CString lists;
  lists.Format("%d", list);
  CString name;
  int done = 0;
  return ParamSearch(GetKrenoltIniFile(), GetNregSection(), lists, &kind, &number, &name, &done, 1) != 0;
}

// A value the search left in section SEARCH of the settings file.
CString SearchValue(const char* key, const char* def) {
  char text[512] = "";
  GetPrivateProfileString("SEARCH", key, def, text, sizeof text, GetKrenoltIniFile());
  return text;
}

// The free text remembered by the text sheet placed again with a name chosen from the name lists:
// the tool gets the remembered level, type and kind and the name with its number. Nothing chosen
// leaves the tool and the document as they were.
void RepeatTextWithName(CKrenoltView* view) {
  CString name;
  int list = 0;
  const int number = ChooseNameFromList(name, list);
  if (number < 0) return;
  if (CKrenoltDoc* doc = view->GetDocument()) {
    doc->m_nNameNcopy = 0;
    doc->m_nNameNum = number;
    doc->m_nNameNumadd = list;
  }
  view->m_bToolBusy = 1;
  if (CScrTool* tool = view->GetCurTool()) {
    ReadyTool(tool, view->m_rememberedTextLevel, view->m_rememberedTextType, view->m_textRepeatKind);
    tool->SetToolParam(3, 0, name);
    tool->SetToolParam(4, 0, CString());
    tool->SetToolParam(6, number, CString());
  }
}

}  // namespace

bool SearchNodeByParams(CKrenoltView* view, const char* listKey, int defaultList, long& node) {
  return SearchByParams(view, VID_NODE, listKey, defaultList, node) && node > 0;
}

int ChooseNameFromList(CString& name, int& labelKind) {
  // The search writes the chosen row's name and name list here; a stale list of an earlier search
  // must not pass for this one's.
  WritePrivateProfileString("SEARCH", "NAME", "0", GetKrenoltIniFile());
  WritePrivateProfileString("SEARCH", "TYPNAM", "0", GetKrenoltIniFile());
  long number = 0;
  name.Empty();
  if (!SearchByParams(nullptr, VID_TEXT, "LDGRAFLIST", 202, number)) return -1;
  name = SearchValue("NAME", "0");
  labelKind = atoi(SearchValue("TYPNAM", "0"));
  if (name == "0") {
    AfxMessageBox(24577, MB_OK | MB_ICONEXCLAMATION);
    name.Empty();
    return -1;
  }
  return int(number);
}

void ParamSearchInMode(CKrenoltView* view, bool search) {
  if (!search && view->m_listSel.IsEmpty()) return;
  CScrObj* obj = search ? nullptr : view->m_listSel.GetHead();
  const int level = obj ? obj->m_DLEVEL : -1;
  const long num = obj ? obj->m_NUM : 0;
  view->m_prevEditMode = view->m_editMode;
  switch (view->m_editMode) {
    case 2:
      if (!search) {
        view->RunNodeSheet(3, 0);
      } else {
        long node = 0;
        if (SearchNodeByParams(view, "CLASGRNODE", 203, node)) view->RunNodeSheet(2, node);
      }
      break;
    case 3:
      if (!search) view->RunLineSheet(0, num, 0, 0);
      break;
    case 6: RunLineSheetMultiOf(view, VID_LINE, search ? 1 : 0, 0, 0, 0); break;
    case 7:
      if (!search)
        RunTextSheetOf(view, VID_TEXT, 0, level, 0, CString());
      else if (view->m_textRepeatKind < 0)
        RunTextSheetOf(view, VID_TEXT, 1, -1, 0, CString());
      else
        RepeatTextWithName(view);
      break;
    case 8:
      if (search) {
        view->m_bToolBusy = 1;
        RunPrimSheetOf(view, true, 0);
      } else {
        RunPrimSheetOf(view, false, num);
        view->InvalidateView(TRUE);
      }
      break;
    case 9: case 11: case 12: case 13: case 14:
      if (!search) {
        static const int kinds[] = {5, 0, 6, 8, 9, 10};
        RunTextSheetOf(view, kinds[view->m_editMode - 9], 0, level, 0, CString());
      }
      break;
    case 10:
      if (!search) {
        if (CSpiEdge* e = FindSpiEdge(view, num))
          RunLineSheetMultiOf(view, VID_EDGE, 0, num, e->GetKind(), GetScrLineTool()->m_type);
        else
          AfxMessageBox(24374, MB_ICONEXCLAMATION);
      }
      break;
    case 15: case 17:
      if (!search) RunTextSheetOf(view, view->m_editMode == 15 ? 11 : 12, 0, level, 0, obj->m_NAME);
      break;
    case 16:
      if (!search) RunContourSheetOf(view, 0, num);
      break;
    default: break;
  }
}

bool RedrawSelection(CKrenoltView* view) {
  if (view->m_listSel.IsEmpty()) return false;
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* obj = view->m_listSel.GetHead();
  CScrTool* tool = view->GetCurTool();
  if (!tool || !doc) return false;
  view->m_prevEditMode = view->m_editMode;
  if (EditEnv().PrivNode) {
    view->m_objWork.CopyFrom(*obj);
    view->m_bObjWorkValid = 1;
  }
  tool->m_recordChanges = 1;
  doc->FlushGraphChanges();
  // The object leaves the map; the tool draws it again under its number and the drawing replaces
  // its stored rows.
  auto takeOff = [&](CScrObj* o) {
    view->InvalidateObj(o, TRUE, TRUE);
    view->DeselectObj(o);
    if (POSITION pos = doc->m_ObjList.Find(o)) {
      doc->RemoveFromIndex(o);
      doc->RemoveScrObjAt(pos, view);
    }
  };
  switch (obj->m_VIDOBJ) {
    case VID_NODE: {
      view->m_bToolBusy = 1;
      tool->SetToolParam(14, 1, CString());
      ReadyTool(tool, obj->m_DLEVEL, obj->m_TYPE, VID_NODE);
      tool->SetToolParam(6, obj->m_NUM, CString());
      tool->SetToolParam(7, 0, CString());
      const int nameNum = GetNameNumByParent(VID_NODE, obj->m_NUM, obj->m_DLEVEL);
      CScrObj* label = nameNum >= 0 ? doc->FindScrObj(obj->m_NREG, VID_NODENAME, nameNum) : nullptr;
      if (label) {
        tool->SetToolParam(3, 0, label->m_NAME);
        tool->SetToolParam(4, 0, CString());
        tool->m_labelLevel = label->m_DLEVEL;
        GetScrTextTool()->SetToolParam(10, nameNum, CString());
        // The old label goes with the old figure; the node's new one is placed by its figure.
        doc->LogChange(label, true, 4, true);
        takeOff(label);
        doc->FlushGraphChanges();
        delete label;
      } else {
        tool->m_labelLevel = -1;
      }
      takeOff(obj);
      delete obj;
      return true;
    }
    case VID_BRANCH:
    case VID_LINE: {
      ReadyTool(tool, obj->m_DLEVEL, obj->m_TYPE, obj->m_VIDOBJ);
      tool->SetToolParam(5, obj->IsClosed() ? 1 : 0, CString());
      tool->SetToolParam(6, obj->m_NUM, CString());
      tool->SetToolParam(17, obj->m_NUM, CString());
      tool->SetToolParam(12, 1, CString());
      if (obj->m_VIDOBJ == VID_BRANCH) {
        long n1 = 0, n2 = 0;
        if (!GetBranchNodes(obj->m_NUM, n1, n2)) return false;
        tool->SetToolParam(9, n1, CString());
        tool->SetToolParam(10, n2, CString());
      } else {
        tool->SetToolParam(3, 0, CString());
      }
      takeOff(obj);
      delete obj;
      view->m_bToolBusy = 1;
      return true;
    }
    default:
      if (!IsVidobjText(obj->m_VIDOBJ)) return false;
      GetScrTextTool()->m_ownerNum = obj->GetNameOwnerNum();
      // The label's own kind's sheet places it again (and hands the tool its choice); a type that
      // cannot be split is placed again from here.
      if (RunTextSheetOf(view, obj->m_VIDOBJ, 2, obj->m_DLEVEL, obj->m_NUM, obj->m_NAME) != 2) return false;
      view->m_bToolBusy = 1;
      doc->m_nNameNcopy = 0;
      ReadyTool(tool, obj->m_DLEVEL, obj->m_TYPE, obj->m_VIDOBJ);
      tool->SetToolParam(6, 0, CString());
      tool->SetToolParam(7, 1, CString());
      CString text;
      for (int i = 0; !view->m_listSel.IsEmpty(); ++i) {
        CScrObj* t = view->m_listSel.RemoveHead();
        tool->SetToolParam(20 + i, t->m_NUM, CString());
        if (i >= 1) text += EditEnv().TitleRazd;
        text += t->m_NAME;
        t->SetMark(0);
      }
      tool->SetToolParam(3, 0, text);
      return true;
  }
}
