// Classifier values for lists and the name masks of a base.
#include "ostevan/MetaName.h"

#include "db/CDBException.h"
#include "jentrup/TypeTables.h"
#include "ui/Controls.h"

// Reads the values of one classifier class from [MetaGlobNam] and hands them out as arrays, list
// box entries or a single text. The ReadClass variants and ReadClassOne all go through
// ForEachValue, which filters, opens, walks and closes the set, so one object can serve several
// reads in turn. The current row lies in the bound members, which the callbacks read directly.
// GetAllMasks stands apart and loads the masks through a recordset of its own.
CMetaName::CMetaName(CDatabNet* db) : CRecordNet(db, "MetaGlobNam"), m_ClassID(0), m_ClassValueID(0) {
  m_nFields = 3;
  m_nDefaultType = snapshot;
}

CMetaName::~CMetaName() {}

CString CMetaName::GetDefaultConnect() { return m_pDatabase ? m_pDatabase->GetConnect() : CString("ODBC;"); }
CString CMetaName::GetDefaultSQL() { return "[MetaGlobNam]"; }

void CMetaName::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[ClassID]", m_ClassID);
  RFX_Byte(pFX, "[ClassValueID]", m_ClassValueID);
  RFX_Text(pFX, "[ClassValue]", m_ClassValue, 255);
}

// Calls f once per row until it returns false; if the set doesn't open, f is never called. No sort
// is set, so callers can't count on an order.
template <class F>
void CMetaName::ForEachValue(int classID, F f) {
  m_strFilter.Format("ClassID=%d", classID);
  OpenNet("", CRecordset::none, "", AFX_DB_USE_DEFAULT_TYPE);
  if (IsOpen())
    for (; !IsEOF(); MoveNext())
      if (!f()) break;
  Close();
}

int CMetaName::ReadClass(int classID) {
  m_arrValues.RemoveAll();
  m_arrValueIDs.RemoveAll();
  ForEachValue(classID, [&] {
    m_arrValues.Add(m_ClassValue);
    m_arrValueIDs.Add(m_ClassValueID);
    return true;
  });
  return 1;
}

namespace {
template <class Box>
void AddValue(Box* box, const CString& text, BYTE id, int selectID) {
  // A sorted box may insert anywhere, so the returned index, not the last position, receives the
  // id.
  int index = box->AddString(text);
  box->SetItemData(index, id);
  if (id == selectID) box->SetCurSel(index);
}
}  // namespace

int CMetaName::ReadClass(int classID, CComboBox* combo, int selectID) {
  ForEachValue(classID, [&] {
    AddValue(combo, m_ClassValue, m_ClassValueID, selectID);
    return true;
  });
  return 1;
}

int CMetaName::ReadClass(int classID, CListBox* list, int selectID) {
  ForEachValue(classID, [&] {
    AddValue(list, m_ClassValue, m_ClassValueID, selectID);
    return true;
  });
  return 1;
}

// The ids end with 0xFF. For values 1, 2, 5 and ids 2, 5, exclude false adds 2 and 5, and true
// adds 1.
int CMetaName::ReadClass(int classID, CComboBox* combo, int selectID, BYTE* const ids, bool exclude) {
  ForEachValue(classID, [&] {
    bool listed = false;
    for (const BYTE* p = ids; *p != 0xFF; ++p)
      if (*p == m_ClassValueID) listed = true;
    if (listed != exclude) AddValue(combo, m_ClassValue, m_ClassValueID, selectID);
    return true;
  });
  return 1;
}

CString CMetaName::ReadClassOne(int classID, int valueID) {
  CString found;
  ForEachValue(classID, [&] {
    if (m_ClassValueID != valueID) return true;
    found = m_ClassValue;
    return false;
  });
  return found;
}

void GetAllMasks(CDatabNet* db, CStringArray& masks) {
  CTPMask set(db, "");
  set.m_strSort = "NUMMASK";
  set.OpenNet("", CRecordset::none, "", AFX_DB_USE_DEFAULT_TYPE);
  // No row to move to: the caller gets the database exception of the empty or unreadable table.
  if (!set.IsOpen() || set.IsEOF()) set.ThrowDBException(AFX_SQL_ERROR_NO_CURRENT_RECORD);
  set.MoveLast();
  CStringArray read;
  // Sorted by NUMMASK, the last row has the highest number: masks 0, 1 and 4 give five elements,
  // with 2 and 3 left empty.
  read.SetSize(set.m_NUMMASK + 1);
  for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) read[set.m_NUMMASK] = set.m_MASK;
  set.Close();
  masks.Copy(read);
}
