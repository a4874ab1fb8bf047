// The solver's entry points: one component file, and a whole list file.
#pragma once

#include <string>

#include "Network.h"

namespace vosp {

enum class FileResult { Solved, NotOpened, Rejected, NotWritten };

// Reads "<folder>/<name>.vosp", solves it and writes "<folder>/<name>.out". Messages go to the
// standard output. A rejected or unreadable file leaves no output file behind.
FileResult SolveFile(const std::string& folder, const std::string& name, Session& session);

// Solves one network in memory (read, build, solve with regulators); the output text on success.
bool SolveText(const std::string& input, const std::string& name, Session& session, Network& net,
               std::string& output, std::string& error);

// Reads the list file of the folder and solves each name. Returns false when the list cannot be
// opened (after the message box).
bool SolveList(const std::string& folder, Session& session);

}  // namespace vosp
