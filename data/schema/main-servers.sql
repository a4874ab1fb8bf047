-- groups: 6
-- Where a base made on a PostgreSQL server by the base administration lies: the server's entries
-- and its schema, so that its data source can be written again on a computer that lacks it (a base
-- of a file has its file for that). A main base without this table records nothing.
CREATE TABLE nregsrv (
  NUMREG LONG NOT NULL,
  SRVHOST TEXT(255),
  SRVPORT TEXT(16),
  SRVDB TEXT(255),
  SRVSERVICE TEXT(255),
  SRVSCHEMA TEXT(64),
  CONSTRAINT PrimaryKey PRIMARY KEY (NUMREG)
);
