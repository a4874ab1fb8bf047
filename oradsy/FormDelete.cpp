// Deleting a network object from its passport form (form mode 2): the question, the cascade
// deletion of the object's rows and their dependent rows in one transaction on the network base,
// and the addresses of the deleted rows: in that transaction where the driver joins the address
// base's tables into it (one commit over both files), otherwise taken only after it is committed.
#include <cstdlib>
#include <vector>

#include "ServiceQueries.h"

#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/DynDel.h"

namespace {

CString StringRc(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

}  // namespace

// ---- Deletion

void CInpPaspDlg::FreeAdrDel() {
  for (INT_PTR i = 0; i < m_apAdrDel.GetSize(); ++i) delete m_apAdrDel[i];
  m_apAdrDel.RemoveAll();
}

void CInpPaspDlg::DeleteDialogue() {
  m_nNumReg = GetCurBaseNum();
  if (!LoadFormInp() || !LoadFormDescr() || !FormKeyList() || !LoadFormLevel()) {
    m_bFormFail = 1;
    return;
  }
  TakeConsumerKeying();
  // The keys the creator passed select the object's row.
  for (int i = 0; i < m_nKeys; ++i) SetKeyVal(m_sTabl, m_asKeyField[i], m_asKeyVal[i]);
  if (!FormKeyTabl(m_sTabl)) return;
  if (!m_bUseFilter) {
    AfxMessageBox(StringRc(IDS_OR_DEL_NO_FILTER), MB_ICONSTOP);
    return;
  }
  const CString rowFilter = FormFilterTabl(m_sTabl);
  m_sMess2 = m_sObjName + " " + StringRc(m_nTypInp == 4 ? IDS_OR_DEL_EQUIP : IDS_OR_DEL_OBJECT);
  if (m_nTypInp != 4 && m_nBackLevel) m_sMess2 += ". " + m_sNamForm;
  m_sMess2 += " " + (m_sHeadLine.IsEmpty() || m_nKeyConsum != 2 ? m_sCaption : m_sHeadLine);
  if (m_nTypInp == 2 && m_nPart == 2) {
    CString side;
    if (m_nSystem == 1)
      side = StringRc(m_nSymSite == 1 ? IDS_OR_SITE_BOTH
                                      : (m_asKeyIn[1] == "1" ? IDS_OR_SITE_SUPPLY : IDS_OR_SITE_RETURN));
    else if (m_nSystem == 5 || m_nSystem == 9) {
      if (m_nSymSite == 1)
        side = StringRc(IDS_OR_SIDES_ALL);
      else
        side.Format(StringRc(IDS_OR_SIDE_N), std::atoi(m_asKeyIn[1]));
    }
    if (!side.IsEmpty()) m_sMess2 += " - " + side;
  }
  m_sMess2 += " ";
  if (m_nTypInp == 3) m_sMess2 += m_sObjNodeText;
  if (m_nLevelTexts) m_sMess2 += m_sNamFormLin + ".";
  m_sMess2 += " " + rowFilter;
  if (AfxMessageBox(m_sMess2, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_sMess2 = StringRc(IDS_OR_DEL_FAILED);
  if (m_nTypInp == 3 && m_nLevel == 1) {
    // A node keeps its row: only its input mark goes.
    if (!ResetInputFlag(m_sTabl, rowFilter)) AfxMessageBox(m_sMess2, MB_ICONSTOP);
    return;
  }
  if (!DelObject(m_sTabl)) {
    CString result;
    result.Format(StringRc(IDS_OR_DEL_RESULT), m_nDelResult);
    AfxMessageBox(m_sMess2 + result, MB_ICONSTOP);
  }
}

int CInpPaspDlg::DelObject(CString table) {
  m_sTablOpen.Empty();
  FreeQuery();
  FreeAdrDel();
  // The recalculation after the deletion needs the regulator's values and its site's edges as
  // they were: read before the rows go; nothing is deleted when they cannot be read.
  if (m_nVospra && !OpenRegulSite(table)) return FALSE;
  if (!m_pDBNet || !m_pDBNet->BeginTrans()) {
    if (m_pDBNet) oradsy::RollbackQuietly(m_pDBNet);
    return FALSE;
  }
  // Where the driver joins the address base's tables into this transaction (files), the addresses
  // of the town-names base go in it, written on this connection before its one commit: a process
  // that dies in between leaves neither the object without its address rows nor the other way round,
  // and an address that cannot be removed keeps the object. Otherwise (a server) they are taken
  // after the commit, as before.
  CDatabNet* const begun = m_pDBNet;
  const bool joined = m_pDBNames && oradsy::JoinAddressTables(begun, m_pDBNames);
  // A commit the base refuses is a failed deletion like any other: rolled back, nothing thrown.
  // A source's own equipment-state row goes with it, in the same transaction.
  bool ok = DelObjTabl(table) && ChngSourceCalc(table);
  std::vector<bool> taken(size_t(m_apAdrDel.GetSize()), false);
  // The cascade may have run on another base of the form (m_bOtherBase): its commit then is not the
  // joined one, and the addresses wait for it.
  for (INT_PTR i = 0; ok && joined && m_pDBNet == begun && i < m_apAdrDel.GetSize(); ++i) {
    CAdrObj* address = m_apAdrDel[i];
    // An address that could not be read is left, as after a commit (its removal refuses).
    if (address->m_nNumArea < 0 || address->AddressBase() != m_pDBNames) continue;
    address->m_pDBJoined = begun;
    ok = address->DelAddress();
    address->m_pDBJoined = nullptr;
    taken[size_t(i)] = true;
  }
  if (!ok || !oradsy::CommitQuietly(m_pDBNet)) {
    oradsy::RollbackQuietly(m_pDBNet);
    if (begun != m_pDBNet) oradsy::RollbackQuietly(begun);
    m_pDBNet = GetCurDB(4) ? GetCurDB(4) : m_pDBNet;
    FreeAdrDel();
    return FALSE;
  }
  // The rows are gone for good: now the addresses not yet taken (the form does not look at the
  // answer).
  for (INT_PTR i = 0; i < m_apAdrDel.GetSize(); ++i)
    if (!taken[size_t(i)]) m_apAdrDel[i]->DelAddress();
  FreeAdrDel();
  if (m_bOrder) m_bOrderStop = 1;
  return TRUE;
}

bool CInpPaspDlg::CountSiteSides(CString table, int sides) {
  CTableKey* key = FindTablKey(table);
  if (!key) return false;
  for (int k = 0; k < sides && k < 20; ++k) {
    CString filter;
    for (int j = 0; j < key->m_nKey; ++j) {
      if (key->m_asKeyVal[j].IsEmpty()) continue;
      CString v = key->m_asKeyVal[j];
      if (key->m_asKeyField[j] == m_sSideField) {
        if (m_nSystem == 1) {
          v = k == 0 ? CString("1") : CString("2");
        } else {
          v.Format("%d", m_abNodExtSide[k]);
        }
      } else if (key->m_asKeyField[j] != "NBRANCH") {
        continue;
      }
      if (!filter.IsEmpty()) filter += " AND ";
      char* end = nullptr;
      const long n = std::strtol(v, &end, 10);
      if (*end) return false;
      CString num;
      num.Format("%ld", n);
      filter += key->m_asKeyField[j] + "=" + num;
    }
    oradsy::Rows rows;
    if (filter.IsEmpty() ||
        !oradsy::ReadRows(m_pDBNet, "SELECT COUNT(*) FROM " + table + " WHERE " + filter, 1, rows))
      return false;
    m_anSiteKey[k] = rows.empty() ? 0 : std::atoi(rows[0][0]);
  }
  return true;
}

int CInpPaspDlg::DelObjTabl(CString table) {
  table.MakeUpper();
  CTableKey* key = FindTablKey(table);
  if (!key) return FALSE;
  // A branch site with a site symbol is deleted on every side of the branch.
  int sides = 1;
  if (m_nTypInp == 2 && m_nPart == 2 && m_nSymSite && table == "SITE") {
    if (m_nSystem == 1) sides = 2;
    if (m_nSystem == 5 || m_nSystem == 9) sides = m_nNodeSides;
  }
  if (sides > 20) return FALSE;
  if (sides > 1 && !CountSiteSides(table, sides)) return FALSE;
  bool deleted = false;
  for (int k = 0; k < sides; ++k) {
    CArray<CString, CString> fields, values;
    fields.SetSize(0, 5);
    values.SetSize(0, 5);
    CString names[kMaxKeys], vals[kMaxKeys];
    BYTE kinds[kMaxKeys] = {};
    for (int j = 0; j < key->m_nKey; ++j) {
      CString v = key->m_asKeyVal[j];
      if (v.IsEmpty()) continue;
      const CString& field = key->m_asKeyField[j];
      if (m_nSystem == 1 && sides > 1 && field == "TFB") {
        if (k == 0)
          m_sTfb = v;
        else if (v == "1")
          v = "2";
        else if (v == "2")
          v = "1";
      }
      if ((m_nSystem == 5 || m_nSystem == 9) && m_nTypInp == 2 && m_nPart == 2 && field == "NLINE") {
        if (m_nSymSite)
          v.Format("%d", sides > 1 ? m_abNodExtSide[k] : m_nNodExtSide);
        else
          v = m_asKeyIn[1];
      }
      kinds[fields.GetSize()] = GetFieldKind(table, field);
      names[fields.GetSize()] = field;
      vals[fields.GetSize()] = v;
      fields.Add(field);
      values.Add(v);
    }
    if (fields.GetSize() == 0) return FALSE;
    if (sides > 1) {
      if (m_anSiteKey[k] < 0) return FALSE;
      if (m_anSiteKey[k] == 0) continue;
    }
    if (m_bOtherBase && m_nDbSlotForm != 4) {
      CDatabNet* other = GetCurDB(m_nDbSlotForm);
      m_pDBNet = other && other->isTable(table) != -1 ? other : GetCurDB(4);
    }
    auto* address =
        new CAdrObj(m_pDBNet, m_pDBNames, table, static_cast<int>(fields.GetSize()), names, vals, kinds);
    // The relations of the region's meta description lead the cascade; it runs on the region's
    // connection, the one this transaction is open on.
    REGION* region = m_pDBNet == GetCurDB(4) ? GetCurReg(4) : GetCurReg(m_nDbSlotForm);
    DynDel del(true, region ? static_cast<int>(region->NUMREG) : GetCurBaseNum(), table, &fields);
    m_nDelResult = del.DelNest(&values, 0);
    if (m_nDelResult == 6 && sides > 1) {
      delete address;
      continue;
    }
    if (m_nDelResult != 0) {
      delete address;
      return FALSE;
    }
    m_apAdrDel.Add(address);
    deleted = true;
    if (GetCurDB(4)) m_pDBNet = GetCurDB(4);
    m_bOtherBase = 0;
  }
  if (sides > 1 && !deleted) {
    m_nDelResult = 6;  // no side had a row
    return FALSE;
  }
  return TRUE;
}
