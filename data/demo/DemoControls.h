// Settings of the demo town that the controls library reads.
#pragma once

#include <string>

// The [SourceBase] section of mnevo.ini: the data sources of the bases by slot and the folder of the
// city's network settings.
std::string SourceBaseSection(const std::string& folder);
