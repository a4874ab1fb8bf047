/*
 * Builds texts from string resources with inserted arguments and shows them in message boxes. The
 * variadic functions open the argument list and pass it down to FormatMess, and they close it on
 * both the normal and the throwing path.
 */
#include "tolvar/StringRc.h"

#include "core/Exception.h"
#include "core/MessageBox.h"
#include "system/ErrorText.h"
#include "tolvar/StrFunc.h"

CStringRc::CStringRc(int nID) { LoadString(static_cast<UINT>(nID)); }

// va_start needs the last named parameter, which is all that marker serves for.
CStringRc::CStringRc(int nID, int marker, ...) {
  CString format;
  format.LoadString(static_cast<UINT>(nID));
  va_list args;
  va_start(args, marker);
  try {
    FormatMess(format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void CStringRc::FormatMess(CString format, va_list args) {
  // An identifier without a string ends here as an exception, not as an empty message.
  if (format.IsEmpty()) AfxThrowMemoryException();
  va_list copy;
  // Formatting uses up the copy, so the caller's list stays valid for its own va_end.
  va_copy(copy, args);
  CString text = FormatNumberedV(format, copy);
  va_end(copy);
  static_cast<CString&>(*this) = text;
}

int AfxMessageBoxFormat(UINT nID, UINT nType, va_list args) {
  CStringRc text;
  CString format;
  format.LoadString(nID);
  text.FormatMess(format, args);
  TRACELONG(text);
  return AfxMessageBox(text, nType, 0);
}

int AfxMessageBoxFE(UINT nID, ...) {
  va_list args;
  va_start(args, nID);
  int rc;
  try {
    rc = AfxMessageBoxFormat(nID, MB_OK | MB_ICONEXCLAMATION, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return rc;
}

int AfxMessageBoxFES(UINT nID, ...) {
  va_list args;
  va_start(args, nID);
  int rc;
  try {
    rc = AfxMessageBoxFormat(nID, MB_OK | MB_ICONSTOP, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return rc;
}

int AfxMessageBoxFESys(DWORD error, CString text) {
  CString system = ulm::SystemErrorText(error);
  // Strings travel through "..." as plain char pointers, in the order text, error number, system
  // text.
  return AfxMessageBoxFES(14305, static_cast<const char*>(text), static_cast<int>(error),
                          static_cast<const char*>(system));
}
