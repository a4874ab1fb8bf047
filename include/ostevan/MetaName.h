// Values of one class of the global classifier (MetaGlobNam) for lists and combo boxes, and all name
// masks of a base by mask number.
#pragma once

#include "core/CArray.h"
#include "semvolt/DatabNet.h"

class CComboBox;
class CListBox;

class ULM_EXPORT CMetaName : public CRecordNet {
 public:
  explicit CMetaName(CDatabNet* db = nullptr);
  ~CMetaName() override;
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int ReadClass(int classID);
  int ReadClass(int classID, CComboBox* combo, int selectID);
  int ReadClass(int classID, CListBox* list, int selectID);
  // Only the values whose identifiers are (exclude false) or are not (exclude true) in ids, a list
  // closed by 0xFF.
  int ReadClass(int classID, CComboBox* combo, int selectID, BYTE* const ids, bool exclude);
  CString ReadClassOne(int classID, int valueID);

  CStringArray m_arrValues;
  CByteArray m_arrValueIDs;
  int m_ClassID;
  BYTE m_ClassValueID;
  CString m_ClassValue;

 private:
  template <class F>
  void ForEachValue(int classID, F f);
};

// The mask texts of TPMASK indexed by mask number (numbers without a row empty). An empty or
// unreadable mask table raises the database exception to the caller; masks stay unchanged then.
ULM_EXPORT void GetAllMasks(CDatabNet* db, CStringArray& masks);
