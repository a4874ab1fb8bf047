-- groups: 3
-- City base (group 3): what the passport's water-load and office rules read: the kinds of water
-- supply of a building with their daily norm in litres a person (supplwat), and the operator's
-- offices (OFFICE), each under its main office MainOf (0: a main office itself).

CREATE TABLE supplwat (
  CodWat INTEGER NOT NULL,
  Normw REAL,
  NAMEWAT VARCHAR(80),
  CONSTRAINT PK_supplwat PRIMARY KEY (CodWat)
);

CREATE TABLE OFFICE (
  CODOFF INTEGER NOT NULL,
  MainOf INTEGER,
  NAME VARCHAR(80),
  CONSTRAINT PK_OFFICE PRIMARY KEY (CODOFF)
);
