// The correction of a town's data: the address check finds the addresses of kind 1 (a building's
// outline) in use in the town whose area has no outline line, and deletes them from the town's
// address base once the user agrees.
#include <memory>
#include <utility>
#include <vector>

#include "Falsorn.h"
#include "falsorn/Falsorn.h"
#include "falsorn/RegionTables.h"
#include "res/resource.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

namespace {

// Addresses in use. Named "useadr" (in any case) it binds the whole row, so that a deletion finds
// the row by its key; with another name or statement only the area and the base.
class CUseAdr : public CRecordNet {
 public:
  // The column count must equal the number of RFX calls DoFieldExchange makes: 2 for a plain
  // statement, 4 for the whole row, 5 when the table also has NUMADR. Check builds one of each
  // kind: the name "" gives the two-column form for its own SELECT, and "Useadr" lowers to
  // "useadr" and gives the whole row.
  CUseAdr(CDatabNet* db, const CString& name) : CRecordNet(db, name), m_name(name) {
    CString lower = name;
    lower.MakeLower();
    m_whole = lower == "useadr";
    // The table is asked for the column only in whole-row mode, so a base without NUMADR still
    // opens with four columns.
    m_hasNumadr = m_whole && isField("NUMADR") >= 0;
    m_nFields = m_whole ? 4 + m_hasNumadr : 2;
  }
  CString GetDefaultSQL() override { return "[" + m_name + "]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    // These two come first in both modes and in the same order as the columns of the SELECT in
    // Check.
    RFX_Long(pFX, "[NUMAREA]", m_NUMAREA);
    RFX_Int(pFX, "[NUMREG]", m_NUMREG);
    if (m_whole) {
      RFX_Byte(pFX, "[TYPADR]", m_TYPADR);
      RFX_Long(pFX, "[EXGRAFOBJ]", m_EXGRAFOBJ);
      if (m_hasNumadr) RFX_Byte(pFX, "[NUMADR]", m_NUMADR);
    }
  }
  long m_NUMAREA = 0;
  int m_NUMREG = 0;
  BYTE m_TYPADR = 0;
  long m_EXGRAFOBJ = 0;
  BYTE m_NUMADR = 0;

 private:
  CString m_name;
  bool m_whole = false, m_hasNumadr = false;
};

// A database on a connect string, or the string-4 message naming it; null then.
std::unique_ptr<CDatabNet> OpenOrSay(const CString& connect) {
  // An exception and a result other than 1 end alike: the exception is deleted, the message shown
  // and the half-opened object freed by its unique_ptr.
  auto db = std::make_unique<CDatabNet>();
  try {
    if (db->OpenNet(connect, 0) == 1) return db;
  } catch (CException* e) {
    e->Delete();
  }
  FalsornMessage(FalsornText(IDS_OPEN_FAILED, (const char*)connect), MB_OK | MB_ICONEXCLAMATION);
  return nullptr;
}

}  // namespace

class CCorBaseDlg : public CDialog {
 public:
  explicit CCorBaseDlg(CDatabNet* db) : CDialog(IDD_CORBASE), m_pDb(db) {}
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CString ConnectOf(int numreg);
  void OnTownChanged();
  void Check();

  // Borrowed from the caller of dCorBase, never closed or deleted here; it has to stay open while
  // the dialog runs.
  CDatabNet* m_pDb;
  // The towns of the list, in its order: the town base and its address base, kept apart.
  std::vector<std::pair<int, int>> m_towns;
  // Set from the first town in OnInitDialog, then by OnTownChanged; Check opens it as it stands.
  CString m_townConnect;
};

// Looks up the region row by number and builds the connect string from its PATH. The result stays
// empty when the row is missing or the read fails, and no message is shown here.
CString CCorBaseDlg::ConnectOf(int numreg) {
  CNRegionG regions(m_pDb);
  regions.m_strFilter.Format("NUMREG=%d", numreg);
  CString connect;
  try {
    if (regions.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1 && !regions.IsEOF())
      connect = "ODBC;DSN=" + regions.m_PATH;
  } catch (CException* e) {
    e->Delete();
  }
  if (regions.IsOpen()) regions.Close();
  return connect;
}

BOOL CCorBaseDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (UINT id : {IDS_MODE_ADDRESSES, IDS_MODE_EDGES, IDS_MODE_LABELS})
    SendDlgItemMessage(IDC_COR_MODES, LB_ADDSTRING, 0, LPARAM((const char*)FalsornText(id)));
  SendDlgItemMessage(IDC_COR_MODES, LB_SETCURSEL, 0, 0);
  try {
    CCityLinkG towns(m_pDb);
    CNRegionG regions(m_pDb);
    if (towns.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) == 1 &&
        regions.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) == 1) {
      for (; !towns.IsEOF(); towns.MoveNext()) {
        // One open recordset serves all towns: the filter is changed and the query run again for
        // each. A town without a region row is still listed, under an empty name.
        regions.m_strFilter.Format("NUMREG=%d", towns.m_NUMREG);
        if (regions.RequeryNet() != 1) continue;
        CString name = regions.IsEOF() ? CString() : regions.m_NAMREG;
        const int item = int(SendDlgItemMessage(IDC_COR_TOWN, CB_ADDSTRING, 0, LPARAM((const char*)name)));
        // The size before the push_back is the index the new entry will get, so the item's data
        // leads back to its pair in m_towns.
        SendDlgItemMessage(IDC_COR_TOWN, CB_SETITEMDATA, WPARAM(item), LPARAM(m_towns.size()));
        m_towns.push_back({towns.m_NUMREG, towns.m_NUMGRREG});
        if (m_towns.size() == 1 && !regions.IsEOF()) m_townConnect = "ODBC;DSN=" + regions.m_PATH;
      }
    }
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
  }
  SendDlgItemMessage(IDC_COR_TOWN, CB_SETCURSEL, 0, 0);
  return TRUE;
}

void CCorBaseDlg::OnTownChanged() {
  const int item = int(SendDlgItemMessage(IDC_COR_TOWN, CB_GETCURSEL, 0, 0));
  if (item < 0) return;
  const size_t index = size_t(SendDlgItemMessage(IDC_COR_TOWN, CB_GETITEMDATA, WPARAM(item), 0));
  // An error value of -1 from the list turns into a huge size_t and fails this bound.
  if (index < m_towns.size()) m_townConnect = ConnectOf(m_towns[index].first);
}

// Searches the town base first, asks the user, and only then opens the address base to delete
// there.
void CCorBaseDlg::Check() {
  const int item = int(SendDlgItemMessage(IDC_COR_TOWN, CB_GETCURSEL, 0, 0));
  const int mode = int(SendDlgItemMessage(IDC_COR_MODES, LB_GETCURSEL, 0, 0));
  if (item < 0 || mode != 0) return;
  const size_t index = size_t(SendDlgItemMessage(IDC_COR_TOWN, CB_GETITEMDATA, WPARAM(item), 0));
  if (index >= m_towns.size()) return;
  const int town = m_towns[index].first, names = m_towns[index].second;
  std::unique_ptr<CDatabNet> townDb = OpenOrSay(m_townConnect);
  if (!townDb) return;
  try {
    CUseAdr found(townDb.get(), "");
    CString sql;
    sql.Format(
        "SELECT useadr.NUMAREA, useadr.NUMREG FROM useadr LEFT JOIN arealine ON useadr.NUMAREA = "
        "arealine.NUMAREA WHERE (((useadr.NUMREG)=%d) AND ((useadr.TYPADR)=1) AND ((arealine.NUMLINE) Is "
        "Null));",
        town);
    if (found.OpenNet(sql, CRecordset::readOnly, "", CRecordset::snapshot) != 1) return;
    if (found.IsEOF()) {
      FalsornMessage(FalsornText(IDS_NO_CONTRADICTIONS), MB_OK);
      return;
    }
    // The record count covers only the rows visited so far, so the set is run to its end before
    // counting; MoveFirst below brings it back.
    found.MoveLast();
    const long count = found.GetRecordCount();
    if (FalsornMessage(FalsornText(IDS_FOUND_ADDRESSES, int(count)), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      return;
    std::unique_ptr<CDatabNet> namesDb = OpenOrSay(ConnectOf(names));
    if (!namesDb) return;
    CUseAdr addresses(namesDb.get(), "Useadr");
    addresses.m_strFilter.Format("NUMREG=%d And TYPADR=1", town);
    // Opened as an updatable dynaset, since rows are deleted through it; the snapshot of findings
    // is only read.
    if (addresses.OpenNet("", CRecordset::none, "", CRecordset::dynaset) != 1) return;
    for (found.MoveFirst(); !found.IsEOF(); found.MoveNext()) {
      addresses.m_strFilter.Format("NUMAREA=%ld And NUMREG=%d And TYPADR=1", found.m_NUMAREA, found.m_NUMREG);
      // One row is deleted per finding. An area with two addresses of kind 1 appears twice in the
      // findings, so the second pass queries again and takes the second row; when nothing matches,
      // the finding is skipped.
      if (addresses.RequeryNet() == 1 && !addresses.IsEOF()) addresses.DeleteNet();
    }
    // The recordset is closed before the database it runs on.
    addresses.Close();
    namesDb->Close();
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
  }
  townDb->Close();
}

BOOL CCorBaseDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // A double click on a mode does the same as the button.
  if ((id == IDC_COR_CHECK && code == BN_CLICKED) || (id == IDC_COR_MODES && code == LBN_DBLCLK)) {
    Check();
    return TRUE;
  }
  if (id == IDC_COR_TOWN && code == CBN_SELCHANGE) {
    OnTownChanged();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void dCorBase(CDatabNet* db) {
  FalsornResources();
  CCorBaseDlg dlg(db);
  dlg.DoModal();
}
