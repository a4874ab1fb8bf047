// The database classes: connections, recordsets, field exchange and their exceptions.
#pragma once

#include "db/CDBException.h"
#include "db/CDBVariant.h"
#include "db/CDatabase.h"
#include "db/CFieldExchange.h"
#include "db/CRecordset.h"
#include "db/Odbc.h"
