// Addresses of network objects. The address dialog shows an object's address (street, district,
// free text), lets the user choose or type another and ties the object to it: one `area` row per
// distinct address, one `useadr` row per object kind and base counting its objects in NUMADR.
// Everything one write or one removal changes is done in one transaction on the address base (the
// caller's when it has one open), so a refusal or a failure leaves the rows as they were. Texts
// reach the statements only as bound values; numbers are formatted as numbers.
#include "oradsy/Address.h"

#include <cstdlib>

#include "FormRows.h"
#include "ServiceQueries.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Oradsy.h"
#include "oradsy/Recordsets.h"
#include "oradsy/Resource.h"
#include "oradsy/ServiceResource.h"
#include "oradsy/Services.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"

namespace {

// The path is relative to the working directory. The file keeps the street and district of the
// last new kind 1 address, which Prepare offers as defaults, and the YesEnter switch read by OnOK.
const char* const kIni = "./rizire.ini";

CString Rc(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

CString Num(long n) {
  CString s;
  s.Format("%ld", n);
  return s;
}

// The condition 1=0 fetches no rows, so the query serves just to bring back the column names. They
// are compared with case, hence the upper-case names at the calls. A table that cannot be read
// gives the same false as a missing column.
bool TableHasColumn(CDatabNet* db, const char* table, const char* column) {
  oradsy::Rows none;
  std::vector<CString> names;
  if (!oradsy::ReadRows(db, CString("SELECT * FROM ") + table + " WHERE 1=0", 0, none, &names)) return false;
  for (const CString& n : names)
    if (n == column) return true;
  return false;
}

// A new area row with the next free number: a number another user took meanwhile is counted by the
// database core, and the next one is tried. The number stored, 0 on failure.
long StoreNewArea(CDatabNet* db, BYTE levAdr, long street, long district, const CString& address) {
  CRecArea rs(db, levAdr);
  // No existing row is wanted: the recordset is opened to add one and to learn the next number
  // through m_nNext.
  rs.m_strFilter = "1=0";
  if (rs.OpenNet("", 0, "NUMAREA", (UINT)-1) != 1) return 0;
  long number = rs.m_nNext;
  // The bound keeps a steady stream of duplicates from looping forever; after 100 tries the
  // function gives up with 0.
  for (int attempt = 0; attempt < 100; ++attempt) {
    rs.AddNew();
    rs.m_NUMAREA = number;
    rs.m_STREET = street;
    rs.m_ADDRESS = address;
    if (levAdr == 2) rs.m_DISTRICT = int(district);
    if (rs.UpdateNet(1) != 1) break;
    // With number 57, an m_nNext still at 57 or below means the row is stored under 57. An m_nNext
    // of 58 means 57 was taken, and the loop tries 58.
    if (rs.m_nNext <= number) {
      rs.Close();
      return number;
    }
    number = rs.m_nNext;  // a duplicate: the row was not written
  }
  rs.Close();
  return 0;
}

// A use row of the area for the object's kind and base (NUMADR 1 when the table counts).
bool StoreUse(CDatabNet* db, long area, int base, int kind, bool numAdr) {
  CStringArray values;
  CArray<int, int> asNumber;
  // The order follows the column list of both statements below: area, base, kind, then 1 for
  // EXGRAFOBJ. asNumber runs parallel to values, so each value added needs its mark.
  for (long v : {area, long(base), long(kind), 1L}) {
    values.Add(Num(v));
    asNumber.Add(1);
  }
  if (numAdr) {
    values.Add("1");
    asNumber.Add(1);
  }
  CString sql = numAdr
                    ? "INSERT INTO USEADR (NUMAREA, NUMREG, TYPADR, EXGRAFOBJ, NUMADR) VALUES (?, ?, ?, ?, ?)"
                    : "INSERT INTO USEADR (NUMAREA, NUMREG, TYPADR, EXGRAFOBJ) VALUES (?, ?, ?, ?)";
  return db->ExecuteBoundNet(sql, values, asNumber) == DBNET_DONE;
}

// Area, base and kind together pick out a use row. ReadUse and RaiseUse share this filter so that
// the row found is the row raised.
CString UseFilter(long area, int base, int kind) {
  CString f;
  f.Format("NUMAREA=%ld AND NUMREG=%d AND TYPADR=%d", area, base, kind);
  return f;
}

// The use row's count (0 when it has none); found false without a row.
bool ReadUse(CDatabNet* db, long area, int base, int kind, bool numAdr, bool* found, long* count) {
  // The return value tells whether the read worked, not whether a row exists: a missing row is a
  // success with found false. Callers must test both.
  oradsy::Rows rows;
  *found = false;
  *count = 0;
  if (!oradsy::ReadRows(db,
                        CString("SELECT ") + (numAdr ? "NUMADR" : "NUMAREA") + " FROM USEADR WHERE " +
                            UseFilter(area, base, kind),
                        1, rows))
    return false;
  if (rows.empty()) return true;
  *found = true;
  // An empty NUMADR reads as 0 here, and RaiseUse leaves such a row uncounted.
  if (numAdr) *count = std::atol(rows[0][0]);
  return true;
}

// One more object of the kind and base at the area; a use table without NUMADR counts nothing
// (its row stays as it is).
bool RaiseUse(CDatabNet* db, long area, int base, int kind, bool numAdr) {
  if (!numAdr) return true;
  // The database does the addition itself, so no count read earlier is written back over another
  // user's change. A row whose NUMADR is NULL stays NULL.
  return db->ExecuteSQLNet("UPDATE USEADR SET NUMADR=NUMADR+1 WHERE " + UseFilter(area, base, kind) +
                           " AND NUMADR IS NOT NULL") == DBNET_DONE;
}

}  // namespace

// The number returned is what USEADR keeps in TYPADR, so changing one would cut existing use rows
// off from their objects. Case does not matter: "Well" gives 3. Every table not listed shares kind
// 10, and its objects are counted together under it.
BYTE AddressKindOfTable(CString table) {
  table.MakeUpper();
  if (table == "AREALINE") return 1;
  if (table == "CONSUMER") return 2;
  if (table == "WELL") return 3;
  if (table == "ГРП") return 5;
  if (table == "SOURCE") return 6;
  if (table == "PSTATION") return 7;
  if (table == "HYDRANT") return 8;
  return 10;
}

// ---- The dialog

BEGIN_MESSAGE_MAP(CDialArea, CDialog)
ON_EN_CHANGE(IDC_OR_AREA_ADDRESS, OnChangeAdr)
ON_CBN_SELCHANGE(IDC_OR_AREA_DISTRICT, OnSelDistrict)
ON_CBN_SELCHANGE(IDC_OR_AREA_STREET, OnSelStreet)
ON_CBN_KILLFOCUS(IDC_OR_AREA_STREET, OnKillFocusStreet)
ON_CBN_SELCHANGE(IDC_OR_AREA_LIST, OnSelAdrList)
ON_BN_CLICKED(IDC_OR_AREA_WRITE, OnButWrite)
ON_BN_CLICKED(IDC_OR_AREA_FIRST, OnButFirst)
ON_BN_CLICKED(IDC_OR_AREA_BACK, OnButBack)
END_MESSAGE_MAP()

CDialArea::CDialArea(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
}

CDialArea::~CDialArea() {
  // Controls bound in DoDataExchange are let go before the member objects die. A dialog that was
  // never shown, such as the one WrUniBeforeArea uses for a removal, has no handles here and is
  // passed over.
  for (CWnd* c : {static_cast<CWnd*>(&m_cbStreet), static_cast<CWnd*>(&m_cbDistrict),
                  static_cast<CWnd*>(&m_cbAdrList), static_cast<CWnd*>(&m_edAdr)})
    if (c->m_hWnd) c->UnsubclassWindow();
}

void CDialArea::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OR_AREA_STREET, m_cbStreet);
  DDX_Control(pDX, IDC_OR_AREA_DISTRICT, m_cbDistrict);
  DDX_Control(pDX, IDC_OR_AREA_LIST, m_cbAdrList);
  DDX_Control(pDX, IDC_OR_AREA_ADDRESS, m_edAdr);
}

void CDialArea::Log(const CString& text, bool box) {
  if (m_nAddrMes) AddressLogEntry(text, true, box);
}

BOOL CDialArea::OnInitDialog() {
  CDialog::OnInitDialog();
  // While this is false OnChangeAdr ignores the change events that Prepare's own SetWindowText
  // calls raise; otherwise they would read half-filled lists back into the address fields.
  m_bPrepared = false;
  if (!Prepare()) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // Modes 2 (remove) and 4 (look up) need no user: the work is done in Prepare, so the dialog ends
  // at once and the caller takes the results from its members.
  if (m_nMode == 2 || m_nMode == 4) {
    EndDialog(m_nResult ? IDOK : IDCANCEL);
    return TRUE;
  }
  m_bPrepared = true;
  return TRUE;
}

// Loads settings and the address, and in mode 2 carries out the removal too; modes 1 (input) and 3
// (edit) go on to fill the controls. A false result makes OnInitDialog close the dialog with
// IDCANCEL.
bool CDialArea::Prepare() {
  m_edAdr.LimitText(20);
  if (m_bFormLink) SetWindowText(m_sCaption);
  GetDlgItem(IDC_OR_AREA_BACK)->EnableWindow(FALSE);
  GetDlgItem(IDC_OR_AREA_FIRST)->EnableWindow(FALSE);
  m_bRowsToWrite = 0;
  // This replaces whatever base number the caller set: the town's number for kind 1, the current
  // base's for other kinds. AreaObj can therefore pass 0.
  m_nBase = BYTE(m_nKind == 1 ? GetCurTwnNum() : GetCurBaseNum());
  m_nAddrMes = AddrMesSetting();
  // A separate log base is given by DelAddress when the removal runs on a joined connection;
  // otherwise the log goes to the address base.
  if (m_nAddrMes && !OpenAddressLog(m_pDbLog ? m_pDbLog : m_pDbAdr)) return false;  // E1, E2
  if (m_bFormLink) {
    for (BYTE& f : m_aFlagsOut) f = 0;
    GetDlgItem(IDC_OR_AREA_BACK)->EnableWindow(m_aFlagsIn[1] != 0);
    GetDlgItem(IDC_OR_AREA_FIRST)->EnableWindow(m_aFlagsIn[0] != 0);
    // If both label flags are set, the "next" label wins because it is set last.
    if (m_aFlagsIn[3]) SetDlgItemText(IDC_OR_AREA_WRITE, Rc(IDS_OR_FINISH));
    if (m_aFlagsIn[2]) SetDlgItemText(IDC_OR_AREA_WRITE, Rc(IDS_OR_NEXT));
    if (m_pFormValues && m_pFormValues->GetSize() > 0) {
      // With the form link the first form value is the object's current area number; text without
      // leading digits gives 0.
      m_sArea = m_pFormValues->GetAt(0);
      m_nArea = std::atol(m_sArea);
    }
  }
  // The number the dialog opened with is kept apart from m_nArea, which changes with the choice.
  // WrAddress needs it to detect an unchanged address, to remove the old one and to restore
  // m_nArea after a failure.
  m_nAreaOpen = m_nArea;
  m_sDistrict.Empty();
  m_sStreet.Empty();
  m_sAddress.Empty();
  if (!m_bFormLink) {
    // Indexed by kind, with entry 0 as padding; kinds 4 and 9 to 12 share one text. A kind outside
    // 1 to 12 gets the caption without a suffix.
    static const UINT kNames[] = {0, 4223, 4230, 4231, 4232, 4234, 4235, 4236, 4237, 4232, 4232, 4232, 4232};
    CString caption = Rc(m_nMode == 1 ? IDS_OR_AREA_INPUT : IDS_OR_AREA_EDIT);
    if (m_nKind >= 1 && m_nKind <= 12) caption += Rc(kNames[m_nKind]);
    SetWindowText(caption);
  }
  GetKeyValue(-2, "", "ModeAdrBld", static_cast<unsigned char>(1), m_nModeAdrBld);
  // Level 1 addresses have a street, level 2 also a district. This must be read before ReadTypNam
  // and the AREA query below, as both depend on it.
  GetKeyValue(-2, "", "LEVADR", static_cast<unsigned char>(1), m_nLevAdr);
  if (m_nMode != 2) ReadTypNam();
  GetKeyValue(-1, "", "FREEADR", 1, m_nFreeAdr);
  GetKeyValue(-1, "", "NOADR", 0, m_nNoAdr);
  if (!m_pDbAdr || !m_pDbAdr->IsOpen()) return false;
  m_bAddArea = m_bAddUse = m_bRaiseUse = 0;
  m_nResult = 1;
  m_nStreet = 0;

  oradsy::Rows area;
  CString sql;
  // DISTRICT comes last so that columns 0 and 1 mean the same at both levels.
  sql.Format("SELECT STREET, ADDRESS%s FROM AREA WHERE NUMAREA=%ld", m_nLevAdr == 2 ? ", DISTRICT" : "",
             m_nArea);
  if (!oradsy::ReadRows(m_pDbAdr, sql, 0, area)) return false;
  if (m_nMode == 2) {
    // The object's use rows go, and the area with them where no other use remains; an area already
    // gone leaves nothing more to remove.
    oradsy::OwnTransaction tx(m_pDbAdr);
    if (!tx.Begun()) return false;
    m_nResult = DelUseadr();
    if (m_nResult && !m_bOthersRemain && !area.empty()) m_nResult = DelArea();
    // The result of Finish replaces m_nResult, so a removal that could not be completed ends the
    // dialog with IDCANCEL.
    m_nResult = tx.Finish(m_nResult != 0) ? 1 : 0;
  } else if (!area.empty()) {
    m_nStreet = std::atol(area[0][0]);
    m_sStreet = NameOfNum(m_nTypStreet, m_nStreet);
    m_sArea = Num(m_nArea);
    m_sAddress = area[0][1];
    if (m_nLevAdr == 2) {
      m_nDistrict = std::atol(area[0][2]);
      m_sDistrict = NameOfNum(m_nTypDistrict, m_nDistrict) + "  ";
    }
  } else {
    // A look-up has nothing to return without an area row, so it fails; input and edit go on with
    // an empty address.
    if (m_nMode == 4) return false;
    if (m_nKind == 1) {
      char buf[22] = "";
      // A new kind 1 address starts from the street and district that WrAddress stored after the
      // last new one.
      GetPrivateProfileString("AREA", "NumStr", "", buf, sizeof buf, kIni);
      m_nStreet = std::atol(buf);
      if (m_nLevAdr == 2) {
        GetPrivateProfileString("AREA", "NumDis", "", buf, sizeof buf, kIni);
        m_nDistrict = std::atol(buf);
      }
    }
  }
  if (m_nMode == 2 || m_nMode == 4) return true;

  if (m_nLevAdr == 1) {
    // Street only: the street list takes the district's place at the top.
    CRect client;
    GetClientRect(&client);
    // The label is at most 500 wide and centred: a client width of 600 gives width 500 at left 50,
    // a width of 400 gives 392 at left 4.
    const int width = client.Width() < 508 ? client.Width() - 8 : 500;
    GetDlgItem(IDC_OR_AREA_STREET_LABEL)->MoveWindow((client.Width() - width) / 2, 30, width, 26);
    GetDlgItem(IDC_OR_AREA_STREET_LABEL)->ShowWindow(SW_SHOW);
    CRect cb;
    m_cbStreet.GetWindowRect(&cb);
    m_cbStreet.MoveWindow((client.Width() - 300) / 2, 56, 300, cb.Height());
    m_cbStreet.ShowWindow(SW_SHOW);
  }
  SetDlgItemText(IDC_OR_AREA_STREET_LABEL, Rc(IDS_OR_AREA_STREETS));
  // Where objects may stay without an address, a new one starts blank, even if an area row was
  // read above.
  if (m_nNoAdr && m_nMode == 1 && m_nKind != 1) {
    m_nDistrict = m_nStreet = 0;
    m_sDistrict.Empty();
    m_sStreet.Empty();
    m_sAddress.Empty();
  }
  FillNames(m_cbStreet, m_nTypStreet, m_nStreet);
  if (m_nLevAdr == 2) {
    GetDlgItem(IDC_OR_AREA_DISTRICT_LABEL)->ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_OR_AREA_DISTRICT_LABEL, Rc(IDS_OR_AREA_DISTRICTS));
    m_cbDistrict.ShowWindow(SW_SHOW);
    FillNames(m_cbDistrict, m_nTypDistrict, m_nDistrict);
  } else {
    GetDlgItem(IDC_OR_AREA_DISTRICT_LABEL)->ShowWindow(SW_HIDE);
    m_cbDistrict.ShowWindow(SW_HIDE);
  }
  if (m_nMode == 3 || m_bFormLink) m_edAdr.SetWindowText(m_sAddress);
  // With FREEADR set, objects other than kind 1 may take existing addresses only, so typing is
  // shut off. WrAddress enforces the same rule again before it writes.
  if (m_nKind != 1 && m_nFreeAdr) m_edAdr.EnableWindow(FALSE);
  if (m_nModeAdrBld == 0) {
    if (m_nFreeAdr) m_edAdr.EnableWindow(FALSE);
    m_cbAdrList.EnableWindow(FALSE);
    // The address list is not filled in this mode, so the full text has to be shown here; in the
    // other branch FillAdrList does it.
    ShowFull();
  } else {
    FillAdrList();
  }
  m_sSeparator = CString('-', 78);
  if (m_nAddrMes && m_nMode == 3) {
    CString e3;
    e3.Format("NUMAREA=%ld STREET=%s ADDRESS=%s\n", m_nArea, m_sStreet.GetString(), m_sAddress.GetString());
    Log(e3, false);
  }
  return true;
}

// Finds the LISTNAME type numbers of streets (TYPADR 1) and districts (TYPADR 2). Rows (7, 1) and
// (9, 2) give street type 7 and district type 9. The loop stops once the numbers the level needs
// are known; one that is not found stays 0.
void CDialArea::ReadTypNam() {
  m_nTypStreet = m_nTypDistrict = 0;
  oradsy::Rows rows;
  if (!m_pDbType || !oradsy::ReadRows(m_pDbType, "SELECT NUMTPNAM, TYPADR FROM TPLISTNM", 2, rows)) return;
  for (const auto& r : rows) {
    const int typAdr = std::atoi(r[1]);
    if (typAdr == 1) {
      m_nTypStreet = BYTE(std::atoi(r[0]));
      if (m_nLevAdr == 1) return;
    } else if (typAdr == 2) {
      m_nTypDistrict = BYTE(std::atoi(r[0]));
    }
    if (m_nLevAdr == 2 && m_nTypStreet && m_nTypDistrict) return;
  }
}

CString CDialArea::NameOfNum(BYTE type, long number) {
  CString sql, name;
  sql.Format("SELECT NAME FROM LISTNAME WHERE TYPNAM=%d AND NUMNAME=%ld", int(type), number);
  oradsy::ValueText(m_pDbAdr, sql, &name);
  // Trailing blanks go so that the name can be joined and tested for emptiness. ReadDistrict takes
  // an empty name as "not found".
  return name.TrimRight();
}

void CDialArea::FillNames(CComboBox& combo, BYTE type, long selected) {
  combo.ResetContent();
  CString sql;
  sql.Format("SELECT NUMNAME, NAME FROM LISTNAME WHERE TYPNAM=%d ORDER BY NAME", int(type));
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDbAdr, sql, 2, rows)) return;
  for (const auto& r : rows) {
    const int i = combo.AddString(r[1]);
    // The number travels with the entry because its place in the list says nothing about it;
    // ReadStreet and ReadDistrict read it back from the selection.
    combo.SetItemData(i, DWORD_PTR(std::atol(r[0])));
    // Number 0 means nothing is chosen, so no entry is selected for it.
    if (std::atol(r[0]) == selected && selected != 0) combo.SetCurSel(i);
  }
}

void CDialArea::ReadStreet() {
  const int sel = m_cbStreet.GetCurSel();
  if (sel < 0) {
    m_nStreet = 0;
    m_sStreet.Empty();
    return;
  }
  m_nStreet = long(m_cbStreet.GetItemData(sel));
  m_sStreet = NameOfNum(m_nTypStreet, m_nStreet);
}

void CDialArea::ReadDistrict() {
  const int sel = m_cbDistrict.GetCurSel();
  if (sel < 0) {
    m_nDistrict = 0;
    m_sDistrict.Empty();
    return;
  }
  const long n = long(m_cbDistrict.GetItemData(sel));
  const CString name = NameOfNum(m_nTypDistrict, n);
  // A district whose name cannot be found changes nothing: the former number and text stay
  // together.
  if (name.IsEmpty()) return;
  m_nDistrict = n;
  // The name carries its own trailing blank because ShowFull joins district and street without a
  // separator.
  m_sDistrict = name + " ";
}

void CDialArea::ShowFull() {
  m_sFull = m_sDistrict + m_sStreet + " " + m_sAddress;
  SetDlgItemText(IDC_OR_AREA_FULL, m_sFull);
}

void CDialArea::FillAdrList() {
  // With neither street nor district known the list keeps its content, which is why OnSelDistrict
  // empties it beforehand. At level 2 a district alone is enough to query: district 3 without a
  // street asks for DISTRICT=3 AND STREET=0.
  if (m_nStreet || m_nDistrict) {
    CString sql;
    if (m_nLevAdr == 1)
      sql.Format("SELECT ADDRESS FROM AREA WHERE STREET=%ld ORDER BY ADDRESS", m_nStreet);
    else
      sql.Format("SELECT ADDRESS FROM AREA WHERE DISTRICT=%ld AND STREET=%ld ORDER BY ADDRESS", m_nDistrict,
                 m_nStreet);
    oradsy::Rows rows;
    m_cbAdrList.ResetContent();
    if (oradsy::ReadRows(m_pDbAdr, sql, 1, rows))
      for (const auto& r : rows) m_cbAdrList.AddString(r[0]);
    m_cbAdrList.SetCurSel(-1);
  }
  ShowFull();
  // Once the dialog is prepared, the change event of this call brings OnChangeAdr back in, which
  // reads the selections again; they must already be right at this point.
  m_edAdr.SetWindowText(m_sAddress);
}

void CDialArea::OnSelDistrict() {
  ReadDistrict();
  // Street and address belong to the former district, so both are dropped and must be chosen
  // again.
  m_sStreet.Empty();
  m_sAddress.Empty();
  m_nStreet = 0;
  m_cbAdrList.ResetContent();
  // Without clearing the selection, the next ReadStreet would bring the former street back.
  m_cbStreet.SetCurSel(-1);
  FillAdrList();
}

void CDialArea::OnSelStreet() {
  ReadStreet();
  m_sAddress.Empty();
  FillAdrList();
}

void CDialArea::OnSelAdrList() {
  const int sel = m_cbAdrList.GetCurSel();
  // For kind 1 in ModeAdrBld 0 to 2 a pick from the list is not taken over. In modes 1 and 2
  // WrAddress refuses an existing address that already has a line.
  if (sel < 0 || (m_nKind == 1 && m_nModeAdrBld <= 2)) return;
  CString text;
  m_cbAdrList.GetLBText(sel, text);
  m_sAddress = text.TrimRight();
  m_edAdr.SetWindowText(m_sAddress);
  ShowFull();
}

void CDialArea::OnChangeAdr() {
  if (!m_bPrepared) return;
  if (m_nLevAdr == 2) ReadDistrict();
  ReadStreet();
  CString text;
  m_edAdr.GetWindowText(text);
  m_sAddress = text.TrimRight();
  ShowFull();
}

void CDialArea::OnKillFocusStreet() {
  // The typed text matters here only for clearing the display when it is empty; WrAddress goes by
  // the list selection and resets number and name when there is none.
  m_cbStreet.GetWindowText(m_sStreet);
  if (m_sStreet.IsEmpty()) {
    SetDlgItemText(IDC_OR_AREA_FULL, "");
    m_edAdr.SetWindowText("");
  }
}

void CDialArea::OnOK() {
  // Enter writes the address unless YesEnter is 0; then it does nothing and the dialog stays open.
  if (GetPrivateProfileInt("SETUP", "YesEnter", 1, kIni)) WrAddress();
}

void CDialArea::OnButWrite() {
  WrAddress();
}

void CDialArea::OnButFirst() {
  // The dialog closes with IDOK though nothing is written, so the caller must look at the flags: 0
  // first, 1 back, 2 write, 3 cancel.
  m_aFlagsOut[0] = 1;
  EndDialog(IDOK);
}

void CDialArea::OnButBack() {
  m_aFlagsOut[1] = 1;
  EndDialog(IDOK);
}

void CDialArea::OnCancel() {
  m_aFlagsOut[3] = 1;
  CDialog::OnCancel();
}

bool CDialArea::HasNumAdr() {
  return TableHasColumn(m_pDbAdr, "USEADR", "NUMADR");
}

// ---- Removal of an object's address

int CDialArea::DelUseadr() {
  // All columns are read and found by name, so tables with and without NUMADR both work. The loop
  // prepares the change for the object's own kind and base, and m_bOthersRemain tells the caller
  // whether the area row must stay.
  oradsy::Rows rows;
  std::vector<CString> names;
  if (!oradsy::ReadRows(m_pDbAdr, "SELECT * FROM USEADR WHERE NUMAREA=" + Num(m_nArea), 0, rows, &names))
    return 0;
  int cArea = -1, cKind = -1, cReg = -1, cCount = -1;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == "TYPADR") cKind = int(i);
    if (names[i] == "NUMREG") cReg = int(i);
    if (names[i] == "NUMADR") cCount = int(i);
    if (names[i] == "NUMAREA") cArea = int(i);
  }
  // Without these columns the object's own row cannot be told from the others, so the removal
  // fails before anything is changed.
  if (cKind < 0 || cReg < 0 || cArea < 0) return 0;
  CString sql;
  m_bOthersRemain = 0;
  m_nRemain = 0;
  const CString where = " WHERE NUMAREA = %ld AND TYPADR = %d AND NUMREG=%d";
  for (const auto& r : rows) {
    if (std::atoi(r[cKind]) != m_nKind || std::atoi(r[cReg]) != m_nBase) {
      // A use by another kind or base keeps the area alive, whatever happens to the object's own
      // row.
      m_bOthersRemain = 1;
      continue;
    }
    const bool counted = cCount >= 0 && !r[cCount].IsEmpty();
    const int count = counted ? std::atoi(r[cCount]) : 0;
    // A NUMADR of 3 becomes 2 and the area stays in use. A NUMADR of 1, an empty one or a table
    // without the column means the whole row goes.
    if (counted && count > 1) {
      m_nRemain = BYTE(count - 1);
      sql.Format("UPDATE USEADR SET NUMADR=%d" + where, int(m_nRemain), m_nArea, int(m_nKind), int(m_nBase));
      m_bOthersRemain = 1;
    } else {
      sql.Format("DELETE FROM USEADR" + where, m_nArea, int(m_nKind), int(m_nBase));
    }
  }
  // In these modes removing a kind 1 address clears the uses of every kind and base. It matters
  // only when some would remain; otherwise the statement built above is enough.
  const bool allUses =
      m_nFreeAdr && m_nKind == 1 && m_bOthersRemain && (m_nModeAdrBld == 1 || m_nModeAdrBld == 2);
  if (allUses) sql.Format("DELETE FROM USEADR WHERE NUMAREA = %ld", m_nArea);
  // No statement means the object has no use row here. That still counts as success, and the
  // caller decides about the area by the other uses alone.
  if (!sql.IsEmpty()) {
    if (m_pDbAdr->ExecuteSQLNet(sql) != DBNET_DONE) return 0;
    m_sLog = sql;
    Log(m_sLog, true);  // E5
  } else if (m_nAddrMes) {
    CString e6;
    e6.Format("NUMAREA=%ld TYPADR = %d NUMREG=%d - отсутствуют в USEADR", m_nArea, int(m_nKind),
              int(m_nBase));
    Log(e6, false);
  }
  // The wider delete took the other uses as well, so the area row may now go.
  if (allUses) m_bOthersRemain = 0;
  return 1;
}

int CDialArea::DelArea() {
  const CString filter = "NUMAREA=" + Num(m_nArea);
  long count = 0;
  if (!oradsy::ValueLong(m_pDbAdr, "SELECT COUNT(*) AS [VALUE] FROM AREA WHERE " + filter, &count)) return 0;
  // An area already gone is a success, so a removal does not fail for lack of anything to delete.
  // The count also gives one log entry per deleted row below.
  if (count == 0) return 1;
  if (m_pDbAdr->ExecuteSQLNet("DELETE FROM AREA WHERE " + filter) != DBNET_DONE) return 0;
  for (long i = 0; i < count; ++i) Log("DELETE AREA - rsAREA->m_strFilter=" + filter, true);  // E7
  return 1;
}

// ---- The write action

void CDialArea::WrAddress() {
  // Marks the close as a write; AreaStatForm copies the row flags and the old area number only
  // when this is set.
  m_aFlagsOut[2] = 1;
  CString text;
  m_edAdr.GetWindowText(text);
  m_sAddress = text.TrimRight();
  // Street text typed without a matching selection counts as no street.
  if (m_cbStreet.GetCurSel() < 0) {
    m_nStreet = 0;
    m_sStreet.Empty();
  } else {
    ReadStreet();
  }
  if (m_nLevAdr == 2) ReadDistrict();
  const bool incomplete =
      m_sStreet.IsEmpty() || m_sAddress.IsEmpty() || (m_nLevAdr == 2 && m_sDistrict.IsEmpty());
  // An incomplete address may pass only when NOADR is set and the dialog serves a passport form;
  // in every other case the user is told what is missing and the dialog stays open.
  if (!(m_nNoAdr && m_bFormLink)) {
    if (m_sStreet.IsEmpty() && m_sAddress.IsEmpty() && m_sDistrict.IsEmpty()) {
      AfxMessageBox(Rc(m_nLevAdr == 2 ? IDS_OR_AREA_NOTHING2 : IDS_OR_AREA_NOTHING1), MB_ICONEXCLAMATION);
      return;
    }
    if (incomplete) {
      // The first gap found is reported: street, then address text, then district.
      UINT id = m_sStreet.IsEmpty()    ? IDS_OR_AREA_NO_STREET
                : m_sAddress.IsEmpty() ? (m_bFormLink ? IDS_OR_AREA_NO_TEXT_FORM : IDS_OR_AREA_NO_TEXT)
                                       : IDS_OR_AREA_NO_DISTRICT;
      AfxMessageBox(Rc(id), MB_ICONEXCLAMATION);
      return;
    }
  } else {
    int noMess = 0;
    GetKeyValue(-1, "", "NoMessNOADR", 0, noMess);
    if (noMess == 0 && (m_sStreet.IsEmpty() || m_sAddress.IsEmpty()) &&
        AfxMessageBox(Rc(IDS_OR_AREA_LEAVE_EMPTY), MB_ICONQUESTION | MB_YESNO) != IDYES)
      return;
    if (incomplete) {
      // The form's NUMAREA becomes NULL, meaning the object has no address.
      if (m_pResValues) m_pResValues->Add("NULL");
      if (m_pResNames) m_pResNames->Add("NUMAREA");
      // A street without an address text is still handed on, with area 0. The six values keep the
      // order WrUniBeforeArea reads: street, address, district, area, base, kind.
      if (!m_sStreet.IsEmpty() && m_sAddress.IsEmpty() && m_pAddrArray) {
        for (const CString& v : {Num(m_nStreet), CString(), Num(m_nLevAdr == 2 ? m_nDistrict : 0),
                                 CString("0"), Num(m_nBase), Num(m_nKind)})
          m_pAddrArray->Add(v);
      }
      EndDialog(IDOK);
      return;
    }
  }
  if (m_nAddrMes) {
    CString e4;
    e4.Format("Введен адрес: %s %s\n", m_sStreet.GetString(), m_sAddress.GetString());
    Log(e4, false);
  }

  // The search for an area row with the entered address.
  CString sql;
  if (m_nLevAdr == 1)
    sql.Format("SELECT NUMAREA, ADDRESS FROM AREA WHERE STREET=%ld ORDER BY NUMAREA", m_nStreet);
  else
    sql.Format("SELECT NUMAREA, ADDRESS FROM AREA WHERE DISTRICT=%ld AND STREET=%ld ORDER BY NUMAREA",
               m_nDistrict, m_nStreet);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDbAdr, sql, 2, rows)) {
    EndDialog(IDCANCEL);
    return;
  }
  m_bNewAddress = 1;
  long found = 0;
  CString upper = m_sAddress;
  upper.MakeUpper();
  for (const auto& r : rows) {
    CString row = r[1];
    // Letter case and trailing blanks do not count. With "5a" stored and "5A" typed, input mode
    // takes the existing area, while edit mode stops at the next line and treats the text as new.
    // Rows come in number order, so the lowest matching number wins.
    if (row.TrimRight().MakeUpper() != upper) continue;
    if (m_nMode == 3 && r[1] != m_sAddress) break;  // another letter case: a new address in edit mode
    m_bNewAddress = 0;
    found = std::atol(r[0]);
    break;
  }
  if (!m_bNewAddress) m_nArea = found;
  if (m_nMode == 3 && !m_bNewAddress && m_nArea == m_nAreaOpen) {
    // IDCANCEL keeps the caller from taking this as a write.
    EndDialog(IDCANCEL);  // nothing changed
    return;
  }
  if (m_nKind == 1 && (m_nMode == 1 || m_nMode == 3) && !m_bNewAddress &&
      (m_nModeAdrBld == 1 || m_nModeAdrBld == 2)) {
    CAdrObj line(m_pDbAdr, m_nArea);
    // In these modes an address holds one line at most. NotRecAREALINE also returns false when the
    // lines cannot be read, so the address is then refused rather than shared.
    if (!line.NotRecAREALINE()) {
      AfxMessageBox(Rc(IDS_OR_AREA_HAS_LINE), MB_ICONEXCLAMATION);
      return;
    }
  }
  // Refused before anything is removed: a new address where only existing ones may be taken.
  if (m_bNewAddress && m_nKind != 1 && m_nFreeAdr) {
    AfxMessageBox(Rc(IDS_OR_AREA_NOT_FREE), MB_ICONEXCLAMATION);
    return;
  }
  m_bAddArea = m_bAddUse = m_bRaiseUse = 0;
  m_nResult = 1;
  const bool numAdr = HasNumAdr();
  oradsy::OwnTransaction tx(m_pDbAdr);
  bool ok = tx.Begun();
  m_bDelOld = 0;
  // With the form link the old address goes with the passport write, as the new one comes.
  if (ok && m_nMode == 3 && m_bFormLink) m_bDelOld = 1;
  if (ok && m_nMode == 3 && !m_bFormLink) {
    const long chosen = m_nArea;
    // DelUseadr and DelArea work on m_nArea, so it holds the old number while they run. With area
    // 40 opened and 52 chosen, 40 is removed and m_nArea is 52 again before the new use is
    // written.
    m_nArea = m_nAreaOpen;
    m_nResult = DelUseadr();
    if (m_nResult && !m_bOthersRemain) m_nResult = DelArea();
    m_nArea = chosen;
    ok = m_nResult != 0;
  }
  bool useFound = false;
  long useCount = 0;
  if (ok && m_bNewAddress) {
    ok = AddArea() != 0;
    if (ok) ok = ReadUse(m_pDbAdr, m_nArea, m_nBase, m_nKind, numAdr, &useFound, &useCount);
    // A use row already standing under the new number is kept as it is, so no second one is added.
    if (ok && !useFound) ok = AddUseadr() != 0;
  } else if (ok) {
    ok = ReadUse(m_pDbAdr, m_nArea, m_nBase, m_nKind, numAdr, &useFound, &useCount);
    // An object of this kind and base already at the address means its count goes up; otherwise it
    // gets a row of its own.
    if (ok) ok = (useFound ? EdUseadr() : AddUseadr()) != 0;
  }
  if (!tx.Finish(ok)) {
    m_nArea = m_nAreaOpen;
    EndDialog(IDCANCEL);
    return;
  }
  // Remembered only after the transaction has succeeded, so a failed write does not change the
  // defaults for the next address.
  if (m_bNewAddress && m_nKind == 1) {
    WritePrivateProfileString("AREA", "NumStr", Num(m_nStreet), kIni);
    if (m_nLevAdr == 2) WritePrivateProfileString("AREA", "NumDis", Num(m_nDistrict), kIni);
  }
  if (m_bFormLink) {
    if (m_pResValues) m_pResValues->Add(Num(m_nArea));
    if (m_pResNames) m_pResNames->Add("NUMAREA");
    // The values go to the address state only when there is a row to write later; m_bRowsToWrite
    // tells it so.
    if ((m_bAddArea || m_bAddUse || m_bRaiseUse) && m_pAddrArray) {
      m_bRowsToWrite = 1;
      for (const CString& v : {Num(m_nStreet), m_sAddress, Num(m_nLevAdr == 2 ? m_nDistrict : 0),
                               Num(m_nArea), Num(m_nBase), Num(m_nKind)})
        m_pAddrArray->Add(v);
    }
  }
  EndDialog(IDOK);
}

int CDialArea::AddArea() {
  m_bAddArea = 1;
  if (m_bFormLink) {
    long max = 0;
    if (!oradsy::ValueLong(m_pDbAdr, "SELECT MAX(NUMAREA) AS [VALUE] FROM AREA", &max)) return 0;
    m_nNextArea = max + 1;  // only remembered: the address state stores the row with its own number
  } else {
    // The number comes from the row actually stored, which may lie above the first free one if
    // another user was quicker.
    m_nNextArea = StoreNewArea(m_pDbAdr, m_nLevAdr, m_nStreet, m_nDistrict, m_sAddress);
    if (m_nNextArea == 0) return 0;
  }
  m_nArea = m_nNextArea;
  return 1;
}

int CDialArea::AddUseadr() {
  m_bAddUse = 1;
  // With the form link the flag is the whole result: WrUniBeforeArea writes the row together with
  // the passport. The same holds in EdUseadr.
  if (m_bFormLink) return 1;
  return StoreUse(m_pDbAdr, m_nArea, m_nBase, m_nKind, HasNumAdr()) ? 1 : 0;
}

int CDialArea::EdUseadr() {
  m_bRaiseUse = 1;
  if (m_bFormLink) return 1;
  return RaiseUse(m_pDbAdr, m_nArea, m_nBase, m_nKind, HasNumAdr()) ? 1 : 0;
}

// ---- The address state of a passport form

IMPLEMENT_DYNAMIC(CAreaStat, CObject)

long (*CAreaStat::s_pWrAddresAfter)(CAreaStat& state) = nullptr;

CAreaStat::CAreaStat() = default;
CAreaStat::~CAreaStat() = default;

bool CAreaStat::AreaStatForm() {
  if (!m_pDBThird) return false;
  CDialArea dial;
  dial.m_pDbAdr = m_pDBNames;
  dial.m_pDbType = m_pDBType;
  dial.m_sCaption = m_sCaption;
  // Form mode 1 edits the present address; any other form mode enters a new one.
  dial.m_nMode = m_nFormMode == 1 ? 3 : 1;
  dial.m_nKind = m_nKind;
  dial.m_bFormLink = 1;
  dial.m_pFormNames = m_pFormNames;
  dial.m_pFormValues = m_pFormValues;
  dial.m_pResNames = m_pResNames;
  dial.m_pResValues = m_pResValues;
  dial.m_pAddrArray = m_pAddrArray;
  dial.m_aFlagsIn[0] = m_bFirst;
  dial.m_aFlagsIn[1] = m_bBack;
  dial.m_aFlagsIn[2] = m_bNextLabel;
  dial.m_aFlagsIn[3] = m_bLast;
  if (dial.DoModal() == IDOK) {
    m_bFirst = dial.m_aFlagsOut[0];
    m_bBack = dial.m_aFlagsOut[1];
    m_bLast = dial.m_aFlagsOut[2];
    m_bCancel = dial.m_aFlagsOut[3];
    // After First or Back nothing was decided about the rows, so the values of an earlier write
    // stay as they are.
    if (m_bLast) {
      m_bRowsToWrite = dial.m_bRowsToWrite;
      m_bAddArea = dial.m_bAddArea;
      m_bAddUse = dial.m_bAddUse;
      m_bRaiseUse = dial.m_bRaiseUse;
      m_bDelOld = dial.m_bDelOld;
      m_nAreaOld = dial.m_nAreaOpen;
    }
    return true;
  }
  // The flag separates a cancel by the user from an IDCANCEL that WrAddress gives for an unchanged
  // address or a failed write, where it is not set.
  m_bCancel = dial.m_aFlagsOut[3];
  m_bLast = 0;
  return false;
}

long CAreaStat::WrAddresAfter() {
  // A function installed here takes the place of the whole write, and its result is returned as
  // the area number.
  if (s_pWrAddresAfter) return s_pWrAddresAfter(*this);
  return WrUniBeforeArea();
}

long CAreaStat::WrUniBeforeArea() {
  // The six values are the ones WrAddress put into the array. The result is the area number to
  // store with the object, or 0 on failure.
  if (!m_pAddrArray || m_pAddrArray->GetSize() < 6 || !m_pDBNames) return 0;
  const int addrMes = AddressLogOpen() ? AddrMesSetting() : 0;
  BYTE levAdr = 1;
  GetKeyValue(-2, "", "LEVADR", static_cast<unsigned char>(1), levAdr);
  const CStringArray& a = *m_pAddrArray;
  const long street = std::atol(a[0]);
  const CString address = a[1];
  const long district = std::atol(a[2]);
  // For an existing address this number is final; for a new one it is only what the dialog
  // expected and is replaced below.
  long area = std::atol(a[3]);
  const int base = std::atoi(a[4]);
  const int kind = std::atoi(a[5]);
  oradsy::OwnTransaction tx(m_pDBNames);
  if (!tx.Begun()) return 0;
  if (m_bDelOld && m_nAreaOld != 0) {
    // The object's former address, removed as the dialog's edit mode removes it.
    CDialArea old;
    // This dialog is never shown, so Prepare does not run and the fields the removal reads must be
    // set by hand, including the two settings that decide whether all uses go.
    old.m_pDbAdr = m_pDBNames;
    old.m_nArea = m_nAreaOld;
    old.m_nKind = BYTE(kind);
    old.m_nBase = BYTE(base);
    old.m_nAddrMes = addrMes;
    GetKeyValue(-2, "", "ModeAdrBld", static_cast<unsigned char>(1), old.m_nModeAdrBld);
    GetKeyValue(-1, "", "FREEADR", 1, old.m_nFreeAdr);
    if (!old.DelUseadr()) return 0;
    if (!old.m_bOthersRemain && !old.DelArea()) return 0;
  }
  if (m_bAddArea) {
    // If the dialog expected 58 but another user has stored 58 since, the row gets 59. The caller
    // must go by the number returned, not by the one the dialog put among the form's results.
    area = StoreNewArea(m_pDBNames, levAdr, street, district, address);
    if (area == 0) return 0;
    if (addrMes) {
      CString e8;
      e8.Format("AddAREA-NUMAREA=%ld  NumStr=%ld StrAddress=%s", area, street, address.GetString());
      AddressLogEntry(e8, true, true);
    }
  }
  if (m_bAddUse || m_bRaiseUse) {
    const bool numAdr = TableHasColumn(m_pDBNames, "USEADR", "NUMADR");
    bool found = false;
    long count = 0;
    if (!ReadUse(m_pDBNames, area, base, kind, numAdr, &found, &count)) return 0;
    // A use found at the write is raised, also one another user added since the dialog ran.
    if (found) {
      if (addrMes) {
        CString e9;
        e9.Format("EdUseadr-rsUSEADR->m_NUMADR++\nNUMAREA=%ld NUMREG=%d TYPADR=%d NUMADR=%ld", area, base,
                  kind, count + 1);
        AddressLogEntry(e9, true, true);
      }
      if (!RaiseUse(m_pDBNames, area, base, kind, numAdr)) return 0;
    } else {
      // A use to raise that went meanwhile is added anew.
      if (addrMes) {
        CString e10;
        e10.Format("AddUseadr-NUMAREA=%ld NUMREG=%d TYPADR=%d NUMADR=%d", area, base, kind, numAdr ? 1 : 0);
        AddressLogEntry(e10, true, true);
      }
      if (!StoreUse(m_pDBNames, area, base, kind, numAdr)) return 0;
    }
  }
  // This is the one place that completes the transaction; a step that failed has already returned
  // 0 without reaching it.
  return tx.Finish(true) ? area : 0;
}

// ---- The object address

bool (*CAdrObj::s_pDelAddress)(CAdrObj& address) = nullptr;

// For an object whose area number is already known; no table is read here.
CAdrObj::CAdrObj(CDatabNet* base, long area)
    : m_pDBNames(base), m_pDBTown(GetCurDB(CBS_TOWN)), m_nNumArea(area) {}

CAdrObj::CAdrObj(CDatabNet* firstBase, CDatabNet* secondBase, CString table, int keyCount, CString* keyFields,
                 CString* keyValues, BYTE* kinds)
    : m_pDBTown(GetCurDB(CBS_TOWN)) {
  m_sTabl = table;
  m_sTabl.MakeUpper();
  // The meaning of the second base depends on the table: for AREALINE it holds the object rows,
  // for other tables it is the names base and the rows are in the first.
  if (m_sTabl == "AREALINE") {
    m_pDBNet = secondBase;
  } else {
    m_pDBNet = firstBase;
    m_pDBNames = secondBase;
  }
  // Three states follow from this number: below 0 the address is unknown and DelAddress fails, 0
  // means there is none and DelAddress succeeds at once, above 0 it is the area to remove.
  m_nNumArea = -1;  // not known until read
  if (!m_pDBNet) return;
  if (!TableHasColumn(m_pDBNet, m_sTabl, "NUMAREA")) {
    m_nNumArea = 0;  // the table keeps no address (or cannot be read: nothing to remove either way)
    return;
  }
  CString filter;
  for (int i = 0; i < keyCount; ++i) {
    if (!filter.IsEmpty()) filter += " AND ";
    // Kind 1 marks a text key, which goes through SqlText; without a kinds array every key is
    // taken as a number.
    const bool text = kinds && kinds[i] == 1;
    if (!text) {
      // A number key reaches the statement as its digits only.
      char* end = nullptr;
      std::strtol(keyValues[i], &end, 10);
      // "12" passes, while "12a" or an empty key ends here with the area still at -1, so a later
      // DelAddress fails instead of removing some other object's address.
      if (keyValues[i].IsEmpty() || *end) return;
    }
    filter += keyFields[i] + "=" + (text ? CInpPaspDlg::SqlText(keyValues[i]) : CString(keyValues[i]));
  }
  // Without any key the query would read the whole table and take the address of an unrelated row.
  if (filter.IsEmpty()) return;
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDBNet, "SELECT NUMAREA FROM " + m_sTabl + " WHERE " + filter, 1, rows)) return;
  m_nAreas = 0;
  for (const auto& r : rows) {
    // The array takes 20 numbers; further rows are left out.
    if (m_nAreas >= 20) break;
    m_aAreas[m_nAreas++] = std::atol(r[0]);
  }
  // The object's own address: the first row's (none: no address).
  m_nNumArea = m_nAreas ? m_aAreas[0] : 0;
}

// True when no AREALINE row uses the area. A failed read gives false as well, so callers treat an
// unknown state as taken.
bool CAdrObj::NotRecAREALINE() {
  m_sTabl = "AREALINE";
  if (!m_pDBTown || !TableHasColumn(m_pDBTown, "AREALINE", "NUMAREA")) {
    // A table that has NUMLINE but no NUMAREA is readable and simply keeps no addresses, so the
    // number becomes 0; an unreadable table leaves it alone.
    if (m_pDBTown && TableHasColumn(m_pDBTown, "AREALINE", "NUMLINE")) m_nNumArea = 0;
    return false;
  }
  long count = 0;
  if (!oradsy::ValueLong(m_pDBTown,
                         "SELECT COUNT(*) AS [VALUE] FROM AREALINE WHERE NUMAREA=" + Num(m_nNumArea), &count))
    return false;
  return count == 0;
}

CDatabNet* CAdrObj::AddressBase() const {
  // Kind 1 addresses live in the town base, those of other kinds in the town names base.
  return GetCurDB(AddressKindOfTable(m_sTabl) == 1 ? CBS_TOWN : CBS_TOWNNAMES);
}

bool CAdrObj::DelAddress() {
  if (m_nNumArea == 0) return true;
  if (m_nNumArea < 0) return false;
  if (s_pDelAddress) return s_pDelAddress(*this);
  m_sTabl.MakeUpper();
  const BYTE kind = AddressKindOfTable(m_sTabl);
  CDialArea dial;
  // On a joined connection the removal can be part of the caller's transaction; the log then still
  // goes to the usual address base.
  dial.m_pDbAdr = m_pDBJoined ? m_pDBJoined : AddressBase();
  if (m_pDBJoined) dial.m_pDbLog = AddressBase();
  if (kind != 1) m_nBase = GetCurBaseNum();
  // In mode 2 the dialog does the removal while it opens and closes itself. It needs no type base,
  // since ReadTypNam is skipped.
  dial.m_nMode = 2;
  dial.m_nBase = BYTE(m_nBase);
  dial.m_nKind = kind;
  dial.m_nArea = m_nNumArea;
  dial.m_bFormLink = 0;
  if (dial.DoModal() != IDOK) return false;
  // The number of objects of this kind and base still counted at the address, 0 when their use row
  // is gone.
  m_nRemain = dial.m_nRemain;
  return true;
}

// ---- Exported entries

namespace {

int RunAreaDialog(CDatabNet* adr, CDatabNet* type, BYTE mode, BYTE base, BYTE kind, long area, long* areaOut,
                  CString* district, CString* street, CString* address, int* existing) {
  CDialArea dial;
  dial.m_pDbAdr = adr;
  dial.m_pDbType = type;
  dial.m_nMode = mode;
  dial.m_nBase = base;
  dial.m_nKind = kind;
  dial.m_nArea = area;
  dial.m_bFormLink = 0;
  // On a cancel or failure the caller's variables are left untouched. Each output pointer may be
  // null.
  if (dial.DoModal() != IDOK) return 0;
  if (areaOut) *areaOut = dial.m_nArea;
  if (existing) *existing = dial.m_bNewAddress ? 0 : 1;
  if (district) *district = dial.m_sDistrict;
  if (street) *street = dial.m_sStreet;
  if (address) *address = dial.m_sAddress;
  return 1;
}

}  // namespace

extern "C" int WorkArea(BYTE mode, BYTE base, BYTE kind, long area, long* areaOut, CString* district,
                        CString* street, CString* address, int* existing) {
  return RunAreaDialog(GetCurDB(CBS_TOWNNAMES), GetCurDB(CBS_MAIN), mode, base, kind, area, areaOut, district,
                       street, address, existing);
}

extern "C" int AreaObj(CDatabNet* adrBase, CDatabNet*, CDatabNet* typeBase, BYTE mode, BYTE kind, long area,
                       long* areaOut, CString* district, CString* street, CString* address, int* existing) {
  return RunAreaDialog(adrBase, typeBase, mode, 0, kind, area, areaOut, district, street, address, existing);
}

extern "C" bool DelObjectAddress(long area, int base, CString table) {
  CAdrObj address(GetCurDB(CBS_TOWNNAMES), area);
  // The table must be set before DelAddress, which takes from it both the kind and the base to
  // remove from; the base given to the constructor does not decide that.
  address.m_sTabl = table;
  address.m_nBase = base;
  return address.DelAddress();
}
