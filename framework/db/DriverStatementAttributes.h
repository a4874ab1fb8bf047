// Statement attributes of our own ODBC driver, beyond the standard ones (numbers in the range ODBC
// leaves to drivers). Another driver refuses them, and its callers then do without.
#pragma once

// The stamp of the statement's description of its result columns (a 64-bit whole number): a new
// one, never given before in the process, whenever the driver describes them anew (a new
// statement, a statement the engine compiled again after a change of a table); the same while the
// columns the statement reports stay those of the last description. 0 where the statement has no
// kept description. A caller that read the columns of a handle under a stamp need not read them
// again while the handle tells the same stamp.
constexpr int kUlmAttrColumnsStamp = 0x4000 + 0x103;
