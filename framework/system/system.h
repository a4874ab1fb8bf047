// The platform services of the framework: everything the system's modules call from the desktop
// platform's kernel, registry and shell.
#pragma once

#include "system/CodePage.h"
#include "system/Error.h"
#include "system/FileSystem.h"
#include "system/Module.h"
#include "system/OleDispatch.h"
#include "system/Process.h"
#include "system/Profile.h"
#include "system/Registry.h"
#include "system/Sync.h"
#include "system/SysInfo.h"
