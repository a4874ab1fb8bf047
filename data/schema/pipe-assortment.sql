-- groups: 4
-- Network base (group 4): the wall thicknesses of the pipe assortment's positions (idsort of the
-- meta base's sortPIPE): thickness WPIPE in mm, the pipe's number IDPIPE and its permitted
-- pressure PPIPE in MPa.

CREATE TABLE wpipe (
  WPIPE REAL,
  IDPIPE INTEGER NOT NULL,
  idsort INTEGER,
  PPIPE REAL,
  CONSTRAINT PK_wpipe PRIMARY KEY (IDPIPE)
);
