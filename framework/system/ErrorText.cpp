/*
 * Turns a system error code into a Russian message for the user, by a fixed table of the codes
 * listed here.
 */
#include "system/ErrorText.h"

#include "system/Error.h"

namespace ulm {

CString SystemErrorText(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS: return "Операция успешно завершена.";
    case ERROR_INVALID_FUNCTION: return "Неверная функция.";
    case ERROR_FILE_NOT_FOUND: return "Не удается найти указанный файл.";
    case ERROR_PATH_NOT_FOUND: return "Системе не удается найти указанный путь.";
    case ERROR_ACCESS_DENIED: return "Отказано в доступе.";
    case ERROR_INVALID_HANDLE: return "Неверный дескриптор.";
    // Both memory codes share one text, so the message does not tell them apart.
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "Недостаточно памяти для выполнения операции.";
    case ERROR_NO_MORE_FILES: return "Больше файлов нет.";
    case ERROR_SHARING_VIOLATION: return "Процесс не может получить доступ к файлу, так как этот файл занят другим процессом.";
    // The two codes for an existing file share a text as well; ErrorFromErrno gives the second of
    // them for EEXIST.
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return "Невозможно создать файл, так как он уже существует.";
    case ERROR_INVALID_PARAMETER: return "Параметр задан неверно.";
    case ERROR_INVALID_NAME: return "Синтаксическая ошибка в имени файла, имени папки или метке тома.";
    case ERROR_MOD_NOT_FOUND: return "Не найден указанный модуль.";
    case ERROR_PROC_NOT_FOUND: return "Не найдена указанная процедура.";
    case ERROR_DIR_NOT_EMPTY: return "Папка не пуста.";
    case ERROR_BAD_EXE_FORMAT: return "Файл не является приложением.";
    case ERROR_TIMEOUT: return "Время ожидания операции истекло.";
    // A code without a text gives an empty string, so a caller can test for that.
    // ERROR_NOT_SAME_DEVICE, which ErrorFromErrno gives for EXDEV, is one such code.
    default: return CString();
  }
}

}  // namespace ulm
