// Connection attributes of our own ODBC driver, beyond the standard ones (numbers in the range ODBC
// leaves to drivers). Another driver refuses them, and its callers then do without.
#pragma once

// The engine's schema stamp (a 64-bit whole number) under which the connection keeps the column
// lists of its tables: it changes whenever a table of the base is made, changed or removed, by this
// connection or another. Refused where the engine cannot tell it cheaply (a server).
constexpr int kUlmAttrSchemaStamp = 0x4000 + 0x101;
