// The entries of the localisation (a damaged region of a heat or water network with its dialog,
// the drained part of a sewerage network), the dialog and the default name of a region.
#include "LocalizDlg.h"

#include "core/MessageBox.h"
#include "semvolt/MapTables.h"

namespace {

// The region name column, read for its declared width.
class CLocNameWidth : public CRecordNet {
 public:
  explicit CLocNameWidth(CDatabNet* db) : CRecordNet(db, "") {
    m_nFields = 1;
    m_strFilter = "[LOCALIZ]=0";
  }
  CString GetDefaultSQL() override { return "locreg"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[NAMELOC]", m_NAMELOC, 255);
  }
  CString m_NAMELOC;
};

CString NumberList(CMMap<long, long>* map) {
  CString list;
  POSITION pos = map ? map->GetStartPosition() : nullptr;
  while (pos) {
    long key, value;
    map->GetNextAssoc(pos, key, value);
    list += (list.IsEmpty() ? "" : ", ") + Num(key);
  }
  return list;
}

// Adds the names to the region name while they fit; every name goes into the list when given.
template <class RS>
int AddNames(RS& rs, CString (*text)(RS&), long width, CString* name, CStringArray* list, CString sep) {
  int count = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CString t = text(rs);
    if (list) list->Add(t);
    if (name->GetLength() + sep.GetLength() + t.GetLength() <= width) {
      *name += sep + t;
      sep = ", ";
      ++count;
    } else if (!list) {
      break;
    }
  }
  return count;
}

}  // namespace

int FormLocName(CDatabNet* db, CMMap<long, long>* branches, CMMap<long, long>* edges, long* width, CString* name,
                CStringArray* list) {
  bool noBranches = !branches || branches->IsEmpty(), noEdges = !edges || edges->IsEmpty();
  if (noBranches && noEdges) return 0;
  if (!db) return -1;
  if (*width < 0) {
    CLocNameWidth rs(db);
    if (sOpen(&rs, 1) != 1) return -1;
    CODBCFieldInfo info;
    rs.GetODBCFieldInfo(short(0), info);
    *width = info.m_nPrecision > 0 ? long(info.m_nPrecision) : 255;
    rs.Close();
  }
  name->Empty();
  if (list) list->RemoveAll();
  int count = 0;
  if (!noBranches) {
    CNameBranch rs(db);
    rs.m_strFilter = "NBRANCH In(" + NumberList(branches) + ")";
    if (sOpen(&rs, 1) != 1) return 0;
    count += AddNames<CNameBranch>(
        rs, [](CNameBranch& r) { return r.GetBranchName(false); }, *width, name, list, CString());
    rs.Close();
  }
  if (!noEdges) {
    Qu_edvl rs(db);
    rs.m_strFilter = "[edge].[NEDGE] In(" + NumberList(edges) + ")";
    if (sOpen(&rs, 1) != 1) return 0;
    count += AddNames<Qu_edvl>(
        rs, [](Qu_edvl& r) { return r.GetValveName(); }, *width, name, list, name->IsEmpty() ? "" : ", ");
    rs.Close();
  }
  return count;
}

BEGIN_MESSAGE_MAP(CDLocaliz, CDialog)
ON_BN_CLICKED(IDC_LOC_ORDER_CHECK, OnOrderCheck)
ON_EN_KILLFOCUS(IDC_LOC_YEAR, OnKillFocusYear)
ON_LBN_SELCHANGE(IDC_LOC_ORDERS, OnSelChangeOrders)
END_MESSAGE_MAP()

extern "C" {

int Localiz(CWnd* owner, long person, long system, long regime, CMMap<long, long>* branches,
            CMMap<long, long>* edges) {
  CDLocaliz dlg(owner, person, system, regime, branches, edges);
  if (dlg.DoModal() != IDOK) return 0;
  CLocaliz run(owner, person, system, regime, dlg.IsWithConsumers(), dlg.IsOpenClosed(), dlg.IsWithBlocked(),
               dlg.GetLine(), branches, edges);
  // A region without a chosen order leaves NUMORD empty.
  run.SetOrder(dlg.m_bHasNumOrd && dlg.m_nOrder >= 0, dlg.m_nOrder);
  run.SetName(dlg.m_nNameWidth, dlg.m_strName);
  return int(run.Run());
}

int KanalZ(CWnd* owner, long person, long, CMMap<long, long>* branches) {
  CMMap<long, long> edges;
  CLocaliz run(owner, person, 4, 0, true, false, false, 0, branches, &edges);
  return int(run.Run());
}

}  // extern "C"
