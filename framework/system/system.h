// The platform services of the framework: everything the system's modules call from the desktop
// platform's kernel, registry and shell.
#pragma once

#include "system/Error.h"
#include "system/Module.h"
