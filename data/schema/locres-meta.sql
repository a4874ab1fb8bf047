-- groups: 0
-- Meta and classifier base (group 0): the classes of local hydraulic resistances of a site's pipes
-- by network system (LOCRES heating, LOCRESW system 2, LOCRESG system 3 with a diameter and a
-- resistance type) and the local losses of compensators (LOCLOSS) by network kind and diameter range.

CREATE TABLE LOCRES (
  CODLR INTEGER NOT NULL,
  NAMLR VARCHAR(50),
  LOCRES REAL,
  CONSTRAINT PK_LOCRES PRIMARY KEY (CODLR)
);

CREATE TABLE LOCRESW (
  CODLR INTEGER NOT NULL,
  NAMLR VARCHAR(50),
  LOCRES REAL,
  CONSTRAINT PK_LOCRESW PRIMARY KEY (CODLR)
);

CREATE TABLE LOCRESG (
  CODLR INTEGER NOT NULL,
  NAMLR VARCHAR(50),
  LOCRES REAL,
  DIAM INTEGER,
  TLR BYTE,
  CONSTRAINT PK_LOCRESG PRIMARY KEY (CODLR)
);

CREATE TABLE LOCLOSS (
  CODLL INTEGER NOT NULL,
  TCOMP BYTE,
  KNET BYTE,
  DIAMI INTEGER,
  DIAMA INTEGER,
  LOCLO REAL,
  CONSTRAINT PK_LOCLOSS PRIMARY KEY (CODLL)
);
