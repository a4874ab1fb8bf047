// The framework's exception base. Exceptions are thrown by pointer, caught as pointers and freed
// with Delete(), the way the system's code handles them.
#pragma once

#include "wintypes.h"

class CString;

class ULM_EXPORT CException {
 public:
  explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
  virtual ~CException() = default;
  // Fills the buffer with the text of the error; FALSE when there is none.
  virtual BOOL GetErrorMessage(char* pszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
  // Shows the error text in a message box.
  virtual int ReportError(UINT nType = 0x30 /* MB_ICONEXCLAMATION */, UINT nMessageID = 0);
  void Delete() {
    if (m_bAutoDelete) delete this;
  }

 protected:
  BOOL m_bAutoDelete;
};

// Thrown by a dialog's data exchange or a command that has already told the user.
class ULM_EXPORT CUserException : public CException {};

class ULM_EXPORT CMemoryException : public CException {};

class ULM_EXPORT CNotSupportedException : public CException {};

namespace ulm {
// The message of a file or archive error: format holds one %s for the file's name ("an unnamed
// file" when it has none). Copies it into the caller's buffer, cut to its size; returns TRUE.
ULM_EXPORT BOOL FormatFileErrorText(const char* format, const CString& fileName, char* pszError, UINT nMaxError);
}  // namespace ulm

ULM_EXPORT void AfxThrowUserException();
ULM_EXPORT void AfxThrowMemoryException();
ULM_EXPORT void AfxThrowNotSupportedException();
