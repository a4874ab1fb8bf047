// Measuring instruments of a node: the recordsets of instmeas and typmeas and the page that edits
// which instrument type measures each parameter of one node.
#include "semvolt/Instmeas.h"

#include "res/resource.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StringRc.h"
#include "ui/Controls.h"

// The column test in the constructor and the field exchange both use these names, so the two
// cannot drift apart.
const char* const CRInstm::m_FormOutName = "FORMOUT";
const char* const CRInstm::m_FormInpName = "FORMINP";

CRInstm::CRInstm(CDatabNet* db) : CRecordNet(db, "instmeas") {
  m_bFormOut = isField(m_FormOutName) >= 0;
  m_bFormInp = isField(m_FormInpName) >= 0;
  // The flags count as 0 or 1, giving 5 to 7 fields. The total must match the RFX calls made under
  // the same flags in DoFieldExchange.
  m_nFields = 5 + m_bFormOut + m_bFormInp;
}

void CRInstm::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[PERSON]", PERSON);
  RFX_Byte(pFX, "[TOBJECT]", m_TOBJECT);
  RFX_Long(pFX, "[NUMNODE]", NUMNODE);
  RFX_Int(pFX, "[TYPPAR]", TYPPAR);
  RFX_Int(pFX, "[TYPMEAS]", TYPMEAS);
  if (m_bFormOut) RFX_Text(pFX, CString("[") + m_FormOutName + "]", FORMOUT, 255);
  if (m_bFormInp) RFX_Text(pFX, CString("[") + m_FormInpName + "]", FORMINP, 255);
}

CTypmeas::CTypmeas(CDatabNet* db) : CRecordNet(db, "") {
  m_nFields = 7;
}

CString CTypmeas::GetDefaultSQL() {
  return "[typmeas]";
}

void CTypmeas::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[TYPPAR]", m_TYPPAR);
  RFX_Int(pFX, "[TYPMEAS]", m_TYPMEAS);
  RFX_Text(pFX, "[SIGNMEAS]", m_SIGNMEAS, 255);
  RFX_Single(pFX, "[CTRCAN]", m_CTRCAN);
  RFX_Single(pFX, "[FMEMBER]", m_FMEMBER);
  RFX_Text(pFX, "[PICTMEAS]", m_PICTMEAS, 255);
  RFX_Text(pFX, "[NAMPAR]", m_NAMPAR, 255);
}

// ---- the page

BEGIN_MESSAGE_MAP(CPageInstmeas, CPropertyPage)
ON_LBN_SELCHANGE(IDC_INST_HAVE, OnSelchangeTyptp)
ON_LBN_SELCHANGE(IDC_INST_TYPES, OnSelchangeInstmeas)
ON_BN_CLICKED(IDC_INST_APPLY, OnClickedInpOutApply)
ON_LBN_SELCHANGE(IDC_INST_WITHOUT, OnSelchangeTyptpG)
ON_LBN_SELCHANGE(IDC_INST_TYPES2, OnSelchangeInstmeasG)
END_MESSAGE_MAP()

CPageInstmeas::CPageInstmeas() : CPropertyPage(IDD_INSTMEAS) {}

// Frees edits that were never written, for example after a cancel.
CPageInstmeas::~CPageInstmeas() {
  DeleteWrTYPMEAS();
}

void CPageInstmeas::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
}

// The map owns its records, so they are deleted before it is cleared. References obtained from
// Edited are dead after this call.
void CPageInstmeas::DeleteWrTYPMEAS() {
  for (auto& [typpar, rec] : m_edits) delete rec;
  m_edits.clear();
}

// Selects all parameter rows of the node. Callers that want a single one append their own TYPPAR
// condition.
CString CPageInstmeas::NodeFilter() const {
  CString f;
  f.Format("PERSON=%d AND TOBJECT=%d AND NUMNODE=%ld", m_nPerson, m_nTobject, m_nNumnode);
  return f;
}

// Returns the pending edit of a parameter, creating it on first use. The reference into the map
// matters: operator[] inserts a null pointer for a new key, and the assignment through rec
// replaces it. Callers must set the has flag of each value they fill in, since only flagged values
// are shown or written.
INSTMEAS& CPageInstmeas::Edited(int typpar) {
  INSTMEAS*& rec = m_edits[typpar];
  if (!rec) {
    rec = new INSTMEAS;
    rec->PERSON = m_nPerson;
    rec->TOBJECT = (unsigned char)m_nTobject;
    rec->NUMNODE = m_nNumnode;
    rec->TYPPAR = typpar;
  }
  return *rec;
}

// Gives the TYPPAR stored with the selected item, or -1 when nothing is selected. Only the list of
// parameters that have a row at the node is consulted.
int CPageInstmeas::SelectedTyppar() {
  CListBox* have = static_cast<CListBox*>(GetDlgItem(IDC_INST_HAVE));
  int i = have ? have->GetCurSel() : LB_ERR;
  return i == LB_ERR ? -1 : int(have->GetItemData(i));
}

BOOL CPageInstmeas::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (!InitDialog()) {
    // No instruments of this person and object kind at the node: the page is shown disabled.
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) child->EnableWindow(FALSE);
  }
  for (int id : {IDC_INST_WITHOUT, IDC_INST_TYPES2, IDC_INST_ADD, IDC_INST_REMOVE, IDC_INST_TEXT2})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(m_bSecondGroup ? SW_SHOW : SW_HIDE);
  return TRUE;
}

// Fills both parameter lists by joining three recordsets in memory: parameter names from the
// classes, the node's rows, and the instrument signs. The rows and the signs are read through
// separate database pointers, hence the maps instead of an SQL join. Pending edits are dropped
// first. Returns false when a recordset does not open or the node has no rows.
bool CPageInstmeas::InitDialog() {
  DeleteWrTYPMEAS();
  CMetaGlNam classes(m_pDbTypes);
  classes.m_strFilter = "ClassId=50";
  if (sOpen(&classes, 1) != 1) return false;
  CRInstm inst(m_pDbInstm);
  inst.m_strFilter = NodeFilter();
  if (sOpen(&inst, 1) != 1 || inst.IsEOF()) return false;
  m_bFormOut = inst.m_bFormOut;
  m_bFormInp = inst.m_bFormInp;
  GetDlgItem(IDC_INST_FORMINP)->EnableWindow(m_bFormInp);
  GetDlgItem(IDC_INST_FORMINP_LABEL)->EnableWindow(m_bFormInp);
  GetDlgItem(IDC_INST_FORMOUT)->EnableWindow(m_bFormOut);
  GetDlgItem(IDC_INST_FORMOUT_LABEL)->EnableWindow(m_bFormOut);
  GetDlgItem(IDC_INST_APPLY)->EnableWindow(m_bFormOut || m_bFormInp);
  std::map<int, int> nodeTypes;  // TYPPAR -> TYPMEAS of the node's rows
  // Should a TYPPAR occur twice, the row read last wins.
  for (; !inst.IsEOF(); inst.MoveNext()) nodeTypes[inst.TYPPAR] = inst.TYPMEAS;
  CTypmeas types(m_pDbTypes);
  if (sOpen(&types, 1) != 1) return false;
  std::map<std::pair<int, int>, CString> signs;
  for (; !types.IsEOF(); types.MoveNext()) signs[{types.m_TYPPAR, types.m_TYPMEAS}] = types.m_SIGNMEAS;
  CListBox* have = static_cast<CListBox*>(GetDlgItem(IDC_INST_HAVE));
  CListBox* without = static_cast<CListBox*>(GetDlgItem(IDC_INST_WITHOUT));
  bool first = true;
  for (; !classes.IsEOF(); classes.MoveNext()) {
    int code = classes.m_ClassValueID;
    auto found = nodeTypes.find(code);
    // A parameter without a row is shown with the sign of type 1. For a parameter named U whose
    // row has type 2 with sign V2, the text is "U (V2)" in the first list; without a row it goes
    // to the second list with type 1's sign, and an unknown sign gives "U ()".
    int typmeas = found != nodeTypes.end() ? found->second : 1;
    auto sign = signs.find({code, typmeas});
    CString text = classes.m_ClassValue + " (" + (sign != signs.end() ? sign->second : CString()) + ")";
    CListBox* box = found != nodeTypes.end() ? have : without;
    int item = box->AddString(text);
    // The code travels with the item, since the position in a list box says nothing about the
    // parameter.
    box->SetItemData(item, DWORD_PTR(code));
    if (first && box == have) {
      have->SetCurSel(item);
      first = false;
    }
  }
  // SetCurSel sends no selection message, so the handler is called directly to fill the controls
  // for the first item.
  OnSelchangeTyptp();
  return true;
}

void CPageInstmeas::OnSelchangeTyptp() {
  int typpar = SelectedTyppar();
  if (typpar < 0) return;
  // The stored row, and over it what the user set on this page: a parameter whose type alone was
  // changed still shows its stored forms (and applying them keeps them), and the other way round.
  INSTMEAS shown;
  auto edited = m_edits.find(typpar);
  CRInstm inst(m_pDbInstm);
  CString f;
  f.Format(" AND TYPPAR=%d", typpar);
  inst.m_strFilter = NodeFilter() + f;
  // A failed read still goes on when there is an edit to show; without one the controls are left
  // as they are.
  bool read = sOpen(&inst, 1) == 1;
  if (!read && edited == m_edits.end()) return;
  // Copies only the INSTMEAS part of the recordset, so the edits laid over it below do not touch
  // the recordset's fields. If no row is found, shown keeps its initial values.
  if (read && !inst.IsEOF()) shown = static_cast<const INSTMEAS&>(inst);
  if (edited != m_edits.end()) {
    const INSTMEAS& e = *edited->second;
    if (e.hasTYPMEAS) shown.TYPMEAS = e.TYPMEAS;
    if (e.hasFORMOUT) shown.FORMOUT = e.FORMOUT;
    if (e.hasFORMINP) shown.FORMINP = e.FORMINP;
  }
  if (m_bFormInp) SetDlgItemText(IDC_INST_FORMINP, shown.FORMINP);
  if (m_bFormOut) SetDlgItemText(IDC_INST_FORMOUT, shown.FORMOUT);
  FillInstm(typpar, shown.TYPMEAS);
}

// Lists the instrument types allowed for the parameter and selects the current one. If typmeas is
// not among them nothing is selected, and if the read fails the list stays empty.
void CPageInstmeas::FillInstm(int typpar, int typmeas) {
  CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_INST_TYPES));
  list->ResetContent();
  CTypmeas types(m_pDbTypes);
  types.m_strFilter.Format("[TYPPAR]=%d", typpar);
  if (sOpen(&types, 1) != 1) return;
  for (; !types.IsEOF(); types.MoveNext()) {
    int item = list->AddString(types.m_SIGNMEAS);
    list->SetItemData(item, DWORD_PTR(types.m_TYPMEAS));
    if (types.m_TYPMEAS == typmeas) list->SetCurSel(item);
  }
}

// Records the chosen type as a pending edit and shows its sign in the parameter list. The database
// is not changed until Write.
void CPageInstmeas::OnSelchangeInstmeas() {
  CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_INST_TYPES));
  int sel = list->GetCurSel();
  int typmeas = sel == LB_ERR ? 0 : int(list->GetItemData(sel));
  CString sign;
  if (sel != LB_ERR) list->GetText(sel, sign);
  CListBox* have = static_cast<CListBox*>(GetDlgItem(IDC_INST_HAVE));
  int at = have->GetCurSel();
  if (at == LB_ERR) return;
  int typpar = int(have->GetItemData(at));
  CString text;
  have->GetText(at, text);
  // Only the part from the parenthesis on is replaced: "U (V2)" is cut to "U ", and the new sign
  // V3 makes it "U (V3)".
  int paren = text.Find('(');
  if (paren >= 0) text = text.Left(paren);
  // Deleting the item also loses its data and the selection, which is why typpar was read before
  // and both are set again. InsertString, unlike AddString, does not sort, so the item stays in
  // its place.
  have->DeleteString(at);
  int item = have->InsertString(at, text + "(" + sign + ")");
  have->SetItemData(item, DWORD_PTR(typpar));
  have->SetCurSel(item);
  INSTMEAS& rec = Edited(typpar);
  rec.hasTYPMEAS = true;
  rec.TYPMEAS = typmeas;
}

// Takes both forms into the pending edit at once, even if only one was changed. Write later skips
// a form whose column the table lacks.
void CPageInstmeas::OnClickedInpOutApply() {
  int typpar = SelectedTyppar();
  if (typpar < 0) return;
  INSTMEAS& rec = Edited(typpar);
  GetDlgItemText(IDC_INST_FORMOUT, rec.FORMOUT);
  GetDlgItemText(IDC_INST_FORMINP, rec.FORMINP);
  rec.hasFORMOUT = rec.hasFORMINP = true;
}

// Stores the pending edits one parameter at a time, requerying the same recordset with a narrower
// filter: an existing row is edited, a missing one added. When the open or a requery fails it
// returns false and keeps the edits, so a second try can repeat them; rows already stored are then
// found and edited.
bool CPageInstmeas::Write() {
  CRInstm inst(m_pDbInstm);
  inst.m_strFilter = NodeFilter();
  if (sOpen(&inst, 0) != 1) return false;
  for (auto& [typpar, rec] : m_edits) {
    CString f;
    f.Format(" AND TYPPAR=%d", typpar);
    inst.m_strFilter = NodeFilter() + f;
    if (inst.RequeryNet() != 1) return false;
    if (inst.IsEOF())
      inst.AddNew();
    else
      inst.Edit();
    // The key fields are needed for a new row. In an existing one they already hold these values,
    // because the filter selected by them.
    inst.PERSON = m_nPerson;
    inst.m_TOBJECT = BYTE(m_nTobject);
    inst.NUMNODE = m_nNumnode;
    inst.TYPPAR = typpar;
    // Only what the user set is written; the stored values of the rest stay.
    if (rec->hasTYPMEAS) inst.TYPMEAS = rec->TYPMEAS;
    inst.SetFieldDirty(&inst.TYPMEAS, rec->hasTYPMEAS);
    if (inst.m_bFormOut) {
      if (rec->hasFORMOUT) inst.FORMOUT = rec->FORMOUT;
      inst.SetFieldDirty(&inst.FORMOUT, rec->hasFORMOUT);
    }
    if (inst.m_bFormInp) {
      if (rec->hasFORMINP) inst.FORMINP = rec->FORMINP;
      inst.SetFieldDirty(&inst.FORMINP, rec->hasFORMINP);
    }
    // A new row is stored for its keys alone. An existing row may have nothing to write, for
    // example when only FORMINP was set and that column is absent; it is skipped because MFC's
    // Update reports failure when no column has changed.
    bool adding = inst.GetEditMode() == CRecordset::addnew;
    bool anything = adding || rec->hasTYPMEAS || (inst.m_bFormOut && rec->hasFORMOUT) ||
                    (inst.m_bFormInp && rec->hasFORMINP);
    if (!anything) {
      inst.CancelUpdate();
      continue;
    }
    if (inst.UpdateNet(0) != 1) {
      // Leaves edit mode before the next parameter is queried. The failure is reported and the
      // loop goes on with the rest.
      if (inst.GetEditMode() != CRecordset::noMode) inst.CancelUpdate();
      AfxMessageBoxFE(IDS_INST_UPDATE, (const char*)inst.GetDefaultSQL());
    }
  }
  inst.Close();
  DeleteWrTYPMEAS();
  return true;
}

BOOL CPageInstmeas::OnApply() {
  return Write() ? TRUE : FALSE;
}

void CPageInstmeas::OnOK() {
  // With m_pSheet set nothing happens here and storing is left to OnApply. Without it the page
  // closes only after a successful write, so the user keeps the edits when one fails.
  if (!m_pSheet && Write()) CPropertyPage::OnOK();
}

void CPageInstmeas::OnCancel() {
  CPropertyPage::OnCancel();
}

// Runs the page in a modal sheet and returns 1 for OK, 0 otherwise. The key values and both
// databases must be set before DoModal, because OnInitDialog already reads with them.
int UstInstmeasPage(int person, int tobject, long numnode, CDatabNet* dbTypes, CDatabNet* dbInstm) {
  CPropertySheet sheet(IDS_INST_CAPTION);
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  CPageInstmeas page;
  page.m_nPerson = person;
  page.m_nTobject = tobject;
  page.m_nNumnode = numnode;
  page.m_pDbTypes = dbTypes;
  page.m_pDbInstm = dbInstm;
  sheet.AddPage(&page);
  return sheet.DoModal() == IDOK ? 1 : 0;
}
