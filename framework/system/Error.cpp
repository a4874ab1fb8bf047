/*
 * Keeps a last-error value for each thread and translates POSIX errno values into it;
 * FailWithErrno joins the two for functions that report failure by returning FALSE.
 */
#include "Error.h"

#include <cerrno>

namespace {
// Starts as ERROR_SUCCESS in each thread, and reading it does not clear it.
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() {
  return t_lastError;
}
void SetLastError(DWORD dwErrCode) {
  t_lastError = dwErrCode;
}

namespace ulm {

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENAMETOOLONG:
      return ERROR_INVALID_NAME;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case ENOEXEC:
      return ERROR_BAD_EXE_FORMAT;
    case ETIMEDOUT:
      return ERROR_TIMEOUT;
    // Values not listed, such as EINVAL, end up here.
    default:
      return ERROR_INVALID_FUNCTION;
  }
}

BOOL FailWithErrno() {
  // Call this straight after the failing call, because a later library call may change errno.
  SetLastError(ErrorFromErrno(errno));
  return FALSE;
}

}  // namespace ulm
