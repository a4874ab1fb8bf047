// Numbers of the documents library's resources in its language library Hesmok.<lang>.
#pragma once

// Strings.
#define IDS_HM_NOT_IN_BASE 3075       // after a quoted name: no query, table or linked table of that name
#define IDS_HM_NO_COLUMNS_GIVEN 3076  // after a source: no column names given
#define IDS_HM_NO_COLUMNS 3108        // after a source: the catalogue lists no columns of it
