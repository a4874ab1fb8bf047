// The choice of a stored path (or trace) for a piezometric graph (or a profile), with a second
// network base of the region whose calculation is compared along the same path.
#include <vector>

#include "Calc.h"
#include "core/MessageBox.h"
#include "nostrel/Paths.h"
#include "res/paths.h"
#include "semvolt/CurBases.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

namespace {

class CDPiezomChoose : public CDialog {
 public:
  CDPiezomChoose(CDatabNet* mainDb, CDatabNet* netDb, bool pathMode, int baseNum, int system, int regime, long person,
                 CWnd* parent = nullptr)
      : CDialog(IDD_PIEZOM_CHOOSE, parent),
        m_pMainDb(mainDb),
        m_pNetDb(netDb),
        m_nBase(baseNum),
        m_nSystem(system),
        m_nRegime(regime),
        m_nPerson(person),
        m_bPathMode(pathMode) {}

  long m_nNumPath = -1, m_nNumReg = -1;
  int m_nLine = 0;
  CString m_strPath, m_strRegion;
  bool m_bCompare = false;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PZ_LIST, m_list);
    DDX_Control(pDX, IDC_PZ_BASES, m_bases);
    DDX_Control(pDX, IDC_PZ_BASES_LABEL, m_basesLabel);
    DDX_Control(pDX, IDC_PZ_COMPARE, m_compare);
    DDX_Control(pDX, IDC_PZ_FRAME, m_frame);
    DDX_Control(pDX, IDC_PZ_TEXT, m_text);
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    bool heat = IsSystemHeat(m_nSystem);
    if (m_nSystem == 5) m_compare.SetWindowText(NostrelText(IDS_PATH_COMPARE5));
    SetWindowText(NostrelText(m_bPathMode ? (m_nSystem == 5 ? IDS_PATH_CHOOSE_CAPTION5 : IDS_PATH_CHOOSE_CAPTION)
                                          : IDS_TRACE_CHOOSE_CAPTION));
    m_text.SetWindowText(NostrelText(m_bPathMode ? IDS_PATH_TITLE : IDS_TRACE_TITLE));
    int w = ::GetSystemMetrics(SM_CXSCREEN) / 1024;
    if (w < 1) w = 1;
    m_list.InsertColumn(0, NostrelText(m_bPathMode ? IDS_PATH_HEAD_NAME : IDS_TRACE_HEAD_NAME), LVCFMT_LEFT, 350 * w);
    int col = 1;
    if (heat)
      m_list.InsertColumn(col++, NostrelText(m_bPathMode ? IDS_PATH_HEAD_LINE : IDS_TRACE_HEAD_LINE), LVCFMT_LEFT,
                          150 * w);
    m_list.InsertColumn(col, NostrelText(IDS_PATH_HEAD_CRITERION), LVCFMT_LEFT, 250 * w);
    // The names of the weight criteria.
    QueryRows rows;
    if (!m_pNetDb || !ReadRows(m_pNetDb, "SELECT CODSCLAS, NAME FROM codtech WHERE CODCLAS=106 ORDER BY CODSCLAS", rows))
      return FALSE;
    std::map<long, CString> criteria;
    for (auto& r : rows) criteria[AsLong(r[0])] = r[1];
    // The person's paths; each row's data is its place in m_rows (number and line kept whole).
    CString table;
    GetPathTableName(table, true, m_nSystem, m_nRegime, m_bPathMode);
    CString sql = CString("SELECT NUMPATH, NAMEPATH, MODEPATH") + (heat ? ", flagb" : "") + " FROM " + table;
    if (m_nPerson != -1) sql += " WHERE PERSON=" + Num(m_nPerson);
    if (ReadRows(m_pNetDb, sql + " ORDER BY NUMPATH", rows)) {
      for (auto& r : rows) {
        if (r[2].IsEmpty()) continue;
        int item = m_list.InsertItem(m_list.GetItemCount(), r[1]);
        m_list.SetItemData(item, DWORD_PTR(m_rows.size()));
        int line = heat ? int(AsLong(r[3])) : 0;
        m_rows.push_back({AsLong(r[0]), line});
        int c = 1;
        if (heat) m_list.SetItemText(item, c++, NostrelText(line == 1 ? IDS_PATH_LINE_SUPPLY : IDS_PATH_LINE_RETURN));
        auto it = criteria.find(AsLong(r[2]));
        if (it != criteria.end()) m_list.SetItemText(item, c, it->second);
      }
      if (m_list.GetItemCount() > 0) m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (m_bPathMode) {
      // Network bases that are children of the current base, when their data source exists; the
      // comparison is offered only when one is left (else OK would end with no graph at all).
      if (m_pMainDb && ReadRows(m_pMainDb,
                                "SELECT NUMREG, NAMREG, PATH FROM nregion WHERE [TYPBASE]=3 AND [PARENT]=" +
                                    Num(m_nBase) + " AND [GRUPREG]=4 ORDER BY NUMREG",
                                rows)) {
        for (auto& r : rows)
          if (TestSource(r[2], false, nullptr)) m_bases.SetItemData(m_bases.AddString(r[1]), DWORD_PTR(AsLong(r[0])));
        m_bases.SetCurSel(0);
      }
      bool any = m_bases.GetCount() > 0;
      m_compare.EnableWindow(any);
      if (!any) m_compare.SetCheck(0);
      m_bases.EnableWindow(FALSE);
      m_basesLabel.EnableWindow(FALSE);
    } else {
      m_compare.ShowWindow(SW_HIDE);
      m_bases.ShowWindow(SW_HIDE);
      m_basesLabel.ShowWindow(SW_HIDE);
      // The list takes the room below, with equal right and bottom margins in its frame.
      CRect list, frame;
      m_list.GetWindowRect(&list);
      m_frame.GetWindowRect(&frame);
      ScreenToClient(&list);
      ScreenToClient(&frame);
      list.bottom = frame.bottom - (frame.right - list.right);
      m_list.MoveWindow(&list);
    }
    return TRUE;
  }

  void OnCompare() {
    m_bCompare = m_compare.GetCheck() == 1;
    m_bases.EnableWindow(m_bCompare);
    m_basesLabel.EnableWindow(m_bCompare);
  }

  void OnOK() override {
    int sel = m_list.GetNextItem(-1, LVNI_SELECTED);
    size_t data = sel >= 0 ? size_t(m_list.GetItemData(sel)) : size_t(-1);
    if (data >= m_rows.size()) {
      AfxMessageBox(NostrelText(IDS_PATH_CHOOSE_NONE), MB_OK);
      return;
    }
    m_nNumPath = m_rows[data].first;
    m_nLine = m_rows[data].second;
    m_strPath = m_list.GetItemText(sel, 0);
    int base = m_bases.GetCurSel();
    m_nNumReg = base >= 0 ? long(m_bases.GetItemData(base)) : -1;
    if (base >= 0) m_bases.GetLBText(base, m_strRegion);
    CDialog::OnOK();
  }
  DECLARE_MESSAGE_MAP()

 private:
  CDatabNet* m_pMainDb;
  CDatabNet* m_pNetDb;
  int m_nBase, m_nSystem, m_nRegime;
  long m_nPerson;
  bool m_bPathMode;
  std::vector<std::pair<long, int>> m_rows;
  CListCtrl m_list;
  CComboBox m_bases;
  CStatic m_basesLabel, m_frame, m_text;
  CButton m_compare;
};

BEGIN_MESSAGE_MAP(CDPiezomChoose, CDialog)
ON_BN_CLICKED(IDC_PZ_COMPARE, OnCompare)
END_MESSAGE_MAP()

}  // namespace

extern "C" int PiezomGetAndRun(CDatabNet* mainDb, CDatabNet* netDb, bool pathMode, int system, int regime, long person,
                               int baseNum, long* numPath, int* compPath, CString* pathName, int* line, CDatabNet* compDb,
                               CString* compName) {
  CDPiezomChoose dlg(mainDb, netDb, pathMode, baseNum, system, regime, person, nullptr);
  if (dlg.DoModal() != IDOK) return 0;
  if (numPath) *numPath = dlg.m_nNumPath;
  if (pathName) *pathName = dlg.m_strPath;
  if (line) *line = dlg.m_nLine;
  if (!dlg.m_bCompare) return 1;
  if (compName) *compName = dlg.m_strRegion;
  QueryRows rows;
  if (!mainDb || !ReadRows(mainDb, "SELECT PATH FROM nregion WHERE [NUMREG]=" + Num(dlg.m_nNumReg), rows) ||
      rows.empty())
    return -1;
  CString path = rows[0][0];
  if (!compDb || compDb->OpenNet(path, 0) != 1) {
    AfxMessageBox(NostrelText(IDS_PATH_COMPARE_OPEN, path.GetString()), MB_OK);
    return 1;
  }
  // The copy takes another number there when a path of that base holds the path's own; the other
  // line's copy finds the first line's by its name row and joins it.
  long copy = -1;
  int copied = MakeCorrespPath(system, 1, regime, dlg.m_nNumPath, person, dlg.m_nLine, dlg.m_nLine, netDb, compDb, &copy);
  if (copied == 0 && IsSystemHeat(system))
    copied = MakeCorrespPath(system, 1, regime, dlg.m_nNumPath, person, 3 - dlg.m_nLine, dlg.m_nLine, netDb, compDb);
  if (compPath) *compPath = int(copy);
  // A copy that did not reach the comparison base is told, and the graph is drawn without the
  // comparison (it would show whatever that base held).
  if (copied != 0 || copy < 0) {
    AfxMessageBox(NostrelText(IDS_PATH_COMPARE_NOT_COPIED, path.GetString()), MB_OK);
    return 1;
  }
  return 2;
}
