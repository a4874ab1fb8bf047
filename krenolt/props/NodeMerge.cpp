// The node page's deletion of its node, and the merge of the node's two branches into one. The
// network, graphics and archive bases change in one transaction that a failed step rolls back; the
// map and the calculation graph follow only after it committed.
#include <algorithm>
#include <set>
#include <vector>

#include "../res/edit.h"
#include "../res/links.h"
#include "core/MessageBox.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditHydro.h"
#include "krenolt/EditSql.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinkRecordsets.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/NetDelete.h"
#include "krenolt/NodePage.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/PassportCommands.h"
#include "krenolt/ScrTool.h"
#include "krenolt/Settings.h"
#include "oradsy/Services.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/StringRc.h"
#include "tolvar/SysPred.h"
#include "ui/CWinApp.h"

namespace {

// The passport length of a branch (its pipe sections), or dflt when it has none or cannot be read.
double PassportLengthOr(CDatabNet* db, long branch, double dflt) {
  double len = 0;
  return db && BranchPassportLength(db, branch, len) && len > 0 ? len : dflt;
}

// The address areas a node takes with it, read while its rows are there: a consumer node's
// consumers (setting CONSNUMAR) or its well (settings WELL and WELLAREA); table stays empty when the
// node keeps none. False when the rows cannot be read.
bool NodeAddressAreas(CParNode& page, long node, CString& table, std::vector<long>& areas) {
  table.Empty();
  areas.clear();
  BYTE topo = 0, codtech = 0;
  if (!page.IsSpecialNodeType(node, topo, codtech)) return true;
  bool on = false;
  if (topo == 2) {
    GetKeyValue(-1, "", "WELL", false, on);
    if (on) GetKeyValue(-1, "", "WELLAREA", false, on);
    table = "WELL";
  } else if (topo == 5) {
    GetKeyValue(-1, "", "CONSNUMAR", false, on);
    table = "CONSUMER";
  }
  if (!on) {
    table.Empty();
    return true;
  }
  CDatabNet* db = GetCurDB(4);
  if (!db || db->isTable(table) < 0) {
    table.Empty();
    return true;
  }
  std::vector<std::vector<CString>> rows;
  if (!ReadTextRows(db, "SELECT NUMAREA FROM " + table + " WHERE NUMNODE = " + NumText(node), 1, rows))
    return false;
  for (const auto& r : rows)
    if (atol(r[0]) > 0) areas.push_back(atol(r[0]));
  return true;
}

// Each of those addresses loses one use (an area without uses goes); after the network's commit,
// as the passport's deletion does. False when one could not be taken.
bool DropNodeAddresses(const CString& table, const std::vector<long>& areas) {
  if (areas.empty()) return true;
  SetToolHintId(24332, true, 0);
  bool ok = true;
  for (long area : areas)
    if (!PassportLink().delAddress || !PassportLink().delAddress(area, GetCurBaseNum(), table)) ok = false;
  return ok;
}

}  // namespace

bool CParNode::DeleteNodeRecords(bool silent) {
  CDatabNet* db = GetCurDB(4);
  if (!db) return false;
  const long N = m_nObjNum;
  m_deleteFar.clear();
  m_deleteFarEdges.clear();
  if (!silent) {
    std::set<long> far;
    CReBranch br;
    br.SetNodeFilter(N);
    if (sOpen(&br, 1) != 1) return false;
    for (; !br.IsEOF(); br.MoveNext()) far.insert(br.m_NUMNODE == N ? br.m_ANUMNODE : br.m_NUMNODE);
    br.Close();
    m_deleteFar.assign(far.begin(), far.end());
  }
  // The far nodes' inner structures go before their branch ends are renumbered: an inner edge
  // names the branch end it starts from by its number. A structure that cannot go stops the
  // deletion (a renumbered end would carry another branch's edges).
  bool structures = false;
  for (long f : m_deleteFar) {
    std::vector<long> edges;
    if (!NodeEdges(f, edges)) return false;
    if (edges.empty()) continue;
    if (!structures) {
      SetToolHintId(24333, true, 0);
      structures = true;
      if (!ModuleLinks().LoadPelkad()) {
        AfxMessageBoxFE(IDS_DEL_STRUCTURE_FAILED, -1, f);
        return false;
      }
    }
    // The edges stay on the map until the deletion commits.
    if (DeleteNodeStructure(nullptr, f, false) != 0) return false;
    m_deleteFarEdges.insert(m_deleteFarEdges.end(), edges.begin(), edges.end());
  }
  SetToolHintId(24334, true, 0);
  if (!DeleteNetObject(2, N, nullptr)) return false;
  for (long f : m_deleteFar)
    if (!RenumNodext(MapEnv().system, f, nullptr)) return false;
  SetToolHint(CString(), true, 0);
  return true;
}

void CParNode::RemoveNodeObjects(const std::vector<long>& branches, const std::vector<long>& edges,
                                 bool first) {
  if (!m_pDoc) return;
  CKrenoltDoc* doc = m_pDoc;
  const int base = GetCurBaseNum();
  std::vector<std::pair<int, long>> objects = {{VID_NODE, m_nObjNum}};
  const int label = GetNameNumByParent(VID_NODE, m_nObjNum, BYTE(m_nLevel < 0 ? 0 : m_nLevel));
  if (label >= 0) objects.emplace_back(VID_NODENAME, label);
  for (long b : branches) objects.emplace_back(VID_BRANCH, b);
  for (long e : edges) objects.emplace_back(VID_EDGE, e);
  for (auto [kind, num] : objects) {
    POSITION pos = nullptr;
    while (CScrObj* o = doc->FindScrObj(base, kind, int(num), &pos)) {
      if (m_pView) m_pView->DeselectObj(o);
      if (POSITION l = doc->m_LinkedList.Find(o)) doc->m_LinkedList.RemoveAt(l);
      doc->RemoveScrObjAt(pos, m_pView);
      doc->LogChange(o, first, 4, false);
      first = false;
      pos = nullptr;
    }
  }
  doc->FlushGraphChanges();
  if (m_pView) m_pView->InvalidateView(TRUE);
}

bool CParNode::DeleteNode(bool silent) {
  if (m_nMode == 1) return false;
  if (!silent && AfxMessageBox(33090, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return false;
  // A deletion that cannot run as one operation is not begun.
  NetEditTransaction transaction;
  if (!transaction.Begin(7)) return false;
  CWaitCursor wait;
  if (m_hWnd) EnableWindow(FALSE);
  // What leaves the map with the node: its branches' lines and its inner edges.
  std::vector<long> branches, edges;
  {
    CReBranch br;
    br.SetNodeFilter(m_nObjNum);
    if (sOpen(&br, 1) == 1)
      for (; !br.IsEOF(); br.MoveNext()) branches.push_back(br.m_NBRANCH);
  }
  CString addrTable;
  std::vector<long> areas;
  bool ok = NodeEdges(m_nObjNum, edges) && NodeAddressAreas(*this, m_nObjNum, addrTable, areas) &&
            DeleteNodeRecords(silent);
  ok = ok && transaction.Commit();
  if (ok) {
    DropNodeAddresses(addrTable, areas);
    RemoveEdgeObjects(m_pView, m_deleteFarEdges);
    RemoveNodeObjects(branches, edges, true);
    if (EditEnv().VOSPRA && BindHydraulics()) {
      for (long f : m_deleteFar) RunVospraNode(f);
      ResetCalcComponents();
    }
  }
  SetToolHint(CString(), true, 0);
  if (m_hWnd) EnableWindow(TRUE);
  if (CPropertySheet* sheet = GetSheet(); sheet && sheet->m_hWnd) sheet->EndDialog(2);
  return ok;
}

void CParNode::OnDeleteNode() {
  DeleteNode(false);
}

bool CParNode::CanMergeBranches() {
  m_mergeFar1 = m_mergeFar2 = m_mergeBranch1 = m_mergeBranch2 = -1;
  m_mergeEnds1 = m_mergeStarts2 = 1;
  m_mergeFlagb1 = m_mergeFlagb2 = -1;
  m_mergeLine1 = m_mergeLine2 = nullptr;
  const long N = m_nObjNum;
  std::vector<long> lines1, lines2;
  {
    CReNodeExt ext(GetCurDB(4));
    ext.m_strFilter.Format("NUMNODE=%ld", N);
    ext.m_strSort = "NBRANCH";
    if (sOpen(&ext, 1) != 1) return false;
    for (; !ext.IsEOF(); ext.MoveNext()) {
      const long b = ext.m_NBRANCH;
      if (m_mergeBranch1 == -1 || b == m_mergeBranch1) {
        m_mergeBranch1 = b;
        lines1.push_back(ext.m_NLINE);
      } else if (m_mergeBranch2 == -1 || b == m_mergeBranch2) {
        m_mergeBranch2 = b;
        lines2.push_back(ext.m_NLINE);
      } else {
        return false;  // a third branch
      }
    }
  }
  if (m_mergeBranch1 == -1 || m_mergeBranch2 == -1) return false;
  const bool heat = MapEnv().system == 1;
  {
    CReBranch b1(m_mergeBranch1);
    if (sOpen(&b1, 1) != 1 || b1.IsEOF()) return false;
    m_mergeEnds1 = b1.m_NUMNODE == N ? 0 : 1;
    m_mergeFar1 = b1.m_NUMNODE == N ? b1.m_ANUMNODE : b1.m_NUMNODE;
    if (heat) m_mergeFlagb1 = b1.m_FLAGB;
  }
  {
    CReBranch b2(m_mergeBranch2);
    if (sOpen(&b2, 1) != 1 || b2.IsEOF()) return false;
    m_mergeStarts2 = b2.m_NUMNODE == N ? 1 : 0;
    m_mergeFar2 = b2.m_NUMNODE == N ? b2.m_ANUMNODE : b2.m_NUMNODE;
    if (heat) m_mergeFlagb2 = b2.m_FLAGB;
  }
  if (m_mergeFar1 == m_mergeFar2 || m_mergeFlagb1 != m_mergeFlagb2 || lines1.size() != lines2.size())
    return false;
  // In a system of several lines a branch continues only line by line.
  if (IsSystemMultiline(MapEnv().system))
    for (long l : lines1)
      if (std::find(lines2.begin(), lines2.end(), l) == lines2.end()) return false;
  if (!m_pDoc || !IsBranchScr(m_mergeBranch1) || !IsBranchScr(m_mergeBranch2)) return false;
  m_mergeLine1 = m_pDoc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m_mergeBranch1));
  m_mergeLine2 = m_pDoc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m_mergeBranch2));
  return m_mergeLine1 && m_mergeLine2;
}

bool CParNode::MergeBranches(long keep) {
  CDatabNet* db = GetCurDB(4);
  if (!db) return false;
  // The passport lengths of both branches as they were: a damage record's distance is measured in
  // its own branch's.
  m_mergeD1 = PassportLengthOr(db, m_mergeBranch1, m_mergeL1);
  m_mergeD2 = PassportLengthOr(db, m_mergeBranch2, m_mergeL2);
  // The passport library joins the sites, each row stretched to the joined length by itself.
  if (keep > 0 && !::CorrJoinSite(m_mergeBranch1, m_mergeBranch2, keep)) return false;
  // The damage records, in the merged branch's passport length as the join left it.
  if (EditEnv().arcBreak && MergeDamageRecords() == -1) return false;
  int count = 0, between = 0, maxParal = 0;
  CString filter;
  if (!GetNPARAL(m_mergeFar1, m_mergeFar2, count, between, maxParal, filter)) return false;
  m_nParallel = between;
  m_nMaxParallel = maxParal;
  // The first branch's row, read when the page opened, may have gone since: an update that finds
  // no row has merged nothing.
  long changed = 0;
  if (ExecNumbers(db,
                  m_mergeEnds1 ? "UPDATE branch SET ANUMNODE = ?, NPARAL = ? WHERE NBRANCH = ?"
                               : "UPDATE branch SET NUMNODE = ?, NPARAL = ? WHERE NBRANCH = ?",
                  {m_mergeFar2, long(maxParal + 1), m_mergeBranch1}, &changed) != 1)
    return false;
  if (changed < 1) {
    AfxMessageBoxFE(24335, int(m_mergeBranch1));
    return false;
  }
  return ExecNumbers(db, "UPDATE nodext SET NBRANCH = ? WHERE NBRANCH = ? AND NUMNODE = ?",
                     {m_mergeBranch1, m_mergeBranch2, m_mergeFar2}) == 1;
}

void CParNode::MergeLinesOnMap() {
  if (!m_pDoc || !m_mergeLine1 || !m_mergeLine2) return;
  CKrenoltDoc* doc = m_pDoc;
  CScrObj* a = m_mergeLine1;
  CScrObj* b = m_mergeLine2;
  doc->LogChange(a, true, 1, true);
  std::vector<CPoint> pa, pb, joined;
  for (int i = 0; i < a->GetPointCount(); ++i) pa.push_back(a->m_XY[i]);
  for (int i = 0; i < b->GetPointCount(); ++i) pb.push_back(b->m_XY[i]);
  if (m_mergeEnds1) {
    // far1 -> node -> far2
    if (!m_mergeStarts2) std::reverse(pb.begin(), pb.end());
    joined = pa;
    joined.insert(joined.end(), pb.begin(), pb.end());
  } else {
    // far2 -> node -> far1
    if (m_mergeStarts2) std::reverse(pb.begin(), pb.end());
    joined = pb;
    joined.insert(joined.end(), pa.begin(), pa.end());
  }
  a->SetNumPoint(int(joined.size()));
  for (size_t i = 0; i < joined.size(); ++i) a->m_XY[int(i)] = joined[i];
  a->SetPosition(m_pView);
  doc->MoveToIndexExtra(a);
}

int CParNode::MergeDamageRecords() {
  const double L1 = m_mergeL1, L2 = m_mergeL2;
  if (L1 < 0.1 && L2 < 0.1) return -2;
  CDatabNet* net = GetCurDB(4);
  CDatabNet* arch = GetCurDB(15);
  if (!net || !arch || arch->isTable("brk_bran") < 0) return 0;
  // Inside the merge's edit the records are read and written on the connection it runs them on.
  CDatabNet* const run = EditBase(arch);
  const double D1 = m_mergeD1, D2 = m_mergeD2;
  if (D1 < 0.1 && D2 < 0.1) return -2;
  // Map distances become distances in the merged branch's passport length: that of the sections it
  // keeps (stretched by the join to both lines), both branches' lengths when it keeps none.
  double P = 0;
  if (!BranchPassportLength(net, m_mergeBranch1, P)) return -1;
  const double R = (P > 0 ? P : D1 + D2) / (L1 + L2);
  CString sql;
  sql.Format(
      "SELECT [brk_bran].[IDDAMAGE], [brk_bran].[NBRANCH], [brk_site].[RASTBR] FROM [brk_bran] INNER JOIN "
      "[brk_site] ON [brk_bran].[IDDAMAGE] = [brk_site].[IDDAMAGE] WHERE [brk_bran].[NBRANCH] = %ld OR "
      "[brk_bran].[NBRANCH] = %ld",
      m_mergeBranch1, m_mergeBranch2);
  std::vector<std::vector<CString>> rows;
  if (!ReadTextRows(run, sql, 3, rows)) return -1;
  if (rows.empty()) return 0;
  const bool own = run->CanTransact() && !run->IsInTransaction();
  if (own && !run->BeginTrans()) return -1;
  for (const auto& row : rows) {
    const long id = atol(row[0]), br = atol(row[1]);
    const double D = atof(row[2]);
    // Map distance along the merged line from its start: far1 -> node -> far2 when the first
    // branch ended at the node, far2 -> node -> far1 when it started there. A record's distance
    // runs from the start of its own branch.
    double x;
    if (br == m_mergeBranch1) {
      const double own1 = D1 > 0 ? L1 / D1 * D : 0;
      x = m_mergeEnds1 ? own1 : L2 + own1;
    } else {
      const double own2 = D2 > 0 ? L2 / D2 * D : 0;
      // From the node along the second line.
      const double fromNode = m_mergeStarts2 ? own2 : L2 - own2;
      x = m_mergeEnds1 ? L1 + fromNode : L2 - fromNode;
      if (ExecNumbers(run, "UPDATE [brk_bran] SET [NBRANCH]=? WHERE [IDDAMAGE]=?", {m_mergeBranch1, id}) !=
          1) {
        if (own) run->Rollback();
        return -1;
      }
    }
    CString upd;
    upd.Format("UPDATE [brk_site] SET [RASTBR]=%.10g WHERE [IDDAMAGE]=%ld", x * R, id);
    if (run->ExecuteSQLNet(upd) != 1) {
      if (own) run->Rollback();
      return -1;
    }
  }
  if (own && !run->CommitTrans()) return -1;
  return 1;
}

void CParNode::OnMergeBranches() {
  if (AfxMessageBox(33093, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  if (EditEnv().VOSPRA) BindHydraulics();
  CDatabNet* db = GetCurDB(4);
  if (!db || !m_mergeLine1 || !m_mergeLine2) return;
  // A merge that ran or failed ends the node's sheet.
  auto endSheet = [this] {
    SetToolHint(CString(), true, 0);
    if (CPropertySheet* sheet = GetSheet(); sheet && sheet->m_hWnd) sheet->EndDialog(2);
  };
  // Whose pipe sections the merged branch keeps.
  long keep = -1;
  if (db->isTable("site") >= 0) {
    // A branch whose sections cannot be read is not taken as one without: the second branch's
    // sections would go with the node.
    const int site1 = HasSiteRecords(db, m_mergeBranch1), site2 = HasSiteRecords(db, m_mergeBranch2);
    if (site1 < 0 || site2 < 0) {
      AfxMessageBoxFE(IDS_MERGE_SITES_UNREAD, int(site1 < 0 ? m_mergeBranch1 : m_mergeBranch2));
      endSheet();
      return;
    }
    const bool has1 = site1 == 1, has2 = site2 == 1;
    if (has1 && has2) {
      const int choice = ChooseKeptPassport(this, m_mergeBranch1, m_mergeBranch2);
      if (choice < 0) return;
      keep = choice == 0 ? m_mergeBranch1 : m_mergeBranch2;
    } else if (has1 || has2) {
      keep = has1 ? m_mergeBranch1 : m_mergeBranch2;
    }
  }
  m_mergeL1 = MapLengthMetres(m_mergeLine1);
  m_mergeL2 = MapLengthMetres(m_mergeLine2);
  const long second = m_mergeBranch2;
  std::vector<long> edges;
  CString addrTable;
  std::vector<long> areas;
  bool ok;
  {
    // The merge and the node's deletion are one operation of the network and archive bases.
    NetEditTransaction transaction;
    if (!transaction.Begin(8)) return;
    CWaitCursor wait;
    ok = NodeEdges(m_nObjNum, edges) && NodeAddressAreas(*this, m_nObjNum, addrTable, areas) &&
         MergeBranches(keep) && DeleteNodeRecords(true) && transaction.Commit();
  }
  if (ok) {
    DropNodeAddresses(addrTable, areas);
    // After the commit: the merged line, then the second line, the node and its objects leave the
    // map, as one operation of the screen tables.
    MergeLinesOnMap();
    RemoveNodeObjects({second}, edges, false);
    m_mergeLine2 = nullptr;
    if (EditEnv().VOSPRA && BindHydraulics()) {
      RunVospraBranch(m_mergeBranch1);
      ResetCalcComponents();
    }
  }
  endSheet();
}

// ---- the choice of the kept pipe sections

CDSelPasp::CDSelPasp(CWnd* parent, long branch1, long branch2)
    : CDialog(IDD_SEL_PASSPORT, parent), m_branch1(branch1), m_branch2(branch2) {}

BOOL CDSelPasp::OnInitDialog() {
  CDialog::OnInitDialog();
  CDatabNet* db = GetCurDB(4);
  const std::pair<int, long> buttons[] = {{IDC_SEL_PASSPORT_1, m_branch1}, {IDC_SEL_PASSPORT_2, m_branch2}};
  for (auto [id, branch] : buttons) {
    CString name, length;
    GetBranchName(branch, name);
    const double len = PassportLengthOr(db, branch, -1);
    if (len >= 0) {
      CString number;
      number.Format("%.1f", len);
      AfxFormatString1(length, IDS_SITE_LENGTH, number);
    }
    SetDlgItemText(id, name + "\n\n" + length);
  }
  return TRUE;
}

void CDSelPasp::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_SEL_PASSPORT_1, m_choice);
}

int ChooseKeptPassport(CWnd* page, long branch1, long branch2) {
  CDSelPasp dlg(page, branch1, branch2);
  if (g_pfnEditDialogRuns) g_pfnEditDialogRuns(&dlg);
  return dlg.DoModal() == IDOK ? dlg.GetChoice() : -1;
}
