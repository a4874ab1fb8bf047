// A transaction of the field rules on a base: the caller's when one is open, else one of its own
// that commits on Finish(true) and rolls back on failure or when left unfinished. A commit the base
// refuses is a failure that leaves the connection out of its transaction; nothing throws.
#pragma once

#include "ServiceQueries.h"

using SiteTransaction = oradsy::OwnTransaction;
