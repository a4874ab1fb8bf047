// Resources: style constants, parsed templates, the chain of language resource libraries.
#pragma once

#include "res/ExtensionModule.h"
#include "res/Resources.h"
#include "res/Templates.h"
#include "res/WinStyles.h"
