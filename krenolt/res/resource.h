// Resource identifiers of the map program: one header per part of the program.
#pragma once
#include "shell.h"
#include "doc.h"
#include "view.h"
#include "setup.h"

#include "edit.h"
#include "links.h"
