// Graphic spaces in the map view: the dialog of the person's spaces, showing a chosen space with
// its objects selected, storing a drawn or picked outline as a new space, drawing the outline, and
// the commands of the map view that lead there (the dialog, clearing, print kind 5).
#include "krenolt/GraphSpaceView.h"

#include <cmath>
#include <memory>

#include "core/MessageBox.h"
#include "krenolt/BufferList.h"
#include "krenolt/GraphSpaces.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapAreas.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MapPrint.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"
#include "semvolt/GraphSpace.h"
#include "semvolt/NetObjects.h"
#include "semvolt/RegionTables.h"
#include "tolvar/MenuFunc.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/Gdi.h"
#include "ui/Menu.h"
#include "ui/WinMessages.h"
#include "../res/doc.h"

namespace {

CString Str(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// Gives false for a null or closed connection, so callers can pass GetCurDB's result without
// testing it. The column names are read from the base on each call and compared without regard to
// case.
bool TableHasColumn(CDatabNet* db, const char* table, const char* column) {
  if (!db || !db->IsOpen()) return false;
  CStringArray names;
  ReadColumnList((void*)db->m_hdbc, table, names);
  for (int i = 0; i < names.GetSize(); ++i)
    if (names[i].CompareNoCase(column) == 0) return true;
  return false;
}

// The application's status text is preferred; the view's own is used only when there is no
// application object.
void SetStatus(CKrenoltView* view, UINT id) {
  if (CKrenoltApp* app = GetKrenoltApp())
    app->ShowStatusText(id, 0);
  else if (view)
    view->ShowStatusTextId(int(id));
}

void ClearStatus() {
  if (CKrenoltApp* app = GetKrenoltApp()) app->RestoreStatusText(false);
}

}  // namespace

// A space is identified by person and number together, so this code goes into the filters, records
// and statements below along with the space's number.
int CurrentPersonCode() {
  SPERSON person;
  GetCurPerson(&person);
  return person.PERSON;
}

// One record for the whole program, created on the first call. FollowGraphRegDlg fills it for the
// chosen space and ApplyGraphSpace falls back to it when no record is passed, so a new choice
// overwrites the previous one.
GRAPHSPACE& AppGraphSpace() {
  static GRAPHSPACE record;
  return record;
}

// ---- the dialog

BEGIN_MESSAGE_MAP(CGraphRegDlg, CDialog)
ON_BN_CLICKED(IDC_GREG_NEW, OnNew)
ON_BN_CLICKED(IDC_GREG_DELETE, OnDelete)
ON_BN_CLICKED(IDC_GREG_RENAME, OnRename)
ON_BN_CLICKED(IDC_GREG_SHOW, OnShow)
ON_BN_CLICKED(IDC_GREG_REFRESH, OnRefresh)
ON_BN_CLICKED(IDC_GREG_SHOW_AREA, OnShowArea)
ON_BN_CLICKED(IDC_GREG_DELETE_OBJECTS, OnDeleteObjectsMenu)
ON_COMMAND_RANGE(ID_GREG_DELETE_BRANCHES, ID_GREG_DELETE_BOTH, OnDeleteCommand)
ON_BN_CLICKED(IDC_GREG_OPTION0, OnOption0)
ON_BN_CLICKED(IDC_GREG_OPTION1, OnOption1)
ON_BN_CLICKED(IDC_GREG_APPLY, OnApply)
ON_CBN_SELCHANGE(IDC_GREG_SHAPES, OnShape)
ON_CBN_SELCHANGE(IDC_GREG_CRITERIA, OnCriterion)
ON_CBN_SELCHANGE(IDC_GREG_NAMES, OnPickName)
ON_CBN_CLOSEUP(IDC_GREG_NAMES, OnPickName)
END_MESSAGE_MAP()

CGraphRegDlg::CGraphRegDlg(CKrenoltView* view, int currentSpace, bool choose)
    : CDialog(IDD_GRAPHREG, view), m_pView(view), m_nCurrentSpace(currentSpace), m_bChoose(choose) {
  // The key holds a bit mask: 1 permits deleting branches, 2 permits deleting nodes, 3 permits
  // both. OnInitDialog hides the button when the mask is 0, and OnDeleteObjectsMenu trims the menu
  // by it.
  int value = 0;
  GetKeyValue(14, "", "DELGRSPOBJ", 0, value);
  m_delObjects = BYTE(value);
}

// The vector owns the records; the items of the combo box hold only pointers to them. A record
// therefore stays valid until the dialog object goes, even after its item was deleted from the
// list.
CGraphRegDlg::~CGraphRegDlg() {
  for (GRAPHSPACE* s : m_spaces) delete s;
}

void CGraphRegDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_GREG_OPTION0, m_nOption);
}

BOOL CGraphRegDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The controls are attached before the list is filled, because the code below already works
  // through m_names.
  m_names.SubclassDlgItem(IDC_GREG_NAMES, this);
  m_progress.SubclassDlgItem(IDC_GREG_PROGRESS, this);
  m_nSelected = -1;
  // The input controls start disabled; SetMode and OnShape enable them as the chosen action needs
  // them.
  for (int id : {IDC_GREG_OPTION0, IDC_GREG_OPTION1, IDC_GREG_APPLY, IDC_GREG_SHAPES, IDC_GREG_CRITERIA, IDC_GREG_NAMES})
    GetDlgItem(id)->EnableWindow(FALSE);
  FillClassCombo(static_cast<CComboBox*>(GetDlgItem(IDC_GREG_SHAPES)), 1302, -1);
  FillClassCombo(static_cast<CComboBox*>(GetDlgItem(IDC_GREG_CRITERIA)), 3416, 1);

  CDatabNet* db = GetCurDB(14);
  if (db) {
    CDesSpace rs(db);
    rs.m_strFilter.Format("PERSON=%d", CurrentPersonCode());
    if (sOpen(&rs, 1) == 1) {
      // The criterion combo is offered for a new space only if desspace has the CRIT column. The
      // refresh button further needs an XY or XYB column in both scr and scrc, which EnableModes
      // takes from m_bHasXY.
      if (rs.m_bHasCRIT) {
        m_bHasCrit = true;
        m_bHasXY = (TableHasColumn(GetCurScrDB(4), "scr", "XY") || TableHasColumn(GetCurScrDB(4), "scr", "XYB")) &&
                   (TableHasColumn(GetCurDB(2), "scrc", "XY") || TableHasColumn(GetCurDB(2), "scrc", "XYB"));
      }
      int largest = 0;
      for (; !rs.IsEOF(); rs.MoveNext()) {
        // The pointer is attached to the item itself, so a name leads to its record wherever the
        // item stands in the list.
        const int item = m_names.AddString(rs.m_NameSpace);
        auto* space = new GRAPHSPACE;
        space->SetPerson(rs.m_Person);
        space->SetNumSpace(rs.m_NumSpace);
        space->SetSpaceType(rs.m_TypSpace);
        space->SetNumPoints(rs.m_NUMPOINT);
        m_spaces.push_back(space);
        m_names.SetItemData(item, DWORD_PTR(space));
        largest = std::max(largest, rs.m_NumSpace);
      }
      rs.Close();
      // The next space gets the largest number of this person plus one: numbers 1, 2 and 5 give 6,
      // and a person without spaces starts at 1. Gaps left by deleted spaces below the largest
      // number are not filled.
      m_nNextNumber = largest + 1;
    }
  }
  // When choosing a space to print, the dialog only picks an existing name. The action buttons are
  // hidden and mode 1 is set at once, so the first pick closes the dialog.
  if (m_bChoose) {
    for (int id : {IDC_GREG_OPTION0, IDC_GREG_OPTION1, IDC_GREG_NEW, IDC_GREG_DELETE, IDC_GREG_SHOW, IDC_GREG_RENAME,
                   IDC_GREG_APPLY})
      GetDlgItem(id)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_GREG_CHOOSE_TEXT)->ShowWindow(SW_SHOW);
    GetDlgItem(IDC_GREG_TEXT)->ShowWindow(SW_HIDE);
    m_names.EnableWindow(TRUE);
    SetMode(1);
  }
  // Deleting objects is offered only while graphic input is on and the mask permits at least one
  // group.
  GetDlgItem(IDC_GREG_DELETE_OBJECTS)->ShowWindow(MapEnv().graphicInput && m_delObjects > 0 ? SW_SHOW : SW_HIDE);
  return TRUE;
}

// Left empty so that Enter does not close the dialog. It ends with IDOK only through EndDialog in
// OnPickName or OnApply, once a name has been picked or accepted.
void CGraphRegDlg::OnOK() {}

// Starts an action and locks the action buttons until EnableModes releases them. Mode 0 makes a
// new space, 1 shows one with its objects selected, 2 renames, 3 deletes, 4 refreshes and 5 shows
// the area only; from 6 on the objects of the space are meant. Apart from mode 0, the work begins
// when a name is picked.
void CGraphRegDlg::SetMode(int mode) {
  m_nMode = mode;
  for (int id : {IDC_GREG_NEW, IDC_GREG_DELETE, IDC_GREG_RENAME, IDC_GREG_SHOW, IDC_GREG_REFRESH, IDC_GREG_SHOW_AREA,
                 IDC_GREG_DELETE_OBJECTS})
    GetDlgItem(id)->EnableWindow(FALSE);
  m_names.EnableWindow(TRUE);
  if (mode == 0) {
    GetDlgItem(IDC_GREG_SHAPES)->EnableWindow(TRUE);
    if (m_bHasCrit) GetDlgItem(IDC_GREG_CRITERIA)->EnableWindow(TRUE);
    // A new space must not inherit an earlier pick: the selection is dropped and the user types
    // the name into the combo box.
    m_names.SetCurSel(-1);
    m_nSelected = -1;
  }
  if (mode == 0 || mode >= 6) m_names.SetFocus();
}

// The counterpart of SetMode, called by OnPickName after an action that leaves the dialog open.
// The list is locked again until the next action is chosen.
void CGraphRegDlg::EnableModes() {
  // The action of the mode is done: a later change of the combo's selection starts nothing.
  m_nMode = -1;
  for (int id : {IDC_GREG_NEW, IDC_GREG_DELETE, IDC_GREG_RENAME, IDC_GREG_SHOW, IDC_GREG_SHOW_AREA,
                 IDC_GREG_DELETE_OBJECTS})
    GetDlgItem(id)->EnableWindow(TRUE);
  // Refreshing becomes available only where OnInitDialog found the coordinate columns; elsewhere
  // the button stays disabled.
  GetDlgItem(IDC_GREG_REFRESH)->EnableWindow(m_bHasXY);
  m_names.EnableWindow(FALSE);
}

void CGraphRegDlg::OnNew() { SetMode(0); }
void CGraphRegDlg::OnShow() { SetMode(1); }
void CGraphRegDlg::OnRename() { SetMode(2); }
void CGraphRegDlg::OnDelete() { SetMode(3); }
void CGraphRegDlg::OnRefresh() { SetMode(4); }
void CGraphRegDlg::OnShowArea() { SetMode(5); }

void CGraphRegDlg::OnDeleteObjectsMenu() {
  CMenu menu;
  if (!menu.LoadMenu(IDR_GREG_DELETE_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  // Commands that the mask does not permit are taken out. With a mask of 1 only the branches
  // command is left, since the last command needs both bits.
  if (!(m_delObjects & 1)) popup->DeleteMenu(ID_GREG_DELETE_BRANCHES, MF_BYCOMMAND);
  if (!(m_delObjects & 2)) popup->DeleteMenu(ID_GREG_DELETE_NODES, MF_BYCOMMAND);
  if ((m_delObjects & 3) != 3) popup->DeleteMenu(ID_GREG_DELETE_BOTH, MF_BYCOMMAND);
  // Runs after the removals, which may leave separators with nothing between them.
  CleanMenuSeparators(popup);
  CRect r;
  GetDlgItem(IDC_GREG_DELETE_OBJECTS)->GetWindowRect(&r);
  // The dialog is the owner of the popup, so the chosen command comes back through the
  // ON_COMMAND_RANGE entry to OnDeleteCommand.
  popup->TrackPopupMenu(TPM_RIGHTALIGN | TPM_LEFTBUTTON, r.right, r.top, this);
}

// The distance from the first command of the range is added to 6, so the branches command gives
// mode 6, which OnPickName turns into group 1.
void CGraphRegDlg::OnDeleteCommand(UINT id) { SetMode(6 + int(id - ID_GREG_DELETE_BRANCHES)); }

// The button's text tells where the outline will come from: the document's extent for shape 1 with
// the second option, an object picked on the map for shape 2 with the second option, drawing
// otherwise. Called once a shape or option is chosen, which is also when the button may be used.
void CGraphRegDlg::UpdateApplyText() {
  UINT text = IDS_GREG_APPLY;
  if (m_nShape == 2 && m_nOption == 1) text = IDS_GREG_PICK;
  if (m_nShape == 1 && m_nOption == 1) text = IDS_GREG_MAKE_EXTENT;
  SetDlgItemText(IDC_GREG_APPLY, Str(text));
  GetDlgItem(IDC_GREG_APPLY)->EnableWindow(TRUE);
}

void CGraphRegDlg::OnShape() {
  UpdateData(TRUE);
  m_nShape = static_cast<CComboBox*>(GetDlgItem(IDC_GREG_SHAPES))->GetCurSel();
  // Shape 0, the circle, can only be drawn, so the option is forced back to 0 and both radio
  // buttons are locked. For the other shapes the second button is renamed after the source it
  // stands for.
  if (m_nShape == 0) {
    m_nOption = 0;
    UpdateData(FALSE);
    GetDlgItem(IDC_GREG_OPTION0)->EnableWindow(FALSE);
    GetDlgItem(IDC_GREG_OPTION1)->EnableWindow(FALSE);
  } else {
    SetDlgItemText(IDC_GREG_OPTION1, Str(m_nShape == 1 ? IDS_GREG_EXTENT : IDS_GREG_PICK));
    GetDlgItem(IDC_GREG_OPTION0)->EnableWindow(TRUE);
    GetDlgItem(IDC_GREG_OPTION1)->EnableWindow(TRUE);
  }
  UpdateApplyText();
}

void CGraphRegDlg::OnOption0() {
  m_nOption = 0;
  UpdateApplyText();
}

void CGraphRegDlg::OnOption1() {
  m_nOption = 1;
  UpdateApplyText();
}

void CGraphRegDlg::OnCriterion() {
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_GREG_CRITERIA));
  const int item = box->GetCurSel();
  // The item data, not the position in the list, is the criterion's code. With nothing selected
  // the previous criterion is kept.
  if (item >= 0) m_nCriterion = int(box->GetItemData(item));
}

// Group 1 means branches, group 2 nodes. Gives 1 after a deletion, 0 if the user declined, and -1
// for another group or a failed deletion. A space with no objects of the group still gives 1,
// because DeleteSpaceObjects then returns 0, which is no failure.
int CGraphRegDlg::DeleteObjects(int group) {
  if (group != 1 && group != 2) return -1;
  CString name;
  if (m_nSelected >= 0) m_names.GetLBText(m_nSelected, name);
  CString question;
  question.Format(Str(group == 1 ? IDS_GREG_DELETE_BRANCHES : IDS_GREG_DELETE_NODES), name.GetString());
  if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) return 0;
  return DeleteSpaceObjects(GetCurDB(14), CurrentPersonCode(), m_nSelNumber, group) >= 0 ? 1 : -1;
}

// Reached both when the selection changes and when the list closes, so one pick can arrive twice.
// After a finished action EnableModes has set the mode to -1 and the second call returns at once.
// In mode 0 a pick means nothing, as the name is typed.
void CGraphRegDlg::OnPickName() {
  const int item = m_names.GetCurSel();
  if (item < 0 || m_nMode < 0 || m_nMode == 0) return;
  m_nSelected = item;
  auto* space = reinterpret_cast<GRAPHSPACE*>(m_names.GetItemData(item));
  if (space) {
    m_nSelNumber = space->GetNumSpace();
    m_nSelType = space->GetSpaceType();
  }
  const int person = CurrentPersonCode();
  const MAPENV& e = MapEnv();
  switch (m_nMode) {
    // These modes do nothing here: FollowGraphRegDlg reads the mode and the space's number after
    // the dialog has closed.
    case 1:
    case 5:
      EndDialog(IDOK);
      return;
    // The old name is kept for the question in OnApply, because the user now overwrites the text
    // of the combo box. The mode stays 2 until Apply is pressed.
    case 2:
      m_names.GetLBText(item, m_oldName);
      GetDlgItem(IDC_GREG_APPLY)->EnableWindow(TRUE);
      return;
    case 3: {
      CString name;
      m_names.GetLBText(item, name);
      if (AfxMessageBox(Str(IDS_GREG_DELETE_ASK) + name + "'?", MB_YESNO | MB_ICONQUESTION) == IDYES &&
          DeleteGraphSpace(GetCurDB(14), person, m_nSelNumber) == 1) {
        // The deleted space may be the one outlined in the view. The flag makes FollowGraphRegDlg
        // remove the outline and the selection even if the dialog is then cancelled.
        if (m_nSelNumber == m_nCurrentSpace) m_bSpaceChanged = true;
        // The item goes only after the base has confirmed the deletion, so the list keeps matching
        // the tables.
        m_names.DeleteString(item);
        m_nSelected = -1;
      }
      break;
    }
    case 4:
      RefreshGraphReg(person, m_nSelNumber, e.sizx, e.sizy, &m_progress);
      break;
    case 6:
    case 7:
    case 8:
      // DeleteSpaceObjects takes its objects from the stored list of the space, so the space is
      // refreshed before anything is deleted.
      RefreshGraphReg(person, m_nSelNumber, e.sizx, e.sizy, &m_progress);
      // Mode 6 gives group 1 and mode 7 group 2. The map views are refitted only after a deletion
      // went through, not when the user declined.
      if (DeleteObjects(m_nMode - 5) > 0)
        if (CKrenoltApp* app = GetKrenoltApp()) app->RefitMapViews();
      break;
    default:
      return;
  }
  EnableModes();
}

// Confirms the typed name. A name already in the list is required when choosing and refused when
// creating or renaming; the comparison is exact, including case.
void CGraphRegDlg::OnApply() {
  CString text;
  m_names.GetWindowText(text);
  int known = -1;
  for (int i = 0; i < m_names.GetCount(); ++i) {
    CString name;
    m_names.GetLBText(i, name);
    if (name == text) known = i;
  }
  if (m_bChoose) {
    if (known < 0) {
      AfxMessageBox(IDS_GREG_UNKNOWN);
      return;
    }
    m_newName = text;
    // SetCurSel sends no selection message to the dialog, so OnPickName is called directly. In
    // mode 1 it closes the dialog.
    m_names.SetCurSel(known);
    OnPickName();
    return;
  }
  if (known >= 0) {
    AfxMessageBox(Str(IDS_GREG_NAME_USED) + " '" + text + "'");
    return;
  }
  if (text.IsEmpty()) {
    AfxMessageBox(IDS_GREG_NAME_EMPTY);
    return;
  }
  // Nothing is written yet: the name is handed to FollowGraphRegDlg, and the space reaches the
  // base when its outline is complete. The flag clears the outline shown so far.
  if (m_nMode == 0) {
    m_newName = text;
    m_bSpaceChanged = true;
    EndDialog(IDOK);
  } else if (m_nMode == 2) {
    m_newName = text;
    CString q = Str(IDS_GREG_RENAME_ASK) + m_oldName + "' " + Str(IDS_GREG_RENAME_TO) + " '" + m_newName + "'";
    if (AfxMessageBox(q, MB_YESNO | MB_ICONQUESTION) == IDYES && m_nSelected >= 0)
      if (auto* space = reinterpret_cast<GRAPHSPACE*>(m_names.GetItemData(m_nSelected)))
        ChangeSpaceName(CurrentPersonCode(), space->GetNumSpace(), m_newName);
    // The dialog closes after either answer. The mode is still 2, so FollowGraphRegDlg returns
    // without showing anything.
    EndDialog(IDOK);
  }
}

// ---- the view's side

void ClearGraphSpaceSelection(CKrenoltView* view) {
  // Type 0 stands for no space shown; UpdateClearSpace disables the clear command by it.
  view->m_space.shownType = 0;
  view->ClearSelectionCmd();
  view->InvalidateView(TRUE);
}

int ChooseGraphSpace(CKrenoltView* view, bool choose, bool preview, bool exportPages) {
  if (!view) return IDCANCEL;
  CGraphRegDlg dlg(view, view->m_space.number, choose);
  // The dialog object outlives its window, so the mode, names and numbers can still be read after
  // DoModal.
  return FollowGraphRegDlg(view, dlg, int(dlg.DoModal()), choose, preview, exportPages);
}

// Carries out what the dialog left to the view. For a new space it prepares drawing, waits for an
// outline to be picked, or stores the document's extent at once; for an existing one it shows the
// area, selects the objects and, when choosing, starts printing. It returns the dialog's result.
int FollowGraphRegDlg(CKrenoltView* view, CGraphRegDlg& dlg, int result, bool choose, bool preview, bool exportPages) {
  // Comes before the test of the result, because a space may have been deleted before the user
  // cancelled.
  if (dlg.m_bSpaceChanged) {
    view->m_space.shownType = 0;
    view->DeselectAll(false);
    view->InvalidateView(TRUE);
  }
  if (result != IDOK) return result;
  SPACEVIEW& s = view->m_space;
  s.criterion = dlg.m_nCriterion;
  CKrenoltDoc* doc = view->GetDocument();
  if (dlg.m_nMode == 0) {
    // Kinds 0, 1 and 2 are a circle, a rectangle and a polygon drawn with the mouse in client
    // coordinates. Kinds 3 and 4 are the extent and a picked outline, whose points are in
    // thousandths of a map unit; SelectInSpacePolygon converts by this difference.
    view->m_spaceKind = dlg.m_nShape;
    s.number = dlg.m_nNextNumber;
    s.newName = dlg.m_newName;
    view->SetSpacePointCount(0);
    if (dlg.m_nShape == 2 && dlg.m_nOption == 1) {
      view->m_spaceKind = 4;
      if (CKrenoltApp* app = GetKrenoltApp()) {
        app->ShowStatusText(UINT(IDS_GREG_PICK_OUTLINE), 0);
        app->SetStatusLock(1);
      }
      // The outline arrives later through SelectInsideObj, which stores the space, clears this
      // flag and restores the edit mode.
      s.waitOutline = true;
      view->SetEditMode(6);
    } else if (dlg.m_nShape == 1 && dlg.m_nOption == 1 && doc) {
      view->m_spaceKind = 3;
      // Of the five points only 1 and 2, two opposite corners, are filled. That is enough, as
      // StoreGraphSpace builds the closed rectangle from the first two points and drops the rest.
      view->SetSpacePointCount(5);
      CRect ext = doc->m_rcExtent;
      ext.NormalizeRect();
      // Map units are turned into thousandths, so a left edge of 100 becomes 100000. Point 0 is
      // unused here, as everywhere in m_points.
      view->m_points[1] = CPoint(int(std::lround(ext.left * 1000.0)), int(std::lround(ext.top * 1000.0)));
      view->m_points[2] = CPoint(int(std::lround(ext.right * 1000.0)), int(std::lround(ext.bottom * 1000.0)));
      SelectInSpacePolygon(view);
    }
    return result;
  }
  if (dlg.m_nMode != 1 && dlg.m_nMode != 5) return result;
  s.number = dlg.m_nSelNumber;
  GRAPHSPACE& g = AppGraphSpace();
  const MAPENV& e = MapEnv();
  // The record is shared and still describes the space shown before, so person, number and square
  // size are replaced before the points are read.
  g.SetPerson(CurrentPersonCode());
  g.SetNumSpace(dlg.m_nSelNumber);
  g.SetSizXY(e.sizx, e.sizy);
  g.ReadSpacePoints();
  view->SetSpacePointCount(0);
  // The last square belongs to the area, hence the plus one: squares 3 to 5 with a size of 100
  // reach from 300 to 600.
  const CRect sq = g.GetRectSQ();
  const double x0 = double(sq.left) * e.sizx, x1 = double(sq.right + 1) * e.sizx;
  const double y0 = double(sq.top) * e.sizy, y1 = double(sq.bottom + 1) * e.sizy;
  CRect client(0, 0, 0, 0);
  if (view->m_hWnd) view->GetClientRect(&client);
  double zoom = view->GetZoom();
  // The smaller ratio makes the whole area fit. A client area of 800 by 600 and a map area of 400
  // by 200 give 2 and 3, so 2 is taken and divided by the screen factor. Page export, an empty
  // area or an empty window keep the current zoom.
  if (!exportPages && x1 > x0 && y1 > y0 && client.Width() > 0 && client.Height() > 0)
    zoom = std::min(client.Width() / (x1 - x0), client.Height() / (y1 - y0)) / e.screenFactor;
  view->m_spaceKind = -1;
  // Set before the area is shown, since ApplyGraphSpace selects nothing in a map document without
  // it.
  g.m_bSelectPending = 1;
  CKrenoltApp* app = GetKrenoltApp();
  const bool exact = (app && app->m_ZoomNewWindow) || choose;
  CKrenoltView* shown = ShowMapArea(view, doc ? doc->m_nBufNum : -1, exact, zoom, (x0 + x1) / 2, (y0 + y1) / 2,
                                    sq.left, sq.right, sq.top, sq.bottom);
  if (!shown) shown = view;
  if (dlg.m_nMode == 1) {
    // Selection goes to the view that actually shows the area, and comes before printing, which
    // starts from that same view.
    ApplyGraphSpace(shown, choose, &g);
    if (choose) shown->StartPrintKind(preview, PRINT_GRAPHREG, exportPages);
  }
  return result;
}

// Copies the record's outline into the view, from map units to thousandths. Both sides count
// points from 1; a negative count is taken as 0, and the loop stops at the end of the shorter
// coordinate array.
void LoadSpaceOutline(CKrenoltView* view, const GRAPHSPACE& space) {
  const int n = space.GetNumPoints();
  view->m_space.shownType = space.GetSpaceType();
  view->m_space.number = space.GetNumSpace();
  view->SetSpacePointCount(std::max(n, 0));
  for (int i = 1; i <= n && i < space.m_x.GetSize() && i < space.m_y.GetSize(); ++i)
    view->m_points[i] = CPoint(int(std::lround(space.m_x[i] * 1000.0)), int(std::lround(space.m_y[i] * 1000.0)));
}

// Shows the outline and selects the objects of a space whose points are already read. A sheet
// index gets the outline only. In a map document the pending flag allows this once for each
// choice, so a repeated call does not disturb a selection the user has changed since.
void ApplyGraphSpace(CKrenoltView* view, bool choose, GRAPHSPACE* space) {
  if (!view) return;
  GRAPHSPACE& g = space ? *space : AppGraphSpace();
  CKrenoltDoc* doc = view->GetDocument();
  const bool mapDoc = doc && !doc->IsSheetIndexDoc();
  if (mapDoc && !g.m_bSelectPending) return;
  CWaitCursor wait;
  LoadSpaceOutline(view, g);
  if (!mapDoc) return;
  // When choosing for print the last argument is false: objects of all regions are considered and
  // the stored list of the space is left alone.
  SelectObjectsInSpace(view, g.GetNumPoints(), g.GetSpaceCrit(), g.m_x.GetData(), g.m_y.GetData(), !choose);
  g.m_bSelectPending = 0;
  ClearStatus();
  view->InvalidateView(TRUE);
}

// Ends the input of a new space: stores it, reads it back, shows it and selects its objects.
// Returns the number of stored points, or -1 if there is no view or the space was not stored.
int SelectInSpacePolygon(CKrenoltView* view) {
  if (!view) return -1;
  CWaitCursor wait;
  SetStatus(view, IDS_GREG_SELECTING);
  SPACEVIEW& s = view->m_space;
  const int kind = view->m_spaceKind;
  std::vector<std::pair<double, double>> pts;
  for (int i = 1; i <= view->m_nPoints && i < view->m_points.GetSize(); ++i) {
    const CPoint p = view->m_points[i];
    if (kind == 3 || kind == 4)
      pts.push_back({p.x / 1000.0, p.y / 1000.0});
    else
      pts.push_back({view->ClientToWorldX(p.x), view->ClientToWorldY(p.y)});
  }
  const int n = StoreGraphSpace(GetCurDB(14), CurrentPersonCode(), s.number, s.newName, kind, s.criterion, pts);
  // Input is over whether or not storing worked, so the kind is reset here; the code below uses
  // the local copy.
  view->m_spaceKind = -1;
  if (n < 0) {
    ClearStatus();
    return -1;
  }
  // The stored outline (closed, a rectangle with its five corners) as the database holds it.
  GRAPHSPACE stored;
  stored.SetPerson(CurrentPersonCode());
  stored.SetNumSpace(s.number);
  stored.SetSizXY(MapEnv().sizx, MapEnv().sizy);
  stored.ReadSpacePoints();
  LoadSpaceOutline(view, stored);
  // Kind 0 becomes 1, the value by which SelectObjectsInSpace and DrawSpaceOutline know a circle,
  // and no kind falls on 0, which means nothing shown. It must be set before the selection below.
  s.shownType = kind + 1;
  SelectObjectsInSpace(view, stored.GetNumPoints(), s.criterion, stored.m_x.GetData(), stored.m_y.GetData(), true);
  view->InvalidateView(TRUE);
  ClearStatus();
  return n;
}

void SelectInsideObj(CKrenoltView* view, CScrObj* obj) {
  if (!view || !obj) return;
  ClearStatus();
  const int n = obj->GetPointCount();
  view->SetSpacePointCount(n);
  // The object counts its points from 0 and the view from 1. They are already in thousandths, as
  // kind 4, set when the picking began, requires.
  for (int i = 0; i < n; ++i) view->m_points[i + 1] = obj->m_XY[i];
  SelectInSpacePolygon(view);
  view->RestorePrevEditMode();
  view->m_space.waitOutline = false;
}

// Selects the objects for which IsObjInSpace holds. The arrays count from 1 and must hold n + 1
// values, since element 0 is overwritten with the first point. With refresh set the result is that
// of RefreshGraphReg, otherwise the number of objects found.
int SelectObjectsInSpace(CKrenoltView* view, int n, int criterion, double* xs, double* ys, bool refresh) {
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  if (!doc || n < 1 || !xs || !ys) return 0;
  SetStatus(view, IDS_GREG_SELECTING);
  xs[0] = xs[1];
  ys[0] = ys[1];
  const bool circle = view->m_space.shownType == 1;
  const int base = GetCurBaseNum(), town = GetCurTwnNum();
  // The objects are gathered first and selected afterwards, so the old selection is dropped only
  // when the search is complete.
  std::vector<CScrObj*> found;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    // With refresh set only the current base and the current town count, and lines only if their
    // mode is 1.
    if (refresh && o->m_NREG != base && o->m_NREG != town) continue;
    if (!IsObjInSpace(circle, criterion, n, xs + 1, ys + 1, o->m_VIDOBJ, o->GetRefPoint(), &o->m_XY, 1000.0)) continue;
    if (refresh && o->m_VIDOBJ == VID_LINE) {
      unsigned char mode = 0;
      if (!o->GetTplineModeadr(&mode) || mode != 1) continue;
    }
    found.push_back(o);
  }
  view->DeselectAll(false);
  for (CScrObj* o : found) view->SelectScrObj(false, o, true, false);
  if (refresh) {
    CKrenoltApp* app = GetKrenoltApp();
    (void)app;
    const int r = RefreshGraphReg(CurrentPersonCode(), view->m_space.number, MapEnv().sizx, MapEnv().sizy, nullptr);
    ClearStatus();
    return r;
  }
  ClearStatus();
  return int(found.size());
}

// Draws the outline held by the view. Without a place function the points are converted to output
// coordinates and the mapping is switched to one to one for the drawing; with one, the function
// supplies the coordinates and the mapping stays as the caller set it.
void DrawSpaceOutline(CKrenoltView* view, CDC* dc, int width, COLORREF colour,
                      const std::function<CPoint(double, double)>& place) {
  if (!view || !dc) return;
  const bool cover = bool(place);
  // A circle needs two points, its centre and a point on the rim; further ones are ignored. As
  // points count from 1, the array must be larger than n.
  const int n = view->m_space.shownType == 1 ? std::min(view->m_nPoints, 2) : view->m_nPoints;
  if (n < 2 || view->m_points.GetSize() <= n) return;
  std::vector<CPoint> pts;
  for (int i = 1; i <= n; ++i) {
    const double x = view->m_points[i].x / 1000.0, y = view->m_points[i].y / 1000.0;
    pts.push_back(cover ? place(x, y) : CPoint(view->WorldToOutputX(x), view->WorldToOutputY(y)));
  }
  CSize vpExt, winExt;
  CPoint vpOrg, winOrg;
  if (!cover) {
    vpExt = dc->GetViewportExt(), winExt = dc->GetWindowExt(), vpOrg = dc->GetViewportOrg(), winOrg = dc->GetWindowOrg();
    dc->SetWindowExt(1, 1);
    dc->SetViewportExt(1, 1);
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
  }
  CPen pen(PS_SOLID, width, colour);
  CPen* oldPen = dc->SelectObject(&pen);
  // On the screen the pen is merged with what is already drawn; in print the drawing mode of the
  // context is kept, and restoring it below changes nothing.
  const int rop = view->GetPrintMode() > 0 ? dc->GetROP2() : dc->SetROP2(R2_MERGEPENNOT);
  if (view->m_space.shownType == 1) {
    CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    // The radius is the distance between the two points: (10,10) and (13,14) give 5.
    const int r = int(std::lround(std::hypot(double(pts[0].x - pts[1].x), double(pts[0].y - pts[1].y))));
    dc->Ellipse(pts[0].x - r, pts[0].y - r, pts[0].x + r, pts[0].y + r);
    if (oldBrush) dc->SelectObject(oldBrush);
  } else {
    dc->Polyline(pts.data(), int(pts.size()));
  }
  dc->SetROP2(rop);
  // The pen is taken out of the context before it is destroyed at the end of the function.
  dc->SelectObject(oldPen);
  if (!cover) {
    dc->SetWindowExt(winExt);
    dc->SetViewportExt(vpExt);
    dc->SetViewportOrg(vpOrg);
    dc->SetWindowOrg(winOrg);
  }
}

// ---- the map view's commands

namespace {

void RunGraphSpaces(CKrenoltView* v, UINT) { ChooseGraphSpace(v, false, false, false); }
void RunClearSpace(CKrenoltView* v, UINT) { ClearGraphSpaceSelection(v); }
void UpdateClearSpace(CKrenoltView* v, CCmdUI* ui) { ui->Enable(v->m_space.shownType != 0); }
// Serves printing, preview and export alike. The command decides: the print command matches
// neither test, so both flags are false.
void RunPrintSpace(CKrenoltView* v, UINT id) {
  ChooseGraphSpace(v, true, id == ID_PREVIEW_KIND_GRAPHREG, id == ID_EXPORT_KIND_GRAPHREG);
}
// The buffer list of the stored graphic buffers; the chosen one opens in its window.
void RunOpenBuffer(CKrenoltView*, UINT) { OpenChosenBuffer(0, ""); }

// Each row gives the first and last command of a range, then the handler and the optional state
// function. The third row spans preview and print with one handler, which tells them apart by the
// command.
const ViewCommandRow kSpaceRows[] = {
    {ID_GRAPHSPACES, ID_GRAPHSPACES, &RunGraphSpaces, nullptr},
    {ID_GRAPHSPACE_CLEAR, ID_GRAPHSPACE_CLEAR, &RunClearSpace, &UpdateClearSpace},
    {ID_PREVIEW_KIND_GRAPHREG, ID_PRINT_KIND_GRAPHREG, &RunPrintSpace, nullptr},
    {ID_EXPORT_KIND_GRAPHREG, ID_EXPORT_KIND_GRAPHREG, &RunPrintSpace, nullptr},
    {ID_COVER_OPEN_BUFFER, ID_COVER_OPEN_BUFFER, &RunOpenBuffer, nullptr},
};
// The constant exists for the call: its initialisation adds the rows before any command can
// arrive.
const bool kSpaceRowsAdded = AddViewCommands(kSpaceRows, int(sizeof(kSpaceRows) / sizeof(kSpaceRows[0])));

}  // namespace
