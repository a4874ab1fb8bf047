// Date formats offered to users (table DateForm of the meta base): a name, a picture format for
// the date controls, the same for CTime::Format, whether it serves input, and a code.
#pragma once

#include "core/CList.h"
#include "semvolt/DatabNet.h"

class ULM_EXPORT CDateForm : public CRecordNet {
 public:
  explicit CDateForm(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Appends the formats that serve input, at most 51 (codes holds 51); false when the table
  // cannot be opened.
  bool LoadFormats(CStringList* names, CStringList* formats, CStringList* formatsW, int* codes);

  BYTE m_Code = 0;
  CString m_Format, m_FormatW;
  BOOL m_Input = FALSE;
  CString m_NameFormat;
};
