// The data-source creator: on a computer that has just received the database files of an
// installation, creates the ODBC data sources that Metkalu.ini lists, points the work folder's
// mnevo.ini at the new main source and puts links to the system's programs on the desktop.
#pragma once

#include <string>

#include "core/CString.h"

namespace metkalu {

// The three folders of a run, each ending with a separator when it is longer than two characters.
struct Folders {
  CString base, work, msg;
};

// The folders of a command line ("base;work;msg", the last two optional); an empty line takes them
// from section Path of .\setuptmp.ini. missingBase is set when the base folder is empty.
Folders ParseFolders(const CString& commandLine, bool& missingBase);

// The desktop folder of the user (XDG_DESKTOP_DIR, the user's user-dirs.dirs, else ~/Desktop).
std::string DesktopFolder();

// The whole run; returns the exit code: 0 done (also when Metkalu.ini cannot be opened), 13 after
// an error message, 27 when the user declines to replace a source of another driver.
int Run(const CString& commandLine);

}  // namespace metkalu
