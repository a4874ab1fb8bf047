// The passport commands of the map view: which selected or marked objects can have a passport,
// the identification handed to the passport library, the characteristic labels refreshed after a
// passport, and a characteristic label made from the object's stored query.
#include "krenolt/PassportCommands.h"

#include <iterator>

#include "core/MessageBox.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditSheets.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinkRecordsets.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrTool.h"
#include "krenolt/ViewCommands.h"
#include "krenolt/WorkArea.h"
#include "oradsy/Recordsets.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/MapTables.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/MenuFunc.h"
#include "tolvar/StringRc.h"
#include "ui/CCmdTarget.h"

bool LibraryInpPasp(CInpCom& obj) {
  return obj.CallInpPasp();
}

bool LibraryInpConsum(CInpCom& obj) {
  return obj.CallInpConsum();
}

// One table for the whole program, created on the first call. The commands compare the entry they
// need with null and go through LibraryMissing before calling it, so a new entry needs the same
// test at its call.
PASSPORTLINK& PassportLink() {
  static PASSPORTLINK link;
  return link;
}

namespace {

int RefreshCharacteristics(CKrenoltView* view, int ownerKind);

// A branch needs both switches, DESEQUIP and SCHEMBR, while a node needs only the first. Kinds
// other than these two get no passport here, which also makes CanPassportSelection refuse them.
bool PassportKind(int kind) {
  const EDITENV& e = EditEnv();
  if (kind == VID_NODE) return e.DESEQUIP;
  if (kind == VID_BRANCH) return e.DESEQUIP && e.SCHEMBR;
  return false;
}

// Without the passport library the commands open nothing and say so once per command.
bool LibraryMissing(bool present) {
  if (present) return false;
  AfxMessageBox(24318, MB_ICONEXCLAMATION);
  return true;
}

// False covers both a failed open and a node without a row; in either case the caller's name is
// left as it was.
bool ReadNodeName(long node, CString& name) {
  CReNode rs;
  rs.m_strFilter.Format("NUMNODE=%ld", node);
  if (sOpen(&rs, 1) != 1 || rs.IsEOF()) return false;
  name = rs.m_NAMENODE;
  return true;
}

// Keeps the same contract as ReadNodeName: name is written only when true is returned.
bool ReadBranchName(long branch, CString& name) {
  CNameBranch rs(GetCurDB(4));
  rs.m_strFilter.Format("NBRANCH=%ld", branch);
  if (sOpen(&rs, 1) != 1 || rs.IsEOF()) return false;
  name = rs.GetBranchName(false);
  return true;
}

void OnNodePassport(CKrenoltView* v, UINT) {
  SyncEditEnvFromApp();
  // The command acts on exactly one selected object and does nothing, without a message, for none
  // or several.
  if (v->m_listSel.GetCount() != 1) return;
  const long num = v->m_listSel.GetHead()->m_NUM;
  CInpCom o;
  // The name is read before the library is looked for, so a node without a name row gives message
  // 24316 even where the library is absent.
  if (!ReadNodeName(num, o.NameNumNode)) {
    AfxMessageBoxFE(24316, int(num));
    return;
  }
  o.VidObj = VID_NODE;
  o.NumNode = num;
  if (LibraryMissing(PassportLink().inpPasp != nullptr)) return;
  PassportLink().inpPasp(o);
  // The labels are refreshed whatever inpPasp did, since its result is not looked at here;
  // PassportOfSelection refreshes only on a nonzero result.
  RefreshCharacteristics(v, VID_NODE);
}

void OnBranchPassport(CKrenoltView* v, UINT) {
  SyncEditEnvFromApp();
  if (v->m_listSel.GetCount() != 1) return;
  const long num = v->m_listSel.GetHead()->m_NUM;
  CInpCom o;
  if (!ReadBranchName(num, o.NameNumNode)) {
    AfxMessageBoxFE(24315, int(num));
    return;
  }
  o.VidObj = VID_BRANCH;
  o.NumNode = num;
  if (LibraryMissing(PassportLink().inpPasp != nullptr)) return;
  PassportLink().inpPasp(o);
  RefreshCharacteristics(v, VID_BRANCH);
}

void OnUpdateKindPassport(CKrenoltView* v, CCmdUI* ui) {
  SyncEditEnvFromApp();
  // Both kind commands share this handler: 33014 stands for nodes, and the other id registered
  // with it, 33412, for branches.
  const int kind = ui->m_nID == 33014 ? VID_NODE : VID_BRANCH;
  // A kind switched off in the settings goes to RemoveCmdUI, while a kind that is on but does not
  // fit the selection is only disabled.
  if (!PassportKind(kind)) {
    RemoveCmdUI(ui);
    return;
  }
  ui->Enable(CanPassportSelection(v, kind));
}

void OnPassportOfSelection(CKrenoltView* v, UINT id) {
  SyncEditEnvFromApp();
  // Command 32991 passes mode 2, which works without a selection; the other ids pass -1 and take
  // the first selected object.
  PassportOfSelection(v, id == 32991 ? 2 : -1);
}

void OnUpdatePassportOfSelection(CKrenoltView* v, CCmdUI* ui) {
  SyncEditEnvFromApp();
  // GetHead must not be called on an empty list, so no selection becomes a null pointer that the
  // cases below test before use.
  CScrObj* obj = v->m_listSel.IsEmpty() ? nullptr : v->m_listSel.GetHead();
  BYTE mode = 0;
  switch (ui->m_nID) {
    case 33335:
      ui->Enable(obj && obj->IsLineSelectable(&mode));
      break;
    case 33336:
      ui->Enable(TRUE);
      break;
    case 32911: {
      CORRESP c;
      ui->Enable(obj && obj->m_VIDOBJ == VID_NODE && FindCorresp(obj->m_CNNUM, obj->m_TYPE, c));
      break;
    }
    case 32965:
      ui->Enable(EditEnv().Building);
      break;
    // Ids 33333 and 32923 are registered with this handler too but have no case, so their state is
    // left untouched.
    default:
      break;
  }
}

void OnSelectBySql(CKrenoltView* v, UINT) {
  SyncEditEnvFromApp();
  CStringList values;
  // The list only feeds the sheet that runs inside the call; it is dropped when the command ends.
  CharacteristicFromQuery(v, true, values);
}

void OnUpdateSelectBySql(CKrenoltView* v, CCmdUI* ui) {
  SyncEditEnvFromApp();
  CScrObj* obj = v->m_listSel.IsEmpty() ? nullptr : v->m_listSel.GetHead();
  if (!obj) {
    ui->Enable(FALSE);
    return;
  }
  const EDITENV& e = EditEnv();
  int group = -1, base = -1;
  BYTE mode = 0;
  switch (obj->m_VIDOBJ) {
    case VID_LINE:
      // The order of the tests matters: IsLineSelectable fills mode, and only then is mode
      // compared with 1.
      ui->Enable(GetNregTyp(obj->m_DLEVEL, group, base) && obj->IsLineSelectable(&mode) && mode == 1);
      break;
    case VID_NODE:
      // The count is the number of values CharacteristicFromQuery would read, so with zero there
      // is nothing to offer.
      ui->Enable(e.NumSqlNode >= 1);
      break;
    case VID_BRANCH:
      ui->Enable(e.NumSqlBr >= 1);
      break;
    case VID_CONTOUR:
      ui->Enable(e.NumSqlPlot >= 1);
      break;
    default:
      ui->Enable(FALSE);
      break;
  }
}

void OnGroupPassport(CKrenoltView*, UINT id) {
  // The three ids of the range end up as nodes of topology 2, nodes of topology 5, and branches,
  // for which the topology does not filter.
  if (id == 33466)
    GroupPassportMarked(VID_NODE, 2);
  else if (id == 33467)
    GroupPassportMarked(VID_NODE, 5);
  else
    GroupPassportMarked(VID_BRANCH, 0);
}

void OnUpdateGroupPassport(CKrenoltView*, CCmdUI* ui) {
  SyncEditEnvFromApp();
  // Only the presence of marked objects is tested, not their kind. If none fits,
  // GroupPassportMarked returns -1 without a message.
  ui->Enable(EditEnv().FormsGroup && !MarkedList().IsEmpty());
}

const ViewCommandRow kPassportRows[] = {
    {33014, 33014, &OnNodePassport, &OnUpdateKindPassport},
    {33412, 33412, &OnBranchPassport, &OnUpdateKindPassport},
    {33333, 33333, &OnPassportOfSelection, &OnUpdatePassportOfSelection},
    {32911, 32911, &OnPassportOfSelection, &OnUpdatePassportOfSelection},
    {32923, 32923, &OnPassportOfSelection, &OnUpdatePassportOfSelection},
    {33335, 33336, &OnPassportOfSelection, &OnUpdatePassportOfSelection},
    {32965, 32965, &OnPassportOfSelection, &OnUpdatePassportOfSelection},
    {32991, 32991, &OnPassportOfSelection, nullptr},  // its state is the view's: no tool at work
    {33001, 33001, &OnSelectBySql, &OnUpdateSelectBySql},
    {33466, 33468, &OnGroupPassport, &OnUpdateGroupPassport},
};
// The constant exists for its initializer: the rows are registered during static initialization,
// before any command can arrive.
const bool kPassportRowsAdded = AddViewCommands(kPassportRows, int(std::size(kPassportRows)));

// The characteristic labels of an owner kind take their texts as the screen tables hold them now
// (the passport may have changed the values they show); the labels changed.
int RefreshCharacteristics(CKrenoltView* view, int ownerKind) {
  CKrenoltDoc* doc = view->GetDocument();
  int changed = 0;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* label = doc->m_ObjList.GetNext(pos);
    // Only labels whose kind maps back to ownerKind are taken, so after a node passport the labels
    // of branches are passed over.
    if (!IsVidobjChar(label->m_VIDOBJ) || VidobjCharOf(label->m_VIDOBJ) != ownerKind) continue;
    int group = -1, base = -1;
    CDatabNet* db = GetNregTyp(label->m_DLEVEL, group, base) ? GetCurScrDB(group) : nullptr;
    if (!db) continue;
    // The town keeps its screen rows in a table of its own name.
    Tb_scr rs(db, "scr" + ScrSuffix(group));
    rs.SetParams(label->m_VIDOBJ, label->m_NUM);
    // A label whose row cannot be read, or whose text is already current, is skipped, so it is
    // neither logged nor redrawn nor counted.
    if (sOpen(&rs, 1) != 1 || rs.IsEOF() || rs.m_NAME == label->m_NAME) continue;
    label->m_NAME = rs.m_NAME;
    // The second argument is true only for the first label changed in this pass.
    doc->LogChange(label, changed == 0, 1, true);
    view->InvalidateObj(label, TRUE, TRUE);
    ++changed;
  }
  // The flush comes once, after the loop, and only if at least one label was logged.
  if (changed) doc->FlushGraphChanges();
  return changed;
}

}  // namespace

// A negative kind accepts whichever passport kind is selected; otherwise the object must be of
// exactly that kind. Any failed open counts as no passport, so the command is disabled instead of
// raising a message.
bool CanPassportSelection(CKrenoltView* view, int kind) {
  if (view->m_listSel.GetCount() != 1) return false;
  CScrObj* obj = view->m_listSel.GetHead();
  if (!PassportKind(obj->m_VIDOBJ) || (kind >= 0 && kind != obj->m_VIDOBJ)) return false;
  CDatabNet* network = GetCurDB(4);
  if (!network) return false;
  // The kinds the passport library offers: those of the node's type, of the branch's LOGM.
  int type = obj->m_TYPE;
  if (obj->m_VIDOBJ == VID_BRANCH) {
    CRecBranch branch(network, 0);
    branch.m_strFilter.Format("NBRANCH=%ld", long(obj->m_NUM));
    if (branch.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
    // The end-of-data state is kept before Close, and the type read beside it is used only if a
    // row was found.
    const bool found = !branch.IsEOF();
    type = branch.m_LOGM;
    branch.Close();
    if (!found) return false;
  }
  CRecSelListPaspEquip rs(network);
  rs.m_strFilter.Format("VIDOBJ=%d AND TYPE=%d", int(obj->m_VIDOBJ), type);
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  const bool any = !rs.IsEOF();
  rs.Close();
  return any;
}

bool HasLinePassports() {
  return EditEnv().DESLINE || EditEnv().Building;
}

// Gathers kind, codes, name and numbers of the object, then makes one call to the library. Returns
// 0 when nothing could be opened, otherwise the library's result. In mode 2 the selection is
// ignored and kind, system and number are all the fixed value 2, with type 0.
int PassportOfSelection(CKrenoltView* view, int mode) {
  BYTE kind = 2, system = 2;
  long number = 2;
  int type = 0;
  if (mode != 2) {
    if (view->m_listSel.IsEmpty()) return 0;
    CScrObj* obj = view->m_listSel.GetHead();
    kind = obj->m_VIDOBJ;
    number = obj->m_NUM;
    system = BYTE(obj->m_CNNUM);
    type = obj->m_TYPE;
  }
  bool typeFound = true, allowed = true;
  BYTE depth = 1, b1 = 0, b2 = 0;
  long pipe = 0;
  int labelCode = -1;
  CString name;
  // This must run before the switch, because the line and icon case reads b2 to decide whether to
  // look up a work area.
  if (IsVidobjTpline(kind) && mode != 2) {
    TPLINE t;
    typeFound = FindTpline(system, kind, type, t) != 0;
    b2 = t.MODEADR;
  }
  switch (kind) {
    case VID_NODE:
      labelCode = 2;
      typeFound = FindCorrespSp(system, type, &b1, &b2) != 0;
      if (!ReadNodeName(number, name)) {
        typeFound = false;
        AfxMessageBoxFE(24316, int(number));
      } else if (b1 == 5) {
        // A consumer node: the consumer's passport.
        CInpCom o;
        o.NameNumNode = name;
        o.VidObj = VID_NODE;
        o.NumNode = number;
        o.CodTech = b2;
        // A consumer leaves here with 1 or 0, so it never reaches the common call below and its
        // labels are not refreshed.
        if (LibraryMissing(PassportLink().inpConsum != nullptr)) return 0;
        return PassportLink().inpConsum(o) ? 1 : 0;
      }
      break;
    case VID_TEXT:
      // labelCode stays -1 for a text, which skips the label refresh at the end.
      depth = 0;
      break;
    case VID_BRANCH:
      labelCode = 3;
      if (!ReadBranchName(number, name)) {
        typeFound = false;
        AfxMessageBoxFE(24315, int(number));
      } else if (MapEnv().system == 1) {
        CReBranch br(number);
        br.m_strFilter.Format("NBRANCH=%ld", number);
        // If the row cannot be read the passport still opens, with depth 1 and pipe 0. With a row
        // whose FLAGB is 2, depth becomes 2 and the numbers passed are the branch and 2.
        if (sOpen(&br, 1) == 1 && !br.IsEOF()) {
          depth = 2;
          pipe = br.m_FLAGB;  // the pipe the branch has (0 both)
        }
      }
      break;
    case VID_LINE:
    case VID_ICON:
      labelCode = 4;
      // A line kept by address goes under the texts of its work area.
      if (b2 != 0) {
        long area = 0;
        CString text;
        if (GetWorkAreaText(4, 1, view->GetDocument()->m_nLastPickNum, &area, nullptr, nullptr, nullptr, nullptr,
                            &text))
          name = text;
      }
      break;
    case VID_CONTOUR:
      labelCode = 10;
      break;
    default:
      return 0;
  }
  if (!typeFound || !allowed) return 0;
  if (LibraryMissing(PassportLink().inpComVidobj != nullptr)) return 0;
  // A branch of a heating network goes with its pipe as a second number.
  long numbers[2] = {number, pipe};
  const int result = PassportLink().inpComVidobj(kind, b1, b2, numbers, depth, name);
  // labelCode serves only as a yes or no here; the refresh itself goes by kind.
  if (result && labelCode >= 0) RefreshCharacteristics(view, kind);
  return result;
}

// Returns -1 when the selection does not fit or a read fails, 0 when the owner or its query row
// does not exist, and 1 once values is filled, whatever the sheet returns. The caller's list is
// cleared only after a row is found.
int CharacteristicFromQuery(CKrenoltView* view, bool runSheet, CStringList& values) {
  if (view->m_listSel.IsEmpty()) return -1;
  CScrObj* obj = view->m_listSel.GetHead();
  int kind = obj->m_VIDOBJ;
  long number = obj->m_NUM;
  int type = obj->m_TYPE;
  const int level = obj->m_DLEVEL;
  int group = -1, base = -1;
  if (!GetNregTyp(level, group, base)) return -1;
  CDatabNet* screen = GetCurScrDB(group);
  if (!screen) return -1;
  if (IsVidobjChar(kind)) {
    // A characteristic label stands for its owner.
    CGrafname owner(screen, group);
    // The filter needs the label's own kind and number, so both are replaced only after the row is
    // read. A label numbered 500 whose row holds NUM 42 continues as object 42 of the owner's
    // kind.
    owner.m_strFilter.Format("VIDOBJ=%d AND NUMSCRIPT=%ld", kind, number);
    if (sOpen(&owner, 1) != 1) return -1;
    if (owner.IsEOF()) return 0;
    number = owner.m_NUM;
    kind = VidobjCharOf(kind);
    // The family of a line's label follows the type of the line it shows.
    SCR ownerRow;
    // If the owner's screen row is not found, the label's own type stays in use.
    if (kind == VID_LINE && GetObjInScr(obj->m_NREG, BYTE(kind), number, ownerRow)) type = ownerRow.TYPE;
  }
  const EDITENV& e = EditEnv();
  CString word;
  int names = 0, mode = 0, labelKind = 0;
  UINT message = 0;
  switch (kind) {
    case VID_LINE: {
      // Starts at 0, so unless the lookup sets it to 1 the object is treated as an ordinary line.
      BYTE adr = 0;
      FindTplineModeadr(obj->m_CNNUM, VID_LINE, type, &adr);
      const bool building = adr == 1;
      word = building ? "Building" : "Line";
      // Lines of the town's layers take the value of the town's key table.
      names = building ? e.NumSqlBl : group == 2 ? e.NumSqlLine_TOWN : e.NumSqlLine;
      mode = 15, labelKind = 11, message = building ? 24499 : 24350;
      break;
    }
    case VID_NODE:
      word = "Node", names = e.NumSqlNode, mode = 13, labelKind = 9, message = 24500;
      break;
    case VID_BRANCH:
      word = "Branch", names = e.NumSqlBr, mode = 14, labelKind = 10, message = 24501;
      break;
    case VID_CONTOUR:
      word = "Plot", names = e.NumSqlPlot, mode = 17, labelKind = 12, message = 24336;
      break;
    default:
      return -1;
  }
  // The word completes the name and the count sets how many values are read: for a node with
  // NumSqlNode 3 it is SelSqlNode and m_names[0] to m_names[2].
  CSelSqlX rs(screen, "SelSql" + word, names);
  rs.m_strFilter.Format("NUM=%ld", number);
  if (sOpen(&rs, 1) != 1) return -1;
  if (rs.IsEOF()) {
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    return 0;
  }
  values.RemoveAll();
  for (int i = 0; i < names; ++i) values.AddTail(rs.m_names[i]);
  rs.Close();
  // The old mode is saved before it is overwritten, so that a sheet returning 0 can put it back.
  // Without runSheet the new mode stays set when the function returns.
  view->m_prevEditMode = view->m_editMode;
  view->m_editMode = mode;
  if (runSheet && RunTextSheetOf(view, labelKind, 1, level, number, CString(), &values) == 0)
    view->RestorePrevEditMode();
  return 1;
}

// Returns -1 when no marked object fits, 0 when the library is missing or reports zero, and 1
// otherwise.
int GroupPassportMarked(int kind, int topology) {
  CArray<long, long> numbers;
  CPtrList& list = MarkedList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    auto* o = static_cast<CScrObj*>(list.GetNext(pos));
    if (o->m_VIDOBJ != kind) continue;
    if (kind == VID_NODE) {
      CORRESP c;
      // A node whose type has no correspondence is dropped like one of another topology; with
      // topology 2 only nodes whose TYPETOPO is 2 remain.
      if (!FindCorresp(o->m_CNNUM, o->m_TYPE, c) || c.TYPETOPO != topology) continue;
    }
    numbers.Add(o->m_NUM);
  }
  // Tested before the library, so an unsuitable marking never brings up the missing-library
  // message.
  if (numbers.IsEmpty()) return -1;
  if (LibraryMissing(PassportLink().groupInpPasp != nullptr)) return 0;
  // The array is local to this function, so the pointer is good only for the duration of the call.
  return PassportLink().groupInpPasp(BYTE(kind), BYTE(topology), &numbers) ? 1 : 0;
}
