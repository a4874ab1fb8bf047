// External tasks of the demo town.
#include "DemoTasks.h"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

namespace demo {

// Puts the program on disk before inserting the row that stores its path; a failed write or insert
// throws.
void WriteExternalTasks(Connection& city, const std::string& folder) {
  std::string dir = folder + "/tasks";
  // The result is not checked: an existing folder is fine, and a missing one makes the stream
  // below fail and throw.
  mkdir(dir.c_str(), 0755);
  std::string script = dir + "/objcard.sh";
  {
    std::ofstream out(script);
    out << "#!/bin/sh\n# Writes the arguments it was given, one per line, beside itself.\n"
        << "log=\"$(dirname \"$0\")/objcard.log\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n";
    if (!out) throw std::runtime_error("cannot write " + script);
  }
  // The stream creates the file without execute permission, so it is added here.
  chmod(script.c_str(), 0755);
  Inserter task(city, "exttask", {"NUMTASK", "VIDOBJ", "TASKNAME", "TASKDESCR", "TASKPATH", "MENUTEXTQ"});
  if (!task.Ok()) throw std::runtime_error(task.Error());
  if (!task.Insert({1, 3, "Карточка объекта", "Сведения об узле из внешней программы", script, "taskobjcard"}))
    throw std::runtime_error(task.Error());
}

}  // namespace demo
