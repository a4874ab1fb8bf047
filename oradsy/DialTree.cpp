// The tree of what to enter for an object: the forms offered with their levels and forms, the
// equipment kinds with the objects a search finds, the consumers of a node and the parts of a
// branch. A choice closes it; the caller reads the program, level, sublevel and keys it left.
#include <cstdlib>

#include "FormRows.h"
#include "InpRuns.h"
#include "SubLevelSkip.h"
#include "core/MessageBox.h"
#include "hesmok/UnivDoc.h"
#include "oradsy/InpDialogs.h"
#include "oradsy/Oradsy.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "ui/CWinApp.h"

namespace {

// Serves the saved sizes and is also handed to the document search as its profile.
constexpr const char* kIni = "./rizire.ini";

CString ResText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// A key value read as a whole number; false for anything else (a text never reaches a filter).
bool KeyNumber(const CString& text, long* value) {
  // Blanks around the number are accepted, while "12a" or an empty text is refused. The value is
  // written on success only, so a caller's default survives a refusal.
  CString t = text;
  t.Trim();
  if (t.IsEmpty()) return false;
  char* end = nullptr;
  const long v = std::strtol(t.GetString(), &end, 10);
  if (!end || *end != '\0') return false;
  *value = v;
  return true;
}

// Text that does not start with a number gives 0, so an empty column reads as 0 or as a flag that
// is off.
int IntOf(const CString& text) {
  return std::atoi(text.GetString());
}

// The column of a row read with its names; -1 when the table lacks it.
int ColumnOf(const std::vector<CString>& names, const char* name) {
  // The comparison ignores case because the names come from the table as the base spells them.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].CompareNoCase(name) == 0) return int(i);
  return -1;
}

// An index of -1 from ColumnOf gives an empty text, and IntOf turns that into 0. A table without
// an optional column is thus read as if the column were empty.
CString Cell(const std::vector<CString>& row, int col) {
  return col >= 0 && col < int(row.size()) ? row[col] : CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialTree, CDialog)
ON_NOTIFY(TVN_SELCHANGED, IDC_OR_TREE, OnSelChangedTree)
ON_BN_CLICKED(IDC_OR_BACK, OnButBack)
ON_BN_CLICKED(IDC_OR_TREE_LIST, OnButList)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDialTree::CDialTree(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
}

CDialTree::~CDialTree() = default;

void CDialTree::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OR_TREE, m_tree);
  DDX_Control(pDX, IDC_OR_TREE_TITLE, m_editTitle);
}

// Each input type remembers its own size: side Right with type 3 gives DialTreeRight3. The type is
// the one kept in m_nKeyTypInp at the start, because m_nTypInp changes while the forms are gone
// through.
CString CDialTree::SizeKey(const char* side) const {
  CString key;
  key.Format("DialTree%s%d", side, int(m_nKeyTypInp));
  return key;
}

// The first result wins and later calls do nothing. The build methods call it from deep inside, so
// their callers test m_bClosed to learn whether the dialog has already ended.
void CDialTree::Close(int result) {
  if (m_bClosed) return;
  m_bClosed = true;
  m_wait.EndAll();
  EndDialog(result);
}

// The item data carries the meaning of an item: the program for a form, the level number for a
// level, the sublevel for a form below it, and 0 for the root items. ChooseItem tells the items
// apart by it and by their depth.
HTREEITEM CDialTree::AddItem(const CString& text, HTREEITEM parent, DWORD_PTR data, Image image, bool bold) {
  HTREEITEM item = m_tree.InsertItem(text, int(image), int(image), parent ? parent : TVI_ROOT);
  m_tree.SetItemData(item, data);
  if (bold) m_tree.SetItemState(item, TVIS_BOLD, TVIS_BOLD);
  return item;
}

// The title is composed even when the edit control has no window yet, so m_sTitle is up to date
// for the caller as well.
void CDialTree::ShowTitle(const CString& table) {
  FormTitle(table);
  if (m_editTitle.m_hWnd) m_editTitle.SetWindowText(m_sTitle);
}

// Gives the position in the parallel form arrays, or -1, which callers have to test before they
// index.
int CDialTree::FormIndex(BYTE program) const {
  for (int i = 0; i < m_nForms && i < kMaxForms; ++i)
    if (m_nFormProgram[i] == program) return i;
  return -1;
}

// Used for a clicked item known by its text; of two forms with one name the first is found.
int CDialTree::FormIndexByName(const CString& name) const {
  for (int i = 0; i < m_nForms && i < kMaxForms; ++i)
    if (m_sFormName[i] == name) return i;
  return -1;
}

// In consumer mode the first key is the consumer's code for a consumer form, the object's key
// for the node's forms.
void CDialTree::TakeFormKeys(int index) {
  if (!m_bConsMode || index < 0) return;
  m_sKeyVal[0] = m_nFormTypInp[index] == 5 ? m_sConsCode : m_sObjKey;
}

BOOL CDialTree::OnInitDialog() {
  CDialog::OnInitDialog();
  const HICON icon = AfxGetApp()->LoadIcon(IDI_OR_PASSPORT);
  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);
  m_bClosed = false;
  // Taken before the loops below overwrite m_nTypInp, so that OnSize saves the size under the same
  // key from which it is read here.
  m_nKeyTypInp = m_nTypInp;
  const int right = int(GetPrivateProfileInt("SETUP", SizeKey("Right"), 0, kIni));
  const int bottom = int(GetPrivateProfileInt("SETUP", SizeKey("Bottom"), 0, kIni));
  CRect client;
  GetClientRect(&client);
  m_nBaseCx = client.Width();
  m_nBaseCy = client.Height();
  if (right > 0 && bottom > 0) {
    // Set ahead of MoveWindow so that OnSize shifts the controls for the restored size instead of
    // taking it as the base.
    m_bSized = true;
    CRect r;
    GetWindowRect(&r);
    r.right += right - m_nBaseCx;
    r.bottom += bottom - m_nBaseCy;
    MoveWindow(&r);
  }
  m_tree.DeleteAllItems();
  m_wait.Begin();
  // While this is set, OnSelChangedTree ignores selections, so items selected by the code during
  // the build do not count as the user's choice.
  m_bBuilding = 1;
  // The counts come from the caller and are cut to the array sizes before the loops index by them.
  if (m_nForms > kMaxForms) m_nForms = kMaxForms;
  if (m_nKeyCount > kMaxKeys) m_nKeyCount = kMaxKeys;
  CString caption = m_sCaption;
  // A command with its own caption, or an equipment form, keeps the caption given. Otherwise it
  // starts with the kind of object (3 a node, 0 a branch, else a line), followed by the given text
  // after a colon.
  if (!m_bLineCall && m_nTypInp != 3) {
    caption.LoadString(m_nVidObj == 3   ? IDS_OR_TREE_NODE
                       : m_nVidObj == 0 ? IDS_OR_TREE_BRANCH
                                        : IDS_OR_TREE_LINE);
    if (!m_sCaption.IsEmpty()) caption += ": " + m_sCaption;
  }
  SetWindowText(caption);
  m_bCancelled = 0;
  m_bBack = 0;
  GetKeyValue(-1, "", "SYSTEM", 1, m_nSystem);
  ShowTitle(m_sTabl);
  // The pictures of the items: 16 x 16 icons with their masks, five of them.
  if (!m_images.m_hImageList && m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 9, 0)) {
    // The order here fixes the image numbers that AddItem gets as Image.
    for (UINT id : {IDI_OR_TREE_FORM, IDI_OR_TREE_FORMS, IDI_OR_TREE_LEVEL, IDI_OR_TREE_LIST, IDI_OR_TREE_ROOT})
      m_images.Add(AfxGetApp()->LoadIcon(id));
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
  }
  // Loaded before the loop over the forms, which looks for the markers in the form names.
  m_sMarker[0] = ResText(IDS_OR_TREE_MARK1);
  m_sMarker[1] = ResText(IDS_OR_TREE_MARK2);
  m_sFormsRoot = ResText(IDS_OR_TREE_FORMS);
  if (CWnd* list = GetDlgItem(IDC_OR_TREE_LIST)) list->EnableWindow(FALSE);
  if (CWnd* back = GetDlgItem(IDC_OR_BACK)) back->EnableWindow(m_bLineCall ? TRUE : FALSE);

  // The modes the offered forms make: consumer forms, marked node forms, an equipment kind.
  const BYTE startTyp = m_nTypInp;
  int marked = 0;
  for (int i = 0; i < m_nForms; ++i) {
    // The member itself is set, so after the loop it holds the type of the last form looked at, or
    // 5 when a consumer form ended the loop. The test for the kind mode below relies on it.
    m_nTypInp = m_nFormTypInp[i];
    if (m_nTypInp == 5) {
      m_bConsMode = 1;
      break;
    }
    if (m_nTypInp == 1)
      for (const CString& marker : m_sMarker)
        if (!marker.IsEmpty() && m_sFormName[i].Find(marker) >= 0) ++marked;
  }
  if (m_nForms == 0) m_nTypInp = startTyp;
  // When the marker hits equal the number of forms, the form items are shown in plain instead of
  // bold type.
  m_bAllMarked = m_nForms > 0 && marked == m_nForms;
  m_bKindMode = m_nTypInp == 3 && m_nWhatEq != 0;
  // Close does nothing if a build method has already ended the dialog, so this can follow a
  // failure at whatever depth it arose.
  auto fail = [this]() {
    m_bBuilding = 0;
    Close(IDCANCEL);
    return TRUE;
  };

  if (m_bKindMode) {
    // A fixed kind skips the choice of kind and object: no kind items are made and its forms are
    // listed straight away.
    m_nWhatEqFix = (m_bOneWhatEq || m_bLineCall) ? m_nWhatEq : 0;
    if (m_sKindName.IsEmpty()) SetWindowText(ResText(IDS_OR_TREE_EQUIP));
    if (!BuildKindTree()) return fail();
    if (m_nWhatEqFix && m_nKeyCount >= 3) m_sResult = m_sKeyVal[2];
    ShowTitle(m_sTabl);
    if (m_nWhatEqFix) {
      // The kind is the command's: its forms at once.
      if (!BuildFormTree()) return m_bClosed ? TRUE : fail();
      // BuildFormTree also returns true after closing the dialog with OK for a lone form, so
      // success alone does not mean that the tree is still in use.
      if (m_bClosed) return TRUE;
      if (CWnd* list = GetDlgItem(IDC_OR_TREE_LIST)) list->EnableWindow(m_bRowsExist ? TRUE : FALSE);
    } else {
      bool single = false;
      // With one kind its search runs at once. If both result groups together hold exactly one
      // object, it is taken without a click: sizes 1 and 0 qualify, 1 and 1 do not.
      if (m_kinds.size() == 1) {
        if (!SearchFirstKind()) return fail();
        if (m_nGroupSize[0] + m_nGroupSize[1] == 1) {
          single = true;
          m_sResult = m_sFirstResult;
          ShowTitle(m_sTabl);
        }
      }
      if (!m_sKindName.IsEmpty() || single) {
        // With several kinds the named one has not been searched yet. Its objects must be there
        // before ChooseResult falls back on the first one found.
        if (!m_sKindName.IsEmpty() && m_kinds.size() > 1 && m_hNamedKind && !SearchChosenKind(m_hNamedKind))
          return fail();
        if (!ChooseResult(nullptr)) return fail();
      }
    }
  } else {
    if (m_bFirstShow && !ReadPrintTypes()) return fail();
    if (m_bConsMode && !m_bLineCall) {
      m_sFormsRoot = ResText(IDS_OR_TREE_NODEFORMS);
      // Consumer mode builds two form roots: type 1, the node's forms, comes first, then the
      // consumers, and type 5 in the second pass below.
      m_nConsPass = 1;
      if (!BuildFormTree()) return m_bClosed ? TRUE : fail();
      if (m_bClosed) return TRUE;
      if (!BuildConsumers()) return m_bClosed ? TRUE : fail();
    }
    // The parts of a branch are offered when the first form is of type 2, unless its algorithm is
    // 28.
    m_bPartMode = m_nVidObj == 0 && m_nForms > 0 && m_nFormTypInp[0] == 2 && m_nFormAlg[0] != 28;
    if (m_bPartMode && !BuildParts()) return m_bClosed ? TRUE : fail();
    // A command with one form may need no tree. Its real levels are counted, leaving out the ones
    // marked fict, and a level that stands alone is tried directly.
    if (m_bLineCall && m_nForms == 1) {
      m_nCodProgram = m_nFormProgram[0];
      m_nTypInp = m_nFormTypInp[0];
      LoadLevels();
      int real = 0, realIndex = -1;
      for (size_t i = 0; i < m_levels.size(); ++i)
        if (!m_levels[i].fict) {
          ++real;
          realIndex = int(i);
        }
      if (m_levels.size() == 1 || real == 1) {
        m_nLevel = BYTE(m_levels[realIndex < 0 ? 0 : realIndex].level);
        int count = 0;
        if (!SelectLevel(&count)) return fail();
        // Two cases close at once with OK: a sole level with one form and neither a count nor a
        // document, and a sole real level that has a document and one form. Otherwise the tree is
        // built below.
        if ((m_levels.size() == 1 && !m_nCount && !m_nCodDoc && count == 1) ||
            (real == 1 && m_nCodDoc && count == 1)) {
          m_bBuilding = 0;
          Close(IDOK);
          return TRUE;
        }
      }
    }
    if (m_bConsMode && !m_bLineCall) {
      m_sFormsRoot = ResText(IDS_OR_TREE_CONSFORMS);
      m_nConsPass = 5;
    }
    // A list of one consumer holds just the entry for a new one. BuildConsumers has put the
    // consumer forms under it, so the second root would repeat them.
    if (!(m_bConsMode && !m_bLineCall && m_consumers.size() == 1)) {
      if (!BuildFormTree()) return m_bClosed ? TRUE : fail();
      if (m_bClosed) return TRUE;
    }
  }
  m_bSized = true;
  // From here on a selection is the user's and is acted upon.
  m_bBuilding = 0;
  m_wait.End();
  return TRUE;
}

// ---- Form levels

void CDialTree::LoadLevels() {
  // The results of the former form are cleared first, so a missing base or a failed read leaves no
  // levels and a zero first level instead of another form's.
  m_nFirstLevel = 0;
  m_nFirstTable = 0;
  m_nCodDoc = 0;
  m_nShownLevels = 0;
  m_levels.clear();
  if (!m_pDbForm) return;
  oradsy::Rows rows;
  std::vector<CString> names;
  CString sql;
  sql.Format("SELECT * FROM FORMLINE WHERE CODPROGRAM=%d ORDER BY NLEVEL", int(m_nCodProgram));
  if (!oradsy::ReadRows(m_pDbForm, sql, 0, rows, &names)) return;
  // A longer list is cut to kMaxLevels after a message that names the form.
  if (rows.size() > size_t(kMaxLevels)) {
    const int form = FormIndex(m_nCodProgram);
    CString text;
    text.Format(ResText(IDS_OR_TOO_MANY_TREE_LEVELS), form >= 0 ? m_sFormName[form].GetString() : "",
                int(kMaxLevels));
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    rows.resize(kMaxLevels);
  }
  // The columns are found by name because the query selects everything; one the table lacks gives
  // -1 and reads as 0.
  const int cLevel = ColumnOf(names, "NLEVEL"), cName = ColumnOf(names, "NAMFORMLIN"),
            cWrite = ColumnOf(names, "MAYWRITE"), cDoc = ColumnOf(names, "CODDOC"),
            cCount = ColumnOf(names, "COUNT"), cTable = ColumnOf(names, "TABLE_ID"),
            cAdd = ColumnOf(names, "MAYADD"), cAlg = ColumnOf(names, "NUMALG"),
            cFict = ColumnOf(names, "FICTLEVEL");
  bool firstSet = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    // Has to be set before IsLevelUsed, which decides by it for a form of type 1.
    m_nNumAlg = BYTE(IntOf(Cell(row, cAlg)));
    LevelSlot slot;
    // Level tables are matched by the row's position and not by its NLEVEL; beyond the known ones
    // the name is empty.
    const CString table = int(i) < m_nLevelTabl && i < size_t(kMaxKeys) ? m_sLevelTabl[i] : CString();
    if (IsLevelUsed(table)) {
      slot.level = IntOf(Cell(row, cLevel));
      slot.name = Cell(row, cName);
      slot.mayWrite = IntOf(Cell(row, cWrite));
      slot.codDoc = IntOf(Cell(row, cDoc));
      slot.count = IntOf(Cell(row, cCount));
      slot.tableId = IntOf(Cell(row, cTable));
      slot.mayAdd = IntOf(Cell(row, cAdd));
      slot.numAlg = IntOf(Cell(row, cAlg));
      slot.fict = IntOf(Cell(row, cFict));
      // The first used level that is not marked fict is where the form opens. With level 1 marked
      // and level 2 not, m_nFirstLevel is 2 and m_nCodDoc is the document of level 2.
      if (!slot.fict && !firstSet) {
        firstSet = true;
        m_nFirstTable = slot.tableId;
        m_nFirstLevel = slot.level;
        m_nCodDoc = slot.codDoc;
      }
    }
    // An unused level still gets a slot, with an empty name, and BuildFormTree passes over such
    // slots.
    m_levels.push_back(slot);
    if (!slot.fict) ++m_nShownLevels;
  }
}

bool CDialTree::IsLevelUsed(const CString& table) {
  // The flag comes from the object's row as ProbeForm read it, so the answer can differ once a
  // form has been probed.
  if (m_nTypInp == 13 && table.CompareNoCase("ORDERCOMPL") == 0 && !m_bNeedComp) return false;
  if (m_nTypInp == 13 && table.CompareNoCase("ORDCERT") == 0 && !m_bOrdCert) return false;
  if (m_nTypInp == 1 && m_nNumAlg == 19) {
    // A source's kind of water intake: type 1 has no such level. A node number that is no
    // number has no row.
    m_nTypeWattake = 0;
    long node = 0;
    if (m_nKeyCount > 0 && KeyNumber(m_sKeyVal[0], &node)) {
      CString sql;
      sql.Format("SELECT TypeWattake FROM SOURCE WHERE NUMNODE=%ld", node);
      oradsy::Rows rows;
      // A failed read counts as a level not used. Without a node number or a row the type stays 0
      // and the level is kept.
      if (!oradsy::ReadRows(m_pDbNet, sql, 1, rows)) return false;
      if (!rows.empty()) m_nTypeWattake = IntOf(rows[0][0]);
    }
    if (m_nTypeWattake == 1) return false;
  }
  return true;
}

// The formtit rows of the current level (NSUBLEVEL, NAMFORM, CODFORM, Numalg); a read that fails
// or a level without forms (message 4239) closes the dialog with Cancel.
bool CDialTree::ReadLevelForms(oradsy::Rows& rows) {
  CString sql;
  sql.Format(
      "SELECT NSUBLEVEL, NAMFORM, CODFORM, Numalg FROM formtit WHERE CODPROGRAM=%d AND NLEVEL=%d "
      "ORDER BY NSUBLEVEL",
      int(m_nCodProgram), int(m_nLevel));
  if (!oradsy::ReadRows(m_pDbForm, sql, 4, rows)) {
    Close(IDCANCEL);
    return false;
  }
  if (rows.empty()) {
    CString text;
    text.Format(ResText(IDS_OR_FL_NO_FORMS), int(m_nLevel));
    // The wait state ends before the message appears, since the user has to answer it.
    m_wait.End();
    AfxMessageBox(text + " formtit", MB_ICONEXCLAMATION);
    Close(IDCANCEL);
    return false;
  }
  return true;
}

// Collects the sublevels to show for m_nLevel in m_subs. It also marks the level's slot when
// something was left out, and SelectLevel reads that mark, so this runs first where hidden forms
// matter.
bool CDialTree::FillFormList() {
  oradsy::Rows rows;
  if (!ReadLevelForms(rows)) return false;
  m_subs.clear();
  m_bSomeHidden = 0;
  for (const auto& row : rows) {
    const int alg = IntOf(row[3]);
    // Worked out before IsFormHidden is asked, because that test is given this dialog's values to
    // decide by.
    if (m_nTypInp == 1 && alg == 5) m_bOneCol = CountFormCol(IntOf(row[2])) == 1;
    // A form beyond kMaxLevels is treated like a hidden one and also raises the mark.
    if (!IsFormHidden(m_nTypInp, alg) && m_subs.size() < size_t(kMaxLevels))
      m_subs.emplace_back(IntOf(row[0]), row[1]);
    else
      m_bSomeHidden = 1;
  }
  for (LevelSlot& slot : m_levels)
    if (slot.level == m_nLevel) slot.someHidden = m_bSomeHidden;
  return true;
}

bool CDialTree::IsFormHidden(BYTE typInp, int alg) const {
  return oradsy::IsSubLevelSkipped(typInp, alg, oradsy::DecidersOf(*this));
}

// A failed count gives 0, so the form is not taken for one with a single column.
long CDialTree::CountFormCol(int codForm) {
  CString sql;
  sql.Format("SELECT COUNT(*) FROM FORMCOL WHERE CODFORM=%d", codForm);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDbForm, sql, 1, rows) || rows.empty()) return 0;
  return std::atol(rows[0][0].GetString());
}

// Turns m_nLevel into the values the caller opens by: form, sublevel, document and rights.
// m_bParentChoice tells whether a form or level was chosen, which means its first sublevel, or one
// exact sublevel, which is then kept. count returns how many forms the level offers.
bool CDialTree::SelectLevel(int* count) {
  oradsy::Rows rows;
  if (!ReadLevelForms(rows)) return false;
  int offered = 0;
  bool first = true;
  for (const auto& row : rows) {
    const int alg = IntOf(row[3]);
    // These forms are neither counted nor taken as the first sublevel under the conditions tested
    // here.
    if ((alg == 23 && m_bConsShort) || (alg == 9 && m_nTypReg < 4)) continue;
    ++offered;
    m_sForm = row[1];
    m_nCodForm = IntOf(row[2]);
    if (first) m_nFirstSubLevel = IntOf(row[0]);
    first = false;
  }
  if (m_bParentChoice) m_nSubLevel = BYTE(m_nFirstSubLevel);
  // A single form can be opened without a further choice. m_nSingleForm at 0 says that there were
  // several or none.
  if (offered == 1) {
    m_nSingleForm = m_nCodForm;
    m_nSingleSubLevel = m_nSubLevel;
  } else {
    m_nSingleForm = 0;
  }
  int someHidden = 0;
  // The level's own name replaces the form name set above; for an exact sublevel the loop at the
  // end puts the form's name back.
  for (const LevelSlot& slot : m_levels) {
    if (slot.level != m_nLevel) continue;
    m_nTableId = slot.tableId;
    m_nCodDoc = slot.codDoc;
    m_bMayWrite = slot.mayWrite;
    m_sForm = slot.name;
    m_nCount = slot.count;
    m_bMayAdd = slot.mayAdd;
    m_nNumAlg = BYTE(slot.numAlg);
    m_bFictLevel = slot.fict;
    someHidden = slot.someHidden;
    break;
  }
  // A level with a document opens as a record list, so no form and no sublevel is named.
  if (m_bParentChoice && m_nCodDoc != 0) {
    m_nCodForm = 0;
    m_nSubLevel = 0;
  } else {
    m_nCodForm = IntOf(rows[0][2]);
  }
  if (count) *count = offered;
  // The first sublevel was found without regard to hidden forms. If 1 is hidden and 2 is shown,
  // both numbers move from 1 to 2, the first entry FillFormList kept.
  if (someHidden && m_nSubLevel == m_nFirstSubLevel && !m_subs.empty()) {
    m_nSubLevel = BYTE(m_subs[0].first);
    m_nFirstSubLevel = m_subs[0].first;
  }
  // An exact sublevel among several is looked up by number. If no row has it, m_nCodForm stays 0.
  if (!m_bParentChoice && m_nSingleForm == 0) {
    m_nCodForm = 0;
    for (const auto& row : rows)
      if (IntOf(row[0]) == m_nSubLevel) {
        m_sForm = row[1];
        m_nCodForm = IntOf(row[2]);
        break;
      }
  }
  return true;
}

// Finds out whether the object has rows for a form by running that form unseen, and takes over the
// values on which later decisions rest. False means that the run could not be prepared, and
// callers then cancel the dialog.
bool CDialTree::ProbeForm(BYTE typInp) {
  CInpPaspDlg probe;
  const BYTE whatEq = m_bKindMode ? m_nWhatEq : 0;
  if (!PrepareFormRun(probe, m_sKeyVal, BYTE(m_nKeyCount), m_sCaption, whatEq, m_nCodProgram, typInp)) {
    probe.FreeLists();
    return false;
  }
  // Without level tables from the caller, the probed form's table becomes the first, so that later
  // LoadLevels calls can test it.
  if (m_nLevelTabl == 0 && !probe.m_sTabl.IsEmpty()) m_sLevelTabl[m_nLevelTabl++] = probe.m_sTabl;
  // The form in its existence test opens its first table and ends unseen.
  probe.m_bOneTabl = 1;
  probe.DoModal();
  m_bRowsExist = probe.m_bRowFound ? 1 : 0;
  // An equipment object in a special mode not marked as entered is worked on freely.
  m_nInput = probe.m_bFreeInput;
  // The object's values that decide which forms are offered (and the valve's diameter and the
  // balance belonging the run takes back), as the object's row holds them.
  if (probe.m_bRowFound) {
    CString v;
    // Answers false for a field the row lacks, and the member then keeps its former value instead
    // of becoming 0.
    auto has = [&](const char* field) {
      if (!probe.FindRowVal(probe.m_sTablLevel, field, &v)) return false;
      v.Trim();
      return true;
    };
    if (has("CODHLAY")) m_nCodHLay = IntOf(v);
    if (has("CODULAY")) m_nCodULay = IntOf(v);
    if (has("ISGF")) m_bIsGf = IntOf(v) != 0 ? 1 : 0;
    if (has("CODOW")) m_nCodOw = IntOf(v);
    if (has("CODSYSTH")) m_nCodSysTh = IntOf(v);
    if (has("NEEDCOMP")) m_bNeedComp = IntOf(v) != 0 ? 1 : 0;
    if (has("CODBAL")) m_nCodBal = IntOf(v);
    if (has("DIAMV")) m_sDiamV = v;
  }
  probe.FreeLists();
  return true;
}

// Fills m_nFormPrint: 1 is the default, 2 leaves a form out of the tree once it has rows, and 3
// keeps a consumer form from the new consumer while others exist.
bool CDialTree::ReadPrintTypes() {
  for (int i = 0; i < m_nForms; ++i) {
    oradsy::Rows rows;
    std::vector<CString> names;
    CString sql;
    sql.Format("SELECT * FROM FORMINP WHERE CODPROGRAM=%d", int(m_nFormProgram[i]));
    if (!oradsy::ReadRows(m_pDbForm, sql, 0, rows, &names)) return false;
    const int cPr = ColumnOf(names, "typpr"), cGr = ColumnOf(names, "onlygr");
    const CString pr = rows.empty() ? CString() : Cell(rows[0], cPr);
    m_nFormPrint[i] = pr.IsEmpty() ? 1 : IntOf(pr);
    // A consumer form with onlygr at 1 is raised from 1 to 3; an explicit typpr other than 1 is
    // left alone.
    if (m_nFormPrint[i] == 1 && m_nFormTypInp[i] == 5 && !rows.empty() && IntOf(Cell(rows[0], cGr)) == 1)
      m_nFormPrint[i] = 3;
  }
  return true;
}

// Adds a root with the offered forms, their levels and sublevels. For each form the levels are
// loaded and its rows probed, which overwrites the current program, type and level. True can also
// mean that a form was settled at once and the dialog closed.
bool CDialTree::BuildFormTree() {
  // In consumer mode a pass without forms of its input type leaves its root out.
  bool any = !m_bConsMode || m_bLineCall || !m_nConsPass;
  for (int i = 0; i < m_nForms && !any; ++i) any = m_nFormTypInp[i] == m_nConsPass;
  if (!any) return true;
  m_hFormsRoot = AddItem(m_sFormsRoot, TVI_ROOT, 0, kImageForms, !m_bAllMarked);
  // The second pass overwrites m_hFormsRoot, so the first root is kept apart for IsFormsRoot.
  if (m_bConsMode && !m_bLineCall && m_nConsPass == 1) m_hNodeFormsRoot = m_hFormsRoot;
  // The caller's program and level are saved before the loop changes them; the sublevels of a list
  // are shown just for that place.
  m_nPrevProgram = m_nCodProgram;
  m_nPrevLevel = m_nLevel;
  const CString docSuffix = ResText(IDS_OR_TREE_DOC);
  for (int i = 0; i < m_nForms; ++i) {
    m_nCodProgram = m_nFormProgram[i];
    m_nTypInp = m_nFormTypInp[i];
    if (m_bConsMode && !m_bLineCall && m_nConsPass && m_nTypInp != m_nConsPass) continue;
    LoadLevels();
    if (m_bConsMode) {
      if (m_nConsMode == 2 && m_nKeyCount > 1) m_sObjKey = m_sKeyVal[1];
      TakeFormKeys(i);
    }
    // A form that starts with a record list is not probed. Its row mark is 0 if the caller says
    // the list is empty, or else the mark that stands from before.
    const bool firstList = m_nCodDoc != 0;
    if (!firstList) {
      if (!ProbeForm(m_nTypInp)) {
        Close(IDCANCEL);
        return false;
      }
      m_nFormRows[i] = m_bRowsExist;
    } else {
      m_nFormRows[i] = m_bListNoRows ? 0 : m_bRowsExist;
    }
    const int rows = m_nFormRows[i];
    if (!m_bLineCall) {
      if (m_nFormPrint[i] == 2 && rows) continue;  // a form entered once
      // A consumer form without rows is offered under the new consumer (when the node's
      // consumers are listed).
      if (m_nTypInp == 5 && !rows && m_hNewCons && m_sFormName[i].Find(m_sMarker[1]) < 0) continue;
    }
    HTREEITEM form = AddItem(m_sFormName[i], m_hFormsRoot, m_nFormProgram[i], kImageForm, !m_bAllMarked);
    // These forms stay without children: among several forms, or in a command's call, one that has
    // no rows yet, and one whose only shown level is a list. A click then goes to ChooseItem,
    // which picks the first level. Types 4 and 6 go on even with a single list level.
    if ((m_nForms > 1 && !firstList && !rows) || (m_bLineCall && !firstList && !rows) ||
        (m_nTypInp == 3 && !m_nWhatEqFix && m_nForms == 1 && !firstList && !rows) ||
        (m_nShownLevels == 1 && firstList && m_nTypInp != 4 && m_nTypInp != 6))
      continue;
    m_nLevel = BYTE(m_nFirstLevel);
    int count = 0;
    if (!SelectLevel(&count)) return false;
    // A lone form of a fixed kind without rows leaves nothing to pick, so the dialog closes with
    // OK for the first entry.
    if (m_nWhatEqFix && m_nForms == 1 && !m_nCodDoc && !rows) {
      m_bFirstEntry = 0;
      Close(IDOK);
      return true;
    }
    if ((m_nTypInp == 4 || m_nTypInp == 6) && m_nCodDoc && m_levels.size() == 1 && count == 1) {
      m_bFirstEntry = 0;
      Close(IDOK);
      return true;
    }
    // One level with one form would repeat the form's own item, so the item stays without
    // children.
    if (m_levels.size() == 1 && count == 1 && !m_nCodDoc && m_nCount == 0) continue;
    const int singleOfFirst = m_nSingleForm;
    const std::vector<LevelSlot> slots = m_levels;
    for (const LevelSlot& slot : slots) {
      if (slot.name.IsEmpty() || slot.fict) continue;
      m_nLevel = BYTE(slot.level);
      if (!FillFormList()) return false;
      CString text = slot.name;
      // ChooseFormItem recognises a list level by this very suffix, so the two have to be changed
      // together.
      if (slot.codDoc) text += " . " + docSuffix;
      HTREEITEM level = AddItem(text, form, DWORD_PTR(slot.level), slot.codDoc ? kImageList : kImageLevel);
      // Sublevels appear if there is more than one. Under a list level they appear only where the
      // user last was and if they are not switched off, and type 6 with an empty list shows them
      // only when its first level has a single form.
      const bool subsShown = m_subs.size() > 1 &&
                             (!slot.codDoc || (!m_bHideListForms && m_nCodProgram == m_nPrevProgram &&
                                               slot.level == m_nPrevLevel)) &&
                             !(m_nTypInp == 6 && m_bListNoRows && singleOfFirst == 0);
      if (subsShown)
        for (const auto& sub : m_subs) AddItem(sub.second, level, DWORD_PTR(sub.first), kImageForm);
      m_tree.Expand(level, TVE_EXPAND);
    }
    m_tree.Expand(form, TVE_EXPAND);
  }
  m_tree.Expand(m_hFormsRoot, TVE_EXPAND);
  m_bFirstEntry = 0;
  if (m_nForms > 0 && m_nFormTypInp[0] == 3) {
    m_sCaption = m_sFormName[0];
    SetWindowText(m_sCaption);
  }
  return true;
}

// Composes the title from the object's name and a part that depends on m_nTypInp, so it has to be
// called again whenever the type, the keys or the result change.
void CDialTree::FormTitle(const CString& table) {
  CString title;
  if (!m_sName.IsEmpty()) title = m_sName + "  ";
  switch (m_nTypInp) {
    case 2:
      if (table.CompareNoCase("SITE") == 0) break;
      // In system 1 the second key names the part: "1" is the supply side and another value the
      // return side, unless the whole branch is meant.
      if (m_nSystem == 1) {
        title += "- " + ResText(m_bWholeBranch                           ? IDS_OR_SITE_BOTH
                                : m_nKeyCount > 1 && m_sKeyVal[1] == "1" ? IDS_OR_SITE_SUPPLY
                                                                         : IDS_OR_SITE_RETURN);
      } else if (m_nSystem == 5 || m_nSystem == 9) {
        if (m_bWholeBranch) title += ResText(IDS_OR_SIDES_ALL);
        // A side number is added for a single side, or for the whole branch when it has just one.
        if ((!m_bWholeBranch || m_nPartCount == 1) && m_nKeyCount > 1 && !m_sKeyVal[1].IsEmpty()) {
          CString line;
          line.Format(ResText(IDS_OR_SIDE_N), IntOf(m_sKeyVal[1]));
          title += line;
        }
      }
      break;
    case 3: {
      const CString kind = m_sResultKind.IsEmpty() ? m_sKindName : m_sResultKind;
      if (!kind.IsEmpty()) title += kind + " - ";
      // With a fixed kind the object is left out of the title.
      if (!m_nWhatEqFix) title += m_sResult;
      break;
    }
    case 5: {
      // A missing or blank code is looked for among the trail fields of the levels passed. A code
      // of one blank stands for a new consumer and adds nothing to the title.
      if (m_sConsCode.IsEmpty() || m_sConsCode == " ")
        for (int i = 0; i < m_nTrailCount && i < kMaxKeys; ++i)
          if (m_sTrailField[i] == "[CODCONS]") m_sConsCode = m_sTrailVal[i];
      if (m_sConsCode != " ") {
        if (m_bConsShort || m_nConsMode == 1)
          title += "- " + m_sConsCode;
        else
          title = ResText(IDS_OR_CONSUMER) + " - " + m_sConsCode;
      }
      break;
    }
    case 31:
      if (title.IsEmpty() && m_nKeyCount > 0) title = m_sKeyVal[0];
      break;
    default: {
      // From the third level on as many trail pairs are shown as there are levels, so level 4
      // shows up to four as "name-value"; below that just the first.
      m_nTrailCount = m_nLevel > 2 ? m_nLevel : 1;
      if (m_nTrailCount > kMaxKeys) m_nTrailCount = kMaxKeys;
      for (int i = 0; i < m_nTrailCount; ++i)
        if (!m_sTrailName[i].IsEmpty() && !m_sTrailVal[i].IsEmpty())
          title += m_sTrailName[i] + "-" + m_sTrailVal[i] + "  ";
      break;
    }
  }
  m_sTitle = title;
}

// Reads the type, the caption and the key count, so callers set these first. A type not tested
// here keeps its m_nWhatEq. A type 1 form whose caption has the first marker gets 211, or 111 in
// consumer mode.
void CDialTree::SetFormWhatEq() {
  if (m_bLineCall) return;
  const bool marked = !m_sMarker[0].IsEmpty() && m_sCaption.Find(m_sMarker[0]) >= 0;
  if (m_nTypInp == 5) m_nWhatEq = 55;
  if (m_nTypInp == 2) m_nWhatEq = 22;
  if (m_nTypInp == 1 && marked) m_nWhatEq = m_bConsMode ? 111 : 211;
  if (m_nTypInp == 31) m_nWhatEq = 155;
  if (m_nTypInp == 4 && m_nKeyCount == 2) m_nWhatEq = 156;
}

// ---- Choices

void CDialTree::OnSelChangedTree(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // Selections made while building, and notices that still come after the dialog was closed, are
  // not choices.
  if (m_bBuilding || m_bClosed) return;
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item) return;
  // An item with children sets the current form and usually leaves the dialog open. One without
  // children is a final choice and may close it.
  if (m_tree.ItemHasChildren(item)) {
    m_bParentChoice = 1;
    ChooseFormItem(item);
  } else {
    ChooseItem(item);
  }
}

// The root of the forms, or in consumer mode either of its two roots (the node's forms, the
// consumer forms).
bool CDialTree::IsFormsRoot(HTREEITEM item) const {
  // Roots not built yet are null, and so is the parent of a top item; the test of item keeps the
  // two from matching.
  return item && (item == m_hFormsRoot || item == m_hNodeFormsRoot);
}

void CDialTree::ChooseFormItem(HTREEITEM item) {
  const CString text = m_tree.GetItemText(item);
  const CString suffix = ResText(IDS_OR_TREE_DOC);
  // A list level can have sublevels under it and still be a choice of its own, so it is passed on.
  if (!suffix.IsEmpty() && text.Find(" . " + suffix) >= 0) {
    ChooseItem(item);
    return;
  }
  m_nTableId = 0;
  // Kinds, consumers and roots are not form names, so they give -1 and nothing changes.
  const int index = FormIndexByName(text);
  if (index < 0) return;
  m_nCodProgram = m_nFormProgram[index];
  m_sCaption = m_sFormName[index];
  SetWindowText(m_sCaption);
  if (!IsFormsRoot(m_tree.GetParentItem(item))) return;
  m_nCount = 0;
  m_nTypInp = m_nFormTypInp[index];
  LoadLevels();
  m_nLevel = BYTE(m_nFirstLevel);
  if (!SelectLevel(nullptr)) return;
  // The list button serves a level that has a count but no document of its own.
  if (CWnd* list = GetDlgItem(IDC_OR_TREE_LIST))
    list->EnableWindow(m_nCodDoc == 0 && m_nCount ? TRUE : FALSE);
}

// Handles an item without children. The cases are tried in order: a kind, a search result or
// sublevel, a form under the new consumer, a consumer, a branch part, and last a form or level.
// Consumers, parts and results leave the dialog open, while a complete form choice closes it with
// OK.
void CDialTree::ChooseItem(HTREEITEM item) {
  HTREEITEM parent = m_tree.GetParentItem(item);
  HTREEITEM grand = parent ? m_tree.GetParentItem(parent) : nullptr;
  if (grand) m_sCaption = m_tree.GetItemText(grand);
  // A kind: the objects its search finds go under it.
  if (m_bKindMode && parent && parent == m_hKindsRoot) {
    SearchChosenKind(item);
    return;
  }
  // The item two steps up carries data when it is a form, so the clicked one is a sublevel, or
  // when it is a kind, so the clicked one is a found object. Root items have 0.
  if (grand && m_tree.GetItemData(grand) != 0) {
    if (m_bKindMode) {
      m_bResultClick = 1;
      // The path to an object is kinds root, kind, result group, object. For a real sublevel
      // ChooseResult returns true without a change and the code below goes on.
      HTREEITEM great = m_tree.GetParentItem(grand);
      const bool result = great && great == m_hKindsRoot;
      if (!ChooseResult(item) || result) return;
    }
    // A sublevel: the program, level and sublevel of the item.
    m_bParentChoice = 0;
    m_nCodProgram = BYTE(m_tree.GetItemData(grand));
    const BYTE level = BYTE(m_tree.GetItemData(parent));
    const BYTE sub = BYTE(m_tree.GetItemData(item));
    m_nLevel = level;
    m_nSubLevel = sub;
    const int index = FormIndex(m_nCodProgram);
    if (index < 0) return;
    m_nTypInp = m_nFormTypInp[index];
    TakeFormKeys(index);
    LoadLevels();
    m_nLevel = level;
    int levelDoc = 0;
    for (const LevelSlot& slot : m_levels)
      if (slot.level == level) levelDoc = slot.codDoc;
    if (!levelDoc) m_bRowsExist = m_nFormRows[index];
    SetFormWhatEq();
    // A later form of a later level waits for the object's rows.
    if (levelDoc == 0 && !m_bRowsExist && level > 1 && sub > 1) return;
    // FillFormList marks the hidden forms before SelectLevel reads that mark.
    if (!FillFormList()) return;
    m_nSubLevel = sub;
    if (!SelectLevel(nullptr)) return;
    Close(IDOK);
    return;
  }
  if (m_bConsMode && grand && grand == m_hConsRoot && parent == m_hNewCons) {
    // A consumer form under the new consumer.
    m_nTypInp = 5;
    // One blank as key and code marks a consumer that is not in the table yet; with m_bRowsExist
    // at 0 the form is opened for a new record.
    m_sKeyVal[0] = " ";
    m_sConsCode = " ";
    m_nKeyCount = 1;
    m_bRowsExist = 0;
    m_nCodProgram = BYTE(m_tree.GetItemData(item));
    const int index = FormIndex(m_nCodProgram);
    if (index >= 0) m_sCaption = m_sFormName[index];
    m_bParentChoice = 1;
    LoadLevels();
    m_nLevel = BYTE(m_nFirstLevel);
    if (!FillFormList() || !SelectLevel(nullptr)) return;
    SetFormWhatEq();
    Close(IDOK);
    return;
  }
  if (m_bConsMode && parent && parent == m_hConsRoot) {
    // The item data is the position in m_consumers. Taking a consumer sets the first key and the
    // title, and the user then picks one of its forms.
    const size_t index = size_t(m_tree.GetItemData(item));
    m_nTypInp = 5;
    if (index < m_consumers.size()) {
      m_sKeyVal[0] = m_consumers[index].second;
      m_sConsCode = m_consumers[index].second;
    }
    ShowTitle(m_sTabl);
    return;
  }
  if (m_bPartMode && parent && parent == m_hPartsRoot) {
    ChooseBranchPart(int(m_tree.GetItemData(item)));
    return;
  }
  // A form or a level without children.
  const bool isForm = IsFormsRoot(parent);
  // A form hangs directly under a forms root, and a level one step deeper.
  const bool isLevel = IsFormsRoot(grand);
  if (!isForm && !isLevel) {
    if (!(parent && m_tree.GetItemData(parent) != 0 && m_tree.GetItemData(item) == 0)) return;
  }
  m_bParentChoice = 1;
  if (isForm) {
    m_nCodProgram = BYTE(m_tree.GetItemData(item));
    m_sCaption = m_tree.GetItemText(item);
  } else if (isLevel) {
    m_nCodProgram = BYTE(m_tree.GetItemData(parent));
    m_sCaption = m_tree.GetItemText(parent);
  }
  const int index = FormIndex(m_nCodProgram);
  if (index >= 0) m_nTypInp = m_nFormTypInp[index];
  LoadLevels();
  // A clicked level gives its own number; a clicked form starts at its first level.
  m_nLevel = isLevel ? BYTE(m_tree.GetItemData(item)) : BYTE(m_nFirstLevel);
  if (!FillFormList() || !SelectLevel(nullptr)) return;
  m_nSubLevel = BYTE(m_nFirstSubLevel);
  if (m_nSingleForm) m_nSingleSubLevel = m_nSubLevel;
  if (m_nCodDoc)
    if (CWnd* list = GetDlgItem(IDC_OR_TREE_LIST)) list->EnableWindow(FALSE);
  // A form of a kind needs an object to work on. Until one is chosen the dialog stays open with a
  // message.
  if (m_bKindMode && !m_nWhatEqFix && m_sResult.IsEmpty()) {
    AfxMessageBox(ResText(IDS_OR_TREE_PICK_OBJECT), MB_ICONEXCLAMATION);
    return;
  }
  if (index >= 0) {
    TakeFormKeys(index);
    m_bRowsExist = m_nCodDoc && m_bListNoRows ? 0 : m_nFormRows[index];
  }
  SetFormWhatEq();
  Close(IDOK);
}

// Leaves for the record list of the current form. A kind with several levels goes back to its
// first one, and a consumer form takes the consumer's code as its key.
void CDialTree::OnButList() {
  if (m_bKindMode && m_levels.size() > 1) {
    m_nLevel = BYTE(m_nFirstLevel);
    if (!SelectLevel(nullptr)) return;
  }
  if (m_bConsMode) {
    const int index = FormIndex(m_nCodProgram);
    if (index >= 0) {
      m_nTypInp = m_nFormTypInp[index];
      if (m_nTypInp == 5) m_sKeyVal[0] = m_sConsCode;
    }
  }
  // The value 2 sets this exit apart from the 0 and 1 that ProbeForm stores. A level with a
  // document keeps the mark it has.
  if (m_nCodDoc == 0) m_bRowsExist = 2;
  Close(IDOK);
}

// Goes past OnCancel to the base class, so m_bCancelled stays as it was and m_bBack tells the
// caller that this was a step back.
void CDialTree::OnButBack() {
  m_bBack = 1;
  m_wait.EndAll();
  m_bClosed = true;
  CDialog::OnCancel();
}

// m_bClosed goes up before the window is taken down, so that tree notices on the way are ignored.
void CDialTree::OnCancel() {
  m_bCancelled = 1;
  m_bClosed = true;
  m_wait.EndAll();
  CDialog::OnCancel();
}

// ---- Equipment kinds

// The type column of the object numbered by the second key; false without a number or a row.
bool CDialTree::ReadObjType(const char* format, BYTE* type) {
  long number = 0;
  if (m_nKeyCount < 2 || !KeyNumber(m_sKeyVal[1], &number)) return false;
  CString sql;
  // The format given has to contain one %ld for the object's number, and its query returns the
  // type as the first column.
  sql.Format(format, number);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDbNet, sql, 1, rows) || rows.empty()) return false;
  *type = BYTE(IntOf(rows[0][0]));
  return true;
}

bool CDialTree::ReadNodeType(BYTE* type) {
  return ReadObjType("SELECT TYPENODE FROM node WHERE NUMNODE=%ld", type);
}

bool CDialTree::ReadBranchType(BYTE* type) {
  return ReadObjType("SELECT LOGM FROM BRANCH WHERE NBRANCH=%ld", type);
}

// A node or a branch needs a number in its second key; other objects pass 0. The document codes of
// the kinds are left empty here and filled in by BuildKindTree.
bool CDialTree::LoadKinds() {
  long number = 0;
  if ((m_nVidObj == 3 || m_nVidObj == 0) && (m_nKeyCount < 2 || !KeyNumber(m_sKeyVal[1], &number)))
    return false;
  BYTE type = 0;
  std::vector<std::pair<BYTE, CString>> kinds;
  m_nKindRows = ReadPaspKinds(m_pDbNet, m_nVidObj, number, m_nWhatEqFix, &type, kinds, &m_wait);
  if (m_nKindRows <= 0) return false;
  // Cleared after a successful read, so a failed one keeps the former kinds.
  m_kinds.clear();
  for (const auto& k : kinds) {
    Kind kind;
    kind.whatEq = k.first;
    kind.name = k.second;
    m_kinds.push_back(kind);
  }
  return true;
}

// Replaces the offered forms with those of the kind. Without m_bByCodTech, kind 7 of type 3 on a
// node is searched as "TYPINP=3 AND WHATEQ=7 AND VIDOBJ=3". Kind 0 takes the forms bound to no
// kind. No matching form gives false and leaves the old forms in place.
bool CDialTree::LoadFormInp(BYTE whatEq) {
  CString filter;
  if (whatEq == 0 && m_nVidObj != 3)
    filter.Format("(WHATEQ Is NULL OR WHATEQ=0)AND VIDOBJ=%d AND (CODTECH Is NULL OR CODTECH=%d)",
                  int(m_nVidObj), int(m_nCodTech));
  else if (whatEq == 0)
    filter.Format(
        "(WHATEQ Is NULL OR WHATEQ=0)AND VIDOBJ=3 AND ((CODTECH Is NULL AND TYPETOPO Is NULL) OR "
        "CODTECH=%d )",
        int(m_nCodTech));
  else if (!m_bByCodTech)
    filter.Format("TYPINP=%d AND WHATEQ=%d AND VIDOBJ=%d", int(m_nTypInp), int(whatEq), int(m_nVidObj));
  else if (m_nCodTech == 0)
    filter.Format("TYPINP=%d AND WHATEQ=%d AND VIDOBJ=%d AND (CODTECH=0 OR CODTECH Is NULL)", int(m_nTypInp),
                  int(whatEq), int(m_nVidObj));
  else
    filter.Format("TYPINP=%d AND WHATEQ=%d AND VIDOBJ=%d AND CODTECH=%d", int(m_nTypInp), int(whatEq),
                  int(m_nVidObj), int(m_nCodTech));
  oradsy::Rows rows;
  std::vector<CString> names;
  if (!oradsy::ReadRows(m_pDbForm,
                        "SELECT * FROM FORMINP WHERE " + filter + " ORDER BY TYPINP DESC,CODPROGRAM", 0, rows,
                        &names) ||
      rows.empty())
    return false;
  const int cProg = ColumnOf(names, "CODPROGRAM"), cName = ColumnOf(names, "NAMEINP"),
            cTyp = ColumnOf(names, "TYPINP"), cAlg = ColumnOf(names, "Numalg"),
            cLdg = ColumnOf(names, "ldinpg"), cLd = ColumnOf(names, "LDINP");
  // The first row decides the document code for the search. A kind that has neither code cannot be
  // searched and is treated as having no forms.
  if (!SetDocCode(whatEq, Cell(rows[0], cLdg), Cell(rows[0], cLd)) && m_sDocCode.IsEmpty()) return false;
  m_nForms = 0;
  for (const auto& row : rows) {
    // Rows beyond the array size are dropped; the ordering puts the higher input types first.
    if (m_nForms >= kMaxForms) break;
    m_nFormProgram[m_nForms] = BYTE(IntOf(Cell(row, cProg)));
    m_sFormName[m_nForms] = Cell(row, cName);
    m_nFormTypInp[m_nForms] = BYTE(IntOf(Cell(row, cTyp)));
    m_nFormAlg[m_nForms] = BYTE(IntOf(Cell(row, cAlg)));
    ++m_nForms;
  }
  return true;
}

// A kind prefers its own code in ldinpg and falls back on ldinp: an empty ldinpg with ldinp at 41
// gives "41". False is returned just for a kind with neither code.
bool CDialTree::SetDocCode(BYTE whatEq, const CString& ldinpg, const CString& ldinp) {
  m_sDocCode.Empty();
  const bool kind = m_nTypInp == 3 && whatEq != 0;
  if (kind && !ldinpg.IsEmpty()) m_sDocCode.Format("%d", IntOf(ldinpg));
  if (m_sDocCode.IsEmpty() && !ldinp.IsEmpty()) m_sDocCode.Format("%d", IntOf(ldinp));
  return !(kind && m_sDocCode.IsEmpty());
}

bool CDialTree::BuildKindTree() {
  m_sFirstResult.Empty();
  if (!LoadKinds()) return false;
  // A fixed kind needs no items in the tree; loading its forms is enough.
  if (m_nWhatEqFix) return LoadFormInp(m_nWhatEqFix) || !m_kinds.empty();
  std::vector<Kind> kept;
  for (Kind& kind : m_kinds) {
    // A kind without forms is left out of the tree and out of m_kinds, so the count tested in
    // OnInitDialog is the number of kinds shown.
    if (!LoadFormInp(kind.whatEq)) continue;
    // LoadFormInp overwrites m_sDocCode for the next kind, so the code is kept with its kind until
    // a search needs it.
    kind.docCode = m_sDocCode;
    kept.push_back(kind);
    if (!m_hKindsRoot) m_hKindsRoot = AddItem(ResText(IDS_OR_TREE_KINDS), TVI_ROOT, 0, kImageRoot, true);
    m_hLastKind = AddItem(kind.name, m_hKindsRoot, kind.whatEq, kImageRoot);
    m_tree.EnsureVisible(m_hLastKind);
    // The item of the kind named by the caller is remembered for its search after the tree is
    // built.
    if (kind.name == m_sKindName) m_hNamedKind = m_hLastKind;
  }
  if (kept.empty()) {
    m_wait.End();
    AfxMessageBox(ResText(IDS_OR_TREE_NOTHING), MB_ICONEXCLAMATION);
    return false;
  }
  m_tree.Expand(m_hKindsRoot, TVE_EXPAND);
  m_kinds = kept;
  return true;
}

// Searches by m_sDocCode, so the kind's code has to be in place first. It returns the titles and
// names of up to two groups; lists beyond the number found come back empty.
bool CDialTree::RunSearch(CString* titles, int* groups, std::vector<CString>& list1,
                          std::vector<CString>& list2) {
  // The documents library's search over the kind's list of search documents, its objects' names
  // collected for up to two documents; an equipment form's search keeps to the object's number.
  CUnivDoc search;
  search.m_pDocDb = m_pDbNet;
  search.m_pCityDb = m_pDbForm;
  search.m_strIniFile = kIni;
  search.m_strIniSection = "Region";
  search.m_strDocLists = m_sDocCode;
  search.m_nParCount = m_nSearchPar < 0 ? 0 : m_nSearchPar > int(kMaxKeys) ? int(kMaxKeys) : m_nSearchPar;
  for (int i = 0; i < search.m_nParCount && i < CUnivDoc::kParams; ++i) search.m_astrParValue[i] = m_sSearchPar[i];
  search.m_bTree = 1;
  search.m_bGoOn = 1;
  CString object;
  // With two keys the object's number is the first, with three it is the second. The last key is
  // the place for the found object, which ChooseResult fills.
  if (m_nTypInp == 3 && m_nKeyCount == 2) object = m_sKeyVal[0];
  if (m_nTypInp == 3 && m_nKeyCount == 3) object = m_sKeyVal[1];
  search.m_strNodeValue = search.m_strNodeValue2 = object.Trim();
  search.m_nCurRow = 0;
  CArray<CString, CString> found[2];
  // The search fills these local arrays, so their contents are copied out before the function
  // returns.
  search.m_paTree1 = &found[0];
  search.m_paTree2 = &found[1];
  if (search.CallSearchTree() == 0) return false;
  *groups = search.m_nDocCount < 0 ? 0 : search.m_nDocCount > 2 ? 2 : search.m_nDocCount;
  std::vector<CString>* lists[2] = {&list1, &list2};
  for (int g = 0; g < 2; ++g) {
    titles[g] = g < *groups ? search.m_astrTreeTitle[g] : CString();
    lists[g]->clear();
    for (int i = 0; g < *groups && i < found[g].GetSize(); ++i) lists[g]->push_back(found[g][i]);
  }
  return true;
}

// Puts the found names under the kind, one subitem for each group that has any. False covers a
// failed search as well as an empty one, and the callers look at the group sizes to decide on the
// message.
bool CDialTree::ShowSearchResults(BYTE whatEq, const CString& kindName, HTREEITEM kindItem) {
  CString titles[2];
  int groups = 0;
  std::vector<CString> lists[2];
  // Cleared before the search, so that a failure does not leave the sizes of the former kind.
  m_nGroupSize[0] = m_nGroupSize[1] = 0;
  if (!RunSearch(titles, &groups, lists[0], lists[1])) return false;
  if (groups > 2) groups = 2;
  for (int g = 0; g < groups; ++g) {
    if (lists[g].size() > size_t(kMaxResults)) lists[g].resize(kMaxResults);
    m_nGroupSize[g] = int(lists[g].size());
  }
  if (m_nGroupSize[0] <= 0 && m_nGroupSize[1] <= 0) return false;
  HTREEITEM under = kindItem ? kindItem : m_hLastKind;
  for (int g = 0; g < groups; ++g) {
    if (m_nGroupSize[g] == 0) continue;
    HTREEITEM group = AddItem(titles[g], under, DWORD_PTR(g), kImageRoot);
    m_tree.EnsureVisible(group);
    HTREEITEM chosen = nullptr;
    for (int i = 0; i < m_nGroupSize[g]; ++i) {
      HTREEITEM result = AddItem(lists[g][i], group, DWORD_PTR(i), kImageList);
      // Scrolling follows the results when one group is filled; with two, the second would push
      // the first out of view.
      if (groups == 1 || m_nGroupSize[1 - g] == 0) m_tree.EnsureVisible(result);
      if (lists[g][i] == m_sResult) chosen = result;
    }
    m_tree.Expand(group, TVE_EXPAND);
    if (chosen) {
      // Selecting the current object again must not run ChooseResult, so the build flag is raised
      // for the call. The former value is put back because this also runs while OnInitDialog is
      // building.
      const int building = m_bBuilding;
      m_bBuilding = 1;
      m_tree.SelectItem(chosen);
      m_bBuilding = building;
    }
    // The first name found since the kinds were built is kept as the default for ChooseResult,
    // together with its kind.
    if (m_sFirstResult.IsEmpty()) {
      m_sFirstResult = lists[g][0];
      m_sFirstKindName = kindName;
      m_nWhatEqFound = whatEq;
      if (m_sKindName.IsEmpty()) m_nWhatEq = whatEq;
    }
  }
  return true;
}

// Called when there is one kind, so the last kind item made is the one the results belong under.
bool CDialTree::SearchFirstKind() {
  if (m_kinds.empty()) return false;
  m_sDocCode = m_kinds[0].docCode;
  const bool ok = ShowSearchResults(m_kinds[0].whatEq, m_kinds[0].name, m_hLastKind);
  if (!ok && m_nGroupSize[0] == 0 && m_nGroupSize[1] == 0) {
    m_wait.End();
    AfxMessageBox(ResText(IDS_OR_TREE_NOTHING), MB_ICONEXCLAMATION);
  }
  return ok;
}

bool CDialTree::SearchChosenKind(HTREEITEM item) {
  if (!item || m_tree.GetParentItem(item) != m_hKindsRoot) return false;
  const CString name = m_tree.GetItemText(item);
  const BYTE whatEq = BYTE(m_tree.GetItemData(item));
  // m_sDocCode may still hold the code of another kind, and RunSearch would search that one's
  // documents.
  for (const Kind& kind : m_kinds)
    if (kind.whatEq == whatEq) m_sDocCode = kind.docCode;
  const bool ok = ShowSearchResults(whatEq, name, item);
  if (!ok && m_nGroupSize[0] == 0 && m_nGroupSize[1] == 0) {
    m_wait.End();
    AfxMessageBox(ResText(IDS_OR_TREE_NOTHING), MB_ICONEXCLAMATION);
  }
  return ok;
}

// Makes the object current and brings its kind's forms into the tree. With an item it takes the
// clicked object; with null, as on opening, it takes the one given or the first found.
bool CDialTree::ChooseResult(HTREEITEM item) {
  bool clicked = false;
  if (item) {
    HTREEITEM group = m_tree.GetParentItem(item);
    HTREEITEM kind = group ? m_tree.GetParentItem(group) : nullptr;
    const bool result = kind && m_tree.GetParentItem(kind) == m_hKindsRoot && m_hKindsRoot;
    // A sublevel passes through here too, as it also lies three steps deep. It is no object, so
    // nothing changes and ChooseItem handles it.
    if (m_bResultClick && kind && !m_tree.GetItemText(kind).IsEmpty() && !result) return true;
    if (result) {
      clicked = true;
      m_sResultKind = m_tree.GetItemText(kind);
      m_sResult = m_tree.GetItemText(item);
      m_nWhatEq = BYTE(m_tree.GetItemData(kind));
      ShowTitle(m_sTabl);
    }
  }
  const CString kindName = clicked ? m_sResultKind : (m_sKindName.IsEmpty() ? m_sFirstKindName : m_sKindName);
  if (!clicked && m_sResult.IsEmpty()) m_sResult = m_sFirstResult;
  // The object goes into the last key: the second of two, or the third of three or more.
  if (m_nKeyCount == 2) m_sKeyVal[1] = m_sResult;
  if (m_nKeyCount >= 3) m_sKeyVal[2] = m_sResult;
  if (kindName.IsEmpty()) m_nWhatEq = m_nWhatEqFound;
  if (!LoadFormInp(m_nWhatEq)) return false;
  m_nCodProgram = m_nFormProgram[0];
  // Another kind has other forms, so its tree is built anew. For the same kind the forms stay, and
  // a probe tells whether the new object has rows.
  if (kindName != m_sKindName) {
    if (!m_sKindName.IsEmpty()) DeleteFormItems();
    m_sKindName = kindName;
    if (!BuildFormTree()) return false;
  } else {
    const int before = m_bRowsExist;
    bool changed = false;
    if (!kindName.IsEmpty()) {
      if (!ProbeForm(3)) {
        Close(IDCANCEL);
        return false;
      }
      // A change between having rows and having none alters which levels are offered, so the forms
      // are rebuilt then. A form with a document does not depend on this probe.
      changed = before != m_bRowsExist && m_nCodDoc == 0;
    }
    if (kindName.IsEmpty() || (!clicked && !m_sKindName.IsEmpty()) || changed) {
      if (m_hFormsRoot && (changed || !m_bBuilding)) DeleteFormItems();
      if (!BuildFormTree()) return false;
    }
  }
  if (CWnd* list = GetDlgItem(IDC_OR_TREE_LIST)) list->EnableWindow(m_bRowsExist ? TRUE : FALSE);
  return true;
}

// Deleting the root takes its child items with it. The handle is cleared so that IsFormsRoot does
// not compare with an item that is gone.
void CDialTree::DeleteFormItems() {
  if (m_hFormsRoot) m_tree.DeleteItem(m_hFormsRoot);
  m_hFormsRoot = nullptr;
}

// ---- Consumers

bool CDialTree::ReadNodeName(CString* name) {
  long node = 0;
  if (!ConsumerNode(&node)) return false;
  CString sql;
  sql.Format("SELECT NAMENODE FROM node WHERE NUMNODE=%ld", node);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDbNet, sql, 1, rows)) {
    Close(IDCANCEL);
    return false;
  }
  // A missing node is reported without closing the dialog, unlike a failed read; OnInitDialog then
  // cancels it.
  if (rows.empty()) return false;
  *name = rows[0][0];
  return true;
}

// The node of a consumer command: its second key.
bool CDialTree::ConsumerNode(long* node) const {
  return m_nKeyCount >= 2 && KeyNumber(m_sKeyVal[1], node);
}

// Builds the consumers of the node in code order with one more entry at the end for a new one, so
// the list is not empty on success.
bool CDialTree::LoadConsumers() {
  m_consumers.clear();
  long node = 0;
  if (!ConsumerNode(&node)) return false;
  CString sql;
  sql.Format("SELECT CODCONS FROM CONSUMER WHERE NUMNODE=%ld ORDER BY CODCONS", node);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDbNet, sql, 1, rows)) {
    Close(IDCANCEL);
    return false;
  }
  CString name;
  if (!ReadNodeName(&name)) return false;
  // One place is held back for the new consumer's entry, and the user is told how many were found
  // and how many are shown.
  if (rows.size() > size_t(kMaxConsumers - 1)) {
    CString text;
    text.Format(ResText(IDS_OR_TREE_TOO_MANY_CONS), int(rows.size()), int(kMaxConsumers - 1));
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    rows.resize(kMaxConsumers - 1);
  }
  for (const auto& row : rows) {
    // The code is stored without trailing blanks, since BuildConsumers compares it with
    // m_sConsCode and ChooseItem uses it as a key.
    CString code = row[0];
    code.TrimRight();
    m_consumers.emplace_back(name + " " + code, code);
  }
  if (rows.empty()) m_sConsCode = " ";
  m_consumers.emplace_back(ResText(IDS_OR_TREE_NEWCONS), CString(" "));
  return true;
}

bool CDialTree::BuildConsumers() {
  // Keys that name no node (a consumer's code alone) have no consumer list to show.
  long node = 0;
  if (!ConsumerNode(&node)) return true;
  if (!LoadConsumers()) return false;
  m_hConsRoot = AddItem(ResText(IDS_OR_TREE_CONSUMERS), TVI_ROOT, 0, kImageRoot);
  HTREEITEM selected = nullptr;
  for (size_t i = 0; i < m_consumers.size(); ++i) {
    HTREEITEM item = AddItem(m_consumers[i].first, m_hConsRoot, DWORD_PTR(i), kImageList);
    m_tree.EnsureVisible(item);
    // The last entry is the new consumer; it is found by position and not by its code.
    if (i + 1 == m_consumers.size())
      m_hNewCons = item;
    else if (m_consumers[i].second == m_sConsCode)
      selected = item;
  }
  for (int i = 0; i < m_nForms; ++i) {
    // Consumer forms that carry the second marker are not offered for a new consumer.
    if (m_nFormTypInp[i] != 5 || m_sFormName[i].Find(m_sMarker[1]) >= 0) continue;
    // m_consumers holds more than one entry when the node already has a consumer, and a form of
    // print type 3 is then left out.
    if (!m_bLineCall && m_nFormPrint[i] == 3 && m_consumers.size() > 1) continue;
    AddItem(m_sFormName[i], m_hNewCons, m_nFormProgram[i], kImageForm, !m_bAllMarked);
  }
  m_tree.Expand(m_hConsRoot, TVE_EXPAND);
  if (m_consumers.size() == 1) m_tree.Expand(m_hNewCons, TVE_EXPAND);
  // m_bBuilding is still set here, so this highlights the current consumer without choosing it
  // again.
  if (selected && m_consumers.size() > 1) m_tree.SelectItem(selected);
  return true;
}

// ---- Branch parts

bool CDialTree::BuildParts() {
  // The branch dialog object is used just for its reading methods and is not shown.
  CDialBranch branch;
  branch.m_nSystem = m_nSystem;
  branch.m_pDbNet = m_pDbNet;
  long number = 0;
  // Without a branch number there are no parts to offer, and the forms are listed all the same.
  if (m_nKeyCount < 1 || !KeyNumber(m_sKeyVal[0], &number)) return true;
  branch.m_nNumBranch = number;
  if (m_nSystem == 1) {
    BYTE flag = 0;
    if (!branch.ReadFlagB(&flag)) return false;
    // With this flag set the branch offers no choice of parts, and whole-branch work is switched
    // off.
    if (flag != 0) {
      m_bWholeBranch = 0;
      return true;
    }
    m_hPartsRoot = AddItem(ResText(IDS_OR_TREE_PARTS), TVI_ROOT, 0, kImageRoot);
    const UINT texts[3] = {IDS_OR_SITE_BOTH, IDS_OR_SITE_SUPPLY, IDS_OR_SITE_RETURN};
    // The item data are 0 for both, 1 for supply and 2 for return, as the second key holds them. A
    // second key of 2 therefore preselects the return part.
    const int chosen = m_bWholeBranch ? 0 : (m_nKeyCount > 1 ? IntOf(m_sKeyVal[1]) : 0);
    HTREEITEM selected = nullptr;
    for (int part = 0; part < 3; ++part) {
      HTREEITEM item = AddItem(ResText(texts[part]), m_hPartsRoot, DWORD_PTR(part), kImageList);
      m_tree.EnsureVisible(item);
      if (part == chosen) selected = item;
    }
    m_tree.Expand(m_hPartsRoot, TVE_EXPAND);
    if (selected) m_tree.SelectItem(selected);
  } else if (m_nSystem == 5 || m_nSystem == 9) {
    if (!branch.ReadNodExt()) return true;
    m_nPartCount = branch.m_nLines;
    for (int i = 0; i < m_nPartCount && i < kMaxParts; ++i) m_nParts[i] = branch.m_aLine[i];
    // A single line leaves nothing to choose, but its count is kept because FormTitle uses it.
    if (m_nPartCount <= 1) return true;
    m_hPartsRoot = AddItem(ResText(IDS_OR_TREE_LINES), TVI_ROOT, 0, kImageRoot);
    m_tree.EnsureVisible(AddItem(ResText(IDS_OR_SIDES_ALL), m_hPartsRoot, 0, kImageList));
    for (int i = 0; i < m_nPartCount; ++i) {
      CString text;
      text.Format(ResText(IDS_OR_SIDE_N), int(m_nParts[i]));
      // The data is the line's own number and not its position; ChooseBranchPart writes it into
      // the keys. 0 is taken by the item for all sides.
      m_tree.EnsureVisible(AddItem(text, m_hPartsRoot, m_nParts[i], kImageList));
    }
    m_tree.Expand(m_hPartsRoot, TVE_EXPAND);
  }
  return true;
}

// Stores the part in the keys and the title and leaves the dialog open for the choice of a form.
// Part 2 gives the second and fourth keys "2" and the third "0"; part 0 stands for the whole
// branch and leaves the second key as it was.
void CDialTree::ChooseBranchPart(int part) {
  // The third key is the site symbol the form takes: every side of the branch, or the one chosen.
  if (m_nKeyCount > 1 || part != 0) m_sKeyVal[2] = part == 0 ? "1" : "0";
  if (part == 0) {
    m_bWholeBranch = 1;
  } else {
    m_bWholeBranch = 0;
    CString text;
    text.Format("%d", part);
    // The side is the second key, so a command that came with the branch number alone now has two
    // keys.
    if (m_nKeyCount < 2) m_nKeyCount = 2;
    m_sKeyVal[1] = text;
    m_sKeyVal[3] = text;
  }
  ShowTitle(m_sTabl);
}

void CDialTree::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (cx <= 0 || cy <= 0) return;
  // Until the window is set up, a size is just noted as the base from which later changes are
  // measured.
  if (!m_bSized) {
    m_nBaseCx = cx;
    m_nBaseCy = cy;
    return;
  }
  const int dx = cx - m_nBaseCx, dy = cy - m_nBaseCy;
  if (dx == 0 && dy == 0) return;
  // The tree grows both ways and the title in width, while the buttons keep their size and move
  // down with the lower edge. Going from 500 to 560 wide makes the tree and the title 60 wider.
  auto grow = [&](int id, bool width, bool height, bool down) {
    CWnd* w = GetDlgItem(id);
    if (!w) return;
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    if (width) r.right += dx;
    if (height) r.bottom += dy;
    if (down) r.OffsetRect(0, dy);
    w->MoveWindow(&r);
  };
  grow(IDC_OR_TREE, true, true, false);
  grow(IDC_OR_TREE_TITLE, true, false, false);
  for (int id : {int(IDCANCEL), int(IDC_OR_TREE_LIST), int(IDC_OR_BACK)}) grow(id, false, false, true);
  Invalidate();
  // The controls now fit this size, so the next change is measured from it.
  m_nBaseCx = cx;
  m_nBaseCy = cy;
  CString v;
  v.Format("%d", cx);
  // The client size is saved, as OnInitDialog compares it with the client area, under the key of
  // the input type with which the dialog was opened.
  WritePrivateProfileString("SETUP", SizeKey("Right"), v, kIni);
  v.Format("%d", cy);
  WritePrivateProfileString("SETUP", SizeKey("Bottom"), v, kIni);
}
