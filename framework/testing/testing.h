// Test support: temporary working folders and ODBC environments, text and ini files, running
// built programs, waiting without racing a clock, answering message boxes.
#pragma once

#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"
#include "testing/TextFiles.h"
#include "testing/Waits.h"
