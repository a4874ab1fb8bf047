/*
 * Supplies the default error reporting of exceptions and the helpers that throw them by pointer.
 * ReportError asks the virtual GetErrorMessage for a text, so a derived class need only override
 * that.
 */
#include "Exception.h"

#include <cstring>

#include "CString.h"
#include "MessageBox.h"

BOOL CException::GetErrorMessage(char* pszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (pszError && nMaxError) *pszError = '\0';
  return FALSE;
}

// Falls back from the exception's own text to the resource nMessageID, then to a fixed sentence.
int CException::ReportError(UINT nType, UINT nMessageID) {
  char text[1024];
  if (GetErrorMessage(text, sizeof text)) return AfxMessageBox(text, nType);
  if (nMessageID) return AfxMessageBox(nMessageID, nType);
  return AfxMessageBox("Unexpected error.", nType);
}

void AfxThrowUserException() { throw new CUserException; }
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

BOOL ulm::FormatFileErrorText(const char* format, const CString& fileName, char* pszError, UINT nMaxError) {
  CString name = fileName.IsEmpty() ? CString("an unnamed file") : fileName;
  CString text;
  text.Format(format, name.GetString());
  // strncpy may leave the buffer unterminated, hence the next line; nMaxError must be at least 1.
  std::strncpy(pszError, text, nMaxError - 1);
  pszError[nMaxError - 1] = '\0';
  return TRUE;
}
