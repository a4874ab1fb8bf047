// Texts of the language resource libraries by number, with numbered inserts, and the message
// boxes that show them.
#pragma once

#include <cstdarg>

#include "core/CString.h"

class ULM_EXPORT CStringRc : public CString {
 public:
  CStringRc() = default;
  CStringRc(const CString& s) : CString(s) {}
  CStringRc(const CStringRc&) = default;
  CStringRc& operator=(const CStringRc&) = default;
  // The text of number nID along the resource chain; empty when no library has it.
  explicit CStringRc(int nID);
  // The text of nID with its inserts filled from the arguments after the second integer (whose
  // value only tells this constructor apart and is not used).
  CStringRc(int nID, int marker, ...);
  // Sets the string to format with its inserts filled from args. Throws the framework's memory
  // exception, leaving the string as it was, when the format is empty.
  void FormatMess(CString format, va_list args);
};

ULM_EXPORT int AfxMessageBoxFormat(UINT nID, UINT nType, va_list args);
ULM_EXPORT int AfxMessageBoxFE(UINT nID, ...);
ULM_EXPORT int AfxMessageBoxFES(UINT nID, ...);
ULM_EXPORT int AfxMessageBoxFESys(DWORD error, CString text);
